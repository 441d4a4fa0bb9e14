// The designer's editable list driven as a developer drives it: clicks on
// real rows, keys typed into the in-place editor, check boxes, sorting by
// the locale and the row finder.
#include <QApplication>
#include <QImage>
#include <QTest>
#include <QTreeWidget>

#include <algorithm>
#include <string>
#include <vector>

#include "../ui/UiTest.h"
#include "designer/EditListCtrl.h"
#include "ui/DC.h"
#include "win32/LocaleData.h"

namespace designer_edit_list_test {

// The owning dialog: records the list view's change notifications.
class CListParent : public CWnd {
public:
  // In order of arrival and never emptied by itself; a test clears it before the action whose
  // notifications it wants to see.
  std::vector<NMLISTVIEW> changes;

protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    // The code is checked before the cast, since only some notifications carry the larger
    // structure. The entry is copied because the pointer is good only while the message is
    // handled. Every message still goes on to the base class.
    if (message == WM_NOTIFY && reinterpret_cast<NMHDR*>(lParam)->code == LVN_ITEMCHANGED)
      changes.push_back(*reinterpret_cast<NMLISTVIEW*>(lParam));
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

// A real list of three rows and three columns in a dialog, driven by mouse and key events, with
// helpers that turn rows and columns into mouse positions. The members are public because the
// plain lambdas in WhereNoEditorOpens call CellPoint through a reference to this class, which a
// derived test could not do with protected members.
class DesignerEditListTest : public UiTest {
public:
  void SetUp() override {
    UiTest::SetUp();
    ASSERT_TRUE(m_parent.CreateEx(0, nullptr, "dialog", WS_POPUP | WS_VISIBLE, CRect(0, 0, 520, 300), nullptr, 0));
    ASSERT_TRUE(m_list.Create(WS_CHILD | WS_VISIBLE | LVS_SINGLESEL | LVS_SHOWSELALWAYS, CRect(5, 5, 500, 280),
                              &m_parent, 42));
    // The columns add up to 390 in a list 495 wide: nothing scrolls at first, and there is empty
    // space right of the last column for a test to click on.
    m_list.InsertColumn(0, "欄位", LVCFMT_LEFT, 120);
    m_list.InsertColumn(1, "值", LVCFMT_LEFT, 150);
    m_list.InsertColumn(2, "類型", LVCFMT_LEFT, 120);
    const char* rows[][3] = {{"NAME", "王小明", "CHAR"}, {"AGE", "42", "INTEGER"}, {"CITY", "台北", "CHAR"}};
    for (auto& r : rows) {
      // Inserting at the current count appends the row, and the returned index is used for its
      // other cells.
      int n = m_list.InsertItem(m_list.GetItemCount(), r[0]);
      m_list.SetItemText(n, 1, r[1]);
      m_list.SetItemText(n, 2, r[2]);
    }
    m_list.m_bEditable = TRUE;
    // Only the value column can be edited by default. Tests that want the column under the mouse
    // set this to -1.
    m_list.m_nEditColumn = 1;
    AfxPumpMessages();
  }
  void TearDown() override {
    // The list is a child window and goes with its parent, before the base class takes down the
    // rest.
    m_parent.DestroyWindow();
    UiTest::TearDown();
  }
  QTreeWidget* View() { return qobject_cast<QTreeWidget*>(m_list.GetQWidget()); }
  QPoint ToViewport(CPoint p) {
    // Client coordinates start at the contents rectangle, while mouse events go to the viewport,
    // which lies below the header. With contents at (1, 1) and the viewport at (1, 25), client
    // point (100, 40) becomes (100, 16).
    return QPoint(p.x, p.y) + View()->contentsRect().topLeft() - View()->viewport()->geometry().topLeft();
  }
  // The middle of a cell, in client coordinates.
  CPoint CellPoint(int row, int col) {
    // The row's left edge moves with horizontal scrolling, so the point stays on its cell in a
    // scrolled list. Unscrolled, column 1 gives 0 + 4 + 120 + 75 = 199.
    CRect rc;
    m_list.GetItemRect(row, &rc, LVIR_BOUNDS);
    int x = rc.left + 4;
    for (int i = 0; i < col; ++i) x += m_list.GetColumnWidth(i);
    return CPoint(x + m_list.GetColumnWidth(col) / 2, rc.CenterPoint().y);
  }
  void ClickAt(CPoint p) {
    QTest::mouseClick(View()->viewport(), Qt::LeftButton, Qt::NoModifier, ToViewport(p));
    AfxPumpMessages();
  }
  void Click(int row, int col) { ClickAt(CellPoint(row, col)); }
  QWidget* EditWidget() { return m_list.GetCellEdit() ? m_list.GetCellEdit()->GetQWidget() : nullptr; }
  CString EditText() {
    CString text;
    // Needs a cell editor; call it only after the editor is known to be shown.
    m_list.GetCellEdit()->GetWindowText(text);
    return text;
  }
  // Typed characters, Chinese ones too.
  void Type(const char* text) {
    // Each character goes as its own key event. The key code is the same for all and the event's
    // text carries the real character, which lets Chinese through although it has no key.
    for (QChar ch : QString::fromUtf8(text))
      QTest::sendKeyEvent(QTest::Click, EditWidget(), Qt::Key_A, QString(ch), Qt::NoModifier);
    AfxPumpMessages();
  }
  void Key(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QTest::keyClick(EditWidget(), key, mods);
    AfxPumpMessages();
  }
  // The editor object can exist while hidden, so visibility is asked first; -1 means that no row
  // is being edited.
  int EditedRow() { return m_list.IsEditShown() ? m_list.GetCellEdit()->m_nRow : -1; }

