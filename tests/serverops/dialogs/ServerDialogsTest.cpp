// The designer's server dialogs as real windows on the offscreen platform,
// answered by the modal responder, over the component's own server
// definitions: what each lists and selects, what it refuses (the dialog
// stays open), what it writes to the profile, the registry, the run's
// SQLID list and the active form, and that no server object outlives it.
// With ORLUND_SCREENSHOT_DIR set each dialog leaves a picture of itself.
#include <QWidget>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "../../ui/UiTest.h"
#include "afx/WinApp.h"
#include "com/DispatchObject.h"
#include "com/OleVariant.h"
#include "commonui/ServerDialogLogic.h"
#include "formmodel/PanelAttributes.h"
#include "formmodel/VyrDoc.h"
#include "kolt/dispatch/KoltRegisterFactories.h"
#include "res/vyr/resource.h"
#include "serverops/DesignerHost.h"
#include "serverops/KoltDispatch.h"
#include "serverops/KoltEnterprise.h"
#include "serverops/KoltServer.h"
#include "serverops/LoadingObjectsDlg.h"
#include "serverops/OpenFromServerDlg.h"
#include "serverops/SaveToServerDlg.h"
#include "serverops/SelectServerDlg.h"
#include "serverops/SqlIdDlg.h"
#include "tests/win32/TestSupport.h"
#include "ui/ComboBox.h"
#include "ui/FrameWnd.h"
#include "ui/ListBox.h"
#include "ui/ModalResponder.h"
#include "ui/ProgressCtrl.h"
#include "ui/View.h"
#include "win32/MessageBoxResponder.h"
#include "win32/Win32.h"

namespace {

// Parent key of the stored SQLIDs, below HKEY_CURRENT_USER. A server's own key is this path plus a
// backslash and its name, as Stored() builds it.
constexpr char kServersKey[] = "SOFTWARE\\QBX\\KOLT\\Servers";

void Keep(CWnd& wnd, const char* name) {
  if (const QString dir = qEnvironmentVariable("ORLUND_SCREENSHOT_DIR"); !dir.isEmpty())
    wnd.GetQWidget()->grab().save(dir + "/" + name);
}

// The designer as the dialogs see it: the component's root and the run's
// SQLID list. Connections are the application's business, not the dialogs'.
class CDialogsHost : public CWinApp, public IDesignerHost {
public:
  // With a registry key set, MFC's profile functions work on the registry instead of an .ini file.
  // Profile() and SetProfile() reach this application through AfxGetApp().
  CDialogsHost() : CWinApp("Quenzel") { SetRegistryKey("QBX"); }
  CKoltEnterprise* GetEnterprise() const override { return m_pRoot; }
  // ADD_FAILURE marks the test as failed but does not leave the function, so a null connection
  // still has to be returned.
  CKoltConnection* GetServerConnection(LPCTSTR, BOOL) override {
    ADD_FAILURE() << "a dialog asked for a connection";
    return nullptr;
  }
  BOOL SetCurrentSqlId(LPCTSTR, CKoltServer*) override {
    ADD_FAILURE() << "a dialog set the SQLID itself";
    return FALSE;
  }
  // FALSE leaves strSqlId untouched. An entry holding an empty SQLID is found and gives TRUE, so
  // "chosen as empty" stays apart from "not set in this run".
  BOOL FindServerSqlId(LPCTSTR lpszServer, CString& strSqlId) const override {
    auto it = m_sqlIds.find(lpszServer);
    if (it == m_sqlIds.end()) return FALSE;
    strSqlId = it->second.c_str();
    return TRUE;
  }
  // Both arguments are turned into std::string, so neither may be null. A second call for the same
  // server replaces its SQLID.
  void SetServerSqlId(LPCTSTR lpszServer, LPCTSTR lpszSqlId) override { m_sqlIds[lpszServer] = lpszSqlId; }

  // Borrowed from the fixture's m_root. Tests set it to null to give the dialogs a designer
  // without servers, and the fixture still frees the root itself.
  CKoltEnterprise* m_pRoot = nullptr;
  // Reading with operator[] inserts an empty entry for a missing server, so the tests that count
  // entries use size() or empty() instead.
  std::map<std::string, std::string> m_sqlIds;
};

// A form view without a window: enough for the active form.
class CFormView : public CView {
public:
  // OnDraw is pure virtual in MFC's CView, so without this override the class could not be
  // instantiated.
  void OnDraw(CDC*) override {}
};

class ServerDialogsTest : public UiTest {
protected:
  // Order matters here: the factories come before the live count, the definition file before the
  // component that reads it, and the root before the application that points to it.
  void SetUp() override {
    UiTest::SetUp();
    KoltRegisterFactories();
    m_config = std::make_unique<ScopedConfigDir>();
    // Taken before the root exists, so that TearDown can expect exactly this number once the root
    // and all that came from it are gone.
    m_live = CDispatchObject::GetLiveCount();
    // The component's order differs from the sorted lists: BETA, the one
    // server that quotes identifiers with apostrophes, comes first.
    const std::string path = m_config->Dir() + "/servers.def";
    std::ofstream out(path);
    for (const char* name : {"BETA", "ALPHA", "GAMMA"}) {
      const std::string folder = m_config->Dir() + "/" + name;
      std::filesystem::create_directories(folder);
      out << "[server " << name << "]\ndriver = sqlite\nlocation = " << folder << "\n"
          << (std::string(name) == "BETA" ? "quote-style = 1\n" : "") << "\n";
    }
    // Flushes the definitions to disk before their path goes to the component; the stream would
    // otherwise hold them in its buffer until SetUp ends.
    out.close();
    m_root = std::make_unique<CKoltEnterprise>();
    ASSERT_TRUE(m_root->m_dispatch.CreateDispatch(KoltDispatch::kEnterpriseProgId));
    m_root->m_dispatch.SetServerDefinitionFile(path.c_str());
    // Despite its name, CheckStartupError returns TRUE when the start went well; on FALSE the text
    // is in m_error.
    ASSERT_TRUE(m_root->CheckStartupError()) << m_root->m_error.m_strError;
    m_app = std::make_unique<CDialogsHost>();
    m_app->m_pRoot = m_root.get();
  }

