// CAttribColumnPg: the page that binds a control to one column of one of
// the form's tables, kept as the table's index in the panel's table list
// and the column's index in that table's column collection.
#pragma once

#include "afx/Array.h"
#include "ui/ListCtrl.h"
#include "ui/PropertyPage.h"

class CVyrDoc;

namespace vyr {

class CAttribColumnPg : public CPropertyPage {
  DECLARE_DYNCREATE(CAttribColumnPg)
public:
  CAttribColumnPg();
  ~CAttribColumnPg() override;

  // The form whose tables are listed (the sheet's caller sets it; the
  // active form when it does not).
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
  BOOL OnSetActive() override;
  BOOL OnKillActive() override;
  void OnOK() override;

  // One listed column: where it sits in the panel.
  struct CColumnRow {
    DWORD dwTable;
    WORD wColumn;
  };
  // Lists every column of every table of the form (or offers the tables
  // button when there are none); FALSE when the component failed while a
  // column was read (its text is in m_strError and has been shown).
  BOOL FillList();
  // The component's text of the last failure, empty when there was none.
  CString m_strError;
  CListCtrl m_list;

protected:
  CPtrArray m_rows;  // one row record per listed column, owned
  int m_nRow = -1;

  void DoDataExchange(CDataExchange* pDX) override;
  afx_msg void OnTables();
  afx_msg void OnClear();
  afx_msg void OnListClick(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnListChanged(NMHDR* pNMHDR, LRESULT* pResult);
  DECLARE_MESSAGE_MAP()

private:
  CVyrDoc* Doc() const;
  void DeleteRows();
  BOOL FillRows();
  void UpdateClearButton();
  // The selected row's record into the chosen pair.
  void TakeSelection();

  BOOL m_bFilling = FALSE;  // the list's changes are the page's own
};

}  // namespace vyr
