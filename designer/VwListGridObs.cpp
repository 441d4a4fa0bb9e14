// The designer's list and grid objects: descriptor, then their bases.
#include "designer/VwListGridObs.h"

#include "designer/DesignerObjectsHost.h"
#include "designer/VwObs.h"
#include "formmodel/ComboBoxCtrl.h"
#include "formmodel/GridCtrl.h"
#include "formmodel/ListExtCtrl.h"

namespace vyr {

IMPLEMENT_SERIAL(CVwGridCtrlOb, CGridCtrlRt, 1)
CVwGridCtrlOb::CVwGridCtrlOb() : CVwCtrlHolder(RUNTIME_CLASS(CGridCtrl)) {}
CCorvelOb* CVwGridCtrlOb::Duplicate() const { return DuplicateByArchive(*this); }
CPropOb* CVwGridCtrlOb::GetPropByID(UINT nID, BOOL bCreate) {
  return IsHiddenFromEveryObject(nID) ? nullptr : CGridCtrlRt::GetPropByID(nID, bCreate);
}

void CVwGridCtrlOb::Serialize(CArchive& ar) {
  SerializeCtrl(ar);
  CGridCtrlRt::Serialize(ar);
}

IMPLEMENT_SERIAL(CVwListExtCtrlOb, CListCtrlRt, 1)
CVwListExtCtrlOb::CVwListExtCtrlOb() : CVwCtrlHolder(RUNTIME_CLASS(CListExtCtrl)) {}
CCorvelOb* CVwListExtCtrlOb::Duplicate() const { return DuplicateByArchive(*this); }

LRESULT CVwListExtCtrlOb::RerouteWndMsg(UINT message, WPARAM wParam, LPARAM lParam) {
  CListCtrlRt::RerouteWndMsg(message, wParam, lParam);
  return BringFocusedIntoView(*this, message);
}

void CVwListExtCtrlOb::Serialize(CArchive& ar) {
  SerializeCtrl(ar);
  SerializeLibrary(ar);  // the settings and the library's data, with the anchors
}

BOOL CVwListExtCtrlOb::IsSelectSource() const {
  CString strSelect;
  if (!strSelect.LoadString(32937)) return FALSE;
  auto* pCtrl = static_cast<CListExtCtrl*>(GetCtrl());
  return pCtrl->GetRecord().m_strValueSource == strSelect;
}

BOOL CVwListExtCtrlOb::GetDesignCaption(CString& strCaption) {
  // A list being added has no descriptor yet: asking would make one in
  // place of the one the view is about to give it.
  return HasCtrl() && GetDesignSourceCaption(*this, GetCtrl(), strCaption);
}

BOOL IsDataBoundOb(const CObject* pOb) {
  return dynamic_cast<const CVwEdit*>(pOb) || dynamic_cast<const CVwMLEdit*>(pOb) ||
         dynamic_cast<const CVwListBox*>(pOb) || dynamic_cast<const CVwCombo*>(pOb) ||
         dynamic_cast<const CVwListExtCtrlOb*>(pOb) || dynamic_cast<const CVwGridCtrlOb*>(pOb) ||
         dynamic_cast<const CVwCheck*>(pOb);
}

}  // namespace vyr
