// The user program's form document and old-format forms: compound files of
// the earlier product, from a file or from the rows of a server's catalog.
// The document reads the form's three streams; the view hosts the Forms
// 2.0 Form control and converts its controls.
#include <vector>

#include "afx/AfxRes.h"
#include "afx/MemFile.h"
#include "afx/MsgBox.h"
#include "com/Storage.h"
#include "formmodel/UserForm.h"
#include "runtime/VyrFrame.h"
#include "ui/FrameIds.h"
#include "userapp/OrlundDoc.h"
#include "userapp/OrlundView.h"

namespace {

enum : UINT { IDS_OLD_FORM_CONVERTING = 32783, IDS_OLD_FORM_OPEN_FAILED = 32788 };
constexpr const char* kServerOpenFailed = "從伺服器中開啟文件時，發生錯誤。";  // 32789

void ShowOldFormStatus(UINT nId) {
  if (CWnd* pMain = AfxGetMainWnd()) pMain->SendMessage(WM_SETMESSAGESTRING, nId, 0);
}

// A document the open-form action reuses starts empty, with the frame and
// view objects the form's controls are converted into.
void EmptyForConversion(COrlundDoc& doc) {
  doc.DeleteContents();
  if (!doc.GetFrameOb()) doc.SetFrameOb(new orlund::CVyrFrameOb);
  if (!doc.GetViewOb()) doc.SetViewOb(new orlund::CVyrViewOb);
}

}  // namespace

BOOL COrlundDoc::IsOldFormatMemory(CMemFile* pFile) {
  if (!pFile) return FALSE;
  // The memory file's bytes, from its start; its position is kept.
  const ULONGLONG nPos = pFile->GetPosition();
  std::vector<BYTE> bytes(size_t(pFile->GetLength()));
  pFile->SeekToBegin();
  const UINT nRead = bytes.empty() ? 0 : pFile->Read(bytes.data(), UINT(bytes.size()));
  pFile->Seek(LONGLONG(nPos), CFile::begin);
  IStorage* pStorage = nullptr;
  BOOL bLockBytesFailed = FALSE;
  const HRESULT hr = OpenOldFormBytes(bytes.data(), nRead, &pStorage, &bLockBytesFailed);
  if (FAILED(hr) && bLockBytesFailed) throw long(hr);
  if (FAILED(hr)) return FALSE;
  pStorage->Release();
  return TRUE;
}

HRESULT COrlundDoc::LoadOldFormatStorage(IStorage* pStorage) { return ReadOldFormStreams(pStorage, TRUE); }

HRESULT COrlundDoc::LoadOldFormatFile(LPCTSTR lpszPathName) {
  BOOL bOpened = FALSE;
  const HRESULT hr = ReadOldFormFile(lpszPathName, TRUE, bOpened);
  if (!bOpened) return hr;
  m_bConversionFailed = FALSE;
  COrlundView* pView = GetFormView();
  if (!pView || !pView->CreateFormsControl(lpszPathName)) return E_FAIL;
  return hr;
}

void COrlundDoc::ApplyOldFormPlacement() { ApplyPanelPlacement(GetFormView()); }

BOOL COrlundDoc::OpenOldFormat(const CString& strPath) {
  EmptyForConversion(*this);
  ShowOldFormStatus(IDS_OLD_FORM_CONVERTING);
  const HRESULT hr = LoadOldFormatFile(strPath);
  ShowOldFormStatus(AFX_IDS_IDLEMESSAGE);
  if (FAILED(hr)) {
    // A failed conversion has said why already.
    if (!m_bConversionFailed) {
      CString strError, strText;
      FormatLoadError(strError, hr);
      AfxFormatString1(strText, IDS_OLD_FORM_OPEN_FAILED, strError);
      AfxMessageBox(strText, MB_OK | MB_ICONEXCLAMATION);
    }
    return FALSE;
  }
  ApplyOldFormPlacement();
  SetModifiedFlag(FALSE);
  return TRUE;
}

int COrlundDoc::LoadOldFormatRows(const CByteArray& data) {
  CMemFile file(1024);
  if (data.GetSize() > 0) file.Write(data.GetData(), UINT(data.GetSize()));
  file.SeekToBegin();
  HRESULT hr = S_OK;
  try {
    if (!IsOldFormatMemory(&file)) return 0;
  } catch (long nStatus) {
    hr = HRESULT(nStatus);
  }
  COrlundView* pView = GetFormView();
  if (SUCCEEDED(hr) && !pView) hr = E_FAIL;
  if (SUCCEEDED(hr)) {
    ShowOldFormStatus(IDS_OLD_FORM_CONVERTING);
    EmptyForConversion(*this);
    CRect rc;
    pView->GetClientRect(&rc);
    CUserForm form;
    // The Form control loads itself from the bytes as a storage; the
    // streams are read from a storage of their own.
    if (!form.Create(nullptr, WS_VISIBLE | WS_CHILD, rc, pView, 1, &file, TRUE)) hr = E_FAIL;
    IStorage* pStorage = nullptr;
    if (SUCCEEDED(hr)) hr = OpenOldFormBytes(data.GetData(), size_t(data.GetSize()), &pStorage);
    if (SUCCEEDED(hr)) hr = LoadOldFormatStorage(pStorage);
    if (pStorage) pStorage->Release();
    ShowOldFormStatus(AFX_IDS_IDLEMESSAGE);
    if (SUCCEEDED(hr)) {
      const BOOL bConverted = pView->ConvertFormsControls(&form);
      form.DestroyWindow();
      // The conversion has told the user why it failed.
      return bConverted ? 1 : -1;
    }
  }
  AfxMessageBox(kServerOpenFailed, MB_OK | MB_ICONEXCLAMATION);
  return -1;
}
