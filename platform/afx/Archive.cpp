// CArchive: buffering, the framework's tags for objects and classes, counts
// and counted strings. See Archive.h for the byte encoding.
#include "afx/Archive.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <utility>

#include "afx/File.h"
#include "afx/MemFile.h"
#include "win32/Utf8.h"

#if defined(__SANITIZE_ADDRESS__)
#define ORLUND_POISON_SPARES 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ORLUND_POISON_SPARES 1
#endif
#endif
#ifdef ORLUND_POISON_SPARES
#include <sanitizer/asan_interface.h>
#endif

namespace {
constexpr WORD kNullTag = 0;
constexpr WORD kNewClassTag = 0xFFFF;
constexpr WORD kClassTag = 0x8000;
constexpr DWORD kBigClassTag = 0x80000000;
constexpr WORD kBigObjectTag = 0x7FFF;
constexpr DWORD kMaxMapCount = 0x3FFFFFFE;
constexpr UINT kMaxClassName = 64;
// Long strings are read in slices of this size, so a hostile length never
// allocates more than the file actually holds (plus one slice).
constexpr UINT kStringSlice = 64 * 1024;

CString FileNameOf(CFile* pFile) {
  if (pFile == nullptr) return CString();
  try {
    return pFile->GetFilePath();
  } catch (CException* e) {
    e->Delete();
    return CString();
  }
}
}  // namespace

namespace {
// Archive buffers given back when an archive ends, taken again by the next
// one: undo steps and clipboard blocks open an archive per object stored,
// and a fresh buffer each time costs an allocation and its zeroing. A few
// are kept (archives nest), none beyond a size worth keeping. A buffer
// taken starts zeroed, as a new one; under the address sanitizer a kept
// buffer is poisoned, so a pointer into an ended archive still faults.
constexpr int kSpareBuffers = 4;
constexpr size_t kMaxSpareBuffer = 64 * 1024;

void Poison([[maybe_unused]] std::vector<BYTE>& buf, [[maybe_unused]] bool bPoison) {
#ifdef ORLUND_POISON_SPARES
  if (bPoison) ASAN_POISON_MEMORY_REGION(buf.data(), buf.capacity());
  else ASAN_UNPOISON_MEMORY_REGION(buf.data(), buf.capacity());
#endif
}

struct SpareBuffers {
  std::vector<BYTE> buf[kSpareBuffers];
  int n = 0;
  ~SpareBuffers() {
    for (int i = 0; i < n; ++i) Poison(buf[i], false);
  }
};
thread_local SpareBuffers t_spare;

void TakeBuffer(std::vector<BYTE>& buf, size_t nSize) {
  SpareBuffers& spare = t_spare;
  if (spare.n > 0) {
    buf.swap(spare.buf[--spare.n]);
    Poison(buf, false);
  }
  buf.assign(nSize, 0);
}

void GiveBackBuffer(std::vector<BYTE>& buf) {
  SpareBuffers& spare = t_spare;
  if (buf.capacity() == 0 || buf.capacity() > kMaxSpareBuffer || spare.n == kSpareBuffers) return;
  spare.buf[spare.n++].swap(buf);
  Poison(spare.buf[spare.n - 1], true);
}
}  // namespace

CObject* AfxReadObjectOfClass(CArchive& ar, const CRuntimeClass* pClass) { return ar.ReadObject(pClass); }

// ---- Construction and buffering ----

