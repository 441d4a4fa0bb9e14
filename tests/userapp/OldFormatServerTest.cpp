// Old-format forms kept in a server's form catalog, on each engine: the
// rows hold the compound file, which the user program recognises by its
// content, converts over its view and titles as any stored form; rows whose
// compound file lacks its streams are refused with the catalog's load error.
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <memory>
#include <string>

#include "../ui/UiTest.h"
#include "../win32/TestSupport.h"
#include "AppTestSupport.h"
#include "OldFormatForms.h"
#include "formmodel/FormStore.h"
#include "tests/foundations/KoltComponentSupport.h"
#include "ui/MDIFrameWnd.h"
#include "ui/ModalResponder.h"
#include "ui/RecentFileList.h"
#include "userapp/OrlundDoc.h"
#include "userapp/OrlundDocTemplate.h"
#include "userapp/OrlundView.h"
#include "win32/MessageBoxResponder.h"

namespace old_format_server_test {

using koltcomponent::Engine;
using koltcomponent::EnvOr;
using namespace old_format_forms;

class OldFormatServerTest : public ::testing::TestWithParam<Engine> {
protected:
  void SetUp() override {
    if (pg() && !koltcomponent::PostgresAvailable()) GTEST_SKIP() << "ORLUND_PG_HOST is not set";
    CModalResponder::Install([](const CString& what) { ADD_FAILURE() << what.GetString(); });
    ResetMessageBoxes();
    SetUnexpectedMessageBoxHandler([](const std::string& what) { ADD_FAILURE() << what; });
    m_config = std::make_unique<ScopedConfigDir>();
    static std::atomic<int> counter{0};
    m_owner = "OF" + std::to_string(::getpid()) + "_" + std::to_string(++counter);
    const std::string dir = m_config->Dir();
    std::ofstream defs(dir + "/kolt-servers.def");
    defs << "[server LOCAL]\ndriver = sqlite\nlocation = " << dir << "/local\n\n"
         << "[server PG]\ndriver = postgres\nlocation = host=" << EnvOr("ORLUND_PG_HOST", "127.0.0.1")
         << " port=" << EnvOr("ORLUND_PG_PORT", "5432") << " dbname=" << EnvOr("ORLUND_PG_DB", "postgres") << "\n";
    defs.close();
    std::system(("mkdir -p '" + dir + "/local'").c_str());
    m_saved = FormClassesInUse();
    InstallFormDocument();
  }

