// Files and folders as the Win32 calls see them, over POSIX: the program's
// own path, the current folder, moving files, attributes, splitting paths,
// and the character helpers that step over UTF-8.
#include <fcntl.h>
#include <locale.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>
#include <wctype.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "win32/Utf8.h"
#include "win32/Win32.h"

namespace {

// Turns an errno into a Win32 error code. The path matters only for ENOENT, and a null one counts
// as empty. With /a missing, "/a/b.txt" gives ERROR_PATH_NOT_FOUND, while a plain "b.txt" gives
// ERROR_FILE_NOT_FOUND. An errno not listed here becomes ERROR_ACCESS_DENIED.
DWORD ErrorFromErrno(int e, const char* path) {
  switch (e) {
    case ENOENT: {
      // A missing folder on the way is a path error, a missing last part a file error.
      std::string p(path ? path : "");
      size_t slash = p.find_last_of("/\\");
      // For "/x" the part before the slash is empty and stat would fail on it, so a file directly
      // under the root skips the folder check.
      if (slash != std::string::npos && slash > 0) {
        struct stat st;
        if (::stat(p.substr(0, slash).c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return ERROR_PATH_NOT_FOUND;
      }
      return ERROR_FILE_NOT_FOUND;
    }
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case EACCES: case EPERM: case EROFS: return ERROR_ACCESS_DENIED;
    case EEXIST: return ERROR_ALREADY_EXISTS;
    case ENOTEMPTY: return ERROR_DIR_NOT_EMPTY;
    case EXDEV: return ERROR_NOT_SAME_DEVICE;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    case ENAMETOOLONG: case EINVAL: return ERROR_INVALID_PARAMETER;
    default: return ERROR_ACCESS_DENIED;
  }
}

// FALSE is 0, so functions that return a DWORD length pass this result on as their failure value
// too. The errno comes in by value, because the stat in ErrorFromErrno may change the global one.
BOOL FileFail(int e, const char* path) {
  SetLastError(ErrorFromErrno(e, path));
  return FALSE;
}

// Copies text into a caller's buffer of n bytes, truncating; false when cut.
bool CopyOut(const std::string& s, char* out, size_t n) {
  // Without a buffer, only an empty text counts as fully copied.
  if (!out || n == 0) return s.empty();
  // One byte is kept for the terminator: "abcdef" into 4 bytes leaves "abc" and returns false.
  size_t len = std::min(s.size(), n - 1);
  std::memcpy(out, s.data(), len);
  out[len] = '\0';
  return len == s.size();
}

// A file moved across file systems: copied, then the original removed.
BOOL CopyThenRemove(const char* from, const char* to) {
  struct stat st;
  if (::stat(from, &st) != 0) return FileFail(errno, from);
  // Only a file's contents can be copied here, so a folder is refused before anything is created.
  if (S_ISDIR(st.st_mode)) {
    SetLastError(ERROR_NOT_SAME_DEVICE);
    return FALSE;
  }
  int in = ::open(from, O_RDONLY | O_CLOEXEC);
  if (in < 0) return FileFail(errno, from);
  // O_EXCL keeps MoveFileA's rule that an existing target is not replaced: open fails with EEXIST
  // instead of truncating it.
  int out = ::open(to, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, st.st_mode & 07777);
  if (out < 0) {
    int e = errno;
    ::close(in);
    return FileFail(e, to);
  }
  char buf[65536];
  ssize_t n;
  bool ok = true;
  while (ok && (n = ::read(in, buf, sizeof buf)) != 0) {
    if (n < 0) {
      // A read interrupted by a signal is tried again; another error ends the loop with ok false.
      ok = errno == EINTR;
      continue;
    }
    // write may take fewer bytes than asked. If it takes 40000 of 65536, the next turn offers the
    // remaining 25536.
    for (ssize_t done = 0; ok && done < n;) {
      ssize_t w = ::write(out, buf + done, size_t(n - done));
      if (w < 0 && errno != EINTR) ok = false;
      else if (w > 0) done += w;
    }
  }
  // Read before the closes, which could overwrite the errno left by a failed read or write.
  int e = errno;
  ::close(in);
  if (::close(out) != 0) ok = false;
  if (!ok) {
    ::unlink(to);
    return FileFail(e, to);
  }
  // If the original cannot be removed, the copy is deleted again, so a failed move does not leave
  // the file in both places.
  if (::unlink(from) != 0) {
    e = errno;
    ::unlink(to);
    return FileFail(e, from);
  }
  return TRUE;
}

}  // namespace

DWORD GetModuleFileNameA(HMODULE hModule, LPSTR lpFilename, DWORD nSize) {
  if (hModule && hModule != reinterpret_cast<HMODULE>(static_cast<uintptr_t>(0x400000))) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  char buf[4096];
  ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return FileFail(errno, nullptr);
  // readlink writes no terminator, so the string is built from the returned length.
  std::string path(buf, size_t(n));
  // On a short buffer the caller still gets the cut, terminated path, and the return value equals
  // nSize rather than the path's length.
  if (!CopyOut(path, lpFilename, nSize)) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return nSize;
  }
  return DWORD(path.size());
}

DWORD GetCurrentDirectoryA(DWORD nBufferLength, LPSTR lpBuffer) {
  char buf[4096];
  if (!::getcwd(buf, sizeof buf)) return FileFail(errno, nullptr);
  size_t len = std::strlen(buf);
  // The two results count differently: the size needed includes the terminator, the length written
  // does not. For "/tmp", a buffer of 4 returns 5 and stays untouched, while a buffer of 5 is
  // filled and returns 4.
  if (!lpBuffer || nBufferLength <= len) return DWORD(len + 1);
  std::memcpy(lpBuffer, buf, len + 1);
  return DWORD(len);
}

namespace {
// The folders a file is looked for in when the caller names none.
std::vector<std::string> SystemSearchFolders() {
  // The order is the search order: the program's own folder, the current folder, then the PATH
  // entries.
  std::vector<std::string> dirs;
  char buf[4096];
  if (ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1); n > 0) {
    std::string exe(buf, size_t(n));
    dirs.push_back(exe.substr(0, exe.find_last_of('/') + 1));
  }
  if (::getcwd(buf, sizeof buf)) dirs.emplace_back(buf);
  const char* env = std::getenv("PATH");
  std::string path = env ? env : "";
  for (size_t at = 0; at <= path.size();) {
    size_t end = path.find(':', at);
    if (end == std::string::npos) end = path.size();
    if (end > at) dirs.push_back(path.substr(at, end - at));
    at = end + 1;
  }
  return dirs;
}

std::vector<std::string> SplitSearchPath(const std::string& path) {
  std::vector<std::string> dirs;
  for (size_t at = 0; at <= path.size();) {
    size_t end = path.find_first_of(";:", at);
    if (end == std::string::npos) end = path.size();
    // Empty pieces are dropped, so "a;;b" gives a and b. SearchPathA relies on this when it calls
    // back() on each folder.
    if (end > at) dirs.push_back(path.substr(at, end - at));
    at = end + 1;
  }
  return dirs;
}

bool IsRegularFile(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}
}  // namespace

