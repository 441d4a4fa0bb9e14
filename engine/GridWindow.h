// IGridWindow: what the grid data source asks of the grid window that shows
// its rows while it writes them: to move the current cell to a row that
// failed, and to run one of the grid's commands (the refresh after all
// changes were undone). The grid window implements it and registers itself
// with the data source it owns (CGridDataSource::SetGridWindow).
#pragma once

#include "afx/Array.h"
#include "afx/String.h"
#include "win32/WinTypes.h"

class CGridDataSource;

class IGridWindow {
public:
  // Grid command codes the data source runs.
  enum { kRefreshCommand = 9 };

  virtual ~IGridWindow() = default;
  // Positions the grid on a cell, or on a whole row with column -1.
  virtual void SetCurrentCell(int nColumn, long nRow) = 0;
  virtual BOOL ExecuteCommand(int nCode) = 0;
  // Rows came back or changed their state outside the window's own
  // operations (a lost unit of work gave them back): show them again.
  virtual void RowsChanged() {}
};

// A form's grid window as the view loads its rows: its data source (the
// window owns the one it is given), rows read again, the rows shown, and
// whether the grid lets its rows be changed.
class IFormGridWindow {
public:
  virtual ~IFormGridWindow() = default;
  virtual BOOL HasDataSource() const = 0;
  virtual void SetDataSource(CGridDataSource* pSource) = 0;
  virtual void Refresh() = 0;
  virtual int GetRowCount() const = 0;
  virtual BOOL IsAllowEdit() const = 0;

  // What the form's engine reads and sets of the rows shown: columns in
  // display order, rows counted from 0 (cell texts as shown).
  virtual int GetColumnCount() = 0;
  virtual void GetColumnName(int nColumn, CString& strOut) const = 0;
  virtual void GetColumnTypes(CWordArray& out) const = 0;
  virtual void GetCellText(long nRow, int nColumn, CString& strOut, int& nMatched) const = 0;
  // The value a cell stands for, as the engine compares and writes it: its
  // text without the column's display format (a formula cell's result).
  virtual void GetCellValue(long nRow, int nColumn, CString& strOut) const = 0;
  // The whole row selected, -1 when none is.
  virtual int GetSelectedRow() const = 0;
  virtual void GetCurrentCell(int& nColumn, long& nRow) const = 0;
  virtual void SelectRow(long nRow) = 0;
  // Selects the whole row and scrolls it into view: the row the form
  // stands the grid on (its default row, the row of its value).
  virtual void ShowRow(long nRow) = 0;
  virtual void SetAllowEdit(BOOL b) = 0;
  // The rows become one row of the values (a list's default result).
  virtual void LoadSingleRow(const CStringArray& values) = 0;
  virtual void RemoveAllRows() = 0;
  virtual void SetStatementText(const CString& strSql) = 0;
  virtual void GetStatementText(CString& strOut) const = 0;
  // A held row edit, a new row being typed or rows changed and not yet
  // written.
  virtual BOOL HasUnwrittenChanges() = 0;
  // Writes them, the held row first; FALSE when one was refused (it stays,
  // shown where it failed) or the user chose to go on editing.
  virtual BOOL WriteUnwrittenChanges() = 0;
};
