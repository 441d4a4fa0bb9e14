// The locale service in two fixed locales (Traditional Chinese Taiwan and
// German): settings, dates, times, numbers, currency and comparison.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <string>
#include <vector>

#include "win32/LocaleData.h"
#include "win32/LocaleFormat.h"
#include "win32/Win32.h"
#include "tests/fixtures/UserLocale.h"

namespace {

constexpr LCID kZhTw = 0x0404;
constexpr LCID kDeDe = 0x0407;
// The neutral style, en-US, zh-TW, de-DE, fr-FR, and two with other
// separators or grouping: de-CH and hi-IN.
constexpr LCID kAllStyles[] = {0x007F, 0x0409, 0x0404, 0x0407, 0x040C, 0x0807, 0x0439};

// Builds a date without checking it, so that tests can also make days that don't exist, such as 29
// February 2023. The time fields stay 0.
SYSTEMTIME Date(int y, int m, int d) {
  SYSTEMTIME st{};
  st.wYear = WORD(y);
  st.wMonth = WORD(m);
  st.wDay = WORD(d);
  st.wDayOfWeek = 3;  // deliberately wrong: the day of the week is computed
  return st;
}

// The date is a fixed valid one, which leaves the time as the only thing that can be refused; hour
// 24 goes through unchecked for that purpose.
SYSTEMTIME Time(int h, int m, int s) {
  SYSTEMTIME st{};
  st.wYear = 2024;
  st.wMonth = 1;
  st.wDay = 1;
  st.wHour = WORD(h);
  st.wMinute = WORD(m);
  st.wSecond = WORD(s);
  return st;
}

// A successful call counts the terminator and so returns at least 1 even for an empty setting.
// That makes 0 a sure sign of failure, shown as "<error>" in the comparison.
std::string Info(LCID lcid, LCTYPE type) {
  char buf[128];
  return GetLocaleInfoA(lcid, type, buf, sizeof buf) > 0 ? buf : "<error>";
}

// Shared by the tests below so that a locale set by one of them can't reach the next.
class LocaleTest : public ::testing::Test {
protected:
  // Runs after a fatal assertion too; 0 takes the test setting away again.
  void TearDown() override { SetLocaleForTesting(0); }
};

}  // namespace

TEST_F(LocaleTest, RegionalSettings) {
  // Day and month names are numbered in a row from Monday and January, so + 6 asks for Sunday and
  // + 11 for December.
  struct Case {
    LCID lcid;
    LCTYPE type;
    const char* expected;
  } cases[] = {
      {kZhTw, LOCALE_SSHORTDATE, "yyyy/M/d"},   {kZhTw, LOCALE_STIMEFORMAT, "tth:mm:ss"},
      {kZhTw, LOCALE_S1159, "上午"},            {kZhTw, LOCALE_S2359, "下午"},
      {kZhTw, LOCALE_SDECIMAL, "."},            {kZhTw, LOCALE_STHOUSAND, ","},
      {kZhTw, LOCALE_SCURRENCY, "$"},           {kZhTw, LOCALE_IDATE, "2"},
      {kZhTw, LOCALE_SDATE, "/"},               {kZhTw, LOCALE_SDAYNAME1, "星期一"},
      {kZhTw, LOCALE_SDAYNAME1 + 6, "星期日"},  {kZhTw, LOCALE_SMONTHNAME1 + 11, "12月"},
      {kDeDe, LOCALE_SSHORTDATE, "dd.MM.yyyy"}, {kDeDe, LOCALE_STIMEFORMAT, "HH:mm:ss"},
      {kDeDe, LOCALE_SDECIMAL, ","},            {kDeDe, LOCALE_STHOUSAND, "."},
      {kDeDe, LOCALE_SCURRENCY, "€"},           {kDeDe, LOCALE_ICURRENCY, "3"},
      {kDeDe, LOCALE_SABBREVMONTHNAME1 + 2, "März"}, {kDeDe, LOCALE_IDIGITS, "2"},
      {kDeDe, LOCALE_SNEGATIVESIGN, "-"},       {kDeDe, LOCALE_SGROUPING | LOCALE_NOUSEROVERRIDE, "3;0"},
      {0x0C04, LOCALE_SCURRENCY, "HK$"},
      {0x0409, LOCALE_SSHORTDATE, "M/d/yyyy"},
      // Every locale has its own style, a year always in full.
      {0x0419, LOCALE_SDECIMAL, ","},     {0x040C, LOCALE_SSHORTDATE, "dd/MM/yyyy"},
      {0x040C, LOCALE_STHOUSAND, "\u202F"}, {0x040C, LOCALE_ICURRENCY, "3"},
      {0x0807, LOCALE_STHOUSAND, "’"},    {0x0807, LOCALE_SDECIMAL, "."},
      {0x0439, LOCALE_SGROUPING, "3;2;0"}, {0x0439, LOCALE_SDECIMAL, "."},
      {0x1234, LOCALE_SDECIMAL, "."},     // no locale: the neutral settings
  };
  for (const auto& c : cases) EXPECT_EQ(Info(c.lcid, c.type), c.expected) << std::hex << c.lcid << " " << c.type;

  // A size of 0 only asks for the length: the euro sign takes three bytes in UTF-8, and the
  // terminator makes 4.
  EXPECT_EQ(GetLocaleInfoA(kDeDe, LOCALE_SCURRENCY, nullptr, 0), 4);
  // Just room for the sign but not for its terminator, which must count as too small.
  char small[3];
  EXPECT_EQ(GetLocaleInfoA(kDeDe, LOCALE_SCURRENCY, small, sizeof small), 0);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));
  // An unknown setting is refused as a flag error, before the size of the buffer matters.
  EXPECT_EQ(GetLocaleInfoA(kZhTw, 0x7777, small, sizeof small), 0);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_FLAGS));
}

