// The component's behaviour through the programs' own dispatch client, on
// every engine: describe, values of every type both ways, cursors (updatable
// with positioned changes, by position, with hold), static sections of a
// bound package, and failures as error objects with their codes and text.
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "foundations/KoltRowReader.h"
#include "foundations/SqlTime.h"
#include "foundations/SqlTimestamp.h"
#include "kolt/KoltCursor.h"
#include "kolt/dispatch/KoltWindowHooks.h"
#include "tests/foundations/KoltComponentSupport.h"

namespace koltcomponent {
namespace {

// Runs each test against SQLite and PostgreSQL through the same wrappers, so both engines have to
// give a caller the same behaviour, and tables of expected values spell out where they may differ.
// The fixture supplies a connected connection and an owner name of the test's own, which q() puts
// before each table name. Tests usually create and fill a table with Exec, then open a statement,
// fetch, and read cells. Statements of one connection share its unit of work, so a commit or
// rollback acts on all of them, cursors included. Failures come back as error objects, or are
// thrown as IAError pointers by the checked calls, and the catcher deletes them.
TEST_P(ComponentTest, DescribesEveryTypeCodeThroughColumns) {
  Exec("CREATE TABLE " + q("ALLTYPES") +
       " (C_DATE DATE NOT NULL, C_TIME TIME, C_TS TIMESTAMP, C_BLOB BLOB(1M), C_CLOB CLOB(1M), C_DBCLOB DBCLOB(1M), "
       "C_VARCHAR VARCHAR(20) NOT NULL, C_CHAR CHAR(10), C_LONGVARCHAR LONG VARCHAR, C_VARGRAPHIC VARGRAPHIC(12), "
       "C_GRAPHIC GRAPHIC(3), C_LONGVARGRAPHIC LONG VARGRAPHIC, C_FLOAT FLOAT, C_DECIMAL DECIMAL(7,2), C_BIGINT BIGINT, "
       "C_INTEGER INTEGER NOT NULL, C_SMALLINT SMALLINT, C_NUMERIC NUMERIC(9,3), C_BIT CHAR(8) FOR BIT DATA)");
  // This is 2^30 - 1. PostgreSQL reports it for the LOB columns declared as 1M, while SQLite keeps
  // the declared 1048576.
  constexpr long kLob = 1073741823;
  // The lowest bit of a type code says that the column may be NULL: C_DATE is NOT NULL and gives
  // 384, C_TIME allows NULL and gives 388 + 1 = 389. Where the engines' codes differ, as for
  // C_GRAPHIC with 469 and 453, both are listed.
  struct Row {
    const char* name;
    short sqlite, postgres;  // an engine without a type of its own reports the nearest
    long sqliteLength, postgresLength;
    short precision, scale, ccsid;
    bool unquoted;  // BoolProperty10: FALSE for character-like columns
    bool blob, clob, dbclob;
  } expected[] = {
      {"C_DATE", 384, 384, 10, 10, 0, 0, 0, true, false, false, false},
      {"C_TIME", 389, 389, 8, 8, 0, 0, 0, true, false, false, false},
      {"C_TS", 393, 393, 26, 26, 0, 0, 0, true, false, false, false},
      {"C_BLOB", 405, 405, 1048576, kLob, 0, 0, -1, true, true, false, false},
      {"C_CLOB", 409, 409, 1048576, kLob, 0, 0, 1208, true, false, true, false},
      {"C_DBCLOB", 413, 413, 1048576, kLob, 0, 0, 1208, true, false, false, true},
      {"C_VARCHAR", 448, 448, 20, 20, 0, 0, 1208, false, false, false, false},
      {"C_CHAR", 453, 453, 10, 10, 0, 0, 1208, false, false, false, false},
      {"C_LONGVARCHAR", 457, 457, 32700, 32700, 0, 0, 1208, false, false, false, false},
      {"C_VARGRAPHIC", 465, 449, 12, 12, 0, 0, 1208, false, false, false, false},
      {"C_GRAPHIC", 469, 453, 3, 3, 0, 0, 1208, false, false, false, false},
      {"C_LONGVARGRAPHIC", 473, 473, 16350, 16350, 0, 0, 1208, false, false, false, false},
      {"C_FLOAT", 481, 481, 8, 8, 53, 0, 0, true, false, false, false},
      {"C_DECIMAL", 485, 485, 7, 7, 7, 2, 0, true, false, false, false},
      {"C_BIGINT", 493, 493, 8, 8, 19, 0, 0, true, false, false, false},
      {"C_INTEGER", 496, 496, 4, 4, 10, 0, 0, true, false, false, false},
      {"C_SMALLINT", 501, 501, 2, 2, 5, 0, 0, true, false, false, false},
      {"C_NUMERIC", 505, 485, 9, 9, 9, 3, 0, true, false, false, false},
      {"C_BIT", 453, 449, 8, 8, 0, 0, -1, false, false, false, false},
  };
  auto s = NewStatement("SELECT A.* FROM " + q("ALLTYPES") + " A");
  // Preparing is enough to describe the result; the statement is not opened, and the table has no
  // rows.
  Outcome prepared = Take(s->Prepare());
  ASSERT_FALSE(prepared.error) << prepared;
  EXPECT_EQ(prepared.code, 0);
  std::unique_ptr<IAColumns> columns(s->GetColumnsChecked());
  // The loop pairs columns and expectations by position, so a differing count has to stop the test
  // here.
  ASSERT_EQ(columns->GetCount(), short(std::size(expected)));
  for (size_t i = 0; i < std::size(expected); ++i) {
    const Row& e = expected[i];
    SCOPED_TRACE(e.name);
    std::unique_ptr<IAColumn> c(columns->GetItemChecked(LONG(i)));
    short type = pg() ? e.postgres : e.sqlite;
    EXPECT_EQ(c->GetName(), e.name);
    EXPECT_EQ(c->GetSqlType(), type);
    EXPECT_EQ(c->GetLength(), pg() ? e.postgresLength : e.sqliteLength);
    EXPECT_EQ(c->GetPrecision(), e.precision);
    EXPECT_EQ(c->GetScale(), e.scale);
    EXPECT_EQ(c->GetCcsid(), e.ccsid);
    EXPECT_EQ(c->GetTableName(), "ALLTYPES");
    EXPECT_EQ(c->GetOwner(), m_owner.c_str());
    // Dropping the nullable bit lets one comparison cover both forms of a type: the long character
    // columns report 457 and 473 and become 456 and 472.
    int base = type & ~1;
    EXPECT_EQ(c->GetBoolProperty10() != FALSE, e.unquoted);
    // The length matters for character columns, not for the long ones.
    EXPECT_EQ(c->GetBoolProperty11() != FALSE, !e.unquoted && base != 456 && base != 472);
    EXPECT_EQ(c->GetBlobFlag17() != FALSE, e.blob);
    EXPECT_EQ(c->GetBlobFlag18() != FALSE, e.blob);
    EXPECT_EQ(c->GetClobFlag() != FALSE, e.clob);
    EXPECT_EQ(c->GetDbclobFlag() != FALSE, e.dbclob);
    EXPECT_FALSE(c->GetTypeName().IsEmpty());
    // A plain name in capitals that is no reserved word comes back without quotes even though a
    // quote character is offered.
    EXPECT_EQ(c->GetQuotedName('"'), e.name);
  }
  // Past the end: an error object, thrown by the checked accessor.
  EXPECT_THROW(
      {
        try {
          // The delete frees the column in case the call returns one instead of throwing, so the
          // failing path does not leak either.
          delete columns->GetItemChecked(LONG(std::size(expected)));
        } catch (IAError* e) {
          EXPECT_NE(e->GetDescription().Find("沒有指定的這一欄"), -1);
          delete e;
          // The error object has been deleted by now, so an int is thrown in its place for
          // EXPECT_THROW to recognise.
          throw 1;
        }
      },
      int);
}

TEST_P(ComponentTest, ValuesOfEveryTypeGoInThroughHostVariablesAndComeBackAsCallersExpect) {
  Exec("CREATE TABLE " + q("HV") +
       " (K INTEGER, C CHAR(5), V VARCHAR(20), NU NUMERIC(9,3), DE DECIMAL(7,2), I INTEGER, B BIGINT, S SMALLINT, "
       "F FLOAT, D DATE, T TIME, TS TIMESTAMP, BY BLOB(1K), BIT CHAR(4) FOR BIT DATA)");
  auto ins = NewStatement("INSERT INTO " + q("HV") + " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
  IAHostVariables vars(ins->HostVariables(KoltMissingArg()));
  // Each Add returns a reference that Take releases at once; the variables stay with the statement
  // and are reached by position from then on.
  for (int i = 0; i < 14; ++i) Take(vars.Add());
  EXPECT_EQ(vars.GetCount(), 14);
  const COleVariant mode{LONG(KoltDispatch::kSetterMode)};
  // Every call asks the statement for the variable again and wraps it anew, so a setter works on
  // the statement's own variable and not on a copy kept by the test.
  auto var = [&](long i) { return std::make_unique<IAHostVariable>(ins->HostVariables(COleVariant(i))); };
  // The length is given because the first byte is zero; built from the literal alone the string
  // would be empty.
  std::string bytes("\x00\x01\xfe\xff", 4);
  COleVariant byteArray(reinterpret_cast<const BYTE*>(bytes.data()), int(bytes.size()));
  // The setters are stored as functions so that they run one by one in the loop, each with its own
  // name in the failure message.
  struct Set {
    const char* what;
    std::function<LPDISPATCH()> call;
  } sets[] = {
      {"K", [&] { return var(0)->SetInteger(COleVariant(LONG(1)), mode); }},
      {"C", [&] { return var(1)->SetChar(COleVariant("ab"), mode); }},
      {"V", [&] { return var(2)->SetVarchar(COleVariant("héllo wörld"), mode); }},
      {"NU", [&] { return var(3)->SetNumeric(COleVariant("123456.789"), COleVariant(short(9)), COleVariant(short(3)), mode); }},
      {"DE", [&] { return var(4)->SetDecimal(COleVariant("-12.5"), COleVariant(short(7)), COleVariant(short(2)), mode); }},
      {"I", [&] { return var(5)->SetInteger(COleVariant(LONG(-7)), mode); }},
      {"B", [&] { return var(6)->SetInteger(COleVariant("9000000000"), mode); }},
      {"S", [&] { return var(7)->SetSmallint(COleVariant(short(32000)), mode); }},
      {"F", [&] { return var(8)->SetFloat(COleVariant(2.5), mode); }},
      {"D", [&] { return var(9)->SetDate(COleVariant("2024-02-29"), mode); }},
      {"T", [&] { return var(10)->SetTime(COleVariant("13.05.09"), mode); }},
      {"TS", [&] { return var(11)->SetTimestamp(COleVariant("2024-02-29-13.05.09.123456"), mode); }},
  };
  for (const Set& s : sets) {
    Outcome o = Take(s.call());
    EXPECT_TRUE(o.nothing) << s.what << ": " << o;
  }
  // The bytes go in without a typed setter: the type code is set first and tells whether the same
  // array is meant as a BLOB or as a CHAR.
  var(12)->SetSqlType(404);
  var(12)->SetValue(byteArray);
  var(13)->SetSqlType(453);
  var(13)->SetValue(byteArray);
  Outcome first = Take(ins->Execute());
  ASSERT_FALSE(first.error) << first;
  // Executing again reuses the bound values, so the table now holds two rows with K = 1. The NULL
  // row gets K = 3, and ORDER BY K puts it last.
  EXPECT_EQ(IASqlStatus(ins->Execute(), TRUE).GetRowCount(), 1);  // a second row, the same values

  // A third row of NULLs: SetValue with VT_EMPTY and typed setters with an empty value.
  Take(var(0)->SetInteger(COleVariant(LONG(3)), mode));
  for (long i = 1; i < 14; ++i) {
    auto v = var(i);
    // Odd positions become NULL through an empty VARIANT and even ones through the VARCHAR setter,
    // so a NULL given as VARCHAR must also be accepted by the numeric, date and BLOB columns.
    if (i % 2) v->SetValue(COleVariant());
    else Take(v->SetVarchar(COleVariant(), mode));
  }
  Outcome third = Take(ins->Execute());
  ASSERT_FALSE(third.error) << third;

  auto sel = NewStatement("SELECT C, V, NU, DE, I, B, S, F, D, T, TS, BY, BIT FROM " + q("HV") + " ORDER BY K");
  ASSERT_FALSE(Take(sel->Open()).error);
  std::unique_ptr<IASqlStatus> status(sel->FetchNextChecked());
  ASSERT_EQ(status->GetSqlCode(), 0);
  // The expected text differs from the input where the column's type shapes it: "ab" in CHAR(5) is
  // padded to five characters, and -12.5 in DECIMAL(7,2) returns as "-12.50". A null text marks
  // the BLOB, whose locator cannot be predicted; later loops use that to skip it.
  struct Expect {
    VARTYPE vt;
    const char* text;  // the value as text; for bytes their hex
  } expected[] = {
      {VT_BSTR, "ab   "},
      {VT_BSTR, "héllo wörld"},
      {VT_BSTR, "123456.789"},
      {VT_BSTR, "-12.50"},
      {VT_I4, "-7"},
      {VT_BSTR, "9000000000"},
      {VT_I2, "32000"},
      {VT_R8, "2.5"},
      {VT_BSTR, "2024-02-29"},
      {VT_BSTR, "13.05.09"},
      {VT_BSTR, "2024-02-29-13.05.09.123456"},
      {VT_I4, nullptr},  // a BLOB arrives as a locator
      {VARTYPE(VT_ARRAY | VT_UI1), "0001FEFF"},
  };
  for (size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(i);
    COleVariant v = sel->GetValueChecked(LONG(i));
    const Expect& e = expected[i];
    ASSERT_EQ(v.vt, e.vt);
    if (e.vt == VT_BSTR) {
      // The string is built with its stored length, so a NUL inside the value would not cut the
      // comparison short.
      EXPECT_EQ(std::string(v.bstrVal, SysStringLen(v.bstrVal)), e.text);
    }
    if (e.vt == VT_I4 && e.text) {
      EXPECT_EQ(v.lVal, std::atol(e.text));
    }
    if (e.vt == VT_I2) {
      EXPECT_EQ(v.iVal, std::atoi(e.text));
    }
    if (e.vt == VT_R8) {
      EXPECT_EQ(v.dblVal, 2.5);
    }
    if (e.vt == (VT_ARRAY | VT_UI1)) {
      LONG hi = -1;
      SafeArrayGetUBound(v.parray, 1, &hi);
      // The upper bound is the last index, so 3 means the four bytes that went in.
      ASSERT_EQ(hi, 3);
      unsigned char* p = nullptr;
      SafeArrayAccessData(v.parray, reinterpret_cast<void**>(&p));
      EXPECT_EQ(std::string(reinterpret_cast<char*>(p), 4), bytes);
      SafeArrayUnaccessData(v.parray);
    }
  }
  // The BLOB's locator turns into a file holding the bytes.
  COleVariant locator = sel->GetValueChecked(11);
  COleVariant file;
  // The conversion writes the BLOB to a file and answers its path as a string. The file is left to
  // the caller, and the test removes it after reading.
  Outcome converted = Take(m_conn.ConvertValue(960, locator, &file));
  ASSERT_TRUE(converted.nothing) << converted;
  ASSERT_EQ(file.vt, VT_BSTR);
  std::string path(file.bstrVal, SysStringLen(file.bstrVal));
  std::ifstream in(path, std::ios::binary);
  std::stringstream content;
  content << in.rdbuf();
  EXPECT_EQ(content.str(), bytes);
  std::filesystem::remove(path);
  // The locator goes back in through a host variable, standing for the bytes.
  {
    auto copy = NewStatement("INSERT INTO " + q("HV") + " (K, BY) VALUES (?, ?)");
    IAHostVariables copyVars(copy->HostVariables(KoltMissingArg()));
    Take(IAHostVariable(copyVars.Add()).SetInteger(COleVariant(LONG(4)), mode));
    IAHostVariable lob(copyVars.Add());
    // The type is set to the locator's code before the locator itself, so the number is taken as a
    // reference to a BLOB and not as an integer.
    lob.SetSqlType(960);
    Outcome bound = Take(lob.SetLocator(locator, mode));
    ASSERT_TRUE(bound.nothing) << bound;
    Outcome copied = Take(copy->Execute());
    ASSERT_FALSE(copied.error) << copied;
    auto check = NewStatement("SELECT BY FROM " + q("HV") + " WHERE K = 4");
    std::unique_ptr<IASqlStatus>(check->OpenChecked());
    ASSERT_EQ(Take(check->Fetch(COleVariant(LONG(-1)))).code, 0);
    COleVariant copyFile;
    // The conversion above was asked for with 960 and this one with 404; both codes turn a locator
    // into a file.
    ASSERT_TRUE(Take(m_conn.ConvertValue(404, check->GetValueChecked(0), &copyFile)).nothing);
    std::string copyPath(copyFile.bstrVal, SysStringLen(copyFile.bstrVal));
    std::ifstream copyIn(copyPath, std::ios::binary);
    std::stringstream copyContent;
    copyContent << copyIn.rdbuf();
    EXPECT_EQ(copyContent.str(), bytes);
    std::filesystem::remove(copyPath);
    Take(check->Close());
  }
  // FLOAT and DECIMAL values become display text.
  COleVariant shown;
  EXPECT_TRUE(Take(m_conn.ConvertValue(480, COleVariant(2.5), &shown)).nothing);
  EXPECT_EQ(CString(shown.bstrVal), "2.5");
  EXPECT_TRUE(Take(m_conn.ConvertValue(484, COleVariant(-12.5), &shown)).nothing);
  EXPECT_EQ(CString(shown.bstrVal), "-12.5");
  // An unknown locator is an error object.
  Outcome bad = Take(m_conn.ConvertValue(960, COleVariant(LONG(999999)), &shown));
  EXPECT_TRUE(bad.error);
  EXPECT_EQ(bad.code, -423);

  // The whole row as an object.
  {
    COleVariant rowValue = sel->GetValue(KoltMissingArg());
    ASSERT_EQ(rowValue.vt, VT_DISPATCH);
    // The VARIANT owns the row object and releases it, so the wrapper must not: with TRUE the
    // reference would be dropped twice.
    IARow row(rowValue.pdispVal, FALSE);
    COleVariant item = row.GetItem(COleVariant(LONG(4)));
    EXPECT_EQ(item.vt, VT_I4);
    EXPECT_EQ(item.lVal, -7);
    // A position past the end is answered inside the VARIANT, as an error object, and not by an
    // exception; a caller has to look at the type before using the value.
    COleVariant past = row.GetItem(COleVariant(LONG(99)));
    ASSERT_EQ(past.vt, VT_DISPATCH);
    EXPECT_TRUE(IAError(past.pdispVal, FALSE).GetIsError());
  }
  // Every value in one call (column -1), each what its column's own GetValue
  // answers, whatever its type.
  const auto same = [](const VARIANT& a, const VARIANT& b) {
    if (a.vt != b.vt) return false;
    switch (a.vt) {
      case VT_EMPTY: return true;
      case VT_I2: return a.iVal == b.iVal;
      case VT_I4: return a.lVal == b.lVal;
      case VT_R8: return a.dblVal == b.dblVal;
      case VT_BSTR:
        return std::string(a.bstrVal, SysStringLen(a.bstrVal)) == std::string(b.bstrVal, SysStringLen(b.bstrVal));
      case VT_ARRAY | VT_UI1: {
        const auto bytes = [](SAFEARRAY* p) {
          LONG lo = 0, hi = -1;
          SafeArrayGetLBound(p, 1, &lo);
          SafeArrayGetUBound(p, 1, &hi);
          void* data = nullptr;
          SafeArrayAccessData(p, &data);
          // Both bounds are inclusive, hence the + 1: bounds 0 and 3 give four bytes, and an empty
          // array with bounds 0 and -1 gives none.
          std::string out(static_cast<const char*>(data), size_t(hi - lo + 1));
          SafeArrayUnaccessData(p);
          return out;
        };
        return bytes(a.parray) == bytes(b.parray);
      }
      // A type not listed counts as different, so an error object in place of a value cannot pass
      // as a match.
      default: return false;
    }
  };
  std::vector<COleVariant> whole;
  sel->GetRowValuesChecked(whole);
  ASSERT_EQ(whole.size(), std::size(expected));
  for (long i = 0; i < long(whole.size()); ++i) {
    // A LOB's locator is a new one each time it is asked for.
    if (!expected[i].text) continue;
    EXPECT_TRUE(same(whole[size_t(i)], sel->GetValueChecked(i))) << i;
  }
  // GetValue and the whole row take their values without a dispatch call:
  // the call's own.
  COleVariant rowViaCall;
  // Going through InvokeHelper forces a real dispatch call. Its answer is held against the
  // wrapper's direct way, so the two cannot drift apart unnoticed.
  sel->InvokeHelper(KoltDispatch::Statement::Value, DISPATCH_METHOD, VT_VARIANT, static_cast<VARIANT*>(&rowViaCall),
                    VTS_VARIANT, COleVariant(LONG(-1)));
  // Column -1 asks for the whole row, which arrives as an array of VARIANTs, one for each selected
  // column.
  ASSERT_EQ(rowViaCall.vt, VT_ARRAY | VT_VARIANT);
  ASSERT_EQ(rowViaCall.parray->rgsabound[0].cElements, whole.size());
  for (long i = 0; i < long(std::size(expected)); ++i) {
    if (!expected[i].text) continue;
    COleVariant viaCall;
    sel->InvokeHelper(KoltDispatch::Statement::Value, DISPATCH_METHOD, VT_VARIANT, static_cast<VARIANT*>(&viaCall),
                      VTS_VARIANT, COleVariant(i));
    EXPECT_TRUE(same(viaCall, sel->GetValue(COleVariant(i)))) << i;
    EXPECT_TRUE(same(static_cast<const VARIANT*>(rowViaCall.parray->pvData)[i], whole[size_t(i)])) << i;
  }

  // The cursor stands on the first row with K = 1. The first of these two fetches reaches its
  // duplicate and the second reaches the row of NULLs; K is not selected, so all 13 cells are
  // empty there.
  ASSERT_EQ(Take(sel->Fetch(COleVariant(LONG(-1)))).code, 0);
  ASSERT_EQ(Take(sel->Fetch(COleVariant(LONG(-1)))).code, 0);
  for (long i = 0; i < long(std::size(expected)); ++i) EXPECT_EQ(sel->GetValueChecked(i).vt, VT_EMPTY) << i;
  sel->GetRowValuesChecked(whole);
  // NULLs keep their places: the vector still has an entry for each column, and only the entries
  // are empty.
  ASSERT_EQ(whole.size(), std::size(expected));
  for (const COleVariant& v : whole) EXPECT_EQ(v.vt, VT_EMPTY);
  Take(sel->Close());
  // Without a current row the error object is thrown, as GetValueChecked throws it.
  bool thrown = false;
  try {
    sel->GetRowValuesChecked(whole);
  } catch (IAError* e) {
    thrown = true;
    delete e;
  }
  EXPECT_TRUE(thrown);
  // The caller's vector keeps no value of an earlier row.
  EXPECT_TRUE(whole.empty());

  // A file written by another program can hold more than an INTEGER column
  // takes: a value past 32 bits arrives whole, as text, never cut to VT_I4.
  if (!pg()) {
    // The component's unit of work has to end first. SQLite lets one connection write at a time,
    // so the other program's insert would be refused while this one still holds its changes.
    Commit();
    ExecOutsideComponent("INSERT INTO HV (K) VALUES (9000000000)");
    // The component's own rows have K values of 1, 1, 3 and 4, so the condition picks just the row
    // written from outside. Its value, 9000000000, lies above 2147483647, the largest a VT_I4
    // holds.
    auto big = Rows("SELECT K FROM " + q("HV") + " WHERE K > 5");
    ASSERT_EQ(big.size(), 1u);
    EXPECT_EQ(big[0][0], "9000000000");
  }

  // Values the server would refuse are refused before they reach it.
  struct Bad {
    const char* what;
    std::function<LPDISPATCH()> call;
    long code;
  } bads[] = {
      {"date", [&] { return var(9)->SetDate(COleVariant("2023-02-29"), mode); }, -181},
      {"date text", [&] { return var(9)->SetDate(COleVariant("29.02.2024"), mode); }, -180},
      {"time", [&] { return var(10)->SetTime(COleVariant("24.00.01"), mode); }, -181},
      {"time text", [&] { return var(10)->SetTime(COleVariant("noon"), mode); }, -180},
      {"timestamp", [&] { return var(11)->SetTimestamp(COleVariant("2023-02-29-00.00.00.000000"), mode); }, -181},
      {"timestamp text", [&] { return var(11)->SetTimestamp(COleVariant("2024-02-29-13.05.09.12345x"), mode); }, -180},
      {"smallint", [&] { return var(7)->SetSmallint(COleVariant(LONG(70000)), mode); }, -413},
      {"integer", [&] { return var(5)->SetInteger(COleVariant("twelve"), mode); }, -420},
      {"decimal", [&] { return var(4)->SetDecimal(COleVariant("123456.7"), COleVariant(short(7)), COleVariant(short(2)), mode); }, -413},
  };
  for (const Bad& b : bads) {
    Outcome o = Take(b.call());
    EXPECT_TRUE(o.error) << b.what;
    EXPECT_EQ(o.code, b.code) << b.what << ": " << o;
    EXPECT_NE(o.text.find("SQLCODE"), std::string::npos) << o.text;
  }
}

TEST_P(ComponentTest, DatesTimesAndTimestampsTravelInTheSystemsOwnForms) {
  Exec("CREATE TABLE " + q("DT") + " (K INTEGER, D DATE, T TIME, TS TIMESTAMP)");
  // Literals as the system's SQL writes them; what comes back is read as the system reads it.
  struct Row {
    const char* date;
    const char* time;
    const char* timestamp;
  } written[] = {
      {"2024-02-29", "00.00.00", "2024-02-29-00.00.00.000000"},
      {"1999-12-31", "23.59.59", "1999-12-31-23.59.59.999999"},
      {"2001-01-01", "13.05.09", "2001-01-01-13.05.09.000120"},
  };
  int k = 0;
  for (const Row& r : written)
    Exec("INSERT INTO " + q("DT") + " VALUES (" + std::to_string(++k) + ", '" + r.date + "', '" + r.time + "', '" +
         r.timestamp + "')");
  Exec("INSERT INTO " + q("DT") + " VALUES (4, CURRENT DATE, CURRENT TIME, CURRENT TIMESTAMP)");
  auto got = Rows("SELECT D, T, TS FROM " + q("DT") + " ORDER BY K");
  ASSERT_EQ(got.size(), 4u);
  for (size_t i = 0; i < got.size(); ++i) {
    SCOPED_TRACE(i);
    // The fourth row was filled from the current registers, so its values cannot be foretold; it
    // takes part only in the parse and format check below.
    if (i < std::size(written)) {
      EXPECT_EQ(got[i][0], written[i].date);
      EXPECT_EQ(got[i][1], written[i].time);
      EXPECT_EQ(got[i][2], written[i].timestamp);
    }
    // Fetched values are read in the server's style and written back unchanged.
    CSqlTimestamp ts{};
    // Parse and Format are given the same style, so a value that comes back unchanged shows that
    // no digit of the fraction was lost or rounded.
    ASSERT_TRUE(ts.Parse(got[i][2].c_str(), 0)) << got[i][2];
    CString again;
    ts.Format(again, 0);
    EXPECT_EQ(std::string(again.GetString()), got[i][2]);
    CSqlTime t{};
    ASSERT_TRUE(t.Parse(got[i][1].c_str(), 0)) << got[i][1];
    t.Format(again, 0);
    EXPECT_EQ(std::string(again.GetString()), got[i][1]);
  }

  // A host variable, a literal and the register compare as the values they hold.
  auto sel = NewStatement("SELECT K FROM " + q("DT") + " WHERE TS > ? AND TS <= CURRENT TIMESTAMP AND "
                          "T >= '13.05.09' AND K <> 4 ORDER BY TS");
  const COleVariant mode{LONG(KoltDispatch::kSetterMode)};
  // The temporary wrappers are gone after this statement, while the variable and its value stay
  // with the SELECT.
  Outcome set = Take(IAHostVariable(IAHostVariables(sel->HostVariables(KoltMissingArg())).Add())
                         .SetTimestamp(COleVariant("1999-12-31-23.59.59.999998"), mode));
  ASSERT_TRUE(set.nothing) << set;
  ASSERT_FALSE(Take(sel->Open()).error);
  std::vector<long> keys;
  while (Take(sel->Fetch(COleVariant(LONG(-1)))).code == 0) keys.push_back(sel->GetValueChecked(0).lVal);
  Take(sel->Close());
  EXPECT_EQ(keys, (std::vector<long>{2, 3}));
}

TEST_P(ComponentTest, UpdatableCursorChangesTheRowItStandsOnThroughItsCursorName) {
  Exec("CREATE TABLE " + q("U") + " (ID INTEGER NOT NULL, NAME VARCHAR(10))");
  for (int i = 1; i <= 3; ++i) Exec("INSERT INTO " + q("U") + " VALUES (" + std::to_string(i) + ", 'n" + std::to_string(i) + "')");
  // The rows are committed before the cursor opens, because a commit later on would close a cursor
  // without hold.
  Commit();
  auto cursor = NewStatement("SELECT ID, NAME FROM " + q("U") + " ORDER BY ID FOR UPDATE OF NAME");
  ASSERT_FALSE(Take(cursor->Open()).error);
  // The name is read after Open; other statements of the same connection use it to reach the row
  // this cursor stands on.
  CString name = cursor->GetCursorName();
  ASSERT_FALSE(name.IsEmpty());
  ASSERT_EQ(Take(cursor->Fetch(COleVariant(LONG(-1)))).code, 0);
  Outcome updated = Run("UPDATE " + q("U") + " SET NAME = 'changed' WHERE CURRENT OF " + name.GetString());
  ASSERT_FALSE(updated.error) << updated;
  {
    // The same row is changed a second time without a fetch between, so a positioned update has to
    // leave the cursor where it was.
    auto up = NewStatement("UPDATE " + q("U") + " SET NAME = 'again' WHERE CURRENT OF " + std::string(name));
    std::unique_ptr<IASqlStatus> st(up->ExecuteChecked());
    EXPECT_EQ(st->GetRowCount(), 1);
  }
  // Moves on to ID 2, so the delete below removes that row and the changed ID 1 stays.
  ASSERT_EQ(Take(cursor->Fetch(COleVariant(LONG(-1)))).code, 0);
  EXPECT_FALSE(Run("DELETE FROM " + q("U") + " WHERE CURRENT OF " + std::string(name)).error);
  // Deleted: the cursor no longer stands on a row.
  Outcome gone = Run("DELETE FROM " + q("U") + " WHERE CURRENT OF " + std::string(name));
  EXPECT_TRUE(gone.error);
  EXPECT_EQ(gone.code, -508);
  Take(cursor->Close());
  Commit();
  auto rows = Rows("SELECT ID, NAME FROM " + q("U") + " ORDER BY ID");
  // IDs 1 and 3 remain. The first carries "again", the later of its two updates.
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0][1], "again");
  EXPECT_EQ(rows[1][0], "3");

