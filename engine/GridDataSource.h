// CGridDataSource: the multi-row table access behind every grid control of
// a form. It owns one SELECT and its cursor, fetches the result in blocks
// of 300 rows into CGridRow objects, keeps the order in which rows and
// columns are shown, records the user's inserts, updates and deletes with
// their change states, and writes them back through the form view, either
// row by row (save mode 2) or all together (save mode 0), with commit, lock
// and row-conflict handling.
//
// The view makes one per grid when it loads the form's controls (SetSql,
// Open, GetColumnTypes) and hands it to the grid window, which owns it from
// then on and reaches it only through these operations. Everything runs on
// the user-interface thread.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "afx/Array.h"
#include "afx/Coll.h"
#include "afx/String.h"
#include "com/OleVariant.h"
#include "engine/UnitOfWork.h"
#include "foundations/ColumnDescriptorArray.h"

class CCorvelOb;
class CColumnLayout;
class CGridCtrlAttributes;
class CCellFormula;
class CGridRow;
class CGridRowPool;
struct CFindReplaceRequest;
struct KoltCell;
class CKoltResult;
class CRelatedTables;
class CRowIdentifier;
class IGridSourceView;
class IAConnection;
class IAStatement;
class IGridWindow;
class IRowIdentifierView;

// What a row write hands back to a caller that asks: the write's result and
// the rows it changed in the grid's table and in related tables.
struct CRowChangeResult {
  int nResult = 0;
  int nAffectedRows = 0;
  int nDependentRows = 0;
};

class CGridDataSource : public IUnitParticipant {
public:
  // Change codes of ApplyRowChange.
  enum { kInsert = 100, kUpdate = 101, kDelete = 102 };
  // Rows fetched per block.
  enum { kBlockRows = 300 };

  CGridDataSource(IGridSourceView* pView, CCorvelOb* pGridOb, CGridCtrlAttributes* pAttributes);
  ~CGridDataSource() override;
  CGridDataSource(const CGridDataSource&) = delete;
  CGridDataSource& operator=(const CGridDataSource&) = delete;

  // The grid window that shows the rows (null: none), for the operations
  // that move its current cell or refresh it.
  void SetGridWindow(IGridWindow* pWindow) { m_pGridWindow = pWindow; }

  // ---- the statement ----
  // Closes the data source and sets the SELECT that the next Open runs.
  void SetSql(const CString& strSql);
  // The SELECT as it was given: the text Open runs may carry a column's
  // decryption password, which must never reach a saved form.
  void GetSql(CString& strOut) const { strOut = m_strGivenSql; }
  // Analyses the SELECT on its first run, opens the cursor and, with
  // bFetch, fetches the first rows. FALSE after a failure (shown where a
  // message applies).
  BOOL Open(BOOL bFetch);
  // Locks the grid's table for the unit of work (save mode 0 with a lock
  // mode). TRUE when the lock was taken.
  BOOL LockTable(IAConnection* pConnection);
  // The table lock holds while the unit of work it was taken in lasts: a
  // commit, a rollback or a lost connection (the form's own too) ended it,
  // and the rows are named by their values again, as without a lock.
  BOOL TableLockHolds();
  // The next block of at most 300 rows, or everything left.
  void FetchRows();
  void FetchAllRows();
  // Frees every row and the result; rolls back when the grid holds a table
  // lock.
  void Close();
  // Runs the same SELECT again and fetches its first rows.
  BOOL Requery();
  // Releases the statement; TRUE when there was one.
  BOOL CloseCursor();
  // Ends the unit of work after this grid's writes: a rollback, or a commit
  // when one is due, through the unit's owner. FALSE when it could not.
  BOOL EndWork(BOOL bRollback);

