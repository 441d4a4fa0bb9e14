// The LOB type association dialog and the extension mapping dialog.
#include "commonui/LobAssociationDlg.h"

#include "runtime/RunView.h"
#include "ui/DataExchange.h"
#include "ui/MsgCrackers.h"

namespace {

// Rescan joins extension and description with this text and ExtensionOf cuts at its first
// occurrence, so both have to use the same one.
constexpr const char* kTypeSeparator = " --- ";

// The index of the first element equal to text, or -1.
int IndexOfText(const CStringArray& array, const CString& text) {
  for (INT_PTR i = 0; i < array.GetSize(); ++i)
    if (array[i] == text) return int(i);
  return -1;
}

// The default value of key\sub as text; FALSE when it cannot be read.
BOOL ReadDefaultValue(HKEY hKey, LPCSTR lpszSub, CString& out) {
  char buf[1024];
  // Goes in as the buffer size in bytes, terminator included. A longer value makes the call fail,
  // and out is then left as it was.
  LONG cb = sizeof buf;
  if (::RegQueryValueA(hKey, lpszSub, buf, &cb) != ERROR_SUCCESS) return FALSE;
  out = buf;
  return TRUE;
}

void SelectOnlyItem(CListCtrl& list, int nItem) {
  for (int i = 0; i < list.GetItemCount(); ++i)
    if (list.GetItemState(i, LVIS_SELECTED)) list.SetItemState(i, 0, LVIS_SELECTED | LVIS_FOCUSED);
  list.SetItemState(nItem, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

int SelectedItem(const CListCtrl& list) {
  for (int i = 0; i < list.GetItemCount(); ++i)
    if (list.GetItemState(i, LVIS_SELECTED)) return i;
  return -1;
}

}  // namespace

// ---- CRegisteredFileTypes ----

CRegisteredFileTypes& CRegisteredFileTypes::Shared() {
  // Built on the first call; later callers get the same object and so the same scanned lists.
  static CRegisteredFileTypes types;
  return types;
}

CString CRegisteredFileTypes::ExtensionOf(const CString& strEntry) {
  const int nSeparator = strEntry.Find(kTypeSeparator);
  // "TXT --- Text Document" gives "TXT", while an extension typed by hand has no separator and
  // comes back whole.
  return nSeparator >= 0 ? strEntry.Left(nSeparator) : strEntry;
}

// Every key whose default value names a type that can be opened
// (shell\open\command) and whose name is an extension gives one entry.
void CRegisteredFileTypes::Rescan() {
  // The two arrays are parallel, entry i of one belonging to entry i of the other, so they are
  // emptied and filled together.
  m_types.RemoveAll();
  m_icons.RemoveAll();
  for (DWORD i = 0;; ++i) {
    char szName[256];
    // The call overwrites this with the length of the name it read, so it must start again at the
    // buffer size for each key.
    DWORD cchName = sizeof szName;
    LONG rc = ::RegEnumKeyExA(HKEY_CLASSES_ROOT, i, szName, &cchName, nullptr, nullptr, nullptr, nullptr);
    if (rc == ERROR_NO_MORE_ITEMS) break;
    if (rc != ERROR_SUCCESS || !szName[0]) continue;
    CString strClass, strDescription;
    // The extension key only names its class: .txt may hold "txtfile", and the description, icon
    // and open command are then looked up under the txtfile key.
    if (!ReadDefaultValue(HKEY_CLASSES_ROOT, szName, strClass) || strClass.IsEmpty()) continue;
    // May fail without harm to the entry: the description stays empty and the class name is shown
    // in its place.
    ReadDefaultValue(HKEY_CLASSES_ROOT, strClass, strDescription);
    HKEY hClass = nullptr;
    if (::RegOpenKeyExA(HKEY_CLASSES_ROOT, strClass, 0, KEY_READ, &hClass) != ERROR_SUCCESS) continue;
    CString strIcon;  // this entry's alone
    ReadDefaultValue(hClass, "DefaultIcon", strIcon);
    HKEY hCommand = nullptr;
    if (szName[0] == '.' && ::RegOpenKeyExA(hClass, "shell\\open\\command", 0, KEY_READ, &hCommand) == ERROR_SUCCESS) {
      ::RegCloseKey(hCommand);
      // Skips the leading dot, so .txt is listed as TXT.
      CString strText = CString(szName + 1);
      strText.MakeUpper();
      strText += kTypeSeparator;
      strText += strDescription.IsEmpty() ? strClass : strDescription;
      m_types.Add(strText);
      // Added even when empty; leaving it out would shift the icons of all later entries.
      m_icons.Add(strIcon);
    }
    ::RegCloseKey(hClass);
  }
}

// ---- CLobAssociationDlg ----

CLobAssociationDlg::CLobAssociationDlg(const CLobAssociationIds& ids, CWnd* pParent)
    : CDialog(ids.nAssociationDialog, pParent), m_ids(ids) {}

// The control ids come from the program, so the commands are told apart
// here rather than in a message map.
BOOL CLobAssociationDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT nId = LOWORD(wParam), nCode = HIWORD(wParam);
  if (nCode == BN_CLICKED && (nId == m_ids.nByExtension || nId == m_ids.nByMapping)) {
    OnChooseKind();
    return TRUE;
  }
  if (nCode == CBN_SELCHANGE && nId == m_ids.nMappedColumn) {
    OnMappedColumnChanged();
    return TRUE;
  }
  if (nCode == BN_CLICKED && nId == m_ids.nMapping) {
    OnMapping();
    return TRUE;
  }
  return CDialog::OnCommand(wParam, lParam);
}

void CLobAssociationDlg::SetColumns(const CStringArray& display, const CStringArray& stored, ILobGridColumns* pGrid,
                                    IRunView* pView) {
  m_displayColumns.Copy(display);
  m_storedColumns.Copy(stored);
  // Both pointers are borrowed and used again when the user opens the mapping, so the grid or view
  // must outlive that use. The public setters pass at most one of them.
  m_pGrid = pGrid;
  m_pView = pView;
  // The old value table belonged to the previous columns. Because it is dropped here,
  // SetAssociation has to be called after the columns are set, not before.
  m_mappingValues.RemoveAll();
  m_mappingExtensions.RemoveAll();
}

void CLobAssociationDlg::SetAssociation(const CStringArray* pValues, const CStringArray* pExtensions,
                                        const CString& strText, BOOL bMapped) {
  // A mapping is taken over only when there is a grid or view; without one the user could not open
  // it for editing.
  if (m_pGrid || m_pView) {
    if (pValues) m_mappingValues.Copy(*pValues);
    if (pExtensions) m_mappingExtensions.Copy(*pExtensions);
  }
  m_bExtensionChosen = !bMapped;
  // An empty text keeps the extension or column name left from an earlier use of the dialog.
  if (strText.IsEmpty()) return;
  if (bMapped) m_strMappedColumn = strText;
  else m_strExtension = strText;
}

void CLobAssociationDlg::GetValueMapping(CStringArray& values, CStringArray& extensions) const {
  values.Copy(m_mappingValues);
  extensions.Copy(m_mappingExtensions);
}

void CLobAssociationDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, int(m_ids.nMapping), m_btnMapping);
  DDX_Control(pDX, int(m_ids.nMappedColumn), m_cboMappedColumn);
  DDX_Control(pDX, int(m_ids.nExtension), m_cboExtension);
  // DDX_Radio counts buttons from the first of the group: 0 is the fixed extension, 1 the mapped
  // column.
  int nKind = m_bExtensionChosen ? 0 : 1;
  DDX_Radio(pDX, int(m_ids.nByExtension), nKind);
  if (pDX->m_bSaveAndValidate) m_bExtensionChosen = nKind == 0;
}

