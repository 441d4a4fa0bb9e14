/*
 * Lets the user adapt the SELECT statements of the migrating forms to their target servers.
 * Choosing a link fills the control combo through FillControls, and choosing a control shows its
 * statement through ShowEntry. An edited text reaches the item's m_newTexts only through
 * ApplyShownStatement, after CheckStatement has tested it on the target server; the forms
 * themselves are not changed here. Before another statement is shown or the page is left by Back
 * or Finish, SettlePendingEdit deals with text that differs from m_strShown.
 */
#include "designerwizards/MigrateStatementsPg.h"

#include <memory>

#include "afx/MsgBox.h"
#include "designerwizards/MigrateWiz.h"
#include "formmodel/ActionBtnCtrl.h"
#include "formmodel/ListExtCtrlAttributes.h"
#include "formmodel/TextBoxCtrl.h"
#include "formmodel/VyrDoc.h"
#include "foundations/SqlStatement.h"
#include "res/vyr/resource.h"
#include "serverops/DesignerHost.h"
#include "serverops/KoltConnection.h"
#include "serverops/KoltEnterprise.h"
#include "serverops/KoltServer.h"
#include "serverops/ServerList.h"
#include "ui/DataExchange.h"

namespace vyr {

IMPLEMENT_DYNCREATE(CMigrateStatementsPg, CPropertyPage)

BEGIN_MESSAGE_MAP(CMigrateStatementsPg, CPropertyPage)
  ON_CONTROL(CBN_CLOSEUP, IDC_MIGRATE_LINK, OnLinkChosen)
  ON_CBN_SELCHANGE(IDC_MIGRATE_LINK, OnLinkChosen)
  ON_CBN_SELCHANGE(IDC_MIGRATE_CONTROL, OnControlChosen)
  ON_EN_CHANGE(IDC_MIGRATE_STATEMENT, OnStatementChanged)
  ON_BN_CLICKED(IDC_MIGRATE_APPLY, OnApplyStatement)
  ON_BN_CLICKED(IDC_MIGRATE_REVERT, OnRevert)
END_MESSAGE_MAP()

CMigrateStatementsPg::CMigrateStatementsPg() : CPropertyPage(IDD_MIGRATE_STATEMENTS) {}
CMigrateStatementsPg::~CMigrateStatementsPg() = default;

void CMigrateStatementsPg::DoDataExchange(CDataExchange* pDX) {
  CPropertyPage::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_MIGRATE_LINK, m_comboLink);
  DDX_Control(pDX, IDC_MIGRATE_CONTROL, m_comboControl);
}

// The links are collected anew on each visit, as the earlier pages may have changed targets or
// ticks. Only forms that have both a target and statements appear, and forms with the same link
// text share one entry.
BOOL CMigrateStatementsPg::OnSetActive() {
  CMigrateWiz* pWiz = CMigrateWiz::FromPage(this);
  if (pWiz) {
    m_comboLink.ResetContent();
    m_linkForms.clear();
    for (int i = 0; i < pWiz->m_items.GetSize(); ++i) {
      const CMigrateItem& item = pWiz->m_items[i];
      if (!item.IsMigrating() || !item.HasStatements()) continue;
      const CString strText = CMigrateWiz::LinkText(item);
      int n = m_comboLink.FindStringExact(-1, strText);
      if (n < 0) {
        n = m_comboLink.AddString(strText);
        // Inserted at the index the combo returned, so that m_linkForms matches the combo even if
        // it sorts its entries.
        m_linkForms.insert(m_linkForms.begin() + n, std::vector<int>());
      }
      m_linkForms[size_t(n)].push_back(i);
    }
    // FillControls recorded the last link in m_strLink; it is chosen again if it still exists,
    // else the first one is.
    const int nChosen = m_strLink.IsEmpty() ? -1 : m_comboLink.FindStringExact(-1, m_strLink);
    m_comboLink.SetCurSel(nChosen >= 0 ? nChosen : 0);
    FillControls();
    GetDlgItem(IDC_MIGRATE_APPLY)->EnableWindow(TRUE);
    pWiz->SetButtons(TRUE, FALSE, pWiz->CanFinish());
  }
  return CPropertyPage::OnSetActive();
}

