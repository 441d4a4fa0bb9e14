// Numbers for the automation conversions: typed text in the locale's form,
// exact decimals (DECIMAL and CY go through them so that no digit is lost)
// and the short text form of doubles.
#include <charconv>
#include <cmath>
#include <cstring>

#include "com/VarInternal.h"
#include "win32/Win32.h"

namespace com_detail {

namespace {

typedef unsigned __int128 u128;
// Largest mantissa a DECIMAL can hold, 79228162514264337593543950335. It has 29 digits, yet a
// 29-digit number can still be too big, so digit counts alone don't settle whether a value fits.
// The cast comes before the shift because shifting a plain int by 96 bits is undefined.
const u128 kMax96 = (u128(1) << 96) - 1;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Gives 1 for n of zero or less. 10^38 is the largest power of ten that 128 bits hold, so callers
// must keep n at or below 38.
u128 Pow10(int n) {
  u128 r = 1;
  while (n-- > 0) r *= 10;
  return r;
}

// Rounds a digit string half to even after dropping its last `drop` digits.
void RoundDigits(std::string& digits, size_t drop) {
  if (drop == 0) return;
  // With more digits dropped than exist, the value is below a tenth of the last kept place and
  // rounds to zero.
  if (drop > digits.size()) {
    digits = "0";
    return;
  }
  std::string dropped = digits.substr(digits.size() - drop);
  digits.resize(digits.size() - drop);
  // When all digits are dropped a zero stands in for the kept part, so the tie rule and the carry
  // below have a digit to work on: "6" less one digit becomes "1", while "5" becomes "0" because
  // zero is even.
  if (digits.empty()) digits = "0";
  bool up = false;
  if (dropped[0] > '5') {
    up = true;
  } else if (dropped[0] == '5') {
    // A leading 5 is a tie only if zeros alone follow it. "25" less one digit gives "2" and "35"
    // gives "4", but "251" less two digits is above the half and gives "3".
    bool rest = dropped.find_first_not_of('0', 1) != std::string::npos;
    up = rest || ((digits.back() - '0') % 2 == 1);
  }
  if (!up) return;
  size_t i = digits.size();
  while (i > 0) {
    --i;
    if (digits[i] == '9') {
      digits[i] = '0';
    } else {
      ++digits[i];
      return;
    }
  }
  // The carry ran through a row of nines, so the string grows by one digit: "995" less one digit
  // becomes "100". Callers that limit the length must check it again afterwards.
  digits.insert(digits.begin(), '1');
}

}  // namespace

std::string GetLocaleString(LCID lcid, LCTYPE type, const char* fallback) {
  char buf[128];
  int n = GetLocaleInfoA(lcid, type, buf, int(sizeof buf));
  if (n <= 0) return fallback;
  // The count returned by GetLocaleInfoA includes the terminating NUL, so the length is measured
  // in the buffer instead.
  return std::string(buf, strnlen(buf, sizeof buf));
}

NumberSeparators GetNumberSeparators(LCID lcid) {
  NumberSeparators s;
  s.decimal = GetLocaleString(lcid, LOCALE_SDECIMAL, ".");
  s.thousand = GetLocaleString(lcid, LOCALE_STHOUSAND, ",");
  if (s.decimal.empty()) s.decimal = ".";
  // If both separators are the same text it counts as the decimal one; otherwise the integer loop
  // in NormalizeNumberText would swallow the decimal point of "1,5" and read 15.
  if (s.thousand == s.decimal) s.thousand.clear();
  return s;
}

// Walks the text once in the order blanks, sign, integer digits, fraction, exponent, blanks, and
// copies just the parts the ASCII form needs. A plus sign is dropped, since std::from_chars does
// not take one. On failure ascii may hold a partial result, so callers must look at the return
// value first.
bool NormalizeNumberText(const char* text, LCID lcid, std::string& ascii) {
  ascii.clear();
  if (!text) return false;
  NumberSeparators sep = GetNumberSeparators(lcid);
  const char* p = text;
  while (IsBlank(*p)) ++p;
  if (*p == '+' || *p == '-') {
    if (*p == '-') ascii += '-';
    ++p;
    while (IsBlank(*p)) ++p;
  }
  bool anyDigit = false;
  // Integer part, with thousands separators between digits.
  while (true) {
    if (IsDigit(*p)) {
      ascii += *p++;
      anyDigit = true;
    } else if (anyDigit && !sep.thousand.empty() && std::strncmp(p, sep.thousand.c_str(), sep.thousand.size()) == 0 &&
               IsDigit(p[sep.thousand.size()])) {
      // A separator counts only after a first digit and directly before another one. Group sizes
      // are not checked: with "," as separator both "1,234" and "12,34" read as 1234.
      p += sep.thousand.size();
    } else {
      break;
    }
  }
  if (std::strncmp(p, sep.decimal.c_str(), sep.decimal.size()) == 0) {
    p += sep.decimal.size();
    ascii += '.';
    while (IsDigit(*p)) {
      ascii += *p++;
      anyDigit = true;
    }
  }
  // At least one digit is needed on either side of the separator, so "5." and ".5" pass while "."
  // or a lone sign fails.
  if (!anyDigit) return false;
  if (*p == 'e' || *p == 'E') {
    const char* q = p + 1;
    std::string exp = "e";
    if (*q == '+' || *q == '-') {
      if (*q == '-') exp += '-';
      ++q;
    }
    // The exponent is taken over only if it has a digit. For "1e" or "1e+" p stays on the letter,
    // and the end check below then refuses the text.
    if (IsDigit(*q)) {
      while (IsDigit(*q)) exp += *q++;
      ascii += exp;
      p = q;
    }
  }
  while (IsBlank(*p)) ++p;
  // Anything left after the trailing blanks makes the whole text no number.
  return *p == '\0';
}

std::string LocalizeNumberText(std::string ascii, LCID lcid) {
  size_t dot = ascii.find('.');
  // Integers leave here without a locale lookup. Thousands separators are not inserted in any
  // case, only the decimal point is exchanged.
  if (dot == std::string::npos) return ascii;
  std::string dec = GetNumberSeparators(lcid).decimal;
  ascii.replace(dot, 1, dec);
  return ascii;
}

// Gathers all digits into one string and tracks the power of ten apart from it, then fits both
// into 96 bits and a scale of 0 to 28. "1.25e1" gives digits "125" and exponent -2 + 1 = -1, hence
// mantissa 125 with scale 1, which is 12.5. Fraction digits may be rounded away, but integer
// digits that do not fit are an overflow.
HRESULT DecFromAscii(const std::string& ascii, Dec& out) {
  out = Dec();
  size_t i = 0;
  bool negative = false;
  if (i < ascii.size() && ascii[i] == '-') {
    negative = true;
    ++i;
  }
  std::string digits;
  long exponent = 0;
  bool inFraction = false;
  for (; i < ascii.size(); ++i) {
    char c = ascii[i];
    if (IsDigit(c)) {
      digits += c;
      if (inFraction) --exponent;
    } else if (c == '.') {
      inFraction = true;
    } else if (c == 'e' || c == 'E') {
      long e = 0;
      bool eneg = false;
      ++i;
      // The plus sign is accepted for DecFromReal, whose std::to_chars text looks like "1.5e+03".
      if (i < ascii.size() && (ascii[i] == '-' || ascii[i] == '+')) eneg = ascii[i++] == '-';
      for (; i < ascii.size() && IsDigit(ascii[i]); ++i) {
        // Stops growing once past 100000, so a long exponent cannot overflow the variable; such a
        // value is far outside the decimal range anyway.
        if (e < 100000) e = e * 10 + (ascii[i] - '0');
      }
      exponent += eneg ? -e : e;
      break;
    } else {
      return DISP_E_TYPEMISMATCH;
    }
  }
  if (digits.empty()) return DISP_E_TYPEMISMATCH;
  size_t nz = digits.find_first_not_of('0');
  if (nz == std::string::npos) return S_OK;  // zero
  // Leading zeros must go before the length checks, or "000...01" would count as too long.
  digits.erase(0, nz);
  if (exponent > 0) {
    // Checked before the zeros are appended, so a huge exponent cannot build a huge string. "1e28"
    // makes 29 digits and goes on; "1e29" would make 30 and overflows.
    if (digits.size() + size_t(exponent) > 29) return DISP_E_OVERFLOW;
    digits.append(size_t(exponent), '0');
    exponent = 0;
  }
  long scale = -exponent;
  if (scale > DEC_MAX_SCALE) {
    size_t drop = size_t(scale - DEC_MAX_SCALE);
    // The value is below a tenth of the smallest step, 10^-28. With drop equal to the digit count
    // rounding can still go up: "6e-29" becomes 1e-28.
    if (drop >= digits.size() + 1) return S_OK;  // rounds to zero
    RoundDigits(digits, drop);
    scale = DEC_MAX_SCALE;
  }
  // Keep as many digits as 96 bits hold, dropping fraction digits first.
  while (true) {
    if (digits.size() <= 29) {
      u128 m = 0;
      for (char c : digits) m = m * 10 + u128(c - '0');
      if (m <= kMax96) {
        out.mantissa = m;
        out.scale = int(scale);
        // Rounding can leave zero, which must not keep a minus sign.
        out.negative = negative && m != 0;
        return S_OK;
      }
    }
    if (scale == 0) return DISP_E_OVERFLOW;
    // Longer strings lose their excess over 29 digits at once; a 29-digit mantissa that is still
    // above 96 bits loses one digit. The minimum with scale keeps integer digits from being cut.
    // Each pass lowers the scale, so the loop ends even when a carry adds a digit.
    size_t drop = std::min<size_t>(size_t(scale), digits.size() > 29 ? digits.size() - 29 : 1);
    RoundDigits(digits, drop);
    scale -= long(drop);
  }
}

// Builds the digits from the right, then places the point and strips trailing zeros of the
// fraction, so 150 with scale 2 shows as "1.5" and 200 with scale 2 as "2".
std::string DecToAscii(const Dec& d) {
  std::string digits;
  u128 m = d.mantissa;
  do {
    digits.insert(digits.begin(), char('0' + int(m % 10)));
    m /= 10;
  } while (m);
  if (d.scale > 0) {
    // Pads so that one digit stays before the point: mantissa 5 with scale 3 becomes "0005" and
    // then "0.005".
    if (int(digits.size()) <= d.scale) digits.insert(0, size_t(d.scale - int(digits.size()) + 1), '0');
    digits.insert(digits.size() - size_t(d.scale), ".");
    while (digits.back() == '0') digits.pop_back();
    if (digits.back() == '.') digits.pop_back();
  }
  if (d.negative && d.mantissa != 0) digits.insert(digits.begin(), '-');
  return digits;
}

Dec DecFromDecimal(const DECIMAL& d) {
  Dec r;
  r.mantissa = (u128(d.Hi32) << 64) | u128(d.Lo64);
  r.scale = d.scale;
  r.negative = (d.sign & DECIMAL_NEG) != 0;
  return r;
}

DECIMAL DecToDecimal(const Dec& d) {
  DECIMAL r;
  // This word lies over the type word of a VARIANT, so a DECIMAL stored in one carries its type
  // along. Convert relies on that.
  r.wReserved = VT_DECIMAL;
  r.scale = BYTE(d.scale);
  r.sign = d.negative && d.mantissa ? DECIMAL_NEG : 0;
  r.Hi32 = ULONG(d.mantissa >> 64);
  r.Lo64 = ULONGLONG(d.mantissa);
  return r;
}

Dec DecFromInt(__int128 v) {
  Dec r;
  r.negative = v < 0;
  // Negating in 128 bits keeps the lowest 64-bit integer exact.
  r.mantissa = r.negative ? u128(-v) : u128(v);
  return r;
}

bool DecRescale(Dec& d, int scale) {
  if (scale > d.scale) {
    u128 factor = Pow10(scale - d.scale);
    // Dividing the limit tests the product before it is formed; on failure d is unchanged.
    if (d.mantissa > kMax96 / factor) return false;
    d.mantissa *= factor;
    d.scale = scale;
    return true;
  }
  if (scale < d.scale) {
    u128 div = Pow10(d.scale - scale);
    u128 q = d.mantissa / div, r = d.mantissa % div;
    u128 half = div / 2;
    // Exact halves go to the even neighbour. 2.5 to scale 0 gives q = 2, r = 5, half = 5 and stays
    // 2, while 3.5 gives q = 3 and becomes 4.
    if (r > half || (r == half && (q & 1))) ++q;
    d.mantissa = q;
    d.scale = scale;
  }
  return d.mantissa <= kMax96;
}

__int128 DecToInt(const Dec& d) {
  Dec t = d;
  // Going down to scale 0 can't fail for a mantissa within 96 bits, so the result is not tested.
  DecRescale(t, 0);
  __int128 v = __int128(t.mantissa);
  return d.negative ? -v : v;
}

long double DecToReal(const Dec& d) {
  long double v = static_cast<long double>(d.mantissa) / static_cast<long double>(Pow10(d.scale));
  return d.negative ? -v : v;
}

std::string RealToAscii(double v, int significantDigits) {
  // Also catches negative zero, which would otherwise show as "-0".
  if (v == 0) return "0";
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, significantDigits);
  std::string s(buf, res.ptr);
  for (char& c : s)
    if (c == 'e') c = 'E';
  return s;
}

