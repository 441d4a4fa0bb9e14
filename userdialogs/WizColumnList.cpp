// The edit-table wizard's column and layout step.
#include "userdialogs/WizColumnList.h"

#include <algorithm>

#include "afx/MsgBox.h"
#include "afx/WinApp.h"
#include "ui/DC.h"
#include "ui/DataExchange.h"
#include "userdialogs/FormWiz.h"
#include "commonui/FormActionRows.h"
#include "commonui/ListHelpers.h"
#include "userdialogs/WizEditTable.h"

// Lets the user check the columns and action buttons of a table-editing form and choose form or
// table layout. OnInitDialog fills the button list once and only requests the column list;
// OnSetActive then runs FillColumns, which works when m_bRefill is set. Next and Finish both go
// through LeavePage, which stores the layout and turns the check marks into m_arrChosenColumns and
// m_arrButtons. FillColumns also reorders the type and flag arrays held by the sheet and the
// options page to match the sheet's column names.
IMPLEMENT_DYNCREATE(CWizColumnList, CPropertyPage)

BEGIN_MESSAGE_MAP(CWizColumnList, CPropertyPage)
  ON_BN_CLICKED(IDC_WIZ_FORM_LAYOUT, OnFormLayout)
  ON_BN_CLICKED(IDC_WIZ_TABLE_LAYOUT, OnTableLayout)
  ON_BN_CLICKED(IDC_WIZ_READ_ONLY, OnReadOnly)
END_MESSAGE_MAP()

namespace {

enum : UINT {
  kIdsNoButton = 33083,
  kIdsNoColumn = 33084,
};

CString WizString(UINT nID) {
  CString s;
  s.LoadString(nID);
  return s;
}

}  // namespace

CWizColumnList::CWizColumnList() : CWizColumnList(nullptr) {}

CWizColumnList::CWizColumnList(CFormWiz* pWizard) : CPropertyPage(IDD_WIZ_COLUMN_LIST), m_pWizard(pWizard) {
  // Until CollectChoices rebuilds m_arrButtons from the check boxes, it holds the captions of the
  // rows checked by default.
  for (const CFormActionRow& row : kFormActionRows)
    if (row.bChecked) m_arrButtons.Add(WizString(row.nAction));
  CWinApp* pApp = AfxGetApp();
  m_bFormLayout = pApp ? BOOL(pApp->GetProfileInt("Options", "FormLayout", 1)) : TRUE;
  m_bReadOnly = pApp ? BOOL(pApp->GetProfileInt("Options", "ReadOnly", 0)) : FALSE;
}

void CWizColumnList::DoDataExchange(CDataExchange* pDX) {
  CPropertyPage::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_WIZ_READ_ONLY, m_btnReadOnly);
  DDX_Control(pDX, IDC_WIZ_BUTTON_LIST, m_listButtons);
  DDX_Control(pDX, IDC_WIZ_COLUMN_LIST, m_listColumns);
}

BOOL CWizColumnList::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  for (CEditListCtrl* pList : {&m_listButtons, &m_listColumns}) {
    pList->EnableCheckBoxes();
    CRect rc;
    pList->GetWindowRect(&rc);
    pList->InsertColumn(0, "", LVCFMT_LEFT, rc.Width() - 5);
  }
  // Makes the first OnSetActive fill the column list. FillColumns clears the flag, so coming back
  // to the page keeps the user's check marks until the flag is set again.
  m_bRefill = 1;
  FillButtons();
  if (!m_bFormLayout) m_listButtons.EnableList(FALSE);
  return TRUE;
}

// The list shows each action's description, while its item data keeps the action id from which
// CollectChoices loads the caption. Presets are captions too, so they are matched by caption, and
// with presets the default check marks are ignored.
void CWizColumnList::FillButtons() {
  const CStringArray* pPreset = m_pWizard ? m_pWizard->m_pPresetButtons : nullptr;
  for (const CFormActionRow& row : kFormActionRows) {
    const int nItem = AppendListItem(m_listButtons, WizString(row.nDescription));
    m_listButtons.SetItemData(nItem, row.nAction);
    const BOOL bChecked = pPreset ? FindStringIndex(*pPreset, WizString(row.nAction)) >= 0 : BOOL(row.bChecked);
    SetListItemCheck(m_listButtons, nItem, bChecked);
  }
  // A form being modified without buttons keeps none.
  if (m_pWizard && !m_pWizard->m_bNewForm && !pPreset) m_listButtons.EnableList(FALSE);
}

