// The wrappers' dispatch calls: each method one InvokeHelper call with the
// id, kind and types of the component's contract (KoltDispatchIds.h); a
// status's SQLCODE is read without one where the component offers it.
#include "foundations/KoltWrappers.h"

#include "com/DispatchObject.h"

#include "kolt/KoltCursor.h"
#include "kolt/KoltSqlCode.h"

namespace Id = KoltDispatch;

namespace {

// Moves the contents into the returned COleVariant without copying a string or array. Attach
// leaves v empty, so the caller has nothing to clear afterwards and the new owner frees the value.
COleVariant TakeVariant(VARIANT& v) {
  COleVariant result;
  result.Attach(v);
  return result;
}

}  // namespace

// Handed out by reference, so a caller needs no VARIANT of its own. GetStatementsChecked passes it
// to Statements in place of an index.
const VARIANT& KoltMissingArg() { return CDispatchCall::Missing(); }

// ---- IAError ----

BOOL IAError::GetIsError() {
  // Asked of statuses as well as error objects: ThrowIfKoltError and the row reader put this
  // question to whatever object a call answered, before they know its kind. Automation carries
  // VT_BOOL as a 16-bit value with -1 for true, and InvokeHelper turns it into a BOOL.
  BOOL result = FALSE;
  InvokeHelper(Id::Error::IsError, DISPATCH_PROPERTYGET, VT_BOOL, &result, nullptr);
  return result;
}

// The row reader calls this on an ordinary status too, through an IAError wrapper. There 0 means a
// row was fetched, 100 the end of the rows and a negative number a failure.
LONG IAError::GetCode() {
  LONG result = 0;
  InvokeHelper(Id::Error::Code, DISPATCH_PROPERTYGET, VT_I4, &result, nullptr);
  return result;
}

// This is itself a call into the component and can throw, which is why the places that show the
// text in a message box keep it inside a try block.
CString IAError::GetDescription() {
  CString result;
  InvokeHelper(Id::Error::Description, DISPATCH_PROPERTYGET, VT_BSTR, &result, nullptr);
  return result;
}

// ---- IASqlStatus ----

// Read once a row by every fetch loop: a status of the component answers
// without a dispatch call; any other object (an error object) through id 2.
LONG IASqlStatus::GetSqlCode() {
  // A null dispatch pointer, a refused query and a null answer all fall through to the dispatch
  // call below.
  void* p = nullptr;
  if (m_lpDispatch && SUCCEEDED(m_lpDispatch->QueryInterface(IID_IKoltSqlCode, &p)) && p) {
    IKoltSqlCode* code = static_cast<IKoltSqlCode*>(p);
    const LONG n = code->GetSqlCode();
    // Gives back the reference that QueryInterface added. Without it each status read this way
    // would stay alive after its wrapper is gone.
    code->Release();
    return n;
  }
  LONG result = 0;
  InvokeHelper(Id::SqlStatus::SqlCode, DISPATCH_PROPERTYGET, VT_I4, &result, nullptr);
  return result;
}

CString IASqlStatus::GetSqlState() {
  CString result;
  InvokeHelper(Id::SqlStatus::SqlState, DISPATCH_PROPERTYGET, VT_BSTR, &result, nullptr);
  return result;
}

LONG IASqlStatus::GetRowCount() {
  LONG result = 0;
  InvokeHelper(Id::SqlStatus::RowCount, DISPATCH_PROPERTYGET, VT_I4, &result, nullptr);
  return result;
}

// The raw answer, not yet tested: it may hold an object instead of a value. GetMessageText throws
// in that case and otherwise converts to a string; a direct caller has to look at vt itself.
COleVariant IASqlStatus::GetMessageVariant() {
  VARIANT result;
  // Gives the VARIANT a defined type before the call, so that it is a valid empty value if nothing
  // is written to it.
  VariantInit(&result);
  InvokeHelper(Id::SqlStatus::MessageVariant, DISPATCH_METHOD, VT_VARIANT, &result, nullptr);
  return TakeVariant(result);
}

// ---- IAEnterprise ----

CString IAEnterprise::GetServerDefinitionFile() {
  CString result;
  InvokeHelper(Id::Enterprise::ServerDefinitionFile, DISPATCH_PROPERTYGET, VT_BSTR, &result, nullptr);
  return result;
}

// The put shares its id with the get above, and the kind flag alone tells the two apart. VT_EMPTY
// with a null pointer says that no result is expected, which is the pattern of the other property
// puts here as well.
void IAEnterprise::SetServerDefinitionFile(LPCTSTR lpszPath) {
  InvokeHelper(Id::Enterprise::ServerDefinitionFile, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_BSTR, lpszPath);
}

CString IAEnterprise::GetProperty23() {
  CString result;
  InvokeHelper(Id::Enterprise::Property23, DISPATCH_PROPERTYGET, VT_BSTR, &result, nullptr);
  return result;
}

CString IAEnterprise::GetProperty24() {
  CString result;
  InvokeHelper(Id::Enterprise::Property24, DISPATCH_PROPERTYGET, VT_BSTR, &result, nullptr);
  return result;
}

// The object comes back as a bare reference that now belongs to the caller, who must attach it to
// a wrapper with release on or release it. It stays null when the call answers no object, and
// nothing here tests what kind of object it is.
LPDISPATCH IAEnterprise::Servers(const VARIANT& index) {
  LPDISPATCH result = nullptr;
  InvokeHelper(Id::Enterprise::Servers, DISPATCH_METHOD, VT_DISPATCH, &result, VTS_VARIANT, index);
  return result;
}

// Reached as a method although it takes no argument. A null result means that no object was
// answered, so test for null before wrapping or questioning it.
LPDISPATCH IAEnterprise::GetStartupError() {
  LPDISPATCH result = nullptr;
  InvokeHelper(Id::Enterprise::StartupError, DISPATCH_METHOD, VT_DISPATCH, &result, nullptr);
  return result;
}