void CMigrateStatementsPg::FillControls() {
  CMigrateWiz* pWiz = CMigrateWiz::FromPage(this);
  m_strLink.Empty();
  const int nLink = m_comboLink.GetCurSel();
  if (nLink >= 0) m_comboLink.GetLBText(nLink, m_strLink);
  m_comboControl.ResetContent();
  m_controls.clear();
  if (pWiz && nLink >= 0 && size_t(nLink) < m_linkForms.size())
    for (int i : m_linkForms[size_t(nLink)]) {
      CMigrateItem& item = pWiz->m_items[i];
      for (int e = 0; e < item.GetEntryCount(); ++e) {
        CFormCtrl* pCtrl = item.m_entries[size_t(e)].pCtrl;
        CString strText;
        strText.Format("%s(%s)", pCtrl->GetControlName(item.m_pDoc).GetString(), item.m_pDoc->GetTitle().GetString());
        const int n = m_comboControl.AddString(strText);
        // The holder of the statement: the button's action (or sub-action)
        // record, else the control's attribute record.
        void* pHolder = pCtrl->GetAttributes();
        if (auto* pButton = dynamic_cast<CActionBtnCtrl*>(pCtrl)) {
          CActionBtnAttributes& action = pButton->GetRecord();
          const int nNumber = int(item.m_numbers[e]);
          if (!action.IsAction(IDS_MIGRATE_SQL_ACTION) && nNumber < action.GetSubActionCount())
            pHolder = action.GetSubAction(nNumber);
        }
        m_comboControl.SetItemDataPtr(n, pHolder);
        // The pair is the form's index in the wizard's items and the statement's index within that
        // form.
        m_controls.emplace_back(i, e);
      }
    }
  m_comboControl.SetCurSel(0);
  ShowEntry();
}

// Finds the entry by m_nShown and not by the combo's current selection. When a selection change is
// reported the combo has already moved on, while the edit still holds the text of the previous
// entry. Returns null, leaving nEntry alone, when nothing is shown.
CMigrateItem* CMigrateStatementsPg::ShownEntry(int& nEntry) {
  CMigrateWiz* pWiz = CMigrateWiz::FromPage(this);
  if (!pWiz || m_nShown < 0 || size_t(m_nShown) >= m_controls.size()) return nullptr;
  nEntry = m_controls[size_t(m_nShown)].second;
  return &pWiz->m_items[m_controls[size_t(m_nShown)].first];
}

void CMigrateStatementsPg::ShowEntry() {
  m_nShown = m_comboControl.GetCurSel();
  int nEntry = -1;
  CMigrateItem* pItem = ShownEntry(nEntry);
  CString strText;
  BOOL bNew = FALSE;
  if (pItem) {
    // An empty new text means the statement is unchanged, so the one the control holds is shown
    // and there is nothing to revert.
    bNew = !pItem->m_newTexts[nEntry].IsEmpty();
    strText = bNew ? pItem->m_newTexts[nEntry] : CMigrateWiz::GetHeldStatement(*pItem, nEntry);
  }
  // Setting the text makes the edit send its change notification at once; the flag keeps
  // OnStatementChanged from taking that for typing.
  m_bShowing = TRUE;
  SetDlgItemText(IDC_MIGRATE_STATEMENT, strText);
  m_bShowing = FALSE;
  m_strShown = strText;
  GetDlgItem(IDC_MIGRATE_REVERT)->EnableWindow(bNew);
}

// TRUE means the caller may go on: nothing was edited, the edit was applied, or the user chose No.
// No stores nothing, so the item keeps its earlier text. FALSE, after Cancel or a failed check,
// means the caller must stay on the shown entry.
BOOL CMigrateStatementsPg::SettlePendingEdit() {
  int nEntry = -1;
  if (!m_comboControl.GetSafeHwnd() || !ShownEntry(nEntry)) return TRUE;
  CString strText;
  GetDlgItemText(IDC_MIGRATE_STATEMENT, strText);
  if (strText == m_strShown) return TRUE;
  switch (AfxMessageBox(IDS_MIGRATE_APPLY_ASK, MB_YESNOCANCEL | MB_ICONQUESTION)) {
    case IDYES:
      return ApplyShownStatement();
    case IDNO:
      return TRUE;
    default:
      GetDlgItem(IDC_MIGRATE_STATEMENT)->SetFocus();
      return FALSE;
  }
}

void CMigrateStatementsPg::OnLinkChosen() {
  CString strLink;
  if (m_comboLink.GetCurSel() >= 0) m_comboLink.GetLBText(m_comboLink.GetCurSel(), strLink);
  // Both the selection change and the closing of the drop-down lead here. Once the new link has
  // been taken over, the second notification finds the same text and stops.
  if (strLink == m_strLink) return;
  if (!SettlePendingEdit()) {
    m_comboLink.SetCurSel(m_comboLink.FindStringExact(-1, m_strLink));
    return;
  }
  FillControls();
}

void CMigrateStatementsPg::OnControlChosen() {
  if (m_comboControl.GetCurSel() == m_nShown) return;
  if (!SettlePendingEdit()) {
    // The combo has already moved, so it is put back to the entry whose text is still in the edit.
    m_comboControl.SetCurSel(m_nShown);
    return;
  }
  ShowEntry();
}

void CMigrateStatementsPg::OnStatementChanged() {
  // The edit reports its first text while the page is being made.
  CWnd* pApply = GetDlgItem(IDC_MIGRATE_APPLY);
  CWnd* pRevert = GetDlgItem(IDC_MIGRATE_REVERT);
  if (m_bShowing || !pApply || !pRevert) return;
  pApply->EnableWindow(TRUE);
  pRevert->EnableWindow(TRUE);
}

