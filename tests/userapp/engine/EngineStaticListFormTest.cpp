// Row changes of a list view and a grid whose form is bound to a static
// package: the object's own insert, searched delete and searched update
// sections (as the binder writes them: every value a ":H:IND" marker, the
// columns in the table's order, an insert over the columns the list shows)
// run with the row's values, and leave the table as the same changes made
// with dynamic SQL leave it, the defaults of the columns the list does not
// show included. A package bound before inserts over every column. A section
// whose table changed after the bind is refused and changes nothing; a row
// whose values two rows share is changed by neither.
#include "EngineFormFixture.h"
#include "engine/RowChange.h"
#include "formmodel/PanelAttributes.h"
#include "formmodel/Table.h"
#include "formmodel/VyrDoc.h"
#include "runtime/GridCtrlRt.h"
#include "runtime/ListCtrlRt.h"
#include "userapp/OrlundView.h"
#include "win32/MessageBoxResponder.h"

namespace engine_static_list_form_test {
namespace {

using enginetest::Engine;
using enginetest::EngineName;
using Table = std::vector<std::vector<std::string>>;

// The list shows three of the table's four columns, in another order.
const char* const kForm =
    "table OWNER.STAFF primary ID:INTEGER? NAME:VARCHAR(40)? NOTE:VARCHAR(20)? DEPT:CHAR(3)?\n"
    "list 10 10 300 100 DEPT ID NAME\n"
    "name StaffList\n"
    "select \"SELECT DEPT, ID, NAME FROM OWNER.STAFF ORDER BY ID\"\n"
    "grid 10 120 300 100 DEPT ID NAME\n"
    "name StaffGrid\n";

const std::vector<WORD> kTypes = {453, 496, 449};

struct Change {
  int code;
  std::vector<const char*> newValues, oldValues;
  int result;
};

// Insert, an update of a row holding a NULL, an update of NAME and DEPT,
// a delete, an update that changes nothing.
const Change kChanges[] = {
    {CRowChangeRequest::kInsert, {"C03", "10", "New"}, {}, 1},
    {CRowChangeRequest::kUpdate, {"A09", "3", "Brown"}, {"", "3", "Brown"}, 1},
    {CRowChangeRequest::kUpdate, {"B09", "2", "Jonas"}, {"B02", "2", "Jones"}, 1},
    {CRowChangeRequest::kDelete, {"A01", "1", "Smith"}, {"A01", "1", "Smith"}, 1},
    {CRowChangeRequest::kUpdate, {"B09", "2", "Jonas"}, {"B09", "2", "Jonas"}, -2},
};

class StaticListFormTest : public enginetest::FormFixture {
protected:
  void SetUp() override {
    FormFixture::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    // No key: two rows may hold the same values. The list does not show NOTE.
    Exec("CREATE TABLE " + T("STAFF") + " (ID INTEGER, NAME VARCHAR(40), NOTE VARCHAR(20) DEFAULT 'none', DEPT CHAR(3))");
    Reset();
  }

  // The list's three statements as the binder writes them for the table
  // (kSectionsAllColumns: as it wrote them before, an insert over every column).
  void BindPackage(const std::string& package, LONG nLayout = CPanelAttributes::kSectionsAsUsed) {
    m_nLayout = nLayout;
    const std::string t = T("STAFF");
    std::string where;
    for (const char* n : {"ID", "NAME", "DEPT"})
      where += std::string(where.empty() ? "" : " AND ") + "(" + n + "=:H:IND OR (:H:IND=1 AND " + n + " IS NULL))";
    const std::string insert = nLayout == CPanelAttributes::kSectionsAsUsed
                                   ? "(ID,NAME,DEPT) VALUES (:H:IND,:H:IND,:H:IND)"
                                   : "(ID,NAME,NOTE,DEPT) VALUES (:H:IND,:H:IND,:H:IND,:H:IND)";
    FormFixture::BindPackage(
        package, {{201, "INSERT INTO " + t + " " + insert},
                  {202, "DELETE FROM " + t + " WHERE " + where},
                  {203, "UPDATE " + t + " SET ID=:H:IND,NAME=:H:IND,DEPT=:H:IND WHERE " + where}});
  }

