// The designer's start-up, its application commands and what the form
// records ask of it (keywords, servers, dialogs, progress).
#include <memory>

#include "afx/MsgBox.h"
#include "com/ClassFactory.h"
#include "formmodel/FormCtrl.h"
#include "formmodel/FormModelServices.h"
#include "formmodel/PanelAttributes.h"
#include "formmodel/TextBoxAttributes.h"
#include "formmodel/TextBoxCtrl.h"
#include "designer/VwObs.h"
#include "designerpages/ControlSheets.h"
#include "formmodel/VyrDoc.h"
#include "formmodel/VyrDocTemplate.h"
#include "formmodel/FormModelRegistry.h"
#include "res/vyr/resource.h"
#include "serverops/KoltConnection.h"
#include "serverops/KoltEnterprise.h"
#include "serverops/KoltServer.h"
#include "serverops/KoltServers.h"
#include "serverops/ObjectListDlg.h"
#include "serverops/OpenFromServerDlg.h"
#include "serverops/SaveToServerDlg.h"
#include "serverops/SelectServerDlg.h"
#include "serverops/SqlIdDlg.h"
#include "trimvel/Trimvel.h"
#include "ui/CommandLineInfo.h"
#include "ui/Dialog.h"
#include "ui/FrameIds.h"
#include "ui/FrameWnd.h"
#include "velmora/Velmora.h"
#include "vyrapp/MainFrame.h"
#include "vyrapp/VyrApp.h"
#include "vyrapp/VyrFrame.h"
#include "vyrapp/VyrObjectsHost.h"
#include "vyrapp/VyrView.h"

namespace {

// A server whose forms are kept on the catalog server it names.
constexpr SHORT kServerTypeSeparateCatalog = 15;
// Some changes take effect only when the program starts again.
constexpr UINT kRestartForChanges = 32856;

// Null while there is no main window yet or when it is of another type, so callers test the result
// and the progress calls then do nothing.
vyr::CMainFrame* MainFrame() { return dynamic_cast<vyr::CMainFrame*>(AfxGetMainWnd()); }

}  // namespace

// What the form records ask of the designer: the archive's format version,
// the keyword maps once start-up has filled them (the built-in vocabulary
// before, so that a form named on the command line reads its keywords
// too), servers and connections from the registry, the server dialogs and
// the main window's progress.
class CVyrApp::CFormHost : public CFormModelServices {
public:
  explicit CFormHost(CVyrApp& app) : m_app(app) {}

  BOOL LookupLocal(const CString& strEnglish, CString& strLocal) const override {
    // Once the map has entries it alone decides: a keyword missing from it fails the lookup and is
    // not tried against the base class.
    if (m_app.m_mapKeywordToLocal.IsEmpty()) return CFormModelServices::LookupLocal(strEnglish, strLocal);
    return m_app.m_mapKeywordToLocal.Lookup(strEnglish, strLocal);
  }
  BOOL LookupEnglish(const CString& strLocal, CString& strEnglish) const override {
    if (m_app.m_mapLocalToKeyword.IsEmpty()) return CFormModelServices::LookupEnglish(strLocal, strEnglish);
    return m_app.m_mapLocalToKeyword.Lookup(strLocal, strEnglish);
  }
  CString GetDefaultOwner() const override { return m_app.GetProfileString("Options", "DefaultOwner", ""); }

  IAServer* FindServer(const CString& strName) override {
    if (!m_app.m_pEnterprise) return nullptr;
    // The wrapper is freed on return; the server reference outlives it because Detach has moved it
    // into the new object.
    std::unique_ptr<CKoltServer> pServer(m_app.m_pEnterprise->GetServer(strName));
    return pServer ? Detach(*pServer) : nullptr;
  }
  void OnServerChosen(IAServer& server) override {
    CString strName;
    try {
      // Reading the name is a call into the component and may throw; the choice is then dropped
      // without a message and no connection is tried.
      strName = server.GetName();
    } catch (CException* e) {
      e->Delete();
      return;
    }
    m_app.GetServerConnection(strName, TRUE);
  }
  IAConnection* GetServerConnection(const CString& strServer, BOOL bConnect) override {
    CKoltConnection* pConnection = m_app.GetServerConnection(strServer, bConnect);
    // Points into the connection object, so the caller must neither delete it nor keep it longer
    // than that connection lives.
    return pConnection ? &pConnection->m_dispatch : nullptr;
  }