// Accepts a statement only if the target server can describe it and, where the control keeps
// column names for its value source, the result still has those columns. Without a host, server or
// connection it returns FALSE, so the statement cannot be applied.
BOOL CMigrateStatementsPg::CheckStatement(const CMigrateItem& item, int nEntry, const CString& strStatement) {
  IDesignerHost* pHost = DesignerHost();
  CKoltEnterprise* pRoot = DesignerEnterprise();
  if (!pHost || !pRoot || nEntry < 0 || nEntry >= item.GetEntryCount()) return FALSE;
  // Declared ahead of the statement object, which is given a pointer into it; locals are destroyed
  // in reverse order, so the server outlives the statement.
  std::unique_ptr<CKoltServer> pServer(pRoot->GetServer(item.m_strText3));
  if (!pServer) return FALSE;
  CKoltConnection* pConnection = pHost->GetServerConnection(item.m_strText3, TRUE);
  if (!pConnection) return FALSE;
  // References to the form's controls are values at run time.
  CString strSql = strStatement;
  // Works on a copy: the text stored later keeps its control references.
  CSqlStatement::ReplaceControlReferences(strSql);
  CSqlStatement statement(&pConnection->m_dispatch, &pServer->m_dispatch);
  if (!statement.DescribeSelect(strSql)) return FALSE;
  CFormCtrl* pCtrl = item.m_entries[size_t(nEntry)].pCtrl;
  // The kept columns belong to the value source, number 0. Replacement values and button actions
  // only need to be describable; the button test is separate because a first sub-action also has
  // number 0.
  if (item.m_numbers[nEntry] != 0 || dynamic_cast<CActionBtnCtrl*>(pCtrl)) return TRUE;
  auto* pRecord = dynamic_cast<CTextBoxAttributes*>(pCtrl->GetAttributes());
  if (!pRecord) return TRUE;
  // The columns the control keeps: a list or grid control's own list, else
  // the result columns known for its list.
  auto* pList = dynamic_cast<CListExtCtrlAttributes*>(pRecord);
  const CStringArray& names = pList ? pList->m_columnNames : pRecord->m_resultColumnNames;
  if (names.GetSize() == 0) return TRUE;
  // Count, order and names must all agree: if ID and NAME are kept, a statement giving NAME and ID
  // fails at the first column.
  BOOL bSame = statement.GetSize() == names.GetSize();
  for (INT_PTR i = 0; bSame && i < names.GetSize(); ++i) {
    bSame = statement[i].GetColumnName() == names[i];
    // Types are compared only as far as the control keeps them, and not for list and grid
    // controls. The casts compare 16 bits, so -5 and 65531 count as the same type.
    if (bSame && !pList && i < pRecord->m_resultColumnTypes.GetSize())
      bSame = USHORT(statement[i].GetSqlType()) == USHORT(pRecord->m_resultColumnTypes[i]);
  }
  if (!bSame) AfxMessageBox(IDS_MIGRATE_SELECT_INVALID, MB_OK | MB_ICONEXCLAMATION);
  return bSame;
}

BOOL CMigrateStatementsPg::ApplyShownStatement() {
  int nEntry = -1;
  CMigrateItem* pItem = ShownEntry(nEntry);
  if (!pItem) return FALSE;
  CString strText;
  GetDlgItemText(IDC_MIGRATE_STATEMENT, strText);
  if (!CheckStatement(*pItem, nEntry, strText)) {
    GetDlgItem(IDC_MIGRATE_STATEMENT)->SetFocus();
    return FALSE;
  }
  // From here the text counts as the entry's new statement, and m_strShown follows it so that the
  // same text is not asked about again.
  pItem->m_newTexts[nEntry] = strText;
  m_strShown = strText;
  GetDlgItem(IDC_MIGRATE_REVERT)->EnableWindow(TRUE);
  GetDlgItem(IDC_MIGRATE_APPLY)->EnableWindow(FALSE);
  return TRUE;
}

void CMigrateStatementsPg::OnApplyStatement() { ApplyShownStatement(); }

void CMigrateStatementsPg::OnRevert() {
  int nEntry = -1;
  CMigrateItem* pItem = ShownEntry(nEntry);
  // The new text has to be cleared first, since ShowEntry would otherwise show it again instead of
  // the control's own statement.
  if (pItem) pItem->m_newTexts[nEntry].Empty();
  ShowEntry();
  GetDlgItem(IDC_MIGRATE_APPLY)->EnableWindow(FALSE);
  GetDlgItem(IDC_MIGRATE_REVERT)->EnableWindow(FALSE);
}

// A result of -1 keeps the wizard on this page; OnWizardFinish does the same by returning FALSE.
LRESULT CMigrateStatementsPg::OnWizardBack() { return SettlePendingEdit() ? 0 : -1; }

BOOL CMigrateStatementsPg::OnWizardFinish() { return SettlePendingEdit(); }

}  // namespace vyr
