// The form document in the server's form catalog: loading a stored form and
// storing the open one, through the catalog of the form's server.
#include <cstring>
#include <memory>

#include "afx/MsgBox.h"
#include "afx/WinApp.h"
#include "formmodel/FormModelHost.h"
#include "formmodel/FormStore.h"
#include "formmodel/VyrDoc.h"
#include "formmodel/VyrDocTexts.h"
#include "foundations/BusyIndicator.h"
#include "foundations/SqlIdentifierHelper.h"
#include "foundations/XmlDocument.h"

namespace {

constexpr const char* kOpenFailed = "從伺服器中開啟文件時，發生錯誤。";
constexpr const char* kNotFound = "找不到相符的表單。";
constexpr const char* kOpening = "正在開啟表單...";
constexpr const char* kReplace = "%1.%2 已經存在。您確定要置換它嗎？";
constexpr const char* kSaveFailed = "在伺服器上儲存文件時發生錯誤。\r\n\r\n%1";
constexpr const char* kSaved = "已儲存表單 %1.%2。";
constexpr const char* kReplaceWithEmpty =
    "這個表單沒有任何物件，而伺服器上的 %1.%2 有物件。您確定要以空白表單置換它嗎？";

void ShowUnknownServer(const CString& strServer) { AfxMessageBox(UnknownServerText(strServer), MB_OK); }

// Owner or form name as the catalog keeps it.
CString Normalised(CString strName, char chQuote) {
  CSqlIdentifierHelper::MakeUpperUnlessQuoted(strName, chQuote);
  CSqlIdentifierHelper::Unquote(strName, chQuote);
  return strName;
}

// The recent-file entry of a server form: TAB server TAB owner TAB name TAB
// kind, owner and name delimited where needed, slashes encoded.
void AddRecentServerForm(const CString& strServer, CString strOwner, CString strName, LONG nKind, char chQuote) {
  CWinApp* pApp = AfxGetApp();
  if (!pApp) return;
  CSqlIdentifierHelper::QuoteIfNeeded(strOwner, chQuote);
  CSqlIdentifierHelper::QuoteIfNeeded(strName, chQuote);
  CString strEntry;
  strEntry.Format("\t%s\t%s\t%s\t%d", strServer.GetString(), strOwner.GetString(), strName.GetString(), int(nKind));
  EscapeSlashes(strEntry, FALSE);
  pApp->AddToRecentFileList(strEntry);
}

// The catalog of a form's server: that server itself, or a separate one
// (then owned here).
struct CCatalogChoice {
  std::unique_ptr<IAServer> pSeparate;
  IAServer* pServer = nullptr;
  SHORT nCatalogId = 0;
  CString strName;

  // FALSE (its message shown) when the separate server is not known.
  BOOL Choose(IAServer& formServer) {
    CString strSeparate;
    CFormStore::CatalogOf(formServer, strSeparate, nCatalogId);
    if (strSeparate.IsEmpty()) {
      pServer = &formServer;
      strName = formServer.GetName();
      return TRUE;
    }
    pSeparate.reset(FormModelHost().FindServer(strSeparate));
    if (!pSeparate) {
      ShowUnknownServer(strSeparate);
      return FALSE;
    }
    pServer = pSeparate.get();
    strName = strSeparate;
    return TRUE;
  }
};

// Whether the form stored under owner.name holds objects: what a form
// without any would replace. Rows that cannot be read as a form count as
// holding some.
BOOL StoredFormHasObjects(CFormStore& store, const CString& strOwner, const CString& strName) {
  CByteArray data;
  LONG nKind = 0;
  BOOL bFound = FALSE;
  if (!store.LoadForm(strOwner, strName, data, nKind, bFound)) return bFound;
  if (data.GetSize() == 0) return FALSE;
  if (CVyrDoc::IsOldFormatData(data.GetData(), size_t(data.GetSize()))) return TRUE;
  CVyrDoc stored;
  return !stored.LoadArchive(data.GetData(), size_t(data.GetSize())) || stored.GetObCount() > 0;
}

}  // namespace

void CVyrDoc::SetServerFormTitle(CString strOwner, CString strName, char chQuote) {
  CSqlIdentifierHelper::QuoteIfNeeded(strOwner, chQuote);
  CSqlIdentifierHelper::QuoteIfNeeded(strName, chQuote);
  // Past the caption rule of SetTitle: the caption stays the form's own.
  CCorvelDoc::SetTitle(strOwner + "." + strName);
}

