// The registry store: values of every type through the file and back,
// enumeration, deletion, names without case, other processes' writes, and
// a damaged file.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <vector>

#include "tests/win32/TestSupport.h"
#include "win32/RegistryStore.h"
#include "win32/Win32.h"

namespace {

// The registry calls are run against text files in a folder that a ScopedConfigDir puts in place,
// which must exist before a case makes its first call because it decides which files are used.
// Small helpers create keys, store values and read them back. The cases then check both what the
// calls return and what the file says, and they replace the file's text to play another program or
// a damaged store. The parser case needs no folder and works on text alone.
HKEY Create(HKEY root, const char* path, DWORD* disposition = nullptr) {
  HKEY k = nullptr;
  EXPECT_EQ(RegCreateKeyExA(root, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, disposition), ERROR_SUCCESS);
  return k;
}

// The stored size counts the terminator, so "x" is kept as 2 bytes.
LONG SetString(HKEY k, const char* name, const std::string& s) {
  return RegSetValueExA(k, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(s.c_str()), DWORD(s.size() + 1));
}

// The bytes are stored as they lie in memory, so the tests that compare them, such as 7 as {7, 0,
// 0, 0}, rely on a little-endian machine.
LONG SetDword(HKEY k, const char* name, DWORD v) {
  return RegSetValueExA(k, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v), 4);
}

// When rc is not ERROR_SUCCESS after the size query, data stays empty, so check rc before looking
// at data[0].
struct Read {
  LONG rc;
  DWORD type;
  std::vector<BYTE> data;
};

// Asks twice: the first call, without a buffer, gives the type and size, and the second fills a
// buffer of that size. A failure of either call ends up in rc.
Read Query(HKEY k, const char* name) {
  Read r{0, 0, {}};
  DWORD size = 0;
  r.rc = RegQueryValueExA(k, name, nullptr, &r.type, nullptr, &size);
  if (r.rc != ERROR_SUCCESS) return r;
  r.data.resize(size);
  r.rc = RegQueryValueExA(k, name, nullptr, &r.type, r.data.data(), &size);
  return r;
}

// Adds no terminator; a caller that wants one stored appends '\0' to the text, and nulls inside
// the string are kept.
std::vector<BYTE> Bytes(const std::string& s) { return std::vector<BYTE>(s.begin(), s.end()); }

// One value as it is handed to RegSetValueExA and expected back, byte for byte; an empty name is
// the key's default value.
struct TypedValue {
  const char* name;
  DWORD type;
  std::vector<BYTE> data;
};

// Picks the awkward contents for each type: quotes, backslashes and Chinese in a text, line
// breaks, a text of only a terminator, a binary value of no bytes, and nulls inside a
// multi-string. The lengths passed to std::string matter for "Multi", which would otherwise stop
// at its first null.
std::vector<TypedValue> EveryType() {
  std::vector<BYTE> big;
  // The product passes 255 from i = 37 on, where 259 is stored as 3, so the bytes are spread over
  // the range. A hundred of them make a long hex list.
  for (int i = 0; i < 100; ++i) big.push_back(BYTE(i * 7));
  return {
      {"Plain", REG_SZ, Bytes(std::string("a\\b\"c 中文") + '\0')},
      {"", REG_SZ, Bytes(std::string("default", 7) + '\0')},
      {"Lines", REG_SZ, Bytes(std::string("one\r\ntwo", 8) + '\0')},
      {"Empty", REG_SZ, {0}},
      {"Expand", REG_EXPAND_SZ, Bytes(std::string("%HOME%/x", 8) + '\0')},
      {"Count", REG_DWORD, {10, 0, 0, 0}},
      {"Max", REG_DWORD, {0xFF, 0xFF, 0xFF, 0xFF}},
      {"Blob", REG_BINARY, big},
      {"NoBytes", REG_BINARY, {}},
      {"Multi", REG_MULTI_SZ, Bytes(std::string("a\0bc\0\0", 6))},
      {"None", REG_NONE, {1, 2}},
  };
}

}  // namespace

