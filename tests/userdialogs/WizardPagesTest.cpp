// The edit-table wizard walked step by step on each engine, as a user would
// through the modal sheet: server, table, columns and layout, options, to a
// generated table form in each layout; Back keeps the choices, the options
// reach the form's definition and its SQL, and a table form stored in the
// catalog reopens in the wizard with its choices and changes.
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../ui/UiTest.h"
#include "../userapp/AppTestSupport.h"
#include "../userapp/FormClassesScope.h"
#include "../userapp/ScriptedModals.h"
#include "../win32/TestSupport.h"
#include "DialogShots.h"
#include "formmodel/GridCtrl.h"
#include "runtime/VwBtn.h"
#include "tests/foundations/KoltComponentSupport.h"
#include "ui/ModalResponder.h"
#include "ui/ComboBox.h"
#include "ui/PropertySheet.h"
#include "userapp/FseDefinition.h"
#include "userapp/OrlundDoc.h"
#include "userapp/OrlundDocTemplate.h"
#include "userapp/OrlundView.h"
#include "userapp/ViewCommandIds.h"
#include "userdialogs/FakeWiz.h"
#include "userdialogs/FormWiz.h"
#include "commonui/ListHelpers.h"
#include "userdialogs/ObjectListPage.h"
#include "userdialogs/RowConditionDlg.h"
#include "userdialogs/SortCriteriaDlg.h"
#include "userdialogs/WizColumnList.h"
#include "userdialogs/WizEditTable.h"
#include "userdialogs/WizServer.h"
#include "win32/MessageBoxResponder.h"

namespace wizard_pages_test {

namespace fs = std::filesystem;
using koltcomponent::Engine;
using koltcomponent::EnvOr;
using Names = std::vector<std::string>;

void Click(CWnd& page, UINT nID) {
  page.SendMessage(WM_COMMAND, MAKEWPARAM(nID, BN_CLICKED), LPARAM(page.GetDlgItem(int(nID))->m_hWnd));
}

// A radio button or check box clicked: its group and its parent follow.
void Choose(CWnd& page, UINT nID) { page.GetDlgItem(int(nID))->SendMessage(BM_CLICK); }

void Press(CFormWiz& wizard, int nButton) {
  wizard.PressButton(nButton);
  AfxPumpMessages();
}

// The checked rows' texts up to the first blank (a column's name).
Names Checked(CListCtrl& list) {
  Names names;
  for (int i = 0; i < list.GetItemCount(); ++i) {
    if (GetListItemCheck(list, i) != 1) continue;
    std::string text = list.GetItemText(i, 0).GetString();
    names.push_back(text.substr(0, text.find(' ')));
  }
  return names;
}

Names Texts(const CStringArray& array) {
  Names names;
  for (int i = 0; i < array.GetSize(); ++i) names.emplace_back(array[i].GetString());
  return names;
}

Names Texts(CListBox& list) {
  Names names;
  for (int i = 0; i < list.GetCount(); ++i) {
    CString s;
    list.GetText(i, s);
    names.emplace_back(s.GetString());
  }
  return names;
}

class WizardPagesTest : public ::testing::TestWithParam<Engine> {
protected:
  void SetUp() override {
    if (pg() && !koltcomponent::PostgresAvailable()) GTEST_SKIP() << "ORLUND_PG_HOST is not set";
    m_modals = std::make_unique<CScriptedModals>();
    m_config = std::make_unique<ScopedConfigDir>();
    static std::atomic<int> counter{0};
    m_owner = "WZ" + std::to_string(::getpid()) + "_" + std::to_string(++counter);
    // ALIAS reaches the test's data and catalog under another name.
    WriteTestServers(m_config->Dir(),
                     "\n\n[server ALIAS]\ndriver = " + std::string(pg() ? "postgres" : "sqlite") + "\nlocation = " +
                         (pg() ? "host=" + EnvOr("ORLUND_PG_HOST", "127.0.0.1") + " port=" +
                                     EnvOr("ORLUND_PG_PORT", "5432") + " dbname=" + EnvOr("ORLUND_PG_DB", "postgres")
                               : m_config->Dir() + "/local") +
                         "\n");
    m_classes = std::make_unique<CFormClassesScope>();
    ASSERT_TRUE(StartWith(m_app, {"/IUserID:" + EnvOr("ORLUND_PG_USER", "tester"),
                                  "/IPassword:" + EnvOr("ORLUND_PG_PASSWORD", "secret")}));
    AfxPumpMessages();
    m_started = true;
    m_conn = m_app.GetLoggedOnConnection(Server());
    ASSERT_NE(m_conn, nullptr);
    const std::string blob = pg() ? "BYTEA" : "BLOB";
    if (pg()) Exec("CREATE SCHEMA " + m_owner);
    Exec("CREATE TABLE " + m_owner + ".EMPLOYEE (EMPNO INTEGER NOT NULL PRIMARY KEY, NAME_EN VARCHAR(60) NOT NULL, "
         "SALARY DECIMAL(11,2) NOT NULL, RATE FLOAT, RESUME VARCHAR(400), PHOTO " + blob + ")");
    Exec("INSERT INTO " + m_owner + ".EMPLOYEE (EMPNO, NAME_EN, SALARY) VALUES (5, 'Mei Chen', 41000)");
    Exec("INSERT INTO " + m_owner + ".EMPLOYEE (EMPNO, NAME_EN, SALARY) VALUES (100001, 'Wen-hsiung Lin', 73504.67)");
    koltcomponent::Take(m_conn->Commit());
  }

