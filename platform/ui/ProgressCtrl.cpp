// The "msctls_progress32" window class and CProgressCtrl.
#include <QProgressBar>

#include "ui/CtrlSupport.h"
#include "ui/ProgressCtrl.h"

// Puts a QProgressBar behind the progress window class and answers its PBM_ messages.
// CProgressCtrl only sends messages; the class procedure holds the position and step and passes
// changes on to the bar. Position changes go through SetPos, which keeps them inside the range.
IMPLEMENT_DYNAMIC(CProgressCtrl, CWnd)

namespace {
class CProgressProc : public CCtrlClassProc {
public:
  void CreateWidgets(CWndState& s, QWidget* parent) override {
    m_bar = Make<AfxWidget<QProgressBar>>(s, parent);
    m_bar->setTextVisible(false);
    m_bar->setFocusPolicy(Qt::NoFocus);
    m_bar->setRange(0, 100);
    // A fresh QProgressBar has no progress set and its value lies below the minimum, so 0 is set
    // explicitly.
    m_bar->setValue(0);
    m_bar->setOrientation((s.style & 0x04 /* PBS_VERTICAL */) ? Qt::Vertical : Qt::Horizontal);
  }
  BOOL DefProc(CWndState&, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& r) override {
    switch (msg) {
      case PBM_SETRANGE:
        // The reply is the old range, minimum in the low word and maximum in the high word, so it
        // is read before SetRange changes it.
        r = MAKELONG(m_bar->minimum(), m_bar->maximum());
        // The casts to short restore the sign: a word of 0xFFF6 means -10.
        SetRange(short(LOWORD(lParam)), short(HIWORD(lParam)));
        return TRUE;
      case PBM_SETRANGE32:
        r = MAKELONG(m_bar->minimum(), m_bar->maximum());
        SetRange(int(wParam), int(lParam));
        return TRUE;
      case PBM_GETRANGE: {
        auto* pr = reinterpret_cast<int*>(lParam);
        if (pr) { pr[0] = m_bar->minimum(); pr[1] = m_bar->maximum(); }
        r = wParam ? m_bar->minimum() : m_bar->maximum();
        return TRUE;
      }
      case PBM_SETPOS: r = m_pos; SetPos(int(wParam)); return TRUE;
      case PBM_DELTAPOS: r = m_pos; SetPos(m_pos + int(wParam)); return TRUE;
      case PBM_SETSTEP: r = m_step; m_step = int(wParam); return TRUE;
      case PBM_STEPIT: {
        r = m_pos;
        // With range 0 to 100, position 95 and step 10, next is 105 and wraps to 0 + 5 = 5.
        // Landing exactly on 100 does not wrap.
        int next = m_pos + m_step;
        // Stepping past the end starts again from the beginning.
        if (next > m_bar->maximum()) next = m_bar->minimum() + (next - m_bar->maximum());
        SetPos(next);
        return TRUE;
      }
      case PBM_GETPOS: r = m_pos; return TRUE;
      default: return FALSE;
    }
  }

private:
  // A maximum below the minimum is raised to it. The position is then clamped again: 80 becomes 50
  // when the range shrinks to 0 to 50.
  void SetRange(int lo, int hi) {
    m_bar->setRange(lo, std::max(lo, hi));
    SetPos(m_pos);
  }
  // QProgressBar ignores values outside its range, so the clamp comes first.
  void SetPos(int p) {
    m_pos = std::clamp(p, m_bar->minimum(), m_bar->maximum());
    m_bar->setValue(m_pos);
  }
  QProgressBar* m_bar = nullptr;
  int m_pos = 0;
  int m_step = 10;
};
std::unique_ptr<CWndClassProc> MakeProgressProc() { return std::make_unique<CProgressProc>(); }
}  // namespace

void AfxRegisterProgressClass() { AfxRegisterStandardClass(PROGRESS_CLASS, &MakeProgressProc); }

BOOL CProgressCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CWnd::Create(PROGRESS_CLASS, nullptr, dwStyle, rect, pParentWnd, nID);
}
void CProgressCtrl::GetRange(int& lo, int& hi) const {
  int pr[2] = {0, 0};
  SendMessage(PBM_GETRANGE, TRUE, reinterpret_cast<LPARAM>(pr));
  lo = pr[0];
  hi = pr[1];
}
