// CAttribColumnPg: the page that binds a control to one column of one of
// the form's tables, kept as the table's index in the panel's table list
// and the column's index in that table's column collection.
#pragma once

#include "afx/Array.h"
#include "ui/PropertyPage.h"

class CVyrDoc;

namespace vyr {

class CAttribColumnPg : public CPropertyPage {
  DECLARE_DYNCREATE(CAttribColumnPg)
public:
  CAttribColumnPg();
  ~CAttribColumnPg() override;

  // The form whose tables are listed (the sheet's caller sets it).
  CVyrDoc* m_pDoc = nullptr;

  int m_nTable = -1;
  SHORT m_nColumn = -1;
  BOOL m_bNoSourcePage = FALSE;  // the sheet has no value source page
  BOOL m_bLobOnly = FALSE;       // only BLOB, CLOB and DBCLOB columns
  BOOL m_bForLaunchLob = FALSE;  // the page serves the launch-LOB action
  CString m_strHint;

  // Drops a preset pair that names no table of the form or a column past
  // that table's columns (both become -1).
  void ValidateColumnIndexes();

  BOOL OnInitDialog() override;
  BOOL OnKillActive() override;
  void OnOK() override;

protected:
  CPtrArray m_rows;  // one row record per listed column, owned
  int m_nRow = -1;
};

}  // namespace vyr
