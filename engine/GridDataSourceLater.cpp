// The data source's formula and row-filter operations that its editing and
// fetching call. Cell formulas and the row filter come with the grid's own
// commands for them; until then no row holds a formula and no filter is
// applied, and these operations give the answers for that state: nothing
// circular, nothing to relink, recalculate, save or write, every row shown.
#include "engine/GridDataSource.h"
#include "engine/GridRow.h"

int CGridDataSource::CheckNewFormulas(CGridRow*, long, const CStringArray&, const CWordArray&) { return -1; }

void CGridDataSource::SaveFormulaRows() {}

void CGridDataSource::RelinkFormulas() {}

void CGridDataSource::AdjustFormulas(long, BOOL) {}

void CGridDataSource::RestoreSavedFormulas() {}

void CGridDataSource::RecalculateFormulas() {}

int CGridDataSource::WriteFormulaRow(int, CRowChangeResult*) { return -7; }

BOOL CGridDataSource::SetColumnFormula(int, const CString&) { return FALSE; }
void CGridDataSource::RemoveColumnFormulas(int) {}
BOOL CGridDataSource::ValidateFormula(const CString&, const int[2]) { return FALSE; }
BOOL CGridDataSource::HasFormulas(short, BOOL) const { return FALSE; }
