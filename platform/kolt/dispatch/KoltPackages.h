// The package collection of a connection: Add makes a new package to bind.
#pragma once

#include "kolt/dispatch/KoltCall.h"
#include "kolt/dispatch/KoltConnection.h"
#include "kolt/dispatch/KoltDispatchSupport.h"

namespace kolt {

class CKoltPackages : public koltdisp::CKoltDispatchObject {
public:
  explicit CKoltPackages(CKoltConnection* connection)
      : m_connection(koltdisp::CRef<CKoltConnection>::Share(connection)) {}

  static const CDispatchTable& Table();

protected:
  const CDispatchTable& GetDispatchTable() const override { return Table(); }

private:
  HRESULT OnIsError(CDispatchCall& c) { return c.ReturnBool(FALSE); }
  HRESULT OnAdd(CDispatchCall& c);

  koltdisp::CRef<CKoltConnection> m_connection;
};

}  // namespace kolt
