// Run-time class of CRuleNullValOb; the base stores its fields.
#include "formmodel/RuleNullValOb.h"

IMPLEMENT_SERIAL(CRuleNullValOb, CRuleOb, VERSIONABLE_SCHEMA | 0)
