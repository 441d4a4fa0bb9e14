// CRuleDataTypeOb: the data-type rule: the value must be a valid SMALLINT,
// INTEGER, DECIMAL, FLOAT, DATE, TIME or TIMESTAMP (types 0 to 6). It is
// also the program's typed-value converter: callers build one, set its
// type, target and owner, and check a text with CheckText to obtain the
// typed value. No fields of its own.
#pragma once

#include "formmodel/RuleOb.h"

class CRuleDataTypeOb : public CRuleOb {
  DECLARE_SERIAL(CRuleDataTypeOb)
public:
  explicit CRuleDataTypeOb(int nType = kSmallInt, IRuleOwner* pOwner = nullptr) : CRuleOb(nType, pOwner) {}
  CRuleOb* Clone() const override { return new CRuleDataTypeOb(m_nType, nullptr); }

  // Like Check, but judges strText instead of the control's value and
  // writes the text it judged back (pValue receives the typed value, for
  // dates and times the ISO text): a DECIMAL or FLOAT text without the
  // locale's decimal separator gets it and "0", and a TIME text is
  // rewritten in ISO form when pValue is given. The callers bind or store
  // that text.
  BOOL CheckText(int nEvent, IRuleView* pView, IAConnection* pConnection, CObArray* pFailures, CString& strText,
                 VARIANT* pValue = nullptr);

protected:
  BOOL Accept(IRuleChecker& checker, const CRuleCheck& check) override { return checker.Check(*this, check); }
};
