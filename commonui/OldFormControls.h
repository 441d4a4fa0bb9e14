// Reading the Forms 2.0 Form control of an old-format form, for either
// program's conversion of its controls into form objects: which kind of
// form object a control becomes, its properties, the form's tab order, a
// control's font as a form font, its place scaled from the form's measures
// to the target's, its maximum length as a length rule of the document, and
// the message naming the controls whose settings no form object carries.
// Each program's view hosts the control and makes its own objects.
#pragma once

#include "afx/Array.h"
#include "afx/Coll.h"
#include "afx/String.h"
#include "com/DispatchDriver.h"
#include "ui/Wnd.h"

class CExtLF;
class CVyrDoc;
struct IDispatch;

namespace oldform {

// The form object a control becomes.
enum class Kind { None, Combo, Button, Edit, Label };

// The kind a control is, by the first of the names it knows: "Style" a
// combo box, "TakeFocusOnClick" a button, "EnterKeyBehavior" a text box,
// "Caption" a label (check boxes, option and toggle buttons and frames
// too).
Kind KindOf(IDispatch* pControl);

// Property reads of a Forms 2.0 object; a failing one throws.
struct CProps {
  COleDispatchDriver& d;
  float Single(DISPID id) const;
  LONG Long(DISPID id) const;
  BOOL Bool(DISPID id) const;
  CString Text(DISPID id) const;
  // A property some kinds converted alike do not have: the default then.
  LONG LongOr(DISPID id, LONG nDefault) const;
  LPDISPATCH Object(DISPID id) const;
};

// The hosted Form control's dispatch (a new reference), or null.
LPDISPATCH FormDispatchOf(CWnd* pForm);

// The controls' ids in tab order; a control whose tab index is no place in
// the order, or that cannot be read, is left out.
void GetTabOrder(CWnd* pForm, CDWordArray& ids);

// The control's font as a form font; FALSE when it has none.
BOOL ConvertFont(IDispatch* pControl, CExtLF& font);

// The control's place in the target's measures.
CRect ScaledRect(const CProps& control, float fFormWidth, float fFormHeight, int nTargetWidth, int nTargetHeight);

// A text or combo box's maximum length as a length rule of the document
// on the control.
void AddLengthRule(CVyrDoc& doc, LONG nControlId, const CString& strName, LONG nMaxLength);

// The descriptor of the control map for the control's id, taken out of the
// map when it is of the kind the object holds (the object owns it then).
template <class T>
T* TakeDescriptor(CMapStringToOb& map, LONG nId) {
  CString strKey;
  strKey.Format("%ld", long(nId));
  CObject* pOb = nullptr;
  if (!map.Lookup(strKey, pOb)) return nullptr;
  T* pCtrl = dynamic_cast<T*>(pOb);
  if (pCtrl) map.RemoveKey(strKey);
  return pCtrl;
}

// Tells which controls could not be converted (locked combo boxes and
// buttons; text boxes both upper-case and with a password character);
// TRUE when none.
BOOL ReportUnconverted(const CStringArray& locked, const CStringArray& upperPassword);

}  // namespace oldform
