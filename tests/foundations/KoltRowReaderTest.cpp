// The row reader against Fetch and Value on the same rows: every column
// kind (NULL, CHAR filling, DECIMAL, dates and times, FOR BIT DATA, LOBs,
// long text beyond ASCII), blocks of every size across the rows' end, reads
// from a position, and a fetch that fails part-way, which must surface as
// the same error object Fetch gives.
#include <gtest/gtest.h>

#include <charconv>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>

#include "foundations/KoltRowReader.h"
#include "tests/foundations/KoltComponentSupport.h"

using namespace koltcomponent;

namespace {

class RowReaderTest : public ComponentTest {
protected:
  // A table of every kind with kRows rows: row 3 all NULL, the others
  // varied; the long text is past 300 bytes and not ASCII.
  static constexpr int kRows = 7;
  const std::string kSelect = "SELECT K, C, V, NU, DE, I, B, S, F, D, T, TS, BY, BIT, CL FROM ";

  void MakeTable() {
    Exec("CREATE TABLE " + q("RR") +
         " (K INTEGER, C CHAR(5), V VARCHAR(400), NU NUMERIC(9,3), DE DECIMAL(7,2), I INTEGER, B BIGINT, "
         "S SMALLINT, F FLOAT, D DATE, T TIME, TS TIMESTAMP, BY BLOB(1K), BIT CHAR(4) FOR BIT DATA, CL CLOB(1K))");
    std::string longText;
    for (int i = 0; i < 40; ++i) longText += "行列データ";  // 600 bytes, 200 characters
    for (int k = 1; k <= kRows; ++k) {
      if (k == 3) {
        Exec("INSERT INTO " + q("RR") + " (K) VALUES (3)");
        continue;
      }
      const std::string n = std::to_string(k);
      Exec("INSERT INTO " + q("RR") + " (K, C, V, NU, DE, I, B, S, F, D, T, TS, CL) VALUES (" + n + ", 'é" + n +
           "', '" + (k == 2 ? longText : "wörd " + n) + "', " + n + "23.456, -" + n + ".5, " +
           (k == 4 ? "-2147483648" : n) + ", " + (k == 5 ? "-9000000000" : "9000000000") + ", " +
           (k == 6 ? "-32768" : n) + ", " + n + ".25, '2024-02-2" + n + "', '13:05:0" + n +
           "', '2024-02-29 13:05:09.12345" + n + "', 'clob " + n + "')");
    }
    // Bytes through host variables, as the programs write them.
    auto upd = NewStatement("UPDATE " + q("RR") + " SET BY = ?, BIT = ? WHERE K <> 3");
    IAHostVariables vars(upd->HostVariables(KoltMissingArg()));
    Take(vars.Add());
    Take(vars.Add());
    std::string bytes("\x00\x01\xfe\xff", 4);
    COleVariant byteArray(reinterpret_cast<const BYTE*>(bytes.data()), int(bytes.size()));
    IAHostVariable by(upd->HostVariables(COleVariant(LONG(0))));
    by.SetSqlType(404);
    by.SetValue(byteArray);
    IAHostVariable bit(upd->HostVariables(COleVariant(LONG(1))));
    bit.SetSqlType(453);
    bit.SetValue(byteArray);
    Outcome o = Take(upd->Execute());
    ASSERT_FALSE(o.error) << o;
    Commit();
  }

