/*
 * Edits a rule's list of values as rows of a list control, adding new ones through a small dialog.
 * Activation fills the rows from the rule's value list, and until the page is left the rows are
 * the only copy being edited. Leaving it collects them into values and parallel flags and writes
 * both back. The second column is more than display: a text there marks the row as a special
 * register.
 */
#include "designerwizards/WizPgValueList.h"

#include "afx/MsgBox.h"
#include "designerwizards/RulesWizard.h"
#include "formmodel/RuleOb.h"
#include "formmodel/RuleValueList.h"
#include "res/vyr/resource.h"
#include "ui/DataExchange.h"

namespace vyr {

namespace {

constexpr UINT IDS_SPECIAL_REGISTER = 33086;

CString LoadCaption(UINT nId) {
  CString s;
  s.LoadString(nId);
  return s;
}

}  // namespace

// ---- CWizValueDlg ----

BEGIN_MESSAGE_MAP(CWizValueDlg, CDialog)
  ON_EN_CHANGE(IDC_WIZV_VALUE, OnValueChanged)
END_MESSAGE_MAP()

CWizValueDlg::CWizValueDlg(CWnd* pParent) : CDialog(IDD_WIZ_VALUE, pParent) {}
CWizValueDlg::~CWizValueDlg() = default;

void CWizValueDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_WIZV_VALUE, m_strValue);
  DDX_Check(pDX, IDC_WIZV_SPECIAL, m_bSpecialRegister);
}

BOOL CWizValueDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  // Sets the OK button for the initial text, which the base call has to put into the edit first.
  OnValueChanged();
  return TRUE;
}

void CWizValueDlg::OnValueChanged() {
  CString strValue;
  GetDlgItemText(IDC_WIZV_VALUE, strValue);
  GetDlgItem(IDOK)->EnableWindow(!strValue.IsEmpty());
}

// ---- CWizPgValueList ----

IMPLEMENT_DYNCREATE(CWizPgValueList, CPropertyPage)

BEGIN_MESSAGE_MAP(CWizPgValueList, CPropertyPage)
  ON_BN_CLICKED(IDC_WIZV_ADD, OnAdd)
  ON_BN_CLICKED(IDC_WIZV_REMOVE, OnRemove)
  ON_BN_CLICKED(IDC_WIZV_UP, OnMoveUp)
  ON_BN_CLICKED(IDC_WIZV_DOWN, OnMoveDown)
  ON_NOTIFY(NM_CLICK, IDC_WIZV_LIST, OnListClick)
  ON_NOTIFY(LVN_ITEMCHANGED, IDC_WIZV_LIST, OnListChanged)
END_MESSAGE_MAP()

CWizPgValueList::CWizPgValueList() : CPropertyPage(IDD_WIZ_VALUE_LIST) {}
CWizPgValueList::~CWizPgValueList() = default;

void CWizPgValueList::DoDataExchange(CDataExchange* pDX) {
  CPropertyPage::DoDataExchange(pDX);
  // Attaches m_list to the control. Until the first exchange its m_hWnd is null, which
  // GetSelectedRow and UpdateButtons allow for.
  DDX_Control(pDX, IDC_WIZV_LIST, m_list);
}

BOOL CWizPgValueList::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
  CRect rc;
  m_list.GetClientRect(&rc);
  // Two equal columns that leave about 20 pixels free: a client width of 320 gives 150 each.
  const int nWidth = (rc.Width() - 20) / 2;
  m_list.InsertColumn(0, LoadCaption(IDS_VYR_DEFAULT_VALUE), LVCFMT_LEFT, nWidth);
  m_list.InsertColumn(1, LoadCaption(IDS_VYR_COLUMN_TYPE), LVCFMT_LEFT, nWidth);
  UpdateButtons();
  return TRUE;
}

