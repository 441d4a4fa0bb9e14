// The grid's columns dialog on a real grid over the embedded engine,
// answered by the scripted responder: what the user sets reaches the grid.
#include <string>
#include <vector>

#include "../lcgrid/LCGridFixture.h"
#include "ui/ModalResponder.h"
#include "userdialogs/ColumnsDlg.h"
#include "commonui/ListHelpers.h"

namespace columns_dlg_test {

using enginetest::Engine;

class ColumnsDlgTest : public lcgrid_fixture::LCGridFixture {
protected:
  static void Select(CColumnsDlg& d, std::vector<int> rows) {
    for (int i = 0; i < d.m_list.GetItemCount(); ++i) d.m_list.SetItemState(i, 0, LVIS_SELECTED);
    for (int i : rows) d.m_list.SetItemState(i, LVIS_SELECTED, LVIS_SELECTED);
    // The controls follow the selection on the dialog's timer.
    d.SendMessage(WM_TIMER, CColumnsDlg::kSelectionTimer);
  }
  static void Click(CColumnsDlg& d, int nID) { d.SendDlgItemMessage(nID, BM_CLICK); }
  static void Type(CColumnsDlg& d, int nID, const char* text) { d.SetDlgItemText(nID, text); }
  static void ChooseAlignment(CColumnsDlg& d, int nEntry) {
    d.m_cboAlign.SetCurSel(nEntry);
    d.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_COLUMNS_ALIGN, CBN_SELCHANGE), LPARAM(d.m_cboAlign.GetSafeHwnd()));
  }
  static std::vector<std::string> Headings(CLCGrid& grid) {
    std::vector<std::string> out;
    for (int i = 0; i < grid.GetColumnCount(); ++i) out.push_back(grid.GetLayout(i)->m_strHeading.GetString());
    return out;
  }
  static std::string Text(CWnd& wnd) {
    CString s;
    wnd.GetWindowText(s);
    return s.GetString();
  }
};

// Titles, widths, visibility, alignment, locks and order set in the dialog
// are what the grid shows afterwards; the dialog's own list widths come
// back out for the next opening.
TEST_P(ColumnsDlgTest, EditsReachTheGrid) {
  MakeEmployees(3);
  auto* pGrid = OpenGrid("SELECT ID, NAME, CITY FROM OWNER.EMP ORDER BY ID");
  ASSERT_NE(pGrid, nullptr);
  pGrid->SelectColumn(1);
  CColumnsDlg dialog;
  dialog.m_pGrid = pGrid;
  CWordArray widths;
  widths.Add(90);
  widths.Add(0xFFFF);
  dialog.SetLayout(widths);
  CModalResponder::ExpectDialog(IDD_COLUMNS, [&](CDialog& dlg) {
    auto& d = static_cast<CColumnsDlg&>(dlg);
    // The grid's selected column is the selected row, shown in the fields.
    EXPECT_EQ(GetSelectedListItem(d.m_list), 1);
    EXPECT_EQ(Text(d.m_editTitle), "NAME");
    EXPECT_EQ(d.m_list.GetColumnWidth(0), 90);
    EXPECT_EQ(d.m_list.GetItemText(2, 1), "CITY");
    Type(d, IDC_COLUMNS_TITLE, "姓名");
    Type(d, IDC_COLUMNS_WIDTH, "5");
    Select(d, {2});
    EXPECT_EQ(d.m_layouts[1].m_strHeading, "姓名") << "stored on leaving the row";
    EXPECT_EQ(d.m_layouts[1].m_nWidth, 17) << "a width of 16 or less";
    EXPECT_EQ(d.m_list.GetItemText(1, 0), "姓名");
    Click(d, IDC_COLUMNS_VISIBLE);
    ChooseAlignment(d, 1);
    Click(d, IDC_COLUMNS_LOCK_POSITION);
    Type(d, IDC_COLUMNS_WIDTH, "70000");
    // Up twice: CITY goes first, the others keep their order.
    Click(d, IDC_COLUMNS_UP);
    Click(d, IDC_COLUMNS_UP);
    EXPECT_EQ(d.m_list.GetItemText(0, 1), "CITY");
    EXPECT_EQ(GetSelectedListItem(d.m_list), 0);
    EXPECT_EQ(d.m_layouts[0].m_nWidth, 65535);
    Click(d, IDOK);
  }, IDCANCEL);
  EXPECT_EQ(dialog.DoModal(), IDOK);
  Shot();
  EXPECT_EQ(Headings(*pGrid), (std::vector<std::string>{"CITY", "ID", "姓名"}));
  const CColumnLayout& city = *pGrid->GetLayout(0);
  EXPECT_FALSE(city.m_bVisible);
  EXPECT_TRUE(city.m_bLocked);
  EXPECT_EQ(city.m_nAlignment, 2);
  EXPECT_EQ(pGrid->GetLayout(2)->m_nWidth, 17);
  EXPECT_EQ(Cell(0, 0), "city1") << "each cell stays with its heading";
  EXPECT_EQ(Cell(2, 1), "name2");
  dialog.GetLayout(widths);
  ASSERT_EQ(widths.GetSize(), 3);
  EXPECT_EQ(widths[0], 90);
  EXPECT_NE(widths[1], 0xFFFF) << "the default width replaces the mark";
  EXPECT_EQ(CModalResponder::Pending(), 0);
}

