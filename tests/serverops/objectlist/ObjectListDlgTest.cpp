// The designer's object list as a real window over the real component, on
// each engine: the tables of a plain server, of a server with databases and
// table spaces (type 2) and of a server of type 15 (the component's own
// section); the forms of a server's catalog and of a catalog kept on
// another server, opened and deleted; listing again, sorting, no match and
// the refusals. With ORLUND_SCREENSHOT_DIR set the list leaves a picture.
#include <QWidget>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "../../ui/UiTest.h"
#include "afx/WinApp.h"
#include "com/OleVariant.h"
#include "commonui/ListHelpers.h"
#include "formmodel/FormStore.h"
#include "kolt/dispatch/KoltRegisterFactories.h"
#include "res/vyr/resource.h"
#include "serverops/KoltConnection.h"
#include "serverops/KoltEnterprise.h"
#include "serverops/KoltServer.h"
#include "serverops/KoltStatement.h"
#include "serverops/ObjectListDlg.h"
#include "tests/foundations/KoltComponentSupport.h"
#include "tests/win32/TestSupport.h"
#include "ui/ModalResponder.h"
#include "vyrapp/VyrApp.h"
#include "win32/MessageBoxResponder.h"

namespace objectlist_test {

using koltcomponent::Engine;
using koltcomponent::EnvOr;
using Rows = std::vector<std::vector<std::string>>;

// The tables page as the list sees it: the tables it was given.
class CTablesTarget : public vyr::IObjectListTables {
public:
  // Kept in call order as "owner.name", so a test can check the sequence as well as the tables.
  void AddTable(const CString& strOwner, const CString& strName) override {
    added.push_back(std::string(strOwner.GetString()) + "." + strName.GetString());
  }
  std::vector<std::string> added;
};

// Runs the real application object on one engine per instance. The helpers reach T1 through the
// application's own connection, so what they leave uncommitted there can mix with what the dialogs
// do.
class ObjectListTest : public ::testing::TestWithParam<Engine> {
protected:
  void SetUp() override {
    // GTEST_SKIP returns from SetUp before anything is installed, which is why TearDown begins by
    // asking IsSkipped().
    if (pg() && !koltcomponent::PostgresAvailable()) GTEST_SKIP() << "ORLUND_PG_HOST is not set";
    // A dialog or message box that no test announced becomes a failure instead of waiting for a
    // user.
    CModalResponder::Install([](const CString& what) { ADD_FAILURE() << what.GetString(); });
    ResetMessageBoxes();
    SetUnexpectedMessageBoxHandler([](const std::string& what) { ADD_FAILURE() << what; });
    KoltRegisterFactories();
    m_config = std::make_unique<ScopedConfigDir>();
    // Counts the tests of this process. Together with the process number it keeps owners apart
    // when several runs share one PostgreSQL database.
    static std::atomic<int> counter{0};
    // Owners of servers of type 2 have at most 8 characters.
    char owner[16];
    // One letter, five digits and two digits make exactly 8 characters: process 123456 in its
    // third test gives V2345603.
    std::snprintf(owner, sizeof owner, "V%05d%02d", int(::getpid() % 100000), int(++counter % 100));
    m_owner = owner;
    const std::string dir = m_config->Dir();
    std::string location = dir + "/data";
    if (pg()) {
      location = "host=" + EnvOr("ORLUND_PG_HOST", "127.0.0.1") + " port=" + EnvOr("ORLUND_PG_PORT", "5432") +
                 " dbname=" + EnvOr("ORLUND_PG_DB", "postgres") + " user=" + EnvOr("ORLUND_PG_USER", "postgres");
      if (!EnvOr("ORLUND_PG_PASSWORD", "").empty()) location += " password=" + EnvOr("ORLUND_PG_PASSWORD", "");
    }
    std::filesystem::create_directories(dir + "/data");
    std::filesystem::create_directories(dir + "/tc");
    const std::string path = dir + "/servers.def";
    std::ofstream defs(path);
    // The three servers have the same location and differ in type alone, so tables created through
    // T1 are also there for T2 and T15.
    for (const char* type : {"1", "2", "15"})
      defs << "[server T" << type << "]\ndriver = " << (pg() ? "postgres" : "sqlite") << "\nlocation = " << location
           << "\ntype = " << type << "\n\n";
    // TC keeps its forms in T1's catalog.
    defs << "[server TC]\ndriver = sqlite\nlocation = " << dir << "/tc\ncatalog-server = T1\n\n";
    // Writes the buffered definitions out before the component is given the file.
    defs.close();

    m_app = std::make_unique<CVyrApp>();
    m_app->m_pEnterprise = new CKoltEnterprise;
    ASSERT_TRUE(m_app->m_pEnterprise->m_dispatch.CreateDispatch(KoltDispatch::kEnterpriseProgId));
    m_app->m_pEnterprise->m_dispatch.SetServerDefinitionFile(path.c_str());
    ASSERT_TRUE(m_app->m_pEnterprise->CheckStartupError()) << m_app->m_pEnterprise->m_error.m_strError;
    // PostgreSQL needs the owner to exist as a schema before tables can be created in it.
    if (pg()) Exec("CREATE SCHEMA " + m_owner);
    Exec("CREATE TABLE " + m_owner + ".DEPT (DNO INTEGER NOT NULL PRIMARY KEY, DNAME VARCHAR(20))");
    Exec("CREATE TABLE " + m_owner + ".EMP (ENO INTEGER NOT NULL PRIMARY KEY, ENAME VARCHAR(20), DNO INTEGER)");
    Exec("CREATE VIEW " + m_owner + ".EMPV AS SELECT ENO, ENAME FROM " + m_owner + ".EMP");
    // Until this commit the tables are invisible to other connections to the same database.
    ASSERT_TRUE(Connection("T1")->Commit());
  }

