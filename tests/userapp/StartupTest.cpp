// The user program's start-up over its real resources, on Qt's offscreen
// platform with a fresh configuration folder: what each command line opens
// or refuses, the hand-over from another process, the recent lists across a
// restart, the main frame's class, title and placement.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>

#include <cstdio>
#include <cstring>
#include <sstream>

#include "../ui/UiTest.h"
#include "../win32/TestSupport.h"
#include "AppTestSupport.h"
#include "ui/Dialog.h"
#include "ui/FrameIds.h"
#include "ui/MessageLoop.h"
#include "ui/ModalResponder.h"
#include "userapp/CommandLineParams.h"
#include "commonui/FormRecentFileList.h"
#include "formmodel/VyrDoc.h"
#include "userapp/MainFrame.h"
#include "userapp/OrlundApp.h"
#include "userapp/OrlundDocTemplate.h"
#include "win32/MessageBoxResponder.h"

namespace {

// What the form templates were asked to build, one line per request.
std::vector<std::string>& Built() {
  static std::vector<std::string> v;
  return v;
}
std::string Describe(const FormOpenRequest& r) {
  std::ostringstream out;
  out << (r.objectList ? "list" : r.serverForm ? "stored" : r.gridLayout ? "grid" : "form") << " " << r.server.GetString()
      << " " << r.owner.GetString() << " " << r.name.GetString();
  return out.str();
}
void RecordBuilds() {
  Built().clear();
  COrlundDocTemplate::SetFormBuilder([](CDocument*, CFrameWnd*, const FormOpenRequest& r) {
    Built().push_back(Describe(r));
    return TRUE;
  });
}

class StartupTest : public UiTest {
protected:
  void SetUp() override {
    UiTest::SetUp();
    SetUnexpectedMessageBoxHandler([](const std::string& p) { ADD_FAILURE() << p; });
    RecordBuilds();
  }
  void TearDown() override {
    EXPECT_EQ(PendingMessageBoxes(), 0u);
    SetUnexpectedMessageBoxHandler(nullptr);
    COrlundDocTemplate::SetFormBuilder(nullptr);
    UiTest::TearDown();
  }
  ScopedConfigDir m_config;
};

}  // namespace

// Runs only as the receiving program of the test below.
TEST(HandOverReceiver, Run) {
  if (qEnvironmentVariableIsEmpty("ORLUND_HANDOVER_RECEIVER")) GTEST_SKIP() << "runs as the other program only";
  COrlundDocTemplate::SetFormBuilder([](CDocument*, CFrameWnd*, const FormOpenRequest& r) {
    std::printf("opened %s\n", Describe(r).c_str());
    std::fflush(stdout);
    PostQuitMessage(0);
    return TRUE;
  });
  COrlundApp app;
  ASSERT_TRUE(StartWith(app, {}));
  std::printf("ready\n");
  std::fflush(stdout);
  QTimer::singleShot(15000, [] { PostQuitMessage(1); });
  EXPECT_EQ(AfxRunMessageLoop(), 0);
  std::printf("password '%s'\n", app.GetCommandLinePassword().GetString());
  std::fflush(stdout);
  Shutdown(app);
}

// Runs only as the sending program of the test below.
TEST(HandOverSender, Run) {
  if (qEnvironmentVariableIsEmpty("ORLUND_HANDOVER_SENDER")) GTEST_SKIP() << "runs as the other program only";
  HWND h = FindWindow("PemmixClass", nullptr);
  ASSERT_NE(h, nullptr);
  const char text[] = "/IServer:DEMO /IFormName:HR.EMPFORM /IUserID:u /IPassword:hidden";
  COPYDATASTRUCT cds{0, DWORD(std::strlen(text)), const_cast<char*>(text)};
  SendMessage(h, WM_COPYDATA, 0, LPARAM(&cds));
}