BOOL CVyrDoc::LoadFromServer(LPCTSTR lpszServer, LPCTSTR lpszOwner, LPCTSTR lpszName, BOOL bNormalise) {
  IFormModelHost& host = FormModelHost();
  const CString strServer(lpszServer);
  std::unique_ptr<IAServer> pServer(host.FindServer(strServer));
  if (!pServer) {
    ShowUnknownServer(strServer);
    return FALSE;
  }
  CCatalogChoice catalog;
  if (!catalog.Choose(*pServer)) return FALSE;
  const auto fail = [] {
    AfxMessageBox(kOpenFailed, MB_OK);
    return FALSE;
  };
  IAConnection* pConnection = host.GetServerConnection(catalog.strName, TRUE);
  if (!pConnection) return fail();
  CBusyIndicator busy(pConnection, kOpening);
  CFormProgress progress(100, FALSE);
  CFormStore store(*catalog.pServer, *pConnection, catalog.nCatalogId, catalog.pSeparate != nullptr);
  const char chQuote = store.GetIdentifierQuote();
  CString strOwner(lpszOwner), strName(lpszName);
  if (bNormalise) {
    strOwner = Normalised(strOwner, chQuote);
    strName = Normalised(strName, chQuote);
  }
  CByteArray data;
  LONG nKind = 0;
  BOOL bFound = FALSE;
  if (!store.LoadForm(strOwner, strName, data, nKind, bFound)) {
    if (bFound) return fail();
    AfxMessageBox(kNotFound, MB_OK);
    return FALSE;
  }
  if (IsOldFormatData(data.GetData(), size_t(data.GetSize()))) {
    if (!LoadOldFormRows(data)) return fail();
  } else if (!LoadArchive(data.GetData(), size_t(data.GetSize()))) {
    return fail();
  }
  // The named server, not the one the archive names, is the form's server.
  m_pPanel->SetServerObject(pServer.release());
  SetServerTitle(strServer + ": " + strOwner + "." + strName);
  SetServerFormTitle(strOwner, strName, chQuote);
  AddRecentServerForm(strServer, strOwner, strName, nKind, chQuote);
  SetServerForm(TRUE);
  return TRUE;
}

void CVyrDoc::OnFileSaveOnServer() {
  IAServer* pFormServer = m_pPanel->GetServerObject();
  if (!pFormServer || !CheckBeforeStore()) return;
  CString strOwner = m_pPanel->GetOwner(), strName = m_pPanel->GetName(), strRemarks = m_pPanel->GetRemarks();
  BOOL bShare = m_pPanel->IsShared();
  if (!FormModelHost().EditServerFormName(pFormServer->GetName(), strOwner, strName, strRemarks, bShare)) return;
  // The form lives in the catalog once it is stored there (StoreOnServer
  // says so): one that was not still lives where it did, its file, under
  // its own names.
  StoreOnServer(strOwner, strName, strRemarks, bShare);
}

BOOL CVyrDoc::SaveToServer() {
  if (!m_pPanel->GetServerObject()) return FALSE;
  // The same checks as a save to a file.
  if (!CheckBeforeStore()) return FALSE;
  return StoreOnServer(m_pPanel->GetOwner(), m_pPanel->GetName(), m_pPanel->GetRemarks(), m_pPanel->IsShared());
}

BOOL CVyrDoc::StoreOnServer(const CString& strOwner, const CString& strName, const CString& strRemarks,
                            BOOL bShare) {
  // The stored archive carries the names it is stored under; the form
  // keeps them only once it is stored there.
  const CString strOldOwner = m_pPanel->GetOwner(), strOldName = m_pPanel->GetName();
  const CString strOldRemarks = m_pPanel->GetRemarks();
  const BOOL bOldShare = m_pPanel->IsShared();
  m_pPanel->SetOwner(strOwner);
  m_pPanel->SetName(strName);
  m_pPanel->SetRemarks(strRemarks);
  m_pPanel->SetShared(bShare);
  if (StoreUnderPanelNames()) return TRUE;
  m_pPanel->SetOwner(strOldOwner);
  m_pPanel->SetName(strOldName);
  m_pPanel->SetRemarks(strOldRemarks);
  m_pPanel->SetShared(bOldShare);
  return FALSE;
}