  void TearDown() override {
    // Google Test calls TearDown after a skipped SetUp too, when there is nothing to undo.
    if (IsSkipped()) return;
    if (m_app) {
      if (pg()) {
        // CASCADE takes the tables and the view along. With SQLite the data lies in the
        // configuration folder and goes with it.
        Exec("DROP SCHEMA " + m_owner + " CASCADE");
        // Without the commit the drop would be undone when the connection closes, and the schema
        // would stay in the shared database.
        Connection("T1")->Commit();
      }
      // The application closes down before the folder with its servers' data is removed.
      m_app->ExitInstance();
      m_app.reset();
    }
    m_config.reset();
    // A dialog still pending was expected by the test but did not open.
    EXPECT_EQ(CModalResponder::Pending(), 0);
    CModalResponder::Uninstall();
    EXPECT_EQ(PendingMessageBoxes(), 0u) << "expected message boxes were not shown";
    SetUnexpectedMessageBoxHandler(nullptr);
    ResetMessageBoxes();
    AfxPumpMessages();
  }

  bool pg() const { return GetParam() == Engine::Postgres; }

  // The connection stays the application's, so callers do not delete it, unlike the statements and
  // servers they hold in unique_ptr. A null is reported here but still returned.
  CKoltConnection* Connection(const char* server) {
    CKoltConnection* conn = m_app->GetServerConnection(server, TRUE);
    EXPECT_NE(conn, nullptr) << server;
    return conn;
  }

  // Executes on T1 without committing; the caller commits. A failed ASSERT leaves this function
  // and not the test that called it.
  void Exec(const std::string& sql) {
    CKoltConnection* conn = Connection("T1");
    ASSERT_NE(conn, nullptr);
    std::unique_ptr<CKoltStatement> st(conn->NewStatement());
    ASSERT_TRUE(st);
    st->m_dispatch.SetSqlText(sql.c_str());
    ASSERT_TRUE(st->Execute()) << sql << ": " << st->m_error.m_strError.GetString();
  }

  // A form of T1's catalog, of the kind given (4: full-screen edit).
  void StoreForm(const char* name, bool bFse) {
    CKoltConnection* conn = Connection("T1");
    ASSERT_NE(conn, nullptr);
    std::unique_ptr<CKoltServer> server(m_app->m_pEnterprise->GetServer("T1"));
    ASSERT_TRUE(server);
    CFormStore store(server->m_dispatch, conn->m_dispatch, 0, FALSE);
    const BYTE data[] = {'<', 'x', '/', '>'};
    // A full-screen-edit form takes two inserts, an ordinary one a single insert of kind 3. The
    // text "kept here" turns up as the third column of the forms list.
    if (bFse) {
      ASSERT_TRUE(store.InsertFseRows(FALSE, m_owner.c_str(), name, "", TRUE, data, sizeof data));
      ASSERT_TRUE(store.InsertFseRows(TRUE, m_owner.c_str(), name, "", TRUE, data, sizeof data));
    } else {
      ASSERT_TRUE(store.InsertRows(3, m_owner.c_str(), name, "kept here", TRUE, data, sizeof data));
    }
    // Once committed, the form cannot be lost to a later rollback on the same connection.
    ASSERT_TRUE(conn->Commit());
  }