// First of the file: a program whose own main frame was ever published
// keeps answering for the class, so this runs before the in-process tests.
TEST(HandOverTest, ASecondProcessHandsACommandToTheRunningProgram) {
  ScopedConfigDir config;
  QProcess child;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("ORLUND_HANDOVER_RECEIVER"), QStringLiteral("1"));
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  // A folder of their own, so main frames of tests running beside this one
  // are neither found nor sent to.
  QTemporaryDir sockets;
  ASSERT_TRUE(sockets.isValid());
  env.insert(QStringLiteral("ORLUND_HANDOVER_DIR"), sockets.path());
  child.setProcessEnvironment(env);
  child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=HandOverReceiver.Run")});
  ASSERT_TRUE(child.waitForStarted(10000));
  QByteArray out;
  QElapsedTimer t;
  t.start();
  while (!out.contains("ready") && t.elapsed() < 20000) {
    child.waitForReadyRead(200);
    out += child.readAllStandardOutput();
  }
  ASSERT_TRUE(out.contains("ready")) << out.constData();
  // The sender is a program of its own too: this one may own the class
  // already from the tests before.
  QProcess sender;
  QProcessEnvironment senderEnv = env;
  senderEnv.remove(QStringLiteral("ORLUND_HANDOVER_RECEIVER"));
  senderEnv.insert(QStringLiteral("ORLUND_HANDOVER_SENDER"), QStringLiteral("1"));
  sender.setProcessEnvironment(senderEnv);
  sender.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=HandOverSender.Run")});
  ASSERT_TRUE(sender.waitForFinished(20000));
  EXPECT_EQ(sender.exitCode(), 0) << sender.readAllStandardOutput().constData();
  ASSERT_TRUE(child.waitForFinished(20000));
  out += child.readAllStandardOutput();
  EXPECT_TRUE(out.contains("opened stored DEMO HR EMPFORM")) << out.constData();
  // A handed-over text's credentials are not taken.
  EXPECT_TRUE(out.contains("password ''")) << out.constData();
  EXPECT_EQ(child.exitCode(), 0) << out.constData();
}

TEST(CommandLineParamsTest, KeysValuesAndQuoting) {
  const struct {
    const char* text;
    const char* server;
    const char* formName;
    const char* formFile;
    const char* userId;
    const char* password;
  } cases[] = {
      {"/IServer:S /IFormName:A.B", "S", "A.B", "", "", ""},
      {"  /IServer:S   /IFormName:A.B  ", "S", "A.B", "", "", ""},
      {"/IFormName:A.B /IUserID:u /IPassword:p /IServer:S", "S", "A.B", "", "u", "p"},
      {"/IServer:\"My \"\"S\"\"\" /IFormName:A.B", "My \"S\"", "A.B", "", "", ""},
      {"/IServer:S /IFormName:'A.B'", "S", "'A'.'B'", "", "", ""},
      {"/IServer:S /IFormName:A.T /IFormFile:@wizardform", "S", "A.T", "@wizardmode", "", ""},
      {"/IServer:S /IFormName:A.T /IFormFile:x@wizardgrid", "S", "A.T", "@wizardgrid", "", ""},
      {"/IFormFile:\"/tmp/a b.vyr\"", "", "", "\"/tmp/a b.vyr\"", "", ""},
      // An empty value directly followed by a key swallows that key.
      {"/IServer:IFormName:A.B", "IFormName:A.B", "A.B", "", "", ""},
      {"/iserver:S", "", "", "", "", ""},
  };
  for (const auto& c : cases) {
    CCommandLineParams p;
    p.Parse(c.text);
    EXPECT_STREQ(p.m_strServer, c.server) << c.text;
    EXPECT_STREQ(p.m_strFormName, c.formName) << c.text;
    EXPECT_STREQ(p.m_strFormFile, c.formFile) << c.text;
    EXPECT_STREQ(p.m_strUserId, c.userId) << c.text;
    EXPECT_STREQ(p.m_strPassword, c.password) << c.text;
  }
  CString owner, name;
  EXPECT_TRUE(SplitQualifiedName("\"A.X\".B", owner, name));
  EXPECT_STREQ(owner, "\"A.X\"");
  EXPECT_STREQ(name, "B");
  EXPECT_FALSE(SplitQualifiedName("AB", owner, name));
  EXPECT_FALSE(SplitQualifiedName("'A.B'", owner, name));
}

