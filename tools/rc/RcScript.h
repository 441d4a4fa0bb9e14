// What the resource compiler reads from a script: the resources it knows,
// kept for the generator. Dialog templates, menus, accelerators and
// pictures get their own lists here when the compiler learns them.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

namespace rc {

// Where a token or line came from, for messages.
struct SourcePos {
  std::string file;
  int line = 0;
};

// A fault in the script: reported as "file:line: error: message".
struct RcError : std::runtime_error {
  RcError(const SourcePos& at, const std::string& message)
      : std::runtime_error(at.file + ":" + std::to_string(at.line) + ": error: " + message), pos(at) {}
  SourcePos pos;
};

struct RcString {
  unsigned id = 0;
  std::string text;  // UTF-8, escapes resolved
  SourcePos pos;
};

struct RcScript {
  std::vector<RcString> strings;
  std::vector<std::string> skipped;  // statements passed over, e.g. "DIALOGEX at x.rc:12"
};

}  // namespace rc
