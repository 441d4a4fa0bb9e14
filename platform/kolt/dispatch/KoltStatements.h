// The statement collection of a connection or of a package: Add makes a
// new statement. A package keeps the statements added to it for its Bind.
#pragma once

#include "kolt/dispatch/KoltCall.h"
#include "kolt/dispatch/KoltConnection.h"
#include "kolt/dispatch/KoltDispatchSupport.h"

namespace kolt {

class CKoltPackage;

class CKoltStatements : public koltdisp::CKoltDispatchObject {
public:
  // package: nullptr for the connection's own collection.
  CKoltStatements(CKoltConnection* connection, CKoltPackage* package);

  static const CDispatchTable& Table();

protected:
  const CDispatchTable& GetDispatchTable() const override { return Table(); }

private:
  HRESULT OnIsError(CDispatchCall& c) { return c.ReturnBool(FALSE); }
  HRESULT OnAdd(CDispatchCall& c);

  koltdisp::CRef<CKoltConnection> m_connection;
  koltdisp::CRef<CKoltPackage> m_package;
};

}  // namespace kolt
