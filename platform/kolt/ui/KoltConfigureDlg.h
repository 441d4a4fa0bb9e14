// The component's configuration dialog: the server definition file in use,
// the servers it defines (name, driver, location) or the error that keeps
// it from loading (file and line), and a way to choose another file. On OK
// the chosen file is recorded where the component looks for it, so the
// root loads it from then on; a file that does not load is refused.
#pragma once

#include <string>

#include "ui/Dialog.h"
#include "ui/ListCtrl.h"

namespace kolt {

class CKoltConfigureDlg : public CDialog {
public:
  explicit CKoltConfigureDlg(CWnd* pParent = nullptr);

  static const AFX_DLGTEMPLATE& Template();

  // The file shown; starts as the one the component uses.
  CString m_file;

  // Records path as the component's definition file ("" forgets the
  // setting); FALSE when the registry refused.
  static BOOL StoreDefinitionFile(const std::string& path);

protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnOK() override;
  afx_msg void OnBrowse();
  DECLARE_MESSAGE_MAP()

private:
  // Loads m_file into the list; FALSE (with the error shown) when it fails.
  BOOL Reload();

  CListCtrl m_servers;
  BOOL m_loaded = FALSE;
  CString m_error;
};

}  // namespace kolt
