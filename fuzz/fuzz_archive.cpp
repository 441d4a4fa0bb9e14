// fuzz-links: gannock afx win32
// Loads objects, counted strings, counts, collections, text lines and
// version marks from arbitrary bytes. Every object the archive creates is
// freed through its load map afterwards (nothing here owns another object),
// so leaks and double frees show up as the archive's own faults.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "afx/afx.h"
#include "gannock/VersionInfo.h"

namespace {

class CFuzzNode : public CObject {
  DECLARE_SERIAL(CFuzzNode)
public:
  void Serialize(CArchive& ar) override {
    CVersionInfo v(ar, this, 20);
    if (ar.IsStoring()) return;
    m_nSchema = ar.GetObjectSchema();
    ar >> m_n >> m_str;
    m_pChild = ar.ReadObject(nullptr);
    if (v.IsMark()) {
      if (v.GetVer() >= 20) {
        m_names.Serialize(ar);
        m_children.Serialize(ar);
      } else {
        v.GotoMark();
      }
    }
  }
  UINT m_nSchema = 0;
  LONG m_n = 0;
  CString m_str;
  CObject* m_pChild = nullptr;  // not owned
  CStringArray m_names;
  CObArray m_children;  // elements not owned
};
IMPLEMENT_SERIAL(CFuzzNode, CObject, VERSIONABLE_SCHEMA | 1)

class CFuzzLeaf : public CObject {
  DECLARE_SERIAL(CFuzzLeaf)
public:
  void Serialize(CArchive& ar) override {
    if (ar.IsLoading()) ar >> m_d >> m_w;
  }
  double m_d = 0;
  WORD m_w = 0;
};
IMPLEMENT_SERIAL(CFuzzLeaf, CObject, 2)

// Reaches the load map to free what the archive created.
class CFuzzArchive : public CArchive {
public:
  using CArchive::CArchive;
  void DeleteLoadedObjects() {
    for (LoadEntry& e : m_loadArray)
      if (!e.bClass && e.p) {
        delete static_cast<CObject*>(e.p);
        e.p = nullptr;
      }
  }
};

void LoadOne(CArchive& ar, BYTE op) {
  switch (op % 16) {
    case 0: ar.ReadObject(nullptr); break;
    case 1: ar.ReadObject(RUNTIME_CLASS(CFuzzNode)); break;
    case 2: { CString s; ar >> s; break; }
    case 3: ar.ReadCount(); break;
    case 4: { CStringArray a; a.Serialize(ar); break; }
    case 5: { CObArray a; a.Serialize(ar); break; }
    case 6: { CMapStringToString m; m.Serialize(ar); break; }
    case 7: { CMapStringToOb m; m.Serialize(ar); break; }
    case 8: { CObList l; l.Serialize(ar); break; }
    case 9: { CStringList l; l.Serialize(ar); break; }
    case 10: { CWordArray a; a.Serialize(ar); CDWordArray d; d.Serialize(ar); break; }
    case 11: { CByteArray a; a.Serialize(ar); CArray<double, double> d; d.Serialize(ar); break; }
    case 12: { CString s; ar.ReadString(s); char buf[16]; ar.ReadString(buf, sizeof buf); break; }
    case 13: { CVersionInfo v(ar, nullptr, 30); if (v.IsMark() && v.GetVer() != 30) v.GotoMark(); break; }
    case 14: { CTime t; CTimeSpan s; LONGLONG ll; float f; ar >> t >> s >> ll >> f; break; }
    default: { BYTE b[64]; UINT n = ar.Peek(b, sizeof b); ar.Skip(n / 2 + 1); break; }
  }
}

// The same bytes as a file that is no memory file, read through the
// archive's own buffer as a file on disk is.
class CStreamedFile : public CFile {
public:
  CStreamedFile(const BYTE* p, size_t n) : m_p(p), m_n(n) {}
  UINT Read(void* lpBuf, UINT nCount) override {
    const size_t n = nCount < m_n - m_nPos ? nCount : m_n - m_nPos;
    if (n) memcpy(lpBuf, m_p + m_nPos, n);
    m_nPos += n;
    return UINT(n);
  }
  ULONGLONG Seek(LONGLONG lOff, UINT nFrom) override {
    const LONGLONG base = nFrom == begin ? 0 : nFrom == current ? LONGLONG(m_nPos) : LONGLONG(m_n);
    if (base + lOff < 0 || ULONGLONG(base + lOff) > m_n) AfxThrowFileException(CFileException::badSeek);
    m_nPos = size_t(base + lOff);
    return m_nPos;
  }
  ULONGLONG GetLength() const override { return m_n; }
  ULONGLONG GetPosition() const override { return m_nPos; }

private:
  const BYTE* m_p;
  size_t m_n;
  size_t m_nPos = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  // The first byte picks the sequence of reads; the rest is the archive.
  BYTE ops = data[0];
  // Read twice: from a memory file where its bytes lie, and through the
  // archive's buffer.
  for (bool bStreamed : {false, true}) {
    CMemFile mf(const_cast<BYTE*>(data + 1), UINT(size - 1));
    CStreamedFile sf(data + 1, size - 1);
    CFuzzArchive ar(bStreamed ? static_cast<CFile*>(&sf) : &mf, CArchive::load, 256);
    try {
      for (int i = 0; i < 64; ++i) LoadOne(ar, BYTE(ops + i * 7));
    } catch (CException* e) {
      e->Delete();
    }
    ar.DeleteLoadedObjects();
    mf.Detach();
  }
  return 0;
}
