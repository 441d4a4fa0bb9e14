// Modules of the programs: parts that need large libraries (the PostgreSQL
// client with its Kerberos, LDAP and TLS chain; the multimedia back end with
// its sound server and codecs) are shared objects opened on first use, so a
// start that needs neither maps neither.
//
// A module is looked for in one place only: the folder ORLUND_MODULE_DIR
// names when that is set (the build tree's tests and benchmarks, whose
// programs live in folders of their own), else beside the running program,
// then in ../lib/orlund from there (the installed layout).
#pragma once

#include <string>

// The entry point `entry` (a function with C linkage) of the module file
// `file` (e.g. "kolt_postgres.so"), opening the module the first time; it
// stays open for the rest of the process. Null when the module is missing,
// cannot be loaded or lacks the entry point: error then names the module and
// says why (the folders searched, or the loader's own text).
void* AfxProgramModuleEntry(const char* file, const char* entry, std::string& error);
