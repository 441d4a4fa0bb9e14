// The designer's form objects as a form archive stores them. Every object
// is the form library's object under the designer's class name, with the
// anchors and hidden properties of VwAnchoredOb.h; the data-bound kinds
// hold their descriptor (VwCtrlHolder.h) and write it in front of their
// own data. On the design surface the edits, the combo box and the list box
// show where their values come from, and a focused control window brings
// itself into view (DesignerObjectsHost.h). The user program registers its
// own classes of the same names. The list, grid and LOB image objects have
// files of their own (VwListGridObs.h, VwLOBImageOb.h).
#pragma once

#include "designer/DesignerObjectsHost.h"
#include "designer/SpinnerCtrl.h"
#include "designer/VwAnchoredOb.h"
#include "designer/VwCtrlHolder.h"
#include "trimvel/CtrlObs.h"
#include "trimvel/DrawObs.h"
#include "velmora/CorvelFormObs.h"

namespace vyr {

// A data object: its descriptor (the kind Ctrl) in front of the anchored
// library data; copies are made from its archive bytes.
template <class Base>
class CVwDataOb : public CVwAnchoredOb<Base>, public CVwCtrlHolder {
public:
  explicit CVwDataOb(const CRuntimeClass* pCtrlKind) : CVwCtrlHolder(pCtrlKind) {}
  CFormCtrl* GetFormCtrl() const override { return GetCtrl(); }
  CCorvelOb* Duplicate() const override { return DuplicateByArchive(*this); }
  void Serialize(CArchive& ar) override {
    SerializeCtrl(ar);
    this->SerializeLibrary(ar);
  }
  LRESULT RerouteWndMsg(UINT message, WPARAM wParam, LPARAM lParam) override {
    Base::RerouteWndMsg(message, wParam, lParam);
    return BringFocusedIntoView(*this, message);
  }
};

class CVwEdit : public CVwDataOb<CEditCtrlOb> {
  DECLARE_SERIAL(CVwEdit)
public:
  CVwEdit();
  void PaintCtrl(CDC* pDC) override;

protected:
  BOOL HidesProp(UINT nID) const override;
};

class CVwMLEdit : public CVwDataOb<CMLEditOb> {
  DECLARE_SERIAL(CVwMLEdit)
public:
  CVwMLEdit();
  void PaintCtrl(CDC* pDC) override;

protected:
  BOOL HidesProp(UINT nID) const override;
};

// A combo box shows, is handled and hit where its running window lies: its
// face from the rectangle's top (CComboRt::GetShownRect), so that the
// designer shows what the running combo box covers.
class CVwCombo : public CVwDataOb<CComboRt> {
  DECLARE_SERIAL(CVwCombo)
public:
  CVwCombo();
  void PaintCtrl(CDC* pDC) override;
  void SetRect(const CRect& rect) override;

protected:
  BOOL HidesProp(UINT nID) const override;
};

// A list box: its descriptor and, in a group of version 30, the
// multi-column flag, then the anchored library data.
class CVwListBox : public CVwDataOb<CListBoxRt> {
  DECLARE_SERIAL(CVwListBox)
public:
  CVwListBox();
  LONG m_bMultiColumn = 0;
  void Serialize(CArchive& ar) override;
  CPropOb* GetPropByID(UINT nID, BOOL bCreate = TRUE) override;
  void GetPropList(CUIntArray& ids, BOOL bAll = TRUE) override;
  // The window never rounds its height to whole items, and lays its items
  // out in columns when the flag is set.
  BOOL CreateCtrl(DWORD dwStyle1, DWORD dwStyle2) override;
  void PaintCtrl(CDC* pDC) override;

protected:
  BOOL HidesProp(UINT nID) const override;
};

class CVwBtn : public CVwDataOb<CBtnRteOb> {
  DECLARE_SERIAL(CVwBtn)
public:
  CVwBtn();
  // Replace the enable (visible) expression by the number, unless the
  // expression already gives it.
  void SetEnableValue(long nValue);
  void SetVisibleValue(long nValue);

protected:
  BOOL HidesProp(UINT nID) const override;
};

class CVwCheck : public CVwDataOb<CCheckRt> {
  DECLARE_SERIAL(CVwCheck)
public:
  CVwCheck();
  LRESULT RerouteWndMsg(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
  BOOL HidesProp(UINT nID) const override;
};

// A spinner: its minimum and maximum expressions are edited as expressions
// and offered to automation as "MinimumEq" and "MaximumEq"; its window's
// range, position and enabled state follow the expressions and the value
// variable. The view gives every spinner it adds a descriptor of its own
// (a CSpinnerCtrl), which the spinner owns but never stores; a copy starts
// without one.
class CVwSpinner : public CVwAnchoredOb<CSpinnerRt> {
  DECLARE_SERIAL(CVwSpinner)
public:
  CVwSpinner() = default;
  ~CVwSpinner() override;
  CVwSpinner(const CVwSpinner&) = delete;
  CVwSpinner& operator=(const CVwSpinner&) = delete;

