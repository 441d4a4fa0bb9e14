// Property items: values between an object's fields and the dialog.
#include "velmora/PropOb.h"

#include <cstdlib>

CPropCombo::CPropCombo(UINT nNameID, LONG* pField, UINT nCtrlID)
    : CPropOb(nNameID, kindCombo, nCtrlID), m_lCur(pField ? *pField : 0), m_lSaved(m_lCur), m_pField(pField) {
  m_strCur = m_strSaved = GetValueText();
}

void CPropCombo::AddElem(UINT nStringID, LONG lValue) { m_elems.emplace_back(nStringID, lValue); }

CString CPropCombo::GetValueText() const {
  CString s;
  s.Format("%ld", long(m_lCur));
  return s;
}

void CPropCombo::SetValueText(LPCTSTR lpsz) {
  m_lCur = LONG(std::strtol(lpsz ? lpsz : "0", nullptr, 10));
  m_strCur = GetValueText();
}

void CPropCombo::Apply() {
  if (m_pField) *m_pField = m_lCur;
}

CPropString::CPropString(UINT nNameID, int nKind, UINT nCaptionID, CString* pField, UINT nCtrlID)
    : CPropOb(nNameID, nKind, nCtrlID), m_nCaptionID(nCaptionID), m_pField(pField) {
  if (pField) m_strCur = m_strSaved = *pField;
}

void CPropString::Apply() {
  if (m_pField) *m_pField = m_strCur;
}
