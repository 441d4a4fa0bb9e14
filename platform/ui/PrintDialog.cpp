// CPrintDialog: scripted in tests; on screen there is no printer yet.
#include "afx/MsgBox.h"
#include "ui/PrintDialog.h"

IMPLEMENT_DYNAMIC(CPrintDialog, CCommonDialog)

CPrintDialog::CPrintDialog(BOOL bPrintSetupOnly, DWORD dwFlags, CWnd* pParentWnd) : CCommonDialog(pParentWnd) {
  m_pd.lStructSize = sizeof m_pd;
  m_pd.Flags = dwFlags | (bPrintSetupOnly ? PD_PRINTSETUP : 0);
  m_pd.nCopies = 1;
  m_pd.nFromPage = m_pd.nToPage = m_pd.nMinPage = m_pd.nMaxPage = 1;
}

INT_PTR CPrintDialog::DoModal() {
  CCommonDialogRequest req;
  req.kind = "print";
  if (CModalResponder::Active()) {
    if (!CModalResponder::AnswerCommon(req)) return IDCANCEL;
    m_device = req.chosen.empty() ? CString() : req.chosen.front();
    return IDOK;
  }
  AfxMessageBox("沒有可用的印表機。", MB_ICONEXCLAMATION);
  return IDCANCEL;
}
