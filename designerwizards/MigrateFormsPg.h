// CMigrateFormsPg: the migration wizard's first page, one row per open
// form (server, title, name) with a check box; the ticked forms go on.
#pragma once

#include "designer/EditListCtrl.h"
#include "ui/PropertyPage.h"

namespace vyr {

class CMigrateItem;

class CMigrateFormsPg : public CPropertyPage {
  DECLARE_DYNCREATE(CMigrateFormsPg)
public:
  CMigrateFormsPg();
  ~CMigrateFormsPg() override;

  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  LRESULT OnWizardNext() override;

  // The statements the form's controls keep, in view order.
  static void CollectStatements(CMigrateItem& item);

  CEditListCtrl m_list;

protected:
  void DoDataExchange(CDataExchange* pDX) override;
  afx_msg void OnItemChanged(NMHDR* pNMHDR, LRESULT* pResult);
  DECLARE_MESSAGE_MAP()

private:
  BOOL AnyTicked();
  void UpdateButtons();
};

}  // namespace vyr
