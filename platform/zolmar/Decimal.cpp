// CDecimal arithmetic on base-10 digit vectors. Values are small (at most
// 64 digits, 130 in a product or a dividend), so plain schoolbook
// operations are fast enough and easy to check.
#include "zolmar/Decimal.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace {

using Digits = std::vector<uint8_t>;

[[noreturn]] void Throw(int cause) { throw new CDecimalException(cause); }

void Trim(Digits& d) {
  while (!d.empty() && d.back() == 0)
    d.pop_back();
}

int CompareMag(const Digits& a, const Digits& b) {
  if (a.size() != b.size())
    return a.size() < b.size() ? -1 : 1;
  for (size_t i = a.size(); i-- > 0;) {
    if (a[i] != b[i])
      return a[i] < b[i] ? -1 : 1;
  }
  return 0;
}

Digits AddMag(const Digits& a, const Digits& b) {
  Digits r;
  r.reserve(std::max(a.size(), b.size()) + 1);
  int carry = 0;
  for (size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
    int s = carry + (i < a.size() ? a[i] : 0) + (i < b.size() ? b[i] : 0);
    r.push_back(uint8_t(s % 10));
    carry = s / 10;
  }
  if (carry)
    r.push_back(uint8_t(carry));
  return r;
}

// a - b with a >= b.
Digits SubMag(const Digits& a, const Digits& b) {
  Digits r(a);
  int borrow = 0;
  for (size_t i = 0; i < r.size(); ++i) {
    int s = r[i] - borrow - (i < b.size() ? b[i] : 0);
    borrow = s < 0;
    r[i] = uint8_t(s < 0 ? s + 10 : s);
  }
  Trim(r);
  return r;
}

Digits MulMag(const Digits& a, const Digits& b) {
  if (a.empty() || b.empty())
    return {};
  std::vector<int> acc(a.size() + b.size(), 0);
  for (size_t i = 0; i < a.size(); ++i) {
    for (size_t j = 0; j < b.size(); ++j)
      acc[i + j] += a[i] * b[j];
  }
  Digits r(acc.size());
  int carry = 0;
  for (size_t i = 0; i < acc.size(); ++i) {
    int s = acc[i] + carry;
    r[i] = uint8_t(s % 10);
    carry = s / 10;
  }
  Trim(r);
  return r;
}

// Long division: q = a / b, r = a % b; b is not zero.
void DivMag(const Digits& a, const Digits& b, Digits& q, Digits& r) {
  q.assign(a.size(), 0);
  r.clear();
  for (size_t i = a.size(); i-- > 0;) {
    r.insert(r.begin(), a[i]);
    Trim(r);
    uint8_t n = 0;
    while (CompareMag(r, b) >= 0) {
      r = SubMag(r, b);
      ++n;
    }
    q[i] = n;
  }
  Trim(q);
}

// Drops the nDrop lowest digits, rounding half away from zero.
Digits DropRounded(const Digits& d, int nDrop) {
  if (nDrop <= 0)
    return d;
  if (size_t(nDrop) > d.size())
    return {};
  bool up = d[size_t(nDrop) - 1] >= 5;
  Digits r(d.begin() + nDrop, d.end());
  if (up)
    r = AddMag(r, Digits{1});
  Trim(r);
  return r;
}

Digits FromU64(unsigned long long n) {
  Digits d;
  while (n) {
    d.push_back(uint8_t(n % 10));
    n /= 10;
  }
  return d;
}

}  // namespace

CDecimal::Digits CDecimal::Scaled(const Digits& d, int nShift) {
  if (d.empty() || nShift <= 0)
    return d;
  Digits r(size_t(nShift), 0);
  r.insert(r.end(), d.begin(), d.end());
  return r;
}

