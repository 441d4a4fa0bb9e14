// Typed value checks of the control descriptors.
#include "formmodel/ValueCheck.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "com/OleVariant.h"
#include "foundations/ParseLocaleNumber.h"
#include "foundations/SqlDate.h"
#include "foundations/SqlTypes.h"
#include "formmodel/RuleOb.h"
#include "win32/Win32.h"

namespace {

// Binary string types of the descriptor area.
constexpr int kSqlBinary = 912;
constexpr int kSqlVarBinary = 908;
// The second decimal code of the descriptor area.
constexpr int kSqlDecimal2 = 488;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// A number as the user types it (the user's separators, grouping and
// signs) in the plain form the checks below read; empty, for them to
// refuse, when the text is no number in the user's style.
CString PlainNumber(const CString& strText) {
  CString strPlain;
  return ParseLocaleNumber(strText, CString(), nullptr, nullptr, nullptr, &strPlain) ? strPlain : CString();
}

// An integral number: digits with an optional sign, or a decimal whose
// fraction is all zeros.
BOOL ParseIntegral(const CString& strText, long long& nValue) {
  CString s = PlainNumber(strText);
  s.Trim();
  const char* p = s.GetString();
  int i = 0;
  if (p[i] == '+' || p[i] == '-') ++i;
  int nDigits = 0;
  while (IsDigit(p[i + nDigits])) ++nDigits;
  if (nDigits == 0) return FALSE;
  int nEnd = i + nDigits;
  if (p[nEnd] == '.') {
    ++nEnd;
    while (p[nEnd] == '0') ++nEnd;
  }
  if (p[nEnd] != 0) return FALSE;
  errno = 0;
  long long n = strtoll(s.Left(i + nDigits), nullptr, 10);
  if (errno == ERANGE) return FALSE;
  nValue = n;
  return TRUE;
}

BOOL ParseDecimal(const CString& strText, CString& strCanonical) {
  CString s = PlainNumber(strText);
  s.Trim();
  const char* p = s.GetString();
  int i = 0;
  if (p[i] == '+' || p[i] == '-') ++i;
  int nDigits = 0, nDots = 0;
  for (; p[i]; ++i) {
    if (IsDigit(p[i]))
      ++nDigits;
    else if (p[i] == '.' && ++nDots == 1)
      continue;
    else
      return FALSE;
  }
  if (nDigits == 0 || nDigits > 31) return FALSE;
  strCanonical = s;
  return TRUE;
}

BOOL ParseFloat(const CString& strText, double& d) {
  const CString strPlain = PlainNumber(strText);
  const std::string& s = strPlain.str();
  if (s.empty()) return FALSE;
  const auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), d);
  return p == s.data() + s.size() && ec == std::errc() && std::isfinite(d);
}

bool ValidDate(int y, int m, int d) {
  static const int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (y < 1 || y > 9999 || m < 1 || m > 12 || d < 1 || d > kDays[m - 1]) return false;
  bool bLeap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  return m != 2 || d <= 28 || bLeap;
}

// Whether the user's short date has the day before the month.
bool UserDayFirst() {
  char order[4] = {};
  return GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_IDATE, order, int(sizeof order)) > 0 && order[0] == '1';
}

// Reads up to nMax digits at p; -1 when there are none.
int ReadNumber(const char*& p, int nMax) {
  if (!IsDigit(*p)) return -1;
  int n = 0;
  for (int i = 0; i < nMax && IsDigit(*p); ++i) n = n * 10 + (*p++ - '0');
  return n;
}

BOOL ParseDate(const CString& strText, int& y, int& m, int& d, const char** ppRest) {
  const char* p = strText.GetString();
  while (*p == ' ') ++p;
  const char* pStart = p;
  int a = ReadNumber(p, 4);
  if (a < 0) return FALSE;
  char sep = *p;
  if (p - pStart == 4 && sep == '-') {  // ISO yyyy-mm-dd
    ++p;
    m = ReadNumber(p, 2);
    if (*p++ != '-') return FALSE;
    d = ReadNumber(p, 2);
    y = a;
  } else if (sep == '/' || sep == '.') {  // USA mm/dd/yyyy, EUR dd.mm.yyyy
    ++p;
    int b = ReadNumber(p, 2);
    if (*p++ != sep) return FALSE;
    const char* pYear = p;
    y = ReadNumber(p, 4);
    if (y >= 0) y = CSqlDate::CompleteTypedYear(y, int(p - pYear));
    // '/' puts the month first unless the user's style puts the day first
    // (fr-FR 31/12/2020): the same text is never read as another day.
    const bool bMonthFirst = sep == '/' && !UserDayFirst();
    m = bMonthFirst ? a : b;
    d = bMonthFirst ? b : a;
  } else {
    return FALSE;
  }
  if (!ValidDate(y, m, d)) return FALSE;
  if (ppRest)
    *ppRest = p;
  else {
    while (*p == ' ') ++p;
    if (*p) return FALSE;
  }
  return TRUE;
}

BOOL ParseTime(const char* p, int& h, int& mi, int& s, long& nMicro, bool bFraction) {
  h = ReadNumber(p, 2);
  if (h < 0 || (*p != ':' && *p != '.')) return FALSE;
  ++p;
  mi = ReadNumber(p, 2);
  s = 0;
  nMicro = 0;
  if (*p == ':' || *p == '.') {
    ++p;
    s = ReadNumber(p, 2);
  }
  if (bFraction && (*p == '.' || *p == ',')) {
    ++p;
    int nDigits = 0;
    while (IsDigit(*p) && nDigits < 6) {
      nMicro = nMicro * 10 + (*p++ - '0');
      ++nDigits;
    }
    while (nDigits++ < 6) nMicro *= 10;
  }
  while (*p == ' ') ++p;
  if (*p) return FALSE;
  return h <= 24 && mi >= 0 && mi <= 59 && s >= 0 && s <= 59 && (h < 24 || (mi == 0 && s == 0 && nMicro == 0));
}

