// The user program's form document: which loader a path takes, forms from
// a server's form catalog, and the installation of the form classes into
// the form templates.
#include "userapp/OrlundDoc.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "afx/File.h"
#include "afx/AfxRes.h"
#include "afx/MemFile.h"
#include "afx/MsgBox.h"
#include "com/OleException.h"
#include "formmodel/FormFilePair.h"
#include "formmodel/FormStore.h"
#include "formmodel/VyrDocTexts.h"
#include "formmodel/XmlFormParts.h"
#include "foundations/BusyIndicator.h"
#include "foundations/SqlIdentifierHelper.h"
#include "grid/CorvelGridCtrl.h"
#include "grid/CorvelLOBImage.h"
#include "runtime/RunTimeClasses.h"
#include "ui/FrameIds.h"
#include "ui/FrameWnd.h"
#include "userapp/CatalogAccess.h"
#include "userapp/FseDefinition.h"
#include "userapp/OrlundApp.h"
#include "userapp/OrlundDocTemplate.h"
#include "userapp/OrlundView.h"
#include "ui/Digest.h"

// Opens a form into this document and ties it to a server. A path holding a TAB goes to the server
// catalog, one holding a CR to a table form, and anything else is read as a file, tested for the
// old format first and then by extension. Designed forms end in ConnectAndBind unless connecting
// is switched off; it works through the document's first view and fails without one. A successful
// catalog load leaves its server, names and quote behind for IsServerFormNamed.
// InstallFormDocument must run before a template builds forms, since it supplies their classes and
// builder.
IMPLEMENT_DYNCREATE(COrlundDoc, CVyrDoc)

// The user program's document only loads and closes: the save commands of
// the framework's and the designer's documents (a form file, the catalog,
// the HTML page) are not reached through it, whatever routes a command here.
BEGIN_MESSAGE_MAP(COrlundDoc, CCmdTarget)
  ON_COMMAND(ID_FILE_CLOSE, OnFileClose)
END_MESSAGE_MAP()

namespace {
enum : UINT {
  IDS_CONVERTING_OLD_FORM = 32783,
  IDS_LOAD_ERROR_CODE = 32787,
  IDS_INITIALIZING_FORM = 32902,
  IDS_FETCHING_FORM = 32996,
  IDS_FORM_NOT_ON_SERVER = 33306,
  IDS_XML_WITHOUT_FORM = 33342,
  IDS_EMPTY_FORM = 33355,
};

CString ExtensionOf(const CString& strPath) {
  // Only a dot after the last slash counts: "forms.d/order" has no extension, "forms/order.vyr"
  // gives ".vyr", dot included. With neither character both positions are -1 and the result is
  // empty.
  int nSlash = strPath.ReverseFind('/');
  int nDot = strPath.ReverseFind('.');
  return nDot > nSlash ? strPath.Mid(nDot) : CString();
}

void ShowStatus(UINT nId) {
  if (CWnd* pMain = AfxGetMainWnd()) pMain->SendMessage(WM_SETMESSAGESTRING, nId, 0);
}

// The fields of a pseudo-path after its first separator: field i (1-based)
// ends at separator i + 1. FALSE when a separator is missing.
BOOL CutFields(const CString& strPath, char sep, CString* pFields, int nFields) {
  int nAt = strPath.Find(sep);
  for (int i = 0; i < nFields; ++i) {
    // TAB S TAB O TAB N TAB 1 cut into three fields gives S, O and N; the fourth TAB only ends N,
    // and the text after it is not read. On FALSE the fields before the gap are already filled.
    int nNext = nAt < 0 ? -1 : strPath.Find(sep, nAt + 1);
    if (nNext < 0) return FALSE;
    pFields[i] = strPath.Mid(nAt + 1, nNext - nAt - 1);
    nAt = nNext;
  }
  return TRUE;
}

// An owner or form name delimited where the catalog server needs it.
CString Delimited(CString strName, char chQuote) {
  CSqlIdentifierHelper::QuoteIfNeeded(strName, chQuote);
  return strName;
}

}  // namespace

COrlundView* COrlundDoc::GetFormView() const {
  POSITION pos = GetFirstViewPosition();
  return pos ? dynamic_cast<COrlundView*>(GetNextView(pos)) : nullptr;
}

