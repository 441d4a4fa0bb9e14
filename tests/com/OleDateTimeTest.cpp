// COleDateTime: parsing through the locale (with the date-only and
// time-only flags), formatting, parts, status and arithmetic.
#include <gtest/gtest.h>

#include "com/com.h"
#include "win32/LocaleData.h"

namespace {

const LCID kLcidUS = 0x0409;
const LCID kLcidDE = 0x0407;
const LCID kLcidTW = 0x0404;

TEST(OleDateTimeTest, ParseTable) {
  struct Row {
    const char* text;
    DWORD flags;
    LCID lcid;
    bool ok;
    int y, mo, d, h, mi, s;
  } rows[] = {
      {"2001-12-31", 0, kLcidUS, true, 2001, 12, 31, 0, 0, 0},
      {"12/31/2001", 0, kLcidUS, true, 2001, 12, 31, 0, 0, 0},
      {"31.12.2001", 0, kLcidDE, true, 2001, 12, 31, 0, 0, 0},
      {"2001/12/31", 0, kLcidTW, true, 2001, 12, 31, 0, 0, 0},
      {"2001年12月31日", 0, kLcidTW, true, 2001, 12, 31, 0, 0, 0},
      {"1/2/03", 0, kLcidUS, true, 2003, 1, 2, 0, 0, 0},     // month first, 2-digit year
      {"1.2.99", 0, kLcidDE, true, 1999, 2, 1, 0, 0, 0},     // day first
      {"13/1/2001", 0, kLcidUS, true, 2001, 1, 13, 0, 0, 0},  // a month above 12 is the day
      {"Dec 31, 2001", 0, kLcidUS, true, 2001, 12, 31, 0, 0, 0},
      {"31 December 2001 23:59:59", 0, kLcidUS, true, 2001, 12, 31, 23, 59, 59},
      {"12/31/2001 11:30 PM", 0, kLcidUS, true, 2001, 12, 31, 23, 30, 0},
      {"12/31/2001 12:15 AM", 0, kLcidUS, true, 2001, 12, 31, 0, 15, 0},
      {"2001/12/31 下午 01:30:00", 0, kLcidTW, true, 2001, 12, 31, 13, 30, 0},
      {"2001-12-31 13:30:15", VAR_DATEVALUEONLY, kLcidUS, true, 2001, 12, 31, 0, 0, 0},
      {"2001-12-31 13:30:15", VAR_TIMEVALUEONLY, kLcidUS, true, 1899, 12, 30, 13, 30, 15},
      {"13:30", 0, kLcidDE, true, 1899, 12, 30, 13, 30, 0},
      {"2001-02-29", 0, kLcidUS, false, 0, 0, 0, 0, 0, 0},  // no such day
      {"2000-02-29", 0, kLcidUS, true, 2000, 2, 29, 0, 0, 0},
      {"25:00", 0, kLcidUS, false, 0, 0, 0, 0, 0, 0},
      {"12:60", 0, kLcidUS, false, 0, 0, 0, 0, 0, 0},
      {"13:00 PM", 0, kLcidUS, false, 0, 0, 0, 0, 0, 0},
      {"5", 0, kLcidUS, false, 0, 0, 0, 0, 0, 0},
      {"", 0, kLcidUS, false, 0, 0, 0, 0, 0, 0},
      {"tomorrow", 0, kLcidUS, false, 0, 0, 0, 0, 0, 0},
      {"10000-01-01", 0, kLcidUS, false, 0, 0, 0, 0, 0, 0},  // out of range: not an exception
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.text);
    COleDateTime dt;
    BOOL ok = dt.ParseDateTime(r.text, r.flags, r.lcid);
    EXPECT_EQ(bool(ok), r.ok);
    if (!r.ok) {
      EXPECT_EQ(dt.GetStatus(), COleDateTime::invalid);
      EXPECT_EQ(dt.m_dt, 0.0);
      EXPECT_EQ(dt.GetYear(), AFX_OLE_DATETIME_ERROR);
      continue;
    }
    EXPECT_EQ(dt.GetStatus(), COleDateTime::valid);
    EXPECT_EQ(dt.GetYear(), r.y);
    EXPECT_EQ(dt.GetMonth(), r.mo);
    EXPECT_EQ(dt.GetDay(), r.d);
    EXPECT_EQ(dt.GetHour(), r.h);
    EXPECT_EQ(dt.GetMinute(), r.mi);
    EXPECT_EQ(dt.GetSecond(), r.s);
  }
}