  BOOL SelectServer(const CString& strPrompt, IAServer*& pServer) override {
    // Cleared first, so a cancelled dialog leaves null. TRUE only says that OK was pressed: the
    // server may still be null and has to be tested.
    pServer = nullptr;
    vyr::CSelectServerDlg dlg(AfxGetMainWnd());
    dlg.SetMessage(strPrompt);
    if (dlg.DoModal() != IDOK) return FALSE;
    std::unique_ptr<CKoltServer> pChosen(dlg.GetServer());
    if (pChosen) pServer = Detach(*pChosen);
    return TRUE;
  }
  // The save dialog offers the active form's names; the document takes
  // the ones typed once the form is stored under them.
  BOOL EditServerFormName(const CString&, CString& strOwner, CString& strName, CString& strRemarks,
                          BOOL& bShare) override {
    if (!GetActiveDoc()) return FALSE;
    vyr::CSaveToServerDlg dlg(AfxGetMainWnd());
    if (dlg.DoModal() != IDOK) return FALSE;
    strOwner = dlg.m_strOwner;
    strName = dlg.m_strName;
    strRemarks = dlg.m_strComment;
    bShare = dlg.m_bShare;
    // OK with an empty owner or name counts as a refusal, although the output strings have been
    // written by then; callers go by the return value.
    return !strOwner.IsEmpty() && !strName.IsEmpty();
  }

  void PublishForm(CVyrDoc& doc) override { m_app.PublishForm(doc); }
  BOOL ImportScreen(CVyrDoc& doc, const CString& strServer, const CString& strCatalogOwner,
                    const CString& strScreenOwner, const CString& strScreenId) override {
    return m_app.ImportScreen(doc, strServer, strCatalogOwner, strScreenOwner, strScreenId);
  }

  void BeginProgress(UINT nRange, BOOL bLoadingText) override {
    if (vyr::CMainFrame* pFrame = MainFrame()) pFrame->BeginProgress(int(nRange), 0, bLoadingText);
  }
  void StepProgress() override {
    if (vyr::CMainFrame* pFrame = MainFrame()) pFrame->StepProgress();
  }
  void EndProgress() override {
    if (vyr::CMainFrame* pFrame = MainFrame()) pFrame->EndProgress();
  }
  void SetStatusText(const CString& strText) override {
    if (vyr::CMainFrame* pFrame = MainFrame()) pFrame->SetMessageText(strText);
  }

private:
  // The form records keep the component's server reference itself.
  static IAServer* Detach(CKoltServer& server) {
    // Detaching empties the wrapper, so destroying it does not release the reference. The new
    // object holds that reference from here on, and the caller gets the object itself.
    auto* pServer = new IAServer;
    pServer->AttachDispatch(server.m_dispatch.DetachDispatch());
    return pServer;
  }

  // Held by reference: the application must outlive the host, which RemoveFormHost deletes.
  CVyrApp& m_app;
};

