// IReferBackControl: what a control reference reads of the form control it
// names: the control's kind and window state, its list descriptor (the
// list source, its columns' SQL types and values), a check box's state and
// reference values, and a grid's cells. The user program's run-time
// objects (through the view) implement it; tests use fakes. Every
// operation has a neutral default, so an implementation answers only what
// its kind has.
#pragma once

#include "afx/Array.h"
#include "afx/String.h"

class IReferBackControl {
public:
  enum Kind { kindOther, kindEdit, kindMultiLineEdit, kindCheckBox, kindListBox, kindComboBox, kindListView, kindGrid };

  virtual ~IReferBackControl() = default;
  virtual Kind GetKind() const = 0;

  // ---- window ----
  virtual CString GetWindowText() const { return CString(); }
  // An edit the user typed into since its value was last set.
  virtual BOOL IsModified() const { return FALSE; }

  // ---- check box ----
  virtual BOOL IsChecked() const { return FALSE; }
  // The texts its attribute record gives a reference for the checked and
  // the unchecked state; both unchanged when the record holds none.
  virtual void GetReferBackValues(CString& /*checked*/, CString& /*unchecked*/) const {}

  // ---- list descriptor (list box, combo box, list view, grid) ----
  // The list-source caption of the attribute record.
  virtual CString GetListSourceCaption() const { return CString(); }
  // SQL type codes of the list columns; empty for a SELECT list not run yet.
  virtual void GetListColumnTypes(CWordArray& types) const { types.RemoveAll(); }
  virtual int GetListColumnCount() const { return 0; }
  // The values of list column (counted from 0), in list order.
  virtual void GetListColumnValues(int /*column*/, CStringArray& values) const { values.RemoveAll(); }

  // ---- list box, combo box, list view ----
  // List box: the selected entry; list view: the first selected item; -1
  // when none.
  virtual int GetSelectedIndex() const { return -1; }
  // The text shown for entry (list box) or the first-column text of item
  // (list view).
  virtual CString GetItemText(int /*index*/) const { return CString(); }
  // A combo box's entries.
  virtual void GetEntries(CStringArray& entries) const { entries.RemoveAll(); }

  // ---- grid (rows and columns counted from 0) ----
  virtual void GetGridColumnTypes(CWordArray& types) const { types.RemoveAll(); }
  virtual CString GetGridCellText(int /*row*/, int /*column*/) const { return CString(); }
  virtual int GetGridSelectedRow() const { return -1; }
  // Column and row of the current cell (-1 when none) and its text.
  virtual void GetGridCurrentCell(int& column, int& row, CString& /*text*/) const {
    column = row = -1;
  }
};
