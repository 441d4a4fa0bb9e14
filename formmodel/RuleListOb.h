// CRuleListOb: the list rules: the value must equal one of the candidates
// (type 7) or none of them (8); the candidates are written into the rule,
// returned by a SELECT or the existing values of the control's column.
#pragma once

#include "formmodel/RuleOb.h"
#include "formmodel/RuleValueList.h"

class CRuleListOb : public CRuleOb {
  DECLARE_SERIAL(CRuleListOb)
public:
  explicit CRuleListOb(int nType = kEqual, IRuleOwner* pOwner = nullptr) : CRuleOb(nType, pOwner) {}
  CRuleOb* Clone() const override;

  // Source, values, mark 40, flags, then the base.
  void Serialize(CArchive& ar) override;
  // The first text cut before its ".", then the candidates' text.
  void GetText(CString& strText) const override;

  CRuleValueList& GetValueList() { return m_list; }
  const CRuleValueList& GetValueList() const { return m_list; }
  const CStringArray& GetValues() const { return m_list.m_values; }
  // Replaces the values; their flags become 0.
  void SetValues(const CStringArray& values) { m_list.SetValues(values); }
  int GetSource() const { return m_list.m_nSource; }
  void SetSource(int n) { m_list.m_nSource = n; }
  BOOL IsSpecialRegister(int nIndex) const { return m_list.IsFlagged(nIndex); }
  void SetSpecialRegister(int nIndex, BOOL b) { m_list.m_flags.SetAtGrow(nIndex, b ? 1 : 0); }

protected:
  BOOL Accept(IRuleChecker& checker, const CRuleCheck& check) override { return checker.Check(*this, check); }
  void FormatSentence(CString& strOut) const override;

  CRuleValueList m_list;
};
