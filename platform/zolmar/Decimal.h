// CDecimal: exact decimal numbers for values of DECIMAL and NUMERIC columns
// and for formulas. A value is a sign, up to 64 significant digits and a
// scale (digits after the point, at most 64); the servers' largest DECIMAL
// has 31 digits, so intermediate results keep twice that.
//
// Rounding, wherever digits are dropped (division, square root, products
// with more than 64 digits, Set with a scale, Format with decimals), is half
// away from zero. A quotient is computed to 64 significant digits and its
// trailing zeros after the point are dropped (1/4 is 0.25, 1/3 is 0.333...
// with 64 threes). Sums, differences and products keep their exact scale.
// Failures throw CDecimalException* (see DecimalException.h).
#pragma once

#include <compare>
#include <cstdint>
#include <vector>

#include "afx/String.h"
#include "zolmar/DecimalException.h"

class CDecimal {
public:
  // Precision or scale argument meaning "as the value has it".
  static constexpr int kAsIs = int(0x80000001);
  static constexpr int kMaxDigits = 64;
  static constexpr int kMaxScale = 64;

  CDecimal() = default;
  CDecimal(int n) { Set(static_cast<long long>(n)); }
  CDecimal(long n) { Set(static_cast<long long>(n)); }
  CDecimal(long long n) { Set(n); }
  CDecimal(double d) { Set(d); }
  explicit CDecimal(const char* text) { Set(text); }

  // Text: blanks, an optional sign, digits with at most one decimal point
  // (chDecimal), an optional exponent ("e" or "E", optional sign, digits),
  // blanks. nScale (0..64) rounds to that many decimals; nPrecision (1..64)
  // limits the digits before the point to nPrecision - scale. Throws
  // invalidText, overflow or invalidArgument; the value is unchanged then.
  void Set(const char* text, int nPrecision = kAsIs, int nScale = kAsIs, char chDecimal = '.');
  // The shortest digits that read back as the same double; infinities and
  // NaN throw notANumber.
  void Set(double d, int nPrecision = kAsIs, int nScale = kAsIs);
  void Set(long long n);

  // Text with nDecimals digits after the point (-1: the value's own scale),
  // chNegative before a negative value, thousands grouped by chThousand when
  // bGrouping, "0.5" rather than ".5" when bLeadingZero.
  CString Format(int nDecimals = -1, char chNegative = '-', bool bGrouping = false, bool bLeadingZero = true,
                 char chDecimal = '.', char chThousand = ',') const;

  // The nearest double.
  double ToDouble() const;
  // The integer part (truncated toward zero); throws overflow when it does
  // not fit.
  long long ToInt64() const;
  int ToInt() const;

  // Rounds to nScale decimals (0..64), half away from zero.
  CDecimal Round(int nScale) const;
  // Square root to 64 significant digits; a negative value throws domain.
  CDecimal Sqrt() const;
  CDecimal Abs() const;

  bool IsZero() const { return m_digits.empty(); }
  bool IsNegative() const { return m_negative; }
  int Sign() const { return IsZero() ? 0 : (m_negative ? -1 : 1); }
  // Significant digits of the coefficient (at least 1) and digits after the point.
  int GetPrecision() const;
  int GetScale() const { return m_scale; }

  CDecimal operator-() const;
  CDecimal operator+() const { return *this; }
  CDecimal& operator+=(const CDecimal& b);
  CDecimal& operator-=(const CDecimal& b);
  CDecimal& operator*=(const CDecimal& b);
  CDecimal& operator/=(const CDecimal& b);
  CDecimal& operator%=(const CDecimal& b);  // remainder of the truncated quotient, sign of the dividend

  friend CDecimal operator+(CDecimal a, const CDecimal& b) { return a += b; }
  friend CDecimal operator-(CDecimal a, const CDecimal& b) { return a -= b; }
  friend CDecimal operator*(CDecimal a, const CDecimal& b) { return a *= b; }
  friend CDecimal operator/(CDecimal a, const CDecimal& b) { return a /= b; }
  friend CDecimal operator%(CDecimal a, const CDecimal& b) { return a %= b; }

  // Comparison by value: 1.50 == 1.5.
  friend bool operator==(const CDecimal& a, const CDecimal& b) { return Compare(a, b) == 0; }
  friend std::strong_ordering operator<=>(const CDecimal& a, const CDecimal& b) { return Compare(a, b) <=> 0; }
  static int Compare(const CDecimal& a, const CDecimal& b);

private:
  // Coefficient digits, least significant first, no high zeros; empty for 0.
  using Digits = std::vector<uint8_t>;

  void Normalize();
  void StripFractionZeros();
  static Digits Scaled(const Digits& d, int nShift);

  bool m_negative = false;
  Digits m_digits;
  int m_scale = 0;
};
