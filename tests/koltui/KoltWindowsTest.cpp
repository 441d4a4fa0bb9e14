// The component's configuration dialog, user ID and password dialog and
// busy indicator, driven through the dispatch calls the programs make and
// answered by the modal responder, over a real SQLite server.
#include <fstream>
#include <memory>
#include <string>

#include "../ExclusiveFileHolder.h"
#include "foundations/KoltWrappers.h"
#include "kolt/Engine.h"
#include "kolt/dispatch/KoltRegisterFactories.h"
#include "kolt/ui/KoltBusyWnd.h"
#include "kolt/ui/KoltDialogIds.h"
#include "kolt/ui/KoltInstallWindowHooks.h"
#include "tests/foundations/KoltComponentSupport.h"
#include "tests/ui/UiTest.h"
#include "ui/Dialog.h"
#include "ui/ListCtrl.h"
#include "win32/MessageBoxResponder.h"

// Qt last: its keyword macros (slots, signals) would break the component's headers.
#include <QCursor>
#include <QGuiApplication>
#include <QTest>
#include <QTimer>
#include <QWidget>

using koltcomponent::Outcome;
using koltcomponent::Take;

namespace {

void TypeText(QWidget* w, const QString& text) {
  for (QChar c : text) QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

CString Text(CWnd& dlg, int id) {
  CString s;
  dlg.GetDlgItemText(id, s);
  return s;
}

void Press(CWnd& d, int id) {
  d.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), LPARAM(d.GetDlgItem(id)->m_hWnd));
}

// The rows of the configuration dialog's server list, "name|driver|location".
std::vector<std::string> ListedServers(CDialog& d) {
  auto* list = static_cast<CListCtrl*>(d.GetDlgItem(IDC_KOLT_SERVERS));
  std::vector<std::string> rows;
  for (int i = 0; i < list->GetItemCount(); ++i)
    rows.push_back(std::string(list->GetItemText(i, 0).GetString()) + "|" + list->GetItemText(i, 1).GetString() +
                   "|" + list->GetItemText(i, 2).GetString());
  return rows;
}

void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

class KoltWindowsTest : public UiTest {
protected:
  void SetUp() override {
    UiTest::SetUp();
    m_live = CDispatchObject::GetLiveCount();
    KoltRegisterFactories();
    KoltInstallWindowHooks();
    m_config = std::make_unique<ScopedConfigDir>();
    m_local = m_config->Dir() + "/local";
    std::filesystem::create_directories(m_local);
    m_file = m_config->Dir() + "/servers.def";
    WriteFile(m_file, "[server LOCAL]\ndriver = sqlite\nlocation = " + m_local + "\nlock-timeout = 2\n");
    ASSERT_TRUE(m_root.CreateDispatch(KoltDispatch::kEnterpriseProgId));
    m_root.SetServerDefinitionFile(m_file.c_str());
    ASSERT_TRUE(Take(m_root.GetStartupError()).nothing);
    m_server.AttachDispatch(m_root.Servers(COleVariant("LOCAL")));
    ASSERT_FALSE(IAError(m_server, FALSE).GetIsError());
    m_conn.AttachDispatch(IAConnections(m_server.Connections(KoltMissingArg())).Add());
  }

  void TearDown() override {
    if (m_conn.m_lpDispatch) Take(m_conn.Close());
    m_conn.ReleaseDispatch();
    m_server.ReleaseDispatch();
    m_root.ReleaseDispatch();
    if (m_config) {
      EXPECT_EQ(CDispatchObject::GetLiveCount(), m_live) << "component objects leaked";
    }
    m_config.reset();
    UiTest::TearDown();
  }

  // Answers the user-information dialog: types the user and password,
  // ticks "remember" when asked, then presses the button.
  Outcome AnswerUserInformation(const char* user, const char* password, bool remember, int button,
                                CString* shownServer = nullptr, CWnd* parent = nullptr) {
    CModalResponder::ExpectDialog(IDD_KOLT_USERINFO, [=](CDialog& d) {
      if (shownServer) *shownServer = Text(d, IDC_KOLT_SERVER);
      if (parent) {
        EXPECT_EQ(d.GetOwner(), parent);
      }
      d.SetDlgItemText(IDC_KOLT_USERID, "");
      d.SetDlgItemText(IDC_KOLT_PASSWORD, "");
      TypeText(d.GetDlgItem(IDC_KOLT_USERID)->GetQWidget(), QString::fromUtf8(user));
      TypeText(d.GetDlgItem(IDC_KOLT_PASSWORD)->GetQWidget(), QString::fromUtf8(password));
      d.CheckDlgButton(IDC_KOLT_REMEMBER, remember ? BST_CHECKED : BST_UNCHECKED);
      Press(d, button);
    }, IDCANCEL);
    return Take(m_conn.SetUserInformation(parent ? LONG(AfxHandleToLong(parent->m_hWnd)) : 0));
  }

