/*
 * Runs the form program from start-up to exit: it sets up the recent lists, form templates and
 * main window, starts the database component and then acts on the command line. A form stored on a
 * server is opened through the form template, a form file through OpenDocumentFile. Servers and
 * connections are made on demand from the component's root object and shared by name through two
 * maps, so CreateEnterprise must have succeeded before either is asked for. ExitInstance lets go
 * of connections first, then servers, then the root.
 */
#include "userapp/OrlundApp.h"

#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <unistd.h>

#include "afx/AfxRes.h"
#include "afx/MsgBox.h"
#include "com/ClassFactory.h"
#include "engine/GridSupport.h"
#include "formmodel/FormModelServices.h"
#include "kolt/dispatch/KoltRegisterFactories.h"
#include "trimvel/Trimvel.h"
#include "afx/File.h"
#include "ui/CommandLineInfo.h"
#include "ui/DocManager.h"
#include "ui/DocTemplate.h"
#include "ui/Document.h"
#include "ui/FileDialog.h"
#include "ui/FrameIds.h"
#include "ui/MDIFrameWnd.h"
#include "ui/PreviewView.h"
#include "ui/View.h"
#include "userapp/AboutDlg.h"
#include "userapp/CommandLineParams.h"
#include "commonui/FormRecentFileList.h"
#include "commonui/LogOn.h"
#include "formmodel/VyrDoc.h"
#include "userapp/MainFrame.h"
#include "userapp/OrlundDoc.h"
#include "userapp/OrlundDocTemplate.h"
#include "velmora/Velmora.h"
#include "win32/LocaleData.h"
#include "win32/RegistryStore.h"

namespace {
enum : UINT {
  IDR_FORM_QOJ = 4,
  IDR_FORM_VYR = 15,
  IDR_FORM_FSE = 16,
  IDS_RESTART_FOR_CHANGES = 32856,
  IDS_INIT_FAILED = 32947,
  IDS_NO_SERVERS_DEFINED = 32957,
  IDS_OLE_INIT_FAILED = 32994,
  IDS_FORMNAME_NEEDS_OWNER = 33034,
  IDS_FORMNAME_NEEDS_SERVER = 33035,
  IDS_SERVER_NOT_FOR_FORM_FILE = 33978,
  IDS_OPERATOR_NAMES = 33124,
  IDS_FORM_FILES_FILTER = 33444,
  IDS_FORM_FILES_PATTERNS = 33443,
};

// The English names are lookup keys and the ids name their captions; InitInstance builds the maps
// for both directions from these rows. Keys match exactly, so the space at the end of "Or " and
// "And " is part of the key.
const struct {
  const char* english;
  UINT id;
} kActionNames[] = {
    {"Search", 32934},        {"Insert", 32818},          {"Update", 32949},        {"Delete", 32792},
    {"Next Row", 32835},      {"Prev Row", 33076},        {"Execute", 33110},       {"Open", 33188},
    {"SQL", 33190},           {"LOB", 33249},             {"Clear", 32779},         {"Revert Values", 32857},
    {"Commit", 32845},        {"Close", 32780},           {"Help", 32815},          {"Exit", 32807},
    {"Refresh", 33041},       {"Launch", 33058},          {"Multiple", 33223},      {"Current", 33264},
    {"Select Statement", 32937}, {"Explicit List", 32808}, {"Existing Values", 32806}, {"Update (Set)", 32951},
    {"Update (Where)", 32952}, {"Literal", 32821},        {"Null", 32842},          {"Default Value", 32791},
    {"Special register", 33086}, {"Or ", 32846},          {"And ", 32774},          {"Is", 33128},
    {"Is Not", 33419},
};

// LocalizeOperatorName uses a row's position, not its code, to pick a name from the resource
// string. A row added or moved here needs the same change in that string.
const struct {
  int code;
  const char* name;
} kOperators[] = {
    {7, "Equal To"},     {11, "Less than"},     {12, "Less than or equal to"}, {9, "Greater than"},
    {10, "Greater than or equal to"}, {13, "Between"}, {15, "Starting with"}, {16, "Ending with"},
    {14, "Containing"},  {23, "NULL"},
};

// Shows the component's error object when it is one; TRUE when it was.
BOOL ReportIfError(LPDISPATCH pDisp) {
  if (!pDisp) return FALSE;
  // FALSE keeps the wrapper from releasing the pointer, which remains the caller's to release
  // whatever the answer is.
  IAError err(pDisp, FALSE);
  if (!err.GetIsError()) return FALSE;
  AfxMessageBox(err.GetDescription());
  return TRUE;
}

// The component keeps this server's password: command-line credentials
// are not applied to its connections.
BOOL IsPasswordRemembered(const CString& strServer) {
  HKEY hKey = nullptr;
  const CString strKey = "SOFTWARE\\QBX\\KOLT\\Servers\\" + strServer;
  // A missing key, a missing value, another type or any number but 1 counts as not remembered, and
  // the command line's credentials then apply.
  if (RegOpenKeyEx(HKEY_CURRENT_USER, strKey, 0, KEY_READ, &hKey) != ERROR_SUCCESS) return FALSE;
  DWORD nValue = 0, nType = 0, nSize = sizeof nValue;
  const LONG nResult = RegQueryValueEx(hKey, "RememberPassword", nullptr, &nType, reinterpret_cast<BYTE*>(&nValue), &nSize);
  RegCloseKey(hKey);
  return nResult == ERROR_SUCCESS && nType == REG_DWORD && nValue == 1;
}

// A path the user gave in double quotes.
CString Unquoted(CString path) {
  // The length test keeps a lone quote from being taken as both the opening and the closing one.
  // Only one pair is removed, and a path quoted at one end only is left alone.
  if (path.GetLength() >= 2 && path[0] == '"' && path[path.GetLength() - 1] == '"')
    path = path.Mid(1, path.GetLength() - 2);
  return path;
}

// The framework's command line takes every word that is no option for a
// file; our keys are not files.
BOOL IsCommandKey(const CString& word) {
  // A key counts only at the very start of the word and in this exact case: "/IServer:PROD" is a
  // key, "/iserver:PROD" is not.
  static const char* const keys[] = {"/IServer:", "/IFormName:", "/IFormFile:", "/IUserID:", "/IPassword:", "/IAccount:"};
  for (const char* k : keys)
    if (word.Find(k) == 0) return TRUE;
  return FALSE;
}
}  // namespace

// Gives null when no application object exists or it is of another class, so callers test the
// result.
COrlundApp* OrlundApp() { return dynamic_cast<COrlundApp*>(AfxGetApp()); }

