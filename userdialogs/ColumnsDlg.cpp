// The grid's columns dialog. Edits of the fields are kept pending until
// the user acts (another selection, a move, a sort, OK) and then written
// into every selected layout at once; a check box that shows the mixed
// state of several columns leaves each column's own value alone.
#include "userdialogs/ColumnsDlg.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "afx/MsgBox.h"
#include "grid/LCGrid.h"
#include "ui/DataExchange.h"
#include "ui/MsgCrackers.h"
#include "commonui/ListHelpers.h"

namespace {

// Lets the user edit a working copy of a grid's column layouts and hands it back when OK succeeds.
// List rows, m_layouts and m_selected run in parallel and must keep the same order through moves
// and sorts. A changed field only sets m_bDirty; StorePendingEdits later writes the fields into
// the layouts marked in m_selected, so it has to run before RebuildSelection takes over a new
// selection. ShowSelection then loads the fields and EnableForSelection sets which controls
// respond. While m_bUpdating is set, notifications raised by the dialog's own changes are ignored.
enum : UINT {
  kIdsAlignCentre = 33272,
  kIdsAlignLeft = 33273,
  kIdsAlignRight = 33274,
  kIdsAlignKeep = 33352,
  kIdsListTitle = 33275,
  kIdsListColumn = 32781,
  kIdsListType = 32786,
  kIdsLockedAfterUnlocked = 33122,
  kIdsNoVisibleColumn = 33123,
};

// Combo entry of a layout's alignment, and back.
int ColumnsComboOfAlignment(LONG nAlignment) {
  // The results are positions in the order OnInitDialog adds the entries: left, right, centre,
  // keep. Layout value 2 thus gives entry 1, and the switch in StorePendingEdits must stay the
  // exact inverse.
  switch (nAlignment) {
    case 0: return 0;
    case 2: return 1;
    case 1: return 2;
    default: return 3;
  }
}

CString ColumnsString(UINT nID) {
  CString s;
  s.LoadString(nID);
  return s;
}

}  // namespace

// The field controls share one handler because only the fact of an edit is recorded;
// StorePendingEdits reads all of them together later.
BEGIN_MESSAGE_MAP(CColumnsDlg, CDialog)
  ON_NOTIFY(LVN_ITEMCHANGED, IDC_COLUMNS_LIST, OnItemChanged)
  ON_NOTIFY(LVN_COLUMNCLICK, IDC_COLUMNS_LIST, OnColumnClick)
  ON_BN_CLICKED(IDC_COLUMNS_UP, OnMoveUp)
  ON_BN_CLICKED(IDC_COLUMNS_DOWN, OnMoveDown)
  ON_EN_CHANGE(IDC_COLUMNS_TITLE, OnFieldChanged)
  ON_EN_CHANGE(IDC_COLUMNS_WIDTH, OnFieldChanged)
  ON_BN_CLICKED(IDC_COLUMNS_LOCK_POSITION, OnFieldChanged)
  ON_BN_CLICKED(IDC_COLUMNS_LOCK_WIDTH, OnFieldChanged)
  ON_BN_CLICKED(IDC_COLUMNS_VISIBLE, OnFieldChanged)
  ON_BN_CLICKED(IDC_COLUMNS_UPPER, OnFieldChanged)
  ON_BN_CLICKED(IDC_COLUMNS_HEX, OnFieldChanged)
  ON_BN_CLICKED(IDC_COLUMNS_SEPARATOR, OnFieldChanged)
  ON_CBN_SELCHANGE(IDC_COLUMNS_ALIGN, OnFieldChanged)
  ON_WM_TIMER()
END_MESSAGE_MAP()

CColumnsDlg::CColumnsDlg(CWnd* pParent) : CDialog(IDD_COLUMNS, pParent) {}

CColumnsDlg::~CColumnsDlg() = default;

void CColumnsDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_COLUMNS_SEPARATOR, m_chkSeparator);
  DDX_Control(pDX, IDC_COLUMNS_ALIGN, m_cboAlign);
  DDX_Control(pDX, IDC_COLUMNS_LIST, m_list);
  DDX_Control(pDX, IDC_COLUMNS_HEX, m_chkHex);
  DDX_Control(pDX, IDC_COLUMNS_UP, m_btnUp);
  DDX_Control(pDX, IDC_COLUMNS_DOWN, m_btnDown);
  DDX_Control(pDX, IDC_COLUMNS_VISIBLE, m_chkVisible);
  DDX_Control(pDX, IDC_COLUMNS_LOCK_POSITION, m_chkLockPos);
  DDX_Control(pDX, IDC_COLUMNS_LOCK_WIDTH, m_chkLockWidth);
  DDX_Control(pDX, IDC_COLUMNS_UPPER, m_chkUpper);
  DDX_Control(pDX, IDC_COLUMNS_WIDTH, m_editWidth);
  DDX_Control(pDX, IDC_COLUMNS_TITLE, m_editTitle);
}

BOOL CColumnsDlg::OnInitDialog() {
  // The base call runs DoDataExchange, which attaches the member controls to their windows, so it
  // must come before any use of them.
  CDialog::OnInitDialog();
  // Selecting rows below raises LVN_ITEMCHANGED; without this flag OnItemChanged would rebuild the
  // selection while the list is half filled.
  m_bUpdating = TRUE;
  for (UINT nID : {kIdsAlignLeft, kIdsAlignRight, kIdsAlignCentre, kIdsAlignKeep})
    m_cboAlign.AddString(ColumnsString(nID));
  m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_FULLROWSELECT);

  CRect rc;
  m_list.GetClientRect(&rc);
  // A third of the client width less one pixel: 300 gives 99. The lower bound of 1 covers a very
  // narrow list.
  const WORD nDefault = WORD(std::max(1, rc.Width() / 3 - 1));
  const UINT headings[3] = {kIdsListTitle, kIdsListColumn, kIdsListType};
  for (int i = 0; i < 3; ++i) {
    // A missing width is appended and 0xFFFF is replaced, so after the loop the first three words
    // hold real widths.
    if (i >= m_listWidths.GetSize())
      m_listWidths.Add(nDefault);
    else if (m_listWidths[i] == 0xFFFF)
      m_listWidths[i] = nDefault;
    m_list.InsertColumn(i, ColumnsString(headings[i]), LVCFMT_LEFT, m_listWidths[i]);
  }

  std::vector<CColumnLayout> layouts;
  CRect rcSel(-1, -1, -1, -1);
  if (m_pGrid) {
    // Without a grid layouts stays empty, so the loop below, which uses m_pGrid untested, does not
    // run.
    m_pGrid->GetColumnLayout(layouts);
    m_pGrid->GetSelectionRect(&rcSel);
  }
  m_layouts.RemoveAll();
  m_selected.RemoveAll();
  for (size_t i = 0; i < layouts.size(); ++i) {
    const int n = int(i);
    m_layouts.Add(layouts[i]);
    CString strName, strType;
    m_pGrid->GetColumnName(n, strName);
    m_pGrid->GetColumnTypeName(n, strType);
    const int nItem = AppendListItem(m_list, layouts[i].m_strHeading);
    m_list.SetItemText(nItem, 1, strName);
    m_list.SetItemText(nItem, 2, strType);
    // Columns inside the grid's selection start selected: left 1 and right 3 mark rows 1, 2 and 3.
    // A left edge still at -1 marks none.
    const BOOL bSelected = rcSel.left >= 0 && n >= rcSel.left && n <= rcSel.right;
    if (bSelected) m_list.SetItemState(nItem, LVIS_SELECTED, LVIS_SELECTED);
    m_selected.Add(WORD(bSelected ? 1 : 0));
  }
  m_bUpdating = FALSE;
  // The notifications of the preselection were ignored, so the selection flags, the fields and the
  // enabled states are set up here once.
  RebuildSelection();
  ShowSelection();
  EnableForSelection();
  return TRUE;
}

void CColumnsDlg::SetCheckField(CButton& box, int nValue) {
  // Only a mixed value gets the three-state style, so the user can click back to "leave alone". A
  // box with a common value toggles between 0 and 1 and can't become mixed.
  box.SetButtonStyle(nValue == 2 ? BS_AUTO3STATE : BS_AUTOCHECKBOX);
  box.SetCheck(nValue);
}

