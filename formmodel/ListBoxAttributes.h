// CListBoxAttributes: the record of a list box; a combo-box record under a
// class of its own so the list-box descriptor keeps its own record type.
#pragma once

#include "formmodel/ComboBoxAttributes.h"

class CListBoxAttributes : public CComboBoxAttributes {
  DECLARE_SERIAL(CListBoxAttributes)
public:
  CListBoxAttributes() = default;
  CListBoxAttributes(const CListBoxAttributes&) = delete;
  CListBoxAttributes& operator=(const CListBoxAttributes& other) {
    CComboBoxAttributes::operator=(other);
    return *this;
  }
};
