// The column collection's members.
#include "kolt/dispatch/KoltColumns.h"

#include "kolt/KoltDispatchIds.h"
#include "kolt/dispatch/KoltColumn.h"
#include "kolt/dispatch/KoltDispatchSupport.h"

using namespace koltdisp;

namespace kolt {

HRESULT CKoltColumns::OnSetCount(CDispatchCall& c) {
  SHORT n = c.ValueI2();
  // Growing appends default columns, while shrinking keeps the first n with their properties. A
  // negative count empties the collection.
  m_columns.resize(n > 0 ? size_t(n) : 0);
  // Columns that brought their own reserved words keep them; the others share the collection's.
  for (auto& col : m_columns)
    if (!col.reservedWords) col.reservedWords = m_words;
  return S_OK;
}

HRESULT CKoltColumns::OnItem(CDispatchCall& c) {
  // Positions are zero-based: with three columns, 0 to 2 are accepted. Each call makes a new
  // object over this same collection, so two objects for one position change the same column.
  long index = -1;
  if (c.IsMissingOrEmpty(0) || !ArgIndex(c, 0, index) || index < 0 || size_t(index) >= m_columns.size())
    return ReturnError(c, kErrNoSuchObject,
                       "結果只有 " + std::to_string(m_columns.size()) + " 個直欄：沒有指定的這一欄。");
  return c.ReturnDispatch(new CKoltColumn(this, size_t(index)));
}

const CDispatchTable& CKoltColumns::Table() {
  using Id = KoltDispatch::Columns;
  static const CDispatchTable table = CDispatchTable::Build<CKoltColumns>({
      {KoltDispatch::Error::IsError, DISPATCH_PROPERTYGET, "IsError", &CKoltColumns::OnIsError},
      {Id::Count, DISPATCH_PROPERTYGET, "Count", &CKoltColumns::OnGetCount},
      {Id::Count, DISPATCH_PROPERTYPUT, "Count", &CKoltColumns::OnSetCount},
      {Id::Item, DISPATCH_METHOD, "Item", &CKoltColumns::OnItem, 1},
  });
  return table;
}

}  // namespace kolt
