// CFontDialog: the font chooser over QFontDialog, filling a LOGFONT (and
// the colour with CF_EFFECTS).
#pragma once

#include "ui/CommonDialog.h"

#define CF_SCREENFONTS 0x00000001
#define CF_PRINTERFONTS 0x00000002
#define CF_BOTH (CF_SCREENFONTS | CF_PRINTERFONTS)
#define CF_INITTOLOGFONTSTRUCT 0x00000040
#define CF_EFFECTS 0x00000100
#define CF_FORCEFONTEXIST 0x00010000

struct CHOOSEFONT {
  DWORD lStructSize; HWND hwndOwner; HDC hDC; LOGFONT* lpLogFont; INT iPointSize; DWORD Flags;
  COLORREF rgbColors; LPARAM lCustData; void* lpfnHook; LPCSTR lpTemplateName; HINSTANCE hInstance;
  LPSTR lpszStyle; WORD nFontType; INT nSizeMin; INT nSizeMax;
};

// The choice is kept in two structures: m_cf has the size, colour and flags, while m_lf has the
// face, weight and italic. The getters read one or the other, so both must be filled for them to
// agree.
class CFontDialog : public CCommonDialog {
  DECLARE_DYNAMIC(CFontDialog)
public:
  explicit CFontDialog(LOGFONT* lplfInitial = nullptr, DWORD dwFlags = CF_EFFECTS | CF_SCREENFONTS,
                       CDC* pdcPrinter = nullptr, CWnd* pParentWnd = nullptr);
  INT_PTR DoModal() override;
  // Copies the whole structure into the caller's, so lplf must not be null.
  void GetCurrentFont(LOGFONT* lplf) { *lplf = m_lf; }
  CString GetFaceName() const { return CString(m_lf.lfFaceName); }
  // A value of 120 means 12 points.
  int GetSize() const { return m_cf.iPointSize; }  // tenths of a point
  COLORREF GetColor() const { return m_cf.rgbColors; }
  int GetWeight() const { return int(m_lf.lfWeight); }
  BOOL IsItalic() const { return m_lf.lfItalic; }
  // FW_SEMIBOLD is 600, so 600 and 700 count as bold but 500 does not.
  BOOL IsBold() const { return m_lf.lfWeight >= FW_SEMIBOLD; }
  CHOOSEFONT m_cf{};
  LOGFONT m_lf{};
};
