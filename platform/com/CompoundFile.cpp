// The compound-file reader behind StgOpenStorageOnILockBytes: the header,
// the sector allocation table (FAT) found through the double-indirect table
// (DIFAT), the directory with its red-black sibling trees, and the mini
// stream with its own table for streams below the cutoff; sectors of 512
// (version 3) or 4096 bytes (version 4).
//
// Opening reads and checks the tables once: every sector number must lie in
// the file, every chain must end without meeting itself, the directory
// entries must point at entries that exist. A stream's chain is checked
// when the stream opens, against the length the directory gives it, so a
// stream read never leaves the file and never loops. The last sector of a
// file may be cut short (some writers end the file at the last used byte);
// what is missing of it reads as zeros.
#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "com/ClassFactory.h"
#include "com/Storage.h"
#include "com/Utf16Text.h"

namespace {

// Turns the bytes behind an ILockBytes into read-only IStorage, IStream and IEnumSTATSTG objects.
// StgOpenStorageOnILockBytes builds one CCompoundFile and loads it; the root storage then shares
// it with the storages, streams and enumerators opened from it, so the tables live until the last
// of these is released. Load must succeed first, as the later calls index its tables without
// checking again. A stream is looked up by name, its sector list is worked out once, and reads map
// positions through that list to file offsets. Calls that would change the contents are refused.
constexpr DWORD kMaxRegularSector = 0xFFFFFFFA;
constexpr DWORD kEndOfChain = 0xFFFFFFFE;
constexpr DWORD kNoStream = 0xFFFFFFFF;
constexpr BYTE kTypeStorage = 1;
constexpr BYTE kTypeStream = 2;
constexpr BYTE kTypeRoot = 5;
constexpr ULONG kMiniSectorSize = 64;
constexpr ULONG kDirEntrySize = 128;
constexpr ULONG kHeaderDifatCount = 109;

// Assembles the value byte by byte, so neither the alignment of p nor the byte order of the
// machine matters.
DWORD Le32(const BYTE* p) { return DWORD(p[0]) | DWORD(p[1]) << 8 | DWORD(p[2]) << 16 | DWORD(p[3]) << 24; }
WORD Le16(const BYTE* p) { return WORD(p[0] | p[1] << 8); }

// One directory entry, decoded. The defaults describe an unused slot: type 0 and no links. left
// and right lead to siblings, child to the top of a storage's own tree; all three are indexes into
// m_entries.
struct CfbEntry {
  std::string name;
  BYTE type = 0;
  DWORD left = kNoStream, right = kNoStream, child = kNoStream;
  CLSID clsid{};
  DWORD stateBits = 0;
  FILETIME ctime{}, mtime{};
  DWORD start = kEndOfChain;
  ULONGLONG size = 0;
};

// Where a stream's bytes are: its sectors in order, regular or mini.
struct CfbLayout {
  // Selects what the numbers in sectors count: 64-byte units of the mini stream when true, whole
  // file sectors when false.
  bool mini = false;
  ULONGLONG size = 0;
  std::vector<DWORD> sectors;
};

// ASCII letters compare without case, as element names do; other
// characters must be equal.
bool SameElementName(const std::string& a, const char* b) {
  size_t n = std::strlen(b);
  if (a.size() != n) return false;
  for (size_t i = 0; i < n; ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = char(x - 'a' + 'A');
    if (y >= 'a' && y <= 'z') y = char(y - 'a' + 'A');
    if (x != y) return false;
  }
  return true;
}

class CCompoundFile {
public:
  // Holds a reference to the byte source for the object's lifetime. Copying is disabled because a
  // copied pointer would be released twice for one AddRef.
  explicit CCompoundFile(ILockBytes* pBytes) : m_pBytes(pBytes) { m_pBytes->AddRef(); }
  ~CCompoundFile() { m_pBytes->Release(); }
  CCompoundFile(const CCompoundFile&) = delete;
  CCompoundFile& operator=(const CCompoundFile&) = delete;

  HRESULT Load();

  // No range check: i must be 0 or an index that Children or Find returned.
  const CfbEntry& Entry(DWORD i) const { return m_entries[i]; }
  // The children of a storage entry, in the tree's order.
  HRESULT Children(DWORD nStorage, std::vector<DWORD>& out) const;
  // The child named so, or STG_E_FILENOTFOUND.
  HRESULT Find(DWORD nStorage, const char* pszName, DWORD& nFound) const;
  HRESULT LayoutOf(DWORD nStream, CfbLayout& out) const;
  // Up to cb bytes of the stream from nPos.
  HRESULT Read(const CfbLayout& layout, ULONGLONG nPos, BYTE* pv, ULONG cb, ULONG& nRead) const;

private:
  // nCount bytes at the file offset. Past the end of the file a table's
  // sector reads as zeros; a stream's bytes must all be there.
  HRESULT ReadFile(ULONGLONG nOffset, BYTE* pv, ULONG nCount, bool bZerosPastEnd) const;
  // Sector 0 starts one sector into the file, after the header: with 512-byte sectors, sector 2 is
  // at (2 + 1) << 9 = 1536.
  HRESULT ReadSector(DWORD nSector, BYTE* pv) const {
    return ReadFile((ULONGLONG(nSector) + 1) << m_nShift, pv, m_nSectorSize, true);
  }
  // Follows a chain through table (the FAT or the mini FAT) from nStart:
  // nWant sectors when nWant is given (the chain may go on), else up to the
  // end of the chain. Every sector must be below nLimit and met once.
  static HRESULT Chain(const std::vector<DWORD>& table, DWORD nStart, DWORD nLimit, size_t nWant, bool bToEnd,
                       std::vector<DWORD>& out);
  HRESULT LoadFat(const BYTE* header);
  HRESULT LoadDirectory(DWORD nFirst);
  HRESULT LoadMiniStream(DWORD nFirstMiniFat, DWORD nMiniFatSectors);