  // ---- the unit of work (GridDataSourceUnit.cpp) ----
  // The rows this grid wrote in the unit of work and shows as written are
  // written once it commits; should it end without them, they show as
  // pending again, with the values the user typed, for Update All (in
  // either save mode) to write.
  void UnitCommitted() override;
  void UnitLost(CUnitLoss& loss) override;
  void UnitDetached() override { m_pUnit = nullptr; }
  // Rows with a change not written: in save mode 0 every pending change;
  // in save mode 2 the rows a lost unit of work gave back.
  BOOL HasPendingRows() const;

  // ---- state ----
  BOOL IsOpen() const { return m_bOpen; }
  BOOL IsAllFetched() const { return m_bAllFetched; }
  long GetFetchedRowCount() const { return m_nRowsFetched; }
  long GetDisplayedRowCount() const { return m_nRowsDisplayed; }
  long GetMatchedRowCount() const { return m_nRowsMatching; }
  long GetInsertedRowCount() const { return m_nInserted; }
  long GetUpdatedRowCount() const { return m_nUpdated; }
  long GetDeletedRowCount() const { return m_nDeleted; }
  // Rows written since the last commit or rollback.
  long GetUncommittedWriteCount() const { return m_nUncommitted; }
  CRelatedTables* GetRelatedTables() const { return m_pRelatedTables; }
  CGridCtrlAttributes* GetAttributes() const { return m_pAttributes; }
  BOOL IsRestrictedQuery() const { return m_bRestricted; }
  void ResetFindState() { m_bMatchPending = FALSE; }
  // FALSE unless the SELECT names exactly one table; TRUE outside the
  // columns; else TRUE unless the column is a ROWID.
  BOOL IsColumnEditable(int nColumn) const;
  int GetColumnCount() const { return m_nColumnCount; }
  // The last row write's message text.
  const CString& GetLastWriteMessage() const { return m_strLastMessage; }
  // The save mode of the grid: 0 all at the end, 2 each row when it is left.
  int GetSaveMode() const;

  // ---- cells and columns ----
  void GetCellText(int nColumn, long nRow, CString& strOut, int& nMatched, BOOL bFormatted);
  // The cell's text as the column would show it with or without hex,
  // whatever its layout says now: a copied row keeps both forms, so that it
  // pastes as the same values into whichever the column shows then.
  void GetCellTextShownAs(int nColumn, long nRow, CString& strOut, BOOL bHex);
  // The cell's text without the column's display format; a formula cell's
  // result rather than its formula.
  void GetCellValue(int nColumn, long nRow, CString& strOut);
  CGridRow* GetRowAt(long nRow) const;
  // The row that row-array entry nIndex shows (its edited copy, if any).
  CGridRow* GetRowOfIndex(long nIndex) const;
  // Position of the edited copy of row-array entry nIndex among the changed
  // rows, or -1.
  int FindEditedCopy(long nIndex) const;
  BYTE GetRowState(long nRow) const;
  void GetColumnTypes(CWordArray& out) const;
  void GetColumnName(int nColumn, CString& strOut) const;
  void GetColumnTypeName(int nColumn, CString& strOut) const;
  short FindColumnByHeading(const CString& strHeading, short& nType) const;
  long GetCellKey(int nColumn, long nRow) const;
  static BOOL ConvertHex(CString& strText, BOOL bToHex);
  void FormatNumberText(CString& strText, int nColumn, BOOL bNullText);
  // A number of a number column written as the column shows it (grouped
  // digits, a currency symbol, the locale's separators) in the plain form
  // the column stores; any other text stays as it is.
  void PlainNumberText(CString& strText, int nColumn) const;
  BOOL IsLobColumn(int nColumn) const;
  BOOL IsTextColumn(int nColumn) const;
  // A text typed whole for a column (the row dialog's) as the column takes
  // it in: upper-cased in an upper-case column; hex digits, LOB captions,
  // formulas and the null and default marks stay as they are.
  void TakeColumnCase(int nColumn, CString& strText) const;

