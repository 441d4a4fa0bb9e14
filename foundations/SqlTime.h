// CSqlTime: a time value's parts, parsed from and formatted to the text of
// the server's time styles or the user's regional time format (styles as
// in SqlDate.h). Parsing stores what the digits say; 13:00 PM is hour 25.
#pragma once

#include "foundations/SqlDate.h"

struct CSqlTime {
  BYTE hour;
  BYTE minute;
  BYTE second;

  // TRUE and the fields set when text is a time in style (0..4); FALSE and
  // the fields untouched otherwise.
  BOOL Parse(LPCSTR text, int style);
  // The time in style (0..5); any other style leaves out unchanged. The
  // local style shows 24:00:00 as midnight and gives an empty text for a
  // time the locale service refuses (hour above 23, minute above 59).
  void Format(CString& out, int style) const;
};
