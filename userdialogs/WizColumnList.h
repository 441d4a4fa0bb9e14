// CWizColumnList: the edit-table wizard's column and layout step. It lists
// the chosen table's columns and the action buttons a table-editing form can
// have, each with a check box, and the choice between form layout (one row
// at a time, with buttons) and table layout (a grid, optionally read-only).
// It also keeps the sheet's and the options step's per-column values in the
// order in which it lists the columns.
#pragma once

#include "afx/Array.h"
#include "runtime/EditListCtrl.h"
#include "ui/Button.h"
#include "ui/PropertyPage.h"

class CFormWiz;

// Template and control ids.
enum : UINT {
  IDD_WIZ_COLUMN_LIST = 153,
  IDC_WIZ_FORM_LAYOUT = 10192,
  IDC_WIZ_TABLE_LAYOUT = 10193,
  IDC_WIZ_READ_ONLY = 10353,
  IDC_WIZ_BUTTON_LIST = 10189,
  IDC_WIZ_COLUMN_LIST = 10190,
};

class CWizColumnList : public CPropertyPage {
  DECLARE_DYNCREATE(CWizColumnList)
public:
  CWizColumnList();
  explicit CWizColumnList(CFormWiz* pWizard);

  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  LRESULT OnWizardBack() override;
  LRESULT OnWizardNext() override;
  BOOL OnWizardFinish() override;

  void FillButtons();
  void FillColumns();
  BOOL CollectChoices();
  void UpdateWizardButtons();

  // Read and written by the sheet and the callers that pre-fill it.
  CStringArray m_arrChosenColumns;
  CStringArray m_arrKeyColumns;
  CStringArray m_arrListedNames;
  CStringArray m_arrButtons;  // localized action captions
  int m_bRefill = 0;
  BOOL m_bFormLayout;
  int m_bShown = 0;
  BOOL m_bReadOnly;
  CButton m_btnReadOnly;
  CEditListCtrl m_listButtons;
  CEditListCtrl m_listColumns;
  CFormWiz* m_pWizard = nullptr;

protected:
  void DoDataExchange(CDataExchange* pDX) override;
  afx_msg void OnFormLayout();
  afx_msg void OnTableLayout();
  afx_msg void OnReadOnly();
  DECLARE_MESSAGE_MAP()

private:
  // Read-only into the sheet, the layout into the profile, the choices
  // collected: the common start of Next and Finish.
  BOOL LeavePage();
};
