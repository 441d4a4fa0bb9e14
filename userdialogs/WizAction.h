// CWizAction: the wizard step that chooses what to do with a table on the
// chosen server: create one, edit one, or populate one. The edit-table
// wizard owns it but never shows it, so it always edits an existing table.
#pragma once

#include "ui/PropertyPage.h"

class CFormWiz;

// Template and control ids.
enum : UINT {
  IDD_WIZ_ACTION = 202,
  IDC_WIZ_ACTION_CREATE = 10470,
  IDC_WIZ_ACTION_EDIT = 10471,
  IDC_WIZ_ACTION_POPULATE = 10472,
};

class CWizAction : public CPropertyPage {
  DECLARE_DYNCREATE(CWizAction)
public:
  CWizAction();
  explicit CWizAction(CFormWiz* pWizard);

  BOOL OnSetActive() override;
  BOOL OnKillActive() override;

  CFormWiz* m_pWizard = nullptr;
};
