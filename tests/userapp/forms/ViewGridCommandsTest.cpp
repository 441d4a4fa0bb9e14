// The view's grid commands that open dialogs, on a generated table form
// with a grid as the demo's are made: Columns, Edit related items and the
// single-row edit dialog of the grid, each enabled exactly when it can act.
#include <memory>
#include <string>
#include <vector>

#include "CommandState.h"
#include "DescribedFormFixture.h"
#include "engine/GridDataSource.h"
#include "formmodel/GridCtrl.h"
#include "grid/CorvelGridCtrl.h"
#include "grid/LCGrid.h"
#include "ui/ListBox.h"
#include "ui/ModalResponder.h"
#include "ui/PropertySheet.h"
#include "userapp/MainFrame.h"
#include "userapp/OrlundDocTemplate.h"
#include "userapp/ViewCommandIds.h"
#include "userdialogs/ColumnsDlg.h"
#include "userdialogs/FilterDlg.h"
#include "commonui/ListHelpers.h"
#include "formmodel/GridCtrlAttributes.h"
#include "userdialogs/RelatedItemsDlg.h"
#include "userdialogs/RowEditDlg.h"

namespace view_grid_commands_test {
using namespace enginetest;

class ViewGridCommandsTest : public DescribedFormFixture {
protected:
  void SetUp() override {
    DescribedFormFixture::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    // DEPT <- EMP, DEPT <- ASSET: two child tables; EMP has none.
    Exec("CREATE TABLE " + T("DEPT") + " (DEPTNO INTEGER NOT NULL PRIMARY KEY, DNAME VARCHAR(20))");
    Exec("CREATE TABLE " + T("EMP") + " (ID INTEGER NOT NULL PRIMARY KEY, ENAME VARCHAR(20), DEPTNO INTEGER, "
         "FOREIGN KEY (DEPTNO) REFERENCES " + T("DEPT") + " (DEPTNO))");
    Exec("CREATE TABLE " + T("ASSET") + " (AID INTEGER NOT NULL PRIMARY KEY, DEPTNO INTEGER, "
         "FOREIGN KEY (DEPTNO) REFERENCES " + T("DEPT") + " (DEPTNO))");
    Exec("INSERT INTO " + T("DEPT") + " VALUES (1, 'Sales'), (2, 'Stock')");
    Exec("INSERT INTO " + T("EMP") + " VALUES (10, 'Lin', 1), (11, 'Wang', 2), (12, 'Chen', 2)");
  }
  void TearDown() override {
    // The windows made here go while their views and data sources live.
    for (CCorvelCtrl* pOb : m_made) pOb->SetCtrlWnd(nullptr);
    m_made.clear();
    DescribedFormFixture::TearDown();
  }
  // A generated table form with a grid on the table, as the templates open one.
  COrlundView* Generate(const char* table) {
    CDocument* doc = m_app.GetFormTemplate()->OpenServerForm(Server(), m_owner.c_str(), table, FALSE, TRUE, nullptr,
                                                             FALSE, FALSE);
    AfxPumpMessages();
    auto* form = dynamic_cast<COrlundDoc*>(doc);
    COrlundView* view = form ? form->GetFormView() : nullptr;
    if (view) {
      view->GetParentFrame()->ShowWindow(SW_SHOW);
      AfxPumpMessages();
    }
    return view;
  }
  // The grid object of a form and its record.
  static CCorvelCtrl* GridOb(COrlundView& view, CGridCtrlAttributes*& pRecord) {
    for (INT_PTR i = 0; i < view.GetObCount(); ++i)
      if (auto* pCtrl = dynamic_cast<CGridCtrl*>(COrlundView::GetObjectCtrl(view.GetOb(i)))) {
        pRecord = &pCtrl->GetRecord();
        return dynamic_cast<CCorvelCtrl*>(view.GetOb(i));
      }
    return nullptr;
  }
  // The form's table-form grid with its window showing the rows; where the
  // grid object does not make its window itself, one made as it would.
  CLCGrid* LiveGrid(COrlundView& view) {
    if (CLCGrid* pGrid = view.GetGridCtrl()) return pGrid;
    CGridCtrlAttributes* pRecord = nullptr;
    CCorvelCtrl* pOb = GridOb(view, pRecord);
    if (!pOb || pRecord->m_valueSourceTexts.IsEmpty()) return nullptr;
    auto pSource = std::make_unique<CGridDataSource>(&view, pOb, pRecord);
    pSource->SetSql(pRecord->m_valueSourceTexts[0]);
    if (!pSource->Open(TRUE)) return nullptr;
    auto* pWnd = new CCorvelGridCtrl(pOb);
    pOb->SetCtrlWnd(pWnd);
    m_made.push_back(pOb);
    if (!pWnd->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, pOb->GetDrawRect(), &view, 4713)) return nullptr;
    pWnd->SetAttributes(pRecord);
    pWnd->SetDataSource(pSource.release());
    AfxPumpMessages();
    return view.GetGridCtrl();
  }
  int DocumentCount() {
    int n = 0;
    for (POSITION pos = m_app.GetFormTemplate()->GetFirstDocPosition(); pos; ++n) m_app.GetFormTemplate()->GetNextDoc(pos);
    return n;
  }
  BOOL On(COrlundView& view, UINT id) { return CommandEnabled(&view, id); }
  static void Command(COrlundView& view, UINT id) {
    view.SendMessage(WM_COMMAND, id);
    AfxPumpMessages();
  }
  std::vector<CCorvelCtrl*> m_made;

