// IConnectionUnit: who ends the units of work on a connection that a form
// works on. The statement helpers below the form (describing a statement,
// finding a row's key) never commit or roll back such a connection
// themselves: the unit may hold the form's changes, which only its owner
// knows. Helpers on a connection of their own (the designer's) have none
// and end their units as before.
#pragma once

#include "afx/String.h"
#include "win32/WinTypes.h"

class IConnectionUnit {
public:
  virtual ~IConnectionUnit() = default;
  // A piece of reading is over: a unit that holds no change ends, so that
  // its read locks go; one that holds changes lasts until its own end.
  // TRUE when the unit ended.
  virtual BOOL EndReading() = 0;
  // After a failed call: a unit of work the engine or the server ended is
  // taken as lost, its changes shown as not written and the user told.
  virtual void CheckEnded() = 0;
  // A failed call's text, told once: where the unit of work ended with the
  // failure it is lost (as CheckEnded) with the text as its reason, in one
  // message; otherwise the text is shown alone.
  virtual void ReportFailure(const CString& strText) = 0;
};
