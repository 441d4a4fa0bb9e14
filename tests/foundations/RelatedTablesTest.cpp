// The related-table graph on both engines: the DEPT/EMP/PROJ/ACT schema's
// key change with its lines, pending updates and counts, a self-reference
// and a key-part foreign key that passes the change on; changes that touch
// no key; a cycle of key-part foreign keys that must end; a root without a
// key.
#include <gtest/gtest.h>

#include <memory>

#include "foundations/RelatedTables.h"
#include "tests/foundations/KeyCatalogFixture.h"

namespace {

using keyfixture::Texts;
using Strings = std::vector<std::string>;

class RelatedTables : public keyfixture::KeySchemaTest {
protected:
  // A graph built for owner.table on conn, with its statements.
  struct Graph {
    std::unique_ptr<IAStatement> count, key, ref, col;
    std::unique_ptr<CRelatedTables> tables;
  };
  Graph Build(const char* table, IAConnection* pConn = nullptr) {
    Graph g;
    g.count = NewStatement("", pConn);
    g.key = NewStatement("", pConn);
    g.ref = NewStatement("", pConn);
    g.col = NewStatement("", pConn);
    g.tables = std::make_unique<CRelatedTables>(pConn ? pConn : &m_conn, g.count.get());
    g.tables->Build(Owner(), table, g.key.get(), g.ref.get(), g.col.get());
    return g;
  }

  struct Change {
    Strings columns;
    std::vector<WORD> types;
    Strings newValues;
    Strings oldValues;
  };
  static int Check(CRelatedTables& tables, const Change& c, CStringArray& lines) {
    CStringArray columns, newValues, oldValues;
    CWordArray types;
    for (const auto& s : c.columns) columns.Add(s.c_str());
    for (WORD t : c.types) types.Add(t);
    for (const auto& s : c.newValues) newValues.Add(s.c_str());
    for (const auto& s : c.oldValues) oldValues.Add(s.c_str());
    return tables.CheckKeyUpdate(columns, types, newValues, oldValues, lines);
  }

