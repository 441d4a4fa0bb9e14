// A join condition's 12 archive bytes.
#include "formmodel/JoinCondition.h"

#include "afx/Archive.h"

IMPLEMENT_SERIAL(CJoinCondition, CObject, VERSIONABLE_SCHEMA | 0)

void CJoinCondition::Serialize(CArchive& ar) {
  if (ar.IsStoring())
    ar << m_nLeftTable << m_nLeftColumn << m_nRightTable << m_nRightColumn;
  else
    ar >> m_nLeftTable >> m_nLeftColumn >> m_nRightTable >> m_nRightColumn;
}
