// SQL text helpers of the form view's engine.
#include "engine/EngineText.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "foundations/NormalizeDateTime.h"
#include "foundations/SqlDate.h"
#include "foundations/SqlTime.h"
#include "foundations/SqlTimestamp.h"
#include "foundations/SqlTypes.h"
#include "foundations/VyrColumn.h"
#include "win32/Win32.h"

namespace {

// Length of the UTF-8 sequence a lead byte starts (1 for ASCII and for
// stray continuation bytes).
int SequenceLength(unsigned char b) {
  // Tested from the highest lead byte down, so each test needs only a lower bound: 0xE4 fails the
  // first and gives 3.
  if (b >= 0xF0) return 4;
  if (b >= 0xE0) return 3;
  if (b >= 0xC0) return 2;
  return 1;
}

// [+-]digits[.digits][E[+-]digits], with at least one digit before the
// exponent; chDecimal is the separator.
BOOL IsNumberText(const std::string& s, char chDecimal) {
  size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  // Counts the digits on both sides of the separator together, so "5." and ".5" are numbers and
  // "." alone is not.
  size_t digits = 0;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++digits;
  if (i < s.size() && s[i] == chDecimal) {
    ++i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++digits;
  }
  if (digits == 0) return FALSE;
  if (i < s.size() && (s[i] == 'E' || s[i] == 'e')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    size_t exponent = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++exponent;
    if (exponent == 0) return FALSE;
  }
  // Anything left over refuses the text: "1.2.3" stops at its second separator.
  return i == s.size();
}

// Dates and times read as a form's field reads them: the one reader of the
// user's styles, which refuses a day the calendar lacks.
BOOL DateLiteral(CString& strText) { return ::NormalizeDateTime(SQLTYPE_DATE, strText); }

BOOL TimeLiteral(CString& strText) { return ::NormalizeDateTime(SQLTYPE_TIME, strText); }

BOOL TimestampLiteral(CString& strText) { return ::NormalizeDateTime(SQLTYPE_TIMESTAMP, strText); }

}  // namespace

// The separator moved by the exponent over the digits, exactly (a double
// would round what does not fit in 17 digits); s is a number text
// IsNumberText takes.
std::string ExpandExponent(const std::string& s, char chDecimal) {
  // Reads s[0] at once, so the text must not be empty. "-1.5E3" gives the digits "15" with the
  // separator after 1 of them; the exponent moves it to 4, the digits are padded to "1500" and the
  // result is "-1500". A leading "+" is dropped.
  size_t i = 0;
  std::string sign;
  if (s[i] == '+' || s[i] == '-') {
    if (s[i] == '-') sign = "-";
    ++i;
  }
  std::string digits;
  long long nPoint = -1;  // digits before the separator
  for (; i < s.size() && s[i] != 'E' && s[i] != 'e'; ++i) {
    if (s[i] == chDecimal) nPoint = static_cast<long long>(digits.size());
    else digits += s[i];
  }
  if (nPoint < 0) nPoint = static_cast<long long>(digits.size());
  // Steps over the "E". In a text without one, i is now past the end, which the bounds checks
  // below allow for.
  ++i;
  const bool bNegative = i < s.size() && s[i] == '-';
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  long long nExponent = 0;
  // The limit is tested after each digit, so a long exponent cannot overflow nExponent; beyond
  // 1000 the text comes back with its exponent still in it.
  for (; i < s.size(); ++i)
    if ((nExponent = nExponent * 10 + (s[i] - '0')) > 1000) return s;  // no DECIMAL holds it: the server says so
  nPoint += bNegative ? -nExponent : nExponent;
  // The separator falls before the first digit: "1.5E-3" gives nPoint -2, three zeros make the
  // digits "00015", and the split after the first gives "0.0015".
  if (nPoint <= 0) {
    digits.insert(0, size_t(-nPoint) + 1, '0');
    nPoint = 1;
  } else if (nPoint > static_cast<long long>(digits.size())) {
    digits.append(size_t(nPoint) - digits.size(), '0');
  }
  std::string whole = digits.substr(0, size_t(nPoint)), fraction = digits.substr(size_t(nPoint));
  // Drops leading zeros but keeps the last digit: for "000" find_first_not_of returns npos, and
  // the minimum limits the erase to two characters, leaving "0".
  whole.erase(0, std::min(whole.find_first_not_of('0'), whole.size() - 1));
  while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
  return sign + whole + (fraction.empty() ? std::string() : chDecimal + fraction);
}

