// CRowConditionDlg: one predicate of a table-editing form's WHERE clause: a
// column of the chosen table or a typed expression, Is or Is Not, an
// operator and up to six values, joined to the previous predicate by And or
// Or. Gives a display text for the options page's list and the SQL text.
#pragma once

#include "afx/Array.h"
#include "ui/Button.h"
#include "ui/ComboBox.h"
#include "ui/Dialog.h"
#include "ui/Edit.h"
#include "ui/ListCtrl.h"
#include "ui/Static.h"

// Template and control ids.
enum : UINT {
  IDD_ROW_CONDITION = 163,
  IDC_ROW_CONDITION_CONNECTOR = 10292,
  IDC_ROW_CONDITION_AND = 10116,
  IDC_ROW_CONDITION_OR = 10121,
  IDC_ROW_CONDITION_COLUMNS = 10099,
  IDC_ROW_CONDITION_LEFT = 10281,
  IDC_ROW_CONDITION_IS = 10290,
  IDC_ROW_CONDITION_IS_NOT = 10291,
  IDC_ROW_CONDITION_OPERATOR = 10280,
  IDC_ROW_CONDITION_VALUE1 = 10282,  // to 10287
  IDC_ROW_CONDITION_SEP1 = 10296,    // to 10300
};

// Captions of the operators: every operator for character columns and
// typed expressions, the others for columns written without quotes.
enum : UINT {
  IDS_CHARACTER_OPERATORS = 33124,
  IDS_NUMERIC_OPERATORS = 33125,
};

class CRowConditionDlg : public CDialog {
public:
  explicit CRowConditionDlg(CWnd* pParent = nullptr);
  BOOL OnInitDialog() override;
  void OnOK() override;

  void FillColumnList();
  void FillOperators(UINT nCaptions);
  void UpdateValueFields();
  void UpdateAddButton();

  static constexpr int kValues = 6;

  CString m_strValue[kValues];
  CStringArray m_arrColumnNames;
  CStringArray m_arrColumnTypes;
  CByteArray m_arrWithoutQuotes;
  CByteArray m_arrComparable;
  CByteArray m_arrGraphic;
  int m_bFirstCondition = 0;
  int m_bFullOperators = 1;
  int m_nSelectedColumn = -1;
  CString m_strDisplayText;
  CString m_strSqlText;
  char m_cDelimiter = '\'';

protected:
  void DoDataExchange(CDataExchange* pDX) override;
  afx_msg void OnColumnClick(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnOperatorChange();
  afx_msg void OnValueChange(UINT nID);
  afx_msg void OnLeftChange();
  DECLARE_MESSAGE_MAP()

private:
  void ColumnChosen();
  bool NumericColumnSelected() const;

  CButton m_btnAdd;
  CListCtrl m_listColumns;
  CComboBox m_comboOperator;
  CEdit m_editLeft;
  CEdit m_editValue[kValues];
  CStatic m_staticSeparator[kValues - 1];
};
