// ParseLocaleNumber: a number as users type it in their locale (signs,
// thousands and decimal separators, parentheses for negative amounts, a
// currency symbol or a percent sign before or after) turned into a plain
// number text and its value.
#pragma once

#include "afx/String.h"

// TRUE when the whole text is a number. strCurrency is the currency symbol
// that may precede or follow the number ("" accepts none). pPlainText is
// appended to: an optional "-", digits, an optional "." and digits, an
// optional "E" with an optional "-" and digits. *pIsInteger is TRUE when
// the value is a whole number within 32 bits (*pIntValue is then the
// value); *pDoubleValue is the value. Every out pointer may be null.
BOOL ParseLocaleNumber(const char* pszText, const CString& strCurrency, BOOL* pIsInteger, int* pIntValue,
                       double* pDoubleValue, CString* pPlainText);

// TRUE when a plain number text (as ParseLocaleNumber writes it) is a whole
// number within 64 bits; *pValue is then that number, exact to the last
// digit.
BOOL PlainNumberToInt64(const CString& strPlain, long long& nValue);
