// The locale number parser in locales with a decimal point, a decimal
// comma, space grouping and groups of other sizes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "foundations/VyrColumn.h"
#include "foundations/ParseLocaleNumber.h"
#include "tests/win32/TestSupport.h"
#include "win32/LocaleData.h"

namespace parse_locale_number_test {

// A row gives the parser a locale, a text and a currency symbol, and says what must come back. The
// fields after valid are read for accepted rows only, so refused rows carry fillers in them.
struct Case {
  LCID lcid;
  const char* text;
  // The symbol is matched without regard to case: "EUR 7" is accepted with "eur". It may also
  // begin with the exponent's letter, so in "1E3EUR" the first E belongs to the number and the
  // second to the symbol.
  const char* currency;
  bool valid;
  // True when the value is whole and also fits an int. "1.5E3" counts, being 1500, while
  // "2147483648" is whole but one past the largest int, so it is false.
  bool integral;
  double value;
  // The text rewritten in one neutral form: a leading minus, no grouping, a decimal point and a
  // capital E without a plus sign. Digits stay as typed, so "(1,234.50)" gives "-1234.50" and
  // "1,234500e+03" in German gives "1.234500E03".
  const char* plain;
};

constexpr LCID kUs = 0x0409, kGerman = 0x0407, kFrench = 0x040C, kSwiss = 0x0807, kHindi = 0x0439;

// Group separators are dropped wherever they stand, so "1,2,3" is 123 in the US style and "12.5"
// is 125 in the German one. The decimal separator may occur once, which is why "1,2,3" fails in
// German. A percent sign is accepted but does not divide: "5%" is 5.
const Case kCases[] = {
    {kUs, "(1,234.50)", "$", true, false, -1234.5, "-1234.50"},
    {kUs, "(1,234)", "$", true, true, -1234, "-1234"},
    {kUs, "$ 12", "$", true, true, 12, "12"},
    {kUs, "12 $", "$", true, true, 12, "12"},
    {kUs, "5%", "$", true, true, 5, "5"},
    {kUs, "-12%", "$", true, true, -12, "-12"},
    {kUs, "(3)", "$", true, true, -3, "-3"},
    {kUs, "  42  ", "$", true, true, 42, "42"},
    {kUs, "1,2,3", "$", true, true, 123, "123"},
    {kUs, "1.5E3", "$", true, true, 1500, "1.5E3"},
    {kUs, "1.5E-1", "$", true, false, 0.15, "1.5E-1"},
    {kUs, "12.5e-3", "$", true, false, 0.0125, "12.5E-3"},
    {kUs, "99999999999", "$", true, false, 99999999999.0, "99999999999"},
    {kUs, "123456789012345678901234", "$", true, false, 123456789012345678901234.0, "123456789012345678901234"},
    {kUs, "2147483647", "$", true, true, 2147483647, "2147483647"},
    {kUs, "-2147483648", "$", true, true, -2147483648.0, "-2147483648"},
    {kUs, "2147483648", "$", true, false, 2147483648.0, "2147483648"},
    {kUs, "EUR 7", "eur", true, true, 7, "7"},
    // What the formats show: "%" after parentheses, a symbol after the
    // number that starts with the exponent's letter, parentheses with the
    // symbol outside or inside them.
    {kUs, "(12.50)%", "$", true, false, -12.5, "-12.50"},
    {kUs, "12.50EUR", "EUR", true, false, 12.5, "12.50"},
    {kUs, "(12.50EUR)", "EUR", true, false, -12.5, "-12.50"},
    {kUs, "-12.50 EUR", "EUR", true, false, -12.5, "-12.50"},
    {kUs, "$(3)", "$", true, true, -3, "-3"},
    {kUs, "($ 3)", "$", true, true, -3, "-3"},
    {kUs, "1E3EUR", "EUR", true, true, 1000, "1E3"},
    {kUs, "(-3)", "$", false, false, 0, ""},
    {kUs, "(3", "$", false, false, 0, ""},
    {kUs, "3)", "$", false, false, 0, ""},
    {kUs, "((3))", "$", false, false, 0, ""},
    {kUs, "()", "$", false, false, 0, ""},
    {kUs, "(3)%%", "$", false, false, 0, ""},
    {kUs, "--5", "$", false, false, 0, ""},
    {kUs, "-5-", "$", false, false, 0, ""},
    {kUs, "+-5", "$", false, false, 0, ""},
    {kUs, "-(3)", "$", false, false, 0, ""},
    {kUs, "$5$", "$", false, false, 0, ""},
    {kUs, "%5%", "$", false, false, 0, ""},
    {kUs, "1.5E3.2", "$", false, false, 0, ""},
    {kUs, "1e5e3", "$", false, false, 0, ""},
    {kUs, "1.2.3", "$", false, false, 0, ""},
    {kUs, "12abc", "$", false, false, 0, ""},
    {kUs, "", "$", false, false, 0, ""},
    {kUs, "$", "$", false, false, 0, ""},
    {kUs, "1E", "$", false, false, 0, ""},
    {kUs, "1e999", "$", false, false, 0, ""},
    {kGerman, "(1.234,50)", "€", true, false, -1234.5, "-1234.50"},
    {kGerman, "1.234", "€", true, true, 1234, "1234"},
    {kGerman, "12,5 €", "€", true, false, 12.5, "12.5"},
    {kGerman, "12.5", "€", true, true, 125, "125"},
    {kGerman, "1,2,3", "€", false, false, 0, ""},
    {kGerman, "-1,5E2", "€", true, true, -150, "-1.5E2"},
    // The scientific format as a comma style shows it.
    {kGerman, "1,234500e+03", "€", true, false, 1234.5, "1.234500E03"},
    // A comma style's decimal comma, and its grouping with any space.
    {kFrench, "2,5", "€", true, false, 2.5, "2.5"},
    {kFrench, "1\u202F234,5", "€", true, false, 1234.5, "1234.5"},
    {kFrench, "1\u00A0234,5 €", "€", true, false, 1234.5, "1234.5"},
    {kFrench, "-1 234,50", "€", true, false, -1234.5, "-1234.50"},
    {kFrench, "1.5", "€", false, false, 0, ""},
    {kSwiss, "1’234.5", "CHF", true, false, 1234.5, "1234.5"},
    {kHindi, "12,34,567.5", "₹", true, false, 1234567.5, "1234567.5"},
};

// Runs the rows in order, switching the locale before each parse because the same text can mean
// different numbers: "1.234" is 1234 in German.
TEST(ParseLocaleNumberTest, TableInEachStyle) {
  ScopedConfigDir config;
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.lcid << " \"" << c.text << "\"");
    SetLocaleForTesting(c.lcid);
    BOOL bInteger = TRUE;
    // No accepted row expects -1, so a number that the parser failed to write shows up as a
    // mismatch.
    int nValue = -1;
    double dValue = -1;
    CString strPlain;
    const BOOL bValid = ParseLocaleNumber(c.text, c.currency, &bInteger, &nValue, &dValue, &strPlain);
    EXPECT_EQ(bValid != FALSE, c.valid);
    // For a refused text just the return value matters; what the parser leaves in the outputs is
    // not tested.
    if (!c.valid) continue;
    EXPECT_EQ(bInteger != FALSE, c.integral);
    // The int is compared for integral rows only. Converting 99999999999.0 to int would be
    // undefined behaviour, so the guard also protects the test itself.
    if (c.integral) {
      EXPECT_EQ(nValue, int(c.value));
    }
    EXPECT_DOUBLE_EQ(dValue, c.value);
    EXPECT_EQ(strPlain, c.plain);
  }
  // Ends the override, so that later tests do not run in the last row's locale.
  SetLocaleForTesting(0);
}