// Stores each value, checks how the less obvious ones are spelled in the file, then reads them all
// back from a copy of that text in a fresh folder.
TEST(RegistryTest, EveryValueTypeSurvivesTheFile) {
  ScopedConfigDir cfg;
  HKEY k = Create(HKEY_CURRENT_USER, "Software\\QBX\\Quenzel\\Options");
  for (const auto& v : EveryType())
    ASSERT_EQ(RegSetValueExA(k, v.name, 0, v.type, v.data.data(), DWORD(v.data.size())), ERROR_SUCCESS) << v.name;
  RegCloseKey(k);

  std::string text = ReadText(cfg.UserFile());
  // Finding the header at position 0 means that nothing, not even a byte order mark, stands before
  // it.
  EXPECT_EQ(text.rfind("Windows Registry Editor Version 5.00\n", 0), 0u);
  EXPECT_NE(text.find("[HKEY_CURRENT_USER\\Software\\QBX\\Quenzel\\Options]\n"), std::string::npos);
  EXPECT_NE(text.find("\"Plain\"=\"a\\\\b\\\"c 中文\"\n"), std::string::npos);
  EXPECT_NE(text.find("@=\"default\"\n"), std::string::npos);
  // The file shows the number, not its bytes: {10, 0, 0, 0} is written as 0000000a.
  EXPECT_NE(text.find("\"Count\"=dword:0000000a\n"), std::string::npos);
  // A text holding line breaks is written as hex bytes with type 1, REG_SZ, since the quoted form
  // keeps to one line.
  EXPECT_NE(text.find("\"Lines\"=hex(1):"), std::string::npos);
  EXPECT_NE(text.find("\"Blob\"=hex:00,07,0e"), std::string::npos);

  // A second configuration folder holding only the file: everything must
  // come from the text, not from this process's memory.
  ScopedConfigDir other;
  ReplaceText(other.UserFile(), text);
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\QBX\\Quenzel\\Options", 0, KEY_READ, &k), ERROR_SUCCESS);
  for (const auto& v : EveryType()) {
    Read r = Query(k, v.name);
    ASSERT_EQ(r.rc, ERROR_SUCCESS) << v.name;
    EXPECT_EQ(r.type, v.type) << v.name;
    EXPECT_EQ(r.data, v.data) << v.name;
  }
  RegCloseKey(k);
}

TEST(RegistryTest, QueryFollowsTheSizeRules) {
  ScopedConfigDir cfg;
  HKEY k = Create(HKEY_CURRENT_USER, "Software\\T");
  // A text stored without its terminator counted still reads back with it.
  ASSERT_EQ(RegSetValueExA(k, "S", 0, REG_SZ, reinterpret_cast<const BYTE*>("hello"), 5), ERROR_SUCCESS);
  DWORD type = 0, size = 0;
  ASSERT_EQ(RegQueryValueExA(k, "S", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
  // Five bytes were stored without a terminator, and the size reported is 5 + 1 = 6.
  EXPECT_EQ(size, 6u);
  char small[3];
  size = sizeof small;
  // A buffer that is too small fails, but size still comes back as the 6 bytes needed, so a caller
  // can allocate and ask again.
  EXPECT_EQ(RegQueryValueExA(k, "S", nullptr, &type, reinterpret_cast<BYTE*>(small), &size), ERROR_MORE_DATA);
  EXPECT_EQ(size, 6u);
  char buf[16];
  size = sizeof buf;
  ASSERT_EQ(RegQueryValueExA(k, "s", nullptr, &type, reinterpret_cast<BYTE*>(buf), &size), ERROR_SUCCESS);
  EXPECT_STREQ(buf, "hello");
  EXPECT_EQ(size, 6u);

  EXPECT_EQ(Query(k, "Missing").rc, ERROR_FILE_NOT_FOUND);
  DWORD bad = 1;
  // A REG_DWORD must be given as 4 bytes; 2 are refused.
  EXPECT_EQ(RegSetValueExA(k, "D", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&bad), 2), ERROR_INVALID_PARAMETER);
  // The size is right this time; it is the line break in the name that is refused, as the file
  // holds one value name to a line.
  EXPECT_EQ(RegSetValueExA(k, "Bad\nName", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&bad), 4),
            ERROR_INVALID_PARAMETER);

  HKEY none = nullptr;
  EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Nope", 0, KEY_READ, &none), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(none, nullptr);
  EXPECT_EQ(RegCloseKey(k), ERROR_SUCCESS);
  // The handle is already closed, and a second close reports that instead of succeeding.
  EXPECT_EQ(RegCloseKey(k), ERROR_INVALID_HANDLE);
  // HKEY_USERS is not among the roots served, so the handle itself is rejected before the path "x"
  // counts.
  EXPECT_EQ(RegOpenKeyExA(HKEY_USERS, "x", 0, KEY_READ, &none), ERROR_INVALID_HANDLE);
}

