// The bound column: literals of typed text by SQL type, literals of fetched
// values, NULL decided by the value, ownership of the value, exact text of
// floating values, display text by type and number format, and the
// formula with its reference walk.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>

#include "VyrColumnFakeHost.h"
#include "foundations/KoltRowReader.h"
#include "foundations/NormalizeDateTime.h"
#include "foundations/SqlDate.h"
#include "foundations/VyrColumn.h"
#include "tests/fixtures/UserLocale.h"
#include "win32/LocaleData.h"
#include "win32/MessageBoxResponder.h"

namespace {

constexpr LCID kEnUs = 0x0409;
// Serves as the contrast to en-US: dates read 31.12.2001, the comma is the decimal sign and the
// point groups digits.
constexpr LCID kDeDe = 0x0407;

// Each test starts under en-US with no message boxes expected, and a box that was not announced
// fails the test. The fake host is a member, so each test gets a fresh one.
class VyrColumnTest : public ::testing::Test {
protected:
  void SetUp() override {
    UseLocale(kEnUs);
    ResetMessageBoxes();
    SetUnexpectedMessageBoxHandler([](const std::string& problem) { ADD_FAILURE() << problem; });
  }
  void TearDown() override {
    // A box that was announced but did not appear fails here; the count is read before the reset
    // below.
    EXPECT_EQ(PendingMessageBoxes(), 0u);
    SetUnexpectedMessageBoxHandler(nullptr);
    ResetMessageBoxes();
    // Ends the locale set for the test, so that a test outside this fixture does not inherit it.
    SetLocaleForTesting(0);
    CSqlDate::ResetRegionalSettings();
  }
  // The two calls belong together: CSqlDate holds regional settings of its own, and without the
  // reset it could go on with those of the locale before.
  static void UseLocale(LCID lcid) {
    SetLocaleForTesting(lcid);
    CSqlDate::ResetRegionalSettings();
  }
  CFakeColumnHost host;
};

// Gives a VT_BSTR value, the form in which fetched text reaches a column.
COleVariant Text(const char* s) { return COleVariant(s); }

// The type decides whether the text is quoted, and only the column's own quote character is
// doubled: with a double quote as the delimiter, a"b'c becomes "a""b'c" and the apostrophe stays
// single. Two texts stay bare in a quoted type: the EnterNullAs text, and a special register in a
// column of the matching type, so CURRENT DATE is bare for 384 and a plain string for 388.
TEST_F(VyrColumnTest, EditLiteralOfTypedText) {
  struct {
    short type;
    char quote;
    const char* text;
    const char* literal;
    bool special;
  } cases[] = {
      {452, '\'', "O'Brien", "'O''Brien'", false},
      {496, '\'', "O'Brien", "O'Brien", false},          // numbers are checked by the rules, not quoted
      {449, '\'', "-", "-", false},                      // the EnterNullAs text stays bare: NULL
      {449, '\'', "", "''", false},
      {452, '"', "a\"b'c", "\"a\"\"b'c\"", false},
      {448, '\'', "王'小明", "'王''小明'", false},
      {384, '\'', "CURRENT DATE", "CURRENT DATE", true},
      {385, '\'', "CURRENT DATE", "CURRENT DATE", true},
      {384, '\'', "current date", "'current date'", false},  // exact, case-sensitive
      {384, '\'', "CURRENT TIME", "'CURRENT TIME'", false},
      {388, '\'', "CURRENT TIME", "CURRENT TIME", true},
      {388, '\'', "CURRENT DATE", "'CURRENT DATE'", false},
      {392, '\'', "CURRENT TIMESTAMP", "'CURRENT TIMESTAMP'", false},
      {392, '\'', "2001-12-31-23.59.59.000000", "'2001-12-31-23.59.59.000000'", false},
  };
  for (const auto& c : cases) {
    CVyrColumn column(&host);
    column.SetSqlType(c.type);
    column.SetQuoteChar(c.quote);
    column.SetEditText(c.text);
    EXPECT_EQ(column.GetEditLiteral().str(), c.literal) << c.type << " " << c.text;
    EXPECT_EQ(column.GetEditText().str(), c.text);
    // The BOOL becomes a bool first, so any non-zero answer matches true.
    EXPECT_EQ(bool(column.IsSpecialRegister()), c.special) << c.type << " " << c.text;
  }
}

// A number field's value as its check gives it back in a comma style (a
// FLOAT 1,5; a DECIMAL already in SQL's form) is a literal in SQL's form,
// the C library's locale set as the program sets it.
TEST_F(VyrColumnTest, NumberLiteralsInCommaStyles) {
  // Type 480 arrives with the locale's comma and leaves with a point. Type 484 already has its
  // point and must pass unchanged: taken as a German grouping mark, the point in 1234.50 would
  // turn the number into 123450.
  const struct {
    const char* locale;
    short type;
    const char* text;
    const char* literal;
  } cases[] = {
      {"de_DE", 480, "1,5", "1.5"},         {"de_DE", 480, "-1,5E-3", "-1.5E-3"},
      {"de_DE", 484, "1234.50", "1234.50"}, {"fr_FR", 480, "2,5", "2.5"},
      {"fr_FR", 484, "-1234.5", "-1234.5"},
  };
  for (const auto& c : cases) {
    // The scope object holds the C library's locale until the end of the loop body, so the literal
    // has to be made while it is alive.
    CUserLocaleScope scope(c.locale);
    // If the locale cannot be set, a comma text proves nothing, so the test stops here.
    ASSERT_TRUE(scope.Taken()) << c.locale;
    CVyrColumn column(&host);
    column.SetSqlType(c.type);
    column.SetQuoteChar('\'');
    column.SetEditText(c.text);
    EXPECT_EQ(column.GetEditLiteral().str(), c.literal) << c.locale << " " << c.text;
  }
}

// Runs each type code through the same three questions: the quoted flag, the literal of ordinary
// text and the literal of the NULL text.
TEST_F(VyrColumnTest, EveryTypeCodeDecidesQuoting) {
  struct {
    short type;
    bool quoted;
  } codes[] = {{384, true},  {388, true},  {392, true},  {404, false}, {408, false}, {412, false}, {448, true},
               {452, true},  {456, true},  {460, true},  {464, true},  {468, true},  {472, true},  {476, true},
               {480, false}, {484, false}, {492, false}, {496, false}, {500, false}, {504, false}, {904, false},
               {-1000, false}};
  for (const auto& c : codes) {
    // Adding 1 gives the nullable form of a type, which must quote like its base: 384 and 385 both
    // quote, 496 and 497 do not.
    for (short nullable : {0, 1}) {
      // The negative code has no nullable form; -1000 + 1 would be just another number.
      if (c.type < 0 && nullable)
        continue;
      CVyrColumn column(&host);
      // Starts from the opposite of the expected flag, so the check passes only if SetSqlType
      // really overwrites it.
      column.SetQuoted(!c.quoted);  // the type decides, whatever was set before
      column.SetSqlType(short(c.type + nullable));
      EXPECT_EQ(bool(column.IsQuoted()), c.quoted) << c.type + nullable;
      column.SetEditText("x");
      // No quote character was set, so this also shows that a new column quotes with an
      // apostrophe.
      EXPECT_EQ(column.GetEditLiteral().str(), c.quoted ? "'x'" : "x") << c.type + nullable;
      // "-" is the host's EnterNullAs text, so it must stay bare even where the type is quoted; in
      // quotes it would be a string with a dash.
      column.SetEditText("-");
      EXPECT_EQ(column.GetEditLiteral().str(), "-") << c.type + nullable;
    }
  }
}

// Text changes only when it both starts and ends with the quote and has at least two characters,
// so a lone apostrophe stays. Inside, a pair becomes one and a single quote is kept: '''' loses
// its outer two and the inner two become one.
TEST_F(VyrColumnTest, UnquoteLiteral) {
  struct {
    const char* in;
    const char* out;
  } cases[] = {{"''", ""},          {"'a''b'", "a'b"}, {"'a'b'c'", "ab'c"}, {"abc", "abc"},
               {"'abc", "'abc"},    {"abc'", "abc'"},  {"'", "'"},          {"''''", "'"},
               {"'王''明'", "王'明"}, {"", ""}};
  for (const auto& c : cases) {
    // Starts with other text to show that the output is replaced, even when the input is empty.
    CString out("junk");
    CVyrColumn::UnquoteLiteral(out, c.in, '\'');
    EXPECT_EQ(out.str(), c.out) << c.in;
  }
  // Quoting and unquoting are inverse.
  for (const char* text : {"", "O'Brien", "''", "a'''b", "王'"}) {
    CString quoted, back;
    // The text of two apostrophes is the hard one: each is doubled and two more go around them,
    // six in all, and unquoting must find exactly two again.
    QuoteSqlString(quoted, text, '\'');
    CVyrColumn::UnquoteLiteral(back, quoted, '\'');
    EXPECT_EQ(back.str(), text);
  }
}

// Stored bytes need not be valid UTF-8: a lead byte, a truncated sequence
// or a stray trail byte before a quote must not let the quote out of the
// literal.
TEST_F(VyrColumnTest, MalformedUtf8CannotBreakOutOfALiteral) {
  // The byte \xC3 announces a two-byte character. If the apostrophe behind it were taken as its
  // second byte, it would not be doubled, the literal would end there, and the rest would be read
  // as SQL. So each apostrophe is doubled whatever byte stands before it.
  struct {
    std::string in;
    std::string quoted;
  } cases[] = {
      {"\xC3' OR '1'='1", "'\xC3'' OR ''1''=''1'"},
      {"\xE6\x97' --", "'\xE6\x97'' --'"},
      {"\xF0'x", "'\xF0''x'"},
      {"\x80'", "'\x80'''"},
      {"\xFF'", "'\xFF'''"},
      {"a\xC3", "'a\xC3'"},
  };
  for (const auto& c : cases) {
    CString quoted;
    // Goes through std::string, as the bytes are data with a known length and need not form valid
    // text.
    QuoteSqlString(quoted, CString(c.in), '\'');
    EXPECT_EQ(quoted.str(), c.quoted);
    CString back;
    CVyrColumn::UnquoteLiteral(back, quoted, '\'');
    EXPECT_EQ(back.str(), c.in);
  }
  // A literal whose quote follows a lead byte: the quote still pairs.
  CString out;
  CVyrColumn::UnquoteLiteral(out, CString(std::string("'\xC3'x'")), '\'');
  EXPECT_EQ(out.str(), "\xC3x");
  CVyrColumn::UnquoteLiteral(out, CString(std::string("'\xC3'''")), '\'');
  EXPECT_EQ(out.str(), "\xC3'");

  // The literals of a fetched and of a typed value.
  CVyrColumn column(&host);
  // The same bytes through the column itself: once as a fetched value, once as typed text, since
  // each has a literal of its own.
  column.SetSqlType(449);
  column.SetValue(Text("\xC3' OR 'a'='a"), FALSE);
  EXPECT_EQ(column.GetOriginalLiteral().str(), "'\xC3'' OR ''a''=''a'");
  column.SetEditText("\xE6' OR 1=1 --");
  EXPECT_EQ(column.GetEditLiteral().str(), "'\xE6'' OR 1=1 --'");
  // Bit data decoded from hexadecimal digits keeps every byte, NULs too.
  const std::string bytes("\x01\x00\xC3'\x00", 5);
  // Built from a std::string with its length; a plain char pointer would end at the NUL in the
  // second place.
  column.SetEditText(CString(bytes));
  EXPECT_EQ(column.GetEditText().str(), bytes);
  // The length is given because the text holds NULs: opening quote, three bytes, two apostrophes,
  // the last NUL and the closing quote make 8.
  EXPECT_EQ(column.GetEditLiteral().str(), std::string("'\x01\x00\xC3''\x00'", 8));
}

// With TRUE as the second argument of SetValue, text that reads as a value of the column's type is
// rewritten to the server's form in the literal: 11:59 PM becomes 23.59.00, with the missing
// seconds as 00. Text that is no such value, as 2001-02-30 or 25.00.00, is quoted as it came.
TEST_F(VyrColumnTest, OldValueLiteralOfFetchedDatesAndTimes) {
  struct {
    short type;
    const char* fetched;
    const char* literal;
  } cases[] = {
      {384, "12/31/2001", "'2001-12-31'"},  // the local short date of en-US
      {384, "2001-12-31", "'2001-12-31'"},
      {384, "31.12.2001", "'2001-12-31'"},
      {384, "2001-02-30", "'2001-02-30'"},  // no such day: quoted unchanged
      {384, "tomorrow", "'tomorrow'"},
      {388, "23:59:59", "'23.59.59'"},
      {388, "11:59 PM", "'23.59.00'"},
      {388, "25.00.00", "'25.00.00'"},
      {392, "2001-12-31-23.59.59.000001", "'2001-12-31-23.59.59.000001'"},
      {392, "2001-12-31 23:59:59.123456", "'2001-12-31-23.59.59.123456'"},
      {392, "2001-13-31-23.59.59.000001", "'2001-13-31-23.59.59.000001'"},
  };
  for (const auto& c : cases) {
    CVyrColumn column(&host);
    column.SetSqlType(c.type);
    column.SetValue(Text(c.fetched), TRUE);
    EXPECT_EQ(column.GetOriginalLiteral().str(), c.literal) << c.fetched;
    // Only the literal is rewritten. The value text and the edit text keep what was fetched, so
    // the user sees the value unchanged.
    EXPECT_EQ(column.GetValueText().str(), c.fetched);
    EXPECT_EQ(column.GetEditText().str(), c.fetched);
    EXPECT_TRUE(column.HasValue());
  }
}

// Without normalization the text is not rewritten, but a string column's
// literal is still a quoted string.
TEST_F(VyrColumnTest, OldValueLiteralWithoutNormalization) {
  CVyrColumn column(&host);
  column.SetSqlType(384);
  // FALSE turns the rewriting off: with TRUE this date would give '2001-12-31'.
  column.SetValue(Text("12/31/2001"), FALSE);
  EXPECT_EQ(column.GetOriginalLiteral().str(), "'12/31/2001'");
  column.SetSqlType(448);
  column.SetValue(Text("x' OR 'a'='a"), FALSE);
  EXPECT_EQ(column.GetOriginalLiteral().str(), "'x'' OR ''a''=''a'");
}

// For a fetched value the variant's type decides about NULL, not its text; for typed text the
// comparison with the EnterNullAs text decides. A fetched string "-" therefore gets quotes, while
// the same characters typed mean NULL.
TEST_F(VyrColumnTest, NullIsDecidedByTheValue) {
  CVyrColumn column(&host);
  column.SetSqlType(449);
  // Strings that read like the NULL texts are strings.
  for (const char* text : {"-", "NULL", ""}) {
    column.SetValue(Text(text), TRUE);
    EXPECT_EQ(column.GetValue().vt, VT_BSTR);
    CString quoted;
    QuoteSqlString(quoted, text, '\'');
    EXPECT_EQ(column.GetOriginalLiteral(), quoted) << text;
  }
  // A NULL value gives the bare NULL mark, whatever the EnterNullAs text is.
  host.enterNullAs = "<null>";
  // A default COleVariant is VT_EMPTY. VT_NULL further down must lead to the same literal, since
  // NULL can arrive in either form.
  column.SetValue(COleVariant(), TRUE);
  EXPECT_EQ(column.GetValueText().str(), "<null>");
  EXPECT_EQ(column.GetOriginalLiteral().str(), "<null>");
  COleVariant null;
  null.vt = VT_NULL;
  column.SetValue(null, TRUE);
  EXPECT_EQ(column.GetOriginalLiteral().str(), "<null>");
  // Typing the EnterNullAs text makes the value NULL.
  column.SetValueText("<null>");
  EXPECT_EQ(column.GetValue().vt, VT_EMPTY);
  EXPECT_EQ(column.GetOriginalLiteral().str(), "<null>");
  // NULL is not a lasting state: the next text makes the value a string again.
  column.SetValueText("x");
  EXPECT_EQ(column.GetValue().vt, VT_BSTR);
  EXPECT_EQ(column.GetOriginalLiteral().str(), "'x'");
}

TEST_F(VyrColumnTest, TheColumnOwnsItsValue) {
  CVyrColumn column(&host);
  column.SetSqlType(448);
  {
    // The inner block ends the life of the variant and frees its string. A column that had kept
    // the pointer would read freed memory afterwards.
    COleVariant fetched("first value");
    column.SetValue(fetched, TRUE);
  }  // the caller's copy is gone
  EXPECT_EQ(AfxBstrToString(column.GetValue().bstrVal).str(), "first value");
  // Setting the column's own value again keeps it.
  column.SetValue(column.GetValue(), TRUE);
  EXPECT_EQ(AfxBstrToString(column.GetValue().bstrVal).str(), "first value");
  // Here the new text comes from the column itself, so the old value must not be lost before the
  // new one is made.
  column.SetValueText(column.GetValueText());
  EXPECT_EQ(column.GetValueText().str(), "first value");

  CVyrColumn copy(&host);
  copy.CopyValueFrom(column);
  // Changes the source after the copy was made; the copy must go on holding the first value.
  column.SetValue(COleVariant("second value"), TRUE);
  EXPECT_EQ(AfxBstrToString(copy.GetValue().bstrVal).str(), "first value");
  EXPECT_EQ(copy.GetOriginalLiteral().str(), "'first value'");
  // Two different strings in memory, so each column frees its own and clearing one leaves the
  // other usable.
  EXPECT_NE(copy.GetValue().bstrVal, column.GetValue().bstrVal);
  column.ClearValue();
  EXPECT_EQ(column.GetValue().vt, VT_EMPTY);
  EXPECT_FALSE(column.HasValue());
  // A cleared column is not the same as one set to NULL. Both hold VT_EMPTY, but a cleared one has
  // an empty literal and HasValue is false, while SetValue with an empty variant gives the NULL
  // mark.
  EXPECT_TRUE(column.GetOriginalLiteral().IsEmpty());
  EXPECT_EQ(AfxBstrToString(copy.GetValue().bstrVal).str(), "first value");

  // A value passed by reference is copied, not pointed at.
  LONG n = 7;
  VARIANT byRef;
  VariantInit(&byRef);
  // The variant points at the local n instead of holding the number. After n changes to 8 the
  // column must still hold 7, under the plain type VT_I4 without the reference bit.
  byRef.vt = VT_BYREF | VT_I4;
  byRef.plVal = &n;
  CVyrColumn number(&host);
  number.SetSqlType(496);
  number.SetValue(byRef, TRUE);
  n = 8;
  EXPECT_EQ(number.GetValue().vt, VT_I4);
  EXPECT_EQ(number.GetValue().lVal, 7);
  EXPECT_EQ(number.GetValueText().str(), "7");
}

// Reads each text back and compares for equality, not for nearness: the literal serves to find the
// old value again, so a lost digit would matter. With six fixed decimals 1e-7 would come out as
// 0.000000.
TEST_F(VyrColumnTest, FloatValuesReadBackExactly) {
  const double doubles[] = {0.1, 1.5, -2.25, 1e-7, 123456789.123456789, 1.0 / 3, 6.02214076e23, -2.5e-300, 1e300, 0.0};
  for (double d : doubles) {
    CVyrColumn column(&host);
    column.SetSqlType(481);
    COleVariant v(d);
    column.SetValue(v, TRUE);
    EXPECT_EQ(std::strtod(column.GetValueText(), nullptr), d) << column.GetValueText().str();
    EXPECT_EQ(std::strtod(column.GetOriginalLiteral(), nullptr), d);
  }
  // 16777217 is one more than 2 to the 24th and has no float of its own, so f already holds
  // 16777216. The text has to match that stored value and not the number written here.
  const float floats[] = {0.1f, 3.4e38f, 1e-7f, 16777217.0f, -0.3f};
  for (float f : floats) {
    CVyrColumn column(&host);
    column.SetSqlType(480);
    COleVariant v(f);
    column.SetValue(v, TRUE);
    // Read as a double and then narrowed, so the text needs only the digits that tell one float
    // from another.
    EXPECT_EQ(float(std::strtod(column.GetValueText(), nullptr)), f) << column.GetValueText().str();
  }
  // Values that six decimals hold exactly keep their familiar form.
  CVyrColumn column(&host);
  EXPECT_EQ(column.VariantToText(COleVariant(1.5)).str(), "1.500000");
}

// Shows the text of each variant type. VT_EMPTY gives the EnterNullAs text, here "-", but VT_NULL
// gives an empty text.
TEST_F(VyrColumnTest, VariantToTextByType) {
  CVyrColumn column(&host);
  // Fills a raw VARIANT, tag first and then its member, because some tags tested here come without
  // a value. Nothing in it owns memory, so it is not cleared.
  auto of = [&](VARTYPE vt, auto set) {
    VARIANT v;
    VariantInit(&v);
    v.vt = vt;
    set(v);
    return column.VariantToText(v).str();
  };
  EXPECT_EQ(of(VT_EMPTY, [](VARIANT&) {}), "-");
  EXPECT_EQ(of(VT_NULL, [](VARIANT&) {}), "");
  EXPECT_EQ(of(VT_I2, [](VARIANT& v) { v.iVal = -5; }), "-5");
  EXPECT_EQ(of(VT_I4, [](VARIANT& v) { v.lVal = 123456; }), "123456");
  EXPECT_EQ(of(VT_BOOL, [](VARIANT& v) { v.boolVal = VARIANT_TRUE; }), "TRUE");
  EXPECT_EQ(of(VT_BOOL, [](VARIANT& v) { v.boolVal = 0; }), "FALSE");
  EXPECT_EQ(of(VT_UI1, [](VARIANT& v) { v.bVal = 0x0A; }), "0x0A");
  // From here on the types have no value text: either the tag's name or an empty text comes back,
  // whatever the value is.
  EXPECT_EQ(of(VT_ERROR, [](VARIANT& v) { v.scode = 0; }), "VT_ERROR");
  EXPECT_EQ(of(VT_I8, [](VARIANT& v) { v.llVal = 1; }), "VT_I8");
  EXPECT_EQ(of(VT_CLSID, [](VARIANT&) {}), "VT_CLSID");
  EXPECT_EQ(of(VT_DECIMAL, [](VARIANT&) {}), "");
  EXPECT_EQ(of(15, [](VARIANT&) {}), "");
  EXPECT_EQ(of(VT_RECORD, [](VARIANT&) {}), "");
  const BYTE bytes[] = {1, 2};
  // Byte arrays give no value text here; their bytes appear as hexadecimal digits only in the
  // display text, as the rows of type 905 show.
  COleVariant array(bytes, 2);
  EXPECT_EQ(column.VariantToText(array).str(), "");
}

// The last argument counts digits, not bytes. Four digits use both bytes, three stop after the
// high half of 0xFF and give 0AF, and 0 gives an empty text in place of the one before.
TEST_F(VyrColumnTest, HexEncode) {
  const BYTE bytes[] = {0x0A, 0xFF};
  CString out;
  CVyrColumn::HexEncode(out, bytes, 4);
  EXPECT_EQ(out.str(), "0AFF");
  CVyrColumn::HexEncode(out, bytes, 3);
  EXPECT_EQ(out.str(), "0AF");
  CVyrColumn::HexEncode(out, bytes, 0);
  EXPECT_EQ(out.str(), "");
}

TEST_F(VyrColumnTest, DisplayTextByTypeAndNumberFormat) {
  // The defaults, as the rows show them: two decimals, no grouping, negative numbers in
  // parentheses, so -12 appears as (12.00).
  CColumnNumberFormat plain;
  CColumnNumberFormat grouped;
  grouped.bThousands = TRUE;
  CColumnNumberFormat percent;
  percent.bPercent = TRUE;
  CColumnNumberFormat currency;
  currency.bCurrency = TRUE;
  currency.bThousands = TRUE;
  currency.strCurrencySymbol = "$";
  CColumnNumberFormat currencyNegative = currency;
  currencyNegative.nNegativeFormat = 1;  // mapped to currency order 1: -$1.1
  CColumnNumberFormat scientific;
  // Scientific form has six decimals and not the two of the plain form: 12345.678 is rounded to
  // 1.234568e+04.
  scientific.bScientific = TRUE;
  CColumnNumberFormat hex;
  // Hexadecimal display works on the bytes of the text: "AB" gives 4142, and a two-byte UTF-8
  // character gives four digits.
  hex.bHex = TRUE;
  CColumnNumberFormat hexLower = hex;
  hexLower.bHexLowerCase = TRUE;
  CColumnNumberFormat minusSign;
  minusSign.nNegativeFormat = 1;
  CColumnNumberFormat noDecimals;
  noDecimals.nDecimals = 0;
  noDecimals.bThousands = TRUE;

  COleVariant null;
  // VT_NULL is shown as an empty text, whereas VT_EMPTY is shown as the host's text for NULL.
  null.vt = VT_NULL;
  const BYTE bytes[] = {0x0A, 0xFF};
  struct {
    short type;
    COleVariant value;
    CColumnNumberFormat format;
    const char* shown;
  } cases[] = {
      {449, COleVariant(), plain, "(null)"},
      {449, null, plain, ""},
      {497, COleVariant(LONG(1234567)), grouped, "1,234,567.00"},
      {497, COleVariant(LONG(1234567)), noDecimals, "1,234,567"},
      {501, COleVariant(short(-12)), plain, "(12.00)"},  // negative format 0: parentheses
      {501, COleVariant(short(-12)), minusSign, "-12.00"},
      {481, COleVariant(1234.5), currency, "$1,234.50"},
      {481, COleVariant(-1234.5), currencyNegative, "-$1,234.50"},
      {497, COleVariant(LONG(5)), percent, "5.00%"},
      {481, COleVariant(12345.678), scientific, "1.234568e+04"},
      {485, COleVariant("1234.5"), grouped, "1,234.50"},
      {485, COleVariant("98765.4321"), scientific, "9.876543e+04"},
      {485, COleVariant("abc"), percent, "abc%"},  // the platform refuses it: still followed by %
      {385, COleVariant("2001-12-31"), plain, "12/31/2001"},
      {385, COleVariant("31.12.2001"), plain, "12/31/2001"},
      {385, COleVariant("not a date"), plain, "not a date"},
      {385, COleVariant("2001-02-29"), plain, "2001-02-29"},  // ISO-shaped, off the calendar
      {389, COleVariant("23.59.59"), plain, "11:59:59 PM"},
      {393, COleVariant("2001-12-31-23.59.59.000001"), plain, "2001-12-31-23.59.59.000001"},
      {453, COleVariant("AB"), hex, "4142"},
      {453, COleVariant("\n\xC3\xBF"), hexLower, "0ac3bf"},
      {453, COleVariant(""), hex, ""},
      {453, COleVariant("AB"), plain, "AB"},
      {905, COleVariant(bytes, 2), plain, "0AFF"},
      {449, COleVariant(short(1), VT_BOOL), plain, "TRUE"},
  };
  int id = 100;
  for (auto& c : cases) {
    CVyrColumn column(&host);
    // The id links the column with its format in the host, so each row gets its own; a shared id
    // would mix the formats up.
    column.SetObjectId(++id);
    host.formats[id] = c.format;
    column.SetSqlType(c.type);
    column.SetValue(c.value, TRUE);
    // Ids start at 101, so the message counts the rows from 1.
    EXPECT_EQ(column.GetDisplayText(&host).str(), c.shown) << "case " << id - 100;
  }
}

// A column's formats made once show each fetched cell exactly as the
// column shows its value, whatever the type, the control's format and the
// locale; a few texts pinned besides.
TEST_F(VyrColumnTest, FetchedTextFormatShowsWhatTheColumnShows) {
  // Each cell takes two ways to its display text: through the prepared format straight from the
  // cell, and through a variant and the column. Both must agree for each type, format and locale,
  // so a change to one of them has to be made in the other as well.
  CColumnNumberFormat plain, grouped, percent, currency, scientific, hex, noDecimals, tooManyDecimals;
  grouped.bThousands = TRUE;
  percent.bPercent = TRUE;
  currency.bCurrency = TRUE;
  currency.bThousands = TRUE;
  currency.strCurrencySymbol = "NT$";
  currency.nNegativeFormat = 2;
  scientific.bScientific = TRUE;
  hex.bHex = TRUE;
  noDecimals.nDecimals = 0;
  tooManyDecimals.nDecimals = 10;  // refused by the locale service: the text stays
  const CColumnNumberFormat formats[] = {plain, grouped, percent, currency, scientific, hex, noDecimals, tooManyDecimals};
  // The cell only points at the characters. This works because the rows pass string literals,
  // which live as long as the program.
  auto text = [](const char* s) {
    KoltCell c{};
    c.vt = VT_BSTR;
    c.pText = s;
    c.nLength = ULONG(std::strlen(s));
    return c;
  };
  // Takes a double for all types, since it holds each 16-bit and 32-bit integer exactly, and sets
  // only the member that belongs to the tag.
  auto number = [](VARTYPE vt, double d) {
    KoltCell c{};
    c.vt = vt;
    if (vt == VT_I2) c.iVal = SHORT(d);
    else if (vt == VT_I4) c.lVal = LONG(d);
    else c.dblVal = d;
    return c;
  };
  static const BYTE bytes[] = {0x0A, 0xFF};
  // Zero-initialised, so its tag is 0, which is VT_EMPTY: the cell of a NULL.
  KoltCell nullCell{};
  KoltCell byteCell{};
  byteCell.vt = VT_ARRAY | VT_UI1;
  byteCell.pText = reinterpret_cast<const char*>(bytes);
  byteCell.nLength = 2;
  // Most rows sit on an edge. The smallest 32-bit number has a magnitude that does not fit its own
  // type, 0.995 carries into the whole part when rounded to two decimals, and 1900 was no leap
  // year while 2000 was. 1600-12-31 and 1601-01-01 lie on either side of the first day Win32 file
  // times can express, and other dates differ from the ISO form by one character.
  const struct {
    short type;
    KoltCell cell;
  } cases[] = {
      {497, nullCell},
      {501, number(VT_I2, -12)},
      {497, number(VT_I4, 1234567)},
      {497, number(VT_I4, 0)},
      {497, number(VT_I4, -2147483647.0 - 1)},
      {497, number(VT_I4, 999)},
      {497, number(VT_I4, -1000)},
      {497, number(VT_I4, 2147483647)},
      {501, number(VT_I2, -32768)},
      {481, number(VT_R8, -1234.5)},
      {481, number(VT_R8, 0.1)},
      {485, text("1234.5")},
      {485, text("-1234567.125")},
      {485, text("0.995")},
      {485, text("-0.004")},
      {485, text("000123")},
      {485, text(".5")},
      {485, text("1,5")},
      {485, text("-0.005")},
      {485, text("99999999999999999999999.995")},
      {485, text("abc")},
      {485, text("")},
      {493, text("-9223372036854775808")},
      {385, text("2001-12-31")},
      {385, text("2001-02-29")},
      {385, text("2000-02-29")},
      {385, text("1900-02-29")},
      {385, text("0000-01-01")},
      {385, text("0001-01-01")},
      {385, text("1600-12-31")},
      {385, text("1601-01-01")},
      {385, text("9999-12-31")},
      {385, text("2001-13-01")},
      {385, text("2001-00-10")},
      {385, text("2001-04-31")},
      {385, text("2001-4-30")},
      {385, text("2001-04-30 ")},
      {385, text("2001/04/30")},
      {385, text("20a1-04-30")},
      {385, text("31.12.2001")},
      {389, text("23.59.59")},
      {449, text("AB")},
      {452, text("")},
      {905, byteCell},
  };
  // The cast is needed: the braced list must have one type, and a plain 0x0404 would be an int
  // among LCIDs.
  for (LCID lcid : {kEnUs, kDeDe, LCID(0x0404)}) {
    UseLocale(lcid);
    for (const auto& c : cases) {
      for (size_t f = 0; f < std::size(formats); ++f) {
        CVyrColumn column(&host);
        column.SetSqlType(c.type);
        // Made after the locale and the type are set, since it is prepared once from them and then
        // used for the cells.
        CVyrColumn::CFetchedTextFormat prepared(column, formats[f], &host);
        COleVariant value;
        // The variant comes from the same cell, so a difference in the texts can only come from
        // the formatting or from this conversion.
        CKoltRowReader::CellToVariant(c.cell, value);
        CString shown;
        prepared.Format(c.cell, shown);
        // The expected text is computed too, so an error common to both ways would not show; the
        // fixed texts after the loops cover that.
        EXPECT_EQ(shown.str(), column.GetFetchedDisplayText(value, formats[f], &host).str())
            << "locale " << lcid << ", type " << c.type << ", format " << f << ", value "
            << (c.cell.vt == VT_BSTR ? std::string(c.cell.pText, c.cell.nLength) : std::to_string(c.cell.vt));
      }
    }
  }
  // The loops end in another locale, so the German one has to be set again.
  UseLocale(kDeDe);
  CVyrColumn column(&host);
  column.SetSqlType(485);
  CString shown;
  // The temporary lives until the end of the statement, long enough for Format. The number is
  // rounded to two decimals, so ,891 becomes ,89.
  CVyrColumn::CFetchedTextFormat(column, grouped, &host).Format(text("-1234567.891"), shown);
  EXPECT_EQ(shown.str(), "(1.234.567,89)");  // negative format 0: parentheses
  column.SetSqlType(385);
  // A new format is made because the column's type has changed since the last one.
  CVyrColumn::CFetchedTextFormat(column, plain, &host).Format(text("2001-12-31"), shown);
  EXPECT_EQ(shown.str(), "31.12.2001");
}

// The comma in the input is the decimal sign and the text is changed in place: 1234,5 gets a point
// for the thousands and a second decimal. The format is found through the control id 7.
TEST_F(VyrColumnTest, NumberTextsInALocaleWithDecimalComma) {
  UseLocale(kDeDe);
  CVyrColumn column(&host);
  column.SetObjectId(7);
  CColumnNumberFormat grouped;
  grouped.bThousands = TRUE;
  host.formats[7] = grouped;
  CString text("1234,5");
  column.FormatNumberText(&host, text);
  EXPECT_EQ(text.str(), "1.234,50");
}

// The words appear as they are, without quotes and without being taken for a date.
TEST_F(VyrColumnTest, SpecialRegisterIsShownAsTyped) {
  CVyrColumn column(&host);
  column.SetSqlType(384);
  column.SetValueText("CURRENT DATE");
  column.SetEditText("CURRENT DATE");
  EXPECT_TRUE(column.IsSpecialRegister());
  EXPECT_EQ(column.GetDisplayText(&host).str(), "CURRENT DATE");
}

TEST_F(VyrColumnTest, LongDataLobKindAndLobState) {
  CVyrColumn column(&host);
  column.SetSqlType(449);
  // The answer is the column's type without the nullable bit, 449 giving 448. This type does not
  // take the large-object kind, so the kind stays -1; type 457 below takes it.
  EXPECT_EQ(column.SetLongDataLobType(408), 448);
  EXPECT_EQ(column.GetLongDataLobType(), -1);
  EXPECT_FALSE(column.IsLobLike());
  column.SetSqlType(457);
  EXPECT_EQ(column.SetLongDataLobType(408), 456);
  EXPECT_EQ(column.GetLongDataLobType(), 408);
  // Long data with a kind is handled like a large object but is not one by type, so the two
  // questions differ.
  EXPECT_TRUE(column.IsLobLike());
  EXPECT_FALSE(column.IsLob());

  // A fetched BLOB locator: state 1; typed file: new-file flag; accepted: state 2.
  CVyrColumn lob(&host);
  lob.SetSqlType(405);
  lob.SetValue(COleVariant(LONG(77)), TRUE);
  EXPECT_EQ(lob.GetLobState(), CVyrColumn::lobLocator);
  // Typing a path over a fetched locator only marks a new file; SetValueText then accepts it,
  // which moves the state to lobFile and clears the mark.
  lob.SetEditText("/tmp/picture.png");
  EXPECT_TRUE(lob.IsNewFile());
  lob.SetValueText("/tmp/picture.png");
  EXPECT_EQ(lob.GetLobState(), CVyrColumn::lobFile);
  EXPECT_FALSE(lob.IsNewFile());
  // This is the NULL text, not a path, so no new file is marked.
  lob.SetEditText("-");
  EXPECT_FALSE(lob.IsNewFile());
  lob.SetLobState(CVyrColumn::lobMappedByLists);
  EXPECT_EQ(lob.GetLobState(), CVyrColumn::lobMappedByLists);
  // Clearing also resets the state set by hand just before, and the file time with it.
  lob.ClearValue();
  EXPECT_EQ(lob.GetLobState(), CVyrColumn::lobNone);
  EXPECT_EQ(lob.GetFileTime().GetTime(), 0);
}

TEST_F(VyrColumnTest, Links) {
  CVyrColumn column(&host);
  CFakeColumnHost other;
  // Any two different addresses serve as controls here; the test only compares the pointers.
  CObject* first = reinterpret_cast<CObject*>(&other);
  CObject* second = reinterpret_cast<CObject*>(&column);
  column.AddLinkedControl(first, &other, "A.X", "B.X");
  column.AddLinkedControl(second, &host, "A.Y", "B.Y");
  ASSERT_EQ(column.GetLinkedControlCount(), 2);
  // Removing the first link moves the second to index 0, and its control, view and both names must
  // move together.
  column.RemoveLinkedControl(0);
  ASSERT_EQ(column.GetLinkedControlCount(), 1);
  IVyrColumnHost* view = nullptr;
  CString source, target;
  EXPECT_EQ(column.GetLinkedControl(0, view, source, target), second);
  EXPECT_EQ(view, &host);
  EXPECT_EQ(source.str(), "A.Y");
  EXPECT_EQ(target.str(), "B.Y");
  EXPECT_EQ(column.GetLinkedView(0), &host);
}

// Columns A..D of one form, with formulas set straight on their evaluators.
class VyrColumnFormulaTest : public VyrColumnTest {
protected:
  void SetUp() override {
    // The base part comes first, because it sets the locale and the message box handler for these
    // tests too.
    VyrColumnTest::SetUp();
    const char* names[] = {"A", "B", "C", "D"};
    for (int i = 0; i < 4; ++i) {
      // The id has to be set before AddColumn, which files the name under it.
      columns[i].SetObjectId(i + 1);
      columns[i].SetHost(&host);
      host.AddColumn(columns[i], names[i]);
    }
  }
  // Sets the formula without asking the host, so a test can build loops and missing names that
  // SetFormula would refuse. The ASSERTs leave only this helper, not the calling test.
  void Formula(int i, const char* text) {
    ASSERT_EQ(columns[i].GetFormula().SetExpression(text), 0) << text;
    ASSERT_EQ(columns[i].GetFormula().Compile(), 0) << text;
  }
  // Members of the derived fixture are destroyed before the host in the base, so the columns do
  // not outlive the host they point to.
  CVyrColumn columns[4];
};

TEST_F(VyrColumnFormulaTest, ReferenceWalk) {
  Formula(0, "[a]+1");
  EXPECT_TRUE(columns[0].CheckFormulaReferences(&host, &columns[3]));  // its own name is skipped
  Formula(1, "[C]*2");
  Formula(2, "[D]+[a]");
  EXPECT_FALSE(columns[1].CheckFormulaReferences(&host, &columns[0]));  // B -> C -> A, any case
  // Without a target the walk only checks that each name it meets exists, so the way from B to A
  // is no error here.
  EXPECT_TRUE(columns[1].CheckFormulaReferences(&host, nullptr));
  Formula(3, "[NOSUCH]");
  EXPECT_FALSE(columns[2].CheckFormulaReferences(&host, nullptr));  // a missing control fails
}

// B, C and D refer to each other in circles that leave out A. The walk must remember where it has
// been, or it would not end, and a circle without the target is no failure.
TEST_F(VyrColumnFormulaTest, ReferenceWalkEndsOnLoopsAwayFromTheTarget) {
  Formula(1, "[C]+1");
  Formula(2, "[B]+[D]");
  Formula(3, "[C]*[B]");
  Formula(0, "[B]");
  EXPECT_TRUE(columns[0].CheckFormulaReferences(&host, &columns[0]));
  EXPECT_TRUE(columns[1].CheckFormulaReferences(&host, nullptr));
  // Now D leads to A, so the walk from B reaches the target through C and D and fails, although it
  // also passes through the circle.
  Formula(3, "[C]*[A]");
  EXPECT_FALSE(columns[1].CheckFormulaReferences(&host, &columns[0]));
}

TEST_F(VyrColumnFormulaTest, SetFormula) {
  EXPECT_TRUE(columns[0].SetFormula(&host, "1+2"));
  // A formula that is accepted is evaluated at once, and only once.
  EXPECT_EQ(host.evaluations, 1);
  EXPECT_FALSE(host.formulaError);
  CString text;
  columns[0].GetFormulaResultText(text);
  EXPECT_EQ(text.str(), "3");
  EXPECT_TRUE(columns[0].SetFormula(&host, "1.5*2"));
  columns[0].GetFormulaResultText(text);
  // A result with a decimal operand is a floating value and is shown with six decimals, even when
  // it is whole; 1+2 stays an integer and gives "3".
  EXPECT_EQ(text.str(), "3.000000");
  columns[0].GetFormulaText(text);
  EXPECT_EQ(text.str(), "1.5*2");

  struct {
    const char* expression;
    const char* message;
  } errors[] = {
      {"[B]+'x", "缺少雙引號或單引號"},
      {"(1+2", "缺少括號"},
      {"", "表示式是空的"},
      {"1+", "語法表示式錯誤"},
      {"1+*2", "內部錯誤"},  // an operator where an operand belongs
  };
  for (const auto& e : errors) {
    // Must be announced before the call that shows it: the fixture fails a test for a box it did
    // not expect and for one that did not come.
    ExpectMessageBox(IDOK, e.message);
    EXPECT_FALSE(columns[0].SetFormula(&host, e.expression)) << e.expression;
    EXPECT_TRUE(host.formulaError);
  }
  // B's formula reaches A through C: the view refuses it.
  Formula(2, "[A]*2");
  // C already refers to A, so this formula would close the circle A, C, A. The host refuses it
  // through its error flag alone; no message box is announced here, and one would fail the test.
  EXPECT_FALSE(columns[0].SetFormula(&host, "[C]+1"));
  EXPECT_TRUE(host.formulaError);
  EXPECT_FALSE(columns[0].SetFormula(nullptr, "1"));

  // The call hands back the evaluator's compile code for a column without a formula; the formula
  // and its result must both read as empty afterwards.
  EXPECT_EQ(columns[0].ClearFormula(), CExprEvaluator::compileSyntax);
  columns[0].GetFormulaText(text);
  EXPECT_TRUE(text.IsEmpty());
  columns[0].GetFormulaResultText(text);
  EXPECT_TRUE(text.IsEmpty());
}

TEST_F(VyrColumnFormulaTest, ResultTextOfOtherTypesIsEmpty) {
  EXPECT_TRUE(columns[0].SetFormula(&host, "\"ab\"+\"c\""));
  // The formula itself is valid and yields a string. The old content shows that the result text is
  // emptied and not just left alone.
  CString text("junk");
  columns[0].GetFormulaResultText(text);
  EXPECT_TRUE(text.IsEmpty());
}

TEST(NormalizeDateTimeTest, Table) {
  // This test has no fixture, so it sets the locale itself and puts it back at the end; 12/31/2001
  // depends on it.
  SetLocaleForTesting(0x0409);
  CSqlDate::ResetRegionalSettings();
  // 24.00.00 is accepted as the end of the day, but one second later is refused. Missing parts are
  // filled: 12.30 becomes 12.30.00, and a timestamp without a fraction gets .000000. A type that
  // is no date, time or timestamp, as 448, is refused whatever the text.
  struct {
    short type;
    const char* in;
    bool ok;
    const char* out;
  } cases[] = {
      {384, "2001-12-31", true, "2001-12-31"}, {385, "12/31/2001", true, "2001-12-31"},
      {384, "31.12.2001", true, "2001-12-31"}, {384, "2000-02-29", true, "2000-02-29"},
      {384, "1900-02-29", false, nullptr},     {384, "2001-13-01", false, nullptr},
      {384, "", false, nullptr},               {388, "23:59:59", true, "23.59.59"},
      {388, "24.00.00", true, "24.00.00"},     {388, "24.00.01", false, nullptr},
      {388, "12.60.00", false, nullptr},       {392, "2001-12-31-24.00.00.000000", true, "2001-12-31-24.00.00.000000"},
      {392, "2001-02-29-00.00.00.000000", false, nullptr},
      {448, "2001-12-31", false, nullptr},
      // Times and timestamps that are none are refused, not midnight.
      {388, "12.30", true, "12.30.00"},        {388, "2020-12-31", false, nullptr},
      {388, "1.5", false, nullptr},            {388, "Jan 5", false, nullptr},
      {392, "13:30", false, nullptr},          {392, "5 2020", false, nullptr},
      {392, "2020-12-31-13.30.00", true, "2020-12-31-13.30.00.000000"},
      // Dates and 12-hour times the locale service would guess at.
      {384, "199//4", false, nullptr},         {384, "/1/3 1", false, nullptr},
      {384, "T/1/674", false, nullptr},        {384, "65/8/5", false, nullptr},
      {388, "0pm", false, nullptr},            {388, "9.1:4T39", false, nullptr},
      {388, "00:25 PM", false, nullptr},       {388, "12:25 PM", true, "12.25.00"},
  };
  for (const auto& c : cases) {
    CString text(c.in);
    EXPECT_EQ(bool(NormalizeDateTime(c.type, text)), c.ok) << c.in;
    // After a refusal the text must be as it was, so the input is the expected value there and the
    // null in the row is not used.
    EXPECT_EQ(text.str(), c.ok ? c.out : c.in) << c.in;
  }
  SetLocaleForTesting(0);
  CSqlDate::ResetRegionalSettings();
}

// The text must have exactly the form of four, two and two digits joined by hyphens and name a day
// that exists: a trailing blank, a one-digit day, the year 0000 and 29 February 1900 all fail.
TEST(NormalizeDateTimeTest, IsoDatesAreTheServersStyleOnTheCalendar) {
  const struct {
    const char* text;
    bool iso;
  } cases[] = {{"2001-12-31", true}, {"2000-02-29", true},  {"1900-02-29", false}, {"0000-01-01", false},
               {"2001-13-01", false}, {"2001/12/31", false}, {"2001-12-31 ", false}, {"2001-12-3", false},
               {"12/31/2001", false}, {"", false}};
  for (const auto& c : cases) EXPECT_EQ(bool(IsIsoDate(c.text)), c.iso) << c.text;
  // A null pointer is a permitted argument and counts as no date.
  EXPECT_FALSE(IsIsoDate(nullptr));
}

}  // namespace
