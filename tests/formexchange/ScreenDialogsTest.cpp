// The screen import's two dialogs as real windows over the real component
// on each engine, with a small SRVNPNL1 of the test's own: the patterns
// sent for owner and id, the list by patterns (no match, a typed
// apostrophe, a missing catalog), the choice of a row, and the import
// command from the first dialog through the list to the profile.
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
#include "formexchange/ScreenImportDlg.h"
#include "formexchange/ScreenListDlg.h"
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

namespace screen_dialogs_test {

using koltcomponent::Engine;
using koltcomponent::EnvOr;
using Rows = std::vector<std::vector<std::string>>;

// What each pattern helper sends, and which catalog values a typed pattern
// then keeps.
TEST(ScreenPatterns, SentWithRoomForBlanksAndHeldToWhatWasTyped) {
  // An owner is cut to eight characters, the width of the catalog's OWNER column, and gets a
  // closing "%" so that blank-padded values still match: "ABCDEFGHIJ" is sent as 'ABCDEFGH%'. The
  // cut counts characters, not bytes, since "王小明" takes nine bytes in UTF-8 and is sent whole. A
  // typed "%" is kept, so "AB%" goes out with two, which in LIKE match the same as one.
  const struct {
    const char* owner;
    const char* sent;
  } owners[] = {
      {"AB", "'AB%'"},         {"AB%", "'AB%%'"}, {"%", "'%%'"},       {"ABCDEFGHIJ", "'ABCDEFGH%'"},
      {"O'K", "'O''K%'"},      {"王小明", "'王小明%'"},
  };
  for (const auto& c : owners) EXPECT_STREQ(vyr::ScreenOwnerPattern(c.owner), c.sent) << c.owner;
  // Ids follow the same scheme. Each of the four apostrophes in the last pattern is doubled, so
  // the text stays one SQL literal instead of closing it and adding a condition.
  EXPECT_STREQ(vyr::ScreenIdPattern("P%"), "'P%%'");
  EXPECT_STREQ(vyr::ScreenIdPattern("PNL1"), "'PNL1%'");
  EXPECT_STREQ(vyr::ScreenIdPattern("X' OR '1'='1"), "'X'' OR ''1''=''1%'");
  // The added "%" fetches too much: typing "AB" also brings "ABC" from the server. This second
  // test narrows the result to what was typed, ignoring the value's trailing blanks but not its
  // case, with "_" standing for one character even when that is three bytes long, as in "王_明".
  const struct {
    const char* value;
    const char* pattern;
    BOOL matches;
  } matches[] = {
      {"AB      ", "AB", TRUE},  {"AB", "AB", TRUE},         {"ABC     ", "AB", FALSE},  {"ab", "AB", FALSE},
      {"AB", "A_", TRUE},        {"ABC", "A_", FALSE},       {"ABC", "AB%", TRUE},     {"XABC", "%B%", TRUE},
      {"王小明", "王_明", TRUE}, {"X1", "X' OR '1'='1", FALSE}, {"", "%", TRUE},       {"AB", "%C", FALSE},
  };
  for (const auto& c : matches)
    EXPECT_EQ(vyr::ScreenPatternMatches(c.value, c.pattern), c.matches) << c.value << " / " << c.pattern;
  // A plain name or one already properly quoted passes unchanged. Anything else is wrapped in the
  // given quote character, with that character doubled inside: "a'b" with an apostrophe as the
  // quote becomes 'a''b'. The result can therefore name just one catalog, even when the text holds
  // a dot, a comma or a half-open quote.
  const struct {
    const char* owner;
    char quote;
    const char* sent;
  } catalogs[] = {
      {"Vyr", '"', "Vyr"},
      {"VYR_1", '"', "VYR_1"},
      {"\"My Cat\"", '"', "\"My Cat\""},
      {"A.SRVNPNL1 X, B", '"', "\"A.SRVNPNL1 X, B\""},
      {"\"bad", '"', "\"\"\"bad\""},
      {"a'b", '\'', "'a''b'"},
  };
  for (const auto& c : catalogs) EXPECT_STREQ(vyr::ScreenCatalogQualifier(c.owner, c.quote), c.sent) << c.owner;
}

// Each test gets its own configuration folder, application object and catalog, and talks to server
// T1 through the same connection class as the dialogs. The engine parameter decides whether T1 is
// SQLite or PostgreSQL.
class ScreenDialogsTest : public ::testing::TestWithParam<Engine> {
protected:
  void SetUp() override {
    // The skip comes before anything is installed or created, which is why TearDown returns at
    // once for a skipped test.
    if (pg() && !koltcomponent::PostgresAvailable()) GTEST_SKIP() << "ORLUND_PG_HOST is not set";
    // A dialog or message box that no test announced becomes a test failure through these two
    // handlers.
    CModalResponder::Install([](const CString& what) { ADD_FAILURE() << what.GetString(); });
    ResetMessageBoxes();
    SetUnexpectedMessageBoxHandler([](const std::string& what) { ADD_FAILURE() << what; });
    KoltRegisterFactories();
    m_config = std::make_unique<ScopedConfigDir>();
    // The catalog name joins the last five digits of the process id and a running number, so tests
    // and parallel runs on one PostgreSQL server keep apart: process 1234567 gives SCR3456701
    // first, then SCR3456702. Capitals and digits make it a plain name that needs no quoting.
    static std::atomic<int> counter{0};
    char owner[24];
    std::snprintf(owner, sizeof owner, "SCR%05d%02d", int(::getpid() % 100000), int(++counter % 100));
    m_catalog = owner;
    const std::string dir = m_config->Dir();
    std::string location = dir + "/data";
    if (pg()) {
      location = "host=" + EnvOr("ORLUND_PG_HOST", "127.0.0.1") + " port=" + EnvOr("ORLUND_PG_PORT", "5432") +
                 " dbname=" + EnvOr("ORLUND_PG_DB", "postgres") + " user=" + EnvOr("ORLUND_PG_USER", "postgres");
      if (!EnvOr("ORLUND_PG_PASSWORD", "").empty()) location += " password=" + EnvOr("ORLUND_PG_PASSWORD", "");
    }
    // The SQLite location is this folder, so it has to exist before the server is first used. On
    // PostgreSQL the folder stays unused.
    std::filesystem::create_directories(dir + "/data");
    const std::string path = dir + "/servers.def";
    // The temporary stream closes at the end of this statement, so the definitions are complete on
    // disk before the enterprise object is pointed at them below.
    std::ofstream(path) << "[server T1]\ndriver = " << (pg() ? "postgres" : "sqlite") << "\nlocation = " << location
                        << "\n";
    m_app = std::make_unique<CVyrApp>();
    m_app->m_pEnterprise = new CKoltEnterprise;
    ASSERT_TRUE(m_app->m_pEnterprise->m_dispatch.CreateDispatch(KoltDispatch::kEnterpriseProgId));
    m_app->m_pEnterprise->m_dispatch.SetServerDefinitionFile(path.c_str());
    ASSERT_TRUE(m_app->m_pEnterprise->CheckStartupError()) << m_app->m_pEnterprise->m_error.m_strError;
    // On PostgreSQL the qualifier is a schema, which must exist before the table.
    if (pg()) Exec("CREATE SCHEMA " + m_catalog);
    // The catalog keeps owners and ids fixed-width.
    Exec("CREATE TABLE " + m_catalog +
         ".SRVNPNL1 (OWNER CHAR(8) NOT NULL, PNLID CHAR(18) NOT NULL, DESCR VARCHAR(60), TBLIDS VARCHAR(254), "
         "PRIMTBL VARCHAR(40), JOINS VARCHAR(254), ORDERS VARCHAR(254))");
    // The values are SQL literals with their own quotes, so that NULL can stand among them. PNL2
    // goes in before PNL1 to show that the list sorts, and the row with an empty owner must stay
    // out of the "%" list.
    const char* rows[][3] = {
        {"'AB'", "'PNL2'", "'Second screen'"}, {"'AB'", "'PNL1'", "'First screen'"},
        {"'ABC'", "'X1'", "NULL"},               {"'O''K'", "'Q1'", "'quoted owner'"},
        {"''", "'BLANK'", "'no owner'"},
    };
    for (const auto& r : rows)
      Exec("INSERT INTO " + m_catalog + ".SRVNPNL1 (OWNER, PNLID, DESCR, TBLIDS, PRIMTBL) VALUES (" + r[0] + ", " +
           r[1] + ", " + r[2] + ", 'HR.EMP', 'HR.EMP')");
    // Committed so that a rollback after one of the provoked errors cannot take the table and its
    // rows away.
    ASSERT_TRUE(Connection()->Commit());
  }

