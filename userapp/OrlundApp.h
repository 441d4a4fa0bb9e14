// COrlundApp: the user program's application object. It owns the options,
// the database component's root object, the per-server drivers and
// connections, the three recent lists and the form templates, and acts on
// the command line at start-up.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "afx/WinApp.h"
#include "commonui/ProgramHost.h"
#include "foundations/BusyIndicator.h"
#include "foundations/KoltWrappers.h"
#include "userdialogs/ObjectListHost.h"

class COrlundDocTemplate;
class CFormRecentFileList;
class CCommandLineParams;
class CView;

// Command ids of the application's commands.
enum : UINT {
  ID_ORLUND_OPEN_FROM_SERVER = 5002,
  ID_ORLUND_EDIT_TABLE = 5014,
  ID_ORLUND_SET_SQLID = 5035,
  ID_ORLUND_RECENT_FORM_FIRST = 5068,
  ID_ORLUND_RECENT_FORM_LAST = 5083,
  ID_ORLUND_OPEN_OBJECT_LIST = 5084,
  ID_ORLUND_RECENT_WIZARD_FIRST = 5085,
  ID_ORLUND_RECENT_WIZARD_LAST = 5100,
  ID_ORLUND_FULL_SCREEN = 5121,
};

class COrlundApp : public CWinApp, public IBusyPeriodHost, public IProgramHost, public IObjectListHost {
public:
  COrlundApp();
  ~COrlundApp() override;

  BOOL InitInstance() override;
  int ExitInstance() override;
  // A message box never stands under a busy indicator.
  int DoMessageBox(LPCTSTR lpszPrompt, UINT nType, UINT nIDPrompt) override;

  // Options.
  void LoadOptions();
  CString& GetDisplayNullAs() override { return m_strDisplayNull; }
  CString& GetEnterNullAs() override { return m_strEnterNull; }
  CString& GetEnterDefaultAs() { return m_strEnterDefault; }
  int GetConfirmOnDelete() const { return m_nConfirmDelete; }
  int GetConfirmOnUpdate() const { return m_nConfirmUpdate; }
  int GetConfirmOnInsert() const { return m_nConfirmInsert; }
  // "UseHostVariables", read again only when the profile has changed since
  // (every search asks); bDefault when the entry is missing.
  BOOL GetUseHostVariables(BOOL bDefault);

  IAEnterprise* GetEnterprise() const override { return m_pEnterprise; }
  COrlundDocTemplate* GetFormTemplate() const { return m_pFormTemplate; }
  CView* GetActiveView();
  IActiveFormView* GetActiveFormView() override;
  BOOL IsOpenView(CView* pView);
  BOOL CreateEnterprise();
  BOOL RecreateEnterpriseIfIdle();

  // Keywords stored in forms and their captions.
  void LocalizeKeyword(CString& text) const;
  void DelocalizeKeyword(CString& text) const;
  BOOL GetOperatorName(CString& out, int code) const;
  BOOL LocalizeOperatorName(CString& text) const;

  // Servers and their connections, cached by name for the whole run.
  IAServer* GetServer(LPCTSTR lpszName) override;
  BOOL IsServerCached(LPCTSTR lpszName) const;
  IAConnection* GetServerConnection(LPCTSTR lpszName, BOOL bConnect) override;
  BOOL ConnectServer(IAConnection* pConnection);
  // The registry's connection to the server, connected. A connection that
  // logs on now takes the command line's user ID and password, unless the
  // component keeps the server's password itself ("RememberPassword" 1).
  IAConnection* GetLoggedOnConnection(const CString& strServer);
  void ReleaseServerConnection(IAConnection* pConnection, BOOL bClose) override;
  void ReleaseServer(IAServer* pServer, BOOL bDelete) override;
  int AddBusyRef(IAConnection* pConnection) override;
  int ReleaseBusyRef(IAConnection* pConnection) override;
  LONG GetBusyOwnerWindow() override;
  void SetServerSqlId(const CString& strServer, const CString& strSqlId) override;
  BOOL FindServerSqlId(const CString& strServer, CString& strSqlId) const override;
  const CString& GetCommandLineUserId() const { return m_strUserId; }
  const CString& GetCommandLinePassword() const { return m_strPassword; }
  // After the user typed again the log-on that the command line gave and
  // the server refused: the connection's user ID and password take its
  // place for the connections still to come.
  void LearnLogOn(IAConnection& connection);

