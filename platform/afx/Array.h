// The framework's arrays: CArray<TYPE, ARG_TYPE> and the named arrays
// (CObArray, CPtrArray, CByteArray, CWordArray, CDWordArray, CUIntArray,
// CStringArray), plus CTypedPtrArray over CObArray or CPtrArray. An array is
// stored as its count (CArchive::WriteCount) and then its elements: numbers
// little-endian, strings counted, objects by CArchive::WriteObject. Loading
// grows the array while elements actually arrive, so a hostile count cannot
// allocate ahead of the data.
#pragma once

#include <algorithm>
#include <type_traits>
#include <utility>
#include <vector>

#include "afx/Archive.h"
#include "afx/Object.h"
#include "afx/String.h"


// Element storage of every collection, overridable per type: the default
// writes pointers to persistent objects in the object form, trivially
// copyable elements as raw bytes (as the framework does), other types with
// operator<< and operator>>, and CObject-derived values by their Serialize.
// Other pointers and types without a stored form throw
// CNotSupportedException (raw addresses from a file would be unsafe).
template <class TYPE>
void SerializeElements(CArchive& ar, TYPE* pElements, INT_PTR nCount) {
  if constexpr (std::is_pointer_v<TYPE>) {
    // A pointer has no stored form unless it points to a persistent object;
    // raw addresses from a file would be unsafe.
    using Pointee = std::remove_cv_t<std::remove_pointer_t<TYPE>>;
    if constexpr (std::is_base_of_v<CObject, Pointee>) {
      for (INT_PTR i = 0; i < nCount; ++i) {
        if (ar.IsStoring())
          ar.WriteObject(pElements[i]);
        else
          pElements[i] = static_cast<TYPE>(ar.ReadObject(RUNTIME_CLASS(Pointee)));
      }
    } else {
      if (nCount > 0) AfxThrowNotSupportedException();
    }
  } else if constexpr (std::is_trivially_copyable_v<TYPE>) {
    UINT nBytes = UINT(sizeof(TYPE) * size_t(nCount));
    if (ar.IsStoring())
      ar.Write(pElements, nBytes);
    else if (ar.Read(pElements, nBytes) != nBytes)
      AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName);
  } else if constexpr (requires(CArchive& a, TYPE& t) {
                         a << t;
                         a >> t;
                       }) {
    for (INT_PTR i = 0; i < nCount; ++i) {
      if (ar.IsStoring())
        ar << pElements[i];
      else
        ar >> pElements[i];
    }
  } else if constexpr (std::is_base_of_v<CObject, TYPE>) {
    // Persistent elements held by value store their own fields.
    for (INT_PTR i = 0; i < nCount; ++i) pElements[i].Serialize(ar);
  } else {
    // The element type needs its own SerializeElements.
    if (nCount > 0) AfxThrowNotSupportedException();
  }
}
template <>
void SerializeElements<CString>(CArchive& ar, CString* pElements, INT_PTR nCount);
template <>
void SerializeElements<WORD>(CArchive& ar, WORD* pElements, INT_PTR nCount);
template <>
void SerializeElements<DWORD>(CArchive& ar, DWORD* pElements, INT_PTR nCount);

template <class TYPE, class ARG_TYPE>
BOOL CompareElements(const TYPE* pElement1, const ARG_TYPE* pElement2) {
  return *pElement1 == *pElement2;
}

// Elements loaded at a time while an array's count is not yet backed by data.
inline constexpr INT_PTR kAfxLoadSlice = 4096;

template <class TYPE, class ARG_TYPE = const TYPE&>
class CArray : public CObject {
public:
  CArray() = default;
  CArray(const CArray& o) : CObject(), m_data(o.m_data) {}
  CArray& operator=(const CArray& o) {
    m_data = o.m_data;
    return *this;
  }

  INT_PTR GetSize() const { return INT_PTR(m_data.size()); }
  INT_PTR GetCount() const { return INT_PTR(m_data.size()); }
  BOOL IsEmpty() const { return m_data.empty(); }
  INT_PTR GetUpperBound() const { return INT_PTR(m_data.size()) - 1; }
  void SetSize(INT_PTR nNewSize, INT_PTR nGrowBy = -1) {
    ASSERT(nNewSize >= 0);
    m_data.resize(size_t(std::max<INT_PTR>(nNewSize, 0)));
    if (nGrowBy > 0) m_nGrowBy = nGrowBy;
  }
  void FreeExtra() { m_data.shrink_to_fit(); }
  void RemoveAll() { m_data.clear(); }

