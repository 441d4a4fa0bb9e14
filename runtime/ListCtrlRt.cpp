// The list control object: settings, window, painting and sorting.
#include "runtime/ListCtrlRt.h"

#include <algorithm>
#include <vector>

#include "foundations/KoltWrappers.h"
#include "foundations/RelatedTables.h"
#include "runtime/EditListCtrl.h"
#include "runtime/GridCtrlRt.h"
#include "runtime/RunView.h"
#include "runtime/TypedSortKey.h"
#include "ui/DC.h"
#include "ui/GdiObject.h"
#include "ui/ImageList.h"
#include "ui/ListCtrl.h"
#include "ui/Wnd.h"
#include "velmora/CorvelView.h"
#include "win32/Win32.h"

namespace orlund {

IMPLEMENT_SERIAL(CListCtrlRt, CListCtrlOb, VERSIONABLE_SCHEMA | 0)

namespace {
// The message the view posts to a list for a column click, with the
// notification code in wParam and the column in lParam.
constexpr UINT kListColumnClick = WM_USER + 110;
// The icon resource of IconEmptyDoc; the other icons follow it.
constexpr UINT kFirstListIcon = 3005;

// The type a column without types sorts as.
constexpr WORD kVarchar = 448;

struct SortRow {
  CTypedSortKey key;
  int nBefore;
};

struct SortContext {
  const std::vector<SortRow>* pRows;
  BOOL bDescending;
};

int CALLBACK CompareListRows(LPARAM a, LPARAM b, LPARAM lParamSort) {
  const auto& c = *reinterpret_cast<const SortContext*>(lParamSort);
  const SortRow& ra = (*c.pRows)[size_t(a)];
  const SortRow& rb = (*c.pRows)[size_t(b)];
  const int n = CTypedSortKey::Compare(ra.key, rb.key);
  // Equal values keep the order they had.
  if (n == 0) return ra.nBefore - rb.nBefore;
  return c.bDescending ? -n : n;
}

}  // namespace

CListCtrlRt::~CListCtrlRt() {
  DeleteCtrl();  // the window shows the image list
  delete m_pImageList;
  delete m_pColumnNames;
  delete m_pRowData;
  delete m_pRowTexts;
  // The graph borrows the statement: it goes first.
  delete m_pRelatedTables;
  delete m_pCatalogStatement;
}

namespace {
CListCtrlRt::RowEditOpener g_listRowEditOpener = nullptr;
}  // namespace

void CListCtrlRt::SetRowEditOpener(RowEditOpener pOpener) { g_listRowEditOpener = pOpener; }

void CListCtrlRt::OpenRowEditDialog() {
  if (!AllowEditTable || ListStyle != kListStyleReport || !g_listRowEditOpener) return;
  g_listRowEditOpener(*this);
}

void CListCtrlRt::GetSettings(CListCtrlSettings& s) const {
  s.nListStyle = ListStyle;
  s.bShowIcon = ShowIcon;
  s.nIconView = IconView;
  s.bShowGrid = ShowGrid;
  s.bShowCheckBoxes = ShowCheckBoxes;
  s.bMouseTrack = MouseTrack;
  s.bAllowEditTable = AllowEditTable;
  s.placement = m_placement;
}

void CListCtrlRt::SetSettings(const CListCtrlSettings& s) {
  ListStyle = s.nListStyle;
  ShowIcon = s.bShowIcon;
  IconView = s.nIconView;
  ShowGrid = s.bShowGrid;
  ShowCheckBoxes = s.bShowCheckBoxes;
  MouseTrack = s.bMouseTrack;
  AllowEditTable = s.bAllowEditTable;
  m_placement = s.placement;
}

void CListCtrlRt::Serialize(CArchive& ar) {
  CListCtrlSettings s;
  GetSettings(s);
  // A list written before its settings were stored has a group of view
  // options here, whose mark spans the library's data too.
  CVersionInfo earlier(ar, this, 1);
  if (ar.IsLoading() && IsEarlierListGridLayout(ar)) ReadEarlierListSettings(ar, earlier, s);
  else SerializeListCtrlSettings(ar, *this, s);
  if (ar.IsLoading()) SetSettings(s);
  CListCtrlOb::Serialize(ar);
}

CString CListCtrlRt::GetBaseCode() const {
  CString s;
  if (!s.LoadString(60474)) s = "ListCtrl";
  const int n = s.Find('\n');
  return n >= 0 ? s.Left(n) : s;
}

COLORREF CListCtrlRt::GetColor() const {
  const COLORREF cr = CListCtrlOb::GetColor();
  return cr == COLORREF(-1) ? COLORREF(::GetSysColor(COLOR_BTNTEXT)) : cr;
}

COLORREF CListCtrlRt::GetBkgndColor() const {
  const COLORREF cr = CListCtrlOb::GetBkgndColor();
  return GetFill() && cr != COLORREF(-1) ? cr : COLORREF(::GetSysColor(COLOR_WINDOW));
}

CWnd* CListCtrlRt::CreateListWindow() {
  if (ListStyle == kListStyleGrid) {
    GridWndFactory factory = GetGridWndFactory();
    return factory ? factory(this) : nullptr;
  }
  return new CCorvelListCtrl(this);
}

void CListCtrlRt::ApplyRowHeight(CDC& dc) {
  LOGFONT lf{};
  GetLogFont(&lf);
  CFont font;
  font.CreateFontIndirect(&lf);
  CFont* pOld = dc.SelectObject(&font);
  TEXTMETRIC tm{};
  dc.GetTextMetrics(&tm);
  dc.SelectObject(pOld);
  m_nRowHeight = int(tm.tmHeight) + 8;
  m_sizeTrack = CSize(100, m_nRowHeight);
}

BOOL CListCtrlRt::CreateCtrl(DWORD dwStyle1, DWORD dwStyle2) {
  DeleteCtrl();
  auto* pView = DYNAMIC_DOWNCAST(CCorvelRunView, GetParentView());
  if (!pView || !pView->GetSafeHwnd()) return FALSE;
  CWnd* pWnd = CreateListWindow();
  if (!pWnd) return FALSE;
  if (auto* pGrid = dynamic_cast<IRunGridWnd*>(pWnd)) {
    // The grid style: a grid window with the list's look.
    if (!pGrid->CreateGridWnd(WS_CHILD | WS_VISIBLE | WS_TABSTOP, GetDrawRect(), pView, pView->GetCtrlWndID(this))) {
      delete pWnd;
      return FALSE;
    }
    SetCtrlWnd(pWnd);
    pGrid->StoreWindowColor(GetBkgndColor());
    pGrid->StoreItemColor(GetColor());
    LOGFONT lf{};
    GetLogFont(&lf);
    pGrid->SetColumnFont(&lf);
    pGrid->SetItemFont(&lf);
    pGrid->GridShow(ShowGrid ? 1 : 0);
    CClientDC dc(pWnd);
    ApplyRowHeight(dc);
    return TRUE;
  }
  const DWORD dwStyle = ModifyStyle((GetRunStyle() & ~DWORD(WS_BORDER)) | WS_CHILD | GetCtrlStyle(), dwStyle1 | 0x0001,
                                    dwStyle2 | 0x000F);
  if (!pWnd->Create(GetCtrlClass(), GetText(), dwStyle, GetDrawRect(), pView, pView->GetCtrlWndID(this))) {
    delete pWnd;
    return FALSE;
  }
  SetCtrlWnd(pWnd);
  pWnd->ModifyStyleEx(0, WS_EX_CLIENTEDGE, SWP_FRAMECHANGED);
  LOGFONT lf{};
  GetLogFont(&lf);
  SetFont(&lf);
  {
    CClientDC dc(pWnd);
    ApplyRowHeight(dc);
  }
  auto* pList = static_cast<CListCtrl*>(pWnd);
  pList->SetBkColor(GetBkgndColor());
  pList->SetTextBkColor(GetBkgndColor());
  pList->SetTextColor(GetColor());
  DWORD dwExtended = LVS_EX_FULLROWSELECT;
  if (ShowGrid) dwExtended |= LVS_EX_GRIDLINES;
  if (ShowCheckBoxes) dwExtended |= LVS_EX_CHECKBOXES;
  if (MouseTrack) dwExtended |= LVS_EX_TRACKSELECT;
  pList->SetExtendedStyle(dwExtended);
  // The view type by the style; the list style keeps the created type.
  static const DWORD kViewTypes[] = {LVS_ICON, LVS_REPORT, LVS_SMALLICON};
  if (ListStyle >= kListStyleIcon && ListStyle <= kListStyleSmallIcon)
    pList->ModifyStyle(LVS_TYPEMASK, kViewTypes[ListStyle]);
  delete m_pImageList;
  m_pImageList = nullptr;
  if (!ShowIcon) return TRUE;
  // Every row shows the one icon chosen: large in the icon view, small in
  // the others.
  m_pImageList = new CImageList;
  const BOOL bLarge = ListStyle == kListStyleIcon;
  const int nSize = bLarge ? 32 : 16;
  m_pImageList->Create(nSize, nSize, ILC_COLOR4, 1, 1);
  pList->SetImageList(m_pImageList, bLarge ? LVSIL_NORMAL : LVSIL_SMALL);
  if (IconView >= IconEmptyDoc && IconView <= IconInfo) {
    if (HICON hIcon = ::LoadIcon(AfxGetResourceHandle(), MAKEINTRESOURCE(kFirstListIcon + IconView))) {
      m_pImageList->SetBkColor(GetBkgndColor());
      m_pImageList->Add(hIcon);
    }
  }
  return TRUE;
}

void CListCtrlRt::PaintCtrl(CDC* pDC) {
  CWnd* pWnd = GetCtrlWnd();
  if (!pDC) return;
  if (!pWnd || !pWnd->GetSafeHwnd()) {
    CListCtrlOb::PaintCtrl(pDC);
    return;
  }
  CRect rc = GetDrawRect();
  const int nSaved = pDC->SaveDC();
  pDC->IntersectClipRect(&rc);
  pDC->SetWindowOrg(pDC->GetWindowOrg().x - rc.left, pDC->GetWindowOrg().y - rc.top);
  pWnd->SendMessage(WM_PRINT, WPARAM(pDC->GetSafeHdc()), PRF_CLIENT | PRF_CHILDREN);
  pDC->RestoreDC(nSaved);
  pDC->DrawEdge(&rc, EDGE_SUNKEN, BF_RECT);
  pDC->DrawEdge(&rc, EDGE_RAISED, BF_RIGHT | BF_BOTTOM);
}

LRESULT CListCtrlRt::RerouteWndMsg(UINT message, WPARAM wParam, LPARAM lParam) {
  CListCtrlOb::RerouteWndMsg(message, wParam, lParam);
  if (message == WM_LBUTTONDBLCLK || (message == WM_KEYDOWN && wParam == VK_F2)) {
    OpenRowEditDialog();
  } else if (message == kListColumnClick && LOWORD(lParam) == WORD(LVN_COLUMNCLICK)) {
    SortByColumn(int(HIWORD(lParam)));
  }
  return 0;
}

void CListCtrlRt::InsertColumn(int nIndex, const CString& strHeading, int nFormat, int nWidth) {
  auto* pList = dynamic_cast<CListCtrl*>(GetCtrlWnd());
  if (ListStyle != kListStyleReport || !pList) return;
  pList->InsertColumn(nIndex, strHeading, nFormat, nWidth, -1);
}

BOOL CListCtrlRt::SortByColumn(int nColumn) {
  auto* pList = dynamic_cast<CListCtrl*>(GetCtrlWnd());
  if (!pList || nColumn < 0) return m_bSortDescending;
  const int nCount = pList->GetItemCount();
  if (nColumn != m_nLastSortColumn) m_bSortDescending = FALSE;
  m_nLastSortColumn = nColumn;
  const WORD nType = nColumn < m_columnTypes.GetSize() ? WORD(m_columnTypes[nColumn]) : kVarchar;
  // A typed column sorts by each row's value as stored where the list keeps
  // one (a shown number may carry grouping, a currency symbol or
  // parentheses for its sign), else by the text shown.
  const std::vector<CRowValueList>* pLists = GetRowValueLists();
  const CRowValueList* pValues = !CTypedSortKey::IsTextType(nType) && pLists && size_t(nColumn) < pLists->size() &&
                                         (*pLists)[size_t(nColumn)].GetSize() == nCount
                                     ? &(*pLists)[size_t(nColumn)]
                                     : nullptr;
  const char chDecimal = CTypedSortKey::LocaleDecimal();
  std::vector<SortRow> rows;
  rows.reserve(size_t(nCount));
  for (int i = 0; i < nCount; ++i) {
    const CString strText = pValues ? pValues->GetTexts()[i] : pList->GetItemText(i, nColumn);
    rows.push_back({CTypedSortKey::Make(nType, strText, pValues ? '.' : chDecimal), i});
    pList->SetItemData(i, DWORD_PTR(i));
  }
  SortContext context{&rows, m_bSortDescending};
  pList->SortItems(CompareListRows, reinterpret_cast<DWORD_PTR>(&context));
  // The per-row values follow their rows, here and in the view.
  CDWordArray previous;
  previous.SetSize(nCount);
  for (int j = 0; j < nCount; ++j) previous[j] = DWORD(pList->GetItemData(j));
  if (m_pRowData && m_pRowData->GetSize() == nCount) {
    CDWordArray before;
    before.Copy(*m_pRowData);
    for (int j = 0; j < nCount; ++j) (*m_pRowData)[j] = before[INT_PTR(previous[j])];
  }
  // The value a selected row stands for is looked up by its position.
  if (std::vector<CRowValueList>* pLists = GetRowValueLists()) {
    for (CRowValueList& values : *pLists) {
      if (values.GetSize() != nCount) continue;
      CStringArray before;
      before.Copy(values.GetTexts());
      for (int j = 0; j < nCount; ++j) values.SetAt(j, before[INT_PTR(previous[j])]);
    }
  }
  if (IRunView* pView = RunViewOf(pList)) pView->OnListRowsSorted(this, previous);
  const BOOL bUsed = m_bSortDescending;
  m_bSortDescending = !m_bSortDescending;
  return bUsed;
}

}  // namespace orlund