// Lists the sheet's columns first, checked and in the sheet's order; i counts these and j is the
// same column's place in m_arrChosenColumns, the order in which the values arrive. With chosen A,
// B, C of types INT, CHAR, DATE and a sheet listing C, A, the pairs (0,2) and (1,0) make the types
// start DATE, INT, and B follows unchecked.
void CWizColumnList::FillColumns() {
  if (!m_bRefill) return;
  m_listColumns.DeleteAllItems();
  m_listColumns.ClearHighlightRows();
  m_arrKeyColumns.RemoveAll();
  m_arrListedNames.RemoveAll();
  if (!m_pWizard) {
    m_bRefill = 0;
    return;
  }
  CFormWiz& wizard = *m_pWizard;
  CWizEditTable& options = *wizard.m_pOptionsPage;
  const CStringArray& sheetNames = wizard.m_columnNames;
  // The per-column values as the table step delivered them, in the order
  // of the chosen columns.
  CStringArray oldTypes;
  // Values are read from these untouched copies: in the example, slot 0 is overwritten with DATE
  // before slot 1 needs the INT that was there.
  oldTypes.Copy(wizard.m_columnTypes);
  CByteArray oldQuotes, oldComparable, oldGraphic;
  oldQuotes.Copy(options.m_arrWithoutQuotes);
  oldComparable.Copy(options.m_arrComparable);
  oldGraphic.Copy(options.m_arrGraphic);
  CStringArray types;
  types.Copy(oldTypes);
  CByteArray quotes, comparable, graphic;
  quotes.Copy(oldQuotes);
  comparable.Copy(oldComparable);
  graphic.Copy(oldGraphic);

  auto isKey = [&](int j) { return j < wizard.m_keyFlags.GetSize() && wizard.m_keyFlags[j] != 0; };
  auto typeOf = [&](int j) { return j < oldTypes.GetSize() ? oldTypes[j] : CString(); };
  auto move = [](auto& copy, const auto& from, int i, int j) {
    if (i < copy.GetSize() && j < from.GetSize()) copy[i] = from[j];
  };
  auto addRow = [&](const CString& strName, int j, BOOL bChecked) {
    m_arrListedNames.Add(strName);
    const int nItem = AppendListItem(m_listColumns, strName + "  " + typeOf(j));
    SetListItemCheck(m_listColumns, nItem, bChecked);
    if (isKey(j)) {
      m_listColumns.AddHighlightRow(nItem);
      m_arrKeyColumns.Add(strName);
    }
    return nItem;
  };

  if (sheetNames.GetSize() > 0) {
    CClientDC dc(&m_listColumns);
    // Text is measured in the list's own font, or the width would not fit what is drawn; the old
    // font goes back before the DC is destroyed.
    CFont* pOldFont = dc.SelectObject(m_listColumns.GetFont());
    int nWidest = 0;
    for (int i = 0; i < sheetNames.GetSize(); ++i) {
      const int j = FindStringIndex(m_arrChosenColumns, sheetNames[i]);
      if (j < 0) continue;
      move(types, oldTypes, i, j);
      move(quotes, oldQuotes, i, j);
      move(comparable, oldComparable, i, j);
      move(graphic, oldGraphic, i, j);
      const int nItem = addRow(sheetNames[i], j, TRUE);
      nWidest = std::max(nWidest, int(dc.GetTextExtent(m_listColumns.GetItemText(nItem, 0)).cx));
    }
    dc.SelectObject(pOldFont);
    if (nWidest > 0) m_listColumns.SetColumnWidth(0, nWidest + 24);
    // OnAddCondition hands these arrays to its dialog beside the sheet's column names, so entry i
    // must describe name i.
    wizard.m_columnTypes.Copy(types);
    options.m_arrWithoutQuotes.Copy(quotes);
    options.m_arrComparable.Copy(comparable);
    options.m_arrGraphic.Copy(graphic);
  }
  // Columns of the table that the sheet does not list follow, unchecked
  // (checked when the sheet lists none at all).
  for (int j = 0; j < m_arrChosenColumns.GetSize(); ++j) {
    if (FindStringIndex(sheetNames, m_arrChosenColumns[j]) >= 0) continue;
    addRow(m_arrChosenColumns[j], j, sheetNames.GetSize() == 0);
  }
  m_bRefill = 0;
}

