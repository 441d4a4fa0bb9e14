// The locale number parser. Symbols (signs, separators, currency) are the
// user's locale's and are compared with the locale's comparison ignoring
// case and width; conversion is independent of the process's C locale.
#include "foundations/ParseLocaleNumber.h"

#include <charconv>
#include <cmath>
#include <string>

#include "win32/Win32.h"

namespace {

CString LocaleText(LCTYPE type, const char* pszDefault) {
  char buf[32] = {};
  if (GetLocaleInfo(LOCALE_USER_DEFAULT, type, buf, int(sizeof buf)) <= 0 || !buf[0]) return CString(pszDefault);
  return CString(buf);
}

class CNumberScanner {
public:
  CNumberScanner(const std::string& text, size_t nPos, size_t nEnd) : m_text(text), m_nPos(nPos), m_nEnd(nEnd) {}

  // TRUE and past the symbol when it stands at the current place.
  bool Take(const CString& strSymbol) {
    if (!At(strSymbol)) return false;
    m_nPos += size_t(strSymbol.GetLength());
    return true;
  }
  // TRUE when the symbol stands at the current place (not taken).
  bool At(const CString& strSymbol) const {
    const size_t n = size_t(strSymbol.GetLength());
    return n != 0 && m_nEnd - m_nPos >= n &&
           CompareString(LOCALE_USER_DEFAULT, NORM_IGNORECASE | NORM_IGNOREKANATYPE | NORM_IGNOREWIDTH,
                         m_text.data() + m_nPos, int(n), strSymbol.GetString(), int(n)) == CSTR_EQUAL;
  }
  bool TakeChar(char ch) {
    if (m_nPos < m_nEnd && m_text[m_nPos] == ch) {
      ++m_nPos;
      return true;
    }
    return false;
  }
  // Blanks, the no-break spaces a format puts before a symbol among them.
  void SkipBlanks() {
    for (;;) {
      if (m_nPos < m_nEnd && (m_text[m_nPos] == ' ' || m_text[m_nPos] == '\t')) ++m_nPos;
      else if (m_text.compare(m_nPos, 2, "\xC2\xA0") == 0 && m_nPos + 2 <= m_nEnd) m_nPos += 2;
      else if (m_text.compare(m_nPos, 3, "\xE2\x80\xAF") == 0 && m_nPos + 3 <= m_nEnd) m_nPos += 3;
      else return;
    }
  }
  bool AtEnd() const { return m_nPos >= m_nEnd; }
  char Peek() const { return m_nPos < m_nEnd ? m_text[m_nPos] : '\0'; }

private:
  const std::string& m_text;
  size_t m_nPos;
  size_t m_nEnd;
};

const char* const kSpaces[] = {" ", "\xC2\xA0", "\xE2\x80\xAF"};  // space, no-break, narrow no-break

bool IsSpaceText(const CString& strText) {
  for (const char* pszSpace : kSpaces)
    if (strText == pszSpace) return true;
  return false;
}

bool TakeSpace(CNumberScanner& scan) {
  for (const char* pszSpace : kSpaces)
    if (scan.Take(CString(pszSpace))) return true;
  return false;
}

struct CAffixes {
  bool bSign = false;
  bool bNegative = false;
  bool bCurrency = false;
  bool bPercent = false;
};

// Signs, currency symbol and "%" before or after the number, each once.
// FALSE when one comes a second time.
bool ScanAffixes(CNumberScanner& scan, CAffixes& seen, const CString& strNegative, const CString& strPositive,
                 const CString& strCurrency) {
  for (;;) {
    if (scan.Take(strNegative) || scan.TakeChar('-')) {
      if (seen.bSign) return false;
      seen.bSign = seen.bNegative = true;
    } else if (scan.Take(strPositive)) {
      if (seen.bSign) return false;
      seen.bSign = true;
    } else if (scan.Take(strCurrency)) {
      if (seen.bCurrency) return false;
      seen.bCurrency = true;
    } else if (scan.TakeChar('%')) {
      if (seen.bPercent) return false;
      seen.bPercent = true;
    } else {
      return true;
    }
  }
}

}  // namespace