BOOL COrlundDoc::OnOpenDocument(LPCTSTR lpszPathName) {
  CString strPath(lpszPathName);
  EscapeSlashes(strPath, TRUE);
  ReplaceString(strPath, "&quot;", "\"");
  CWinApp* pApp = AfxGetApp();

  // Tested before any file access, because such a path names no file. The kind after the last TAB
  // is not used: LoadFromServer takes the kind from the catalog.
  if (strPath.Find('\t') >= 0) {
    CString fields[3];
    if (!CutFields(strPath, '\t', fields, 3)) return FALSE;
    if (pApp) pApp->WriteProfileString("Options", "DefaultServer", fields[0]);
    COrlundView* pView = GetFormView();
    return LoadFromServer(fields[0], fields[1], fields[2], pView ? pView->GetParentFrame() : nullptr, TRUE);
  }
  if (strPath.Find('\r') >= 0) {
    CString fields[4];
    // The path has no closing CR, so one is added to end the fourth field: CR S CR O CR T CR abc
    // gives S, O, T and abc. A mode that is not three characters long is refused before the
    // profile is written.
    if (!CutFields(strPath + "\r", '\r', fields, 4) || fields[3].GetLength() != 3) return FALSE;
    if (pApp) pApp->WriteProfileString("Options", "DefaultServer", fields[0]);
    return OpenTableFormPath(fields[0], fields[1], fields[2], fields[3]);
  }

  // A save of the form's two files that was cut short is finished first,
  // so that this file is of the same save as the other.
  FinishFormFileSave(strPath);
  {
    // The digest is taken from the raw bytes, after an interrupted save has been finished, so it
    // describes what the loaders below read. The identity is the absolute, normalized path:
    // "a/../f.vyr" and "f.vyr" opened from one directory count as the same form.
    std::ifstream in(strPath.GetString(), std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::error_code ec;
    const std::filesystem::path full = std::filesystem::absolute(strPath.GetString(), ec);
    NoteFormContent(ec ? strPath : CString(full.lexically_normal().string()), bytes.data(), bytes.size());
  }
  CFile file;
  CFileException fe;
  if (!file.Open(strPath, CFile::modeRead | CFile::shareDenyNone, &fe)) {
    AfxMessageBox(fe.GetErrorMessage().Left(255), MB_OK);
    return FALSE;
  }
  // The file is opened here only to report an open error and to learn its length; the loaders
  // below get the path and not this handle.
  ULONGLONG nSize = file.GetLength();
  file.Close();
  if (nSize == 0) {
    AfxMessageBox(IDS_EMPTY_FORM, MB_OK);
    return FALSE;
  }
  // Tested before the extension, so an old-format file takes this loader even when it is named
  // .vyr.
  if (IsOldFormatFile(strPath)) return OpenOldFormat(strPath) && (!m_bConnectAfterLoad || ConnectAndBind());
  CString strExt = ExtensionOf(strPath);
  if (strExt.CompareNoCase(".vyr") == 0) {
    // Goes past CVyrDoc to the framework's version, which opens the archive and calls back into
    // Serialize.
    if (!CDocument::OnOpenDocument(strPath)) return FALSE;
  } else if (strExt.CompareNoCase(".fse") == 0) {
    // Returns at once, so the style list conversion and the connection below are not applied to a
    // .fse form.
    return LoadFseFile(strPath);
  } else if (!LoadXmlFormFile(strPath)) {
    return FALSE;
  }
  if (COrlundView* pView = GetFormView()) pView->ConvertGridStyleLists();
  return !m_bConnectAfterLoad || ConnectAndBind();
}

void COrlundDoc::Serialize(CArchive& ar) {
  if (ar.IsLoading()) CVyrDoc::Serialize(ar);
}

BOOL COrlundDoc::LoadXmlFormFile(LPCTSTR lpszPathName) {
  CString strNoDesignerData;
  strNoDesignerData.LoadString(IDS_XML_WITHOUT_FORM);
  return CVyrDoc::LoadXmlFormFile(lpszPathName, strNoDesignerData);
}

void COrlundDoc::FormatLoadError(CString& strText, HRESULT hr) {
  char szText[512] = {};
  COleException e(hr);
  // An empty text counts as no text and falls through to the numeric form.
  if (e.GetErrorMessage(szText, sizeof szText) && szText[0]) {
    strText = szText;
    return;
  }
  CString strCode;
  // A status of 0x80004005 is shown as 80004005. The cast to ULONG comes first so that a negative
  // status is not sign-extended where unsigned long is wider.
  strCode.Format("%08lX", static_cast<unsigned long>(static_cast<ULONG>(hr)));
  AfxFormatString1(strText, IDS_LOAD_ERROR_CODE, strCode);
}

// Works in three stages: fetch the bytes, build the form by its kind, then record it. The stored
// names and the recent entry are written only once the build has succeeded, while the identity and
// digest are noted before it.
BOOL COrlundDoc::LoadFromServer(LPCTSTR lpszServer, LPCTSTR lpszOwner, LPCTSTR lpszName, CWnd*, BOOL bNamesAsTyped) {
  COrlundApp* pApp = OrlundApp();
  COrlundView* pView = GetFormView();
  if (!pApp || !pView) return FALSE;
  const CString strServer(lpszServer);
  CServerCatalog catalog(*pApp, strServer);
  if (!catalog.Store()) return FALSE;
  CFormStore& store = *catalog.Store();
  IAConnection* pConnection = catalog.Connection();
  const char chQuote = store.GetIdentifierQuote();
  CString strOwner(lpszOwner), strName(lpszName);
  // Brings typed names to their catalog spelling: emp becomes EMP, while a quoted "Emp" keeps its
  // case and loses the quotes. Unquoting must come second, as it removes the mark that protects
  // the case.
  if (bNamesAsTyped)
    for (CString* pText : {&strOwner, &strName}) {
      CSqlIdentifierHelper::MakeUpperUnlessQuoted(*pText, chQuote);
      CSqlIdentifierHelper::Unquote(*pText, chQuote);
    }
  CByteArray data;
  LONG nKind = 0;
  {
    // The block limits the busy indication to the fetch; it ends before the form is built.
    CString strBusy;
    strBusy.LoadString(IDS_FETCHING_FORM);
    CBusyIndicator busy(pConnection, strBusy);
    BOOL bFound = FALSE;
    if (!store.LoadForm(strOwner, strName, data, nKind, bFound, CFormStore::kKindFse)) {
      // A form that is there but could not be read has had its message.
      if (!bFound) AfxMessageBox(IDS_FORM_NOT_ON_SERVER, MB_OK);
      return FALSE;
    }
  }
  CString strIdentity;
  strIdentity.Format("%s: %s.%s", strServer.GetString(), Delimited(strOwner, chQuote).GetString(),
                     Delimited(strName, chQuote).GetString());
  NoteFormContent(strIdentity, data.GetData(), size_t(data.GetSize()));
  // A kKindFse form is opened after the catalog is released, a designed form while it is still
  // held. store refers into the catalog, so it must not be used after either release.
  if (nKind == CFormStore::kKindFse) {
    catalog.Release();
    if (!OpenStoredFse(data, strServer, strOwner, strName)) return FALSE;
  } else {
    if (!LoadStoredForm(data, strServer, strOwner, strName, chQuote)) return FALSE;
    catalog.Release();
  }
  m_strStoredServer = strServer;
  m_strStoredOwner = strOwner;
  m_strStoredName = strName;
  m_chStoredQuote = chQuote;
  CString strEntry;
  // The names are delimited again because reopening this entry through OnOpenDocument treats them
  // as typed: a stored Emp without quotes would be looked up as EMP. The leading TAB marks the
  // entry as a server form.
  strEntry.Format("\t%s\t%s\t%s\t%ld", strServer.GetString(), Delimited(strOwner, chQuote).GetString(),
                  Delimited(strName, chQuote).GetString(), long(nKind));
  EscapeSlashes(strEntry, FALSE);
  pApp->AddToRecentFileList(strEntry);
  return TRUE;
}

BOOL COrlundDoc::IsServerFormNamed(const CString& strServer, CString strOwner, CString strName) const {
  // The server must match exactly, case included, while scott and emp match a form stored as SCOTT
  // and EMP. The loop changes only this call's own copies of the names.
  if (m_strStoredServer.IsEmpty() || strServer != m_strStoredServer) return FALSE;
  for (CString* pText : {&strOwner, &strName}) {
    CSqlIdentifierHelper::MakeUpperUnlessQuoted(*pText, m_chStoredQuote);
    CSqlIdentifierHelper::Unquote(*pText, m_chStoredQuote);
  }
  return strOwner == m_strStoredOwner && strName == m_strStoredName;
}

BOOL COrlundDoc::LoadStoredForm(const CByteArray& data, const CString& strServer, const CString& strOwner,
                                const CString& strName, char chQuote) {
  // Not tested for null below, because LoadFromServer returns before this call when there is no
  // view.
  COrlundView* pView = GetFormView();
  // Must come before LoadArchive: only a result of 0 leaves the bytes to be read as an archive.
  const int nOldFormat = LoadOldFormatRows(data);
  if (nOldFormat < 0) return FALSE;
  CString strPath;
  strPath.Format("%s: %s.%s", strServer.GetString(), strOwner.GetString(), strName.GetString());
  if (nOldFormat == 0) {
    CWaitCursor wait;
    if (!LoadArchive(data.GetData(), size_t(data.GetSize()), strPath, TRUE)) return FALSE;
  }

  SetTitle(Delimited(strOwner, chQuote) + "." + Delimited(strName, chQuote));
  GetPanelRecord().SetServer(strServer);
  pView->ConvertGridStyleLists();
  if (m_bConnectAfterLoad && !ConnectAndBind()) return FALSE;
  // Reached only when the connection succeeded or was switched off.
  if (nOldFormat > 0) ApplyOldFormPlacement();
  return TRUE;
}

void COrlundDoc::NoteFormContent(const CString& strIdentity, const void* pData, size_t nLength) {
  m_strFormIdentity = strIdentity;
  // The length is passed explicitly, so zero bytes inside the data are digested too.
  m_strContentDigest = ContentDigest(std::string_view(static_cast<const char*>(pData), nLength)).c_str();
}

IRuleView* COrlundDoc::GetRuleView() {
  COrlundView* pView = GetFormView();
  return pView ? pView->GetRuleView() : nullptr;
}

BOOL COrlundDoc::ConnectAndBind() {
  ShowStatus(IDS_INITIALIZING_FORM);
  COrlundView* pView = GetFormView();
  // Controls are bound only once the connection is made. The result is kept rather than returned
  // here, so the idle message comes back after a failure as well.
  BOOL bOk = pView && pView->ConnectToServer() && pView->BindControls();
  ShowStatus(AFX_IDS_IDLEMESSAGE);
  return bOk;
}

void COrlundDoc::SetPathName(LPCTSTR lpszPathName, BOOL bAddToMRU) {
  CString strPath(lpszPathName);
  int nAt = strPath.Find('\t');
  if (nAt < 0) nAt = strPath.Find('\r');
  if (nAt < 0) {
    CVyrDoc::SetPathName(lpszPathName, bAddToMRU);
    return;
  }
  if (!bAddToMRU) return;
  // The entry starts at the separator, which drops any text in front of it, such as a directory.
  CString strEntry = strPath.Mid(nAt);
  ReplaceString(strEntry, "&quot;", "\"");
  if (CWinApp* pApp = AfxGetApp()) pApp->AddToRecentFileList(strEntry);
}

void COrlundDoc::SetTitle(LPCTSTR lpszTitle) {
  CCorvelFrameOb* pFrameOb = GetFrameOb();
  if (!pFrameOb) {
    CVyrDoc::SetTitle(lpszTitle);
    return;
  }
  // The caption is saved once, before the first change; a later call would otherwise save a title
  // set here, and GetSavedFrameTitle would return that.
  if (!m_bTitleSaved) {
    m_strSavedFrameTitle = pFrameOb->m_strCaption;
    m_bTitleSaved = TRUE;
  }
  pFrameOb->m_strCaption = lpszTitle ? lpszTitle : "";
  CVyrDoc::SetTitle(pFrameOb->m_strCaption);
}

BOOL COrlundDoc::SaveModified() {
  COrlundView* pView = GetFormView();
  return !pView || pView->SettleChangesBeforeClose();
}

BOOL COrlundDoc::CanCloseFrame(CFrameWnd* pFrame) {
  COrlundView* pView = GetFormView();
  // Settled first, so a refusal keeps the frame before the base class is asked.
  if (pView && !pView->SettleChangesBeforeClose()) return FALSE;
  return CVyrDoc::CanCloseFrame(pFrame);
}

void COrlundDoc::OnCloseDocument() {
  if (IsModified()) SetModifiedFlag(FALSE);
  CVyrDoc::OnCloseDocument();
}

void InstallFormDocument() {
  // The program's own class of every kind a form archive names.
  orlund::RegisterRunTimeClasses();
  CRuntimeClass::Register(RUNTIME_CLASS(orlund::CVyrViewOb));
  RegisterLOBImageWindow();
  RegisterGridWindow();

  // The order is document, frame, view. A template constructed earlier keeps the class pointers it
  // was given.
  SetFormClasses({RUNTIME_CLASS(COrlundDoc), RUNTIME_CLASS(orlund::CVyrFrame), RUNTIME_CLASS(COrlundView)});
  SetObjectListViewTest([](CView* pView) {
    auto* pForm = dynamic_cast<COrlundView*>(pView);
    return pForm && pForm->GetViewMode() == 2;
  });
  COrlundDocTemplate::SetLinkedOpenHook([](CDocument* pDoc) {
    auto* pForm = dynamic_cast<COrlundDoc*>(pDoc);
    if (COrlundView* pView = pForm ? pForm->GetFormView() : nullptr) pView->SetOpenedByFormAction(TRUE);
  });
  SetFseKeywords(AppFseKeywords());
  COrlundDocTemplate::SetFormBuilder([](CDocument* pDoc, CFrameWnd* pFrame, const FormOpenRequest& request) {
    auto* pForm = dynamic_cast<COrlundDoc*>(pDoc);
    if (!pForm) return FALSE;
    // Tested first, so an object list request is built as one whatever serverForm says.
    if (request.objectList) return pForm->BuildObjectListForm();
    if (!request.serverForm) {
      // Copies, because GenerateTableForm takes both names by non-const reference and the request
      // is const.
      CString strOwner = request.owner, strName = request.name;
      return pForm->GenerateTableForm(request.server, strOwner, strName, request.gridLayout, request.pDefinition, TRUE);
    }
    return pForm->LoadFromServer(request.server, request.owner, request.name, pFrame, request.namesAsTyped);
  });
}
