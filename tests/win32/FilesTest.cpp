// Files, folders and paths as the Win32 calls see them, the UTF-8 character
// helpers, and the system's message texts.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "TestSupport.h"
#include "win32/Shell.h"
#include "win32/Win32.h"

namespace fs = std::filesystem;

namespace {

// Holds one freshly made folder under the system's temp folder for as long as the object lives.
// Cleanup sits in the destructor because a failed ASSERT returns from the test early, and the tree
// must still go.
class TempDir {
public:
  TempDir() {
    // mkdtemp replaces the six X characters in place, so the template has to be a writable string
    // and not a literal.
    std::string tmpl = (fs::temp_directory_path() / "orlund-files-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
    m_dir = tmpl;
  }
  ~TempDir() {
    // With an error_code neither call throws, which a destructor must not do; a folder already
    // gone passes quietly.
    std::error_code ec;
    // Entries can only be removed from a folder its owner may write and search, so those rights
    // come back before the removal.
    fs::permissions(m_dir, fs::perms::owner_all, ec);
    fs::remove_all(m_dir, ec);
  }
  // The name may itself hold a slash, as "no/none.tmp" does; nothing is created, so a missing
  // parent stays missing.
  std::string operator/(const std::string& name) const { return m_dir + "/" + name; }
  const std::string& Path() const { return m_dir; }

private:
  std::string m_dir;
};

// Creates the file or empties an existing one. The stream is a temporary, closed at the end of the
// statement, so the text is on file before the next call looks at it.
void Touch(const std::string& path, const std::string& text = "x") { std::ofstream(path, std::ios::binary) << text; }

// An empty result stands for failure, and the caller can then ask GetLastError for the cause, as
// the unknown code below does.
std::string SystemText(DWORD code) {
  char buf[512];
  // Inserts are ignored because no arguments are passed: a %1 inside a system text would otherwise
  // ask for one.
  DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, LANG_USER_DEFAULT,
                           buf, sizeof buf, nullptr);
  return n ? std::string(buf, n) : std::string();
}

// Formats through FormatMessage's own %1 syntax, not printf's. Failure gives "<failed>", so it
// can't be mistaken for a text that came out empty.
std::string FromString(const char* format, ...) {
  va_list args;
  va_start(args, format);
  char buf[256];
  // The address of the va_list is passed, the form FormatMessage expects when
  // FORMAT_MESSAGE_ARGUMENT_ARRAY is not given.
  DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_STRING, format, 0, 0, buf, sizeof buf, &args);
  va_end(args);
  return n ? std::string(buf, n) : "<failed>";
}

}  // namespace

TEST(Win32Files, ModuleFileNameIsTheRunningProgram) {
  char path[MAX_PATH];
  DWORD n = GetModuleFileName(nullptr, path, sizeof path);
  ASSERT_GT(n, 0u);
  EXPECT_EQ(std::string(path, n), fs::canonical("/proc/self/exe").string());
  char shortBuf[4];
  // A short buffer returns its own size, here 4, and not the size needed; GetCurrentDirectory and
  // SearchPath below do tell the size needed.
  EXPECT_EQ(GetModuleFileName(nullptr, shortBuf, sizeof shortBuf), DWORD(sizeof shortBuf));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_EQ(std::strlen(shortBuf), 3u);  // truncated, still terminated
}

TEST(Win32Files, CurrentDirectoryFollowsSetAndReportsTheNeededSize) {
  TempDir dir;
  // The current folder belongs to the whole process, so the old one is kept and set again at the
  // end.
  char old[4096];
  ASSERT_GT(GetCurrentDirectory(sizeof old, old), 0u);
  ASSERT_TRUE(SetCurrentDirectory(dir.Path().c_str()));
  // The temp folder may be reached through a symbolic link, while the current folder is reported
  // resolved; canonical makes the two comparable.
  std::string expected = fs::canonical(dir.Path()).string();
  char now[4096];
  // On success the count leaves out the terminator, on a short buffer it includes it: a 20-byte
  // path gives 20 here and 21 below.
  EXPECT_EQ(GetCurrentDirectory(sizeof now, now), DWORD(expected.size()));
  EXPECT_EQ(std::string(now), expected);
  EXPECT_EQ(GetCurrentDirectory(2, now), DWORD(expected.size() + 1));  // too small: the size needed
  EXPECT_FALSE(SetCurrentDirectory((dir / "missing").c_str()));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
  // Must come before dir is destroyed, or the process would be left standing in a removed folder.
  ASSERT_TRUE(SetCurrentDirectory(old));
}