DWORD SearchPathA(LPCSTR lpPath, LPCSTR lpFileName, LPCSTR lpExtension, DWORD nBufferLength, LPSTR lpBuffer,
                  LPSTR* lpFilePart) {
  if (lpFilePart) *lpFilePart = nullptr;
  if (!lpFileName || !*lpFileName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::string name(lpFileName);
  const size_t slash = name.find_last_of('/');
  const std::string last = slash == std::string::npos ? name : name.substr(slash + 1);
  // Only the last part is checked for a dot, so "dir.d/tool" with ".exe" still becomes
  // "dir.d/tool.exe", while "tool.cfg" keeps its name.
  if (lpExtension && *lpExtension && last.find('.') == std::string::npos) name += lpExtension;
  std::vector<std::string> candidates;
  if (name[0] == '/') {
    candidates.push_back(name);
  } else {
    for (const std::string& dir : lpPath ? SplitSearchPath(lpPath) : SystemSearchFolders())
      candidates.push_back(dir.back() == '/' ? dir + name : dir + "/" + name);
  }
  for (const std::string& candidate : candidates) {
    // The first regular file wins; a folder of the same name is passed over and the search goes
    // on.
    if (!IsRegularFile(candidate)) continue;
    std::filesystem::path full(candidate);
    std::error_code ec;
    if (full.is_relative()) full = std::filesystem::current_path(ec) / full;
    const std::string found = full.lexically_normal().string();
    if (!lpBuffer || nBufferLength <= found.size()) return DWORD(found.size() + 1);
    std::memcpy(lpBuffer, found.c_str(), found.size() + 1);
    // Points into the caller's own buffer, so it lives only as long as that does. When nothing is
    // written, it stays null from the top of the function.
    if (lpFilePart) *lpFilePart = lpBuffer + found.find_last_of('/') + 1;
    return DWORD(found.size());
  }
  SetLastError(ERROR_FILE_NOT_FOUND);
  return 0;
}

// The current folder belongs to the whole process, so a change affects relative paths in every
// thread, as well as SearchPathA's default folders.
BOOL SetCurrentDirectoryA(LPCSTR lpPathName) {
  if (!lpPathName || !*lpPathName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (::chdir(lpPathName) != 0) return FileFail(errno, lpPathName);
  return TRUE;
}

BOOL MoveFileA(LPCSTR from, LPCSTR to) {
  if (!from || !to || !*from || !*to) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  struct stat st;
  // lstat looks at a link itself, so a link whose target is gone can still be renamed.
  if (::lstat(from, &st) != 0) return FileFail(errno, from);
  // The target is never replaced, not even by a move that loses a race.
  if (::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0) return TRUE;
  int e = errno;
  if (e == EXDEV) return CopyThenRemove(from, to);
  if (e == EINVAL || e == ENOSYS) {
    // A file system without the no-replace flag: check, then rename.
    if (::lstat(to, &st) == 0) return FileFail(EEXIST, to);
    if (::rename(from, to) == 0) return TRUE;
    e = errno;
    if (e == EXDEV) return CopyThenRemove(from, to);
  }
  return FileFail(e, e == EEXIST ? to : from);
}

DWORD GetFileAttributesA(LPCSTR lpFileName) {
  struct stat st;
  if (!lpFileName || ::stat(lpFileName, &st) != 0) {
    FileFail(lpFileName ? errno : EINVAL, lpFileName);
    return INVALID_FILE_ATTRIBUTES;
  }
  DWORD a = 0;
  if (S_ISDIR(st.st_mode)) a |= FILE_ATTRIBUTE_DIRECTORY;
  // Asks whether this process may write, rather than looking at one mode bit.
  if (::access(lpFileName, W_OK) != 0) a |= FILE_ATTRIBUTE_READONLY;
  std::string name(lpFileName);
  while (name.size() > 1 && (name.back() == '/' || name.back() == '\\')) name.pop_back();
  size_t slash = name.find_last_of("/\\");
  std::string last = slash == std::string::npos ? name : name.substr(slash + 1);
  // Dot names count as hidden, except "." and "..". Trailing slashes are already gone, so
  // "/home/.cfg/" is judged by ".cfg".
  if (last.size() > 1 && last[0] == '.' && last != "..") a |= FILE_ATTRIBUTE_HIDDEN;
  // FILE_ATTRIBUTE_NORMAL is given only when no other attribute applies.
  return a ? a : FILE_ATTRIBUTE_NORMAL;
}

// Null output pointers are allowed, since CopyOut skips them. "C:\dir\a.tar.gz" splits into "C:",
// "\dir\", "a.tar" and ".gz"; the separator stays with the folder and the dot with the extension.
void _splitpath(const char* path, char* drive, char* dir, char* fname, char* ext) {
  std::string p(path ? path : "");
  std::string d;
  if (p.size() >= 2 && p[1] == ':' && std::isalpha(static_cast<unsigned char>(p[0]))) {
    d = p.substr(0, 2);
    p.erase(0, 2);
  }
  size_t slash = p.find_last_of("/\\");
  std::string folder = slash == std::string::npos ? std::string() : p.substr(0, slash + 1);
  std::string rest = slash == std::string::npos ? p : p.substr(slash + 1);
  size_t dot = rest.find_last_of('.');
  std::string name = dot == std::string::npos ? rest : rest.substr(0, dot);
  std::string extension = dot == std::string::npos ? std::string() : rest.substr(dot);
  CopyOut(d, drive, _MAX_DRIVE);
  CopyOut(folder, dir, _MAX_DIR);
  CopyOut(name, fname, _MAX_FNAME);
  CopyOut(extension, ext, _MAX_EXT);
}

// Adds only the punctuation that is missing: "c", "dir", "f" and "txt" give "c:dir/f.txt". The
// caller's buffer must hold MAX_PATH bytes, and a longer result is cut without notice.
void _makepath(char* path, const char* drive, const char* dir, const char* fname, const char* ext) {
  if (!path) return;
  std::string p;
  if (drive && *drive) {
    p += drive[0];
    p += ':';
  }
  if (dir && *dir) {
    p += dir;
    if (p.back() != '/' && p.back() != '\\') p += '/';
  }
  if (fname) p += fname;
  if (ext && *ext) {
    if (*ext != '.') p += '.';
    p += ext;
  }
  CopyOut(p, path, MAX_PATH);
}

// These are the bytes that can start a multi-byte UTF-8 character: C0 and C1 would only begin
// overlong forms, and F5 upwards would pass U+10FFFF.
int _ismbblead(unsigned int c) { return c >= 0xC2 && c <= 0xF4; }

DWORD CharUpperBuffA(LPSTR lpsz, DWORD cchLength) {
  if (!lpsz) return 0;
  // Created once and kept for the life of the process, so the mapping does not depend on the
  // locale set by setlocale.
  static locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t(0));
  const char* p = lpsz;
  const char* const end = lpsz + cchLength;
  while (p < end) {
    unsigned char c = static_cast<unsigned char>(*p);
    if (c < 0x80) {
      if (c >= 'a' && c <= 'z') *const_cast<char*>(p) = char(c - 'a' + 'A');
      ++p;
      continue;
    }
    const char* start = p;
    char32_t cp;
    if (!Utf8Decode(p, end, cp)) {
      p = start + 1;  // not a whole character: left as it is
      continue;
    }
    // Without that locale only ASCII is changed. Utf8Decode has already moved p past the
    // character, so the loop still advances.
    if (!utf8) continue;
    char32_t up = char32_t(towupper_l(wint_t(cp), utf8));
    char buf[4];
    int len = Utf8Encode(up, buf);
    if (up != cp && len == int(p - start)) std::memcpy(const_cast<char*>(start), buf, size_t(len));
  }
  return cchLength;
}
