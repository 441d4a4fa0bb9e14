// Tokenizer of the system's SQL dialect.
#include "kolt/SqlTokenizer.h"

#include <cctype>

namespace kolt {

namespace {

// Cuts SQL text into tokens and offers the helpers for comparing and unquoting them. tokenizeSql
// looks at the first byte of what remains, picks a token kind, moves its index past the token and
// records a view of that stretch, so after success the tokens joined together give the text back,
// blanks and comments included. The views point into the caller's text, which must outlive them.
// An opening quote, or a comment's opening, without its end stops the work with an error status,
// leaving the tokens found before it.
bool isWordStart(unsigned char c) { return std::isalpha(c) || c == '_' || c == '@' || c == '#' || c == '$' || c >= 0x80; }
bool isWordChar(unsigned char c) { return isWordStart(c) || std::isdigit(c); }

// Finds the closing quote at or after i, stepping over doubled quotes.
// Returns the index one past it, or npos.
std::size_t closeQuote(std::string_view s, std::size_t i, char q) {
  // For 'it''s' the search starts at 1, steps over the pair at 3 and 4, and returns 7, one past
  // the quote at 6.
  while (i < s.size()) {
    if (s[i] == q) {
      if (i + 1 < s.size() && s[i + 1] == q) {
        i += 2;
        continue;
      }
      return i + 1;
    }
    ++i;
  }
  return std::string_view::npos;
}

// A literal or identifier the text ends inside, named by its first 20 bytes
// or so: never a character cut in two, which would garble the message.
Status unterminated(int sqlcode, const char* sqlstate, const char* what, std::string_view s, std::size_t start) {
  // With a three-byte character at bytes 19 to 21 of the literal, the cut at 20 falls on a
  // continuation byte and moves back to 19.
  std::size_t end = start + 20 < s.size() ? start + 20 : s.size();
  while (end > start && end < s.size() && (static_cast<unsigned char>(s[end]) & 0xC0) == 0x80) --end;
  return Status::sqlError(sqlcode, sqlstate, "以 " + std::string(s.substr(start, end - start)) + " 開頭的" + what + "沒有結束。");
}

}  // namespace

// A delimited identifier has another kind, so "SELECT" in quotes does not match the keyword.
bool SqlToken::isWord(std::string_view upperWord) const {
  return kind == TokenKind::Word && equalsNoCase(text, upperWord);
}

// Letters outside a to z are left as they are, so the bytes of UTF-8 names survive and the locale
// has no influence.
std::string asciiUpper(std::string_view s) {
  std::string r(s);
  for (char& c : r)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return r;
}

bool equalsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
    if (x != y) return false;
  }
  return true;
}

// Meant for String and QuotedIdent tokens: the first and last characters are dropped unseen as
// quotes, after the prefix if there is one. The token 'it''s' gives it's.
std::string unquoteToken(const SqlToken& t) {
  std::string_view s = t.text;
  if (t.prefix) s.remove_prefix(1);
  if (s.size() < 2) return std::string(s);
  char q = s.front();
  s = s.substr(1, s.size() - 2);
  std::string r;
  r.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    r += s[i];
    if (s[i] == q && i + 1 < s.size() && s[i + 1] == q) ++i;
  }
  return r;
}