namespace {

// The grids' NULL and default texts are the running program's options.
class CAppGridOptionTexts : public IGridOptionTexts {
public:
  // The pointer leads to the application's own string, so a later LoadOptions shows through it
  // without a new call.
  const CString* GetEnterNullAs() override {
    COrlundApp* pApp = OrlundApp();
    return pApp ? &pApp->GetEnterNullAs() : nullptr;
  }
  const CString* GetEnterDefaultAs() override {
    COrlundApp* pApp = OrlundApp();
    return pApp ? &pApp->GetEnterDefaultAs() : nullptr;
  }
  const CString* GetDisplayNullAs() override {
    COrlundApp* pApp = OrlundApp();
    return pApp ? &pApp->GetDisplayNullAs() : nullptr;
  }
};

CAppGridOptionTexts g_gridOptionTexts;
// This runs during static initialization, before InitInstance. The object stands above it in the
// same file so that it is constructed first; the comma expression only serves to turn the call
// into an initializer.
const bool kGridOptionTextsInstalled = (SetGridOptionTexts(&g_gridOptionTexts), true);

}  // namespace

// What the form records ask of the program: the format version of the
// archive being read, the action-name table once start-up has filled it,
// and servers and connections from the registry.
class COrlundApp::CFormHost : public CFormModelServices {
public:
  explicit CFormHost(COrlundApp& app) : m_app(app) {}

  BOOL LookupLocal(const CString& strEnglish, CString& strLocal) const override {
    // InitInstance fills the map late, after the component has started; until then the base class
    // answers.
    if (m_app.m_keywordMap.empty()) return CFormModelServices::LookupLocal(strEnglish, strLocal);
    return Lookup(m_app.m_keywordMap, strEnglish, strLocal);
  }
  BOOL LookupEnglish(const CString& strLocal, CString& strEnglish) const override {
    if (m_app.m_captionMap.empty()) return CFormModelServices::LookupEnglish(strLocal, strEnglish);
    return Lookup(m_app.m_captionMap, strLocal, strEnglish);
  }
  CString GetDefaultOwner() const override { return m_app.GetProfileString("Options", "DefaultOwner", ""); }
  // The wrapper returned is the caller's to delete: it is not entered in m_servers, unlike one
  // from COrlundApp::GetServer. A failure shows no message here either.
  IAServer* FindServer(const CString& strName) override {
    if (!m_app.m_pEnterprise) return nullptr;
    auto pServer = std::make_unique<IAServer>();
    try {
      pServer->AttachDispatch(m_app.m_pEnterprise->Servers(COleVariant(strName)));
      // The component may answer with an error object in place of a server, so a dispatch alone
      // does not prove success.
      if (!pServer->m_lpDispatch || IAError(pServer->m_lpDispatch, FALSE).GetIsError()) {
        pServer->ReleaseDispatch();
        return nullptr;
      }
    } catch (CException* e) {
      // As an unknown server: the caller says what it could not find.
      pServer->ReleaseDispatch();
      e->Delete();
      return nullptr;
    }
    return pServer.release();
  }
  IAConnection* GetServerConnection(const CString& strServer, BOOL bConnect) override {
    return bConnect ? m_app.GetLoggedOnConnection(strServer) : m_app.GetServerConnection(strServer, FALSE);
  }

private:
  // An unknown key leaves strOut untouched, so a caller may preset it with a fallback.
  static BOOL Lookup(const std::map<std::string, CString>& map, const CString& strKey, CString& strOut) {
    auto it = map.find(strKey.GetString());
    if (it == map.end()) return FALSE;
    strOut = it->second;
    return TRUE;
  }

  COrlundApp& m_app;
};

BEGIN_MESSAGE_MAP(COrlundApp, CWinApp)
  ON_COMMAND(ID_FILE_OPEN, OnFileOpen)
  ON_COMMAND(ID_ORLUND_OPEN_OBJECT_LIST, OnOpenObjectList)
  ON_COMMAND(ID_APP_ABOUT, OnAppAbout)
  ON_COMMAND(ID_ORLUND_OPEN_FROM_SERVER, OnOpenFromServer)
  ON_COMMAND(ID_ORLUND_SET_SQLID, OnSetCurrentSqlId)
  ON_COMMAND(ID_FILE_PRINT_SETUP, CWinApp::OnFilePrintSetup)
  ON_COMMAND(ID_APP_EXIT, CWinApp::OnAppExit)
  ON_COMMAND_EX_RANGE(ID_FILE_MRU_FIRST, ID_FILE_MRU_LAST, OnOpenRecentFile)
  ON_COMMAND_EX_RANGE(ID_ORLUND_RECENT_FORM_FIRST, ID_ORLUND_RECENT_FORM_LAST, OnOpenRecentForm)
  ON_COMMAND_EX_RANGE(ID_ORLUND_RECENT_WIZARD_FIRST, ID_ORLUND_RECENT_WIZARD_LAST, OnOpenRecentWizard)
  ON_UPDATE_COMMAND_UI(ID_FILE_OPEN, OnUpdateOpenCommands)
  ON_COMMAND(ID_ORLUND_EDIT_TABLE, OnEditTable)
  ON_UPDATE_COMMAND_UI(ID_ORLUND_EDIT_TABLE, OnUpdateOpenCommands)
  ON_UPDATE_COMMAND_UI(ID_ORLUND_OPEN_FROM_SERVER, OnUpdateOpenCommands)
  ON_UPDATE_COMMAND_UI(ID_FILE_MRU_FIRST, OnUpdateRecentFileMenu)
  ON_UPDATE_COMMAND_UI(ID_ORLUND_RECENT_FORM_FIRST, OnUpdateRecentFormMenu)
  ON_UPDATE_COMMAND_UI(ID_ORLUND_RECENT_WIZARD_FIRST, OnUpdateRecentWizardMenu)
  ON_UPDATE_COMMAND_UI(ID_ORLUND_FULL_SCREEN, OnUpdateFullScreen)
END_MESSAGE_MAP()

COrlundApp::COrlundApp() : m_pFormHost(std::make_unique<CFormHost>(*this)) {
  FormModelSetHost(m_pFormHost.get());
  // The profile lives under Software\QBX\Quenzel whatever the title.
  m_pszAppName = "Quenzel";
  // SetRegistryKey takes the profile's name from m_pszAppName, so the name must be set before this
  // call, and LoadOptions can read the right profile only after it. Clearing the name afterwards
  // leaves the title to the framework.
  SetRegistryKey("QBX");
  m_pszAppName = nullptr;
  LoadOptions();
  SetProcessLocale();
}

