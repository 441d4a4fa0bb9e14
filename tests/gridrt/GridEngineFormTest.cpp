// The form view's engine over a form's grid: a grid bound to a column of
// the form's table stands on the row of the column's value and gives the
// value of the row it stands on to Update; references and linked names
// read its cells; a linked value narrows a child grid's rows; a grid whose
// SELECT finds nothing shows its default row.
#include <QApplication>
#include <QTest>

#include "EngineFormFixture.h"
#include "GridRowTexts.h"
#include "designer/VwListGridObs.h"
#include "formmodel/ColumnLayout.h"
#include "formmodel/ComboBoxAttributes.h"
#include "formmodel/FormCtrl.h"
#include "formmodel/FormObjectCtrl.h"
#include "formmodel/GridCtrl.h"
#include "formmodel/GridCtrlAttributes.h"
#include "formmodel/ListGridSettings.h"
#include "formmodel/VyrDoc.h"
#include "grid/CorvelGridCtrl.h"
#include "runtime/VwGridCtrlOb.h"
#include "runtime/VwListExtCtrlOb.h"
#include "ui/MessageLoop.h"
#include "ui/ModalResponder.h"
#include "userapp/OrlundView.h"
#include "velmora/CorvelCtrl.h"
#include "win32/MessageBoxResponder.h"
#include "win32/Shell.h"
#include "velmora/CorvelOb.h"

namespace grid_engine_form_test {
namespace {

using enginetest::Engine;
using enginetest::EngineName;

using Table = std::vector<std::vector<std::string>>;

// Shared tables, form openers and reading helpers for the tests below. A test opens a form over
// DEPT or EMP, drives it through the view, and checks both the grid's state and what the tables
// then hold. GridFollowsFormTest derives from this class and reuses its tables and helpers with a
// form of its own.
class GridEngineFormTest : public enginetest::FormFixture {
protected:
  // A skip or fatal failure in the base SetUp only returns from that function, so it is checked
  // here before any table is made.
  void SetUp() override {
    FormFixture::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    // MGR has no foreign key to EMP, which is what lets D04 name a manager, 9, that no employee
    // has.
    Exec("CREATE TABLE " + T("DEPT") + " (DEPTNO CHAR(3) NOT NULL PRIMARY KEY, DNAME VARCHAR(20), MGR INTEGER)");
    Exec("CREATE TABLE " + T("EMP") + " (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(20), DEPTNO CHAR(3))");
    // D04's manager is no employee the grid shows.
    for (const char* row : {"'A01', 'Sales', 3", "'B02', 'Stock', 2", "'C03', 'Empty', NULL", "'D04', 'Gone', 9"})
      Exec("INSERT INTO " + T("DEPT") + " VALUES (" + row + ")");
    // The IDs run from 1 without gaps and the grids below order by ID, so in an unfiltered grid
    // row n holds employee n + 1. Departments A01 and B02 have two employees each, C03 and D04
    // none, and Clark's NULL department serves the NULL cases.
    for (const char* row : {"1, 'Smith', 'A01'", "2, 'Jones', 'B02'", "3, 'Adams', 'A01'", "4, 'Brown', 'B02'",
                            "5, 'Clark', NULL"})
      Exec("INSERT INTO " + T("EMP") + " VALUES (" + row + ")");
  }

  // Departments with their manager chosen in a grid of the employees.
  COrlundView* OpenDepartments(std::function<void(CVyrDoc&)> adjust = nullptr) {
    // The grid is bound by DEPT.MGR standing where other grids list their first column. The
    // SELECT's ID is the value compared with MGR and written to it; NAME is there to be read. The
    // callback may change the form's document; without one the form is used as described.
    return OpenForm("table OWNER.DEPT primary DEPTNO:CHAR(3) DNAME:VARCHAR(20)? MGR:INTEGER?\n"
                    "edit 10 10 100 20 DEPT.DEPTNO\n"
                    "name DeptBox\n"
                    "edit 120 10 100 20 DEPT.DNAME\n"
                    "name NameBox\n"
                    "grid 10 40 400 200 DEPT.MGR NAME=Name\n"
                    "select \"SELECT ID, NAME FROM " + T("EMP") + " ORDER BY ID\"\n"
                    "name Boss\n",
                    adjust);
  }

