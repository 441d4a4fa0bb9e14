// The column-collection archive inside a form: the calls made while storing
// and loading, the exact bytes of a record, round trips (empty, long texts),
// an error object in place of a column, and damaged archives.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "afx/Archive.h"
#include "afx/MemFile.h"
#include "foundations/KoltErrors.h"
#include "tests/foundations/KoltFakeDispatch.h"
#include "tests/win32/TestSupport.h"

namespace {

using namespace KoltDispatch;

struct ColumnValues {
  std::string owner, table, name;
  LONG nLength;
  SHORT nCcsid, nPrecision, nScale, nSqlType;
};

// A column object that answers the record's eight properties.
CKoltFake* MakeSourceColumn(const ColumnValues& v) {
  CKoltFake* p = CKoltFake::Create();
  p->Answer(Error::IsError, DISPATCH_PROPERTYGET, COleVariant(short(VARIANT_FALSE), VT_BOOL));
  p->Answer(Column::Owner, DISPATCH_PROPERTYGET, COleVariant(v.owner.c_str()));
  p->Answer(Column::TableName, DISPATCH_PROPERTYGET, COleVariant(v.table.c_str()));
  p->Answer(Column::Name, DISPATCH_PROPERTYGET, COleVariant(v.name.c_str()));
  p->Answer(Column::Length, DISPATCH_PROPERTYGET, COleVariant(v.nLength));
  p->Answer(Column::Ccsid, DISPATCH_PROPERTYGET, COleVariant(v.nCcsid));
  p->Answer(Column::Precision, DISPATCH_PROPERTYGET, COleVariant(v.nPrecision));
  p->Answer(Column::Scale, DISPATCH_PROPERTYGET, COleVariant(v.nScale));
  p->Answer(Column::SqlType, DISPATCH_PROPERTYGET, COleVariant(v.nSqlType));
  return p;
}

CKoltFake* MakeTargetColumn() {
  CKoltFake* p = CKoltFake::Create();
  p->Answer(Error::IsError, DISPATCH_PROPERTYGET, COleVariant(short(VARIANT_FALSE), VT_BOOL));
  return p;
}

// A collection whose Item answers the given objects in turn.
CKoltFake* MakeCollection(SHORT nCount, const std::vector<CKoltFake*>& items) {
  CKoltFake* p = CKoltFake::Create();
  p->Answer(Columns::Count, DISPATCH_PROPERTYGET, COleVariant(nCount));
  for (CKoltFake* item : items) p->AnswerObject(Columns::Item, DISPATCH_METHOD, item);
  return p;
}

std::vector<BYTE> Store(IDispatch* pColumns, bool bViaSerialize = false) {
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    IAColumns columns(pColumns, FALSE);
    if (bViaSerialize)
      columns.Serialize(ar);
    else
      columns.Store(ar);
    ar << DWORD(0xFFF0BDC0);  // what the form writes next
    ar.Close();
  }
  std::vector<BYTE> bytes(size_t(file.GetLength()));
  file.SeekToBegin();
  file.Read(bytes.data(), UINT(bytes.size()));
  return bytes;
}

// Loads the collection and returns the value that follows it.
DWORD Load(IDispatch* pColumns, std::vector<BYTE> bytes) {
  CMemFile file(bytes.data(), UINT(bytes.size()));
  CArchive ar(&file, CArchive::load);
  IAColumns columns(pColumns, FALSE);
  columns.Serialize(ar);
  DWORD next = 0;
  ar >> next;
  return next;
}

// The puts a loaded column received, as its values.
ColumnValues PutValues(const CKoltFake& column) {
  const DISPID order[] = {Column::Owner,  Column::TableName, Column::Name,  Column::Length,
                          Column::Ccsid,  Column::Precision, Column::Scale, Column::SqlType};
  const VARTYPE types[] = {VT_BSTR, VT_BSTR, VT_BSTR, VT_I4, VT_I2, VT_I2, VT_I2, VT_I2};
  ColumnValues v{};
  EXPECT_EQ(column.calls.size(), 8u);
  for (size_t i = 0; i < column.calls.size() && i < 8; ++i) {
    const KoltRecordedCall& c = column.calls[i];
    EXPECT_EQ(c.id, order[i]);
    EXPECT_EQ(c.kind, DISPATCH_PROPERTYPUT);
    EXPECT_EQ(c.args.size(), 1u);
    if (c.args.size() != 1) continue;
    EXPECT_EQ(c.args[0].vt, types[i]) << "property " << order[i];
    if (c.args[0].vt == VT_BSTR) {
      std::string s(AfxBstrToString(c.args[0].bstrVal));
      (i == 0 ? v.owner : i == 1 ? v.table : v.name) = s;
    }
  }
  if (column.calls.size() == 8) {
    v.nLength = column.calls[3].args[0].lVal;
    v.nCcsid = column.calls[4].args[0].iVal;
    v.nPrecision = column.calls[5].args[0].iVal;
    v.nScale = column.calls[6].args[0].iVal;
    v.nSqlType = column.calls[7].args[0].iVal;
  }
  return v;
}

