// CRichEditCtrlExt: the editor of text and RTF large-object values inside
// the LOB viewer: the formatting behind the text-tools menu (alignment,
// bold, italic, underline, bullets, font and colour dialogs), loading a
// buffer as RTF or plain text, writing its content out as RTF, and two keys
// that fit it into a form (Tab leaves it, Escape does nothing).
#pragma once

#include "afx/File.h"
#include "ui/RichEditCtrl.h"

class CRichEditCtrlExt : public CRichEditCtrl {
  DECLARE_DYNCREATE(CRichEditCtrlExt)
public:
  // The selection's character effects and the paragraph's format.
  BOOL IsBold() const { return HasEffect(CFE_BOLD); }
  BOOL IsItalic() const { return HasEffect(CFE_ITALIC); }
  BOOL IsUnderline() const { return HasEffect(CFE_UNDERLINE); }
  BOOL IsStrikeOut() const { return HasEffect(CFE_STRIKEOUT); }
  BOOL IsLeftAligned() const { return GetAlignment() == PFA_LEFT; }
  BOOL IsRightAligned() const { return GetAlignment() == PFA_RIGHT; }
  BOOL IsBullet() const;

  void ToggleBold() { ToggleEffect(CFE_BOLD); }
  void ToggleItalic() { ToggleEffect(CFE_ITALIC); }
  void ToggleUnderline() { ToggleEffect(CFE_UNDERLINE); }
  // An effect the whole selection has goes; otherwise the whole selection
  // gets it.
  void ToggleEffect(DWORD dwEffect);
  void AlignLeft() { SetAlignment(PFA_LEFT); }
  void AlignRight() { SetAlignment(PFA_RIGHT); }
  void AlignCenter() { SetAlignment(PFA_CENTER); }
  void ToggleBullet();
  // The font dialog, then its font, effects and colour on the selection.
  void ChooseFont();
  // The colour dialog, then its colour on the selection's text.
  void ChooseColor();

  // A NUL-terminated buffer as the whole content: RTF when it starts with
  // "{\rt", else plain text.
  void SetContent(const char* pszContent);
  // The content as RTF into the open file; FALSE when a write failed.
  BOOL StreamOutRtf(CFile& file);
  // A content that must not be edited here: a key that would change it
  // shows the message with this string id instead (0: none).
  void SetRefusal(UINT nStringId) { m_nRefusal = nStringId; }

protected:
  afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
  DECLARE_MESSAGE_MAP()

private:
  BOOL HasEffect(DWORD dwEffect) const;
  WORD GetAlignment() const;
  void SetAlignment(WORD wAlignment);
  void SayRefused();

  UINT m_nRefusal = 0;
};
