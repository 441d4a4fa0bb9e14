// FormModelRegisterClasses: makes every persistent class of the form model
// creatable by the name an archive stores, even in a program whose linker
// would otherwise drop the objects nothing else references. Both programs
// call it at start-up.
#pragma once

void FormModelRegisterClasses();