// Goes through decimal text so that binary noise is cut at the requested digits: 0.1 with 15
// digits gives mantissa 100000000000000 and scale 15, exactly one tenth.
HRESULT DecFromReal(double v, int significantDigits, Dec& out) {
  // Infinity and NaN would print as words and come back as a type mismatch instead of an overflow.
  if (!std::isfinite(v)) return DISP_E_OVERFLOW;
  char buf[64];
  // Scientific form puts one digit before the point, hence the precision of one less.
  auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, significantDigits - 1);
  return DecFromAscii(std::string(buf, res.ptr), out);
}

int DecCompare(const Dec& a, const Dec& b) {
  bool az = a.mantissa == 0, bz = b.mantissa == 0;
  // The sign of a zero is ignored, so -0 equals 0.
  bool an = a.negative && !az, bn = b.negative && !bz;
  if (an != bn) return an ? -1 : 1;
  // Same sign: compare magnitudes at a common scale (at most 28 + 29 digits
  // would overflow; compare integer parts first).
  int s = std::max(a.scale, b.scale);
  u128 ia = a.mantissa / Pow10(a.scale), ib = b.mantissa / Pow10(b.scale);
  int mag = 0;
  if (ia != ib) {
    mag = ia < ib ? -1 : 1;
  } else {
    // Each fraction is below 10^scale, so after scaling to s it stays below 10^28 and fits. 1.5
    // (15, scale 1) against 1.50 (150, scale 2) compares 5 * 10 with 50 * 1 and is equal.
    u128 fa = (a.mantissa % Pow10(a.scale)) * Pow10(s - a.scale);
    u128 fb = (b.mantissa % Pow10(b.scale)) * Pow10(s - b.scale);
    mag = fa < fb ? -1 : fa > fb ? 1 : 0;
  }
  return an ? -mag : mag;
}

}  // namespace com_detail