COrlundApp::~COrlundApp() {
  // The host is withdrawn only if it is still this one, so that a host set later by other code is
  // kept. It must happen here, before m_pFormHost is destroyed.
  if (&FormModelHost() == m_pFormHost.get()) FormModelSetHost(nullptr);
  // Only these two lists are written and deleted here; the ordinary list sits in the framework's
  // own m_pRecentFileList member.
  for (CFormRecentFileList* list : {m_pRecentForms, m_pRecentWizard})
    if (list) {
      list->WriteList();
      delete list;
    }
  // InitInstance made this object the indicator's host, and the pointer must not outlive it.
  CBusyIndicator::SetHost(nullptr);
}

void COrlundApp::LoadOptions() {
  m_strDisplayNull = GetProfileString("Options", "DisplayNullAs", "");
  m_strEnterNull = GetProfileString("Options", "EnterNullAs", "-");
  m_strEnterDefault = GetProfileString("Options", "EnterDefaultAs", "+");
  m_nConfirmDelete = int(GetProfileInt("Options", "ConfirmOnDelete", 1));
  m_nConfirmUpdate = int(GetProfileInt("Options", "ConfirmOnUpdate", 1));
  m_nConfirmInsert = int(GetProfileInt("Options", "ConfirmOnInsert", 1));
  // Forces GetUseHostVariables to read its entry again, even if the registry generation has not
  // moved.
  m_bHostVariablesRead = false;
}

BOOL COrlundApp::GetUseHostVariables(BOOL bDefault) {
  const unsigned long nGeneration = RegCurrentUserGeneration();
  if (!m_bHostVariablesRead || nGeneration != m_nHostVariablesGeneration) {
    // Read with both defaults: they differ only without a readable entry,
    // and then each caller keeps its own.
    const UINT nOff = GetProfileInt("Options", "UseHostVariables", 0);
    const UINT nOn = GetProfileInt("Options", "UseHostVariables", 1);
    // An entry of 0 reads as 0 twice and gives 0; an entry of 5 reads as 5 twice and gives 1.
    // Without an entry the reads give 0 and 1, and -1 is kept to mean that the caller's default
    // applies.
    m_nUseHostVariables = nOff == nOn ? int(nOff != 0) : -1;
    // The number stored was taken before the two reads, so a change made while they ran still
    // leads to a new read at the next call.
    m_nHostVariablesGeneration = nGeneration;
    m_bHostVariablesRead = true;
  }
  return m_nUseHostVariables < 0 ? bDefault : BOOL(m_nUseHostVariables);
}

BOOL COrlundApp::InitInstance() {
  if (!AfxOleInit()) {
    AfxMessageBox(IDS_OLE_INIT_FAILED);
    return FALSE;
  }
  PlxInitModule(FALSE);
  WqnInitModule();

  // The framework's list is replaced by one of the program's class, with four entries.
  // OnOpenRecentFile casts m_pRecentFileList to that class and depends on this step.
  auto* recent = new CFormRecentFileList(0, "Recent File List", "File%d", 4, 30);
  delete m_pRecentFileList;
  m_pRecentFileList = recent;
  recent->ReadList();
  // GetSectionKey creates a section that does not exist yet; the handle itself is not needed and
  // is closed at once.
  for (const char* section : {"Recent FSEs", "Recent Wizard"})
    if (HKEY key = GetSectionKey(section)) RegCloseKey(key);
  m_pRecentForms = new CFormRecentFileList(0, "Recent FSEs", "File%d", 4, 30);
  m_pRecentForms->ReadList();
  m_pRecentWizard = new CFormRecentFileList(0, "Recent Wizard", "File%d", 4, 30);
  m_pRecentWizard->ReadList();

  const FormClasses& classes = FormClassesInUse();
  // All three templates use the same classes. The order matters, because m_pFormTemplate keeps the
  // last one made, IDR_FORM_QOJ, and server forms and the object list open through it.
  const UINT templates[] = {IDR_FORM_FSE, IDR_FORM_VYR, IDR_FORM_QOJ};
  for (UINT id : templates) {
    auto* tmpl = new COrlundDocTemplate(id, classes.doc, classes.frame, classes.view);
    AddDocTemplate(tmpl);
    m_pFormTemplate = tmpl;
  }

  auto* frame = new CMainFrame;
  // A frame that fails to be made deletes itself.
  if (!frame->LoadFrame(CMainFrame::kResourceId, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE)) return FALSE;
  // Set before CreateEnterprise runs, since GetBusyOwnerWindow takes the owner of the component's
  // dialogs from this member.
  m_pMainWnd = frame;

  EnableShellOpen();
  RegisterShellFileTypes(TRUE);

  CCommandLineInfo cmdInfo;
  ParseCommandLine(cmdInfo);
  CCommandLineParams params;
  params.Parse(m_lpCmdLine ? m_lpCmdLine : "");
  // Without a file word the framework would choose a new document. That, and every other command
  // but a file open, becomes FileNothing, so the program starts without a form.
  if (cmdInfo.m_nShellCommand != CCommandLineInfo::FileOpen || IsCommandKey(cmdInfo.m_strFileName))
    cmdInfo.m_nShellCommand = CCommandLineInfo::FileNothing;

  frame->ShowWindow(m_nCmdShow);
  frame->UpdateWindow();

  if (!CreateEnterprise()) return FALSE;

  // These maps serve LocalizeKeyword and DelocalizeKeyword as well as the form host. If two rows
  // load the same caption, the reverse map keeps the English name of the later row.
  for (const auto& row : kActionNames) {
    CString caption;
    caption.LoadString(row.id);
    m_keywordMap[row.english] = caption;
    m_captionMap[caption.GetString()] = row.english;
  }
  // A missing entry reads as -1 and is written as 1, so later reads find a stored value and
  // callers' own defaults no longer matter.
  if (int(GetProfileInt("Options", "UseHostVariables", -1)) == -1) WriteProfileInt("Options", "UseHostVariables", 1);

  // The credentials must be in place before ActOnCommandText, because opening a server form may
  // log on with them.
  m_strUserId = params.m_strUserId;
  m_strPassword = params.m_strPassword;
  CBusyIndicator::SetHost(this);

  // Only misuse of the keys ends the program. A server form or wizard that was tried leaves it
  // running whatever came of it, while a form file is passed on to the opening step below.
  switch (ActOnCommandText(params)) {
    case kOpenedOrTried:
      return TRUE;
    case kMisuse:
      return FALSE;
    case kFormFile:
      cmdInfo.m_nShellCommand = CCommandLineInfo::FileOpen;
      cmdInfo.m_strFileName = Unquoted(params.m_strFormFile);
      break;
    case kNothing:
      break;
  }
  // A form file that cannot be opened has been reported by its loader; the
  // program stays, without a form, for the user to open another.
  if (cmdInfo.m_nShellCommand == CCommandLineInfo::FileOpen)
    TellServerNotUsed(params, OpenDocumentFile(cmdInfo.m_strFileName));
  else if (!ProcessShellCommand(cmdInfo))
    return FALSE;
  std::srand(unsigned(std::clock()));
  return TRUE;
}