TEST(OleDateTimeTest, FormatTable) {
  COleDateTime dt(2001, 2, 3, 14, 5, 6);
  COleDateTime midnight(2001, 2, 3, 0, 0, 0);
  COleDateTime timeOnly;
  timeOnly.SetTime(9, 8, 7);
  struct Row {
    const COleDateTime* dt;
    DWORD flags;
    LCID lcid;
    const char* expected;
  } rows[] = {
      {&dt, 0, kLcidUS, "2/3/2001 2:05:06 PM"},
      {&dt, 0, kLcidDE, "03.02.2001 14:05:06"},
      {&dt, 0, kLcidTW, "2001/2/3 下午2:05:06"},
      {&dt, VAR_DATEVALUEONLY, kLcidDE, "03.02.2001"},
      {&dt, VAR_TIMEVALUEONLY, kLcidDE, "14:05:06"},
      {&midnight, 0, kLcidDE, "03.02.2001"},
      {&timeOnly, 0, kLcidDE, "09:08:07"},
  };
  for (const Row& r : rows) EXPECT_EQ(r.dt->Format(r.flags, r.lcid), r.expected);
  EXPECT_EQ(dt.Format("%Y-%m-%d %H:%M:%S %j"), "2001-02-03 14:05:06 034");

  // Formatting what was parsed gives the text back in the locale's form.
  for (LCID lcid : {kLcidUS, kLcidDE, kLcidTW}) {
    COleDateTime parsed;
    ASSERT_TRUE(parsed.ParseDateTime(dt.Format(0, lcid), 0, lcid)) << lcid;
    EXPECT_TRUE(parsed == dt) << lcid;
  }

  COleDateTime bad(2001, 13, 1, 0, 0, 0);
  EXPECT_EQ(bad.GetStatus(), COleDateTime::invalid);
  EXPECT_EQ(bad.Format(0, kLcidUS), "Invalid DateTime");
  COleDateTime none;
  none.SetStatus(COleDateTime::null);
  EXPECT_EQ(none.Format(0, kLcidUS), "");
  EXPECT_EQ(none.Format("%Y"), "");
}

TEST(OleDateTimeTest, StatusPartsAndArithmetic) {
  COleDateTime dt;
  EXPECT_EQ(dt.SetDateTime(2001, 12, 31, 23, 59, 59), 0);
  EXPECT_EQ(dt.GetDayOfWeek(), 2);  // a Monday
  EXPECT_EQ(dt.GetDayOfYear(), 365);
  struct {
    int y, mo, d, h, mi, s;
  } invalid[] = {{99, 1, 1, 0, 0, 0},      {10000, 1, 1, 0, 0, 0}, {2001, 0, 1, 0, 0, 0}, {2001, 4, 31, 0, 0, 0},
                 {2001, 1, 1, 24, 0, 0}, {2001, 1, 1, 0, 60, 0}, {2001, 1, 1, 0, 0, 60}};
  for (const auto& p : invalid) {
    COleDateTime x;
    EXPECT_EQ(x.SetDateTime(p.y, p.mo, p.d, p.h, p.mi, p.s), 1);
    EXPECT_EQ(x.GetStatus(), COleDateTime::invalid);
  }
  EXPECT_EQ(COleDateTime(1899, 12, 30, 0, 0, 0).m_dt, 0.0);
  EXPECT_EQ(COleDateTime(100, 1, 1, 0, 0, 0).m_dt, -657434.0);
  EXPECT_EQ(COleDateTime(DATE(3e6)).GetStatus(), COleDateTime::invalid);

  COleDateTime next = dt + COleDateTimeSpan(0, 0, 0, 1);
  EXPECT_EQ(next.GetYear(), 2002);
  EXPECT_EQ(next.GetHour(), 0);
  COleDateTimeSpan span = next - COleDateTime(2001, 12, 30, 0, 0, 0);
  EXPECT_EQ(span.GetDays(), 2);
  EXPECT_EQ(span.Format("%D %H:%M:%S"), "2 00:00:00");
  EXPECT_TRUE(dt < next);

  // Before 1899-12-30 the day counts backwards and the time forwards: the
  // order and the arithmetic still follow the calendar.
  COleDateTime early(1899, 12, 29, 6, 0, 0);
  EXPECT_EQ(early.m_dt, -1.25);
  COleDateTime later(1899, 12, 29, 18, 0, 0);
  EXPECT_EQ(later.m_dt, -1.75);
  EXPECT_TRUE(early < later);
  COleDateTime plus = early + COleDateTimeSpan(0, 12, 0, 0);
  EXPECT_TRUE(plus == later);
  EXPECT_NEAR((COleDateTime(1899, 12, 30, 6, 0, 0) - later).GetTotalHours(), 12.0, 1e-9);

  COleDateTime invalidDate(2001, 2, 30, 0, 0, 0);
  EXPECT_EQ((invalidDate + COleDateTimeSpan(1.0)).GetStatus(), COleDateTime::invalid);

  SYSTEMTIME st{};
  ASSERT_TRUE(dt.GetAsSystemTime(st));
  EXPECT_EQ(st.wYear, 2001);
  EXPECT_EQ(st.wDayOfWeek, 1);
  EXPECT_TRUE(COleDateTime(st) == dt);

  COleDateTime now = COleDateTime::GetCurrentTime();
  EXPECT_EQ(now.GetStatus(), COleDateTime::valid);
  EXPECT_GE(now.GetYear(), 2024);

  COleVariant asVariant(dt);
  EXPECT_EQ(asVariant.vt, VT_DATE);
  EXPECT_TRUE(COleDateTime(asVariant) == dt);
  EXPECT_EQ(COleDateTime(COleVariant("nonsense")).GetStatus(), COleDateTime::invalid);
}

}  // namespace
