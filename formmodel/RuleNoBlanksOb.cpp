// Run-time class of CRuleNoBlanksOb; the base stores its fields.
#include "formmodel/RuleNoBlanksOb.h"

IMPLEMENT_SERIAL(CRuleNoBlanksOb, CRuleOb, VERSIONABLE_SCHEMA | 0)