  void TearDown() override {
    if (IsSkipped()) return;
    if (!m_started) {
      m_modals.reset();
      return;
    }
    m_app.CloseAllDocuments(TRUE);
    AfxPumpMessages();
    if ((m_conn = m_app.GetLoggedOnConnection(Server())) != nullptr) {
      koltcomponent::Take(m_conn->Rollback());
      for (const char* table : {"FORMS", "FORMXML"})
        Exec("DELETE FROM KOLT." + std::string(table) + " WHERE OWNER = '" + m_owner + "'");
      if (pg()) Exec("DROP SCHEMA " + m_owner + " CASCADE");
      koltcomponent::Take(m_conn->Commit());
    }
    Shutdown(m_app);
    m_classes.reset();
    m_config.reset();
    m_modals.reset();
  }

  bool pg() const { return GetParam() == Engine::Postgres; }
  CString Server() const { return pg() ? "PG" : "LOCAL"; }
  CString Owner() const { return m_owner.c_str(); }

  void Exec(const std::string& sql) {
    std::unique_ptr<IAStatements> statements(m_conn->GetStatementsChecked());
    std::unique_ptr<IAStatement> st(statements->AddChecked());
    st->SetSqlText(sql.c_str());
    const koltcomponent::Outcome o = koltcomponent::Take(st->Execute());
    ASSERT_FALSE(o.error) << sql << ": " << o;
  }

  // The server step: the test's server chosen, then Next.
  void ChooseServer(CFormWiz& wizard) {
    CWizServer& servers = *wizard.m_pServerPage;
    servers.m_listServers.SetCurSel(servers.m_listServers.FindStringExact(-1, Server()));
    servers.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_WIZ_SERVER_LIST, LBN_SELCHANGE), LPARAM(servers.m_listServers.m_hWnd));
    Press(wizard, PSBTN_NEXT);
    ASSERT_EQ(wizard.GetActiveIndex(), 1);
  }

  // The table step: the employee table searched, found, and Next.
  void ChooseEmployee(CFormWiz& wizard) {
    CObjectListPage& tables = *wizard.m_pTablePage;
    tables.SetDlgItemText(IDC_OBJECT_LIST_OWNER, Owner());
    tables.SetDlgItemText(IDC_OBJECT_LIST_NAME, "EMPLOYEE");
    Click(tables, IDC_OBJECT_LIST_SEARCH);
    ASSERT_EQ(tables.m_list.GetItemCount(), 1);
    EXPECT_TRUE(wizard.GetDlgItem(ID_WIZNEXT)->IsWindowEnabled());
    EXPECT_TRUE(wizard.GetDlgItem(ID_WIZFINISH)->IsWindowVisible());
    Press(wizard, PSBTN_NEXT);
    ASSERT_EQ(wizard.GetActiveIndex(), 2);
  }

  COrlundView* ActiveForm() {
    AfxPumpMessages();
    return dynamic_cast<COrlundView*>(m_app.GetActiveView());
  }

  static CGridCtrlAttributes* GridRecord(COrlundView* view) {
    auto* ctrl = dynamic_cast<CGridCtrl*>(COrlundView::GetObjectCtrl(view->GetObByCode("GridCtrl1")));
    return ctrl ? &ctrl->GetRecord() : nullptr;
  }

  std::unique_ptr<CScriptedModals> m_modals;
  std::unique_ptr<ScopedConfigDir> m_config;
  std::unique_ptr<CFormClassesScope> m_classes;
  COrlundApp m_app;
  bool m_started = false;
  IAConnection* m_conn = nullptr;
  std::string m_owner;
};

