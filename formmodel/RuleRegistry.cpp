// References every persistent class of the rule tree.
#include "formmodel/RuleRegistry.h"

#include "formmodel/RuleCharSetOb.h"
#include "formmodel/RuleDataTypeOb.h"
#include "formmodel/RuleGroup.h"
#include "formmodel/RuleLengthOb.h"
#include "formmodel/RuleListOb.h"
#include "formmodel/RuleNoBlanksOb.h"
#include "formmodel/RuleNullValOb.h"
#include "formmodel/RuleStringOb.h"
#include "formmodel/RuleValBetweenOb.h"
#include "formmodel/RuleValueOb.h"

// Collects the runtime classes of the rule group and the nine concrete rule classes in one table,
// which by itself references each of them, and then registers those that the runtime cannot yet
// find by name.
void RulesRegisterClasses() {
  CRuntimeClass* const classes[] = {
      RUNTIME_CLASS(CRuleGroup),        RUNTIME_CLASS(CRuleDataTypeOb), RUNTIME_CLASS(CRuleCharSetOb),
      RUNTIME_CLASS(CRuleNullValOb),    RUNTIME_CLASS(CRuleLengthOb),   RUNTIME_CLASS(CRuleValBetweenOb),
      RUNTIME_CLASS(CRuleStringOb),     RUNTIME_CLASS(CRuleListOb),     RUNTIME_CLASS(CRuleValueOb),
      RUNTIME_CLASS(CRuleNoBlanksOb),
  };
  // FromName is asked first, so a class it already finds is skipped and a repeated call does not
  // register it twice.
  for (CRuntimeClass* pClass : classes)
    if (!CRuntimeClass::FromName(pClass->m_lpszClassName)) CRuntimeClass::Register(pClass);
}
