// OLE status exceptions and their texts.
#include "com/OleException.h"

#include <cstdio>

#include "com/OleDispatchException.h"

// Converts between OLE status codes, exceptions and readable text. A failed status is thrown as a
// COleException holding the code, and its message is looked up from that code only when asked for.
// Process goes the other way, reducing a caught exception to one status, which suits code that
// must return an SCODE instead of letting an exception through.
IMPLEMENT_DYNAMIC(COleException, CException)

CString AfxGetOleErrorText(SCODE sc) {
  struct Text {
    SCODE sc;
    const char* text;
  };
  static const Text kTexts[] = {
      {E_UNEXPECTED, "Catastrophic failure"},
      {E_NOTIMPL, "Not implemented"},
      {E_OUTOFMEMORY, "Out of memory"},
      {E_INVALIDARG, "The parameter is incorrect"},
      {E_NOINTERFACE, "No such interface supported"},
      {E_POINTER, "Invalid pointer"},
      {E_FAIL, "Unspecified error"},
      {E_ACCESSDENIED, "Access is denied"},
      {DISP_E_UNKNOWNINTERFACE, "Unknown interface"},
      {DISP_E_MEMBERNOTFOUND, "Member not found"},
      {DISP_E_PARAMNOTFOUND, "Parameter not found"},
      {DISP_E_TYPEMISMATCH, "Type mismatch"},
      {DISP_E_UNKNOWNNAME, "Unknown name"},
      {DISP_E_NONAMEDARGS, "No named arguments"},
      {DISP_E_BADVARTYPE, "Bad variable type"},
      {DISP_E_EXCEPTION, "Exception occurred"},
      {DISP_E_OVERFLOW, "Out of present range"},
      {DISP_E_BADINDEX, "Invalid index"},
      {DISP_E_ARRAYISLOCKED, "Memory is locked"},
      {DISP_E_BADPARAMCOUNT, "Invalid number of parameters"},
      {DISP_E_PARAMNOTOPTIONAL, "Parameter not optional"},
      {DISP_E_DIVBYZERO, "Division by zero"},
      {CO_E_CLASSSTRING, "Invalid class string"},
      {REGDB_E_CLASSNOTREG, "Class not registered"},
      {CLASS_E_NOAGGREGATION, "Class does not support aggregation"},
      {CO_E_SERVER_EXEC_FAILURE, "Server execution failed"},
      {RPC_E_DISCONNECTED, "The object invoked has disconnected from its clients"},
      {STG_E_FILENOTFOUND, "The file could not be found"},
      {STG_E_PATHNOTFOUND, "The path could not be found"},
      {STG_E_ACCESSDENIED, "Access denied"},
      {STG_E_INSUFFICIENTMEMORY, "There is insufficient memory available to complete the operation"},
      {STG_E_INVALIDNAME, "The name is not valid"},
      {STG_E_INVALIDFLAG, "An invalid flag was specified"},
      {STG_E_READFAULT, "A disk error occurred during a read operation"},
      {STG_E_FILEALREADYEXISTS, "The file is not a valid compound file"},
      {STG_E_INVALIDHEADER, "The compound file has an invalid header"},
      {STG_E_DOCFILECORRUPT, "The compound file is corrupt"},
  };
  // The search is linear and the first match wins, so a code should be listed once.
  for (const Text& t : kTexts)
    if (t.sc == sc) return t.text;
  char buf[48];
  // Codes outside the table are shown as eight hex digits: STG_E_MEDIUMFULL gives "OLE error
  // 0x80030070". SCODE is signed, hence the cast for %X. The text takes 20 characters and a
  // terminator, well within buf.
  std::snprintf(buf, sizeof buf, "OLE error 0x%08X", unsigned(sc));
  return buf;
}

BOOL COleException::GetMessageText(CString& rText) const {
  rText = AfxGetOleErrorText(m_sc);
  return TRUE;
}

// Only inspects the exception; deleting it remains the catcher's job. The dynamic_cast tests also
// accept classes derived from the ones named.
SCODE COleException::Process(const CException* pAnyException) {
  if (!pAnyException) return E_UNEXPECTED;
  if (const auto* ole = dynamic_cast<const COleException*>(pAnyException)) return ole->m_sc;
  // An error raised through AfxThrowOleDispatchException has an m_scError of 0, which equals S_OK.
  // Substituting DISP_E_EXCEPTION keeps that failure from being returned as success.
  if (const auto* disp = dynamic_cast<const COleDispatchException*>(pAnyException))
    return disp->m_scError ? disp->m_scError : DISP_E_EXCEPTION;
  if (dynamic_cast<const CMemoryException*>(pAnyException)) return E_OUTOFMEMORY;
  if (dynamic_cast<const CNotSupportedException*>(pAnyException)) return E_NOTIMPL;
  return E_UNEXPECTED;
}

void AfxThrowOleException(SCODE sc) { throw new COleException(sc); }
