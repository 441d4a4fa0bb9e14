// The statement object's members.
#include "kolt/dispatch/KoltStatement.h"

#include <exception>
#include <new>

#include "afx/Exception.h"
#include "kolt/Connection.h"
#include "kolt/KoltDispatchIds.h"
#include "kolt/dispatch/KoltColumns.h"
#include "kolt/dispatch/KoltHostVariable.h"
#include "kolt/dispatch/KoltHostVariables.h"
#include "kolt/dispatch/KoltParameter.h"
#include "kolt/dispatch/KoltRow.h"

using namespace koltdisp;

namespace kolt {

// Exposes one engine statement in two ways: dispatch members for general callers and a direct
// cursor interface for fetch loops. Setters pass text, options and package settings to the engine;
// open, fetch, execute and prepare first ask the connection for leave through a CEngineCall.
// Values of the current row are then read by column, as a row object or as a whole array. The
// direct cursor shares the statement's reference count and engine, and where it declines a cell or
// row with S_FALSE, the caller is expected to repeat the request through dispatch.
CKoltStatement::CKoltStatement(CKoltConnection* connection)
    : m_connection(CRef<CKoltConnection>::Share(connection)), m_stmt(connection->Engine()->newStatement()) {}

// The engine statement goes before the connection it belongs to.
CKoltStatement::~CKoltStatement() {
  // Gives up only our own reference; a caller that still holds the last fetch status keeps it
  // alive.
  if (m_fetchStatus) m_fetchStatus->Release();
  m_stmt.reset();
}

HRESULT CKoltStatement::QueryInterface(REFIID riid, void** ppvObject) {
  if (ppvObject && riid == IID_IKoltCursor) {
    *ppvObject = static_cast<IKoltCursor*>(&m_cursor);
    // The cursor is a member and forwards its counting, so the reference is taken on the
    // statement.
    AddRef();
    return S_OK;
  }
  if (ppvObject && riid == IID_IKoltRowBlockReader) {
    // Made once and kept, so later queries get the same reader, which the statement owns.
    if (!m_rows) m_rows = std::make_unique<CKoltStatementRows>(*this);
    *ppvObject = static_cast<IKoltRowBlockReader*>(m_rows.get());
    AddRef();
    return S_OK;
  }
  return CDispatchObject::QueryInterface(riid, ppvObject);
}

IDispatch* CKoltStatement::NewFetchResult(const kolt::Status& st) {
  if (st.error) return NewError(st);
  // A count of 1 means that only our reference is left, so no caller can see the old outcome
  // change. A loop that releases each status before the next fetch uses one object for all its
  // rows.
  if (m_fetchStatus && m_fetchStatus->GetRefCount() == 1) {
    m_fetchStatus->Reset(st.sqlcode, st.sqlstate, st.rowCount, st.message);
  } else {
    // The old status now belongs to whoever still holds it, and its contents stay as they were.
    if (m_fetchStatus) m_fetchStatus->Release();
    m_fetchStatus = new CKoltSqlStatus(st.sqlcode, st.sqlstate, st.rowCount, st.message);
  }
  // A new status thus stands at two references, ours and the caller's, and falls back to 1 when
  // the caller releases it.
  return AddRefFor(m_fetchStatus);
}

// True means that hr already carries the answer and the caller must return it at once; on false hr
// is not set.
bool CKoltStatement::Closed(CDispatchCall& c, HRESULT& hr) {
  if (!m_connection->IsClosed()) return false;
  hr = ReturnError(c, kErrClosed, "與 " + m_connection->Server()->Definition().name + " 的連線已關閉。");
  return true;
}

void CKoltStatement::ApplyStatic() {
  // Runs after each package setter, so the properties may come in any order. With the package set
  // first, the section is still -1 and nothing happens; section 3 then applies both, and a token
  // set later applies them again with the token. Section 0 counts as known.
  if (!m_package.empty() && m_section >= 0) m_stmt->setStatic(m_collection, m_package, m_token, m_section);
}

HRESULT CKoltStatement::OnSetSqlText(CDispatchCall& c) {
  m_stmt->setSqlText(ValueText(c));
  return S_OK;
}

HRESULT CKoltStatement::OnPackageCollection(CDispatchCall& c) {
  m_collection = ValueText(c);
  ApplyStatic();
  return S_OK;
}

HRESULT CKoltStatement::OnPackageName(CDispatchCall& c) {
  m_package = ValueText(c);
  ApplyStatic();
  return S_OK;
}

HRESULT CKoltStatement::OnConsistencyToken(CDispatchCall& c) {
  m_token = ValueText(c);
  ApplyStatic();
  return S_OK;
}

HRESULT CKoltStatement::OnSectionNumber(CDispatchCall& c) {
  m_section = c.ValueI2();
  ApplyStatic();
  return S_OK;
}

HRESULT CKoltStatement::OnBoolProperty8(CDispatchCall& c) {
  m_option8 = c.ValueBool() != FALSE;
  return S_OK;
}

HRESULT CKoltStatement::OnScrollable(CDispatchCall& c) {
  m_stmt->setScrollable(c.ValueBool() != FALSE);
  return S_OK;
}

HRESULT CKoltStatement::OnWithHold(CDispatchCall& c) {
  m_stmt->setWithHold(c.ValueBool() != FALSE);
  return S_OK;
}

HRESULT CKoltStatement::OnSingleRowChange(CDispatchCall& c) {
  m_stmt->setSingleRowChange(c.ValueBool() != FALSE);
  return S_OK;
}

HRESULT CKoltStatement::OnReadsOnly(CDispatchCall& c) {
  m_stmt->setReadsOnly(c.ValueBool() != FALSE);
  return S_OK;
}

HRESULT CKoltStatement::OnReadOnly(CDispatchCall& c) {
  m_stmt->setReadOnly(c.ValueBool() != FALSE);
  return S_OK;
}

// Describes only when no columns are known, there is text or a static section to prepare, and no
// cursor is open. Otherwise it answers the columns as they stand, which may be none.
HRESULT CKoltStatement::OnColumns(CDispatchCall& c) {
  // Asked before Prepare or Open: describe now.
  if (m_stmt->columns().empty() && (m_stmt->isStatic() || !m_stmt->sqlText().empty()) && !m_stmt->isOpen()) {
    HRESULT hr;
    if (Closed(c, hr)) return hr;
    kolt::Status st = m_stmt->prepare();
    if (st.error) return ReturnOutcome(c, st);
  }
  return c.ReturnDispatch(new CKoltColumns(m_stmt->columns(), m_stmt->reservedWords()));
}

HRESULT CKoltStatement::OnHostVariables(CDispatchCall& c) {
  if (c.IsMissingOrEmpty(0)) return c.ReturnDispatch(new CKoltHostVariables(this));
  long index = -1;
  auto& vars = m_stmt->hostVariables();
  // A number is taken as a position only: one out of range goes to the error below and is not
  // tried as a name.
  if (ArgIndex(c, 0, index)) {
    if (index >= 0 && size_t(index) < vars.size()) return c.ReturnDispatch(new CKoltHostVariable(this, size_t(index)));
  } else {
    std::string name = ArgText(c, 0);
    // Names compare without regard to case and the first match wins. Unnamed variables are
    // skipped, so an empty name cannot match one.
    for (size_t i = 0; i < vars.size(); ++i)
      if (!vars[i].name.empty() && CString(vars[i].name.c_str()).CompareNoCase(name.c_str()) == 0)
        return c.ReturnDispatch(new CKoltHostVariable(this, i));
  }
  return ReturnError(c, kErrNoSuchObject,
                     "陳述式只有 " + std::to_string(vars.size()) + " 個主變數：沒有指定的這一個。");
}

HRESULT CKoltStatement::OnParameters(CDispatchCall& c) {
  long index = -1;
  // Accepts 0 to 32767. The position is not compared with the statement's own parameters here.
  if (c.IsMissingOrEmpty(0) || !ArgIndex(c, 0, index) || index < 0 || index > 0x7FFF)
    return ReturnError(c, kErrNoSuchObject, "參數必須以從 0 起算的位置指定。");
  return c.ReturnDispatch(new CKoltParameter(this, size_t(index)));
}

HRESULT CKoltStatement::OnOpen(CDispatchCall& c) {
  HRESULT hr;
  if (Closed(c, hr)) return hr;
  // Lives until the method returns, so it spans the engine call in the return statement. When it
  // refuses, the engine is not reached.
  CKoltConnection::CEngineCall call(*m_connection.Get());
  if (call.Refused()) return call.ReturnRefused(c);
  return ReturnStatus(c, m_stmt->open());
}

HRESULT CKoltStatement::OnFetch(CDispatchCall& c) {
  // The fetch loops pass -1 (the next row) as I4: read without conversion.
  const VARIANT& arg = c.Arg(0);
  // The -1 set here also serves a missing or empty argument, which therefore fetches the next row.
  // Other types are converted by ArgIndex below.
  long position = arg.vt == VT_I4 ? long(arg.lVal) : -1;
  if (arg.vt != VT_I4 && !c.IsMissingOrEmpty(0) && !ArgIndex(c, 0, position))
    return ReturnError(c, kErrNoSuchObject, "Fetch 需要代表下一列的 -1，或從 0 起算的列位置。");
  CKoltConnection::CEngineCall call(*m_connection.Get());
  if (call.Refused()) return call.ReturnRefused(c);
  return c.ReturnDispatch(NewFetchResult(m_stmt->fetch(position)));
}

HRESULT CKoltStatement::OnExecute(CDispatchCall& c) {
  HRESULT hr;
  if (Closed(c, hr)) return hr;
  CKoltConnection::CEngineCall call(*m_connection.Get());
  if (call.Refused()) return call.ReturnRefused(c);
  return ReturnStatus(c, m_stmt->execute());
}

HRESULT CKoltStatement::OnPrepare(CDispatchCall& c) {
  HRESULT hr;
  if (Closed(c, hr)) return hr;
  CKoltConnection::CEngineCall call(*m_connection.Get());
  if (call.Refused()) return call.ReturnRefused(c);
  return ReturnStatus(c, m_stmt->prepare());
}

// The hot path of every fetch loop: a column number of the current row, one
// argument read, no allocation beyond the text a BSTR result needs.
// Anything else (the row object, other index types, errors) goes the long way.
HRESULT CKoltStatement::OnValue(CDispatchCall& c) {
  const VARIANT& arg = c.Arg(0);
  // The sign is tested before the cast to size_t. Column -1, which asks for the whole row, yields
  // null here and goes on to OnValueOther.
  const kolt::Value* value = arg.vt == VT_I4 && arg.lVal >= 0 ? m_stmt->value(size_t(arg.lVal)) : nullptr;
  if (!value) return OnValueOther(c);
  VARIANT* result = c.GetResult();
  // The result is overwritten in place below, so whatever it already holds must be released first.
  if (result->vt != VT_EMPTY) VariantClear(result);
  ValueToVariant(*value, m_stmt->columns()[size_t(arg.lVal)], m_connection->Engine(), *result);
  return S_OK;
}

// OnFetch's own case, the next row. The engine raises nothing but running
// out of memory, which the dispatch call answers with its HRESULT.
HRESULT CKoltStatement::CCursor::FetchNext(IDispatch** ppResult) {
  if (!ppResult) return E_POINTER;
  *ppResult = nullptr;
  // The result is null before anything can fail, so a caller has nothing to release after
  // E_OUTOFMEMORY. A refusal or an SQL error still returns S_OK and is told by the object handed
  // back.
  try {
    CKoltConnection::CEngineCall call(*m_owner.m_connection.Get());
    *ppResult = call.Refused() ? call.NewRefusedError() : m_owner.NewFetchResult(m_owner.m_stmt->fetch(-1));
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
  return S_OK;
}

// The columns change only with a cursor opened anew. Asked at every cell:
// inline, the forms made apart.
inline bool CKoltStatement::CCursor::HoldForms(const kolt::Statement& stmt) {
  if (!stmt.hasRow() || !stmt.isOpen()) return false;
  // The column count alone would not do: a cursor opened anew may have as many columns of other
  // types. If cursorsOpened() goes from 1 to 2, the forms are made again. The empty test covers
  // the first use.
  if (m_formsOf == stmt.cursorsOpened() && m_forms.size() == stmt.columns().size() && !m_forms.empty()) return true;
  return MakeForms(stmt);
}

bool CKoltStatement::CCursor::MakeForms(const kolt::Statement& stmt) {
  m_forms.clear();
  for (const kolt::ColumnInfo& column : stmt.columns()) m_forms.emplace_back(column);
  m_formsOf = stmt.cursorsOpened();
  // A statement that describes no columns has no forms to hold, and the callers then decline.
  return !m_forms.empty();
}

// HoldForms must have succeeded first, since the loops run over m_forms and take one form for each
// column. sinkFor makes a new sink per column, which decides where the converted value lands.
template <class SinkFor>
bool CKoltStatement::CCursor::ConvertRow(const kolt::Statement& stmt, SinkFor&& sinkFor) {
  kolt::Connection* connection = m_owner.m_connection->Engine();
  const std::size_t n = m_forms.size();
  // The views go into a member so that its storage can serve row after row. Without views the same
  // conversion runs on the engine's values.
  if (stmt.rowViews(m_views)) {
    for (std::size_t j = 0; j < n; ++j) {
      auto sink = sinkFor(j);
      ConvertValue(m_views[j], m_forms[j], connection, sink);
    }
    return true;
  }
  const kolt::Value* values = stmt.rowValues();
  if (!values) return false;
  for (std::size_t j = 0; j < n; ++j) {
    auto sink = sinkFor(j);
    ConvertValue(values[j], m_forms[j], connection, sink);
  }
  return true;
}

// OnValue's own case, converted by the same code with the columns' forms
// kept. Whatever it declines or fails at, the caller's dispatch call
// answers, errors included.
HRESULT CKoltStatement::CCursor::GetCellValue(LONG nColumn, VARIANT* pResult) {
  // S_FALSE says declined, not failed. A result that already holds something is refused because
  // this path does not clear it before writing.
  if (!pResult || nColumn < 0 || pResult->vt != VT_EMPTY) return S_FALSE;
  kolt::Statement& stmt = *m_owner.m_stmt;
  const kolt::Value* value = stmt.value(size_t(nColumn));
  // The value lookup shows that the column exists, and HoldForms that there is a form for each
  // column; the index into m_forms below relies on both.
  if (!value || !HoldForms(stmt)) return S_FALSE;
  try {
    VariantSink sink{*pResult};
    ConvertValue(*value, m_forms[size_t(nColumn)], m_owner.m_connection->Engine(), sink);
  } catch (CException* e) {
    // MFC exceptions are thrown as pointers, so the handler has to delete them.
    e->Delete();
    // Removes a half-made value so that the caller's dispatch call starts from an empty result.
    VariantClear(pResult);
    return S_FALSE;
  } catch (const std::exception&) {
    VariantClear(pResult);
    return S_FALSE;
  }
  return S_OK;
}

// ReturnRowValues's own case: a current row (its values read by
// GetRowValues, which declines a row the cursor holds none of).
LONG CKoltStatement::CCursor::GetRowWidth() {
  // The width is also the exact count that GetRowValues demands; -1 means there is no row to read
  // or no columns.
  return HoldForms(*m_owner.m_stmt) ? LONG(m_forms.size()) : -1;
}

// Straight from the cursor's views where it keeps them.
HRESULT CKoltStatement::CCursor::GetRowValues(VARIANT* pValues, ULONG nValues) {
  kolt::Statement& stmt = *m_owner.m_stmt;
  // The count must match exactly: for five columns, four or six slots are declined before any is
  // written.
  if (!pValues || !HoldForms(stmt) || nValues != m_forms.size()) return S_FALSE;
  const auto undo = [&] {
    // Clears every slot, written or not, so the caller must pass initialised VARIANTs.
    for (ULONG i = 0; i < nValues; ++i) VariantClear(&pValues[i]);
  };
  try {
    if (ConvertRow(stmt, [pValues](std::size_t j) { return VariantSink{pValues[j]}; })) return S_OK;
  } catch (CException* e) {
    e->Delete();
  } catch (const std::exception&) {
  }
  // Reached after either exception and also when ConvertRow finds no values, so a declined row
  // leaves all slots empty.
  undo();
  return S_FALSE;
}

// Kept out of line so that OnValue stays small. It sorts the argument into three cases: -1 for the
// whole row, missing, empty or null for a row object, and anything else for a column number.
[[gnu::noinline]] HRESULT CKoltStatement::OnValueOther(CDispatchCall& c) {
  const VARIANT& arg = c.Arg(0);
  long index = -1;
  if (arg.vt == VT_I4) {
    index = arg.lVal;
    if (index == -1) return ReturnRowValues(c);
  } else if (arg.vt == VT_EMPTY || arg.vt == VT_NULL || (arg.vt == VT_ERROR && arg.scode == DISP_E_PARAMNOTFOUND)) {
    if (!m_stmt->hasRow()) return c.ReturnDispatch(NewError(m_stmt->valueStatus(0)));
    return c.ReturnDispatch(new CKoltRow(*m_stmt, m_connection->Engine()));
  } else if (!ArgIndex(c, 0, index)) {
    // Sets the index back after a failed conversion, so that the argument ends in the error below
    // and cannot pass for a column.
    index = -1;
  }
  const kolt::Value* value = index >= 0 ? m_stmt->value(size_t(index)) : nullptr;
  if (!value) {
    // An I4 of -2 gets the fixed -206 error without asking the engine, while a number the engine
    // has no value for gets the engine's own status.
    kolt::Status st = index >= 0 ? m_stmt->valueStatus(size_t(index))
                                 : kolt::Status::sqlError(-206, "42703", "直欄必須以從 0 起算的編號指定。");
    return c.ReturnDispatch(NewError(st));
  }
  VARIANT* result = c.GetResult();
  if (result->vt != VT_EMPTY) VariantClear(result);
  ValueToVariant(*value, m_stmt->columns()[size_t(index)], m_connection->Engine(), *result);
  return S_OK;
}

// Column -1: every value of the current row in one call, as an array of
// VARIANTs (lower bound 0), each what its column's own call would answer;
// for callers that take whole rows.
HRESULT CKoltStatement::ReturnRowValues(CDispatchCall& c) {
  if (!m_stmt->hasRow()) return c.ReturnDispatch(NewError(m_stmt->valueStatus(0)));
  const kolt::Value* row = m_stmt->rowValues();
  const auto& columns = m_stmt->columns();
  // The new array's elements start as VT_EMPTY, and stay so if the engine hands over no row
  // values.
  SAFEARRAY* values = SafeArrayCreateVector(VT_VARIANT, 0, ULONG(columns.size()));
  if (!values) return E_OUTOFMEMORY;
  // Filled in place: the array is not anyone else's yet.
  VARIANT* cells = static_cast<VARIANT*>(values->pvData);
  kolt::Connection* engine = m_connection->Engine();
  if (row)
    RowToVariants(row, columns.data(), columns.size(), engine, cells);
  VARIANT all;
  all.vt = VT_ARRAY | VT_VARIANT;
  all.parray = values;
  // The array goes to the result by move and is therefore not destroyed here.
  return c.ReturnVariantMove(all);
}

HRESULT CKoltStatement::OnClose(CDispatchCall& c) {
  // Closing a cursor that is not open (after a failure closed it, say) is no
  // new failure that would hide the first one.
  if (!m_stmt->isOpen()) return ReturnStatus(c, kolt::Status());
  return ReturnStatus(c, m_stmt->close());
}

const CDispatchTable& CKoltStatement::Table() {
  using Id = KoltDispatch::Statement;
  using S = CKoltStatement;
  // SqlText has two entries under one id, told apart by the get and put flags. The other settings
  // have a put entry only, so they cannot be read back through dispatch.
  static const CDispatchTable table = CDispatchTable::Build<S>({
      {KoltDispatch::Error::IsError, DISPATCH_PROPERTYGET, "IsError", &S::OnIsError},
      {Id::SqlText, DISPATCH_PROPERTYGET, "SqlText", &S::OnGetSqlText},
      {Id::SqlText, DISPATCH_PROPERTYPUT, "SqlText", &S::OnSetSqlText},
      {Id::PackageCollection, DISPATCH_PROPERTYPUT, "PackageCollection", &S::OnPackageCollection},
      {Id::PackageName, DISPATCH_PROPERTYPUT, "PackageName", &S::OnPackageName},
      {Id::ConsistencyToken, DISPATCH_PROPERTYPUT, "ConsistencyToken", &S::OnConsistencyToken},
      {Id::SectionNumber, DISPATCH_PROPERTYPUT, "SectionNumber", &S::OnSectionNumber},
      {Id::BoolProperty8, DISPATCH_PROPERTYPUT, "BoolProperty8", &S::OnBoolProperty8},
      {Id::BoolProperty10, DISPATCH_PROPERTYPUT, "BoolProperty10", &S::OnScrollable},
      {Id::WithHold, DISPATCH_PROPERTYPUT, "WithHold", &S::OnWithHold},
      {Id::SingleRowChange, DISPATCH_PROPERTYPUT, "SingleRowChange", &S::OnSingleRowChange},
      {Id::ReadsOnly, DISPATCH_PROPERTYPUT, "ReadsOnly", &S::OnReadsOnly},
      {Id::CursorName, DISPATCH_PROPERTYGET, "CursorName", &S::OnCursorName},
      {Id::LongProperty13, DISPATCH_PROPERTYGET, "LongProperty13", &S::OnLongProperty13},
      {Id::Columns, DISPATCH_PROPERTYGET, "Columns", &S::OnColumns},
      {Id::Connection, DISPATCH_PROPERTYGET, "Connection", &S::OnConnection},
      {Id::ReadOnly, DISPATCH_PROPERTYPUT, "ReadOnly", &S::OnReadOnly},
      {Id::HostVariables, DISPATCH_METHOD, "HostVariables", &S::OnHostVariables, 1, 1},
      {Id::Open, DISPATCH_METHOD, "Open", &S::OnOpen},
      {Id::Fetch, DISPATCH_METHOD, "Fetch", &S::OnFetch, 1, 1},
      {Id::Execute, DISPATCH_METHOD, "Execute", &S::OnExecute},
      {Id::Parameters, DISPATCH_METHOD, "Parameters", &S::OnParameters, 1, 1},
      {Id::Prepare, DISPATCH_METHOD, "Prepare", &S::OnPrepare},
      {Id::Value, DISPATCH_METHOD, "Value", &S::OnValue, 1, 1},
      {Id::Close, DISPATCH_METHOD, "Close", &S::OnClose},
  });
  return table;
}

}  // namespace kolt
