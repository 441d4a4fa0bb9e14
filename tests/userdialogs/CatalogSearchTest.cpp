// The table step's catalog search on each engine: the owner and name
// patterns of a plain server, the database, table-space and type filters
// of a server of type 2, the component's own section on a server of type
// 15; adding to the list, no match, and sorting by a column.
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "../ui/UiTest.h"
#include "../userapp/AppTestSupport.h"
#include "../win32/TestSupport.h"
#include "DialogShots.h"
#include "formmodel/FormStore.h"
#include "formmodel/Table.h"
#include "foundations/KoltWrappers.h"
#include "tests/foundations/KoltComponentSupport.h"
#include "ui/ModalResponder.h"
#include "ui/PropertySheet.h"
#include "userdialogs/FakeWiz.h"
#include "userdialogs/FormWiz.h"
#include "commonui/ListHelpers.h"
#include "userdialogs/ObjectListPage.h"
#include "userdialogs/WizServer.h"
#include "win32/MessageBoxResponder.h"

namespace catalog_search_test {

using koltcomponent::Engine;
using koltcomponent::EnvOr;

using Rows = std::vector<std::vector<std::string>>;

// Drives the wizard's table step and the object list inside a running COrlundApp, on SQLite and on
// PostgreSQL. SetUp writes server definitions, starts the application and creates two tables and a
// view under an owner of the test's own; TearDown undoes this in the reverse order. Tests fill a
// page's controls, send it the button's command and read the list back as rows of text. The
// commands run synchronously, so a message box has to be announced with ExpectMessageBox before
// the step that raises it. Form rows lie in the KOLT tables, outside the owner's schema, so tests
// that store forms also delete them.
class CatalogSearchTest : public ::testing::TestWithParam<Engine> {
protected:
  void SetUp() override {
    // GTEST_SKIP returns from SetUp, leaving m_app and m_config null; TearDown therefore looks at
    // IsSkipped before anything else.
    if (pg() && !koltcomponent::PostgresAvailable()) GTEST_SKIP() << "ORLUND_PG_HOST is not set";
    // Both handlers are in place before the application starts, so a dialog or message box that
    // start-up raises unannounced fails the test too.
    CModalResponder::Install([](const CString& what) { ADD_FAILURE() << what.GetString(); });
    ResetMessageBoxes();
    SetUnexpectedMessageBoxHandler([](const std::string& what) { ADD_FAILURE() << what; });
    m_config = std::make_unique<ScopedConfigDir>();
    static std::atomic<int> counter{0};
    // Owners of servers of type 2 have at most 8 characters.
    char owner[16];
    // One letter, five digits of the process id and two of the counter make exactly 8 characters:
    // process 1234567 in its third test gives C3456703. The process id keeps simultaneous runs
    // apart, the counter the tests of one run.
    std::snprintf(owner, sizeof owner, "C%05d%02d", int(::getpid() % 100000), int(++counter % 100));
    m_owner = owner;
    const std::string dir = m_config->Dir();
    const std::string location =
        pg() ? "host=" + EnvOr("ORLUND_PG_HOST", "127.0.0.1") + " port=" + EnvOr("ORLUND_PG_PORT", "5432") +
                   " dbname=" + EnvOr("ORLUND_PG_DB", "postgres")
             : dir + "/data";
    std::system(("mkdir -p '" + dir + "/data'").c_str());
    std::ofstream defs(dir + "/kolt-servers.def");
    // The three servers share one location and differ only in type, so tables created through T1
    // are also found through T2 and T15.
    for (const char* type : {"1", "2", "15"})
      defs << "[server T" << type << "]\ndriver = " << (pg() ? "postgres" : "sqlite") << "\nlocation = " << location
           << "\ntype = " << type << "\n\n";
    // TC keeps its forms in T1's catalog.
    std::system(("mkdir -p '" + dir + "/tc'").c_str());
    // TC is a SQLite server on both engines, with an empty directory of its own; forms listed for
    // it can only come from T1's catalog.
    defs << "[server TC]\ndriver = sqlite\nlocation = " << dir << "/tc\ncatalog-server = T1\n\n";
    // The stream buffers its text, so it is closed here to have the definitions on disk before the
    // application starts.
    defs.close();

    m_app = std::make_unique<COrlundApp>();
    ASSERT_TRUE(StartWith(*m_app, {"/IUserID:" + EnvOr("ORLUND_PG_USER", "tester"),
                                   "/IPassword:" + EnvOr("ORLUND_PG_PASSWORD", "secret")}));
    AfxPumpMessages();
    // On PostgreSQL the owner is a schema, which must exist before a table can be created in it.
    if (pg()) Exec("CREATE SCHEMA " + m_owner);
    Exec("CREATE TABLE " + m_owner + ".DEPT (DNO INTEGER NOT NULL PRIMARY KEY, DNAME VARCHAR(20))");
    Exec("CREATE TABLE " + m_owner + ".EMP (ENO INTEGER NOT NULL PRIMARY KEY, ENAME VARCHAR(20), DNO INTEGER)");
    Exec("CREATE VIEW " + m_owner + ".EMPV AS SELECT ENO, ENAME FROM " + m_owner + ".EMP");
    // Uncommitted tables would be visible only inside the transaction that created them, not to a
    // search on another connection.
    Exec("COMMIT");
  }

