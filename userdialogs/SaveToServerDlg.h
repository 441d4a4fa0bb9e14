// CSaveToServerDlg: the owner, name and comment under which the active form
// is stored in the server's form catalog, and whether others may use it.
// It opens with the form's panel's and hands back what was typed; the
// caller stores the form under them and gives the panel those names only
// once it is stored.
#pragma once

#include "ui/Dialog.h"
#include "ui/Edit.h"

class CPanelAttributes;

// Template and control ids.
enum : UINT {
  IDD_SAVE_TO_SERVER = 125,
  IDC_SAVE_TO_SERVER_OWNER = 10070,
  IDC_SAVE_TO_SERVER_NAME = 10327,
  IDC_SAVE_TO_SERVER_COMMENT = 10059,
  IDC_SAVE_TO_SERVER_SHARE = 10034,
  IDS_SAVE_TO_SERVER_TITLE = 32932,
  IDS_SAVE_TO_SERVER_NEEDS_NAME = 32829,
};

class CSaveToServerDlg : public CDialog {
public:
  // The panel edited is the one of the active view's form unless given.
  explicit CSaveToServerDlg(CWnd* pParent = nullptr, CPanelAttributes* pPanel = nullptr);
  ~CSaveToServerDlg() override;
  BOOL OnInitDialog() override;
  void OnOK() override;

  CString m_strComment;
  CString m_strOwner;
  CString m_strName;
  int m_bShare = FALSE;
  CString m_strTitle;

protected:
  void DoDataExchange(CDataExchange* pDX) override;

private:
  CPanelAttributes* Panel();

  CEdit m_editName;
  CEdit m_editComment;
  CEdit m_editOwner;
  CPanelAttributes* m_pPanel;
};
