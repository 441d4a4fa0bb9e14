// The panel record and its archive layout (groups 20, 30, 80 and 100).
#include "formmodel/PanelAttributes.h"

#include "afx/Archive.h"
#include "foundations/KoltErrors.h"
#include "foundations/SqlIdentifierHelper.h"
#include "formmodel/FormArchive.h"
#include "formmodel/FormModelHost.h"
#include "formmodel/JoinCondition.h"
#include "formmodel/SortCondition.h"
#include "formmodel/Table.h"
#include "gannock/VersionInfo.h"

// Holds what a form needs to reach its data, copies it and moves it to and from the form archive.
// The panel owns the objects in its lists. The primary table is kept twice, as a pointer and as an
// index, and AddTable, SetTableAt and RemoveTable keep the two in step. Serialize loads the fields
// in the order it stores them, with marks ahead of the versioned groups, and then works out the
// primary table from the tables' flags. Names build on one another: correlation name, table label,
// column name.
IMPLEMENT_SERIAL(CPanelAttributes, CObject, VERSIONABLE_SCHEMA | 0)

namespace {

// The product's own package on every server.
const char kProductCollection[] = "Sorvane";
const char kProductToken[] = "3938973228655021";

// The fields go out one by one and LoadPlacement reads them in this same order, so a change here
// needs one there.
void StorePlacement(CArchive& ar, const WINDOWPLACEMENT& p) {
  ar << p.length << p.flags << p.showCmd << p.ptMinPosition.x << p.ptMinPosition.y << p.ptMaxPosition.x
     << p.ptMaxPosition.y << p.rcNormalPosition.left << p.rcNormalPosition.top << p.rcNormalPosition.right
     << p.rcNormalPosition.bottom;
}

void LoadPlacement(CArchive& ar, WINDOWPLACEMENT& p) {
  // Read into a local first: if the archive throws part way, p keeps the placement it had.
  WINDOWPLACEMENT r{};
  ar >> r.length >> r.flags >> r.showCmd >> r.ptMinPosition.x >> r.ptMinPosition.y >> r.ptMaxPosition.x >>
      r.ptMaxPosition.y >> r.rcNormalPosition.left >> r.rcNormalPosition.top >> r.rcNormalPosition.right >>
      r.rcNormalPosition.bottom;
  p = r;
}

IAServer* ShareServer(const IAServer* pServer) {
  if (!pServer || !pServer->m_lpDispatch) return nullptr;
  // The new wrapper needs a reference of its own, so that deleting one panel's wrapper leaves the
  // other panel's server object alive.
  pServer->m_lpDispatch->AddRef();
  return new IAServer(pServer->m_lpDispatch, TRUE);
}

void DeleteAll(CObArray& list) {
  for (CObject* p : list) delete p;
  list.RemoveAll();
}

BOOL RemoveObject(CObArray& list, CObject* pObject) {
  for (INT_PTR i = 0; i < list.GetSize(); ++i) {
    if (list[i] == pObject) {
      list.RemoveAt(i);
      return TRUE;
    }
  }
  return FALSE;
}

}  // namespace

CPanelAttributes::CPanelAttributes() { m_strOwner = FormModelHost().GetDefaultOwner(); }

CPanelAttributes::~CPanelAttributes() {
  DeleteContents();
  delete m_pServer;
}

void CPanelAttributes::DeleteContents() {
  DeleteAll(m_tables);
  DeleteAll(m_joins);
  DeleteAll(m_sorts);
  // The primary table was one of the objects just deleted, so the pointer must be cleared here or
  // it would dangle.
  m_pPrimaryTable = nullptr;
  m_nPrimaryTableIndex = -1;
}

