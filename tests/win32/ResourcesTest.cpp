// String tables: the compiled test script, LoadString's buffer rules, and
// the resource compiler's errors.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "tests/win32/TestSupport.h"
#include "win32/Resources.h"
#include "win32/Win32.h"

namespace {

std::string Load(UINT id) {
  char buf[256];
  int n = LoadStringA(nullptr, id, buf, sizeof buf);
  return n > 0 ? std::string(buf, size_t(n)) : "<none>";
}

}  // namespace

TEST(ResourcesTest, CompiledScriptIsRegistered) {
  struct Case {
    UINT id;
    const char* text;
  } cases[] = {
      {40001, "Plain text"},
      {40002, "Tab\there\r\nnext\\line \"q\" AA"},
      {40003, "He said \"yes\" twice"},
      {40004, "將更新資料庫中的 %1 列。"},
      {40005, "conditional"},
      {40010, "split over two literals"},
      {40021, "named id"},
  };
  for (const auto& c : cases) EXPECT_EQ(Load(c.id), c.text) << c.id;
  EXPECT_EQ(Load(49999), "<none>");
  EXPECT_EQ(Load(40030), "<none>");  // an empty string loads as nothing
}

TEST(ResourcesTest, LoadStringBufferRules) {
  const ResStringEntry table[] = {{7, "abcdef", 6}, {40001, "override", 8}};
  CScopedStringTable scoped(table);
  char buf[8];
  EXPECT_EQ(LoadStringA(nullptr, 7, buf, 4), 3);  // truncated, terminator kept
  EXPECT_STREQ(buf, "abc");
  EXPECT_EQ(LoadStringA(nullptr, 7, buf, sizeof buf), 6);
  EXPECT_STREQ(buf, "abcdef");
  EXPECT_EQ(LoadStringA(nullptr, 40001, buf, sizeof buf), 7);  // the newer table wins
  const char* direct = nullptr;
  EXPECT_EQ(LoadStringA(nullptr, 7, reinterpret_cast<char*>(&direct), 0), 6);
  EXPECT_EQ(std::string(direct, 6), "abcdef");
  buf[0] = 'x';
  SetLastError(0);
  EXPECT_EQ(LoadStringA(nullptr, 8, buf, sizeof buf), 0);
  EXPECT_EQ(buf[0], 0);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_RESOURCE_NAME_NOT_FOUND));
}

TEST(ResourcesTest, StringsGoAwayWithTheirTable) {
  {
    const ResStringEntry table[] = {{9, "nine", 4}};
    CScopedStringTable scoped(table);
    EXPECT_EQ(Load(9), "nine");
  }
  EXPECT_EQ(Load(9), "<none>");
  EXPECT_EQ(Load(40001), "Plain text");
}

TEST(ResourcesTest, CompilerReportsFaultsWithTheirLine) {
  ScopedConfigDir tmp;  // a fresh folder for the scripts
  const std::string rcTool = std::string(ORLUND_BINARY_DIR) + "/tools/rc/orlund_rc";
  struct Case {
    const char* script;
    const char* message;  // expected in the tool's error output
  } cases[] = {
      {"STRINGTABLE\nBEGIN\n  IDS_NOPE \"x\"\nEND\n", "bad.rc:3: error: undefined name IDS_NOPE"},
      {"STRINGTABLE\nBEGIN\n  1 \"a\"\n  1 \"b\"\nEND\n", "bad.rc:4: error: string id 1 is defined twice"},
      {"STRINGTABLE\nBEGIN\n  1 \"open\nEND\n", "bad.rc:3: error: string is not closed on its line"},
      {"STRINGTABLE\nBEGIN\n  1 \"a\"\n", "bad.rc:1: error: STRINGTABLE without END"},
      {"STRINGTABLE\nBEGIN\n  1 \"\\q\"\nEND\n", "bad.rc:3: error: unknown escape \\q in string"},
      {"STRINGTABLE\nBEGIN\n  70000 \"a\"\nEND\n", "bad.rc:3: error: string id 70000 is out of range"},
      {"#include \"missing.h\"\n", "bad.rc:1: error: cannot find include file missing.h"},
      {"#if 1\n", "bad.rc:1: error: #if without #endif"},
      {"X DIALOGEX 0,0,1,1\nBEGIN\n", "bad.rc:2: error: BEGIN without END"},
      {"STRINGTABLE\nBEGIN\n  1 \"\xC3\x28\"\nEND\n", "bad.rc:3: error: the script is not UTF-8"},
      {"1 ICON\nSTRINGTABLE\nBEGIN\nEND\n", "bad.rc:1: error: ICON statement needs a file name"},
      {"1 2 3\n", "bad.rc:1: error: 2 statement has no BEGIN ... END block"},
  };
  for (const auto& c : cases) {
    std::string script = tmp.Dir() + "/bad.rc";
    FILE* f = fopen(script.c_str(), "wb");
    ASSERT_TRUE(f);
    fputs(c.script, f);
    fclose(f);
    std::string cmd = rcTool + " " + script + " -o " + tmp.Dir() + "/out.cpp 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_TRUE(p);
    std::string output;
    char buf[512];
    while (fgets(buf, sizeof buf, p)) output += buf;
    int status = pclose(p);
    EXPECT_NE(WEXITSTATUS(status), 0) << c.script;
    EXPECT_NE(output.find(c.message), std::string::npos) << output;
  }
}
