// The designer's form objects: descriptor first, then the library's data.
#include "formmodel/VwObs.h"

#include "afx/WinApp.h"
#include "formmodel/ActionBtnCtrl.h"
#include "formmodel/CheckBoxCtrl.h"
#include "formmodel/ComboBoxCtrl.h"
#include "formmodel/GridCtrl.h"
#include "formmodel/LOBImageCtrl.h"
#include "formmodel/ListBoxCtrl.h"
#include "formmodel/ListExtCtrl.h"
#include "formmodel/TextBoxCtrl.h"
#include "velmora/CorvelUndo.h"
#include "velmora/VelmoraRes.h"

namespace vyr {

// The default descriptor is made when first asked for: an object read
// from a form file gets the one read instead, so making one for it first
// was wasted work per control.
CVwCtrlHolder::CVwCtrlHolder(const CRuntimeClass* pKind) : m_pKind(pKind) {}

CFormCtrl* CVwCtrlHolder::MakeDefaultCtrl() const {
  m_pCtrl = static_cast<CFormCtrl*>(m_pKind->CreateObject());
  return m_pCtrl;
}

CVwCtrlHolder::~CVwCtrlHolder() { delete m_pCtrl; }

void CVwCtrlHolder::SetCtrl(CFormCtrl* pCtrl) {
  if (pCtrl == m_pCtrl) return;
  delete m_pCtrl;
  m_pCtrl = pCtrl;
}

void CVwCtrlHolder::SerializeCtrl(CArchive& ar) {
  if (ar.IsStoring()) {
    GetCtrl()->Serialize(ar);
    return;
  }
  CFormCtrl* pCtrl = static_cast<CFormCtrl*>(m_pKind->CreateObject());
  try {
    pCtrl->Serialize(ar);
  } catch (...) {
    delete pCtrl;
    throw;
  }
  SetCtrl(pCtrl);
}

CCorvelOb* DuplicateByArchive(const CCorvelOb& ob) {
  CCorvelBytes bytes;
  CorvelStoreOb(&ob, bytes);
  CCorvelOb* pCopy = CorvelLoadOb(bytes);
  pCopy->SetZoom(ob.GetZoom());
  return pCopy;
}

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
IMPLEMENT_SERIAL(CVwGridCtrlOb, CCorvelCtrl, 1)
// A new grid shows its headers and lines and may be edited.
CVwGridCtrlOb::CVwGridCtrlOb() : CVwCtrlHolder(RUNTIME_CLASS(CGridCtrl)) {
  m_settings.bShowColumnHeaders = m_settings.bShowRowHeaders = m_settings.bShowGrid = TRUE;
}
// The user program reads LOB image objects with schema 0.
IMPLEMENT_SERIAL(CVwLOBImageOb, CCorvelCtrl, 0)
CVwLOBImageOb::CVwLOBImageOb() : CVwCtrlHolder(RUNTIME_CLASS(CLOBImageCtrl)) {}
CCorvelOb* CVwLOBImageOb::Duplicate() const { return DuplicateByArchive(*this); }
CCorvelOb* CVwGridCtrlOb::Duplicate() const { return DuplicateByArchive(*this); }
VYR_IMPLEMENT_DATA_OB(CVwListExtCtrlOb, CListCtrlOb, CListExtCtrl)
#undef VYR_IMPLEMENT_DATA_OB

void CVwLOBImageOb::Serialize(CArchive& ar) {
  SerializeCtrl(ar);
  SerializeLOBImageData(ar, *this, m_strFileName);
  CCorvelCtrl::Serialize(ar);
}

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

void CVwListExtCtrlOb::Serialize(CArchive& ar) {
  SerializeCtrl(ar);
  CVersionInfo earlier(ar, this, 1);
  if (ar.IsLoading() && IsEarlierListGridLayout(ar)) ReadEarlierListSettings(ar, earlier, m_settings);
  else SerializeListCtrlSettings(ar, *this, m_settings);
  CListCtrlOb::Serialize(ar);
}

void CVwGridCtrlOb::Serialize(CArchive& ar) {
  SerializeCtrl(ar);
  // An earlier grid has the library's data right after its descriptor.
  if (!(ar.IsLoading() && IsEarlierListGridLayout(ar))) SerializeGridCtrlSettings(ar, *this, m_settings);
  CCorvelCtrl::Serialize(ar);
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

}  // namespace vyr

void SerializeLOBImageData(CArchive& ar, CCorvelCtrl& ob, CString& strFileName) {
  if (ar.IsStoring()) {
    ar << DWORD(ob.GetBkgndColor()) << DWORD(ob.GetColor()) << strFileName;
  } else {
    DWORD dwBack = 0, dwText = 0;
    CString strFile;
    ar >> dwBack >> dwText >> strFile;
    ob.SetBkgndColor(dwBack);
    ob.SetColor(dwText);
    strFileName = strFile;
  }
  // The embedded record: its own group, so that a later version's fields
  // are stepped over by this one.
  CVersionInfo vi(ar, &ob, 1);
  if (ar.IsStoring()) vi.Mark();
  else if (CorvelReadGroup(ar, vi, 1)) CorvelEndGroup(vi);
}

namespace vyr {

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
  for (CRuntimeClass* pClass : classes)
    if (!CRuntimeClass::FromName(pClass->m_lpszClassName)) CRuntimeClass::Register(pClass);
}

}  // namespace vyr

CFormCtrl* GetObjectCtrl(CObject* pOb) {
  auto* pHolder = dynamic_cast<vyr::CVwCtrlHolder*>(pOb);
  return pHolder ? pHolder->GetCtrl() : nullptr;
}

LONG GetObjectCtrlId(CObject* pOb) {
  CFormCtrl* pCtrl = GetObjectCtrl(pOb);
  return pCtrl ? pCtrl->GetControlID() : -1;
}
