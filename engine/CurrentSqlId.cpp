// SET CURRENT SQLID through the component's package.
#include "engine/CurrentSqlId.h"

#include "engine/ViewEngineSupport.h"
#include "foundations/KoltWrappers.h"

namespace {
// The product's package collection names the collection the component's
// own packages are bound in on the server.
constexpr const char* kProductCollection = "Sorvane";
constexpr const char* kProductToken = "3938973228655021";
constexpr const char* kComponentToken = "0000000000008244";
constexpr const char* kSqlIdPackage = "RAAKOLT2";
constexpr SHORT kSqlIdSection = 8;
constexpr LONG kSqlIdRefused = -553;
}  // namespace

// The SQLID travels as the section's host variable: the statement is pointed at the package
// section, gets a variable, has it filled and is executed. A step that fails ends the call, so
// Execute runs only with the value in place.
BOOL ExecuteSetCurrentSqlId(IAServer& server, IAStatement& statement, const CString& strSqlId) {
  statement.SetPackageCollection(server.GetPackageCollection(kProductCollection, kProductToken));
  statement.SetPackageName(kSqlIdPackage);
  statement.SetConsistencyToken(kComponentToken);
  statement.SetSectionNumber(kSqlIdSection);

  CKoltResult variables(statement.HostVariables(KoltMissingArg()));
  // A collection that is Nothing gives FALSE without a message, since there is no error object to
  // show.
  if (variables.IsError() || variables.IsNothing()) {
    if (variables.IsError()) variables.Show();
    return FALSE;
  }
  {
    IAHostVariables collection(variables.Get(), FALSE);
    CKoltResult added(collection.Add());
    if (added.IsError()) {
      added.Show();
      return FALSE;
    }
  }
  // Index 0 is the variable just added only because the statement comes in without any.
  CKoltResult first(statement.HostVariables(COleVariant(LONG(0))));
  if (first.IsError() || first.IsNothing()) {
    if (first.IsError()) first.Show();
    return FALSE;
  }
  CKoltResult set(IAHostVariable(first.Get(), FALSE).SetChar(COleVariant(strSqlId), COleVariant(LONG(2))));
  if (set.IsError()) {
    set.Show();
    return FALSE;
  }
  CKoltResult executed(statement.Execute());
  // The refusal code passes silently and the call still returns TRUE, so TRUE does not prove that
  // the SQLID changed.
  if (executed.IsError() && executed.GetCode() != kSqlIdRefused) {
    executed.Show();
    return FALSE;
  }
  return TRUE;
}
