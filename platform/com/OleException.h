// COleException: an OLE call failed with a status code (m_sc). Thrown as a
// pointer like the framework's other exceptions, by AfxThrowOleException.
#pragma once

#include "afx/Exception.h"
#include "com/HResult.h"

class COleException : public CException {
  DECLARE_DYNAMIC(COleException)
public:
  explicit COleException(SCODE sc = S_OK) : m_sc(sc) {}

  // The status code of any exception: m_sc of an OLE exception, the scode
  // of a dispatch exception, E_OUTOFMEMORY for a memory exception, E_NOTIMPL
  // for a not-supported one, E_UNEXPECTED otherwise.
  static SCODE Process(const CException* pAnyException);

  SCODE m_sc;

protected:
  BOOL GetMessageText(CString& rText) const override;
};

[[noreturn]] void AfxThrowOleException(SCODE sc);

// A short English text for the status codes the layer reports.
CString AfxGetOleErrorText(SCODE sc);