void CColumnsDlg::ReadFields() {
  m_editTitle.GetWindowText(m_strTitle);
  CString strWidth;
  m_editWidth.GetWindowText(strWidth);
  // Empty or non-numeric text gives 0, which StorePendingEdits raises to its minimum.
  m_nWidth = std::strtol(strWidth, nullptr, 10);
  m_nVisible = m_chkVisible.GetCheck();
  m_nLockPos = m_chkLockPos.GetCheck();
  m_nLockWidth = m_chkLockWidth.GetCheck();
  m_nUpper = m_chkUpper.GetCheck();
  m_nHex = m_chkHex.GetCheck();
  m_nSeparator = m_chkSeparator.GetCheck();
  m_nAlign = m_cboAlign.GetCurSel();
}

void CColumnsDlg::StorePendingEdits() {
  if (!m_bDirty) return;
  ReadFields();
  // The grid's answer picks the smallest width: a typed 10 is stored as 38 when it is nonzero,
  // otherwise as 17.
  if (m_pGrid && m_pGrid->ShowEnhHeaders(-1)) {
    if (m_nWidth < 38) m_nWidth = 38;
  } else if (m_nWidth <= 16) {
    m_nWidth = 17;
  }
  if (m_nWidth > 65535) m_nWidth = 65535;
  // Title and width are editable only while one row is selected.
  const BOOL bSingle = !(m_editTitle.GetStyle() & ES_READONLY);
  // Both SetItemText and SetWindowText below send notifications; unguarded, the first would
  // re-enter through OnItemChanged while m_bDirty is still set.
  m_bUpdating = TRUE;
  for (int i = 0; i < m_layouts.GetSize(); ++i) {
    // m_selected still describes the rows the fields were showing, which may differ from what the
    // list has selected by now.
    if (i >= m_selected.GetSize() || !m_selected[i]) continue;
    CColumnLayout& layout = m_layouts[i];
    if (bSingle) {
      if (m_strTitle != layout.m_strHeading) {
        layout.m_strHeading = m_strTitle;
        m_list.SetItemText(i, 0, m_strTitle);
      }
      layout.m_nWidth = m_nWidth;
    }
    if (m_nVisible != 2) layout.m_bVisible = m_nVisible;
    if (m_nLockPos != 2) layout.m_bLocked = m_nLockPos;
    if (m_nLockWidth != 2) layout.m_bLockedWidth = m_nLockWidth;
    if (m_nUpper != 2) layout.m_bUpperCase = m_nUpper;
    if (m_nHex != 2) layout.m_bHex = m_nHex;
    if (m_nSeparator != 2) layout.m_bSeparator = m_nSeparator;
    // Entry 3 (keep) and -1 (no entry) fall to the default and leave each column's alignment as it
    // was.
    switch (m_nAlign) {
      case 0: layout.m_nAlignment = 0; break;
      case 1: layout.m_nAlignment = 2; break;
      case 2: layout.m_nAlignment = 1; break;
      default: break;
    }
  }
  // Shows the width as stored, so a typed 5 doesn't stay on screen after it was raised.
  if (bSingle) {
    CString strWidth;
    strWidth.Format("%ld", m_nWidth);
    m_editWidth.SetWindowText(strWidth);
  }
  m_bUpdating = FALSE;
  m_bDirty = FALSE;
}

void CColumnsDlg::RebuildSelection() {
  const int nCount = m_list.GetItemCount();
  m_selected.SetSize(nCount);
  int nFirst = -1, nLast = -1, nSelected = 0;
  for (int i = 0; i < nCount; ++i) {
    const BOOL bSelected = (m_list.GetItemState(i, LVIS_SELECTED) & LVIS_SELECTED) != 0;
    m_selected[i] = WORD(bSelected ? 1 : 0);
    if (!bSelected) continue;
    if (nFirst < 0) nFirst = i;
    nLast = i;
    ++nSelected;
  }
  m_bAnySelected = nSelected > 0;
  // A move needs one unbroken block that isn't the whole list. Rows 2 to 4 give 4 - 2 + 1 = 3,
  // equal to the three selected; rows 2 and 4 alone give 3 against 2 and can't move.
  m_bCanMove = nSelected > 0 && nLast - nFirst + 1 == nSelected && nSelected < nCount;
}

