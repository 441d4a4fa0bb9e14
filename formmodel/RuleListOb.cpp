// The list rule's fields, archive form and texts.
#include "formmodel/RuleListOb.h"

IMPLEMENT_SERIAL(CRuleListOb, CRuleOb, VERSIONABLE_SCHEMA | 0)

CRuleOb* CRuleListOb::Clone() const {
  auto* pCopy = new CRuleListOb(m_nType, nullptr);
  pCopy->m_list = m_list;
  return pCopy;
}

void CRuleListOb::Serialize(CArchive& ar) {
  m_list.Serialize(ar, this);
  CRuleOb::Serialize(ar);
}

void CRuleListOb::GetText(CString& strText) const {
  CString strColumn;
  if (m_list.m_nSource == CRuleValueList::kColumnValues) GetColumnName(strColumn);
  strText = m_list.FormatText(GetStem(), strColumn);
}

void CRuleListOb::FormatSentence(CString& strOut) const {
  const TypeInfo* pInfo = GetTypeInfo(m_nType);
  CString strField, strColumn;
  GetFieldName(strField);
  if (m_list.m_nSource == CRuleValueList::kColumnValues) GetColumnName(strColumn);
  strOut = pInfo ? FormatText(pInfo->nSentence, strField, m_list.FormatOperand(strColumn)) : CString();
}
