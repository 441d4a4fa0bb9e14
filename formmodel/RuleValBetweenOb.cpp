// The between rule: fields, archive form and texts.
#include "formmodel/RuleValBetweenOb.h"

#include "afx/Archive.h"
#include "formmodel/FormArchive.h"
#include "gannock/VersionInfo.h"

// Stores, copies and words a rule with two bounds, each with a flag that marks it as an SQL
// expression. Loading mirrors storing: bounds, mark 40, flags, then the base fields.
IMPLEMENT_SERIAL(CRuleValBetweenOb, CRuleOb, VERSIONABLE_SCHEMA | 0)

namespace {
constexpr UINT IDS_RULE_LOW_AND_HIGH = 32778;
}

CRuleOb* CRuleValBetweenOb::Clone() const {
  // The copy has no owner yet; CloneRule adds owner, target, events and message afterwards.
  auto* pCopy = new CRuleValBetweenOb(m_nType, nullptr);
  pCopy->m_strLow = m_strLow;
  pCopy->m_strHigh = m_strHigh;
  pCopy->m_bLowSpecialRegister = m_bLowSpecialRegister;
  pCopy->m_bHighSpecialRegister = m_bHighSpecialRegister;
  return pCopy;
}

void CRuleValBetweenOb::Serialize(CArchive& ar) {
  CVersionInfo v40(ar, this, 40, 0);
  if (ar.IsStoring()) {
    ar << m_strLow << m_strHigh;
    v40.Mark();
    ar << m_bLowSpecialRegister << m_bHighSpecialRegister;
  } else {
    ar >> m_strLow >> m_strHigh;
    // Cleared before the mark is tested, so an archive without mark 40, or with a version below
    // 40, leaves both bounds as plain values.
    m_bLowSpecialRegister = m_bHighSpecialRegister = 0;
    if (CFormArchive::IsMark(ar, v40)) {
      if (v40.GetVer() < 40)
        v40.GotoMark();
      else
        ar >> m_bLowSpecialRegister >> m_bHighSpecialRegister;
    }
  }
  CRuleOb::Serialize(ar);
}

void CRuleValBetweenOb::GetText(CString& strText) const {
  // "%1 和 %2。" ends the sentence itself.
  strText = GetStem() + FormatText(IDS_RULE_LOW_AND_HIGH, m_strLow, m_strHigh);
}

void CRuleValBetweenOb::FormatSentence(CString& strOut) const {
  const TypeInfo* pInfo = GetTypeInfo(m_nType);
  CString strField;
  GetFieldName(strField);
  // A type outside the table has no sentence, so the result is empty.
  strOut = pInfo ? FormatText(pInfo->nSentence, strField, m_strLow, m_strHigh) : CString();
}