// Gives the first selected row, or -1 when there is none or the list is not attached yet.
int CWizPgValueList::GetSelectedRow() const { return m_list.m_hWnd ? m_list.GetNextItem(-1, LVNI_SELECTED) : -1; }

void CWizPgValueList::InsertRow(int nRow, const CString& strValue, BOOL bSpecial) {
  m_list.InsertItem(nRow, strValue);
  // ValidateAndStore reads the mark back by testing this column for text, so the caption must not
  // be empty for a special register.
  m_list.SetItemText(nRow, 1, bSpecial ? LoadCaption(IDS_SPECIAL_REGISTER) : CString());
}

// Selects one row and clears the rest; -1 matches no row and so clears the whole selection.
void CWizPgValueList::SelectRow(int nRow) {
  for (int i = 0; i < m_list.GetItemCount(); ++i)
    m_list.SetItemState(i, i == nRow ? LVIS_SELECTED | LVIS_FOCUSED : 0, LVIS_SELECTED | LVIS_FOCUSED);
  if (nRow >= 0) m_list.EnsureVisible(nRow, FALSE);
}

BOOL CWizPgValueList::OnSetActive() {
  CRulesWizard* pWiz = CRulesWizard::FromPage(this);
  if (pWiz && pWiz->m_pRule) {
    CString strLabel;
    pWiz->m_pRule->GetListLabel(strLabel);
    SetDlgItemText(IDC_WIZV_LABEL, strLabel);
    m_list.DeleteAllItems();
    if (CRuleValueList* pValues = CRulesWizard::GetValueList(pWiz->m_pRule)) {
      // The statement page empties the flags but stores one value, so the two arrays can differ in
      // length. The added flags are zero, meaning not a special register.
      if (pValues->m_flags.GetSize() < pValues->m_values.GetSize())
        pValues->m_flags.SetSize(pValues->m_values.GetSize());
      for (INT_PTR i = 0; i < pValues->m_values.GetSize(); ++i)
        InsertRow(int(i), pValues->m_values[i], pValues->IsFlagged(i));
    }
  }
  UpdateButtons();
  m_bFirstSetActive = FALSE;
  return TRUE;
}

void CWizPgValueList::UpdateButtons() {
  // List notifications can arrive while the page is still being made, before the list is attached
  // or the buttons exist.
  if (!m_list.m_hWnd || !GetDlgItem(IDC_WIZV_DOWN)) return;
  const int nRow = GetSelectedRow();
  const int nCount = m_list.GetItemCount();
  GetDlgItem(IDC_WIZV_REMOVE)->EnableWindow(nRow >= 0);
  GetDlgItem(IDC_WIZV_UP)->EnableWindow(nRow > 0);
  // With three rows, row 0 can only move down and row 2 only up; with no selection nRow is -1 and
  // all three buttons are off.
  GetDlgItem(IDC_WIZV_DOWN)->EnableWindow(nRow >= 0 && nRow < nCount - 1);
  if (CRulesWizard* pWiz = CRulesWizard::FromPage(this))
    pWiz->SetButtons(TRUE, nCount > 0, nCount > 0);
}

void CWizPgValueList::OnListClick(NMHDR*, LRESULT* pResult) {
  UpdateButtons();
  *pResult = 0;
}

// Catches selection changes made by keyboard or by code, which send no NM_CLICK.
void CWizPgValueList::OnListChanged(NMHDR*, LRESULT* pResult) {
  UpdateButtons();
  *pResult = 0;
}

void CWizPgValueList::OnAdd() {
  CWizValueDlg dlg(this);
  if (dlg.DoModal() != IDOK || dlg.m_strValue.IsEmpty()) return;
  const int nRow = m_list.GetItemCount();
  InsertRow(nRow, dlg.m_strValue, dlg.m_bSpecialRegister);
  SelectRow(nRow);
  UpdateButtons();
}