  // The form, bound to the package when one is named; the list's and the
  // grid's static blocks name sections 201 to 203. With bLive the form
  // keeps no description of its table and takes the table as it is.
  COrlundView* Open(const std::string& package, bool bLive = false) {
    COrlundView* view = OpenForm(kForm, [&](CVyrDoc& doc) {
      CPanelAttributes& panel = doc.GetPanelRecord();
      if (bLive)
        for (int i = 0; i < panel.GetTableCount(); ++i) panel.GetTableAt(i)->SetColumns(nullptr);
      if (package.empty()) return;
      panel.m_bStaticPackage = m_nLayout;
      panel.m_strPackageCollection = m_owner.c_str();
      panel.m_strPackageName = package.c_str();
    });
    if (!view || package.empty()) return view;
    const int sections[5] = {201, 202, 203, -1, -1};
    auto* pList = dynamic_cast<orlund::CListCtrlRt*>(Ob(*view, "StaffList"));
    auto* pGrid = dynamic_cast<orlund::CGridCtrlRt*>(Ob(*view, "StaffGrid"));
    EXPECT_TRUE(pList && pGrid);
    if (!pList || !pGrid) return nullptr;
    for (CListGridPlacement* p : {&pList->m_placement, &pGrid->m_placement}) {
      p->nFlag = 1;
      for (int i = 0; i < 5; ++i) p->values[i] = sections[i];
    }
    return view;
  }

  int Apply(COrlundView& view, const char* object, const Change& c) {
    CString table = T("STAFF").c_str();
    CStringArray names, newValues, oldValues;
    CWordArray types;
    for (const char* n : {"DEPT", "ID", "NAME"}) names.Add(n);
    for (WORD t : kTypes) types.Add(t);
    for (const char* v : c.newValues) newValues.Add(v);
    for (const char* v : c.oldValues.empty() ? c.newValues : c.oldValues) oldValues.Add(v);
    CRowChangeRequest r;
    r.pTable = &table;
    r.pColumnNames = &names;
    r.pSqlTypes = &types;
    r.pNewValues = &newValues;
    r.pOldValues = &oldValues;
    r.nChangeCode = c.code;
    r.bShowMessages = TRUE;
    r.pFormObject = Ob(view, object);
    r.nListRow = -1;
    const int nResult = view.ApplyRowChange(&r, nullptr, nullptr);
    view.Commit();
    return nResult;
  }

