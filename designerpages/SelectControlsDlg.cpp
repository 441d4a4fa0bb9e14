// The dialog that picks the controls whose value changes refresh a list.
#include "designerpages/SelectControlsDlg.h"

#include <vector>

#include "designer/VwListGridObs.h"
#include "designer/VwObs.h"
#include "formmodel/FormObjectCtrl.h"
#include "formmodel/VyrDoc.h"
#include "res/vyr/resource.h"
#include "ui/DataExchange.h"

namespace vyr {

namespace {

// The comparison is exact and the first match wins; -1 means the name is absent.
INT_PTR IndexOf(const CStringArray& names, const CString& strName) {
  for (INT_PTR i = 0; i < names.GetSize(); ++i)
    if (names[i] == strName) return i;
  return -1;
}

void ClearSelection(CListBox& list) {
  for (int i = 0; i < list.GetCount(); ++i) list.SetSel(i, FALSE);
}

}  // namespace

BEGIN_MESSAGE_MAP(CSelectControlsDlg, CDialog)
  ON_BN_CLICKED(IDC_SELCTRL_ADD, OnAdd)
  ON_BN_CLICKED(IDC_SELCTRL_REMOVE, OnRemove)
  ON_BN_CLICKED(IDC_SELCTRL_ADD_ALL, OnAddAll)
  ON_BN_CLICKED(IDC_SELCTRL_REMOVE_ALL, OnRemoveAll)
  ON_LBN_DBLCLK(IDC_SELCTRL_AVAILABLE, OnAdd)
  ON_LBN_DBLCLK(IDC_SELCTRL_CHOSEN, OnRemove)
  ON_LBN_SELCHANGE(IDC_SELCTRL_AVAILABLE, OnSelChange)
  ON_LBN_SELCHANGE(IDC_SELCTRL_CHOSEN, OnSelChange)
  ON_LBN_SETFOCUS(IDC_SELCTRL_AVAILABLE, OnFocusAvailable)
  ON_LBN_SETFOCUS(IDC_SELCTRL_CHOSEN, OnFocusChosen)
END_MESSAGE_MAP()

CSelectControlsDlg::CSelectControlsDlg(CWnd* pParent) : CDialog(IDD_ATTRIB_SELECT_CONTROLS, pParent) {}

void CSelectControlsDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_SELCTRL_AVAILABLE, m_wndAvailable);
  DDX_Control(pDX, IDC_SELCTRL_CHOSEN, m_wndChosen);
}

// The order of the tests carries the options: text boxes and check boxes return on their own flag
// before the unconditional classes are tried. An object of a class not named here, or a null
// pointer, fails each cast and is not offered.
BOOL CSelectControlsDlg::Offers(const CObject* pOb) const {
  if (dynamic_cast<const CVwEdit*>(pOb) || dynamic_cast<const CVwMLEdit*>(pOb)) return !m_bNoTextBoxes;
  if (dynamic_cast<const CVwCheck*>(pOb)) return m_bWithCheckBoxes;
  return dynamic_cast<const CVwListExtCtrlOb*>(pOb) || dynamic_cast<const CVwCombo*>(pOb) ||
         dynamic_cast<const CVwListBox*>(pOb) || dynamic_cast<const CVwGridCtrlOb*>(pOb);
}

BOOL CSelectControlsDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  m_available.RemoveAll();
  // One flag per entry of m_chosen, set once an offered object bears that name. It keeps a name
  // shared by two objects from being listed twice, and afterwards tells which entries to keep. The
  // clean-up runs backwards so that RemoveAt does not shift entries still to be tested away from
  // their flags.
  std::vector<BYTE> shown(size_t(m_chosen.GetSize()), 0);
  for (INT_PTR i = 0; m_pDoc && i < m_pDoc->GetObCount(); ++i) {
    CCorvelOb* pOb = m_pDoc->GetOb(i);
    if (!Offers(pOb)) continue;
    if (m_pEdited && GetObjectCtrl(pOb) == m_pEdited) continue;
    const CString strName = pOb->GetCode();
    const INT_PTR nChosen = IndexOf(m_chosen, strName);
    // Rows are added in the order of the form's objects, while m_chosen keeps the caller's order.
    // A row number is therefore no index into m_chosen, and Move looks names up by text.
    if (nChosen >= 0) {
      if (!shown[size_t(nChosen)]) m_wndChosen.AddString(strName);
      shown[size_t(nChosen)] = 1;
    } else {
      m_wndAvailable.AddString(strName);
      m_available.Add(strName);
    }
  }
  // A chosen name that no offered object has any more (deleted, renamed,
  // or the control itself) is dropped: what is kept is what the list shows.
  for (INT_PTR i = m_chosen.GetSize(); i-- > 0;)
    if (!shown[size_t(i)]) m_chosen.RemoveAt(i);
  // OK stays disabled until Move has transferred something.
  GetDlgItem(IDOK)->EnableWindow(FALSE);
  UpdateButtons();
  return TRUE;
}

