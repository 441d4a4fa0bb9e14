// Edit boxes: positions in UTF-8 bytes as the system's string code counts
// them, lines of multi-line boxes, the typing rules, undo and the limit, and
// the caret of a focused field.
#include <QAbstractScrollArea>
#include <QClipboard>
#include <QDropEvent>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTest>

#include <cstring>
#include <string>

#include <vector>

#include "UiTest.h"
#include "ui/Button.h"
#include "ui/Edit.h"
#include "ui/ListBox.h"

namespace edit_test {
class CHost : public CWnd {
public:
  std::vector<CString> log;
  void OnMax() { log.push_back("maxtext"); }
  void OnChange() { log.push_back("change"); }
  int measured = 0;
  void OnMeasureItem(int, LPMEASUREITEMSTRUCT mis) {
    ++measured;
    mis->itemHeight = 24;
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CHost, CWnd)
  ON_EN_MAXTEXT(1, OnMax)
  ON_EN_CHANGE(1, OnChange)
  ON_WM_MEASUREITEM()
END_MESSAGE_MAP()

class COwnerListBox : public CListBox {
public:
  std::vector<UINT> drawn;
  void DrawItem(LPDRAWITEMSTRUCT dis) override {
    drawn.push_back(dis->itemID);
    CDC* dc = CDC::FromHandle(dis->hDC);
    CRect rc(dis->rcItem);
    dc->FillSolidRect(&rc, (dis->itemState & ODS_SELECTED) ? RGB(0, 0, 255) : RGB(0, 200, 0));
  }
};

class EditTest : public UiTest {
protected:
  void SetUp() override {
    UiTest::SetUp();
    ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 200), nullptr, 0));
  }
  CHost host;
};

TEST_F(EditTest, SelectionPositionsAreUtf8Bytes) {
  CEdit edit;
  ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(5, 5, 200, 25), &host, 1));
  edit.SetWindowText("ab中文cd");  // bytes: a b [3] [3] c d
  EXPECT_FALSE(edit.GetModify());    // the program's own text is no change
  int a, b;
  // A text the program sets shows from its start, as a long value should.
  edit.GetSel(a, b);
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 0);
  edit.SetSel(2, 8);
  edit.GetSel(a, b);
  EXPECT_EQ(a, 2);
  EXPECT_EQ(b, 8);
  EXPECT_STREQ(QString(qobject_cast<QLineEdit*>(edit.GetQWidget())->selectedText()).toUtf8().constData(), "中文");
  edit.ReplaceSel("XY");
  CString t;
  edit.GetWindowText(t);
  EXPECT_STREQ(t, "abXYcd");
  EXPECT_TRUE(edit.CanUndo());
  edit.Undo();
  edit.GetWindowText(t);
  EXPECT_STREQ(t, "ab中文cd");
  edit.SetSel(0, -1);
  edit.GetSel(a, b);
  EXPECT_EQ(b, t.GetLength());
  QTest::keyClick(edit.GetQWidget(), Qt::Key_Z);
  EXPECT_TRUE(edit.GetModify());
}

TEST_F(EditTest, MultiLineLinesUseCrLf) {
  CEdit edit;
  ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | ES_MULTILINE | ES_WANTRETURN, CRect(5, 5, 200, 100), &host, 2));
  edit.SetWindowText("第一行\r\nsecond\r\n");
  CString t;
  edit.GetWindowText(t);
  EXPECT_STREQ(t, "第一行\r\nsecond\r\n");
  EXPECT_EQ(edit.GetLineCount(), 3);
  struct Row { int line; int index; int length; };
  const Row rows[] = {{0, 0, 9}, {1, 11, 6}, {2, 19, 0}};
  for (const Row& r : rows) {
    EXPECT_EQ(edit.LineIndex(r.line), r.index) << r.line;
    EXPECT_EQ(edit.LineLength(r.index), r.length) << r.line;
    EXPECT_EQ(edit.LineFromChar(r.index), r.line) << r.line;
  }
  char buf[32];
  int n = edit.GetLine(1, buf, sizeof buf);
  EXPECT_EQ(CString(buf, n), "second");
  EXPECT_EQ(edit.SendMessage(WM_GETDLGCODE) & DLGC_WANTALLKEYS, UINT(DLGC_WANTALLKEYS));
  // A no-break space comes back as itself, not as a space.
  edit.SetWindowText("a\xC2\xA0" "b\r\nc");
  edit.GetWindowText(t);
  EXPECT_STREQ(t, "a\xC2\xA0" "b\r\nc");
}

