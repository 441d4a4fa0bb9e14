// Lock bytes, the byte arrays under compound files: on memory of their own
// (CreateILockBytesOnHGlobal, readable and writable) and, for
// StgOpenStorage, on a file opened for reading.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <new>
#include <vector>

#include "com/Storage.h"

namespace {

// Memory lock bytes never grow past this: a compound file the layer reads
// is far smaller, and a write at a wild offset must fail, not allocate.
constexpr ULONGLONG kMaxMemoryBytes = 0x7FFFFFFF;

// Reference counting, interface lookup and Stat shared by both kinds of lock bytes; a derived
// class supplies the reads, the writes and Size(). The count starts at 1, so whoever creates an
// object already holds a reference and must release it.
class CLockBytesBase : public ILockBytes {
public:
  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_ILockBytes) {
      *ppv = static_cast<ILockBytes*>(this);
      AddRef();
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++m_cRef; }
  ULONG Release() override {
    // The new count is kept in a local because m_cRef no longer exists once the object has deleted
    // itself.
    ULONG n = --m_cRef;
    if (n == 0) delete this;
    return n;
  }
  HRESULT LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return STG_E_INVALIDFUNCTION; }
  HRESULT UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return STG_E_INVALIDFUNCTION; }

protected:
  // Virtual so that the delete in Release reaches the derived destructor, which for a file closes
  // the descriptor.
  virtual ~CLockBytesBase() = default;
  virtual ULONGLONG Size() const = 0;
  HRESULT StatOf(STATSTG* pstatstg) const {
    if (!pstatstg) return STG_E_INVALIDPOINTER;
    // Zeroing leaves the name pointer null whatever flag Stat was given, so the caller has no name
    // to free, and reports no supported lock types, in line with the refusals above.
    std::memset(pstatstg, 0, sizeof *pstatstg);
    pstatstg->type = STGTY_LOCKBYTES;
    pstatstg->cbSize.QuadPart = Size();
    return S_OK;
  }

private:
  ULONG m_cRef = 1;
};

class CMemoryLockBytes final : public CLockBytesBase {
public:
  HRESULT ReadAt(ULARGE_INTEGER ulOffset, void* pv, ULONG cb, ULONG* pcbRead) override {
    if (pcbRead) *pcbRead = 0;
    if (!pv && cb) return STG_E_INVALIDPOINTER;
    // Reading at or past the end succeeds with a count of 0, and this test keeps the subtraction
    // below from wrapping. With 10 bytes stored, a read of 8 at offset 6 gives 4.
    if (ulOffset.QuadPart >= m_data.size()) return S_OK;
    const size_t nFrom = size_t(ulOffset.QuadPart);
    const size_t n = std::min(size_t(cb), m_data.size() - nFrom);
    if (n) std::memcpy(pv, m_data.data() + nFrom, n);
    if (pcbRead) *pcbRead = ULONG(n);
    return S_OK;
  }
  HRESULT WriteAt(ULARGE_INTEGER ulOffset, const void* pv, ULONG cb, ULONG* pcbWritten) override {
    if (pcbWritten) *pcbWritten = 0;
    if (!pv && cb) return STG_E_INVALIDPOINTER;
    if (cb == 0) return S_OK;
    // Compared by subtraction, since offset plus count could wrap. At offset 0x7FFFFFFE a write of
    // one byte still fits, one of two is refused.
    if (ulOffset.QuadPart > kMaxMemoryBytes || kMaxMemoryBytes - ulOffset.QuadPart < cb) return STG_E_MEDIUMFULL;
    const size_t nEnd = size_t(ulOffset.QuadPart) + cb;
    // A write past the end extends the array, and any gap before the offset reads as zeros; a
    // write inside it leaves the size alone.
    if (nEnd > m_data.size() && !Grow(nEnd)) return STG_E_MEDIUMFULL;
    std::memcpy(m_data.data() + size_t(ulOffset.QuadPart), pv, cb);
    if (pcbWritten) *pcbWritten = cb;
    return S_OK;
  }
  HRESULT Flush() override { return S_OK; }
  HRESULT SetSize(ULARGE_INTEGER cb) override {
    if (cb.QuadPart > kMaxMemoryBytes) return STG_E_MEDIUMFULL;
    return Grow(size_t(cb.QuadPart), true) ? S_OK : STG_E_MEDIUMFULL;
  }
  HRESULT Stat(STATSTG* pstatstg, DWORD) override { return StatOf(pstatstg); }

protected:
  ULONGLONG Size() const override { return m_data.size(); }

private:
  // Sets the size, also downwards when SetSize asks. Writes reserve at least double the capacity,
  // so a run of small appends does not copy the array each time: needing 101 bytes with room for
  // 100 reserves 200. If memory runs out, the old contents stay.
  bool Grow(size_t n, bool bExact = false) {
    try {
      if (!bExact && n > m_data.capacity()) m_data.reserve(std::max(n, m_data.capacity() * 2));
      m_data.resize(n);
    } catch (const std::bad_alloc&) {
      return false;
    }
    return true;
  }
  std::vector<BYTE> m_data;
};