BEGIN_MESSAGE_MAP(CVyrApp, CWinApp)
  ON_COMMAND(ID_FILE_NEW, CWinApp::OnFileNew)
  ON_COMMAND(ID_FILE_OPEN, OnFileOpen)
  ON_COMMAND(ID_FILE_PRINT_SETUP, CWinApp::OnFilePrintSetup)
  ON_COMMAND(ID_APP_EXIT, CWinApp::OnAppExit)
  ON_COMMAND_EX_RANGE(ID_FILE_MRU_FIRST, ID_FILE_MRU_LAST, OnOpenRecentFile)
  ON_COMMAND(ID_APP_ABOUT, OnAppAbout)
  ON_COMMAND(ID_VYR_OPEN_FROM_SERVER, OnFileOpenFromServer)
  ON_COMMAND(ID_VYR_SET_SQLID, OnSetSqlId)
  ON_UPDATE_COMMAND_UI(ID_VYR_OPEN_FROM_SERVER, OnUpdateAlwaysEnabled)
  ON_COMMAND(ID_VYR_IMPORT_SCREEN, OnFileImportScreen)
  ON_UPDATE_COMMAND_UI(ID_VYR_IMPORT_SCREEN, OnUpdateFileImportScreen)
  ON_UPDATE_COMMAND_UI(CVyrDoc::kIdFormGenerateHtml, OnUpdateGenerateHtml)
  ON_COMMAND(ID_VYR_FORM_WIZARD, OnFileFormWizard)
  ON_UPDATE_COMMAND_UI(ID_VYR_FORM_WIZARD, OnUpdateFileFormWizard)
  ON_COMMAND(ID_VYR_MIGRATE_FORMS, OnFileMigrateForms)
  ON_UPDATE_COMMAND_UI(ID_VYR_MIGRATE_FORMS, OnUpdateFileMigrateForms)
END_MESSAGE_MAP()

void CVyrApp::InstallFormHost() {
  // The form model gets a bare pointer while the application keeps the ownership, so the host must
  // stay alive until RemoveFormHost has withdrawn it.
  m_pFormHost = new CFormHost(*this);
  FormModelSetHost(m_pFormHost);
  // Descriptors open the designer's attributes sheets.
  vyr::InstallControlSheets();
}

void CVyrApp::RemoveFormHost() {
  // Withdrawn before the delete below, so that the form model is not left with a dangling pointer.
  // A different host set in the meantime stays in place. With no host installed, the remaining
  // steps still run without harm to the pointer.
  if (m_pFormHost && &FormModelHost() == m_pFormHost) FormModelSetHost(nullptr);
  vyr::RemoveControlSheets();
  delete m_pFormHost;
  m_pFormHost = nullptr;
}

// FALSE from any step ends the program. The order matters: classes are registered before a form
// can be read, the enterprise exists before the server check uses it, and the template and main
// window exist before the command line opens a form in them.
BOOL CVyrApp::InitInstance() {
  // The help file sits beside the program.
  char szModule[4096] = {};
  ::GetModuleFileName(nullptr, szModule, sizeof szModule);
  m_strHelpFilePath = szModule;
  // Cuts after the last slash: "/opt/vyr/designer" has it at 8, so Left(9) gives "/opt/vyr/" and
  // the result is "/opt/vyr/vyr.hlp". Without a slash, ReverseFind gives -1, Left(0) is empty and
  // the bare file name remains.
  m_strHelpFilePath = m_strHelpFilePath.Left(m_strHelpFilePath.ReverseFind('/') + 1) + "vyr.hlp";
  // Points into the member string's buffer, so that string must not change afterwards.
  m_pszHelpFilePath = m_strHelpFilePath;

  AfxEnableControlContainer();
  Enable3dControls();
  FormModelRegisterClasses();
  PlxInitModule(TRUE);
  WqnInitModule();
  vyr::RegisterFormObjectClasses();
  InstallDesignerObjectsHost();

  // Takes the place of the framework's own list, which is deleted first. The section name and the
  // "File%d" pattern must stay the same as those AddToRecentFileList reads.
  auto* pRecent = new CVyrRecentFileList(0, "Recent File List", "File%d", 4, 30);
  delete m_pRecentFileList;
  m_pRecentFileList = pRecent;
  pRecent->ReadList();

  // A failure shows when the component is made.
  AfxOleInit();
  // CheckServerDefinitions uses the enterprise without testing it, so start-up must not go on
  // without one.
  if (!CreateEnterprise()) return FALSE;

  // A form opens in the designer's frame and view, in edit mode.
  m_pDocTemplate = new CVyrDocTemplate(IDR_VYR_FORM, RUNTIME_CLASS(CVyrDoc), RUNTIME_CLASS(vyr::CVyrFrame),
                                       RUNTIME_CLASS(CVyrView));
  // The framework owns the template from here and deletes it; m_pDocTemplate is only a second
  // pointer to it for opening server forms.
  AddDocTemplate(m_pDocTemplate);

  auto* pFrame = new vyr::CMainFrame;
  // A frame that fails to be made deletes itself.
  if (!pFrame->LoadFrame(IDR_VYR_MAINFRAME, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE)) return FALSE;
  // Set before the server check, which passes this window's handle to the configuration dialog.
  m_pMainWnd = pFrame;

  if (!CheckServerDefinitions()) return FALSE;

  CCommandLineInfo cmdInfo;
  ParseCommandLine(cmdInfo);
  // Only a file to open is acted on: no empty form at start, no printing.
  if (cmdInfo.m_nShellCommand != CCommandLineInfo::FileOpen) cmdInfo.m_nShellCommand = CCommandLineInfo::FileNothing;
  // A file named on the command line that cannot be opened ends the start-up.
  if (!ProcessShellCommand(cmdInfo)) return FALSE;

  // The remembered maximised state replaces only a plain normal start; a launch that asks for
  // another show state, such as minimised, gets what it asked for.
  if (m_nCmdShow == SW_SHOWNORMAL && GetProfileInt(AfxGetAppName(), "Maximized", 0) != 0)
    pFrame->ShowWindow(SW_SHOWMAXIMIZED);
  else
    pFrame->ShowWindow(m_nCmdShow);
  pFrame->UpdateWindow();

  FillKeywordMaps();
  return TRUE;
}

