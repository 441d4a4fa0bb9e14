// Typed value checks of the control descriptors.
#include "formmodel/ValueCheck.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "com/OleVariant.h"
#include "foundations/NormalizeDateTime.h"
#include "foundations/ParseLocaleNumber.h"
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
    case kDate:
    case kTime:
    case kTimestamp: {
      // The one reader of dates and times in the user's styles.
      CString s(strText);
      if (!NormalizeDateTime(kind == kDate ? SQLTYPE_DATE : kind == kTime ? SQLTYPE_TIME : SQLTYPE_TIMESTAMP, s)) break;
      SetText(out, s);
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
