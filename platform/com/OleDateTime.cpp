// Points in time: construction from the system's time forms, calendar
// parts, parsing and formatting through the locale, arithmetic.
#include "com/OleDateTime.h"

#include <cmath>
#include <cstring>

#include "com/VarInternal.h"

using namespace com_detail;

namespace {

// Tests the status first, so p is filled only for a valid date and must not be read after a false
// return.
bool PartsOf(const COleDateTime& dt, DateParts& p) {
  return dt.GetStatus() == COleDateTime::valid && DateToParts(dt.m_dt, p);
}

}  // namespace

COleDateTime COleDateTime::GetCurrentTime() { return COleDateTime(std::time(nullptr)); }

void COleDateTime::CheckRange() {
  // Written as a negated "inside" test so that NaN, which fails both comparisons, also becomes
  // invalid. It only ever lowers the status, so callers set valid beforehand; m_dt keeps its
  // value.
  if (!(m_dt >= DATE_MIN && m_dt <= DATE_MAX)) m_status = invalid;
}

COleDateTime& COleDateTime::operator=(DATE dtSrc) {
  m_dt = dtSrc;
  m_status = valid;
  CheckRange();
  return *this;
}

COleDateTime& COleDateTime::operator=(const VARIANT& varSrc) {
  if (varSrc.vt == VT_DATE) return *this = varSrc.date;
  VARIANT v;
  VariantInit(&v);
  if (SUCCEEDED(VariantChangeType(&v, &varSrc, 0, VT_DATE))) {
    *this = v.date;
  } else {
    m_dt = 0;
    m_status = invalid;
  }
  VariantClear(&v);
  return *this;
}

// A time that cannot be broken down into local parts gives value 0 and invalid.
COleDateTime& COleDateTime::operator=(const time_t& timeSrc) {
  std::tm tm{};
  if (!localtime_r(&timeSrc, &tm)) {
    m_dt = 0;
    m_status = invalid;
    return *this;
  }
  // tm counts years from 1900 and months from 0, so 124 and 0 mean January 2024. A leap second
  // (60) is shown as 59, because SetDateTime takes seconds only up to 59.
  SetDateTime(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec == 60 ? 59 : tm.tm_sec);
  return *this;
}

// Milliseconds and the day of the week in st are ignored.
COleDateTime& COleDateTime::operator=(const SYSTEMTIME& st) {
  SetDateTime(st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond);
  return *this;
}

