// Token and variable records of the expression evaluator.
#include "foundations/ExprVariable.h"

CExprVariable::CExprVariable(const CExprVariable& other)
    : m_strText(other.m_strText), m_nKind(other.m_nKind), m_nLevel(other.m_nLevel) {
  bool holdsValue = m_nKind != kindOperator && m_nKind != kindFunction0 && m_nKind != kindFunction1 &&
                    m_nKind != kindFunctionList;
  if (!holdsValue) {
    m_nValueType = other.m_nValueType;
    return;
  }
  switch (other.m_nValueType) {
  case valueInteger: SetInteger(other.m_value.n); break;
  case valueDouble: SetDouble(other.m_value.d); break;
  case valueString: SetString(*other.m_value.s); break;
  case valueDecimal: SetDecimal(*other.m_value.dec); break;
  default: break;
  }
}

void CExprVariable::ClearValue() {
  bool holdsValue = m_nKind != kindOperator && m_nKind != kindFunction0 && m_nKind != kindFunction1 &&
                    m_nKind != kindFunctionList;
  if (holdsValue) {
    if (m_nValueType == valueString)
      delete m_value.s;
    else if (m_nValueType == valueDecimal)
      delete m_value.dec;
  }
  m_nValueType = valueUnset;
  m_value.d = 0.0;
}

void CExprVariable::SetInteger(int n) {
  ClearValue();
  m_nValueType = valueInteger;
  m_value.n = n;
}

void CExprVariable::SetDouble(double d) {
  ClearValue();
  m_nValueType = valueDouble;
  m_value.d = d;
}

void CExprVariable::SetString(const CString& s) {
  CString* copy = new CString(s);
  ClearValue();
  m_nValueType = valueString;
  m_value.s = copy;
}

void CExprVariable::SetDecimal(const CDecimal& d) {
  CDecimal* copy = new CDecimal(d);
  ClearValue();
  m_nValueType = valueDecimal;
  m_value.dec = copy;
}
