// vyr::CWizTablePg: the form wizard's table page. It searches the chosen
// server's catalog for tables, views and aliases by owner and name (and, on
// servers that record a database and a table space per table, by those and
// the object type) through the catalog sections both programs' object lists
// run, lists them, and hands the selected one's owner and name to the sheet.
// The list keeps its rows while the server stays the same.
#pragma once

#include "afx/String.h"
#include "designer/EditListCtrl.h"
#include "ui/Button.h"
#include "ui/ComboBox.h"
#include "ui/Edit.h"
#include "ui/PropertyPage.h"
#include "ui/Static.h"

class CKoltServer;

namespace vyr {

class CWizTablePg : public CPropertyPage {
  DECLARE_DYNCREATE(CWizTablePg)
public:
  CWizTablePg();
  ~CWizTablePg() override;

  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  // Back acts for the button that carries the default style: Next while a
  // row is selected, Search while both filters are filled; only otherwise
  // does it go back.
  LRESULT OnWizardBack() override;
  LRESULT OnWizardNext() override;
  void OnOK() override;

  // Reads the catalog by the filters and appends the rows; FALSE when the
  // listing did not complete.
  BOOL Search();
  void InsertColumns();
  void FillTypeCombo();
  void AddTableRow(const CString& strOwner, const CString& strName, const CString& strRemarks,
                   const CString& strTypeCode, const CString& strDatabase, const CString& strTablespace);
  // The type of the sheet's server (its server object made when the sheet's
  // server changed); -1 without a server object.
  int GetServerType();
  void SetServer(const CString& strServer);
  void UpdateButtons();
  void EnableSearch();

  CDataListCtrl m_list;
  CEdit m_editName;
  CEdit m_editOwner;
  CStatic m_staticType;
  CStatic m_staticTablespace;
  CStatic m_staticDatabase;
  CEdit m_editTablespace;
  CEdit m_editDatabase;
  CComboBox m_comboType;
  CButton m_btnSearch;
  CString m_strOwner;
  CString m_strName;
  CString m_strType;
  CString m_strDatabase;
  CString m_strTablespace;
  // The database, table space and type filters are shown and the list has
  // six columns.
  BOOL m_bSixColumns = FALSE;
  int m_nNameEditWidth = 0;
  CKoltServer* m_pServer = nullptr;  // owned
  CString m_strServer;
  char m_chQuote = '"';
  char m_chLiteralQuote = '\'';
  BOOL m_bSortDescending = FALSE;
  int m_nSortColumn = -1;

protected:
  void DoDataExchange(CDataExchange* pDX) override;
  afx_msg void OnSearch();
  afx_msg void OnAddToList();
  afx_msg void OnFilterChange();
  afx_msg void OnDblClk(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnListClick(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnColumnClick(NMHDR* pNMHDR, LRESULT* pResult);
  DECLARE_MESSAGE_MAP()

private:
  // The six controls of servers with databases and table spaces.
  void ShowSixControls(BOOL bShow);
  void SetFilterWidth(int nWidth);
};

}  // namespace vyr