using namespace com_detail;

namespace {

// Hands a new BSTR to the caller, who must free it. Empty text still yields an allocated string,
// so a null result means that memory ran out.
HRESULT AllocResult(const std::string& s, BSTR* pbstrOut) {
  if (!pbstrOut) return E_INVALIDARG;
  *pbstrOut = SysAllocStringLen(s.data(), UINT(s.size()));
  return *pbstrOut ? S_OK : E_OUTOFMEMORY;
}

HRESULT DecFromText(const OLECHAR* strIn, LCID lcid, Dec& d) {
  std::string ascii;
  if (!NormalizeNumberText(strIn, lcid, ascii)) return DISP_E_TYPEMISMATCH;
  return DecFromAscii(ascii, d);
}

}  // namespace

// Parses the normalised text directly as a double, not through Dec, so that exponents beyond the
// decimal range, such as 1e200, remain possible.
HRESULT VarR8FromStr(const OLECHAR* strIn, LCID lcid, ULONG, DOUBLE* pdblOut) {
  if (!pdblOut) return E_INVALIDARG;
  std::string ascii;
  if (!NormalizeNumberText(strIn, lcid, ascii)) return DISP_E_TYPEMISMATCH;
  double v = 0;
  auto res = std::from_chars(ascii.data(), ascii.data() + ascii.size(), v);
  if (res.ec == std::errc::result_out_of_range) {
    // Underflow gives zero; overflow is an error.
    if (ascii.find("e-") != std::string::npos) {
      *pdblOut = 0;
      return S_OK;
    }
    return DISP_E_OVERFLOW;
  }
  if (res.ec != std::errc() || !std::isfinite(v)) return DISP_E_OVERFLOW;
  *pdblOut = v;
  return S_OK;
}

