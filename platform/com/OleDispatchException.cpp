// Exceptions raised by automation objects, taken from their EXCEPINFO.
#include "com/OleDispatchException.h"

// Carries an automation error from where it is raised to the C++ code that catches it. An error
// reported by a called object arrives as an EXCEPINFO and is turned into an exception object for
// the caller to throw, while code raising its own error uses the throwing functions, which leave
// m_scError at 0. Exceptions are heap objects passed by pointer.
IMPLEMENT_DYNAMIC(COleDispatchException, CException)

COleDispatchException::COleDispatchException(LPCTSTR lpszDescription, UINT nHelpID, WORD wCode)
    : m_wCode(wCode), m_scError(0), m_strDescription(lpszDescription), m_dwHelpContext(nHelpID) {}

COleDispatchException* COleDispatchException::FromExcepInfo(EXCEPINFO* pExcepInfo) {
  COleDispatchException* e = new COleDispatchException(nullptr, 0, 0);
  if (!pExcepInfo) {
    e->m_scError = DISP_E_EXCEPTION;
    return e;
  }
  // The server may postpone filling in the strings, so its callback has to run before any field is
  // read. Clearing the pointer stops a second call.
  if (pExcepInfo->pfnDeferredFillIn) {
    pExcepInfo->pfnDeferredFillIn(pExcepInfo);
    pExcepInfo->pfnDeferredFillIn = nullptr;
  }
  e->m_wCode = pExcepInfo->wCode;
  e->m_scError = pExcepInfo->scode;
  if (pExcepInfo->bstrSource)
    e->m_strSource = CString(pExcepInfo->bstrSource, int(SysStringLen(pExcepInfo->bstrSource)));
  if (pExcepInfo->bstrDescription)
    e->m_strDescription = CString(pExcepInfo->bstrDescription, int(SysStringLen(pExcepInfo->bstrDescription)));
  if (pExcepInfo->bstrHelpFile)
    e->m_strHelpFile = CString(pExcepInfo->bstrHelpFile, int(SysStringLen(pExcepInfo->bstrHelpFile)));
  e->m_dwHelpContext = pExcepInfo->dwHelpContext;
  // The texts are copied by now. Nulling the freed pointers lets the caller clean up the same
  // EXCEPINFO without freeing them twice; SysFreeString accepts null.
  SysFreeString(pExcepInfo->bstrSource);
  SysFreeString(pExcepInfo->bstrDescription);
  SysFreeString(pExcepInfo->bstrHelpFile);
  pExcepInfo->bstrSource = pExcepInfo->bstrDescription = pExcepInfo->bstrHelpFile = nullptr;
  return e;
}

// FALSE tells the caller that there is no description to show.
BOOL COleDispatchException::GetMessageText(CString& rText) const {
  rText = m_strDescription;
  return !m_strDescription.IsEmpty();
}

void AfxThrowOleDispatchException(WORD wCode, LPCTSTR lpszDescription, UINT nHelpID) {
  throw new COleDispatchException(lpszDescription, nHelpID, wCode);
}

void AfxThrowOleDispatchException(WORD wCode, UINT nDescriptionID, UINT nHelpID) {
  CString text;
  text.LoadString(nDescriptionID);
  // The default help ID, UINT(-1), makes the string's own ID serve as the help context.
  throw new COleDispatchException(text, nHelpID == UINT(-1) ? nDescriptionID : nHelpID, wCode);
}
