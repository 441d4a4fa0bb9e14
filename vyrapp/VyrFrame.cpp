// The designer's form window.
#include "vyrapp/VyrFrame.h"

#include "gannock/CustToolBar.h"
#include "afx/CmdTarget.h"
#include "ui/MsgCrackers.h"
#include "velmora/VelmoraRes.h"

namespace vyr {

IMPLEMENT_DYNCREATE(CVyrFrame, CCorvelFrame)

BEGIN_MESSAGE_MAP(CVyrFrame, CCorvelFrame)
  ON_WM_CREATE()
  ON_WM_DESTROY()
  ON_WM_WINDOWPOSCHANGING()
  ON_COMMAND(ID_CORVEL_RULER, OnViewRuler)
  ON_COMMAND(ID_CORVEL_PREVIEW, OnPreview)
  ON_UPDATE_COMMAND_UI(ID_CORVEL_PREVIEW, OnUpdatePreview)
  ON_COMMAND(ID_CORVEL_RUN, OnRunForm)
END_MESSAGE_MAP()

const UINT CVyrFrame::kObjectBarIds[CVyrFrame::kObjectBarButtons] = {
    60447, 60448, 60453, 60468, 60461, 60467, 60474, 60454, 60465,
    60462, 5056,  60481, 60450, 60479, 60473, 60471, 60451, 60480};

// ---- to be built (8.103) ----
CVyrFrame::CVyrFrame() = default;
CVyrFrame::~CVyrFrame() = default;
BOOL CVyrFrame::PreCreateWindow(CREATESTRUCT& cs) { return CCorvelFrame::PreCreateWindow(cs); }
void CVyrFrame::ActivateFrame(int nCmdShow) { CCorvelFrame::ActivateFrame(nCmdShow); }
void CVyrFrame::OnUpdateFrameTitle(BOOL bAddToTitle) { CCorvelFrame::OnUpdateFrameTitle(bAddToTitle); }
BOOL CVyrFrame::CreateObjectBar() { return TRUE; }
void CVyrFrame::GetObjectBarButtons(const UINT*& pIDs, int& nCount, UINT& nIDBitmap) {
  pIDs = kObjectBarIds;
  nCount = kObjectBarButtons;
  nIDBitmap = 0;
}
CCorvelFrameOb* CVyrFrame::CreateFrameOb(CView* pView) { return CCorvelFrame::CreateFrameOb(pView); }
int CVyrFrame::OnCreate(LPCREATESTRUCT lpcs) { return CCorvelFrame::OnCreate(lpcs); }
void CVyrFrame::OnDestroy() { CCorvelFrame::OnDestroy(); }
void CVyrFrame::OnWindowPosChanging(WINDOWPOS* lpwndpos) { CCorvelFrame::OnWindowPosChanging(lpwndpos); }
void CVyrFrame::OnViewRuler() { OnViewRulerBar(); }
void CVyrFrame::OnPreview() { OnRun(); }
void CVyrFrame::OnUpdatePreview(CCmdUI* pCmdUI) { OnUpdateRun(pCmdUI); }
void CVyrFrame::OnRunForm() { CCorvelFrame::OnRun(); }

}  // namespace vyr