  void TearDown() override {
    if (IsSkipped()) return;
    // The sheet goes before the page it shows, and both go before the application whose
    // connections the page uses.
    m_sheet.reset();
    m_owned.reset();
    if (pg() && m_app) {
      // After a failed statement PostgreSQL refuses everything but the end of the transaction, so
      // the rollback comes first or the DROP could fail too. A schema left behind would also match
      // the owner patterns of later tests.
      Exec("ROLLBACK");
      Exec("DROP SCHEMA " + m_owner + " CASCADE");
      Exec("COMMIT");
    }
    if (m_app) Shutdown(*m_app);
    m_app.reset();
    m_config.reset();
    // What is still pending is checked before the responder is uninstalled and the message boxes
    // are reset, which would hide an announced dialog that never came.
    EXPECT_EQ(CModalResponder::Pending(), 0);
    CModalResponder::Uninstall();
    EXPECT_EQ(PendingMessageBoxes(), 0u) << "expected message boxes were not shown";
    SetUnexpectedMessageBoxHandler(nullptr);
    ResetMessageBoxes();
    AfxPumpMessages();
  }

  bool pg() const { return GetParam() == Engine::Postgres; }

  // Runs one statement on T1's connection, asking for that connection on each call because a
  // refused statement elsewhere may have given the earlier one back. COMMIT and ROLLBACK go
  // through the connection's own methods instead of SQL text. A failed ASSERT leaves only this
  // method: the calling test carries on with its next line.
  void Exec(const std::string& sql) {
    IAConnection* conn = m_app->GetLoggedOnConnection("T1");
    ASSERT_NE(conn, nullptr);
    // The caller owns both objects. Locals are destroyed in reverse order, so the statement goes
    // before the collection it came from.
    std::unique_ptr<IAStatements> statements(conn->GetStatementsChecked());
    std::unique_ptr<IAStatement> st(statements->AddChecked());
    if (sql == "COMMIT" || sql == "ROLLBACK") {
      koltcomponent::Take(sql == "COMMIT" ? conn->Commit() : conn->Rollback());
      return;
    }
    st->SetSqlText(sql.c_str());
    const koltcomponent::Outcome o = koltcomponent::Take(st->Execute());
    ASSERT_FALSE(o.error) << sql << ": " << o;
  }

  // The wizard's table step for a server, shown in a wizard sheet.
  CObjectListPage& Open(const char* server) {
    // On a second Open the old sheet goes first, while m_owned still holds its page; that page is
    // deleted only when m_owned takes the new one.
    m_sheet.reset();
    // The command line's user logs on, as the application does for a form.
    EXPECT_NE(m_app->GetLoggedOnConnection(server), nullptr);
    m_page = new CObjectListPage(1, server, TRUE);
    m_sheet = std::make_unique<CPropertySheet>("編輯表格");
    m_sheet->AddPage(m_page);
    m_sheet->SetWizardMode();
    // EXPECT and not ASSERT, because ASSERT returns without a value and this method returns a
    // reference.
    EXPECT_TRUE(m_sheet->Create());
    m_owned.reset(m_page);
    return *m_page;
  }

