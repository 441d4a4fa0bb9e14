// The form wizard walked page by page on real windows over the real
// component, on each engine: the server list and its default, the catalog
// search and the Back button's double duty on the table page, the columns
// read once per table and server, the actions' first check marks, what
// Finish leaves for the new form, and the refusals that keep the wizard
// where it is. With ORLUND_SCREENSHOT_DIR set every page leaves a picture.
#include <QWidget>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "../ui/UiTest.h"
#include "afx/WinApp.h"
#include "commonui/ListHelpers.h"
#include "designerwizards/FormWizard.h"
#include "designerwizards/WizActionsPg.h"
#include "designerwizards/WizColumnsPg.h"
#include "designerwizards/WizServerPg.h"
#include "designerwizards/WizTablePg.h"
#include "formmodel/CtrlAttributes.h"
#include "formmodel/Table.h"
#include "formmodel/VyrDocTemplate.h"
#include "kolt/dispatch/KoltRegisterFactories.h"
#include "res/vyr/resource.h"
#include "serverops/KoltConnection.h"
#include "serverops/KoltEnterprise.h"
#include "serverops/KoltStatement.h"
#include "tests/foundations/KoltComponentSupport.h"
#include "tests/win32/TestSupport.h"
#include "ui/ModalResponder.h"
#include "vyrapp/VyrApp.h"
#include "win32/MessageBoxResponder.h"

namespace formwizard_test {

using koltcomponent::Engine;
using koltcomponent::EnvOr;
using Rows = std::vector<std::vector<std::string>>;

enum Page { kServerPage, kTablePage, kColumnsPage, kActionsPage };

class FormWizardTest : public ::testing::TestWithParam<Engine> {
protected:
  void SetUp() override {
    if (pg() && !koltcomponent::PostgresAvailable()) GTEST_SKIP() << "ORLUND_PG_HOST is not set";
    CModalResponder::Install([](const CString& what) { ADD_FAILURE() << what.GetString(); });
    ResetMessageBoxes();
    SetUnexpectedMessageBoxHandler([](const std::string& what) { ADD_FAILURE() << what; });
    KoltRegisterFactories();
    m_config = std::make_unique<ScopedConfigDir>();
    static std::atomic<int> counter{0};
    // Owners of servers of type 2 have at most 8 characters.
    char owner[16];
    std::snprintf(owner, sizeof owner, "W%05d%02d", int(::getpid() % 100000), int(++counter % 100));
    m_owner = owner;
    const std::string dir = m_config->Dir();
    std::string location = dir + "/data";
    if (pg()) {
      location = "host=" + EnvOr("ORLUND_PG_HOST", "127.0.0.1") + " port=" + EnvOr("ORLUND_PG_PORT", "5432") +
                 " dbname=" + EnvOr("ORLUND_PG_DB", "postgres") + " user=" + EnvOr("ORLUND_PG_USER", "postgres");
      if (!EnvOr("ORLUND_PG_PASSWORD", "").empty()) location += " password=" + EnvOr("ORLUND_PG_PASSWORD", "");
    }
    std::filesystem::create_directories(dir + "/data");
    std::filesystem::create_directories(dir + "/other");
    const std::string path = dir + "/servers.def";
    std::ofstream defs(path);
    for (const char* type : {"1", "2", "15"})
      defs << "[server T" << type << "]\ndriver = " << (pg() ? "postgres" : "sqlite") << "\nlocation = " << location
           << "\ntype = " << type << "\n\n";
    // Another server with a table of the same owner and name.
    defs << "[server TB]\ndriver = sqlite\nlocation = " << dir << "/other\n\n";
    // A server whose folder is missing: it cannot be reached.
    defs << "[server TX]\ndriver = sqlite\nlocation = " << dir << "/missing\n\n";
    defs.close();

    m_app = std::make_unique<CVyrApp>();
    m_app->m_pEnterprise = new CKoltEnterprise;
    ASSERT_TRUE(m_app->m_pEnterprise->m_dispatch.CreateDispatch(KoltDispatch::kEnterpriseProgId));
    m_app->m_pEnterprise->m_dispatch.SetServerDefinitionFile(path.c_str());
    ASSERT_TRUE(m_app->m_pEnterprise->CheckStartupError()) << m_app->m_pEnterprise->m_error.m_strError;
    if (pg()) Exec("T1", "CREATE SCHEMA " + m_owner);
    Exec("T1", "CREATE TABLE " + m_owner + ".DEPT (DNO INTEGER NOT NULL PRIMARY KEY, DNAME VARCHAR(20))");
    Exec("T1", "CREATE TABLE " + m_owner + ".EMP (ENO INTEGER NOT NULL PRIMARY KEY, ENAME VARCHAR(20), DNO INTEGER)");
    Exec("T1", "CREATE VIEW " + m_owner + ".EMPV AS SELECT ENO, ENAME FROM " + m_owner + ".EMP");
    ASSERT_TRUE(Connection("T1")->Commit());
    Exec("TB", "CREATE TABLE " + m_owner + ".DEPT (DNO INTEGER NOT NULL, DLOC CHAR(8), DMGR DECIMAL(6,2))");
    ASSERT_TRUE(Connection("TB")->Commit());
  }

