// What the row edit dialog asks of the form view whose list it edits; the
// user program's form view implements it.
#pragma once

#include "afx/Array.h"
#include "afx/String.h"
#include "win32/WinTypes.h"

class CCorvelOb;
class CListViewRows;
class COleVariant;
class CRelatedTables;
class CRowIdentifier;
class IAConnection;
class IAServer;
class IAStatement;
struct CRowChangeRequest;
struct VARIANT;

class IRowEditView {
public:
  virtual IAServer* GetServer() = 0;
  virtual IAConnection* GetConnection() = 0;
  // A new statement on pConnection or the view's own; the caller deletes
  // it. Null after a message.
  virtual IAStatement* CreateStatement(IAConnection* pConnection = nullptr) = 0;
  virtual void QuoteIdentifierIfNeeded(CString& strName) = 0;
  // Writes the change a request describes, as the form's own changes go.
  virtual int ApplyRowChange(CRowChangeRequest* pRequest, CRelatedTables* pGraph, CRowIdentifier* pIdentifier) = 0;
  // Opens a large-object value in a program of the desktop.
  virtual BOOL LaunchValue(int nMode, short nSqlType, VARIANT* pValue, CString* pFile, CString* pAssociation,
                           int* pAssociationKind, IAConnection* pConnection, CStringArray* pMappingValues,
                           CStringArray* pMappingExtensions, CCorvelOb* pListOb) = 0;
  // A file the view deletes when it closes.
  virtual void AddTempFile(const CString& strPath) = 0;
  // What the view keeps of the rows a list shows.
  virtual CListViewRows* GetListViewRows(CCorvelOb* pListOb) = 0;
  // The large value of column nColumn of list row nRow read again from
  // the list's table by the row's key (by every other column of the row
  // when the list does not show the key): the locator the list read it
  // with ends with the unit of work. 1: read; 0: the values do not name
  // exactly one row; -1: the read failed, and the failure has been shown.
  // List row nRow shows values typed for an update that a lost unit of
  // work gave back: oldValues are the values the row held, which writing
  // it again checks, and which of them were NULL (empty when not known).
  // FALSE for any other row.
  virtual BOOL GetPendingListRow(CCorvelOb* pListOb, int nRow, CStringArray& oldValues,
                                 CByteArray* pOldNulls = nullptr) {
    return FALSE;
  }
  virtual int FetchListLobValue(CCorvelOb* pListOb, const CString& strTable, int nRow, int nColumn,
                                 COleVariant& value) = 0;

protected:
  ~IRowEditView() = default;
};