  // Takes things down in reverse: the form first, because CloseForm still writes to m_app, then
  // the application, then the root it points to. The objects are counted after that, and the
  // folders with the servers' data go last.
  void TearDown() override {
    CloseForm();
    m_app.reset();
    m_root.reset();
    EXPECT_EQ(CDispatchObject::GetLiveCount(), m_live) << "component objects left behind";
    m_config.reset();
    UiTest::TearDown();
  }

  static CString Profile(const char* key) { return AfxGetApp()->GetProfileString("Options", key, "<none>"); }
  static void SetProfile(const char* key, const char* value) { AfxGetApp()->WriteProfileString("Options", key, value); }

  // The server's SQLID as it lies in the registry.
  static std::string Stored(const char* server) {
    HKEY key = nullptr;
    if (RegOpenKeyEx(HKEY_CURRENT_USER, CString(kServersKey) + "\\" + server, 0, KEY_READ, &key) != ERROR_SUCCESS)
      return "<no key>";
    char data[300] = {};
    DWORD cb = sizeof data - 1, type = 0;
    const LONG rc = RegQueryValueEx(key, "SQLID", nullptr, &type, reinterpret_cast<BYTE*>(data), &cb);
    // Closed before the result is looked at, so that both ways out release the key.
    RegCloseKey(key);
    if (rc != ERROR_SUCCESS) return "<none>";
    while (cb > 0 && data[cb - 1] == 0) --cb;
    // String data in the registry usually counts its terminating zero, so "OLD" may arrive as 4
    // bytes. The loop above cuts cb back to 3, and a value stored without the zero compares equal
    // too.
    return std::string(data, cb);
  }

  static CString Text(CWnd& dlg, int id) {
    CString text;
    dlg.GetDlgItemText(id, text);
    return text;
  }
  // GetCurSel gives -1 when nothing is selected; the result is then an empty string.
  static CString Selected(CComboBox& combo) {
    CString text;
    if (combo.GetCurSel() >= 0) combo.GetLBText(combo.GetCurSel(), text);
    return text;
  }
  static CComboBox& Combo(CDialog& d, int id) { return *dynamic_cast<CComboBox*>(d.GetDlgItem(id)); }
  // Sends what a control sends its parent: the ID in the low word, the notification code in the
  // high word. Tests need it because setting a selection from code raises no notification.
  // SendMessage returns after the handler has run, so the effect can be checked on the next line.
  static void Command(CDialog& d, int id, int code = BN_CLICKED) {
    d.SendMessage(WM_COMMAND, MAKEWPARAM(id, code), LPARAM(d.GetDlgItem(id)->m_hWnd));
  }

  // An active form in a main window, for the dialogs that work on it.
  CVyrDoc& OpenForm() {
    // A raw pointer, because an MFC frame window deletes itself when its window is destroyed;
    // CloseForm therefore calls DestroyWindow and no delete.
    m_main = new CFrameWnd;
    EXPECT_TRUE(m_main->Create(nullptr, "main", WS_OVERLAPPEDWINDOW, CRect(0, 0, 400, 300)));
    m_app->m_pMainWnd = m_main;
    m_doc = std::make_unique<CVyrDoc>();
    // In MFC a document with auto-delete on deletes itself when its last view is removed.
    // CloseForm removes that view while m_doc still owns the document, so it would be freed twice.
    m_doc->m_bAutoDelete = FALSE;
    m_view = new CFormView;
    m_doc->AddView(m_view);
    // MFC finds a frame's active document through its active view, which is how a dialog gets from
    // the main window to this form.
    m_main->SetActiveView(m_view, FALSE);
    return *m_doc;
  }
  void CloseForm() {
    // m_main also serves as the sign that a form is open, so TearDown can call this for tests that
    // opened none.
    if (!m_main) return;
    // The frame and then the document let go of the view before it is deleted, so neither is left
    // with a pointer to it.
    m_main->SetActiveView(nullptr, FALSE);
    m_doc->RemoveView(m_view);
    delete m_view;
    m_doc.reset();
    // Cleared before the frame is destroyed, so that the application does not point to a window
    // that is going away.
    m_app->m_pMainWnd = nullptr;
    m_main->DestroyWindow();
    m_main = nullptr;
  }