// Decides by which keys are present, and the order of the tests matters. Server and form name
// together win, and the file text then only picks a layout. The form file case opens nothing
// itself: InitInstance and OpenFromCommandText do so on kFormFile, each in its own way.
COrlundApp::OpenResult COrlundApp::ActOnCommandText(const CCommandLineParams& p) {
  if (!p.m_strFormName.IsEmpty() && !p.m_strServer.IsEmpty()) {
    CString owner, name;
    if (!SplitQualifiedName(p.m_strFormName, owner, name)) {
      AfxMessageBox(IDS_FORMNAME_NEEDS_OWNER);
      return kMisuse;
    }
    OpenServerFormByKeys(p.m_strServer, owner, name, p.m_strFormFile);
    return kOpenedOrTried;
  }
  // A form name without a server is refused only if there is no file either; with a file, the file
  // decides and the name is not used.
  if (!p.m_strFormName.IsEmpty() && p.m_strFormFile.IsEmpty()) {
    AfxMessageBox(IDS_FORMNAME_NEEDS_SERVER);
    return kMisuse;
  }
  // A wizard keyword without a table is no file: the wizard asks for the
  // table, on the server named, in the layout the keyword names.
  if (p.m_strFormName.IsEmpty() && (p.m_strFormFile == "@wizardmode" || p.m_strFormFile == "@wizardgrid")) {
    // The second argument is 1 for "@wizardmode" and 0 for "@wizardgrid".
    RunEditTableWizard(p.m_strServer, p.m_strFormFile == "@wizardmode" ? 1 : 0);
    return kOpenedOrTried;
  }
  return p.m_strFormFile.IsEmpty() ? kNothing : kFormFile;
}

void COrlundApp::OpenServerFormByKeys(const CString& strServer, const CString& strOwner, const CString& strName,
                                      const CString& strFormFile) {
  if (!m_pFormTemplate) return;
  // Passed by address on the plain path only; the two wizard calls pass null. They differ from
  // each other just in the fifth argument, TRUE for the grid layout.
  BOOL namesAsTyped = TRUE;
  if (strFormFile == "@wizardmode")
    m_pFormTemplate->OpenServerForm(strServer, strOwner, strName, FALSE, FALSE, nullptr, FALSE, FALSE);
  else if (strFormFile == "@wizardgrid")
    m_pFormTemplate->OpenServerForm(strServer, strOwner, strName, FALSE, TRUE, nullptr, FALSE, FALSE);
  else
    m_pFormTemplate->OpenServerForm(strServer, strOwner, strName, TRUE, FALSE, &namesAsTyped, FALSE, FALSE);
}

void COrlundApp::OpenFromCommandText(const CString& strText) {
  CCommandLineParams params;
  params.Parse(strText);
  // A form handed over again (the designer runs it after a change) is read
  // anew: the copy open here goes first, settled as closing settles it, and
  // stays when the user keeps what it holds.
  for (CDocument* pOpen : OpenCopiesOf(params))
    if (!CloseHandedOverCopy(*pOpen)) return;
  // Misuse has been reported and a server form or wizard has been tried by now, so only a form
  // file is left to open. Unlike at start-up, misuse does not end the program.
  if (ActOnCommandText(params) == kFormFile)
    TellServerNotUsed(params, OpenDocumentFile(Unquoted(params.m_strFormFile)));
}

void COrlundApp::TellServerNotUsed(const CCommandLineParams& p, CDocument* pDoc) {
  auto* pForm = dynamic_cast<COrlundDoc*>(pDoc);
  // The cast also gives null for a document that could not be opened, so a failed open adds no
  // second message.
  if (!pForm || p.m_strServer.IsEmpty()) return;
  // A form file opens on the server its form names: a server named with it
  // is not used, and the user is told so rather than left to wonder.
  const CString strServer = pForm->GetPanelRecord().GetServer();
  // Server names that differ only in case count as the same: "prod" given for a form on "PROD"
  // shows nothing.
  if (strServer.CompareNoCase(p.m_strServer) == 0) return;
  CString strText;
  strText.FormatMessage(IDS_SERVER_NOT_FOR_FORM_FILE, p.m_strServer.GetString(), pDoc->GetPathName().GetString(),
                        strServer.GetString());
  AfxMessageBox(strText, MB_OK | MB_ICONINFORMATION);
}

std::vector<CDocument*> COrlundApp::OpenCopiesOf(const CCommandLineParams& p) {
  std::vector<CDocument*> copies;
  if (!m_pDocManager) return copies;
  CString strOwner, strName;
  // SplitQualifiedName stands last because it fills strOwner and strName, which the comparison
  // below needs; a name it cannot split is not looked for as a server form.
  const BOOL bServerForm = !p.m_strFormName.IsEmpty() && !p.m_strServer.IsEmpty() && p.m_strFormFile != "@wizardmode" &&
                           p.m_strFormFile != "@wizardgrid" && SplitQualifiedName(p.m_strFormName, strOwner, strName);
  // As ActOnCommandText tells a form file.
  const BOOL bWizard = p.m_strFormFile == "@wizardmode" || p.m_strFormFile == "@wizardgrid";
  const BOOL bFile = !p.m_strFormFile.IsEmpty() && !bWizard && (p.m_strFormName.IsEmpty() || p.m_strServer.IsEmpty());
  if (!bServerForm && !bFile) return copies;
  // Document paths are compared as text, so a relative name is made absolute first: "orders.fse"
  // given in /home/forms is looked for as "/home/forms/orders.fse".
  const CString strPath = bFile ? CFile::GetFullPath(Unquoted(p.m_strFormFile)) : CString();
  for (POSITION t = m_pDocManager->GetFirstDocTemplatePosition(); t;) {
    CDocTemplate* pTemplate = m_pDocManager->GetNextDocTemplate(t);
    for (POSITION d = pTemplate->GetFirstDocPosition(); d;) {
      CDocument* pDoc = pTemplate->GetNextDoc(d);
      auto* pForm = dynamic_cast<COrlundDoc*>(pDoc);
      const BOOL bSame = bServerForm ? pForm && pForm->IsServerFormNamed(p.m_strServer, strOwner, strName)
                                     : pDoc->GetPathName() == strPath;
      // Copies are only collected here and closed by the caller afterwards, since closing a
      // document would change the list being walked.
      if (bSame) copies.push_back(pDoc);
    }
  }
  return copies;
}

