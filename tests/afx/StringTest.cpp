// CString: formatting, extraction with clamping, searching, changes, case
// rules and UTF-8 handling, and strings from the string tables.
#include <gtest/gtest.h>

#include <cstring>

#include "afx/String.h"
#include "win32/LocaleData.h"
#include "win32/Resources.h"

TEST(StringTest, Format) {
  CString s;
  s.Format("%s=%d (%08lX)", "rows", 3, 0x1234abcdUL);
  EXPECT_EQ(s, "rows=3 (1234ABCD)");
  std::string longText(1000, 'x');
  s.Format("[%s]", longText.c_str());  // past the first buffer
  EXPECT_EQ(s.GetLength(), 1002);
  s.AppendFormat("%c%%", 'y');
  EXPECT_EQ(s.Right(3), "]y%");
}

TEST(StringTest, FormatMessageAndFormatStrings) {
  struct Case {
    const char* format;
    const char* expected;
  } cases[] = {
      {"%1 and %2", "one and two"},
      {"%2 before %1", "two before one"},
      {"%9!s!", "nine"},
      {"100%% of %3", "100% of three"},
      {"line%nnext%ttab", "line\r\nnext\ttab"},
      {"stop%0 here", "stop"},
      {"%1%1", "oneone"},
  };
  for (const auto& c : cases) {
    CString s;
    s.FormatMessage(c.format, "one", "two", "three", "4", "5", "6", "7", "8", "nine");
    EXPECT_EQ(s, c.expected) << c.format;
  }

  const ResStringEntry table[] = {{32788, "開啟文件時發生錯誤。\r\n\r\n%1", 36},
                                  {33003, "將更新資料庫中的 %1 列。", 34},
                                  {500, "%2 / %1", 7},
                                  {501, "%d rows", 7}};
  CScopedStringTable scoped(table);
  CString s;
  CString code;
  code.Format("%08lX", 0x80004005UL);
  AfxFormatString1(s, 32788, code);
  EXPECT_EQ(s, "開啟文件時發生錯誤。\r\n\r\n80004005");
  AfxFormatString1(s, 33003, "12");
  EXPECT_EQ(s, "將更新資料庫中的 12 列。");
  AfxFormatString2(s, 500, "a", "b");
  EXPECT_EQ(s, "b / a");
  AfxFormatString2(s, 500, "a", nullptr);  // a missing insert leaves nothing
  EXPECT_EQ(s, " / a");
  s.FormatMessage(UINT(500), "x", "y");
  EXPECT_EQ(s, "y / x");
  s.Format(UINT(501), 7);
  EXPECT_EQ(s, "7 rows");
}

TEST(StringTest, LoadStringOfAnyLength) {
  std::string mid(600, 'm'), big(5000, 'b');
  big += "中";
  const ResStringEntry table[] = {{1, mid.c_str(), UINT(mid.size())}, {2, big.c_str(), UINT(big.size())}};
  CScopedStringTable scoped(table);
  CString s;
  EXPECT_TRUE(s.LoadString(1));
  EXPECT_EQ(s.str(), mid);
  EXPECT_TRUE(s.LoadString(2));
  EXPECT_EQ(s.str(), big);
  EXPECT_FALSE(s.LoadString(3));
  EXPECT_TRUE(s.IsEmpty());
}