TEST_F(LocaleTest, UserLocaleFollowsTestSettingThenEnvironment) {
  // The test setting must win over the environment, also for calls that name LOCALE_USER_DEFAULT
  // in place of a fixed locale.
  SetLocaleForTesting(kDeDe);
  EXPECT_EQ(GetUserDefaultLCID(), kDeDe);
  EXPECT_EQ(Info(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL), ",");
  // The setting has to go first, or it would hide what the environment says in the steps below.
  SetLocaleForTesting(0);
  // The value is copied because setenv may invalidate the pointer; the pointer itself is used
  // later only to tell whether the variable was set.
  const char* old = getenv("ORLUND_LOCALE");
  std::string saved = old ? old : "";
  setenv("ORLUND_LOCALE", "zh_TW.UTF-8", 1);
  // Each change of the variable is followed by a reset before the locale is asked for again, so
  // the answer comes from the new value.
  ResetUserLocale();
  EXPECT_EQ(GetThreadLocale(), kZhTw);
  // A language without a country gives its main locale, here German for Germany.
  setenv("ORLUND_LOCALE", "de", 1);
  ResetUserLocale();
  EXPECT_EQ(GetUserDefaultLCID(), kDeDe);
  // The C locale has no regional style and maps to the neutral one.
  setenv("ORLUND_LOCALE", "C", 1);
  ResetUserLocale();
  EXPECT_EQ(GetUserDefaultLCID(), LCID(0x007F));
  // A variable that was not set is removed again, since an empty value is not the same as none.
  if (old) setenv("ORLUND_LOCALE", saved.c_str(), 1);
  else unsetenv("ORLUND_LOCALE");
  // Last of all, so that the tests after this one see the restored environment and not the C
  // locale.
  ResetUserLocale();
}

// The programs' C library locale is the user's for text, the C one for
// numbers: what strtod and printf make of SQL text is the same in every
// regional style.
TEST_F(LocaleTest, ProcessLocaleKeepsNumbersInCStyle) {
  for (const char* name : {"de_DE", "fr_FR"}) {
    // A new scope for each name, ended before the next one starts.
    CUserLocaleScope scope(name);
    // Fatal, because the number checks below would also hold in the plain C locale and then prove
    // nothing.
    ASSERT_TRUE(scope.Taken()) << name;
    // With a decimal comma in force strtod would stop at the point and return 2.
    EXPECT_EQ(std::strtod("2.5", nullptr), 2.5) << name;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", 1234.5);
    EXPECT_STREQ(buf, "1234.50") << name;
    // A null name only asks for the locale in force; this shows that the user's locale did apply
    // outside numbers.
    EXPECT_EQ(std::string(std::setlocale(LC_TIME, nullptr)), std::string(name) + ".UTF-8");
  }
}

