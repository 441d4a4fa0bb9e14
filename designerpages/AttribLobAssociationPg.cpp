/*
 * Records how the format of a LOB value is known: by one fixed extension, or by a table that maps
 * the values of another control's column to extensions. SetCandidates and then SetAssociation load
 * the state before the page is shown, and GetMappingTable hands the table back. While the page is
 * open, EnableForMode keeps the controls and the stored texts in line with the chosen mode and
 * empties those of the other mode. The combo texts are copied into the members when the page is
 * left and again on OK.
 */
#include "designerpages/AttribLobAssociationPg.h"

#include "designerpages/AttribColumnPg.h"
#include "designerpages/SelectColumnDlg.h"
#include "res/vyr/resource.h"
#include "ui/DataExchange.h"

namespace vyr {

// The entries are matched to the struct's members by position, so the six leading zeros have to
// stay.
const CLobAssociationIds& DesignerLobMappingIds() {
  // Only the mapping dialog's ids are used by the designer.
  static const CLobAssociationIds ids = {
      0, 0, 0, 0, 0, 0, IDD_VYR_EXTENSION_MAPPING, IDC_VYR_MAPPING_LIST, IDC_VYR_MAPPING_ADD, IDC_VYR_MAPPING_MODIFY,
      IDC_VYR_MAPPING_DELETE, IDS_VYR_MAPPING_VALUE, IDS_VYR_MAPPING_EXTENSION, IDS_LOBASSOC_NEW_VALUE};
  return ids;
}

namespace {

// Finds the first exact match, case included; -1 when there is none.
int IndexOfText(const CStringArray& array, const CString& text) {
  for (INT_PTR i = 0; i < array.GetSize(); ++i)
    if (array[i] == text) return int(i);
  return -1;
}

}  // namespace

CAttribLobAssociationPg::CAttribLobAssociationPg() : CPropertyPage(IDD_LOB_ASSOCIATION_PAGE) {}
CAttribLobAssociationPg::~CAttribLobAssociationPg() = default;

// m_candidateColumns gets one entry per name: with 3 names and 2 column lists the third entry
// stays empty, as does one whose list is null. Call this before SetAssociation, because it clears
// the mapping table and sets the source that SetAssociation tests.
void CAttribLobAssociationPg::SetCandidates(const CStringArray& names, const CPtrArray& columns, CVyrDoc* pSource) {
  m_candidates.Copy(names);
  m_candidateColumns.assign(size_t(names.GetSize()), {});
  for (INT_PTR i = 0; i < names.GetSize() && i < columns.GetSize(); ++i)
    if (const auto* pColumns = static_cast<const CStringArray*>(columns[i]))
      for (const CString& column : *pColumns) m_candidateColumns[size_t(i)].push_back(column);
  m_pSource = pSource;
  m_values.RemoveAll();
  m_extensions.RemoveAll();
  m_bMappingDefined = FALSE;
}

void CAttribLobAssociationPg::SetAssociation(const CStringArray& values, const CStringArray& extensions,
                                             const CString& strControl, const CString& strText, BOOL bMapping) {
  if (m_pSource) {
    m_values.Copy(values);
    m_extensions.Copy(extensions);
  }
  m_bMappingDefined = bMapping;
  m_bMapping = bMapping;
  // An empty text still sets the mode but leaves control, column and extension as they were.
  if (strText.IsEmpty()) return;
  if (bMapping) {
    m_strControl = strControl;
    m_strColumn = strText;
  } else {
    m_strExtension = strText;
  }
}

void CAttribLobAssociationPg::GetMappingTable(CStringArray& values, CStringArray& extensions) const {
  values.Copy(m_values);
  extensions.Copy(m_extensions);
}

void CAttribLobAssociationPg::DoDataExchange(CDataExchange* pDX) {
  CPropertyPage::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_LOBASSOC_EXTENSION, m_cboExtension);
  DDX_Control(pDX, IDC_LOBASSOC_MAPPING_CONTROL, m_cboControl);
  int nMode = m_bMapping ? 1 : 0;
  DDX_Radio(pDX, IDC_LOBASSOC_BY_EXTENSION, nMode);
  if (pDX->m_bSaveAndValidate) m_bMapping = nMode == 1;
}

BOOL CAttribLobAssociationPg::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  return TRUE;
}

// The page has no message map: the button and combo notifications it handles end here, and the
// rest go to the base class.
BOOL CAttribLobAssociationPg::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT nId = LOWORD(wParam), nCode = HIWORD(wParam);
  if (nCode == BN_CLICKED && (nId == IDC_LOBASSOC_BY_EXTENSION || nId == IDC_LOBASSOC_BY_MAPPING)) {
    OnChooseMode();
    return TRUE;
  }
  if ((nCode == CBN_SELCHANGE || nCode == CBN_EDITCHANGE) && nId == IDC_LOBASSOC_EXTENSION) {
    Changed();
    return TRUE;
  }
  if (nCode == CBN_SELCHANGE && nId == IDC_LOBASSOC_MAPPING_CONTROL) {
    OnControlChanged();
    return TRUE;
  }
  if (nCode == BN_CLICKED && nId == IDC_LOBASSOC_COLUMN) {
    OnColumn();
    return TRUE;
  }
  if (nCode == BN_CLICKED && nId == IDC_LOBASSOC_MAPPING) {
    OnMapping();
    return TRUE;
  }
  return CPropertyPage::OnCommand(wParam, lParam);
}

