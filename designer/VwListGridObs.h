// The designer's list control and grid control objects: each writes its
// descriptor, then (through its base) its display settings
// (formmodel/ListGridSettings.h) and the library's data. The list carries
// its anchors in the library's stretching fields (VwAnchoredOb.h); the grid
// keeps the library's stretching properties.
#pragma once

#include "designer/GridCtrlRt.h"
#include "designer/ListCtrlRt.h"
#include "designer/VwAnchoredOb.h"
#include "designer/VwCtrlHolder.h"

namespace vyr {

class CVwGridCtrlOb : public CGridCtrlRt, public CVwCtrlHolder {
  DECLARE_SERIAL(CVwGridCtrlOb)
public:
  CVwGridCtrlOb();
  CFormCtrl* GetFormCtrl() const override { return GetCtrl(); }
  CCorvelOb* Duplicate() const override;
  CPropOb* GetPropByID(UINT nID, BOOL bCreate = TRUE) override;
  void Serialize(CArchive& ar) override;
};

class CVwListExtCtrlOb : public CVwAnchoredOb<CListCtrlRt>, public CVwCtrlHolder, public IListSettingsSource {
  DECLARE_SERIAL(CVwListExtCtrlOb)
public:
  CVwListExtCtrlOb();
  CFormCtrl* GetFormCtrl() const override { return GetCtrl(); }
  CCorvelOb* Duplicate() const override;
  void GetListSettings(CListCtrlSettings& settings) const override { settings = m_settings; }
  LRESULT RerouteWndMsg(UINT message, WPARAM wParam, LPARAM lParam) override;
  void Serialize(CArchive& ar) override;

protected:
  BOOL IsSelectSource() const override;
  BOOL GetDesignCaption(CString& strCaption) override;
};

// The kinds of designer object that show a value of the form's data: text
// boxes, list and combo boxes, list and grid controls, check boxes.
BOOL IsDataBoundOb(const CObject* pOb);

}  // namespace vyr