  long m_live = 0;
  std::unique_ptr<ScopedConfigDir> m_config;
  std::unique_ptr<CKoltEnterprise> m_root;
  std::unique_ptr<CDialogsHost> m_app;
  CFrameWnd* m_main = nullptr;
  CFormView* m_view = nullptr;
  std::unique_ptr<CVyrDoc> m_doc;
};

// ---- server selection ----

TEST_F(ServerDialogsTest, SelectServerListsSortedShowsItsReasonAndHandsTheChosenServerOver) {
  vyr::CSelectServerDlg dlg;
  dlg.SetMessage("找不到伺服器 'OLD'。");
  // Queued outside the dialog's callback, because the dialog shows its reason unasked and not in
  // answer to a command.
  ExpectMessageBox(IDOK, "找不到伺服器 'OLD'。");
  // The IDCANCEL at the end is the responder's answer if the callback leaves the dialog open. The
  // IDOK expected from DoModal can therefore only come from the double click.
  CModalResponder::ExpectDialog(IDD_VYR_SELECT_SERVER, [&](CDialog& d) {
    Keep(d, "vyr-select-server.png");
    auto& list = *dynamic_cast<CListBox*>(d.GetDlgItem(IDC_VYR_SERVER_LIST));
    ASSERT_EQ(list.GetCount(), 3);
    CString first;
    list.GetText(0, first);
    EXPECT_STREQ(first, "ALPHA");
    EXPECT_EQ(list.GetCurSel(), 0);
    // Double-clicking an entry chooses it.
    list.SetCurSel(1);
    // SetCurSel raises no LBN_SELCHANGE, so it is sent by hand ahead of the double click, as when
    // a user clicks. Index 1 of the sorted list is BETA.
    Command(d, IDC_VYR_SERVER_LIST, LBN_SELCHANGE);
    Command(d, IDC_VYR_SERVER_LIST, LBN_DBLCLK);
  }, IDCANCEL);
  ASSERT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(dlg.m_arrServers.GetSize(), 3);
  // The array keeps the component's order while the list box is sorted: BETA is entry 0 here but
  // row 1 there. A row number must not be used as an index into the array.
  EXPECT_STREQ(static_cast<CKoltServer*>(dlg.m_arrServers[0])->m_dispatch.GetName(), "BETA");
  // GetServer passes ownership to the caller, hence the unique_ptr.
  std::unique_ptr<CKoltServer> server(dlg.GetServer());
  ASSERT_TRUE(server);
  EXPECT_STREQ(server->m_dispatch.GetName(), "BETA");
  // What stays in the dialog's array must not include the object handed over, or the dialog and
  // the caller would both delete it.
  for (int i = 0; i < dlg.m_arrServers.GetSize(); ++i) EXPECT_NE(dlg.m_arrServers[i], server.get());
  // The chosen server can be taken once; a second call gives null.
  EXPECT_EQ(dlg.GetServer(), nullptr);
  EXPECT_STREQ(Profile("DefaultServer"), "BETA");
}

TEST_F(ServerDialogsTest, SelectServerPresetsItsServerAndRefusesOkWithNothingToChoose) {
  {
    // A server chosen but never taken goes with the dialog.
    vyr::CSelectServerDlg dlg;
    dlg.m_strServer = "GAMMA";
    CModalResponder::ExpectDialog(IDD_VYR_SELECT_SERVER, [&](CDialog& d) {
      auto& list = *dynamic_cast<CListBox*>(d.GetDlgItem(IDC_VYR_SERVER_LIST));
      // Sorted, the servers are ALPHA, BETA, GAMMA, so the preset GAMMA is row 2.
      EXPECT_EQ(list.GetCurSel(), 2);
      Command(d, IDOK);
    }, IDCANCEL);
    ASSERT_EQ(dlg.DoModal(), IDOK);
    // OK alone writes the default server. GetServer is deliberately not called in this block, and
    // the live count in TearDown shows whether the untaken server was freed.
    EXPECT_STREQ(Profile("DefaultServer"), "GAMMA");
  }
  // No root, no servers: OK asks for a server and the dialog stays.
  m_app->m_pRoot = nullptr;
  vyr::CSelectServerDlg empty;
  CModalResponder::ExpectDialog(IDD_VYR_SELECT_SERVER, [&](CDialog& d) {
    ExpectMessageBox(IDOK, "選取要與此表單搭配使用的伺服器。");
    Command(d, IDOK);
    // Still visible means that OK was refused; the IDCANCEL that DoModal returns is then the
    // responder's.
    EXPECT_TRUE(d.IsWindowVisible());
  }, IDCANCEL);
  EXPECT_EQ(empty.DoModal(), IDCANCEL);
  EXPECT_EQ(empty.GetServer(), nullptr);
}

// ---- open from server ----

TEST_F(ServerDialogsTest, OpenFromServerReturnsNamesAsTheChosenServerSpellsThem) {
  // The server's quote character decides how the typed owner and name are read; wantOwner and
  // wantName are what the dialog hands back after OK.
  struct Case {
    const char* server;
    const char* owner;
    const char* name;
    const char* wantOwner;
    const char* wantName;
  };
  // ALPHA quotes with double quotes, BETA with apostrophes.
  const Case cases[] = {
      {"ALPHA", "myowner", "form1", "MYOWNER", "FORM1"},
      {"ALPHA", "\"Mixed\"", "\"a\"\"b 表\"", "Mixed", "a\"b 表"},
      {"ALPHA", "'Mixed'", "x", "'MIXED'", "X"},
      {"BETA", "'Mixed'", "'it''s'", "Mixed", "it's"},
      {"BETA", "\"Mixed\"", "form", "\"MIXED\"", "FORM"},
      // Too short to be quoted, or not closed: as typed.
      {"ALPHA", "\"", "\"\"", "\"", "\"\""},
      {"ALPHA", "\"open", "\"Half", "\"open", "\"Half"},
      {"BETA", "'", "''", "'", "''"},
  };
  // On ALPHA, "a""b 表" in double quotes loses the outer pair, its doubled quote becomes one, and
  // its case is kept. 'Mixed' has the wrong quotes for ALPHA, so it counts as plain text and is
  // raised to capitals, apostrophes included. An opening quote that is not closed, as in "Half,
  // also keeps the text from being raised.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.server) + " " + c.owner + " " + c.name);
    // The dialog preselects the default server, so the cases need no selection of their own.
    SetProfile("DefaultServer", c.server);
    vyr::COpenFromServerDlg dlg;
    CModalResponder::ExpectDialog(IDD_VYR_OPEN_FROM_SERVER, [&](CDialog& d) {
      EXPECT_STREQ(Selected(Combo(d, IDC_VYR_OPEN_SERVER)), c.server);
      d.SetDlgItemText(IDC_VYR_FORM_OWNER, c.owner);
      d.SetDlgItemText(IDC_VYR_FORM_NAME, c.name);
      Command(d, IDOK);
    }, IDCANCEL);
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_STREQ(dlg.m_strServer, c.server);
    EXPECT_STREQ(dlg.m_strOwner, c.wantOwner);
    EXPECT_STREQ(dlg.m_strName, c.wantName);
  }
  // The caller, not the dialog, writes the owner after OK.
  EXPECT_STREQ(Profile("DefaultOwner"), "<none>");
}

