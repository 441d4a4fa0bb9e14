// COleCurrency: a currency amount (CY, the value times 10000) with a status;
// shown and read through the locale's number form.
#pragma once

#include "afx/String.h"
#include "com/OleAuto.h"

class COleCurrency {
public:
  enum CurrencyStatus { valid = 0, invalid = 1, null = 2 };

  COleCurrency() : m_status(valid) { m_cur.int64 = 0; }
  COleCurrency(CURRENCY cySrc) : m_cur(cySrc), m_status(valid) {}
  COleCurrency(const VARIANT& varSrc) { *this = varSrc; }
  // Units and ten-thousandths; invalid when the amount does not fit.
  COleCurrency(LONG nUnits, LONG nFractionalUnits) { SetCurrency(nUnits, nFractionalUnits); }

  COleCurrency& operator=(CURRENCY cySrc);
  // VT_CY as is; other types are converted (invalid when they cannot be).
  COleCurrency& operator=(const VARIANT& varSrc);

  CurrencyStatus GetStatus() const { return m_status; }
  void SetStatus(CurrencyStatus status) { m_status = status; }
  void SetCurrency(LONG nUnits, LONG nFractionalUnits);

  // FALSE (value 0, invalid) when the text is no amount.
  BOOL ParseCurrency(LPCTSTR lpszCurrency, DWORD dwFlags = 0, LCID lcid = LANG_USER_DEFAULT);
  // "" when null, "Invalid Currency" when invalid.
  CString Format(DWORD dwFlags = 0, LCID lcid = LANG_USER_DEFAULT) const;

  operator CURRENCY() const { return m_cur; }

  bool operator==(const COleCurrency& o) const {
    return m_status == o.m_status && (m_status != valid || m_cur.int64 == o.m_cur.int64);
  }
  bool operator!=(const COleCurrency& o) const { return !(*this == o); }
  bool operator<(const COleCurrency& o) const { return m_cur.int64 < o.m_cur.int64; }
  bool operator>(const COleCurrency& o) const { return m_cur.int64 > o.m_cur.int64; }
  bool operator<=(const COleCurrency& o) const { return m_cur.int64 <= o.m_cur.int64; }
  bool operator>=(const COleCurrency& o) const { return m_cur.int64 >= o.m_cur.int64; }

  // Results that overflow are invalid.
  COleCurrency operator+(const COleCurrency& o) const;
  COleCurrency operator-(const COleCurrency& o) const;
  COleCurrency operator*(LONG nOperand) const;
  COleCurrency operator/(LONG nOperand) const;
  COleCurrency operator-() const;

  CY m_cur;
  CurrencyStatus m_status;
};
