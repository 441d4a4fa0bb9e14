// CKoltPackage: a static SQL package of a connection, being bound. The
// binder sets the package's names and bind options on m_dispatch, gives it
// its statements (NewStatement, each with its text and section) and binds
// it. Bind commits the package's connection when the bind succeeds and
// rolls it back when the bind or that commit fails; it shows nothing,
// leaving the text in m_error for the caller.
#pragma once

#include "foundations/KoltWrappers.h"
#include "serverops/KoltErrorInfo.h"

class CKoltConnection;
class CKoltStatement;
class CKoltStatements;

class CKoltPackage {
public:
  CKoltPackage() = default;
  // Takes over the reference.
  explicit CKoltPackage(LPDISPATCH lpDispatch) : m_dispatch(lpDispatch, TRUE) {}
  CKoltPackage(const CKoltPackage&) = delete;
  CKoltPackage& operator=(const CKoltPackage&) = delete;
  virtual ~CKoltPackage();

  // A new statement of the package, that the caller deletes.
  CKoltStatement* NewStatement();
  // The package's connection, in a new wrapper the package owns (replacing
  // the one an earlier call made).
  CKoltConnection* GetConnection();
  // Binds the package. A failing component call itself throws to the caller.
  BOOL Bind(BOOL bReplace, BOOL bKeepGrants);

  IAPackage m_dispatch;
  CKoltErrorInfo m_error;
  CKoltStatements* m_pStatements = nullptr;
  CKoltConnection* m_pConnection = nullptr;

private:
  void RollbackConnection();
};