  // Asks the catalog and not the list, so a row that merely vanished from the window does not pass
  // for a deleted form.
  bool FormExists(const char* name) {
    CKoltConnection* conn = Connection("T1");
    std::unique_ptr<CKoltServer> server(m_app->m_pEnterprise->GetServer("T1"));
    if (!conn || !server) return false;
    CFormStore store(server->m_dispatch, conn->m_dispatch, 0, FALSE);
    BOOL bExists = FALSE;
    EXPECT_TRUE(store.FormExists(m_owner.c_str(), name, bExists)) << name;
    // Ends the transaction that the query may have opened on the connection shared with the
    // dialogs.
    conn->Commit();
    return bExists != FALSE;
  }

  void RemoveForms() {
    CKoltConnection* conn = Connection("T1");
    std::unique_ptr<CKoltServer> server(m_app->m_pEnterprise->GetServer("T1"));
    ASSERT_TRUE(conn && server);
    CFormStore store(server->m_dispatch, conn->m_dispatch, 0, FALSE);
    // Tries all the names the tests use, stored or not, so the results are not checked.
    for (const char* name : {"FORMA", "FORMB", "EDITTABLE"}) store.DeleteFormRows(m_owner.c_str(), name);
    // The catalog lies outside the owner's schema, so on PostgreSQL dropping that schema would not
    // remove these rows. Tests that store forms therefore call this themselves.
    Exec("DELETE FROM KOLT.FORMXML WHERE OWNER = '" + m_owner + "'");
    conn->Commit();
  }

  // The number of columns follows the server's type, three on T1 and six on T2, so whole rows can
  // be compared just against the matching kind.
  static Rows ListRows(vyr::CObjectListDlg& d) {
    Rows rows;
    for (int i = 0; i < d.m_list.GetItemCount(); ++i) {
      std::vector<std::string> row;
      for (int c = 0; c < d.ColumnCount(); ++c) row.push_back(d.m_list.GetItemText(i, c).GetString());
      rows.push_back(row);
    }
    return rows;
  }
  // Owner and name of each row.
  static Rows Names(vyr::CObjectListDlg& d) {
    Rows rows;
    for (int i = 0; i < d.m_list.GetItemCount(); ++i)
      rows.push_back({d.m_list.GetItemText(i, 0).GetString(), d.m_list.GetItemText(i, 1).GetString()});
    return rows;
  }
  static void Command(CWnd& d, int id, int code = BN_CLICKED) {
    d.SendMessage(WM_COMMAND, MAKEWPARAM(id, code), LPARAM(d.GetDlgItem(id)->m_hWnd));
  }
  // Fills in the fields and nothing more; a listing starts with Refresh or Add to list.
  static void Filters(vyr::CObjectListDlg& d, const std::string& owner, const char* name) {
    d.SetDlgItemText(IDC_VYR_FORM_OWNER, owner.c_str());
    d.SetDlgItemText(IDC_VYR_FORM_NAME, name);
  }
  // Builds the notification a list view sends for a click on a column header: no item, hence -1,
  // and the column as the subitem. SendMessage waits for the handler, so the local structure lives
  // long enough.
  static void ClickColumn(vyr::CObjectListDlg& d, int nColumn) {
    NMLISTVIEW nm{};
    nm.hdr.hwndFrom = d.m_list.m_hWnd;
    nm.hdr.idFrom = IDC_VYR_OBJLIST_LIST;
    nm.hdr.code = LVN_COLUMNCLICK;
    nm.iItem = -1;
    nm.iSubItem = nColumn;
    d.SendMessage(WM_NOTIFY, IDC_VYR_OBJLIST_LIST, LPARAM(&nm));
  }
  static void Keep(CWnd& wnd, const char* name) {
    if (const QString dir = qEnvironmentVariable("ORLUND_SCREENSHOT_DIR"); !dir.isEmpty())
      wnd.GetQWidget()->grab().save(dir + "/" + name);
  }