TEST_F(LocaleTest, DateFormats) {
  // A null format takes the locale's short date, or the long one with DATE_LONGDATE. In a picture
  // the run length picks the form: for 2009, y gives 9 and yy gives 09. Text in single quotes is
  // copied, and a doubled quote inside it gives one quote, so 'im ''Jahr''' becomes im 'Jahr'.
  struct Case {
    LCID lcid;
    DWORD flags;
    const char* format;
    SYSTEMTIME date;
    const char* expected;
  } cases[] = {
      {kZhTw, 0, nullptr, Date(2024, 3, 5), "2024/3/5"},
      {kZhTw, DATE_SHORTDATE, nullptr, Date(2024, 12, 25), "2024/12/25"},
      {kZhTw, DATE_LONGDATE, nullptr, Date(2024, 3, 5), "2024年3月5日 星期二"},
      {kZhTw, 0, "gg yyyy dddd ddd MMMM", Date(2024, 3, 5), "A.D. 2024 星期二 週二 3月"},
      {kDeDe, 0, nullptr, Date(2024, 3, 5), "05.03.2024"},
      {kDeDe, DATE_LONGDATE, nullptr, Date(2024, 3, 5), "Dienstag, 5. März 2024"},
      {kDeDe, 0, "d/M/y yy ddd MMM", Date(2009, 1, 4), "4/1/9 09 So. Jan."},
      {kDeDe, 0, "'Tag' d 'im ''Jahr''' yyyy", Date(2000, 2, 29), "Tag 29 im 'Jahr' 2000"},
      {kDeDe, 0, "dd.MM.yyyy", Date(1601, 1, 1), "01.01.1601"},
  };
  for (const auto& c : cases) {
    char buf[64];
    int n = GetDateFormatA(c.lcid, c.flags, &c.date, c.format, buf, sizeof buf);
    EXPECT_EQ(std::string(n > 0 ? buf : "<error>"), c.expected) << (c.format ? c.format : "(default)");
    // The count is in bytes and includes the terminator, so "2024/3/5" returns 9.
    EXPECT_EQ(n, int(std::string(c.expected).size()) + 1);
  }
  // Holds 29 February 2023, a day that year doesn't have as it is no leap year.
  SYSTEMTIME feb30 = Date(2023, 2, 29);
  char buf[64];
  EXPECT_EQ(GetDateFormatA(kDeDe, 0, &feb30, nullptr, buf, sizeof buf), 0);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
  SYSTEMTIME ok = Date(2024, 1, 1);
  // A picture and a style flag contradict each other, so the two together are refused even though
  // the date is valid.
  EXPECT_EQ(GetDateFormatA(kDeDe, DATE_LONGDATE, &ok, "d", buf, sizeof buf), 0);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_FLAGS));
  // "01.01.2024" is ten bytes, eleven with the terminator; the next call offers ten and fails for
  // that one byte.
  EXPECT_EQ(GetDateFormatA(kDeDe, 0, &ok, nullptr, nullptr, 0), 11);
  EXPECT_EQ(GetDateFormatA(kDeDe, 0, &ok, nullptr, buf, 10), 0);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));
}

TEST_F(LocaleTest, TimeFormats) {
  // tt gives the whole marker and t its first character, a full three-byte one in Chinese. On the
  // 12-hour clock both 0 and 12 show as 12. Dropping seconds or minutes drops the separator before
  // them as well, and dropping the marker alone keeps the 12-hour clock, so 21 becomes 9.
  struct Case {
    LCID lcid;
    DWORD flags;
    const char* format;
    SYSTEMTIME time;
    const char* expected;
  } cases[] = {
      {kZhTw, 0, nullptr, Time(9, 5, 7), "上午9:05:07"},
      {kZhTw, 0, nullptr, Time(21, 5, 7), "下午9:05:07"},
      {kZhTw, 0, nullptr, Time(0, 0, 0), "上午12:00:00"},
      {kZhTw, 0, nullptr, Time(12, 30, 0), "下午12:30:00"},
      {kZhTw, TIME_NOSECONDS, nullptr, Time(9, 5, 7), "上午9:05"},
      {kZhTw, TIME_NOMINUTESORSECONDS, nullptr, Time(9, 5, 7), "上午9"},
      {kZhTw, TIME_NOTIMEMARKER, nullptr, Time(21, 5, 7), "9:05:07"},
      {kZhTw, TIME_FORCE24HOURFORMAT, nullptr, Time(21, 5, 7), "21:05:07"},
      {kZhTw, 0, "t h:m:s", Time(13, 2, 3), "下 1:2:3"},
      {kDeDe, 0, nullptr, Time(21, 5, 7), "21:05:07"},
      {kDeDe, TIME_NOSECONDS, nullptr, Time(7, 5, 9), "07:05"},
      {kDeDe, 0, "H 'Uhr' mm", Time(7, 5, 9), "7 Uhr 05"},
      {0x0409, 0, nullptr, Time(0, 15, 0), "12:15:00 AM"},
      {0x0409, TIME_NOTIMEMARKER | TIME_NOSECONDS, nullptr, Time(23, 15, 0), "11:15"},
  };
  for (const auto& c : cases) {
    char buf[64];
    int n = GetTimeFormatA(c.lcid, c.flags, &c.time, c.format, buf, sizeof buf);
    EXPECT_EQ(std::string(n > 0 ? buf : "<error>"), c.expected) << c.expected;
  }
  // Hours run from 0 to 23, so 24 is refused and does not wrap to midnight.
  SYSTEMTIME bad = Time(24, 0, 0);
  char buf[64];
  EXPECT_EQ(GetTimeFormatA(kDeDe, 0, &bad, nullptr, buf, sizeof buf), 0);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
  SYSTEMTIME t = Time(1, 2, 3);
  // A flag bit the call doesn't know fails instead of being ignored.
  EXPECT_EQ(GetTimeFormatA(kDeDe, 0x100, &t, nullptr, buf, sizeof buf), 0);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_FLAGS));
}

