// What the Update and Delete actions share when they identify a row by its
// values instead of by the search cursor: the values a WHERE text compares
// with, bound to a statement of their own, and the count of the rows such
// a WHERE text selects, so that a change by old values is only made when
// it reaches exactly the one row the form shows.
#pragma once

#include <memory>
#include <vector>

#include "afx/Coll.h"
#include "afx/String.h"
#include "com/OleVariant.h"
#include "foundations/BusyIndicator.h"

class COrlundView;
class CFormCtrl;
class CPanelAttributes;
class CTable;
class IAConnection;
class IAHostVariables;
class IAStatement;
class CVyrColumn;

// One value of a WHERE text: the literal of a column (NULL when bNull), and
// whether a second host variable (the NULL indicator) follows it.
struct CWhereValue {
  CVyrColumn* pColumn = nullptr;
  CString strValue;
  BOOL bNull = FALSE;
  BOOL bIndicator = FALSE;
  BOOL bBinary = FALSE;  // hexadecimal text of bytes
};

// TRUE for the literal of a column's fetched bytes (X'...').
inline BOOL IsBytesLiteral(const CString& strLiteral) { return strLiteral.Left(2) == "X'"; }

// The predicate a form's static section writes for one column of the row
// it changes: the value compared, or NULL by its indicator, "(N=? OR (?=1
// AND N IS NULL))"; two markers, bound as a value and its indicator.
CString StaticRowPredicate(const CString& strName, const CString& strCompare, const CString& strEscape);

// The number of rows of strTable that strWhere selects; its "?" markers
// take values, in order. -1 after a failure, which has been shown (an
// error code of a lost connection rolls the view's unit of work back);
// pbWaitCancelled, when given, is set when that failure was a wait for
// another user's lock the user cancelled.
long CountRowsToChange(COrlundView& view, const CString& strTable, const CString& strWhere,
                       const std::vector<CWhereValue>& values, BOOL* pbWaitCancelled = nullptr);

// The values of the select list strSelect in the one row of strTable that
// strWhere selects (its "?" markers take values, in order). FALSE, and no
// message, when it selects no row or several or the statement fails (an
// error code of a lost connection rolls the view's unit of work back).
BOOL ReadSingleRow(COrlundView& view, const CString& strTable, const CString& strSelect, const CString& strWhere,
                   const std::vector<CWhereValue>& values, std::vector<COleVariant>& row);

// Tells the user why a change by old values was not made: no row (changed
// or deleted since it was read), several rows (nRows), or no value to
// identify the row by (nRows -1).
void ReportRowsToChange(long nRows);

// The frame of a row-changing action: the busy indicator on the view's
// connection with the action's status text and the action buttons in the
// busy state, both given back once (Restore, or at the latest when the
// frame goes).
class CActionFrame {
public:
  CActionFrame(COrlundView& view, IAConnection* pConnection, UINT nStatusId);
  ~CActionFrame() { Restore(); }
  CActionFrame(const CActionFrame&) = delete;
  CActionFrame& operator=(const CActionFrame&) = delete;
  void Restore();

private:
  COrlundView& m_view;
  CBusyIndicator m_busy;
  BOOL m_bRestored = FALSE;
};

// The field's text names the value the row holds: the text it shows for
// it, the NULL input text where NULL is shown, or, after an Update, the
// text the value was written as. A field retyped with what it shows is no
// change, before an Update and after one alike.
BOOL FieldKeepsRowValue(COrlundView& view, CVyrColumn& column, const CString& strText, BOOL bRowUpdated);

// The host variables of a row change's statement, added in the order the
// statement's markers take them. A value that is none of its column's type
// is said, naming its field; other failures show when the statement runs.
class CVariableList {
public:
  // bWanted FALSE: a statement written with literals, whose collection is
  // taken only when a value that cannot be a literal (a large object's
  // file) is bound.
  CVariableList(COrlundView& view, IAStatement& statement, BOOL bWanted);
  ~CVariableList();
  CVariableList(const CVariableList&) = delete;
  CVariableList& operator=(const CVariableList&) = delete;
  BOOL Failed() const { return m_bFailed; }
  // A host variable holding the value (a literal) of the column.
  BOOL Bind(CVyrColumn* pColumn, const CString& strValue, BOOL bNull);
  // A NULL indicator: 1 for NULL, 0 otherwise.
  BOOL BindIndicator(BOOL bNull);

