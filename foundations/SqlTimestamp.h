// CSqlTimestamp: a timestamp's parts, parsed from the server's fixed
// 26-character form (2001-12-31-23.59.59.000001, any separators) or the
// user's regional date and time, and always formatted in the fixed form.
#pragma once

#include "foundations/SqlDate.h"

struct CSqlTimestamp {
  WORD year;
  BYTE month;
  BYTE day;
  BYTE hour;
  BYTE minute;
  BYTE second;
  DWORD microsecond;

  // Style 4 reads what users type: a date and a time of day, its fraction
  // kept, a whole date alone as its midnight, or the fixed form with a
  // shorter fraction or none; every other style the fixed form. TRUE and the
  // fields set, or FALSE and the fields untouched.
  BOOL Parse(LPCSTR text, int style);
  // Always the fixed 26-character form, whatever the style.
  void Format(CString& out, int style) const;
};
