// Date, time and timestamp texts as users type them, checked against the
// calendar and the clock and rewritten in the server's ISO style. The bound
// column and control references call it directly; the rules engine's
// data-type rule wraps it and adds its own messages.
#pragma once

#include "afx/String.h"

// For DATE (384) the text may be in the user's regional short date or the
// ISO, USA, EUR or JIS style; for TIME (388) in the regional time or the
// ISO, USA, EUR or JIS style; for TIMESTAMP (392) in the fixed 26-character
// form or the regional date and time. The nullable bit of sqlType is
// ignored. TRUE and text rewritten (2001-12-31, 23.59.59,
// 2001-12-31-23.59.59.000000) when the text names a real date and time;
// FALSE and text unchanged otherwise, and for every other type.
BOOL NormalizeDateTime(short sqlType, CString& text);

// TRUE when text is a real date written exactly in ISO style (2001-12-31),
// the style every server delivers its dates in.
BOOL IsIsoDate(const char* text);

// Whether the year (1 to 9999), month and day name a day of the calendar.
bool IsRealDate(int y, int m, int d);
