// CTime and CTimeSpan over the C library's time functions.
#include "afx/Time.h"

#include "afx/Archive.h"

namespace {
// Converts between seconds since 1970 and calendar fields through the C library, and formats both
// points in time and differences. The stored number is independent of the time zone; the local
// getters and Format pass it through LocalTm on each call, while the GMT calls use gmtime_r
// instead. Both CTime formatters end in FormatTm, but CTimeSpan::Format interprets its own codes.
// The archive operators narrow the 64-bit count to 32 bits and widen it again on loading.
struct tm LocalTm(LONGLONG t) {
  struct tm r {};
  time_t tt = time_t(t);
  localtime_r(&tt, &r);
  return r;
}

CString FormatTm(const char* pszFormat, const struct tm& t) {
  if (pszFormat == nullptr || *pszFormat == '\0') return CString();
  // strftime gives 0 both for "too small" and for an empty result: grow a
  // few times, then take the result as empty.
  std::string buf(256, '\0');
  // The six tries use buffers of 256, 1024, 4096, 16384, 65536 and 262144 bytes, so a format whose
  // true result is empty costs all six before the empty string is returned.
  for (int i = 0; i < 6; ++i) {
    size_t n = strftime(buf.data(), buf.size(), pszFormat, &t);
    if (n > 0) return CString(buf.data(), int(n));
    buf.resize(buf.size() * 4);
  }
  return CString();
}
}  // namespace

CString CTimeSpan::Format(const char* pszFormat) const {
  CString r;
  if (pszFormat == nullptr) return r;
  for (const char* p = pszFormat; *p; ++p) {
    // A lone percent at the end of the format is copied as it stands; this test also keeps the ++p
    // below from stepping past the terminator.
    if (*p != '%' || p[1] == '\0') {
      r += *p;
      continue;
    }
    switch (*++p) {
      case 'D': r.AppendFormat("%lld", (long long)GetDays()); break;
      case 'H': r.AppendFormat("%02d", int(GetHours())); break;
      case 'M': r.AppendFormat("%02d", int(GetMinutes())); break;
      case 'S': r.AppendFormat("%02d", int(GetSeconds())); break;
      case '%': r += '%'; break;
      // An unknown code is kept with its percent, so "%Y" comes out as "%Y".
      default: r += '%'; r += *p; break;
    }
  }
  return r;
}

// The fields go through mktime, which normalises values out of range: month 14 of 2023 becomes
// tm_mon 13 and so February 2024. A result of -1 is stored as time 0.
CTime::CTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec, int nDST) {
  struct tm t {};
  t.tm_year = nYear - 1900;
  t.tm_mon = nMonth - 1;
  t.tm_mday = nDay;
  t.tm_hour = nHour;
  t.tm_min = nMin;
  t.tm_sec = nSec;
  t.tm_isdst = nDST < 0 ? -1 : nDST;
  time_t tt = mktime(&t);
  m_time = tt == time_t(-1) ? 0 : LONGLONG(tt);
}

CTime::CTime(const SYSTEMTIME& st, int nDST)
    : CTime(st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond, nDST) {}

// A FILETIME counts 100 ns steps since 1601 in UTC.
static constexpr LONGLONG kFileTimeEpochDiff = 11644473600LL;

// The division drops the fraction of a second before the shift from 1601 to 1970:
// 116444736000000000 steps give 11644473600 seconds and so time 0. Earlier values give negative
// times; the second parameter has no effect.
CTime::CTime(const FILETIME& ft, int) {
  ULONGLONG v = (ULONGLONG(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
  m_time = LONGLONG(v / 10000000ULL) - kFileTimeEpochDiff;
}

BOOL CTime::IsValidFILETIME(const FILETIME& ft) {
  ULONGLONG v = (ULONGLONG(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
  return LONGLONG(v / 10000000ULL) >= kFileTimeEpochDiff;
}

CTime CTime::GetCurrentTime() { return CTime(LONGLONG(time(nullptr))); }

int CTime::GetYear() const { return LocalTm(m_time).tm_year + 1900; }
int CTime::GetMonth() const { return LocalTm(m_time).tm_mon + 1; }
int CTime::GetDay() const { return LocalTm(m_time).tm_mday; }
int CTime::GetHour() const { return LocalTm(m_time).tm_hour; }
int CTime::GetMinute() const { return LocalTm(m_time).tm_min; }
int CTime::GetSecond() const { return LocalTm(m_time).tm_sec; }
int CTime::GetDayOfWeek() const { return LocalTm(m_time).tm_wday + 1; }

struct tm* CTime::GetLocalTm(struct tm* ptm) const {
  if (ptm == nullptr) return nullptr;
  *ptm = LocalTm(m_time);
  return ptm;
}

struct tm* CTime::GetGmtTm(struct tm* ptm) const {
  if (ptm == nullptr) return nullptr;
  time_t tt = time_t(m_time);
  gmtime_r(&tt, ptm);
  return ptm;
}

BOOL CTime::GetAsSystemTime(SYSTEMTIME& st) const {
  struct tm t = LocalTm(m_time);
  st.wYear = WORD(t.tm_year + 1900);
  st.wMonth = WORD(t.tm_mon + 1);
  // Counts from Sunday as 0, unlike GetDayOfWeek, which adds 1.
  st.wDayOfWeek = WORD(t.tm_wday);
  st.wDay = WORD(t.tm_mday);
  st.wHour = WORD(t.tm_hour);
  st.wMinute = WORD(t.tm_min);
  st.wSecond = WORD(t.tm_sec);
  st.wMilliseconds = 0;
  return TRUE;
}

CString CTime::Format(const char* pszFormat) const { return FormatTm(pszFormat, LocalTm(m_time)); }

CString CTime::FormatGmt(const char* pszFormat) const {
  struct tm t {};
  GetGmtTm(&t);
  return FormatTm(pszFormat, t);
}

CArchive& operator<<(CArchive& ar, CTime time) { return ar << DWORD(time.GetTime()); }

CArchive& operator>>(CArchive& ar, CTime& rtime) {
  DWORD dw = 0;
  ar >> dw;
  // Widened from unsigned, so 0x80000000 loads as 2147483648, a time in 2038, and not as a
  // negative one.
  rtime = CTime(LONGLONG(dw));
  return ar;
}

CArchive& operator<<(CArchive& ar, CTimeSpan span) { return ar << LONG(span.GetTimeSpan()); }

CArchive& operator>>(CArchive& ar, CTimeSpan& rspan) {
  LONG l = 0;
  ar >> l;
  // LONG is signed, so a negative difference keeps its sign: -60 is loaded as -60.
  rspan = CTimeSpan(LONGLONG(l));
  return ar;
}