  // A read-only cursor changes nothing.
  auto ro = NewStatement("SELECT ID, NAME FROM " + q("U") + " FOR UPDATE OF NAME");
  // The SQL still says FOR UPDATE; the property set before Open wins over it, and the positioned
  // update is refused with -510.
  ro->SetReadOnly(TRUE);
  ASSERT_FALSE(Take(ro->Open()).error);
  ASSERT_EQ(Take(ro->Fetch(COleVariant(LONG(-1)))).code, 0);
  Outcome refused = Run("UPDATE " + q("U") + " SET NAME = 'x' WHERE CURRENT OF " + std::string(ro->GetCursorName()));
  EXPECT_TRUE(refused.error);
  EXPECT_EQ(refused.code, -510);
  Take(ro->Close());
}

TEST_P(ComponentTest, FetchesByPositionAndReportsTheEndWithSqlcode100) {
  Exec("CREATE TABLE " + q("P") + " (N INTEGER)");
  // The value is ten times the row's position, so a value read back tells which row the cursor is
  // on.
  for (int i = 0; i < 5; ++i) Exec("INSERT INTO " + q("P") + " VALUES (" + std::to_string(i * 10) + ")");
  // The same steps run for both kinds, since a cursor that is not scrollable must also answer a
  // fetch to an earlier position.
  for (BOOL scrollable : {FALSE, TRUE}) {
    SCOPED_TRACE(scrollable ? "scrollable" : "forward only");
    auto s = NewStatement("SELECT N FROM " + q("P") + " ORDER BY N");
    s->SetBoolProperty10(scrollable);
    std::unique_ptr<IASqlStatus>(s->OpenChecked());
    // Positions count from zero, and -1 means the row after the current one. The steps go back
    // from 3 to 1, read 1 twice, run off the end from 4, return to row 0, move on to row 1 with
    // its value of 10, and end at position 9, which five rows do not have.
    struct Step {
      long position;
      long sqlcode;
      long value;
    } steps[] = {{3, 0, 30}, {1, 0, 10}, {1, 0, 10}, {4, 0, 40}, {-1, 100, 0}, {0, 0, 0}, {-1, 0, 10}, {9, 100, 0}};
    for (const Step& st : steps) {
      std::unique_ptr<IASqlStatus> status(s->FetchRowChecked(st.position));
      ASSERT_EQ(status->GetSqlCode(), st.sqlcode) << "at " << st.position;
      if (st.sqlcode == 0) {
        EXPECT_EQ(s->GetValueChecked(0).lVal, st.value) << "at " << st.position;
      }
    }
    std::unique_ptr<IASqlStatus>(s->CloseChecked());
  }
  // At the end of the data the message-box fetch returns the status, not
  // nothing. The bound comes in through a "&Name" parameter's text.
  auto s = NewStatement("SELECT N FROM " + q("P") + " WHERE N > &Low ORDER BY N");
  // The parameter's text goes in for &Low, so the condition becomes N > 25 and leaves 30 and 40.
  IAParameter(s->Parameters(COleVariant(LONG(0)))).SetValue("25");
  std::unique_ptr<IASqlStatus>(s->OpenChecked());
  for (long expected : {30L, 40L}) {
    std::unique_ptr<IASqlStatus> st(s->FetchNextWithMessage());
    ASSERT_TRUE(st);
    EXPECT_EQ(st->GetSqlCode(), 0);
    EXPECT_EQ(s->GetValueChecked(0).lVal, expected);
  }
  std::unique_ptr<IASqlStatus> end(s->FetchNextWithMessage());
  ASSERT_TRUE(end);
  EXPECT_EQ(end->GetSqlCode(), KoltDispatch::kSqlCodeNoMoreRows);
  EXPECT_FALSE(end->GetMessageText().IsEmpty());
  // No row under the cursor: GetValue answers an error object in the VARIANT.
  try {
    // The cursor has passed the last row, so the call must throw; if it returns, ADD_FAILURE
    // reports it, as the catch block would not run at all.
    s->GetValueChecked(0);
    ADD_FAILURE() << "no error object";
  } catch (IAError* e) {
    EXPECT_EQ(e->GetCode(), -508);
    delete e;
  }
}

// The statement's cursor without dispatch calls fetches as Fetch does;
// where there is no value to give it declines and leaves the VARIANTs
// empty, and GetValue then answers the dispatch call's error object.
TEST_P(ComponentTest, TheCursorWithoutDispatchCallsLeavesACellWithoutAValueToTheCallsError) {
  Exec("CREATE TABLE " + q("CV") + " (N INTEGER)");
  Exec("INSERT INTO " + q("CV") + " VALUES (7)");
  auto s = NewStatement("SELECT N FROM " + q("CV"));
  void* p = nullptr;
  // QueryInterface adds a reference that no wrapper looks after, so it is released by hand at the
  // end of the test.
  ASSERT_EQ(LPDISPATCH(*s)->QueryInterface(IID_IKoltCursor, &p), S_OK);
  IKoltCursor* cells = static_cast<IKoltCursor*>(p);
  // Checks one missing value from both sides: the direct call returns S_FALSE and leaves the
  // VARIANT empty, then GetValue for the same column must answer an error object with the given
  // code.
  const auto declines = [&](LONG column, long code) {
    COleVariant v;
    EXPECT_EQ(cells->GetCellValue(column, &v), S_FALSE);
    EXPECT_EQ(v.vt, VT_EMPTY);
    // The whole-row checks run for column 0 alone. For the column past the end there is a current
    // row, so its width would be 1 and not -1.
    if (column == 0) {
      EXPECT_EQ(cells->GetRowWidth(), -1);
      EXPECT_EQ(cells->GetRowValues(&v, 1), S_FALSE);
      EXPECT_EQ(v.vt, VT_EMPTY);
    }
    COleVariant answer = s->GetValue(COleVariant(column));
    ASSERT_EQ(answer.vt, VT_DISPATCH);
    IAError error(answer.pdispVal, FALSE);
    EXPECT_TRUE(error.GetIsError());
    EXPECT_EQ(error.GetCode(), code);
  };
  {
    SCOPED_TRACE("not open");
    declines(0, -501);
  }
  std::unique_ptr<IASqlStatus>(s->OpenChecked());
  {
    SCOPED_TRACE("before the first row");
    declines(0, -508);
  }
  // The row is reached by a plain dispatch call and read through the interface below, so both must
  // share one cursor position.
  LPDISPATCH first = nullptr;  // through the dispatch call itself
  s->InvokeHelper(KoltDispatch::Statement::Fetch, DISPATCH_METHOD, VT_DISPATCH, &first, VTS_VARIANT,
                  COleVariant(LONG(-1)));
  ASSERT_EQ(Take(first).code, 0);
  COleVariant seven;
  ASSERT_EQ(cells->GetCellValue(0, &seven), S_OK);
  EXPECT_EQ(seven.vt, VT_I4);
  EXPECT_EQ(seven.lVal, 7);
  ASSERT_EQ(cells->GetRowWidth(), 1);
  COleVariant row[2];
  // The count offered has to equal the row's width. Two places for a row of one column are
  // declined, and nothing is written, not even to the first.
  EXPECT_EQ(cells->GetRowValues(row, 2), S_FALSE);  // not the row's width
  EXPECT_EQ(row[0].vt, VT_EMPTY);
  ASSERT_EQ(cells->GetRowValues(row, 1), S_OK);
  EXPECT_EQ(row[0].vt, VT_I4);
  EXPECT_EQ(row[0].lVal, 7);
  {
    SCOPED_TRACE("past the last column");
    declines(1, -206);
  }
  // The next row without a dispatch call: the status Fetch answers.
  IDispatch* end = nullptr;
  // Reaching the end is no failure of the call: it returns S_OK with a status object that carries
  // the end code.
  ASSERT_EQ(cells->FetchNext(&end), S_OK);
  ASSERT_TRUE(end);
  EXPECT_EQ(IASqlStatus(end).GetSqlCode(), KoltDispatch::kSqlCodeNoMoreRows);
  {
    SCOPED_TRACE("after the last row");
    declines(0, -508);
  }
  cells->Release();
}

// Cells read one at a time answer the row the cursor last fetched, in the
// forms of its own columns: a cursor opened again at the same position, or
// on other text with other types, answers its own values, whichever way
// the row was reached.
TEST_P(ComponentTest, CellsReadOneAtATimeFollowEveryFetchAndOpen) {
  Exec("CREATE TABLE " + q("HR") + " (N INTEGER, C CHAR(4), D DECIMAL(5,1))");
  Exec("INSERT INTO " + q("HR") + " VALUES (1, 'a', 1.5)");
  Exec("INSERT INTO " + q("HR") + " VALUES (2, NULL, 2.5)");
  auto s = NewStatement("SELECT N, C, D FROM " + q("HR") + " ORDER BY N");
  // Puts the three cells of the current row into one string, with "-" for NULL and "|" after each,
  // so a row left over from an earlier fetch shows up in a single comparison.
  const auto cells = [&] {
    std::string all;
    for (LONG i = 0; i < 3; ++i) {
      COleVariant v = s->GetValueChecked(i);
      all += v.vt == VT_EMPTY ? "-" : v.vt == VT_I4 ? std::to_string(v.lVal) : std::string(AfxBstrToString(v.bstrVal));
      all += "|";
    }
    return all;
  };
  std::unique_ptr<IASqlStatus>(s->OpenChecked());
  ASSERT_EQ(Take(s->Fetch(COleVariant(LONG(-1)))).code, 0);
  // CHAR(4) pads its values, so 'a' arrives followed by three spaces.
  EXPECT_EQ(cells(), "1|a   |1.5|");
  EXPECT_EQ(cells(), "1|a   |1.5|");  // read again
  ASSERT_EQ(Take(s->Fetch(COleVariant(LONG(-1)))).code, 0);
  EXPECT_EQ(cells(), "2|-|2.5|");
  ASSERT_EQ(Take(s->Fetch(COleVariant(LONG(0)))).code, 0);  // back, through the dispatch call
  EXPECT_EQ(cells(), "1|a   |1.5|");
  Take(s->Close());
  // The row is changed while the cursor is closed. Reopened, the cursor stands at the same
  // position as before, so a value kept by position alone would still show 'a' and 1.5.
  Exec("UPDATE " + q("HR") + " SET C = 'bb', D = 9.5 WHERE N = 1");
  std::unique_ptr<IASqlStatus>(s->OpenChecked());
  ASSERT_EQ(Take(s->Fetch(COleVariant(LONG(-1)))).code, 0);
  EXPECT_EQ(cells(), "1|bb  |9.5|");
  Take(s->Close());
  // The columns change places, so column 0 turns from INTEGER into DECIMAL; a form remembered from
  // the former text would misread it.
  s->SetSqlText(("SELECT D, N, C FROM " + q("HR") + " ORDER BY N").c_str());
  std::unique_ptr<IASqlStatus>(s->OpenChecked());
  ASSERT_EQ(Take(s->Fetch(COleVariant(LONG(-1)))).code, 0);
  EXPECT_EQ(cells(), "9.5|1|bb  |");
  Take(s->Close());
  try {
    // A closed cursor gives -501, unlike an open one without a row, which gives -508.
    s->GetValueChecked(0);
    ADD_FAILURE() << "a closed cursor's value";
  } catch (IAError* e) {
    EXPECT_EQ(e->GetCode(), -501);
    delete e;
  }
}

// The wrapper keeps the statement's cursor while it holds the statement,
// and lets it go with it: it never keeps the statement alive on its own.
TEST_P(ComponentTest, TheWrapperKeepsTheCursorNoLongerThanTheStatement) {
  Exec("CREATE TABLE " + q("WK") + " (N INTEGER)");
  Exec("INSERT INTO " + q("WK") + " VALUES (5)");
  std::unique_ptr<IAStatements> statements(m_conn.GetStatementsChecked());
  // The raw pointer keeps the reference Add gave under the test's own control, so the object
  // outlives each wrapper below and its count can be read in between.
  LPDISPATCH object = statements->Add();
  // Release returns the count that is left, so adding a reference and dropping it again reads the
  // count without changing it.
  const auto refs = [object] {
    object->AddRef();
    return object->Release();
  };
  // Later counts are compared with this one and not with fixed numbers, since the component may
  // hold references of its own.
  const ULONG alone = refs();  // the reference Add gave
  // Fetching by position 0 lets the same row be read time after time, whichever wrapper asks. The
  // read is also what makes an owning wrapper take hold of the cursor.
  const auto reads = [](IAStatement& s) {
    ASSERT_EQ(Take(s.Fetch(COleVariant(LONG(0)))).code, 0);
    EXPECT_EQ(s.GetValueChecked(0).lVal, 5);
  };
  {
    IAStatement s(object, FALSE);  // does not own it: keeps nothing
    s.SetSqlText(("SELECT N FROM " + q("WK")).c_str());
    std::unique_ptr<IASqlStatus>(s.OpenChecked());
    reads(s);
    EXPECT_EQ(refs(), alone);
    Take(s.Close());
  }
  // The owner releases one reference when it lets go, so it is given one here and the test keeps
  // its own.
  object->AddRef();
  IAStatement owner(object);
  std::unique_ptr<IASqlStatus>(owner.OpenChecked());
  reads(owner);
  EXPECT_EQ(refs(), alone + 2);  // the wrapper's and its cursor's
  {
    IAStatement copy(owner);
    IAStatement assigned;
    assigned = owner;
    reads(copy);
    reads(assigned);
    // Copy and assigned each hold the statement and its cursor once they have read: 2 for the
    // owner and 2 for each of them make 6.
    EXPECT_EQ(refs(), alone + 6);
  }
  EXPECT_EQ(refs(), alone + 2);
  // Detaching drops the cursor's reference but passes the statement's to the caller, so one above
  // the baseline remains.
  LPDISPATCH detached = owner.DetachDispatch();
  EXPECT_EQ(refs(), alone + 1);
  // The detached reference is taken back without a further AddRef; the cursor's is gained again by
  // the read that follows.
  owner.AttachDispatch(detached);
  reads(owner);
  EXPECT_EQ(refs(), alone + 2);
  owner.ReleaseDispatch();
  EXPECT_EQ(refs(), alone);
  // Gives back the reference Add returned; without it the fixture's count of live objects would
  // not balance.
  object->Release();
}

TEST_P(ComponentTest, CursorWithHoldStaysOpenAcrossCommit) {
  Exec("CREATE TABLE " + q("H") + " (N INTEGER)");
  for (int i = 1; i <= 3; ++i) Exec("INSERT INTO " + q("H") + " VALUES (" + std::to_string(i) + ")");
  Commit();
  auto held = NewStatement("SELECT N FROM " + q("H") + " ORDER BY N");
  // Hold is set before Open. The second statement has the same SQL and no hold, so the difference
  // after the commit comes from this property alone.
  held->SetWithHold(TRUE);
  auto plain = NewStatement("SELECT N FROM " + q("H") + " ORDER BY N");
  std::unique_ptr<IASqlStatus>(held->OpenChecked());
  std::unique_ptr<IASqlStatus>(plain->OpenChecked());
  ASSERT_EQ(Take(held->Fetch(COleVariant(LONG(-1)))).code, 0);
  ASSERT_EQ(Take(plain->Fetch(COleVariant(LONG(-1)))).code, 0);
  Exec("INSERT INTO " + q("H") + " VALUES (4)");
  Commit();
  ASSERT_EQ(Take(held->Fetch(COleVariant(LONG(-1)))).code, 0);
  // The held cursor goes on from where it stood: row 1 was fetched before the commit, so 2 comes
  // next.
  EXPECT_EQ(held->GetValueChecked(0).lVal, 2);
  // The commit closed the plain cursor, and its fetch gives the code of a cursor that is not open,
  // not the end of the data.
  Outcome closed = Take(plain->Fetch(COleVariant(LONG(-1))));
  EXPECT_TRUE(closed.error);
  EXPECT_EQ(closed.code, -501);
  // Closing it again is no second failure.
  Outcome again = Take(plain->Close());
  EXPECT_FALSE(again.error) << again;
  Take(held->Close());
}

TEST_P(ComponentTest, BoundPackageSectionsRunAsStaticStatements) {
  Exec("CREATE TABLE " + q("S") + " (A INTEGER, B VARCHAR(10))");
  Commit();
  const char* token = "1234567890ABCDEF";
  // A collection of the test's own: the server's catalog outlives the test.
  const std::string collection = m_owner;
  {
    IAPackages packages(m_conn.Packages(KoltMissingArg()));
    IAPackage package(packages.Add());
    package.SetCollection(collection.c_str());
    package.SetPackageName("ORDPKG");
    package.SetConsistencyToken(token);
    package.SetOwner(m_owner.c_str());
    package.SetBindOption8(2);
    IAStatements statements(package.Statements(KoltMissingArg()));
    // The types follow the markers in the text. Both markers of the insert are called H, so it is
    // their order that assigns 497 to column A and 449 to column B; both codes are the nullable
    // forms.
    struct Section {
      short number;
      std::string text;
      std::vector<short> types;
    } sections[] = {
        {1, "INSERT INTO " + q("S") + " (A, B) VALUES (:H:IND, :H:IND)", {497, 449}},
        {2, "SELECT B FROM " + q("S") + " WHERE A = :H", {497}},
    };
    for (const Section& sec : sections) {
      IAStatement s(statements.Add());
      s.SetSqlText(sec.text.c_str());
      // The number set here is what a program later names in place of SQL text; a section is found
      // by collection, package name, token and this number together.
      s.SetSectionNumber(sec.number);
      IAHostVariables vars(s.HostVariables(KoltMissingArg()));
      for (short t : sec.types) {
        IAHostVariable v(vars.Add());
        v.SetName("H");
        v.SetSqlType(t);
      }
    }
    Outcome bound = Take(package.Bind(FALSE, FALSE));
    ASSERT_FALSE(bound.error) << bound;
    EXPECT_EQ(bound.code, 0);
    // Binding the same name and token again is refused with -721 as long as both flags are FALSE;
    // with both TRUE the existing package gives way.
    Outcome twice = Take(package.Bind(FALSE, FALSE));
    EXPECT_TRUE(twice.error);
    EXPECT_EQ(twice.code, -721);
    EXPECT_FALSE(Take(package.Bind(TRUE, TRUE)).error);
  }
  Commit();
  // Builds a statement with no SQL text of its own. The four settings that identify the section
  // let the component find the bound text.
  auto section = [&](short number) {
    auto s = NewStatement("");
    s->SetPackageCollection(collection.c_str());
    s->SetPackageName("ORDPKG");
    s->SetConsistencyToken(token);
    s->SetSectionNumber(number);
    s->SetBoolProperty8(FALSE);
    return s;
  };
  const COleVariant mode{LONG(KoltDispatch::kSetterMode)};
  auto ins = section(1);
  // Variables are matched to the section's markers by position, so the integer for A is added
  // before the text for B.
  IAHostVariables insVars(ins->HostVariables(KoltMissingArg()));
  Take(IAHostVariable(insVars.Add()).SetInteger(COleVariant(LONG(5)), mode));
  Take(IAHostVariable(insVars.Add()).SetVarchar(COleVariant("five"), mode));
  std::unique_ptr<IASqlStatus> inserted(ins->ExecuteChecked());
  EXPECT_EQ(inserted->GetRowCount(), 1);
  auto sel = section(2);
  Take(IAHostVariable(IAHostVariables(sel->HostVariables(KoltMissingArg())).Add()).SetInteger(COleVariant(LONG(5)), mode));
  std::unique_ptr<IASqlStatus>(sel->OpenChecked());
  // Position 0 is fetched directly after Open, so a static section's cursor takes positions as a
  // dynamic one does.
  ASSERT_EQ(Take(sel->Fetch(COleVariant(LONG(0)))).code, 0);
  EXPECT_EQ(CString(sel->GetValueChecked(0).bstrVal), "five");
  Take(sel->Close());

  // The product's package is found in its collection.
  EXPECT_EQ(m_server.GetPackageCollection("Sorvane", "3938973228655021"), "Sorvane");
}

TEST_P(ComponentTest, FailuresAreErrorObjectsWithClearText) {
  Exec("CREATE TABLE " + q("E") + " (A INTEGER, B INTEGER)");
  // Each case is a function that makes its own statement and hands back an Outcome, which copies
  // code and text, so nothing of the failed statement has to live on. Negative codes are SQLCODEs;
  // 33061 is a number of the component's own.
  struct Case {
    const char* what;
    std::function<Outcome()> call;
    long code;
    const char* text;  // part of the description
  } cases[] = {
      {"malformed SQL", [&] { return Run("SELEKT * FROM " + q("E")); }, -104, "SQLCODE -104"},
      {"unknown table", [&] { return Run("SELECT * FROM " + q("NOSUCH")); }, -204, "SQLCODE -204"},
      {"unknown section",
       [&] {
         auto s = NewStatement("");
         s->SetPackageCollection("FORMS");
         s->SetPackageName("NOPKG");
         s->SetConsistencyToken("0000000000000001");
         s->SetSectionNumber(3);
         return Take(s->Open());
       },
       -805, "NOPKG"},
      {"too few host variables",
       [&] {
         // The text has two markers and just one variable is added, so the error can name both
         // figures.
         auto s = NewStatement("INSERT INTO " + q("E") + " VALUES (?, ?)");
         IAHostVariables vars(s->HostVariables(KoltMissingArg()));
         Take(IAHostVariable(vars.Add()).SetInteger(COleVariant(LONG(1)), COleVariant(LONG(2))));
         return Take(s->Execute());
       },
       -313, "需要 2 個主變數，但只提供了 1 個"},
      {"fetch before open", [&] { return Take(NewStatement("SELECT A FROM " + q("E"))->Fetch(COleVariant(LONG(-1)))); },
       -501, "沒有開啟"},
      {"no such host variable",
       [&] { return Take(NewStatement("SELECT A FROM " + q("E"))->HostVariables(COleVariant(LONG(3)))); },
       33061, "沒有指定的這一個"},
  };
  for (const Case& c : cases) {
    Outcome o = c.call();
    EXPECT_TRUE(o.error) << c.what;
    EXPECT_EQ(o.code, c.code) << c.what << ": " << o;
    EXPECT_NE(o.text.find(c.text), std::string::npos) << c.what << ": " << o;
  }
}

// What a program shows unchanged in its message box: the component's
// sentence, where it has one, and then as the detail one line with the
// SQLCODE, the SQLSTATE and the engine's own message, nothing internal.
::testing::AssertionResult ShowableText(const std::string& shown) {
  static const std::string detail = "\n\n詳細資料：";
  const std::size_t at = shown.find(detail);
  // Without the detail heading the component had no sentence of its own, and then the whole text
  // has to have the detail's form.
  const std::string text = at == std::string::npos ? shown : shown.substr(at + detail.size());
  // Asks for a negative SQLCODE, a SQLSTATE of exactly five characters and a message in a single
  // line. The last class also rules out a space, so trailing blanks from an engine's message are
  // caught.
  static const std::regex shape("SQLCODE -[0-9]+，SQLSTATE [0-9A-Z]{5}：[^\\n\\r\\t]*[^ \\n\\r\\t]");
  if (!std::regex_match(text, shape)) return ::testing::AssertionFailure() << "not one readable line: " << text;
  // Fragments that would betray pointers, C++ scopes or the component's inner names. Only the
  // detail part is searched, not the sentence before it.
  for (const char* internal : {"0x", "::", "kolt", "(nil)"})
    if (text.find(internal) != std::string::npos)
      return ::testing::AssertionFailure() << "shows \"" << internal << "\": " << text;
  return ::testing::AssertionSuccess();
}

TEST_P(ComponentTest, AFailedStatementShowsSqlcodeSqlstateAndTheEnginesMessage) {
  Exec("CREATE TABLE " + q("M") + " (A INTEGER NOT NULL PRIMARY KEY, B INTEGER)");
  Exec("INSERT INTO " + q("M") + " VALUES (1, 0)");
  std::string owner = m_owner, lower = m_owner;
  // PostgreSQL folds unquoted names to lower case, so its own message shows the owner in small
  // letters while the component's sentence keeps the capitals. The cast is needed because tolower
  // is undefined for negative char values.
  for (char& ch : lower) ch = char(std::tolower(static_cast<unsigned char>(ch)));
  // The row in M is not committed before the cases run. The second and third case depend on it, so
  // a failed statement must leave the earlier work of its unit in place.
  struct Case {
    std::string sql;
    bool open;  // a query whose first fetch fails
    std::string sqlite, postgres;  // the whole text; empty: the engine does not fail
  } cases[] = {
      // The component's own sentence, then the engine's words as the detail.
      {"SELECT * FROM " + q("NOSUCH"), false,
       "找不到物件 " + owner + ".NOSUCH：表格、檢視表或擁有者不存在。\n\n詳細資料："
       "SQLCODE -204，SQLSTATE 42704：no such table: " + owner + ".NOSUCH.",
       "找不到物件 " + owner + ".NOSUCH：表格、檢視表或擁有者不存在。\n\n詳細資料："
       "SQLCODE -204，SQLSTATE 42704：relation \"" + lower + ".nosuch\" does not exist."},
      {"INSERT INTO " + q("M") + " VALUES (1, 1)", false,
       "欄位 A 的值已被另一列使用，不可重複。\n\n詳細資料：SQLCODE -803，SQLSTATE 23505：UNIQUE constraint failed: M.A.",
       "欄位 A 的值已被另一列使用，不可重複（唯一限制 M_PKEY）。\n\n詳細資料："
       "SQLCODE -803，SQLSTATE 23505：duplicate key value violates unique constraint \"m_pkey\". "
       "Key (a)=(1) already exists."},
      {"SELECT 10 / B FROM " + q("M"), true, "", "SQLCODE -802，SQLSTATE 22012：division by zero."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sql);
    const std::string& expected = pg() ? c.postgres : c.sqlite;
    Outcome o;
    // The division is worked out when the row is fetched, so Open has to succeed and only the
    // fetch fails. SQLite gives NULL for a division by zero, which is why its expected text is
    // empty.
    if (c.open) {
      auto s = NewStatement(c.sql);
      o = Take(s->Open());
      ASSERT_FALSE(o.error) << o;
      o = Take(s->Fetch(COleVariant(LONG(-1))));
    } else {
      o = Run(c.sql);
    }
    if (expected.empty()) {
      EXPECT_FALSE(o.error) << o;
      continue;
    }
    ASSERT_TRUE(o.error);
    EXPECT_EQ(o.text, expected);
    EXPECT_TRUE(ShowableText(o.text));
  }
}

TEST_P(ComponentTest, BadPasswordIsRefusedWith33403) {
  if (!pg()) GTEST_SKIP() << "the embedded engine has no log-on";
  // The connection is built by hand because the fixture's NewConnection records a test failure
  // when the log-on is refused.
  IAConnection other;
  IAConnections connections(m_server.Connections(KoltMissingArg()));
  other.AttachDispatch(connections.Add());
  other.SetUserId(User().c_str());
  other.SetPassword("not-the-password");
  Outcome o = Take(other.Connect());
  EXPECT_TRUE(o.error);
  EXPECT_EQ(o.code, KoltDispatch::kErrLogonRequired) << o;
  EXPECT_FALSE(other.GetIsConnected());
  // A connection that was refused is still in the server's collection and is closed like any
  // other.
  Take(other.Close());
}

TEST_P(ComponentTest, LostConnectionGives33057AndKeepsNoPartialWrite) {
  if (!pg()) GTEST_SKIP() << "an embedded engine cannot lose its server";
  Exec("CREATE TABLE " + q("W") + " (A INTEGER)");
  Commit();
  // This row is deliberately left uncommitted: the lost connection has to take it along, while the
  // table, committed above, stays.
  Exec("INSERT INTO " + q("W") + " VALUES (1)");
  // The server process behind this connection is asked for first, as the second connection needs
  // its number to end it.
  auto pid = Rows("SELECT pg_backend_pid() FROM SYSIBM.SYSDUMMY1");
  ASSERT_EQ(pid.size(), 1u);
  {
    IAConnection killer;
    ASSERT_TRUE(NewConnection(killer));
    Exec("SELECT pg_terminate_backend(" + pid[0][0] + ") FROM SYSIBM.SYSDUMMY1", &killer);
    Commit(&killer);
    Take(killer.Close());
  }
  // The component learns of the loss only when it next talks to the server, so this statement is
  // the one that reports it.
  Outcome lost = Run("INSERT INTO " + q("W") + " VALUES (2)");
  EXPECT_TRUE(lost.error);
  EXPECT_EQ(lost.code, KoltDispatch::kErrConnectionLost) << lost;
  // The component's sentence, then the client library's message, which comes
  // in several indented lines: shown as one.
  const std::string sentence = "與伺服器的連線已中斷。工作單元已回復，尚未確認的變更都已取消。\n\n詳細資料：";
  // rfind from position 0 matches only at the start, which makes this a test for a prefix. The
  // search below begins behind the sentence, as that has line breaks of its own.
  ASSERT_EQ(lost.text.rfind(sentence, 0), 0u) << lost;
  EXPECT_EQ(lost.text.find_first_of("\n\r\t", sentence.size()), std::string::npos) << lost;
  EXPECT_FALSE(m_conn.GetIsConnected());
  // The caller rolls back, connects again and finds neither row.
  Take(m_conn.Rollback());
  // The same object connects again: a lost connection can be revived, unlike one ended with Close.
  Outcome again = Take(m_conn.Connect());
  ASSERT_TRUE(again.nothing) << again;
  auto rows = Rows("SELECT COUNT(*) FROM " + q("W"));
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0][0], "0");
}

