// What a form's grid shows, as text a test compares.
#pragma once

#include <string>
#include <vector>

#include "grid/CorvelGridCtrl.h"

// Every row the grid shows, its cells trimmed and joined by "|".
inline std::vector<std::string> GridRowTexts(CCorvelGridCtrl& grid) {
  std::vector<std::string> rows;
  for (int r = 0; r < grid.GetRowCount(); ++r) {
    std::string row;
    for (int c = 0; c < grid.CLCGrid::GetColumnCount(); ++c) {
      CString text;
      int nMatched = 0;
      grid.CLCGrid::GetCellText(r, c, text, nMatched);
      row += (c ? "|" : "") + std::string(text.Trim().GetString());
    }
    rows.push_back(row);
  }
  return rows;
}
