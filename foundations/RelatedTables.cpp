// Related tables: the foreign-key graph below a root table and the check of
// a key change against it.
#include "foundations/RelatedTables.h"

#include <algorithm>

#include "foundations/BusyIndicator.h"

namespace {

// The index of the first element equal to text (exact comparison), or -1.
INT_PTR IndexOf(const CStringArray& array, const CString& text) {
  for (INT_PTR i = 0; i < array.GetSize(); ++i)
    if (array[i] == text) return i;
  return -1;
}

// Compares addresses, which is enough as m_nodes holds one node per table. A position in parents
// is also the position in foreignKeys.
int PositionOf(const std::vector<CRelatedTableNode*>& list, const CRelatedTableNode* pNode) {
  auto it = std::find(list.begin(), list.end(), pNode);
  return it == list.end() ? -1 : int(it - list.begin());
}

}  // namespace

// One step of a key-update walk: the columns, types and values that reach a
// node from its parent, position by position.
struct CRelatedTables::WalkRecord {
  CRelatedTableNode* pNode = nullptr;
  CRelatedTableNode* pParent = nullptr;
  CStringArray columns;
  CWordArray types;
  CStringArray newValues;
  CStringArray oldValues;
  CStringArray* pLines = nullptr;
  LONG* pTotal = nullptr;
  int nParentPosition = -1;
  // Self-reference key columns at the end of the arrays; -1 when none.
  int nExtra = -1;

  // Adds to all four arrays at once, so an index found in columns is valid in the other three.
  void Add(const CString& column, WORD type, const CString& newValue, const CString& oldValue) {
    columns.Add(column);
    types.Add(type);
    newValues.Add(newValue);
    oldValues.Add(oldValue);
  }
};

CRelatedTables::CRelatedTables(IAConnection* pConnection, IAStatement* pCountStatement)
    : m_pConnection(pConnection), m_pKeyCatalog(std::make_unique<CKeyCatalog>(pConnection, pCountStatement)) {}

CRelatedTables::~CRelatedTables() {
  // Pending updates hold plain pointers to nodes, so they go before the nodes they point to.
  ClearPending();
  ClearNodes();
}

// Leaves m_bBuilt set, so a later check returns 0, not -2. Pending updates still point to the
// nodes and must be cleared too.
void CRelatedTables::ClearNodes() { m_nodes.clear(); }

void CRelatedTables::ClearPending() {
  m_pending.clear();
  m_pKeyCatalog->ClearCountCache();
}

CRelatedTableNode* CRelatedTables::FindNode(const CString& strOwner, const CString& strTable) const {
  for (const auto& node : m_nodes)
    if (node->strOwner == strOwner && node->strTable == strTable) return node.get();
  return nullptr;
}

CRelatedTableNode* CRelatedTables::FindOrAddNode(const CString& strOwner, const CString& strTable) {
  if (CRelatedTableNode* pNode = FindNode(strOwner, strTable)) return pNode;
  auto node = std::make_unique<CRelatedTableNode>();
  node->strOwner = strOwner;
  node->strTable = strTable;
  // The vector owns each node through a unique_ptr, so plain pointers to nodes stay valid when it
  // grows. The first node added to an empty graph is the root, later read as m_nodes.front().
  m_nodes.push_back(std::move(node));
  return m_nodes.back().get();
}

BOOL CRelatedTables::HasChild(const CRelatedTableNode* pNode, const CRelatedTableNode* pChild) {
  return PositionOf(pNode->children, pChild) >= 0;
}

BOOL CRelatedTables::Build(const CString& strOwner, const CString& strTable, IAStatement* pKeyStatement,
                           IAStatement* pReferenceStatement, IAStatement* pColumnStatement) {
  // Set before anything is asked, so a failed build also counts as run: CheckKeyUpdate then no
  // longer returns -2.
  m_bBuilt = TRUE;
  CStringArray keyColumns;
  BOOL bAnswered = m_pKeyCatalog->GetPrimaryKeyColumns(strOwner, strTable, keyColumns, pKeyStatement);
  if (bAnswered) {
    CBusyIndicator busy(m_pConnection, CString());
    if (!keyColumns.IsEmpty()) {
      m_strRootOwner = strOwner;
      m_strRootTable = strTable;
      bAnswered = BuildNode(strOwner, strTable, keyColumns, pKeyStatement, pReferenceStatement, pColumnStatement);
    }
  }
  m_pKeyCatalog->ClearKeyCaches();
  return bAnswered;
}