  void TearDown() override {
    if (IsSkipped()) return;
    m_wizard.reset();
    if (m_app) {
      if (pg()) {
        Exec("T1", "DROP SCHEMA " + m_owner + " CASCADE");
        Connection("T1")->Commit();
      }
      m_app->ExitInstance();
      m_app.reset();
    }
    m_config.reset();
    EXPECT_EQ(CModalResponder::Pending(), 0);
    CModalResponder::Uninstall();
    EXPECT_EQ(PendingMessageBoxes(), 0u) << "expected message boxes were not shown";
    SetUnexpectedMessageBoxHandler(nullptr);
    ResetMessageBoxes();
    AfxPumpMessages();
  }

  bool pg() const { return GetParam() == Engine::Postgres; }

  CKoltConnection* Connection(const char* server) {
    CKoltConnection* conn = m_app->GetServerConnection(server, TRUE);
    EXPECT_NE(conn, nullptr) << server;
    return conn;
  }

  void Exec(const char* server, const std::string& sql) {
    CKoltConnection* conn = Connection(server);
    ASSERT_NE(conn, nullptr);
    std::unique_ptr<CKoltStatement> st(conn->NewStatement());
    ASSERT_TRUE(st);
    st->m_dispatch.SetSqlText(sql.c_str());
    ASSERT_TRUE(st->Execute()) << sql << ": " << st->m_error.m_strError.GetString();
  }

  vyr::CFormWizard& Open() {
    m_wizard = std::make_unique<vyr::CFormWizard>(IDS_VYR_FORM_WIZARD);
    m_wizard->AddPages();
    EXPECT_TRUE(m_wizard->Create());
    return *m_wizard;
  }
  vyr::CFormWizard& W() { return *m_wizard; }
  vyr::CWizTablePg& TablePg() { return *m_wizard->m_pTablePg; }
  vyr::CWizColumnsPg& ColumnsPg() { return *m_wizard->m_pColumnsPg; }
  vyr::CWizActionsPg& ActionsPg() { return *m_wizard->m_pActionsPg; }

  // Which of Back, Next and Finish are enabled, and which carries the
  // default style ("" for none).
  struct Buttons {
    bool back, next, finish;
    std::string def;
    bool operator==(const Buttons&) const = default;
  };
  Buttons ButtonsOf() {
    auto enabled = [&](UINT id) { return W().GetDlgItem(int(id))->IsWindowEnabled() != FALSE; };
    std::string def = W().IsDefaultButton(ID_WIZNEXT) ? "next" : W().IsDefaultButton(ID_WIZFINISH) ? "finish" : "";
    return {enabled(ID_WIZBACK), enabled(ID_WIZNEXT), enabled(ID_WIZFINISH), def};
  }
  void Press(int nButton) {
    W().PressButton(nButton);
    AfxPumpMessages();
  }

