// Statement analysis: kind, select list, FROM entries, clause flags and the
// references of the result columns.
#include "foundations/SqlStatement.h"

#include "foundations/SqlIdentifierHelper.h"
#include "foundations/SqlText.h"

namespace {

// Keywords that end a FROM list, with the flag each one sets. Every one of
// them is a reserved word, so none can be a table's correlation name.
enum ClauseFlag { flagNone, flagWhere, flagOrder, flagGroup, flagInner, flagJoin };
// The blanks around each keyword are part of the search text, so ORDER is not found inside a
// longer word such as ORDERS.
struct ClauseKeyword {
  const char* pszText;
  ClauseFlag flag;
};
const ClauseKeyword kClauseKeywords[] = {
    {" WHERE ", flagWhere}, {" ORDER ", flagOrder},   {" GROUP ", flagGroup},   {" INNER ", flagInner},
    {" NATURAL ", flagNone}, {" JOIN ", flagJoin},    {" LEFT ", flagNone},     {" RIGHT ", flagNone},
    {" FULL ", flagNone},    {" CROSS ", flagNone},   {" HAVING ", flagNone},   {" FOR ", flagNone},
    {" FETCH ", flagNone},   {" OPTIMIZE ", flagNone}, {" WITH ", flagNone},    {" UNION ", flagNone},
    {" EXCEPT ", flagNone},  {" INTERSECT ", flagNone},
};

// A string shorter than the prefix compares unequal, so no length check is needed before the call.
bool StartsWith(const CString& s, const char* pszPrefix) {
  return s.str().compare(0, std::char_traits<char>::length(pszPrefix), pszPrefix) == 0;
}

// Calls fn(item, maskedItem) for each comma-separated item of text, cutting
// at the commas of masked (the same text, masked); items are trimmed.
template <typename Fn>
bool ForEachItem(const CString& text, const CString& masked, Fn fn) {
  // Positions found in masked are used to cut text, so both must have the same length. Empty text
  // still yields one empty item. The result is false only when fn stopped the walk.
  int nStart = 0;
  for (;;) {
    int nComma = masked.Find(',', nStart);
    const int nEnd = nComma < 0 ? masked.GetLength() : nComma;
    CString item = text.Mid(nStart, nEnd - nStart);
    CString maskedItem = masked.Mid(nStart, nEnd - nStart);
    // Blanks at either end lie outside literals, so both trim alike.
    item.Trim(' ');
    maskedItem.Trim(' ');
    if (!fn(item, maskedItem)) return false;
    if (nComma < 0) return true;
    nStart = nComma + 1;
  }
}

}  // namespace

CSqlStatement::CSqlStatement(IAConnection* pConnection, IAServer* pServer)
    : m_pConnection(pConnection), m_pServer(pServer) {}

CSqlStatement::~CSqlStatement() {
  ReleaseColumnDescription();
  ReleaseTableDescription();
}

// Any other word, or an empty one, leaves m_nKind as it was.
void CSqlStatement::SetKind(const CString& strWord) {
  if (strWord.str() == "CALL")
    m_nKind = kindCall;
  else if (strWord.str() == "UPDATE")
    m_nKind = kindUpdate;
  else if (strWord.str() == "INSERT")
    m_nKind = kindInsert;
  else if (strWord.str() == "DELETE")
    m_nKind = kindDelete;
  else if (strWord.str() == "SELECT")
    m_nKind = kindSelect;
}

