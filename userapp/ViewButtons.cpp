// Services every SQL action of the form view uses: the standard action
// buttons switched off while an action runs, one button enabled or focused
// by its action, value texts, and the form's validation rules checked for
// a row operation with the failed rules shown.
#include <map>
#include <utility>
#include <vector>

#include "afx/MsgBox.h"
#include "engine/EngineText.h"
#include "engine/GridWindow.h"
#include "userapp/ViewEngineHost.h"
#include "engine/ViewEngineSupport.h"
#include "formmodel/PanelAttributes.h"
#include "formmodel/RuleGroup.h"
#include "formmodel/RuleOb.h"
#include "foundations/SqlTypes.h"
#include "ui/Wnd.h"
#include "userapp/OrlundApp.h"
#include "userapp/OrlundDoc.h"
#include "userapp/OrlundView.h"

namespace {
// These numbers name caption texts, not controls: a button is found by comparing its action
// caption with the text loaded for the number.
enum : UINT {
  kSearch = 32934, kInsert = 32818, kUpdate = 32949, kDelete = 32792, kNextRow = 32835, kPrevRow = 33076,
  kClear = 32779, kRevert = 32857, kCommit = 32845, kClose = 32780, kHelp = 32815, kExit = 32807,
};
const CString kNoText;

// The action captions, read once: the string table does not change while
// the program runs.
const CString& CachedCaption(UINT nId) {
  // Callers hold references into this map while more captions are added; a std::map leaves its
  // elements in place then, so those references stay valid.
  static std::map<UINT, CString> captions;
  auto it = captions.find(nId);
  if (it == captions.end()) it = captions.emplace(nId, EngineString(nId)).first;
  return it->second;
}
}  // namespace

void COrlundView::EnableActionButton(BOOL bEnable, UINT nCaptionId) {
  const CString& strCaption = CachedCaption(nCaptionId);
  for (INT_PTR i = 0; i < GetObCount(); ++i) {
    CCorvelOb* pOb = GetOb(i);
    if (!GetObjectCtrl(pOb) || GetActionCaption(pOb) != strCaption) continue;
    if (CWnd* pWnd = ControlWindowOf(pOb)) pWnd->EnableWindow(bEnable);
    // The search ends at the first object with this caption, even if it has no window; a later
    // button with the same action is left as it is.
    return;
  }
}

// Windows gives the keyboard focus to enabled windows only, so a button that SetActionButtonsBusy
// switched off has to be enabled before this call.
void COrlundView::FocusActionButton(UINT nCaptionId) {
  const CString& strCaption = CachedCaption(nCaptionId);
  for (INT_PTR i = 0; i < GetObCount(); ++i) {
    CCorvelOb* pOb = GetOb(i);
    if (!GetObjectCtrl(pOb) || GetActionCaption(pOb) != strCaption) continue;
    if (CWnd* pWnd = ControlWindowOf(pOb)) pWnd->SetFocus();
    break;
  }
}

// The calls come in pairs: TRUE starts the wait cursor and disables the twelve buttons, FALSE ends
// the cursor and enables by fixed rules, without regard to earlier states. With bKeepRowButtons,
// Update, Delete, Next Row and Prev Row are left for the caller to set.
void COrlundView::SetActionButtonsBusy(BOOL bBusy, BOOL bKeepRowButtons) {
  // Every action runs through here twice: the form's buttons are looked for
  // again only when its objects have changed since.
  const INT_PTR nObs = GetObCount();
  BOOL bSame = INT_PTR(m_actionButtonObs.size()) == nObs;
  // Equal counts are not enough: if objects A, B, C became A, D, C, the count is still 3 and only
  // the comparison at index 1 starts a rebuild.
  for (INT_PTR i = 0; bSame && i < nObs; ++i) bSame = m_actionButtonObs[size_t(i)] == GetOb(i);
  if (!bSame) {
    m_actionButtonObs.clear();
    m_actionButtons.clear();
    for (INT_PTR i = 0; i < nObs; ++i) {
      CCorvelOb* pOb = GetOb(i);
      m_actionButtonObs.push_back(pOb);
      if (ControlKindOf(pOb) == VyrControlKind::button && GetObjectCtrl(pOb))
        m_actionButtons.emplace_back(GetActionCaption(pOb), pOb);
    }
  }
  auto enable = [&](UINT nId, BOOL bEnable) {
    const CString& strCaption = CachedCaption(nId);
    for (const auto& [strAction, pOb] : m_actionButtons)
      if (strAction == strCaption) {
        if (CWnd* pWnd = ControlWindowOf(pOb)) pWnd->EnableWindow(bEnable);
        return;
      }
  };
  if (bBusy) {
    BeginWaitCursor();
    for (UINT nId : {kSearch, kInsert, kUpdate, kDelete, kNextRow, kPrevRow, kClear, kRevert, kCommit, kClose, kHelp,
                     kExit})
      enable(nId, FALSE);
    return;
  }
  EndWaitCursor();
  CPanelAttributes* pPanel = GetPanelAttributes();
  // On a form whose panel has no table, Search, Insert, Next Row and Prev Row stay disabled after
  // the action.
  const BOOL bTables = pPanel && pPanel->GetTableCount() > 0;
  if (!bKeepRowButtons) {
    enable(kDelete, TRUE);
    enable(kUpdate, TRUE);
    if (bTables) {
      enable(kNextRow, TRUE);
      enable(kPrevRow, TRUE);
    }
  }
  for (UINT nId : {kClear, kClose, kExit, kHelp, kRevert, kCommit}) enable(nId, TRUE);
  if (bTables) {
    enable(kInsert, TRUE);
    enable(kSearch, TRUE);
  }
}

