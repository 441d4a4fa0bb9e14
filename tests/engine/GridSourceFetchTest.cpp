// The rows a grid's data source builds from the component's row reader,
// against what Fetch and Value give for the same rows: every kind of value
// across the blocks' ends, and a fetch that fails part-way.
#include "GridSourceFixture.h"
#include "engine/GridSupport.h"
#include "win32/MessageBoxResponder.h"

namespace enginetest {
namespace gridsource_fetch_test {

using Table = std::vector<std::vector<std::string>>;

class GridSourceFetchTest : public GridSourceFixture {
protected:
  // nRows rows of every kind; every seventh row NULL but for its key, the
  // text of every fifth past 300 bytes and none of it ASCII, the bit data
  // bytes that are no text.
  void MakeKinds(int nRows) {
    Exec("CREATE TABLE " + T("KINDS") +
         " (ID INTEGER NOT NULL PRIMARY KEY, C CHAR(5), V VARCHAR(400), NU NUMERIC(9,3), DE DECIMAL(7,2), "
         "B BIGINT, S SMALLINT, F FLOAT, D DATE, T TIME, TS TIMESTAMP, BIT VARCHAR(120) FOR BIT DATA, CL CLOB)");
    Exec("SET ENCRYPTION PASSWORD = 'kinds'");
    std::string longText;
    for (int i = 0; i < 40; ++i) longText += "行列データ";
    FillRows("KINDS", 1, nRows, [&](int i) {
      const std::string n = std::to_string(i);
      if (i % 7 == 0) return "(" + n + ", NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL)";
      const std::string d = std::to_string(10 + i % 18);
      return "(" + n + ", 'é" + std::to_string(i % 10) + "', '" + (i % 5 == 0 ? longText : "wörd " + n) + "', " +
             std::to_string(i % 1000) + ".456, -" + std::to_string(i % 100) + ".5, " + std::to_string(9000000000LL + i) +
             ", " + std::to_string(i % 30000 - 15000) + ", " + n + ".25, '2024-02-" + d + "', '13:05:" + d +
             "', '2024-02-29 13:05:09.1234" + d + "', ENCRYPT('card " + n + "'), 'clob " + n + "')";
    });
  }

  // Each row's values as the grid keeps a fetched VARIANT: NULL, a LOB
  // (kept by its locator), else GridVariantBytes' text.
  Table Expected(const std::string& sql) {
    Table rows;
    IAStatements statements(Other().Statements(KoltMissingArg()));
    IAStatement statement(statements.Add());
    statement.SetSqlText(sql.c_str());
    IAError opened(statement.Open());
    EXPECT_FALSE(opened.m_lpDispatch && opened.GetIsError());
    const LONG n = statement.GetLongProperty13();
    for (;;) {
      IASqlStatus fetched(statement.Fetch(COleVariant(LONG(-1))));
      if (IAError(fetched.m_lpDispatch, FALSE).GetIsError() || fetched.GetSqlCode() != 0) break;
      std::vector<std::string> row;
      for (LONG j = 0; j < n; ++j) {
        COleVariant v = statement.GetValueChecked(j);
        CString text;
        if (v.vt == VT_EMPTY) row.push_back("<NULL>");
        else if (j == n - 1) row.push_back("<LOB>");
        else if (GridVariantBytes(v, text)) row.push_back(text.str());
        else row.push_back("<?>");
      }
      rows.push_back(row);
    }
    IAError closed(statement.Close(), TRUE);  // releases what Close returns
    return rows;
  }

