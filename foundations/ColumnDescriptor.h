// CColumnDescriptor: one column of a result or of a table: where it comes
// from (table as written in the FROM list, correlation name, positions), its
// SQL type code, length, precision and scale, how it is shown, and how its
// type is written in DDL. Result-column arrays hold descriptors by value and
// copy them freely.
#pragma once

#include "afx/String.h"
#include "foundations/SqlTypes.h"

class IAColumn;
class IAServer;

class CColumnDescriptor {
public:
  // What the database component reports of one result column; the dispatch
  // side reads these from the column object and hands them to Fill.
  struct ColumnProperties {
    CString strName;       // plain or delimited, as the server type asks
    LONG nLength = 0;
    SHORT nScale = 0;
    SHORT nPrecision = 0;
    BOOL bCharacter = FALSE;  // character, graphic and ROWID columns
    SHORT nSqlType = -1;
    CString strTypeName;   // the component's own type text
    LONG nCcsid = 0;       // 0 or -1: binary data
    BOOL bBlob = FALSE;    // character values to be treated as BLOB ...
    BOOL bClob = FALSE;    // ... as CLOB
    BOOL bDbclob = FALSE;  // ... as DBCLOB
    SHORT nLocaleDigits = -1;  // digits shown for FLOAT; -1: the user's locale
  };

  CColumnDescriptor() = default;
  CColumnDescriptor(const CColumnDescriptor&) = default;
  CColumnDescriptor& operator=(const CColumnDescriptor&) = default;
  virtual ~CColumnDescriptor() = default;

  // Takes over what the component reported of a column (name, type, length,
  // scale, precision, display digits, binary and LOB flags, type text).
  // Table, correlation name and positions are the caller's.
  void Fill(const ColumnProperties& props);
  // Fills from a result column of the component: on a server of type 15
  // the plain name, elsewhere the name delimited with chQuote where needed.
  // Without a column the descriptor takes the state of ClearColumn. A
  // component error while reading the column passes on as the framework's
  // dispatch exception.
  void FillFromColumn(IAColumn* pColumn, IAServer* pServer, char chQuote);
  // The fractional digits of the user's locale (shown for FLOAT columns).
  static SHORT GetLocaleFractionDigits();
  // The state of a descriptor filled without a column.
  void ClearColumn();

  // Names.
  void SetTable(const CString& strTable) { m_strTable = strTable; }
  const CString& GetTable() const { return m_strTable; }
  void SetCorrelationName(const CString& strName) { m_strCorrelationName = strName; }
  const CString& GetCorrelationName() const { return m_strCorrelationName; }
  void SetPosition(LONG nTable, SHORT nColumn) { m_nTablePosition = nTable; m_nColumnPosition = nColumn; }
  LONG GetTablePosition() const { return m_nTablePosition; }
  SHORT GetColumnPosition() const { return m_nColumnPosition; }
  void SetColumnName(const CString& strName) { m_strColumnName = strName; }
  const CString& GetColumnName() const { return m_strColumnName; }
  // Table, a dot, column name.
  CString GetTableColumnName() const;
  // Correlation name, a dot, column name; the column name alone without one.
  CString GetReferenceName() const;
  // Byte-wise equality with the table or correlation name.
  BOOL IsTable(const char* pszName) const { return m_strTable.str() == (pszName ? pszName : ""); }
  BOOL IsCorrelationName(const char* pszName) const {
    return m_strCorrelationName.str() == (pszName ? pszName : "");
  }
  // TRUE when a name [[owner.]table.]column names this column: the column
  // parts are equal byte for byte and the qualifier equals the correlation
  // name or the table (both empty for a name without qualifier).
  BOOL MatchesName(const CString& strName) const;
  // Splits [[owner.]table.]column at the dots outside literals and
  // parentheses; missing parts come back empty.
  static void SplitName(const CString& strName, CString& strOwner, CString& strTable, CString& strColumn);

  // Type.
  SHORT GetSqlType() const { return m_nSqlType; }
  void SetSqlType(SHORT nSqlType) { m_nSqlType = nSqlType; }
  SHORT GetPrecision() const { return m_nPrecision; }
  SHORT GetScale() const { return m_nScale; }
  LONG GetLength() const { return m_nLength; }
  void SetSize(LONG nLength, SHORT nPrecision, SHORT nScale) {
    m_nLength = nLength; m_nPrecision = nPrecision; m_nScale = nScale;
  }
  SHORT GetDisplayDigits() const { return m_nDisplayDigits; }
  BOOL IsTextType() const { return m_bCharacter; }
  BOOL IsForBitData() const { return m_bForBitData; }
  void SetForBitData(BOOL bForBitData) { m_bForBitData = bForBitData; }
  BOOL IsLob() const { return IsLobSqlType(m_nSqlType); }
  SHORT GetLobKind() const { return m_nLobKind; }
  // The type as the component wrote it, with " FOR BIT DATA" and
  // " NOT NULL" as they apply.
  const CString& GetTypeText() const { return m_strTypeText; }
  // The DDL text of a type; -1 for any argument takes the descriptor's own
  // value. " FOR BIT DATA" follows when the descriptor holds binary data,
  // " NOT NULL" when the type used is even.
  void GetTypeText(CString& strOut, int nSqlType, int nScale, int nPrecision, LONG nLength) const;

  // Values.
  LONG GetMaxDataLength() const { return m_nMaxDataLength; }
  void SetMaxDataLength(LONG nLength) { m_nMaxDataLength = nLength; }
  const CString& GetEncryptionPassword() const { return m_strEncryptionPassword; }
  void SetEncryptionPassword(const CString& strPassword) { m_strEncryptionPassword = strPassword; }

private:
  CString m_strTable;
  CString m_strCorrelationName;
  CString m_strColumnName;
  CString m_strTypeText;
  CString m_strEncryptionPassword;
  LONG m_nTablePosition = 0;
  SHORT m_nColumnPosition = 0;
  SHORT m_nSqlType = -1;
  SHORT m_nDisplayDigits = -1;
  SHORT m_nScale = 0;
  SHORT m_nPrecision = 0;
  LONG m_nLength = 0;
  LONG m_nMaxDataLength = 0;
  BOOL m_bCharacter = FALSE;
  BOOL m_bForBitData = FALSE;
  SHORT m_nLobKind = -1;
};
