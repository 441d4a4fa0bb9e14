// The form view as the row lookups of a grid's table see it
// (IRowIdentifierView): the view's connection, server and literal quote,
// with the grid's own NULL text and typed host variables, and errors
// always reported.
#pragma once

#include <memory>

class IGridSourceView;
class IRowIdentifierView;

std::unique_ptr<IRowIdentifierView> MakeGridRowIdentifierView(IGridSourceView& view);
