// CFoundRows: the identities of the rows a form's search found, in the
// order the search returned them, which the form walks with Next Row and
// Prev Row. A search may find a million rows: each identity is packed into
// one byte buffer (a length header, then the values, each after its own
// length where the identity has several), with the offset of every 64th
// identity kept to reach one by its place. Appending is what a search does;
// an insert or a replacement moves the bytes after it, as a form's single
// write may. The buffer is mapped pages of its own, grown by remapping:
// a heap buffer grown by copying would hold the old bytes and the new at
// once, twice the list, each time it grows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class CFoundRows {
public:
  // The marks an identity carries.
  enum : unsigned { kDeletedByForm = 1 };

  // Forgets every identity; each has nValues values from now on.
  void Reset(size_t nValues);
  size_t GetValueCount() const { return m_nValues; }
  long GetCount() const { return m_nCount; }
  // The values, nValues of them (each may hold any byte).
  void Append(const std::vector<std::string>& values, unsigned nMarks = 0);
  void Insert(long nAt, const std::vector<std::string>& values, unsigned nMarks = 0);
  void Replace(long nAt, const std::vector<std::string>& values);
  // FALSE outside the list.
  bool Get(long nAt, std::vector<std::string>& values, unsigned* pMarks = nullptr) const;
  void SetMarks(long nAt, unsigned nMarks);
  // Every row of the search is here: none is still to be read.
  void SetComplete(bool bComplete) { m_bComplete = bComplete; }
  bool IsComplete() const { return m_bComplete; }
  // The bytes the list holds (capacity, not size).
  size_t GetMemoryBytes() const { return m_bytes.capacity() + m_index.capacity() * sizeof(std::uint64_t); }

  // The packed bytes: anonymous pages, grown in place or moved by the
  // kernel without a copy.
  class CBytes {
  public:
    CBytes() = default;
    CBytes(const CBytes& other) { *this = other; }
    CBytes& operator=(const CBytes& other);
    CBytes(CBytes&& other) noexcept { Swap(other); }
    CBytes& operator=(CBytes&& other) noexcept {
      Swap(other);
      return *this;
    }
    ~CBytes() { Release(); }
    const char* data() const { return m_pData; }
    size_t size() const { return m_nSize; }
    size_t capacity() const { return m_nCapacity; }
    char operator[](size_t n) const { return m_pData[n]; }
    // Throws std::bad_alloc when the pages cannot be had.
    void reserve(size_t n);
    void append(std::string_view bytes) { replace(m_nSize, 0, bytes); }
    // The n bytes at offset become bytes.
    void replace(size_t offset, size_t n, std::string_view bytes);
    void Release();

  private:
    void Swap(CBytes& other) noexcept;
    char* m_pData = nullptr;
    size_t m_nSize = 0;
    size_t m_nCapacity = 0;
  };

private:
  static constexpr long kIndexStep = 64;
  std::string Encode(const std::vector<std::string>& values, unsigned nMarks) const;
  // The offset of identity nAt (nAt may be the count: the end).
  size_t OffsetOf(long nAt) const;
  // The length of the record at offset, header included; its marks and
  // where its values start.
  size_t RecordAt(size_t nOffset, unsigned* pMarks, size_t* pPayload, size_t* pPayloadSize) const;
  void Reserve(size_t nMore);
  // The index again from identity nFrom on.
  void Reindex(long nFrom);

  CBytes m_bytes;
  std::vector<std::uint64_t> m_index;
  long m_nCount = 0;
  size_t m_nValues = 1;
  bool m_bComplete = false;
};
