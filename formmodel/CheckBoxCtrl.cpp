// CCheckBoxCtrl and its archive form.
#include "formmodel/CheckBoxCtrl.h"

#include "afx/Archive.h"

// Archives a check box as the common control data followed by its check-box record.
IMPLEMENT_SERIAL(CCheckBoxCtrl, CTextBoxCtrl, VERSIONABLE_SCHEMA | 0)

void CCheckBoxCtrl::Serialize(CArchive& ar) {
  // Calls CFormCtrl directly, passing over the text-box level, because the record written here
  // already contains the text-box part.
  CFormCtrl::Serialize(ar);
  m_CheckBoxAttributes.Serialize(ar);
}