  // The employees, all of them until a linked value narrows them.
  COrlundView* OpenStaff(std::function<void(CVyrDoc&)> adjust = nullptr) {
    // This grid is bound to no column of the form's table: its first entry is a column with a
    // heading, ID=No. Its SELECT has no condition, so all five employees show until
    // SelectLinkedValue adds one.
    return OpenForm("table OWNER.EMP primary ID:INTEGER NAME:VARCHAR(20)? DEPTNO:CHAR(3)?\n"
                    "edit 10 10 100 20 EMP.ID\n"
                    "name IdBox\n"
                    "grid 10 40 400 200 ID=No NAME=Name DEPTNO=Dept\n"
                    "select \"SELECT ID, NAME, DEPTNO FROM " + T("EMP") + " ORDER BY ID\"\n"
                    "name Staff\n",
                    adjust);
  }

  // Gives null both when the named object is no grid and when its window is not a CCorvelGridCtrl,
  // so the tests assert the result before using it.
  static CCorvelGridCtrl* Grid(COrlundView& view, const char* name) {
    auto* pOb = dynamic_cast<orlund::CVwGridCtrlOb*>(Ob(view, name));
    return pOb ? dynamic_cast<CCorvelGridCtrl*>(pOb->GetCtrlWnd()) : nullptr;
  }
  static std::vector<std::string> GridRows(CCorvelGridCtrl& grid) { return GridRowTexts(grid); }
  // The null column name asks for the control's own value, which for a bound grid is the value of
  // the row it stands on. Trimming keeps blank padding out of the comparisons.
  static std::string Value(COrlundView& view, const char* name) {
    CString value;
    view.GetControlValue(value, Ob(view, name), nullptr);
    return std::string(value.Trim().GetString());
  }
  // Reads the table itself, not the form, so a test commits the form's work before calling it. A
  // NULL manager comes back as the text NULL, and the order by DEPTNO makes element 0 department
  // A01.
  Table Managers() { return Rows("SELECT DEPTNO, MGR FROM " + T("DEPT") + " ORDER BY DEPTNO"); }
};

// Follows the binding in both directions: fetching a department moves the grid to its manager, and
// moving the grid changes what Update writes. It ends with the two ways a grid can stand on no
// row, a NULL value and a value its rows lack.
TEST_P(GridEngineFormTest, ABoundGridStandsOnTheRowOfItsValueAndUpdateWritesTheRowChosen) {
  COrlundView* pView = OpenDepartments();
  ASSERT_NE(pView, nullptr);
  CCorvelGridCtrl* pGrid = Grid(*pView, "Boss");
  ASSERT_NE(pGrid, nullptr);
  ASSERT_EQ(GridRows(*pGrid).size(), 5u);

  pView->Search(-1, FALSE);
  AfxPumpMessages();
  // The row numbers expected from here on hold for A01 only, so the test stops if another
  // department was fetched first.
  ASSERT_EQ(std::string(Shown(*pView, "DeptBox").Trim().GetString()), "A01");
  EXPECT_EQ(pGrid->GetSelectedRow(), 2) << "A01's manager is employee 3";
  EXPECT_EQ(Value(*pView, "Boss"), "3");

  // A changed name leaves the manager as it is.
  Type(*pView, "NameBox", "Sales & Co");
  // The grid still stands on employee 3 here, so MGR must come out as 3 although only DNAME was
  // changed.
  pView->UpdateRow();
  AfxPumpMessages();
  pView->Commit();
  EXPECT_EQ(Managers(), (Table{{"A01", "3"}, {"B02", "2"}, {"C03", "NULL"}, {"D04", "9"}}));

  // Another row chosen in the grid is the new manager.
  pGrid->SelectRow(0);
  // Selecting a row is enough to change the control's value; no cell is edited. Row 0 is employee
  // 1, so the next Update turns A01's manager from 3 into 1.
  EXPECT_EQ(Value(*pView, "Boss"), "1");
  pView->UpdateRow();
  AfxPumpMessages();
  pView->Commit();
  EXPECT_EQ(Managers(), (Table{{"A01", "1"}, {"B02", "2"}, {"C03", "NULL"}, {"D04", "9"}}));

  // TRUE moves forward: the three fetches in this test go to B02, C03 and D04 in turn.
  pView->FetchRow(TRUE, FALSE);
  AfxPumpMessages();
  EXPECT_EQ(pGrid->GetSelectedRow(), 1) << "B02's manager is employee 2";
  pView->FetchRow(TRUE, FALSE);
  AfxPumpMessages();
  // -1 means that the grid stands on no row. The selection left by B02 has to be cleared, or C03
  // would appear to have employee 2 as its manager.
  EXPECT_EQ(pGrid->GetSelectedRow(), -1) << "C03 has no manager";
  EXPECT_EQ(Value(*pView, "Boss"), "");
  pView->FetchRow(TRUE, FALSE);
  AfxPumpMessages();
  ASSERT_EQ(std::string(Shown(*pView, "DeptBox").Trim().GetString()), "D04");
  EXPECT_EQ(pGrid->GetSelectedRow(), -1) << "D04's manager is not among the grid's rows";

  // The grid stands on no row: Update keeps the manager the row has.
  Type(*pView, "NameBox", "Gone away");
  // The grid has no row to take a value from, but the department does have a manager. If Update
  // wrote the grid's missing value, the 9 would be lost; the check below expects the new name
  // beside the old 9.
  pView->UpdateRow();
  AfxPumpMessages();
  pView->Commit();
  EXPECT_EQ(Rows("SELECT DNAME, MGR FROM " + T("DEPT") + " WHERE DEPTNO = 'D04'"), (Table{{"Gone away", "9"}}));
}

// A value column shown in a number format, right-aligned as the form
// says: the grid shows the formatted numbers, and the engine compares and
// writes the stored values.
TEST_P(GridEngineFormTest, AFormattedValueColumnComparesAndWritesTheStoredValue) {
  // Sets the format on the document's grid record. Objects that are not grids fail the cast and
  // are passed over.
  COrlundView* pView = OpenDepartments([](CVyrDoc& doc) {
    for (INT_PTR i = 0; i < doc.GetObCount(); ++i)
      if (auto* pGridCtrl = dynamic_cast<CGridCtrl*>(GetObjectCtrl(doc.GetOb(i)))) {
        CGridCtrlAttributes& record = pGridCtrl->GetRecord();
        // Index 0 is the ID column, the one whose value is bound to MGR, so the format falls
        // exactly on the value that is compared and written.
        record.m_columnFormats[0] = "0.00";
        record.m_columnDecimals[0] = 2;
        record.m_columnAlignments[0] = 1;  // the list's right alignment
      }
  });
  ASSERT_NE(pView, nullptr);
  CCorvelGridCtrl* pGrid = Grid(*pView, "Boss");
  ASSERT_NE(pGrid, nullptr);
  CString strShown;
  int nMatched = 0;
  pGrid->GetCellText(2, 0, strShown, nMatched);
  // Row 2 holds the stored value 3, shown as 3.00. Comparing the shown text with the manager's 3
  // would find no match, so the selected row checked after the search tells the two ways of
  // comparing apart.
  EXPECT_EQ(std::string(strShown.GetString()), "3.00");
  ASSERT_NE(pGrid->GetLayout(0), nullptr);
  // The record and the grid's layout number alignments differently: 1 in the record's list arrives
  // as 2 in the layout.
  EXPECT_EQ(pGrid->GetLayout(0)->m_nAlignment, 2) << "right-aligned";

  pView->Search(-1, FALSE);
  AfxPumpMessages();
  ASSERT_EQ(std::string(Shown(*pView, "DeptBox").Trim().GetString()), "A01");
  EXPECT_EQ(pGrid->GetSelectedRow(), 2) << "A01's manager is employee 3";
  pGrid->SelectRow(0);
  // The value given to Update is the stored 1, not the 1.00 the cell shows.
  EXPECT_EQ(Value(*pView, "Boss"), "1");
  pView->UpdateRow();
  AfxPumpMessages();
  pView->Commit();
  EXPECT_EQ(Managers()[0], (std::vector<std::string>{"A01", "1"}));
}

// Reads the same cells in three ways: bracketed references inside a text, dotted names through
// GetLinkedValues, and a column name passed to GetControlValue. No search is run, so the row is
// the one selected here.
TEST_P(GridEngineFormTest, ReferencesAndLinkedNamesReadTheGridsCells) {
  COrlundView* pView = OpenDepartments();
  ASSERT_NE(pView, nullptr);
  CCorvelGridCtrl* pGrid = Grid(*pView, "Boss");
  ASSERT_NE(pGrid, nullptr);
  pGrid->SelectRow(3);
  struct Case {
    const char* text;
    const char* value;
  };
  // The grid stands on row 3, Brown with ID 4. After the colon comes the column, then optionally
  // the row, both counted from 1 while SelectRow counts from 0. So Boss:2 is Brown's name,
  // Boss:2.1 is the name in the first row, Smith, and Boss:1.5 is the ID in the fifth row, 5.
  for (const Case& c : {Case{"[Boss]", "4"}, Case{"[Boss:2]", "Brown"}, Case{"[Boss:2.1]", "Smith"},
                        Case{"[Boss:1.5]", "5"}}) {
    // ResolveReferenceText replaces the reference within the string it is given, so each case
    // starts with a fresh copy.
    CString text(c.text);
    pView->ResolveReferenceText(text, nullptr, FALSE);
    EXPECT_EQ(std::string(text.Trim().GetString()), c.value) << c.text;
  }

  CStringArray names, values;
  names.Add("Boss.NAME");
  names.Add("Boss.ID");
  names.Add("Boss.NOSUCH");
  // The values come back in the order of the names. A column the grid lacks still takes its place,
  // as an empty text, and does not make the call fail, so an index into names stays valid for
  // values.
  ASSERT_TRUE(pView->GetLinkedValues(names, values));
  ASSERT_EQ(values.GetSize(), 3);
  EXPECT_EQ(std::string(values[0].Trim().GetString()), "Brown");
  EXPECT_EQ(std::string(values[1].Trim().GetString()), "4");
  EXPECT_TRUE(values[2].IsEmpty());
  CString named;
  const CString strName("NAME");
  // With a column name the grid gives that column's cell in its current row, Brown, where a null
  // name would give the bound value, 4.
  pView->GetControlValue(named, Ob(*pView, "Boss"), &strName);
  EXPECT_EQ(std::string(named.Trim().GetString()), "Brown");
}

// Calls SelectLinkedValue repeatedly on one open grid, first with a text column and then with a
// number column, and compares the complete set of rows after each call.
TEST_P(GridEngineFormTest, ALinkedValueNarrowsAChildGridsFirstSelect) {
  COrlundView* pView = OpenStaff();
  ASSERT_NE(pView, nullptr);
  CCorvelGridCtrl* pGrid = Grid(*pView, "Staff");
  ASSERT_NE(pGrid, nullptr);
  ASSERT_EQ(GridRows(*pGrid).size(), 5u);
  CCorvelOb* pOb = Ob(*pView, "Staff");
  const CString strDept("DEPTNO");
  struct Case {
    const char* value;
    std::vector<std::string> rows;
  };
  // Each value filters the grid's own SELECT, never the filter before it.
  for (const Case& c : {Case{"A01", {"1|Smith|A01", "3|Adams|A01"}},
                        Case{"B02", {"2|Jones|B02", "4|Brown|B02"}},
                        Case{"-", {"5|Clark|"}},
                        // The DisplayNullAs text (empty by default) is NULL too.
                        Case{"", {"5|Clark|"}}}) {
    // B02 straight after A01 is the telling case: if the conditions were added together, no
    // employee could meet both and the grid would be empty. The value - stands for NULL and finds
    // Clark, the one employee without a department.
    const CString strValue(c.value);
    pView->SelectLinkedValue(pOb, &strDept, &strValue);
    AfxPumpMessages();
    EXPECT_EQ(GridRows(*pGrid), c.rows) << "value '" << c.value << "'";
    if (!c.rows.empty()) {
      // After the rows are read again the grid stands on the first of them, whatever row it stood
      // on before.
      EXPECT_EQ(pGrid->GetSelectedRow(), 0);
    }
  }
  // A number column takes a number only: a text with letters in it is none
  // and narrows to no row, where its digits alone would name another.
  const CString strId("ID");
  // 1E0 contains a letter too but is a valid way to write the number 1, so it must find Smith. A
  // check that accepted digits alone would wrongly turn it away.
  for (const Case& c : {Case{"4", {"4|Brown|B02"}}, Case{"4x", {}}, Case{"1E0", {"1|Smith|A01"}}}) {
    const CString strValue(c.value);
    pView->SelectLinkedValue(pOb, &strId, &strValue);
    AfxPumpMessages();
    EXPECT_EQ(GridRows(*pGrid), c.rows) << "value '" << c.value << "'";
  }
}

TEST_P(GridEngineFormTest, AGridWhoseSelectFindsNothingShowsItsDefaultRowUntilRowsCome) {
  // The table is emptied before the form opens, so the grid's very first SELECT already finds
  // nothing.
  Exec("DELETE FROM " + T("EMP"));
  COrlundView* pView = OpenStaff([](CVyrDoc& doc) {
    for (INT_PTR i = 0; i < doc.GetObCount(); ++i)
      if (auto* pGridCtrl = dynamic_cast<CGridCtrl*>(GetObjectCtrl(doc.GetOb(i)))) {
        // The default row is taken from the list values, one per column in order: 0 for ID and
        // nobody for NAME. The third column gets no value and shows empty, which gives 0|nobody|
        // below.
        pGridCtrl->GetRecord().GetListValues().Add("0");
        pGridCtrl->GetRecord().GetListValues().Add("nobody");
      }
  });
  ASSERT_NE(pView, nullptr);
  CCorvelGridCtrl* pGrid = Grid(*pView, "Staff");
  ASSERT_NE(pGrid, nullptr);
  EXPECT_EQ(GridRows(*pGrid), (std::vector<std::string>{"0|nobody|"}));
  EXPECT_FALSE(pGrid->IsAllowEdit()) << "the default row is no table row";

  // The row is added behind the form's back, so the grid can show it only after RefreshControls
  // reads the named control again. The default row must then be gone, not stand beside the new
  // one.
  Exec("INSERT INTO " + T("EMP") + " VALUES (7, 'Young', 'A01')");
  CStringArray names;
  names.Add("Staff");
  pView->RefreshControls(names);
  pView->ResetRefreshedControls();
  AfxPumpMessages();
  EXPECT_EQ(GridRows(*pGrid), (std::vector<std::string>{"7|Young|A01"}));
  EXPECT_TRUE(pGrid->IsAllowEdit()) << "table rows can be edited again";
}

// Both lists get the grid style, but only the one with a SELECT may become a grid. The test also
// checks that the new grid takes over the list's name, place and column headings.
TEST_P(GridEngineFormTest, AGridStyleListBecomesAGridShowingItsSelectsRows) {
  // Two lists drawn in grid style: one filled by a SELECT, one by explicit values.
  auto gridStyle = [](CVyrDoc& doc) {
    // The document holds the vyr list class, while the opened view holds objects of the orlund
    // classes. The style is set on the former and the results are looked up as the latter.
    for (INT_PTR i = 0; i < doc.GetObCount(); ++i)
      if (auto* pList = dynamic_cast<vyr::CVwListExtCtrlOb*>(doc.GetOb(i))) pList->m_settings.nListStyle = kListStyleGrid;
  };
  COrlundView* pView = OpenForm("table OWNER.EMP primary ID:INTEGER NAME:VARCHAR(20)? DEPTNO:CHAR(3)?\n"
                                "edit 10 10 100 20 EMP.ID\n"
                                "list 10 40 400 150 ID=No NAME=Name\n"
                                "select \"SELECT ID, NAME FROM " + T("EMP") + " WHERE DEPTNO = 'B02' ORDER BY ID\"\n"
                                "name Staff\n"
                                "list 10 200 400 100 NAME=Name\n"
                                "name Plain\n",
                                gridStyle);
  ASSERT_NE(pView, nullptr);
  auto* pOb = dynamic_cast<orlund::CVwGridCtrlOb*>(Ob(*pView, "Staff"));
  ASSERT_NE(pOb, nullptr) << "the SELECT list is the form's grid now";
  // The form text gives left, top, width and height, while CRect takes the right and bottom edges:
  // 10 + 400 = 410 and 40 + 150 = 190.
  EXPECT_EQ(pOb->GetRect(), CRect(10, 40, 410, 190));
  CCorvelGridCtrl* pGrid = Grid(*pView, "Staff");
  ASSERT_NE(pGrid, nullptr);
  EXPECT_EQ(GridRows(*pGrid), (std::vector<std::string>{"2|Jones", "4|Brown"}));
  std::vector<CColumnLayout> layouts;
  pGrid->GetColumnLayout(layouts);
  ASSERT_EQ(layouts.size(), 2u);
  EXPECT_EQ(std::string(layouts[1].m_strHeading.GetString()), "Name");

  auto* pPlain = dynamic_cast<orlund::CVwListExtCtrlOb*>(Ob(*pView, "Plain"));
  ASSERT_NE(pPlain, nullptr) << "a list of another source stays a list";
  // The style set on the document was grid here as well, so the report style shows that a list
  // which cannot be converted is given a style it can be drawn in.
  EXPECT_EQ(pPlain->ListStyle, kListStyleReport);

  // Running the fix-up again changes nothing more.
  const INT_PTR nObjects = pView->GetObCount();
  pView->ConvertGridStyleLists();
  EXPECT_EQ(pView->GetObCount(), nObjects);
  EXPECT_EQ(Grid(*pView, "Staff"), pGrid);
}

// The department's employees in a grid that follows the department shown,
// with the form's own row buttons.
class GridFollowsFormTest : public GridEngineFormTest {
protected:
  // The grid's SELECT refers to DeptBox, so its rows depend on the department shown: employees 1
  // and 3 for A01, 2 and 4 for B02. The buttons let the tests go through the form's own commands
  // instead of calling the view.
  COrlundView* OpenDepartmentStaff() {
    return OpenForm("table OWNER.DEPT primary DEPTNO:CHAR(3) DNAME:VARCHAR(20)? MGR:INTEGER?\n"
                    "edit 10 10 100 20 DEPT.DEPTNO\n"
                    "name DeptBox\n"
                    "edit 120 10 100 20 DEPT.DNAME\n"
                    "name NameBox\n"
                    "grid 10 40 400 200 ID=No NAME=Name\n"
                    "select \"SELECT ID, NAME FROM " + T("EMP") + " WHERE DEPTNO = [DeptBox] ORDER BY ID\" row\n"
                    "name Staff\n"
                    "button 10 250 80 24 \"Find\" Search\n"
                    "name FindButton\n"
                    "button 100 250 80 24 \"Next\" \"Next Row\"\n"
                    "name NextButton\n"
                    "button 190 250 80 24 \"Update\" Update\n"
                    "name UpdateButton\n");
  }
  static CWnd* ButtonWnd(COrlundView& view, const char* name) {
    auto* pButton = dynamic_cast<CCorvelCtrl*>(Ob(view, name));
    return pButton ? pButton->GetCtrlWnd() : nullptr;
  }
  // Sends a real mouse click, so the button's own handling is tested with the command. The window
  // is shown first so that the widget can take the click, and the messages it posts are run before
  // returning. A failed assertion here leaves only this helper; the test itself goes on.
  static void Press(COrlundView& view, const char* name) {
    CWnd* pWnd = ButtonWnd(view, name);
    ASSERT_TRUE(pWnd);
    QWidget* w = pWnd->GetQWidget();
    w->window()->show();
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, w->rect().center());
    AfxPumpMessages();
  }
  // Clicks a cell and types after its text, leaving the row edit held.
  static void TypeIntoCell(CCorvelGridCtrl& grid, int nColumn, long nRow, const std::string& text) {
    grid.GetQWidget()->window()->show();
    AfxPumpMessages();
    const CRect rc = grid.GetCellRect(nColumn, nRow);
    QTest::mouseClick(grid.GetQWidget(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(rc.CenterPoint().x, rc.CenterPoint().y));
    AfxPumpMessages();
    // The target is looked up again for every key, because a cell editor takes the focus once
    // typing starts. Keys sent on to the grid's widget would then miss the editor. Without any
    // focused widget the grid gets the key.
    auto target = [&] { return QApplication::focusWidget() ? QApplication::focusWidget() : grid.GetQWidget(); };
    for (char ch : text) {
      QTest::keyClick(target(), ch);
      AfxPumpMessages();
    }
    // Return ends the editing of the cell but does not write the row, so tests can assert
    // IsRowEdited right after this helper.
    QTest::keyClick(target(), Qt::Key_Return);
    AfxPumpMessages();
  }
  std::string Dept(COrlundView& view) { return std::string(Shown(view, "DeptBox").Trim().GetString()); }
  // Ordered by ID, so element 0 is employee 1 and element 2 is employee 3, whichever department
  // the grid shows.
  Table Names() { return Rows("SELECT ID, NAME FROM " + T("EMP") + " ORDER BY ID"); }
};

TEST_P(GridFollowsFormTest, TheFormsUpdateWritesTheRowTheGridHolds) {
  COrlundView* pView = OpenDepartmentStaff();
  ASSERT_NE(pView, nullptr);
  CCorvelGridCtrl* pGrid = Grid(*pView, "Staff");
  ASSERT_NE(pGrid, nullptr);
  Press(*pView, "FindButton");
  ASSERT_EQ(GridRows(*pGrid), (std::vector<std::string>{"1|Smith", "3|Adams"}));
  // Column 1 is NAME and row 1 is the second employee of A01, Adams with ID 3, so the table should
  // end up with Adamsson.
  TypeIntoCell(*pGrid, 1, 1, "son");
  ASSERT_TRUE(pGrid->IsRowEdited());
  // Nothing of the department changed: the grid's row is the change, and
  // no "nothing changed" message comes.
  Press(*pView, "UpdateButton");
  EXPECT_FALSE(pGrid->IsRowEdited());
  pView->Commit();
  EXPECT_EQ(Names()[2], (std::vector<std::string>{"3", "Adamsson"}));
  // The form's row buttons stay as they were after the grid's write.
  for (const char* name : {"NextButton", "UpdateButton"}) EXPECT_TRUE(ButtonWnd(*pView, name)->IsWindowEnabled()) << name;
  // Moving on shows that the form's cursor outlived the grid's write: the next department is B02,
  // and the grid reads its employees.
  Press(*pView, "NextButton");
  EXPECT_EQ(Dept(*pView), "B02");
  EXPECT_EQ(GridRows(*pGrid), (std::vector<std::string>{"2|Jones", "4|Brown"}));
}

TEST_P(GridFollowsFormTest, TheFormsCommitTakesTheRowTheGridHolds) {
  COrlundView* pView = OpenDepartmentStaff();
  ASSERT_NE(pView, nullptr);
  CCorvelGridCtrl* pGrid = Grid(*pView, "Staff");
  ASSERT_NE(pGrid, nullptr);
  Press(*pView, "FindButton");
  TypeIntoCell(*pGrid, 1, 0, "s");
  ASSERT_TRUE(pGrid->IsRowEdited());
  // No Update comes before this. Commit itself has to write the held row first and then commit, or
  // the typed text would stay in the grid and out of the transaction.
  pView->Commit();
  EXPECT_FALSE(pGrid->IsRowEdited());
  // Seen by another connection: written and committed.
  EXPECT_EQ(Names()[0], (std::vector<std::string>{"1", "Smiths"}));
}

TEST_P(GridFollowsFormTest, AGridRowWrittenByTheGridLeavesTheFormsButtonsAlone) {
  COrlundView* pView = OpenDepartmentStaff();
  ASSERT_NE(pView, nullptr);
  CCorvelGridCtrl* pGrid = Grid(*pView, "Staff");
  ASSERT_NE(pGrid, nullptr);
  Press(*pView, "FindButton");
  TypeIntoCell(*pGrid, 1, 0, "er");
  // The row is written by a command given to the grid itself, with no button of the form involved,
  // so a change in the buttons' state could come only from that write.
  EXPECT_TRUE(pGrid->ExecuteCommand(20));
  AfxPumpMessages();
  EXPECT_FALSE(pGrid->IsRowEdited());
  for (const char* name : {"NextButton", "UpdateButton", "FindButton"})
    EXPECT_TRUE(ButtonWnd(*pView, name)->IsWindowEnabled()) << name;
}

// Has two halves: a row that cannot be written stops Next Row and loses nothing, and a row that
// can be written goes to the table before the form moves on.
TEST_P(GridFollowsFormTest, TheFormMovesOnlyOnceTheGridsRowIsWritten) {
  COrlundView* pView = OpenDepartmentStaff();
  ASSERT_NE(pView, nullptr);
  CCorvelGridCtrl* pGrid = Grid(*pView, "Staff");
  ASSERT_NE(pGrid, nullptr);
  Press(*pView, "FindButton");
  // A number column given a letter: the grid's row is refused, naming the
  // column, and the form stays on the department whose employee it is.
  TypeIntoCell(*pGrid, 0, 0, "x");
  ASSERT_TRUE(pGrid->IsRowEdited());
  // The answer is queued before the click because the message box opens while the click is being
  // handled. The count of 0 afterwards proves that the box really came.
  ExpectMessageBox(IDOK, "ID 必須具有有效的整數格式");
  Press(*pView, "NextButton");
  EXPECT_EQ(PendingMessageBoxes(), 0u);
  EXPECT_EQ(Dept(*pView), "A01");
  EXPECT_TRUE(pGrid->IsRowEdited()) << "the typed row is kept";
  EXPECT_EQ(Names()[0], (std::vector<std::string>{"1", "Smith"}));

  // Written once it is right, then the form moves.
  pGrid->ExecuteCommand(19);
  TypeIntoCell(*pGrid, 1, 0, "y");
  Press(*pView, "NextButton");
  EXPECT_EQ(Dept(*pView), "B02");
  // Next Row has written the row but Names reads through another connection, so the work must be
  // committed before the check.
  pView->Commit();
  EXPECT_EQ(Names()[0], (std::vector<std::string>{"1", "Smithy"}));
}

TEST_P(GridFollowsFormTest, EditLaunchInTheGridsCellEditorNeverRunsTheTypedText) {
  std::vector<std::string> started;
  // Takes the place of the shell's open call, so the test records the file names and starts no
  // program. The result 42 reads as success, since ShellExecute reports errors with values up to
  // 32.
  SetShellOpener([&](HWND, LPCSTR, LPCSTR file, LPCSTR, LPCSTR, INT) -> INT_PTR {
    started.push_back(file ? file : "");
    return 42;
  });
  COrlundView* pView = OpenDepartmentStaff();
  ASSERT_NE(pView, nullptr);
  CCorvelGridCtrl* pGrid = Grid(*pView, "Staff");
  ASSERT_NE(pGrid, nullptr);
  Press(*pView, "FindButton");
  // A cell being typed into: the editor has the focus.
  pGrid->GetQWidget()->window()->show();
  const CRect rc = pGrid->GetCellRect(1, 0);
  QTest::mouseClick(pGrid->GetQWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(rc.CenterPoint().x, rc.CenterPoint().y));
  AfxPumpMessages();
  // No Return follows the text, unlike in TypeIntoCell: the cell editor must still be open and
  // focused when the command runs.
  for (char ch : std::string("calc")) {
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : pGrid->GetQWidget(), ch);
    AfxPumpMessages();
  }
  ASSERT_TRUE(pGrid->IsCellEditing());
  // The command as the menu or its key runs it.
  pView->OnLaunch();
  AfxPumpMessages();
  SetShellOpener(nullptr);
  // Passes when nothing was started, and also when something was started whose name does not
  // contain the typed text.
  for (const std::string& file : started) EXPECT_EQ(file.find("calc"), std::string::npos) << file;
}

TEST_P(GridFollowsFormTest, TheColumnMenuSortsTheGridsRows) {
  COrlundView* pView = OpenDepartmentStaff();
  ASSERT_NE(pView, nullptr);
  CCorvelGridCtrl* pGrid = Grid(*pView, "Staff");
  ASSERT_NE(pGrid, nullptr);
  Press(*pView, "FindButton");
  Press(*pView, "NextButton");
  ASSERT_EQ(GridRows(*pGrid), (std::vector<std::string>{"2|Jones", "4|Brown"}));
  // The order of the cases matters. The grid starts as Jones, Brown, which is also the descending
  // order by name, so the ascending case has to run first for the descending one to show a change.
  struct Case {
    UINT nCommand;
    std::vector<std::string> rows;
  };
  // Ascending and descending by the Name column's menu.
  for (const Case& c : {Case{5023, {"4|Brown", "2|Jones"}}, Case{5024, {"2|Jones", "4|Brown"}}}) {
    const CRect rc = pGrid->GetCellRect(1, 0);
    // Takes the column's middle from a cell in row 0 and half the header's height, which puts the
    // click on the Name heading and not on a row.
    const QPoint header(rc.CenterPoint().x, pGrid->GetHeaderHeight() / 2);
    // Queued before the click because the menu waits for a choice while it is open; the responder
    // makes the choice, and nothing pending afterwards means that a menu did open.
    CModalResponder::ExpectMenu(c.nCommand);
    QTest::mouseClick(pGrid->GetQWidget(), Qt::RightButton, Qt::NoModifier, header);
    AfxPumpMessages();
    EXPECT_EQ(CModalResponder::Pending(), 0) << "the column's menu was shown";
    EXPECT_EQ(GridRows(*pGrid), c.rows) << c.nCommand;
  }
}

// The derived fixture is a suite of its own and needs its own instantiation. It runs only the
// tests declared with its name; those of the base class are not repeated under it.
INSTANTIATE_TEST_SUITE_P(Engines, GridFollowsFormTest, ::testing::Values(Engine::Sqlite, Engine::Postgres), EngineName);

INSTANTIATE_TEST_SUITE_P(Engines, GridEngineFormTest, ::testing::Values(Engine::Sqlite, Engine::Postgres), EngineName);

}  // namespace
}  // namespace grid_engine_form_test
