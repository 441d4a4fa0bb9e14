// Reading and writing the registry export text format: a header line, then
// "[ROOT\path]" sections with "name"="text", "name"=dword:..., "name"=hex:...
// and "name"=hex(N):... lines ("@" names the default value).
#include "win32/RegistryStore.h"

#include <cstdio>

#include "win32/Win32.h"

namespace win32reg {
namespace {

// Turns registry export text into a RegKey tree and back, while the RegKey lookups defined here
// keep one node per name whatever its ASCII case. Reading goes line by line: a section line walks
// or creates the path from the root and makes that key current, and the value lines after it are
// decoded by ParseData and stored there. Writing walks the tree depth first and picks, for each
// value, the shortest form the reader turns back into the same bytes, with plain hex as the
// fallback. The two directions depend on each other, so a change to quoting, line folding or type
// notation has to be made in both.
constexpr std::string_view kHeader = "Windows Registry Editor Version 5.00";
// Accepted when reading only; the writer puts out kHeader.
constexpr std::string_view kOldHeader = "REGEDIT4";

// Folds A to Z alone and ignores the locale, so the bytes of non-ASCII names compare exactly.
// EqualNoCase and FoldName both rely on it, which keeps value names and key names under the same
// rule.
char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  return true;
}

std::string_view TrimSpace(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// Gives -1 for a character that is no hex digit, so callers must test the sign before they use the
// result.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads a quoted text at s[pos] (which is '"'); on success pos is past the
// closing quote. Only \\ and \" are escapes, as the format writes them.
bool ReadQuoted(std::string_view s, size_t& pos, std::string& out, std::string& why) {
  out.clear();
  for (size_t i = pos + 1; i < s.size(); ++i) {
    char c = s[i];
    if (c == '"') {
      pos = i + 1;
      return true;
    }
    // The escaped character is consumed together with its backslash, so an escaped quote does not
    // end the text: "a\"b" yields a"b. A backslash before anything else, or at the end of the
    // line, is an error rather than a literal.
    if (c == '\\') {
      if (i + 1 >= s.size() || (s[i + 1] != '\\' && s[i + 1] != '"')) {
        why = "bad escape in quoted text";
        return false;
      }
      out += s[++i];
    } else {
      out += c;
    }
  }
  why = "quoted text is not closed";
  return false;
}

// Reads two-digit bytes separated by commas, with blanks allowed around each. An empty list is
// valid and gives no data, but a trailing comma is refused. For "01, ff" the result is the bytes 1
// and 255.
bool ParseHexBytes(std::string_view s, std::vector<BYTE>& out, std::string& why) {
  out.clear();
  s = TrimSpace(s);
  if (s.empty()) return true;
  size_t i = 0;
  while (true) {
    std::string_view rest = TrimSpace(s.substr(i));
    if (rest.size() < 2 || HexDigit(rest[0]) < 0 || HexDigit(rest[1]) < 0) {
      why = "bad hex byte";
      return false;
    }
    out.push_back(BYTE(HexDigit(rest[0]) * 16 + HexDigit(rest[1])));
    rest = TrimSpace(rest.substr(2));
    if (rest.empty()) return true;
    if (rest[0] != ',') {
      why = "hex bytes must be separated by commas";
      return false;
    }
    rest.remove_prefix(1);
    if (TrimSpace(rest).empty()) {
      why = "hex list ends with a comma";
      return false;
    }
    // s was trimmed at the start, so rest is still a tail of it and the difference in length is
    // the offset of the next byte.
    i = s.size() - rest.size();
  }
}

// Chooses the type by the prefix: a quote, "dword:" or "hex", all matched in lower case. Sets only
// v.type and v.data; the caller has already filled in the name.
bool ParseData(std::string_view s, RegValue& v, std::string& why) {
  s = TrimSpace(s);
  if (!s.empty() && s[0] == '"') {
    size_t pos = 0;
    std::string text;
    if (!ReadQuoted(s, pos, text, why)) return false;
    if (!TrimSpace(s.substr(pos)).empty()) {
      why = "text after the closing quote";
      return false;
    }
    v.type = REG_SZ;
    v.data.assign(text.begin(), text.end());
    // Stored text data includes its terminator, so "ab" becomes the bytes 61 62 00 and an empty
    // text is a single zero byte.
    v.data.push_back(0);
    return true;
  }
  if (s.substr(0, 6) == "dword:") {
    std::string_view digits = s.substr(6);
    // Eight digits fill 32 bits exactly, so the loop below cannot overflow.
    if (digits.empty() || digits.size() > 8) {
      why = "dword needs 1 to 8 hex digits";
      return false;
    }
    DWORD n = 0;
    for (char c : digits) {
      int d = HexDigit(c);
      if (d < 0) {
        why = "bad hex digit in dword";
        return false;
      }
      n = n * 16 + DWORD(d);
    }
    v.type = REG_DWORD;
    // Stored low byte first whatever the host's byte order: dword:201 becomes 01 02 00 00.
    // WriteKey puts the bytes together in the same order.
    v.data = {BYTE(n), BYTE(n >> 8), BYTE(n >> 16), BYTE(n >> 24)};
    return true;
  }
  if (s.substr(0, 3) == "hex") {
    std::string_view rest = s.substr(3);
    DWORD type = REG_BINARY;
    if (!rest.empty() && rest[0] == '(') {
      size_t close = rest.find(')');
      // The bracket sits at index 0, so close - 1 is the number of digits. Refusing 1 and anything
      // above 9 leaves one to eight digits, which fit a DWORD.
      if (close == std::string_view::npos || close == 1 || close > 9) {
        why = "bad hex(type)";
        return false;
      }
      type = 0;
      for (char c : rest.substr(1, close - 1)) {
        int d = HexDigit(c);
        if (d < 0) {
          why = "bad hex(type)";
          return false;
        }
        type = type * 16 + DWORD(d);
      }
      rest = rest.substr(close + 1);
    }
    if (rest.empty() || rest[0] != ':') {
      why = "expected ':' after hex";
      return false;
    }
    v.type = type;
    if (!ParseHexBytes(rest.substr(1), v.data, why)) return false;
    // A text value must end in its terminator, as every reader expects.
    if (type == REG_SZ || type == REG_EXPAND_SZ) {
      if (v.data.empty() || v.data.back() != 0) v.data.push_back(0);
    }
    return true;
  }
  why = "unknown value data";
  return false;
}

}  // namespace

std::string FoldName(std::string_view s) {
  std::string r(s);
  for (char& c : r) c = AsciiLower(c);
  return r;
}

// The pointer is borrowed from the tree. It stays valid while the key remains in its parent, even
// when siblings are added, because each node is held by its own unique_ptr.
RegKey* RegKey::Find(std::string_view child) const {
  auto it = subkeys.find(FoldName(child));
  return it == subkeys.end() ? nullptr : it->second.get();
}

RegKey& RegKey::Child(std::string_view child) {
  auto& slot = subkeys[FoldName(child)];
  // An empty slot means the name is new. The spelling is recorded only at that moment, so a later
  // "SOFTWARE" finds the key made as "Software" and leaves its name alone.
  if (!slot) {
    slot = std::make_unique<RegKey>();
    slot->name = std::string(child);
  }
  return *slot;
}

// Returns a pointer into the values vector, which adding or removing a value can invalidate. An
// empty name finds the default value.
RegValue* RegKey::FindValue(std::string_view valueName) {
  for (auto& v : values)
    if (EqualNoCase(v.name, valueName)) return &v;
  return nullptr;
}

const RegValue* RegKey::FindValue(std::string_view valueName) const {
  // The cast is sound because the other overload changes nothing.
  return const_cast<RegKey*>(this)->FindValue(valueName);
}

// Stops at the first fault, and root then holds whatever was read before it, so a caller must
// check the result before using the tree.
bool ParseRegistryText(std::string_view text, std::string_view rootName, RegKey& root, ParseError& error) {
  root.values.clear();
  root.subkeys.clear();
  root.name = std::string(rootName);
  error = ParseError{};
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);

