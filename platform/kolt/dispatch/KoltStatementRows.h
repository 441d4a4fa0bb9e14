// The statement's row-block reader: rows fetched as Fetch fetches them,
// each value converted as Value converts it, kept in cells and one buffer
// of bytes that the next block reuses. Its references are the statement's.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "kolt/KoltRowBlockReader.h"
#include "kolt/Value.h"
#include "kolt/dispatch/KoltValueConvert.h"

namespace kolt {

class CKoltStatement;

class CKoltStatementRows final : public IKoltRowBlockReader {
public:
  explicit CKoltStatementRows(CKoltStatement& owner) : m_owner(owner) {}
  CKoltStatementRows(const CKoltStatementRows&) = delete;
  CKoltStatementRows& operator=(const CKoltStatementRows&) = delete;
  ~CKoltStatementRows() = default;

  HRESULT QueryInterface(REFIID riid, void** ppvObject) override;
  ULONG AddRef() override;
  ULONG Release() override;
  HRESULT ReadRows(LONG nFirstRow, LONG nMaxRows, KoltRowBlock* pBlock) override;

private:
  CKoltStatement& m_owner;
  std::vector<KoltCell> m_cells;  // the block's first, kept for the next
  std::vector<ULONG> m_rowBytes;
  std::string m_bytes;  // of the block's cells, from its start
  std::vector<kolt::ValueView> m_views;  // of the row being read
  std::vector<koltdisp::ColumnForm> m_forms;  // of the statement's columns
};

}  // namespace kolt
