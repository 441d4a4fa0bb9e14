// Closing a form that holds what the user typed and nothing wrote yet: a
// department form whose grid shows the department's employees. A row held
// in the grid is written before the form goes, and a refused one keeps the
// form open; values typed into the department's own fields are written,
// dropped or kept as the user answers.
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include "EngineFormFixture.h"
#include "engine/CommitLockDialog.h"
#include "engine/GridDataSource.h"
#include "formmodel/GridCtrlAttributes.h"
#include "formmodel/PanelAttributes.h"
#include "formmodel/SortCondition.h"
#include "formmodel/VyrDoc.h"
#include "grid/CorvelGridCtrl.h"
#include "runtime/VwGridCtrlOb.h"
#include "ui/FrameWnd.h"
#include "ui/MessageLoop.h"
#include "ui/ModalResponder.h"
#include "userapp/OrlundDoc.h"
#include "userapp/OrlundDocTemplate.h"
#include "userapp/OrlundView.h"
#include "velmora/CorvelCtrl.h"
#include "win32/MessageBoxResponder.h"

namespace form_closing_test {
namespace {

using enginetest::Engine;
using enginetest::EngineName;
using Table = std::vector<std::vector<std::string>>;

class FormClosingTest : public enginetest::FormFixture {
protected:
  void SetUp() override {
    FormFixture::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    Exec("CREATE TABLE " + T("DEPT") + " (DEPTNO CHAR(3) NOT NULL PRIMARY KEY, DNAME VARCHAR(20))");
    Exec("CREATE TABLE " + T("EMP") + " (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(20), DEPTNO CHAR(3))");
    for (const char* row : {"'A01', 'Sales'", "'B02', 'Stock'"}) Exec("INSERT INTO " + T("DEPT") + " VALUES (" + row + ")");
    for (const char* row : {"1, 'Smith', 'A01'", "2, 'Jones', 'B02'", "3, 'Adams', 'A01'"})
      Exec("INSERT INTO " + T("EMP") + " VALUES (" + row + ")");
  }

  // The department form, searched: department A01 with Smith and Adams.
  // more: further controls, the departments then sorted by number.
  COrlundView* OpenSearched(const std::string& more = std::string()) {
    COrlundView* pView =
        OpenForm("table OWNER.DEPT primary DEPTNO:CHAR(3) DNAME:VARCHAR(20)?\n"
                 "edit 10 10 100 20 DEPT.DEPTNO\n"
                 "name DeptBox\n"
                 "edit 120 10 100 20 DEPT.DNAME\n"
                 "name NameBox\n"
                 "grid 10 40 400 200 ID=No NAME=Name\n"
                 "select \"SELECT ID, NAME FROM " + T("EMP") + " WHERE DEPTNO = [DeptBox] ORDER BY ID\" row\n"
                 "name Staff\n"
                 "button 10 250 80 24 \"Find\" Search\n"
                 "name FindButton\n" + more,
                 [&](CVyrDoc& doc) {
                   if (more.empty()) return;
                   auto* pSort = new CSortCondition;
                   pSort->m_nTable = 0, pSort->m_nColumn = 0;
                   doc.GetPanelRecord().GetSortConditions().Add(pSort);
                 });
    if (!pView) return nullptr;
    pView->GetParentFrame()->ShowWindow(SW_SHOW);
    auto* pButton = dynamic_cast<CCorvelCtrl*>(Ob(*pView, "FindButton"));
    if (!pButton || !pButton->GetCtrlWnd()) return nullptr;
    QWidget* w = pButton->GetCtrlWnd()->GetQWidget();
    w->window()->show();
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, w->rect().center());
    AfxPumpMessages();
    return pView;
  }

  static CCorvelGridCtrl* Grid(COrlundView& view) {
    auto* pOb = dynamic_cast<orlund::CVwGridCtrlOb*>(Ob(view, "Staff"));
    return pOb ? dynamic_cast<CCorvelGridCtrl*>(pOb->GetCtrlWnd()) : nullptr;
  }