  long m_live = 0;
  std::unique_ptr<ScopedConfigDir> m_config;
  std::string m_local, m_file;
  IAEnterprise m_root;
  IAServer m_server;
  IAConnection m_conn;
};

}  // namespace

TEST_F(KoltWindowsTest, UserInformationConfirmedSetsTheConnectionsCredentials) {
  m_conn.SetUserId("old");
  m_conn.SetPassword("oldpw");
  // The dialog belongs to the window the program names.
  CWnd owner;
  ASSERT_TRUE(owner.CreateEx(0, AfxRegisterWndClass(0), "主視窗", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300,
                             nullptr, nullptr));
  CString server;
  Outcome o = AnswerUserInformation("王小明", "s3cret 密", false, IDOK, &server, &owner);
  EXPECT_TRUE(o.nothing) << o;
  EXPECT_STREQ(server, "LOCAL");
  EXPECT_STREQ(m_conn.GetUserId(), "王小明");
  EXPECT_STREQ(m_conn.GetPassword(), "s3cret 密");
  EXPECT_TRUE(Take(m_conn.Connect()).nothing);
  EXPECT_TRUE(m_conn.GetIsConnected());
  owner.DestroyWindow();
}

TEST_F(KoltWindowsTest, UserInformationCancelledIsError33720AndChangesNothing) {
  m_conn.SetUserId("keep");
  m_conn.SetPassword("keeppw");
  // Cancel by the button and by Escape alike.
  for (int button : {IDCANCEL, 0}) {
    Outcome o;
    if (button) {
      o = AnswerUserInformation("other", "otherpw", true, IDCANCEL);
    } else {
      CModalResponder::ExpectDialog(IDD_KOLT_USERINFO, [](CDialog& d) {
        d.SetDlgItemText(IDC_KOLT_USERID, "other");
        d.GotoDlgCtrl(d.GetDlgItem(IDC_KOLT_USERID));
        QTest::keyClick(d.GetDlgItem(IDC_KOLT_USERID)->GetQWidget(), Qt::Key_Escape);
      }, IDOK /* must not be needed */);
      o = Take(m_conn.SetUserInformation(0));
    }
    EXPECT_TRUE(o.error) << o;
    EXPECT_EQ(o.code, 33720) << o;
    EXPECT_STREQ(m_conn.GetUserId(), "keep");
    EXPECT_STREQ(m_conn.GetPassword(), "keeppw");
  }
}

TEST_F(KoltWindowsTest, RememberedPasswordIsOfferedAgainAndUsedByNewConnections) {
  EXPECT_TRUE(AnswerUserInformation("tester", "pw1", true, IDOK).nothing);
  // The dialog opens with the choice the user made, and shows the known user.
  int remember = -1;
  CModalResponder::ExpectDialog(IDD_KOLT_USERINFO, [&](CDialog& d) {
    remember = int(d.IsDlgButtonChecked(IDC_KOLT_REMEMBER));
    EXPECT_STREQ(Text(d, IDC_KOLT_USERID), "tester");
    // The user is known: the password is what the user types next.
    EXPECT_EQ(CWnd::GetFocus(), d.GetDlgItem(IDC_KOLT_PASSWORD));
  }, IDCANCEL);
  EXPECT_EQ(Take(m_conn.SetUserInformation(0)).code, 33720);
  EXPECT_EQ(remember, BST_CHECKED);
  // Unticking it forgets the choice again.
  EXPECT_TRUE(AnswerUserInformation("tester", "pw1", false, IDOK).nothing);
  CModalResponder::ExpectDialog(IDD_KOLT_USERINFO, [&](CDialog& d) {
    remember = int(d.IsDlgButtonChecked(IDC_KOLT_REMEMBER));
  }, IDCANCEL);
  Take(m_conn.SetUserInformation(0));
  EXPECT_EQ(remember, BST_UNCHECKED);
}

