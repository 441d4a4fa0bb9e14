// The component's row-block reader: an internal call for the programs' own
// bulk fetch loops (the grid's rows, the form's row lists), which would
// otherwise pay a dispatch Fetch, a status object and a VARIANT per row and
// cell. The statement object answers QueryInterface for
// IID_IKoltRowBlockReader; callers that do not ask keep the dispatch
// interface. Plain C++ over the COM types, so callers include no component
// header.
//
// A cell carries what the statement's Value would have returned as a
// VARIANT, converted by the same code: vt VT_EMPTY (SQL NULL), VT_I2,
// VT_I4 (also the locator of a BLOB, CLOB or DBCLOB), VT_R8, VT_BSTR (UTF-8
// text at pText, nLength bytes; BIGINT, DECIMAL, dates and times as their
// text, CHAR filled to its length) or VT_ARRAY | VT_UI1 (bytes at pText,
// nLength of them). Text and bytes stay valid until the next ReadRows or
// until the statement goes.
#pragma once

#include <cstdint>

#include "com/Unknown.h"

struct KoltCell {
  VARTYPE vt;
  ULONG nLength;  // VT_BSTR and byte arrays
  union {
    const char* pText;
    SHORT iVal;
    LONG lVal;
    double dblVal;
  };
};

// One block of rows, row after row, each nColumns cells.
struct KoltRowBlock {
  LONG nRows = 0;
  LONG nColumns = 0;
  const KoltCell* pCells = nullptr;
  // Bytes of text and bytes in each row (the NULs a caller adds left out).
  const ULONG* pRowBytes = nullptr;
  // Why the block ended: 0 when it holds the rows asked for; 100 at the end
  // of the rows; otherwise the fetch that failed, whose error object (as
  // Fetch returns it) is in pError with a reference that the caller owns.
  LONG nSqlCode = 0;
  IDispatch* pError = nullptr;
};

// {6D3B1A52-4C1E-4B8B-9E21-0A5C6F4D7E10}
inline constexpr IID IID_IKoltRowBlockReader = {
    0x6d3b1a52, 0x4c1e, 0x4b8b, {0x9e, 0x21, 0x0a, 0x5c, 0x6f, 0x4d, 0x7e, 0x10}};

struct IKoltRowBlockReader : IUnknown {
  // Fetches up to nMaxRows rows (at least one) into the block, each as Fetch
  // would (the first at the 0-based position nFirstRow, -1 for the next
  // row; the others the next row each), and stops at the first fetch that
  // finds no row or fails. The cursor is left where those fetches left it.
  virtual HRESULT ReadRows(LONG nFirstRow, LONG nMaxRows, KoltRowBlock* pBlock) = 0;

protected:
  ~IKoltRowBlockReader() = default;
};