  // ---- editing ----
  // 0 done; -1 wrong column count or no table; n > 0 the 1-based column of
  // a refused value or formula; other negative values: the write's failure.
  int UpdateRowValues(long nRow, CStringArray& texts, BOOL bBatch);
  int InsertRowValues(long nPosition, CStringArray& texts);
  // 1 handled (also when the user declined); 0 nothing to do.
  int DeleteRow(long nRow);
  // One row's change prepared for SQL and written (save mode 2) or judged
  // (other save modes). pRow is null for an insert.
  // Columns shown in hex take their cells' texts as hex pairs (refused
  // otherwise), whatever the change.
  int ApplyRowChange(int nChangeCode, CGridRow* pRow, CStringArray& texts, BOOL bBatch = FALSE,
                     BOOL bConfirm = FALSE, CRowChangeResult* pResult = nullptr);
  // A row's stored value texts as the grid shows them for a write: the
  // cells of columns shown in hex (without a formula) become their hex
  // text, empty for NULL.
  void ShowHexCells(CGridRow* pRow, CStringArray& texts);

  // ---- writing, reverting, deleting ----
  // Writes every pending change and ends the unit of work. position
  // receives {column, display row} of a failing cell. FALSE unless the
  // changes were written (or there were none): also when the user
  // cancelled (bCancelled), which leaves them pending.
  BOOL ApplyAllChanges(int position[2], BOOL& bCancelled);
  int RevertRow(long nRow);
  int RevertAllChanges();
  // 0 written (or nothing to write), -2 left unchanged, -5 changed by
  // another user, -6 stop, -1 no table, n > 0 the refused column + 1.
  int SaveRow(long nRow, CRowChangeResult* pResult = nullptr);
  void DropUnchangedCopies();
  BOOL HasPendingChanges() const;
  BOOL DeleteRows(const CUIntArray& rows);
  void FinishAppliedRows(long nFirst, long nLast);

  // ---- reading a row back ----
  BOOL ReadInsertedRow(const CStringArray& texts, CGridRow* pRow);
  BOOL IsRowIdColumn(int nColumn) const;
  // The grid's columns of the table's key, in the key's order; none where
  // the grid does not show all of it.
  std::vector<int> ShownKeyColumns() const;
  BOOL HasIdenticalRow(const CGridRow* pRow) const;

  // ---- formulas and the row filter ----
  int CheckNewFormulas(CGridRow* pRow, long nRow, const CStringArray& formulas, const CWordArray& columns);
  void SaveFormulaRows();
  void RelinkFormulas();
  void AdjustFormulas(long nRow, BOOL bInserted);
  // The saved formulas of the rows fetched from row-array index nFirst on
  // (0: the first block, which takes the saved record anew).
  void RestoreSavedFormulas(long nFirst = 0);
  void RecalculateFormulas();
  int WriteFormulaRow(int nIndex, CRowChangeResult* pResult);
  // Rebuilds the display map from the filter; bShowAll shows every row
  // whatever the filter says (the filter stays the record's).
  void ApplyFilter(BOOL bShowAll = FALSE);

