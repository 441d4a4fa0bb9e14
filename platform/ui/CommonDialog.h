// CCommonDialog: the base of the system's standard dialogs (file, font,
// colour, find/replace, print). Each runs its own Qt dialog, or, when the
// modal responder is installed, takes its scripted answer.
#pragma once

#include "ui/Dialog.h"
#include "ui/ModalResponder.h"

// Sets what CommDlgExtendedError answers (0 after a dialog that did not fail).
void AfxSetCommDlgError(DWORD dwError);

class CCommonDialog : public CDialog {
  DECLARE_DYNAMIC(CCommonDialog)
public:
  explicit CCommonDialog(CWnd* pParentWnd) : CDialog() { m_pParentWnd = pParentWnd; }
};
