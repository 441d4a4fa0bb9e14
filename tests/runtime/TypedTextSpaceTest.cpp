// Every type's check over generated texts, written in each style the check
// takes and out of every style: a text is refused, or the value it becomes
// reads the same when written back (the same numbers, in some style the
// check takes). A text written from a known value in an accepted style must
// give that value. The seed is fixed; ORLUND_SPACE_COUNT asks for more
// texts and ORLUND_SPACE_SEED for another seed, printed on failure.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "com/OleVariant.h"
#include "foundations/SqlDate.h"
#include "foundations/SqlTime.h"
#include "foundations/SqlTimestamp.h"
#include "runtime/RuleLookup.h"
#include "tests/runtime/RuleTestSupport.h"
#include "win32/LocaleData.h"

namespace ruletest {
namespace typed_text_space_test {

constexpr SHORT kDate = 384, kTime = 388, kTimestamp = 392, kFloat = 480, kDecimal = 484, kInteger = 496,
                kSmallInt = 500, kChar = 452;

// The digit runs of a text as numbers, leading zeros dropped.
std::vector<std::string> Numbers(const std::string& s) {
  std::vector<std::string> out;
  for (size_t i = 0; i < s.size();) {
    if ((s[i] == 'J' || s[i] == 'j') && s.compare(i + 1, 2, "an") == 0) {
      out.push_back("1");  // the one month name the texts hold
      i += 3;
      continue;
    }
    if (s[i] < '0' || s[i] > '9') {
      ++i;
      continue;
    }
    size_t j = i;
    while (j < s.size() && s[j] >= '0' && s[j] <= '9') ++j;
    std::string run = s.substr(i, j - i);
    run.erase(0, std::min(run.find_first_not_of('0'), run.size() - 1));
    out.push_back(run);
    i = j;
  }
  return out;
}

// TRUE when the text's numbers are those of the written value, trailing
// zeros of the value (left-out seconds and fraction) allowed; a year typed
// with one or two digits stands for the year of 1950 to 2049 it ends.
bool SameNumbers(const std::string& text, const std::string& written) {
  std::vector<std::string> a = Numbers(text), b = Numbers(written);
  while (b.size() > a.size() && b.back() == "0") b.pop_back();
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i] == b[i]) continue;
    const bool completedYear = a[i].size() <= 2 && b[i].size() == 4 && std::stoi(b[i]) >= 1950 &&
                               std::stoi(b[i]) <= 2049 && std::stoi(b[i]) % 100 == std::stoi(a[i]);
    if (!completedYear) return false;
  }
  return true;
}

std::string Str(const CString& s) { return s.str(); }

class TypedTextSpaceTest : public RuleTest {
protected:
  void SetUp() override {
    RuleTest::SetUp();
    m_config = std::make_unique<ScopedConfigDir>();
    SetLocaleForTesting(0x0409);
    CSqlDate::ResetRegionalSettings();
    m_form.m_view.Add(1, "F", new CTypedTextBoxCtrl(0), "");
    const char* pSeed = std::getenv("ORLUND_SPACE_SEED");
    const char* pCount = std::getenv("ORLUND_SPACE_COUNT");
    m_nSeed = pSeed ? unsigned(std::strtoul(pSeed, nullptr, 10)) : 93u;
    m_nCount = pCount ? std::atoi(pCount) : 400;
    m_random.seed(m_nSeed);
  }
  void TearDown() override {
    SetLocaleForTesting(0);
    m_config.reset();
    RuleTest::TearDown();
  }

  // The form's typed check of a text on a column of the type; the value as
  // text, or FALSE when refused.
  bool Check(SHORT nType, const std::string& text, std::string& value) {
    CFormCtrl& ctrl = *m_form.m_view.m_controls.at(1).ctrl;
    CString message;
    COleVariant v;
    if (!ctrl.ValidateValue(m_form.m_view, 0, nType, CString(text), message, &v, FALSE)) return false;
    if (v.vt == VT_BSTR) {
      value = Str(CRuleLookup::VariantText(v));
    } else {
      COleVariant copy(v);
      VariantChangeType(&copy, &copy, 0, VT_BSTR);
      value = Str(CRuleLookup::VariantText(copy));
    }
    return true;
  }