  // What the rows take on the heap (row objects and their values), for the
  // benchmark's memory figure.
  size_t GetRowHeapBytes() const;

private:
  // Member groups follow the order in which the grid's record describes
  // them; the comments name what each holds.
  CColumnLayout* Layout(int nColumn) const;
  void CellText(int nColumn, long nRow, CString& strOut, int& nMatched, BOOL bFormatted, BOOL bHex);
  int Descriptor(int nColumn) const;
  BOOL IsBitData(int nDescriptor) const;
  BOOL HasLayoutLobKind(int nColumn) const;
  IAConnection* ViewConnection() const;
  IRowIdentifierView* RowIdentifierView();
  // Fills one fetched row from its cells (nBytes of text and bytes).
  void FillRow(CGridRow& row, const KoltCell* pCells, ULONG nBytes, BOOL bFetchAll);
  // The block of FetchRows and the loop of FetchAllRows.
  void FetchBlock(BOOL bAll);
  // Drops a row from the display map at display position nRow, moving up
  // the formulas' references to the rows below it.
  void RemoveDisplayed(long nRow);
  // Asks once, when formulas of other rows read any of the display rows,
  // whether to delete them all the same; FALSE when the user keeps them.
  BOOL ConfirmDeletingReadRows(const std::vector<long>& rows);
  // What deleting display row nRow leaves once its delete is written (save
  // mode 2) or recorded: the formulas of other rows that read it go, the
  // references below it move up when it leaves the display, and its state
  // and the counters follow. A new row not written yet is only dropped.
  void SettleDeletedRow(long nRow);
  // Deletes every row; with bKeepMemory the memory they took is kept for
  // the rows fetched next (the same SELECT read again).
  void DeleteAllRows(BOOL bKeepMemory = FALSE);
  // A row shown as written while the unit of work still holds its write:
  // the row as it was before (the values the table holds again should the
  // unit end without it). Nothing is kept once the unit has committed.
  // Without a row, a write the unit holds until the commit right after it:
  // only named should that commit be lost.
  // pFor: the row a write without a row (recorded until its commit) is of,
  // when it has one: a row the unit holds already is not named twice.
  void RecordUnitWrite(BYTE nState, CGridRow* pRow, const CGridRow* pFor = nullptr);
  void DropRowlessWrites();
  // A row's entry written again: FALSE when nothing is left to give back
  // (a row inserted in the unit and deleted).
  struct CUnitWrite;
  static BOOL MergeUnitWrite(CUnitWrite& write, BYTE nState);
  // The display columns that name a row (its key where the grid shows all
  // of it, else every column but the large objects), and a row's text of
  // them.
  std::vector<int> IdentifyingColumns() const;
  static std::string RowIdentity(const CGridRow& row, const std::vector<int>& identifying);
  // A held write of this grid's table and columns; the held write of the
  // row the table holds as row (written before the grid let it go).
  BOOL HeldWriteFits(const CUnitWrite& write) const;
  CUnitWrite* FindHeldWrite(const CGridRow& row);
  // Shows the rows of a lost unit of work as pending again.
  void RestoreUnitWrites();
  // The part of it for the rows still shown.
  void RestoreShownWrites();
  // The rows go (read again, closed, a new statement) while the unit still
  // holds their writes: each write keeps copies of its row before and
  // after, so that a lost unit gives it back all the same.
  void HoldUnitWrites();
  // The writes of a lost unit whose rows had gone, placed among the rows
  // shown (every row fetched first): the row that is the written one, found
  // by its key (else by all its values), or a row of its own appended.
  // Writes of another table's columns cannot be placed and go.
  void PlaceLostWrites();
  // Shows a failed call's message once: on the form's connection, with
  // what the unit of work lost when the failure ended it.
  void ShowFailure(CKoltResult& result, IAConnection* pConnection);
  // Operations that walk the rows: a unit of work lost under one of them
  // gives its rows back when the outermost ends.
  // While it lives, the grid keeps its rows as a grid that writes at the
  // end does (bHold): a pending row edited again stays pending.
  class CPendingEdit {
  public:
    CPendingEdit(CGridDataSource& source, BOOL bHold);
    ~CPendingEdit();
    CPendingEdit(const CPendingEdit&) = delete;
    CPendingEdit& operator=(const CPendingEdit&) = delete;

  private:
    CGridDataSource& m_source;
    WORD m_nSaved = 0;
    BOOL m_bHeld = FALSE;
  };
  class COperation {
  public:
    explicit COperation(CGridDataSource& source) : m_source(source) { ++m_source.m_nOperations; }
    ~COperation();
    COperation(const COperation&) = delete;
    COperation& operator=(const COperation&) = delete;

