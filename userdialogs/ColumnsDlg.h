// CColumnsDlg: the grid's columns dialog. It edits a copy of the grid's
// column layouts (heading, width, alignment, visibility, locks, upper case,
// hexadecimal display, thousands separator) for one or several columns at
// once, reorders them, and hands them back to the grid on OK. The widths of
// its own list columns travel in and out through SetLayout and GetLayout.
#pragma once

#include "afx/Array.h"
#include "afx/String.h"
#include "formmodel/ColumnLayout.h"
#include "runtime/EditListCtrl.h"
#include "ui/Button.h"
#include "ui/ComboBox.h"
#include "ui/Dialog.h"
#include "ui/Edit.h"

class CLCGrid;

// Template and control ids.
enum : UINT {
  IDD_COLUMNS = 161,
  IDC_COLUMNS_SEPARATOR = 10086,
  IDC_COLUMNS_ALIGN = 10087,
  IDC_COLUMNS_LIST = 10099,
  IDC_COLUMNS_HEX = 10370,
  IDC_COLUMNS_UP = 10023,
  IDC_COLUMNS_DOWN = 10016,
  IDC_COLUMNS_VISIBLE = 10264,
  IDC_COLUMNS_LOCK_POSITION = 10262,
  IDC_COLUMNS_LOCK_WIDTH = 10263,
  IDC_COLUMNS_UPPER = 10354,
  IDC_COLUMNS_WIDTH = 10135,
  IDC_COLUMNS_TITLE = 10069,
};

class CColumnsDlg : public CDialog {
public:
  // The timer that makes the controls follow the list's selection.
  enum { kSelectionTimer = 16 };

  explicit CColumnsDlg(CWnd* pParent = nullptr);
  ~CColumnsDlg() override;

  // The widths of the dialog's three list columns (0xFFFF: the default).
  void SetLayout(const CWordArray& widths) { m_listWidths.Copy(widths); }
  void GetLayout(CWordArray& widths) const { widths.Copy(m_listWidths); }

  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;

  CLCGrid* m_pGrid = nullptr;
  CButton m_chkSeparator;
  CComboBox m_cboAlign;
  CEditListCtrl m_list;
  CButton m_chkHex;
  CButton m_btnUp;
  CButton m_btnDown;
  CButton m_chkVisible;
  CButton m_chkLockPos;
  CButton m_chkLockWidth;
  CButton m_chkUpper;
  CEdit m_editWidth;
  CEdit m_editTitle;
  long m_nWidth = 20;
  CString m_strTitle;
  // Check values: 0, 1, or 2 for mixed.
  int m_nLockPos = 0;
  int m_nLockWidth = 0;
  int m_nVisible = 0;
  int m_nUpper = 0;
  int m_nHex = 0;
  int m_nAlign = -1;
  int m_nSeparator = 0;
  CArray<CColumnLayout, CColumnLayout&> m_layouts;  // in list order
  BOOL m_bDirty = FALSE;
  CWordArray m_selected;
  CWordArray m_listWidths;
  BOOL m_bSortDescending = FALSE;
  int m_nSortColumn = -1;
  BOOL m_bCanMove = TRUE;
  BOOL m_bAnySelected = TRUE;
  BOOL m_bTextColumn = TRUE;
  BOOL m_bTimerPending = FALSE;

protected:
  void DoDataExchange(CDataExchange* pDX) override;
  afx_msg void OnItemChanged(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnColumnClick(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnMoveUp();
  afx_msg void OnMoveDown();
  afx_msg void OnFieldChanged();
  afx_msg void OnTimer(UINT_PTR nIDEvent);
  DECLARE_MESSAGE_MAP()

private:
  // Reads the fields into the members (no message for bad input: the width
  // is digits only and is clamped when it is stored).
  void ReadFields();
  // Writes what the fields show into the selected layouts.
  void StorePendingEdits();
  void RebuildSelection();
  // The fields show the selected layouts.
  void ShowSelection();
  void EnableForSelection();
  void StoreListWidths();
  void MoveBlock(BOOL bUp);
  void SetCheckField(CButton& box, int nValue);

  // Set while the dialog itself changes its controls, whose notifications
  // are then no edits of the user.
  BOOL m_bUpdating = FALSE;
};