// "@wizardgrid" without a table runs the wizard on the server named; the
// user unchecks two columns, goes back and forth, adds a condition and a
// sort entry, a row limit, saves at the end with an exclusive lock, and
// gets an editable grid whose statement carries all of it, also once saved
// as a .fse file and opened again.
TEST_P(WizardPagesTest, TheGridWizardWalksEveryStepAndBackKeepsChoices) {
  std::vector<CString> stepCaptions;
  CModalResponder::ExpectDialog(IDD_WIZ_SERVER, [&](CDialog& d) {
    auto& wizard = *dynamic_cast<CFormWiz*>(d.GetParent());
    EXPECT_EQ(wizard.m_pServerPage->m_strChosenServer, Server());
    EXPECT_FALSE(wizard.GetDlgItem(ID_WIZBACK)->IsWindowEnabled());
    EXPECT_TRUE(wizard.GetDlgItem(ID_WIZNEXT)->IsWindowEnabled());
    if (!pg()) SaveDialogShot(wizard, "wizard-1-server");
    Press(wizard, PSBTN_NEXT);
    ASSERT_EQ(wizard.GetActiveIndex(), 1);
    ChooseEmployee(wizard);
    if (::testing::Test::HasFatalFailure()) return;

    CWizColumnList& columns = *wizard.m_pColumnPage;
    EXPECT_TRUE(columns.IsDlgButtonChecked(IDC_WIZ_TABLE_LAYOUT));
    EXPECT_FALSE(columns.m_listButtons.IsListEnabled());
    EXPECT_TRUE(columns.m_btnReadOnly.IsWindowEnabled());
    EXPECT_EQ(Checked(columns.m_listColumns), (Names{"EMPNO", "NAME_EN", "SALARY", "RATE", "RESUME", "PHOTO"}));
    EXPECT_EQ(Texts(columns.m_arrKeyColumns), (Names{"EMPNO"}));
    for (UINT id : {ID_WIZBACK, ID_WIZNEXT, ID_WIZFINISH}) EXPECT_TRUE(wizard.GetDlgItem(int(id))->IsWindowVisible());
    SetListItemCheck(columns.m_listColumns, 4, 0);
    SetListItemCheck(columns.m_listColumns, 5, 0);
    if (!pg()) SaveDialogShot(wizard, "wizard-3-columns");

    // Back to the table and on again: the same table is not read again,
    // and the check marks stay.
    Press(wizard, PSBTN_BACK);
    ASSERT_EQ(wizard.GetActiveIndex(), 1);
    Press(wizard, PSBTN_NEXT);
    ASSERT_EQ(wizard.GetActiveIndex(), 2);
    EXPECT_EQ(Checked(columns.m_listColumns), (Names{"EMPNO", "NAME_EN", "SALARY", "RATE"}));
    Press(wizard, PSBTN_NEXT);
    ASSERT_EQ(wizard.GetActiveIndex(), 3);
    EXPECT_EQ(Texts(*wizard.GetColumnList()), (Names{"EMPNO", "NAME_EN", "SALARY", "RATE"}));

    CWizEditTable& options = *wizard.m_pOptionsPage;
    EXPECT_TRUE(options.GetDlgItem(IDC_WIZ_SAVE_GROUP)->IsWindowVisible());
    EXPECT_FALSE(wizard.GetDlgItem(ID_WIZNEXT)->IsWindowEnabled());
    EXPECT_TRUE(wizard.GetDlgItem(ID_WIZFINISH)->IsWindowEnabled());
    CModalResponder::ExpectDialog(IDD_ROW_CONDITION, [](CDialog& c) {
      auto* list = static_cast<CListCtrl*>(c.GetDlgItem(IDC_ROW_CONDITION_COLUMNS));
      list->SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
      NMHDR hdr{list->m_hWnd, IDC_ROW_CONDITION_COLUMNS, UINT(NM_CLICK)};
      c.SendMessage(WM_NOTIFY, IDC_ROW_CONDITION_COLUMNS, reinterpret_cast<LPARAM>(&hdr));
      auto* combo = static_cast<CComboBox*>(c.GetDlgItem(IDC_ROW_CONDITION_OPERATOR));
      combo->SetCurSel(3);  // Greater than
      c.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_ROW_CONDITION_OPERATOR, CBN_SELCHANGE), LPARAM(combo->m_hWnd));
      c.SetDlgItemText(IDC_ROW_CONDITION_VALUE1, "100");
      c.SendMessage(WM_COMMAND, IDOK);
    }, IDCANCEL);
    Click(options, IDC_WIZ_CONDITION_ADD);
    CModalResponder::ExpectDialog(IDD_SORT_CRITERIA, [](CDialog& c) {
      auto* list = static_cast<CListBox*>(c.GetDlgItem(IDC_SORT_CRITERIA_COLUMNS));
      list->SetSel(list->FindStringExact(-1, "SALARY"));
      c.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_SORT_CRITERIA_COLUMNS, LBN_SELCHANGE), LPARAM(list->m_hWnd));
      c.CheckRadioButton(IDC_SORT_CRITERIA_ASCENDING, IDC_SORT_CRITERIA_DESCENDING, IDC_SORT_CRITERIA_DESCENDING);
      c.SendMessage(WM_COMMAND, IDOK);
    }, IDCANCEL);
    Click(options, IDC_WIZ_SORT_ADD);
    EXPECT_EQ(Texts(options.m_listConditions).size(), 1u);
    EXPECT_EQ(Texts(options.m_listSort), (Names{"SALARY DESC"}));
    options.SetDlgItemText(IDC_WIZ_ROW_LIMIT, "50");
    Choose(options, IDC_WIZ_SAVE_AT_END);
    Choose(options, IDC_WIZ_LOCK_EXCLUSIVE);
    if (!pg()) SaveDialogShot(wizard, "wizard-4-options");

    // Back hands the condition text over untried; the lists stay.
    Press(wizard, PSBTN_BACK);
    ASSERT_EQ(wizard.GetActiveIndex(), 2);
    CString text;
    wizard.GetConditionText(text);
    EXPECT_EQ(text, " WHERE EMPNO > 100 ORDER BY SALARY DESC");
    Press(wizard, PSBTN_NEXT);
    ASSERT_EQ(wizard.GetActiveIndex(), 3);
    EXPECT_EQ(Texts(options.m_listSort), (Names{"SALARY DESC"}));
    EXPECT_TRUE(options.IsDlgButtonChecked(IDC_WIZ_LOCK_EXCLUSIVE));
    CString limit;
    options.GetDlgItemText(IDC_WIZ_ROW_LIMIT, limit);
    EXPECT_EQ(limit, "50");
    Press(wizard, PSBTN_FINISH);
  }, IDCANCEL);
  m_app.OpenFromCommandText("/IServer:" + Server() + " /IFormFile:@wizardgrid");

  COrlundView* view = ActiveForm();
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(view->IsGridLayout());
  CGridCtrlAttributes* record = GridRecord(view);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->GetColumnCount(), 4);
  EXPECT_EQ(record->m_nRowLimit, 50);
  EXPECT_EQ(record->m_wCommitScope, 0);
  EXPECT_EQ(record->m_nLocking, 2);
  EXPECT_FALSE(record->m_bReadOnly);
  ASSERT_EQ(record->m_valueSourceTexts.GetSize(), 1);
  const CString select = record->m_valueSourceTexts[0];
  EXPECT_NE(select.Find("FROM " + Owner() + ".EMPLOYEE"), -1) << select.GetString();
  EXPECT_EQ(select.Right(39), " WHERE EMPNO > 100 ORDER BY SALARY DESC") << select.GetString();
  EXPECT_EQ(m_app.GetProfileInt("Options", "SaveMode", -1), 0);
  EXPECT_EQ(m_app.GetProfileInt("Options", "LockTable", -1), 2);
  EXPECT_EQ(m_app.GetProfileInt("Options", "FormLayout", -1), 0);
  EXPECT_EQ(m_app.GetProfileString("Options", "DefaultServer", ""), Server());

  // Saved as a .fse file and opened again, the options stay.
  const fs::path dir = fs::path(m_config->Dir()) / "forms";
  fs::create_directories(dir);
  CModalResponder::ExpectCommonDialog("file-save", [&](CCommonDialogRequest& r) {
    r.chosen = {CString((dir / "emp.fse").c_str())};
    return TRUE;
  });
  ExpectMessageBox(IDOK, "已儲存至");
  view->OnFileSaveOnDisk();
  // The first form keeps its exclusive table lock until it closes.
  m_app.CloseAllDocuments(TRUE);
  AfxPumpMessages();
  auto* doc = dynamic_cast<COrlundDoc*>(m_app.OpenDocumentFile((dir / "emp.fse").c_str()));
  AfxPumpMessages();
  ASSERT_NE(doc, nullptr);
  COrlundView* again = doc->GetFormView();
  ASSERT_NE(again, nullptr);
  CGridCtrlAttributes* reread = GridRecord(again);
  ASSERT_NE(reread, nullptr);
  EXPECT_EQ(reread->GetColumnCount(), 4);
  EXPECT_EQ(reread->m_nRowLimit, 50);
  EXPECT_EQ(reread->m_nLocking, 2);
  EXPECT_NE(again->GetDataViewText().Find("WHERE EMPNO > 100 ORDER BY SALARY DESC"), -1)
      << again->GetDataViewText().GetString();
}