  int Uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(m_random); }
  std::string Garbage(const char* alphabet) {
    std::string s;
    const int n = Uniform(0, 8);
    const size_t len = std::strlen(alphabet);
    for (int i = 0; i < n; ++i) s += alphabet[size_t(Uniform(0, int(len) - 1))];
    return s;
  }
  std::string Seed() const { return "seed " + std::to_string(m_nSeed) + " (ORLUND_SPACE_SEED)"; }

  // Out of style: refused, or its numbers read back in one of the styles.
  void ExpectRefusedOrSame(SHORT nType, const std::string& text, const std::vector<std::string>& written) {
    std::string value;
    if (!Check(nType, text, value)) return;
    bool same = false;
    for (const std::string& w : written) same = same || SameNumbers(text, w);
    EXPECT_TRUE(same) << "type " << nType << ": \"" << text << "\" became \"" << value << "\"; " << Seed();
  }

  std::unique_ptr<ScopedConfigDir> m_config;
  std::mt19937 m_random;
  unsigned m_nSeed = 0;
  int m_nCount = 0;
};

// The styles a time value is written back in, and its short forms.
std::vector<std::string> TimeStyles(const CSqlTime& t) {
  std::vector<std::string> out;
  for (int style : {sqlStyleIso, sqlStyleUsa, sqlStyleLocal}) {
    CString s;
    t.Format(s, style);
    out.push_back(Str(s));
  }
  const int h12 = t.hour % 12 ? t.hour % 12 : 12;
  if (t.second == 0) out.push_back(std::to_string(h12) + ":" + std::to_string(t.minute));
  if (t.second == 0 && t.minute == 0) out.push_back(std::to_string(h12));
  return out;
}

std::vector<std::string> DateStyles(const CSqlDate& d) {
  std::vector<std::string> out;
  for (int style : {sqlStyleIso, sqlStyleUsa, sqlStyleEur, sqlStyleLocal}) {
    CString s;
    d.Format(s, style);
    out.push_back(Str(s));
  }
  // A date typed without its year is this year's.
  out.push_back(std::to_string(d.month) + "/" + std::to_string(d.day));
  out.push_back(std::to_string(d.day) + "." + std::to_string(d.month));
  return out;
}