  void TearDown() override {
    if (IsSkipped()) return;
    if (m_app) {
      // The catalog is dropped while the application still holds its connection, so this has to
      // come before ExitInstance. CASCADE takes the table along with the schema; on SQLite the
      // table is dropped by itself.
      Exec(pg() ? "DROP SCHEMA " + m_catalog + " CASCADE" : "DROP TABLE " + m_catalog + ".SRVNPNL1");
      Connection()->Commit();
      m_app->ExitInstance();
      m_app.reset();
    }
    m_config.reset();
    // Counted before Uninstall, so that an announced dialog that never opened fails the test.
    EXPECT_EQ(CModalResponder::Pending(), 0);
    CModalResponder::Uninstall();
    EXPECT_EQ(PendingMessageBoxes(), 0u) << "expected message boxes were not shown";
    SetUnexpectedMessageBoxHandler(nullptr);
    ResetMessageBoxes();
    AfxPumpMessages();
  }

  bool pg() const { return GetParam() == Engine::Postgres; }

  CKoltConnection* Connection() {
    CKoltConnection* conn = m_app->GetServerConnection("T1", TRUE);
    EXPECT_NE(conn, nullptr);
    return conn;
  }

  // The assertions here leave just this function. A caller goes on after a failed statement,
  // though the test is already marked as failed.
  void Exec(const std::string& sql) {
    CKoltConnection* conn = Connection();
    ASSERT_NE(conn, nullptr);
    std::unique_ptr<CKoltStatement> st(conn->NewStatement());
    ASSERT_TRUE(st);
    st->m_dispatch.SetSqlText(sql.c_str());
    ASSERT_TRUE(st->Execute()) << sql << ": " << st->m_error.m_strError.GetString();
  }

