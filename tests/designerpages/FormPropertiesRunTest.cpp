// The form properties sheet end to end: a table, a join and a sort order
// set on its pages through their dialogs, with Apply between the edits and
// more edits after it, are saved with the form, and the user program's
// search runs them, on the embedded server's demo and on the test
// PostgreSQL.
#include <string>
#include <vector>

#include "res/vyr/resource.h"
#include "tests/designerpages/FormActionsRun.h"
#include "ui/CommCtrl.h"
#include "ui/ModalResponder.h"
#include "ui/PropertySheet.h"
#include "win32/MessageBoxResponder.h"

namespace formpropsruntest {

using designerpagestest::Engine;
using designerpagestest::Shown;
using FormPropertiesRunTest = designerpagestest::FormRunFixture;

void Click(CWnd& dlg, int id) {
  dlg.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), LPARAM(dlg.GetDlgItem(id)->m_hWnd));
}

void ChooseRow(CWnd& dlg, int id, int row) {
  LVITEM it{};
  it.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  it.state = LVIS_SELECTED | LVIS_FOCUSED;
  dlg.SendDlgItemMessage(id, LVM_SETITEMSTATE, WPARAM(row), reinterpret_cast<LPARAM>(&it));
}

void ChooseTable(CWnd& dlg, int id, int n) {
  dlg.SendDlgItemMessage(id, CB_SETCURSEL, WPARAM(n));
  dlg.SendMessage(WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), LPARAM(dlg.GetDlgItem(id)->m_hWnd));
}

// The sort dialog's rows (every column of every table, in order), added in
// one direction.
void AddSorts(CPropertyPage& page, std::vector<int> rows, BOOL bAscending) {
  CModalResponder::ExpectDialog(IDD_VYR_SORT, [&](CDialog& d) {
    for (int r : rows) d.SendDlgItemMessage(IDC_VYR_SORT_COLUMNS, LB_SETSEL, TRUE, r);
    Click(d, bAscending ? IDC_VYR_SORT_ASCENDING : IDC_VYR_SORT_DESCENDING);
    Click(d, IDOK);
    Click(d, IDCANCEL);
  }, IDCANCEL);
  Click(page, IDC_VYR_PANEL_ADD);
}

TEST_F(FormPropertiesRunTest, TablesJoinsAndSortsReachTheUserProgramsSearch) {
  CVyrView* view = Open("EMPFORM.vyr");
  ASSERT_NE(view, nullptr);
  CModalResponder::ExpectDialog(0, [&](CDialog& first) {
    auto& sheet = *dynamic_cast<CPropertySheet*>(first.GetParent());
    // The department table, typed in the Add table dialog.
    CPropertyPage& tables = *sheet.GetActivePage();
    CModalResponder::ExpectDialog(IDD_VYR_ADD_TABLE, [](CDialog& d) {
      d.SetDlgItemText(IDC_VYR_FORM_OWNER, "hr");
      d.SetDlgItemText(IDC_VYR_FORM_NAME, "department");
      Click(d, IDOK);
    }, IDCANCEL);
    ExpectMessageBox(IDOK, "結合條件");
    Click(tables, IDC_VYR_TABLES_ADD);
    sheet.PressButton(PSBTN_APPLYNOW);
    // EMPLOYEE.DEPTNO (its fifth column) = DEPARTMENT.DEPTNO.
    ASSERT_TRUE(sheet.SetActivePage(1));
    CPropertyPage& joins = *sheet.GetActivePage();
    CModalResponder::ExpectDialog(IDD_VYR_JOIN, [](CDialog& d) {
      ChooseTable(d, IDC_VYR_JOIN_TABLE1, 0);
      ChooseTable(d, IDC_VYR_JOIN_TABLE2, 1);
      ChooseRow(d, IDC_VYR_JOIN_COLUMNS1, 4);
      ChooseRow(d, IDC_VYR_JOIN_COLUMNS2, 0);
      Click(d, IDOK);
    }, IDCANCEL);
    Click(joins, IDC_VYR_PANEL_ADD);
    sheet.PressButton(PSBTN_APPLYNOW);
    // Descending by the department's English name (after EMPLOYEE's 13
    // columns), applied; then ascending by EMPNO, moved first, and OK.
    ASSERT_TRUE(sheet.SetActivePage(2));
    CPropertyPage& sorts = *sheet.GetActivePage();
    AddSorts(sorts, {13 + 2}, FALSE);
    sheet.PressButton(PSBTN_APPLYNOW);
    AddSorts(sorts, {0}, TRUE);
    Click(sorts, IDC_VYR_PANEL_MOVE_UP);
    sheet.PressButton(PSBTN_OK);
  }, IDCANCEL);
  view->EditFormProperties();
  ASSERT_EQ(CModalResponder::Pending(), 0);
  ASSERT_EQ(PendingMessageBoxes(), 0u);
  const std::string form = Save(*view, "joined");

  for (Engine engine : {Engine::Sqlite, Engine::Postgres}) {
    if (engine == Engine::Postgres && !designerpagestest::PostgresAvailable()) continue;
    SCOPED_TRACE(engine == Engine::Sqlite ? "sqlite" : "postgres");
    ASSERT_TRUE(PrepareEngine(engine));
    const Shown shown = Run(form, {"sql", "show"});
    ASSERT_TRUE(shown.error.empty()) << shown;
    EXPECT_TRUE(shown.Starting("box|").empty()) << shown;
    const std::vector<std::string> sql = shown.Starting("sql|");
    ASSERT_EQ(sql.size(), 1u) << shown;
    EXPECT_NE(sql[0].find(" FROM HR.EMPLOYEE, HR.DEPARTMENT WHERE "), std::string::npos) << sql[0];
    EXPECT_NE(sql[0].find("HR.EMPLOYEE.DEPTNO=HR.DEPARTMENT.DEPTNO"), std::string::npos) << sql[0];
    EXPECT_NE(sql[0].find("ORDER BY HR.EMPLOYEE.EMPNO ASC,HR.DEPARTMENT.DEPTNAME_EN DESC"), std::string::npos)
        << sql[0];
    EXPECT_EQ(shown.Value("EMPNO", 0), "100001") << shown;
  }
}

}  // namespace formpropsruntest