TEST_F(LocaleTest, NumberFormats) {
  // Writable arrays, because the separator fields of the structure are plain char pointers and
  // can't take literals.
  char dot[] = ".", comma[] = ",", apos[] = "'";
  // No decimals, no grouping, and negative order 0, which is parentheses. Halves round away from
  // zero, so -0.5 gives (1), while -0.4 becomes 0 and loses its sign.
  NUMBERFMTA plain{0, 0, 0, dot, comma, 0};
  // Grouping 32 means one group of three and then groups of two for the rest: 123456789 becomes
  // 12,34,56,789.
  NUMBERFMTA indian{2, 1, 32, dot, comma, 1};
  // Negative order 4 puts the minus sign after the number with a space between.
  NUMBERFMTA swiss{3, 1, 3, dot, apos, 4};
  // Grouping 30 makes one group of three and leaves the rest whole, so 1234567 becomes 1234,567.
  NUMBERFMTA firstOnly{1, 1, 30, dot, comma, 2};
  // Used with -9999.996 to show a rounding carry that adds a digit and with it a separator:
  // 10,000.00 and then the sign.
  NUMBERFMTA trailing{2, 1, 3, dot, comma, 3};
  // Without the leading zero a value below 1 starts at the decimal separator, so 0.25 is ".25".
  NUMBERFMTA noZero{2, 0, 3, dot, comma, 1};
  struct Case {
    LCID lcid;
    const char* value;
    const NUMBERFMTA* fmt;
    const char* expected;
  } cases[] = {
      {kZhTw, "1234567.891", nullptr, "1,234,567.89"},
      {kZhTw, "-0.5", nullptr, "-0.50"},
      {kZhTw, "0.995", nullptr, "1.00"},
      {kZhTw, "999.999", nullptr, "1,000.00"},
      {kZhTw, "-0.001", nullptr, "0.00"},
      {kZhTw, ".5", nullptr, "0.50"},
      {kZhTw, "12", nullptr, "12.00"},
      {kDeDe, "1234567.891", nullptr, "1.234.567,89"},
      {kDeDe, "-1234.5", nullptr, "-1.234,50"},
      {kDeDe, "0.5", &plain, "1"},
      {kDeDe, "-0.5", &plain, "(1)"},
      {kDeDe, "-0.4", &plain, "0"},
      {kDeDe, "123456789.125", &indian, "12,34,56,789.13"},
      {kDeDe, "-1234567.5", &swiss, "1'234'567.500 -"},
      {kDeDe, "-1234567", &firstOnly, "- 1234,567.0"},
      {kDeDe, "-12", &trailing, "12.00-"},
      {kDeDe, "0.25", &noZero, ".25"},
      {kDeDe, "-9999.996", &trailing, "10,000.00-"},
      {kDeDe, "0009.5", &plain, "10"},
  };
  for (const auto& c : cases) {
    char buf[64];
    int n = GetNumberFormatA(c.lcid, 0, c.value, c.fmt, buf, sizeof buf);
    EXPECT_EQ(std::string(n > 0 ? buf : "<error>"), c.expected) << c.value;
  }
  {
    // Longer than a prepared format keeps on its stack: 120 nines rounded
    // up, every digit its own group.
    NUMBERFMTA single{1, 1, 1, dot, apos, 1};
    const std::string nines(120, '9');
    // Rounding .96 to one decimal carries through all 120 nines, leaving a 1 followed by 120
    // zeros, each with its separator. With the sign and ".0" that makes 244 bytes, well within the
    // 400 of the buffer.
    std::string expected = "1";
    for (int i = 0; i < 120; ++i) expected += "'0";
    std::vector<char> out(400);
    ASSERT_GT(GetNumberFormatA(kDeDe, 0, ("-" + nines + ".96").c_str(), &single, out.data(), int(out.size())), 0);
    EXPECT_EQ(std::string(out.data()), "-" + expected + ".0");
  }
  // A value is plain text with an optional minus, digits and at most one point, whatever the
  // locale: spaces, a plus sign, exponents and group separators are all refused.
  for (const char* bad : {"", "-", "1e5", "1.2.3", "+1", " 1", "1,000", "abc"}) {
    char buf[64];
    EXPECT_EQ(GetNumberFormatA(kDeDe, 0, bad, nullptr, buf, sizeof buf), 0) << bad;
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER)) << bad;
  }
  char buf[64];
  // Flags must be 0 when a format is given, since there are no locale settings left for them to
  // act on.
  EXPECT_EQ(GetNumberFormatA(kDeDe, LOCALE_NOUSEROVERRIDE, "1", &plain, buf, sizeof buf), 0);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_FLAGS));
  // Negative orders end at 4, so 5 is the first one refused.
  NUMBERFMTA badOrder{2, 1, 3, dot, comma, 5};
  EXPECT_EQ(GetNumberFormatA(kDeDe, 0, "1", &badOrder, buf, sizeof buf), 0);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
}

