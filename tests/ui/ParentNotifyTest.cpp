// A button pressed over a child window tells its parent and their
// ancestors first (WM_PARENTNOTIFY with the point in each one's client
// area), unless a window on the way was made with WS_EX_NOPARENTNOTIFY.
#include <QApplication>
#include <QTest>

#include <vector>

#include "UiTest.h"
#include "ui/Edit.h"

namespace parent_notify_test {

class CHeard : public CWnd {
public:
  struct Note {
    UINT what;
    CPoint at;
  };
  std::vector<Note> notes;

protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_PARENTNOTIFY && LOWORD(wParam) != WM_CREATE)
      notes.push_back(Note{LOWORD(wParam), CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam))});
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

// Clicks where a user would: on the widget under that point of the window.
void Click(CWnd& wnd, QPoint at, Qt::MouseButton button, bool dbl = false) {
  QPoint global = wnd.GetQWidget()->mapToGlobal(at);
  QWidget* target = QApplication::widgetAt(global);
  ASSERT_NE(target, nullptr);
  if (dbl) QTest::mouseDClick(target, button, Qt::NoModifier, target->mapFromGlobal(global));
  else QTest::mouseClick(target, button, Qt::NoModifier, target->mapFromGlobal(global));
}

class ParentNotifyTest : public UiTest {};

TEST_F(ParentNotifyTest, PressesOverChildrenReachEveryAncestor) {
  CHeard top, middle, quiet;
  CEdit edit;
  ASSERT_TRUE(top.CreateEx(0, nullptr, "top", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 200), nullptr, 0));
  ASSERT_TRUE(middle.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(20, 10, 220, 150), &top, 1));
  ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | ES_MULTILINE, CRect(5, 6, 105, 66), &middle, 2));
  ASSERT_TRUE(quiet.CreateEx(WS_EX_NOPARENTNOTIFY, nullptr, "", WS_CHILD | WS_VISIBLE, CRect(120, 6, 180, 66),
                             &middle, 3));
  Click(edit, QPoint(10, 20), Qt::RightButton);
  ASSERT_EQ(middle.notes.size(), 1u);
  EXPECT_EQ(middle.notes[0].what, UINT(WM_RBUTTONDOWN));
  EXPECT_EQ(middle.notes[0].at, CPoint(15, 26));
  ASSERT_EQ(top.notes.size(), 1u);
  EXPECT_EQ(top.notes[0].at, CPoint(35, 36));
  // A double click: a click, then the second press (Qt's double-click event).
  Click(edit, QPoint(10, 20), Qt::LeftButton);
  Click(edit, QPoint(10, 20), Qt::LeftButton, true);
  ASSERT_EQ(middle.notes.size(), 3u);
  EXPECT_EQ(middle.notes[1].what, UINT(WM_LBUTTONDOWN));
  EXPECT_EQ(middle.notes[2].what, UINT(WM_LBUTTONDOWN));

  middle.notes.clear();
  top.notes.clear();
  Click(quiet, QPoint(5, 5), Qt::LeftButton);
  EXPECT_TRUE(middle.notes.empty());
  EXPECT_TRUE(top.notes.empty());
  top.DestroyWindow();
}

}  // namespace parent_notify_test
