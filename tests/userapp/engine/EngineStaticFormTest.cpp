// Update and Delete of a form whose statements are bound in a static
// package: the sections hold what the designer's binder writes (every
// value a ":H:IND" marker, each row predicate a value and its NULL
// indicator), and the form runs them with its own values, a row with a NULL
// value included; a row whose values two rows share is changed by neither.
#include "EngineFormFixture.h"
#include "designer/VwObs.h"
#include "formmodel/ComboBoxAttributes.h"
#include "formmodel/ComboBoxCtrl.h"
#include "formmodel/FormObjectCtrl.h"
#include "formmodel/PanelAttributes.h"
#include "formmodel/VyrDoc.h"
#include "userapp/OrlundView.h"
#include "velmora/CorvelCtrl.h"
#include "win32/MessageBoxResponder.h"

namespace engine_static_form_test {
namespace {

using enginetest::Engine;
using enginetest::EngineName;
using Table = std::vector<std::vector<std::string>>;

const char* const kStaffForm =
    "table OWNER.STAFF primary ID:INTEGER? NAME:VARCHAR(40)? DEPT:CHAR(3)?\n"
    "edit 10 10 100 20 STAFF.ID\n"
    "edit 10 40 100 20 STAFF.NAME\n"
    "edit 10 70 100 20 STAFF.DEPT\n"
    "button 10 130 80 24 \"Find\" Search\n"
    "button 100 130 80 24 \"Save\" Update\n"
    "button 190 130 80 24 \"Remove\" Delete\n";

class StaticFormTest : public enginetest::FormFixture {
protected:
  void SetUp() override {
    FormFixture::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    // No key: two rows may hold the same values.
    Exec("CREATE TABLE " + T("STAFF") + " (ID INTEGER, NAME VARCHAR(40), DEPT CHAR(3))");
    for (const char* row : {"1, 'Smith', NULL", "2, 'Jones', 'B02'", "3, 'Twin', 'C03'", "3, 'Twin', 'C03'"})
      Exec("INSERT INTO " + T("STAFF") + " VALUES (" + row + ")");
    BindPackage();
  }

  // Sections 2 and 3 as the binder writes them for the three columns.
  void BindPackage() {
    std::string where;
    for (const char* n : {"ID", "NAME", "DEPT"})
      where += std::string(where.empty() ? "" : " AND ") + "(" + n + "=:H:IND OR (:H:IND=1 AND " + n + " IS NULL))";
    FormFixture::BindPackage("STAFFPKG", {{2, "DELETE FROM " + T("STAFF") + " WHERE " + where},
                                          {3, "UPDATE " + T("STAFF") + " SET ID=:H:IND,NAME=:H:IND,DEPT=:H:IND WHERE " +
                                                  where}});
  }

  COrlundView* OpenBound() {
    return OpenForm(kStaffForm, [this](CVyrDoc& doc) {
      CPanelAttributes& panel = doc.GetPanelRecord();
      panel.m_bStaticPackage = 1;
      panel.m_strPackageCollection = m_owner.c_str();
      panel.m_strPackageName = "STAFFPKG";
    });
  }

  Table Staff() { return Rows("SELECT ID, NAME, DEPT FROM " + T("STAFF") + " ORDER BY ID, NAME"); }

