#include "runtime/TypedSortKey.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdlib>
#include <string>

#include "foundations/SqlDate.h"
#include "foundations/SqlTime.h"
#include "foundations/SqlTypes.h"

namespace {

constexpr DWORD kSortCompareFlags = NORM_IGNORECASE | NORM_IGNOREKANATYPE | NORM_IGNOREWIDTH;

// The number characters of a text: digits, signs, an exponent and the
// decimal separator (written '.'); grouping separators, currency symbols
// and other characters drop out. A "(" before the first digit is the
// negative sign of a number shown in parentheses; an "E" or "e" counts as
// an exponent only after a digit, so a symbol such as "EUR" before the
// number is no exponent.
std::string NumericChars(const CString& strText, char chDecimal) {
  std::string out;
  bool bDigit = false;
  const char* p = strText.GetString();
  for (int i = 0, n = strText.GetLength(); i < n; ++i) {
    const char c = p[i];
    if (c >= '0' && c <= '9') {
      out += c;
      bDigit = true;
    } else if (c == '-' || c == '+') {
      out += c;
    } else if ((c == 'E' || c == 'e') && bDigit) {
      out += c;
    } else if (c == '(' && !bDigit) {
      out += '-';
    } else if (c == chDecimal) {
      out += '.';
    }
  }
  return out;
}

bool HasDigit(const std::string& s) {
  return std::any_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A decimal number exactly: sign, significant digits without leading or
// trailing zeros, and the exponent that puts the point before them.
void ParseDecimal(const std::string& s, CTypedSortKey& key) {
  size_t i = 0;
  bool bNegative = false;
  while (i < s.size() && (s[i] == '-' || s[i] == '+')) bNegative = (s[i++] == '-') != bNegative;
  std::string digits;
  int64_t nExp = 0;
  bool bPoint = false;
  for (; i < s.size(); ++i) {
    const char c = s[i];
    if (c >= '0' && c <= '9') {
      digits += c;
      if (!bPoint) ++nExp;
    } else if (c == '.' && !bPoint) {
      bPoint = true;
    } else {
      break;
    }
  }
  if (i < s.size() && (s[i] == 'E' || s[i] == 'e')) nExp += std::strtoll(s.c_str() + i + 1, nullptr, 10);
  size_t nLead = 0;
  while (nLead < digits.size() && digits[nLead] == '0') ++nLead;
  digits.erase(0, nLead);
  nExp -= int64_t(nLead);
  while (!digits.empty() && digits.back() == '0') digits.pop_back();
  key.nKind = CTypedSortKey::kDecimal;
  key.nSign = digits.empty() ? 0 : bNegative ? -1 : 1;
  key.n = digits.empty() ? 0 : nExp;
  key.s = std::move(digits);
}

// A date or time in the local style, else in the ISO style.
template <class T>
bool ParseLocalOrIso(T& value, const CString& strText) {
  return value.Parse(strText, sqlStyleLocal) || value.Parse(strText, sqlStyleIso);
}

// Three fields, the first the largest, as one number.
CTypedSortKey FieldsKey(int nFirst, int nSecond, int nThird) {
  CTypedSortKey key;
  key.nKind = CTypedSortKey::kInteger;
  key.n = int64_t(nFirst) * 10000 + nSecond * 100 + nThird;
  return key;
}

template <typename T>
int Sign(T a, T b) {
  return a < b ? -1 : b < a ? 1 : 0;
}

}  // namespace

char CTypedSortKey::LocaleDecimal() {
  char decimal[8] = {};
  ::GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, decimal, sizeof decimal);
  return decimal[0] ? decimal[0] : '.';
}

CTypedSortKey CTypedSortKey::Make(int nType, const CString& strText, char chDecimal) {
  CTypedSortKey key;
  switch (SqlBaseType(nType)) {
    case SQLTYPE_DATE: {
      CSqlDate date;
      if (ParseLocalOrIso(date, strText)) key = FieldsKey(date.year, date.month, date.day);
      return key;
    }
    case SQLTYPE_TIME: {
      CSqlTime time;
      if (ParseLocalOrIso(time, strText)) key = FieldsKey(time.hour, time.minute, time.second);
      return key;
    }
    case SQLTYPE_FLOAT: {
      const std::string s = NumericChars(strText, chDecimal);
      if (HasDigit(s)) {
        key.nKind = kFloat;
        // Locale-free: NumericChars wrote the user's separator as '.'.
        const size_t nFirst = s.find_first_not_of('+');
        std::from_chars(s.data() + std::min(nFirst, s.size()), s.data() + s.size(), key.d);
      }
      return key;
    }
    case SQLTYPE_DECIMAL:
    case SQLTYPE_NUMERIC: {
      const std::string s = NumericChars(strText, chDecimal);
      if (HasDigit(s)) ParseDecimal(s, key);
      return key;
    }
    case SQLTYPE_BIGINT:
    case SQLTYPE_INTEGER:
    case SQLTYPE_SMALLINT: {
      const std::string s = NumericChars(strText, chDecimal);
      if (HasDigit(s)) {
        key.nKind = kInteger;
        key.n = std::strtoll(s.c_str(), nullptr, 10);
      }
      return key;
    }
    default:
      key.nKind = kText;
      AppendTextKey(strText, key.s);
      return key;
  }
}

void CTypedSortKey::AppendTextKey(const CString& strText, std::string& out, LCID lcid) {
  AppendTextKey(std::string_view(strText.str()), out, lcid);
}

void CTypedSortKey::AppendTextKey(std::string_view text, std::string& out, LCID lcid) {
  const DWORD dwFlags = kSortCompareFlags | LCMAP_SORTKEY;
  const int nText = int(std::min<size_t>(text.size(), INT_MAX));
  char buffer[512];
  int n = LCMapStringA(lcid, dwFlags, text.data(), nText, buffer, sizeof buffer);
  if (n > 0) {
    out.append(buffer, size_t(n - 1));
  } else if ((n = LCMapStringA(lcid, dwFlags, text.data(), nText, nullptr, 0)) > 0) {
    const size_t nAt = out.size();
    out.resize(nAt + size_t(n));
    LCMapStringA(lcid, dwFlags, text.data(), nText, out.data() + nAt, n);
    out.resize(nAt + size_t(n - 1));
  }
}

bool CTypedSortKey::IsTextType(int nType) {
  switch (SqlBaseType(nType)) {
    case SQLTYPE_DATE:
    case SQLTYPE_TIME:
    case SQLTYPE_FLOAT:
    case SQLTYPE_DECIMAL:
    case SQLTYPE_NUMERIC:
    case SQLTYPE_BIGINT:
    case SQLTYPE_INTEGER:
    case SQLTYPE_SMALLINT:
      return false;
    default:
      return true;
  }
}

int CTypedSortKey::Compare(const CTypedSortKey& a, const CTypedSortKey& b) {
  if (a.nKind != b.nKind) return Sign(a.nKind, b.nKind);  // no value first
  switch (a.nKind) {
    case kInteger:
      return Sign(a.n, b.n);
    case kFloat:
      return Sign(a.d, b.d);
    case kDecimal: {
      if (a.nSign != b.nSign) return Sign(a.nSign, b.nSign);
      if (a.nSign == 0) return 0;
      int r = a.n != b.n ? Sign(a.n, b.n) : a.s.compare(b.s);
      r = r < 0 ? -1 : r > 0 ? 1 : 0;
      return a.nSign < 0 ? -r : r;
    }
    case kText: {
      const int r = a.s.compare(b.s);
      return r < 0 ? -1 : r > 0 ? 1 : 0;
    }
    default:
      return 0;
  }
}
