// CRichEditCtrlExt: formats through the control's CHARFORMAT and PARAFORMAT
// messages, content through its stream messages.
#include "grid/RichEditCtrlExt.h"

#include <cstring>

#include "ui/ColorDialog.h"
#include "ui/FontDialog.h"
#include "afx/MsgBox.h"
#include "ui/MsgCrackers.h"

// Each formatting command reads the selection's CHARFORMAT or PARAFORMAT from the control, changes
// it and writes it back, with dwMask naming what the control may apply. No copy of the format is
// kept here, so the control's own state is what the toggles work from. RTF moves through callbacks
// that the control calls while StreamIn or StreamOut runs; plain text is set as the window text.
// The two key handlers share m_nRefusal: while it is nonzero, keys that would change the content
// bring up that message instead.
IMPLEMENT_DYNCREATE(CRichEditCtrlExt, CRichEditCtrl)

BEGIN_MESSAGE_MAP(CRichEditCtrlExt, CRichEditCtrl)
  ON_WM_KEYDOWN()
  ON_WM_CHAR()
END_MESSAGE_MAP()

namespace {

// The control tells the structure's version by cbSize, so it must be set before any get or set
// message.
CHARFORMAT EmptyCharFormat() {
  CHARFORMAT cf;
  std::memset(&cf, 0, sizeof cf);
  cf.cbSize = sizeof cf;
  return cf;
}

PARAFORMAT EmptyParaFormat() {
  PARAFORMAT pf;
  std::memset(&pf, 0, sizeof pf);
  pf.cbSize = sizeof pf;
  return pf;
}

// A face name into a LF_FACESIZE buffer, cut to fit.
void CopyFaceName(char* dst, const char* src) {
  // LF_FACESIZE is 32, so a name of 40 characters is cut to 31 and the NUL takes the last place.
  const size_t n = strnlen(src, LF_FACESIZE - 1);
  std::memcpy(dst, src, n);
  dst[n] = '\0';
}

// The stream-in cookie: the rest of a NUL-terminated buffer.
DWORD CALLBACK StreamInFromBuffer(DWORD_PTR dwCookie, LPBYTE pbBuff, LONG cb, LONG* pcb) {
  // The cookie is the address of the caller's pointer, so the position reached survives from one
  // call to the next. At the NUL nothing is copied and *pcb becomes 0, which ends the stream.
  auto** ppNext = reinterpret_cast<const char**>(dwCookie);
  LONG n = 0;
  while (n < cb && (*ppNext)[n]) ++n;
  std::memcpy(pbBuff, *ppNext, size_t(n));
  *ppNext += n;
  *pcb = n;
  return 0;
}

// A write that fails ends the stream with an error rather than leaving
// through the editor's own code.
DWORD CALLBACK StreamOutToFile(DWORD_PTR dwCookie, LPBYTE pbBuff, LONG cb, LONG* pcb) {
  try {
    reinterpret_cast<CFile*>(dwCookie)->Write(pbBuff, UINT(cb));
  } catch (CException* e) {
    e->Delete();
    *pcb = 0;
    return 1;
  }
  *pcb = cb;
  return 0;
}

}  // namespace

BOOL CRichEditCtrlExt::HasEffect(DWORD dwEffect) const {
  CHARFORMAT cf = EmptyCharFormat();
  GetSelectionCharFormat(cf);
  return (cf.dwEffects & dwEffect) != 0;
}

WORD CRichEditCtrlExt::GetAlignment() const {
  PARAFORMAT pf = EmptyParaFormat();
  pf.dwMask = PFM_ALIGNMENT;
  GetParaFormat(pf);
  return pf.wAlignment;
}

void CRichEditCtrlExt::SetAlignment(WORD wAlignment) {
  PARAFORMAT pf = EmptyParaFormat();
  // With only this bit in the mask, the paragraphs keep their indents and bullets.
  pf.dwMask = PFM_ALIGNMENT;
  pf.wAlignment = wAlignment;
  SetParaFormat(pf);
}

BOOL CRichEditCtrlExt::IsBullet() const {
  PARAFORMAT pf = EmptyParaFormat();
  pf.dwMask = PFM_NUMBERING;
  GetParaFormat(pf);
  return pf.wNumbering == PFN_BULLET;
}

void CRichEditCtrlExt::ToggleEffect(DWORD dwEffect) {
  CHARFORMAT cf = EmptyCharFormat();
  cf.dwMask = dwEffect;  // the CFM_ bits of the effects are the CFE_ bits
  // The returned mask holds the bits of those attributes that are the same across the selection.
  // All bold: the bit is set and the XOR clears CFE_BOLD; half bold: the bit is missing and the OR
  // sets it for all.
  DWORD dwMask = GetSelectionCharFormat(cf);
  if (dwMask & dwEffect) cf.dwEffects ^= dwEffect;  // uniform: invert
  else cf.dwEffects |= dwEffect;                    // mixed: switch on
  cf.dwMask = dwEffect;
  SetSelectionCharFormat(cf);
}

void CRichEditCtrlExt::ToggleBullet() {
  PARAFORMAT pf = EmptyParaFormat();
  pf.dwMask = PFM_NUMBERING | PFM_ALIGNMENT;
  GetParaFormat(pf);
  // The mask read back lacks PFM_NUMBERING when only some of the paragraphs have bullets; such a
  // selection gets bullets throughout.
  if ((pf.dwMask & PFM_NUMBERING) && pf.wNumbering == PFN_BULLET) {
    pf.wNumbering = 0;
    pf.dxOffset = 0;
    pf.dxStartIndent = 0;
    pf.dwMask = PFM_NUMBERING | PFM_OFFSET | PFM_STARTINDENT;
  } else {
    pf.wNumbering = PFN_BULLET;
    pf.dwMask = PFM_NUMBERING;
    // An offset already there is kept; only a zero one is replaced, so that the text stands clear
    // of its bullet.
    if (pf.dxOffset == 0) {
      pf.dxOffset = 4;
      pf.dwMask = PFM_NUMBERING | PFM_OFFSET | PFM_STARTINDENT;
    }
  }
  SetParaFormat(pf);
}