  static void Command(CWnd& page, int id) {
    page.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), LPARAM(page.GetDlgItem(id)->m_hWnd));
  }
  static void Notify(CWnd& page, CListCtrl& list, UINT code, int nSubItem = 0) {
    NMLISTVIEW nm{};
    nm.hdr.hwndFrom = list.m_hWnd;
    nm.hdr.idFrom = IDC_FORMWIZ_TABLE_LIST;
    nm.hdr.code = code;
    nm.iItem = -1;
    nm.iSubItem = nSubItem;
    page.SendMessage(WM_NOTIFY, IDC_FORMWIZ_TABLE_LIST, LPARAM(&nm));
  }
  // Types the filters and presses Search.
  void Search(const std::string& owner, const char* name) {
    TablePg().SetDlgItemText(IDC_FORMWIZ_OWNER, owner.c_str());
    TablePg().SetDlgItemText(IDC_FORMWIZ_NAME, name);
    Command(TablePg(), IDC_FORMWIZ_SEARCH);
  }
  // Clicks the table row (-1: clicks beside every row).
  void ClickRow(int nItem) {
    for (int i = 0; i < TablePg().m_list.GetItemCount(); ++i) TablePg().m_list.SetItemState(i, 0, LVIS_SELECTED);
    if (nItem >= 0) SelectListItem(TablePg().m_list, nItem);
    Notify(TablePg(), TablePg().m_list, NM_CLICK);
  }
  // From the table page back to the server page: no row selected and a
  // filter emptied, so that Back neither moves on nor searches.
  void BackToServers() {
    ClickRow(-1);
    TablePg().SetDlgItemText(IDC_FORMWIZ_NAME, "");
    Press(PSBTN_BACK);
    ASSERT_EQ(W().GetActiveIndex(), kServerPage);
  }
  void ChooseServer(const char* server) {
    CListBox& list = W().m_pServerPg->m_list;
    ASSERT_GE(list.SelectString(-1, server), 0) << server;
    Press(PSBTN_NEXT);
    ASSERT_EQ(W().GetActiveIndex(), kTablePage);
  }

  static Rows ListRows(CListCtrl& list, int nColumns) {
    Rows rows;
    for (int i = 0; i < list.GetItemCount(); ++i) {
      std::vector<std::string> row;
      for (int c = 0; c < nColumns; ++c) row.push_back(list.GetItemText(i, c).GetString());
      rows.push_back(row);
    }
    return rows;
  }
  static std::vector<int> Checks(CListCtrl& list) {
    std::vector<int> checks;
    for (int i = 0; i < list.GetItemCount(); ++i) checks.push_back(GetListItemCheck(list, i));
    return checks;
  }
  void Keep(const char* name) {
    if (const QString dir = qEnvironmentVariable("ORLUND_SCREENSHOT_DIR"); !dir.isEmpty()) {
      AfxPumpMessages();
      W().GetQWidget()->grab().save(dir + "/" + name);
    }
  }

  std::unique_ptr<ScopedConfigDir> m_config;
  std::unique_ptr<CVyrApp> m_app;
  std::unique_ptr<vyr::CFormWizard> m_wizard;
  std::string m_owner;
};

