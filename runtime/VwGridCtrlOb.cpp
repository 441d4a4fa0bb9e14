// The user program's grid object.
#include "runtime/VwGridCtrlOb.h"

#include <memory>
#include <vector>

#include "formmodel/ColumnLayout.h"
#include "foundations/VyrColumn.h"
#include "runtime/RunView.h"
#include "ui/Wnd.h"

namespace orlund {

// Ties a form's grid object to its window. Loading reads the descriptor, CreateCtrl fills in the
// loaded record before the library makes the window, and the window's notifications then come back
// through RerouteWndMsg. A change of current row goes on from there to the controls on the
// descriptor's refresh list and then to linked forms, which ask for the row's values by column
// name through a callback.
IMPLEMENT_SERIAL(CVwGridCtrlOb, CGridCtrlRt, VERSIONABLE_SCHEMA | 0)

namespace {
// Notifications the grid window posts to itself (its owner hears them).
enum : UINT {
  kColumnKey = WM_USER + 112,
  kListHeaderClick = WM_USER + 113,
  kHeaderMenu = WM_USER + 114,
  kRowMenu = WM_USER + 115,
  kCellMenu = WM_USER + 116,
  kHeaderClick = WM_USER + 117,
  kCellClick = WM_USER + 119,
  kRowChanged = WM_USER + 122,
};

// Context for GridCellOfColumn, passed as a void pointer. It lives on the caller's stack, so it
// must not be kept after the call that receives it.
struct GridRowCells {
  IRunGridWnd* pGrid;
  long nRow;
};

// Searches the columns by exact, case-sensitive name; the first match wins. TRUE means only that
// the column exists: with a negative nRow, strValue stays as the caller passed it.
BOOL GridCellOfColumn(void* pContext, const CString& strColumn, CString& strValue) {
  auto& cells = *static_cast<GridRowCells*>(pContext);
  const int n = cells.pGrid->GetColumnCount();
  for (int c = 0; c < n; ++c) {
    CString strName;
    cells.pGrid->GetColumnName(c, strName);
    if (strName != strColumn) continue;
    int nMatched = 0;
    if (cells.nRow >= 0) cells.pGrid->GetCellText(cells.nRow, c, strValue, nMatched);
    return TRUE;
  }
  return FALSE;
}
}  // namespace

CVwGridCtrlOb::~CVwGridCtrlOb() {
  // The window follows the descriptor's record: it goes first.
  DeleteCtrl();
  delete m_pCtrl;
}

void CVwGridCtrlOb::Serialize(CArchive& ar) {
  // Marks the record as coming from an archive; without this flag PrepareStoredRecord leaves the
  // record alone.
  if (ar.IsLoading()) m_bStoredRecord = TRUE;
  SerializeOwnedCtrl(ar, m_pCtrl);
  CGridCtrlRt::Serialize(ar);
}

// The copy gets neither the descriptor, which this object's destructor deletes, nor
// m_bStoredRecord. m_pStatusText is copied as a pointer, so both objects name the same text
// object.
CCorvelOb* CVwGridCtrlOb::Duplicate() const {
  auto* p = static_cast<CVwGridCtrlOb*>(GetRuntimeClass()->CreateObject());
  static_cast<CCorvelOb&>(*p) = *this;  // the library's part and the grid's options
  p->m_placement = m_placement;
  p->GridColor = GridColor;
  p->m_nIndex = m_nIndex;
  p->m_pStatusText = m_pStatusText;
  return p;
}

void CVwGridCtrlOb::SetStatusText(CCorvelOb* pText) {
  m_pStatusText = pText;
  if (IRunGridWnd* pGrid = GetGridWnd()) pGrid->SetStatusTextObject(pText);
}

void CVwGridCtrlOb::PrepareStoredRecord() {
  if (!m_bStoredRecord || !m_pCtrl) return;
  CGridCtrlAttributes& record = m_pCtrl->GetRecord();
  record.m_bGridShown = ShowGrid;
  record.m_nRowHeader = ShowRowHeaders ? 1 : 0;
  LOGFONT lf{};
  GetFont(&lf);
  record.m_pColumnFont = std::make_unique<LOGFONT>(lf);
  record.m_pItemFont = std::make_unique<LOGFONT>(lf);
  // Existing layouts are kept, so a second CreateCtrl refreshes the grid lines, row header and
  // fonts above but does not rebuild the columns.
  if (record.m_pColumnLayouts || record.GetColumnCount() == 0) return;
  record.m_pColumnLayouts = std::make_unique<std::vector<CColumnLayout>>();
  for (INT_PTR i = 0; i < record.GetColumnCount(); ++i) {
    CColumnLayout layout;
    // The stored arrays may be shorter than the column count: with three columns and two headings,
    // the third column is headed by m_columnNames[2]. A missing or zero width keeps the layout's
    // default.
    layout.m_strHeading = i < record.m_columnHeadings.GetSize() ? record.m_columnHeadings[i] : record.m_columnNames[i];
    if (i < record.m_columnWidths.GetSize() && record.m_columnWidths[i] > 0) layout.m_nWidth = LONG(record.m_columnWidths[i]);
    // The record keeps a list column's alignment (1 right, 2 centred); the
    // layout's is 2 right, 1 centred.
    const UINT nAlign = i < record.m_columnAlignments.GetSize() ? record.m_columnAlignments[i] : 0;
    layout.m_nAlignment = nAlign == 1 ? 2 : nAlign == 2 ? 1 : 0;
    if (i < record.m_columnThousands.GetSize()) layout.m_bSeparator = record.m_columnThousands[i] != 0;
    record.m_pColumnLayouts->push_back(layout);
  }
}

BOOL CVwGridCtrlOb::CreateCtrl(DWORD dwStyle1, DWORD dwStyle2) {
  // Has to come before the library's call, because the window made there follows the record.
  PrepareStoredRecord();
  if (!CGridCtrlRt::CreateCtrl(dwStyle1, dwStyle2)) return FALSE;
  if (IRunGridWnd* pGrid = GetGridWnd()) pGrid->SetStatusTextObject(m_pStatusText);
  return TRUE;
}

LRESULT CVwGridCtrlOb::RerouteWndMsg(UINT message, WPARAM wParam, LPARAM lParam) {
  CGridCtrlRt::RerouteWndMsg(message, wParam, lParam);
  IRunGridWnd* pGrid = GetGridWnd();
  switch (message) {
    case WM_SETFOCUS:
      ScrollIntoViewOnFocus(*this, message);
      break;
    case kColumnKey:
    case kHeaderClick:
    // WM_USER + 118, which has no name in the enum, is handled like a header click.
    case kHeaderClick + 1:
    case kCellClick:
      m_nIndex = int(wParam);
      break;
    case kListHeaderClick:
      if (pGrid) pGrid->SortColumn(int(wParam), 0);
      break;
    case kHeaderMenu:
    case kRowMenu:
    case kCellMenu:
      // Stored before the menu opens, since the chosen command acts on this index.
      m_nIndex = int(wParam);
      // The grid greys each item its command cannot run for and sends the
      // chosen command to the form view.
      if (pGrid && GetCtrlWnd()) return pGrid->ShowContextMenu(message, wParam, lParam, GetCtrlWnd()->GetParent()) ? 1 : 0;
      break;
    case kRowChanged:
      OnCurrentRowChanged();
      break;
    default:
      break;
  }
  return 0;
}

void CVwGridCtrlOb::OnCurrentRowChanged() {
  IRunGridWnd* pGrid = GetGridWnd();
  IRunView* pView = RunViewOf(GetCtrlWnd());
  if (!pGrid || !pView || !m_pCtrl) return;
  pView->RefreshControls(m_pCtrl->m_refreshList);
  pView->ResetRefreshedControls();
  // -1 stands for no current row; linked forms are then told that there is no row.
  int nColumn = -1;
  long nRow = -1;
  pGrid->GetCurrentCell(nColumn, nRow);
  GridRowCells cells{pGrid, nRow};
  UpdateLinkedFormsFromRow(*pView, pView->GetColumnByCtrlId(int(GetControlID())), nRow >= 0, GridCellOfColumn, &cells);
}

}  // namespace orlund
