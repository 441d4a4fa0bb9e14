// Whole-file saves: temporaries beside the files, synced, then renamed; a
// save of several files keeps a record and the old files until every rename
// is done, so that it can be finished or taken back.
#include "win32/FileReplaceSet.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <set>
#include <thread>
#include <utility>

namespace {

// ".<file>" + kSaveMark + "-<token>" + one of the ends.
constexpr char kSaveMark[] = ".qbxsave";
constexpr char kTempEnd[] = ".tmp";
constexpr char kBackupEnd[] = ".old";
constexpr char kRecordEnd[] = ".rec";
constexpr char kLockEnd[] = ".lock";
constexpr size_t kEndLength = 4;
constexpr char kRecordHead[] = "qbxsave 1";
constexpr size_t kSaveTokenLength = 8;
// How long a save waits for another of the same file before it fails.
constexpr auto kLockWait = std::chrono::seconds(15);

bool IsTokenChar(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsToken(const std::string& s, size_t n) { return s.size() == n && std::all_of(s.begin(), s.end(), IsTokenChar); }

// The file a save replaces: through a symbolic link, the file it names.
std::string ReplacedFile(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
  char* full = ::realpath(path.c_str(), nullptr);
  std::string resolved = full ? full : path;
  std::free(full);
  return resolved;
}

// A record outlives the working folder of the program that wrote it.
std::string Absolute(const std::string& path) {
  if (!path.empty() && path[0] == '/') return path;
  char* cwd = ::getcwd(nullptr, 0);
  std::string full = cwd ? std::string(cwd) + "/" + path : path;
  std::free(cwd);
  return full;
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
std::string Join(const std::string& folder, const std::string& name) {
  return folder == "/" ? "/" + name : folder + "/" + name;
}

std::string SaveFileOf(const std::string& target, const std::string& token, const char* end) {
  return Join(FolderOf(target), "." + NameOf(target) + kSaveMark + "-" + token + end);
}
std::string LockFileOf(const std::string& target) {
  return Join(FolderOf(target), "." + NameOf(target) + kSaveMark + kLockEnd);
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

std::string NewSaveToken() {
  static const char kChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  static std::mt19937 generator{std::random_device{}()};
  std::uniform_int_distribution<int> pick(0, int(sizeof kChars) - 2);
  std::string token(kSaveTokenLength, 'a');
  for (char& c : token) c = kChars[pick(generator)];
  return token;
}

bool Exists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

// Removes a file, gone already counting as removed.
bool Remove(const std::string& path) { return ::unlink(path.c_str()) == 0 || errno == ENOENT; }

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

// The lock files of the files a save writes. Each is removed by the save
// that held it; a save that then finds its locked file gone or replaced
// locks the new one, so that two saves never both hold one.
class CSaveLocks {
public:
  CSaveLocks() = default;
  ~CSaveLocks() { Release(); }
  CSaveLocks(const CSaveLocks&) = delete;
  CSaveLocks& operator=(const CSaveLocks&) = delete;

  // Locks the files of targets in one order, so that saves of overlapping
  // files cannot wait on each other; bWait waits for a save that holds one,
  // up to a limit. A folder where no lock file can be made is written
  // without one (its save fails there anyway). false with errno set, and
  // none taken, when one stayed held.
  bool Take(const std::vector<std::string>& targets, bool bWait) {
    std::set<std::string> files;
    for (const std::string& t : targets)
      if (!Holds(t)) files.insert(LockFileOf(t));
    const auto deadline = std::chrono::steady_clock::now() + kLockWait;
    std::vector<std::pair<std::string, int>> taken;
    for (const std::string& file : files) {
      const int fd = TakeOne(file, bWait, deadline);
      if (fd == -2) {
        for (auto& [path, held] : taken) Drop(path, held);
        errno = EWOULDBLOCK;
        return false;
      }
      if (fd >= 0) taken.emplace_back(file, fd);
    }
    m_held.insert(m_held.end(), taken.begin(), taken.end());
    return true;
  }
  bool Holds(const std::string& target) const {
    const std::string file = LockFileOf(target);
    return std::any_of(m_held.begin(), m_held.end(), [&](const auto& h) { return h.first == file; });
  }
  void Release() {
    for (size_t i = m_held.size(); i-- > 0;) Drop(m_held[i].first, m_held[i].second);
    m_held.clear();
  }

private:
  // The descriptor holding the lock, -1 without a lock file, -2 busy.
  static int TakeOne(const std::string& file, bool bWait, std::chrono::steady_clock::time_point deadline) {
    for (;;) {
      const int fd = ::open(file.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
      if (fd < 0) return -1;
      int nLocked = 0;
      while ((nLocked = ::flock(fd, LOCK_EX | LOCK_NB)) != 0 && (errno == EWOULDBLOCK || errno == EINTR) && bWait &&
             std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
      if (nLocked != 0) {
        const bool bBusy = errno == EWOULDBLOCK || errno == EINTR;
        // A file system that locks nothing keeps no lock file either.
        if (!bBusy) ::unlink(file.c_str());
        ::close(fd);
        return bBusy ? -2 : -1;
      }
      struct stat held {}, named {};
      if (::fstat(fd, &held) == 0 && ::lstat(file.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
          held.st_ino == named.st_ino)
        return fd;
      ::close(fd);
    }
  }
  static void Drop(const std::string& file, int fd) {
    ::unlink(file.c_str());
    ::close(fd);
  }

  std::vector<std::pair<std::string, int>> m_held;
};

// The record of a save of several files: what each file was before it, so
// that the save can be finished or taken back whatever moment it ended at.
struct SaveRecord {
  struct Item {
    std::string target;
    bool bExisted = false;  // a file to put back (kept as the backup)
    dev_t dev = 0;          // the new file, so that taking back a file that
    ino_t ino = 0;          // did not exist removes only that
  };
  std::string path;
  std::string token;
  std::vector<Item> items;
  bool bComplete = false;  // written whole: its save may have renamed
  bool bBack = false;      // the save is being taken back
};

std::string EscapeLine(const std::string& s) {
  std::string out;
  for (const char c : s) {
    if (c == '\\') out += "\\\\";
    else if (c == '\n') out += "\\n";
    else out += c;
  }
  return out;
}
std::string UnescapeLine(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\\' && i + 1 < s.size()) {
      out += s[i + 1] == 'n' ? '\n' : s[i + 1];
      ++i;
    } else {
      out += s[i];
    }
  }
  return out;
}

std::string RecordText(const SaveRecord& rec) {
  std::string text = std::string(kRecordHead) + " " + std::to_string(rec.items.size()) + "\n";
  for (const SaveRecord::Item& item : rec.items)
    text += std::string(item.bExisted ? "1" : "0") + " " + std::to_string(static_cast<unsigned long long>(item.dev)) +
            " " + std::to_string(static_cast<unsigned long long>(item.ino)) + " " + EscapeLine(item.target) + "\n";
  return text;
}

bool WriteAll(int fd, const char* p, size_t n) {
  while (n > 0) {
    const ssize_t nWritten = ::write(fd, p, n);
    if (nWritten < 0 && errno == EINTR) continue;
    if (nWritten <= 0) return false;
    p += nWritten;
    n -= size_t(nWritten);
  }
  return true;
}

// Reads a record; false when it is not one of ours at all.
bool ReadRecord(const std::string& path, const std::string& token, SaveRecord& rec) {
  rec = SaveRecord{};
  rec.path = path;
  rec.token = token;
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid() || st.st_size > 1 << 20)
    return false;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return false;
  std::string text;
  char buffer[4096];
  for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) != 0;) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;
    text.append(buffer, size_t(n));
  }
  ::close(fd);
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1)
    lines.push_back(text.substr(start, nl - start));
  const bool bTail = start < text.size();  // a line cut short
  const std::string head = std::string(kRecordHead) + " ";
  if (lines.empty()) return true;  // the save ended while it wrote it
  if (lines[0].compare(0, head.size(), head) != 0) return false;
  const size_t nCount = size_t(std::strtoul(lines[0].c_str() + head.size(), nullptr, 10));
  if (lines.size() < nCount + 1) return true;  // the save ended while it wrote it
  for (size_t i = 1; i <= nCount; ++i) {
    const std::string& line = lines[i];
    SaveRecord::Item item;
    char* end = nullptr;
    item.bExisted = line.compare(0, 2, "1 ") == 0;
    const char* p = line.c_str() + 2;
    item.dev = dev_t(std::strtoull(p, &end, 10));
    if (!end || *end != ' ') return true;
    item.ino = ino_t(std::strtoull(end + 1, &end, 10));
    if (!end || *end != ' ') return true;
    item.target = UnescapeLine(end + 1);
    if (item.target.empty() || item.target[0] != '/') return true;
    rec.items.push_back(item);
  }
  rec.bComplete = true;
  rec.bBack = lines.size() > nCount + 1 || bTail;
  return true;
}

