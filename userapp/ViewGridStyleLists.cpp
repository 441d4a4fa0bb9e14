// The post-load fix-up of a form: a list control drawn in grid style shows
// its SELECT's rows in a grid of its own, so it becomes the form's grid
// object, built from the list's descriptor, place, colours and columns. A
// grid-style list of any other source is shown as a report list.
#include <memory>
#include <vector>

#include "formmodel/ColumnLayout.h"
#include "formmodel/GridCtrl.h"
#include "formmodel/ListExtCtrl.h"
#include "formmodel/ListGridSettings.h"
#include "runtime/VwGridCtrlOb.h"
#include "runtime/VwListExtCtrlOb.h"
#include "userapp/OrlundView.h"
#include "velmora/ExtLF.h"

namespace {

constexpr UINT IDS_SOURCE_SELECT_CAPTION = 32937;  // "Select 陳述式"
constexpr UINT IDS_GRID_DEFAULT_FONT = 33280;      // the font of a grid made from a list

// The grid's column layouts from the list's columns, in list order.
std::unique_ptr<std::vector<CColumnLayout>> LayoutsOf(const CListExtCtrlAttributes& list) {
  auto layouts = std::make_unique<std::vector<CColumnLayout>>();
  for (INT_PTR i = 0; i < list.m_columnNames.GetSize(); ++i) {
    CColumnLayout layout;
    layout.m_strHeading = i < list.m_columnHeadings.GetSize() ? list.m_columnHeadings[i] : list.m_columnNames[i];
    if (i < list.m_columnWidths.GetSize()) layout.m_nWidth = LONG(list.m_columnWidths[i]);
    // The list numbers right 1 and centre 2; the grid centre 1, right 2.
    const UINT nAlign = i < list.m_columnAlignments.GetSize() ? list.m_columnAlignments[i] : 0;
    layout.m_nAlignment = nAlign == 1 ? 2 : nAlign == 2 ? 1 : 0;
    if (i < list.m_columnLocked.GetSize()) layout.m_bLocked = list.m_columnLocked[i] != 0;
    layouts->push_back(layout);
  }
  return layouts;
}

}  // namespace

void COrlundView::ConvertGridStyleLists() {
  CString strSelect;
  if (!strSelect.LoadString(IDS_SOURCE_SELECT_CAPTION)) return;
  // The objects as they are now: the grids appended below are not visited.
  std::vector<orlund::CVwListExtCtrlOb*> lists;
  for (INT_PTR i = 0; i < GetObCount(); ++i)
    if (auto* pList = dynamic_cast<orlund::CVwListExtCtrlOb*>(GetOb(i)); pList && pList->ListStyle == kListStyleGrid)
      lists.push_back(pList);
  for (orlund::CVwListExtCtrlOb* pList : lists) {
    CListExtCtrl* pListCtrl = pList->m_pCtrl;
    if (!pListCtrl || pListCtrl->GetRecord().m_strValueSource != strSelect) {
      pList->ListStyle = kListStyleReport;
      continue;
    }
    const CListExtCtrlAttributes& list = pListCtrl->GetRecord();
    auto* pGrid = new orlund::CVwGridCtrlOb;
    pGrid->SetCode(pList->GetCode(), -1);
    pGrid->m_bConvertedFromList = TRUE;
    pGrid->m_pCtrl = new CGridCtrl(&list);
    pGrid->m_pCtrl->SetControlID(pListCtrl->GetControlID());
    pGrid->m_nFlexHorz = pList->m_nFlexHorz;
    pGrid->m_nFlexVert = pList->m_nFlexVert;
    pGrid->SetRect(pList->GetRect());
    pGrid->SetBkgndColor(pList->CCorvelOb::GetBkgndColor());
    pGrid->SetColor(pList->CCorvelOb::GetColor());
    pGrid->ShowGrid = TRUE;
    pGrid->ShowColumnHeaders = TRUE;
    pGrid->AllowEditTable = pList->AllowEditTable;
    CGridCtrlAttributes& record = pGrid->m_pCtrl->GetRecord();
    record.m_bGridShown = TRUE;
    LOGFONT lf{};
    pList->GetFont(&lf);
    if (!lf.lfFaceName[0]) {
      CExtLF font;
      if (font.Load(IDS_GRID_DEFAULT_FONT)) lf = font.GetLogFont();
    }
    record.m_pColumnFont = std::make_unique<LOGFONT>(lf);
    record.m_pItemFont = std::make_unique<LOGFONT>(lf);
    record.m_pColumnLayouts = LayoutsOf(list);
    DeleteObject(ObToIdx(pList));
    Add(pGrid, TRUE, nullptr);
  }
}
