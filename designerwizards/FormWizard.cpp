// The form wizard's sheet: its pages, connection and results.
#include "designerwizards/FormWizard.h"
#include "designerwizards/WizardButtons.h"

#include "designerwizards/WizActionsPg.h"
#include "designerwizards/WizColumnsPg.h"
#include "designerwizards/WizServerPg.h"
#include "designerwizards/WizTablePg.h"
#include "formmodel/CtrlAttributes.h"
#include "formmodel/Table.h"
#include "formmodel/VyrDocTemplate.h"
#include "serverops/DesignerHost.h"
#include "ui/Button.h"

namespace vyr {

IMPLEMENT_DYNAMIC(CFormWizard, CPropertySheet)

CFormWizard::CFormWizard(UINT nIDCaption, CWnd* pParentWnd, UINT iSelectPage)
    : CPropertySheet(nIDCaption, pParentWnd, iSelectPage),
      m_pServerPg(new CWizServerPg),
      m_pTablePg(new CWizTablePg),
      m_pColumnsPg(new CWizColumnsPg),
      m_pActionsPg(new CWizActionsPg) {
  SetWizardMode();
}

CFormWizard::~CFormWizard() {
  // The wizard owns the bindings in m_arrColumnEntries. Those in m_arrChosenColumns are not
  // deleted here, so the chosen list must not be the sole holder of a binding.
  for (INT_PTR i = 0; i < m_arrColumnEntries.GetSize(); ++i) delete static_cast<CColumnBinding*>(m_arrColumnEntries[i]);
  // The pages' windows go before the pages: the sheet's own destruction
  // comes after this body.
  if (m_hWnd) DestroyWindow();
  delete m_pServerPg;
  delete m_pTablePg;
  delete m_pColumnsPg;
  delete m_pActionsPg;
  delete m_pTable;
}

// The order matters: MoveAsNext takes the page at the next index as the following step.
void CFormWizard::AddPages() {
  AddPage(m_pServerPg);
  AddPage(m_pTablePg);
  AddPage(m_pColumnsPg);
  AddPage(m_pActionsPg);
}

BOOL CFormWizard::OnInitDialog() {
  const BOOL bResult = CPropertySheet::OnInitDialog();
  // The base call comes first because the sheet's buttons exist only after it.
  PlaceWizardButtons(*this);
  return bResult;
}

CKoltConnection* CFormWizard::GetConnection() {
  // The connection is fetched on first use and then kept. A null result is not remembered, so the
  // next call asks the host again.
  if (!m_pConnection && !m_strServer.IsEmpty()) {
    if (IDesignerHost* pHost = DesignerHost()) m_pConnection = pHost->GetServerConnection(m_strServer, TRUE);
  }
  return m_pConnection;
}

void CFormWizard::SetServer(const CString& strName) {
  // The columns page keeps its list while owner and name stay the same;
  // the same names on another server are another table.
  if (strName != m_strServer) m_pColumnsPg->ForgetTable();
  // Assigned after the comparison above, which needs the former name.
  m_strServer = strName;
  // The list has no window until its page has been created.
  if (m_pTable && m_pTablePg->m_list.m_hWnd) m_pTablePg->m_list.DeleteAllItems();
}

void CFormWizard::SetButtons(BOOL bBack, BOOL bNext, BOOL bFinish, UINT nDefault) {
  ShowWizardButtons(*this, bBack, bNext, bFinish, nDefault);
}

BOOL CFormWizard::IsDefaultButton(UINT nID) const {
  CWnd* pButton = GetDlgItem(int(nID));
  // The low four bits of the style hold the button type; the mask removes flags such as WS_TABSTOP
  // that would spoil the comparison.
  return pButton && (pButton->GetStyle() & 0x0F) == BS_DEFPUSHBUTTON;
}

CFormWizard* FormWizardOf(CWnd* pPage) { return pPage ? dynamic_cast<CFormWizard*>(pPage->GetParent()) : nullptr; }

// nTarget follows the OnWizardNext convention: -1 stays, 0 goes to the following page, and another
// value is the dialog template ID of the page to show. An ID that no page has changes nothing.
void MoveAsNext(CPropertyPage* pPage, LRESULT nTarget) {
  CFormWizard* pSheet = FormWizardOf(pPage);
  if (!pSheet || nTarget == -1) return;
  if (nTarget == 0) {
    pSheet->SetActivePage(pSheet->GetPageIndex(pPage) + 1);
    return;
  }
  for (int i = 0; i < pSheet->GetPageCount(); ++i)
    if (pSheet->GetPage(i)->m_nIDTemplate == UINT(nTarget)) pSheet->SetActivePage(i);
}

void CFormWizard::GetRequest(CGeneratedFormRequest& request) const {
  request.strServer = m_strServer;
  request.pTable = m_pTable;
  // Clearing first keeps a reused request from collecting columns twice. The bindings are copied
  // by value, but the table is the wizard's own m_pTable, which the destructor deletes.
  request.columns.clear();
  for (INT_PTR i = 0; i < m_arrChosenColumns.GetSize(); ++i)
    request.columns.push_back(*static_cast<const CColumnBinding*>(m_arrChosenColumns[i]));
  request.actions.Copy(m_arrChosenActions);
}

}  // namespace vyr
