// String tables: the compiled test script, LoadString's buffer rules, and
// the resource compiler: its errors and the window resources it writes.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/win32/TestSupport.h"
#include "win32/Resources.h"
#include "win32/Win32.h"

namespace {

// Checks string and resource lookup at run time, and runs the resource compiler as a separate
// process to check its diagnostics and generated C++. The run-time tests share one process-wide
// registry: what they register joins the tables compiled into the test program, and lookups then
// go by id or by type and name. Load reduces a string lookup to one comparable value, while
// Compile writes a script, runs the tool and hands back its exit status, messages and output file.
// The compiler tests feed Compile from tables of scripts and look for an expected fragment in the
// result.
std::string Load(UINT id) {
  char buf[256];
  int n = LoadStringA(nullptr, id, buf, sizeof buf);
  return n > 0 ? std::string(buf, size_t(n)) : "<none>";
}

// Runs the compiler on a script written to dir/name; returns its exit
// status and its messages, and the generated source in *source.
int Compile(const std::string& dir, const std::string& name, const std::string& script, std::string& output,
            std::string* source = nullptr) {
  const std::string rcTool = std::string(ORLUND_BINARY_DIR) + "/tools/rc/orlund_rc";
  std::string path = dir + "/" + name;
  // The temporary stream closes at the end of this statement, so the script is fully on disk
  // before the tool starts. Binary mode keeps the bytes as given, which the invalid UTF-8 case
  // depends on.
  std::ofstream(path, std::ios::binary) << script;
  // Callers reuse one folder for many scripts. Without this removal, a run that writes nothing
  // would leave the previous script's out.cpp to be read as its own.
  std::remove((dir + "/out.cpp").c_str());
  // The redirection sends the error stream into the same pipe, since popen captures standard
  // output only.
  std::string cmd = rcTool + " " + path + " -o " + dir + "/out.cpp 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  // A tool that could not be started yields -1, which matches neither the 0 nor the 1 that the
  // tests expect.
  if (!p) return -1;
  output.clear();
  char buf[512];
  while (fgets(buf, sizeof buf, p)) output += buf;
  // The pipe has been read to its end by now, so the tool cannot be stuck writing when pclose
  // waits for it. The result is a wait status, not an exit code, and has to be unpacked below; a
  // tool ended by a signal counts as -1.
  int status = pclose(p);
  if (source) {
    std::stringstream ss;
    // If the tool wrote no file, the stream has nothing to copy and *source becomes an empty
    // string.
    ss << std::ifstream(dir + "/out.cpp", std::ios::binary).rdbuf();
    *source = ss.str();
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

// Nothing is registered here: the strings come from the compiled script's table, which must
// already be in place when the test starts. Later tests rely on 40001 from the same table.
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
  // The id is streamed into the failure message because the loop gives every case the same source
  // line.
  for (const auto& c : cases) EXPECT_EQ(Load(c.id), c.text) << c.id;
  EXPECT_EQ(Load(49999), "<none>");
  EXPECT_EQ(Load(40030), "<none>");  // an empty string loads as nothing
}

TEST(ResourcesTest, LoadStringBufferRules) {
  // The third field is the text's length without its terminator: 6 for "abcdef", 8 for "override".
  // Id 40001 is also in the compiled script's table, so it shows which table is searched first.
  const ResStringEntry table[] = {{7, "abcdef", 6}, {40001, "override", 8}};
  CScopedStringTable scoped(table);
  char buf[8];
  // The size counts the terminator, so 4 bytes hold "abc" plus a zero, and the return value is the
  // 3 characters copied.
  EXPECT_EQ(LoadStringA(nullptr, 7, buf, 4), 3);  // truncated, terminator kept
  EXPECT_STREQ(buf, "abc");
  EXPECT_EQ(LoadStringA(nullptr, 7, buf, sizeof buf), 6);
  EXPECT_STREQ(buf, "abcdef");
  // "override" has 8 characters and the buffer 8 bytes, so one character gives way to the
  // terminator and 7 are returned.
  EXPECT_EQ(LoadStringA(nullptr, 40001, buf, sizeof buf), 7);  // the newer table wins
  const char* direct = nullptr;
  // With a size of 0 the buffer argument is taken as the address of a pointer, which is set to the
  // stored text; the full length, 6, is returned. The next check passes that length explicitly,
  // because text reached this way need not end in a zero.
  EXPECT_EQ(LoadStringA(nullptr, 7, reinterpret_cast<char*>(&direct), 0), 6);
  EXPECT_EQ(std::string(direct, 6), "abcdef");
  // A known nonzero byte and a cleared error code make the following checks meaningful: both the
  // empty buffer and the error must then come from the failed call, not from an earlier one.
  buf[0] = 'x';
  SetLastError(0);
  EXPECT_EQ(LoadStringA(nullptr, 8, buf, sizeof buf), 0);
  EXPECT_EQ(buf[0], 0);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_RESOURCE_NAME_NOT_FOUND));
}

