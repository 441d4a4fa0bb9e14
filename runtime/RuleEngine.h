// CRuleEngine: the user program's judge of validation rules. It reads the
// value under test from the form view (the pending search text of the
// control's column, else the control's value, trimmed), runs the test of
// each rule class and the look-ups they need, and converts typed values
// for the form's descriptors. Install() makes it the engine the rule
// records call.
#pragma once

#include "formmodel/RuleChecker.h"
#include "formmodel/ValueCheck.h"

class CRuleOb;

class CRuleEngine : public IRuleChecker {
public:
  // Makes the program's one engine the one in force.
  static void Install();
  static CRuleEngine& Instance();

  BOOL Check(CRuleDataTypeOb& rule, const CRuleCheck& check) override;
  BOOL CheckText(CRuleDataTypeOb& rule, const CRuleCheck& check, CString& strText) override;
  BOOL Check(CRuleCharSetOb& rule, const CRuleCheck& check) override;
  BOOL Check(CRuleNullValOb& rule, const CRuleCheck& check) override;
  BOOL Check(CRuleNoBlanksOb& rule, const CRuleCheck& check) override;
  BOOL Check(CRuleLengthOb& rule, const CRuleCheck& check) override;
  BOOL Check(CRuleValueOb& rule, const CRuleCheck& check) override;
  BOOL Check(CRuleValBetweenOb& rule, const CRuleCheck& check) override;
  BOOL Check(CRuleStringOb& rule, const CRuleCheck& check) override;
  BOOL Check(CRuleListOb& rule, const CRuleCheck& check) override;

  // The value under test of the rule's control, trimmed. FALSE when the
  // view has no such control or it shows no value (then said in a box).
  static BOOL GetValue(const CRuleOb& rule, IRuleView* pView, CString& strValue);

  // The locale-aware typed check a form view offers its descriptors
  // (IFormObjects::CheckTypedValue): the data-type rule's test of the kind
  // (BIGINT: the integer test within 64 bits), with the rule's message,
  // naming strFieldName or else the control, as the reason.
  static BOOL CheckTypedValue(IRuleView& view, int nControlId, CValueCheck::Kind kind, const CString& strText,
                              const CString& strFieldName, VARIANT& out, CString& strReason);

private:
  // The data-type test of strText. Decimal and float texts get the
  // decimal separator first, and a given TIME text with a value wanted is
  // normalised: both in strText itself.
  BOOL JudgeDataType(CRuleDataTypeOb& rule, const CRuleCheck& check, CString& strText, BOOL bGivenText,
                     BOOL b64Bits);
};