TEST_F(KoltWindowsTest, ConfigureListsTheServersAndRecordsAChosenFile) {
  std::string other = m_config->Dir() + "/other.def";
  WriteFile(other, "[server ALPHA]\ndriver = sqlite\nlocation = " + m_local +
                       "\n\n[server BETA]\ndriver = postgres\nlocation = host=db.example port=5432\n");
  CWnd owner;
  ASSERT_TRUE(owner.CreateEx(0, AfxRegisterWndClass(0), "主視窗", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300,
                             nullptr, nullptr));
  std::vector<std::string> before, after;
  CString shownFile;
  CModalResponder::ExpectDialog(IDD_KOLT_CONFIGURE, [&](CDialog& d) {
    // Over its disabled parent the dialog still takes the user's input.
    EXPECT_EQ(d.GetOwner(), &owner);
    EXPECT_FALSE(owner.IsWindowEnabled());
    EXPECT_TRUE(d.GetDlgItem(IDC_KOLT_SERVERS)->GetQWidget()->isEnabled());
    EXPECT_TRUE(d.GetDlgItem(IDC_KOLT_BROWSE)->GetQWidget()->isEnabled());
    before = ListedServers(d);
    CModalResponder::ExpectCommonDialog("file-open", [&](CCommonDialogRequest& r) {
      r.chosen.push_back(other.c_str());
      return TRUE;
    });
    Press(d, IDC_KOLT_BROWSE);
    after = ListedServers(d);
    shownFile = Text(d, IDC_KOLT_FILE);
    Press(d, IDOK);
  }, IDCANCEL);
  EXPECT_TRUE(m_root.Configure(LONG(AfxHandleToLong(owner.m_hWnd))));
  EXPECT_TRUE(owner.IsWindowEnabled());
  owner.DestroyWindow();
  EXPECT_EQ(before, std::vector<std::string>({"LOCAL|sqlite|" + m_local}));
  EXPECT_EQ(after, std::vector<std::string>({"ALPHA|sqlite|" + m_local, "BETA|postgres|host=db.example port=5432"}));
  EXPECT_STREQ(shownFile, other.c_str());
  // The root reloaded from the chosen file, and keeps it for the next start.
  EXPECT_STREQ(m_root.GetServerDefinitionFile(), other.c_str());
  EXPECT_FALSE(IAError(IAServer(m_root.Servers(COleVariant("BETA"))), FALSE).GetIsError());
  IAEnterprise second;
  ASSERT_TRUE(second.CreateDispatch(KoltDispatch::kEnterpriseProgId));
  EXPECT_STREQ(second.GetServerDefinitionFile(), other.c_str());
}

TEST_F(KoltWindowsTest, ConfigureCancelledOrBrowseCancelledKeepsTheFile) {
  std::string other = m_config->Dir() + "/other.def";
  WriteFile(other, "[server ALPHA]\ndriver = sqlite\nlocation = " + m_local + "\n");
  // Browse, then cancel the dialog: FALSE and nothing recorded.
  CModalResponder::ExpectDialog(IDD_KOLT_CONFIGURE, [&](CDialog& d) {
    CModalResponder::ExpectCommonDialog("file-open", [&](CCommonDialogRequest& r) {
      r.chosen.push_back(other.c_str());
      return TRUE;
    });
    Press(d, IDC_KOLT_BROWSE);
    Press(d, IDCANCEL);
  }, IDOK);
  EXPECT_FALSE(m_root.Configure(0));
  EXPECT_STREQ(m_root.GetServerDefinitionFile(), m_file.c_str());
  // A cancelled file box leaves the dialog as it was; OK keeps the file.
  std::vector<std::string> listed;
  CModalResponder::ExpectDialog(IDD_KOLT_CONFIGURE, [&](CDialog& d) {
    CModalResponder::ExpectCommonDialog("file-open", [](CCommonDialogRequest&) { return FALSE; });
    Press(d, IDC_KOLT_BROWSE);
    listed = ListedServers(d);
    Press(d, IDOK);
  }, IDCANCEL);
  EXPECT_TRUE(m_root.Configure(0));
  EXPECT_EQ(listed, std::vector<std::string>({"LOCAL|sqlite|" + m_local}));
  EXPECT_STREQ(m_root.GetServerDefinitionFile(), m_file.c_str());
  EXPECT_TRUE(Take(m_root.GetStartupError()).nothing);
}

