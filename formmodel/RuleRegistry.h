// RulesRegisterClasses: makes the rule-tree classes creatable by the names
// an archive stores, even in a program whose linker would drop objects that
// nothing else references. Both programs call it at start-up.
#pragma once

void RulesRegisterClasses();
