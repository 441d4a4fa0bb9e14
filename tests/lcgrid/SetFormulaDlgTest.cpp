// The set-formula dialog and the grid's column formula commands: the typed
// formula gets its "=", is checked by the grid for the selected column, and
// on OK every cell of the column shows its result; removing the column's
// formulas brings the values back.
#include "LCGridFixture.h"
#include "engine/GridDataSource.h"
#include "ui/Edit.h"
#include "ui/ModalResponder.h"
#include "grid/GridVariablesDlg.h"
#include "grid/SetFormulaDlg.h"

namespace set_formula_dlg_test {

using enginetest::Engine;

class SetFormulaDlgTest : public lcgrid_fixture::LCGridFixture {
protected:
  // Answers the next set-formula dialog by typing text and pressing OK;
  // when the grid refuses it, its message is answered and the dialog
  // cancelled.
  static void AnswerFormula(const char* text, const char* refusal = nullptr, std::string* pShown = nullptr) {
    CModalResponder::ExpectDialog(IDD_SET_FORMULA, [=](CDialog& d) {
      d.GetDlgItem(IDC_SET_FORMULA_EDIT)->SetWindowText(text);
      if (refusal) ExpectMessageBox(IDOK, refusal);
      d.SendMessage(WM_COMMAND, IDOK);
      if (pShown) {
        CString shown;
        d.GetDlgItem(IDC_SET_FORMULA_EDIT)->GetWindowText(shown);
        *pShown = shown.GetString();
      }
      if (refusal) d.SendMessage(WM_COMMAND, IDCANCEL);
    }, IDCANCEL);
  }
};

// Without a grid the formula comes back as typed, with "=" put before it
// when it had none.
TEST_P(SetFormulaDlgTest, TheEqualsSignIsPutBefore) {
  for (const char* typed : {"[QTY]*2", "=[QTY]*2"}) {
    CSetFormulaDlg dialog;
    AnswerFormula(typed);
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(std::string(dialog.m_strFormula.GetString()), "=[QTY]*2");
  }
}

// The grid's set-formula command on a selected column: a formula that
// does not parse (or is empty) keeps the dialog open with its message; a
// good one fills the column, and removing the column's formulas restores
// the values.
TEST_P(SetFormulaDlgTest, SettingAndRemovingAColumnFormula) {
  MakeEmployees(3);
  auto* pGrid = OpenGrid("SELECT ID, NAME, CITY FROM OWNER.EMP ORDER BY ID");
  ASSERT_NE(pGrid, nullptr);
  pGrid->SelectColumn(0);
  EXPECT_TRUE(pGrid->IsCommandEnabled(gridSetFormula));
  EXPECT_FALSE(pGrid->IsCommandEnabled(gridRemoveFormulas)) << "no formulas yet";
  std::string shown;
  AnswerFormula("([ID]", "表示式中缺少括號或大括弧。", &shown);
  pGrid->ExecuteCommand(gridSetFormula);
  EXPECT_EQ(shown, "=([ID]") << "the dialog stays with the formula as it now stands";
  AnswerFormula("", "表示式是空的");
  pGrid->ExecuteCommand(gridSetFormula);
  EXPECT_FALSE(pGrid->GetDataSource()->HasFormulas(-1, TRUE));

  AnswerFormula("[ID]*10");
  pGrid->ExecuteCommand(gridSetFormula);
  EXPECT_EQ(Cell(0, 0), "10");
  EXPECT_EQ(Cell(0, 2), "30");
  EXPECT_TRUE(pGrid->IsCommandEnabled(gridRemoveFormulas));
  pGrid->SelectColumn(1);
  EXPECT_FALSE(pGrid->IsCommandEnabled(gridSetFormula)) << "a text column takes no formula";
  pGrid->SelectColumn(0);
  pGrid->ExecuteCommand(gridRemoveFormulas);
  EXPECT_EQ(Cell(0, 2), "3");
  EXPECT_FALSE(pGrid->GetDataSource()->HasFormulas(-1, TRUE));
}

// The grid-variables command: the variables typed in its dialog go to the
// grid's record and the formulas that read them are computed again.
TEST_P(SetFormulaDlgTest, GridVariablesFeedTheFormulas) {
  MakeEmployees(2);
  auto* pGrid = OpenGrid("SELECT ID, NAME, CITY FROM OWNER.EMP ORDER BY ID");
  ASSERT_NE(pGrid, nullptr);
  pGrid->GetAttributes()->m_variableNames.Add("[K]");
  pGrid->GetAttributes()->m_variableValues.Add("2");
  pGrid->SelectColumn(0);
  AnswerFormula("[ID]*[K]");
  pGrid->ExecuteCommand(gridSetFormula);
  EXPECT_EQ(Cell(0, 1), "4");
  std::vector<std::string> headings;
  CModalResponder::ExpectDialog(IDD_GRID_VARIABLES, [&](CDialog& d) {
    auto& dlg = static_cast<CGridVariablesDlg&>(d);
    for (INT_PTR i = 0; i < dlg.m_headings.GetSize(); ++i) headings.push_back(dlg.m_headings[i].GetString());
    dlg.m_list.SetItemText(0, 1, "5");
    d.SendMessage(WM_COMMAND, IDOK);
  }, IDCANCEL);
  pGrid->ExecuteCommand(gridVariables);
  EXPECT_EQ(headings, (std::vector<std::string>{"ID", "NAME", "CITY"}));
  EXPECT_EQ(std::string(pGrid->GetAttributes()->m_variableValues[0].GetString()), "5");
  EXPECT_EQ(Cell(0, 1), "10");
}

INSTANTIATE_TEST_SUITE_P(Engines, SetFormulaDlgTest, ::testing::Values(Engine::Sqlite), enginetest::EngineName);

}  // namespace set_formula_dlg_test
