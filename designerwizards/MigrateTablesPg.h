// CMigrateTablesPg: the migration wizard's page that names, for each table
// of the linked forms, the table of the target server that takes its
// place. A pair is taken only when every column of the source table is in
// the replacement with the same name and SQL type.
#pragma once

#include <vector>

#include "afx/Array.h"
#include "ui/ComboBox.h"
#include "ui/ListCtrl.h"
#include "ui/PropertyPage.h"

class CVyrDoc;

namespace vyr {

class CMigrateTablesPg : public CPropertyPage {
  DECLARE_DYNCREATE(CMigrateTablesPg)
public:
  CMigrateTablesPg();
  ~CMigrateTablesPg() override;

  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  LRESULT OnWizardNext() override;
  LRESULT OnWizardBack() override;
  BOOL OnWizardFinish() override;

  // For each column of the source table, the index of the replacement's
  // column of the same name and SQL type (a new array the caller deletes);
  // null when the tables cannot be described or do not match (33252 has
  // been shown).
  static CUIntArray* MatchTables(CVyrDoc* pDoc, const CString& strSourceServer, const CString& strSourceTable,
                                 const CString& strTargetServer, const CString& strReplacement);

  CComboBox m_comboLink;
  CComboBox m_comboSource;
  CListCtrl m_listPairs;
  // The item indices of the forms of each link entry.
  std::vector<std::vector<int>> m_linkForms;
  // The link whose tables are shown, and the catalog dialog's last owner
  // and name (its filters next time).
  CString m_strLink;
  CString m_strOwnerFilter;
  CString m_strNameFilter;

protected:
  void DoDataExchange(CDataExchange* pDX) override;
  afx_msg void OnLinkChosen();
  afx_msg void OnSourceChosen();
  afx_msg void OnReplacementChanged();
  afx_msg void OnBrowse();
  afx_msg void OnAdd();
  afx_msg void OnRemove();
  afx_msg void OnRemoveAll();
  afx_msg void OnPairChanged(NMHDR* pNMHDR, LRESULT* pResult);
  DECLARE_MESSAGE_MAP()

private:
  const std::vector<int>* ChosenForms() const;
  void FillTables();
  // Every form of the link that has the table forgets its replacement.
  void ClearTableReplacements(const CString& strTable);
  void RemovePair(int nRow);
  void UpdateButtons();
};

}  // namespace vyr
