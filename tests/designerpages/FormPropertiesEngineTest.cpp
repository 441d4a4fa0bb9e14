// The join and sort pages over column collections the server describes,
// on each engine: the join dialog compares the columns' types whatever
// the engine calls them, and the sort dialog lists every column of every
// table.
#include <memory>
#include <string>
#include <vector>

#include "designerpages/FormPropertiesSheet.h"
#include "formmodel/JoinCondition.h"
#include "formmodel/PanelAttributes.h"
#include "formmodel/SortCondition.h"
#include "formmodel/Table.h"
#include "formmodel/VyrDoc.h"
#include "res/vyr/resource.h"
#include "tests/foundations/KoltComponentSupport.h"
#include "ui/CommCtrl.h"
#include "ui/ModalResponder.h"
#include "ui/PropertySheet.h"
#include "win32/MessageBoxResponder.h"

namespace formprops_engine_test {

using koltcomponent::Engine;
using koltcomponent::Outcome;
using koltcomponent::Take;

HWND Item(CWnd& dlg, int id) { return dlg.GetDlgItem(id)->m_hWnd; }
// SendMessage returns only after the click is handled, so a modal dialog the button opens has run
// and closed by then. Its ExpectDialog must therefore come before the Click.
void Click(CWnd& dlg, int id) { ::SendMessage(Item(dlg, id), BM_CLICK, 0, 0); }
// Sets or clears selection and focus of this one row; the mask leaves its other state bits alone.
// Passing false for bChosen clears both.
void ChooseRow(CWnd& dlg, int id, int row, bool bChosen = true) {
  LVITEM it{};
  it.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  it.state = bChosen ? LVIS_SELECTED | LVIS_FOCUSED : 0;
  ::SendMessage(Item(dlg, id), LVM_SETITEMSTATE, WPARAM(row), reinterpret_cast<LPARAM>(&it));
}
// Returns at most 255 characters, as the buffer also holds the terminating null. The buffer starts
// zeroed, so a cell that gives no text reads as empty.
std::string RowText(CWnd& dlg, int id, int row, int sub) {
  char buf[256] = {};
  LVITEM it{};
  it.iSubItem = sub;
  it.pszText = buf;
  it.cchTextMax = sizeof buf;
  ::SendMessage(Item(dlg, id), LVM_GETITEMTEXT, WPARAM(row), reinterpret_cast<LPARAM>(&it));
  return buf;
}

// A dialog or message box that no test announced becomes a test failure here.
class FormPropertiesEngineTest : public koltcomponent::ComponentTest {
protected:
  void SetUp() override {
    ComponentTest::SetUp();
    // When the base class skipped or failed, the responder is not installed. TearDown asks
    // Active() for that reason before it checks and uninstalls.
    if (IsSkipped() || HasFatalFailure()) return;
    CModalResponder::Install([](const CString& what) { ADD_FAILURE() << what.GetString(); });
    ResetMessageBoxes();
    SetUnexpectedMessageBoxHandler([](const std::string& problem) { ADD_FAILURE() << problem; });
  }
  void TearDown() override {
    m_doc.reset();
    if (CModalResponder::Active()) {
      // An announced dialog that never opened is still pending here and fails the test.
      EXPECT_EQ(CModalResponder::Pending(), 0);
      CModalResponder::Uninstall();
      SetUnexpectedMessageBoxHandler(nullptr);
      ResetMessageBoxes();
    }
    ComponentTest::TearDown();
  }

  // A table of the form with the columns the server describes for it.
  CTable* DescribedTable(const std::string& name) {
    // Preparing the statement is enough to have its columns described; no row is fetched. The
    // table must already exist on the server.
    auto s = NewStatement("SELECT * FROM " + q(name));
    Outcome o = Take(s->Prepare());
    EXPECT_FALSE(o.error) << o;
    auto* t = new CTable;
    t->SetOwner(m_owner.c_str());
    t->SetName(name.c_str());
    t->SetColumns(s->GetColumnsChecked());
    return t;
  }