  // Types the patterns, chooses the type and presses Search (or Add to list).
  void Search(CObjectListPage& page, const std::string& owner, const std::string& name, int nType = 0,
              const char* database = "%", const char* tablespace = "%", UINT nButton = IDC_OBJECT_LIST_SEARCH) {
    page.SetDlgItemText(IDC_OBJECT_LIST_OWNER, owner.c_str());
    page.SetDlgItemText(IDC_OBJECT_LIST_NAME, name.c_str());
    page.SetDlgItemText(IDC_OBJECT_LIST_DATABASE, database);
    page.SetDlgItemText(IDC_OBJECT_LIST_TABLESPACE, tablespace);
    // SetCurSel sends no CBN_SELCHANGE, so the page gets no notice of the type before the button's
    // command arrives.
    page.m_comboType.SetCurSel(nType);
    // The same WM_COMMAND a click would send. SendMessage returns only after the page has handled
    // it, so the list can be read straight afterwards.
    page.SendMessage(WM_COMMAND, MAKEWPARAM(nButton, BN_CLICKED), LPARAM(page.GetDlgItem(int(nButton))->m_hWnd));
  }

  // Reads the list as text, row by row in display order. The filters bring three more columns; the
  // first three are owner, name and type in either layout.
  static Rows ListRows(CObjectListPage& page) {
    Rows rows;
    const int nColumns = page.m_bFiltersShown ? 6 : 3;
    for (int i = 0; i < page.m_list.GetItemCount(); ++i) {
      std::vector<std::string> row;
      for (int c = 0; c < nColumns; ++c) row.emplace_back(page.m_list.GetItemText(i, c).GetString());
      rows.push_back(row);
    }
    return rows;
  }
  // Owner and name of each row.
  static Rows Names(CObjectListPage& page) {
    Rows rows;
    for (auto& r : ListRows(page)) rows.push_back({r[0], r[1]});
    return rows;
  }

