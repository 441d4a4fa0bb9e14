// The unit of work's owner: counting changes, committing, rolling back,
// steps, and a unit the engine or the server ended by itself.
#include "engine/UnitOfWork.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "afx/MsgBox.h"
#include "engine/GridSourceView.h"
#include "engine/ViewEngineSupport.h"
#include "foundations/BusyIndicator.h"
#include "foundations/KoltWrappers.h"

namespace {

// A commit the user's Cancel ended while it waited for another user's lock.
constexpr LONG kCancelledWait = -952;

}  // namespace

CUnitOfWork::CUnitOfWork(IGridSourceView& view) : m_view(view) {}

CUnitOfWork::~CUnitOfWork() = default;

void CUnitOfWork::Join(IUnitParticipant* pParticipant) {
  if (pParticipant && std::find(m_participants.begin(), m_participants.end(), pParticipant) == m_participants.end())
    m_participants.push_back(pParticipant);
}

void CUnitOfWork::Leave(IUnitParticipant* pParticipant) {
  m_participants.erase(std::remove(m_participants.begin(), m_participants.end(), pParticipant), m_participants.end());
}

IAConnection* CUnitOfWork::Connection() const {
  IAConnection* pConnection = m_view.GetConnection();
  return pConnection && pConnection->m_lpDispatch ? pConnection : nullptr;
}

void CUnitOfWork::Mark() {
  IAConnection* pConnection = Connection();
  m_pMarked = pConnection;
  m_nMark = pConnection ? pConnection->GetUnitsEnded() : -1;
}

void CUnitOfWork::Reset() {
  m_nPending = 0;
  m_steps.clear();
  Mark();
}

void CUnitOfWork::DetachAll() {
  const std::vector<IUnitParticipant*> participants = m_participants;
  m_participants.clear();
  for (IUnitParticipant* p : participants) p->UnitDetached();
}

void CUnitOfWork::Restart() {
  // A new session: nothing of an earlier one is left, and whatever it held
  // was lost with it (said by whoever found the connection gone).
  m_steps.clear();
  Mark();
}

BOOL CUnitOfWork::IsAutoCommit() const {
  IAServer* pServer = m_view.GetServer();
  return pServer && pServer->GetAutoCommit();
}

void CUnitOfWork::Wrote(int nCount) {
  CheckEnded(CString());
  // Where every statement commits by itself the change is stored already:
  // the unit holds nothing that its end could undo.
  if (IsAutoCommit()) return;
  m_nPending += nCount;
}

BOOL CUnitOfWork::CheckEnded(const CString& strReason) {
  IAConnection* pConnection = Connection();
  if (!pConnection || m_bEnding) return FALSE;
  if (pConnection != m_pMarked || m_nMark < 0) {
    Mark();
    return FALSE;
  }
  if (pConnection->GetUnitsEnded() == m_nMark) return FALSE;
  // Where every statement commits by itself no unit holds anything: a
  // deadlock, a lock timeout or a lost connection undid the failing
  // statement alone, and its caller says so.
  if (IsAutoCommit()) {
    Mark();
    return FALSE;
  }
  Lose(strReason);
  return TRUE;
}

void CUnitOfWork::ReportFailure(const CString& strText) {
  if (!CheckEnded(strText) && !strText.IsEmpty()) AfxMessageBox(strText, MB_OK);
}

void CUnitOfWork::EndAfterError(const CString& strReason) {
  if (CheckEnded(strReason)) return;
  // The component still holds a unit the caller cannot go on with: it ends
  // here, so that what the form shows and what the database holds agree.
  if (IAConnection* pConnection = Connection(); pConnection && pConnection->GetIsConnected())
    CKoltResult(pConnection->Rollback());
  Lose(strReason);
}

void CUnitOfWork::Lose(const CString& strReason, BOOL bTell) {
  ++m_nLosses;
  m_bEnding = TRUE;
  m_nPending = 0;
  m_steps.clear();
  Mark();
  CUnitLoss loss;
  // A participant may leave while it is told (a grid read again).
  const std::vector<IUnitParticipant*> participants = m_participants;
  for (IUnitParticipant* p : participants)
    if (std::find(m_participants.begin(), m_participants.end(), p) != m_participants.end()) p->UnitLost(loss);
  Mark();
  m_bEnding = FALSE;
  // What shows as pending again, and what was undone alone, each under
  // its own words.
  CString strText = strReason;
  if (loss.pending.GetSize() || loss.undone.GetSize()) {
    if (!strText.IsEmpty()) strText += "\n\n";
    strText += EngineString(IDS_ENG_UNIT_LOST);
    CString strGap;
    for (const auto& [nId, pLines] : {std::pair{IDS_ENG_UNIT_LOST_PENDING, &loss.pending},
                                      std::pair{IDS_ENG_UNIT_LOST_UNDONE, &loss.undone}}) {
      if (!pLines->GetSize()) continue;
      CString strList;
      for (INT_PTR i = 0; i < pLines->GetSize(); ++i) strList += "\n" + (*pLines)[i];
      CString strPart = EngineString(nId);
      strPart.Replace("%1", strList);
      strText += strGap + strPart;
      strGap = "\n\n";
    }
  }
  if (!strText.IsEmpty() && bTell) AfxMessageBox(strText, MB_OK | MB_ICONEXCLAMATION);
}

