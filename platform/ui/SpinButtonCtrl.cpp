// The "msctls_updown32" window class and CSpinButtonCtrl.
#include <QBoxLayout>
#include <QToolButton>

#include "ui/CtrlSupport.h"
#include "ui/SpinButtonCtrl.h"

IMPLEMENT_DYNAMIC(CSpinButtonCtrl, CWnd)

namespace {
class CSpinProc : public CCtrlClassProc {
public:
  void CreateWidgets(CWndState& s, QWidget* parent) override {
    auto* w = Make<AfxWidget<QWidget>>(s, parent);
    bool horz = s.style & UDS_HORZ;
    auto* box = new QBoxLayout(horz ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom, w);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    m_up = new QToolButton(w);
    m_down = new QToolButton(w);
    m_up->setArrowType(horz ? Qt::RightArrow : Qt::UpArrow);
    m_down->setArrowType(horz ? Qt::LeftArrow : Qt::DownArrow);
    for (QToolButton* b : {m_up, m_down}) {
      b->setAutoRepeat(true);
      b->setFocusPolicy(Qt::NoFocus);
      b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    }
    if (horz) { box->addWidget(m_down); box->addWidget(m_up); }
    else { box->addWidget(m_up); box->addWidget(m_down); }
    HWND h = s.hwnd;
    QObject::connect(m_up, &QToolButton::clicked, w, [this, h]() { Step(h, +1); });
    QObject::connect(m_down, &QToolButton::clicked, w, [this, h]() { Step(h, -1); });
    if (s.style & UDS_AUTOBUDDY) {
      // The buddy is the window created just before this one.
      HWND prev = ::GetWindow(h, GW_HWNDPREV);
      if (prev) SetBuddy(s, prev);
    }
  }
  BOOL DefProc(CWndState& s, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& r) override {
    switch (msg) {
      case UDM_SETRANGE: m_lo = short(HIWORD(lParam)); m_hi = short(LOWORD(lParam)); Clamp(); r = 0; return TRUE;
      case UDM_SETRANGE32: m_lo = int(wParam); m_hi = int(lParam); Clamp(); r = 0; return TRUE;
      case UDM_GETRANGE: r = MAKELONG(m_hi, m_lo); return TRUE;
      case UDM_GETRANGE32:
        if (wParam) *reinterpret_cast<int*>(wParam) = m_lo;
        if (lParam) *reinterpret_cast<int*>(lParam) = m_hi;
        r = 0;
        return TRUE;
      case UDM_SETPOS: r = m_pos; SetPos(s, short(LOWORD(lParam))); return TRUE;
      case UDM_SETPOS32: r = m_pos; SetPos(s, int(lParam)); return TRUE;
      case UDM_GETPOS: ReadBuddy(); r = MAKELONG(WORD(m_pos), 0); return TRUE;
      case UDM_GETPOS32: ReadBuddy(); if (lParam) *reinterpret_cast<BOOL*>(lParam) = FALSE; r = m_pos; return TRUE;
      case UDM_SETBUDDY: r = reinterpret_cast<LRESULT>(m_buddy); SetBuddy(s, reinterpret_cast<HWND>(wParam)); return TRUE;
      case UDM_GETBUDDY: r = reinterpret_cast<LRESULT>(m_buddy); return TRUE;
      case UDM_SETBASE: r = m_base; m_base = wParam == 16 ? 16 : 10; return TRUE;
      case UDM_GETBASE: r = m_base; return TRUE;
      default: return FALSE;
    }
  }

private:
  QToolButton* m_up = nullptr;
  QToolButton* m_down = nullptr;
  int m_lo = 100, m_hi = 0;  // the Win32 default range runs backwards
  int m_pos = 0;
  int m_base = 10;
  HWND m_buddy = nullptr;

