// vyr::CMainFrame: the designer's main window (its bars and progress are
// being built beside this).
#pragma once
#include "ui/MDIFrameWnd.h"
namespace vyr {
class CMainFrame : public CMDIFrameWnd {
public:
  void BeginProgress(int, int, BOOL) {}
  void StepProgress() {}
  void EndProgress() {}
};
}  // namespace vyr
