// The text of a FLOAT or REAL value that reads back as the same value.
// Fifteen significant digits (seven for a REAL) are what a number's text
// usually shows; a value those digits do not hold exactly (0.30000000000000004
// beside 0.3) gets as many more as it needs, so that a row found by its
// values finds the row it was read from and no other.
#pragma once

#include "afx/String.h"
#include "com/OleAuto.h"

// strOut: the value's text in the user's decimal style; FALSE (strOut
// untouched) when the value is not a VT_R8 or VT_R4, or cannot be shown.
BOOL ExactRealText(const VARIANT& value, CString& strOut);

// A DECIMAL as the server writes it ("73504.67") in the user's decimal style
// ("73504,67"), as a value typed for it would be: a change of a row reads
// old and new values alike, and in a comma style the server's point is
// grouping or no number. Any other text stays as it is.
void ServerDecimalToLocal(CString& strText);
