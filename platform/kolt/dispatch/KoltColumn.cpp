// The column object's members.
#include "kolt/dispatch/KoltColumn.h"

#include "kolt/KoltDispatchIds.h"

namespace kolt {

// Setting the type also derives the three LOB flags from its base type, so a column loaded by a
// caller answers BlobFlag17, ClobFlag and DbclobFlag consistently with it. At most one flag ends
// up set, and a type that is no LOB clears all three.
HRESULT CKoltColumn::OnSetSqlType(CDispatchCall& c) {
  kolt::ColumnInfo& col = Col(c);
  col.sqlType = c.ValueI2();
  int type = kolt::baseType(col.sqlType);
  col.blob = type == kolt::kBlob;
  col.clob = type == kolt::kClob;
  col.dbclob = type == kolt::kDbclob;
  return S_OK;
}

// The type as a column list shows it: with its length or precision.
HRESULT CKoltColumn::OnString12(CDispatchCall& c) {
  const kolt::ColumnInfo& col = Col(c);
  std::string text = col.typeName;
  // A type name that already holds a parenthesis is taken as complete. Otherwise "CHAR" with
  // length 10 becomes "CHAR(10)" and "DECIMAL" with precision 9 and scale 2 becomes
  // "DECIMAL(9,2)". Types outside both groups keep the bare name.
  if (text.find('(') == std::string::npos) {
    switch (kolt::baseType(col.sqlType)) {
      case kolt::kChar: case kolt::kVarchar: case kolt::kGraphic: case kolt::kVargraphic:
        text += "(" + std::to_string(col.length) + ")";
        break;
      case kolt::kDecimal: case kolt::kNumeric:
        text += "(" + std::to_string(col.precision) + "," + std::to_string(col.scale) + ")";
        break;
      default: break;
    }
  }
  return c.ReturnString(text.c_str());
}

HRESULT CKoltColumn::OnQuotedName(CDispatchCall& c) {
  // The argument is a character code: 34, the default, quotes with '"', 39 with an apostrophe, and
  // 0 asks for the plain name.
  char quote = char(c.ArgI2(0, '"'));
  return c.ReturnString(quote ? Col(c).quotedName(quote).c_str() : Col(c).name.c_str());
}

// The table is built on the first call and shared by all column objects. A readable and settable
// property has two entries under one Id, told apart by GET and PUT; one with GET alone cannot be
// set.
const CDispatchTable& CKoltColumn::Table() {
  using Id = KoltDispatch::Column;
  using C = CKoltColumn;
  constexpr WORD GET = DISPATCH_PROPERTYGET, PUT = DISPATCH_PROPERTYPUT;
  static const CDispatchTable table = CDispatchTable::Build<C>({
      {KoltDispatch::Error::IsError, GET, "IsError", &C::OnIsError},
      {Id::Precision, GET, "Precision", &C::OnGetPrecision},
      {Id::Precision, PUT, "Precision", &C::OnSetPrecision},
      {Id::Scale, GET, "Scale", &C::OnGetScale},
      {Id::Scale, PUT, "Scale", &C::OnSetScale},
      {Id::Length, GET, "Length", &C::OnGetLength},
      {Id::Length, PUT, "Length", &C::OnSetLength},
      {Id::SqlType, GET, "SqlType", &C::OnGetSqlType},
      {Id::SqlType, PUT, "SqlType", &C::OnSetSqlType},
      {Id::Ccsid, GET, "Ccsid", &C::OnGetCcsid},
      {Id::Ccsid, PUT, "Ccsid", &C::OnSetCcsid},
      {Id::Name, GET, "Name", &C::OnGetName},
      {Id::Name, PUT, "Name", &C::OnSetName},
      {Id::TableName, GET, "TableName", &C::OnGetTableName},
      {Id::TableName, PUT, "TableName", &C::OnSetTableName},
      {Id::Owner, GET, "Owner", &C::OnGetOwner},
      {Id::Owner, PUT, "Owner", &C::OnSetOwner},
      {Id::BoolProperty10, GET, "BoolProperty10", &C::OnUnquoted},
      {Id::BoolProperty11, GET, "BoolProperty11", &C::OnLengthMatters},
      {Id::String12, GET, "String12", &C::OnString12},
      {Id::TypeName, GET, "TypeName", &C::OnTypeName},
      {Id::QuotedName, GET, "QuotedName", &C::OnQuotedName, 1, 1},
      {Id::BlobFlag17, GET, "BlobFlag17", &C::OnBlob},
      {Id::BlobFlag18, GET, "BlobFlag18", &C::OnBlob},
      {Id::ClobFlag, GET, "ClobFlag", &C::OnClob},
      {Id::DbclobFlag, GET, "DbclobFlag", &C::OnDbclob},
  });
  return table;
}

}  // namespace kolt
