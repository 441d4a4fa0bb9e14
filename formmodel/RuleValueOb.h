// CRuleValueOb: the comparison rules against one value (types 9 to 12,
// and 7 and 8 when the view's search compares a control): the value is a
// literal, a reference to another control or, with the flag set, an SQL
// expression (such as a special register) the server evaluates.
#pragma once

#include "formmodel/RuleOb.h"

class CRuleValueOb : public CRuleOb {
  DECLARE_SERIAL(CRuleValueOb)
public:
  explicit CRuleValueOb(int nType = kGreater, IRuleOwner* pOwner = nullptr) : CRuleOb(nType, pOwner) {}
  CRuleOb* Clone() const override;

  // The value, mark 40, the flag, then the base.
  void Serialize(CArchive& ar) override;
  // The first text cut before its ".", the value and ".".
  void GetText(CString& strText) const override;

  const CString& GetValue() const { return m_strValue; }
  void SetValue(const CString& s) { m_strValue = s; }
  BOOL IsSpecialRegister() const { return m_bSpecialRegister != 0; }
  void SetSpecialRegister(BOOL b) { m_bSpecialRegister = b ? 1 : 0; }

protected:
  BOOL Accept(IRuleChecker& checker, const CRuleCheck& check) override { return checker.Check(*this, check); }
  void FormatSentence(CString& strOut) const override;

  CString m_strValue;
  LONG m_bSpecialRegister = 0;
};
