// CUnitOfWork: the one owner of the unit of work on a form's connection.
// Everything that writes on that connection (the form's own fields, its
// grids in either save mode, its list views, the SQL action) counts its
// changes here and ends the unit only through it; nothing else commits or
// rolls back the form's connection. The owner knows every participant that
// holds changes in the unit, so that whatever ends the unit (a commit, a
// commit the database refused, a rollback, a unit the engine or the server
// ended by itself) reaches all of them at once: after a commit each takes
// its changes as stored; after anything else each shows what it wrote in
// the unit as not written again, with the values the user typed, and the
// user is told in one message what was undone.
//
// A question about one change (a confirmation's Cancel) takes back that
// change alone: the change runs as a step of the unit (the component's
// savepoint), which the answer keeps or undoes, and the rest of the unit
// stays as it was.
#pragma once

#include <vector>

#include "afx/Coll.h"
#include "afx/String.h"
#include "foundations/ConnectionUnit.h"
#include "win32/Win32.h"

class IAConnection;
class IGridSourceView;

// What a lost unit took back, as its participants tell it, a line for each
// kind of change and holder: changes that show again as not written, with
// the values typed (pending), and changes undone that keep nothing typed
// (a form's delete, a statement of the SQL action). A row written more
// than once in the unit counts once.
struct CUnitLoss {
  CStringArray pending;
  CStringArray undone;
};

// One holder of changes in the unit.
class IUnitParticipant {
public:
  virtual ~IUnitParticipant() = default;
  // The unit's changes are stored: what the participant wrote is written.
  virtual void UnitCommitted() = 0;
  // The unit ended without its changes: what the participant wrote in it
  // shows as not written again (its typed values pending), one entry a
  // row, its next write checked against the row as the unit first found it.
  virtual void UnitLost(CUnitLoss& loss) = 0;
  // The unit's owner goes before the participant: it must not be asked
  // again.
  virtual void UnitDetached() {}
};

class CUnitOfWork : public IConnectionUnit {
public:
  explicit CUnitOfWork(IGridSourceView& view);
  ~CUnitOfWork() override;
  CUnitOfWork(const CUnitOfWork&) = delete;
  CUnitOfWork& operator=(const CUnitOfWork&) = delete;

  void Join(IUnitParticipant* pParticipant);
  void Leave(IUnitParticipant* pParticipant);

  // Changes the unit holds, uncommitted: what a commit stores and a
  // rollback undoes.
  int GetPendingCount() const { return m_nPending; }
  // How many units have ended without their changes: a caller writing
  // rows one by one compares it before and after each row, and stops as
  // soon as its unit is lost, whichever call found it.
  LONG GetLosses() const { return m_nLosses; }
  // A change was made in the unit (nCount rows or statements). A unit that
  // ended since the last look is taken as lost first: the change is the
  // first of a new one. Under a server that commits each statement the
  // change is stored already and nothing is counted.
  void Wrote(int nCount = 1);
  // The server commits each statement by itself: no unit holds changes.
  BOOL IsAutoCommit() const;
  // The connection logged on (again): a new session, a new unit.
  void Restart();

  // Stores what the unit holds. TRUE when it is stored, or held nothing.
  // A commit the database refused, or whose wait for another user's lock
  // the user cancelled, has said why; the unit is then rolled back (the
  // engine keeps none of its locks) and every participant shows its
  // changes as not written, pending.
  BOOL Commit();
  // Ends the unit without storing it; with bAsk the user confirms first
  // when it holds more than one change (FALSE: cancelled, nothing undone).
  BOOL Rollback(BOOL bAsk);
  // Ends a unit that holds no change (its read locks go); a unit that
  // holds changes waits for its own end.
  BOOL EndReading() override;
  // A unit the engine or the server ended (a lost connection, a deadlock,
  // a lock timeout, a full disk) is lost with all it held: every
  // participant is told, and the user gets one message, strReason first.
  // TRUE when it had ended (the reason has then been shown).
  BOOL CheckEnded(const CString& strReason);
  void CheckEnded() override { CheckEnded(CString()); }
  void ReportFailure(const CString& strText) override;
  // After an error the caller takes as the end of the unit: the unit is
  // rolled back if the component still holds it, and lost either way.
  void EndAfterError(const CString& strReason);

  // A step that a question about it may take back alone. BeginStep FALSE:
  // no step could be set (shown); the change is not to be made.
  BOOL BeginStep();
  // Keeps the step's changes in the unit, or undoes them (bUndo).
  void EndStep(BOOL bUndo);

  // The unit's connection changed (a new connection for the form).
  void Reset();
  // The form goes: no participant is told anything more.
  void DetachAll();

private:
  IAConnection* Connection() const;
  // Reads the connection's count of ended units as the unit's own.
  void Mark();
  // Every participant told of the loss; one message with the reason and
  // what was undone.
  void Lose(const CString& strReason, BOOL bTell = TRUE);

  IGridSourceView& m_view;
  std::vector<IUnitParticipant*> m_participants;
  int m_nPending = 0;
  LONG m_nLosses = 0;
  // The connection and its count of ended units when this unit began.
  IAConnection* m_pMarked = nullptr;
  LONG m_nMark = -1;
  // Per open step, the changes the unit held when it began: an undone
  // step gives back its own.
  std::vector<int> m_steps;
  BOOL m_bEnding = FALSE;
};

// One step of the unit: begun by Begin, kept by Keep; a step neither kept
// nor undone when its scope ends is undone (a change abandoned half way
// leaves nothing in the unit).
class CUnitStep {
public:
  explicit CUnitStep(CUnitOfWork& unit) : m_unit(unit) {}
  ~CUnitStep() { Undo(); }
  CUnitStep(const CUnitStep&) = delete;
  CUnitStep& operator=(const CUnitStep&) = delete;
  // FALSE when the step could not be set (shown).
  BOOL Begin() {
    if (!m_bOpen) m_bOpen = m_unit.BeginStep();
    return m_bOpen;
  }
  BOOL IsOpen() const { return m_bOpen; }
  void Keep() { End(FALSE); }
  void Undo() { End(TRUE); }

private:
  void End(BOOL bUndo) {
    if (!m_bOpen) return;
    m_bOpen = FALSE;
    m_unit.EndStep(bUndo);
  }
  CUnitOfWork& m_unit;
  BOOL m_bOpen = FALSE;
};