  // Keys go where the focus is, as typing does.
  static void Keys(QWidget* w, const std::string& text) {
    for (char ch : text) {
      QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : w;
      QTest::keyClick(target, ch);
      AfxPumpMessages();
    }
  }

  // Clicks a cell and types after its text; Enter holds it in the row.
  static void TypeIntoCell(CCorvelGridCtrl& grid, int nColumn, long nRow, const std::string& text) {
    const CRect rc = grid.GetCellRect(nColumn, nRow);
    QTest::mouseClick(grid.GetQWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(rc.CenterPoint().x, rc.CenterPoint().y));
    AfxPumpMessages();
    Keys(grid.GetQWidget(), text);
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : grid.GetQWidget();
    QTest::keyClick(target, Qt::Key_Return);
    AfxPumpMessages();
  }

  // Types at the end of a field's text as the user does.
  static void TypeIntoField(COrlundView& view, const char* code, const std::string& text) {
    auto* pCtrl = dynamic_cast<CCorvelCtrl*>(Ob(view, code));
    ASSERT_TRUE(pCtrl && pCtrl->GetCtrlWnd());
    QWidget* w = pCtrl->GetCtrlWnd()->GetQWidget();
    pCtrl->GetCtrlWnd()->SetFocus();
    AfxPumpMessages();
    QTest::keyClick(w, Qt::Key_End);
    for (char ch : text) QTest::keyClick(w, ch);
    AfxPumpMessages();
  }

  // Closes the form's frame as its close box does; TRUE when it went.
  static BOOL CloseFrame(COrlundView& view) {
    CFrameWnd* pFrame = view.GetParentFrame();
    HWND hFrame = pFrame->GetSafeHwnd();
    pFrame->SendMessage(WM_CLOSE);
    AfxPumpMessages();
    return !::IsWindow(hFrame);
  }

