// Number, currency and date formats of the locale service, checked and
// prepared once and then applied to many values: what GetNumberFormatA,
// GetCurrencyFormatA and GetDateFormatA answer for each value (they are
// made of these), without their per-call set-up. A list of ten thousand
// rows formats each column's cells with one of them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "win32/Win32.h"

struct LocaleData;

class CLocaleNumberFormat {
public:
  // FALSE, leaving the format unusable, where GetNumberFormatA (with
  // dwFlags 0) or GetCurrencyFormatA would refuse the structure.
  bool Prepare(LCID lcid, const NUMBERFMTA& format);
  bool Prepare(LCID lcid, const CURRENCYFMTA& format);
  // The locale's own number or currency format (no structure given).
  void PrepareLocale(LCID lcid, bool bCurrency);
  bool IsReady() const { return m_bReady; }

  // The value (an optional "-", digits with at most one ".") formatted
  // into out, which it replaces; FALSE, out unchanged, when the value is
  // no such number or the format is not ready.
  bool Format(std::string_view value, std::string& out) const;
  // The same text by the general steps, which Format takes for what its
  // direct path does not cover (groups of unequal sizes, very long values).
  bool FormatInGeneral(std::string_view value, std::string& out) const;
  // What Format gives for the digits of a whole number, written from the
  // value itself (a list's integer cells): no text to scan, no rounding.
  bool FormatWhole(long long value, std::string& out) const;

private:
  // The direct path's pieces, resolved after each Prepare.
  void Compile();
  // Writes n whole digits at o in groups of m_nGroup with the thousands
  // separator between them; the end of what it wrote.
  char* WriteGrouped(char* o, const char* digits, size_t n) const;

  bool m_bReady = false;
  bool m_bDirect = false;  // one group size (or none): Format writes the digits straight out
  size_t m_nGroup = 0;     // 0: no grouping
  std::string m_strPositivePrefix, m_strPositiveSuffix, m_strNegativePrefix, m_strNegativeSuffix;
  bool m_bCurrency = false;
  unsigned m_nDigits = 0;
  unsigned m_nLeadingZero = 0;
  unsigned m_nNegativeOrder = 0;
  unsigned m_nPositiveOrder = 0;
  std::vector<int> m_groups;  // sizes from the right; the last repeats, 0 ends grouping
  std::string m_strDecimal, m_strThousand, m_strSign, m_strSymbol;
};

class CLocaleDatePicture {
public:
  // FALSE, leaving the picture unusable, where GetDateFormatA would refuse
  // the flags; lpFormat null takes the locale's short or long date.
  bool Prepare(LCID lcid, DWORD dwFlags, LPCSTR lpFormat);
  bool IsReady() const { return m_pLocale != nullptr; }

  // The date formatted into out, which it replaces; FALSE, out unchanged,
  // for a date off the calendar or outside the years 1601 to 30827.
  bool Format(const SYSTEMTIME& date, std::string& out) const;
  // The same text by the general steps (Format writes into a buffer of
  // the picture's longest text when it fits).
  bool FormatInGeneral(const SYSTEMTIME& date, std::string& out) const;

private:
  struct Token {
    char letter = 0;  // 0 for literal text
    int count = 0;
    std::string text;
  };
  const LocaleData* m_pLocale = nullptr;
  std::vector<Token> m_tokens;
  size_t m_nLongest = 0;      // the longest text the picture can give
  bool m_bWeekday = false;    // whether it names the day of the week
};
