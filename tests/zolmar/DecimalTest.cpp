// Exact decimal arithmetic at the servers' 31 digits and beyond, rounding,
// formatting, and the exceptions for overflow, division by zero and bad text.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "zolmar/Decimal.h"

namespace {

// Exercises CDecimal with operands written as text, so that digits beyond a double's precision
// reach it unrounded. D builds a value from text and Str turns a result back into text, so a
// comparison covers the scale as well as the value. Failures go through CauseOf, which runs a
// lambda and reduces a thrown CDecimalException to its cause, so that refusals can be compared
// like results. The limit behind many expected values is 64 digits: further fraction digits are
// rounded away, further integer digits overflow.
CDecimal D(const char* text) { return CDecimal(text); }

// Default formatting keeps the value's own decimals, so 2.50 and 2.5 are different texts here
// although they compare equal as values.
std::string Str(const CDecimal& d) { return d.Format().str(); }

// Runs f and returns the cause of the CDecimalException it throws (none if it returns).
int CauseOf(const std::function<void()>& f) {
  // Just CDecimalException is caught; another kind of exception passes through to the calling
  // test.
  try {
    f();
  } catch (CDecimalException* e) {
    // The cause is copied out first because Delete may free the exception object.
    int cause = e->m_cause;
    e->Delete();
    return cause;
  }
  return CDecimalException::none;
}

// One row of the table: a op b must format as expected, trailing zeros included.
struct ArithCase {
  const char* a;
  char op;
  const char* b;
  const char* expected;
};

TEST(Decimal, ArithmeticTable) {
  // Unending quotients are rounded at 64 digits: 2/3 ends in 7, and 30 integer digits leave 34
  // decimals in the division of the 31-digit number by 7. A quotient that ends carries no padding,
  // so 1.00 / 0.5 is 2. The remainder takes the sign of the dividend: -7 % 3 is -1, but 7 % -3 is
  // 1.
  const ArithCase cases[] = {
      {"1234567890123456789012345678901", '+', "0.1", "1234567890123456789012345678901.1"},
      {"9999999999999999999999999999999", '+', "1", "10000000000000000000000000000000"},
      {"-0.0000000000000000000000000000001", '+', "0.0000000000000000000000000000001",
       "0.0000000000000000000000000000000"},
      {"1.5", '+', "-2.25", "-0.75"},
      {"1", '-', "0.0000000000000000000000000000001", "0.9999999999999999999999999999999"},
      {"-5", '-', "-5", "0"},
      {"1234567890123456.789", '*', "9876543210987654.321", "12193263113702179522374638011112.635269"},
      {"-9999999999999999999999999999999.5", '*', "3", "-29999999999999999999999999999998.5"},
      {"0.1", '*', "0.1", "0.01"},
      {"1", '/', "3", "0.3333333333333333333333333333333333333333333333333333333333333333"},
      {"2", '/', "3", "0.6666666666666666666666666666666666666666666666666666666666666667"},
      {"-2", '/', "3", "-0.6666666666666666666666666666666666666666666666666666666666666667"},
      {"1234567890123456789012345678901", '/', "7", "176366841446208112716049382700.1428571428571428571428571428571429"},
      {"0.0000000000000000000000000000003", '/', "7", "0.0000000000000000000000000000000428571428571428571428571428571429"},
      {"1", '/', "4", "0.25"},
      {"1.00", '/', "0.5", "2"},
      {"-7", '/', "2", "-3.5"},
      {"0", '/', "7", "0"},
      {"7.5", '%', "2", "1.5"},
      {"-7", '%', "3", "-1"},
      {"7", '%', "-3", "1"},
  };
  for (const auto& c : cases) {
    CDecimal a = D(c.a), b = D(c.b), r;
    // A row with an operator not listed here would compare an r that was never assigned, so a new
    // operator needs its own case.
    switch (c.op) {
    case '+': r = a + b; break;
    case '-': r = a - b; break;
    case '*': r = a * b; break;
    case '/': r = a / b; break;
    case '%': r = a % b; break;
    }
    EXPECT_EQ(Str(r), c.expected) << c.a << ' ' << c.op << ' ' << c.b;
  }
}

TEST(Decimal, MixedOperandsAndCompoundAssignment) {
  EXPECT_EQ(Str(D("1.5") + 2), "3.5");
  EXPECT_EQ(Str(2 * D("1.25")), "2.50");
  // The double enters by its shortest digits, 0.1, and not by its longer binary expansion, so the
  // sum is exactly 1.1.
  EXPECT_EQ(Str(D("1") + 0.1), "1.1");
  CDecimal x = D("10");
  x -= 2.5;
  x /= 3;
  EXPECT_EQ(Str(x), "2.5");
}

TEST(Decimal, SquareRoot) {
  // An unending root has 64 significant digits: one before the point and 63 after it here, 16 and
  // 48 in the next check.
  EXPECT_EQ(Str(D("2").Sqrt()), "1.414213562373095048801688724209698078569671875376948073176679738");
  EXPECT_EQ(Str(D("1234567890123456789012345678901").Sqrt()),
            "1111111106111111.099361111058186005255264453644562601270028785128");
  EXPECT_EQ(Str(D("4").Sqrt()), "2");
  EXPECT_EQ(Str(D("0.0001").Sqrt()), "0.01");
  EXPECT_EQ(Str(D("0").Sqrt()), "0");
  EXPECT_EQ(CauseOf([] { D("-0.1").Sqrt(); }), CDecimalException::domain);
}

TEST(Decimal, ComparisonIsByValue) {
  // Neither the scale nor the sign of a zero counts. The last pair differs by 0.01 in numbers of
  // 31 integer digits, which a comparison through double would miss.
  struct {
    const char* a;
    const char* b;
    int expected;
  } cases[] = {
      {"1.50", "1.5", 0},      {"-0.1", "0", -1},  {"1e+3", "1000", 0},
      {"-2", "-10", 1},        {"0.0", "-0", 0},   {"1234567890123456789012345678901", "1234567890123456789012345678900.99", 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CDecimal::Compare(D(c.a), D(c.b)), c.expected) << c.a << " vs " << c.b;
    EXPECT_EQ(D(c.a) == D(c.b), c.expected == 0);
    EXPECT_EQ(D(c.a) < D(c.b), c.expected < 0);
  }
}

TEST(Decimal, FormatTable) {
  // A decimals value of -1 keeps the value's own scale; otherwise the text is rounded or padded to
  // it. Halves round away from zero (2.5 gives 3, -0.005 gives -0.01), and a value rounded to zero
  // loses its minus sign.
  struct {
    const char* value;
    int decimals;
    bool grouping;
    bool leadingZero;
    const char* expected;
  } cases[] = {
      {"-1234567.891", 2, true, true, "-1,234,567.89"},
      {"-1234567.891", -1, false, true, "-1234567.891"},
      {"0.5", -1, false, false, ".5"},
      {"0.5", -1, false, true, "0.5"},
      {"-0.005", 2, false, true, "-0.01"},
      {"0.004", 2, false, true, "0.00"},
      {"-0.004", 2, false, true, "0.00"},
      {"2.5", 0, false, true, "3"},
      {"12", 3, false, true, "12.000"},
      {"999.995", 2, true, true, "1,000.00"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(D(c.value).Format(c.decimals, '-', c.grouping, c.leadingZero).str(), c.expected) << c.value;
  EXPECT_EQ(D("-1.5").Format(-1, '~').str(), "~1.5");
  // The last two arguments are the decimal separator and then the grouping separator.
  EXPECT_EQ(D("1234.5").Format(-1, '-', true, true, ',', '.').str(), "1.234,5");
}

TEST(Decimal, SetFromTextWithSeparatorExponentPrecisionAndScale) {
  CDecimal d;
  d.Set("1,5", CDecimal::kAsIs, CDecimal::kAsIs, ',');
  EXPECT_EQ(Str(d), "1.5");
  d.Set("  -12.5e-3 ");
  EXPECT_EQ(Str(d), "-0.0125");
  d.Set("+1.25E+2");
  EXPECT_EQ(Str(d), "125");
  // Precision 5 and scale 2 leave three integer digits, which 123.46 just fills.
  d.Set("123.456", 5, 2);
  EXPECT_EQ(Str(d), "123.46");
  d.Set(".5");
  EXPECT_EQ(Str(d), "0.5");
  d.Set("5.");
  EXPECT_EQ(Str(d), "5");
  EXPECT_EQ(d.GetScale(), 0);
  // A zero stays zero whatever its exponent, so the huge exponent must not count as overflow.
  d.Set("0e+999999999");
  EXPECT_TRUE(d.IsZero());
}

TEST(Decimal, BadTextIsRefusedAndLeavesTheValue) {
  const char* bad[] = {"", " ", "abc", "1.2.3", "--1", "1e", "1e+", ".", "+", "1 2", "1,5", "0x10", "1e5x", "nan"};
  for (const char* text : bad) {
    // Starting from 7 shows whether a refused text has altered the value.
    CDecimal d = D("7");
    EXPECT_EQ(CauseOf([&] { d.Set(text); }), CDecimalException::invalidText) << '"' << text << '"';
    EXPECT_EQ(Str(d), "7");
  }
  CDecimal d;
  EXPECT_EQ(CauseOf([&] { d.Set(static_cast<const char*>(nullptr)); }), CDecimalException::invalidText);
}

TEST(Decimal, SetFromDoubleUsesShortestRoundTripDigits) {
  struct {
    double value;
    const char* expected;
  } cases[] = {{0.1, "0.1"}, {1e-7, "0.0000001"}, {123456.789, "123456.789"}, {-2.5, "-2.5"}, {1e20, "100000000000000000000"}, {0.0, "0"}};
  for (const auto& c : cases) {
    CDecimal d(c.value);
    EXPECT_EQ(Str(d), c.expected);
    EXPECT_EQ(d.ToDouble(), c.value);
  }
  // 1e300 has 301 integer digits, far beyond the 64 that fit.
  EXPECT_EQ(CauseOf([] { CDecimal d(1e300); }), CDecimalException::overflow);
  EXPECT_EQ(CauseOf([] { CDecimal d(std::numeric_limits<double>::infinity()); }), CDecimalException::notANumber);
  EXPECT_EQ(CauseOf([] { CDecimal d(std::numeric_limits<double>::quiet_NaN()); }), CDecimalException::notANumber);
}

TEST(Decimal, OverflowAndDivisionByZero) {
  std::string max64(64, '9');
  std::string digits65 = "1" + std::string(64, '0');
  EXPECT_EQ(CauseOf([&] { D(max64.c_str()); }), CDecimalException::none);
  EXPECT_EQ(CauseOf([&] { D(digits65.c_str()); }), CDecimalException::overflow);
  EXPECT_EQ(CauseOf([&] { D(max64.c_str()) + 1; }), CDecimalException::overflow);
  EXPECT_EQ(CauseOf([&] { D(max64.c_str()) * D("10"); }), CDecimalException::overflow);
  EXPECT_EQ(CauseOf([&] { D(max64.c_str()) / D("0.1"); }), CDecimalException::overflow);
  // Precision 5 with scale 2 leaves three integer digits, and 12345.6 needs five.
  EXPECT_EQ(CauseOf([] { D("12345.6").Round(0); CDecimal d; d.Set("12345.6", 5, 2); }), CDecimalException::overflow);
  EXPECT_EQ(CauseOf([] { D("1") / D("0.000"); }), CDecimalException::divideByZero);
  EXPECT_EQ(CauseOf([] { D("1") % D("0"); }), CDecimalException::divideByZero);
  EXPECT_EQ(CauseOf([] { CDecimal d; d.Set("1", 65, CDecimal::kAsIs); }), CDecimalException::invalidArgument);
  // A value with 64 integer digits keeps no decimals: the fraction is rounded away.
  EXPECT_EQ(Str(D((max64.substr(1) + "8.5").c_str())), max64);
  // Rounding the half up carries through all 64 nines and would need a 65th digit.
  EXPECT_EQ(CauseOf([&] { D((max64 + ".5").c_str()); }), CDecimalException::overflow);
}

TEST(Decimal, IntegerConversionTruncatesAndChecksRange) {
  EXPECT_EQ(D("123.9").ToInt64(), 123);
  EXPECT_EQ(D("-123.9").ToInt64(), -123);
  EXPECT_EQ(D("-9223372036854775808").ToInt64(), std::numeric_limits<long long>::min());
  EXPECT_EQ(CauseOf([] { D("9223372036854775808").ToInt64(); }), CDecimalException::overflow);
  // The fraction is dropped before the range check, so a value just under 2147483648 still
  // converts.
  EXPECT_EQ(D("2147483647.99").ToInt(), 2147483647);
  EXPECT_EQ(CauseOf([] { D("2147483648").ToInt(); }), CDecimalException::overflow);
  EXPECT_DOUBLE_EQ(D("1234567890123456789012345678901").ToDouble(), 1.234567890123456789e30);
}

TEST(Decimal, ExceptionIsAFrameworkException) {
  try {
    D("1") / D("0");
    FAIL() << "no exception";
  } catch (CException* e) {
    EXPECT_TRUE(e->IsKindOf(RUNTIME_CLASS(CDecimalException)));
    // Nine bytes hold eight characters and the terminator.
    char buf[9];
    UINT help = 7;
    EXPECT_TRUE(e->GetErrorMessage(buf, sizeof buf, &help));
    EXPECT_STREQ(buf, "Decimal ");  // cut to the buffer
    EXPECT_EQ(e->GetErrorMessage().str(), "Decimal division by zero.");
    e->Delete();
  }
}

}  // namespace
