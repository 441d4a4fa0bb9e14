// CMigrateServersPg: the migration wizard's page that links each server of
// the ticked forms to the server they move to. A source server leaves its
// list once linked; removing a link forgets what was chosen for its forms.
#pragma once

#include <vector>

#include "ui/ComboBox.h"
#include "ui/ListCtrl.h"
#include "ui/PropertyPage.h"

namespace vyr {

class CMigrateServersPg : public CPropertyPage {
  DECLARE_DYNCREATE(CMigrateServersPg)
public:
  CMigrateServersPg();
  ~CMigrateServersPg() override;

  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  LRESULT OnWizardNext() override;
  LRESULT OnWizardBack() override;

  // Set by the forms page: the lists are made again from the items.
  BOOL m_bRefill = TRUE;

  CComboBox m_comboSource;
  CComboBox m_comboTarget;
  CListCtrl m_listLinks;
  // The item indices of the forms of each source entry and of each link
  // row, in list order.
  std::vector<std::vector<int>> m_sourceForms;
  std::vector<std::vector<int>> m_linkForms;

protected:
  void DoDataExchange(CDataExchange* pDX) override;
  afx_msg void OnAdd();
  afx_msg void OnRemove();
  afx_msg void OnRemoveAll();
  afx_msg void OnSourceChanged();
  afx_msg void OnLinkChanged(NMHDR* pNMHDR, LRESULT* pResult);
  DECLARE_MESSAGE_MAP()

private:
  void Refill();
  // Adds forms to the source entry of that server (made when missing);
  // its index.
  int AddToSource(const CString& strServer, const std::vector<int>& forms);
  void AppendLink(const CString& strSource, const CString& strTarget, const std::vector<int>& forms);
  void Unlink(int nRow);
  void UpdateButtons();
};

}  // namespace vyr