HRESULT VarDecFromStr(const OLECHAR* strIn, LCID lcid, ULONG, DECIMAL* pdecOut) {
  if (!pdecOut) return E_INVALIDARG;
  Dec d;
  HRESULT hr = DecFromText(strIn, lcid, d);
  if (SUCCEEDED(hr)) *pdecOut = DecToDecimal(d);
  return hr;
}

// Reads an exact decimal first, so "1e3" and "2.5" are accepted, the latter rounding to 2.
HRESULT VarI4FromStr(const OLECHAR* strIn, LCID lcid, ULONG, LONG* plOut) {
  if (!plOut) return E_INVALIDARG;
  Dec d;
  HRESULT hr = DecFromText(strIn, lcid, d);
  if (FAILED(hr)) return hr;
  __int128 v = DecToInt(d);
  // The range is tested after rounding and before narrowing: "2147483647.5" rounds to the even
  // 2147483648 and overflows.
  if (v < INT32_MIN || v > INT32_MAX) return DISP_E_OVERFLOW;
  *plOut = LONG(v);
  return S_OK;
}

HRESULT VarI2FromStr(const OLECHAR* strIn, LCID lcid, ULONG, SHORT* psOut) {
  if (!psOut) return E_INVALIDARG;
  Dec d;
  HRESULT hr = DecFromText(strIn, lcid, d);
  if (FAILED(hr)) return hr;
  __int128 v = DecToInt(d);
  if (v < INT16_MIN || v > INT16_MAX) return DISP_E_OVERFLOW;
  *psOut = SHORT(v);
  return S_OK;
}

