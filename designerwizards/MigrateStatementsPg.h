// CMigrateStatementsPg: the migration wizard's last page, where the
// developer rewrites the SELECT statements the linked forms' controls keep.
// A new statement is taken only after the target server described it; a
// list source must keep the columns its control shows.
#pragma once

#include <utility>
#include <vector>

#include "ui/ComboBox.h"
#include "ui/PropertyPage.h"

namespace vyr {

class CMigrateItem;

class CMigrateStatementsPg : public CPropertyPage {
  DECLARE_DYNCREATE(CMigrateStatementsPg)
public:
  CMigrateStatementsPg();
  ~CMigrateStatementsPg() override;

  BOOL OnSetActive() override;
  LRESULT OnWizardBack() override;
  BOOL OnWizardFinish() override;

  // TRUE when the statement suits the entry on the form's target server:
  // described there and, for a control's list source, with the columns the
  // control keeps (33091 otherwise). Failures have been shown.
  static BOOL CheckStatement(const CMigrateItem& item, int nEntry, const CString& strStatement);

  CComboBox m_comboLink;
  CComboBox m_comboControl;
  std::vector<std::vector<int>> m_linkForms;
  // The form item and entry of each control entry.
  std::vector<std::pair<int, int>> m_controls;
  CString m_strLink;

protected:
  void DoDataExchange(CDataExchange* pDX) override;
  afx_msg void OnLinkChosen();
  afx_msg void OnControlChosen();
  afx_msg void OnStatementChanged();
  afx_msg void OnApplyStatement();
  afx_msg void OnRevert();
  DECLARE_MESSAGE_MAP()

private:
  void FillControls();
  void ShowEntry();
  // The item and entry shown, or null.
  CMigrateItem* ShownEntry(int& nEntry);
  // Takes the shown entry's edited text after the target server checked
  // it; FALSE when it was refused (shown).
  BOOL ApplyShownStatement();
  // A statement edited but not applied is neither kept nor dropped
  // unasked: TRUE when the page may leave the entry (applied, or dropped
  // by the developer's choice), FALSE to stay on it.
  BOOL SettlePendingEdit();
  BOOL m_bShowing = FALSE;
  // The control entry in the edit (index into m_controls; -1 none) and the
  // text it was shown with.
  int m_nShown = -1;
  CString m_strShown;
};

}  // namespace vyr
