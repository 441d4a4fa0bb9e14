// CDecimalException: what the decimal-number library throws (as a pointer,
// like the framework's exceptions) on overflow, division by zero, text that
// is no number and arguments outside an operation's domain. The catcher
// reports it and calls Delete().
#pragma once

#include "afx/Exception.h"

class CDecimalException : public CException {
  DECLARE_DYNAMIC(CDecimalException)
public:
  enum Cause {
    none = 0,
    overflow,      // the value does not fit: more than 64 integer digits or the asked precision
    divideByZero,  // division or remainder by zero
    invalidText,   // text that is no decimal number
    domain,        // an argument outside the operation's domain (square root of a negative)
    notANumber,    // a double that is infinite or not a number
    invalidArgument,
  };

  explicit CDecimalException(int cause = none) : m_cause(cause) {}

  int m_cause;

protected:
  BOOL GetMessageText(CString& rText) const override;
};
