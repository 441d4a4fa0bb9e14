// CArchive: the framework's binary serialization stream over a CFile, in the
// framework's byte encoding, so stored forms keep their layout:
// - numbers little-endian at their own width (bool and char one byte);
// - counts as a 16-bit value, or 0xFFFF and a 32-bit value;
// - counted strings: a length byte, or 0xFF and a 16-bit length, or
//   0xFF 0xFFFF and a 32-bit length, then the bytes (UTF-8 here). A 16-bit
//   length of 0xFFFE marks a UTF-16 string (the length that follows counts
//   16-bit units); the reader converts it to UTF-8;
// - object references as 16-bit tags: 0 null; 0xFFFF a new class (schema,
//   name length, name) followed by the object's data; 0x8000|n a class seen
//   before under index n, followed by the object's data; n < 0x7FFF a
//   reference to the object stored under index n; 0x7FFF and a 32-bit index
//   (bit 31 set for a class) once indexes outgrow 15 bits. Classes and
//   objects share one index sequence that starts at 1.
// Bad input throws CArchiveException (endOfFile, badIndex, badClass,
// badSchema, generic); nothing is read past the file's end and no length
// field is trusted for an allocation larger than the data actually read.
// A loading archive is bounded, whoever reads it (a form file, a server's
// form, designer data, the clipboard, an undo step): one of more than
// kMaxLoadBytes is refused before it is read (tooLarge), and one that
// makes more than kMaxLoadObjects classes and objects is refused as it
// reaches them (tooManyObjects).
#pragma once

#include <bit>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "afx/Exception.h"
#include "afx/Object.h"
#include "afx/String.h"

class CFile;
class CDocument;

class CArchive {
public:
  enum Mode { store = 0, load = 1, bNoFlushOnDelete = 2, bNoByteSwap = 4 };

  CArchive(CFile* pFile, UINT nMode, int nBufSize = 4096, void* lpBuf = nullptr);
  ~CArchive();
  CArchive(const CArchive&) = delete;
  CArchive& operator=(const CArchive&) = delete;

  BOOL IsLoading() const { return (m_nMode & load) != 0; }
  BOOL IsStoring() const { return (m_nMode & load) == 0; }
  BOOL IsBufferEmpty() const { return m_nCur == m_nMax; }
  CFile* GetFile() const { return m_pFile; }

  // The schema of the object being loaded, once: later calls give (UINT)-1.
  UINT GetObjectSchema();
  void SetObjectSchema(UINT nSchema) { m_nObjectSchema = nSchema; }

  // Raw bytes. Read returns fewer than nMax only at the end of the file.
  UINT Read(void* lpBuf, UINT nMax);
  void Write(const void* lpBuf, UINT nMax);
  // Storing: writes the buffer to the file. Loading: nothing.
  void Flush();
  // Flushes (storing) and detaches from the file.
  void Close();
  // Detaches without writing what is buffered and without throwing.
  void Abort();

  // Text lines: WriteString writes the text as it is (no line end added).
  // ReadString(CString&) reads one line without its "\n" or "\r\n" and
  // returns FALSE at the end of the file; the buffer form keeps the "\n"
  // (dropping a "\r" before it) and returns null at the end of the file.
  void WriteString(LPCTSTR lpsz);
  LPTSTR ReadString(LPTSTR lpsz, UINT nMax);
  BOOL ReadString(CString& rString);

  // Element counts of the collections.
  void WriteCount(DWORD_PTR dwCount);
  DWORD_PTR ReadCount();