// Owns the descriptor it is given and closes it when destroyed. The size is the one measured at
// opening and is not refreshed.
class CFileLockBytes final : public CLockBytesBase {
public:
  explicit CFileLockBytes(int fd, ULONGLONG nSize) : m_fd(fd), m_nSize(nSize) {}
  HRESULT ReadAt(ULARGE_INTEGER ulOffset, void* pv, ULONG cb, ULONG* pcbRead) override {
    if (pcbRead) *pcbRead = 0;
    if (!pv && cb) return STG_E_INVALIDPOINTER;
    if (ulOffset.QuadPart >= m_nSize) return S_OK;
    if (ulOffset.QuadPart > ULONGLONG(std::numeric_limits<off_t>::max())) return STG_E_SEEKERROR;
    size_t nDone = 0;
    // pread may deliver less than asked, so it is repeated until the request is filled or the file
    // ends; a call interrupted by a signal is simply retried. On an error the reported count stays
    // 0, even if some bytes were already copied.
    while (nDone < cb) {
      ssize_t n = ::pread(m_fd, static_cast<char*>(pv) + nDone, cb - nDone, off_t(ulOffset.QuadPart + nDone));
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return STG_E_READFAULT;
      if (n == 0) break;
      nDone += size_t(n);
    }
    if (pcbRead) *pcbRead = ULONG(nDone);
    return S_OK;
  }
  HRESULT WriteAt(ULARGE_INTEGER, const void*, ULONG, ULONG* pcbWritten) override {
    if (pcbWritten) *pcbWritten = 0;
    return STG_E_ACCESSDENIED;
  }
  HRESULT Flush() override { return S_OK; }
  HRESULT SetSize(ULARGE_INTEGER) override { return STG_E_ACCESSDENIED; }
  HRESULT Stat(STATSTG* pstatstg, DWORD) override { return StatOf(pstatstg); }

protected:
  ~CFileLockBytes() override { ::close(m_fd); }
  ULONGLONG Size() const override { return m_nSize; }

private:
  int m_fd;
  ULONGLONG m_nSize;
};

// Lock bytes over the file at the path, opened for reading: the layer never
// writes a compound file, whatever mode it was opened in.
HRESULT OpenFileLockBytes(const OLECHAR* pwcsName, ILockBytes** ppOut) {
  *ppOut = nullptr;
  if (!pwcsName || !*pwcsName) return STG_E_INVALIDNAME;
  int fd = ::open(pwcsName, O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    switch (errno) {
      case ENOENT: return STG_E_FILENOTFOUND;
      case ENOTDIR: return STG_E_PATHNOTFOUND;
      case EACCES:
      case EPERM: return STG_E_ACCESSDENIED;
      case EMFILE:
      case ENFILE: return STG_E_TOOMANYOPENFILES;
      default: return STG_E_READFAULT;
    }
  }
  struct stat st {};
  // A directory can also be opened for reading, so the type is checked here. No object owns the
  // descriptor yet, so it must be closed by hand.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return STG_E_ACCESSDENIED;
  }
  *ppOut = new CFileLockBytes(fd, ULONGLONG(st.st_size));
  return S_OK;
}

}  // namespace

HRESULT CreateILockBytesOnHGlobal(HGLOBAL hGlobal, BOOL, ILockBytes** pplkbyt) {
  if (!pplkbyt) return E_INVALIDARG;
  *pplkbyt = nullptr;
  // The layer has no global-memory handles; the memory is always the
  // object's own.
  if (hGlobal) return E_INVALIDARG;
  *pplkbyt = new (std::nothrow) CMemoryLockBytes;
  return *pplkbyt ? S_OK : E_OUTOFMEMORY;
}

HRESULT StgOpenStorage(const OLECHAR* pwcsName, IStorage* pstgPriority, DWORD grfMode, SNB snbExclude,
                       DWORD reserved, IStorage** ppstgOpen) {
  if (!ppstgOpen) return STG_E_INVALIDPOINTER;
  *ppstgOpen = nullptr;
  ILockBytes* pBytes = nullptr;
  HRESULT hr = OpenFileLockBytes(pwcsName, &pBytes);
  if (FAILED(hr)) return hr;
  hr = StgOpenStorageOnILockBytes(pBytes, pstgPriority, grfMode, snbExclude, reserved, ppstgOpen);
  // Dropped on success and failure alike; a storage that goes on reading the bytes has to hold its
  // own reference.
  pBytes->Release();
  return hr;
}

// A readable file of another kind gives S_FALSE, which SUCCEEDED also accepts, so callers must
// compare with S_OK.
HRESULT StgIsStorageFile(const OLECHAR* pwcsName) {
  ILockBytes* pBytes = nullptr;
  HRESULT hr = OpenFileLockBytes(pwcsName, &pBytes);
  if (FAILED(hr)) return hr;
  hr = StgIsStorageILockBytes(pBytes);
  pBytes->Release();
  return hr;
}

HRESULT StgIsStorageILockBytes(ILockBytes* plkbyt) {
  if (!plkbyt) return STG_E_INVALIDPOINTER;
  static const BYTE kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
  BYTE head[8] = {};
  ULONG nRead = 0;
  ULARGE_INTEGER at;
  at.QuadPart = 0;
  HRESULT hr = plkbyt->ReadAt(at, head, sizeof head, &nRead);
  if (FAILED(hr)) return hr;
  // Fewer than eight bytes, as from an empty file, means S_FALSE and not an error.
  return nRead == sizeof head && std::memcmp(head, kSignature, sizeof head) == 0 ? S_OK : S_FALSE;
}
