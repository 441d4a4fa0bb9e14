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

// The cells of ConvertValue, one after the other; text and bytes go to the
// block's buffer, which the cells point into. When the buffer has to grow
// the cells written so far are moved along with it.
struct CellSink {
  std::vector<KoltCell>& cells;
  std::string& bytes;  // its size is its room; used the bytes written
  std::size_t used = 0;
  KoltCell* cell = nullptr;  // the cell being written
  ULONG rowBytes = 0;        // of the row being written

  // Cells are reused from block to block: each is written whole.
  void Null() { *cell = KoltCell{}; }
  void I2(SHORT n) {
    *cell = KoltCell{};
    cell->vt = VT_I2;
    cell->iVal = n;
  }
  void I4(LONG n) {
    *cell = KoltCell{};
    cell->vt = VT_I4;
    cell->lVal = n;
  }
  void R8(double d) {
    cell->vt = VT_R8;
    cell->nLength = 0;
    cell->dblVal = d;
  }
  [[gnu::always_inline]] void Text(const char* p, std::size_t n, std::size_t pad) { Store(VT_BSTR, p, n, pad); }
  void Bytes(std::string_view b) { Store(VT_ARRAY | VT_UI1, b.data(), b.size(), 0); }
  // Text and Store are inlined where each form calls them: a call would
  // cost what a short cell's copy does.
  [[gnu::always_inline]] void Store(VARTYPE vt, const char* p, std::size_t n, std::size_t pad) {
    const std::size_t end = used + n + pad;
    if (end > bytes.size()) Grow(end);
    char* at = bytes.data() + used;
    CopyShort(at, p, n);
    if (pad) std::memset(at + n, ' ', pad);
    used = end;
    cell->vt = vt;
    cell->pText = at;
    cell->nLength = ULONG(n + pad);
    rowBytes += cell->nLength;
  }
  // Room grows by doubling, so that a cell costs its bytes' copy; rarely,
  // as the buffer is kept from block to block, and from a first room that
  // holds a block of short rows.
  [[gnu::noinline]] void Grow(std::size_t end) {
    const char* was = bytes.data();
    bytes.resize(std::max({end, 2 * bytes.size(), std::size_t(32768)}));
    for (KoltCell* c = cells.data(); c != cell; ++c)
      if (c->vt == VT_BSTR || c->vt == (VT_ARRAY | VT_UI1)) c->pText = bytes.data() + (c->pText - was);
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
  CellSink sink{m_cells, m_bytes};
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
      nColumns = m_forms.size();
    }
    // Cells and row sizes are kept from block to block, grown by doubling
    // from room for the rows asked for (up to a block of 256).
    if (const std::size_t need = std::size_t(nRows + 1) * nColumns; need > m_cells.size())
      m_cells.resize(std::max({need, 2 * m_cells.size(), std::size_t(std::min<LONG>(nMaxRows, 256)) * nColumns}));
    if (std::size_t(nRows) >= m_rowBytes.size())
      m_rowBytes.resize(std::max(std::size_t(std::min<LONG>(nMaxRows, 256)), 2 * m_rowBytes.size()));
    KoltCell* cells = m_cells.data() + std::size_t(nRows) * nColumns;
    sink.rowBytes = 0;
    // The row's values where the cursor keeps them, else in one call;
    // column by column only to report why there are none.
    // The columns' forms and the views are read through pointers of their
    // own: the bytes the cells write could be any object's to the compiler.
    const ColumnForm* forms = m_forms.data();
    if (stmt.rowViews(m_views)) {
      const kolt::ValueView* views = m_views.data();
      for (std::size_t j = 0; j < nColumns; ++j) {
        sink.cell = cells + j;
        ConvertValue(views[j], forms[j], connection, sink);
      }
    } else if (const kolt::Value* values = stmt.rowValues()) {
      for (std::size_t j = 0; j < nColumns; ++j) {
        sink.cell = cells + j;
        ConvertValue(values[j], forms[j], connection, sink);
      }
    } else {
      std::size_t j = 0;
      for (; j < nColumns; ++j) {
        const kolt::Value* value = stmt.value(j);
        if (!value) break;
        sink.cell = cells + j;
        ConvertValue(*value, forms[j], connection, sink);
      }
      if (j < nColumns) {
        // As Value answers: an error object in place of the row.
        pBlock->nSqlCode = -1;
        pBlock->pError = NewError(stmt.valueStatus(j));
        break;
      }
    }
    m_rowBytes[std::size_t(nRows)] = sink.rowBytes;
  }
  pBlock->nRows = nRows;
  pBlock->nColumns = LONG(nColumns);
  pBlock->pCells = m_cells.data();
  pBlock->pRowBytes = m_rowBytes.data();
  return S_OK;
}

}  // namespace kolt
