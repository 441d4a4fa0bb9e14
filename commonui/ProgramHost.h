// What dialogs below a program's application ask of the program they run
// in: its database component, the servers and connections it keeps for the
// run, its per-server CURRENT SQLID, its NULL texts and the form the user
// is working in. Each program's application object implements
// IProgramHost, its form view IActiveFormView; the dialogs never name
// either program's classes.
#pragma once

#include "afx/String.h"
#include "win32/WinTypes.h"

class CPanelAttributes;
class IAConnection;
class IAEnterprise;
class IAServer;
struct IDispatch;

// The form view the user is working in.
class IActiveFormView {
public:
  virtual IAServer* GetServer() = 0;
  virtual CPanelAttributes* GetPanelAttributes() const = 0;
  // Rolls back the form's unit of work (after a lost connection).
  virtual void Rollback() = 0;
  // Shows a status object's error as the form shows SQL errors.
  virtual void ReportSqlError(IDispatch* lpStatus) = 0;

protected:
  ~IActiveFormView() = default;
};

class IProgramHost {
public:
  // The database component's root object (null before it is made).
  virtual IAEnterprise* GetEnterprise() const = 0;
  // The server driver and connection kept for the run under a name; each
  // taken is given back with the Release calls.
  virtual IAServer* GetServer(LPCTSTR lpszName) = 0;
  virtual IAConnection* GetServerConnection(LPCTSTR lpszName, BOOL bConnect) = 0;
  virtual void ReleaseServerConnection(IAConnection* pConnection, BOOL bClose) = 0;
  virtual void ReleaseServer(IAServer* pServer, BOOL bDelete) = 0;
  // The CURRENT SQLID set for a server in this run.
  virtual void SetServerSqlId(const CString& strServer, const CString& strSqlId) = 0;
  virtual BOOL FindServerSqlId(const CString& strServer, CString& strSqlId) const = 0;
  // What the user types for NULL, and how NULL is shown.
  virtual CString& GetEnterNullAs() = 0;
  virtual CString& GetDisplayNullAs() = 0;
  // The active form view, or null.
  virtual IActiveFormView* GetActiveFormView() = 0;

protected:
  ~IProgramHost() = default;
};

// The running application as a program host; null when it is none (an
// application object of a test, say).
IProgramHost* ProgramHost();
// Its active form view, or null.
IActiveFormView* ActiveFormView();