  static std::vector<std::string> Headings(CLCGrid& grid) {
    std::vector<std::string> out;
    for (int i = 0; i < grid.GetColumnCount(); ++i) out.push_back(grid.GetLayout(i)->m_strHeading.GetString());
    return out;
  }
};

// The Edit menu of a table form is its grid's context menu for what is
// selected, with the items the grid cannot run grayed.
TEST_P(ViewGridCommandsTest, TheEditMenuIsTheGridsMenuForWhatIsSelected) {
  COrlundView* view = Generate("EMP");
  ASSERT_NE(view, nullptr);
  CLCGrid* grid = LiveGrid(*view);
  ASSERT_NE(grid, nullptr);
  auto* main = dynamic_cast<CMainFrame*>(m_app.m_pMainWnd);
  ASSERT_NE(main, nullptr);
  // Each item's state after the menu opened: 'e' enabled, 'g' grayed, '?'
  // not in the menu.
  auto open = [&](std::vector<UINT> ids) {
    BOOL bMaximized = FALSE;
    main->MDIGetActive(&bMaximized);
    CMenu* edit = main->GetMenu()->GetSubMenu(bMaximized ? 2 : 1);
    main->SendMessage(WM_INITMENUPOPUP, WPARAM(edit->GetSafeHmenu()), MAKELPARAM(1, 0));
    std::string states;
    for (UINT id : ids) {
      const UINT state = edit->GetMenuState(id, MF_BYCOMMAND);
      states += state == UINT(-1) ? '?' : (state & MF_GRAYED) ? 'g' : 'e';
    }
    return states;
  };
  // Sort ascending and descending, filter: a column is selected.
  grid->SelectColumn(1);
  EXPECT_EQ(open({5023, 5024, 5064, 5020}), "eee?");
  // Delete row, update row, insert row: a row is selected.
  grid->SelectRow(0);
  EXPECT_EQ(open({5020, 5026, 5022, 5023}), "ege?");
  // Launch, view LOB, zoom: a cell of text, whose value launches.
  grid->SetCurrentCell(1, 0);
  EXPECT_EQ(open({5030, 5052, 5033, 5020}), "ege?");
}

