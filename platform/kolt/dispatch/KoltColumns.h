// A result-column collection: the description of a statement's columns
// when it was asked for, or columns a caller loads (a form archive sets the
// count, then each column's properties).
#pragma once

#include <memory>
#include <vector>

#include "kolt/dispatch/KoltCall.h"
#include "kolt/Engine.h"

namespace kolt {

class CKoltColumns : public koltdisp::CKoltDispatchObject {
public:
  // words: the engine's reserved words, given to the columns a caller loads.
  explicit CKoltColumns(std::vector<kolt::ColumnInfo> columns,
                        std::shared_ptr<const kolt::ReservedWords> words = nullptr)
      : m_columns(std::move(columns)), m_words(std::move(words)) {}

  std::vector<kolt::ColumnInfo>& Columns() { return m_columns; }

  static const CDispatchTable& Table();

protected:
  const CDispatchTable& GetDispatchTable() const override { return Table(); }

private:
  HRESULT OnIsError(CDispatchCall& c) { return c.ReturnBool(FALSE); }
  HRESULT OnGetCount(CDispatchCall& c) { return c.ReturnI2(SHORT(m_columns.size())); }
  HRESULT OnSetCount(CDispatchCall& c);
  HRESULT OnItem(CDispatchCall& c);

  std::vector<kolt::ColumnInfo> m_columns;
  std::shared_ptr<const kolt::ReservedWords> m_words;
};

}  // namespace kolt