// Several rows at once: values that differ show mixed and stay each
// column's own; title and width are read-only; the move buttons need one
// block that is not every row.
TEST_P(ColumnsDlgTest, SeveralColumnsAtOnce) {
  MakeEmployees(2);
  auto* pGrid = OpenGrid("SELECT ID, NAME, CITY FROM OWNER.EMP ORDER BY ID");
  ASSERT_NE(pGrid, nullptr);
  std::vector<CColumnLayout> layouts;
  pGrid->GetColumnLayout(layouts);
  layouts[0].m_nAlignment = 2;
  layouts[1].m_bUpperCase = TRUE;
  layouts[2].m_nAlignment = 1;
  pGrid->SetColumnLayout(layouts);
  CColumnsDlg dialog;
  dialog.m_pGrid = pGrid;
  CModalResponder::ExpectDialog(IDD_COLUMNS, [&](CDialog& dlg) {
    auto& d = static_cast<CColumnsDlg&>(dlg);
    Select(d, {0, 1, 2});
    EXPECT_EQ(d.m_cboAlign.GetCurSel(), 3) << "保存更新狀態";
    EXPECT_EQ(d.m_chkUpper.GetCheck(), BST_INDETERMINATE);
    EXPECT_EQ(d.m_chkVisible.GetCheck(), BST_CHECKED);
    EXPECT_EQ(Text(d.m_editTitle), "ID, NAME, CITY");
    EXPECT_TRUE(d.m_editTitle.GetStyle() & ES_READONLY);
    EXPECT_FALSE(d.m_btnUp.IsWindowEnabled()) << "every row is selected";
    Select(d, {0, 2});
    EXPECT_FALSE(d.m_btnUp.IsWindowEnabled()) << "not one block";
    Select(d, {1, 2});
    EXPECT_TRUE(d.m_btnUp.IsWindowEnabled());
    EXPECT_FALSE(d.m_chkSeparator.IsWindowEnabled()) << "text columns take no separator";
    // Hex set for both, upper case left mixed: only hex changes.
    Click(d, IDC_COLUMNS_HEX);
    Select(d, {});
    EXPECT_FALSE(d.m_chkHex.IsWindowEnabled());
    Click(d, IDOK);
  }, IDCANCEL);
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(pGrid->GetLayout(0)->m_nAlignment, 2);
  EXPECT_EQ(pGrid->GetLayout(2)->m_nAlignment, 1);
  EXPECT_TRUE(pGrid->GetLayout(1)->m_bUpperCase);
  EXPECT_FALSE(pGrid->GetLayout(2)->m_bUpperCase);
  EXPECT_FALSE(pGrid->GetLayout(0)->m_bHex);
  EXPECT_TRUE(pGrid->GetLayout(1)->m_bHex);
  EXPECT_TRUE(pGrid->GetLayout(2)->m_bHex);
}