  ILockBytes* m_pBytes;
  ULONGLONG m_nFileSize = 0;
  UINT m_nShift = 9;
  ULONG m_nSectorSize = 512;
  DWORD m_nSectors = 0;  // sectors the file holds (the last may be short)
  // A stream smaller than this lives in the mini stream; Load accepts no other value.
  ULONG m_nCutoff = 4096;
  bool m_bVersion3 = true;
  // Indexed by sector number; each element gives the next sector of the chain or a marker.
  // m_miniFat does the same for mini sectors.
  std::vector<DWORD> m_fat;
  std::vector<DWORD> m_miniFat;
  std::vector<CfbEntry> m_entries;
  // Where the root entry's data lies. Its own sectors are regular ones, so the mini flag stays
  // false.
  CfbLayout m_miniStream;
};

HRESULT CCompoundFile::ReadFile(ULONGLONG nOffset, BYTE* pv, ULONG nCount, bool bZerosPastEnd) const {
  ULARGE_INTEGER at;
  at.QuadPart = nOffset;
  ULONG nRead = 0;
  HRESULT hr = m_pBytes->ReadAt(at, pv, nCount, &nRead);
  if (FAILED(hr)) return hr;
  // The byte source may succeed with fewer bytes than asked. A count above the request is refused
  // too, since the subtraction below would wrap.
  if (nRead > nCount || (nRead < nCount && !bZerosPastEnd)) return STG_E_READFAULT;
  std::memset(pv + nRead, 0, nCount - nRead);
  return S_OK;
}

HRESULT CCompoundFile::Chain(const std::vector<DWORD>& table, DWORD nStart, DWORD nLimit, size_t nWant, bool bToEnd,
                             std::vector<DWORD>& out) {
  out.clear();
  // A zero-length stream owns no sectors, so its start number is not looked at.
  if (!bToEnd && nWant == 0) return S_OK;
  if (!bToEnd && nWant > nLimit) return STG_E_DOCFILECORRUPT;
  // One flag per sector bounds the walk: a chain such as 5, 8, 5 fails at the second 5 instead of
  // running for ever.
  std::vector<bool> seen(nLimit, false);
  DWORD n = nStart;
  for (;;) {
    // The end marker must be tested before the range check, which would reject it. When a count is
    // wanted, meeting the marker early falls through to that check and fails.
    if (n == kEndOfChain && bToEnd) return S_OK;
    if (n >= nLimit || n >= table.size() || seen[n]) return STG_E_DOCFILECORRUPT;
    seen[n] = true;
    out.push_back(n);
    // Returns before looking up the last sector's link, so what that link holds does not matter.
    if (!bToEnd && out.size() == nWant) return S_OK;
    n = table[n];
  }
}

HRESULT CCompoundFile::Load() {
  STATSTG st;
  HRESULT hr = m_pBytes->Stat(&st, STATFLAG_NONAME);
  if (FAILED(hr)) return hr;
  m_nFileSize = st.cbSize.QuadPart;
  BYTE header[512];
  // A file that is too short or lacks the signature gets STG_E_FILEALREADYEXISTS, so a caller can
  // tell a file of another kind from a compound file with a bad header.
  if (m_nFileSize < sizeof header) return STG_E_FILEALREADYEXISTS;
  if (FAILED(hr = ReadFile(0, header, sizeof header, false))) return hr;
  static const BYTE kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
  if (std::memcmp(header, kSignature, sizeof kSignature) != 0) return STG_E_FILEALREADYEXISTS;

  const WORD nMajor = Le16(header + 0x1A);
  const WORD nByteOrder = Le16(header + 0x1C);
  const WORD nShift = Le16(header + 0x1E);
  const WORD nMiniShift = Le16(header + 0x20);
  if (nByteOrder != 0xFFFE || nMiniShift != 6) return STG_E_INVALIDHEADER;
  // Version and sector shift must agree, 3 with 9 or 4 with 12. The shifts and buffer sizes below
  // rely on one of these two values.
  if (!((nMajor == 3 && nShift == 9) || (nMajor == 4 && nShift == 12))) return STG_E_INVALIDHEADER;
  m_bVersion3 = nMajor == 3;
  m_nShift = nShift;
  m_nSectorSize = 1UL << nShift;
  m_nCutoff = Le32(header + 0x38);
  if (m_nCutoff != 4096) return STG_E_INVALIDHEADER;
  if (m_nFileSize < m_nSectorSize) return STG_E_INVALIDHEADER;
  // Rounds up what follows the header, so a last sector cut short still counts. For 1300 bytes and
  // 512-byte sectors, 788 bytes follow and (788 + 511) >> 9 = 2 sectors. The check above keeps the
  // subtraction from wrapping.
  const ULONGLONG nSectors = (m_nFileSize - m_nSectorSize + m_nSectorSize - 1) >> m_nShift;
  // The cap keeps the reserved numbers, the end marker among them, at or above m_nSectors, so a
  // plain range check rejects them.
  m_nSectors = DWORD(std::min<ULONGLONG>(nSectors, kMaxRegularSector));

  // The order is fixed: the directory is found through the FAT, and the mini stream through both
  // the FAT and the root entry.
  if (FAILED(hr = LoadFat(header))) return hr;
  if (FAILED(hr = LoadDirectory(Le32(header + 0x30)))) return hr;
  return LoadMiniStream(Le32(header + 0x3C), Le32(header + 0x40));
}

HRESULT CCompoundFile::LoadFat(const BYTE* header) {
  const DWORD nFatSectors = Le32(header + 0x2C);
  const DWORD nDifatFirst = Le32(header + 0x44);
  const DWORD nDifatSectors = Le32(header + 0x48);
  // Bounding the count by the sectors in the file also bounds the allocations below by about the
  // file's size.
  if (nFatSectors == 0 || nFatSectors > m_nSectors) return STG_E_DOCFILECORRUPT;
  std::vector<DWORD> fatSectors;
  fatSectors.reserve(nFatSectors);
  for (ULONG i = 0; i < kHeaderDifatCount && fatSectors.size() < nFatSectors; ++i)
    fatSectors.push_back(Le32(header + 0x4C + 4 * i));
  // The rest of the FAT's sectors are listed in DIFAT sectors, each ending
  // with the number of the next one.
  std::vector<BYTE> sector(m_nSectorSize);
  std::vector<bool> seen(m_nSectors, false);
  DWORD nDifat = nDifatFirst;
  // The last slot of a DIFAT sector is the link to the next, which leaves 127 FAT sector numbers
  // in 512 bytes and 1023 in 4096.
  const ULONG nPerDifat = m_nSectorSize / 4 - 1;
  // Runs only when the header's 109 numbers are not enough. With 512-byte sectors those cover 109
  // * 128 = 13952 sectors, about 7 MB. The declared count, the range check and the seen flags stop
  // a list that is too short or loops.
  for (DWORD k = 0; fatSectors.size() < nFatSectors; ++k) {
    if (k >= nDifatSectors || nDifat >= m_nSectors || seen[nDifat]) return STG_E_DOCFILECORRUPT;
    seen[nDifat] = true;
    HRESULT hr = ReadSector(nDifat, sector.data());
    if (FAILED(hr)) return hr;
    for (ULONG i = 0; i < nPerDifat && fatSectors.size() < nFatSectors; ++i)
      fatSectors.push_back(Le32(sector.data() + 4 * i));
    nDifat = Le32(sector.data() + 4 * nPerDifat);
  }
  try {
    m_fat.resize(size_t(nFatSectors) * (m_nSectorSize / 4));
  } catch (const std::bad_alloc&) {
    return STG_E_INSUFFICIENTMEMORY;
  }
  // The flags now mark FAT sectors: one listed twice would give two ranges of the table the same
  // contents.
  std::fill(seen.begin(), seen.end(), false);
  for (DWORD i = 0; i < nFatSectors; ++i) {
    const DWORD n = fatSectors[i];
    if (n >= m_nSectors || seen[n]) return STG_E_DOCFILECORRUPT;
    seen[n] = true;
    HRESULT hr = ReadSector(n, sector.data());
    if (FAILED(hr)) return hr;
    // FAT sector i holds the links of the sectors from i * (m_nSectorSize / 4) on. With 512-byte
    // sectors, the link of sector 300 is element 44 of FAT sector 2.
    for (ULONG j = 0; j < m_nSectorSize / 4; ++j) m_fat[size_t(i) * (m_nSectorSize / 4) + j] = Le32(sector.data() + 4 * j);
  }
  return S_OK;
}

HRESULT CCompoundFile::LoadDirectory(DWORD nFirst) {
  std::vector<DWORD> chain;
  // The directory's length comes from its chain, hence the walk to the end marker.
  HRESULT hr = Chain(m_fat, nFirst, m_nSectors, 0, true, chain);
  if (FAILED(hr)) return hr;
  if (chain.empty()) return STG_E_DOCFILECORRUPT;
  const ULONG nPerSector = m_nSectorSize / kDirEntrySize;
  std::vector<BYTE> sector(m_nSectorSize);
  try {
    // Resizing fills the slots with the defaults, which unused entries keep.
    m_entries.resize(chain.size() * nPerSector);
  } catch (const std::bad_alloc&) {
    return STG_E_INSUFFICIENTMEMORY;
  }
  const DWORD nEntries = DWORD(m_entries.size());
  for (size_t s = 0; s < chain.size(); ++s) {
    if (FAILED(hr = ReadSector(chain[s], sector.data()))) return hr;
    for (ULONG k = 0; k < nPerSector; ++k) {
      const BYTE* p = sector.data() + k * kDirEntrySize;
      CfbEntry& e = m_entries[s * nPerSector + k];
      e.type = p[66];
      // An unused slot still takes an index, because the links count every slot.
      if (e.type == 0) continue;
      if (e.type != kTypeStorage && e.type != kTypeStream && e.type != kTypeRoot) return STG_E_DOCFILECORRUPT;
      const WORD nNameBytes = Le16(p + 64);
      // Keeps the name inside its 64-byte field. "Root Entry" is stored as 22 bytes, and 22 / 2 -
      // 1 gives its 10 characters.
      if (nNameBytes > 64 || nNameBytes % 2 != 0) return STG_E_DOCFILECORRUPT;
      // The length counts the terminating NUL.
      e.name = Utf16LeToUtf8(p, nNameBytes ? nNameBytes / 2 - 1 : 0);
      e.left = Le32(p + 68);
      e.right = Le32(p + 72);
      e.child = Le32(p + 76);
      // Checked once here so that Children can follow links without a range check. Whether the
      // target is in use is checked there.
      for (DWORD link : {e.left, e.right, e.child})
        if (link != kNoStream && link >= nEntries) return STG_E_DOCFILECORRUPT;
      e.clsid.Data1 = Le32(p + 80);
      e.clsid.Data2 = Le16(p + 84);
      e.clsid.Data3 = Le16(p + 86);
      std::memcpy(e.clsid.Data4, p + 88, 8);
      e.stateBits = Le32(p + 96);
      e.ctime = {Le32(p + 100), Le32(p + 104)};
      e.mtime = {Le32(p + 108), Le32(p + 112)};
      e.start = Le32(p + 116);
      // Version 3 writers may leave anything in the upper half of the size.
      e.size = ULONGLONG(Le32(p + 120)) | (m_bVersion3 ? 0 : ULONGLONG(Le32(p + 124)) << 32);
      // Also keeps the rounding up in LayoutOf from overflowing on an absurd size.
      if (e.type == kTypeStream && e.size > m_nFileSize) return STG_E_DOCFILECORRUPT;
    }
  }
  // LoadMiniStream and the first storage opened use index 0 directly, so that entry has to be the
  // root. A chain of at least one sector guarantees that it exists.
  if (m_entries[0].type != kTypeRoot) return STG_E_DOCFILECORRUPT;
  return S_OK;
}

HRESULT CCompoundFile::LoadMiniStream(DWORD nFirstMiniFat, DWORD nMiniFatSectors) {
  const CfbEntry& root = m_entries[0];
  // Without a mini stream its sector list and the mini FAT stay empty, so a small stream that is
  // not empty fails in Chain when it is opened.
  if (root.size == 0) return S_OK;
  if (root.size > m_nFileSize) return STG_E_DOCFILECORRUPT;
  const size_t nWant = size_t((root.size + m_nSectorSize - 1) >> m_nShift);
  HRESULT hr = Chain(m_fat, root.start, m_nSectors, nWant, false, m_miniStream.sectors);
  if (FAILED(hr)) return hr;
  m_miniStream.size = root.size;
  if (nMiniFatSectors > m_nSectors) return STG_E_DOCFILECORRUPT;
  std::vector<DWORD> chain;
  // Here the header gives the count, so the chain is followed only that far; a count of zero
  // leaves the mini FAT empty.
  if (FAILED(hr = Chain(m_fat, nFirstMiniFat, m_nSectors, nMiniFatSectors, false, chain))) return hr;
  std::vector<BYTE> sector(m_nSectorSize);
  m_miniFat.reserve(chain.size() * (m_nSectorSize / 4));
  for (DWORD n : chain) {
    if (FAILED(hr = ReadSector(n, sector.data()))) return hr;
    for (ULONG j = 0; j < m_nSectorSize / 4; ++j) m_miniFat.push_back(Le32(sector.data() + 4 * j));
  }
  return S_OK;
}

HRESULT CCompoundFile::Children(DWORD nStorage, std::vector<DWORD>& out) const {
  out.clear();
  std::vector<bool> seen(m_entries.size(), false);
  std::vector<DWORD> stack;
  DWORD n = m_entries[nStorage].child;
  // In-order walk of the sibling tree; an entry met twice is a loop.
  while (n != kNoStream || !stack.empty()) {
    // Goes down the left links, keeping each entry on the stack until its left side is done.
    // Unused entries and the root cannot be siblings, so meeting one ends the walk as corrupt.
    while (n != kNoStream) {
      if (seen[n]) return STG_E_DOCFILECORRUPT;
      const BYTE type = m_entries[n].type;
      if (type != kTypeStorage && type != kTypeStream) return STG_E_DOCFILECORRUPT;
      seen[n] = true;
      stack.push_back(n);
      n = m_entries[n].left;
    }
    // The stack cannot be empty here: either the loop above pushed an entry, or the outer
    // condition found one waiting.
    n = stack.back();
    stack.pop_back();
    out.push_back(n);
    n = m_entries[n].right;
  }
  return S_OK;
}

// Compares the name with the whole list of children instead of steering by the tree's order, so
// entries sorted in an unexpected way are still found. A damaged tree fails the search even when
// the name is in it.
HRESULT CCompoundFile::Find(DWORD nStorage, const char* pszName, DWORD& nFound) const {
  std::vector<DWORD> children;
  HRESULT hr = Children(nStorage, children);
  if (FAILED(hr)) return hr;
  for (DWORD n : children)
    if (SameElementName(m_entries[n].name, pszName)) {
      nFound = n;
      return S_OK;
    }
  return STG_E_FILENOTFOUND;
}

HRESULT CCompoundFile::LayoutOf(DWORD nStream, CfbLayout& out) const {
  const CfbEntry& e = m_entries[nStream];
  out.size = e.size;
  // A stream exactly at the cutoff is regular: 4095 bytes take 64 mini sectors, 4096 bytes take 8
  // sectors of 512.
  out.mini = e.size < m_nCutoff;
  if (!out.mini) {
    const size_t nWant = size_t((e.size + m_nSectorSize - 1) >> m_nShift);
    return Chain(m_fat, e.start, m_nSectors, nWant, false, out.sectors);
  }
  // Mini sector numbers are limited by the mini stream's length, so Read can index its sector list
  // without a check. A mini stream of 100 bytes allows the numbers 0 and 1.
  const ULONGLONG nMiniSectors = (m_miniStream.size + kMiniSectorSize - 1) / kMiniSectorSize;
  const size_t nWant = size_t((e.size + kMiniSectorSize - 1) / kMiniSectorSize);
  return Chain(m_miniFat, e.start, DWORD(std::min<ULONGLONG>(nMiniSectors, kMaxRegularSector)), nWant, false,
               out.sectors);
}

HRESULT CCompoundFile::Read(const CfbLayout& layout, ULONGLONG nPos, BYTE* pv, ULONG cb, ULONG& nRead) const {
  nRead = 0;
  // Reading at or past the end succeeds with zero bytes; CCfbStream::CopyTo relies on that to
  // stop.
  if (nPos >= layout.size) return S_OK;
  const ULONGLONG nEnd = std::min(layout.size, nPos + cb);
  const ULONG nUnit = layout.mini ? kMiniSectorSize : m_nSectorSize;
  while (nPos < nEnd) {
    const size_t nIndex = size_t(nPos / nUnit);
    const ULONG nWithin = ULONG(nPos % nUnit);
    // Each pass stops at a unit boundary, since the next unit may lie elsewhere in the file.
    // Reading 100 bytes from position 500 with 512-byte sectors takes 12 bytes, then 88.
    const ULONG nChunk = ULONG(std::min<ULONGLONG>(nUnit - nWithin, nEnd - nPos));
    const DWORD nSector = layout.sectors[nIndex];
    ULONGLONG nOffset;
    if (!layout.mini) {
      nOffset = ((ULONGLONG(nSector) + 1) << m_nShift) + nWithin;
    } else {
      // A mini sector lies inside one sector of the mini stream.
      const ULONGLONG nInMini = ULONGLONG(nSector) * kMiniSectorSize + nWithin;
      // With 512-byte sectors, 10 bytes into mini sector 9 is byte 9 * 64 + 10 = 586 of the mini
      // stream, which is byte 74 of its second sector.
      const DWORD nHost = m_miniStream.sectors[size_t(nInMini >> m_nShift)];
      nOffset = ((ULONGLONG(nHost) + 1) << m_nShift) + (nInMini & (m_nSectorSize - 1));
    }
    HRESULT hr = ReadFile(nOffset, pv + nRead, nChunk, false);
    if (FAILED(hr)) return hr;
    nRead += nChunk;
    nPos += nChunk;
  }
  return S_OK;
}

typedef std::shared_ptr<const CCompoundFile> CfbFilePtr;

// Fills a STATSTG from a directory entry.
HRESULT StatOfEntry(const CfbEntry& e, DWORD grfMode, STATSTG* pstatstg, DWORD grfStatFlag) {
  if (!pstatstg) return STG_E_INVALIDPOINTER;
  // Clearing first leaves pwcsName null when the name is not wanted or cannot be allocated. A name
  // that is returned belongs to the caller, who frees it with CoTaskMemFree.
  std::memset(pstatstg, 0, sizeof *pstatstg);
  if (!(grfStatFlag & STATFLAG_NONAME)) {
    pstatstg->pwcsName = static_cast<LPOLESTR>(CoTaskMemAlloc(e.name.size() + 1));
    if (!pstatstg->pwcsName) return STG_E_INSUFFICIENTMEMORY;
    std::memcpy(pstatstg->pwcsName, e.name.c_str(), e.name.size() + 1);
  }
  pstatstg->type = e.type == kTypeStream ? STGTY_STREAM : STGTY_STORAGE;
  // The root's size is that of the mini stream, not of anything a caller can read, so storages
  // report 0.
  pstatstg->cbSize.QuadPart = e.type == kTypeStream ? e.size : 0;
  pstatstg->mtime = e.mtime;
  pstatstg->ctime = e.ctime;
  pstatstg->grfMode = grfMode;
  pstatstg->clsid = e.clsid;
  pstatstg->grfStateBits = e.stateBits;
  return S_OK;
}

// Modes the layer takes: an access of read, write or both, any sharing,
// direct or transacted; nothing that creates or converts.
bool IsOpenMode(DWORD grfMode) {
  // The low two bits are a number, not flags: 0 is read, 1 write, 2 both, and 3 has no meaning.
  // Write access is accepted here although Write itself is refused.
  if ((grfMode & 3) == 3) return false;
  if ((grfMode & 0x70) > STGM_SHARE_DENY_NONE) return false;
  return (grfMode & (STGM_CREATE | STGM_CONVERT | STGM_DELETEONRELEASE)) == 0;
}

// Reference counting and interface answers shared by the COM classes below. An object starts with
// one reference, which belongs to whoever created it, and deletes itself when the last one is
// released.
template <class I>
class CComObjectBase : public I {
public:
  ULONG AddRef() override { return ++m_cRef; }
  ULONG Release() override {
    // The count is kept in a local because m_cRef no longer exists after the delete.
    ULONG n = --m_cRef;
    if (n == 0) delete this;
    return n;
  }

protected:
  virtual ~CComObjectBase() = default;
  HRESULT Answer(REFIID riid, const IID& own, const IID* pBase, void** ppv) {
    if (!ppv) return E_POINTER;
    if (riid == IID_IUnknown || riid == own || (pBase && riid == *pBase)) {
      *ppv = static_cast<I*>(this);
      AddRef();
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }

private:
  ULONG m_cRef = 1;
};

// A read position over a fixed layout. The shared file keeps the tables and the byte source alive,
// so a stream may outlive the storage that opened it.
class CCfbStream final : public CComObjectBase<IStream> {
public:
  CCfbStream(CfbFilePtr pFile, DWORD nEntry, DWORD grfMode, CfbLayout layout)
      : m_pFile(std::move(pFile)), m_nEntry(nEntry), m_grfMode(grfMode), m_layout(std::move(layout)) {}

