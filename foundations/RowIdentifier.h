// CRowIdentifier: describes the columns of one table for the form view and
// finds rows of that table by column values without a cursor: the grid
// describes its table with it, the row-change engine the table of a changed
// grid row, and the key-update propagation fetches with it the complete rows
// of a child table that still carry an old key. The form view it serves is
// reached through IRowIdentifierView.
#pragma once

#include "foundations/ConnectionUnit.h"

#include "afx/Array.h"
#include "afx/String.h"
#include "foundations/ColumnDescriptorArray.h"

class CVyrColumn;
class IAColumns;
class IAConnection;
class IAHostVariable;
class IAServer;

// What a row lookup asks of the form view (and the application behind it).
class IRowIdentifierView {
public:
  virtual ~IRowIdentifierView() = default;
  // The view's connection and server; borrowed.
  virtual IAConnection* GetConnection() = 0;
  virtual IAServer* GetServer() = 0;
  // The text a user types to mean NULL ("Options", "EnterNullAs").
  virtual const CString& GetEnterNullAs() = 0;
  // The quote of SQL string literals on the view's server.
  virtual char GetLiteralQuote() = 0;
  // Converts text to the column's SQL type into the host variable; FALSE
  // when the text cannot be converted.
  virtual BOOL SetParameterValue(IAHostVariable& variable, CVyrColumn& column, const CString& text) = 0;
  // TRUE when error objects met during row lookups are to be shown.
  virtual BOOL IsErrorReportingOn() = 0;
  // Who ends the units of work on the connection (a form's own); null:
  // the look-up's failures end them here.
  virtual IConnectionUnit* GetConnectionUnit() { return nullptr; }
};

class CRowIdentifier {
public:
  explicit CRowIdentifier(IRowIdentifierView* pView);
  virtual ~CRowIdentifier();
  CRowIdentifier(const CRowIdentifier&) = delete;
  CRowIdentifier& operator=(const CRowIdentifier&) = delete;

  // Describes [location.]owner.table: its primary key and its columns,
  // those of pColumns when given (kept by the caller), else every column of
  // the table. FALSE for a name without owner (nothing changes) or when the
  // description fails (descriptors made before the failure stay).
  BOOL DiscoverKey(const CString& strTable, IAColumns* pColumns = nullptr);
  // Every described column, not only the key.
  const CColumnDescriptorArray& GetKeyColumns() const { return m_columns; }
  const CStringArray& GetKeyColumnNames() const { return m_keyColumnNames; }
  const CString& GetQualifiedName() const { return m_strQualifiedName; }
  int GetColumnCount() const { return m_nColumnCount; }

  // Finds the rows whose given columns equal the value texts (the NULL text
  // asks for NULL). columns and types are extended with the other described
  // columns, which name the values of every row; each row is appended to
  // rows as a new CStringArray of SQL literals (the NULL text for NULL),
  // which the caller deletes. TRUE when every row was read, also when none
  // matched; FALSE when the lookup could not start or a fetch failed (the
  // rows read before stay). A fetched date or time value that cannot be
  // normalised, a thrown error object or a framework exception while
  // reading rows throws the integer 0 after the statement is released: the
  // caller ends its command silently.
  BOOL FindRowKeys(CStringArray& columns, CWordArray& types, const CStringArray& values, CPtrArray& rows);

  // The condition FindRowKeys builds, with the values that go into host
  // variables in the order of their markers.
  CString BuildCondition(const CStringArray& columns, const CWordArray& types, const CStringArray& values,
                         CStringArray& parameterValues, CWordArray& parameterTypes) const;

private:
  CColumnDescriptorArray m_columns;
  IAServer* m_pServer;
  IAConnection* m_pConnection;
  IRowIdentifierView* m_pView;
  int m_nColumnCount = 0;
  CString m_strQualifiedName;
  CStringArray m_keyColumnNames;
};