// Columns opens the dialog on the grid, which takes its settings; the
// widths of the dialog's list are kept by the grid for the next time.
TEST_P(ViewGridCommandsTest, ColumnsSetsTheGridsLayout) {
  COrlundView* view = Generate("DEPT");
  ASSERT_NE(view, nullptr);
  CLCGrid* grid = LiveGrid(*view);
  ASSERT_NE(grid, nullptr);
  EXPECT_TRUE(On(*view, viewids::kCmdGridColumns));
  grid->SelectColumn(1);
  CModalResponder::ExpectDialog(IDD_COLUMNS, [](CDialog& dlg) {
    auto& d = static_cast<CColumnsDlg&>(dlg);
    EXPECT_EQ(d.m_list.GetItemText(1, 0), "DNAME");
    d.SetDlgItemText(IDC_COLUMNS_TITLE, "部門");
    d.m_list.SetColumnWidth(2, 77);
    d.SendMessage(WM_COMMAND, IDOK);
  }, IDCANCEL);
  Command(*view, viewids::kCmdGridColumns);
  EXPECT_EQ(Headings(*grid), (std::vector<std::string>{"DEPTNO", "部門"}));
  CWordArray widths;
  grid->GetDialogLayout(widths);
  ASSERT_EQ(widths.GetSize(), 3);
  EXPECT_EQ(widths[2], 77);
  // Cancel changes no column, and the list's widths are still kept.
  CModalResponder::ExpectDialog(IDD_COLUMNS, [](CDialog& dlg) {
    auto& d = static_cast<CColumnsDlg&>(dlg);
    EXPECT_EQ(d.m_list.GetColumnWidth(2), 77);
    d.SendDlgItemMessage(IDC_COLUMNS_VISIBLE, BM_CLICK);
    d.m_list.SetColumnWidth(2, 66);
    d.SendMessage(WM_COMMAND, IDCANCEL);
  }, IDCANCEL);
  Command(*view, viewids::kCmdGridColumns);
  EXPECT_TRUE(grid->GetLayout(1)->m_bVisible);
  grid->GetDialogLayout(widths);
  EXPECT_EQ(widths[2], 66);
}

// Filter hands the grid's mode and the dialog's list widths through the
// dialog; after OK the grid shows only the matching rows (or marks them),
// and the columns dialog's widths stay beside the filter's.
TEST_P(ViewGridCommandsTest, FilterAppliesTheChosenMode) {
  COrlundView* view = Generate("EMP");
  ASSERT_NE(view, nullptr);
  CLCGrid* grid = LiveGrid(*view);
  ASSERT_NE(grid, nullptr);
  EXPECT_TRUE(On(*view, viewids::kCmdGridFilter));
  CWordArray widths;
  for (WORD w : {40, 41, 42}) widths.Add(w);
  grid->SetDialogLayout(widths);
  for (int nMode : {1, 0}) {
    SCOPED_TRACE(nMode);
    CModalResponder::ExpectDialog(IDD_ROW_FILTER, [&](CDialog& d) {
      auto& dlg = static_cast<CFilterDlg&>(d);
      if (dlg.m_list.GetItemCount() == 0) {
        d.SendMessage(WM_COMMAND, IDC_ROW_FILTER_ADD);
        SelectListItem(dlg.m_list, 0);
        for (auto [nColumn, text] : {std::pair{CFilterDlg::kColumn, "ENAME"}, std::pair{CFilterDlg::kIs, "Is"}}) {
          dlg.m_list.SetItemText(0, nColumn, text);
          d.SendMessage(WM_ELC_DROPDOWN_CLOSED, WPARAM(nColumn), 0);
        }
        dlg.m_list.SetItemText(0, CFilterDlg::kValue1, "Wang");
      }
      dlg.m_comboMode.SetCurSel(nMode ? 0 : 1);
      d.SendMessage(WM_COMMAND, IDOK);
    }, IDCANCEL);
    Command(*view, viewids::kCmdGridFilter);
    EXPECT_EQ(grid->GetAttributes()->m_bShowOnlyMatchingRows, nMode != 0);
    EXPECT_EQ(grid->GetRowCount(), nMode ? 1 : 3);
    EXPECT_EQ(grid->GetDataSource()->GetMatchedRowCount(), 1);
  }
  grid->GetDialogLayout(widths);
  ASSERT_GT(widths.GetSize(), 3);
  EXPECT_EQ(widths[0], 40);
  EXPECT_EQ(widths[2], 42);
}