  int Min() const { return std::min(m_lo, m_hi); }
  int Max() const { return std::max(m_lo, m_hi); }
  void Clamp() { m_pos = std::clamp(m_pos, Min(), Max()); }
  void SetBuddy(CWndState& s, HWND buddy) {
    m_buddy = buddy;
    if (!buddy) return;
    if (s.style & (UDS_ALIGNRIGHT | UDS_ALIGNLEFT)) {
      // Sit beside the buddy, inside its old width, as the control does.
      CRect br;
      ::GetWindowRect(buddy, &br);
      CWnd* parent = CWnd::FromHandle(::GetParent(buddy));
      if (parent) parent->ScreenToClient(&br);
      int w = s.frame ? std::max(s.frame->width(), 16) : 16;
      if (s.style & UDS_ALIGNRIGHT) {
        ::MoveWindow(buddy, br.left, br.top, br.Width() - w, br.Height(), TRUE);
        ::MoveWindow(s.hwnd, br.right - w, br.top, w, br.Height(), TRUE);
      } else {
        ::MoveWindow(s.hwnd, br.left, br.top, w, br.Height(), TRUE);
        ::MoveWindow(buddy, br.left + w, br.top, br.Width() - w, br.Height(), TRUE);
      }
    }
    if (s.style & UDS_SETBUDDYINT) WriteBuddy(s);
  }
  void ReadBuddy() {
    if (!m_buddy || !::IsWindow(m_buddy)) return;
    char buf[64];
    ::GetWindowTextA(m_buddy, buf, sizeof buf);
    CString t(buf);
    t.Remove(',');
    char* end = nullptr;
    long v = std::strtol(t, &end, m_base);
    if (end != t.GetString() && *end == '\0') m_pos = std::clamp(int(v), Min(), Max());
  }
  void WriteBuddy(CWndState& s) {
    if (!m_buddy || !::IsWindow(m_buddy)) return;
    CString t;
    if (m_base == 16) t.Format("0x%X", m_pos);
    else if (s.style & UDS_NOTHOUSANDS) t.Format("%d", m_pos);
    else {
      CString digits;
      digits.Format("%d", std::abs(m_pos));
      for (int i = digits.GetLength() - 3; i > 0; i -= 3) digits.Insert(i, ',');
      t = (m_pos < 0 ? "-" : "") + digits;
    }
    ::SetWindowTextA(m_buddy, t);
  }
  void SetPos(CWndState& s, int p) {
    m_pos = std::clamp(p, Min(), Max());
    if (s.style & UDS_SETBUDDYINT) WriteBuddy(s);
  }
  void Step(HWND h, int dir) {
    CWndState* s = AfxStateOf(h);
    if (!s) return;
    ReadBuddy();
    // "Up" moves towards the upper end of the range, which may be below the lower.
    int delta = m_hi >= m_lo ? dir : -dir;
    NMUPDOWN nm{};
    nm.iPos = m_pos;
    nm.iDelta = delta;
    if (AfxNotifyParent(*s, &nm.hdr, UDN_DELTAPOS)) return;  // the parent refused
    if (!(s = AfxStateOf(h))) return;
    int next = m_pos + nm.iDelta;
    if (next > Max()) next = (s->style & UDS_WRAP) ? Min() : Max();
    if (next < Min()) next = (s->style & UDS_WRAP) ? Max() : Min();
    SetPos(*s, next);
    if (s->parent)
      ::SendMessage(s->parent, (s->style & UDS_HORZ) ? WM_HSCROLL : WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, WORD(m_pos)),
                    reinterpret_cast<LPARAM>(h));
  }
};
std::unique_ptr<CWndClassProc> MakeSpinProc() { return std::make_unique<CSpinProc>(); }
}  // namespace

void AfxRegisterSpinClass() { AfxRegisterStandardClass(UPDOWN_CLASS, &MakeSpinProc); }

BOOL CSpinButtonCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CWnd::Create(UPDOWN_CLASS, nullptr, dwStyle, rect, pParentWnd, nID);
}
void CSpinButtonCtrl::GetRange(int& lower, int& upper) const {
  SendMessage(UDM_GETRANGE32, reinterpret_cast<WPARAM>(&lower), reinterpret_cast<LPARAM>(&upper));
}
CWnd* CSpinButtonCtrl::SetBuddy(CWnd* pWndBuddy) {
  return CWnd::FromHandle(reinterpret_cast<HWND>(SendMessage(UDM_SETBUDDY, reinterpret_cast<WPARAM>(pWndBuddy ? pWndBuddy->m_hWnd : nullptr))));
}
