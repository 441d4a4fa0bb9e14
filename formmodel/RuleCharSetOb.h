// CRuleCharSetOb: the character-set rule: the value must be single-byte data only
// (type 25) or double-byte data only (26). No fields of its own.
#pragma once

#include "formmodel/RuleOb.h"

class CRuleCharSetOb : public CRuleOb {
  DECLARE_SERIAL(CRuleCharSetOb)
public:
  explicit CRuleCharSetOb(int nType = 25, IRuleOwner* pOwner = nullptr) : CRuleOb(nType, pOwner) {}
  CRuleOb* Clone() const override { return new CRuleCharSetOb(m_nType, nullptr); }

protected:
  BOOL Accept(IRuleChecker& checker, const CRuleCheck& check) override { return checker.Check(*this, check); }
};