// Every number format a control can be given (decimals, grouping, each
// negative format, percent, each currency position with symbols that do and
// do not look like part of a number) in each locale, over generated values:
// the text the form shows, typed back, is the value it showed.
TEST(ParseLocaleNumberTest, EveryFormatShownReadsBackAsTheValueShown) {
  ScopedConfigDir config;
  // The seed is fixed, so repeated runs with the same standard library draw the same values.
  std::mt19937 random(20261216);
  std::uniform_int_distribution<long long> whole(0, 999999999LL);
  std::uniform_int_distribution<int> cents(0, 99);
  std::vector<double> values = {0, 1, -1, 12.5, -12.5, 0.05, -0.05, 1234567.89, -1234567.89};
  for (int i = 0; i < 24; ++i) {
    // The shift cycles through 0, 8, 16 and 24 bits to spread the sizes: 999999999 becomes
    // 3906249, 15258 and 59. Long numbers exercise the grouping and short ones the cases without
    // it.
    const double magnitude = double(whole(random) >> (i % 4 * 8)) + cents(random) / 100.0;
    values.push_back(i % 2 ? -magnitude : magnitude);
  }
  std::vector<CColumnNumberFormat> formats;
  // The values have two decimals, so formats with two or three show them without rounding. With
  // fewer, the text could not read back as the value.
  for (int decimals : {2, 3})
    for (BOOL thousands : {FALSE, TRUE})
      for (int negative = 0; negative <= 4; ++negative) {
        CColumnNumberFormat f;
        f.nDecimals = decimals;
        f.bThousands = thousands;
        f.nNegativeFormat = negative;
        formats.push_back(f);
        // The same object is changed and pushed again, so percent has to be switched off before
        // currency is switched on. Each combination gives one plain, one percent and 4 times 5
        // currency formats, 22 in all, or 440 over the 20 combinations.
        f.bPercent = TRUE;
        formats.push_back(f);
        f.bPercent = FALSE;
        f.bCurrency = TRUE;
        for (int position = 0; position <= 3; ++position)
          for (const char* symbol : {"$", "EUR", "\xE2\x82\xAC", "NT$", "e"}) {
            f.nCurrencyPosition = position;
            f.strCurrencySymbol = symbol;
            formats.push_back(f);
          }
      }
  for (LCID lcid : {kUs, kGerman, LCID(0x0404), kFrench, kSwiss, kHindi}) {
    SetLocaleForTesting(lcid);
    for (const CColumnNumberFormat& f : formats) {
      // Built after the locale is set and once for each locale, so nothing taken from an earlier
      // locale can carry over.
      const CVyrColumn::CNumberTextFormat format(f);
      for (double value : values) {
        char plain[64];
        // This text with a decimal point is both the input to the format and the reference for the
        // comparison below.
        std::snprintf(plain, sizeof plain, "%.2f", value);
        CString shown(plain);
        format.Apply(shown);
        double read = 0;
        // The parser is given a symbol even when the format shows none, so that plain and percent
        // texts are read under the same call.
        const CString symbol = f.bCurrency ? f.strCurrencySymbol : CString("$");
        // Passing null for the outputs that are not wanted is allowed. The assertion stops at the
        // first refusal, since read would then hold no parsed value and the same fault could
        // repeat over thousands of combinations.
        ASSERT_TRUE(ParseLocaleNumber(shown, symbol, nullptr, nullptr, &read, nullptr))
            << std::hex << lcid << std::dec << " \"" << shown.GetString() << "\" from " << plain << " (decimals "
            << f.nDecimals << ", negative " << f.nNegativeFormat << ", percent " << f.bPercent << ", currency "
            << f.bCurrency << " at " << f.nCurrencyPosition << " \"" << f.strCurrencySymbol.GetString() << "\")";
        // Compared exactly, and with the printed text rather than value. Adding cents / 100.0 to a
        // whole number rounds, so value may differ in its last bit from the double nearest to its
        // two-decimal text.
        EXPECT_EQ(read, std::strtod(plain, nullptr)) << shown.GetString();
      }
    }
  }
  SetLocaleForTesting(0);
}

