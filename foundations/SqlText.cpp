// Normalising and masking of SQL text.
#include "foundations/SqlText.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

bool IsSeparator(char c) { return c == ',' || c == '=' || c == '<' || c == '>'; }

// Tab counts as a blank between words; without that a statement laid out
// with tabs would never show " FROM " and friends to the analysis.
bool IsBlankOutside(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

size_t SeqLen(const std::string& s, size_t i) {
  return size_t(AfxUtf8CharBytes(s.data() + i, s.data() + s.size()));
}

// Index of the quote that closes the literal opened at iOpen, treating a
// doubled quote inside as part of the literal; npos when it is not closed.
size_t FindLiteralEnd(const std::string& s, size_t iOpen) {
  const char q = s[iOpen];
  size_t i = iOpen + 1;
  while (i < s.size()) {
    if (s[i] == q) {
      if (i + 1 < s.size() && s[i + 1] == q) {
        i += 2;
        continue;
      }
      return i;
    }
    ++i;
  }
  return std::string::npos;
}

}  // namespace

void NormalizeSqlText(CString& strText, BOOL bUpper, BOOL bKeepLiterals) {
  strText.Trim();
  const std::string& in = strText.str();
  std::string out;
  out.reserve(in.size());

  bool bInQuote = false;
  bool bInBracket = false;
  bool bInLiteral = false;
  bool bPendingBlank = false;
  bool bLastSeparator = false;

  // The pending blank goes out as one blank unless a separator was written
  // last or (for ordinary characters) the character itself is a separator.
  auto put = [&](char c, bool bSeparatorChar) {
    if (bPendingBlank && !bLastSeparator && !bSeparatorChar) out += ' ';
    bPendingBlank = false;
    out += c;
  };

  for (size_t i = 0; i < in.size(); ++i) {
    char c = in[i];
    if (bInLiteral) {  // a doubled apostrophe closes and opens again
      out += c;
      bInLiteral = c != '\'';
      continue;
    }
    if (c == '\r' || c == '\n') c = ' ';

    if (static_cast<unsigned char>(c) >= 0x80) {
      const size_t n = SeqLen(in, i);
      put(c, false);
      out.append(in, i + 1, n - 1);
      i += n - 1;
      bLastSeparator = false;
      continue;
    }
    if (c == '"') {
      bInQuote = !bInQuote;
      put(c, false);
      bLastSeparator = false;
      continue;
    }
    if (bInQuote) {
      out += c;
      continue;
    }
    if (bInBracket) {
      if (c == ']') {
        bInBracket = false;
        put(c, false);
        bLastSeparator = false;
      } else {
        out += c;
      }
      continue;
    }
    if (c == '\'' && bKeepLiterals) {
      bInLiteral = true;
      put(c, false);
      bLastSeparator = false;
      continue;
    }
    if (c == '[') {
      bInBracket = true;
      put(c, false);
      bLastSeparator = false;
      continue;
    }
    if (IsBlankOutside(c)) {
      if (!bLastSeparator) bPendingBlank = true;
      continue;
    }
    if (bUpper) c = AfxAsciiUpper(c);
    const bool bSeparator = IsSeparator(c);
    put(c, bSeparator);
    bLastSeparator = bSeparator;
  }
  strText = std::move(out);
}

void MaskQuotedText(CString& strText, BOOL bQuotesOnly) {
  std::string& s = strText.str();
  // One pass finds the closed literals and the balanced parentheses (a quote
  // without its closer and an unmatched parenthesis are ordinary
  // characters); then the inside of every outermost range is masked.
  std::vector<std::pair<size_t, size_t>> ranges;
  std::vector<size_t> open;
  for (size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (c == '\'' || c == '"') {
      const size_t iEnd = FindLiteralEnd(s, i);
      if (iEnd == std::string::npos) continue;
      ranges.emplace_back(i, iEnd);
      i = iEnd;
    } else if (bQuotesOnly) {
      continue;
    } else if (c == '(') {
      open.push_back(i);
    } else if (c == ')' && !open.empty()) {
      ranges.emplace_back(open.back(), i);
      open.pop_back();
    }
  }
  std::sort(ranges.begin(), ranges.end());
  size_t nMaskedTo = 0;  // ranges starting before this lie inside one already masked
  for (const auto& [iOpen, iClose] : ranges) {
    if (iOpen < nMaskedTo) continue;
    for (size_t k = iOpen + 1; k < iClose; ++k) s[k] = '"';
    nMaskedTo = iClose;
  }
}
