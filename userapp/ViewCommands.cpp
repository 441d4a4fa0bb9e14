// The form view's commands: the Edit menu on the focused control, list-view
// notifications passed on to their list, the tip texts of the form objects,
// setting the connection's user information, the zoom editor, editing a
// large object outside the form, the rich-edit text tools, the CURRENT
// SQLID of the form's server and the decryption password.
#include <cstdio>
#include <cstdlib>

#include "afx/MsgBox.h"
#include "foundations/BusyIndicator.h"
#include "foundations/HexText.h"
#include "foundations/KoltWrappers.h"
#include "foundations/VyrColumn.h"
#include "formmodel/PanelAttributes.h"
#include "afx/CmdTarget.h"
#include "ui/CommCtrl.h"
#include "ui/FrameWnd.h"
#include "grid/DecryptionPasswordDlg.h"
#include "userapp/OrlundView.h"
#include "userapp/SqlIdDlg.h"
#include "userapp/ViewCommandIds.h"
#include "velmora/CorvelCtrl.h"
#include "grid/ZoomDlg.h"
#include "grid/RichEditCtrlExt.h"

namespace {

constexpr UINT kPostListSelection = WM_USER + 111;
constexpr UINT kPostListColumnClick = WM_USER + 110;
constexpr LONG kUserInfoCancelled = 33720;
constexpr LONG kUnitOfWorkLost = 33057;

// The windows the Edit menu's clipboard commands act on.
BOOL IsTextWindow(CWnd* pWnd) {
  return COrlundView::IsCtrlType(pWnd, "Edit") || COrlundView::IsCtrlType(pWnd, "RichEdit20A") ||
         COrlundView::IsCtrlType(pWnd, "RICHEDIT") || COrlundView::IsComboWnd(pWnd);
}

BOOL IsLobSqlType(short nType) {
  const short nBase = short(nType & ~1);
  return nBase == 404 || nBase == 408 || nBase == 412;
}

// The text of a SET ENCRYPTION PASSWORD statement: the password as a
// string literal, its apostrophes doubled so that it stays one literal.
CString EncryptionPasswordStatement(const CString& strPassword) {
  CString strLiteral;
  for (int i = 0; i < strPassword.GetLength(); ++i) {
    const char ch = strPassword[i];
    strLiteral += ch;
    if (ch == '\'') strLiteral += ch;
  }
  CString strSql = "SET ENCRYPTION PASSWORD='" + strLiteral + "'";
  WipeSecret(strLiteral);
  return strSql;
}

}  // namespace

// ---- Edit menu ----

void COrlundView::OnEditCopy() {
  if (GetGridCtrl() && IsGridCommandEnabled(1)) {
    ExecuteGridCommand(1);
    return;
  }
  CWnd* pFocus = CWnd::GetFocus();
  if (IsTextWindow(pFocus)) pFocus->SendMessage(WM_COPY);
}

void COrlundView::OnEditPaste() {
  CWnd* pFocus = CWnd::GetFocus();
  if (IsTextWindow(pFocus)) pFocus->SendMessage(WM_PASTE);
}

void COrlundView::OnEditCut() {
  CWnd* pFocus = CWnd::GetFocus();
  if (IsTextWindow(pFocus)) pFocus->SendMessage(WM_CUT);
}

void COrlundView::OnEditUndo() {
  CWnd* pFocus = CWnd::GetFocus();
  if (IsCtrlType(pFocus, "Edit") || IsCtrlType(pFocus, "RichEdit20A") || IsCtrlType(pFocus, "RICHEDIT"))
    pFocus->SendMessage(EM_UNDO);
}

// Edit > Delete clears the selection of the focused field (its enabling has
// always followed the same test as Cut).
void COrlundView::OnEditClear() {
  CWnd* pFocus = CWnd::GetFocus();
  if (IsTextWindow(pFocus)) pFocus->SendMessage(WM_CLEAR);
}

void COrlundView::OnUpdateEditUndo(CCmdUI* pCmdUI) { pCmdUI->Enable(CanEditCommand(0)); }
void COrlundView::OnUpdateEditCut(CCmdUI* pCmdUI) { pCmdUI->Enable(CanEditCommand(1)); }
void COrlundView::OnUpdateEditCopy(CCmdUI* pCmdUI) { pCmdUI->Enable(CanEditCommand(2)); }
void COrlundView::OnUpdateEditPaste(CCmdUI* pCmdUI) { pCmdUI->Enable(CanEditCommand(3)); }
void COrlundView::OnUpdateEditClear(CCmdUI* pCmdUI) { pCmdUI->Enable(CanEditCommand(4)); }

