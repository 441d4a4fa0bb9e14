// CFilterDlg: the row filter of a grid control, edited as a list of
// conditions (column, Is or Is Not, condition, one or two values, and the
// connector to the next condition) and a mode that either shows only the
// matching rows or highlights them. The caller gives the grid, the mode
// and the shared list-column widths; on OK the grid receives the checked
// conditions, and the caller reads the mode back and lets the grid apply
// the filter.
#pragma once

#include <vector>

#include "afx/Array.h"
#include "afx/String.h"
#include "formmodel/ColumnLayout.h"
#include "formmodel/FilterCondition.h"
#include "runtime/EditListCtrl.h"
#include "ui/Button.h"
#include "ui/ComboBox.h"
#include "ui/Dialog.h"
#include "ui/ImageList.h"

class CLCGrid;

// Template and control ids.
enum : UINT {
  IDD_ROW_FILTER = 197,
  IDC_ROW_FILTER_LIST = 10469,
  IDC_ROW_FILTER_ADD = 10276,
  IDC_ROW_FILTER_REMOVE = 10451,
  IDC_ROW_FILTER_REMOVE_ALL = 10450,
  IDC_ROW_FILTER_MODE = 10485,
};

// The operator code of an English condition caption ("Equal To" 7 ...
// "NULL" 23); 28 for anything else.
SHORT OperatorCodeFromCaption(const CString& strCaption);

class CFilterDlg : public CDialog {
public:
  // Columns of the condition list.
  static constexpr int kColumn = 0, kIs = 1, kCondition = 2, kValue1 = 3, kValue2 = 4, kConnector = 5;
  static constexpr int kListColumns = 6;
  // The first layout word of this dialog (the columns dialog keeps 0 to 2).
  static constexpr int kFirstLayoutWord = 3;

  explicit CFilterDlg(CWnd* pParent = nullptr);

  BOOL OnInitDialog() override;
  void OnOK() override;

  void SetLayout(const CWordArray& words) { m_layout.Copy(words); }
  void GetLayout(CWordArray& words) const { words.Copy(m_layout); }

  void LoadConditions();
  void UpdateButtons();
  // The layout whose heading is strHeading, searched from the last; -1.
  int FindColumn(const CString& strHeading) const;
  // Rebuilds the conditions from the list; FALSE (message shown, the row
  // selected) at the first invalid row.
  BOOL ValidateConditions();

  // Declaration order as the dialog's controls and data.
  CComboBox m_comboMode;
  CButton m_btnRemoveAll;
  CButton m_btnOK;
  CEditListCtrl m_list;
  CButton m_btnRemove;
  CLCGrid* m_pGrid = nullptr;
  CImageList m_smallImages;
  int m_nMode = 1;  // nonzero: only the matching rows are shown
  std::vector<CFilterCondition> m_conditions;
  std::vector<CColumnLayout> m_layouts;
  CWordArray m_layout;

protected:
  void DoDataExchange(CDataExchange* pDX) override;
  afx_msg void OnAdd();
  afx_msg void OnRemove();
  afx_msg void OnRemoveAll();
  afx_msg void OnListClick(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg LRESULT OnChoiceCommitted(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnEditStarts(WPARAM wParam, LPARAM lParam);
  afx_msg void OnModeCloseUp();
  DECLARE_MESSAGE_MAP()

private:
  // The condition captions for the layout's kind of column.
  void SetConditionChoices(int nLayout);
  // A typed value checked against its column's type: a number becomes its
  // plain form with every digit typed, a date or time stays as typed;
  // FALSE when it is not a value of that type.
  BOOL CheckTypedValue(int nLayout, CString& strValue) const;

  CWordArray m_columnTypes;
};
