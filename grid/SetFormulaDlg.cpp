// The set-formula dialog of a grid column.
#include "grid/SetFormulaDlg.h"

#include "grid/LCGrid.h"
#include "ui/DataExchange.h"

CSetFormulaDlg::CSetFormulaDlg(CWnd* pParent) : CDialog(IDD_SET_FORMULA, pParent) {}

void CSetFormulaDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_SET_FORMULA_EDIT, m_strFormula);
}

void CSetFormulaDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  if (!m_strFormula.IsEmpty() && m_strFormula[0] != '=') {
    m_strFormula = "=" + m_strFormula;
    UpdateData(FALSE);
  }
  // A formula the grid refuses keeps the dialog open, as it now stands.
  if (!m_pGrid || m_pGrid->ValidateFormula(m_strFormula)) EndDialog(IDOK);
}