void ExpectSame(const ColumnValues& a, const ColumnValues& b) {
  EXPECT_EQ(a.owner, b.owner);
  EXPECT_EQ(a.table, b.table);
  EXPECT_EQ(a.name, b.name);
  EXPECT_EQ(a.nLength, b.nLength);
  EXPECT_EQ(a.nCcsid, b.nCcsid);
  EXPECT_EQ(a.nPrecision, b.nPrecision);
  EXPECT_EQ(a.nScale, b.nScale);
  EXPECT_EQ(a.nSqlType, b.nSqlType);
}

class KoltColumnArchive : public MessageBoxTest {
protected:
  void TearDown() override {
    IAColumns::EnableStoring(TRUE);
    MessageBoxTest::TearDown();
  }
};

TEST_F(KoltColumnArchive, GoldenRecordAndCallOrder) {
  CKoltFakeRef column(MakeSourceColumn({"O", "T", "N", 10, 1208, 0, 0, 453}));
  CKoltFakeRef columns(MakeCollection(1, {column.get()}));
  std::vector<BYTE> bytes = Store(columns);
  const std::vector<BYTE> golden = {
      0x01, 0x00,                    // count
      0x01, 'O', 0x01, 'T', 0x01, 'N',  // owner, table, name
      0x0A, 0x00, 0x00, 0x00,        // length
      0xB8, 0x04,                    // CCSID 1208
      0x00, 0x00, 0x00, 0x00,        // precision, scale
      0xC5, 0x01,                    // SQL type 453
      0xC0, 0xBD, 0xF0, 0xFF,        // what follows
  };
  EXPECT_EQ(bytes, golden);

  ASSERT_EQ(columns->calls.size(), 2u);
  EXPECT_EQ(columns->calls[0].id, Columns::Count);
  EXPECT_EQ(columns->calls[0].kind, DISPATCH_PROPERTYGET);
  EXPECT_EQ(columns->calls[1].id, Columns::Item);
  EXPECT_EQ(columns->calls[1].kind, DISPATCH_METHOD);
  EXPECT_EQ(columns->calls[1].args[0].vt, VT_I4);
  EXPECT_EQ(columns->calls[1].args[0].lVal, 0);
  std::vector<DISPID> asked;
  for (const KoltRecordedCall& c : column->calls) {
    EXPECT_EQ(c.kind, DISPATCH_PROPERTYGET);
    asked.push_back(c.id);
  }
  const std::vector<DISPID> order = {Error::IsError, Column::Owner,     Column::TableName, Column::Name,
                                     Column::Length, Column::Ccsid,     Column::Precision, Column::Scale,
                                     Column::SqlType};
  EXPECT_EQ(asked, order);
}

TEST_F(KoltColumnArchive, RoundTrips) {
  const std::string longName(300, 'x');         // a 16-bit string length
  const std::string hugeRemark(70000, 'y');      // a 32-bit string length
  const std::vector<std::vector<ColumnValues>> collections = {
      {},
      {{"OWNER", "TABLE", "COL", 4, 0, 9, 0, 496}},
      {{"甲方", "客戶資料", "名稱", 30, 1208, 0, 0, 449},
       {"", "", longName, 2147483647, -1, 31, 31, 485},
       {"Q", hugeRemark, "\"a b\"", 0, 0, -1, -32768, 404}},
  };
  for (const std::vector<ColumnValues>& values : collections) {
    SCOPED_TRACE(values.size());
    std::vector<CKoltFake*> sources, targets;
    for (const ColumnValues& v : values) sources.push_back(MakeSourceColumn(v));
    for (size_t i = 0; i < values.size(); ++i) targets.push_back(MakeTargetColumn());
    CKoltFakeRef from(MakeCollection(SHORT(values.size()), sources));
    CKoltFakeRef to(MakeCollection(0, targets));

    EXPECT_EQ(Load(to, Store(from)), 0xFFF0BDC0u);

    ASSERT_GE(to->calls.size(), 1u);
    EXPECT_EQ(to->calls[0].id, Columns::Count);
    EXPECT_EQ(to->calls[0].kind, DISPATCH_PROPERTYPUT);
    EXPECT_EQ(to->calls[0].args[0].vt, VT_I2);
    EXPECT_EQ(to->calls[0].args[0].iVal, SHORT(values.size()));
    EXPECT_EQ(to->calls.size(), 1 + values.size());  // then one Item per column
    for (size_t i = 0; i < values.size(); ++i) {
      EXPECT_EQ(targets[i]->calls[0].id, Error::IsError);
      targets[i]->calls.erase(targets[i]->calls.begin());
      ExpectSame(PutValues(*targets[i]), values[i]);
    }
    from->ForgetAnswers();
    to->ForgetAnswers();
    for (CKoltFake* p : sources) p->Release();
    for (CKoltFake* p : targets) p->Release();
  }
}