// OK refuses a grid without a visible column, and a locked column after an
// unlocked one is either moved in front (Yes) or selected for correction
// (No). Enhanced headers take wider columns.
TEST_P(ColumnsDlgTest, OkChecksVisibilityAndLockOrder) {
  MakeEmployees(2);
  auto* pGrid = OpenGrid("SELECT ID, NAME, CITY FROM OWNER.EMP ORDER BY ID");
  ASSERT_NE(pGrid, nullptr);
  pGrid->ShowEnhHeaders(1);
  for (int nAnswer : {IDNO, IDYES}) {
    SCOPED_TRACE(nAnswer);
    CColumnsDlg dialog;
    dialog.m_pGrid = pGrid;
    CModalResponder::ExpectDialog(IDD_COLUMNS, [&](CDialog& dlg) {
      auto& d = static_cast<CColumnsDlg&>(dlg);
      Select(d, {0, 1, 2});
      Click(d, IDC_COLUMNS_VISIBLE);
      ExpectMessageBox(IDOK, "至少必須看得見一個直欄。");
      Click(d, IDOK);
      Click(d, IDC_COLUMNS_VISIBLE);
      Select(d, {2});
      Click(d, IDC_COLUMNS_LOCK_POSITION);
      Type(d, IDC_COLUMNS_WIDTH, "20");
      Select(d, {0});
      EXPECT_EQ(d.m_layouts[2].m_nWidth, 38);
      ExpectMessageBox(nAnswer, "無法將鎖定直欄左邊的直欄解除鎖定。");
      Click(d, IDOK);
      if (nAnswer == IDNO) {
        EXPECT_EQ(GetSelectedListItem(d.m_list), 2);
        Click(d, IDCANCEL);
      }
    }, IDCANCEL);
    EXPECT_EQ(dialog.DoModal(), nAnswer == IDYES ? IDOK : IDCANCEL);
  }
  EXPECT_EQ(Headings(*pGrid), (std::vector<std::string>{"CITY", "ID", "NAME"}));
  EXPECT_TRUE(pGrid->GetLayout(0)->m_bLocked);
  EXPECT_TRUE(pGrid->GetLayout(1)->m_bVisible);
}

// A click on a list heading sorts the rows by that list column, the next
// click on it the other way; the layouts follow, and so does the grid.
TEST_P(ColumnsDlgTest, SortingTheListOrdersTheColumns) {
  MakeEmployees(1);
  auto* pGrid = OpenGrid("SELECT ID, NAME, CITY FROM OWNER.EMP ORDER BY ID");
  ASSERT_NE(pGrid, nullptr);
  pGrid->SelectColumn(0);
  CColumnsDlg dialog;
  dialog.m_pGrid = pGrid;
  CModalResponder::ExpectDialog(IDD_COLUMNS, [&](CDialog& dlg) {
    auto& d = static_cast<CColumnsDlg&>(dlg);
    auto click = [&](int nColumn) {
      NMLISTVIEW nm{};
      nm.hdr.hwndFrom = d.m_list.GetSafeHwnd();
      nm.hdr.idFrom = IDC_COLUMNS_LIST;
      nm.hdr.code = UINT(LVN_COLUMNCLICK);
      nm.iItem = -1;
      nm.iSubItem = nColumn;
      d.SendMessage(WM_NOTIFY, IDC_COLUMNS_LIST, reinterpret_cast<LPARAM>(&nm));
      std::vector<std::string> order;
      for (int i = 0; i < d.m_layouts.GetSize(); ++i) {
        EXPECT_EQ(d.m_list.GetItemText(i, 0), d.m_layouts[i].m_strHeading) << "row and layout stay together";
        order.push_back(d.m_layouts[i].m_strHeading.GetString());
      }
      return order;
    };
    EXPECT_EQ(click(1), (std::vector<std::string>{"CITY", "ID", "NAME"}));
    EXPECT_EQ(click(1), (std::vector<std::string>{"NAME", "ID", "CITY"}));
    EXPECT_EQ(click(0), (std::vector<std::string>{"CITY", "ID", "NAME"})) << "another column starts ascending";
    EXPECT_EQ(GetSelectedListItem(d.m_list), 1) << "the selected row moves with its column";
    d.SendMessage(WM_COMMAND, IDOK);
  }, IDCANCEL);
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(Headings(*pGrid), (std::vector<std::string>{"CITY", "ID", "NAME"}));
  EXPECT_EQ(Cell(2, 0), "name1");
}

INSTANTIATE_TEST_SUITE_P(Engines, ColumnsDlgTest, ::testing::Values(Engine::Sqlite), enginetest::EngineName);

}  // namespace columns_dlg_test
