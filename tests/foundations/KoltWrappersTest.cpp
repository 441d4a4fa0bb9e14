// The dispatch wrappers against a recording fake: every method makes one
// call with its id, kind, argument types and values in order, and converts
// the answer to its result type. The table is checked against the contract
// list of KoltDispatchIds.h both ways, so neither can lose a member.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "foundations/KoltErrors.h"
#include "tests/foundations/KoltFakeDispatch.h"

namespace {

using namespace KoltDispatch;

// The fake looks up its script by the whole invoke flags word and records that word as it came. A
// wrapper that combined two of these kinds would therefore miss its scripted answer and also fail
// the kind comparison.
constexpr WORD GET = DISPATCH_PROPERTYGET, PUT = DISPATCH_PROPERTYPUT, METHOD = DISPATCH_METHOD;

// What a wrapper call gives its caller, as a VARIANT for comparison.
struct Void {};
// The Result overloads are picked by the static type a wrapper method returns, so the table sees
// that type as well as the value. This one stands in for a method that returns nothing. Its empty
// variant equals the {} written in the expected column.
COleVariant Result(Void) { return COleVariant(); }
// Keeps a SHORT as VT_I2, apart from the VT_I4 of the next overload. That is how the GetServerType
// row can expect I2(15) after the fake answered I4(15).
COleVariant Result(SHORT n) { return COleVariant(n); }
// A BOOL result arrives here as a number, so rows for BOOL getters answer with Bool(true) but
// expect I4(TRUE).
COleVariant Result(LONG n) { return COleVariant(n); }  // BOOL too
COleVariant Result(const CString& s) { return COleVariant(s); }
COleVariant Result(const COleVariant& v) { return v; }
// A raw pointer returned by a wrapper carries a reference that its caller must release. The
// variant takes its own reference first, so the object stays alive while the call's reference is
// dropped. A null pointer is passed on as VT_DISPATCH holding null, which matches Nothing().
COleVariant Result(LPDISPATCH p) {
  COleVariant v(p);  // adds a reference for the comparison
  if (p) p->Release();
  return v;
}
// The accessor hands over a wrapper made with new, so it is deleted here. The returned variant is
// built before the local owner is destroyed, and so takes its reference while the wrapper still
// holds the object. A wrapper holding nothing yields the same value as Nothing().
COleVariant Result(COleDispatchDriver* pWrapper) {  // a throwing accessor's new wrapper
  std::unique_ptr<COleDispatchDriver> owned(pWrapper);
  return COleVariant(owned->m_lpDispatch);
}

// Makes a lambda that puts a temporary wrapper over the fake, runs one expression on it and turns
// the outcome into a variant. FALSE leaves the fake's reference with the test. The lambda captures
// nothing, so the expression may use functions, constants and globals but no local variable of the
// test.
#define CALL(Cls, expr) \
  [](LPDISPATCH d) -> COleVariant { \
    Cls w(d, FALSE); \
    return Result((w.expr)); \
  }
// The same for methods returning void. A void expression cannot be passed as an argument, so it
// runs as a statement of its own and Void{} picks the overload for it.
#define CALLV(Cls, expr) \
  [](LPDISPATCH d) -> COleVariant { \
    Cls w(d, FALSE); \
    w.expr; \
    return Result(Void{}); \
  }

COleVariant Text(const char* psz) { return COleVariant(psz); }
COleVariant I2(SHORT n) { return COleVariant(n); }
COleVariant I4(LONG n) { return COleVariant(n); }
// An automation boolean is VT_BOOL with -1 for true, unlike the BOOL value 1. Arguments and
// answers use this form, while results that come back as BOOL are written as I4.
COleVariant Bool(bool b) { return COleVariant(short(b ? VARIANT_TRUE : VARIANT_FALSE), VT_BOOL); }
// Automation marks an omitted optional argument with VT_ERROR holding DISP_E_PARAMNOTFOUND. The
// argument still counts, so a row for such a call lists one argument and not an empty list.
COleVariant Missing() { return COleVariant(LONG(DISP_E_PARAMNOTFOUND), VT_ERROR); }
// An object result that is null, which is not the same as {}: this has type VT_DISPATCH, whereas
// {} is VT_EMPTY. Type and null pointer are set by hand, and there is no reference to release.
COleVariant Nothing() {
  COleVariant v;
  v.vt = VT_DISPATCH;
  v.pdispVal = nullptr;
  return v;
}

// It has to live outside the test because the lambdas made by CALL capture nothing, and the
// expected argument must hold the same address as the one the wrapper sends.
VARIANT g_converted;  // ConvertValue's result VARIANT, passed by reference
// Builds the expected third argument of ConvertValue. A by-reference variant stores just the
// address of g_converted, so copying it into the table neither copies nor owns what it points to.
COleVariant ConvertedRef() {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_VARIANT | VT_BYREF;
  v.pvarVal = &g_converted;
  return COleVariant(v);
}

// One row of the table, filled by position, so the order of the fields matters. Several rows may
// share a member, for instance when a plain method and its throwing accessor make the same call.
struct WrapperCase {
  // Names the contract member, which can differ from the wrapper method called: the rows for
  // GetQuotesSwapped and GetSwappedQuotes both say GetQuoteStyle. The part before "::" must match
  // the interface name and the part after it the member name.
  const char* pszMember;  // "IAServer::GetServerType", as in kMembers
  DISPID id;
  WORD kind;
  std::vector<COleVariant> args;  // expected, natural order, a put's value last
  // Its type may differ on purpose from the expected one, so that the row also tests the wrapper's
  // conversion. For a put it is left empty.
  COleVariant answer;             // what the fake answers
  std::function<COleVariant(LPDISPATCH)> call;
  COleVariant expected;  // what the wrapper gives back
};

// COleVariant's two equality operators are ambiguous when both sides are
// COleVariant under C++20's reversed candidates: name the one meant.
bool Same(const COleVariant& a, const VARIANT& b) { return a.operator==(b); }

// Used for the failure messages. It shows the type number before the text because two values can
// read alike: I2(15) gives vt 2 "15" and I4(15) gives vt 3 "15".
std::string Describe(const VARIANT& v) {
  COleVariant text;
  // Objects are told apart by address, since two different objects may have nothing else to show.
  // This comes before the conversion to text, which is meant for plain values.
  if (v.vt == VT_DISPATCH) return "dispatch " + std::to_string(reinterpret_cast<uintptr_t>(v.pdispVal));
  // For a by-reference value the type alone is printed, and the variable it points to is not read.
  if (v.vt & VT_BYREF) return "byref vt " + std::to_string(v.vt);
  std::string s = "vt " + std::to_string(v.vt);
  // A value without a text form keeps just its type number, so a failing comparison can still be
  // reported. The converted string belongs to the local variant, which frees it on return.
  if (SUCCEEDED(VariantChangeType(&text, &v, 0, VT_BSTR))) s += " \"" + std::string(AfxBstrToString(text.bstrVal)) + "\"";
  return s;
}

// Runs each row against a fake of its own and checks three things in turn: the call that arrived,
// the value that came back, and the row's agreement with the contract list. The last loop then
// looks for contract members that no row covered.
TEST(KoltWrappers, EveryMethodMakesItsOneCall) {
  // It must be a status and not a bare fake, because the throwing accessors ask a returned object
  // whether it is an error. This one answers FALSE, so they return a wrapper instead of throwing.
  // Those questions are recorded by the child, so they don't count against the one call allowed on
  // the row's fake.
  CKoltFakeRef child(CKoltFake::CreateStatus(0));  // any object a call returns
  // Holds a reference of its own beside the creator's, and every row that copies it adds more. The
  // child's count is therefore compared with an earlier reading and never with a fixed number.
  const COleVariant obj(static_cast<IDispatch*>(child));
  // The fake records the address and writes nothing through it, so this variable stays empty for
  // the whole test and needs no clearing afterwards.
  VariantInit(&g_converted);

  // Each row reads: member, id, kind, expected arguments, the fake's answer, the call, the
  // expected result. Take GetRowCount: the fake answers I2(7), the wrapper returns a LONG, and the
  // row expects I4(7). A new entry in kMembers needs a row here, or the loop at the end of the
  // test fails.
  const std::vector<WrapperCase> cases = {
      {"IAEnterprise::GetServerDefinitionFile", 2, GET, {}, Text("/srv/servers.def"), CALL(IAEnterprise, GetServerDefinitionFile()), Text("/srv/servers.def")},
      {"IAEnterprise::SetServerDefinitionFile", 2, PUT, {Text("a.def")}, {}, CALLV(IAEnterprise, SetServerDefinitionFile("a.def")), {}},
      {"IAEnterprise::GetProperty23", 23, GET, {}, Text("x"), CALL(IAEnterprise, GetProperty23()), Text("x")},
      {"IAEnterprise::GetProperty24", 24, GET, {}, Text("y"), CALL(IAEnterprise, GetProperty24()), Text("y")},
      {"IAEnterprise::Servers", 29, METHOD, {Missing()}, obj, CALL(IAEnterprise, Servers(KoltMissingArg())), obj},
      {"IAEnterprise::GetStartupError", 31, METHOD, {}, Nothing(), CALL(IAEnterprise, GetStartupError()), Nothing()},
      {"IAEnterprise::Configure", 32, METHOD, {I4(0x1234)}, Bool(true), CALL(IAEnterprise, Configure(0x1234)), I4(TRUE)},
      {"IAError::GetIsError", 1, GET, {}, Bool(true), CALL(IAError, GetIsError()), I4(TRUE)},
      {"IAError::GetCode", 2, GET, {}, I4(-553), CALL(IAError, GetCode()), I4(-553)},
      {"IAError::GetDescription", 3, GET, {}, Text("連線中斷"), CALL(IAError, GetDescription()), Text("連線中斷")},
      {"IASqlStatus::GetSqlCode", 2, GET, {}, I4(100), CALL(IASqlStatus, GetSqlCode()), I4(100)},
      {"IASqlStatus::GetSqlState", 3, GET, {}, Text("02000"), CALL(IASqlStatus, GetSqlState()), Text("02000")},
      {"IASqlStatus::GetRowCount", 8, GET, {}, I2(7), CALL(IASqlStatus, GetRowCount()), I4(7)},  // converted
      {"IASqlStatus::GetMessageVariant", 25, METHOD, {}, Text("ok"), CALL(IASqlStatus, GetMessageVariant()), Text("ok")},
      {"IAServers::GetCount", 3, GET, {}, I2(3), CALL(IAServers, GetCount()), I4(3)},
      {"IAServer::GetName", 2, GET, {}, Text("PROD"), CALL(IAServer, GetName()), Text("PROD")},
      {"IAServer::GetRdbName", 3, GET, {}, Text("RDB"), CALL(IAServer, GetRdbName()), Text("RDB")},
      {"IAServer::GetProtocol", 4, GET, {}, Text("TCP/IP"), CALL(IAServer, GetProtocol()), Text("TCP/IP")},
      {"IAServer::GetHostName", 5, GET, {}, Text("db1"), CALL(IAServer, GetHostName()), Text("db1")},
      {"IAServer::GetLongProperty6", 6, GET, {}, I4(446), CALL(IAServer, GetLongProperty6()), I4(446)},
      {"IAServer::GetDecimalComma", 7, GET, {}, I4(1), CALL(IAServer, GetDecimalComma()), I4(1)},
      {"IAServer::GetQuoteStyle", 8, GET, {}, I4(1), CALL(IAServer, GetQuoteStyle()), I4(1)},
      {"IAServer::GetQuoteStyle", 8, GET, {}, I4(1), CALL(IAServer, GetQuotesSwapped()), I4(1)},
      {"IAServer::GetQuoteStyle", 8, GET, {}, I4(0), CALL(IAServer, GetSwappedQuotes()), I4(0)},
      {"IAServer::GetServerType", 13, GET, {}, I4(15), CALL(IAServer, GetServerType()), I2(15)},  // converted
      {"IAServer::Connections", 24, METHOD, {Missing()}, obj, CALL(IAServer, Connections(KoltMissingArg())), obj},
      {"IAServer::GetPackageCollection", 28, METHOD, {Text("Sorvane"), Text("3938973228655021")}, Text("SRV"), CALL(IAServer, GetPackageCollection("Sorvane", "3938973228655021")), Text("SRV")},
      {"IAServer::GetCatalogServer", 31, GET, {}, Text("CAT"), CALL(IAServer, GetCatalogServer()), Text("CAT")},
      {"IAServer::GetCatalogServerId", 32, GET, {}, I2(4), CALL(IAServer, GetCatalogServerId()), I2(4)},
      {"IAServer::GetAutoCommit", 33, GET, {}, Bool(false), CALL(IAServer, GetAutoCommit()), I4(FALSE)},
      {"IAConnections::GetCount", 2, GET, {}, I2(2), CALL(IAConnections, GetCount()), I2(2)},
      {"IAConnections::Item", 4, METHOD, {I4(1)}, obj, CALL(IAConnections, Item(I4(1))), obj},
      {"IAConnections::Add", 5, METHOD, {}, obj, CALL(IAConnections, Add()), obj},
      {"IAConnection::GetUserId", 3, GET, {}, Text("ADM"), CALL(IAConnection, GetUserId()), Text("ADM")},
      {"IAConnection::SetUserId", 3, PUT, {Text("ADM")}, {}, CALLV(IAConnection, SetUserId("ADM")), {}},
      {"IAConnection::GetPassword", 4, GET, {}, Text("pw"), CALL(IAConnection, GetPassword()), Text("pw")},
      {"IAConnection::SetPassword", 4, PUT, {Text("pw")}, {}, CALLV(IAConnection, SetPassword("pw")), {}},
      {"IAConnection::GetIsConnected", 6, GET, {}, Bool(true), CALL(IAConnection, GetIsConnected()), I4(TRUE)},
      {"IAConnection::GetUnitsEnded", 26, GET, {}, I4(7), CALL(IAConnection, GetUnitsEnded()), I4(7)},
      {"IAConnection::GetServer", 7, GET, {}, obj, CALL(IAConnection, GetServer()), obj},
      {"IAConnection::SetStatusStyle", 11, PUT, {I2(3)}, {}, CALLV(IAConnection, SetStatusStyle(3)), {}},
      {"IAConnection::SetStatusWindow", 12, PUT, {I4(0)}, {}, CALLV(IAConnection, SetStatusWindow(0)), {}},
      {"IAConnection::SetStatusText", 13, PUT, {Text("正在存取資料庫")}, {}, CALLV(IAConnection, SetStatusText("正在存取資料庫")), {}},
      {"IAConnection::Statements", 14, METHOD, {Missing()}, obj, CALL(IAConnection, Statements(KoltMissingArg())), obj},
      {"IAConnection::Packages", 15, METHOD, {Missing()}, obj, CALL(IAConnection, Packages(KoltMissingArg())), obj},
      {"IAConnection::Commit", 16, METHOD, {}, obj, CALL(IAConnection, Commit()), obj},
      {"IAConnection::Rollback", 17, METHOD, {}, Nothing(), CALL(IAConnection, Rollback()), Nothing()},
      {"IAConnection::BeginStep", 27, METHOD, {}, Nothing(), CALL(IAConnection, BeginStep()), Nothing()},
      {"IAConnection::EndStep", 28, METHOD, {Bool(true)}, Nothing(), CALL(IAConnection, EndStep(TRUE)), Nothing()},
      {"IAConnection::Connect", 18, METHOD, {}, Nothing(), CALL(IAConnection, Connect()), Nothing()},
      {"IAConnection::Disconnect", 19, METHOD, {}, Nothing(), CALL(IAConnection, Disconnect()), Nothing()},
      {"IAConnection::Close", 20, METHOD, {}, Nothing(), CALL(IAConnection, Close()), Nothing()},
      {"IAConnection::ShowStatus", 22, METHOD, {}, {}, CALLV(IAConnection, ShowStatus()), {}},
      {"IAConnection::HideStatus", 23, METHOD, {}, {}, CALLV(IAConnection, HideStatus()), {}},
      {"IAConnection::SetUserInformation", 24, METHOD, {I4(77)}, Nothing(), CALL(IAConnection, SetUserInformation(77)), Nothing()},
      {"IAConnection::ConvertValue", 25, METHOD, {I2(960), I4(42), ConvertedRef()}, Nothing(), CALL(IAConnection, ConvertValue(960, I4(42), &g_converted)), Nothing()},
      {"IAConnection::Statements", 14, METHOD, {Missing()}, obj, CALL(IAConnection, GetStatementsChecked()), obj},
      {"IAStatements::Add", 6, METHOD, {}, obj, CALL(IAStatements, Add()), obj},
      {"IAStatements::Add", 6, METHOD, {}, obj, CALL(IAStatements, AddChecked()), obj},
      {"IAStatement::GetSqlText", 2, GET, {}, Text("SELECT 1"), CALL(IAStatement, GetSqlText()), Text("SELECT 1")},
      {"IAStatement::SetSqlText", 2, PUT, {Text("SELECT *")}, {}, CALLV(IAStatement, SetSqlText("SELECT *")), {}},
      {"IAStatement::SetPackageCollection", 4, PUT, {Text("Sorvane")}, {}, CALLV(IAStatement, SetPackageCollection("Sorvane")), {}},
      {"IAStatement::SetPackageName", 5, PUT, {Text("VYRP1")}, {}, CALLV(IAStatement, SetPackageName("VYRP1")), {}},
      {"IAStatement::SetConsistencyToken", 6, PUT, {Text("3938973228655021")}, {}, CALLV(IAStatement, SetConsistencyToken("3938973228655021")), {}},
      {"IAStatement::SetSectionNumber", 7, PUT, {I2(120)}, {}, CALLV(IAStatement, SetSectionNumber(120)), {}},
      {"IAStatement::SetBoolProperty8", 8, PUT, {Bool(false)}, {}, CALLV(IAStatement, SetBoolProperty8(FALSE)), {}},
      {"IAStatement::SetBoolProperty10", 10, PUT, {Bool(true)}, {}, CALLV(IAStatement, SetBoolProperty10(TRUE)), {}},
      {"IAStatement::SetWithHold", 11, PUT, {Bool(true)}, {}, CALLV(IAStatement, SetWithHold(TRUE)), {}},
      {"IAStatement::SetSingleRowChange", 29, PUT, {Bool(true)}, {}, CALLV(IAStatement, SetSingleRowChange(TRUE)), {}},
      {"IAStatement::SetReadsOnly", 30, PUT, {Bool(true)}, {}, CALLV(IAStatement, SetReadsOnly(TRUE)), {}},
      {"IAStatement::GetCursorName", 12, GET, {}, Text("C1"), CALL(IAStatement, GetCursorName()), Text("C1")},
      {"IAStatement::GetLongProperty13", 13, GET, {}, I4(9), CALL(IAStatement, GetLongProperty13()), I4(9)},
      {"IAStatement::GetColumns", 14, GET, {}, obj, CALL(IAStatement, GetColumns()), obj},
      {"IAStatement::GetColumns", 14, GET, {}, obj, CALL(IAStatement, GetColumnsChecked()), obj},
      {"IAStatement::GetConnection", 15, GET, {}, obj, CALL(IAStatement, GetConnection()), obj},
      {"IAStatement::SetReadOnly", 19, PUT, {Bool(true)}, {}, CALLV(IAStatement, SetReadOnly(TRUE)), {}},
      {"IAStatement::HostVariables", 20, METHOD, {Missing()}, obj, CALL(IAStatement, HostVariables(KoltMissingArg())), obj},
      {"IAStatement::Open", 22, METHOD, {}, obj, CALL(IAStatement, Open()), obj},
      {"IAStatement::Open", 22, METHOD, {}, obj, CALL(IAStatement, OpenChecked()), obj},
      {"IAStatement::Fetch", 23, METHOD, {I4(-1)}, obj, CALL(IAStatement, Fetch(I4(-1))), obj},
      {"IAStatement::Fetch", 23, METHOD, {I4(5)}, obj, CALL(IAStatement, FetchRowChecked(5)), obj},
      {"IAStatement::Fetch", 23, METHOD, {I4(-1)}, obj, CALL(IAStatement, FetchNextChecked()), obj},
      {"IAStatement::Fetch", 23, METHOD, {I4(-1)}, obj, CALL(IAStatement, FetchNextWithMessage()), obj},
      {"IAStatement::Execute", 24, METHOD, {}, Nothing(), CALL(IAStatement, Execute()), Nothing()},
      {"IAStatement::Execute", 24, METHOD, {}, obj, CALL(IAStatement, ExecuteChecked()), obj},
      {"IAStatement::Parameters", 25, METHOD, {I4(0)}, obj, CALL(IAStatement, Parameters(I4(0))), obj},
      {"IAStatement::Prepare", 26, METHOD, {}, obj, CALL(IAStatement, Prepare()), obj},
      {"IAStatement::GetValue", 27, METHOD, {I4(2)}, Text("abc"), CALL(IAStatement, GetValue(I4(2))), Text("abc")},
      {"IAStatement::GetValue", 27, METHOD, {I4(3)}, {}, CALL(IAStatement, GetValueChecked(3)), {}},  // NULL
      {"IAStatement::Close", 28, METHOD, {}, obj, CALL(IAStatement, Close()), obj},
      {"IAStatement::Close", 28, METHOD, {}, Nothing(), CALL(IAStatement, CloseChecked()), Nothing()},
      {"IAColumns::GetCount", 2, GET, {}, I2(12), CALL(IAColumns, GetCount()), I2(12)},
      {"IAColumns::SetCount", 2, PUT, {I2(12)}, {}, CALLV(IAColumns, SetCount(12)), {}},
      {"IAColumns::Item", 3, METHOD, {I2(0)}, obj, CALL(IAColumns, Item(I2(0))), obj},
      {"IAColumns::Item", 3, METHOD, {I4(4)}, obj, CALL(IAColumns, GetItemChecked(4)), obj},
      {"IAColumn::GetPrecision", 2, GET, {}, I2(7), CALL(IAColumn, GetPrecision()), I2(7)},
      {"IAColumn::SetPrecision", 2, PUT, {I2(7)}, {}, CALLV(IAColumn, SetPrecision(7)), {}},
      {"IAColumn::GetScale", 3, GET, {}, I2(2), CALL(IAColumn, GetScale()), I2(2)},
      {"IAColumn::SetScale", 3, PUT, {I2(2)}, {}, CALLV(IAColumn, SetScale(2)), {}},
      {"IAColumn::GetLength", 4, GET, {}, I4(100000), CALL(IAColumn, GetLength()), I4(100000)},
      {"IAColumn::SetLength", 4, PUT, {I4(100000)}, {}, CALLV(IAColumn, SetLength(100000)), {}},
      {"IAColumn::GetSqlType", 5, GET, {}, I2(485), CALL(IAColumn, GetSqlType()), I2(485)},
      {"IAColumn::SetSqlType", 5, PUT, {I2(485)}, {}, CALLV(IAColumn, SetSqlType(485)), {}},
      {"IAColumn::GetCcsid", 6, GET, {}, I2(-1), CALL(IAColumn, GetCcsid()), I2(-1)},
      {"IAColumn::SetCcsid", 6, PUT, {I2(1208)}, {}, CALLV(IAColumn, SetCcsid(1208)), {}},
      {"IAColumn::GetName", 7, GET, {}, Text("NAME"), CALL(IAColumn, GetName()), Text("NAME")},
      {"IAColumn::SetName", 7, PUT, {Text("NAME")}, {}, CALLV(IAColumn, SetName("NAME")), {}},
      {"IAColumn::GetTableName", 8, GET, {}, Text("T"), CALL(IAColumn, GetTableName()), Text("T")},
      {"IAColumn::SetTableName", 8, PUT, {Text("T")}, {}, CALLV(IAColumn, SetTableName("T")), {}},
      {"IAColumn::GetOwner", 9, GET, {}, Text("O"), CALL(IAColumn, GetOwner()), Text("O")},
      {"IAColumn::SetOwner", 9, PUT, {Text("O")}, {}, CALLV(IAColumn, SetOwner("O")), {}},
      {"IAColumn::GetBoolProperty10", 10, GET, {}, Bool(true), CALL(IAColumn, GetBoolProperty10()), I4(TRUE)},
      {"IAColumn::GetBoolProperty11", 11, GET, {}, Bool(false), CALL(IAColumn, GetBoolProperty11()), I4(FALSE)},
      {"IAColumn::GetString12", 12, GET, {}, Text("s"), CALL(IAColumn, GetString12()), Text("s")},
      {"IAColumn::GetTypeName", 13, GET, {}, Text("DECIMAL"), CALL(IAColumn, GetTypeName()), Text("DECIMAL")},
      {"IAColumn::GetQuotedName", 15, GET, {I2('"')}, Text("\"a b\""), CALL(IAColumn, GetQuotedName('"')), Text("\"a b\"")},
      {"IAColumn::GetBlobFlag17", 17, GET, {}, Bool(true), CALL(IAColumn, GetBlobFlag17()), I4(TRUE)},
      {"IAColumn::GetBlobFlag18", 18, GET, {}, Bool(true), CALL(IAColumn, GetBlobFlag18()), I4(TRUE)},
      {"IAColumn::GetClobFlag", 19, GET, {}, Bool(false), CALL(IAColumn, GetClobFlag()), I4(FALSE)},
      {"IAColumn::GetDbclobFlag", 20, GET, {}, Bool(true), CALL(IAColumn, GetDbclobFlag()), I4(TRUE)},
      {"IAParameter::SetValue", 3, PUT, {Text("'X'")}, {}, CALLV(IAParameter, SetValue("'X'")), {}},
      {"IAHostVariables::GetCount", 2, GET, {}, I2(3), CALL(IAHostVariables, GetCount()), I2(3)},
      {"IAHostVariables::Item", 4, METHOD, {I4(2)}, obj, CALL(IAHostVariables, Item(I4(2))), obj},
      {"IAHostVariables::Add", 5, METHOD, {}, obj, CALL(IAHostVariables, Add()), obj},
      {"IAHostVariable::SetName", 2, PUT, {Text("H1")}, {}, CALLV(IAHostVariable, SetName("H1")), {}},
      {"IAHostVariable::SetSqlType", 3, PUT, {I2(500)}, {}, CALLV(IAHostVariable, SetSqlType(500)), {}},
      {"IAHostVariable::SetLength", 4, PUT, {I4(2)}, {}, CALLV(IAHostVariable, SetLength(2)), {}},
      {"IAHostVariable::SetProperty5", 5, PUT, {I2(0)}, {}, CALLV(IAHostVariable, SetProperty5(0)), {}},
      {"IAHostVariable::SetProperty5", 5, PUT, {I2(9)}, {}, CALLV(IAHostVariable, SetPrecision(9)), {}},
      {"IAHostVariable::SetProperty6", 6, PUT, {I2(0)}, {}, CALLV(IAHostVariable, SetProperty6(0)), {}},
      {"IAHostVariable::SetProperty6", 6, PUT, {I2(3)}, {}, CALLV(IAHostVariable, SetScale(3)), {}},
      {"IAHostVariable::SetValue", 7, PUT, {COleVariant()}, {}, CALLV(IAHostVariable, SetValue(COleVariant())), {}},
      {"IAHostVariable::SetChar", 9, METHOD, {Text("A"), I4(2)}, Nothing(), CALL(IAHostVariable, SetChar(Text("A"), I4(2))), Nothing()},
      {"IAHostVariable::SetNumeric", 10, METHOD, {Text("1.5"), I2(5), I2(1), I4(2)}, Nothing(), CALL(IAHostVariable, SetNumeric(Text("1.5"), I2(5), I2(1), I4(2))), Nothing()},
      {"IAHostVariable::SetDecimal", 11, METHOD, {Text("2.50"), I2(7), I2(2), I4(2)}, Nothing(), CALL(IAHostVariable, SetDecimal(Text("2.50"), I2(7), I2(2), I4(2))), Nothing()},
      {"IAHostVariable::SetInteger", 12, METHOD, {I4(42), I4(2)}, Nothing(), CALL(IAHostVariable, SetInteger(I4(42), I4(2))), Nothing()},
      {"IAHostVariable::SetSmallint", 13, METHOD, {I2(7), I4(2)}, Nothing(), CALL(IAHostVariable, SetSmallint(I2(7), I4(2))), Nothing()},
      {"IAHostVariable::SetFloat", 14, METHOD, {COleVariant(1.25), I4(2)}, Nothing(), CALL(IAHostVariable, SetFloat(COleVariant(1.25), I4(2))), Nothing()},
      {"IAHostVariable::SetVarchar", 17, METHOD, {Text("abc"), I4(2)}, obj, CALL(IAHostVariable, SetVarchar(Text("abc"), I4(2))), obj},
      {"IAHostVariable::SetDate", 18, METHOD, {Text("2024-02-29"), I4(2)}, Nothing(), CALL(IAHostVariable, SetDate(Text("2024-02-29"), I4(2))), Nothing()},
      {"IAHostVariable::SetTime", 19, METHOD, {Text("12.00.00"), I4(2)}, Nothing(), CALL(IAHostVariable, SetTime(Text("12.00.00"), I4(2))), Nothing()},
      {"IAHostVariable::SetTimestamp", 20, METHOD, {Text("2024-02-29-12.00.00.000000"), I4(2)}, Nothing(), CALL(IAHostVariable, SetTimestamp(Text("2024-02-29-12.00.00.000000"), I4(2))), Nothing()},
      {"IAHostVariable::SetLocator", 25, METHOD, {I4(99), I4(2)}, Nothing(), CALL(IAHostVariable, SetLocator(I4(99), I4(2))), Nothing()},
      {"IAPackages::Add", 5, METHOD, {}, obj, CALL(IAPackages, Add()), obj},
      {"IAPackage::SetCollection", 2, PUT, {Text("COLL")}, {}, CALLV(IAPackage, SetCollection("COLL")), {}},
      {"IAPackage::SetPackageName", 3, PUT, {Text("PKG")}, {}, CALLV(IAPackage, SetPackageName("PKG")), {}},
      {"IAPackage::SetConsistencyToken", 4, PUT, {Text("3938973228655021")}, {}, CALLV(IAPackage, SetConsistencyToken("3938973228655021")), {}},
      {"IAPackage::SetOwner", 5, PUT, {Text("OWN")}, {}, CALLV(IAPackage, SetOwner("OWN")), {}},
      {"IAPackage::SetBindOption6", 6, PUT, {I4(-1)}, {}, CALLV(IAPackage, SetBindOption6(-1)), {}},
      {"IAPackage::SetBindOption7", 7, PUT, {I4(1)}, {}, CALLV(IAPackage, SetBindOption7(1)), {}},
      {"IAPackage::SetBindOption8", 8, PUT, {I2(2)}, {}, CALLV(IAPackage, SetBindOption8(2)), {}},
      {"IAPackage::SetBindOption10", 10, PUT, {I2(0)}, {}, CALLV(IAPackage, SetBindOption10(0)), {}},
      {"IAPackage::SetBindOption11", 11, PUT, {I2(3)}, {}, CALLV(IAPackage, SetBindOption11(3)), {}},
      {"IAPackage::SetBindOption12", 12, PUT, {I2(-1)}, {}, CALLV(IAPackage, SetBindOption12(-1)), {}},
      {"IAPackage::GetConnection", 13, GET, {}, obj, CALL(IAPackage, GetConnection()), obj},
      {"IAPackage::Statements", 14, METHOD, {Missing()}, obj, CALL(IAPackage, Statements(KoltMissingArg())), obj},
      {"IAPackage::Bind", 15, METHOD, {Bool(true), Bool(false)}, obj, CALL(IAPackage, Bind(TRUE, FALSE)), obj},
      {"IARow::GetItem", 4, METHOD, {I4(1)}, I4(17), CALL(IARow, GetItem(I4(1))), I4(17)},
      {"IACharacterConverter::IsSingleByte", 14, METHOD, {Text("abc"), I4(0)}, Bool(true), CALL(IACharacterConverter, IsSingleByte("abc", 0)), I4(TRUE)},
      {"IACharacterConverter::IsDoubleByte", 16, METHOD, {Text("中文"), I4(0)}, Bool(true), CALL(IACharacterConverter, IsDoubleByte("中文", 0)), I4(TRUE)},
  };

  // A set, because members with several rows would otherwise be entered more than once. It is
  // compared with kMembers after all the rows have run.
  std::set<std::string> covered;
  for (const WrapperCase& c : cases) {
    SCOPED_TRACE(c.pszMember);
    covered.insert(c.pszMember);
    // A new fake for each row, so that the count of recorded calls belongs to this row alone and
    // no earlier answer is left over.
    CKoltFakeRef fake(CKoltFake::Create());
    // Scripted under the id and kind the row expects. If the wrapper uses others, the fake finds
    // no answer and still returns S_OK, and the checks on id and kind below report the mistake.
    fake->Answer(c.id, c.kind, c.answer);
    // Read after the answer is scripted, because the script holds a reference to the child in rows
    // that answer with obj. That reference lasts until the fake goes at the end of the pass, so it
    // is in both readings and cancels out.
    ULONG nChildRefs = child->GetRefCount();

    COleVariant result = c.call(fake);

    // Stops the test on a mismatch, since the next line reads the first call and would have none
    // to read if the wrapper made no call.
    ASSERT_EQ(fake->calls.size(), 1u);
    // A reference into the fake's own vector, which stays valid because nothing below calls the
    // fake again.
    const KoltRecordedCall& call = fake->calls[0];
    EXPECT_EQ(call.id, c.id);
    EXPECT_EQ(call.kind, c.kind);
    // Automation expects the value of a property put to be passed as the named argument
    // DISPID_PROPERTYPUT. The check works both ways: a get or a method call must not carry that
    // name.
    EXPECT_EQ(call.namedPutValue, c.kind == PUT);
    // The loop below indexes the recorded arguments by the row's count, so a difference in number
    // has to end the test here.
    ASSERT_EQ(call.args.size(), c.args.size());
    // A caller passes arguments to Invoke in reverse, and the fake has already turned them round.
    // SetNumeric sends 2, 1, 5, "1.5" and is recorded as "1.5", 5, 1, 2, the order written in the
    // row.
    for (size_t i = 0; i < c.args.size(); ++i)
      EXPECT_TRUE(Same(call.args[i], c.args[i])) << "argument " << i << ": " << Describe(call.args[i]) << ", expected "
                                             << Describe(c.args[i]);
    EXPECT_TRUE(Same(result, c.expected)) << Describe(result) << ", expected " << Describe(c.expected);
    // For an object result this variant still holds one reference, so it must be emptied before
    // counting. From a count of n, the call and the comparison leave n + 1, and clearing brings it
    // back to n. A wrapper that leaked a reference would leave the count higher.
    result.Clear();
    // Every reference the call handed out came back.
    EXPECT_EQ(child->GetRefCount(), nChildRefs);

    // The contract list names the member with the same id, kind and types.
    std::string member = c.pszMember;
    // "IAServer::GetServerType" becomes "IAServer" and "GetServerType"; the 2 skips the colons.
    std::string iface = member.substr(0, member.find("::")), name = member.substr(member.find("::") + 2);
    const Member* pInfo = nullptr;
    // Both parts must match, because the same member name occurs in several interfaces: GetCount,
    // for example, belongs to IAServers, IAConnections, IAColumns and IAHostVariables.
    for (const Member& m : kMembers)
      if (iface == m.pszInterface && name == m.pszMember) pInfo = &m;
    // A row naming a member that the contract list lacks ends the test here, before the null
    // pointer is used.
    ASSERT_NE(pInfo, nullptr);
    EXPECT_EQ(pInfo->nId, c.id);
    EXPECT_EQ(pInfo->kind, c.kind);
    // The contract keeps four argument types per member, with kNone in unused places. Going
    // through all four catches an argument too many or too few as well as a wrong type. SetNumeric
    // fills all four, while GetServerType fills none.
    for (size_t i = 0; i < 4; ++i) {
      // Places beyond the recorded arguments are read as kNone, so they compare equal to the
      // contract's unused ones.
      VARTYPE vt = i < call.args.size() ? call.args[i].vt : VARTYPE(kNone);
      // A kVariant place takes whatever value type the caller chose: IAColumns::Item is called
      // with an I2 in one row and an I4 in another. Any other place must match its type exactly.
      if (pInfo->args[i] == kVariant)
        EXPECT_FALSE(vt & VT_BYREF) << "argument " << i;  // any value type
      else
        EXPECT_EQ(vt, pInfo->args[i]) << "argument " << i;
    }
  }
  // The other direction of the comparison: the rows were looked up in the contract above, and here
  // each contract member is looked up among the rows. EXPECT lets one run list all the members
  // without a case.
  for (const Member& m : kMembers)
    EXPECT_TRUE(covered.count(std::string(m.pszInterface) + "::" + m.pszMember))
        << m.pszInterface << "::" << m.pszMember << " has no case";
}

// A failure at the OLE level (a wrong id, the component gone) reaches the
// caller as the framework's OLE exception.
TEST(KoltWrappers, FailedCallThrowsOleException) {
  // The fake is declared before the wrapper, which was told not to release it, so it outlives the
  // wrapper and is released by its holder.
  CKoltFakeRef fake(CKoltFake::Create());
  // The fake returns this status and leaves the result untouched, so the wrapper has nothing but
  // the status to go by. The id comes from the contract constants and must be the one
  // GetServerType uses, or the call would succeed with an empty answer.
  fake->Refuse(KoltDispatch::Server::ServerType, DISPATCH_PROPERTYGET, DISP_E_MEMBERNOTFOUND);
  IAServer server(fake, FALSE);
  try {
    server.GetServerType();
    // FAIL records the failure and returns from the test; it is reached when the call above did
    // not throw.
    FAIL() << "no exception";
  } catch (COleException* e) {
    // The exception must carry the very status the call returned, not a general failure code,
    // because callers can tell the cause by it.
    EXPECT_EQ(e->m_sc, DISP_E_MEMBERNOTFOUND);
    // Framework exceptions are thrown as pointers, and the handler that ends their journey frees
    // them with Delete().
    e->Delete();
  }
  // A wrapper made without an object. Calling it must not reach through the null pointer but fail
  // in the same manner as a refused call, with E_POINTER as the status.
  IAServer empty;
  try {
    empty.GetName();
    FAIL() << "no exception";
  } catch (COleException* e) {
    EXPECT_EQ(e->m_sc, E_POINTER);
    e->Delete();
  }
}

}  // namespace
