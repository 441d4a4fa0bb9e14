// The dispatch wrappers of the database component: one class per interface,
// each method exactly one dispatch call with the fixed id, kind and types of
// KoltDispatchIds.h. The wrappers add no data and test no results: every
// object a method returns may be an error object, which the caller tests
// with IAError::GetIsError (or leaves to the throwing accessors, declared
// here and built on ThrowIfKoltError in KoltErrors.h).
//
// Ownership: an LPDISPATCH result is a reference the caller owns. A wrapper
// made with bAutoRelease TRUE releases what it holds when destroyed; the
// throwing accessors return new wrappers that the caller deletes, holding
// nothing when the call returned nothing.
//
// Text arguments are UTF-8 (sent as BSTRs), text results come back as
// CString. Collection methods take a VARIANT index; pass KoltMissingArg() for
// "no index".
#pragma once

#include <vector>

#include "afx/String.h"
#include "com/DispatchDriver.h"
#include "com/OleVariant.h"
#include "kolt/KoltDispatchIds.h"

class CArchive;
class IASqlStatus;
class IAStatement;
class IAStatements;
class IAColumn;
class IAColumns;
struct IKoltCursor;

// A VARIANT of type VT_ERROR with DISP_E_PARAMNOTFOUND: an argument left out.
const VARIANT& KoltMissingArg();

class IAError : public COleDispatchDriver {
public:
  using COleDispatchDriver::COleDispatchDriver;

  BOOL GetIsError();
  // The error code; on a status object, its SQLCODE.
  LONG GetCode();
  CString GetDescription();
  void GetDescription(CString& rText) { rText = GetDescription(); }
};

class IASqlStatus : public COleDispatchDriver {
public:
  using COleDispatchDriver::COleDispatchDriver;

  // A status of the component answers through IKoltSqlCode, without a
  // dispatch call; any other object through id 2.
  LONG GetSqlCode();
  CString GetSqlState();
  LONG GetRowCount();
  COleVariant GetMessageVariant();
  // The message as text. An object in its place is thrown as IAError* when
  // it is an error object, otherwise as COleException(E_UNEXPECTED); a value
  // that does not convert to text throws COleException with the failure.
  CString GetMessageText();
};

class IAEnterprise : public COleDispatchDriver {
public:
  using COleDispatchDriver::COleDispatchDriver;

  CString GetServerDefinitionFile();
  void SetServerDefinitionFile(LPCTSTR lpszPath);
  CString GetProperty23();
  CString GetProperty24();
  // No index: the server collection; a 0-based number or a name: that server.
  LPDISPATCH Servers(const VARIANT& index);
  LPDISPATCH GetStartupError();
  BOOL Configure(LONG hwndParent);
};

class IAServers : public COleDispatchDriver {
public:
  using COleDispatchDriver::COleDispatchDriver;

  LONG GetCount();
};

class IAServer : public COleDispatchDriver {
public:
  using COleDispatchDriver::COleDispatchDriver;

  CString GetName();
  CString GetRdbName();
  CString GetProtocol();
  CString GetHostName();
  LONG GetLongProperty6();
  LONG GetDecimalComma();
  // Nonzero: identifiers in apostrophes, string literals in quotation marks.
  LONG GetQuoteStyle();
  LONG GetQuotesSwapped() { return GetQuoteStyle(); }
  LONG GetSwappedQuotes() { return GetQuoteStyle(); }
  SHORT GetServerType();
  LPDISPATCH Connections(const VARIANT& index);
  CString GetPackageCollection(LPCTSTR lpszCollection, LPCTSTR lpszConsistencyToken);
  CString GetCatalogServer();
  SHORT GetCatalogServerId();
  BOOL GetAutoCommit();
};

class IAConnections : public COleDispatchDriver {
public:
  using COleDispatchDriver::COleDispatchDriver;

  SHORT GetCount();
  LPDISPATCH Item(const VARIANT& index);
  LPDISPATCH Add();
};

class IAConnection : public COleDispatchDriver {
public:
  using COleDispatchDriver::COleDispatchDriver;

