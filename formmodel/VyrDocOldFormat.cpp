// The form document's old-format forms: compound files of the earlier
// product whose root storage is a Forms 2.0 form and whose streams
// "ControlStream", "RulesStream" and "PanelStream" hold the control map,
// the rule group and the panel record as archives of format version 1.
// The document reads the streams; its view converts the Forms 2.0 controls.
#include <functional>
#include <memory>
#include <new>

#include "afx/MemFile.h"
#include "afx/MsgBox.h"
#include "com/OleDispatchException.h"
#include "com/OleException.h"
#include "com/OleStreamFile.h"
#include "formmodel/FormCtrl.h"
#include "formmodel/UserForm.h"
#include "formmodel/VyrDoc.h"
#include "ui/FrameWnd.h"
#include "ui/View.h"

namespace {

constexpr const char* kConvertQuestion = "此表單是利用前一版的 Pemmix 儲存。您要將它轉換成現行版本嗎？";
constexpr const char* kNoConversion =
    "此表單是利用前一版的 Pemmix 儲存，這個版本還無法轉換它。請以前一版開啟並重新儲存表單。";
constexpr DWORD kOldFormMode = STGM_READWRITE | STGM_SHARE_EXCLUSIVE;
constexpr UINT kIdsOpenFailed = 32788;  // "開啟文件時發生錯誤。\r\n\r\n%1"

// The document's load error: the status's own text, else its code.
void ReportOpenFailure(HRESULT hr) {
  CString strError = COleException(hr).GetErrorMessage();
  if (strError.IsEmpty()) strError.Format("%08lX", static_cast<unsigned long>(static_cast<ULONG>(hr)));
  CString strText;
  AfxFormatString1(strText, kIdsOpenFailed, strError);
  AfxMessageBox(strText, MB_OK | MB_ICONEXCLAMATION);
}

// The status of a failed read: an OLE exception's code, a dispatch
// exception's, E_FAIL for any other.
HRESULT StatusOf(CException* e) {
  if (auto* pOle = dynamic_cast<COleException*>(e)) return pOle->m_sc;
  if (auto* pDisp = dynamic_cast<COleDispatchException*>(e)) return pDisp->m_scError ? pDisp->m_scError : E_FAIL;
  return E_FAIL;
}

// Reads the stream as one loading archive (4096-byte buffer), then commits
// the stream; the stream stays the caller's.
HRESULT ReadStreamArchive(IStream* pStream, CDocument* pDoc, const std::function<void(CArchive&)>& read) {
  if (!pStream) return E_POINTER;
  COleStreamFile file;
  file.Attach(pStream);
  HRESULT hr = S_OK;
  try {
    CArchive ar(&file, CArchive::load | CArchive::bNoFlushOnDelete, 4096);
    ar.m_pDocument = pDoc;
    // The earlier product wrote its streams in the oldest layout.
    ar.SetFormatVersion(1);
    read(ar);
    ar.Close();
  } catch (CException* e) {
    hr = StatusOf(e);
    e->Delete();
  } catch (const std::bad_alloc&) {
    hr = E_OUTOFMEMORY;
  }
  file.Detach();
  if (SUCCEEDED(hr)) pStream->Commit(STGC_DEFAULT);
  return hr;
}

IOldFormView* OldFormViewOf(const CDocument& doc) {
  POSITION pos = doc.GetFirstViewPosition();
  return pos ? dynamic_cast<IOldFormView*>(doc.GetNextView(pos)) : nullptr;
}

}  // namespace

BOOL CVyrDoc::IsOldFormatFile(LPCTSTR lpszPathName) {
  if (!lpszPathName || CString(lpszPathName).Find(".vyr") < 0) return FALSE;
  IStorage* pStorage = nullptr;
  if (FAILED(StgOpenStorage(lpszPathName, nullptr, kOldFormMode, nullptr, 0, &pStorage))) return FALSE;
  pStorage->Release();
  return TRUE;
}

