// fuzz-links: orlund_rc_lib
// The resource compiler's tokenizer, statement parser (all window resource
// statements) and generator on arbitrary script text: faults must come out
// as RcError, never as a crash or a hang.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "RcGenerator.h"
#include "RcParser.h"
#include "RcStatements.h"
#include "RcSymbols.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<rc::SourceLine> lines;
  size_t start = 0;
  int line = 1;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    // Picture files resolve beside the script: a folder that does not exist.
    lines.push_back({text.substr(start, end - start), {"/nonexistent-fuzz-dir/fuzz.rc", line++}});
    start = end + 1;
  }
  std::map<std::string, std::string> defines = {{"ID_ONE", "1"}, {"ID_SELF", "ID_SELF"}, {"ID_EXPR", "(ID_ONE + 2)"}};
  rc::AddBuiltinSymbols(defines);
  try {
    rc::RcParser parser(rc::Tokenize(lines), defines);
    rc::RcScript script;
    rc::RegisterWindowResources(parser, script);
    parser.Parse(script);
    (void)rc::GenerateSource(script, "fuzz", "fuzz.rc");
  } catch (const rc::RcError&) {
  }
  return 0;
}
