// CRecentFileList: adding, removing, the profile and the menu.
#include "ui/RecentFileList.h"

#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstring>

#include "afx/WinApp.h"
#include "ui/Menu.h"

// Keeps a fixed number of path slots, newest first, and carries them between the profile and a
// menu. Adding and removing only shift strings between slots, so the array keeps the length set
// here; a size of zero or less leaves no slots. Reading and writing go through the numbered entry
// names. The menu update replaces a placeholder item with one item per entry and stops at the
// first empty slot, so entries must sit together at the front to be shown.
CRecentFileList::CRecentFileList(UINT nStart, LPCTSTR lpszSection, LPCTSTR lpszEntryFormat, int nSize, int nMaxDispLen)
    : m_nStart(nStart), m_strSectionName(lpszSection), m_strEntryFormat(lpszEntryFormat),
      m_nSize(nSize > 0 ? nSize : 0), m_nMaxDisplayLength(nMaxDispLen), m_arrNames(size_t(m_nSize)) {}

CString CRecentFileList::EntryName(int nIndex) const {
  // The format carries one %d; anything else in it is taken as text.
  std::string fmt = m_strEntryFormat.GetString();
  size_t at = fmt.find("%d");
  // Without a %d the number goes at the end, so the names stay distinct: "File" gives "File1" for
  // index 0.
  if (at == std::string::npos) return CString(fmt + std::to_string(nIndex + 1));
  return CString(fmt.substr(0, at) + std::to_string(nIndex + 1) + fmt.substr(at + 2));
}

void CRecentFileList::Add(LPCTSTR lpszPathName) {
  if (!lpszPathName || !*lpszPathName || m_nSize == 0) return;
  // Copied before the shift, since the argument may point into one of the list's own strings.
  CString path(lpszPathName);
  // A path not found uses up the last slot. With A B C D, adding C gives C A B D, and adding E
  // gives E A B C.
  int found = m_nSize - 1;
  for (int i = 0; i < m_nSize; ++i)
    if (m_arrNames[size_t(i)] == path) {
      found = i;
      break;
    }
  for (int i = found; i > 0; --i) m_arrNames[size_t(i)] = m_arrNames[size_t(i - 1)];
  m_arrNames[0] = path;
}

void CRecentFileList::Remove(int nIndex) {
  if (nIndex < 0 || nIndex >= m_nSize) return;
  for (int i = nIndex; i < m_nSize - 1; ++i) m_arrNames[size_t(i)] = m_arrNames[size_t(i + 1)];
  m_arrNames[size_t(m_nSize - 1)].Empty();
}

BOOL CRecentFileList::GetDisplayName(CString& strName, int nIndex, LPCTSTR lpszCurDir, int nCurDir,
                                     BOOL bAtLeastName) const {
  if (nIndex < 0 || nIndex >= m_nSize || m_arrNames[size_t(nIndex)].IsEmpty()) return FALSE;
  const CString& path = m_arrNames[size_t(nIndex)];
  int slash = path.ReverseFind('/');
  CString dir = slash >= 0 ? path.Left(slash) : CString();
  CString file = slash >= 0 ? path.Mid(slash + 1) : path;
  if (lpszCurDir && nCurDir > 0 && dir == CString(lpszCurDir).Left(nCurDir)) {
    strName = file;
    return TRUE;
  }
  strName = path;
  if (m_nMaxDisplayLength <= 0 || path.GetLength() <= m_nMaxDisplayLength) return TRUE;
  // Keep the file name and the path's start; what lies between becomes "...".
  if (file.GetLength() + 4 >= m_nMaxDisplayLength) {
    strName = bAtLeastName ? file : CString();
    return TRUE;
  }
  // With a limit of 30, "/home/user/projects/alpha/beta/notes.txt" leaves 30 - 9 - 4 = 17
  // characters, "/home/user/projec"; cut back to a whole directory the result is
  // "/home/user/.../notes.txt".
  int keep = m_nMaxDisplayLength - file.GetLength() - 4;
  CString head = path.Left(keep);
  int cut = head.ReverseFind('/');
  if (cut > 0) head = head.Left(cut);
  strName = head + "/.../" + file;
  return TRUE;
}

void CRecentFileList::UpdateMenu(CCmdUI* pCmdUI) {
  CMenu* menu = pCmdUI->m_pMenu;
  // Fetched once, while the item still has its own text; later it holds a path.
  if (m_strOriginal.IsEmpty() && menu) menu->GetMenuString(pCmdUI->m_nID, m_strOriginal, MF_BYCOMMAND);
  if (m_nSize == 0 || m_arrNames[0].IsEmpty()) {
    if (!m_strOriginal.IsEmpty()) pCmdUI->SetText(m_strOriginal);
    pCmdUI->Enable(FALSE);
    return;
  }
  if (!menu) return;
  for (int i = 0; i < m_nSize; ++i) menu->DeleteMenu(pCmdUI->m_nID + UINT(i), MF_BYCOMMAND);
  char cwd[PATH_MAX];
  const char* cur = ::getcwd(cwd, sizeof cwd) ? cwd : "";
  for (int i = 0; i < m_nSize; ++i) {
    CString name;
    if (!GetDisplayName(name, i, cur, int(std::strlen(cur)))) break;
    // A single & would mark an access key in the menu text.
    name.Replace("&", "&&");
    char number[16];
    // The access key is one digit: with m_nStart 0 the first entry gets 1 and the tenth gets 0.
    std::snprintf(number, sizeof number, "&%d ", int((UINT(i) + 1 + m_nStart) % 10));
    menu->InsertMenu(pCmdUI->m_nIndex++, MF_STRING | MF_BYPOSITION, pCmdUI->m_nID++, CString(number) + name);
  }
  // The loop over the popup goes on after the last item added.
  pCmdUI->m_nIndex--;
  pCmdUI->m_nIndexMax = UINT(menu->GetMenuItemCount());
  pCmdUI->m_bEnableChanged = TRUE;
}

void CRecentFileList::ReadList() {
  CWinApp* app = AfxGetApp();
  if (!app) return;
  for (int i = 0; i < m_nSize; ++i) m_arrNames[size_t(i)] = app->GetProfileString(m_strSectionName, EntryName(i), "");
}

void CRecentFileList::WriteList() {
  CWinApp* app = AfxGetApp();
  if (!app) return;
  // The section is written anew: entries dropped from the list go.
  app->WriteProfileString(m_strSectionName, nullptr, nullptr);
  for (int i = 0; i < m_nSize; ++i)
    if (!m_arrNames[size_t(i)].IsEmpty()) app->WriteProfileString(m_strSectionName, EntryName(i), m_arrNames[size_t(i)]);
}
