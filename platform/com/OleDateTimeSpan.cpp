// Lengths of time for COleDateTime arithmetic.
#include "com/OleDateTimeSpan.h"

#include <cmath>
#include <cstdio>

namespace {

// Seconds of the span, rounded, with the sign of the span.
long long TotalSeconds(double span) { return std::llround(span * 86400.0); }

}  // namespace

// The parts need not be in their usual ranges and may be negative, since they are simply summed: 1
// day and 25 hours gives 1 + 90000/86400, about 2.04 days. Widening nHours to double first keeps
// the products out of int arithmetic, where large counts would overflow.
void COleDateTimeSpan::SetDateTimeSpan(long lDays, int nHours, int nMins, int nSecs) {
  m_span = lDays + ((double(nHours) * 60 + nMins) * 60 + nSecs) / 86400.0;
  m_status = valid;
}

// All four parts divide the same rounded total, so they agree with each other: -1.5 days is
// -129600 seconds, giving -1 day and -12 hours, as integer division truncates toward zero.
long COleDateTimeSpan::GetDays() const { return long(TotalSeconds(m_span) / 86400); }
long COleDateTimeSpan::GetHours() const { return long(TotalSeconds(m_span) / 3600 % 24); }
long COleDateTimeSpan::GetMinutes() const { return long(TotalSeconds(m_span) / 60 % 60); }
long COleDateTimeSpan::GetSeconds() const { return long(TotalSeconds(m_span) % 60); }

COleDateTimeSpan COleDateTimeSpan::operator+(const COleDateTimeSpan& o) const {
  // Invalid wins over null when the operands differ, and the result's span is then 0.
  if (m_status != valid || o.m_status != valid)
    return COleDateTimeSpan(0, m_status == invalid || o.m_status == invalid ? invalid : null);
  return COleDateTimeSpan(m_span + o.m_span);
}

COleDateTimeSpan COleDateTimeSpan::operator-(const COleDateTimeSpan& o) const {
  if (m_status != valid || o.m_status != valid)
    return COleDateTimeSpan(0, m_status == invalid || o.m_status == invalid ? invalid : null);
  return COleDateTimeSpan(m_span - o.m_span);
}

CString COleDateTimeSpan::Format(LPCTSTR pFormat) const {
  CString out;
  if (!pFormat || m_status != valid) return out;
  char buf[32];
  for (const char* p = pFormat; *p; ++p) {
    // A lone % at the end of the format is copied as it stands, so p[1] is never skipped past the
    // terminator.
    if (*p != '%' || !p[1]) {
      out += *p;
      continue;
    }
    ++p;
    switch (*p) {
      case 'D': std::snprintf(buf, sizeof buf, "%ld", GetDays()); out += buf; break;
      // The part is negative for a negative span; labs keeps a minus sign out of the two-digit
      // field.
      case 'H': std::snprintf(buf, sizeof buf, "%02ld", std::labs(GetHours())); out += buf; break;
      case 'M': std::snprintf(buf, sizeof buf, "%02ld", std::labs(GetMinutes())); out += buf; break;
      case 'S': std::snprintf(buf, sizeof buf, "%02ld", std::labs(GetSeconds())); out += buf; break;
      case '%': out += '%'; break;
      default: out += '%'; out += *p; break;
    }
  }
  return out;
}
