// The checks of the rule classes that need no database: data types by
// text, NULL against the "EnterNullAs" text, lengths in characters, blanks,
// the character set through the component's converter, comparisons and
// ranges (typed, with dates, and as texts on unbound controls), written
// value lists and text patterns, and the rules' texts and message box.
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "com/OleVariant.h"
#include "formmodel/CheckBoxCtrl.h"
#include "formmodel/LabelCtrl.h"
#include "formmodel/RuleCharSetOb.h"
#include "formmodel/RuleDataTypeOb.h"
#include "formmodel/RuleLengthOb.h"
#include "formmodel/RuleListOb.h"
#include "formmodel/RuleNoBlanksOb.h"
#include "formmodel/RuleNullValOb.h"
#include "formmodel/RuleStringOb.h"
#include "formmodel/RuleValBetweenOb.h"
#include "formmodel/RuleValueOb.h"
#include "kolt/dispatch/KoltRegisterFactories.h"
#include "runtime/RuleLookup.h"
#include "tests/runtime/RuleTestSupport.h"
#include "win32/LocaleData.h"

namespace ruletest {
namespace rule_checks_test {

// Turns a VARIANT into a tag and a text, so that one string comparison checks type and value
// together: a short 7 is "I2:7" and a long 7 is "I4:7". An empty variant becomes "empty", which
// the tables use for no value delivered.
std::string Repr(const VARIANT& v) {
  switch (v.vt) {
  case VT_EMPTY: return "empty";
  case VT_I2: return "I2:" + std::to_string(v.iVal);
  case VT_I4: return "I4:" + std::to_string(v.lVal);
  case VT_I8: return "I8:" + std::to_string(v.llVal);
  case VT_R8: {
    char buf[64];
    // %g drops trailing zeros and gives six significant digits, so 100000 prints in full while a
    // million would print as 1e+06.
    snprintf(buf, sizeof buf, "R8:%g", v.dblVal);
    return buf;
  }
  case VT_BSTR: return "S:" + CRuleLookup::VariantText(v).str();
  default: return "vt" + std::to_string(v.vt);
  }
}

// Runs each test in a configuration directory of its own and in a fixed locale, since the expected
// texts depend on both separators and date order. Most tests aim their rules at control 1.
class RuleChecksTest : public RuleTest {
protected:
  void SetUp() override {
    RuleTest::SetUp();
    m_config = std::make_unique<ScopedConfigDir>();
    SetLocaleForTesting(0x0409);
  }
  void TearDown() override {
    // Undone in the reverse order of SetUp, the base class last.
    SetLocaleForTesting(0);
    m_config.reset();
    RuleTest::TearDown();
  }
  // Control 1, "F", with a descriptor of the given column type (0: none).
  void Target(SHORT nSqlType, const std::string& value, bool bDescriptor = true) {
    // The loops call this for each row and count on the new control 1 taking the place of the
    // earlier one.
    m_form.m_view.Add(1, "F", bDescriptor ? new CTypedTextBoxCtrl(nSqlType) : nullptr, value);
  }
  // Makes a rule aimed at control 1. A rule made inside a Holds call lives until that whole
  // expression ends, which is long enough for the check.
  template <class Rule>
  std::unique_ptr<Rule> Make(int nType) {
    auto p = std::make_unique<Rule>(nType, &m_form);
    p->SetTargetId(1);
    return p;
  }
  // A pointer, so that the directory's lifetime follows SetUp and TearDown rather than the
  // fixture's own construction.
  std::unique_ptr<ScopedConfigDir> m_config;
};

TEST_F(RuleChecksTest, DataTypeByText) {
  struct Row {
    // The number also decides the form of the value: 0 gives a short, 1 a long, 2 a decimal text,
    // 3 a double, and 4 to 6 texts for date, time and timestamp. Type 27 is none of these and
    // accepts nothing.
    int type;
    const char* text;
    bool holds;
    // Checked for refused rows too: a text that fails must leave the caller's variant empty.
    const char* value;
  } rows[] = {
      {0, "32767", true, "I2:32767"},
      {0, "32768", false, "empty"},
      {0, "1.0", true, "I2:1"},
      {0, "1.5", false, "empty"},
      {0, "(1,234)", true, "I2:-1234"},
      {0, "40000", false, "empty"},
      {1, " 2147483647 ", true, "I4:2147483647"},
      {1, "2147483648", false, "empty"},
      {1, "99999999999999999999", false, "empty"},
      {2, "12", true, "S:12.0"},
      {2, "1234567890123456789.25", true, "S:1234567890123456789.25"},
      {2, "(3)", true, "S:-3.0"},
      {2, "5%", true, "S:5.0"},
      {2, "12 $", true, "S:12.0"},
      {2, "-12%", true, "S:-12.0"},
      {2, "12.5e-3", true, "S:12.5E-3"},
      {2, "1E5", true, "S:1.0E5"},  // a float shows 1E+20: the fraction goes before the exponent
      {2, "-2E+75 $", true, "S:-2.0E75"},
      {2, "1.0E5", true, "S:1.0E5"},
      {2, "1e5e3", false, "empty"},
      {2, "1.2.3", false, "empty"},
      {2, "--1", false, "empty"},
      {3, "(3.5)", true, "R8:-3.5"},
      {3, "1E5", true, "R8:100000"},
      {3, "1E", false, "empty"},
      {3, "1E+", false, "empty"},
      {3, "1.0E5", true, "R8:100000"},
      {3, "7", true, "R8:7"},
      {3, "abc", false, "empty"},
      // A decimal or float needs a digit: signs, currency and percent alone
      // are no 0, nor is an empty text.
      {2, "$", false, "empty"},
      {2, "%", false, "empty"},
      {2, "$%", false, "empty"},
      {2, "+", false, "empty"},
      {2, "-", false, "empty"},
      {2, "", false, "empty"},
      {2, ".", false, "empty"},
      {3, "$", false, "empty"},
      {3, "-", false, "empty"},
      {3, "", false, "empty"},
      {4, "12/31/2020", true, "S:2020-12-31"},
      {4, "2000-02-29", true, "S:2000-02-29"},
      {4, "2001-02-29", false, "empty"},
      {4, "2001-02-30", false, "empty"},
      {4, "2001-13-01", false, "empty"},
      {5, "23.59.59", true, "S:23.59.59"},
      {5, "25.00.00", false, "empty"},
      {5, "10.61.00", false, "empty"},
      // A time is a time of day or refused, never midnight.
      {5, "12.30", true, "S:12.30.00"},
      {5, "9:05", true, "S:09.05.00"},
      {5, "1:30 PM", true, "S:13.30.00"},
      {5, "2020-12-31", false, "empty"},
      {5, "1.5", false, "empty"},
      {5, "3/4", false, "empty"},
      {5, "Jan 5", false, "empty"},
      {5, "12.60", false, "empty"},
      {6, "2001-12-31-23.59.59.000001", true, "S:2001-12-31-23.59.59.000001"},
      {6, "2001-02-30-10.00.00.000000", false, "empty"},
      {6, "2001-12-31-25.00.00.000000", false, "empty"},
      // A timestamp is a date with a time, or a whole date at midnight; the
      // server's form may leave out its fraction.
      {6, "2020-12-31-13.30.00", true, "S:2020-12-31-13.30.00.000000"},
      {6, "2020-12-31-13.30.00.5", true, "S:2020-12-31-13.30.00.500000"},
      {6, "12/31/2020 1:30 PM", true, "S:2020-12-31-13.30.00.000000"},
      {6, "2020-12-31 13:30:05.25", true, "S:2020-12-31-13.30.05.250000"},
      {6, "13:30", false, "empty"},
      {6, "1.5", false, "empty"},
      {6, "5 2020", false, "empty"},
      {6, "2020-12-31", true, "S:2020-12-31-00.00.00.000000"},
      {6, "3/4", false, "empty"},
      {27, "1", false, "empty"},
  };
  Target(0, "");
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << "type " << r.type << " \"" << r.text << "\"");
    // The control stays and its text alone changes, while the rule is made anew for each row with
    // that row's type.
    m_form.m_view.SetValue(1, r.text);
    CRuleDataTypeOb rule(r.type, &m_form);
    rule.SetTargetId(1);
    COleVariant value;
    EXPECT_EQ(Holds(rule, &value), r.holds);
    EXPECT_EQ(Repr(value), r.value);
  }
}

