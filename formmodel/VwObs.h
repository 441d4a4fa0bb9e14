// The designer's form objects as a form archive stores them. Every object
// is the form library's object under the designer's class name; the
// data-bound kinds first write their control descriptor (its Serialize, no
// class tag) and then the library's data, and on loading make a descriptor
// of their own kind and read it back in the same order. The designer view
// builds its editing behaviour on these classes; the user program registers
// its own classes of the same names.
#pragma once

#include "formmodel/FormCtrl.h"
#include "formmodel/ListGridSettings.h"
#include "trimvel/CtrlObs.h"
#include "trimvel/DrawObs.h"
#include "velmora/CorvelFormObs.h"

namespace vyr {

// The descriptor a data-bound designer object holds (owned).
class CVwCtrlHolder {
public:
  virtual ~CVwCtrlHolder();
  CVwCtrlHolder(const CVwCtrlHolder&) = delete;
  CVwCtrlHolder& operator=(const CVwCtrlHolder&) = delete;

  CFormCtrl* GetCtrl() const { return m_pCtrl ? m_pCtrl : MakeDefaultCtrl(); }
  // Takes ownership; the previous descriptor is deleted.
  void SetCtrl(CFormCtrl* pCtrl);
  // FALSE until a descriptor was made, read or set (GetCtrl makes one).
  BOOL HasCtrl() const { return m_pCtrl != nullptr; }
  const CRuntimeClass* GetCtrlClass() const { return m_pKind; }

protected:
  explicit CVwCtrlHolder(const CRuntimeClass* pKind);
  // Storing writes the descriptor; loading replaces it by one read from the
  // archive only when the whole descriptor was read.
  void SerializeCtrl(CArchive& ar);

private:
  CFormCtrl* MakeDefaultCtrl() const;

  const CRuntimeClass* m_pKind;
  mutable CFormCtrl* m_pCtrl = nullptr;
};

// A data object's copy (a drag-copy): the object made again from its own
// archive bytes, so that it carries a copy of the descriptor and of every
// setting, never the original's descriptor.
CCorvelOb* DuplicateByArchive(const CCorvelOb& ob);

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

// A grid control: its descriptor, then its display settings
// (ListGridSettings.h), then the library's data.
class CVwGridCtrlOb : public CCorvelCtrl, public CVwCtrlHolder {
  DECLARE_SERIAL(CVwGridCtrlOb)
public:
  CVwGridCtrlOb();
  CFormCtrl* GetFormCtrl() const override { return GetCtrl(); }
  CCorvelOb* Duplicate() const override;
  CGridCtrlSettings m_settings;
  CString GetBaseCode() const override { return "GridCtrl"; }
  void Serialize(CArchive& ar) override;
};

// A LOB image control: its descriptor, then the part both programs' LOB
// objects share (SerializeLOBImageData), then the library's data.
class CVwLOBImageOb : public CCorvelCtrl, public CVwCtrlHolder {
  DECLARE_SERIAL(CVwLOBImageOb)
public:
  CVwLOBImageOb();
  CFormCtrl* GetFormCtrl() const override { return GetCtrl(); }
  CCorvelOb* Duplicate() const override;
  CString m_strFileName;  // a file shown when the form starts
  void Serialize(CArchive& ar) override;
};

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

// A list control: its descriptor, then its display settings
// (ListGridSettings.h), then the library's data.
class CVwListExtCtrlOb : public CListCtrlOb, public CVwCtrlHolder {
  DECLARE_SERIAL(CVwListExtCtrlOb)
public:
  CVwListExtCtrlOb();
  CFormCtrl* GetFormCtrl() const override { return GetCtrl(); }
  CCorvelOb* Duplicate() const override;
  CListCtrlSettings m_settings;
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

// Makes every class above creatable by its stored name.
void RegisterFormObjectClasses();

}  // namespace vyr

// The LOB image object's archive between its descriptor and the library's
// data: background and text colours (32-bit each), the stored file name,
// and the object's embedded record (a group of its own, empty so far).
void SerializeLOBImageData(CArchive& ar, CCorvelCtrl& ob, CString& strFileName);

// The descriptor the designer object holds, null for other objects.
CFormCtrl* GetObjectCtrl(CObject* pOb);
// Its control id, -1 for objects without a descriptor.
LONG GetObjectCtrlId(CObject* pOb);
