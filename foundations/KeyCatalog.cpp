// Key catalog: primary keys, referencing tables and row counts, asked of the
// server through the product's static sections (or one server type's
// catalog views) and cached per catalog object.
#include "foundations/KeyCatalog.h"

#include <functional>
#include <initializer_list>

#include "afx/MsgBox.h"
#include "foundations/ConnectionUnit.h"
#include "foundations/KoltErrors.h"
#include "foundations/SqlIdentifierHelper.h"
#include "foundations/SqlTypes.h"

namespace {

enum : SHORT {
  kSectionKeyPairs = 93,
  kSectionKeyPairColumns = 94,
  kSectionKeyColumns = 95,
  kSectionReferences = 96,
  kSectionReferenceColumns = 97,
  kSectionChildColumns = 98,
};

// A failure is told once: through the unit's owner where the connection
// has one (a unit of work ended with it is lost, the text its reason).
void ShowError(IConnectionUnit* pUnit, IAError& error) {
  if (pUnit) pUnit->ReportFailure(error.GetDescription());
  else AfxMessageBox(error.GetDescription(), MB_OK);
}

// Tests a call's result: an error object is shown (when asked) and gives
// FALSE; anything else is released and gives TRUE.
BOOL Accept(IConnectionUnit* pUnit, LPDISPATCH pResult, bool bShow = true) {
  if (!pResult) return TRUE;
  IAError result(pResult, TRUE);
  if (!result.GetIsError()) return TRUE;
  if (bShow) ShowError(pUnit, result);
  return FALSE;
}

// Closes a statement's cursor when the scope is left while it is open, by
// any way out, so that no failed question leaves a cursor behind.
class CCursorGuard {
public:
  explicit CCursorGuard(IAStatement* pStatement) : m_pStatement(pStatement) {}
  ~CCursorGuard() { Close(); }
  CCursorGuard(const CCursorGuard&) = delete;
  CCursorGuard& operator=(const CCursorGuard&) = delete;
  void Opened() { m_bOpen = true; }
  void Close() {
    if (!m_bOpen) return;
    m_bOpen = false;
    try {
      LPDISPATCH p = m_pStatement->Close();
      if (p) p->Release();
    } catch (CException* e) {
      e->Delete();
    }
  }

private:
  IAStatement* m_pStatement;
  bool m_bOpen = false;
};

// Opens the statement with its text or section already set; FALSE after an
// error object (shown when asked) or a failing status.
BOOL Open(IConnectionUnit* pUnit, IAStatement* pStatement, CCursorGuard& guard, bool bShow = true) {
  LPDISPATCH pResult = pStatement->Open();
  if (!pResult) {
    guard.Opened();
    return TRUE;
  }
  IAError result(pResult, TRUE);
  if (result.GetIsError()) {
    if (bShow) ShowError(pUnit, result);
    return FALSE;
  }
  guard.Opened();
  return IASqlStatus(pResult, FALSE).GetSqlCode() >= 0;
}

// The text of a value: empty for NULL.
CString ValueText(COleVariant& value) {
  if (value.vt == VT_EMPTY || value.vt == VT_NULL) return CString();
  if (value.vt != VT_BSTR) value.ChangeType(VT_BSTR);
  return CString(std::string(value.bstrVal ? value.bstrVal : "", SysStringLen(value.bstrVal)));
}

// Column nColumn of the current row as text; an error object is shown and
// gives FALSE.
BOOL ReadText(IConnectionUnit* pUnit, IAStatement* pStatement, LONG nColumn, CString& text) {
  try {
    COleVariant value = pStatement->GetValueChecked(nColumn);
    text = ValueText(value);
    return TRUE;
  } catch (IAError* pError) {
    ShowError(pUnit, *pError);
    delete pError;
    return FALSE;
  }
}

// Fetches the rows of an open cursor by position and hands each to onRow.
// TRUE when the rows ran to their end (the cursor is then closed); FALSE
// when a fetch failed, a status other than 0, 1 and 100 came back or onRow
// gave up.
BOOL ForEachRow(IConnectionUnit* pUnit, IAStatement* pStatement, CCursorGuard& guard, const std::function<BOOL()>& onRow) {
  for (LONG nRow = 0;; ++nRow) {
    LPDISPATCH pResult = pStatement->Fetch(COleVariant(nRow));
    if (!pResult) return FALSE;
    IAError result(pResult, TRUE);
    if (result.GetIsError()) {
      ShowError(pUnit, result);
      return FALSE;
    }
    const LONG nCode = IASqlStatus(pResult, FALSE).GetSqlCode();
    if (nCode == KoltDispatch::kSqlCodeNoMoreRows) {
      guard.Close();
      return TRUE;
    }
    if (nCode != 0 && nCode != 1) return FALSE;
    if (!onRow()) return FALSE;
  }
}

// Sets a static section of the product package with its host variables.
BOOL SetSection(IConnectionUnit* pUnit, IAStatement* pStatement, const CString& strCollection, SHORT nSection,
                std::initializer_list<CString> values) {
  pStatement->SetPackageCollection(strCollection);
  pStatement->SetPackageName(CKeyCatalog::kPackageName);
  pStatement->SetConsistencyToken(CKeyCatalog::kConsistencyToken);
  pStatement->SetSectionNumber(nSection);

  LPDISPATCH pVariables = pStatement->HostVariables(KoltMissingArg());
  if (!pVariables) return FALSE;
  IAHostVariables variables(pVariables, TRUE);
  {
    IAError error(pVariables, FALSE);
    if (error.GetIsError()) {
      ShowError(pUnit, error);
      return FALSE;
    }
  }
  // A statement that ran a section with fewer host variables gets the
  // missing ones as well.
  for (SHORT n = variables.GetCount(); n < SHORT(values.size()); ++n)
    if (!Accept(pUnit, variables.Add())) return FALSE;

  LONG nIndex = 0;
  for (const CString& value : values) {
    LPDISPATCH pVariable = pStatement->HostVariables(COleVariant(nIndex++));
    if (!pVariable) return FALSE;
    IAHostVariable variable(pVariable, TRUE);
    IAError error(pVariable, FALSE);
    if (error.GetIsError()) {
      ShowError(pUnit, error);
      return FALSE;
    }
    if (!Accept(pUnit, variable.SetVarchar(COleVariant(value), COleVariant(LONG(KoltDispatch::kSetterMode))))) return FALSE;
  }
  return TRUE;
}

}  // namespace

