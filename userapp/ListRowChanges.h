// CListRowChanges: the row changes of one list view of a form in the
// form's unit of work. A list writes each row the user changes at once
// (the single-row edit dialog); while the unit holds such a write, the
// change is kept here with the values the row held and the values typed.
// A unit that ends without it (a refused commit, a cancelled wait at
// COMMIT, a unit the engine or the server ended) gives it back pending:
// the list, read again, shows the typed values on their row (a row typed
// for insertion after the rows read), closing, a new search and Clear ask
// about them, and Yes writes each again as the user's own change, its old
// values checked, so that a row another user changed meanwhile is a
// conflict, not an overwrite.
#pragma once

#include <vector>

#include "afx/Array.h"
#include "afx/Coll.h"
#include "afx/String.h"
#include "engine/UnitOfWork.h"

class CCorvelOb;
class COrlundView;
struct CRowChangeRequest;

// One change of a list row, as the request that wrote it described it.
struct CListRowWrite {
  int nCode = 0;  // CRowChangeRequest's kInsert, kUpdate, kDelete
  CString strTable;
  CStringArray columns;
  CWordArray types;
  CStringArray newValues, oldValues;
  // Per old value, nonzero where the row held NULL; empty when not known.
  CByteArray oldNulls;
  // The columns of the table's key among them, where all are there: the
  // row is found by its key once another user changed its other values.
  std::vector<int> keyAt;
};

class CListRowChanges : public IUnitParticipant {
public:
  CListRowChanges(COrlundView& view, CCorvelOb* pList) : m_view(view), m_pList(pList) {}
  ~CListRowChanges() override;
  CListRowChanges(const CListRowChanges&) = delete;
  CListRowChanges& operator=(const CListRowChanges&) = delete;

  // The request's change was written: a pending change of the same row
  // goes (written again), and the unit keeps the change while it holds
  // changes (under auto-commit it is stored already), one entry a row.
  void Written(const CRowChangeRequest& request, CUnitOfWork& unit, const std::vector<int>& keyAt = {});
  // The request's change went with a unit the engine or the server ended
  // under it: it is pending, as the unit's other changes are.
  void LostWithUnit(const CRowChangeRequest& request, const std::vector<int>& keyAt = {});
  // The changes a lost unit gave back, in the order they were made.
  std::vector<CListRowWrite>& Pending() { return m_pending; }
  const std::vector<CListRowWrite>& Pending() const { return m_pending; }

  void UnitCommitted() override { m_held.clear(); }
  void UnitLost(CUnitLoss& loss) override;
  void UnitDetached() override { m_pUnit = nullptr; }

private:
  // A pending change of the request's row goes.
  void DropSameRow(const CRowChangeRequest& request);
  // The change joins the entry of its row among writes, one entry a row:
  // FALSE when none holds its row.
  static BOOL MergeSameRow(std::vector<CListRowWrite>& writes, const CListRowWrite& write);
  static CListRowWrite WriteOf(const CRowChangeRequest& request, const std::vector<int>& keyAt);

  COrlundView& m_view;
  CCorvelOb* m_pList;
  CUnitOfWork* m_pUnit = nullptr;
  std::vector<CListRowWrite> m_held;
  std::vector<CListRowWrite> m_pending;
};