TEST_F(EditTest, TypingRules) {
  struct Row { DWORD style; const char* typed; const char* expected; };
  const Row rows[] = {
      {ES_UPPERCASE, "abC1", "ABC1"},
      {ES_LOWERCASE, "AbC", "abc"},
      {ES_NUMBER, "1a2-3", "123"},
  };
  for (const Row& r : rows) {
    CEdit edit;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | r.style, CRect(5, 5, 200, 25), &host, 3));
    QTest::keyClicks(edit.GetQWidget(), QString::fromUtf8(r.typed));
    CString t;
    edit.GetWindowText(t);
    EXPECT_STREQ(t, r.expected) << r.typed;
  }
  // The limit stops typing (with EN_MAXTEXT) but not the program's own text.
  CEdit limited;
  ASSERT_TRUE(limited.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(5, 30, 200, 50), &host, 1));
  limited.LimitText(3);
  host.log.clear();
  QTest::keyClicks(limited.GetQWidget(), QStringLiteral("abcd"));
  CString t;
  limited.GetWindowText(t);
  EXPECT_STREQ(t, "abc");
  std::vector<CString> expected = {"change", "change", "change", "maxtext"};
  ASSERT_EQ(host.log.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_STREQ(host.log[i], expected[i]);
  limited.SetWindowText("longer text");
  limited.GetWindowText(t);
  EXPECT_STREQ(t, "longer text");
  EXPECT_EQ(limited.GetLimitText(), 3u);
}

// Text pasted or dropped passes the rules typing does: case folding
// (letters past ASCII too), digits only, the limit, and one line in a
// single-line box; a multi-line box keeps its line ends.
TEST_F(EditTest, PastedAndDroppedTextFollowTheTypingRules) {
  auto drop = [](QWidget* w, const QString& text) {
    QMimeData data;
    data.setText(text);
    const QPointF at(w->width() - 4, w->height() / 2);
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &enter);
    QDragMoveEvent move(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &move);
    QDropEvent dropped(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &dropped);
  };
  struct Row {
    DWORD style;
    UINT limit;
    const char* start;
    const char* pasted;
    bool byDrop;
    const char* expected;
  };
  const Row rows[] = {
      {ES_UPPERCASE, 0, "x", "abc\xC3\xA9", false, "xABC\xC3\x89"},
      {ES_UPPERCASE, 0, "x", "abc\xC3\xA9", true, "xABC\xC3\x89"},
      {ES_LOWERCASE, 0, "", "AbC", false, "abc"},
      {0, 5, "ab", "cdefgh", false, "abcde"},
      {0, 5, "ab", "cdefgh", true, "abcde"},
      {ES_NUMBER, 0, "1", "2a3", false, "1"},
      {ES_NUMBER, 0, "1", "23", false, "123"},
      {0, 0, "", "one\ttab\r\ntwo\r\n", false, "one\ttab"},
      {0, 0, "", "\nlater", false, ""},
      {ES_MULTILINE | ES_UPPERCASE | ES_WANTRETURN, 0, "", "a\r\nb\xC3\xA4", false, "A\r\nB\xC3\x84"},
      {ES_MULTILINE | ES_UPPERCASE | ES_WANTRETURN, 0, "", "a\nb", true, "A\r\nB"},
      {ES_MULTILINE, 4, "", "ab\r\ncd", false, "ab\r\nc"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.pasted) + (r.byDrop ? " dropped" : " pasted"));
    CEdit edit;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | r.style, CRect(5, 5, 200, 60), &host, 3));
    if (r.limit) edit.LimitText(r.limit);
    edit.SetWindowText(r.start);
    edit.SetFocus();
    edit.SetSel(-1, -1);
    edit.SendMessage(EM_SETSEL, WPARAM(std::strlen(r.start)), LPARAM(std::strlen(r.start)));
    if (r.byDrop) {
      QWidget* target = edit.GetQWidget();
      if (auto* area = qobject_cast<QAbstractScrollArea*>(target)) target = area->viewport();
      drop(target, QString::fromUtf8(r.pasted));
    } else {
      QGuiApplication::clipboard()->setText(QString::fromUtf8(r.pasted));
      edit.SendMessage(WM_PASTE);
    }
    AfxPumpMessages();
    CString t;
    edit.GetWindowText(t);
    EXPECT_EQ(std::string(t.GetString()), r.expected);
  }
}

TEST_F(EditTest, OwnerDrawnListBoxMeasuresAndDraws) {
  COwnerListBox list;
  ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOTIFY, CRect(5, 5, 150, 150), &host, 4));
  list.AddString("一");
  list.AddString("二");
  list.SetCurSel(1);
  QImage shot = list.GetQWidget()->grab().toImage();
  EXPECT_GE(host.measured, 1);
  EXPECT_EQ(list.GetItemHeight(0), 24);
  ASSERT_GE(list.drawn.size(), 2u);
  CRect r0, r1;
  list.GetItemRect(0, &r0);
  list.GetItemRect(1, &r1);
  EXPECT_EQ(QColor(shot.pixel(r0.CenterPoint().x, r0.CenterPoint().y)), QColor(0, 200, 0));
  EXPECT_EQ(QColor(shot.pixel(r1.CenterPoint().x, r1.CenterPoint().y)), QColor(0, 0, 255));
}