CKeyCatalog::CKeyCatalog(IAConnection* pConnection, IAStatement* pCountStatement)
    : m_pCountStatement(pCountStatement), m_pConnection(pConnection) {
  // Literals in apostrophes and identifiers in quotation marks, unless the
  // server swaps them.
  m_chLiteralQuote = '\'';
  m_chIdentifierQuote = '"';
  LPDISPATCH pServer = m_pConnection && m_pConnection->m_lpDispatch ? m_pConnection->GetServer() : nullptr;
  if (!pServer) return;
  IAServer server(pServer, TRUE);
  if (IAError(pServer, FALSE).GetIsError()) return;
  if (server.GetQuoteStyle() != 0) std::swap(m_chLiteralQuote, m_chIdentifierQuote);
  m_nServerType = server.GetServerType();
  m_strPackageCollection = server.GetPackageCollection(kDefaultCollection, kConsistencyToken);
}

CKeyCatalog::~CKeyCatalog() {
  ClearKeyCaches();
  ClearCountCache();
}

void CKeyCatalog::ClearKeyCaches() {
  m_keys.clear();
  m_children.clear();
  m_columnArrays.clear();
}

void CKeyCatalog::ClearCountCache() { m_counts.clear(); }

void CKeyCatalog::NormalizeNames(const CString& strOwner, const CString& strTable, CString& owner,
                                 CString& table) const {
  owner = strOwner;
  table = strTable;
  for (CString* pName : {&owner, &table}) {
    CSqlIdentifierHelper::Unquote(*pName, m_chIdentifierQuote);
    CSqlIdentifierHelper::Unquote(*pName, m_chLiteralQuote);
  }
}