BOOL ExpandSqlNumberExponent(CString& strText) {
  const std::string s = strText.str();
  if (!IsNumberText(s, '.')) return FALSE;
  // A number without an exponent stays as it is and still gives TRUE.
  if (s.find_first_of("Ee") != std::string::npos) strText = CString(ExpandExponent(s, '.'));
  return TRUE;
}

BOOL IsLongTextSqlType(short nSqlType) {
  const int n = SqlBaseType(nSqlType);
  return n == SQLTYPE_LONG_VARCHAR || n == SQLTYPE_LONG_VARGRAPHIC;
}

BOOL IsGraphicSqlType(short nSqlType) {
  const int n = SqlBaseType(nSqlType);
  return n == SQLTYPE_VARGRAPHIC || n == SQLTYPE_GRAPHIC || n == SQLTYPE_LONG_VARGRAPHIC;
}

BOOL IsQuotedSqlType(short nSqlType) {
  const int n = SqlBaseType(nSqlType);
  // BuildSqlLiteral relies on this choice: what passes here is quoted, and every other type goes
  // through its number check.
  return n == SQLTYPE_DATE || n == SQLTYPE_TIME || n == SQLTYPE_TIMESTAMP || (n >= 448 && n <= 476);
}

BOOL IsOneQuotedLiteral(const CString& strText, char chQuote, BOOL bGraphic) {
  int i = bGraphic && strText.GetLength() > 0 && (strText[0] == 'G' || strText[0] == 'g') ? 1 : 0;
  const int n = strText.GetLength();
  // The length test comes first, so an empty text or a lone "G" is refused before any character is
  // indexed.
  if (n - i < 2 || strText[i] != chQuote || strText[n - 1] != chQuote) return FALSE;
  for (++i; i < n - 1; ++i) {
    if (strText[i] != chQuote) continue;
    // A quote in the last inner place has only the closing quote after it and cannot form a pair,
    // so 'a'' is refused. So is 'a' OR 'b', whose second quote is followed by a blank.
    if (i + 1 >= n - 1 || strText[i + 1] != chQuote) return FALSE;
    ++i;
  }
  return TRUE;
}

void NormalizeStatementText(CString& strText, BOOL bUpper) {
  CString src(strText);
  src.Trim(" \t\r\n");
  const std::string& s = src.str();
  std::string out;
  out.reserve(s.size());
  // A blank is only remembered in pending and written when the next character needs it, which
  // folds a run into one: "a ,  b" becomes "a,b", and "a   b" becomes "a b".
  bool pending = false, quoted = false;
  auto lastIsSeparator = [&] { return !out.empty() && (out.back() == ',' || out.back() == '='); };
  auto flush = [&] {
    if (pending && !lastIsSeparator()) out += ' ';
    pending = false;
  };
  for (size_t i = 0; i < s.size();) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (c == '"' || c == '\'') {
      flush();
      // A doubled quote toggles twice and so leaves the state as it was.
      quoted = !quoted;
      out += char(c);
      ++i;
      continue;
    }
    if (quoted) {
      out += char(c);
      ++i;
      continue;
    }
    if (c >= 0x80) {
      flush();
      // The sequence is copied whole, and the minimum keeps a sequence cut off at the end of the
      // text from reading past it.
      const size_t n = std::min(size_t(SequenceLength(c)), s.size() - i);
      out.append(s, i, n);
      i += n;
      continue;
    }
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
      if (!lastIsSeparator()) pending = true;
      ++i;
      continue;
    }
    // Forgets a blank waiting before the separator; blanks after it are not even remembered,
    // because lastIsSeparator is then true.
    if (c == ',' || c == '=') pending = false;
    else flush();
    out += bUpper && c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : char(c);
    ++i;
  }
  strText = CString(std::move(out));
}

