// CTextBoxCtrl and its archive form.
#include "formmodel/TextBoxCtrl.h"

#include "afx/Archive.h"

IMPLEMENT_SERIAL(CTextBoxCtrl, CFormCtrl, VERSIONABLE_SCHEMA | 0)

void CTextBoxCtrl::Serialize(CArchive& ar) {
  CFormCtrl::Serialize(ar);
  m_TextBoxAttributes.Serialize(ar);
}
