#include "designerpages/FormPropertiesSheet.h"

#include <cstring>
#include <memory>

#include "afx/Archive.h"
#include "afx/MemFile.h"
#include "designer/VyrFormUndo.h"
#include "designerpages/PanelAttributesSheet.h"
#include "designerpages/PanelGeneralPg.h"
#include "designerpages/PanelJoinPg.h"
#include "designerpages/PanelSortPg.h"
#include "designerpages/PanelTablesPg.h"
#include "formmodel/FormStoreScope.h"
#include "formmodel/VyrDoc.h"
#include "res/vyr/resource.h"
#include "velmora/CorvelView.h"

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

// The undo step that takes the sheet's changes: a step of its own, or the
// step of the edit the sheet runs in. A step that cannot keep the panel
// leaves the stack to be emptied once the sheet changed the form (older
// steps hold bindings by the panel's table indexes).
class CSheetStep {
public:
  explicit CSheetStep(CVyrDoc& doc) {
    POSITION pos = doc.GetFirstViewPosition();
    m_pView = pos ? dynamic_cast<CCorvelView*>(doc.GetNextView(pos)) : nullptr;
    if (!m_pView || !m_pView->IsEditMode()) return;
    constexpr UINT kParts = CVyrFormUndo::kPanel | CVyrFormUndo::kRules;
    CVyrFormUndo* pStep = nullptr;
    if (CCorvelUndo* pOpen = m_pView->GetOpenUndo()) {
      pStep = dynamic_cast<CVyrFormUndo*>(pOpen);
      if (pStep) pStep->KeepAlso(kParts);
      else m_bUncovered = TRUE;
    } else {
      m_pOwn = std::make_unique<CVyrFormUndo>(m_pView, CCorvelUndo::kindEdit, kParts);
      pStep = m_pOwn.get();
    }
    if (!pStep) return;
    pStep->TouchAll();
    pStep->TouchForm();
  }
  // The sheet changed the form.
  void Changed() {
    if (m_pOwn) m_pView->UndoStack().Push(m_pOwn.release());
    else if (m_bUncovered) m_pView->UndoStack().Clear();
  }

private:
  CCorvelView* m_pView = nullptr;
  std::unique_ptr<CVyrFormUndo> m_pOwn;
  BOOL m_bUncovered = FALSE;
};

}  // namespace

BOOL EditFormProperties(CVyrDoc& doc, CWnd* pParent) {
  CSheetStep step(doc);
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
  step.Changed();
  doc.SetModifiedFlag(TRUE);
  return TRUE;
}

}  // namespace vyr
