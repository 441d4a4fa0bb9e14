// CCtrlAttributes: the abstract attribute record of a form control, with
// the questions both programs ask every record (binding, statement
// participation, replacement values, default value, number format) and the
// base answers for records that do not hold them.
#pragma once

#include "afx/Object.h"
#include "afx/String.h"

class CSqlSource;

// The column a control shows: a table of the panel and a column of that
// table's collection; -1, -1 when unbound. Only the low 16 bits of the
// column index are stored.
struct CColumnBinding {
  LONG nTableIndex = -1;
  LONG nColumnIndex = -1;
  BOOL IsBound() const { return nTableIndex >= 0 && nColumnIndex >= 0; }
  bool operator==(const CColumnBinding&) const = default;
};

class CCtrlAttributes : public CObject {
  DECLARE_DYNAMIC(CCtrlAttributes)
public:
  void Serialize(CArchive& ar) override = 0;

  virtual const CColumnBinding* GetColumnBinding() const { return nullptr; }
  virtual void SetColumnBinding(const CColumnBinding&) {}
  // Every column the record names, so that changes to the form's tables
  // reach each: place 0 is its own binding (when it has one), the places
  // after it those of the records it holds (the LOB launches among a
  // multiple action's steps). Setting a place rewrites the record that
  // holds it.
  virtual int GetBindingPlaceCount() const { return GetColumnBinding() ? 1 : 0; }
  virtual CColumnBinding GetBindingPlace(int n) const {
    return n == 0 && GetColumnBinding() ? *GetColumnBinding() : CColumnBinding();
  }
  virtual void SetBindingPlace(int n, const CColumnBinding& binding) {
    if (n == 0) SetColumnBinding(binding);
  }
  virtual BOOL IsIgnoredOnSelect() const { return FALSE; }
  virtual BOOL IsIgnoredOnInsert() const { return FALSE; }
  virtual BOOL IsIgnoredOnDelete() const { return FALSE; }
  virtual BOOL IsIgnoredOnUpdateSet() const { return FALSE; }
  virtual BOOL IsIgnoredOnUpdateWhere() const { return FALSE; }
  virtual int GetReplaceValueCount() const { return 0; }
  virtual CSqlSource* GetReplaceValue(int) const { return nullptr; }
  virtual CString GetDefaultValue() const { return CString(); }
  virtual int GetDecimals() const { return 2; }
  virtual BOOL UsesThousandsSeparator() const { return TRUE; }
  virtual int GetNegativeFormat() const { return 1; }
  virtual BOOL IsScientific() const { return FALSE; }
  virtual BOOL IsPercentage() const { return FALSE; }
  virtual BOOL IsCurrency() const { return FALSE; }
  virtual int GetCurrencyPosition() const { return 0; }
  virtual CString GetCurrencySymbol() const { return CString("$"); }
  virtual BOOL IsHexDisplay() const { return FALSE; }
  virtual BOOL IsLowerCaseHex() const { return FALSE; }

  // A new record holds the designer's initial values. The user program's
  // own builders (generated forms, the object list) call this right after
  // making a record, so that it holds the user program's initial values
  // where the two differ: a text box's number format, a grid's save mode,
  // a button's open-form options. Records read from a form take what the
  // archive holds either way.
  virtual void ApplyUserProgramDefaults() {}

protected:
  CCtrlAttributes() = default;
  CCtrlAttributes(const CCtrlAttributes&) = default;
  CCtrlAttributes& operator=(const CCtrlAttributes&) = default;
};
