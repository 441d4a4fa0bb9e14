// A sort condition's 10 archive bytes.
#include "formmodel/SortCondition.h"

#include "afx/Archive.h"

IMPLEMENT_SERIAL(CSortCondition, CObject, VERSIONABLE_SCHEMA | 0)

void CSortCondition::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << m_nTable << m_nColumn << LONG(m_bAscending);
  } else {
    LONG nAscending = 0;
    ar >> m_nTable >> m_nColumn >> nAscending;
    m_bAscending = nAscending;
  }
}
