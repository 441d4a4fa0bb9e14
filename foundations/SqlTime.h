// CSqlTime: a time value's parts, parsed from and formatted to the text of
// the server's time styles or the user's regional time format (styles as
// in SqlDate.h). Parsing stores what the digits say; 13:00 PM is hour 25.
#pragma once

#include "foundations/SqlDate.h"

// A time of day found in a text the user typed: [begin, end) covers it with
// an AM/PM designator before or after it; the parts as the digits say, the
// hour already on the 24-hour clock.
struct CTimeOfDaySpan {
  size_t begin = 0;
  size_t end = 0;
  BYTE hour = 0;
  BYTE minute = 0;
  BYTE second = 0;
  DWORD microsecond = 0;  // the fraction read to six places
  int fractionDigits = 0;
};

struct CSqlTime {
  BYTE hour;
  BYTE minute;
  BYTE second;

  // TRUE and the fields set when text is a time in style (0..4); FALSE and
  // the fields untouched otherwise. The local style reads the whole text as
  // a time of day (see FindTimeOfDay, a point also separating): a date, a
  // number alone or a fraction of a second is no time, never midnight.
  BOOL Parse(LPCSTR text, int style);
  // The first time of day in a regional text, at or after nFrom: the hour
  // (one or two digits), the minutes and optionally the seconds (two digits
  // each) after one separator, ':' or the locale's (or '.' with
  // bPointSeparates); a fraction of the seconds; or an hour alone with a
  // designator ("3 PM"). With a designator the hour is 1 to 12. Nothing
  // but a blank or a separator touches it on either side.
  static BOOL FindTimeOfDay(LPCSTR text, size_t nFrom, BOOL bPointSeparates, CTimeOfDaySpan& span);
  // The time in style (0..5); any other style leaves out unchanged. The
  // local style shows 24:00:00 as midnight and gives an empty text for a
  // time the locale service refuses (hour above 23, minute above 59).
  void Format(CString& out, int style) const;
};

// A date (nBaseType SQLTYPE_DATE) or time (SQLTYPE_TIME) read in ISO style,
// in the user's style: the text a value read is checked and compared by as
// the user's would be. Other types, and texts not in ISO style, stay.
void IsoDateOrTimeToLocal(int nBaseType, CString& strText);