void CWizPgValueList::OnRemove() {
  const int nRow = GetSelectedRow();
  if (nRow < 0) return;
  m_list.DeleteItem(nRow);
  const int nCount = m_list.GetItemCount();
  // Selects the row that moved into the gap, or the new last row. Removing row 2 of three leaves
  // two rows and selects row 1; removing the only row selects nothing.
  SelectRow(nCount == 0 ? -1 : (nRow < nCount ? nRow : nCount - 1));
  UpdateButtons();
}

void CWizPgValueList::MoveSelected(int nBy) {
  const int nRow = GetSelectedRow();
  const int nTo = nRow + nBy;
  // Covers no selection and a move past either end; the list is not touched then.
  if (nRow < 0 || nTo < 0 || nTo >= m_list.GetItemCount()) return;
  const CString strValue = m_list.GetItemText(nRow, 0);
  const CString strKind = m_list.GetItemText(nRow, 1);
  // Both texts were copied before the row goes. After the deletion nTo is the final position in
  // either direction: moving A down in A, B, C leaves B, C, and inserting at 1 gives B, A, C.
  m_list.DeleteItem(nRow);
  m_list.InsertItem(nTo, strValue);
  m_list.SetItemText(nTo, 1, strKind);
  SelectRow(-1);
  UpdateButtons();
}

void CWizPgValueList::OnMoveUp() { MoveSelected(-1); }
void CWizPgValueList::OnMoveDown() { MoveSelected(1); }

// Collects and checks all rows before touching the rule, so a rejected row leaves the rule as it
// was. With bCheck FALSE even an empty list is written.
BOOL CWizPgValueList::ValidateAndStore(BOOL bCheck) {
  CRulesWizard* pWiz = CRulesWizard::FromPage(this);
  CRuleValueList* pValues = pWiz ? CRulesWizard::GetValueList(pWiz->m_pRule) : nullptr;
  if (!pValues) return FALSE;
  const int nCount = m_list.GetItemCount();
  if (bCheck && nCount == 0) {
    GetDlgItem(IDC_WIZV_ADD)->SetFocus();
    AfxMessageBox(IDS_WIZV_VALUES_REQUIRED, MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
  }
  CStringArray values;
  CByteArray flags;
  for (int i = 0; i < nCount; ++i) {
    CString strValue = m_list.GetItemText(i, 0);
    const BOOL bSpecial = !m_list.GetItemText(i, 1).IsEmpty();
    // The canonical form only decides; the row keeps what was typed.
    CString strChecked(strValue);
    // Checks against the column type that the rules page stored in the wizard; special registers
    // are exempt. The first bad row is selected and the page stays.
    if (bCheck && !bSpecial && !CRulesWizard::ValidateDateTimeValue(pWiz->m_nColumnSqlType, strChecked)) {
      SelectRow(i);
      m_list.SetFocus();
      return FALSE;
    }
    values.Add(strValue);
    flags.Add(bSpecial ? 1 : 0);
  }
  const BOOL bDefaultMessage = CRulesWizard::HasDefaultMessage(*pWiz->m_pRule);
  // The default message is tested before this write because its text follows the values. The flags
  // go in after the values and in the same order, so that m_flags[i] belongs to m_values[i].
  pValues->SetValues(values);
  pValues->m_flags.Copy(flags);
  // Rows only kept for now leave what another source set aside.
  if (bCheck) pWiz->DropValuesAside();
  if (bDefaultMessage) pWiz->m_pRule->SetDefaultMessage();
  return TRUE;
}

LRESULT CWizPgValueList::OnWizardBack() {
  // Keeps the rows in the rule without checking them, so that they are there again when the user
  // returns.
  ValidateAndStore(FALSE);
  return IDD_WIZ_VALUE_OPTIONS;
}

LRESULT CWizPgValueList::OnWizardNext() { return ValidateAndStore() ? IDD_WIZ_ACTION : -1; }

BOOL CWizPgValueList::OnWizardFinish() { return ValidateAndStore(); }

}  // namespace vyr
