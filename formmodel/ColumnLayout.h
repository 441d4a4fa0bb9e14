// CColumnLayout: the layout of one column of a list or grid control:
// heading, width, alignment, visibility, locks, key mark, case, hex,
// separator and its LOB association. The value-to-extension lists of a
// "by a list of values" association are shared by copies of a layout and
// live as long as one of them uses them.
#pragma once

#include <memory>

#include "afx/Coll.h"
#include "afx/String.h"

class CColumnLayout {
public:
  // Drops this layout's value-map lists (copies keep theirs).
  void FreeValueMaps() {
    m_pValues.reset();
    m_pExtensions.reset();
  }
  // Gives the layout two new, empty value-map lists.
  void NewValueMaps() {
    m_pValues = std::make_shared<CStringArray>();
    m_pExtensions = std::make_shared<CStringArray>();
  }
  // A text as the column takes it in: upper-cased (every letter, not ASCII
  // only, the byte length kept) in an upper-case column. Every way a value
  // comes in (typing, zoom, the row dialog, paste, replace, a dropped file)
  // follows this one rule.
  void ApplyCase(CString& strText) const {
    if (m_bUpperCase) UpperCase(strText);
  }
  static void UpperCase(CString& strText);

  CString m_strHeading;
  LONG m_nWidth = 75;
  LONG m_nAlignment = 0;  // 0 left, 1 centre, 2 right
  BOOL m_bVisible = TRUE;
  BOOL m_bLocked = FALSE;
  BOOL m_bLockedWidth = FALSE;
  BYTE m_bKeyColumn = 0;
  BOOL m_bUpperCase = FALSE;
  BOOL m_bHex = FALSE;
  BOOL m_bSeparator = TRUE;
  BOOL m_bTextColumn = FALSE;
  LONG m_nLobKind = 1;  // 0 no LOB, 1 no association, 2 extension, 3 other column, 4 value list
  CString m_strAssociation;
  std::shared_ptr<CStringArray> m_pValues;
  std::shared_ptr<CStringArray> m_pExtensions;
  // The column a grid handed this layout out for (its data source's
  // column), so that a layout edited and given back finds its column
  // whatever its heading became; -1 when none.
  int m_nSourceColumn = -1;
};