BOOL COrlundApp::CloseHandedOverCopy(CDocument& doc) {
  POSITION pos = doc.GetFirstViewPosition();
  CView* pView = pos ? doc.GetNextView(pos) : nullptr;
  CFrameWnd* pFrame = pView ? pView->GetParentFrame() : nullptr;
  // A document without a view or frame has no window to close and does not stand in the way of
  // opening the form again.
  if (!pFrame) return TRUE;
  pFrame->ActivateFrame();
  // This is where the user may be asked about unsaved changes; FALSE means that the copy stays,
  // and the caller then gives up the whole request.
  if (!doc.CanCloseFrame(pFrame)) return FALSE;
  // The handle is taken beforehand because closing can destroy the frame object. After WM_CLOSE
  // only the handle may be used, and a window that still exists means the close was refused.
  const HWND hFrame = pFrame->GetSafeHwnd();
  pFrame->SendMessage(WM_CLOSE);
  return !::IsWindow(hFrame);
}

int COrlundApp::DoMessageBox(LPCTSTR lpszPrompt, UINT nType, UINT nIDPrompt) {
  // The local object lives until the box has been answered, so its effect covers the whole time
  // the box is up.
  CBusyIndicator::CHiddenWhileAsking hidden;
  return CWinApp::DoMessageBox(lpszPrompt, nType, nIDPrompt);
}

int COrlundApp::ExitInstance() {
  for (auto& [name, conn] : m_connections) {
    try {
      // Close answers with an error object or null. The error is released unshown, and an
      // exception is swallowed as well, so that one bad connection does not keep the others from
      // being freed.
      if (LPDISPATCH err = conn->Close()) err->Release();
      conn->ReleaseDispatch();
    } catch (...) {
    }
    delete conn;
  }
  m_connections.clear();
  for (auto& [name, server] : m_servers) {
    server->ReleaseDispatch();
    delete server;
  }
  m_servers.clear();
  if (m_pEnterprise) {
    m_pEnterprise->ReleaseDispatch();
    delete m_pEnterprise;
    m_pEnterprise = nullptr;
  }
  return CWinApp::ExitInstance();
}

BOOL COrlundApp::CreateEnterprise() {
  // The call from RecreateEnterpriseIfIdle finds a root object already here; it is released before
  // a new one is made.
  if (m_pEnterprise) {
    m_pEnterprise->ReleaseDispatch();
    delete m_pEnterprise;
    m_pEnterprise = nullptr;
  }
  KoltRegisterFactories();
  auto* root = new IAEnterprise;
  if (!root->CreateDispatch("KOLT.Enterprise.4")) {
    delete root;
    CString text;
    AfxFormatString1(text, IDS_INIT_FAILED, "KOLT.Enterprise.4");
    AfxMessageBox(text);
    return FALSE;
  }
  // Stored before the checks below, so a root that fails them is still owned, and is released by
  // the next call or by ExitInstance.
  m_pEnterprise = root;
  LONG owner = GetBusyOwnerWindow();
  if (LPDISPATCH startup = root->GetStartupError()) {
    IAError err(startup);
    CString before = root->GetServerDefinitionFile();
    CString description;
    int fd = ::open(before.GetString(), O_RDONLY);
    if (fd >= 0) {
      description = err.GetDescription();
      AfxMessageBox(description);
      ::close(fd);
    }
    if (!root->Configure(owner)) return FALSE;
    // Choosing another definition file counts as success. The user is told to restart, and the
    // check for defined servers below is skipped.
    if (root->GetServerDefinitionFile() != before) {
      AfxMessageBox(IDS_RESTART_FOR_CHANGES);
      return TRUE;
    }
    AfxMessageBox(description);
  }
  // The missing argument asks for the whole collection, where GetServer passes a name to get a
  // single server.
  IAServers servers(root->Servers(KoltMissingArg()));
  if (ReportIfError(servers.m_lpDispatch)) return FALSE;
  if (servers.GetCount() == 0) {
    AfxMessageBox(IDS_NO_SERVERS_DEFINED);
    // Configuration is offered until at least one server is defined. Leaving it ends with FALSE; a
    // start-up error is shown and the dialog comes again.
    while (servers.GetCount() == 0) {
      if (!root->Configure(0)) return FALSE;
      if (LPDISPATCH startup = root->GetStartupError()) {
        IAError err(startup);
        AfxMessageBox(err.GetDescription());
        continue;
      }
      // AttachDispatch releases the old collection before it takes the new one, so passes of the
      // loop leave no references behind.
      servers.AttachDispatch(root->Servers(KoltMissingArg()));
      if (ReportIfError(servers.m_lpDispatch)) return FALSE;
    }
  }
  return TRUE;
}

// FALSE means either that forms are open or that the new start failed; the options dialog answers
// both with the advice to restart.
BOOL COrlundApp::RecreateEnterpriseIfIdle() { return GetOpenDocumentCount() == 0 ? CreateEnterprise() : FALSE; }

CView* COrlundApp::GetActiveView() {
  auto* main = dynamic_cast<CFrameWnd*>(m_pMainWnd);
  if (!main) return nullptr;
  CFrameWnd* active = main->GetActiveFrame();
  return active ? active->GetActiveView() : nullptr;
}

// Null without an active view, and also when that view is not a form view, such as one that does
// not implement the interface.
IActiveFormView* COrlundApp::GetActiveFormView() { return dynamic_cast<IActiveFormView*>(GetActiveView()); }

BOOL COrlundApp::IsOpenView(CView* pView) {
  // The view is asked for its document, so pView must still point to a live object; the walk then
  // looks for that document in every template.
  if (!m_pFormTemplate || !pView) return FALSE;
  for (POSITION pos = GetFirstDocTemplatePosition(); pos;) {
    CDocTemplate* tmpl = GetNextDocTemplate(pos);
    for (POSITION dp = tmpl->GetFirstDocPosition(); dp;)
      if (tmpl->GetNextDoc(dp) == pView->GetDocument()) return TRUE;
  }
  return FALSE;
}

