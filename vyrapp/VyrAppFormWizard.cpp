// The application's form wizard command: a new form from a server's table.
#include "afx/CmdTarget.h"
#include "designerwizards/FormWizard.h"
#include "formmodel/VyrDocTemplate.h"
#include "res/vyr/resource.h"
#include "vyrapp/VyrApp.h"

void CVyrApp::OnFileFormWizard() {
  vyr::CFormWizard wizard(IDS_VYR_FORM_WIZARD, nullptr, 0);
  wizard.AddPages();
  if (wizard.DoModal() != ID_WIZFINISH) return;
  // The wizard's place on the screen is painted over before the form is
  // built, which may take a while.
  if (m_pMainWnd && m_pMainWnd->m_hWnd)
    m_pMainWnd->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  CGeneratedFormRequest request;
  wizard.GetRequest(request);
  if (m_pDocTemplate) m_pDocTemplate->NewGeneratedForm(request);
}

void CVyrApp::OnUpdateFileFormWizard(CCmdUI* pCmdUI) { pCmdUI->Enable(TRUE); }