  std::string m_owner;
  std::unique_ptr<ScopedConfigDir> m_config;
  std::unique_ptr<COrlundApp> m_app;
  std::unique_ptr<CPropertySheet> m_sheet;
  // Owns the page that m_sheet shows. Members are destroyed in reverse order of declaration, which
  // would delete the page before its sheet; TearDown's explicit resets keep the right order.
  std::unique_ptr<CObjectListPage> m_owned;
  CObjectListPage* m_page = nullptr;
};

TEST_P(CatalogSearchTest, OwnerAndNamePatternsOnAPlainServer) {
  CObjectListPage& page = Open("T1");
  EXPECT_FALSE(page.m_bFiltersShown);
  EXPECT_FALSE(page.m_editDatabase.IsWindowVisible());

  Search(page, m_owner, "%");
  EXPECT_EQ(Names(page), (Rows{{m_owner, "DEPT"}, {m_owner, "EMP"}, {m_owner, "EMPV"}}));
  // Names are upper-cased as the catalog keeps them; "%" is a wildcard.
  std::string lower = m_owner;
  // Only the leading C changes, the rest being digits: C3456703 becomes c3456703. The search then
  // has to upper-case the owner as well as the name pattern.
  for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
  Search(page, lower, "e%");
  EXPECT_EQ(Names(page), (Rows{{m_owner, "EMP"}, {m_owner, "EMPV"}}));
  // One row found is selected at once.
  Search(page, m_owner.substr(0, 6) + "%", "DEPT");
  // The first six characters are the C and the process digits, as in C34567%, so owners of this
  // run's other tests fit the pattern too. A single row depends on each test having removed its
  // schema.
  EXPECT_EQ(Names(page), (Rows{{m_owner, "DEPT"}}));
  EXPECT_EQ(page.m_list.GetNextItem(-1, LVNI_SELECTED), 0);

  ExpectMessageBox(IDOK, "找不到相符的表格。");
  Search(page, m_owner, "NOSUCH%");
  EXPECT_TRUE(Names(page).empty());
}

TEST_P(CatalogSearchTest, AddToListReplacesEqualRowsAndSortingFlipsDirection) {
  CObjectListPage& page = Open("T1");
  Search(page, m_owner, "E%");
  // The list holds EMP and EMPV, and this search finds all three objects. Plain appending would
  // give five rows; leaving the old rows in place would give EMP, EMPV, DEPT.
  Search(page, m_owner, "%", 0, "%", "%", IDC_OBJECT_LIST_ADD_TO_LIST);
  // The equal rows were replaced and moved to the end, each listed once.
  EXPECT_EQ(Names(page), (Rows{{m_owner, "DEPT"}, {m_owner, "EMP"}, {m_owner, "EMPV"}}));

  // Sends the notification a list control gives its parent for a click on a header: no item, hence
  // -1, and the column in iSubItem.
  auto click = [&](int nColumn) {
    NMLISTVIEW nm{};
    nm.hdr = {page.m_list.m_hWnd, IDC_OBJECT_LIST_LIST, UINT(LVN_COLUMNCLICK)};
    nm.iItem = -1;
    nm.iSubItem = nColumn;
    page.SendMessage(WM_NOTIFY, IDC_OBJECT_LIST_LIST, reinterpret_cast<LPARAM>(&nm));
  };
  // The rows already stand in ascending order of name, so this click changes nothing to be seen;
  // the second one shows the sort at work by reversing them.
  click(1);
  EXPECT_EQ(Names(page), (Rows{{m_owner, "DEPT"}, {m_owner, "EMP"}, {m_owner, "EMPV"}}));
  click(1);
  EXPECT_EQ(Names(page), (Rows{{m_owner, "EMPV"}, {m_owner, "EMP"}, {m_owner, "DEPT"}}));
  // Another column starts ascending again; equal owners keep their order.
  click(0);
  EXPECT_EQ(Names(page), (Rows{{m_owner, "EMPV"}, {m_owner, "EMP"}, {m_owner, "DEPT"}}));
}

TEST_P(CatalogSearchTest, FiltersOfAServerOfType2) {
  CObjectListPage& page = Open("T2");
  ASSERT_TRUE(page.m_bFiltersShown);
  EXPECT_TRUE(page.m_editDatabase.IsWindowVisible());
  EXPECT_EQ(page.m_comboType.GetCount(), 4);

  // The names are compared in order with the list's second column. A null notFound means rows are
  // expected; otherwise it is the message announced before the search, and its wording depends on
  // the type chosen: tables, views, aliases or all objects.
  struct Case {
    const char* what;
    std::string owner, name;
    int type;  // 0 tables, 1 views, 2 aliases, 3 all
    const char* database;
    const char* tablespace;
    std::vector<std::string> names;
    const char* notFound;
  } cases[] = {
      {"exact owner, every name, tables", m_owner, "%", 0, "%", "%", {"DEPT", "EMP"}, nullptr},
      {"exact owner, every name, all types", m_owner, "%", 3, "%", "%", {"DEPT", "EMP", "EMPV"}, nullptr},
      {"views only", m_owner, "%", 1, "%", "%", {"EMPV"}, nullptr},
      {"exact owner and name", m_owner, "EMP", 3, "%", "%", {"EMP"}, nullptr},
      {"a name pattern further on", m_owner, "E%P", 0, "%", "%", {"EMP"}, nullptr},
      {"an owner pattern", m_owner.substr(0, 6) + "%", "D%", 0, "%", "%", {"DEPT"}, nullptr},
      {"no database of that name", m_owner, "%", 0, "NODB", "%", {}, "找不到相符的表格。"},
      {"no table space of that name", m_owner, "%", 3, "%", "NOTS", {}, "找不到相符的物件。"},
      {"no aliases", m_owner, "%", 2, "%", "%", {}, "找不到相符的別名。"},
      {"no views of that name", m_owner, "D%", 1, "%", "%", {}, "找不到相符的概略表。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Emptied before each case, so that rows left by the case before cannot pass for this one's
    // result.
    page.m_list.DeleteAllItems();
    if (c.notFound) ExpectMessageBox(IDOK, c.notFound);
    Search(page, c.owner, c.name, c.type, c.database, c.tablespace);
    std::vector<std::string> names;
    for (auto& r : ListRows(page)) names.push_back(r[1]);
    EXPECT_EQ(names, c.names);
  }

  Search(page, m_owner, "%", 3);
  const Rows rows = ListRows(page);
  // An ASSERT, since the lines below index the rows. In order of name they are DEPT, EMP and EMPV:
  // two tables, then the view.
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0][2], "表格");
  EXPECT_EQ(rows[2][2], "檢視");
  if (!pg()) {
    EXPECT_GT(SaveDialogShot(*m_sheet, "table-step-type2"), 200);
  }
}

TEST_P(CatalogSearchTest, AServerOfType15UsesTheComponentsOwnSection) {
  CObjectListPage& page = Open("T15");
  EXPECT_FALSE(page.m_bFiltersShown);
  Search(page, m_owner, "EMP%");
  EXPECT_EQ(Names(page), (Rows{{m_owner, "EMP"}, {m_owner, "EMPV"}}));
}