TEST(RegistryTest, KeysIgnoreCaseAndKeepTheirSpelling) {
  ScopedConfigDir cfg;
  DWORD disp = 0;
  HKEY a = Create(HKEY_CURRENT_USER, "Software\\QBX\\Quenzel", &disp);
  EXPECT_EQ(disp, DWORD(REG_CREATED_NEW_KEY));
  // The same path in other letters opens the existing key, so a and b are two handles on one key
  // and each sees what the other writes.
  HKEY b = Create(HKEY_CURRENT_USER, "SOFTWARE\\qbx\\QUENZEL", &disp);
  EXPECT_EQ(disp, DWORD(REG_OPENED_EXISTING_KEY));
  ASSERT_EQ(SetDword(b, "Value", 7), ERROR_SUCCESS);
  EXPECT_EQ(Query(a, "VALUE").data, (std::vector<BYTE>{7, 0, 0, 0}));
  ASSERT_EQ(SetDword(a, "value", 8), ERROR_SUCCESS);  // same value, first spelling kept

  HKEY qbx = nullptr;
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "software\\QBX", 0, KEY_READ, &qbx), ERROR_SUCCESS);
  char name[32];
  DWORD cch = sizeof name;
  ASSERT_EQ(RegEnumKeyExA(qbx, 0, name, &cch, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
  EXPECT_STREQ(name, "Quenzel");
  cch = sizeof name;
  ASSERT_EQ(RegEnumValueA(a, 0, name, &cch, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
  // The name is still "Value" after the write as "value" through the other handle.
  EXPECT_STREQ(name, "Value");
  EXPECT_NE(ReadText(cfg.UserFile()).find("[HKEY_CURRENT_USER\\Software\\QBX\\Quenzel]"), std::string::npos);
  RegCloseKey(a);
  RegCloseKey(b);
  RegCloseKey(qbx);
}

// Subkeys come back sorted without regard to case, values in the order they were first set. The
// loops count up until ERROR_NO_MORE_ITEMS.
TEST(RegistryTest, EnumeratesKeysSortedAndValuesInOrder) {
  ScopedConfigDir cfg;
  HKEY k = Create(HKEY_LOCAL_MACHINE, "SOFTWARE\\QBX\\KOLT\\Servers");
  for (const char* s : {"zeta", "Alpha", "beta"}) RegCloseKey(Create(k, s));
  for (const char* v : {"SQLID", "RememberPassword", "A"}) ASSERT_EQ(SetString(k, v, "x"), ERROR_SUCCESS);

  std::vector<std::string> keys;
  char name[64];
  DWORD cch;
  for (DWORD i = 0;; ++i) {
    // The call overwrites cch with the length of the name, so the full buffer size must be set
    // again before each call.
    cch = sizeof name;
    LONG rc = RegEnumKeyExA(k, i, name, &cch, nullptr, nullptr, nullptr, nullptr);
    if (rc == ERROR_NO_MORE_ITEMS) break;
    ASSERT_EQ(rc, ERROR_SUCCESS);
    // On return the length leaves out the terminator, though the size passed in has to make room
    // for it.
    EXPECT_EQ(cch, strlen(name));
    keys.push_back(name);
  }
  EXPECT_EQ(keys, (std::vector<std::string>{"Alpha", "beta", "zeta"}));

  std::vector<std::string> values;
  for (DWORD i = 0;; ++i) {
    cch = sizeof name;
    DWORD type = 0, size = 0;
    LONG rc = RegEnumValueA(k, i, name, &cch, nullptr, &type, nullptr, &size);
    if (rc == ERROR_NO_MORE_ITEMS) break;
    ASSERT_EQ(rc, ERROR_SUCCESS);
    EXPECT_EQ(size, 2u);
    values.push_back(name);
  }
  EXPECT_EQ(values, (std::vector<std::string>{"SQLID", "RememberPassword", "A"}));

  cch = 3;  // "SQLID" needs 6
  EXPECT_EQ(RegEnumValueA(k, 0, name, &cch, nullptr, nullptr, nullptr, nullptr), ERROR_MORE_DATA);
  BYTE one;
  DWORD size = 1;
  cch = sizeof name;
  // The name fits, but "x" with its terminator needs 2 bytes and only 1 is offered, so the data
  // alone causes the failure.
  EXPECT_EQ(RegEnumValueA(k, 0, name, &cch, nullptr, nullptr, &one, &size), ERROR_MORE_DATA);
  EXPECT_EQ(size, 2u);

  DWORD subkeys = 0, nvalues = 0, maxName = 0, maxSub = 0;
  ASSERT_EQ(RegQueryInfoKeyA(k, nullptr, nullptr, nullptr, &subkeys, &maxSub, nullptr, &nvalues, &maxName, nullptr,
                             nullptr, nullptr),
            ERROR_SUCCESS);
  EXPECT_EQ(subkeys, 3u);
  // The longest names are "Alpha" with 5 characters and "RememberPassword" with 16, both counted
  // without a terminator.
  EXPECT_EQ(maxSub, 5u);
  EXPECT_EQ(nvalues, 3u);
  EXPECT_EQ(maxName, 16u);
  // Keys under HKEY_LOCAL_MACHINE go to machine.reg, apart from the current user's file.
  EXPECT_NE(ReadText(cfg.Dir() + "/machine.reg").find("[HKEY_LOCAL_MACHINE\\SOFTWARE\\QBX\\KOLT\\Servers\\Alpha]"),
            std::string::npos);
  RegCloseKey(k);
}

TEST(RegistryTest, DeletesValuesKeysAndTrees) {
  ScopedConfigDir cfg;
  // Creating a deep path makes the missing keys above it too, which is why "Child" exists below.
  HKEY k = Create(HKEY_CURRENT_USER, "Software\\D\\Child\\Grandchild");
  RegCloseKey(k);
  k = Create(HKEY_CURRENT_USER, "Software\\D");
  ASSERT_EQ(SetString(k, "V", "1"), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteValueA(k, "v"), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteValueA(k, "v"), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegDeleteKeyA(k, "Child"), ERROR_ACCESS_DENIED);  // it has a subkey
  EXPECT_EQ(RegDeleteKeyA(k, "Nope"), ERROR_FILE_NOT_FOUND);

  HKEY child = nullptr;
  // This handle is opened before its key is deleted, to see later what a handle left behind
  // reports.
  ASSERT_EQ(RegOpenKeyExA(k, "Child", 0, KEY_READ, &child), ERROR_SUCCESS);
  // RegDeleteKeyA takes a path below the handle and ignores case. The grandchild has to go first,
  // since a key with subkeys is not deleted.
  EXPECT_EQ(RegDeleteKeyA(k, "child\\grandchild"), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteKeyA(k, "Child"), ERROR_SUCCESS);
  // A handle whose key is gone reports it.
  EXPECT_EQ(SetString(child, "x", "y"), ERROR_KEY_DELETED);
  EXPECT_EQ(Query(child, "x").rc, ERROR_KEY_DELETED);
  RegCloseKey(child);

  RegCloseKey(Create(k, "A\\B\\C"));
  // Unlike RegDeleteKeyA, this removes the key together with what is below it.
  EXPECT_EQ(RegDeleteTreeA(k, "A"), ERROR_SUCCESS);
  HKEY gone = nullptr;
  EXPECT_EQ(RegOpenKeyExA(k, "A", 0, KEY_READ, &gone), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(ReadText(cfg.UserFile()).find("\\A]"), std::string::npos);
  RegCloseKey(k);
}

TEST(RegistryTest, SeesAnotherProgramsChanges) {
  ScopedConfigDir cfg;
  HKEY k = Create(HKEY_CURRENT_USER, "Software\\Shared");
  ASSERT_EQ(SetDword(k, "N", 1), ERROR_SUCCESS);
  EXPECT_EQ(Query(k, "N").data[0], 1);
  ReplaceText(cfg.UserFile(),
              "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Software\\Shared]\n\"N\"=dword:00000002\n");
  // The same open handle sees the new number, so a read notices that the file has changed and does
  // not answer from memory.
  EXPECT_EQ(Query(k, "N").data[0], 2);
  // A write starts from the other program's text, not from this cache.
  ASSERT_EQ(SetDword(k, "M", 3), ERROR_SUCCESS);
  // Had the write started from the old state, N would be back at 1.
  EXPECT_EQ(Query(k, "N").data[0], 2);
  RegCloseKey(k);
}

// What callers that keep profile values rely on: the number moves with
// every change this process or another makes, and only then.
TEST(RegistryTest, GenerationMovesWithEveryChangeAndOnlyThen) {
  // Reading the number, or a value, leaves it as it was; setting a value, deleting one, replacing
  // the file or switching the folder moves it. Only a difference is checked, so callers should
  // compare for equality and not expect the number to grow.
  ScopedConfigDir cfg;
  HKEY k = Create(HKEY_CURRENT_USER, "Software\\Shared");
  ASSERT_EQ(SetDword(k, "N", 1), ERROR_SUCCESS);
  unsigned long seen = RegCurrentUserGeneration();
  EXPECT_EQ(RegCurrentUserGeneration(), seen);
  EXPECT_EQ(Query(k, "N").data[0], 1);
  EXPECT_EQ(RegCurrentUserGeneration(), seen);

  ASSERT_EQ(SetDword(k, "N", 2), ERROR_SUCCESS);
  EXPECT_NE(RegCurrentUserGeneration(), seen);
  seen = RegCurrentUserGeneration();
  ASSERT_EQ(RegDeleteValueA(k, "N"), ERROR_SUCCESS);
  EXPECT_NE(RegCurrentUserGeneration(), seen);
  seen = RegCurrentUserGeneration();

  ReplaceText(cfg.UserFile(),
              "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Software\\Shared]\n\"N\"=dword:00000003\n");
  // No registry call comes between the replaced file and this one, so asking for the number must
  // itself look at the file.
  EXPECT_NE(RegCurrentUserGeneration(), seen);
  EXPECT_EQ(Query(k, "N").data[0], 3);
  RegCloseKey(k);
  seen = RegCurrentUserGeneration();
  {
    // Another folder of registry files is another profile.
    ScopedConfigDir other;
    EXPECT_NE(RegCurrentUserGeneration(), seen);
  }
}

// Two children write 60 values each into one key at the same time. Each write changes a file that
// both share, so a write that did not take in the other's latest text would drop values and the
// count would fall short of 120.
TEST(RegistryTest, TwoWriterProcessesLoseNoValue) {
  ScopedConfigDir cfg;
  RegCloseKey(Create(HKEY_CURRENT_USER, "Software\\Race"));
  constexpr int kPerProcess = 60;
  pid_t pids[2];
  for (int p = 0; p < 2; ++p) {
    pids[p] = fork();
    ASSERT_GE(pids[p], 0);
    if (pids[p] == 0) {
      HKEY k = nullptr;
      int failures = 0;
      // The child leaves with _exit, which skips destructors and the rest of the test run; those
      // belong to the parent. Status 2 means the key did not open, 1 that a write failed.
      if (RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Race", 0, KEY_WRITE, &k) != ERROR_SUCCESS) _exit(2);
      for (int i = 0; i < kPerProcess; ++i) {
        std::string name = std::string(p ? "B" : "A") + std::to_string(i);
        if (SetDword(k, name.c_str(), DWORD(i)) != ERROR_SUCCESS) ++failures;
      }
      _exit(failures ? 1 : 0);
    }
  }
  // Both children must have ended before the values are counted.
  for (pid_t pid : pids) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
  }
  HKEY k = nullptr;
  ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Race", 0, KEY_READ, &k), ERROR_SUCCESS);
  DWORD count = 0;
  ASSERT_EQ(RegQueryInfoKeyA(k, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &count, nullptr, nullptr,
                             nullptr, nullptr),
            ERROR_SUCCESS);
  EXPECT_EQ(count, DWORD(2 * kPerProcess));
  for (const char* prefix : {"A", "B"})
    for (int i = 0; i < kPerProcess; ++i) {
      Read r = Query(k, (prefix + std::to_string(i)).c_str());
      ASSERT_EQ(r.rc, ERROR_SUCCESS) << prefix << i;
      // The numbers stay below 60, so the first byte holds the whole value.
      EXPECT_EQ(r.data[0], BYTE(i));
    }
  RegCloseKey(k);
}

TEST(RegistryTest, DamagedFileIsReportedAndLeftAlone) {
  ScopedConfigDir cfg;
  const std::string bad =
      "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Software\\X]\n\"A\"=dword:zz\n";
  ReplaceText(cfg.UserFile(), bad);
  HKEY k = nullptr;
  EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\X", 0, KEY_READ, &k), ERROR_BADDB);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_BADDB));
  EXPECT_EQ(RegGetLastParseError(), cfg.UserFile() + ":4: bad hex digit in dword");
  // Creating a key must fail as well, because writing the file anew would lose what the damaged
  // text still holds.
  EXPECT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Y", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr),
            ERROR_BADDB);
  EXPECT_EQ(ReadText(cfg.UserFile()), bad);
  // The other roots are separate files and still work.
  k = Create(HKEY_CLASSES_ROOT, ".vyr");
  EXPECT_EQ(SetString(k, "", "Quenzel.Form"), ERROR_SUCCESS);
  RegCloseKey(k);

  char type[32];
  LONG cb = sizeof type;
  ASSERT_EQ(RegQueryValueA(HKEY_CLASSES_ROOT, ".VYR", type, &cb), ERROR_SUCCESS);
  EXPECT_STREQ(type, "Quenzel.Form");
  // "Quenzel.Form" has 12 characters, and the size counts the terminator.
  EXPECT_EQ(cb, 13);

  // Mended by hand: writes work again.
  ReplaceText(cfg.UserFile(), "Windows Registry Editor Version 5.00\n");
  k = Create(HKEY_CURRENT_USER, "Software\\Y");
  EXPECT_EQ(SetDword(k, "A", 1), ERROR_SUCCESS);
  RegCloseKey(k);
}

// Each text breaks one rule, and the parser must name the line and the reason. The texts that
// parse cover an empty file, a byte order mark with CRLF line ends, and the REGEDIT4 header with a
// comment and a continued hex list.
TEST(RegistryTest, ParserNamesTheFaultyLine) {
  using win32reg::ParseError;
  struct Case {
    const char* text;
    int line;  // 0: parses
    const char* message;
  };
  const Case cases[] = {
      {"", 0, ""},
      {"\xEF\xBB\xBFWindows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\A]\r\n\"x\"=\"1\"\r\n", 0, ""},
      {"REGEDIT4\n; comment\n[HKEY_CURRENT_USER\\A]\n\"b\"=hex:01,\\\n  02,03\n@=\"d\"\n", 0, ""},
      {"Version 4\n", 1, "missing header line"},
      {"Windows Registry Editor Version 5.00\n\"a\"=\"b\"\n", 2, "value outside any section"},
      {"Windows Registry Editor Version 5.00\n[HKEY_LOCAL_MACHINE\\A]\n", 2, "section is not under HKEY_CURRENT_USER"},
      {"Windows Registry Editor Version 5.00\n[HKEY_CURRENT_USER\\A\n", 2, "section line must end with ']'"},
      {"Windows Registry Editor Version 5.00\n[HKEY_CURRENT_USER\\A\\\\B]\n", 2, "empty key name in section"},
      {"Windows Registry Editor Version 5.00\n[HKEY_CURRENT_USER\\A]\n\"a\"=\"b\\n\"\n", 3, "bad escape in quoted text"},
      {"Windows Registry Editor Version 5.00\n[HKEY_CURRENT_USER\\A]\n\"a\"=\"b\n", 3, "quoted text is not closed"},
      {"Windows Registry Editor Version 5.00\n[HKEY_CURRENT_USER\\A]\n\"a\"=dword:123456789\n", 3,
       "dword needs 1 to 8 hex digits"},
      {"Windows Registry Editor Version 5.00\n[HKEY_CURRENT_USER\\A]\n\"a\"=hex:1,2\n", 3, "bad hex byte"},
      {"Windows Registry Editor Version 5.00\n[HKEY_CURRENT_USER\\A]\n\"a\"=hex:01,\n", 3, "hex list ends with a comma"},
      {"Windows Registry Editor Version 5.00\n[HKEY_CURRENT_USER\\A]\n\"a\"=hex:01,\\\n", 3,
       "hex list continues past the end of the file"},
      {"Windows Registry Editor Version 5.00\n[HKEY_CURRENT_USER\\A]\n\"a\"=qword:1\n", 3, "unknown value data"},
      {"Windows Registry Editor Version 5.00\n[HKEY_CURRENT_USER\\A]\na=1\n", 3, "expected a section or a value"},
  };
  for (const auto& c : cases) {
    win32reg::RegKey root;
    ParseError err;
    // The root name is passed in because a file holds one root; a section under another root is an
    // error on its line.
    bool ok = win32reg::ParseRegistryText(c.text, "HKEY_CURRENT_USER", root, err);
    EXPECT_EQ(ok, c.line == 0) << c.text;
    // On success the line stays 0 and the message empty, so one table serves both outcomes.
    EXPECT_EQ(err.line, c.line) << c.text;
    EXPECT_EQ(err.message, c.message) << c.text;
    if (ok) {
      // What parses is written back to text that parses to the same text.
      std::string once = win32reg::FormatRegistryText(root, "HKEY_CURRENT_USER");
      win32reg::RegKey again;
      ASSERT_TRUE(win32reg::ParseRegistryText(once, "HKEY_CURRENT_USER", again, err)) << once;
      // The two formatted texts are compared, not the input, since the input may have comments or
      // another header that writing does not keep.
      EXPECT_EQ(win32reg::FormatRegistryText(again, "HKEY_CURRENT_USER"), once);
    }
  }
}

TEST(RegistryTest, QueryValueReadsDefaultTexts) {
  ScopedConfigDir cfg;
  HKEY k = Create(HKEY_CLASSES_ROOT, "Quenzel.Form\\DefaultIcon");
  // A null name sets the key's default value, the one RegQueryValueA reads.
  ASSERT_EQ(SetString(k, nullptr, "/usr/share/icons/form.png,0"), ERROR_SUCCESS);
  ASSERT_EQ(SetDword(k, "Number", 1), ERROR_SUCCESS);
  RegCloseKey(k);
  LONG cb = 0;
  ASSERT_EQ(RegQueryValueA(HKEY_CLASSES_ROOT, "Quenzel.Form\\DefaultIcon", nullptr, &cb), ERROR_SUCCESS);
  // The text has 27 characters and the terminator makes 28; without a buffer the call only reports
  // this size.
  EXPECT_EQ(cb, 28);
  char small[4];
  cb = sizeof small;
  EXPECT_EQ(RegQueryValueA(HKEY_CLASSES_ROOT, "Quenzel.Form\\DefaultIcon", small, &cb), ERROR_MORE_DATA);
  EXPECT_EQ(cb, 28);
  char buf[8];
  cb = sizeof buf;
  // "Quenzel.Form" exists only as the parent of DefaultIcon. A key without a default value reads
  // as an empty text of size 1, while a missing key, below, is an error.
  ASSERT_EQ(RegQueryValueA(HKEY_CLASSES_ROOT, "Quenzel.Form", buf, &cb), ERROR_SUCCESS);  // no default value
  EXPECT_STREQ(buf, "");
  EXPECT_EQ(cb, 1);
  EXPECT_EQ(RegQueryValueA(HKEY_CLASSES_ROOT, "Nope", buf, &cb), ERROR_FILE_NOT_FOUND);
}