TEST(ResourcesTest, StringsGoAwayWithTheirTable) {
  {
    // The array is declared before the scoped table, so it is destroyed after it and the
    // registration never outlives its entries.
    const ResStringEntry table[] = {{9, "nine", 4}};
    CScopedStringTable scoped(table);
    EXPECT_EQ(Load(9), "nine");
  }
  EXPECT_EQ(Load(9), "<none>");
  // Removing the scoped table must leave the others alone, so the compiled script's string is
  // still found.
  EXPECT_EQ(Load(40001), "Plain text");
}

// Two rules are at work. A default table ranks below an ordinary one whatever the order of
// registration, and among default tables the newest wins. Id 50001 tests the first with "program"
// against "default"; id 50002 is in both default tables and tests the second.
TEST(ResourcesTest, DefaultTablesYieldToEveryOther) {
  const ResStringEntry program[] = {{50001, "program", 7}};
  const ResStringEntry defaults[] = {{50001, "default", 7}, {50002, "default only", 12}};
  const ResStringEntry newer[] = {{50002, "newer default", 13}};
  CScopedStringTable scoped(program);
  int d1 = RegisterDefaultStringTable("defaults", defaults, 2);
  EXPECT_EQ(Load(50001), "program");  // registered later, still below the program's
  EXPECT_EQ(Load(50002), "default only");
  int d2 = RegisterDefaultStringTable("newer", newer, 1);
  EXPECT_EQ(Load(50002), "newer default");
  // Default tables have no scoped owner here, so they are removed by the handles that registration
  // returned. The checks above use EXPECT, which lets the test carry on to these calls after a
  // failure.
  UnregisterStringTable(d2);
  UnregisterStringTable(d1);
  EXPECT_EQ(Load(50002), "<none>");
}

// Resources other than strings go by type and name: an id, its "#id" text
// form, or a name in any case.
TEST(ResourcesTest, ResourcesByIdOrName) {
  // Static storage keeps the bytes valid after the test returns, since the test does not
  // unregister them. The lengths passed below, 5 and 8, leave out the terminators.
  static const char named[] = "named", numbered[] = "numbered";
  RegisterResourceData("TESTPIC", "AppIcon", named, 5);
  // The type is spelled in lower case here and in upper case above; the cases find both under
  // "TESTPIC", so types compare without regard to case too.
  RegisterResourceData("testpic", 123u, numbered, 8);
  struct Case {
    const char* type;
    LPCSTR name;
    const char* expected;  // null: not found
  } cases[] = {
      {"TESTPIC", "APPICON", named},
      {"TESTPIC", "appicon", named},
      {"TestPic", "AppIcon", named},
      {"TESTPIC", MAKEINTRESOURCE(123), numbered},
      {"TESTPIC", "#123", numbered},
      {"TESTPIC", "#0123", numbered},
      {"TESTPIC", "123", nullptr},     // a name, not the id
      {"TESTPIC", "#99999", nullptr},  // beyond ids: a name
      {"TESTPIC", "AppIcon2", nullptr},
      {"OTHERPIC", "AppIcon", nullptr},
  };
  for (const Case& c : cases) {
    std::string_view data;
    bool found = FindResourceData(c.type, c.name, data);
    // A numeric id travels as a small integer in the pointer itself. It must be recognised before
    // a std::string is built, or the id would be read as an address.
    SCOPED_TRACE(IS_INTRESOURCE(c.name) ? std::string("id") : std::string(c.name));
    EXPECT_EQ(found, c.expected != nullptr);
    if (found && c.expected) {
      // Both sides are char pointers, so this compares addresses, not text: the lookup must return
      // the registered bytes themselves rather than a copy.
      EXPECT_EQ(data.data(), c.expected);
    }
  }
  UINT id = 0;
  // 65535 is the largest id that fits 16 bits. A larger number such as "#99999" above is treated
  // as a name.
  EXPECT_TRUE(ResourceNameToId("#65535", id));
  EXPECT_EQ(id, 65535u);
  EXPECT_FALSE(ResourceNameToId("#12a", id));
  EXPECT_FALSE(ResourceNameToId("#", id));
  // The key drops leading zeros, which is why "#0123" finds the resource registered as 123. Other
  // names are upper-cased, so "AppIcon" and "appicon" share one key.
  EXPECT_EQ(ResourceNameKey("#007"), "#7");
  EXPECT_EQ(ResourceNameKey("Logo"), "LOGO");
}

