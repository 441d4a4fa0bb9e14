// The call into the edit-table wizard from the object list (Modify on a
// full-screen-edit form, the edit wizard on a table) and from a grid's
// related items. Until the wizard exists the call opens what the wizard
// would open when finished unchanged: the stored form's definition read
// from the catalog, or a form-layout table form for the table with the
// row condition given.
#include <memory>

#include "afx/MsgBox.h"
#include "foundations/BusyIndicator.h"
#include "formmodel/FormStore.h"
#include "userapp/CatalogAccess.h"
#include "userapp/FseDefinition.h"
#include "userapp/OrlundApp.h"
#include "userapp/OrlundDocTemplate.h"
#include "userapp/OrlundView.h"

namespace {
enum : UINT {
  IDS_WIZ_FETCHING = 32996,
  IDS_WIZ_NOT_ON_SERVER = 33306,
};
}  // namespace

void COrlundView::OpenServerObject(BOOL bModify, const CString& strServer, const CString& strOwner,
                                   const CString& strName, const CString* pCondition) {
  COrlundApp* pApp = OrlundApp();
  COrlundDocTemplate* pTemplate = pApp ? pApp->GetFormTemplate() : nullptr;
  if (!pTemplate) return;
  CWaitCursor wait;
  if (!bModify) {
    CFseDefinition definition;
    if (pCondition && !pCondition->IsEmpty()) definition.m_strSelectionTail = " " + *pCondition;
    for (UINT nId : {32934u, 32835u, 32818u, 32949u, 32792u, 32779u, 32780u}) {
      CString strCaption;
      strCaption.LoadString(nId);
      definition.m_buttonCaptions.Add(strCaption);
    }
    pApp->WriteProfileString("Options", "DefaultOwner", strOwner);
    pTemplate->OpenServerForm(strServer, strOwner, strName, FALSE, FALSE, &definition, FALSE, FALSE);
    return;
  }

  // The stored form's text, from the catalog of the form's server.
  CServerCatalog catalog(*pApp, strServer);
  if (!catalog.Store()) return;
  CFormStore& store = *catalog.Store();
  IAConnection* pConnection = catalog.Connection();
  CByteArray data;
  LONG nKind = 0;
  BOOL bFound = FALSE;
  {
    CString strBusy;
    strBusy.LoadString(IDS_WIZ_FETCHING);
    CBusyIndicator busy(pConnection, strBusy);
    if (!store.LoadForm(strOwner, strName, data, nKind, bFound, CFormStore::kKindFse)) {
      busy.End();
      if (!bFound) AfxMessageBox(IDS_WIZ_NOT_ON_SERVER, MB_OK);
      return;
    }
  }
  CFseDefinition definition;
  if (!ReadFseReporting(definition, nKind == CFormStore::kKindFse ? data : CByteArray())) return;
  definition.m_strFormOwner = strOwner;
  definition.m_strFormName = strName;
  catalog.Release();
  pTemplate->OpenServerForm(definition.m_strServer, definition.m_strTableOwner, definition.m_strTableName, FALSE,
                            definition.m_bGridLayout, &definition, FALSE, FALSE);
}