  Table Staff() { return Rows("SELECT ID, NAME, NOTE, DEPT FROM " + T("STAFF") + " ORDER BY ID, NAME"); }
  LONG m_nLayout = CPanelAttributes::kSectionsAsUsed;
  void Reset() {
    Exec("DELETE FROM " + T("STAFF"));
    for (const char* row : {"1, 'Smith', 'n1', 'A01'", "2, 'Jones', 'n2', 'B02'", "3, 'Brown', 'n3', NULL"})
      Exec("INSERT INTO " + T("STAFF") + " VALUES (" + row + ")");
  }
};

TEST_P(StaticListFormTest, BoundListAndGridChangeTheRowsAsDynamicSqlDoes) {
  BindPackage("LISTPKG");
  for (const char* object : {"StaffList", "StaffGrid"}) {
    SCOPED_TRACE(object);
    Table dynamic;
    for (const char* package : {"", "LISTPKG"}) {
      SCOPED_TRACE(*package ? "static" : "dynamic");
      Reset();
      // Literals in the dynamic run: the sections take host variables
      // whatever the option says.
      SetProfile("UseHostVariables", *package ? 1 : 0);
      COrlundView* view = Open(package);
      ASSERT_NE(view, nullptr);
      for (const Change& c : kChanges) {
        if (c.result == -2 && std::string(object) == "StaffList") ExpectMessageBox(IDOK, "沒有任何要更新的變更");
        EXPECT_EQ(Apply(*view, object, c), c.result) << c.newValues[1];
      }
      if (!*package) dynamic = Staff();
      else EXPECT_EQ(Staff(), dynamic);
    }
    EXPECT_EQ(dynamic, (Table{{"2", "Jonas", "n2", "B09"}, {"3", "Brown", "n3", "A09"}, {"10", "New", "none", "C03"}}));
  }
}

// A package bound before the insert named only the list's columns still
// runs as it was bound: the column the list does not show gets NULL.
TEST_P(StaticListFormTest, AListBoundBeforeInsertsOverEveryColumn) {
  BindPackage("OLDLAYOUT", CPanelAttributes::kSectionsAllColumns);
  COrlundView* view = Open("OLDLAYOUT");
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(Apply(*view, "StaffList", kChanges[0]), 1);
  EXPECT_EQ(Rows("SELECT NAME, NOTE FROM " + T("STAFF") + " WHERE ID = 10"), (Table{{"New", "NULL"}}));
}

TEST_P(StaticListFormTest, TwinRowsAreNeitherUpdatedNorDeleted) {
  BindPackage("TWINPKG");
  Exec("INSERT INTO " + T("STAFF") + " VALUES (2, 'Jones', 'n2', 'B02')");
  COrlundView* view = Open("TWINPKG");
  ASSERT_NE(view, nullptr);
  const Table before = Staff();
  ExpectMessageBox(IDOK, "2 列");
  EXPECT_EQ(Apply(*view, "StaffList", {CRowChangeRequest::kUpdate, {"B02", "2", "Single"}, {"B02", "2", "Jones"}, 7}), 7);
  ExpectMessageBox(IDOK, "2 列");
  EXPECT_EQ(Apply(*view, "StaffList", {CRowChangeRequest::kDelete, {"B02", "2", "Jones"}, {}, 7}), 7);
  EXPECT_EQ(Staff(), before);
}

// The table gets a column after the bind: the insert section lists the old
// columns, so none of the sections runs against the new table (the form
// itself takes the table as it is now).
TEST_P(StaticListFormTest, SectionsOfAChangedTableAreRefused) {
  BindPackage("OLDPKG");
  Exec("DROP TABLE " + T("STAFF"));
  Exec("CREATE TABLE " + T("STAFF") + " (ID INTEGER, NAME VARCHAR(40), EXTRA INTEGER, NOTE VARCHAR(20), DEPT CHAR(3))");
  Exec("INSERT INTO " + T("STAFF") + " (ID, NAME, NOTE, DEPT) VALUES (2, 'Jones', 'n2', 'B02')");
  COrlundView* view = Open("OLDPKG", true);
  ASSERT_NE(view, nullptr);
  const Table before = Staff();
  for (const char* object : {"StaffList", "StaffGrid"})
    for (const Change& c : {Change{CRowChangeRequest::kInsert, {"C03", "10", "New"}, {}, 7},
                            Change{CRowChangeRequest::kUpdate, {"B09", "2", "Jonas"}, {"B02", "2", "Jones"}, 7},
                            Change{CRowChangeRequest::kDelete, {"B02", "2", "Jones"}, {}, 7}}) {
      ExpectMessageBox(IDOK, "請重新連結資料包");
      EXPECT_EQ(Apply(*view, object, c), 7) << object << " " << c.code;
    }
  EXPECT_EQ(Staff(), before);
}

INSTANTIATE_TEST_SUITE_P(Engines, StaticListFormTest, ::testing::Values(Engine::Sqlite, Engine::Postgres), EngineName);

}  // namespace
}  // namespace engine_static_list_form_test
