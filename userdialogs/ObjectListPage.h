// CObjectListPage: finds objects of one server in its catalog and lets the
// user pick one: stored forms (kind 0, the object list of File > Open from
// server) or tables, views and aliases (kind 1, the table step of the
// edit-table wizard). The page never writes catalog SQL: it runs one of the
// pre-bound sections of the product's package (or, for tables on servers of
// type 15, of the component's own) chosen by the kind, the server type and
// the shape of the patterns, with the patterns as host variables.
#pragma once

#include "afx/Array.h"
#include "ui/Button.h"
#include "ui/ComboBox.h"
#include "ui/Edit.h"
#include "ui/ListCtrl.h"
#include "ui/PropertyPage.h"
#include "ui/Static.h"

class CFormWiz;
class CTable;
class IAConnection;
class IAServer;
class IAStatement;

// Template and control ids.
enum : UINT {
  IDD_OBJECT_LIST_PAGE = 117,
  IDC_OBJECT_LIST_MODIFY = 10326,
  IDC_OBJECT_LIST_DELETE = 10006,
  IDC_OBJECT_LIST_TYPE_LABEL = 10315,
  IDC_OBJECT_LIST_TABLESPACE_LABEL = 10314,
  IDC_OBJECT_LIST_DATABASE_LABEL = 10313,
  IDC_OBJECT_LIST_TABLESPACE = 10312,
  IDC_OBJECT_LIST_DATABASE = 10311,
  IDC_OBJECT_LIST_TYPE = 10310,
  IDC_OBJECT_LIST_OWNER = 10070,
  IDC_OBJECT_LIST_NAME = 10069,
  IDC_OBJECT_LIST_LABEL = 10157,
  IDC_OBJECT_LIST_SEARCH = 10020,
  IDC_OBJECT_LIST_ADD_TO_LIST = 10486,
  IDC_OBJECT_LIST_LIST = 10108,
};

// Rewrites the operator of one condition line with its caption.
void LocalizeCondition(CString& strLine);

class CObjectListPage : public CPropertyPage {
public:
  // A kind-0 page outside the wizard, without a server yet.
  CObjectListPage();
  CObjectListPage(int nKind, const CString& strServer, BOOL bInWizard);
  ~CObjectListPage() override;

  BOOL ConnectServer(const CString& strServer);
  IAStatement* OpenCatalog(IAServer* pServer, IAConnection* pConnection);
  BOOL SetCurrentSqlId(const CString& strSqlId);
  BOOL SearchCatalog(BOOL bConnectOnly, BOOL bClearList);
  void GetSelection();
  void NormalizeNames();
  short GetServerType();
  void ReleaseServerObjects();
  void ClearList();
  void UpdateButtons();
  void UpdateWizardButtons();
  void CreateListColumns();
  void FillTypeCombo();
  void AddListItem(const CString& strOwner, const CString& strName, const CString& strType, const CString& strDatabase,
                   const CString& strTablespace, const CString& strRemarks);

  // The saved row conditions and sort order of a table-editing form, back
  // into the options page's lists: one SQL line and one display line per
  // condition, one entry per sort column.
  static void ParseWhereClause(CStringArray& displayLines, CStringArray& sqlLines, const CString& strText);
  static void ParseOrderBy(CStringArray& entries, const CString& strText);

  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  BOOL OnSetActive() override;
  LRESULT OnWizardBack() override;
  LRESULT OnWizardNext() override;
  BOOL OnWizardFinish() override;

  // The chosen table's columns and key columns, given to the sheet.
  BOOL LoadTableColumns(const CString& strOwner, const CString& strName, CFormWiz* pSheet);
  // The result columns of a query on a new statement of the page, as a
  // table named by the chosen owner and name; the caller deletes it.
  CTable* DescribeTable(const CString& strSql);
  // A catalog's owner and table name as this server's SQL names the table.
  CString SqlTableName(const CString& strOwner, const CString& strName);

  // Member data, as the callers set and read it.
  CButton m_btnModify;
  CButton m_btnDelete;
  CButton m_btnOpen;
  CButton m_btnCancel;
  CStatic m_staticType, m_staticTablespace, m_staticDatabase;
  CEdit m_editTablespace, m_editDatabase;
  CComboBox m_comboType;
  CEdit m_editOwner, m_editName;
  CStatic m_staticList;
  CButton m_btnSearch;
  CListCtrl m_list;
  CString m_strOwnerPattern = "%";
  CString m_strNamePattern = "%";
  CString m_strDatabasePattern = "%";
  CString m_strTablespacePattern = "%";
  CString m_strTypeText;
  CString m_strChosenOwner;
  CString m_strChosenName;
  BOOL m_bInWizard = FALSE;
  CString m_strServerName;
  char m_chIdentifierQuote = '"';
  char m_chLiteralQuote = '\'';
  CWnd* m_pParentSheet = nullptr;
  int m_nKind = 0;
  CString m_strLoadedTable;
  CStringArray m_arrColumnNames;
  IAConnection* m_pConnection = nullptr;
  IAServer* m_pServer = nullptr;
  IAStatement* m_pStatement = nullptr;
  BOOL m_bFiltersShown = FALSE;
  BOOL m_bSqlIdGuard = FALSE;
  int m_nNormalEditWidth = 0;
  BOOL m_bDialogReady = FALSE;
  CUIntArray m_arrFormKinds;
  BOOL m_bSortDescending = FALSE;
  int m_nSortColumn = -1;
  BOOL m_bSorting = FALSE;

protected:
  void DoDataExchange(CDataExchange* pDX) override;
  afx_msg void OnSearch();
  afx_msg void OnAddToList();
  afx_msg void OnDelete();
  afx_msg void OnModify();
  afx_msg void OnPatternChanged();
  afx_msg void OnFilterChanged();
  afx_msg void OnListItemChanged(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnListDblClk(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnColumnClick(NMHDR* pNMHDR, LRESULT* pResult);
  DECLARE_MESSAGE_MAP()

private:
  void Search(BOOL bClearList);
  BOOL ReadColumns(const CString& strOwner, const CString& strName, CFormWiz* pSheet, BOOL bKeysFirst);
  void ShowFilters(BOOL bShow);
  CPropertySheet* Sheet() const;
};