BOOL EscapeLikeLiteral(short nSqlType, CString& strEscape, CString& strLiteral) {
  // Emptied before any return, so the caller can append strEscape whatever the result.
  strEscape.Empty();
  if (!IsLongTextSqlType(nSqlType)) return FALSE;
  CString escaped(strLiteral);
  escaped.Replace("%", "\\%");
  if (escaped == strLiteral) return FALSE;
  strLiteral = escaped;
  strEscape = " ESCAPE '\\'";
  return TRUE;
}

void TrimTrailingZeros(CString& strDigits) {
  // Zeros wait in held until another character proves them inner ones: "1020" writes "1", then
  // "02", and the last zero is dropped with held.
  std::string out, held;
  for (char c : strDigits.str()) {
    if (c == '0') {
      held += c;
      continue;
    }
    out += held;
    held.clear();
    out += c;
  }
  strDigits = CString(std::move(out));
}

char LocaleDecimalSeparator() {
  char sz[8] = {};
  // A failed call, which includes a separator too long for the buffer, falls back to the point.
  if (GetLocaleInfo(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, sz, int(sizeof sz)) <= 0 || !sz[0]) return '.';
  return sz[0];
}

BOOL BuildSqlLiteral(CString& strText, short nSqlType, char chQuote, char chDecimal) {
  const int base = SqlBaseType(nSqlType);
  BOOL bRead = TRUE;
  // Only brings the text into the SQL form; the quotes are added below, where these three types
  // count as quoted ones.
  if (base == SQLTYPE_DATE) bRead = DateLiteral(strText);
  else if (base == SQLTYPE_TIME) bRead = TimeLiteral(strText);
  else if (base == SQLTYPE_TIMESTAMP) bRead = TimestampLiteral(strText);
  if (!bRead) {
    strText.Empty();
    return FALSE;
  }
  if (IsQuotedSqlType(nSqlType)) {
    CString quoted;
    QuoteSqlString(quoted, strText, chQuote);
    strText = quoted;
    return TRUE;
  }
  // A number: its digits, signs, exponent and the user's decimal separator,
  // which becomes the server's.
  const char chLocale = LocaleDecimalSeparator();
  // With a comma as the locale's separator and a point as chDecimal, "1.234,56" keeps its digits,
  // loses the grouping point and becomes "1234.56".
  std::string kept;
  for (char c : strText.str()) {
    if ((c >= '0' && c <= '9') || c == '-' || c == '+' || c == 'E' || c == 'e') kept += c;
    else if (c == chLocale) kept += chDecimal;
  }
  // The filter looks at single characters only, so their order is checked here: "1-2" passes the
  // filter and is refused, as is a text of which nothing was kept.
  if (!IsNumberText(kept, chDecimal)) {
    strText.Empty();
    return FALSE;
  }
  // Only DECIMAL is written out; other numeric types keep their exponent.
  if (base == SQLTYPE_DECIMAL && kept.find_first_of("Ee") != std::string::npos) kept = ExpandExponent(kept, chDecimal);
  strText = CString(std::move(kept));
  return TRUE;
}