CArchive::CArchive(CFile* pFile, UINT nMode, int nBufSize, void*)
    : m_strFileName(FileNameOf(pFile)), m_pFile(pFile), m_nMode(nMode) {
  ASSERT(pFile != nullptr);
  try {
    m_posBuf = pFile ? pFile->GetPosition() : 0;
  } catch (CException* e) {
    e->Delete();
    m_posBuf = 0;
  }
  if (IsLoading()) {
    // Bounded before anything is read or made for it.
    m_nMapLimit = kMaxLoadObjects;
    ULONGLONG nLength = 0;
    try {
      nLength = pFile ? pFile->GetLength() : 0;
    } catch (CException* e) {
      e->Delete();
    }
    if (nLength > m_posBuf && nLength - m_posBuf > kMaxLoadBytes) Throw(CArchiveException::tooLarge);
  }
  // A file already in memory is read where it lies: the buffer is the
  // file's whole content, with no copy and nothing more to fill (and no
  // buffer of its own to allocate).
  auto* pMemory = IsLoading() ? dynamic_cast<CMemFile*>(pFile) : nullptr;
  if (pMemory && pMemory->GetContents() && pMemory->GetLength() <= ULONGLONG(INT32_MAX) &&
      m_posBuf <= pMemory->GetLength()) {
    m_bDirect = true;
    m_pIn = pMemory->GetContents();
    m_nInSize = m_nMax = UINT(pMemory->GetLength());
    m_nCur = UINT(m_posBuf);
    m_posBuf = 0;
  } else {
    // Peek needs room for a few values; tiny buffers are raised.
    TakeBuffer(m_buf, size_t(std::max(nBufSize, 128)));
    m_pIn = m_buf.data();
    m_nInSize = UINT(m_buf.size());
  }
  // Index 0 stands for null while loading (a store archive numbers in its
  // map); room for a class and a few objects at once.
  if (IsLoading()) {
    m_loadArray.reserve(8);
    m_loadArray.push_back(LoadEntry{false, nullptr, 0});
  }
}

CArchive::~CArchive() {
  if (m_pFile != nullptr) {
    LeaveDirect();
    if (IsStoring() && !(m_nMode & bNoFlushOnDelete)) {
      try {
        Flush();
      } catch (CException* e) {
        e->Delete();
      }
    }
    m_pFile = nullptr;
  }
  GiveBackBuffer(m_buf);
}

void CArchive::Throw(int cause) const { AfxThrowArchiveException(cause, m_strFileName); }

void CArchive::CheckLoading() const {
  if (!IsLoading()) Throw(CArchiveException::writeOnly);
  if (m_pFile == nullptr) Throw(CArchiveException::genericException);
}

void CArchive::CheckStoring() const {
  if (!IsStoring()) Throw(CArchiveException::readOnly);
  if (m_pFile == nullptr) Throw(CArchiveException::genericException);
}

UINT CArchive::GetObjectSchema() {
  UINT n = m_nObjectSchema;
  m_nObjectSchema = UINT(-1);
  return n;
}

void CArchive::LeaveDirect() noexcept {
  // The file stands where reading stopped, as though read byte by byte.
  if (!m_bDirect || m_pFile == nullptr) return;
  try {
    m_pFile->Seek(LONGLONG(GetPosition()), CFile::begin);
  } catch (CException* e) {
    e->Delete();
  }
}

void CArchive::FillBuffer(UINT nWanted) {
  // A direct buffer already holds the rest of the file.
  if (m_bDirect) return;
  // Keep the unread bytes, then top the buffer up from the file.
  if (m_nCur > 0) {
    std::memmove(m_buf.data(), m_pIn + m_nCur, m_nMax - m_nCur);
    m_posBuf += m_nCur;
    m_nMax -= m_nCur;
    m_nCur = 0;
  }
  UINT nCap = UINT(m_buf.size());
  while (m_nMax < nWanted && m_nMax < nCap) {
    UINT n = m_pFile->Read(m_buf.data() + m_nMax, nCap - m_nMax);
    if (n == 0) break;
    m_nMax += n;
  }
}

UINT CArchive::Read(void* lpBuf, UINT nMax) {
  CheckLoading();
  BYTE* pDst = static_cast<BYTE*>(lpBuf);
  UINT nDone = 0;
  while (nDone < nMax) {
    if (m_nCur == m_nMax) {
      UINT nRest = nMax - nDone;
      if (m_bDirect) break;
      if (nRest >= m_nInSize) {
        // Large reads bypass the buffer.
        m_posBuf += m_nMax;
        m_nCur = m_nMax = 0;
        UINT n = m_pFile->Read(pDst + nDone, nRest);
        m_posBuf += n;
        nDone += n;
        break;
      }
      FillBuffer(nRest);
      if (m_nCur == m_nMax) break;
    }
    UINT n = std::min(nMax - nDone, m_nMax - m_nCur);
    std::memcpy(pDst + nDone, m_pIn + m_nCur, n);
    m_nCur += n;
    nDone += n;
  }
  return nDone;
}

void CArchive::ReadExact(void* lpBuf, UINT nCount) {
  if (Read(lpBuf, nCount) != nCount) Throw(CArchiveException::endOfFile);
}

