// IFormModelHost: what the form records ask of the program that runs them.
// Each program's application object implements it (the designer with its
// keyword table and component object layer, the user program with its
// action-name table and connection registry); tests supply their own. The
// records reach it through FormModelHost(), which answers a default
// CFormModelServices until a program installs its own.
#pragma once

#include "afx/Coll.h"
#include "afx/String.h"

class CVyrDoc;
class IAConnection;
class IAServer;

class IFormModelHost {
public:
  virtual ~IFormModelHost() = default;

  // Keyword maps: TRUE and the translation when the text is a keyword.
  virtual BOOL LookupLocal(const CString& strEnglish, CString& strLocal) const = 0;
  virtual BOOL LookupEnglish(const CString& strLocal, CString& strEnglish) const = 0;
  // The translation, or the text unchanged when it is no keyword (an empty
  // one never is: most objects store several, and a caption missing from
  // the program's strings must not make one).
  CString KeywordToLocal(const CString& strEnglish) const {
    CString s;
    return !strEnglish.IsEmpty() && LookupLocal(strEnglish, s) ? s : strEnglish;
  }
  CString KeywordToEnglish(const CString& strLocal) const {
    CString s;
    return !strLocal.IsEmpty() && LookupEnglish(strLocal, s) ? s : strLocal;
  }

  // The program's caption for a string id (action and check-box captions).
  virtual CString GetCaption(UINT nId) const = 0;

  // Owner a new panel starts with ("Options"/"DefaultOwner").
  virtual CString GetDefaultOwner() const = 0;

  // A new server wrapper for a server definition of the component, or null
  // when the component does not know it. Must open no connection: a form
  // loads without a live server.
  virtual IAServer* FindServer(const CString& strName) = 0;
  // A server was chosen for a form: the designer connects to it.
  virtual void OnServerChosen(IAServer& server) = 0;
  // The program's connection to the named server, connected first when
  // bConnect is set; null when there is none. The program keeps it.
  virtual IAConnection* GetServerConnection(const CString& strServer, BOOL bConnect) = 0;

  // Describes a SELECT statement on the named server: names and SQL type
  // codes of its result columns. FALSE when it cannot be described.
  virtual BOOL DescribeSelect(const CString& strServer, const CString& strSelect, CStringArray& names,
                              CUIntArray& types) = 0;

  // The server a form is to use, chosen by the user from the servers the
  // component knows, with strPrompt above the list (may be empty). FALSE
  // when the user cancels. TRUE with pServer null when the program has no
  // servers to offer (a tool without the component): the form goes on
  // without a server object. A chosen server is the caller's.
  virtual BOOL SelectServer(const CString& strPrompt, IAServer*& pServer) = 0;
  // Owner, name, remarks and sharing under which a form is stored in the
  // catalog of strServer, edited by the user; FALSE when cancelled. Owner
  // and name are never left empty on TRUE.
  virtual BOOL EditServerFormName(const CString& strServer, CString& strOwner, CString& strName,
                                  CString& strRemarks, BOOL& bShare) = 0;
  // Publishes the form as a page that starts it in a browser (the program's
  // HTML parameters dialog does the work).
  virtual void PublishForm(CVyrDoc& doc) = 0;
  // Fills a new, empty form from a screen of the earlier screen product's
  // catalog on strServer; FALSE when nothing usable came of it (the import
  // has said why).
  virtual BOOL ImportScreen(CVyrDoc& doc, const CString& strServer, const CString& strCatalogOwner,
                            const CString& strScreenOwner, const CString& strScreenId) = 0;

  // The main window's status-bar progress bar over nRange steps, with
  // "正在載入..." as the status text when bLoadingText; a second begin while
  // a bar shows keeps the first. StepProgress advances it (nothing without
  // a bar); EndProgress removes it and restores the idle status text.
  virtual void BeginProgress(UINT nRange, BOOL bLoadingText) = 0;
  virtual void StepProgress() = 0;
  virtual void EndProgress() = 0;
  // Text in the main window's status bar.
  virtual void SetStatusText(const CString& strText) = 0;
};

// The host in force (a default CFormModelServices when none was installed).
IFormModelHost& FormModelHost();
// Installs a host (null returns to the default); the caller keeps ownership.
void FormModelSetHost(IFormModelHost* pHost);

// The host's progress bar for one piece of long work, ended however the
// work is left.
class CFormProgress {
public:
  CFormProgress(UINT nRange, BOOL bLoadingText) { FormModelHost().BeginProgress(nRange, bLoadingText); }
  ~CFormProgress() { FormModelHost().EndProgress(); }
  CFormProgress(const CFormProgress&) = delete;
  CFormProgress& operator=(const CFormProgress&) = delete;
  static void Step() { FormModelHost().StepProgress(); }
};
