// The About box.
#include "userapp/AboutDlg.h"

#include "ui/DataExchange.h"

namespace {
const int IDC_ABOUT_VERSION = 10429;
}

CAboutDlg::CAboutDlg() : CDialog(IDD) { m_strVersion = "Quenzel 1.0"; }

void CAboutDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_ABOUT_VERSION, m_strVersion);
}
