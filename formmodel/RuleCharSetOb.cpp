// Run-time class of CRuleCharSetOb; the base stores its fields.
#include "formmodel/RuleCharSetOb.h"

IMPLEMENT_SERIAL(CRuleCharSetOb, CRuleOb, VERSIONABLE_SCHEMA | 0)
