// IRuleChecker: the engine that judges values against validation rules.
// The rule records belong to both programs, but only the user program
// checks values: its run-time library installs an engine, and each rule's
// Check hands its own class to it. Without an engine (the designer) every
// rule holds.
#pragma once

#include "afx/String.h"
#include "com/OleAuto.h"

class CObArray;
class IAConnection;
class IRuleView;
class CRuleDataTypeOb;
class CRuleCharSetOb;
class CRuleNullValOb;
class CRuleNoBlanksOb;
class CRuleLengthOb;
class CRuleValueOb;
class CRuleValBetweenOb;
class CRuleStringOb;
class CRuleListOb;

// One check: the row operation (1 insert, 2 update, 4 search, 8 delete),
// the form view, its connection (for look-ups), and where the typed value
// of a data-type rule goes (may be null).
struct CRuleCheck {
  int nEvent = 0;
  IRuleView* pView = nullptr;
  IAConnection* pConnection = nullptr;
  VARIANT* pValue = nullptr;
};

class IRuleChecker {
public:
  virtual ~IRuleChecker() = default;
  // TRUE when the rule holds. The event was already found in the rule's
  // mask, the value out is cleared, and the caller records a failure.
  virtual BOOL Check(CRuleDataTypeOb& rule, const CRuleCheck& check) = 0;
  // The data-type test of a given text instead of the control's value; the
  // test may rewrite the text (CRuleDataTypeOb::CheckText).
  virtual BOOL CheckText(CRuleDataTypeOb& rule, const CRuleCheck& check, CString& strText) = 0;
  virtual BOOL Check(CRuleCharSetOb& rule, const CRuleCheck& check) = 0;
  virtual BOOL Check(CRuleNullValOb& rule, const CRuleCheck& check) = 0;
  virtual BOOL Check(CRuleNoBlanksOb& rule, const CRuleCheck& check) = 0;
  virtual BOOL Check(CRuleLengthOb& rule, const CRuleCheck& check) = 0;
  virtual BOOL Check(CRuleValueOb& rule, const CRuleCheck& check) = 0;
  virtual BOOL Check(CRuleValBetweenOb& rule, const CRuleCheck& check) = 0;
  virtual BOOL Check(CRuleStringOb& rule, const CRuleCheck& check) = 0;
  virtual BOOL Check(CRuleListOb& rule, const CRuleCheck& check) = 0;
};

// The engine in force, or null.
IRuleChecker* RuleChecker();
// Installs an engine (null removes it); the caller keeps ownership.
void RuleSetChecker(IRuleChecker* pChecker);
