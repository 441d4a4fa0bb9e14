// The SQL status object's members.
#include "kolt/dispatch/KoltSqlStatus.h"

#include <climits>

#include "kolt/KoltDispatchIds.h"

namespace kolt {

// Answers dispatch reads of a statement's outcome and hands out a direct interface for its
// SQLCODE. That interface is a member whose AddRef and Release go to the status itself, so a
// reference through either keeps the whole object alive. Row count and message are adjusted only
// as they are read.
HRESULT CKoltSqlStatus::QueryInterface(REFIID riid, void** ppvObject) {
  if (ppvObject && riid == IID_IKoltSqlCode) {
    *ppvObject = static_cast<IKoltSqlCode*>(&m_code);
    AddRef();
    return S_OK;
  }
  return CDispatchObject::QueryInterface(riid, ppvObject);
}

HRESULT CKoltSqlStatus::OnRowCount(CDispatchCall& c) {
  // No count (a query, a SET) reads as 0 rows changed.
  std::int64_t n = m_rowCount < 0 ? 0 : m_rowCount;
  // A count of 3000000000 does not fit a LONG and reads as 2147483647.
  return c.ReturnI4(n > INT32_MAX ? INT32_MAX : LONG(n));
}

HRESULT CKoltSqlStatus::OnMessage(CDispatchCall& c) {
  if (!m_message.empty()) return c.ReturnString(m_message.c_str());
  // The fixed text for SQLCODE 100, no further row, is used only when the outcome brought no
  // message.
  if (m_sqlcode == 100) return c.ReturnString("沒有其他的列。");
  return c.ReturnString("");
}

const CDispatchTable& CKoltSqlStatus::Table() {
  using Id = KoltDispatch::SqlStatus;
  static const CDispatchTable table = CDispatchTable::Build<CKoltSqlStatus>({
      {KoltDispatch::Error::IsError, DISPATCH_PROPERTYGET, "IsError", &CKoltSqlStatus::OnIsError},
      {Id::SqlCode, DISPATCH_PROPERTYGET, "SqlCode", &CKoltSqlStatus::OnSqlCode},
      {Id::SqlState, DISPATCH_PROPERTYGET, "SqlState", &CKoltSqlStatus::OnSqlState},
      {Id::RowCount, DISPATCH_PROPERTYGET, "RowCount", &CKoltSqlStatus::OnRowCount},
      {Id::MessageVariant, DISPATCH_METHOD, "MessageVariant", &CKoltSqlStatus::OnMessage},
  });
  return table;
}

}  // namespace kolt