TEST_F(StartupTest, CommandLinesOpenOrRefuse) {
  const std::string missing = m_config.Dir() + "/nowhere.vyr";
  const struct {
    std::vector<std::string> words;
    bool ok;
    const char* box;  // part of the message shown; null: none
    const char* built;
  } cases[] = {
      {{}, true, nullptr, nullptr},
      {{"/IServer:DEMO", "/IFormName:HR.EMPFORM"}, true, nullptr, "stored DEMO HR EMPFORM"},
      {{"/IServer:DEMO", "/IFormName:HR.EMPLOYEE", "/IFormFile:@wizardmode"}, true, nullptr, "form DEMO HR EMPLOYEE"},
      {{"/IServer:DEMO", "/IFormName:HR.EMPLOYEE", "/IFormFile:@wizardform"}, true, nullptr, "form DEMO HR EMPLOYEE"},
      {{"/IServer:DEMO", "/IFormName:HR.EMPLOYEE", "/IFormFile:@wizardgrid"}, true, nullptr, "grid DEMO HR EMPLOYEE"},
      {{"/IServer:DEMO", "/IFormName:HR.EMPLOYEE", "/IUserID:u", "/IPassword:secret"}, true, nullptr,
       "stored DEMO HR EMPLOYEE"},
      {{"/IServer:DEMO", "/IFormName:EMPFORM"}, false, "OWNER.FORMNAME", nullptr},
      {{"/IFormName:HR.EMPFORM"}, false, "/IServer", nullptr},
      // Keys alone are no file for the framework to open.
      {{"/IUserID:u"}, true, nullptr, nullptr},
      // A form file that cannot be read is said, and the program stays
      // open without a form, whichever way the file was named.
      {{"/IFormFile:" + missing}, true, "找不到", nullptr},
      {{missing}, true, "找不到", nullptr},
  };
  for (const auto& c : cases) {
    std::string label;
    for (auto& w : c.words) label += w + " ";
    Built().clear();
    ResetMessageBoxes();
    if (c.box) ExpectMessageBox(IDOK, c.box);
    COrlundApp app;
    EXPECT_EQ(StartWith(app, c.words) != FALSE, c.ok) << label;
    if (c.ok && c.box) {
      EXPECT_EQ(app.GetOpenDocumentCount(), 0) << label;
    }
    EXPECT_EQ(PendingMessageBoxes(), 0u) << label;
    std::vector<std::string> want;
    if (c.built) want.push_back(c.built);
    EXPECT_EQ(Built(), want) << label;
    ASSERT_NE(app.m_pMainWnd, nullptr) << label;
    // The frame is found by its class and keeps the bare title.
    EXPECT_EQ(FindWindow("PemmixClass", nullptr), app.m_pMainWnd->m_hWnd) << label;
    CString title;
    app.m_pMainWnd->GetWindowText(title);
    EXPECT_STREQ(title, "Quenzel") << label;
    if (label.find("secret") != std::string::npos) {
      EXPECT_STREQ(app.GetCommandLineUserId(), "u");
      EXPECT_STREQ(app.GetCommandLinePassword(), "secret");
    }
    Shutdown(app);
  }
  // Options written once, the password never.
  std::ifstream in(m_config.UserFile());
  std::stringstream all;
  all << in.rdbuf();
  EXPECT_NE(all.str().find("\"UseHostVariables\"=dword:00000001"), std::string::npos);
  EXPECT_EQ(all.str().find("secret"), std::string::npos);
}