TEST_F(ServerDialogsTest, OpenFromServerRefusesMissingNamesAndAServerNoLongerDefined) {
  // No default: the first server. The object list's "%" is not an owner.
  SetProfile("DefaultOwner", "%");
  vyr::COpenFromServerDlg first;
  CModalResponder::ExpectDialog(IDD_VYR_OPEN_FROM_SERVER, [&](CDialog& d) {
    Keep(d, "vyr-open-from-server.png");
    EXPECT_STREQ(Selected(Combo(d, IDC_VYR_OPEN_SERVER)), "ALPHA");
    EXPECT_EQ(Combo(d, IDC_VYR_OPEN_SERVER).GetCount(), 3);
    EXPECT_STREQ(Text(d, IDC_VYR_FORM_OWNER), "");
    EXPECT_TRUE(d.GetDlgItem(IDC_VYR_OPEN_LIST)->IsWindowEnabled());
    d.SetDlgItemText(IDC_VYR_FORM_NAME, "FORM");
    ExpectMessageBox(IDOK, "您必須輸入擁有者及名稱以指定表單。");
    Command(d, IDOK);
    EXPECT_TRUE(d.IsWindowVisible());
    // The owner was the empty field, and the focus is put there for the user to go on typing.
    EXPECT_EQ(CWnd::GetFocus(), d.GetDlgItem(IDC_VYR_FORM_OWNER));
    // Now the other way round: the owner is given and the name is missing. The message is the
    // same.
    d.SetDlgItemText(IDC_VYR_FORM_OWNER, "OWN");
    d.SetDlgItemText(IDC_VYR_FORM_NAME, "");
    ExpectMessageBox(IDOK, "您必須輸入擁有者及名稱以指定表單。");
    Command(d, IDOK);
    EXPECT_TRUE(d.IsWindowVisible());
  }, IDCANCEL);
  EXPECT_EQ(first.DoModal(), IDCANCEL);

  // A remembered server that is gone selects nothing, not one whose name
  // begins with its name.
  SetProfile("DefaultServer", "ALPH");
  vyr::COpenFromServerDlg prefix;
  CModalResponder::ExpectDialog(IDD_VYR_OPEN_FROM_SERVER, [&](CDialog& d) {
    // Combo box searches such as SelectString match the beginning of an entry and would pick ALPHA
    // for "ALPH". The -1 shows that the whole name is compared.
    EXPECT_EQ(Combo(d, IDC_VYR_OPEN_SERVER).GetCurSel(), -1);
  }, IDCANCEL);
  EXPECT_EQ(prefix.DoModal(), IDCANCEL);
  // OK with no server asks for one.
  SetProfile("DefaultServer", "GONE");
  SetProfile("DefaultOwner", "KEPT");
  vyr::COpenFromServerDlg gone;
  CModalResponder::ExpectDialog(IDD_VYR_OPEN_FROM_SERVER, [&](CDialog& d) {
    EXPECT_EQ(Combo(d, IDC_VYR_OPEN_SERVER).GetCurSel(), -1);
    EXPECT_STREQ(Text(d, IDC_VYR_FORM_OWNER), "KEPT");
    d.SetDlgItemText(IDC_VYR_FORM_NAME, "FORM");
    // Owner and name are both filled by now, so the missing server is the one thing left to
    // refuse.
    ExpectMessageBox(IDOK, "選取要與此表單搭配使用的伺服器。");
    Command(d, IDOK);
    EXPECT_TRUE(d.IsWindowVisible());
    // Choosing one lets OK through.
    Combo(d, IDC_VYR_OPEN_SERVER).SelectString(-1, "GAMMA");
    Command(d, IDC_VYR_OPEN_SERVER, CBN_SELCHANGE);
    Command(d, IDOK);
  }, IDCANCEL);
  ASSERT_EQ(gone.DoModal(), IDOK);
  EXPECT_STREQ(gone.m_strServer, "GAMMA");
  EXPECT_STREQ(gone.m_strOwner, "KEPT");
}