  // Reads owner, id and description of each row in list order. Owner and id are fixed-width in the
  // catalog, so trailing blanks are cut before comparing: "AB" followed by six blanks gives "AB".
  static Rows ListRows(vyr::CScreenListDlg& d) {
    Rows rows;
    for (int i = 0; i < d.m_wndList.GetItemCount(); ++i) {
      std::vector<std::string> row;
      for (int c = 0; c < 3; ++c) {
        CString text = d.m_wndList.GetItemText(i, c);
        text.TrimRight(' ');
        row.push_back(text.GetString());
      }
      rows.push_back(row);
    }
    return rows;
  }
  // Sends what the control itself would send to its parent: id and notification code packed into
  // wParam, its window handle in lParam. SendMessage returns after the handler has run, so the
  // next line of a test already sees the result. The id must belong to a control of the dialog.
  static void Command(CWnd& d, int id, int code = BN_CLICKED) {
    d.SendMessage(WM_COMMAND, MAKEWPARAM(id, code), LPARAM(d.GetDlgItem(id)->m_hWnd));
  }
  static void Texts(CWnd& d, const std::string& catalog, const char* owner, const char* id) {
    d.SetDlgItemText(IDC_VYR_SCRLIST_CATALOG_OWNER, catalog.c_str());
    d.SetDlgItemText(IDC_VYR_SCRLIST_SCREEN_OWNER, owner);
    d.SetDlgItemText(IDC_VYR_SCRLIST_SCREEN_ID, id);
  }
  // The fallback text tells a key that was never written from one stored as an empty string.
  static std::string Profile(const char* key) {
    return AfxGetApp()->GetProfileString("Options", key, "<none>").GetString();
  }
  static void Keep(CWnd& wnd, const char* name) {
    if (const QString dir = qEnvironmentVariable("ORLUND_SCREENSHOT_DIR"); !dir.isEmpty())
      wnd.GetQWidget()->grab().save(dir + "/" + name);
  }