// From here on the save is taken back, whatever happens to this program.
bool MarkBack(SaveRecord& rec) {
  if (rec.bBack) return true;
  const int fd = ::open(rec.path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return false;
  const bool bDone = WriteAll(fd, "back\n", 5) && ::fsync(fd) == 0;
  ::close(fd);
  rec.bBack = bDone;
  return bDone;
}

enum class Finish { kDone, kTakenBack, kStuck };

// Puts every file of a save back as it was before it: a file renamed gets
// its backup again, a file the save made is removed, and the rest of the
// save goes. kStuck (the record kept) when a file could not be put back.
Finish TakeBack(const SaveRecord& rec) {
  bool bAll = true;
  std::vector<std::string> targets;
  for (const SaveRecord::Item& item : rec.items) {
    targets.push_back(item.target);
    const std::string temp = SaveFileOf(item.target, rec.token, kTempEnd);
    const std::string backup = SaveFileOf(item.target, rec.token, kBackupEnd);
    // Not renamed: its backup goes before its temporary, so that a backup
    // without a temporary always stands for a file replaced.
    if (Exists(temp)) {
      bAll = Remove(backup) && Remove(temp) && bAll;
      continue;
    }
    struct stat old {}, now {};
    if (::lstat(backup.c_str(), &old) == 0) {
      if (::lstat(item.target.c_str(), &now) == 0 && now.st_dev == old.st_dev && now.st_ino == old.st_ino)
        bAll = Remove(backup) && bAll;  // a link to the file never replaced
      else
        bAll = ::rename(backup.c_str(), item.target.c_str()) == 0 && bAll;
      continue;
    }
    // No file before the save: only the one it made goes.
    if (!item.bExisted && ::lstat(item.target.c_str(), &now) == 0 && now.st_dev == item.dev && now.st_ino == item.ino)
      bAll = Remove(item.target) && bAll;
  }
  SyncFolders(targets);
  if (!bAll) return Finish::kStuck;
  ::unlink(rec.path.c_str());
  return Finish::kTakenBack;
}

// Renames the temporaries still there over their files and lets the
// backups go; a rename that fails takes the whole save back, and so does a
// temporary that the check finds is not what its file holds. nFailed is the
// item whose rename failed, with its error.
Finish FinishRecord(SaveRecord& rec, size_t& nFailed, int& nError,
                    const CFileReplaceSet::ContentCheck& check = {}) {
  nFailed = size_t(-1);
  nError = 0;
  if (!rec.bBack && check) {
    for (const SaveRecord::Item& item : rec.items) {
      const std::string temp = SaveFileOf(item.target, rec.token, kTempEnd);
      if (Exists(temp) && !check(item.target, temp)) {
        if (!MarkBack(rec)) return Finish::kStuck;
        return TakeBack(rec);
      }
    }
  }
  if (!rec.bBack) {
    std::vector<std::string> targets;
    for (size_t i = 0; i < rec.items.size(); ++i) {
      const SaveRecord::Item& item = rec.items[i];
      targets.push_back(item.target);
      const std::string temp = SaveFileOf(item.target, rec.token, kTempEnd);
      if (Exists(temp) && ::rename(temp.c_str(), item.target.c_str()) != 0) {
        nFailed = i;
        nError = errno;
        break;
      }
    }
    if (nFailed == size_t(-1)) {
      SyncFolders(targets);
      for (const SaveRecord::Item& item : rec.items) ::unlink(SaveFileOf(item.target, rec.token, kBackupEnd).c_str());
      ::unlink(rec.path.c_str());
      return Finish::kDone;
    }
    // Unless the record says so, a later finish would rename the rest.
    if (!MarkBack(rec)) return Finish::kStuck;
  }
  return TakeBack(rec);
}

// Keeps the file as it is under the backup name: a second link where the
// folder allows one, else a copy.
bool MakeBackup(const std::string& target, const std::string& backup) {
  if (::linkat(AT_FDCWD, target.c_str(), AT_FDCWD, backup.c_str(), 0) == 0) return true;
  if (errno == EEXIST) return false;
  const int in = ::open(target.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return false;
  struct stat st {};
  const int out = ::fstat(in, &st) == 0 ? ::open(backup.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600) : -1;
  bool bDone = out >= 0;
  char buffer[65536];
  for (ssize_t n; bDone && (n = ::read(in, buffer, sizeof buffer)) != 0;) {
    if (n < 0 && errno == EINTR) continue;
    bDone = n > 0 && WriteAll(out, buffer, size_t(n));
  }
  if (bDone) bDone = ::fchmod(out, st.st_mode & 07777) == 0 && ::fsync(out) == 0;
  const int nError = errno;
  if (out >= 0) ::close(out);
  ::close(in);
  if (!bDone && out >= 0) ::unlink(backup.c_str());
  errno = nError;
  return bDone;
}

// What a name in a folder says of it as a file of a save.
struct SaveName {
  std::string file;   // the file it belongs to
  std::string token;
  std::string end;
};

bool ParseSaveName(const std::string& name, SaveName& out) {
  const std::string mark = std::string(kSaveMark) + "-";
  const size_t nTail = mark.size() + kSaveTokenLength + kEndLength;
  if (name.size() <= 1 + nTail || name[0] != '.') return false;
  const size_t nMark = name.size() - nTail;
  if (name.compare(nMark, mark.size(), mark) != 0) return false;
  out.file = name.substr(1, nMark - 1);
  out.token = name.substr(nMark + mark.size(), kSaveTokenLength);
  out.end = name.substr(name.size() - kEndLength);
  return IsToken(out.token, kSaveTokenLength) &&
         (out.end == kTempEnd || out.end == kBackupEnd || out.end == kRecordEnd);
}

// Finishes what interrupted saves left beside the targets, whose locks are
// held.
void FinishLocked(const std::vector<std::string>& targets, CSaveLocks& locks,
                  const CFileReplaceSet::ContentCheck& check) {
  std::map<std::string, std::set<std::string>> files;  // folder: names of the targets
  for (const std::string& t : targets) files[FolderOf(t)].insert(NameOf(t));
  std::map<std::string, std::vector<std::string>> folders;
  for (const auto& [folder, names] : files) folders[folder] = FolderNames(folder);
  const std::set<std::string> ours(targets.begin(), targets.end());

  std::map<std::string, std::vector<std::string>> temps;  // token: temporaries beside the targets
  std::map<std::string, std::vector<std::string>> backups;
  std::map<std::string, std::string> records;             // token: its record
  for (const auto& [folder, names] : folders)
    for (const std::string& name : names) {
      SaveName n;
      if (!ParseSaveName(name, n)) continue;  // not the program's: never touched
      if (n.end == kRecordEnd) records[n.token] = Join(folder, name);
      else if (n.end == kTempEnd && files[folder].count(n.file)) temps[n.token].push_back(Join(folder, name));
      else if (n.end == kBackupEnd && files[folder].count(n.file)) backups[n.token].push_back(Join(folder, name));
    }

  std::set<std::string> leave;  // tokens whose files stay as they are
  for (const auto& [token, path] : records) {
    SaveRecord rec;
    if (!ReadRecord(path, token, rec)) {
      leave.insert(token);
      continue;
    }
    if (!rec.bComplete) {
      // Written in part: nothing was renamed. Its own if it stands beside
      // one of the targets; then it goes with its temporaries.
      SaveName n;
      if (ParseSaveName(NameOf(path), n) && files[FolderOf(path)].count(n.file)) ::unlink(path.c_str());
      else leave.insert(token);
      continue;
    }
    std::vector<std::string> others;
    bool bOurs = false;
    for (const SaveRecord::Item& item : rec.items) {
      if (ours.count(item.target)) bOurs = true;
      else others.push_back(item.target);
    }
    if (!bOurs || !locks.Take(others, false)) {
      leave.insert(token);
      continue;
    }
    size_t nFailed = 0;
    int nError = 0;
    if (FinishRecord(rec, nFailed, nError, check) == Finish::kStuck) leave.insert(token);
  }
  for (const auto& [token, paths] : temps)
    if (!leave.count(token))
      for (const std::string& temp : paths) RemoveStale(temp);
  // A backup no record speaks for goes only while it is a second name of
  // its file, holding nothing the file does not.
  for (const auto& [token, paths] : backups) {
    if (leave.count(token) || Exists(records.count(token) ? records[token] : std::string())) continue;
    for (const std::string& backup : paths) {
      SaveName n;
      ParseSaveName(NameOf(backup), n);
      const std::string target = Join(FolderOf(backup), n.file);
      struct stat b {}, t {};
      if (::lstat(backup.c_str(), &b) == 0 && ::lstat(target.c_str(), &t) == 0 && b.st_dev == t.st_dev &&
          b.st_ino == t.st_ino && S_ISREG(b.st_mode))
        ::unlink(backup.c_str());
    }
  }
}

}  // namespace

CFileReplaceSet::~CFileReplaceSet() {
  if (!m_bCommitted) Abort();
}

bool CFileReplaceSet::Begin(const std::vector<std::string>& paths, int nNewMode, const ContentCheck& check) {
  Abort();
  m_bCommitted = false;
  m_strFailed.clear();
  std::vector<std::string> targets;
  for (const std::string& p : paths) targets.push_back(Absolute(ReplacedFile(p)));
  CSaveLocks locks;
  if (!locks.Take(targets, true)) {
    if (!paths.empty()) m_strFailed = paths.front();
    return false;
  }
  FinishLocked(targets, locks, check);
  mode_t newMode = 0;
  if (nNewMode >= 0) {
    newMode = mode_t(nNewMode);
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    newMode = 0666 & ~mask;
  }
  for (int nTry = 0; nTry < 100; ++nTry) {
    const std::string token = NewSaveToken();
    int nError = 0;
    for (size_t i = 0; i < paths.size() && nError == 0; ++i) {
      Entry e;
      e.path = paths[i];
      e.target = targets[i];
      e.temp = SaveFileOf(e.target, token, kTempEnd);
      e.fd = ::open(e.temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
      if (e.fd < 0) {
        nError = errno;
        m_strFailed = e.path;
        break;
      }
      m_entries.push_back(e);
      // Held until the save ends: a temporary without it is stale.
      if (::flock(e.fd, LOCK_EX | LOCK_NB) != 0) {
        nError = errno;
        m_strFailed = e.path;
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
      m_strToken = token;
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
  if (WriteAll(fd, static_cast<const char*>(pData), nLength)) return true;
  if (errno == 0) errno = ENOSPC;
  m_strFailed = m_entries[n].path;
  return false;
}

bool CFileReplaceSet::Commit() {
  if (m_entries.empty()) return true;
  m_strFailed.clear();
  int nError = 0;
  for (const Entry& e : m_entries)
    if (::fsync(e.fd) != 0 && errno != EINVAL) {
      nError = errno;
      m_strFailed = e.path;
      break;
    }
  if (nError != 0) {
    Abort();
  } else if (m_entries.size() > 1) {
    CommitSeveral(nError);
  } else {
    CSaveLocks locks;
    if (!locks.Take({m_entries[0].target}, true)) {
      nError = errno;
    } else if (::rename(m_entries[0].temp.c_str(), m_entries[0].target.c_str()) != 0) {
      nError = errno;
    } else {
      SyncFolders({m_entries[0].target});
    }
    if (nError != 0) {
      m_strFailed = m_entries[0].path;
      Abort();
    }
  }
  // The temporaries' locks go with their descriptors, after the renames;
  // what a save left of them is renamed, removed or kept for its record.
  for (const Entry& e : m_entries) ::close(e.fd);
  m_entries.clear();
  m_strToken.clear();
  m_bCommitted = true;
  errno = nError;
  return nError == 0;
}

bool CFileReplaceSet::CommitSeveral(int& nError) {
  std::vector<std::string> targets;
  for (const Entry& e : m_entries) targets.push_back(e.target);
  CSaveLocks locks;
  if (!locks.Take(targets, true)) {
    nError = errno;
    m_strFailed = m_entries.front().path;
    Abort();
    return false;
  }
  SaveRecord rec;
  rec.token = m_strToken;
  rec.path = SaveFileOf(m_entries.front().target, m_strToken, kRecordEnd);
  for (const Entry& e : m_entries) {
    SaveRecord::Item item;
    item.target = e.target;
    struct stat st {};
    item.bExisted = ::lstat(e.target.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
    if (::fstat(e.fd, &st) == 0) item.dev = st.st_dev, item.ino = st.st_ino;
    rec.items.push_back(item);
  }
  const std::string text = RecordText(rec);
  const int fd = ::open(rec.path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0 || !WriteAll(fd, text.data(), text.size()) || ::fsync(fd) != 0) {
    nError = errno ? errno : EIO;
    if (fd >= 0) ::close(fd), ::unlink(rec.path.c_str());
    m_strFailed = m_entries.front().path;
    Abort();
    return false;
  }
  ::close(fd);
  rec.bComplete = true;
  // The old files, kept until every new one is in place.
  for (size_t i = 0; i < rec.items.size(); ++i) {
    const std::string& target = rec.items[i].target;
    if (!rec.items[i].bExisted || MakeBackup(target, SaveFileOf(target, m_strToken, kBackupEnd))) continue;
    nError = errno;
    m_strFailed = m_entries[i].path;
    // Nothing was renamed: the record goes first, then what it speaks for.
    ::unlink(rec.path.c_str());
    for (const SaveRecord::Item& item : rec.items) ::unlink(SaveFileOf(item.target, m_strToken, kBackupEnd).c_str());
    Abort();
    return false;
  }
  std::vector<std::string> written = targets;
  written.push_back(rec.path);
  SyncFolders(written);
  size_t nFailed = 0;
  if (FinishRecord(rec, nFailed, nError) == Finish::kDone) return true;
  m_strFailed = m_entries[nFailed < m_entries.size() ? nFailed : 0].path;
  if (nError == 0) nError = EIO;
  return false;
}

void CFileReplaceSet::Abort() {
  for (size_t i = m_entries.size(); i-- > 0;) {
    ::unlink(m_entries[i].temp.c_str());
    if (m_entries[i].fd >= 0) ::close(m_entries[i].fd);
  }
  m_entries.clear();
  m_strToken.clear();
}

void CFileReplaceSet::FinishInterrupted(const std::vector<std::string>& paths, const ContentCheck& check) {
  std::vector<std::string> targets;
  for (const std::string& p : paths) targets.push_back(Absolute(ReplacedFile(p)));
  CSaveLocks locks;
  if (locks.Take(targets, true)) FinishLocked(targets, locks, check);
}
