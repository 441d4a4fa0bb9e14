// COleDispatchException: an automation object raised an error
// (DISP_E_EXCEPTION with an EXCEPINFO), or code raised one for its caller.
#pragma once

#include "afx/Exception.h"
#include "com/Unknown.h"

class COleDispatchException : public CException {
  DECLARE_DYNAMIC(COleDispatchException)
public:
  COleDispatchException(LPCTSTR lpszDescription, UINT nHelpID, WORD wCode);
  // From a caller's EXCEPINFO (deferred fill-in done); frees its strings.
  static COleDispatchException* FromExcepInfo(EXCEPINFO* pExcepInfo);

  WORD m_wCode;
  SCODE m_scError;
  CString m_strSource;
  CString m_strDescription;
  CString m_strHelpFile;
  DWORD m_dwHelpContext;

protected:
  BOOL GetMessageText(CString& rText) const override;
};

[[noreturn]] void AfxThrowOleDispatchException(WORD wCode, LPCTSTR lpszDescription, UINT nHelpID = 0);
// The description is string nDescriptionID of the string tables.
[[noreturn]] void AfxThrowOleDispatchException(WORD wCode, UINT nDescriptionID, UINT nHelpID = UINT(-1));