// The walk a developer takes: server, a search that finds one table, its
// columns, Back and forward again (check marks kept), another table (all
// checked again), the actions, and what Finish leaves for the new form.
TEST_P(FormWizardTest, WalksPageByPageAndFinishesWithTheChoices) {
  const std::string o = m_owner;
  Open();
  CListBox& servers = W().m_pServerPg->m_list;
  std::vector<std::string> names;
  for (int i = 0; i < servers.GetCount(); ++i) {
    CString s;
    servers.GetText(i, s);
    names.push_back(s.GetString());
  }
  EXPECT_EQ(names, (std::vector<std::string>{"T1", "T15", "T2", "TB", "TX"}));
  EXPECT_EQ(servers.GetCurSel(), 0);
  EXPECT_EQ(ButtonsOf(), (Buttons{false, true, false, "next"}));
  Keep("formwiz-1-server.png");

  Press(PSBTN_NEXT);
  ASSERT_EQ(W().GetActiveIndex(), kTablePage);
  EXPECT_STREQ(W().m_strServer, "T1");
  EXPECT_STREQ(AfxGetApp()->GetProfileString("Options", "DefaultServer", ""), "T1");
  EXPECT_EQ(W().m_pConnection, m_app->GetServerConnection("T1", FALSE));
  EXPECT_EQ(ButtonsOf(), (Buttons{true, false, false, ""}));
  EXPECT_FALSE(TablePg().m_comboType.IsWindowVisible());

  // Every table of the owner; no row chosen yet, so Next stays disabled.
  Search(o, "%");
  EXPECT_EQ(ListRows(TablePg().m_list, 3), (Rows{{o, "DEPT", ""}, {o, "EMP", ""}, {o, "EMPV", ""}}));
  EXPECT_EQ(ButtonsOf(), (Buttons{true, false, false, ""}));
  // A column header sorts both ways.
  Notify(TablePg(), TablePg().m_list, LVN_COLUMNCLICK, 1);
  Notify(TablePg(), TablePg().m_list, LVN_COLUMNCLICK, 1);
  EXPECT_EQ(ListRows(TablePg().m_list, 2), (Rows{{o, "EMPV"}, {o, "EMP"}, {o, "DEPT"}}));

  // One table found is chosen at once.
  Search(o, "D%");
  EXPECT_EQ(ListRows(TablePg().m_list, 2), (Rows{{o, "DEPT"}}));
  EXPECT_EQ(GetSelectedListItem(TablePg().m_list), 0);
  EXPECT_EQ(ButtonsOf(), (Buttons{true, true, false, "next"}));
  Keep("formwiz-2-table.png");

  // Back with Next carrying the default style moves on.
  Press(PSBTN_BACK);
  ASSERT_EQ(W().GetActiveIndex(), kColumnsPage);
  EXPECT_STREQ(W().m_strOwner, o.c_str());
  EXPECT_STREQ(W().m_strName, "DEPT");
  EXPECT_STREQ(AfxGetApp()->GetProfileString("Options", "DefaultOwner", ""), o.c_str());
  ASSERT_NE(W().m_pTable, nullptr);
  EXPECT_TRUE(W().m_pTable->IsPrimary());
  EXPECT_STREQ(W().m_pTable->GetName(), "DEPT");
  ASSERT_NE(W().m_pTable->GetColumns(), nullptr);
  EXPECT_EQ(W().m_pTable->GetColumns()->GetCount(), 2);
  CListCtrl& columns = ColumnsPg().m_list;
  const Rows deptRows = ListRows(columns, 2);
  ASSERT_EQ(deptRows.size(), 2u);
  EXPECT_EQ(deptRows[0][0], "DNO");
  EXPECT_EQ(deptRows[1][0], "DNAME");
  EXPECT_NE(deptRows[0][1].find("INTEGER"), std::string::npos) << deptRows[0][1];
  EXPECT_NE(deptRows[1][1].find("VARCHAR(20)"), std::string::npos) << deptRows[1][1];
  EXPECT_EQ(Checks(columns), (std::vector<int>{1, 1}));
  EXPECT_EQ(ButtonsOf(), (Buttons{true, true, false, "next"}));
  Keep("formwiz-3-columns.png");

  // Back and forward again on the same table keeps the check marks.
  SetListItemCheck(columns, 0, 0);
  Press(PSBTN_BACK);
  ASSERT_EQ(W().GetActiveIndex(), kTablePage);
  EXPECT_EQ(TablePg().m_list.GetItemCount(), 1);
  Press(PSBTN_NEXT);
  ASSERT_EQ(W().GetActiveIndex(), kColumnsPage);
  EXPECT_EQ(Checks(columns), (std::vector<int>{0, 1}));

  // Another table: its columns, all checked again.
  Press(PSBTN_BACK);
  Search(o, "EMP");
  ASSERT_EQ(TablePg().m_list.GetItemCount(), 1);
  Press(PSBTN_NEXT);
  ASSERT_EQ(W().GetActiveIndex(), kColumnsPage);
  EXPECT_STREQ(W().m_pTable->GetName(), "EMP");
  EXPECT_EQ(ListRows(columns, 1), (Rows{{"ENO"}, {"ENAME"}, {"DNO"}}));
  EXPECT_EQ(Checks(columns), (std::vector<int>{1, 1, 1}));
  SetListItemCheck(columns, 1, 0);

  Press(PSBTN_NEXT);
  ASSERT_EQ(W().GetActiveIndex(), kActionsPage);
  EXPECT_EQ(ButtonsOf(), (Buttons{true, false, true, "finish"}));
  CListCtrl& actions = ActionsPg().m_list;
  ASSERT_EQ(actions.GetItemCount(), 12);
  EXPECT_STREQ(actions.GetItemText(0, 0), " 搜尋符合的列");
  EXPECT_EQ(Checks(actions), (std::vector<int>{1, 1, 0, 1, 1, 1, 1, 0, 0, 1, 0, 0}));
  Keep("formwiz-4-actions.png");
  // Without Close, with Exit.
  SetListItemCheck(actions, 9, 0);
  SetListItemCheck(actions, 11, 1);
  Press(PSBTN_FINISH);

  CGeneratedFormRequest request;
  W().GetRequest(request);
  EXPECT_STREQ(request.strServer, "T1");
  ASSERT_EQ(request.pTable, W().m_pTable);
  EXPECT_STREQ(request.pTable->GetOwner(), o.c_str());
  EXPECT_EQ(request.columns, (std::vector<CColumnBinding>{{0, 0}, {0, 2}}));
  std::vector<std::string> captions;
  for (int i = 0; i < request.actions.GetSize(); ++i) captions.push_back(request.actions[i].GetString());
  EXPECT_EQ(captions, (std::vector<std::string>{"搜尋", "下一列", "插入", "更新", "刪除", "清除", "結束"}));
}

