// Forms kept in a server's form catalog open in the user program on each
// engine: from the command line (whose user ID and password log on to the
// catalog), through the form template as the other roads do, from a catalog
// kept on another server, and again from the recent-list entry an open
// leaves behind.
#include <QCoreApplication>

#include <unistd.h>

#include <atomic>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "../ui/UiTest.h"
#include "../win32/TestSupport.h"
#include "AppTestSupport.h"
#include "OldFormatForms.h"
#include "designer/VwObs.h"
#include "formmodel/ActionBtnAttributes.h"
#include "formmodel/FormStore.h"
#include "formmodel/FormModelHost.h"
#include "formmodel/FormObjectCtrl.h"
#include "formmodel/VyrDoc.h"
#include "tests/foundations/KoltComponentSupport.h"
#include "ui/FrameWnd.h"
#include "ui/MDIFrameWnd.h"
#include "ui/RecentFileList.h"
#include "ui/ModalResponder.h"
#include "userapp/OrlundDoc.h"
#include "userapp/OrlundDocTemplate.h"
#include "userapp/OrlundView.h"
#include "win32/MessageBoxResponder.h"

namespace {

using koltcomponent::Engine;
using koltcomponent::EnvOr;

class ServerFormTest : public ::testing::TestWithParam<Engine> {
protected:
  void SetUp() override {
    if (pg() && !koltcomponent::PostgresAvailable()) GTEST_SKIP() << "ORLUND_PG_HOST is not set";
    CModalResponder::Install([](const CString& what) { ADD_FAILURE() << what.GetString(); });
    ResetMessageBoxes();
    SetUnexpectedMessageBoxHandler([](const std::string& what) { ADD_FAILURE() << what; });
    m_config = std::make_unique<ScopedConfigDir>();
    static std::atomic<int> counter{0};
    m_owner = "SF" + std::to_string(::getpid()) + "_" + std::to_string(++counter);
    // The test's engine, and FORMSRV whose forms are kept in that engine's
    // catalog under the catalog id 7.
    const std::string dir = m_config->Dir();
    // IDSRV: the test's engine again, its forms under the catalog id 5 of
    // its own catalog.
    const std::string location = pg() ? "host=" + EnvOr("ORLUND_PG_HOST", "127.0.0.1") + " port=" +
                                            EnvOr("ORLUND_PG_PORT", "5432") + " dbname=" +
                                            EnvOr("ORLUND_PG_DB", "postgres")
                                      : dir + "/local";
    WriteTestServers(dir, "\n[server FORMSRV]\ndriver = sqlite\nlocation = " + dir + "/formsrv\ncatalog-server = " +
                              Server() + "\ncatalog-id = 7\n\n[server IDSRV]\ndriver = " +
                              (pg() ? "postgres" : "sqlite") + "\nlocation = " + location + "\ncatalog-id = 5\n");
    std::filesystem::create_directories(dir + "/formsrv");
    m_saved = FormClassesInUse();
    InstallFormDocument();
  }

  void TearDown() override {
    if (IsSkipped()) return;
    if (m_app) {
      // This test's rows leave the catalog the tests share.
      if (IAConnection* conn = m_app->GetLoggedOnConnection(Server().c_str())) {
        for (const char* table : {"FORMS", "FORMXML"}) {
          std::unique_ptr<IAStatements> statements(conn->GetStatementsChecked());
          std::unique_ptr<IAStatement> st(statements->AddChecked());
          st->SetSqlText(("DELETE FROM KOLT." + std::string(table) + " WHERE OWNER = '" + m_owner + "'").c_str());
          koltcomponent::Take(st->Execute());
        }
        koltcomponent::Take(conn->Commit());
      }
      End();
    }
    SetFormClasses(m_saved);
    SetObjectListViewTest(nullptr);
    COrlundDocTemplate::SetFormBuilder(nullptr);
    COrlundDocTemplate::SetLinkedOpenHook(nullptr);
    m_config.reset();
    EXPECT_EQ(CModalResponder::Pending(), 0);
    CModalResponder::Uninstall();
    EXPECT_EQ(PendingMessageBoxes(), 0u) << "expected message boxes were not shown";
    SetUnexpectedMessageBoxHandler(nullptr);
    ResetMessageBoxes();
    AfxPumpMessages();
  }

