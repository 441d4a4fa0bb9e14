// The value stack of formula evaluation.
#include "foundations/ExprValue.h"

CExprValue::~CExprValue() {
  RemoveAbove();
  SetEmpty();
}

void CExprValue::RemoveAbove() {
  // Iteratively, so a long chain cannot exhaust the stack.
  CExprValue* p = m_pNext;
  m_pNext = nullptr;
  while (p) {
    CExprValue* next = p->m_pNext;
    p->m_pNext = nullptr;
    delete p;
    p = next;
  }
}

CExprValue* CExprValue::Clear() {
  RemoveAbove();
  SetEmpty();
  return m_pPrev ? m_pPrev : this;
}

CExprValue* CExprValue::Push() {
  CExprValue* last = this;
  while (last->m_pNext)
    last = last->m_pNext;
  CExprValue* node = new CExprValue;
  node->m_pPrev = last;
  last->m_pNext = node;
  return node;
}

void CExprValue::CopyValue(const CExprValue& other) {
  switch (other.m_nType) {
  case typeInteger: SetInteger(other.m_value.n); break;
  case typeDouble: SetDouble(other.m_value.d); break;
  case typeDecimal: SetDecimal(*other.m_value.dec); break;
  case typeString: SetString(*other.m_value.s); break;
  default: SetEmpty(); break;
  }
}

CExprValue* CExprValue::Assign(const CExprValue& other) {
  RemoveAbove();
  CopyValue(other);
  CExprValue* last = this;
  for (const CExprValue* p = other.m_pNext; p; p = p->m_pNext) {
    last = last->Push();
    last->CopyValue(*p);
  }
  return last;
}

int CExprValue::GetChainLength() const {
  int n = 0;
  for (const CExprValue* p = this; p; p = p->m_pNext)
    ++n;
  return n;
}

void CExprValue::SetEmpty() {
  if (m_nType == typeDecimal)
    delete m_value.dec;
  else if (m_nType == typeString)
    delete m_value.s;
  m_nType = typeEmpty;
  m_value.d = 0.0;
}

void CExprValue::SetInteger(int n) {
  SetEmpty();
  m_nType = typeInteger;
  m_value.n = n;
}

void CExprValue::SetDouble(double d) {
  SetEmpty();
  m_nType = typeDouble;
  m_value.d = d;
}

void CExprValue::SetDecimal(const CDecimal& d) {
  CDecimal* copy = new CDecimal(d);
  SetEmpty();
  m_nType = typeDecimal;
  m_value.dec = copy;
}

void CExprValue::SetString(const CString& s) {
  CString* copy = new CString(s);
  SetEmpty();
  m_nType = typeString;
  m_value.s = copy;
}

void CExprValue::MoveValueFrom(CExprValue& other) {
  if (&other == this)
    return;
  SetEmpty();
  m_nType = other.m_nType;
  m_value = other.m_value;
  other.m_nType = typeEmpty;
  other.m_value.d = 0.0;
}
