// The application's printer: print setup picks it, and the print boxes of
// the views start from it.
#include "afx/WinApp.h"
#include "ui/DC.h"
#include "ui/PrintDialog.h"

INT_PTR CWinApp::DoPrintDialog(CPrintDialog* pPD) {
  if (!m_strPrinterDevice.IsEmpty()) pPD->SetDeviceName(m_strPrinterDevice);
  pPD->SetOrientation(m_nPrinterOrientation);
  pPD->SetPaper(m_nPrinterPaper);
  INT_PTR r = pPD->DoModal();
  if (r == IDOK && pPD->GetOutputFile().IsEmpty()) {
    m_strPrinterDevice = pPD->GetDeviceName();
    if (pPD->m_pd.Flags & PD_PRINTSETUP) {
      m_nPrinterOrientation = pPD->GetOrientation();
      m_nPrinterPaper = pPD->GetPaper();
    }
  }
  return r;
}

void CWinApp::OnFilePrintSetup() {
  CPrintDialog pd(TRUE);
  DoPrintDialog(&pd);
}

BOOL CWinApp::CreatePrinterDC(CDC& dc) {
  HDC h = AfxCreatePrinterDC(m_strPrinterDevice, nullptr, m_nPrinterOrientation, m_nPrinterPaper);
  if (!h) return FALSE;
  dc.Attach(h);
  dc.m_bPrinting = TRUE;
  return TRUE;
}