  CString GetUserId();
  void SetUserId(LPCTSTR lpszUserId);
  CString GetPassword();
  void SetPassword(LPCTSTR lpszPassword);
  BOOL GetIsConnected();
  // The count of units of work ended on the connection (commits,
  // rollbacks, a lost session): compared with an earlier one, whether a
  // unit of work still lasts.
  LONG GetUnitsEnded();
  LPDISPATCH GetServer();
  void SetStatusStyle(SHORT nStyle);
  void SetStatusWindow(LONG hwnd);
  void SetStatusText(LPCTSTR lpszText);
  LPDISPATCH Statements(const VARIANT& index);
  LPDISPATCH Packages(const VARIANT& index);
  LPDISPATCH Commit();
  LPDISPATCH Rollback();
  // A step of the unit of work that can be undone alone (nests); ended by
  // EndStep, which keeps its changes or undoes them (bUndo).
  LPDISPATCH BeginStep();
  LPDISPATCH EndStep(BOOL bUndo);
  LPDISPATCH Connect();
  LPDISPATCH Disconnect();
  LPDISPATCH Close();
  void ShowStatus();
  void HideStatus();
  LPDISPATCH SetUserInformation(LONG hwndParent);
  LPDISPATCH ConvertValue(SHORT nSqlType, const VARIANT& value, VARIANT* pResult);

  // Statements with a missing argument; throws IAError* on an error object.
  IAStatements* GetStatementsChecked();
};

class IAStatements : public COleDispatchDriver {
public:
  using COleDispatchDriver::COleDispatchDriver;

  LPDISPATCH Add();
  IAStatement* AddChecked();
};

class IAStatement : public COleDispatchDriver {
public:
  using COleDispatchDriver::COleDispatchDriver;
  IAStatement() = default;
  // A copy takes a cursor of its own when it first needs one.
  IAStatement(const IAStatement& other) : COleDispatchDriver(other) {}
  IAStatement& operator=(const IAStatement& other) {
    COleDispatchDriver::operator=(other);
    return *this;
  }
  ~IAStatement() override;
  LPDISPATCH DetachDispatch() override;
  void ReleaseDispatch() override;

  CString GetSqlText();
  void SetSqlText(LPCTSTR lpszText);
  void SetPackageCollection(LPCTSTR lpszCollection);
  void SetPackageName(LPCTSTR lpszName);
  void SetConsistencyToken(LPCTSTR lpszToken);
  void SetSectionNumber(SHORT nSection);
  void SetBoolProperty8(BOOL bValue);
  void SetBoolProperty10(BOOL bValue);
  void SetWithHold(BOOL bValue);
  // An UPDATE or DELETE that may change one row at most: one reaching more
  // is undone alone and answered with SQLCODE -811 and the row count.
  void SetSingleRowChange(BOOL bValue);
  // The statement runs without the user's command and may only read.
  void SetReadsOnly(BOOL bValue);
  CString GetCursorName();
  LONG GetLongProperty13();
  LPDISPATCH GetColumns();
  LPDISPATCH GetConnection();
  void SetReadOnly(BOOL bValue);
  LPDISPATCH HostVariables(const VARIANT& index);
  LPDISPATCH Open();
  // -1: the next row; n >= 0: the row at 0-based position n.
  LPDISPATCH Fetch(const VARIANT& row);
  LPDISPATCH Execute();
  LPDISPATCH Parameters(const VARIANT& index);
  LPDISPATCH Prepare();
  // The value of a 0-based column of the current row; an error object as
  // VT_DISPATCH on failure; no index: the row as an object.
  COleVariant GetValue(const VARIANT& column);
  LPDISPATCH Close();