  // Objects and classes (see the encoding above).
  void WriteObject(const CObject* pOb);
  // Reads one object reference: a new object (created by its stored class
  // name and loaded by its Serialize), a reference to one read before, or
  // null. With pClassRefRequested, an object of another class is badClass.
  CObject* ReadObject(const CRuntimeClass* pClassRefRequested);
  // Reads an object its reader will own: a new object, or null where
  // bNullAllowed. A reference to an object read before (held by its first
  // owner, or deleted by it since) is badIndex, refused before the archive
  // looks at the object it names.
  CObject* ReadOwnedObject(const CRuntimeClass* pClassRefRequested, BOOL bNullAllowed = FALSE);
  void WriteClass(const CRuntimeClass* pClassRef);
  // Reads a class reference. When an object reference stands there instead,
  // returns null and gives its index in *pObTag (badClass without pObTag).
  CRuntimeClass* ReadClass(const CRuntimeClass* pClassRefRequested = nullptr, UINT* pSchema = nullptr,
                           DWORD* pObTag = nullptr);
  // Writes or reads a class reference; loading sets the object schema.
  void SerializeClass(const CRuntimeClass* pClassRef);
  // Gives an object an index without writing or reading it, so later
  // references to it are written or resolved as back-references.
  void MapObject(const CObject* pOb);

  // Look-ahead for loading: Peek copies up to nMax of the next bytes without
  // consuming them (fewer only at the end of the file; nMax is at most the
  // buffer size) and returns how many it copied. GetPosition is the file
  // offset of the next byte; SetPosition (loading) returns to an offset
  // read before or goes forward (no further than the file's end); Skip
  // consumes nCount bytes, throwing endOfFile when the file is shorter.
  UINT Peek(void* lpBuf, UINT nMax);
  // Peek without the copy: points *ppBytes at up to nMax of the next bytes
  // where they lie in the archive's buffer and returns how many are there
  // (fewer only at the end of the file; nMax is at most the buffer size).
  // Valid until the archive is read again.
  [[gnu::always_inline]] UINT PeekInPlace(const BYTE** ppBytes, UINT nMax) {
    if ((m_nMode & load) && m_pFile && m_nMax - m_nCur >= nMax) [[likely]] {
      *ppBytes = m_pIn + m_nCur;
      return nMax;
    }
    return PeekInPlaceSlow(ppBytes, nMax);
  }
  ULONGLONG GetPosition() const { return m_posBuf + m_nCur; }
  void SetPosition(ULONGLONG pos);
  void Skip(ULONGLONG nCount);
  // Storing: overwrites nCount bytes written before at file offset pos
  // (for lengths known only later). Needs a seekable file once the bytes
  // have left the buffer.
  void Patch(ULONGLONG pos, const void* lpBuf, UINT nCount);
  // Indexes given to classes and objects so far (the next one to give).
  DWORD GetMapCount() const { return m_nMapCount; }
  // The most classes and objects the archive may give indexes to: past it
  // the archive fails with tooManyObjects. A loading archive starts with
  // kMaxLoadObjects; a storing one with none.
  void SetMapLimit(DWORD nLimit) { m_nMapLimit = nLimit; }
  // Loading: reserves nCount indexes for classes and objects that were
  // stepped over unread, so later references keep their numbers; a
  // reference to a reserved index is badIndex.
  void SkipMapEntries(DWORD nCount);

  // Numbers.
  CArchive& operator<<(BYTE by) { return WriteLE(by); }
  CArchive& operator<<(WORD w) { return WriteLE(w); }
  CArchive& operator<<(LONG l) { return WriteLE(l); }
  CArchive& operator<<(DWORD dw) { return WriteLE(dw); }
  CArchive& operator<<(short w) { return WriteLE(w); }
  CArchive& operator<<(char ch) { return WriteLE(BYTE(ch)); }
  CArchive& operator<<(signed char ch) { return WriteLE(BYTE(ch)); }
  CArchive& operator<<(bool b) { return WriteLE(BYTE(b ? 1 : 0)); }
  CArchive& operator<<(LONGLONG ll) { return WriteLE(ll); }
  CArchive& operator<<(ULONGLONG ull) { return WriteLE(ull); }
  CArchive& operator<<(long long ll) { return WriteLE(LONGLONG(ll)); }
  CArchive& operator<<(unsigned long long ull) { return WriteLE(ULONGLONG(ull)); }
  CArchive& operator<<(float f);
  CArchive& operator<<(double d);
  CArchive& operator>>(BYTE& by) { return ReadLE(by); }
  CArchive& operator>>(WORD& w) { return ReadLE(w); }
  CArchive& operator>>(LONG& l) { return ReadLE(l); }
  CArchive& operator>>(DWORD& dw) { return ReadLE(dw); }
  CArchive& operator>>(short& w) { return ReadLE(w); }
  CArchive& operator>>(char& ch);
  CArchive& operator>>(signed char& ch);
  CArchive& operator>>(bool& b);
  CArchive& operator>>(LONGLONG& ll) { return ReadLE(ll); }
  CArchive& operator>>(ULONGLONG& ull) { return ReadLE(ull); }
  CArchive& operator>>(long long& ll);
  CArchive& operator>>(unsigned long long& ull);
  CArchive& operator>>(float& f);
  CArchive& operator>>(double& d);

