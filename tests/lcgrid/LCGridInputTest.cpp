// The grid's input: mouse selection and column moves, keys, in-place
// editing with held row values, the clipboard, context menus and find and
// replace, over real rows.
#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QWindow>

#include "LCGridFixture.h"
#include "engine/GridDataSource.h"
#include "ui/FindReplaceDialog.h"

namespace lcgrid_input_test {

// The common find dialog's controls (its template's ids).
enum { kFindWhat = 0x480, kReplaceWith = 0x481, kReplaceAll = 0x401 };

using enginetest::Engine;
using Table = std::vector<std::vector<std::string>>;

class LCGridInputTest : public lcgrid_fixture::LCGridFixture {
protected:
  using CRecordingGrid = lcgrid_fixture::CRecordingGrid;
  CRecordingGrid* Open(int nRows, int nSaveMode = 2) {
    MakeEmployees(nRows);
    return OpenGrid("SELECT ID, NAME, CITY FROM OWNER.EMP ORDER BY ID", nSaveMode);
  }
};

// Clicks make the current cell, a header click selects the column, a
// row-header click the row; each posts its notification for the owner.
TEST_P(LCGridInputTest, ClicksSelectCellsColumnsAndRows) {
  auto* pGrid = Open(6);
  ASSERT_NE(pGrid, nullptr);
  pGrid->RowHeader(1);
  Shot();
  Click(CellPoint(2, 3));
  EXPECT_EQ(Current(), (std::pair<int, long>(2, 3)));
  WPARAM w = 0;
  EXPECT_TRUE(pGrid->Posted(WM_GRID_CELL_CLICK, &w));
  EXPECT_EQ(w, WPARAM(2 + 3 * 65536));
  EXPECT_TRUE(pGrid->Posted(WM_GRID_ROW_CHANGED));
  Click(HeaderPoint(1));
  EXPECT_TRUE(pGrid->IsColumnSelection());
  EXPECT_EQ(pGrid->GetSelIndex(), 1);
  EXPECT_TRUE(pGrid->Posted(WM_GRID_HEADER_CLICK, &w));
  EXPECT_EQ(w, WPARAM(1));
  CRect row = pGrid->GetCellRect(0, 2);
  Click(QPoint(pGrid->GetRowHeaderWidth() / 2, (row.top + row.bottom) / 2));
  EXPECT_TRUE(pGrid->IsRowSelection());
  EXPECT_EQ(pGrid->GetSelIndex(), 2);
  EXPECT_EQ(pGrid->GetContextMenuId(), 8);
  // Ctrl+A selects the whole grid.
  Click(CellPoint(0, 0));
  Key(Qt::Key_A, Qt::ControlModifier);
  EXPECT_TRUE(pGrid->IsAllSelected());
  EXPECT_EQ(pGrid->GetContextMenuId(), 12);
}

// Dragging a column's header onto another place moves it there; the cells
// follow their heading.
TEST_P(LCGridInputTest, DraggingAHeaderMovesTheColumn) {
  auto* pGrid = Open(3);
  ASSERT_NE(pGrid, nullptr);
  CRect first = pGrid->GetCellRect(0, 0);
  Drag(HeaderPoint(2), QPoint(first.left + 3, pGrid->GetHeaderHeight() / 2));
  EXPECT_EQ(pGrid->GetLayout(0)->m_strHeading, "CITY");
  EXPECT_EQ(Cell(0, 0), "city1");
  EXPECT_EQ(Cell(1, 0), "1");
  EXPECT_EQ(Cell(2, 0), "name1");
}

// Dragging a header's right edge resizes the column, never below 17 pixels.
TEST_P(LCGridInputTest, DraggingAHeaderEdgeResizes) {
  auto* pGrid = Open(3);
  ASSERT_NE(pGrid, nullptr);
  CRect rc = pGrid->GetCellRect(1, 0);
  QPoint edge(rc.right, pGrid->GetHeaderHeight() / 2);
  int nWidth = pGrid->GetLayout(1)->m_nWidth;
  Drag(edge, QPoint(edge.x() + 30, edge.y()));
  EXPECT_EQ(pGrid->GetLayout(1)->m_nWidth, nWidth + 30);
  // Far to the left the width stops at the smallest one.
  Drag(QPoint(edge.x() + 30, edge.y()), QPoint(rc.left - 50, edge.y()));
  EXPECT_EQ(pGrid->GetLayout(1)->m_nWidth, 17);
}

// The keys move the current cell as in a spreadsheet.
TEST_P(LCGridInputTest, KeysMoveTheCurrentCell) {
  auto* pGrid = Open(40);
  ASSERT_NE(pGrid, nullptr);
  Click(CellPoint(0, 0));
  struct Step {
    int key;
    Qt::KeyboardModifiers mods;
    int c;
    long r;
  };
  for (const Step& s : {Step{Qt::Key_Right, {}, 1, 0}, Step{Qt::Key_Down, {}, 1, 1}, Step{Qt::Key_End, {}, 2, 1},
                        Step{Qt::Key_Tab, {}, 0, 2}, Step{Qt::Key_Up, {}, 0, 1}, Step{Qt::Key_Up, {}, 0, 0},
                        Step{Qt::Key_Up, {}, 0, 0}, Step{Qt::Key_End, Qt::ControlModifier, 2, 39},
                        Step{Qt::Key_Home, Qt::ControlModifier, 0, 0}}) {
    Key(s.key, s.mods);
    EXPECT_EQ(Current(), (std::pair<int, long>(s.c, s.r))) << "key " << s.key;
  }
  Key(Qt::Key_PageDown);
  EXPECT_EQ(Current().second, pGrid->GetVisibleRows());
  EXPECT_GT(pGrid->GetTopRow(), 0) << "the page scrolled";
  Key(Qt::Key_PageUp);
  EXPECT_EQ(Current().second, 0);
  Key(Qt::Key_Escape);
  EXPECT_EQ(Current().first, -1);
}

// Typing opens the editor with the typed text; Enter holds it, leaving the
// row hands the held values to the data source (0: done), Escape drops an
// edit. The grid commits at the end here (save mode 0): the data source
// keeps the changed row until all changes are written.
TEST_P(LCGridInputTest, EditingHoldsTheRowUntilItIsLeft) {
  auto* pGrid = Open(3, 0);
  ASSERT_NE(pGrid, nullptr);
  Click(CellPoint(1, 0));
  Type("Z");
  ASSERT_TRUE(pGrid->IsCellEditing());
  Type("ed");
  Key(Qt::Key_Return);
  EXPECT_FALSE(pGrid->IsCellEditing());
  EXPECT_TRUE(pGrid->IsRowEdited());
  EXPECT_EQ(pGrid->GetEditRow(), 0);
  EXPECT_EQ(std::string(pGrid->GetEditValues()[1].GetString()), "name1Zed");
  EXPECT_EQ(Cell(1, 0), "name1") << "held, not yet handed over";
  EXPECT_EQ(CWnd::GetFocus(), pGrid);
  Key(Qt::Key_Down);
  EXPECT_FALSE(pGrid->IsRowEdited());
  EXPECT_EQ(Cell(1, 0), "name1Zed");
  EXPECT_EQ(pGrid->GetDataSource()->GetRowState(0), 2) << "updated";
  EXPECT_EQ(Current(), (std::pair<int, long>(1, 1)));
  // Escape in the editor keeps the stored value.
  Type("Q");
  Key(Qt::Key_Escape);
  EXPECT_FALSE(pGrid->IsCellEditing());
  EXPECT_FALSE(pGrid->HasRowEditChanges());
  EXPECT_EQ(Cell(1, 1), "name2");
  // Restoring all changes brings the first row back.
  EXPECT_TRUE(pGrid->IsCommandEnabled(gridRestoreAll));
  pGrid->ExecuteCommand(gridRestoreAll);
  EXPECT_EQ(Cell(1, 0), "name1");
}

// With type-replace on, the first key replaces the whole text; re-typing
// the text as it was stores nothing.
TEST_P(LCGridInputTest, TypeReplaceAndUnchangedEdits) {
  auto* pGrid = Open(2, 0);
  ASSERT_NE(pGrid, nullptr);
  pGrid->TypeReplace(1);
  Click(CellPoint(1, 0));
  Type("new");
  Key(Qt::Key_Return);
  Click(CellPoint(2, 1));
  EXPECT_EQ(Cell(1, 0), "new");
  Type("city2");
  Key(Qt::Key_Return);
  EXPECT_FALSE(pGrid->HasRowEditChanges()) << "the same text is no change";
  Key(Qt::Key_Up);
  EXPECT_EQ(pGrid->GetDataSource()->GetRowState(1), 0);
}

// A value the data source refuses (its answer n > 0: a formula, which
// this data source does not take yet) keeps the row's held values and
// moves the current cell to the refused column.
TEST_P(LCGridInputTest, ARefusedValueKeepsTheRow) {
  auto* pGrid = Open(3, 0);
  ASSERT_NE(pGrid, nullptr);
  Click(CellPoint(2, 1));
  Type("x");
  Key(Qt::Key_Return);
  Key(Qt::Key_Home);
  pGrid->TypeReplace(1);
  Key(Qt::Key_F2);
  Type("=(1");
  Key(Qt::Key_Return);
  ExpectMessageBox(IDOK, "表示式中缺少括號或大括弧。");
  Click(CellPoint(1, 2));
  EXPECT_EQ(Current(), (std::pair<int, long>(0, 1))) << "back on the refused cell";
  EXPECT_TRUE(pGrid->IsRowEdited());
  EXPECT_EQ(pGrid->GetDataSource()->GetRowState(1), 0);
  // Restoring the row drops the held values.
  pGrid->ExecuteCommand(gridRestoreRow);
  EXPECT_FALSE(pGrid->IsRowEdited());
  EXPECT_EQ(Cell(0, 1), "2");
  Click(CellPoint(1, 2));
  EXPECT_EQ(Current(), (std::pair<int, long>(1, 2)));
}

// Keys typed faster than the grid handles them wait their turn and reach
// the cells in order: the first key of a cell opens its editor and the
// next ones go there, a Tab moves on and opens the next cell's editor for
// the keys after it. The burst is queued on the window at once, as a fast
// typist's keys wait for the program; each goes to whatever has the focus
// when its turn comes.
TEST_P(LCGridInputTest, KeysTypedAheadReachTheCellsInOrder) {
  auto* pGrid = Open(3);
  ASSERT_NE(pGrid, nullptr);
  Click(CellPoint(1, 0));
  pGrid->TypeReplace(1);
  QWindow* pWindow = W()->window()->windowHandle();
  ASSERT_NE(pWindow, nullptr);
  auto post = [&](int key, const QString& text) {
    QCoreApplication::postEvent(pWindow, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, text));
    QCoreApplication::postEvent(pWindow, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier, text));
  };
  auto type = [&](const char* text) {
    for (QChar ch : QString::fromLatin1(text))
      post(ch == ' ' ? Qt::Key_Space : ch.isLetter() ? Qt::Key_A + (ch.toUpper().unicode() - 'A') : ch.unicode(),
           QString(ch));
  };
  type("Trial");
  post(Qt::Key_Tab, "\t");
  type("Trial project");
  post(Qt::Key_Return, "\r");
  post(Qt::Key_Down, QString());
  AfxPumpMessages();
  EXPECT_EQ(Rows("SELECT NAME, CITY FROM " + T("EMP") + " WHERE ID = 1"), (Table{{"Trial", "Trial project"}}));
  EXPECT_EQ(Current(), (std::pair<int, long>(2, 1)));
}