  const TYPE& GetAt(INT_PTR nIndex) const { return m_data.at(size_t(nIndex)); }
  TYPE& GetAt(INT_PTR nIndex) { return m_data.at(size_t(nIndex)); }
  void SetAt(INT_PTR nIndex, ARG_TYPE newElement) { m_data.at(size_t(nIndex)) = newElement; }
  TYPE& ElementAt(INT_PTR nIndex) { return m_data.at(size_t(nIndex)); }
  const TYPE& ElementAt(INT_PTR nIndex) const { return m_data.at(size_t(nIndex)); }
  const TYPE* GetData() const { return m_data.data(); }
  TYPE* GetData() { return m_data.data(); }
  const TYPE& operator[](INT_PTR nIndex) const { return GetAt(nIndex); }
  TYPE& operator[](INT_PTR nIndex) { return ElementAt(nIndex); }

  void SetAtGrow(INT_PTR nIndex, ARG_TYPE newElement) {
    ASSERT(nIndex >= 0);
    if (size_t(nIndex) >= m_data.size()) m_data.resize(size_t(nIndex) + 1);
    m_data[size_t(nIndex)] = newElement;
  }
  INT_PTR Add(ARG_TYPE newElement) {
    m_data.push_back(newElement);
    return INT_PTR(m_data.size()) - 1;
  }
  INT_PTR Append(const CArray& src) {
    INT_PTR nOld = GetSize();
    m_data.insert(m_data.end(), src.m_data.begin(), src.m_data.end());
    return nOld;
  }
  void Copy(const CArray& src) {
    if (this != &src) m_data = src.m_data;
  }
  // Inserting past the end grows the array first, as SetAtGrow does.
  void InsertAt(INT_PTR nIndex, ARG_TYPE newElement, INT_PTR nCount = 1) {
    ASSERT(nIndex >= 0 && nCount >= 0);
    TYPE value = newElement;
    if (size_t(nIndex) > m_data.size()) m_data.resize(size_t(nIndex));
    m_data.insert(m_data.begin() + nIndex, size_t(nCount), value);
  }
  void InsertAt(INT_PTR nStartIndex, const CArray* pNewArray) {
    ASSERT(pNewArray != nullptr && nStartIndex >= 0);
    std::vector<TYPE> copy = pNewArray->m_data;
    if (size_t(nStartIndex) > m_data.size()) m_data.resize(size_t(nStartIndex));
    m_data.insert(m_data.begin() + nStartIndex, copy.begin(), copy.end());
  }
  void RemoveAt(INT_PTR nIndex, INT_PTR nCount = 1) {
    ASSERT(nIndex >= 0 && nCount >= 0 && size_t(nIndex + nCount) <= m_data.size());
    size_t nFirst = std::min(size_t(std::max<INT_PTR>(nIndex, 0)), m_data.size());
    size_t nLast = std::min(nFirst + size_t(std::max<INT_PTR>(nCount, 0)), m_data.size());
    m_data.erase(m_data.begin() + nFirst, m_data.begin() + nLast);
  }

  void Serialize(CArchive& ar) override {
    if (ar.IsStoring()) {
      ar.WriteCount(DWORD_PTR(m_data.size()));
      SerializeElements<TYPE>(ar, m_data.data(), INT_PTR(m_data.size()));
      return;
    }
    DWORD_PTR nCount = ar.ReadCount();
    m_data.clear();
    while (nCount > 0) {
      INT_PTR n = INT_PTR(std::min<DWORD_PTR>(nCount, kAfxLoadSlice));
      size_t nOld = m_data.size();
      m_data.resize(nOld + size_t(n));
      SerializeElements<TYPE>(ar, m_data.data() + nOld, n);
      nCount -= DWORD_PTR(n);
    }
  }

  // Range access for our own code.
  auto begin() { return m_data.begin(); }
  // Room for nCount elements in all, so Add does not reallocate on the way
  // (our own code, for readers that know a count they have checked).
  void Reserve(INT_PTR nCount) { m_data.reserve(size_t(std::max<INT_PTR>(nCount, 0))); }
  auto end() { return m_data.end(); }
  auto begin() const { return m_data.begin(); }
  auto end() const { return m_data.end(); }

protected:
  std::vector<TYPE> m_data;
  INT_PTR m_nGrowBy = 0;
};