void CColumnsDlg::ShowSelection() {
  // SetWindowText below sends EN_CHANGE, which would otherwise mark the freshly loaded fields as
  // edited.
  m_bUpdating = TRUE;
  BOOL bFirst = TRUE;
  CString strTitle;
  for (int i = 0; i < m_layouts.GetSize(); ++i) {
    if (i >= m_selected.GetSize() || !m_selected[i]) continue;
    const CColumnLayout& layout = m_layouts[i];
    // The first selected layout supplies the starting values; each later one can only turn them
    // into mixed.
    if (bFirst) {
      bFirst = FALSE;
      strTitle = layout.m_strHeading;
      m_nWidth = layout.m_nWidth;
      m_nVisible = layout.m_bVisible ? 1 : 0;
      m_nLockPos = layout.m_bLocked ? 1 : 0;
      m_nLockWidth = layout.m_bLockedWidth ? 1 : 0;
      m_nUpper = layout.m_bUpperCase ? 1 : 0;
      m_nHex = layout.m_bHex ? 1 : 0;
      m_nSeparator = layout.m_bSeparator ? 1 : 0;
      m_nAlign = ColumnsComboOfAlignment(layout.m_nAlignment);
      m_bTextColumn = layout.m_bTextColumn;
      m_editTitle.SetReadOnly(FALSE);
      m_editWidth.SetReadOnly(FALSE);
      continue;
    }
    strTitle += ", " + layout.m_strHeading;
    // Read-only is also the signal by which StorePendingEdits knows that title and width show
    // several columns and must not be written back.
    m_editTitle.SetReadOnly(TRUE);
    m_editWidth.SetReadOnly(TRUE);
    // Once a value is 2 it stays 2: flags 1, 0, 1 go from 1 to 2 and remain there.
    auto mix = [](int& nValue, BOOL bFlag) {
      if (nValue != 2 && nValue != (bFlag ? 1 : 0)) nValue = 2;
    };
    mix(m_nVisible, layout.m_bVisible);
    mix(m_nLockPos, layout.m_bLocked);
    mix(m_nLockWidth, layout.m_bLockedWidth);
    mix(m_nUpper, layout.m_bUpperCase);
    mix(m_nHex, layout.m_bHex);
    mix(m_nSeparator, layout.m_bSeparator);
    // One column that isn't text is enough to make the separator box available.
    if (!layout.m_bTextColumn) m_bTextColumn = FALSE;
    if (ColumnsComboOfAlignment(layout.m_nAlignment) != m_nAlign) m_nAlign = 3;
  }
  // With nothing selected the fields keep their last contents; EnableForSelection disables them.
  if (!bFirst) {
    m_strTitle = strTitle;
    m_editTitle.SetWindowText(m_strTitle);
    CString strWidth;
    strWidth.Format("%ld", m_nWidth);
    m_editWidth.SetWindowText(strWidth);
    SetCheckField(m_chkVisible, m_nVisible);
    SetCheckField(m_chkLockPos, m_nLockPos);
    SetCheckField(m_chkLockWidth, m_nLockWidth);
    SetCheckField(m_chkUpper, m_nUpper);
    SetCheckField(m_chkHex, m_nHex);
    SetCheckField(m_chkSeparator, m_nSeparator);
    m_cboAlign.SetCurSel(m_nAlign);
  }
  m_bUpdating = FALSE;
}

void CColumnsDlg::EnableForSelection() {
  m_btnUp.EnableWindow(m_bCanMove && m_bAnySelected);
  m_btnDown.EnableWindow(m_bCanMove && m_bAnySelected);
  for (CWnd* pWnd : std::initializer_list<CWnd*>{&m_chkVisible, &m_chkLockPos, &m_chkLockWidth, &m_chkUpper, &m_chkHex,
                                                 &m_editWidth, &m_editTitle, &m_cboAlign})
    pWnd->EnableWindow(m_bAnySelected);
  m_chkSeparator.EnableWindow(m_bAnySelected && !m_bTextColumn);
}