// Makes or finds the node, then goes depth first through the tables that reference it. A table
// with two parents is entered once for each link; a later entry passes over links that already
// exist. The recursion ends because each descent needs a new link.
BOOL CRelatedTables::BuildNode(const CString& strOwner, const CString& strTable, const CStringArray& keyColumns,
                               IAStatement* pKeyStatement, IAStatement* pReferenceStatement,
                               IAStatement* pColumnStatement) {
  CRelatedTableNode* pNode = FindOrAddNode(strOwner, strTable);
  pNode->keyColumns.Copy(keyColumns);

  CChildTableRefArray references;
  // A failed question ends the walk: the questions after it would each
  // fail (or wait) again, and each be told.
  if (!m_pKeyCatalog->GetChildTables(strOwner, strTable, references, pReferenceStatement, pColumnStatement))
    return FALSE;
  for (const CChildTableRef& ref : references) {
    CRelatedTableNode* pChild = FindOrAddNode(ref.strOwner, ref.strTable);
    CStringArray childKey;
    if (!m_pKeyCatalog->GetPrimaryKeyColumns(ref.strOwner, ref.strTable, childKey, pKeyStatement)) return FALSE;
    if (HasChild(pNode, pChild)) continue;
    pNode->children.push_back(pChild);
    // parents and foreignKeys grow together, so both lists share their positions; a reference
    // without columns still adds an empty list to keep them in step.
    pChild->parents.push_back(pNode);
    auto foreignKey = std::make_unique<CStringArray>();
    if (ref.pColumns) foreignKey->Copy(*ref.pColumns);
    pChild->foreignKeys.push_back(std::move(foreignKey));
    // A link made here is followed once; one made before (a cycle) is not.
    if (!childKey.IsEmpty() &&
        !BuildNode(ref.strOwner, ref.strTable, childKey, pKeyStatement, pReferenceStatement, pColumnStatement))
      return FALSE;
  }
  return TRUE;
}

int CRelatedTables::CheckKeyUpdate(const CStringArray& columns, const CWordArray& types,
                                   const CStringArray& newValues, const CStringArray& oldValues,
                                   CStringArray& lines) {
  if (!m_bBuilt) return -2;
  if (m_nodes.empty()) return 0;
  ClearPending();

  // The root's key columns first, in key order, then every other column.
  CRelatedTableNode* pRoot = m_nodes.front().get();
  const INT_PTR nGiven = std::min({columns.GetSize(), types.GetSize(), newValues.GetSize(), oldValues.GetSize()});
  WalkRecord record;
  std::vector<bool> placed(size_t(nGiven), false);
  // With key (A, B) and given columns C, B, A the record becomes A, B, C. A column given twice
  // takes its key place once.
  for (const CString& key : pRoot->keyColumns) {
    for (INT_PTR i = 0; i < nGiven; ++i) {
      if (!placed[size_t(i)] && columns[i] == key) {
        record.Add(columns[i], types[i], newValues[i], oldValues[i]);
        placed[size_t(i)] = true;
        break;
      }
    }
  }
  if (record.columns.IsEmpty()) return 0;
  for (INT_PTR i = 0; i < nGiven; ++i)
    if (!placed[size_t(i)]) record.Add(columns[i], types[i], newValues[i], oldValues[i]);

  LONG nTotal = 0;
  record.pNode = pRoot;
  record.pLines = &lines;
  record.pTotal = &nTotal;
  std::vector<const CRelatedTableNode*> path;
  WalkKeyUpdate(record, 0, path);

  // The headline is written before any child is counted, so lines can be filled although the
  // result is 0. The total includes the root row: children with 3 and 2 rows give 1 + 3 + 2 = 6.
  if (!lines.IsEmpty()) {
    lines.Add(" ");
    CString line;
    line.Format(IDS_RELTAB_TOTAL_ROWS, int(nTotal));
    lines.Add(line);
  }
  return int(m_pending.size());
}

