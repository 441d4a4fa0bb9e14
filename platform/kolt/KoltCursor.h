// A statement's cursor without dispatch calls: the programs' fetch loops
// call Fetch for every row and Value for every cell (or every row), and a
// dispatch call costs more than the conversion it carries. The component's
// statement objects answer QueryInterface for IID_IKoltCursor; callers that
// do not ask, and every case the interface declines, keep the dispatch
// calls. Plain C++ over the COM types, so callers include no component
// header.
#pragma once

#include "com/Unknown.h"

// {9C4E2A71-5B3D-4E8F-A162-3D7B0E5F8C24}
inline constexpr IID IID_IKoltCursor = {0x9c4e2a71, 0x5b3d, 0x4e8f, {0xa1, 0x62, 0x3d, 0x7b, 0x0e, 0x5f, 0x8c, 0x24}};

struct IKoltCursor : IUnknown {
  // What Fetch(-1) answers (the next row's status or the error object) in
  // *ppResult, a reference the caller owns; a failure HRESULT where the
  // dispatch call fails with it.
  virtual HRESULT FetchNext(IDispatch** ppResult) = 0;
  // S_OK with *pResult (empty on entry) what Value answers for the 0-based
  // column nColumn of the current row. S_FALSE, *pResult left empty, for
  // anything else (no current row, no such column, a conversion that
  // failed): the caller makes the dispatch call, which reports it.
  virtual HRESULT GetCellValue(LONG nColumn, VARIANT* pResult) = 0;
  // The number of values of the current row, as Value's whole row (column
  // -1) holds them; -1 where that call has something else to answer.
  virtual LONG GetRowWidth() = 0;
  // S_OK with pValues[0..nValues) (each empty on entry) what Value's whole
  // row holds, nValues being GetRowWidth(). S_FALSE, every one left empty,
  // for anything else: the caller makes the dispatch call.
  virtual HRESULT GetRowValues(VARIANT* pValues, ULONG nValues) = 0;

protected:
  ~IKoltCursor() = default;
};
