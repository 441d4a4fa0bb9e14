// CRowEditDlg: one row of a grid shown as a vertical list of its columns
// (name, data type, value) to edit in place, with buttons that update,
// insert or delete the row through the grid, step to the previous or next
// row, clear or restore the values, and open or replace large-object
// values (a read-only row of the list; editing it opens the value).
#pragma once

#include <optional>
#include <vector>

#include "afx/Array.h"
#include "afx/String.h"
#include "runtime/EditListCtrl.h"
#include "ui/Dialog.h"

class CLCGrid;
class CListCtrl;
class IRowEditView;
namespace orlund {
class CListCtrlRt;
}

// Template and control ids.
enum : UINT {
  IDD_ROW_EDIT = 147,
  IDC_ROW_EDIT_LIST = 10099,
  IDC_ROW_EDIT_UPDATE = 10164,
  IDC_ROW_EDIT_INSERT = 10163,
  IDC_ROW_EDIT_DELETE = 10015,
  IDC_ROW_EDIT_PREVIOUS = 10201,
  IDC_ROW_EDIT_NEXT = 10200,
  IDC_ROW_EDIT_CLEAR = 10199,
  IDC_ROW_EDIT_RESTORE = 10202,
};

class CRowEditDlg : public CDialog {
public:
  // Change codes of the row actions.
  enum { kInsert = 100, kUpdate = 101, kDelete = 102 };
  // Association kinds of a column's large-object files.
  enum : WORD { kNotAsked = 0xFFFF, kByExtension = 0, kByColumn = 1 };

  CRowEditDlg();
  ~CRowEditDlg() override;

  // The grid's row nRow (-1: none): the columns' names and data types come
  // from the grid's data source, in its column order.
  void SetGridSource(CLCGrid* pGrid, long nRow);

  // The form list's row nRow (-1: none): the change goes to strTable
  // through the view. The type arrays are the caller's.
  void SetListSource(CListCtrl* pList, IRowEditView* pView, int nRow, const CString& strTable,
                     CWordArray* pColumnTypes, CWordArray* pLocatorTypes, orlund::CListCtrlRt* pListObject,
                     const CStringArray& columnNames, const CStringArray& dataTypeTexts);

  BOOL OnInitDialog() override;

  CListCtrl* m_pListSource = nullptr;
  IRowEditView* m_pView = nullptr;
  CString m_strTableName;
  orlund::CListCtrlRt* m_pListObject = nullptr;

  CLCGrid* m_pGridSource = nullptr;
  CStringArray m_values;
  CStringArray m_oldValues;
  // A list row's values as read: per column, nonzero where it held NULL;
  // and the text each cell showed for its value, which left as it was
  // stands for that value (empty where the old values are not as read).
  CByteArray m_oldNulls;
  CStringArray m_readShown;
  CStringArray m_columnNames;
  int m_nCurrentRow = -1;
  CWordArray* m_pColumnTypes = nullptr;
  CWordArray* m_pLocatorTypes = nullptr;
  CStringArray m_dataTypeTexts;
  CWnd m_btnNext;
  CWnd m_btnPrevious;
  CWnd m_btnDelete;
  CWnd m_btnUpdate;
  CEditListCtrl m_list;
  int m_nLobColumns = 0;
  int m_nLocatorColumns = 0;
  // Per column: the file chosen for or opened from its large object (" "
  // for none), the time of a file opened for viewing, and the association
  // of its files (" " and kNotAsked until chosen).
  CStringArray m_files;
  std::vector<std::optional<time_t>> m_fileTimes;
  CStringArray m_associations;
  CWordArray m_associationKinds;

protected:
  void DoDataExchange(CDataExchange* pDX) override;
  afx_msg void OnUpdateRow();
  afx_msg void OnInsertRow();
  afx_msg void OnDeleteRow();
  afx_msg void OnPreviousRow();
  afx_msg void OnNextRow();
  afx_msg void OnClearValues();
  afx_msg void OnRestoreValues();
  afx_msg LRESULT OnReadOnlyRow(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

private:
  BOOL IsLobType(int nColumn) const;
  // Reads every value of the current row into the cells, the values and
  // the old values.
  void ReadRow();
  void StepRow(BOOL bForward);
  void ApplyRow(int nCode);
  // The value of each column as the row action hands it on.
  void CollectValues(int nCode);
  void EnableRowButtons(BOOL bEnable);
  void ForgetFiles();
  void SelectListRow(int nRow);
  void ApplyListRow(int nCode);
  // After a row action that wrote nothing: what was typed stays to correct.
  void KeepTypedRow(const CStringArray& values, const CStringArray& oldValues);
  // The list object's dependents graph, built on its first update where
  // the server has a key catalog; FALSE when it should be built and cannot.
  BOOL EnsureRelatedTables();
  // Opens a list column's stored large object; FALSE ends the step.
  BOOL OpenListValue(int nColumn);

  // The type arrays made from the grid, owned.
  CWordArray m_gridColumnTypes;
  CWordArray m_gridLocatorTypes;
};
