// Table forms in the server's form catalog: File > Save on server stores the
// form a view shows as a full-screen-edit form (its XML text in the form
// rows and again in the XML rows, kind 4), and the object list deletes one.
// A replace deletes the old rows and inserts the new ones in one unit of
// work on the catalog's connection, committed once: any failure rolls all
// of it back, so the old form stays as it was. A catalog that commits each
// statement by itself cannot do that: there a stored form is not replaced.
#include <memory>

#include "afx/MsgBox.h"
#include "foundations/BusyIndicator.h"
#include "foundations/SqlIdentifierHelper.h"
#include "foundations/XmlDocument.h"
#include "formmodel/FormStore.h"
#include "afx/CmdTarget.h"
#include "userapp/CatalogAccess.h"
#include "userapp/FseDefinition.h"
#include "userdialogs/SaveToServerDlg.h"
#include "userapp/MainFrame.h"
#include "userapp/OrlundApp.h"
#include "userapp/OrlundDoc.h"
#include "userapp/OrlundView.h"

namespace {
enum : UINT {
  IDS_CAT_DELETE_FAILED = 32802,
  IDS_CAT_REPLACE = 32852,
  IDS_CAT_SAVED = 32931,
  IDS_CAT_SAVE_CAPTION = 32932,
  IDS_CAT_SAVING = 32978,
  IDS_CAT_DELETING = 33149,
};

constexpr const char* kFseRemarks = "This is a FSE form";

// The catalog of the view's server: the view's own server with the
// registry's connection to it, or another server's borrowed from the
// registry. Never the form's own connection: the catalog's units of work
// are the catalog's, and the form's may hold changes of its own.
class CViewCatalog {
public:
  explicit CViewCatalog(COrlundView& view) {
    IAServer* pServer = view.GetServer();
    COrlundApp* pApp = OrlundApp();
    if (!pServer || !pApp) return;
    CString strSeparate;
    SHORT nId = 0;
    CFormStore::CatalogOf(*pServer, strSeparate, nId);
    IAServer* pCatalog = pServer;
    IAConnection* pConnection = nullptr;
    if (strSeparate.IsEmpty()) {
      pConnection = pApp->GetLoggedOnConnection(pServer->GetName());
    } else {
      m_pBorrowed = std::make_unique<CBorrowedCatalog>(*pApp, strSeparate);
      pCatalog = m_pBorrowed->m_pServer;
      pConnection = m_pBorrowed->m_pConnection;
    }
    if (!pCatalog || !pConnection) return;
    m_pServer = pCatalog;
    m_pConnection = pConnection;
    m_pStore = std::make_unique<CFormStore>(*pCatalog, *pConnection, nId, !strSeparate.IsEmpty());
  }
  CFormStore* Store() const { return m_pStore.get(); }
  IAConnection* Connection() const { return m_pConnection; }
  IAServer* Server() const { return m_pServer; }

private:
  std::unique_ptr<CBorrowedCatalog> m_pBorrowed;
  std::unique_ptr<CFormStore> m_pStore;
  IAServer* m_pServer = nullptr;
  IAConnection* m_pConnection = nullptr;
};

CString CatString(UINT nId) {
  CString s;
  s.LoadString(nId);
  return s;
}
}  // namespace

BOOL COrlundView::IsOwnerAuthorized(const CString& strOwner) {
  CViewCatalog catalog(*this);
  return catalog.Store() && catalog.Store()->CheckOwnerAuthority(strOwner);
}

BOOL COrlundView::DeleteStoredFormPart1(const CString& strOwner, const CString& strName) {
  CViewCatalog catalog(*this);
  return catalog.Store() && catalog.Store()->DeleteFormRows(strOwner, strName);
}

BOOL COrlundView::DeleteStoredFormPart2(const CString& strOwner, const CString& strName) {
  CViewCatalog catalog(*this);
  return catalog.Store() && catalog.Store()->DeleteXmlRows(strOwner, strName);
}

