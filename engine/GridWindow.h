// IGridWindow: what the grid data source asks of the grid window that shows
// its rows while it writes them: to move the current cell to a row that
// failed, and to run one of the grid's commands (the refresh after all
// changes were undone). The grid window implements it and registers itself
// with the data source it owns (CGridDataSource::SetGridWindow).
#pragma once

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
};