  // What a value says, locators by the bytes they stand for.
  std::string Describe(const VARIANT& v, short nSqlType) {
    std::ostringstream os;
    os << "vt " << v.vt << ": ";
    switch (v.vt) {
      case VT_EMPTY: os << "NULL"; break;
      case VT_I2: os << v.iVal; break;
      case VT_R8: os << v.dblVal; break;
      case VT_BSTR: os << std::string(v.bstrVal, SysStringLen(v.bstrVal)); break;
      case VT_ARRAY | VT_UI1:
        os << std::string(static_cast<const char*>(v.parray->pvData), v.parray->rgsabound[0].cElements);
        break;
      case VT_I4:
        if ((nSqlType & ~1) == 404 || (nSqlType & ~1) == 408) {
          COleVariant path;
          Outcome c = Take(m_conn.ConvertValue(nSqlType, v, &path));
          EXPECT_TRUE(c.nothing) << c;
          if (path.vt == VT_BSTR) {
            const std::string file(path.bstrVal, SysStringLen(path.bstrVal));
            std::ifstream in(file, std::ios::binary);
            os << "LOB " << in.rdbuf();
            std::remove(file.c_str());
          }
        } else {
          os << v.lVal;
        }
        break;
      default: os << "?"; break;
    }
    return os.str();
  }

  std::vector<short> Types(IAStatement& s) {
    std::unique_ptr<IAColumns> columns(s.GetColumnsChecked());
    std::vector<short> types;
    for (short i = 0; i < columns->GetCount(); ++i)
      types.push_back(std::unique_ptr<IAColumn>(columns->GetItemChecked(i))->GetSqlType());
    return types;
  }

  // Every row by Fetch and Value; bHold opens the cursor WITH HOLD.
  std::vector<std::vector<std::string>> ByFetch(const std::string& sql, LONG nFirst = -1, bool bHold = false) {
    auto s = NewStatement(sql);
    s->SetWithHold(bHold);
    Outcome o = Take(s->Open());
    EXPECT_FALSE(o.error) << o;
    const std::vector<short> types = Types(*s);
    std::vector<std::vector<std::string>> rows;
    for (LONG r = 0;; ++r) {
      Outcome f = Take(s->Fetch(COleVariant(nFirst < 0 ? LONG(-1) : nFirst + r)));
      EXPECT_FALSE(f.error) << f;
      if (f.error || f.code == 100) break;
      std::vector<std::string> row;
      for (short j = 0; j < short(types.size()); ++j) row.push_back(Describe(s->GetValueChecked(j), types[size_t(j)]));
      rows.push_back(row);
    }
    Take(s->Close());
    return rows;
  }

