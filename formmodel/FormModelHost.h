// IFormModelHost: what the form records ask of the program that runs them.
// Each program's application object implements it (the designer with its
// keyword table and component object layer, the user program with its
// action-name table and connection registry); tests supply their own. The
// records reach it through FormModelHost(), which answers a default
// CFormModelServices until a program installs its own.
#pragma once

#include "afx/Coll.h"
#include "afx/String.h"

class IAConnection;
class IAServer;

class IFormModelHost {
public:
  virtual ~IFormModelHost() = default;

  // The form format version: 4 while a form is written; while an archive is
  // read, the version read from it (1 without the mark).
  virtual int GetFormatVersion() const = 0;
  virtual void SetFormatVersion(int nVersion) = 0;

  // Keyword maps: TRUE and the translation when the text is a keyword.
  virtual BOOL LookupLocal(const CString& strEnglish, CString& strLocal) const = 0;
  virtual BOOL LookupEnglish(const CString& strLocal, CString& strEnglish) const = 0;
  // The translation, or the text unchanged when it is no keyword.
  CString KeywordToLocal(const CString& strEnglish) const {
    CString s;
    return LookupLocal(strEnglish, s) ? s : strEnglish;
  }
  CString KeywordToEnglish(const CString& strLocal) const {
    CString s;
    return LookupEnglish(strLocal, s) ? s : strLocal;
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
};

// The host in force (a default CFormModelServices when none was installed).
IFormModelHost& FormModelHost();
// Installs a host (null returns to the default); the caller keeps ownership.
void FormModelSetHost(IFormModelHost* pHost);
