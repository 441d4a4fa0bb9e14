// CSelectColumnDlg: picks one of a control's result columns, by its
// one-based position in the list offered.
#pragma once

#include "afx/Array.h"
#include "ui/Dialog.h"
#include "ui/ListBox.h"

namespace vyr {

class CSelectColumnDlg : public CDialog {
public:
  explicit CSelectColumnDlg(CWnd* pParent = nullptr);

  BOOL OnInitDialog() override;

  CStringArray m_columns;
  int m_nChoice = -1;  // one-based; -1: none
  CListBox m_wndList;

protected:
  void DoDataExchange(CDataExchange* pDX) override;
  afx_msg void OnSelChange();
  afx_msg void OnSetFocusList();
  DECLARE_MESSAGE_MAP()
};

}  // namespace vyr
