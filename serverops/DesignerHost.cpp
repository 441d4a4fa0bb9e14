/*
 * Finds the host and the active form document by dynamic casts from the framework's current
 * application and thread, so a missing or unrelated object gives null instead of a wrong pointer.
 */
#include "serverops/DesignerHost.h"

#include "afx/WinApp.h"
#include "formmodel/VyrDoc.h"
#include "ui/FrameWnd.h"
#include "ui/View.h"

IDesignerHost* DesignerHost() { return dynamic_cast<IDesignerHost*>(AfxGetApp()); }

CVyrDoc* GetActiveDoc() {
  CWinThread* pThread = AfxGetThread();
  CWnd* pMain = pThread ? pThread->GetMainWnd() : nullptr;
  auto* pFrame = dynamic_cast<CFrameWnd*>(pMain);
  if (!pFrame) return nullptr;
  CFrameWnd* pActive = pFrame->GetActiveFrame();
  if (!pActive) return nullptr;
  CView* pView = pActive->GetActiveView();
  return pView ? dynamic_cast<CVyrDoc*>(pView->GetDocument()) : nullptr;
}
