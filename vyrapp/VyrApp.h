// CVyrApp: the designer's application object. It starts the program and
// owns what every designer window shares for the run: the database
// component's root object and one connection per server name (with the
// CURRENT SQLID chosen for the server applied each time a connection is
// asked for), the keyword maps between the English keywords forms store and
// their captions, the control descriptors read with forms and the private
// clipboard of copied controls.
#pragma once

#include <vector>

#include "afx/Array.h"
#include "afx/Map.h"
#include "afx/String.h"
#include "afx/WinApp.h"
#include "commonui/FormRecentFileList.h"
#include "serverops/DesignerHost.h"
#include "win32/WinTypes.h"

class CFormCtrl;
class CKoltConnection;
class CKoltEnterprise;
class CKoltServer;
class CVyrDocTemplate;

// The SQLID chosen for a server in this run.
struct CServerSqlId {
  CString server;
  CString sqlid;
};

// The recent forms: file paths as the framework keeps them, server forms
// (TAB-separated references) moved to the top as they were stored.
class CVyrRecentFileList : public CFormRecentFileList {
public:
  using CFormRecentFileList::CFormRecentFileList;
};

class CVyrApp : public CWinApp, public IDesignerHost {
public:
  CVyrApp();
  ~CVyrApp() override;
  CVyrApp(const CVyrApp&) = delete;
  CVyrApp& operator=(const CVyrApp&) = delete;

  BOOL InitInstance() override;
  int ExitInstance() override;
  // A message box never stands under a busy indicator.
  int DoMessageBox(LPCTSTR lpszPrompt, UINT nType, UINT nIDPrompt) override;
  // A server-form reference that names a form already in the list keeps
  // the stored entry and moves it to the top.
  void AddToRecentFileList(LPCTSTR lpszPathName) override;

  // The registry's connection for the server (never deleted by the
  // caller), connected when bConnect is set and with the server's SQLID
  // applied; null after a missing name or a failed connect.
  CKoltConnection* GetServerConnection(LPCTSTR lpszServer, BOOL bConnect) override;
  // Connects under the busy indicator; a refusal rolls the unit of work
  // back (the component has shown its text).
  static BOOL ConnectServer(CKoltConnection* pConnection);
  // Sets CURRENT SQLID on the server's registry connection, bound as typed.
  BOOL SetCurrentSqlId(LPCTSTR lpszSqlId, CKoltServer* pServer) override;
  BOOL FindServerSqlId(LPCTSTR lpszServer, CString& strSqlId) const override;
  void SetServerSqlId(LPCTSTR lpszServer, LPCTSTR lpszSqlId) override;

  // A new root object of the component; FALSE after a message when the
  // component cannot be created.
  BOOL CreateEnterprise();
  CKoltEnterprise* GetEnterprise() const override { return m_pEnterprise; }
  // Makes the root anew while no document is open; FALSE otherwise.
  BOOL ReinitEnterprise();

  // What a designer object shows for the value source of a list-type
  // control: the bound column, or the kind's caption.
  BOOL GetValueSourceCaption(CFormCtrl* pControl, CString& strCaption);

  // File types and their programs, filled once by the LOB association page.
  CStringArray m_arrLobTypes1;
  CStringArray m_arrLobTypes2;
  // The private clipboard of copied controls: the items (CObject-derived)
  // and one kind code each; kinds 1, 2, 3, 4, 6 and 8 are owned.
  CPtrArray m_arrClipItems;
  CByteArray m_arrClipKinds;
  // The clipboard block the items were copied with: a paste of another
  // block (another designer's copy) takes the records the block carries.
  std::vector<BYTE> m_clipBytes;
  // English keyword <-> caption, filled at the end of start-up.
  CMapStringToString m_mapKeywordToLocal{10};
  CMapStringToString m_mapLocalToKeyword{10};
  CKoltEnterprise* m_pEnterprise = nullptr;
  CVyrDocTemplate* m_pDocTemplate = nullptr;
  // Server name (exact text) -> CKoltConnection*, owned.
  CMapStringToPtr m_mapConnections{10};
  // CServerSqlId*, owned, one per server name.
  CPtrArray m_arrSqlIds;
  // Set while SetCurrentSqlId asks the registry for its connection.
  BOOL m_bSkipSqlId = FALSE;

  afx_msg BOOL OnOpenRecentFile(UINT nID);
  afx_msg void OnFileOpen();
  afx_msg void OnAppAbout();
  afx_msg void OnFileOpenFromServer();
  afx_msg void OnSetSqlId();
  afx_msg void OnUpdateAlwaysEnabled(CCmdUI* pCmdUI);
  // The form wizard, then a form generated from its choices
  // (VyrAppFormWizard.cpp).
  afx_msg void OnFileFormWizard();
  afx_msg void OnUpdateFileFormWizard(CCmdUI* pCmdUI);
  // The migration wizard over the open forms (VyrAppMigrate.cpp).
  afx_msg void OnFileMigrateForms();
  afx_msg void OnUpdateFileMigrateForms(CCmdUI* pCmdUI);
  // A screen of the earlier screen product as a new form, and the applet
  // page of a form (VyrAppImport.cpp).
  afx_msg void OnFileImportScreen();
  afx_msg void OnUpdateFileImportScreen(CCmdUI* pCmdUI);
  afx_msg void OnUpdateGenerateHtml(CCmdUI* pCmdUI);
  // The form host's publish and import operations.
  void PublishForm(CVyrDoc& doc);
  BOOL ImportScreen(CVyrDoc& doc, const CString& strServer, const CString& strCatalogOwner,
                    const CString& strScreenOwner, const CString& strScreenId);

protected:
  DECLARE_MESSAGE_MAP()

private:
  class CFormHost;
  // The form records reach the application through its host for the run.
  void InstallFormHost();
  void RemoveFormHost();
  BOOL AnyDocumentOpen();
  // Start-up's check that the component has server definitions; FALSE when
  // the user gives up.
  BOOL CheckServerDefinitions();
  void FillKeywordMaps();

  CFormHost* m_pFormHost = nullptr;  // owned
  CString m_strHelpFilePath;
};
