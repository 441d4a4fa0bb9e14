// CPanelJoinPg: the form's join conditions, in the order the panel joins
// them; new ones are picked in the join dialog. It needs two tables.
#pragma once

#include "designerpages/PanelListPage.h"

namespace vyr {

class CPanelJoinPg : public CPanelListPage {
  DECLARE_DYNCREATE(CPanelJoinPg)
public:
  CPanelJoinPg();

  // The tables the next join dialog shows first.
  int m_nTable1 = 0;
  int m_nTable2 = 1;

protected:
  CObArray& PanelList(CPanelAttributes& panel) override;
  BOOL HasTables(const CPanelAttributes& panel) const override;
  BOOL GetRowText(CPanelAttributes& panel, CObject* pObject, CString& strText) override;
  void OnBeginFill() override;

  afx_msg void OnAdd();
  DECLARE_MESSAGE_MAP()

private:
  // Table, dot and column; an unreadable column shows the component's text
  // and leaves its part empty.
  CString ColumnText(CPanelAttributes& panel, LONG nTable, LONG nColumn);
};

}  // namespace vyr