BOOL ParseLocaleNumber(const char* pszText, const CString& strCurrency, BOOL* pIsInteger, int* pIntValue,
                       double* pDoubleValue, CString* pPlainText) {
  if (pIsInteger) *pIsInteger = FALSE;
  const CString strNegative = LocaleText(LOCALE_SNEGATIVESIGN, "-");
  const CString strPositive = LocaleText(LOCALE_SPOSITIVESIGN, "+");
  const CString strThousands = LocaleText(LOCALE_STHOUSAND, ",");
  const CString strDecimal = LocaleText(LOCALE_SDECIMAL, ".");
  // A style that groups with a space (fr: U+202F) takes any of the spaces a
  // keyboard types there.
  const bool bSpaceGroups = IsSpaceText(strThousands);

  CString strText(pszText ? pszText : "");
  strText.Trim();
  const std::string& text = strText.str();
  CAffixes seen;
  CNumberScanner scan(text, 0, text.size());
  auto affixes = [&]() {
    scan.SkipBlanks();
    const bool bTaken = ScanAffixes(scan, seen, strNegative, strPositive, strCurrency);
    scan.SkipBlanks();
    return bTaken;
  };
  if (!affixes()) return FALSE;
  // Parentheses stand for the negative sign; a currency symbol or "%" may
  // stand inside or outside them, as the formats put them ("($1.10)",
  // "(12.50)%").
  const bool bParentheses = scan.TakeChar('(');
  if (bParentheses) {
    if (seen.bSign) return FALSE;
    seen.bSign = seen.bNegative = true;
    if (!affixes()) return FALSE;
  }

  std::string plain;
  bool bDecimal = false, bExponent = false;
  for (;;) {
    const char ch = scan.Peek();
    if (ch >= '0' && ch <= '9') {
      plain += ch;
      scan.TakeChar(ch);
    } else if (scan.Take(strThousands) || (bSpaceGroups && TakeSpace(scan))) {
      // Thousands separators may stand anywhere in the digits.
    } else if (scan.Take(strDecimal)) {
      if (bDecimal || bExponent) return FALSE;
      bDecimal = true;
      plain += '.';
    } else if ((ch == 'e' || ch == 'E') && !scan.At(strCurrency)) {
      // An exponent, unless the currency symbol stands here ("12.50EUR").
      if (bExponent) return FALSE;
      bExponent = true;
      scan.TakeChar(ch);
      plain += 'E';
      if (scan.Take(strNegative) || scan.TakeChar('-'))
        plain += '-';
      else
        scan.Take(strPositive);
    } else {
      break;
    }
  }

  if (!affixes()) return FALSE;
  if (bParentheses && (!scan.TakeChar(')') || !affixes())) return FALSE;
  if (!scan.AtEnd() || plain.empty()) return FALSE;
  if (seen.bNegative) plain.insert(plain.begin(), '-');

  const char* pFirst = plain.data();
  const char* pLast = plain.data() + plain.size();
  double dValue = 0;
  BOOL bInteger = FALSE;
  int nValue = 0;
  if (bDecimal || bExponent) {
    auto [p, ec] = std::from_chars(pFirst, pLast, dValue);
    if (p != pLast || ec != std::errc()) return FALSE;
    if (dValue >= -2147483648.0 && dValue <= 2147483647.0 && std::floor(dValue) == dValue) {
      bInteger = TRUE;
      nValue = int(dValue);
    }
  } else {
    long long llValue = 0;
    auto [p, ec] = std::from_chars(pFirst, pLast, llValue);
    if (p != pLast) return FALSE;
    if (ec == std::errc() && llValue >= -2147483648LL && llValue <= 2147483647LL) {
      bInteger = TRUE;
      nValue = int(llValue);
    }
    // Beyond 64 bits the digits still make a number, only not an integer.
    auto [q, ecd] = std::from_chars(pFirst, pLast, dValue);
    if (q != pLast || ecd != std::errc()) return FALSE;
  }
  if (pPlainText) *pPlainText += CString(plain);
  if (pIsInteger) *pIsInteger = bInteger;
  if (pIntValue && bInteger) *pIntValue = nValue;
  if (pDoubleValue) *pDoubleValue = dValue;
  return TRUE;
}

BOOL PlainNumberToInt64(const CString& strPlain, long long& nValue) {
  const std::string& s = strPlain.str();
  size_t i = 0;
  const bool bNegative = i < s.size() && s[i] == '-';
  if (bNegative) ++i;
  // The significant digits and the power of ten they are scaled by.
  std::string digits;
  long long nScale = 0;
  bool bAny = false;
  for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i, bAny = true) digits += s[i];
  if (i < s.size() && s[i] == '.') {
    for (++i; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i, bAny = true) {
      digits += s[i];
      --nScale;
    }
  }
  if (!bAny) return FALSE;
  if (i < s.size() && s[i] == 'E') {
    ++i;
    const bool bNegativeExponent = i < s.size() && s[i] == '-';
    if (bNegativeExponent) ++i;
    if (i == s.size()) return FALSE;
    long long nExponent = 0;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i)
      if (nExponent < 1000000) nExponent = nExponent * 10 + (s[i] - '0');
    nScale += bNegativeExponent ? -nExponent : nExponent;
  }
  if (i != s.size()) return FALSE;
  const size_t nFirst = digits.find_first_not_of('0');
  if (nFirst == std::string::npos) {
    nValue = 0;
    return TRUE;
  }
  digits.erase(0, nFirst);
  // A fraction must be all zeros; a scale beyond 19 digits cannot fit.
  while (nScale < 0 && !digits.empty()) {
    if (digits.back() != '0') return FALSE;
    digits.pop_back();
    ++nScale;
  }
  if (nScale < 0) nScale = 0;
  if (nScale > 19 || digits.size() + size_t(nScale) > 19) return FALSE;
  digits.append(size_t(nScale), '0');
  unsigned long long nMagnitude = 0;
  for (char ch : digits) nMagnitude = nMagnitude * 10 + unsigned(ch - '0');
  const unsigned long long nLimit = 9223372036854775807ULL + (bNegative ? 1 : 0);
  if (nMagnitude > nLimit) return FALSE;
  nValue = bNegative ? static_cast<long long>(0 - nMagnitude) : static_cast<long long>(nMagnitude);
  return TRUE;
}
