// The resource compiler's preprocessor (see RcPreprocessor.h).
#include "RcPreprocessor.h"

#include <cctype>
#include <fstream>
#include <sstream>

#include "RcLexer.h"

namespace rc {
namespace {

// Reads a script and its includes recursively and returns the active script lines, each with its
// file and line. ReadFile strips comments, joins continued directives and sends each directive to
// Directive, which changes the defines or the stack of conditions, or calls ReadFile again for an
// include. The stack, the defines and the list of files are shared by all nesting levels, so a
// header's definitions hold for the lines that follow its #include. Run clears only the stack;
// defines and files carry over from one call to the next.
std::string Trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t\r");
  if (b == std::string::npos) return "";
  size_t e = s.find_last_not_of(" \t\r");
  return s.substr(b, e - b + 1);
}

std::string DirOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : path.substr(0, slash);
}

bool FileExists(const std::string& path) {
  std::ifstream f(path);
  return f.good();
}

// Headers of the platform's own resource tools that scripts name; their
// contents are not needed here.
bool IsSystemHeader(const std::string& name) {
  static const char* const known[] = {"afxres.h", "windows.h", "winres.h", "winresrc.h", "commctrl.h",
                                      "winuser.h", "afxres.rc", "afxprint.rc", "afxolecl.rc", "afxolesv.rc",
                                      "afxdb.rc", "ntverp.h", "dlgs.h"};
  std::string lower;
  for (char c : name) lower += char(std::tolower(static_cast<unsigned char>(c)));
  // Only the last path component counts, in lower case, so "Inc\AfxRes.h" matches afxres.h.
  size_t slash = lower.find_last_of("/\\");
  if (slash != std::string::npos) lower = lower.substr(slash + 1);
  for (const char* k : known)
    if (lower == k) return true;
  return false;
}

