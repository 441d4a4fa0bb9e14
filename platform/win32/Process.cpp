// CreateProcess over fork and exec. The parent learns whether exec worked
// through a pipe that closes on exec, so a TRUE result means the program
// runs. Process handles are entries of a small table; a process whose handle
// is closed while it runs is waited for by a thread of its own, so no ended
// program lingers in the process table.
#include <fcntl.h>
#include <linux/close_range.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <chrono>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <thread>

#include "win32/Shell.h"
#include "win32/Win32.h"

extern char** environ;

namespace {

// The environment variable that hands the whole command line to the started
// program.
const char kHandedOver[] = "ORLUND_COMMAND_LINE";

struct ProcessEntry {
  pid_t pid = 0;
  bool thread = false;  // the thread handle: nothing to wait for
  bool ended = false;
  int status = 0;
};

std::mutex g_mutex;
std::map<HANDLE, ProcessEntry> g_handles;
uintptr_t g_nextHandle = 0x5000;

HANDLE NewHandle(const ProcessEntry& e) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_nextHandle += 4;
  HANDLE h = reinterpret_cast<HANDLE>(g_nextHandle);
  g_handles[h] = e;
  return h;
}

bool EndsWithNoCase(const std::string& s, const std::string& tail) {
  if (s.size() < tail.size()) return false;
  return std::equal(tail.begin(), tail.end(), s.end() - std::ptrdiff_t(tail.size()),
                    [](char a, char b) {
                      return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
                    });
}

// A key of the programs' command line: "/" and a name of letters, then ":".
bool IsKey(const std::string& arg) {
  const size_t colon = arg.find(':');
  if (arg.size() < 3 || arg[0] != '/' || colon == std::string::npos || colon < 2) return false;
  for (size_t i = 1; i < colon; ++i)
    if (!std::isalpha(static_cast<unsigned char>(arg[i]))) return false;
  return true;
}

// Who a program logs on as and with what: "/IUserID:", "/IPassword:" and
// any other "/<key>Password:".
bool IsCredential(const std::string& arg) {
  if (!IsKey(arg)) return false;
  const std::string key = arg.substr(1, arg.find(':') - 1);
  return EndsWithNoCase(key, "password") || EndsWithNoCase(key, "userid");
}

// The arguments anyone may read in the process list: a credential's key
// and its value (which runs to the next key, blanks and all) are left out;
// the started program gets them with the whole line in its environment,
// which only its user can read.
std::vector<std::string> VisibleArguments(const std::vector<std::string>& parts) {
  std::vector<std::string> shown;
  bool credential = false;
  for (size_t i = 1; i < parts.size(); ++i) {
    if (IsKey(parts[i])) credential = IsCredential(parts[i]);
    if (!credential) shown.push_back(parts[i]);
  }
  return shown;
}

bool IsProgramFile(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

std::string OwnFolder() {
  char buf[4096];
  ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return std::string();
  std::string p(buf, size_t(n));
  return p.substr(0, p.find_last_of('/'));
}

DWORD ErrorOfExec(int e) {
  switch (e) {
    case ENOENT: case ENOTDIR: return ERROR_FILE_NOT_FOUND;
    case ENOEXEC: return ERROR_BAD_FORMAT;
    case ENOMEM: case E2BIG: return ERROR_NOT_ENOUGH_MEMORY;
    default: return ERROR_ACCESS_DENIED;
  }
}

void Reap(ProcessEntry& e, bool wait) {
  if (e.thread || e.ended) return;
  int status = 0;
  pid_t r;
  do r = ::waitpid(e.pid, &status, wait ? 0 : WNOHANG);
  while (r < 0 && errno == EINTR);
  if (r == e.pid || (r < 0 && errno == ECHILD)) {
    e.ended = true;
    e.status = status;
  }
}

}  // namespace

std::string CommandLineArgument(std::string_view value, bool inQuotes, bool quoteFollows) {
  const bool wrap = !inQuotes && (value.empty() || value.find_first_of(" \t\"") != std::string_view::npos);
  std::string out = wrap ? "\"" : "";
  size_t slashes = 0;
  for (const char c : value) {
    if (c == '\\') {
      ++slashes;
      continue;
    }
    out.append(c == '"' ? slashes * 2 + 1 : slashes, '\\');
    slashes = 0;
    out += c;
  }
  out.append(wrap || quoteFollows ? slashes * 2 : slashes, '\\');
  if (wrap) out += '"';
  return out;
}

