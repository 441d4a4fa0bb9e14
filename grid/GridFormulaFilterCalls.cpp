// What the filter and set-formula dialogs ask of the grid: the column
// types beside the layouts they show, and the check of a typed formula for
// the current cell or the selected column.
#include "engine/GridDataSource.h"
#include "formmodel/GridCtrlAttributes.h"
#include "grid/LCGrid.h"

void CLCGrid::GetColumnTypes(CWordArray& out) const {
  out.RemoveAll();
  if (!m_pDataSource) return;
  CWordArray types;
  m_pDataSource->GetColumnTypes(types);
  for (INT_PTR i = 0; i < types.GetSize(); ++i) {
    const int s = Src(int(i));
    out.Add(s >= 0 && s < types.GetSize() ? types[s] : types[i]);
  }
}

int CLCGrid::ValidateFormula(CString& strFormula) {
  if (!m_pDataSource || !m_pDataSource->IsOpen() || !GetColumnCount()) return 0;
  if (m_nSelCol1 < 0 || (!m_bColumnSelection && m_nSelRow1 < 0)) return 0;
  const int cell[2] = {Src(m_nSelCol1), m_bColumnSelection ? -1 : int(m_nSelRow1)};
  return m_pDataSource->ValidateFormula(strFormula, cell);
}
