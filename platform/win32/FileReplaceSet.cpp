// Whole-file saves: temporaries beside the files, synced, then renamed.
#include "win32/FileReplaceSet.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <set>

namespace {

constexpr char kTempSuffix[] = ".tmp";
constexpr char kMarkSuffix[] = ".commit";
constexpr size_t kTokenLength = 6;

bool IsAlnum(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool AllOf(const std::string& s, bool (*pred)(char)) { return !s.empty() && std::all_of(s.begin(), s.end(), pred); }

bool EndsWith(const std::string& s, const char* suffix) {
  const size_t n = std::strlen(suffix);
  return s.size() >= n && s.compare(s.size() - n, n, suffix) == 0;
}

// The file a save replaces: through a symbolic link, the file it names.
std::string ReplacedFile(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
  char* full = ::realpath(path.c_str(), nullptr);
  std::string resolved = full ? full : path;
  std::free(full);
  return resolved;
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}
std::string NameOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A folder's entries reach the disk only when the folder itself is synced.
void SyncFolders(const std::vector<std::string>& files) {
  std::set<std::string> folders;
  for (const std::string& f : files) folders.insert(FolderOf(f));
  for (const std::string& folder : folders) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) continue;
    static_cast<void>(::fsync(fd));
    ::close(fd);
  }
}

bool IsLetter(char c) { return IsAlnum(c) && !IsDigit(c); }

// Six letters and digits with both in them: no word a person names a copy
// with, nor a process number as earlier versions named theirs.
bool IsToken(const std::string& s) {
  return s.size() == kTokenLength && AllOf(s, IsAlnum) && std::any_of(s.begin(), s.end(), IsDigit) &&
         std::any_of(s.begin(), s.end(), IsLetter);
}

std::string NewToken() {
  static const char kChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  static std::mt19937 generator{std::random_device{}()};
  std::uniform_int_distribution<int> pick(0, int(sizeof kChars) - 2);
  std::string token(kTokenLength, 'a');
  do {
    for (char& c : token) c = kChars[pick(generator)];
  } while (!IsToken(token));
  return token;
}

// What a name beside a file says of it as a temporary of that file.
struct TempName {
  enum Kind { kNone, kSave, kMark, kOldRandom, kOldProcess } kind = kNone;
  std::string token;  // kSave, kMark
  pid_t pid = 0;      // kOldProcess
};

TempName ParseTempName(const std::string& rest) {
  TempName t;
  if (EndsWith(rest, kMarkSuffix)) {
    const std::string core = rest.substr(0, rest.size() - std::strlen(kMarkSuffix));
    if (IsToken(core)) t.kind = TempName::kMark, t.token = core;
    return t;
  }
  if (EndsWith(rest, kTempSuffix)) {
    const std::string core = rest.substr(0, rest.size() - std::strlen(kTempSuffix));
    if (IsToken(core)) {
      t.kind = TempName::kSave;
      t.token = core;
    } else if (AllOf(core, IsDigit) && core.size() <= 9) {
      t.kind = TempName::kOldProcess;
      t.pid = pid_t(std::strtol(core.c_str(), nullptr, 10));
    }
    return t;
  }
  // mkstemp's six characters; a name a person gives a copy ("bak001",
  // "Backup") rarely mixes both cases with digits.
  if (rest.size() == kTokenLength && AllOf(rest, IsAlnum) &&
      std::any_of(rest.begin(), rest.end(), [](char c) { return c >= 'a' && c <= 'z'; }) &&
      std::any_of(rest.begin(), rest.end(), [](char c) { return c >= 'A' && c <= 'Z'; }) &&
      std::any_of(rest.begin(), rest.end(), IsDigit))
    t.kind = TempName::kOldRandom;
  return t;
}

// Locks a temporary that no running save holds: a descriptor to close
// when done with it, or -1 when it is busy, gone or not ours.
int LockStale(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) return -1;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return -1;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