// Brings the value within 64 significant digits and 64 decimals by
// rounding the fraction; an integer part longer than 64 digits overflows.
void CDecimal::Normalize() {
  Trim(m_digits);
  int excess = std::max(int(m_digits.size()) - kMaxDigits, m_scale - kMaxScale);
  if (excess > 0) {
    int drop = std::min(excess, m_scale);
    m_digits = DropRounded(m_digits, drop);
    m_scale -= drop;
  }
  if (int(m_digits.size()) - m_scale > kMaxDigits)
    Throw(CDecimalException::overflow);
  if (int(m_digits.size()) > kMaxDigits) {
    // Rounding carried into a new digit: one more decimal goes.
    m_digits = DropRounded(m_digits, 1);
    --m_scale;
  }
  if (m_digits.empty())
    m_negative = false;
}

void CDecimal::StripFractionZeros() {
  size_t n = 0;
  while (n < m_digits.size() && int(n) < m_scale && m_digits[n] == 0)
    ++n;
  m_digits.erase(m_digits.begin(), m_digits.begin() + long(n));
  m_scale -= int(n);
  if (m_digits.empty())
    m_scale = 0;
}

void CDecimal::Set(long long n) {
  m_negative = n < 0;
  unsigned long long u = m_negative ? 0ULL - static_cast<unsigned long long>(n) : static_cast<unsigned long long>(n);
  m_digits = FromU64(u);
  m_scale = 0;
}