BOOL CVyrDoc::StoreUnderPanelNames() {
  IFormModelHost& host = FormModelHost();
  IAServer* pFormServer = m_pPanel->GetServerObject();
  const CString strServer = pFormServer->GetName();
  if (CWinApp* pApp = AfxGetApp()) {
    pApp->WriteProfileString("Options", "DefaultServer", strServer);
    pApp->WriteProfileString("Options", "DefaultOwner", m_pPanel->GetOwner());
  }
  CCatalogChoice catalog;
  if (!catalog.Choose(*pFormServer)) return FALSE;
  IAConnection* pConnection = host.GetServerConnection(catalog.strName, TRUE);
  if (!pConnection) return FALSE;
  CBusyIndicator busy(pConnection, kVyrDocSaving);
  CFormStore store(*catalog.pServer, *pConnection, catalog.nCatalogId, catalog.pSeparate != nullptr);
  const char chQuote = store.GetIdentifierQuote();
  const CString strOwner = Normalised(m_pPanel->GetOwner(), chQuote);
  const CString strName = Normalised(m_pPanel->GetName(), chQuote);
  const CString strRemarks = m_pPanel->GetRemarks();
  const BOOL bShare = m_pPanel->IsShared();
  if (!store.CheckOwnerAuthority(strOwner)) {
    store.Rollback();
    return FALSE;
  }
  BOOL bExists = FALSE;
  if (!store.FormExists(strOwner, strName, bExists)) {
    store.Rollback();
    return FALSE;
  }
  if (bExists) {
    if (store.RefusesReplace(strOwner, strName)) return FALSE;
    CString strAsk;
    strAsk.FormatMessage(kReplace, strOwner.GetString(), strName.GetString());
    if (AfxMessageBox(strAsk, MB_YESNO) != IDYES) {
      store.Rollback();
      return FALSE;
    }
    // A form emptied by mistake never replaces a stored one unasked.
    if (GetObCount() == 0 && StoredFormHasObjects(store, strOwner, strName)) {
      strAsk.FormatMessage(kReplaceWithEmpty, strOwner.GetString(), strName.GetString());
      if (AfxMessageBox(strAsk, MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2) != IDYES) {
        store.Rollback();
        return FALSE;
      }
    }
  }
  CWinApp* pApp = AfxGetApp();
  std::unique_ptr<CByteArray> pXml;
  {
    CFormProgress progress(UINT(GetObCount() * 13 / 10), FALSE);
    if (!pApp || pApp->GetProfileInt("Options", "SaveXml", 1) != 0) {
      CXmlDocument xml;
      if (!BuildFormXml(strOwner, strName, strRemarks, bShare, &xml)) {
        store.Rollback();
        return FALSE;
      }
      xml.SetWriteFlags(256);
      pXml = std::make_unique<CByteArray>();
      // XML text that cannot be written is left out; it never fails the save.
      if (!xml.Write(*pXml)) pXml.reset();
    }
    // The archive after the description: the description fills the list
    // controls' result-column names where they are still unknown, and the
    // archive keeps them, as a save to a file does.
    CByteArray archive;
    StoreArchive(archive);
    // A document that writes no archive (the user program's, which only
    // loads) has no form to store.
    if (archive.GetSize() == 0) {
      store.Rollback();
      CString strText;
      strText.FormatMessage(kSaveFailed, strServer.GetString());
      AfxMessageBox(strText, MB_OK | MB_ICONSTOP);
      return FALSE;
    }
    // Old rows go only together with the new ones being stored.
    if (!store.ReplaceForm(strOwner, strName, strRemarks, bShare, archive, pXml.get())) {
      CString strText;
      strText.FormatMessage(kSaveFailed, strServer.GetString());
      AfxMessageBox(strText, MB_OK | MB_ICONSTOP);
      return FALSE;
    }
  }
  SetServerTitle(strOwner + "." + strName);
  SetServerFormTitle(strOwner, strName, chQuote);
  CString strSaved;
  strSaved.FormatMessage(kSaved, strOwner.GetString(), strName.GetString());
  AfxMessageBox(strSaved, MB_OK | MB_ICONINFORMATION);
  SetModifiedFlag(FALSE);
  SetServerForm(TRUE);
  UpdateFrameCounts();
  AddRecentServerForm(strServer, strOwner, strName, CFormStore::kKindForm, chQuote);
  return TRUE;
}
