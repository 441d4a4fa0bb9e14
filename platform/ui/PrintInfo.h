// CPrintInfo: what one print or print-preview job knows as it runs: the
// print dialog with the page range, whether it is a preview or printed
// without asking, the page being printed, whether to go on, and the area of
// the page to draw in. Page numbers start at 1; a maximum of 0xFFFF means
// the document's length is not known in advance.
#pragma once

#include "afx/String.h"
#include "ui/Rect.h"

class CPrintDialog;

class CPrintInfo {
public:
  CPrintInfo();
  ~CPrintInfo();
  CPrintInfo(const CPrintInfo&) = delete;
  CPrintInfo& operator=(const CPrintInfo&) = delete;

  void SetMinPage(UINT nMinPage);
  void SetMaxPage(UINT nMaxPage);
  UINT GetMinPage() const;
  UINT GetMaxPage() const;
  // The range the user asked for (the whole document unless pages were
  // picked in the print dialog).
  UINT GetFromPage() const;
  UINT GetToPage() const;

  CPrintDialog* m_pPD;
  BOOL m_bDocObject = FALSE;
  BOOL m_bPreview = FALSE;
  BOOL m_bDirect = FALSE;
  BOOL m_bContinuePrinting = TRUE;
  UINT m_nCurPage = 1;
  UINT m_nNumPreviewPages = 1;
  CString m_strPageDesc;
  CRect m_rectDraw;
  LPVOID m_lpUserData = nullptr;
  UINT m_nJobNumber = 0;
};
