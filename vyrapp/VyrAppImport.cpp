#include "afx/CmdTarget.h"
#include "formexchange/ScreenImporter.h"
#include "vyrapp/VyrApp.h"

void CVyrApp::OnFileImportScreen() {}

void CVyrApp::OnUpdateFileImportScreen(CCmdUI* pCmdUI) { pCmdUI->Enable(FALSE); }

void CVyrApp::OnUpdateGenerateHtml(CCmdUI* pCmdUI) { pCmdUI->Enable(FALSE); }

void CVyrApp::PublishForm(CVyrDoc&) {}

BOOL CVyrApp::ImportScreen(CVyrDoc& doc, const CString& strServer, const CString& strCatalogOwner,
                           const CString& strScreenOwner, const CString& strScreenId) {
  vyr::CScreenImporter importer;
  return importer.Import(strServer, strCatalogOwner, strScreenOwner, strScreenId, &doc);
}
