// Helpers of the archive tests: run a store into memory and get its bytes,
// run a load over given bytes, and show bytes as hex for comparisons.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "afx/Archive.h"
#include "afx/MemFile.h"

using Bytes = std::vector<BYTE>;

inline Bytes StoreBytes(const std::function<void(CArchive&)>& f, int nBufSize = 4096) {
  CMemFile mf;
  {
    CArchive ar(&mf, CArchive::store, nBufSize);
    f(ar);
    ar.Close();
  }
  size_t n = size_t(mf.GetLength());
  BYTE* p = mf.Detach();
  Bytes v(p, p + n);
  std::free(p);
  return v;
}

// A file of given bytes that is no memory file: the archive reads it
// through its own buffer of the size given, as it reads a file on disk.
class CStreamedBytes : public CFile {
public:
  explicit CStreamedBytes(const Bytes& bytes) : m_bytes(bytes) {}
  UINT Read(void* lpBuf, UINT nCount) override {
    const size_t n = std::min<size_t>(nCount, m_bytes.size() - std::min(m_nPos, m_bytes.size()));
    if (n) std::memcpy(lpBuf, m_bytes.data() + m_nPos, n);
    m_nPos += n;
    return UINT(n);
  }
  ULONGLONG Seek(LONGLONG lOff, UINT nFrom) override {
    const LONGLONG base = nFrom == begin ? 0 : nFrom == current ? LONGLONG(m_nPos) : LONGLONG(m_bytes.size());
    if (base + lOff < 0) AfxThrowFileException(CFileException::badSeek);
    m_nPos = size_t(base + lOff);
    return m_nPos;
  }
  ULONGLONG GetLength() const override { return m_bytes.size(); }
  ULONGLONG GetPosition() const override { return m_nPos; }

private:
  const Bytes& m_bytes;
  size_t m_nPos = 0;
};

// How a load reads its bytes: from a file through the archive's buffer, or
// from a memory file read where it lies (a copy of exactly the bytes, so
// that a read past them is caught).
enum class Reading { streamed, direct };

inline void LoadBytes(const Bytes& bytes, const std::function<void(CArchive&)>& f, int nBufSize = 4096,
                      Reading how = Reading::streamed) {
  if (how == Reading::streamed) {
    CStreamedBytes file(bytes);
    CArchive ar(&file, CArchive::load, nBufSize);
    f(ar);
    return;
  }
  Bytes copy = bytes;
  CMemFile mf(copy.empty() ? nullptr : copy.data(), UINT(copy.size()));
  CArchive ar(&mf, CArchive::load, nBufSize);
  f(ar);
}

inline std::string Hex(const Bytes& b, size_t nMax = 64) {
  static const char* d = "0123456789ABCDEF";
  std::string s;
  for (size_t i = 0; i < b.size() && i < nMax; ++i) {
    if (i) s += ' ';
    s += d[b[i] >> 4];
    s += d[b[i] & 15];
  }
  return s;
}

inline Bytes FromHex(const std::string& hex) {
  Bytes b;
  unsigned v = 0;
  int n = 0;
  for (char c : hex) {
    int x = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
    if (x < 0) continue;
    v = v * 16 + unsigned(x);
    if (++n == 2) {
      b.push_back(BYTE(v));
      v = 0;
      n = 0;
    }
  }
  return b;
}

inline Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes r;
  for (const Bytes& p : parts) r.insert(r.end(), p.begin(), p.end());
  return r;
}

inline Bytes Ascii(const std::string& s) { return Bytes(s.begin(), s.end()); }

// The cause of the CArchiveException f throws, or -1 for none; other
// exceptions fail the test.
inline int ArchiveCause(const std::function<void()>& f) {
  try {
    f();
  } catch (CArchiveException* e) {
    int c = e->m_cause;
    e->Delete();
    return c;
  } catch (CException* e) {
    e->Delete();
    return -2;
  }
  return -1;
}