  private:
    CGridDataSource& m_source;
  };
  // Display rows nFirst - 1 down to nLast + 1 after their write: updated
  // rows take their edited copies, deleted rows leave the display, new rows
  // are collected for their read-back, and every row becomes unchanged;
  // with bUnchangedFormulas unchanged rows keep their formula results.
  void SettleAppliedRows(long nFirst, long nLast, BOOL bUnchangedFormulas, std::vector<CGridRow*>& inserted);
  // An updated row takes the values of its edited copy, which is dropped;
  // its large objects record their files' times.
  void MergeEditedCopy(long nIndex);
  // Inserted rows read back from the server after their write, in order.
  void ReadBackInsertedRows(const std::vector<CGridRow*>& rows);
  // ApplyAllChanges over the rows shown.
  BOOL WriteAllChanges(int position[2], BOOL& bCancelled);
  // The formulas' reset after Update All: RevertAllChanges but for the
  // rows the database refused, which stay pending as typed.
  void RevertWrittenChanges();
  BOOL m_bKeepRefused = FALSE;
  // A row with a pending change that the filter keeps out of the display.
  BOOL HasHiddenPendingRows() const;
  // The empty texts of a new row whose column the SELECT compares with a
  // control of the form ("COLUMN = [control]") take that control's value:
  // the row then belongs where the grid's rows come from.
  void FillLinkedValues(CStringArray& texts);
  // Moves the grid window's current cell.
  void MoveGridTo(int nColumn, long nRow);
  // The grid window's refresh, or a requery without one.
  void RefreshGrid();
  int Confirm(UINT nType, const CString& strText);

  CRowIdentifier* m_pRowIdentifier = nullptr;   // owned
  IAConnection* m_pConnection = nullptr;        // owned only when it is not the view's
  IAStatement* m_pStatement = nullptr;          // owned
  IAStatement* m_pRelatedStatement = nullptr;   // owned
  CString m_strSql;                             // what the next Open runs
  CColumnDescriptorArray m_columns;
  CStringArray m_tables;                        // OWNER.TABLE, as the analyser gives them
  short m_nColumnCount = 0;                     // 0: not described yet
  long m_nRowsFetched = 0;
  long m_nRowsLoaded = 0;
  long m_nRowsDisplayed = 0;
  long m_nRowsMatching = 0;
  BOOL m_bAllFetched = FALSE;
  CDWordArray m_displayMap;                     // display row -> index in m_rows
  CUIntArray m_columnOrder;                     // display column -> descriptor index
  CObArray m_references;                        // CReferBackCtrl; owned
  IGridSourceView* m_pView;
  CCorvelOb* m_pGridOb;
  CRelatedTables* m_pRelatedTables = nullptr;   // owned
  CGridCtrlAttributes* m_pAttributes;
  BOOL m_bOpen = FALSE;
  BOOL m_bReposition = FALSE;
  BOOL m_bTableLocked = FALSE;
  short m_nSortFirst = -1;
  short m_nSortLast = -1;
  int m_nSortDirection = 1;
  BOOL m_bSorted = FALSE;
  long m_nUncommitted = 0;
  BOOL m_bMatchPending = FALSE;
  BOOL m_bRestricted = FALSE;
  CPtrArray m_rows;                             // CGridRow*; owned
  CPtrArray m_changedRows;                      // CGridRow*; owned with save mode 0
  long m_nUpdated = 0;
  CString m_strLastMessage;
  // The last write ended in a wait the user cancelled.
  BOOL m_bLastWaitCancelled = FALSE;
  long m_nDeleted = 0;
  long m_nInserted = 0;
  CString m_strTrailingClauses;
  BOOL m_bWritingAll = FALSE;
  CPtrArray m_formulaRows;                      // CGridRow*; not owned
  BOOL m_bUnlockChosen = FALSE;
  int m_nLockInForce = 0;                       // 0 none, 1 share, 2 exclusive
  LONG m_nLockUnit = 0;                         // the connection's units ended when the lock was taken
  BOOL m_bHasLobColumns = FALSE;
  BOOL m_bClosedByCommit = FALSE;
  CStringArray m_oldValues;                     // by display column, of the row being written
  CByteArray m_oldNulls;                        // with it, nonzero where the row held NULL
  CString m_strGivenSql;

