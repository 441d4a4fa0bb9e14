// Identifier quoting rules and the server's reserved-word table.
#include "foundations/SqlIdentifierHelper.h"

#include <cassert>
#include <cstring>

namespace {

// Decides whether a name may stand bare in SQL text and converts names between their bare and
// delimited forms. QuoteIfNeeded tests a name against the character sets and the reserved-word
// table below, and Unquote is its inverse. QuoteStoredName runs Unquote before QuoteIfNeeded, so
// an already delimited name is not delimited twice. QuoteTypedName puts upper-casing ahead of
// that, and QualifiedName applies the stored-name rule to each part. The functions edit the
// caller's string in place or return a new one, and share only constant tables.
struct ReservedWord {
  int nLength;
  const char* pszWord;
};

// sizeof counts the literal's terminating zero, hence the minus one: "ADD" takes 4 bytes and gets
// length 3.
#define RW(w) {int(sizeof(w) - 1), w}

// The server's reserved words, upper case, in the server's order; ended by
// an entry of length 0.
const ReservedWord kReservedWords[] = {
    RW("ACQUIRE"), RW("ADD"), RW("ALL"), RW("ALLOCATE"), RW("ALTER"), RW("AND"), RW("ANY"), RW("AS"),
    RW("ASC"), RW("AUDIT"), RW("AUTHORIZATION"), RW("AVG"), RW("BETWEEN"), RW("BUFFERPOOL"), RW("BY"),
    RW("CALL"), RW("CAPTURE"), RW("CASE"), RW("CAST"), RW("CCSID"), RW("CHAR"), RW("CHARACTER"),
    RW("CHECK"), RW("CLUSTER"), RW("COLLECTION"), RW("COLUMN"), RW("COMMENT"), RW("COMMIT"),
    RW("CONCAT"), RW("CONNECT"), RW("CONNECTION"), RW("CONSTRAINT"), RW("COUNT"), RW("CREATE"),
    RW("CROSS"), RW("CURRENT"), RW("CURRENT_DATE"), RW("CURRENT_SERVER"), RW("CURRENT_TIME"),
    RW("CURRENT_TIMESTAMP"), RW("CURRENT_TIMEZONE"), RW("CURRENT_USER"), RW("CURSOR"), RW("DATABASE"),
    RW("DATE"), RW("DAY"), RW("DAYS"), RW("DBA"), RW("DBSPACE"), RW("DEFAULT"), RW("DELETE"), RW("DESC"),
    RW("DESCRIPTOR"), RW("DISTINCT"), RW("DOUBLE"), RW("DROP"), RW("EDITPROC"), RW("ELSE"), RW("ERASE"),
    RW("ESCAPE"), RW("EXCEPT"), RW("EXCEPTION"), RW("EXCLUSIVE"), RW("EXECUTE"), RW("EXISTS"),
    RW("EXPLAIN"), RW("EXTERNAL"), RW("FETCH"), RW("FIELDPROC"), RW("FOR"), RW("FOREIGN"), RW("FROM"),
    RW("FULL"), RW("GO"), RW("GOTO"), RW("GRANT"), RW("GRAPHIC"), RW("GROUP"), RW("HAVING"), RW("HOUR"),
    RW("HOURS"), RW("IDENTIFIED"), RW("IMMEDIATE"), RW("IN"), RW("INDEX"), RW("INDICATOR"), RW("INNER"),
    RW("INOUT"), RW("INSERT"), RW("INTERSECT"), RW("INTO"), RW("IS"), RW("ISOLATION"), RW("JOIN"),
    RW("KEY"), RW("LABEL"), RW("LEFT"), RW("LIKE"), RW("LOCK"), RW("LOCKSIZE"), RW("LONG"), RW("MAX"),
    RW("MICROSECOND"), RW("MICROSECONDS"), RW("MIN"), RW("MINUTE"), RW("MINUTES"), RW("MODE"),
    RW("MONTH"), RW("MONTHS"), RW("NAMED"), RW("NHEADER"), RW("NOT"), RW("NULL"), RW("NUMPARTS"),
    RW("OBID"), RW("OF"), RW("ON"), RW("ONLY"), RW("OPTIMIZE"), RW("OPTION"), RW("OR"), RW("ORDER"),
    RW("OUT"), RW("OUTER"), RW("PACKAGE"), RW("PAGE"), RW("PAGES"), RW("PART"), RW("PCTFREE"),
    RW("PCTINDEX"), RW("PLAN"), RW("PRECISION"), RW("PRIMARY"), RW("PRIQTY"), RW("PRIVATE"),
    RW("PRIVILEGES"), RW("PROCEDURE"), RW("PROGRAM"), RW("PUBLIC"), RW("REFERENCES"), RW("RELEASE"),
    RW("RESET"), RW("RESOURCE"), RW("REVOKE"), RW("RIGHT"), RW("ROLLBACK"), RW("ROW"), RW("ROWS"),
    RW("RRN"), RW("RUN"), RW("SCHEDULE"), RW("SCHEMA"), RW("SECOND"), RW("SECONDS"), RW("SECQTY"),
    RW("SELECT"), RW("SET"), RW("SHARE"), RW("SIMPLE"), RW("SOME"), RW("STATISTICS"), RW("STOGROUP"),
    RW("STORPOOL"), RW("SUBPAGES"), RW("SUBSTRING"), RW("SUM"), RW("SYNONYM"), RW("TABLE"),
    RW("TABLESPACE"), RW("TO"), RW("TRANSACTION"), RW("TRIM"), RW("UNION"), RW("UNIQUE"), RW("UPDATE"),
    RW("USER"), RW("USING"), RW("VALIDPROC"), RW("VALUES"), RW("VARIABLE"), RW("VCAT"), RW("VIEW"),
    RW("VOLUMES"), RW("WHERE"), RW("WITH"), RW("WORK"), RW("YEAR"), RW("YEARS"),
    {0, nullptr}};

#undef RW

// Adding or removing a word stops the build until the count here is changed with it.
static_assert(sizeof(kReservedWords) / sizeof(kReservedWords[0]) == 189 + 1,
              "the reserved-word table holds 189 words and its end entry");

const char kIdentifierChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ@#$0123456789_";
const char kFirstChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ@#$";

// strchr also finds the set's own terminator, so without the first test a zero byte would count as
// a member.
bool IsIn(const char* pszSet, char c) { return c != '\0' && std::strchr(pszSet, c) != nullptr; }

}  // namespace

