// The installed rule engine.
#include "formmodel/RuleChecker.h"

namespace {
IRuleChecker* g_pChecker = nullptr;
}

IRuleChecker* RuleChecker() { return g_pChecker; }

void RuleSetChecker(IRuleChecker* pChecker) { g_pChecker = pChecker; }