  std::unique_ptr<ScopedConfigDir> m_config;
  std::unique_ptr<CVyrApp> m_app;
  std::string m_owner;
};

// Kind 1 on a plain server: the owner's tables and views in three columns;
// each OK gives one table to the page and leaves the list open; listing
// again adds nothing twice; a column header sorts both ways.
TEST_P(ObjectListTest, TablesAreAddedOneByOneAndListedOnce) {
  CTablesTarget page;
  vyr::CObjectListDlg dlg(nullptr, vyr::CObjectListDlg::kTablesToAdd, &page);
  dlg.m_strServer = "T1";
  dlg.m_strOwner = m_owner.c_str();
  // The callback ignores its argument and uses dlg, the same dialog under its own type, to reach
  // the members.
  CModalResponder::ExpectDialog(IDD_VYR_OBJECT_LIST, [&](CDialog&) {
    const std::string o = m_owner;
    // The owner was set before DoModal, so the list is already filled when the callback runs.
    EXPECT_EQ(ListRows(dlg), (Rows{{o, "DEPT", ""}, {o, "EMP", ""}, {o, "EMPV", ""}}));
    EXPECT_FALSE(dlg.m_btnDelete.IsWindowVisible());
    EXPECT_FALSE(dlg.m_comboType.IsWindowVisible());
    CString caption;
    dlg.m_btnOK.GetWindowText(caption);
    EXPECT_STREQ(caption, "新增(&A)");
    EXPECT_FALSE(dlg.m_btnOK.IsWindowEnabled());
    Keep(dlg, "vyr-object-list-tables.png");

    // Row 1 is EMP and row 0 DEPT, so the page receives them in the opposite order to the list.
    SelectListItem(dlg.m_list, 1);
    EXPECT_TRUE(dlg.m_btnOK.IsWindowEnabled());
    Command(dlg, IDOK);
    SelectListItem(dlg.m_list, 0);
    Command(dlg, IDOK);
    EXPECT_EQ(page.added, (std::vector<std::string>{o + ".EMP", o + ".DEPT"}));
    // A negative index means no selection. Adding clears it, which is why the test selects anew
    // for the second table and OK ends up disabled.
    EXPECT_LT(GetSelectedListItem(dlg.m_list), 0);
    EXPECT_FALSE(dlg.m_btnOK.IsWindowEnabled());

    // The same filters again, twice: every object once.
    Command(dlg, IDC_VYR_OBJLIST_ADD_TO_LIST);
    Command(dlg, IDC_VYR_OBJLIST_ADD_TO_LIST);
    EXPECT_EQ(dlg.m_list.GetItemCount(), 3);
    // m_arrRowKinds holds one entry per row. Whatever adds or removes rows must keep the two in
    // step, or a row would be judged by another's kind.
    EXPECT_EQ(dlg.m_arrRowKinds.GetSize(), 3);

    // The first click on a column sorts it upwards, a second click on the same one downwards.
    ClickColumn(dlg, 1);
    EXPECT_EQ(Names(dlg), (Rows{{o, "DEPT"}, {o, "EMP"}, {o, "EMPV"}}));
    ClickColumn(dlg, 1);
    EXPECT_EQ(Names(dlg), (Rows{{o, "EMPV"}, {o, "EMP"}, {o, "DEPT"}}));

    // A name pattern narrows a fresh listing.
    Filters(dlg, m_owner, "EMP%");
    Command(dlg, IDC_VYR_OBJLIST_REFRESH);
    // The % also matches no characters at all, so EMP itself is found along with EMPV.
    EXPECT_EQ(Names(dlg), (Rows{{o, "EMP"}, {o, "EMPV"}}));

    // No owner: Refresh is disabled at once, and listing reports it.
    Filters(dlg, "", "%");
    EXPECT_FALSE(dlg.m_btnRefresh.IsWindowEnabled());
    ExpectMessageBox(IDOK, "擷取表格清單時，發生錯誤。");
    Command(dlg, IDC_VYR_OBJLIST_ADD_TO_LIST);
    // The failed listing keeps the two rows that were there.
    EXPECT_EQ(dlg.m_list.GetItemCount(), 2);

    Filters(dlg, m_owner, "NOSUCH");
    ExpectMessageBox(IDOK, "找不到相符的物件。");
    Command(dlg, IDC_VYR_OBJLIST_REFRESH);
    // Refresh drops the old rows even when nothing new is found, whereas Add to list keeps them.
    EXPECT_EQ(dlg.m_list.GetItemCount(), 0);
  }, IDCANCEL);
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}

// A server of type 2: six columns and the type filter; views alone; an
// empty result names the type asked for.
TEST_P(ObjectListTest, DatabaseServersFilterByType) {
  CTablesTarget page;
  vyr::CObjectListDlg dlg(nullptr, vyr::CObjectListDlg::kTablesToAdd, &page);
  dlg.m_strServer = "T2";
  dlg.m_strOwner = m_owner.c_str();
  CModalResponder::ExpectDialog(IDD_VYR_OBJECT_LIST, [&](CDialog&) {
    const std::string o = m_owner;
    EXPECT_TRUE(dlg.m_comboType.IsWindowVisible());
    // The four entries, as the selections below show: 0 lists tables, 1 views, 2 aliases and 3
    // everything.
    EXPECT_EQ(dlg.m_comboType.GetCount(), 4);
    EXPECT_EQ(dlg.ColumnCount(), 6);
    // With the filter at its starting value the view EMPV is left out, unlike on the plain server.
    EXPECT_EQ(Names(dlg), (Rows{{o, "DEPT"}, {o, "EMP"}}));
    EXPECT_EQ(ListRows(dlg)[0][2], "表格");
    Keep(dlg, "vyr-object-list-type2.png");
    dlg.m_comboType.SetCurSel(1);
    Command(dlg, IDC_VYR_OBJLIST_REFRESH);
    EXPECT_EQ(Names(dlg), (Rows{{o, "EMPV"}}));
    EXPECT_EQ(ListRows(dlg)[0][2], "檢視");
    dlg.m_comboType.SetCurSel(2);
    ExpectMessageBox(IDOK, "找不到相符的別名。");
    Command(dlg, IDC_VYR_OBJLIST_REFRESH);
    dlg.m_comboType.SetCurSel(3);
    Command(dlg, IDC_VYR_OBJLIST_REFRESH);
    // Two tables and one view; there are no aliases.
    EXPECT_EQ(dlg.m_list.GetItemCount(), 3);
  }, IDCANCEL);
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}

// A server of type 15 lists its tables through the component's own
// section, and keeps no forms of its own.
TEST_P(ObjectListTest, TypeFifteenListsTablesButNoForms) {
  {
    CTablesTarget page;
    vyr::CObjectListDlg dlg(nullptr, vyr::CObjectListDlg::kTablesToAdd, &page);
    dlg.m_strServer = "T15";
    dlg.m_strOwner = m_owner.c_str();
    CModalResponder::ExpectDialog(IDD_VYR_OBJECT_LIST, [&](CDialog&) {
      EXPECT_TRUE(dlg.m_bType15);
      EXPECT_EQ(dlg.m_list.GetItemCount(), 3) << ::testing::PrintToString(Names(dlg));
    }, IDCANCEL);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  }
  vyr::CObjectListDlg forms(nullptr, vyr::CObjectListDlg::kForms, CString("T15"));
  forms.m_strOwner = m_owner.c_str();
  // Queued before the dialog because the list is filled on opening, and the message comes without
  // any command.
  ExpectMessageBox(IDOK, "找不到相符的表單。");
  CModalResponder::ExpectDialog(IDD_VYR_OBJECT_LIST, [&](CDialog&) {
    EXPECT_EQ(forms.m_list.GetItemCount(), 0);
  }, IDCANCEL);
  EXPECT_EQ(forms.DoModal(), IDCANCEL);
}

// Kind 0: the catalog's forms; a full-screen-edit form can be neither
// opened nor deleted; a form is deleted from the catalog after Yes; OK
// returns the chosen owner and name.
TEST_P(ObjectListTest, FormsAreOpenedAndDeleted) {
  StoreForm("FORMA", false);
  StoreForm("FORMB", false);
  StoreForm("EDITTABLE", true);
  vyr::CObjectListDlg dlg(nullptr, vyr::CObjectListDlg::kForms, CString("T1"));
  dlg.m_strOwner = m_owner.c_str();
  CModalResponder::ExpectDialog(IDD_VYR_OBJECT_LIST, [&](CDialog&) {
    const std::string o = m_owner;
    // The rows are in name order, and the row numbers below depend on it. The ASSERT leaves the
    // callback if they differ, before anything is deleted by the wrong number.
    ASSERT_EQ(Names(dlg), (Rows{{o, "EDITTABLE"}, {o, "FORMA"}, {o, "FORMB"}}));
    EXPECT_EQ(ListRows(dlg)[1][2], "kept here");
    CString caption;
    dlg.m_btnOK.GetWindowText(caption);
    EXPECT_STREQ(caption, "開啟(&O)");
    EXPECT_TRUE(dlg.m_btnDelete.IsWindowVisible());
    Keep(dlg, "vyr-object-list-forms.png");

    // Row 0 is EDITTABLE, the full-screen-edit form; opening and deleting are refused with a
    // message each.
    SelectListItem(dlg.m_list, 0);
    ExpectMessageBox(IDOK, "請使用 Quenzel User 應用程式來開啟此表單");
    Command(dlg, IDOK);
    ExpectMessageBox(IDOK, "請使用 Quenzel User 應用程式來刪除此表單");
    Command(dlg, IDC_VYR_OBJLIST_DELETE);
    EXPECT_TRUE(dlg.IsWindowVisible());

    SelectListItem(dlg.m_list, 2);
    ExpectMessageBox(IDNO, "您確定要刪除表單 " + o + ".FORMB 嗎？");
    Command(dlg, IDC_VYR_OBJLIST_DELETE);
    EXPECT_EQ(dlg.m_list.GetItemCount(), 3);
    // A part of the text is enough to match the box, so the name alone stands for the question
    // spelled out above.
    ExpectMessageBox(IDYES, "FORMB");
    Command(dlg, IDC_VYR_OBJLIST_DELETE);
    EXPECT_EQ(Names(dlg), (Rows{{o, "EDITTABLE"}, {o, "FORMA"}}));
    EXPECT_EQ(dlg.m_arrRowKinds.GetSize(), 2);
    EXPECT_FALSE(FormExists("FORMB"));

    // FORMB was the last row, so FORMA is still row 1 after the deletion.
    SelectListItem(dlg.m_list, 1);
    Command(dlg, IDOK);
  }, IDCANCEL);
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_STREQ(dlg.m_strChosenOwner, m_owner.c_str());
  EXPECT_STREQ(dlg.m_strChosenName, "FORMA");
  // The object list remembers the owner on its own when OK is chosen.
  EXPECT_EQ(AfxGetApp()->GetProfileString("Options", "DefaultOwner", ""), CString(m_owner.c_str()));
  EXPECT_TRUE(FormExists("FORMA"));
  RemoveForms();
}

// A form whose description rows cannot go stays whole: the refusal is
// shown, nothing of the delete waits on the shared connection for its next
// commit, and the list keeps the form.
TEST_P(ObjectListTest, AFormThatCannotGoWholeStays) {
  StoreForm("FORMA", false);
  {
    std::unique_ptr<CKoltServer> server(m_app->m_pEnterprise->GetServer("T1"));
    ASSERT_TRUE(server);
    CFormStore store(server->m_dispatch, Connection("T1")->m_dispatch, 0, FALSE);
    const BYTE xml[] = {'<', 'f', '/', '>'};
    // Gives the same form a second set of rows, in KOLT.FORMXML, where the trigger below refuses
    // the delete.
    ASSERT_TRUE(store.InsertRows(CFormStore::kKindXml, m_owner.c_str(), "FORMA", "", TRUE, xml, sizeof xml));
  }
  // The PostgreSQL trigger sits on a table shared with other runs, so its WHEN clause limits it to
  // this test's owner. The SQLite one is temporary and exists on T1's connection alone, so it
  // needs no such limit.
  if (pg()) {
    Exec("CREATE FUNCTION " + m_owner + ".refuse() RETURNS trigger LANGUAGE plpgsql AS 'BEGIN RAISE EXCEPTION ''refused''; END'");
    Exec("CREATE TRIGGER refuse_" + m_owner + " BEFORE DELETE ON kolt.formxml FOR EACH ROW WHEN (upper(OLD.owner) = '" +
         m_owner + "') EXECUTE FUNCTION " + m_owner + ".refuse()");
  } else {
    Exec("CREATE TEMP TRIGGER REFUSE_XML BEFORE DELETE ON KOLT.FORMXML BEGIN SELECT RAISE(ABORT, 'refused'); END");
  }
  // Creating a trigger belongs to the transaction on both engines. Uncommitted, it would disappear
  // if the refused delete is rolled back.
  ASSERT_TRUE(Connection("T1")->Commit());
  vyr::CObjectListDlg dlg(nullptr, vyr::CObjectListDlg::kForms, CString("T1"));
  dlg.m_strOwner = m_owner.c_str();
  CModalResponder::ExpectDialog(IDD_VYR_OBJECT_LIST, [&](CDialog&) {
    ASSERT_EQ(Names(dlg), (Rows{{m_owner, "FORMA"}}));
    SelectListItem(dlg.m_list, 0);
    ExpectMessageBox(IDYES, "FORMA");
    // The second box comes after Yes and carries the engine's own text, "refused".
    ExpectMessageBox(IDOK, "refused");
    Command(dlg, IDC_VYR_OBJLIST_DELETE);
    EXPECT_EQ(Names(dlg), (Rows{{m_owner, "FORMA"}}));
  }, IDCANCEL);
  dlg.DoModal();
  // The trigger has to go before RemoveForms, which deletes from the very table it guards.
  Exec(pg() ? "DROP TRIGGER refuse_" + m_owner + " ON kolt.formxml" : std::string("DROP TRIGGER REFUSE_XML"));
  // Looks at the catalog after the dialog is gone; a part of the delete still waiting on this
  // connection would show here.
  EXPECT_TRUE(FormExists("FORMA"));
  RemoveForms();
}

// A server whose forms are kept on another server's catalog lists and
// deletes that catalog's forms.
TEST_P(ObjectListTest, FormsOfACatalogKeptElsewhere) {
  StoreForm("FORMA", false);
  StoreForm("FORMB", false);
  vyr::CObjectListDlg dlg(nullptr, vyr::CObjectListDlg::kForms, CString("TC"));
  dlg.m_strOwner = m_owner.c_str();
  CModalResponder::ExpectDialog(IDD_VYR_OBJECT_LIST, [&](CDialog&) {
    const std::string o = m_owner;
    // The dialog was opened for TC, yet the rows are those stored through T1, as catalog-server in
    // TC's definition directs.
    ASSERT_EQ(Names(dlg), (Rows{{o, "FORMA"}, {o, "FORMB"}}));
    SelectListItem(dlg.m_list, 0);
    ExpectMessageBox(IDYES, "FORMA");
    Command(dlg, IDC_VYR_OBJLIST_DELETE);
    EXPECT_EQ(Names(dlg), (Rows{{o, "FORMB"}}));
  }, IDCANCEL);
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  // The dialog ended with Cancel, but a confirmed deletion is final and does not depend on how the
  // list is closed.
  EXPECT_FALSE(FormExists("FORMA"));
  EXPECT_TRUE(FormExists("FORMB"));
  RemoveForms();
}

// Open from server's List button hands the server and the owner typed over
// to the object list of its forms; Cancel there opens nothing.
TEST_P(ObjectListTest, OpenFromServerHandsOverToTheObjectList) {
  StoreForm("FORMA", false);
  AfxGetApp()->WriteProfileString("Options", "DefaultServer", "T1");
  // Both dialogs are announced before the command, because OnFileOpenFromServer opens one after
  // the other without returning to the test in between.
  CModalResponder::ExpectDialog(IDD_VYR_OPEN_FROM_SERVER, [&](CDialog& d) {
    EXPECT_TRUE(d.GetDlgItem(IDC_VYR_OPEN_LIST)->IsWindowEnabled());
    d.SetDlgItemText(IDC_VYR_FORM_OWNER, m_owner.c_str());
    Command(d, IDC_VYR_OPEN_LIST);
  }, IDCANCEL);
  CModalResponder::ExpectDialog(IDD_VYR_OBJECT_LIST, [&](CDialog& d) {
    // The cast to a reference throws if some other dialog answers to this ID, so the test fails
    // instead of reading a wrong object.
    auto& list = dynamic_cast<vyr::CObjectListDlg&>(d);
    EXPECT_STREQ(list.m_strServer, "T1");
    EXPECT_EQ(Names(list), (Rows{{m_owner, "FORMA"}}));
  }, IDCANCEL);
  m_app->OnFileOpenFromServer();
  RemoveForms();
}

// Each test above runs once per engine, with the engine's name in the test name; the PostgreSQL
// runs are skipped when no server is available.
INSTANTIATE_TEST_SUITE_P(Engines, ObjectListTest, ::testing::Values(Engine::Sqlite, Engine::Postgres),
                         koltcomponent::EngineName);

}  // namespace objectlist_test
