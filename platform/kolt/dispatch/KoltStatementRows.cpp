// The statement's row-block reader.
#include "kolt/dispatch/KoltStatementRows.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "win32/ShortCopy.h"
#include "kolt/dispatch/KoltStatement.h"
#include "kolt/dispatch/KoltValueConvert.h"

using namespace koltdisp;

namespace {

// A cell of ConvertValue; text and bytes go to the block's buffer, whose
// address is known only when the block is complete: until then the cell's
// pText holds their offset in it.
struct CellSink {
  KoltCell& cell;
  std::string& bytes;  // its size is its room; used the bytes written
  std::size_t& used;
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
  void Bytes(std::string_view b) { Store(VT_ARRAY | VT_UI1, b.data(), b.size(), 0); }
  // Room grows by doubling, so that a cell costs its bytes' copy; out of
  // the way of the copy, which is all a cell costs otherwise.
  [[gnu::noinline]] void Grow(std::size_t end) { bytes.resize(std::max(end, 2 * bytes.size())); }
  void Store(VARTYPE vt, const char* p, std::size_t n, std::size_t pad) {
    cell.vt = vt;
    cell.pText = reinterpret_cast<const char*>(std::uintptr_t(used));
    const std::size_t end = used + n + pad;
    if (end > bytes.size()) Grow(end);
    char* at = bytes.data() + used;
    CopyShort(at, p, n);
    if (pad) std::memset(at + n, ' ', pad);
    used = end;
    cell.nLength = ULONG(n + pad);
    rowBytes += cell.nLength;
  }
};

bool HasBytes(const KoltCell& cell) { return cell.vt == VT_BSTR || cell.vt == (VT_ARRAY | VT_UI1); }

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
  m_rowBytes.clear();
  m_used = 0;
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
    if (nRows == 0) {
      // The columns' forms once a block: they hold for every row.
      m_forms.clear();
      for (const kolt::ColumnInfo& column : stmt.columns()) m_forms.emplace_back(column);
    }
    nColumns = m_forms.size();
    const std::size_t nFirst = m_cells.size();
    m_cells.resize(nFirst + nColumns);
    ULONG nBytes = 0;
    // The row's values where the cursor keeps them, else in one call;
    // column by column only to report why there are none.
    if (stmt.rowViews(m_views)) {
      for (std::size_t j = 0; j < nColumns; ++j) {
        CellSink sink{m_cells[nFirst + j], m_bytes, m_used, nBytes};
        ConvertValue(m_views[j], m_forms[j], connection, sink);
      }
      m_rowBytes.push_back(nBytes);
      continue;
    }
    const kolt::Value* values = stmt.rowValues();
    for (std::size_t j = 0; j < nColumns; ++j) {
      const kolt::Value* value = values ? values + j : stmt.value(j);
      if (!value) {
        // As Value answers: an error object in place of the row.
        m_cells.resize(nFirst);
        pBlock->nSqlCode = -1;
        pBlock->pError = NewError(stmt.valueStatus(j));
        break;
      }
      CellSink sink{m_cells[nFirst + j], m_bytes, m_used, nBytes};
      ConvertValue(*value, m_forms[j], connection, sink);
    }
    if (pBlock->pError) break;
    m_rowBytes.push_back(nBytes);
  }
  for (KoltCell& cell : m_cells)
    if (HasBytes(cell)) cell.pText = m_bytes.data() + reinterpret_cast<std::uintptr_t>(cell.pText);
  pBlock->nRows = nRows;
  pBlock->nColumns = LONG(nColumns);
  pBlock->pCells = m_cells.data();
  pBlock->pRowBytes = m_rowBytes.data();
  return S_OK;
}

}  // namespace kolt
