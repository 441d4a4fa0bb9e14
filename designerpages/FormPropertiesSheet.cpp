#include "designerpages/FormPropertiesSheet.h"

#include <cstring>

#include "afx/Archive.h"
#include "afx/MemFile.h"
#include "designerpages/PanelAttributesSheet.h"
#include "designerpages/PanelGeneralPg.h"
#include "designerpages/PanelJoinPg.h"
#include "designerpages/PanelSortPg.h"
#include "designerpages/PanelTablesPg.h"
#include "formmodel/FormStoreScope.h"
#include "formmodel/VyrDoc.h"
#include "res/vyr/resource.h"

namespace vyr {

namespace {

// The form's panel as its file keeps it.
void StorePanel(CVyrDoc& doc, CByteArray& out) {
  CMemFile file(1024);
  {
    CArchive ar(&file, CArchive::store | CArchive::bNoFlushOnDelete, 4096);
    ar.m_pDocument = &doc;
    CFormStoreScope scope(ar, &doc);
    doc.GetPanelRecord().Serialize(ar);
    ar.Close();
  }
  out.SetSize(INT_PTR(file.GetLength()));
  file.SeekToBegin();
  if (out.GetSize() > 0) file.Read(out.GetData(), UINT(out.GetSize()));
}

BOOL SameBytes(const CByteArray& a, const CByteArray& b) {
  return a.GetSize() == b.GetSize() && (a.GetSize() == 0 || std::memcmp(a.GetData(), b.GetData(), size_t(a.GetSize())) == 0);
}

}  // namespace

BOOL EditFormProperties(CVyrDoc& doc, CWnd* pParent) {
  CByteArray before;
  StorePanel(doc, before);
  CPanelAttributesSheet sheet(&doc, IDS_VYR_FORM_PROPERTIES, pParent, 0);
  CPanelTablesPg tables;
  tables.m_pPanel = sheet.m_pPanel;
  tables.m_pTableCount = &sheet.m_nTables;
  tables.m_pDoc = &doc;
  CPanelJoinPg joins;
  CPanelSortPg sort;
  CPanelGeneralPg general;
  sheet.AddPage(&tables);
  sheet.AddPage(&joins);
  sheet.AddPage(&sort);
  sheet.AddPage(&general);
  if (sheet.DoModal() != IDOK) {
    // Apply before Cancel leaves the applied panel in the form.
    CByteArray after;
    StorePanel(doc, after);
    if (SameBytes(before, after)) return FALSE;
  }
  doc.SetModifiedFlag(TRUE);
  return TRUE;
}

}  // namespace vyr
