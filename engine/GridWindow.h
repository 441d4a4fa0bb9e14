// IGridWindow: what the grid data source asks of the grid window that shows
// its rows while it writes them: to move the current cell to a row that
// failed, and to run one of the grid's commands (the refresh after all
// changes were undone). The grid window implements it and registers itself
// with the data source it owns (CGridDataSource::SetGridWindow).
#pragma once

#include "win32/WinTypes.h"

class IGridWindow {
public:
  // Grid command codes the data source runs.
  enum { kRefreshCommand = 9 };

  virtual ~IGridWindow() = default;
  // Positions the grid on a cell, or on a whole row with column -1.
  virtual void SetCurrentCell(int nColumn, long nRow) = 0;
  virtual BOOL ExecuteCommand(int nCode) = 0;
};
