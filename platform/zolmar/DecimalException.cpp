// Messages of the decimal-number library's exception.
#include "zolmar/DecimalException.h"

#include <algorithm>
#include <cstring>

BOOL CDecimalException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext) {
  if (pnHelpContext)
    *pnHelpContext = 0;
  const char* text = nullptr;
  switch (m_cause) {
  case overflow: text = "Decimal overflow"; break;
  case divideByZero: text = "Decimal division by zero"; break;
  case invalidText: text = "Invalid decimal number"; break;
  case domain: text = "Decimal argument out of range"; break;
  case notANumber: text = "Not a finite number"; break;
  case invalidArgument: text = "Invalid decimal precision or scale"; break;
  default: break;
  }
  if (!text) {
    if (lpszError && nMaxError > 0)
      *lpszError = '\0';
    return FALSE;
  }
  if (lpszError && nMaxError > 0) {
    size_t n = std::min<size_t>(std::strlen(text), nMaxError - 1);
    std::memcpy(lpszError, text, n);
    lpszError[n] = '\0';
  }
  return TRUE;
}
