// The form view's SQL text helpers that need no window and no database:
// the canonical spelling of statement text, the operator language of
// query-by-form fields, SQL literals made from typed values, LIKE escapes,
// the precision and scale of decimal host variables and the assembly of
// the search's SELECT. The view's operations of the same names call these
// with the server's quote and decimal characters.
#pragma once

#include <string>

#include "afx/String.h"

// Kinds of SQL type codes (the nullable bit ignored): LONG VARCHAR and
// LONG VARGRAPHIC (compared with LIKE); the graphic types (written G'...');
// the types written as quoted literals (character and graphic, dates,
// times, timestamps).
BOOL IsLongTextSqlType(short nSqlType);
BOOL IsGraphicSqlType(short nSqlType);
BOOL IsQuotedSqlType(short nSqlType);

// One literal in chQuote with every quote inside doubled; with
// bGraphic a G'...' literal too.
BOOL IsOneQuotedLiteral(const CString& strText, char chQuote, BOOL bGraphic);

// Trims the text, turns runs of blanks and line breaks outside quotes into
// one blank and drops blanks next to "," and "="; with bUpper, characters
// outside quotes are upper-cased (ASCII). Either quote character toggles
// the quoted state; quoted text is copied unchanged.
void NormalizeStatementText(CString& strText, BOOL bUpper);

// For LONG VARCHAR and LONG VARGRAPHIC only: puts a backslash before every
// "%" of the literal and, when that changed it, gives " ESCAPE '\'" in
// strEscape (emptied otherwise). TRUE when the literal changed.
BOOL EscapeLikeLiteral(short nSqlType, CString& strEscape, CString& strLiteral);

// Drops the zeros at the end of a run of digits ("1200" gives "12", "000"
// an empty text); zeros between other digits stay.
void TrimTrailingZeros(CString& strDigits);

// The first character of the user's decimal separator ("." when the locale
// gives none).
char LocaleDecimalSeparator();

// A number text with an exponent ("-1.5E3", chDecimal its separator) as
// the same number without one, every digit kept ("-1500").
std::string ExpandExponent(const std::string& s, char chDecimal);

// A number as SQL writes it ("1.5E3": '.' its separator, whatever the
// user's style) written out without its exponent ("1500"), every digit
// kept; FALSE, the text untouched, when it is no such number.
BOOL ExpandSqlNumberExponent(CString& strText);

// The SQL literal of a value text for a column of nSqlType, in place:
// dates, times and timestamps read in any of the known styles and written
// in the SQL form, character and graphic texts enclosed in chQuote with
// embedded quotes doubled; numbers keep their digits, signs, exponent and
// decimal separator (the locale's, written as chDecimal), a DECIMAL with an
// exponent written out with six decimals. FALSE and an empty text when the
// text is no date, time or timestamp of its type, or no number for a
// numeric type: nothing but a literal of its type ever reaches the SQL.
BOOL BuildSqlLiteral(CString& strText, short nSqlType, char chQuote, char chDecimal);

// FALSE when a text given for a number holds a letter other than an
// exponent's: BuildSqlLiteral keeps a number's characters and drops the
// rest (a currency symbol, grouping), which would make "12x" 12. For the
// texts typed into references of statements, where no control's check has
// read them as numbers first.
BOOL HasNoStrayLetter(const CString& strText);

// Precision and scale of a DECIMAL or NUMERIC host-variable text: the last
// chDecimal splits it; the digits after it without trailing zeros give the
// scale; the precision is the text's length, less one for the separator.
void DecimalPrecisionScale(const CString& strText, char chDecimal, int& nPrecision, int& nScale);

// The operator of a query-by-form field text and the value it compares
// with. The first character chooses: "<" ">" "^" (<>) "=" (no wildcards),
// "[" (starts with), "]" (ends with), "~" (LIKE as typed); anything else
// compares with "=" (LIKE for long strings). "*" is the wildcard "%"; a
// wildcard in the text makes the comparison a LIKE.
void ParseSearchText(const CString& strText, short nSqlType, CString& strOperator, CString& strValue);

// The parts of the search's SELECT and what decides its form.
struct CSearchSelectParts {
  CString strSelect;      // select list
  CString strFrom;        // FROM list
  CString strWhere;       // WHERE text (may be empty)
  CString strOrderBy;     // "ORDER BY ..." (may be empty)
  CString strForUpdate;   // FOR UPDATE OF list
  CString strTableForm;   // a generated table form's own tail (may be empty)
  BOOL bMayUpdate = FALSE;  // one table, no sort, no tail, not view-only, no Prev Row
  BOOL bReadOnly = FALSE;   // the form was opened read-only
};

// The SELECT statement; bForUpdate tells whether it ends in FOR UPDATE OF.
CString BuildSearchSelect(const CSearchSelectParts& parts, BOOL& bForUpdate);
