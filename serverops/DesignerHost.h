// What the designer's windows below its application ask of the running
// designer: the component's root object, the connection kept per server for
// the run and the CURRENT SQLID chosen for each server. The application
// object implements it; the dialogs reach it through the framework's
// current application object and never name the application's class.
#pragma once

#include "afx/String.h"
#include "win32/WinTypes.h"

class CKoltConnection;
class CKoltEnterprise;
class CKoltServer;
class CVyrDoc;

class IDesignerHost {
public:
  // The component's root object (null before it is made).
  virtual CKoltEnterprise* GetEnterprise() const = 0;
  // The run's connection to the server (the caller never deletes it),
  // connected when bConnect is set and with the server's SQLID applied;
  // null after a missing name or a failed connect.
  virtual CKoltConnection* GetServerConnection(LPCTSTR lpszServer, BOOL bConnect) = 0;
  // Sets CURRENT SQLID on the server's connection, bound as typed.
  virtual BOOL SetCurrentSqlId(LPCTSTR lpszSqlId, CKoltServer* pServer) = 0;
  // The SQLID chosen for exactly this server name in this run.
  virtual BOOL FindServerSqlId(LPCTSTR lpszServer, CString& strSqlId) const = 0;
  virtual void SetServerSqlId(LPCTSTR lpszServer, LPCTSTR lpszSqlId) = 0;

protected:
  ~IDesignerHost() = default;
};

// The running application as the designer's host; null when it is none
// (an application object of a test, say).
IDesignerHost* DesignerHost();

// The form document of the active view of the main window's active child
// frame; null at the first missing link or when that document is no form.
CVyrDoc* GetActiveDoc();
