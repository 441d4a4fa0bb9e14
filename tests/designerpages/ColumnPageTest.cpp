// The column page: the form's catalog columns on each engine, the chosen
// pair to and from the page, large-object columns alone, 清除, a form
// without tables, presets that no longer name a column, and the value
// source page describing the chosen column when it lists existing values.
#include "tests/designerpages/PagesFixture.h"

namespace pages_test {

class ColumnPage : public PagesTest {
protected:
  // The length each engine reports for the large-object columns: the
  // declared one, or the largest value the engine keeps.
  std::string LobSize() const { return pg() ? "1073741823" : "1048576"; }
};

TEST_P(ColumnPage, ListsEveryColumnOfTheFormsTablesAndTakesTheChosenOne) {
  CComboSheet s(m_doc.get());
  s.column.m_nTable = 1;
  s.column.m_nColumn = 2;
  EXPECT_EQ(s.Run([&](CPropertySheet& sheet) {
              ASSERT_TRUE(sheet.SetActivePage(1));
              vyr::CAttribColumnPg& page = s.column;
              EXPECT_EQ(ListRows(page.m_list), Owned(Strings{
                                               "OWNER.DEPT.DEPTNO | CHAR(3) NOT NULL",
                                               "OWNER.DEPT.DEPTNAME | VARCHAR(36)",
                                               "OWNER.DEPT.BUDGET | DECIMAL(9,2)",
                                               "OWNER.DEPT.LOGO | BLOB(" + LobSize() + ")",
                                               "OWNER.EMP.EMPNO | CHAR(6) NOT NULL",
                                               "OWNER.EMP.LASTNAME | VARCHAR(15) NOT NULL",
                                               "OWNER.EMP.WORKDEPT | CHAR(3)",
                                               "OWNER.EMP.SALARY | DECIMAL(9,2)",
                                               "OWNER.EMP.AGE | INTEGER",
                                               "OWNER.EMP.RESUME | CLOB(" + LobSize() + ")",
                                           }));
              // The preset pair is the selected row.
              EXPECT_EQ(page.m_list.GetNextItem(-1, LVNI_SELECTED), 6);
              EXPECT_EQ(Text(page, IDC_VYR_COLUMN_HINT), Loaded(IDS_VYR_COLUMN_CHOOSE));
              EXPECT_FALSE(Shown(page, IDC_VYR_COLUMN_TABLES));
              EXPECT_TRUE(Enabled(page, IDC_VYR_COLUMN_CLEAR));
              Shot(sheet, "column");
              page.m_list.SetItemState(2, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
              sheet.PressButton(PSBTN_OK);
            }),
            IDOK);
  EXPECT_EQ(s.column.m_nTable, 0);
  EXPECT_EQ(s.column.m_nColumn, 2);
}

// A table the form uses twice (a self-join) is listed twice, the later use
// by the name the user program gives it; a row of it binds that use.
TEST_P(ColumnPage, TheUsesOfASelfJoinedTableAreListedApart) {
  CPanelAttributes& panel = m_doc->GetPanelRecord();
  CTable* pAgain = panel.GetTableAt(0)->Clone();
  pAgain->SetPrimary(FALSE);
  panel.AddTable(pAgain);
  CComboSheet s(m_doc.get());
  s.column.m_nTable = 2;
  s.column.m_nColumn = 1;
  EXPECT_EQ(s.Run([&](CPropertySheet& sheet) {
              ASSERT_TRUE(sheet.SetActivePage(1));
              vyr::CAttribColumnPg& page = s.column;
              const Strings rows = ListRows(page.m_list);
              ASSERT_EQ(rows.size(), 4u + 6u + 4u);
              EXPECT_EQ(rows[1], Owned("OWNER.DEPT.DEPTNAME | VARCHAR(36)"));
              EXPECT_EQ(rows[11], Owned("OWNER.DEPT (T3).DEPTNAME | VARCHAR(36)"));
              EXPECT_EQ(page.m_list.GetNextItem(-1, LVNI_SELECTED), 11);
              Shot(sheet, "column-self-join");
              page.m_list.SetItemState(10, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
              sheet.PressButton(PSBTN_OK);
            }),
            IDOK);
  EXPECT_EQ(s.column.m_nTable, 2);
  EXPECT_EQ(s.column.m_nColumn, 0);
}

TEST_P(ColumnPage, CancelKeepsThePairAndClearUnbinds) {
  for (const bool ok : {false, true}) {
    CComboSheet s(m_doc.get());
    s.column.m_nTable = 0;
    s.column.m_nColumn = 1;
    const INT_PTR result = s.Run([&](CPropertySheet& sheet) {
      ASSERT_TRUE(sheet.SetActivePage(1));
      Click(s.column, IDC_VYR_COLUMN_CLEAR);
      EXPECT_EQ(s.column.m_list.GetNextItem(-1, LVNI_SELECTED), -1);
      EXPECT_FALSE(Enabled(s.column, IDC_VYR_COLUMN_CLEAR));
      // Leaving the page without a row chosen keeps it unbound.
      ASSERT_TRUE(sheet.SetActivePage(0));
      ASSERT_TRUE(sheet.SetActivePage(1));
      EXPECT_FALSE(Enabled(s.column, IDC_VYR_COLUMN_CLEAR));
      if (ok) sheet.PressButton(PSBTN_OK);
    });
    EXPECT_EQ(result, ok ? IDOK : IDCANCEL);
    EXPECT_EQ(s.column.m_nTable, -1) << ok;
    EXPECT_EQ(s.column.m_nColumn, -1) << ok;
  }
}

TEST_P(ColumnPage, LargeObjectControlsListOnlyLargeObjectColumns) {
  CComboSheet s(m_doc.get());
  s.column.m_bLobOnly = TRUE;
  s.column.m_nTable = 0;
  s.column.m_nColumn = 1;  // not a large object: listed nowhere, chosen nowhere
  s.Run([&](CPropertySheet& sheet) {
    ASSERT_TRUE(sheet.SetActivePage(1));
    EXPECT_EQ(ListRows(s.column.m_list), Owned(Strings{"OWNER.DEPT.LOGO | BLOB(" + LobSize() + ")",
                                                   "OWNER.EMP.RESUME | CLOB(" + LobSize() + ")"}));
    EXPECT_EQ(s.column.m_list.GetNextItem(-1, LVNI_SELECTED), -1);
    EXPECT_FALSE(Enabled(s.column, IDC_VYR_COLUMN_CLEAR));
    s.column.m_list.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    EXPECT_TRUE(Enabled(s.column, IDC_VYR_COLUMN_CLEAR));
    sheet.PressButton(PSBTN_OK);
  });
  EXPECT_EQ(s.column.m_nTable, 1);
  EXPECT_EQ(s.column.m_nColumn, 5);
}

TEST_P(ColumnPage, AFormWithoutTablesOffersTheTablesButtonAlone) {
  CVyrDoc bare;
  CComboSheet s(&bare);
  s.Run([&](CPropertySheet& sheet) {
    ASSERT_TRUE(sheet.SetActivePage(1));
    EXPECT_TRUE(Shown(s.column, IDC_VYR_COLUMN_TABLES));
    EXPECT_FALSE(Shown(s.column, IDC_VYR_COLUMN_LIST));
    EXPECT_FALSE(Shown(s.column, IDC_VYR_COLUMN_CLEAR));
    EXPECT_EQ(Text(s.column, IDC_VYR_COLUMN_HINT), Loaded(IDS_VYR_COLUMN_NO_TABLES));
    Shot(sheet, "column-no-tables");
    // A table given to the form (the tables button's sheet does that) is
    // listed when the page fills again.
    auto* pTable = new CTable;
    pTable->SetOwner(m_owner.c_str());
    pTable->SetName("DEPT");
    auto statement = NewStatement("SELECT * FROM " + q("DEPT"));
    ASSERT_FALSE(koltcomponent::Take(statement->Prepare()).error);
    pTable->SetColumns(statement->GetColumnsChecked());
    bare.GetPanelRecord().AddTable(pTable);
    EXPECT_TRUE(s.column.FillList());
    EXPECT_FALSE(Shown(s.column, IDC_VYR_COLUMN_TABLES));
    EXPECT_TRUE(Shown(s.column, IDC_VYR_COLUMN_LIST));
    EXPECT_EQ(s.column.m_list.GetItemCount(), 4);
    EXPECT_EQ(Text(s.column, IDC_VYR_COLUMN_HINT), Loaded(IDS_VYR_COLUMN_CHOOSE));
  });
}

TEST_P(ColumnPage, PresetPairsThatNameNoColumnAreDropped) {
  const struct {
    int table;
    int column;
    bool kept;
  } cases[] = {
      {1, 5, true}, {0, 0, true}, {2, 0, false}, {0, 4, false}, {-1, 0, false}, {0, -1, false}, {1, 6, false},
  };
  for (const auto& c : cases) {
    vyr::CAttribColumnPg page;
    page.m_pDoc = m_doc.get();
    page.m_nTable = c.table;
    page.m_nColumn = SHORT(c.column);
    page.ValidateColumnIndexes();
    EXPECT_EQ(page.m_nTable, c.kept ? c.table : -1) << c.table << "," << c.column;
    EXPECT_EQ(page.m_nColumn, c.kept ? c.column : -1) << c.table << "," << c.column;
  }
  // The second table is removed from the form: a pair naming it goes.
  CPanelAttributes& panel = m_doc->GetPanelRecord();
  CTable* pEmp = panel.GetTableAt(1);
  ASSERT_TRUE(panel.RemoveTable(pEmp));
  delete pEmp;
  vyr::CAttribColumnPg page;
  page.m_pDoc = m_doc.get();
  page.m_nTable = 1;
  page.m_nColumn = 0;
  page.ValidateColumnIndexes();
  EXPECT_EQ(page.m_nTable, -1);
  EXPECT_EQ(page.m_nColumn, -1);
}

// With existing values as the source, OK describes the chosen column as
// the one result column: name, digits shown, type and table.
TEST_P(ColumnPage, ExistingValuesDescribeTheChosenColumn) {
  const struct {
    int table;
    int column;
    const char* name;
    int digits;
    int baseType;
  } cases[] = {
      {0, 0, "DEPTNO", 10, 452}, {0, 2, "BUDGET", 2, 484}, {1, 4, "AGE", 0, 496}, {1, 1, "LASTNAME", 10, 448},
  };
  for (const auto& c : cases) {
    CComboSheet s(m_doc.get());
    s.source.m_strSourceKind = m_host.GetCaption(32806);
    s.Run([&](CPropertySheet& sheet) {
      ASSERT_TRUE(sheet.SetActivePage(1));
      s.column.m_list.SetItemState(c.table * 4 + c.column, LVIS_SELECTED, LVIS_SELECTED);
      sheet.PressButton(PSBTN_OK);
    });
    EXPECT_EQ(Texts(s.source.m_resultNames), Strings{c.name});
    ASSERT_EQ(s.source.m_resultDigits.GetSize(), 1);
    EXPECT_EQ(s.source.m_resultDigits[0], c.digits) << c.name;
    ASSERT_EQ(s.source.m_resultTypes.GetSize(), 1);
    EXPECT_EQ(int(s.source.m_resultTypes[0] & ~1u), c.baseType) << c.name;
    EXPECT_EQ(Texts(s.source.m_resultTables), Owned(Strings{c.table ? "OWNER.EMP" : "OWNER.DEPT"}));
  }
}

INSTANTIATE_TEST_SUITE_P(Engines, ColumnPage, ::testing::Values(Engine::Sqlite, Engine::Postgres),
                         koltcomponent::EngineName);

}  // namespace pages_test
