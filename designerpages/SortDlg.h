// CSortDlg: lists every column of every table of the form; "新增" hands
// a sort condition per selected column to the sort page and leaves the
// dialog open for more.
#pragma once

#include <vector>

#include "ui/Dialog.h"
#include "ui/ListBox.h"

namespace vyr {

class CPanelSortPg;

class CSortDlg : public CDialog {
public:
  explicit CSortDlg(CPanelSortPg* pPage);

  BOOL OnInitDialog() override;
  // "新增": the dialog stays open.
  void OnOK() override;

  BOOL m_bAscending = TRUE;

protected:
  void DoDataExchange(CDataExchange* pDX) override;
  afx_msg void OnAscending();
  afx_msg void OnDescending();
  afx_msg void OnDblClkList();
  DECLARE_MESSAGE_MAP()

private:
  struct ColumnRef {
    LONG nTable;
    SHORT nColumn;
  };
  void ShowDirection();

  CPanelSortPg* m_pPage;
  CListBox m_wndList;
  std::vector<ColumnRef> m_refs;  // the rows' data point into it
};

}  // namespace vyr
