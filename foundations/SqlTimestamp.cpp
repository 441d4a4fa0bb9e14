// Timestamp text: the server's fixed form and the user's regional form.
#include "foundations/SqlTimestamp.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "afx/Exception.h"
#include "foundations/DigitText.h"
#include "foundations/SqlTime.h"

namespace {

using digit_text::IsDigit;
using digit_text::Digits2;

// The fixed form with a fraction of nDigits (0 to 6, 0 without its point);
// FALSE for any other text.
BOOL ParseFixed(LPCSTR text, size_t nDigits, CSqlTimestamp& ts) {
  const size_t len = std::strlen(text);
  if (len != (nDigits ? 20 + nDigits : 19))
    return FALSE;
  for (size_t p = 0; p < len; ++p) {
    bool separator = p == 4 || p == 7 || p == 10 || p == 13 || p == 16 || p == 19;
    if (IsDigit(text[p]) == separator)
      return FALSE;
  }
  ts.year = WORD(Digits2(text, 0) * 100 + Digits2(text, 2));
  ts.month = BYTE(Digits2(text, 5));
  ts.day = BYTE(Digits2(text, 8));
  ts.hour = BYTE(Digits2(text, 11));
  ts.minute = BYTE(Digits2(text, 14));
  ts.second = BYTE(Digits2(text, 17));
  DWORD micro = 0;
  for (size_t p = 20; p < 26; ++p)
    micro = micro * 10 + DWORD(p < len ? text[p] - '0' : 0);
  ts.microsecond = micro;
  return TRUE;
}

// A date that names its year: three numbers, or two and a month's name. A
// day and month alone ("1.5") would be some year's, and a month with its
// year ("5 2020") no day.
bool NamesItsYear(LPCSTR text) {
  int numbers = 0;
  bool words = false;
  for (const char* p = text; *p; ++p) {
    if (IsDigit(*p) && (p == text || !IsDigit(p[-1])))
      ++numbers;
    words = words || (!IsDigit(*p) && static_cast<unsigned char>(*p) > ' ' && std::strchr("-./,", *p) == nullptr);
  }
  return numbers == 3 || (numbers == 2 && words);
}

// A regional text: the server's form as users type it (a shorter fraction or
// none), a date and a time of day in either order, or a whole date alone,
// which is that day's midnight. The locale service alone would take a time
// without a date as 1899-12-30, a day and month or a month with a year as
// midnight of some day, and drop the fraction.
BOOL ParseLocal(LPCSTR text, CSqlTimestamp& ts) {
  for (size_t nDigits = 0; nDigits <= 6; ++nDigits)
    if (ParseFixed(text, nDigits, ts))
      return TRUE;
  static const int kDateStyles[] = {sqlStyleLocal, sqlStyleIso, sqlStyleUsa, sqlStyleEur, sqlStyleJis};
  CTimeOfDaySpan span;
  for (size_t from = 0; CSqlTime::FindTimeOfDay(text, from, FALSE, span);
       from = std::max(from, span.begin) + 1) {
    // The time before or after the date, not inside it.
    const bool bFirst = std::string(text, span.begin).find_first_not_of(" \t") == std::string::npos;
    const bool bLast = std::string(text + span.end).find_first_not_of(" \t") == std::string::npos;
    if (!(bFirst || bLast) || span.fractionDigits > 6 || span.hour > 23 || span.minute > 59 || span.second > 59)
      continue;
    CString strDate(std::string(text, span.begin) + " " + std::string(text + span.end));
    strDate.Trim();
    CSqlDate date{};
    for (int dateStyle : kDateStyles) {
      if (!date.Parse(strDate, dateStyle))
        continue;
      ts.year = date.year;
      ts.month = date.month;
      ts.day = date.day;
      ts.hour = span.hour;
      ts.minute = span.minute;
      ts.second = span.second;
      ts.microsecond = span.microsecond;
      return TRUE;
    }
  }
  if (!NamesItsYear(text))
    return FALSE;
  CString strDate(text);
  strDate.Trim();
  for (int dateStyle : kDateStyles) {
    CSqlDate date{};
    if (date.Parse(strDate, dateStyle)) {
      ts = CSqlTimestamp{date.year, date.month, date.day, 0, 0, 0, 0};
      return TRUE;
    }
  }
  return FALSE;
}

}  // namespace

BOOL CSqlTimestamp::Parse(LPCSTR text, int style) {
  if (!text)
    return FALSE;
  CSqlTimestamp parsed{};
  if (!(style == sqlStyleLocal ? ParseLocal(text, parsed) : ParseFixed(text, 6, parsed)))
    return FALSE;
  *this = parsed;
  return TRUE;
}

void CSqlTimestamp::Format(CString& out, int /*style*/) const {
  try {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04u-%02u-%02u-%02u.%02u.%02u.%06lu", unsigned(year), unsigned(month),
                  unsigned(day), unsigned(hour), unsigned(minute), unsigned(second),
                  static_cast<unsigned long>(microsecond));
    out = buf;
  } catch (CException* e) {
    out.Empty();
    e->Delete();
  } catch (const std::bad_alloc&) {
    out.Empty();
  }
}
