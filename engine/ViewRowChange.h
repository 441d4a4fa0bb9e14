// What the Update and Delete actions share when they identify a row by its
// values instead of by the search cursor: the values a WHERE text compares
// with, bound to a statement of their own, and the count of the rows such
// a WHERE text selects, so that a change by old values is only made when
// it reaches exactly the one row the form shows.
#pragma once

#include <vector>

#include "afx/String.h"
#include "foundations/BusyIndicator.h"

class COrlundView;
class IAConnection;
class CVyrColumn;

// One value of a WHERE text: the literal of a column (NULL when bNull), and
// whether a second host variable (the NULL indicator) follows it.
struct CWhereValue {
  CVyrColumn* pColumn = nullptr;
  CString strValue;
  BOOL bNull = FALSE;
  BOOL bIndicator = FALSE;
};

// The number of rows of strTable that strWhere selects; its "?" markers
// take values, in order. -1 after a failure, which has been shown (an
// error code of a lost connection rolls the view's unit of work back).
long CountRowsToChange(COrlundView& view, const CString& strTable, const CString& strWhere,
                       const std::vector<CWhereValue>& values);

// Tells the user why a change by old values was not made: no row (changed
// or deleted since it was read), several rows (nRows), or no value to
// identify the row by (nRows -1).
void ReportRowsToChange(long nRows);

// The frame of a row-changing action: the busy indicator on the view's
// connection with the action's status text and the action buttons in the
// busy state, both given back once (Restore, or at the latest when the
// frame goes).
class CActionFrame {
public:
  CActionFrame(COrlundView& view, IAConnection* pConnection, UINT nStatusId);
  ~CActionFrame() { Restore(); }
  CActionFrame(const CActionFrame&) = delete;
  CActionFrame& operator=(const CActionFrame&) = delete;
  void Restore();

private:
  COrlundView& m_view;
  CBusyIndicator m_busy;
  BOOL m_bRestored = FALSE;
};