TEST_F(StartupTest, NoConfigurationStartsOnTheDemoServer) {
  COrlundApp app;
  ASSERT_TRUE(StartWith(app, {}));
  ASSERT_NE(app.GetEnterprise(), nullptr);
  EXPECT_EQ(app.GetOpenDocumentCount(), 0);
  EXPECT_FALSE(app.IsServerCached("DEMO"));
  IAServer* server = app.GetServer("DEMO");
  ASSERT_NE(server, nullptr);
  EXPECT_EQ(app.GetServer("DEMO"), server);
  IAConnection* conn = app.GetServerConnection("DEMO", FALSE);
  ASSERT_NE(conn, nullptr);
  EXPECT_EQ(app.GetServerConnection("DEMO", TRUE), conn);
  EXPECT_TRUE(conn->GetIsConnected());
  // Unknown servers give the component's message and are not cached.
  ExpectMessageBox(IDOK);
  EXPECT_EQ(app.GetServer("NOSUCH"), nullptr);
  EXPECT_FALSE(app.IsServerCached("NOSUCH"));
  // Nested busy periods and SQLIDs.
  EXPECT_EQ(app.ReleaseBusyRef(conn), 0);
  EXPECT_EQ(app.AddBusyRef(conn), 1);
  EXPECT_EQ(app.AddBusyRef(conn), 2);
  EXPECT_EQ(app.ReleaseBusyRef(conn), 1);
  EXPECT_EQ(app.ReleaseBusyRef(conn), 0);
  app.SetServerSqlId("DEMO", "HR");
  app.SetServerSqlId("DEMO", "PAY");
  CString id = "x";
  EXPECT_FALSE(app.FindServerSqlId("demo", id));
  EXPECT_STREQ(id, "x");
  EXPECT_TRUE(app.FindServerSqlId("DEMO", id));
  EXPECT_STREQ(id, "PAY");
  // Keywords and operators.
  CString k = "Or ";
  app.LocalizeKeyword(k);
  EXPECT_STREQ(k, "or");
  k = "Or";
  app.LocalizeKeyword(k);
  EXPECT_STREQ(k, "Or");
  k = "";
  app.DelocalizeKeyword(k);
  EXPECT_STREQ(k, "Is Not");
  k = "搜尋";
  app.DelocalizeKeyword(k);
  EXPECT_STREQ(k, "Search");
  EXPECT_FALSE(app.GetOperatorName(k, 28));
  EXPECT_TRUE(app.GetOperatorName(k, 13));
  EXPECT_STREQ(k, "Between");
  Shutdown(app);
}

TEST_F(StartupTest, MainFramePlacementAndMaximizedChildrenPersist) {
  {
    COrlundApp app;
    ASSERT_TRUE(StartWith(app, {}));
    CRect r;
    app.m_pMainWnd->GetWindowRect(&r);
    EXPECT_EQ(r.Width(), 640);
    EXPECT_EQ(r.Height(), 480);
    static_cast<CMainFrame*>(app.m_pMainWnd)->SetDocumentMaximized(TRUE);
    app.m_pMainWnd->MoveWindow(20, 30, 700, 500);
    app.m_pMainWnd->SendMessage(WM_CLOSE);
    app.m_pMainWnd = nullptr;
    app.ExitInstance();
  }
  COrlundApp app;
  EXPECT_EQ(app.GetProfileInt("Initialization", "Width", 0), 700u);
  EXPECT_EQ(app.GetProfileInt("Quenzel", "DocumentMaximized", 0), 1u);
  ASSERT_TRUE(StartWith(app, {}));
  CRect r;
  app.m_pMainWnd->GetWindowRect(&r);
  EXPECT_EQ(r.Width(), 700);
  EXPECT_EQ(r.Height(), 500);
  EXPECT_TRUE(static_cast<CMainFrame*>(app.m_pMainWnd)->IsDocumentMaximized());
  Shutdown(app);
}

// The form template numbers the windows that opened, once each: a form
// whose build failed leaves its number to the next one; a stored form
// counts without a default title of its own.
TEST_F(StartupTest, UntitledNumbersCountEachOpenedWindowOnce) {
  COrlundApp app;
  ASSERT_TRUE(StartWith(app, {}));
  COrlundDocTemplate* tmpl = app.GetFormTemplate();
  ASSERT_NE(tmpl, nullptr);
  BOOL bBuilds = TRUE;
  COrlundDocTemplate::SetFormBuilder([&](CDocument*, CFrameWnd*, const FormOpenRequest&) { return bBuilds; });
  const auto open = [&](BOOL bServerForm, BOOL bBuild) {
    bBuilds = bBuild;
    return tmpl->OpenServerForm("DEMO", "HR", "DEPARTMENT", bServerForm, FALSE, nullptr, FALSE, FALSE);
  };
  CDocument* first = open(FALSE, TRUE);
  ASSERT_NE(first, nullptr);
  EXPECT_STREQ(first->GetTitle(), "表單1");
  EXPECT_EQ(open(FALSE, FALSE), nullptr);
  EXPECT_EQ(open(TRUE, FALSE), nullptr);
  EXPECT_NE(open(TRUE, TRUE), nullptr);
  CDocument* next = open(FALSE, TRUE);
  ASSERT_NE(next, nullptr);
  EXPECT_STREQ(next->GetTitle(), "表單3");
  Shutdown(app);
}

