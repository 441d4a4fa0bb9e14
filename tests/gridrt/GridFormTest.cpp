// A form's grid in the user program: a department form whose grid shows
// the department's employees through a SELECT that names the department
// box. The grid is a real grid window over its own data source; it follows
// the department as the form moves from row to row, and a cell typed into
// the grid is written by the grid's Update.
#include <QApplication>
#include <QTest>

#include "EngineFormFixture.h"
#include "GridRowTexts.h"
#include "engine/GridDataSource.h"
#include "grid/CorvelGridCtrl.h"
#include "runtime/VwGridCtrlOb.h"
#include "ui/MessageLoop.h"
#include "userapp/OrlundView.h"
#include "win32/MessageBoxResponder.h"

namespace grid_form_test {
namespace {

using enginetest::Engine;
using enginetest::EngineName;

// Runs against each engine listed at the end of the file. SetUp fills two tables related by
// DEPTNO, and the static helpers reach the form's controls by name, so a control renamed in
// OpenDepartments has to be renamed in its callers too.
class GridFormTest : public enginetest::FormFixture {
protected:
  void SetUp() override {
    FormFixture::SetUp();
    // A skip or fatal failure in the base SetUp merely returns here, so it is tested before the
    // SQL below runs on an engine that may not be ready.
    if (IsSkipped() || HasFatalFailure()) return;
    Exec("CREATE TABLE " + T("DEPT") + " (DEPTNO CHAR(3) NOT NULL PRIMARY KEY, DNAME VARCHAR(20))");
    Exec("CREATE TABLE " + T("EMP") + " (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(20), DEPTNO CHAR(3))");
    for (const char* row : {"'A01', 'Sales'", "'B02', 'Stock'", "'C03', 'Empty'"})
      Exec("INSERT INTO " + T("DEPT") + " VALUES (" + row + ")");
    // IDs are interleaved between departments: A01 has 1 and 3, B02 has 2, 4 and 5, C03 has none.
    // A grid that ignored the department, or kept the previous one's rows, would fail the
    // comparisons.
    for (const char* row : {"1, 'Smith', 'A01'", "2, 'Jones', 'B02'", "3, 'Adams', 'A01'", "4, 'Brown', 'B02'",
                            "5, 'Clark', 'B02'"})
      Exec("INSERT INTO " + T("EMP") + " VALUES (" + row + ")");
  }

  // [DeptBox] in the SELECT matches the name given to the first edit box, which ties the grid to
  // the current department. ORDER BY ID fixes the row positions that the tests index and compare.
  COrlundView* OpenDepartments() {
    return OpenForm("table OWNER.DEPT primary DEPTNO:CHAR(3) DNAME:VARCHAR(20)?\n"
                    "edit 10 10 100 20 DEPT.DEPTNO\n"
                    "name DeptBox\n"
                    "edit 120 10 100 20 DEPT.DNAME\n"
                    "grid 10 40 400 200 ID=No NAME=Name\n"
                    "select \"SELECT ID, NAME FROM " + T("EMP") + " WHERE DEPTNO = [DeptBox] ORDER BY ID\" row\n"
                    "name Staff\n"
                    "button 10 250 80 24 \"Find\" Search\n"
                    "name FindButton\n"
                    "button 100 250 80 24 \"Next\" \"Next Row\"\n"
                    "name NextButton\n");
  }

  // Clicks a button of the form as the user does.
  static void Press(COrlundView& view, const char* code) {
    auto* pButton = dynamic_cast<CCorvelCtrl*>(Ob(view, code));
    // A failed assertion leaves Press alone, not the calling test, which goes on to its next
    // check.
    ASSERT_TRUE(pButton && pButton->GetCtrlWnd());
    QWidget* w = pButton->GetCtrlWnd()->GetQWidget();
    w->window()->show();
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, w->rect().center());
    AfxPumpMessages();
  }

  // Clicks a cell and types after its text, as the user does.
  static void TypeIntoCell(CCorvelGridCtrl& grid, int nColumn, long nRow, const std::string& text) {
    grid.GetQWidget()->window()->show();
    AfxPumpMessages();
    // Measured after the window is shown and its messages have run, so that the layout is settled.
    // Column comes before row here, both counted from zero: (1, 1) is the NAME cell of the second
    // row.
    const CRect rc = grid.GetCellRect(nColumn, nRow);
    QTest::mouseClick(grid.GetQWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(rc.CenterPoint().x, rc.CenterPoint().y));
    AfxPumpMessages();
    // Looked up anew for each key, because the click or an earlier key may have moved the focus,
    // for instance to a cell editor. With no focus widget the grid itself gets the key.
    auto target = [&] { return QApplication::focusWidget() ? QApplication::focusWidget() : grid.GetQWidget(); };
    for (char ch : text) {
      QTest::keyClick(target(), ch);
      AfxPumpMessages();
    }
    QTest::keyClick(target(), Qt::Key_Return);
    AfxPumpMessages();
  }

