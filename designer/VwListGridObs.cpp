// The designer's list and grid objects: descriptor, settings, library data.
#include "designer/VwListGridObs.h"

#include "designer/DesignerObjectsHost.h"
#include "formmodel/GridCtrl.h"
#include "formmodel/ListExtCtrl.h"

namespace vyr {

IMPLEMENT_SERIAL(CVwGridCtrlOb, CCorvelCtrl, 1)
// A new grid shows its headers and lines and may be edited.
CVwGridCtrlOb::CVwGridCtrlOb() : CVwCtrlHolder(RUNTIME_CLASS(CGridCtrl)) {
  m_settings.bShowColumnHeaders = m_settings.bShowRowHeaders = m_settings.bShowGrid = TRUE;
}
CCorvelOb* CVwGridCtrlOb::Duplicate() const { return DuplicateByArchive(*this); }
CPropOb* CVwGridCtrlOb::GetPropByID(UINT nID, BOOL bCreate) {
  return IsHiddenFromEveryObject(nID) ? nullptr : CCorvelCtrl::GetPropByID(nID, bCreate);
}

void CVwGridCtrlOb::Serialize(CArchive& ar) {
  SerializeCtrl(ar);
  // An earlier grid has the library's data right after its descriptor.
  if (!(ar.IsLoading() && IsEarlierListGridLayout(ar))) SerializeGridCtrlSettings(ar, *this, m_settings);
  CCorvelCtrl::Serialize(ar);
}

IMPLEMENT_SERIAL(CVwListExtCtrlOb, CListCtrlOb, 1)
CVwListExtCtrlOb::CVwListExtCtrlOb() : CVwCtrlHolder(RUNTIME_CLASS(CListExtCtrl)) {}
CCorvelOb* CVwListExtCtrlOb::Duplicate() const { return DuplicateByArchive(*this); }

LRESULT CVwListExtCtrlOb::RerouteWndMsg(UINT message, WPARAM wParam, LPARAM lParam) {
  CListCtrlOb::RerouteWndMsg(message, wParam, lParam);
  return BringFocusedIntoView(*this, message);
}

void CVwListExtCtrlOb::Serialize(CArchive& ar) {
  SerializeCtrl(ar);
  CVersionInfo earlier(ar, this, 1);
  if (ar.IsLoading() && IsEarlierListGridLayout(ar)) ReadEarlierListSettings(ar, earlier, m_settings);
  else SerializeListCtrlSettings(ar, *this, m_settings);
  SerializeLibrary(ar);
}

}  // namespace vyr