TEST_F(StartupTest, RecentListsSurviveARestart) {
  const CString server = "x\tDEMO\tHR\tEMPFORM\t1";
  const CString fse = "x\tDEMO\tHR\tEMPFSE\t4";
  const CString wizard = "x\rDEMO\rHR\rEMPLOYEE\r110";
  {
    COrlundApp app;
    ASSERT_TRUE(StartWith(app, {}));
    app.AddToRecentFileList(server);
    app.AddToRecentFileList(server);  // once, at the top
    app.AddToRecentFileList(fse);
    app.AddToRecentFileList(wizard);
    app.AddToRecentFileList("/tmp/a.fse");
    app.AddToRecentFileList("/tmp/a.FSE");
    Shutdown(app);
  }
  COrlundApp app;
  ASSERT_TRUE(StartWith(app, {}));
  CRecentFileList& files = *app.m_pRecentFileList;
  EXPECT_STREQ(files[0], "/tmp/a.FSE");
  EXPECT_STREQ(files[1], server);
  EXPECT_STREQ(files[2], "");
  EXPECT_STREQ((*app.GetRecentFormList())[0], "/tmp/a.fse");
  EXPECT_STREQ((*app.GetRecentFormList())[1], fse);
  EXPECT_STREQ((*app.GetRecentWizardList())[0], wizard);

  // As the user sees them: the File menu of the menu bar opened, then each
  // of its recent lists.
  auto* frame = dynamic_cast<CFrameWnd*>(app.m_pMainWnd);
  ASSERT_NE(frame, nullptr);
  auto* bar = frame->GetFrameQWidget()->findChild<QMenuBar*>();
  ASSERT_NE(bar, nullptr);
  QMenu* file = bar->actions().at(0)->menu();
  ASSERT_NE(file, nullptr);
  Q_EMIT file->aboutToShow();
  auto shown = [&](const char* title) {
    std::vector<std::string> texts;
    for (QAction* a : file->actions())
      if (a->menu() && a->text() == QString::fromUtf8(title)) {
        Q_EMIT a->menu()->aboutToShow();
        for (QAction* item : a->menu()->actions())
          texts.push_back(item->text().toStdString() + (item->isEnabled() ? "" : " (disabled)"));
      }
    return texts;
  };
  using Texts = std::vector<std::string>;
  EXPECT_EQ(shown("最近使用的檔案(&F)"), (Texts{"&1 /tmp/a.FSE", "&2 DEMO: HR.EMPFORM"}));
  EXPECT_EQ(shown("最近使用的表單(&M)"), (Texts{"&1 /tmp/a.fse", "&2 DEMO: HR.EMPFSE"}));
  EXPECT_EQ(shown("最近產生的表單(&W)"), (Texts{"&1 DEMO: HR.EMPLOYEE Grid Layout At end"}));
  Shutdown(app);
}

// A server's name that ends another's (PROD, PREPROD) names another form:
// each keeps its own entry, in either list, and the newer is at the top.
TEST_F(StartupTest, RecentServerFormsMatchTheWholeServerName) {
  const CString preprod = "x\tPREPROD\tHR\tEMPFORM\t1", prod = "x\tPROD\tHR\tEMPFORM\t1";
  const CString preprodFse = "x\tPREPROD\tHR\tEMPFSE\t4", prodFse = "x\tPROD\tHR\tEMPFSE\t4";
  {
    COrlundApp app;
    ASSERT_TRUE(StartWith(app, {}));
    app.AddToRecentFileList(preprod);
    app.AddToRecentFileList(preprodFse);
    Shutdown(app);
  }
  COrlundApp app;
  ASSERT_TRUE(StartWith(app, {}));
  app.AddToRecentFileList(prod);
  app.AddToRecentFileList(prodFse);
  CRecentFileList& files = *app.m_pRecentFileList;
  EXPECT_STREQ(files[0], prod);
  EXPECT_STREQ(files[1], preprod);
  EXPECT_STREQ((*app.GetRecentFormList())[0], prodFse);
  EXPECT_STREQ((*app.GetRecentFormList())[1], preprodFse);
  // The same form again, under another leading text: the stored one moves
  // up as it was.
  app.AddToRecentFileList("y\tPREPROD\tHR\tEMPFORM\t1");
  EXPECT_STREQ(files[0], preprod);
  EXPECT_STREQ(files[1], prod);
  Shutdown(app);
}

