// vyr::CWizColumnsPg: the form wizard's columns page. It reads the columns
// of the table the table page chose (once per table: going back and forward
// again keeps the check marks), lists them with their types, each checked,
// and leaves the checked ones to the sheet.
#pragma once

#include "afx/String.h"
#include "designer/EditListCtrl.h"
#include "ui/PropertyPage.h"

namespace vyr {

class CWizColumnsPg : public CPropertyPage {
  DECLARE_DYNCREATE(CWizColumnsPg)
public:
  CWizColumnsPg();

  BOOL OnInitDialog() override;
  // Reads the sheet's table when it is not the one listed; refuses to be
  // shown when its columns cannot be read.
  BOOL OnSetActive() override;
  LRESULT OnWizardNext() override;
  BOOL OnWizardFinish() override;
  void OnOK() override;

  // Makes the sheet's chosen table from owner and name with the columns the
  // server describes, and lists them; FALSE (the reason shown) when the
  // table cannot be read.
  BOOL LoadColumns();
  // The checked rows' column entries become the sheet's chosen columns.
  void SaveChosenColumns();
  // The next activation reads the table again.
  void ForgetTable();

  CEditListCtrl m_list;
  CString m_strOwner;
  CString m_strName;

protected:
  void DoDataExchange(CDataExchange* pDX) override;
};

}  // namespace vyr