  // One pending update as owner.table, its columns, old and new values and
  // its two counts.
  static Strings Pending(CRelatedTables& tables, int index) {
    CChildUpdateInfo info;
    info.nIndex = index;
    EXPECT_TRUE(tables.GetChild(info));
    Strings out{(info.strOwner + "." + info.strTable).GetString()};
    for (const CString& s : info.columns) out.push_back("col " + s.str());
    for (const CString& s : info.oldValues) out.push_back("old " + s.str());
    for (const CString& s : info.newValues) out.push_back("new " + s.str());
    out.push_back("tables " + std::to_string(info.nReferencingTables));
    out.push_back("rows " + std::to_string(info.nRows));
    return out;
  }
};

TEST_P(RelatedTables, ADepartmentKeyChangeReachesEveryDependentTable) {
  for (int nType : {0, 2}) {
    SCOPED_TRACE(nType ? "key-pair server type" : "general server type");
    IAConnection* pConn = nullptr;
    if (nType) {
      ASSERT_TRUE(ConnectTyped(nType));
      pConn = &m_typedConn;
    }
    Graph g = Build("DEPT", pConn);
    CRelatedTables& t = *g.tables;
    ASSERT_TRUE(t.IsBuilt());
    const std::string o = m_owner, d = o + ".DEPT", e = o + ".EMP", p = o + ".PROJ", a = o + ".ACT";

    CStringArray names;
    t.GetChildTableNames(names);
    EXPECT_EQ(Texts(names), (Strings{o, "DEPT", o, "EMP", o, "PROJ"}));
    const struct {
      const char* child;
      Strings keys;
      Strings mapped;
    } maps[] = {
        {"EMP", {"DEPTNO"}, {"WORKDEPT"}},
        {"PROJ", {"DEPTNO"}, {"DEPTNO"}},
        {"DEPT", {"DEPTNO", "NOSUCH"}, {"ADMRDEPT"}},
        {"ACT", {"DEPTNO"}, {}},  // not a direct child
    };
    for (const auto& m : maps) {
      CStringArray keys, mapped;
      for (const auto& k : m.keys) keys.Add(k.c_str());
      t.MapKeyColumns(Owner(), m.child, keys, mapped);
      EXPECT_EQ(Texts(mapped), m.mapped) << m.child;
    }

    // DEPTNO A00 becomes A01: two departments report to A00, three
    // employees work there, two projects belong to it and their three
    // activities follow the projects' key.
    CStringArray lines;
    ASSERT_EQ(Check(t, {{"DEPTNAME", "DEPTNO"}, {448, 452}, {"'X'", "'A01'"}, {"'X'", "'A00'"}}, lines), 4);
    EXPECT_EQ(Texts(lines),
              (Strings{"正在變更主要鍵 DEPTNO (位於 " + d + " 中)。\n若要完成此更新，則必須修改", " ",
                       d + " (2 列)", e + " (3 列)", p + " (2 列)", " | " + a + " (3 列)", " ",
                       "表格中的外來鍵。\n總計將更新資料庫中的 11 列。"}));
    // The self-reference finds its rows by the new key after its own
    // foreign-key column.
    EXPECT_EQ(Pending(t, 0), (Strings{d, "col ADMRDEPT", "col DEPTNO", "old 'A00'", "old 'A01'", "new 'A01'",
                                      "new 'A01'", "tables 0", "rows 2"}));
    EXPECT_EQ(Pending(t, 1), (Strings{e, "col WORKDEPT", "old 'A00'", "new 'A01'", "tables 0", "rows 3"}));
    EXPECT_EQ(Pending(t, 2), (Strings{p, "col DEPTNO", "old 'A00'", "new 'A01'", "tables 1", "rows 2"}));
    EXPECT_EQ(Pending(t, 3), (Strings{a, "col DEPTNO", "old 'A00'", "new 'A01'", "tables 0", "rows 3"}));
    CChildUpdateInfo beyond;
    beyond.nIndex = 4;
    EXPECT_FALSE(t.GetChild(beyond));

    // A second check replaces the first: B01 has one employee and one
    // project, and no department reports to it.
    CStringArray again;
    ASSERT_EQ(Check(t, {{"DEPTNO"}, {452}, {"'B02'"}, {"'B01'"}}, again), 2);
    EXPECT_EQ(Texts(again), (Strings{"正在變更主要鍵 DEPTNO (位於 " + d + " 中)。\n若要完成此更新，則必須修改",
                                     " ", e + " (1 列)", p + " (1 列)", " ",
                                     "表格中的外來鍵。\n總計將更新資料庫中的 3 列。"}));
    EXPECT_EQ(Pending(t, 1), (Strings{p, "col DEPTNO", "old 'B01'", "new 'B02'", "tables 1", "rows 1"}));
    m_typedConn.ReleaseDispatch();
    m_typedServer.ReleaseDispatch();
  }
}

TEST_P(RelatedTables, ChangesThatLeaveTheKeyAloneAffectNothing) {
  Graph g = Build("DEPT");
  const struct {
    const char* name;
    Change change;
  } cases[] = {
      {"non-key column", {{"DEPTNAME"}, {448}, {"'NEW'"}, {"'OLD'"}}},
      {"key set to its old value", {{"DEPTNO", "DEPTNAME"}, {452, 448}, {"'A00'", "'NEW'"}, {"'A00'", "'OLD'"}}},
  };
  for (const auto& c : cases) {
    CStringArray lines;
    EXPECT_EQ(Check(*g.tables, c.change, lines), 0) << c.name;
    EXPECT_EQ(lines.GetSize(), 0) << c.name;
    EXPECT_EQ(g.tables->GetPendingCount(), 0) << c.name;
  }
  // A key nothing refers to: no child line and no pending update.
  CStringArray lines;
  EXPECT_EQ(Check(*g.tables, {{"DEPTNO"}, {452}, {"'D02'"}, {"'D01'"}}, lines), 0);
  for (const CString& line : lines) EXPECT_EQ(line.Find(" 列)"), -1) << line.GetString();
}

TEST_P(RelatedTables, ACycleOfKeyPartForeignKeysEnds) {
  // Each row's key is also a reference to its own table's key: following
  // the change into the child is following it into the same table again.
  Exec("CREATE TABLE " + q("TREE") + " (ID CHAR(2) NOT NULL PRIMARY KEY, NAME VARCHAR(10), "
       "FOREIGN KEY (ID) REFERENCES " + q("TREE") + " (ID))");
  Exec("INSERT INTO " + q("TREE") + " VALUES ('T1', 'one')");
  Commit();
  Graph g = Build("TREE");
  const std::string tree = m_owner + ".TREE";
  CStringArray lines;
  ASSERT_EQ(Check(*g.tables, {{"ID"}, {452}, {"'T2'"}, {"'T1'"}}, lines), 1);
  EXPECT_EQ(Texts(lines), (Strings{"正在變更主要鍵 ID (位於 " + tree + " 中)。\n若要完成此更新，則必須修改", " ",
                                   tree + " (1 列)", " ", "表格中的外來鍵。\n總計將更新資料庫中的 2 列。"}));
  EXPECT_EQ(Pending(*g.tables, 0),
            (Strings{tree, "col ID", "col ID", "old 'T1'", "old 'T2'", "new 'T2'", "new 'T2'", "tables 0", "rows 1"}));
}

TEST_P(RelatedTables, ARootWithoutAKeyGivesAnEmptyGraph) {
  auto count = NewStatement("");
  CRelatedTables never(&m_conn, count.get());
  CStringArray lines;
  EXPECT_EQ(Check(never, {{"A"}, {496}, {"1"}, {"2"}}, lines), -2);

  Graph g = Build("NOKEY");
  EXPECT_FALSE(g.tables->IsBuilt());
  EXPECT_EQ(Check(*g.tables, {{"A"}, {496}, {"1"}, {"2"}}, lines), 0);
  CStringArray names;
  names.Add("STALE");
  g.tables->GetChildTableNames(names);
  EXPECT_EQ(names.GetSize(), 0);
}

INSTANTIATE_TEST_SUITE_P(Sqlite, RelatedTables, ::testing::Values(keyfixture::Engine::Sqlite),
                         koltcomponent::EngineName);
INSTANTIATE_TEST_SUITE_P(Postgres, RelatedTables, ::testing::Values(keyfixture::Engine::Postgres),
                         koltcomponent::EngineName);

}  // namespace