void CAttribLobAssociationPg::Changed() {
  if (!m_bFilling) SetModified();
}

BOOL CAttribLobAssociationPg::OnSetActive() {
  m_bFilling = TRUE;
  // Without a column page the control counts as bound; with one, table -1 means that it is not.
  const BOOL bColumn = !m_pColumnPage || m_pColumnPage->m_nTable != -1;
  for (int nId : {IDC_LOBASSOC_COLUMN, IDC_LOBASSOC_MAPPING, IDC_LOBASSOC_EXTENSION, IDC_LOBASSOC_MAPPING_CONTROL,
                  IDC_LOBASSOC_BY_EXTENSION, IDC_LOBASSOC_BY_MAPPING})
    GetDlgItem(nId)->EnableWindow(bColumn);
  CString strInfo;
  strInfo.LoadString(bColumn ? IDS_LOBASSOC_HINT : IDS_LOBASSOC_UNBOUND);
  SetDlgItemText(IDC_LOBASSOC_INFO, strInfo);
  {
    CWaitCursor wait;
    CRegisteredFileTypes& fileTypes = CRegisteredFileTypes::Shared();
    fileTypes.Fill();
    // The file types are added once, as the combo keeps them between activations; the control list
    // below is rebuilt each time.
    if (m_cboExtension.GetCount() == 0)
      for (INT_PTR i = 0; i < fileTypes.GetTypes().GetSize(); ++i)
        m_cboExtension.AddItem(fileTypes.GetTypes()[i], fileTypes.GetIcons()[i]);
    if (!m_bMapping) m_cboExtension.SetWindowText(m_strExtension);
  }
  m_cboControl.ResetContent();
  if (m_candidates.IsEmpty()) {
    GetDlgItem(IDC_LOBASSOC_BY_MAPPING)->EnableWindow(FALSE);
    // With no candidates a stored mapping falls back to extension mode.
    m_bMapping = FALSE;
  } else {
    GetDlgItem(IDC_LOBASSOC_BY_MAPPING)->EnableWindow(bColumn);
    for (const CString& name : m_candidates) m_cboControl.AddString(name);
    if (m_bMapping) {
      const int nAt = IndexOfText(m_candidates, m_strControl);
      m_cboControl.SetCurSel(nAt >= 0 ? nAt : 0);
    }
  }
  CheckRadioButton(IDC_LOBASSOC_BY_EXTENSION, IDC_LOBASSOC_BY_MAPPING,
                   m_bMapping ? IDC_LOBASSOC_BY_MAPPING : IDC_LOBASSOC_BY_EXTENSION);
  // Skipped while unbound, since it would enable controls again and empty the other mode's fields.
  if (bColumn) EnableForMode();
  const BOOL bResult = CPropertyPage::OnSetActive();
  m_bFilling = FALSE;
  return bResult;
}

// Goes by the item's text, so the result is an index into m_candidates whatever order the combo
// shows.
int CAttribLobAssociationPg::SelectedCandidate() const {
  const int nSel = m_cboControl.GetCurSel();
  if (nSel < 0) return -1;
  CString strName;
  m_cboControl.GetLBText(nSel, strName);
  return IndexOfText(m_candidates, strName);
}

// Choosing one mode drops the other's fields: after going from mapping to extension and back, the
// first control and its first column are selected, not the earlier ones.
void CAttribLobAssociationPg::EnableForMode() {
  if (!m_bMapping) {
    m_cboExtension.EnableWindow(TRUE);
    m_cboExtension.SetFocus();
    m_cboControl.EnableWindow(FALSE);
    m_cboControl.SetCurSel(-1);
    GetDlgItem(IDC_LOBASSOC_COLUMN)->EnableWindow(FALSE);
    GetDlgItem(IDC_LOBASSOC_MAPPING)->EnableWindow(FALSE);
    m_strControl.Empty();
    m_strColumn.Empty();
    return;
  }
  m_cboExtension.EnableWindow(FALSE);
  m_cboExtension.SetCurSel(-1);
  m_cboExtension.SetWindowText("");
  m_strExtension.Empty();
  m_cboControl.EnableWindow(TRUE);
  m_cboControl.SetFocus();
  if (m_cboControl.GetCurSel() < 0) m_cboControl.SetCurSel(0);
  const int nCandidate = SelectedCandidate();
  const std::vector<CString> noColumns;
  const std::vector<CString>& columns = nCandidate >= 0 ? m_candidateColumns[size_t(nCandidate)] : noColumns;
  // The stored column stays while the control has it.
  BOOL bKnown = FALSE;
  for (const CString& column : columns) bKnown = bKnown || column == m_strColumn;
  // With columns ID and NAME a stored KIND is replaced by ID; a control without columns leaves the
  // text empty.
  if (!bKnown) m_strColumn = columns.empty() ? CString() : columns.front();
  if (nCandidate >= 0) m_strControl = m_candidates[nCandidate];
  // With a single column there is nothing to choose, as it has been taken already.
  GetDlgItem(IDC_LOBASSOC_COLUMN)->EnableWindow(columns.size() >= 2);
  GetDlgItem(IDC_LOBASSOC_MAPPING)->EnableWindow(TRUE);
}

