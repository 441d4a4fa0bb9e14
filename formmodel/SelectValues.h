// SelectValuesToArray: the values of a SELECT as texts, for the rules that
// take their candidates from the database and for the pages that list
// values of a column.
#pragma once

#include <memory>

#include "afx/Coll.h"
#include "afx/String.h"
#include "foundations/KoltWrappers.h"

// Runs the SELECT on a new statement of the connection and appends, row by
// row, the text of every column (of the first only with bFirstColumnOnly)
// to values; NULL gives an empty text. Returns the error object that a
// step of the component gave, which ends the run. A negative SQLCODE on
// opening is shown in a message box; on opening or fetching it ends the
// run with its status in status (the rows fetched before it stay
// appended). status is empty after a run that reached the end of the data.
// The statement is closed when it was opened and released on every path.
std::unique_ptr<IAError> SelectValuesToArray(IAConnection& connection, const CString& strSql, CStringArray& values,
                                             std::unique_ptr<IASqlStatus>& status, BOOL bFirstColumnOnly);

// The text of a fetched value: "" for NULL or no value.
CString SelectedValueText(const VARIANT& value);
