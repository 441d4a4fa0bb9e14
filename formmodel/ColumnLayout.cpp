/*
 * Upper-cases text in place with the Windows ANSI call, by length rather than up to a terminator.
 */
#include "formmodel/ColumnLayout.h"

#include "win32/Win32.h"

void CColumnLayout::UpperCase(CString& strText) {
  std::string& s = strText.str();
  CharUpperBuffA(s.data(), DWORD(s.size()));
}
