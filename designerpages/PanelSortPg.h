// CPanelSortPg: the form's sort order, one row per sort condition in the
// order of the form's ORDER BY; new conditions are picked in the sort
// dialog.
#pragma once

#include "designerpages/PanelListPage.h"

class CSortCondition;

namespace vyr {

class CPanelSortPg : public CPanelListPage {
  DECLARE_DYNCREATE(CPanelSortPg)
public:
  CPanelSortPg();

  // Adds a new condition on the column; FALSE when the list refused it.
  BOOL AddCondition(LONG nTable, SHORT nColumn, BOOL bAscending);

protected:
  CObArray& PanelList(CPanelAttributes& panel) override;
  BOOL HasTables(const CPanelAttributes& panel) const override;
  BOOL GetRowText(CPanelAttributes& panel, CObject* pObject, CString& strText) override;

  afx_msg void OnAdd();
  DECLARE_MESSAGE_MAP()
};

// The row text of a sort condition on a column: "升序依據為 %1" or
// "降序依據為 %1" with the column's text. FALSE, with the component's text
// in strError, when the column cannot be read.
BOOL GetSortText(CPanelAttributes& panel, LONG nTable, LONG nColumn, BOOL bAscending, CString& strText,
                 CString& strError);

}  // namespace vyr