  Table Names() { return Rows("SELECT NAME FROM " + T("EMP") + " ORDER BY ID"); }
  Table DepartmentName() { return Rows("SELECT DNAME FROM " + T("DEPT") + " WHERE DEPTNO = 'A01'"); }
};

// A cell held in the form's grid is written (and committed with the form's
// work) when the form closes, the frame, the main frame's close and File >
// Close alike.
TEST_P(FormClosingTest, AHeldGridRowIsWrittenWhenTheFormCloses) {
  COrlundView* pView = OpenSearched();
  ASSERT_NE(pView, nullptr);
  CCorvelGridCtrl* pGrid = Grid(*pView);
  ASSERT_NE(pGrid, nullptr);
  ASSERT_EQ(pGrid->GetRowCount(), 2);
  TypeIntoCell(*pGrid, 1, 1, "son");
  ASSERT_TRUE(pGrid->IsRowEdited());
  EXPECT_TRUE(CloseFrame(*pView));
  EXPECT_EQ(Names(), (Table{{"Smith"}, {"Jones"}, {"Adamsson"}}));

  // File > Close asks the document the same.
  pView = OpenSearched();
  ASSERT_NE(pView, nullptr);
  pGrid = Grid(*pView);
  TypeIntoCell(*pGrid, 1, 0, "er");
  pView->GetDocument()->OnFileClose();
  AfxPumpMessages();
  EXPECT_EQ(Names(), (Table{{"Smither"}, {"Jones"}, {"Adamsson"}}));

  // So does the main frame's close, which asks each form in turn.
  pView = OpenSearched();
  ASSERT_NE(pView, nullptr);
  pGrid = Grid(*pView);
  TypeIntoCell(*pGrid, 1, 0, "s");
  CFrameWnd* pFrame = pView->GetParentFrame();
  CDocument* pDoc = pView->GetDocument();
  EXPECT_TRUE(pDoc->CanCloseFrame(pFrame));
  EXPECT_EQ(Names(), (Table{{"Smithers"}, {"Jones"}, {"Adamsson"}}));
  EXPECT_FALSE(pGrid->IsRowEdited());
}

// A row the database refuses keeps the form open with the row as typed;
// once the row is put right the form closes.
TEST_P(FormClosingTest, ARefusedGridRowKeepsTheFormOpen) {
  COrlundView* pView = OpenSearched();
  ASSERT_NE(pView, nullptr);
  CCorvelGridCtrl* pGrid = Grid(*pView);
  ASSERT_NE(pGrid, nullptr);
  // Smith takes Adams's number.
  pGrid->TypeReplace(1);
  TypeIntoCell(*pGrid, 0, 0, "3");
  ASSERT_TRUE(pGrid->IsRowEdited());
  ExpectMessageBox(IDOK, "");
  EXPECT_FALSE(CloseFrame(*pView)) << "the frame stays";
  AfxPumpMessages();
  EXPECT_TRUE(pGrid->IsRowEdited()) << "the row is kept as typed";
  EXPECT_EQ(Names(), (Table{{"Smith"}, {"Jones"}, {"Adams"}}));
  // Restoring the row lets the form go.
  pGrid->ExecuteCommand(19);
  EXPECT_TRUE(CloseFrame(*pView));
}

// A new row being typed when the form library makes the grid's window
// again is written, as leaving it writes it, not dropped with the window.
TEST_P(FormClosingTest, ANewRowOutlivesTheGridWindowMadeAgain) {
  COrlundView* pView = OpenSearched();
  ASSERT_NE(pView, nullptr);
  auto* pOb = dynamic_cast<orlund::CVwGridCtrlOb*>(Ob(*pView, "Staff"));
  CCorvelGridCtrl* pGrid = Grid(*pView);
  ASSERT_TRUE(pOb && pGrid);
  pGrid->SelectRow(1);
  pGrid->InsertRow(FALSE, FALSE);
  ASSERT_TRUE(pGrid->IsInserting());
  Keys(pGrid->GetQWidget(), "7");
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  AfxPumpMessages();
  Keys(pGrid->GetQWidget(), "Young");
  ASSERT_TRUE(pOb->CreateRealCtrl());
  AfxPumpMessages();
  pView->Commit();
  AfxPumpMessages();
  EXPECT_EQ(Rows("SELECT NAME FROM " + T("EMP") + " WHERE ID = 7"), (Table{{"Young"}}));
}

// A value typed into a field of the shown row asks before the form goes:
// Cancel stays, Yes updates the row, No drops the value.
TEST_P(FormClosingTest, TypedFieldsAskBeforeTheFormCloses) {
  COrlundView* pView = OpenSearched();
  ASSERT_NE(pView, nullptr);
  EXPECT_FALSE(pView->HasUnwrittenFieldChanges()) << "the row as fetched";
  TypeIntoField(*pView, "NameBox", " Dept");
  EXPECT_TRUE(pView->HasUnwrittenFieldChanges());
  ExpectMessageBox(IDCANCEL, "尚未寫入資料庫");
  EXPECT_FALSE(CloseFrame(*pView));
  EXPECT_EQ(std::string(Shown(*pView, "NameBox").GetString()), "Sales Dept");
  ExpectMessageBox(IDYES, "尚未寫入資料庫");
  EXPECT_TRUE(CloseFrame(*pView));
  EXPECT_EQ(DepartmentName(), (Table{{"Sales Dept"}}));

  pView = OpenSearched();
  ASSERT_NE(pView, nullptr);
  TypeIntoField(*pView, "NameBox", "room");
  ExpectMessageBox(IDNO, "尚未寫入資料庫");
  EXPECT_TRUE(CloseFrame(*pView));
  EXPECT_EQ(DepartmentName(), (Table{{"Sales Dept"}}));

  // Text typed and then typed back as it was is no change; nor is a value
  // typed where no row is shown (a search's conditions).
  pView = OpenSearched();
  ASSERT_NE(pView, nullptr);
  TypeIntoField(*pView, "NameBox", "x");
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
  AfxPumpMessages();
  EXPECT_FALSE(pView->HasUnwrittenFieldChanges());
  pView->ClearControls(0);
  TypeIntoField(*pView, "NameBox", "Sto");
  EXPECT_FALSE(pView->HasUnwrittenFieldChanges());
  EXPECT_TRUE(CloseFrame(*pView));

  // File > Exit asks the same; staying keeps the program open. (The
  // search has no order: the first row shown may be either department.)
  pView = OpenSearched();
  ASSERT_NE(pView, nullptr);
  const std::string shown = Shown(*pView, "NameBox").GetString();
  TypeIntoField(*pView, "NameBox", "!");
  CWnd* pMain = m_app.m_pMainWnd;
  ASSERT_NE(pMain, nullptr);
  HWND hMain = pMain->GetSafeHwnd();
  ExpectMessageBox(IDCANCEL, "尚未寫入資料庫");
  m_app.OnAppExit();
  AfxPumpMessages();
  EXPECT_TRUE(::IsWindow(hMain));
  EXPECT_EQ(std::string(Shown(*pView, "NameBox").GetString()), shown + "!");

  // A value the server refuses is still unwritten: closing asks about it.
  TypeIntoField(*pView, "NameBox", " and far too long a name");
  ExpectMessageBox(IDOK, "-302");
  pView->UpdateRow();
  EXPECT_TRUE(pView->HasUnwrittenFieldChanges());
  ExpectMessageBox(IDNO, "尚未寫入資料庫");
  EXPECT_TRUE(CloseFrame(*pView));
}

// A generated table form: its grid's held row is written when the form
// closes; a refused row keeps the form, and the main frame with it.
TEST_P(FormClosingTest, TableFormsAndTheMainFrameKeepRefusedRows) {
  auto open = [&]() -> COrlundView* {
    CDocument* pDoc = m_app.GetFormTemplate()->OpenServerForm(Server(), m_owner.c_str(), "EMP", FALSE, TRUE, nullptr,
                                                              FALSE, FALSE);
    AfxPumpMessages();
    auto* pForm = dynamic_cast<COrlundDoc*>(pDoc);
    return pForm ? pForm->GetFormView() : nullptr;
  };
  COrlundView* pView = open();
  ASSERT_NE(pView, nullptr);
  CLCGrid* pGrid = pView->GetGridCtrl();
  ASSERT_NE(pGrid, nullptr);
  ASSERT_EQ(pGrid->GetRowCount(), 3);
  pGrid->GetQWidget()->window()->show();
  AfxPumpMessages();
  auto type = [&](int nColumn, long nRow, const std::string& text) {
    const CRect rc = pGrid->GetCellRect(nColumn, nRow);
    QTest::mouseClick(pGrid->GetQWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(rc.CenterPoint().x, rc.CenterPoint().y));
    AfxPumpMessages();
    Keys(pGrid->GetQWidget(), text);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    AfxPumpMessages();
  };
  type(1, 2, "s");
  ASSERT_TRUE(pGrid->IsRowEdited());
  EXPECT_TRUE(CloseFrame(*pView));
  EXPECT_EQ(Names(), (Table{{"Smith"}, {"Jones"}, {"Adamss"}}));

  pView = open();
  ASSERT_NE(pView, nullptr);
  pGrid = pView->GetGridCtrl();
  ASSERT_NE(pGrid, nullptr);
  pGrid->GetQWidget()->window()->show();
  AfxPumpMessages();
  pGrid->TypeReplace(1);
  type(0, 0, "3");
  ASSERT_TRUE(pGrid->IsRowEdited());
  CWnd* pMain = m_app.m_pMainWnd;
  ASSERT_NE(pMain, nullptr);
  HWND hMain = pMain->GetSafeHwnd(), hFrame = pView->GetParentFrame()->GetSafeHwnd();
  ExpectMessageBox(IDOK, "");
  pMain->SendMessage(WM_CLOSE);
  AfxPumpMessages();
  EXPECT_TRUE(::IsWindow(hMain)) << "the program stays";
  EXPECT_TRUE(::IsWindow(hFrame)) << "the form stays";
  EXPECT_TRUE(pGrid->IsRowEdited()) << "with its row as typed";
  EXPECT_EQ(Names(), (Table{{"Smith"}, {"Jones"}, {"Adamss"}}));
}

// Cancel on the question that writes a held row keeps the program and the
// form open with the row as typed; OK later writes it.
TEST_P(FormClosingTest, CancellingTheWriteAtExitKeepsTheProgramAndTheEdit) {
  SetProfile("ConfirmOnUpdate", 1);
  m_app.LoadOptions();
  COrlundView* pView = OpenSearched();
  ASSERT_NE(pView, nullptr);
  CCorvelGridCtrl* pGrid = Grid(*pView);
  ASSERT_NE(pGrid, nullptr);
  TypeIntoCell(*pGrid, 1, 0, "x");
  ASSERT_TRUE(pGrid->IsRowEdited());
  CWnd* pMain = m_app.m_pMainWnd;
  ASSERT_NE(pMain, nullptr);
  HWND hMain = pMain->GetSafeHwnd(), hFrame = pView->GetParentFrame()->GetSafeHwnd();
  ExpectMessageBox(IDCANCEL, "將更新資料庫中的 1 列");
  m_app.OnAppExit();
  AfxPumpMessages();
  EXPECT_EQ(PendingMessageBoxes(), 0u);
  EXPECT_TRUE(::IsWindow(hMain)) << "the program stays";
  EXPECT_TRUE(::IsWindow(hFrame)) << "the form stays";
  EXPECT_TRUE(pGrid->IsRowEdited()) << "with its row as typed";
  EXPECT_EQ(Names(), (Table{{"Smith"}, {"Jones"}, {"Adams"}}));
  ExpectMessageBox(IDOK, "將更新資料庫中的 1 列");
  EXPECT_TRUE(CloseFrame(*pView));
  EXPECT_EQ(Names(), (Table{{"Smithx"}, {"Jones"}, {"Adams"}}));
}

// A grid that writes its rows at the end: closing runs Update All, and
// whatever keeps a row unwritten keeps the form. Cancel in the question
// about the table lock writes nothing; a row the grid's filter hides is
// written with the others.
TEST_P(FormClosingTest, UpdateAllAtCloseWritesEveryRowOrKeepsTheForm) {
  COrlundView* pView = OpenSearched();
  ASSERT_NE(pView, nullptr);
  CCorvelGridCtrl* pGrid = Grid(*pView);
  ASSERT_NE(pGrid, nullptr);
  CGridCtrlAttributes* pRecord = pGrid->GetAttributes();
  ASSERT_NE(pRecord, nullptr);
  pRecord->m_wCommitScope = 0;
  pRecord->m_nLocking = 1;
  pGrid->Refresh();  // read again under the lock
  TypeIntoCell(*pGrid, 1, 0, "x");
  CModalResponder::ExpectDialog(IDD_COMMIT_LOCK, nullptr, IDCANCEL);
  EXPECT_FALSE(CloseFrame(*pView)) << "the frame stays";
  EXPECT_EQ(CModalResponder::Pending(), 0);
  EXPECT_TRUE(pGrid->GetDataSource()->HasPendingChanges());
  EXPECT_EQ(Names(), (Table{{"Smith"}, {"Jones"}, {"Adams"}}));
  CModalResponder::ExpectDialog(IDD_COMMIT_LOCK, nullptr, IDOK);
  ExpectMessageBox(IDOK, "將更新資料庫中的 1 列");
  EXPECT_TRUE(CloseFrame(*pView));
  EXPECT_EQ(Names(), (Table{{"Smithx"}, {"Jones"}, {"Adams"}}));

  pView = OpenSearched();
  ASSERT_NE(pView, nullptr);
  pGrid = Grid(*pView);
  pRecord = pGrid->GetAttributes();
  pRecord->m_wCommitScope = 0;
  TypeIntoCell(*pGrid, 1, 0, "y");
  CFilterCondition startsWithA;
  startsWithA.m_strColumn = "Name";
  startsWithA.m_nCondition = 15;
  startsWithA.m_strValue1 = "A";
  pGrid->SetFilterConditions({startsWithA});
  pRecord->m_bShowOnlyMatchingRows = TRUE;
  pGrid->ApplyFilter();
  ASSERT_EQ(pGrid->GetRowCount(), 1) << "Smith's row is out of view";
  ExpectMessageBox(IDOK, "將更新資料庫中的 1 列");
  EXPECT_TRUE(CloseFrame(*pView));
  EXPECT_EQ(PendingMessageBoxes(), 0u);
  EXPECT_EQ(Names(), (Table{{"Smithxy"}, {"Jones"}, {"Adams"}}));
}

// Text typed into a combo box of the row shown is a change as it is in an
// edit: closing asks before the form goes.
TEST_P(FormClosingTest, TextTypedIntoAComboAsksBeforeTheFormCloses) {
  COrlundView* pView = OpenForm("table OWNER.DEPT primary DEPTNO:CHAR(3) DNAME:VARCHAR(20)?\n"
                                "edit 10 10 100 20 DEPT.DEPTNO\n"
                                "combo 120 10 120 20 DEPT.DNAME \"Sales\" \"Stock\"\n"
                                "name NameCombo\n"
                                "button 10 250 80 24 \"Find\" Search\n"
                                "name FindButton\n");
  ASSERT_NE(pView, nullptr);
  pView->GetParentFrame()->ShowWindow(SW_SHOW);
  auto* pButton = dynamic_cast<CCorvelCtrl*>(Ob(*pView, "FindButton"));
  ASSERT_TRUE(pButton && pButton->GetCtrlWnd());
  QWidget* w = pButton->GetCtrlWnd()->GetQWidget();
  w->window()->show();
  QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, w->rect().center());
  AfxPumpMessages();
  auto* pCombo = dynamic_cast<CCorvelCtrl*>(Ob(*pView, "NameCombo"));
  ASSERT_TRUE(pCombo && pCombo->GetCtrlWnd());
  const std::string shown = Shown(*pView, "NameCombo").GetString();
  ASSERT_FALSE(shown.empty());
  EXPECT_FALSE(pView->HasUnwrittenFieldChanges()) << "the row as fetched";
  auto* pBox = qobject_cast<QComboBox*>(pCombo->GetCtrlWnd()->GetQWidget());
  ASSERT_TRUE(pBox && pBox->lineEdit());
  pBox->lineEdit()->setFocus();
  QTest::keyClick(pBox->lineEdit(), Qt::Key_End);
  QTest::keyClicks(pBox->lineEdit(), " Dept");
  AfxPumpMessages();
  EXPECT_TRUE(pView->HasUnwrittenFieldChanges());
  ExpectMessageBox(IDCANCEL, "尚未寫入資料庫");
  EXPECT_FALSE(CloseFrame(*pView));
  EXPECT_EQ(std::string(Shown(*pView, "NameCombo").GetString()), shown + " Dept");
  ExpectMessageBox(IDYES, "尚未寫入資料庫");
  EXPECT_TRUE(CloseFrame(*pView));
  EXPECT_EQ(Rows("SELECT COUNT(*) FROM " + T("DEPT") + " WHERE DNAME = '" + shown + " Dept'"), (Table{{"1"}}));
}