BOOL CLobAssociationDlg::OnInitDialog() {
  CWaitCursor wait;
  // The base call runs DoDataExchange, which attaches the button and the combo boxes; they cannot
  // be used before it.
  CDialog::OnInitDialog();
  if (!m_pGrid && !m_pView) {
    // No Mapping button: the column box takes the extension box's width.
    m_btnMapping.ShowWindow(SW_HIDE);
    CRect rcExt, rcCol;
    m_cboExtension.GetWindowRect(&rcExt);
    m_cboMappedColumn.GetWindowRect(&rcCol);
    ScreenToClient(&rcExt);
    ScreenToClient(&rcCol);
    m_cboMappedColumn.MoveWindow(rcExt.left, rcCol.top, rcExt.Width(), rcCol.Height());
  }
  CRegisteredFileTypes& fileTypes = CRegisteredFileTypes::Shared();
  fileTypes.Fill();
  for (INT_PTR i = 0; i < fileTypes.GetTypes().GetSize(); ++i)
    m_cboExtension.AddItem(fileTypes.GetTypes()[i], fileTypes.GetIcons()[i]);
  for (INT_PTR i = 0; i < m_displayColumns.GetSize(); ++i) m_cboMappedColumn.AddString(m_displayColumns[i]);
  // Has to precede the selection below: in mapped mode it picks the first column because the box
  // is still empty, and the remembered column then replaces that choice.
  EnableControls();
  if (m_bExtensionChosen) {
    m_cboExtension.SetWindowText(m_strExtension);
  } else {
    // The association holds the stored name while the box shows display texts, so the position in
    // one array selects in the other. A name no longer offered leaves nothing selected.
    const int nAt = IndexOfText(m_storedColumns, m_strMappedColumn);
    m_cboMappedColumn.SetCurSel(nAt >= 0 && nAt < m_displayColumns.GetSize() ? nAt : -1);
  }
  // Index -1 means the selection field, so both boxes get the same closed height.
  m_cboExtension.SetItemHeight(-1, m_cboMappedColumn.GetItemHeight(-1));
  UpdateData(FALSE);
  return FALSE;  // the focus is set
}