  // Throwing accessors: one call each, an error object thrown as IAError*,
  // the result in a new wrapper that the caller deletes.
  IASqlStatus* OpenChecked();
  IASqlStatus* FetchRowChecked(LONG nRow);
  IASqlStatus* FetchNextChecked();
  IASqlStatus* ExecuteChecked();
  IASqlStatus* CloseChecked();
  IAColumns* GetColumnsChecked();
  // Fetches the next row. An error object is shown in a message box and
  // nullptr returned; so is any exception raised while testing the result.
  // At the end of the data the status (SQLCODE 100) is returned as usual.
  IASqlStatus* FetchNextWithMessage();
  // GetValue with the column as I4; an error object is thrown as IAError*,
  // any other object as COleException(E_UNEXPECTED).
  COleVariant GetValueChecked(LONG nColumn);
  // Every value of the current row, in column order, for callers that take
  // whole rows: one call (GetValue with column -1, an array of VARIANTs) in
  // place of one per value. Without a current row the error object is
  // thrown as IAError*, as GetValueChecked throws it; any other answer
  // raises COleException(E_UNEXPECTED).
  void GetRowValuesChecked(std::vector<COleVariant>& values);
  // The same for callers that ask for a column beyond the row's values
  // alone: any failure leaves the vector empty and returns FALSE.
  BOOL GetRowValues(std::vector<COleVariant>& values);

  // The statement's cursor without dispatch calls (null when it has none),
  // for this call: the wrapper's own where it owns its statement, or a
  // reference for the call alone.
  class CCursorRef {
  public:
    // Inline: read at every cell.
    explicit CCursorRef(IAStatement& statement) {
      if (statement.m_lpDispatch && statement.m_lpDispatch == statement.m_pCursorOf) m_p = statement.m_pCursor;
      else Take(statement);
    }
    ~CCursorRef() {
      if (m_bOwned) Release();
    }
    CCursorRef(const CCursorRef&) = delete;
    CCursorRef& operator=(const CCursorRef&) = delete;
    IKoltCursor* operator->() const { return m_p; }
    explicit operator bool() const { return m_p != nullptr; }

  private:
    void Take(IAStatement& statement);
    void Release();

    IKoltCursor* m_p = nullptr;
    bool m_bOwned = false;
  };

private:
  void DropCursor();

  // Taken from the statement the wrapper owns at the first fetch or value
  // read and kept, with a reference of its own, until the wrapper lets go
  // of that statement: one QueryInterface per statement, not per call.
  // m_pCursorOf is the object it was asked of (also when it had none);
  // a wrapper that does not own its statement keeps none, so that it
  // never keeps the statement alive.
  IKoltCursor* m_pCursor = nullptr;
  LPDISPATCH m_pCursorOf = nullptr;
};

class IAHostVariables : public COleDispatchDriver {
public:
  using COleDispatchDriver::COleDispatchDriver;

  SHORT GetCount();
  LPDISPATCH Item(const VARIANT& index);
  LPDISPATCH Add();
};

class IAHostVariable : public COleDispatchDriver {
public:
  using COleDispatchDriver::COleDispatchDriver;

  void SetName(LPCTSTR lpszName);
  void SetSqlType(SHORT nSqlType);
  void SetLength(LONG nLength);
  void SetProperty5(SHORT nValue);
  void SetProperty6(SHORT nValue);
  void SetPrecision(SHORT nPrecision) { SetProperty5(nPrecision); }
  void SetScale(SHORT nScale) { SetProperty6(nScale); }
  // VT_EMPTY for NULL, VT_ARRAY|VT_UI1 for bytes, or text.
  void SetValue(const VARIANT& value);
  // The typed setters; mode is VT_I4 KoltDispatch::kSetterMode at every call.
  LPDISPATCH SetChar(const VARIANT& text, const VARIANT& mode);
  LPDISPATCH SetNumeric(const VARIANT& text, const VARIANT& precision, const VARIANT& scale, const VARIANT& mode);
  LPDISPATCH SetDecimal(const VARIANT& text, const VARIANT& precision, const VARIANT& scale, const VARIANT& mode);
  LPDISPATCH SetInteger(const VARIANT& value, const VARIANT& mode);
  LPDISPATCH SetSmallint(const VARIANT& value, const VARIANT& mode);
  LPDISPATCH SetFloat(const VARIANT& value, const VARIANT& mode);
  LPDISPATCH SetVarchar(const VARIANT& text, const VARIANT& mode);
  LPDISPATCH SetDate(const VARIANT& text, const VARIANT& mode);
  LPDISPATCH SetTime(const VARIANT& text, const VARIANT& mode);
  LPDISPATCH SetTimestamp(const VARIANT& text, const VARIANT& mode);
  LPDISPATCH SetLocator(const VARIANT& locator, const VARIANT& mode);
};

