// The in-memory column collection and its columns.
#include "formmodel/FormColumns.h"

#include "foundations/ColumnDescriptor.h"
#include "foundations/SqlIdentifierHelper.h"
#include "foundations/SqlTypes.h"
#include "kolt/KoltDispatchIds.h"

namespace Id = KoltDispatch;

// One column description: the values the column-collection archive keeps.
class CFormColumn : public CDispatchObject {
public:
  // The constructor is private, so columns are made on the heap through here. The collection holds
  // the new object's reference and gives it up with Release, never with delete.
  static CFormColumn* Create() { return new CFormColumn; }

protected:
  // A property's get and put share one dispatch id and are told apart by the flag beside it.
  // Entries with a get alone, such as TypeName and the LOB flags, are worked out from the stored
  // values and cannot be set.
  const CDispatchTable& GetDispatchTable() const override {
    using C = CFormColumn;
    // Built on the first call and then shared by all columns. That works because it holds member
    // pointers and no values of one column.
    static const CDispatchTable table = CDispatchTable::Build<C>({
        {Id::Error::IsError, DISPATCH_PROPERTYGET, "IsError", &C::GetFalse},
        {Id::Column::Precision, DISPATCH_PROPERTYGET, "Precision", &C::GetPrecision},
        {Id::Column::Precision, DISPATCH_PROPERTYPUT, "Precision", &C::PutPrecision},
        {Id::Column::Scale, DISPATCH_PROPERTYGET, "Scale", &C::GetScale},
        {Id::Column::Scale, DISPATCH_PROPERTYPUT, "Scale", &C::PutScale},
        {Id::Column::Length, DISPATCH_PROPERTYGET, "Length", &C::GetLength},
        {Id::Column::Length, DISPATCH_PROPERTYPUT, "Length", &C::PutLength},
        {Id::Column::SqlType, DISPATCH_PROPERTYGET, "SqlType", &C::GetSqlType},
        {Id::Column::SqlType, DISPATCH_PROPERTYPUT, "SqlType", &C::PutSqlType},
        {Id::Column::Ccsid, DISPATCH_PROPERTYGET, "Ccsid", &C::GetCcsid},
        {Id::Column::Ccsid, DISPATCH_PROPERTYPUT, "Ccsid", &C::PutCcsid},
        {Id::Column::Name, DISPATCH_PROPERTYGET, "Name", &C::GetName},
        {Id::Column::Name, DISPATCH_PROPERTYPUT, "Name", &C::PutName},
        {Id::Column::TableName, DISPATCH_PROPERTYGET, "TableName", &C::GetTableName},
        {Id::Column::TableName, DISPATCH_PROPERTYPUT, "TableName", &C::PutTableName},
        {Id::Column::Owner, DISPATCH_PROPERTYGET, "Owner", &C::GetOwner},
        {Id::Column::Owner, DISPATCH_PROPERTYPUT, "Owner", &C::PutOwner},
        {Id::Column::QuotedName, DISPATCH_PROPERTYGET, "QuotedName", &C::GetQuotedName, 1, 0},
        {Id::Column::BoolProperty10, DISPATCH_PROPERTYGET, "BoolProperty10", &C::GetUnquoted},
        {Id::Column::TypeName, DISPATCH_PROPERTYGET, "TypeName", &C::GetTypeName},
        {Id::Column::BlobFlag17, DISPATCH_PROPERTYGET, "BlobFlag17", &C::GetBlob},
        {Id::Column::BlobFlag18, DISPATCH_PROPERTYGET, "BlobFlag18", &C::GetBlob},
        {Id::Column::ClobFlag, DISPATCH_PROPERTYGET, "ClobFlag", &C::GetClob},
        {Id::Column::DbclobFlag, DISPATCH_PROPERTYGET, "DbclobFlag", &C::GetDbclob},
    });
    return table;
  }

private:
  CFormColumn() = default;
  HRESULT GetFalse(CDispatchCall& c) { return c.ReturnBool(FALSE); }
  // Values written without quotes: every type but the character-like ones,
  // as the component answers for a described column.
  HRESULT GetUnquoted(CDispatchCall& c) {
    // The cases compare the base type, not the stored code. Graphic types and ROWID count as
    // character-like here. Whatever is not listed gets TRUE, including a new column whose type is
    // still 0.
    switch (SqlBaseType(m_nSqlType)) {
      case SQLTYPE_VARCHAR: case SQLTYPE_CHAR: case SQLTYPE_LONG_VARCHAR:
      case SQLTYPE_VARGRAPHIC: case SQLTYPE_GRAPHIC: case SQLTYPE_LONG_VARGRAPHIC:
      case SQLTYPE_ROWID:
        return c.ReturnBool(FALSE);
      default:
        return c.ReturnBool(TRUE);
    }
  }
  // A described column answers these too: a column of a loaded form must
  // describe the same way before the program connects.
  HRESULT GetTypeName(CDispatchCall& c) {
    CString strType;
    // The low bit marks a nullable column in Db2 type codes. It is set whatever was stored, so 448
    // and 449 are both described as 449 and give the same name.
    CColumnDescriptor().GetTypeText(strType, m_nSqlType | 1, m_nScale, m_nPrecision, m_nLength);
    // Only the bare name is wanted: a text such as CHAR(10) is cut to CHAR, and whatever follows
    // the closing parenthesis goes with it. A type text without a parenthesis is returned whole.
    const int nParen = strType.Find('(');
    return c.ReturnString(nParen < 0 ? strType : strType.Left(nParen));
  }
  // The three LOB answers are worked out from the SQL type at each call, so they follow a new type
  // at once and need no field that could disagree with it.
  HRESULT GetBlob(CDispatchCall& c) { return c.ReturnBool(SqlBaseType(m_nSqlType) == SQLTYPE_BLOB); }
  HRESULT GetClob(CDispatchCall& c) { return c.ReturnBool(SqlBaseType(m_nSqlType) == SQLTYPE_CLOB); }
  HRESULT GetDbclob(CDispatchCall& c) { return c.ReturnBool(SqlBaseType(m_nSqlType) == SQLTYPE_DBCLOB); }
  HRESULT GetPrecision(CDispatchCall& c) { return c.ReturnI2(m_nPrecision); }
  // The put handlers store one value each and compare it with no other field, so a loader may set
  // the properties in any order.
  HRESULT PutPrecision(CDispatchCall& c) { m_nPrecision = c.ValueI2(); return S_OK; }
  HRESULT GetScale(CDispatchCall& c) { return c.ReturnI2(m_nScale); }
  HRESULT PutScale(CDispatchCall& c) { m_nScale = c.ValueI2(); return S_OK; }
  HRESULT GetLength(CDispatchCall& c) { return c.ReturnI4(m_nLength); }
  HRESULT PutLength(CDispatchCall& c) { m_nLength = c.ValueI4(); return S_OK; }
  HRESULT GetSqlType(CDispatchCall& c) { return c.ReturnI2(m_nSqlType); }
  HRESULT PutSqlType(CDispatchCall& c) { m_nSqlType = c.ValueI2(); return S_OK; }
  HRESULT GetCcsid(CDispatchCall& c) { return c.ReturnI2(m_nCcsid); }
  HRESULT PutCcsid(CDispatchCall& c) { m_nCcsid = c.ValueI2(); return S_OK; }
  HRESULT GetName(CDispatchCall& c) { return c.ReturnString(m_strName); }
  HRESULT PutName(CDispatchCall& c) { m_strName = c.ValueString(); return S_OK; }
  HRESULT GetTableName(CDispatchCall& c) { return c.ReturnString(m_strTable); }
  HRESULT PutTableName(CDispatchCall& c) { m_strTable = c.ValueString(); return S_OK; }
  HRESULT GetOwner(CDispatchCall& c) { return c.ReturnString(m_strOwner); }
  HRESULT PutOwner(CDispatchCall& c) { m_strOwner = c.ValueString(); return S_OK; }
  // The name quoted with the given character when it needs quoting.
  HRESULT GetQuotedName(CDispatchCall& c) {
    // Quoting works on a copy, so the Name property goes on giving the name as it was stored.
    CString strName = m_strName;
    SHORT nQuote = c.ArgI2(0);
    // The quote character arrives as its numeric code, 34 for the double quote. A code of 0, a
    // negative one or one from 128 up returns the name unchanged, which also keeps the cast to
    // char within ASCII.
    if (nQuote > 0 && nQuote < 128) {
      CSqlIdentifierHelper::QuoteIfNeeded(strName, char(nQuote));
    }
    return c.ReturnString(strName);
  }