TEST_F(RuleChecksTest, DataTypeTargetsAndTheCallersText) {
  CRuleDataTypeOb rule(CRuleOb::kInteger, &m_form);
  rule.SetTargetId(1);
  // Check boxes take "$" as their currency; labels and missing controls fail.
  m_form.m_view.Add(1, "F", new CCheckBoxCtrl, "$12");
  EXPECT_TRUE(Holds(rule));
  CObArray failures;
  CString strText("12");
  // "12" is a good integer and the same control just passed with its own text, so this refusal
  // comes from the kind of control and not from the text.
  EXPECT_FALSE(rule.CheckText(CRuleOb::kInsert, &m_form.m_view, nullptr, &failures, strText));
  // The typed value a check box's column takes is judged as a control's.
  m_form.m_view.Add(1, "F", new CTypedTextBoxCtrl(496, CFormCtrl::kCheckBox), "1");
  CRuleValueOb one(CRuleOb::kEqual, &m_form);
  one.SetTargetId(1);
  one.SetValue("1");
  EXPECT_TRUE(Holds(one));
  m_form.m_view.Add(1, "F", new CLabelCtrl, "12");
  EXPECT_FALSE(Holds(rule));
  m_form.m_view.Add(1, "F", nullptr, "12");
  EXPECT_FALSE(Holds(rule));

  // CheckText judges the given text and writes back what it judged: a
  // decimal separator and "0" for numbers without one, TIME in ISO form
  // when the value is wanted.
  Target(0, "ignored");
  // Asking for the value changes what is written back. The time text is rewritten only then, but a
  // decimal gets its ".0" either way, placed before a trailing blank: "12 " becomes "12.0 ".
  const struct {
    int type;
    const char* text;
    bool wantValue;
    bool holds;
    const char* written;
    const char* value;
  } given[] = {
      {CRuleOb::kTime, " 23:59:59 ", true, true, "23.59.59", "S:23.59.59"},
      {CRuleOb::kTime, " 23:59:59 ", false, true, " 23:59:59 ", "empty"},
      {CRuleOb::kDecimal, "12", true, true, "12.0", "S:12.0"},
      {CRuleOb::kDecimal, "12 ", false, true, "12.0 ", "empty"},
      {CRuleOb::kDecimal, "1.5", true, true, "1.5", "S:1.5"},
      {CRuleOb::kFloat, "1E5", true, true, "1.0E5", "R8:100000"},
      {CRuleOb::kFloat, "$7", true, true, "$7.0", "R8:7"},
      {CRuleOb::kInteger, "12", true, true, "12", "I4:12"},
      {CRuleOb::kDate, "12/31/2020", true, true, "12/31/2020", "S:2020-12-31"},
  };
  for (const auto& g : given) {
    SCOPED_TRACE(testing::Message() << g.type << " \"" << g.text << "\"");
    CRuleDataTypeOb typed(g.type, &m_form);
    typed.SetTargetId(1);
    CString text(g.text);
    COleVariant value;
    failures.RemoveAll();
    // A null pointer is how a caller says that it does not want the typed value.
    EXPECT_EQ(typed.CheckText(CRuleOb::kInsert, &m_form.m_view, nullptr, &failures, text,
                              g.wantValue ? &value : nullptr) != FALSE,
              g.holds);
    EXPECT_EQ(text, g.written);
    EXPECT_EQ(Repr(value), g.value);
  }
  // The separator is the locale's.
  SetLocaleForTesting(0x0407);
  CRuleDataTypeOb decimal(CRuleOb::kDecimal, &m_form);
  decimal.SetTargetId(1);
  // The point groups digits in this locale, so the number is 1234. The text gets the local ",0",
  // while the value is delivered in the neutral form "1234.0".
  CString german("1.234");
  COleVariant value;
  EXPECT_TRUE(decimal.CheckText(CRuleOb::kInsert, &m_form.m_view, nullptr, &failures, german, &value));
  EXPECT_EQ(german, "1.234,0");
  EXPECT_EQ(Repr(value), "S:1234.0");
  SetLocaleForTesting(0x0409);
  // A rule whose events exclude the operation holds without looking.
  CRuleDataTypeOb never(CRuleOb::kInteger, &m_form);
  never.SetTargetId(1);
  // The control's text is still "ignored", which is no integer. The rule can hold only because the
  // insert event is switched off.
  never.SetOnInsert(FALSE);
  EXPECT_TRUE(Holds(never));
}

