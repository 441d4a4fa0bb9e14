// CCommonDialog: the base of the system's standard dialogs (file, font,
// colour, find/replace, print). Each runs its own Qt dialog, or, when the
// modal responder is installed, takes its scripted answer.
#pragma once

#include "ui/Dialog.h"
#include "ui/ModalResponder.h"

class CCommonDialog : public CDialog {
  DECLARE_DYNAMIC(CCommonDialog)
public:
  explicit CCommonDialog(CWnd* pParentWnd) : CDialog() { m_pParentWnd = pParentWnd; }
};