  // Every row by the reader in blocks of nBlock; the blocks' ends checked.
  std::vector<std::vector<std::string>> ByReader(const std::string& sql, LONG nBlock, LONG nFirst = -1,
                                                 bool bHold = false) {
    auto s = NewStatement(sql);
    s->SetWithHold(bHold);
    Outcome o = Take(s->Open());
    EXPECT_FALSE(o.error) << o;
    const std::vector<short> types = Types(*s);
    std::vector<std::vector<std::string>> rows;
    CKoltRowReader reader(*s);
    EXPECT_TRUE(reader.IsDirect());
    for (;;) {
      reader.Read(nFirst < 0 ? -1 : nFirst + LONG(rows.size()), nBlock);
      EXPECT_EQ(reader.GetError(), nullptr);
      EXPECT_TRUE(reader.GetSqlCode() == 0 || reader.GetSqlCode() == 100) << reader.GetSqlCode();
      // A block ends early only at the end of the rows.
      if (reader.GetSqlCode() == 0) {
        EXPECT_EQ(reader.GetRowCount(), nBlock);
      }
      for (LONG r = 0; r < reader.GetRowCount(); ++r) {
        const KoltCell* cells = reader.GetRow(r);
        std::vector<std::string> row;
        ULONG nBytes = 0;
        for (LONG j = 0; j < reader.GetColumnCount(); ++j) {
          COleVariant v;
          CKoltRowReader::CellToVariant(cells[j], v);
          row.push_back(Describe(v, types[size_t(j)]));
          if (cells[j].vt == VT_BSTR || cells[j].vt == (VT_ARRAY | VT_UI1)) nBytes += cells[j].nLength;
        }
        EXPECT_EQ(reader.GetRowBytes(r), nBytes);
        rows.push_back(row);
      }
      if (reader.GetSqlCode() != 0) break;
    }
    Take(s->Close());
    return rows;
  }
};

TEST_P(RowReaderTest, CellsAreWhatFetchAndValueGiveInBlocksOfEverySize) {
  MakeTable();
  const std::string sql = kSelect + q("RR") + " ORDER BY K";
  const auto expected = ByFetch(sql);
  ASSERT_EQ(expected.size(), size_t(kRows));
  // A cursor WITH HOLD keeps its rows itself, and the reader takes them
  // from there: the same cells either way.
  EXPECT_EQ(ByFetch(sql, -1, true), expected);
  for (bool bHold : {false, true})
    for (LONG nBlock : {1, 2, 3, kRows - 1, kRows, kRows + 1, 300}) {
      SCOPED_TRACE("block of " + std::to_string(nBlock) + (bHold ? " with hold" : ""));
      EXPECT_EQ(ByReader(sql, nBlock, -1, bHold), expected);
    }
  // From a position, as the row lists read.
  EXPECT_EQ(ByReader(sql, 3, 0), ByFetch(sql, 0));
  EXPECT_EQ(ByReader(sql, 3, 0, true), ByFetch(sql, 0));
  // An empty result ends the first block with 100 and no row.
  EXPECT_TRUE(ByReader(kSelect + q("RR") + " WHERE K < 0", 5).empty());
}

// The server's own text forms at their edges: numerics negative, without
// scale or not a number, dates and timestamps at infinity, times and
// timestamps with a zone, doubles beyond the finite, empty and odd bytes.
TEST_P(RowReaderTest, ServerTextFormsAtTheirEdgesReadAsValueGivesThem) {
  if (!pg()) GTEST_SKIP() << "the text forms are the server's";
  Exec("CREATE TABLE " + q("EDGE") +
       " (K INTEGER, NU NUMERIC, N0 NUMERIC(5,0), NS DECIMAL(9,3), D DATE, T TIME, TS TIMESTAMP, "
       "TZ TIMESTAMP WITH TIME ZONE, F FLOAT, B BIGINT, BY BLOB(1K))");
  const char* rows[] = {
      "1, 'NaN', -7, -0.5, 'infinity', '00:00:00', 'infinity', '2024-02-29 13:05:09.5+05:30', 'NaN', "
      "-9223372036854775808, NULL",
      "2, -12.345, 0, -123456.789, '-infinity', '23:59:59.999999', '-infinity', '-infinity', 'Infinity', "
      "9223372036854775807, NULL",
      "30000, 0.000001, 99999, 0, '0001-01-01', '24:00:00', '0001-01-01 00:00:00', '2024-01-01 00:00:00Z', "
      "'-Infinity', 123456789012, NULL",
      "-123456, -0, -1, -0.001, '9999-12-31', '12:00:00', '9999-12-31 23:59:59.999999', 'infinity', -1e-300, "
      "-1234567890123456, NULL",
  };
  for (const char* row : rows) Exec("INSERT INTO " + q("EDGE") + " VALUES (" + row + ")");
  // Bytes: empty, and every byte once.
  std::string all;
  for (int b = 0; b < 256; ++b) all += char(b);
  for (const auto& [k, bytes] : {std::pair{1, std::string()}, std::pair{30000, all}}) {
    auto upd = NewStatement("UPDATE " + q("EDGE") + " SET BY = ? WHERE K = " + std::to_string(k));
    IAHostVariables vars(upd->HostVariables(KoltMissingArg()));
    Take(vars.Add());
    IAHostVariable by(upd->HostVariables(COleVariant(LONG(0))));
    by.SetSqlType(404);
    by.SetValue(COleVariant(reinterpret_cast<const BYTE*>(bytes.data()), int(bytes.size())));
    Outcome o = Take(upd->Execute());
    ASSERT_FALSE(o.error) << o;
  }
  Commit();
  const std::string sql = "SELECT K, NU, N0, NS, D, T, TS, TZ, F, B, BY FROM " + q("EDGE") + " ORDER BY B";
  const auto expected = ByFetch(sql);
  ASSERT_EQ(expected.size(), std::size(rows));
  // What the server writes, as Value gives it.
  EXPECT_EQ(expected[0][1], "vt 8: NaN");
  EXPECT_EQ(expected[0][2], "vt 8: -7");
  EXPECT_EQ(expected[0][3], "vt 8: -0.500");
  EXPECT_EQ(expected[0][4], "vt 8: infinity");
  EXPECT_EQ(expected[3][6], "vt 8: -infinity");
  // Integers across the reading's steps of eight and four digits.
  const char* keys[] = {"1", "-123456", "30000", "2"};
  const char* bigints[] = {"-9223372036854775808", "-1234567890123456", "123456789012", "9223372036854775807"};
  for (std::size_t r = 0; r < std::size(bigints); ++r) {
    EXPECT_EQ(expected[r][0], std::string("vt 3: ") + keys[r]);
    EXPECT_EQ(expected[r][9], std::string("vt 8: ") + bigints[r]);
  }
  for (bool bHold : {false, true})
    for (LONG nBlock : {1, 3, 300}) {
      SCOPED_TRACE("block of " + std::to_string(nBlock) + (bHold ? " with hold" : ""));
      EXPECT_EQ(ByReader(sql, nBlock, -1, bHold), expected);
    }
}

// A double is the one its text as the server writes it stands for, the
// nearest to it, whether its digits are few or many, its point anywhere,
// its exponent far out: by Value and by the reader alike.
TEST_P(RowReaderTest, DoublesAreTheNearestToTheServersText) {
  if (!pg()) GTEST_SKIP() << "the text is the server's";
  Exec("CREATE TABLE " + q("FL") + " (K INTEGER, F FLOAT)");
  const char* values[] = {"0.1", "0.3", "0.1 + 0.2", "-1234.25", "100", "123456789012345", "1234567890123456",
                          "0.000123456789012345", "9007199254740993", "1e15", "1e22", "1e23", "-0.0", "5e-324",
                          "2.2250738585072014e-308", "1.7976931348623157e308", "299792.458", "-7.0e-7", "0"};
  int k = 0;
  for (const char* v : values) Exec("INSERT INTO " + q("FL") + " VALUES (" + std::to_string(++k) + ", " + v + ")");
  Commit();
  auto s = NewStatement("SELECT F, CAST(F AS VARCHAR(40)) FROM " + q("FL") + " ORDER BY K");
  Outcome o = Take(s->Open());
  ASSERT_FALSE(o.error) << o;
  auto nearest = [](const std::string& text) {
    double d = 0;
    std::from_chars(text.data(), text.data() + text.size(), d);
    return d;
  };
  auto same = [](double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; };
  std::size_t n = 0;
  for (;; ++n) {
    Outcome f = Take(s->Fetch(COleVariant(LONG(-1))));
    if (f.error || f.code != 0) break;
    COleVariant d = s->GetValueChecked(0), t = s->GetValueChecked(1);
    ASSERT_EQ(d.vt, VT_R8);
    ASSERT_EQ(t.vt, VT_BSTR);
    const std::string text(t.bstrVal, SysStringLen(t.bstrVal));
    EXPECT_TRUE(same(d.dblVal, nearest(text))) << text;
  }
  EXPECT_EQ(n, std::size(values));
  Take(s->Close());
  Take(s->Open());
  CKoltRowReader reader(*s);
  reader.Read(-1, 300);
  ASSERT_EQ(reader.GetRowCount(), LONG(std::size(values)));
  for (LONG r = 0; r < reader.GetRowCount(); ++r) {
    const KoltCell* cells = reader.GetRow(r);
    ASSERT_EQ(cells[0].vt, VT_R8);
    const std::string text(cells[1].pText, cells[1].nLength);
    EXPECT_TRUE(same(cells[0].dblVal, nearest(text))) << text;
  }
  Take(s->Close());
}

// The same steps once with Fetch, once with the reader, on connections of
// their own: the failing fetch must give the same error object.
TEST_P(RowReaderTest, AFetchThatFailsPartWayGivesFetchsErrorObject) {
  MakeTable();
  struct Case {
    const char* what;
    std::function<void(IAConnection&, IAStatement&)> disrupt;
  } cases[] = {
      {"statement closed", [](IAConnection&, IAStatement& s) { Take(s.Close()); }},
      {"connection closed", [](IAConnection& c, IAStatement&) { Take(c.Close()); }},
      {"connection lost",
       [this](IAConnection& c, IAStatement&) {
         if (!pg()) {
           Take(c.Close());
           return;
         }
         auto pid = NewStatement("SELECT pg_backend_pid() FROM SYSIBM.SYSDUMMY1", &c);
         Take(pid->Open());
         Take(pid->Fetch(COleVariant(LONG(-1))));
         COleVariant id = pid->GetValueChecked(0);
         id.ChangeType(VT_BSTR);
         Take(pid->Close());
         IAConnection killer;
         ASSERT_TRUE(NewConnection(killer));
         Exec("SELECT pg_terminate_backend(" + std::string(id.bstrVal, SysStringLen(id.bstrVal)) +
                  ") FROM SYSIBM.SYSDUMMY1",
              &killer);
         Take(killer.Close());
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // What each way delivered after the disruption (rows the engine had
    // sent already), and how it ended.
    Outcome outcomes[2];
    long nRowsAfter[2] = {0, 0};
    for (int side = 0; side < 2; ++side) {
      IAConnection conn;
      ASSERT_TRUE(NewConnection(conn));
      // A join larger than one batch of the server's rows.
      auto s = NewStatement("SELECT A.K, B.V FROM " + q("RR") + " A, " + q("RR") + " B, " + q("RR") + " C, " + q("RR") +
                                " D, " + q("RR") + " E ORDER BY 1",
                            &conn);
      Outcome o = Take(s->Open());
      ASSERT_FALSE(o.error) << o;
      if (side == 0) {
        for (int r = 0; r < 2; ++r) ASSERT_EQ(Take(s->Fetch(COleVariant(LONG(-1)))).code, 0);
        c.disrupt(conn, *s);
        for (;;) {
          Outcome f = Take(s->Fetch(COleVariant(LONG(-1))));
          if (f.error || f.code != 0) {
            outcomes[0] = f;
            break;
          }
          ++nRowsAfter[0];
        }
      } else {
        CKoltRowReader reader(*s);
        reader.Read(-1, 2);
        ASSERT_EQ(reader.GetRowCount(), 2);
        ASSERT_EQ(reader.GetSqlCode(), 0);
        c.disrupt(conn, *s);
        for (;;) {
          reader.Read(-1, 100);
          nRowsAfter[1] += reader.GetRowCount();
          if (reader.GetSqlCode() != 0) {
            EXPECT_LT(reader.GetSqlCode(), 0);
            outcomes[1] = Take(reader.TakeError());
            break;
          }
        }
      }
      Take(conn.Rollback());
      Take(conn.Close());
    }
    EXPECT_TRUE(outcomes[0].error) << outcomes[0];
    EXPECT_EQ(nRowsAfter[1], nRowsAfter[0]);
    EXPECT_EQ(outcomes[1].error, outcomes[0].error);
    EXPECT_EQ(outcomes[1].code, outcomes[0].code);
    EXPECT_EQ(outcomes[1].text, outcomes[0].text);
  }
}

INSTANTIATE_TEST_SUITE_P(Sqlite, RowReaderTest, ::testing::Values(Engine::Sqlite), EngineName);
INSTANTIATE_TEST_SUITE_P(Postgres, RowReaderTest, ::testing::Values(Engine::Postgres), EngineName);

}  // namespace
