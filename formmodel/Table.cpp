// Table records of a form and their archive form.
#include "formmodel/Table.h"

#include "afx/Archive.h"
#include "formmodel/FormArchive.h"
#include "formmodel/FormColumns.h"
#include "foundations/KoltWrappers.h"
#include "foundations/SqlIdentifierHelper.h"

IMPLEMENT_SERIAL(CTable, CObject, VERSIONABLE_SCHEMA | 0)

namespace {
// A new wrapper holding its own reference on the collection of pOther.
IAColumns* ShareColumns(const IAColumns* pOther) {
  if (!pOther || !pOther->m_lpDispatch) return nullptr;
  pOther->m_lpDispatch->AddRef();
  return new IAColumns(pOther->m_lpDispatch, TRUE);
}
}  // namespace

CTable::~CTable() { delete m_pColumns; }

CTable& CTable::operator=(const CTable& other) {
  if (this == &other) return *this;
  m_strOwner = other.m_strOwner;
  m_strName = other.m_strName;
  m_dwPrimary = other.m_dwPrimary;
  SetColumns(ShareColumns(other.m_pColumns));
  return *this;
}

void CTable::SetColumns(IAColumns* pColumns) {
  if (pColumns == m_pColumns) return;
  delete m_pColumns;
  m_pColumns = pColumns;
}

CString CTable::GetSqlName(char chQuote, BOOL bPlain) const {
  if (bPlain) return m_strOwner + "." + m_strName;
  return CSqlIdentifierHelper::QualifiedName(m_strOwner, m_strName, chQuote);
}

CTable* CTable::Clone() const {
  CTable* pTable = new CTable;
  *pTable = *this;
  return pTable;
}

// The column descriptions load into an in-memory collection when the table
// has none: opening a form file needs no server.
void CTable::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    BYTE bHasColumns = m_pColumns && m_pColumns->m_lpDispatch ? 1 : 0;
    ar << m_strName << m_strOwner << bHasColumns << m_dwPrimary;
    if (bHasColumns) m_pColumns->Store(ar);
    return;
  }
  BYTE bHasColumns = 0;
  ar >> m_strName >> m_strOwner >> bHasColumns >> m_dwPrimary;
  if (bHasColumns > 1) CFormArchive::ThrowBadData(ar);
  if (bHasColumns == 0) {
    SetColumns(nullptr);
    return;
  }
  if (!m_pColumns || !m_pColumns->m_lpDispatch) SetColumns(new IAColumns(CFormColumns::Create(), TRUE));
  m_pColumns->Load(ar);
}
