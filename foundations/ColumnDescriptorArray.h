// CColumnDescriptorArray: descriptors held by value, in order. The result
// columns of a statement, the grid data source's columns and the row
// identification's columns all use this one array type. Its members carry
// the names of the framework's typed array so that callers read the same
// either way.
#pragma once

#include <cassert>
#include <vector>

#include "foundations/ColumnDescriptor.h"

class CColumnDescriptorArray {
public:
  INT_PTR GetSize() const { return INT_PTR(m_items.size()); }
  INT_PTR GetCount() const { return GetSize(); }
  BOOL IsEmpty() const { return m_items.empty(); }
  INT_PTR GetUpperBound() const { return GetSize() - 1; }

  const CColumnDescriptor& GetAt(INT_PTR i) const { return m_items[Checked(i)]; }
  CColumnDescriptor& ElementAt(INT_PTR i) { return m_items[Checked(i)]; }
  const CColumnDescriptor& operator[](INT_PTR i) const { return GetAt(i); }
  CColumnDescriptor& operator[](INT_PTR i) { return ElementAt(i); }
  void SetAt(INT_PTR i, const CColumnDescriptor& d) { m_items[Checked(i)] = d; }

  INT_PTR Add(const CColumnDescriptor& d) { m_items.push_back(d); return GetUpperBound(); }
  INT_PTR Append(const CColumnDescriptorArray& other) {
    const INT_PTR nFirst = GetSize();
    m_items.insert(m_items.end(), other.m_items.begin(), other.m_items.end());
    return nFirst;
  }
  void Copy(const CColumnDescriptorArray& other) { m_items = other.m_items; }
  void RemoveAt(INT_PTR i, INT_PTR nCount = 1) {
    assert(i >= 0 && nCount >= 0 && i + nCount <= GetSize());
    m_items.erase(m_items.begin() + i, m_items.begin() + i + nCount);
  }
  void RemoveAll() { m_items.clear(); }

private:
  size_t Checked(INT_PTR i) const {
    assert(i >= 0 && i < GetSize() && "descriptor index out of range");
    return size_t(i);
  }
  std::vector<CColumnDescriptor> m_items;
};