// A prepared format writes the common cases straight from the digits;
// every text must be the one its general steps give.
TEST_F(LocaleTest, PreparedNumberFormatsMatchTheGeneralSteps) {
  // Covers signs, values that round to zero, carries, the limits of whole types, very long numbers
  // and malformed text. The last value holds a 0 byte, so its length is given, and its literal is
  // split because \02 would read as one octal escape.
  const std::vector<std::string> values = {
      "0", "-0", "0.0", "-0.000", "7", "-7", "12", "123", "1234", "-12345", "123456", "1234567", "-1234567.891",
      "0.5", "-0.5", "0.4999", "0.005", "-0.005", "0.995", "-0.995", "999.999", "-9999.996", ".5", "-.5", "5.",
      "0009.5", "000", "99999999999999999999999.995", "-9223372036854775808", "2147483647", "-2147483648",
      "1.23456789012", std::string(70, '9') + ".99", "-" + std::string(120, '9') + ".96", "", "-", ".", "-.",
      "1e5", "1.2.3", "+1", " 1", "1,000", "1.000,5", "abc", "12-", "--1", std::string("1\0" "2", 3)};
  // The lowest values are written as a subtraction, because the positive number after the minus
  // sign would not fit the type.
  const long long wholes[] = {0, 7, -7, 99, 100, -999, 1000, 9999, -10000, 123456, 1234567, -12345678,
                              2147483647, -2147483647 - 1, 9223372036854775807, -9223372036854775807 - 1};
  // Separators of no, one, two and five bytes, so that a path which counts on a single byte shows
  // up.
  char dot[] = ".", comma[] = ",", apos[] = "'", nbsp[] = "\xC2\xA0", none[] = "", longSep[] = "<sep>";
  char* decimals[] = {dot, comma, longSep};
  char* thousands[] = {comma, dot, apos, nbsp, none};
  char dollar[] = "$", euro[] = "\xE2\x82\xAC", nt[] = "NT$";
  char* symbols[] = {dollar, euro, nt, none};
  // What the two paths give for every value; FALSE leaves out as it was.
  auto compare = [&](const CLocaleNumberFormat& format, const std::string& what) {
    for (const std::string& v : values) {
      // Both outputs start with the same mark; a failed call that touched its output would differ
      // from the other or lose the mark.
      std::string direct = "unchanged", general = "unchanged";
      const bool ok = format.Format(v, direct);
      EXPECT_EQ(ok, format.FormatInGeneral(v, general)) << what << " value \"" << v << '"';
      EXPECT_EQ(direct, general) << what << " value \"" << v << '"';
    }
    // Whole numbers have an entry of their own, which must agree with formatting their decimal
    // text, including the lowest value, whose positive counterpart doesn't exist in the type.
    for (long long n : wholes) {
      std::string fromValue = "unchanged", fromDigits = "unchanged";
      const bool ok = format.FormatWhole(n, fromValue);
      EXPECT_EQ(ok, format.Format(std::to_string(n), fromDigits)) << what << " whole " << n;
      EXPECT_EQ(fromValue, fromDigits) << what << " whole " << n;
    }
  };
  for (LCID lcid : kAllStyles) {
    const LocaleData& locale = LocaleDataFor(lcid);
    for (bool bCurrency : {false, true}) {
      CLocaleNumberFormat format;
      // Takes everything from the locale, for plain numbers first and for amounts of money second.
      format.PrepareLocale(locale.lcid, bCurrency);
      compare(format, std::string(locale.posixName) + (bCurrency ? " currency" : " number"));
    }
  }
  // A format given whole takes only the negative sign from the locale.
  {
    const LocaleData& locale = LocaleDataFor(kDeDe);
    // Every combination of these settings is tried, since the direct path is chosen by how they
    // come together and a single one would not show a gap.
    for (UINT digits : {0u, 1u, 2u, 3u, 9u})
      for (UINT zero : {0u, 1u})
        for (UINT grouping : {0u, 3u, 1u, 32u, 30u})
          for (char* decimal : decimals)
            for (char* thousand : thousands) {
              // Names the whole combination, because a failure inside this many loops could not be
              // traced otherwise.
              const std::string what = std::string(locale.posixName) + " digits " + std::to_string(digits) +
                                        " zero " + std::to_string(zero) + " grouping " + std::to_string(grouping) +
                                        " separators " + decimal + thousand;
              // All five negative orders, each on a fresh format, so nothing from an earlier
              // Prepare can carry over.
              for (UINT order = 0; order <= 4; ++order) {
                CLocaleNumberFormat format;
                ASSERT_TRUE(format.Prepare(locale.lcid, NUMBERFMTA{digits, zero, grouping, decimal, thousand, order}));
                compare(format, what + " negative " + std::to_string(order));
              }
              // Currency multiplies each combination by 4 symbols, 16 negative and 4 positive
              // orders, 256 formats in all. Only common groupings and separators go on, to keep
              // the run short. The separators are compared as pointers, which works because the
              // lists hold these same arrays.
              if (grouping != 3u || decimal == longSep || (digits != 0u && digits != 2u) ||
                  (thousand != comma && thousand != nbsp))
                continue;
              for (char* symbol : symbols)
                for (UINT negative = 0; negative <= 15; ++negative)
                  for (UINT positive = 0; positive <= 3; ++positive) {
                    CLocaleNumberFormat format;
                    ASSERT_TRUE(format.Prepare(
                        locale.lcid, CURRENCYFMTA{digits, zero, grouping, decimal, thousand, negative, positive, symbol}));
                    compare(format, what + " currency " + symbol + " " + std::to_string(negative) + "/" +
                                        std::to_string(positive));
                  }
            }
  }
  // A format that was never prepared must also give the same answer on both paths.
  CLocaleNumberFormat unprepared;
  compare(unprepared, "unprepared");
}

