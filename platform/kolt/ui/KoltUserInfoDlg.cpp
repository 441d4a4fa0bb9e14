// The user ID and password dialog and its template.
#include "kolt/ui/KoltUserInfoDlg.h"

#include <iterator>

#include "kolt/ui/KoltDialogIds.h"
#include "ui/DataExchange.h"

namespace kolt {

namespace {

const AFX_DLGITEM kUserInfoItems[] = {
    {"STATIC", 0xFFFF, "伺服器：", 7, 9, 56, 8, SS_LEFT | WS_VISIBLE, 0},
    {"STATIC", IDC_KOLT_SERVER, "", 66, 9, 120, 8, SS_LEFT | SS_NOPREFIX | WS_VISIBLE, 0},
    {"STATIC", 0xFFFF, "使用者 ID(&U)：", 7, 26, 56, 8, SS_LEFT | WS_VISIBLE, 0},
    {"EDIT", IDC_KOLT_USERID, "", 66, 24, 120, 14, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL | WS_VISIBLE, 0},
    {"STATIC", 0xFFFF, "密碼(&P)：", 7, 44, 56, 8, SS_LEFT | WS_VISIBLE, 0},
    {"EDIT", IDC_KOLT_PASSWORD, "", 66, 42, 120, 14,
     WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL | ES_PASSWORD | WS_VISIBLE, 0},
    {"BUTTON", IDC_KOLT_REMEMBER, "記住密碼(&R)", 66, 62, 120, 10, BS_AUTOCHECKBOX | WS_TABSTOP | WS_VISIBLE, 0},
    {"BUTTON", IDOK, "確定", 194, 7, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP | WS_VISIBLE, 0},
    {"BUTTON", IDCANCEL, "取消", 194, 24, 50, 14, BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 0},
};

const AFX_DLGTEMPLATE kUserInfoTemplate = {IDD_KOLT_USERINFO, 0, 0, 251, 80,
                                   DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SETFONT, 0, "使用者資訊",
                                   "新細明體", 9, FW_NORMAL, FALSE, CHINESEBIG5_CHARSET, kUserInfoItems,
                                   int(std::size(kUserInfoItems)), nullptr};

}  // namespace

// KoltInstallWindowHooks registers this template; the constructor passes only its id, so
// registration has to come before DoModal.
const AFX_DLGTEMPLATE& CKoltUserInfoDlg::Template() { return kUserInfoTemplate; }

CKoltUserInfoDlg::CKoltUserInfoDlg(CWnd* pParent) : CDialog(UINT(IDD_KOLT_USERINFO), pParent) {}

BOOL CKoltUserInfoDlg::OnInitDialog() {
  // The server name is display only and has no part in DoDataExchange, so it is set by hand.
  SetDlgItemText(IDC_KOLT_SERVER, m_server);
  CDialog::OnInitDialog();
  // With a user ID already known the password is what is missing.
  GotoDlgCtrl(GetDlgItem(m_userId.IsEmpty() ? IDC_KOLT_USERID : IDC_KOLT_PASSWORD));
  // FALSE tells the framework that the focus has been set here; TRUE would let it move the focus
  // to the first tab stop, the user ID, even when that is already filled in.
  return FALSE;
}

// Runs in both directions: the caller's values fill the controls when the dialog opens, and OK
// reads them back into the members. The caller copies them out only after IDOK, so a cancelled
// dialog changes nothing for it.
void CKoltUserInfoDlg::DoDataExchange(CDataExchange* pDX) {
  DDX_Text(pDX, IDC_KOLT_USERID, m_userId);
  DDX_Text(pDX, IDC_KOLT_PASSWORD, m_password);
  DDX_Check(pDX, IDC_KOLT_REMEMBER, m_remember);
}

}  // namespace kolt
