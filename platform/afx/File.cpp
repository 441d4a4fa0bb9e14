// CFile over open/read/write/lseek. Share modes become advisory locks
// (flock) so that two of our processes honour each other's exclusive opens.
#include "afx/File.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

// Wraps one POSIX descriptor in an object that reads, writes and seeks, and adds static helpers
// that work on paths alone. m_fd is the descriptor the methods use, with -1 for a closed file;
// m_hFile mirrors it as a handle, so the two change together. Open works on a local descriptor and
// stores it only after its checks and locking have succeeded. Reads, writes and seeks share the
// one file position the kernel keeps for the descriptor.
IMPLEMENT_DYNAMIC(CFile, CObject)

const HANDLE CFile::hFileNull = INVALID_HANDLE_VALUE;

CFile::CFile() : m_hFile(hFileNull) {}

CFile::CFile(LPCTSTR lpszFileName, UINT nOpenFlags) : m_hFile(hFileNull) {
  // The local object only collects the details. Exceptions travel as pointers that the catcher
  // frees, so they are copied into one made with new.
  CFileException e;
  if (!Open(lpszFileName, nOpenFlags, &e))
    throw new CFileException(e.m_cause, e.m_lOsError, e.m_strFileName);
}

// m_bCloseOnDelete keeps its FALSE default, so the destructor leaves this descriptor open.
// INVALID_HANDLE_VALUE converts to -1 and gives a closed file.
CFile::CFile(HANDLE hFile) : m_hFile(hFile), m_fd(int(reinterpret_cast<intptr_t>(hFile))) {}

CFile::~CFile() {
  // Abort rather than Close, because a failed close must not throw out of a destructor.
  if (m_fd >= 0 && m_bCloseOnDelete) Abort();
}

void CFile::ThrowLastError() const { CFileException::ThrowErrno(errno, m_strFileName); }

BOOL CFile::Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError) {
  if (m_fd >= 0) Abort();
  // The framework keeps the full path of an opened file.
  m_strFileName = GetFullPath(lpszFileName);
  if (pError) {
    pError->m_cause = CFileException::none;
    pError->m_lOsError = -1;
    pError->m_strFileName = m_strFileName;
  }
  auto fail = [&](int nErrno) {
    if (pError) {
      pError->m_cause = CFileException::ErrnoToException(nErrno);
      pError->m_lOsError = nErrno;
    }
    return FALSE;
  };
  if (lpszFileName == nullptr || *lpszFileName == '\0') return fail(ENOENT);

  int flags = O_CLOEXEC;
  // The low two bits hold the access mode; the value 3 names none and is refused. For example
  // 0x1011 is modeCreate, shareExclusive and modeWrite: it gives O_WRONLY | O_CREAT | O_TRUNC here
  // and an exclusive lock below.
  switch (nOpenFlags & 3) {
    case modeRead: flags |= O_RDONLY; break;
    case modeWrite: flags |= O_WRONLY; break;
    case modeReadWrite: flags |= O_RDWR; break;
    default: return fail(EINVAL);
  }
  if (nOpenFlags & modeCreate) flags |= O_CREAT | ((nOpenFlags & modeNoTruncate) ? 0 : O_TRUNC);
  int fd = ::open(lpszFileName, flags, 0666);
  if (fd < 0) return fail(errno);
  struct stat st {};
  // POSIX lets a directory be opened for reading, so it has to be turned away after the open.
  if (fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(fd);
    return fail(EISDIR);
  }
  UINT share = nOpenFlags & 0x70;
  if (share == shareExclusive || share == shareDenyWrite || share == shareDenyRead) {
    // LOCK_NB makes a conflicting lock fail at once with EWOULDBLOCK instead of waiting. Shared
    // locks tolerate each other but not an exclusive one.
    int op = (share == shareExclusive ? LOCK_EX : LOCK_SH) | LOCK_NB;
    if (flock(fd, op) != 0) {
      // close may overwrite errno, so the lock's error is saved first.
      int err = errno;
      ::close(fd);
      if (pError) {
        pError->m_cause = err == EWOULDBLOCK ? CFileException::sharingViolation : CFileException::ErrnoToException(err);
        pError->m_lOsError = err;
      }
      return FALSE;
    }
    m_bLocked = true;
  }
  m_fd = fd;
  m_hFile = reinterpret_cast<HANDLE>(intptr_t(fd));
  m_bCloseOnDelete = TRUE;
  return TRUE;
}