// With nothing recent, each list's sub-menu says so and offers nothing.
// File > Open: the framework's open title and, last, its filter of all
// files, by the ids the program loads them with.
TEST_F(StartupTest, FileOpenOffersFormFilesAndAllFiles) {
  COrlundApp app;
  ASSERT_TRUE(StartWith(app, {}));
  CModalResponder::ExpectCommonDialog("file-open", [](CCommonDialogRequest& r) {
    EXPECT_STREQ(r.title, "開啟舊檔");
    EXPECT_EQ(r.filter.Find("表單檔案 (*.vyr;*qoj;*.fse)|*.vyr; *.qoj; *.fse|"), 0) << r.filter.GetString();
    const std::string filter = r.filter.GetString(), all = "|所有檔案 (*.*)|*.*||";
    EXPECT_EQ(filter.substr(filter.size() - std::min(filter.size(), all.size())), all);
    return FALSE;
  });
  app.OnFileOpen();
  EXPECT_EQ(CModalResponder::Pending(), 0);
  Shutdown(app);
}

TEST_F(StartupTest, EmptyRecentListsShowTheirPlaceholders) {
  COrlundApp app;
  ASSERT_TRUE(StartWith(app, {}));
  auto* frame = dynamic_cast<CFrameWnd*>(app.m_pMainWnd);
  ASSERT_NE(frame, nullptr);
  auto* bar = frame->GetFrameQWidget()->findChild<QMenuBar*>();
  ASSERT_NE(bar, nullptr);
  QMenu* file = bar->actions().at(0)->menu();
  ASSERT_NE(file, nullptr);
  Q_EMIT file->aboutToShow();
  int nLists = 0;
  for (QAction* a : file->actions()) {
    if (!a->menu()) continue;
    Q_EMIT a->menu()->aboutToShow();
    ASSERT_EQ(a->menu()->actions().size(), 1) << a->text().toStdString();
    EXPECT_FALSE(a->menu()->actions().at(0)->isEnabled()) << a->text().toStdString();
    ++nLists;
  }
  EXPECT_EQ(nLists, 3);
  Shutdown(app);
}

TEST(RecentCaptionTest, EncodedEntriesReadAsServerOwnerName) {
  const struct {
    const char* item;
    const char* caption;
  } cases[] = {
      {"&1 x\tDEMO\tHR\tEMPFORM\t4", "&1 DEMO: HR.EMPFORM"},
      {"&2 x\rDEMO\rHR\rEMP\r110", "&2 DEMO: HR.EMP Grid Layout At end"},
      {"&2 x\rDEMO\rHR\rEMP\r012", "&2 DEMO: HR.EMP Form Layout"},
      {"&2 x\rDEMO\rHR\rEMP\r902", "&2 DEMO: HR.EMP Grid Layout (read only) in Exclusive mode"},
      {"&2 x\rDEMO\rHR\rEMP\r11", "&2 x\rDEMO\rHR\rEMP\r11"},
      {"&3 /tmp/a.vyr", "&3 /tmp/a.vyr"},
  };
  for (const auto& c : cases) EXPECT_STREQ(RecentEntryCaption(c.item), c.caption) << c.item;
  CString text = "a\"b\"";
  ReplaceString(text, "\"", "&quot;");
  EXPECT_STREQ(text, "a&quot;b&quot;");
}


// The program itself, as a user starts it: its application object is built
// before main, and reads its profile then.
TEST(OrlundProgramTest, StartsAndKeepsRunningFirstTimeAndAgain) {
  ScopedConfigDir config;
  const QString program = QStringLiteral(ORLUND_BINARY_DIR "/apps/orlund/orlund");
  if (!QFileInfo::exists(program)) GTEST_SKIP() << "orlund is not built";
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  // The second start finds the profile the first one wrote.
  for (int start = 1; start <= 2; ++start) {
    SCOPED_TRACE(start);
    QProcess orlund;
    orlund.setProcessEnvironment(env);
    orlund.start(program, {});
    ASSERT_TRUE(orlund.waitForStarted(10000));
    EXPECT_FALSE(orlund.waitForFinished(3000)) << "exit code " << orlund.exitCode() << ", status " << orlund.exitStatus();
    orlund.kill();
    orlund.waitForFinished(5000);
  }
}

