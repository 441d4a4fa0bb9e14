// The error holder of the object layer.
#include "serverops/KoltErrorInfo.h"

#include "afx/Exception.h"
#include "afx/MsgBox.h"
#include "foundations/KoltWrappers.h"

void CKoltErrorInfo::SetFromErrorObject(IDispatch* pError) {
  try {
    IAError error(pError, FALSE);
    m_strError = error.GetDescription();
  } catch (CException* e) {
    e->Delete();
  }
}

void CKoltErrorInfo::SetFromException(CException* e) {
  char szText[256];
  // Gives an empty text if GetErrorMessage writes nothing into the buffer.
  szText[0] = '\0';
  e->GetErrorMessage(szText, sizeof szText);
  m_strError = szText;
}

void CKoltErrorInfo::ShowException(CException* e) {
  CKoltErrorInfo info;
  info.SetFromException(e);
  // The message is already copied into info, so the exception can go before the box opens; callers
  // must not touch it afterwards.
  e->Delete();
  AfxMessageBox(info.m_strError);
}