// ---- List-view notifications ----

BOOL COrlundView::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  // The list acts on these once the notification is over: the selection
  // message makes it read its own state, and the column click carries the
  // code (low word) and the clicked column (high word) as values.
  if (const auto* pHdr = reinterpret_cast<const NMHDR*>(lParam); pHdr && pHdr->hwndFrom) {
    const UINT nCode = UINT(pHdr->code);
    if (nCode == UINT(NM_CLICK) || nCode == UINT(LVN_KEYDOWN)) {
      ::PostMessage(pHdr->hwndFrom, kPostListSelection, wParam, 0);
    } else if (nCode == UINT(LVN_COLUMNCLICK)) {
      const auto* pList = reinterpret_cast<const NMLISTVIEW*>(lParam);
      ::PostMessage(pHdr->hwndFrom, kPostListColumnClick, wParam,
                    MAKELPARAM(WORD(pHdr->code), WORD(pList->iSubItem)));
    }
  }
  return CCorvelFmtView::OnNotify(wParam, lParam, pResult);
}

// ---- Tool tips ----

void COrlundView::RegisterToolTips() {
  if (!m_toolTip.GetSafeHwnd() && !m_toolTip.Create(this)) return;
  m_toolTip.RemoveAllTools();
  for (INT_PTR i = 0; i < GetObCount(); ++i) {
    CCorvelOb* pOb = GetOb(i);
    CString strTip = pOb->GetTipText();
    if (strTip.IsEmpty()) continue;
    // The designer writes line breaks as the two characters \r and \n.
    strTip.Replace("\\r", "\r");
    strTip.Replace("\\n", "\n");
    CRect rc = DocToClient(pOb->GetRect());
    ClientToScreen(&rc);
    m_toolTip.AddTool(pOb, strTip, &rc, 0);
    // The object no longer shows a tip of its own.
    pOb->SetTipText("");
  }
  EnableToolTips(TRUE);
}

BOOL COrlundView::PreTranslateMessage(MSG* pMsg) {
  m_toolTip.RelayEvent(pMsg);
  switch (pMsg->message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
      if (pMsg->hwnd == m_hWnd || ::IsChild(m_hWnd, pMsg->hwnd)) m_bKeepOrigin = FALSE;
      break;
    default:
      break;
  }
  return CCorvelFmtView::PreTranslateMessage(pMsg);
}

// ---- User information of the connection ----

void COrlundView::OnViewSetUserInformation() {
  // The new user's connection shows no row: what the fields hold unwritten
  // is settled first, as before a new search.
  if (!SettleShownRow(TRUE) || SettlePendingRows(FALSE) == kPendingKept) return;
  if (!m_pConnection && !(m_pConnection = CreateConnection())) return;
  CString strBusy;
  strBusy.LoadString(viewids::kIdsSettingUserInfo);
  CBusyIndicator busy(m_pConnection, strBusy);
  LPDISPATCH lpResult = m_pConnection->SetUserInformation(LONG(AfxHandleToLong(m_hWnd)));
  if (lpResult) {
    IAError error(lpResult);
    if (error.GetIsError() && error.GetCode() != kUserInfoCancelled) AfxMessageBox(error.GetDescription(), MB_OK);
    return;
  }
  // The next action connects again with the new user.
  if (LPDISPATCH lpDisconnect = m_pConnection->Disconnect()) IAError(lpDisconnect).ReleaseDispatch();
  ClearControls(1);
  EnableActionButton(FALSE, viewids::kIdsNextRow);
  EnableActionButton(FALSE, viewids::kIdsPrevRow);
  m_bCursorForUpdate = FALSE;
  m_bCursorOpen = FALSE;
}

void COrlundView::OnUpdateViewSetUserInformation(CCmdUI* pCmdUI) {
  BOOL bEnable = TRUE;
  if (!m_bGridLayout && (m_bCursorForUpdate || GetPendingChangeCount() > 0)) bEnable = FALSE;
  if (GetGridPendingChangeCount() > 0) bEnable = FALSE;
  pCmdUI->Enable(bEnable);
}