// File > Edit table in form layout: without a checked button or column the
// step refuses to move on; switching layouts keeps the marks; the options
// step hides what a form layout does not use; Finish from the column step
// opens a form with exactly the chosen columns and buttons.
TEST_P(WizardPagesTest, TheFormLayoutNeedsAButtonAndAColumnAndFinishesFromTheColumnStep) {
  m_app.WriteProfileInt("Options", "FormLayout", 1);
  CModalResponder::ExpectDialog(IDD_WIZ_SERVER, [&](CDialog& d) {
    auto& wizard = *dynamic_cast<CFormWiz*>(d.GetParent());
    ChooseServer(wizard);
    ChooseEmployee(wizard);
    if (::testing::Test::HasFatalFailure()) return;
    CWizColumnList& columns = *wizard.m_pColumnPage;
    EXPECT_TRUE(columns.IsDlgButtonChecked(IDC_WIZ_FORM_LAYOUT));
    EXPECT_FALSE(columns.m_btnReadOnly.IsWindowEnabled());
    EXPECT_TRUE(columns.m_listButtons.IsListEnabled());
    ASSERT_EQ(columns.m_listButtons.GetItemCount(), 12);
    EXPECT_EQ(columns.m_listButtons.GetItemText(0, 0), "搜尋符合的列");
    const std::vector<int> defaults = {1, 1, 0, 1, 1, 1, 1, 0, 0, 1, 0, 0};
    for (int i = 0; i < 12; ++i) EXPECT_EQ(GetListItemCheck(columns.m_listButtons, i), defaults[size_t(i)]) << i;

    for (int i = 0; i < 12; ++i) SetListItemCheck(columns.m_listButtons, i, 0);
    ExpectMessageBox(IDOK, "沒有勾選任何一個按鈕。");
    Press(wizard, PSBTN_NEXT);
    EXPECT_EQ(wizard.GetActiveIndex(), 2);
    for (int i : {0, 1, 2, 9}) SetListItemCheck(columns.m_listButtons, i, 1);
    // The layouts switch without touching a mark.
    Choose(columns, IDC_WIZ_TABLE_LAYOUT);
    EXPECT_FALSE(columns.m_listButtons.IsListEnabled());
    Choose(columns, IDC_WIZ_FORM_LAYOUT);
    EXPECT_EQ(GetListItemCheck(columns.m_listButtons, 2), 1);
    for (int i = 0; i < 6; ++i) SetListItemCheck(columns.m_listColumns, i, 0);
    ExpectMessageBox(IDOK, "沒有勾選任何一個直欄。");
    Press(wizard, PSBTN_NEXT);
    EXPECT_EQ(wizard.GetActiveIndex(), 2);
    SetListItemCheck(columns.m_listColumns, 0, 1);
    SetListItemCheck(columns.m_listColumns, 1, 1);

    Press(wizard, PSBTN_NEXT);
    ASSERT_EQ(wizard.GetActiveIndex(), 3);
    CWizEditTable& options = *wizard.m_pOptionsPage;
    for (UINT id : {IDC_WIZ_SAVE_GROUP, IDC_WIZ_LOCK_GROUP, IDC_WIZ_LOCK_EXCLUSIVE})
      EXPECT_FALSE(options.GetDlgItem(int(id))->IsWindowVisible()) << id;
    // The key exists, so key updates may be refused; the freed room goes
    // to the lists.
    CWnd* key = options.GetDlgItem(IDC_WIZ_KEY_UPDATE);
    ASSERT_TRUE(key->IsWindowVisible());
    CRect rc;
    key->GetWindowRect(&rc);
    options.ScreenToClient(&rc);
    EXPECT_EQ(rc.top, options.m_rcControls[9].top + 55);
    Choose(options, IDC_WIZ_KEY_UPDATE);
    if (!pg()) SaveDialogShot(wizard, "wizard-4-options-form");
    Press(wizard, PSBTN_BACK);
    ASSERT_EQ(wizard.GetActiveIndex(), 2);
    Press(wizard, PSBTN_FINISH);
  }, IDCANCEL);
  m_app.OnEditTable();

  COrlundView* view = ActiveForm();
  ASSERT_NE(view, nullptr);
  EXPECT_FALSE(view->IsGridLayout());
  EXPECT_FALSE(view->GetPkUpdates());
  EXPECT_NE(view->GetObByCode("NAME_EN"), nullptr);
  EXPECT_EQ(view->GetObByCode("SALARY"), nullptr);
  Names captions;
  for (INT_PTR i = 0; i < view->GetObCount(); ++i)
    if (auto* b = dynamic_cast<orlund::CVwBtn*>(view->GetOb(i))) captions.emplace_back(COrlundView::GetActionCaption(b).GetString());
  EXPECT_EQ(captions, (Names{"搜尋", "下一列", "前一列", "關閉"}));
  EXPECT_EQ(m_app.GetProfileInt("Options", "FormLayout", -1), 1);
  EXPECT_EQ(m_app.GetProfileInt("Options", "ReadOnly", -1), 0);
}

