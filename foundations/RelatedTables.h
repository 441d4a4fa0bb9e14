// CRelatedTables: the graph of the tables that depend on one root table
// through foreign keys referencing primary keys. When the user changes a
// root row's key it finds every child table whose foreign-key columns must
// follow, counts the child rows that still carry the old key, writes the
// lines that tell the user what will happen and hands the caller one
// pending update per child table; it runs no UPDATE itself. It also names
// the root's direct children and maps root key columns to a child's
// foreign-key columns.
#pragma once

#include <memory>
#include <vector>

#include "afx/Array.h"
#include "afx/String.h"
#include "foundations/KeyCatalog.h"

class IAConnection;
class IAStatement;

// String ids of the lines of a key-update check.
enum : UINT {
  IDS_RELTAB_CHILD_ROWS = 33155,   // "%s (%d 列)"
  IDS_RELTAB_KEY_CHANGE = 33156,   // "正在變更主要鍵 %s (位於 %s 中)。\n若要完成此更新，則必須修改"
  IDS_RELTAB_TOTAL_ROWS = 33157,   // "表格中的外來鍵。\n總計將更新資料庫中的 %d 列。"
};

// One table of the graph. Each list of foreign-key columns stands at the
// position of its parent in the parents list and names the columns in the
// order of that parent's key.
class CRelatedTableNode {
public:
  CString strOwner;
  CString strTable;
  CStringArray keyColumns;
  std::vector<CRelatedTableNode*> children;
  std::vector<CRelatedTableNode*> parents;
  std::vector<std::unique_ptr<CStringArray>> foreignKeys;
};

// One child table to update after a key change.
struct CChildUpdate {
  CRelatedTableNode* pNode = nullptr;
  CStringArray oldValues;
  CStringArray newValues;
  CStringArray columns;
  LONG nReferencingTables = 0;  // tables that reference the child in the graph
  LONG nRows = 0;               // child rows that carry the old key
};

// The caller's copy of one pending update; nIndex chooses it.
struct CChildUpdateInfo {
  LONG nIndex = 0;
  CString strOwner;
  CString strTable;
  CStringArray columns;
  CStringArray oldValues;
  CStringArray newValues;
  LONG nReferencingTables = 0;
  LONG nRows = 0;
};

class CRelatedTables {
public:
  // The connection is borrowed; the count statement too, and it must live as
  // long as this object.
  CRelatedTables(IAConnection* pConnection, IAStatement* pCountStatement);
  ~CRelatedTables();
  CRelatedTables(const CRelatedTables&) = delete;
  CRelatedTables& operator=(const CRelatedTables&) = delete;

  // Builds the graph below owner.table with three statements of the same
  // connection: for the key columns, the list of references and their
  // columns. A root without a primary key gives an empty graph. FALSE
  // when a question of the catalog failed (told already): the graph is
  // then no answer, and its maker asks again with a new one.
  BOOL Build(const CString& strOwner, const CString& strTable, IAStatement* pKeyStatement,
             IAStatement* pReferenceStatement, IAStatement* pColumnStatement);
  BOOL IsBuilt() const { return !m_nodes.empty(); }

  // Checks a change of the root row: columns with their type codes and the
  // new and old SQL literals, position by position. -2 when Build never ran;
  // 0 when the graph is empty, no column belongs to the root's key or no
  // child row is affected; otherwise the number of pending child updates,
  // with the lines for the user appended to lines.
  int CheckKeyUpdate(const CStringArray& columns, const CWordArray& types, const CStringArray& newValues,
                     const CStringArray& oldValues, CStringArray& lines);
  // Fills info from the pending update at info.nIndex; FALSE when there is
  // none at that index.
  BOOL GetChild(CChildUpdateInfo& info) const;
  // Owner and table of each direct child of the root, two strings a child.
  void GetChildTableNames(CStringArray& names) const;
  // For the root's child owner.table (exact names), appends the foreign-key
  // column that corresponds to each given root key column.
  void MapKeyColumns(const CString& strOwner, const CString& strTable, const CStringArray& keyColumns,
                     CStringArray& foreignKeyColumns) const;

  void ClearNodes();
  void ClearPending();

  CKeyCatalog& GetKeyCatalog() { return *m_pKeyCatalog; }
  const std::vector<std::unique_ptr<CRelatedTableNode>>& GetNodes() const { return m_nodes; }
  int GetPendingCount() const { return int(m_pending.size()); }

private:
  struct WalkRecord;

  CRelatedTableNode* FindNode(const CString& strOwner, const CString& strTable) const;
  CRelatedTableNode* FindOrAddNode(const CString& strOwner, const CString& strTable);
  static BOOL HasChild(const CRelatedTableNode* pNode, const CRelatedTableNode* pChild);
  BOOL BuildNode(const CString& strOwner, const CString& strTable, const CStringArray& keyColumns,
                 IAStatement* pKeyStatement, IAStatement* pReferenceStatement, IAStatement* pColumnStatement);
  void WalkKeyUpdate(WalkRecord& record, int nDepth, std::vector<const CRelatedTableNode*>& path);
  LONG CountAndRecordChild(WalkRecord& record, CChildUpdate*& pUpdate);

  IAConnection* m_pConnection;
  BOOL m_bBuilt = FALSE;
  std::vector<std::unique_ptr<CRelatedTableNode>> m_nodes;
  std::unique_ptr<CKeyCatalog> m_pKeyCatalog;
  CString m_strRootOwner;
  CString m_strRootTable;
  std::vector<std::unique_ptr<CChildUpdate>> m_pending;
};