// The system's order: the program's folder, then the current folder, then
// PATH; a given path alone otherwise. The result is a full, normalised
// path; a folder of the name never counts.
TEST(Win32Files, SearchPathFindsFilesInTheSystemsOrderOrTheGivenFolders) {
  // here.png lies both in the current folder and on PATH, so finding the first copy proves the
  // order; path.png lies on PATH alone and proves that the search goes on.
  TempDir cwd, onPath, given;
  Touch(cwd / "here.png");
  Touch(onPath / "here.png");
  Touch(onPath / "path.png");
  Touch(given / "given.png");
  Touch(given / "named.bmp");
  fs::create_directories(cwd / "folder.png");
  char old[4096];
  ASSERT_GT(GetCurrentDirectory(sizeof old, old), 0u);
  ASSERT_TRUE(SetCurrentDirectory(cwd.Path().c_str()));
  const char* oldPath = std::getenv("PATH");
  // Copied, because the setenv below may invalidate the pointer getenv returned.
  const std::string savedPath = oldPath ? oldPath : "";
  ::setenv("PATH", ("/nonexistent-dir:" + onPath.Path()).c_str(), 1);
  const std::string exeDir = fs::canonical("/proc/self/exe").parent_path().string();
  const std::string exeName = fs::canonical("/proc/self/exe").filename().string();
  // A null path means the system's order. With a given path nothing else is searched, so here.png
  // is not found in it. The extension is added only to a name without one: "named" becomes
  // "named.bmp", while "named.png" stays as it is and is missing.
  struct Row {
    const char* path;
    std::string name;
    const char* ext;
    std::string found;  // empty: not found
  } rows[] = {
      {nullptr, "here.png", nullptr, fs::canonical(cwd.Path()).string() + "/here.png"},
      {nullptr, "./here.png", nullptr, fs::canonical(cwd.Path()).string() + "/here.png"},
      {nullptr, "path.png", nullptr, onPath / "path.png"},
      {nullptr, exeName, nullptr, exeDir + "/" + exeName},
      {nullptr, "folder.png", nullptr, ""},
      {nullptr, "missing.png", nullptr, ""},
      {nullptr, onPath / "here.png", nullptr, onPath / "here.png"},
      {nullptr, onPath / "gone.png", nullptr, ""},
      {given.Path().c_str(), "given.png", nullptr, given / "given.png"},
      {given.Path().c_str(), "here.png", nullptr, ""},
      {given.Path().c_str(), "named", ".bmp", given / "named.bmp"},
      {given.Path().c_str(), "named.png", ".bmp", ""},
  };
  for (const Row& r : rows) {
    char buf[MAX_PATH];
    // Reset for each row, so that the null check after a failed search proves the call left no
    // pointer.
    LPSTR part = nullptr;
    SetLastError(0);
    const DWORD n = SearchPath(r.path, r.name.c_str(), r.ext, sizeof buf, buf, &part);
    if (r.found.empty()) {
      EXPECT_EQ(n, 0u) << r.name;
      EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND)) << r.name;
      EXPECT_EQ(part, nullptr) << r.name;
      continue;
    }
    ASSERT_EQ(n, DWORD(r.found.size())) << r.name;
    EXPECT_EQ(std::string(buf), r.found) << r.name;
    ASSERT_NE(part, nullptr) << r.name;
    // The part pointer marks where the file name starts within the full path.
    EXPECT_EQ(std::string(part), fs::path(r.found).filename().string()) << r.name;
  }
  // A buffer too short gets nothing and learns the size needed.
  char shortBuf[4] = "abc";
  const std::string full = onPath / "path.png";
  EXPECT_EQ(SearchPath(nullptr, "path.png", nullptr, sizeof shortBuf, shortBuf, nullptr), DWORD(full.size() + 1));
  EXPECT_STREQ(shortBuf, "abc");
  // An empty name is a wrong argument and not a file that can't be found, hence the different
  // error.
  EXPECT_EQ(SearchPath(nullptr, "", nullptr, sizeof shortBuf, shortBuf, nullptr), 0u);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
  ::setenv("PATH", savedPath.c_str(), 1);
  ASSERT_TRUE(SetCurrentDirectory(old));
}

