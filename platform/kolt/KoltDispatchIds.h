// The dispatch contract between the programs and the database component:
// every member's dispatch id, invoke kind, argument types and result type,
// the ProgIDs and the error codes callers act on. Plain C++ with no includes,
// so the component side can check its dispatch tables against the same list
// (kMembers) that the wrappers in KoltWrappers.h are written from.
//
// Kinds and types carry the automation values (DISPATCH_METHOD/GET/PUT and
// VT_ codes) so that either side compares them directly.
//
// Results: a member whose result is an object answers VT_DISPATCH; "no
// object" is VT_DISPATCH holding null, never VT_EMPTY (a client converts the
// result to VT_DISPATCH and VT_EMPTY does not convert). Every object returned
// answers IsError (id 1, get, BOOL); an error object also Code (2, I4) and
// Description (3, text).
//
// Members that callers use beyond the core list, all on ids the component
// must answer as well:
//
//   | member                              | id | kind | type |
//   |-------------------------------------|----|------|------|
//   | IAEnterprise::SetServerDefinitionFile |  2 | put  | text |
//   | IAHostVariable::SetName             |  2 | put  | text |
//   | IAHostVariable::SetPrecision        |  5 | put  | I2 (same member as SetProperty5) |
//   | IAHostVariable::SetScale            |  6 | put  | I2 (same member as SetProperty6) |
//   | IAPackage::SetCollection            |  2 | put  | text |
//   | IAPackage::SetPackageName           |  3 | put  | text |
//   | IAPackage::SetConsistencyToken      |  4 | put  | text |
//   | IAPackage::SetOwner                 |  5 | put  | text |
//   | IAServer::GetQuotesSwapped, GetSwappedQuotes | 8 | get | I4 (same member as GetQuoteStyle) |
#pragma once