void CDecimal::Set(const char* text, int nPrecision, int nScale, char chDecimal) {
  if ((nScale != kAsIs && (nScale < 0 || nScale > kMaxScale)) ||
      (nPrecision != kAsIs && (nPrecision < 1 || nPrecision > kMaxDigits)))
    Throw(CDecimalException::invalidArgument);
  if (!text)
    Throw(CDecimalException::invalidText);
  const char* p = text;
  while (*p == ' ' || *p == '\t')
    ++p;
  bool negative = false;
  if (*p == '+' || *p == '-')
    negative = *p++ == '-';
  std::string digits;  // most significant first
  int scale = 0;
  bool point = false;
  for (;; ++p) {
    if (*p >= '0' && *p <= '9') {
      digits += *p;
      if (point)
        ++scale;
    } else if (*p == chDecimal && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (digits.empty())
    Throw(CDecimalException::invalidText);
  long exponent = 0;
  if (*p == 'e' || *p == 'E') {
    ++p;
    bool expNegative = false;
    if (*p == '+' || *p == '-')
      expNegative = *p++ == '-';
    if (!(*p >= '0' && *p <= '9'))
      Throw(CDecimalException::invalidText);
    for (; *p >= '0' && *p <= '9'; ++p) {
      if (exponent < 100000)
        exponent = exponent * 10 + (*p - '0');
    }
    if (expNegative)
      exponent = -exponent;
  }
  while (*p == ' ' || *p == '\t')
    ++p;
  if (*p)
    Throw(CDecimalException::invalidText);

  CDecimal v;
  v.m_negative = negative;
  for (auto it = digits.rbegin(); it != digits.rend(); ++it)
    v.m_digits.push_back(uint8_t(*it - '0'));
  Trim(v.m_digits);
  if (v.m_digits.empty()) {
    v.m_negative = false;
    exponent = 0;  // 0e+99999 is plain zero
  }
  // The exponent moves the point: a positive one adds zeros when the scale
  // runs out, a negative one raises the scale (rounded by Normalize).
  long newScale = long(scale) - exponent;
  if (newScale < 0) {
    if (-newScale > kMaxDigits)
      Throw(CDecimalException::overflow);
    v.m_digits = Scaled(v.m_digits, int(-newScale));
    newScale = 0;
  } else if (newScale > kMaxScale + kMaxDigits + 1) {
    v.m_digits.clear();  // far below the smallest decimal: rounds to zero
    v.m_negative = false;
    newScale = 0;
  }
  v.m_scale = int(newScale);
  v.Normalize();
  if (nScale != kAsIs)
    v = v.Round(nScale);
  if (nPrecision != kAsIs && int(v.m_digits.size()) - v.m_scale > nPrecision - v.m_scale)
    Throw(CDecimalException::overflow);
  *this = std::move(v);
}

void CDecimal::Set(double d, int nPrecision, int nScale) {
  if (!std::isfinite(d))
    Throw(CDecimalException::notANumber);
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf - 1, d);
  *res.ptr = '\0';
  Set(buf, nPrecision, nScale);
}

int CDecimal::GetPrecision() const { return std::max<int>(1, int(m_digits.size())); }

CString CDecimal::Format(int nDecimals, char chNegative, bool bGrouping, bool bLeadingZero, char chDecimal,
                         char chThousand) const {
  CDecimal v = nDecimals >= 0 ? Round(std::min(nDecimals, kMaxScale)) : *this;
  int scale = nDecimals >= 0 ? nDecimals : v.m_scale;
  // Digits most significant first, padded so the fraction has `scale` digits.
  std::string all;
  for (auto it = v.m_digits.rbegin(); it != v.m_digits.rend(); ++it)
    all += char('0' + *it);
  int pad = scale - v.m_scale;  // positive when the caller asks more decimals than the value has
  if (pad > 0)
    all.append(size_t(pad), '0');
  if (int(all.size()) <= scale)
    all.insert(0, size_t(scale - int(all.size()) + 1), '0');
  std::string intPart = all.substr(0, all.size() - size_t(scale));
  std::string frac = all.substr(all.size() - size_t(scale));
  if (bGrouping) {
    for (int i = int(intPart.size()) - 3; i > 0; i -= 3)
      intPart.insert(size_t(i), 1, chThousand);
  }
  std::string out;
  if (v.m_negative)
    out += chNegative;
  if (!(intPart == "0" && !bLeadingZero && !frac.empty()))
    out += intPart;
  if (!frac.empty()) {
    out += chDecimal;
    out += frac;
  }
  return CString(out);
}

double CDecimal::ToDouble() const {
  CString text = Format();
  double d = 0.0;
  const char* s = text.GetString();
  std::from_chars(s, s + text.GetLength(), d);  // every CDecimal is within a double's range
  return d;
}

long long CDecimal::ToInt64() const {
  int intDigits = int(m_digits.size()) - m_scale;
  if (intDigits > 19)
    Throw(CDecimalException::overflow);
  unsigned long long u = 0;
  for (int i = int(m_digits.size()) - 1; i >= m_scale; --i) {
    unsigned long long next = u * 10 + m_digits[size_t(i)];
    if (next / 10 != u)
      Throw(CDecimalException::overflow);
    u = next;
  }
  constexpr unsigned long long kMax = static_cast<unsigned long long>(std::numeric_limits<long long>::max());
  if (m_negative) {
    if (u > kMax + 1)
      Throw(CDecimalException::overflow);
    return u == kMax + 1 ? std::numeric_limits<long long>::min() : -static_cast<long long>(u);
  }
  if (u > kMax)
    Throw(CDecimalException::overflow);
  return static_cast<long long>(u);
}

int CDecimal::ToInt() const {
  long long v = ToInt64();
  if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
    Throw(CDecimalException::overflow);
  return int(v);
}

CDecimal CDecimal::Round(int nScale) const {
  if (nScale < 0 || nScale > kMaxScale)
    Throw(CDecimalException::invalidArgument);
  CDecimal r(*this);
  if (r.m_scale > nScale) {
    r.m_digits = DropRounded(r.m_digits, r.m_scale - nScale);
    r.m_scale = nScale;
  } else {
    r.m_digits = Scaled(r.m_digits, nScale - r.m_scale);
    r.m_scale = nScale;
  }
  r.Normalize();
  return r;
}

CDecimal CDecimal::Abs() const {
  CDecimal r(*this);
  r.m_negative = false;
  return r;
}

CDecimal CDecimal::operator-() const {
  CDecimal r(*this);
  if (!r.IsZero())
    r.m_negative = !r.m_negative;
  return r;
}

int CDecimal::Compare(const CDecimal& a, const CDecimal& b) {
  if (a.Sign() != b.Sign())
    return a.Sign() < b.Sign() ? -1 : 1;
  int scale = std::max(a.m_scale, b.m_scale);
  int c = CompareMag(Scaled(a.m_digits, scale - a.m_scale), Scaled(b.m_digits, scale - b.m_scale));
  return a.m_negative ? -c : c;
}

CDecimal& CDecimal::operator+=(const CDecimal& b) {
  int scale = std::max(m_scale, b.m_scale);
  Digits x = Scaled(m_digits, scale - m_scale);
  Digits y = Scaled(b.m_digits, scale - b.m_scale);
  if (m_negative == b.m_negative) {
    m_digits = AddMag(x, y);
  } else if (CompareMag(x, y) >= 0) {
    m_digits = SubMag(x, y);
  } else {
    m_digits = SubMag(y, x);
    m_negative = b.m_negative;
  }
  m_scale = scale;
  Normalize();
  return *this;
}

CDecimal& CDecimal::operator-=(const CDecimal& b) { return *this += -b; }

CDecimal& CDecimal::operator*=(const CDecimal& b) {
  m_digits = MulMag(m_digits, b.m_digits);
  m_negative = m_negative != b.m_negative;
  m_scale += b.m_scale;
  Normalize();
  return *this;
}

CDecimal& CDecimal::operator/=(const CDecimal& b) {
  if (b.IsZero())
    Throw(CDecimalException::divideByZero);
  if (IsZero()) {
    m_scale = 0;
    return *this;
  }
  // Shift the dividend so the quotient gets two guard digits beyond the 64
  // kept, and its scale is not negative.
  int shift = std::max(kMaxDigits + 2 + int(b.m_digits.size()) - int(m_digits.size()), 0);
  shift = std::max(shift, b.m_scale - m_scale);
  Digits q, r;
  DivMag(Scaled(m_digits, shift), b.m_digits, q, r);
  m_digits = std::move(q);
  m_negative = m_negative != b.m_negative;
  m_scale = m_scale + shift - b.m_scale;
  // More than 64 digits after the point with an integer part of 64 digits
  // can only come from tiny divisors; Normalize rounds or overflows.
  Normalize();
  StripFractionZeros();
  return *this;
}

CDecimal& CDecimal::operator%=(const CDecimal& b) {
  if (b.IsZero())
    Throw(CDecimalException::divideByZero);
  int scale = std::max(m_scale, b.m_scale);
  Digits q, r;
  DivMag(Scaled(m_digits, scale - m_scale), Scaled(b.m_digits, scale - b.m_scale), q, r);
  m_digits = std::move(r);
  m_scale = scale;
  Normalize();
  return *this;
}

CDecimal CDecimal::Sqrt() const {
  if (m_negative)
    Throw(CDecimalException::domain);
  if (IsZero())
    return CDecimal();
  // sqrt(c * 10^-s) = sqrt(c * 10^(2r - s)) * 10^-r: pick r so the integer
  // root has about 66 digits, then round it to the 64 kept.
  int r = std::max((2 * (kMaxDigits + 2) - int(m_digits.size()) + m_scale + 1) / 2, (m_scale + 1) / 2);
  Digits n = Scaled(m_digits, 2 * r - m_scale);
  // Newton's iteration from above: x = (x + n / x) / 2 until it stops falling.
  Digits x = Scaled(Digits{1}, int(n.size() + 1) / 2);  // 10^ceil(len/2) >= sqrt(n)
  for (;;) {
    Digits q, rem;
    DivMag(n, x, q, rem);
    Digits half, two;
    DivMag(AddMag(x, q), Digits{2}, half, two);
    if (CompareMag(half, x) >= 0)
      break;
    x = std::move(half);
  }
  // x = floor(sqrt(n)) has about 66 exact digits; Normalize rounds to 64.
  CDecimal res;
  res.m_digits = std::move(x);
  res.m_scale = r;
  res.Normalize();
  res.StripFractionZeros();
  return res;
}
