// The grid's filter dialog driven as a user would, over a real grid: rows
// of conditions added and filled, their cells locked and unlocked as the
// condition asks, checked on OK and handed to the grid, whose rows and
// counts then follow the filter.
#include "LCGridFixture.h"
#include "../userdialogs/DialogShots.h"
#include "engine/GridDataSource.h"
#include "formmodel/GridCtrlAttributes.h"
#include "trimvel/DrawObs.h"
#include "ui/ModalResponder.h"
#include "userdialogs/FilterDlg.h"
#include "commonui/ListHelpers.h"

namespace filter_dlg_test {

using enginetest::Engine;

class FilterDlgTest : public lcgrid_fixture::LCGridFixture {
protected:
  // A cell chosen from its drop-down list: the list writes the text and
  // tells the dialog which column it was.
  static void Choose(CFilterDlg& dlg, int nRow, int nColumn, const char* text) {
    SelectListItem(dlg.m_list, nRow);
    dlg.m_list.SetItemText(nRow, nColumn, text);
    dlg.SendMessage(WM_ELC_DROPDOWN_CLOSED, WPARAM(nColumn), 0);
  }
  static std::vector<std::string> RowCells(CFilterDlg& dlg, int nRow) {
    std::vector<std::string> out;
    for (int c = 0; c < CFilterDlg::kListColumns; ++c) out.push_back(dlg.m_list.GetItemText(nRow, c).GetString());
    return out;
  }
  // A condition as the dialog fills it.
  static CFilterCondition Condition(const char* column, const char* caption, SHORT nCode, const char* value,
                                    LONG nSense = 1, LONG nConnector = 1) {
    CFilterCondition c;
    c.m_strColumn = column;
    c.m_strCaption = caption;
    c.m_nCondition = nCode;
    c.m_strValue1 = value;
    c.m_nSense = nSense;
    c.m_nConnector = nConnector;
    return c;
  }
  // A grid over EMP with n rows whose record holds the conditions.
  CLCGrid* GridWith(int nRows, const std::vector<CFilterCondition>& conditions) {
    MakeEmployees(nRows);
    CLCGrid* pGrid = OpenGrid("SELECT ID, NAME, CITY FROM OWNER.EMP ORDER BY ID");
    if (pGrid) pGrid->SetFilterConditions(conditions);
    return pGrid;
  }
};

// Two conditions built from new rows: the cells a condition does not use
// are locked, a numeric value is stored as the number typed, and
// on OK the grid gets the conditions and shows only the matching rows.
TEST_P(FilterDlgTest, BuildingConditionsFiltersTheGrid) {
  MakeEmployees(12);
  auto* pGrid = OpenGrid("SELECT ID, NAME, CITY FROM OWNER.EMP ORDER BY ID");
  ASSERT_NE(pGrid, nullptr);
  CFilterDlg dialog;
  dialog.m_pGrid = pGrid;
  CWordArray words;
  words.Add(40);
  words.Add(41);
  words.Add(42);
  words.Add(77);  // the first list column's width; the rest are computed
  dialog.SetLayout(words);
  std::vector<std::string> fresh, afterColumn;
  BOOL bOkAtStart = TRUE, bValue2LockedAtStart = FALSE, bValue2LockedBetween = TRUE, bValue1LockedNull = FALSE;
  CModalResponder::ExpectDialog(IDD_ROW_FILTER, [&](CDialog& d) {
    auto& dlg = static_cast<CFilterDlg&>(d);
    bOkAtStart = dlg.m_btnOK.IsWindowEnabled();
    EXPECT_EQ(dlg.m_list.GetColumnWidth(0), 77);
    d.SendMessage(WM_COMMAND, IDC_ROW_FILTER_ADD);
    fresh = RowCells(dlg, 0);
    bValue2LockedAtStart = dlg.m_list.IsCellLocked(0, CFilterDlg::kValue2);
    EXPECT_TRUE(dlg.m_list.IsCellLocked(0, CFilterDlg::kConnector));
    Choose(dlg, 0, CFilterDlg::kColumn, "NAME");
    afterColumn = RowCells(dlg, 0);
    Choose(dlg, 0, CFilterDlg::kCondition, "Between");
    bValue2LockedBetween = dlg.m_list.IsCellLocked(0, CFilterDlg::kValue2);
    dlg.m_list.SetItemText(0, CFilterDlg::kValue1, "x");
    Choose(dlg, 0, CFilterDlg::kCondition, "NULL");
    bValue1LockedNull = dlg.m_list.IsCellLocked(0, CFilterDlg::kValue1);
    EXPECT_EQ(RowCells(dlg, 0)[CFilterDlg::kValue1], "");
    Choose(dlg, 0, CFilterDlg::kCondition, "Starting with");
    Choose(dlg, 0, CFilterDlg::kIs, "Is");
    dlg.m_list.SetItemText(0, CFilterDlg::kValue1, "name1");
    // A second row opens the first row's connector with "and".
    d.SendMessage(WM_COMMAND, IDC_ROW_FILTER_ADD);
    EXPECT_EQ(RowCells(dlg, 0)[CFilterDlg::kConnector], "and");
    EXPECT_FALSE(dlg.m_list.IsCellLocked(0, CFilterDlg::kConnector));
    Choose(dlg, 1, CFilterDlg::kColumn, "ID");
    Choose(dlg, 1, CFilterDlg::kIs, "Is Not");
    dlg.m_list.SetItemText(1, CFilterDlg::kValue1, "10");
    dlg.m_comboMode.SetCurSel(0);
    d.SendMessage(WM_COMMAND, IDOK);
  }, IDCANCEL);
  ASSERT_EQ(dialog.DoModal(), IDOK);
  EXPECT_FALSE(bOkAtStart);
  EXPECT_EQ(fresh, (std::vector<std::string>{"無", "無", "無", "無", "無", ""}));
  EXPECT_TRUE(bValue2LockedAtStart);
  EXPECT_EQ(afterColumn[CFilterDlg::kCondition], "Equal To");
  EXPECT_FALSE(bValue2LockedBetween);
  EXPECT_TRUE(bValue1LockedNull);
  EXPECT_NE(dialog.m_nMode, 0);
  CWordArray out;
  dialog.GetLayout(out);
  ASSERT_EQ(out.GetSize(), 9);
  EXPECT_EQ(out[3], 77);

  std::vector<CFilterCondition> conditions;
  pGrid->GetFilterConditions(conditions);
  ASSERT_EQ(conditions.size(), 2u);
  EXPECT_EQ(conditions[0].m_strColumn, "NAME");
  EXPECT_EQ(conditions[0].m_nConnector, 1);
  EXPECT_EQ(conditions[0].m_nCondition, 15);
  EXPECT_EQ(conditions[0].m_strValue1, "name1");
  EXPECT_EQ(conditions[1].m_strColumn, "ID");
  EXPECT_EQ(conditions[1].m_nConnector, 0);
  EXPECT_EQ(conditions[1].m_nSense, 0);
  EXPECT_EQ(conditions[1].m_strCaption, "Equal To");
  EXPECT_EQ(conditions[1].m_nCondition, 7);
  EXPECT_EQ(conditions[1].m_strValue1, "10");

  CTextOb status;
  pGrid->SetStatusTextObject(&status);
  pGrid->ApplyFilter();
  EXPECT_EQ(pGrid->GetRowCount(), 3);
  EXPECT_EQ(Cell(1, 0), "name1");
  EXPECT_EQ(Cell(1, 1), "name11");
  EXPECT_EQ(pGrid->GetDataSource()->GetMatchedRowCount(), 3);
  EXPECT_EQ(std::string(status.GetText().GetString()), "已提取 12 列，3 列相符") << "the status line follows";
  pGrid->SetStatusTextObject(nullptr);
}

// Conditions already set come back as rows joined by their connectors; a
// row left unset is refused with the row selected, and Cancel leaves the
// grid's conditions alone.
TEST_P(FilterDlgTest, LoadedConditionsAndAnInvalidRow) {
  const std::vector<CFilterCondition> given = {Condition("CITY", "NULL", 23, "", 0),
                                               Condition("NAME", "Containing", 14, "2")};
  auto* pGrid = GridWith(3, given);
  ASSERT_NE(pGrid, nullptr);
  CFilterDlg dialog;
  dialog.m_pGrid = pGrid;
  dialog.m_nMode = 0;
  std::vector<std::string> row0, row1;
  CString strMode;
  int nSelectedAfterOk = -1;
  CModalResponder::ExpectDialog(IDD_ROW_FILTER, [&](CDialog& d) {
    auto& dlg = static_cast<CFilterDlg&>(d);
    row0 = RowCells(dlg, 0);
    row1 = RowCells(dlg, 1);
    EXPECT_TRUE(dlg.m_list.IsCellLocked(1, CFilterDlg::kConnector));
    dlg.m_comboMode.GetWindowText(strMode);
    d.SendMessage(WM_COMMAND, IDC_ROW_FILTER_ADD);
    ExpectMessageBox(IDOK, "過濾器無效。");
    d.SendMessage(WM_COMMAND, IDOK);
    nSelectedAfterOk = GetSelectedListItem(dlg.m_list);
    // Removing the new last row locks and empties the connector before it.
    d.SendMessage(WM_COMMAND, IDC_ROW_FILTER_REMOVE);
    EXPECT_EQ(RowCells(dlg, 1)[CFilterDlg::kConnector], "");
    EXPECT_TRUE(dlg.m_list.IsCellLocked(1, CFilterDlg::kConnector));
    d.SendMessage(WM_COMMAND, IDCANCEL);
  });
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_EQ(row0, (std::vector<std::string>{"CITY", "Is Not", "NULL", "", "", "or"}));
  EXPECT_EQ(row1, (std::vector<std::string>{"NAME", "Is", "Containing", "2", "", ""}));
  EXPECT_EQ(std::string(strMode.GetString()), "強調顯示相符的列");
  EXPECT_EQ(nSelectedAfterOk, 2);
  std::vector<CFilterCondition> after;
  pGrid->GetFilterConditions(after);
  EXPECT_EQ(after, given);
}

// A number typed into a condition keeps every digit (the user's number
// format would round 2.999 to 3.00), is checked as a number, and the grid
// compares it as typed.
TEST_P(FilterDlgTest, TypedNumbersKeepTheirDigits) {
  struct Case {
    const char* typed;
    SHORT nCode;
    const char* stored;  // null: refused
    long nShown;
  } cases[] = {
      {"2.999", 9, "2.999", 3}, {"2.995", 7, "2.995", 0}, {"3", 7, "3", 1},
      {"1,000", 11, "1000", 5}, {"(2.5)", 9, "-2.5", 5}, {"abc", 7, nullptr, 0},
  };
  auto* pGrid = GridWith(5, {});
  ASSERT_NE(pGrid, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    CFilterDlg dialog;
    dialog.m_pGrid = pGrid;
    CModalResponder::ExpectDialog(IDD_ROW_FILTER, [&](CDialog& d) {
      auto& dlg = static_cast<CFilterDlg&>(d);
      d.SendMessage(WM_COMMAND, IDC_ROW_FILTER_REMOVE_ALL);
      d.SendMessage(WM_COMMAND, IDC_ROW_FILTER_ADD);
      Choose(dlg, 0, CFilterDlg::kColumn, "ID");
      Choose(dlg, 0, CFilterDlg::kIs, "Is");
      Choose(dlg, 0, CFilterDlg::kCondition, c.nCode == 7 ? "Equal To" : c.nCode == 9 ? "Greater than" : "Less than");
      dlg.m_list.SetItemText(0, CFilterDlg::kValue1, c.typed);
      if (!c.stored) ExpectMessageBox(IDOK, "過濾器無效。");
      d.SendMessage(WM_COMMAND, IDOK);
      if (!c.stored) d.SendMessage(WM_COMMAND, IDCANCEL);
    }, IDCANCEL);
    const int nResult = dialog.DoModal();
    if (!c.stored) {
      EXPECT_EQ(nResult, IDCANCEL);
      continue;
    }
    ASSERT_EQ(nResult, IDOK);
    std::vector<CFilterCondition> conditions;
    pGrid->GetFilterConditions(conditions);
    ASSERT_EQ(conditions.size(), 1u);
    EXPECT_EQ(conditions[0].m_strValue1, c.stored);
    pGrid->ApplyFilter();
    EXPECT_EQ(pGrid->GetRowCount(), c.nShown);
  }
}

// No rows and OK: the grid's filter is emptied and every row shows again.
TEST_P(FilterDlgTest, RemovingEveryConditionClearsTheFilter) {
  auto* pGrid = GridWith(4, {Condition("ID", "Equal To", 7, "2")});
  ASSERT_NE(pGrid, nullptr);
  pGrid->ApplyFilter();
  ASSERT_EQ(pGrid->GetRowCount(), 1);
  CFilterDlg dialog;
  dialog.m_pGrid = pGrid;
  CModalResponder::ExpectDialog(IDD_ROW_FILTER, [&](CDialog& d) {
    d.SendMessage(WM_COMMAND, IDC_ROW_FILTER_REMOVE_ALL);
    d.SendMessage(WM_COMMAND, IDOK);
  }, IDCANCEL);
  ASSERT_EQ(dialog.DoModal(), IDOK);
  std::vector<CFilterCondition> after(3);
  pGrid->GetFilterConditions(after);
  EXPECT_TRUE(after.empty());
  pGrid->ApplyFilter();
  EXPECT_EQ(pGrid->GetRowCount(), 4);
}

// The dialog as a person sees it: its Chinese texts, headings and a
// condition row drawn.
TEST_P(FilterDlgTest, TheDialogShowsItsTexts) {
  auto* pGrid = GridWith(3, {Condition("NAME", "Starting with", 15, "name")});
  ASSERT_NE(pGrid, nullptr);
  CFilterDlg dialog;
  dialog.m_pGrid = pGrid;
  int nDark = 0;
  CModalResponder::ExpectDialog(IDD_ROW_FILTER, [&](CDialog& d) {
    nDark = SaveDialogShot(d, "filter");
    d.SendMessage(WM_COMMAND, IDCANCEL);
  });
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_GT(nDark, 500) << "texts, headings and the condition row are drawn";
}

TEST(FilterCaptions, OperatorCodes) {
  const std::pair<const char*, SHORT> cases[] = {
      {"Equal To", 7},     {"Less than", 11},    {"Less than or equal to", 12}, {"Greater than", 9},
      {"Greater than or equal to", 10}, {"Between", 13}, {"Starting with", 15}, {"Ending with", 16},
      {"Containing", 14},  {"NULL", 23},         {"equal to", 28},              {"", 28},
  };
  for (const auto& [caption, code] : cases) EXPECT_EQ(OperatorCodeFromCaption(caption), code) << caption;
}

INSTANTIATE_TEST_SUITE_P(Engines, FilterDlgTest, ::testing::Values(Engine::Sqlite), enginetest::EngineName);

}  // namespace filter_dlg_test