void CAttribLobAssociationPg::OnChooseMode() {
  m_bMapping = IsDlgButtonChecked(IDC_LOBASSOC_BY_MAPPING) == BST_CHECKED;
  EnableForMode();
  Changed();
}

void CAttribLobAssociationPg::OnControlChanged() {
  // Another control's values are other values: its table starts empty.
  m_values.RemoveAll();
  m_extensions.RemoveAll();
  m_bMappingDefined = FALSE;
  // Emptied so that EnableForMode takes the new control's first column.
  m_strColumn.Empty();
  EnableForMode();
  Changed();
}

void CAttribLobAssociationPg::OnColumn() {
  const int nCandidate = SelectedCandidate();
  if (nCandidate < 0) return;
  CSelectColumnDlg dlg(this);
  const std::vector<CString>& columns = m_candidateColumns[size_t(nCandidate)];
  for (size_t i = 0; i < columns.size(); ++i) {
    dlg.m_columns.Add(columns[i]);
    // m_nChoice counts from 1, so index 0 is choice 1; the range test after the dialog keeps a
    // choice of 0 from indexing before the list.
    if (columns[i] == m_strColumn) dlg.m_nChoice = int(i) + 1;
  }
  if (dlg.DoModal() != IDOK) return;
  if (dlg.m_nChoice >= 1 && dlg.m_nChoice <= int(columns.size())) m_strColumn = columns[size_t(dlg.m_nChoice - 1)];
  Changed();
}

void CAttribLobAssociationPg::OnMapping() {
  if (!m_pSource) return;
  BOOL bPrefilled = FALSE;
  // An empty table gets starting rows for the dialog, and bPrefilled records that nobody has
  // confirmed them yet.
  if (m_values.IsEmpty()) {
    bPrefilled = TRUE;
    CString strControl;
    m_cboControl.GetWindowText(strControl);
    const int nAt = IndexOfText(m_prefillNames, strControl);
    if (nAt >= 0) {
      const INT_PTR nNames = m_prefillNames.GetSize();
      // m_prefillValues holds rows of nNames values in one flat array: with 3 names and the
      // control at index 1, entries 1, 4 and 7 are taken. Each value also serves as its own first
      // extension.
      for (INT_PTR i = nAt; i < m_prefillValues.GetSize(); i += nNames) {
        m_values.Add(m_prefillValues[i]);
        m_extensions.Add(m_prefillValues[i]);
      }
    } else {
      CString strLob;
      strLob.LoadString(IDS_LOBASSOC_NEW_VALUE);
      m_values.Add(strLob);
      m_extensions.Add(strLob);
    }
  }
  CExtensionMappingDlg dlg(DesignerLobMappingIds(), this);
  dlg.SetMapping(m_values, m_extensions);
  if (dlg.DoModal() == IDOK) {
    dlg.GetMapping(m_values, m_extensions);
    m_bMappingDefined = TRUE;
    Changed();
  } else if (bPrefilled) {
    // The starting rows go again on cancel, so the table is empty as before and the next opening
    // fills it afresh.
    m_values.RemoveAll();
    m_extensions.RemoveAll();
  }
}

// The column is not read here, because EnableForMode and OnColumn keep m_strColumn current.
void CAttribLobAssociationPg::TakeChoice() {
  CString strText;
  m_cboExtension.GetWindowText(strText);
  m_strExtension = CRegisteredFileTypes::ExtensionOf(strText);
  m_cboControl.GetWindowText(m_strControl);
}

BOOL CAttribLobAssociationPg::OnKillActive() {
  if (!CPropertyPage::OnKillActive()) return FALSE;
  // Coming back to the page shows what was typed, not the stored choice.
  TakeChoice();
  return TRUE;
}

void CAttribLobAssociationPg::OnOK() {
  TakeChoice();
  CPropertyPage::OnOK();
}

void CAttribLobAssociationPg::OnCancel() {
  // Only the flag is taken back; the tables and texts keep what was entered.
  m_bMappingDefined = FALSE;
  CPropertyPage::OnCancel();
}

}  // namespace vyr