HRESULT VarCyFromStr(const OLECHAR* strIn, LCID lcid, ULONG, CY* pcyOut) {
  if (!pcyOut) return E_INVALIDARG;
  Dec d;
  HRESULT hr = DecFromText(strIn, lcid, d);
  if (FAILED(hr)) return hr;
  DECIMAL dec = DecToDecimal(d);
  // Rounds to the four places of a CY here: "1.23455" becomes 12346 units, that is 1.2346.
  return VarCyFromDec(&dec, pcyOut);
}

HRESULT VarBstrFromR8(DOUBLE dblIn, LCID lcid, ULONG, BSTR* pbstrOut) {
  // Fifteen digits hide binary noise, so 0.1 + 0.2 shows as 0.3.
  return AllocResult(LocalizeNumberText(RealToAscii(dblIn, 15), lcid), pbstrOut);
}

HRESULT VarBstrFromI4(LONG lIn, LCID, ULONG, BSTR* pbstrOut) { return AllocResult(std::to_string(lIn), pbstrOut); }

HRESULT VarBstrFromCy(CY cyIn, LCID lcid, ULONG, BSTR* pbstrOut) {
  DECIMAL dec;
  VarDecFromCy(cyIn, &dec);
  return AllocResult(LocalizeNumberText(DecToAscii(DecFromDecimal(dec)), lcid), pbstrOut);
}

HRESULT VarBstrFromDec(const DECIMAL* pdecIn, LCID lcid, ULONG, BSTR* pbstrOut) {
  if (!pdecIn) return E_INVALIDARG;
  // DecToAscii pads by the scale, so a scale outside the decimal range is refused first.
  if (pdecIn->scale > DEC_MAX_SCALE) return E_INVALIDARG;
  return AllocResult(LocalizeNumberText(DecToAscii(DecFromDecimal(*pdecIn)), lcid), pbstrOut);
}

HRESULT VarBstrFromBool(VARIANT_BOOL boolIn, LCID, ULONG, BSTR* pbstrOut) {
  // Gives words whatever the locale, unlike VariantChangeType, which writes "-1" or "0" unless its
  // flags ask for words.
  return AllocResult(boolIn ? "True" : "False", pbstrOut);
}

HRESULT VarDecFromR8(DOUBLE dblIn, DECIMAL* pdecOut) {
  if (!pdecOut) return E_INVALIDARG;
  Dec d;
  HRESULT hr = DecFromReal(dblIn, 15, d);
  if (SUCCEEDED(hr)) *pdecOut = DecToDecimal(d);
  return hr;
}

