// The "SCROLLBAR" window class and CScrollBar.
#include <QScrollBar>

#include "ui/CtrlSupport.h"
#include "ui/ScrollBar.h"

IMPLEMENT_DYNAMIC(CScrollBar, CWnd)

namespace {
class CScrollBarProc : public CCtrlClassProc {
public:
  void CreateWidgets(CWndState& s, QWidget* parent) override {
    m_bar = Make<AfxWidget<QScrollBar>>(s, parent);
    m_bar->setOrientation((s.style & SBS_VERT) ? Qt::Vertical : Qt::Horizontal);
    m_bar->setRange(0, 0);
    HWND h = s.hwnd;
    QObject::connect(m_bar, &QAbstractSlider::actionTriggered, m_bar, [this, h](int action) {
      UINT code;
      switch (action) {
        case QAbstractSlider::SliderSingleStepAdd: code = SB_LINEDOWN; break;
        case QAbstractSlider::SliderSingleStepSub: code = SB_LINEUP; break;
        case QAbstractSlider::SliderPageStepAdd: code = SB_PAGEDOWN; break;
        case QAbstractSlider::SliderPageStepSub: code = SB_PAGEUP; break;
        case QAbstractSlider::SliderToMinimum: code = SB_TOP; break;
        case QAbstractSlider::SliderToMaximum: code = SB_BOTTOM; break;
        case QAbstractSlider::SliderMove: code = SB_THUMBTRACK; break;
        default: return;
      }
      Tell(h, code, m_bar->sliderPosition());
      if (code != SB_THUMBTRACK) m_bar->setSliderPosition(m_si.nPos);
    });
    QObject::connect(m_bar, &QAbstractSlider::sliderReleased, m_bar, [this, h]() {
      Tell(h, SB_THUMBPOSITION, m_bar->sliderPosition());
      Tell(h, SB_ENDSCROLL, 0);
      QSignalBlocker b(m_bar);
      m_bar->setValue(m_si.nPos);
    });
  }
  BOOL DefProc(CWndState&, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& r) override {
    switch (msg) {
      case SBM_SETPOS: r = m_si.nPos; m_si.nPos = int(wParam); Sync(); return TRUE;
      case SBM_GETPOS: r = m_si.nPos; return TRUE;
      case SBM_SETRANGE: r = m_si.nPos; m_si.nMin = int(wParam); m_si.nMax = int(lParam); Sync(); return TRUE;
      case SBM_GETRANGE:
        if (wParam) *reinterpret_cast<int*>(wParam) = m_si.nMin;
        if (lParam) *reinterpret_cast<int*>(lParam) = m_si.nMax;
        r = 0;
        return TRUE;
      case SBM_SETSCROLLINFO: {
        auto* si = reinterpret_cast<const SCROLLINFO*>(lParam);
        if (si) {
          if (si->fMask & SIF_RANGE) { m_si.nMin = si->nMin; m_si.nMax = si->nMax; }
          if (si->fMask & SIF_PAGE) m_si.nPage = si->nPage;
          if (si->fMask & SIF_POS) m_si.nPos = si->nPos;
        }
        Sync();
        r = m_si.nPos;
        return TRUE;
      }
      case SBM_GETSCROLLINFO: {
        auto* si = reinterpret_cast<SCROLLINFO*>(lParam);
        if (!si) { r = FALSE; return TRUE; }
        if (si->fMask & SIF_RANGE) { si->nMin = m_si.nMin; si->nMax = m_si.nMax; }
        if (si->fMask & SIF_PAGE) si->nPage = m_si.nPage;
        if (si->fMask & SIF_POS) si->nPos = m_si.nPos;
        if (si->fMask & SIF_TRACKPOS) si->nTrackPos = m_bar->sliderPosition();
        r = TRUE;
        return TRUE;
      }
      default: return FALSE;
    }
  }

private:
  void Sync() {
    int maxPos = std::max(m_si.nMin, m_si.nMax - std::max(int(m_si.nPage) - 1, 0));
    m_si.nPos = std::clamp(m_si.nPos, m_si.nMin, maxPos);
    QSignalBlocker b(m_bar);
    m_bar->setRange(m_si.nMin, maxPos);
    m_bar->setPageStep(std::max<int>(int(m_si.nPage), 1));
    m_bar->setValue(m_si.nPos);
  }
  void Tell(HWND h, UINT code, int pos) {
    CWndState* s = AfxStateOf(h);
    if (!s || !s->parent) return;
    ::SendMessage(s->parent, m_bar->orientation() == Qt::Vertical ? WM_VSCROLL : WM_HSCROLL,
                  MAKEWPARAM(code, WORD(pos)), reinterpret_cast<LPARAM>(h));
  }
  QScrollBar* m_bar = nullptr;
  SCROLLINFO m_si{sizeof(SCROLLINFO), 0, 0, 0, 0, 0, 0};
};
std::unique_ptr<CWndClassProc> MakeScrollBarProc() { return std::make_unique<CScrollBarProc>(); }
}  // namespace

void AfxRegisterScrollBarClass() { AfxRegisterStandardClass("ScrollBar", &MakeScrollBarProc); }

BOOL CScrollBar::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CWnd::Create("SCROLLBAR", nullptr, dwStyle, rect, pParentWnd, nID);
}
void CScrollBar::SetScrollRange(int nMinPos, int nMaxPos, BOOL) { SendMessage(SBM_SETRANGE, WPARAM(nMinPos), nMaxPos); }
BOOL CScrollBar::GetScrollInfo(LPSCROLLINFO p, UINT nMask) {
  p->fMask = nMask;
  return BOOL(SendMessage(SBM_GETSCROLLINFO, 0, reinterpret_cast<LPARAM>(p)));
}