void CArchive::Write(const void* lpBuf, UINT nMax) {
  if (!(m_nMode & load) && m_pFile && nMax <= m_buf.size() - m_nCur) {
    if (nMax) std::memcpy(m_buf.data() + m_nCur, lpBuf, nMax);
    m_nCur += nMax;
    return;
  }
  CheckStoring();
  const BYTE* pSrc = static_cast<const BYTE*>(lpBuf);
  UINT nCap = UINT(m_buf.size());
  while (nMax > 0) {
    if (m_nCur == nCap) Flush();
    if (m_nCur == 0 && nMax >= nCap) {
      m_pFile->Write(pSrc, nMax);
      m_posBuf += nMax;
      return;
    }
    UINT n = std::min(nMax, nCap - m_nCur);
    std::memcpy(m_buf.data() + m_nCur, pSrc, n);
    m_nCur += n;
    pSrc += n;
    nMax -= n;
  }
}

void CArchive::Flush() {
  if (m_pFile == nullptr || IsLoading() || m_nCur == 0) return;
  UINT n = m_nCur;
  m_pFile->Write(m_buf.data(), n);
  m_nCur = 0;
  m_posBuf += n;
}

void CArchive::Close() {
  if (m_pFile == nullptr) return;
  LeaveDirect();
  Flush();
  m_pFile = nullptr;
}

void CArchive::Abort() {
  LeaveDirect();
  m_nCur = m_nMax = 0;
  m_pFile = nullptr;
}

// ---- Look-ahead and positions ----

UINT CArchive::Peek(void* lpBuf, UINT nMax) {
  CheckLoading();
  nMax = std::min(nMax, m_nInSize);
  if (m_nMax - m_nCur < nMax) FillBuffer(nMax);
  UINT n = std::min(nMax, m_nMax - m_nCur);
  std::memcpy(lpBuf, m_pIn + m_nCur, n);
  return n;
}

UINT CArchive::PeekInPlaceSlow(const BYTE** ppBytes, UINT nMax) {
  CheckLoading();
  nMax = std::min(nMax, m_nInSize);
  if (m_nMax - m_nCur < nMax) FillBuffer(nMax);
  *ppBytes = m_pIn + m_nCur;
  return std::min(nMax, m_nMax - m_nCur);
}

void CArchive::SetPosition(ULONGLONG pos) {
  CheckLoading();
  if (pos >= m_posBuf && pos <= m_posBuf + m_nMax) {
    m_nCur = UINT(pos - m_posBuf);
    return;
  }
  ULONGLONG nLength = m_pFile->GetLength();
  if (pos > nLength) Throw(CArchiveException::endOfFile);
  m_pFile->Seek(LONGLONG(pos), CFile::begin);
  m_posBuf = pos;
  m_nCur = m_nMax = 0;
}

void CArchive::Skip(ULONGLONG nCount) {
  CheckLoading();
  // What the buffer holds is stepped over in place.
  UINT nHere = UINT(std::min<ULONGLONG>(nCount, m_nMax - m_nCur));
  m_nCur += nHere;
  nCount -= nHere;
  if (nCount > 0) SkipUnbuffered(nCount);
}

void CArchive::SkipUnbuffered(ULONGLONG nCount) {
  BYTE scratch[4096];
  while (nCount > 0) {
    UINT n = UINT(std::min<ULONGLONG>(nCount, sizeof scratch));
    ReadExact(scratch, n);
    nCount -= n;
  }
}

void CArchive::Patch(ULONGLONG pos, const void* lpBuf, UINT nCount) {
  CheckStoring();
  if (pos + nCount > GetPosition()) Throw(CArchiveException::genericException);
  if (pos >= m_posBuf) {
    std::memcpy(m_buf.data() + (pos - m_posBuf), lpBuf, nCount);
    return;
  }
  Flush();
  ULONGLONG cur = m_pFile->GetPosition();
  m_pFile->Seek(LONGLONG(pos), CFile::begin);
  m_pFile->Write(lpBuf, nCount);
  m_pFile->Seek(LONGLONG(cur), CFile::begin);
}

// ---- Numbers that need more than the templates ----

CArchive& CArchive::operator<<(float f) {
  DWORD dw;
  static_assert(sizeof dw == sizeof f);
  std::memcpy(&dw, &f, sizeof dw);
  return WriteLE(dw);
}

CArchive& CArchive::operator<<(double d) {
  ULONGLONG u;
  static_assert(sizeof u == sizeof d);
  std::memcpy(&u, &d, sizeof u);
  return WriteLE(u);
}