// Cancel on the options step opens nothing; what the steps left wrote to
// the profile stays written.
TEST_P(WizardPagesTest, CancelOpensNothingAndKeepsWhatTheStepsWrote) {
  m_app.WriteProfileInt("Options", "FormLayout", 1);
  const int before = int(m_app.GetOpenDocumentCount());
  CModalResponder::ExpectDialog(IDD_WIZ_SERVER, [&](CDialog& d) {
    auto& wizard = *dynamic_cast<CFormWiz*>(d.GetParent());
    ChooseServer(wizard);
    ChooseEmployee(wizard);
    if (::testing::Test::HasFatalFailure()) return;
    Choose(*wizard.m_pColumnPage, IDC_WIZ_TABLE_LAYOUT);
    Press(wizard, PSBTN_NEXT);
    ASSERT_EQ(wizard.GetActiveIndex(), 3);
    Press(wizard, PSBTN_CANCEL);
  }, ID_WIZFINISH);  // had Cancel not ended it, the sheet would finish
  m_app.OnEditTable();
  AfxPumpMessages();
  EXPECT_EQ(int(m_app.GetOpenDocumentCount()), before);
  EXPECT_EQ(m_app.GetProfileString("Options", "DefaultServer", ""), Server());
  EXPECT_EQ(m_app.GetProfileInt("Options", "FormLayout", -1), 0);
}