class IAParameter : public COleDispatchDriver {
public:
  using COleDispatchDriver::COleDispatchDriver;

  void SetValue(LPCTSTR lpszValue);
};

class IAColumn : public COleDispatchDriver {
public:
  using COleDispatchDriver::COleDispatchDriver;

  SHORT GetPrecision();
  void SetPrecision(SHORT nValue);
  SHORT GetScale();
  void SetScale(SHORT nValue);
  LONG GetLength();
  void SetLength(LONG nValue);
  SHORT GetSqlType();
  void SetSqlType(SHORT nValue);
  SHORT GetCcsid();
  void SetCcsid(SHORT nValue);
  CString GetName();
  void SetName(LPCTSTR lpszValue);
  CString GetTableName();
  void SetTableName(LPCTSTR lpszValue);
  CString GetOwner();
  void SetOwner(LPCTSTR lpszValue);
  BOOL GetBoolProperty10();
  BOOL GetBoolProperty11();
  CString GetString12();
  CString GetTypeName();
  CString GetQuotedName(SHORT nQuote);
  BOOL GetBlobFlag17();
  BOOL GetBlobFlag18();
  BOOL GetClobFlag();
  BOOL GetDbclobFlag();

  // One column record of the column-collection archive (KoltColumnArchive.cpp).
  void Serialize(CArchive& ar);
};

class IAColumns : public COleDispatchDriver {
public:
  using COleDispatchDriver::COleDispatchDriver;

  SHORT GetCount();
  void SetCount(SHORT nCount);
  LPDISPATCH Item(const VARIANT& index);
  // Item with the index as I4; throws IAError* on an error object.
  IAColumn* GetItemChecked(LONG nIndex);

  // The description of a table's columns inside a form archive. Loading
  // always reads; storing writes only while storing is enabled, which it is
  // unless a program turns it off (the user program's store may write
  // nothing: it never stores a form archive). Store and Load do one side
  // regardless of the setting.
  void Serialize(CArchive& ar);
  void Store(CArchive& ar);
  void Load(CArchive& ar);
  static void EnableStoring(BOOL bEnable);
  static BOOL IsStoringEnabled();
};

class IAPackages : public COleDispatchDriver {
public:
  using COleDispatchDriver::COleDispatchDriver;

  LPDISPATCH Add();
};

class IAPackage : public COleDispatchDriver {
public:
  using COleDispatchDriver::COleDispatchDriver;

  void SetCollection(LPCTSTR lpszValue);
  void SetPackageName(LPCTSTR lpszValue);
  void SetConsistencyToken(LPCTSTR lpszValue);
  void SetOwner(LPCTSTR lpszValue);
  void SetBindOption6(LONG nValue);
  void SetBindOption7(LONG nValue);
  void SetBindOption8(SHORT nValue);
  void SetBindOption10(SHORT nValue);
  void SetBindOption11(SHORT nValue);
  void SetBindOption12(SHORT nValue);
  LPDISPATCH GetConnection();
  LPDISPATCH Statements(const VARIANT& index);
  LPDISPATCH Bind(BOOL bReplace, BOOL bKeepGrants);
};

class IARow : public COleDispatchDriver {
public:
  using COleDispatchDriver::COleDispatchDriver;

  COleVariant GetItem(const VARIANT& index);
};

class IACharacterConverter : public COleDispatchDriver {
public:
  using COleDispatchDriver::COleDispatchDriver;

  BOOL IsSingleByte(LPCTSTR lpszText, LONG nOption);
  BOOL IsDoubleByte(LPCTSTR lpszText, LONG nOption);
};
