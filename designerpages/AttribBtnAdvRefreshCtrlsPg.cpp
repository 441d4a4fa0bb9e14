/*
 * Moves control names between a list of available ones and a list of chosen ones, while m_chosen
 * records the choice in the order it was made. OnAdd and OnRemove do the moving and keep the
 * chosen list and m_chosen in step; the "all" buttons select every line and then run the same
 * handlers. Focus entering one list clears the selection in the other, and UpdateButtons derives
 * the four buttons' states from the two lists, so it has to run after each change to them.
 */
#include "designerpages/AttribBtnAdvRefreshCtrlsPg.h"

#include <vector>

#include "res/vyr/resource.h"
#include "ui/DataExchange.h"

namespace vyr {

namespace {

// Returns copies of the selected texts, not indexes, because the callers delete lines while they
// loop and each deletion shifts the indexes after it.
CStringArray RefreshSelectedTexts(const CListBox& list) {
  CStringArray texts;
  const int nSel = list.GetSelCount();
  // GetSelCount gives LB_ERR, which is negative, for a list that is not multiple-selection; the
  // test catches that as well as an empty selection before the size is made unsigned.
  if (nSel <= 0) return texts;
  std::vector<int> sel(size_t(nSel), 0);
  list.GetSelItems(nSel, sel.data());
  for (int n : sel) {
    CString s;
    list.GetText(n, s);
    texts.Add(s);
  }
  return texts;
}

// Needs the window check because a focus change can arrive while one of the lists has no window.
void RefreshClearSelection(CListBox& list) {
  if (!list.m_hWnd) return;
  for (int i = 0; i < list.GetCount(); ++i) list.SetSel(i, FALSE);
}

}  // namespace

IMPLEMENT_DYNCREATE(CAttribBtnAdvRefreshCtrlsPg, CPropertyPage)

BEGIN_MESSAGE_MAP(CAttribBtnAdvRefreshCtrlsPg, CPropertyPage)
  ON_BN_CLICKED(IDC_ACTPG_REFRESH_ADD, OnAdd)
  ON_BN_CLICKED(IDC_ACTPG_REFRESH_REMOVE, OnRemove)
  ON_BN_CLICKED(IDC_ACTPG_REFRESH_ADD_ALL, OnAddAll)
  ON_BN_CLICKED(IDC_ACTPG_REFRESH_REMOVE_ALL, OnRemoveAll)
  ON_LBN_DBLCLK(IDC_ACTPG_REFRESH_AVAILABLE, OnAdd)
  ON_LBN_DBLCLK(IDC_ACTPG_REFRESH_CHOSEN, OnRemove)
  ON_LBN_SELCHANGE(IDC_ACTPG_REFRESH_AVAILABLE, OnSelChange)
  ON_LBN_SELCHANGE(IDC_ACTPG_REFRESH_CHOSEN, OnSelChange)
  ON_LBN_SETFOCUS(IDC_ACTPG_REFRESH_AVAILABLE, OnFocusAvailable)
  ON_LBN_SETFOCUS(IDC_ACTPG_REFRESH_CHOSEN, OnFocusChosen)
END_MESSAGE_MAP()

CAttribBtnAdvRefreshCtrlsPg::CAttribBtnAdvRefreshCtrlsPg() : CPropertyPage(IDD_ATTRIB_ADV_REFRESH) {}
CAttribBtnAdvRefreshCtrlsPg::~CAttribBtnAdvRefreshCtrlsPg() = default;

void CAttribBtnAdvRefreshCtrlsPg::DoDataExchange(CDataExchange* pDX) {
  CPropertyPage::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_ACTPG_REFRESH_AVAILABLE, m_wndAvailable);
  DDX_Control(pDX, IDC_ACTPG_REFRESH_CHOSEN, m_wndChosen);
}

void CAttribBtnAdvRefreshCtrlsPg::OnAdd() {
  const CStringArray names = RefreshSelectedTexts(m_wndAvailable);
  for (const CString& strName : names) {
    const int nAt = m_wndAvailable.FindStringExact(-1, strName);
    if (nAt >= 0) m_wndAvailable.DeleteString(UINT(nAt));
    m_wndChosen.AddString(strName);
    // Appended at the end whatever line the list box gave the name, so m_chosen keeps the order of
    // choosing.
    m_chosen.Add(strName);
  }
  UpdateButtons();
  if (!names.IsEmpty()) SetModified();
}

void CAttribBtnAdvRefreshCtrlsPg::OnRemove() {
  const CStringArray names = RefreshSelectedTexts(m_wndChosen);
  for (INT_PTR i = names.GetSize(); i-- > 0;) {
    const CString& strName = names[i];
    const int nAt = m_wndChosen.FindStringExact(-1, strName);
    if (nAt >= 0) m_wndChosen.DeleteString(UINT(nAt));
    const int nCount = m_wndAvailable.GetCount();
    m_wndAvailable.InsertString(nCount > 0 ? nCount - 1 : -1, strName);
    // Drops the first entry equal to the name and stops there, so a name stored twice loses one
    // entry for each line removed.
    for (INT_PTR j = 0; j < m_chosen.GetSize(); ++j) {
      if (m_chosen[j] != strName) continue;
      m_chosen.RemoveAt(j);
      break;
    }
  }
  UpdateButtons();
  if (!names.IsEmpty()) SetModified();
}

void CAttribBtnAdvRefreshCtrlsPg::OnAddAll() {
  // The guard avoids a range ending at -1 when the list is empty; OnAdd then finds nothing
  // selected and does not mark the page modified.
  if (m_wndAvailable.GetCount() > 0) m_wndAvailable.SelItemRange(TRUE, 0, m_wndAvailable.GetCount() - 1);
  OnAdd();
}

void CAttribBtnAdvRefreshCtrlsPg::OnRemoveAll() {
  if (m_wndChosen.GetCount() > 0) m_wndChosen.SelItemRange(TRUE, 0, m_wndChosen.GetCount() - 1);
  OnRemove();
}

void CAttribBtnAdvRefreshCtrlsPg::OnSelChange() { UpdateButtons(); }

void CAttribBtnAdvRefreshCtrlsPg::OnFocusAvailable() {
  RefreshClearSelection(m_wndChosen);
  // Clearing a selection from code sends no LBN_SELCHANGE, so the buttons have to be updated here.
  UpdateButtons();
}

void CAttribBtnAdvRefreshCtrlsPg::OnFocusChosen() {
  RefreshClearSelection(m_wndAvailable);
  UpdateButtons();
}

void CAttribBtnAdvRefreshCtrlsPg::UpdateButtons() {
  // Focus changes also arrive while the windows are made or torn down.
  if (!m_wndAvailable.m_hWnd || !m_wndChosen.m_hWnd) return;
  const struct {
    int nId;
    BOOL bEnable;
  } buttons[] = {{IDC_ACTPG_REFRESH_ADD, m_wndAvailable.GetSelCount() > 0},
                 {IDC_ACTPG_REFRESH_REMOVE, m_wndChosen.GetSelCount() > 0},
                 {IDC_ACTPG_REFRESH_ADD_ALL, m_wndAvailable.GetCount() > 0},
                 {IDC_ACTPG_REFRESH_REMOVE_ALL, m_wndChosen.GetCount() > 0}};
  for (const auto& b : buttons)
    if (CWnd* p = GetDlgItem(b.nId)) p->EnableWindow(b.bEnable);
}

}  // namespace vyr
