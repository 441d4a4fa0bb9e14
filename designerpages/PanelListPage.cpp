/*
 * Keeps a list box, the sheet's working copy and two ownership arrays in step. Showing the page
 * fills the rows from the copy, each row carrying its object's pointer. Adding and moving change
 * the rows alone, while deleting also takes the object out of the copy at once. Leaving the page
 * or OK writes the row order back through StoreRows, and OK then has the sheet assign the copy to
 * the document.
 */
#include "designerpages/PanelListPage.h"

#include "afx/MsgBox.h"
#include "designerpages/PanelAttributesSheet.h"
#include "formmodel/PanelAttributes.h"
#include "res/vyr/resource.h"
#include "ui/DataExchange.h"

namespace vyr {

namespace {

// Compares by address, so conditions with equal contents stay distinct.
INT_PTR IndexOf(const CObArray& list, const CObject* pObject) {
  for (INT_PTR i = 0; i < list.GetSize(); ++i)
    if (list[i] == pObject) return i;
  return -1;
}

void DeleteAll(CObArray& list) {
  for (CObject* p : list) delete p;
  list.RemoveAll();
}

}  // namespace

IMPLEMENT_DYNAMIC(CPanelListPage, CPropertyPage)

BEGIN_MESSAGE_MAP(CPanelListPage, CPropertyPage)
  ON_BN_CLICKED(IDC_VYR_PANEL_DELETE, OnDelete)
  ON_BN_CLICKED(IDC_VYR_PANEL_MOVE_UP, OnMoveUp)
  ON_BN_CLICKED(IDC_VYR_PANEL_MOVE_DOWN, OnMoveDown)
  ON_LBN_SELCHANGE(IDC_VYR_PANEL_JOIN_LIST, OnSelChange)
  ON_LBN_SELCHANGE(IDC_VYR_PANEL_SORT_LIST, OnSelChange)
END_MESSAGE_MAP()

CPanelListPage::CPanelListPage(UINT nIDTemplate, UINT nIDList) : CPropertyPage(nIDTemplate), m_nIDList(nIDList) {}

CPanelListPage::~CPanelListPage() { FreeOwned(); }

void CPanelListPage::FreeOwned() {
  DeleteAll(m_created);
  DeleteAll(m_removed);
}

void CPanelListPage::DoDataExchange(CDataExchange* pDX) {
  CPropertyPage::DoDataExchange(pDX);
  DDX_Control(pDX, int(m_nIDList), m_wndList);
}

CPanelAttributesSheet* CPanelListPage::GetSheet() { return CPanelAttributesSheet::Of(this); }

BOOL CPanelListPage::OnSetActive() {
  CPropertyPage::OnSetActive();
  m_wndList.ResetContent();
  m_bListed = FALSE;
  CPanelAttributesSheet* pSheet = GetSheet();
  CPanelAttributes* pPanel = pSheet ? pSheet->m_pPanel : nullptr;
  // New objects need the tables; objects the form holds without them (a
  // damaged or older file, which the form refuses to store) are listed
  // all the same, so that they can be deleted.
  const BOOL bTables = pPanel && HasTables(*pPanel);
  // With one table and one stored join, the join page has Add off and the list and its other
  // buttons on.
  const BOOL bEnable = bTables || (pPanel && PanelList(*pPanel).GetSize() > 0);
  for (UINT id : {m_nIDList, UINT(IDC_VYR_PANEL_DELETE), UINT(IDC_VYR_PANEL_MOVE_UP), UINT(IDC_VYR_PANEL_MOVE_DOWN)})
    if (CWnd* pWnd = GetDlgItem(int(id))) pWnd->EnableWindow(bEnable);
  if (CWnd* pAdd = GetDlgItem(IDC_VYR_PANEL_ADD)) pAdd->EnableWindow(bTables);
  if (bEnable) {
    m_bListed = TRUE;
    OnBeginFill();
    CObArray& list = PanelList(*pPanel);
    for (INT_PTR i = 0; i < list.GetSize(); ++i) {
      CString strText;
      if (!GetRowText(*pPanel, list[i], strText)) break;
      const int n = m_wndList.AddString(strText);
      if (n == LB_ERR || n == LB_ERRSPACE) {
        AfxMessageBox(IDS_VYR_ERROR_OCCURRED, MB_OK | MB_ICONSTOP);
        break;
      }
      m_wndList.SetItemDataPtr(n, list[i]);
    }
    // An empty list gives 0 - 1 = -1 here, and SetCurSel(-1) selects nothing.
    if (m_nSelection >= m_wndList.GetCount()) m_nSelection = m_wndList.GetCount() - 1;
    m_wndList.SetCurSel(m_nSelection);
  }
  UpdateButtons();
  return TRUE;
}

BOOL CPanelListPage::RowsAreCurrent() {
  CPanelAttributesSheet* pSheet = GetSheet();
  return m_bListed && pSheet && pSheet->GetActivePage() == this;
}

// A copy of A, B with rows B, A and a new C becomes B, A, C. The new order is complete before the
// copy's list is emptied, since objects the rows miss are looked up in that list.
void CPanelListPage::StoreRows() {
  if (!RowsAreCurrent()) return;
  CPanelAttributesSheet* pSheet = GetSheet();
  CObArray& list = PanelList(*pSheet->m_pPanel);
  CObArray ordered;
  for (int i = 0; i < m_wndList.GetCount(); ++i) ordered.Add(static_cast<CObject*>(m_wndList.GetItemDataPtr(i)));
  // An object whose row the list refused stays in the copy rather than
  // being dropped unseen.
  for (CObject* p : list)
    if (IndexOf(ordered, p) < 0) ordered.Add(p);
  for (CObject* p : m_created)
    if (IndexOf(ordered, p) < 0) ordered.Add(p);
  list.RemoveAll();
  list.Append(ordered);
  // What was new is the copy's now.
  m_created.RemoveAll();
}

BOOL CPanelListPage::OnKillActive() {
  if (!CPropertyPage::OnKillActive()) return FALSE;
  // Apply asks the shown page too, and it stays shown: its rows go on
  // being the copy's list, and what is done after Apply reaches OK.
  StoreRows();
  // OnSetActive selects this row again when the page is next shown; no selection is kept as row 0.
  m_nSelection = m_wndList.GetCurSel();
  if (m_nSelection < 0) m_nSelection = 0;
  return TRUE;
}

void CPanelListPage::OnOK() {
  // Applied while the page is shown: its rows are the copy's order. A page
  // left earlier stored its rows then; they may be stale since.
  StoreRows();
  DeleteAll(m_removed);
  // Comes after StoreRows, so that the document gets the rows as they stand.
  if (CPanelAttributesSheet* pSheet = GetSheet()) pSheet->AssignToDocument();
  CPropertyPage::OnOK();
}

void CPanelListPage::OnCancel() {
  FreeOwned();
  CPropertyPage::OnCancel();
}

BOOL CPanelListPage::AddNewRow(const CString& strText, CObject* pObject) {
  const int n = m_wndList.AddString(strText);
  if (n == LB_ERR || n == LB_ERRSPACE) {
    delete pObject;
    AfxMessageBox(IDS_VYR_ERROR_OCCURRED, MB_OK | MB_ICONSTOP);
    return FALSE;
  }
  m_wndList.SetItemDataPtr(n, pObject);
  m_created.Add(pObject);
  // A list box sends no selection notice for SetCurSel, so m_nSelection and the buttons are set by
  // hand.
  m_wndList.SetCurSel(n);
  m_nSelection = n;
  UpdateButtons();
  SetModified();
  return TRUE;
}

void CPanelListPage::UpdateButtons() {
  const int nCount = m_wndList.GetCount();
  const int nSel = m_wndList.GetCurSel();
  const BOOL bEnabled = m_wndList.IsWindowEnabled();
  auto enable = [this](int id, BOOL b) {
    if (CWnd* pWnd = GetDlgItem(id)) pWnd->EnableWindow(b);
  };
  // Of three rows, row 0 can move down but not up, row 2 up but not down; a single row can move
  // neither way.
  enable(IDC_VYR_PANEL_DELETE, bEnabled && nCount > 0 && nSel >= 0);
  enable(IDC_VYR_PANEL_MOVE_UP, bEnabled && nSel > 0);
  enable(IDC_VYR_PANEL_MOVE_DOWN, bEnabled && nSel >= 0 && nSel < nCount - 1);
}

void CPanelListPage::OnSelChange() {
  m_nSelection = m_wndList.GetCurSel();
  UpdateButtons();
}

void CPanelListPage::OnDelete() {
  const int nSel = m_wndList.GetCurSel();
  CPanelAttributesSheet* pSheet = GetSheet();
  if (nSel < 0 || !pSheet) return;
  CObject* pObject = static_cast<CObject*>(m_wndList.GetItemDataPtr(nSel));
  CObArray& list = PanelList(*pSheet->m_pPanel);
  // The object must leave both lists before it goes to m_removed: left in either, StoreRows would
  // put it back into the copy although the page is going to free it.
  const INT_PTR nInCopy = IndexOf(list, pObject);
  if (nInCopy >= 0) list.RemoveAt(nInCopy);
  const INT_PTR nNew = IndexOf(m_created, pObject);
  if (nNew >= 0) m_created.RemoveAt(nNew);
  m_removed.Add(pObject);
  m_wndList.DeleteString(UINT(nSel));
  const int nCount = m_wndList.GetCount();
  // Deleting row 2 of three leaves two rows and selects row 1; deleting the sole row leaves -1.
  m_nSelection = nSel < nCount ? nSel : nCount - 1;
  m_wndList.SetCurSel(m_nSelection);
  m_wndList.SetFocus();
  UpdateButtons();
  SetModified();
}

// The row is taken out and put in again at nTo with its pointer. The target needs no correction in
// either direction: in A, B, C moving row 1 down leaves A, C, and inserting at 2 gives A, C, B.
void CPanelListPage::MoveSelection(int nBy) {
  const int nSel = m_wndList.GetCurSel();
  const int nTo = nSel + nBy;
  if (nSel < 0 || nTo < 0 || nTo >= m_wndList.GetCount()) return;
  CString strText;
  m_wndList.GetText(nSel, strText);
  void* pData = m_wndList.GetItemDataPtr(nSel);
  m_wndList.DeleteString(UINT(nSel));
  const int n = m_wndList.InsertString(nTo, strText);
  m_wndList.SetItemDataPtr(n, pData);
  m_wndList.SetCurSel(n);
  m_nSelection = n;
  UpdateButtons();
  SetModified();
}

void CPanelListPage::OnMoveUp() { MoveSelection(-1); }
void CPanelListPage::OnMoveDown() { MoveSelection(1); }

}  // namespace vyr
