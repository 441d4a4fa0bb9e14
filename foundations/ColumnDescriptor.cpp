// Column descriptor: filling from the component's report, names, DDL type
// texts.
#include "foundations/ColumnDescriptor.h"

#include <cstdlib>

#include "foundations/KoltWrappers.h"
#include "foundations/SqlText.h"
#include "win32/Win32.h"

// Falls back to 2 digits when the locale query fails; the 8-byte buffer has to hold the digits and
// their terminating zero.
SHORT CColumnDescriptor::GetLocaleFractionDigits() {
  char szDigits[8] = "";
  if (GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_IDIGITS, szDigits, int(sizeof szDigits)) <= 0) return 2;
  return SHORT(std::atoi(szDigits));
}

// Marks the descriptor as describing no column: -1 stands for no type, no display digits and no
// LOB kind. Length, scale and precision keep their old values and mean nothing until the next
// Fill.
void CColumnDescriptor::ClearColumn() {
  m_strTable.Empty();
  m_strCorrelationName.Empty();
  m_strColumnName.Empty();
  m_strTypeText.Empty();
  m_nSqlType = -1;
  m_nDisplayDigits = -1;
  m_bForBitData = FALSE;
  m_nLobKind = -1;
}

// The table and correlation names are not part of props, so they stay as they were; only
// ClearColumn here empties them.
void CColumnDescriptor::Fill(const ColumnProperties& props) {
  m_strColumnName = props.strName;
  m_nLength = props.nLength;
  m_nScale = props.nScale;
  m_nPrecision = props.nPrecision;
  m_bCharacter = props.bCharacter;
  m_nSqlType = props.nSqlType;

  // The cases below compare the base type, while m_nSqlType keeps the raw code because the NOT
  // NULL test at the end reads nullability from it.
  const int nBase = SqlBaseType(m_nSqlType);
  m_strTypeText = nBase == SQLTYPE_ROWID ? CString("ROWID") : props.strTypeName;

  // Every flag is set for each column, so a descriptor reused for several
  // columns in turn carries nothing over from the last one.
  m_bForBitData = FALSE;
  m_nLobKind = -1;
  if (m_bCharacter) {
    m_nDisplayDigits = 10;
    switch (nBase) {
      case SQLTYPE_VARCHAR:
      case SQLTYPE_CHAR:
      case SQLTYPE_LONG_VARCHAR:
      case SQLTYPE_VARGRAPHIC:
      case SQLTYPE_GRAPHIC:
      case SQLTYPE_LONG_VARGRAPHIC:
        // A CCSID of 0 or -1 marks bit data. LOB types are not among these cases, so a BLOB never
        // gets the suffix.
        m_bForBitData = props.nCcsid == 0 || props.nCcsid == -1;
        break;
      case SQLTYPE_ROWID:
        m_bForBitData = TRUE;
        break;
      default:
        break;
    }
    // When several flags are set, BLOB wins over CLOB and CLOB over DBCLOB.
    if (props.bBlob)
      m_nLobKind = SQLTYPE_BLOB;
    else if (props.bClob)
      m_nLobKind = SQLTYPE_CLOB;
    else if (props.bDbclob)
      m_nLobKind = SQLTYPE_DBCLOB;
  } else if (nBase == SQLTYPE_FLOAT) {
    // A negative nLocaleDigits means not supplied, and only then is the locale asked.
    m_nDisplayDigits = props.nLocaleDigits >= 0 ? props.nLocaleDigits : GetLocaleFractionDigits();
  } else if (nBase == SQLTYPE_DECIMAL) {
    m_nDisplayDigits = m_nScale;
  } else {
    m_nDisplayDigits = 0;
  }

  // The order matters for the text: a type named CHAR with CCSID 0 that is not nullable becomes
  // "CHAR FOR BIT DATA NOT NULL".
  if (m_bForBitData) m_strTypeText += " FOR BIT DATA";
  if (!IsNullableSqlType(m_nSqlType)) m_strTypeText += " NOT NULL";
}

// Collects everything into a local ColumnProperties and calls Fill once at the end, so a component
// call that throws midway leaves the descriptor unchanged. A null or unattached column clears it
// instead.
void CColumnDescriptor::FillFromColumn(IAColumn* pColumn, IAServer* pServer, char chQuote) {
  if (!pColumn || !pColumn->m_lpDispatch) {
    ClearColumn();
    return;
  }
  // The server type whose names are never delimited.
  constexpr SHORT kPlainNameServerType = 15;
  ColumnProperties props;
  // Without a server the name is taken in its quoted form.
  if (pServer && pServer->m_lpDispatch && pServer->GetServerType() == kPlainNameServerType)
    props.strName = pColumn->GetName();
  else
    props.strName = pColumn->GetQuotedName(SHORT(static_cast<unsigned char>(chQuote)));
  props.nLength = pColumn->GetLength();
  props.nScale = pColumn->GetScale();
  props.nPrecision = pColumn->GetPrecision();
  props.bCharacter = !pColumn->GetBoolProperty10();
  props.nSqlType = pColumn->GetSqlType();
  // Fill writes "ROWID" itself, so the component is not asked for that name.
  if (SqlBaseType(props.nSqlType) != SQLTYPE_ROWID) props.strTypeName = pColumn->GetTypeName();
  // Fill looks at the CCSID and the LOB flags only for character columns, so other columns are
  // spared these calls.
  if (props.bCharacter) {
    props.nCcsid = pColumn->GetCcsid();
    props.bBlob = pColumn->GetBlobFlag17() || pColumn->GetBlobFlag18();
    props.bClob = pColumn->GetClobFlag();
    props.bDbclob = pColumn->GetDbclobFlag();
  }
  Fill(props);
}