// The options step on its own: deleting the first condition makes the next
// one open the clause; the lock follows the save mode; a condition the
// server refuses keeps the wizard on the step with the server's message.
TEST_P(WizardPagesTest, OptionsStepConditionsLocksAndARefusedStatement) {
  m_app.WriteProfileInt("Options", "FormLayout", 0);
  m_app.WriteProfileInt("Options", "ReadOnly", 0);
  CFormWiz wizard(32984);
  wizard.AddEditTablePages();
  ASSERT_TRUE(wizard.Create());
  ChooseServer(wizard);
  ChooseEmployee(wizard);
  Press(wizard, PSBTN_NEXT);
  ASSERT_EQ(wizard.GetActiveIndex(), 3);
  CWizEditTable& options = *wizard.m_pOptionsPage;

  const char* lines[][2] = {{"If  EMPNO  大於 1", "WHERE EMPNO > 1"},
                            {"and NAME_EN  等於  'x'", " AND NAME_EN = 'x'"},
                            {"or  SALARY  小於 9", " OR SALARY < 9"}};
  for (auto& l : lines) {
    options.m_listConditions.AddString(l[0]);
    options.m_arrConditionSql.Add(l[1]);
  }
  options.m_listConditions.SetCurSel(0);
  options.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_WIZ_CONDITIONS, LBN_SELCHANGE), LPARAM(options.m_listConditions.m_hWnd));
  EXPECT_TRUE(options.GetDlgItem(IDC_WIZ_CONDITION_DELETE)->IsWindowEnabled());
  Click(options, IDC_WIZ_CONDITION_DELETE);
  EXPECT_EQ(Texts(options.m_listConditions), (Names{"If  NAME_EN  等於  'x'", "or  SALARY  小於 9"}));
  EXPECT_EQ(Texts(options.m_arrConditionSql), (Names{"WHERE NAME_EN = 'x'", " OR SALARY < 9"}));
  EXPECT_FALSE(options.GetDlgItem(IDC_WIZ_CONDITION_DELETE)->IsWindowEnabled());
  EXPECT_EQ(options.BuildConditionText(), " WHERE NAME_EN = 'x'  OR SALARY < 9");

  // Exclusive at the end, then on leaving a row, then at the end again:
  // the lock comes back as shared.
  Choose(options, IDC_WIZ_SAVE_AT_END);
  Choose(options, IDC_WIZ_LOCK_EXCLUSIVE);
  EXPECT_EQ(options.m_nLockMode, 2);
  Choose(options, IDC_WIZ_SAVE_ON_LEAVE);
  EXPECT_FALSE(options.GetDlgItem(IDC_WIZ_LOCK_SHARE)->IsWindowEnabled());
  EXPECT_EQ(options.m_nLockMode, 2);
  Choose(options, IDC_WIZ_SAVE_AT_END);
  EXPECT_EQ(options.m_nLockMode, 1);
  EXPECT_TRUE(options.IsDlgButtonChecked(IDC_WIZ_LOCK_SHARE));
  EXPECT_FALSE(options.IsDlgButtonChecked(IDC_WIZ_LOCK_EXCLUSIVE));

  // A condition on a column the table lacks: the server's message, and the
  // wizard stays; without it Finish hands the condition text over.
  options.m_listConditions.AddString("and NOSUCHCOL = 1");
  options.m_arrConditionSql.Add(" AND NOSUCHCOL = 1");
  ExpectMessageBox(IDOK, "");
  EXPECT_FALSE(options.OnWizardFinish());
  EXPECT_EQ(PendingMessageBoxes(), 0u);
  CString text;
  wizard.GetConditionText(text);
  EXPECT_EQ(text, "");
  options.m_listConditions.DeleteString(2);
  options.m_arrConditionSql.RemoveAt(2);
  options.SetDlgItemText(IDC_WIZ_ROW_LIMIT, "-3");
  EXPECT_TRUE(options.OnWizardFinish());
  wizard.GetConditionText(text);
  EXPECT_EQ(text, " WHERE NAME_EN = 'x'  OR SALARY < 9");
  EXPECT_EQ(wizard.GetRowLimit(), 0);
  EXPECT_EQ(wizard.GetSaveMode(), 0);
  EXPECT_EQ(wizard.GetLockMode(), 1);

  // Conditions read back from a stored text (which starts with a blank):
  // the first deleted, the next one opens the clause and Finish takes it.
  options.m_listConditions.ResetContent();
  options.m_arrConditionSql.RemoveAll();
  CStringArray display;
  CObjectListPage::ParseWhereClause(display, options.m_arrConditionSql, " WHERE EMPNO > 1 And SALARY < 9 or EMPNO = 3");
  for (int i = 0; i < display.GetSize(); ++i) options.m_listConditions.AddString(display[i]);
  EXPECT_EQ(Texts(options.m_arrConditionSql), (Names{"WHERE  EMPNO > 1", "And SALARY < 9", "Or EMPNO = 3"}));
  options.m_listConditions.SetCurSel(0);
  Click(options, IDC_WIZ_CONDITION_DELETE);
  EXPECT_EQ(Texts(options.m_arrConditionSql), (Names{"WHERE SALARY < 9", "Or EMPNO = 3"}));
  EXPECT_TRUE(options.OnWizardFinish());
  wizard.GetConditionText(text);
  EXPECT_EQ(text, " WHERE SALARY < 9 Or EMPNO = 3");
  wizard.DestroyWindow();
}

