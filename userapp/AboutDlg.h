// The user program's About box: the program's icon, its name and version.
#pragma once

#include "ui/Dialog.h"

class CAboutDlg : public CDialog {
public:
  enum { IDD = 100 };
  CAboutDlg();

  CString m_strVersion;  // control 10429

protected:
  void DoDataExchange(CDataExchange* pDX) override;
};
