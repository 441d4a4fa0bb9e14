// CGridCtrl and its archive form.
#include "formmodel/GridCtrl.h"

#include "afx/Archive.h"

IMPLEMENT_SERIAL(CGridCtrl, CListExtCtrl, VERSIONABLE_SCHEMA | 0)

CGridCtrl::CGridCtrl(const CListExtCtrlAttributes* pSource) : CListExtCtrl(kGrid) {
  m_GridCtrlAttributes.ApplyUserProgramDefaults();
  if (pSource) m_GridCtrlAttributes.CListExtCtrlAttributes::operator=(*pSource);
}

void CGridCtrl::Serialize(CArchive& ar) {
  CFormCtrl::Serialize(ar);
  m_GridCtrlAttributes.Serialize(ar);
}
