// CRowValueList: one value list of a data control, an entry per row (the
// found rows of a search, the rows of a list control). A search can store
// its cells as they come, to be formatted only when read: of ten thousand
// rows only the rows shown need their display text. Every reader gets the
// formatted text; a whole-list reader asks for GetTexts, which formats all
// that is left.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "afx/Array.h"
#include "foundations/VyrColumn.h"

struct KoltCell;

class CRowValueList {
public:
  using CFormat = CVyrColumn::CFetchedTextFormat;

  INT_PTR GetSize() const { return m_pending.empty() ? m_texts.GetSize() : INT_PTR(m_pending.size()); }
  BOOL IsEmpty() const { return GetSize() == 0; }
  // Entry i's text, formatted now when it was stored as a cell.
  const CString& operator[](INT_PTR i) const {
    if (m_nPending > 0)
      Resolve(i);
    return m_texts[i];
  }
  const CString& GetAt(INT_PTR i) const { return (*this)[i]; }
  // Every entry's text.
  const CStringArray& GetTexts() const;

  INT_PTR Add(const CString& s);
  INT_PTR Add(CString&& s);
  void SetAt(INT_PTR i, const CString& s);
  void InsertAt(INT_PTR i, const CString& s);
  void RemoveAt(INT_PTR i);
  void RemoveAll();

  // Cells added from now on are formatted by format when read. The format
  // refers to its column and view, which outlive the list's readers.
  void SetCellFormat(std::shared_ptr<CFormat> format);
  // Adds the text of a fetched cell: an integer, a float or a text as it
  // is, other cells (NULL among them) formatted now.
  void AddCell(const KoltCell& cell);

private:
  // A cell not yet formatted; a text cell's bytes wait in m_bytes, as do
  // those of a text added formatted (VT_LPSTR) while cells wait.
  struct CPending {
    VARTYPE vt = VT_EMPTY;  // VT_EMPTY once formatted
    ULONG nLength = 0;
    union {
      LONG lVal;
      double dblVal;
      size_t nOffset;
    };
    CPending() : nOffset(0) {}
  };

  INT_PTR AddWaiting(const CString& s);
  // Gives every entry its text slot: cells are stored without one.
  void Materialize() const;
  void Resolve(INT_PTR i) const;
  void Resolved(CPending& pending) const;
  void Forget(INT_PTR i);
  void Drop() const;

  // The texts; while cells wait, possibly fewer than the entries (slots
  // are given up to the last entry read).
  mutable CStringArray m_texts;
  // An entry each while any cell waits, else empty.
  mutable std::vector<CPending> m_pending;
  mutable std::string m_bytes;
  mutable INT_PTR m_nPending = 0;
  std::shared_ptr<CFormat> m_format;
};