  auto fail = [&](int line, std::string why) {
    error.line = line;
    error.message = std::move(why);
    return false;
  };

  RegKey* current = nullptr;
  bool sawHeader = false;
  int lineNo = 0;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t eol = text.find('\n', pos);
    if (eol == std::string_view::npos) eol = text.size();
    std::string line(text.substr(pos, eol - pos));
    // After a last line without a newline this lands one past the end, which the loop condition
    // and the continuation check below both allow for.
    pos = eol + 1;
    ++lineNo;
    int firstLine = lineNo;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.find('\0') != std::string::npos) return fail(lineNo, "NUL byte in the text");

    std::string_view trimmed = TrimSpace(line);
    // Only blank lines may come before the header; even a comment there is a fault.
    if (!sawHeader) {
      if (trimmed.empty()) continue;
      if (trimmed != kHeader && trimmed != kOldHeader) return fail(lineNo, "missing header line");
      sawHeader = true;
      continue;
    }
    if (trimmed.empty() || trimmed[0] == ';') continue;

    if (trimmed[0] == '[') {
      // The last bracket closes the section, so a key name may itself contain ']'.
      size_t close = trimmed.rfind(']');
      if (close == std::string_view::npos || !TrimSpace(trimmed.substr(close + 1)).empty())
        return fail(lineNo, "section line must end with ']'");
      std::string_view path = trimmed.substr(1, close - 1);
      if (!path.empty() && path[0] == '-') return fail(lineNo, "key deletion is not supported in this file");
      size_t bs = path.find('\\');
      std::string_view head = path.substr(0, bs);
      if (!EqualNoCase(head, rootName))
        return fail(lineNo, "section is not under " + std::string(rootName));
      current = &root;
      // bs is the backslash before the next part. For HKEY_CURRENT_USER\Software\App it starts at
      // 17 and next is 26, so the part is the 8 characters of "Software"; the following round
      // finds no further backslash and takes the rest. Missing parents are created on the way, so
      // they need no sections of their own.
      while (bs != std::string_view::npos) {
        size_t next = path.find('\\', bs + 1);
        std::string_view part = path.substr(bs + 1, next == std::string_view::npos ? std::string_view::npos : next - bs - 1);
        if (part.empty()) return fail(lineNo, "empty key name in section");
        current = &current->Child(part);
        bs = next;
      }
      continue;
    }

    if (!current) return fail(lineNo, "value outside any section");
    RegValue v;
    size_t p = 0;
    std::string why;
    std::string_view body = trimmed;
    if (body[0] == '@') {
      p = 1;
    } else if (body[0] == '"') {
      if (!ReadQuoted(body, p, v.name, why)) return fail(lineNo, why);
      // An empty name marks the default value in the tree, so a quoted one would collide with '@'.
      if (v.name.empty()) return fail(lineNo, "empty value name (the default value is written @)");
    } else {
      return fail(lineNo, "expected a section or a value");
    }
    std::string_view rest = TrimSpace(body.substr(p));
    if (rest.empty() || rest[0] != '=') return fail(lineNo, "expected '=' after the value name");
    std::string data(TrimSpace(rest.substr(1)));
    // Hex lists continue over lines ending in a backslash.
    if (data.substr(0, 3) == "hex") {
      while (!data.empty() && data.back() == '\\') {
        data.pop_back();
        if (pos >= text.size()) return fail(firstLine, "hex list continues past the end of the file");
        size_t e = text.find('\n', pos);
        if (e == std::string_view::npos) e = text.size();
        std::string more(text.substr(pos, e - pos));
        pos = e + 1;
        // Continuation lines are counted too, which keeps the line numbers of later faults right.
        ++lineNo;
        if (!more.empty() && more.back() == '\r') more.pop_back();
        data += std::string(TrimSpace(more));
      }
    }
    if (!ParseData(data, v, why)) return fail(lineNo, why);
    // When a name is repeated, the last data wins, but the value keeps its first position and
    // spelling.
    if (RegValue* old = current->FindValue(v.name)) {
      old->type = v.type;
      old->data = std::move(v.data);
    } else {
      current->values.push_back(std::move(v));
    }
  }
  // A file of blank lines (no header) is an empty registry, like a missing one.
  return true;
}

