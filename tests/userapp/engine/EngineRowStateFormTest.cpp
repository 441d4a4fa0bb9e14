// What the form's row actions reach after the form left its row: Update
// and Delete after Clear, the row an Update returns to when the search runs
// again, and large objects written from files with "UseHostVariables" off.
#include <filesystem>
#include <fstream>

#include "EngineFormFixture.h"
#include "foundations/VyrColumn.h"
#include "formmodel/FormCtrl.h"
#include "formmodel/PanelAttributes.h"
#include "formmodel/SortCondition.h"
#include "formmodel/Table.h"
#include "formmodel/VyrDoc.h"
#include "ui/FrameWnd.h"
#include "velmora/CorvelCtrl.h"
#include "userapp/OrlundView.h"
#include "win32/MessageBoxResponder.h"
#include "win32/ProcessFolder.h"
#include "foundations/SqlDate.h"
#include "tests/fixtures/UserLocale.h"

namespace enginetest {
namespace {

using Table = std::vector<std::vector<std::string>>;

const char* const kStaffForm =
    "table OWNER.STAFF primary ID:INTEGER NAME:VARCHAR(40)? DEPT:CHAR(3)?\n"
    "edit 10 10 100 20 STAFF.ID\n"
    "edit 10 40 100 20 STAFF.NAME\n"
    "edit 10 70 100 20 STAFF.DEPT\n"
    "button 10 130 80 24 \"Find\" Search\n"
    "button 100 130 80 24 \"Save\" Update\n"
    "button 190 130 80 24 \"Add\" Insert\n"
    "button 280 130 80 24 \"Remove\" Delete\n";

class RowStateFormTest : public FormFixture {
protected:
  void SetUp() override {
    FormFixture::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    Exec("CREATE TABLE " + T("STAFF") + " (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(40), DEPT CHAR(3))");
    for (const char* row : {"1, 'Smith', 'A01'", "2, 'Jones', 'B02'", "3, 'Brown', 'C03'"})
      Exec("INSERT INTO " + T("STAFF") + " VALUES (" + row + ")");
  }
  Table Staff() { return Rows("SELECT ID, NAME, DEPT FROM " + T("STAFF") + " ORDER BY ID"); }
};

// Clear leaves no row behind: the cursor's update state goes with the
// shown row, and a new row typed in and saved by Update never overwrites
// the row shown before; Delete then deletes by the typed values alone.
TEST_P(RowStateFormTest, ClearDropsTheCursorsRow) {
  for (int hv = 0; hv <= 1; ++hv) {
    SCOPED_TRACE(hv ? "host variables" : "literals");
    SetProfile("UseHostVariables", hv);
    COrlundView* view = OpenForm(kStaffForm);
    ASSERT_NE(view, nullptr);
    const Table before = Staff();
    Type(*view, "Edit1", "2");
    view->Search(-1, FALSE);
    ASSERT_TRUE(view->IsCursorForUpdate());
    view->ClearControls(1);
    EXPECT_FALSE(view->IsCursorForUpdate());
    Type(*view, "Edit1", "9");
    Type(*view, "Edit2", "New");
    ExpectMessageBox(IDOK, "沒有變更任何列");
    view->UpdateRow();
    EXPECT_EQ(Staff(), before);
    // Delete with every field empty asks about the whole table first.
    view->ClearControls(1);
    ExpectMessageBox(IDNO, "將刪除表格的所有列");
    view->DeleteRow();
    EXPECT_EQ(Staff(), before);
    // Typed values name one row: that row, not the one shown before Clear.
    Type(*view, "Edit1", "2");
    view->Search(-1, FALSE);
    view->ClearControls(1);
    Type(*view, "Edit1", "3");
    Type(*view, "Edit2", "Brown");
    Type(*view, "Edit3", "C03");
    view->DeleteRow();
    EXPECT_EQ(Staff(), (Table{{"1", "Smith", "A01"}, {"2", "Jones", "B02"}}));
    Exec("INSERT INTO " + T("STAFF") + " VALUES (3, 'Brown', 'C03')");
  }
}

// A search that finds no row shows none: the fields keep what was typed
// (its conditions), and no Update takes them for the row shown before.
TEST_P(RowStateFormTest, ASearchThatFindsNoRowLeavesNoRowBehind) {
  COrlundView* view = OpenForm(kStaffForm);
  ASSERT_NE(view, nullptr);
  Type(*view, "Edit1", "2");
  view->Search(-1, FALSE);
  ASSERT_STREQ(Shown(*view, "Edit2"), "Jones");
  Type(*view, "Edit2", "Nobody");
  ExpectMessageBox(IDOK, "沒有符合搜尋準則的其餘列");
  view->Search(-1, FALSE);
  EXPECT_STREQ(Shown(*view, "Edit2"), "Nobody");
  EXPECT_FALSE(view->HasUnwrittenFieldChanges());
  // No row to update: said so.
  ExpectMessageBox(IDOK, "沒有符合搜尋準則的其餘列");
  view->UpdateRow();
  view->Commit();
  EXPECT_EQ(Staff(), (Table{{"1", "Smith", "A01"}, {"2", "Jones", "B02"}, {"3", "Brown", "C03"}}));
}

// The engine may return an updated row elsewhere (PostgreSQL puts a new
// row version at the end of the table, and a new key moves it on both
// engines): the form stays on the row it wrote, and Prev Row goes on from
// there.
TEST_P(RowStateFormTest, UpdateStaysOnTheRowItWrote) {
  COrlundView* view = OpenForm(std::string(kStaffForm) + "button 370 130 80 24 \"Back\" \"Prev Row\"\n");
  ASSERT_NE(view, nullptr);
  view->Search(-1, FALSE);
  view->FetchRow(TRUE, 0);
  ASSERT_STREQ(Shown(*view, "Edit1"), "2");
  Type(*view, "Edit2", "Jonas");
  view->UpdateRow();
  EXPECT_STREQ(Shown(*view, "Edit1"), "2");
  EXPECT_STREQ(Shown(*view, "Edit2"), "Jonas");
  // A new key.
  Type(*view, "Edit1", "20");
  view->UpdateRow();
  EXPECT_STREQ(Shown(*view, "Edit1"), "20");
  EXPECT_STREQ(Shown(*view, "Edit2"), "Jonas");
  EXPECT_EQ(Staff(), (Table{{"1", "Smith", "A01"}, {"3", "Brown", "C03"}, {"20", "Jonas", "B02"}}));
  // The next update of the shown row reaches it.
  Type(*view, "Edit3", "D04");
  view->UpdateRow();
  EXPECT_EQ(Staff()[2], (std::vector<std::string>{"20", "Jonas", "D04"}));
  EXPECT_STREQ(Shown(*view, "Edit1"), "20");
}

// An employee form as the demo has it (a date, a decimal, a list of
// departments, a note, a résumé and a photo), with Prev Row: the employees
// found are updated one after another, moving on with Next Row. Each
// update stays on the row it wrote, whether the engine returns the updated
// row at its old place or not (PostgreSQL puts a new row version at the
// end of the table; the sorted form moves it by the changed extension on
// both engines). A row the search no longer finds is said to be gone, and
// the form shows no other row in its place.
TEST_P(RowStateFormTest, EachUpdateOfAnEmployeeStaysOnItsRow) {
  Exec("CREATE TABLE " + T("DEPT") + " (DEPTNO CHAR(3) NOT NULL PRIMARY KEY, DEPTNAME VARCHAR(20))");
  Exec("INSERT INTO " + T("DEPT") + " VALUES ('A01', 'Sales'), ('B02', 'Stock')");
  Exec("CREATE TABLE " + T("EMPLOYEE") +
       " (EMPNO INTEGER NOT NULL PRIMARY KEY, LASTNAME VARCHAR(30) NOT NULL, DEPTNO CHAR(3), HIREDATE DATE,"
       " SALARY DECIMAL(11,2), PHONE CHAR(4), NOTE VARCHAR(400), RESUME CLOB(1M), PHOTO BLOB(1M))");
  const char* const employees[] = {
      "100011, '王大明', 'A01', '2019-03-01', 52000, '2101', 'first', 'résumé one', NULL",
      "100012, '李小華', 'B02', '2020-04-01', 48000.5, '2102', NULL, NULL, NULL",
      "100024, '王美玲', 'A01', '2021-05-01', 61000, '2103', 'third', 'résumé three', NULL",
      "100031, '王志強', 'B02', '2018-06-01', 70000.25, '2104', NULL, NULL, NULL",
      "100043, '王淑芬', 'A01', '2022-07-01', 45000, '2105', 'fifth', 'résumé five', NULL",
      "100050, '王建國', 'B02', '2017-08-01', 39000, '2106', NULL, NULL, NULL"};
  const std::string form =
      "table OWNER.EMPLOYEE primary EMPNO:INTEGER LASTNAME:VARCHAR(30) DEPTNO:CHAR(3)? HIREDATE:DATE? "
      "SALARY:DECIMAL(11,2)? PHONE:CHAR(4)? NOTE:VARCHAR(400)? RESUME:CLOB? PHOTO:BLOB?\n"
      "edit 10 10 100 20 EMPLOYEE.EMPNO\nname EmpNo\n"
      "edit 10 40 100 20 EMPLOYEE.LASTNAME\nname LastName\n"
      "combo 10 70 100 20 EMPLOYEE.DEPTNO\n"
      "select \"SELECT DEPTNO, DEPTNAME FROM " + T("DEPT") + " ORDER BY DEPTNO\"\n"
      "edit 10 100 100 20 EMPLOYEE.HIREDATE\n"
      "edit 10 130 100 20 EMPLOYEE.SALARY\n"
      "edit 10 160 60 20 EMPLOYEE.PHONE\nname Phone\n"
      "mledit 10 190 200 40 EMPLOYEE.NOTE\nname Note\n"
      "image 220 10 150 100 EMPLOYEE.RESUME\n"
      "image 220 120 150 100 EMPLOYEE.PHOTO\n"
      "button 10 250 80 24 \"Find\" Search\n"
      "button 100 250 80 24 \"Next\" \"Next Row\"\n"
      "button 190 250 80 24 \"Back\" \"Prev Row\"\n"
      "button 280 250 80 24 \"Save\" Update\n";
  auto search = [&](COrlundView& view) {
    view.ClearControls(1);
    Type(view, "LastName", "王%");
    view.Search(-1, FALSE);
  };
  for (const bool sorted : {false, true}) {
    SCOPED_TRACE(sorted ? "sorted by the extension" : "unordered");
    Exec("DELETE FROM " + T("EMPLOYEE"));
    for (const char* row : employees) Exec("INSERT INTO " + T("EMPLOYEE") + " VALUES (" + row + ")");
    // The large objects take the engine's own description; the sort then
    // names a column the table has.
    COrlundView* view =
        OpenForm(form, [&](CVyrDoc& doc) { doc.GetPanelRecord().GetTableAt(0)->SetColumns(nullptr); });
    ASSERT_NE(view, nullptr);
    if (sorted) {
      auto* sort = new CSortCondition;
      sort->m_nTable = 0, sort->m_nColumn = 5;
      view->GetPanelAttributes()->GetSortConditions().Add(sort);
    }
    // Each employee found: Next Row to it, a new extension, Update.
    for (int nSkip = 0; nSkip < 5; ++nSkip) {
      search(*view);
      for (int i = 0; i < nSkip; ++i) view->FetchRow(TRUE, 0);
      const std::string empno = Shown(*view, "EmpNo").GetString(), phone = std::to_string(3101 + nSkip);
      ASSERT_FALSE(empno.empty());
      SCOPED_TRACE("employee " + empno);
      Type(*view, "Phone", phone.c_str());
      view->UpdateRow();
      EXPECT_STREQ(Shown(*view, "EmpNo"), empno.c_str()) << "the form stays on the row it wrote";
      EXPECT_STREQ(Shown(*view, "Phone"), phone.c_str());
      EXPECT_EQ(Rows("SELECT EMPNO FROM " + T("EMPLOYEE") + " WHERE PHONE = '" + phone + "'"), (Table{{empno}}));
      // The next update reaches the row shown, not the one the search
      // returns at its old place.
      const std::string note = "note " + phone;
      Type(*view, "Note", note.c_str());
      view->UpdateRow();
      EXPECT_STREQ(Shown(*view, "EmpNo"), empno.c_str());
      EXPECT_EQ(Rows("SELECT EMPNO FROM " + T("EMPLOYEE") + " WHERE NOTE = '" + note + "'"), (Table{{empno}}));
    }

    // A new name the search does not find: the row is written and keeps its
    // place among the rows found (the search is not run again), no other
    // employee takes its place, and the next update still reaches it.
    search(*view);
    view->FetchRow(TRUE, 0);
    const std::string empno = Shown(*view, "EmpNo").GetString();
    Type(*view, "LastName", "陳");
    view->UpdateRow();
    EXPECT_EQ(Rows("SELECT LASTNAME FROM " + T("EMPLOYEE") + " WHERE EMPNO = " + empno), (Table{{"陳"}}));
    EXPECT_STREQ(Shown(*view, "EmpNo"), empno.c_str());
    EXPECT_STREQ(Shown(*view, "LastName"), "陳");
    Type(*view, "Phone", "3999");
    view->UpdateRow();
    EXPECT_EQ(Rows("SELECT PHONE FROM " + T("EMPLOYEE") + " WHERE EMPNO = " + empno), (Table{{"3999"}}));
    EXPECT_STREQ(Shown(*view, "EmpNo"), empno.c_str());
    view->FetchRow(FALSE, 0);
    EXPECT_EQ(std::string(Shown(*view, "LastName").GetString()).substr(0, 3), "王");
    view->Commit();
    view->GetParentFrame()->SendMessage(WM_CLOSE);
  }
}

// A server of type 15 runs the search again after an insert: the form shows
// the row it inserted, wherever the search returns it, not the row that
// follows the one shown before.
TEST_P(RowStateFormTest, OnAServerOfType15AnInsertShowsTheRowItWrote) {
  COrlundView* view = OpenFormOn(pg() ? "PG15" : "LOCAL15", kStaffForm);
  ASSERT_NE(view, nullptr);
  view->Search(-1, FALSE);
  ASSERT_FALSE(CString(Shown(*view, "Edit1")).IsEmpty());
  Type(*view, "Edit1", "10");
  Type(*view, "Edit2", "Young");
  Type(*view, "Edit3", "E05");
  view->InsertRow();
  EXPECT_STREQ(Shown(*view, "Edit1"), "10");
  EXPECT_STREQ(Shown(*view, "Edit2"), "Young");
  EXPECT_STREQ(Shown(*view, "Edit3"), "E05");
  view->Commit();
  EXPECT_EQ(Staff().size(), 4u);
}

// A large object's value is its file's bytes: with "UseHostVariables" off
// the file still goes as a host variable, never as its name in the text.
TEST_P(RowStateFormTest, LargeObjectsGoAsHostVariablesWithLiterals) {
  Exec("CREATE TABLE " + T("DOCS") + " (ID INTEGER NOT NULL PRIMARY KEY, TITLE VARCHAR(20), BODY CLOB(1M))");
  const std::string file = m_formDir + "/body.txt";
  auto write = [&](const char* text) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
  };
  for (int hv = 0; hv <= 1; ++hv) {
    SCOPED_TRACE(hv ? "host variables" : "literals");
    SetProfile("UseHostVariables", hv);
    COrlundView* view = OpenForm(
        "table OWNER.DOCS primary ID:INTEGER TITLE:VARCHAR(20)? BODY:CLOB?\n"
        "edit 10 10 100 20 DOCS.ID\n"
        "edit 10 40 100 20 DOCS.TITLE\n"
        "edit 10 70 100 20 DOCS.BODY\n"
        "button 10 130 80 24 \"Find\" Search\n"
        "button 100 130 80 24 \"Save\" Update\n"
        "button 190 130 80 24 \"Add\" Insert\n",
        // The engines describe a large object each its own way.
        [](CVyrDoc& doc) { doc.GetPanelRecord().GetTableAt(0)->SetColumns(nullptr); });
    ASSERT_NE(view, nullptr);
    CFormCtrl* body = COrlundView::GetObjectCtrl(Ob(*view, "Edit3"));
    ASSERT_NE(body, nullptr);
    CVyrColumn* column = view->GetColumnByCtrlId(int(body->GetControlID()));
    ASSERT_NE(column, nullptr);
    view->ClearControls(1);
    const std::string id = std::to_string(hv + 1);
    Type(*view, "Edit1", id.c_str());
    Type(*view, "Edit2", "Memo");
    write("first text");
    column->SetEditText(file.c_str());
    view->InsertRow();
    EXPECT_EQ(Rows("SELECT TITLE, CAST(BODY AS VARCHAR(100)) FROM " + T("DOCS") + " WHERE ID = " + id), (Table{{"Memo", "first text"}}));
    Type(*view, "Edit1", id.c_str());
    Type(*view, "Edit2", "");
    view->Search(-1, FALSE);
    write("second text");
    column->SetEditText(file.c_str());
    view->UpdateRow();
    EXPECT_EQ(Rows("SELECT TITLE, CAST(BODY AS VARCHAR(100)) FROM " + T("DOCS") + " WHERE ID = " + id), (Table{{"Memo", "second text"}}));
    // The copy a value is written from is the user's alone, in the
    // program's own folder, whatever the file's own mode and folder.
    namespace fs = std::filesystem;
    fs::permissions(file, fs::perms(0644));
    CString copy;
    ASSERT_TRUE(view->CopyLobFileToTemp(file.c_str(), copy));
    EXPECT_EQ(fs::path(copy.str()).parent_path().string(), AfxProcessFilesDir());
    EXPECT_EQ(fs::path(copy.str()).extension().string(), ".txt");
    EXPECT_EQ(fs::status(copy.str()).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    std::ifstream in(copy.str(), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "second text");
  }
}

// A value reaches a field by a fetch, by Insert and by an Update the server
// refuses: each way shows it alike (dates in the user's order, numbers in
// the field's format). A deleted row that no search showed leaves the form.
TEST_P(RowStateFormTest, FieldsShowWrittenValuesAsAFetchShowsThem) {
  Exec("CREATE TABLE " + T("PAY") +
       " (ID INTEGER NOT NULL PRIMARY KEY, HIRED DATE, SALARY DECIMAL(11,2) CHECK (SALARY < 1000000))");
  COrlundView* view = OpenForm(
      "table OWNER.PAY primary ID:INTEGER HIRED:DATE? SALARY:DECIMAL(11,2)?\n"
      "edit 10 10 100 20 PAY.ID\n"
      "edit 10 40 100 20 PAY.HIRED\n"
      "edit 10 70 100 20 PAY.SALARY\n"
      "button 10 130 80 24 \"Find\" Search\n"
      "button 100 130 80 24 \"Save\" Update\n"
      "button 190 130 80 24 \"Add\" Insert\n"
      "button 280 130 80 24 \"Remove\" Delete\n");
  ASSERT_NE(view, nullptr);
  auto shown = [&] {
    return std::vector<std::string>{Shown(*view, "Edit1").GetString(), Shown(*view, "Edit2").GetString(),
                                    Shown(*view, "Edit3").GetString()};
  };
  view->ClearControls(1);
  Type(*view, "Edit1", "100010");
  Type(*view, "Edit2", "2026-01-15");
  Type(*view, "Edit3", "65000.5");
  view->InsertRow();
  const std::vector<std::string> inserted = shown();
  EXPECT_EQ(Rows("SELECT ID, HIRED, SALARY FROM " + T("PAY")), (Table{{"100010", "2026-01-15", "65000.50"}}));
  // The row deleted right after it was inserted goes from the form too.
  view->DeleteRow();
  EXPECT_EQ(shown(), (std::vector<std::string>{"", "", ""}));
  EXPECT_TRUE(Rows("SELECT ID FROM " + T("PAY")).empty());

  Exec("INSERT INTO " + T("PAY") + " VALUES (100010, '2026-01-15', 65000.50)");
  Type(*view, "Edit1", "100010");
  view->Search(-1, FALSE);
  const std::vector<std::string> fetched = shown();
  EXPECT_EQ(inserted, fetched);
  EXPECT_NE(fetched[1], "2026-01-15") << "a date shows in the user's order";

  // An update the server refuses: the fields show the typed values as
  // values, the way a fetch of them would.
  Type(*view, "Edit2", "2026-02-01");
  Type(*view, "Edit3", "2000000");
  ExpectMessageBox(IDOK, "SQLCODE");
  view->UpdateRow();
  const std::vector<std::string> refused = shown();
  view->Rollback();
  Exec("INSERT INTO " + T("PAY") + " VALUES (7, '2026-02-01', 2000)");
  view->ClearControls(1);
  Type(*view, "Edit1", "7");
  view->Search(-1, FALSE);
  EXPECT_EQ(refused[1], shown()[1]);
  EXPECT_EQ(refused[2], "2,000,000.00");
}

// A row's values as a field shows them in each regional style, typed back
// into a new row, written with host variables on and off, read by the
// test's own connection and shown again: the same values, the same texts.
// The C library's locale is set as the program sets it.
TEST_P(RowStateFormTest, ValuesShownInEachRegionalStyleTypeBackAsTheSameValues) {
  Exec("CREATE TABLE " + T("PAY") +
       " (ID INTEGER NOT NULL PRIMARY KEY, HIRED DATE, STARTS TIME, RATE FLOAT, SALARY DECIMAL(11,2))");
  Exec("INSERT INTO " + T("PAY") + " VALUES (1, '2020-12-31', '13:30:00', 1.5, 1234.5)");
  COrlundView* view = OpenForm(
      "table OWNER.PAY primary ID:INTEGER HIRED:DATE? STARTS:TIME? RATE:FLOAT? SALARY:DECIMAL(11,2)?\n"
      "edit 10 10 100 20 PAY.ID\n"
      "edit 10 40 100 20 PAY.HIRED\n"
      "edit 10 70 100 20 PAY.STARTS\n"
      "edit 10 100 100 20 PAY.RATE\n"
      "edit 10 130 100 20 PAY.SALARY\n");
  ASSERT_NE(view, nullptr);
  const char* const fields[] = {"Edit2", "Edit3", "Edit4", "Edit5"};
  auto showRow = [&](const std::string& id) {
    view->ClearControls(1);
    Type(*view, "Edit1", id.c_str());
    view->Search(-1, FALSE);
    std::vector<std::string> texts;
    for (const char* field : fields) texts.push_back(Shown(*view, field).GetString());
    return texts;
  };
  const std::string values = "SELECT HIRED, STARTS, RATE, SALARY FROM " + T("PAY") + " WHERE ID = ";
  int nId = 1;
  for (const char* locale : {"en_US", "zh_TW", "de_DE", "fr_FR", "de_CH"})
    for (int nHostVariables : {0, 1}) {
      SCOPED_TRACE(testing::Message() << locale << " host variables " << nHostVariables);
      CUserLocaleScope scope(locale);
      ASSERT_TRUE(scope.Taken());
      CSqlDate::ResetRegionalSettings();
      SetProfile("UseHostVariables", nHostVariables);
      const std::vector<std::string> shown = showRow("1");
      const std::string id = std::to_string(++nId);
      view->ClearControls(1);
      Type(*view, "Edit1", id.c_str());
      for (size_t i = 0; i < shown.size(); ++i) Type(*view, fields[i], shown[i].c_str());
      view->InsertRow();
      EXPECT_EQ(Rows(values + id), Rows(values + "1")) << "typed back: " << ::testing::PrintToString(shown);
      EXPECT_EQ(showRow(id), shown);
      EXPECT_EQ(PendingMessageBoxes(), 0u);
    }
  CSqlDate::ResetRegionalSettings();
}

// Cancel at Insert's confirmation writes nothing and keeps what was typed
// for the new row: the search is not run again over it.
TEST_P(RowStateFormTest, CancellingAnInsertKeepsItsValues) {
  SetProfile("ConfirmOnInsert", 1);
  m_app.LoadOptions();
  COrlundView* view = OpenFormOn(pg() ? "PG15" : "LOCAL15", kStaffForm);
  ASSERT_NE(view, nullptr);
  view->Search(-1, FALSE);
  Type(*view, "Edit1", "10");
  Type(*view, "Edit2", "Young");
  Type(*view, "Edit3", "E05");
  ExpectMessageBox(IDCANCEL, "");
  view->InsertRow();
  EXPECT_STREQ(Shown(*view, "Edit1"), "10");
  EXPECT_STREQ(Shown(*view, "Edit2"), "Young");
  EXPECT_EQ(Staff().size(), 3u);
  ExpectMessageBox(IDOK, "");
  view->InsertRow();
  view->Commit();
  EXPECT_EQ(Staff().size(), 4u);
}

// After an Update, a field retyped with the text it shows (a grouped
// number, a date in the user's style) is no change, as before the Update:
// nothing is asked, and a second Update writes nothing.
TEST_P(RowStateFormTest, AFieldRetypedWithItsShownTextAfterAnUpdateIsNoChange) {
  Exec("CREATE TABLE " + T("PAY") + " (ID INTEGER NOT NULL PRIMARY KEY, SAL DECIMAL(9,2), HIRED DATE)");
  Exec("INSERT INTO " + T("PAY") + " VALUES (1, 1000, '2019-03-04')");
  COrlundView* view = OpenForm("table OWNER.PAY primary ID:INTEGER SAL:DECIMAL(9,2)? HIRED:DATE?\n"
                               "edit 10 10 100 20 PAY.ID\nedit 10 40 100 20 PAY.SAL\nedit 10 70 100 20 PAY.HIRED\n");
  ASSERT_NE(view, nullptr);
  Type(*view, "Edit1", "1");
  view->Search(-1, FALSE);
  Type(*view, "Edit2", "73504.67");
  view->UpdateRow();
  ASSERT_EQ(Rows("SELECT SAL FROM " + T("PAY")), (Table{{"73504.67"}}));
  for (const char* field : {"Edit2", "Edit3"}) {
    SCOPED_TRACE(field);
    const CString shown = Shown(*view, field);
    // Typed over by the user: the control marks itself changed.
    Type(*view, field, shown.GetString());
    if (auto* pCtrl = dynamic_cast<CCorvelCtrl*>(Ob(*view, field)); pCtrl && pCtrl->GetCtrlWnd())
      pCtrl->GetCtrlWnd()->SendMessage(EM_SETMODIFY, TRUE);
    EXPECT_FALSE(view->HasUnwrittenFieldChanges()) << shown.GetString();
  }
}

INSTANTIATE_TEST_SUITE_P(Engines, RowStateFormTest, ::testing::Values(Engine::Sqlite, Engine::Postgres), EngineName);

}  // namespace
}  // namespace enginetest
