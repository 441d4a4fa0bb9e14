// The designer's LOB image control object.
#include "designer/LOBImageRt.h"

#include "designer/DesignGridWnd.h"
#include "designer/ListCtrlRt.h"
#include "designer/ListGridProps.h"
#include "velmora/CorvelView.h"

namespace vyr {

// Read by name too: a file may name it, as the user program's object of the
// same name and layout (the library's data only).
IMPLEMENT_SERIAL(CLOBImageRt, CCorvelCtrl, 0)

namespace {
constexpr int kLOBCaption = 33255;  // "LOB 控制項"
}  // namespace

CLOBImageRt::~CLOBImageRt() { DeleteCtrl(); }

CString CLOBImageRt::GetBaseCode() const { return BaseCodeOf(5056, "LOBControl"); }

BOOL CLOBImageRt::IsRealCtrl() {
  auto* pView = DYNAMIC_DOWNCAST(CCorvelRunView, GetParentView());
  return pView && !pView->IsEditMode();
}

CWnd* CLOBImageRt::NewLOBWnd() { return new CDesignGridOwnedWnd(this); }

BOOL CLOBImageRt::CreateCtrl(DWORD, DWORD) {
  delete m_pCtrlFont;
  m_pCtrlFont = nullptr;
  DeleteCtrl();
  CCorvelRunView* pView = DYNAMIC_DOWNCAST(CCorvelRunView, GetParentView());
  if (!pView || !pView->GetSafeHwnd()) return FALSE;
  const CRect rect = GetDrawRect();
  CWnd* pWnd = NewLOBWnd();
  auto* pGrid = dynamic_cast<CDesignGridWnd*>(pWnd);
  if (!pGrid || !pGrid->CreateGrid(GetRunStyle(), rect, pView, pView->GetCtrlWndID(this))) {
    delete pWnd;
    return FALSE;
  }
  SetCtrlWnd(pWnd);
  pWnd->ModifyStyleEx(0, WS_EX_CLIENTEDGE);
  pWnd->SetWindowPos(nullptr, rect.left, rect.top, rect.Width(), rect.Height(),
                     SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  pGrid->SetMessageId(kLOBCaption);
  LOGFONT lf{};
  GetLogFont(&lf);
  pGrid->SetHeadingFont(&lf);
  pGrid->SetCellFont(&lf);
  pGrid->SetCellBackColor(GetBkgndColor());
  pGrid->SetCellTextColor(GetColor());
  return TRUE;
}

void CLOBImageRt::PaintCtrl(CDC* pDC) { PaintSunkenFrame(pDC, DocToZoom(m_rect)); }

}  // namespace vyr
