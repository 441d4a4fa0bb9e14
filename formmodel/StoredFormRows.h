// CStoredFormRows: the rows of one form in a server's catalog joined into
// the form's bytes, in the order they are fetched. Each row's value must be
// a byte array of at most one row's length, only the last row may be
// shorter, all rows are of one kind, and the whole stays within the most
// one form may take: damaged or hostile rows fail the load, and what is
// joined never grows past that bound whatever the rows claim.
#pragma once

#include "afx/Array.h"
#include "com/OleVariant.h"

class CStoredFormRows {
public:
  // The rows are joined into data, which starts empty.
  explicit CStoredFormRows(CByteArray& data);
  CStoredFormRows(const CStoredFormRows&) = delete;
  CStoredFormRows& operator=(const CStoredFormRows&) = delete;

  // A row's kind column as a number; FALSE for a null or a value that is
  // no number.
  static BOOL ReadKind(const COleVariant& value, LONG& nKind);
  // Appends the next row of the kind given; FALSE when it breaks the rules
  // above (the rows are damaged, or too large: nothing more is added).
  BOOL Add(const COleVariant& value, LONG nKind);
  // The rows were refused for passing the most one form may take.
  BOOL IsTooLarge() const { return m_bTooLarge; }
  // The first row's kind (0 before any row).
  LONG GetKind() const { return m_nKind; }
  INT_PTR GetCount() const { return m_nRows; }

private:
  CByteArray& m_data;
  size_t m_nReserved = 0;
  size_t m_nLastRow = 0;
  INT_PTR m_nRows = 0;
  LONG m_nKind = 0;
  BOOL m_bDamaged = FALSE;
  BOOL m_bTooLarge = FALSE;
};
