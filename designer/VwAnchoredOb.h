// What every designer object with anchors adds to its library class: the
// two anchors, which stand in for the library's stretching properties in
// the property list and travel in the archive in the library's stretching
// fields (those stay 0 in memory, so nothing but the view moves a designer
// object by them), and the properties the designer does not offer.
#pragma once

#include "formmodel/FormObjectCtrl.h"
#include "velmora/CorvelOb.h"
#include "velmora/VelmoraRes.h"

namespace vyr {

// Hidden from the property list of every designer object.
inline BOOL IsHiddenFromEveryObject(UINT nID) { return nID == IDP_CORVEL_HELPCONTEXTID || nID == IDP_CORVEL_LAYER; }

class CVwAnchors : public IObjectAnchors {
public:
  LONG m_nAnchorHorz = 0;
  LONG m_nAnchorVert = 0;
  LONG GetAnchorHorz() const override { return m_nAnchorHorz; }
  LONG GetAnchorVert() const override { return m_nAnchorVert; }
  void SetAnchors(LONG nHorz, LONG nVert) override {
    m_nAnchorHorz = nHorz;
    m_nAnchorVert = nVert;
  }

  static BOOL IsAnchorProp(UINT nID) { return nID == IDP_CORVEL_FLEXHORZ || nID == IDP_CORVEL_FLEXVERT; }
  // The anchor choice ("AnchorHorz" for the horizontal stretching id,
  // "AnchorVert" for the vertical one), its choices in the order 0, 1, 2,
  // 4, 3; null for any other id.
  CPropOb* MakeAnchorProp(UINT nID);
};

template <class Base>
class CVwAnchoredOb : public Base, public CVwAnchors {
public:
  CPropOb* GetPropByID(UINT nID, BOOL bCreate = TRUE) override {
    if (IsHiddenFromEveryObject(nID) || HidesProp(nID)) return nullptr;
    if (IsAnchorProp(nID)) return bCreate ? MakeAnchorProp(nID) : nullptr;
    return Base::GetPropByID(nID, bCreate);
  }
  // The library's copy, with the anchors.
  CCorvelOb* Duplicate() const override {
    CCorvelOb* pCopy = Base::Duplicate();
    if (auto* pAnchors = dynamic_cast<CVwAnchors*>(pCopy)) pAnchors->SetAnchors(m_nAnchorHorz, m_nAnchorVert);
    return pCopy;
  }
  void Serialize(CArchive& ar) override { SerializeLibrary(ar); }

protected:
  // The ids this kind hides besides those every object hides.
  virtual BOOL HidesProp(UINT nID) const { return FALSE; }
  // The library's data, with the anchors in its stretching fields.
  void SerializeLibrary(CArchive& ar) {
    if (ar.IsStoring()) {
      this->m_nFlexHorz = m_nAnchorHorz;
      this->m_nFlexVert = m_nAnchorVert;
    }
    try {
      Base::Serialize(ar);
    } catch (...) {
      this->m_nFlexHorz = this->m_nFlexVert = 0;
      throw;
    }
    if (ar.IsLoading()) SetAnchors(this->m_nFlexHorz, this->m_nFlexVert);
    this->m_nFlexHorz = this->m_nFlexVert = 0;
  }
};

}  // namespace vyr
