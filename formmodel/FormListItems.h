// IFormListItems: the items a list, list-view or combo window shows, as a
// record's default-row look-up reads them (the run-time object implements
// it; the record keeps a non-owning pointer).
#pragma once

#include "afx/String.h"

class IFormListItems {
public:
  virtual ~IFormListItems() = default;
  virtual int GetItemCount() const = 0;
  // The item's text (column 0 for a list view).
  virtual CString GetItemText(int nIndex) const = 0;
};