// A grid stored in the catalog, modified from the object list: the wizard
// opens at the column step with the stored columns first and checked, its
// conditions, sort and row limit on the options step; the change opens a
// new form, which replaces the stored one and reopens with it.
TEST_P(WizardPagesTest, ModifyReopensAStoredFormWithItsChoicesAndSavesTheChange) {
  {
    CFseDefinition grid;
    grid.m_bFormLayout = FALSE;
    grid.m_bGridLayout = TRUE;
    for (const char* c : {"SALARY", "EMPNO", "NAME_EN"}) grid.m_columnNames.Add(c);
    grid.AddDefaultLayouts(grid.m_columnNames);
    (*grid.m_pColumnLayouts)[0].m_nWidth = 140;
    grid.m_strSelectionTail = " WHERE EMPNO > 2 ORDER BY NAME_EN DESC";
    grid.m_nRowLimit = 20;
    CDocument* doc = m_app.GetFormTemplate()->OpenServerForm(Server(), Owner(), "EMPLOYEE", FALSE, TRUE, &grid, FALSE,
                                                             FALSE);
    AfxPumpMessages();
    ASSERT_NE(doc, nullptr);
    ExpectMessageBox(IDOK, "已儲存表單");
    ASSERT_TRUE(dynamic_cast<COrlundDoc*>(doc)->GetFormView()->SaveTableFormOnServer(Owner(), "EMPGRID", "", TRUE));
  }
  CFakeWiz sheet;
  CObjectListPage& page = *sheet.m_pObjectListPage;
  page.m_strServerName = Server();
  page.m_strOwnerPattern = Owner();
  sheet.AddObjectListPage();
  ASSERT_TRUE(sheet.Create());
  AfxPumpMessages();
  ASSERT_EQ(page.m_list.GetItemCount(), 1);
  SelectListItem(page.m_list, 0);
  ASSERT_TRUE(page.m_btnModify.IsWindowEnabled());

  CModalResponder::ExpectDialog(IDD_WIZ_COLUMN_LIST, [&](CDialog& d) {
    auto& wizard = *dynamic_cast<CFormWiz*>(d.GetParent());
    EXPECT_EQ(wizard.GetActiveIndex(), 2);
    EXPECT_EQ(wizard.m_bNewForm, 0);
    CWizColumnList& columns = *wizard.m_pColumnPage;
    EXPECT_TRUE(columns.IsDlgButtonChecked(IDC_WIZ_TABLE_LAYOUT));
    EXPECT_EQ(Texts(columns.m_arrListedNames), (Names{"SALARY", "EMPNO", "NAME_EN", "RATE", "RESUME", "PHOTO"}));
    EXPECT_EQ(Checked(columns.m_listColumns), (Names{"SALARY", "EMPNO", "NAME_EN"}));
    // The types followed their columns into the stored order.
    EXPECT_EQ(columns.m_listColumns.GetItemText(1, 0).Left(7), "EMPNO  ");
    EXPECT_EQ(std::string(wizard.m_columnTypes[0].GetString()).rfind("DEC", 0), 0u) << wizard.m_columnTypes[0].GetString();
    SetListItemCheck(columns.m_listColumns, 3, 1);  // RATE
    Press(wizard, PSBTN_NEXT);
    ASSERT_EQ(wizard.GetActiveIndex(), 3);
    CWizEditTable& options = *wizard.m_pOptionsPage;
    EXPECT_EQ(Texts(options.m_listConditions), (Names{"If  EMPNO 大於 2"}));
    EXPECT_EQ(Texts(options.m_arrConditionSql), (Names{"WHERE  EMPNO > 2"}));
    EXPECT_EQ(Texts(options.m_listSort), (Names{"NAME_EN DESC"}));
    CString limit;
    options.GetDlgItemText(IDC_WIZ_ROW_LIMIT, limit);
    EXPECT_EQ(limit, "20");
    options.SetDlgItemText(IDC_WIZ_ROW_LIMIT, "7");
    // Back reaches the table and the server steps.
    Press(wizard, PSBTN_BACK);
    Press(wizard, PSBTN_BACK);
    EXPECT_EQ(wizard.GetActiveIndex(), 1);
    Press(wizard, PSBTN_BACK);
    EXPECT_EQ(wizard.GetActiveIndex(), 0);
    EXPECT_EQ(wizard.m_pServerPage->m_strChosenServer, Server());
    wizard.SetActivePage(2);
    Press(wizard, PSBTN_FINISH);
  }, IDCANCEL);
  Click(page, IDC_OBJECT_LIST_MODIFY);
  AfxPumpMessages();
  EXPECT_FALSE(sheet.IsWindowVisible());

  COrlundView* view = ActiveForm();
  ASSERT_NE(view, nullptr);
  CGridCtrlAttributes* record = GridRecord(view);
  ASSERT_NE(record, nullptr);
  ASSERT_EQ(record->GetColumnCount(), 4);
  EXPECT_EQ(record->m_columnHeadings[0], "SALARY");
  EXPECT_EQ(record->m_columnHeadings[3], "RATE");
  ASSERT_TRUE(record->m_pColumnLayouts);
  EXPECT_EQ((*record->m_pColumnLayouts)[0].m_nWidth, 140);  // the stored layout stays
  EXPECT_EQ(record->m_nRowLimit, 7);
  EXPECT_NE(record->m_valueSourceTexts[0].Find("WHERE  EMPNO > 2 ORDER BY NAME_EN DESC"), -1)
      << record->m_valueSourceTexts[0].GetString();

  // The changed form replaces the stored one and reopens from the catalog.
  ExpectMessageBox(IDYES, "已經存在");
  ExpectMessageBox(IDOK, "已儲存表單");
  ASSERT_TRUE(view->SaveTableFormOnServer(Owner(), "EMPGRID", "", TRUE));
  CDocument* doc = m_app.GetFormTemplate()->OpenServerForm(Server(), Owner(), "EMPGRID", TRUE, FALSE,
                                                           reinterpret_cast<void*>(1), FALSE, FALSE);
  AfxPumpMessages();
  ASSERT_NE(doc, nullptr);
  CGridCtrlAttributes* stored = GridRecord(dynamic_cast<COrlundDoc*>(doc)->GetFormView());
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(stored->GetColumnCount(), 4);
  EXPECT_EQ(stored->m_nRowLimit, 7);
  sheet.DestroyWindow();
}

