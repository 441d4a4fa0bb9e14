// Small pieces the grid data source and the form view's SQL engine share:
// what a component call returned, the engine's message boxes, the kind of a
// form object by its class, the window and texts of an object's control and
// the text-box record behind a descriptor.
#pragma once

#include "afx/String.h"
#include "foundations/KoltWrappers.h"
#include "foundations/VyrColumnHost.h"
#include "win32/Win32.h"

class CCorvelOb;
class CFormCtrl;
class CTextBoxAttributes;
class CWnd;

// String ids of the engine's messages and status texts.
enum : UINT {
  IDS_ENG_CONNECTING = 32773,            // "正在連接伺服器..."
  IDS_ENG_DEFAULT_ONLY_ON_INSERT = 32794,
  IDS_ENG_CONFIRM_DELETE_N = 32800,      // "%1"
  IDS_ENG_CONFIRM_DELETE_ONE = 32803,
  IDS_ENG_ERROR = 32814,                 // "發生錯誤。"
  IDS_ENG_DELETING = 32830,
  IDS_ENG_INITIALIZING_FORM = 32902,
  IDS_ENG_INSERTING = 32933,
  IDS_ENG_CONFIRM_INSERT = 32939,
  IDS_ENG_NO_CHANGES = 32990,
  IDS_ENG_FETCH_NEEDS_SEARCH = 32991,
  IDS_ENG_NO_MORE_ROWS = 32992,
  IDS_ENG_FETCHING_ROW = 32995,
  IDS_ENG_ROLLBACK_N = 32998,            // "%1"
  IDS_ENG_SEARCHING = 33000,
  IDS_ENG_SERVER_UNDEFINED = 33001,      // "%1"
  IDS_ENG_TABLE_CHANGED = 33002,         // "%1"
  IDS_ENG_CONFIRM_UPDATE_N = 33003,      // "%1"
  IDS_ENG_CONFIRM_UPDATE_ONE = 33004,
  IDS_ENG_UPDATING = 33005,
  IDS_ENG_FETCHING_DATA = 33024,
  IDS_ENG_NO_WITH_HOLD = 33025,
  IDS_ENG_SQL_ERROR = 33195,             // "%s"
  IDS_ENG_LOADING = 33254,
  IDS_ENG_DELETE_ALL_ROWS = 33281,
  IDS_ENG_NO_COLUMN_VALUES = 33305,
  IDS_ENG_NO_PRIMARY_CHANGES = 33421,
  // Texts of this program's own range: a change by old values that would
  // reach no row or several rows is not made.
  IDS_ENG_ROW_CHANGED = 33960,
  IDS_ENG_SEVERAL_ROWS = 33961,          // "%1"
  IDS_ENG_ROW_NOT_IDENTIFIED = 33962,
  IDS_ENG_CONNECTION_LOST = 33963,
  IDS_ENG_LOB_FILE_NOT_SAVED = 33965,   // "%1"
  IDS_ENG_WRITTEN_ROW_GONE = 33966,
  IDS_ENG_CHANGE_UNDONE = 33986,        // "%1"
  // The unit of work ended without its changes; then what shows as pending
  // again, and what was undone alone (%1: the lines below, each on a line
  // of its own).
  IDS_ENG_UNIT_LOST = 33970,
  IDS_ENG_UNIT_LOST_PENDING = 33977,
  IDS_ENG_UNIT_LOST_UNDONE = 33979,
  IDS_ENG_UNIT_LOST_FORM_UPDATE = 33971,  // "%1" rows
  IDS_ENG_UNIT_LOST_FORM_INSERT = 33972,  // "%1" rows
  IDS_ENG_UNIT_LOST_FORM_DELETE = 33973,  // "%1" rows
  IDS_ENG_UNIT_LOST_GRID = 33974,         // "%1" the grid, "%2" rows
  IDS_ENG_UNIT_LOST_LIST = 33975,         // "%1" the list, "%2" rows
  IDS_ENG_UNIT_LOST_SQL = 33976,          // "%1" statements
  // A commit cancelled in its wait for another user's lock.
  IDS_ENG_COMMIT_CANCELLED = 33981,
  IDS_ENG_BROKEN_JOIN = 41610,          // "%1": the join
  IDS_ENG_BROKEN_SORT = 41611,          // "%1": the sort
  // The value sources of a list control, as its record names them.
  IDS_SOURCE_EXISTING = 32806,
  IDS_SOURCE_EXPLICIT = 32808,
  IDS_SOURCE_SELECT = 32937,
};