CArchive& CArchive::operator>>(float& f) {
  DWORD dw = 0;
  ReadLE(dw);
  std::memcpy(&f, &dw, sizeof f);
  return *this;
}

CArchive& CArchive::operator>>(double& d) {
  ULONGLONG u = 0;
  ReadLE(u);
  std::memcpy(&d, &u, sizeof d);
  return *this;
}

CArchive& CArchive::operator>>(char& ch) {
  BYTE b = 0;
  ReadLE(b);
  ch = char(b);
  return *this;
}

CArchive& CArchive::operator>>(signed char& ch) {
  BYTE b = 0;
  ReadLE(b);
  ch = static_cast<signed char>(b);
  return *this;
}

CArchive& CArchive::operator>>(bool& b) {
  BYTE by = 0;
  ReadLE(by);
  b = by != 0;
  return *this;
}

CArchive& CArchive::operator>>(long long& ll) {
  LONGLONG v = 0;
  ReadLE(v);
  ll = v;
  return *this;
}

CArchive& CArchive::operator>>(unsigned long long& ull) {
  ULONGLONG v = 0;
  ReadLE(v);
  ull = v;
  return *this;
}

// ---- Counts ----

void CArchive::WriteCount(DWORD_PTR dwCount) {
  if (dwCount < 0xFFFF) {
    *this << WORD(dwCount);
  } else {
    ASSERT(dwCount <= 0xFFFFFFFFu);
    *this << WORD(0xFFFF) << DWORD(dwCount);
  }
}

DWORD_PTR CArchive::ReadCount() {
  WORD w = 0;
  *this >> w;
  if (w != 0xFFFF) return w;
  DWORD dw = 0;
  *this >> dw;
  return dw;
}

// ---- Counted strings ----

void CArchive::WriteCString(const char* pch, size_t nLength) {
  if (nLength < 255) {
    *this << BYTE(nLength);
  } else if (nLength < 0xFFFE) {
    *this << BYTE(0xFF) << WORD(nLength);
  } else {
    if (nLength >= 0xFFFFFFFF) Throw(CArchiveException::genericException);
    *this << BYTE(0xFF) << WORD(0xFFFF) << DWORD(nLength);
  }
  while (nLength > 0) {
    UINT n = UINT(std::min<size_t>(nLength, kStringSlice));
    Write(pch, n);
    pch += n;
    nLength -= n;
  }
}

CArchive& CArchive::operator<<(const char* psz) {
  WriteCString(psz ? psz : "", psz ? std::strlen(psz) : 0);
  return *this;
}

void CArchive::ReadCString(CString& rString) {
  // A short text whole in the buffer (nearly every one while a form loads)
  // is copied from where it lies into the string's own room: emptied and
  // appended, a text that fits that room (nearly every one) goes straight
  // in, where assign takes the general replacing path.
  if ((m_nMode & load) && m_pFile && m_nCur < m_nMax) [[likely]] {
    const UINT nLength = m_pIn[m_nCur];
    if (nLength < 0xFF && nLength < m_nMax - m_nCur) [[likely]] {
      const char* const pText = reinterpret_cast<const char*>(m_pIn + m_nCur + 1);
      m_nCur += nLength + 1;
      std::string& s = rString.str();
      s.clear();
      s.append(pText, nLength);
      return;
    }
  }
  // The string is left as it was when the read fails.
  std::string scratch;
  const std::string_view text = ReadStringView(scratch);
  std::string& s = rString.str();
  if (text.data() == scratch.data()) {
    s = std::move(scratch);
  } else {
    s.clear();
    s.append(text.data(), text.size());
  }
}

