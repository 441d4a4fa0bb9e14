// The designer objects' descriptors and their copies.
#include "designer/VwCtrlHolder.h"

#include "velmora/CorvelUndo.h"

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

}  // namespace vyr