TEST_F(ServerDialogsTest, OpenFromServerListHandlerRemembersServerAndOnlyAGivenOwner) {
  SetProfile("DefaultOwner", "BEFORE");
  // The empty owner has to come first: it must leave "BEFORE" in the profile, which the second
  // round then replaces with "after".
  for (const char* owner : {"", "after"}) {
    SCOPED_TRACE(owner);
    vyr::COpenFromServerDlg dlg;
    CModalResponder::ExpectDialog(IDD_VYR_OPEN_FROM_SERVER, [&](CDialog& d) {
      Combo(d, IDC_VYR_OPEN_SERVER).SelectString(-1, "BETA");
      d.SetDlgItemText(IDC_VYR_FORM_OWNER, owner);
      d.SetDlgItemText(IDC_VYR_FORM_NAME, "x");
      Command(d, IDC_VYR_OPEN_LIST);
    }, IDCANCEL);
    // IDYES tells the caller that the List button, not OK, closed the dialog.
    ASSERT_EQ(dlg.DoModal(), IDYES);
    EXPECT_STREQ(Profile("DefaultServer"), "BETA");
    // Not normalised on this way.
    EXPECT_STREQ(dlg.m_strOwner, owner);
    // OK would have turned "x" into "X"; the object list gets it as typed.
    EXPECT_STREQ(dlg.m_strName, "x");
    EXPECT_STREQ(Profile("DefaultOwner"), *owner ? owner : "BEFORE");
  }
}

// ---- save to server ----

// The dialog hands back what was typed and leaves the form as it is: the
// form takes those names only once it is stored under them.
TEST_F(ServerDialogsTest, SaveToServerShowsTheFormsNamesAndHandsBackWhatWasTyped) {
  CVyrDoc& doc = OpenForm();
  CPanelAttributes& panel = doc.GetPanelRecord();
  panel.SetOwner("OWN");
  panel.SetName("FORM");
  panel.SetRemarks("old note");
  panel.SetShared(TRUE);
  // Without a server the caption keeps its placeholder; Cancel changes
  // nothing.
  vyr::CSaveToServerDlg cancelled;
  CModalResponder::ExpectDialog(IDD_VYR_SAVE_TO_SERVER, [&](CDialog& d) {
    CString caption;
    d.GetWindowText(caption);
    // The caption comes with %1 where the server's name belongs, and there is no server yet to
    // fill it in.
    EXPECT_STREQ(caption, "將表單儲存於 %1");
    EXPECT_STREQ(Text(d, IDC_VYR_FORM_OWNER), "OWN");
    EXPECT_STREQ(Text(d, IDC_VYR_FORM_NAME), "FORM");
    EXPECT_STREQ(Text(d, IDC_VYR_SAVE_COMMENT), "old note");
    EXPECT_EQ(d.IsDlgButtonChecked(IDC_VYR_SAVE_SHARE), 1u);
    d.SetDlgItemText(IDC_VYR_FORM_OWNER, "OTHER");
  }, IDCANCEL);
  EXPECT_EQ(cancelled.DoModal(), IDCANCEL);
  EXPECT_STREQ(panel.GetOwner(), "OWN");
  EXPECT_FALSE(doc.IsServerForm());

  std::unique_ptr<CKoltServer> beta(m_root->GetServer("BETA"));
  ASSERT_TRUE(beta);
  auto* pServer = new IAServer;
  // Moves the component object from one wrapper to the other. beta is left without it, so the two
  // wrappers do not both release it.
  pServer->AttachDispatch(beta->m_dispatch.DetachDispatch());
  // Nothing here deletes pServer afterwards: the panel takes it over, and the live count in
  // TearDown shows whether it went with the document.
  panel.SetServerObject(pServer);
  vyr::CSaveToServerDlg dlg;
  CModalResponder::ExpectDialog(IDD_VYR_SAVE_TO_SERVER, [&](CDialog& d) {
    CString caption;
    d.GetWindowText(caption);
    EXPECT_STREQ(caption, "將表單儲存於 BETA");
    Keep(d, "vyr-save-to-server.png");
    // An owner or name missing is refused; the dialog stays.
    d.SetDlgItemText(IDC_VYR_FORM_OWNER, "");
    ExpectMessageBox(IDOK, "您必須輸入擁有者及名稱以指定表單。");
    Command(d, IDOK);
    EXPECT_TRUE(d.IsWindowVisible());
    EXPECT_EQ(CWnd::GetFocus(), d.GetDlgItem(IDC_VYR_FORM_OWNER));
    EXPECT_STREQ(panel.GetOwner(), "OWN");
    d.SetDlgItemText(IDC_VYR_FORM_OWNER, "lower");
    d.SetDlgItemText(IDC_VYR_FORM_NAME, "'Quoted'");
    d.SetDlgItemText(IDC_VYR_SAVE_COMMENT, "new note");
    d.CheckDlgButton(IDC_VYR_SAVE_SHARE, 0);
    Command(d, IDOK);
  }, IDCANCEL);
  ASSERT_EQ(dlg.DoModal(), IDOK);
  // Unlike the open dialog, this one neither raises nor unquotes. "lower" stays in small letters,
  // and 'Quoted' keeps its apostrophes although they are BETA's quote character.
  EXPECT_STREQ(dlg.m_strOwner, "lower");
  EXPECT_STREQ(dlg.m_strName, "'Quoted'");
  EXPECT_STREQ(dlg.m_strComment, "new note");
  EXPECT_FALSE(dlg.m_bShare);
  EXPECT_STREQ(panel.GetOwner(), "OWN");
  EXPECT_STREQ(panel.GetName(), "FORM");
  EXPECT_STREQ(panel.GetRemarks(), "old note");
  EXPECT_TRUE(panel.IsShared());
  EXPECT_FALSE(doc.IsServerForm());
}

