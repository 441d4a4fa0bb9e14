// CExprValue: one node of a formula evaluation's value stack. The head is
// the evaluator's result; nodes above it hold pending operands and function
// arguments while an evaluation runs. There is no process-wide "current
// node": Clear and Push return the node that becomes current, and each
// evaluation keeps its own, so evaluations may nest or run side by side.
#pragma once

#include "afx/String.h"
#include "zolmar/Decimal.h"

class CExprValue {
public:
  enum Type : UINT { typeEmpty = 0, typeInteger = 1, typeDouble = 2, typeDecimal = 3, typeString = 4 };

  CExprValue() = default;
  CExprValue(const CExprValue& other) { Assign(other); }
  CExprValue& operator=(const CExprValue& other) {
    if (this != &other)
      Assign(other);
    return *this;
  }
  ~CExprValue();

  // Frees this node's value and every node above it and marks it empty;
  // returns the node that becomes current: the previous one, or this node
  // when it is the head.
  CExprValue* Clear();
  // Appends an empty node above the last node of this chain and returns it.
  CExprValue* Push();
  // Copies other's type and value and the whole chain above it (strings and
  // decimals duplicated); returns the last copied node.
  CExprValue* Assign(const CExprValue& other);
  // Nodes from this one to the top, this one included.
  int GetChainLength() const;
  // Deletes every node above this one.
  void RemoveAbove();

  CExprValue* GetNext() const { return m_pNext; }
  CExprValue* GetPrevious() const { return m_pPrev; }

  UINT GetType() const { return m_nType; }
  int GetInteger() const { return m_value.n; }
  double GetDouble() const { return m_value.d; }
  const CDecimal& GetDecimal() const { return *m_value.dec; }
  const CString& GetString() const { return *m_value.s; }
  bool IsNumber() const { return m_nType >= typeInteger && m_nType <= typeDecimal; }

  void SetEmpty();  // frees the value only
  void SetInteger(int n);
  void SetDouble(double d);
  void SetDecimal(const CDecimal& d);
  void SetString(const CString& s);
  // Takes over other's value (other becomes empty); nodes are untouched.
  void MoveValueFrom(CExprValue& other);
  // Copies other's type and value only.
  void CopyValue(const CExprValue& other);

private:
  UINT m_nType = typeEmpty;
  CExprValue* m_pNext = nullptr;
  CExprValue* m_pPrev = nullptr;
  union {
    int n;
    double d;
    CDecimal* dec;
    CString* s;
  } m_value{};
};
