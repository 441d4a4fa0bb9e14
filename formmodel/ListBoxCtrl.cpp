// CListBoxCtrl and its archive form.
#include "formmodel/ListBoxCtrl.h"

#include "afx/Archive.h"

IMPLEMENT_SERIAL(CListBoxCtrl, CComboBoxCtrl, VERSIONABLE_SCHEMA | 0)

void CListBoxCtrl::Serialize(CArchive& ar) {
  CFormCtrl::Serialize(ar);
  m_ListBoxAttributes.Serialize(ar);
}