void COrlundApp::LocalizeKeyword(CString& text) const {
  // A text without an entry stays as it is, and so does every text until InitInstance has filled
  // the map.
  auto it = m_keywordMap.find(text.GetString());
  if (it != m_keywordMap.end()) text = it->second;
}

void COrlundApp::DelocalizeKeyword(CString& text) const {
  auto it = m_captionMap.find(text.GetString());
  if (it != m_captionMap.end()) text = it->second;
}

// Gives the English name, for example "Between" for 13. An unknown code returns FALSE and leaves
// out unchanged; LocalizeOperatorName then turns the English name into the local one.
BOOL COrlundApp::GetOperatorName(CString& out, int code) const {
  for (const auto& op : kOperators)
    if (op.code == code) {
      out = op.name;
      return TRUE;
    }
  return FALSE;
}

BOOL COrlundApp::LocalizeOperatorName(CString& text) const {
  CString names;
  names.LoadString(IDS_OPERATOR_NAMES);
  int i = 0;
  for (const auto& op : kOperators) {
    if (text == op.name) {
      int start = 0;
      // Skips as many semicolons as there are rows before the match. With "A;B;C" and "Less than",
      // which is row 1, start moves from 0 to 2, the next semicolon is at 3, and the text becomes
      // "B".
      for (int k = 0; k < i && start >= 0; ++k) {
        int semi = names.Find(';', start);
        start = semi < 0 ? -1 : semi + 1;
      }
      // The resource string has fewer names than the table, and the English text is left in place.
      if (start < 0) return FALSE;
      int end = names.Find(';', start);
      // The last name has no semicolon after it and runs to the end of the string.
      text = end < 0 ? names.Mid(start) : names.Mid(start, end - start);
      return TRUE;
    }
    ++i;
  }
  return FALSE;
}

// ---- Servers and connections ----
namespace {
// A failed dispatch call inside the registry: reported with its own
// message; the caller answers NULL as for an error object.
void ReportDispatchFailure(CException* e) {
  e->ReportError();
  // A framework exception caught by pointer belongs to its handler and must be deleted, after its
  // message has been shown.
  e->Delete();
}
}  // namespace

// The wrapper belongs to m_servers, so callers must not delete it but give it back through
// ReleaseServer. A failure is reported and not stored, so the next call for that name asks the
// component again.
IAServer* COrlundApp::GetServer(LPCTSTR lpszName) {
  std::string key = lpszName ? lpszName : "";
  auto it = m_servers.find(key);
  if (it != m_servers.end()) return it->second;
  if (!m_pEnterprise) return nullptr;
  auto server = std::make_unique<IAServer>();
  try {
    server->AttachDispatch(m_pEnterprise->Servers(COleVariant(lpszName)));
    if (ReportIfError(server->m_lpDispatch)) {
      server->ReleaseDispatch();
      return nullptr;
    }
  } catch (CException* e) {
    server->ReleaseDispatch();
    ReportDispatchFailure(e);
    return nullptr;
  }
  // The map takes the pointer while the unique_ptr still owns it, so an insertion that throws does
  // not leak the server.
  m_servers[key] = server.get();
  return server.release();
}

// Only looks, where GetServer would make the server; TRUE says nothing about a connection to it.
BOOL COrlundApp::IsServerCached(LPCTSTR lpszName) const { return m_servers.count(lpszName ? lpszName : "") != 0; }

// Keeps one shared connection for each server name, owned by m_connections. Null means failure,
// and its cause has been shown unless the user cancelled the log-on. With bConnect FALSE the
// connection returned may not be logged on yet.
IAConnection* COrlundApp::GetServerConnection(LPCTSTR lpszName, BOOL bConnect) {
  std::string key = lpszName ? lpszName : "";
  // A connection made again after a catalog dialog gave the cached one
  // back logs on as the command line said, as the first one did.
  auto logOn = [&](IAConnection* pConnection) {
    // The command line's credentials are set only on a connection that is not open, only if a user
    // id was given, and not where the component has the server's password stored.
    if (!pConnection->GetIsConnected() && !m_strUserId.IsEmpty() && !IsPasswordRemembered(lpszName)) {
      pConnection->SetUserId(m_strUserId);
      pConnection->SetPassword(m_strPassword);
    }
    return ConnectServer(pConnection);
  };
  auto it = m_connections.find(key);
  if (it != m_connections.end()) {
    // A cached connection stays cached whatever its logon gives.
    try {
      if (bConnect && !logOn(it->second)) return nullptr;
    } catch (CException* e) {
      ReportDispatchFailure(e);
      return nullptr;
    }
    return it->second;
  }
  IAServer* server = GetServer(lpszName);
  if (!server) return nullptr;
  auto conn = std::make_unique<IAConnection>();
  try {
    IAConnections conns(server->Connections(KoltMissingArg()));
    if (ReportIfError(conns.m_lpDispatch)) return nullptr;
    conn->AttachDispatch(conns.Add());
    // Add, too, can answer with an error object, which by now sits in the new wrapper and has to
    // be released from it.
    if (ReportIfError(conn->m_lpDispatch)) {
      conn->ReleaseDispatch();
      return nullptr;
    }
    conns.ReleaseDispatch();
    // A new connection whose log-on fails is dropped before it reaches the map, so the next
    // request starts afresh, unlike a cached one.
    if (bConnect && !logOn(conn.get())) {
      conn->ReleaseDispatch();
      return nullptr;
    }
  } catch (CException* e) {
    // The connection being made goes, with whatever it began.
    if (conn->m_lpDispatch) {
      // Rollback may throw as well. Its exception is deleted quietly, so that the user sees the
      // first failure and the release below still happens.
      try {
        if (LPDISPATCH err = conn->Rollback()) err->Release();
      } catch (CException* eRollback) {
        eRollback->Delete();
      }
      conn->ReleaseDispatch();
    }
    ReportDispatchFailure(e);
    return nullptr;
  }
  m_connections[key] = conn.get();
  return conn.release();
}

BOOL COrlundApp::ConnectServer(IAConnection* pConnection) {
  pConnection->SetStatusText("");
  BOOL bTyped = FALSE;
  // A null result means connected. Otherwise it is an error object, which the IAError below takes
  // over and releases.
  if (LPDISPATCH result = ConnectAskingLogOn(*pConnection, GetBusyOwnerWindow(), CString(), &bTyped)) {
    IAError err(result);
    // A log-on the user cancelled needs no message.
    if (err.GetCode() != KoltDispatch::kErrUserInfoCancelled) AfxMessageBox(err.GetDescription());
    return FALSE;
  }
  // bTyped is set when the user entered the log-on; only then is there something new to learn.
  if (bTyped) LearnLogOn(*pConnection);
  return TRUE;
}