  HRESULT QueryInterface(REFIID riid, void** ppv) override { return Answer(riid, IID_IStream, &IID_ISequentialStream, ppv); }
  HRESULT Read(void* pv, ULONG cb, ULONG* pcbRead) override {
    if (pcbRead) *pcbRead = 0;
    if (!pv && cb) return STG_E_INVALIDPOINTER;
    ULONG nRead = 0;
    HRESULT hr = m_pFile->Read(m_layout, m_nPos, static_cast<BYTE*>(pv), cb, nRead);
    // A failure partway leaves m_nPos where it was and reports zero bytes, even if some were
    // already copied into the buffer.
    if (FAILED(hr)) return hr;
    m_nPos += nRead;
    if (pcbRead) *pcbRead = nRead;
    return S_OK;
  }
  HRESULT Write(const void*, ULONG, ULONG* pcbWritten) override {
    if (pcbWritten) *pcbWritten = 0;
    return STG_E_ACCESSDENIED;
  }
  HRESULT Seek(LARGE_INTEGER dlibMove, DWORD dwOrigin, ULARGE_INTEGER* plibNewPosition) override {
    LONGLONG nBase;
    switch (dwOrigin) {
      case STREAM_SEEK_SET: nBase = 0; break;
      case STREAM_SEEK_CUR: nBase = LONGLONG(m_nPos); break;
      case STREAM_SEEK_END: nBase = LONGLONG(m_layout.size); break;
      default: return STG_E_INVALIDFUNCTION;
    }
    // Keeps the new position between 0 and LLONG_MAX. The second test subtracts instead of adding,
    // so it cannot overflow itself. A position past the end is allowed; reads there give nothing.
    if ((dlibMove.QuadPart < 0 && nBase + dlibMove.QuadPart < 0) ||
        (dlibMove.QuadPart > 0 && dlibMove.QuadPart > LLONG_MAX - nBase))
      return STG_E_INVALIDFUNCTION;
    m_nPos = ULONGLONG(nBase + dlibMove.QuadPart);
    if (plibNewPosition) plibNewPosition->QuadPart = m_nPos;
    return S_OK;
  }
  HRESULT SetSize(ULARGE_INTEGER) override { return STG_E_ACCESSDENIED; }
  HRESULT CopyTo(IStream* pstm, ULARGE_INTEGER cb, ULARGE_INTEGER* pcbRead, ULARGE_INTEGER* pcbWritten) override {
    if (pcbRead) pcbRead->QuadPart = 0;
    if (pcbWritten) pcbWritten->QuadPart = 0;
    if (!pstm) return STG_E_INVALIDPOINTER;
    BYTE buf[4096];
    ULONGLONG nLeft = cb.QuadPart;
    while (nLeft > 0) {
      ULONG nRead = 0, nWritten = 0;
      // Goes through this stream's own Read, so copying starts at the current position and moves
      // it. A cb larger than what is left simply ends at the first empty read.
      HRESULT hr = Read(buf, ULONG(std::min<ULONGLONG>(nLeft, sizeof buf)), &nRead);
      if (FAILED(hr)) return hr;
      if (nRead == 0) break;
      if (pcbRead) pcbRead->QuadPart += nRead;
      hr = pstm->Write(buf, nRead, &nWritten);
      if (pcbWritten) pcbWritten->QuadPart += nWritten;
      if (FAILED(hr)) return hr;
      nLeft -= nRead;
    }
    return S_OK;
  }
  HRESULT Commit(DWORD) override { return S_OK; }
  HRESULT Revert() override { return S_OK; }
  HRESULT LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return STG_E_INVALIDFUNCTION; }
  HRESULT UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return STG_E_INVALIDFUNCTION; }
  HRESULT Stat(STATSTG* pstatstg, DWORD grfStatFlag) override {
    return StatOfEntry(m_pFile->Entry(m_nEntry), m_grfMode, pstatstg, grfStatFlag);
  }
  HRESULT Clone(IStream** ppstm) override {
    if (!ppstm) return STG_E_INVALIDPOINTER;
    auto* pClone = new (std::nothrow) CCfbStream(m_pFile, m_nEntry, m_grfMode, m_layout);
    if (!pClone) return STG_E_INSUFFICIENTMEMORY;
    // The constructor starts at 0, but a clone begins where the original stands; after that the
    // two move independently.
    pClone->m_nPos = m_nPos;
    *ppstm = pClone;
    return S_OK;
  }

private:
  CfbFilePtr m_pFile;
  DWORD m_nEntry;
  DWORD m_grfMode;
  CfbLayout m_layout;
  ULONGLONG m_nPos = 0;
};

