// A list view's row changes in the form's unit of work: kept while the
// unit holds them, given back pending when it ends without them.
#include "userapp/ListRowChanges.h"

#include <algorithm>

#include "engine/RowChange.h"
#include "engine/ViewEngineSupport.h"
#include "userapp/OrlundView.h"
#include "velmora/CorvelOb.h"

namespace {

BOOL SameTexts(const CStringArray& a, const CStringArray& b) {
  if (a.GetSize() != b.GetSize()) return FALSE;
  for (INT_PTR i = 0; i < a.GetSize(); ++i)
    if (a[i] != b[i]) return FALSE;
  return TRUE;
}

}  // namespace

CListRowChanges::~CListRowChanges() {
  if (m_pUnit) m_pUnit->Leave(this);
}

void CListRowChanges::DropSameRow(const CRowChangeRequest& request) {
  const int nCode = request.nChangeCode;
  // An update or delete names the row by the values it held, an insert by
  // the values typed.
  auto same = [&](const CListRowWrite& write) {
    if (write.strTable != *request.pTable) return false;
    if (write.nCode == CRowChangeRequest::kInsert || nCode == CRowChangeRequest::kInsert)
      return write.nCode == nCode && SameTexts(write.newValues, *request.pNewValues);
    return SameTexts(write.oldValues, *request.pOldValues) != FALSE;
  };
  m_pending.erase(std::remove_if(m_pending.begin(), m_pending.end(), same), m_pending.end());
}

CListRowWrite CListRowChanges::WriteOf(const CRowChangeRequest& request, const std::vector<int>& keyAt) {
  CListRowWrite write;
  write.nCode = request.nChangeCode;
  write.strTable = *request.pTable;
  write.columns.Copy(*request.pColumnNames);
  if (request.pSqlTypes) write.types.Copy(*request.pSqlTypes);
  write.newValues.Copy(*request.pNewValues);
  write.oldValues.Copy(*request.pOldValues);
  if (request.pOldNulls && request.pOldNulls->GetSize() == write.oldValues.GetSize())
    write.oldNulls.Copy(*request.pOldNulls);
  write.keyAt = keyAt;
  return write;
}

BOOL CListRowChanges::MergeSameRow(std::vector<CListRowWrite>& writes, const CListRowWrite& write) {
  if (write.nCode == CRowChangeRequest::kInsert) return FALSE;
  // The entry of the row the change was made on: its values after the
  // entry's write are the change's old values (its key's, where the list
  // shows all of its key).
  auto holds = [&](const CListRowWrite& entry) {
    if (entry.strTable != write.strTable || entry.nCode == CRowChangeRequest::kDelete ||
        entry.newValues.GetSize() != write.oldValues.GetSize())
      return false;
    if (!entry.keyAt.empty() && entry.keyAt == write.keyAt) {
      for (int k : entry.keyAt)
        if (k >= write.oldValues.GetSize() || entry.newValues[k] != write.oldValues[k]) return false;
      return true;
    }
    return SameTexts(entry.newValues, write.oldValues) != FALSE;
  };
  auto found = std::find_if(writes.begin(), writes.end(), holds);
  if (found == writes.end()) return FALSE;
  // One entry a row: it keeps the values the row had before the first of
  // its changes and takes the values of the last; a row inserted stays an
  // insert, and one deleted after it leaves nothing to give back.
  if (write.nCode == CRowChangeRequest::kDelete) {
    if (found->nCode == CRowChangeRequest::kInsert) {
      writes.erase(found);
      return TRUE;
    }
    found->nCode = CRowChangeRequest::kDelete;
    found->newValues.Copy(found->oldValues);
    return TRUE;
  }
  found->newValues.Copy(write.newValues);
  if (found->nCode == CRowChangeRequest::kInsert) {
    found->oldValues.Copy(write.newValues);
    found->oldNulls.RemoveAll();
  }
  return TRUE;
}

void CListRowChanges::Written(const CRowChangeRequest& request, CUnitOfWork& unit, const std::vector<int>& keyAt) {
  if (!request.pTable || !request.pColumnNames || !request.pNewValues || !request.pOldValues) return;
  // A pending change of the same row was written again (or the row deleted).
  DropSameRow(request);
  // A write the unit does not hold (stored already) has nothing to give back.
  if (unit.GetPendingCount() == 0) return;
  const CListRowWrite write = WriteOf(request, keyAt);
  if (!MergeSameRow(m_held, write)) m_held.push_back(write);
  m_pUnit = &unit;
  unit.Join(this);
}

void CListRowChanges::LostWithUnit(const CRowChangeRequest& request, const std::vector<int>& keyAt) {
  if (!request.pTable || !request.pColumnNames || !request.pNewValues || !request.pOldValues) return;
  DropSameRow(request);
  // Its row's earlier change in the unit, given back with it, takes it.
  const CListRowWrite write = WriteOf(request, keyAt);
  if (!MergeSameRow(m_pending, write)) m_pending.push_back(write);
  m_view.ReloadList(m_pList);
}

void CListRowChanges::UnitLost(CUnitLoss& loss) {
  if (m_held.empty()) return;
  CString strText = EngineString(IDS_ENG_UNIT_LOST_LIST), strCount;
  strText.Replace("%1", m_pList ? m_pList->GetCode() : CString());
  strText.Replace("%2", FormatRowCount(strCount, long(m_held.size())));
  loss.pending.Add(strText);
  for (CListRowWrite& write : m_held) m_pending.push_back(std::move(write));
  m_held.clear();
  // The list shows what the table holds again, with the typed rows on it.
  m_view.ReloadList(m_pList);
}
