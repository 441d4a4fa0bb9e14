// The component's class factories, and its tables by interface name.
#include "kolt/dispatch/KoltRegisterFactories.h"

#include <cstring>

#include "com/ClassFactory.h"
#include "kolt/KoltDispatchIds.h"
#include "kolt/dispatch/KoltCharacterConverter.h"
#include "kolt/dispatch/KoltColumn.h"
#include "kolt/dispatch/KoltColumns.h"
#include "kolt/dispatch/KoltConnection.h"
#include "kolt/dispatch/KoltConnections.h"
#include "kolt/dispatch/KoltEnterprise.h"
#include "kolt/dispatch/KoltError.h"
#include "kolt/dispatch/KoltHostVariable.h"
#include "kolt/dispatch/KoltHostVariables.h"
#include "kolt/dispatch/KoltPackage.h"
#include "kolt/dispatch/KoltPackages.h"
#include "kolt/dispatch/KoltParameter.h"
#include "kolt/dispatch/KoltRow.h"
#include "kolt/dispatch/KoltServer.h"
#include "kolt/dispatch/KoltServers.h"
#include "kolt/dispatch/KoltSqlStatus.h"
#include "kolt/dispatch/KoltStatement.h"
#include "kolt/dispatch/KoltStatements.h"

namespace {

// {4B4F4C54-0004-4E54-8000-000000000001} and ...02: the component's classes.
constexpr CLSID kEnterpriseClsid = {0x4B4F4C54, 0x0004, 0x4E54, {0x80, 0, 0, 0, 0, 0, 0, 0x01}};
constexpr CLSID kConverterClsid = {0x4B4F4C54, 0x0004, 0x4E54, {0x80, 0, 0, 0, 0, 0, 0, 0x02}};

}  // namespace

// Ties each ProgID and CLSID to a function that makes the object. The lambdas capture nothing and
// create a new object on each call, so nothing is constructed at registration. Their return type
// is written out because it would otherwise be deduced as the concrete class pointer.
void KoltRegisterFactories() {
  RegisterComponentFactory(KoltDispatch::kEnterpriseProgId, kEnterpriseClsid,
                           []() -> IUnknown* { return new kolt::CKoltEnterprise; });
  RegisterComponentFactory(KoltDispatch::kCharacterConverterProgId, kConverterClsid,
                           []() -> IUnknown* { return new kolt::CKoltCharacterConverter; });
}

// Pairs each interface name with the address of a Table function, not with the table itself, so a
// lookup builds at most the one table it returns. A new dispatch class needs a row here to be
// found by name.
const CDispatchTable* KoltDispatchTableOf(const char* pszInterface) {
  static const struct {
    const char* name;
    const CDispatchTable& (*table)();
  } kTables[] = {
      {"IAEnterprise", &kolt::CKoltEnterprise::Table},
      {"IAError", &kolt::CKoltError::Table},
      {"IASqlStatus", &kolt::CKoltSqlStatus::Table},
      {"IAServers", &kolt::CKoltServers::Table},
      {"IAServer", &kolt::CKoltServer::Table},
      {"IAConnections", &kolt::CKoltConnections::Table},
      {"IAConnection", &kolt::CKoltConnection::Table},
      {"IAStatements", &kolt::CKoltStatements::Table},
      {"IAStatement", &kolt::CKoltStatement::Table},
      {"IAColumns", &kolt::CKoltColumns::Table},
      {"IAColumn", &kolt::CKoltColumn::Table},
      {"IAParameter", &kolt::CKoltParameter::Table},
      {"IAHostVariables", &kolt::CKoltHostVariables::Table},
      {"IAHostVariable", &kolt::CKoltHostVariable::Table},
      {"IAPackages", &kolt::CKoltPackages::Table},
      {"IAPackage", &kolt::CKoltPackage::Table},
      {"IARow", &kolt::CKoltRow::Table},
      {"IACharacterConverter", &kolt::CKoltCharacterConverter::Table},
  };
  // The comparison is exact and case-sensitive: "IARow" gives the row's table, "iarow" gives
  // nullptr. The name must not be null, since strcmp reads it. The result is the address of the
  // table itself, not a copy, so the caller must not delete it.
  for (const auto& t : kTables)
    if (std::strcmp(t.name, pszInterface) == 0) return &t.table();
  return nullptr;
}