  // Objects.
  CArchive& operator<<(const CObject* pOb) {
    WriteObject(pOb);
    return *this;
  }
  CArchive& operator>>(CObject*& pOb) {
    pOb = ReadObject(nullptr);
    return *this;
  }
  CArchive& operator>>(const CObject*& pOb) {
    pOb = ReadObject(nullptr);
    return *this;
  }
  // A string literal is a counted string, never a bool.
  CArchive& operator<<(const char* psz);

  // Counted strings (also the free operators for CString below).
  void WriteCString(const char* pch, size_t nLength);
  void ReadCString(CString& rString);
  // A counted string as it lies in the archive: in the archive's buffer
  // when the whole text is there, else read into scratch. Valid until the
  // archive is read again: for the texts a reader only parses or copies.
  [[gnu::always_inline]] std::string_view ReadStringView(std::string& scratch) {
    // A short text whole in the buffer (nearly every one while a form
    // loads) is seen where it lies; the rest goes the long way.
    if ((m_nMode & load) && m_pFile && m_nCur < m_nMax) [[likely]] {
      const UINT nLength = m_pIn[m_nCur];
      if (nLength < 0xFF && nLength < m_nMax - m_nCur) [[likely]] {
        const std::string_view text(reinterpret_cast<const char*>(m_pIn + m_nCur + 1), nLength);
        m_nCur += nLength + 1;
        return text;
      }
    }
    return ReadStringViewSlow(scratch);
  }

  // The version of the stored layout that the records on this archive
  // follow, for records whose fields grew from one version to the next:
  // set by whoever reads or writes such a layout (an old form is read in
  // its own); 0 when no one did, which the records take for their current
  // layout. It belongs to this stream alone, so reading an old form
  // changes nothing for any other archive (an undo step, a clipboard block).
  int GetFormatVersion() const { return m_nFormatVersion; }
  void SetFormatVersion(int nVersion) { m_nFormatVersion = nVersion; }

  CDocument* m_pDocument = nullptr;  // set by the document that serializes
  UINT m_nObjectSchema = UINT(-1);
  CString m_strFileName;  // named in the exceptions thrown

