// The multiple-actions child page: the steps of the action, each edited in
// an action sheet of its own, added, removed and reordered. Records are
// shared with the button's record by pointer; what the page makes goes to
// m_added and what it takes out to m_removed, so that the outer sheet's
// OK (removed ones deleted) or Cancel (added ones deleted) leaves each
// record with one owner.
#include "designerpages/AttribBtnAdvMultiActsPg.h"

#include "designerpages/AttribAdvBtnPg.h"
#include "designerpages/AttribBtnActionPg.h"
#include "designerpages/CtrlAttributesSheet.h"
#include "formmodel/ActionBtnAttributes.h"
#include "res/vyr/resource.h"
#include "ui/DataExchange.h"

namespace vyr {

namespace {

INT_PTR IndexOf(const CPtrArray& records, const void* p) {
  for (INT_PTR i = 0; i < records.GetSize(); ++i)
    if (records[i] == p) return i;
  return -1;
}

// Deletes the records, newest first, and empties the list.
void DeleteNewestFirst(CPtrArray& records) {
  for (INT_PTR i = records.GetSize(); i-- > 0;) {
    auto* p = static_cast<CActionBtnAttributes*>(records[i]);
    records.RemoveAt(i);
    delete p;
  }
}

}  // namespace

IMPLEMENT_DYNCREATE(CAttribBtnAdvMultiActsPg, CPropertyPage)

BEGIN_MESSAGE_MAP(CAttribBtnAdvMultiActsPg, CPropertyPage)
  ON_BN_CLICKED(IDC_MULTIPG_ADD, OnAdd)
  ON_BN_CLICKED(IDC_MULTIPG_EDIT, OnEdit)
  ON_BN_CLICKED(IDC_MULTIPG_DELETE, OnDelete)
  ON_BN_CLICKED(IDC_MULTIPG_UP, OnUp)
  ON_BN_CLICKED(IDC_MULTIPG_DOWN, OnDown)
  ON_LBN_SELCHANGE(IDC_MULTIPG_LIST, OnSelChange)
  ON_LBN_DBLCLK(IDC_MULTIPG_LIST, OnEdit)
END_MESSAGE_MAP()

CAttribBtnAdvMultiActsPg::CAttribBtnAdvMultiActsPg() : CPropertyPage(IDD_ATTRIB_ADV_MULTI) {}

// The records are the button's or the bookkeeping's: the sheet's caller
// settles them with DeleteAdded or DeleteRemoved.
CAttribBtnAdvMultiActsPg::~CAttribBtnAdvMultiActsPg() = default;

void CAttribBtnAdvMultiActsPg::DoDataExchange(CDataExchange* pDX) {
  CPropertyPage::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_MULTIPG_LIST, m_wndList);
}

BOOL CAttribBtnAdvMultiActsPg::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  UpdateButtons();
  return TRUE;
}

void CAttribBtnAdvMultiActsPg::ShowActions(const CPtrArray& subActions, const CStringArray& texts) {
  m_subActions.Copy(subActions);
  if (!m_wndList.m_hWnd) return;
  m_wndList.ResetContent();
  // One line per step: a step without its text still gets a line, so that
  // lines and steps stay in step.
  for (INT_PTR i = 0; i < m_subActions.GetSize(); ++i) m_wndList.AddString(i < texts.GetSize() ? texts[i] : CString());
  UpdateButtons();
}

void CAttribBtnAdvMultiActsPg::TakeActions(CStringArray& texts, CPtrArray& subActions) const {
  texts.RemoveAll();
  const int n = m_wndList.m_hWnd ? m_wndList.GetCount() : 0;
  for (int i = 0; i < n; ++i) {
    CString s;
    m_wndList.GetText(i, s);
    texts.Add(s);
  }
  subActions.Copy(m_subActions);
}

void CAttribBtnAdvMultiActsPg::DeleteAdded() {
  // What was taken out is still the button's.
  m_removed.RemoveAll();
  DeleteNewestFirst(m_added);
}

void CAttribBtnAdvMultiActsPg::DeleteRemoved() {
  // What was added is the button's now.
  m_added.RemoveAll();
  DeleteNewestFirst(m_removed);
}

CArray<int, int> CAttribBtnAdvMultiActsPg::SelectedRows() const {
  CArray<int, int> rows;
  const int n = m_wndList.m_hWnd ? m_wndList.GetCount() : 0;
  for (int i = 0; i < n; ++i)
    if (m_wndList.GetSel(i) > 0) rows.Add(i);
  return rows;
}

int CAttribBtnAdvMultiActsPg::SingleSelection() const {
  CArray<int, int> rows = SelectedRows();
  return rows.GetSize() == 1 ? rows[0] : -1;
}

void CAttribBtnAdvMultiActsPg::SelectOnly(int nRow) {
  const int n = m_wndList.GetCount();
  if (n > 0) m_wndList.SelItemRange(FALSE, 0, n - 1);
  if (nRow >= 0) {
    m_wndList.SetSel(nRow, TRUE);
    m_wndList.SetCaretIndex(nRow);
  }
}

