// CRuleNoBlanksOb: the no-blanks rule (type 27): the value must contain no blank.
// No fields of its own.
#pragma once

#include "formmodel/RuleOb.h"

class CRuleNoBlanksOb : public CRuleOb {
  DECLARE_SERIAL(CRuleNoBlanksOb)
public:
  explicit CRuleNoBlanksOb(int nType = 27, IRuleOwner* pOwner = nullptr) : CRuleOb(nType, pOwner) {}
  CRuleOb* Clone() const override { return new CRuleNoBlanksOb(m_nType, nullptr); }

protected:
  BOOL Accept(IRuleChecker& checker, const CRuleCheck& check) override { return checker.Check(*this, check); }
};