TEST_F(LocaleTest, PreparedDatePicturesMatchTheGeneralSteps) {
  // 13 years, 14 months and 9 days make 1638 dates, with months 0 and 13, days 0 and 32, and years
  // on both sides of the 1601 to 30827 that system dates cover. 1900 is no leap year and 2000 is
  // one, which the 29th of February tells apart.
  std::vector<SYSTEMTIME> dates;
  for (int y : {1600, 1601, 1899, 1900, 1999, 2000, 2001, 2004, 2024, 9999, 10000, 30827, 30828})
    for (int m = 0; m <= 13; ++m)
      for (int d : {0, 1, 9, 10, 28, 29, 30, 31, 32})
        dates.push_back(Date(y, m, d));
  const std::string manyLiterals(200, 'x');
  // Runs longer than any defined form, quotes doubled inside and outside literals, UTF-8 text
  // between the fields, an empty picture and a quote that is never closed.
  const std::vector<const char*> pictures = {
      nullptr, "d dd ddd dddd ddddd", "M MM MMM MMMM MMMMM", "y yy yyy yyyy yyyyy", "g gg", "yyyy'-'MM'-'dd",
      "dddd, d. MMMM yyyy g", "'It''s' d'''' M ''y", "yyyy'\xE5\xB9\xB4'M'\xE6\x9C\x88'd'\xE6\x97\xA5'", "",
      "'unclosed d"};
  // More than 200 bytes of literal text before the names, for pictures whose result is far longer
  // than a usual date.
  const std::string longPicture = "'" + manyLiterals + "' dddd MMMM";
  for (LCID lcid : kAllStyles) {
    const LocaleData& locale = LocaleDataFor(lcid);
    for (DWORD flags : {DWORD(0), DWORD(DATE_SHORTDATE), DWORD(DATE_LONGDATE)}) {
      std::vector<const char*> tried(pictures);
      tried.push_back(longPicture.c_str());
      for (const char* picture : tried) {
        // A picture can't be combined with a style flag, so only the null picture runs with all
        // three flag values.
        if (picture && flags) continue;
        CLocaleDatePicture prepared;
        ASSERT_TRUE(prepared.Prepare(locale.lcid, flags, picture));
        for (const SYSTEMTIME& st : dates) {
          std::string direct = "unchanged", general = "unchanged";
          const bool ok = prepared.Format(st, direct);
          // The null picture prints as empty here, since a null pointer can't be added to a
          // string.
          const std::string what = std::string(locale.posixName) + " picture \"" + (picture ? picture : "") + "\" " +
                                   std::to_string(st.wYear) + "-" + std::to_string(st.wMonth) + "-" +
                                   std::to_string(st.wDay);
          // Dates that don't exist are compared too: both paths must refuse them and leave the
          // output as it was.
          EXPECT_EQ(ok, prepared.FormatInGeneral(st, general)) << what;
          EXPECT_EQ(direct, general) << what;
        }
      }
    }
  }
}

