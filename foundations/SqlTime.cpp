// Time text in the fixed styles and the user's regional time format.
#include "foundations/SqlTime.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "afx/Exception.h"
#include "foundations/DigitText.h"
#include "win32/Win32.h"

namespace {

using digit_text::IsDigit;
using digit_text::Digits2;

std::string LocaleText(LCTYPE type, const char* fallback) {
  char buf[64] = {};
  if (GetLocaleInfoA(LOCALE_USER_DEFAULT, type, buf, int(sizeof buf)) > 0 && buf[0]) return buf;
  return fallback;
}

bool IsLetterByte(char c) {
  const unsigned char u = static_cast<unsigned char>(c);
  return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || u >= 0x80;
}

// The length of the ASCII-case-blind match of word at text, or 0.
size_t WordAt(const char* text, const std::string& word) {
  if (word.empty()) return 0;
  for (size_t i = 0; i < word.size(); ++i) {
    char x = text[i], y = word[i];
    if (!x) return 0;
    if (x >= 'A' && x <= 'Z') x = char(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = char(y - 'A' + 'a');
    if (x != y) return 0;
  }
  return word.size();
}

size_t DigitsEnd(const char* text, size_t i) {
  while (IsDigit(text[i])) ++i;
  return i;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The locale's time notation, read once per call of the reader.
struct TimeNotation {
  std::string separator = LocaleText(LOCALE_STIME, ":");
  std::string decimal = LocaleText(LOCALE_SDECIMAL, ".");
  // AM designators first, then PM: the locale's and the English ones.
  std::string am[2] = {LocaleText(LOCALE_S1159, "AM"), "AM"};
  std::string pm[2] = {LocaleText(LOCALE_S2359, "PM"), "PM"};

  // The length of a designator at text and whether it is PM; 0 for none. A
  // letter right after it makes it part of a longer word.
  size_t Designator(const char* text, bool& bPm) const {
    for (int k = 0; k < 2; ++k) {
      for (const std::string* words : {am, pm}) {
        const size_t n = WordAt(text, words[k]);
        if (n && !(IsLetterByte(text[n - 1]) && IsLetterByte(text[n]))) {
          bPm = words == pm;
          return n;
        }
      }
    }
    return 0;
  }
};

// The time of day whose hour starts at i, or false.
bool ReadTimeAt(const char* text, size_t i, bool bPoint, const TimeNotation& n, CTimeOfDaySpan& out) {
  const size_t hourEnd = DigitsEnd(text, i);
  if (hourEnd - i < 1 || hourEnd - i > 2) return false;
  int hour = hourEnd - i == 1 ? text[i] - '0' : Digits2(text, int(i));
  int minute = 0, second = 0;
  size_t end = hourEnd;
  // One separator for the whole time.
  size_t sepLen = 0;
  if (text[end] == ':' || (bPoint && text[end] == '.'))
    sepLen = 1;
  else if (!IsLetterByte(text[end]) && !IsDigit(text[end]) && !IsBlank(text[end]) &&
           std::strncmp(text + end, n.separator.c_str(), n.separator.size()) == 0)
    sepLen = n.separator.size();
  const std::string sep(text + end, sepLen);
  bool bMinutes = false;
  if (sepLen && DigitsEnd(text, end + sepLen) == end + sepLen + 2) {
    minute = Digits2(text, int(end + sepLen));
    end += sepLen + 2;
    bMinutes = true;
    if (text[end] && std::strncmp(text + end, sep.c_str(), sepLen) == 0 &&
        DigitsEnd(text, end + sepLen) == end + sepLen + 2) {
      second = Digits2(text, int(end + sepLen));
      end += sepLen + 2;
      // The seconds' fraction, after a point or the decimal separator.
      size_t f = 0;
      if (text[end] == '.')
        f = 1;
      else if (std::strncmp(text + end, n.decimal.c_str(), n.decimal.size()) == 0)
        f = n.decimal.size();
      if (f && IsDigit(text[end + f])) {
        const size_t fractionEnd = DigitsEnd(text, end + f);
        out.fractionDigits = int(fractionEnd - end - f);
        DWORD micro = 0;
        for (size_t d = 0; d < 6; ++d)
          micro = micro * 10 + DWORD(d < size_t(out.fractionDigits) ? text[end + f + d] - '0' : 0);
        out.microsecond = micro;
        end = fractionEnd;
      }
    }
  }
  // A designator after the time, or before it ("下午 01:30").
  out.begin = i;
  bool bPm = false;
  size_t after = end;
  while (IsBlank(text[after])) ++after;
  size_t d = n.Designator(text + after, bPm);
  if (d) {
    end = after + d;
  } else {
    size_t before = i;
    while (before > 0 && IsBlank(text[before - 1])) --before;
    for (size_t b = 0; b < before && !d; ++b) {
      const size_t len = n.Designator(text + b, bPm);
      if (len && len == before - b && (b == 0 || IsBlank(text[b - 1]))) {
        d = len;
        out.begin = b;
      }
    }
  }
  // Nothing but a blank touches the time on either side.
  if (out.begin == i && i > 0 && !IsBlank(text[i - 1])) return false;
  if (text[end] && !IsBlank(text[end])) return false;
  // An hour alone is a time only with its designator ("3 PM").
  if (!bMinutes && !d) return false;
  if (d) {
    if (hour < 1 || hour > 12) return false;
    hour = bPm ? (hour == 12 ? 12 : hour + 12) : (hour == 12 ? 0 : hour);
  }
  out.end = end;
  out.hour = BYTE(hour);
  out.minute = BYTE(minute);
  out.second = BYTE(second);
  return true;
}

}  // namespace

BOOL CSqlTime::FindTimeOfDay(LPCSTR text, size_t nFrom, BOOL bPointSeparates, CTimeOfDaySpan& span) {
  if (!text) return FALSE;
  const TimeNotation notation;
  const size_t len = std::strlen(text);
  for (size_t i = nFrom; i < len; ++i) {
    if (!IsDigit(text[i]) || (i > 0 && IsDigit(text[i - 1]))) continue;
    CTimeOfDaySpan found;
    if (ReadTimeAt(text, i, bPointSeparates != FALSE, notation, found)) {
      span = found;
      return TRUE;
    }
  }
  return FALSE;
}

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
    // The whole text, blanks aside, is one time of day within the clock:
    // what the locale service would also take from a date, a number or a
    // fraction of a second would change the value, not read it.
    size_t first = 0, last = len;
    while (first < last && (text[first] == ' ' || text[first] == '\t')) ++first;
    while (last > first && (text[last - 1] == ' ' || text[last - 1] == '\t')) --last;
    CTimeOfDaySpan span;
    if (!FindTimeOfDay(text, first, TRUE, span) || span.begin != first || span.end != last ||
        span.fractionDigits > 0 || span.hour > 23 || span.minute > 59 || span.second > 59)
      return FALSE;
    hour = span.hour;
    minute = span.minute;
    second = span.second;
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

void IsoDateOrTimeToLocal(int nBaseType, CString& strText) {
  if (nBaseType == SQLTYPE_DATE) {
    CSqlDate date;
    if (date.Parse(strText, sqlStyleIso)) date.Format(strText, sqlStyleLocal);
  } else if (nBaseType == SQLTYPE_TIME) {
    CSqlTime time;
    if (time.Parse(strText, sqlStyleIso)) time.Format(strText, sqlStyleLocal);
  }
}