// Scans the table in order, comparing lengths first so that only words of equal length are read
// byte by byte. Only the caller's text is upper-cased, so a table entry in lower case would never
// match. Null gives FALSE.
BOOL CSqlIdentifierHelper::IsReservedWord(const char* pszText) {
  if (!pszText) return FALSE;
  const int nLength = int(std::strlen(pszText));
  for (const ReservedWord* p = kReservedWords; p->nLength != 0; ++p) {
    if (p->nLength != nLength) continue;
    int i = 0;
    while (i < nLength && AfxAsciiUpper(pszText[i]) == p->pszWord[i]) ++i;
    if (i == nLength) return TRUE;
  }
  return FALSE;
}

void CSqlIdentifierHelper::QuoteIfNeeded(CString& strName, char chQuote) {
  assert(static_cast<unsigned char>(chQuote) < 0x80 && "the quote character is ASCII");
  const std::string& s = strName.str();
  const char* const pBegin = s.data();
  const char* const pEnd = pBegin + s.size();
  if (pBegin == pEnd) return;

  // A plain name is ASCII identifier characters only; a name holding any
  // non-ASCII character is always delimited.
  bool bPlain = IsIn(kFirstChars, *pBegin);
  // The loop starts again at the first character, because the wider set includes all of the
  // first-character set. Digits and the underscore are accepted only after the first place: A1 is
  // plain, 1A is not.
  for (const char* p = pBegin; bPlain && p < pEnd; ++p)
    bPlain = static_cast<unsigned char>(*p) < 0x80 && IsIn(kIdentifierChars, *p);
  if (bPlain && !IsReservedWord(strName))
    return;

  // s refers to the string inside strName, so the result is built aside and moved in only once s
  // has been read to its end.
  std::string quoted;
  quoted.reserve(s.size() + 2);
  quoted += chQuote;
  for (char c : s) {
    quoted += c;
    if (c == chQuote) quoted += chQuote;  // trail bytes are never ASCII
  }
  quoted += chQuote;
  strName = std::move(quoted);
}

void CSqlIdentifierHelper::Unquote(CString& strName, char chQuote) {
  const std::string& s = strName.str();
  // Below three bytes there is nothing between the delimiters, so a bare pair of quotes stays as
  // it is and does not become an empty name.
  if (s.size() < 3 || s.front() != chQuote || s.back() != chQuote) return;
  std::string plain;
  plain.reserve(s.size() - 2);
  const size_t nEnd = s.size() - 1;
  for (size_t i = 1; i < nEnd; ++i) {
    plain += s[i];
    // Skips the second quote of a doubled pair: "A""B" gives A"B. The bound keeps the closing
    // delimiter from being taken as half of a pair, and a single quote inside is kept.
    if (s[i] == chQuote && i + 1 < nEnd && s[i + 1] == chQuote) ++i;
  }
  strName = std::move(plain);
}

void CSqlIdentifierHelper::MakeUpperUnlessQuoted(CString& strName, char chQuote) {
  if (strName.IsEmpty() || strName.GetAt(0) != chQuote) strName.MakeUpper();
}

void CSqlIdentifierHelper::QuoteStoredName(CString& strName, char chQuote) {
  Unquote(strName, chQuote);
  QuoteIfNeeded(strName, chQuote);
}

// Upper-casing has to come first, since Unquote removes the delimiter that protects the case: abc
// becomes ABC, while "abc" keeps its lower case and its quotes.
void CSqlIdentifierHelper::QuoteTypedName(CString& strName, char chQuote) {
  MakeUpperUnlessQuoted(strName, chQuote);
  QuoteStoredName(strName, chQuote);
}

CString CSqlIdentifierHelper::QualifiedName(const CString& strOwner, const CString& strName, char chQuote) {
  CString strTable = strName;
  QuoteStoredName(strTable, chQuote);
  if (strOwner.IsEmpty()) return strTable;
  CString strQualified = strOwner;
  QuoteStoredName(strQualified, chQuote);
  return strQualified + "." + strTable;
}