TEST_F(ServerDialogsTest, SaveToServerWithoutAFormSavesNothing) {
  vyr::CSaveToServerDlg dlg;
  CModalResponder::ExpectDialog(IDD_VYR_SAVE_TO_SERVER, [&](CDialog& d) {
    EXPECT_STREQ(Text(d, IDC_VYR_FORM_OWNER), "");
    d.SetDlgItemText(IDC_VYR_FORM_OWNER, "OWN");
    d.SetDlgItemText(IDC_VYR_FORM_NAME, "FORM");
    Command(d, IDOK);
  }, IDOK);
  // Owner and name were both filled in, so the missing form alone makes DoModal report IDCANCEL
  // after OK. The caller then has no reason to store anything.
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}

// ---- loading objects ----

TEST_F(ServerDialogsTest, LoadingObjectsFillsInTwentyStepsThenStartsAgain) {
  vyr::CLoadingObjectsDlg dlg;
  // Created without DoModal, so no responder is involved and the test destroys the window itself
  // at the end.
  ASSERT_TRUE(dlg.Create(IDD_VYR_LOADING_OBJECTS, nullptr));
  CString caption;
  dlg.GetWindowText(caption);
  EXPECT_STREQ(caption, " 正在載入物件");
  EXPECT_TRUE(dlg.IsWindowVisible());
  EXPECT_EQ(dlg.GetStyle() & WS_SYSMENU, 0u);
  CString loading;
  loading.LoadString(IDS_VYR_LOADING_SCREENS);
  dlg.SetWindowText(loading);
  Keep(dlg, "vyr-loading-objects.png");
  // Started at -1 so that a range which is not filled in would show.
  int lo = -1, hi = -1;
  dlg.m_wndProgress.GetRange(lo, hi);
  EXPECT_EQ(lo, 0);
  EXPECT_EQ(hi, 1000);
  // Each step is 50, so twenty of them cover the range from 0 to 1000 exactly.
  for (int i = 0; i < 20; ++i) dlg.m_wndProgress.SendMessage(PBM_STEPIT);
  EXPECT_EQ(dlg.m_wndProgress.GetPos(), 1000);
  dlg.m_wndProgress.SendMessage(PBM_STEPIT);
  // At the upper end the next step begins again from 0, which makes the position 50.
  EXPECT_EQ(dlg.m_wndProgress.GetPos(), 50);
  dlg.DestroyWindow();
}

// ---- CURRENT SQLID ----