// Back on the table page: with no row selected and both filters filled it
// searches and stays; only with a filter emptied does it go back. Nothing
// checked makes a request without columns or actions.
TEST_P(FormWizardTest, BackSearchesUntilAFilterIsEmptyAndNothingCheckedIsAllowed) {
  const std::string o = m_owner;
  AfxGetApp()->WriteProfileString("Options", "DefaultServer", "T2");
  Open();
  CString chosen;
  W().m_pServerPg->m_list.GetText(W().m_pServerPg->m_list.GetCurSel(), chosen);
  EXPECT_STREQ(chosen, "T2");
  W().m_pServerPg->m_list.SelectString(-1, "T1");
  Press(PSBTN_NEXT);
  ASSERT_EQ(W().GetActiveIndex(), kTablePage);

  TablePg().SetDlgItemText(IDC_FORMWIZ_OWNER, o.c_str());
  TablePg().SetDlgItemText(IDC_FORMWIZ_NAME, "E%");
  EXPECT_TRUE(TablePg().m_btnSearch.IsWindowEnabled());
  Press(PSBTN_BACK);
  ASSERT_EQ(W().GetActiveIndex(), kTablePage);
  EXPECT_EQ(ListRows(TablePg().m_list, 2), (Rows{{o, "EMP"}, {o, "EMPV"}}));

  TablePg().SetDlgItemText(IDC_FORMWIZ_NAME, "");
  EXPECT_FALSE(TablePg().m_btnSearch.IsWindowEnabled());
  Press(PSBTN_BACK);
  ASSERT_EQ(W().GetActiveIndex(), kServerPage);

  // Forward again: the same server keeps the list; the filters are the
  // profile's owner and "%".
  Press(PSBTN_NEXT);
  ASSERT_EQ(W().GetActiveIndex(), kTablePage);
  EXPECT_EQ(TablePg().m_list.GetItemCount(), 2);
  CString name;
  TablePg().GetDlgItemText(IDC_FORMWIZ_NAME, name);
  EXPECT_STREQ(name, "%");

  ClickRow(1);
  Press(PSBTN_NEXT);
  ASSERT_EQ(W().GetActiveIndex(), kColumnsPage);
  for (int i = 0; i < ColumnsPg().m_list.GetItemCount(); ++i) SetListItemCheck(ColumnsPg().m_list, i, 0);
  Press(PSBTN_NEXT);
  for (int i = 0; i < ActionsPg().m_list.GetItemCount(); ++i) SetListItemCheck(ActionsPg().m_list, i, 0);
  Press(PSBTN_FINISH);
  CGeneratedFormRequest request;
  W().GetRequest(request);
  ASSERT_NE(request.pTable, nullptr);
  EXPECT_STREQ(request.pTable->GetName(), "EMPV");
  EXPECT_TRUE(request.columns.empty());
  EXPECT_EQ(request.actions.GetSize(), 0);
}

// A table whose columns cannot be read keeps the wizard on the table page,
// with no table chosen; Finish is never reached.
TEST_P(FormWizardTest, AnUnreadableTableKeepsTheWizardOnTheTablePage) {
  const std::string o = m_owner;
  Exec("T1", "CREATE TABLE " + o + ".GONE (G INTEGER)");
  ASSERT_TRUE(Connection("T1")->Commit());
  Open();
  Press(PSBTN_NEXT);
  Search(o, "GONE");
  ASSERT_EQ(TablePg().m_list.GetItemCount(), 1);
  Exec("T1", "DROP TABLE " + o + ".GONE");
  ASSERT_TRUE(Connection("T1")->Commit());

  ExpectMessageBox(IDOK);
  Press(PSBTN_NEXT);
  EXPECT_EQ(W().GetActiveIndex(), kTablePage);
  EXPECT_EQ(W().m_pTable, nullptr);
  EXPECT_EQ(ColumnsPg().m_list.GetItemCount(), 0);

  // A readable table goes on as usual.
  Search(o, "DEPT");
  Press(PSBTN_NEXT);
  EXPECT_EQ(W().GetActiveIndex(), kColumnsPage);
  EXPECT_EQ(ColumnsPg().m_list.GetItemCount(), 2);
}