// Serialize stores unless storing was turned off; then it writes nothing
// and asks the collection nothing (the user program's side).
TEST_F(KoltColumnArchive, StoringCanBeTurnedOff) {
  CKoltFakeRef column(MakeSourceColumn({"O", "T", "N", 1, 0, 0, 0, 452}));
  CKoltFakeRef columns(MakeCollection(1, {column.get()}));
  EXPECT_EQ(Store(columns, true).size(), 24u);
  columns->calls.clear();
  IAColumns::EnableStoring(FALSE);
  EXPECT_EQ(Store(columns, true).size(), 4u);  // only what follows
  EXPECT_TRUE(columns->calls.empty());
}

// An error object in place of a column: its text is shown, nothing more is
// asked of the collection, and the records left are read past so that what
// follows the collection is still read right.
TEST_F(KoltColumnArchive, ErrorItemOnLoadShowsMessageAndStops) {
  std::vector<CKoltFake*> sources = {MakeSourceColumn({"O", "T", "A", 1, 0, 0, 0, 452}),
                                     MakeSourceColumn({"O", "T", "B", 2, 0, 0, 0, 452}),
                                     MakeSourceColumn({"O", "T", "C", 3, 0, 0, 0, 452})};
  CKoltFakeRef from(MakeCollection(3, sources));
  std::vector<BYTE> bytes = Store(from);

  CKoltFakeRef first(MakeTargetColumn());
  CKoltFakeRef error(CKoltFake::CreateError(-1, "無法建立欄位。"));
  CKoltFakeRef unused(MakeTargetColumn());
  CKoltFakeRef to(MakeCollection(0, {first.get(), error.get(), unused.get()}));
  ExpectMessageBox(IDOK, "無法建立欄位。");
  EXPECT_EQ(Load(to, bytes), 0xFFF0BDC0u);
  EXPECT_EQ(to->calls.size(), 3u);  // the count, items 0 and 1
  EXPECT_EQ(first->calls.size(), 9u);
  EXPECT_TRUE(unused->calls.empty());
  to->ForgetAnswers();
  EXPECT_EQ(error->GetRefCount(), 1u);
  for (CKoltFake* p : sources) p->Release();
}

// A column that cannot be read fails the store with the component's text.
TEST_F(KoltColumnArchive, ErrorItemOnStoreFailsWithItsText) {
  CKoltFakeRef error(CKoltFake::CreateError(-1, "欄位已不存在。"));
  CKoltFakeRef columns(MakeCollection(1, {error.get()}));
  try {
    Store(columns);
    FAIL() << "no exception";
  } catch (COleDispatchException* e) {
    EXPECT_STREQ(e->m_strDescription, "欄位已不存在。");
    e->Delete();
  }
  columns->ForgetAnswers();
  EXPECT_EQ(error->GetRefCount(), 1u);
}

// Damaged archives are refused with CArchiveException before the
// collection is touched, or, for a short record, before its properties are.
TEST_F(KoltColumnArchive, DamagedArchives) {
  const std::vector<BYTE> record = {0x01, 'O', 0x01, 'T', 0x01, 'N', 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xC4, 0x01};
  auto with = [&](std::vector<BYTE> head, size_t nRecordBytes) {
    head.insert(head.end(), record.begin(), record.begin() + nRecordBytes);
    return head;
  };
  struct Case {
    const char* pszWhat;
    std::vector<BYTE> bytes;
    size_t nCallsOnCollection;  // before the exception
  } cases[] = {
      {"negative count", with({0xFF, 0xFF}, record.size()), 0},
      {"count beyond the data", with({0xFF, 0x7F}, record.size()), 0},
      {"count of two, one record", with({0x02, 0x00}, record.size()), 0},
      {"short record", with({0x01, 0x00}, 10), 0},
      {"string running past the end", std::vector<BYTE>{0x01, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 'O', 'T', 'N', 0, 0, 0, 0, 0, 0, 0, 0, 0}, 2},
      {"missing count", {0x01}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pszWhat);
    CKoltFakeRef column(MakeTargetColumn());
    CKoltFakeRef columns(MakeCollection(0, {column.get()}));
    CMemFile file(const_cast<BYTE*>(c.bytes.data()), UINT(c.bytes.size()));
    CArchive ar(&file, CArchive::load);
    IAColumns target(columns, FALSE);
    try {
      target.Serialize(ar);
      ADD_FAILURE() << "no exception";
    } catch (CArchiveException* e) {
      e->Delete();
    }
    EXPECT_EQ(columns->calls.size(), c.nCallsOnCollection);
    // Only the error test, never a property, reached a column.
    EXPECT_LE(column->calls.size(), 1u);
    columns->ForgetAnswers();
  }
}

}  // namespace
