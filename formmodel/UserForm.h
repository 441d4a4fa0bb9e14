// CUserForm: the window that hosts the Microsoft Forms 2.0 Form control
// while an old-format form is converted, and the font helper both
// programs' conversions use.
#pragma once

#include "com/Unknown.h"
#include "ui/DC.h"
#include "ui/Wnd.h"

class CUserForm : public CWnd {
  DECLARE_DYNCREATE(CUserForm)
public:
  CUserForm() = default;
  ~CUserForm() override;

  using CWnd::Create;
  // The Form control ({C62A69F0-16DC-11CE-9E98-00AA00574A4F}) on a child
  // window of pParentWnd, loaded from pPersist (as a storage when bStorage).
  BOOL Create(LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID,
              CFile* pPersist = nullptr, BOOL bStorage = FALSE, OLECHAR* bstrLicKey = nullptr);
  // The control's dispatch interface (a reference for the caller), or null.
  LPDISPATCH GetFormDispatch() const;
};

// The pitch-and-family byte of the first installed font of that face name
// and character set (enumerated on pDC, else on the screen's); 0 when none.
BYTE GetFontPitchAndFamily(LPCTSTR lpszFace, BYTE nCharSet, HDC hDC = nullptr);