TEST_P(CatalogSearchTest, TheWizardWalksFromTheServerToTheTablesColumns) {
  ASSERT_NE(m_app->GetLoggedOnConnection("T2"), nullptr);
  CFormWiz wizard(32984);
  wizard.AddEditTablePages();
  ASSERT_TRUE(wizard.Create());
  CWizServer& servers = *wizard.m_pServerPage;
  ASSERT_EQ(servers.m_listServers.GetCount(), 4);
  EXPECT_EQ(servers.m_strChosenServer, "T1");  // the first in sorted order
  // Looked up by its full text because the list is sorted as text: T1, T15, T2, TC. T2 is thus
  // third, not second.
  servers.m_listServers.SetCurSel(servers.m_listServers.FindStringExact(-1, "T2"));
  // Selecting by code sends no LBN_SELCHANGE, so the notification that updates m_strChosenServer
  // is sent by hand.
  servers.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_WIZ_SERVER_LIST, LBN_SELCHANGE), LPARAM(servers.m_listServers.m_hWnd));
  EXPECT_EQ(servers.m_strChosenServer, "T2");

  wizard.PressButton(PSBTN_NEXT);
  AfxPumpMessages();
  ASSERT_EQ(wizard.GetActiveIndex(), 1);
  EXPECT_EQ(m_app->GetProfileString("Options", "DefaultServer", ""), "T2");
  CObjectListPage& tables = *wizard.m_pTablePage;
  EXPECT_TRUE(tables.m_bFiltersShown);
  Search(tables, m_owner, "EMP");
  ASSERT_EQ(Names(tables), (Rows{{m_owner, "EMP"}}));
  EXPECT_EQ(wizard.m_bColumnsLoaded, 0);

  // Calling the handler directly shows its return value: 0 allows the step forward, -1 would keep
  // the page. It also leaves the sheet on the table step, where the test goes on searching.
  EXPECT_EQ(tables.OnWizardNext(), 0);
  EXPECT_EQ(wizard.m_bColumnsLoaded, 1);
  CString owner, name, server;
  wizard.GetTableOwner(owner);
  wizard.GetTableName(name);
  wizard.GetServer(server);
  EXPECT_EQ(owner, m_owner.c_str());
  EXPECT_EQ(name, "EMP");
  EXPECT_EQ(server, "T2");
  // The columns of EMP: ENO, ENAME and DNO. The arrays of names, types and key flags run parallel
  // to this one, so one index means the same column in all of them.
  ASSERT_EQ(wizard.m_columns.GetSize(), 3);
  std::vector<std::string> names;
  for (int i = 0; i < wizard.m_columnNames.GetSize(); ++i) names.emplace_back(wizard.m_columnNames[i].GetString());
  EXPECT_EQ(names, (std::vector<std::string>{"ENO", "ENAME", "DNO"}));
  EXPECT_TRUE(wizard.m_columns[0].bKey);
  EXPECT_TRUE(wizard.m_columns[0].bNotNull);
  EXPECT_TRUE(wizard.m_columns[0].bWithoutQuotes);
  EXPECT_FALSE(wizard.m_columns[1].bKey);
  EXPECT_FALSE(wizard.m_columns[1].bWithoutQuotes);
  EXPECT_EQ(wizard.m_keyFlags.GetSize(), 3);
  // A search backwards from position 0 can match only at the start, so this tests for a prefix:
  // VARCHAR(20) passes, whatever length follows.
  EXPECT_EQ(std::string(wizard.m_columnTypes[1].GetString()).rfind("VARCHAR", 0), 0u) << wizard.m_columnTypes[1].GetString();

  // Finish after choosing another table without Next forgets the columns.
  Search(tables, m_owner, "DEPT");
  EXPECT_TRUE(tables.OnWizardFinish());
  EXPECT_EQ(wizard.m_bColumnsLoaded, 0);
  EXPECT_EQ(wizard.m_columns.GetSize(), 0);
  if (!pg()) {
    EXPECT_GT(SaveDialogShot(wizard, "wizard-table-step"), 200);
  }
  wizard.DestroyWindow();
}

// The table went between the search and Next: describing it fails, which
// gives the server's connection back while the page's busy period on it is
// open. The period ends on a live object, the page stays on its step and
// reconnects for the next search.
TEST_P(CatalogSearchTest, NextOnATableThatWentKeepsThePageUsable) {
  CObjectListPage& page = Open("T1");
  Search(page, m_owner, "DEPT");
  ASSERT_EQ(Names(page), (Rows{{m_owner, "DEPT"}}));
  Exec("DROP TABLE " + m_owner + ".DEPT");
  // Committed so that the drop stands whatever happens to the connection when describing the table
  // fails.
  Exec("COMMIT");
  ExpectMessageBox(IDOK, "");
  // -1 keeps the wizard on this page.
  EXPECT_EQ(page.OnWizardNext(), -1);
  EXPECT_EQ(PendingMessageBoxes(), 0u);
  Search(page, m_owner, "E%");
  EXPECT_EQ(Names(page), (Rows{{m_owner, "EMP"}, {m_owner, "EMPV"}}));
}