// Decides whether start-up may go on. A start-up error leads to one round of configuration; an
// empty server list leads to as many rounds as it takes to get a server or a cancel.
BOOL CVyrApp::CheckServerDefinitions() {
  CKoltEnterprise& root = *m_pEnterprise;
  const LONG hwndMain = m_pMainWnd ? LONG(reinterpret_cast<intptr_t>(m_pMainWnd->GetSafeHwnd())) : 0;
  const auto showError = [&root] {
    AfxMessageBox(root.m_error.m_strError);
    // Emptied once shown, so the same text does not turn up again with a later error.
    root.m_error.m_strError.Empty();
  };
  try {
    if (!root.CheckStartupError()) {
      showError();
      // The file's name before and after configuring tells whether another definition file was
      // chosen. A changed name is accepted with the restart message and start-up continues; an
      // unchanged one ends it.
      const CString strBefore = root.m_dispatch.GetServerDefinitionFile();
      if (!root.m_dispatch.Configure(hwndMain)) return FALSE;
      if (root.m_dispatch.GetServerDefinitionFile() == strBefore) {
        // Run again only for its error text, which showError has emptied; the result is not needed
        // because start-up ends either way.
        root.CheckStartupError();
        showError();
        return FALSE;
      }
      AfxMessageBox(kRestartForChanges);
      return TRUE;
    }
    std::unique_ptr<CKoltServers> pServers(root.GetServers());
    LONG nCount = pServers ? LONG(pServers->m_dispatch.GetCount()) : 0;
    if (nCount > 0) return TRUE;
    AfxMessageBox(IDS_VYR_NO_SERVERS);
    // Repeats until a server exists: a round that ends with none asks again, and a count of 1
    // leaves the loop. When the check fails, the count is still 0, so continue also leads back to
    // Configure, whose refusal is the way out.
    while (nCount <= 0) {
      if (!root.m_dispatch.Configure(hwndMain)) return FALSE;
      if (!root.CheckStartupError()) {
        showError();
        continue;
      }
      pServers.reset(root.GetServers());
      nCount = pServers ? LONG(pServers->m_dispatch.GetCount()) : 0;
    }
    return TRUE;
  } catch (CException* e) {
    // A component that fails the calls themselves cannot serve the
    // designer.
    CKoltErrorInfo::ShowException(e);
    return FALSE;
  }
}

