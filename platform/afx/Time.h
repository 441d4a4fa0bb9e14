// CTime and CTimeSpan: absolute times as seconds since 1970 (UTC), shown
// and taken apart in local time, and differences of them. Archives carry
// both as 32-bit values, as the framework's stored data has them.
#pragma once

#include <ctime>

#include "afx/String.h"
#include "win32/WinTypes.h"

class CArchive;

class CTimeSpan {
public:
  CTimeSpan() = default;
  CTimeSpan(LONGLONG time) : m_timeSpan(time) {}
  CTimeSpan(LONG lDays, int nHours, int nMins, int nSecs)
      : m_timeSpan(((LONGLONG(lDays) * 24 + nHours) * 60 + nMins) * 60 + nSecs) {}

  LONGLONG GetDays() const { return m_timeSpan / (24 * 3600); }
  LONGLONG GetTotalHours() const { return m_timeSpan / 3600; }
  LONG GetHours() const { return LONG(GetTotalHours() - GetDays() * 24); }
  LONGLONG GetTotalMinutes() const { return m_timeSpan / 60; }
  LONG GetMinutes() const { return LONG(GetTotalMinutes() - GetTotalHours() * 60); }
  LONGLONG GetTotalSeconds() const { return m_timeSpan; }
  LONG GetSeconds() const { return LONG(GetTotalSeconds() - GetTotalMinutes() * 60); }
  LONGLONG GetTimeSpan() const { return m_timeSpan; }

  // %D days, %H hours, %M minutes, %S seconds (two digits), %% a percent.
  CString Format(const char* pszFormat) const;

  CTimeSpan operator+(CTimeSpan o) const { return CTimeSpan(m_timeSpan + o.m_timeSpan); }
  CTimeSpan operator-(CTimeSpan o) const { return CTimeSpan(m_timeSpan - o.m_timeSpan); }
  CTimeSpan& operator+=(CTimeSpan o) { m_timeSpan += o.m_timeSpan; return *this; }
  CTimeSpan& operator-=(CTimeSpan o) { m_timeSpan -= o.m_timeSpan; return *this; }
  CTimeSpan operator-() const { return CTimeSpan(-m_timeSpan); }
  auto operator<=>(const CTimeSpan&) const = default;

private:
  LONGLONG m_timeSpan = 0;
};

class CTime {
public:
  CTime() = default;
  CTime(LONGLONG time) : m_time(time) {}
  // Local date and time; nDST as mktime takes it (-1: let the library decide).
  CTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec, int nDST = -1);
  CTime(const SYSTEMTIME& st, int nDST = -1);
  CTime(const FILETIME& ft, int nDST = -1);

  static CTime GetCurrentTime();
  static BOOL IsValidFILETIME(const FILETIME& ft);

  LONGLONG GetTime() const { return m_time; }
  // Local time parts: month 1-12, day of week 1 (Sunday) to 7.
  int GetYear() const;
  int GetMonth() const;
  int GetDay() const;
  int GetHour() const;
  int GetMinute() const;
  int GetSecond() const;
  int GetDayOfWeek() const;
  struct tm* GetLocalTm(struct tm* ptm) const;
  struct tm* GetGmtTm(struct tm* ptm) const;
  BOOL GetAsSystemTime(SYSTEMTIME& st) const;

  // strftime codes on the local (Format) or UTC (FormatGmt) time.
  CString Format(const char* pszFormat) const;
  CString FormatGmt(const char* pszFormat) const;

  CTimeSpan operator-(CTime o) const { return CTimeSpan(m_time - o.m_time); }
  CTime operator-(CTimeSpan s) const { return CTime(m_time - s.GetTimeSpan()); }
  CTime operator+(CTimeSpan s) const { return CTime(m_time + s.GetTimeSpan()); }
  CTime& operator+=(CTimeSpan s) { m_time += s.GetTimeSpan(); return *this; }
  CTime& operator-=(CTimeSpan s) { m_time -= s.GetTimeSpan(); return *this; }
  auto operator<=>(const CTime&) const = default;

private:
  LONGLONG m_time = 0;
};

// 32-bit seconds, unsigned for CTime (1970 to 2106) and signed for spans.
CArchive& operator<<(CArchive& ar, CTime time);
CArchive& operator>>(CArchive& ar, CTime& rtime);
CArchive& operator<<(CArchive& ar, CTimeSpan span);
CArchive& operator>>(CArchive& ar, CTimeSpan& rspan);
