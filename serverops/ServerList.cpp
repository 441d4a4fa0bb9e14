// Listing the component's servers for the designer's dialogs.
#include "serverops/ServerList.h"

#include <memory>

#include "afx/Exception.h"
#include "afx/MsgBox.h"
#include "res/vyr/resource.h"
#include "serverops/DesignerHost.h"
#include "serverops/KoltEnterprise.h"
#include "serverops/KoltServer.h"
#include "serverops/KoltServers.h"

// Reaches the designer's root object and turns its servers into an array of objects that the
// dialogs own. ListDesignerServers wraps the listing with error reporting, and DeleteKoltServers
// must follow once the array is done with.
CKoltEnterprise* DesignerEnterprise() {
  IDesignerHost* pHost = DesignerHost();
  return pHost ? pHost->GetEnterprise() : nullptr;
}

void ListKoltServers(CKoltEnterprise* pRoot, CPtrArray& arrServers) {
  if (!pRoot) return;
  // A failure of the listing is dropped: the root's own text stays.
  struct KeepText {
    // The destructor puts the text back on every way out, early returns and exceptions included.
    CKoltErrorInfo& error;
    const CString strKept;
    ~KeepText() { error.m_strError = strKept; }
  } keep{pRoot->m_error, pRoot->m_error.m_strError};
  std::unique_ptr<CKoltServers> pServers(pRoot->GetServers());
  if (!pServers) return;
  // The component counts its servers in 16 bits.
  const short nCount = short(pServers->m_dispatch.GetCount());
  for (short i = 0; i < nCount; ++i) {
    CKoltServer* pServer = pRoot->GetServerAt(i);
    // Servers added before the null one stay in the array.
    if (!pServer) return;
    arrServers.Add(pServer);
  }
}

void DeleteKoltServers(CPtrArray& arrServers) {
  for (INT_PTR i = 0; i < arrServers.GetSize(); ++i) delete static_cast<CKoltServer*>(arrServers[i]);
  arrServers.RemoveAll();
}

BOOL ListDesignerServers(CPtrArray& arrServers) {
  try {
    // A null root adds nothing and still counts as success.
    ListKoltServers(DesignerEnterprise(), arrServers);
    return TRUE;
  } catch (CException* e) {
    // Framework exceptions are caught by pointer and must be released with Delete.
    e->Delete();
    AfxMessageBox(IDS_VYR_ERROR_OCCURRED, MB_OK | MB_ICONSTOP);
    return FALSE;
  }
}