TEST(Win32Files, MoveFileNeverReplacesATarget) {
  TempDir dir;
  Touch(dir / "a.tmp", "first");
  Touch(dir / "b.tmp", "second");
  // The rows run in order on the same files: the last can only succeed if the refused first move
  // left a.tmp in place.
  struct Row { std::string from, to; BOOL ok; DWORD error; };
  const Row rows[] = {
      {dir / "a.tmp", dir / "b.tmp", FALSE, ERROR_ALREADY_EXISTS},
      {dir / "none.tmp", dir / "c.tmp", FALSE, ERROR_FILE_NOT_FOUND},
      {dir / "no/none.tmp", dir / "c.tmp", FALSE, ERROR_PATH_NOT_FOUND},
      {dir / "a.tmp", dir / "資料.csv", TRUE, 0},
  };
  for (const Row& r : rows) {
    // Cleared so that the successful row can expect 0 and no row sees the error of the one before.
    SetLastError(0);
    EXPECT_EQ(MoveFile(r.from.c_str(), r.to.c_str()), r.ok) << r.from << " -> " << r.to;
    EXPECT_EQ(GetLastError(), r.error) << r.from << " -> " << r.to;
  }
  // The contents, and not just the return values, show that the refused move changed nothing in
  // the target.
  EXPECT_EQ(ReadText(dir / "b.tmp"), "second");
  EXPECT_EQ(ReadText(dir / "資料.csv"), "first");
  EXPECT_FALSE(fs::exists(dir / "a.tmp"));
  // A file moves to another file system too (shared memory is one where present).
  if (fs::is_directory("/dev/shm")) {
    // The process id keeps test runs at the same time from meeting in the shared folder.
    std::string other = "/dev/shm/orlund-move-" + std::to_string(getpid());
    ASSERT_TRUE(MoveFile((dir / "資料.csv").c_str(), other.c_str()));
    EXPECT_EQ(ReadText(other), "first");
    EXPECT_FALSE(fs::exists(dir / "資料.csv"));
    fs::remove(other);
  }
}