  std::unique_ptr<ScopedConfigDir> m_config;
  std::unique_ptr<CVyrApp> m_app;
  std::string m_catalog;
};

// The list by owner and id patterns: an exact owner finds its screens
// (blank-padded in the catalog), "%" every screen with an owner; OK waits
// for a row and gives owner and id without their blanks; Refresh waits for
// all three texts and the rows stay until it is pressed.
TEST_P(ScreenDialogsTest, ScreensAreListedByPatternAndChosen) {
  vyr::CScreenListDlg dlg(nullptr, "T1");
  dlg.m_strCatalogOwner = m_catalog.c_str();
  dlg.m_strScreenOwner = "AB";
  // The closing IDCANCEL ends the dialog if the steps leave it open. DoModal returning IDOK below
  // therefore proves that the OK command closed it.
  CModalResponder::ExpectDialog(IDD_VYR_SCREEN_LIST, [&](CDialog&) {
    CString id;
    dlg.GetDlgItemText(IDC_VYR_SCRLIST_SCREEN_ID, id);
    EXPECT_STREQ(id, "%");
    // The server is sent 'AB%', which also finds owner ABC, yet X1 is missing here because the
    // typed "AB" has no wildcard.
    EXPECT_EQ(ListRows(dlg), (Rows{{"AB", "PNL1", "First screen"}, {"AB", "PNL2", "Second screen"}}));
    EXPECT_FALSE(dlg.m_btnOK.IsWindowEnabled());
    EXPECT_TRUE(dlg.m_btnRefresh.IsWindowEnabled());
    Keep(dlg, "vyr-screen-list.png");

    Texts(dlg, m_catalog, "%", "%");
    EXPECT_EQ(dlg.m_wndList.GetItemCount(), 2) << "rows stay until Refresh";
    Command(dlg, IDC_VYR_SCRLIST_REFRESH);
    // Four of the five rows: the one with an empty owner is left out, and a NULL description shows
    // as empty text.
    EXPECT_EQ(ListRows(dlg), (Rows{{"AB", "PNL1", "First screen"},
                                   {"AB", "PNL2", "Second screen"},
                                   {"ABC", "X1", ""},
                                   {"O'K", "Q1", "quoted owner"}}));
    Texts(dlg, m_catalog, "AB", "");
    EXPECT_FALSE(dlg.m_btnRefresh.IsWindowEnabled());
    Texts(dlg, m_catalog, "AB", "P%");
    EXPECT_TRUE(dlg.m_btnRefresh.IsWindowEnabled());

    // A typed apostrophe is part of the pattern, not the end of it.
    Texts(dlg, m_catalog, "O'K", "%");
    Command(dlg, IDC_VYR_SCRLIST_REFRESH);
    EXPECT_EQ(ListRows(dlg), (Rows{{"O'K", "Q1", "quoted owner"}}));
    // No id matches this text as a pattern. Had the apostrophe ended the literal, the added
    // condition would be true for each row and the list would fill instead of emptying.
    Texts(dlg, m_catalog, "%", "X' OR '1'='1");
    ExpectMessageBox(IDOK, "找不到相符的畫面。");
    Command(dlg, IDC_VYR_SCRLIST_REFRESH);
    EXPECT_EQ(dlg.m_wndList.GetItemCount(), 0);
    EXPECT_FALSE(dlg.m_btnOK.IsWindowEnabled());

    Texts(dlg, m_catalog, "AB%", "%");
    Command(dlg, IDC_VYR_SCRLIST_REFRESH);
    EXPECT_EQ(dlg.m_wndList.GetItemCount(), 3);
    // Rows are sorted by owner and then id, so index 2, after the two screens of AB, is X1 of
    // owner ABC.
    SelectListItem(dlg.m_wndList, 2);
    EXPECT_TRUE(dlg.m_btnOK.IsWindowEnabled());
    Command(dlg, IDOK);
  }, IDCANCEL);
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_STREQ(dlg.m_strChosenOwner, "ABC");
  EXPECT_STREQ(dlg.m_strChosenId, "X1");
  EXPECT_STREQ(dlg.m_strCatalogOwner, m_catalog.c_str());
}

// A catalog without the screen table is the component's error, shown; the
// list stays open and empty; a catalog name that tries to be more than a
// name is one name. Double-clicking a row chooses it.
TEST_P(ScreenDialogsTest, MissingCatalogIsReportedAndDoubleClickChooses) {
  vyr::CScreenListDlg dlg(nullptr, "T1");
  dlg.m_strCatalogOwner = "NOSUCH";
  // Announced before DoModal because the list is already queried while the dialog opens, and that
  // first query fails.
  ExpectMessageBox(IDOK, "SRVNPNL1");
  CModalResponder::ExpectDialog(IDD_VYR_SCREEN_LIST, [&](CDialog&) {
    EXPECT_EQ(dlg.m_wndList.GetItemCount(), 0);
    CString text;
    dlg.GetDlgItemText(IDC_VYR_SCRLIST_SCREEN_OWNER, text);
    EXPECT_STREQ(text, "%");
    // Pasted into the statement as it is, this text would give a valid join of the table with
    // itself. Quoted as one name it is a catalog that does not exist, so an error is due and no
    // rows.
    Texts(dlg, m_catalog + ".SRVNPNL1 A, " + m_catalog, "%", "%");
    ExpectMessageBox(IDOK);
    Command(dlg, IDC_VYR_SCRLIST_REFRESH);
    EXPECT_EQ(dlg.m_wndList.GetItemCount(), 0);

    // PostgreSQL refuses further statements in a transaction once one has failed, until it is
    // rolled back. Finding a row here shows that the connection works again after the two errors.
    Texts(dlg, m_catalog, "AB", "PNL2");
    Command(dlg, IDC_VYR_SCRLIST_REFRESH);
    ASSERT_EQ(dlg.m_wndList.GetItemCount(), 1);
    SelectListItem(dlg.m_wndList, 0);
    // The notification a list control sends its parent on a double click. NM_DBLCLK is negative,
    // so it needs the cast to the unsigned code field inside braces.
    NMHDR nm{dlg.m_wndList.m_hWnd, IDC_VYR_SCRLIST_LIST, UINT(NM_DBLCLK)};
    dlg.SendMessage(WM_NOTIFY, IDC_VYR_SCRLIST_LIST, LPARAM(&nm));
  }, IDCANCEL);
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_STREQ(dlg.m_strChosenOwner, "AB");
  EXPECT_STREQ(dlg.m_strChosenId, "PNL2");
}

// The import command: the first dialog refuses a missing screen id, its
// List button hands server, catalog and owner to the screen list, the
// choice there is written to the profile, and the form is asked of the
// document template.
TEST_P(ScreenDialogsTest, ImportCommandGoesThroughTheList) {
  AfxGetApp()->WriteProfileString("Options", "DefaultServer", "T1");
  AfxGetApp()->WriteProfileString("Options", "CatalogOwner", m_catalog.c_str());
  AfxGetApp()->WriteProfileString("Options", "DefaultOwner", "%");
  CModalResponder::ExpectDialog(IDD_VYR_SCREEN_IMPORT, [&](CDialog& d) {
    auto& dlg = dynamic_cast<vyr::CScreenImportDlg&>(d);
    CString server, catalog, owner;
    dlg.m_wndServer.GetWindowText(server);
    d.GetDlgItemText(IDC_VYR_SCRIMP_CATALOG_OWNER, catalog);
    d.GetDlgItemText(IDC_VYR_SCRIMP_SCREEN_OWNER, owner);
    EXPECT_STREQ(server, "T1");
    EXPECT_STREQ(catalog, m_catalog.c_str());
    EXPECT_STREQ(owner, "") << "the match-all owner is not offered";
    // Server and catalog are filled from the profile, so the focus waits on the first text still
    // missing.
    EXPECT_EQ(CWnd::GetFocus(), &dlg.m_editScreenOwner);
    Keep(d, "vyr-screen-import.png");

    d.SetDlgItemText(IDC_VYR_SCRIMP_SCREEN_OWNER, "AB");
    ExpectMessageBox(IDOK, "您必須指定要開啟的表單。");
    Command(d, IDOK);
    EXPECT_TRUE(d.IsWindowVisible());
    // This opens the screen list inside the first dialog's own steps. Its answer is queued below,
    // before the import command starts, so both are in place by then.
    Command(d, IDC_VYR_SCRIMP_LIST);
  }, IDCANCEL);
  CModalResponder::ExpectDialog(IDD_VYR_SCREEN_LIST, [&](CDialog& d) {
    auto& list = dynamic_cast<vyr::CScreenListDlg&>(d);
    EXPECT_STREQ(list.m_strServer, "T1");
    ASSERT_EQ(ListRows(list), (Rows{{"AB", "PNL1", "First screen"}, {"AB", "PNL2", "Second screen"}}));
    // Index 1 is PNL2, as the list is sorted by id within the owner.
    SelectListItem(list.m_wndList, 1);
    Command(d, IDOK);
  }, IDCANCEL);
  // DefaultOwner moving from "%" to "AB" shows that the choice in the list also confirmed the
  // first dialog. Left open, that one would have ended with IDCANCEL and written nothing.
  m_app->OnFileImportScreen();
  EXPECT_EQ(Profile("CatalogOwner"), m_catalog);
  EXPECT_EQ(Profile("DefaultServer"), "T1");
  EXPECT_EQ(Profile("DefaultOwner"), "AB");

  // Cancel in the first dialog writes nothing.
  AfxGetApp()->WriteProfileString("Options", "DefaultOwner", "ZZ");
  CModalResponder::ExpectDialog(IDD_VYR_SCREEN_IMPORT, [](CDialog&) {}, IDCANCEL);
  m_app->OnFileImportScreen();
  EXPECT_EQ(Profile("DefaultOwner"), "ZZ");
}

// Each test runs once per engine; the PostgreSQL runs are skipped when no server is configured.
INSTANTIATE_TEST_SUITE_P(Engines, ScreenDialogsTest, ::testing::Values(Engine::Sqlite, Engine::Postgres),
                         koltcomponent::EngineName);

}  // namespace screen_dialogs_test