void CSelectControlsDlg::Move(CListBox& from, CListBox& to, CStringArray& fromNames, CStringArray& toNames) {
  const int nSel = from.GetSelCount();
  if (nSel <= 0) return;
  std::vector<int> sel(size_t(nSel), 0);
  from.GetSelItems(nSel, sel.data());
  // The texts are collected before anything is deleted, because each deletion shifts the rows
  // below it: with rows 1 and 3 selected, deleting row 1 turns row 3 into row 2, and the stored
  // index would hit the wrong name.
  CStringArray moving;
  for (int n : sel) {
    CString s;
    from.GetText(n, s);
    moving.Add(s);
  }
  for (const CString& strName : moving) {
    const int nAt = from.FindStringExact(-1, strName);
    if (nAt >= 0) from.DeleteString(UINT(nAt));
    // Row and array entry are searched for separately, since their positions may differ.
    const INT_PTR nName = IndexOf(fromNames, strName);
    if (nName >= 0) fromNames.RemoveAt(nName);
    to.AddString(strName);
    // Appending puts newly chosen names after those already in m_chosen.
    toNames.Add(strName);
  }
  GetDlgItem(IDOK)->EnableWindow(TRUE);
  UpdateButtons();
}

void CSelectControlsDlg::OnAdd() { Move(m_wndAvailable, m_wndChosen, m_available, m_chosen); }
void CSelectControlsDlg::OnRemove() { Move(m_wndChosen, m_wndAvailable, m_chosen, m_available); }

void CSelectControlsDlg::OnAddAll() {
  // The range is inclusive, so three rows give 0 to 2. An empty list is skipped, as its range
  // would end at -1; OnAdd then finds no selection and does nothing.
  if (m_wndAvailable.GetCount() > 0) m_wndAvailable.SelItemRange(TRUE, 0, m_wndAvailable.GetCount() - 1);
  OnAdd();
}

void CSelectControlsDlg::OnRemoveAll() {
  if (m_wndChosen.GetCount() > 0) m_wndChosen.SelItemRange(TRUE, 0, m_wndChosen.GetCount() - 1);
  OnRemove();
}

void CSelectControlsDlg::OnSelChange() { UpdateButtons(); }

void CSelectControlsDlg::OnFocusAvailable() {
  // Only one list keeps a selection at a time, so Add and Remove are not both enabled. Deselecting
  // by code sends no selection notification, hence the explicit UpdateButtons.
  if (m_wndChosen.m_hWnd) ClearSelection(m_wndChosen);
  UpdateButtons();
}

void CSelectControlsDlg::OnFocusChosen() {
  if (m_wndAvailable.m_hWnd) ClearSelection(m_wndAvailable);
  UpdateButtons();
}

void CSelectControlsDlg::UpdateButtons() {
  // Focus changes also arrive while the dialog's windows are made or torn
  // down.
  CWnd* pAdd = GetDlgItem(IDC_SELCTRL_ADD);
  CWnd* pRemove = GetDlgItem(IDC_SELCTRL_REMOVE);
  if (pAdd && m_wndAvailable.m_hWnd) pAdd->EnableWindow(m_wndAvailable.GetSelCount() > 0);
  if (pRemove && m_wndChosen.m_hWnd) pRemove->EnableWindow(m_wndChosen.GetSelCount() > 0);
}

}  // namespace vyr