std::string_view CArchive::ReadStringViewSlow(std::string& scratch) {
  // The length, with the UTF-16 marker (0xFFFE as the 16-bit length) that
  // may stand before it once.
  bool bWide = false;
  ULONGLONG nLength = 0;
  for (;;) {
    BYTE b = 0;
    *this >> b;
    if (b < 0xFF) {
      nLength = b;
      break;
    }
    WORD w = 0;
    *this >> w;
    if (w == 0xFFFE) {
      if (bWide) Throw(CArchiveException::genericException);
      bWide = true;
      continue;
    }
    if (w < 0xFFFF) {
      nLength = w;
      break;
    }
    DWORD dw = 0;
    *this >> dw;
    if (dw == 0xFFFFFFFF) Throw(CArchiveException::genericException);
    nLength = dw;
    break;
  }

  if (bWide) {
    ReadWideString(nLength, scratch);
    return scratch;
  }
  if (nLength > ULONGLONG(INT32_MAX)) Throw(CArchiveException::genericException);
  if (nLength <= ULONGLONG(m_nMax - m_nCur)) {
    // Already in the buffer: seen where it lies.
    const std::string_view text(reinterpret_cast<const char*>(m_pIn + m_nCur), size_t(nLength));
    m_nCur += UINT(nLength);
    return text;
  }
  scratch.clear();
  while (nLength > 0) {
    UINT n = UINT(std::min<ULONGLONG>(nLength, kStringSlice));
    size_t old = scratch.size();
    scratch.resize(old + n);
    ReadExact(scratch.data() + old, n);
    nLength -= n;
  }
  return scratch;
}

// UTF-16 little-endian units to UTF-8; an unpaired surrogate becomes
// U+FFFD. Apart from ReadCString, whose common path needs no room for a
// slice on its stack.
void CArchive::ReadWideString(ULONGLONG nLength, std::string& s) {
  s.clear();
  uint32_t pendingHigh = 0;
  BYTE slice[kStringSlice];
  while (nLength > 0) {
    UINT nUnits = UINT(std::min<ULONGLONG>(nLength, kStringSlice / 2));
    ReadExact(slice, nUnits * 2);
    for (UINT i = 0; i < nUnits; ++i) {
      uint32_t u = uint32_t(slice[2 * i]) | (uint32_t(slice[2 * i + 1]) << 8);
      if (pendingHigh) {
        if (u >= 0xDC00 && u <= 0xDFFF) {
          Utf8Append(s, 0x10000 + ((pendingHigh - 0xD800) << 10) + (u - 0xDC00));
          pendingHigh = 0;
          continue;
        }
        Utf8Append(s, 0xFFFD);
        pendingHigh = 0;
      }
      if (u >= 0xD800 && u <= 0xDBFF)
        pendingHigh = u;
      else if (u >= 0xDC00 && u <= 0xDFFF)
        Utf8Append(s, 0xFFFD);
      else
        Utf8Append(s, u);
    }
    nLength -= nUnits;
  }
  if (pendingHigh) Utf8Append(s, 0xFFFD);
  if (s.size() > size_t(INT32_MAX)) Throw(CArchiveException::genericException);
}

CArchive& operator<<(CArchive& ar, const CString& str) {
  ar.WriteCString(str.GetString(), size_t(str.GetLength()));
  return ar;
}



// ---- Text lines ----

void CArchive::WriteString(LPCTSTR lpsz) {
  if (lpsz) Write(lpsz, UINT(std::strlen(lpsz)));
}

LPTSTR CArchive::ReadString(LPTSTR lpsz, UINT nMax) {
  CheckLoading();
  if (lpsz == nullptr || nMax == 0) return nullptr;
  UINT n = 0;
  bool bAny = false;
  while (n + 1 < nMax) {
    char ch;
    if (Read(&ch, 1) != 1) break;
    bAny = true;
    if (ch == '\r') {
      char next;
      if (Peek(&next, 1) == 1 && next == '\n') continue;
    }
    lpsz[n++] = ch;
    if (ch == '\n') break;
  }
  lpsz[n] = '\0';
  return bAny ? lpsz : nullptr;
}

BOOL CArchive::ReadString(CString& rString) {
  CheckLoading();
  std::string s;
  bool bAny = false;
  char ch;
  while (Read(&ch, 1) == 1) {
    bAny = true;
    if (ch == '\n') break;
    s += ch;
  }
  if (!s.empty() && s.back() == '\r') s.pop_back();
  rString = CString(std::move(s));
  return bAny;
}

// ---- Classes and objects ----

void CRuntimeClass::Store(CArchive& ar) const {
  size_t nLen = std::strlen(m_lpszClassName);
  ar << WORD(m_wSchema) << WORD(nLen);
  ar.Write(m_lpszClassName, UINT(nLen));
}