TEST_F(KoltWindowsTest, ConfigureShowsTheLoadErrorAndRefusesABrokenFile) {
  std::string broken = m_config->Dir() + "/broken.def";
  WriteFile(broken, "[server ALPHA]\ndriver = sqlite\nflavour = sweet\n");
  CString error;
  int rows = -1;
  CModalResponder::ExpectDialog(IDD_KOLT_CONFIGURE, [&](CDialog& d) {
    CModalResponder::ExpectCommonDialog("file-open", [&](CCommonDialogRequest& r) {
      r.chosen.push_back(broken.c_str());
      return TRUE;
    });
    Press(d, IDC_KOLT_BROWSE);
    error = Text(d, IDC_KOLT_LOAD_ERROR);
    rows = int(ListedServers(d).size());
    // OK explains why and leaves the dialog open.
    ExpectMessageBox(IDOK, "broken.def:3:");
    Press(d, IDOK);
    EXPECT_TRUE(d.IsWindowVisible());
  }, IDCANCEL);
  EXPECT_FALSE(m_root.Configure(0));
  EXPECT_NE(error.Find("broken.def:3:"), -1) << error.GetString();
  EXPECT_NE(error.Find("flavour"), -1) << error.GetString();
  EXPECT_EQ(rows, 0);
  EXPECT_STREQ(m_root.GetServerDefinitionFile(), m_file.c_str());
}