  bool pg() const { return GetParam() == Engine::Postgres; }
  std::string Server() const { return pg() ? "PG" : "LOCAL"; }
  // The command line's logon: the test server's user on PostgreSQL.
  std::vector<std::string> Logon() const {
    return {"/IUserID:" + EnvOr("ORLUND_PG_USER", "tester"), "/IPassword:" + EnvOr("ORLUND_PG_PASSWORD", "secret")};
  }

  COrlundApp& Start(std::vector<std::string> words) {
    End();
    m_app = std::make_unique<COrlundApp>();
    for (const std::string& w : Logon()) words.push_back(w);
    started = StartWith(*m_app, words);
    AfxPumpMessages();
    return *m_app;
  }
  void End() {
    if (!m_app) return;
    Shutdown(*m_app);
    m_app.reset();
  }

  // Stores a form of one edit and one button under the owner and the name
  // on the server, as the designer stores it.
  void Store(const std::string& server, const char* name, const char* caption,
             const std::function<void(CVyrDoc&)>& adjust = nullptr) {
    CVyrDoc doc;
    auto* frame = new vyr::CVyrFrameOb;
    frame->m_strCaption = caption;
    doc.SetFrameOb(frame);
    doc.SetViewOb(new vyr::CVyrViewOb);
    auto* edit = new vyr::CVwEdit;
    edit->SetCode("Name", -1);
    edit->SetRect(CRect(10, 10, 190, 30));
    GetObjectCtrl(edit)->SetControlID(1);
    doc.AddOb(edit);
    auto* button = new vyr::CVwBtn;
    button->SetCode("Find", -1);
    button->SetRect(CRect(10, 40, 90, 64));
    button->SetText("搜尋");
    GetObjectCtrl(button)->SetControlID(2);
    doc.AddOb(button);
    doc.SetNextControlId(3);
    CPanelAttributes& panel = doc.GetPanelRecord();
    panel.SetServerObject(FormModelHost().FindServer(server.c_str()));
    panel.SetOwner(m_owner.c_str());
    panel.SetName(name);
    panel.SetShared(TRUE);
    if (adjust) adjust(doc);
    ExpectMessageBox(IDOK, "已儲存表單");
    ASSERT_TRUE(doc.SaveToServer());
  }

  // The open forms, of every template: title, server, and the classes of
  // their objects.
  std::vector<std::string> OpenForms() {
    std::vector<std::string> out;
    for (POSITION tp = m_app->GetFirstDocTemplatePosition(); tp;) {
      CDocTemplate* tmpl = m_app->GetNextDocTemplate(tp);
      for (POSITION pos = tmpl->GetFirstDocPosition(); pos;) {
        auto* doc = dynamic_cast<COrlundDoc*>(tmpl->GetNextDoc(pos));
        COrlundView* view = doc ? doc->GetFormView() : nullptr;
        if (!view) continue;
        std::string line = std::string(doc->GetTitle()) + " on " + std::string(doc->GetPanelRecord().GetServer());
        for (INT_PTR i = 0; i < view->GetObCount(); ++i)
          line += std::string(" ") + view->GetOb(i)->GetRuntimeClass()->m_lpszClassName;
        out.push_back(line);
      }
    }
    return out;
  }