// Works on two strings in step: masked is searched, text is cut at the positions found, and every
// cut is made to both. Returns TRUE only for a SELECT with a FROM list that added at least one
// table. Tables and correlation names are appended to what the caller passes, and the clause flags
// are only ever set here, not cleared. strSelectList may already be filled when the result is
// FALSE.
BOOL CSqlStatement::Analyze(const CString& strSql, std::vector<CString>& tables,
                            std::vector<CString>& correlationNames, CString& strSelectList) {
  CString text = strSql;
  NormalizeSqlText(text, TRUE);

  // Drop parentheses around the whole statement, but only when they are one
  // pair: "(SELECT ...) UNION (SELECT ...)" keeps its own.
  CString masked;
  for (;;) {
    const int nLength = text.GetLength();
    if (nLength < 2 || text[0] != '(' || text[nLength - 1] != ')') break;
    masked = text;
    MaskQuotedText(masked, FALSE);
    // Any parenthesis left between the outer two means they may not belong together, so they stay.
    if (masked.Mid(1, nLength - 2).FindOneOf("()") >= 0) break;
    text = text.Mid(1, nLength - 2);
    text.Trim(' ');
  }
  masked = text;
  MaskQuotedText(masked, FALSE);

  const int nBlank = masked.Find(' ');
  const CString strWord = nBlank < 0 ? CString() : text.Left(nBlank);
  if (nBlank >= 0) {
    text = text.Mid(nBlank + 1);
    masked = masked.Mid(nBlank + 1);
  }
  // The kind is recorded before the SELECT test, so an UPDATE or CALL sets it although the
  // function then returns FALSE.
  SetKind(strWord);
  if (strWord.str() != "SELECT") return FALSE;

  if (StartsWith(masked, "DISTINCT ")) {
    // Nine is the length of "DISTINCT " with its blank.
    text = text.Mid(9);
    masked = masked.Mid(9);
  }

  const int nFrom = masked.Find(" FROM ");
  if (nFrom < 0) return FALSE;
  strSelectList = text.Left(nFrom);
  text = text.Mid(nFrom + 6);
  masked = masked.Mid(nFrom + 6);

  // The FROM list ends at the earliest clause keyword, whichever it is.
  int nEnd = -1;
  // The loop does not stop at the first hit, because each keyword present must set its flag; only
  // the smallest position ends the list.
  for (const ClauseKeyword& kw : kClauseKeywords) {
    const int nAt = masked.Find(kw.pszText);
    if (nAt < 0) continue;
    switch (kw.flag) {
      case flagWhere: m_bHasWhere = TRUE; break;
      case flagOrder: m_bHasOrder = TRUE; break;
      case flagGroup: m_bHasGroup = TRUE; break;
      case flagInner: m_bHasInner = TRUE; break;
      case flagJoin: m_bHasJoin = TRUE; break;
      case flagNone: break;
    }
    if (nEnd < 0 || nAt < nEnd) nEnd = nAt;
  }
  if (nEnd >= 0) {
    // The trailing text keeps its leading blank, as in " WHERE A = 1", so it can follow a FROM
    // list directly.
    m_strTrailingClauses = text.Mid(nEnd);
    text = text.Left(nEnd);
    masked = masked.Left(nEnd);
  } else {
    m_strTrailingClauses.Empty();
  }

  // Marks where this call's tables begin, so that giving up removes only those and leaves the
  // caller's earlier entries.
  const size_t nFirstTable = tables.size();
  ForEachItem(text, masked, [&](const CString& entry, const CString& maskedEntry) {
    // ORDERS AS O splits at the first blank into ORDERS and AS O, and the next step strips the AS
    // to leave O. Without a blank the correlation name is empty.
    const int nSplit = maskedEntry.Find(' ');
    CString strTable = nSplit < 0 ? entry : entry.Left(nSplit);
    CString strCorrelation = nSplit < 0 ? CString() : entry.Mid(nSplit + 1);
    if (StartsWith(strCorrelation, "AS ")) strCorrelation = strCorrelation.Mid(3);
    correlationNames.push_back(strCorrelation);
    if (maskedEntry.Find('[') >= 0) {
      // A control reference in the FROM list: no table can be named.
      tables.resize(nFirstTable);
      return false;
    }
    tables.push_back(strTable);
    return true;
  });
  return tables.size() > nFirstTable;
}

// Appends one reference per result column, in column order. Clearing m_tables means a later lookup
// of an unqualified column has no table to try.
void CSqlStatement::UseResultColumnNames() {
  for (INT_PTR i = 0; i < GetSize(); ++i) m_columnReferences.push_back(GetAt(i).GetColumnName());
  m_tables.clear();
}