  // A static section takes its values in the table's column order, which
  // the form's controls need not follow: once deferred, the binds are kept
  // (each with the part of the statement it belongs to, counted by
  // NextPart) until PlaceInSectionOrder binds them.
  struct CSectionPart {
    std::vector<short> columns;     // primary-table column indexes, in order
    BOOL bIndicators = FALSE;       // each value followed by its NULL flag
    BOOL bFetchedFallback = FALSE;  // a column given no value: its fetched one (else NULL)
  };
  void Defer() { m_bDeferred = TRUE; }
  void NextPart() { ++m_nPart; }
  // Binds what was kept as the parts list; a column of the primary table
  // that the action gave no value takes the fetched value of the form's
  // column (pFetched, by column index) when the part says so, else NULL.
  BOOL PlaceInSectionOrder(const std::vector<CSectionPart>& parts, const std::vector<CVyrColumn*>& fetched,
                           const CString& strEnterNull);

private:
  BOOL Collection();
  BOOL BindNow(CVyrColumn* pColumn, const CString& strValue, BOOL bNull);
  BOOL IndicatorNow(BOOL bNull);
  BOOL NullNow();

  struct CKept {
    int nPart = 0;
    CVyrColumn* pColumn = nullptr;
    CString strValue;
    BOOL bNull = FALSE;
    BOOL bIndicator = FALSE;
    BOOL bIndicatorNull = FALSE;
    bool bUsed = false;
  };
  std::vector<CKept> m_kept;
  BOOL m_bDeferred = FALSE;
  int m_nPart = 0;

  COrlundView& m_view;
  IAStatement& m_statement;
  std::unique_ptr<IAHostVariables> m_pVariables;
  BOOL m_bFailed = FALSE;
};

// Runs a row change: the text (a static section keeps its own) and the
// encrypted values set, then executed. TRUE with the count of changed rows
// when it ran; FALSE after the user was told why not (an error that ended
// the unit of work rolls the view's back first). A status of SQLCODE -535
// with SQLSTATE 56013 (the cursor cannot change its row) is not told:
// *pRefused is set instead, when the caller asks for it. bSingleRow: the
// change may reach one row at most; one that reaches more is undone alone
// (the rest of the unit of work kept) and the user told how many rows it
// reached.
BOOL ExecuteRowChange(COrlundView& view, CActionFrame& frame, IAStatement& statement, const CString& strSql,
                      BOOL bStatic, const CStringArray& encrypted, long& nRows, BOOL* pRefused = nullptr,
                      BOOL bSingleRow = FALSE);

// The primary-table columns a form's static section names, in the table's
// order: those bound to its edits, multi-line edits, list boxes, combo boxes
// and check boxes, as the designer's binder chose them; for the searched
// delete's row (bDeleteRow) only those of a control not ignored on DELETE.
std::vector<short> StaticSectionColumns(COrlundView& view, const CObArray& boundColumns, BOOL bDeleteRow = FALSE);
// The control's attribute record leaves its column out of DELETE.
BOOL IsIgnoredOnDelete(CFormCtrl* pCtrl);
// The form's column of each primary-table column index, or null.
std::vector<CVyrColumn*> PrimaryColumnsByIndex(COrlundView& view, const CObArray& boundColumns, size_t nCount);

// The change of one row reached nRows rows and was undone: the user is
// told so (a status of SQLCODE -811, SQLSTATE 21000).
BOOL IsUndoneSeveralRowChange(LONG nCode, const CString& strState);
void ReportUndoneChange(long nRows);

// A change by old values reached other than the one row it was counted
// for (another user changed the table in between): what it did is undone
// and the user told. TRUE when exactly one row changed.
BOOL CheckOneRowChanged(CActionFrame& frame, long nChanged);

// The start that Update, Insert and Delete share: "Options"/
// "UseHostVariables" (default 1), the form's static package, a new
// statement on the view's connection (made a static statement of the
// package's section nSection when the form has one) and its host
// variables. FALSE ends the action: what failed has been said.
class CRowChangeStart {
public:
  BOOL Begin(COrlundView& view, CPanelAttributes& panel, short nSection);
  BOOL UsesHostVariables() const { return m_bHostVariables; }
  BOOL IsStatic() const { return m_bPackage; }
  IAStatement& Statement() { return *m_pStatement; }
  CVariableList& Variables() { return *m_pVariables; }

private:
  BOOL m_bHostVariables = FALSE;
  BOOL m_bPackage = FALSE;
  std::unique_ptr<IAStatement> m_pStatement;
  std::unique_ptr<CVariableList> m_pVariables;
};
