// CEdit: single-line (QLineEdit) and multi-line (QPlainTextEdit) edit boxes
// answering the EM_ messages with UTF-8 byte positions, as the system's
// string code counts them, and sending EN_CHANGE, EN_UPDATE, EN_SETFOCUS,
// EN_KILLFOCUS and EN_MAXTEXT. ES_UPPERCASE, ES_LOWERCASE, ES_NUMBER,
// ES_PASSWORD, ES_READONLY and the text limit (in characters) apply to typing.
#pragma once

#include "ui/Wnd.h"

// Sends each call as an EM_ or WM_ message to the edit window and casts the answer, keeping no
// state of its own, so the window must exist before the calls mean anything. Create makes it with
// the "EDIT" class, and the handlers of that class hold the text, limit and flags. Character
// positions going in and out are UTF-8 byte offsets, while the text limit counts characters as Qt
// does.
class CEdit : public CWnd {
  DECLARE_DYNAMIC(CEdit)
public:
  using CWnd::Create;
  CEdit() = default;
  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
  BOOL CanUndo() const { return BOOL(SendMessage(EM_CANUNDO)); }
  int GetLineCount() const { return int(SendMessage(EM_GETLINECOUNT)); }
  BOOL GetModify() const { return BOOL(SendMessage(EM_GETMODIFY)); }
  void SetModify(BOOL bModified = TRUE) { SendMessage(EM_SETMODIFY, bModified); }
  void GetRect(LPRECT lpRect) const { SendMessage(EM_GETRECT, 0, reinterpret_cast<LPARAM>(lpRect)); }
  // The start is in the low word and the end in the high word, each capped at 65535. For longer
  // text use the overload with two references.
  DWORD GetSel() const { return DWORD(SendMessage(EM_GETSEL)); }
  void GetSel(int& nStartChar, int& nEndChar) const;
  int GetLine(int nIndex, LPSTR lpszBuffer, int nMaxLength) const;
  void SetSel(DWORD dwSelection, BOOL bNoScroll = FALSE) { SendMessage(EM_SETSEL, LOWORD(dwSelection), HIWORD(dwSelection)); (void)bNoScroll; }
  // A start of -1 drops the selection and leaves the caret at its end; an end of -1 selects to the
  // end of the text.
  void SetSel(int nStartChar, int nEndChar, BOOL bNoScroll = FALSE) { SendMessage(EM_SETSEL, WPARAM(nStartChar), nEndChar); (void)bNoScroll; }
  void ReplaceSel(LPCSTR lpszNewText, BOOL bCanUndo = FALSE) { SendMessage(EM_REPLACESEL, bCanUndo, reinterpret_cast<LPARAM>(lpszNewText)); }
  // With 0 the box takes the default limit of 30000.
  void LimitText(int nChars = 0) { SendMessage(EM_LIMITTEXT, WPARAM(nChars)); }
  void SetLimitText(UINT nMax) { SendMessage(EM_LIMITTEXT, nMax); }
  UINT GetLimitText() const { return UINT(SendMessage(EM_GETLIMITTEXT)); }
  int LineIndex(int nLine = -1) const { return int(SendMessage(EM_LINEINDEX, WPARAM(nLine))); }
  // The argument is a byte position within the line to measure, as LineIndex returns it, and not a
  // line number; -1 means the caret's line.
  int LineLength(int nLine = -1) const { return int(SendMessage(EM_LINELENGTH, WPARAM(nLine))); }
  int LineFromChar(int nIndex = -1) const { return int(SendMessage(EM_LINEFROMCHAR, WPARAM(nIndex))); }
  int GetFirstVisibleLine() const { return int(SendMessage(EM_GETFIRSTVISIBLELINE)); }
  void LineScroll(int nLines, int nChars = 0) { SendMessage(EM_LINESCROLL, WPARAM(nChars), nLines); }
  void EmptyUndoBuffer() { SendMessage(EM_EMPTYUNDOBUFFER); }
  BOOL SetReadOnly(BOOL bReadOnly = TRUE) { return BOOL(SendMessage(EM_SETREADONLY, bReadOnly)); }
  void SetPasswordChar(char ch) { SendMessage(EM_SETPASSWORDCHAR, WPARAM(BYTE(ch))); }
  // Gives '*' in password mode and 0 otherwise.
  char GetPasswordChar() const { return char(SendMessage(EM_GETPASSWORDCHAR)); }
  void SetMargins(UINT nLeft, UINT nRight) { SendMessage(EM_SETMARGINS, 3, MAKELONG(nLeft, nRight)); }
  CPoint PosFromChar(UINT nChar) const { return CPoint(DWORD(SendMessage(EM_POSFROMCHAR, nChar))); }
  int CharFromPos(CPoint pt) const { return int(SendMessage(EM_CHARFROMPOS, 0, MAKELPARAM(pt.x, pt.y))); }
  BOOL Undo() { return BOOL(SendMessage(EM_UNDO)); }
  void Clear() { SendMessage(WM_CLEAR); }
  void Copy() { SendMessage(WM_COPY); }
  void Cut() { SendMessage(WM_CUT); }
  void Paste() { SendMessage(WM_PASTE); }
};
