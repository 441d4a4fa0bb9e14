// CWnd::CreateControl: an ActiveX control made through the component
// registry and hosted on a plain window. The controls the system hosts
// draw nothing of their own, so the window is an empty child that holds the
// control's object; the object is released when the window goes. Persisted
// bytes given as a storage are copied into lock bytes on memory, opened as
// a compound file and handed to the control's IPersistStorage.
#include <QObject>
#include <QWidget>

#include <vector>

#include "afx/File.h"
#include "com/ClassFactory.h"
#include "com/Storage.h"
#include "ui/Wnd.h"

namespace {

constexpr const char* kControlHolderName = "afx-ole-control";

// Keeps one reference to the control while its window's widget lives.
class CControlHolder final : public QObject {
public:
  CControlHolder(IUnknown* pUnknown, QObject* pParent) : QObject(pParent), m_pUnknown(pUnknown) {
    setObjectName(kControlHolderName);
  }
  ~CControlHolder() override { m_pUnknown->Release(); }
  CControlHolder(const CControlHolder&) = delete;
  CControlHolder& operator=(const CControlHolder&) = delete;
  IUnknown* m_pUnknown;
};

// The file's bytes from its start as a storage, loaded into the control.
HRESULT LoadFromStorageFile(IUnknown* pControl, CFile* pFile) {
  IPersistStorage* pPersist = nullptr;
  HRESULT hr = pControl->QueryInterface(IID_IPersistStorage, reinterpret_cast<void**>(&pPersist));
  if (FAILED(hr)) return hr;
  ILockBytes* pBytes = nullptr;
  hr = CreateILockBytesOnHGlobal(nullptr, TRUE, &pBytes);
  if (SUCCEEDED(hr)) {
    try {
      pFile->SeekToBegin();
      std::vector<BYTE> buf(65536);
      ULARGE_INTEGER at;
      at.QuadPart = 0;
      for (UINT n; SUCCEEDED(hr) && (n = pFile->Read(buf.data(), UINT(buf.size()))) > 0; at.QuadPart += n)
        hr = pBytes->WriteAt(at, buf.data(), n, nullptr);
    } catch (CException* e) {
      e->Delete();
      hr = STG_E_READFAULT;
    }
  }
  IStorage* pStorage = nullptr;
  if (SUCCEEDED(hr))
    hr = StgOpenStorageOnILockBytes(pBytes, nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, nullptr, 0, &pStorage);
  if (SUCCEEDED(hr)) hr = pPersist->Load(pStorage);
  if (pStorage) pStorage->Release();
  if (pBytes) pBytes->Release();
  pPersist->Release();
  return hr;
}

}  // namespace

BOOL CWnd::CreateControl(REFCLSID clsid, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                         UINT nID, CFile* pPersist, BOOL bStorage, OLECHAR*) {
  IUnknown* pUnknown = nullptr;
  if (FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, reinterpret_cast<void**>(&pUnknown))))
    return FALSE;
  // Only storages: no control the system hosts persists to a plain stream.
  if (pPersist && (!bStorage || FAILED(LoadFromStorageFile(pUnknown, pPersist)))) {
    pUnknown->Release();
    return FALSE;
  }
  if (!Create(nullptr, lpszWindowName, dwStyle, rect, pParentWnd, nID)) {
    pUnknown->Release();
    return FALSE;
  }
  new CControlHolder(pUnknown, GetQWidget());
  return TRUE;
}

BOOL CWnd::CreateControl(LPCSTR lpszProgID, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                         CWnd* pParentWnd, UINT nID, CFile* pPersist, BOOL bStorage, OLECHAR* bstrLicKey) {
  CLSID clsid;
  if (FAILED(CLSIDFromProgID(lpszProgID, &clsid))) return FALSE;
  return CreateControl(clsid, lpszWindowName, dwStyle, rect, pParentWnd, nID, pPersist, bStorage, bstrLicKey);
}

IUnknown* CWnd::GetControlUnknown() const {
  QWidget* pWidget = GetQWidget();
  if (!pWidget) return nullptr;
  for (QObject* pChild : pWidget->children())
    if (auto* pHolder = dynamic_cast<CControlHolder*>(pChild)) return pHolder->m_pUnknown;
  return nullptr;
}