  // A column made by Resize starts with these zeros and empty texts and describes nothing until
  // its properties are put. The length is 32-bit because it may pass 32767, the most the other
  // numbers can hold.
  SHORT m_nPrecision = 0, m_nScale = 0, m_nSqlType = 0, m_nCcsid = 0;
  LONG m_nLength = 0;
  CString m_strName, m_strTable, m_strOwner;
};

namespace {

// The answer to an index outside the collection: an error object.
class CFormColumnsError : public CDispatchObject {
public:
  static CFormColumnsError* Create() { return new CFormColumnsError; }

protected:
  // IsError has the same dispatch id here as in a column and in the collection, so a caller can
  // ask it of whatever Item returned before it uses any column property.
  const CDispatchTable& GetDispatchTable() const override {
    using C = CFormColumnsError;
    static const CDispatchTable table = CDispatchTable::Build<C>({
        {Id::Error::IsError, DISPATCH_PROPERTYGET, "IsError", &C::GetIsError},
        {Id::Error::Code, DISPATCH_PROPERTYGET, "Code", &C::GetCode},
        {Id::Error::Description, DISPATCH_PROPERTYGET, "Description", &C::GetDescription},
    });
    return table;
  }

private:
  CFormColumnsError() = default;
  HRESULT GetIsError(CDispatchCall& c) { return c.ReturnBool(TRUE); }
  HRESULT GetCode(CDispatchCall& c) { return c.ReturnI4(-1); }
  HRESULT GetDescription(CDispatchCall& c) { return c.ReturnString("The column index is outside the collection."); }
};

// Columns a collection may hold: the archive's count is 16-bit signed.
constexpr int kMaxColumns = 0x7FFF;

}  // namespace

