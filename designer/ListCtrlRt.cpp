// The designer's list control object.
#include "designer/ListCtrlRt.h"

#include "designer/DesignGridWnd.h"
#include "designer/ListGridProps.h"
#include "gannock/VersionInfo.h"
#include "ui/DC.h"
#include "ui/ImageList.h"
#include "ui/ListCtrl.h"
#include "velmora/CorvelView.h"
#include "win32/Win32.h"

namespace vyr {

IMPLEMENT_SERIAL(CListCtrlRt, CListCtrlOb, VERSIONABLE_SCHEMA | 0)

namespace {
// The icon resource of IconEmptyDoc; the other icons follow it.
constexpr UINT kFirstListIcon = 3005;

// A list window of the object.
class CDesignListCtrl : public CCorvelListCtrl {
public:
  explicit CDesignListCtrl(CCorvelCtrl* pOwner) : CCorvelListCtrl(pOwner) {}
};
}  // namespace

CListCtrlRt::~CListCtrlRt() {
  DeleteCtrl();  // the window shows the image list and the record
  delete m_pImageList;
  delete m_pGridData;
}

COLORREF CListCtrlRt::GetColor() const {
  const COLORREF cr = CListCtrlOb::GetColor();
  return cr == COLORREF(-1) ? COLORREF(::GetSysColor(COLOR_BTNTEXT)) : cr;
}

COLORREF CListCtrlRt::GetBkgndColor() const {
  const COLORREF cr = CListCtrlOb::GetBkgndColor();
  return GetFill() && cr != COLORREF(-1) ? cr : COLORREF(::GetSysColor(COLOR_WINDOW));
}

void CListCtrlRt::Serialize(CArchive& ar) {
  // A list written before its settings were stored has a group of view
  // options here, whose mark spans the library's data too.
  CVersionInfo earlier(ar, this, 1);
  if (ar.IsLoading() && IsEarlierListGridLayout(ar)) ReadEarlierListSettings(ar, earlier, m_settings);
  else SerializeListCtrlSettings(ar, *this, m_settings);
  CListCtrlOb::Serialize(ar);
}

CCorvelOb& CListCtrlRt::operator=(const CCorvelOb& src) {
  CCorvelCtrl::operator=(src);
  if (const auto* p = dynamic_cast<const CListCtrlRt*>(&src)) m_settings = p->m_settings;
  return *this;
}

void CListCtrlRt::OnUpdate(int nHint, LPARAM lParam) {
  CListCtrlOb::OnUpdate(nHint, lParam);
  if (GetCtrlWnd() && GetCtrlWnd()->GetSafeHwnd()) CreateFakeCtrl();
}

CString CListCtrlRt::GetBaseCode() const { return BaseCodeOf(60474, "ListCtrl"); }

CPropOb* CListCtrlRt::GetPropByID(UINT nID, BOOL bCreate) {
  CListCtrlSettings& s = m_settings;
  switch (nID) {
    case kPropListStyle:
      return NewChoice(nID, &s.nListStyle, {{30004, 0}, {30001, 1}, {30002, 2}, {30003, 3}, {30005, 4}});
    case kPropShowIcon: return NewYesNo(nID, &s.bShowIcon);
    case kPropIconView:
      return NewChoice(nID, &s.nIconView, {{30021, 0}, {30022, 1}, {30023, 2}, {30024, 3}, {30025, 4}});
    case kPropShowGrid: return NewYesNo(nID, &s.bShowGrid);
    case kPropShowCheckBoxes: return NewYesNo(nID, &s.bShowCheckBoxes);
    case kPropMouseTrack: return NewYesNo(nID, &s.bMouseTrack);
    case kPropAllowEditTable: return IsSelectSource() ? NewYesNo(nID, &s.bAllowEditTable) : nullptr;
    default: return CListCtrlOb::GetPropByID(nID, bCreate);
  }
}

void CListCtrlRt::GetPropList(CUIntArray& ids, BOOL bAll) {
  CListCtrlOb::GetPropList(ids, bAll);
  for (UINT nID : {kPropListStyle, kPropShowGrid, kPropIconView, kPropShowIcon, kPropShowCheckBoxes, kPropMouseTrack,
                   kPropAllowEditTable})
    AppendIfOffered(*this, ids, nID);
}

CWnd* CListCtrlRt::NewListCtrl() {
  if (m_settings.nListStyle == kListStyleGrid) return new CDesignGridOwnedWnd(this);
  return new CDesignListCtrl(this);
}

BOOL CListCtrlRt::CreateCtrl(DWORD dwStyle1, DWORD dwStyle2) {
  DeleteCtrl();
  CCorvelRunView* pView = DYNAMIC_DOWNCAST(CCorvelRunView, GetParentView());
  if (!pView || !pView->GetSafeHwnd()) return FALSE;
  LOGFONT lf{};
  GetLogFont(&lf);
  CFont font;
  font.CreateFontIndirect(&lf);
  {
    CClientDC dc(pView);
    CFont* pOld = dc.SelectObject(&font);
    TEXTMETRIC tm{};
    dc.GetTextMetrics(&tm);
    dc.SelectObject(pOld);
    m_nRowHeight = int(tm.tmHeight) + 8;
  }
  // The tracker size is stored with the form: showing the list must not
  // change the form's bytes, so it is left as it is.
  CString strCaption;
  if (!GetDesignCaption(strCaption)) strCaption.Empty();
  CWnd* pWnd = NewListCtrl();
  const UINT nID = pView->GetCtrlWndID(this);
  if (auto* pGrid = dynamic_cast<CDesignGridWnd*>(pWnd)) {
    if (!pGrid->CreateGrid(WS_CHILD | DesignWndState(*this, *pView), GetDrawRect(), pView, nID)) {
      delete pWnd;
      return FALSE;
    }
    SetCtrlWnd(pWnd);
    pGrid->SetGridLines(m_settings.bShowGrid);
    pGrid->SetHeadingFont(&lf);
    pGrid->SetCellFont(&lf);
    pGrid->SetCellBackColor(GetBkgndColor());
    pGrid->SetCellTextColor(GetColor());
    if (!strCaption.IsEmpty()) pGrid->SetCaption(strCaption);
    if (!m_pGridData) m_pGridData = NewSampleGridData();
    pGrid->m_pData = m_pGridData;
    return TRUE;
  }
  const DWORD dwStyle = ModifyStyle(WS_CHILD | DesignWndState(*this, *pView) | GetCtrlStyle(), dwStyle1, dwStyle2) & ~DWORD(WS_BORDER);
  // Made hidden and shown once it is set up: the list lays itself out then,
  // once, rather than at each setting, column and item put into it.
  if (!pWnd->Create(GetCtrlClass(), nullptr, dwStyle & ~DWORD(WS_VISIBLE), GetDrawRect(), pView, nID)) {
    delete pWnd;
    return FALSE;
  }
  SetCtrlWnd(pWnd);
  pWnd->ModifyStyleEx(0, WS_EX_CLIENTEDGE, SWP_FRAMECHANGED);
  RefreshWndFont();
  auto* pList = static_cast<CListCtrl*>(pWnd);
  pList->SetBkColor(GetBkgndColor());
  pList->SetTextBkColor(GetBkgndColor());
  DWORD dwExtended = LVS_EX_FULLROWSELECT;
  if (m_settings.bShowGrid) dwExtended |= LVS_EX_GRIDLINES;
  if (m_settings.bShowCheckBoxes) dwExtended |= LVS_EX_CHECKBOXES;
  if (m_settings.bMouseTrack) dwExtended |= LVS_EX_TRACKSELECT;
  pList->SetExtendedStyle(dwExtended);
  delete m_pImageList;
  m_pImageList = nullptr;
  const int nStyle = m_settings.nListStyle;
  // The list style keeps the view type the window was made with.
  static const DWORD kViewTypes[] = {LVS_ICON, LVS_REPORT, LVS_SMALLICON};
  if (nStyle >= kListStyleIcon && nStyle <= kListStyleSmallIcon) pList->ModifyStyle(LVS_TYPEMASK, kViewTypes[nStyle]);
  if (nStyle == kListStyleReport) pList->InsertColumn(0, "Items", LVCFMT_LEFT, 100);
  if (!strCaption.IsEmpty()) pList->InsertItem(0, strCaption, 0);
  if (m_settings.bShowIcon) {
    const BOOL bLarge = nStyle == kListStyleIcon;
    m_pImageList = new CImageList;
    m_pImageList->Create(bLarge ? 32 : 16, bLarge ? 32 : 16, ILC_COLOR4, 1, 1);
    pList->SetImageList(m_pImageList, bLarge ? LVSIL_NORMAL : LVSIL_SMALL);
    if (m_settings.nIconView >= 0 && m_settings.nIconView <= 4) {
      if (HICON hIcon = ::LoadIcon(AfxGetResourceHandle(), MAKEINTRESOURCE(kFirstListIcon + UINT(m_settings.nIconView)))) {
        m_pImageList->SetBkColor(GetBkgndColor());
        m_pImageList->Add(hIcon);
      }
    }
  }
  pList->SetTextColor(GetColor());
  if (dwStyle & WS_VISIBLE) pList->ShowWindow(SW_SHOWNOACTIVATE);
  return TRUE;
}

DWORD DesignWndState(CCorvelCtrl& ob, CCorvelRunView& view) {
  // Edited, every control shows; run, a hidden or disabled one stays so.
  // Either way the control keeps its place in the tab order.
  const DWORD dwState = view.IsEditMode() ? DWORD(WS_VISIBLE) : ob.GetRunStyle() & (WS_VISIBLE | WS_DISABLED);
  return dwState | ob.GetTabStop();
}

void PaintSunkenFrame(CDC* pDC, const CRect& rcObject) {
  if (!pDC) return;
  const int nSaved = pDC->SaveDC();
  CRect rc = rcObject;
  rc.NormalizeRect();
  if (!pDC->IsPrinting()) pDC->IntersectClipRect(&rc);
  pDC->DrawEdge(&rc, EDGE_SUNKEN, BF_RECT);
  pDC->DrawEdge(&rc, EDGE_RAISED, BF_RIGHT | BF_BOTTOM);
  pDC->RestoreDC(nSaved);
}

void CListCtrlRt::PaintCtrl(CDC* pDC) { PaintSunkenFrame(pDC, DocToZoom(m_rect)); }

}  // namespace vyr
