// The statement collection's members.
#include "kolt/dispatch/KoltStatements.h"

#include "kolt/KoltDispatchIds.h"
#include "kolt/dispatch/KoltPackage.h"
#include "kolt/dispatch/KoltStatement.h"

using namespace koltdisp;

namespace kolt {

// Makes new statements for callers: a call is matched through the dispatch table, and OnAdd
// creates the statement on the collection's connection and, when there is a package, adds it there
// too.
CKoltStatements::CKoltStatements(CKoltConnection* connection, CKoltPackage* package)
    : m_connection(CRef<CKoltConnection>::Share(connection)), m_package(CRef<CKoltPackage>::Share(package)) {}

HRESULT CKoltStatements::OnAdd(CDispatchCall& c) {
  // Tested before anything is created, so a refused Add leaves the package's statements as they
  // were.
  if (m_connection->IsClosed())
    return ReturnError(c, kErrClosed,
                       "與 " + m_connection->Server()->Definition().name + " 的連線已關閉。");
  CKoltStatement* statement = new CKoltStatement(m_connection.Get());
  if (m_package) m_package->AddStatement(statement);
  return c.ReturnDispatch(statement);
}

const CDispatchTable& CKoltStatements::Table() {
  // Built once, on the first call, and shared by every collection, so entries must not depend on
  // one object.
  static const CDispatchTable table = CDispatchTable::Build<CKoltStatements>({
      {KoltDispatch::Error::IsError, DISPATCH_PROPERTYGET, "IsError", &CKoltStatements::OnIsError},
      {KoltDispatch::Statements::Add, DISPATCH_METHOD, "Add", &CKoltStatements::OnAdd},
  });
  return table;
}

}  // namespace kolt