void CRichEditCtrlExt::ChooseFont() {
  CHARFORMAT cf = EmptyCharFormat();
  cf.dwMask = CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT | CFM_SIZE | CFM_FACE | CFM_CHARSET | CFM_COLOR;
  GetSelectionCharFormat(cf);
  LOGFONT lf;
  std::memset(&lf, 0, sizeof lf);
  lf.lfItalic = BYTE(IsItalic());
  lf.lfUnderline = BYTE(IsUnderline());
  lf.lfStrikeOut = BYTE(IsStrikeOut());
  lf.lfWeight = IsBold() ? FW_BOLD : FW_NORMAL;
  // yHeight is in twips, 20 to the point. A height of 240 gives -(12) - 3 = -15, and the way back
  // below gives 20 * (15 - 3) = 240, so the two formulas must change together.
  lf.lfHeight = -(cf.yHeight / 20) - 3;
  lf.lfCharSet = cf.bCharSet;
  CopyFaceName(lf.lfFaceName, cf.szFaceName);
  CFontDialog dlg(&lf, CF_SCREENFONTS | CF_EFFECTS);
  dlg.m_cf.rgbColors = cf.crTextColor;
  if (dlg.DoModal() != IDOK) return;
  LOGFONT chosen;
  dlg.GetCurrentFont(&chosen);
  cf.yHeight = 20 * (-chosen.lfHeight - 3);
  cf.bCharSet = chosen.lfCharSet;
  CopyFaceName(cf.szFaceName, chosen.lfFaceName);
  // The effects are built anew, which also drops CFE_AUTOCOLOR; with that flag set the control
  // would ignore crTextColor.
  cf.dwEffects = (chosen.lfWeight == FW_BOLD ? CFE_BOLD : 0) | (chosen.lfItalic ? CFE_ITALIC : 0) |
                 (chosen.lfUnderline ? CFE_UNDERLINE : 0) | (chosen.lfStrikeOut ? CFE_STRIKEOUT : 0);
  cf.crTextColor = dlg.GetColor();
  // Reading the selection may have narrowed the mask to its uniform attributes, so it is set in
  // full again and the chosen font reaches the whole selection.
  cf.dwMask = CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT | CFM_SIZE | CFM_FACE | CFM_CHARSET | CFM_COLOR;
  SetSelectionCharFormat(cf);
}

void CRichEditCtrlExt::ChooseColor() {
  CColorDialog dlg(0, 0);
  CHARFORMAT cf = EmptyCharFormat();
  cf.dwMask = CFM_COLOR;
  GetSelectionCharFormat(cf);
  cf.dwEffects &= ~DWORD(CFE_AUTOCOLOR);
  if (dlg.DoModal() != IDOK) return;
  cf.crTextColor = dlg.GetColor();
  cf.dwMask = CFM_COLOR;
  SetSelectionCharFormat(cf);
}

void CRichEditCtrlExt::SetContent(const char* pszContent) {
  if (!pszContent) pszContent = "";
  if (std::strncmp(pszContent, "{\\rt", 4) != 0) {
    SetWindowText(pszContent);
    return;
  }
  // StreamIn returns only when the stream is done, so a local pointer can serve as the cookie.
  const char* pNext = pszContent;
  EDITSTREAM es{reinterpret_cast<DWORD_PTR>(&pNext), 0, &StreamInFromBuffer};
  StreamIn(SF_RTF, es);
}

BOOL CRichEditCtrlExt::StreamOutRtf(CFile& file) {
  EDITSTREAM es{reinterpret_cast<DWORD_PTR>(&file), 0, &StreamOutToFile};
  StreamOut(SF_RTF, es);
  // The control stores the callback's nonzero return in dwError, which is how a failed write gets
  // here.
  return es.dwError == 0;
}

void CRichEditCtrlExt::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  if (nChar == VK_TAB) {
    // On to the form's next control after the LOB viewer that holds us.
    CWnd* pViewer = GetParent();
    CWnd* pForm = pViewer ? pViewer->GetParent() : nullptr;
    if (CWnd* pNext = pForm ? pForm->GetNextDlgTabItem(pViewer) : nullptr) pNext->SetFocus();
    return;
  }
  if (nChar == VK_ESCAPE) return;
  // Delete sends no WM_CHAR, so OnChar can't catch it.
  if (m_nRefusal && nChar == VK_DELETE) {
    SayRefused();
    return;
  }
  CRichEditCtrl::OnKeyDown(nChar, nRepCnt, nFlags);
}

// Ctrl with a letter arrives as the letter's place in the alphabet: V is 22 (0x16), X is 24
// (0x18), while C is 3 and passes.
void CRichEditCtrlExt::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) {
  // Characters, Enter, Backspace, Ctrl+X and Ctrl+V would change the text;
  // Ctrl+C, Ctrl+A and the like only look at it.
  if (m_nRefusal && (nChar >= 0x20 || nChar == '\r' || nChar == '\b' || nChar == 0x16 || nChar == 0x18)) {
    SayRefused();
    return;
  }
  CRichEditCtrl::OnChar(nChar, nRepCnt, nFlags);
}

void CRichEditCtrlExt::SayRefused() {
  CString strText;
  strText.LoadString(m_nRefusal);
  AfxMessageBox(strText, MB_OK | MB_ICONINFORMATION);
}