// A statement the server refuses at Finish (a condition on a column the
// table lacks) gives the connection back; the next search makes its own
// statement on a fresh connection instead of the page's old one.
TEST_P(CatalogSearchTest, ASearchAfterARefusedStatementFindsAgain) {
  CObjectListPage& page = Open("T1");
  Search(page, m_owner, "EMP");
  ASSERT_EQ(Names(page), (Rows{{m_owner, "EMP"}}));
  ExpectMessageBox(IDOK, "");
  // The caller owns the table DescribeTable returns, and gets null when the server refuses the
  // statement. EMP and ENO exist, so the unknown column in the condition is the only cause of the
  // refusal.
  std::unique_ptr<CTable> pTable(page.DescribeTable(("SELECT ENO FROM " + m_owner + ".EMP WHERE NOSUCH = 1").c_str()));
  EXPECT_EQ(pTable, nullptr);
  EXPECT_EQ(PendingMessageBoxes(), 0u);
  Search(page, m_owner, "D%");
  EXPECT_EQ(Names(page), (Rows{{m_owner, "DEPT"}}));
}

TEST_P(CatalogSearchTest, TheObjectListSheetSearchesStoredFormsAtOnce) {
  CFakeWiz sheet;
  CObjectListPage& page = *sheet.m_pObjectListPage;
  page.m_strServerName = "T1";
  page.m_strOwnerPattern = m_owner.c_str();
  page.m_strNamePattern = "";
  sheet.AddObjectListPage();
  // Announced before Create, because the page searches as the sheet opens, with no button pressed.
  // For the same reason the server and the patterns were set beforehand.
  ExpectMessageBox(IDOK, "找不到相符的表單。");
  ASSERT_TRUE(sheet.Create());
  AfxPumpMessages();
  EXPECT_EQ(PendingMessageBoxes(), 0u);
  // Only the page's own buttons end the sheet; the empty name became "%".
  EXPECT_FALSE(sheet.GetDlgItem(ID_WIZNEXT)->IsWindowVisible());
  EXPECT_FALSE(sheet.GetDlgItem(IDCANCEL)->IsWindowVisible());
  EXPECT_TRUE(page.m_btnOpen.IsWindowVisible());
  EXPECT_FALSE(page.m_btnOpen.IsWindowEnabled());
  EXPECT_FALSE(page.m_btnDelete.IsWindowEnabled());
  EXPECT_EQ(page.m_strNamePattern, "%");
  EXPECT_FALSE(page.m_editDatabase.IsWindowVisible());
  CString title;
  sheet.GetWindowText(title);
  EXPECT_EQ(title, "Object list");
  sheet.DestroyWindow();
}