CRuntimeClass* CRuntimeClass::Load(CArchive& ar, UINT* pwSchemaNum) {
  WORD wSchema = 0, nLen = 0;
  ar >> wSchema >> nLen;
  if (nLen >= kMaxClassName) AfxThrowArchiveException(CArchiveException::badClass, ar.m_strFileName);
  char szName[kMaxClassName];
  if (ar.Read(szName, nLen) != nLen) AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName);
  szName[nLen] = '\0';
  if (pwSchemaNum) *pwSchemaNum = wSchema;
  return FromName(szName);
}

DWORD CArchive::FindStored(const void* p) const {
  for (UINT i = 0; i < m_nStoreSmall; ++i)
    if (m_storeSmall[i].p == p) return m_storeSmall[i].nIndex;
  if (m_storeMap.empty()) return 0;
  auto it = m_storeMap.find(p);
  return it != m_storeMap.end() ? it->second : 0;
}

void CArchive::AddStored(const void* p, DWORD nIndex) {
  if (m_storeMap.empty() && m_nStoreSmall < kSmallStore) {
    m_storeSmall[m_nStoreSmall++] = {p, nIndex};
    return;
  }
  if (m_nStoreSmall) {
    for (UINT i = 0; i < m_nStoreSmall; ++i) m_storeMap.emplace(m_storeSmall[i].p, m_storeSmall[i].nIndex);
    m_nStoreSmall = 0;
  }
  m_storeMap.emplace(p, nIndex);
}

DWORD CArchive::NextMapIndex() {
  if (m_nMapCount > kMaxMapCount) Throw(CArchiveException::badIndex);
  if (m_nMapCount > m_nMapLimit) Throw(CArchiveException::tooManyObjects);
  return m_nMapCount++;
}

void CArchive::WriteMapIndex(DWORD nIndex, bool bClass) {
  if (nIndex < kBigObjectTag) {
    *this << WORD(bClass ? (kClassTag | nIndex) : nIndex);
  } else {
    *this << kBigObjectTag << DWORD(bClass ? (kBigClassTag | nIndex) : nIndex);
  }
}

void CArchive::WriteClass(const CRuntimeClass* pClassRef) {
  CheckStoring();
  ASSERT(pClassRef != nullptr);
  if (pClassRef == nullptr || pClassRef->m_wSchema == 0xFFFF) {
    // Only serializable classes have a stored form.
    Throw(CArchiveException::badClass);
  }
  if (DWORD nIndex = FindStored(pClassRef)) {
    WriteMapIndex(nIndex, true);
    return;
  }
  *this << kNewClassTag;
  pClassRef->Store(*this);
  AddStored(pClassRef, NextMapIndex());
}

void CArchive::WriteObject(const CObject* pOb) {
  CheckStoring();
  if (pOb == nullptr) {
    *this << kNullTag;
    return;
  }
  if (DWORD nIndex = FindStored(pOb)) {
    WriteMapIndex(nIndex, false);
    return;
  }
  WriteClass(pOb->GetRuntimeClass());
  AddStored(pOb, NextMapIndex());
  // Serialize is not const in the framework; storing does not change pOb.
  const_cast<CObject*>(pOb)->Serialize(*this);
}

CRuntimeClass* CArchive::ReadClass(const CRuntimeClass* pClassRefRequested, UINT* pSchema, DWORD* pObTag) {
  CheckLoading();
  WORD wTag = 0;
  *this >> wTag;
  DWORD obTag;
  if (wTag == kBigObjectTag) {
    *this >> obTag;
  } else {
    obTag = (DWORD(wTag & kClassTag) << 16) | (wTag & ~kClassTag);
  }

  if (!(obTag & kBigClassTag)) {
    // An object reference where a class was asked for.
    if (pObTag == nullptr) Throw(CArchiveException::badClass);
    *pObTag = obTag;
    return nullptr;
  }

  CRuntimeClass* pClassRef;
  UINT nSchema;
  if (wTag == kNewClassTag) {
    pClassRef = CRuntimeClass::Load(*this, &nSchema);
    if (pClassRef == nullptr || !pClassRef->IsSerializable()) Throw(CArchiveException::badClass);
    if (!(pClassRef->m_wSchema & VERSIONABLE_SCHEMA) && pClassRef->m_wSchema != nSchema)
      Throw(CArchiveException::badSchema);
    m_loadArray.push_back(LoadEntry{true, pClassRef, nSchema});
    NextMapIndex();
  } else {
    DWORD nIndex = obTag & ~kBigClassTag;
    if (nIndex == 0 || nIndex >= m_loadArray.size() || !m_loadArray[nIndex].bClass)
      Throw(CArchiveException::badIndex);
    pClassRef = static_cast<CRuntimeClass*>(m_loadArray[nIndex].p);
    nSchema = m_loadArray[nIndex].nSchema;
  }

  if (pClassRefRequested && !pClassRef->IsDerivedFrom(pClassRefRequested)) Throw(CArchiveException::badClass);
  if (pSchema) *pSchema = nSchema;
  if (pObTag) *pObTag = 0;
  return pClassRef;
}

