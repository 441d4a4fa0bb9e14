// Activation by the mouse inside frames: a click on a view makes it its
// frame's active view, and a click inside an MDI child brings that child to
// the front. Each such window gets WM_MOUSEACTIVATE, from the clicked
// window up to its top-level window.
#include <QApplication>
#include <QMouseEvent>

#include <vector>

#include "ui/MDIChildWnd.h"
#include "ui/View.h"
#include "ui/WndState.h"

namespace {
class CClickActivation : public QObject {
public:
  bool eventFilter(QObject* obj, QEvent* e) override {
    if (e->type() != QEvent::MouseButtonPress || !obj->isWidgetType()) return false;
    auto* w = static_cast<QWidget*>(obj);
    auto* me = static_cast<QMouseEvent*>(e);
    if (!AfxIsFirstMouseReceiver(w, me)) return false;
    CWndState* s = AfxStateOfWidget(w);
    if (!s || s->destroying) return false;
    std::vector<HWND> chain;
    for (HWND h = s->hwnd; h; h = ::GetParent(h)) {
      chain.push_back(h);
      CWndState* hs = AfxStateOf(h);
      if (!hs || !(hs->style & WS_CHILD)) break;
    }
    HWND top = chain.back();
    UINT button = me->button() == Qt::RightButton ? WM_RBUTTONDOWN : me->button() == Qt::MiddleButton ? WM_MBUTTONDOWN : WM_LBUTTONDOWN;
    for (HWND h : chain) {
      CWnd* o = CWnd::FromHandlePermanent(h);
      if (!dynamic_cast<CView*>(o) && !dynamic_cast<CMDIChildWnd*>(o)) continue;
      LRESULT r = ::SendMessage(h, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(top), MAKELPARAM(HTCLIENT, button));
      if (r == MA_NOACTIVATE || r == MA_NOACTIVATEANDEAT) break;
    }
    return false;
  }
};
}  // namespace

void AfxInstallClickActivation() {
  static bool installed = false;
  if (installed || !qApp) return;
  installed = true;
  auto* filter = new CClickActivation;
  filter->setParent(qApp);  // goes with the application
  qApp->installEventFilter(filter);
}