TEST(ResourcesTest, CompilerReportsFaultsWithTheirLine) {
  ScopedConfigDir tmp;  // a fresh folder for the scripts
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
      {"STRINGTABLE\nBEGIN\n  1 \"\xC3\x28\"\nEND\n", "bad.rc:3: error: the script is not UTF-8"},
      {"1 2 3\n", "bad.rc:1: error: 2 statement has no BEGIN ... END block"},
      {"STRINGTABLE\nBEGIN\n  ((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((("
       "((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((("
       "(((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((1\nEND\n",
       "bad.rc:3: error: expression is nested too deeply"},
      // Dialogs.
      {"1 DIALOGEX 0,0,1,1\nBEGIN\n", "bad.rc:2: error: BEGIN without END"},
      {"1 DIALOG 0,0,1,1\n", "bad.rc:1: error: DIALOG statement has no BEGIN ... END block"},
      {"1 DIALOGEX 0,0,9,9\nBEGIN\n  BUTTONX \"a\",1,0,0,1,1\nEND\n",
       "bad.rc:3: error: unknown statement 'BUTTONX' inside dialog 1"},
      {"1 DIALOG 0,0,9,9\nFONTS 8, \"x\"\nBEGIN\nEND\n", "bad.rc:2: error: unknown statement 'FONTS' in the header of dialog 1"},
      {"1 DIALOG 0,0,10,1x\nBEGIN\nEND\n", "bad.rc:1: error: bad number"},
      {"1 DIALOG 0,0,40000,10\nBEGIN\nEND\n", "bad.rc:1: error: dialog width 40000 is out of range"},
      {"1 DIALOG 0,0,9,9\nBEGIN\n  LTEXT \"a\" 1,0,0,1,1\nEND\n", "bad.rc:3: error: expected ',' after the control text, found '1'"},
      {"1 DIALOG 0,0,9,9\nBEGIN\n  PUSHBUTTON \"a\",1,2\n", "bad.rc:3: error: expected ',' after the control's x, found the end"},
      {"1 DIALOG 0,0,9,9\nSTYLE WS_POPUP | WS_POPUPP\nBEGIN\nEND\n", "bad.rc:2: error: undefined name WS_POPUPP"},
      {"1 DIALOG 0,0,9,9\nSTYLE WS_POPUP | \"x\"\nBEGIN\nEND\n", "bad.rc:2: error: expected a number"},
      {"1 DIALOG 0,0,9,9\nBEGIN\n  CONTROL \"\",1,7,0,0,0,1,1\nEND\n", "bad.rc:3: error: class 7 is not a known control class"},
      {"\"#12\" DIALOG 0,0,9,9\nBEGIN\nEND\n", "bad.rc:1: error: resource name \"#12\" starts with #"},
      {"1 DIALOG 0,0,9,9\nBEGIN\nEND\n1 DIALOGEX 0,0,9,9\nBEGIN\nEND\n", "bad.rc:4: error: dialog 1 is defined twice"},
      // Names compare without regard to case.
      {"About DIALOG 0,0,9,9\nBEGIN\nEND\nABOUT DIALOG 0,0,9,9\nBEGIN\nEND\n", "bad.rc:4: error: dialog ABOUT is defined twice"},
      {"1 DIALOG 0,0,9,9\nBEGIN\n  ICON 70000,1,0,0\nEND\n", "bad.rc:3: error: image id 70000 is out of range"},
      // Menus and accelerators.
      {"1 MENU\nBEGIN\n  POPUP \"a\"\n  BEGIN\n    MENUITEM \"x\", 1\n", "bad.rc:4: error: BEGIN without END"},
      {"1 MENU\nBEGIN\n  MENUITEM \"x\", 1, BOLD\nEND\n", "bad.rc:3: error: unknown menu item option BOLD"},
      {"1 MENU\nBEGIN\n  ITEM \"x\", 1\nEND\n", "bad.rc:3: error: unknown statement 'ITEM' inside a menu"},
      {"1 MENU\nBEGIN\n  POPUP \"x\"\n  MENUITEM \"y\", 2\nEND\n", "bad.rc:4: error: POPUP \"x\" needs a BEGIN ... END block"},
      {"1 ACCELERATORS\nBEGIN\n  \"^1\", 2\nEND\n", "bad.rc:3: error: \"^1\" is not a control character"},
      {"1 ACCELERATORS\nBEGIN\n  \"AB\", 2\nEND\n", "bad.rc:3: error: accelerator key \"AB\" must be one character"},
      {"1 ACCELERATORS\nBEGIN\n  \"^C\", 2, VIRTKEY\nEND\n", "bad.rc:3: error: \"^C\" cannot be a VIRTKEY accelerator"},
      {"1 ACCELERATORS\nBEGIN\n  \"C\", 2, VIRTKEY, META\nEND\n", "bad.rc:3: error: unknown accelerator option META"},
      // Pictures.
      {"1 ICON\nSTRINGTABLE\nBEGIN\nEND\n", "bad.rc:1: error: ICON statement needs a file name"},
      {"1 BITMAP \"nope.bmp\"\n", "bad.rc:1: error: cannot open BITMAP file nope.bmp"},
      {"1 CURSOR \"/dev/zero\"\n", "bad.rc:1: error: cannot open CURSOR file /dev/zero"},
  };
  for (const auto& c : cases) {
    std::string output;
    // Status 1 is required exactly, so a crash, which Compile returns as -1, does not pass as a
    // reported error.
    EXPECT_EQ(Compile(tmp.Dir(), "bad.rc", c.script, output), 1) << c.script;
    // The message is searched for within the output because the tool may print the script's folder
    // ahead of "bad.rc".
    EXPECT_NE(output.find(c.message), std::string::npos) << c.script << "\n" << output;
  }
  // Deep menus are refused rather than recursed into without bound.
  std::string deep = "1 MENU\nBEGIN\n";
  // No END is ever written, so the script is also unclosed. The nesting limit has to stop the
  // parser before it reaches the end and reports that instead.
  for (int i = 0; i < 100; ++i) deep += "POPUP \"p\"\nBEGIN\n";
  std::string output;
  EXPECT_EQ(Compile(tmp.Dir(), "bad.rc", deep, output), 1);
  EXPECT_NE(output.find("menus are nested too deeply"), std::string::npos) << output;
}

