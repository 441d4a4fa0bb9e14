// CWizardColumn: one column of the table chosen in the edit-table wizard,
// as the table step read it.
#pragma once

#include "afx/String.h"
#include "win32/WinTypes.h"

struct CWizardColumn {
  CString strName;  // delimited where needed
  short nSqlType = 0;  // odd: accepts NULL
  long nLength = 0;
  short nScale = 0;
  short nPrecision = 0;
  BOOL bNotNull = FALSE;
  BOOL bWithoutQuotes = FALSE;  // values written without string delimiters
  BOOL bKey = FALSE;            // a column of the primary key
};
