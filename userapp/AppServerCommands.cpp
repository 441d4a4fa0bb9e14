// The application's commands on servers: opening a form stored on a
// server, and the CURRENT SQLID chosen while no form is open.
#include "userapp/OpenFromServerDlg.h"
#include "userapp/OrlundApp.h"
#include "userapp/OrlundDocTemplate.h"
#include "userapp/SqlIdDlg.h"

void COrlundApp::OnOpenFromServer() {
  COpenFromServerDlg dlg;
  dlg.m_strServer = GetProfileString("Options", "DefaultServer", "");
  dlg.m_strOwner = GetProfileString("Options", "DefaultOwner", "");
  // The object list of the List... button comes with the user dialogs'
  // object-list sheet; until then the button is not offered.
  dlg.m_bOfferList = FALSE;
  const INT_PTR nResult = dlg.DoModal();
  if (nResult != IDOK) return;
  WriteProfileString("Options", "DefaultServer", dlg.m_strServer);
  if (m_pFormTemplate)
    m_pFormTemplate->OpenServerForm(dlg.m_strServer, dlg.m_strOwner, dlg.m_strName, TRUE, FALSE, nullptr, FALSE,
                                    FALSE);
}

void COrlundApp::OnSetCurrentSqlId() {
  // Only remembered: the SQLID is set when a form connects to the server.
  CSqlIdDlg dlg;
  dlg.DoModal();
}