// Handles one table, then calls itself for its children: matches the incoming columns with the
// table's key, counts and records the rows of a child, and goes deeper only if the key changes.
// lines must be empty at the start, since that triggers the headline and sets the total to 1.
void CRelatedTables::WalkKeyUpdate(WalkRecord& record, int nDepth, std::vector<const CRelatedTableNode*>& path) {
  CRelatedTableNode* pNode = record.pNode;
  CString strPath;
  for (int i = 1; i < nDepth; ++i) strPath += " | ";
  strPath += pNode->strOwner + "." + pNode->strTable;

  // The node's key columns that the change reaches, in key order.
  std::vector<INT_PTR> matched(size_t(pNode->keyColumns.GetSize()), -1);
  BOOL bAnyMatched = FALSE;
  BOOL bKeyChanged = FALSE;
  for (INT_PTR j = 0; j < pNode->keyColumns.GetSize(); ++j) {
    const INT_PTR i = IndexOf(record.columns, pNode->keyColumns[j]);
    if (i < 0) continue;
    matched[size_t(j)] = i;
    bAnyMatched = TRUE;
    if (record.newValues[i] != record.oldValues[i]) bKeyChanged = TRUE;
  }

  CChildUpdate* pUpdate = nullptr;
  if (record.pParent) {
    if (record.columns.IsEmpty()) return;
    const LONG nCount = CountAndRecordChild(record, pUpdate);
    // A child without rows that carry the old values cuts off its branch. Past this line pUpdate
    // is set and can be written to.
    if (nCount == 0) return;
    CString line;
    line.Format(IDS_RELTAB_CHILD_ROWS, strPath.GetString(), int(nCount));
    record.pLines->Add(line);
    *record.pTotal += nCount;
    pUpdate->nRows = nCount;
  }
  // Tables below refer to this table's key, so they matter only if it takes a new value. A child
  // whose foreign key lies outside its own key ends the branch here.
  if (!bAnyMatched || !bKeyChanged) return;
  // A table already being walked higher up on this path (a cycle of
  // foreign keys that are parts of keys) has its rows updated but is not
  // walked again, or the walk would never end.
  if (std::find(path.begin(), path.end(), pNode) != path.end()) return;

  if (record.pLines->IsEmpty()) {
    *record.pTotal = 1;
    CString strKeys;
    for (size_t j = 0; j < matched.size(); ++j) {
      if (matched[j] < 0) continue;
      if (!strKeys.IsEmpty()) strKeys += ", ";
      strKeys += pNode->keyColumns[INT_PTR(j)];
    }
    CString line;
    line.Format(IDS_RELTAB_KEY_CHANGE, strKeys.GetString(), (pNode->strOwner + "." + pNode->strTable).GetString());
    record.pLines->Add(line);
    record.pLines->Add(" ");
  }
  if (pUpdate) pUpdate->nReferencingTables = LONG(pNode->children.size());

  // path holds the tables from the root down to this one. Popping it afterwards lets a table
  // reached through two separate branches be walked on both.
  path.push_back(pNode);
  for (CRelatedTableNode* pChild : pNode->children) {
    const int nParent = PositionOf(pChild->parents, pNode);
    if (nParent < 0) continue;
    const CStringArray& foreignKey = *pChild->foreignKeys[size_t(nParent)];
    WalkRecord child;
    child.pNode = pChild;
    child.pParent = pNode;
    child.pLines = record.pLines;
    child.pTotal = record.pTotal;
    child.nParentPosition = nParent;
    // Foreign-key column j takes the value of key column j. With key (A, B), foreign key (X, Y)
    // and only B given, the child's record holds just Y with B's values.
    for (INT_PTR j = 0; j < foreignKey.GetSize() && j < INT_PTR(matched.size()); ++j) {
      const INT_PTR i = matched[size_t(j)];
      if (i >= 0) child.Add(foreignKey[j], record.types[i], record.newValues[i], record.oldValues[i]);
    }
    if (pChild == pNode) {
      // A row that references its own table: the rows to follow are found
      // by the new key, which the changed row already carries.
      int nExtra = 0;
      // For key ID and foreign key MGR the record becomes MGR (new, old), ID (new, new) with
      // nExtra 1. ID has equal values, so the next step sees no key change in it.
      for (INT_PTR i : matched) {
        if (i < 0) continue;
        child.Add(record.columns[i], record.types[i], record.newValues[i], record.newValues[i]);
        ++nExtra;
      }
      child.nExtra = nExtra;
    }
    WalkKeyUpdate(child, nDepth + 1, path);
  }
  path.pop_back();
}

