// The user program's form document and old-format forms: compound files of
// the earlier product, from a file or from the rows of a server's catalog.
// The document reads the form's three streams; the view hosts the Forms
// 2.0 Form control and converts its controls.
#include <memory>

#include "afx/AfxRes.h"
#include "afx/MemFile.h"
#include "afx/MsgBox.h"
#include "com/Storage.h"
#include "formmodel/FormModelHost.h"
#include "formmodel/UserForm.h"
#include "runtime/VyrFrame.h"
#include "ui/FrameIds.h"
#include "ui/FrameWnd.h"
#include "userapp/OrlundDoc.h"
#include "userapp/OrlundView.h"

namespace {

enum : UINT { IDS_OLD_FORM_CONVERTING = 32783, IDS_OLD_FORM_OPEN_FAILED = 32788 };
constexpr const char* kServerOpenFailed = "從伺服器中開啟文件時，發生錯誤。";  // 32789
constexpr DWORD kOldFormatMode = STGM_READWRITE | STGM_SHARE_EXCLUSIVE;

void ShowOldFormStatus(UINT nId) {
  if (CWnd* pMain = AfxGetMainWnd()) pMain->SendMessage(WM_SETMESSAGESTRING, nId, 0);
}

// The bytes on new lock bytes on memory (freed with them).
HRESULT LockBytesOf(const BYTE* pData, ULONGLONG nSize, ILockBytes** ppBytes) {
  *ppBytes = nullptr;
  if (nSize > 0x7FFFFFFF) return STG_E_MEDIUMFULL;
  HRESULT hr = CreateILockBytesOnHGlobal(nullptr, TRUE, ppBytes);
  if (FAILED(hr)) return hr;
  ULARGE_INTEGER at;
  at.QuadPart = 0;
  if (nSize) hr = (*ppBytes)->WriteAt(at, pData, ULONG(nSize), nullptr);
  if (FAILED(hr)) {
    (*ppBytes)->Release();
    *ppBytes = nullptr;
  }
  return hr;
}

}  // namespace

BOOL COrlundDoc::IsOldFormatMemory(CMemFile* pFile) {
  if (!pFile) return FALSE;
  // The memory file's bytes, from its start; its position is kept.
  const ULONGLONG nPos = pFile->GetPosition();
  const ULONGLONG nSize = pFile->GetLength();
  std::unique_ptr<BYTE[]> bytes(new BYTE[size_t(nSize) + 1]);
  pFile->SeekToBegin();
  const UINT nRead = pFile->Read(bytes.get(), UINT(nSize));
  pFile->Seek(LONGLONG(nPos), CFile::begin);
  ILockBytes* pBytes = nullptr;
  HRESULT hr = LockBytesOf(bytes.get(), nRead, &pBytes);
  if (FAILED(hr)) throw long(hr);
  IStorage* pStorage = nullptr;
  hr = StgOpenStorageOnILockBytes(pBytes, nullptr, kOldFormatMode, nullptr, 0, &pStorage);
  pBytes->Release();
  if (FAILED(hr)) return FALSE;
  pStorage->Release();
  FormModelHost().SetFormatVersion(1);
  return TRUE;
}

HRESULT COrlundDoc::LoadOldFormatStorage(IStorage* pStorage) { return ReadOldFormStreams(pStorage, TRUE); }

HRESULT COrlundDoc::LoadOldFormatFile(LPCTSTR lpszPathName) {
  IStorage* pStorage = nullptr;
  HRESULT hr = StgOpenStorage(lpszPathName, nullptr, kOldFormatMode, nullptr, 0, &pStorage);
  if (FAILED(hr)) return hr;
  hr = LoadOldFormatStorage(pStorage);
  pStorage->Release();
  m_bConversionFailed = FALSE;
  COrlundView* pView = GetFormView();
  if (!pView || !pView->CreateFormsControl(lpszPathName)) return E_FAIL;
  return hr;
}

void COrlundDoc::ApplyOldFormPlacement() {
  COrlundView* pView = GetFormView();
  CFrameWnd* pFrame = pView ? pView->GetParentFrame() : nullptr;
  const WINDOWPLACEMENT* pPlacement = GetPanelRecord().GetWindowPlacement();
  // A panel without a placement (its stream could not be read) leaves the
  // frame as it is rather than shrinking it to nothing.
  if (pFrame && !IsRectEmpty(&pPlacement->rcNormalPosition)) pFrame->SetWindowPlacement(pPlacement);
}

BOOL COrlundDoc::OpenOldFormat(const CString& strPath) {
  // A document the open-form action reuses starts empty, with the frame
  // and view objects the form's controls are converted into.
  DeleteContents();
  if (!GetFrameOb()) SetFrameOb(new orlund::CVyrFrameOb);
  if (!GetViewOb()) SetViewOb(new orlund::CVyrViewOb);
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
    DeleteContents();
    if (!GetFrameOb()) SetFrameOb(new orlund::CVyrFrameOb);
    if (!GetViewOb()) SetViewOb(new orlund::CVyrViewOb);
    CRect rc;
    pView->GetClientRect(&rc);
    CUserForm form;
    // The Form control loads itself from the bytes as a storage; the
    // streams are read from a storage of their own.
    if (!form.Create(nullptr, WS_VISIBLE | WS_CHILD, rc, pView, 1, &file, TRUE)) hr = E_FAIL;
    ILockBytes* pBytes = nullptr;
    IStorage* pStorage = nullptr;
    if (SUCCEEDED(hr)) hr = LockBytesOf(data.GetData(), ULONGLONG(data.GetSize()), &pBytes);
    if (SUCCEEDED(hr)) hr = StgOpenStorageOnILockBytes(pBytes, nullptr, kOldFormatMode, nullptr, 0, &pStorage);
    if (SUCCEEDED(hr)) hr = LoadOldFormatStorage(pStorage);
    if (pStorage) pStorage->Release();
    if (pBytes) pBytes->Release();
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
