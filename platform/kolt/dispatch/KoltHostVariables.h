// The host-variable collection of a statement: count, the variable at a
// position or of a name, and a new variable after the others.
#pragma once

#include "kolt/dispatch/KoltCall.h"
#include "kolt/dispatch/KoltDispatchSupport.h"
#include "kolt/dispatch/KoltStatement.h"

namespace kolt {

class CKoltHostVariables : public koltdisp::CKoltDispatchObject {
public:
  explicit CKoltHostVariables(CKoltStatement* statement)
      : m_statement(koltdisp::CRef<CKoltStatement>::Share(statement)) {}

  static const CDispatchTable& Table();

protected:
  const CDispatchTable& GetDispatchTable() const override { return Table(); }

private:
  HRESULT OnIsError(CDispatchCall& c) { return c.ReturnBool(FALSE); }
  HRESULT OnCount(CDispatchCall& c) { return c.ReturnI2(SHORT(m_statement->Engine().hostVariables().size())); }
  HRESULT OnItem(CDispatchCall& c);
  HRESULT OnAdd(CDispatchCall& c);

  koltdisp::CRef<CKoltStatement> m_statement;
};

}  // namespace kolt
