// IFormObjects: the form a record works with, passed to it by the caller
// (the designer view or the user program's form view), never found through
// "the active view". It answers which controls are on the form and gives a
// control's name and current value text by control id.
#pragma once

#include "afx/String.h"
#include "formmodel/ValueCheck.h"

class IFormObjects {
public:
  virtual ~IFormObjects() = default;

  // TRUE when an object of the form has this name, its letters in any case
  // (as the user program finds a control by name).
  virtual BOOL HasObjectNamed(const CString& strName) const = 0;
  // The name of the object with the control id; FALSE when there is none.
  virtual BOOL GetObjectName(int nControlId, CString& strName) const = 0;
  virtual BOOL SetObjectName(int nControlId, const CString& strName) = 0;
  // The caption text of the object (the designer's button captions); the
  // defaults answer that the form keeps none.
  virtual BOOL GetObjectText(int nControlId, CString& strText) const { return FALSE; }
  virtual BOOL SetObjectText(int nControlId, const CString& strText) { return FALSE; }
  // The control's current value text (window text, list selection...);
  // FALSE when the form has no data object with the control id.
  virtual BOOL GetValueText(int nControlId, CString& strText) const = 0;
  // Tells the user that the control's value was refused and puts the focus
  // on it (the user program's rule-violation display).
  virtual void ReportRefusedValue(int nControlId, const CString& strMessage) = 0;
  // Puts the focus on the control's window.
  virtual void SetFocusTo(int nControlId) {}
  // The name of the form's bound column of the control (list and grid
  // controls name their values by it); FALSE when the form knows none.
  virtual BOOL GetBoundColumnName(int nControlId, CString& strName) const { return FALSE; }
  // Tests a text for a typed kind; the user program's rules engine checks
  // with the locale's forms. A refusal's message is the data-type rule's,
  // naming strFieldName, or the control when that is empty. The default is
  // the plain check.
  virtual BOOL CheckTypedValue(int nControlId, CValueCheck::Kind kind, const CString& strText,
                               const CString& strFieldName, VARIANT& out, CString& strMessage) {
    if (CValueCheck::CheckTyped(kind, strText, out)) return TRUE;
    CString strName(strFieldName);
    if (strName.IsEmpty()) GetObjectName(nControlId, strName);
    strMessage = CValueCheck::RefusalText(kind, strName);
    return FALSE;
  }
};
