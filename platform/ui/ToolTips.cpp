// Tips over child controls (CWnd::EnableToolTips) and over the items of
// control bars with CBRS_TOOLTIPS, and the modal state of a plain window.
// A tip is asked with TTN_NEEDTEXT when Qt asks for one: of the control's
// parent (the id is the control's handle), or of the bar's owner (the id is
// the item's command). Without an answer the id names a string whose part
// after '\n' is the tip.
#include <QApplication>
#include <QHelpEvent>
#include <QTextDocument>
#include <QToolTip>

#include <cstring>

#include "ui/CommCtrl.h"
#include "ui/ControlBar.h"
#include "ui/WndState.h"

QString AfxPlainTipText(const QString& text) {
  return Qt::mightBeRichText(text) ? Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal) : text;
}

CString AfxToolTipText(HWND hWndNotify, HWND hWndFrom, UINT_PTR idFrom, UINT uFlags, UINT nIDString) {
  TOOLTIPTEXTA tt{};
  tt.hdr.hwndFrom = hWndFrom;
  tt.hdr.idFrom = idFrom;
  tt.hdr.code = TTN_NEEDTEXTA;
  tt.uFlags = uFlags;
  ::SendMessage(hWndNotify, WM_NOTIFY, WPARAM(::GetDlgCtrlID(hWndFrom)), reinterpret_cast<LPARAM>(&tt));
  if (tt.lpszText && tt.lpszText != LPSTR_TEXTCALLBACK && *tt.lpszText) return CString(tt.lpszText);
  if (tt.szText[0]) return CString(tt.szText, int(strnlen(tt.szText, sizeof tt.szText)));
  CString full;
  if (nIDString == 0 || !full.LoadString(nIDString)) return CString();
  int nl = full.Find('\n');
  return nl < 0 ? CString() : full.Mid(nl + 1);
}

namespace {
// The tip of a bar's item under the help event, or false when the widget
// is not a bar that shows tips.
bool BarTip(CWndState* s, const QHelpEvent* help, CString& tip) {
  auto* bar = dynamic_cast<CControlBar*>(s->Object());
  if (!bar || !(bar->GetBarStyle() & CBRS_TOOLTIPS)) return false;
  QPoint p = help->pos() - s->ClientOffset();
  UINT id = bar->OnToolHitTest(CPoint(p.x(), p.y()));
  CWnd* owner = bar->GetOwner();
  tip = id && owner ? AfxToolTipText(owner->m_hWnd, bar->m_hWnd, id, 0, id) : CString();
  return true;
}

class CChildTips : public QObject {
public:
  bool eventFilter(QObject* obj, QEvent* e) override {
    if (e->type() != QEvent::ToolTip || !obj->isWidgetType()) return false;
    CWndState* s = AfxStateOfWidget(static_cast<QWidget*>(obj));
    if (!s || !(s->style & WS_CHILD)) return false;
    auto* help = static_cast<QHelpEvent*>(e);
    CString tip;
    if (!BarTip(s, help, tip)) {
      CWndState* parent = AfxStateOf(s->parent);
      if (!parent || !parent->toolTips) return false;
      int id = ::GetDlgCtrlID(s->hwnd);
      tip = AfxToolTipText(s->parent, s->hwnd, reinterpret_cast<UINT_PTR>(s->hwnd), TTF_IDISHWND, id > 0 ? UINT(id) : 0);
    }
    if (tip.IsEmpty()) QToolTip::hideText();
    // A tip can name a form's object or value: markup in it is shown as
    // text (Qt takes anything that looks like markup for rich text).
    else QToolTip::showText(help->globalPos(), AfxPlainTipText(AfxQString(tip)), static_cast<QWidget*>(obj));
    return true;
  }
};
}  // namespace

void AfxInstallToolTips() {
  static bool installed = false;
  if (installed || !qApp) return;
  installed = true;
  auto* filter = new CChildTips;
  filter->setParent(qApp);  // goes with the application
  qApp->installEventFilter(filter);
}

BOOL CWnd::EnableToolTips(BOOL bEnable) {
  AfxInstallToolTips();
  CWndState* s = AfxStateOf(m_hWnd);
  if (!s) return FALSE;
  BOOL old = s->toolTips;
  s->toolTips = bEnable != FALSE;
  return old;
}

void CWnd::BeginModalState() { EnableWindow(FALSE); }
void CWnd::EndModalState() { EnableWindow(TRUE); }
