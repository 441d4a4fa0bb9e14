// CWizPgValueList: the rules wizard's page for the values a list or text
// rule compares with, each a literal or a special register, in order.
// CWizValueDlg asks for one value.
#pragma once

#include "ui/Dialog.h"
#include "ui/ListCtrl.h"
#include "ui/PropertyPage.h"

namespace vyr {

class CWizValueDlg : public CDialog {
public:
  explicit CWizValueDlg(CWnd* pParent = nullptr);
  ~CWizValueDlg() override;

  CString m_strValue;
  int m_bSpecialRegister = FALSE;

  BOOL OnInitDialog() override;

protected:
  void DoDataExchange(CDataExchange* pDX) override;
  afx_msg void OnValueChanged();
  DECLARE_MESSAGE_MAP()
};

class CWizPgValueList : public CPropertyPage {
  DECLARE_DYNCREATE(CWizPgValueList)
public:
  CWizPgValueList();
  ~CWizPgValueList() override;

  CListCtrl m_list;

  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  LRESULT OnWizardBack() override;
  LRESULT OnWizardNext() override;
  BOOL OnWizardFinish() override;

  // The selected row, -1 for none.
  int GetSelectedRow() const;

protected:
  void DoDataExchange(CDataExchange* pDX) override;
  afx_msg void OnAdd();
  afx_msg void OnRemove();
  afx_msg void OnMoveUp();
  afx_msg void OnMoveDown();
  afx_msg void OnListClick(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnListChanged(NMHDR* pNMHDR, LRESULT* pResult);
  DECLARE_MESSAGE_MAP()

private:
  // Appends or inserts a row: the value and the special-register caption
  // when bSpecial.
  void InsertRow(int nRow, const CString& strValue, BOOL bSpecial);
  void SelectRow(int nRow);
  void MoveSelected(int nBy);
  void UpdateButtons();
  // Checks the rows and writes them into the rule; FALSE keeps the page.
  // Unchecked (going Back), what was typed is written as it stands, so that
  // the page shows it again.
  BOOL ValidateAndStore(BOOL bCheck = TRUE);
};

}  // namespace vyr
