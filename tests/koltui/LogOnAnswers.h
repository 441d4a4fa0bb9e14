// Scripted answers to the component's user ID and password dialog, for the
// tests of the programs' log-on: after a refusal the dialog shows the user
// ID the server refused and no password.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "kolt/ui/KoltDialogIds.h"
#include "ui/Dialog.h"
#include "ui/ModalResponder.h"

namespace koltlogon {

// The next log-on dialog: the user ID and password checked as shown, the
// password given typed, then the button (OK or Cancel) pressed.
inline void AnswerAgain(const std::string& user, const std::string& password, int button = IDOK) {
  CModalResponder::ExpectDialog(IDD_KOLT_USERINFO, [=](CDialog& d) {
    CString shownUser, shownPassword;
    d.GetDlgItemText(IDC_KOLT_USERID, shownUser);
    d.GetDlgItemText(IDC_KOLT_PASSWORD, shownPassword);
    EXPECT_EQ(std::string(shownUser.GetString()), user);
    EXPECT_STREQ(shownPassword, "");
    d.SetDlgItemText(IDC_KOLT_PASSWORD, password.c_str());
    d.SendMessage(WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), LPARAM(d.GetDlgItem(button)->m_hWnd));
  }, IDCANCEL);
}

}  // namespace koltlogon
