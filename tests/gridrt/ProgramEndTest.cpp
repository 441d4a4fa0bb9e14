// The program ending with forms that hold what the user typed: File > Exit
// while a form shows its print preview, and the desktop session's request
// to end (the user logs out), which the window layer hands to the main
// window as the session manager asks it. Each form is settled as closing
// settles it: asked about, written, dropped or kept, and a form kept keeps
// the program (and the session). A form closed while it shows its print
// preview is settled the same way, whichever way it is closed.
#include <QApplication>
#include <QTest>

#include "../ui/RealMessageBoxes.h"
#include "../userapp/forms/CommandState.h"
#include "EngineFormFixture.h"
#include "grid/CorvelGridCtrl.h"
#include "runtime/VwGridCtrlOb.h"
#include "ui/FrameIds.h"
#include "ui/FrameWnd.h"
#include "ui/MessageLoop.h"
#include "ui/PreviewView.h"
#include "userapp/OrlundApp.h"
#include "userapp/OrlundDoc.h"
#include "userapp/OrlundView.h"
#include "velmora/CorvelCtrl.h"
#include "win32/MessageBoxResponder.h"

namespace program_end_test {
namespace {

using enginetest::Engine;
using enginetest::EngineName;
using Table = std::vector<std::vector<std::string>>;

class ProgramEndTest : public enginetest::FormFixture {
protected:
  void SetUp() override {
    FormFixture::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    Exec("CREATE TABLE " + T("DEPT") + " (DEPTNO CHAR(3) NOT NULL PRIMARY KEY, DNAME VARCHAR(20))");
    Exec("CREATE TABLE " + T("EMP") + " (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(20), DEPTNO CHAR(3))");
    Exec("INSERT INTO " + T("DEPT") + " VALUES ('A01', 'Sales')");
    for (const char* row : {"1, 'Smith', 'A01'", "2, 'Jones', 'A01'"}) Exec("INSERT INTO " + T("EMP") + " VALUES (" + row + ")");
  }

  // The department form with its employees in a grid, searched with its
  // button.
  COrlundView* OpenSearched() {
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
                 "name FindButton\n");
    if (!pView) return nullptr;
    pView->GetParentFrame()->ShowWindow(SW_SHOW);
    auto* pButton = dynamic_cast<CCorvelCtrl*>(Ob(*pView, "FindButton"));
    if (!pButton || !pButton->GetCtrlWnd()) return nullptr;
    QWidget* w = pButton->GetCtrlWnd()->GetQWidget();
    w->window()->show();
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, w->rect().center());
    AfxPumpMessages();
    return Shown(*pView, "DeptBox") == "A01" ? pView : nullptr;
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

