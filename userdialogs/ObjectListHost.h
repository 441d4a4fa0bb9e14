// What the object list asks of the user program beyond the program host:
// a stored full-screen-edit form modified in the edit-table wizard, which
// the program runs and opens the result of. The application implements it.
#pragma once

#include "afx/String.h"

class IObjectListHost {
public:
  virtual void ModifyTableFormInWizard(const CString& strServer, const CString& strOwner, const CString& strName) = 0;

protected:
  ~IObjectListHost() = default;
};