UINT CFile::Read(void* lpBuf, UINT nCount) {
  if (m_fd < 0) AfxThrowFileException(CFileException::invalidFile, EBADF, m_strFileName);
  UINT nDone = 0;
  // One read may return less than was asked even before the end of the file, so the loop runs
  // until nCount is met or a read returns 0. A read interrupted by a signal (EINTR) is simply
  // repeated.
  while (nDone < nCount) {
    ssize_t n = ::read(m_fd, static_cast<char*>(lpBuf) + nDone, nCount - nDone);
    if (n < 0) {
      if (errno == EINTR) continue;
      ThrowLastError();
    }
    if (n == 0) break;
    nDone += UINT(n);
  }
  return nDone;
}

void CFile::Write(const void* lpBuf, UINT nCount) {
  if (m_fd < 0) AfxThrowFileException(CFileException::invalidFile, EBADF, m_strFileName);
  UINT nDone = 0;
  while (nDone < nCount) {
    ssize_t n = ::write(m_fd, static_cast<const char*>(lpBuf) + nDone, nCount - nDone);
    if (n < 0) {
      if (errno == EINTR) continue;
      ThrowLastError();
    }
    // A zero return makes no progress and would keep the loop spinning, so it is reported as a
    // full disk.
    if (n == 0) AfxThrowFileException(CFileException::diskFull, ENOSPC, m_strFileName);
    nDone += UINT(n);
  }
}

ULONGLONG CFile::Seek(LONGLONG lOff, UINT nFrom) {
  if (m_fd < 0) AfxThrowFileException(CFileException::invalidFile, EBADF, m_strFileName);
  int whence = nFrom == begin ? SEEK_SET : nFrom == current ? SEEK_CUR : nFrom == end ? SEEK_END : -1;
  if (whence < 0) AfxThrowFileException(CFileException::badSeek, EINVAL, m_strFileName);
  // lseek accepts a position past the end without changing the length; a position below zero
  // fails.
  off_t r = ::lseek(m_fd, off_t(lOff), whence);
  if (r < 0) AfxThrowFileException(CFileException::badSeek, errno, m_strFileName);
  return ULONGLONG(r);
}

ULONGLONG CFile::GetPosition() const {
  if (m_fd < 0) AfxThrowFileException(CFileException::invalidFile, EBADF, m_strFileName);
  off_t r = ::lseek(m_fd, 0, SEEK_CUR);
  if (r < 0) AfxThrowFileException(CFileException::badSeek, errno, m_strFileName);
  return ULONGLONG(r);
}

ULONGLONG CFile::GetLength() const {
  if (m_fd < 0) AfxThrowFileException(CFileException::invalidFile, EBADF, m_strFileName);
  struct stat st {};
  if (fstat(m_fd, &st) != 0) ThrowLastError();
  return ULONGLONG(st.st_size);
}

void CFile::SetLength(ULONGLONG dwNewLen) {
  if (m_fd < 0) AfxThrowFileException(CFileException::invalidFile, EBADF, m_strFileName);
  if (dwNewLen > ULONGLONG(LLONG_MAX) || ftruncate(m_fd, off_t(dwNewLen)) != 0) ThrowLastError();
}

void CFile::Flush() {
  if (m_fd < 0) return;
  // Descriptors that cannot be synced, such as pipes, answer EINVAL; that and a read-only file
  // system do not count as failures.
  if (fsync(m_fd) != 0 && errno != EINVAL && errno != EROFS) ThrowLastError();
}

void CFile::Close() {
  if (m_fd < 0) return;
  int fd = m_fd;
  // The state is cleared before the descriptor is closed. If the close then throws, the object
  // already counts as closed and the destructor will not close the same number again.
  m_fd = -1;
  m_hFile = hFileNull;
  m_bCloseOnDelete = FALSE;
  m_bLocked = false;
  if (::close(fd) != 0 && errno != EINTR) ThrowLastError();
}

void CFile::Abort() {
  if (m_fd >= 0) ::close(m_fd);
  m_fd = -1;
  m_hFile = hFileNull;
  m_bCloseOnDelete = FALSE;
  m_bLocked = false;
}

