// OLE dates: the day count from 1899-12-30 with the time as the fraction
// (negative days count backwards, their time forwards), the calendar parts of
// a date, and dates typed or shown in the locale's short date and time form.
#include <cmath>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "com/VarInternal.h"
#include "win32/Win32.h"

namespace com_detail {

namespace {

const long kUnixToOle = 25569;  // days from 1899-12-30 to 1970-01-01

// Returns the days from 1970-01-01 to a Gregorian date, negative before it. Years are counted from
// March, so a leap day falls at the end of its year, and 400-year eras of 146097 days repeat
// exactly. For 1970-01-01, y becomes 1969, era 4, yoe 369, doy 306 and doe 135080; 4 * 146097 +
// 135080 - 719468 gives 0.
long DaysFromCivil(long y, int m, int d) {
  y -= m <= 2;
  long era = (y >= 0 ? y : y - 399) / 400;
  long yoe = y - era * 400;
  // With March as month 0, (153 * month + 2) / 5 is the number of days before the month: 0, 31, 61
  // and so on.
  long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

// The inverse of DaysFromCivil, with the same March-based years and 400-year eras.
void CivilFromDays(long z, int& year, int& month, int& day) {
  z += 719468;
  long era = (z >= 0 ? z : z - 146096) / 146097;
  long doe = z - era * 146097;
  // Takes out the leap days before dividing by 365. The last term matters on the final day of an
  // era: for doe 146096 the sum is 146096 - 100 + 4 - 1 = 145999, which gives year 399; without it
  // the result would be 400.
  long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  long y = yoe + era * 400;
  long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  long mp = (5 * doy + 2) / 153;
  day = int(doy - (153 * mp + 2) / 5 + 1);
  month = int(mp < 10 ? mp + 3 : mp - 9);
  // January and February close the March-based year, so they belong to the next calendar year.
  year = int(y + (month <= 2));
}

}  // namespace

// Gives 0 for a month outside 1 to 12, so a check of a day against it refuses any positive day.
// Century years are leap years only when divisible by 400: February has 28 days in 1900 and 29 in
// 2000.
int DaysInMonth(int year, int month) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  if (month == 2 && ((year % 4 == 0 && year % 100 != 0) || year % 400 == 0)) return 29;
  return kDays[month - 1];
}

bool DateToParts(DATE d, DateParts& p) {
  // Written as a negated range test so that NaN, which fails every comparison, is refused too.
  if (!(d >= DATE_MIN && d < DATE_MAX + 0.00001)) return false;
  // Truncation goes towards zero, so the fraction's size is the time of day on either side of day
  // zero: -1.25 is 1899-12-29 at 06:00.
  double whole = std::trunc(d);
  long days = long(whole);
  long secs = std::lround(std::fabs(d - whole) * 86400.0);
  // Rounding to the nearest second can reach a full day, as with 0.999999; the time then becomes
  // midnight of the next day.
  if (secs >= 86400) {
    secs -= 86400;
    ++days;
  }
  CivilFromDays(days - kUnixToOle, p.year, p.month, p.day);
  // The carry above can step past the last day of 9999. The date fields of p are already
  // overwritten when this fails.
  if (p.year > 9999) return false;
  p.hour = int(secs / 3600);
  p.minute = int(secs / 60 % 60);
  p.second = int(secs % 60);
  // Sunday is 0 and day zero was a Saturday, hence the 6. The added 7 keeps the remainder of a
  // negative day from going below zero: day -1 gives 12 % 7 = 5, a Friday.
  p.dayOfWeek = int(((days % 7) + 7 + 6) % 7);
  p.dayOfYear = int(days - kUnixToOle - DaysFromCivil(p.year, 1, 1) + 1);
  return true;
}

// Checks each field before computing, and leaves out untouched on failure. Years below 100 are
// refused, so two-digit years must be expanded by the caller.
bool PartsToDate(int year, int month, int day, int hour, int minute, int second, DATE& out) {
  if (year < 100 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) ||
      hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59)
    return false;
  long days = DaysFromCivil(year, month, day) + kUnixToOle;
  double time = (hour * 3600 + minute * 60 + second) / 86400.0;
  // Before day zero the time is subtracted, to keep it as the size of the fraction: day -1 at
  // 06:00 is -1.25, not -0.75.
  out = days >= 0 ? days + time : days - time;
  return true;
}

