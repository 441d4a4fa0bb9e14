// The bind-completed dialog and its Copy.
#include "serverops/BindCompletedDlg.h"

#include <cstring>

#include "res/vyr/resource.h"
#include "ui/Clipboard.h"
#include "ui/DataExchange.h"

namespace vyr {

BEGIN_MESSAGE_MAP(CBindCompletedDlg, CDialog)
  ON_BN_CLICKED(IDC_BNDDONE_COPY, OnCopy)
END_MESSAGE_MAP()

CBindCompletedDlg::CBindCompletedDlg(CWnd* pParent) : CDialog(UINT(IDD_VYR_BIND_COMPLETED), pParent) {}

void CBindCompletedDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_BNDDONE_COLLECTION, m_strCollection);
  DDX_Text(pDX, IDC_BNDDONE_NAME, m_strPackageName);
  DDX_Text(pDX, IDC_BNDDONE_TOKEN, m_strToken);
}

CString CBindCompletedDlg::GetCopyText() const {
  return "Collection name: " + m_strCollection + "\r\nPackage name: " + m_strPackageName +
         "\r\nConsistency token: " + m_strToken + "\r\n";
}

void CBindCompletedDlg::OnCopy() {
  const CString strText = GetCopyText();
  const size_t nBytes = size_t(strText.GetLength()) + 1;
  HGLOBAL hMem = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, nBytes);
  if (!hMem) return;
  auto* pData = static_cast<char*>(::GlobalLock(hMem));
  if (!pData) {
    ::GlobalFree(hMem);
    return;
  }
  std::memcpy(pData, strText.GetString(), nBytes);
  ::GlobalUnlock(hMem);
  if (!::OpenClipboard(m_hWnd)) {
    ::GlobalFree(hMem);
    return;
  }
  ::EmptyClipboard();
  // The clipboard owns the block from here; a refused block is ours.
  if (!::SetClipboardData(CF_TEXT, hMem)) ::GlobalFree(hMem);
  ::CloseClipboard();
}

}  // namespace vyr
