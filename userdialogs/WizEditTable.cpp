// The edit-table wizard's options step.
#include "userdialogs/WizEditTable.h"

#include <memory>

#include "afx/WinApp.h"
#include "formmodel/Table.h"
#include "ui/DataExchange.h"
#include "userdialogs/FormWiz.h"
#include "userdialogs/ObjectListPage.h"
#include "userdialogs/RowConditionDlg.h"
#include "userdialogs/SortCriteriaDlg.h"
#include "userdialogs/WizColumnList.h"

// Gathers row conditions, sort entries, a row limit and the save and lock modes, and turns the two
// lists into the text that follows the SELECT. Each condition lives twice, as display text in
// m_listConditions and as SQL in m_arrConditionSql at the same index; a sort entry is its own SQL.
// OnSetActive adapts the controls to the layout chosen on the column page. Back and Finish both
// start with TakeOptions, and Finish also has the statement tried before the sheet gets the text.
IMPLEMENT_DYNCREATE(CWizEditTable, CPropertyPage)

BEGIN_MESSAGE_MAP(CWizEditTable, CPropertyPage)
  ON_BN_CLICKED(IDC_WIZ_CONDITION_ADD, OnAddCondition)
  ON_BN_CLICKED(IDC_WIZ_SORT_ADD, OnAddSort)
  ON_BN_CLICKED(IDC_WIZ_CONDITION_DELETE, OnDeleteCondition)
  ON_BN_CLICKED(IDC_WIZ_SORT_DELETE, OnDeleteSort)
  ON_BN_CLICKED(IDC_WIZ_KEY_UPDATE, OnKeyUpdate)
  ON_BN_CLICKED(IDC_WIZ_SAVE_AT_END, OnSaveAtEnd)
  ON_BN_CLICKED(IDC_WIZ_SAVE_ON_LEAVE, OnSaveOnLeave)
  ON_BN_CLICKED(IDC_WIZ_LOCK_NONE, OnLockChanged)
  ON_BN_CLICKED(IDC_WIZ_LOCK_SHARE, OnLockChanged)
  ON_BN_CLICKED(IDC_WIZ_LOCK_EXCLUSIVE, OnLockChanged)
  ON_LBN_SELCHANGE(IDC_WIZ_CONDITIONS, OnSelChange)
  ON_LBN_SELCHANGE(IDC_WIZ_SORT, OnSelChange)
END_MESSAGE_MAP()

namespace {

constexpr UINT kIdsConditionIf = 33127;

// The controls whose places the form layout changes, in the order of the
// stored rectangles, with how far each moves down and grows (pixels).
struct WizPlacedControl {
  UINT nID;
  int nDown;
  int nTaller;
};
constexpr WizPlacedControl kWizPlacedControls[10] = {
    {IDC_WIZ_CONDITIONS, 0, 30},       {IDC_WIZ_CONDITION_ADD, 20, 0}, {IDC_WIZ_CONDITION_DELETE, 20, 0},
    {IDC_WIZ_SORT_LABEL, 25, 0},       {IDC_WIZ_SORT, 25, 30},         {IDC_WIZ_SORT_ADD, 45, 0},
    {IDC_WIZ_SORT_DELETE, 45, 0},      {IDC_WIZ_LIMIT_LABEL, 55, 0},   {IDC_WIZ_ROW_LIMIT, 55, 0},
    {IDC_WIZ_KEY_UPDATE, 55, 0},
};
constexpr UINT kWizSaveAndLock[] = {IDC_WIZ_SAVE_GROUP,  IDC_WIZ_SAVE_ON_LEAVE, IDC_WIZ_SAVE_AT_END,
                                    IDC_WIZ_LOCK_GROUP,  IDC_WIZ_LOCK_NONE,     IDC_WIZ_LOCK_SHARE,
                                    IDC_WIZ_LOCK_EXCLUSIVE};
// Listed apart because these can be visible yet disabled: the lock can be chosen only in save mode
// 0.
constexpr UINT kWizLockControls[] = {IDC_WIZ_LOCK_GROUP, IDC_WIZ_LOCK_NONE, IDC_WIZ_LOCK_SHARE, IDC_WIZ_LOCK_EXCLUSIVE};

}  // namespace

CWizEditTable::CWizEditTable() : CWizEditTable(nullptr) {}

CWizEditTable::CWizEditTable(CFormWiz* pWizard) : CPropertyPage(IDD_WIZ_EDIT_TABLE), m_pWizard(pWizard) {
  CWinApp* pApp = AfxGetApp();
  m_nSaveMode = pApp ? short(pApp->GetProfileInt("Options", "SaveMode", 2)) : short(2);
  m_nLockMode = pApp ? int(pApp->GetProfileInt("Options", "LockTable", 0)) : 0;
}

