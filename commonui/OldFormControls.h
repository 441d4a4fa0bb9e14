// The conversion of an old-format form's Forms 2.0 controls into form
// objects, for either program: each control, in tab order, becomes a form
// object scaled from the form's measures to the frame's (combo boxes,
// command buttons, text boxes single- or multi-line, and labels); a text or
// combo box with a maximum length gets a length rule. Settings no form
// object can carry (a locked combo box or button, a password character on
// an upper-case text box) are collected for the program, which tells the
// user in its own words (the user program refuses such a form, the
// designer converts it). Each program's view hosts the Form control and
// gives the objects of its own classes through IOldFormObjects.
#pragma once

#include "afx/Array.h"
#include "afx/Coll.h"
#include "afx/String.h"
#include "com/DispatchDriver.h"
#include "ui/Wnd.h"

class CActionBtnCtrl;
class CComboBoxCtrl;
class CCorvelCtrl;
class CCorvelOb;
class CCorvelView;
class CExtLF;
class CFormCtrl;
class CTextBoxCtrl;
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

// What the conversion asks of the program: the objects of its own classes.
class IOldFormObjects {
public:
  // Gives the document a view object of the program's class when it has
  // none.
  virtual void EnsureViewOb() = 0;
  virtual CCorvelOb* NewLabel() = 0;
  virtual CCorvelCtrl* NewButton() = 0;
  virtual CCorvelCtrl* NewCombo() = 0;
  virtual CCorvelCtrl* NewEdit(BOOL bMultiLine) = 0;
  // The object takes the control map's descriptor (null: the map has none
  // for the control's id nId).
  virtual void SetButtonDescriptor(CCorvelOb* pButton, CActionBtnCtrl* pDescriptor, LONG nId) = 0;
  virtual void SetComboDescriptor(CCorvelOb* pCombo, CComboBoxCtrl* pDescriptor, LONG nId) = 0;
  virtual void SetEditDescriptor(CCorvelOb* pEdit, CTextBoxCtrl* pDescriptor, LONG nId) = 0;
  // A button's default flag, and its enabled and visible states, which a
  // button keeps in its own way.
  virtual void SetButtonDefault(CCorvelOb* pButton, BOOL bDefault) = 0;
  virtual void SetButtonStates(CCorvelOb* pButton, long nEnabled, long nVisible) = 0;

protected:
  ~IOldFormObjects() = default;
};

// The names of the controls whose settings no form object carries.
struct CUnconverted {
  CStringArray locked;         // locked combo boxes and command buttons
  CStringArray upperPassword;  // upper-case text boxes with a password character
};

// Converts the controls of the hosted Form control into objects of the
// view and rules of the document, and names in unconverted the settings
// that were left behind; FALSE when the form itself cannot be read. A
// control that cannot be read is left out.
BOOL ConvertControls(CWnd* pForm, CCorvelView& view, CVyrDoc& doc, IOldFormObjects& objects,
                     CUnconverted& unconverted);

// The user program's refusal of a form with controls it cannot carry:
// one message per list; TRUE when both are empty.
BOOL ReportUnconverted(const CStringArray& locked, const CStringArray& upperPassword);

}  // namespace oldform