void RemoveStale(const std::string& path) {
  const int fd = LockStale(path);
  if (fd < 0) return;
  ::unlink(path.c_str());
  ::close(fd);
}

std::vector<std::string> FolderNames(const std::string& folder) {
  std::vector<std::string> names;
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return names;
  while (const dirent* d = ::readdir(dir)) names.emplace_back(d->d_name);
  ::closedir(dir);
  return names;
}

bool Exists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

}  // namespace

CFileReplaceSet::~CFileReplaceSet() {
  if (!m_bCommitted) Abort();
}

bool CFileReplaceSet::Begin(const std::vector<std::string>& paths, int nNewMode) {
  Abort();
  m_bCommitted = false;
  FinishInterrupted(paths);
  mode_t newMode = 0;
  if (nNewMode >= 0) {
    newMode = mode_t(nNewMode);
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    newMode = 0666 & ~mask;
  }
  for (int nTry = 0; nTry < 100; ++nTry) {
    const std::string token = NewToken();
    int nError = 0;
    for (size_t i = 0; i < paths.size() && nError == 0; ++i) {
      Entry e;
      e.target = ReplacedFile(paths[i]);
      e.temp = e.target + "." + token + kTempSuffix;
      e.fd = ::open(e.temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
      if (e.fd < 0) {
        nError = errno;
        break;
      }
      m_entries.push_back(e);
      if (::flock(e.fd, LOCK_EX | LOCK_NB) != 0) {
        nError = errno;
        break;
      }
      // The new file keeps the rights (and group) of the one it replaces.
      struct stat st {};
      if (::stat(e.target.c_str(), &st) == 0) {
        if (st.st_gid != ::getegid()) static_cast<void>(::fchown(e.fd, uid_t(-1), st.st_gid));
        static_cast<void>(::fchmod(e.fd, st.st_mode & 07777));
      } else {
        static_cast<void>(::fchmod(e.fd, newMode));
      }
    }
    if (nError == 0) {
      if (paths.size() > 1) m_strMark = m_entries.front().target + "." + token + kMarkSuffix;
      return true;
    }
    Abort();
    errno = nError;
    if (nError != EEXIST) return false;
  }
  return false;
}

int CFileReplaceSet::Descriptor(size_t n) const { return n < m_entries.size() ? m_entries[n].fd : -1; }

const std::string& CFileReplaceSet::Target(size_t n) const {
  static const std::string kNone;
  return n < m_entries.size() ? m_entries[n].target : kNone;
}

bool CFileReplaceSet::Write(size_t n, const void* pData, size_t nLength) {
  const int fd = Descriptor(n);
  if (fd < 0) {
    errno = EBADF;
    return false;
  }
  const char* p = static_cast<const char*>(pData);
  for (size_t nDone = 0; nDone < nLength;) {
    const ssize_t nWritten = ::write(fd, p + nDone, nLength - nDone);
    if (nWritten < 0 && errno == EINTR) continue;
    if (nWritten < 0) return false;
    if (nWritten == 0) {
      errno = ENOSPC;
      return false;
    }
    nDone += size_t(nWritten);
  }
  return true;
}

bool CFileReplaceSet::Commit() {
  if (m_entries.empty()) return true;
  std::vector<std::string> temps, targets;
  for (const Entry& e : m_entries) temps.push_back(e.temp), targets.push_back(e.target);
  int nError = 0;
  for (const Entry& e : m_entries)
    if (::fsync(e.fd) != 0 && errno != EINVAL) {
      nError = errno;
      break;
    }
  // Several files: the mark says they are all complete and the renames
  // have begun. It and every temporary are on disk before the first one.
  if (nError == 0 && !m_strMark.empty()) {
    const int fd = ::open(m_strMark.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) nError = errno;
    else ::close(fd);
    if (nError == 0) SyncFolders(temps);
  }
  if (nError != 0) {
    Abort();
    errno = nError;
    return false;
  }
  size_t nRenamed = 0;
  for (; nRenamed < m_entries.size(); ++nRenamed)
    if (::rename(m_entries[nRenamed].temp.c_str(), m_entries[nRenamed].target.c_str()) != 0) {
      nError = errno;
      break;
    }
  // What a failed rename left is the save's own: the files are as the
  // renames before it made them, and nothing waits to be finished.
  for (size_t j = m_entries.size(); j-- > nRenamed;) ::unlink(m_entries[j].temp.c_str());
  SyncFolders(targets);
  if (!m_strMark.empty()) ::unlink(m_strMark.c_str());
  // The locks go with the descriptors, after the last rename.
  for (Entry& e : m_entries) ::close(e.fd);
  m_entries.clear();
  m_strMark.clear();
  m_bCommitted = true;
  errno = nError;
  return nError == 0;
}

void CFileReplaceSet::Abort() {
  for (size_t i = m_entries.size(); i-- > 0;) {
    ::unlink(m_entries[i].temp.c_str());
    if (m_entries[i].fd >= 0) ::close(m_entries[i].fd);
  }
  m_entries.clear();
  m_strMark.clear();
}

void CFileReplaceSet::FinishInterrupted(const std::vector<std::string>& paths) {
  // The folders of the files, each with its names read once, and the
  // files' names in each.
  std::map<std::string, std::vector<std::string>> folders;
  std::map<std::string, std::set<std::string>> files;
  for (const std::string& p : paths) {
    const std::string target = ReplacedFile(p);
    files[FolderOf(target)].insert(NameOf(target));
  }
  for (const auto& [folder, names] : files) folders[folder] = FolderNames(folder);

  // The temporaries of the files, by save; then the other files of those
  // saves (and their marks), which may stand beside files of another name.
  std::set<std::string> tokens;
  for (const auto& [folder, names] : folders)
    for (const std::string& name : names)
      for (size_t cut = name.find('.'); cut != std::string::npos; cut = name.find('.', cut + 1)) {
        if (!files[folder].count(name.substr(0, cut))) continue;
        const TempName t = ParseTempName(name.substr(cut + 1));
        const std::string path = folder + "/" + name;
        if (t.kind == TempName::kSave || t.kind == TempName::kMark) tokens.insert(t.token);
        else if (t.kind == TempName::kOldRandom) RemoveStale(path);
        else if (t.kind == TempName::kOldProcess && (t.pid == ::getpid() || (::kill(t.pid, 0) != 0 && errno == ESRCH)))
          RemoveStale(path);
        if (t.kind != TempName::kNone) break;
      }
  for (const std::string& token : tokens) {
    const std::string tempEnd = "." + token + kTempSuffix, markEnd = "." + token + kMarkSuffix;
    std::vector<std::string> temps, marks;
    for (const auto& [folder, names] : folders)
      for (const std::string& name : names) {
        if (EndsWith(name, tempEnd.c_str()) && name.size() > tempEnd.size()) temps.push_back(folder + "/" + name);
        if (EndsWith(name, markEnd.c_str()) && name.size() > markEnd.size()) marks.push_back(folder + "/" + name);
      }
    std::vector<int> locks;
    bool bBusy = false;
    for (const std::string& temp : temps) {
      const int fd = LockStale(temp);
      if (fd < 0) bBusy = bBusy || Exists(temp);
      else locks.push_back(fd);
    }
    if (!bBusy) {
      if (!marks.empty()) {
        // The save had begun renaming: its other files were complete.
        std::vector<std::string> renamed;
        for (const std::string& temp : temps) {
          const std::string target = temp.substr(0, temp.size() - tempEnd.size());
          if (::rename(temp.c_str(), target.c_str()) == 0) renamed.push_back(target);
        }
        SyncFolders(renamed);
        for (const std::string& mark : marks) ::unlink(mark.c_str());
      } else {
        for (const std::string& temp : temps) ::unlink(temp.c_str());
      }
    }
    for (const int fd : locks) ::close(fd);
  }
}
