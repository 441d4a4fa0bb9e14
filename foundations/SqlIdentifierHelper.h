// CSqlIdentifierHelper: decides whether an owner, table or column name can
// stand in SQL text as written or must be delimited, and delimits, undelimits
// and upper-cases names. The quote character is the server's identifier
// delimiter, passed by the caller each time. Case folding is ASCII-only, so
// names compare the same under every locale.
#pragma once

#include "afx/String.h"

class CSqlIdentifierHelper {
public:
  CSqlIdentifierHelper() = default;

  // TRUE when pszText is one of the server's reserved words (ASCII letters
  // compared without regard to case).
  static BOOL IsReservedWord(const char* pszText);

  // Leaves a plain upper-case name unchanged; any other name (reserved word,
  // lower case, non-ASCII, a first character outside A-Z@#$, other
  // punctuation) is delimited with chQuote, doubling every chQuote inside.
  // An empty name stays empty.
  static void QuoteIfNeeded(CString& strName, char chQuote);

  // Removes a delimiting pair of chQuote and undoubles the quotes inside;
  // names shorter than three bytes or not delimited are left unchanged.
  static void Unquote(CString& strName, char chQuote);

  // Upper-cases (ASCII) a name that does not start with chQuote.
  static void MakeUpperUnlessQuoted(CString& strName, char chQuote);

  // A stored owner or table name as SQL text must name it: undelimited,
  // then delimited where needed, so that a name stored either way comes
  // out the same and a crafted one stays one name.
  static void QuoteStoredName(CString& strName, char chQuote);
  // An owner or table name as a user typed it, read as SQL reads it:
  // upper case unless delimited, then as QuoteStoredName makes it. Every
  // page that takes a typed name and every step that later reads it use
  // this one rule, so that both reach the same table.
  static void QuoteTypedName(CString& strName, char chQuote);
  // Owner "." name, each part as QuoteStoredName makes it; an empty owner
  // gives the name alone.
  static CString QualifiedName(const CString& strOwner, const CString& strName, char chQuote);
};