TEST_P(CatalogSearchTest, TheObjectListDeletesOnlyTableEditingForms) {
  // A designer's form (kind 3) and a table-editing form (kind 4).
  {
    IAConnection* conn = m_app->GetLoggedOnConnection("T1");
    ASSERT_NE(conn, nullptr);
    CFormStore store(*m_app->GetServer("T1"), *conn, 0, FALSE);
    const BYTE data[] = {1, 2, 3};
    ASSERT_TRUE(store.InsertRows(3, m_owner.c_str(), "DESIGNED", "", TRUE, data, sizeof data));
    ASSERT_TRUE(store.InsertRows(3, m_owner.c_str(), "EDITTABLE", "", TRUE, data, sizeof data));
    // Both forms were stored by the same call, so the kind changed here is what separates them
    // when the buttons are enabled.
    Exec("UPDATE KOLT.FORMS SET KIND = 4 WHERE OWNER = '" + m_owner + "' AND NAME = 'EDITTABLE'");
    Exec("COMMIT");
  }
  CFakeWiz sheet;
  CObjectListPage& page = *sheet.m_pObjectListPage;
  page.m_strServerName = "T1";
  page.m_strOwnerPattern = m_owner.c_str();
  sheet.AddObjectListPage();
  ASSERT_TRUE(sheet.Create());
  AfxPumpMessages();
  ASSERT_EQ(Names(page), (Rows{{m_owner, "DESIGNED"}, {m_owner, "EDITTABLE"}}));
  ASSERT_EQ(page.m_arrFormKinds.GetSize(), 2);
  // The kinds run parallel to the list's rows, so deleting a row must remove its entry here too,
  // or later rows would be judged by another form's kind.
  EXPECT_EQ(page.m_arrFormKinds[0], 3u);
  EXPECT_EQ(page.m_arrFormKinds[1], 4u);

  SelectListItem(page.m_list, 0);
  EXPECT_TRUE(page.m_btnOpen.IsWindowEnabled());
  EXPECT_FALSE(page.m_btnDelete.IsWindowEnabled());
  SelectListItem(page.m_list, 1);
  EXPECT_TRUE(page.m_btnDelete.IsWindowEnabled());
  EXPECT_TRUE(page.m_btnModify.IsWindowEnabled());

  // No at the question keeps it; Yes deletes it from the catalog and the list.
  ExpectMessageBox(IDNO, "您確定要刪除表單 " + m_owner + ".EDITTABLE 嗎？");
  page.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_OBJECT_LIST_DELETE, BN_CLICKED), LPARAM(page.m_btnDelete.m_hWnd));
  EXPECT_EQ(page.m_list.GetItemCount(), 2);
  // The same question as before, this time expected by only a part of its text.
  ExpectMessageBox(IDYES, "EDITTABLE");
  page.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_OBJECT_LIST_DELETE, BN_CLICKED), LPARAM(page.m_btnDelete.m_hWnd));
  EXPECT_EQ(Names(page), (Rows{{m_owner, "DESIGNED"}}));
  EXPECT_EQ(page.m_arrFormKinds.GetSize(), 1);
  {
    IAConnection* conn = m_app->GetLoggedOnConnection("T1");
    ASSERT_NE(conn, nullptr);
    CFormStore store(*m_app->GetServer("T1"), *conn, 0, FALSE);
    // Starts as the opposite of the expected answer, so a value left untouched would fail. The
    // return value says only that the query worked; whether the form exists comes back in this
    // variable.
    BOOL bEdittable = TRUE;
    EXPECT_TRUE(store.FormExists(m_owner.c_str(), "EDITTABLE", bEdittable));
    EXPECT_FALSE(bEdittable);
    BOOL bDesigned = FALSE;
    EXPECT_TRUE(store.FormExists(m_owner.c_str(), "DESIGNED", bDesigned));
    EXPECT_TRUE(bDesigned);
    // The form rows are outside the test's schema, so dropping that schema would leave them in a
    // PostgreSQL catalog.
    ASSERT_TRUE(store.DeleteFormRows(m_owner.c_str(), "DESIGNED"));
    Exec("COMMIT");
  }
  sheet.DestroyWindow();
}

// The object list of a server whose forms are kept on another server's
// catalog lists that catalog's forms; each search writes the owner typed
// as the next default.
TEST_P(CatalogSearchTest, TheObjectListSearchesTheCatalogServer) {
  {
    IAConnection* conn = m_app->GetLoggedOnConnection("T1");
    ASSERT_NE(conn, nullptr);
    CFormStore store(*m_app->GetServer("T1"), *conn, 0, FALSE);
    const BYTE data[] = {1, 2, 3};
    ASSERT_TRUE(store.InsertRows(3, m_owner.c_str(), "KEPT", "", TRUE, data, sizeof data));
    Exec("COMMIT");
  }
  CFakeWiz sheet;
  CObjectListPage& page = *sheet.m_pObjectListPage;
  page.m_strServerName = "TC";
  page.m_strOwnerPattern = m_owner.c_str();
  sheet.AddObjectListPage();
  ASSERT_TRUE(sheet.Create());
  AfxPumpMessages();
  EXPECT_EQ(Names(page), (Rows{{m_owner, "KEPT"}}));
  EXPECT_EQ(m_app->GetProfileString("Options", "DefaultOwner", ""), CString(m_owner.c_str()));
  sheet.DestroyWindow();
  {
    IAConnection* conn = m_app->GetLoggedOnConnection("T1");
    ASSERT_NE(conn, nullptr);
    CFormStore store(*m_app->GetServer("T1"), *conn, 0, FALSE);
    ASSERT_TRUE(store.DeleteFormRows(m_owner.c_str(), "KEPT"));
    Exec("COMMIT");
  }
}

