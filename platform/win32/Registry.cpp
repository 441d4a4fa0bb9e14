// The registry calls over one text file per root key (user.reg,
// machine.reg, classes.reg) in the configuration folder. Both programs
// share the files, so every change is a read-modify-write under an
// exclusive lock, written to a temp file and renamed into place; reads
// re-read a file whenever another process replaced it.
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <unordered_set>

#include "win32/FileReplaceSet.h"
#include "win32/RegistryStore.h"
#include "win32/Win32.h"

using win32reg::RegKey;
using win32reg::RegValue;

namespace {

// The index is shared by these arrays, RegistryState::roots, KeyHandle::root and RootIndex: 0 is
// classes, 1 the current user, 2 the machine. Code below tests for 0 and 1 directly, so the order
// must not change.
constexpr int kRootCount = 3;
const char* const kRootNames[kRootCount] = {"HKEY_CLASSES_ROOT", "HKEY_CURRENT_USER", "HKEY_LOCAL_MACHINE"};
const char* const kRootFiles[kRootCount] = {"classes.reg", "user.reg", "machine.reg"};

// Identifies one version of a file. A file renamed into place normally shows in the inode, an edit
// in place in the size or times. Two stamps of a missing file are equal, so a file that stays
// missing is not loaded again and again.
struct FileStamp {
  bool exists = false;
  dev_t dev = 0;
  ino_t ino = 0;
  off_t size = 0;
  struct timespec mtime = {};
  struct timespec ctime = {};
  bool operator==(const FileStamp& o) const {
    return exists == o.exists && dev == o.dev && ino == o.ino && size == o.size && mtime.tv_sec == o.mtime.tv_sec &&
           mtime.tv_nsec == o.mtime.tv_nsec && ctime.tv_sec == o.ctime.tv_sec && ctime.tv_nsec == o.ctime.tv_nsec;
  }
};

struct RootState {
  // False makes the next FreshRoot read the file, whatever the stamp says.
  bool loaded = false;
  std::string path;
  FileStamp stamp;
  RegKey tree;
  // The file was read but did not parse. This is kept with the stamp, so an unchanged bad file
  // keeps failing without being parsed again.
  bool bad = false;
  unsigned long generation = 0;  // changes with every load and write of the tree
};

// An opened key: its root and the path below it, spelled as stored.
struct KeyHandle {
  int root;
  // Names rather than a pointer into the tree, because a reload replaces the tree's contents; each
  // call walks the path afresh and so notices when the key has gone.
  std::vector<std::string> path;
};

// All state of the registry, guarded by the one mutex. The public calls take it and the helpers in
// this namespace expect it to be held; it is not recursive, so a helper must not call a public
// function that locks.
struct RegistryState {
  std::mutex mutex;
  RootState roots[kRootCount];
  // HKEY_CLASSES_ROOT as read: the desktop's keys with the stored ones
  // merged over them (RegSetClassesSource).
  std::function<void(RegKey&)> classesSource;
  // Set once the source has filled classesDesktop; it runs again only after RegSetClassesSource.
  bool classesBuilt = false;
  RegKey classesDesktop;
  // Cleared when the stored classes are loaded again or the desktop's change, so the next read
  // merges anew.
  bool mergedValid = false;
  RegKey classesMerged;
  // The handles now open. A handle is looked up here before it is dereferenced, so a closed or
  // made-up one is refused without touching its memory.
  std::unordered_set<KeyHandle*> handles;
  std::string lastParseError;
};
// Made on first use: programs read their profile from the constructor of
// their global application object, before this file's globals would exist.
RegistryState& Reg() {
  static RegistryState state;
  return state;
}

// Follows links. A stat that fails, for whatever reason, gives the stamp of a missing file.
FileStamp StampOf(const std::string& path) {
  FileStamp s;
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return s;
  s.exists = true;
  s.dev = st.st_dev;
  s.ino = st.st_ino;
  s.size = st.st_size;
  s.mtime = st.st_mtim;
  s.ctime = st.st_ctim;
  return s;
}

// Worked out on each call, so a change of the environment's folder shows as a new path in
// FreshRoot and causes a load.
std::string RootPath(int root) { return RegConfigDirectory() + "/" + kRootFiles[root]; }

bool ReadWholeFile(const std::string& path, std::string& out, bool& missing) {
  missing = false;
  out.clear();
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    // A file that does not exist yet reads as empty text and counts as success; other open errors
    // fail.
    missing = errno == ENOENT;
    return missing;
  }
  char buf[65536];
  while (true) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    // A signal that interrupts the read is no error; the read is tried again.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      return false;
    }
    if (n == 0) break;
    out.append(buf, size_t(n));
  }
  ::close(fd);
  return true;
}