CPanelAttributes& CPanelAttributes::operator=(const CPanelAttributes& other) {
  // Without this test DeleteContents would delete the very objects that are about to be copied.
  if (this == &other) return *this;
  DeleteContents();
  m_nInitialFocus = other.m_nInitialFocus;
  m_nCommitScope = other.m_nCommitScope;
  m_placement = other.m_placement;
  for (INT_PTR i = 0; i < other.m_tables.GetSize(); ++i) {
    const CTable* pTable = static_cast<const CTable*>(other.m_tables[i]);
    CTable* pCopy = pTable->Clone();
    m_tables.Add(pCopy);
    // The pointer must go to the copy, not to the other panel's table. The index can be taken over
    // as it is, since the copies are added in the same order.
    if (pTable == other.m_pPrimaryTable) m_pPrimaryTable = pCopy;
  }
  m_nPrimaryTableIndex = other.m_nPrimaryTableIndex;
  for (CObject* p : other.m_joins) m_joins.Add(new CJoinCondition(*static_cast<const CJoinCondition*>(p)));
  for (CObject* p : other.m_sorts) m_sorts.Add(new CSortCondition(*static_cast<const CSortCondition*>(p)));
  if (m_pServer != other.m_pServer) {
    delete m_pServer;
    m_pServer = ShareServer(other.m_pServer);
  }
  m_strInitialActionName = other.m_strInitialActionName;
  m_initialActionParams.Copy(other.m_initialActionParams);
  m_bShowFileName = other.m_bShowFileName;
  m_strJdbcUrl = other.m_strJdbcUrl;
  m_initialAction = other.m_initialAction;
  return *this;
}

void CPanelAttributes::CopyAll(const CPanelAttributes& other) {
  *this = other;
  // A new member has to be copied here or in operator=; missed in both, it would not come back
  // when a panel is restored from such a copy.
  m_strOwner = other.m_strOwner;
  m_strName = other.m_strName;
  m_strRemarks = other.m_strRemarks;
  m_strServerName = other.m_strServerName;
  m_bShare = other.m_bShare;
  m_bSaveToServer = other.m_bSaveToServer;
  m_serverDescription = other.m_serverDescription;
  m_bStaticPackage = other.m_bStaticPackage;
  m_strPackageCollection = other.m_strPackageCollection;
  m_strPackageName = other.m_strPackageName;
}

BOOL CPanelAttributes::AddTable(CTable* pTable) {
  m_tables.Add(pTable);
  // The primary pointer survives a RemoveAll on GetTables(), so when the same tables are added
  // back in another order its index is set anew here.
  if (pTable == m_pPrimaryTable) m_nPrimaryTableIndex = SHORT(m_tables.GetSize() - 1);
  return TRUE;
}

void CPanelAttributes::AddPrimaryTable(const CTable& table) {
  CTable* pCopy = table.Clone();
  m_tables.Add(pCopy);
  m_pPrimaryTable = pCopy;
  m_nPrimaryTableIndex = SHORT(m_tables.GetSize() - 1);
}

BOOL CPanelAttributes::SetTableAt(int nIndex, CTable* pTable) {
  // The result is TRUE here as well, so it does not tell whether the table was taken; outside the
  // list pTable stays the caller's.
  if (nIndex < 0 || nIndex >= m_tables.GetSize()) return TRUE;
  CObject* pOld = m_tables[nIndex];
  m_tables[nIndex] = pTable;
  if (pOld == m_pPrimaryTable && pOld != pTable) {
    m_pPrimaryTable = pTable;
    if (pTable)
      pTable->SetPrimary(TRUE);
    else
      m_nPrimaryTableIndex = -1;
  }
  if (pTable && pTable == m_pPrimaryTable) m_nPrimaryTableIndex = SHORT(nIndex);
  return TRUE;
}

BOOL CPanelAttributes::RemoveTable(CTable* pTable) {
  int nIndex = FindTable(pTable);
  if (nIndex < 0) return FALSE;
  m_tables.RemoveAt(nIndex);
  if (pTable == m_pPrimaryTable) {
    m_pPrimaryTable = nullptr;
    m_nPrimaryTableIndex = -1;
  } else if (m_pPrimaryTable) {
    // Tables behind the removed one move up: with the primary at 2, removing table 0 makes its
    // index 1.
    m_nPrimaryTableIndex = SHORT(FindTable(m_pPrimaryTable));
  }
  return TRUE;
}

