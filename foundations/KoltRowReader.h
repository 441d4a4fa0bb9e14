// Reading a statement's rows in blocks: through the component's row-block
// reader when the statement has one, else by Fetch and Value calls, with
// the same cells either way. A block's cells stay valid until the next Read.
#pragma once

#include <cstddef>
#include <deque>
#include <vector>

#include "com/OleVariant.h"
#include "foundations/KoltWrappers.h"
#include "kolt/KoltRowBlockReader.h"

class CKoltRowReader {
public:
  // The statement must outlive the reader.
  explicit CKoltRowReader(IAStatement& statement);
  ~CKoltRowReader();
  CKoltRowReader(const CKoltRowReader&) = delete;
  CKoltRowReader& operator=(const CKoltRowReader&) = delete;

  // Fetches up to nMaxRows rows, the first at the 0-based position
  // nFirstRow (-1: the next row), stopping at the end of the rows or at a
  // fetch that fails. Without the component's reader a Value that answers
  // an error object throws it as IAError*, as GetValueChecked does.
  void Read(LONG nFirstRow, LONG nMaxRows);

  LONG GetRowCount() const { return m_block.nRows; }
  LONG GetColumnCount() const { return m_block.nColumns; }
  const KoltCell* GetRow(LONG nRow) const { return m_block.pCells + std::size_t(nRow) * std::size_t(m_block.nColumns); }
  // The bytes of a row's text and byte values.
  ULONG GetRowBytes(LONG nRow) const { return m_block.pRowBytes[nRow]; }
  // How the last block ended: 0 with every row asked for, 100 at the end
  // of the rows, negative when a fetch failed.
  LONG GetSqlCode() const { return m_block.nSqlCode; }
  BOOL IsEnd() const { return m_block.nSqlCode == 100; }
  // The error object of the fetch that failed; the reader keeps it until
  // the next Read unless TakeError gives it away.
  LPDISPATCH GetError() const { return m_block.pError; }
  LPDISPATCH TakeError();
  // Whether the component's own reader serves the rows.
  BOOL IsDirect() const { return m_pReader != nullptr; }

  // The value as Value would have answered it.
  static void CellToVariant(const KoltCell& cell, VARIANT& out);

private:
  void ReadByDispatch(LONG nFirstRow, LONG nMaxRows);
  void ReleaseError();

  IAStatement& m_statement;
  IKoltRowBlockReader* m_pReader = nullptr;
  KoltRowBlock m_block;
  // The dispatch way's block.
  std::vector<KoltCell> m_cells;
  std::vector<ULONG> m_rowBytes;
  std::deque<COleVariant> m_values;  // where the cells point: never moved
};

// An error object's description in a message box, as a failed fetch shows
// it; a failure to show it is swallowed.
void ShowKoltErrorMessage(LPDISPATCH lpError);
