// The form wizard's actions page.
#include "designerwizards/WizActionsPg.h"

#include "commonui/FormActionRows.h"
#include "commonui/ListHelpers.h"
#include "designerwizards/FormWizard.h"
#include "res/vyr/resource.h"
#include "ui/DataExchange.h"

namespace vyr {

IMPLEMENT_DYNCREATE(CWizActionsPg, CPropertyPage)

CWizActionsPg::CWizActionsPg() : CPropertyPage(IDD_FORMWIZ_ACTIONS) {}

void CWizActionsPg::DoDataExchange(CDataExchange* pDX) {
  CPropertyPage::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_FORMWIZ_ACTION_LIST, m_list);
}

BOOL CWizActionsPg::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  m_list.EnableCheckBoxes();
  CRect rc;
  m_list.GetClientRect(&rc);
  // The column stays 35 pixels narrower than the list, so a client width of 300 gives a column of
  // 265.
  m_list.InsertColumn(0, "", LVCFMT_LEFT, rc.Width() - 35);
  FillActions();
  return TRUE;
}

void CWizActionsPg::FillActions() {
  for (const CFormActionRow& row : kFormActionRows) {
    CString strDescription;
    strDescription.LoadString(row.nDescription);
    const int nItem = AppendListItem(m_list, " " + strDescription);
    // A row that was not appended has no index to carry an action or a check mark, so it is left
    // out.
    if (nItem < 0) continue;
    // OnWizardFinish passes this number to LoadString, so nAction has to be the id of a string
    // resource: the button's caption.
    m_list.SetItemData(nItem, row.nAction);
    SetListItemCheck(m_list, nItem, row.bChecked ? 1 : 0);
  }
}

BOOL CWizActionsPg::OnSetActive() {
  CFormWizard* pSheet = FormWizardOf(this);
  if (!pSheet || !pSheet->m_pTable) return FALSE;
  pSheet->SetButtons(TRUE, FALSE, TRUE, ID_WIZFINISH);
  return CPropertyPage::OnSetActive();
}

BOOL CWizActionsPg::OnWizardFinish() {
  if (CFormWizard* pSheet = FormWizardOf(this)) {
    // Emptied first, so that finishing again after a refused attempt does not list captions twice.
    pSheet->m_arrChosenActions.RemoveAll();
    for (int i = 0; i < m_list.GetItemCount(); ++i) {
      // Checks for exactly 1, the value FillActions sets for a checked row.
      if (GetListItemCheck(m_list, i) != 1) continue;
      CString strCaption;
      strCaption.LoadString(UINT(m_list.GetItemData(i)));
      pSheet->m_arrChosenActions.Add(strCaption);
    }
  }
  return CPropertyPage::OnWizardFinish();
}

}  // namespace vyr