namespace {
BOOL InsertFseInto(COrlundView& view, BOOL bCopy, CFseDefinition* pDefinition, CXmlDocument* pDocument) {
  CViewCatalog catalog(view);
  if (!catalog.Store() || !pDefinition || !pDocument) return FALSE;
  CByteArray bytes;
  pDocument->SetWriteFlags(XMLWRITE_UTF8);
  if (!pDocument->Write(bytes)) return FALSE;
  const CString strRemarks = pDefinition->m_strRemarks.IsEmpty() ? CString(kFseRemarks) : pDefinition->m_strRemarks;
  return catalog.Store()->InsertFseRows(bCopy, pDefinition->m_strFormOwner, pDefinition->m_strFormName, strRemarks,
                                        !pDefinition->m_bRestricted, bytes.GetData(), size_t(bytes.GetSize()));
}
}  // namespace

BOOL COrlundView::InsertFseCatalogRows(CFseDefinition* pDefinition, CXmlDocument* pDocument) {
  return InsertFseInto(*this, FALSE, pDefinition, pDocument);
}

BOOL COrlundView::InsertFseCatalogCopy(CFseDefinition* pDefinition, CXmlDocument* pDocument) {
  return InsertFseInto(*this, TRUE, pDefinition, pDocument);
}

BOOL COrlundView::StoreFseOnServer(CFseDefinition* pDefinition) {
  if (!pDefinition) return FALSE;
  CMainFrame* pFrame = dynamic_cast<CMainFrame*>(AfxGetMainWnd());
  if (pFrame && !pFrame->m_hWnd) pFrame = nullptr;
  if (pFrame) pFrame->BeginProgress(UINT(pDefinition->m_columnNames.GetSize()), 0, FALSE);
  CXmlDocument document;
  // A form whose document could not be made is not stored half made.
  if (!WriteFseXml(pDefinition, &document)) {
    if (pFrame) pFrame->EndProgress();
    AfxMessageBox(document.GetErrorText(), MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
  }
  document.SetWriteFlags(XMLWRITE_UTF8);
  // Both copies or neither: the second insert runs only after the first.
  const BOOL bStored = InsertFseCatalogRows(pDefinition, &document) && InsertFseCatalogCopy(pDefinition, &document);
  if (pFrame) pFrame->EndProgress();
  return bStored;
}

BOOL COrlundView::SaveTableFormOnServer(CString strOwner, CString strName, const CString& strRemarks, BOOL bShare) {
  if (m_nViewMode != 1 || !m_pServer) return FALSE;
  const char chQuote = m_pServer->GetQuoteStyle() != 0 ? '\'' : '"';
  for (CString* p : {&strOwner, &strName}) {
    CSqlIdentifierHelper::MakeUpperUnlessQuoted(*p, chQuote);
    CSqlIdentifierHelper::Unquote(*p, chQuote);
  }
  CViewCatalog catalog(*this);
  CFormStore* pStore = catalog.Store();
  if (!pStore) return FALSE;
  {
    CBusyIndicator busy(m_pConnection, CatString(IDS_CAT_SAVING));
    auto giveUp = [&] {
      pStore->Rollback();
      return FALSE;
    };
    if (!pStore->CheckOwnerAuthority(strOwner)) return giveUp();
    BOOL bExists = FALSE;
    if (!pStore->FormExists(strOwner, strName, bExists)) return giveUp();
    if (bExists && pStore->RefusesReplace(strOwner, strName)) return giveUp();
    if (bExists) {
      CString strAsk;
      strAsk.FormatMessage(IDS_CAT_REPLACE, strOwner.GetString(), strName.GetString());
      if (AfxMessageBox(strAsk, MB_YESNO | MB_ICONQUESTION) != IDYES) return giveUp();
    }

    CFseDefinition definition;
    FillFseDefinition(definition);
    definition.m_strFormOwner = strOwner;
    definition.m_strFormName = strName;
    definition.m_strRemarks = strRemarks;
    definition.m_bRestricted = !bShare;
    CXmlDocument document;
    CByteArray bytes;
    // A document that could not be made, or written out, is not stored:
    // the user is told why.
    const BOOL bBuilt = WriteFseXml(&definition, &document);
    document.SetWriteFlags(XMLWRITE_UTF8);
    if (!bBuilt || !document.Write(bytes)) {
      giveUp();
      AfxMessageBox(document.GetErrorText(), MB_OK | MB_ICONEXCLAMATION);
      return FALSE;
    }
    const CString strStoredRemarks = strRemarks.IsEmpty() ? CString(kFseRemarks) : strRemarks;

    // One unit of work on the catalog's connection: the old rows go and
    // the new ones come, or nothing changes, also when a step raises.
    CFormStoreWork work(*catalog.Connection());
    if (bExists && !(pStore->DeleteFormRows(strOwner, strName) && pStore->DeleteXmlRows(strOwner, strName))) {
      giveUp();
      CString strText;
      strText.FormatMessage(IDS_CAT_DELETE_FAILED, strOwner.GetString(), strName.GetString());
      AfxMessageBox(strText, MB_OK | MB_ICONEXCLAMATION);
      return FALSE;
    }
    const BYTE* pData = bytes.GetData();
    const size_t nLength = size_t(bytes.GetSize());
    if (!pStore->InsertFseRows(FALSE, strOwner, strName, strStoredRemarks, bShare, pData, nLength) ||
        !pStore->InsertFseRows(TRUE, strOwner, strName, strStoredRemarks, bShare, pData, nLength) ||
        !work.Commit())
      return giveUp();
  }
  CString strDone;
  strDone.FormatMessage(IDS_CAT_SAVED, strOwner.GetString(), strName.GetString());
  AfxMessageBox(strDone, MB_OK | MB_ICONINFORMATION);

  CString strEntryOwner = strOwner, strEntryName = strName;
  CSqlIdentifierHelper::QuoteIfNeeded(strEntryOwner, chQuote);
  CSqlIdentifierHelper::QuoteIfNeeded(strEntryName, chQuote);
  CString strEntry;
  strEntry.Format("\t%s\t%s\t%s\t%d", m_pServer->GetName().GetString(), strEntryOwner.GetString(),
                  strEntryName.GetString(), 4);
  EscapeSlashes(strEntry, FALSE);
  if (COrlundApp* pApp = OrlundApp()) pApp->AddToRecentFileList(strEntry);
  return TRUE;
}

void COrlundView::OnUpdateFileSaveOnServer(CCmdUI* pCmdUI) { pCmdUI->Enable(m_nViewMode == 1 && m_bMaySaveOnServer); }

void COrlundView::OnFileSaveOnServer() {
  if (m_nViewMode != 1 || !m_bMaySaveOnServer || !m_pServer) return;
  CPanelAttributes* pPanel = GetPanelAttributes();
  CSaveToServerDlg dialog(this, pPanel);
  dialog.m_strTitle.FormatMessage(IDS_CAT_SAVE_CAPTION, m_pServer->GetName().GetString());
  if (dialog.DoModal() != IDOK) return;
  // The form takes the name typed once it is stored under it: a store that
  // does not happen leaves the form with the name it had.
  const CServerFormName name{dialog.m_strOwner, dialog.m_strName, dialog.m_strComment, dialog.m_bShare != 0};
  if (SaveTableFormOnServer(name.strOwner, name.strName, name.strComment, name.bShare) && pPanel)
    ApplyServerFormName(*pPanel, name);
}

BOOL COrlundView::DeleteStoredFseForm(const CString& strOwner, const CString& strName) {
  CViewCatalog catalog(*this);
  CFormStore* pStore = catalog.Store();
  if (!pStore) return FALSE;
  CBusyIndicator busy(catalog.Connection(), CatString(IDS_CAT_DELETING));
  // One unit of work, rolled back on every exit that does not commit (a
  // step may raise). A catalog that commits each statement keeps what the
  // first delete did, so that one takes the copy: the form stays whole,
  // listed and open to a second try, when the second is refused.
  CFormStoreWork work(*catalog.Connection());
  return pStore->DeleteXmlRows(strOwner, strName) && pStore->DeleteFormRows(strOwner, strName) && work.Commit();
}