HRESULT CVyrDoc::OpenOldFormBytes(const BYTE* pData, size_t nSize, IStorage** ppStorage, BOOL* pbLockBytesFailed) {
  *ppStorage = nullptr;
  if (pbLockBytesFailed) *pbLockBytesFailed = TRUE;
  if (nSize > 0x7FFFFFFF) return STG_E_MEDIUMFULL;
  ILockBytes* pBytes = nullptr;
  HRESULT hr = CreateILockBytesOnHGlobal(nullptr, TRUE, &pBytes);
  if (FAILED(hr)) return hr;
  ULARGE_INTEGER at;
  at.QuadPart = 0;
  if (nSize) hr = pBytes->WriteAt(at, pData, ULONG(nSize), nullptr);
  if (SUCCEEDED(hr)) {
    if (pbLockBytesFailed) *pbLockBytesFailed = FALSE;
    hr = StgOpenStorageOnILockBytes(pBytes, nullptr, kOldFormMode, nullptr, 0, ppStorage);
  }
  pBytes->Release();
  return hr;
}

BOOL CVyrDoc::IsOldFormatData(const BYTE* pData, size_t nSize) {
  IStorage* pStorage = nullptr;
  if (FAILED(OpenOldFormBytes(pData, nSize, &pStorage))) return FALSE;
  pStorage->Release();
  return TRUE;
}

void CVyrDoc::ReportOldFormat() { AfxMessageBox(kNoConversion, MB_OK | MB_ICONSTOP); }

HRESULT CVyrDoc::ReadControlStream(IStream* pStream) {
  return ReadStreamArchive(pStream, this, [this](CArchive& ar) {
    // The framework's map form: a count, then each key and its descriptor.
    // Read whole before it joins the document's map. Each descriptor is a
    // new record the map owns: a map never wrote a key twice or one record
    // under two keys, so a key met again or a reference to a record read
    // before is damaged data, and no record is freed while the archive
    // still knows its number.
    CMapStringToOb read;
    auto drop = [&read] {
      for (POSITION pos = read.GetStartPosition(); pos;) {
        CString strKey;
        CObject* pOb = nullptr;
        read.GetNextAssoc(pos, strKey, pOb);
        delete pOb;
      }
    };
    try {
      for (DWORD_PTR n = ar.ReadCount(); n > 0; --n) {
        CString strKey;
        ar >> strKey;
        CObject* pOld = nullptr;
        if (read.Lookup(strKey, pOld))
          AfxThrowArchiveException(CArchiveException::genericException, ar.m_strFileName);
        CObject* pOb = ar.ReadOwnedObject(RUNTIME_CLASS(CFormCtrl));
        read[strKey] = pOb;
      }
    } catch (...) {
      drop();
      throw;
    }
    for (POSITION pos = read.GetStartPosition(); pos;) {
      CString strKey;
      CObject* pOb = nullptr;
      read.GetNextAssoc(pos, strKey, pOb);
      CObject* pOld = nullptr;
      if (m_controlMap.Lookup(strKey, pOld)) delete pOld;
      m_controlMap[strKey] = pOb;
    }
  });
}

HRESULT CVyrDoc::ReadRulesStream(IStream* pStream) {
  return ReadStreamArchive(pStream, this, [this](CArchive& ar) {
    auto pRules = std::make_unique<CRuleGroup>();
    pRules->Serialize(ar);
    m_pRules = std::move(pRules);
    m_pRules->SetOwner(this);
  });
}

HRESULT CVyrDoc::ReadPanelStream(IStream* pStream) {
  return ReadStreamArchive(pStream, this, [this](CArchive& ar) {
    auto pPanel = std::make_unique<CPanelAttributes>();
    pPanel->Serialize(ar);
    m_pPanel = std::move(pPanel);
  });
}

HRESULT CVyrDoc::ReadOldFormStreams(IStorage* pStorage, BOOL bControlsOnly) {
  if (!pStorage) return E_POINTER;
  const struct {
    const char* pszName;
    HRESULT (CVyrDoc::*pfnRead)(IStream*);
  } kStreams[] = {{"ControlStream", &CVyrDoc::ReadControlStream},
                  {"RulesStream", &CVyrDoc::ReadRulesStream},
                  {"PanelStream", &CVyrDoc::ReadPanelStream}};
  // A form that did not read keeps none of its descriptors: no caller goes
  // on with part of a form.
  const auto fail = [this](HRESULT hr) {
    DeleteControlMap();
    return hr;
  };
  for (const auto& s : kStreams) {
    IStream* pStream = nullptr;
    HRESULT hr = pStorage->OpenStream(s.pszName, nullptr, kOldFormMode, 0, &pStream);
    if (FAILED(hr)) return fail(hr);
    hr = (this->*s.pfnRead)(pStream);
    pStream->Release();
    if (FAILED(hr) && (!bControlsOnly || s.pfnRead == &CVyrDoc::ReadControlStream)) return fail(hr);
  }
  return S_OK;
}

