// The resource compiler's preprocessor: #include, #define/#undef and the
// conditional directives, with comments removed. It yields the script's
// active lines with their origin; included headers contribute only their
// directives, as resource headers hold nothing else of use.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "RcScript.h"

namespace rc {

struct SourceLine {
  std::string text;
  SourcePos pos;
};

class RcPreprocessor {
public:
  explicit RcPreprocessor(std::vector<std::string> includeDirs) : m_includeDirs(std::move(includeDirs)) {}

  // Reads the script and everything it includes. Throws RcError.
  std::vector<SourceLine> Run(const std::string& path);

  const std::map<std::string, std::string>& Defines() const { return m_defines; }
  // Every file read, for the build's dependency list.
  const std::vector<std::string>& Files() const { return m_files; }

private:
  void ReadFile(const std::string& path, bool script, int depth, std::vector<SourceLine>& out);
  bool Directive(const std::string& line, const SourcePos& pos, const std::string& dir, bool script, int depth,
                 std::vector<SourceLine>& out);
  long long EvalCondition(const std::string& expr, const SourcePos& pos);
  std::string FindInclude(const std::string& name, const std::string& fromDir) const;

  struct Cond {
    bool active;     // this branch is taken
    bool taken;      // some branch of this #if was taken
    bool parentOn;   // the enclosing region is active
  };
  std::vector<std::string> m_includeDirs;
  std::map<std::string, std::string> m_defines;
  std::vector<std::string> m_files;
  std::vector<Cond> m_conds;
};

}  // namespace rc