void CAttribBtnAdvMultiActsPg::UpdateButtons() {
  if (!m_hWnd) return;
  CArray<int, int> rows = SelectedRows();
  const int nRows = int(rows.GetSize());
  const BOOL bBlock = nRows > 0 && rows[nRows - 1] - rows[0] == nRows - 1;
  auto enable = [this](int nId, BOOL bEnable) {
    if (CWnd* p = GetDlgItem(nId)) p->EnableWindow(bEnable);
  };
  enable(IDC_MULTIPG_EDIT, nRows == 1);
  enable(IDC_MULTIPG_DELETE, nRows > 0);
  enable(IDC_MULTIPG_UP, bBlock && rows[0] > 0);
  enable(IDC_MULTIPG_DOWN, bBlock && rows[nRows - 1] < m_wndList.GetCount() - 1);
}

BOOL CAttribBtnAdvMultiActsPg::EditStep(CActionBtnAttributes& step, CString& strText) {
  // The pages before the sheet: they outlive its window.
  CAttribBtnActionPg action;
  action.m_bForButton = TRUE;
  action.m_bNoMultiple = TRUE;
  CAttribAdvBtnPg advanced;
  advanced.m_pDoc = m_pAdvPage ? m_pAdvPage->Doc() : nullptr;
  CCtrlAttributesSheet sheet(IDS_ACTPG_ATTRIBUTES, this);
  sheet.m_bLastPageIsAdvanced = TRUE;
  sheet.AddPage(&action);
  sheet.AddPage(&advanced);
  advanced.InitChildPageMap();
  step.FillPages(action, advanced);
  // Apply takes the pages into the step as OK does; Cancel then keeps it.
  BOOL bApplied = FALSE;
  const auto apply = [&] {
    step.ReadPages(action, advanced);
    advanced.DeleteRemovedSubActions();
    strText = action.m_strSelection;
    bApplied = TRUE;
  };
  sheet.m_onApplied = apply;
  if (sheet.DoModal() != IDOK) {
    advanced.DeleteAddedSubActions();
    return bApplied;
  }
  apply();
  return TRUE;
}

void CAttribBtnAdvMultiActsPg::OnAdd() {
  auto* pStep = new CActionBtnAttributes;
  CString strText;
  // A step left without an action would do nothing: it is not added.
  if (!EditStep(*pStep, strText) || pStep->m_strAction.IsEmpty()) {
    delete pStep;
    return;
  }
  const int nRow = m_wndList.AddString(strText);
  m_subActions.Add(pStep);
  m_added.Add(pStep);
  SelectOnly(nRow);
  UpdateButtons();
  SetModified();
}

void CAttribBtnAdvMultiActsPg::OnEdit() {
  const int nRow = SingleSelection();
  if (nRow < 0 || nRow >= m_subActions.GetSize()) return;
  auto* pEdited = static_cast<CActionBtnAttributes*>(m_subActions[nRow]);
  auto* pCopy = new CActionBtnAttributes(*pEdited);
  CString strText;
  if (!EditStep(*pCopy, strText)) {
    delete pCopy;
    return;
  }
  m_subActions.SetAt(nRow, pCopy);
  m_wndList.DeleteString(nRow);
  m_wndList.InsertString(nRow, strText);
  SelectOnly(nRow);
  const INT_PTR nAdded = IndexOf(m_added, pEdited);
  if (nAdded >= 0) {
    // Made while the sheet is open: nobody else knows the edited record.
    m_added.SetAt(nAdded, pCopy);
    delete pEdited;
  } else {
    m_removed.Add(pEdited);
    m_added.Add(pCopy);
  }
  UpdateButtons();
  SetModified();
}

void CAttribBtnAdvMultiActsPg::OnDelete() {
  CArray<int, int> rows = SelectedRows();
  for (INT_PTR i = rows.GetSize(); i-- > 0;) {
    const int nRow = rows[i];
    m_wndList.DeleteString(nRow);
    if (nRow < m_subActions.GetSize()) {
      m_removed.Add(m_subActions[nRow]);
      m_subActions.RemoveAt(nRow);
    }
  }
  UpdateButtons();
  if (!rows.IsEmpty()) SetModified();
}

void CAttribBtnAdvMultiActsPg::MoveRow(int nFrom, int nTo) {
  CString strText;
  m_wndList.GetText(nFrom, strText);
  const BOOL bSelected = m_wndList.GetSel(nFrom) > 0;
  m_wndList.DeleteString(nFrom);
  m_wndList.InsertString(nTo, strText);
  m_wndList.SetSel(nTo, bSelected);
  if (nFrom < m_subActions.GetSize() && nTo < m_subActions.GetSize()) {
    void* p = m_subActions[nFrom];
    m_subActions.RemoveAt(nFrom);
    m_subActions.InsertAt(nTo, p);
  }
}

// The row above the block goes below it: the block moves up by one.
void CAttribBtnAdvMultiActsPg::OnUp() {
  CArray<int, int> rows = SelectedRows();
  const int n = int(rows.GetSize());
  if (n == 0 || rows[0] == 0 || rows[n - 1] - rows[0] != n - 1) return;
  MoveRow(rows[0] - 1, rows[n - 1]);
  UpdateButtons();
  SetModified();
}

// The row below the block goes above it: the block moves down by one.
void CAttribBtnAdvMultiActsPg::OnDown() {
  CArray<int, int> rows = SelectedRows();
  const int n = int(rows.GetSize());
  if (n == 0 || rows[n - 1] >= m_wndList.GetCount() - 1 || rows[n - 1] - rows[0] != n - 1) return;
  MoveRow(rows[n - 1] + 1, rows[0]);
  UpdateButtons();
  SetModified();
}

void CAttribBtnAdvMultiActsPg::OnSelChange() { UpdateButtons(); }

}  // namespace vyr