  // Clicks a grid cell and types after its text; Enter holds it in the row.
  static void TypeIntoCell(COrlundView& view, int nColumn, long nRow, const std::string& text) {
    auto* pOb = dynamic_cast<orlund::CVwGridCtrlOb*>(Ob(view, "Staff"));
    auto* pGrid = pOb ? dynamic_cast<CCorvelGridCtrl*>(pOb->GetCtrlWnd()) : nullptr;
    ASSERT_NE(pGrid, nullptr);
    const CRect rc = pGrid->GetCellRect(nColumn, nRow);
    QTest::mouseClick(pGrid->GetQWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(rc.CenterPoint().x, rc.CenterPoint().y));
    AfxPumpMessages();
    for (char ch : text) {
      QTest::keyClick(QApplication::focusWidget(), ch);
      AfxPumpMessages();
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    AfxPumpMessages();
    ASSERT_TRUE(pGrid->IsRowEdited());
  }

  // The form shows its print preview; FALSE when it does not.
  BOOL Preview(COrlundView& view) {
    view.SendMessage(WM_COMMAND, ID_FILE_PRINT_PREVIEW);
    AfxPumpMessages();
    return dynamic_cast<CPreviewView*>(view.GetParentFrame()->GetActiveView()) && m_app.IsInPrintPreview();
  }

  Table DepartmentName() { return Rows("SELECT DNAME FROM " + T("DEPT") + " WHERE DEPTNO = 'A01'"); }
  Table Names() { return Rows("SELECT NAME FROM " + T("EMP") + " ORDER BY ID"); }
};

// Exit while another form shows its preview: the preview ends and every
// form is asked about as Exit asks; Cancel keeps the program and what was
// typed, Yes writes it and the program goes.
TEST_P(ProgramEndTest, ExitEndsThePreviewAndAsksAboutEveryForm) {
  COrlundView* pTyped = OpenSearched();
  ASSERT_NE(pTyped, nullptr);
  TypeIntoField(*pTyped, "NameBox", " Dept");
  ASSERT_TRUE(pTyped->HasUnwrittenFieldChanges());
  COrlundView* pShown = OpenSearched();
  ASSERT_NE(pShown, nullptr);
  ASSERT_TRUE(Preview(*pShown));
  HWND hMain = m_app.m_pMainWnd->GetSafeHwnd();

  ExpectMessageBox(IDCANCEL, "尚未寫入資料庫");
  m_app.OnAppExit();
  AfxPumpMessages();
  EXPECT_EQ(PendingMessageBoxes(), 0u) << "asked before the program goes";
  ASSERT_TRUE(::IsWindow(hMain)) << "the program stays";
  EXPECT_FALSE(m_app.IsInPrintPreview());
  EXPECT_STREQ(Shown(*pTyped, "NameBox"), "Sales Dept");
  EXPECT_EQ(DepartmentName(), (Table{{"Sales"}}));

  ExpectMessageBox(IDYES, "尚未寫入資料庫");
  m_app.OnAppExit();
  AfxPumpMessages();
  EXPECT_FALSE(::IsWindow(hMain));
  EXPECT_EQ(DepartmentName(), (Table{{"Sales Dept"}}));
}

// The session asks to end: every form settles as at Exit, the one in
// preview too, and none closes. The held grid row of the form in preview
// is written; a typed value is asked about. Cancel keeps the session (and the value as typed); Yes
// writes and commits it, and the session may end; No drops it.
TEST_P(ProgramEndTest, TheSessionsEndSettlesEveryFormOrIsCancelled) {
  COrlundView* pTyped = OpenSearched();
  ASSERT_NE(pTyped, nullptr);
  TypeIntoField(*pTyped, "NameBox", " Dept");
  COrlundView* pGridForm = OpenSearched();
  ASSERT_NE(pGridForm, nullptr);
  TypeIntoCell(*pGridForm, 1, 0, "x");
  ASSERT_TRUE(Preview(*pGridForm));
  COrlundView* pUntouched = OpenSearched();
  ASSERT_NE(pUntouched, nullptr);
  const HWND forms[] = {pTyped->GetParentFrame()->GetSafeHwnd(), pGridForm->GetParentFrame()->GetSafeHwnd(),
                        pUntouched->GetParentFrame()->GetSafeHwnd()};

  ExpectMessageBox(IDCANCEL, "尚未寫入資料庫");
  EXPECT_FALSE(AfxQueryEndSession());
  AfxPumpMessages();
  EXPECT_EQ(PendingMessageBoxes(), 0u);
  EXPECT_FALSE(m_app.IsInPrintPreview());
  for (HWND h : forms) EXPECT_TRUE(::IsWindow(h));
  EXPECT_STREQ(Shown(*pTyped, "NameBox"), "Sales Dept");
  EXPECT_TRUE(pTyped->HasUnwrittenFieldChanges());
  EXPECT_EQ(DepartmentName(), (Table{{"Sales"}}));

  ExpectMessageBox(IDYES, "尚未寫入資料庫");
  EXPECT_TRUE(AfxQueryEndSession());
  AfxPumpMessages();
  EXPECT_EQ(PendingMessageBoxes(), 0u);
  for (HWND h : forms) EXPECT_TRUE(::IsWindow(h)) << "the session ends them, not the question";
  // Written and committed: the second user sees both.
  EXPECT_EQ(DepartmentName(), (Table{{"Sales Dept"}}));
  EXPECT_EQ(Names(), (Table{{"Smithx"}, {"Jones"}}));
  // Settled, the forms let a second request pass without a question.
  EXPECT_TRUE(AfxQueryEndSession());

  TypeIntoField(*pTyped, "NameBox", "!");
  ExpectMessageBox(IDNO, "尚未寫入資料庫");
  EXPECT_TRUE(AfxQueryEndSession());
  EXPECT_FALSE(pTyped->HasUnwrittenFieldChanges());
  EXPECT_EQ(DepartmentName(), (Table{{"Sales Dept"}}));
}

// The hand-over of a form already open closes the older copy.
struct HandOver : COrlundApp {
  using COrlundApp::CloseHandedOverCopy;
};

// A form in print preview with a typed value is closed by its close box,
// Ctrl+F4, the Window menu's Close or the hand-over of a newer copy: it is
// asked about as closing the form asks. Cancel keeps it in preview with the
// value as typed; Yes writes it, No drops it, and either way the form goes
// and the program is no longer in preview (Open is offered, Exit works).
TEST_P(ProgramEndTest, ClosingAFormInPreviewSettlesIt) {
  RealMessageBoxes realBoxes;
  enum Way { kCloseBox, kCtrlF4, kWindowMenu, kHandOver };
  struct Row { Way way; const char* what; int key; const char* written; };
  const Row rows[] = {
      {kCloseBox, "close box, Yes", Qt::Key_Y, "Sales Dept"},
      {kCtrlF4, "Ctrl+F4, No", Qt::Key_N, "Sales"},
      {kWindowMenu, "Window menu, Yes", Qt::Key_Y, "Sales Dept"},
      {kHandOver, "hand-over, No", Qt::Key_N, "Sales"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    Exec("UPDATE " + T("DEPT") + " SET DNAME = 'Sales'");
    COrlundView* pView = OpenSearched();
    ASSERT_NE(pView, nullptr);
    TypeIntoField(*pView, "NameBox", " Dept");
    ASSERT_TRUE(Preview(*pView));
    CFrameWnd* pFrame = pView->GetParentFrame();
    const HWND hFrame = pFrame->GetSafeHwnd();
    CDocument* pDoc = pView->GetDocument();
    auto close = [&]() {
      switch (r.way) {
        case kCloseBox:
          pFrame->GetFrameQWidget()->close();
          break;
        case kCtrlF4: {
          CPreviewView::OfFrame(pFrame)->SetFocus();
          AfxPumpMessages();
          QWidget* focus = QApplication::focusWidget();
          ASSERT_NE(focus, nullptr);
          QTest::keyClick(focus, Qt::Key_F4, Qt::ControlModifier);
          break;
        }
        case kWindowMenu:
          pFrame->SendMessage(WM_SYSCOMMAND, SC_CLOSE);
          break;
        case kHandOver:
          HandOver::CloseHandedOverCopy(*pDoc);
          break;
      }
      AfxPumpMessages();
    };

    auto answer = AnswerNextBoxWithKey(Qt::Key_Escape);
    close();
    answer->over = true;
    EXPECT_TRUE(answer->said.contains(QString::fromUtf8("尚未寫入資料庫"))) << answer->said.toStdString();
    ASSERT_TRUE(::IsWindow(hFrame)) << "Cancel keeps the form";
    EXPECT_NE(CPreviewView::OfFrame(pFrame), nullptr) << "and its preview";
    EXPECT_TRUE(m_app.IsInPrintPreview());
    EXPECT_FALSE(enginetest::CommandEnabled(&m_app, ID_FILE_OPEN));
    EXPECT_STREQ(Shown(*pView, "NameBox"), "Sales Dept");
    EXPECT_EQ(DepartmentName(), (Table{{"Sales"}}));

    answer = AnswerNextBoxWithKey(r.key);
    close();
    answer->over = true;
    EXPECT_TRUE(answer->said.contains(QString::fromUtf8("尚未寫入資料庫"))) << answer->said.toStdString();
    EXPECT_FALSE(::IsWindow(hFrame));
    EXPECT_FALSE(m_app.IsInPrintPreview());
    EXPECT_TRUE(enginetest::CommandEnabled(&m_app, ID_FILE_OPEN)) << "Open is offered again";
    EXPECT_EQ(DepartmentName(), (Table{{r.written}}));
  }
}

INSTANTIATE_TEST_SUITE_P(Engines, ProgramEndTest, ::testing::Values(Engine::Sqlite, Engine::Postgres), EngineName);

}  // namespace
}  // namespace program_end_test
