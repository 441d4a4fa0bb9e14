// CSortCriteriaDlg: one or more columns picked from an alphabetical list
// and a direction; each selected column gives one ORDER BY entry.
#pragma once

#include "afx/Array.h"
#include "ui/Button.h"
#include "ui/Dialog.h"
#include "ui/ListBox.h"

// Template and control ids.
enum : UINT {
  IDD_SORT_CRITERIA = 164,
  IDC_SORT_CRITERIA_COLUMNS = 10099,
  IDC_SORT_CRITERIA_ASCENDING = 10117,
  IDC_SORT_CRITERIA_DESCENDING = 10118,
};

class CSortCriteriaDlg : public CDialog {
public:
  explicit CSortCriteriaDlg(CWnd* pParent = nullptr);
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  void UpdateOkButton();

  CStringArray m_arrColumnNames;  // in
  CStringArray m_arrEntries;      // out: "COLUMN ASC" or "COLUMN DESC"

protected:
  void DoDataExchange(CDataExchange* pDX) override;
  afx_msg void OnSelChange();
  DECLARE_MESSAGE_MAP()

private:
  CButton m_btnOK;
  CButton m_btnAscending;
  CListBox m_listColumns;
};