CString CKeyCatalog::QuoteLiteral(const CString& text) const {
  std::string out(1, m_chLiteralQuote);
  for (char ch : text.str()) {
    if (ch == m_chLiteralQuote) out += ch;
    out += ch;
  }
  out += m_chLiteralQuote;
  return CString(out);
}

CString CKeyCatalog::QuoteIdentifier(const CString& name) const {
  CString quoted = name;
  CSqlIdentifierHelper::QuoteIfNeeded(quoted, m_chIdentifierQuote);
  return quoted;
}

BOOL CKeyCatalog::ReadKeyColumns(IAStatement* pStatement, CStringArray& callerColumns, CStringArray& entryColumns) {
  CCursorGuard guard(pStatement);
  if (!Open(m_pUnit, pStatement, guard)) return FALSE;
  return ForEachRow(m_pUnit, pStatement, guard, [&]() -> BOOL {
    CString name;
    if (!ReadText(m_pUnit, pStatement, 0, name)) return FALSE;
    name.Trim();
    CSqlIdentifierHelper::QuoteIfNeeded(name, m_chIdentifierQuote);
    callerColumns.Add(name);
    entryColumns.Add(name);
    return TRUE;
  });
}

BOOL CKeyCatalog::GetPrimaryKeyColumns(const CString& strOwner, const CString& strTable, CStringArray& columns,
                                       IAStatement* pStatement) {
  if (m_nServerType == serverTypeNoKeys) return TRUE;
  CString owner, table;
  NormalizeNames(strOwner, strTable, owner, table);
  for (const auto& entry : m_keys) {
    if (entry->strOwner == owner && entry->strTable == table) {
      columns.Copy(entry->columns);
      return TRUE;
    }
  }
  if (!pStatement) return FALSE;

  auto entry = std::make_unique<KeyEntry>();
  entry->strOwner = owner;
  entry->strTable = table;
  BOOL bComplete = FALSE;
  try {
    if (m_nServerType == serverTypeKeyPairs) {
      if (!SetSection(m_pUnit, pStatement, m_strPackageCollection, kSectionKeyPairs, {owner, table})) return FALSE;
      std::vector<std::pair<CString, CString>> pairs;
      {
        CCursorGuard guard(pStatement);
        if (!Open(m_pUnit, pStatement, guard)) return FALSE;
        bComplete = ForEachRow(m_pUnit, pStatement, guard, [&]() -> BOOL {
          std::pair<CString, CString> pair;
          if (!ReadText(m_pUnit, pStatement, 0, pair.first) || !ReadText(m_pUnit, pStatement, 1, pair.second)) return FALSE;
          pairs.push_back(pair);
          return TRUE;
        });
      }
      for (const auto& pair : pairs) {
        if (!bComplete) break;
        bComplete = SetSection(m_pUnit, pStatement, m_strPackageCollection, kSectionKeyPairColumns, {pair.first, pair.second}) &&
                    ReadKeyColumns(pStatement, columns, entry->columns);
      }
    } else {
      if (m_nServerType == serverTypeCatalogViews) {
        const CString strOwnerSql = QuoteIdentifier(owner);
        CString sql;
        sql.Format(
            "SELECT COLUMN_NAME FROM %s.SYSCSTCOL WHERE CONSTRAINT_NAME=(SELECT CONSTRAINT_NAME FROM %s.SYSCST "
            "WHERE TABLE_NAME=%s AND CONSTRAINT_TYPE='PRIMARY KEY')",
            strOwnerSql.GetString(), strOwnerSql.GetString(), QuoteLiteral(table).GetString());
        pStatement->SetSqlText(sql);
      } else if (!SetSection(m_pUnit, pStatement, m_strPackageCollection, kSectionKeyColumns, {owner, table})) {
        return FALSE;
      }
      bComplete = ReadKeyColumns(pStatement, columns, entry->columns);
    }
  } catch (IAError* pError) {
    ShowError(m_pUnit, *pError);
    delete pError;
    bComplete = FALSE;
  }
  // Only a complete answer is remembered: a failed question is asked again.
  if (bComplete) m_keys.push_back(std::move(entry));
  return bComplete;
}

