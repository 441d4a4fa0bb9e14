// The designer's list control and grid control objects: each writes its
// descriptor, then its display settings (formmodel/ListGridSettings.h),
// then the library's data. The list carries its anchors in the library's
// stretching fields (VwAnchoredOb.h); the grid keeps the library's
// stretching properties.
#pragma once

#include "designer/VwAnchoredOb.h"
#include "designer/VwCtrlHolder.h"
#include "formmodel/ListGridSettings.h"
#include "trimvel/CtrlObs.h"

namespace vyr {

class CVwGridCtrlOb : public CCorvelCtrl, public CVwCtrlHolder {
  DECLARE_SERIAL(CVwGridCtrlOb)
public:
  CVwGridCtrlOb();
  CFormCtrl* GetFormCtrl() const override { return GetCtrl(); }
  CCorvelOb* Duplicate() const override;
  CGridCtrlSettings m_settings;
  CString GetBaseCode() const override { return "GridCtrl"; }
  CPropOb* GetPropByID(UINT nID, BOOL bCreate = TRUE) override;
  void Serialize(CArchive& ar) override;
};

class CVwListExtCtrlOb : public CVwAnchoredOb<CListCtrlOb>, public CVwCtrlHolder, public IListSettingsSource {
  DECLARE_SERIAL(CVwListExtCtrlOb)
public:
  CVwListExtCtrlOb();
  CFormCtrl* GetFormCtrl() const override { return GetCtrl(); }
  CCorvelOb* Duplicate() const override;
  CListCtrlSettings m_settings;
  void GetListSettings(CListCtrlSettings& settings) const override { settings = m_settings; }
  LRESULT RerouteWndMsg(UINT message, WPARAM wParam, LPARAM lParam) override;
  void Serialize(CArchive& ar) override;
};

}  // namespace vyr
