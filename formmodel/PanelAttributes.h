// CPanelAttributes: a form's data binding: its server, owner, name and
// remarks, its tables (one primary), joins and sort order, the action run
// when the form opens, the commit scope, sharing, the static package and
// the form window's placement. The form document writes it first in the
// form archive; both programs read it.
#pragma once

#include "afx/Coll.h"
#include "afx/Object.h"
#include "afx/String.h"
#include "win32/WinTypes.h"
#include "formmodel/ActionBtnAttributes.h"

class CTable;
class IAServer;

// What the archive carries of the form's server besides its name.
struct CServerDescription {
  CString strRdbName;
  CString strHostName;
  LONG nLongProperty6 = 0;
  CString strProtocol;
  CString strPackageCollection;
  LONG nQuoteStyle = 0;
  LONG nDecimalComma = 0;
  bool operator==(const CServerDescription&) const = default;
};

class CPanelAttributes : public CObject {
  DECLARE_SERIAL(CPanelAttributes)
public:
  CPanelAttributes();
  ~CPanelAttributes() override;
  CPanelAttributes(const CPanelAttributes&) = delete;
  // The working copy of the form properties: a deep copy of tables, joins,
  // sorts and the initial action, and a shared reference on the server
  // object. Owner, name, remarks, server name, share flag, package fields
  // and the save-to-server flag are not copied.
  CPanelAttributes& operator=(const CPanelAttributes& other);

  void Serialize(CArchive& ar) override;

  // Tables. The panel owns what it holds; Remove* hand the object back.
  BOOL AddTable(CTable* pTable);
  void AddPrimaryTable(const CTable& table);
  BOOL SetTableAt(int nIndex, CTable* pTable);
  BOOL RemoveTable(CTable* pTable);
  BOOL RemoveJoinCondition(CObject* pJoin);
  BOOL RemoveSortCondition(CObject* pSort);
  int FindTable(const CTable* pTable) const;
  int FindTableByName(const CString& strQualifiedName) const;
  CTable* GetTableAt(int nIndex) const;
  int GetTableCount() const { return int(m_tables.GetSize()); }
  CObArray& GetTables() { return m_tables; }
  CObArray& GetJoinConditions() { return m_joins; }
  CObArray& GetSortConditions() { return m_sorts; }
  CTable* GetPrimaryTable() const { return m_pPrimaryTable; }
  // pTable must be one of the tables (or null).
  void SetPrimaryTable(CTable* pTable);
  int GetPrimaryTableIndex() const { return m_nPrimaryTableIndex; }

  void CopyInitialAction(CActionBtnAttributes& out) const { out = m_initialAction; }
  void SetInitialAction(const CActionBtnAttributes& action) { m_initialAction = action; }
  CActionBtnAttributes& GetInitialAction() { return m_initialAction; }

  // Server. The panel owns the wrapper (null when none).
  void SetServerObject(IAServer* pServer);
  IAServer* GetServerObject() const { return m_pServer; }
  // The identifier delimiter of the server; 0 without a server object.
  char GetIdentifierQuote() const;
  // owner.table.column for a binding; FALSE when it names nothing.
  BOOL GetQualifiedColumnName(LONG nTableIndex, SHORT nColumnIndex, CString& strOut) const;

  // The user program's names.
  const CString& GetServer() const { return m_strServerName; }
  void SetServer(const CString& s) { m_strServerName = s; }
  // TRUE when the form is not shared with other users.
  BOOL IsRestricted() const { return !m_bShare; }
  void SetRestricted(BOOL b) { m_bShare = b ? 0 : 1; }
  const WINDOWPLACEMENT* GetWindowPlacement() const { return &m_placement; }
  const CString& GetOwner() const { return m_strOwner; }
  void SetOwner(const CString& s) { m_strOwner = s; }
  const CString& GetName() const { return m_strName; }
  void SetName(const CString& s) { m_strName = s; }
  const CString& GetRemarks() const { return m_strRemarks; }
  void SetRemarks(const CString& s) { m_strRemarks = s; }
  LONG GetCommitScope() const { return m_nCommitScope; }
  void SetCommitScope(LONG n) { m_nCommitScope = n; }
  LONG GetInitialFocusId() const { return m_nInitialFocus; }
  BOOL GetShowFormTitle() const { return m_bShowFileName; }
  const CString& GetInitialActionName() const { return m_strInitialActionName; }
  CStringArray& GetInitialActionParams() { return m_initialActionParams; }

  LONG m_bStaticPackage = 0;
  CString m_strPackageCollection;
  CString m_strPackageName;
  LONG m_nInitialFocus = 0;
  LONG m_nCommitScope = 1;
  // The form window's placement; the archive keeps its 44 bytes as eleven
  // 32-bit values. Until a form is placed: shown normally, no minimized or
  // maximized position.
  WINDOWPLACEMENT m_placement{sizeof(WINDOWPLACEMENT), 0, 1, {-1, -1}, {-1, -1}, {0, 0, 0, 0}};
  CString m_strOwner;
  CString m_strName;
  CString m_strRemarks;
  CString m_strInitialActionName;
  CStringArray m_initialActionParams;
  BOOL m_bShowFileName = TRUE;
  CString m_strJdbcUrl;
  CString m_strServerName;
  LONG m_bShare = 0;
  BOOL m_bSaveToServer = TRUE;
  // As read (or as the server object gave it when stored).
  CServerDescription m_serverDescription;

protected:
  void DeleteContents();
  void ResolvePrimaryTable();

  CObArray m_tables;
  CTable* m_pPrimaryTable = nullptr;
  IAServer* m_pServer = nullptr;
  CObArray m_joins;
  CObArray m_sorts;
  SHORT m_nPrimaryTableIndex = -1;
  CActionBtnAttributes m_initialAction;
};
