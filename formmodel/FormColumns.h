// CFormColumns: a column collection held in memory, answering the
// component's column-collection and column dispatch ids. A table of a form
// file loads its column descriptions into one, so a form opens without a
// server or a connection; the program swaps in the live collection of a
// statement when it connects (CTable::SetColumns).
#pragma once

#include <vector>

#include "com/DispatchObject.h"

class CFormColumn;

class CFormColumns : public CDispatchObject {
public:
  // A new, empty collection with one reference, owned by the caller.
  static CFormColumns* Create() { return new CFormColumns; }

  int GetColumnCount() const { return int(m_columns.size()); }

protected:
  const CDispatchTable& GetDispatchTable() const override;

private:
  CFormColumns() = default;
  ~CFormColumns() override;
  void Resize(int nCount);

  HRESULT GetIsError(CDispatchCall& c) { return c.ReturnBool(FALSE); }
  HRESULT GetCount(CDispatchCall& c) { return c.ReturnI2(SHORT(m_columns.size())); }
  HRESULT PutCount(CDispatchCall& c);
  HRESULT Item(CDispatchCall& c);

  std::vector<CFormColumn*> m_columns;
};
