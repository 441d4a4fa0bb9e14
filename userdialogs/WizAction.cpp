// The wizard step that chooses the action on a table.
#include "userdialogs/WizAction.h"

#include "userdialogs/FormWiz.h"

// Shows the sheet's action number as one of three checked buttons on entry and turns the checked
// button back into the number on leaving: 0 for create, 1 for edit, 2 for populate.
IMPLEMENT_DYNCREATE(CWizAction, CPropertyPage)

CWizAction::CWizAction() : CWizAction(nullptr) {}

CWizAction::CWizAction(CFormWiz* pWizard) : CPropertyPage(IDD_WIZ_ACTION), m_pWizard(pWizard) {}

BOOL CWizAction::OnSetActive() {
  const int nAction = m_pWizard ? m_pWizard->GetAction() : 1;
  // A number other than 0 and 2 falls to the edit button, just as OnKillActive stores 1 when
  // neither other button is checked.
  const UINT nChecked = nAction == 0 ? IDC_WIZ_ACTION_CREATE : nAction == 2 ? IDC_WIZ_ACTION_POPULATE : IDC_WIZ_ACTION_EDIT;
  for (UINT nID : {IDC_WIZ_ACTION_CREATE, IDC_WIZ_ACTION_EDIT, IDC_WIZ_ACTION_POPULATE})
    CheckDlgButton(int(nID), nID == nChecked ? BST_CHECKED : BST_UNCHECKED);
  CFormWiz::ShowWizardButtons(GetParent(), TRUE, TRUE, FALSE);
  return CPropertyPage::OnSetActive();
}

BOOL CWizAction::OnKillActive() {
  if (m_pWizard) {
    m_pWizard->SetAction(IsDlgButtonChecked(IDC_WIZ_ACTION_CREATE)     ? 0
                         : IsDlgButtonChecked(IDC_WIZ_ACTION_POPULATE) ? 2
                                                                       : 1);
  }
  return CPropertyPage::OnKillActive();
}