// Steps through a list of children collected when the enumerator was made, so the sibling tree is
// not walked again.
class CCfbEnum final : public CComObjectBase<IEnumSTATSTG> {
public:
  CCfbEnum(CfbFilePtr pFile, std::vector<DWORD> entries) : m_pFile(std::move(pFile)), m_entries(std::move(entries)) {}
  HRESULT QueryInterface(REFIID riid, void** ppv) override { return Answer(riid, IID_IEnumSTATSTG, nullptr, ppv); }
  HRESULT Next(ULONG celt, STATSTG* rgelt, ULONG* pceltFetched) override {
    if (pceltFetched) *pceltFetched = 0;
    if (!rgelt && celt) return STG_E_INVALIDPOINTER;
    ULONG n = 0;
    for (; n < celt && m_nAt < m_entries.size(); ++n, ++m_nAt) {
      HRESULT hr = StatOfEntry(m_pFile->Entry(m_entries[m_nAt]), 0, &rgelt[n], STATFLAG_DEFAULT);
      if (FAILED(hr)) {
        // The caller sees a fetched count of 0 and would not know about the names already
        // allocated, so they are freed here.
        for (ULONG k = 0; k < n; ++k) CoTaskMemFree(rgelt[k].pwcsName);
        return hr;
      }
    }
    if (pceltFetched) *pceltFetched = n;
    return n == celt ? S_OK : S_FALSE;
  }
  HRESULT Skip(ULONG celt) override {
    const size_t nLeft = m_entries.size() - m_nAt;
    // Moving by the smaller amount keeps m_nAt within the list, which the subtraction above needs.
    // With 3 entries left, skipping 5 moves by 3 and gives S_FALSE.
    m_nAt += std::min(size_t(celt), nLeft);
    return celt <= nLeft ? S_OK : S_FALSE;
  }
  HRESULT Reset() override {
    m_nAt = 0;
    return S_OK;
  }
  HRESULT Clone(IEnumSTATSTG** ppenum) override {
    if (!ppenum) return STG_E_INVALIDPOINTER;
    auto* pClone = new (std::nothrow) CCfbEnum(m_pFile, m_entries);
    if (!pClone) return STG_E_INSUFFICIENTMEMORY;
    pClone->m_nAt = m_nAt;
    *ppenum = pClone;
    return S_OK;
  }

private:
  CfbFilePtr m_pFile;
  std::vector<DWORD> m_entries;
  size_t m_nAt = 0;
};

