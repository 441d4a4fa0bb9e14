// CLOBImageCtrl and its archive form.
#include "formmodel/LOBImageCtrl.h"

#include "afx/Archive.h"

IMPLEMENT_SERIAL(CLOBImageCtrl, CFormCtrl, VERSIONABLE_SCHEMA | 0)

void CLOBImageCtrl::Serialize(CArchive& ar) {
  CFormCtrl::Serialize(ar);
  m_LOBImageAttributes.Serialize(ar);
}
