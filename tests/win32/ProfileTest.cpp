// The win.ini calls: "Intl" from the locale service, other sections in the
// registry.
#include <gtest/gtest.h>

#include <string>

#include "tests/win32/TestSupport.h"
#include "win32/LocaleData.h"
#include "win32/Win32.h"

namespace {

// Profile reads and writes are checked along their two routes. The "Intl" section is answered from
// the locale chosen with SetLocaleForTesting and refuses writes, while other sections are kept in
// registry files under the folder of a ScopedConfigDir. Get reads one value as text, and SplitList
// takes apart the lists returned when the key or section name is null.
std::string Get(const char* section, const char* key, const char* def = "") {
  char buf[256];
  GetProfileStringA(section, key, def, buf, sizeof buf);
  return buf;
}

// The list is a run of null-terminated names closed by an empty one: "A\0B\0\0" gives A and B, and
// an empty list stops at once.
std::vector<std::string> SplitList(const char* buf) {
  std::vector<std::string> out;
  for (const char* p = buf; *p; p += strlen(p) + 1) out.emplace_back(p);
  return out;
}

}  // namespace

TEST(ProfileTest, IntlAnswersFromTheLocale) {
  struct Case {
    LCID lcid;
    const char* key;
    const char* expected;
  } cases[] = {
      {0x0404, "sShortDate", "yyyy/M/d"}, {0x0404, "sDate", "/"}, {0x0404, "iDate", "2"},
      {0x0404, "sTime", ":"},             {0x0404, "s1159", "上午"}, {0x0404, "sDecimal", "."},
      {0x0407, "sShortDate", "dd.MM.yyyy"}, {0x0407, "SDATE", "."}, {0x0407, "iDate", "1"},
      {0x0407, "sThousand", "."},         {0x0407, "sLanguage", "deu"}, {0x0407, "sUnknown", "dflt"},
  };
  for (const auto& c : cases) {
    SetLocaleForTesting(c.lcid);
    EXPECT_EQ(Get("intl", c.key, "dflt"), c.expected) << c.key;
  }
  // The loop ended on 0x0407, whose iDate is 1, so the locale must be set again to get 2.
  SetLocaleForTesting(0x0404);
  EXPECT_EQ(GetProfileIntA("Intl", "iDate", 9), 2u);
  EXPECT_EQ(GetProfileIntA("Intl", "iNothing", 9), 9u);
  EXPECT_FALSE(WriteProfileStringA("Intl", "sDate", "-"));
  char list[1024];
  GetProfileStringA("Intl", nullptr, "", list, sizeof list);
  auto keys = SplitList(list);
  EXPECT_NE(std::find(keys.begin(), keys.end(), "sShortDate"), keys.end());
  SetLocaleForTesting(0);
}

TEST(ProfileTest, OtherSectionsLiveInTheRegistry) {
  ScopedConfigDir cfg;
  EXPECT_EQ(Get("Windows", "Device", "none  "), "none");  // a default loses trailing blanks
  ASSERT_TRUE(WriteProfileStringA("Windows", "Device", "Printer,driver"));
  ASSERT_TRUE(WriteProfileStringA("Windows", "Count", "42x"));
  EXPECT_EQ(Get("windows", "device"), "Printer,driver");
  // The number is read up to the first character that is not a digit, so "42x" gives 42. A value
  // that starts with a letter gives 0, not the default.
  EXPECT_EQ(GetProfileIntA("Windows", "Count", 0), 42u);
  EXPECT_EQ(GetProfileIntA("Windows", "Device", 5), 0u);
  EXPECT_NE(ReadText(cfg.UserFile()).find("[HKEY_CURRENT_USER\\Software\\Orlund\\WinIni\\Windows]"), std::string::npos);

  char small[5];
  EXPECT_EQ(GetProfileStringA("Windows", "Device", "", small, sizeof small), 4u);
  EXPECT_STREQ(small, "Prin");
  char list[64];
  // "Device" and "Count" with their terminators take 7 + 6 = 13; the closing null is not counted.
  EXPECT_EQ(GetProfileStringA("Windows", nullptr, "", list, sizeof list), 13u);
  EXPECT_EQ(SplitList(list), (std::vector<std::string>{"Device", "Count"}));
  EXPECT_EQ(GetProfileStringA("Windows", nullptr, "", list, 8), 6u);  // cut list: size - 2
  GetProfileStringA(nullptr, nullptr, "", list, sizeof list);
  EXPECT_EQ(SplitList(list), (std::vector<std::string>{"Intl", "Windows"}));

  // A null value deletes the key; a null key, below, deletes the whole section.
  ASSERT_TRUE(WriteProfileStringA("Windows", "Count", nullptr));
  EXPECT_EQ(Get("Windows", "Count", "gone"), "gone");
  ASSERT_TRUE(WriteProfileStringA("Windows", nullptr, nullptr));
  EXPECT_EQ(Get("Windows", "Device", "gone"), "gone");
}