// Loads the file into the root's tree. Returns ERROR_SUCCESS, ERROR_BADDB
// (the text does not parse) or ERROR_CANTREAD.
LONG LoadRoot(int root, const std::string& path, RootState& state) {
  // The merged classes were built from the tree about to be replaced.
  if (root == 0) Reg().mergedValid = false;
  ++state.generation;
  state.path = path;
  // Taken before the text is read. If the file is replaced in between, the stamp is the older one
  // and the next FreshRoot loads again; taken afterwards, it would pass old text off as current.
  state.stamp = StampOf(path);
  state.loaded = true;
  state.bad = false;
  std::string text;
  bool missing = false;
  if (!ReadWholeFile(path, text, missing)) {
    // Unlike a parse error this is not remembered, so the next call tries to read again.
    state.loaded = false;
    state.tree = RegKey{};
    return ERROR_CANTREAD;
  }
  win32reg::ParseError err;
  if (!win32reg::ParseRegistryText(text, kRootNames[root], state.tree, err)) {
    state.bad = true;
    // Drops whatever the parser had built before it failed.
    state.tree = RegKey{};
    Reg().lastParseError = path + ":" + std::to_string(err.line) + ": " + err.message;
    return ERROR_BADDB;
  }
  return ERROR_SUCCESS;
}

// Makes the cached tree of a root current (re-reading a replaced file).
LONG FreshRoot(int root) {
  RootState& state = Reg().roots[root];
  std::string path = RootPath(root);
  // The usual case costs one stat and no read.
  if (state.loaded && state.path == path && state.stamp == StampOf(path))
    return state.bad ? LONG(ERROR_BADDB) : LONG(ERROR_SUCCESS);
  return LoadRoot(root, path, state);
}

// Adds src to dst, subkeys included. A value found in both takes src's type and data, and what
// only dst has stays, so the tree copied last wins.
void CopyKeyInto(RegKey& dst, const RegKey& src) {
  for (const RegValue& v : src.values) {
    if (RegValue* mine = dst.FindValue(v.name)) *mine = v;
    else dst.values.push_back(v);
  }
  for (const auto& [folded, child] : src.subkeys) {
    RegKey& sub = dst.Child(child->name);
    CopyKeyInto(sub, *child);
  }
}

// The tree reads go to: the stored one, or for HKEY_CLASSES_ROOT with a
// desktop source, the stored keys merged over the desktop's.
RegKey& ReadTree(int root) {
  RegistryState& r = Reg();
  // The merged tree is for reading; writers edit roots[].tree, as changes made to the merged one
  // would be lost at the next merge.
  if (root != 0 || !r.classesSource) return r.roots[root].tree;
  if (!r.classesBuilt) {
    r.classesBuilt = true;
    r.classesDesktop = RegKey{};
    r.classesSource(r.classesDesktop);
    r.mergedValid = false;
  }
  if (!r.mergedValid) {
    r.classesMerged = RegKey{};
    CopyKeyInto(r.classesMerged, r.classesDesktop);
    // Copied second so that a stored value overrides the desktop's value of the same name.
    CopyKeyInto(r.classesMerged, r.roots[0].tree);
    r.mergedValid = true;
  }
  return r.classesMerged;
}

// Returns -1 for the predefined handles that have no file here, which Resolve turns into
// ERROR_INVALID_HANDLE.
int RootIndex(HKEY h) {
  if (h == HKEY_CLASSES_ROOT) return 0;
  if (h == HKEY_CURRENT_USER) return 1;
  if (h == HKEY_LOCAL_MACHINE) return 2;
  return -1;
}

bool IsPredefined(HKEY h) {
  // The predefined handles are sign-extended 32-bit values.
  auto v = reinterpret_cast<ULONG_PTR>(h);
  auto first = reinterpret_cast<ULONG_PTR>(HKEY_CLASSES_ROOT);
  return v >= first && v <= first + 6;
}

// Resolves a handle to root and path. ERROR_INVALID_HANDLE for a closed or
// unknown handle and for the roots this store does not keep.
LONG Resolve(HKEY h, int& root, std::vector<std::string>& path) {
  path.clear();
  if (IsPredefined(h)) {
    root = RootIndex(h);
    return root < 0 ? LONG(ERROR_INVALID_HANDLE) : LONG(ERROR_SUCCESS);
  }
  auto* kh = reinterpret_cast<KeyHandle*>(h);
  // The set is asked first; kh may only be dereferenced once it is known to be open.
  if (!h || !Reg().handles.count(kh)) return ERROR_INVALID_HANDLE;
  root = kh->root;
  path = kh->path;
  return ERROR_SUCCESS;
}