TEST_F(RuleChecksTest, DescriptorsCheckTypedTextsWithTheRules) {
  // BIGINT takes the integer rule's parsing and message within 64 bits;
  // NUMERIC and ROWID texts take the integer rule, 488 the decimal rule.
  struct Row {
    SHORT type;
    const char* text;
    bool ok;
    const char* value;
  } rows[] = {
      {492, "1,234", true, "I8:1234"},
      {492, "9,223,372,036,854,775,807", true, "I8:9223372036854775807"},
      {493, "-9223372036854775808", true, "I8:-9223372036854775808"},
      {492, "9223372036854775808", false, "empty"},
      {492, "(5)", true, "I8:-5"},
      {492, "$ 12", true, "I8:12"},
      {492, "1.0E3", true, "I8:1000"},
      {492, "12.50E1", true, "I8:125"},
      {492, "1.5", false, "empty"},
      {492, "1E30", false, "empty"},
      {492, "x", false, "empty"},
      {504, "1,234", true, "I4:1234"},
      {504, "1.5", false, "empty"},
      {904, "12", true, "I4:12"},
      {904, "AB", false, "empty"},
      {488, "1,234.5", true, "S:1234.5"},
      {488, "x", false, "empty"},
  };
  Target(0, "");
  // The reference stays usable because the loop never replaces control 1; the later additions use
  // ids 2 and 3.
  CFormCtrl& ctrl = *m_form.m_view.m_controls.at(1).ctrl;
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.type << " \"" << r.text << "\"");
    CString message;
    COleVariant value;
    // The type is passed in with the text, so one control made with type 0 serves all rows.
    EXPECT_EQ(ctrl.ValidateValue(m_form.m_view, 0, r.type, r.text, message, &value, FALSE) != FALSE, r.ok);
    EXPECT_EQ(Repr(value), r.value);
    // The integer message is expected for refused rows except type 488, which goes through the
    // decimal rule.
    if (!r.ok && r.type != 488) {
      EXPECT_EQ(message, "F 必須具有有效的整數格式。");
    }
  }
  // The control's value on a BIGINT column: the same check.
  m_form.m_view.Add(2, "Big", new CTypedTextBoxCtrl(492), "1,234,567,890,123");
  // The number needs more than 32 bits, so a path that went through a long would not return it
  // intact.
  COleVariant value;
  EXPECT_TRUE(m_form.m_view.GetObjectCtrl(2)->CheckValue(m_form.m_view, nullptr, &value, FALSE));
  EXPECT_EQ(Repr(value), "I8:1234567890123");

  // List and grid controls name the bound column in their messages.
  const struct {
    LONG controlType;
    const char* message;
  } kinds[] = {{CFormCtrl::kTextBox, "L 必須具有有效的小整數格式。"},
               {CFormCtrl::kComboBox, "L 必須具有有效的小整數格式。"},
               {CFormCtrl::kListExt, "SALARY 必須具有有效的小整數格式。"},
               {CFormCtrl::kGrid, "SALARY 必須具有有效的小整數格式。"}};
  for (const auto& k : kinds) {
    SCOPED_TRACE(k.controlType);
    // Replaces control 3 with one of the next kind and sets its column. The first two kinds name
    // the control, "L", in the message and the last two the column, "SALARY".
    m_form.m_view.Add(3, "L", new CTypedTextBoxCtrl(0, k.controlType)).column = "SALARY";
    CString message;
    // 70000 is a sound number but beyond the small integer's upper limit of 32767, so this tests
    // the range and not the spelling.
    EXPECT_FALSE(m_form.m_view.GetObjectCtrl(3)->ValidateValue(m_form.m_view, 0, 500, "70000", message, nullptr,
                                                                 FALSE));
    EXPECT_EQ(message, k.message);
  }
}