TEST(Win32Files, AttributesOfFilesAndFolders) {
  TempDir dir;
  Touch(dir / "plain.txt");
  Touch(dir / ".hidden");
  Touch(dir / "locked.txt");
  chmod((dir / "locked.txt").c_str(), 0444);
  EXPECT_EQ(GetFileAttributes((dir / "plain.txt").c_str()), DWORD(FILE_ATTRIBUTE_NORMAL));
  EXPECT_EQ(GetFileAttributes(dir.Path().c_str()), DWORD(FILE_ATTRIBUTE_DIRECTORY));
  EXPECT_EQ(GetFileAttributes((dir / ".hidden").c_str()), DWORD(FILE_ATTRIBUTE_HIDDEN));
  // Root may write whatever the mode bits say, so the read-only result is expected of ordinary
  // users only.
  if (geteuid() != 0) {
    EXPECT_EQ(GetFileAttributes((dir / "locked.txt").c_str()), DWORD(FILE_ATTRIBUTE_READONLY));
  }
  EXPECT_EQ(GetFileAttributes((dir / "gone.txt").c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
}

TEST(Win32Files, SplitAndMakePaths) {
  // The last dot starts the extension, so "a.b.vyr" splits into "a.b" and ".vyr"; a dot in a
  // folder name, as in "/dir.d/noext", does not count. The folder keeps its closing separator and
  // the extension its dot.
  struct Row { const char* path; const char* drive; const char* dir; const char* fname; const char* ext; };
  const Row rows[] = {
      {"/home/user/表單.fse", "", "/home/user/", "表單", ".fse"},
      {"C:\\forms\\a.b.vyr", "C:", "\\forms\\", "a.b", ".vyr"},
      {"name", "", "", "name", ""},
      {"/dir.d/noext", "", "/dir.d/", "noext", ""},
      {"", "", "", "", ""},
  };
  for (const Row& r : rows) {
    char drive[_MAX_DRIVE], dir[_MAX_DIR], fname[_MAX_FNAME], ext[_MAX_EXT];
    _splitpath(r.path, drive, dir, fname, ext);
    EXPECT_STREQ(drive, r.drive) << r.path;
    EXPECT_STREQ(dir, r.dir) << r.path;
    EXPECT_STREQ(fname, r.fname) << r.path;
    EXPECT_STREQ(ext, r.ext) << r.path;
    char joined[MAX_PATH];
    // Joining the pieces must give back the very path that was split, for both kinds of slash and
    // for the empty path.
    _makepath(joined, drive, dir, fname, ext);
    EXPECT_STREQ(joined, r.path);
  }
  char joined[MAX_PATH];
  _makepath(joined, "", "/tmp/lob", "value", "xls");  // separator and dot supplied
  EXPECT_STREQ(joined, "/tmp/lob/value.xls");
}

TEST(Win32Chars, LeadBytesAndUpperCase) {
  // The first character takes three bytes in UTF-8, E8 A1 A8, so text[0] is a lead byte and
  // text[1] is not.
  const std::string text = "表a";
  EXPECT_NE(_ismbblead(static_cast<unsigned char>(text[0])), 0);
  EXPECT_EQ(_ismbblead(static_cast<unsigned char>(text[1])), 0);  // a trail byte
  EXPECT_EQ(_ismbblead('a'), 0);
  EXPECT_EQ(_ismbblead(0xC0), 0);  // never starts a valid sequence
  EXPECT_NE(_ismbblead(0xF0), 0);

  // The length counts bytes, not characters: "表單abc" is 3 + 3 + 3 = 9 and "café" is 5.
  struct Row { const char* in; DWORD len; const char* out; };
  const Row rows[] = {
      {"owner.form_1", 12, "OWNER.FORM_1"},
      {"表單abc", 9, "表單ABC"},
      {"café", 5, "CAFÉ"},
      {"abcdef", 3, "ABCdef"},  // only the given length
      {"x\xE8\xA1", 3, "X\xE8\xA1"},  // a cut character is left alone
  };
  for (const Row& r : rows) {
    // The call changes the text in place, so each row works on a copy of its literal.
    std::string s = r.in;
    EXPECT_EQ(CharUpperBuff(s.data(), r.len), r.len);
    EXPECT_EQ(s, r.out) << r.in;
  }
}

TEST(Win32MessageText, SystemTextsForTheCodesTheProgramsShow) {
  struct Row { DWORD code; const char* text; };
  // Each text ends with a line break, which is part of the message. E_ACCESSDENIED carries Win32
  // code 5 in its low 16 bits and so gets the same text as SE_ERR_ACCESSDENIED.
  const Row rows[] = {
      {ERROR_FILE_NOT_FOUND, "系統找不到指定的檔案。\r\n"},
      {ERROR_PATH_NOT_FOUND, "系統找不到指定的路徑。\r\n"},
      {SE_ERR_ACCESSDENIED, "存取被拒。\r\n"},
      {SE_ERR_NOASSOC, "沒有與指定的副檔名關聯的應用程式。\r\n"},
      {DWORD(E_ACCESSDENIED), "存取被拒。\r\n"},  // a Win32 code as status code
      {DWORD(E_FAIL), "未指定的錯誤。\r\n"},
      {0x80030002, "找不到檔案。\r\n"},
  };
  for (const Row& r : rows) EXPECT_EQ(SystemText(r.code), r.text) << std::hex << r.code;

  EXPECT_EQ(SystemText(0x8BADF00D), "");
  EXPECT_EQ(GetLastError(), DWORD(ERROR_MR_MID_NOT_FOUND));

  char* text = nullptr;
  // With ALLOCATE_BUFFER the buffer argument is really the address of a pointer, hence the cast;
  // the call stores its own block there and the caller gives it back with LocalFree.
  DWORD n = FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM, nullptr, ERROR_FILE_NOT_FOUND,
                           0, reinterpret_cast<LPSTR>(&text), 0, nullptr);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(std::string(text, n), "系統找不到指定的檔案。\r\n");
  LocalFree(text);

  // The text needs 11 characters of three bytes, the line break and a terminator, 36 bytes in all,
  // so 8 can't hold it.
  char small[8];
  EXPECT_EQ(FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, ERROR_FILE_NOT_FOUND, 0, small, sizeof small, nullptr), 0u);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));

  // %n becomes a line break and %% a single percent sign.
  EXPECT_EQ(FromString("錯誤 %1：%2%n%%", "甲", "乙"), "錯誤 甲：乙\r\n%");
  // The number picks the argument, so a text may use them in another order than they were passed;
  // !s! spells out the printf format for that insert.
  EXPECT_EQ(FromString("%2!s! 與 %1", "a", "b"), "b 與 a");
}
