// Comparison rules against one value: fields, archive form and texts.
#include "formmodel/RuleValueOb.h"

#include "afx/Archive.h"
#include "formmodel/FormArchive.h"
#include "gannock/VersionInfo.h"

// Stores, copies and words a rule that compares with one value, whose flag marks it as an SQL
// expression. The value and flag go into the archive ahead of the base fields.
IMPLEMENT_SERIAL(CRuleValueOb, CRuleOb, VERSIONABLE_SCHEMA | 0)

CRuleOb* CRuleValueOb::Clone() const {
  auto* pCopy = new CRuleValueOb(m_nType, nullptr);
  pCopy->m_strValue = m_strValue;
  pCopy->m_bSpecialRegister = m_bSpecialRegister;
  return pCopy;
}

void CRuleValueOb::Serialize(CArchive& ar) {
  CVersionInfo v40(ar, this, 40, 0);
  if (ar.IsStoring()) {
    ar << m_strValue;
    v40.Mark();
    ar << m_bSpecialRegister;
  } else {
    ar >> m_strValue;
    // Reset first, so the flag stays 0 when the archive has no mark 40 or a version below 40.
    m_bSpecialRegister = 0;
    if (CFormArchive::IsMark(ar, v40)) {
      if (v40.GetVer() < 40)
        v40.GotoMark();
      else
        ar >> m_bSpecialRegister;
    }
  }
  CRuleOb::Serialize(ar);
}

// The stem already ends with one blank, so a value of 5 follows it directly.
void CRuleValueOb::GetText(CString& strText) const { strText = GetStem() + m_strValue + kFullStop; }

void CRuleValueOb::FormatSentence(CString& strOut) const {
  const TypeInfo* pInfo = GetTypeInfo(m_nType);
  CString strField;
  GetFieldName(strField);
  strOut = pInfo ? FormatText(pInfo->nSentence, strField, m_strValue) : CString();
}