void COrlundApp::LearnLogOn(IAConnection& connection) {
  // The command line's log-on, refused and typed again, is the one every
  // later connection of the run logs on with; without one the component
  // keeps what was typed.
  if (m_strUserId.IsEmpty()) return;
  m_strUserId = connection.GetUserId();
  m_strPassword = connection.GetPassword();
}

IAConnection* COrlundApp::GetLoggedOnConnection(const CString& strServer) {
  // Asking without a log-on puts the connection in the map first, so it stays cached even if the
  // user then cancels. GetServerConnection with bConnect TRUE would drop a new one in that case.
  IAConnection* pConnection = GetServerConnection(strServer, FALSE);
  if (!pConnection) return nullptr;
  if (!pConnection->GetIsConnected() && !m_strUserId.IsEmpty() && !IsPasswordRemembered(strServer)) {
    pConnection->SetUserId(m_strUserId);
    pConnection->SetPassword(m_strPassword);
  }
  return ConnectServer(pConnection) ? pConnection : nullptr;
}

void COrlundApp::ReleaseServerConnection(IAConnection* pConnection, BOOL bClose) {
  for (auto it = m_connections.begin(); it != m_connections.end(); ++it) {
    if (it->second != pConnection) continue;
    // With bClose FALSE only the map entry goes, and the caller becomes the owner of the open
    // connection. A pointer that is not in the map is left untouched.
    if (bClose) {
      try {
        if (LPDISPATCH err = pConnection->Close()) err->Release();
        pConnection->ReleaseDispatch();
      } catch (...) {
      }
      // Periods still open on it end on their own reference; a driver made
      // later at the same address starts with no count.
      m_busy.erase(pConnection);
      delete pConnection;
    }
    m_connections.erase(it);
    // The erase has made the iterator invalid, so the loop must end here.
    return;
  }
}

void COrlundApp::ReleaseServer(IAServer* pServer, BOOL bDelete) {
  for (auto it = m_servers.begin(); it != m_servers.end(); ++it) {
    if (it->second != pServer) continue;
    // With bDelete FALSE the caller takes over the wrapper, and the next GetServer for this name
    // makes another.
    if (bDelete) {
      pServer->ReleaseDispatch();
      delete pServer;
    }
    m_servers.erase(it);
    return;
  }
}

// A connection without an entry starts at 0, so the first call returns 1.
int COrlundApp::AddBusyRef(IAConnection* pConnection) { return ++m_busy[pConnection]; }

int COrlundApp::ReleaseBusyRef(IAConnection* pConnection) {
  auto it = m_busy.find(pConnection);
  // A release without a count gives 0 and never goes below it; this happens when
  // ReleaseServerConnection has already dropped the count.
  if (it == m_busy.end()) return 0;
  if (--it->second > 0) return it->second;
  m_busy.erase(it);
  return 0;
}

LONG COrlundApp::GetBusyOwnerWindow() {
  // The component takes its owner window as a LONG; 0 stands for no owner while the main window
  // does not exist.
  return m_pMainWnd && m_pMainWnd->m_hWnd ? LONG(reinterpret_cast<intptr_t>(m_pMainWnd->m_hWnd)) : 0;
}

void COrlundApp::SetServerSqlId(const CString& strServer, const CString& strSqlId) {
  // A server has at most one pair: a new id replaces the old one in place. Names are compared
  // exactly, case included.
  for (auto& pair : m_sqlIds)
    if (pair.first == strServer) {
      pair.second = strSqlId;
      return;
    }
  m_sqlIds.emplace_back(strServer, strSqlId);
}

BOOL COrlundApp::FindServerSqlId(const CString& strServer, CString& strSqlId) const {
  for (const auto& pair : m_sqlIds)
    if (pair.first == strServer) {
      strSqlId = pair.second;
      return TRUE;
    }
  return FALSE;
}

// ---- Recent lists ----
void COrlundApp::AddToRecentFileList(LPCTSTR lpszPathName) {
  CString entry = lpszPathName ? lpszPathName : "";
  // The separator tells the kinds of entry apart: a tab marks a server form, a carriage return a
  // wizard entry, and neither a file path.
  if (entry.Find('\t') >= 0) {
    // The same server form: its whole server, owner and name, so that one
    // server's name ending another's (PROD, PREPROD) matches nothing.
    const CString d = ServerFormKey(entry);
    int removeAt = -1;
    const int n = m_pRecentFileList ? m_pRecentFileList->GetSize() : 0;
    // Either list's stored entry at each place: an entry of the one list
    // never hides the other's at the same number.
    BOOL bFound = FALSE;
    for (int i = 1; i <= n && !bFound; ++i) {
      CString name;
      name.Format("File%d", i);
      for (const BOOL fromOrdinary : {FALSE, TRUE}) {
        const CString value = GetProfileString(fromOrdinary ? "Recent File List" : "Recent FSEs", name, "");
        if (value.IsEmpty() || ServerFormKey(value) != d) continue;
        // Names count from 1 and list places from 0, so File3 is place 2. The removal waits until
        // the search is over.
        if (fromOrdinary && value.Right(1) == "4") removeAt = i - 1;
        entry = value;
        bFound = TRUE;
        break;
      }
    }
    if (removeAt >= 0) m_pRecentFileList->Remove(removeAt);
    // The list is chosen by the end of the text given, because entry may by now hold a stored text
    // with another ending.
    CString given = lpszPathName;
    if (given.Right(1) == "4") m_pRecentForms->Add(entry);
    else m_pRecentFileList->Add(entry);
    return;
  }
  if (entry.Find('\r') >= 0) {
    if (m_pRecentWizard) m_pRecentWizard->Add(entry);
    return;
  }
  // The ending is matched in lower case only; "A.FSE" goes to the framework's ordinary list.
  if (entry.GetLength() >= 4 && entry.Right(4) == ".fse" && m_pRecentForms) m_pRecentForms->Add(entry);
  else CWinApp::AddToRecentFileList(entry);
}

BOOL COrlundApp::OpenRecentEntry(CFormRecentFileList* pList, int nIndex) {
  // TRUE comes back on every path: the command counts as handled even for an empty place, and is
  // not routed any further.
  if (!pList || nIndex < 0 || nIndex >= pList->GetSize()) return TRUE;
  // A copy is taken because opening a form can add to the list and move its entries.
  CString entry = (*pList)[nIndex];
  if (entry.IsEmpty()) return TRUE;
  ReplaceString(entry, "\"", "&quot;");
  // An entry that no longer opens is taken off the list, so it is not offered again.
  if (!OpenDocumentFile(entry)) pList->Remove(nIndex);
  return TRUE;
}

