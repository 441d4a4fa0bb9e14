// COleDateTime: a point in time as an OLE date (days since 1899-12-30, the
// time as the fraction) with a status (valid, invalid, null). Parsing and the
// locale form go through the locale service; Format(pattern) takes strftime
// codes.
#pragma once

#include <ctime>

#include "afx/String.h"
#include "com/OleAuto.h"
#include "com/OleDateTimeSpan.h"

#define AFX_OLE_DATETIME_ERROR (-1)

class COleDateTime {
public:
  enum DateTimeStatus { error = -1, valid = 0, invalid = 1, null = 2 };

  static COleDateTime GetCurrentTime();

  COleDateTime() : m_dt(0), m_status(valid) {}
  COleDateTime(DATE dtSrc) : m_dt(dtSrc), m_status(valid) { CheckRange(); }
  COleDateTime(const VARIANT& varSrc) { *this = varSrc; }
  COleDateTime(time_t timeSrc) { *this = timeSrc; }
  COleDateTime(const SYSTEMTIME& systimeSrc) { *this = systimeSrc; }
  COleDateTime(const FILETIME& filetimeSrc) { *this = filetimeSrc; }
  COleDateTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec) {
    SetDateTime(nYear, nMonth, nDay, nHour, nMin, nSec);
  }

  COleDateTime& operator=(DATE dtSrc);
  // VT_DATE as is; other types are converted (invalid when they cannot be).
  COleDateTime& operator=(const VARIANT& varSrc);
  // Local time of the C time value.
  COleDateTime& operator=(const time_t& timeSrc);
  COleDateTime& operator=(const SYSTEMTIME& systimeSrc);
  COleDateTime& operator=(const FILETIME& filetimeSrc);

  DateTimeStatus GetStatus() const { return m_status; }
  void SetStatus(DateTimeStatus status) { m_status = status; }
  BOOL GetAsSystemTime(SYSTEMTIME& sysTime) const;

  // Parts of a valid date; AFX_OLE_DATETIME_ERROR otherwise.
  int GetYear() const;
  int GetMonth() const;
  int GetDay() const;
  int GetHour() const;
  int GetMinute() const;
  int GetSecond() const;
  int GetDayOfWeek() const;  // 1 = Sunday
  int GetDayOfYear() const;  // 1 = 1 January

  // 0 and a valid date, or 1 with the status invalid when a part is out of
  // range (year 100..9999, real calendar day, hour 0..23, minute and second
  // 0..59).
  int SetDateTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec);
  int SetDate(int nYear, int nMonth, int nDay) { return SetDateTime(nYear, nMonth, nDay, 0, 0, 0); }
  int SetTime(int nHour, int nMin, int nSec) { return SetDateTime(1899, 12, 30, nHour, nMin, nSec); }

  // Reads text in the locale's forms (VAR_DATEVALUEONLY, VAR_TIMEVALUEONLY
  // keep one part). Text that is no date leaves the value 0 and invalid and
  // returns FALSE.
  BOOL ParseDateTime(LPCTSTR lpszDate, DWORD dwFlags = 0, LCID lcid = LANG_USER_DEFAULT);

  // The locale's short date and time ("" when null, "Invalid DateTime" when
  // invalid); VAR_DATEVALUEONLY / VAR_TIMEVALUEONLY show one part.
  CString Format(DWORD dwFlags = 0, LCID lcid = LANG_USER_DEFAULT) const;
  // strftime codes (%Y, %m, %d, %H, %M, %S, %A, %B, %p, %j, %c, %x, ...).
  CString Format(LPCTSTR lpszFormat) const;
  CString Format(UINT nFormatID) const;

  operator DATE() const { return m_dt; }

  bool operator==(const COleDateTime& date) const;
  bool operator!=(const COleDateTime& date) const { return !(*this == date); }
  bool operator<(const COleDateTime& date) const;
  bool operator>(const COleDateTime& date) const { return date < *this; }
  bool operator<=(const COleDateTime& date) const { return !(date < *this); }
  bool operator>=(const COleDateTime& date) const { return !(*this < date); }

  COleDateTime operator+(const COleDateTimeSpan& dateSpan) const;
  COleDateTime operator-(const COleDateTimeSpan& dateSpan) const;
  COleDateTime& operator+=(const COleDateTimeSpan& dateSpan) { return *this = *this + dateSpan; }
  COleDateTime& operator-=(const COleDateTimeSpan& dateSpan) { return *this = *this - dateSpan; }
  COleDateTimeSpan operator-(const COleDateTime& date) const;

  DATE m_dt;
  DateTimeStatus m_status;

private:
  void CheckRange();
};