  static orlund::CVwGridCtrlOb* GridOb(COrlundView& view) {
    return dynamic_cast<orlund::CVwGridCtrlOb*>(Ob(view, "Staff"));
  }
  // Gives the object's present window, or null if there is no such grid, so the pointer has to be
  // fetched again once the window is remade.
  static CCorvelGridCtrl* Grid(COrlundView& view) {
    auto* pOb = GridOb(view);
    return pOb ? dynamic_cast<CCorvelGridCtrl*>(pOb->GetCtrlWnd()) : nullptr;
  }
  static std::vector<std::string> GridRows(CCorvelGridCtrl& grid) { return GridRowTexts(grid); }
};

TEST_P(GridFormTest, TheGridShowsAndFollowsTheMastersRows) {
  COrlundView* pView = OpenDepartments();
  ASSERT_NE(pView, nullptr);
  orlund::CVwGridCtrlOb* pOb = GridOb(*pView);
  ASSERT_NE(pOb, nullptr) << "the grid is the user program's own object";
  CCorvelGridCtrl* pGrid = Grid(*pView);
  ASSERT_NE(pGrid, nullptr);
  EXPECT_TRUE(pGrid->HasDataSource());
  EXPECT_EQ(pGrid->GetAttributes(), pOb->GetGridAttributes());
  EXPECT_TRUE(GridRows(*pGrid).empty()) << "no department shown yet";

  Press(*pView, "FindButton");
  ASSERT_EQ(std::string(Shown(*pView, "DeptBox").Trim().GetString()), "A01");
  EXPECT_EQ(GridRows(*pGrid), (std::vector<std::string>{"1|Smith", "3|Adams"}));
  Press(*pView, "NextButton");
  EXPECT_EQ(GridRows(*pGrid), (std::vector<std::string>{"2|Jones", "4|Brown", "5|Clark"}));
  Press(*pView, "NextButton");
  EXPECT_TRUE(GridRows(*pGrid).empty()) << "a department without employees";
}

TEST_P(GridFormTest, ACellTypedIntoTheGridIsWrittenByUpdate) {
  COrlundView* pView = OpenDepartments();
  ASSERT_NE(pView, nullptr);
  CCorvelGridCtrl* pGrid = Grid(*pView);
  ASSERT_NE(pGrid, nullptr);
  Press(*pView, "FindButton");
  ASSERT_EQ(GridRows(*pGrid).size(), 2u);
  // Row 1 under A01 is employee 3, so "son" typed after "Adams" gives "Adamsson".
  TypeIntoCell(*pGrid, 1, 1, "son");
  ASSERT_TRUE(pGrid->IsRowEdited());
  // The edit is still held by the grid alone: the table keeps the old name at this point, before
  // the command and the commit below.
  EXPECT_EQ(Rows("SELECT NAME FROM " + T("EMP") + " WHERE ID = 3"), (std::vector<std::vector<std::string>>{{"Adams"}}));
  EXPECT_TRUE(pGrid->ExecuteCommand(20));
  AfxPumpMessages();
  pView->Commit();
  AfxPumpMessages();
  EXPECT_EQ(Rows("SELECT NAME FROM " + T("EMP") + " WHERE ID = 3"), (std::vector<std::vector<std::string>>{{"Adamsson"}}));
  EXPECT_EQ(GridRows(*pGrid), (std::vector<std::string>{"1|Smith", "3|Adamsson"}));
}

TEST_P(GridFormTest, AGridWindowMadeAgainKeepsItsRowsAndTheirChanges) {
  COrlundView* pView = OpenDepartments();
  ASSERT_NE(pView, nullptr);
  orlund::CVwGridCtrlOb* pOb = GridOb(*pView);
  CCorvelGridCtrl* pGrid = Grid(*pView);
  ASSERT_TRUE(pOb && pGrid);
  Press(*pView, "FindButton");
  ASSERT_EQ(GridRows(*pGrid).size(), 2u);
  TypeIntoCell(*pGrid, 1, 1, "son");
  ASSERT_TRUE(pGrid->IsRowEdited());

  // The form library makes the window again, as after a change of the view.
  ASSERT_TRUE(pOb->CreateRealCtrl());
  AfxPumpMessages();
  // The earlier pointer belongs to the replaced window and must not be used past this point.
  pGrid = Grid(*pView);
  ASSERT_NE(pGrid, nullptr);
  ASSERT_TRUE(pGrid->HasDataSource());
  EXPECT_EQ(pGrid->GetAttributes(), pOb->GetGridAttributes());
  // "Adamsson" is not yet in the table here, so these rows show that the pending edit reached the
  // new window rather than being read from the database.
  EXPECT_EQ(GridRows(*pGrid), (std::vector<std::string>{"1|Smith", "3|Adamsson"}));
  pGrid->ExecuteCommand(20);
  AfxPumpMessages();
  pView->Commit();
  AfxPumpMessages();
  EXPECT_EQ(Rows("SELECT NAME FROM " + T("EMP") + " WHERE ID = 3"), (std::vector<std::vector<std::string>>{{"Adamsson"}}));
  // The rows still follow the form.
  Press(*pView, "NextButton");
  EXPECT_EQ(GridRows(*pGrid), (std::vector<std::string>{"2|Jones", "4|Brown", "5|Clark"}));
}

INSTANTIATE_TEST_SUITE_P(Engines, GridFormTest, ::testing::Values(Engine::Sqlite, Engine::Postgres), EngineName);

}  // namespace
}  // namespace grid_form_test