void SetText(VARIANT& out, const CString& s) {
  COleVariant v(s);
  VariantClear(&out);
  out = v.Detach();
}

}  // namespace

CValueCheck::Kind CValueCheck::KindOf(int nSqlType) {
  switch (SqlBaseType(nSqlType)) {
    case SQLTYPE_BLOB: case SQLTYPE_CLOB: case SQLTYPE_DBCLOB:
    case SQLTYPE_BLOB_FILE: case SQLTYPE_CLOB_FILE: case SQLTYPE_DBCLOB_FILE:
    case SQLTYPE_BLOB_LOCATOR: case SQLTYPE_CLOB_LOCATOR: case SQLTYPE_DBCLOB_LOCATOR:
      return kLob;
    case SQLTYPE_ROWID: case kSqlBinary: case kSqlVarBinary:
      return kBinary;
    case SQLTYPE_SMALLINT: return kSmallInt;
    case SQLTYPE_INTEGER: case SQLTYPE_NUMERIC: return kInteger;
    case SQLTYPE_BIGINT: return kBigInt;
    case SQLTYPE_DECIMAL: case kSqlDecimal2: return kDecimal;
    case SQLTYPE_FLOAT: return kFloat;
    case SQLTYPE_DATE: return kDate;
    case SQLTYPE_TIME: return kTime;
    case SQLTYPE_TIMESTAMP: return kTimestamp;
    default: return kText;
  }
}

CValueCheck::Kind CValueCheck::KindOfGivenText(int nSqlType) {
  return SqlBaseType(nSqlType) == SQLTYPE_ROWID ? kInteger : KindOf(nSqlType);
}

int CValueCheck::RuleTypeOf(Kind kind) {
  switch (kind) {
    case kSmallInt: return CRuleOb::kSmallInt;
    case kInteger: case kBigInt: return CRuleOb::kInteger;
    case kDecimal: return CRuleOb::kDecimal;
    case kFloat: return CRuleOb::kFloat;
    case kDate: return CRuleOb::kDate;
    case kTime: return CRuleOb::kTime;
    case kTimestamp: return CRuleOb::kTimestamp;
    default: return -1;
  }
}

CString CValueCheck::RefusalText(Kind kind, const CString& strFieldName) {
  const CRuleOb::TypeInfo* pInfo = CRuleOb::GetTypeInfo(RuleTypeOf(kind));
  return pInfo ? CRuleOb::FormatText(pInfo->nFirst, strFieldName) : CString();
}

BOOL CValueCheck::CheckTyped(Kind kind, const CString& strText, VARIANT& out) {
  VariantClear(&out);
  long long n = 0;
  switch (kind) {
    case kSmallInt:
      if (!ParseIntegral(strText, n) || n < -32768 || n > 32767) break;
      out.vt = VT_I2;
      out.iVal = SHORT(n);
      return TRUE;
    case kInteger:
      if (!ParseIntegral(strText, n) || n < -2147483647LL - 1 || n > 2147483647LL) break;
      out.vt = VT_I4;
      out.lVal = LONG(n);
      return TRUE;
    case kBigInt:
      if (!ParseIntegral(strText, n)) break;
      out.vt = VT_I8;
      out.llVal = n;
      return TRUE;
    case kDecimal: {
      CString s;
      if (!ParseDecimal(strText, s)) break;
      SetText(out, s);
      return TRUE;
    }
    case kFloat: {
      double d = 0;
      if (!ParseFloat(strText, d)) break;
      out.vt = VT_R8;
      out.dblVal = d;
      return TRUE;
    }
    case kDate: {
      int y, m, d;
      if (!ParseDate(strText, y, m, d, nullptr)) break;
      CString s;
      s.Format("%04d-%02d-%02d", y, m, d);
      SetText(out, s);
      return TRUE;
    }
    case kTime: {
      int h, mi, s;
      long f;
      CString t = strText;
      t.Trim();
      if (!ParseTime(t.GetString(), h, mi, s, f, false)) break;
      CString r;
      r.Format("%02d.%02d.%02d", h, mi, s);
      SetText(out, r);
      return TRUE;
    }
    case kTimestamp: {
      int y, m, d, h, mi, s;
      long f;
      const char* pRest = nullptr;
      if (!ParseDate(strText, y, m, d, &pRest)) break;
      if (*pRest != '-' && *pRest != ' ' && *pRest != 'T') break;
      if (!ParseTime(pRest + 1, h, mi, s, f, true)) break;
      CString r;
      r.Format("%04d-%02d-%02d-%02d.%02d.%02d.%06ld", y, m, d, h, mi, s, f);
      SetText(out, r);
      return TRUE;
    }
    default:
      SetText(out, strText);
      return TRUE;
  }
  return FALSE;
}

BOOL CValueCheck::DecodeHex(const CString& strText, CByteArray& bytes) {
  bytes.RemoveAll();
  const int nLength = strText.GetLength();
  if (nLength == 0) return FALSE;
  const char* p = strText.GetString();
  int i = 0;
  for (;;) {
    while (i < nLength && p[i] == ' ') ++i;
    if (i + 1 >= nLength) break;
    int hi = HexValue(p[i]), lo = HexValue(p[i + 1]);
    if (hi < 0 || lo < 0) break;
    bytes.Add(BYTE(hi * 16 + lo));
    i += 2;
  }
  return bytes.GetSize() >= nLength / 2;
}