// Turns a date into a plain number of days that grows steadily with time, which raw negative dates
// do not: -1.25 (06:00 on day -1) becomes -0.75. LinearToDate undoes it.
double DateToLinear(DATE d) {
  if (d >= 0) return d;
  double whole = std::trunc(d);
  return whole + std::fabs(d - whole);
}

DATE LinearToDate(double linear) {
  if (linear >= 0) return linear;
  // Floor, not truncation, finds the day here: -0.75 belongs to day -1 with 0.25 elapsed, giving
  // -1.25.
  double day = std::floor(linear);
  return day - (linear - day);
}

}  // namespace com_detail

using namespace com_detail;

namespace {

enum class DateOrder { MDY, DMY, YMD };

// The field order of the locale's short date pattern.
DateOrder LocaleDateOrder(LCID lcid) {
  std::string pattern = GetLocaleString(lcid, LOCALE_SSHORTDATE, "");
  int posY = -1, posM = -1, posD = -1;
  bool quoted = false;
  for (int i = 0; i < int(pattern.size()); ++i) {
    char c = pattern[size_t(i)];
    // Quoted text in a pattern is literal, so letters inside it must not count as fields.
    if (c == '\'') quoted = !quoted;
    if (quoted) continue;
    if ((c == 'y' || c == 'Y') && posY < 0) posY = i;
    if (c == 'M' && posM < 0) posM = i;
    if ((c == 'd' || c == 'D') && posD < 0) posD = i;
  }
  // Year, month, day in that order is YMD; otherwise only whether the day stands before the month
  // decides.
  if (posY >= 0 && posM >= 0 && posD >= 0) {
    if (posY < posM && posM < posD) return DateOrder::YMD;
    if (posD < posM) return DateOrder::DMY;
    return DateOrder::MDY;
  }
  // Reached when the pattern lacks one of the three fields; LOCALE_IDATE then gives the order as a
  // digit, with month first as the default.
  std::string idate = GetLocaleString(lcid, LOCALE_IDATE, "0");
  if (idate == "1") return DateOrder::DMY;
  if (idate == "2") return DateOrder::YMD;
  return DateOrder::MDY;
}

// Folds ASCII letters only; other bytes must match exactly. Empty strings never match, so a name
// the locale does not supply, read as "", cannot match a word.
bool EqualsNoCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size() || a.empty()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = char(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = char(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// value and digits are set for a Number, text for a Word. digits counts leading zeros, which value
// loses.
struct Token {
  enum Kind { Number, Word, TimeSep, DateSep, Space } kind = Space;
  long value = 0;
  int digits = 0;
  std::string text;
};

// Bytes from 0x80 up count as letters, which keeps UTF-8 sequences whole.
bool IsWordByte(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c >= 0x80; }

// Splits the text without rejecting anything; each branch consumes at least one byte, so the loop
// ends. The time separator is tried before the date separator, so a text that serves as both is
// read as a time separator.
std::vector<Token> Tokenize(const char* s, const std::string& timeSep, const std::string& dateSep) {
  std::vector<Token> out;
  while (*s) {
    unsigned char c = static_cast<unsigned char>(*s);
    Token t;
    t.kind = Token::Space;
    if (c >= '0' && c <= '9') {
      t.kind = Token::Number;
      while (*s >= '0' && *s <= '9') {
        // Only the first nine digits enter the value, which keeps it within range; digits goes on
        // counting.
        if (t.digits < 9) t.value = t.value * 10 + (*s - '0');
        ++t.digits;
        ++s;
      }
    } else if (!timeSep.empty() && std::strncmp(s, timeSep.c_str(), timeSep.size()) == 0 && !IsWordByte(c)) {
      t.kind = Token::TimeSep;
      s += timeSep.size();
    } else if (c == ':') {
      // A colon separates times whatever the locale's own separator is.
      t.kind = Token::TimeSep;
      ++s;
    } else if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
      while (*s == ' ' || *s == '\t' || *s == '\r' || *s == '\n') ++s;
    } else if (!dateSep.empty() && !IsWordByte(c) && std::strncmp(s, dateSep.c_str(), dateSep.size()) == 0) {
      t.kind = Token::DateSep;
      s += dateSep.size();
    } else if (IsWordByte(c)) {
      t.kind = Token::Word;
      while (*s && IsWordByte(static_cast<unsigned char>(*s))) t.text += *s++;
    } else {
      // Other punctuation, such as a hyphen or comma, counts as a date separator, so 2024-03-05
      // splits alike under a slash locale.
      t.kind = Token::DateSep;
      ++s;
    }
    out.push_back(t);
  }
  return out;
}

// The time fields stay zero, meaning midnight, when no time was found; the date fields mean
// something only with hasDate.
struct ParsedDate {
  bool hasDate = false, hasTime = false;
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

// Works in two steps. The walk over the tokens takes out the time, the AM/PM marker and a month
// name, and collects the remaining numbers in dateNums; those are then given to year, month and
// day by their count, their look and the locale's order. Ranges are checked at the end.
HRESULT ParseDateText(const char* text, LCID lcid, ParsedDate& r) {
  std::string timeSep = GetLocaleString(lcid, LOCALE_STIME, ":");
  std::string dateSep = GetLocaleString(lcid, LOCALE_SDATE, "/");
  std::vector<Token> tokens = Tokenize(text, timeSep, dateSep);
  std::string am = GetLocaleString(lcid, LOCALE_S1159, "AM");
  std::string pm = GetLocaleString(lcid, LOCALE_S2359, "PM");

  std::vector<Token> dateNums;
  int monthFromName = 0;
  int ampm = 0;  // 1 AM, 2 PM
  bool timeSeen = false;
  bool anyTimeSep = false;
  // Found in advance, because a number may come before a time that stands later in the text.
  for (const Token& t : tokens) anyTimeSep = anyTimeSep || t.kind == Token::TimeSep;
  auto nextSignificant = [&](size_t i) {
    while (i < tokens.size() && tokens[i].kind == Token::Space) ++i;
    return i;
  };
  for (size_t i = 0; i < tokens.size(); ++i) {
    const Token& t = tokens[i];
    if (t.kind == Token::Number) {
      size_t j = nextSignificant(i + 1);
      if (j < tokens.size() && tokens[j].kind == Token::TimeSep) {
        if (timeSeen) return DISP_E_TYPEMISMATCH;
        timeSeen = true;
        long parts[3] = {t.value, 0, 0};
        int count = 1;
        size_t k = j;
        while (count < 3 && k < tokens.size() && tokens[k].kind == Token::TimeSep) {
          size_t n = nextSignificant(k + 1);
          // A separator must be followed by a number, so "10:" is refused.
          if (n >= tokens.size() || tokens[n].kind != Token::Number) return DISP_E_TYPEMISMATCH;
          parts[count++] = tokens[n].value;
          k = nextSignificant(n + 1);
          // Moves the outer loop to the last number used, so minutes and seconds are not collected
          // again as date numbers.
          i = n;
        }
        if (count < 2) return DISP_E_TYPEMISMATCH;
        // Fractional seconds are accepted and dropped.
        if (count == 3 && i + 2 < tokens.size() && tokens[i + 1].kind == Token::DateSep &&
            tokens[i + 2].kind == Token::Number)
          i += 2;
        r.hour = int(parts[0]);
        r.minute = int(parts[1]);
        r.second = int(parts[2]);
        continue;
      }
      // "3 PM": an hour alone, when the text has no h:mm time.
      if (j < tokens.size() && tokens[j].kind == Token::Word && !timeSeen && !anyTimeSep &&
          (EqualsNoCase(tokens[j].text, am) || EqualsNoCase(tokens[j].text, pm) || EqualsNoCase(tokens[j].text, "AM") ||
           EqualsNoCase(tokens[j].text, "PM"))) {
        // The marker itself is left for the next pass of the loop, which sets ampm.
        timeSeen = true;
        r.hour = int(t.value);
        continue;
      }
      // Date separators are not checked, so "3 5 2024" reads like "3/5/2024".
      dateNums.push_back(t);
    } else if (t.kind == Token::Word) {
      if (EqualsNoCase(t.text, am) || EqualsNoCase(t.text, "AM") || EqualsNoCase(t.text, "A")) {
        if (ampm) return DISP_E_TYPEMISMATCH;
        ampm = 1;
        continue;
      }
      if (EqualsNoCase(t.text, pm) || EqualsNoCase(t.text, "PM") || EqualsNoCase(t.text, "P")) {
        if (ampm) return DISP_E_TYPEMISMATCH;
        ampm = 2;
        continue;
      }
      int month = 0;
      for (int m = 1; m <= 12 && !month; ++m) {
        if (EqualsNoCase(t.text, GetLocaleString(lcid, LOCALE_SMONTHNAME1 + LCTYPE(m - 1), "")) ||
            EqualsNoCase(t.text, GetLocaleString(lcid, LOCALE_SABBREVMONTHNAME1 + LCTYPE(m - 1), "")))
          month = m;
      }
      if (month) {
        if (monthFromName) return DISP_E_TYPEMISMATCH;
        monthFromName = month;
        continue;
      }
      bool dayName = false;
      for (int d = 0; d < 7 && !dayName; ++d) {
        dayName = EqualsNoCase(t.text, GetLocaleString(lcid, LOCALE_SDAYNAME1 + LCTYPE(d), "")) ||
                  EqualsNoCase(t.text, GetLocaleString(lcid, LOCALE_SABBREVDAYNAME1 + LCTYPE(d), ""));
      }
      // A day name is accepted but not compared with the date.
      if (dayName) continue;
      // Other non-ASCII words are the locale's date markers (year, month,
      // day characters); "T" separates an ISO date from its time.
      bool nonAscii = static_cast<unsigned char>(t.text[0]) >= 0x80;
      if (nonAscii || t.text == "T" || t.text == "t") continue;
      return DISP_E_TYPEMISMATCH;
    }
  }

  if (timeSeen) {
    r.hasTime = true;
    if (ampm) {
      // With a marker the hour is on the 12-hour clock: 3 PM becomes 15, 12 PM stays 12, 12 AM
      // becomes 0, and 13 PM is refused.
      if (r.hour < 0 || r.hour > 12) return DISP_E_TYPEMISMATCH;
      if (ampm == 2 && r.hour < 12) r.hour += 12;
      if (ampm == 1 && r.hour == 12) r.hour = 0;
    }
  } else if (ampm) {
    return DISP_E_TYPEMISMATCH;
  }

  // Three or more digits, or a value above 31, cannot be a day or month.
  auto yearLike = [](const Token& t) { return t.digits >= 3 || t.value > 31; };
  int currentYear = 0;
  {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    currentYear = tm.tm_year + 1900;
  }
  size_t n = dateNums.size();
  DateOrder order = LocaleDateOrder(lcid);
  bool yearGiven = true;
  if (monthFromName) {
    r.month = monthFromName;
    if (n == 1) {
      // "March 2024" means the first of that month, while "March 5" takes the current local year.
      if (yearLike(dateNums[0])) {
        r.year = int(dateNums[0].value);
        r.day = 1;
      } else {
        r.day = int(dateNums[0].value);
        r.year = currentYear;
        yearGiven = false;
      }
    } else if (n == 2) {
      const Token &a = dateNums[0], &b = dateNums[1];
      // When neither number looks like a year, the second is the year unless the locale puts years
      // first: "5 March 24" is day 5 under DMY but year 2005, day 24 under YMD.
      bool aYear = yearLike(a) || (!yearLike(b) && order == DateOrder::YMD);
      r.year = int(aYear ? a.value : b.value);
      r.day = int(aYear ? b.value : a.value);
    } else {
      return DISP_E_TYPEMISMATCH;
    }
  } else if (n == 0) {
    // No numbers and no month name is valid only for a time alone; hasDate then stays false.
    if (!timeSeen) return DISP_E_TYPEMISMATCH;
  } else if (n == 1) {
    return DISP_E_TYPEMISMATCH;
  } else if (n == 2) {
    const Token &a = dateNums[0], &b = dateNums[1];
    // A year with a month means its first day: "2024-03" and "3/2024" both give 2024-03-01.
    // Otherwise the pair is a day and month of the current year, month first except under DMY.
    if (yearLike(a)) {
      r.year = int(a.value), r.month = int(b.value), r.day = 1;
    } else if (yearLike(b)) {
      r.month = int(a.value), r.year = int(b.value), r.day = 1;
    } else {
      yearGiven = false;
      r.year = currentYear;
      if (order == DateOrder::DMY)
        r.day = int(a.value), r.month = int(b.value);
      else
        r.month = int(a.value), r.day = int(b.value);
    }
  } else if (n == 3) {
    const Token &a = dateNums[0], &b = dateNums[1], &c = dateNums[2];
    // A leading number that looks like a year overrides the locale, so ISO dates read the same
    // everywhere.
    if (yearLike(a) || order == DateOrder::YMD) {
      r.year = int(a.value), r.month = int(b.value), r.day = int(c.value);
    } else if (order == DateOrder::DMY) {
      r.day = int(a.value), r.month = int(b.value), r.year = int(c.value);
    } else {
      r.month = int(a.value), r.day = int(b.value), r.year = int(c.value);
    }
    // A month above 12 that reads as a day: the two were typed the other
    // way round.
    if (r.month > 12 && r.day >= 1 && r.day <= 12 && !yearLike(a)) std::swap(r.month, r.day);
  } else {
    return DISP_E_TYPEMISMATCH;
  }
  if (n > 0 || monthFromName) {
    r.hasDate = true;
    // Two-digit years fall in 1930 to 2029: 29 becomes 2029 and 30 becomes 1930. This must come
    // before the day check, which needs the full year for February.
    if (yearGiven && r.year < 100) r.year += r.year < 30 ? 2000 : 1900;
    if (r.year > 9999) return DISP_E_OVERFLOW;
    if (r.month < 1 || r.month > 12 || r.day < 1 || r.day > DaysInMonth(r.year, r.month))
      return DISP_E_TYPEMISMATCH;
  }
  if (r.hour < 0 || r.hour > 23 || r.minute < 0 || r.minute > 59 || r.second < 0 || r.second > 59)
    return DISP_E_TYPEMISMATCH;
  return S_OK;
}

HRESULT AllocText(const std::string& s, BSTR* pbstrOut) {
  *pbstrOut = SysAllocStringLen(s.data(), UINT(s.size()));
  return *pbstrOut ? S_OK : E_OUTOFMEMORY;
}

}  // namespace

HRESULT VarDateFromStr(const OLECHAR* strIn, LCID lcid, ULONG dwFlags, DATE* pdateOut) {
  if (!strIn || !pdateOut) return E_INVALIDARG;
  ParsedDate p;
  HRESULT hr = ParseDateText(strIn, lcid, p);
  if (FAILED(hr)) return hr;
  // 1899-12-30 is day zero, so a time alone yields just its fraction: "6:00" gives 0.25.
  int year = 1899, month = 12, day = 30;
  if (p.hasDate && !(dwFlags & VAR_TIMEVALUEONLY)) year = p.year, month = p.month, day = p.day;
  // The time is dropped only after parsing, so an invalid time still makes the call fail.
  if (dwFlags & VAR_DATEVALUEONLY) p.hour = p.minute = p.second = 0;
  DATE d = 0;
  if (!PartsToDate(year, month, day, p.hour, p.minute, p.second, d)) return DISP_E_TYPEMISMATCH;
  *pdateOut = d;
  return S_OK;
}

HRESULT VarBstrFromDate(DATE dateIn, LCID lcid, ULONG dwFlags, BSTR* pbstrOut) {
  if (!pbstrOut) return E_INVALIDARG;
  *pbstrOut = nullptr;
  DateParts p;
  if (!DateToParts(dateIn, p)) return E_INVALIDARG;
  // Values within a day of zero are treated as times without a date.
  bool hasDate = std::fabs(dateIn) >= 1.0;
  bool hasTime = p.hour || p.minute || p.second;
  // Midnight is left out after a date, but shown when there is no date, so that 0 still gives
  // text.
  bool showDate = hasDate, showTime = hasTime || !hasDate;
  if (dwFlags & VAR_TIMEVALUEONLY) showDate = false, showTime = true;
  // Applied last, so the date-only flag wins when both are set.
  if (dwFlags & VAR_DATEVALUEONLY) showDate = true, showTime = false;
  SYSTEMTIME st{};
  st.wYear = WORD(p.year);
  st.wMonth = WORD(p.month);
  st.wDay = WORD(p.day);
  st.wDayOfWeek = WORD(p.dayOfWeek);
  st.wHour = WORD(p.hour);
  st.wMinute = WORD(p.minute);
  st.wSecond = WORD(p.second);
  std::string out;
  char buf[128];
  if (showDate) {
    int n = GetDateFormatA(lcid, DATE_SHORTDATE, &st, nullptr, buf, int(sizeof buf));
    // The returned count includes the terminator, so the length is taken from the buffer. On
    // failure the date is written in ISO form instead.
    if (n > 0) {
      out = std::string(buf, strnlen(buf, sizeof buf));
    } else {
      std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", p.year, p.month, p.day);
      out = buf;
    }
  }
  if (showTime) {
    if (!out.empty()) out += ' ';
    int n = GetTimeFormatA(lcid, 0, &st, nullptr, buf, int(sizeof buf));
    if (n > 0) {
      out += std::string(buf, strnlen(buf, sizeof buf));
    } else {
      std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", p.hour, p.minute, p.second);
      out += buf;
    }
  }
  return AllocText(out, pbstrOut);
}

// Uses only the calendar and clock fields; milliseconds, day of week and day of year are ignored.
// With VAR_TIMEVALUEONLY the date fields are not even checked.
HRESULT VarDateFromUdate(UDATE* pudateIn, ULONG dwFlags, DATE* pdateOut) {
  if (!pudateIn || !pdateOut) return E_INVALIDARG;
  const SYSTEMTIME& st = pudateIn->st;
  int year = st.wYear, month = st.wMonth, day = st.wDay;
  if (dwFlags & VAR_TIMEVALUEONLY) year = 1899, month = 12, day = 30;
  int hour = st.wHour, minute = st.wMinute, second = st.wSecond;
  if (dwFlags & VAR_DATEVALUEONLY) hour = minute = second = 0;
  return PartsToDate(year, month, day, hour, minute, second, *pdateOut) ? S_OK : E_INVALIDARG;
}

HRESULT VarUdateFromDate(DATE dateIn, ULONG, UDATE* pudateOut) {
  if (!pudateOut) return E_INVALIDARG;
  DateParts p;
  if (!DateToParts(dateIn, p)) return E_INVALIDARG;
  pudateOut->st.wYear = WORD(p.year);
  pudateOut->st.wMonth = WORD(p.month);
  pudateOut->st.wDay = WORD(p.day);
  pudateOut->st.wDayOfWeek = WORD(p.dayOfWeek);
  pudateOut->st.wHour = WORD(p.hour);
  pudateOut->st.wMinute = WORD(p.minute);
  pudateOut->st.wSecond = WORD(p.second);
  // DateToParts rounds to whole seconds, so no milliseconds remain to report.
  pudateOut->st.wMilliseconds = 0;
  pudateOut->wDayOfYear = USHORT(p.dayOfYear);
  return S_OK;
}

INT SystemTimeToVariantTime(LPSYSTEMTIME lpSystemTime, DOUBLE* pvtime) {
  if (!lpSystemTime || !pvtime) return FALSE;
  UDATE u{};
  u.st = *lpSystemTime;
  return SUCCEEDED(VarDateFromUdate(&u, 0, pvtime)) ? TRUE : FALSE;
}

INT VariantTimeToSystemTime(DOUBLE vtime, LPSYSTEMTIME lpSystemTime) {
  if (!lpSystemTime) return FALSE;
  UDATE u{};
  // The result is built in a local UDATE, so the caller's structure is unchanged when the date is
  // out of range.
  if (FAILED(VarUdateFromDate(vtime, 0, &u))) return FALSE;
  *lpSystemTime = u.st;
  return TRUE;
}
