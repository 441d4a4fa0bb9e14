// CLabelCtrl and its archive form.
#include "formmodel/LabelCtrl.h"

#include "afx/Archive.h"

IMPLEMENT_SERIAL(CLabelCtrl, CFormCtrl, VERSIONABLE_SCHEMA | 0)

void CLabelCtrl::Serialize(CArchive& ar) {
  CFormCtrl::Serialize(ar);
  m_LabelAttributes.Serialize(ar);
}