void CWizEditTable::DoDataExchange(CDataExchange* pDX) {
  CPropertyPage::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_WIZ_CONDITIONS, m_listConditions);
  DDX_Control(pDX, IDC_WIZ_SORT, m_listSort);
  DDX_Text(pDX, IDC_WIZ_ROW_LIMIT, m_nRowLimit);
}

BOOL CWizEditTable::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  // Taken before PlaceControls first moves anything, and in client coordinates, because MoveWindow
  // places a child relative to its parent's client area.
  for (int i = 0; i < 10; ++i) {
    if (CWnd* pControl = GetDlgItem(int(kWizPlacedControls[i].nID))) {
      pControl->GetWindowRect(&m_rcControls[i]);
      ScreenToClient(&m_rcControls[i]);
    }
  }
  m_listConditions.ResetContent();
  if (m_pPresetConditions && m_pPresetConditions->GetSize() > 0) {
    // Only the display texts are added here; whoever sets the presets must have put the matching
    // SQL in m_arrConditionSql, in the same order. Without presets the SQL is cleared to match the
    // empty list.
    for (int i = 0; i < m_pPresetConditions->GetSize(); ++i) m_listConditions.AddString(m_pPresetConditions->GetAt(i));
  } else {
    m_arrConditionSql.RemoveAll();
  }
  m_listSort.ResetContent();
  if (m_pPresetSortEntries)
    for (int i = 0; i < m_pPresetSortEntries->GetSize(); ++i) m_listSort.AddString(m_pPresetSortEntries->GetAt(i));
  return TRUE;
}

void CWizEditTable::UpdateWizardButtons() { CFormWiz::ShowWizardButtons(GetParent(), TRUE, FALSE, TRUE); }

void CWizEditTable::UpdateDeleteButtons() {
  if (CWnd* p = GetDlgItem(IDC_WIZ_CONDITION_DELETE)) p->EnableWindow(m_listConditions.GetCurSel() >= 0);
  if (CWnd* p = GetDlgItem(IDC_WIZ_SORT_DELETE)) p->EnableWindow(m_listSort.GetCurSel() >= 0);
}

void CWizEditTable::OnSelChange() { UpdateDeleteButtons(); }

// Starts from the stored rectangles on each call, so switching layouts back and forth does not add
// up. In the compact case a sort list from 100 to 150 moves down 25 and grows by 30, giving 125 to
// 205.
void CWizEditTable::PlaceControls(BOOL bCompact) {
  for (int i = 0; i < 10; ++i) {
    CWnd* pControl = GetDlgItem(int(kWizPlacedControls[i].nID));
    if (!pControl) continue;
    CRect rc = m_rcControls[i];
    if (bCompact) {
      rc.OffsetRect(0, kWizPlacedControls[i].nDown);
      rc.bottom += kWizPlacedControls[i].nTaller;
    }
    pControl->MoveWindow(&rc);
  }
}

void CWizEditTable::ShowSaveAndLock(BOOL bShow) {
  for (UINT nID : kWizSaveAndLock)
    if (CWnd* p = GetDlgItem(int(nID))) p->ShowWindow(bShow ? SW_SHOW : SW_HIDE);
}

void CWizEditTable::EnableLock(BOOL bEnable) {
  for (UINT nID : kWizLockControls)
    if (CWnd* p = GetDlgItem(int(nID))) p->EnableWindow(bEnable);
}