void CColumnsDlg::OnItemChanged(NMHDR* /*pNMHDR*/, LRESULT* pResult) {
  *pResult = 0;
  if (m_bUpdating) return;
  // Edits go to the old selection first; after RebuildSelection they would land in the newly
  // selected columns.
  StorePendingEdits();
  RebuildSelection();
  // The list reports each row's change separately, such as a deselection followed by a selection.
  // One timer covers such a burst, so the controls are enabled or disabled once, from the final
  // state.
  if (!m_bTimerPending) {
    m_bTimerPending = TRUE;
    SetTimer(kSelectionTimer, 100, nullptr);
  }
  ShowSelection();
}

void CColumnsDlg::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent != kSelectionTimer) {
    CDialog::OnTimer(nIDEvent);
    return;
  }
  // A window timer repeats until it is killed; clearing the flag lets the next selection change
  // start a new one.
  KillTimer(kSelectionTimer);
  m_bTimerPending = FALSE;
  EnableForSelection();
}

void CColumnsDlg::OnFieldChanged() {
  if (!m_bUpdating) m_bDirty = TRUE;
}

void CColumnsDlg::MoveBlock(BOOL bUp) {
  // Pending edits are stored by row number, so they must be written before the rows change places.
  StorePendingEdits();
  RebuildSelection();
  const int nCount = m_list.GetItemCount();
  int nFirst = -1, nLast = -1;
  for (int i = 0; i < nCount; ++i)
    if (m_selected[i]) {
      if (nFirst < 0) nFirst = i;
      nLast = i;
    }
  if (nFirst < 0 || !m_bCanMove) return;
  // A block already at the edge stays where it is.
  if (bUp ? nFirst == 0 : nLast == nCount - 1) return;
  // The row next to the block changes sides; the block moves by one.
  const int nFrom = bUp ? nFirst - 1 : nLast + 1;
  // The target index counts rows after the deletion. Moving rows 2 to 4 up takes out row 1, the
  // block slides to 1 to 3, and row 1 goes back in at 4.
  const int nTo = bUp ? nLast : nFirst;
  m_bUpdating = TRUE;
  m_list.SetRedraw(FALSE);
  CString texts[3];
  for (int c = 0; c < 3; ++c) texts[c] = m_list.GetItemText(nFrom, c);
  // A copy is needed because RemoveAt destroys the element before InsertAt puts it back.
  CColumnLayout layout = m_layouts[nFrom];
  const WORD wSelected = m_selected[nFrom];
  m_list.DeleteItem(nFrom);
  m_layouts.RemoveAt(nFrom);
  m_selected.RemoveAt(nFrom);
  m_list.InsertItem(nTo, texts[0]);
  for (int c = 1; c < 3; ++c) m_list.SetItemText(nTo, c, texts[c]);
  m_layouts.InsertAt(nTo, layout);
  m_selected.InsertAt(nTo, wSelected);
  m_list.SetRedraw(TRUE);
  m_list.Invalidate();
  m_bUpdating = FALSE;
  // The moved block keeps its selection in the list, so reading it again gives the block's new row
  // numbers.
  RebuildSelection();
  ShowSelection();
  EnableForSelection();
}

void CColumnsDlg::OnMoveUp() { MoveBlock(TRUE); }

void CColumnsDlg::OnMoveDown() { MoveBlock(FALSE); }

