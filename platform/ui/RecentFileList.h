// CRecentFileList: the most recently used files, kept in the profile
// (section and entry format, e.g. "Recent File List" / "File%d", numbered
// from 1) and shown in a menu from the item of its first command on.
#pragma once

#include <vector>

#include "afx/String.h"

class CCmdUI;

#define AFX_ABBREV_FILENAME_LEN 30

class CRecentFileList {
public:
  // nStart offsets the menu numbers ("&1"...); nMaxDispLen limits the
  // length of a path shown in the menu.
  CRecentFileList(UINT nStart, LPCTSTR lpszSection, LPCTSTR lpszEntryFormat, int nSize,
                  int nMaxDispLen = AFX_ABBREV_FILENAME_LEN);
  virtual ~CRecentFileList() = default;

  int GetSize() const { return m_nSize; }
  CString& operator[](int nIndex) { return m_arrNames[size_t(nIndex)]; }
  // Puts the path first (moving it up when it is there already); the
  // last entry drops off a full list.
  virtual void Add(LPCTSTR lpszPathName);
  virtual void Remove(int nIndex);
  // What the menu shows for entry nIndex: the file name alone when it is
  // in lpszCurDir, else the path shortened with "..." to the display
  // length. FALSE for an empty entry.
  virtual BOOL GetDisplayName(CString& strName, int nIndex, LPCTSTR lpszCurDir, int nCurDir,
                              BOOL bAtLeastName = TRUE) const;
  // Replaces the menu items from pCmdUI's on with the entries; with no
  // entry the first item shows its original text, disabled.
  virtual void UpdateMenu(CCmdUI* pCmdUI);
  virtual void ReadList();
  virtual void WriteList();

  UINT m_nStart;
  CString m_strSectionName;
  CString m_strEntryFormat;
  int m_nSize;
  int m_nMaxDisplayLength;
  CString m_strOriginal;  // the menu item's text before the list replaced it
  std::vector<CString> m_arrNames;

protected:
  CString EntryName(int nIndex) const;
};