void CWizEditTable::CheckLockButton() {
  CheckDlgButton(IDC_WIZ_LOCK_NONE, m_nLockMode == 0 ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(IDC_WIZ_LOCK_SHARE, m_nLockMode == 1 ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(IDC_WIZ_LOCK_EXCLUSIVE, m_nLockMode > 1 ? BST_CHECKED : BST_UNCHECKED);
}

// Reads the column page on each entry, since the user may have gone back and changed the layout.
// Without a column page, form layout is assumed.
BOOL CWizEditTable::OnSetActive() {
  UpdateDeleteButtons();
  UpdateWizardButtons();
  const CWizColumnList* pColumns = m_pWizard ? m_pWizard->m_pColumnPage : nullptr;
  const BOOL bFormLayout = pColumns ? pColumns->m_bFormLayout : TRUE;
  const BOOL bReadOnly = pColumns && pColumns->m_bReadOnly;
  const BOOL bKeys = pColumns && pColumns->m_arrKeyColumns.GetSize() > 0;
  CWnd* pKeyUpdate = GetDlgItem(IDC_WIZ_KEY_UPDATE);
  const BOOL bEditableTable = !bFormLayout && !bReadOnly;
  ShowSaveAndLock(bEditableTable);
  PlaceControls(!bEditableTable);
  if (pKeyUpdate) {
    // Key updates matter only where there is a key and rows can change.
    const BOOL bShowKey = bKeys && (bFormLayout || !bReadOnly);
    pKeyUpdate->ShowWindow(bShowKey ? SW_SHOW : SW_HIDE);
    CheckDlgButton(IDC_WIZ_KEY_UPDATE, m_bAllowKeyUpdate ? BST_CHECKED : BST_UNCHECKED);
  }
  if (bEditableTable) {
    CheckDlgButton(IDC_WIZ_SAVE_AT_END, m_nSaveMode == 0 ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_WIZ_SAVE_ON_LEAVE, m_nSaveMode == 0 ? BST_UNCHECKED : BST_CHECKED);
    EnableLock(m_nSaveMode == 0);
    if (m_nSaveMode == 0) CheckLockButton();
  }
  UpdateData(FALSE);
  return CPropertyPage::OnSetActive();
}

// The lock buttons may not show m_nLockMode yet, because OnSetActive checks them only in save mode
// 0; hence CheckLockButton here. An exclusive choice of 2 comes back as 1.
void CWizEditTable::OnSaveAtEnd() {
  m_nSaveMode = 0;
  EnableLock(TRUE);
  // A table lock held to the end of the unit of work is at most shared.
  if (m_nLockMode != 0) m_nLockMode = 1;
  CheckLockButton();
}

// m_nLockMode keeps its value while the buttons are disabled, so a later OnSaveAtEnd starts from
// it.
void CWizEditTable::OnSaveOnLeave() {
  m_nSaveMode = 2;
  EnableLock(FALSE);
}

void CWizEditTable::OnLockChanged() {
  m_nLockMode = IsDlgButtonChecked(IDC_WIZ_LOCK_NONE) ? 0 : IsDlgButtonChecked(IDC_WIZ_LOCK_SHARE) ? 1 : 2;
}

void CWizEditTable::OnKeyUpdate() { m_bAllowKeyUpdate = IsDlgButtonChecked(IDC_WIZ_KEY_UPDATE) == BST_CHECKED; }

void CWizEditTable::OnAddCondition() {
  if (!m_pWizard) return;
  CRowConditionDlg dlg(this);
  dlg.m_bFirstCondition = m_listConditions.GetCount() == 0;
  dlg.m_cDelimiter = m_pWizard->m_pTablePage->m_chLiteralQuote;
  // The names, types and flags are parallel arrays; FillColumns has put the values in the sheet's
  // column order.
  dlg.m_arrColumnNames.Copy(m_pWizard->m_columnNames);
  dlg.m_arrColumnTypes.Copy(m_pWizard->m_columnTypes);
  dlg.m_arrWithoutQuotes.Copy(m_arrWithoutQuotes);
  dlg.m_arrComparable.Copy(m_arrComparable);
  dlg.m_arrGraphic.Copy(m_arrGraphic);
  if (dlg.DoModal() != IDOK) return;
  // Text and SQL are added as a pair. OnDeleteCondition removes both by one index, so the list box
  // must keep insertion order and not sort.
  m_listConditions.AddString(dlg.m_strDisplayText);
  m_arrConditionSql.Add(dlg.m_strSqlText);
  UpdateDeleteButtons();
}

void CWizEditTable::OnAddSort() {
  if (!m_pWizard) return;
  CSortCriteriaDlg dlg(this);
  dlg.m_arrColumnNames.Copy(m_pWizard->m_columnNames);
  if (dlg.DoModal() != IDOK) return;
  // One run of the dialog may return several entries; their order in the list is their order in
  // ORDER BY.
  for (int i = 0; i < dlg.m_arrEntries.GetSize(); ++i) m_listSort.AddString(dlg.m_arrEntries[i]);
  UpdateDeleteButtons();
}

void CWizEditTable::OnDeleteCondition() {
  const int nSel = m_listConditions.GetCurSel();
  if (nSel < 0) return;
  m_listConditions.DeleteString(nSel);
  if (nSel < m_arrConditionSql.GetSize()) m_arrConditionSql.RemoveAt(nSel);
  // The condition that is now first opens the clause: its connector goes.
  if (nSel == 0 && m_listConditions.GetCount() > 0) {
    CString strDisplay;
    m_listConditions.GetText(0, strDisplay);
    CString strIf;
    strIf.LoadString(kIdsConditionIf);
    strDisplay = strIf + " " + strDisplay.Mid(3);
    m_listConditions.DeleteString(0);
    m_listConditions.InsertString(0, strDisplay);
    if (m_arrConditionSql.GetSize() > 0) {
      // The connector goes in any spelling: the dialog writes " AND ", a
      // stored condition read back gives "And ".
      CString& strSql = m_arrConditionSql[0];
      // For example, " AND QTY > 5" is trimmed to "AND QTY > 5", the word AND is cut, and the
      // result is "WHERE QTY > 5". The whole first word is compared, so a column named ORDERS is
      // not taken for OR.
      strSql.TrimLeft();
      CString strWord = strSql.SpanExcluding(" ");
      strWord.MakeUpper();
      if (strWord == "AND" || strWord == "OR") {
        strSql = strSql.Mid(strWord.GetLength());
        strSql.TrimLeft();
      }
      strSql = "WHERE " + strSql;
    }
  }
  m_listConditions.SetCurSel(-1);
  UpdateDeleteButtons();
}

void CWizEditTable::OnDeleteSort() {
  const int nSel = m_listSort.GetCurSel();
  if (nSel >= 0) m_listSort.DeleteString(nSel);
  m_listSort.SetCurSel(-1);
  UpdateDeleteButtons();
}

// Each condition gets a leading space, so the result can follow a SELECT directly. The SQL "WHERE
// QTY > 5" with the entries "NAME ASC" and "QTY DESC" gives " WHERE QTY > 5 ORDER BY NAME ASC,QTY
// DESC".
CString CWizEditTable::BuildConditionText() const {
  CString strText;
  for (int i = 0; i < m_arrConditionSql.GetSize(); ++i) strText += " " + m_arrConditionSql[i];
  // The sort entries exist only in the list box, so without a window there are none to add.
  const int nSort = m_listSort.GetSafeHwnd() ? m_listSort.GetCount() : 0;
  if (nSort > 0) {
    strText += " ORDER BY ";
    for (int i = 0; i < nSort; ++i) {
      CString strEntry;
      m_listSort.GetText(i, strEntry);
      if (i > 0) strText += ",";
      strText += strEntry;
    }
  }
  return strText;
}

BOOL CWizEditTable::TakeOptions() {
  // This comes first: if the row limit cannot be read, neither the profile nor the sheet is
  // changed.
  if (!UpdateData(TRUE)) return FALSE;
  if (CWinApp* pApp = AfxGetApp()) {
    pApp->WriteProfileInt("Options", "LockTable", m_nLockMode);
    pApp->WriteProfileInt("Options", "SaveMode", m_nSaveMode);
  }
  if (m_nRowLimit < 0) m_nRowLimit = 0;
  if (m_pWizard) {
    m_pWizard->SetSaveMode(m_nSaveMode);
    m_pWizard->SetAllowKeyUpdate(m_bAllowKeyUpdate);
    m_pWizard->SetLockMode(m_nLockMode);
  }
  return TRUE;
}

BOOL CWizEditTable::OnWizardFinish() {
  // A page never opened has no controls to read; the column page's Finish calls this too, after
  // passing on the stored modes itself.
  if (!m_hWnd) return TRUE;
  if (!TakeOptions()) return FALSE;
  if (!m_pWizard) return TRUE;
  // With nothing to try, the server is not asked and any earlier condition text in the sheet is
  // cleared.
  if (m_listConditions.GetCount() == 0 && m_listSort.GetCount() == 0) {
    m_pWizard->SetConditionText(CString());
    return TRUE;
  }
  const CString strCondition = BuildConditionText();
  CString strColumns;
  const CStringArray& columns = *m_pWizard->GetColumnList();
  for (int i = 0; i < columns.GetSize(); ++i) {
    if (i > 0) strColumns += ",";
    strColumns += columns[i];
  }
  CString strOwner, strName, strSql;
  m_pWizard->GetTableOwner(strOwner);
  m_pWizard->GetTableName(strName);
  strSql.Format("SELECT %s FROM %s", strColumns.GetString(),
                m_pWizard->m_pTablePage->SqlTableName(strOwner, strName).GetString());
  // The server tries the statement once; it shows why it refuses one.
  std::unique_ptr<CTable> pTable(m_pWizard->m_pTablePage->DescribeTable(strSql + strCondition));
  if (!pTable) return FALSE;
  // Reached only after the server accepted the statement; a refusal leaves the sheet's earlier
  // text and keeps the user on the page.
  m_pWizard->SetConditionText(strCondition);
  return TRUE;
}

LRESULT CWizEditTable::OnWizardBack() {
  // Back keeps the conditions without trying them, so a wrong one does not hold the user here;
  // only an unreadable row limit does.
  if (!TakeOptions()) return -1;
  if (m_pWizard && (m_listConditions.GetCount() > 0 || m_listSort.GetCount() > 0))
    m_pWizard->SetConditionText(BuildConditionText());
  return 0;
}