void CColumnsDlg::OnColumnClick(NMHDR* pNMHDR, LRESULT* pResult) {
  *pResult = 0;
  const int nColumn = reinterpret_cast<NMLISTVIEW*>(pNMHDR)->iSubItem;
  StorePendingEdits();
  const int nCount = m_list.GetItemCount();
  std::vector<CListSortItem> items(size_t(std::max(nCount, 0)));
  m_bUpdating = TRUE;
  for (int i = 0; i < nCount; ++i) {
    items[size_t(i)].strText = m_list.GetItemText(i, nColumn);
    items[size_t(i)].nRow = i;
    // Each row carries its old index through the sort, both for the comparison and for reordering
    // m_layouts afterwards.
    m_list.SetItemData(i, DWORD_PTR(i));
  }
  // A second click on the same heading reverses the order; another heading starts ascending.
  m_bSortDescending = nColumn == m_nSortColumn ? !m_bSortDescending : FALSE;
  m_nSortColumn = nColumn;
  CListSortContext context;
  context.bDescending = m_bSortDescending;
  context.pItems = items.data();
  m_list.SortItems(CompareListItems, DWORD_PTR(&context));
  CArray<CColumnLayout, CColumnLayout&> sorted;
  // Item data now maps new to old positions: if the rows come out as 1, 2, 0, the layouts are
  // collected in that order.
  for (int j = 0; j < nCount; ++j) sorted.Add(m_layouts[INT_PTR(m_list.GetItemData(j))]);
  m_layouts.RemoveAll();
  for (int j = 0; j < nCount; ++j) m_layouts.Add(sorted[j]);
  m_bUpdating = FALSE;
  RebuildSelection();
  ShowSelection();
  EnableForSelection();
}

void CColumnsDlg::StoreListWidths() {
  // Words after the first three belong to the filter dialog.
  if (m_listWidths.GetSize() < 3) m_listWidths.SetSize(3);
  for (int i = 0; i < 3; ++i) m_listWidths[i] = WORD(m_list.GetColumnWidth(i));
}

void CColumnsDlg::OnOK() {
  // Taken while the list window still exists, and before the checks that may keep the dialog open.
  StoreListWidths();
  StorePendingEdits();
  const int nCount = int(m_layouts.GetSize());
  BOOL bAnyVisible = FALSE;
  // Runs after the pending edits are stored, so a Visible box just cleared counts. An empty list
  // also ends in the message.
  for (int i = 0; i < nCount; ++i) bAnyVisible = bAnyVisible || m_layouts[i].m_bVisible;
  if (!bAnyVisible) {
    AfxMessageBox(kIdsNoVisibleColumn, MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  // Locked columns stay at the left edge: none may follow an unlocked one.
  BOOL bUnlockedSeen = FALSE;
  for (int i = 0; i < nCount; ++i) {
    if (!m_layouts[i].m_bLocked) {
      bUnlockedSeen = TRUE;
      continue;
    }
    if (!bUnlockedSeen) continue;
    if (AfxMessageBox(kIdsLockedAfterUnlocked, MB_YESNO | MB_ICONQUESTION) != IDYES) {
      m_bUpdating = TRUE;
      // On a refusal the dialog stays open with just the offending column selected and its fields
      // shown.
      for (int j = 0; j < nCount; ++j) m_list.SetItemState(j, j == i ? LVIS_SELECTED | LVIS_FOCUSED : 0,
                                                          LVIS_SELECTED | LVIS_FOCUSED);
      m_list.EnsureVisible(i, FALSE);
      m_bUpdating = FALSE;
      RebuildSelection();
      ShowSelection();
      EnableForSelection();
      return;
    }
    // Order within each group is kept: unlocked A, locked B, unlocked C, locked D becomes B, D, A,
    // C.
    std::vector<CColumnLayout> locked, unlocked;
    for (int j = 0; j < nCount; ++j) (m_layouts[j].m_bLocked ? locked : unlocked).push_back(m_layouts[j]);
    m_layouts.RemoveAll();
    for (CColumnLayout& layout : locked) m_layouts.Add(layout);
    for (CColumnLayout& layout : unlocked) m_layouts.Add(layout);
    // The regrouping settles every locked column at once, so the question is asked only once.
    break;
  }
  // EndDialog only marks the dialog as finished; the code after it still runs and the members
  // remain valid.
  EndDialog(IDOK);
  if (m_pGrid) {
    std::vector<CColumnLayout> layouts;
    for (int i = 0; i < nCount; ++i) layouts.push_back(m_layouts[i]);
    m_pGrid->SetColumnLayout(layouts);
  }
}

void CColumnsDlg::OnCancel() {
  // The list's widths survive a cancel, while the edited layouts never reach the grid.
  StoreListWidths();
  CDialog::OnCancel();
}
