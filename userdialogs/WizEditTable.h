// CWizEditTable: the edit-table wizard's options step: row conditions and
// sort entries (through the row-condition and sort-criteria dialogs), a row
// limit, and for an editable table layout the save mode, the table lock and
// whether primary-key columns may be updated. Finish has the server open the
// resulting statement once, so a condition the server rejects keeps the
// user on this step.
#pragma once

#include "afx/Array.h"
#include "ui/Button.h"
#include "ui/ListBox.h"
#include "ui/PropertyPage.h"
#include "ui/Rect.h"

class CFormWiz;

// Template and control ids.
enum : UINT {
  IDD_WIZ_EDIT_TABLE = 165,
  IDC_WIZ_CONDITION_LABEL = 10302,
  IDC_WIZ_CONDITIONS = 10288,
  IDC_WIZ_CONDITION_ADD = 10276,
  IDC_WIZ_CONDITION_DELETE = 10278,
  IDC_WIZ_SORT_LABEL = 10305,
  IDC_WIZ_SORT = 10289,
  IDC_WIZ_SORT_ADD = 10277,
  IDC_WIZ_SORT_DELETE = 10279,
  IDC_WIZ_LIMIT_LABEL = 10272,
  IDC_WIZ_ROW_LIMIT = 10269,
  IDC_WIZ_SAVE_GROUP = 10261,
  IDC_WIZ_SAVE_ON_LEAVE = 10361,
  IDC_WIZ_SAVE_AT_END = 10358,
  IDC_WIZ_KEY_UPDATE = 10351,
  IDC_WIZ_LOCK_GROUP = 10367,
  IDC_WIZ_LOCK_NONE = 10363,
  IDC_WIZ_LOCK_SHARE = 10364,
  IDC_WIZ_LOCK_EXCLUSIVE = 10359,
};

class CWizEditTable : public CPropertyPage {
  DECLARE_DYNCREATE(CWizEditTable)
public:
  CWizEditTable();
  explicit CWizEditTable(CFormWiz* pWizard);

  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  LRESULT OnWizardBack() override;
  BOOL OnWizardFinish() override;

  void UpdateWizardButtons();
  void UpdateDeleteButtons();
  // The row conditions and ORDER BY text of the two lists (empty when both
  // are empty).
  CString BuildConditionText() const;

  // Read and written by the sheet and the callers that pre-fill it.
  long m_nRowLimit = 0;
  CByteArray m_arrWithoutQuotes;
  CByteArray m_arrComparable;
  CByteArray m_arrGraphic;
  CStringArray m_arrConditionSql;
  CStringArray* m_pPresetConditions = nullptr;  // not owned
  CStringArray* m_pPresetSortEntries = nullptr;  // not owned
  short m_nSaveMode;
  BOOL m_bAllowKeyUpdate = TRUE;
  int m_nLockMode;
  CRect m_rcControls[10];
  CFormWiz* m_pWizard = nullptr;

  CListBox m_listConditions;
  CListBox m_listSort;

protected:
  void DoDataExchange(CDataExchange* pDX) override;
  afx_msg void OnAddCondition();
  afx_msg void OnAddSort();
  afx_msg void OnDeleteCondition();
  afx_msg void OnDeleteSort();
  afx_msg void OnKeyUpdate();
  afx_msg void OnSaveAtEnd();
  afx_msg void OnSaveOnLeave();
  afx_msg void OnLockChanged();
  afx_msg void OnSelChange();
  DECLARE_MESSAGE_MAP()

private:
  // What Back and Finish both do first: the controls' values into the
  // page, the profile and the sheet. FALSE when the row limit is no number.
  BOOL TakeOptions();
  void ShowSaveAndLock(BOOL bShow);
  void EnableLock(BOOL bEnable);
  void CheckLockButton();
  void PlaceControls(BOOL bCompact);
};