class CCfbStorage final : public CComObjectBase<IStorage> {
public:
  // path: the storages from the root down to this one.
  CCfbStorage(CfbFilePtr pFile, std::vector<DWORD> path, DWORD grfMode)
      : m_pFile(std::move(pFile)), m_path(std::move(path)), m_nEntry(m_path.back()), m_grfMode(grfMode) {}

  HRESULT QueryInterface(REFIID riid, void** ppv) override { return Answer(riid, IID_IStorage, nullptr, ppv); }
  HRESULT CreateStream(const OLECHAR*, DWORD, DWORD, DWORD, IStream** ppstm) override {
    if (ppstm) *ppstm = nullptr;
    return STG_E_ACCESSDENIED;
  }
  HRESULT OpenStream(const OLECHAR* pwcsName, void* reserved1, DWORD grfMode, DWORD reserved2, IStream** ppstm) override {
    if (!ppstm) return STG_E_INVALIDPOINTER;
    *ppstm = nullptr;
    if (reserved1 || reserved2) return STG_E_INVALIDPARAMETER;
    if (!pwcsName) return STG_E_INVALIDNAME;
    if (!IsOpenMode(grfMode)) return STG_E_INVALIDFLAG;
    DWORD nFound = 0;
    HRESULT hr = m_pFile->Find(m_nEntry, pwcsName, nFound);
    if (FAILED(hr)) return hr;
    // Find matches streams and storages alike, so a storage of this name is reported as not found.
    if (m_pFile->Entry(nFound).type != kTypeStream) return STG_E_FILENOTFOUND;
    CfbLayout layout;
    if (FAILED(hr = m_pFile->LayoutOf(nFound, layout))) return hr;
    *ppstm = new (std::nothrow) CCfbStream(m_pFile, nFound, grfMode, std::move(layout));
    return *ppstm ? S_OK : STG_E_INSUFFICIENTMEMORY;
  }
  HRESULT CreateStorage(const OLECHAR*, DWORD, DWORD, DWORD, IStorage** ppstg) override {
    if (ppstg) *ppstg = nullptr;
    return STG_E_ACCESSDENIED;
  }
  HRESULT OpenStorage(const OLECHAR* pwcsName, IStorage* pstgPriority, DWORD grfMode, SNB snbExclude, DWORD reserved,
                      IStorage** ppstg) override {
    if (!ppstg) return STG_E_INVALIDPOINTER;
    *ppstg = nullptr;
    if (pstgPriority || snbExclude || reserved) return STG_E_INVALIDPARAMETER;
    if (!pwcsName) return STG_E_INVALIDNAME;
    if (!IsOpenMode(grfMode)) return STG_E_INVALIDFLAG;
    DWORD nFound = 0;
    HRESULT hr = m_pFile->Find(m_nEntry, pwcsName, nFound);
    if (FAILED(hr)) return hr;
    if (m_pFile->Entry(nFound).type != kTypeStorage) return STG_E_FILENOTFOUND;
    // A storage listed below itself would make every walk of the tree
    // endless.
    if (std::find(m_path.begin(), m_path.end(), nFound) != m_path.end()) return STG_E_DOCFILECORRUPT;
    try {
      // The child gets its own copy of the path with itself added: opening entry 7 from the path
      // 0, 4 gives 0, 4, 7.
      std::vector<DWORD> path = m_path;
      path.push_back(nFound);
      *ppstg = new CCfbStorage(m_pFile, std::move(path), grfMode);
    } catch (const std::bad_alloc&) {
      return STG_E_INSUFFICIENTMEMORY;
    }
    return S_OK;
  }
  HRESULT CopyTo(DWORD, const IID*, SNB, IStorage*) override { return STG_E_INVALIDFUNCTION; }
  HRESULT MoveElementTo(const OLECHAR*, IStorage*, const OLECHAR*, DWORD) override { return STG_E_ACCESSDENIED; }
  // Nothing is ever written, so there is nothing to commit or revert.
  HRESULT Commit(DWORD) override { return S_OK; }
  HRESULT Revert() override { return S_OK; }
  HRESULT EnumElements(DWORD reserved1, void* reserved2, DWORD reserved3, IEnumSTATSTG** ppenum) override {
    if (!ppenum) return STG_E_INVALIDPOINTER;
    *ppenum = nullptr;
    if (reserved1 || reserved2 || reserved3) return STG_E_INVALIDPARAMETER;
    std::vector<DWORD> children;
    HRESULT hr = m_pFile->Children(m_nEntry, children);
    if (FAILED(hr)) return hr;
    *ppenum = new (std::nothrow) CCfbEnum(m_pFile, std::move(children));
    return *ppenum ? S_OK : STG_E_INSUFFICIENTMEMORY;
  }
  HRESULT DestroyElement(const OLECHAR*) override { return STG_E_ACCESSDENIED; }
  HRESULT RenameElement(const OLECHAR*, const OLECHAR*) override { return STG_E_ACCESSDENIED; }
  HRESULT SetElementTimes(const OLECHAR*, const FILETIME*, const FILETIME*, const FILETIME*) override {
    return STG_E_ACCESSDENIED;
  }
  HRESULT SetClass(REFCLSID) override { return STG_E_ACCESSDENIED; }
  HRESULT SetStateBits(DWORD, DWORD) override { return STG_E_ACCESSDENIED; }
  HRESULT Stat(STATSTG* pstatstg, DWORD grfStatFlag) override {
    return StatOfEntry(m_pFile->Entry(m_nEntry), m_grfMode, pstatstg, grfStatFlag);
  }

private:
  CfbFilePtr m_pFile;
  std::vector<DWORD> m_path;
  // Must stay declared after m_path: the constructor takes its value from m_path.back(), and
  // members are initialised in the order of declaration.
  DWORD m_nEntry;
  DWORD m_grfMode;
};

}  // namespace

