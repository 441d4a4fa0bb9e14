#include "formmodel/RowValueList.h"

#include <utility>

#include "kolt/KoltRowBlockReader.h"

const CStringArray& CRowValueList::GetTexts() const {
  if (m_nPending > 0) {
    Materialize();
    for (INT_PTR i = 0; m_nPending > 0 && i < m_texts.GetSize(); ++i)
      Resolve(i);
  }
  return m_texts;
}

INT_PTR CRowValueList::Add(const CString& s) {
  if (!m_pending.empty())
    return AddWaiting(s);
  return m_texts.Add(s);
}

INT_PTR CRowValueList::Add(CString&& s) {
  if (!m_pending.empty())
    return AddWaiting(s);
  return m_texts.Add(std::move(s));
}

INT_PTR CRowValueList::AddWaiting(const CString& s) {
  // While cells wait the entries have no text slots, and a search adds a
  // formatted text among its cells at every block: giving all entries
  // slots there would make and copy a slot per row that is never read.
  CPending pending;
  if (!s.IsEmpty()) {
    pending.vt = VT_LPSTR;
    pending.nLength = ULONG(s.GetLength());
    pending.nOffset = m_bytes.size();
    m_bytes.append(s.str());
    ++m_nPending;
  }
  m_pending.push_back(pending);
  return INT_PTR(m_pending.size()) - 1;
}

void CRowValueList::SetAt(INT_PTR i, const CString& s) {
  Materialize();
  Forget(i);
  m_texts.SetAt(i, s);
}

void CRowValueList::InsertAt(INT_PTR i, const CString& s) {
  Materialize();
  if (!m_pending.empty())
    m_pending.emplace(m_pending.begin() + i);
  m_texts.InsertAt(i, s);
}

void CRowValueList::RemoveAt(INT_PTR i) {
  Materialize();
  Forget(i);
  if (!m_pending.empty())
    m_pending.erase(m_pending.begin() + i);
  m_texts.RemoveAt(i);
}

void CRowValueList::RemoveAll() {
  m_texts.RemoveAll();
  Drop();
  m_format.reset();
}

void CRowValueList::SetCellFormat(std::shared_ptr<CFormat> format) {
  // Cells already waiting keep the format they were stored for.
  GetTexts();
  m_format = std::move(format);
}

void CRowValueList::AddCell(const KoltCell& cell) {
  CPending pending;
  switch (cell.vt) {
  case VT_I2:
    pending.lVal = cell.iVal;
    pending.vt = VT_I4;
    break;
  case VT_I4:
    pending.lVal = cell.lVal;
    pending.vt = VT_I4;
    break;
  case VT_R8:
    pending.dblVal = cell.dblVal;
    pending.vt = VT_R8;
    break;
  case VT_BSTR:
    if (cell.nLength > 0) {
      pending.vt = VT_BSTR;
      pending.nLength = cell.nLength;
      pending.nOffset = m_bytes.size();
    }
    break;
  default:
    break;
  }
  if (pending.vt == VT_EMPTY || !m_format) {
    // NULL takes the view's text of the moment, as does any cell the
    // format reads more than the cell for.
    CString text;
    if (m_format)
      m_format->Format(cell, text);
    Add(std::move(text));
    return;
  }
  if (m_pending.empty())
    m_pending.resize(size_t(m_texts.GetSize()));
  m_pending.push_back(pending);
  ++m_nPending;
  if (pending.vt == VT_BSTR)
    m_bytes.append(cell.pText, cell.nLength);
}

void CRowValueList::Materialize() const {
  if (INT_PTR(m_pending.size()) > m_texts.GetSize())
    m_texts.SetSize(INT_PTR(m_pending.size()));
}

void CRowValueList::Resolve(INT_PTR i) const {
  if (i < 0 || size_t(i) >= m_pending.size())
    return;
  // Slots up to the entry read: browsing the first rows of many gives
  // those rows theirs, not every row.
  if (i >= m_texts.GetSize())
    m_texts.SetSize(i + 1);
  CPending& pending = m_pending[size_t(i)];
  if (pending.vt == VT_EMPTY)
    return;
  if (pending.vt == VT_LPSTR) {
    m_texts[i].str().assign(m_bytes, pending.nOffset, pending.nLength);
    Resolved(pending);
    return;
  }
  KoltCell cell{};
  cell.vt = pending.vt;
  if (pending.vt == VT_BSTR) {
    cell.pText = m_bytes.data() + pending.nOffset;
    cell.nLength = pending.nLength;
  } else if (pending.vt == VT_I4) {
    cell.lVal = pending.lVal;
  } else {
    cell.dblVal = pending.dblVal;
  }
  m_format->Format(cell, m_texts[i]);
  Resolved(pending);
}

void CRowValueList::Resolved(CPending& pending) const {
  pending.vt = VT_EMPTY;
  if (--m_nPending == 0) {
    // Without waiting cells the texts alone count the entries.
    Materialize();
    Drop();
  }
}

void CRowValueList::Forget(INT_PTR i) {
  if (i < 0 || size_t(i) >= m_pending.size() || m_pending[size_t(i)].vt == VT_EMPTY)
    return;
  m_pending[size_t(i)].vt = VT_EMPTY;
  if (--m_nPending == 0)
    Drop();
}

void CRowValueList::Drop() const {
  m_pending.clear();
  m_bytes.clear();
  m_nPending = 0;
}