TEST_F(LocaleTest, CurrencyFormats) {
  // A null format takes symbol, grouping and orders from the locale: the Indian style groups
  // 1234567 as 12,34,567, and the French one puts a narrow space between groups.
  struct Case {
    LCID lcid;
    const char* value;
    const char* expected;
  } cases[] = {
      {kZhTw, "1234.5", "$1,234.50"},
      {kZhTw, "-1234.5", "-$1,234.50"},
      {kZhTw, "0", "$0.00"},
      {0x040C, "-1234.5", "-1\u202F234,50 €"},
      {0x0439, "1234567.5", "₹12,34,567.50"},
      {0x0807, "1234.5", "1’234.50 CHF"},
      {kDeDe, "1234.5", "1.234,50 €"},
      {kDeDe, "-1234.5", "-1.234,50 €"},
  };
  for (const auto& c : cases) {
    char buf[64];
    int n = GetCurrencyFormatA(c.lcid, 0, c.value, nullptr, buf, sizeof buf);
    EXPECT_EQ(std::string(n > 0 ? buf : "<error>"), c.expected) << c.value;
  }
  // Every negative order, with the positive orders, as the system fills
  // the structure from a control's attributes.
  const char* negatives[16] = {"($1.1)",  "-$1.1",  "$-1.1",  "$1.1-",  "(1.1$)",  "-1.1$",   "1.1-$",    "1.1$-",
                               "-1.1 $", "-$ 1.1", "1.1 $-", "$ 1.1-", "$ -1.1", "1.1- $", "($ 1.1)", "(1.1 $)"};
  const char* positives[4] = {"$1.1", "1.1$", "$ 1.1", "1.1 $"};
  char dot[] = ".", comma[] = ",", dollar[] = "$";
  for (UINT order = 0; order < 16; ++order) {
    // One decimal turns 1.06 into 1.1, the number shown in both lists. The remainder by 4 pairs
    // the sixteen negative orders with the four positive ones.
    CURRENCYFMTA f{1, 1, 3, dot, comma, order, order % 4, dollar};
    char buf[64];
    ASSERT_GT(GetCurrencyFormatA(kZhTw, 0, "-1.06", &f, buf, sizeof buf), 0);
    EXPECT_STREQ(buf, negatives[order]) << order;
    ASSERT_GT(GetCurrencyFormatA(kZhTw, 0, "1.06", &f, buf, sizeof buf), 0);
    EXPECT_STREQ(buf, positives[order % 4]) << order;
  }
  // 16 is one past the last negative order.
  CURRENCYFMTA bad{1, 1, 3, dot, comma, 16, 0, dollar};
  char buf[64];
  EXPECT_EQ(GetCurrencyFormatA(kZhTw, 0, "1", &bad, buf, sizeof buf), 0);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
}

