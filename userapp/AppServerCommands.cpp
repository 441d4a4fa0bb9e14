// The application's commands on servers: opening a form stored on a
// server, and the CURRENT SQLID chosen while no form is open.
#include <memory>

#include "foundations/KoltWrappers.h"
#include "userapp/OpenFromServerDlg.h"
#include "userapp/OrlundApp.h"
#include "userapp/OrlundDocTemplate.h"
#include "userapp/SqlIdDlg.h"
#include "userdialogs/FakeWiz.h"
#include "userdialogs/ObjectListPage.h"

void COrlundApp::OnOpenFromServer() {
  COpenFromServerDlg dlg;
  dlg.m_strServer = GetProfileString("Options", "DefaultServer", "");
  dlg.m_strOwner = GetProfileString("Options", "DefaultOwner", "");
  const INT_PTR nResult = dlg.DoModal();
  CString strOwner = dlg.m_strOwner, strName = dlg.m_strName;
  if (nResult == COpenFromServerDlg::kListResult) {
    // The object list of the server's stored forms chooses instead. It goes
    // before the form opens: it gives back the server objects it borrowed.
    CFakeWiz sheet;
    CObjectListPage& page = *sheet.m_pObjectListPage;
    page.m_strOwnerPattern = dlg.m_strOwner;
    page.m_strNamePattern = dlg.m_strName;
    page.m_strServerName = dlg.m_strServer;
    sheet.AddObjectListPage();
    if (!page.ConnectServer(dlg.m_strServer)) return;
    // The server must take a statement before the list is worth showing.
    std::unique_ptr<IAStatement> pProbe(page.OpenCatalog(nullptr, nullptr));
    if (!pProbe) return;
    pProbe.reset();
    if (sheet.DoModal() != IDOK) return;
    page.NormalizeNames();
    strOwner = page.m_strChosenOwner;
    strName = page.m_strChosenName;
  } else if (nResult != IDOK) {
    return;
  }
  WriteProfileString("Options", "DefaultServer", dlg.m_strServer);
  if (m_pFormTemplate)
    m_pFormTemplate->OpenServerForm(dlg.m_strServer, strOwner, strName, TRUE, FALSE, nullptr, FALSE, FALSE);
}

void COrlundApp::OnSetCurrentSqlId() {
  // Only remembered: the SQLID is set when a form connects to the server.
  CSqlIdDlg dlg;
  dlg.DoModal();
}