// Needs m_strTable set beforehand; an empty one leaves a leading dot.
CString CColumnDescriptor::GetTableColumnName() const { return m_strTable + "." + m_strColumnName; }

CString CColumnDescriptor::GetReferenceName() const {
  if (m_strCorrelationName.IsEmpty()) return m_strColumnName;
  return m_strCorrelationName + "." + m_strColumnName;
}

void CColumnDescriptor::SplitName(const CString& strName, CString& strOwner, CString& strTable,
                                  CString& strColumn) {
  strOwner.Empty();
  strTable.Empty();
  strColumn.Empty();
  CString strMasked = strName;
  // Dots inside quoted names must not split. Positions found in the masked copy are used on
  // strName, so masking has to keep the length.
  MaskQuotedText(strMasked, FALSE);
  const int nLastDot = strMasked.ReverseFind('.');
  if (nLastDot < 0) {
    strColumn = strName;
    return;
  }
  strColumn = strName.Mid(nLastDot + 1);
  const int nFirstDot = strMasked.Left(nLastDot).Find('.');
  if (nFirstDot < 0) {
    strTable = strName.Left(nLastDot);
  } else {
    strOwner = strName.Left(nFirstDot);
    strTable = strName.Mid(nFirstDot + 1, nLastDot - nFirstDot - 1);
  }
}

BOOL CColumnDescriptor::MatchesName(const CString& strName) const {
  CString strOwner, strTable, strColumn;
  SplitName(strName, strOwner, strTable, strColumn);
  if (strColumn != m_strColumnName) return FALSE;
  // A bare column name gives an empty qualifier, which matches only if the correlation name or the
  // table name is empty too.
  const CString strQualifier = strOwner.IsEmpty() ? strTable : strOwner + "." + strTable;
  return strQualifier == m_strCorrelationName || strQualifier == m_strTable;
}

// An argument of -1 means the column's own value. Nullability follows the type passed in, but FOR
// BIT DATA follows the column.
void CColumnDescriptor::GetTypeText(CString& strOut, int nSqlType, int nScale, int nPrecision,
                                    LONG nLength) const {
  if (nSqlType == -1) nSqlType = m_nSqlType;
  if (nScale == -1) nScale = m_nScale;
  if (nPrecision == -1) nPrecision = m_nPrecision;
  if (nLength == -1) nLength = m_nLength;

  const char* pszSized = nullptr;  // types written with their length
  switch (SqlBaseType(nSqlType)) {
    case SQLTYPE_DATE: strOut = "DATE"; break;
    case SQLTYPE_TIME: strOut = "TIME"; break;
    case SQLTYPE_TIMESTAMP: strOut = "TIMESTAMP"; break;
    case SQLTYPE_BLOB: pszSized = "BLOB("; break;
    case SQLTYPE_CLOB: pszSized = "CLOB("; break;
    case SQLTYPE_DBCLOB: pszSized = "DBCLOB("; break;
    case SQLTYPE_VARCHAR: pszSized = "VARCHAR("; break;
    case SQLTYPE_CHAR: pszSized = "CHAR("; break;
    case SQLTYPE_LONG_VARCHAR: pszSized = "LONGVARCHAR("; break;
    case SQLTYPE_VARGRAPHIC: pszSized = "VARGRAPHIC("; break;
    case SQLTYPE_GRAPHIC: pszSized = "GRAPHIC("; break;
    case SQLTYPE_LONG_VARGRAPHIC: pszSized = "LONGVARGRAPHIC("; break;
    case SQLTYPE_FLOAT: pszSized = "FLOAT("; break;
    case SQLTYPE_DECIMAL: strOut.Format("DECIMAL(%d,%d)", nPrecision, nScale); break;
    case SQLTYPE_BIGINT: strOut = "BIGINT"; break;
    case SQLTYPE_INTEGER: strOut = "INTEGER"; break;
    case SQLTYPE_SMALLINT: strOut = "SMALLINT"; break;
    case SQLTYPE_NUMERIC: strOut.Format("NUMERIC(%d,%d)", nPrecision, nScale); break;
    case SQLTYPE_ROWID: strOut = "ROW IDENTIFIER"; break;
    default: strOut = "UNKNOWN TYPE"; break;
  }
  // The prefix already holds the opening bracket: "CHAR(" with length 10 gives "CHAR(10)". For the
  // other types pszSized is null and strOut is already set.
  if (pszSized) strOut.Format("%s%ld)", pszSized, long(nLength));
  if (m_bForBitData) strOut += " FOR BIT DATA";
  if (!IsNullableSqlType(nSqlType)) strOut += " NOT NULL";
}