TEST_F(LocaleTest, CompareStringFlags) {
  // Case, kana type and width ignored together, so that full-width ａｂｃ equals plain ABC.
  const DWORD listFlags = NORM_IGNORECASE | NORM_IGNOREKANATYPE | NORM_IGNOREWIDTH;
  struct Case {
    LCID lcid;
    DWORD flags;
    const char* a;
    const char* b;
    int expected;
  } cases[] = {
      {kZhTw, 0, "abc", "abc", CSTR_EQUAL},
      {kZhTw, 0, "abc", "ABC", CSTR_LESS_THAN},  // lower case first among equals
      {kZhTw, NORM_IGNORECASE, "abc", "ABC", CSTR_EQUAL},
      {kZhTw, NORM_IGNORECASE, "apple", "Banana", CSTR_LESS_THAN},
      {kZhTw, NORM_IGNORECASE, "Zebra", "apple", CSTR_GREATER_THAN},
      {kZhTw, NORM_IGNOREWIDTH, "ＡＢＣ", "ABC", CSTR_EQUAL},
      {kZhTw, listFlags, "ａｂｃ", "ABC", CSTR_EQUAL},
      {kZhTw, NORM_IGNOREKANATYPE, "カタ", "かた", CSTR_EQUAL},
      {kZhTw, NORM_IGNORESYMBOLS, "a-b c!", "abc", CSTR_EQUAL},
      {kDeDe, NORM_IGNORENONSPACE, "café", "cafe", CSTR_EQUAL},
      {kDeDe, NORM_IGNORENONSPACE | NORM_IGNORECASE, "Über", "uber", CSTR_EQUAL},
      {kDeDe, 0, "abc", "abd", CSTR_LESS_THAN},
      {kDeDe, 0, "ab", "abc", CSTR_LESS_THAN},
      {kZhTw, 0, "", "", CSTR_EQUAL},
  };
  // A length of -1 means the text ends at its terminator.
  for (const auto& c : cases)
    EXPECT_EQ(CompareStringA(c.lcid, c.flags, c.a, -1, c.b, -1), c.expected) << c.a << " / " << c.b;
  // Width counts when no flag leaves it out, the counterpart to the equal rows above.
  EXPECT_NE(CompareStringA(kZhTw, 0, "ＡＢＣ", -1, "ABC", -1), CSTR_EQUAL);
  // An encoded surrogate is no UTF-8: its three bytes stay apart from one
  // stray byte rather than meeting it as the same character.
  EXPECT_NE(CompareStringA(kZhTw, 0, "\xED\xB2\x80", -1, "\x80", -1), CSTR_EQUAL);
  // Counted lengths compare only the counted bytes.
  EXPECT_EQ(CompareStringA(kZhTw, 0, "abcdef", 3, "abcxyz", 3), CSTR_EQUAL);
  // 0 means failure and is none of the three results, which are 1 for less, 2 for equal and 3 for
  // greater.
  EXPECT_EQ(CompareStringA(kZhTw, 0x40000000, "a", -1, "b", -1), 0);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_FLAGS));
  EXPECT_EQ(CompareStringA(kZhTw, 0, nullptr, -1, "b", -1), 0);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
}

// A sort key orders texts as CompareString does, pair by pair, with the
// same flags; the key carries no 0 before its end.
TEST_F(LocaleTest, SortKeysOrderAsCompareString) {
  // Has texts that differ only in case, width, accent, hyphen or kana type, next to the empty text
  // and digits, so that each set of flags makes other pairs equal.
  const char* texts[] = {"", "a", "A", "ab", "abc", "ABC", "ａｂｃ", "abd", "b", "Banana", "apple", "co-op", "coop",
                         "café", "cafe", "Über", "uber", "中", "中文", "一", "二", "三", "カタ", "かた", "-3", "10", "9"};
  // Asks for the size first and then fills a buffer of just that size; both calls must return the
  // same count, terminator included.
  auto key = [](LCID lcid, DWORD flags, const char* s) {
    const int n = LCMapStringA(lcid, flags | LCMAP_SORTKEY, s, -1, nullptr, 0);
    std::string k(size_t(n > 0 ? n : 0), '\0');
    EXPECT_EQ(LCMapStringA(lcid, flags | LCMAP_SORTKEY, s, -1, k.data(), n), n);
    // The first 0 has to be the terminator, as programs compare such keys as C strings and a 0
    // inside would cut them short.
    EXPECT_EQ(k.find('\0'), size_t(n - 1)) << s;
    return std::string(k.c_str());  // up to the terminator
  };
  const DWORD listFlags = NORM_IGNORECASE | NORM_IGNOREKANATYPE | NORM_IGNOREWIDTH;
  for (LCID lcid : {kZhTw, kDeDe})
    for (DWORD flags : {DWORD(0), listFlags, DWORD(NORM_IGNORENONSPACE | NORM_IGNORECASE), DWORD(SORT_STRINGSORT)})
      for (const char* a : texts)
        for (const char* b : texts) {
          // string::compare goes byte by byte as unsigned values, the way sort keys are meant to
          // be compared.
          const int c = key(lcid, flags, a).compare(key(lcid, flags, b));
          // Taking 2 away turns the results 1, 2 and 3 into -1, 0 and 1; a failed call would give
          // -2, which no comparison of keys matches.
          const int expected = CompareStringA(lcid, flags, a, -1, b, -1) - 2;
          // compare promises only the sign of its result, so it is brought down to -1, 0 or 1
          // first.
          EXPECT_EQ(c < 0 ? -1 : c > 0 ? 1 : 0, expected) << a << " / " << b << " flags " << flags;
        }
  char small[2];
  EXPECT_EQ(LCMapStringA(kZhTw, LCMAP_SORTKEY, "abc", -1, small, sizeof small), 0);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_EQ(LCMapStringA(kZhTw, 0, "abc", -1, nullptr, 0), 0);  // only sort keys are made
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_FLAGS));
}
