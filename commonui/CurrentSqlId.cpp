// SET CURRENT SQLID through the component's package.
#include "commonui/CurrentSqlId.h"

#include "afx/MsgBox.h"
#include "commonui/CatalogSections.h"
#include "foundations/KoltWrappers.h"
#include "kolt/KoltDispatchIds.h"

namespace {
constexpr const char* kSqlIdPackage = "RAAKOLT2";
constexpr SHORT kSqlIdSection = 8;
constexpr LONG kSqlIdRefused = -553;
// The server type that has no CURRENT SQLID.
constexpr SHORT kServerTypeNoSqlId = 5;

// What one call returned: nothing, or an object that may be an error.
// Takes over the reference; an error is shown (a log-on the user cancelled
// needs no message) and gives FALSE.
BOOL Succeeded(LPDISPATCH lpResult, LONG nAcceptedCode = 0) {
  if (!lpResult) return TRUE;
  IAError result(lpResult, TRUE);
  if (!result.GetIsError()) return TRUE;
  const LONG nCode = result.GetCode();
  if (nAcceptedCode != 0 && nCode == nAcceptedCode) return TRUE;
  if (nCode != KoltDispatch::kErrUserInfoCancelled) AfxMessageBox(result.GetDescription(), MB_OK);
  return FALSE;
}

// A collection or item the call must give: an error object or nothing is a
// failure (the error shown).
LPDISPATCH Required(LPDISPATCH lpResult) {
  if (!lpResult) return nullptr;
  if (IAError(lpResult, FALSE).GetIsError()) {
    Succeeded(lpResult);
    return nullptr;
  }
  return lpResult;
}

}  // namespace

BOOL ExecuteSetCurrentSqlId(IAServer& server, IAStatement& statement, const CString& strSqlId) {
  if (server.GetServerType() == kServerTypeNoSqlId) return FALSE;
  // The component binds its own packages in a collection of its own on
  // every server: the statement names it, so that no other collection's
  // package of the same name stands in.
  statement.SetPackageCollection(catalog::kComponentCollection);
  statement.SetPackageName(kSqlIdPackage);
  statement.SetConsistencyToken(catalog::kComponentToken);
  statement.SetSectionNumber(kSqlIdSection);

  LPDISPATCH lpVariables = Required(statement.HostVariables(KoltMissingArg()));
  if (!lpVariables) return FALSE;
  {
    IAHostVariables collection(lpVariables, TRUE);
    if (!Succeeded(collection.Add())) return FALSE;
  }
  LPDISPATCH lpFirst = Required(statement.HostVariables(COleVariant(LONG(0))));
  if (!lpFirst) return FALSE;
  IAHostVariable first(lpFirst, TRUE);
  if (!Succeeded(first.SetChar(COleVariant(strSqlId), COleVariant(LONG(2))))) return FALSE;
  return Succeeded(statement.Execute(), kSqlIdRefused);
}
