/*
 * Moves encoded recent entries, those with a TAB or CR, to the front of the name array itself and
 * leaves plain paths to the framework.
 */
#include "commonui/FormRecentFileList.h"

CString ServerFormKey(const CString& strEntry) {
  const int nTab = strEntry.Find('\t');
  if (nTab < 0) return CString();
  CString strKey = strEntry.Mid(nTab + 1);
  return strKey.Left(strKey.GetLength() - 1);
}

void CFormRecentFileList::Add(LPCTSTR lpszPathName) {
  CString entry = lpszPathName ? lpszPathName : "";
  if (entry.Find('\t') < 0 && entry.Find('\r') < 0) {
    CRecentFileList::Add(lpszPathName);
    return;
  }
  const int n = GetSize();
  if (n <= 0) return;
  // Without a match the last slot is given up, so the oldest entry drops out.
  int i = n - 1;
  for (int k = 0; k < n - 1; ++k)
    if (m_arrNames[size_t(k)] == entry) {
      i = k;
      break;
    }
  for (int k = i; k > 0; --k) m_arrNames[size_t(k)] = m_arrNames[size_t(k - 1)];
  m_arrNames[0] = entry;
}