// In each locale the programs are used in: its own date and time forms are
// in style, and its designators among the generated characters.
TEST_F(TypedTextSpaceTest, TimesAndDatesAreRefusedOrMeanTheirValue) {
  for (LCID lcid : {LCID(0x0409), LCID(0x0407), LCID(0x0404)}) {
    SetLocaleForTesting(lcid);
    CSqlDate::ResetRegionalSettings();
    SCOPED_TRACE("locale " + std::to_string(lcid));
    const char* kAlphabet = "0123456789.:/- APMapmJnT";
    // The locale's afternoon word among generated characters.
    const std::string pm = lcid == 0x0404 ? "\xe4\xb8\x8b\xe5\x8d\x88" : lcid == 0x0409 ? "PM" : "";
    for (int n = 0; n < m_nCount; ++n) {
      CSqlTime t{BYTE(Uniform(0, 23)), BYTE(Uniform(0, 59)), BYTE(Uniform(0, 59))};
      CSqlDate d{WORD(Uniform(1900, 2099)), BYTE(Uniform(1, 12)), BYTE(Uniform(1, 28))};
      CString iso;
      t.Format(iso, sqlStyleIso);
      // In style: the value itself.
      for (int style : {sqlStyleIso, sqlStyleJis, sqlStyleLocal}) {
        CString text;
        t.Format(text, style);
        std::string value;
        ASSERT_TRUE(Check(kTime, Str(text), value)) << Str(text) << "; " << Seed();
        EXPECT_EQ(value, Str(iso)) << Str(text) << "; " << Seed();
      }
      {
        // The server's short form: the seconds left out.
        const std::string text = std::to_string(t.hour) + "." + (t.minute < 10 ? "0" : "") + std::to_string(t.minute);
        std::string value;
        ASSERT_TRUE(Check(kTime, text, value)) << text << "; " << Seed();
        EXPECT_TRUE(SameNumbers(text, value)) << text << " became " << value << "; " << Seed();
      }
      CString dateIso;
      d.Format(dateIso, sqlStyleIso);
      for (int style : {sqlStyleIso, sqlStyleUsa, sqlStyleEur, sqlStyleLocal}) {
        CString text;
        d.Format(text, style);
        std::string value;
        ASSERT_TRUE(Check(kDate, Str(text), value)) << Str(text) << "; " << Seed();
        EXPECT_EQ(value, Str(dateIso)) << Str(text) << "; " << Seed();
      }
      CSqlTimestamp ts{d.year, d.month, d.day, t.hour, t.minute, t.second, DWORD(Uniform(0, 999999))};
      CString tsIso;
      ts.Format(tsIso, sqlStyleIso);
      {
        std::string value;
        ASSERT_TRUE(Check(kTimestamp, Str(tsIso), value)) << Str(tsIso) << "; " << Seed();
        EXPECT_EQ(value, Str(tsIso));
        // Without its fraction, and in the regional date and time.
        const std::string whole = Str(tsIso).substr(0, 19);
        ASSERT_TRUE(Check(kTimestamp, whole, value)) << whole << "; " << Seed();
        EXPECT_EQ(value, whole + ".000000");
        CString localDate, localTime;
        d.Format(localDate, sqlStyleLocal);
        t.Format(localTime, sqlStyleLocal);
        const std::string local = Str(localDate) + " " + Str(localTime);
        ASSERT_TRUE(Check(kTimestamp, local, value)) << local << "; " << Seed();
        EXPECT_EQ(value, whole + ".000000") << local << "; " << Seed();
        // A whole date alone is its midnight.
        for (int style : {sqlStyleIso, sqlStyleUsa, sqlStyleEur, sqlStyleLocal}) {
          CString date;
          d.Format(date, style);
          ASSERT_TRUE(Check(kTimestamp, Str(date), value)) << Str(date) << "; " << Seed();
          EXPECT_EQ(value, Str(dateIso) + "-00.00.00.000000") << Str(date) << "; " << Seed();
        }
      }

      // Out of style: a date or a number for a time, a time for a date or a
      // timestamp, and texts made of the characters these styles use.
      const std::string outOfStyle[] = {Str(dateIso),
                                        std::to_string(d.month) + "/" + std::to_string(d.day),
                                        std::to_string(Uniform(0, 23)) + "." + std::to_string(Uniform(0, 9)),
                                        "Jan " + std::to_string(d.day),
                                        std::to_string(d.month) + " " + std::to_string(d.year),
                                        Str(iso),
                                        Garbage(kAlphabet),
                                        Garbage(kAlphabet) + pm + Garbage(kAlphabet),
                                        pm + " " + Garbage(kAlphabet)};
      for (const std::string& text : outOfStyle) {
        SCOPED_TRACE(text);
        CSqlTime parsedTime{};
        std::string value;
        if (Check(kTime, text, value) && parsedTime.Parse(CString(value), sqlStyleIso))
          ExpectRefusedOrSame(kTime, text, TimeStyles(parsedTime));
        CSqlDate parsedDate{};
        if (Check(kDate, text, value) && parsedDate.Parse(CString(value), sqlStyleIso))
          ExpectRefusedOrSame(kDate, text, DateStyles(parsedDate));
        CSqlTimestamp parsedTs{};
        if (Check(kTimestamp, text, value) && parsedTs.Parse(CString(value), sqlStyleIso)) {
          const CSqlDate dd{parsedTs.year, parsedTs.month, parsedTs.day};
          const CSqlTime tt{parsedTs.hour, parsedTs.minute, parsedTs.second};
          std::vector<std::string> written{value};
          for (const std::string& ds : DateStyles(dd))
            for (const std::string& ts2 : TimeStyles(tt)) {
              written.push_back(ds + " " + ts2);
              written.push_back(ts2 + " " + ds);  // a time may come first
            }
          ExpectRefusedOrSame(kTimestamp, text, written);
        }
      }
    }
  }
}