// Removes comments from one line; inBlock carries /* */ across lines.
std::string StripComments(const std::string& line, bool& inBlock) {
  std::string out;
  bool inString = false;
  for (size_t i = 0; i < line.size(); ++i) {
    char c = line[i];
    if (inBlock) {
      if (c == '*' && i + 1 < line.size() && line[i + 1] == '/') {
        inBlock = false;
        ++i;
        out += ' ';
      }
      continue;
    }
    if (inString) {
      out += c;
      // The character after a backslash is copied unseen, so \" does not close the string and a //
      // further on in it is kept as text.
      if (c == '\\' && i + 1 < line.size()) {
        out += line[++i];
      } else if (c == '"') {
        if (i + 1 < line.size() && line[i + 1] == '"') out += line[++i];
        else inString = false;
      }
      continue;
    }
    if (c == '"') {
      inString = true;
      out += c;
    } else if (c == '/' && i + 1 < line.size() && line[i + 1] == '/') {
      break;
    } else if (c == '/' && i + 1 < line.size() && line[i + 1] == '*') {
      inBlock = true;
      ++i;
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

std::vector<SourceLine> RcPreprocessor::Run(const std::string& path) {
  std::vector<SourceLine> out;
  m_conds.clear();
  ReadFile(path, true, 0, out);
  return out;
}

std::string RcPreprocessor::FindInclude(const std::string& name, const std::string& fromDir) const {
  std::string n = name;
  for (char& c : n)
    if (c == '\\') c = '/';
  // An absolute name is tried as it stands. Others are tried beside the including file first, then
  // in the include directories in order; an empty result means not found.
  if (!n.empty() && n[0] == '/') return FileExists(n) ? n : "";
  if (FileExists(fromDir + "/" + n)) return fromDir + "/" + n;
  for (const auto& d : m_includeDirs)
    if (FileExists(d + "/" + n)) return d + "/" + n;
  return "";
}

void RcPreprocessor::ReadFile(const std::string& path, bool script, int depth, std::vector<SourceLine>& out) {
  // Stops a header that includes itself without a guard, before the recursion exhausts the stack.
  if (depth > 32) throw RcError(SourcePos{path, 0}, "includes nest too deeply");
  std::ifstream in(path, std::ios::binary);
  if (!in) throw RcError(SourcePos{path, 0}, "cannot read the file");
  m_files.push_back(path);
  std::stringstream ss;
  ss << in.rdbuf();
  std::string text = ss.str();
  // A UTF-8 byte order mark would hide a '#' at the start of the first line.
  if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);

  // Conditions must balance within each file: the stack has to be this deep again when the file
  // ends.
  size_t condsAtStart = m_conds.size();
  bool inBlock = false;
  std::string pending;  // a directive continued with a backslash
  int pendingLine = 0;
  int lineNo = 0;
  std::istringstream lines(text);
  std::string raw;
  while (std::getline(lines, raw)) {
    ++lineNo;
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    std::string line = StripComments(raw, inBlock);
    if (!pending.empty()) {
      line = pending + " " + line;
      pending.clear();
    } else {
      pendingLine = lineNo;
    }
    SourcePos pos{path, pendingLine};
    std::string t = Trim(line);
    if (!t.empty() && t[0] == '#') {
      if (t.back() == '\\') {
        t.pop_back();
        pending = t;
        continue;
      }
      std::string rest = Trim(t.substr(1));
      // Splitting also at '(', a quote and '<' lets #if(X) and #include<x.h> work without a space.
      size_t sp = rest.find_first_of(" \t(\"<");
      std::string dir = rest.substr(0, sp);
      std::string arg = sp == std::string::npos ? "" : Trim(rest.substr(sp));
      Directive(arg, pos, dir, script, depth, out);
      continue;
    }
    bool active = m_conds.empty() || m_conds.back().active;
    if (script && active && !t.empty()) out.push_back(SourceLine{line, pos});
  }
  if (m_conds.size() != condsAtStart) throw RcError(SourcePos{path, lineNo}, "#if without #endif");
}

bool RcPreprocessor::Directive(const std::string& arg, const SourcePos& pos, const std::string& dir, bool script,
                               int depth, std::vector<SourceLine>& out) {
  bool active = m_conds.empty() || m_conds.back().active;
  if (dir == "if" || dir == "ifdef" || dir == "ifndef") {
    bool on = false;
    // Inside an inactive region the condition is not evaluated, but an entry is still pushed
    // below, so that the matching #endif has something to pop.
    if (active) {
      if (dir == "if") {
        on = EvalCondition(arg, pos) != 0;
      } else {
        std::string name = arg.substr(0, arg.find_first_of(" \t"));
        if (name.empty()) throw RcError(pos, "#" + dir + " needs a name");
        // True when both sides agree: a defined name under #ifdef, or an undefined one under
        // #ifndef.
        on = (m_defines.count(name) != 0) == (dir == "ifdef");
      }
    }
    m_conds.push_back(Cond{active && on, on, active});
    return true;
  }
  if (dir == "elif" || dir == "else" || dir == "endif") {
    if (m_conds.empty()) throw RcError(pos, "#" + dir + " without #if");
    Cond& c = m_conds.back();
    if (dir == "endif") {
      m_conds.pop_back();
    } else if (dir == "else") {
      c.active = c.parentOn && !c.taken;
      c.taken = true;
    } else {
      // The condition is evaluated only if the parent is active and no branch was taken. For #if
      // 0, #elif 1, #else, the #elif sets taken and the #else stays off.
      bool on = c.parentOn && !c.taken && EvalCondition(arg, pos) != 0;
      c.active = on;
      c.taken = c.taken || on;
    }
    return true;
  }
  // The conditionals above had to be followed even in inactive regions; from here on, directives
  // in such regions have no effect, #error and unknown ones included.
  if (!active) return true;
  if (dir == "define") {
    size_t sp = arg.find_first_of(" \t(");
    std::string name = arg.substr(0, sp);
    if (name.empty()) throw RcError(pos, "#define needs a name");
    // Only a '(' directly after the name marks a macro with arguments. "#define X (1)" has a space
    // first and defines X as (1).
    if (sp != std::string::npos && arg[sp] == '(') return true;  // macros with arguments are not ids
    m_defines[name] = sp == std::string::npos ? "" : Trim(arg.substr(sp));
    return true;
  }
  if (dir == "undef") {
    m_defines.erase(Trim(arg));
    return true;
  }
  if (dir == "include") {
    if (arg.size() < 2 || !((arg[0] == '"' && arg.find('"', 1) != std::string::npos) ||
                            (arg[0] == '<' && arg.find('>') != std::string::npos)))
      throw RcError(pos, "#include needs \"file\" or <file>");
    char close = arg[0] == '"' ? '"' : '>';
    std::string name = arg.substr(1, arg.find(close, 1) - 1);
    std::string found = FindInclude(name, DirOf(pos.file));
    if (found.empty()) {
      if (arg[0] == '<' || IsSystemHeader(name)) return true;
      throw RcError(pos, "cannot find include file " + name);
    }
    // Scripts included from a script (".rc", ".rc2") give statements;
    // headers give only their definitions.
    bool isScript = script && (found.size() > 3 && (found.substr(found.size() - 3) == ".rc" ||
                                                    found.substr(found.size() - 4) == ".rc2"));
    // The flag can only turn off on the way down: a .rc file included from a header gives no
    // statements either.
    ReadFile(found, isScript, depth + 1, out);
    return true;
  }
  if (dir == "pragma" || dir == "line" || dir == "warning") return true;
  if (dir == "error") throw RcError(pos, "#error " + arg);
  throw RcError(pos, "unknown directive #" + dir);
}

long long RcPreprocessor::EvalCondition(const std::string& expr, const SourcePos& pos) {
  auto tokens = TokenizeText(expr, pos);
  if (tokens.empty()) throw RcError(pos, "#if needs an expression");
  size_t i = 0;
  // Undefined names count as 0 here, and the check below refuses anything left over after the
  // expression.
  long long v = EvalExpression(tokens, i, m_defines, true);
  if (i != tokens.size()) throw RcError(pos, "unexpected text in #if expression");
  return v;
}

}  // namespace rc
