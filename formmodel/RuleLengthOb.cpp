// Length rules: their field, archive form and texts.
#include "formmodel/RuleLengthOb.h"

#include "afx/Archive.h"

IMPLEMENT_SERIAL(CRuleLengthOb, CRuleOb, VERSIONABLE_SCHEMA | 0)

CRuleOb* CRuleLengthOb::Clone() const {
  auto* pCopy = new CRuleLengthOb(m_nType, nullptr);
  pCopy->m_nLength = m_nLength;
  return pCopy;
}

void CRuleLengthOb::Serialize(CArchive& ar) {
  if (ar.IsStoring())
    ar << m_nLength;
  else
    ar >> m_nLength;
  CRuleOb::Serialize(ar);
}

void CRuleLengthOb::GetText(CString& strText) const {
  strText.Format("%s%ld%s", GetStem().GetString(), long(m_nLength), kFullStop);
}

void CRuleLengthOb::FormatSentence(CString& strOut) const {
  const TypeInfo* pInfo = GetTypeInfo(m_nType);
  CString strField, strLength;
  GetFieldName(strField);
  strLength.Format("%ld", long(m_nLength));
  strOut = pInfo ? FormatText(pInfo->nSentence, strField, strLength) : CString();
}