// The window handle travels as a 32-bit VT_I4, so the caller casts it to LONG. Windows handles
// keep their significant part in the low 32 bits, so the cast loses nothing even in a 64-bit
// process.
BOOL IAEnterprise::Configure(LONG hwndParent) {
  BOOL result = FALSE;
  InvokeHelper(Id::Enterprise::Configure, DISPATCH_METHOD, VT_BOOL, &result, VTS_I4, hwndParent);
  return result;
}

// ---- IAServers ----

LONG IAServers::GetCount() {
  // This count is a LONG read as VT_I4, while the counts of connections, host variables and
  // columns are SHORTs read as VT_I2.
  LONG result = 0;
  InvokeHelper(Id::Servers::Count, DISPATCH_PROPERTYGET, VT_I4, &result, nullptr);
  return result;
}

// ---- IAServer ----

CString IAServer::GetName() {
  CString result;
  InvokeHelper(Id::Server::Name, DISPATCH_PROPERTYGET, VT_BSTR, &result, nullptr);
  return result;
}

CString IAServer::GetRdbName() {
  CString result;
  InvokeHelper(Id::Server::RdbName, DISPATCH_PROPERTYGET, VT_BSTR, &result, nullptr);
  return result;
}

CString IAServer::GetProtocol() {
  CString result;
  InvokeHelper(Id::Server::Protocol, DISPATCH_PROPERTYGET, VT_BSTR, &result, nullptr);
  return result;
}

CString IAServer::GetHostName() {
  CString result;
  InvokeHelper(Id::Server::HostName, DISPATCH_PROPERTYGET, VT_BSTR, &result, nullptr);
  return result;
}

LONG IAServer::GetLongProperty6() {
  LONG result = 0;
  InvokeHelper(Id::Server::LongProperty6, DISPATCH_PROPERTYGET, VT_I4, &result, nullptr);
  return result;
}

// Read as a number rather than a BOOL, so a value other than 0 or 1 reaches the caller unchanged.
LONG IAServer::GetDecimalComma() {
  LONG result = 0;
  InvokeHelper(Id::Server::DecimalComma, DISPATCH_PROPERTYGET, VT_I4, &result, nullptr);
  return result;
}

LONG IAServer::GetQuoteStyle() {
  LONG result = 0;
  InvokeHelper(Id::Server::QuoteStyle, DISPATCH_PROPERTYGET, VT_I4, &result, nullptr);
  return result;
}

// The variable and the VT code have to agree, because InvokeHelper writes through an untyped
// pointer. VT_I4 here would store four bytes into a two-byte SHORT.
SHORT IAServer::GetServerType() {
  SHORT result = 0;
  InvokeHelper(Id::Server::ServerType, DISPATCH_PROPERTYGET, VT_I2, &result, nullptr);
  return result;
}

// The index is passed on as the VARIANT it is, so its type is for the component to interpret. The
// caller owns the returned reference.
LPDISPATCH IAServer::Connections(const VARIANT& index) {
  LPDISPATCH result = nullptr;
  InvokeHelper(Id::Server::Connections, DISPATCH_METHOD, VT_DISPATCH, &result, VTS_VARIANT, index);
  return result;
}

CString IAServer::GetPackageCollection(LPCTSTR lpszCollection, LPCTSTR lpszConsistencyToken) {
  CString result;
  // The VTS_ macros are string literals that the compiler joins into one list. It needs one entry
  // per argument in the same order, and a mismatch is not caught at compile time.
  InvokeHelper(Id::Server::PackageCollection, DISPATCH_METHOD, VT_BSTR, &result, VTS_BSTR VTS_BSTR, lpszCollection,
               lpszConsistencyToken);
  return result;
}

CString IAServer::GetCatalogServer() {
  CString result;
  InvokeHelper(Id::Server::CatalogServer, DISPATCH_PROPERTYGET, VT_BSTR, &result, nullptr);
  return result;
}

// A separate property from the catalog server's name, read through its own id; neither value is
// derived from the other here.
SHORT IAServer::GetCatalogServerId() {
  SHORT result = 0;
  InvokeHelper(Id::Server::CatalogServerId, DISPATCH_PROPERTYGET, VT_I2, &result, nullptr);
  return result;
}

BOOL IAServer::GetAutoCommit() {
  BOOL result = FALSE;
  InvokeHelper(Id::Server::AutoCommit, DISPATCH_PROPERTYGET, VT_BOOL, &result, nullptr);
  return result;
}

// ---- IAConnections ----

SHORT IAConnections::GetCount() {
  SHORT result = 0;
  InvokeHelper(Id::Connections::Count, DISPATCH_PROPERTYGET, VT_I2, &result, nullptr);
  return result;
}

// Answers an untested reference owned by the caller, with the index handed on unread.
LPDISPATCH IAConnections::Item(const VARIANT& index) {
  LPDISPATCH result = nullptr;
  InvokeHelper(Id::Connections::Item, DISPATCH_METHOD, VT_DISPATCH, &result, VTS_VARIANT, index);
  return result;
}

// The new element comes back as a reference the caller owns. Dropping the return value without
// releasing it would leak that reference.
LPDISPATCH IAConnections::Add() {
  LPDISPATCH result = nullptr;
  InvokeHelper(Id::Connections::Add, DISPATCH_METHOD, VT_DISPATCH, &result, nullptr);
  return result;
}

// ---- IAConnection ----

CString IAConnection::GetUserId() {
  CString result;
  InvokeHelper(Id::Connection::UserId, DISPATCH_PROPERTYGET, VT_BSTR, &result, nullptr);
  return result;
}

// The caller's buffer has to last just for the call: VTS_BSTR makes InvokeHelper build a temporary
// BSTR from it and free that afterwards.
void IAConnection::SetUserId(LPCTSTR lpszUserId) {
  InvokeHelper(Id::Connection::UserId, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_BSTR, lpszUserId);
}

