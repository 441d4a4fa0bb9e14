// vyr::CScreenImportDlg: names the screen of the earlier screen product to
// import: the server, the catalog owner of its screen tables, and the
// screen's owner and id. OK returns the four texts; List... ends with IDYES
// so that the caller picks the screen in the screen list instead.
#pragma once

#include "afx/Array.h"
#include "afx/String.h"
#include "ui/Button.h"
#include "ui/ComboBox.h"
#include "ui/Dialog.h"
#include "ui/Edit.h"

namespace vyr {

class CScreenImportDlg : public CDialog {
public:
  explicit CScreenImportDlg(CWnd* pParent = nullptr);
  ~CScreenImportDlg() override;
  CScreenImportDlg(const CScreenImportDlg&) = delete;
  CScreenImportDlg& operator=(const CScreenImportDlg&) = delete;

  BOOL OnInitDialog() override;
  void OnOK() override;

  CButton m_btnList;
  CEdit m_editScreenOwner;
  CComboBox m_wndServer;
  CString m_strCatalogOwner;
  CString m_strServer;
  CString m_strScreenOwner;
  CString m_strScreenId;
  // CKoltServer*, one per combo entry, owned.
  CPtrArray m_arrServers;

protected:
  void DoDataExchange(CDataExchange* pDX) override;
  afx_msg void OnList();
  DECLARE_MESSAGE_MAP()
};

}  // namespace vyr
