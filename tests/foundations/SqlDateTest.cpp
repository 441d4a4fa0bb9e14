// Date, time and timestamp text: parse and format tables per style, the
// 12-hour clock, the regional style in injected locales (Traditional
// Chinese Taiwan, German, US English), the pattern fallback and the
// designer's looser date reading.
#include <gtest/gtest.h>

#include <string>

#include "foundations/SqlDate.h"
#include "foundations/SqlTime.h"
#include "foundations/SqlTimestamp.h"
#include "tests/fixtures/UserLocale.h"
#include "win32/LocaleData.h"

namespace {

constexpr LCID kZhTw = 0x0404;
constexpr LCID kDeDe = 0x0407;
constexpr LCID kEnUs = 0x0409;

class SqlDateText : public ::testing::Test {
protected:
  void SetUp() override { UseLocale(kZhTw); }
  void TearDown() override {
    SetLocaleForTesting(0);
    CSqlDate::ResetRegionalSettings();
    CSqlDate::SetProgram(CSqlDate::userProgram);
  }
  static void UseLocale(LCID lcid) {
    SetLocaleForTesting(lcid);
    CSqlDate::ResetRegionalSettings();
  }
};

std::string DateText(WORD y, BYTE m, BYTE d, int style) {
  CSqlDate date{y, m, d};
  CString out("unchanged");
  date.Format(out, style);
  return out.str();
}

std::string TimeText(BYTE h, BYTE m, BYTE s, int style) {
  CSqlTime t{h, m, s};
  CString out("unchanged");
  t.Format(out, style);
  return out.str();
}

TEST_F(SqlDateText, DateParseTable) {
  struct {
    const char* text;
    int style;
    bool ok;
    int y, m, d;
  } cases[] = {
      {"2001-12-31", sqlStyleIso, true, 2001, 12, 31},
      {"2001-02-30", sqlStyleIso, true, 2001, 2, 30},  // no calendar check
      {"2001-13-45", sqlStyleJis, true, 2001, 13, 45},
      {"2001/12/31", sqlStyleIso, false, 0, 0, 0},
      {"2001/12/31", sqlStyleUsa, false, 0, 0, 0},
      {"2001-1-31", sqlStyleIso, false, 0, 0, 0},
      {"2001-12-31 ", sqlStyleIso, false, 0, 0, 0},
      {"20x1-12-31", sqlStyleIso, false, 0, 0, 0},
      {"12/31/2001", sqlStyleUsa, true, 2001, 12, 31},
      {"12.31.2001", sqlStyleUsa, false, 0, 0, 0},
      {"31.12.2001", sqlStyleEur, true, 2001, 12, 31},
      {"31/12/2001", sqlStyleEur, false, 0, 0, 0},
      {"2001-12-31", 5, false, 0, 0, 0},
      {"2001-12-31", -1, false, 0, 0, 0},
      {"", sqlStyleIso, false, 0, 0, 0},
  };
  for (const auto& c : cases) {
    CSqlDate d{7, 7, 7};
    EXPECT_EQ(d.Parse(c.text, c.style) != FALSE, c.ok) << c.text << " style " << c.style;
    if (c.ok) {
      EXPECT_EQ(d.year, c.y);
      EXPECT_EQ(d.month, c.m);
      EXPECT_EQ(d.day, c.d);
    } else {
      EXPECT_EQ(d.year, 7);  // a failed parse leaves the fields
      EXPECT_EQ(d.month, 7);
    }
  }
  CSqlDate d{};
  EXPECT_FALSE(d.Parse(nullptr, sqlStyleIso));
}

TEST_F(SqlDateText, DateFormatTable) {
  EXPECT_EQ(DateText(2001, 2, 3, sqlStyleIso), "2001-02-03");
  EXPECT_EQ(DateText(2001, 2, 3, sqlStyleJis), "2001-02-03");
  EXPECT_EQ(DateText(2001, 2, 3, sqlStyleSql), "2001-02-03");
  EXPECT_EQ(DateText(2001, 2, 3, sqlStyleUsa), "02/03/2001");
  EXPECT_EQ(DateText(2001, 2, 3, sqlStyleEur), "03.02.2001");
  EXPECT_EQ(DateText(98, 2, 3, sqlStyleIso), "0098-02-03");
  EXPECT_EQ(DateText(2001, 2, 3, 6), "unchanged");
  EXPECT_EQ(DateText(2001, 2, 3, -1), "unchanged");
}

TEST_F(SqlDateText, TimeParseTable) {
  struct {
    const char* text;
    int style;
    bool ok;
    int h, m, s;
  } cases[] = {
      {"12.30.45", sqlStyleIso, true, 12, 30, 45},
      {"12:30:45", sqlStyleIso, true, 12, 30, 45},
      {"12 30 45", sqlStyleEur, true, 12, 30, 45},
      {"24.00.00", sqlStyleIso, true, 24, 0, 0},
      {"99:99:99", sqlStyleJis, true, 99, 99, 99},
      {"1:30:45", sqlStyleIso, false, 0, 0, 0},
      {"12:30:4", sqlStyleJis, false, 0, 0, 0},
      {"12:3a:45", sqlStyleJis, false, 0, 0, 0},
      {"12345678", sqlStyleIso, false, 0, 0, 0},
      // The 12-hour clock.
      {"12:15 AM", sqlStyleUsa, true, 0, 15, 0},
      {"12:15 PM", sqlStyleUsa, true, 12, 15, 0},
      {"01:15 pm", sqlStyleUsa, true, 13, 15, 0},
      {"01:15 am", sqlStyleUsa, true, 1, 15, 0},
      {"11:59 Pm", sqlStyleUsa, true, 23, 59, 0},
      {"13:00 PM", sqlStyleUsa, true, 25, 0, 0},  // stored as the digits say
      {"01:15 XM", sqlStyleUsa, false, 0, 0, 0},
      {"01:15 PX", sqlStyleUsa, false, 0, 0, 0},
      {"1:15 PM", sqlStyleUsa, false, 0, 0, 0},
      {"12:30:45", sqlStyleUsa, false, 0, 0, 0},
      {"12.30.45", 5, false, 0, 0, 0},
  };
  for (const auto& c : cases) {
    CSqlTime t{7, 7, 7};
    EXPECT_EQ(t.Parse(c.text, c.style) != FALSE, c.ok) << c.text << " style " << c.style;
    if (c.ok) {
      EXPECT_EQ(t.hour, c.h) << c.text;
      EXPECT_EQ(t.minute, c.m) << c.text;
      EXPECT_EQ(t.second, c.s) << c.text;
    } else {
      EXPECT_EQ(t.hour, 7) << c.text;
    }
  }
  CSqlTime t{};
  EXPECT_FALSE(t.Parse(nullptr, sqlStyleUsa));
}

TEST_F(SqlDateText, TimeFormatTable) {
  struct {
    int h, m, s, style;
    const char* expected;
  } cases[] = {
      {9, 5, 0, sqlStyleIso, "09.05.00"},   {9, 5, 0, sqlStyleJis, "09:05:00"},
      {9, 5, 0, sqlStyleEur, "09.05.00"},   {9, 5, 0, sqlStyleSql, "09.05.00"},
      {0, 15, 30, sqlStyleUsa, "12:15 AM"}, {1, 15, 0, sqlStyleUsa, "01:15 AM"},
      {11, 59, 0, sqlStyleUsa, "11:59 AM"}, {12, 0, 0, sqlStyleUsa, "12:00 PM"},
      {13, 15, 0, sqlStyleUsa, "01:15 PM"}, {24, 0, 0, sqlStyleUsa, "12:00 PM"},
      {9, 5, 0, 6, "unchanged"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TimeText(BYTE(c.h), BYTE(c.m), BYTE(c.s), c.style), c.expected) << c.h << " style " << c.style;
}

TEST_F(SqlDateText, TimestampParseAndFormat) {
  struct {
    const char* text;
    bool ok;
    const char* formatted;
  } cases[] = {
      {"2001-12-31-23.59.59.000001", true, "2001-12-31-23.59.59.000001"},
      {"2001-12-31 23:59:59.500000", true, "2001-12-31-23.59.59.500000"},
      {"2001-13-45-25.61.61.999999", true, "2001-13-45-25.61.61.999999"},
      {"2001-12-31-23.59.59.5", false, nullptr},
      {"2001-12-31-23.59.59", false, nullptr},
      {"2001-12-31-23.59.59.0000001", false, nullptr},
      {"2001-12-31-23.59.5900000", false, nullptr},
      {"2001112-31-23.59.59.000001", false, nullptr},
  };
  for (const auto& c : cases) {
    CSqlTimestamp ts{1, 1, 1, 1, 1, 1, 1};
    EXPECT_EQ(ts.Parse(c.text, sqlStyleIso) != FALSE, c.ok) << c.text;
    if (c.ok) {
      CString out;
      ts.Format(out, sqlStyleLocal);  // the style is ignored
      EXPECT_EQ(out.str(), c.formatted);
    } else {
      EXPECT_EQ(ts.year, 1);
      EXPECT_EQ(ts.microsecond, 1u);
    }
  }
  CSqlTimestamp ts{};
  EXPECT_TRUE(ts.Parse("2001-12-31-23.59.59.500000", 7));  // any style but 4 is the fixed form
  EXPECT_EQ(ts.microsecond, 500000u);
  EXPECT_FALSE(ts.Parse(nullptr, sqlStyleIso));
}

TEST_F(SqlDateText, LocalStyleInTraditionalChinese) {
  CSqlDate d{};
  ASSERT_TRUE(d.Parse("2001/12/31", sqlStyleLocal));
  EXPECT_EQ(d.year, 2001);
  EXPECT_EQ(d.month, 12);
  EXPECT_EQ(d.day, 31);
  // The year as typed: 0098 is not moved into another century.
  ASSERT_TRUE(d.Parse("0098/1/2", sqlStyleLocal));
  EXPECT_EQ(d.year, 98);
  EXPECT_EQ(d.month, 1);
  EXPECT_EQ(d.day, 2);
  d = CSqlDate{7, 7, 7};
  EXPECT_FALSE(d.Parse("2001/2/30", sqlStyleLocal));  // the locale service checks the calendar
  EXPECT_FALSE(d.Parse("no date", sqlStyleLocal));
  EXPECT_EQ(d.year, 7);

  EXPECT_EQ(DateText(2001, 12, 31, sqlStyleLocal), "2001/12/31");
  // The locale service refuses month 13: the cached pattern shows the fields.
  EXPECT_EQ(DateText(2001, 13, 45, sqlStyleLocal), "2001/13/45");
  EXPECT_EQ(DateText(98, 1, 2, sqlStyleLocal), "0098/1/2");

  CSqlTime t{};
  ASSERT_TRUE(t.Parse("下午 11:15:00", sqlStyleLocal));
  EXPECT_EQ(t.hour, 23);
  EXPECT_EQ(t.minute, 15);
  EXPECT_EQ(TimeText(13, 45, 10, sqlStyleLocal), "下午1:45:10");
  ASSERT_TRUE(t.Parse("下午1:45:10", sqlStyleLocal));  // what is shown types back
  EXPECT_EQ(t.hour, 13);
  EXPECT_EQ(TimeText(24, 0, 0, sqlStyleLocal), "上午12:00:00");  // 24:00:00 is midnight
  EXPECT_EQ(TimeText(25, 0, 0, sqlStyleLocal), "");            // refused by the locale service

  CSqlTimestamp ts{};
  ASSERT_TRUE(ts.Parse("2001/12/31 下午 11:15:30", sqlStyleLocal));
  CString out;
  ts.Format(out, sqlStyleLocal);
  EXPECT_EQ(out.str(), "2001-12-31-23.15.30.000000");
}

// A two-digit year typed in the local style is a year of the window 1950
// to 2049, in every style; four digits are the year as typed.
TEST_F(SqlDateText, TwoDigitYearsCompleteByTheWindow) {
  const struct {
    const char* locale;
    const char* text;
    int year;
  } cases[] = {
      {"en_US", "5/6/24", 2024}, {"en_US", "5/6/50", 1950}, {"en_US", "5/6/49", 2049},
      {"de_DE", "06.05.24", 2024}, {"fr_FR", "06/05/99", 1999}, {"zh_TW", "24/5/6", 2024},
      {"de_DE", "06.05.0024", 24},
  };
  for (const auto& c : cases) {
    CUserLocaleScope scope(c.locale);
    ASSERT_TRUE(scope.Taken()) << c.locale;
    CSqlDate::ResetRegionalSettings();
    CSqlDate d{};
    ASSERT_TRUE(d.Parse(c.text, sqlStyleLocal)) << c.locale << " " << c.text;
    EXPECT_EQ(d.year, c.year) << c.locale << " " << c.text;
  }
  CSqlDate::ResetRegionalSettings();
}

TEST_F(SqlDateText, LocalStyleInGermanAndUsEnglish) {
  UseLocale(kDeDe);
  CSqlDate d{};
  ASSERT_TRUE(d.Parse("31.12.2001", sqlStyleLocal));
  EXPECT_EQ(d.year, 2001);
  EXPECT_EQ(d.day, 31);
  ASSERT_TRUE(d.Parse("02.01.0098", sqlStyleLocal));
  EXPECT_EQ(d.year, 98);  // the third field is the typed year
  EXPECT_EQ(d.month, 1);
  EXPECT_EQ(DateText(2001, 2, 3, sqlStyleLocal), "03.02.2001");
  EXPECT_EQ(DateText(2001, 13, 3, sqlStyleLocal), "03.13.2001");
  EXPECT_EQ(TimeText(13, 45, 10, sqlStyleLocal), "13:45:10");
  CSqlTime t{};
  ASSERT_TRUE(t.Parse("13:45:10", sqlStyleLocal));
  EXPECT_EQ(t.hour, 13);

  UseLocale(kEnUs);
  ASSERT_TRUE(d.Parse("12/31/2001", sqlStyleLocal));
  EXPECT_EQ(d.month, 12);
  EXPECT_EQ(d.day, 31);
  EXPECT_EQ(DateText(2001, 2, 3, sqlStyleLocal), "2/3/2001");
  EXPECT_EQ(TimeText(0, 15, 0, sqlStyleLocal), "12:15:00 AM");
  EXPECT_EQ(TimeText(13, 15, 0, sqlStyleLocal), "1:15:00 PM");
  ASSERT_TRUE(t.Parse("1:15:00 PM", sqlStyleLocal));
  EXPECT_EQ(t.hour, 13);
  ASSERT_TRUE(t.Parse("12:15:00 AM", sqlStyleLocal));
  EXPECT_EQ(t.hour, 0);
}

// What a user types is read as the value it names or refused: the locale
// service alone reads a date or a number as midnight, a time without a date
// as 1899-12-30, a month with its year as the first, skips empty fields and
// drops a fraction of a second. The server's forms as users shorten them
// (12.30, a timestamp without its fraction) are read as such; the fixed
// styles stay exact.
TEST_F(SqlDateText, LocalStyleReadsTheValueOrRefuses) {
  struct {
    LCID lcid;
    const char* text;
    const char* time;  // nullptr: refused
  } times[] = {
      {kEnUs, "12.30", "12.30.00"},      {kEnUs, "9:05", "09.05.00"},       {kEnUs, "9.05.30", "09.05.30"},
      {kEnUs, " 1:30 PM ", "13.30.00"},  {kEnUs, "3 PM", "15.00.00"},       {kEnUs, "12:15 am", "00.15.00"},
      {kEnUs, "1:30PM", "13.30.00"},     {kEnUs, "12.3", nullptr},          {kEnUs, "12.30:45", nullptr},
      {kEnUs, "2020-12-31", nullptr},    {kEnUs, "1.5", nullptr},           {kEnUs, "3/4", nullptr},
      {kEnUs, "Jan 5", nullptr},         {kEnUs, "13:30:00.5", nullptr},    {kEnUs, "0pm", nullptr},
      {kEnUs, "0:30 PM", nullptr},       {kEnUs, "13:30 PM", nullptr},      {kEnUs, "9.1:4T39", nullptr},
      {kEnUs, "1:4", nullptr},           {kEnUs, "12/31/2020 13:30", nullptr},
      {kEnUs, "24:00", nullptr},         {kEnUs, "12:60", nullptr},         {kEnUs, "12:30x", nullptr},
      {kZhTw, "下午 01:30", "13.30.00"}, {kZhTw, "上午12:05:09", "00.05.09"}, {kZhTw, "下午", nullptr},
      {kDeDe, "13:45", "13.45.00"},      {kDeDe, "31.12.2020", nullptr},    {kDeDe, "1 PM", "13.00.00"},
  };
  for (const auto& c : times) {
    UseLocale(c.lcid);
    CSqlTime t{7, 7, 7};
    const bool ok = t.Parse(c.text, sqlStyleLocal);
    EXPECT_EQ(ok, c.time != nullptr) << c.text;
    CString out;
    t.Format(out, sqlStyleIso);
    EXPECT_EQ(out.str(), c.time ? c.time : "07.07.07") << c.text;
  }
  // The fixed styles keep their exact forms.
  CSqlTime t{7, 7, 7};
  for (const char* text : {"12.30", "9:05", "1:30:45"}) EXPECT_FALSE(t.Parse(text, sqlStyleIso)) << text;

  struct {
    LCID lcid;
    const char* text;
    const char* ts;  // nullptr: refused
  } stamps[] = {
      {kEnUs, "2020-12-31-13.30.00", "2020-12-31-13.30.00.000000"},
      {kEnUs, "2020-12-31 13:30:00.5", "2020-12-31-13.30.00.500000"},
      {kEnUs, "2020-12-31-13.30.00.123456", "2020-12-31-13.30.00.123456"},
      {kEnUs, "12/31/2020 1:30:05.25 PM", "2020-12-31-13.30.05.250000"},
      {kEnUs, "12/31/2020 1:30 PM", "2020-12-31-13.30.00.000000"},
      {kEnUs, "13:30 2020-12-31", "2020-12-31-13.30.00.000000"},
      {kEnUs, "2020-12-31-13.30.00.", nullptr},
      {kEnUs, "2020-12-31-13.30.00.1234567", nullptr},
      {kEnUs, "12/31/2020 1:30:00.1234567 PM", nullptr},
      {kEnUs, "13:30", nullptr},
      {kEnUs, "1.5", nullptr},
      {kEnUs, "5 2020", nullptr},
      {kEnUs, "12/31/2020", "2020-12-31-00.00.00.000000"},
      {kEnUs, "2020-12-31", "2020-12-31-00.00.00.000000"},
      {kEnUs, "Jan 5", nullptr},
      {kEnUs, "3/4", nullptr},
      {kEnUs, "12/31/2020 25:00", nullptr},
      {kEnUs, "12/31 1:30 PM 2020", nullptr},
      {kZhTw, "2001/12/31 下午 11:15:30", "2001-12-31-23.15.30.000000"},
      {kDeDe, "31.12.2020 13:30:05,5", "2020-12-31-13.30.05.500000"},
      {kDeDe, "31.12.2020", "2020-12-31-00.00.00.000000"},
      {kDeDe, "31.12.", nullptr},
  };
  for (const auto& c : stamps) {
    UseLocale(c.lcid);
    CSqlTimestamp ts{1, 1, 1, 1, 1, 1, 1};
    const bool ok = ts.Parse(c.text, sqlStyleLocal);
    EXPECT_EQ(ok, c.ts != nullptr) << c.text;
    CString out;
    ts.Format(out, sqlStyleIso);
    EXPECT_EQ(out.str(), c.ts ? c.ts : "0001-01-01-01.01.01.000001") << c.text;
  }

  struct {
    LCID lcid;
    const char* text;
    const char* date;  // nullptr: refused
  } dates[] = {
      {kEnUs, "12/31/2020", "2020-12-31"}, {kEnUs, "2020/3/4", "2020-03-04"},
      {kEnUs, "199//4", nullptr},          {kEnUs, "/1/3 1", nullptr},           {kEnUs, "1/3/", nullptr},
      {kEnUs, "5 2020", nullptr},          {kEnUs, "Jan 2020", nullptr},         {kEnUs, "12//31/2020", nullptr},
      {kDeDe, "31.12.2020", "2020-12-31"}, {kDeDe, "5 2020", nullptr},           {kDeDe, ".31.12.2020", nullptr},
      {kZhTw, "2020/12/31", "2020-12-31"}, {kZhTw, "2020//12", nullptr},
  };
  for (const auto& c : dates) {
    UseLocale(c.lcid);
    CSqlDate d{7, 7, 7};
    const bool ok = d.Parse(c.text, sqlStyleLocal);
    EXPECT_EQ(ok, c.date != nullptr) << c.text;
    CString out;
    d.Format(out, sqlStyleIso);
    EXPECT_EQ(out.str(), c.date ? c.date : "0007-07-07") << c.text;
  }
}

TEST_F(SqlDateText, YearFieldAndPatternHelpers) {
  struct {
    const char* pattern;
    const char* sep;
    int field;
  } fields[] = {
      {"yyyy/M/d", "/", 0}, {"dd.MM.yyyy", ".", 2}, {"M/d/yyyy", "/", 2}, {"yy/M/d", "/", -1},
      {"d-M-YYYY", "-", 2}, {"yyyy/M/d", "", -1},   {"", "/", -1},         {"yyyy年M月d日", "年", 0},
  };
  for (const auto& f : fields)
    EXPECT_EQ(CSqlDate::YearFieldIndex(f.pattern, f.sep), f.field) << f.pattern;

  struct {
    const char* pattern;
    const char* expected;
  } patterns[] = {
      {"yyyy/M/d", "2001/13/5"}, {"dd.MM.yyyy", "05.13.2001"}, {"yy/MM/dd", "01/13/05"},
      {"yyy-d", "01y-5"},        {"MMM d", "1313 5"},           {"yyyy年M月d日", "2001年13月5日"},
  };
  for (const auto& p : patterns)
    EXPECT_EQ(CSqlDate::FormatWithPattern(p.pattern, 2001, 13, 5).str(), p.expected) << p.pattern;
}

TEST_F(SqlDateText, DesignerReadsAnySeparatorAndTheLocaleYear) {
  CSqlDate::SetProgram(CSqlDate::designerProgram);
  CSqlDate d{};
  EXPECT_TRUE(d.Parse("2001/12/31", sqlStyleIso));
  EXPECT_EQ(d.month, 12);
  EXPECT_TRUE(d.Parse("12-31-2001", sqlStyleUsa));
  EXPECT_TRUE(d.Parse("31/12/2001", sqlStyleEur));
  EXPECT_EQ(d.day, 31);
  EXPECT_FALSE(d.Parse("2001/12/31", sqlStyleUsa));  // separators stand at 4 and 7
  EXPECT_FALSE(d.Parse("2001112131", sqlStyleIso));
  ASSERT_TRUE(d.Parse("0098/1/2", sqlStyleLocal));
  EXPECT_NE(d.year, 98);  // the locale service's year, not the typed digits
  CSqlDate::SetProgram(CSqlDate::userProgram);
  EXPECT_FALSE(d.Parse("2001/12/31", sqlStyleIso));
}

}  // namespace
