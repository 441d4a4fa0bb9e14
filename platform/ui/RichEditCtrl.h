// CRichEditCtrl: the rich edit control, for now a multi-line edit box with
// plain text ("RichEdit20A" / "RICHEDIT" classes answer as EDIT does).
// Character formatting and RTF reading/writing are not there yet.
#pragma once

#include "ui/Edit.h"

class CRichEditCtrl : public CEdit {
  DECLARE_DYNAMIC(CRichEditCtrl)
public:
  using CEdit::Create;
  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
};