  // Null until the view gives one.
  CSpinnerCtrl* GetSpinnerCtrl() const { return m_pSpinnerCtrl; }
  // Takes ownership; the previous descriptor is deleted.
  void SetSpinnerCtrl(CSpinnerCtrl* pCtrl);

  long GetMinimumEq() const { return GetMinimum(); }
  void SetMinimumEq(long nValue);
  long GetMaximumEq() const { return GetMaximum(); }
  void SetMaximumEq(long nValue);
  // Brings the up-down window in step with the expressions and the value
  // variable (nothing without a window).
  void UpdateSpinWindow();

  CPropOb* GetPropByID(UINT nID, BOOL bCreate = TRUE) override;
  const CCorvelDispatchMap* GetDispatchMap() const override;
  void GUIEvent(int nEvent) override;
  BOOL CreateCtrl(DWORD dwStyle1, DWORD dwStyle2) override;
  void OnStateChanged() override;
  LRESULT RerouteWndMsg(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
  BOOL HidesProp(UINT nID) const override;

private:
  CSpinnerCtrl* m_pSpinnerCtrl = nullptr;
};

// A label paints its own text (the library's label painting).
class CVwTextOb : public CVwAnchoredOb<CTextOb> {
  DECLARE_SERIAL(CVwTextOb)
public:
  void Paint(CDC* pDC) override;
};

#define VYR_DRAWING_OB(name, base)          \
  class name : public CVwAnchoredOb<base> { \
    DECLARE_SERIAL(name)                    \
  };
VYR_DRAWING_OB(CVwBorderOb, CBorderOb)
VYR_DRAWING_OB(CVwLineOb, CLineOb)
VYR_DRAWING_OB(CVwPolyLineOb, CPolyLineOb)
VYR_DRAWING_OB(CVwRectOb, CRectOb)
VYR_DRAWING_OB(CVwBitmapOb, CBitmapOb)
VYR_DRAWING_OB(CVwHiliteOb, CHiliteOb)
VYR_DRAWING_OB(CVwCircleOb, CCircleOb)
#undef VYR_DRAWING_OB

// The ActiveX host and the connector keep the library's data and
// stretching properties; they only hide what no designer object offers.
#define VYR_UNANCHORED_OB(name, base)                                   \
  class name : public base {                                            \
    DECLARE_SERIAL(name)                                                \
  public:                                                               \
    CPropOb* GetPropByID(UINT nID, BOOL bCreate = TRUE) override {      \
      return IsHiddenFromEveryObject(nID) ? nullptr : base::GetPropByID(nID, bCreate); \
    }                                                                   \
  };
VYR_UNANCHORED_OB(CVwGenericOcx, CGenericOcx)
VYR_UNANCHORED_OB(CVwConnectOb, CConnectOb)
#undef VYR_UNANCHORED_OB

// The designer's view object: it hides the form properties the designer
// does not offer (help context, view layers) and, after its properties
// change, keeps its background colour as the colour of new forms
// ("Options"/"FormColor"). Its bytes are the library view object's.
class CVyrViewOb : public CCorvelViewOb {
  DECLARE_SERIAL(CVyrViewOb)
public:
  CPropOb* GetPropByID(UINT nID, BOOL bCreate = TRUE) override;
  void OnUpdate(int nHint, LPARAM lParam) override;
};

// The frame object of a designer form: the form's caption and design size;
// the designer offers no "WhatsThisHelp" (null for its id). Its archive is
// the library's.
class CVyrFrameOb : public CCorvelFrameOb {
  DECLARE_SERIAL(CVyrFrameOb)
public:
  CPropOb* GetPropByID(UINT nID, BOOL bCreate = TRUE) override;
};

// Makes every designer form class (these, the list, grid and LOB image
// objects) the one a form archive creates by its stored name, over any
// other class of that name.
void RegisterFormObjectClasses();

}  // namespace vyr