// Appends references in select-list order: control references as written, stars expanded to their
// columns, aliases by their own name, matched columns by name and the rest by item number.
// tableColumns supplies the candidates and m_tables the order in which unqualified names are
// tried.
void CSqlStatement::ResolveColumnReferences(const CString& strSelectList, const CColumnDescriptorArray& tableColumns,
                                            char chQuote) {
  CString masked = strSelectList;
  MaskQuotedText(masked, FALSE);
  int nItem = 0;

  const bool bComplete = ForEachItem(strSelectList, masked, [&](const CString& item, const CString& maskedItem) {
    const int nLength = item.GetLength();
    // Counts items from 0, not result columns: a star advances it by one however many columns it
    // expands to.
    const int nItemNumber = nItem++;

    if (nLength >= 2 && item[0] == '[' && item[nLength - 1] == ']') {
      m_columnReferences.push_back(item);
      return true;
    }

    // All columns: "*", or "qualifier.*". A star anywhere else is an
    // operator or lies inside a function's arguments.
    if (maskedItem.str() == "*") {
      for (INT_PTR i = 0; i < tableColumns.GetSize(); ++i) {
        const CColumnDescriptor& col = tableColumns[i];
        // With at most one table the column name alone is unambiguous; with more, the table must
        // go with it.
        m_columnReferences.push_back(m_tables.size() <= 1 ? col.GetColumnName() : col.GetTableColumnName());
      }
      return true;
    }
    if (nLength >= 3 && maskedItem[nLength - 1] == '*' && maskedItem[nLength - 2] == '.') {
      // Cuts off the dot and the star, so O.* is compared as O. A qualifier that fits no column
      // adds nothing.
      const CString strQualifier = UnquoteQualifiedName(item.Left(nLength - 2), chQuote);
      for (INT_PTR i = 0; i < tableColumns.GetSize(); ++i) {
        const CColumnDescriptor& col = tableColumns[i];
        if (col.IsTable(strQualifier))
          m_columnReferences.push_back(col.GetTableColumnName());
        else if (col.IsCorrelationName(strQualifier))
          m_columnReferences.push_back(col.GetReferenceName());
      }
      return true;
    }

    CString expr = item;
    CString maskedExpr = maskedItem;
    bool bHasAlias = false;
    const int nAs = maskedItem.Find(" AS ");
    if (nAs >= 0) {
      // In PRICE AS P the match is at 5 and the alias starts at 9, past the four characters of "
      // AS ". The alias ends at the next blank or at the item's end.
      const int nAliasEnd = maskedItem.Find(' ', nAs + 4);
      m_columnReferences.push_back(nAliasEnd < 0 ? item.Mid(nAs + 4) : item.Mid(nAs + 4, nAliasEnd - nAs - 4));
      bHasAlias = true;
      expr = item.Left(nAs);
      maskedExpr = maskedItem.Left(nAs);
    }
    // A function call is looked up by its argument.
    const int nOpen = maskedExpr.Find('(');
    if (nOpen >= 0) {
      const int nClose = maskedExpr.Find(')', nOpen);
      if (nClose < 0) return false;
      // For SUM(T.PRICE) the parentheses are at 3 and 11, so seven characters from 4 give T.PRICE.
      expr = expr.Mid(nOpen + 1, nClose - nOpen - 1);
    }

    CString masked2 = expr;
    MaskQuotedText(masked2, TRUE);
    const CColumnDescriptor* pMatch = nullptr;
    CString strReference;
    // A dot outside quoted text marks a qualified name, which is matched whole; otherwise each
    // table is tried as the qualifier.
    if (masked2.ReverseFind('.') >= 0) {
      strReference = UnquoteQualifiedName(expr, chQuote);
      for (INT_PTR i = 0; i < tableColumns.GetSize() && !pMatch; ++i)
        if (tableColumns[i].MatchesName(strReference)) pMatch = &tableColumns[i];
    } else {
      CString strColumn = expr;
      CSqlIdentifierHelper::Unquote(strColumn, chQuote);
      // The first table with a matching column wins, so the order of m_tables decides when two
      // tables share a column name.
      for (const CString& strTable : m_tables) {
        const CString strName = strTable + "." + strColumn;
        for (INT_PTR i = 0; i < tableColumns.GetSize() && !pMatch; ++i)
          if (tableColumns[i].MatchesName(strName)) pMatch = &tableColumns[i];
        if (pMatch) break;
      }
      if (pMatch) strReference = pMatch->GetColumnName();
    }
    // The alias was pushed above; a second entry would shift every later reference by one.
    if (bHasAlias) return true;
    if (pMatch) {
      m_columnReferences.push_back(strReference);
    } else {
      // An item that matches no column, such as a literal, is named by its number: in PRICE, 'X'
      // the second becomes 1.
      CString strNumber;
      strNumber.Format("%d", nItemNumber);
      m_columnReferences.push_back(strNumber);
    }
    return true;
  });
  // An item whose "(" has no ")" cannot be resolved: the rest falls back to
  // the result columns' names.
  if (!bComplete)
    for (INT_PTR i = 0; i < GetSize(); ++i) m_columnReferences.push_back(GetAt(i).GetColumnName());
}

