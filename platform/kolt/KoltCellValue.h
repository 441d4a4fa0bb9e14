// A value of the current row without a dispatch call: the programs' fetch
// loops ask for every cell of every row through the statement's Value, and
// a dispatch call costs more than the conversion it carries. The
// component's statement objects answer QueryInterface for
// IID_IKoltCellValue; callers that do not ask, and every case the interface
// declines, keep the dispatch call. Plain C++ over the COM types, so callers
// include no component header.
#pragma once

#include "com/Unknown.h"

// {9C4E2A71-5B3D-4E8F-A162-3D7B0E5F8C24}
inline constexpr IID IID_IKoltCellValue = {0x9c4e2a71, 0x5b3d, 0x4e8f, {0xa1, 0x62, 0x3d, 0x7b, 0x0e, 0x5f, 0x8c, 0x24}};

struct IKoltCellValue : IUnknown {
  // S_OK with *pResult (empty on entry) what Value answers for the 0-based
  // column nColumn of the current row. S_FALSE, *pResult left empty, for
  // anything else (no current row, no such column, a conversion that
  // failed): the caller makes the dispatch call, which reports it.
  virtual HRESULT GetCellValue(LONG nColumn, VARIANT* pResult) = 0;

protected:
  ~IKoltCellValue() = default;
};