void CFile::Rename(LPCTSTR lpszOldName, LPCTSTR lpszNewName) {
  if (::rename(lpszOldName ? lpszOldName : "", lpszNewName ? lpszNewName : "") != 0)
    CFileException::ThrowErrno(errno, lpszOldName);
}

void CFile::Remove(LPCTSTR lpszFileName) {
  if (::unlink(lpszFileName ? lpszFileName : "") != 0) CFileException::ThrowErrno(errno, lpszFileName);
}

CString CFile::GetFullPath(LPCTSTR lpszFileName) {
  if (lpszFileName == nullptr || *lpszFileName == '\0') return CString();
  std::error_code ec;
  // Works on the text of the path, which is why links survive: in /a/b, "../c.txt" becomes
  // /a/b/../c.txt and then /a/c.txt. If the working folder cannot be had, the name is returned as
  // given.
  std::filesystem::path full = std::filesystem::absolute(lpszFileName, ec);
  return ec ? CString(lpszFileName) : CString(full.lexically_normal().string().c_str());
}

CString CFile::GetLinkedPath(LPCTSTR lpszFileName) {
  struct stat st {};
  if (lpszFileName == nullptr || ::lstat(lpszFileName, &st) != 0 || !S_ISLNK(st.st_mode))
    return CString(lpszFileName ? lpszFileName : "");
  // realpath returns a malloc'ed string that must be freed here, or null when the target is
  // missing; free accepts null.
  char* full = realpath(lpszFileName, nullptr);
  CString strPath(full ? full : lpszFileName);
  std::free(full);
  return strPath;
}

namespace {
BOOL FillStatus(const struct stat& st, CFileStatus& rStatus) {
  // st_ctime is the time of the last status change (mode, owner, links), not of the file's
  // creation.
  rStatus.m_ctime = CTime(LONGLONG(st.st_ctime));
  rStatus.m_mtime = CTime(LONGLONG(st.st_mtime));
  rStatus.m_atime = CTime(LONGLONG(st.st_atime));
  rStatus.m_size = ULONGLONG(st.st_size);
  BYTE attr = CFile::normal;
  if (S_ISDIR(st.st_mode)) attr |= CFile::directory;
  // Read-only means that nobody has a write bit: mode 0444 sets the flag, 0644 does not. A folder
  // with mode 0555 ends up as 0x11.
  if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) attr |= CFile::readOnly;
  rStatus.m_attribute = attr;
  return TRUE;
}

void SetFullName(CFileStatus& rStatus, const char* pszPath) {
  rStatus.m_szFullName[0] = '\0';
  if (pszPath == nullptr || *pszPath == '\0') return;
  char* full = realpath(pszPath, nullptr);
  // snprintf cuts a path that is too long for the buffer and still terminates it.
  std::snprintf(rStatus.m_szFullName, sizeof rStatus.m_szFullName, "%s", full ? full : pszPath);
  std::free(full);
}
}  // namespace

BOOL CFile::GetStatus(LPCTSTR lpszFileName, CFileStatus& rStatus) {
  struct stat st {};
  if (lpszFileName == nullptr || ::stat(lpszFileName, &st) != 0) return FALSE;
  FillStatus(st, rStatus);
  SetFullName(rStatus, lpszFileName);
  return TRUE;
}

BOOL CFile::GetStatus(CFileStatus& rStatus) const {
  struct stat st {};
  if (m_fd < 0 || fstat(m_fd, &st) != 0) return FALSE;
  FillStatus(st, rStatus);
  // Size and times come from the descriptor, but the name comes from the stored path, with its
  // links followed.
  SetFullName(rStatus, m_strFileName);
  return TRUE;
}

CString CFile::GetFileName() const {
  int n = m_strFileName.ReverseFind('/');
  return n < 0 ? m_strFileName : m_strFileName.Mid(n + 1);
}

CString CFile::GetFileTitle() const {
  CString strName = GetFileName();
  // Only the last extension goes: "a.tar.gz" gives "a.tar". A leading dot is no extension, so
  // ".profile" stays whole.
  int n = strName.ReverseFind('.');
  return n <= 0 ? strName : strName.Left(n);
}
