// The editable list driven as a user drives it: clicks on real rows, keys
// typed into the in-place editors, and the three messages its parent hears.
#include <QApplication>
#include <QImage>
#include <QTest>
#include <QTreeWidget>

#include <vector>

#include "RuntimeGuiTest.h"
#include "runtime/EditListCtrl.h"

namespace edit_list_ctrl_test {

// One message as it arrived, with both parameters left raw, because each message gives them its
// own meaning.
struct Heard {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

// The owning dialog: records what the list tells it.
class CListParent : public CWnd {
public:
  // Kept in order of arrival, so back() is the latest message. It grows through a whole test
  // unless the test clears it.
  std::vector<Heard> heard;

protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    // Only the list's three messages are recorded, and even those go on to CWnd, so recording
    // changes nothing in how the window handles them.
    if (message == WM_ELC_READONLY_ROW || message == WM_ELC_DROPDOWN_CLOSED || message == WM_ELC_EDIT_STARTS)
      heard.push_back({message, wParam, lParam});
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

// Each test starts with a visible parent, a list of three columns and three rows, editing switched
// on and nothing selected. The tests click real cells through the helpers, then read the list's
// state, its cell texts and the messages the parent recorded.
class EditListCtrlTest : public RuntimeGuiTest {
protected:
  void SetUp() override {
    RuntimeGuiTest::SetUp();
    // A fatal failure in SetUp keeps the test body from running, so no test clicks on a window
    // that was not created.
    ASSERT_TRUE(m_parent.CreateEx(0, nullptr, "dialog", WS_POPUP | WS_VISIBLE, CRect(0, 0, 500, 300), nullptr, 0));
    ASSERT_TRUE(m_list.Create(WS_CHILD | WS_VISIBLE | LVS_SINGLESEL, CRect(5, 5, 480, 280), &m_parent, 42));
    m_list.InsertColumn(0, "欄位", LVCFMT_LEFT, 120);
    m_list.InsertColumn(1, "值", LVCFMT_LEFT, 150);
    m_list.InsertColumn(2, "類型", LVCFMT_LEFT, 120);
    const char* rows[][3] = {{"NAME", "王小明", "CHAR"}, {"AGE", "42", "INTEGER"}, {"CITY", "台北", "CHAR"}};
    for (auto& r : rows) {
      int n = m_list.InsertItem(m_list.GetItemCount(), r[0]);
      m_list.SetItemText(n, 1, r[1]);
      m_list.SetItemText(n, 2, r[2]);
    }
    m_list.m_bEditable = TRUE;
    // With -1 no single column is picked out and a cell in any column may open; a column number
    // limits editing to that column, as the table of cases below shows.
    m_list.m_nEditColumn = -1;
    AfxPumpMessages();
  }
  void TearDown() override {
    // Destroying the parent takes the child list's window with it, while both C++ objects are
    // still alive and before the base class tears down.
    m_parent.DestroyWindow();
    RuntimeGuiTest::TearDown();
  }
  QTreeWidget* View() { return qobject_cast<QTreeWidget*>(m_list.GetQWidget()); }
  // The middle of a cell, in the viewport's coordinates.
  QPoint CellPoint(int row, int col) {
    // The row's left edge plus 4 is where column 0 begins. For column 1 with widths 120 and 150, x
    // is left + 4 + 120 + 75 = left + 199. The left edge goes negative when the list is scrolled,
    // so the sum still lands on the cell.
    CRect rc;
    m_list.GetItemRect(row, &rc, LVIR_BOUNDS);
    int x = rc.left + 4;
    for (int i = 0; i < col; ++i) x += m_list.GetColumnWidth(i);
    x += m_list.GetColumnWidth(col) / 2;
    // The row rectangle counts from the widget's contents area but mouse events count from the
    // viewport, so the distance between the two origins, which includes the header, is taken off.
    return QPoint(x, rc.CenterPoint().y) + View()->contentsRect().topLeft() - View()->viewport()->geometry().topLeft();
  }
  void Click(int row, int col) {
    QTest::mouseClick(View()->viewport(), Qt::LeftButton, Qt::NoModifier, CellPoint(row, col));
    AfxPumpMessages();
  }
  // A press and release, then the double click, as the mouse sends them.
  void DoubleClick(int row, int col) {
    QTest::mouseClick(View()->viewport(), Qt::LeftButton, Qt::NoModifier, CellPoint(row, col));
    QTest::mouseDClick(View()->viewport(), Qt::LeftButton, Qt::NoModifier, CellPoint(row, col));
    AfxPumpMessages();
  }
  // Null while no cell editor exists, so tests assert IsEditShown before sending keys to it.
  QWidget* EditWidget() { return m_list.GetCellEdit() ? m_list.GetCellEdit()->GetQWidget() : nullptr; }
  int Count(UINT message) {
    int n = 0;
    for (const Heard& h : m_parent.heard) n += h.message == message;
    return n;
  }