  static Table Held(CGridDataSource& source) {
    Table rows;
    for (long r = 0; r < source.GetDisplayedRowCount(); ++r) {
      const CGridRow* pRow = source.GetRowAt(r);
      std::vector<std::string> row;
      for (int j = 0; j < pRow->GetColumnCount(); ++j) {
        CString text;
        pRow->GetValueText(j, text, FALSE);
        if (pRow->IsNull(j)) row.push_back("<NULL>");
        else if (j == pRow->GetColumnCount() - 1) row.push_back(pRow->GetLocator(j) ? "<LOB>" : "<no locator>");
        else row.push_back(text.str());
      }
      rows.push_back(row);
    }
    return rows;
  }
};

const char* const kKindsTable =
    "table OWNER.KINDS primary ID:INTEGER C:CHAR(5)? V:VARCHAR(400)? NU:DECIMAL(9,3)? DE:DECIMAL(7,2)? B:BIGINT? "
    "S:SMALLINT? F:FLOAT? D:DATE? T:TIME? TS:TIMESTAMP? BIT:VARCHAR(120)? CL:CLOB?";
const char* const kKindsColumns = "KINDS.ID KINDS.C KINDS.V KINDS.NU KINDS.DE KINDS.B KINDS.S KINDS.F KINDS.D KINDS.T "
                                  "KINDS.TS KINDS.BIT KINDS.CL";
const char* const kKindsSelect = "SELECT ID, C, V, NU, DE, B, S, F, D, T, TS, BIT, CL FROM OWNER.KINDS ORDER BY ID";

// Block by block and all at once, every value is what the VARIANT would
// have left in the row, and the rows hold together.
TEST_P(GridSourceFetchTest, EveryKindOfValueIsKeptAsFetchAndValueGiveIt) {
  MakeKinds(610);
  ASSERT_NE(OpenGridForm(kKindsTable, kKindsColumns), nullptr);
  std::string sql = kKindsSelect;
  sql.replace(sql.find("OWNER."), 5, m_owner);
  const auto expected = Expected(sql);
  ASSERT_EQ(expected.size(), 610u);
  auto firstRows = [&](size_t n) { return Table(expected.begin(), expected.begin() + long(n)); };

  auto source = MakeSource(kKindsSelect);
  ASSERT_TRUE(source->Open(TRUE));
  ExpectConsistent(*source, "the first block");
  EXPECT_EQ(Held(*source), firstRows(300));
  source->FetchRows();
  ExpectConsistent(*source, "the second block");
  EXPECT_EQ(Held(*source), firstRows(600));
  source->FetchAllRows();
  ExpectConsistent(*source, "the rest");
  EXPECT_EQ(Held(*source), expected);
  EXPECT_TRUE(source->IsAllFetched());

  auto all = MakeSource(kKindsSelect);
  ASSERT_TRUE(all->Open(TRUE));
  all->FetchAllRows();
  ExpectConsistent(*all, "everything at once");
  EXPECT_EQ(Held(*all), expected);
}

// The server ends the connection while the rows are read: the failure is
// shown, the rows read so far stay (those the server had sent before), the
// grid counts as complete and the unit of work is rolled back.
TEST_P(GridSourceFetchTest, ALostConnectionMidFetchKeepsTheRowsReadAndShowsTheFailure) {
  if (!pg()) GTEST_SKIP() << "the embedded engine has no connection to lose";
  MakeKinds(900);
  ASSERT_NE(OpenGridForm(kKindsTable, kKindsColumns), nullptr);
  // Without the LOB column, on the form's own connection.
  auto source = MakeSource("SELECT ID, C, V, NU, DE, B, S, F, D, T, TS, BIT FROM OWNER.KINDS ORDER BY ID");
  // Asked before the grid opens: a statement sent while the grid reads
  // would have its remaining rows read first.
  CString strPid;
  ASSERT_TRUE(m_pView->SelectSingleValue("SELECT pg_backend_pid()", strPid, nullptr));
  ASSERT_TRUE(source->Open(TRUE));
  ASSERT_EQ(source->GetDisplayedRowCount(), 300);
  EXPECT_EQ(Rows("SELECT pg_terminate_backend(" + std::string(strPid.GetString()) + ", 5000)"), (Table{{"1"}}));
  ExpectMessageBox(IDOK, "連線");
  source->FetchAllRows();
  EXPECT_EQ(PendingMessageBoxes(), 0u);
  EXPECT_TRUE(source->IsAllFetched());
  // The server's rows come in batches of 256: the second one was in hand.
  EXPECT_EQ(source->GetDisplayedRowCount(), 512);
  ExpectConsistent(*source, "the lost connection");
  EXPECT_EQ(m_pView->GetPendingChangeCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Engines, GridSourceFetchTest, ::testing::Values(Engine::Sqlite, Engine::Postgres), EngineName);

}  // namespace gridsource_fetch_test
}  // namespace enginetest