// Changing the server empties the table list, switches between three and
// six columns by the server's type, and a table of the same owner and name
// on the new server is read again: its own columns, not the first one's.
TEST_P(FormWizardTest, AnotherServerListsAndReadsItsOwnTables) {
  const std::string o = m_owner;
  Open();
  ChooseServer("T2");
  EXPECT_TRUE(TablePg().m_bSixColumns);
  EXPECT_TRUE(TablePg().m_comboType.IsWindowVisible());
  EXPECT_EQ(TablePg().m_comboType.GetCount(), 4);
  Search(o, "%");
  const Rows six = ListRows(TablePg().m_list, 3);
  EXPECT_EQ(six, (Rows{{o, "DEPT", "表格"}, {o, "EMP", "表格"}}));
  Keep("formwiz-2-table-six-columns.png");

  BackToServers();
  ChooseServer("T15");
  EXPECT_FALSE(TablePg().m_bSixColumns);
  EXPECT_FALSE(TablePg().m_comboType.IsWindowVisible());
  EXPECT_EQ(TablePg().m_list.GetItemCount(), 0);
  Search(o, "DEPT");
  EXPECT_EQ(ListRows(TablePg().m_list, 2), (Rows{{o, "DEPT"}}));
  Press(PSBTN_NEXT);
  ASSERT_EQ(W().GetActiveIndex(), kColumnsPage);
  EXPECT_EQ(ListRows(ColumnsPg().m_list, 1), (Rows{{"DNO"}, {"DNAME"}}));

  Press(PSBTN_BACK);
  BackToServers();
  ChooseServer("TB");
  EXPECT_EQ(TablePg().m_list.GetItemCount(), 0);
  Search(o, "DEPT");
  ASSERT_EQ(TablePg().m_list.GetItemCount(), 1);
  Press(PSBTN_NEXT);
  ASSERT_EQ(W().GetActiveIndex(), kColumnsPage);
  EXPECT_EQ(ListRows(ColumnsPg().m_list, 1), (Rows{{"DNO"}, {"DLOC"}, {"DMGR"}}));
  EXPECT_EQ(W().m_pTable->GetColumns()->GetCount(), 3);
  Press(PSBTN_NEXT);
  Press(PSBTN_FINISH);
  CGeneratedFormRequest request;
  W().GetRequest(request);
  EXPECT_STREQ(request.strServer, "TB");
  EXPECT_EQ(request.columns, (std::vector<CColumnBinding>{{0, 0}, {0, 1}, {0, 2}}));
}

// A server that cannot be reached keeps the wizard on the server page (the
// registry has said why) and is not remembered as the default.
TEST_P(FormWizardTest, AnUnreachableServerKeepsTheWizardOnTheServerPage) {
  Open();
  W().m_pServerPg->m_list.SelectString(-1, "TX");
  ExpectMessageBox(IDOK, "TX");
  Press(PSBTN_NEXT);
  EXPECT_EQ(W().GetActiveIndex(), kServerPage);
  EXPECT_TRUE(W().m_strServer.IsEmpty());
  EXPECT_EQ(W().m_pConnection, nullptr);
  EXPECT_STREQ(AfxGetApp()->GetProfileString("Options", "DefaultServer", ""), "");
  // A double click on a reachable server moves on.
  W().m_pServerPg->m_list.SelectString(-1, "T1");
  W().m_pServerPg->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_FORMWIZ_SERVER_LIST, LBN_DBLCLK),
                               LPARAM(W().m_pServerPg->m_list.m_hWnd));
  AfxPumpMessages();
  EXPECT_EQ(W().GetActiveIndex(), kTablePage);
  EXPECT_STREQ(W().m_strServer, "T1");
}

// The application's command runs the wizard modally; Cancel makes nothing.
TEST_P(FormWizardTest, TheCommandRunsTheWizardModally) {
  bool bShown = false;
  CModalResponder::ExpectDialog(IDD_FORMWIZ_SERVER, [&](CDialog& page) {
    bShown = true;
    auto* pSheet = dynamic_cast<vyr::CFormWizard*>(page.GetParent());
    ASSERT_NE(pSheet, nullptr);
    CString caption;
    pSheet->GetWindowText(caption);
    EXPECT_STREQ(caption, "表單精靈");
    EXPECT_EQ(pSheet->GetPageCount(), 4);
  }, IDCANCEL);
  m_app->OnFileFormWizard();
  EXPECT_TRUE(bShown);
}

INSTANTIATE_TEST_SUITE_P(Engines, FormWizardTest, ::testing::Values(Engine::Sqlite, Engine::Postgres),
                         koltcomponent::EngineName);

}  // namespace formwizard_test