// Counts the child rows that hold the old values and puts the change into the child's one pending
// update. With no such rows it returns 0 and leaves m_pending and pUpdate alone.
LONG CRelatedTables::CountAndRecordChild(WalkRecord& record, CChildUpdate*& pUpdate) {
  CRelatedTableNode* pNode = record.pNode;
  // The self-reference columns name the changed row, not the rows to count.
  const INT_PTR nCounted = record.columns.GetSize() - std::max(record.nExtra, 0);
  CWordArray types;
  CStringArray columns, oldValues;
  for (INT_PTR i = 0; i < nCounted; ++i) {
    types.Add(record.types[i]);
    columns.Add(record.columns[i]);
    oldValues.Add(record.oldValues[i]);
  }
  const LONG nCount = m_pKeyCatalog->CountRows(pNode->strOwner, pNode->strTable, types, columns, oldValues);
  if (nCount == 0) return 0;

  const CStringArray& foreignKey = *pNode->foreignKeys[size_t(record.nParentPosition)];
  CStringArray taken;
  for (const CString& column : foreignKey)
    if (IndexOf(record.columns, column) >= 0) taken.Add(column);

  // A table reached again keeps its single update and gains only columns not in it yet; a column
  // already there keeps its first values.
  for (const auto& pending : m_pending) {
    if (pending->pNode != pNode) continue;
    for (const CString& column : taken) {
      if (IndexOf(pending->columns, column) >= 0) continue;
      const INT_PTR i = IndexOf(record.columns, column);
      pending->columns.Add(column);
      pending->newValues.Add(record.newValues[i]);
      pending->oldValues.Add(record.oldValues[i]);
    }
    pUpdate = pending.get();
    return nCount;
  }

  auto update = std::make_unique<CChildUpdate>();
  update->pNode = pNode;
  update->oldValues.Copy(record.oldValues);
  update->newValues.Copy(record.newValues);
  // Keeps columns as long as the value arrays. For a self-reference taken lacks the extra key
  // columns, for example 1 name against 2 values, so the record's own columns are used.
  update->columns.Copy(taken.GetSize() == record.oldValues.GetSize() ? taken : record.columns);
  pUpdate = update.get();
  m_pending.push_back(std::move(update));
  return nCount;
}

// Updates stand in the order the walk first recorded them. info gets copies, so it outlives the
// next ClearPending; an index out of range leaves it unchanged.
BOOL CRelatedTables::GetChild(CChildUpdateInfo& info) const {
  if (info.nIndex < 0 || size_t(info.nIndex) >= m_pending.size()) return FALSE;
  const CChildUpdate& update = *m_pending[size_t(info.nIndex)];
  info.strOwner = update.pNode->strOwner;
  info.strTable = update.pNode->strTable;
  info.columns.Copy(update.columns);
  info.oldValues.Copy(update.oldValues);
  info.newValues.Copy(update.newValues);
  info.nReferencingTables = update.nReferencingTables;
  info.nRows = update.nRows;
  return TRUE;
}

void CRelatedTables::GetChildTableNames(CStringArray& names) const {
  names.RemoveAll();
  if (m_nodes.empty()) return;
  for (const CRelatedTableNode* pChild : m_nodes.front()->children) {
    names.Add(pChild->strOwner);
    names.Add(pChild->strTable);
  }
}

void CRelatedTables::MapKeyColumns(const CString& strOwner, const CString& strTable, const CStringArray& keyColumns,
                                   CStringArray& foreignKeyColumns) const {
  if (m_nodes.empty()) return;
  const CRelatedTableNode* pRoot = m_nodes.front().get();
  for (const CRelatedTableNode* pChild : pRoot->children) {
    if (pChild->strOwner != strOwner || pChild->strTable != strTable) continue;
    const int nParent = PositionOf(pChild->parents, pRoot);
    if (nParent < 0) return;
    const CStringArray& foreignKey = *pChild->foreignKeys[size_t(nParent)];
    // A name outside the root's key is passed over, so fewer columns than asked for may be added.
    // With root key (A, B) and foreign key (X, Y), B gives j = 1 and appends Y.
    for (const CString& key : keyColumns) {
      const INT_PTR j = IndexOf(pRoot->keyColumns, key);
      if (j >= 0 && j < foreignKey.GetSize()) foreignKeyColumns.Add(foreignKey[j]);
    }
    return;
  }
}
