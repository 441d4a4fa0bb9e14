// The designer's list control and grid control objects: each writes its
// descriptor, then its display settings (formmodel/ListGridSettings.h),
// then the library's data.
#pragma once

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
  void Serialize(CArchive& ar) override;
};

class CVwListExtCtrlOb : public CListCtrlOb, public CVwCtrlHolder, public IListSettingsSource {
  DECLARE_SERIAL(CVwListExtCtrlOb)
public:
  CVwListExtCtrlOb();
  CFormCtrl* GetFormCtrl() const override { return GetCtrl(); }
  CCorvelOb* Duplicate() const override;
  CListCtrlSettings m_settings;
  void GetListSettings(CListCtrlSettings& settings) const override { settings = m_settings; }
  void Serialize(CArchive& ar) override;
};

}  // namespace vyr