  CListParent m_parent;
  CEditListCtrl m_list;
};

TEST_F(EditListCtrlTest, SecondClickEditsTheCellEnterKeepsEscapeCancels) {
  Click(1, 1);
  EXPECT_EQ(m_list.GetNextItem(-1, LVNI_SELECTED), 1);
  EXPECT_FALSE(m_list.IsEditShown()) << "the first click only selects";
  Click(1, 1);
  ASSERT_TRUE(m_list.IsEditShown());
  // Asserted rather than expected, since back() on an empty vector would be undefined.
  ASSERT_EQ(Count(WM_ELC_EDIT_STARTS), 1);
  EXPECT_EQ(m_parent.heard.back().wParam, 1u);
  CString text;
  m_list.GetCellEdit()->GetWindowText(text);
  EXPECT_STREQ(text, "42");
  EXPECT_TRUE(EditWidget()->hasFocus());

  // Typing replaces the selected text; Tab keeps the box open; Enter writes.
  QTest::keyClicks(EditWidget(), "43");
  QTest::keyClick(EditWidget(), Qt::Key_Tab);
  AfxPumpMessages();
  EXPECT_TRUE(m_list.IsEditShown());
  QTest::keyClick(EditWidget(), Qt::Key_Return);
  AfxPumpMessages();
  EXPECT_FALSE(m_list.IsEditShown());
  EXPECT_STREQ(m_list.GetItemText(1, 1), "43");

  // Escape leaves the cell as it was.
  DoubleClick(1, 1);
  ASSERT_TRUE(m_list.IsEditShown());
  // The cell holds "43" by now, so a "99" found afterwards would mean that Escape had written the
  // text.
  QTest::keyClicks(EditWidget(), "99");
  QTest::keyClick(EditWidget(), Qt::Key_Escape);
  AfxPumpMessages();
  EXPECT_FALSE(m_list.IsEditShown());
  EXPECT_STREQ(m_list.GetItemText(1, 1), "43");
}

// Runs one list through a table of cases in order, so what a case leaves behind carries over to
// the next.
TEST_F(EditListCtrlTest, ReadOnlyRowsLockedCellsAndTheEditColumnOpenNothing) {
  struct Case {
    const char* what;
    int row, col, editColumn;
    BOOL readOnly, locked;
    bool opens;
  };
  const Case cases[] = {
      {"plain cell", 0, 1, -1, FALSE, FALSE, true},
      {"read-only row", 0, 1, -1, TRUE, FALSE, false},
      {"locked cell", 2, 1, -1, FALSE, TRUE, false},
      {"other locked column", 2, 2, -1, FALSE, TRUE, true},
      {"not the edit column", 1, 1, 2, FALSE, FALSE, false},
      {"the edit column", 1, 2, 2, FALSE, FALSE, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CEditListCtrl& list = m_list;
    list.m_nEditColumn = c.editColumn;
    // Nothing in the loop takes the row off the read-only list again. Row 0 is therefore used by
    // the plain case before this one and by no case after it.
    if (c.readOnly) list.AddReadOnlyRow(c.row);
    // FALSE locks and TRUE frees. The lock is put on column 1 whatever column is clicked, which is
    // how the case at row 2, column 2 shows that a lock covers one cell and not its row.
    if (c.locked) list.SetCellLocked(c.row, 1, FALSE);
    // Cleared before the click so that the count below belongs to this case alone.
    m_parent.heard.clear();
    DoubleClick(c.row, c.col);
    EXPECT_EQ(bool(list.IsEditShown()), c.opens);
    // Each press that asks for an editor on a read-only row posts once.
    EXPECT_EQ(Count(WM_ELC_READONLY_ROW) > 0, bool(c.readOnly));
    if (c.readOnly) {
      EXPECT_EQ(m_parent.heard.back().wParam, WPARAM(c.row));
    }
    // The next case must start without an open editor and without this case's lock.
    list.HideEditors();
    if (c.locked) list.SetCellLocked(c.row, 1, TRUE);
    AfxPumpMessages();
  }
}

// Columns wider than the list, scrolled to the right: a double click opens
// the editor of the cell under the mouse, over that cell.
TEST_F(EditListCtrlTest, AScrolledListEditsTheCellClicked) {
  // Three columns of 300 make 900 in a list 475 wide, which leaves room for the scroll of 400
  // below.
  for (int c = 0; c < 3; ++c) m_list.SetColumnWidth(c, 300);
  AfxPumpMessages();
  for (int nCol : {1, 2}) {
    SCOPED_TRACE(nCol);
    // Scroll moves by a distance, not to a position. Going far left first brings each round back
    // to the start, so the second round does not add to the first.
    m_list.Scroll(CSize(-10000, 0));
    m_list.Scroll(CSize(400, 0));
    AfxPumpMessages();
    CRect rcRow;
    ASSERT_TRUE(m_list.GetItemRect(1, &rcRow, LVIR_BOUNDS));
    ASSERT_EQ(rcRow.left, -400) << "the list has scrolled";
    DoubleClick(1, nCol);
    ASSERT_TRUE(m_list.IsEditShown());
    EXPECT_EQ(m_list.GetCellEdit()->m_nCol, nCol);
    CRect rcEdit;
    m_list.GetCellEdit()->GetWindowRect(&rcEdit);
    // GetWindowRect answers in screen coordinates, while the row's rectangle is in the list's own.
    m_list.ScreenToClient(&rcEdit);
    // For column 1 this is -400 + 4 + 300 = -96, so the editor begins left of the visible area
    // although the point clicked, at 54, is inside it. For column 2 it is 204.
    EXPECT_EQ(rcEdit.left, rcRow.left + 4 + 300 * nCol) << "over the cell clicked";
    m_list.HideEditors();
    AfxPumpMessages();
  }
}

TEST_F(EditListCtrlTest, LockingTwiceKeepsOneEntryAndClearingRowsForgetsLocks) {
  m_list.SetCellLocked(1, 1, FALSE);
  m_list.SetCellLocked(1, 1, FALSE);
  m_list.SetCellLocked(1, 1, TRUE);
  EXPECT_FALSE(m_list.IsCellLocked(1, 1)) << "one unlock frees a pair locked twice";
  m_list.SetCellLocked(0, 2, TRUE);  // not listed: nothing changes
  // Gives DeleteAllItems a lock to forget; the pair locked earlier is already free.
  m_list.SetCellLocked(0, 2, FALSE);
  m_list.DeleteAllItems();
  EXPECT_FALSE(m_list.IsCellLocked(0, 2));
  EXPECT_EQ(m_list.GetItemCount(), 0);
}

TEST_F(EditListCtrlTest, DropDownOpensOnTheCellsChoiceOrTakesTheFirst) {
  CStringArray choices;
  for (const char* s : {"CHAR", "VARCHAR", "INTEGER"}) choices.Add(s);
  // Once a column has choices, its cells open the drop-down instead of the text editor.
  m_list.SetColumnChoices(2, choices);
  DoubleClick(1, 2);  // "INTEGER", the third choice
  ASSERT_TRUE(m_list.IsDropDownShown());
  EXPECT_EQ(m_list.GetCellCombo()->GetCurSel(), 2);
  EXPECT_STREQ(m_list.GetItemText(1, 2), "INTEGER");

  // Escape closes it unchanged and still tells the parent, with the choice.
  m_list.GetCellCombo()->SetFocus();
  // Moves the selection from "INTEGER" to "VARCHAR" first, so the unchanged text below shows that
  // Escape dropped a real change.
  QTest::keyClick(m_list.GetCellCombo()->GetQWidget(), Qt::Key_Up);
  QTest::keyClick(m_list.GetCellCombo()->GetQWidget(), Qt::Key_Escape);
  AfxPumpMessages();
  EXPECT_FALSE(m_list.IsDropDownShown());
  EXPECT_STREQ(m_list.GetItemText(1, 2), "INTEGER");
  ASSERT_EQ(Count(WM_ELC_DROPDOWN_CLOSED), 1);
  EXPECT_EQ(m_parent.heard.back().wParam, 2u);
  // Equals the row of the cell, 1. The 2 in wParam is both the column and the index of "INTEGER"
  // here.
  EXPECT_EQ(m_parent.heard.back().lParam, 1);

  // A text that is not among the choices. Opening the drop-down writes "CHAR" into the cell at
  // once, before any key is pressed.
  m_list.SetItemText(0, 2, "BLOB");
  DoubleClick(0, 2);
  ASSERT_TRUE(m_list.IsDropDownShown());
  EXPECT_EQ(m_list.GetCellCombo()->GetCurSel(), 0);
  EXPECT_STREQ(m_list.GetItemText(0, 2), "CHAR") << "a cell without a choice takes the first";
  m_list.GetCellCombo()->SetFocus();
  QTest::keyClick(m_list.GetCellCombo()->GetQWidget(), Qt::Key_Down);
  QTest::keyClick(m_list.GetCellCombo()->GetQWidget(), Qt::Key_Return);
  AfxPumpMessages();
  EXPECT_STREQ(m_list.GetItemText(0, 2), "VARCHAR");
}

TEST_F(EditListCtrlTest, NewChoicesReplaceASelectedCellThatHoldsNone) {
  // A first click only selects, so row 0 is selected with no editor open when the choices change.
  Click(0, 0);
  CStringArray choices;
  choices.Add("A");
  choices.Add("B");
  m_list.SetColumnChoices(2, choices);
  EXPECT_STREQ(m_list.GetItemText(0, 2), "A");
  EXPECT_STREQ(m_list.GetItemText(1, 2), "INTEGER") << "rows not selected keep their text";
  // With no choices left, "A" has nothing to match and no first choice to fall back on, so the
  // selected cell becomes empty.
  m_list.SetColumnChoices(2, CStringArray());
  EXPECT_STREQ(m_list.GetItemText(0, 2), "");
}

TEST_F(EditListCtrlTest, DisabledLookIgnoresClicksAndCheckModeToggles) {
  m_list.EnableList(FALSE);
  DoubleClick(1, 1);
  EXPECT_EQ(m_list.GetNextItem(-1, LVNI_SELECTED), -1);
  EXPECT_FALSE(m_list.IsEditShown());
  m_list.EnableList(TRUE);

  // Editing is off here, so that a click on a cell toggles its box rather than working towards an
  // editor.
  m_list.m_bEditable = FALSE;
  m_list.EnableCheckBoxes();
  // The boxes come from the program's bitmaps: a checked and an empty one.
  ASSERT_NE(m_list.GetImageList(LVSIL_SMALL), nullptr);
  EXPECT_EQ(m_list.GetImageList(LVSIL_SMALL)->GetImageCount(), 2);
  // The state image index sits in the item state from bit 12 up: index 1 is stored as 0x1000, and
  // the shift by 12 below gets it back. Every row starts from image 1, so one click must give 2
  // and the next 1 again.
  for (int i = 0; i < 3; ++i) m_list.SetItemState(i, INDEXTOSTATEIMAGEMASK(1), LVIS_STATEIMAGEMASK);
  Click(2, 1);
  EXPECT_EQ(m_list.GetItemState(2, LVIS_STATEIMAGEMASK) >> 12, 2u);
  Click(2, 1);
  EXPECT_EQ(m_list.GetItemState(2, LVIS_STATEIMAGEMASK) >> 12, 1u);
  EXPECT_EQ(m_list.GetItemState(0, LVIS_STATEIMAGEMASK) >> 12, 1u);
}

// The icon combo box: each item's file gives its icon, drawn in front of
// the text; an item without a file has none.
TEST_F(EditListCtrlTest, IconComboShowsEachItemsFileIcon) {
  CIconComboBox combo;
  ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS,
                           CRect(10, 10, 250, 200), &m_parent, 43));
  // The running test program serves as a file that is sure to exist.
  const CString file = QCoreApplication::applicationFilePath().toUtf8().constData();
  struct Case {
    CString text;
    bool icon;
  } cases[] = {
      {"\"" + file + "\",0", true},  // quoted, with its icon index
      {file + ",0", true},
      {"純文字", false},             // no comma: no file
      {"/no/such/file,0", false},
      {file + ",2", false},          // the desktop gives one icon per file
  };
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(cases[i].text.GetString());
    EXPECT_EQ(combo.AddItem(cases[i].text), i);
    // An item's data is nonzero exactly when an icon was found for its file.
    EXPECT_EQ(combo.GetItemData(i) != 0, cases[i].icon);
  }
  MEASUREITEMSTRUCT mis{};
  combo.MeasureItem(&mis);
  EXPECT_EQ(mis.itemHeight, 18u);
  // The face shows the icon of the chosen item, and none for a plain one.
  auto face = [&](int n) {
    combo.SetCurSel(n);
    AfxPumpMessages();
    return combo.GetQWidget()->grab().toImage();
  };
  QImage withIcon = face(0), without = face(2);
  int differing = 0;
  // Only the leftmost 22 pixel columns are compared, the strip in front of the text where the icon
  // is drawn.
  for (int y = 0; y < withIcon.height(); ++y)
    for (int x = 0; x < 22 && x < withIcon.width(); ++x) differing += withIcon.pixel(x, y) != without.pixel(x, y);
  EXPECT_GT(differing, 20);
  // The combo is local to this test while the parent lives until TearDown, so its window is closed
  // before the object goes away.
  combo.DestroyWindow();
}

TEST(EditListHelpers, KeepNumericCharsAndArraySearches) {
  // Zeroed and one byte longer than the size passed on, so the text is terminated in any case.
  char decimal[9] = {};
  ::GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, decimal, 8);
  const CString sep(decimal);
  struct Case {
    CString in, out;
  };
  // Expected texts are built with the user's decimal separator. With "." the second case keeps its
  // point and stays "-1.5E+3"; with any other separator the point is dropped and "-15E+3" remains.
  // Signs and the exponent letter in either case are kept.
  const Case cases[] = {
      {"1,234" + sep + "5", "1234" + sep + "5"},
      {"-1.5E+3", CString("-1") + (sep == "." ? "." : "") + "5E+3"},
      {"NT$ 12元", "12"},
      {"金額 3e9", "3e9"},
      {"", ""},
  };
  for (const Case& c : cases) {
    // KeepNumericChars edits its argument in place, so a copy is passed and the original stays for
    // the failure message.
    CString t = c.in;
    KeepNumericChars(t);
    EXPECT_STREQ(t, c.out) << c.in.GetString();
  }
  CWordArray words;
  for (WORD w : {3, 7, 3}) words.Add(w);
  EXPECT_EQ(FindWordInArray(words, 3, 0), 0);
  // The last argument is the index to start from: from 1, the search passes over the 3 at index 0
  // and finds the one at index 2. A start at the array's size finds nothing and gives -1.
  EXPECT_EQ(FindWordInArray(words, 3, 1), 2);
  EXPECT_EQ(FindWordInArray(words, 3, 3), -1);
  EXPECT_EQ(FindWordInArray(words, 9, 0), -1);
  CByteArray bytes;
  bytes.Add(5);
  EXPECT_EQ(FindByteInArray(bytes, 5, 0), 0);
  EXPECT_EQ(FindByteInArray(bytes, 5, 1), -1);
}

}  // namespace edit_list_ctrl_test
