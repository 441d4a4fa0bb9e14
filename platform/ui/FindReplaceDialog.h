// CFindReplaceDialog: the modeless find (and replace) box. Create it with
// new; it tells its owner through the registered message FINDMSGSTRING
// (lParam: the FINDREPLACE record, GetNotifier finds the dialog) and deletes
// itself when closed, as the framework's does.
#pragma once

#include "ui/CommonDialog.h"

#define FINDMSGSTRING "commdlg_FindReplace"
#define FR_DOWN 0x00000001
#define FR_WHOLEWORD 0x00000002
#define FR_MATCHCASE 0x00000004
#define FR_FINDNEXT 0x00000008
#define FR_REPLACE 0x00000010
#define FR_REPLACEALL 0x00000020
#define FR_DIALOGTERM 0x00000040
#define FR_NOUPDOWN 0x00000400
#define FR_NOMATCHCASE 0x00000800
#define FR_NOWHOLEWORD 0x00001000
#define FR_HIDEUPDOWN 0x00004000
#define FR_HIDEMATCHCASE 0x00008000
#define FR_HIDEWHOLEWORD 0x00010000

struct FINDREPLACE {
  DWORD lStructSize; HWND hwndOwner; HINSTANCE hInstance; DWORD Flags; LPSTR lpstrFindWhat;
  LPSTR lpstrReplaceWith; WORD wFindWhatLen; WORD wReplaceWithLen; LPARAM lCustData; void* lpfnHook;
  LPCSTR lpTemplateName;
};

class CFindReplaceDialog : public CCommonDialog {
  DECLARE_DYNAMIC(CFindReplaceDialog)
public:
  CFindReplaceDialog();
  ~CFindReplaceDialog() override;
  using CDialog::Create;
  BOOL Create(BOOL bFindDialogOnly, LPCSTR lpszFindWhat, LPCSTR lpszReplaceWith = nullptr, DWORD dwFlags = FR_DOWN,
              CWnd* pParentWnd = nullptr);
  static CFindReplaceDialog* GetNotifier(LPARAM lParam);
  CString GetFindString() const { return CString(m_szFindWhat); }
  CString GetReplaceString() const { return CString(m_szReplaceWith); }
  BOOL SearchDown() const { return (m_fr.Flags & FR_DOWN) != 0; }
  BOOL FindNext() const { return (m_fr.Flags & FR_FINDNEXT) != 0; }
  BOOL MatchCase() const { return (m_fr.Flags & FR_MATCHCASE) != 0; }
  BOOL MatchWholeWord() const { return (m_fr.Flags & FR_WHOLEWORD) != 0; }
  BOOL ReplaceCurrent() const { return (m_fr.Flags & FR_REPLACE) != 0; }
  BOOL ReplaceAll() const { return (m_fr.Flags & FR_REPLACEALL) != 0; }
  BOOL IsTerminating() const { return (m_fr.Flags & FR_DIALOGTERM) != 0; }
  FINDREPLACE m_fr{};

protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  void PostNcDestroy() override;
  afx_msg void OnReplace();
  afx_msg void OnReplaceAll();
  afx_msg void OnFindTextChange();
  void Tell(DWORD flag);
  DECLARE_MESSAGE_MAP()

private:
  char m_szFindWhat[128] = "";
  char m_szReplaceWith[128] = "";
  BOOL m_bFindOnly = TRUE;
};