namespace KoltDispatch {

// The trailing 4 is part of the ProgID itself, so the string must match the registered name in
// full; a component registered under another number is not found by it.
inline constexpr const char kEnterpriseProgId[] = "KOLT.Enterprise.4";
// The converter is created on its own ProgID, which carries no version number, and not through a
// member of the enterprise object.
inline constexpr const char kCharacterConverterProgId[] = "KOLT.CharacterConverter";

// The "mode" argument of the typed host-variable setters, passed as I4.
inline constexpr int kSetterMode = 2;

// Error codes of error objects that callers act on.
inline constexpr int kErrConnectionLost = 33057;        // the caller rolls back
inline constexpr int kErrLogonRequired = 33403;         // connect: offer the user-information dialog
inline constexpr int kErrLogonFailed = 33051;           // connect: likewise
inline constexpr int kErrUserInfoCancelled = 33720;     // no message
// SQLCODE of a status object at the end of the data.
inline constexpr int kSqlCodeNoMoreRows = 100;

// Each row of kMembers carries exactly one of these. The kind is part of a member's identity,
// since a get and a put may share an id: on a connection, id 3 with kGet reads the user id and
// with kPut sets it.
enum Kind : unsigned short { kMethod = 1, kGet = 2, kPut = 4 };

// The same codes serve for arguments and results. The underlying type is 16 bits wide like
// VARTYPE, which leaves room for the by-reference flag in kVariantRef.
enum Type : unsigned short {
  // As an argument this marks an unused slot; as a result it means the call answers nothing, as
  // puts do. Its value must stay 0, because the empty braces in kMembers zero the argument slots
  // and rely on that reading as no arguments.
  kNone = 0,
  // I2 and I4 are not interchangeable in a direct comparison of type codes: a count declared as I2
  // does not match a table entry that says I4, even where the number would fit both.
  kI2 = 2,
  kI4 = 3,
  kText = 8,
  kObject = 9,
  // Automation booleans are 16 bits wide, with true as -1 and false as 0, so a result should be
  // tested against zero and not compared with 1.
  kBool = 11,
  // The argument or result may hold a value of whatever type the member accepts, so the table
  // fixes only that a VARIANT is passed and not what is inside it.
  kVariant = 12,
  // The value is VT_BYREF (0x4000) combined with VT_VARIANT (0x000C). The caller owns the VARIANT
  // pointed to and must keep it alive during the call.
  kVariantRef = 0x400C,  // VARIANT* for a result the component fills
};

// IsError has to be read first on a returned object, because ids 2 and 3 mean something else on a
// status object: there they are SqlCode and SqlState, with the same types, so a mix-up raises no
// type error.
struct Error {
  static constexpr int IsError = 1, Code = 2, Description = 3;
};
// SqlCode shares id 2 with Error::Code, so 100 read here means the end of the data only once
// IsError has answered false. MessageVariant is invoked as a method, although it takes no
// arguments.
struct SqlStatus {
  static constexpr int SqlCode = 2, SqlState = 3, RowCount = 8, MessageVariant = 25;
};
// Servers, StartupError and Configure are methods and the other ids are properties. StartupError
// answers an object, so it follows the null-object rule for results; Configure answers a plain
// BOOL and so carries no error object.
struct Enterprise {
  static constexpr int ServerDefinitionFile = 2, Property23 = 23, Property24 = 24, Servers = 29,
                        StartupError = 31, Configure = 32;
};
// Count is id 3 and I4 here, whereas the connections, columns and host-variables collections have
// it at id 2 as I2. Code that handles collections alike must not carry one id over to the other.
struct Servers {
  static constexpr int Count = 3;
};
// The numeric properties differ in width: LongProperty6, DecimalComma and QuoteStyle are I4,
// ServerType and CatalogServerId are I2. PackageCollection is a method that takes two texts and
// answers a text, unlike CatalogServer, which is a plain get.
struct Server {
  static constexpr int Name = 2, RdbName = 3, Protocol = 4, HostName = 5, LongProperty6 = 6, DecimalComma = 7,
                        QuoteStyle = 8, ServerType = 13, Connections = 24, PackageCollection = 28,
                        CatalogServer = 31, CatalogServerId = 32, AutoCommit = 33;
};
// Add takes no arguments and answers the new object, which the caller then fills through its puts,
// for instance UserId and Password before Connect.
struct Connections {
  static constexpr int Count = 2, Item = 4, Add = 5;
};
// UserId and Password are read and written on one id each, while the three status settings are put
// only. Commit, Rollback, Connect, Disconnect and Close answer an object that must be checked for
// an error; ShowStatus and HideStatus answer nothing. UserInformation is a method despite its
// wrapper's Set name. ConvertValue returns its status as the result, so the converted value comes
// back through its third argument.
struct Connection {
  static constexpr int UserId = 3, Password = 4, IsConnected = 6, Server = 7, StatusStyle = 11, StatusWindow = 12,
                        StatusText = 13, Statements = 14, Packages = 15, Commit = 16, Rollback = 17, Connect = 18,
                        Disconnect = 19, Close = 20, ShowStatus = 22, HideStatus = 23, UserInformation = 24,
                        ConvertValue = 25, UnitsEnded = 26, BeginStep = 27, EndStep = 28;
};
// Add is id 6 here, not 5 as in the connections, host-variables and packages collections.
struct Statements {
  static constexpr int Add = 6;
};
// Fetch and Value are methods with one VARIANT argument: for Fetch -1 asks for the next row, for
// Value a 0-based column or -1 for the whole row. ReadOnly (19) and ReadsOnly (30) are two
// separate BOOL puts with nearly the same name. Columns and Connection are gets, while
// HostVariables and Parameters are methods that take a VARIANT. Inside this struct the name
// Connection is the number 15 and hides the struct of that name.
struct Statement {
  static constexpr int SqlText = 2, PackageCollection = 4, PackageName = 5, ConsistencyToken = 6, SectionNumber = 7,
                        BoolProperty8 = 8, BoolProperty10 = 10, WithHold = 11, CursorName = 12, LongProperty13 = 13,
                        Columns = 14, Connection = 15, ReadOnly = 19, HostVariables = 20, Open = 22, Fetch = 23,
                        Execute = 24, Parameters = 25, Prepare = 26, Value = 27, Close = 28, SingleRowChange = 29,
                        ReadsOnly = 30;
};
// Item is id 3 here and 4 in the connections and host-variables collections. Count can also be
// put, which those two do not list.
struct Columns {
  static constexpr int Count = 2, Item = 3;
};
// Ids 2 to 9 can be read and written; from 10 on they are read only. Length is I4 where Precision,
// Scale, SqlType and Ccsid are I2. QuotedName is the one property get in the table that takes an
// argument, an I2, so a get helper that passes no arguments cannot read it.
struct Column {
  static constexpr int Precision = 2, Scale = 3, Length = 4, SqlType = 5, Ccsid = 6, Name = 7, TableName = 8,
                        Owner = 9, BoolProperty10 = 10, BoolProperty11 = 11, String12 = 12, TypeName = 13,
                        QuotedName = 15, BlobFlag17 = 17, BlobFlag18 = 18, ClobFlag = 19, DbclobFlag = 20;
};
// Value is put only and takes text, so a caller converts numbers and dates to text first. A host
// variable's Value, by contrast, is id 7 and takes a VARIANT.
struct Parameter {
  static constexpr int Value = 3;
};
// Ids and types match those of the connections collection: an I2 count, Item by VARIANT, and Add
// without arguments.
struct HostVariables {
  static constexpr int Count = 2, Item = 4, Add = 5;
};
// Ids 2 to 7 are property puts and answer nothing; the typed setters from 9 on are methods and
// answer an object that can report an error. SetNumeric and SetDecimal take four arguments, the
// other setters two. Precision and Scale stand in kMembers under SetProperty5 and SetProperty6.
struct HostVariable {
  static constexpr int Name = 2, SqlType = 3, Length = 4, Precision = 5, Scale = 6, Value = 7, SetChar = 9,
                        SetNumeric = 10, SetDecimal = 11, SetInteger = 12, SetSmallint = 13, SetFloat = 14,
                        SetVarchar = 17, SetDate = 18, SetTime = 19, SetTimestamp = 20, SetLocator = 25;
};
// As with connections, Add takes no arguments and answers the new object, here a package to be
// filled before Bind.
struct Packages {
  static constexpr int Add = 5;
};
// The widths of the bind options vary: 6 and 7 are I4, while 8, 10, 11 and 12 are I2. Ids 2 to 5
// are texts. Bind takes two BOOLs and answers an object, so its failure shows there and not in a
// put.
struct Package {
  static constexpr int Collection = 2, PackageName = 3, ConsistencyToken = 4, Owner = 5, BindOption6 = 6,
                        BindOption7 = 7, BindOption8 = 8, BindOption10 = 10, BindOption11 = 11, BindOption12 = 12,
                        Connection = 13, Statements = 14, Bind = 15;
};
// Item is invoked as a method and answers the value itself as a VARIANT, where the Item of a
// collection answers an object.
struct Row {
  static constexpr int Item = 4;
};
// Both tests take a text and an I4 and answer a BOOL directly, so there is no result object to ask
// for an error.
struct CharacterConverter {
  static constexpr int IsSingleByte = 14, IsDoubleByte = 16;
};

// One member of one interface. A put's value is its only argument; unused
// argument slots are kNone.
struct Member {
  // The automation name of the interface, which is the name of the matching id struct with IA in
  // front: IAStatement for Statement.
  const char* pszInterface;
  // The wrapper's name for the member. Its prefix does not tell the kind: GetValue,
  // GetStartupError and SetUserInformation are all methods, so the kind field decides.
  const char* pszMember;
  // Unique only together with the interface and the kind: IAStatement has id 2 twice, once as a
  // get and once as a put of the SQL text.
  int nId;
  // Passed as the invoke flag; a component entry of another kind does not match even if id and
  // types agree.
  Kind kind;
  // Filled from the front, so the first kNone ends the list. Four slots are what SetNumeric and
  // SetDecimal need; a member with five arguments requires a larger array.
  Type args[4];
  // kObject promises a VT_DISPATCH result even when there is no object to return.
  Type result;
};

// Rows are grouped by interface and ascend by id within each. The ids are written out as numbers
// and not taken from the structs above, so a changed id must be changed in both places:
// Statement::Fetch and the 23 in its row, for example. There is no end marker; the array's own
// size bounds a walk over it.
inline constexpr Member kMembers[] = {
    {"IAEnterprise", "GetServerDefinitionFile", 2, kGet, {}, kText},
    {"IAEnterprise", "SetServerDefinitionFile", 2, kPut, {kText}, kNone},
    {"IAEnterprise", "GetProperty23", 23, kGet, {}, kText},
    {"IAEnterprise", "GetProperty24", 24, kGet, {}, kText},
    {"IAEnterprise", "Servers", 29, kMethod, {kVariant}, kObject},
    {"IAEnterprise", "GetStartupError", 31, kMethod, {}, kObject},
    {"IAEnterprise", "Configure", 32, kMethod, {kI4}, kBool},
    {"IAError", "GetIsError", 1, kGet, {}, kBool},
    {"IAError", "GetCode", 2, kGet, {}, kI4},
    {"IAError", "GetDescription", 3, kGet, {}, kText},
    {"IASqlStatus", "GetSqlCode", 2, kGet, {}, kI4},
    {"IASqlStatus", "GetSqlState", 3, kGet, {}, kText},
    {"IASqlStatus", "GetRowCount", 8, kGet, {}, kI4},
    {"IASqlStatus", "GetMessageVariant", 25, kMethod, {}, kVariant},
    {"IAServers", "GetCount", 3, kGet, {}, kI4},
    {"IAServer", "GetName", 2, kGet, {}, kText},
    {"IAServer", "GetRdbName", 3, kGet, {}, kText},
    {"IAServer", "GetProtocol", 4, kGet, {}, kText},
    {"IAServer", "GetHostName", 5, kGet, {}, kText},
    {"IAServer", "GetLongProperty6", 6, kGet, {}, kI4},
    {"IAServer", "GetDecimalComma", 7, kGet, {}, kI4},
    {"IAServer", "GetQuoteStyle", 8, kGet, {}, kI4},
    {"IAServer", "GetServerType", 13, kGet, {}, kI2},
    {"IAServer", "Connections", 24, kMethod, {kVariant}, kObject},
    {"IAServer", "GetPackageCollection", 28, kMethod, {kText, kText}, kText},
    {"IAServer", "GetCatalogServer", 31, kGet, {}, kText},
    {"IAServer", "GetCatalogServerId", 32, kGet, {}, kI2},
    {"IAServer", "GetAutoCommit", 33, kGet, {}, kBool},
    {"IAConnections", "GetCount", 2, kGet, {}, kI2},
    {"IAConnections", "Item", 4, kMethod, {kVariant}, kObject},
    {"IAConnections", "Add", 5, kMethod, {}, kObject},
    {"IAConnection", "GetUserId", 3, kGet, {}, kText},
    {"IAConnection", "SetUserId", 3, kPut, {kText}, kNone},
    {"IAConnection", "GetPassword", 4, kGet, {}, kText},
    {"IAConnection", "SetPassword", 4, kPut, {kText}, kNone},
    {"IAConnection", "GetIsConnected", 6, kGet, {}, kBool},
    {"IAConnection", "GetServer", 7, kGet, {}, kObject},
    {"IAConnection", "SetStatusStyle", 11, kPut, {kI2}, kNone},
    {"IAConnection", "SetStatusWindow", 12, kPut, {kI4}, kNone},
    {"IAConnection", "SetStatusText", 13, kPut, {kText}, kNone},
    {"IAConnection", "Statements", 14, kMethod, {kVariant}, kObject},
    {"IAConnection", "Packages", 15, kMethod, {kVariant}, kObject},
    {"IAConnection", "Commit", 16, kMethod, {}, kObject},
    {"IAConnection", "Rollback", 17, kMethod, {}, kObject},
    {"IAConnection", "Connect", 18, kMethod, {}, kObject},
    {"IAConnection", "Disconnect", 19, kMethod, {}, kObject},
    {"IAConnection", "Close", 20, kMethod, {}, kObject},
    {"IAConnection", "ShowStatus", 22, kMethod, {}, kNone},
    {"IAConnection", "HideStatus", 23, kMethod, {}, kNone},
    {"IAConnection", "SetUserInformation", 24, kMethod, {kI4}, kObject},
    {"IAConnection", "ConvertValue", 25, kMethod, {kI2, kVariant, kVariantRef}, kObject},
    {"IAConnection", "GetUnitsEnded", 26, kGet, {}, kI4},
    {"IAConnection", "BeginStep", 27, kMethod, {}, kObject},
    {"IAConnection", "EndStep", 28, kMethod, {kBool}, kObject},
    {"IAStatements", "Add", 6, kMethod, {}, kObject},
    {"IAStatement", "GetSqlText", 2, kGet, {}, kText},
    {"IAStatement", "SetSqlText", 2, kPut, {kText}, kNone},
    {"IAStatement", "SetPackageCollection", 4, kPut, {kText}, kNone},
    {"IAStatement", "SetPackageName", 5, kPut, {kText}, kNone},
    {"IAStatement", "SetConsistencyToken", 6, kPut, {kText}, kNone},
    {"IAStatement", "SetSectionNumber", 7, kPut, {kI2}, kNone},
    {"IAStatement", "SetBoolProperty8", 8, kPut, {kBool}, kNone},
    {"IAStatement", "SetBoolProperty10", 10, kPut, {kBool}, kNone},
    {"IAStatement", "SetWithHold", 11, kPut, {kBool}, kNone},
    {"IAStatement", "GetCursorName", 12, kGet, {}, kText},
    {"IAStatement", "GetLongProperty13", 13, kGet, {}, kI4},
    {"IAStatement", "GetColumns", 14, kGet, {}, kObject},
    {"IAStatement", "GetConnection", 15, kGet, {}, kObject},
    {"IAStatement", "SetReadOnly", 19, kPut, {kBool}, kNone},
    {"IAStatement", "HostVariables", 20, kMethod, {kVariant}, kObject},
    {"IAStatement", "Open", 22, kMethod, {}, kObject},
    {"IAStatement", "Fetch", 23, kMethod, {kVariant}, kObject},
    {"IAStatement", "Execute", 24, kMethod, {}, kObject},
    {"IAStatement", "Parameters", 25, kMethod, {kVariant}, kObject},
    {"IAStatement", "Prepare", 26, kMethod, {}, kObject},
    {"IAStatement", "GetValue", 27, kMethod, {kVariant}, kVariant},
    {"IAStatement", "Close", 28, kMethod, {}, kObject},
    {"IAStatement", "SetSingleRowChange", 29, kPut, {kBool}, kNone},
    {"IAStatement", "SetReadsOnly", 30, kPut, {kBool}, kNone},
    {"IAColumns", "GetCount", 2, kGet, {}, kI2},
    {"IAColumns", "SetCount", 2, kPut, {kI2}, kNone},
    {"IAColumns", "Item", 3, kMethod, {kVariant}, kObject},
    {"IAColumn", "GetPrecision", 2, kGet, {}, kI2},
    {"IAColumn", "SetPrecision", 2, kPut, {kI2}, kNone},
    {"IAColumn", "GetScale", 3, kGet, {}, kI2},
    {"IAColumn", "SetScale", 3, kPut, {kI2}, kNone},
    {"IAColumn", "GetLength", 4, kGet, {}, kI4},
    {"IAColumn", "SetLength", 4, kPut, {kI4}, kNone},
    {"IAColumn", "GetSqlType", 5, kGet, {}, kI2},
    {"IAColumn", "SetSqlType", 5, kPut, {kI2}, kNone},
    {"IAColumn", "GetCcsid", 6, kGet, {}, kI2},
    {"IAColumn", "SetCcsid", 6, kPut, {kI2}, kNone},
    {"IAColumn", "GetName", 7, kGet, {}, kText},
    {"IAColumn", "SetName", 7, kPut, {kText}, kNone},
    {"IAColumn", "GetTableName", 8, kGet, {}, kText},
    {"IAColumn", "SetTableName", 8, kPut, {kText}, kNone},
    {"IAColumn", "GetOwner", 9, kGet, {}, kText},
    {"IAColumn", "SetOwner", 9, kPut, {kText}, kNone},
    {"IAColumn", "GetBoolProperty10", 10, kGet, {}, kBool},
    {"IAColumn", "GetBoolProperty11", 11, kGet, {}, kBool},
    {"IAColumn", "GetString12", 12, kGet, {}, kText},
    {"IAColumn", "GetTypeName", 13, kGet, {}, kText},
    {"IAColumn", "GetQuotedName", 15, kGet, {kI2}, kText},
    {"IAColumn", "GetBlobFlag17", 17, kGet, {}, kBool},
    {"IAColumn", "GetBlobFlag18", 18, kGet, {}, kBool},
    {"IAColumn", "GetClobFlag", 19, kGet, {}, kBool},
    {"IAColumn", "GetDbclobFlag", 20, kGet, {}, kBool},
    {"IAParameter", "SetValue", 3, kPut, {kText}, kNone},
    {"IAHostVariables", "GetCount", 2, kGet, {}, kI2},
    {"IAHostVariables", "Item", 4, kMethod, {kVariant}, kObject},
    {"IAHostVariables", "Add", 5, kMethod, {}, kObject},
    {"IAHostVariable", "SetName", 2, kPut, {kText}, kNone},
    {"IAHostVariable", "SetSqlType", 3, kPut, {kI2}, kNone},
    {"IAHostVariable", "SetLength", 4, kPut, {kI4}, kNone},
    {"IAHostVariable", "SetProperty5", 5, kPut, {kI2}, kNone},
    {"IAHostVariable", "SetProperty6", 6, kPut, {kI2}, kNone},
    {"IAHostVariable", "SetValue", 7, kPut, {kVariant}, kNone},
    {"IAHostVariable", "SetChar", 9, kMethod, {kVariant, kVariant}, kObject},
    {"IAHostVariable", "SetNumeric", 10, kMethod, {kVariant, kVariant, kVariant, kVariant}, kObject},
    {"IAHostVariable", "SetDecimal", 11, kMethod, {kVariant, kVariant, kVariant, kVariant}, kObject},
    {"IAHostVariable", "SetInteger", 12, kMethod, {kVariant, kVariant}, kObject},
    {"IAHostVariable", "SetSmallint", 13, kMethod, {kVariant, kVariant}, kObject},
    {"IAHostVariable", "SetFloat", 14, kMethod, {kVariant, kVariant}, kObject},
    {"IAHostVariable", "SetVarchar", 17, kMethod, {kVariant, kVariant}, kObject},
    {"IAHostVariable", "SetDate", 18, kMethod, {kVariant, kVariant}, kObject},
    {"IAHostVariable", "SetTime", 19, kMethod, {kVariant, kVariant}, kObject},
    {"IAHostVariable", "SetTimestamp", 20, kMethod, {kVariant, kVariant}, kObject},
    {"IAHostVariable", "SetLocator", 25, kMethod, {kVariant, kVariant}, kObject},
    {"IAPackages", "Add", 5, kMethod, {}, kObject},
    {"IAPackage", "SetCollection", 2, kPut, {kText}, kNone},
    {"IAPackage", "SetPackageName", 3, kPut, {kText}, kNone},
    {"IAPackage", "SetConsistencyToken", 4, kPut, {kText}, kNone},
    {"IAPackage", "SetOwner", 5, kPut, {kText}, kNone},
    {"IAPackage", "SetBindOption6", 6, kPut, {kI4}, kNone},
    {"IAPackage", "SetBindOption7", 7, kPut, {kI4}, kNone},
    {"IAPackage", "SetBindOption8", 8, kPut, {kI2}, kNone},
    {"IAPackage", "SetBindOption10", 10, kPut, {kI2}, kNone},
    {"IAPackage", "SetBindOption11", 11, kPut, {kI2}, kNone},
    {"IAPackage", "SetBindOption12", 12, kPut, {kI2}, kNone},
    {"IAPackage", "GetConnection", 13, kGet, {}, kObject},
    {"IAPackage", "Statements", 14, kMethod, {kVariant}, kObject},
    {"IAPackage", "Bind", 15, kMethod, {kBool, kBool}, kObject},
    {"IARow", "GetItem", 4, kMethod, {kVariant}, kVariant},
    {"IACharacterConverter", "IsSingleByte", 14, kMethod, {kText, kI4}, kBool},
    {"IACharacterConverter", "IsDoubleByte", 16, kMethod, {kText, kI4}, kBool},
};

}  // namespace KoltDispatch