// Deleting a table-editing form whose description rows the server refuses
// to delete: the form's own rows are not deleted either, now or by the
// next search's commit.
TEST_P(CatalogSearchTest, ARefusedDeleteKeepsTheWholeForm) {
  {
    IAConnection* conn = m_app->GetLoggedOnConnection("T1");
    ASSERT_NE(conn, nullptr);
    CFormStore store(*m_app->GetServer("T1"), *conn, 0, FALSE);
    const BYTE data[] = {'<', 'x', '/', '>'};
    ASSERT_TRUE(store.InsertFseRows(FALSE, m_owner.c_str(), "EDITTABLE", "", TRUE, data, sizeof data));
    ASSERT_TRUE(store.InsertFseRows(TRUE, m_owner.c_str(), "EDITTABLE", "", TRUE, data, sizeof data));
    // Either trigger makes the server refuse to delete this owner's rows of KOLT.FORMXML, with
    // "kept" as the error text. On PostgreSQL the trigger sits on a shared table, so its name
    // carries the owner and its condition spares other owners' rows.
    if (pg()) {
      Exec("CREATE FUNCTION " + m_owner + ".KEEP() RETURNS trigger LANGUAGE plpgsql AS 'BEGIN RAISE EXCEPTION ''kept''; END'");
      Exec("CREATE TRIGGER KEEP_" + m_owner + " BEFORE DELETE ON KOLT.FORMXML FOR EACH ROW WHEN (OLD.OWNER = '" +
           m_owner + "') EXECUTE FUNCTION " + m_owner + ".KEEP()");
    } else {
      // A trigger of this connection's own, on the catalog's table.
      Exec("CREATE TEMP TRIGGER KEEP BEFORE DELETE ON KOLT.FORMXML WHEN OLD.OWNER = '" + m_owner +
           "' BEGIN SELECT RAISE(ABORT, 'kept'); END");
    }
    Exec("COMMIT");
  }
  CFakeWiz sheet;
  CObjectListPage& page = *sheet.m_pObjectListPage;
  page.m_strServerName = "T1";
  page.m_strOwnerPattern = m_owner.c_str();
  sheet.AddObjectListPage();
  ASSERT_TRUE(sheet.Create());
  AfxPumpMessages();
  ASSERT_EQ(Names(page), (Rows{{m_owner, "EDITTABLE"}}));
  SelectListItem(page.m_list, 0);
  // Two boxes in this order: Yes to the question, then the server's error with the trigger's text.
  ExpectMessageBox(IDYES, "EDITTABLE");
  ExpectMessageBox(IDOK, "kept");
  page.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_OBJECT_LIST_DELETE, BN_CLICKED), LPARAM(page.m_btnDelete.m_hWnd));
  EXPECT_EQ(PendingMessageBoxes(), 0u);
  EXPECT_EQ(Names(page), (Rows{{m_owner, "EDITTABLE"}}));
  // The next search commits its own work, which holds no delete.
  page.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_OBJECT_LIST_SEARCH, BN_CLICKED), LPARAM(page.GetDlgItem(IDC_OBJECT_LIST_SEARCH)->m_hWnd));
  // SQLite's ABORT undoes only the refused statement and keeps the transaction open. Had the
  // form's own rows been deleted earlier in it, this search's commit would have made that final.
  EXPECT_EQ(Names(page), (Rows{{m_owner, "EDITTABLE"}}));
  sheet.DestroyWindow();
  {
    IAConnection* conn = m_app->GetLoggedOnConnection("T1");
    ASSERT_NE(conn, nullptr);
    CFormStore store(*m_app->GetServer("T1"), *conn, 0, FALSE);
    BOOL bEdittable = FALSE;
    EXPECT_TRUE(store.FormExists(m_owner.c_str(), "EDITTABLE", bEdittable));
    EXPECT_TRUE(bEdittable);
    // The trigger goes first, as it would refuse the delete from KOLT.FORMXML below.
    if (!pg()) Exec("DROP TRIGGER TEMP.KEEP");
    else Exec("DROP TRIGGER KEEP_" + m_owner + " ON KOLT.FORMXML");
    Exec("DELETE FROM KOLT.FORMXML WHERE OWNER = '" + m_owner + "'");
    ASSERT_TRUE(store.DeleteFormRows(m_owner.c_str(), "EDITTABLE"));
    Exec("COMMIT");
  }
}

// Each test runs once per engine; the PostgreSQL runs are skipped when no host is set.
INSTANTIATE_TEST_SUITE_P(Engines, CatalogSearchTest, ::testing::Values(Engine::Sqlite, Engine::Postgres),
                         koltcomponent::EngineName);

}  // namespace catalog_search_test
