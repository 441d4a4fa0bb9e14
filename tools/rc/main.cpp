// orlund_rc: compiles a resource script (.rc, UTF-8) into a C++ source that
// registers its tables at start-up.
//   orlund_rc script.rc -o out.cpp [--name table] [-I dir]... [--depfile out.d] [--strings-only]
//             [--defaults] [--function name]
// --strings-only compiles the string tables and passes over everything else,
// for programs and tests without the window layer. --defaults makes the
// string table one of defaults, which every other table overrides.
// --function registers from that function instead of at start-up.
#include <cctype>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>

#include "RcGenerator.h"
#include "RcParser.h"
#include "RcPreprocessor.h"
#include "RcStatements.h"
#include "RcSymbols.h"

namespace {

bool ValidUtf8(const std::string& s) {
  for (size_t i = 0; i < s.size();) {
    auto c = static_cast<unsigned char>(s[i]);
    size_t n = c < 0x80 ? 1 : (c >= 0xC2 && c < 0xE0) ? 2 : (c >= 0xE0 && c < 0xF0) ? 3 : (c >= 0xF0 && c < 0xF5) ? 4 : 0;
    if (n == 0 || i + n > s.size()) return false;
    for (size_t k = 1; k < n; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    i += n;
  }
  return true;
}

std::string DepEscape(const std::string& p) {
  std::string out;
  for (char c : p) {
    if (c == ' ' || c == '#') out += '\\';
    if (c == '$') out += '$';
    out += c;
  }
  return out;
}

// Writes only when the text changed, so that dependants do not rebuild.
bool WriteIfChanged(const std::string& path, const std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (in) {
    std::stringstream ss;
    ss << in.rdbuf();
    if (ss.str() == text) return true;
  }
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  return bool(out.flush());
}

int Usage() {
  std::fprintf(stderr,
               "usage: orlund_rc script.rc -o out.cpp [--name table] [-I dir]... [--depfile out.d] [--strings-only]"
               " [--defaults] [--function name]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string input, output, name, depfile;
  std::vector<std::string> includes;
  bool stringsOnly = false;
  rc::GenerateOptions options;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
    if (a == "-o") output = value();
    else if (a == "--name") name = value();
    else if (a == "--depfile") depfile = value();
    else if (a == "-I") includes.push_back(value());
    else if (a == "--strings-only") stringsOnly = true;
    else if (a == "--defaults") options.defaults = true;
    else if (a == "--function") options.function = value();
    else if (a.rfind("-I", 0) == 0) includes.push_back(a.substr(2));
    else if (!a.empty() && a[0] != '-' && input.empty()) input = a;
    else return Usage();
  }
  if (input.empty() || output.empty()) return Usage();
  for (size_t i = 0; i < options.function.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(options.function[i]);
    if (!(std::isalpha(c) || c == '_' || (i > 0 && std::isdigit(c)))) return Usage();
  }
  if (name.empty()) {
    name = input.substr(input.find_last_of('/') + 1);
    name = name.substr(0, name.find('.'));
  }
  try {
    rc::RcPreprocessor pp(includes);
    auto lines = pp.Run(input);
    for (const auto& l : lines)
      if (!ValidUtf8(l.text)) throw rc::RcError(l.pos, "the script is not UTF-8");
    std::map<std::string, std::string> defines = pp.Defines();
    rc::AddBuiltinSymbols(defines);
    rc::RcParser parser(rc::Tokenize(lines), defines);
    rc::RcScript script;
    if (!stringsOnly) rc::RegisterWindowResources(parser, script);
    parser.Parse(script);
    if (!WriteIfChanged(output, rc::GenerateSource(script, name, input, options))) {
      std::fprintf(stderr, "%s: error: cannot write\n", output.c_str());
      return 1;
    }
    if (!depfile.empty()) {
      std::string deps = DepEscape(output) + ":";
      for (const auto& f : pp.Files()) deps += " " + DepEscape(f);
      for (const auto& f : script.inputs) deps += " " + DepEscape(f);
      WriteIfChanged(depfile, deps + "\n");
    }
  } catch (const rc::RcError& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}