std::vector<std::string> SplitCommandLine(const std::string& line) {
  std::vector<std::string> out;
  size_t i = 0, n = line.size();
  auto blank = [&](size_t k) { return line[k] == ' ' || line[k] == '\t'; };
  while (i < n && blank(i)) ++i;
  if (i >= n) return out;
  // The program part: no escapes, quotes only group.
  std::string program;
  if (line[i] == '"') {
    size_t close = line.find('"', i + 1);
    program = line.substr(i + 1, close == std::string::npos ? std::string::npos : close - i - 1);
    i = close == std::string::npos ? n : close + 1;
  }
  while (i < n && !blank(i)) program += line[i++];
  out.push_back(program);
  while (true) {
    while (i < n && blank(i)) ++i;
    if (i >= n) break;
    std::string arg;
    bool quoted = false;
    while (i < n && (quoted || !blank(i))) {
      if (line[i] == '\\') {
        size_t slashes = 0;
        while (i < n && line[i] == '\\') ++slashes, ++i;
        if (i < n && line[i] == '"') {
          arg.append(slashes / 2, '\\');
          if (slashes % 2) arg += line[i++];
        } else {
          arg.append(slashes, '\\');
        }
      } else if (line[i] == '"') {
        if (quoted && i + 1 < n && line[i + 1] == '"') {
          arg += '"';  // "" inside quotes is one quote
          i += 2;
        } else {
          quoted = !quoted;
          ++i;
        }
      } else {
        arg += line[i++];
      }
    }
    out.push_back(arg);
  }
  return out;
}

std::string CommandLineArguments(const std::string& line) {
  size_t i = 0, n = line.size();
  while (i < n && (line[i] == ' ' || line[i] == '\t')) ++i;
  if (i < n && line[i] == '"') {
    size_t close = line.find('"', i + 1);
    i = close == std::string::npos ? n : close + 1;
  }
  while (i < n && line[i] != ' ' && line[i] != '\t') ++i;
  while (i < n && (line[i] == ' ' || line[i] == '\t')) ++i;
  return line.substr(i);
}

std::string FindProgram(const std::string& name) {
  if (name.empty()) return std::string();
  std::vector<std::string> names{name};
  if (EndsWithNoCase(name, ".exe")) names.push_back(name.substr(0, name.size() - 4));
  if (name.find('/') != std::string::npos) {
    for (const std::string& n : names)
      if (IsProgramFile(n)) return n;
    return std::string();
  }
  // The program's own folder, then the search path; never the current
  // folder (nor an empty or relative entry of the path, which name it), where
  // a file of anyone's could take a program's name.
  std::vector<std::string> folders{OwnFolder()};
  if (const char* path = std::getenv("PATH")) {
    std::stringstream ss(path);
    for (std::string dir; std::getline(ss, dir, ':');) folders.push_back(dir);
  }
  for (const std::string& dir : folders) {
    if (dir.empty() || dir[0] != '/') continue;
    for (const std::string& n : names)
      if (IsProgramFile(dir + "/" + n)) return dir + "/" + n;
  }
  return std::string();
}

std::string StartCommandLine(int argc, const char* const* argv, bool* handedOver) {
  // Taken out of the environment once, so that the programs this one starts
  // do not see it; kept for later calls.
  static std::string handed;
  if (const char* v = std::getenv(kHandedOver)) {
    handed = v;
    ::unsetenv(kHandedOver);
  }
  if (handedOver) *handedOver = false;
  std::vector<std::string> given;
  for (int i = 1; i < argc; ++i) given.push_back(argv[i] ? argv[i] : "");
  if (!handed.empty()) {
    std::vector<std::string> parts = SplitCommandLine(handed);
    if (!parts.empty() && VisibleArguments(parts) == given) {  // else left over from some other start
      if (handedOver) *handedOver = true;
      return handed;
    }
  }
  std::string line = CommandLineArgument(argc > 0 && argv[0] ? argv[0] : "");
  for (const std::string& a : given) line += " " + CommandLineArgument(a);
  return line;
}

LPSTR GetCommandLineA() {
  static std::string line = [] {
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    std::vector<std::string> args;
    for (std::string a; std::getline(in, a, '\0');) args.push_back(a);
    std::vector<const char*> argv;
    for (const std::string& a : args) argv.push_back(a.c_str());
    return StartCommandLine(int(argv.size()), argv.data());
  }();
  return line.data();
}