CString IAConnection::GetPassword() {
  CString result;
  InvokeHelper(Id::Connection::Password, DISPATCH_PROPERTYGET, VT_BSTR, &result, nullptr);
  return result;
}

void IAConnection::SetPassword(LPCTSTR lpszPassword) {
  InvokeHelper(Id::Connection::Password, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_BSTR, lpszPassword);
}

// The wrapper caches nothing, so the component is asked at each call and two calls in a row may
// differ.
BOOL IAConnection::GetIsConnected() {
  BOOL result = FALSE;
  InvokeHelper(Id::Connection::IsConnected, DISPATCH_PROPERTYGET, VT_BOOL, &result, nullptr);
  return result;
}

LONG IAConnection::GetUnitsEnded() {
  LONG result = 0;
  InvokeHelper(Id::Connection::UnitsEnded, DISPATCH_PROPERTYGET, VT_I4, &result, nullptr);
  return result;
}

// A property get that answers an object hands over a reference just as a method does, so each call
// here needs its own release.
LPDISPATCH IAConnection::GetServer() {
  LPDISPATCH result = nullptr;
  InvokeHelper(Id::Connection::Server, DISPATCH_PROPERTYGET, VT_DISPATCH, &result, nullptr);
  return result;
}

void IAConnection::SetStatusStyle(SHORT nStyle) {
  InvokeHelper(Id::Connection::StatusStyle, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_I2, nStyle);
}

// The handle is narrowed to 32 bits by the caller, as for Configure. Nothing here checks that the
// window exists or keeps it alive.
void IAConnection::SetStatusWindow(LONG hwnd) {
  InvokeHelper(Id::Connection::StatusWindow, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_I4, hwnd);
}

void IAConnection::SetStatusText(LPCTSTR lpszText) {
  InvokeHelper(Id::Connection::StatusText, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_BSTR, lpszText);
}

// GetStatementsChecked calls this with KoltMissingArg and wraps the answer as IAStatements. Called
// directly it gives an untested reference, which may be an error object.
LPDISPATCH IAConnection::Statements(const VARIANT& index) {
  LPDISPATCH result = nullptr;
  InvokeHelper(Id::Connection::Statements, DISPATCH_METHOD, VT_DISPATCH, &result, VTS_VARIANT, index);
  return result;
}

LPDISPATCH IAConnection::Packages(const VARIANT& index) {
  LPDISPATCH result = nullptr;
  InvokeHelper(Id::Connection::Packages, DISPATCH_METHOD, VT_DISPATCH, &result, VTS_VARIANT, index);
  return result;
}

// InvokeHelper throws when the call itself fails; an object that comes back is not examined here.
// A caller that ignores the result therefore loses whatever it reports, and leaks the reference
// too.
LPDISPATCH IAConnection::Commit() {
  LPDISPATCH result = nullptr;
  InvokeHelper(Id::Connection::Commit, DISPATCH_METHOD, VT_DISPATCH, &result, nullptr);
  return result;
}

// Same handling as Commit: the answer must be looked at and released by the caller.
LPDISPATCH IAConnection::Rollback() {
  LPDISPATCH result = nullptr;
  InvokeHelper(Id::Connection::Rollback, DISPATCH_METHOD, VT_DISPATCH, &result, nullptr);
  return result;
}

LPDISPATCH IAConnection::BeginStep() {
  LPDISPATCH result = nullptr;
  InvokeHelper(Id::Connection::BeginStep, DISPATCH_METHOD, VT_DISPATCH, &result, nullptr);
  return result;
}

// VTS_BOOL turns a nonzero BOOL into the automation true value, so bUndo need not be exactly TRUE.
// The wrapper does not track whether BeginStep was called before.
LPDISPATCH IAConnection::EndStep(BOOL bUndo) {
  LPDISPATCH result = nullptr;
  InvokeHelper(Id::Connection::EndStep, DISPATCH_METHOD, VT_DISPATCH, &result, VTS_BOOL, bUndo);
  return result;
}

// Takes no arguments, so user id, password and other settings have to be put as properties
// beforehand if this call is to find them.
LPDISPATCH IAConnection::Connect() {
  LPDISPATCH result = nullptr;
  InvokeHelper(Id::Connection::Connect, DISPATCH_METHOD, VT_DISPATCH, &result, nullptr);
  return result;
}

LPDISPATCH IAConnection::Disconnect() {
  LPDISPATCH result = nullptr;
  InvokeHelper(Id::Connection::Disconnect, DISPATCH_METHOD, VT_DISPATCH, &result, nullptr);
  return result;
}

// Acts on the component's connection alone. The wrapper still holds its dispatch pointer
// afterwards and releases it in the usual way.
LPDISPATCH IAConnection::Close() {
  LPDISPATCH result = nullptr;
  InvokeHelper(Id::Connection::Close, DISPATCH_METHOD, VT_DISPATCH, &result, nullptr);
  return result;
}

