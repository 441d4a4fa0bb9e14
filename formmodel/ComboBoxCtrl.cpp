// CComboBoxCtrl and its archive form.
#include "formmodel/ComboBoxCtrl.h"

#include "afx/Archive.h"

IMPLEMENT_SERIAL(CComboBoxCtrl, CTextBoxCtrl, VERSIONABLE_SCHEMA | 0)

void CComboBoxCtrl::Serialize(CArchive& ar) {
  CFormCtrl::Serialize(ar);
  GetRecord().Serialize(ar);
}