BOOL CUnitOfWork::Commit() {
  IAConnection* pConnection = Connection();
  if (!pConnection) return TRUE;
  if (CheckEnded(CString())) return FALSE;
  if (m_nPending < 1) return TRUE;
  // A commit can wait for other users' locks: the busy state shows meanwhile.
  CBusyIndicator busy(pConnection, CString());
  CKoltResult committed(pConnection->Commit());
  busy.End();
  if (!committed.IsError()) {
    m_nPending = 0;
    m_steps.clear();
    Mark();
    const std::vector<IUnitParticipant*> participants = m_participants;
    for (IUnitParticipant* p : participants) p->UnitCommitted();
    return TRUE;
  }
  const BOOL bKept = pConnection->GetIsConnected() && pConnection->GetUnitsEnded() == m_nMark;
  // A refused commit stores nothing; where the engine keeps the unit (a
  // deferred constraint, or a wait for another program's reader that the
  // user cancelled, on the embedded engine) it could never be stored as it
  // is, and ends here: a unit kept would hold the engine's lock, and every
  // other program's reads with it, until this user wrote again.
  if (bKept) CKoltResult(pConnection->Rollback());
  // The component's text of a cancelled statement says the rest of the unit
  // stays, which does not hold for a commit.
  Lose(committed.GetCode() == kCancelledWait ? EngineString(IDS_ENG_COMMIT_CANCELLED) : committed.GetDescription());
  return FALSE;
}

BOOL CUnitOfWork::Rollback(BOOL bAsk) {
  IAConnection* pConnection = Connection();
  if (!pConnection) return TRUE;
  if (CheckEnded(CString())) return TRUE;
  if (m_nPending < 1) return TRUE;
  BOOL bAsked = FALSE;
  if (bAsk && m_nPending > 1) {
    CString strCount;
    if (EngineMessageBox(IDS_ENG_ROLLBACK_N, IsAutoCommit() ? MB_OK : MB_OKCANCEL, FormatRowCount(strCount, m_nPending)) ==
        IDCANCEL)
      return FALSE;
    bAsked = TRUE;
  }
  CKoltResult rolledBack(pConnection->Rollback());
  if (rolledBack.IsError() && pConnection->GetIsConnected() && rolledBack.GetCode() != KoltDispatch::kErrConnectionLost)
    rolledBack.Show();
  // The user who confirmed the rollback knows what it undoes.
  Lose(CString(), !bAsked);
  return TRUE;
}

BOOL CUnitOfWork::EndReading() {
  IAConnection* pConnection = Connection();
  if (!pConnection || m_nPending > 0 || !m_steps.empty()) return FALSE;
  if (CheckEnded(CString())) return TRUE;
  // A unit without changes stores nothing: a refusal loses nothing either.
  CKoltResult committed(pConnection->Commit());
  Mark();
  return TRUE;
}

BOOL CUnitOfWork::BeginStep() {
  IAConnection* pConnection = Connection();
  if (!pConnection) return TRUE;
  // A connection the server ended logs on again first, as the form's next
  // statement would (a unit it held is lost, and said so).
  if (!pConnection->GetIsConnected()) {
    std::unique_ptr<IAStatement> pStatement(m_view.CreateStatement());
    if (!pStatement) return FALSE;
    pStatement->ReleaseDispatch();
  }
  CheckEnded(CString());
  CKoltResult begun(pConnection->BeginStep());
  if (begun.IsError()) {
    if (!CheckEnded(begun.GetDescription())) begun.Show();
    return FALSE;
  }
  m_steps.push_back(m_nPending);
  return TRUE;
}

void CUnitOfWork::EndStep(BOOL bUndo) {
  IAConnection* pConnection = Connection();
  if (!pConnection || m_steps.empty()) return;
  const int nBefore = m_steps.back();
  m_steps.pop_back();
  if (CheckEnded(CString())) return;
  CKoltResult ended(pConnection->EndStep(bUndo));
  if (ended.IsError()) {
    if (!CheckEnded(ended.GetDescription())) ended.Show();
    return;
  }
  if (bUndo) m_nPending = std::min(m_nPending, nBefore);
  // A unit that holds nothing after its step was taken back, or kept
  // without a change, ends, so that no lock or open transaction the step
  // took keeps other users waiting; where the form's search cursor would
  // not outlive a commit it waits for its own end.
  IAServer* pServer = m_view.GetServer();
  const SHORT nType = pServer ? pServer->GetServerType() : 0;
  if (m_nPending == 0 && m_steps.empty() && nType != 3 && nType != 4 && nType != 15) EndReading();
}