// The conversion is done inside value itself, so the caller's variant holds a string afterwards.
// VT_EMPTY gives the text used for entering NULL, and a value that cannot be converted gives an
// empty text.
CString& COrlundView::VariantToText(CString& strOut, VARIANT& value, short nSqlType) {
  if (value.vt == VT_EMPTY) {
    strOut = EngineHost().GetEnterNullAs();
    return strOut;
  }
  if (value.vt != VT_BSTR && FAILED(VariantChangeType(&value, &value, 0, VT_BSTR))) {
    strOut.Empty();
    return strOut;
  }
  strOut = AfxBstrToString(value.bstrVal);
  const int nBase = SqlBaseType(nSqlType);
  // A decimal such as "1.5E+3" is passed on for expansion, "1500" is not; other types keep their
  // exponent.
  if ((nBase == SQLTYPE_DECIMAL || nBase == SQLTYPE_NUMERIC) && strOut.FindOneOf("Ee") >= 0)
    ExpandSqlNumberExponent(strOut);
  return strOut;
}

const CString& COrlundView::GetDisplayNullText() const {
  COrlundApp* pApp = OrlundApp();
  return pApp ? pApp->GetDisplayNullAs() : kNoText;
}

// The leading :: is needed: without it the name would find this member again and the call would
// never end.
CString& COrlundView::FormatRowCount(CString& strOut, long nCount) { return ::FormatRowCount(strOut, nCount); }

// TRUE lets the operation go on, also when there is no document; on FALSE the user has already
// been told why.
BOOL COrlundView::CheckUpdateRules(int nEvent) {
  COrlundDoc* pDoc = GetOrlundDoc();
  if (!pDoc) return TRUE;
  CObArray failures;
  if (pDoc->GetRuleGroup().Check(nEvent, &EngineHost(), m_pConnection, &failures)) return TRUE;
  ShowRuleViolations(failures);
  return FALSE;
}

// A single failed rule names one control to go to. Several are alternatives, so their messages are
// joined, three of them with two separators, and the focus is not moved.
void COrlundView::ShowRuleViolations(CObArray& failures) {
  if (failures.GetSize() == 1) {
    auto* pRule = static_cast<CRuleOb*>(failures[0]);
    pRule->ShowMessage();
    FocusControl(pRule->GetTargetId(), 0);
    return;
  }
  CString strText = "At least one of the following rules must be satisfied:\r\n\r\n";
  for (INT_PTR i = 0; i < failures.GetSize(); ++i) {
    if (i > 0) strText += "\r\n\r\n--OR--\r\n\r\n";
    strText += static_cast<CRuleOb*>(failures[i])->GetMessage();
  }
  AfxMessageBox(strText, MB_OK | MB_ICONEXCLAMATION);
}

// Call this before SetActionButtonsBusy(TRUE, ...), which would otherwise have disabled the
// buttons already. A button the form lacks, or one without a window, is not recorded, so restoring
// skips it.
CRowButtonStates SaveRowButtonStates(COrlundView& view) {
  CRowButtonStates saved;
  for (UINT nId : {kUpdate, kDelete, kNextRow, kPrevRow}) {
    const CString& strCaption = CachedCaption(nId);
    for (INT_PTR i = 0; i < view.GetObCount(); ++i) {
      CCorvelOb* pOb = view.GetOb(i);
      if (!COrlundView::GetObjectCtrl(pOb) || view.GetActionCaption(pOb) != strCaption) continue;
      if (CWnd* pWnd = ControlWindowOf(pOb)) saved.states.emplace_back(nId, pWnd->IsWindowEnabled());
      break;
    }
  }
  return saved;
}

void RestoreRowButtonStates(COrlundView& view, const CRowButtonStates& saved) {
  for (const auto& [nId, bEnabled] : saved.states) view.EnableActionButton(bEnabled, nId);
}

BOOL WriteFormGridChanges(COrlundView& view, BOOL* pWritten) {
  if (pWritten) *pWritten = FALSE;
  for (INT_PTR i = 0; i < view.GetObCount(); ++i) {
    IFormGridWindow* pGrid = FormGridOf(view.GetOb(i));
    if (!pGrid || !pGrid->HasUnwrittenChanges()) continue;
    // Set before the write is tried, so the caller sees TRUE even when the grid refuses. A refusal
    // ends the loop: grids before it stay written, later ones are not tried.
    if (pWritten) *pWritten = TRUE;
    if (!pGrid->WriteUnwrittenChanges()) return FALSE;
  }
  return TRUE;
}