TEST(ParseLocaleNumberTest, PlainTextAsA64BitInteger) {
  const struct {
    const char* plain;
    // True when the number is whole after its exponent is applied and fits 64 bits. "1500E-2" is
    // 15 and passes, "1501E-2" is 15.01 and fails, and "9223372036854775808" is whole but one too
    // large.
    bool whole;
    long long value;
  } cases[] = {
      {"0", true, 0},
      {"-0.000", true, 0},
      {"12.0", true, 12},
      {"12.5", false, 0},
      {"1.25E2", true, 125},
      {"1.255E2", false, 0},
      {"1500E-2", true, 15},
      {"1501E-2", false, 0},
      {"0E999999999", true, 0},
      {"9223372036854775807", true, 9223372036854775807LL},
      {"-9223372036854775808", true, -9223372036854775807LL - 1},
      {"9223372036854775808", false, 0},
      {"00000000000000000000000000001", true, 1},
      {"1E19", false, 0},
      {"9007199254740993", true, 9007199254740993LL},
      {"", false, 0},
      {"-", false, 0},
      {"1E", false, 0},
  };
  // The rows rule out a conversion through double: 9007199254740993 is 2^53 + 1, which a double
  // cannot hold. Zero digits give 0 whatever the exponent, and leading zeros do not count towards
  // the size.
  for (const auto& c : cases) {
    long long n = -1;
    EXPECT_EQ(PlainNumberToInt64(c.plain, n) != FALSE, c.whole) << c.plain;
    if (c.whole) {
      EXPECT_EQ(n, c.value) << c.plain;
    }
  }
}

}  // namespace parse_locale_number_test