// File > Open from server, List...: the stored forms of the owner typed
// are listed, and the one chosen opens from the catalog, on the server it
// was read from (not the one that saved it), placed as a table form is.
TEST_P(WizardPagesTest, OpenFromServerListsTheStoredFormsAndOpensTheChosenOne) {
  {
    CFseDefinition grid;
    grid.m_bFormLayout = FALSE;
    grid.m_bGridLayout = TRUE;
    for (const char* c : {"EMPNO", "NAME_EN"}) grid.m_columnNames.Add(c);
    grid.AddDefaultLayouts(grid.m_columnNames);
    CDocument* doc = m_app.GetFormTemplate()->OpenServerForm(Server(), Owner(), "EMPLOYEE", FALSE, TRUE, &grid, FALSE,
                                                             FALSE);
    AfxPumpMessages();
    ASSERT_NE(doc, nullptr);
    ExpectMessageBox(IDOK, "已儲存表單");
    ASSERT_TRUE(dynamic_cast<COrlundDoc*>(doc)->GetFormView()->SaveTableFormOnServer(Owner(), "EMPLIST", "", TRUE));
    m_app.CloseAllDocuments(TRUE);
    AfxPumpMessages();
  }
  CModalResponder::ExpectDialog(viewids::kOpenFromServerDlg, [&](CDialog& d) {
    CWnd* pList = d.GetDlgItem(viewids::kOpenList);
    ASSERT_NE(pList, nullptr);
    EXPECT_TRUE(pList->IsWindowEnabled());
    static_cast<CComboBox*>(d.GetDlgItem(viewids::kOpenServer))->SelectString(-1, "ALIAS");
    d.SetDlgItemText(viewids::kOpenOwner, Owner());
    d.SetDlgItemText(viewids::kOpenName, "");
    Click(d, UINT(viewids::kOpenList));
  }, IDCANCEL);
  CModalResponder::ExpectDialog(IDD_OBJECT_LIST_PAGE, [&](CDialog& d) {
    auto& page = dynamic_cast<CObjectListPage&>(d);
    ASSERT_EQ(page.m_list.GetItemCount(), 1);
    EXPECT_STREQ(page.m_list.GetItemText(0, 1), "EMPLIST");
    SelectListItem(page.m_list, 0);
    Click(page, IDOK);
  }, IDCANCEL);
  m_app.m_pMainWnd->SendMessage(WM_COMMAND, MAKEWPARAM(ID_ORLUND_OPEN_FROM_SERVER, 0));
  COrlundView* view = ActiveForm();
  ASSERT_NE(view, nullptr);
  CGridCtrlAttributes* record = GridRecord(view);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->GetColumnCount(), 2);
  ASSERT_NE(view->GetServer(), nullptr);
  EXPECT_EQ(view->GetServer()->GetName(), "ALIAS");
  EXPECT_EQ(m_app.GetProfileString("Options", "DefaultServer", ""), "ALIAS");
  CFrameWnd* frame = view->GetParentFrame();
  ASSERT_NE(frame, nullptr);
  CRect placed, main;
  frame->GetWindowRect(&placed);
  frame->GetParent()->ScreenToClient(&placed);
  m_app.m_pMainWnd->GetClientRect(&main);
  EXPECT_EQ(placed.TopLeft(), CPoint(0, 0));
  EXPECT_EQ(placed.Width(), main.Width() - 35);
}

INSTANTIATE_TEST_SUITE_P(Engines, WizardPagesTest, ::testing::Values(Engine::Sqlite, Engine::Postgres),
                         koltcomponent::EngineName);

}  // namespace wizard_pages_test
