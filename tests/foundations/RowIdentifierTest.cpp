// Row identification on both engines: describing a table (refused without
// owner, location prefixes, a dot inside a delimited owner, a description
// handed in), finding rows by values with NULLs, quotes, dates and LIKE
// columns, no match, and a fetch that fails with a negative SQLCODE.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "foundations/KoltErrors.h"
#include "foundations/RowIdentifier.h"
#include "foundations/SqlTypes.h"
#include "foundations/VyrColumn.h"
#include "tests/foundations/KeyCatalogFixture.h"

namespace {

using keyfixture::Texts;
using Strings = std::vector<std::string>;

// The form view's side: "-" means NULL; numbers go in as integers, every
// other value as text.
class CFakeRowView : public IRowIdentifierView {
public:
  CFakeRowView(IAConnection* pConnection, IAServer* pServer) : m_pConnection(pConnection), m_pServer(pServer) {}
  IAConnection* GetConnection() override { return m_pConnection; }
  IAServer* GetServer() override { return m_pServer; }
  const CString& GetEnterNullAs() override { return m_null; }
  char GetLiteralQuote() override { return '\''; }
  BOOL IsErrorReportingOn() override { return TRUE; }
  BOOL SetParameterValue(IAHostVariable& variable, CVyrColumn& column, const CString& text) override {
    types.push_back(column.GetSqlType());
    const COleVariant mode{LONG(KoltDispatch::kSetterMode)};
    LPDISPATCH pResult;
    switch (SqlBaseType(column.GetSqlType())) {
      case SQLTYPE_INTEGER:
      case SQLTYPE_SMALLINT:
        pResult = variable.SetInteger(COleVariant(LONG(std::atol(text))), mode);
        break;
      default:
        pResult = variable.SetVarchar(COleVariant(text), mode);
        break;
    }
    if (!pResult) return TRUE;
    IAError result(pResult, TRUE);
    return !result.GetIsError();
  }

