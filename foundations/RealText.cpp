/*
 * Turns floating-point values into text that converts back to the same value, and rewrites a plain
 * decimal text with the user's separator. ExactRealText tries the usual number of digits first and
 * adds more until ReadsBack accepts the text. Both functions leave their string untouched when
 * they cannot convert it.
 */
#include "foundations/RealText.h"

#include <charconv>
#include <string>

#include "win32/Win32.h"

namespace {

// The general-format text of the value with nDigits significant digits.
std::string Digits(double d, int nDigits) {
  char buf[64];
  const auto written = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::general, nDigits);
  return std::string(buf, written.ptr);
}

// A REAL is compared as a float, because its short text parsed as a double need not equal the
// widened value.
bool ReadsBack(const std::string& text, double d, bool bSingle) {
  double back = 0;
  std::from_chars(text.data(), text.data() + text.size(), back);
  return bSingle ? float(back) == float(d) : back == d;
}

// A VARIANT's usual text (the user's decimal separator).
BOOL UsualText(const VARIANT& value, std::string& out) {
  VARIANT text;
  VariantInit(&text);
  if (FAILED(VariantChangeType(&text, &value, 0, VT_BSTR))) return FALSE;
  out.assign(text.bstrVal ? text.bstrVal : "", SysStringLen(text.bstrVal));
  VariantClear(&text);
  return TRUE;
}

}  // namespace

BOOL ExactRealText(const VARIANT& value, CString& strOut) {
  if (value.vt != VT_R8 && value.vt != VT_R4) return FALSE;
  const bool bSingle = value.vt == VT_R4;
  const double d = bSingle ? double(value.fltVal) : value.dblVal;
  std::string usual;
  if (!UsualText(value, usual)) return FALSE;
  int nDigits = bSingle ? 7 : 15;
  // 0.1 + 0.2 gives 0.3 at 15 digits, which reads back as another double, so the search goes on to
  // 0.30000000000000004 at 17.
  if (ReadsBack(Digits(d, nDigits), d, bSingle)) {
    strOut = CString(usual);
    return TRUE;
  }
  std::string exact;
  do exact = Digits(d, ++nDigits);
  while (!ReadsBack(exact, d, bSingle) && nDigits < (bSingle ? 9 : 17));
  // The user's decimal separator, as the usual text of one half spells it.
  VARIANT half;
  VariantInit(&half);
  half.vt = VT_R8;
  half.dblVal = 0.5;
  std::string halfText, separator = ".";
  // "0,5" leaves ","; cutting one character off each end keeps a separator of several bytes whole.
  if (UsualText(half, halfText) && halfText.size() >= 3 && halfText.front() == '0' && halfText.back() == '5')
    separator = halfText.substr(1, halfText.size() - 2);
  for (char& c : exact)
    if (c == 'e') c = 'E';
  if (const size_t nDot = exact.find('.'); nDot != std::string::npos) exact.replace(nDot, 1, separator);
  strOut = CString(exact);
  return TRUE;
}

void ServerDecimalToLocal(CString& strText) {
  const std::string& s = strText.str();
  const size_t nPoint = s.find('.');
  // Text with a second point, or with other characters such as the E of "1.5E3", is left alone.
  if (nPoint == std::string::npos || s.find_first_not_of("+-0123456789.") != std::string::npos ||
      s.find('.', nPoint + 1) != std::string::npos)
    return;
  char szDecimal[8] = {};
  if (GetLocaleInfo(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, szDecimal, int(sizeof szDecimal)) <= 0 || !szDecimal[0])
    return;
  strText = CString(s.substr(0, nPoint) + szDecimal + s.substr(nPoint + 1));
}
