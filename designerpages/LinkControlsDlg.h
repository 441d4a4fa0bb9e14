// CLinkControlsDlg: one link between a control of the calling form (left)
// and one of the opened form (right); a control with several result
// columns has the column to link picked in the column dialog.
#pragma once

#include "afx/Array.h"
#include "designer/EditListCtrl.h"
#include "ui/Dialog.h"

namespace vyr {

class CLinkControlsDlg : public CDialog {
public:
  explicit CLinkControlsDlg(CWnd* pParent = nullptr);
  ~CLinkControlsDlg() override;
  CLinkControlsDlg(const CLinkControlsDlg&) = delete;
  CLinkControlsDlg& operator=(const CLinkControlsDlg&) = delete;

  BOOL OnInitDialog() override;
  void OnOK() override;

  // The calling form's controls and, per control, its columns (owned by
  // the dialog; an entry may be null).
  CStringArray m_sourceNames;
  CPtrArray m_sourceColumns;
  CString m_strSourceName;
  CEditListCtrl m_sourceList;
  // The opened form's, likewise.
  CStringArray m_targetNames;
  CPtrArray m_targetColumns;
  CString m_strTargetName;
  CEditListCtrl m_targetList;

  int m_nSourceRow = -1;
  int m_nTargetRow = -1;
  // The chosen column of each side's row, from 0.
  int m_nSourceColumn = 0;
  int m_nTargetColumn = 0;

  // The entry of a side's chosen row: the control, with a dot and the
  // chosen column when it has more than one.
  CString SourceEntry() const;
  CString TargetEntry() const;

protected:
  void DoDataExchange(CDataExchange* pDX) override;
  afx_msg void OnClickSource(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnClickTarget(NMHDR* pNMHDR, LRESULT* pResult);
  DECLARE_MESSAGE_MAP()

private:
  void FillList(CEditListCtrl& list, const CStringArray& names, const CPtrArray& columns);
  // A click on a row: OK follows, and a control of several columns has one
  // picked; nLastRow and nColumn are that side's remembered row and choice.
  void RowClicked(CEditListCtrl& list, const CPtrArray& columns, int& nLastRow, int& nColumn);
  void UpdateOK();
  int m_nLastSourceRow = -1;
  int m_nLastTargetRow = -1;
};

}  // namespace vyr
