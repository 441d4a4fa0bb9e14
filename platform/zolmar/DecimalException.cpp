// Messages of the decimal-number library's exception.
#include "zolmar/DecimalException.h"

IMPLEMENT_DYNAMIC(CDecimalException, CException)

BOOL CDecimalException::GetMessageText(CString& rText) const {
  switch (m_cause) {
  case overflow: rText = "Decimal overflow."; break;
  case divideByZero: rText = "Decimal division by zero."; break;
  case invalidText: rText = "The text is not a decimal number."; break;
  case domain: rText = "Decimal argument out of range."; break;
  case notANumber: rText = "The number is infinite or not a number."; break;
  case invalidArgument: rText = "Invalid decimal precision or scale."; break;
  // Reached for none and for a number outside the enumeration, which a plain int m_cause can hold.
  // rText is then left unchanged, so the caller must test the result before using the text.
  default: return FALSE;
  }
  return TRUE;
}