BOOL COrlundApp::OnOpenRecentFile(UINT nID) {
  // The command's distance from the first id is the place in the list: ID_FILE_MRU_FIRST + 2 opens
  // place 2.
  return OpenRecentEntry(static_cast<CFormRecentFileList*>(m_pRecentFileList), int(nID - ID_FILE_MRU_FIRST));
}
BOOL COrlundApp::OnOpenRecentForm(UINT nID) { return OpenRecentEntry(m_pRecentForms, int(nID - ID_ORLUND_RECENT_FORM_FIRST)); }
BOOL COrlundApp::OnOpenRecentWizard(UINT nID) {
  return OpenRecentEntry(m_pRecentWizard, int(nID - ID_ORLUND_RECENT_WIZARD_FIRST));
}

void COrlundApp::OnUpdateOpenCommands(CCmdUI* pCmdUI) { pCmdUI->Enable(!IsInPrintPreview()); }

// TRUE as soon as the frame of one view in one open document shows a preview, even if that frame
// is not the active one.
BOOL COrlundApp::IsInPrintPreview() const {
  if (!m_pDocManager) return FALSE;
  for (POSITION t = m_pDocManager->GetFirstDocTemplatePosition(); t;) {
    CDocTemplate* pTemplate = m_pDocManager->GetNextDocTemplate(t);
    for (POSITION d = pTemplate->GetFirstDocPosition(); d;) {
      CDocument* pDoc = pTemplate->GetNextDoc(d);
      for (POSITION v = pDoc->GetFirstViewPosition(); v;)
        if (CPreviewView::OfFrame(pDoc->GetNextView(v)->GetParentFrame())) return TRUE;
    }
  }
  return FALSE;
}

void COrlundApp::OnUpdateRecentFileMenu(CCmdUI* pCmdUI) {
  // The framework fills in all recent items when it updates the first one, so the later ones need
  // no call.
  if (pCmdUI->m_nIndex == 0) CWinApp::OnUpdateRecentFileMenu(pCmdUI);
}
void COrlundApp::OnUpdateRecentFormMenu(CCmdUI* pCmdUI) {
  // Unlike the ordinary list, an item at another index, or one without a list, is disabled
  // outright.
  if (!m_pRecentForms || pCmdUI->m_nIndex != 0) pCmdUI->Enable(FALSE);
  else m_pRecentForms->UpdateMenu(pCmdUI);
}
void COrlundApp::OnUpdateRecentWizardMenu(CCmdUI* pCmdUI) {
  if (!m_pRecentWizard || pCmdUI->m_nIndex != 0) pCmdUI->Enable(FALSE);
  else m_pRecentWizard->UpdateMenu(pCmdUI);
}
void COrlundApp::OnUpdateFullScreen(CCmdUI* pCmdUI) {
  auto* main = dynamic_cast<CMDIFrameWnd*>(m_pMainWnd);
  // Needs an open child window; without one the command is greyed.
  pCmdUI->Enable(main && main->MDIGetActive() != nullptr);
}

// ---- Application commands ----
void COrlundApp::OnFileOpen() {
  CString dir = GetProfileString("Options", "WorkingDirectory", "");
  // The dialog starts in the current directory, so the process moves to the folder used last. A
  // folder that cannot be entered is ignored, and the current one stays.
  if (!dir.IsEmpty() && ::chdir(dir.GetString()) != 0) dir.Empty();
  CString filter, name, patterns;
  name.LoadString(IDS_FORM_FILES_FILTER);
  patterns.LoadString(IDS_FORM_FILES_PATTERNS);
  if (!name.IsEmpty() && !patterns.IsEmpty()) filter += name + "|" + patterns + "|";
  for (POSITION pos = GetFirstDocTemplatePosition(); pos;) {
    CDocTemplate* tmpl = GetNextDocTemplate(pos);
    CString tName, tExt;
    tmpl->GetDocString(tName, CDocTemplate::filterName);
    tmpl->GetDocString(tExt, CDocTemplate::filterExt);
    // The filter is made of pairs of name and pattern: "Forms" with ".fse" adds "Forms|*.fse|". A
    // template lacking either text is left out, as half a pair would shift all that follow.
    if (!tName.IsEmpty() && !tExt.IsEmpty()) filter += tName + "|*" + tExt + "|";
  }
  CString all;
  all.LoadString(AFX_IDS_ALLFILTER);
  // The second bar ends the whole filter, so this entry must come last.
  filter += all + "|*.*||";
  CFileDialog dlg(TRUE, nullptr, nullptr,
                  OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_FILEMUSTEXIST | OFN_ALLOWMULTISELECT, filter);
  CString title;
  title.LoadString(AFX_IDS_OPENFILE);
  // The structure keeps only a pointer, so title must live until DoModal has returned.
  dlg.m_ofn.lpstrTitle = title;
  if (dlg.DoModal() != IDOK) return;
  OpenDocumentFile(dlg.GetPathName());
  CView* view = GetActiveView();
  if (view && view->GetDocument()) {
    // The folder is taken from the active form after opening, not from the dialog:
    // "/home/forms/a.fse" stores "/home/forms/". A path without a slash, as an unsaved form may
    // have, stores nothing.
    CString path = view->GetDocument()->GetPathName();
    int slash = path.ReverseFind('/');
    if (slash >= 0) WriteProfileString("Options", "WorkingDirectory", path.Left(slash + 1));
  }
}

void COrlundApp::OnOpenObjectList() {
  if (m_pFormTemplate) {
    // An object list already open is brought to the front instead of a second one being made. Only
    // the first view of each document is looked at.
    for (POSITION pos = m_pFormTemplate->GetFirstDocPosition(); pos;) {
      CDocument* doc = m_pFormTemplate->GetNextDoc(pos);
      POSITION vp = doc->GetFirstViewPosition();
      CView* view = vp ? doc->GetNextView(vp) : nullptr;
      if (view && IsObjectListView(view)) {
        if (CFrameWnd* frame = view->GetParentFrame()) frame->ActivateFrame();
        return;
      }
    }
    // The names are empty because no form is meant; the last argument, TRUE here alone, asks for
    // the object list.
    m_pFormTemplate->OpenServerForm(CString(), CString(), CString(), FALSE, FALSE, nullptr, FALSE, TRUE);
  }
}

void COrlundApp::OnAppAbout() {
  CAboutDlg dlg;
  dlg.DoModal();
}