// Splits "a\b\c"; empty parts (doubled or edge backslashes) are skipped.
// Names with control characters cannot be stored in the file format.
bool SplitPath(const char* sub, std::vector<std::string>& parts) {
  // No subkey means the handle's own key, so there are no parts.
  if (!sub) return true;
  std::string cur;
  for (const char* p = sub;; ++p) {
    if (*p == '\\' || *p == 0) {
      if (!cur.empty()) parts.push_back(cur);
      cur.clear();
      if (*p == 0) break;
    } else {
      // Without the cast, bytes from 0x80 up would be negative where char is signed, and names
      // with non-ASCII text would be refused.
      if (static_cast<unsigned char>(*p) < 0x20) return false;
      cur += *p;
    }
  }
  return true;
}

// An empty path gives the root itself. The pointer holds only until the tree is loaded again or
// the key removed, so it must not be kept past the lock.
RegKey* FindKey(RegKey& root, const std::vector<std::string>& path) {
  RegKey* k = &root;
  for (const auto& part : path) {
    k = k->Find(part);
    if (!k) return nullptr;
  }
  return k;
}

// Passes the code on and also records a failure for GetLastError; success leaves the last error
// alone.
LONG RegFail(LONG code) {
  if (code != ERROR_SUCCESS) SetLastError(DWORD(code));
  return code;
}

// Opens the key at base + sub in a fresh tree (the tree reads see, or with
// forWrite the stored one): ERROR_KEY_DELETED when the handle's own key has
// gone, ERROR_FILE_NOT_FOUND when sub does not exist.
LONG FindUnder(HKEY hKey, const char* sub, int& root, std::vector<std::string>& path, RegKey*& key,
               bool forWrite = false) {
  key = nullptr;
  LONG rc = Resolve(hKey, root, path);
  if (rc != ERROR_SUCCESS) return rc;
  std::vector<std::string> parts;
  if (!SplitPath(sub, parts)) return ERROR_FILE_NOT_FOUND;
  rc = FreshRoot(root);
  if (rc != ERROR_SUCCESS) return rc;
  // The two trees differ only for the classes root: a key that comes from the desktop alone is
  // found for reading but not for writing.
  RegKey* base = FindKey(forWrite ? Reg().roots[root].tree : ReadTree(root), path);
  if (!base) return ERROR_KEY_DELETED;
  key = base;
  for (const auto& part : parts) {
    key = key->Find(part);
    if (!key) return ERROR_FILE_NOT_FOUND;
    // Takes the stored spelling, not the caller's, so handles hold names as the tree has them.
    path.push_back(key->name);
  }
  return ERROR_SUCCESS;
}

