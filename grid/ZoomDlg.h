// CZoomDlg: one value (the focused control's text or a grid cell) in a
// large dialog: the upper edit shows it as text, the advanced part shows the
// same bytes as hexadecimal or binary digits; either edit changes the bytes
// (typing text inserts bytes, typing digits overwrites the byte under the
// caret, Insert and Delete add and remove whole bytes). The value may hold
// any byte, 0 included. The view last chosen is kept in the profile
// ("Options", "ZoomView": 0 text only, 1 hexadecimal, 2 binary).
//
// Text is UTF-8: the text view shows a byte as itself only where it is
// part of a whole UTF-8 character, control bytes and stray bytes as ".", so
// that each byte keeps its one place in either view; text typed goes in as
// its UTF-8 bytes, and Backspace and Delete take whole characters.
#pragma once

#include "ui/Button.h"
#include "ui/Dialog.h"
#include "ui/Edit.h"
#include "ui/GdiObject.h"

class CZoomDlg;

// Either edit of the zoom dialog: keys, characters and clicks become the
// dialog's byte operations.
class CZoomEdit : public CEdit {
public:
  ~CZoomEdit() override;

protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

class CZoomDlg : public CDialog {
public:
  enum { viewText = 0, viewHex = 1, viewBinary = 2 };
  explicit CZoomDlg(CWnd* pParent = nullptr);
  ~CZoomDlg() override;

  // Set by the caller before DoModal; the value is read back after IDOK.
  CString m_strValue;
  BOOL m_bReadOnly = FALSE;
  BOOL m_bUpperCase = FALSE;  // the value goes to upper case on OK

  // The value as digits: two hexadecimal digits or eight binary digits a
  // byte, bytes separated by one space.
  static CString FormatDigits(const CString& value, int nView);
  // The value as the text view shows it.
  static CString FormatText(const CString& value);

  // What the edits' handlers call.
  BOOL IsDigitsEdit(const CWnd* pEdit) const { return pEdit == &m_editDigits; }
  void InsertChar(UINT nChar);
  // The bytes in place of the text's selection; the clipboard's text so.
  void InsertBytes(const std::string& bytes);
  void PasteText();
  // Backspace (bBackward) or Delete: the selection, else one whole
  // character before or after the caret.
  void EraseInText(BOOL bBackward);
  void InsertByte();
  void DeleteByte();
  void OverwriteDigit(char chDigit);
  void SyncFromText();
  void SyncDigitsCaret(UINT nKey);
  void SetTextHasFocus(BOOL b) { m_bTextHasFocus = b; }
  int GetView() const { return m_nView; }
  BOOL IsExpanded() const { return m_bExpanded; }

protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  void OnOK() override;
  afx_msg void OnAdvanced();
  afx_msg void OnConvert();
  DECLARE_MESSAGE_MAP()

  void Collapse(BOOL bCollapse);
  // Text and digits made again from the value and put into the edits.
  void Rebuild();
  // The text edit's selection as byte positions in the value, start first.
  void TextSelection(int& s, int& e);
  int GroupWidth() const { return m_nView == viewBinary ? 9 : 3; }

  CButton m_btnOK;
  CButton m_grpAdvanced;
  CButton m_btnAdvanced;
  CZoomEdit m_editText;
  CZoomEdit m_editDigits;
  CString m_strDigits;
  CString m_strText;
  int m_nPendingLeadByte = 0;  // characters arrive whole: stays 0
  CFont m_font;
  CString m_strAdvanced;
  BOOL m_bExpanded = TRUE;
  BOOL m_bTextHasFocus = TRUE;
  short m_nView = viewText;
};