TEST_F(KoltWindowsTest, BusyIndicatorShowsTheTextOverItsOwnerWithoutTakingTheFocus) {
  CWnd owner;
  ASSERT_TRUE(owner.CreateEx(0, AfxRegisterWndClass(0), "主視窗", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 80, 640,
                             480, nullptr, nullptr));
  owner.SetActiveWindow();
  AfxPumpMessages();
  CWnd* activeBefore = CWnd::GetActiveWindow();

  m_conn.SetStatusStyle(3);
  m_conn.SetStatusWindow(LONG(AfxHandleToLong(owner.m_hWnd)));
  m_conn.SetStatusText("正在讀取資料，請稍候...");
  EXPECT_TRUE(kolt::CKoltBusyWnd::Shown().empty());  // set, not shown yet
  m_conn.ShowStatus();
  AfxPumpMessages();
  auto shown = kolt::CKoltBusyWnd::Shown();
  ASSERT_EQ(shown.size(), 1u);
  kolt::CKoltBusyWnd* busy = shown[0];
  EXPECT_STREQ(busy->GetStatusText(), "正在讀取資料，請稍候...");
  EXPECT_STREQ(Text(*busy, IDC_KOLT_BUSY_TEXT), "正在讀取資料，請稍候...");
  EXPECT_EQ(busy->GetOwner(), &owner);
  EXPECT_EQ(CWnd::GetActiveWindow(), activeBefore);
  CRect over, popup;
  owner.GetWindowRect(&over);
  busy->GetWindowRect(&popup);
  EXPECT_TRUE(over.PtInRect(popup.CenterPoint())) << popup.left << "," << popup.top;
  EXPECT_LE(std::abs(popup.CenterPoint().x - over.CenterPoint().x), 1);
  EXPECT_LE(std::abs(popup.CenterPoint().y - over.CenterPoint().y), 1);

  // A new text while shown replaces the old one in the same popup.
  m_conn.SetStatusText("正在儲存...");
  shown = kolt::CKoltBusyWnd::Shown();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_STREQ(Text(*shown[0], IDC_KOLT_BUSY_TEXT), "正在儲存...");

  // The pointer is the wait cursor for as long as the indicator stands, a
  // change of text included; hiding gives the cursor back.
  const QCursor* cursor = QGuiApplication::overrideCursor();
  ASSERT_NE(cursor, nullptr);
  EXPECT_EQ(cursor->shape(), Qt::WaitCursor);

  m_conn.HideStatus();
  AfxPumpMessages();
  EXPECT_TRUE(kolt::CKoltBusyWnd::Shown().empty());
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  m_conn.HideStatus();  // hiding twice is harmless
  EXPECT_TRUE(kolt::CKoltBusyWnd::Shown().empty());
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

  // The owner window goes while the indicator shows: the indicator goes with
  // it, and the component may still hide or show it again.
  m_conn.ShowStatus();
  ASSERT_EQ(kolt::CKoltBusyWnd::Shown().size(), 1u);
  owner.DestroyWindow();
  AfxPumpMessages();
  EXPECT_TRUE(kolt::CKoltBusyWnd::Shown().empty());
  m_conn.ShowStatus();
  EXPECT_EQ(kolt::CKoltBusyWnd::Shown().size(), 1u);
  m_conn.HideStatus();
  EXPECT_TRUE(kolt::CKoltBusyWnd::Shown().empty());
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(KoltWindowsTest, EachConnectionHasItsIndicatorAndClosingHidesIt) {
  IAConnection second(IAConnections(m_server.Connections(KoltMissingArg())).Add());
  m_conn.SetStatusText("甲");
  second.SetStatusText("乙");
  m_conn.ShowStatus();
  second.ShowStatus();
  EXPECT_EQ(kolt::CKoltBusyWnd::Shown().size(), 2u);
  Take(second.Close());
  auto shown = kolt::CKoltBusyWnd::Shown();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_STREQ(shown[0]->GetStatusText(), "甲");
  second.ReleaseDispatch();
  // An owner handle that names no window is no owner: the popup still shows.
  m_conn.SetStatusWindow(0x7ffffff0);
  shown = kolt::CKoltBusyWnd::Shown();
  ASSERT_EQ(shown.size(), 1u);
  m_conn.HideStatus();
  EXPECT_TRUE(kolt::CKoltBusyWnd::Shown().empty());
}

// The user's Cancel ends what the program was doing: a statement of another
// connection that waits next, before the program's event loop runs again,
// ends at once, unshown, as cancelled; once the loop ran, a wait shows and
// waits again. Another program holds the files all the while.
TEST_F(KoltWindowsTest, ACancelEndsTheWaitsThatFollowUntilTheEventLoopRuns) {
  IAConnection second(IAConnections(m_server.Connections(KoltMissingArg())).Add());
  for (IAConnection* c : {&m_conn, &second}) {
    c->SetUserId("tester");
    c->SetPassword("");
    ASSERT_TRUE(Take(c->Connect()).nothing);
  }
  auto run = [](IAConnection& c, const char* sql) {
    IAStatement statement(IAStatements(c.Statements(KoltMissingArg())).Add());
    statement.SetSqlText(sql);
    return Take(statement.Execute());
  };
  ASSERT_FALSE(run(m_conn, "CREATE TABLE W.T (A INTEGER)").error);
  ASSERT_FALSE(Take(m_conn.Commit()).error);
  ExclusiveFileHolder files(m_local);
  ASSERT_TRUE(files.Held());
  int nShown = 0;
  auto cancelOnceShown = [&] {
    QTimer::singleShot(kolt::kWaitToldAfterMs * 2, [&] {
      const auto shown = kolt::CKoltBusyWnd::Shown();
      nShown += int(shown.size());
      if (!shown.empty()) Press(*shown[0], IDC_KOLT_BUSY_CANCEL);
    });
  };
  const auto cancelled = [](const Outcome& o) { return o.error && o.text.find("-952") != std::string::npos; };

  cancelOnceShown();
  EXPECT_TRUE(cancelled(run(m_conn, "INSERT INTO W.T VALUES (1)")));
  EXPECT_EQ(nShown, 1);
  // Left alone, this wait would run into the lock timeout.
  const Outcome next = run(second, "INSERT INTO W.T VALUES (2)");
  EXPECT_TRUE(cancelled(next)) << next;
  EXPECT_TRUE(kolt::CKoltBusyWnd::Shown().empty());

  AfxPumpMessages();
  cancelOnceShown();
  EXPECT_TRUE(cancelled(run(second, "INSERT INTO W.T VALUES (3)")));
  EXPECT_EQ(nShown, 2) << "the wait after the event loop shows again";
  Take(second.Rollback());
  Take(second.Close());
  second.ReleaseDispatch();
  Take(m_conn.Rollback());
}