  std::vector<short> types;  // the bound columns' types, as the lookup set them

private:
  IAConnection* m_pConnection;
  IAServer* m_pServer;
  CString m_null = "-";
};

class RowIdentifier : public keyfixture::KeySchemaTest {
protected:
  struct Lookup {
    BOOL bResult = FALSE;
    Strings columns;
    std::vector<std::vector<std::string>> rows;
  };
  Lookup Find(CRowIdentifier& id, const Strings& columns, const std::vector<WORD>& types, const Strings& values) {
    CStringArray c, v;
    CWordArray t;
    for (const auto& s : columns) c.Add(s.c_str());
    for (WORD w : types) t.Add(w);
    for (const auto& s : values) v.Add(s.c_str());
    CPtrArray rows;
    Lookup out;
    out.bResult = id.FindRowKeys(c, t, v, rows);
    out.columns = Texts(c);
    EXPECT_EQ(t.GetSize(), c.GetSize());
    for (void* p : rows) {
      auto* row = static_cast<CStringArray*>(p);
      out.rows.push_back(Texts(*row));
      delete row;
    }
    return out;
  }
};

TEST_P(RowIdentifier, DescribesTablesNamedWithTheirOwner) {
  CFakeRowView view(&m_conn, &m_server);
  CRowIdentifier id(&view);
  EXPECT_FALSE(id.DiscoverKey("EMP"));
  EXPECT_TRUE(id.GetQualifiedName().IsEmpty());

  const Strings emp{"EMPNO", "LASTNAME", "WORKDEPT", "SALARY", "HIREDATE", "NOTE"};
  for (const std::string& name : {q("EMP"), "LOCATION." + q("EMP")}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(id.DiscoverKey(name.c_str()));
    EXPECT_EQ(id.GetQualifiedName(), q("EMP").c_str());
    EXPECT_EQ(Texts(id.GetKeyColumnNames()), Strings{"EMPNO"});
    Strings names;
    for (INT_PTR i = 0; i < id.GetKeyColumns().GetSize(); ++i) {
      names.push_back(id.GetKeyColumns()[i].GetColumnName().GetString());
      EXPECT_EQ(id.GetKeyColumns()[i].GetTable(), name.c_str());
    }
    EXPECT_EQ(names, emp);
    EXPECT_EQ(id.GetKeyColumns()[0].GetSqlType(), 452);
  }

  // A dot inside a delimited owner is part of the owner's name. The embedded
  // engine refuses the unknown owner already when asked for the key.
  if (!pg()) ExpectMessageBox(IDOK, "A.B");
  ExpectMessageBox(IDOK, "A.B");
  EXPECT_FALSE(id.DiscoverKey("\"A.B\".EMP"));
  EXPECT_EQ(id.GetQualifiedName(), "\"A.B\".EMP");

  // A description handed in is used as it is.
  auto s = NewStatement("SELECT DEPTNO, DEPTNAME FROM " + q("DEPT"));
  ASSERT_FALSE(koltcomponent::Take(s->Prepare()).error);
  std::unique_ptr<IAColumns> given(s->GetColumnsChecked());
  CRowIdentifier other(&view);
  ASSERT_TRUE(other.DiscoverKey(Q("DEPT"), given.get()));
  EXPECT_EQ(other.GetColumnCount(), 2);
  EXPECT_EQ(Texts(other.GetKeyColumnNames()), Strings{"DEPTNO"});
}

TEST_P(RowIdentifier, FindsRowsByValues) {
  CFakeRowView view(&m_conn, &m_server);
  CRowIdentifier dept(&view), emp(&view);
  ASSERT_TRUE(dept.DiscoverKey(Q("DEPT")));
  ASSERT_TRUE(emp.DiscoverKey(Q("EMP")));
  // A LONG VARCHAR is a character large object on one engine: its values
  // come back as locators there, which the comparison leaves out. Decimals
  // come with their column's scale on both.
  const std::string lob = "<lob>";
  const std::string note = pg() ? lob : "'likes 50% of it'";
  const std::string s38250 = "38250.00", s52750 = "52750.00";
  const struct {
    const char* name;
    CRowIdentifier* id;
    Strings columns;
    std::vector<WORD> types;
    Strings values;
    Strings allColumns;
    std::vector<Strings> rows;
  } cases[] = {
      {"NULL text and a key",
       &dept,
       {"DEPTNO", "ADMRDEPT"},
       {452, 453},
       {"A00", "-"},
       {"DEPTNO", "ADMRDEPT", "DEPTNAME", "MGRNO"},
       {{"'A00'", "-", "'SPIFFY COMPUTER SERVICE DIV.'", "'000010'"}}},
      {"a quote inside a value, a NULL date",
       &emp,
       {"LASTNAME"},
       {449},
       {"O'NEIL"},
       {"LASTNAME", "EMPNO", "WORKDEPT", "SALARY", "HIREDATE", "NOTE"},
       {{"'O''NEIL'", "'000030'", "'A00'", s38250, "-", note}}},
      {"a date",
       &emp,
       {"EMPNO", "WORKDEPT"},
       {452, 453},
       {"000010", "A00"},
       {"EMPNO", "WORKDEPT", "LASTNAME", "SALARY", "HIREDATE", "NOTE"},
       {{"'000010'", "'A00'", "'HAAS'", s52750, "'1965-01-01'", pg() ? lob : "'founder'"}}},
      {"a LIKE column",
       &emp,
       {"NOTE"},
       {456},
       {"%50%"},
       {"NOTE", "EMPNO", "LASTNAME", "WORKDEPT", "SALARY", "HIREDATE"},
       {{note, "'000030'", "'O''NEIL'", "'A00'", s38250, "-"}}},
      {"no match",
       &dept,
       {"DEPTNO"},
       {452},
       {"Z99"},
       {"DEPTNO", "DEPTNAME", "MGRNO", "ADMRDEPT"},
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Lookup found = Find(*c.id, c.columns, c.types, c.values);
    EXPECT_TRUE(found.bResult);
    if (pg())
      for (auto& row : found.rows)
        for (size_t i = 0; i < row.size() && i < found.columns.size(); ++i)
          if (found.columns[i] == "NOTE") row[i] = lob;
    EXPECT_EQ(found.columns, c.allColumns);
    EXPECT_EQ(found.rows, c.rows);
  }
  // Host variables were bound as columns of the given types, NULLs allowed.
  EXPECT_EQ(view.types.front(), 453);
}

TEST_P(RowIdentifier, AFetchThatFailsIsAFailedLookup) {
  // A view whose second activity of a project cannot be computed.
  Exec("CREATE VIEW " + q("ACTV") + " AS SELECT DEPTNO, ACTNO, "
       "ABS(CASE WHEN ACTNO = 20 THEN -9223372036854775807 - 1 ELSE ACTNO END) AS A FROM " + q("ACT"));
  Commit();
  CFakeRowView view(&m_conn, &m_server);
  CRowIdentifier id(&view);
  ASSERT_TRUE(id.DiscoverKey(Q("ACTV")));
  ExpectMessageBox(IDOK);
  Lookup found = Find(id, {"DEPTNO"}, {452}, {"A00"});
  EXPECT_FALSE(found.bResult);
}

TEST_P(RowIdentifier, AStoredDateThatIsNoDateEndsTheCommandSilently) {
  // A file written by another program can hold what the component refuses.
  if (pg()) GTEST_SKIP() << "the server checks dates when they are stored";
  Commit();
  ExecOutsideComponent("INSERT INTO EMP VALUES ('000060', 'STERN', 'D01', 1.00, 'someday', NULL)");
  CFakeRowView view(&m_conn, &m_server);
  CRowIdentifier id(&view);
  ASSERT_TRUE(id.DiscoverKey(Q("EMP")));
  CStringArray columns, values;
  CWordArray types;
  columns.Add("EMPNO");
  types.Add(452);
  values.Add("000060");
  CPtrArray rows;
  EXPECT_THROW(id.FindRowKeys(columns, types, values, rows), int);
  for (void* p : rows) delete static_cast<CStringArray*>(p);
}

INSTANTIATE_TEST_SUITE_P(Sqlite, RowIdentifier, ::testing::Values(keyfixture::Engine::Sqlite),
                         koltcomponent::EngineName);
INSTANTIATE_TEST_SUITE_P(Postgres, RowIdentifier, ::testing::Values(keyfixture::Engine::Postgres),
                         koltcomponent::EngineName);

TEST(RowIdentifierCondition, TermsFromTheLastGivenColumnToTheFirst) {
  CFakeRowView view(nullptr, nullptr);
  CRowIdentifier id(&view);
  const struct {
    Strings columns;
    std::vector<WORD> types;
    Strings values;
    const char* condition;
    Strings parameters;
  } cases[] = {
      {{"DEPTNO", "ADMRDEPT"}, {452, 453}, {"A00", "-"}, "ADMRDEPT IS NULL AND DEPTNO=? ", {"A00"}},
      {{"NOTE", "TEXT"}, {456, 473}, {"a%", "b"}, "TEXT LIKE ?  AND NOTE LIKE ? ", {"b", "a%"}},
      {{"A", "B", "C"}, {496, 449, 457}, {"1", "-", "c"}, "C LIKE ?  AND B IS NULL AND A=? ", {"c", "1"}},
  };
  for (const auto& c : cases) {
    CStringArray columns, values, parameters;
    CWordArray types, parameterTypes;
    for (const auto& s : c.columns) columns.Add(s.c_str());
    for (WORD t : c.types) types.Add(t);
    for (const auto& s : c.values) values.Add(s.c_str());
    EXPECT_EQ(id.BuildCondition(columns, types, values, parameters, parameterTypes), c.condition);
    EXPECT_EQ(Texts(parameters), c.parameters);
  }
}

}  // namespace