// The desktop learns of the form files once: a package naming the three
// extensions under one type and a desktop entry, written only while the
// desktop knows of neither (the user's own or an installed copy), and again
// when the entry's program is gone.
TEST_F(StartupTest, DesktopFilesAreWrittenOnlyWhenTheDesktopLacksThem) {
  QTemporaryDir data, installed;
  ASSERT_TRUE(data.isValid() && installed.isValid());
  const QByteArray oldHome = qgetenv("XDG_DATA_HOME"), oldDirs = qgetenv("XDG_DATA_DIRS");
  qputenv("XDG_DATA_HOME", data.path().toUtf8());
  qputenv("XDG_DATA_DIRS", installed.path().toUtf8());
  auto start = [] {
    COrlundApp app;
    EXPECT_TRUE(StartWith(app, {}));
    Shutdown(app);
  };
  auto read = [](const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  };
  start();
  const QStringList entries = QDir(data.path() + "/applications").entryList({"*.desktop"});
  ASSERT_EQ(entries.size(), 1);
  const QString entry = data.path() + "/applications/" + entries[0];
  const QString id = entries[0].chopped(8);
  const QString package = data.path() + "/mime/packages/" + id + ".xml";
  const QByteArray mime = read(package);
  EXPECT_EQ(mime.count("<mime-type "), 1) << mime.constData();
  for (const char* glob : {"*.fse", "*.vyr", "*.qoj"}) EXPECT_TRUE(mime.contains(glob)) << glob;
  EXPECT_TRUE(read(entry).contains("MimeType=application/x-quenzel-form;\n")) << read(entry).constData();

  // The user's own files stay as they are.
  for (const QString& path : {entry, package}) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::Append));
    f.write("# kept\n");
  }
  start();
  EXPECT_TRUE(read(entry).endsWith("# kept\n"));
  EXPECT_TRUE(read(package).endsWith("# kept\n"));

  // An entry whose program is gone is written anew.
  {
    QFile f(entry);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[Desktop Entry]\nExec=/no/such/orlund %f\n");
  }
  start();
  EXPECT_TRUE(read(entry).contains("MimeType=application/x-quenzel-form;"));

  // Installed copies (cmake --install) are enough: nothing for the user.
  QFile::remove(entry);
  QFile::remove(package);
  QDir().mkpath(installed.path() + "/applications");
  QDir().mkpath(installed.path() + "/mime/packages");
  QFile::copy(QStringLiteral(ORLUND_FIXTURES "/../../res/orlund/desktop/orlund.xml"),
              installed.path() + "/mime/packages/" + id + ".xml");
  {
    QFile f(installed.path() + "/applications/" + id + ".desktop");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[Desktop Entry]\nExec=true %f\n");
  }
  start();
  EXPECT_FALSE(QFile::exists(entry));
  EXPECT_FALSE(QFile::exists(package));

  qputenv("XDG_DATA_HOME", oldHome);
  qputenv("XDG_DATA_DIRS", oldDirs);
}

// Help > About shows the program's name and version beside its icon.
TEST_F(StartupTest, AboutBoxShowsTheProgramsNameAndVersion) {
  COrlundApp app;
  ASSERT_TRUE(StartWith(app, {}));
  CString shown;
  CModalResponder::ExpectDialog(100, [&](CDialog& dlg) {
    dlg.GetDlgItemText(10429, shown);
    EXPECT_NE(dlg.GetDlgItem(IDOK), nullptr);
    if (const QByteArray dir = qgetenv("ORLUND_SCREENSHOT_DIR"); !dir.isEmpty()) {
      EXPECT_TRUE(dlg.GetQWidget()->window()->grab().save(QString::fromUtf8(dir) + "/about.png"));
    }
  });
  app.m_pMainWnd->SendMessage(WM_COMMAND, ID_APP_ABOUT);
  EXPECT_EQ(shown, CString("Quenzel 1.0"));
  Shutdown(app);
}