BOOL CKeyCatalog::GetChildTables(const CString& strOwner, const CString& strTable, CChildTableRefArray& children,
                                 IAStatement* pStatement, IAStatement* pColumnStatement) {
  if (m_nServerType == serverTypeNoKeys) return TRUE;
  CString owner, table;
  NormalizeNames(strOwner, strTable, owner, table);
  for (const auto& entry : m_children) {
    if (entry->strOwner == owner && entry->strTable == table) {
      children.Copy(entry->children);
      return TRUE;
    }
  }
  if (!pStatement || !pColumnStatement) return FALSE;

  const INT_PTR nFirst = children.GetSize();
  INT_PTR nDone = nFirst;  // references whose columns have been read
  BOOL bComplete = FALSE;
  try {
    // The list of references.
    if (m_nServerType == serverTypeCatalogViews) {
      const CString strOwnerSql = QuoteIdentifier(owner);
      CString sql;
      sql.Format(
          "SELECT CONSTRAINT_NAME FROM %s.SYSREFCST WHERE UNIQUE_CONSTRAINT_NAME=(SELECT CONSTRAINT_NAME FROM "
          "%s.SYSCST WHERE TABLE_NAME=%s AND CONSTRAINT_TYPE='PRIMARY KEY')",
          strOwnerSql.GetString(), strOwnerSql.GetString(), QuoteLiteral(table).GetString());
      pStatement->SetSqlText(sql);
    } else if (!SetSection(m_pUnit, pStatement, m_strPackageCollection, kSectionReferences, {owner, table})) {
      return FALSE;
    }
    std::vector<CString> names;
    {
      CCursorGuard guard(pStatement);
      if (!Open(m_pUnit, pStatement, guard)) return FALSE;
      bComplete = ForEachRow(m_pUnit, pStatement, guard, [&]() -> BOOL {
        CChildTableRef ref;
        CString name;
        if (m_nServerType == serverTypeCatalogViews) {
          if (!ReadText(m_pUnit, pStatement, 0, name)) return FALSE;
        } else {
          if (!ReadText(m_pUnit, pStatement, 0, ref.strOwner) || !ReadText(m_pUnit, pStatement, 1, ref.strTable) ||
              !ReadText(m_pUnit, pStatement, 2, name))
            return FALSE;
          ref.strOwner.Trim();
          ref.strTable.Trim();
        }
        names.push_back(name);
        m_columnArrays.push_back(std::make_unique<CStringArray>());
        ref.pColumns = m_columnArrays.back().get();
        children.Add(ref);
        return TRUE;
      });
    }

    // The columns of each reference.
    for (size_t i = 0; i < names.size() && bComplete; ++i) {
      CChildTableRef& ref = children.ElementAt(nFirst + INT_PTR(i));
      bComplete = FALSE;  // until this reference's columns have all been read
      if (m_nServerType == serverTypeKeyPairs) {
        if (!SetSection(m_pUnit, pColumnStatement, m_strPackageCollection, kSectionReferenceColumns, {names[i]})) break;
      } else if (m_nServerType == serverTypeCatalogViews) {
        CString sql;
        sql.Format("SELECT COLUMN_NAME, TABLE_SCHEMA, TABLE_NAME FROM %s.SYSCSTCOL WHERE CONSTRAINT_NAME=%s",
                   QuoteIdentifier(owner).GetString(), QuoteLiteral(names[i]).GetString());
        pColumnStatement->SetSqlText(sql);
      } else if (!SetSection(m_pUnit, pColumnStatement, m_strPackageCollection, kSectionChildColumns,
                             {ref.strOwner, ref.strTable, names[i]})) {
        break;
      }
      CCursorGuard guard(pColumnStatement);
      if (!Open(m_pUnit, pColumnStatement, guard)) break;
      bool bFirstRow = true;
      bComplete = ForEachRow(m_pUnit, pColumnStatement, guard, [&]() -> BOOL {
        CString name;
        if (!ReadText(m_pUnit, pColumnStatement, 0, name)) return FALSE;
        name.Trim();
        CSqlIdentifierHelper::QuoteIfNeeded(name, m_chIdentifierQuote);
        ref.pColumns->Add(name);
        if (m_nServerType == serverTypeCatalogViews && bFirstRow) {
          if (!ReadText(m_pUnit, pColumnStatement, 1, ref.strOwner) || !ReadText(m_pUnit, pColumnStatement, 2, ref.strTable))
            return FALSE;
          ref.strOwner.Trim();
          ref.strTable.Trim();
        }
        bFirstRow = false;
        return TRUE;
      });
      if (bComplete) nDone = nFirst + INT_PTR(i) + 1;
    }
  } catch (IAError* pError) {
    ShowError(m_pUnit, *pError);
    delete pError;
    bComplete = FALSE;
  }
  if (!bComplete) {
    // References whose columns could not be read are no answer: they leave
    // the caller's array rather than name a key with no columns.
    if (children.GetSize() > nDone) children.RemoveAt(nDone, children.GetSize() - nDone);
    return FALSE;
  }
  auto entry = std::make_unique<ChildEntry>();
  entry->strOwner = owner;
  entry->strTable = table;
  for (INT_PTR i = nFirst; i < children.GetSize(); ++i) entry->children.Add(children[i]);
  m_children.push_back(std::move(entry));
  return TRUE;
}

