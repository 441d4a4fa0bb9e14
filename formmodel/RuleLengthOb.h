// CRuleLengthOb: the length rules (types 17 to 22): the value's length in
// characters compared with the rule's length.
#pragma once

#include "formmodel/RuleOb.h"

class CRuleLengthOb : public CRuleOb {
  DECLARE_SERIAL(CRuleLengthOb)
public:
  explicit CRuleLengthOb(int nType = kLengthEqual, IRuleOwner* pOwner = nullptr) : CRuleOb(nType, pOwner) {}
  CRuleOb* Clone() const override;

  // The length, then the base.
  void Serialize(CArchive& ar) override;
  // The first text cut before its ".", the length and ".".
  void GetText(CString& strText) const override;

  int GetLength() const { return m_nLength; }
  void SetLength(int n) { m_nLength = n; }

protected:
  BOOL Accept(IRuleChecker& checker, const CRuleCheck& check) override { return checker.Check(*this, check); }
  void FormatSentence(CString& strOut) const override;

  LONG m_nLength = 0;
};