TEST_F(RuleChecksTest, NullAgainstEnterNullAs) {
  // The value is trimmed and then compared exactly: " - " is NULL when the text is "-", but "null"
  // is not when it is "NULL". An empty value is not NULL either unless the text says so.
  struct Row {
    const char* enterNullAs;
    const char* value;
    bool isNull;
  } rows[] = {
      {"-", "-", true}, {"-", "", false}, {"-", " - ", true}, {"NULL", "NULL", true}, {"NULL", "-", false},
      {"NULL", "null", false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.enterNullAs << " / \"" << r.value << "\"");
    Target(0, r.value);
    m_form.m_view.m_strEnterNullAs = r.enterNullAs;
    EXPECT_EQ(Holds(*Make<CRuleNullValOb>(CRuleOb::kIsNull)), r.isNull);
    // The two rules have to be exact opposites for every value.
    EXPECT_EQ(Holds(*Make<CRuleNullValOb>(CRuleOb::kIsNotNull)), !r.isNull);
  }
}

TEST_F(RuleChecksTest, EnterNullAsComesFromTheProfileByDefault) {
  // The application object has to exist before the profile is written, and it must still exist
  // when the setting is read back.
  CWinApp app("Quenzel");
  app.SetRegistryKey("QBX");
  app.WriteProfileString("Options", "EnterNullAs", "<null>");
  IRuleView& view = m_form.m_view;
  // The qualified call bypasses the test view's own override and runs the default of the
  // interface, which is what reads the profile.
  EXPECT_EQ(view.IRuleView::GetEnterNullAs(), "<null>");
}

TEST_F(RuleChecksTest, LengthsCountCharactersAfterTrimming) {
  // Types 17 to 22 are equal, not equal, greater, greater or equal, less, and less or equal. "中文"
  // has length 2 though it takes 6 bytes in UTF-8, so type 17 holds for 2 and type 18 holds for 4.
  struct Row {
    int type;
    const char* value;
    int length;
    bool holds;
  } rows[] = {
      {17, " ab ", 2, true},  {17, "中文", 2, true},  {18, "中文", 4, true}, {19, "abc", 2, true},
      {19, "ab", 2, false},   {20, "ab", 2, true},    {21, "a", 2, true},    {21, "中文字", 3, false},
      {22, "中文字", 3, true}, {17, "", 0, true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.type << " \"" << r.value << "\" " << r.length);
    Target(0, r.value);
    auto rule = Make<CRuleLengthOb>(r.type);
    rule->SetLength(r.length);
    EXPECT_EQ(Holds(*rule), r.holds);
  }
}

TEST_F(RuleChecksTest, BlanksAndCharacterSets) {
  // The character set rules go through a registered component, so this has to run before the first
  // of them is checked.
  KoltRegisterFactories();
  // Outer blanks are trimmed before the search, so " AB " has none. Accented letters count as
  // double-byte here: "éà" passes that rule, while "café" mixes both kinds and passes neither. An
  // empty text passes all three.
  struct Row {
    const char* value;
    bool noBlanks, single, dbl;
  } rows[] = {
      {"A B", false, true, false}, {" AB ", true, true, false}, {"", true, true, true},
      {"中文", true, false, true}, {"a中", true, false, false}, {"café", true, false, false},
      {"éà", true, false, true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.value);
    Target(0, r.value);
    EXPECT_EQ(Holds(*Make<CRuleNoBlanksOb>(CRuleOb::kNoBlanks)), r.noBlanks);
    EXPECT_EQ(Holds(*Make<CRuleCharSetOb>(CRuleOb::kSingleByte)), r.single);
    EXPECT_EQ(Holds(*Make<CRuleCharSetOb>(CRuleOb::kDoubleByte)), r.dbl);
  }
}

TEST_F(RuleChecksTest, ComparisonsAreTypedByTheColumn) {
  // Types 7 to 12 are equal, not equal, greater, greater or equal, less, and less or equal, with
  // the control's value on the left. "9" against "10" with type 9 fails on column type 496, where
  // numbers are compared, but holds without a descriptor, where the text "9" sorts after "10".
  struct Row {
    SHORT sqlType;  // 0: no descriptor, texts compared
    int type;
    const char* operand;
    const char* value;
    bool holds;
  } rows[] = {
      {496, 9, "10", "9", false},
      {496, 9, "10", "11", true},
      {496, 10, "999", "1,000", true},
      {496, 7, "10", "010", true},
      {496, 8, "10", "10", false},
      {496, 9, "abc", "5", false},
      // An operand with a fraction on an integer column compares by value.
      {496, 9, "2.5", "3", true},
      {496, 9, "2.5", "2", false},
      {500, 12, "2.5", "2", true},
      {500, 12, "2.5", "3", false},
      {496, 7, "2.0", "2", true},
      {496, 11, "10", "x", false},
      {0, 9, "10", "9", true},
      {0, 11, "b", "a", true},
      {452, 9, "B", "a", true},
      {485, 9, "123456789012345678.01", "123456789012345678.02", true},
      {485, 12, "9.75", "10.5", false},
      {485, 10, "-2.50", "-2.5", true},
      {384, 9, "12/31/2020", "2021-01-01", true},
      {384, 10, "12/31/2020", "12/31/2020", true},
      {384, 11, "12/31/2020", "2020-12-31", false},
      {388, 11, "12:00:00", "11.59.59", true},
  };
  // The long 485 row needs exact decimals. Near 123456789012345678 neighbouring doubles are 16
  // apart, so a comparison through double would find .01 and .02 equal and the greater rule would
  // fail.
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.sqlType << " type " << r.type << " " << r.value << " vs " << r.operand);
    Target(r.sqlType, r.value, r.sqlType != 0);
    auto rule = Make<CRuleValueOb>(r.type);
    rule->SetValue(r.operand);
    EXPECT_EQ(Holds(*rule), r.holds);
  }
}