// Loading an object array keeps the objects read so far when a later one
// fails, so the owner can free them.
class CObArray : public CArray<CObject*, CObject*> {
  DECLARE_SERIAL(CObArray)
public:
  void Serialize(CArchive& ar) override;
};

class CPtrArray : public CArray<void*, void*> {
  DECLARE_DYNAMIC(CPtrArray)
};

class CByteArray : public CArray<BYTE, BYTE> {
  DECLARE_SERIAL(CByteArray)
};

class CWordArray : public CArray<WORD, WORD> {
  DECLARE_SERIAL(CWordArray)
};

class CDWordArray : public CArray<DWORD, DWORD> {
  DECLARE_SERIAL(CDWordArray)
};

class CUIntArray : public CArray<UINT, UINT> {
  DECLARE_DYNAMIC(CUIntArray)
};

class CStringArray : public CArray<CString, const char*> {
  DECLARE_SERIAL(CStringArray)
public:
  // The whole text, NULs included, as SetAt keeps it.
  INT_PTR Add(const CString& s) {
    m_data.push_back(s);
    return GetSize() - 1;
  }
  INT_PTR Add(CString&& s) {
    m_data.push_back(std::move(s));
    return GetSize() - 1;
  }
  INT_PTR Add(const char* psz) { return CArray::Add(psz ? psz : ""); }
  void SetAt(INT_PTR nIndex, const CString& s) { CArray::ElementAt(nIndex) = s; }
  void SetAt(INT_PTR nIndex, const char* psz) { CArray::ElementAt(nIndex) = psz ? psz : ""; }
  void SetAtGrow(INT_PTR nIndex, const CString& s) { CArray::SetAtGrow(nIndex, s); }
  void SetAtGrow(INT_PTR nIndex, const char* psz) { CArray::SetAtGrow(nIndex, psz ? psz : ""); }
  void InsertAt(INT_PTR nIndex, const CString& s, INT_PTR nCount = 1) { CArray::InsertAt(nIndex, s, nCount); }
  void InsertAt(INT_PTR nIndex, const char* psz, INT_PTR nCount = 1) { CArray::InsertAt(nIndex, psz ? psz : "", nCount); }
  void InsertAt(INT_PTR nStartIndex, const CStringArray* pNewArray) { CArray::InsertAt(nStartIndex, pNewArray); }
};

// A typed view of CObArray or CPtrArray: the same storage and archive form,
// with element access in TYPE (a pointer type).
template <class BASE_CLASS, class TYPE>
class CTypedPtrArray : public BASE_CLASS {
  using Elem = std::remove_reference_t<decltype(std::declval<BASE_CLASS&>().ElementAt(0))>;
  static_assert(std::is_pointer_v<TYPE> && sizeof(TYPE) == sizeof(Elem));

public:
  TYPE GetAt(INT_PTR nIndex) const { return static_cast<TYPE>(BASE_CLASS::GetAt(nIndex)); }
  TYPE& ElementAt(INT_PTR nIndex) { return reinterpret_cast<TYPE&>(BASE_CLASS::ElementAt(nIndex)); }
  void SetAt(INT_PTR nIndex, TYPE ptr) { BASE_CLASS::SetAt(nIndex, ptr); }
  void SetAtGrow(INT_PTR nIndex, TYPE newElement) { BASE_CLASS::SetAtGrow(nIndex, newElement); }
  INT_PTR Add(TYPE newElement) { return BASE_CLASS::Add(newElement); }
  INT_PTR Append(const CTypedPtrArray& src) { return BASE_CLASS::Append(src); }
  void Copy(const CTypedPtrArray& src) { BASE_CLASS::Copy(src); }
  void InsertAt(INT_PTR nIndex, TYPE newElement, INT_PTR nCount = 1) { BASE_CLASS::InsertAt(nIndex, newElement, nCount); }
  void InsertAt(INT_PTR nStartIndex, CTypedPtrArray* pNewArray) { BASE_CLASS::InsertAt(nStartIndex, pNewArray); }
  TYPE operator[](INT_PTR nIndex) const { return GetAt(nIndex); }
  TYPE& operator[](INT_PTR nIndex) { return ElementAt(nIndex); }
};
