// IVyrColumnHost: what a bound column asks of the form view that holds it
// and of the application behind that view: the NULL texts of the options,
// the number format and kind of its control, other controls by name, the
// view's formula checks, and the view's side of a large-object launch (the
// type dialog and fetch, temporary files, the file dialog, the Update
// action). The user program's view implements it; tests use fakes.
#pragma once

#include "afx/Array.h"
#include "afx/String.h"
#include "com/OleAuto.h"

class CVyrColumn;

// A control's number and text display settings, read from its attribute
// record.
struct CColumnNumberFormat {
  int nDecimals = 2;
  BOOL bThousands = FALSE;
  int nNegativeFormat = 0;  // 0..4, a NUMBERFMT NegativeOrder
  BOOL bScientific = FALSE;
  BOOL bPercent = FALSE;
  BOOL bCurrency = FALSE;
  int nCurrencyPosition = 0;  // a CURRENCYFMT PositiveOrder
  CString strCurrencySymbol;  // at most 31 characters are used
  BOOL bHex = FALSE;
  BOOL bHexLowerCase = FALSE;
};

// The kinds of run-time object the column tells apart.
enum class VyrControlKind { none, edit, multiLineEdit, checkBox, listBox, comboBox, listView, grid, button, lobImage, other };

class IVyrColumnHost {
public:
  virtual ~IVyrColumnHost() = default;

  // ---- options of the application ----
  // The text a user types to mean NULL ("Options", "EnterNullAs").
  virtual const CString& GetEnterNullAs() const = 0;
  // The text shown for NULL ("Options", "DisplayNullAs").
  virtual const CString& GetDisplayNullText() const = 0;

  // ---- controls ----
  // The number format of the control with this id; FALSE when the view has
  // no run-time object or descriptor for it.
  virtual BOOL GetNumberFormat(int nCtrlId, CColumnNumberFormat& out) = 0;
  // The name the designer gave the control; FALSE when the view has no
  // run-time object or descriptor for it.
  virtual BOOL GetControlName(int nCtrlId, CString& out) = 0;
  virtual VyrControlKind GetControlKind(int nCtrlId) = 0;
  // Sets the window text of the control.
  virtual void SetControlText(int nCtrlId, const CString& text) = 0;
  // The column of the bound control with this name (compared in upper
  // case); null when the control, its descriptor or its column is missing.
  virtual CVyrColumn* FindColumnByControlName(const CString& name) = 0;
  // The current text of the named control (a list box's selected item,
  // empty when none; else its window text); FALSE when there is no such
  // control.
  virtual BOOL GetControlTextByName(const CString& name, CString& out) = 0;

  // ---- formulas ----
  // Checks that every name is a bound control and that none leads back to
  // the owner of the formula; shows its own messages.
  virtual BOOL CheckFormulaReferences(CVyrColumn& owner, CStringArray& names) = 0;
  // Evaluates the column's formula and shows the result in its control.
  virtual BOOL EvaluateFormula(CVyrColumn* pColumn) = 0;
  virtual void SetFormulaError(BOOL bError) = 0;

  // ---- large objects ----
  // Mode 0 asks the value's file type and fetches it, 1 only fetches, 3
  // only asks; see the view's launch operation.
  virtual BOOL LaunchValue(int nMode, short nSqlType, VARIANT* pValue, CString& file, CString& extension,
                           BOOL* pMappingMode, CStringArray* pMappingValues, CStringArray* pMappingExtensions) = 0;
  // The view deletes these files when it closes.
  virtual void AddTempFile(const CString& path) = 0;
  // The Update action for the current row.
  virtual void UpdateRow() = 0;
  // The text typed into the column's viewer goes to its file, so that
  // another program opens what the form shows; FALSE after a message when
  // it could not.
  virtual BOOL SaveLobViewerText(CVyrColumn&) { return TRUE; }
  // The column's viewer shows what its file holds now (another program may
  // have changed it), as a change of the row when it differs.
  virtual void ShowLobFile(CVyrColumn&) {}
  // A file-open dialog for an existing file; FALSE when cancelled.
  virtual BOOL PromptForLobFile(const CString& initialName, CString& chosen) = 0;
  // The Shift key is held (asynchronous key state).
  virtual BOOL IsShiftKeyDown() = 0;
  // Owner window for the shell's launch; null when none.
  virtual HWND GetMainWindow() = 0;
};