BOOL HasNoStrayLetter(const CString& strText) {
  // An "e" passes wherever it stands; whether it is a proper exponent is for BuildSqlLiteral's
  // number check to decide.
  for (char c : strText.str())
    if (((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) && c != 'e' && c != 'E') return FALSE;
  return TRUE;
}

void DecimalPrecisionScale(const CString& strText, char chDecimal, int& nPrecision, int& nScale) {
  const int nAt = strText.ReverseFind(chDecimal);
  // Trailing zeros count for the precision but not for the scale: "12.500" has 6 characters and
  // gives precision 5, scale 1.
  nPrecision = strText.GetLength();
  nScale = 0;
  if (nAt < 0) return;
  CString fraction = strText.Mid(nAt + 1);
  TrimTrailingZeros(fraction);
  nScale = fraction.GetLength();
  --nPrecision;
}

void ParseSearchText(const CString& strText, short nSqlType, CString& strOperator, CString& strValue) {
  const char first = strText.IsEmpty() ? '\0' : strText[0];
  const CString rest = strText.Mid(1);
  CString working = strText;  // what the wildcards are looked for in
  BOOL bWildcards = TRUE;
  switch (first) {
    case '<':
    case '>':
      strOperator = CString(first);
      strValue = rest;
      break;
    case '=':
      strOperator = "=";
      strValue = rest;
      // Skips the wildcard step, so "=a*" compares with the asterisk itself.
      bWildcards = FALSE;
      break;
    case '[':
      strOperator = " LIKE ";
      // working takes the added "%" too, so an asterisk typed inside is still translated: "[a*b"
      // ends as LIKE "a%b%".
      strValue = working = rest + "%";
      break;
    case ']':
      strOperator = " LIKE ";
      strValue = working = "%" + rest;
      break;
    case '^':
      strOperator = "<>";
      strValue = rest;
      break;
    case '~':
      strOperator = " LIKE ";
      // Stays a LIKE even without a percent sign: "~a_b" gives LIKE with "a_b".
      strValue = working = rest;
      break;
    default:
      // An empty text also comes here and gives an empty value.
      strOperator = IsLongTextSqlType(nSqlType) ? " LIKE " : "=";
      strValue = strText;
      break;
  }
  if (!bWildcards) return;
  working.Replace("*", "%");
  // The full-width percent sign is a wildcard too.
  if (working.Find('%') >= 0 || working.Find("\xEF\xBC\x85") >= 0) {
    strOperator = " LIKE ";
    strValue = working;
  }
}

CString BuildSearchSelect(const CSearchSelectParts& p, BOOL& bForUpdate) {
  CString sql;
  bForUpdate = FALSE;
  if (p.bMayUpdate) {
    // The updatable form writes neither strOrderBy nor strTableForm, so bMayUpdate must be set
    // only when both are empty. Opened read-only, the same SELECT goes out without FOR UPDATE OF.
    if (p.bReadOnly) {
      if (p.strWhere.IsEmpty()) sql.Format("SELECT %s FROM %s", p.strSelect.GetString(), p.strFrom.GetString());
      else
        sql.Format("SELECT %s FROM %s WHERE %s", p.strSelect.GetString(), p.strFrom.GetString(),
                   p.strWhere.GetString());
      return sql;
    }
    if (p.strWhere.IsEmpty())
      sql.Format("SELECT %s FROM %s FOR UPDATE OF %s", p.strSelect.GetString(), p.strFrom.GetString(),
                 p.strForUpdate.GetString());
    else
      sql.Format("SELECT %s FROM %s WHERE %s FOR UPDATE OF %s", p.strSelect.GetString(), p.strFrom.GetString(),
                 p.strWhere.GetString(), p.strForUpdate.GetString());
    bForUpdate = TRUE;
    return sql;
  }
  if (p.strTableForm.IsEmpty()) {
    if (p.strWhere.IsEmpty())
      sql.Format("SELECT %s FROM %s %s", p.strSelect.GetString(), p.strFrom.GetString(), p.strOrderBy.GetString());
    else
      sql.Format("SELECT %s FROM %s WHERE %s %s", p.strSelect.GetString(), p.strFrom.GetString(),
                 p.strWhere.GetString(), p.strOrderBy.GetString());
    return sql;
  }
  // The tail may bring its own WHERE, and a statement can have only one: the search's condition
  // goes first and the tail's follows after AND. Adding 6 skips "WHERE" and the blank after it, so
  // "WHERE A.X=B.X" contributes "A.X=B.X". strOrderBy is not used when there is a tail.
  const int nWhere = p.strTableForm.Find("WHERE");
  if (p.strWhere.IsEmpty())
    sql.Format("SELECT %s FROM %s %s", p.strSelect.GetString(), p.strFrom.GetString(), p.strTableForm.GetString());
  else if (nWhere >= 0)
    sql.Format("SELECT %s FROM %s WHERE %s AND %s", p.strSelect.GetString(), p.strFrom.GetString(),
               p.strWhere.GetString(), p.strTableForm.Mid(nWhere + 6).GetString());
  else
    sql.Format("SELECT %s FROM %s WHERE %s %s", p.strSelect.GetString(), p.strFrom.GetString(),
               p.strWhere.GetString(), p.strTableForm.GetString());
  return sql;
}
