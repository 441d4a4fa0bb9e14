// A form's list view in the user program: the user program's own list
// object fills from its SELECT, sorts by a clicked column in the column's
// type (ascending, then descending, a new column ascending again) with the
// view's row map and the descriptor's values following the rows, and a new selection reaches the
// lists that depend on it.
#include "EngineFormFixture.h"
#include "engine/ViewListRows.h"
#include "runtime/VwListExtCtrlOb.h"
#include "ui/ListCtrl.h"
#include "ui/MessageLoop.h"
#include "userapp/OrlundView.h"

namespace list_form_test {
namespace {

using enginetest::Engine;
using enginetest::EngineName;

class ListFormTest : public enginetest::FormFixture {
protected:
  void SetUp() override {
    FormFixture::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    Exec("CREATE TABLE " + T("STAFF") + " (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(20), PAY DECIMAL(9,2))");
    for (const char* row : {"1, 'smith', 950", "2, 'Jones', 1200", "3, 'adams', 80.5", "4, 'Brown', 1200"})
      Exec("INSERT INTO " + T("STAFF") + " VALUES (" + row + ")");
  }

  // Clicks the header of a column as the view hands the click on.
  static void ClickHeader(CListCtrl& list, int nColumn) {
    list.PostMessage(WM_USER + 110, 0, MAKELPARAM(WORD(LVN_COLUMNCLICK), WORD(nColumn)));
    AfxPumpMessages();
  }
  static std::vector<std::string> Column(CListCtrl& list, int nColumn) {
    std::vector<std::string> out;
    for (int i = 0; i < list.GetItemCount(); ++i) out.emplace_back(list.GetItemText(i, nColumn).Trim().GetString());
    return out;
  }
};

TEST_P(ListFormTest, TheListFillsAndSortsByTheClickedColumnsType) {
  COrlundView* pView = OpenForm("table OWNER.STAFF primary ID:INTEGER NAME:VARCHAR(20)? PAY:DECIMAL(9,2)?\n"
                                "list 10 10 300 150 ID NAME PAY\n"
                                "select \"SELECT ID, NAME, PAY FROM " + T("STAFF") + " ORDER BY ID\"\n"
                                "name StaffList\n");
  ASSERT_NE(pView, nullptr);
  auto* pOb = dynamic_cast<orlund::CVwListExtCtrlOb*>(Ob(*pView, "StaffList"));
  ASSERT_NE(pOb, nullptr) << "the list is the user program's own object";
  auto* pList = dynamic_cast<CListCtrl*>(pOb->GetCtrlWnd());
  ASSERT_NE(pList, nullptr);
  ASSERT_EQ(Column(*pList, 0), (std::vector<std::string>{"1", "2", "3", "4"}));
  pOb->m_pColumnTypes = new CWordArray;
  for (WORD w : {496, 448, 484}) pOb->m_pColumnTypes->Add(w);

  struct Step {
    int nColumn;
    std::vector<std::string> ids;
  };
  const Step steps[] = {
      {1, {"3", "4", "2", "1"}},  // names, ignoring case
      {1, {"1", "2", "4", "3"}},  // the same column again: descending
      {2, {"3", "1", "2", "4"}},  // amounts as numbers, equal ones in the order they stood
  };
  for (const Step& step : steps) {
    ClickHeader(*pList, step.nColumn);
    EXPECT_EQ(Column(*pList, 0), step.ids) << "column " << step.nColumn;
  }
  // Each list row still names the fetched row it shows.
  CListViewRows* pRows = pView->GetListViewRows(pOb);
  ASSERT_NE(pRows, nullptr);
  for (int i = 0; i < pList->GetItemCount(); ++i)
    EXPECT_EQ(pRows->ResultRow(i) + 1, std::stoi(Column(*pList, 0)[size_t(i)])) << "row " << i;
  // So does each value the descriptor keeps for a row.
  ASSERT_NE(pOb->m_pCtrl, nullptr);
  const std::vector<CStringArray>& values = pOb->m_pCtrl->m_valueColumns;
  ASSERT_GE(values.size(), 2u);
  for (int c = 0; c < 2; ++c) {
    std::vector<std::string> kept;
    for (INT_PTR i = 0; i < values[size_t(c)].GetSize(); ++i) kept.emplace_back(CString(values[size_t(c)][i]).Trim().GetString());
    EXPECT_EQ(kept, Column(*pList, c)) << "column " << c;
  }
}

INSTANTIATE_TEST_SUITE_P(Engines, ListFormTest, ::testing::Values(Engine::Sqlite), EngineName);

}  // namespace
}  // namespace list_form_test