HRESULT VarDecFromI4(LONG lIn, DECIMAL* pdecOut) {
  if (!pdecOut) return E_INVALIDARG;
  *pdecOut = DecToDecimal(DecFromInt(lIn));
  return S_OK;
}

HRESULT VarDecFromI8(LONGLONG i64In, DECIMAL* pdecOut) {
  if (!pdecOut) return E_INVALIDARG;
  *pdecOut = DecToDecimal(DecFromInt(i64In));
  return S_OK;
}

HRESULT VarDecFromCy(CY cyIn, DECIMAL* pdecOut) {
  if (!pdecOut) return E_INVALIDARG;
  Dec d = DecFromInt(cyIn.int64);
  // A CY counts ten-thousandths, so its integer is the mantissa unchanged: 15000 with scale 4 is
  // 1.5.
  d.scale = 4;
  *pdecOut = DecToDecimal(d);
  return S_OK;
}

HRESULT VarR8FromDec(const DECIMAL* pdecIn, DOUBLE* pdblOut) {
  if (!pdecIn || !pdblOut) return E_INVALIDARG;
  *pdblOut = double(DecToReal(DecFromDecimal(*pdecIn)));
  return S_OK;
}

HRESULT VarI8FromDec(const DECIMAL* pdecIn, LONGLONG* pi64Out) {
  if (!pdecIn || !pi64Out) return E_INVALIDARG;
  __int128 v = DecToInt(DecFromDecimal(*pdecIn));
  if (v < INT64_MIN || v > INT64_MAX) return DISP_E_OVERFLOW;
  *pi64Out = LONGLONG(v);
  return S_OK;
}

HRESULT VarI4FromDec(const DECIMAL* pdecIn, LONG* plOut) {
  LONGLONG v = 0;
  // The value is rounded once there; the narrower range is then tested on the rounded integer.
  HRESULT hr = VarI8FromDec(pdecIn, &v);
  if (FAILED(hr)) return hr;
  if (v < INT32_MIN || v > INT32_MAX) return DISP_E_OVERFLOW;
  *plOut = LONG(v);
  return S_OK;
}

HRESULT VarCyFromDec(const DECIMAL* pdecIn, CY* pcyOut) {
  if (!pdecIn || !pcyOut) return E_INVALIDARG;
  Dec d = DecFromDecimal(*pdecIn);
  // Fails when widening to four places needs more than 96 bits, as for 10^28. A value that passes
  // can still exceed 64 bits and is caught below.
  if (!DecRescale(d, 4)) return DISP_E_OVERFLOW;
  __int128 v = __int128(d.mantissa);
  if (d.negative) v = -v;
  if (v < INT64_MIN || v > INT64_MAX) return DISP_E_OVERFLOW;
  pcyOut->int64 = LONGLONG(v);
  return S_OK;
}

HRESULT VarCyFromR8(DOUBLE dblIn, CY* pcyOut) {
  if (!pcyOut) return E_INVALIDARG;
  Dec d;
  // Fifteen digits apply before the rounding to four places, so 123456789012.3456 becomes
  // 123456789012.346.
  HRESULT hr = DecFromReal(dblIn, 15, d);
  if (FAILED(hr)) return hr;
  DECIMAL dec = DecToDecimal(d);
  return VarCyFromDec(&dec, pcyOut);
}

HRESULT VarR8FromCy(CY cyIn, DOUBLE* pdblOut) {
  if (!pdblOut) return E_INVALIDARG;
  *pdblOut = double(cyIn.int64) / 10000.0;
  return S_OK;
}

HRESULT VarDecCmp(const DECIMAL* pdecLeft, const DECIMAL* pdecRight) {
  if (!pdecLeft || !pdecRight) return E_INVALIDARG;
  int c = DecCompare(DecFromDecimal(*pdecLeft), DecFromDecimal(*pdecRight));
  // The order is returned as a VARCMP_ code inside the HRESULT, so callers compare against these
  // codes rather than test for success alone.
  return c < 0 ? VARCMP_LT : c > 0 ? VARCMP_GT : VARCMP_EQ;
}

HRESULT VarCyCmp(CY cyLeft, CY cyRight) {
  // Both sides have the same fixed scale, so the raw integers give the order.
  return cyLeft.int64 < cyRight.int64 ? VARCMP_LT : cyLeft.int64 > cyRight.int64 ? VARCMP_GT : VARCMP_EQ;
}
