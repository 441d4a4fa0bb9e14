// vyr::CObjectListDlg: the designer's list of a server's catalog objects:
// the forms of its form catalog (kind 0: open or delete one), or its tables,
// views and aliases (kind 1: add tables to a form's tables page, the dialog
// staying open; kind 2: choose one table). The listing runs the pre-bound
// catalog sections both programs share (commonui/CatalogSections.h) with the
// filters as host variables, under the loading window, and appends its rows
// to those already listed.
#pragma once

#include "afx/Array.h"
#include "afx/String.h"
#include "ui/Button.h"
#include "ui/ComboBox.h"
#include "ui/Dialog.h"
#include "ui/Edit.h"
#include "ui/ListCtrl.h"
#include "ui/Static.h"

class CKoltConnection;
class CKoltServer;

namespace vyr {

// Where the tables kind puts each table chosen: the form's tables page,
// which the dialog cannot name from here.
class IObjectListTables {
public:
  // Adds the table to the form (owner and name as listed).
  virtual void AddTable(const CString& strOwner, const CString& strName) = 0;

protected:
  ~IObjectListTables() = default;
};

// The server's identifier quote: the apostrophe when it swaps quotes, else
// the double quote (also without a server).
char GetIdentifierQuote(CKoltServer* pServer);

class CObjectListDlg : public CDialog {
public:
  enum Kind { kForms = 0, kTablesToAdd = 1, kOneTable = 2 };

  // The tables page's list: its tables go to pTablesPage; the server is the
  // active form's.
  CObjectListDlg(CWnd* pParent, int nKind, IObjectListTables* pTablesPage);
  // Any other caller names the server (empty: the active form's) and may
  // set the owner and name filters before DoModal.
  CObjectListDlg(CWnd* pParent, int nKind, const CString& strServer);

  BOOL OnInitDialog() override;
  void OnOK() override;

  // Reads the catalog by the filters and appends the rows; TRUE when the
  // listing completed.
  BOOL LoadObjects();
  // The listed server's registry connection, connected; FALSE without one.
  BOOL EnsureConnection();
  void FillTypeCombo();
  void InsertColumns();
  void AddObjectRow(const CString& strOwner, const CString& strName, const CString& strRemarks,
                    const CString& strTypeCode, const CString& strDatabase, const CString& strTablespace);
  void ReportListError();
  void UpdateButtons();
  // The number of list columns: six with the database and table space
  // filters, else three.
  int ColumnCount() const;

  CEdit m_editName;
  CEdit m_editOwner;
  CStatic m_staticType;
  CStatic m_staticTablespace;
  CStatic m_staticDatabase;
  CEdit m_editTablespace;
  CEdit m_editDatabase;
  CComboBox m_comboType;
  CButton m_btnDelete;
  CButton m_btnOK;
  CButton m_btnCancel;
  CButton m_btnRefresh;
  CListCtrl m_list;
  CString m_strName;
  CString m_strOwner;
  CString m_strType;
  CString m_strDatabase;
  CString m_strTablespace;
  // Set by OK and Delete from the selected row.
  CString m_strChosenOwner;
  CString m_strChosenName;
  char m_chQuote = '"';
  int m_nKind = kForms;
  CString m_strServer;
  // The registry's connection to the listed server (never deleted here).
  CKoltConnection* m_pConnection = nullptr;
  IObjectListTables* m_pTablesPage = nullptr;
  // The server records a database and a table space per table (type 2).
  BOOL m_bHasDatabase = FALSE;
  // One entry per list row: the form's kind (4: full-screen edit), 0 for
  // tables.
  CUIntArray m_arrRowKinds;
  BOOL m_bSortDescending = FALSE;
  int m_nSortColumn = -1;
  BOOL m_bSorting = FALSE;
  BOOL m_bType15 = FALSE;

protected:
  void DoDataExchange(CDataExchange* pDX) override;
  afx_msg void OnRefresh();
  afx_msg void OnAddToList();
  afx_msg void OnDelete();
  afx_msg void OnFilterUpdate();
  afx_msg void OnListDblClk(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnListItemChanged(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnColumnClick(NMHDR* pNMHDR, LRESULT* pResult);
  DECLARE_MESSAGE_MAP()

private:
  int m_nNameEditWidth = 0;
};

}  // namespace vyr