void CLobAssociationDlg::EnableControls() {
  if (m_bExtensionChosen) {
    m_cboExtension.EnableWindow(TRUE);
    m_cboExtension.SetFocus();
    m_cboMappedColumn.EnableWindow(FALSE);
    m_btnMapping.EnableWindow(FALSE);
    return;
  }
  m_cboExtension.EnableWindow(FALSE);
  m_cboMappedColumn.EnableWindow(TRUE);
  CString strText;
  m_cboMappedColumn.GetWindowText(strText);
  // Only an empty box falls back to the first column, so a column already chosen survives
  // switching between the two kinds.
  if (strText.IsEmpty()) m_cboMappedColumn.SetCurSel(0);
  m_btnMapping.EnableWindow(TRUE);
  m_cboMappedColumn.SetFocus();
}

void CLobAssociationDlg::OnChooseKind() {
  // Brings the clicked radio button into m_bExtensionChosen, which EnableControls decides by.
  UpdateData(TRUE);
  EnableControls();
}

void CLobAssociationDlg::OnMappedColumnChanged() {
  EnableControls();
  // The table was made for the values of the column chosen before; once it is empty, OnMapping
  // collects the new column's values.
  m_mappingValues.RemoveAll();
  m_mappingExtensions.RemoveAll();
}

void CLobAssociationDlg::OnMapping() {
  if (!m_pGrid && !m_pView) return;
  // A table that already has rows is edited as it stands; only an empty one is filled from the
  // column.
  if (m_mappingValues.IsEmpty()) {
    CString strColumn;
    m_cboMappedColumn.GetWindowText(strColumn);
    CStringArray values;
    if (m_pGrid) {
      // The grid looks a column up by its heading, the display text, whereas the view is asked by
      // stored name, hence the translation in the other branch.
      m_pGrid->GetColumnTextsByHeading(strColumn, values);
    } else {
      const int nAt = IndexOfText(m_displayColumns, strColumn);
      if (nAt < 0 || nAt >= m_storedColumns.GetSize()) return;
      if (!m_pView->GetCtrlListValues(m_storedColumns[nAt], values)) return;
    }
    m_mappingValues.Copy(values);
    m_mappingExtensions.Copy(values);  // each value its own extension to begin with
  }
  CExtensionMappingDlg dlg(m_ids, this);
  // The mapping dialog works on its own copies, so cancelling it leaves this dialog's table
  // unchanged.
  dlg.SetMapping(m_mappingValues, m_mappingExtensions);
  if (dlg.DoModal() == IDOK) dlg.GetMapping(m_mappingValues, m_mappingExtensions);
}

void CLobAssociationDlg::OnOK() {
  UpdateData(TRUE);
  // Both texts are saved whichever kind is chosen; IsExtensionChosen tells the caller which one
  // counts.
  m_cboExtension.GetWindowText(m_strExtension);
  m_strExtension = CRegisteredFileTypes::ExtensionOf(m_strExtension);
  m_cboMappedColumn.GetWindowText(m_strMappedColumn);
  // Reverses the lookup of OnInitDialog, from display text back to stored name. A text that
  // matches no column is kept as shown.
  const int nAt = IndexOfText(m_displayColumns, m_strMappedColumn);
  if (nAt >= 0 && nAt < m_storedColumns.GetSize()) m_strMappedColumn = m_storedColumns[nAt];
  EndDialog(IDOK);
}

// ---- CExtensionMappingDlg ----

CExtensionMappingDlg::CExtensionMappingDlg(const CLobAssociationIds& ids, CWnd* pParent)
    : CDialog(ids.nMappingDialog, pParent), m_ids(ids) {}

BOOL CExtensionMappingDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT nId = LOWORD(wParam);
  if (HIWORD(wParam) == BN_CLICKED) {
    if (nId == m_ids.nMappingAdd) {
      OnAdd();
      return TRUE;
    }
    if (nId == m_ids.nMappingModify) {
      OnModify();
      return TRUE;
    }
    if (nId == m_ids.nMappingDelete) {
      OnDelete();
      return TRUE;
    }
  }
  return CDialog::OnCommand(wParam, lParam);
}

void CExtensionMappingDlg::SetMapping(const CStringArray& values, const CStringArray& extensions) {
  m_values.Copy(values);
  m_extensions.Copy(extensions);
}

void CExtensionMappingDlg::GetMapping(CStringArray& values, CStringArray& extensions) const {
  values.Copy(m_values);
  extensions.Copy(m_extensions);
}