// Gives up the collection's own references. A column that a caller still holds lives on until that
// caller releases it.
CFormColumns::~CFormColumns() { Resize(0); }

// Grows and shrinks at the end only, so the columns that stay keep their values and indexes. Going
// from 5 to 3 drops indexes 4 and 3; going back to 5 adds two blank columns, not the old ones.
void CFormColumns::Resize(int nCount) {
  while (int(m_columns.size()) > nCount) {
    // Release and not delete, because Item may have handed out further references to this column.
    m_columns.back()->Release();
    m_columns.pop_back();
  }
  while (int(m_columns.size()) < nCount) m_columns.push_back(CFormColumn::Create());
}

HRESULT CFormColumns::PutCount(CDispatchCall& c) {
  SHORT n = c.ValueI2();
  // A negative count must be stopped here: Resize would go on removing from a list that is already
  // empty. A refused count leaves the collection as it was.
  if (n < 0 || n > kMaxColumns) return E_INVALIDARG;
  Resize(n);
  return S_OK;
}

HRESULT CFormColumns::Item(CDispatchCall& c) {
  LONG n = c.ArgI4(0);
  // Indexes count from 0: with 3 columns, 0 to 2 are found, while 3 and -1 give the error object.
  // The miss is told by the returned object, so the caller has to ask it for IsError.
  if (n < 0 || n >= LONG(m_columns.size())) return c.ReturnDispatch(CFormColumnsError::Create());
  // The returned reference belongs to the caller and the collection keeps its own. Without this
  // AddRef the caller's Release would free a column that m_columns still points to.
  m_columns[size_t(n)]->AddRef();
  return c.ReturnDispatch(m_columns[size_t(n)]);
}

const CDispatchTable& CFormColumns::GetDispatchTable() const {
  using C = CFormColumns;
  // Putting Count is what makes the columns. A loader sets it first, then fetches each column
  // through Item and fills in its properties.
  static const CDispatchTable table = CDispatchTable::Build<C>({
      {Id::Error::IsError, DISPATCH_PROPERTYGET, "IsError", &C::GetIsError},
      {Id::Columns::Count, DISPATCH_PROPERTYGET, "Count", &C::GetCount},
      {Id::Columns::Count, DISPATCH_PROPERTYPUT, "Count", &C::PutCount},
      {Id::Columns::Item, DISPATCH_METHOD, "Item", &C::Item, 1, 0},
  });
  return table;
}