TEST_F(EditTest, MessagesSentByTheProgramActLikeInput) {
  CEdit edit;
  ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | ES_UPPERCASE, CRect(5, 5, 200, 25), &host, 1));
  edit.SendMessage(WM_CHAR, 'q');
  edit.SendMessage(WM_CHAR, 0x4E2D);  // 中
  edit.SendMessage(WM_KEYDOWN, VK_HOME);
  edit.SendMessage(WM_CHAR, 'a');
  CString t;
  edit.GetWindowText(t);
  EXPECT_STREQ(t, "AQ中");

  CListBox list;
  ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | LBS_NOTIFY, CRect(5, 30, 150, 150), &host, 6));
  list.AddString("one");
  list.AddString("two");
  CRect r1;
  list.GetItemRect(1, &r1);
  list.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(r1.left + 3, r1.top + 3));
  list.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(r1.left + 3, r1.top + 3));
  EXPECT_EQ(list.GetCurSel(), 1);
}

TEST_F(EditTest, WmPrintDrawsAControlIntoADc) {
  CEdit edit;
  ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | ES_MULTILINE, CRect(5, 5, 200, 60), &host, 2));
  edit.SetWindowText("列印的文字 printed");
  CDC dc;
  dc.CreateCompatibleDC(nullptr);
  CBitmap bmp;
  bmp.CreateCompatibleBitmap(&dc, 300, 100);
  CBitmap* old = dc.SelectObject(&bmp);
  dc.FillSolidRect(0, 0, 300, 100, RGB(255, 0, 255));
  dc.SetWindowOrg(-50, -20);  // the caller places the control with the origin
  edit.SendMessage(WM_PRINT, WPARAM(dc.m_hDC), PRF_CLIENT | PRF_CHILDREN);
  dc.SetWindowOrg(0, 0);
  EXPECT_EQ(dc.GetPixel(10, 10), RGB(255, 0, 255));  // outside: untouched
  int dark = 0, covered = 0;
  for (int y = 20; y < 75; ++y)
    for (int x = 50; x < 245; ++x) {
      COLORREF c = dc.GetPixel(x, y);
      if (c != RGB(255, 0, 255)) ++covered;
      if (GetRValue(c) < 100 && GetGValue(c) < 100 && GetBValue(c) < 100) ++dark;
    }
  EXPECT_GT(covered, 195 * 55 / 2);
  EXPECT_GT(dark, 30);  // the text
  dc.SelectObject(old);
}

// Into a DC with a mapping mode (a printer's page laid out in screen
// units) the control is drawn in logical units, as the DC's other drawing:
// at twice the size where a unit is two pixels.
TEST_F(EditTest, WmPrintFollowsTheMappingMode) {
  CEdit edit;
  ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | ES_MULTILINE, CRect(5, 5, 105, 35), &host, 2));
  edit.SetWindowText("列印 printed");
  CDC dc;
  dc.CreateCompatibleDC(nullptr);
  CBitmap bmp;
  bmp.CreateCompatibleBitmap(&dc, 300, 100);
  CBitmap* old = dc.SelectObject(&bmp);
  dc.FillSolidRect(0, 0, 300, 100, RGB(255, 0, 255));
  dc.SetMapMode(MM_ANISOTROPIC);
  dc.SetWindowExt(1, 1);
  dc.SetViewportExt(2, 2);
  edit.SendMessage(WM_PRINT, WPARAM(dc.m_hDC), PRF_CLIENT | PRF_CHILDREN);
  dc.SetMapMode(MM_TEXT);
  auto covered = [&](int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) n += dc.GetPixel(x, y) != RGB(255, 0, 255);
    return n;
  };
  EXPECT_GT(covered(110, 35, 195, 55), 85 * 20 / 2) << "beyond the control's own pixel size";
  EXPECT_EQ(covered(210, 0, 300, 100), 0) << "no further than twice it";
  dc.SelectObject(old);
}

// A caret shows only while a field that takes text has the focus; its
// position follows the text cursor.
TEST_F(EditTest, CaretShowsInFocusedTextFields) {
  CEdit edit, readOnly;
  CButton button;
  ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(5, 5, 200, 25), &host, 1));
  ASSERT_TRUE(readOnly.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | ES_READONLY, CRect(5, 30, 200, 50), &host, 2));
  ASSERT_TRUE(button.Create("b", WS_CHILD | WS_VISIBLE, CRect(5, 60, 50, 80), &host, 3));
  POINT start{}, end{};
  edit.SetWindowText("some text");
  edit.SetFocus();
  edit.SetSel(0, 0);
  ASSERT_TRUE(GetCaretPos(&start));
  edit.SetSel(9, 9);
  ASSERT_TRUE(GetCaretPos(&end));
  EXPECT_GT(end.x, start.x);
  readOnly.SetFocus();
  EXPECT_FALSE(GetCaretPos(&end));
  button.SetFocus();
  EXPECT_FALSE(GetCaretPos(&end));
  edit.SetFocus();
  ::SetFocus(nullptr);
  EXPECT_FALSE(GetCaretPos(&end));
}

}  // namespace edit_test