void CWizColumnList::UpdateWizardButtons() { CFormWiz::ShowWizardButtons(GetParent(), TRUE, TRUE, TRUE); }

BOOL CWizColumnList::OnSetActive() {
  UpdateWizardButtons();
  FillColumns();
  m_bShown = 1;
  CheckDlgButton(IDC_WIZ_FORM_LAYOUT, m_bFormLayout ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(IDC_WIZ_TABLE_LAYOUT, m_bFormLayout ? BST_UNCHECKED : BST_CHECKED);
  m_btnReadOnly.EnableWindow(!m_bFormLayout);
  if (!m_bFormLayout) m_btnReadOnly.SetCheck(m_bReadOnly ? BST_CHECKED : BST_UNCHECKED);
  UpdateData(FALSE);
  return CPropertyPage::OnSetActive();
}

void CWizColumnList::OnFormLayout() {
  m_bFormLayout = TRUE;
  m_listButtons.EnableList(TRUE);
  m_btnReadOnly.EnableWindow(FALSE);
  UpdateWizardButtons();
}

void CWizColumnList::OnTableLayout() {
  m_bFormLayout = FALSE;
  m_listButtons.EnableList(FALSE);
  m_btnReadOnly.EnableWindow(TRUE);
  UpdateWizardButtons();
}

void CWizColumnList::OnReadOnly() { m_bReadOnly = m_btnReadOnly.GetCheck() == BST_CHECKED; }

BOOL CWizColumnList::CollectChoices() {
  m_arrChosenColumns.RemoveAll();
  m_arrButtons.RemoveAll();
  for (int i = 0; i < m_listButtons.GetItemCount(); ++i)
    if (GetListItemCheck(m_listButtons, i) != 0) m_arrButtons.Add(WizString(UINT(m_listButtons.GetItemData(i))));
  // The name comes from m_arrListedNames because the row's text also holds the type; addRow adds
  // to both, so row i is name i.
  for (int i = 0; i < m_listColumns.GetItemCount() && i < m_arrListedNames.GetSize(); ++i)
    if (GetListItemCheck(m_listColumns, i) != 0) m_arrChosenColumns.Add(m_arrListedNames[i]);
  if (m_arrChosenColumns.GetSize() == 0) {
    AfxMessageBox(kIdsNoColumn);
    return FALSE;
  }
  if (m_bFormLayout && m_arrButtons.GetSize() == 0) {
    AfxMessageBox(kIdsNoButton);
    return FALSE;
  }
  return TRUE;
}

// Layout and read-only go to the profile and the sheet before the choices are checked, so they
// stay stored even when CollectChoices refuses and the page remains.
BOOL CWizColumnList::LeavePage() {
  if (m_bFormLayout) m_bReadOnly = FALSE;
  if (m_pWizard) m_pWizard->SetReadOnly(m_bReadOnly);
  if (CWinApp* pApp = AfxGetApp()) {
    pApp->WriteProfileInt("Options", "FormLayout", m_bFormLayout ? 1 : 0);
    pApp->WriteProfileInt("Options", "ReadOnly", m_bReadOnly ? 1 : 0);
  }
  return CollectChoices();
}

LRESULT CWizColumnList::OnWizardNext() { return LeavePage() ? 0 : -1; }

BOOL CWizColumnList::OnWizardFinish() {
  if (!LeavePage()) return FALSE;
  if (!m_pWizard) return TRUE;
  // The options page may never have been opened, and then its OnWizardFinish returns at once; the
  // values it holds are therefore passed on here first.
  CWizEditTable& options = *m_pWizard->m_pOptionsPage;
  m_pWizard->SetSaveMode(options.m_nSaveMode);
  m_pWizard->SetAllowKeyUpdate(options.m_bAllowKeyUpdate);
  m_pWizard->SetLockMode(options.m_nLockMode);
  return options.OnWizardFinish();
}

LRESULT CWizColumnList::OnWizardBack() { return 0; }
