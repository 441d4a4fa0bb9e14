// Splits the system's SQL text into tokens for the dialect translator:
// string literals (with their G, N or X prefix), delimited identifiers,
// comments, "?" markers and "&Name" parameters stay whole, so that nothing
// inside them is ever taken for a keyword. Which quote delimits identifiers
// and which literals follows the server's quote style.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "kolt/Status.h"

namespace kolt {

enum class TokenKind { Space, Comment, Word, QuotedIdent, String, Number, Marker, Parameter, Punct };

struct SqlToken {
  TokenKind kind;
  std::string_view text;  // as written, quotes and prefix included
  char prefix = 0;        // G, N or X before a string literal (upper case), else 0

  bool isWord(std::string_view upperWord) const;  // ASCII case-insensitive
  bool isPunct(char c) const { return kind == TokenKind::Punct && text.size() == 1 && text[0] == c; }
  bool significant() const { return kind != TokenKind::Space && kind != TokenKind::Comment; }
};

// swappedQuotes: identifiers in apostrophes and literals in quotation marks.
// decimalComma: "1,5" is one number (the server separates list items with
// a blank after the comma). An unterminated literal, identifier or comment
// gives -10/42603 (literal) or -104/42601.
Status tokenizeSql(std::string_view sql, bool swappedQuotes, std::vector<SqlToken>& out, bool decimalComma = false);

// The contents of a string literal or delimited identifier token, with
// doubled quotes made single.
std::string unquoteToken(const SqlToken& t);

// ASCII upper case, as identifiers and keywords fold.
std::string asciiUpper(std::string_view s);
bool equalsNoCase(std::string_view a, std::string_view b);

}  // namespace kolt