// ---- Zoom ----

void COrlundView::OnEditZoom() {
  CZoomDlg dlg(nullptr);
  CWnd* pFocus = CWnd::GetFocus();
  if (!pFocus) return;
  CCorvelOb* pOb = m_pCurrentOb;
  auto* pCtrlOb = dynamic_cast<CCorvelCtrl*>(pOb);
  CWnd* pObWnd = pCtrlOb ? pCtrlOb->GetCtrlWnd() : nullptr;
  const BOOL bListBox = IsKindOfClass(pOb, "CVwListBox");
  if (bListBox) dlg.m_bReadOnly = TRUE;
  else if (IsKindOfClass(pOb, "CVwCombo") && pObWnd && (pObWnd->GetStyle() & 3) == CBS_DROPDOWNLIST) dlg.m_bReadOnly = TRUE;
  else if ((IsKindOfClass(pOb, "CVwEdit") || IsKindOfClass(pOb, "CVwMLEdit")) && pObWnd &&
           (pObWnd->GetStyle() & ES_READONLY))
    dlg.m_bReadOnly = TRUE;
  CString strText;
  if (bListBox && pObWnd) {
    const int nSel = int(pObWnd->SendMessage(LB_GETCURSEL));
    if (nSel >= 0) {
      const int nLen = int(pObWnd->SendMessage(LB_GETTEXTLEN, WPARAM(nSel)));
      if (nLen > 0) {
        pObWnd->SendMessage(LB_GETTEXT, WPARAM(nSel), reinterpret_cast<LPARAM>(strText.GetBuffer(nLen)));
        strText.ReleaseBuffer();
      }
    }
  } else {
    pFocus->GetWindowText(strText);
  }
  // A byte-array column shows hexadecimal digits; the dialog edits the
  // bytes they stand for. A field whose text is no whole hexadecimal bytes
  // (typed so) is zoomed as the text it is, and comes back unchanged when
  // left so.
  CVyrColumn* pColumn = GetColumnByCtrlId(int(GetObjectControlId(pOb)));
  const BOOL bBytes = pColumn && ShowsBytes(*pColumn) && IsHexText(strText.GetLength(), strText.GetString());
  if (bBytes) {
    BYTE* pBytes = HexToBytes(strText.GetLength(), strText.GetString());
    strText = pBytes ? CString(reinterpret_cast<const char*>(pBytes), strText.GetLength() / 2) : CString();
    std::free(pBytes);
  }
  dlg.m_strValue = strText;
  if (IsGridWnd(pFocus)) {
    ExecuteGridCommand(3);
    return;
  }
  if (m_nViewMode == 1 && GetGridCtrl()) {
    // The cell editor's grid zooms its own cell.
    if (CWnd* pGridWnd = pFocus->GetParent(); pGridWnd && IsGridWnd(pGridWnd)) {
      ExecuteGridCommand(3);
      pGridWnd->SetFocus();
    }
    return;
  }
  if (dlg.DoModal() != IDOK) return;
  CString strResult = dlg.m_strValue;
  if (bBytes) {
    char* pszHex = BytesToHex(strResult.GetLength(), reinterpret_cast<const BYTE*>(strResult.GetString()));
    if (!pszHex) return;
    strResult = CString(pszHex);
    std::free(pszHex);
  }
  pFocus->SetWindowText(strResult);
}

void COrlundView::OnUpdateEditZoom(CCmdUI* pCmdUI) {
  pCmdUI->Enable(CanEditCommand(5));
}

// ---- Large objects outside the form ----

BOOL COrlundView::IsLobEditObject(CCorvelOb* pOb) {
  if (!IsKindOfClass(pOb, "CVwEdit")) return FALSE;
  CVyrColumn* pColumn = GetColumnByCtrlId(int(GetObjectControlId(pOb)));
  return pColumn && (IsLobSqlType(pColumn->GetSqlType()) || pColumn->GetLongDataLobType() != -1);
}