TEST_F(RuleChecksTest, AnOperandThatIsNoDateFailsWithTheDateMessage) {
  Target(384, "2020-01-01");
  auto rule = Make<CRuleValueOb>(CRuleOb::kGreater);
  rule->SetValue("2020-02-30");
  // The rule has its own message beforehand, so the check below shows that a bad operand replaces
  // even that one.
  rule->SetMessage("own");
  EXPECT_FALSE(Holds(*rule));
  EXPECT_EQ(rule->GetMessage(), "在驗證規則中指定的日期格式無效。");
}

TEST_F(RuleChecksTest, RangesIncludeBothBoundsAndNormaliseDates) {
  // Without a descriptor the bounds work as texts: "100" lies between "10" and "20", and "3" lies
  // above both. A low bound that is no date makes the rule fail, even for a value below the high
  // bound.
  struct Row {
    SHORT sqlType;
    const char* low;
    const char* high;
    const char* value;
    bool holds;
  } rows[] = {
      {496, "10", "20", "10", true},
      {496, "10", "20", "20", true},
      {496, "10", "20", "9", false},
      {496, "1", "5", "3", true},
      {496, "1.5", "10", "1", false},
      {496, "1.5", "10", "2", true},
      {500, "1.5", "9.5", "10", false},
      {0, "10", "20", "100", true},
      {0, "10", "20", "3", false},
      {384, "01/01/2020", "12/31/2020", "2020-06-15", true},
      {384, "01/01/2020", "12/31/2020", "12/31/2020", true},
      {384, "01/01/2020", "12/31/2020", "2021-01-01", false},
      {384, "2020-02-30", "12/31/2020", "2020-06-15", false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.sqlType << " " << r.value << " in " << r.low << ".." << r.high);
    Target(r.sqlType, r.value, r.sqlType != 0);
    auto rule = Make<CRuleValBetweenOb>(CRuleOb::kBetween);
    rule->SetLowValue(r.low);
    rule->SetHighValue(r.high);
    EXPECT_EQ(Holds(*rule), r.holds);
  }
}

// Operands and bounds that name other controls compare with their values,
// typed as the rule's column is.
TEST_F(RuleChecksTest, OperandsNamingControlsTakeTheirValues) {
  struct Row {
    SHORT sqlType;
    const char* lo;
    const char* hi;
    const char* value;
    bool holds;
  } rows[] = {
      {496, "5", "10", "5", true},
      {496, "5", "10", "10", true},
      {496, "5", "10", "4", false},
      {496, "5", "10", "11", false},
      {448, "b", "d", "c", true},
      {448, "b", "d", "e", false},
      {384, "2020-01-01", "12/31/2020", "2020-06-15", true},
      {384, "2020-01-01", "12/31/2020", "2021-01-01", false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.sqlType << " " << r.value << " in [" << r.lo << ".." << r.hi << "]");
    Target(r.sqlType, r.value);
    // The named controls have no descriptor of their own, so the type must come from the rule's
    // column. For 5 to 10 on column type 496 this matters: as texts, "5" sorts after "10" and no
    // value could lie between them.
    m_form.m_view.Add(2, "LO", nullptr, r.lo);
    m_form.m_view.Add(3, "HI", nullptr, r.hi);
    auto between = Make<CRuleValBetweenOb>(CRuleOb::kBetween);
    // The brackets mark the text as a control's name rather than a literal bound.
    between->SetLowValue("[LO]");
    between->SetHighValue("[HI]");
    EXPECT_EQ(Holds(*between), r.holds);
    auto atLeast = Make<CRuleValueOb>(CRuleOb::kGreaterOrEqual);
    atLeast->SetValue("[LO]");
    auto atMost = Make<CRuleValueOb>(CRuleOb::kLessOrEqual);
    atMost->SetValue("[HI]");
    // A lower and an upper limit taken together have to agree with the between rule, including at
    // both ends.
    EXPECT_EQ(Holds(*atLeast) && Holds(*atMost), r.holds);
  }
}

TEST_F(RuleChecksTest, WrittenListsAndTextPatterns) {
  // An empty list holds for every type tried here, "equal" and "not equal" alike. One invalid date
  // in a list fails the rule even when another entry matches. For patterns, 14 looks anywhere, 15
  // at the start and 16 at the end, and case counts.
  struct Row {
    SHORT sqlType;
    int type;
    std::vector<const char*> values;
    const char* value;
    bool holds;
  } rows[] = {
      {0, 7, {"a", "b", "c"}, "b", true},
      {0, 7, {"a", "b", "c"}, "d", false},
      {0, 8, {"a", "b", "c"}, "d", true},
      {0, 8, {"a", "b", "c"}, "a", false},
      {0, 7, {}, "x", true},
      {0, 8, {}, "x", true},
      {0, 7, {"A  "}, "A", true},
      {384, 7, {"12/31/2020"}, "2020-12-31", true},
      {384, 7, {"2020-02-30", "2020-12-31"}, "2020-12-31", false},
      {0, 14, {"zz", "ab"}, "xaby", true},
      {0, 14, {"AB"}, "xaby", false},
      {0, 15, {"ab"}, "abab", true},
      {0, 15, {""}, "anything", true},
      {0, 15, {"abc"}, "ab", false},
      {0, 16, {"ab"}, "abab", true},
      {0, 16, {"文"}, "中文", true},
      {0, 16, {"ba"}, "abab", false},
      {0, 14, {}, "x", true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.sqlType << " type " << r.type << " \"" << r.value << "\"");
    Target(r.sqlType, r.value, r.sqlType != 0);
    CStringArray values;
    for (const char* v : r.values) values.Add(v);
    // Types 7 and 8 belong to the list rule and the remaining types in the table to the pattern
    // rule.
    if (r.type == 7 || r.type == 8) {
      auto rule = Make<CRuleListOb>(r.type);
      rule->SetValues(values);
      EXPECT_EQ(Holds(*rule), r.holds);
    } else {
      auto rule = Make<CRuleStringOb>(r.type);
      rule->SetValues(values);
      EXPECT_EQ(Holds(*rule), r.holds);
    }
  }
}