HRESULT CVyrDoc::ReadOldFormFile(LPCTSTR lpszPathName, BOOL bControlsOnly, BOOL& bOpened) {
  IStorage* pStorage = nullptr;
  HRESULT hr = StgOpenStorage(lpszPathName, nullptr, kOldFormMode, nullptr, 0, &pStorage);
  bOpened = SUCCEEDED(hr);
  if (!bOpened) return hr;
  hr = ReadOldFormStreams(pStorage, bControlsOnly);
  pStorage->Release();
  return hr;
}

HRESULT CVyrDoc::OpenOldFormFile(LPCTSTR lpszPathName) {
  BOOL bOpened = FALSE;
  const HRESULT hr = ReadOldFormFile(lpszPathName, FALSE, bOpened);
  if (!bOpened) return hr;
  // A form whose streams or controls could not be read would open short
  // of them and, saved, replace the old file: it is not converted.
  if (FAILED(hr)) return hr;
  IOldFormView* pView = OldFormViewOf(*this);
  if (!pView || !pView->ImportOldFormFile(lpszPathName)) return E_FAIL;
  return hr;
}

void CVyrDoc::ApplyPanelPlacement(CView* pView) {
  CFrameWnd* pFrame = pView ? pView->GetParentFrame() : nullptr;
  const WINDOWPLACEMENT* pPlacement = m_pPanel->GetWindowPlacement();
  // A panel without a placement (its stream could not be read) leaves the
  // frame as it is rather than shrinking it to nothing.
  if (pFrame && !IsRectEmpty(&pPlacement->rcNormalPosition)) pFrame->SetWindowPlacement(pPlacement);
}

BOOL CVyrDoc::OpenOldFormDocument(LPCTSTR lpszPathName) {
  if (AfxMessageBox(kConvertQuestion, MB_YESNO) != IDYES) return FALSE;
  // Without a view that converts the Forms 2.0 controls the form would open
  // empty: say so instead.
  if (!OldFormViewOf(*this)) {
    ReportOldFormat();
    return FALSE;
  }
  HRESULT hr = E_FAIL;
  try {
    hr = OpenOldFormFile(lpszPathName);
  } catch (CException* e) {
    // The file would not open for the conversion.
    e->ReportError(MB_OK | MB_ICONEXCLAMATION);
    e->Delete();
    return FALSE;
  }
  if (FAILED(hr)) {
    ReportOpenFailure(hr);
    return FALSE;
  }
  return TRUE;
}

BOOL CVyrDoc::LoadOldFormRows(const CByteArray& data) {
  if (AfxMessageBox(kConvertQuestion, MB_YESNO) != IDYES) return FALSE;
  IOldFormView* pConverter = OldFormViewOf(*this);
  POSITION pos = GetFirstViewPosition();
  CView* pView = pos ? GetNextView(pos) : nullptr;
  if (!pConverter || !pView) {
    ReportOldFormat();
    return FALSE;
  }
  CMemFile file(1024);
  if (data.GetSize() > 0) file.Write(data.GetData(), UINT(data.GetSize()));
  CRect rc;
  pView->GetClientRect(&rc);
  CUserForm form;
  if (!form.Create(nullptr, WS_VISIBLE | WS_CHILD, rc, pView, 1, &file, TRUE)) return FALSE;
  IStorage* pStorage = nullptr;
  HRESULT hr = OpenOldFormBytes(data.GetData(), size_t(data.GetSize()), &pStorage);
  if (SUCCEEDED(hr)) {
    hr = ReadOldFormStreams(pStorage);
    pStorage->Release();
  }
  if (FAILED(hr) || !pConverter->ConvertOldFormControls(&form)) return FALSE;
  ApplyPanelPlacement(pView);
  return TRUE;
}