COleDateTime& COleDateTime::operator=(const FILETIME& ft) {
  // 100-ns ticks since 1601-01-01, which is 109205 days before 1899-12-30.
  ULONGLONG ticks = (ULONGLONG(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
  // Fractions of a second are dropped here. No time zone shift is applied, unlike the time_t
  // assignment.
  ULONGLONG secs = ticks / 10000000ULL;
  double days = double(secs / 86400) - 109205.0;
  // Before day 0 an OLE date has a negative day number, but its fraction still counts forward from
  // midnight. 06:00 on 1899-12-29 is day -1 and time 0.25, stored as -1.25, hence the subtraction
  // below. The assignment then checks the range.
  double time = double(secs % 86400) / 86400.0;
  *this = days >= 0 ? days + time : days - time;
  return *this;
}

// On FALSE, st is left untouched.
BOOL COleDateTime::GetAsSystemTime(SYSTEMTIME& st) const {
  DateParts p;
  if (!PartsOf(*this, p)) return FALSE;
  st.wYear = WORD(p.year);
  st.wMonth = WORD(p.month);
  st.wDay = WORD(p.day);
  st.wDayOfWeek = WORD(p.dayOfWeek);
  st.wHour = WORD(p.hour);
  st.wMinute = WORD(p.minute);
  st.wSecond = WORD(p.second);
  st.wMilliseconds = 0;
  return TRUE;
}

// This getter and those below decode m_dt afresh on each call and store nothing; a caller that
// needs several parts can use GetAsSystemTime to decode once.
int COleDateTime::GetYear() const {
  DateParts p;
  return PartsOf(*this, p) ? p.year : AFX_OLE_DATETIME_ERROR;
}
int COleDateTime::GetMonth() const {
  DateParts p;
  return PartsOf(*this, p) ? p.month : AFX_OLE_DATETIME_ERROR;
}
int COleDateTime::GetDay() const {
  DateParts p;
  return PartsOf(*this, p) ? p.day : AFX_OLE_DATETIME_ERROR;
}
int COleDateTime::GetHour() const {
  DateParts p;
  return PartsOf(*this, p) ? p.hour : AFX_OLE_DATETIME_ERROR;
}
int COleDateTime::GetMinute() const {
  DateParts p;
  return PartsOf(*this, p) ? p.minute : AFX_OLE_DATETIME_ERROR;
}
int COleDateTime::GetSecond() const {
  DateParts p;
  return PartsOf(*this, p) ? p.second : AFX_OLE_DATETIME_ERROR;
}
// The decoded day counts from Sunday = 0, so 1 is added for the result.
int COleDateTime::GetDayOfWeek() const {
  DateParts p;
  return PartsOf(*this, p) ? p.dayOfWeek + 1 : AFX_OLE_DATETIME_ERROR;
}
int COleDateTime::GetDayOfYear() const {
  DateParts p;
  return PartsOf(*this, p) ? p.dayOfYear : AFX_OLE_DATETIME_ERROR;
}

// A rejected part does not keep the earlier date: the value becomes 0 and invalid.
int COleDateTime::SetDateTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec) {
  DATE d = 0;
  if (!PartsToDate(nYear, nMonth, nDay, nHour, nMin, nSec, d)) {
    m_dt = 0;
    m_status = invalid;
    return 1;
  }
  m_dt = d;
  m_status = valid;
  return 0;
}

BOOL COleDateTime::ParseDateTime(LPCTSTR lpszDate, DWORD dwFlags, LCID lcid) {
  DATE d = 0;
  // Every failure is the user's text not being a date (an out-of-range year
  // included), never an exception.
  if (!lpszDate || FAILED(VarDateFromStr(lpszDate, lcid, dwFlags, &d))) {
    m_dt = 0;
    m_status = invalid;
    return FALSE;
  }
  // Set directly, without CheckRange: an out-of-range year has already failed in the conversion
  // above.
  m_dt = d;
  m_status = valid;
  return TRUE;
}

CString COleDateTime::Format(DWORD dwFlags, LCID lcid) const {
  if (m_status == null) return CString();
  if (m_status != valid) return CString("Invalid DateTime");
  BSTR text = nullptr;
  if (FAILED(VarBstrFromDate(m_dt, lcid, dwFlags, &text))) return CString("Invalid DateTime");
  CString s(text, int(SysStringLen(text)));
  SysFreeString(text);
  return s;
}

// Copies the decoded parts into a tm for strftime, undoing its offsets: year from 1900, month and
// day of the year from 0.
CString COleDateTime::Format(LPCTSTR lpszFormat) const {
  if (m_status == null) return CString();
  DateParts p;
  if (!PartsOf(*this, p)) return CString("Invalid DateTime");
  if (!lpszFormat || !*lpszFormat) return CString();
  std::tm tm{};
  tm.tm_year = p.year - 1900;
  tm.tm_mon = p.month - 1;
  tm.tm_mday = p.day;
  tm.tm_hour = p.hour;
  tm.tm_min = p.minute;
  tm.tm_sec = p.second;
  tm.tm_wday = p.dayOfWeek;
  tm.tm_yday = p.dayOfYear - 1;
  // Negative means it is not known whether daylight saving time applies.
  tm.tm_isdst = -1;
  // strftime returns 0 both when the buffer is too small and when the output is really empty, so
  // the retries are limited to four. An 8-character pattern starts with 8 * 16 + 64 = 192 bytes,
  // then tries 768, 3072 and 12288.
  size_t cap = std::strlen(lpszFormat) * 16 + 64;
  for (int attempt = 0; attempt < 4; ++attempt, cap *= 4) {
    std::string buf(cap, '\0');
    size_t n = std::strftime(buf.data(), cap, lpszFormat, &tm);
    if (n > 0) return CString(buf.data(), int(n));
  }
  return CString();
}

// The string resource holds a strftime pattern, so the work passes to the pattern overload.
CString COleDateTime::Format(UINT nFormatID) const {
  CString fmt;
  fmt.LoadString(nFormatID);
  return Format(fmt.GetString());
}

// Two dates that share a status other than valid are equal, whatever their m_dt holds.
bool COleDateTime::operator==(const COleDateTime& date) const {
  return m_status == date.m_status && (m_status != valid || m_dt == date.m_dt);
}

// Raw values do not sort by time before day 0: -1.25 (06:00) is below -1.0 (midnight of the same
// day) although it is later. Both sides are therefore made linear first.
bool COleDateTime::operator<(const COleDateTime& date) const {
  return DateToLinear(m_dt) < DateToLinear(date.m_dt);
}

COleDateTime COleDateTime::operator+(const COleDateTimeSpan& dateSpan) const {
  COleDateTime r;
  if (m_status != valid || dateSpan.m_status != COleDateTimeSpan::valid) {
    // Null only if at least one operand is null and neither is invalid.
    r.m_status = (m_status == null || dateSpan.m_status == COleDateTimeSpan::null) &&
                         m_status != invalid && dateSpan.m_status != COleDateTimeSpan::invalid
                     ? null
                     : invalid;
    return r;
  }
  // The sum is taken on the linear scale, as adding to the raw value goes wrong before day 0:
  // -1.25 + 0.5 = -0.75 reads as 18:00 on 30 December, not the 29th. Assigning the result runs
  // CheckRange, so a sum beyond the date limits is invalid.
  r = LinearToDate(DateToLinear(m_dt) + dateSpan.m_span);
  return r;
}

COleDateTime COleDateTime::operator-(const COleDateTimeSpan& dateSpan) const { return *this + (-dateSpan); }

// The span is in days, negative when date is the later one. An invalid operand outranks a null
// one, and the span is then 0.
COleDateTimeSpan COleDateTime::operator-(const COleDateTime& date) const {
  COleDateTimeSpan span;
  if (m_status != valid || date.m_status != valid) {
    span.m_status = (m_status == invalid || date.m_status == invalid) ? COleDateTimeSpan::invalid
                                                                      : COleDateTimeSpan::null;
    span.m_span = 0;
    return span;
  }
  span.m_span = DateToLinear(m_dt) - DateToLinear(date.m_dt);
  return span;
}