// "Must equal one of" and "must not equal one of" compare as "must equal"
// does: by the column's type, so 1.50 is 1.5 on a DECIMAL column and
// 1,000 is 1000 on an INTEGER one; a listed value that is no number of
// the type equals nothing.
TEST_F(RuleChecksTest, ListsCompareByTypeAsSingleValuesDo) {
  struct Row {
    SHORT sqlType;
    std::vector<const char*> values;
    const char* value;
    bool equal;
  } rows[] = {
      {485, {"1.5"}, "1.50", true},
      {484, {"-2.50"}, "-2.5", true},
      {485, {"7", "1.5"}, "1.51", false},
      {497, {"1000"}, "1,000", true},
      {496, {"x", "10"}, "010", true},
      {496, {"x"}, "10", false},
      {481, {"0.25"}, ".250", true},
      {452, {"A  "}, "A", true},
      {452, {"a"}, "A", false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.sqlType << " \"" << r.value << "\"");
    Target(r.sqlType, r.value);
    CStringArray values;
    for (const char* v : r.values) values.Add(v);
    for (int type : {7, 8}) {
      auto rule = Make<CRuleListOb>(type);
      rule->SetValues(values);
      // One column of the table serves both rules. For type 8 the right side is false, so the rule
      // is expected to hold exactly when equal is false: "10" against a list of "x" fails as type
      // 7 and holds as type 8.
      EXPECT_EQ(Holds(*rule), r.equal == (type == 7)) << "list rule " << type;
    }
    // A row with one listed value can also be put to the single-value rule, and both must then
    // give the same answer.
    if (r.values.size() == 1 && std::string(r.values[0]) != "x" && r.sqlType != 452) {
      auto single = Make<CRuleValueOb>(CRuleOb::kEqual);
      single->SetValue(r.values[0]);
      EXPECT_EQ(Holds(*single), r.equal) << "the single-value rule agrees";
    }
  }
}

