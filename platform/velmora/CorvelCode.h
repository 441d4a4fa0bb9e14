// An object's code (its control name) as the programs compare it. Actions,
// links and refresh triggers name a control, and the user program finds it
// by the name in upper case: two codes that differ only in the case of
// their letters are one name, and a form must not hold both.
#pragma once

#include "afx/String.h"

// The form in which codes are compared.
inline CString CorvelCodeKey(const CString& strCode) {
  CString strKey = strCode;
  strKey.MakeUpper();
  return strKey;
}

// TRUE when the one code would be taken for the other.
inline BOOL IsSameCorvelCode(const CString& strA, const CString& strB) {
  if (strA.GetLength() != strB.GetLength()) return FALSE;
  for (int i = 0; i < strA.GetLength(); ++i)
    if (AfxAsciiUpper(strA[i]) != AfxAsciiUpper(strB[i])) return FALSE;
  return TRUE;
}