CString CKeyCatalog::BuildCountSql(const CString& strOwner, const CString& strTable, const CWordArray& types,
                                   const CStringArray& columns, const CStringArray& values) const {
  CString owner, table;
  NormalizeNames(strOwner, strTable, owner, table);
  const CString strQualified = QuoteIdentifier(owner) + "." + QuoteIdentifier(table);
  CString condition;
  const INT_PTR nCount = std::min(columns.GetSize(), std::min(types.GetSize(), values.GetSize()));
  for (INT_PTR i = 0; i < nCount; ++i) {
    if (i > 0) condition += " AND ";
    CString name = columns[i];
    CSqlIdentifierHelper::Unquote(name, m_chIdentifierQuote);
    CSqlIdentifierHelper::QuoteIfNeeded(name, m_chIdentifierQuote);
    condition += name;
    const int nBase = SqlBaseType(types[i]);
    if (nBase == SQLTYPE_LONG_VARCHAR || nBase == SQLTYPE_LONG_VARGRAPHIC) {
      condition += " LIKE ";
    } else {
      condition += "=";
      if (nBase == SQLTYPE_VARGRAPHIC || nBase == SQLTYPE_GRAPHIC) condition += "G";
    }
    condition += values[i];
  }
  CString sql;
  sql.Format("SELECT %s FROM %s WHERE %s", "COUNT(*)", strQualified.GetString(), condition.GetString());
  return sql;
}

LONG CKeyCatalog::CountRows(const CString& strOwner, const CString& strTable, const CWordArray& types,
                            const CStringArray& columns, const CStringArray& values) {
  const CString sql = BuildCountSql(strOwner, strTable, types, columns, values);
  for (const auto& entry : m_counts)
    if (entry->strSql == sql) return entry->nCount;
  if (!m_pCountStatement) return 1;

  m_pCountStatement->SetSqlText(sql);
  CCursorGuard guard(m_pCountStatement);
  if (!Open(m_pUnit, m_pCountStatement, guard, false)) return 1;
  LPDISPATCH pResult = m_pCountStatement->Fetch(COleVariant(LONG(-1)));
  if (!pResult) return 1;
  {
    IAError result(pResult, TRUE);
    if (result.GetIsError()) return 1;
    const LONG nCode = IASqlStatus(pResult, FALSE).GetSqlCode();
    if (nCode != 0 && nCode != 1) return 1;
  }
  COleVariant value;
  try {
    value = m_pCountStatement->GetValueChecked(0);
  } catch (IAError* pError) {
    delete pError;
    return 1;
  }
  // A value that is no number is the server's fault, not a count: the OLE
  // exception goes to the caller.
  value.ChangeType(VT_I4);
  guard.Close();
  // Only a count that was read is remembered; a failed one is asked again.
  auto entry = std::make_unique<CountEntry>();
  entry->strSql = sql;
  entry->nCount = value.lVal;
  m_counts.push_back(std::move(entry));
  return value.lVal;
}
