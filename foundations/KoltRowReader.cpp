// Reading a statement's rows in blocks.
#include "foundations/KoltRowReader.h"

#include <cstring>

#include "afx/MsgBox.h"
#include "com/OleException.h"
#include "foundations/KoltErrors.h"

// One query settles the way for the reader's whole life: a null dispatch pointer, a refusal or a
// null answer leaves m_pReader null, and Read then fetches row by row. The reference gained here
// is given back in the destructor.
CKoltRowReader::CKoltRowReader(IAStatement& statement) : m_statement(statement) {
  void* p = nullptr;
  if (LPDISPATCH lpDispatch = statement.m_lpDispatch;
      lpDispatch && SUCCEEDED(lpDispatch->QueryInterface(IID_IKoltRowBlockReader, &p)) && p)
    m_pReader = static_cast<IKoltRowBlockReader*>(p);
}

CKoltRowReader::~CKoltRowReader() {
  ReleaseError();
  if (m_pReader) m_pReader->Release();
}

void CKoltRowReader::ReleaseError() {
  if (m_block.pError) m_block.pError->Release();
  m_block.pError = nullptr;
}

LPDISPATCH CKoltRowReader::TakeError() {
  LPDISPATCH p = m_block.pError;
  m_block.pError = nullptr;
  return p;
}

void CKoltRowReader::Read(LONG nFirstRow, LONG nMaxRows) {
  // The old error goes first, since resetting the block would overwrite the pointer to it.
  ReleaseError();
  m_block = KoltRowBlock();
  if (!m_pReader) return ReadByDispatch(nFirstRow, nMaxRows);
  const HRESULT hr = m_pReader->ReadRows(nFirstRow, nMaxRows, &m_block);
  if (FAILED(hr)) {
    m_block = KoltRowBlock();
    AfxThrowOleException(hr);
  }
}

// Fills vectors that the block then points into. The cells borrow their text from m_values, so
// both are emptied together before new rows come.
void CKoltRowReader::ReadByDispatch(LONG nFirstRow, LONG nMaxRows) {
  m_cells.clear();
  m_rowBytes.clear();
  const LONG nColumns = m_statement.GetLongProperty13();
  m_values.clear();
  LONG nRows = 0;
  for (; nRows < nMaxRows; ++nRows) {
    // With nFirstRow 100 the third pass asks for row 102; a negative start asks for the next row
    // each time.
    LPDISPATCH lpStatus = m_statement.Fetch(COleVariant(nFirstRow < 0 ? LONG(-1) : LONG(nFirstRow + nRows)));
    // The wrapper owns the status, so it is released on each pass even when GetValueChecked
    // throws.
    IAError status(lpStatus, TRUE);
    if (!lpStatus) {
      m_block.nSqlCode = -1;
      break;
    }
    if (status.GetIsError()) {
      const LONG nCode = status.GetCode();
      // An error object has to read as a failure: code -204 is kept, while 0 or 100 becomes -1.
      m_block.nSqlCode = nCode < 0 ? nCode : -1;
      m_block.pError = status.DetachDispatch();
      break;
    }
    const LONG nCode = status.GetCode();
    // The row is not counted: with 100 on the third fetch, nRows stays 2.
    if (nCode != 0) {
      m_block.nSqlCode = nCode;
      break;
    }
    ULONG nBytes = 0;
    for (LONG j = 0; j < nColumns; ++j) {
      COleVariant& value = m_values.emplace_back(m_statement.GetValueChecked(j));
      KoltCell cell{};
      cell.vt = value.vt;
      switch (value.vt) {
        case VT_I2: cell.iVal = value.iVal; break;
        case VT_I4: cell.lVal = value.lVal; break;
        case VT_R8: cell.dblVal = value.dblVal; break;
        case VT_BSTR:
          cell.pText = value.bstrVal;
          cell.nLength = value.bstrVal ? SysStringLen(value.bstrVal) : 0;
          break;
        case VT_ARRAY | VT_UI1:
          cell.pText = value.parray ? static_cast<const char*>(value.parray->pvData) : nullptr;
          cell.nLength = value.parray ? value.parray->rgsabound[0].cElements : 0;
          break;
        default: cell.vt = VT_EMPTY; break;
      }
      nBytes += cell.nLength;
      m_cells.push_back(cell);
    }
    m_rowBytes.push_back(nBytes);
  }
  // The pointers are taken after the loop because push_back may move the vectors' storage.
  m_block.nRows = nRows;
  m_block.nColumns = nColumns;
  m_block.pCells = m_cells.data();
  m_block.pRowBytes = m_rowBytes.data();
}

// Clears out first, so it must come in as an initialized VARIANT; an allocation that fails leaves
// it VT_EMPTY.
void CKoltRowReader::CellToVariant(const KoltCell& cell, VARIANT& out) {
  VariantClear(&out);
  switch (cell.vt) {
    case VT_I2: out.vt = VT_I2; out.iVal = cell.iVal; return;
    case VT_I4: out.vt = VT_I4; out.lVal = cell.lVal; return;
    case VT_R8: out.vt = VT_R8; out.dblVal = cell.dblVal; return;
    case VT_BSTR:
      out.bstrVal = SysAllocStringLen(cell.pText, UINT(cell.nLength));
      out.vt = out.bstrVal ? VT_BSTR : VT_EMPTY;
      return;
    case VT_ARRAY | VT_UI1: {
      SAFEARRAY* psa = SafeArrayCreateVector(VT_UI1, 0, cell.nLength);
      if (!psa) return;
      if (cell.nLength) std::memcpy(psa->pvData, cell.pText, cell.nLength);
      out.vt = VT_ARRAY | VT_UI1;
      out.parray = psa;
      return;
    }
    default: return;
  }
}

void ShowKoltErrorMessage(LPDISPATCH lpError) {
  if (!lpError) return;
  // FALSE leaves the reference with the caller.
  IAError error(lpError, FALSE);
  try {
    AfxMessageBox(error.GetDescription().GetString(), MB_OK);
  } catch (CException* e) {
    e->Delete();
  }
}