BOOL CPanelAttributes::RemoveJoinCondition(CObject* pJoin) { return RemoveObject(m_joins, pJoin); }

BOOL CPanelAttributes::RemoveSortCondition(CObject* pSort) { return RemoveObject(m_sorts, pSort); }

int CPanelAttributes::FindTable(const CTable* pTable) const {
  for (INT_PTR i = 0; i < m_tables.GetSize(); ++i)
    if (m_tables[i] == pTable) return int(i);
  return -1;
}

int CPanelAttributes::FindTableByName(const CString& strQualifiedName) const {
  for (INT_PTR i = 0; i < m_tables.GetSize(); ++i) {
    CString strName;
    static_cast<const CTable*>(m_tables[i])->GetQualifiedName(strName);
    if (strName == strQualifiedName) return int(i);
  }
  return -1;
}

CTable* CPanelAttributes::GetTableAt(int nIndex) const {
  if (nIndex < 0 || nIndex >= m_tables.GetSize()) return nullptr;
  return static_cast<CTable*>(m_tables[nIndex]);
}

CString CPanelAttributes::GetCorrelationName(int nIndex, char chQuote) const {
  const CTable* pTable = GetTableAt(nIndex);
  if (!pTable) return CString();
  BOOL bRepeated = FALSE;
  // Just the tables before nIndex are compared, so the first use keeps its plain name and the
  // later ones count as repeats.
  for (int i = 0; i < nIndex && !bRepeated; ++i) {
    const CTable* pOther = GetTableAt(i);
    bRepeated = pOther->GetOwner() == pTable->GetOwner() && pOther->GetName() == pTable->GetName();
  }
  if (!bRepeated) return CString();
  // A table of the form by that name would be named twice in the FROM
  // list: such a name is passed over.
  for (int nTry = 0;; ++nTry) {
    CString strName;
    // For a repeat at index 1 the tries are T2, T2_1, T2_2 and so on. They all differ and the form
    // has a limited number of tables, so the loop ends.
    if (nTry == 0) strName.Format("T%d", nIndex + 1);
    else strName.Format("T%d_%d", nIndex + 1, nTry);
    BOOL bTaken = FALSE;
    for (int i = 0; i < GetTableCount() && !bTaken; ++i) {
      CString strTable = GetTableAt(i)->GetName();
      // Delimiters and letter case are set aside and the owner is ignored, so a table stored as
      // "t2" in its quotes also takes the name T2.
      CSqlIdentifierHelper::Unquote(strTable, chQuote);
      bTaken = strTable.CompareNoCase(strName) == 0;
    }
    if (!bTaken) return strName;
  }
}

CString CPanelAttributes::GetTableLabel(int nIndex) const {
  const CTable* pTable = GetTableAt(nIndex);
  if (!pTable) return CString();
  CString strLabel;
  pTable->GetQualifiedName(strLabel);
  const char chQuote = GetIdentifierQuote();
  // Without a server the quote is 0; a double quote stands in, so that delimited names can still
  // be compared undelimited.
  const CString strCorrelation = GetCorrelationName(nIndex, chQuote ? chQuote : '"');
  if (!strCorrelation.IsEmpty()) strLabel += " (" + strCorrelation + ")";
  return strLabel;
}

void CPanelAttributes::SetPrimaryTable(CTable* pTable) {
  int nIndex = FindTable(pTable);
  ASSERT(pTable == nullptr || nIndex >= 0);
  // Where ASSERT is compiled out, a table that is not in the list leaves the panel with no primary
  // table and index -1.
  m_pPrimaryTable = nIndex >= 0 ? pTable : nullptr;
  m_nPrimaryTableIndex = SHORT(nIndex);
}

