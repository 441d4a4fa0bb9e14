// The row object: values copied when it is made.
#include "kolt/dispatch/KoltRow.h"

#include "kolt/KoltDispatchIds.h"
#include "kolt/Statement.h"
#include "kolt/dispatch/KoltDispatchSupport.h"

using namespace koltdisp;

namespace kolt {

// Takes a snapshot of the statement's current values as VARIANTs, one per column, which Item
// serves by position and the destructor releases. A column for which the statement gives no value
// stays VT_EMPTY, so positions still match the columns.
CKoltRow::CKoltRow(const kolt::Statement& statement, kolt::Connection* connection) {
  const auto& columns = statement.columns();
  m_values.resize(columns.size());
  for (size_t i = 0; i < columns.size(); ++i) {
    VariantInit(&m_values[i]);
    if (const kolt::Value* v = statement.value(i)) ValueToVariant(*v, columns[i], connection, m_values[i]);
  }
}

CKoltRow::~CKoltRow() {
  // VariantClear frees what a VARIANT owns, such as a string; the vector alone would not.
  for (VARIANT& v : m_values) VariantClear(&v);
}

HRESULT CKoltRow::OnItem(CDispatchCall& c) {
  long index = -1;
  // The tests run in order: index is compared only after ArgIndex has accepted the argument.
  if (c.IsMissingOrEmpty(0) || !ArgIndex(c, 0, index) || index < 0 || size_t(index) >= m_values.size())
    return c.ReturnDispatch(
        NewError(kErrNoSuchObject, "此列只有 " + std::to_string(m_values.size()) + " 個直欄：沒有指定的這一欄。"));
  return c.ReturnVariant(m_values[size_t(index)]);
}

const CDispatchTable& CKoltRow::Table() {
  static const CDispatchTable table = CDispatchTable::Build<CKoltRow>({
      {KoltDispatch::Error::IsError, DISPATCH_PROPERTYGET, "IsError", &CKoltRow::OnIsError},
      {KoltDispatch::Row::Item, DISPATCH_METHOD, "Item", &CKoltRow::OnItem, 1},
  });
  return table;
}

}  // namespace kolt
