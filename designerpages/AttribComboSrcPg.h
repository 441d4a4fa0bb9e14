// CAttribComboSrcPg: where a list control's values come from (an explicit
// list, the existing values of its column, or a SELECT statement), and the
// description of the statement's result columns on the form's server.
#pragma once

#include "afx/Array.h"
#include "ui/ComboBox.h"
#include "ui/Edit.h"
#include "ui/ListBox.h"
#include "ui/PropertyPage.h"

class CPropertySheet;
class CVyrDoc;

namespace vyr {

class CAttribColumnPg;

class CAttribComboSrcPg : public CPropertyPage {
  DECLARE_DYNCREATE(CAttribComboSrcPg)
public:
  CAttribComboSrcPg();
  ~CAttribComboSrcPg() override;

  // The form (its server and tables); the sheet's caller sets it (the
  // active form when it does not).
  CVyrDoc* m_pDoc = nullptr;

  CString m_strSourceKind;  // the caption of the chosen kind
  CString m_strEntry;
  CString m_strStatement;
  CStringArray m_values;    // the explicit list, or the statement alone
  BOOL m_bSelectOnly = FALSE;
  CStringArray m_resultNames;
  CWordArray m_resultDigits;
  CUIntArray m_resultTypes;
  CStringArray m_resultTables;
  int m_nLinkColumn = 1;    // one-based result column linked to the control's column
  BOOL m_bStatementChanged = FALSE;
  BOOL m_bCanAdd = FALSE;

  // Describes the SELECT statement on the form's server; TRUE at once when
  // there is nothing new to describe.
  BOOL DescribeStatement();
  BOOL IsExplicitList() const;
  BOOL IsSelectStatement() const;
  // Describes the control's own column (the sheet's column page) as a
  // one-column result. FALSE without a chosen column (nothing changes) and
  // after a component failure (its text in m_strError).
  BOOL DescribeColumn(CPropertySheet* pSheet);

  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  BOOL OnKillActive() override;
  BOOL OnApply() override;

  // The component's text of the last failure of DescribeColumn.
  CString m_strError;
  CComboBox m_wndKind;
  CEdit m_wndEntry;
  CEdit m_wndStatement;
  CListBox m_wndList;

protected:
  void DoDataExchange(CDataExchange* pDX) override;
  afx_msg void OnSelChangeKind();
  afx_msg void OnChangeEntry();
  afx_msg void OnChangeStatement();
  afx_msg void OnSelChangeList();
  afx_msg void OnAdd();
  afx_msg void OnRemove();
  afx_msg void OnMoveUp();
  afx_msg void OnMoveDown();
  afx_msg void OnLinkColumn();
  DECLARE_MESSAGE_MAP()

private:
  static CString KindCaption(UINT nId);
  CVyrDoc* Doc() const;
  CAttribColumnPg* ColumnPage() const;
  void ShowControls();
  void UpdateButtons();
  void MoveSelected(int nBy);

  // Set while the page fills its own controls: those changes are not the
  // developer's.
  BOOL m_bFilling = FALSE;
};

}  // namespace vyr