void CExtensionMappingDlg::RemoveDuplicates(CStringArray& values, CStringArray& extensions) {
  // Entries pair up by index, so with unequal lengths nothing is removed.
  if (values.GetSize() != extensions.GetSize()) return;
  // Walks back from the end so that the last of equal values is kept. For a, b, a the entry at 2
  // removes the one at 0, i drops to 1, and b, a remains.
  for (INT_PTR i = values.GetSize() - 1; i > 0; --i) {
    for (INT_PTR j = i - 1; j >= 0; --j) {
      if (values[j] != values[i]) continue;
      values.RemoveAt(j);
      extensions.RemoveAt(j);
      --i;  // the entry being kept moved down with the removal
    }
  }
}

void CExtensionMappingDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, int(m_ids.nMappingList), m_list);
}

BOOL CExtensionMappingDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  m_list.m_bOwnerDrawn = TRUE;
  CRect rc;
  m_list.GetClientRect(&rc);
  // Halves the client width less 16 pixels each: 400 gives two columns of 184 and leaves 32 over.
  const int nWidth = rc.Width() / 2 - 16;
  CString strValue, strExtension;
  strValue.LoadString(m_ids.nValueHeading);
  strExtension.LoadString(m_ids.nExtensionHeading);
  m_list.InsertColumn(0, strValue, LVCFMT_LEFT, nWidth);
  m_list.InsertColumn(1, strExtension, LVCFMT_LEFT, nWidth);
  // Done before the rows are inserted, so that row i and array entry i start out as the same pair.
  RemoveDuplicates(m_values, m_extensions);
  for (INT_PTR i = 0; i < m_values.GetSize(); ++i) {
    m_list.InsertItem(int(i), m_values[i]);
    // The extensions can be fewer than the values, as SetAssociation accepts either array alone;
    // such rows get an empty extension.
    m_list.SetItemText(int(i), 1, i < m_extensions.GetSize() ? m_extensions[i] : CString());
  }
  m_list.m_bEditable = TRUE;
  m_list.m_nEditColumn = -1;
  return TRUE;
}

void CExtensionMappingDlg::OnAdd() {
  const int nSel = SelectedItem(m_list);
  int nNew;
  if (nSel < 0) {
    CString strLob;
    strLob.LoadString(m_ids.nNewValue);
    nNew = m_list.GetItemCount();
    m_list.InsertItem(nNew, strLob);
    m_list.SetItemText(nNew, 1, strLob);
    m_values.Add(strLob);
    m_extensions.Add(strLob);
  } else {
    // The selected row is copied directly below itself as a starting point. If its value is left
    // unchanged, OnOK drops the upper of the two.
    nNew = nSel + 1;
    const CString strValue = m_list.GetItemText(nSel, 0), strExt = m_list.GetItemText(nSel, 1);
    m_list.InsertItem(nNew, strValue);
    m_list.SetItemText(nNew, 1, strExt);
    // Inserted at the row's own index to keep the arrays in step with the list, because OnDelete
    // removes by row number.
    m_values.InsertAt(nNew, strValue);
    m_extensions.InsertAt(nNew, strExt);
  }
  m_list.SetFocus();
  m_list.EnsureVisible(nNew, FALSE);
  SelectOnlyItem(m_list, nNew);
}

void CExtensionMappingDlg::OnModify() {
  if (SelectedItem(m_list) < 0) return;
  m_list.EditCellAt(CPoint(10, 10));
}

void CExtensionMappingDlg::OnDelete() {
  const int nSel = SelectedItem(m_list);
  if (nSel < 0) return;
  m_list.DeleteItem(nSel);
  if (nSel < m_values.GetSize()) m_values.RemoveAt(nSel);
  if (nSel < m_extensions.GetSize()) m_extensions.RemoveAt(nSel);
  m_list.SetFocus();
  const int nCount = m_list.GetItemCount();
  if (nCount == 0) return;
  // The row that moved up is selected next, or the new last one: deleting row 2 of 0 to 2 selects
  // row 1.
  const int nNext = nSel < nCount ? nSel : nCount - 1;
  SelectOnlyItem(m_list, nNext);
  m_list.EnsureVisible(nNext, FALSE);
}

void CExtensionMappingDlg::OnOK() {
  m_list.HideEditors();
  const int nCount = m_list.GetItemCount();
  // The arrays are rebuilt from the rows, since the list is where edited cell texts are found;
  // sizing them first allows assignment by index.
  m_values.SetSize(nCount);
  m_extensions.SetSize(nCount);
  for (int i = 0; i < nCount; ++i) {
    m_values[i] = m_list.GetItemText(i, 0);
    m_extensions[i] = m_list.GetItemText(i, 1);
  }
  // Editing can have made values equal again; the lowest row of each such group wins.
  RemoveDuplicates(m_values, m_extensions);
  EndDialog(IDOK);
}
