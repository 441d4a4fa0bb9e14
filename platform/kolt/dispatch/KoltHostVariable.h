// One host variable of a statement: name, SQL type, length, precision and
// scale; the raw value (NULL, bytes, text by the variable's type) and the
// typed setters, which check the value as the server would and answer an
// error object when it does not fit.
#pragma once

#include <cstddef>

#include "kolt/dispatch/KoltCall.h"
#include "kolt/HostVariable.h"
#include "kolt/dispatch/KoltDispatchSupport.h"
#include "kolt/dispatch/KoltStatement.h"

namespace kolt {

class CKoltHostVariable : public koltdisp::CKoltDispatchObject {
public:
  CKoltHostVariable(CKoltStatement* statement, std::size_t index)
      : m_statement(koltdisp::CRef<CKoltStatement>::Share(statement)), m_index(index) {}

  static const CDispatchTable& Table();

protected:
  const CDispatchTable& GetDispatchTable() const override { return Table(); }

private:
  kolt::HostVariable& Var() { return m_statement->Engine().hostVariables()[m_index]; }

  HRESULT OnIsError(CDispatchCall& c) { return c.ReturnBool(FALSE); }
  HRESULT OnName(CDispatchCall& c);
  HRESULT OnSqlType(CDispatchCall& c);
  HRESULT OnLength(CDispatchCall& c);
  HRESULT OnPrecision(CDispatchCall& c);
  HRESULT OnScale(CDispatchCall& c);
  HRESULT OnValue(CDispatchCall& c);
  HRESULT OnSetChar(CDispatchCall& c);
  HRESULT OnSetNumeric(CDispatchCall& c);
  HRESULT OnSetDecimal(CDispatchCall& c);
  HRESULT OnSetInteger(CDispatchCall& c);
  HRESULT OnSetSmallint(CDispatchCall& c);
  HRESULT OnSetFloat(CDispatchCall& c);
  HRESULT OnSetVarchar(CDispatchCall& c);
  HRESULT OnSetDate(CDispatchCall& c);
  HRESULT OnSetTime(CDispatchCall& c);
  HRESULT OnSetTimestamp(CDispatchCall& c);
  HRESULT OnSetLocator(CDispatchCall& c);

  // FALSE (with the error returned) when the statement lost this variable.
  bool Exists(CDispatchCall& c, HRESULT& hr);
  HRESULT SetText(CDispatchCall& c, int sqlType);
  HRESULT SetNumber(CDispatchCall& c, int sqlType);

  koltdisp::CRef<CKoltStatement> m_statement;
  std::size_t m_index;
};

}  // namespace kolt