// Dots are searched in the masked copy, so one inside a delimited part does not split it:
// "OWN"."T.1" gives OWN.T.1. Afterwards the two dots look alike, so pnLastDot reports the
// separating one, here 3. It is a position in the result, not in strName, and -1 when there is no
// separator.
CString CSqlStatement::UnquoteQualifiedName(const CString& strName, char chQuote, int* pnLastDot) {
  CString masked = strName;
  MaskQuotedText(masked, TRUE);
  CString result;
  int nLastDot = -1;
  int nStart = 0;
  for (;;) {
    const int nDot = masked.Find('.', nStart);
    CString part = nDot < 0 ? strName.Mid(nStart) : strName.Mid(nStart, nDot - nStart);
    CSqlIdentifierHelper::Unquote(part, chQuote);
    result += part;
    if (nDot < 0) break;
    nLastDot = result.GetLength();
    result += '.';
    nStart = nDot + 1;
  }
  if (pnLastDot) *pnLastDot = nLastDot;
  return result;
}

// Without a dot it returns FALSE and leaves both outputs untouched. Both parts are built in locals
// first, so strName may be the same object as an output.
BOOL CSqlStatement::SplitTableName(const CString& strName, char chQuote, CString& strOwner, CString& strTable) {
  CString masked = strName;
  MaskQuotedText(masked, FALSE);
  const int nLastDot = masked.ReverseFind('.');
  if (nLastDot < 0) return FALSE;
  // Of location.owner.table only the owner stays.
  const int nFirstDot = masked.Find('.');
  // In LOC.OWN.TAB the dots are at 3 and 7, so three characters from 4 give OWN. With a single dot
  // both positions are equal and everything before it is the owner.
  CString owner = nFirstDot < nLastDot ? strName.Mid(nFirstDot + 1, nLastDot - nFirstDot - 1)
                                       : strName.Left(nLastDot);
  CString table = strName.Mid(nLastDot + 1);
  CSqlIdentifierHelper::Unquote(owner, chQuote);
  CSqlIdentifierHelper::QuoteIfNeeded(owner, chQuote);
  CSqlIdentifierHelper::Unquote(table, chQuote);
  CSqlIdentifierHelper::QuoteIfNeeded(table, chQuote);
  strOwner = owner;
  strTable = table;
  return TRUE;
}

// Copies the text between references and puts a parameter marker in place of each bracketed one,
// brackets included. The masked copy is never changed, so its positions stay valid for strSql
// throughout.
void CSqlStatement::ReplaceControlReferences(CString& strSql) {
  CString masked = strSql;
  MaskQuotedText(masked, TRUE);
  CString result;
  int nFrom = 0;
  for (;;) {
    const int nOpen = masked.Find('[', nFrom);
    const int nClose = nOpen < 0 ? -1 : masked.Find(']', nOpen + 1);
    // An opening bracket without a closing one ends the loop, and the text from there on is kept
    // as written.
    if (nClose < 0) break;
    result += strSql.Mid(nFrom, nOpen - nFrom);
    result += GetParameterMarker();
    nFrom = nClose + 1;
  }
  result += strSql.Mid(nFrom);
  strSql = result;
}