HRESULT StgOpenStorageOnILockBytes(ILockBytes* plkbyt, IStorage* pstgPriority, DWORD grfMode, SNB snbExclude,
                                   DWORD reserved, IStorage** ppstgOpen) {
  if (!ppstgOpen) return STG_E_INVALIDPOINTER;
  *ppstgOpen = nullptr;
  if (!plkbyt) return STG_E_INVALIDPOINTER;
  if (pstgPriority || snbExclude || reserved) return STG_E_INVALIDPARAMETER;
  if (!IsOpenMode(grfMode & ~DWORD(STGM_PRIORITY))) return STG_E_INVALIDFLAG;
  std::shared_ptr<CCompoundFile> pFile;
  try {
    // Takes a reference to plkbyt, which is given back when the last owner of the file object
    // goes, including on the error returns below.
    pFile = std::make_shared<CCompoundFile>(plkbyt);
  } catch (const std::bad_alloc&) {
    return STG_E_INSUFFICIENTMEMORY;
  }
  HRESULT hr;
  // The table loaders grow vectors that can throw; the catch turns that into a result code, so no
  // exception for lack of memory reaches the caller.
  try {
    hr = pFile->Load();
  } catch (const std::bad_alloc&) {
    return STG_E_INSUFFICIENTMEMORY;
  }
  if (FAILED(hr)) return hr;
  // The path starts with entry 0, which Load has checked to be the root.
  try {
    *ppstgOpen = new CCfbStorage(std::move(pFile), std::vector<DWORD>{0}, grfMode);
  } catch (const std::bad_alloc&) {
    return STG_E_INSUFFICIENTMEMORY;
  }
  return S_OK;
}