TEST_F(ServerDialogsTest, SqlIdShowsTheRunsValueFirstThenTheStoredOnePerServer) {
  ASSERT_TRUE(SaveStoredSqlId("ALPHA", "STOREDA"));
  ASSERT_TRUE(SaveStoredSqlId("BETA", "STOREDB"));
  // The delete has to succeed, which shows that GAMMA had a key although no SQLID was stored for
  // it here. Afterwards it is the one defined server without a key.
  ASSERT_EQ(RegDeleteKey(HKEY_CURRENT_USER, CString(kServersKey) + "\\GAMMA"), ERROR_SUCCESS);
  m_app->SetServerSqlId("ALPHA", "RUNA");
  SetProfile("DefaultServer", "ALPHA");
  vyr::CSqlIdDlg dlg;
  CModalResponder::ExpectDialog(IDD_VYR_SET_SQLID, [&](CDialog& d) {
    Keep(d, "vyr-sqlid.png");
    CComboBox& combo = Combo(d, IDC_VYR_SQLID_SERVER);
    EXPECT_EQ(combo.GetCount(), 3);
    EXPECT_TRUE(combo.IsWindowEnabled());
    EXPECT_STREQ(Selected(combo), "ALPHA");
    // The run's value wins, the box cleared.
    EXPECT_STREQ(Text(d, IDC_VYR_SQLID_VALUE), "RUNA");
    EXPECT_EQ(d.IsDlgButtonChecked(IDC_VYR_SQLID_REMEMBER), 0u);
    // The order of the steps matters. BETA's value comes from the registry and sets the box;
    // ALPHA's comes from the run's list and leaves it set; GAMMA has neither and clears it; ALPHA
    // again leaves it cleared. The same server thus shows both states.
    struct Step {
      const char* server;
      const char* sqlid;
      UINT remembered;
    };
    // GAMMA has no key: empty, never the server shown before. The run's
    // value read nothing: the box stays as it was.
    for (const Step& s : {Step{"BETA", "STOREDB", 1}, Step{"ALPHA", "RUNA", 1}, Step{"GAMMA", "", 0},
                          Step{"ALPHA", "RUNA", 0}}) {
      SCOPED_TRACE(s.server);
      combo.SelectString(-1, s.server);
      Command(d, IDC_VYR_SQLID_SERVER, CBN_SELCHANGE);
      EXPECT_STREQ(Text(d, IDC_VYR_SQLID_VALUE), s.sqlid);
      EXPECT_EQ(d.IsDlgButtonChecked(IDC_VYR_SQLID_REMEMBER), s.remembered);
    }
  }, IDCANCEL);
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  EXPECT_EQ(Stored("ALPHA"), "STOREDA");
  // Stepping through three servers and cancelling adds nothing to the run's list: ALPHA, set
  // above, is still its one entry.
  EXPECT_EQ(m_app->m_sqlIds.size(), 1u);
}

