// CVyrView: Run hands the form to the user program, a running one by
// WM_COPYDATA or a new process.
#include "vyrapp/VyrView.h"

// ---- to be built (8.105 Run) ----
CString CVyrView::MakeRunCommand() { return CString(); }
void CVyrView::RunInUserProgram(const CString&, HWND) {}
void CVyrView::OnFormRun() {}
