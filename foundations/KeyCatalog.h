// CKeyCatalog: what the server knows of a table's keys, on one connection:
// the columns of its primary key, the tables whose foreign keys reference
// that key (with their columns), and how many rows carry given values.
// Key and reference questions run sections of the product's static package
// (or catalog SQL on one server type); every complete answer is cached for
// the life of the object, every count by its SQL text.
#pragma once

#include <memory>
#include <vector>

#include "afx/Array.h"
#include "afx/String.h"

class IAConnection;
class IAStatement;
class IConnectionUnit;

// One table that references another table's primary key: its owner and
// table and its foreign-key columns in the order of the referenced key. The
// column array belongs to the key catalog that made it and lives until its
// key caches are cleared; every copy of the reference shares it.
struct CChildTableRef {
  CString strOwner;
  CString strTable;
  CStringArray* pColumns = nullptr;
};

class CChildTableRefArray : public CArray<CChildTableRef, const CChildTableRef&> {};

class CKeyCatalog {
public:
  // The static package that answers the key questions.
  static constexpr const char* kPackageName = "VYRP1";
  static constexpr const char* kConsistencyToken = "3938973228655021";
  static constexpr const char* kDefaultCollection = "Sorvane";
  // Server types that change how the questions are asked.
  enum : SHORT { serverTypeKeyPairs = 2, serverTypeCatalogViews = 5, serverTypeNoKeys = 15 };

  // Both are borrowed: the count statement runs the row counts and must
  // live as long as the catalog.
  CKeyCatalog(IAConnection* pConnection, IAStatement* pCountStatement);
  // The owner of the units of work on the connection, where a form works
  // on it: failures are told through it, once.
  void SetConnectionUnit(IConnectionUnit* pUnit) { m_pUnit = pUnit; }
  ~CKeyCatalog();
  CKeyCatalog(const CKeyCatalog&) = delete;
  CKeyCatalog& operator=(const CKeyCatalog&) = delete;

  // Appends the table's primary-key columns (trimmed, delimited where
  // needed) to columns; a cached answer replaces its contents instead. The
  // owner and table may be plain or delimited with either quote. Nothing
  // for a table without a primary key; on failure what was read so far.
  // The statement's text, package settings and host variables change.
  // FALSE when the question failed (told already) or, without a
  // statement, was not asked.
  BOOL GetPrimaryKeyColumns(const CString& strOwner, const CString& strTable, CStringArray& columns,
                            IAStatement* pStatement);
  // Appends one reference per foreign key that references the table's
  // primary key (a cached answer replaces the contents). The first
  // statement lists the references, the second reads their columns.
  // FALSE as for the key columns.
  BOOL GetChildTables(const CString& strOwner, const CString& strTable, CChildTableRefArray& children,
                      IAStatement* pStatement, IAStatement* pColumnStatement);
  // The number of rows of owner.table in which every column equals its SQL
  // literal; 1 when the count cannot be had, so that a caller asking for
  // dependent rows assumes there are some.
  LONG CountRows(const CString& strOwner, const CString& strTable, const CWordArray& types,
                 const CStringArray& columns, const CStringArray& values);

  void ClearKeyCaches();
  void ClearCountCache();

  char GetLiteralQuote() const { return m_chLiteralQuote; }
  char GetIdentifierQuote() const { return m_chIdentifierQuote; }
  SHORT GetServerType() const { return m_nServerType; }
  const CString& GetPackageCollection() const { return m_strPackageCollection; }

  // The SQL text of a row count (exposed for the callers' own checks).
  CString BuildCountSql(const CString& strOwner, const CString& strTable, const CWordArray& types,
                        const CStringArray& columns, const CStringArray& values) const;

private:
  struct KeyEntry {
    CString strOwner;
    CString strTable;
    CStringArray columns;
  };
  struct ChildEntry {
    CString strOwner;
    CString strTable;
    CChildTableRefArray children;
  };
  struct CountEntry {
    CString strSql;
    LONG nCount = 1;
  };

  void NormalizeNames(const CString& strOwner, const CString& strTable, CString& owner, CString& table) const;
  CString QuoteLiteral(const CString& text) const;
  CString QuoteIdentifier(const CString& name) const;
  // Reads key column names from column 0 of every row of an open
  // statement into both arrays; FALSE unless the rows ran to their end.
  BOOL ReadKeyColumns(IAStatement* pStatement, CStringArray& callerColumns, CStringArray& entryColumns);

  IAStatement* m_pCountStatement;
  IAConnection* m_pConnection;
  IConnectionUnit* m_pUnit = nullptr;
  char m_chLiteralQuote = '\'';
  char m_chIdentifierQuote = '"';
  SHORT m_nServerType = 0;
  CString m_strPackageCollection;
  std::vector<std::unique_ptr<KeyEntry>> m_keys;
  std::vector<std::unique_ptr<ChildEntry>> m_children;
  std::vector<std::unique_ptr<CountEntry>> m_counts;
  // The foreign-key column arrays handed out in references.
  std::vector<std::unique_ptr<CStringArray>> m_columnArrays;
};
