// Currency amounts with overflow-checked arithmetic.
#include "com/OleCurrency.h"

namespace {

COleCurrency Invalid() {
  COleCurrency c;
  c.m_status = COleCurrency::invalid;
  return c;
}

// Takes a result computed in 128 bits, where two 64-bit amounts or an amount times a LONG cannot
// overflow. The range test must come before the cast, which would otherwise wrap silently.
COleCurrency FromWide(__int128 v) {
  if (v < INT64_MIN || v > INT64_MAX) return Invalid();
  CY cy;
  cy.int64 = LONGLONG(v);
  return COleCurrency(cy);
}

// Invalid outranks null: null with invalid gives invalid, null with valid gives null.
COleCurrency::CurrencyStatus Combined(COleCurrency::CurrencyStatus a, COleCurrency::CurrencyStatus b) {
  if (a == COleCurrency::invalid || b == COleCurrency::invalid) return COleCurrency::invalid;
  if (a == COleCurrency::null || b == COleCurrency::null) return COleCurrency::null;
  return COleCurrency::valid;
}

}  // namespace

COleCurrency& COleCurrency::operator=(CURRENCY cySrc) {
  m_cur = cySrc;
  m_status = valid;
  return *this;
}

COleCurrency& COleCurrency::operator=(const VARIANT& varSrc) {
  VARIANT v;
  VariantInit(&v);
  if (SUCCEEDED(VariantChangeType(&v, &varSrc, 0, VT_CY))) {
    m_cur = v.cyVal;
    m_status = valid;
  } else {
    m_cur.int64 = 0;
    m_status = invalid;
  }
  VariantClear(&v);
  return *this;
}

// Both parts carry their own sign: (12, 3400) stores 123400, which is 12.34, while -1.5 needs (-1,
// -5000), since (-1, 5000) gives -0.5.
void COleCurrency::SetCurrency(LONG nUnits, LONG nFractionalUnits) {
  *this = FromWide(__int128(nUnits) * 10000 + nFractionalUnits);
}

BOOL COleCurrency::ParseCurrency(LPCTSTR lpszCurrency, DWORD dwFlags, LCID lcid) {
  CY cy;
  if (!lpszCurrency || FAILED(VarCyFromStr(lpszCurrency, lcid, dwFlags, &cy))) {
    m_cur.int64 = 0;
    m_status = invalid;
    return FALSE;
  }
  *this = cy;
  return TRUE;
}

CString COleCurrency::Format(DWORD dwFlags, LCID lcid) const {
  if (m_status == null) return CString();
  if (m_status != valid) return CString("Invalid Currency");
  BSTR text = nullptr;
  if (FAILED(VarBstrFromCy(m_cur, lcid, dwFlags, &text))) return CString("Invalid Currency");
  // The length comes from the BSTR's prefix, and the text is freed only after the string has been
  // built from it.
  CString s(text, int(SysStringLen(text)));
  SysFreeString(text);
  return s;
}

// Unless both operands are valid, the result is value 0 with the combined status.
COleCurrency COleCurrency::operator+(const COleCurrency& o) const {
  CurrencyStatus s = Combined(m_status, o.m_status);
  if (s != valid) {
    COleCurrency c;
    c.m_status = s;
    return c;
  }
  return FromWide(__int128(m_cur.int64) + o.m_cur.int64);
}

COleCurrency COleCurrency::operator-(const COleCurrency& o) const {
  CurrencyStatus s = Combined(m_status, o.m_status);
  if (s != valid) {
    COleCurrency c;
    c.m_status = s;
    return c;
  }
  return FromWide(__int128(m_cur.int64) - o.m_cur.int64);
}

// The operand is a plain integer, so the scale stays put: 1.5 times 3 is 15000 * 3 = 45000, or
// 4.5.
COleCurrency COleCurrency::operator*(LONG nOperand) const {
  if (m_status != valid) return *this;
  return FromWide(__int128(m_cur.int64) * nOperand);
}

// Truncates toward zero at the fourth decimal: 2 divided by 3 is 20000 / 3 = 6666, or 0.6666.
COleCurrency COleCurrency::operator/(LONG nOperand) const {
  if (m_status != valid) return *this;
  if (nOperand == 0) return Invalid();
  return FromWide(__int128(m_cur.int64) / nOperand);
}

COleCurrency COleCurrency::operator-() const {
  if (m_status != valid) return *this;
  // Widened before negating, because the lowest 64-bit value has no positive counterpart; it comes
  // out invalid.
  return FromWide(-__int128(m_cur.int64));
}