// Every rule kind that compares (equal, not equal, greater, greater or
// equal, less, less or equal, between, equal to one of, not equal to any
// of) over values typed in every format their column's type accepts: the
// verdict is the one the values themselves give. ORLUND_SEARCH_COUNT sets
// the number of checks per type, ORLUND_SEARCH_SEED the seed (printed on
// failure).
TEST_F(RuleChecksTest, ComparisonsByTypeHoldInEveryTypedFormat) {
  const char* pszCount = std::getenv("ORLUND_SEARCH_COUNT");
  const char* pszSeed = std::getenv("ORLUND_SEARCH_SEED");
  // At least one check runs for each type. A setting that is no number reads as 0 and is raised to
  // 1.
  const int nCount = pszCount ? std::max(1, std::atoi(pszCount)) : 300;
  const unsigned nSeed = pszSeed ? unsigned(std::strtoul(pszSeed, nullptr, 10)) : 20261216u;
  SCOPED_TRACE(testing::Message() << "ORLUND_SEARCH_SEED=" << nSeed);
  std::mt19937 rng(nSeed);
  // Gives 0 to n - 1, so n must be at least 1. The value formats draw from the same generator,
  // which means that adding or moving a call changes every later draw for a given seed.
  auto pick = [&](int n) { return int(std::uniform_int_distribution<int>(0, n - 1)(rng)); };
  auto print = [](const char* format, auto... args) {
    char buf[64];
    snprintf(buf, sizeof buf, format, args...);
    return std::string(buf);
  };
  // A whole number with thousands separators.
  auto grouped = [](long long n) {
    // Expects a number that is not negative, since a minus sign would be counted as a digit; the
    // callers pass absolute values. A comma goes in where the digits left are a multiple of three:
    // 1500 gets one at index 1 and becomes "1,500".
    std::string digits = std::to_string(n), out;
    for (size_t i = 0; i < digits.size(); ++i) {
      if (i && (digits.size() - i) % 3 == 0) out += ',';
      out += digits[i];
    }
    return out;
  };
  // Each type: its code, the range of its values (in the unit below) and
  // how a value is typed in one of its formats.
  struct Kind {
    SHORT sqlType;
    int dataType;  // the data-type rule's type
    int lo, hi;
    std::function<std::string(int)> typed;
  };
  const Kind kinds[] = {
      {497, 1, -1500, 1500,
       [&](int v) {
         const int a = std::abs(v);
         switch (pick(5)) {
           case 0: return std::to_string(v);
           case 1: return v < 0 ? "(" + grouped(a) + ")" : grouped(a);
           case 2: return " " + std::to_string(v) + " ";
           // Zeros behind the point still leave a whole number, so the integer type has to accept
           // this form.
           case 3: return std::to_string(v) + ".00";
           default: return (v < 0 ? "-" : "") + print("%04d", a);
         }
       }},
      {485, 2, -150000, 150000,  // hundredths
       [&](int v) {
         const int a = std::abs(v), whole = a / 100, cents = a % 100;
         // The sign is kept apart because the whole part may be 0: -50 hundredths is "-0.50", and
         // printing the whole part alone would lose the minus.
         const std::string sign = v < 0 ? "-" : "";
         switch (pick(6)) {
           case 0: return sign + print("%d.%02d", whole, cents);
           case 1: return sign + print("%d.%02d0", whole, cents);
           // One decimal is typed only when the second is 0, so 12.50 may become "12.5" but 12.34
           // keeps both digits.
           case 2: return cents % 10 == 0 ? sign + print("%d.%d", whole, cents / 10) : sign + print("%d.%02d", whole, cents);
           case 3: return v < 0 ? print("(%s.%02d)", grouped(whole).c_str(), cents) : print("%s.%02d", grouped(whole).c_str(), cents);
           case 4: return v < 0 ? sign + print("%d.%02d", whole, cents) : print("%d.%02d $", whole, cents);
           default: return sign + print("%d.%02dE0", whole, cents);
         }
       }},
      {481, 3, -4000, 4000,  // quarters
       [&](int v) {
         const int a = std::abs(v);
         const std::string sign = v < 0 ? "-" : "";
         // Quarters have exact binary forms, so no rounding can blur a comparison of floats. For
         // example, 7 quarters are 1.75.
         const int whole = a / 4, part = a % 4 * 25;
         switch (pick(4)) {
           case 0: return sign + print("%d.%02d", whole, part);
           case 1: return sign + print("%d.%02d0", whole, part);
           case 2: return v < 0 ? print("(%d.%02d)", whole, part) : print("%d.%02d", whole, part);
           default: return sign + print("%d.%02d0E0", whole, part);
         }
       }},
      {385, 4, 0, 3 * 12 * 28 - 1,  // days of 28-day months from 2019
       [&](int v) {
         // With 28 days to a month each date exists and later numbers are later dates. Number 400
         // gives year 2019 + 1, month 1 + 14 % 12 = 3 and day 1 + 8 = 9, which is 2020-03-09. The
         // last one, 1007, is 2021-12-28.
         const int y = 2019 + v / (12 * 28), m = 1 + v / 28 % 12, d = 1 + v % 28;
         switch (pick(3)) {
           case 0: return print("%04d-%02d-%02d", y, m, d);
           case 1: return print("%02d/%02d/%04d", m, d, y);
           default: return print("%02d.%02d.%04d", d, m, y);
         }
       }},
      {388, 5, 0, 24 * 3600 - 1,  // seconds
       [&](int v) {
         // Number 3725 gives 1 hour, 2 minutes and 5 seconds.
         const int h = v / 3600, m = v / 60 % 60, sec = v % 60;
         return pick(2) ? print("%02d.%02d.%02d", h, m, sec) : print("%02d:%02d:%02d", h, m, sec);
       }},
  };
  for (const Kind& k : kinds) {
    SCOPED_TRACE(testing::Message() << "type " << k.sqlType);
    // Values near each other, so that equal ones come up often.
    const int span = std::min(k.hi - k.lo, 40);
    for (int n = 0; n < nCount; ++n) {
      // The base stops short of the upper limit by the span, so that base plus span stays in
      // range. For the first kind the highest base is 1460 and the highest value 1500.
      const int base = k.lo + pick(k.hi - k.lo - span + 1);
      auto value = [&] { return base + pick(span + 1); };
      // The three are drawn in this order, since declarators are initialised from left to right.
      // Two of them are equal about once in 41 draws, the span being 40.
      const int x = value(), a = value(), b = value();
      const std::string typed = k.typed(x), first = k.typed(a), second = k.typed(b);
      SCOPED_TRACE(testing::Message() << "\"" << typed << "\" (" << x << ") against \"" << first << "\" (" << a
                                      << ") and \"" << second << "\" (" << b << ")");
      Target(k.sqlType, typed);
      {
        // Checked first, so that a text the type refuses is reported as such and not as a wrong
        // comparison.
        CRuleDataTypeOb check(k.dataType, &m_form);
        check.SetTargetId(1);
        ASSERT_TRUE(Holds(check)) << "the type accepts the value as typed";
      }
      const int type = 7 + pick(6);
      auto single = Make<CRuleValueOb>(type);
      single->SetValue(first.c_str());
      // The order follows the type numbers 7 to 12, so type - 7 picks the verdict.
      const bool holds[] = {x == a, x != a, x > a, x >= a, x < a, x <= a};
      EXPECT_EQ(Holds(*single), holds[type - 7]) << "value rule " << type;
      auto between = Make<CRuleValBetweenOb>(CRuleOb::kBetween);
      between->SetLowValue(first.c_str());
      between->SetHighValue(second.c_str());
      // The bounds are not put in order. When the first is above the second, nothing lies between
      // them and the rule must fail.
      EXPECT_EQ(Holds(*between), a <= x && x <= b) << "between";
      CStringArray list;
      list.Add(first.c_str());
      list.Add(second.c_str());
      for (int listType : {7, 8}) {
        auto rule = Make<CRuleListOb>(listType);
        rule->SetValues(list);
        EXPECT_EQ(Holds(*rule), (x == a || x == b) == (listType == 7)) << "list rule " << listType;
      }
      // One failure is enough, because the trace holds the seed and the three values. Leaving
      // early is fine, as TearDown restores the locale.
      if (HasFailure()) return;
    }
  }
}

