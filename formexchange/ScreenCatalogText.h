// The texts of the earlier screen product's catalog rows, taken apart
// without any database: the table list, join conditions and sort items of
// a screen's row, and the numbers of a field row. Everything here takes
// catalog text as it comes from the server (any bytes) and never fails.
#pragma once

#include "afx/Coll.h"
#include "afx/String.h"

namespace vyr {

// Appends the pieces of strText between occurrences of lpszSeparator
// (case-sensitive, anywhere in the text) and the rest after the last one;
// a text ending in the separator gives an empty last piece. An empty
// separator appends the whole text.
void SplitText(const CString& strText, LPCTSTR lpszSeparator, CStringArray& out);

// Appends the join conditions of a joins text, each "owner.table.column =
// owner.table.column", read by that shape: the catalog writes AND between
// them with or without blanks, and the letters AND inside a name ("BRAND")
// or a quoted name do not cut. A text of another shape is cut at the letters
// AND wherever they stand.
void SplitJoinConditions(const CString& strText, CStringArray& out);

// The text without blanks at its end (or at both ends).
CString TrimmedRight(const CString& strText);
CString Trimmed(const CString& strText);

// A table of the tables text: owner and name are its first two parts
// between points (further parts are ignored). FALSE with fewer than two.
BOOL SplitTableName(const CString& strPiece, CString& strOwner, CString& strName);

// TRUE when the table text names one table and nothing else: one to three
// identifiers joined by points, each plain (letters, digits, "_", "$", "#",
// "@", non-ASCII) or delimited by double quotes (a doubled quote inside).
// The text goes into a statement as it stands, so nothing else may pass.
BOOL IsPlainTableReference(const CString& strPiece);

// One side of a join or a qualified sort item: "owner.table" and the
// column, each part without surrounding blanks.
struct CScreenColumnRef {
  CString strTable;
  CString strColumn;
};

// A join condition: left and right of its first "=", each split at "."
// into owner, table and column (missing parts empty).
void ParseJoinText(const CString& strJoin, CScreenColumnRef& left, CScreenColumnRef& right);

// A sort item: " DESC" or " ASC" after its first character gives the
// direction (DESC looked for first); the expression before it is either a
// qualified column or, with no point in it, a column position.
struct CScreenSortItem {
  BOOL bPosition = FALSE;
  int nPosition = 0;
  CScreenColumnRef column;
  BOOL bAscending = TRUE;
};
void ParseSortItem(const CString& strItem, CScreenSortItem& item);

// The decimal number at the start of the text (blanks before it skipped,
// an optional sign), 0 without digits, held within nMin..nMax so that
// layout arithmetic on it can never overflow.
int LeadingNumber(const CString& strText, int nMin, int nMax);

// Field rows. The layout state carries the page, the row offset of the
// page and the last row from field to field: a field of a later page moves
// the offset two rows below the last field. Rows are held to kMaxRow and
// columns to kMaxColumn, so the rectangles made of them stay far from
// overflow.
struct CScreenLayout {
  SHORT nPage = 1;
  int nRowOffset = 0;
  int nLastRow = 0;
};
constexpr int kMaxRow = 100000;
constexpr int kMaxColumn = 9999;
// The grid row and column of the next field row.
void NextFieldPosition(CScreenLayout& layout, const CString& strRow, const CString& strColumn, LONG nPage, int& nRow,
                       int& nColumn);

// What a control code makes and its size in pixels: bLabel and bTextBox
// tell the kind (neither: the code makes nothing), bBold the codes with the
// bold face; the width is 8 per character of the length, or without a
// length 8 (9 for "PHS") per character cell of the text (two for a wide
// character), at least 24.
struct CScreenControlShape {
  BOOL bLabel = FALSE;
  BOOL bTextBox = FALSE;
  BOOL bBold = FALSE;
  int nWidth = 0;
  int nHeight = 0;
};
void GetScreenControlShape(const CString& strCode, LONG nLength, const CString& strText, CScreenControlShape& shape);

}  // namespace vyr
