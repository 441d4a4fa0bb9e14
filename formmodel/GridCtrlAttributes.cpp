// The grid record: the list layout and its commit scope.
#include "formmodel/GridCtrlAttributes.h"

#include <algorithm>

#include "afx/Archive.h"
#include "formmodel/FormModelHost.h"

IMPLEMENT_SERIAL(CGridCtrlAttributes, CListExtCtrlAttributes, VERSIONABLE_SCHEMA | 0)

namespace {
template <class T>
std::unique_ptr<T> CopyOf(const std::unique_ptr<T>& p) {
  return p ? std::make_unique<T>(*p) : nullptr;
}
}  // namespace

CGridCtrlAttributes::CGridCtrlAttributes() { m_strValueSource = FormModelHost().GetCaption(32937); }

CGridCtrlAttributes& CGridCtrlAttributes::operator=(const CGridCtrlAttributes& other) {
  if (this == &other) return *this;
  CListExtCtrlAttributes::operator=(other);
  m_wCommitScope = other.m_wCommitScope;
  m_bGridShown = other.m_bGridShown;
  m_nRowHeader = other.m_nRowHeader;
  m_pColumnFont = CopyOf(other.m_pColumnFont);
  m_pItemFont = CopyOf(other.m_pItemFont);
  m_bReadOnly = other.m_bReadOnly;
  m_nLocking = other.m_nLocking;
  m_bTypeReplace = other.m_bTypeReplace;
  m_bRestrictInput = other.m_bRestrictInput;
  m_bResetFormulas = other.m_bResetFormulas;
  m_pColumnLayouts = CopyOf(other.m_pColumnLayouts);
  m_filterConditions = other.m_filterConditions;
  m_bFetchAll = other.m_bFetchAll;
  m_formulaCells.Copy(other.m_formulaCells);
  m_variableNames.Copy(other.m_variableNames);
  m_variableValues.Copy(other.m_variableValues);
  m_bShowOnlyMatchingRows = other.m_bShowOnlyMatchingRows;
  std::copy(std::begin(other.m_displayValues), std::end(other.m_displayValues), std::begin(m_displayValues));
  m_nPushStyle = other.m_nPushStyle;
  m_strFormTitle = other.m_strFormTitle;
  m_pFormTitleFont = CopyOf(other.m_pFormTitleFont);
  m_crFormTitle = other.m_crFormTitle;
  m_bEnhancedStatusBar = other.m_bEnhancedStatusBar;
  m_bDrawStripe = other.m_bDrawStripe;
  m_crGridLines = other.m_crGridLines;
  return *this;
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