// While a statement waits for another user's lock, every other call on its
// connection is refused, the row reader's too, in the user's language and
// naming the server; the wait itself ends as the user cancels it.
TEST_P(ComponentTest, CallsWhileAStatementWaitsForALockAreRefusedInTheUsersLanguage) {
  Exec("CREATE TABLE " + q("W") + " (A INTEGER)");
  Exec("INSERT INTO " + q("W") + " VALUES (1)");
  Commit();
  IAConnection holder;
  ASSERT_TRUE(NewConnection(holder));
  // The uncommitted update keeps the row locked for the whole test, and the waiter below runs into
  // that lock.
  Exec("UPDATE " + q("W") + " SET A = 2", &holder);
  // Both statements are made before the wait begins, so inside the hook only the calls under test
  // reach the busy connection.
  auto other = NewStatement("SELECT A FROM " + q("W"));
  auto waiter = NewStatement("UPDATE " + q("W") + " SET A = 3");

  // The hooks are shared by the whole process, so the former set is kept and put back once the
  // call returns. The lambda refers to local variables and must not stay installed.
  const KoltWindowHooks saved = KoltGetWindowHooks();
  std::vector<Outcome> refused;
  // The hook runs inside waiter's Execute, which makes the calls in it nested calls on a
  // connection that is still busy. Returning false cancels the wait.
  KoltGetWindowHooks().busyWait = [&](const KoltBusyState&) {
    // A further turn of the wait must not repeat the calls, or the list would hold more than the
    // three outcomes checked below.
    if (!refused.empty()) return false;
    refused.push_back(Take(m_conn.Commit()));
    refused.push_back(Take(other->Open()));
    // The reader goes to the cursor without the statement's own Open or Fetch, so it is tried
    // separately and must give the same refusal.
    CKoltRowReader reader(*other);
    reader.Read(-1, 10);
    refused.push_back(Take(reader.TakeError()));
    return false;
  };
  const Outcome cancelled = Take(waiter->Execute());
  KoltGetWindowHooks() = saved;
  EXPECT_EQ(cancelled.code, -952) << cancelled;

  const std::string text = std::string("與伺服器 \"") + (pg() ? "PG" : "LOCAL") +
                           "\" 的連線上有一個陳述式正在等候鎖定：在它結束之前，此連線不能執行其他動作。";
  ASSERT_EQ(refused.size(), 3u);
  for (const Outcome& o : refused) {
    EXPECT_TRUE(o.error) << o;
    EXPECT_EQ(o.code, 33065) << o;
    EXPECT_EQ(o.text, text);
  }
  // The lock is given up before the fixture cleans up; on PostgreSQL, dropping the schema would
  // otherwise wait for it.
  Take(holder.Rollback());
  Take(holder.Close());
}