  // A command text naming a form, as handed over by another program. A form
  // the program has open already is closed first (asking about what it
  // holds unwritten) and opened anew; kept, it stays as it is.
  void OpenFromCommandText(const CString& strText);
  // Opens what a command text's keys name on a server: a generated table
  // form ("@wizardmode" or "@wizardgrid" in the form-file key), else the
  // form of the server's catalog, its names as typed.
  void OpenServerFormByKeys(const CString& strServer, const CString& strOwner, const CString& strName,
                            const CString& strFormFile);

  // Recent lists.
  void AddToRecentFileList(LPCTSTR lpszPathName) override;
  CFormRecentFileList* GetRecentFormList() const { return m_pRecentForms; }
  CFormRecentFileList* GetRecentWizardList() const { return m_pRecentWizard; }

  // Whether a form shows its print preview; each form's frame knows its own.
  BOOL IsInPrintPreview() const;

  afx_msg void OnFileOpen();
  afx_msg void OnOpenObjectList();
  afx_msg void OnAppAbout();
  // File > Open from server and View > Set CURRENT SQLID without a form
  // (AppServerCommands.cpp).
  afx_msg void OnOpenFromServer();
  afx_msg void OnSetCurrentSqlId();
  // File > Edit table (FseWizardCall.cpp).
  afx_msg void OnEditTable();
  // The edit-table wizard for a new table form, opened when it finishes;
  // a server name preselects that server, nFormLayout 1 or 0 the layout
  // (-1 the user's last choice).
  void RunEditTableWizard(const CString& strServer, int nFormLayout);
  void ModifyTableFormInWizard(const CString& strServer, const CString& strOwner, const CString& strName) override;
  afx_msg BOOL OnOpenRecentFile(UINT nID);
  afx_msg BOOL OnOpenRecentForm(UINT nID);
  afx_msg BOOL OnOpenRecentWizard(UINT nID);
  afx_msg void OnUpdateOpenCommands(CCmdUI* pCmdUI);
  afx_msg void OnUpdateRecentFileMenu(CCmdUI* pCmdUI);
  afx_msg void OnUpdateRecentFormMenu(CCmdUI* pCmdUI);
  afx_msg void OnUpdateRecentWizardMenu(CCmdUI* pCmdUI);
  afx_msg void OnUpdateFullScreen(CCmdUI* pCmdUI);

protected:
  // Opens what the parsed text names; with bStartUp a misuse ends start-up.
  enum OpenResult { kOpenedOrTried, kMisuse, kFormFile, kNothing };
  OpenResult ActOnCommandText(const CCommandLineParams& params);
  // The open documents of the stored server form or form file a command
  // text names.
  std::vector<CDocument*> OpenCopiesOf(const CCommandLineParams& params);
  // A form file a command text named has opened (pDoc, null when it did
  // not): a server named with it, which a form file does not use, is said
  // not to be used.
  static void TellServerNotUsed(const CCommandLineParams& params, CDocument* pDoc);
  // Settles and closes a document's form; FALSE when it stays.
  static BOOL CloseHandedOverCopy(CDocument& doc);
  BOOL OpenRecentEntry(CFormRecentFileList* pList, int nIndex);

  DECLARE_MESSAGE_MAP()

private:
  class CFormHost;
  std::unique_ptr<CFormHost> m_pFormHost;
  IAEnterprise* m_pEnterprise = nullptr;
  COrlundDocTemplate* m_pFormTemplate = nullptr;
  CFormRecentFileList* m_pRecentForms = nullptr;
  CFormRecentFileList* m_pRecentWizard = nullptr;
  CString m_strDisplayNull, m_strEnterNull, m_strEnterDefault;
  int m_nConfirmDelete = 1, m_nConfirmUpdate = 1, m_nConfirmInsert = 1;
  std::map<std::string, IAServer*> m_servers;
  std::map<std::string, IAConnection*> m_connections;
  std::map<IAConnection*, unsigned short> m_busy;
  std::vector<std::pair<CString, CString>> m_sqlIds;
  std::map<std::string, CString> m_keywordMap;  // English -> caption
  std::map<std::string, CString> m_captionMap;  // caption -> English
  CString m_strUserId, m_strPassword;
  int m_nUseHostVariables = -1;  // -1: no entry
  unsigned long m_nHostVariablesGeneration = 0;
  bool m_bHostVariablesRead = false;
};

COrlundApp* OrlundApp();