void CPanelAttributes::SetServerObject(IAServer* pServer) {
  // Giving the same wrapper again must not delete it, as it is kept on the next line.
  if (pServer != m_pServer) delete m_pServer;
  m_pServer = pServer;
  // A null server leaves the server name and the save flag as they were.
  if (!m_pServer) return;
  m_strServerName = m_pServer->GetName();
  FormModelHost().OnServerChosen(*m_pServer);
  // The flag follows the server: another server may have a form catalog
  // where the last one had none.
  m_bSaveToServer = !(m_pServer->GetServerType() == 15 && m_pServer->GetCatalogServer().IsEmpty());
}

char CPanelAttributes::GetIdentifierQuote() const {
  if (!m_pServer) return 0;
  return m_pServer->GetQuoteStyle() ? '\'' : '"';
}

CString CPanelAttributes::GetTableSqlName(const CTable& table) const {
  const char chQuote = GetIdentifierQuote();
  return table.GetSqlName(chQuote ? chQuote : '"', m_pServer && m_pServer->GetServerType() == 15);
}

BOOL CPanelAttributes::GetQualifiedColumnName(LONG nTableIndex, SHORT nColumnIndex, CString& strOut) const {
  const CTable* pTable = GetTableAt(nTableIndex);
  if (!pTable || !pTable->GetColumns() || nColumnIndex < 0) return FALSE;
  IAColumns* pColumns = pTable->GetColumns();
  if (nColumnIndex >= pColumns->GetCount()) return FALSE;
  IAColumn* pColumn = nullptr;
  try {
    pColumn = pColumns->GetItemChecked(nColumnIndex);
  } catch (IAError* e) {
    // The error is thrown as a pointer, so the handler must delete it. strOut is still as the
    // caller gave it.
    delete e;
    return FALSE;
  }
  if (!pColumn) return FALSE;
  strOut = GetTableLabel(int(nTableIndex)) + ".";
  if (m_pServer && m_pServer->GetServerType() == 15)
    strOut += pColumn->GetName();
  else
    strOut += pColumn->GetQuotedName(SHORT(GetIdentifierQuote()));
  delete pColumn;
  return TRUE;
}

void CPanelAttributes::ResolvePrimaryTable() {
  m_pPrimaryTable = nullptr;
  m_nPrimaryTableIndex = -1;
  for (INT_PTR i = 0; i < m_tables.GetSize(); ++i) {
    CTable* pTable = static_cast<CTable*>(m_tables[i]);
    if (!pTable->IsPrimary()) continue;
    if (!m_pPrimaryTable) {
      m_pPrimaryTable = pTable;
      m_nPrimaryTableIndex = SHORT(i);
    } else {
      // The first flagged table wins. Clearing the flag of later ones leaves one table marked,
      // also when the panel is stored again.
      pTable->SetPrimary(FALSE);
    }
  }
}

