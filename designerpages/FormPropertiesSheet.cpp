#include "designerpages/FormPropertiesSheet.h"

#include "designerpages/PanelAttributesSheet.h"
#include "designerpages/PanelGeneralPg.h"
#include "designerpages/PanelJoinPg.h"
#include "designerpages/PanelSortPg.h"
#include "formmodel/VyrDoc.h"
#include "res/vyr/resource.h"

namespace vyr {

BOOL EditFormProperties(CVyrDoc& doc, CWnd* pParent) {
  CPanelAttributesSheet sheet(&doc, IDS_VYR_FORM_PROPERTIES, pParent, 0);
  CPanelJoinPg joins;
  CPanelSortPg sort;
  CPanelGeneralPg general;
  // The tables page: made and added here, first of the pages.
  sheet.AddPage(&joins);
  sheet.AddPage(&sort);
  sheet.AddPage(&general);
  sheet.DoModal();
  // Apply before Cancel leaves the applied panel in the form as well.
  if (!sheet.WasAssigned()) return FALSE;
  // The panel is the document's, not a form object's, so the view's undo
  // steps neither cover this change nor are touched by it.
  doc.SetModifiedFlag(TRUE);
  return TRUE;
}

}  // namespace vyr