  CListParent m_parent;
  vyr::CEditListCtrl m_list;
};

TEST_F(DesignerEditListTest, AClickOpensTheEditorEnterWritesEscapeKeeps) {
  Click(1, 1);
  EXPECT_EQ(vyr::GetSelectedListItem(m_list), 1);
  ASSERT_TRUE(m_list.IsEditShown()) << "a click on another row opens the editor at once";
  EXPECT_STREQ(EditText(), "42");
  EXPECT_TRUE(EditWidget()->hasFocus());
  // The cell ends up as 43 and not as a mix with 42, so the opened editor has its text selected
  // and typing replaces it.
  Type("43");
  Key(Qt::Key_Return);
  EXPECT_FALSE(m_list.IsEditShown());
  EXPECT_STREQ(m_list.GetItemText(1, 1), "43");

  // A second click on the edit row hides the editor; a double click opens it.
  Click(1, 1);
  EXPECT_FALSE(m_list.IsEditShown());
  // The edit row is still 1 after Enter, so a single click there does not open the editor and the
  // double click is what brings it back.
  QTest::mouseDClick(View()->viewport(), Qt::LeftButton, Qt::NoModifier, ToViewport(CellPoint(1, 1)));
  AfxPumpMessages();
  ASSERT_TRUE(m_list.IsEditShown());
  Type("99");
  Key(Qt::Key_Escape);
  EXPECT_FALSE(m_list.IsEditShown());
  EXPECT_STREQ(m_list.GetItemText(1, 1), "43") << "Escape keeps the cell";

  // Typed text is written when a click elsewhere takes the focus.
  Click(2, 1);
  ASSERT_TRUE(m_list.IsEditShown());
  Type("高雄");
  // One click has two effects, checked below: row 2 is written as its editor loses the focus, then
  // the editor opens on row 0.
  Click(0, 1);
  EXPECT_STREQ(m_list.GetItemText(2, 1), "高雄");
  EXPECT_EQ(EditedRow(), 0);
}

TEST_F(DesignerEditListTest, TabAndShiftTabWalkTheEditColumnAndKeepWhatWasTyped) {
  Click(0, 1);
  ASSERT_EQ(EditedRow(), 0);
  Type("甲");
  Key(Qt::Key_Tab);
  // Tab has to do three things together: write the cell it leaves, move the editor down within the
  // same column, and take the selection along.
  EXPECT_EQ(EditedRow(), 1);
  EXPECT_EQ(m_list.GetCellEdit()->m_nCol, 1);
  EXPECT_EQ(vyr::GetSelectedListItem(m_list), 1);
  EXPECT_STREQ(EditText(), "42");
  EXPECT_STREQ(m_list.GetItemText(0, 1), "甲") << "a Tab does not lose what was typed";
  Key(Qt::Key_Tab);
  EXPECT_EQ(EditedRow(), 2);
  // The last row: the editor closes and the edit row stays.
  Key(Qt::Key_Tab);
  EXPECT_FALSE(m_list.IsEditShown());
  EXPECT_EQ(m_list.m_nEditRow, 2);
  EXPECT_EQ(vyr::GetSelectedListItem(m_list), 2);

  // The edit row was left at 2, so this click is on another row and opens the editor at once.
  Click(1, 1);
  ASSERT_EQ(EditedRow(), 1);
  Type("乙");
  Key(Qt::Key_Tab, Qt::ShiftModifier);
  EXPECT_EQ(EditedRow(), 0);
  EXPECT_STREQ(m_list.GetItemText(1, 1), "乙");
  Key(Qt::Key_Tab, Qt::ShiftModifier);
  EXPECT_FALSE(m_list.IsEditShown()) << "Shift+Tab on the first row goes nowhere";
  EXPECT_EQ(m_list.m_nEditRow, 0);
  // The keyboard's back-tab comes without a character.
  Click(2, 1);
  // Shift is really held down around the event, so both the key state and the event's modifier say
  // so, as they would at a keyboard.
  QTest::keyPress(EditWidget(), Qt::Key_Shift);
  QTest::sendKeyEvent(QTest::Click, EditWidget(), Qt::Key_Backtab, QString(), Qt::ShiftModifier);
  QTest::keyRelease(EditWidget(), Qt::Key_Shift);
  AfxPumpMessages();
  EXPECT_EQ(EditedRow(), 1);
  Key(Qt::Key_Escape);
  Click(0, 1);
  Key(Qt::Key_Tab, Qt::ShiftModifier);
  EXPECT_EQ(m_list.m_nEditRow, 0);

  // With the column under the mouse, Tab lands in the first column.
  m_list.m_nEditColumn = -1;
  Click(1, 2);
  ASSERT_EQ(m_list.GetCellEdit()->m_nCol, 2);
  Key(Qt::Key_Tab);
  EXPECT_EQ(EditedRow(), 2);
  EXPECT_EQ(m_list.GetCellEdit()->m_nCol, 0);
  EXPECT_STREQ(EditText(), "CITY");
}

TEST_F(DesignerEditListTest, WhereNoEditorOpens) {
  struct Case {
    const char* what;
    int editColumn;
    int narrowColumnWidth;  // column 2's width, 0 to leave it
    // A function and not a fixed point, because the position depends on the column widths, which
    // are set only when the case runs.
    CPoint (*where)(DesignerEditListTest&);
    bool opens;
  };
  const Case cases[] = {
      {"the edit column", 1, 0, [](DesignerEditListTest& t) { return t.CellPoint(2, 1); }, true},
      {"another column than the edit column", 1, 0, [](DesignerEditListTest& t) { return t.CellPoint(2, 2); }, false},
      {"the column under the mouse", -1, 0, [](DesignerEditListTest& t) { return t.CellPoint(2, 2); }, true},
      {"right of the last column", -1, 0,
       [](DesignerEditListTest& t) { return CPoint(t.CellPoint(2, 2).x + 100, t.CellPoint(2, 2).y); }, false},
      {"a column of 29 pixels", -1, 29, [](DesignerEditListTest& t) { return t.CellPoint(2, 2); }, true},
      {"a column of 28 pixels", -1, 28, [](DesignerEditListTest& t) { return t.CellPoint(2, 2); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    m_list.m_nEditColumn = c.editColumn;
    // All cases share one list, so the normal width is put back whenever a case does not ask for
    // its own.
    m_list.SetColumnWidth(2, c.narrowColumnWidth ? c.narrowColumnWidth : 120);
    if (c.narrowColumnWidth) {
      // Makes sure the list took the narrow width as given; the cases at 29 and 28 pixels mark the
      // exact limit and would mean nothing otherwise.
      ASSERT_EQ(m_list.GetColumnWidth(2), c.narrowColumnWidth);
    }
    Click(0, 0);  // another row first, so that the next click opens
    // With the column under the mouse the click on row 0 opens an editor itself. Hiding it keeps
    // row 0 as the edit row but leaves no editor that could satisfy the check by mistake.
    m_list.HideEditor();
    AfxPumpMessages();
    ClickAt(c.where(*this));
    EXPECT_EQ(bool(m_list.IsEditShown()), c.opens);
  }
  // Row 1 is not the edit row and the clicked column is wide enough, so the switch is the only
  // thing that can stop the editor here.
  m_list.m_bEditable = FALSE;
  Click(1, 1);
  EXPECT_FALSE(m_list.IsEditShown()) << "editing off";
}

// Columns wider than the list, scrolled to the right: the click opens the
// editor on the cell under the mouse, over that cell.
TEST_F(DesignerEditListTest, AScrolledListEditsTheCellClicked) {
  // Together 900 pixels in a list 495 wide, enough to scroll by the 400 used below.
  for (int c = 0; c < 3; ++c) m_list.SetColumnWidth(c, 300);
  const struct {
    const char* what;
    int editColumn;
    int clickedColumn;
  } cases[] = {{"the edit column", 1, 1}, {"the column under the mouse", -1, 2}, {"another column under the mouse", -1, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    m_list.m_nEditColumn = c.editColumn;
    // Goes back to the far left whatever the case before left behind, so the later scroll by 400
    // starts from 0.
    m_list.Scroll(CSize(-10000, 0));
    Click(0, 0);  // another row first, so that the next click opens
    m_list.HideEditor();
    m_list.Scroll(CSize(400, 0));
    AfxPumpMessages();
    CRect rcRow;
    ASSERT_TRUE(m_list.GetItemRect(2, &rcRow, LVIR_BOUNDS));
    ASSERT_EQ(rcRow.left, -400) << "the list has scrolled";
    Click(2, c.clickedColumn);
    ASSERT_TRUE(m_list.IsEditShown());
    EXPECT_EQ(m_list.GetCellEdit()->m_nCol, c.clickedColumn);
    EXPECT_STREQ(EditText(), m_list.GetItemText(2, c.clickedColumn));
    CRect rcEdit;
    m_list.GetCellEdit()->GetWindowRect(&rcEdit);
    m_list.ScreenToClient(&rcEdit);
    // Column 1 starts at -400 + 300 = -100, so its editor runs from -96 to 200 and begins outside
    // the visible part; column 2 starts at 200 and its editor runs from 204 to 500.
    const int nCellLeft = rcRow.left + 300 * c.clickedColumn;
    EXPECT_EQ(rcEdit.left, nCellLeft + 4) << "over the cell clicked";
    EXPECT_EQ(rcEdit.right, nCellLeft + 300);
    Key(Qt::Key_Escape);
  }
}

TEST_F(DesignerEditListTest, CheckBoxesFlipByClickAndSpace) {
  // With editing off a click can only flip the box, so the first half tests that alone.
  m_list.m_bEditable = FALSE;
  m_list.EnableCheckBoxes();
  ASSERT_NE(m_list.GetImageList(LVSIL_SMALL), nullptr);
  EXPECT_EQ(m_list.GetImageList(LVSIL_SMALL)->GetImageCount(), 2) << "the designer's check pictures";
  for (int i = 0; i < 3; ++i) vyr::SetListItemCheck(m_list, i, i == 1);
  // Kept in step with each action below; comparing all three rows shows that no other row flipped
  // along.
  std::vector<int> expected{0, 1, 0};
  auto checks = [&] {
    std::vector<int> v;
    for (int i = 0; i < 3; ++i) v.push_back(vyr::GetListItemCheck(m_list, i));
    return v;
  };
  EXPECT_EQ(checks(), expected);
  // Setting the boxes above may have sent notifications too; only those of the next click should
  // count.
  m_parent.changes.clear();
  Click(2, 1);
  expected[2] = 1;
  EXPECT_EQ(checks(), expected);
  // The parent hears of the flip through the list view's own notification.
  bool heard = false;
  // In a list view's state images the first is the empty box and the second the checked one, so
  // image 2 for row 2 is the news that it became checked.
  for (const NMLISTVIEW& n : m_parent.changes)
    heard = heard || (n.iItem == 2 && (n.uNewState & LVIS_STATEIMAGEMASK) == INDEXTOSTATEIMAGEMASK(2));
  EXPECT_TRUE(heard);
  Click(2, 0);
  expected[2] = 0;
  EXPECT_EQ(checks(), expected);
  // Below the rows: nothing flips.
  ClickAt(CPoint(CellPoint(2, 1).x, CellPoint(2, 1).y + 150));
  EXPECT_EQ(checks(), expected);
  // Besides clearing the box this selects row 1, the row that the Space key acts on next.
  Click(1, 1);
  expected[1] = 0;
  EXPECT_EQ(checks(), expected);
  QTest::keyClick(View(), Qt::Key_Space);
  AfxPumpMessages();
  expected[1] = 1;
  EXPECT_EQ(checks(), expected) << "Space flips the selected row";

  // With editing on too, the click both checks and opens the editor.
  m_list.m_bEditable = TRUE;
  Click(0, 1);
  expected[0] = 1;
  EXPECT_EQ(checks(), expected);
  EXPECT_TRUE(m_list.IsEditShown());
  QTest::keyClick(EditWidget(), Qt::Key_Space);
  AfxPumpMessages();
  EXPECT_EQ(checks(), expected) << "a space typed into the editor is text";
}

TEST_F(DesignerEditListTest, ColoursAreRecordedAndLongTextsEndInDots) {
  m_list.SetTextColor(RGB(0, 0, 128));
  m_list.SetTextBkColor(RGB(255, 255, 224));
  m_list.SetBkColor(RGB(240, 240, 240));
  EXPECT_EQ(m_list.m_crText, RGB(0, 0, 128));
  EXPECT_EQ(m_list.m_crTextBk, RGB(255, 255, 224));
  EXPECT_EQ(m_list.m_crBk, RGB(240, 240, 240));

  CClientDC dc(&m_list);
  // Measured in the list's own font, as another font would give other widths. The old font is
  // selected again at the end, before the device context goes.
  CFont* pOld = dc.SelectObject(m_list.GetFont());
  struct Case {
    CString text;
    int width, margin;
  };
  // A text fits when its width plus the margin is at most the given width. The last cases are the
  // edges: an empty text in less room than its margin, a width where not even one character fits,
  // and a very long text.
  const Case cases[] = {
      {"SHORT", 150, 12}, {"A VERY LONG COLUMN TEXT THAT NEVER FITS", 150, 12},
      {"中華民國臺灣省臺北市中正區重慶南路一段", 120, 4}, {"", 10, 12}, {"WIDE", 1, 12},
      // The longest text a list cell holds.
      {CString(std::string(4095, 'w').c_str()), 100, 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.Left(40).GetString());
    BOOL bShort = FALSE;
    // Found by halving: a few measures of the text, not one a character.
    const long long nShapedBefore = AfxTextCharsShaped();
    const CString shown = TruncateWithEllipsis(&dc, c.text, c.width, c.margin, &bShort);
    // For 4095 characters the limit is 16 * 4111 = 65776. Halving needs about 12 measures of the
    // text at most, while measuring every prefix in turn would shape over eight million
    // characters.
    EXPECT_LT(AfxTextCharsShaped() - nShapedBefore, 16 * (c.text.GetLength() + 16));
    // An empty text counts as fitting even when the margin alone is wider than the cell, so it
    // never turns into dots.
    const bool fits = c.text.IsEmpty() || dc.GetTextExtent(c.text).cx + c.margin <= c.width;
    EXPECT_EQ(bool(bShort), !fits);
    if (fits) {
      EXPECT_STREQ(shown, c.text);
      continue;
    }
    ASSERT_EQ(shown.Right(3), CString("..."));
    const CString prefix = shown.Left(shown.GetLength() - 3);
    ASSERT_FALSE(prefix.IsEmpty()) << "one character always stays";
    EXPECT_EQ(c.text.Find(prefix), 0);
    // The longest prefix that fits: one more character would not.
    if (dc.GetTextExtent(shown).cx + c.margin <= c.width) {
      // Steps on to the end of the next whole UTF-8 character by passing over continuation bytes.
      // After a prefix of one three-byte character, next goes from 4 to 6, so the text measured
      // has two complete characters.
      int next = prefix.GetLength() + 1;
      while (next < c.text.GetLength() && (BYTE(c.text[next]) & 0xC0) == 0x80) ++next;
      EXPECT_GT(dc.GetTextExtent(c.text.Left(next) + "...").cx + c.margin, c.width);
    } else {
      EXPECT_EQ(prefix.GetLength(), c.text.Left(prefix.GetLength()).GetLength());
    }
  }
  dc.SelectObject(pOld);
}

// The shortened text of a right-aligned column starts at the column's left.
TEST_F(DesignerEditListTest, AShortenedRightAlignedTextIsDrawnFromTheLeft) {
  LVCOLUMN col{};
  // Only the format is marked as valid, so the column's title and width stay as they are.
  col.mask = LVCF_FMT;
  col.fmt = LVCFMT_RIGHT;
  m_list.SetColumn(1, &col);
  m_list.SetItemText(0, 1, "12");
  m_list.SetItemText(1, 1, "1234567890123456789012345678901234567890");
  AfxPumpMessages();
  const QImage image = View()->viewport()->grab().toImage();
  // Ink in the left and right halves of column 1 of a row.
  auto ink = [&](int row, bool left) {
    // Counts dark pixels in a band of 11 lines around the row's middle, leaving out 2 pixels at
    // the centre and at the outer end so that neither cell edges nor a glyph across the middle
    // count for the wrong side.
    const CPoint mid = CellPoint(row, 1);
    const QPoint p = ToViewport(mid);
    const int half = m_list.GetColumnWidth(1) / 2;
    int n = 0;
    for (int y = p.y() - 5; y <= p.y() + 5; ++y)
      for (int x = left ? p.x() - half + 2 : p.x() + 2; x < (left ? p.x() - 2 : p.x() + half - 2); ++x)
        if (image.rect().contains(x, y) && qGray(image.pixel(x, y)) < 128) ++n;
    return n;
  };
  // The short text is the control: without it, ink on the left of the long one would not show that
  // the alignment had changed.
  EXPECT_EQ(ink(0, true), 0) << "a text that fits keeps the right alignment";
  EXPECT_GT(ink(0, false), 0);
  EXPECT_GT(ink(1, true), 0) << "a shortened text is drawn from the left";
}

TEST_F(DesignerEditListTest, SortingFollowsTheLocaleAndKeepsEqualRowsInOrder) {
  // Fixes the locale so that the order does not depend on the machine; the last line of the test
  // resets it with 0.
  SetLocaleForTesting(0x0404);
  m_list.DeleteAllItems();
  const char* texts[] = {"王小明", "ａｂｃ", "Banana", "台北", "ABC", "apple", "中文 mixed", "中文 Mixed", "42"};
  std::vector<vyr::CListTextEntry> entries;
  for (const char* t : texts) {
    const int n = m_list.InsertItem(m_list.GetItemCount(), t);
    // SortItems passes each row's item data to the callback, which uses it as an index into the
    // entries. The list was emptied first, so row number and entry index agree.
    m_list.SetItemData(n, DWORD_PTR(n));
    entries.push_back({t, n});
  }
  auto order = [&] {
    std::vector<CString> v;
    for (int i = 0; i < m_list.GetItemCount(); ++i) v.push_back(m_list.GetItemText(i, 0));
    return v;
  };
  // Made only after the last push_back, since a growing vector would move its storage and leave
  // this pointer dangling.
  vyr::CListSortParam param{FALSE, entries.data()};
  ASSERT_TRUE(m_list.SortItems(vyr::SortListCallback, DWORD_PTR(&param)));
  const std::vector<CString> up = order();
  // Every neighbour in order by the locale; equal texts by their rows before.
  for (size_t i = 1; i < up.size(); ++i) {
    SCOPED_TRACE(up[i].GetString());
    // Uses the locale comparison directly as an independent judge, ignoring case, kana type and
    // character width. Neighbours may be equal, so only a greater result is wrong.
    const int c = CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE | NORM_IGNOREKANATYPE | NORM_IGNOREWIDTH, up[i - 1],
                                 -1, up[i], -1);
    EXPECT_NE(c, CSTR_GREATER_THAN);
  }
  auto pos = [&](const char* t) {
    for (size_t i = 0; i < up.size(); ++i)
      if (up[i] == t) return int(i);
    return -1;
  };
  EXPECT_EQ(pos("ABC"), pos("ａｂｃ") + 1) << "width and case ignored, the earlier row first";
  EXPECT_EQ(pos("中文 Mixed"), pos("中文 mixed") + 1);
  EXPECT_LT(pos("apple"), pos("Banana"));
  EXPECT_LT(pos("42"), pos("apple"));
  // The texts are equal under the locale's rules, so the rows decide: 5 comes after 2. With equal
  // rows as well, the next check expects 0.
  EXPECT_EQ(vyr::CompareListTexts({"abc", 5}, {"ABC", 2}), 1);
  EXPECT_EQ(vyr::CompareListTexts({"台北", 0}, {"台北", 0}), 0);

  // Descending is the exact reverse of ascending.
  param.bDescending = TRUE;
  // The entries keep the rows from before the first sort, so ties are decided by the same numbers
  // again and reversed as well. A descending sort that kept ties in ascending order would fail
  // here.
  ASSERT_TRUE(m_list.SortItems(vyr::SortListCallback, DWORD_PTR(&param)));
  std::vector<CString> down = order();
  std::reverse(down.begin(), down.end());
  EXPECT_EQ(down, up);
  SetLocaleForTesting(0);
}

TEST_F(DesignerEditListTest, TheRowFinderTakesTheLastExactMatch) {
  // A fourth row, index 3, with the same first two texts as row 1, so that the first and the last
  // match differ.
  const int n = m_list.InsertItem(m_list.GetItemCount(), "AGE");
  m_list.SetItemText(n, 1, "42");
  struct Case {
    const char* what;
    // How many columns are compared; with 1 the second text is not given.
    int count;
    const char *a, *b;
    int expected;
  };
  const Case cases[] = {
      {"two equal rows: the later", 2, "AGE", "42", 3},
      {"one column", 1, "NAME", nullptr, 0},
      {"case counts", 1, "name", nullptr, -1},
      {"the second column differs", 2, "CITY", "台中", -1},
      {"Chinese", 2, "CITY", "台北", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(vyr::FindListViewItem(m_list, c.count, c.a, c.b), c.expected);
  }
}

// Typing in the list moves the selection to the row whose first text
// begins with what was typed.
TEST_F(DesignerEditListTest, TypingSelectsTheRowThatBeginsWithIt) {
  // With editing off there is no editor to take the keys, so they reach the list's own search.
  m_list.m_bEditable = FALSE;
  m_list.SetFocus();
  AfxPumpMessages();
  QTest::keyClick(View(), Qt::Key_C);
  AfxPumpMessages();
  EXPECT_EQ(vyr::GetSelectedListItem(m_list), 2);
  // Keys typed within this interval are joined into one search text; without the wait the list
  // would look for a row beginning with cn, not n.
  QTest::qWait(QApplication::keyboardInputInterval() + 50);  // a new search
  QTest::keyClick(View(), Qt::Key_N);
  AfxPumpMessages();
  EXPECT_EQ(vyr::GetSelectedListItem(m_list), 0);
}

// What a developer sees: check boxes, a selected bar and an open editor.
TEST_F(DesignerEditListTest, Screenshot) {
  m_list.EnableCheckBoxes();
  m_list.SetItemText(2, 2, "A VERY LONG TYPE NAME THAT DOES NOT FIT");
  // Row 1 starts unchecked, but the click below flips its box as well as opening the editor, so
  // the picture shows all three rows checked.
  for (int i = 0; i < 3; ++i) vyr::SetListItemCheck(m_list, i, i != 1);
  Click(1, 1);
  ASSERT_TRUE(m_list.IsEditShown());
  Type("4");
  AfxPumpMessages();
  // Taken from the dialog and not from the list alone, so the picture has the list in its
  // surroundings. The test itself asks only that the picture is not empty; the rest is for the
  // eye.
  const QImage shot = m_parent.GetQWidget()->grab().toImage();
  EXPECT_FALSE(shot.isNull());
  shot.save("/tmp/designer-editlist.png");
}

}  // namespace designer_edit_list_test