  // The unit of work's owner (null once it has gone), the rows written in
  // the unit and shown as written, and the operations under way.
  CUnitOfWork* m_pUnit = nullptr;
  struct CUnitWrite {
    BYTE nState = 0;                     // what was written: updated, inserted, deleted
    CGridRow* pRow = nullptr;            // the row shown (owned by m_rows); null once held
    std::unique_ptr<CGridRow> pBefore;   // its values before the write (an update, a held delete)
    std::unique_ptr<CGridRow> pAfter;    // held: its values as written (an update, an insert)
    CStringArray columns;                // held: the descriptors' column names of the copies
    CString strTable;                    // held: the table written
  };
  std::vector<CUnitWrite> m_unitWrites;
  // Writes the unit holds whose rows have gone, and those of a lost unit
  // still to be placed (the grid was closed when it was lost).
  std::vector<CUnitWrite> m_heldWrites;
  std::vector<CUnitWrite> m_lostWrites;
  BOOL m_bPlacing = FALSE;
  int m_nOperations = 0;
  BOOL m_bRevertingAll = FALSE;
  BOOL m_bRestorePending = FALSE;
  // Rows were read while the unit held uncommitted writes: they may show
  // what a lost unit never stored.
  BOOL m_bReadInUnit = FALSE;

  IGridWindow* m_pGridWindow = nullptr;
  std::unique_ptr<IRowIdentifierView> m_pIdentifierView;
  // Where the fetched rows live; emptied with them.
  std::unique_ptr<CGridRowPool> m_pRowPool;
  // The saved formula rows (values, then formulas, per column) that no
  // fetched row has taken yet: kept in the record while rows remain to
  // be fetched.
  CStringArray m_unmatchedFormulaCells;

public:
  // Cell formulas of whole columns and the row filter: setting, checking,
  // removing and finding formulas, and the filter's state.
  BOOL SetColumnFormula(int nColumn, const CString& strText);
  void RemoveColumnFormulas(int nColumn);
  BOOL ValidateFormula(const CString& strText, const int cell[2]);
  BOOL CheckCircularFormula(CGridRow* pRow, CCellFormula* pFormula, int nColumn);
  BOOL HasCellFormula(int nColumn, long nRow);
  BOOL HasFormulas(short nColumn, BOOL bAny) const;
  void RenameFormulaReferences(const CStringArray& oldNames, const CStringArray& newNames);
  CGridRow* GetEditedCopy(CGridRow* pRow) const;
  long FindRowPosition(const CGridRow* pRow) const;
  int GetFormulaWidth(int nColumn) const;
  short GetFormulaDecimals(int nColumn) const;
  BOOL HasFilter() const;

private:
  // Leaves or joins the formula rows as the row now holds formulas.
  void TrackFormulaRow(CGridRow* pRow);
  // For a new formula that closes a circle (its descriptor index, -1 for
  // none): the typed texts back, the message, and the 1-based display
  // column to return; 0 without a circle.
  int RefuseCircularFormula(int nDescriptor, CStringArray& texts, const CStringArray& kept);

