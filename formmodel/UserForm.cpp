// CUserForm and the pitch-and-family look-up of the old-format conversions.
#include "formmodel/UserForm.h"

#include <cstring>

#include "com/Forms2.h"

IMPLEMENT_DYNCREATE(CUserForm, CWnd)

CUserForm::~CUserForm() {
  if (m_hWnd) DestroyWindow();
}

BOOL CUserForm::Create(LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID,
                       CFile* pPersist, BOOL bStorage, OLECHAR* bstrLicKey) {
  return CreateControl(CLSID_Forms20Form, lpszWindowName, dwStyle, rect, pParentWnd, nID, pPersist, bStorage,
                       bstrLicKey);
}

LPDISPATCH CUserForm::GetFormDispatch() const {
  IUnknown* pUnknown = GetControlUnknown();
  LPDISPATCH pDispatch = nullptr;
  if (pUnknown && FAILED(pUnknown->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&pDispatch))))
    pDispatch = nullptr;
  return pDispatch;
}

namespace {
// Keeps the first font's pitch and family and ends the enumeration.
int CALLBACK EnumPitchAndFamilyProc(const LOGFONT* lpelfe, const TEXTMETRIC*, DWORD, LPARAM lParam) {
  *reinterpret_cast<BYTE*>(lParam) = lpelfe->lfPitchAndFamily;
  return 0;
}
}  // namespace

BYTE GetFontPitchAndFamily(LPCTSTR lpszFace, BYTE nCharSet, HDC hDC) {
  HDC hScreen = nullptr;
  if (!hDC) {
    hScreen = ::GetDC(nullptr);
    if (!hScreen) return 0;
    hDC = hScreen;
  }
  LOGFONT lf;
  std::memset(&lf, 0, sizeof lf);
  lf.lfCharSet = nCharSet;
  if (lpszFace) std::strncpy(lf.lfFaceName, lpszFace, LF_FACESIZE - 1);
  BYTE nPitchAndFamily = 0;
  ::EnumFontFamiliesEx(hDC, &lf, EnumPitchAndFamilyProc, reinterpret_cast<LPARAM>(&nPitchAndFamily), 0);
  if (hScreen) ::ReleaseDC(nullptr, hScreen);
  return nPitchAndFamily;
}
