// The "&Name" parameter at a 0-based position of a statement's text: its
// value is text put into the statement unchanged.
#pragma once

#include <cstddef>

#include "kolt/dispatch/KoltCall.h"
#include "kolt/dispatch/KoltDispatchSupport.h"
#include "kolt/dispatch/KoltStatement.h"

namespace kolt {

class CKoltParameter : public koltdisp::CKoltDispatchObject {
public:
  CKoltParameter(CKoltStatement* statement, std::size_t index)
      : m_statement(koltdisp::CRef<CKoltStatement>::Share(statement)), m_index(index) {}

  static const CDispatchTable& Table();

protected:
  const CDispatchTable& GetDispatchTable() const override { return Table(); }

private:
  HRESULT OnIsError(CDispatchCall& c) { return c.ReturnBool(FALSE); }
  HRESULT OnValue(CDispatchCall& c) {
    m_statement->Engine().setParameter(m_index, koltdisp::ValueText(c));
    return S_OK;
  }

  koltdisp::CRef<CKoltStatement> m_statement;
  std::size_t m_index;
};

}  // namespace kolt
