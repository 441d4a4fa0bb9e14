// The designer's form objects: descriptor first, then the library's data.
#include "designer/VwObs.h"

#include "afx/WinApp.h"
#include "designer/VwLOBImageOb.h"
#include "designer/VwListGridObs.h"
#include "formmodel/ActionBtnCtrl.h"
#include "formmodel/CheckBoxCtrl.h"
#include "formmodel/ComboBoxCtrl.h"
#include "formmodel/ListBoxCtrl.h"
#include "formmodel/TextBoxCtrl.h"
#include "velmora/VelmoraRes.h"

namespace vyr {

#define VYR_IMPLEMENT_DATA_OB(name, base, ctrl)         \
  IMPLEMENT_SERIAL(name, base, 1)                       \
  name::name() : CVwCtrlHolder(RUNTIME_CLASS(ctrl)) {} \
  CCorvelOb* name::Duplicate() const { return DuplicateByArchive(*this); }

VYR_IMPLEMENT_DATA_OB(CVwEdit, CEditCtrlOb, CTextBoxCtrl)
VYR_IMPLEMENT_DATA_OB(CVwMLEdit, CMLEditOb, CTextBoxCtrl)
VYR_IMPLEMENT_DATA_OB(CVwCombo, CComboRt, CComboBoxCtrl)
VYR_IMPLEMENT_DATA_OB(CVwListBox, CListBoxOb, CListBoxCtrl)
VYR_IMPLEMENT_DATA_OB(CVwBtn, CBtnRteOb, CActionBtnCtrl)
VYR_IMPLEMENT_DATA_OB(CVwCheck, CCheckOb, CCheckBoxCtrl)
#undef VYR_IMPLEMENT_DATA_OB

void CVwListBox::Serialize(CArchive& ar) {
  CVersionInfo vi(ar, this, 30);
  SerializeCtrl(ar);
  if (ar.IsStoring()) {
    vi.Mark();
    ar << m_bMultiColumn;
  } else if (vi.IsMark()) {
    if (vi.GetVer() == 30) ar >> m_bMultiColumn;
    else vi.GotoMark();
  }
  CListBoxOb::Serialize(ar);
}

IMPLEMENT_SERIAL(CVwTextOb, CTextOb, 1)
IMPLEMENT_SERIAL(CVwBorderOb, CBorderOb, 1)
IMPLEMENT_SERIAL(CVwLineOb, CLineOb, 1)
IMPLEMENT_SERIAL(CVwSpinner, CSpinnerOb, 1)
IMPLEMENT_SERIAL(CVwPolyLineOb, CPolyLineOb, 1)
IMPLEMENT_SERIAL(CVwRectOb, CRectOb, 1)
IMPLEMENT_SERIAL(CVwBitmapOb, CBitmapOb, 1)
IMPLEMENT_SERIAL(CVwHiliteOb, CHiliteOb, 1)
IMPLEMENT_SERIAL(CVwCircleOb, CCircleOb, 1)
IMPLEMENT_SERIAL(CVwGenericOcx, CGenericOcx, 1)
IMPLEMENT_SERIAL(CVwConnectOb, CConnectOb, 1)
IMPLEMENT_SERIAL(CVyrFrameOb, CCorvelFrameOb, 1)
IMPLEMENT_SERIAL(CVyrViewOb, CCorvelViewOb, 1)

CPropOb* CVyrViewOb::GetPropByID(UINT nID, BOOL bCreate) {
  if (nID == IDP_CORVEL_HELPCONTEXTID || nID == IDP_CORVEL_VIEWLAYERS) return nullptr;
  return CCorvelViewOb::GetPropByID(nID, bCreate);
}

void CVyrViewOb::OnUpdate(int nHint, LPARAM lParam) {
  CCorvelViewOb::OnUpdate(nHint, lParam);
  if (CWinApp* pApp = AfxGetApp()) pApp->WriteProfileInt("Options", "FormColor", int(m_crBkgnd));
}

CPropOb* CVyrFrameOb::GetPropByID(UINT nID, BOOL bCreate) {
  return nID == IDP_CORVEL_WHATSTHISHELP ? nullptr : CCorvelFrameOb::GetPropByID(nID, bCreate);
}

void RegisterFormObjectClasses() {
  CRuntimeClass* const classes[] = {
      RUNTIME_CLASS(CVwEdit),       RUNTIME_CLASS(CVwMLEdit),        RUNTIME_CLASS(CVwCombo),
      RUNTIME_CLASS(CVwListBox),    RUNTIME_CLASS(CVwBtn),           RUNTIME_CLASS(CVwCheck),
      RUNTIME_CLASS(CVwGridCtrlOb), RUNTIME_CLASS(CVwLOBImageOb),    RUNTIME_CLASS(CVwListExtCtrlOb),
      RUNTIME_CLASS(CVwTextOb),     RUNTIME_CLASS(CVwBorderOb),      RUNTIME_CLASS(CVwLineOb),
      RUNTIME_CLASS(CVwSpinner),    RUNTIME_CLASS(CVwPolyLineOb),    RUNTIME_CLASS(CVwRectOb),
      RUNTIME_CLASS(CVwBitmapOb),   RUNTIME_CLASS(CVwHiliteOb),      RUNTIME_CLASS(CVwCircleOb),
      RUNTIME_CLASS(CVwGenericOcx), RUNTIME_CLASS(CVwConnectOb),     RUNTIME_CLASS(CVyrFrameOb),
      RUNTIME_CLASS(CVyrViewOb),
  };
  // Registered again so that they win their names over the user program's
  // classes of the same names, which the designer links too.
  for (CRuntimeClass* pClass : classes) CRuntimeClass::Register(pClass);
}

}  // namespace vyr
