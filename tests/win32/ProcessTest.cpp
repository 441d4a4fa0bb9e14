// Starting programs: the system's command-line splitting, finding the
// program, and a password handed to a started program that stays out of its
// argument list (which every user can read) while the program still gets
// its whole command line. The started program is this test binary.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "TestSupport.h"
#include "win32/Shell.h"
#include "win32/Win32.h"

namespace fs = std::filesystem;

namespace {

const char kChildOut[] = "ORLUND_WIN32_CHILD_OUT";

std::string ProcFile(DWORD pid, const char* what) {
  std::string s = ReadText("/proc/" + std::to_string(pid) + "/" + what);
  for (char& c : s)
    if (c == '\0') c = ' ';
  return s;
}

bool WaitForFile(const std::string& path) {
  for (int i = 0; i < 1000 && !fs::exists(path); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return fs::exists(path);
}

}  // namespace

// Runs only as the started program of the tests below: writes the command
// line it got, then stays alive until the starter has looked at it.
TEST(ProcessChild, Echo) {
  const char* out = getenv(kChildOut);
  if (!out) GTEST_SKIP() << "runs as the started program only";
  std::string path = out;
  {
    std::ofstream f(path + ".tmp", std::ios::binary);
    f << GetCommandLine() << "\n" << (getenv("ORLUND_COMMAND_LINE") ? "still in environment" : "taken");
  }
  fs::rename(path + ".tmp", path);
  WaitForFile(path + ".go");
}

TEST(Win32Process, SplitsCommandLinesAsTheSystemDoes) {
  struct Row { const char* line; std::vector<std::string> args; };
  const Row rows[] = {
      {"orlund.exe /IServer:S /IFormName:A.B", {"orlund.exe", "/IServer:S", "/IFormName:A.B"}},
      {"\"C:\\Program Files\\vyr.exe\"  a\\b", {"C:\\Program Files\\vyr.exe", "a\\b"}},
      {"p /IFormFile:\"/tmp/a b.vyr\" ", {"p", "/IFormFile:/tmp/a b.vyr"}},
      {"p \"a\\\"b\" c\\\\\"d e\"", {"p", "a\"b", "c\\d e"}},
      {"p \"say \"\"hi\"\"\"", {"p", "say \"hi\""}},
      {"p \"\"", {"p", ""}},
  };
  for (const Row& r : rows) EXPECT_EQ(SplitCommandLine(r.line), r.args) << r.line;
  EXPECT_EQ(CommandLineArguments("\"a b\\orlund.exe\"   /IServer:S  x"), "/IServer:S  x");
  EXPECT_EQ(CommandLineArguments("orlund.exe"), "");
}

// A value written as one argument reads back whole as that argument,
// standing alone, closing the text's own quotes, or before more text
// within them.
TEST(Win32Process, AValueWrittenAsAnArgumentSplitsBackWhole) {
  const char* const values[] = {"", "plain", "a b", "a\tb", "say \"hi\"", "trail\\", "C:\\d\\",
                                "a\\\" b", "\\\\\"", "\"", "x \\ y", "\"\" \"\""};
  for (const char* v : values) {
    SCOPED_TRACE(v);
    EXPECT_EQ(SplitCommandLine("p " + CommandLineArgument(v) + " q"), (std::vector<std::string>{"p", v, "q"}));
    EXPECT_EQ(SplitCommandLine("p \"x " + CommandLineArgument(v, true, true) + "\" q"),
              (std::vector<std::string>{"p", std::string("x ") + v, "q"}));
    EXPECT_EQ(SplitCommandLine("p \"" + CommandLineArgument(v, true, false) + " y\""),
              (std::vector<std::string>{"p", std::string(v) + " y"}));
  }
}

TEST(Win32Process, FindsProgramsWithOrWithoutTheExeEnding) {
  std::string self = fs::canonical("/proc/self/exe").string();
  std::string name = fs::path(self).filename().string();
  EXPECT_EQ(FindProgram(name + ".exe"), self);  // the program's own folder comes first
  EXPECT_EQ(FindProgram(self), self);
  EXPECT_EQ(FindProgram("sh.EXE").empty(), FindProgram("sh").empty());
  EXPECT_EQ(FindProgram("no-such-program-here.exe"), "");
  {
    // A program of the current folder is not found by its bare name, nor
    // through an empty or relative entry of the search path.
    ScopedConfigDir here;
    const std::string planted = here.Dir() + "/planted-program";
    std::ofstream(planted) << "#!/bin/sh\nexit 0\n";
    fs::permissions(planted, fs::perms::owner_all);
    const fs::path was = fs::current_path();
    fs::current_path(here.Dir());
    const std::string path = getenv("PATH") ? getenv("PATH") : "";
    setenv("PATH", (":.:bin:" + path).c_str(), 1);
    EXPECT_EQ(FindProgram("planted-program"), "");
    EXPECT_EQ(FindProgram("./planted-program"), "./planted-program");  // named as the folder's own: found
    setenv("PATH", path.c_str(), 1);
    fs::current_path(was);
  }
  STARTUPINFO si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  char line[] = "no-such-program-here.exe /x";
  EXPECT_FALSE(CreateProcess(nullptr, line, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
}

TEST(Win32Process, PasswordNeverAppearsInTheStartedProgramsArguments) {
  ScopedConfigDir tmp;
  std::string out = tmp.Dir() + "/child.txt";
  std::string self = fs::canonical("/proc/self/exe").string();
  // The form is named with quotes that only the handed-over line keeps.
  std::string command = "\"" + self + "\" --gtest_filter=ProcessChild.Echo /IServer:DEMO "
                        "/IFormName:\"Owner\".\"Form\" /IUserID:db2 admin /IPassword:s3cr3t pw two";
  setenv(kChildOut, out.c_str(), 1);
  std::vector<char> buf(command.begin(), command.end());
  buf.resize(std::max<size_t>(buf.size() + 1, 260), '\0');
  STARTUPINFO si{};
  si.cb = sizeof si;
  si.wShowWindow = 5;
  PROCESS_INFORMATION pi{};
  BOOL started = CreateProcess(nullptr, buf.data(), nullptr, nullptr, FALSE,
                               CREATE_NEW_PROCESS_GROUP | CREATE_DEFAULT_ERROR_MODE, nullptr, nullptr, &si, &pi);
  unsetenv(kChildOut);
  ASSERT_TRUE(started);
  ASSERT_TRUE(WaitForFile(out));

  // What any user sees in the process list: neither who the program logs
  // on as nor the password, not even the words of a value with blanks.
  std::string args = ProcFile(pi.dwProcessId, "cmdline");
  EXPECT_NE(args.find("/IServer:DEMO"), std::string::npos) << args;
  for (const char* hidden : {"IUserID", "db2", "admin", "IPassword", "s3cr3t", "pw", "two"})
    EXPECT_EQ(args.find(hidden), std::string::npos) << hidden << " in " << args;
  EXPECT_EQ(getpgid(pid_t(pi.dwProcessId)), pid_t(pi.dwProcessId));  // a group of its own

  // What the started program reads: the command line as written.
  std::string got = ReadText(out);
  EXPECT_EQ(got, command + "\ntaken");

  std::ofstream(out + ".go") << "go";
  EXPECT_EQ(WaitForSingleObject(pi.hProcess, 20000), DWORD(WAIT_OBJECT_0));
  DWORD code = 1;
  EXPECT_TRUE(GetExitCodeProcess(pi.hProcess, &code));
  EXPECT_EQ(code, 0u);
  EXPECT_TRUE(CloseHandle(pi.hThread));
  EXPECT_TRUE(CloseHandle(pi.hProcess));
  EXPECT_FALSE(CloseHandle(pi.hProcess));
}

TEST(Win32Process, HandedOverCommandLineOnlyWhenItMatchesTheArguments) {
  const char* argv[] = {"orlund", "/IServer:S", "/IFormName:A.B"};
  bool handed = true;
  setenv("ORLUND_COMMAND_LINE", "other.exe /IPassword:old /IServer:X", 1);
  EXPECT_EQ(StartCommandLine(3, argv, &handed), "orlund /IServer:S /IFormName:A.B");
  EXPECT_FALSE(handed);  // left over from another start
  EXPECT_EQ(getenv("ORLUND_COMMAND_LINE"), nullptr);
  setenv("ORLUND_COMMAND_LINE", "orlund.exe /IServer:S  /IFormName:A.B /IUserID:me /IPassword:p w", 1);
  EXPECT_EQ(StartCommandLine(3, argv, &handed), "orlund.exe /IServer:S  /IFormName:A.B /IUserID:me /IPassword:p w");
  EXPECT_TRUE(handed);
  EXPECT_EQ(getenv("ORLUND_COMMAND_LINE"), nullptr);
  const char* spaced[] = {"/opt/my apps/orlund", "/IFormFile:/tmp/a b.vyr"};
  EXPECT_EQ(StartCommandLine(2, spaced), "\"/opt/my apps/orlund\" \"/IFormFile:/tmp/a b.vyr\"");
}

TEST(Win32Process, ShellExecuteStartsProgramsWithTheirParameters) {
  ScopedConfigDir tmp;
  std::string out = tmp.Dir() + "/shell.txt";
  std::string params = "--gtest_filter=ProcessChild.Echo \"a b\"";
  setenv(kChildOut, out.c_str(), 1);
  std::string self = fs::canonical("/proc/self/exe").string();
  auto result = reinterpret_cast<intptr_t>(ShellExecute(nullptr, nullptr, self.c_str(), params.c_str(), nullptr, 1));
  unsetenv(kChildOut);
  EXPECT_GT(result, 32);
  ASSERT_TRUE(WaitForFile(out));
  EXPECT_EQ(ReadText(out), "\"" + self + "\" " + params + "\ntaken");
  std::ofstream(out + ".go") << "go";
  // Not a program and no opener: the system's result codes.
  SetShellOpener(nullptr);
  EXPECT_EQ(reinterpret_cast<intptr_t>(ShellExecute(nullptr, nullptr, "notepad", "x.txt", nullptr, 1)), SE_ERR_NOASSOC);
}
