// The name a control's general, LOB general or name page gives it, and the
// Name row of the property dialog. Button actions, refresh triggers and
// open-form links find a control by its name and take the first object
// that has it, so a kept name must be there and must be the control's own.
#pragma once

#include "afx/Array.h"
#include "afx/String.h"

class CWnd;

namespace vyr {

struct CControlNameCheck {
  // FALSE where the page's name is not kept (a sheet shown for nothing).
  BOOL bRequired = TRUE;
  // The names of the form's other objects.
  CStringArray otherNames;

  // TRUE when strName may be kept; otherwise the message (stop icon) and
  // FALSE.
  BOOL Accepts(const CString& strName) const;
  // The same for a page: a refusal also puts the focus on its name edit
  // nEditID.
  BOOL Check(CWnd& page, UINT nEditID, const CString& strName) const;
};

}  // namespace vyr