  // ---- sorting, column order, find and replace (GridDataSourceSort*.cpp,
  // GridDataSourceFind*.cpp) ----
public:
  // Sorts the displayed rows by the display columns nFirst to nLast (from
  // nLast down when nFirst > nLast); direction 1 ascending, 2 descending.
  // FALSE without change for a column out of range, a sort already in
  // force (unless bForce) or no memory for the keys.
  BOOL SortRows(int nFirst, int nLast, int nDirection, BOOL bForce);
  // newOrder[i]: the display position (in the current order) of the column
  // that moves to position i.
  BOOL ReorderColumns(const CWordArray& newOrder);
  // The declared length of a character column; 0 for other columns.
  int GetTextColumnLength(int nColumn) const;
  // One step of the Find and Replace dialog: TRUE when a match is selected
  // afterwards, or when Replace All replaced at least one cell.
  BOOL FindReplace(CFindReplaceRequest& request);
  void PrepareFindRange(CFindReplaceRequest& request);
  BOOL FindNext(CFindReplaceRequest& request);
  BOOL ReplaceCurrent(CFindReplaceRequest& request);
  // The next match in the current cell's text still to be searched, or -1.
  int FindInCell(CFindReplaceRequest& request);
  BOOL ReplaceAll(CFindReplaceRequest& request);
  // A replaced text checked against the column's type (descriptor index);
  // the text that enters NULL passes for a nullable column.
  BOOL ValidateReplacement(const CString& strText, int nDescriptor);

private:
  // Loads a cell for the search: its editing and its shown text.
  void LoadFindCell(int nColumn, long nRow, const CFindReplaceRequest& request);
  // A column Replace never changes (LOB, ROWID).
  BOOL IsUnreplaceable(int nColumn) const;
  CString m_strFindCell;             // the cell's editing text
  CString m_strFindSearched;         // its shown text as searched
  int m_nFindWindowStart = -1;       // the part still to be searched; -1 none
  int m_nFindWindowEnd = 0;
  int m_nFindMatch = -1;             // the selected match's offset
  BOOL m_bFindLastDown = TRUE;       // direction of the previous step
  int m_nFindCellColumn = -1;        // the cell loaded
  long m_nFindCellRow = -1;

  // ---- related rows, decrypted columns, number formats, launching a cell ----
public:
  // " WHERE " and the conditions (joined by " and ") that select the rows
  // of the child owner.table belonging to display row nRow: the values of
  // the columns marked as key columns (only column nColumn unless it is -1)
  // under the child's foreign-key names. Empty when no condition results.
  void BuildRelatedWhere(const CString& strOwner, const CString& strTable, int nColumn, long nRow, CString& strOut);

  // Character columns of binary data (FOR BIT DATA) read through
  // DECRYPT_CHAR: with the connection's password while the view has one,
  // or with a password of their own. The passwords live in the column
  // descriptors only, until SetSql or the data source's end; the rewritten
  // SELECT takes effect at the next Open.
  // The qualifying columns shown at display positions first..last (either
  // order) get the password; always TRUE.
  BOOL SetColumnPassword(const CString& strPassword, int nFirst, int nLast);
  void ClearColumnPasswords();
  // items[nPosition] := the select-list item of the column shown there.
  void BuildSelectItem(CStringArray& items, int nPosition);
  // The SELECT the next Open runs, rebuilt from the given SELECT.
  void RewriteSelectList();

  // Column information (display columns).
  // The longest text shown so far in the column.
  int GetColumnMaxDataLength(int nColumn) const;
  // For each display column its LOB locator kind (404, 408, 412) or -1.
  void GetLobLocatorTypes(CWordArray& out) const;
  // The formatted text of the column in every displayed row.
  void GetColumnTexts(int nColumn, CStringArray& out);
  // Drops every row without writing anything; the next fetch reads the
  // SELECT again from its first row.
  void RemoveAllRows();
  // Replaces the rows by one row of the values (display order); none with
  // an empty array.
  void LoadSingleRow(const CStringArray& values);

  // Opens the value of display cell (nColumn, nRow) in the program the
  // desktop associates with its type: the value goes to a temporary file
  // whose extension the column's LOB association gives (asked for on the
  // first launch of the column, or again with bChooseAgain). TRUE when the
  // program was started.
  BOOL LaunchCellValue(int nColumn, long nRow, BOOL bChooseAgain);

  // The consistency of the rows, the display map, the edited copies and
  // the formula rows with their links, which the tests check after every
  // operation that frees, moves or merges rows: empty when all holds,
  // else what does not.
  CString CheckConsistency() const;
};
