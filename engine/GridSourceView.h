// IGridSourceView: the form view as its grid data sources and their rows
// call it. The view owns the connection, the unit of work, the temporary
// files and the decryption state a grid shares with the rest of its form,
// and writes a grid row through its own row-change path; the data source
// lives below the view and reaches it only through this interface, which
// the user program's form view implements.
#pragma once

#include "afx/Coll.h"
#include "afx/String.h"
#include "com/OleAuto.h"
#include "com/Unknown.h"

class CCorvelOb;
class CPanelAttributes;
class CRelatedTables;
class CRowIdentifier;
class CUnitOfWork;
class CVyrColumn;
class IAConnection;
class IAServer;
class IAStatement;
class IRuleView;
class IVyrColumnHost;
struct CRowChangeRequest;

class IGridSourceView {
public:
  virtual ~IGridSourceView() = default;

  // The view's connection and server, and a new connection to the server.
  virtual IAConnection* GetConnection() = 0;
  virtual IAServer* GetServer() = 0;
  virtual IAConnection* CreateConnection() = 0;
  // A new statement on pConnection, or on the view's own connection (made
  // and connected first when needed); the caller deletes it. Null after a
  // message.
  virtual IAStatement* CreateStatement(IAConnection* pConnection = nullptr) = 0;
  // The owner of the unit of work on the view's connection: every commit
  // and rollback of it goes there.
  virtual CUnitOfWork& UnitOfWork() = 0;
  // Shows the status's message as an SQL error.
  virtual void ReportSqlError(LPDISPATCH lpStatus) = 0;

  // SQL text as the view's server takes it.
  virtual char GetLiteralQuote() = 0;
  virtual void QuoteIdentifierIfNeeded(CString& strName) = 0;
  virtual BOOL MakeSqlLiteral(CString& strText, short nSqlType) = 0;
  // Each "[name]" of the grid's SQL text becomes a marker with its control
  // reference appended to references (the caller deletes them).
  virtual void ResolveControlReferences(CCorvelOb* pOb, CObArray& references, CString& strText,
                                        BOOL bReportMissing, BOOL bQuestionMarks) = 0;
  // 2: every value came from its control, 1: one came from a default, 0:
  // failure.
  virtual int BindParameterTexts(CObArray& references, IAStatement* pStatement) = 0;
  // The texts, in order, as the statement's "&Var" parameters.
  virtual BOOL SetHostVariableTexts(IAStatement* pStatement, const CStringArray& values) = 0;
  // A typed value into a host variable, checked against the column.
  virtual BOOL SetParameterValue(LPDISPATCH lpHostVariable, CVyrColumn* pColumn, CString& strValue, BOOL bNull,
                                 BOOL bBinary) = 0;

  // The text that shows NULL, the form's panel, its columns' host and its
  // validation rules.
  virtual const CString& GetDisplayNullText() const = 0;
  virtual CPanelAttributes* GetPanelAttributes() const = 0;
  virtual IVyrColumnHost* GetColumnHost() = 0;
  virtual IRuleView* GetRuleView() = 0;
  // The form's update rules for nEvent; FALSE after showing what failed.
  virtual BOOL CheckUpdateRules(int nEvent) = 0;
  // The form's action buttons off (and back on) while a grid works.
  virtual void SetActionButtonsBusy(BOOL bBusy, BOOL bKeepRowButtons) = 0;

  // Decryption: a SET ENCRYPTION PASSWORD is in force on the connection.
  virtual BOOL IsDecryptionPasswordSet() const = 0;

  // Temporary files: one the view deletes when the form closes, and a copy
  // of a large object's file made there.
  virtual void AddTempFile(const CString& strPath) = 0;
  virtual BOOL CopyLobFileToTemp(const CString& strFile, CString& strCopy) = 0;
  // Opens (nMode) a cell's value outside the form, as the view's own
  // controls' values open.
  virtual BOOL LaunchValue(int nMode, short nSqlType, VARIANT* pValue, CString* pFile, CString* pAssociation,
                           int* pAssociationKind, IAConnection* pConnection, CStringArray* pMappingValues,
                           CStringArray* pMappingExtensions, CCorvelOb* pListOb) = 0;

  // Writes one grid row through the view's row-change path: 1 done, 2
  // cancelled and rolled back, 7 failed (reason shown or stored), -2
  // nothing changed, -3 the unit of work was rolled back, -5 no row
  // matched, 8 + i the value of column i refused.
  virtual int ApplyRowChange(CRowChangeRequest* pRequest, CRelatedTables* pGraph, CRowIdentifier* pIdentifier) = 0;
};