// Edit related items is offered for a row, or for a cell of a key column,
// of a table with child tables; it opens the chosen child's rows of the
// selected row through the edit-table wizard as a table form (Cancel in the
// choice opens nothing).
TEST_P(ViewGridCommandsTest, RelatedItemsOpenTheChildRows) {
  COrlundView* emp = Generate("EMP");
  ASSERT_NE(emp, nullptr);
  ASSERT_NE(LiveGrid(*emp), nullptr);
  emp->GetGridCtrl()->SelectRow(0);
  EXPECT_FALSE(On(*emp, viewids::kCmdGridRelatedItems)) << "EMP has no child table";

  COrlundView* dept = Generate("DEPT");
  ASSERT_NE(dept, nullptr);
  CLCGrid* grid = LiveGrid(*dept);
  ASSERT_NE(grid, nullptr);
  grid->SelectRow(1);
  EXPECT_TRUE(On(*dept, viewids::kCmdGridRelatedItems));
  grid->SetCurrentCell(1, 1);
  EXPECT_FALSE(On(*dept, viewids::kCmdGridRelatedItems)) << "DNAME is no key column";
  grid->SetCurrentCell(0, 1);
  EXPECT_TRUE(On(*dept, viewids::kCmdGridRelatedItems)) << "DEPTNO is";
  grid->SelectRow(1);
  const int nDocuments = DocumentCount();
  CModalResponder::ExpectDialog(IDD_RELATED_ITEMS, [](CDialog& d) { d.SendMessage(WM_COMMAND, IDCANCEL); }, IDCANCEL);
  Command(*dept, viewids::kCmdGridRelatedItems);
  EXPECT_EQ(DocumentCount(), nDocuments);
  CModalResponder::ExpectDialog(IDD_RELATED_ITEMS, [&](CDialog& d) {
    auto* list = static_cast<CListBox*>(d.GetDlgItem(IDC_RELATED_ITEMS_LIST));
    ASSERT_EQ(list->GetCount(), 2);
    list->SetCurSel(list->FindStringExact(-1, (m_owner + ".EMP").c_str()));
    d.SendMessage(WM_COMMAND, IDOK);
  }, IDCANCEL);
  // The edit-table wizard opens on the child at its column step; Finish
  // opens the form.
  CModalResponder::ExpectDialog(153, [](CDialog& d) { d.GetParent()->SendMessage(PSM_PRESSBUTTON, PSBTN_FINISH); },
                                IDCANCEL);
  Command(*dept, viewids::kCmdGridRelatedItems);
  EXPECT_EQ(DocumentCount(), nDocuments + 1);
  COrlundView* related = nullptr;
  POSITION pos = m_app.GetFormTemplate()->GetFirstDocPosition();
  while (pos) {
    auto* doc = dynamic_cast<COrlundDoc*>(m_app.GetFormTemplate()->GetNextDoc(pos));
    COrlundView* view = doc ? doc->GetFormView() : nullptr;
    if (view && view != dept && view != emp) related = view;
  }
  ASSERT_NE(related, nullptr) << "a form of the child's rows";
  EXPECT_EQ(related->GetObByCode("編輯表格")->GetText(), CString(m_owner.c_str()) + ".EMP");
  const CString strTail = related->GetDataViewText();
  EXPECT_NE(strTail.Find("WHERE DEPTNO = 2"), -1) << strTail.GetString();
}

// The grid opens the single-row edit dialog on a double click beside the
// cells (below the last row) while a row is selected and it saves at the
// end; an update there is a pending change of the grid.
TEST_P(ViewGridCommandsTest, ADoubleClickBesideARowEditsIt) {
  COrlundView* view = Generate("DEPT");
  ASSERT_NE(view, nullptr);
  CLCGrid* grid = LiveGrid(*view);
  ASSERT_NE(grid, nullptr);
  grid->GetAttributes()->m_wCommitScope = 0;
  ASSERT_TRUE(grid->IsCommitAtEnd());
  grid->SelectRow(0);
  CModalResponder::ExpectDialog(IDD_ROW_EDIT, [](CDialog& dlg) {
    auto& d = static_cast<CRowEditDlg&>(dlg);
    EXPECT_EQ(d.m_list.GetItemText(1, 2), "Sales");
    d.m_list.SetItemText(1, 2, "銷售");
    d.SendMessage(WM_COMMAND, IDC_ROW_EDIT_UPDATE);
    d.SendMessage(WM_COMMAND, IDCANCEL);
  }, IDCANCEL);
  CRect last = grid->GetCellRect(0, grid->GetRowCount() - 1);
  const CPoint below(last.CenterPoint().x, last.bottom + last.Height());
  grid->SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(below.x, below.y));
  AfxPumpMessages();
  EXPECT_EQ(CModalResponder::Pending(), 0);
  EXPECT_TRUE(grid->GetDataSource()->HasPendingChanges());
  CString text;
  int nMatched = 0;
  grid->GetCellText(0, 1, text, nMatched);
  EXPECT_EQ(text, "銷售");
}

INSTANTIATE_TEST_SUITE_P(Engines, ViewGridCommandsTest, ::testing::Values(Engine::Sqlite), EngineName);

}  // namespace view_grid_commands_test