  void TearDown() override {
    if (IsSkipped()) return;
    if (m_app) {
      if (IAConnection* conn = m_app->GetLoggedOnConnection(Server().c_str())) {
        std::unique_ptr<IAStatements> statements(conn->GetStatementsChecked());
        std::unique_ptr<IAStatement> st(statements->AddChecked());
        st->SetSqlText(("DELETE FROM KOLT.FORMS WHERE OWNER = '" + m_owner + "'").c_str());
        koltcomponent::Take(st->Execute());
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

  COrlundApp& Start(std::vector<std::string> words) {
    End();
    m_app = std::make_unique<COrlundApp>();
    words.push_back("/IUserID:" + EnvOr("ORLUND_PG_USER", "tester"));
    words.push_back("/IPassword:" + EnvOr("ORLUND_PG_PASSWORD", "secret"));
    m_started = StartWith(*m_app, words);
    AfxPumpMessages();
    return *m_app;
  }
  void End() {
    if (!m_app) return;
    Shutdown(*m_app);
    m_app.reset();
  }

  // The compound file as the form's rows in the server's catalog.
  void Store(const char* name, const std::vector<BYTE>& bytes) {
    IAServer* pServer = m_app->GetServer(Server().c_str());
    IAConnection* pConnection = m_app->GetLoggedOnConnection(Server().c_str());
    ASSERT_TRUE(pServer && pConnection);
    CFormStore store(*pServer, *pConnection, 0, FALSE);
    CByteArray rows;
    rows.SetSize(INT_PTR(bytes.size()));
    std::copy(bytes.begin(), bytes.end(), rows.GetData());
    ASSERT_TRUE(store.ReplaceForm(m_owner.c_str(), name, "", TRUE, rows, nullptr));
  }

  // Each open form: its title and the classes and codes of its objects.
  std::vector<std::string> OpenForms() {
    std::vector<std::string> out;
    for (POSITION tp = m_app->GetFirstDocTemplatePosition(); tp;) {
      CDocTemplate* tmpl = m_app->GetNextDocTemplate(tp);
      for (POSITION pos = tmpl->GetFirstDocPosition(); pos;) {
        auto* doc = dynamic_cast<COrlundDoc*>(tmpl->GetNextDoc(pos));
        COrlundView* view = doc ? doc->GetFormView() : nullptr;
        if (!view) continue;
        std::string line = std::string(doc->GetTitle()) + ":";
        for (INT_PTR i = 0; i < view->GetObCount(); ++i)
          line += std::string(" ") + view->GetOb(i)->GetRuntimeClass()->m_lpszClassName + " " +
                  view->GetOb(i)->GetCode().GetString();
        out.push_back(line);
      }
    }
    return out;
  }

  std::unique_ptr<ScopedConfigDir> m_config;
  std::unique_ptr<COrlundApp> m_app;
  BOOL m_started = FALSE;
  FormClasses m_saved{};
  std::string m_owner;
};

TEST_P(OldFormatServerTest, AStoredOldFormOpensConverted) {
  Start({});
  ASSERT_TRUE(m_started);
  // More than one row of the catalog: the rows are joined before the test.
  const std::vector<BYTE> bytes = MakeOldForm({.comboMaxLength = 12});
  ASSERT_GT(bytes.size(), size_t(CFormStore::kRowLength));
  Store("OLDFORM", bytes);
  COrlundApp& app = Start({"/IServer:" + Server(), "/IFormName:" + m_owner + ".OLDFORM"});
  ASSERT_TRUE(m_started);
  EXPECT_EQ(OpenForms(), (std::vector<std::string>{m_owner + ".OLDFORM: CVwTextOb Label1 CVwEdit TextBox1 CVwCombo "
                                                               "ComboBox1 CVwTextOb CheckBox1 CVwTextOb OptionButton1 "
                                                               "CVwTextOb ToggleButton1 CVwTextOb Frame1 CVwBtn "
                                                               "CommandButton1"}));
  auto* frame = dynamic_cast<CMDIFrameWnd*>(app.m_pMainWnd)->MDIGetActive();
  ASSERT_NE(frame, nullptr);
  auto* doc = dynamic_cast<COrlundDoc*>(frame->GetActiveDocument());
  ASSERT_NE(doc, nullptr);
  // The form's server is the one it was opened from; its rules came with
  // it, and the maximum length became one more.
  EXPECT_EQ(doc->GetPanelRecord().GetServer(), CString(Server().c_str()));
  EXPECT_EQ(doc->GetRuleGroup().GetItems().GetSize(), 2);
  WINDOWPLACEMENT wp{};
  wp.length = sizeof wp;
  ASSERT_TRUE(frame->GetWindowPlacement(&wp));
  EXPECT_EQ(CRect(wp.rcNormalPosition), CRect(10, 20, 650, 500));
  EXPECT_EQ((*app.m_pRecentFileList)[0], CString(("\t" + Server() + "\t" + m_owner + "\tOLDFORM\t3").c_str()));
}

TEST_P(OldFormatServerTest, StoredOldFormsWithoutTheirStreamsAreRefused) {
  Start({});
  ASSERT_TRUE(m_started);
  Store("NOPANEL", MakeOldForm({.dropStream = "PanelStream"}));
  Store("BROKEN", MakeOldForm({.brokenForm = true}));
  BOOL namesAsTyped = FALSE;
  CString server(Server().c_str()), owner(m_owner.c_str());
  for (const char* name : {"NOPANEL", "BROKEN"}) {
    SCOPED_TRACE(name);
    ExpectMessageBox(IDOK, "從伺服器中開啟文件時，發生錯誤。");
    CString form(name);
    EXPECT_EQ(m_app->GetFormTemplate()->OpenServerForm(server, owner, form, TRUE, FALSE, &namesAsTyped, FALSE, FALSE),
              nullptr);
    AfxPumpMessages();
    EXPECT_TRUE(OpenForms().empty());
  }
}

INSTANTIATE_TEST_SUITE_P(Engines, OldFormatServerTest, ::testing::Values(Engine::Sqlite, Engine::Postgres),
                         koltcomponent::EngineName);

}  // namespace old_format_server_test