// Builds two maps that mirror each other, emptied first so that a second call replaces the
// contents. A keyword without a caption is left out of both. If two keywords share a caption, both
// translate to it, but the caption leads back to the later one.
void CVyrApp::FillKeywordMaps() {
  m_mapKeywordToLocal.RemoveAll();
  m_mapLocalToKeyword.RemoveAll();
  for (UINT nId : CFormModelServices::KeywordIds()) {
    CString strCaption;
    if (!strCaption.LoadString(nId)) continue;
    const CString strEnglish = CFormModelServices::EnglishKeyword(nId);
    m_mapKeywordToLocal.SetAt(strEnglish, strCaption);
    m_mapLocalToKeyword.SetAt(strCaption, strEnglish);
  }
}

void CVyrApp::AddToRecentFileList(LPCTSTR lpszPathName) {
  const CString strEntry = lpszPathName ? lpszPathName : "";
  // A tab marks a reference to a server form; anything else is a file path, which the base class
  // handles.
  const int nTab = strEntry.Find('\t');
  if (nTab < 0 || !m_pRecentFileList) {
    CWinApp::AddToRecentFileList(lpszPathName);
    return;
  }
  // A stored reference to the same server form moves to the top as it was.
  const CString strKey = ServerFormKey(strEntry);
  // Profile names count from 1 and list positions from 0, so "File1" is position 0. The comparison
  // uses the forms' keys, so entries that differ in other text still match.
  for (int i = 1; i <= m_pRecentFileList->GetSize(); ++i) {
    CString strName;
    strName.Format("File%d", i);
    const CString strStored = GetProfileString("Recent File List", strName, "");
    if (ServerFormKey(strStored) == strKey) {
      m_pRecentFileList->Add(strStored);
      return;
    }
  }
  m_pRecentFileList->Add(strEntry);
}

// The position is the distance from the first ID, so ID_FILE_MRU_FIRST + 2 is position 2. TRUE is
// returned even when nothing opens, which marks the command as handled and stops further routing.
BOOL CVyrApp::OnOpenRecentFile(UINT nID) {
  const int nIndex = int(nID - ID_FILE_MRU_FIRST);
  if (!m_pRecentFileList || nIndex < 0 || nIndex >= m_pRecentFileList->GetSize()) return TRUE;
  CString strEntry = (*m_pRecentFileList)[nIndex];
  if (strEntry.IsEmpty()) return TRUE;
  // Changes a local copy; the list keeps its entry as stored.
  ReplaceString(strEntry, "\"", "&quot;");
  if (!OpenDocumentFile(strEntry)) m_pRecentFileList->Remove(nIndex);
  return TRUE;
}

void CVyrApp::OnFileOpen() {
  const CString strDir = GetProfileString("Options", "WorkingDirectory", "");
  // Set before the base class runs, so that its file dialog can start in the remembered folder.
  if (!strDir.IsEmpty()) ::SetCurrentDirectory(strDir);
  CWinApp::OnFileOpen();
  CVyrDoc* pDoc = GetActiveDoc();
  if (!pDoc) return;
  // A form from a server has no folder to remember.
  const CString strPath = pDoc->GetPathName();
  const int nSlash = strPath.ReverseFind('/');
  if (nSlash < 0 || strPath.Find('\t') >= 0) return;
  // "/home/forms/a.vyr" has its last slash at 11 and stores "/home/forms". For "/a.vyr" the slash
  // is at 0 and Left(0) would store an empty value, which the next open takes as no folder; hence
  // "/".
  WriteProfileString("Options", "WorkingDirectory", nSlash == 0 ? CString("/") : strPath.Left(nSlash));
}

void CVyrApp::OnAppAbout() {
  CDialog dlg(IDD_VYR_ABOUTBOX);
  dlg.DoModal();
}

