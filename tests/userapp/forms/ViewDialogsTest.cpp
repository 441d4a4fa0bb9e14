// The options, open-from-server and Set CURRENT SQLID dialogs as their
// commands run them, answered by the modal responder: what they show, what
// they refuse, what they write to the profile and the registry, and the
// CURRENT SQLID a form's connection gets. With ORLUND_SCREENSHOT_DIR set
// each dialog leaves a picture of itself there.
#include <QDir>
#include <QWidget>

#include <filesystem>
#include <string>
#include <vector>

#include "../engine/EngineFormFixture.h"
#include "ui/ComboBox.h"
#include "ui/Dialog.h"
#include "ui/FrameWnd.h"
#include "ui/ModalResponder.h"
#include "userapp/OrlundDocTemplate.h"
#include "userapp/OrlundView.h"
#include "userapp/SqlIdDlg.h"
#include "userapp/ViewCommandIds.h"
#include "win32/MessageBoxResponder.h"
#include "win32/RegistryStore.h"
#include "win32/Win32.h"

namespace view_dialogs_test {
using namespace enginetest;

// With ORLUND_SCREENSHOT_DIR set, a picture of the window is kept there.
void Keep(CWnd& wnd, const char* name) {
  if (const QString dir = qEnvironmentVariable("ORLUND_SCREENSHOT_DIR"); !dir.isEmpty())
    wnd.GetQWidget()->grab().save(dir + "/" + name);
}

CString Text(CWnd& dlg, int id) {
  CString text;
  dlg.GetDlgItemText(id, text);
  return text;
}

CString Profile(const char* key) { return AfxGetApp()->GetProfileString("Options", key, "<none>"); }

// The server's stored SQLID as it lies in the registry ("<none>": no value).
std::string StoredSqlId(const char* server) {
  HKEY key = nullptr;
  if (RegOpenKeyEx(HKEY_CURRENT_USER, (std::string("SOFTWARE\\QBX\\KOLT\\Servers\\") + server).c_str(), 0, KEY_READ,
                   &key) != ERROR_SUCCESS)
    return "<no key>";
  char data[300] = {};
  DWORD cb = sizeof data - 1, type = 0;
  const LONG rc = RegQueryValueEx(key, "SQLID", nullptr, &type, reinterpret_cast<BYTE*>(data), &cb);
  RegCloseKey(key);
  if (rc != ERROR_SUCCESS) return "<none>";
  while (cb > 0 && data[cb - 1] == 0) --cb;  // a terminator the store gives back
  return std::string(data, cb);
}

class ViewDialogsTest : public FormFixture {
protected:
  void TearDown() override {
    COrlundDocTemplate::SetFormBuilder(nullptr);
    FormFixture::TearDown();
  }
  CWnd* Main() { return m_app.m_pMainWnd; }
  // The first value of a query on the view's own connection.
  static CString FirstValue(COrlundView& view, const char* sql) {
    IAStatement* statement = view.CreateStatement();
    if (!statement) return "<no statement>";
    statement->SetSqlText(sql);
    CString out = "<no row>";
    IAError opened(statement->Open());
    if (!(opened.m_lpDispatch && opened.GetIsError())) {
      IASqlStatus fetched(statement->Fetch(COleVariant(LONG(-1))));
      if (fetched.GetSqlCode() == 0) {
        COleVariant v = statement->GetValue(COleVariant(LONG(0)));
        v.ChangeType(VT_BSTR);
        out = AfxBstrToString(v.bstrVal);
        out.TrimRight();
      }
      IASqlStatus(statement->Close());
    } else {
      out = "<error " + opened.GetDescription() + ">";
    }
    statement->ReleaseDispatch();
    delete statement;
    return out;
  }
};

TEST_P(ViewDialogsTest, OptionsRefuseEqualNullAndDefaultTextsAndWriteTheProfile) {
  bool seen = false;
  CModalResponder::ExpectDialog(viewids::kOptionsDlg, [&](CDialog& d) {
    seen = true;
    Keep(d, "options.png");
    EXPECT_STREQ(Text(d, viewids::kOptionsDisplayNull), "");
    EXPECT_STREQ(Text(d, viewids::kOptionsEnterNull), "-");
    EXPECT_STREQ(Text(d, viewids::kOptionsEnterDefault), "+");
    EXPECT_EQ(d.IsDlgButtonChecked(viewids::kOptionsConfirmDelete), 0u);  // the fixture's profile
    // Without a stored path, the current directory.
    EXPECT_STREQ(Text(d, viewids::kOptionsFormPath), QDir::currentPath().toStdString().c_str());
    // "-" for both NULL and default cannot be told apart: refused, nothing written.
    d.SetDlgItemText(viewids::kOptionsEnterDefault, "-");
    ExpectMessageBox(IDOK, "輸入 NULL 及輸入預設值必須是不一樣的。");
    d.SendMessage(WM_COMMAND, IDOK);
    EXPECT_TRUE(d.IsWindowVisible()) << "the dialog stays";
    EXPECT_STREQ(Profile("EnterDefaultAs"), "<none>");
    // The folder browser gives a folder; a path gets its separator.
    CModalResponder::ExpectCommonDialog("folder", [](CCommonDialogRequest& r) {
      r.chosen = {"/srv/forms"};
      return TRUE;
    });
    d.SendMessage(WM_COMMAND, MAKEWPARAM(viewids::kOptionsBrowse, BN_CLICKED), 0);
    EXPECT_STREQ(Text(d, viewids::kOptionsFormPath), "/srv/forms/");
    CModalResponder::ExpectCommonDialog("folder", [](CCommonDialogRequest& r) {
      r.chosen = {"/"};
      return TRUE;
    });
    d.SendMessage(WM_COMMAND, MAKEWPARAM(viewids::kOptionsBrowse, BN_CLICKED), 0);
    EXPECT_STREQ(Text(d, viewids::kOptionsFormPath), "/") << "the root stays as it is";
    d.SetDlgItemText(viewids::kOptionsFormPath, "/home/user/forms");
    d.SetDlgItemText(viewids::kOptionsEnterDefault, "*");
    d.SetDlgItemText(viewids::kOptionsDisplayNull, "（空）");
    d.CheckDlgButton(viewids::kOptionsConfirmDelete, 1);
    d.SendMessage(WM_COMMAND, IDOK);
  }, IDCANCEL);
  Main()->SendMessage(WM_COMMAND, viewids::kCmdOptions);
  EXPECT_TRUE(seen);
  EXPECT_STREQ(Profile("DefaultFormPath"), "/home/user/forms/");
  EXPECT_STREQ(Profile("EnterDefaultAs"), "*");
  EXPECT_STREQ(Profile("EnterNullAs"), "-");
  EXPECT_EQ(AfxGetApp()->GetProfileInt("Options", "ConfirmOnDelete", -1), 1u);
  // The application reads its options again at once.
  EXPECT_STREQ(m_app.GetDisplayNullAs(), "（空）");
  EXPECT_STREQ(m_app.GetEnterDefaultAs(), "*");
  EXPECT_EQ(m_app.GetConfirmOnDelete(), 1);
}

// A profile that cannot be written: OK says which file, the dialog stays
// with what was typed, and the program keeps the options it had (a new
// NULL text that is not in force is not shown as saved).
TEST_P(ViewDialogsTest, OptionsThatCannotBeWrittenKeepTheDialogOpenAndSayWhy) {
  const std::string lock = RegCurrentUserFile() + ".lock";
  // A folder where the profile's lock file goes: no write gets through,
  // whoever runs the test.
  std::filesystem::remove(lock);
  ASSERT_TRUE(std::filesystem::create_directories(lock));
  bool seen = false;
  CModalResponder::ExpectDialog(viewids::kOptionsDlg, [&](CDialog& d) {
    seen = true;
    d.SetDlgItemText(viewids::kOptionsEnterNull, "~");
    ExpectMessageBox(IDOK, "user.reg");
    d.SendMessage(WM_COMMAND, IDOK);
    EXPECT_TRUE(d.IsWindowVisible()) << "the dialog stays";
    EXPECT_STREQ(Text(d, viewids::kOptionsEnterNull), "~");
  }, IDCANCEL);
  Main()->SendMessage(WM_COMMAND, viewids::kCmdOptions);
  std::filesystem::remove(lock);
  EXPECT_TRUE(seen);
  EXPECT_EQ(PendingMessageBoxes(), 0u);
  EXPECT_STREQ(m_app.GetEnterNullAs(), "-");
}

TEST_P(ViewDialogsTest, OpenFromServerUpperCasesNamesUnlessQuoted) {
  std::vector<FormOpenRequest> opened;
  COrlundDocTemplate::SetFormBuilder([&](CDocument*, CFrameWnd*, const FormOpenRequest& r) {
    opened.push_back(r);
    return FALSE;
  });
  struct Case {
    const char* owner;
    const char* name;
    const char* wantOwner;
    const char* wantName;
  } cases[] = {
      {"myowner", "form1", "MYOWNER", "FORM1"},
      {"\"MixedCase\"", "\"員工 表單\"", "MixedCase", "員工 表單"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.owner);
    opened.clear();
    CModalResponder::ExpectDialog(viewids::kOpenFromServerDlg, [&](CDialog& d) {
      Keep(d, "open-from-server.png");
      auto* combo = dynamic_cast<CComboBox*>(d.GetDlgItem(viewids::kOpenServer));
      ASSERT_NE(combo, nullptr);
      EXPECT_GE(combo->GetCount(), 2);  // LOCAL and NOHOLD at least
      // The object list of stored forms is offered.
      EXPECT_TRUE(d.GetDlgItem(viewids::kOpenList)->IsWindowEnabled());
      // Owner and name are both needed.
      d.SetDlgItemText(viewids::kOpenName, c.name);
      ExpectMessageBox(IDOK, "您必須輸入擁有者及名稱以指定表單。");
      d.SendMessage(WM_COMMAND, IDOK);
      EXPECT_TRUE(d.IsWindowVisible());
      EXPECT_EQ(CWnd::GetFocus(), d.GetDlgItem(viewids::kOpenOwner));
      d.SetDlgItemText(viewids::kOpenOwner, c.owner);
      d.SendMessage(WM_COMMAND, IDOK);
    }, IDCANCEL);
    ExpectMessageBox(IDOK);  // the recorded open builds nothing: the document says so
    Main()->SendMessage(WM_COMMAND, ID_ORLUND_OPEN_FROM_SERVER);
    ResetMessageBoxes();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_STREQ(opened[0].server, "LOCAL");
    EXPECT_STREQ(opened[0].owner, c.wantOwner);
    EXPECT_STREQ(opened[0].name, c.wantName);
    EXPECT_TRUE(opened[0].serverForm);
    EXPECT_STREQ(Profile("DefaultServer"), "LOCAL");
  }
}

TEST_P(ViewDialogsTest, ACurrentSqlIdIsKeptForTheRunAndStoredWhenAskedTo) {
  // The registry remembers another server's SQLID.
  {
    CSqlIdDlg stored;
    stored.m_strServer = "NOHOLD";
    stored.m_strSqlId = "XYZ";
    ASSERT_TRUE(stored.SaveSqlId());
  }
  CModalResponder::ExpectDialog(viewids::kSqlIdDlg, [&](CDialog& d) {
    Keep(d, "sqlid.png");
    auto* combo = dynamic_cast<CComboBox*>(d.GetDlgItem(viewids::kSqlIdServer));
    ASSERT_NE(combo, nullptr);
    EXPECT_TRUE(combo->IsWindowEnabled());
    CString selected;
    combo->GetLBText(combo->GetCurSel(), selected);
    EXPECT_STREQ(selected, "LOCAL");
    EXPECT_STREQ(Text(d, viewids::kSqlIdValue), "");
    EXPECT_EQ(d.IsDlgButtonChecked(viewids::kSqlIdRemember), 0u);
    // Another server shows its stored SQLID, remembered.
    combo->SelectString(-1, "NOHOLD");
    d.SendMessage(WM_COMMAND, MAKEWPARAM(viewids::kSqlIdServer, CBN_SELCHANGE), LPARAM(combo->m_hWnd));
    EXPECT_STREQ(Text(d, viewids::kSqlIdValue), "XYZ");
    EXPECT_EQ(d.IsDlgButtonChecked(viewids::kSqlIdRemember), 1u);
    // An empty SQLID, remembered, is stored as ".".
    d.SetDlgItemText(viewids::kSqlIdValue, "");
    d.SendMessage(WM_COMMAND, IDOK);
  }, IDCANCEL);
  Main()->SendMessage(WM_COMMAND, viewids::kCmdSqlId);
  EXPECT_EQ(StoredSqlId("NOHOLD"), ".");
  CSqlIdDlg reread;
  reread.m_strServer = "NOHOLD";
  reread.m_strSqlId = "unchanged";
  reread.LoadSqlId();
  EXPECT_STREQ(reread.m_strSqlId, "");
  CString kept;
  EXPECT_TRUE(m_app.FindServerSqlId("NOHOLD", kept));
  EXPECT_STREQ(kept, "");
  EXPECT_STREQ(Profile("DefaultServer"), "NOHOLD");

  // Not remembered: kept for the run only; the run's value wins next time.
  CModalResponder::ExpectDialog(viewids::kSqlIdDlg, [&](CDialog& d) {
    EXPECT_STREQ(Text(d, viewids::kSqlIdValue), "");
    EXPECT_EQ(d.IsDlgButtonChecked(viewids::kSqlIdRemember), 0u);
    d.SetDlgItemText(viewids::kSqlIdValue, "RUNONLY");
    d.SendMessage(WM_COMMAND, IDOK);
  }, IDCANCEL);
  Main()->SendMessage(WM_COMMAND, viewids::kCmdSqlId);
  EXPECT_EQ(StoredSqlId("NOHOLD"), ".");
  EXPECT_TRUE(m_app.FindServerSqlId("NOHOLD", kept));
  EXPECT_STREQ(kept, "RUNONLY");
}

// The SQLID dialog starts on the remembered server chosen by its whole
// name: a name that only begins another server's chooses none.
TEST_P(ViewDialogsTest, TheSqlIdDialogStartsOnTheServerOfTheWholeRememberedName) {
  for (const auto& [remembered, expected] : {std::pair<const char*, const char*>{"NOH", ""}, {"NOHOLD", "NOHOLD"}}) {
    SCOPED_TRACE(remembered);
    const char* chosen = expected;  // a lambda captures a variable, not a binding
    AfxGetApp()->WriteProfileString("Options", "DefaultServer", remembered);
    CSqlIdDlg dlg;
    CModalResponder::ExpectDialog(viewids::kSqlIdDlg, [&](CDialog& d) {
      auto* combo = dynamic_cast<CComboBox*>(d.GetDlgItem(viewids::kSqlIdServer));
      ASSERT_NE(combo, nullptr);
      CString selected;
      if (combo->GetCurSel() >= 0) combo->GetLBText(combo->GetCurSel(), selected);
      EXPECT_STREQ(selected, chosen);
    }, IDCANCEL);
    dlg.DoModal();
  }
}

// The form's own connection, on each engine.
class FormSqlIdTest : public ViewDialogsTest {};

TEST_P(FormSqlIdTest, AFormsSqlIdDialogOffersItsServerOnlyAndSetsTheConnection) {
  Exec("CREATE TABLE " + T("STAFF") + " (ID INTEGER NOT NULL PRIMARY KEY)");
  COrlundView* view = OpenForm("table OWNER.STAFF primary ID:INTEGER\nedit 80 10 100 20 STAFF.ID\n");
  ASSERT_NE(view, nullptr);
  ASSERT_NE(view->GetConnection(), nullptr);
  CModalResponder::ExpectDialog(viewids::kSqlIdDlg, [&](CDialog& d) {
    Keep(d, "sqlid-form.png");
    auto* combo = dynamic_cast<CComboBox*>(d.GetDlgItem(viewids::kSqlIdServer));
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->GetCount(), 1);
    EXPECT_FALSE(combo->IsWindowEnabled());
    EXPECT_FALSE(d.GetDlgItem(viewids::kSqlIdServerLabel)->IsWindowEnabled());
    CString server;
    combo->GetLBText(0, server);
    EXPECT_STREQ(server, Server());
    d.SetDlgItemText(viewids::kSqlIdValue, m_owner.c_str());
    d.SendMessage(WM_COMMAND, IDOK);
  }, IDCANCEL);
  view->SendMessage(WM_COMMAND, viewids::kCmdFormSqlId);
  EXPECT_STREQ(FirstValue(*view, "SELECT CURRENT SQLID FROM SYSIBM.SYSDUMMY1"), CString(m_owner.c_str()));
  // Unqualified names now resolve to that owner.
  EXPECT_STREQ(FirstValue(*view, "SELECT COUNT(*) FROM STAFF"), "0");
  // Set again directly, through the component's own section: the answer
  // says it was done.
  EXPECT_TRUE(view->SetCurrentSqlId(m_owner.c_str()));
  EXPECT_STREQ(FirstValue(*view, "SELECT CURRENT SQLID FROM SYSIBM.SYSDUMMY1"), CString(m_owner.c_str()));
  EXPECT_STREQ(FirstValue(*view, "SELECT COUNT(*) FROM STAFF"), "0");
}

INSTANTIATE_TEST_SUITE_P(Engines, ViewDialogsTest, ::testing::Values(Engine::Sqlite), EngineName);
INSTANTIATE_TEST_SUITE_P(Engines, FormSqlIdTest, ::testing::Values(Engine::Sqlite, Engine::Postgres), EngineName);

}  // namespace view_dialogs_test