Status tokenizeSql(std::string_view s, bool swapped, std::vector<SqlToken>& out, bool decimalComma) {
  out.clear();
  // One of the two quote characters opens names and the other literals; the branches below compare
  // with these, so the style is decided once.
  const char identQuote = swapped ? '\'' : '"';
  const char litQuote = swapped ? '"' : '\'';
  std::size_t i = 0;
  while (i < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    std::size_t start = i;
    if (std::isspace(c)) {
      while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
      out.push_back({TokenKind::Space, s.substr(start, i - start)});
    } else if (c == '-' && i + 1 < s.size() && s[i + 1] == '-') {
      while (i < s.size() && s[i] != '\n') ++i;
      out.push_back({TokenKind::Comment, s.substr(start, i - start)});
    } else if (c == '/' && i + 1 < s.size() && s[i + 1] == '*') {
      std::size_t e = s.find("*/", i + 2);
      if (e == std::string_view::npos) return Status::sqlError(-104, "42601", "註解沒有結束：缺少 \"*/\"。");
      i = e + 2;
      out.push_back({TokenKind::Comment, s.substr(start, i - start)});
    } else if (c == static_cast<unsigned char>(litQuote)) {
      std::size_t e = closeQuote(s, i + 1, litQuote);
      if (e == std::string_view::npos) return unterminated(-10, "42603", "字串常數", s, start);
      i = e;
      out.push_back({TokenKind::String, s.substr(start, i - start)});
    } else if (c == static_cast<unsigned char>(identQuote)) {
      std::size_t e = closeQuote(s, i + 1, identQuote);
      if (e == std::string_view::npos) return unterminated(-104, "42601", "分隔識別字", s, start);
      i = e;
      out.push_back({TokenKind::QuotedIdent, s.substr(start, i - start)});
    } else if ((c == 'G' || c == 'g' || c == 'N' || c == 'n' || c == 'X' || c == 'x') && i + 1 < s.size() &&
               s[i + 1] == litQuote) {
      // This branch stands before the one for words; otherwise the prefix would become a word of
      // its own and the literal would lose it. The search starts two further on, past prefix and
      // quote.
      std::size_t e = closeQuote(s, i + 2, litQuote);
      if (e == std::string_view::npos) return unterminated(-10, "42603", "字串常數", s, start);
      i = e;
      out.push_back({TokenKind::String, s.substr(start, i - start), static_cast<char>(std::toupper(c))});
    } else if (isWordStart(c)) {
      while (i < s.size() && isWordChar(static_cast<unsigned char>(s[i]))) ++i;
      out.push_back({TokenKind::Word, s.substr(start, i - start)});
    } else if (std::isdigit(c) || (c == '.' && i + 1 < s.size() && std::isdigit(static_cast<unsigned char>(s[i + 1])))) {
      while (i < s.size() && (std::isdigit(static_cast<unsigned char>(s[i])) || s[i] == '.' ||
                              (decimalComma && s[i] == ',' && i + 1 < s.size() &&
                               std::isdigit(static_cast<unsigned char>(s[i + 1])))))
        ++i;
      // An exponent belongs to the number only when a digit follows: "1.5E-3" is one token, while
      // "1E" gives the number 1 and the word E.
      if (i < s.size() && (s[i] == 'E' || s[i] == 'e')) {
        std::size_t j = i + 1;
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
        if (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j]))) {
          i = j;
          while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i;
        }
      }
      out.push_back({TokenKind::Number, s.substr(start, i - start)});
    } else if (c == '?') {
      ++i;
      out.push_back({TokenKind::Marker, s.substr(start, 1)});
    } else if (c == '&' && i + 1 < s.size() && isWordStart(static_cast<unsigned char>(s[i + 1]))) {
      ++i;
      while (i < s.size() && isWordChar(static_cast<unsigned char>(s[i]))) ++i;
      out.push_back({TokenKind::Parameter, s.substr(start, i - start)});
    } else {
      // Two-character operators stay together so that "<=" is never split.
      if (i + 1 < s.size()) {
        std::string_view two = s.substr(i, 2);
        if (two == "<=" || two == ">=" || two == "<>" || two == "!=" || two == "||" || two == "::") {
          i += 2;
          out.push_back({TokenKind::Punct, two});
          continue;
        }
      }
      // Any byte no branch claimed becomes a token of its own, such as an "&" with no name after
      // it, so the loop moves on with every pass.
      ++i;
      out.push_back({TokenKind::Punct, s.substr(start, 1)});
    }
  }
  return {};
}

}  // namespace kolt
