// CExprVariable: the record of one token of a compiled formula, and of one
// variable (a variable's record is shared by all of its occurrences, so a
// binding reaches every place the name is used). It owns its string or
// decimal value.
#pragma once

#include "afx/String.h"
#include "zolmar/Decimal.h"

class CExprVariable {
public:
  enum Kind : UINT {
    kindSeparator = 0,
    kindInteger = 1,
    kindDouble = 2,
    kindString = 3,
    kindDecimal = 4,
    kindVariable = 5,
    kindFunction0 = 6,     // RAND()
    kindFunction1 = 7,     // function of one argument
    kindFunctionList = 8,  // function of an argument list
    kindOperator = 10,
  };
  // Value types of literals and variables. For operators and functions the
  // same field holds the operator or function id.
  enum ValueType : UINT { valueUnset = 0, valueInteger = 1, valueDouble = 2, valueString = 3, valueDecimal = 4 };

  CExprVariable(const CString& text, UINT kind) : m_strText(text), m_nKind(kind) {}
  CExprVariable(const CExprVariable& other);
  CExprVariable& operator=(const CExprVariable&) = delete;
  ~CExprVariable() { ClearValue(); }

  const CString& GetText() const { return m_strText; }
  void SetText(const CString& text) { m_strText = text; }
  UINT GetKind() const { return m_nKind; }
  short GetLevel() const { return m_nLevel; }
  void SetLevel(short level) { m_nLevel = level; }

  UINT GetValueType() const { return m_nValueType; }
  // Operator and function tokens: their id.
  void SetId(UINT id) { ClearValue(); m_nValueType = id; }
  UINT GetId() const { return m_nValueType; }

  void SetInteger(int n);
  void SetDouble(double d);
  void SetString(const CString& s);
  void SetDecimal(const CDecimal& d);
  void ClearValue();  // frees an owned value; value type 0

  int GetInteger() const { return m_value.n; }
  double GetDouble() const { return m_value.d; }
  const CString& GetString() const { return *m_value.s; }
  const CDecimal& GetDecimal() const { return *m_value.dec; }

private:
  CString m_strText;
  UINT m_nKind;
  short m_nLevel = -1;
  UINT m_nValueType = valueUnset;
  union {
    int n;
    double d;
    CString* s;
    CDecimal* dec;
  } m_value{};
};
