// CActionBtnCtrl and its archive form.
#include "formmodel/ActionBtnCtrl.h"

#include "afx/Archive.h"

// Archives a command button as the common control data followed by its action record.
IMPLEMENT_SERIAL(CActionBtnCtrl, CFormCtrl, VERSIONABLE_SCHEMA | 0)

void CActionBtnCtrl::Serialize(CArchive& ar) {
  CFormCtrl::Serialize(ar);
  m_ActionBtnAttributes.Serialize(ar);
}
