// vyr::CWizActionsPg: the form wizard's last page: the actions the new form
// gets command buttons for, each row checked or not as a new form usually
// has it. Finish leaves the checked actions' captions to the sheet.
#pragma once

#include "designer/EditListCtrl.h"
#include "ui/PropertyPage.h"

namespace vyr {

class CWizActionsPg : public CPropertyPage {
  DECLARE_DYNCREATE(CWizActionsPg)
public:
  CWizActionsPg();

  BOOL OnInitDialog() override;
  // Refuses to be shown while the sheet has no table: the columns page
  // could not read one, and the wizard stays where it was.
  BOOL OnSetActive() override;
  BOOL OnWizardFinish() override;

  // The twelve action rows with their item data and check states.
  void FillActions();

  CEditListCtrl m_list;

protected:
  void DoDataExchange(CDataExchange* pDX) override;
};

}  // namespace vyr
