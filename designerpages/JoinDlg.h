// CJoinDlg: picks one column of each of two of the form's tables for a
// join condition. The column lists are the tables' column collections in
// order, so a row's position is the column's index; the table combos list
// the panel's tables in order, so a combo position is the table's index.
#pragma once

#include "afx/String.h"
#include "ui/ComboBox.h"
#include "ui/Dialog.h"
#include "ui/ListCtrl.h"

class CPanelAttributes;
class CTable;

namespace vyr {

class CJoinDlg : public CDialog {
public:
  struct ColumnRef {
    LONG nTable = -1;
    LONG nColumn = -1;
  };

  CJoinDlg(CPanelAttributes* pPanel, CWnd* pParent = nullptr);

  BOOL OnInitDialog() override;
  void OnOK() override;

  // After OK: the chosen columns and their texts (table, dot, column).
  const ColumnRef& GetLeftRef() const { return m_left; }
  const ColumnRef& GetRightRef() const { return m_right; }

  // The table positions shown first (-1: none), and after OK the chosen ones.
  int m_nTable1 = -1;
  int m_nTable2 = -1;
  CString m_strLeft;
  CString m_strRight;

protected:
  void DoDataExchange(CDataExchange* pDX) override;
  afx_msg void OnSelChangeTable1();
  afx_msg void OnSelChangeTable2();
  afx_msg void OnListNotify(NMHDR* pNMHDR, LRESULT* pResult);
  DECLARE_MESSAGE_MAP()

private:
  // The table's columns into the list: name and type per row; a column the
  // component cannot give shows its error and ends the list.
  void FillColumnList(CListCtrl& list, const CTable* pTable);
  void FillFromCombo(CComboBox& combo, CListCtrl& list);
  void UpdateOkButton();
  // The side's text and reference from its combo and list; FALSE when
  // either has no choice.
  BOOL ReadSide(CComboBox& combo, CListCtrl& list, ColumnRef& ref, CString& strText, CString& strType);

  CPanelAttributes* m_pPanel;
  CComboBox m_wndTable1;
  CComboBox m_wndTable2;
  CListCtrl m_wndColumns1;
  CListCtrl m_wndColumns2;
  ColumnRef m_left;
  ColumnRef m_right;
};

}  // namespace vyr
