// Random values of every kind a large object holds, for the tests that walk
// them through the value viewers and the zoom dialog: text (ASCII, CJK and
// an emoji, control characters, NUL, LF, CR LF and lone CR line ends),
// Latin-1 text (no UTF-8), binary bytes and rich text. A fixed seed and a
// modest count by default; ORLUND_LOB_CASES asks for more, ORLUND_LOB_SEED
// for another seed. Each case prints its seed and index on failure.
#pragma once

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace lobvalues {

enum class Kind { Utf8Text, ControlText, Latin1, Binary, Rich };

inline const char* KindName(Kind k) {
  switch (k) {
    case Kind::Utf8Text: return "utf8";
    case Kind::ControlText: return "controls";
    case Kind::Latin1: return "latin1";
    case Kind::Binary: return "binary";
    case Kind::Rich: return "rtf";
  }
  return "?";
}

inline unsigned Seed() {
  const char* s = std::getenv("ORLUND_LOB_SEED");
  return s ? unsigned(std::strtoul(s, nullptr, 10)) : 94u;
}

inline int Count(int nDefault) {
  const char* s = std::getenv("ORLUND_LOB_CASES");
  return s ? std::max(1, std::atoi(s)) : nDefault;
}

inline std::string Make(Kind kind, std::mt19937& rng, size_t nMax = 60) {
  std::uniform_int_distribution<size_t> len(0, nMax);
  const size_t n = len(rng);
  auto pick = [&](const std::vector<std::string>& parts) {
    return parts[std::uniform_int_distribution<size_t>(0, parts.size() - 1)(rng)];
  };
  std::string out;
  switch (kind) {
    case Kind::Utf8Text: {
      static const std::vector<std::string> parts = {"a", "Z", " ", "7", "é", "字", "\xF0\x9F\x98\x80", "\n",
                                                     "\r\n", "\t", ".", "{", "]]>", "<&>"};
      while (out.size() < n) out += pick(parts);
      break;
    }
    case Kind::ControlText: {
      static const std::vector<std::string> parts = {"x", "字", "\r", "\n", "\r\n", "\t", std::string(1, '\0'),
                                                     "\x01", "\x1B", "\x7F", " "};
      while (out.size() < n) out += pick(parts);
      break;
    }
    case Kind::Latin1: {
      static const std::vector<std::string> parts = {"caf", "\xE9", "\xFC", "\xA0", "a", " ", "\n"};
      while (out.size() < n) out += pick(parts);
      if (out.find_first_of("\xE9\xFC\xA0") == std::string::npos) out += "\xE9";
      break;
    }
    case Kind::Binary:
      for (size_t i = 0; i < n; ++i) out += char(std::uniform_int_distribution<int>(0, 255)(rng));
      break;
    case Kind::Rich: {
      static const std::vector<std::string> parts = {"plain ", "{\\b bold} ", "{\\i it} ", "\\par ", "word "};
      out = "{\\rtf1\\ansi ";
      while (out.size() < n + 12) out += pick(parts);
      out += "}";
      break;
    }
  }
  return out;
}

// Whether after is before with ins inserted at one place.
inline bool IsInsertion(const std::string& before, const std::string& after, const std::string& ins) {
  if (after.size() != before.size() + ins.size()) return false;
  for (size_t k = 0; k <= before.size(); ++k)
    if (after.compare(0, k, before, 0, k) == 0 && after.compare(k, ins.size(), ins) == 0 &&
        after.compare(k + ins.size(), std::string::npos, before, k, std::string::npos) == 0)
      return true;
  return false;
}

inline std::string Printable(const std::string& s) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : s) {
    if (c >= 0x20 && c < 0x7F && c != '\\') out += char(c);
    else out += std::string("\\x") + kHex[c >> 4] + kHex[c & 15];
  }
  return out;
}

}  // namespace lobvalues
