// The grid control objects: settings, the grid window, painting.
#include "runtime/GridCtrlRt.h"

#include <cstring>

#include "formmodel/GridCtrlAttributes.h"
#include "ui/DC.h"
#include "ui/GdiObject.h"
#include "ui/Wnd.h"
#include "velmora/CorvelView.h"

namespace {
GridWndFactory g_gridWndFactory = nullptr;
}  // namespace

void SetGridWndFactory(GridWndFactory factory) { g_gridWndFactory = factory; }
GridWndFactory GetGridWndFactory() { return g_gridWndFactory; }

namespace orlund {

IMPLEMENT_SERIAL(CGridCtrlOb, CCorvelCtrl, VERSIONABLE_SCHEMA | 0)
IMPLEMENT_SERIAL(CGridCtrlRt, CGridCtrlOb, VERSIONABLE_SCHEMA | 0)

IRunGridWnd* CGridCtrlRt::GetGridWnd() const {
  CWnd* pWnd = GetCtrlWnd();
  return pWnd && pWnd->GetSafeHwnd() ? dynamic_cast<IRunGridWnd*>(pWnd) : nullptr;
}

void CGridCtrlRt::GetSettings(CGridCtrlSettings& s) const {
  s.bShowColumnHeaders = ShowColumnHeaders;
  s.bShowRowHeaders = ShowRowHeaders;
  s.bShowGrid = ShowGrid;
  s.bStoredOption = m_bStoredOption;
  s.bAllowEditTable = AllowEditTable;
  s.placement = m_placement;
  s.crGrid = GridColor;
}

void CGridCtrlRt::SetSettings(const CGridCtrlSettings& s) {
  ShowColumnHeaders = s.bShowColumnHeaders;
  ShowRowHeaders = s.bShowRowHeaders;
  ShowGrid = s.bShowGrid;
  m_bStoredOption = s.bStoredOption;
  AllowEditTable = s.bAllowEditTable;
  m_placement = s.placement;
  GridColor = s.crGrid;
}

CCorvelOb& CGridCtrlRt::operator=(const CCorvelOb& src) {
  CCorvelCtrl::operator=(src);
  // The options travel with a copy; the static SQL block and the line
  // colour stay this object's.
  if (const auto* p = dynamic_cast<const CGridCtrlRt*>(&src)) {
    ShowColumnHeaders = p->ShowColumnHeaders;
    ShowRowHeaders = p->ShowRowHeaders;
    ShowGrid = p->ShowGrid;
    m_bStoredOption = p->m_bStoredOption;
    AllowEditTable = p->AllowEditTable;
  }
  return *this;
}

void CGridCtrlRt::Serialize(CArchive& ar) {
  CGridCtrlSettings s;
  GetSettings(s);
  // A grid written before its settings were stored has the library's data
  // here at once.
  if (!(ar.IsLoading() && IsEarlierListGridLayout(ar))) SerializeGridCtrlSettings(ar, *this, s);
  if (ar.IsLoading()) SetSettings(s);
  CGridCtrlOb::Serialize(ar);
}

CString CGridCtrlRt::GetBaseCode() const {
  CString s;
  if (!s.LoadString(5018)) s = "GridCtrl";
  // The type caption's first part names new objects.
  const int n = s.Find('\n');
  return n >= 0 ? s.Left(n) : s;
}

int CGridCtrlRt::ToolEvent(int nEvent, CPoint point) {
  if (nEvent == 0) CreateRealCtrl();
  return CGridCtrlOb::ToolEvent(nEvent, point);
}

void CGridCtrlRt::SetCode(LPCTSTR lpszName, int n) {
  if (m_bConvertedFromList) return;
  CGridCtrlOb::SetCode(lpszName, n);
}

COLORREF CGridCtrlRt::GetColor() const { return COLORREF(::GetSysColor(COLOR_WINDOWTEXT)); }

COLORREF CGridCtrlRt::GetBkgndColor() const {
  const COLORREF cr = CGridCtrlOb::GetBkgndColor();
  return GetFill() && cr != COLORREF(-1) ? cr : COLORREF(::GetSysColor(COLOR_WINDOW));
}

CWnd* CGridCtrlRt::NewGridWnd() { return g_gridWndFactory ? g_gridWndFactory(this) : nullptr; }

BOOL CGridCtrlRt::CreateCtrl(DWORD, DWORD) {
  auto* pView = DYNAMIC_DOWNCAST(CCorvelRunView, GetParentView());
  // A window made again (the view changed its mode or size) goes on
  // showing the rows of the one it replaces, changes and cursor included.
  CGridDataSource* pRows = nullptr;
  if (IRunGridWnd* pOld = GetGridWnd(); pOld && pView && pView->GetSafeHwnd()) pRows = pOld->DetachDataSource();
  DeleteCtrl();
  if (!pView || !pView->GetSafeHwnd()) return FALSE;
  CWnd* pWnd = NewGridWnd();
  auto* pGrid = dynamic_cast<IRunGridWnd*>(pWnd);
  if (!pGrid || !pGrid->CreateGridWnd(WS_CHILD | WS_VISIBLE | WS_TABSTOP, GetDrawRect(), pView, pView->GetCtrlWndID(this))) {
    if (pGrid && pRows) pGrid->SetDataSource(pRows);  // the window object closes them
    delete pWnd;
    return FALSE;
  }
  SetCtrlWnd(pWnd);
  pWnd->ModifyStyleEx(0, WS_EX_CLIENTEDGE, SWP_FRAMECHANGED);

  pGrid->StoreWindowColor(GetBkgndColor());
  pGrid->StoreItemColor(GetColor());

  // The object's font keeps its size and weight with the face and
  // character set of the system's message font.
  LOGFONT lf{};
  GetLogFont(&lf);
  NONCLIENTMETRICS metrics{};
  metrics.cbSize = sizeof metrics;
  if (::SystemParametersInfo(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0) &&
      metrics.lfMessageFont.lfFaceName[0]) {
    std::memcpy(lf.lfFaceName, metrics.lfMessageFont.lfFaceName, sizeof lf.lfFaceName);
    lf.lfCharSet = metrics.lfMessageFont.lfCharSet;
  }
  pGrid->SetColumnFont(&lf);
  pGrid->SetItemFont(&lf);
  // Rows as tall as the font's text and 8 pixels.
  CClientDC dc(pWnd);
  CFont font;
  font.CreateFontIndirect(&lf);
  CFont* pOld = dc.SelectObject(&font);
  TEXTMETRIC tm{};
  dc.GetTextMetrics(&tm);
  dc.SelectObject(pOld);
  m_sizeTrack = CSize(100, int(tm.tmHeight) + 8);

  pGrid->GridShow(ShowGrid ? 1 : 0);
  pGrid->GridLinesColor(GridColor);
  pGrid->SetHeaderFlag(ShowColumnHeaders);
  pGrid->SetShowRowHeader(ShowRowHeaders);
  pGrid->SetAttributes(GetGridAttributes());
  if (pRows) pGrid->SetDataSource(pRows);
  return TRUE;
}

void CGridCtrlRt::DrawInto(CDC* pDC, int nMode) {
  IRunGridWnd* pGrid = GetGridWnd();
  if (!pDC || !pGrid) return;
  const CRect rc = GetDrawRect();
  const CPoint old = pDC->GetWindowOrg();
  pDC->SetWindowOrg(old.x - rc.left, old.y - rc.top);
  pGrid->DrawGrid(pDC, nMode);
  pDC->SetWindowOrg(old);
}

// On paper the grid draws as for printing: clipped to its window, which
// the screen's face never needs.
void CGridCtrlRt::PaintCtrl(CDC* pDC) {
  if (pDC && pDC->IsPrinting()) PrintCtrl(pDC);
  else DrawInto(pDC, 0);
}

void CGridCtrlRt::PrintCtrl(CDC* pDC) { DrawInto(pDC, 2); }

}  // namespace orlund
