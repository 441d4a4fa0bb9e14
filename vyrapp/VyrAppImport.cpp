// The application's screen import command and the form's applet page.
#include "afx/CmdTarget.h"
#include "formexchange/HtmlParamsDlg.h"
#include "formexchange/ScreenImportDlg.h"
#include "formexchange/ScreenImporter.h"
#include "formexchange/ScreenListDlg.h"
#include "formmodel/VyrDocTemplate.h"
#include "vyrapp/VyrApp.h"

// Gathers the names of a screen from one or two dialogs, remembers them in the profile and hands
// them to the document template. The importer itself runs in ImportScreen below, on a document the
// caller supplies.
void CVyrApp::OnFileImportScreen() {
  vyr::CScreenImportDlg dlg(AfxGetMainWnd());
  dlg.m_strCatalogOwner = GetProfileString("Options", "CatalogOwner", "");
  // A missing entry and one stored empty both end as "VYR".
  if (dlg.m_strCatalogOwner.IsEmpty()) dlg.m_strCatalogOwner = "VYR";
  dlg.m_strScreenOwner = GetProfileString("Options", "DefaultOwner", "");
  const INT_PTR nResult = dlg.DoModal();
  if (nResult != IDOK && nResult != IDYES) return;
  CString strCatalogOwner = dlg.m_strCatalogOwner, strScreenOwner = dlg.m_strScreenOwner,
          strScreenId = dlg.m_strScreenId;
  // IDOK takes the typed owner and id as they stand; IDYES passes them to the list, whose choice
  // replaces them.
  if (nResult == IDYES) {
    vyr::CScreenListDlg list(AfxGetMainWnd(), dlg.m_strServer);
    list.m_strCatalogOwner = strCatalogOwner;
    list.m_strScreenOwner = strScreenOwner;
    list.m_strScreenId = strScreenId;
    if (list.DoModal() != IDOK) return;
    strCatalogOwner = list.m_strCatalogOwner;
    strScreenOwner = list.m_strChosenOwner;
    strScreenId = list.m_strChosenId;
  }
  // Reached only once every dialog shown was accepted, so cancelling leaves the profile unchanged.
  // An owner picked in the list becomes the next default; the screen id is not stored.
  WriteProfileString("Options", "CatalogOwner", strCatalogOwner);
  WriteProfileString("Options", "DefaultServer", dlg.m_strServer);
  WriteProfileString("Options", "DefaultOwner", strScreenOwner);
  if (m_pDocTemplate) m_pDocTemplate->ImportScreen(dlg.m_strServer, strCatalogOwner, strScreenOwner, strScreenId);
}

void CVyrApp::OnUpdateFileImportScreen(CCmdUI* pCmdUI) { pCmdUI->Enable(TRUE); }

void CVyrApp::OnUpdateGenerateHtml(CCmdUI* pCmdUI) { pCmdUI->Enable(TRUE); }

void CVyrApp::PublishForm(CVyrDoc& doc) {
  vyr::CHtmlParamsDlg dlg(nullptr, &doc);
  dlg.DoModal();
}

BOOL CVyrApp::ImportScreen(CVyrDoc& doc, const CString& strServer, const CString& strCatalogOwner,
                           const CString& strScreenOwner, const CString& strScreenId) {
  // The importer lives for this one call.
  vyr::CScreenImporter importer;
  return importer.Import(strServer, strCatalogOwner, strScreenOwner, strScreenId, &doc);
}