// Checks the server, its connection and its catalog before any form is looked for. Both ways of
// naming a form then meet in OpenServerForm.
void CVyrApp::OnFileOpenFromServer() {
  vyr::COpenFromServerDlg dlg(AfxGetMainWnd());
  dlg.m_strServer = GetProfileString("Options", "DefaultServer", "");
  dlg.m_strOwner = GetProfileString("Options", "DefaultOwner", "");
  // OK names the form; the list button (IDYES) chooses it in the object list.
  const INT_PTR nResult = dlg.DoModal();
  if ((nResult != IDOK && nResult != IDYES) || !m_pEnterprise) return;
  std::unique_ptr<CKoltServer> pServer(m_pEnterprise->GetServer(dlg.m_strServer));
  if (!pServer) return;
  if (!GetServerConnection(dlg.m_strServer, TRUE)) return;
  try {
    // Such a server keeps its forms on another one; if it names none, there is nowhere to look.
    if (pServer->m_dispatch.GetServerType() == kServerTypeSeparateCatalog &&
        CString(pServer->m_dispatch.GetCatalogServer()).IsEmpty()) {
      pServer.reset();
      AfxMessageBox(IDS_VYR_FORM_NOT_FOUND);
      return;
    }
  } catch (CException* e) {
    e->Delete();
    return;
  }
  pServer.reset();
  CWaitCursor wait;
  CString strOwner = dlg.m_strOwner, strName = dlg.m_strName;
  if (nResult == IDOK) {
    // Only names confirmed with OK become the defaults that this dialog offers next time; going
    // through the list leaves them alone.
    WriteProfileString("Options", "DefaultServer", dlg.m_strServer);
    WriteProfileString("Options", "DefaultOwner", dlg.m_strOwner);
  } else {
    vyr::CObjectListDlg list(AfxGetMainWnd(), vyr::CObjectListDlg::kForms, dlg.m_strServer);
    list.m_strOwner = dlg.m_strOwner;
    list.m_strName = dlg.m_strName;
    if (list.DoModal() != IDOK) return;
    strOwner = list.m_strChosenOwner;
    strName = list.m_strChosenName;
  }
  m_pDocTemplate->OpenServerForm(dlg.m_strServer, strOwner, strName);
}

void CVyrApp::OnSetSqlId() {
  // The dialog records the choice; it takes effect at the next connection.
  vyr::CSqlIdDlg dlg(nullptr);
  dlg.DoModal();
}

void CVyrApp::OnUpdateAlwaysEnabled(CCmdUI* pCmdUI) { pCmdUI->Enable(TRUE); }

// TRUE means strCaption describes where a text box gets its values. Other controls and unknown
// kinds give FALSE and leave the caller's string as it was.
BOOL CVyrApp::GetValueSourceCaption(CFormCtrl* pControl, CString& strCaption) {
  if (!pControl || !pControl->IsKindOf(RUNTIME_CLASS(CTextBoxCtrl))) return FALSE;
  const auto* pRecord = dynamic_cast<const CTextBoxAttributes*>(pControl->GetAttributes());
  if (!pRecord) return FALSE;
  auto* pDoc = dynamic_cast<CVyrDoc*>(pControl->m_pForm);
  if (!pDoc) {
    pDoc = GetActiveDoc();
    if (!pDoc) return FALSE;
    // Stored in the control, so later calls find the document without asking for the active one.
    pControl->m_pForm = pDoc;
  }
  const CString& strKind = pRecord->m_strValueSource;
  // The record keeps the kind as caption text, so it matches only while the loaded captions have
  // the same wording. The inner strCaption is a separate string; the caller's is not touched by
  // the comparison.
  const auto isKind = [&strKind](UINT nId) {
    CString strCaption;
    strCaption.LoadString(nId);
    return strKind == strCaption;
  };
  if (isKind(32806)) {
    const CColumnBinding* pBinding = pRecord->GetColumnBinding();
    // A missing binding and a table index of -1 both mean unbound and get the fixed caption below.
    // A bound column's name comes from the panel record, whose result is returned as it is.
    if (pBinding && pBinding->nTableIndex != -1)
      return pDoc->GetPanelRecord().GetQualifiedColumnName(pBinding->nTableIndex, SHORT(pBinding->nColumnIndex),
                                                           strCaption);
    strCaption.LoadString(IDS_VYR_VALUES_UNBOUND);
    return TRUE;
  }
  if (isKind(32808)) {
    strCaption.LoadString(IDS_VYR_VALUES_EXPLICIT_LIST);
    return TRUE;
  }
  if (isKind(32937)) {
    strCaption.LoadString(IDS_VYR_VALUES_SELECT);
    return TRUE;
  }
  return FALSE;
}