TEST_F(ServerDialogsTest, SqlIdStoresDotForEmptyAndKeepsTheOldValueWhenNotRemembered) {
  ASSERT_TRUE(SaveStoredSqlId("BETA", "OLD"));
  SetProfile("DefaultServer", "BETA");
  // stored is what the registry holds after OK, reread what LoadSqlId makes of it. The cases build
  // on each other: the first leaves "OLD", the second replaces it with ".", the third replaces
  // that with "NEWER".
  struct Case {
    const char* typed;
    UINT remember;
    const char* stored;
    const char* reread;
  };
  const Case cases[] = {
      {"NEW", 0, "OLD", "OLD"},
      {"", 1, ".", ""},
      {"NEWER", 1, "NEWER", "NEWER"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    // Otherwise the run's value of the round before would still be there, and the pair checked
    // below might not come from this round's OK.
    m_app->m_sqlIds.clear();
    vyr::CSqlIdDlg dlg;
    CModalResponder::ExpectDialog(IDD_VYR_SET_SQLID, [&](CDialog& d) {
      EXPECT_STREQ(Selected(Combo(d, IDC_VYR_SQLID_SERVER)), "BETA");
      d.SetDlgItemText(IDC_VYR_SQLID_VALUE, c.typed);
      d.CheckDlgButton(IDC_VYR_SQLID_REMEMBER, c.remember);
      Command(d, IDOK);
    }, IDCANCEL);
    ASSERT_EQ(dlg.DoModal(), IDOK);
    // An empty SQLID is stored as "." and read back as empty, so an empty choice differs from no
    // value at all.
    EXPECT_EQ(Stored("BETA"), c.stored);
    // The run's list takes the pair, an empty SQLID too.
    EXPECT_EQ(m_app->m_sqlIds["BETA"], c.typed);
    EXPECT_STREQ(Profile("DefaultServer"), "BETA");
    // What the connection registry reads, without a window.
    vyr::CSqlIdDlg loader;
    loader.m_strServer = "BETA";
    loader.m_strSqlId = "unchanged";
    // Needs m_strServer alone and no window. The "unchanged" put in before proves that the member
    // is really overwritten, with "" in the second case.
    loader.LoadSqlId();
    EXPECT_STREQ(loader.m_strSqlId, c.reread);
  }
  // SaveSqlId writes only when asked to.
  vyr::CSqlIdDlg saver;
  saver.m_strServer = "BETA";
  saver.m_strSqlId = "IGNORED";
  saver.SaveSqlId(FALSE);
  EXPECT_EQ(Stored("BETA"), "NEWER");
  saver.SaveSqlId(TRUE);
  EXPECT_EQ(Stored("BETA"), "IGNORED");
}

TEST_F(ServerDialogsTest, SqlIdOnAFixedServerWithoutAKeyKeepsTheChoiceForTheRunOnly) {
  vyr::CSqlIdDlg dlg;
  // A server set beforehand fixes the dialog to it: the box lists that one name, defined or not,
  // and is disabled together with its label.
  dlg.m_strServer = "NOKEY";
  CModalResponder::ExpectDialog(IDD_VYR_SET_SQLID, [&](CDialog& d) {
    CComboBox& combo = Combo(d, IDC_VYR_SQLID_SERVER);
    EXPECT_EQ(combo.GetCount(), 1);
    EXPECT_STREQ(Selected(combo), "NOKEY");
    EXPECT_FALSE(combo.IsWindowEnabled());
    EXPECT_FALSE(d.GetDlgItem(IDC_VYR_SQLID_SERVER_LABEL)->IsWindowEnabled());
    EXPECT_STREQ(Text(d, IDC_VYR_SQLID_VALUE), "");
    EXPECT_EQ(d.IsDlgButtonChecked(IDC_VYR_SQLID_REMEMBER), 0u);
    d.SetDlgItemText(IDC_VYR_SQLID_VALUE, "X");
    d.CheckDlgButton(IDC_VYR_SQLID_REMEMBER, 1);
    Command(d, IDOK);
  }, IDCANCEL);
  ASSERT_EQ(dlg.DoModal(), IDOK);
  // Remembering was asked for, but saving does not create a key for a server that has none. The
  // SQLID goes to the run's list all the same.
  EXPECT_EQ(Stored("NOKEY"), "<no key>");
  EXPECT_EQ(m_app->m_sqlIds["NOKEY"], "X");
  // Reading a server without a key leaves the value as it was.
  vyr::CSqlIdDlg loader;
  loader.m_strServer = "NOKEY";
  loader.m_strSqlId = "unchanged";
  loader.LoadSqlId();
  EXPECT_STREQ(loader.m_strSqlId, "unchanged");
}

TEST_F(ServerDialogsTest, SqlIdWithTheDefaultServerGoneShowsAndStoresTheServerShown) {
  ASSERT_TRUE(SaveStoredSqlId("ALPHA", "FIRSTS"));
  // Bait: were the dialog to look up the remembered name instead of the server it shows, it would
  // display "GONES".
  m_app->SetServerSqlId("GONE", "GONES");
  SetProfile("DefaultServer", "GONE");
  vyr::CSqlIdDlg dlg;
  CModalResponder::ExpectDialog(IDD_VYR_SET_SQLID, [&](CDialog& d) {
    EXPECT_STREQ(Selected(Combo(d, IDC_VYR_SQLID_SERVER)), "ALPHA");
    EXPECT_STREQ(Text(d, IDC_VYR_SQLID_VALUE), "FIRSTS");
    d.SetDlgItemText(IDC_VYR_SQLID_VALUE, "CHOSEN");
    // The remember box is not touched. It is set because "FIRSTS" came from the registry, and so
    // OK stores "CHOSEN" there as well.
    Command(d, IDOK);
  }, IDCANCEL);
  ASSERT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(Stored("ALPHA"), "CHOSEN");
  EXPECT_EQ(m_app->m_sqlIds["ALPHA"], "CHOSEN");
  EXPECT_EQ(m_app->m_sqlIds["GONE"], "GONES");
  EXPECT_STREQ(Profile("DefaultServer"), "ALPHA");
}

TEST_F(ServerDialogsTest, SqlIdWithNoServerRefusesOkAndWritesNothing) {
  m_app->m_pRoot = nullptr;
  SetProfile("DefaultServer", "ALPHA");
  vyr::CSqlIdDlg dlg;
  CModalResponder::ExpectDialog(IDD_VYR_SET_SQLID, [&](CDialog& d) {
    EXPECT_EQ(Combo(d, IDC_VYR_SQLID_SERVER).GetCount(), 0);
    d.SetDlgItemText(IDC_VYR_SQLID_VALUE, "X");
    d.CheckDlgButton(IDC_VYR_SQLID_REMEMBER, 1);
    ExpectMessageBox(IDOK, "選取要與此表單搭配使用的伺服器。");
    Command(d, IDOK);
    EXPECT_TRUE(d.IsWindowVisible());
  }, IDCANCEL);
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  EXPECT_TRUE(m_app->m_sqlIds.empty());
  EXPECT_STREQ(Profile("DefaultServer"), "ALPHA");
  // No server named: the key of all servers is neither written nor read.
  EXPECT_FALSE(SaveStoredSqlId("", "X"));
  HKEY key = nullptr;
  // With an empty server name the path would end at this parent key itself, so this is where a
  // stray value would land. Write access is for the value planted below.
  ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, kServersKey, 0, KEY_READ | KEY_WRITE, &key), ERROR_SUCCESS);
  // Without buffers the query just tells whether the value exists.
  EXPECT_NE(RegQueryValueEx(key, "SQLID", nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
  // Plants a value that a load for the empty name would pick up as "ALL" if it read the parent
  // key.
  ASSERT_EQ(RegSetValueEx(key, "SQLID", 0, REG_SZ, reinterpret_cast<const BYTE*>("ALL"), 3), ERROR_SUCCESS);
  RegCloseKey(key);
  vyr::CSqlIdDlg loader;
  loader.m_strSqlId = "unchanged";
  loader.LoadSqlId();
  EXPECT_STREQ(loader.m_strSqlId, "unchanged");
}

}  // namespace