// What the compiler writes for window resources: the numbers the standard
// compiler gives (default styles, WS_VISIBLE, NOT, id widths, accelerator
// flags), and files embedded relative to the script.
TEST(ResourcesTest, CompilerWritesWindowResources) {
  ScopedConfigDir tmp;
  // The explicit length is needed because the third byte is zero, and a plain literal would stop
  // after "BM". These 5 bytes are the 5u in the registration lines expected below.
  std::ofstream(tmp.Dir() + "/pic.bmp", std::ios::binary) << std::string("BM\0\x01?", 5);
  // The fragments match the generated text exactly, line breaks and spacing included, so a change
  // in the generator's layout fails these cases even if the values stay right. Some scripts appear
  // twice to check separate parts of their output, such as a definition and its registration.
  struct Case {
    const char* script;
    const char* expected;  // a line of the generated source
  } cases[] = {
      // No STYLE: popup, border, system menu; CAPTION adds its bar, FONT the font flag.
      {"1 DIALOG 1,2,3,4\nCAPTION \"c\"\nFONT 8, \"f\"\nBEGIN\nEND\n",
       "= {1u, 1, 2, 3, 4, 0x80C80040u, 0x00000000u,\n    \"c\", \"f\", 8, 0, FALSE, 0,\n    nullptr, 0, nullptr};"},
      {"1 DIALOGEX 0,0,9,9\nSTYLE WS_CHILD\nEXSTYLE WS_EX_CLIENTEDGE\nCLASS \"MyClass\"\nBEGIN\nEND\n",
       "0x40000000u, 0x00000200u,\n    nullptr, nullptr, 0, 0, FALSE, 0,\n    nullptr, 0, \"MyClass\"};"},
      {"1 DIALOGEX 0,0,9,9\nFONT 8, \"f\", 700, 1, 2\nBEGIN\nEND\n", "\"f\", 8, 700, TRUE, 2,"},
      // Controls: WS_CHILD | WS_VISIBLE and each form's default style.
      {"1 DIALOG 0,0,9,9\nBEGIN\n  LTEXT \"t\",-1,1,2,3,4\nEND\n",
       "{\"STATIC\", 65535u, \"t\", 1, 2, 3, 4, 0x50020000u, 0x00000000u},"},
      {"1 DIALOGEX 0,0,9,9\nBEGIN\n  LTEXT \"t\",IDC_STATIC,1,2,3,4\nEND\n",
       "{\"STATIC\", 4294967295u, \"t\", 1, 2, 3, 4, 0x50020000u, 0x00000000u},"},
      {"1 DIALOG 0,0,9,9\nBEGIN\n  EDITTEXT 5,1,2,3,4,ES_MULTILINE | NOT WS_BORDER,WS_EX_CLIENTEDGE\nEND\n",
       "{\"EDIT\", 5u, nullptr, 1, 2, 3, 4, 0x50010004u, 0x00000200u},"},
      {"1 DIALOG 0,0,9,9\nBEGIN\n  PUSHBUTTON \"p\",5,1,2,3,4,NOT WS_VISIBLE | NOT WS_TABSTOP\nEND\n",
       "{\"BUTTON\", 5u, \"p\", 1, 2, 3, 4, 0x40000000u, 0x00000000u},"},
      {"1 DIALOG 0,0,9,9\nBEGIN\n  COMBOBOX 5,1,2,3,4\nEND\n",
       "{\"COMBOBOX\", 5u, nullptr, 1, 2, 3, 4, 0x50010001u, 0x00000000u},"},
      {"1 DIALOG 0,0,9,9\nBEGIN\n  LISTBOX 5,1,2,3,4\nEND\n",
       "{\"LISTBOX\", 5u, nullptr, 1, 2, 3, 4, 0x50800001u, 0x00000000u},"},
      {"1 DIALOG 0,0,9,9\nBEGIN\n  GROUPBOX \"g\",5,1,2,3,4\nEND\n",
       "{\"BUTTON\", 5u, \"g\", 1, 2, 3, 4, 0x50000007u, 0x00000000u},"},
      {"1 DIALOG 0,0,9,9\nBEGIN\n  CONTROL \"\",5,\"SysTreeView32\",TVS_HASLINES | 0x1,1,2,3,4\nEND\n",
       "{\"SysTreeView32\", 5u, \"\", 1, 2, 3, 4, 0x50000003u, 0x00000000u},"},
      {"1 DIALOG 0,0,9,9\nBEGIN\n  CONTROL \"x\",5,0x81,ES_NUMBER,1,2,3,4\nEND\n",
       "{\"EDIT\", 5u, \"x\", 1, 2, 3, 4, 0x50002000u, 0x00000000u},"},
      // Help ids and creation data of DIALOGEX are read and passed over.
      {"1 DIALOGEX 0,0,9,9,55\nMENU 7\nBEGIN\n  PUSHBUTTON \"p\",5,1,2,3,4,0,0,77\n  BEGIN\n    1, 2\n  END\nEND\n",
       "{\"BUTTON\", 5u, \"p\", 1, 2, 3, 4, 0x50010000u, 0x00000000u},"},
      // The menu bar goes by its run-time name: "#id" or the name.
      {"1 DIALOGEX 0,0,9,9\nMENU 7\nBEGIN\nEND\n", "nullptr, 0, nullptr, \"#7\"};"},
      {"1 DIALOG 0,0,9,9\nMENU MainMenu\nBEGIN\nEND\n", "nullptr, 0, nullptr, \"MAINMENU\"};"},
      // Image controls name their image: by id in the "#id" form, or by name.
      {"1 DIALOG 0,0,9,9\nBEGIN\n  ICON 321,5,1,2\nEND\n", "{\"STATIC\", 5u, \"#321\", 1, 2, 0, 0, 0x50000003u, 0x00000000u},"},
      {"1 DIALOG 0,0,9,9\nBEGIN\n  ICON AppIcon,-1,1,2,3,4\nEND\n",
       "{\"STATIC\", 65535u, \"APPICON\", 1, 2, 3, 4, 0x50000003u, 0x00000000u},"},
      {"#define IDB_X 12\n1 DIALOG 0,0,9,9\nBEGIN\n  CONTROL IDB_X,-1,\"Static\",SS_BITMAP,1,2,3,4\nEND\n",
       "{\"Static\", 65535u, \"#12\", 1, 2, 3, 4, 0x5000000Eu, 0x00000000u},"},
      // Named resources of each type register under their upper-cased name.
      {"AboutBox DIALOG 0,0,9,9\nBEGIN\nEND\n", "AfxRegisterDialogTemplate(\"ABOUTBOX\", &kDialog_ABOUTBOX_0);"},
      {"AboutBox DIALOG 0,0,9,9\nBEGIN\nEND\n", "kDialog_ABOUTBOX_0 = {0u, 0, 0, 9, 9,"},
      {"MainMenu MENU\nBEGIN\n  MENUITEM \"a\", 7\nEND\n", "AfxRegisterMenuResource(\"MAINMENU\", kMenu_MAINMENU_0, 1);"},
      {"Keys ACCELERATORS\nBEGIN\n  \"^Z\", 3\nEND\n", "AfxRegisterAcceleratorResource(\"KEYS\", kAccel_KEYS_0, 1);"},
      {"Logo BITMAP \"pic.bmp\"\n", "RegisterResourceData(\"BITMAP\", \"LOGO\", kBITMAP_LOGO_0, 5u);"},
      {"AppIcon ICON \"pic.bmp\"\n", "RegisterResourceData(\"ICON\", \"APPICON\", kICON_APPICON_0, 5u);"},
      {"\"Hand Pointer\" CURSOR \"pic.bmp\"\n",
       "RegisterResourceData(\"CURSOR\", \"HAND POINTER\", kCURSOR_HAND_POINTER_0, 5u);"},
      // Menus.
      {"1 MENU\nBEGIN\n  MENUITEM \"a\\tCtrl+A\", 7, GRAYED, CHECKED\nEND\n",
       "{0x00000009u, 7u, \"a\\011Ctrl+A\", nullptr, 0},"},
      {"1 MENU\nBEGIN\n  MENUITEM \"b\", 8 INACTIVE MENUBARBREAK\nEND\n", "{0x00000022u, 8u, \"b\", nullptr, 0},"},
      {"1 MENUEX\nBEGIN\n  MENUITEM \"c\", 9, MFT_RADIOCHECK, MFS_DEFAULT\nEND\n", "{0x00001200u, 9u, \"c\", nullptr, 0},"},
      // Accelerators: flags, key, command.
      {"1 ACCELERATORS\nBEGIN\n  \"^Z\", 3\nEND\n", "{BYTE(0), WORD(26), WORD(3)},"},
      {"1 ACCELERATORS\nBEGIN\n  \"k\", 3, VIRTKEY, SHIFT, CONTROL, ALT, NOINVERT\nEND\n",
       "{BYTE(31), WORD(75), WORD(3)},"},
      {"1 ACCELERATORS\nBEGIN\n  \"k\", 3\nEND\n", "{BYTE(0), WORD(107), WORD(3)},"},
      {"1 ACCELERATORS\nBEGIN\n  VK_F12, 3, VIRTKEY\nEND\n", "{BYTE(1), WORD(123), WORD(3)},"},
      // Files, byte for byte.
      {"5 BITMAP DISCARDABLE \"pic.bmp\"\n", "const char kBITMAP5[] =\n    \"BM\\000\\001\\077\";"},
      {"5 BITMAP \"pic.bmp\"\n", "RegisterResourceData(\"BITMAP\", 5u, kBITMAP5, 5u);"},
      {"6 CURSOR \"pic.bmp\"\n", "RegisterResourceData(\"CURSOR\", 6u, kCURSOR6, 5u);"},
  };
  for (const auto& c : cases) {
    std::string output, source;
    // The tool's messages are printed on failure, as they tell why a valid script was refused.
    EXPECT_EQ(Compile(tmp.Dir(), "ok.rc", c.script, output, &source), 0) << c.script << "\n" << output;
    EXPECT_NE(source.find(c.expected), std::string::npos) << c.script << "\n" << source;
  }
  // A script of string tables only needs nothing of the window layer.
  std::string output, source;
  // ASSERT stops the test here, because an empty source after a failed run would pass the next
  // check without proving anything.
  ASSERT_EQ(Compile(tmp.Dir(), "ok.rc", "STRINGTABLE\nBEGIN\n 1 \"a\"\nEND\n", output, &source), 0) << output;
  EXPECT_EQ(source.find("ui/"), std::string::npos) << source;
}
