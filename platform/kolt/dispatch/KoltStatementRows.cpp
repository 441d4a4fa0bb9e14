// The statement's row-block reader.
#include "kolt/dispatch/KoltStatementRows.h"

#include "kolt/dispatch/KoltStatement.h"
#include "kolt/dispatch/KoltValueConvert.h"

using namespace koltdisp;

namespace {

constexpr std::size_t kNoBytes = std::size_t(-1);

// A cell of ConvertValue; text and bytes go to the block's buffer, whose
// address is known only when the block is complete.
struct CellSink {
  KoltCell& cell;
  std::size_t& offset;
  std::string& bytes;
  ULONG& rowBytes;

  void Null() { cell.vt = VT_EMPTY; }
  void I2(SHORT n) {
    cell.vt = VT_I2;
    cell.iVal = n;
  }
  void I4(LONG n) {
    cell.vt = VT_I4;
    cell.lVal = n;
  }
  void R8(double d) {
    cell.vt = VT_R8;
    cell.dblVal = d;
  }
  void Text(const char* p, std::size_t n, std::size_t pad) { Store(VT_BSTR, p, n, pad); }
  void Bytes(const std::string& b) { Store(VT_ARRAY | VT_UI1, b.data(), b.size(), 0); }
  void Store(VARTYPE vt, const char* p, std::size_t n, std::size_t pad) {
    cell.vt = vt;
    offset = bytes.size();
    bytes.append(p, n);
    if (pad) bytes.append(pad, ' ');
    cell.nLength = ULONG(n + pad);
    rowBytes += cell.nLength;
  }
};

}  // namespace

namespace kolt {

HRESULT CKoltStatementRows::QueryInterface(REFIID riid, void** ppvObject) {
  return m_owner.QueryInterface(riid, ppvObject);
}

ULONG CKoltStatementRows::AddRef() { return m_owner.AddRef(); }

ULONG CKoltStatementRows::Release() { return m_owner.Release(); }

HRESULT CKoltStatementRows::ReadRows(LONG nFirstRow, LONG nMaxRows, KoltRowBlock* pBlock) {
  if (!pBlock) return E_POINTER;
  if (nMaxRows < 1 || nFirstRow < -1) return E_INVALIDARG;
  *pBlock = KoltRowBlock();
  m_cells.clear();
  m_offsets.clear();
  m_rowBytes.clear();
  m_bytes.clear();
  kolt::Statement& stmt = m_owner.Engine();
  CKoltConnection::CEngineCall call(*m_owner.Connection());
  if (call.Refused()) {
    pBlock->nSqlCode = -1;
    pBlock->pError = call.NewRefusedError();
    return S_OK;
  }
  kolt::Connection* connection = m_owner.Connection()->Engine();
  LONG nRows = 0;
  std::size_t nColumns = 0;
  for (; nRows < nMaxRows; ++nRows) {
    const kolt::Status st = stmt.fetch(nFirstRow < 0 ? -1 : std::int64_t(nFirstRow) + nRows);
    if (st.error) {
      pBlock->nSqlCode = st.sqlcode < 0 ? LONG(st.sqlcode) : -1;
      pBlock->pError = NewError(st);
      break;
    }
    // The component's fetch answers 0 with a row, 100 without.
    if (st.sqlcode != 0) {
      pBlock->nSqlCode = LONG(st.sqlcode);
      break;
    }
    const auto& columns = stmt.columns();
    nColumns = columns.size();
    const std::size_t nFirst = m_cells.size();
    m_cells.resize(nFirst + nColumns);
    m_offsets.resize(nFirst + nColumns, kNoBytes);
    ULONG nBytes = 0;
    // The row's values in one call; column by column only to report why
    // there are none.
    const kolt::Value* values = stmt.rowValues();
    for (std::size_t j = 0; j < nColumns; ++j) {
      const kolt::Value* value = values ? values + j : stmt.value(j);
      if (!value) {
        // As Value answers: an error object in place of the row.
        m_cells.resize(nFirst);
        m_offsets.resize(nFirst);
        pBlock->nSqlCode = -1;
        pBlock->pError = NewError(stmt.valueStatus(j));
        break;
      }
      CellSink sink{m_cells[nFirst + j], m_offsets[nFirst + j], m_bytes, nBytes};
      ConvertValue(*value, columns[j], connection, sink);
    }
    if (pBlock->pError) break;
    m_rowBytes.push_back(nBytes);
  }
  for (std::size_t i = 0; i < m_cells.size(); ++i)
    if (m_offsets[i] != kNoBytes) m_cells[i].pText = m_bytes.data() + m_offsets[i];
  pBlock->nRows = nRows;
  pBlock->nColumns = LONG(nColumns);
  pBlock->pCells = m_cells.data();
  pBlock->pRowBytes = m_rowBytes.data();
  return S_OK;
}

}  // namespace kolt