  // Nesting limit of objects inside objects, so hostile data cannot
  // exhaust the stack.
  static constexpr int kMaxObjectDepth = 512;
  // The most bytes a loading archive reads, and the most classes and
  // objects it makes. What is read costs the programs two to three times
  // its bytes while it opens and shows, each object some hundreds of
  // bytes: within these a step stays within the 100 MB it may take.
  static constexpr ULONGLONG kMaxLoadBytes = ULONGLONG(16) << 20;
  static constexpr DWORD kMaxLoadObjects = 50000;

protected:
  template <class T>
  [[gnu::always_inline]] CArchive& WriteLE(T v) {
    BYTE b[sizeof(T)];
    auto u = static_cast<std::make_unsigned_t<T>>(v);
    for (size_t i = 0; i < sizeof(T); ++i) b[i] = BYTE(u >> (8 * i));
    // Straight into the buffer when it has room (an undo step stores
    // objects field by field, thousands of them); else through Write,
    // which flushes or throws.
    if (!(m_nMode & load) && m_pFile && m_buf.size() - m_nCur >= sizeof(T)) [[likely]] {
      std::memcpy(m_buf.data() + m_nCur, b, sizeof(T));
      m_nCur += UINT(sizeof(T));
    } else {
      Write(b, sizeof(T));
    }
    return *this;
  }
  template <class T>
  static T FromLE(const BYTE* b) {
    std::make_unsigned_t<T> u;
    if constexpr (std::endian::native == std::endian::little) {
      std::memcpy(&u, b, sizeof u);
    } else {
      u = 0;
      for (size_t i = 0; i < sizeof(T); ++i) u = std::make_unsigned_t<T>(u | (std::make_unsigned_t<T>(b[i]) << (8 * i)));
    }
    return static_cast<T>(u);
  }
  template <class T>
  [[gnu::always_inline]] CArchive& ReadLE(T& v) {
    // Straight from the buffer when it holds the bytes (the common case
    // while a form loads); else through Read, which fills it or throws.
    if ((m_nMode & load) && m_pFile && m_nMax - m_nCur >= sizeof(T)) [[likely]] {
      v = FromLE<T>(m_pIn + m_nCur);
      m_nCur += UINT(sizeof(T));
    } else {
      ReadLESlow(v);
    }
    return *this;
  }
  template <class T>
  [[gnu::noinline]] void ReadLESlow(T& v) {
    BYTE copy[sizeof(T)];
    ReadExact(copy, sizeof(T));
    v = FromLE<T>(copy);
  }
  // Reads exactly nCount bytes or throws endOfFile.
  void ReadExact(void* lpBuf, UINT nCount);
  // PeekInPlace near the end of the buffer: fills it first.
  [[gnu::noinline]] UINT PeekInPlaceSlow(const BYTE** ppBytes, UINT nMax);
  // Skip's part beyond the buffer.
  [[gnu::noinline]] void SkipUnbuffered(ULONGLONG nCount);
  // ReadStringView's way for long texts, UTF-16 texts and texts that run
  // past the buffer.
  [[gnu::noinline]] std::string_view ReadStringViewSlow(std::string& scratch);
  // The rest of a counted string stored as nLength UTF-16 units.
  [[gnu::noinline]] void ReadWideString(ULONGLONG nLength, std::string& s);
  [[noreturn]] void Throw(int cause) const;
  void CheckLoading() const;
  void CheckStoring() const;
  void FillBuffer(UINT nWanted);
  void WriteMapIndex(DWORD nIndex, bool bClass);
  // Which references ReadObjectAs accepts where an object stands.
  enum class Refs { any, newOrNull, newOnly };
  CObject* ReadObjectAs(const CRuntimeClass* pClassRefRequested, Refs refs);
  DWORD NextMapIndex();

  struct LoadEntry {
    bool bClass;
    void* p;      // CRuntimeClass* or CObject*
    UINT nSchema;  // for classes: the schema stored with the class
  };

  CFile* m_pFile;
  UINT m_nMode;
  // Seeks a memory file read directly to where reading stopped.
  void LeaveDirect() noexcept;

  std::vector<BYTE> m_buf;   // storing, and loading from a file on disk
  // Loading: the bytes read from. m_buf, or the whole content of a memory
  // file (m_bDirect), which is never written through it.
  const BYTE* m_pIn = nullptr;
  UINT m_nInSize = 0;
  bool m_bDirect = false;
  UINT m_nCur = 0;           // next byte in the buffer
  UINT m_nMax = 0;           // loading: valid bytes in the buffer
  ULONGLONG m_posBuf = 0;    // file offset of the buffer's first byte
  // Storing: the index of each object and class written. Most archives
  // write a handful (an undo step stores each object in an archive of its
  // own), kept here without an allocation; the map takes them all once
  // there are more.
  DWORD FindStored(const void* p) const;
  void AddStored(const void* p, DWORD nIndex);
  static constexpr UINT kSmallStore = 8;
  struct StoreEntry {
    const void* p;
    DWORD nIndex;
  };
  StoreEntry m_storeSmall[kSmallStore];
  UINT m_nStoreSmall = 0;
  std::unordered_map<const void*, DWORD> m_storeMap;
  std::vector<LoadEntry> m_loadArray;
  DWORD m_nMapCount = 1;
  DWORD m_nMapLimit = 0xFFFFFFFF;
  int m_nDepth = 0;
  int m_nFormatVersion = 0;
};

CArchive& operator<<(CArchive& ar, const CString& str);
inline CArchive& operator>>(CArchive& ar, CString& str) {
  ar.ReadCString(str);
  return ar;
}