// An input method's stand-in: it hands composed text to whatever has the
// focus when its turn comes, as the platform's input context does.
class CInputMethodStandIn : public QObject {
public:
  struct CCommit : QEvent {
    explicit CCommit(const QString& t) : QEvent(QEvent::User), text(t) {}
    QString text;
  };
  bool event(QEvent* e) override {
    if (e->type() != QEvent::User) return QObject::event(e);
    QInputMethodEvent commit;
    commit.setCommitString(static_cast<CCommit*>(e)->text);
    if (QObject* focus = QGuiApplication::focusObject()) QCoreApplication::sendEvent(focus, &commit);
    return true;
  }
};

// A burst of every kind of input, queued at once as a fast typist's waits
// for a busy program: keys, Shift+Tab, input-method text and a click each
// act in the order typed, with the modifiers they were typed with. Text
// composed into a cell without an open editor opens it.
TEST_P(LCGridInputTest, AMixedBurstActsInTheOrderTyped) {
  auto* pGrid = Open(3);
  ASSERT_NE(pGrid, nullptr);
  Click(CellPoint(1, 0));
  pGrid->TypeReplace(1);
  QWindow* pWindow = W()->window()->windowHandle();
  ASSERT_NE(pWindow, nullptr);
  CInputMethodStandIn inputMethod;
  auto key = [&](int k, const QString& text, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QCoreApplication::postEvent(pWindow, new QKeyEvent(QEvent::KeyPress, k, mods, text));
    QCoreApplication::postEvent(pWindow, new QKeyEvent(QEvent::KeyRelease, k, mods, text));
  };
  auto type = [&](const char* text) {
    for (QChar ch : QString::fromLatin1(text)) key(Qt::Key_A + (ch.toUpper().unicode() - 'A'), QString(ch));
  };
  auto compose = [&](const char* text) {
    QCoreApplication::postEvent(&inputMethod, new CInputMethodStandIn::CCommit(QString::fromUtf8(text)));
  };
  auto click = [&](QPoint at) {
    const QPointF local = W()->mapTo(W()->window(), QPointF(at)), global = W()->mapToGlobal(QPointF(at));
    QCoreApplication::postEvent(pWindow, new QMouseEvent(QEvent::MouseButtonPress, local, global, Qt::LeftButton,
                                                         Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(pWindow, new QMouseEvent(QEvent::MouseButtonRelease, local, global, Qt::LeftButton,
                                                         Qt::NoButton, Qt::NoModifier));
  };
  type("Ann");                        // name of row 1
  key(Qt::Key_Tab, "\t");             // to its city
  compose("台北");
  QCoreApplication::postEvent(pWindow, new QKeyEvent(QEvent::KeyPress, Qt::Key_Shift, Qt::NoModifier));
  key(Qt::Key_Backtab, QString(), Qt::ShiftModifier);  // back to the name
  QCoreApplication::postEvent(pWindow, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Shift, Qt::ShiftModifier));
  compose("安");
  click(CellPoint(1, 2));             // row 1 is left (and written) for row 3's name
  compose("中文");                     // no editor open there: the text opens it
  key(Qt::Key_Return, "\r");
  key(Qt::Key_Up, QString());          // row 3 is left
  AfxPumpMessages();
  EXPECT_EQ(Rows("SELECT NAME, CITY FROM " + T("EMP") + " WHERE ID IN (1, 3) ORDER BY ID"),
            (Table{{"安", "台北"}, {"中文", "NULL"}}));
  EXPECT_EQ(Current(), (std::pair<int, long>(1, 1)));
}

// A click on a cell and the keys typed at once after it, characters with
// no key of their own among them (as a keyboard bound to Chinese sends
// them): the first opens the editor, every one reaches the cell, added to
// its text.
TEST_P(LCGridInputTest, KeysRightAfterAClickAllReachTheCell) {
  auto* pGrid = Open(3);
  ASSERT_NE(pGrid, nullptr);
  pGrid->TypeReplace(0);
  const std::string before = Rows("SELECT NAME FROM " + T("EMP") + " WHERE ID = 2").at(0).at(0);
  QWindow* pWindow = W()->window()->windowHandle();
  ASSERT_NE(pWindow, nullptr);
  auto key = [&](int k, const QString& text) {
    QCoreApplication::postEvent(pWindow, new QKeyEvent(QEvent::KeyPress, k, Qt::NoModifier, text));
    QCoreApplication::postEvent(pWindow, new QKeyEvent(QEvent::KeyRelease, k, Qt::NoModifier, text));
  };
  const QPoint at = CellPoint(1, 1);
  const QPointF local = W()->mapTo(W()->window(), QPointF(at)), global = W()->mapToGlobal(QPointF(at));
  QCoreApplication::postEvent(pWindow, new QMouseEvent(QEvent::MouseButtonPress, local, global, Qt::LeftButton,
                                                       Qt::LeftButton, Qt::NoModifier));
  QCoreApplication::postEvent(pWindow, new QMouseEvent(QEvent::MouseButtonRelease, local, global, Qt::LeftButton,
                                                       Qt::NoButton, Qt::NoModifier));
  for (QChar ch : QStringLiteral("網格乙")) key(ch.unicode(), QString(ch));
  key(Qt::Key_X, QStringLiteral("x"));
  key(Qt::Key_Return, QStringLiteral("\r"));
  key(Qt::Key_Down, QString());
  AfxPumpMessages();
  EXPECT_EQ(Rows("SELECT NAME FROM " + T("EMP") + " WHERE ID = 2"), (Table{{before + "網格乙x"}}));
}

// A new row with every value empty asks before it goes; with values it is
// handed to the data source when it is left.
TEST_P(LCGridInputTest, InsertingARow) {
  auto* pGrid = Open(2, 0);
  ASSERT_NE(pGrid, nullptr);
  pGrid->SelectRow(1);
  pGrid->InsertRow(FALSE, FALSE);
  ASSERT_TRUE(pGrid->IsInserting());
  ASSERT_TRUE(pGrid->IsCellEditing());
  Type("9");
  Key(Qt::Key_Tab);
  Type("nine");
  Key(Qt::Key_Return);
  Click(CellPoint(1, 0));
  EXPECT_FALSE(pGrid->IsInserting());
  EXPECT_EQ(pGrid->GetRowCount(), 3);
  EXPECT_EQ(Cell(1, 1), "nine");
  EXPECT_EQ(pGrid->GetDataSource()->GetRowState(1), 3) << "inserted";
  pGrid->InsertRow(FALSE, FALSE);
  Key(Qt::Key_Escape);
  ExpectMessageBox(IDCANCEL, "沒有指定任何直欄值");
  EXPECT_EQ(pGrid->EndInsert(TRUE), 1);
  EXPECT_FALSE(pGrid->IsInserting());
  EXPECT_EQ(pGrid->GetRowCount(), 3);
}

// Copy puts tab-separated lines with headings on the clipboard; text goes
// into cells only through the cell editor, so Ctrl+V on a cell changes
// nothing.
TEST_P(LCGridInputTest, ClipboardRoundTrip) {
  auto* pGrid = Open(4, 0);
  ASSERT_NE(pGrid, nullptr);
  pGrid->SelectRow(0);
  pGrid->ExecuteCommand(gridCopy);
  EXPECT_EQ(ClipboardText(), "ID\tNAME\tCITY\t\r\n-----\t-----\t-----\t\r\n1\tname1\tcity1\t");
  Click(HeaderPoint(1));
  CString text;
  int nResult = 0;
  ASSERT_TRUE(pGrid->CopySelectionText(text, FALSE, nResult));
  EXPECT_EQ(std::string(text.GetString()), "NAME\r\n-----\r\nname1\r\nname2\r\nname3\r\nname4\r\n");
  QGuiApplication::clipboard()->setText("alpha\tberlin\r\nbeta\tparis\r\n");
  Click(CellPoint(1, 1));
  Key(Qt::Key_V, Qt::ControlModifier);
  EXPECT_FALSE(pGrid->IsRowEdited());
  EXPECT_EQ(Cell(1, 1), "name2");
  EXPECT_EQ(Cell(2, 1), "city2");
  EXPECT_EQ(Cell(1, 2), "name3");
}

// Right clicks post the menu notifications and the commands are enabled by
// the selection.
TEST_P(LCGridInputTest, ContextMenusAndCommandStates) {
  auto* pGrid = Open(3);
  ASSERT_NE(pGrid, nullptr);
  QTest::mouseClick(W(), Qt::RightButton, Qt::NoModifier, CellPoint(1, 2));
  AfxPumpMessages();
  WPARAM w = 0;
  EXPECT_TRUE(pGrid->Posted(WM_GRID_CELL_MENU, &w));
  EXPECT_EQ(w, WPARAM(1 + 2 * 65536));
  EXPECT_EQ(pGrid->GetContextMenuId(), 9);
  EXPECT_TRUE(pGrid->IsCommandEnabled(gridZoom));
  EXPECT_FALSE(pGrid->IsCommandEnabled(gridSortEnable));
  EXPECT_FALSE(pGrid->IsCommandEnabled(gridDeleteRowEnable));
  QTest::mouseClick(W(), Qt::RightButton, Qt::NoModifier, HeaderPoint(0));
  AfxPumpMessages();
  EXPECT_TRUE(pGrid->Posted(WM_GRID_HEADER_MENU, &w));
  EXPECT_EQ(w, WPARAM(0));
  EXPECT_EQ(pGrid->GetContextMenuId(), 7);
  EXPECT_TRUE(pGrid->IsCommandEnabled(gridSortEnable));
  pGrid->SelectRow(1);
  EXPECT_TRUE(pGrid->IsCommandEnabled(gridDeleteRowEnable));
  // The row header command from a hidden header: plain, numbered, plain.
  // (The form's grid gives the shared record its own settings first.)
  pGrid->RowHeader(0);
  pGrid->GridShow(0);
  for (int nMode : {1, 2, 1}) {
    pGrid->ExecuteCommand(gridRowHeader);
    EXPECT_EQ(pGrid->GetRowHeaderMode(), nMode);
  }
  pGrid->ExecuteCommand(gridLines);
  EXPECT_EQ(pGrid->GridShow(-1), 1);
}

// Find walks the cells from the current one, highlights each match and says
// when the search is done; Replace All changes every match.
TEST_P(LCGridInputTest, FindAndReplace) {
  auto* pGrid = Open(11, 0);
  ASSERT_NE(pGrid, nullptr);
  Click(CellPoint(0, 0));
  pGrid->ExecuteCommand(gridReplace);
  CFindReplaceDialog* pDialog = pGrid->GetFindDialog();
  ASSERT_NE(pDialog, nullptr);
  auto press = [&](const char* what, const char* with, UINT nButton) {
    pDialog->SetDlgItemText(kFindWhat, what);
    pDialog->SetDlgItemText(kReplaceWith, with);
    pDialog->SendMessage(WM_COMMAND, nButton);
    AfxPumpMessages();
  };
  press("name1", "", IDOK);
  EXPECT_EQ(Current(), (std::pair<int, long>(1, 0)));
  press("name1", "", IDOK);
  EXPECT_EQ(Current(), (std::pair<int, long>(1, 9))) << "name10";
  press("name1", "", IDOK);
  EXPECT_EQ(Current(), (std::pair<int, long>(1, 10))) << "name11";
  ExpectMessageBox(IDOK, "name1");
  press("name1", "", IDOK);
  ExpectMessageBox(IDOK, "city");
  press("city", "town", kReplaceAll);
  int nTowns = 0;
  for (long r = 0; r < 11; ++r) nTowns += Cell(2, r).rfind("town", 0) == 0;
  EXPECT_EQ(nTowns, 8);
  EXPECT_EQ(Cell(2, 0), "town1");
  pGrid->CloseFindDialog();
  EXPECT_EQ(pGrid->GetFindDialog(), nullptr);
}

// Replace All from the selected cell in a grid that writes each row at
// once: without host variables it has nothing to write with and says so
// (not that the search found nothing); with them every match of the grid
// is replaced, those before the cell too, written to the table and shown.
TEST_P(LCGridInputTest, ReplaceAllFromACellWritesEveryMatch) {
  auto* pGrid = Open(5);
  ASSERT_NE(pGrid, nullptr);
  Click(CellPoint(2, 3));
  pGrid->ExecuteCommand(gridReplace);
  CFindReplaceDialog* pDialog = pGrid->GetFindDialog();
  ASSERT_NE(pDialog, nullptr);
  pDialog->SetDlgItemText(kFindWhat, "city");
  pDialog->SetDlgItemText(kReplaceWith, "town");
  const Table before = Rows("SELECT ID, CITY FROM " + T("EMP") + " ORDER BY ID");
  SetProfile("UseHostVariables", 0);
  ExpectMessageBox(IDOK, "UseHostVariables");
  pDialog->SendMessage(WM_COMMAND, kReplaceAll);
  AfxPumpMessages();
  EXPECT_EQ(PendingMessageBoxes(), 0u);
  EXPECT_EQ(Rows("SELECT ID, CITY FROM " + T("EMP") + " ORDER BY ID"), before);
  EXPECT_EQ(Cell(2, 0), "city1");

  SetProfile("UseHostVariables", 1);
  ExpectMessageBox(IDOK, "將更新資料庫中的 4 列。");
  ExpectMessageBox(IDOK, "city");
  pDialog->SendMessage(WM_COMMAND, kReplaceAll);
  AfxPumpMessages();
  EXPECT_EQ(PendingMessageBoxes(), 0u);
  EXPECT_EQ(Rows("SELECT ID, CITY FROM " + T("EMP") + " ORDER BY ID"),
            (Table{{"1", "town1"}, {"2", "town2"}, {"3", "NULL"}, {"4", "town4"}, {"5", "town5"}}));
  EXPECT_EQ(Cell(2, 0), "town1");
  EXPECT_EQ(Cell(2, 4), "town5");
}

// Scrolling down with the keys past the fetched rows fetches the next
// block, never all of them.
TEST_P(LCGridInputTest, ScrollingFetchesBlockByBlock) {
  auto* pGrid = Open(700);
  ASSERT_NE(pGrid, nullptr);
  EXPECT_EQ(pGrid->GetDataSource()->GetFetchedRowCount(), 300);
  Click(CellPoint(0, 0));
  pGrid->MoveCurrentCell(0, 299, TRUE, TRUE);
  Key(Qt::Key_Down);
  EXPECT_EQ(pGrid->GetDataSource()->GetFetchedRowCount(), 600);
  Key(Qt::Key_End, Qt::ControlModifier);
  EXPECT_EQ(pGrid->GetDataSource()->GetFetchedRowCount(), 700);
  EXPECT_EQ(Current().second, 699);
  EXPECT_GT(pGrid->GetTopRow(), 600);
}

INSTANTIATE_TEST_SUITE_P(Engines, LCGridInputTest, ::testing::Values(Engine::Sqlite), enginetest::EngineName);

}  // namespace lcgrid_input_test
