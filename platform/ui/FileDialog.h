// CFileDialog: open and save-as boxes over QFileDialog, with the
// framework's filter text ("Text (*.txt)|*.txt|All (*.*)|*.*||"), default
// extension, multiple selection and the OPENFILENAME the code may read.
// The result goes to m_ofn.lpstrFile, which the caller may point at a
// buffer of its own (nMaxFile bytes): one file as its path; several as the
// folder, then each name, each ending in a zero, with one more zero at the
// end. A buffer too small fails the dialog with FNERR_BUFFERTOOSMALL and
// holds the size needed in its first two bytes.
#pragma once

#include <vector>

#include "ui/CommonDialog.h"

#define OFN_READONLY 0x00000001
#define OFN_OVERWRITEPROMPT 0x00000002
#define OFN_HIDEREADONLY 0x00000004
#define OFN_NOCHANGEDIR 0x00000008
#define OFN_ALLOWMULTISELECT 0x00000200
#define OFN_PATHMUSTEXIST 0x00000800
#define OFN_FILEMUSTEXIST 0x00001000
#define OFN_CREATEPROMPT 0x00002000
#define OFN_NOREADONLYRETURN 0x00008000
#define OFN_EXPLORER 0x00080000
#define FNERR_BUFFERTOOSMALL 0x3003

struct OPENFILENAME {
  DWORD lStructSize; HWND hwndOwner; HINSTANCE hInstance; LPCSTR lpstrFilter; LPSTR lpstrCustomFilter;
  DWORD nMaxCustFilter; DWORD nFilterIndex; LPSTR lpstrFile; DWORD nMaxFile; LPSTR lpstrFileTitle;
  DWORD nMaxFileTitle; LPCSTR lpstrInitialDir; LPCSTR lpstrTitle; DWORD Flags; WORD nFileOffset;
  WORD nFileExtension; LPCSTR lpstrDefExt; LPARAM lCustData; void* lpfnHook; LPCSTR lpTemplateName;
};

class CFileDialog : public CCommonDialog {
  DECLARE_DYNAMIC(CFileDialog)
public:
  CFileDialog(BOOL bOpenFileDialog, LPCSTR lpszDefExt = nullptr, LPCSTR lpszFileName = nullptr,
              DWORD dwFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCSTR lpszFilter = nullptr,
              CWnd* pParentWnd = nullptr);
  INT_PTR DoModal() override;
  CString GetPathName() const;
  CString GetFileName() const;
  CString GetFileExt() const;
  CString GetFileTitle() const;
  CString GetFolderPath() const;
  // Multiple selection: the framework's POSITION walk over the result buffer.
  void* GetStartPosition() const;
  CString GetNextPathName(void*& pos) const;
  BOOL GetReadOnlyPref() const { return (m_ofn.Flags & OFN_READONLY) != 0; }

  OPENFILENAME m_ofn{};
  BOOL m_bOpenFileDialog;

private:
  CString m_strFilter;   // '\0'-separated, as OPENFILENAME wants it
  CString m_strDefExt;
  CString m_strTitle;
  char m_szFileName[4096] = "";
};
