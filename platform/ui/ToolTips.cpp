// Tips over child controls (CWnd::EnableToolTips) and the modal state of a
// plain window. A tip is asked of the control's parent with TTN_NEEDTEXT
// when Qt asks for one; without an answer the control's id names a string
// whose part after '\n' is the tip.
#include <QApplication>
#include <QHelpEvent>
#include <QToolTip>

#include <cstring>

#include "ui/CommCtrl.h"
#include "ui/WndState.h"

namespace {
CString TipOf(HWND parent, HWND control) {
  TOOLTIPTEXTA tt{};
  tt.hdr.hwndFrom = control;
  tt.hdr.idFrom = reinterpret_cast<UINT_PTR>(control);
  tt.hdr.code = TTN_NEEDTEXTA;
  tt.uFlags = TTF_IDISHWND;
  ::SendMessage(parent, WM_NOTIFY, WPARAM(::GetDlgCtrlID(control)), reinterpret_cast<LPARAM>(&tt));
  if (tt.lpszText && tt.lpszText != LPSTR_TEXTCALLBACK && *tt.lpszText) return CString(tt.lpszText);
  if (tt.szText[0]) return CString(tt.szText, int(strnlen(tt.szText, sizeof tt.szText)));
  CString full;
  int id = ::GetDlgCtrlID(control);
  if (id <= 0 || !full.LoadString(UINT(id))) return CString();
  int nl = full.Find('\n');
  return nl < 0 ? CString() : full.Mid(nl + 1);
}

class CChildTips : public QObject {
public:
  bool eventFilter(QObject* obj, QEvent* e) override {
    if (e->type() != QEvent::ToolTip || !obj->isWidgetType()) return false;
    CWndState* s = AfxStateOfWidget(static_cast<QWidget*>(obj));
    if (!s || !(s->style & WS_CHILD)) return false;
    CWndState* parent = AfxStateOf(s->parent);
    if (!parent || !parent->toolTips) return false;
    CString tip = TipOf(s->parent, s->hwnd);
    auto* help = static_cast<QHelpEvent*>(e);
    if (tip.IsEmpty()) QToolTip::hideText();
    else QToolTip::showText(help->globalPos(), AfxQString(tip), static_cast<QWidget*>(obj));
    return true;
  }
};
}  // namespace

BOOL CWnd::EnableToolTips(BOOL bEnable) {
  static bool installed = false;
  if (!installed && qApp) {
    installed = true;
    auto* filter = new CChildTips;
    filter->setParent(qApp);  // goes with the application
    qApp->installEventFilter(filter);
  }
  CWndState* s = AfxStateOf(m_hWnd);
  if (!s) return FALSE;
  BOOL old = s->toolTips;
  s->toolTips = bEnable != FALSE;
  return old;
}

void CWnd::BeginModalState() { EnableWindow(FALSE); }
void CWnd::EndModalState() { EnableWindow(TRUE); }