TEST_F(RuleChecksTest, ColumnValuesOfAnUnboundControlAndControlsWithoutText) {
  Target(0, "x");
  auto rule = Make<CRuleListOb>(CRuleOb::kEqual);
  rule->SetSource(CRuleValueList::kColumnValues);
  // The expected box is announced before the check that raises it. Reading column values needs a
  // column, and this control is linked to none.
  ExpectMessageBox(IDOK, "控制項未連結至直欄。");
  EXPECT_FALSE(Holds(*rule));

  m_form.m_view.m_controls[1].dataBound = false;
  ExpectMessageBox(IDOK, "控制項沒有「文字」內容。");
  EXPECT_FALSE(Holds(*Make<CRuleNoBlanksOb>(CRuleOb::kNoBlanks)));
  // Besides showing the message, the failed check has to move the focus to the control concerned.
  EXPECT_EQ(m_form.m_view.m_nFocus, 1);
}

TEST_F(RuleChecksTest, Texts) {
  Target(0, "");
  CStringArray values;
  for (const char* v : {"a", "b", "c"}) values.Add(v);
  auto list = Make<CRuleListOb>(CRuleOb::kEqual);
  list->SetValues(values);
  CString s;
  list->GetText(s);
  // The values are joined with commas, and the last one with the word for "or".
  EXPECT_EQ(s, "F 必須等於 a, b 或 c。");
  list->GetDescription(s);
  EXPECT_EQ(s, "F 必須等於 下列值之一：\r\na\r\nb\r\nc。\r\n\r\n在下列情況下，套用此規則：\r\n"
               "- 正在表格中插入列。\r\n- 正在更新表格中的列。\r\n- 選取表格中的一列。\r\n- 正在刪除表格中的列。\r\n");
  // With this source the first value is taken as the statement, so the text quotes "a" and leaves
  // out the others.
  list->SetSource(CRuleValueList::kSelect);
  list->GetText(s);
  EXPECT_EQ(s, "F 必須等於 SELECT 陳述式傳回的值之一\"a\"。");

  auto value = Make<CRuleValueOb>(CRuleOb::kGreater);
  value->SetValue("10");
  value->GetText(s);
  EXPECT_EQ(s, "F 必須大於 10。");
  // The given field name takes the place of the control's name "F" in the texts that follow. With
  // two events switched off, the description lists the remaining two.
  value->SetFieldName("Amount");
  value->SetOnInsert(FALSE);
  value->SetOnDelete(FALSE);
  value->GetDescription(s);
  EXPECT_EQ(s, "Amount 必須大於 10。\r\n\r\n在下列情況下，套用此規則：\r\n- 正在更新表格中的列。\r\n- 選取表格中的一列。\r\n");
  value->GetPromptText(s);
  EXPECT_EQ(s, "Amount 必須大於(&G)：");
  value->GetSelectPrompt(s);
  EXPECT_EQ(s, "");

  auto between = Make<CRuleValBetweenOb>(CRuleOb::kBetween);
  between->SetLowValue("1");
  between->SetHighValue("5");
  between->GetText(s);
  EXPECT_EQ(s, "F 必須介於 1 和 5。");
  auto length = Make<CRuleLengthOb>(CRuleOb::kLengthLess);
  length->SetLength(8);
  length->GetText(s);
  EXPECT_EQ(s, "F 的長度必須小於 8。");
  // A field name with a point of its own keeps it.
  length->SetFieldName("T.F");
  length->GetText(s);
  EXPECT_EQ(s, "T.F 的長度必須小於 8。");
  auto type = Make<CRuleDataTypeOb>(CRuleOb::kDate);
  type->GetText(s);
  EXPECT_EQ(s, "F 必須具有有效的日期格式。");
  type->SetMessage("F 必須具有有效的日期格式。");
  // The message is compared by its text, so setting the very words that the rule would generate
  // still counts as the default.
  EXPECT_TRUE(type->UsesDefaultMessage());
  type->SetMessage("Other");
  EXPECT_FALSE(type->UsesDefaultMessage());
}

TEST_F(RuleChecksTest, MessageBoxCarriesTheHelpContext) {
  auto rule = Make<CRuleNoBlanksOb>(CRuleOb::kNoBlanks);
  rule->AssignMessage("No blanks here");
  rule->SetHelpContext(4242);
  rule->SetHelpFile("rules.hlp");
  // The rule finds the application through AfxGetApp, so this object has to exist before the
  // message is shown.
  CWinApp app("Quenzel");
  app.m_pszHelpFilePath = "app.hlp";
  std::string helpDuringBox;
  SetMessageBoxPresenter([&](HWND, const MessageBoxCall& call) {
    // Copied while the box is up, because the rule's help file is in place just for that time.
    helpDuringBox = AfxGetApp()->m_pszHelpFilePath;
    EXPECT_EQ(call.text, "No blanks here");
    EXPECT_EQ(call.helpId, 4242u);
    return IDOK;
  });
  rule->ShowMessage();
  // The presenter refers to local variables of this test, so it has to be removed before they go
  // out of scope.
  SetMessageBoxPresenter(nullptr);
  EXPECT_EQ(helpDuringBox, "rules.hlp");
  // Showing the message must put the application's own help path back afterwards.
  EXPECT_STREQ(app.m_pszHelpFilePath, "app.hlp");
}

}  // namespace ruletest

}  // namespace rule_checks_test