// A method without result or arguments: VT_EMPTY and the two null pointers say so. Its counterpart
// HideStatus has the same form.
void IAConnection::ShowStatus() {
  InvokeHelper(Id::Connection::ShowStatus, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
}

void IAConnection::HideStatus() {
  InvokeHelper(Id::Connection::HideStatus, DISPATCH_METHOD, VT_EMPTY, nullptr, nullptr);
}

// Despite its name this is a method call, not a property put, and it answers an object that the
// caller has to release. The parent window goes as a 32-bit handle.
LPDISPATCH IAConnection::SetUserInformation(LONG hwndParent) {
  LPDISPATCH result = nullptr;
  InvokeHelper(Id::Connection::UserInformation, DISPATCH_METHOD, VT_DISPATCH, &result, VTS_I4, hwndParent);
  return result;
}

// Two things come back: the returned object, and the converted value that the component writes
// through pResult. VTS_PVARIANT passes that pointer by reference, so it must point to an
// initialized VARIANT that lives through the call, and the caller clears it later.
LPDISPATCH IAConnection::ConvertValue(SHORT nSqlType, const VARIANT& value, VARIANT* pResult) {
  LPDISPATCH result = nullptr;
  InvokeHelper(Id::Connection::ConvertValue, DISPATCH_METHOD, VT_DISPATCH, &result, VTS_I2 VTS_VARIANT VTS_PVARIANT,
               nSqlType, value, pResult);
  return result;
}

// ---- IAStatements ----

LPDISPATCH IAStatements::Add() {
  // AddChecked is built on this call: it throws when the answer is an error object and otherwise
  // wraps it as an IAStatement.
  LPDISPATCH result = nullptr;
  InvokeHelper(Id::Statements::Add, DISPATCH_METHOD, VT_DISPATCH, &result, nullptr);
  return result;
}

// ---- IAStatement ----

IAStatement::~IAStatement() { DropCursor(); }

// The cached cursor is a second reference to the component's statement. It is dropped before the
// pointer is given away, or this wrapper would go on holding an object it no longer has.
LPDISPATCH IAStatement::DetachDispatch() {
  DropCursor();
  return COleDispatchDriver::DetachDispatch();
}

// Both references have to go: releasing the dispatch pointer alone would leave the statement alive
// through the cached cursor.
void IAStatement::ReleaseDispatch() {
  DropCursor();
  COleDispatchDriver::ReleaseDispatch();
}

// Clears both fields together, so a later call starts with a fresh query and a repeated call does
// nothing. m_pCursor may be null while m_pCursorOf is set, hence the test before Release.
void IAStatement::DropCursor() {
  if (m_pCursor) m_pCursor->Release();
  m_pCursor = nullptr;
  m_pCursorOf = nullptr;
}

// Only a wrapper that owns its statement keeps the cursor (and sets
// m_pCursorOf); any other asks for it at each call.
void IAStatement::CCursorRef::Take(IAStatement& statement) {
  LPDISPATCH object = statement.m_lpDispatch;
  if (!object) return;
  void* p = nullptr;
  // A refused query is not an error. It becomes a null cursor, and the callers then take the
  // dispatch way.
  if (FAILED(object->QueryInterface(IID_IKoltCursor, &p))) p = nullptr;
  m_p = static_cast<IKoltCursor*>(p);
  if (!statement.m_bAutoRelease) {
    // Marks a reference that this object itself must give back. It stays unset after a refused
    // query, because Release below uses m_p without a null test.
    m_bOwned = m_p != nullptr;
    return;
  }
  // The old cursor is released before the fields are overwritten. The new reference then belongs
  // to the statement and m_p merely borrows it, which is why m_bOwned is left alone on this path.
  statement.DropCursor();
  statement.m_pCursor = m_p;
  // Set even when the cursor is null, which records that this object was asked and has no such
  // interface.
  statement.m_pCursorOf = object;
}

// Needs a non-null m_p; Take sets m_bOwned under that same condition.
void IAStatement::CCursorRef::Release() { m_p->Release(); }

CString IAStatement::GetSqlText() {
  CString result;
  InvokeHelper(Id::Statement::SqlText, DISPATCH_PROPERTYGET, VT_BSTR, &result, nullptr);
  return result;
}

// Replaces the text on the component's statement. The wrapper keeps no copy, so GetSqlText asks
// the component again.
void IAStatement::SetSqlText(LPCTSTR lpszText) {
  InvokeHelper(Id::Statement::SqlText, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_BSTR, lpszText);
}

// IAPackage has its own put for a collection, with another id on another object. Setting one does
// not set the other.
void IAStatement::SetPackageCollection(LPCTSTR lpszCollection) {
  InvokeHelper(Id::Statement::PackageCollection, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_BSTR, lpszCollection);
}

void IAStatement::SetPackageName(LPCTSTR lpszName) {
  InvokeHelper(Id::Statement::PackageName, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_BSTR, lpszName);
}

void IAStatement::SetConsistencyToken(LPCTSTR lpszToken) {
  InvokeHelper(Id::Statement::ConsistencyToken, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_BSTR, lpszToken);
}

// The parameter is a SHORT, so a larger number is already narrowed when it arrives: 40000 would
// come in as -25536.
void IAStatement::SetSectionNumber(SHORT nSection) {
  InvokeHelper(Id::Statement::SectionNumber, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_I2, nSection);
}

// A BOOL argument is declared with VTS_BOOL, which makes InvokeHelper send it as the 16-bit
// automation type instead of an int.
void IAStatement::SetBoolProperty8(BOOL bValue) {
  InvokeHelper(Id::Statement::BoolProperty8, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_BOOL, bValue);
}

void IAStatement::SetBoolProperty10(BOOL bValue) {
  InvokeHelper(Id::Statement::BoolProperty10, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_BOOL, bValue);
}

void IAStatement::SetWithHold(BOOL bValue) {
  InvokeHelper(Id::Statement::WithHold, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_BOOL, bValue);
}

// Not the same property as the one SetReadOnly puts: the two have different ids, so take care not
// to mix up the names.
void IAStatement::SetReadsOnly(BOOL bValue) {
  InvokeHelper(Id::Statement::ReadsOnly, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_BOOL, bValue);
}

void IAStatement::SetSingleRowChange(BOOL bValue) {
  InvokeHelper(Id::Statement::SingleRowChange, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_BOOL, bValue);
}

CString IAStatement::GetCursorName() {
  CString result;
  InvokeHelper(Id::Statement::CursorName, DISPATCH_PROPERTYGET, VT_BSTR, &result, nullptr);
  return result;
}

// The row reader takes this as the number of columns in a row and reads the values at 0 up to this
// number minus one.
LONG IAStatement::GetLongProperty13() {
  LONG result = 0;
  InvokeHelper(Id::Statement::LongProperty13, DISPATCH_PROPERTYGET, VT_I4, &result, nullptr);
  return result;
}

// GetColumnsChecked tests the answer and wraps it as IAColumns; called directly, this leaves both
// to the caller.
LPDISPATCH IAStatement::GetColumns() {
  LPDISPATCH result = nullptr;
  InvokeHelper(Id::Statement::Columns, DISPATCH_PROPERTYGET, VT_DISPATCH, &result, nullptr);
  return result;
}

// Answers a new reference for the caller to release, not a pointer borrowed from the statement.
LPDISPATCH IAStatement::GetConnection() {
  LPDISPATCH result = nullptr;
  InvokeHelper(Id::Statement::Connection, DISPATCH_PROPERTYGET, VT_DISPATCH, &result, nullptr);
  return result;
}

void IAStatement::SetReadOnly(BOOL bValue) {
  InvokeHelper(Id::Statement::ReadOnly, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_BOOL, bValue);
}

// The index is passed through unread. What comes back is an untested reference owned by the
// caller.
LPDISPATCH IAStatement::HostVariables(const VARIANT& index) {
  LPDISPATCH result = nullptr;
  InvokeHelper(Id::Statement::HostVariables, DISPATCH_METHOD, VT_DISPATCH, &result, VTS_VARIANT, index);
  return result;
}

// The answer is a status or an error object, and OpenChecked is the form that tells them apart.
// Here the caller has to test it and release it.
LPDISPATCH IAStatement::Open() {
  LPDISPATCH result = nullptr;
  InvokeHelper(Id::Statement::Open, DISPATCH_METHOD, VT_DISPATCH, &result, nullptr);
  return result;
}

// Called for every row: the next row goes to the component's statement
// without a dispatch call; any other position, and any other object,
// through Fetch.
LPDISPATCH IAStatement::Fetch(const VARIANT& row) {
  LPDISPATCH result = nullptr;
  // The type counts as well as the number: -1 as VT_I4 takes the short way, while -1 as VT_I2, or
  // row 5, goes through the dispatch call.
  if (row.vt == VT_I4 && row.lVal == -1) {
    if (const CCursorRef cursor{*this}) {
      const HRESULT hr = cursor->FetchNext(&result);
      // Turns the failure code into an OLE exception, so a caller such as FetchNextWithMessage can
      // handle either way of fetching with one CException handler.
      if (FAILED(hr)) AfxThrowOleException(hr);
      // The reference passes to the caller just as from the dispatch call, so CallChecked and the
      // row reader need not know which way was taken.
      return result;
    }
  }
  InvokeHelper(Id::Statement::Fetch, DISPATCH_METHOD, VT_DISPATCH, &result, VTS_VARIANT, row);
  return result;
}

// ExecuteChecked wraps this one. A plain call returns normally even when the answer is an error
// object.
LPDISPATCH IAStatement::Execute() {
  LPDISPATCH result = nullptr;
  InvokeHelper(Id::Statement::Execute, DISPATCH_METHOD, VT_DISPATCH, &result, nullptr);
  return result;
}

LPDISPATCH IAStatement::Parameters(const VARIANT& index) {
  LPDISPATCH result = nullptr;
  InvokeHelper(Id::Statement::Parameters, DISPATCH_METHOD, VT_DISPATCH, &result, VTS_VARIANT, index);
  return result;
}

// The answer is an object to test and release, like that of Open and Execute, but there is no
// throwing form of this call among the checked accessors.
LPDISPATCH IAStatement::Prepare() {
  LPDISPATCH result = nullptr;
  InvokeHelper(Id::Statement::Prepare, DISPATCH_METHOD, VT_DISPATCH, &result, nullptr);
  return result;
}

// Called for every cell: a column number goes to the component's statement
// without a dispatch call; anything it declines, and any other object, goes
// through Value, the result straight into the caller's value.
COleVariant IAStatement::GetValue(const VARIANT& column) {
  COleVariant result;
  // Column 2 may go to the cursor, but -1 may not: GetRowValuesChecked uses it to ask for the
  // whole row as an array, which the dispatch call answers.
  if (column.vt == VT_I4 && column.lVal >= 0) {
    // Compared with S_OK rather than tested with SUCCEEDED, so S_FALSE counts as declined. Unlike
    // in Fetch, a failure here does not throw; the dispatch call gets its chance first.
    if (const CCursorRef cells{*this}; cells && cells->GetCellValue(column.lVal, &result) == S_OK) return result;
  }
  // The result may be an error object held as VT_DISPATCH. GetValueChecked looks for that and
  // throws; this method returns it as it is.
  InvokeHelper(Id::Statement::Value, DISPATCH_METHOD, VT_VARIANT, static_cast<VARIANT*>(&result), VTS_VARIANT, column);
  return result;
}

// Closes the component's statement but not the wrapper: the dispatch pointer and the cached cursor
// stay, so the same wrapper can be used again.
LPDISPATCH IAStatement::Close() {
  LPDISPATCH result = nullptr;
  InvokeHelper(Id::Statement::Close, DISPATCH_METHOD, VT_DISPATCH, &result, nullptr);
  return result;
}

// ---- IAHostVariables ----

SHORT IAHostVariables::GetCount() {
  SHORT result = 0;
  InvokeHelper(Id::HostVariables::Count, DISPATCH_PROPERTYGET, VT_I2, &result, nullptr);
  return result;
}

// Like the Item of the other collections: the index goes on as given and the caller owns the
// reference that comes back.
LPDISPATCH IAHostVariables::Item(const VARIANT& index) {
  LPDISPATCH result = nullptr;
  InvokeHelper(Id::HostVariables::Item, DISPATCH_METHOD, VT_DISPATCH, &result, VTS_VARIANT, index);
  return result;
}

// The new host variable comes back bare, and the caller wraps it before putting its name, type and
// value.
LPDISPATCH IAHostVariables::Add() {
  LPDISPATCH result = nullptr;
  InvokeHelper(Id::HostVariables::Add, DISPATCH_METHOD, VT_DISPATCH, &result, nullptr);
  return result;
}

// ---- IAHostVariable ----

void IAHostVariable::SetName(LPCTSTR lpszName) {
  InvokeHelper(Id::HostVariable::Name, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_BSTR, lpszName);
}

void IAHostVariable::SetSqlType(SHORT nSqlType) {
  InvokeHelper(Id::HostVariable::SqlType, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_I2, nSqlType);
}

void IAHostVariable::SetLength(LONG nLength) {
  InvokeHelper(Id::HostVariable::Length, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_I4, nLength);
}

// Puts the property whose id is called Precision; the method's own name does not show it.
void IAHostVariable::SetProperty5(SHORT nValue) {
  InvokeHelper(Id::HostVariable::Precision, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_I2, nValue);
}

// Puts the property whose id is called Scale, the companion of the one above.
void IAHostVariable::SetProperty6(SHORT nValue) {
  InvokeHelper(Id::HostVariable::Scale, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_I2, nValue);
}

// A property put, so no object comes back to report on the value. The typed setters below are
// method calls that do answer one.
void IAHostVariable::SetValue(const VARIANT& value) {
  InvokeHelper(Id::HostVariable::Value, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_VARIANT, value);
}

// The typed setters share this form: the value and a mode travel as VARIANTs, neither is examined
// here, and the returned object has to be tested and released by the caller.
LPDISPATCH IAHostVariable::SetChar(const VARIANT& text, const VARIANT& mode) {
  LPDISPATCH result = nullptr;
  InvokeHelper(Id::HostVariable::SetChar, DISPATCH_METHOD, VT_DISPATCH, &result, VTS_VARIANT VTS_VARIANT, text, mode);
  return result;
}

// All four arguments have the same type, so the compiler cannot notice precision and scale being
// swapped. The order is text, precision, scale, mode.
LPDISPATCH IAHostVariable::SetNumeric(const VARIANT& text, const VARIANT& precision, const VARIANT& scale,
                                      const VARIANT& mode) {
  LPDISPATCH result = nullptr;
  InvokeHelper(Id::HostVariable::SetNumeric, DISPATCH_METHOD, VT_DISPATCH, &result,
               VTS_VARIANT VTS_VARIANT VTS_VARIANT VTS_VARIANT, text, precision, scale, mode);
  return result;
}

// Takes its arguments in the same order as SetNumeric and differs from it in the id alone.
LPDISPATCH IAHostVariable::SetDecimal(const VARIANT& text, const VARIANT& precision, const VARIANT& scale,
                                      const VARIANT& mode) {
  LPDISPATCH result = nullptr;
  InvokeHelper(Id::HostVariable::SetDecimal, DISPATCH_METHOD, VT_DISPATCH, &result,
               VTS_VARIANT VTS_VARIANT VTS_VARIANT VTS_VARIANT, text, precision, scale, mode);
  return result;
}

// The number arrives in a VARIANT, so neither its type nor its range is checked on this side.
LPDISPATCH IAHostVariable::SetInteger(const VARIANT& value, const VARIANT& mode) {
  LPDISPATCH result = nullptr;
  InvokeHelper(Id::HostVariable::SetInteger, DISPATCH_METHOD, VT_DISPATCH, &result, VTS_VARIANT VTS_VARIANT, value,
               mode);
  return result;
}

// Has the same arguments as SetInteger. A value too large for a small integer is not stopped or
// narrowed here.
LPDISPATCH IAHostVariable::SetSmallint(const VARIANT& value, const VARIANT& mode) {
  LPDISPATCH result = nullptr;
  InvokeHelper(Id::HostVariable::SetSmallint, DISPATCH_METHOD, VT_DISPATCH, &result, VTS_VARIANT VTS_VARIANT, value,
               mode);
  return result;
}

LPDISPATCH IAHostVariable::SetFloat(const VARIANT& value, const VARIANT& mode) {
  LPDISPATCH result = nullptr;
  InvokeHelper(Id::HostVariable::SetFloat, DISPATCH_METHOD, VT_DISPATCH, &result, VTS_VARIANT VTS_VARIANT, value, mode);
  return result;
}

// The length is not passed separately; what the component learns of it comes from the text's
// VARIANT or from an earlier SetLength.
LPDISPATCH IAHostVariable::SetVarchar(const VARIANT& text, const VARIANT& mode) {
  LPDISPATCH result = nullptr;
  InvokeHelper(Id::HostVariable::SetVarchar, DISPATCH_METHOD, VT_DISPATCH, &result, VTS_VARIANT VTS_VARIANT, text,
               mode);
  return result;
}

// The date is handed on in the form the caller wrote it, with no parsing or check of its format
// here. SetTime and SetTimestamp work alike.
LPDISPATCH IAHostVariable::SetDate(const VARIANT& text, const VARIANT& mode) {
  LPDISPATCH result = nullptr;
  InvokeHelper(Id::HostVariable::SetDate, DISPATCH_METHOD, VT_DISPATCH, &result, VTS_VARIANT VTS_VARIANT, text, mode);
  return result;
}

LPDISPATCH IAHostVariable::SetTime(const VARIANT& text, const VARIANT& mode) {
  LPDISPATCH result = nullptr;
  InvokeHelper(Id::HostVariable::SetTime, DISPATCH_METHOD, VT_DISPATCH, &result, VTS_VARIANT VTS_VARIANT, text, mode);
  return result;
}

LPDISPATCH IAHostVariable::SetTimestamp(const VARIANT& text, const VARIANT& mode) {
  LPDISPATCH result = nullptr;
  InvokeHelper(Id::HostVariable::SetTimestamp, DISPATCH_METHOD, VT_DISPATCH, &result, VTS_VARIANT VTS_VARIANT, text,
               mode);
  return result;
}

// The locator is passed as a value like the others; the wrapper neither keeps it nor frees it.
LPDISPATCH IAHostVariable::SetLocator(const VARIANT& locator, const VARIANT& mode) {
  LPDISPATCH result = nullptr;
  InvokeHelper(Id::HostVariable::SetLocator, DISPATCH_METHOD, VT_DISPATCH, &result, VTS_VARIANT VTS_VARIANT, locator,
               mode);
  return result;
}

// ---- IAParameter ----

void IAParameter::SetValue(LPCTSTR lpszValue) {
  // Takes text alone, so a caller with a number has to format it first. IAHostVariable::SetValue
  // accepts a VARIANT instead.
  InvokeHelper(Id::Parameter::Value, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_BSTR, lpszValue);
}

// ---- IAColumns ----

SHORT IAColumns::GetCount() {
  SHORT result = 0;
  InvokeHelper(Id::Columns::Count, DISPATCH_PROPERTYGET, VT_I2, &result, nullptr);
  return result;
}

// The count can be written as well as read here, unlike those of the other collections. It is a
// SHORT, so the largest count is 32767.
void IAColumns::SetCount(SHORT nCount) {
  InvokeHelper(Id::Columns::Count, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_I2, nCount);
}

// GetItemChecked passes its LONG as a VT_I4 index and wraps the answer as an IAColumn, throwing if
// it is an error object.
LPDISPATCH IAColumns::Item(const VARIANT& index) {
  LPDISPATCH result = nullptr;
  InvokeHelper(Id::Columns::Item, DISPATCH_METHOD, VT_DISPATCH, &result, VTS_VARIANT, index);
  return result;
}

// ---- IAColumn ----

SHORT IAColumn::GetPrecision() {
  // Precision and scale are SHORTs sent as VT_I2, while the length below is a LONG sent as VT_I4.
  // Get and put of one property use the same width.
  SHORT result = 0;
  InvokeHelper(Id::Column::Precision, DISPATCH_PROPERTYGET, VT_I2, &result, nullptr);
  return result;
}

void IAColumn::SetPrecision(SHORT nValue) {
  InvokeHelper(Id::Column::Precision, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_I2, nValue);
}

SHORT IAColumn::GetScale() {
  SHORT result = 0;
  InvokeHelper(Id::Column::Scale, DISPATCH_PROPERTYGET, VT_I2, &result, nullptr);
  return result;
}

void IAColumn::SetScale(SHORT nValue) {
  InvokeHelper(Id::Column::Scale, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_I2, nValue);
}

LONG IAColumn::GetLength() {
  LONG result = 0;
  InvokeHelper(Id::Column::Length, DISPATCH_PROPERTYGET, VT_I4, &result, nullptr);
  return result;
}

void IAColumn::SetLength(LONG nValue) {
  InvokeHelper(Id::Column::Length, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_I4, nValue);
}

SHORT IAColumn::GetSqlType() {
  SHORT result = 0;
  InvokeHelper(Id::Column::SqlType, DISPATCH_PROPERTYGET, VT_I2, &result, nullptr);
  return result;
}

void IAColumn::SetSqlType(SHORT nValue) {
  InvokeHelper(Id::Column::SqlType, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_I2, nValue);
}

// The value is signed, so an unsigned 16-bit number above 32767 comes out negative: 65535 reads as
// -1. Convert to an unsigned short before comparing with such a number.
SHORT IAColumn::GetCcsid() {
  SHORT result = 0;
  InvokeHelper(Id::Column::Ccsid, DISPATCH_PROPERTYGET, VT_I2, &result, nullptr);
  return result;
}

// Uses the same signed form as the get, so 65535 is sent as -1.
void IAColumn::SetCcsid(SHORT nValue) {
  InvokeHelper(Id::Column::Ccsid, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_I2, nValue);
}

CString IAColumn::GetName() {
  CString result;
  InvokeHelper(Id::Column::Name, DISPATCH_PROPERTYGET, VT_BSTR, &result, nullptr);
  return result;
}

void IAColumn::SetName(LPCTSTR lpszValue) {
  InvokeHelper(Id::Column::Name, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_BSTR, lpszValue);
}

CString IAColumn::GetTableName() {
  CString result;
  InvokeHelper(Id::Column::TableName, DISPATCH_PROPERTYGET, VT_BSTR, &result, nullptr);
  return result;
}

void IAColumn::SetTableName(LPCTSTR lpszValue) {
  InvokeHelper(Id::Column::TableName, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_BSTR, lpszValue);
}

CString IAColumn::GetOwner() {
  CString result;
  InvokeHelper(Id::Column::Owner, DISPATCH_PROPERTYGET, VT_BSTR, &result, nullptr);
  return result;
}

void IAColumn::SetOwner(LPCTSTR lpszValue) {
  InvokeHelper(Id::Column::Owner, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_BSTR, lpszValue);
}

// This property and the next one are read by separate calls with ids of their own; one answer says
// nothing about the other.
BOOL IAColumn::GetBoolProperty10() {
  BOOL result = FALSE;
  InvokeHelper(Id::Column::BoolProperty10, DISPATCH_PROPERTYGET, VT_BOOL, &result, nullptr);
  return result;
}

BOOL IAColumn::GetBoolProperty11() {
  BOOL result = FALSE;
  InvokeHelper(Id::Column::BoolProperty11, DISPATCH_PROPERTYGET, VT_BOOL, &result, nullptr);
  return result;
}

CString IAColumn::GetString12() {
  CString result;
  InvokeHelper(Id::Column::String12, DISPATCH_PROPERTYGET, VT_BSTR, &result, nullptr);
  return result;
}

CString IAColumn::GetTypeName() {
  CString result;
  InvokeHelper(Id::Column::TypeName, DISPATCH_PROPERTYGET, VT_BSTR, &result, nullptr);
  return result;
}

// A property get that takes an argument, which automation allows: the quote choice goes with the
// request, so the text can differ from one call to the next.
CString IAColumn::GetQuotedName(SHORT nQuote) {
  CString result;
  InvokeHelper(Id::Column::QuotedName, DISPATCH_PROPERTYGET, VT_BSTR, &result, VTS_I2, nQuote);
  return result;
}

// The large-object flags are four separate properties, each costing a dispatch call. A loop over
// many columns does well to keep the answers it needs.
BOOL IAColumn::GetBlobFlag17() {
  BOOL result = FALSE;
  InvokeHelper(Id::Column::BlobFlag17, DISPATCH_PROPERTYGET, VT_BOOL, &result, nullptr);
  return result;
}

BOOL IAColumn::GetBlobFlag18() {
  BOOL result = FALSE;
  InvokeHelper(Id::Column::BlobFlag18, DISPATCH_PROPERTYGET, VT_BOOL, &result, nullptr);
  return result;
}

BOOL IAColumn::GetClobFlag() {
  BOOL result = FALSE;
  InvokeHelper(Id::Column::ClobFlag, DISPATCH_PROPERTYGET, VT_BOOL, &result, nullptr);
  return result;
}

BOOL IAColumn::GetDbclobFlag() {
  BOOL result = FALSE;
  InvokeHelper(Id::Column::DbclobFlag, DISPATCH_PROPERTYGET, VT_BOOL, &result, nullptr);
  return result;
}

// ---- IAPackages ----

LPDISPATCH IAPackages::Add() {
  // The package comes back as a bare reference for the caller to wrap and release.
  LPDISPATCH result = nullptr;
  InvokeHelper(Id::Packages::Add, DISPATCH_METHOD, VT_DISPATCH, &result, nullptr);
  return result;
}

// ---- IAPackage ----

void IAPackage::SetCollection(LPCTSTR lpszValue) {
  // Collection, name and consistency token are also properties of a statement under other ids.
  // Nothing here keeps the two sets equal, so the caller has to put matching values on both.
  InvokeHelper(Id::Package::Collection, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_BSTR, lpszValue);
}

void IAPackage::SetPackageName(LPCTSTR lpszValue) {
  InvokeHelper(Id::Package::PackageName, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_BSTR, lpszValue);
}

void IAPackage::SetConsistencyToken(LPCTSTR lpszValue) {
  InvokeHelper(Id::Package::ConsistencyToken, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_BSTR, lpszValue);
}

void IAPackage::SetOwner(LPCTSTR lpszValue) {
  InvokeHelper(Id::Package::Owner, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_BSTR, lpszValue);
}

// Options 6 and 7 are LONGs sent as VT_I4, the remaining ones SHORTs sent as VT_I2. Keep parameter
// type and VTS_ code in step when changing one.
void IAPackage::SetBindOption6(LONG nValue) {
  InvokeHelper(Id::Package::BindOption6, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_I4, nValue);
}

void IAPackage::SetBindOption7(LONG nValue) {
  InvokeHelper(Id::Package::BindOption7, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_I4, nValue);
}

void IAPackage::SetBindOption8(SHORT nValue) {
  InvokeHelper(Id::Package::BindOption8, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_I2, nValue);
}

void IAPackage::SetBindOption10(SHORT nValue) {
  InvokeHelper(Id::Package::BindOption10, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_I2, nValue);
}

void IAPackage::SetBindOption11(SHORT nValue) {
  InvokeHelper(Id::Package::BindOption11, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_I2, nValue);
}

void IAPackage::SetBindOption12(SHORT nValue) {
  InvokeHelper(Id::Package::BindOption12, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, VTS_I2, nValue);
}

// Each call answers a reference of its own, to be released by the caller.
LPDISPATCH IAPackage::GetConnection() {
  LPDISPATCH result = nullptr;
  InvokeHelper(Id::Package::Connection, DISPATCH_PROPERTYGET, VT_DISPATCH, &result, nullptr);
  return result;
}

// Has the same form as IAConnection::Statements but asks the package, through that object's own
// id.
LPDISPATCH IAPackage::Statements(const VARIANT& index) {
  LPDISPATCH result = nullptr;
  InvokeHelper(Id::Package::Statements, DISPATCH_METHOD, VT_DISPATCH, &result, VTS_VARIANT, index);
  return result;
}

// Two BOOLs in a row are easily swapped without a compiler error: the replace choice comes first,
// the grants choice second. The returned object is not tested here.
LPDISPATCH IAPackage::Bind(BOOL bReplace, BOOL bKeepGrants) {
  LPDISPATCH result = nullptr;
  InvokeHelper(Id::Package::Bind, DISPATCH_METHOD, VT_DISPATCH, &result, VTS_BOOL VTS_BOOL, bReplace, bKeepGrants);
  return result;
}

// ---- IARow ----

COleVariant IARow::GetItem(const VARIANT& index) {
  // The answer goes through TakeVariant, so a string or array moves to the caller uncopied. An
  // object in it is not tested, unlike in GetValueChecked.
  VARIANT result;
  VariantInit(&result);
  InvokeHelper(Id::Row::Item, DISPATCH_METHOD, VT_VARIANT, &result, VTS_VARIANT, index);
  return TakeVariant(result);
}

// ---- IACharacterConverter ----

BOOL IACharacterConverter::IsSingleByte(LPCTSTR lpszText, LONG nOption) {
  // The text goes over as a BSTR and the option as a VT_I4, in that order. The option is passed on
  // without being looked at.
  BOOL result = FALSE;
  InvokeHelper(Id::CharacterConverter::IsSingleByte, DISPATCH_METHOD, VT_BOOL, &result, VTS_BSTR VTS_I4, lpszText,
               nOption);
  return result;
}

BOOL IACharacterConverter::IsDoubleByte(LPCTSTR lpszText, LONG nOption) {
  // Asked separately from IsSingleByte and not computed as its opposite, so a caller should not
  // infer one answer from the other.
  BOOL result = FALSE;
  InvokeHelper(Id::CharacterConverter::IsDoubleByte, DISPATCH_METHOD, VT_BOOL, &result, VTS_BSTR VTS_I4, lpszText,
               nOption);
  return result;
}
