// Time text in the fixed styles and the user's regional time format.
#include "foundations/SqlTime.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "afx/Exception.h"
#include "com/OleDateTime.h"
#include "foundations/DigitText.h"
#include "win32/Win32.h"

namespace {

using digit_text::IsDigit;
using digit_text::Digits2;

}  // namespace

BOOL CSqlTime::Parse(LPCSTR text, int style) {
  if (!text)
    return FALSE;
  const size_t len = std::strlen(text);
  switch (style) {
  case sqlStyleIso:
  case sqlStyleEur:
  case sqlStyleJis:
    // Any separators: 12.30.45, 12:30:45 and 12 30 45 are all taken.
    if (len != 8 || !IsDigit(text[0]) || !IsDigit(text[1]) || IsDigit(text[2]) || !IsDigit(text[3]) ||
        !IsDigit(text[4]) || IsDigit(text[5]) || !IsDigit(text[6]) || !IsDigit(text[7]))
      return FALSE;
    hour = BYTE(Digits2(text, 0));
    minute = BYTE(Digits2(text, 3));
    second = BYTE(Digits2(text, 6));
    return TRUE;
  case sqlStyleUsa: {
    if (len != 8 || !IsDigit(text[0]) || !IsDigit(text[1]) || IsDigit(text[2]) || !IsDigit(text[3]) ||
        !IsDigit(text[4]) || IsDigit(text[5]) || !std::strchr("AaPp", text[6]) || (text[7] != 'M' && text[7] != 'm'))
      return FALSE;
    int h = Digits2(text, 0);
    bool am = text[6] == 'A' || text[6] == 'a';
    if (am && h == 12)
      h = 0;
    else if (!am && h != 12)
      h += 12;
    hour = BYTE(h);
    minute = BYTE(Digits2(text, 3));
    second = 0;
    return TRUE;
  }
  case sqlStyleLocal: {
    COleDateTime parsed;
    if (!parsed.ParseDateTime(text, VAR_TIMEVALUEONLY, LANG_USER_DEFAULT))
      return FALSE;
    hour = BYTE(parsed.GetHour());
    minute = BYTE(parsed.GetMinute());
    second = BYTE(parsed.GetSecond());
    return TRUE;
  }
  default:
    return FALSE;
  }
}

void CSqlTime::Format(CString& out, int style) const {
  try {
    char buf[64];
    switch (style) {
    case sqlStyleIso:
    case sqlStyleEur:
    case sqlStyleSql:
      std::snprintf(buf, sizeof buf, "%02u.%02u.%02u", unsigned(hour), unsigned(minute), unsigned(second));
      out = buf;
      return;
    case sqlStyleJis:
      std::snprintf(buf, sizeof buf, "%02u:%02u:%02u", unsigned(hour), unsigned(minute), unsigned(second));
      out = buf;
      return;
    case sqlStyleUsa: {
      unsigned h = hour;
      char mark = 'A';
      if (h == 0) {
        h = 12;
      } else if (h == 12) {
        mark = 'P';
      } else if (h > 12) {
        h -= 12;
        mark = 'P';
      }
      std::snprintf(buf, sizeof buf, "%02u:%02u %cM", h, unsigned(minute), mark);
      out = buf;
      return;
    }
    case sqlStyleLocal: {
      SYSTEMTIME st{};
      bool midnight = hour == 24 && minute == 0 && second == 0;
      st.wHour = midnight ? 0 : hour;
      st.wMinute = minute;
      st.wSecond = second;
      if (GetTimeFormatA(LOCALE_USER_DEFAULT, 0, &st, nullptr, buf, int(sizeof buf)) > 0)
        out = buf;
      else
        out.Empty();
      return;
    }
    default:
      return;
    }
  } catch (CException* e) {
    out.Empty();
    e->Delete();
  } catch (const std::bad_alloc&) {
    out.Empty();
  }
}
