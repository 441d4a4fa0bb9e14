// The form view as the grid data source calls it: the write of one grid
// row, the notice that a grid's first fetch found no row, and the view as
// the row lookups of the grid's table see it (IRowIdentifierView).
#pragma once

#include <memory>

#include "win32/WinTypes.h"

class CCorvelOb;
class COrlundView;
class CRelatedTables;
class CRowIdentifier;
class IRowIdentifierView;
struct CRowChangeRequest;

// COrlundView::ApplyRowChange: 1 done, 2 cancelled and rolled back, 7
// failed (reason shown or stored), -2 nothing changed, -3 the unit of work
// was rolled back, -5 no row matched, 8 + i the value of column i refused.
int GridApplyRowChange(COrlundView& view, CRowChangeRequest& request, CRelatedTables* pGraph,
                       CRowIdentifier* pIdentifier);

// COrlundView::OnGridEmpty: the open of the grid's data source fetched no
// row.
void GridNotifyEmpty(COrlundView& view, CCorvelOb* pGridOb);

// The view's connection, server, NULL text and typed host variables, for a
// CRowIdentifier of the grid's table.
std::unique_ptr<IRowIdentifierView> MakeGridRowIdentifierView(COrlundView& view);