void CArchive::SerializeClass(const CRuntimeClass* pClassRef) {
  if (IsStoring()) {
    WriteClass(pClassRef);
    return;
  }
  UINT nSchema = 0;
  ReadClass(pClassRef, &nSchema, nullptr);
  m_nObjectSchema = nSchema;
}

CObject* CArchive::ReadObject(const CRuntimeClass* pClassRefRequested) {
  return ReadObjectAs(pClassRefRequested, Refs::any);
}

CObject* CArchive::ReadOwnedObject(const CRuntimeClass* pClassRefRequested, BOOL bNullAllowed) {
  return ReadObjectAs(pClassRefRequested, bNullAllowed ? Refs::newOrNull : Refs::newOnly);
}

CObject* CArchive::ReadObjectAs(const CRuntimeClass* pClassRefRequested, Refs refs) {
  CheckLoading();
  UINT nSchema = 0;
  DWORD obTag = 0;
  CRuntimeClass* pClassRef = ReadClass(pClassRefRequested, &nSchema, &obTag);

  if (pClassRef == nullptr) {
    if (obTag == 0) {
      if (refs == Refs::newOnly) Throw(CArchiveException::badIndex);
      return nullptr;
    }
    // An owner's object is not looked at through a reference: it may have
    // been freed since, or it would get a second owner.
    if (refs != Refs::any) Throw(CArchiveException::badIndex);
    if (obTag >= m_loadArray.size() || m_loadArray[obTag].bClass || m_loadArray[obTag].p == nullptr)
      Throw(CArchiveException::badIndex);
    CObject* pOb = static_cast<CObject*>(m_loadArray[obTag].p);
    if (pClassRefRequested && !pOb->IsKindOf(pClassRefRequested)) Throw(CArchiveException::badClass);
    return pOb;
  }

  if (m_nDepth >= kMaxObjectDepth) Throw(CArchiveException::genericException);
  // The object's index first: an archive past its bound of objects is
  // refused before it makes one more, which nothing would then own.
  NextMapIndex();
  CObject* pOb = pClassRef->CreateObject();
  if (pOb == nullptr) AfxThrowMemoryException();
  size_t nSlot = m_loadArray.size();
  m_loadArray.push_back(LoadEntry{false, pOb, 0});
  UINT nSchemaSave = m_nObjectSchema;
  m_nObjectSchema = nSchema;
  ++m_nDepth;
  try {
    pOb->Serialize(*this);
  } catch (...) {
    // The object never reached its owner: free it, and forget its index and
    // those of the objects made inside it (it owned them, or they were freed
    // as the failure unwound), so nothing can hand them out afterwards.
    --m_nDepth;
    for (size_t i = nSlot; i < m_loadArray.size(); ++i)
      if (!m_loadArray[i].bClass) m_loadArray[i].p = nullptr;
    delete pOb;
    throw;
  }
  --m_nDepth;
  m_nObjectSchema = nSchemaSave;
  return pOb;
}

void CArchive::MapObject(const CObject* pOb) {
  if (IsStoring()) {
    if (pOb && !FindStored(pOb)) AddStored(pOb, NextMapIndex());
    return;
  }
  if (pOb == nullptr) return;
  m_loadArray.push_back(LoadEntry{false, const_cast<CObject*>(pOb), 0});
  NextMapIndex();
}

void CArchive::SkipMapEntries(DWORD nCount) {
  CheckLoading();
  if (nCount > kMaxMapCount - std::min(m_nMapCount, kMaxMapCount)) Throw(CArchiveException::badIndex);
  if (nCount > m_nMapLimit - std::min(m_nMapCount, m_nMapLimit)) Throw(CArchiveException::tooManyObjects);
  m_loadArray.resize(m_loadArray.size() + nCount, LoadEntry{false, nullptr, 0});
  m_nMapCount += nCount;
}
