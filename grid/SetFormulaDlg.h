// CSetFormulaDlg: one formula that the grid then gives to every cell of the
// selected column; the grid checks it before the dialog closes.
#pragma once

#include "afx/String.h"
#include "ui/Dialog.h"

class CLCGrid;

// Template and control ids.
enum : UINT {
  IDD_SET_FORMULA = 195,
  IDC_SET_FORMULA_EDIT = 10465,
};

class CSetFormulaDlg : public CDialog {
public:
  explicit CSetFormulaDlg(CWnd* pParent = nullptr);
  void OnOK() override;

  // Read after IDOK; always begins with "=" unless empty.
  CString m_strFormula;
  // Checks the formula (null: accepted as typed).
  CLCGrid* m_pGrid = nullptr;

protected:
  void DoDataExchange(CDataExchange* pDX) override;
};
