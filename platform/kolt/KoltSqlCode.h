// The SQLCODE of a status object without a dispatch call: every fetch loop
// reads one a row, and the status already holds it. The component's status
// objects answer QueryInterface for IID_IKoltSqlCode; error objects and any
// other object do not, and their code is read through dispatch id 2 as
// before. Plain C++ over the COM types, so callers include no component
// header.
#pragma once

#include "com/Unknown.h"

// {2B7E5C14-93A0-4F6D-8C1B-5E7D0A3F9B62}
inline constexpr IID IID_IKoltSqlCode = {0x2b7e5c14, 0x93a0, 0x4f6d, {0x8c, 0x1b, 0x5e, 0x7d, 0x0a, 0x3f, 0x9b, 0x62}};

struct IKoltSqlCode : IUnknown {
  // What the status's SqlCode (id 2) answers.
  virtual LONG GetSqlCode() = 0;

protected:
  ~IKoltSqlCode() = default;
};
