// The "msctls_trackbar32" window class and CSliderCtrl.
#include <QSlider>

#include "ui/CtrlSupport.h"
#include "ui/SliderCtrl.h"

IMPLEMENT_DYNAMIC(CSliderCtrl, CWnd)

namespace {
class CSliderProc : public CCtrlClassProc {
public:
  void CreateWidgets(CWndState& s, QWidget* parent) override {
    m_slider = Make<AfxWidget<QSlider>>(s, parent);
    m_slider->setOrientation((s.style & TBS_VERT) ? Qt::Vertical : Qt::Horizontal);
    m_slider->setRange(0, 100);
    m_slider->setPageStep(20);
    m_slider->setTickPosition((s.style & TBS_NOTICKS) ? QSlider::NoTicks : QSlider::TicksBelow);
    m_slider->setFocusPolicy(Qt::StrongFocus);
    HWND h = s.hwnd;
    QObject::connect(m_slider, &QAbstractSlider::actionTriggered, m_slider, [this, h](int action) {
      UINT code = TB_ENDTRACK;
      switch (action) {
        case QAbstractSlider::SliderSingleStepAdd: code = TB_LINEDOWN; break;
        case QAbstractSlider::SliderSingleStepSub: code = TB_LINEUP; break;
        case QAbstractSlider::SliderPageStepAdd: code = TB_PAGEDOWN; break;
        case QAbstractSlider::SliderPageStepSub: code = TB_PAGEUP; break;
        case QAbstractSlider::SliderToMinimum: code = TB_TOP; break;
        case QAbstractSlider::SliderToMaximum: code = TB_BOTTOM; break;
        case QAbstractSlider::SliderMove: code = TB_THUMBTRACK; break;
        default: return;
      }
      Tell(h, code, m_slider->sliderPosition());
    });
    QObject::connect(m_slider, &QAbstractSlider::sliderReleased, m_slider, [this, h]() {
      Tell(h, TB_THUMBPOSITION, m_slider->sliderPosition());
      Tell(h, TB_ENDTRACK, 0);
    });
  }
  UINT DlgCode(CWndState&) override { return DLGC_WANTARROWS; }
  BOOL DefProc(CWndState& s, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& r) override {
    QSignalBlocker b(m_slider);
    switch (msg) {
      case TBM_GETPOS: r = m_slider->value(); return TRUE;
      case TBM_SETPOS: m_slider->setValue(int(lParam)); r = 0; return TRUE;
      case TBM_SETRANGE: m_slider->setRange(short(LOWORD(lParam)), short(HIWORD(lParam))); r = 0; return TRUE;
      case TBM_SETRANGEMIN: m_slider->setMinimum(int(lParam)); r = 0; return TRUE;
      case TBM_SETRANGEMAX: m_slider->setMaximum(int(lParam)); r = 0; return TRUE;
      case TBM_GETRANGEMIN: r = m_slider->minimum(); return TRUE;
      case TBM_GETRANGEMAX: r = m_slider->maximum(); return TRUE;
      case TBM_SETPAGESIZE: r = m_slider->pageStep(); m_slider->setPageStep(int(lParam)); return TRUE;
      case TBM_GETPAGESIZE: r = m_slider->pageStep(); return TRUE;
      case TBM_SETLINESIZE: r = m_slider->singleStep(); m_slider->setSingleStep(int(lParam)); return TRUE;
      case TBM_GETLINESIZE: r = m_slider->singleStep(); return TRUE;
      case TBM_SETTICFREQ: m_slider->setTickInterval(int(wParam)); r = 0; return TRUE;
      case WM_PAINT: {
        // Each paint starts with NM_CUSTOMDRAW to the parent; the control
        // then draws itself (only the default answer is supported).
        HWND h = s.hwnd;
        NMCUSTOMDRAW cd{};
        cd.dwDrawStage = CDDS_PREPAINT;
        cd.rc = RECT{0, 0, m_slider->width(), m_slider->height()};
        AfxNotifyParent(s, &cd.hdr, NM_CUSTOMDRAW);
        if (!AfxStateOf(h)) { r = 0; return TRUE; }
        return FALSE;
      }
      default: return FALSE;
    }
  }

private:
  void Tell(HWND h, UINT code, int pos) {
    CWndState* s = AfxStateOf(h);
    if (!s || !s->parent) return;
    UINT msg = m_slider->orientation() == Qt::Vertical ? WM_VSCROLL : WM_HSCROLL;
    ::SendMessage(s->parent, msg, MAKEWPARAM(code, WORD(pos)), reinterpret_cast<LPARAM>(h));
  }
  QSlider* m_slider = nullptr;
};
std::unique_ptr<CWndClassProc> MakeSliderProc() { return std::make_unique<CSliderProc>(); }
}  // namespace

void AfxRegisterSliderClass() { AfxRegisterStandardClass(TRACKBAR_CLASS, &MakeSliderProc); }

BOOL CSliderCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CWnd::Create(TRACKBAR_CLASS, nullptr, dwStyle, rect, pParentWnd, nID);
}