  void Find(COrlundView& view, const char* id) {
    Type(view, "Edit1", id);
    Type(view, "Edit2", "");
    Type(view, "Edit3", "");
    view.Search(-1, FALSE);
  }
};

// Each pass with literals and with host variables: a static section takes
// every value as a host variable either way.
TEST_P(StaticFormTest, UpdateAndDeleteRunTheSections) {
  for (int hv = 0; hv <= 1; ++hv) {
    SCOPED_TRACE(hv ? "host variables" : "literals");
    SetProfile("UseHostVariables", hv);
    COrlundView* view = OpenBound();
    ASSERT_NE(view, nullptr);
    // Row 1 holds a NULL: its indicator finds it.
    Find(*view, "1");
    const std::string name = "Smith" + std::to_string(hv);
    Type(*view, "Edit2", name.c_str());
    view->UpdateRow();
    EXPECT_EQ(Staff()[0], (std::vector<std::string>{"1", name, "NULL"}));
    // Again on the values just written, now to a value and back to NULL.
    Type(*view, "Edit3", "A01");
    view->UpdateRow();
    EXPECT_EQ(Staff()[0], (std::vector<std::string>{"1", name, "A01"}));
    Type(*view, "Edit3", "");
    view->UpdateRow();
    EXPECT_EQ(Staff()[0], (std::vector<std::string>{"1", name, "NULL"}));
  }
  COrlundView* view = OpenBound();
  ASSERT_NE(view, nullptr);
  Find(*view, "1");
  ExpectMessageBox(IDOK, "沒有符合搜尋準則的其餘列");
  view->DeleteRow();
  EXPECT_EQ(Staff(), (Table{{"2", "Jones", "B02"}, {"3", "Twin", "C03"}, {"3", "Twin", "C03"}}));
}

TEST_P(StaticFormTest, TwinRowsAreNeitherUpdatedNorDeleted) {
  COrlundView* view = OpenBound();
  ASSERT_NE(view, nullptr);
  Find(*view, "3");
  Type(*view, "Edit2", "Single");
  ExpectMessageBox(IDOK, "2 列");
  view->UpdateRow();
  Type(*view, "Edit2", "Twin");
  ExpectMessageBox(IDOK, "2 列");
  view->DeleteRow();
  EXPECT_EQ(Staff().size(), 4u);
  EXPECT_EQ(Staff()[2], (std::vector<std::string>{"3", "Twin", "C03"}));
  EXPECT_EQ(view->GetPendingChangeCount(), 0);
}

// A box added after the bind (pasted onto a column the package does not
// know) would give the sections more values than their markers, the rest
// filling other columns' markers: the component refuses the section with a
// message that says the form changed, and nothing is written.
TEST_P(StaticFormTest, AFormThatNoLongerMatchesItsPackageIsRefused) {
  Exec("CREATE TABLE " + T("NOTED") + " (ID INTEGER, NAME VARCHAR(40), DEPT CHAR(3), NOTE VARCHAR(40))");
  Exec("INSERT INTO " + T("NOTED") + " VALUES (1, 'Smith', 'A01', 'old')");
  std::string where;
  for (const char* n : {"ID", "NAME", "DEPT"})
    where += std::string(where.empty() ? "" : " AND ") + "(" + n + "=:H:IND OR (:H:IND=1 AND " + n + " IS NULL))";
  FormFixture::BindPackage("NOTEDPKG", {{2, "DELETE FROM " + T("NOTED") + " WHERE " + where},
                                        {3, "UPDATE " + T("NOTED") + " SET ID=:H:IND,NAME=:H:IND,DEPT=:H:IND WHERE " +
                                                where}});
  COrlundView* view = OpenForm(
      "table OWNER.NOTED primary ID:INTEGER? NAME:VARCHAR(40)? DEPT:CHAR(3)? NOTE:VARCHAR(40)?\n"
      "edit 10 10 100 20 NOTED.ID\n"
      "edit 10 40 100 20 NOTED.NAME\n"
      "edit 10 70 100 20 NOTED.DEPT\n"
      "edit 10 100 100 20 NOTED.NOTE\n",
      [this](CVyrDoc& doc) {
        CPanelAttributes& panel = doc.GetPanelRecord();
        panel.m_bStaticPackage = 1;
        panel.m_strPackageCollection = m_owner.c_str();
        panel.m_strPackageName = "NOTEDPKG";
      });
  ASSERT_NE(view, nullptr);
  Type(*view, "Edit1", "1");
  view->Search(-1, FALSE);
  ASSERT_STREQ(Shown(*view, "Edit4"), "old");
  ExpectMessageBox(IDOK, "表單在連結之後已經變更");
  view->DeleteRow();
  EXPECT_EQ(PendingMessageBoxes(), 0u);
  Type(*view, "Edit2", "Smyth");
  Type(*view, "Edit4", "new");
  ExpectMessageBox(IDOK, "表單在連結之後已經變更");
  view->UpdateRow();
  EXPECT_EQ(PendingMessageBoxes(), 0u);
  EXPECT_EQ(Rows("SELECT ID, NAME, DEPT, NOTE FROM " + T("NOTED")), (Table{{"1", "Smith", "A01", "old"}}));
}

// A package bound for ID, NAME and NOTE, run by a form whose third box is
// DEPT: as many values as markers, but the third is another column's. Each
// statement is refused naming the column it was bound for, and nothing is
// written.
TEST_P(StaticFormTest, AFormWhoseColumnsDifferFromItsPackageIsRefused) {
  Exec("CREATE TABLE " + T("NOTED") + " (ID INTEGER, NAME VARCHAR(40), DEPT CHAR(3), NOTE VARCHAR(40))");
  Exec("INSERT INTO " + T("NOTED") + " VALUES (1, 'Smith', 'A01', 'old')");
  std::string where;
  for (const char* n : {"ID", "NAME", "NOTE"})
    where += std::string(where.empty() ? "" : " AND ") + "(" + n + "=:H:IND OR (:H:IND=1 AND " + n + " IS NULL))";
  FormFixture::BindPackage(
      "NOTEDPKG", {{1, "INSERT INTO " + T("NOTED") + " (ID,NAME,NOTE) VALUES (:H:IND,:H:IND,:H:IND)"},
                   {2, "DELETE FROM " + T("NOTED") + " WHERE " + where},
                   {3, "UPDATE " + T("NOTED") + " SET ID=:H:IND,NAME=:H:IND,NOTE=:H:IND WHERE " + where}});
  const Table before{{"1", "Smith", "A01", "old"}};
  const struct {
    const char* what;
    const char* id;
    const char* dept;
    void (COrlundView::*run)();
  } cases[] = {{"insert", "2", "B02", &COrlundView::InsertRow},
               {"update", "1", "B02", &COrlundView::UpdateRow},
               {"delete", "1", "A01", &COrlundView::DeleteRow}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    COrlundView* view = OpenForm(
        "table OWNER.NOTED primary ID:INTEGER? NAME:VARCHAR(40)? DEPT:CHAR(3)? NOTE:VARCHAR(40)?\n"
        "edit 10 10 100 20 NOTED.ID\n"
        "edit 10 40 100 20 NOTED.NAME\n"
        "edit 10 70 100 20 NOTED.DEPT\n",
        [this](CVyrDoc& doc) {
          CPanelAttributes& panel = doc.GetPanelRecord();
          // The insert names the columns the form writes.
          panel.m_bStaticPackage = CPanelAttributes::kSectionsAsUsed;
          panel.m_strPackageCollection = m_owner.c_str();
          panel.m_strPackageName = "NOTEDPKG";
        });
    ASSERT_NE(view, nullptr);
    Type(*view, "Edit1", "1");
    view->Search(-1, FALSE);
    ASSERT_STREQ(Shown(*view, "Edit3"), "A01");
    Type(*view, "Edit1", c.id);
    Type(*view, "Edit3", c.dept);
    ExpectMessageBox(IDOK, "連結時屬於欄 NOTE，但執行時提供的是欄 DEPT");
    (view->*c.run)();
    EXPECT_EQ(PendingMessageBoxes(), 0u);
    EXPECT_EQ(Rows("SELECT ID, NAME, DEPT, NOTE FROM " + T("NOTED")), before);
  }
}

// Controls placed in another order than the table's columns: the sections
// still take their values in the columns' order.
TEST_P(StaticFormTest, ControlsInAnotherOrderThanTheColumns) {
  COrlundView* view = OpenForm(
      "table OWNER.STAFF primary ID:INTEGER? NAME:VARCHAR(40)? DEPT:CHAR(3)?\n"
      "edit 10 70 100 20 STAFF.DEPT\n"
      "name DeptBox\n"
      "edit 10 40 100 20 STAFF.NAME\n"
      "name NameBox\n"
      "edit 10 10 100 20 STAFF.ID\n"
      "name IdBox\n",
      [this](CVyrDoc& doc) {
        CPanelAttributes& panel = doc.GetPanelRecord();
        panel.m_bStaticPackage = 1;
        panel.m_strPackageCollection = m_owner.c_str();
        panel.m_strPackageName = "STAFFPKG";
      });
  ASSERT_NE(view, nullptr);
  Type(*view, "IdBox", "2");
  Type(*view, "NameBox", "");
  Type(*view, "DeptBox", "");
  view->Search(-1, FALSE);
  Type(*view, "NameBox", "Jonas");
  view->UpdateRow();
  EXPECT_EQ(Staff()[1], (std::vector<std::string>{"2", "Jonas", "B02"}));
  ExpectMessageBox(IDOK, "沒有符合搜尋準則的其餘列");
  view->DeleteRow();
  EXPECT_EQ(Staff(), (Table{{"1", "Smith", "NULL"}, {"3", "Twin", "C03"}, {"3", "Twin", "C03"}}));
}

// A list whose statement is bound runs its declared cursor, the
// referenced control's value and its NULL flag host variables.
TEST_P(StaticFormTest, AListRunsItsBoundSection) {
  FormFixture::BindPackage("LISTPKG", {{7, "DECLARE CURSOR7 CURSOR FOR SELECT NAME FROM " + T("STAFF") +
                                                " WHERE (DEPT = :H:IND OR (:H:IND=1 AND DEPT IS NULL)) ORDER BY NAME"}});
  COrlundView* view = OpenForm(
      "table OWNER.STAFF primary ID:INTEGER? NAME:VARCHAR(40)? DEPT:CHAR(3)?\n"
      "edit 10 10 100 20 STAFF.DEPT\n"
      "name DeptBox\n"
      "combo 10 40 150 20 STAFF.NAME\n"
      "name NameCombo\n"
      "select \"SELECT NAME FROM OWNER.STAFF WHERE DEPT = [DeptBox]\"\n",
      [this](CVyrDoc& doc) {
        CPanelAttributes& panel = doc.GetPanelRecord();
        panel.m_bStaticPackage = 1;
        panel.m_strPackageCollection = m_owner.c_str();
        panel.m_strPackageName = "LISTPKG";
        for (INT_PTR i = 0; i < doc.GetObCount(); ++i)
          if (auto* pCombo = dynamic_cast<vyr::CVwCombo*>(doc.GetOb(i))) {
            CComboBoxAttributes& record = static_cast<CComboBoxCtrl*>(pCombo->GetCtrl())->GetRecord();
            record.m_bOptionalValuePresent = 1;
            record.m_nOptionalValue = 7;
          }
      });
  ASSERT_NE(view, nullptr);
  Type(*view, "DeptBox", "C03");
  CStringArray names;
  names.Add("NameCombo");
  view->RefreshControls(names);
  CWnd* pCombo = static_cast<CCorvelCtrl*>(Ob(*view, "NameCombo"))->GetCtrlWnd();
  ASSERT_EQ(pCombo->SendMessage(CB_GETCOUNT), 2);
  char sz[64] = {};
  pCombo->SendMessage(CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(sz));
  EXPECT_STREQ(sz, "Twin");
}

INSTANTIATE_TEST_SUITE_P(Engines, StaticFormTest, ::testing::Values(Engine::Sqlite, Engine::Postgres), EngineName);

}  // namespace
}  // namespace engine_static_form_test