TEST(StringTest, ExtractionClamps) {
  const CString s("abcdef");
  struct Case {
    CString got;
    const char* expected;
  } cases[] = {
      {s.Mid(2), "cdef"},     {s.Mid(2, 2), "cd"},   {s.Mid(-3, 2), "ab"}, {s.Mid(4, 10), "ef"},
      {s.Mid(6), ""},         {s.Mid(10, 2), ""},    {s.Mid(1, -1), ""},   {s.Left(3), "abc"},
      {s.Left(-1), ""},       {s.Left(99), "abcdef"}, {s.Right(2), "ef"},  {s.Right(0), ""},
      {s.Right(99), "abcdef"}, {s.SpanIncluding("abx"), "ab"}, {s.SpanExcluding("dz"), "abc"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.expected);
  EXPECT_EQ(s.GetAt(9), '\0');
}

TEST(StringTest, Searching) {
  const CString s("one two one");
  EXPECT_EQ(s.Find('o'), 0);
  EXPECT_EQ(s.Find('o', 1), 6);
  EXPECT_EQ(s.Find('o', 99), -1);
  EXPECT_EQ(s.Find("one", 1), 8);
  EXPECT_EQ(s.Find("one", -5), 0);
  EXPECT_EQ(s.Find(""), 0);
  EXPECT_EQ(s.Find("three"), -1);
  EXPECT_EQ(s.ReverseFind('o'), 8);
  EXPECT_EQ(s.FindOneOf("wt"), 4);
  EXPECT_EQ(CString("列表中文").Find("中"), 6);  // byte positions
}

TEST(StringTest, ReplaceRemoveInsertDelete) {
  CString s("a.b.c");
  EXPECT_EQ(s.Replace('.', '/'), 2);
  EXPECT_EQ(s, "a/b/c");
  EXPECT_EQ(s.Replace("/", "::"), 2);
  EXPECT_EQ(s, "a::b::c");
  EXPECT_EQ(s.Replace("::", nullptr), 2);
  EXPECT_EQ(s, "abc");
  EXPECT_EQ(s.Replace("", "x"), 0);
  CString t("aaa");
  EXPECT_EQ(t.Replace("aa", "a"), 1);  // matches do not overlap
  EXPECT_EQ(t, "aa");
  EXPECT_EQ(t.Remove('a'), 2);
  EXPECT_EQ(t.Insert(5, "xy"), 2);
  EXPECT_EQ(t.Insert(-1, 'z'), 3);
  EXPECT_EQ(t, "zxy");
  EXPECT_EQ(t.Delete(1, 10), 1);
  EXPECT_EQ(t, "z");
}

TEST(StringTest, TrimAndTokenize) {
  CString s(" \t value \r\n");
  EXPECT_EQ(s.Trim(), "value");
  CString d("--x--");
  EXPECT_EQ(d.Trim('-'), "x");
  CString e("xyhixy");
  EXPECT_EQ(e.TrimLeft("xy"), "hixy");
  EXPECT_EQ(e.TrimRight("yx"), "hi");
  CString all("....");
  EXPECT_EQ(all.Trim("."), "");

  const CString list(",,OWNER.FORM,,name ,");
  std::vector<std::string> tokens;
  int pos = 0;
  for (CString tok = list.Tokenize(",", pos); pos != -1; tok = list.Tokenize(",", pos)) tokens.push_back(tok.str());
  EXPECT_EQ(tokens, (std::vector<std::string>{"OWNER.FORM", "name "}));
  pos = 0;
  EXPECT_EQ(CString("a.b").Tokenize(".", pos), "a");
  EXPECT_EQ(CString("a.b").Tokenize(".", pos), "b");
  EXPECT_EQ(CString("a.b").Tokenize(".", pos), "");
  EXPECT_EQ(pos, -1);
}

TEST(StringTest, CaseRulesAreAscii) {
  struct Case {
    const char* a;
    const char* b;
    int noCase;
  } cases[] = {
      {"Select", "SELECT", 0},
      {"ÄBC", "Äbc", 0},       // non-ASCII bytes compare as they are
      {"Äbc", "äbc", -1},      // Ä (C3 84) before ä (C3 A4)
      {"abc", "abd", -1},
      {"中文", "中文", 0},
      {"b", "A", 1},
  };
  for (const auto& c : cases) EXPECT_EQ(CString(c.a).CompareNoCase(c.b), c.noCase) << c.a << " " << c.b;
  CString u("größe Ä");
  EXPECT_EQ(u.MakeUpper(), "GRößE Ä");
  EXPECT_EQ(u.MakeLower(), "größe Ä");

  SetLocaleForTesting(0x0407);
  EXPECT_EQ(CString("apple").CollateNoCase("APPLE"), 0);
  EXPECT_LT(CString("apple").Collate("Banana"), 0);
  EXPECT_GT(CString("b").Compare("B"), 0);
  SetLocaleForTesting(0);
}

TEST(StringTest, Utf8Characters) {
  struct Case {
    const char* in;
    const char* reversed;
    int chars;
  } cases[] = {
      {"abc", "cba", 3},
      {"中文字", "字文中", 3},
      {"aé中😀", "😀中éa", 4},
      {"", "", 0},
      {"a\xE4", "\xE4" "a", 2},  // a cut-off sequence stays one unit
  };
  for (const auto& c : cases) {
    CString s(c.in);
    EXPECT_EQ(s.MakeReverse(), c.reversed) << c.in;
    EXPECT_EQ(AfxUtf8Length(c.in), c.chars) << c.in;
  }
}

TEST(StringTest, BufferAccess) {
  CString s("abc");
  char* p = s.GetBuffer(10);
  std::strcpy(p, "hello");
  s.ReleaseBuffer();
  EXPECT_EQ(s, "hello");
  p = s.GetBufferSetLength(3);
  p[0] = 'J';
  s.ReleaseBuffer(3);
  EXPECT_EQ(s, "Jel");
}