// File > Exit, and the question whether to write a change answered
// Cancel: that change alone is taken back, and the program stays with the
// form as it was: the value typed (also on a form that reads through a
// scrollable cursor), the grid's row as typed, and Next Row and Prev Row,
// which go on from the row shown once the question about what the row
// still holds unwritten is answered.
TEST_P(FormClosingTest, CancellingAtExitLeavesTheFormAsItWas) {
  SetProfile("ConfirmOnUpdate", 1);
  m_app.LoadOptions();
  const std::string next = "button 100 250 80 24 \"Next\" \"Next Row\"\nname NextButton\n";
  const std::string back = "button 190 250 80 24 \"Back\" \"Prev Row\"\nname BackButton\n";
  const struct {
    const char* what;
    bool bGrid;
    std::string buttons;
    const char* shown;  // the name field once the form stays
  } cases[] = {
      {"a value typed", false, next, "Sales Dept"},
      {"a value typed, scrollable", false, next + back, "Sales Dept"},
      {"a row held in the grid", true, next + back, "Sales"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    COrlundView* pView = OpenSearched(c.buttons);
    ASSERT_NE(pView, nullptr);
    ASSERT_STREQ(Shown(*pView, "DeptBox"), "A01");
    auto enabled = [&](const char* code) {
      auto* pCtrl = dynamic_cast<CCorvelCtrl*>(Ob(*pView, code));
      return pCtrl && pCtrl->GetCtrlWnd() && pCtrl->GetCtrlWnd()->IsWindowEnabled();
    };
    if (c.bGrid) {
      TypeIntoCell(*Grid(*pView), 1, 0, "x");
    } else {
      TypeIntoField(*pView, "NameBox", " Dept");
      ExpectMessageBox(IDYES, "尚未寫入資料庫");
    }
    ExpectMessageBox(IDCANCEL, "將更新資料庫中的 1 列");
    HWND hFrame = pView->GetParentFrame()->GetSafeHwnd();
    m_app.OnAppExit();
    AfxPumpMessages();
    ASSERT_TRUE(::IsWindow(hFrame)) << "the form stays";
    EXPECT_EQ(Names(), (Table{{"Smith"}, {"Jones"}, {"Adams"}}));
    EXPECT_EQ(DepartmentName(), (Table{{"Sales"}}));
    EXPECT_STREQ(Shown(*pView, "NameBox"), c.shown);
    if (c.bGrid) {
      EXPECT_TRUE(Grid(*pView)->IsRowEdited());
    }
    EXPECT_TRUE(enabled("NextButton"));
    if (c.buttons != next) {
      EXPECT_TRUE(enabled("BackButton"));
    }
    // A held row is asked about again before the form moves, and written;
    // the typed value is asked about too, and here dropped.
    if (c.bGrid) ExpectMessageBox(IDOK, "將更新資料庫中的 1 列");
    else ExpectMessageBox(IDNO, "尚未寫入資料庫");
    pView->FetchRow(TRUE, 0);
    EXPECT_STREQ(Shown(*pView, "DeptBox"), "B02");
    if (c.buttons != next) {
      pView->FetchRow(FALSE, 0);
      EXPECT_STREQ(Shown(*pView, "DeptBox"), "A01");
    }
    EXPECT_EQ(Names(), (Table{{c.bGrid ? "Smithx" : "Smith"}, {"Jones"}, {"Adams"}}));
    EXPECT_TRUE(CloseFrame(*pView));
    Exec("UPDATE " + T("EMP") + " SET NAME = 'Smith' WHERE ID = 1");
  }
}

INSTANTIATE_TEST_SUITE_P(Engines, FormClosingTest, ::testing::Values(Engine::Sqlite, Engine::Postgres), EngineName);

}  // namespace
}  // namespace form_closing_test
