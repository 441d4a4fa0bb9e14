// Timestamp text: the server's fixed form and the user's regional form.
#include "foundations/SqlTimestamp.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "afx/Exception.h"
#include "com/OleDateTime.h"
#include "foundations/DigitText.h"

namespace {

using digit_text::IsDigit;
using digit_text::Digits2;

}  // namespace

BOOL CSqlTimestamp::Parse(LPCSTR text, int style) {
  if (!text)
    return FALSE;
  if (style == sqlStyleLocal) {
    COleDateTime parsed;
    if (!parsed.ParseDateTime(text, 0, LANG_USER_DEFAULT))
      return FALSE;
    year = WORD(parsed.GetYear());
    month = BYTE(parsed.GetMonth());
    day = BYTE(parsed.GetDay());
    hour = BYTE(parsed.GetHour());
    minute = BYTE(parsed.GetMinute());
    second = BYTE(parsed.GetSecond());
    microsecond = 0;
    return TRUE;
  }
  if (std::strlen(text) != 26)
    return FALSE;
  for (int p = 0; p < 26; ++p) {
    bool separator = p == 4 || p == 7 || p == 10 || p == 13 || p == 16 || p == 19;
    if (IsDigit(text[p]) == separator)
      return FALSE;
  }
  year = WORD(Digits2(text, 0) * 100 + Digits2(text, 2));
  month = BYTE(Digits2(text, 5));
  day = BYTE(Digits2(text, 8));
  hour = BYTE(Digits2(text, 11));
  minute = BYTE(Digits2(text, 14));
  second = BYTE(Digits2(text, 17));
  microsecond = DWORD(Digits2(text, 20) * 10000 + Digits2(text, 22) * 100 + Digits2(text, 24));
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
