// vyr::CRefreshFormDlg: asks whether a form should follow the changes of
// its tables, showing the list of changes. DoModal gives IDOK for Yes and
// IDCANCEL for No.
#pragma once

#include "afx/String.h"
#include "ui/Dialog.h"

namespace vyr {

class CRefreshFormDlg : public CDialog {
public:
  explicit CRefreshFormDlg(CWnd* pParent = nullptr);

  // The description of the changes, set before DoModal.
  CString m_strChanges;

protected:
  void DoDataExchange(CDataExchange* pDX) override;
};

}  // namespace vyr
