// CRuleValBetweenOb: the between rule (type 13): the value must lie
// between a low and a high bound, both included; each bound may be an SQL
// expression the server evaluates.
#pragma once

#include "formmodel/RuleOb.h"

class CRuleValBetweenOb : public CRuleOb {
  DECLARE_SERIAL(CRuleValBetweenOb)
public:
  explicit CRuleValBetweenOb(int nType = kBetween, IRuleOwner* pOwner = nullptr) : CRuleOb(nType, pOwner) {}
  CRuleOb* Clone() const override;

  // Low and high bound, mark 40, their flags, then the base.
  void Serialize(CArchive& ar) override;
  // The stem and "%1 和 %2。" with the bounds.
  void GetText(CString& strText) const override;

  const CString& GetLowValue() const { return m_strLow; }
  const CString& GetHighValue() const { return m_strHigh; }
  void SetLowValue(const CString& s) { m_strLow = s; }
  void SetHighValue(const CString& s) { m_strHigh = s; }
  BOOL IsLowSpecialRegister() const { return m_bLowSpecialRegister != 0; }
  BOOL IsHighSpecialRegister() const { return m_bHighSpecialRegister != 0; }
  void SetLowSpecialRegister(BOOL b) { m_bLowSpecialRegister = b ? 1 : 0; }
  void SetHighSpecialRegister(BOOL b) { m_bHighSpecialRegister = b ? 1 : 0; }

protected:
  BOOL Accept(IRuleChecker& checker, const CRuleCheck& check) override { return checker.Check(*this, check); }
  void FormatSentence(CString& strOut) const override;

  CString m_strLow;
  CString m_strHigh;
  LONG m_bLowSpecialRegister = 0;
  LONG m_bHighSpecialRegister = 0;
};