  std::unique_ptr<CVyrDoc> m_doc;
};

// The callbacks are nested: the outer one runs inside EditFormProperties, and it announces the
// join and sort dialogs just before the click that opens each.
TEST_P(FormPropertiesEngineTest, JoinAndSortOverTheServersColumns) {
  Exec("CREATE TABLE " + q("EMP") + " (EMPNO INTEGER NOT NULL, NAME VARCHAR(20), DEPTNO CHAR(3))");
  Exec("CREATE TABLE " + q("DEPT") + " (DEPTNO CHAR(3) NOT NULL, DEPTNAME VARCHAR(30), MGRNO INTEGER)");
  Commit();
  m_doc = std::make_unique<CVyrDoc>();
  CPanelAttributes& panel = m_doc->GetPanelRecord();
  CTable* pEmp = DescribedTable("EMP");
  pEmp->SetPrimary(TRUE);
  // The order of adding gives the table numbers the conditions store: EMP is 0 and DEPT is 1.
  panel.AddTable(pEmp);
  panel.SetPrimaryTable(pEmp);
  panel.AddTable(DescribedTable("DEPT"));
  const std::string emp = m_owner + ".EMP.", dept = m_owner + ".DEPT.";

  CModalResponder::ExpectDialog(0, [&](CDialog& first) {
    auto& s = *dynamic_cast<CPropertySheet*>(first.GetParent());
    // Pages are counted from the end of the sheet: the joins are third from last, the sorts second
    // from last.
    ASSERT_TRUE(s.SetActivePage(s.GetPageCount() - 3));
    CPropertyPage& joins = *s.GetActivePage();
    CModalResponder::ExpectDialog(IDD_VYR_JOIN, [&](CDialog& d) {
      EXPECT_EQ(RowText(d, IDC_VYR_JOIN_COLUMNS1, 0, 0), "EMPNO");
      EXPECT_EQ(RowText(d, IDC_VYR_JOIN_COLUMNS1, 0, 1), "INTEGER");
      EXPECT_EQ(RowText(d, IDC_VYR_JOIN_COLUMNS2, 0, 1), "CHAR");
      // NAME (VARCHAR) against DEPTNO (CHAR): refused.
      ChooseRow(d, IDC_VYR_JOIN_COLUMNS1, 1);
      ChooseRow(d, IDC_VYR_JOIN_COLUMNS2, 0);
      // The box is announced before the click that raises it. The refusal leaves the join dialog
      // open, so the next choice is made in the same dialog.
      ExpectMessageBox(IDOK, "無法結合資料類型不相容的直欄");
      Click(d, IDOK);
      // A nullable and a NOT NULL CHAR(3) join.
      ChooseRow(d, IDC_VYR_JOIN_COLUMNS1, 1, false);
      // Row 2 is EMP's DEPTNO. DEPT's row 0 is still chosen from the refused attempt, so only the
      // left side changes.
      ChooseRow(d, IDC_VYR_JOIN_COLUMNS1, 2);
      Click(d, IDOK);
    }, IDCANCEL);
    Click(joins, IDC_VYR_PANEL_ADD);
    ASSERT_TRUE(s.SetActivePage(s.GetPageCount() - 2));
    CPropertyPage& sorts = *s.GetActivePage();
    CModalResponder::ExpectDialog(IDD_VYR_SORT, [&](CDialog& d) {
      HWND list = Item(d, IDC_VYR_SORT_COLUMNS);
      // Three columns of EMP and three of DEPT make six entries. They run table by table, so index
      // 4 is DEPT's second column, DEPTNAME.
      ASSERT_EQ(::SendMessage(list, LB_GETCOUNT, 0, 0), 6);
      char buf[256] = {};
      ::SendMessage(list, LB_GETTEXT, 4, reinterpret_cast<LPARAM>(buf));
      EXPECT_EQ(std::string(buf), dept + "DEPTNAME");
      ::SendMessage(list, LB_SETSEL, TRUE, 4);
      Click(d, IDC_VYR_SORT_DESCENDING);
      Click(d, IDOK);
      // OK has added the sort and left the dialog open. Cancel only closes it, and the added sort
      // stays.
      Click(d, IDCANCEL);
    }, IDCANCEL);
    Click(sorts, IDC_VYR_PANEL_ADD);
    s.PressButton(PSBTN_OK);
  }, IDCANCEL);
  // The whole exchange above runs within this call. It returns true because OK was pressed on the
  // sheet inside the callback, whatever the IDCANCEL given with it.
  EXPECT_TRUE(vyr::EditFormProperties(*m_doc));
  EXPECT_EQ(CModalResponder::Pending(), 0);
  EXPECT_EQ(PendingMessageBoxes(), 0u);
  ASSERT_EQ(panel.GetJoinConditions().GetSize(), 1);
  auto* j = static_cast<CJoinCondition*>(panel.GetJoinConditions()[0]);
  // Table 0, column 2 is EMP.DEPTNO and table 1, column 0 is DEPT.DEPTNO. The refused NAME pair
  // has left no condition.
  EXPECT_EQ(std::vector<LONG>({j->m_nLeftTable, j->m_nLeftColumn, j->m_nRightTable, j->m_nRightColumn}),
            std::vector<LONG>({0, 2, 1, 0}));
  ASSERT_EQ(panel.GetSortConditions().GetSize(), 1);
  auto* o = static_cast<CSortCondition*>(panel.GetSortConditions()[0]);
  // Table 1, column 1 is DEPT.DEPTNAME, and the final 0 is the descending order chosen before OK.
  EXPECT_EQ(std::vector<LONG>({o->m_nTable, o->m_nColumn, o->m_bAscending}), std::vector<LONG>({1, 1, 0}));
}

INSTANTIATE_TEST_SUITE_P(Engines, FormPropertiesEngineTest, ::testing::Values(Engine::Sqlite, Engine::Postgres),
                         koltcomponent::EngineName);

}  // namespace formprops_engine_test
