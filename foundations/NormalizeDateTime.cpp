// Checks date and time texts against the calendar (the parsers store what
// the digits say) before rewriting them in ISO style.
#include "foundations/NormalizeDateTime.h"

#include "foundations/SqlDate.h"
#include "foundations/SqlTime.h"
#include "foundations/SqlTimestamp.h"
#include "foundations/SqlTypes.h"

namespace {

bool IsLeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// 24.00.00 is the server's end of day; any other hour 24 is no time.
bool IsRealTime(int h, int m, int s, long micro = 0) {
  if (h == 24)
    return m == 0 && s == 0 && micro == 0;
  return h >= 0 && h <= 23 && m >= 0 && m <= 59 && s >= 0 && s <= 59;
}

}  // namespace

bool IsRealDate(int y, int m, int d) {
  static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (y < 1 || y > 9999 || m < 1 || m > 12 || d < 1)
    return false;
  int last = kDays[m - 1] + (m == 2 && IsLeapYear(y) ? 1 : 0);
  return d <= last;
}

BOOL IsIsoDate(const char* text) {
  if (!text)
    return FALSE;
  for (int i = 0; i < 10; ++i) {
    const bool dash = i == 4 || i == 7;
    if (dash ? text[i] != '-' : (text[i] < '0' || text[i] > '9'))
      return FALSE;
  }
  if (text[10])
    return FALSE;
  auto number = [text](int from, int count) {
    int n = 0;
    for (int i = from; i < from + count; ++i)
      n = n * 10 + (text[i] - '0');
    return n;
  };
  return IsRealDate(number(0, 4), number(5, 2), number(8, 2));
}

BOOL NormalizeDateTime(short sqlType, CString& text) {
  CString trimmed(text);
  trimmed.Trim();
  if (trimmed.IsEmpty())
    return FALSE;
  CString out;
  switch (SqlBaseType(sqlType)) {
  case SQLTYPE_DATE: {
    // The regional style first: it is the one the form shows and users retype.
    static const int kStyles[] = {sqlStyleLocal, sqlStyleIso, sqlStyleUsa, sqlStyleEur, sqlStyleJis};
    for (int style : kStyles) {
      CSqlDate date{};
      if (date.Parse(trimmed, style) && IsRealDate(date.year, date.month, date.day)) {
        date.Format(out, sqlStyleIso);
        text = out;
        return TRUE;
      }
    }
    return FALSE;
  }
  case SQLTYPE_TIME: {
    // The server's own style first: the locale reads "13.05.09" as a date
    // whose time is midnight, and would store 00.00.00.
    static const int kStyles[] = {sqlStyleIso, sqlStyleLocal, sqlStyleUsa, sqlStyleEur, sqlStyleJis};
    for (int style : kStyles) {
      CSqlTime time{};
      // The 12-hour clock has no hour 00: "00:25 PM" would read as 12.25.00.
      if (style == sqlStyleUsa && trimmed.GetLength() == 8 && trimmed[0] == '0' && trimmed[1] == '0')
        continue;
      if (time.Parse(trimmed, style) && IsRealTime(time.hour, time.minute, time.second)) {
        time.Format(out, sqlStyleIso);
        text = out;
        return TRUE;
      }
    }
    return FALSE;
  }
  case SQLTYPE_TIMESTAMP: {
    static const int kStyles[] = {sqlStyleIso, sqlStyleLocal};
    for (int style : kStyles) {
      CSqlTimestamp ts{};
      if (ts.Parse(trimmed, style) && IsRealDate(ts.year, ts.month, ts.day) &&
          IsRealTime(ts.hour, ts.minute, ts.second, long(ts.microsecond))) {
        ts.Format(out, sqlStyleIso);
        text = out;
        return TRUE;
      }
    }
    return FALSE;
  }
  default:
    return FALSE;
  }
}