namespace {

std::string Quote(std::string_view s) {
  std::string r = "\"";
  for (char c : s) {
    if (c == '\\' || c == '"') r += '\\';
    r += c;
  }
  r += '"';
  return r;
}

// A text value is written quoted when it reads back the same: one
// terminator at the end and no control characters.
bool QuotableText(const std::vector<BYTE>& d) {
  // The loop leaves out the final terminator, so a lone zero byte passes as empty text, while a
  // zero inside the data counts as a control character and sends the value to hex.
  if (d.empty() || d.back() != 0) return false;
  for (size_t i = 0; i + 1 < d.size(); ++i)
    if (d[i] < 0x20 || d[i] == 0x7F) return false;
  return true;
}

void WriteHex(std::string& out, size_t prefixLen, const std::vector<BYTE>& d) {
  static const char digits[] = "0123456789abcdef";
  size_t col = prefixLen;
  for (size_t i = 0; i < d.size(); ++i) {
    out += digits[d[i] >> 4];
    out += digits[d[i] & 15];
    col += 2;
    if (i + 1 < d.size()) {
      out += ',';
      ++col;
      // Folds only after a comma with another byte to come, so the reader can drop the backslash
      // and indent and join the pieces. A continuation line starts at column 2 and takes 3 columns
      // a byte, so it breaks after 25 bytes, at 77.
      if (col > 76) {
        out += "\\\n  ";
        col = 2;
      }
    }
  }
}

void WriteKey(std::string& out, const RegKey& key, const std::string& path) {
  out += "[" + path + "]\n";
  for (const auto& v : key.values) {
    std::string line = v.name.empty() ? std::string("@") : Quote(v.name);
    line += '=';
    if (v.type == REG_SZ && QuotableText(v.data)) {
      line += Quote(std::string_view(reinterpret_cast<const char*>(v.data.data()), v.data.size() - 1));
      out += line;
    } else if (v.type == REG_DWORD && v.data.size() == 4) {
      char buf[20];
      DWORD n = DWORD(v.data[0]) | DWORD(v.data[1]) << 8 | DWORD(v.data[2]) << 16 | DWORD(v.data[3]) << 24;
      std::snprintf(buf, sizeof buf, "dword:%08x", unsigned(n));
      out += line + buf;
    } else {
      if (v.type == REG_BINARY) {
        line += "hex:";
      } else {
        char buf[20];
        std::snprintf(buf, sizeof buf, "hex(%x):", unsigned(v.type));
        line += buf;
      }
      out += line;
      WriteHex(out, line.size(), v.data);
    }
    out += '\n';
  }
  out += '\n';
  // Children come out in order of folded name, but the path uses the spelling each key was created
  // with.
  for (const auto& [folded, child] : key.subkeys) WriteKey(out, *child, path + "\\" + child->name);
}

}  // namespace

std::string FormatRegistryText(const RegKey& root, std::string_view rootName) {
  std::string out(kHeader);
  out += "\n\n";
  // A root without values gets no section of its own. Nothing is lost, since the parser starts
  // from an existing root.
  if (!root.values.empty()) {
    WriteKey(out, root, std::string(rootName));
  } else {
    for (const auto& [folded, child] : root.subkeys) WriteKey(out, *child, std::string(rootName) + "\\" + child->name);
  }
  return out;
}

}  // namespace win32reg
