// The bound sections of a list's or grid's row changes.
#include "engine/BoundRowSections.h"

#include "formmodel/PanelAttributes.h"
#include "runtime/GridCtrlRt.h"
#include "runtime/ListCtrlRt.h"

BOOL GetBoundRowSections(const CCorvelOb* pOb, const CPanelAttributes* pPanel, CBoundRowSections& sections) {
  sections = CBoundRowSections();
  if (!pOb || !pPanel || !pPanel->m_bStaticPackage) return FALSE;
  const CListGridPlacement* pBlock = nullptr;
  if (auto* pList = dynamic_cast<const orlund::CListCtrlRt*>(pOb)) pBlock = &pList->m_placement;
  else if (auto* pGrid = dynamic_cast<const orlund::CGridCtrlRt*>(pOb)) pBlock = &pGrid->m_placement;
  if (!pBlock || pBlock->nFlag == 0) return FALSE;
  // The block holds insert, searched delete, searched update, then the
  // positioned statements, which these changes do not use.
  sections.nInsert = pBlock->values[0];
  sections.nDelete = pBlock->values[1];
  sections.nUpdate = pBlock->values[2];
  return TRUE;
}
