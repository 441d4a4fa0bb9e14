#include "win32/ProcessFolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr char kRootName[] = "kolt-lob";

// A folder of the user's alone at path, made when missing (when bMake): a
// real folder (no link), owned by the user, its mode narrowed to 0700 when
// it was wider.
bool PrivateFolder(const std::string& path, bool bMake = true) {
  if (bMake && ::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) return false;
  if ((st.st_mode & 077) != 0 && ::chmod(path.c_str(), 0700) != 0) return false;
  return true;
}

// The user's runtime folder when the session gives one that is the user's.
std::string RuntimeFolder() {
  const char* dir = std::getenv("XDG_RUNTIME_DIR");
  if (!dir || !*dir || dir[0] != '/') return std::string();
  struct stat st {};
  if (::stat(dir, &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() || (st.st_mode & 077) != 0)
    return std::string();
  return dir;
}

// A folder that is the user's and that no one else may write in (so no one
// else can have made or replaced what it holds).
bool OwnFolder(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 022) == 0;
}

// The user's cache folder (XDG_CACHE_HOME, else .cache in the home folder,
// made when missing) when it is the user's own.
std::string CacheFolder(bool bMake) {
  if (const char* dir = std::getenv("XDG_CACHE_HOME"); dir && dir[0] == '/')
    return OwnFolder(dir) ? std::string(dir) : std::string();
  const char* home = std::getenv("HOME");
  if (!home || home[0] != '/' || !OwnFolder(home)) return std::string();
  const std::string dir = std::string(home) + "/.cache";
  if (bMake) ::mkdir(dir.c_str(), 0700);
  return OwnFolder(dir) ? dir : std::string();
}

bool IsProcessId(const std::string& name, pid_t& pid) {
  if (name.empty() || name.size() > 9 || name.find_first_not_of("0123456789") != std::string::npos) return false;
  pid = pid_t(std::atol(name.c_str()));
  return pid > 0;
}

std::string Root(bool bMake) {
  if (const std::string runtime = RuntimeFolder(); !runtime.empty()) {
    const std::string root = runtime + "/" + kRootName;
    if (PrivateFolder(root, bMake)) return root;
  }
  std::error_code ec;
  const fs::path temp = fs::temp_directory_path(ec);
  if (!ec) {
    // In a folder every user writes to, the user's id keeps the name the
    // user's own; a folder of that name someone else made is refused.
    const std::string root = (temp / (std::string(kRootName) + "-" + std::to_string(::geteuid()))).string();
    if (PrivateFolder(root, bMake)) return root;
  }
  // Another user who took that name first stops nothing: the user's own
  // cache folder is one no one else can have made a folder in.
  if (const std::string cache = CacheFolder(bMake); !cache.empty()) {
    const std::string root = cache + "/" + kRootName;
    if (PrivateFolder(root, bMake)) return root;
  }
  return std::string();
}

}  // namespace

std::string AfxProcessFilesRoot() { return Root(true); }

int AfxRemoveEndedProcessFolders() {
  const std::string root = Root(false);
  if (root.empty()) return 0;
  int nRemoved = 0;
  std::error_code ec;
  for (const fs::directory_entry& entry : fs::directory_iterator(root, ec)) {
    pid_t pid = 0;
    if (!IsProcessId(entry.path().filename().string(), pid) || pid == ::getpid()) continue;
    // A process of another user answers EPERM: it runs, and keeps its folder.
    if (::kill(pid, 0) == 0 || errno != ESRCH) continue;
    std::error_code removed;
    if (fs::remove_all(entry.path(), removed) > 0 && !removed) ++nRemoved;
  }
  return nRemoved;
}

namespace {

// The folders this program made, removed with what they hold when it ends
// normally; a child forked before it starts another program, should it end
// instead, leaves them to the program they belong to.
struct MadeFolders {
  std::mutex lock;
  pid_t owner = 0;
  std::vector<std::string> paths;
};

MadeFolders& Made() {
  static MadeFolders* made = new MadeFolders;  // still there when the exit handlers run
  return *made;
}

void RemoveMadeFolders() {
  MadeFolders& made = Made();
  std::lock_guard<std::mutex> hold(made.lock);
  if (made.owner != ::getpid()) return;
  for (const std::string& dir : made.paths) {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  made.paths.clear();
}

void RemoveAtEnd(const std::string& dir) {
  MadeFolders& made = Made();
  std::lock_guard<std::mutex> hold(made.lock);
  if (made.owner != ::getpid()) {
    made.owner = ::getpid();
    made.paths.clear();
    static std::once_flag registered;
    std::call_once(registered, [] { std::atexit(RemoveMadeFolders); });
  }
  if (std::find(made.paths.begin(), made.paths.end(), dir) == made.paths.end()) made.paths.push_back(dir);
}

}  // namespace

std::string AfxProcessFilesDir() {
  static std::once_flag swept;
  std::call_once(swept, [] { AfxRemoveEndedProcessFolders(); });
  const std::string root = AfxProcessFilesRoot();
  if (root.empty()) return std::string();
  const std::string dir = root + "/" + std::to_string(::getpid());
  if (!PrivateFolder(dir)) return std::string();
  RemoveAtEnd(dir);
  return dir;
}
