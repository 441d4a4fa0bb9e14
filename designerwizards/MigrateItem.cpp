/*
 * Gives the wizard's items value semantics, so that they can be stored in and copied between
 * arrays without sharing sub-items or column maps.
 */
#include "designerwizards/MigrateItem.h"

namespace vyr {

CMigrateItem::CMigrateItem() : m_pSubItems(std::make_unique<CMigrateItemArray>()) {}

CMigrateItem::~CMigrateItem() { delete m_pColumnMap; }

// The sub-item array must exist before the assignment, which copies into it rather than replacing
// it.
CMigrateItem::CMigrateItem(const CMigrateItem& other) : m_pSubItems(std::make_unique<CMigrateItemArray>()) {
  *this = other;
}

CMigrateItem& CMigrateItem::operator=(const CMigrateItem& other) {
  if (this == &other) return *this;
  m_dwFlag = other.m_dwFlag;
  m_strText1 = other.m_strText1;
  m_strText2 = other.m_strText2;
  m_strText3 = other.m_strText3;
  m_entries = other.m_entries;
  m_newTexts.Copy(other.m_newTexts);
  m_numbers.Copy(other.m_numbers);
  *m_pSubItems = *other.m_pSubItems;
  m_pDoc = other.m_pDoc;
  // Each table item owns its map: a shared one would be freed twice.
  CUIntArray* pMap = nullptr;
  if (other.m_pColumnMap) {
    pMap = new CUIntArray;
    pMap->Copy(*other.m_pColumnMap);
  }
  SetColumnMap(pMap);
  return *this;
}

BOOL CMigrateItem::HasReplacement() const {
  for (int i = 0; i < m_pSubItems->GetSize(); ++i)
    if (!(*m_pSubItems)[i].m_strText3.IsEmpty()) return TRUE;
  return FALSE;
}

// Passing the map already held is harmless: it is neither freed nor replaced. A different map, or
// null, frees the old one.
void CMigrateItem::SetColumnMap(CUIntArray* pMap) {
  if (pMap != m_pColumnMap) delete m_pColumnMap;
  m_pColumnMap = pMap;
}

}  // namespace vyr
