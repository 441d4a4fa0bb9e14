// CGridVariablesDlg: the named variables a grid's cell formulas may use, as
// name and value pairs edited in place; checked before they are accepted.
#pragma once

#include "afx/Array.h"
#include "runtime/EditListCtrl.h"
#include "ui/Dialog.h"

// Template and control ids.
enum : UINT {
  IDD_GRID_VARIABLES = 204,
  IDC_GRID_VARIABLES_LIST = 10109,
  IDC_GRID_VARIABLES_ADD = 10014,
  IDC_GRID_VARIABLES_MODIFY = 10369,
  IDC_GRID_VARIABLES_DELETE = 10015,
};

class CGridVariablesDlg : public CDialog {
public:
  explicit CGridVariablesDlg(CWnd* pParent = nullptr);
  ~CGridVariablesDlg() override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;

  // TRUE when every pair is acceptable; otherwise the message was shown and
  // nBadIndex names the offending row.
  BOOL Validate(int& nBadIndex);

  CEditListCtrl m_list;
  CStringArray m_names;
  CStringArray m_values;
  CStringArray m_headings;

protected:
  void DoDataExchange(CDataExchange* pDX) override;
  afx_msg void OnAdd();
  afx_msg void OnModify();
  afx_msg void OnDelete();
  DECLARE_MESSAGE_MAP()

private:
  // The arrays as given: Cancel puts them back.
  CStringArray m_namesGiven;
  CStringArray m_valuesGiven;
};
