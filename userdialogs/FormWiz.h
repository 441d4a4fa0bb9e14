// CFormWiz: the edit-table wizard's sheet. It owns the steps and keeps what
// they collect (server, table, its columns and keys, options); the caller
// reads the results after Finish and builds the table-editing form.
#pragma once

#include "afx/Array.h"
#include "ui/PropertySheet.h"
#include "userdialogs/WizardColumn.h"

class CObjectListPage;
class CWizAction;
class CWizColumnList;
class CWizEditTable;
class CWizServer;

class CFormWiz : public CPropertySheet {
  DECLARE_DYNAMIC(CFormWiz)
public:
  CFormWiz(UINT nIDCaption, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);
  ~CFormWiz() override;

  void AddEditTablePages();
  BOOL SelectServer(const CString& strServer);
  void SetTableColumns(const CArray<CWizardColumn, const CWizardColumn&>& columns);
  void SetColumnsLoaded(BOOL bLoaded) { m_bColumnsLoaded = bLoaded; }
  static int PageIndexFromTemplate(UINT nIDTemplate);
  CPropertyPage* GetPageByTemplate(UINT nIDTemplate) const;
  BOOL OnInitDialog() override;
  // Back, Next and Finish all shown, each enabled as given, Next the
  // default push button: what every step does when it becomes active.
  static void ShowWizardButtons(CWnd* pSheet, BOOL bBack, BOOL bNext, BOOL bFinish);

  void GetServer(CString& strServer) const;
  void GetTableOwner(CString& strOwner) const;
  void GetTableName(CString& strName) const;
  BOOL IsReadOnly() const { return m_bReadOnly; }
  void SetReadOnly(BOOL b) { m_bReadOnly = b; }
  short GetSaveMode() const { return m_nSaveMode; }
  void SetSaveMode(short n) { m_nSaveMode = n; }
  BOOL GetAllowKeyUpdate() const { return m_bAllowKeyUpdate; }
  void SetAllowKeyUpdate(BOOL b) { m_bAllowKeyUpdate = b; }
  int GetLockMode() const { return m_nLockMode; }
  void SetLockMode(int n) { m_nLockMode = n; }
  void GetConditionText(CString& strText) const { strText = m_strConditionText; }
  void SetConditionText(const CString& strText) { m_strConditionText = strText; }
  int GetAction() const { return m_nAction; }
  void SetAction(int n) { m_nAction = n; }
  // The column step's choices: layout, chosen columns in list order, the
  // chosen buttons' captions, and the chosen key columns (null until the
  // table step has read a table's columns).
  BOOL IsFormLayout() const;
  BOOL IsTableLayout() const { return !IsFormLayout(); }
  CStringArray* GetColumnList() const;
  CStringArray* GetButtonList() const;
  CStringArray* GetKeyColumns() const;
  long GetRowLimit() const;
  CByteArray* GetWithoutQuotesFlags() const;

  CStringArray m_columnNames;
  CStringArray m_columnTypes;
  CArray<CWizardColumn, const CWizardColumn&> m_columns;
  CByteArray m_keyFlags;
  CStringArray* m_pPresetButtons = nullptr;
  int m_bNewForm = 1;
  CWizServer* m_pServerPage;
  CWizAction* m_pActionPage;
  CObjectListPage* m_pTablePage;
  CWizColumnList* m_pColumnPage;
  CWizEditTable* m_pOptionsPage;
  int m_bColumnsLoaded = 0;
  CString m_strConditionText;
  BOOL m_bReadOnly = FALSE;
  short m_nSaveMode = 2;
  BOOL m_bAllowKeyUpdate = TRUE;
  int m_nLockMode = 0;
  int m_nAction = 1;
};
