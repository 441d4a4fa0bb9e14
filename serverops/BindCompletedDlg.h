// vyr::CBindCompletedDlg: reports the package a bind made; Copy puts its
// identity on the clipboard as text.
#pragma once

#include "afx/String.h"
#include "ui/Dialog.h"

namespace vyr {

class CBindCompletedDlg : public CDialog {
public:
  explicit CBindCompletedDlg(CWnd* pParent = nullptr);

  // Set before DoModal.
  CString m_strCollection;
  CString m_strPackageName;
  CString m_strToken;

  // The clipboard text of the package: three lines, each ended by CR LF.
  CString GetCopyText() const;

protected:
  void DoDataExchange(CDataExchange* pDX) override;
  afx_msg void OnCopy();
  DECLARE_MESSAGE_MAP()
};

}  // namespace vyr
