// The string rule's fields, archive form and texts.
#include "formmodel/RuleStringOb.h"

// Keeps a text rule's patterns in m_list, which stores and words them, while the base supplies the
// stem, the field name and the common fields.
IMPLEMENT_SERIAL(CRuleStringOb, CRuleOb, VERSIONABLE_SCHEMA | 0)

CRuleOb* CRuleStringOb::Clone() const {
  auto* pCopy = new CRuleStringOb(m_nType, nullptr);
  pCopy->m_list = m_list;
  return pCopy;
}

void CRuleStringOb::Serialize(CArchive& ar) {
  // The list must stay ahead of the base fields, since loading reads in this same order.
  m_list.Serialize(ar, this);
  CRuleOb::Serialize(ar);
}

void CRuleStringOb::GetText(CString& strText) const {
  CString strColumn;
  
  strText = m_list.FormatText(GetStem(), strColumn);
}

void CRuleStringOb::FormatSentence(CString& strOut) const {
  const TypeInfo* pInfo = GetTypeInfo(m_nType);
  CString strField, strColumn;
  GetFieldName(strField);
  
  strOut = pInfo ? FormatText(pInfo->nSentence, strField, m_list.FormatOperand(strColumn)) : CString();
}
