// The designer's form objects as a form archive stores them. Every object
// is the form library's object under the designer's class name; the
// data-bound kinds hold their descriptor (VwCtrlHolder.h) and write it in
// front of the library's data. The designer view builds its editing
// behaviour on these classes; the user program registers its own classes
// of the same names. The list, grid and LOB image objects have files of
// their own (VwListGridObs.h, VwLOBImageOb.h).
#pragma once

#include "designer/VwCtrlHolder.h"
#include "trimvel/CtrlObs.h"
#include "trimvel/DrawObs.h"
#include "velmora/CorvelFormObs.h"

namespace vyr {

#define VYR_DATA_OB(name, base, ctrl)                          \
  class name : public base, public CVwCtrlHolder {             \
    DECLARE_SERIAL(name)                                       \
  public:                                                      \
    name();                                                    \
    CFormCtrl* GetFormCtrl() const override { return GetCtrl(); } \
    CCorvelOb* Duplicate() const override;                     \
    void Serialize(CArchive& ar) override {                    \
      SerializeCtrl(ar);                                       \
      base::Serialize(ar);                                     \
    }                                                          \
  };

#define VYR_PLAIN_OB(name, base) \
  class name : public base {     \
    DECLARE_SERIAL(name)         \
  };

VYR_DATA_OB(CVwEdit, CEditCtrlOb, CTextBoxCtrl)
VYR_DATA_OB(CVwMLEdit, CMLEditOb, CTextBoxCtrl)
VYR_DATA_OB(CVwCombo, CComboRt, CComboBoxCtrl)
VYR_DATA_OB(CVwBtn, CBtnRteOb, CActionBtnCtrl)
VYR_DATA_OB(CVwCheck, CCheckOb, CCheckBoxCtrl)

// A list box: its descriptor and, in a group of version 30, the
// multi-column flag, then the library's data.
class CVwListBox : public CListBoxOb, public CVwCtrlHolder {
  DECLARE_SERIAL(CVwListBox)
public:
  CVwListBox();
  CFormCtrl* GetFormCtrl() const override { return GetCtrl(); }
  CCorvelOb* Duplicate() const override;
  LONG m_bMultiColumn = 0;
  void Serialize(CArchive& ar) override;
};

VYR_PLAIN_OB(CVwTextOb, CTextOb)
VYR_PLAIN_OB(CVwBorderOb, CBorderOb)
VYR_PLAIN_OB(CVwLineOb, CLineOb)
VYR_PLAIN_OB(CVwSpinner, CSpinnerOb)
VYR_PLAIN_OB(CVwPolyLineOb, CPolyLineOb)
VYR_PLAIN_OB(CVwRectOb, CRectOb)
VYR_PLAIN_OB(CVwBitmapOb, CBitmapOb)
VYR_PLAIN_OB(CVwHiliteOb, CHiliteOb)
VYR_PLAIN_OB(CVwCircleOb, CCircleOb)
VYR_PLAIN_OB(CVwGenericOcx, CGenericOcx)
VYR_PLAIN_OB(CVwConnectOb, CConnectOb)

#undef VYR_DATA_OB
#undef VYR_PLAIN_OB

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
