// A value's key for sorting by its column's SQL type: numbers as numbers
// (exact for decimals, 64 bits for integers), dates and times by their
// fields, other texts by the user locale's collation, ignoring case, kana
// type and width. A text with no value of its type sorts before every
// value. The grid's rows and the list controls' rows sort by it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "afx/String.h"
#include "win32/Win32.h"

// One key made comparable once, so that a long sort compares numbers and
// bytes rather than texts.
struct CTypedSortKey {
  enum Kind : uint8_t { kNone, kInteger, kFloat, kDecimal, kText };
  Kind nKind = kNone;
  int8_t nSign = 0;  // kDecimal: -1, 0 or 1
  int64_t n = 0;     // kInteger: the value; kDecimal: the exponent
  double d = 0;      // kFloat
  std::string s;     // kDecimal: significant digits; kText: the collation key

  // The key of a text of a column of SQL type nType (nullable bit cleared
  // or not): a value as stored, or as shown (grouping separators, currency
  // symbols and a percent sign drop out, parentheses before the digits
  // stand for a negative sign). chDecimal is the locale's decimal
  // separator.
  static CTypedSortKey Make(int nType, const CString& strText, char chDecimal);
  // The locale's decimal separator, for Make.
  static char LocaleDecimal();
  // Whether a column of the type sorts by collation keys.
  static bool IsTextType(int nType);
  // Appends a text's collation key: bytes whose order is the order of the
  // user locale's comparison (case, kana type and width ignored).
  static void AppendTextKey(const CString& strText, std::string& out, LCID lcid = LOCALE_USER_DEFAULT);
  static void AppendTextKey(std::string_view text, std::string& out, LCID lcid = LOCALE_USER_DEFAULT);
  // Negative, 0 or positive, ascending.
  static int Compare(const CTypedSortKey& a, const CTypedSortKey& b);
};