// An error code after which the unit of work is gone: the connection was
// lost, or the server rolled back (a deadlock or a lock wait that timed
// out).
BOOL IsUnitOfWorkLost(LONG nCode);

// A count of rows as the messages show it.
CString& FormatRowCount(CString& strOut, long nCount);

// The string with this id from the program's string tables.
CString EngineString(UINT nId);
// A message box with string nId, "%1" replaced by strArg.
int EngineMessageBox(UINT nId, UINT nType = MB_OK, const CString& strArg = CString());
// Why a value did not go into its host variable: the field and the value,
// which is none of the field's type.
CString UnboundValueText(const CString& strField, const CString& strValue);

// What one component call returned: nothing, an error object or another
// object (an SQL status). Takes over the reference.
class CKoltResult {
public:
  explicit CKoltResult(LPDISPATCH lpResult) : m_result(lpResult, TRUE) {}
  CKoltResult(const CKoltResult&) = delete;
  CKoltResult& operator=(const CKoltResult&) = delete;

  BOOL IsNothing() const { return m_result.m_lpDispatch == nullptr; }
  BOOL IsError();
  // The error code, or the SQLCODE of a status; 0 for nothing.
  LONG GetCode();
  CString GetDescription();
  CString GetSqlState();
  LONG GetRowCount();
  LPDISPATCH Get() const { return m_result.m_lpDispatch; }
  // Shows the description in a message box.
  void Show();

private:
  IAError m_result;
  int m_nIsError = -1;
};

// A statement the form runs unasked (a list's, a grid's rows) that the
// component refused because it would write (SQLCODE -817): the message
// names the control it fills and quotes the refusal. FALSE for any other
// result, which the caller reports as before.
BOOL ShowWriteRefused(CKoltResult& result, const CString& strControl);

// The run-time object's kind, by its class (the user program's own classes
// and the shared ones have the same names).
VyrControlKind ControlKindOf(const CObject* pOb);
BOOL IsListKind(VyrControlKind kind);
// The live window of the object's control, or null.
CWnd* ControlWindowOf(CCorvelOb* pOb);
CString ControlWindowText(CCorvelOb* pOb);
void SetControlWindowText(CCorvelOb* pOb, const CString& strText);
// Shows the user's own value in another form (checked, formatted): the
// field keeps its typed mark, so that a value not yet written is still
// asked about when the form closes.
void ReshowTypedText(CCorvelOb* pOb, const CString& strText);
// The text-box record (and its list kinds) of a descriptor, or null.
CTextBoxAttributes* TextBoxRecordOf(CFormCtrl* pCtrl);
// The record's list-source caption compared with the caption of nId.
BOOL HasListSource(CFormCtrl* pCtrl, UINT nCaptionId);

// Items of a list box or combo box window (bCombo) by their messages.
int ListItemCount(CWnd* pWnd, BOOL bCombo);
CString ListItemText(CWnd* pWnd, BOOL bCombo, int nIndex);
int ListSelection(CWnd* pWnd, BOOL bCombo);
// The index of the item equal to strText (exact, from the first), or -1.
int FindListItemExact(CWnd* pWnd, BOOL bCombo, const CString& strText);

class IFormGridWindow;
// The live grid window of a form's grid object, or null.
IFormGridWindow* FormGridOf(CCorvelOb* pOb);
// The row a form's grid stands on: its selected row, else the row of its
// current cell; -1 when there is none.
long GridCurrentRow(IFormGridWindow& grid);
// The value of a grid row's cell in a display column, without the
// column's display format ("" outside the grid).
CString GridCellText(IFormGridWindow& grid, long nRow, int nColumn);
// The display position of the grid's column of that name, or -1.
int FindGridColumn(IFormGridWindow& grid, const CString& strName);
