// CKoltConnection: one connection of a server. Connect, disconnect, the
// component's user-information dialog and commit show the component's text
// themselves in an OK message box when they fail; the creators leave their
// failure in m_error for the caller. Rollback has no operation of its own:
// callers call IAConnection::Rollback on m_dispatch.
#pragma once

#include "foundations/KoltWrappers.h"
#include "serverops/KoltErrorInfo.h"
#include "win32/WinTypes.h"

class CKoltDispatch;
class CKoltPackage;
class CKoltStatement;
class CKoltStatements;

class CKoltConnection {
public:
  CKoltConnection() = default;
  // Takes over the reference.
  explicit CKoltConnection(LPDISPATCH lpDispatch) : m_dispatch(lpDispatch, TRUE) {}
  CKoltConnection(const CKoltConnection&) = delete;
  CKoltConnection& operator=(const CKoltConnection&) = delete;
  // Deletes the cached collections first, then releases the connection.
  virtual ~CKoltConnection();

  // Logs on (a connected connection stays as it is), in a busy period with
  // the text given. A user ID or password the server refuses is told and
  // asked for again in the component's dialog, the user ID kept, as the
  // user program asks. A refusal rolls the connection back, keeps and shows
  // the component's text and is FALSE; a log-on the user cancelled keeps
  // the text without a box; a framework exception is kept, no box.
  BOOL Connect(const CString& strBusyText = CString());
  BOOL Disconnect();
  // The component's user ID and password dialog over the parent window.
  BOOL SetUserInformation(HWND hWndParent);
  // Ends the unit of work; a failure shows the component's text.
  BOOL Commit();
  // A new statement of the connection, that the caller deletes; nothing
  // with the text in m_error when the component refuses.
  CKoltStatement* NewStatement();
  // A new static SQL package of the connection, that the caller deletes.
  CKoltPackage* NewPackage();

  IAConnection m_dispatch;
  CKoltErrorInfo m_error;
  CKoltStatements* m_pStatements = nullptr;
  CKoltDispatch* m_pPackages = nullptr;
};