bool MakeDirs(const std::string& dir) {
  std::string cur;
  for (size_t i = 0; i <= dir.size(); ++i) {
    // Makes each prefix in turn: "/a/b" gives "/a", then "/a/b". The leading slash is passed over,
    // and folders already there are fine.
    if (i == dir.size() || (dir[i] == '/' && i > 0)) {
      cur = dir.substr(0, i);
      if (::mkdir(cur.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
  }
  return true;
}

// Runs change on the current tree of a root under the file lock and writes
// the result. change returns an error code; with *changed false nothing is
// written.
LONG WriteRoot(int root, const std::function<LONG(RegKey&, bool&)>& change) {
  std::string dir = RegConfigDirectory();
  if (!MakeDirs(dir)) return ERROR_CANTWRITE;
  std::string path = dir + "/" + kRootFiles[root];
  // The lock has a file of its own because the registry file is replaced by each write: a lock on
  // that would stay with the old file while another process locked the new one.
  int lockFd = ::open((path + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (lockFd < 0) return ERROR_CANTWRITE;
  while (::flock(lockFd, LOCK_EX) != 0) {
    if (errno != EINTR) {
      ::close(lockFd);
      return ERROR_CANTWRITE;
    }
  }
  RootState& state = Reg().roots[root];
  // Always re-read under the lock: another process may have written a
  // moment ago with the same size and time stamp.
  LONG rc = LoadRoot(root, path, state);
  if (rc == ERROR_SUCCESS) {
    bool changed = false;
    // change edits the cached tree in place, so it must return its errors before its first edit;
    // otherwise the cache would differ from the file. For classes, LoadRoot has already dropped
    // the merged tree, and the next read includes the edit.
    rc = change(state.tree, changed);
    if (rc == ERROR_SUCCESS && changed) {
      std::string text = win32reg::FormatRegistryText(state.tree, kRootNames[root]);
      CFileReplaceSet file;
      const bool ok = file.Begin({path}) && file.Write(0, text.data(), text.size()) && file.Commit();
      if (ok) {
        // LoadRoot has counted the load; this counts the edit made after it.
        ++state.generation;
        // Records this program's own write, so that the next call does not read the file back.
        state.stamp = StampOf(path);
      } else {
        state.loaded = false;  // the tree no longer matches the file
        rc = ERROR_CANTWRITE;
      }
    }
  }
  ::flock(lockFd, LOCK_UN);
  ::close(lockFd);
  return rc;
}

// The caller owns the handle until RegCloseKey, which takes it out of the set and deletes it.
HKEY NewHandle(int root, std::vector<std::string> path) {
  auto* kh = new KeyHandle{root, std::move(path)};
  Reg().handles.insert(kh);
  return reinterpret_cast<HKEY>(kh);
}

}  // namespace

// The source is not run here but at the next read of the classes root. It then runs with the mutex
// held, so it must not call registry functions that lock. Passing an empty function brings back
// the stored tree alone.
void RegSetClassesSource(std::function<void(RegKey& tree)> fill) {
  std::lock_guard<std::mutex> lock(Reg().mutex);
  RegistryState& r = Reg();
  r.classesSource = std::move(fill);
  r.classesBuilt = false;
  r.classesDesktop = RegKey{};
  r.mergedValid = false;
  r.classesMerged = RegKey{};
}

// The text stays after the file has been repaired and loaded, so it tells of the latest parse
// failure, not of the present state.
std::string RegGetLastParseError() {
  std::lock_guard<std::mutex> lock(Reg().mutex);
  return Reg().lastParseError;
}

std::string RegCurrentUserFile() { return RootPath(1); }

unsigned long RegCurrentUserGeneration() {
  std::lock_guard<std::mutex> lock(Reg().mutex);
  // Checks the file first, so that a change made by another process counts too.
  FreshRoot(1);
  // Compare for inequality only: one write adds two, for its load and its edit, and a write that
  // finds nothing to change still adds one.
  return Reg().roots[1].generation;
}

// A variable set to an empty string counts as unset. With XDG_CONFIG_HOME=/x the folder is
// /x/orlund, while ORLUND_CONFIG_DIR is taken as it is.
std::string RegConfigDirectory() {
  if (const char* d = std::getenv("ORLUND_CONFIG_DIR"); d && *d) return d;
  if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x) return std::string(x) + "/orlund";
  const char* home = std::getenv("HOME");
  if (!home || !*home) {
    // Without HOME, the folder comes from the user's password entry.
    struct passwd* pw = ::getpwuid(::getuid());
    home = pw && pw->pw_dir ? pw->pw_dir : "/tmp";
  }
  return std::string(home) + "/.config/orlund";
}

LONG RegOpenKeyExA(HKEY hKey, LPCSTR lpSubKey, DWORD ulOptions, REGSAM samDesired, PHKEY phkResult) {
  if (!phkResult) return RegFail(ERROR_INVALID_PARAMETER);
  *phkResult = nullptr;
  std::lock_guard<std::mutex> lock(Reg().mutex);
  int root;
  std::vector<std::string> path;
  RegKey* key;
  // The access asked for is not kept: a handle holds just root and path, and may be read or
  // written through alike.
  LONG rc = FindUnder(hKey, lpSubKey, root, path, key);
  if (rc != ERROR_SUCCESS) return RegFail(rc);
  *phkResult = NewHandle(root, std::move(path));
  return ERROR_SUCCESS;
}

LONG RegCreateKeyExA(HKEY hKey, LPCSTR lpSubKey, DWORD Reserved, LPSTR lpClass, DWORD dwOptions, REGSAM samDesired,
                     void* lpSecurityAttributes, PHKEY phkResult, LPDWORD lpdwDisposition) {
  if (!phkResult || !lpSubKey) return RegFail(ERROR_INVALID_PARAMETER);
  *phkResult = nullptr;
  std::lock_guard<std::mutex> lock(Reg().mutex);
  int root;
  std::vector<std::string> base;
  LONG rc = Resolve(hKey, root, base);
  if (rc != ERROR_SUCCESS) return RegFail(rc);
  std::vector<std::string> parts;
  if (!SplitPath(lpSubKey, parts)) return RegFail(ERROR_INVALID_PARAMETER);

  // Most calls find the key already there: no write needed.
  rc = FreshRoot(root);
  if (rc == ERROR_SUCCESS) {
    // Looks in the stored tree, not the merged one, so a class key known only from the desktop is
    // created in the file and can then take values.
    if (RegKey* k = FindKey(Reg().roots[root].tree, base)) {
      std::vector<std::string> path = base;
      for (const auto& part : parts) {
        k = k->Find(part);
        if (!k) break;
        path.push_back(k->name);
      }
      if (k) {
        if (lpdwDisposition) *lpdwDisposition = REG_OPENED_EXISTING_KEY;
        *phkResult = NewHandle(root, std::move(path));
        return ERROR_SUCCESS;
      }
    }
  } else if (rc != ERROR_CANTREAD) {
    // A file that does not parse ends the call here, before any write could replace it. One that
    // could not be read goes on to WriteRoot, which tries again under the file lock.
    return RegFail(rc);
  }

  std::vector<std::string> path;
  bool created = false;
  // Walks the path again from the start, since another process may have added or removed keys
  // before the lock was taken. If it made the key meanwhile, created stays false and the key is
  // reported as opened.
  rc = WriteRoot(root, [&](RegKey& tree, bool& changed) -> LONG {
    RegKey* k = FindKey(tree, base);
    if (!k) return ERROR_KEY_DELETED;
    path = base;
    for (const auto& part : parts) {
      RegKey* next = k->Find(part);
      if (!next) {
        next = &k->Child(part);
        changed = created = true;
      }
      k = next;
      path.push_back(k->name);
    }
    return ERROR_SUCCESS;
  });
  if (rc != ERROR_SUCCESS) return RegFail(rc);
  if (lpdwDisposition) *lpdwDisposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
  *phkResult = NewHandle(root, std::move(path));
  return ERROR_SUCCESS;
}

LONG RegQueryValueExA(HKEY hKey, LPCSTR lpValueName, LPDWORD lpReserved, LPDWORD lpType, LPBYTE lpData,
                      LPDWORD lpcbData) {
  if (lpData && !lpcbData) return RegFail(ERROR_INVALID_PARAMETER);
  std::lock_guard<std::mutex> lock(Reg().mutex);
  int root;
  std::vector<std::string> path;
  RegKey* key;
  LONG rc = FindUnder(hKey, nullptr, root, path, key);
  if (rc == ERROR_FILE_NOT_FOUND) rc = ERROR_KEY_DELETED;
  if (rc != ERROR_SUCCESS) return RegFail(rc);
  // A null name means the default value, which is stored under the empty name.
  const RegValue* v = key->FindValue(lpValueName ? lpValueName : "");
  if (!v) return RegFail(ERROR_FILE_NOT_FOUND);
  if (lpType) *lpType = v->type;
  DWORD need = DWORD(v->data.size());
  if (lpData) {
    // Nothing is copied into a buffer that is too small; the caller gets the size needed and can
    // call again.
    if (*lpcbData < need) {
      *lpcbData = need;
      return RegFail(ERROR_MORE_DATA);
    }
    if (need) std::memcpy(lpData, v->data.data(), need);
  }
  if (lpcbData) *lpcbData = need;
  return ERROR_SUCCESS;
}

LONG RegSetValueExA(HKEY hKey, LPCSTR lpValueName, DWORD Reserved, DWORD dwType, const BYTE* lpData, DWORD cbData) {
  if (!lpData && cbData) return RegFail(ERROR_INVALID_PARAMETER);
  std::string name = lpValueName ? lpValueName : "";
  for (char c : name)
    if (c == '\n' || c == '\r') return RegFail(ERROR_INVALID_PARAMETER);
  // Null data with a count of 0 passes the check above and gives an empty vector.
  std::vector<BYTE> data(lpData, lpData + cbData);
  switch (dwType) {
    case REG_SZ:
    case REG_EXPAND_SZ: {
      // Stored with exactly one terminator, whether or not cbData counted it.
      auto nul = std::find(data.begin(), data.end(), BYTE(0));
      // Cuts at the first NUL: "ab", NUL, "cd" is stored as "ab" and its terminator, 3 bytes.
      // Empty data becomes a single NUL.
      data.erase(nul, data.end());
      data.push_back(0);
      break;
    }
    // The list must end in two NULs: "a" with one NUL gets a second, and empty data becomes two.
    case REG_MULTI_SZ:
      while (data.size() < 2 || data[data.size() - 1] != 0 || data[data.size() - 2] != 0) data.push_back(0);
      break;
    case REG_DWORD:
      if (cbData != 4) return RegFail(ERROR_INVALID_PARAMETER);
      break;
    default:
      break;
  }
  std::lock_guard<std::mutex> lock(Reg().mutex);
  int root;
  std::vector<std::string> path;
  LONG rc = Resolve(hKey, root, path);
  if (rc != ERROR_SUCCESS) return RegFail(rc);
  rc = WriteRoot(root, [&](RegKey& tree, bool& changed) -> LONG {
    RegKey* k = FindKey(tree, path);
    // A handle to a class key that only the desktop supplies ends here too, until RegCreateKeyExA
    // has stored that key.
    if (!k) return ERROR_KEY_DELETED;
    if (RegValue* v = k->FindValue(name)) {
      // Setting the same type and bytes again leaves changed false, so the file is not rewritten.
      changed = v->type != dwType || v->data != data;
      v->type = dwType;
      v->data = data;
    } else {
      k->values.push_back(RegValue{name, dwType, data});
      changed = true;
    }
    return ERROR_SUCCESS;
  });
  return RegFail(rc);
}

LONG RegEnumKeyExA(HKEY hKey, DWORD dwIndex, LPSTR lpName, LPDWORD lpcchName, LPDWORD lpReserved, LPSTR lpClass,
                   LPDWORD lpcchClass, FILETIME* lpftLastWriteTime) {
  if (!lpName || !lpcchName) return RegFail(ERROR_INVALID_PARAMETER);
  std::lock_guard<std::mutex> lock(Reg().mutex);
  int root;
  std::vector<std::string> path;
  RegKey* key;
  LONG rc = FindUnder(hKey, nullptr, root, path, key);
  if (rc == ERROR_FILE_NOT_FOUND) rc = ERROR_KEY_DELETED;
  if (rc != ERROR_SUCCESS) return RegFail(rc);
  if (dwIndex >= key->subkeys.size()) return RegFail(ERROR_NO_MORE_ITEMS);
  auto it = key->subkeys.begin();
  // The index counts the subkeys as they are at this call, so a key added or deleted between calls
  // can shift the rest.
  std::advance(it, dwIndex);
  const std::string& name = it->second->name;
  // The buffer must hold the NUL, but the length returned leaves it out: "Fonts" needs 6 and
  // returns 5.
  if (name.size() + 1 > *lpcchName) return RegFail(ERROR_MORE_DATA);
  std::memcpy(lpName, name.c_str(), name.size() + 1);
  *lpcchName = DWORD(name.size());
  if (lpClass && lpcchClass && *lpcchClass) {
    lpClass[0] = 0;
    *lpcchClass = 0;
  }
  // The store keeps no key times or classes, so both are reported as empty.
  if (lpftLastWriteTime) *lpftLastWriteTime = FILETIME{0, 0};
  return ERROR_SUCCESS;
}

LONG RegEnumValueA(HKEY hKey, DWORD dwIndex, LPSTR lpValueName, LPDWORD lpcchValueName, LPDWORD lpReserved,
                   LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData) {
  if (!lpValueName || !lpcchValueName || (lpData && !lpcbData)) return RegFail(ERROR_INVALID_PARAMETER);
  std::lock_guard<std::mutex> lock(Reg().mutex);
  int root;
  std::vector<std::string> path;
  RegKey* key;
  LONG rc = FindUnder(hKey, nullptr, root, path, key);
  if (rc == ERROR_FILE_NOT_FOUND) rc = ERROR_KEY_DELETED;
  if (rc != ERROR_SUCCESS) return RegFail(rc);
  if (dwIndex >= key->values.size()) return RegFail(ERROR_NO_MORE_ITEMS);
  const RegValue& v = key->values[dwIndex];
  if (v.name.size() + 1 > *lpcchValueName) return RegFail(ERROR_MORE_DATA);
  std::memcpy(lpValueName, v.name.c_str(), v.name.size() + 1);
  *lpcchValueName = DWORD(v.name.size());
  if (lpType) *lpType = v.type;
  DWORD need = DWORD(v.data.size());
  if (lpData) {
    // The name and type have been written by now, so a caller whose data buffer is too small still
    // learns which value it was.
    if (*lpcbData < need) {
      *lpcbData = need;
      return RegFail(ERROR_MORE_DATA);
    }
    if (need) std::memcpy(lpData, v.data.data(), need);
  }
  if (lpcbData) *lpcbData = need;
  return ERROR_SUCCESS;
}

LONG RegQueryInfoKeyA(HKEY hKey, LPSTR lpClass, LPDWORD lpcchClass, LPDWORD lpReserved, LPDWORD lpcSubKeys,
                      LPDWORD lpcbMaxSubKeyLen, LPDWORD lpcbMaxClassLen, LPDWORD lpcValues,
                      LPDWORD lpcbMaxValueNameLen, LPDWORD lpcbMaxValueLen, LPDWORD lpcbSecurityDescriptor,
                      FILETIME* lpftLastWriteTime) {
  std::lock_guard<std::mutex> lock(Reg().mutex);
  int root;
  std::vector<std::string> path;
  RegKey* key;
  LONG rc = FindUnder(hKey, nullptr, root, path, key);
  if (rc == ERROR_FILE_NOT_FOUND) rc = ERROR_KEY_DELETED;
  if (rc != ERROR_SUCCESS) return RegFail(rc);
  // Name lengths leave out the NUL and data sizes count what is stored: subkeys "ab" and "abcd"
  // give 4, so a name buffer needs 5.
  DWORD maxSub = 0, maxName = 0, maxData = 0;
  for (const auto& [folded, child] : key->subkeys) maxSub = std::max(maxSub, DWORD(child->name.size()));
  for (const auto& v : key->values) {
    maxName = std::max(maxName, DWORD(v.name.size()));
    maxData = std::max(maxData, DWORD(v.data.size()));
  }
  if (lpClass && lpcchClass && *lpcchClass) lpClass[0] = 0;
  if (lpcchClass) *lpcchClass = 0;
  if (lpcSubKeys) *lpcSubKeys = DWORD(key->subkeys.size());
  if (lpcbMaxSubKeyLen) *lpcbMaxSubKeyLen = maxSub;
  if (lpcbMaxClassLen) *lpcbMaxClassLen = 0;
  if (lpcValues) *lpcValues = DWORD(key->values.size());
  if (lpcbMaxValueNameLen) *lpcbMaxValueNameLen = maxName;
  if (lpcbMaxValueLen) *lpcbMaxValueLen = maxData;
  if (lpcbSecurityDescriptor) *lpcbSecurityDescriptor = 0;
  if (lpftLastWriteTime) *lpftLastWriteTime = FILETIME{0, 0};
  return ERROR_SUCCESS;
}

LONG RegDeleteValueA(HKEY hKey, LPCSTR lpValueName) {
  std::string name = lpValueName ? lpValueName : "";
  std::lock_guard<std::mutex> lock(Reg().mutex);
  int root;
  std::vector<std::string> path;
  RegKey* key;
  // Searches the stored tree, as a value that comes from the desktop alone cannot be deleted.
  // Finding out here that it is missing saves the file lock and a load.
  LONG rc = FindUnder(hKey, nullptr, root, path, key, true);
  if (rc == ERROR_FILE_NOT_FOUND) rc = ERROR_KEY_DELETED;
  if (rc != ERROR_SUCCESS) return RegFail(rc);
  if (!key->FindValue(name)) return RegFail(ERROR_FILE_NOT_FOUND);
  rc = WriteRoot(root, [&](RegKey& tree, bool& changed) -> LONG {
    RegKey* k = FindKey(tree, path);
    if (!k) return ERROR_KEY_DELETED;
    for (auto it = k->values.begin(); it != k->values.end(); ++it) {
      // Names are compared folded, as the stored spelling may differ from the caller's in case.
      if (win32reg::FoldName(it->name) == win32reg::FoldName(name)) {
        k->values.erase(it);
        changed = true;
        // Returns at once, because the erase has made the iterator invalid.
        return ERROR_SUCCESS;
      }
    }
    return ERROR_FILE_NOT_FOUND;
  });
  return RegFail(rc);
}

namespace {

// Deletes sub below hKey: with whole false only a key without subkeys
// (ERROR_ACCESS_DENIED otherwise), with whole true the subtree. An empty
// sub with whole true empties the handle's own key.
LONG DeleteKey(HKEY hKey, LPCSTR lpSubKey, bool whole) {
  std::vector<std::string> parts;
  if (!SplitPath(lpSubKey, parts)) return ERROR_FILE_NOT_FOUND;
  // Without a subkey name the handle's own key is meant, and only the tree deletion accepts that.
  if (parts.empty() && !whole) return ERROR_INVALID_PARAMETER;
  std::lock_guard<std::mutex> lock(Reg().mutex);
  int root;
  std::vector<std::string> base;
  LONG rc = Resolve(hKey, root, base);
  if (rc != ERROR_SUCCESS) return rc;
  RegKey* key;
  std::vector<std::string> path;
  rc = FindUnder(hKey, lpSubKey, root, path, key, true);
  if (rc != ERROR_SUCCESS) return rc;
  if (!whole && !key->subkeys.empty()) return ERROR_ACCESS_DENIED;
  return WriteRoot(root, [&](RegKey& tree, bool& changed) -> LONG {
    RegKey* k = FindKey(tree, path);
    if (!k) return ERROR_FILE_NOT_FOUND;
    // Asked again under the file lock, since another process may have added a subkey after the
    // check above.
    if (!whole && !k->subkeys.empty()) return ERROR_ACCESS_DENIED;
    // The handle's own key is emptied but stays, so the handle remains usable; this also covers
    // the root keys, which have no parent to be erased from.
    if (parts.empty()) {
      changed = !k->values.empty() || !k->subkeys.empty();
      k->values.clear();
      k->subkeys.clear();
      return ERROR_SUCCESS;
    }
    // path has at least one name here, as parts is not empty, and the parent exists because the
    // key below it was just found.
    std::vector<std::string> parentPath(path.begin(), path.end() - 1);
    RegKey* parent = FindKey(tree, parentPath);
    // subkeys is keyed by the folded name, so the stored spelling has to be folded first.
    parent->subkeys.erase(win32reg::FoldName(path.back()));
    changed = true;
    return ERROR_SUCCESS;
  });
}

}  // namespace

LONG RegDeleteKeyA(HKEY hKey, LPCSTR lpSubKey) { return RegFail(DeleteKey(hKey, lpSubKey, false)); }

LONG RegDeleteTreeA(HKEY hKey, LPCSTR lpSubKey) { return RegFail(DeleteKey(hKey, lpSubKey, true)); }

LONG RegCloseKey(HKEY hKey) {
  // Predefined handles are constants with nothing allocated behind them.
  if (IsPredefined(hKey)) return ERROR_SUCCESS;
  std::lock_guard<std::mutex> lock(Reg().mutex);
  auto* kh = reinterpret_cast<KeyHandle*>(hKey);
  // The erase is also the check: closing a handle a second time finds nothing in the set, so it is
  // deleted once.
  if (!hKey || !Reg().handles.erase(kh)) return RegFail(ERROR_INVALID_HANDLE);
  delete kh;
  return ERROR_SUCCESS;
}

// Reads the default value of a subkey through the public calls. Each of them takes the mutex
// itself, so this function must not hold it.
LONG RegQueryValueA(HKEY hKey, LPCSTR lpSubKey, LPSTR lpData, LONG* lpcbData) {
  if (lpData && !lpcbData) return RegFail(ERROR_INVALID_PARAMETER);
  HKEY key = nullptr;
  LONG rc = RegOpenKeyExA(hKey, lpSubKey, 0, KEY_QUERY_VALUE, &key);
  // RegOpenKeyExA has already set the last error.
  if (rc != ERROR_SUCCESS) return rc;
  DWORD type = 0, size = 0;
  rc = RegQueryValueExA(key, nullptr, nullptr, &type, nullptr, &size);
  std::vector<BYTE> data;
  if (rc == ERROR_FILE_NOT_FOUND) {
    data.push_back(0);  // a key without a default value reads as ""
    rc = ERROR_SUCCESS;
  } else if (rc == ERROR_SUCCESS) {
    data.resize(size);
    rc = RegQueryValueExA(key, nullptr, nullptr, &type, data.data(), &size);
    if (rc == ERROR_SUCCESS && type != REG_SZ && type != REG_EXPAND_SZ) rc = ERROR_INVALID_DATA;
  }
  RegCloseKey(key);
  if (rc != ERROR_SUCCESS) return RegFail(rc);
  // The size counts the terminator, so a key without a default value reports 1.
  LONG need = LONG(data.size());
  if (lpData) {
    if (*lpcbData < need) {
      *lpcbData = need;
      return RegFail(ERROR_MORE_DATA);
    }
    std::memcpy(lpData, data.data(), data.size());
  }
  if (lpcbData) *lpcbData = need;
  return ERROR_SUCCESS;
}