// A wait ends with the call that began it, whichever object's call that
// is: a package bound while another user's unit of work holds its rows,
// cancelled, gives the indicator back and leaves the connection taking
// calls again.
TEST_P(ComponentTest, AWaitCancelledInAnyCallEndsWithThatCall) {
  Exec("CREATE TABLE " + q("W") + " (A INTEGER)");
  Exec("INSERT INTO " + q("W") + " VALUES (1)");
  Commit();
  // Both connections bind the same collection, name and token, so the second bind needs the rows
  // the first has written.
  auto bind = [&](IAConnection& connection) {
    IAPackages packages(connection.Packages(KoltMissingArg()));
    IAPackage package(packages.Add());
    package.SetCollection(m_owner.c_str());
    package.SetPackageName("WAITPKG");
    package.SetConsistencyToken("1234567890ABCDEF");
    package.SetOwner(m_owner.c_str());
    return Take(package.Bind(TRUE, TRUE));
  };
  IAConnection holder;
  ASSERT_TRUE(NewConnection(holder));
  Exec("UPDATE " + q("W") + " SET A = 2", &holder);
  // The holder does not commit after binding, so its package rows stay locked until the rollback
  // at the end.
  const Outcome held = bind(holder);
  ASSERT_FALSE(held.error) << held;

  const KoltWindowHooks saved = KoltGetWindowHooks();
  int nTurns = 0;
  std::vector<KoltBusyState> told;
  // The first turn returns true and lets the wait go on, the second returns false and cancels it.
  // The count of exactly 2 below shows that the hook is not asked again afterwards.
  KoltGetWindowHooks().busyWait = [&](const KoltBusyState&) { return ++nTurns < 2; };
  KoltGetWindowHooks().busyChanged = [&](const KoltBusyState& state) { told.push_back(state); };
  const Outcome cancelled = bind(m_conn);
  // Rolling back on the same connection while the holder still has its locks shows that the
  // cancelled wait no longer blocks calls.
  const Outcome after = Take(m_conn.Rollback());
  KoltGetWindowHooks() = saved;
  EXPECT_TRUE(cancelled.error) << cancelled;
  EXPECT_EQ(cancelled.code, -952) << cancelled;
  EXPECT_EQ(nTurns, 2);
  ASSERT_FALSE(told.empty());
  // The last report has to say that the waiting is over, or the window would go on showing it
  // after the call has returned.
  EXPECT_FALSE(told.back().waiting);
  EXPECT_FALSE(after.error) << after;
  Take(holder.Rollback());
  Take(holder.Close());
}

// Each engine is a suite of its own, so one can be picked by a test filter. The PostgreSQL tests
// are registered even without a test server, and SetUp then skips them one by one.
INSTANTIATE_TEST_SUITE_P(Sqlite, ComponentTest, ::testing::Values(Engine::Sqlite), EngineName);
INSTANTIATE_TEST_SUITE_P(Postgres, ComponentTest, ::testing::Values(Engine::Postgres), EngineName);

}  // namespace
}  // namespace koltcomponent
