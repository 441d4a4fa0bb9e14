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

void KoltRegisterFactories() {
  RegisterComponentFactory(KoltDispatch::kEnterpriseProgId, kEnterpriseClsid,
                           []() -> IUnknown* { return new CKoltEnterprise; });
  RegisterComponentFactory(KoltDispatch::kCharacterConverterProgId, kConverterClsid,
                           []() -> IUnknown* { return new CKoltCharacterConverter; });
}

const CDispatchTable* KoltDispatchTableOf(const char* pszInterface) {
  static const struct {
    const char* name;
    const CDispatchTable& (*table)();
  } kTables[] = {
      {"IAEnterprise", &CKoltEnterprise::Table},
      {"IAError", &CKoltError::Table},
      {"IASqlStatus", &CKoltSqlStatus::Table},
      {"IAServers", &CKoltServers::Table},
      {"IAServer", &CKoltServer::Table},
      {"IAConnections", &CKoltConnections::Table},
      {"IAConnection", &CKoltConnection::Table},
      {"IAStatements", &CKoltStatements::Table},
      {"IAStatement", &CKoltStatement::Table},
      {"IAColumns", &CKoltColumns::Table},
      {"IAColumn", &CKoltColumn::Table},
      {"IAParameter", &CKoltParameter::Table},
      {"IAHostVariables", &CKoltHostVariables::Table},
      {"IAHostVariable", &CKoltHostVariable::Table},
      {"IAPackages", &CKoltPackages::Table},
      {"IAPackage", &CKoltPackage::Table},
      {"IARow", &CKoltRow::Table},
      {"IACharacterConverter", &CKoltCharacterConverter::Table},
  };
  for (const auto& t : kTables)
    if (std::strcmp(t.name, pszInterface) == 0) return &t.table();
  return nullptr;
}
