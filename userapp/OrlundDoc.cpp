// The user program's form document: which loader a path takes, and the
// installation of the form classes into the form templates.
#include "userapp/OrlundDoc.h"

#include "afx/File.h"
#include "afx/MsgBox.h"
#include "formmodel/VwObs.h"
#include "runtime/VwBtn.h"
#include "runtime/VwEditObs.h"
#include "ui/FrameIds.h"
#include "ui/FrameWnd.h"
#include "velmora/CorvelFrame.h"
#include "userapp/OrlundApp.h"
#include "userapp/OrlundDocTemplate.h"
#include "userapp/OrlundView.h"

IMPLEMENT_DYNCREATE(COrlundDoc, CVyrDoc)

namespace {
const UINT IDS_CONVERTING_OLD_FORM = 32783;
const UINT IDS_INITIALIZING_FORM = 32902;
constexpr const char* kEmptyForm = "此表單是空的，不含任何資訊。\n請使用發展應用程式來修改表單。";
constexpr const char* kNoDeveloperData =
    "如果這個 XML 檔是以舊版的產品儲存，則無法載入開發程式環境。\n開啟相關的 VYR 檔案，然後重新儲存專案以更新 XML 檔案。";
constexpr const char* kFseUnsupported = "這個版本還無法開啟全螢幕編輯表單。";
constexpr const char* kServerFormsUnsupported = "這個版本還無法從伺服器開啟表單。";

CString ExtensionOf(const CString& strPath) {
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
    int nNext = nAt < 0 ? -1 : strPath.Find(sep, nAt + 1);
    if (nNext < 0) return FALSE;
    pFields[i] = strPath.Mid(nAt + 1, nNext - nAt - 1);
    nAt = nNext;
  }
  return TRUE;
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

  if (strPath.Find('\t') >= 0) {
    CString fields[3];
    if (!CutFields(strPath, '\t', fields, 3)) return FALSE;
    if (pApp) pApp->WriteProfileString("Options", "DefaultServer", fields[0]);
    COrlundView* pView = GetFormView();
    return LoadFromServer(fields[0], fields[1], fields[2], pView ? pView->GetParentFrame() : nullptr, TRUE);
  }
  if (strPath.Find('\r') >= 0) {
    CString fields[4];
    if (!CutFields(strPath + "\r", '\r', fields, 4) || fields[3].GetLength() != 3) return FALSE;
    if (pApp) pApp->WriteProfileString("Options", "DefaultServer", fields[0]);
    // Generated table forms come with the table-form builder.
    return FALSE;
  }

  CFile file;
  CFileException fe;
  if (!file.Open(strPath, CFile::modeRead | CFile::shareDenyNone, &fe)) {
    AfxMessageBox(fe.GetErrorMessage().Left(255), MB_OK);
    return FALSE;
  }
  ULONGLONG nSize = file.GetLength();
  file.Close();
  if (nSize == 0) {
    AfxMessageBox(kEmptyForm, MB_OK);
    return FALSE;
  }
  if (IsOldFormatFile(strPath)) {
    ShowStatus(IDS_CONVERTING_OLD_FORM);
    ShowStatus(AFX_IDS_IDLEMESSAGE);
    ReportOldFormat();
    return FALSE;
  }
  CString strExt = ExtensionOf(strPath);
  if (strExt.CompareNoCase(".vyr") == 0) {
    if (!CDocument::OnOpenDocument(strPath)) return FALSE;
  } else if (strExt.CompareNoCase(".fse") == 0) {
    AfxMessageBox(kFseUnsupported, MB_OK);
    return FALSE;
  } else if (!LoadXmlFormFile(strPath)) {
    AfxMessageBox(kNoDeveloperData, MB_OK);
    return FALSE;
  }
  if (COrlundView* pView = GetFormView()) pView->ConvertGridStyleLists();
  return !m_bConnectAfterLoad || ConnectAndBind();
}

IRuleView* COrlundDoc::GetRuleView() {
  COrlundView* pView = GetFormView();
  return pView ? pView->GetRuleView() : nullptr;
}

BOOL COrlundDoc::LoadFromServer(LPCTSTR, LPCTSTR, LPCTSTR, CWnd*, BOOL) {
  // The server's form catalog is read through the form store, which this
  // build does not have yet.
  AfxMessageBox(kServerFormsUnsupported, MB_OK);
  return FALSE;
}

BOOL COrlundDoc::ConnectAndBind() {
  ShowStatus(IDS_INITIALIZING_FORM);
  COrlundView* pView = GetFormView();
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
  if (!m_bTitleSaved) {
    m_strSavedFrameTitle = pFrameOb->m_strCaption;
    m_bTitleSaved = TRUE;
  }
  pFrameOb->m_strCaption = lpszTitle ? lpszTitle : "";
  CVyrDoc::SetTitle(pFrameOb->m_strCaption);
}

void COrlundDoc::OnCloseDocument() {
  if (IsModified()) SetModifiedFlag(FALSE);
  CVyrDoc::OnCloseDocument();
}

void InstallFormDocument() {
  // The shared classes stand in for the kinds the user program has no
  // classes of its own for; its own classes are registered after them, so
  // that a form archive makes them wherever both exist.
  vyr::RegisterFormObjectClasses();
  for (CRuntimeClass* pClass : {RUNTIME_CLASS(orlund::CVwEdit), RUNTIME_CLASS(orlund::CVwMLEdit),
                                RUNTIME_CLASS(orlund::CVwCombo), RUNTIME_CLASS(orlund::CVwBtn),
                                RUNTIME_CLASS(orlund::CVyrViewOb)})
    CRuntimeClass::Register(pClass);

  SetFormClasses({RUNTIME_CLASS(COrlundDoc), RUNTIME_CLASS(CCorvelFrame), RUNTIME_CLASS(COrlundView)});
  SetObjectListViewTest([](CView* pView) {
    auto* pForm = dynamic_cast<COrlundView*>(pView);
    return pForm && pForm->GetViewMode() == 2;
  });
  COrlundDocTemplate::SetLinkedOpenHook([](CDocument* pDoc) {
    auto* pForm = dynamic_cast<COrlundDoc*>(pDoc);
    if (COrlundView* pView = pForm ? pForm->GetFormView() : nullptr) pView->SetOpenedByFormAction(TRUE);
  });
  COrlundDocTemplate::SetFormBuilder([](CDocument* pDoc, CFrameWnd* pFrame, const FormOpenRequest& request) {
    auto* pForm = dynamic_cast<COrlundDoc*>(pDoc);
    if (!pForm || !request.serverForm) return FALSE;
    return pForm->LoadFromServer(request.server, request.owner, request.name, pFrame, request.namesAsTyped);
  });
}
