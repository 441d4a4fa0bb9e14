// The grid record: the list layout and its commit scope.
#include "formmodel/GridCtrlAttributes.h"

#include <algorithm>

#include "afx/Archive.h"
#include "formmodel/FormModelHost.h"

IMPLEMENT_SERIAL(CGridCtrlAttributes, CListExtCtrlAttributes, VERSIONABLE_SCHEMA | 0)

CGridCtrlAttributes::CGridCtrlAttributes() { m_strValueSource = FormModelHost().GetCaption(32937); }

CGridCtrlAttributes& CGridCtrlAttributes::operator=(const CGridCtrlAttributes& other) {
  CListExtCtrlAttributes::operator=(other);
  return *this;
}

void CGridCtrlAttributes::ApplyUserProgramDefaults() {
  CListExtCtrlAttributes::ApplyUserProgramDefaults();
  m_wCommitScope = 2;
}

int CGridCtrlAttributes::GetVariableCount() const {
  return int(std::min(m_variableNames.GetSize(), m_variableValues.GetSize()));
}

void CGridCtrlAttributes::Serialize(CArchive& ar) {
  CListExtCtrlAttributes::Serialize(ar);
  if (ar.IsStoring())
    ar << m_wCommitScope;
  else
    ar >> m_wCommitScope;
}
