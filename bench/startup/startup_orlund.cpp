// orlund as bench_startup measures it: the program's own start-up (the same
// process start, application object and command line), ending once the
// form it opened has been painted instead of running its message loop.
#include <QWidget>

#include <cstdio>

#include <unistd.h>

#include "PaintWatcher.h"
#include "ui/View.h"
#include "userapp/OrlundApp.h"
#include "userapp/OrlundMain.h"

namespace {
class CStartupApp : public COrlundApp {
public:
  int Run() override {
    CView* pView = GetActiveView();
    if (!pView || !pView->GetQWidget()) {
      std::fprintf(stderr, "startup_orlund: no form was opened\n");
      _exit(2);
    }
    _exit(WaitForPaint(*pView->GetQWidget()) ? 0 : 3);
  }
};
CStartupApp theApp;
}  // namespace

int main(int argc, char** argv) { return OrlundMain(argc, argv); }