  std::unique_ptr<ScopedConfigDir> m_config;
  std::unique_ptr<COrlundApp> m_app;
  BOOL started = FALSE;
  FormClasses m_saved{};
  std::string m_owner;
};

TEST_P(ServerFormTest, CommandLineOpensTheStoredFormAndTheRecentEntryReopensIt) {
  Start({});
  ASSERT_TRUE(started);
  Store(Server(), "ORDERS", "訂單");
  const std::string form = m_owner + ".ORDERS";
  // The name as typed: lower case is the same form.
  std::string typed = form;
  for (char& c : typed) c = char(std::tolower(static_cast<unsigned char>(c)));
  COrlundApp& app = Start({"/IServer:" + Server(), "/IFormName:" + typed});
  ASSERT_TRUE(started);
  EXPECT_EQ(OpenForms(), (std::vector<std::string>{form + " on " + Server() + " CVwEdit CVwBtn"}));
  auto* frame = dynamic_cast<CFrameWnd*>(dynamic_cast<CMDIFrameWnd*>(app.m_pMainWnd)->MDIGetActive());
  ASSERT_NE(frame, nullptr);
  CString title;
  frame->GetWindowText(title);
  EXPECT_EQ(title, CString((Server() + ": 訂單: " + form).c_str()));
  // The open leaves its recent entry: server, owner, name and the kind of
  // the stored rows.
  const CString entry = (*app.m_pRecentFileList)[0];
  EXPECT_EQ(entry, CString(("\t" + Server() + "\t" + m_owner + "\tORDERS\t3").c_str()));

  // The entry opens the form again after a restart.
  Start({});
  EXPECT_TRUE(OpenForms().empty());
  ASSERT_NE(m_app->OpenDocumentFile(entry), nullptr);
  AfxPumpMessages();
  EXPECT_EQ(OpenForms(), (std::vector<std::string>{form + " on " + Server() + " CVwEdit CVwBtn"}));
  // The entry's server is the one File > Open from server offers next.
  EXPECT_EQ(m_app->GetProfileString("Options", "DefaultServer", ""), CString(Server().c_str()));
}

// A stored form is anyone's who may write the catalog: its initial
// statement waits for the user's agreement, asked once for the form as
// stored, across restarts; the form stored anew asks again.
TEST_P(ServerFormTest, AStoredFormsInitialStatementAsksOnceForTheFormAsStored) {
  Start({});
  ASSERT_TRUE(started);
  auto initially = [](const char* statement) {
    return [statement](CVyrDoc& doc) {
      CActionBtnAttributes& action = doc.GetPanelRecord().GetInitialAction();
      ASSERT_TRUE(FormModelHost().LookupLocal("SQL", action.m_strAction));
      action.m_params.Add(statement);
    };
  };
  const std::vector<std::string> open = {"/IServer:" + Server(), "/IFormName:" + m_owner + ".ORDERS"};
  Store(Server(), "ORDERS", "訂單", initially("DELETE FROM KOLT.FORMS WHERE 1 = 0"));
  ExpectMessageBox(IDNO, "DELETE FROM KOLT.FORMS WHERE 1 = 0");
  Start(open);
  ASSERT_TRUE(started);
  EXPECT_EQ(PendingMessageBoxes(), 0u);
  EXPECT_EQ(OpenForms().size(), 1u);
  // Opened again after a restart: the answer stands, nothing is asked.
  Start(open);
  EXPECT_EQ(OpenForms().size(), 1u);
  ExpectMessageBox(IDYES);  // the stored form is replaced
  Store(Server(), "ORDERS", "訂單", initially("DELETE FROM KOLT.FORMS WHERE 2 = 0"));
  ExpectMessageBox(IDNO, "DELETE FROM KOLT.FORMS WHERE 2 = 0");
  Start(open);
  EXPECT_EQ(PendingMessageBoxes(), 0u);
}

TEST_P(ServerFormTest, AFormThatIsNotStoredIsReportedAndNothingOpens) {
  COrlundApp& app = Start({});
  ExpectMessageBox(IDOK, "表單不在此伺服器上。");
  CString server(Server().c_str()), owner(m_owner.c_str());
  BOOL namesAsTyped = TRUE;
  EXPECT_EQ(app.GetFormTemplate()->OpenServerForm(server, owner, "NOSUCH", TRUE, FALSE, &namesAsTyped, FALSE, FALSE),
            nullptr);
  AfxPumpMessages();
  EXPECT_TRUE(OpenForms().empty());
  // The frame made for it went too.
  EXPECT_EQ(::GetWindow(dynamic_cast<CMDIFrameWnd*>(app.m_pMainWnd)->m_hWndMDIClient, GW_CHILD), nullptr);
  // A server the component does not know: its own message, nothing cached.
  ExpectMessageBox(IDOK, "NOSUCH");
  EXPECT_EQ(app.GetFormTemplate()->OpenServerForm("NOSUCH", owner, "ORDERS", TRUE, FALSE, &namesAsTyped, FALSE, FALSE),
            nullptr);
  EXPECT_FALSE(app.IsServerCached("NOSUCH"));
}

TEST_P(ServerFormTest, ACatalogOnAnotherServerIsBorrowedForTheLoadOnly) {
  Start({});
  Store("FORMSRV", "STAFF", "員工");
  COrlundApp& app = Start({"/IServer:FORMSRV", "/IFormName:" + m_owner + ".STAFF"});
  ASSERT_TRUE(started);
  EXPECT_EQ(OpenForms(), (std::vector<std::string>{m_owner + ".STAFF on FORMSRV CVwEdit CVwBtn"}));
  // The catalog's server and connection went back once the form was read.
  EXPECT_TRUE(app.IsServerCached("FORMSRV"));
  EXPECT_FALSE(app.IsServerCached(Server().c_str()));
}

// A server with a catalog id and no catalog server of its own: the form it
// saved under its id is listed and opens under that id.
TEST_P(ServerFormTest, ACatalogIdWithoutACatalogServerOpensWhatItSaved) {
  Start({});
  Store("IDSRV", "ORDERS", "訂單");
  COrlundApp& app = Start({"/IServer:IDSRV", "/IFormName:" + m_owner + ".ORDERS"});
  ASSERT_TRUE(started);
  EXPECT_EQ(OpenForms(), (std::vector<std::string>{m_owner + ".ORDERS on IDSRV CVwEdit CVwBtn"}));
  // The server's own catalog id 0 does not hold it.
  ExpectMessageBox(IDOK, "表單不在此伺服器上。");
  CString server(Server().c_str()), owner(m_owner.c_str());
  EXPECT_EQ(app.GetFormTemplate()->OpenServerForm(server, owner, "ORDERS", TRUE, FALSE, nullptr, FALSE, FALSE),
            nullptr);
  AfxPumpMessages();
}

// The Open action opens a stored form once, whichever way its owner and
// name were typed when it was stored (upper or lower case, quoted, a mixed
// owner), and the form's own action opens no second copy of it.
TEST_P(ServerFormTest, TheOpenActionOpensAStoredFormOnceWhateverItsSpelling) {
  Start({});
  ASSERT_TRUE(started);
  std::string lower = m_owner, mixed;
  for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
  mixed = lower;
  mixed[0] = char(std::toupper(static_cast<unsigned char>(mixed[0])));
  const CString server(Server().c_str()), owner(m_owner.c_str());
  BOOL namesAsTyped = TRUE;
  Store(Server(), "CALLER", "呼叫");
  auto* callerDoc = dynamic_cast<COrlundDoc*>(
      m_app->GetFormTemplate()->OpenServerForm(server, owner, "CALLER", TRUE, FALSE, &namesAsTyped, FALSE, FALSE));
  AfxPumpMessages();
  ASSERT_NE(callerDoc, nullptr);
  COrlundView* caller = callerDoc->GetFormView();
  const struct {
    const char* name;  // in the catalog
    std::string owner;
    const char* typed;
  } spellings[] = {{"ORDU", m_owner, "ORDU"}, {"ORDL", lower, "ordl"}, {"ORDQ", m_owner, "\"ORDQ\""}, {"ORDM", mixed, "Ordm"}};
  for (const auto& s : spellings) {
    SCOPED_TRACE(s.typed);
    Store(Server(), s.name, "訂單", [&](CVyrDoc& doc) {
      doc.GetPanelRecord().SetOwner(s.owner.c_str());
      doc.GetPanelRecord().SetName(s.typed);
    });
    // The path as the action's dialog writes it: the catalog's names.
    CActionBtnAttributes action;
    action.m_bServerForm = TRUE;
    action.m_strFormPath = server + ": " + owner + "." + s.name;
    auto copies = [&] {
      std::vector<COrlundDoc*> docs;
      for (POSITION pos = m_app->GetFormTemplate()->GetFirstDocPosition(); pos;)
        if (auto* doc = dynamic_cast<COrlundDoc*>(m_app->GetFormTemplate()->GetNextDoc(pos));
            doc && doc->IsServerFormNamed(server, owner, s.name))
          docs.push_back(doc);
      return docs;
    };
    for (int i = 0; i < 3; ++i) {
      caller->RunOpenFormAction(action);
      AfxPumpMessages();
    }
    const std::vector<COrlundDoc*> open = copies();
    ASSERT_EQ(open.size(), 1u);
    open[0]->GetFormView()->RunOpenFormAction(action);
    AfxPumpMessages();
    EXPECT_EQ(copies(), open) << "its own action";
  }
}

// Old-format forms in the catalog: the rows hold the compound file, which
// the program recognises by its content and converts over its view.
void StoreOldFormRows(COrlundApp& app, const std::string& server, const std::string& owner, const char* name,
                      const std::vector<BYTE>& bytes) {
  IAServer* pServer = app.GetServer(server.c_str());
  IAConnection* pConnection = app.GetLoggedOnConnection(server.c_str());
  ASSERT_TRUE(pServer && pConnection);
  CFormStore store(*pServer, *pConnection, 0, FALSE);
  CByteArray rows;
  rows.SetSize(INT_PTR(bytes.size()));
  std::copy(bytes.begin(), bytes.end(), rows.GetData());
  ASSERT_TRUE(store.ReplaceForm(owner.c_str(), name, "", TRUE, rows, nullptr));
}

TEST_P(ServerFormTest, AStoredOldFormOpensConverted) {
  Start({});
  ASSERT_TRUE(started);
  // More than one row: the rows are joined before the test.
  const std::vector<BYTE> bytes = old_format_forms::MakeOldForm({.comboMaxLength = 12});
  ASSERT_GT(bytes.size(), size_t(CFormStore::kRowLength));
  StoreOldFormRows(*m_app, Server(), m_owner, "OLDFORM", bytes);
  COrlundApp& app = Start({"/IServer:" + Server(), "/IFormName:" + m_owner + ".OLDFORM"});
  ASSERT_TRUE(started);
  EXPECT_EQ(OpenForms(), (std::vector<std::string>{m_owner + ".OLDFORM on " + Server() +
                                                   " CVwTextOb CVwEdit CVwCombo CVwTextOb CVwTextOb CVwTextOb "
                                                   "CVwTextOb CVwBtn"}));
  auto* frame = dynamic_cast<CMDIFrameWnd*>(app.m_pMainWnd)->MDIGetActive();
  ASSERT_NE(frame, nullptr);
  auto* doc = dynamic_cast<COrlundDoc*>(frame->GetActiveDocument());
  ASSERT_NE(doc, nullptr);
  // Its rules came with it, and the maximum length became one more; the
  // panel's placement is the frame's.
  EXPECT_EQ(doc->GetRuleGroup().GetItems().GetSize(), 2);
  WINDOWPLACEMENT wp{};
  wp.length = sizeof wp;
  ASSERT_TRUE(frame->GetWindowPlacement(&wp));
  EXPECT_EQ(CRect(wp.rcNormalPosition), CRect(10, 20, 650, 500));
  EXPECT_EQ((*app.m_pRecentFileList)[0], CString(("\t" + Server() + "\t" + m_owner + "\tOLDFORM\t3").c_str()));
}

TEST_P(ServerFormTest, StoredOldFormsWithoutTheirStreamsAreRefused) {
  Start({});
  ASSERT_TRUE(started);
  StoreOldFormRows(*m_app, Server(), m_owner, "NOPANEL", old_format_forms::MakeOldForm({.dropStream = "PanelStream"}));
  StoreOldFormRows(*m_app, Server(), m_owner, "BROKEN", old_format_forms::MakeOldForm({.brokenForm = true}));
  // Control streams no map wrote: a record freed, then referred to; a
  // record under two keys.
  for (int i : {0, 1})
    StoreOldFormRows(*m_app, Server(), m_owner, i ? "TWOKEYS" : "KEYAGAIN",
                     old_format_forms::MakeOldForm({.controlEntries = old_format_forms::kCraftedControlStreams[i].second}));
  BOOL namesAsTyped = FALSE;
  CString server(Server().c_str()), owner(m_owner.c_str());
  for (const char* name : {"NOPANEL", "BROKEN", "KEYAGAIN", "TWOKEYS"}) {
    SCOPED_TRACE(name);
    ExpectMessageBox(IDOK, "從伺服器中開啟文件時，發生錯誤。");
    CString form(name);
    EXPECT_EQ(m_app->GetFormTemplate()->OpenServerForm(server, owner, form, TRUE, FALSE, &namesAsTyped, FALSE, FALSE),
              nullptr);
    AfxPumpMessages();
    EXPECT_TRUE(OpenForms().empty());
  }
}

INSTANTIATE_TEST_SUITE_P(Engines, ServerFormTest, ::testing::Values(Engine::Sqlite, Engine::Postgres),
                         koltcomponent::EngineName);

}  // namespace