// A panel whose server is not known here keeps the name and description it
// was read with, so storing it again loses neither.
void CPanelAttributes::Serialize(CArchive& ar) {
  CVersionInfo v20(ar, this, 20, 0);
  CVersionInfo v30(ar, this, 30, 0);
  CVersionInfo v80(ar, this, 80, 0);
  CVersionInfo v100(ar, this, 100, 0);
  if (ar.IsStoring()) {
    CServerDescription desc = m_serverDescription;
    CString strServer = m_strServerName;
    if (m_pServer) {
      strServer = m_pServer->GetName();
      desc.strRdbName = m_pServer->GetRdbName();
      desc.strHostName = m_pServer->GetHostName();
      desc.nLongProperty6 = m_pServer->GetLongProperty6();
      desc.strProtocol = m_pServer->GetProtocol();
      desc.strPackageCollection = m_pServer->GetPackageCollection(kProductCollection, kProductToken);
      desc.nQuoteStyle = m_pServer->GetQuoteStyle();
      desc.nDecimalComma = m_pServer->GetDecimalComma();
    }
    // The server name comes before the first mark, so it is read whatever groups follow.
    ar << strServer;
    v20.Mark();
    ar << m_strInitialActionName << LONG(m_initialActionParams.GetSize());
    for (const CString& s : m_initialActionParams) ar << s;
    ar << m_strOwner << m_strName << m_strRemarks;
    ar << m_bShare << m_nCommitScope << m_nInitialFocus;
    StorePlacement(ar, m_placement);
    m_tables.Serialize(ar);
    m_joins.Serialize(ar);
    m_sorts.Serialize(ar);
    ar << desc.strRdbName << desc.strHostName << desc.nLongProperty6 << desc.strProtocol
       << desc.strPackageCollection << desc.nQuoteStyle << desc.nDecimalComma;
    v30.Mark();
    ar << m_bStaticPackage;
    // The two names are in the archive just when the flag is nonzero; the loader tests the flag it
    // has just read in the same way.
    if (m_bStaticPackage) ar << m_strPackageCollection << m_strPackageName;
    v80.Mark();
    m_initialAction.Serialize(ar);
    ar << LONG(m_bShowFileName);
    v100.Mark();
    ar << m_strJdbcUrl;
    return;
  }

  ar >> m_strServerName;
  if (!m_pServer && !m_strServerName.IsEmpty()) m_pServer = FormModelHost().FindServer(m_strServerName);
  if (CFormArchive::IsMark(ar, v20)) {
    // Without the mark the group's fields keep the values they had. A mark with an older version
    // leads to GotoMark, and the fields are not read either.
    if (v20.GetVer() >= 20) {
      ar >> m_strInitialActionName;
      LONG n = CFormArchive::ReadCount(ar, 1);
      for (LONG i = 0; i < n; ++i) {
        CString s;
        ar >> s;
        if (i < m_initialActionParams.GetSize())
          m_initialActionParams.SetAt(i, s);
        else
          m_initialActionParams.Add(s);
      }
    } else {
      v20.GotoMark();
    }
  }
  ar >> m_strOwner >> m_strName >> m_strRemarks;
  ar >> m_bShare >> m_nCommitScope >> m_nInitialFocus;
  LoadPlacement(ar, m_placement);
  // The old lists are emptied before the stored ones are read, so that loading into a panel in use
  // neither leaks its objects nor mixes them with the new ones.
  DeleteContents();
  CFormArchive::LoadObjectList(ar, m_tables, RUNTIME_CLASS(CTable));
  CFormArchive::LoadObjectList(ar, m_joins, RUNTIME_CLASS(CJoinCondition));
  CFormArchive::LoadObjectList(ar, m_sorts, RUNTIME_CLASS(CSortCondition));
  // Read whole into a local, so that an archive failing part way leaves the description as it was.
  CServerDescription desc;
  ar >> desc.strRdbName >> desc.strHostName >> desc.nLongProperty6 >> desc.strProtocol >>
      desc.strPackageCollection >> desc.nQuoteStyle >> desc.nDecimalComma;
  m_serverDescription = desc;
  if (CFormArchive::IsMark(ar, v30)) {
    if (v30.GetVer() >= 30) {
      ar >> m_bStaticPackage;
      if (m_bStaticPackage) ar >> m_strPackageCollection >> m_strPackageName;
    } else {
      v30.GotoMark();
    }
  }
  if (CFormArchive::IsMark(ar, v80)) {
    if (v80.GetVer() >= 80) {
      LONG nShow = 1;
      m_initialAction.Serialize(ar);
      ar >> nShow;
      m_bShowFileName = nShow;
    } else {
      v80.GotoMark();
    }
  }
  if (CFormArchive::IsMark(ar, v100)) {
    if (v100.GetVer() >= 100)
      ar >> m_strJdbcUrl;
    else
      v100.GotoMark();
  }
  // Neither the primary pointer nor its index is stored. Both come from the tables' flags, so this
  // must run after the tables are loaded.
  ResolvePrimaryTable();
}