BOOL CreateProcessA(LPCSTR lpApplicationName, LPSTR lpCommandLine, void*, void*, BOOL, DWORD dwCreationFlags,
                    void* lpEnvironment, LPCSTR lpCurrentDirectory, LPSTARTUPINFOA,
                    LPPROCESS_INFORMATION lpProcessInformation) {
  std::string line = lpCommandLine ? lpCommandLine : "";
  if (line.find_first_not_of(" \t") == std::string::npos && lpApplicationName)
    line = CommandLineArgument(lpApplicationName);
  std::vector<std::string> parts = SplitCommandLine(line);
  if (parts.empty() || !lpProcessInformation) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::string program = FindProgram(lpApplicationName ? lpApplicationName : parts[0]);
  if (program.empty()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return FALSE;
  }
  // Everything the child needs is built before fork: after it only
  // async-signal-safe calls are made.
  std::vector<std::string> args{program};
  for (std::string& a : VisibleArguments(parts)) args.push_back(std::move(a));
  std::vector<std::string> env;
  if (lpEnvironment) {
    for (const char* p = static_cast<const char*>(lpEnvironment); *p; p += std::strlen(p) + 1) env.push_back(p);
  } else {
    for (char** e = environ; *e; ++e) env.push_back(*e);
  }
  const std::string prefix = std::string(kHandedOver) + "=";
  env.erase(std::remove_if(env.begin(), env.end(), [&](const std::string& e) { return e.rfind(prefix, 0) == 0; }),
            env.end());
  env.push_back(prefix + line);
  std::vector<char*> argv, envp;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string dir = lpCurrentDirectory ? lpCurrentDirectory : "";

  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
  pid_t pid = ::fork();
  if (pid < 0) {
    ::close(fds[0]);
    ::close(fds[1]);
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return FALSE;
  }
  if (pid == 0) {
    ::close(fds[0]);
    // Handles are not inherited: every descriptor beyond the standard ones closes on exec.
    ::syscall(SYS_close_range, 3u, ~0u, CLOSE_RANGE_CLOEXEC);
    if (dwCreationFlags & CREATE_NEW_PROCESS_GROUP) ::setpgid(0, 0);
    int err = 0;
    if (!dir.empty() && ::chdir(dir.c_str()) != 0) err = errno;
    if (!err) {
      ::execve(program.c_str(), argv.data(), envp.data());
      err = errno;
    }
    ssize_t w = ::write(fds[1], &err, sizeof err);
    (void)w;
    ::_exit(127);
  }
  ::close(fds[1]);
  int err = 0;
  ssize_t r;
  do r = ::read(fds[0], &err, sizeof err);
  while (r < 0 && errno == EINTR);
  ::close(fds[0]);
  if (r == ssize_t(sizeof err)) {
    int status;
    ::waitpid(pid, &status, 0);
    SetLastError(!dir.empty() && (err == ENOENT || err == ENOTDIR) ? ERROR_PATH_NOT_FOUND : ErrorOfExec(err));
    return FALSE;
  }
  ProcessEntry e;
  e.pid = pid;
  lpProcessInformation->hProcess = NewHandle(e);
  e.thread = true;
  lpProcessInformation->hThread = NewHandle(e);
  lpProcessInformation->dwProcessId = DWORD(pid);
  lpProcessInformation->dwThreadId = DWORD(pid);
  return TRUE;
}

BOOL CloseHandle(HANDLE hObject) {
  ProcessEntry e;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    auto it = g_handles.find(hObject);
    if (it == g_handles.end()) {
      SetLastError(ERROR_INVALID_HANDLE);
      return FALSE;
    }
    e = it->second;
    g_handles.erase(it);
  }
  Reap(e, false);
  if (!e.thread && !e.ended) {
    pid_t pid = e.pid;
    std::thread([pid] {
      int status;
      while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
    }).detach();
  }
  return TRUE;
}

DWORD WaitForSingleObject(HANDLE hHandle, DWORD dwMilliseconds) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(dwMilliseconds);
  while (true) {
    {
      std::lock_guard<std::mutex> lock(g_mutex);
      auto it = g_handles.find(hHandle);
      if (it == g_handles.end() || it->second.thread) {
        SetLastError(ERROR_INVALID_HANDLE);
        return WAIT_FAILED;
      }
      Reap(it->second, false);
      if (it->second.ended) return WAIT_OBJECT_0;
    }
    if (dwMilliseconds != INFINITE && std::chrono::steady_clock::now() >= deadline) return WAIT_TIMEOUT;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

BOOL GetExitCodeProcess(HANDLE hProcess, LPDWORD lpExitCode) {
  std::lock_guard<std::mutex> lock(g_mutex);
  auto it = g_handles.find(hProcess);
  if (it == g_handles.end() || it->second.thread || !lpExitCode) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  Reap(it->second, false);
  const ProcessEntry& e = it->second;
  if (!e.ended) *lpExitCode = STILL_ACTIVE;
  else if (WIFEXITED(e.status)) *lpExitCode = DWORD(WEXITSTATUS(e.status));
  else *lpExitCode = DWORD(128 + WTERMSIG(e.status));
  return TRUE;
}