TEST_F(TypedTextSpaceTest, NumbersAndTextsAreRefusedOrMeanTheirValue) {
  const char* kAlphabet = "0123456789.,-+$%() eE";
  for (int n = 0; n < m_nCount; ++n) {
    const long long whole = Uniform(-40000, 40000);
    const int cents = Uniform(0, 99);
    const std::string digits = std::to_string(whole < 0 ? -whole : whole);
    std::string grouped;
    for (size_t i = 0; i < digits.size(); ++i) {
      if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ',';
      grouped += digits[i];
    }
    const bool negative = whole < 0;
    const std::string sign = negative ? "-" : "";
    // In style: signs, parentheses, currency, thousands, percent, blanks.
    const std::string styles[] = {sign + digits, (negative ? "-" : "+") + grouped,
                                  negative ? "(" + digits + ")" : "$" + grouped, sign + digits + "%",
                                  " " + sign + digits + " $ "};
    for (const std::string& text : styles) {
      SCOPED_TRACE(text);
      std::string value;
      const bool smallOk = whole >= -32768 && whole <= 32767;
      EXPECT_EQ(Check(kSmallInt, text, value), smallOk) << Seed();
      if (smallOk) {
        EXPECT_EQ(value, std::to_string(whole));
      }
      ASSERT_TRUE(Check(kInteger, text, value)) << Seed();
      EXPECT_EQ(value, std::to_string(whole));
      ASSERT_TRUE(Check(kDecimal, text, value)) << Seed();
      EXPECT_EQ(std::stod(value), double(whole));
      ASSERT_TRUE(Check(kFloat, text, value)) << Seed();
      EXPECT_EQ(std::stod(value), double(whole));
    }
    const std::string fraction = sign + digits + "." + (cents < 10 ? "0" : "") + std::to_string(cents);
    std::string value;
    ASSERT_TRUE(Check(kDecimal, fraction, value)) << fraction << "; " << Seed();
    EXPECT_EQ(value, fraction);

    // Out of style: refused, or a value whose digits are the text's.
    const std::string garbage[] = {Garbage(kAlphabet), Garbage(kAlphabet), Garbage("$%+-() ")};
    for (const std::string& text : garbage) {
      SCOPED_TRACE("\"" + text + "\"");
      for (SHORT nType : {kSmallInt, kInteger, kDecimal, kFloat}) {
        if (!Check(nType, text, value)) continue;
        // The value written back in the plain style is read as itself.
        std::string again;
        EXPECT_TRUE(Check(nType, value, again)) << nType << ": " << value << "; " << Seed();
        EXPECT_EQ(again, value) << nType << "; " << Seed();
        EXPECT_NE(text.find_first_of("0123456789"), std::string::npos)
            << nType << ": a text without a digit became " << value << "; " << Seed();
        if (nType != kFloat && text.find_first_of("eE") == std::string::npos) {
          std::string ja, jb;
          for (char c : text)
            if (c >= '0' && c <= '9') ja += c;
          for (char c : value)
            if (c >= '0' && c <= '9') jb += c;
          // The digits typed, less zeros a number does not show.
          ja.erase(0, std::min(ja.find_first_not_of('0'), ja.size()));
          jb.erase(0, std::min(jb.find_first_not_of('0'), jb.size()));
          while (!jb.empty() && jb.back() == '0' && ja.size() < jb.size()) jb.pop_back();
          EXPECT_EQ(ja.substr(0, jb.size()), jb) << nType << ": \"" << text << "\" became " << value << "; " << Seed();
        }
      }
    }

    // CHAR: any text is its own value, non-ASCII and quotes included.
    std::string text = Garbage("ab'\" %_[]") + "\xe5\x80\xbc" + Garbage("0123");
    ASSERT_TRUE(Check(kChar, text, value)) << Seed();
    EXPECT_EQ(value, text);
  }
}

}  // namespace typed_text_space_test
}  // namespace ruletest