void COrlundView::OnViewEditLob() {
  CCorvelOb* pOb = m_pCurrentOb;
  if (!IsLobEditObject(pOb)) return;
  CVyrColumn* pColumn = GetColumnByCtrlId(int(GetObjectControlId(pOb)));
  const int nStateBefore = pColumn->GetLobState();
  if (!pColumn->LaunchLob(GetColumnHost())) return;
  const BOOL bLongData = pColumn->GetLongDataLobType() != -1;
  if (nStateBefore == 1 && pColumn->GetLobState() != 1 && !bLongData) {
    // Only the locator was there; the edit now names the value it holds.
    CString strPlaceholder;
    auto* pCtrl = dynamic_cast<CCorvelCtrl*>(pOb);
    if (pColumn->GetLobPlaceholder(strPlaceholder) && pCtrl && pCtrl->GetCtrlWnd())
      pCtrl->GetCtrlWnd()->SetWindowText(strPlaceholder);
  } else if (pColumn->IsNewFile()) {
    return;
  }
  if (AfxMessageBox(viewids::kIdsEditLobDone, MB_OKCANCEL | MB_ICONINFORMATION) == IDOK) UpdateRow();
}

void COrlundView::OnUpdateViewEditLob(CCmdUI* pCmdUI) { pCmdUI->Enable(IsLobEditObject(m_pCurrentOb)); }

// ---- Rich-edit text tools ----

namespace {
template <void (CRichEditCtrlExt::*Tool)()>
void ApplyTextTool() {
  if (auto* pEdit = dynamic_cast<CRichEditCtrlExt*>(CWnd::GetFocus())) (pEdit->*Tool)();
}
}  // namespace

void COrlundView::OnTextAlignLeft() { ApplyTextTool<&CRichEditCtrlExt::AlignLeft>(); }
void COrlundView::OnTextAlignRight() { ApplyTextTool<&CRichEditCtrlExt::AlignRight>(); }
void COrlundView::OnTextAlignCenter() { ApplyTextTool<&CRichEditCtrlExt::AlignCenter>(); }
void COrlundView::OnTextBold() { ApplyTextTool<&CRichEditCtrlExt::ToggleBold>(); }
void COrlundView::OnTextItalic() { ApplyTextTool<&CRichEditCtrlExt::ToggleItalic>(); }
void COrlundView::OnTextUnderline() { ApplyTextTool<&CRichEditCtrlExt::ToggleUnderline>(); }
void COrlundView::OnTextBullet() { ApplyTextTool<&CRichEditCtrlExt::ToggleBullet>(); }
void COrlundView::OnTextFont() { ApplyTextTool<&CRichEditCtrlExt::ChooseFont>(); }
void COrlundView::OnTextColor() { ApplyTextTool<&CRichEditCtrlExt::ChooseColor>(); }

// ---- CURRENT SQLID and the decryption password ----

void COrlundView::OnSetCurrentSqlId() {
  CSqlIdDlg dlg;
  if (m_pServer) dlg.m_strServer = m_pServer->GetName();
  else if (CPanelAttributes* pPanel = GetPanelAttributes()) dlg.m_strServer = pPanel->GetServer();
  if (dlg.DoModal() != IDOK) return;
  SetCurrentSqlId(dlg.m_strSqlId);
}

void COrlundView::OnViewSetDecryptionPassword() {
  CDecryptionPasswordDlg dlg(nullptr);
  if (dlg.DoModal() != IDOK) return;
  try {
    IAStatement* pStatement = CreateStatement();
    if (!pStatement) return;
    m_bDecryptionPassword = TRUE;
    CString strSql = EncryptionPasswordStatement(dlg.m_strPassword);
    pStatement->SetSqlText(strSql);
    WipeSecret(strSql);
    LPDISPATCH lpResult = pStatement->Execute();
    if (lpResult && IAError(lpResult, FALSE).GetIsError()) {
      IAError error(lpResult, FALSE);
      if (!UnitEnded(error.GetDescription())) AfxMessageBox(error.GetDescription(), MB_OK | MB_ICONEXCLAMATION);
      m_bDecryptionPassword = FALSE;
    }
    if (lpResult) lpResult->Release();
    pStatement->ReleaseDispatch();
    delete pStatement;
    if (!m_bDecryptionPassword) return;
    if (GetGridCtrl()) RefreshGridAfterPassword();
    else if (!m_bCursorForUpdate) Search(-1, FALSE);
  } catch (CException* e) {
    e->ReportError();
    e->Delete();
    m_bDecryptionPassword = FALSE;
  }
}
