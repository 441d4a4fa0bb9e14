// CSqlStatement: one SQL statement taken apart for the program that runs it:
// its kind, its tables with their correlation names, its clauses and, for a
// SELECT shown in a grid, the name by which the program addresses each result
// column. The object is itself the array of result-column descriptors; it
// lives on the caller's stack for one statement.
#pragma once

#include <vector>

#include "afx/String.h"
#include "foundations/ColumnDescriptorArray.h"
#include "foundations/ConnectionUnit.h"

class IAColumns;
class IAConnection;
class IAServer;
class IAStatement;

// String ids of the texts the statement object shows.
enum : UINT {
  IDS_SQLSTMT_SELECT_INVALID = 33165,  // "擷取直欄清單時發生錯誤，SQL select 陳述式無效。"
};

class CSqlStatement : public CColumnDescriptorArray {
public:
  enum Kind { kindUnknown = 0, kindCall = 1, kindUpdate = 2, kindDelete = 3, kindInsert = 4, kindSelect = 5 };

  // Connection and server are borrowed from the caller; either may be null
  // for analysis alone.
  CSqlStatement(IAConnection* pConnection, IAServer* pServer);
  ~CSqlStatement();
  CSqlStatement(const CSqlStatement&) = delete;
  CSqlStatement& operator=(const CSqlStatement&) = delete;

  // Sets the kind from the statement's first word (upper case); any other
  // word leaves it unchanged.
  void SetKind(const CString& strWord);
  int GetKind() const { return m_nKind; }
  BOOL IsCall() const { return m_nKind == kindCall; }
  BOOL IsNotSelect() const { return m_nKind != kindSelect; }

  BOOL HasWhere() const { return m_bHasWhere; }
  BOOL HasOrderBy() const { return m_bHasOrder; }
  BOOL HasJoin() const { return m_bHasJoin; }
  BOOL HasInnerJoin() const { return m_bHasInner; }
  BOOL HasGroupBy() const { return m_bHasGroup; }

  // Takes a SELECT apart: appends its FROM entries to tables and their
  // correlation names to correlationNames (neither list is emptied first),
  // sets the select list, the kind, the clause flags and the trailing
  // clauses. TRUE when at least one table was found. A FROM list holding a
  // bracketed control reference gives no tables.
  BOOL Analyze(const CString& strSql, std::vector<CString>& tables, std::vector<CString>& correlationNames,
               CString& strSelectList);

  // The analysed text from its first clause keyword on, starting with a
  // blank; empty when the FROM list runs to the end.
  void GetTrailingClauses(CString& strOut) const { strOut = m_strTrailingClauses; }

  // The FROM entries and the column references found so far.
  const std::vector<CString>& GetTables() const { return m_tables; }
  std::vector<CString>& GetTables() { return m_tables; }
  const std::vector<CString>& GetColumnReferences() const { return m_columnReferences; }

  // For each item of a select list, the name by which the program addresses
  // its result columns, appended to the column references. tableColumns are
  // the columns of every table of the table list (SELECT * of each table),
  // each with its table entry and correlation name; the statement's own
  // elements are its result columns.
  void ResolveColumnReferences(const CString& strSelectList, const CColumnDescriptorArray& tableColumns,
                               char chQuote);
  // The references when the select list cannot be resolved: the name of
  // every result column; the table list is emptied.
  void UseResultColumnNames();

  // Each part of a dotted name (dots outside literals) undelimited with
  // chQuote. *pnLastDot, when given, receives the position of the last
  // separating dot in the result, or -1.
  static CString UnquoteQualifiedName(const CString& strName, char chQuote, int* pnLastDot = nullptr);
  // Owner and table of [location.]owner.table, each delimited where the
  // server needs it. FALSE for a name without owner.
  static BOOL SplitTableName(const CString& strName, char chQuote, CString& strOwner, CString& strTable);

  static const char* GetParameterMarker() { return "?"; }
  // Replaces each control reference "[...]" outside literals by the
  // parameter marker, so that the statement can be prepared and described
  // before the controls have values. A "[" without "]" ends the replacement.
  static void ReplaceControlReferences(CString& strSql);

  // Describes a SELECT for the grid: its result columns become the
  // statement's elements, the table list and a reference for every result
  // column are filled. FALSE only when preparing or describing fails (the
  // user has been told); a select list that cannot be resolved falls back
  // to the result columns' names.
  BOOL DescribeSelect(const CString& strSql);
  // The result columns of a statement, prepared once per object (a second
  // call reuses the description), appended to columns.
  BOOL DescribeStatement(const CString& strSql, CColumnDescriptorArray& columns);
  // Every column of every table of the table list, with its table entry,
  // correlation name and position, appended to columns. correlationNames
  // must be as long as the table list.
  BOOL DescribeTables(const std::vector<CString>& correlationNames, CColumnDescriptorArray& columns);
  // The columns of [location.]owner.table as a new wrapper the caller
  // deletes; null for a name without owner or when the table cannot be
  // described.
  IAColumns* DescribeTable(const CString& strTable);
  // A new statement on the connection, which the caller deletes; null after
  // a failure has been shown.
  IAStatement* NewStatement();

  // The first table's columns, described on first use; null when there is
  // no table or it cannot be described. The object keeps it.
  IAColumns* GetTableDescription();
  // A description kept by the caller, used for every table and never
  // released by this object.
  void SetTableDescription(IAColumns* pColumns);
  // The server's identifier delimiter: the apostrophe when its quote style
  // is nonzero, else the quotation mark.
  char GetQuoteChar() const;

  IAConnection* GetConnection() const { return m_pConnection; }
  IAServer* GetServer() const { return m_pServer; }
  // The owner of the units of work on a form's connection: a description
  // then never ends a unit that holds the form's changes.
  void SetConnectionUnit(IConnectionUnit* pUnit) { m_pUnit = pUnit; }
  // Put before every failure the object shows: what the statement was for
  // (a grid that cannot open names itself), ahead of the engine's reason.
  void SetFailureContext(const CString& strContext) { m_strFailureContext = strContext; }

private:
  std::vector<CString> m_tables;
  std::vector<CString> m_columnReferences;
  IAConnection* m_pConnection;
  IAServer* m_pServer;
  IConnectionUnit* m_pUnit = nullptr;
  CString m_strFailureContext;
  int m_nKind = kindUnknown;
  BOOL m_bHasWhere = FALSE;
  BOOL m_bHasOrder = FALSE;
  BOOL m_bHasJoin = FALSE;
  BOOL m_bHasInner = FALSE;
  BOOL m_bHasGroup = FALSE;
  CString m_strTrailingClauses;
  IAColumns* m_pTableDescription = nullptr;
  BOOL m_bOwnsTableDescription = TRUE;
  IAColumns* m_pColumnDescription = nullptr;
  BOOL m_bOwnsColumnDescription = TRUE;

  void ReleaseColumnDescription();
  void ReleaseTableDescription();
  // Prepares text on a new statement inside a busy period; the result
  // columns in a new wrapper, or null after the failure has been shown.
  IAColumns* PrepareAndDescribe(const CString& strSql);
  // Commits after a description; a failed commit rolls back. FALSE then.
  BOOL CommitDescription();
  void Rollback();
};
