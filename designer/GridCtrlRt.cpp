// The designer's grid control object.
#include "designer/GridCtrlRt.h"

#include "designer/DesignGridWnd.h"
#include "designer/ListCtrlRt.h"
#include "designer/ListGridProps.h"
#include "velmora/CorvelView.h"
#include "win32/Win32.h"

namespace vyr {

// Keeps a grid's display settings, stores and copies them, offers them as properties, and shows
// the grid on the form as a child window over a sample record. CreateCtrl gives a new window the
// object's current colours and font. An update goes through ToolEvent, which asks for the control
// again if a window exists. The object owns the sample record and the window only points to it, so
// the window must go first.
IMPLEMENT_SERIAL(CGridCtrlRt, CCorvelCtrl, VERSIONABLE_SCHEMA | 0)

CGridCtrlRt::CGridCtrlRt() {
  m_settings.bShowColumnHeaders = m_settings.bShowRowHeaders = m_settings.bShowGrid = TRUE;
}

CGridCtrlRt::~CGridCtrlRt() {
  DeleteCtrl();  // the window shows the record
  delete m_pGridData;
}

COLORREF CGridCtrlRt::GetColor() const {
  const COLORREF cr = CCorvelCtrl::GetColor();
  return cr == COLORREF(-1) ? COLORREF(::GetSysColor(COLOR_BTNTEXT)) : cr;
}

COLORREF CGridCtrlRt::GetBkgndColor() const {
  // The stored colour counts only while the object is filled; an unfilled grid, or one whose
  // colour is -1, gets the system window colour.
  const COLORREF cr = CCorvelCtrl::GetBkgndColor();
  return GetFill() && cr != COLORREF(-1) ? cr : COLORREF(::GetSysColor(COLOR_WINDOW));
}

// The settings come before the base class's data, so this order is part of the stored format.
// Storing always writes them; a load that skips them leaves the present values.
void CGridCtrlRt::Serialize(CArchive& ar) {
  // An earlier grid has the library's data right after its descriptor.
  if (!(ar.IsLoading() && IsEarlierListGridLayout(ar))) SerializeGridCtrlSettings(ar, *this, m_settings);
  CCorvelCtrl::Serialize(ar);
}

CCorvelOb& CGridCtrlRt::operator=(const CCorvelOb& src) {
  CCorvelCtrl::operator=(src);
  if (const auto* p = dynamic_cast<const CGridCtrlRt*>(&src)) m_settings = p->m_settings;
  return *this;
}

CString CGridCtrlRt::GetBaseCode() const { return BaseCodeOf(5018, "GridControl"); }

CPropOb* CGridCtrlRt::GetPropByID(UINT nID, BOOL bCreate) {
  CGridCtrlSettings& s = m_settings;
  switch (nID) {
    case kPropShowGrid: return NewYesNo(nID, &s.bShowGrid);
    case kPropShowColumnHeaders: return NewYesNo(nID, &s.bShowColumnHeaders);
    case kPropShowRowHeaders: return NewYesNo(nID, &s.bShowRowHeaders);
    case kPropAllowEditTable: return NewYesNo(nID, &s.bAllowEditTable);
    case kPropGridColor: return new CPropColor(nID, &s.crGrid);
    default: return CCorvelCtrl::GetPropByID(nID, bCreate);
  }
}

void CGridCtrlRt::GetPropList(CUIntArray& ids, BOOL bAll) {
  CCorvelCtrl::GetPropList(ids, bAll);
  for (UINT nID : {kPropShowColumnHeaders, kPropShowGrid, kPropShowRowHeaders, kPropAllowEditTable, kPropGridColor})
    AppendIfOffered(*this, ids, nID);
}

void CGridCtrlRt::OnUpdate(int nHint, LPARAM lParam) {
  CCorvelCtrl::OnUpdate(nHint, lParam);
  ToolEvent(0, CPoint());
}

void CGridCtrlRt::SetFont(const LOGFONT* plf) {
  CCorvelCtrl::SetFont(plf);
  auto* pGrid = dynamic_cast<CDesignGridWnd*>(GetCtrlWnd());
  // With no window yet, nothing is lost: CreateCtrl reads the font itself.
  if (!pGrid || !pGrid->GetSafeHwnd()) return;
  LOGFONT lf{};
  GetLogFont(&lf);
  pGrid->SetHeadingFont(&lf);
  pGrid->SetCellFont(&lf);
}

int CGridCtrlRt::ToolEvent(int nEvent, CPoint point) {
  // An update never makes the first window here, it only renews an existing one.
  if (nEvent == 0 && GetCtrlWnd()) CreateRealCtrl();
  return CCorvelCtrl::ToolEvent(nEvent, point);
}

CWnd* CGridCtrlRt::NewGridWnd() { return new CDesignGridOwnedWnd(this); }

BOOL CGridCtrlRt::CreateCtrl(DWORD, DWORD) {
  // The old window goes before any check, so a failure below leaves the object without one.
  DeleteCtrl();
  CCorvelRunView* pView = DYNAMIC_DOWNCAST(CCorvelRunView, GetParentView());
  if (!pView || !pView->GetSafeHwnd()) return FALSE;
  CWnd* pWnd = NewGridWnd();
  auto* pGrid = dynamic_cast<CDesignGridWnd*>(pWnd);
  if (!pGrid || !pGrid->CreateGrid(WS_CHILD | DesignWndState(*this, *pView), GetDrawRect(), pView, pView->GetCtrlWndID(this))) {
    delete pWnd;
    return FALSE;
  }
  SetCtrlWnd(pWnd);
  pWnd->ModifyStyleEx(0, WS_EX_CLIENTEDGE, SWP_FRAMECHANGED);
  pGrid->SetCellBackColor(GetBkgndColor());
  pGrid->SetCellTextColor(GetColor());
  LOGFONT lf{};
  GetLogFont(&lf);
  pGrid->SetHeadingFont(&lf);
  pGrid->SetCellFont(&lf);
  // Made once, then reused by every later window.
  if (!m_pGridData) m_pGridData = NewSampleGridData();
  pGrid->m_pData = m_pGridData;
  return TRUE;
}

}  // namespace vyr
