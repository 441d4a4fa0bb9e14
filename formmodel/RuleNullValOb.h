// CRuleNullValOb: the NULL rule: the value must be (type 23) or must not be (24)
// the text that stands for NULL. No fields of its own.
#pragma once

#include "formmodel/RuleOb.h"

class CRuleNullValOb : public CRuleOb {
  DECLARE_SERIAL(CRuleNullValOb)
public:
  explicit CRuleNullValOb(int nType = 23, IRuleOwner* pOwner = nullptr) : CRuleOb(nType, pOwner) {}
  CRuleOb* Clone() const override { return new CRuleNullValOb(m_nType, nullptr); }

protected:
  BOOL Accept(IRuleChecker& checker, const CRuleCheck& check) override { return checker.Check(*this, check); }
};
