// The window layer under custom windows: scrolling moves the pixels already
// drawn and repaints only the uncovered strip, mouse tracking brings
// WM_MOUSELEAVE and WM_MOUSEHOVER, and timers without a window call their
// procedure.
#include <QApplication>
#include <QTest>
#include <QWidget>

#include <algorithm>
#include <memory>
#include <vector>

#include "UiTest.h"

namespace window_layer_test {
// A custom window that draws a pattern of its content coordinates, or a
// marker colour once `marker` is set; it records the rectangles it was
// asked to paint and the messages named in `watch`.
class CRecorder : public CWnd {
public:
  // Holds the update rectangle of each OnPaint call. A test clears it after the first paint so
  // that what follows counts later repaints alone.
  std::vector<CRect> paints;
  std::vector<UINT> watch{WM_MOUSELEAVE, WM_MOUSEHOVER};
  std::vector<std::pair<UINT, LPARAM>> got;
  bool marker = false;
  // TME_ flags requested again on each mouse move; 0 makes no request, so a test can make its own.
  DWORD trackOnMove = 0;
  UINT hoverMs = 40;

  // 7 and 5 share no factor with 256, so within a 100 by 80 window no two columns have the same
  // red and no two rows the same green: a shift by even one pixel shows. Pixel (33,47) gives red
  // 231, green 235 and, as 3 + 4 is odd, blue 200.
  static QRgb Pattern(int x, int y) { return qRgb((x * 7) % 256, (y * 5) % 256, ((x / 10 + y / 10) % 2) * 200); }

  // Records before the base class dispatches, so a watched message is noted whether or not the map
  // has a handler for it.
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
    for (UINT m : watch)
      if (m == msg) got.emplace_back(msg, lParam);
    return CWnd::WindowProc(msg, wParam, lParam);
  }
  // Draws the whole client area and relies on the paint DC to clip to the update region. That is
  // what lets the marker colour show which pixels were really repainted.
  void OnPaint() {
    CPaintDC dc(this);
    paints.emplace_back(dc.m_ps.rcPaint);
    CRect rc;
    GetClientRect(&rc);
    for (int y = rc.top; y < rc.bottom; ++y)
      for (int x = rc.left; x < rc.right; ++x) {
        QRgb c = Pattern(x, y);
        dc.SetPixel(x, y, marker ? RGB(255, 0, 255) : RGB(qRed(c), qGreen(c), qBlue(c)));
      }
  }
  // TRUE says the background is done, so no brush paints over pixels that a scroll has moved.
  BOOL OnEraseBkgnd(CDC*) { return TRUE; }
  // Asks anew on each move, which restarts the hover time; the hover therefore reports the last
  // position, not the first.
  void OnMouseMove(UINT, CPoint) {
    if (!trackOnMove) return;
    TRACKMOUSEEVENT t{sizeof t, trackOnMove, m_hWnd, hoverMs};
    ::TrackMouseEvent(&t);
  }
  DECLARE_MESSAGE_MAP()
};
// The handlers above are not virtual; a message reaches them through its entry here.
BEGIN_MESSAGE_MAP(CRecorder, CWnd)
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
  ON_WM_MOUSEMOVE()
END_MESSAGE_MAP()

int Count(const CRecorder& w, UINT msg) {
  int n = 0;
  for (const auto& g : w.got) n += g.first == msg;
  return n;
}

class WindowLayerTest : public UiTest {};

TEST_F(WindowLayerTest, ScrollingMovesThePixelsAndRepaintsOnlyTheUncoveredStrip) {
  struct Row {
    const char* name;
    int dx, dy;
    CRect scroll;  // empty: the whole client area
    bool ex;       // ScrollWindowEx without SW_INVALIDATE
    CRect strip;   // what is left to repaint
  };
  // The strip is the part of the scrolled area that no moved pixel lands on. Up by 20 in a height
  // of 80 leaves rows 60 to 79; right by 10 inside (20,10,80,50) leaves columns 20 to 29 of that
  // rectangle.
  const Row rows[] = {
      {"up", 0, -20, CRect(), false, CRect(0, 60, 100, 80)},
      {"down", 0, 15, CRect(), false, CRect(0, 0, 100, 15)},
      {"left", -30, 0, CRect(), false, CRect(70, 0, 100, 80)},
      {"right inside a rectangle", 10, 0, CRect(20, 10, 80, 50), false, CRect(20, 10, 30, 50)},
      {"ex reports the strip", 0, -25, CRect(), true, CRect(0, 55, 100, 80)},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    CRecorder w;
    ASSERT_TRUE(w.CreateEx(0, AfxRegisterWndClass(0), "scroll", WS_POPUP | WS_VISIBLE, CRect(0, 0, 100, 80), nullptr, 0));
    // The grab also brings the first paint, in the pattern. RGB32 makes the pixels opaque, so they
    // compare directly with qRgb values.
    QImage before = w.GetQWidget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(before.size(), QSize(100, 80));
    ASSERT_EQ(before.pixel(33, 47), CRecorder::Pattern(33, 47));
    // From here on a recorded rectangle or a marker pixel can only come from a repaint after the
    // scroll.
    w.paints.clear();
    w.marker = true;

    const RECT* scroll = row.scroll.IsRectEmpty() ? nullptr : &row.scroll;
    // With flags 0 the call reports the strip but invalidates nothing, which the extra grab proves
    // by running no paint. The test then invalidates the strip itself, so both kinds of row meet
    // the same checks below.
    if (row.ex) {
      CRect update;
      EXPECT_EQ(w.ScrollWindowEx(row.dx, row.dy, scroll, nullptr, nullptr, &update, 0), SIMPLEREGION);
      EXPECT_EQ(update, row.strip);
      w.GetQWidget()->grab();
      EXPECT_TRUE(w.paints.empty()) << "nothing was invalidated";
      w.InvalidateRect(&update);
    } else {
      w.ScrollWindow(row.dx, row.dy, scroll);
    }
    QImage after = w.GetQWidget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // One paint with exactly the strip: a full repaint would give a larger rectangle, and a second
    // paint another entry.
    ASSERT_EQ(w.paints.size(), 1u);
    EXPECT_EQ(w.paints[0], row.strip);

    CRect area = scroll ? row.scroll : CRect(0, 0, 100, 80);
    int wrong = 0;
    for (int y = 0; y < 80; ++y)
      for (int x = 0; x < 100; ++x) {
        QRgb expect;
        // The strip is tested first because it lies inside the scrolled area and has no source
        // pixel: in the "up" row, y = 60 would read row 80 of an image that ends at 79. Elsewhere
        // in the area the source lies back against the scroll, so (5,10) shows what was at (5,30).
        if (row.strip.PtInRect(CPoint(x, y))) expect = qRgb(255, 0, 255);
        else if (area.PtInRect(CPoint(x, y))) expect = before.pixel(x - row.dx, y - row.dy);
        else expect = before.pixel(x, y);
        // Counts mismatches so that a bad scroll gives one failure instead of up to 8000.
        wrong += after.pixel(x, y) != expect;
      }
    EXPECT_EQ(wrong, 0);
    w.DestroyWindow();
  }
}

TEST_F(WindowLayerTest, ScrollingMovesChildWindowsUnlessARectangleIsGiven) {
  CRecorder w;
  ASSERT_TRUE(w.CreateEx(0, AfxRegisterWndClass(0), "scroll", WS_POPUP | WS_VISIBLE, CRect(0, 0, 100, 80), nullptr, 0));
  CWnd child;
  ASSERT_TRUE(child.Create(nullptr, "child", WS_CHILD | WS_VISIBLE, CRect(10, 40, 30, 60), &w, 5));
  // The child's corner in the client coordinates of its parent, by way of the screen coordinates
  // that GetWindowRect returns.
  auto where = [&] {
    CRect rc;
    child.GetWindowRect(&rc);
    w.ScreenToClient(&rc);
    return rc.TopLeft();
  };
  w.ScrollWindow(0, -10);
  EXPECT_EQ(where(), CPoint(10, 30));
  // The child, now at (10,30,30,50), lies wholly inside this rectangle and still must not move.
  CRect part(0, 0, 100, 50);
  w.ScrollWindow(0, -10, &part);
  EXPECT_EQ(where(), CPoint(10, 30));
  // ScrollWindowEx takes the children along because of SW_SCROLLCHILDREN, here from x = 10 to 15.
  w.ScrollWindowEx(5, 0, nullptr, nullptr, nullptr, nullptr, SW_SCROLLCHILDREN);
  EXPECT_EQ(where(), CPoint(15, 30));
}

TEST_F(WindowLayerTest, TrackingBringsOneHoverAndOneLeave) {
  CWnd top;
  ASSERT_TRUE(top.CreateEx(0, AfxRegisterWndClass(0), "top", WS_POPUP | WS_VISIBLE, CRect(0, 0, 200, 100), nullptr, 0));
  CRecorder a, b;
  ASSERT_TRUE(a.Create(nullptr, "a", WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 100), &top, 1));
  ASSERT_TRUE(b.Create(nullptr, "b", WS_CHILD | WS_VISIBLE, CRect(100, 0, 200, 100), &top, 2));
  a.trackOnMove = TME_LEAVE | TME_HOVER;
  QWidget* tw = top.GetQWidget()->window();
  QTest::mouseMove(tw, QPoint(30, 40));
  QTest::mouseMove(tw, QPoint(31, 40));
  // Well past the 40 ms hover time, so a second hover would have had time to arrive.
  QTest::qWait(150);
  ASSERT_EQ(Count(a, WM_MOUSEHOVER), 1);
  EXPECT_EQ(a.got[0].second, MAKELPARAM(31, 40)) << "where the mouse came to rest (each request starts over)";
  EXPECT_EQ(Count(a, WM_MOUSELEAVE), 0);

  // Crosses from a into b, which uses up the leave request; the later move inside b must not bring
  // another.
  QTest::mouseMove(tw, QPoint(150, 40));
  AfxPumpMessages();
  EXPECT_EQ(Count(a, WM_MOUSELEAVE), 1);
  QTest::mouseMove(tw, QPoint(160, 40));
  QTest::qWait(100);
  EXPECT_EQ(Count(a, WM_MOUSELEAVE), 1) << "one leave per request";
  EXPECT_EQ(Count(a, WM_MOUSEHOVER), 1);
  EXPECT_TRUE(b.got.empty()) << "b never asked";

  // Asked while the mouse is elsewhere: the leave comes at once.
  TRACKMOUSEEVENT t{sizeof t, TME_LEAVE, a.m_hWnd, 0};
  EXPECT_TRUE(::TrackMouseEvent(&t));
  AfxPumpMessages();
  EXPECT_EQ(Count(a, WM_MOUSELEAVE), 2);

  // A cancelled request brings nothing.
  a.trackOnMove = 0;
  // With trackOnMove at 0 this move asks for nothing, so the request made and cancelled next is
  // the only one that could bring a leave.
  QTest::mouseMove(tw, QPoint(50, 50));
  t = TRACKMOUSEEVENT{sizeof t, TME_LEAVE, a.m_hWnd, 0};
  EXPECT_TRUE(::TrackMouseEvent(&t));
  t.dwFlags = TME_LEAVE | TME_CANCEL;
  EXPECT_TRUE(::TrackMouseEvent(&t));
  QTest::mouseMove(tw, QPoint(150, 50));
  AfxPumpMessages();
  EXPECT_EQ(Count(a, WM_MOUSELEAVE), 2);

  // Moving onto the window's own child leaves the window.
  CRecorder child;
  ASSERT_TRUE(child.Create(nullptr, "c", WS_CHILD | WS_VISIBLE, CRect(60, 60, 90, 90), &a, 3));
  a.trackOnMove = TME_LEAVE;
  // Both points are in a and outside its child, so the pending request must bring no leave yet.
  QTest::mouseMove(tw, QPoint(20, 20));
  QTest::mouseMove(tw, QPoint(21, 20));
  AfxPumpMessages();
  EXPECT_EQ(Count(a, WM_MOUSELEAVE), 2);
  QTest::mouseMove(tw, QPoint(70, 70));
  AfxPumpMessages();
  EXPECT_EQ(Count(a, WM_MOUSELEAVE), 3);
  EXPECT_TRUE(child.got.empty());
}

// A window that groups its children (a form of thousands of controls)
// keeps what the window layer shows of them: places, stacking across the
// groups, hidden ones hidden, and the window's own mouse input over the
// parts no child covers.
TEST_F(WindowLayerTest, GroupedChildWindowsKeepPlaceStackingAndTheParentsMouse) {
  CRecorder top;
  top.watch = {WM_LBUTTONDOWN, WM_MOUSEMOVE, WM_MOUSELEAVE};
  ASSERT_TRUE(top.CreateEx(0, AfxRegisterWndClass(0), "top", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 120), nullptr, 0));
  AfxGroupChildWindows(top.m_hWnd);
  // More children than a group holds, all on one spot.
  std::vector<std::unique_ptr<CWnd>> kids;
  for (int i = 0; i < 300; ++i) {
    kids.push_back(std::make_unique<CWnd>());
    ASSERT_TRUE(kids.back()->Create(nullptr, "kid", WS_CHILD | WS_VISIBLE, CRect(10, 10, 60, 40), &top, 100 + i));
  }
  // A point inside the rectangle shared by the children, in screen coordinates as WindowFromPoint
  // expects.
  CPoint spot(20, 20);
  top.ClientToScreen(&spot);
  auto topmost = [&] { return ::WindowFromPoint(spot); };
  CRect rc;
  kids[150]->GetWindowRect(&rc);
  top.ScreenToClient(&rc);
  EXPECT_EQ(rc, CRect(10, 10, 60, 40));
  EXPECT_EQ(topmost(), kids[299]->m_hWnd) << "the last made lies on top";

  ::SetWindowPos(kids[0]->m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  // The first child made must rise above the last one, though 300 children do not fit in one
  // group.
  EXPECT_EQ(topmost(), kids[0]->m_hWnd);
  kids[0]->GetWindowRect(&rc);
  top.ScreenToClient(&rc);
  EXPECT_EQ(rc, CRect(10, 10, 60, 40)) << "restacking keeps the place";
  ::SetWindowPos(kids[0]->m_hWnd, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_EQ(topmost(), kids[299]->m_hWnd);
  // The window passed is the one to go directly beneath: 299 goes under 3, near the bottom of the
  // stack, which leaves 298 on top.
  kids[299]->SetWindowPos(kids[3].get(), 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_EQ(topmost(), kids[298]->m_hWnd) << "placed under a window of another group";
  kids[298]->ShowWindow(SW_HIDE);
  kids[298]->BringWindowToTop();
  EXPECT_FALSE(kids[298]->IsWindowVisible()) << "a hidden window stays hidden as it restacks";
  EXPECT_EQ(topmost(), kids[297]->m_hWnd);

  // Over no child, the mouse is the window's own.
  QWidget* tw = top.GetQWidget()->window();
  TRACKMOUSEEVENT t{sizeof t, TME_LEAVE, top.m_hWnd, 0};
  // The children cover x 10 to 59 and y 10 to 39, so this point and the next are over none of
  // them.
  QTest::mouseMove(tw, QPoint(200, 80));
  ASSERT_TRUE(::TrackMouseEvent(&t));
  QTest::mouseMove(tw, QPoint(210, 90));
  // Clicks whichever widget really lies at the point, with the position mapped to it; the window
  // must still get the click, once and in its own client coordinates.
  QWidget* under = QApplication::widgetAt(tw->mapToGlobal(QPoint(210, 90)));
  ASSERT_NE(under, nullptr);
  QTest::mouseClick(under, Qt::LeftButton, {}, under->mapFromGlobal(tw->mapToGlobal(QPoint(210, 90))));
  AfxPumpMessages();
  EXPECT_EQ(::WindowFromPoint(CPoint(tw->mapToGlobal(QPoint(210, 90)).x(), tw->mapToGlobal(QPoint(210, 90)).y())),
            top.m_hWnd);
  EXPECT_GE(Count(top, WM_MOUSEMOVE), 1);
  ASSERT_EQ(Count(top, WM_LBUTTONDOWN), 1);
  EXPECT_EQ(Count(top, WM_MOUSELEAVE), 0) << "moving over a group is no leaving";
  for (const auto& g : top.got)
    if (g.first == WM_LBUTTONDOWN) {
      EXPECT_EQ(g.second, MAKELPARAM(210, 90));
    }

  // Windows made anew, as a view that rebuilds them, leave no empty groups.
  auto widgets = [&] { return top.GetQWidget()->findChildren<QWidget*>().size(); };
  const auto made = widgets();
  // Three rounds with the same objects and ids: groups left behind would add up and show in the
  // count.
  for (int round = 0; round < 3; ++round) {
    for (auto& k : kids) k->DestroyWindow();
    AfxPumpMessages();
    for (int i = 0; i < 300; ++i)
      ASSERT_TRUE(kids[i]->Create(nullptr, "kid", WS_CHILD | WS_VISIBLE, CRect(10, 10, 60, 40), &top, 100 + i));
  }
  EXPECT_EQ(widgets(), made);
  EXPECT_EQ(topmost(), kids[299]->m_hWnd);
  top.DestroyWindow();
}

// Timer ids in the order they fired. A timer procedure gets no user pointer, so the record has to
// be global.
std::vector<UINT_PTR> g_ticks;
void CALLBACK Tick(HWND hWnd, UINT msg, UINT_PTR id, DWORD) {
  EXPECT_EQ(hWnd, nullptr);
  EXPECT_EQ(msg, UINT(WM_TIMER));
  g_ticks.push_back(id);
  // Kills the timer from inside its own procedure, at its third tick; a fourth entry for an id
  // means the kill failed.
  if (std::count(g_ticks.begin(), g_ticks.end(), id) == 3) ::KillTimer(nullptr, id);
}

TEST_F(WindowLayerTest, ThreadTimersCallTheirProcedureUntilKilled) {
  g_ticks.clear();
  EXPECT_EQ(::SetTimer(nullptr, 0, 10, nullptr), 0u) << "a thread timer needs a procedure";
  // With no window and id 0 the call picks a new id and returns it, and that id is the handle for
  // resetting or killing the timer.
  UINT_PTR a = ::SetTimer(nullptr, 0, 10, Tick);
  UINT_PTR b = ::SetTimer(nullptr, 0, 15, Tick);
  ASSERT_NE(a, 0u);
  ASSERT_NE(b, 0u);
  EXPECT_NE(a, b);
  EXPECT_EQ(::SetTimer(nullptr, b, 12, Tick), b) << "an existing id resets that timer";
  // Three ticks need about 30 and 36 ms; the rest of the wait gives a wrong fourth tick time to
  // show.
  QTest::qWait(200);
  EXPECT_EQ(std::count(g_ticks.begin(), g_ticks.end(), a), 3);
  EXPECT_EQ(std::count(g_ticks.begin(), g_ticks.end(), b), 3);
  EXPECT_FALSE(::KillTimer(nullptr, a)) << "killed by its procedure";

  UINT_PTR c = ::SetTimer(nullptr, 0, 10, Tick);
  // Killed before events run, so the timer may not tick at all. Both earlier timers are dead by
  // now, so the count must stand still.
  EXPECT_TRUE(::KillTimer(nullptr, c));
  size_t seen = g_ticks.size();
  QTest::qWait(50);
  EXPECT_EQ(g_ticks.size(), seen);
}

TEST_F(WindowLayerTest, TopLevelWindowsHearOfChangedDesktopSettings) {
  CRecorder top, child;
  top.watch = child.watch = {WM_SETTINGCHANGE};
  ASSERT_TRUE(top.CreateEx(0, AfxRegisterWndClass(0), "top", WS_POPUP | WS_VISIBLE, CRect(0, 0, 100, 100), nullptr, 0));
  ASSERT_TRUE(child.Create(nullptr, "c", WS_CHILD | WS_VISIBLE, CRect(0, 0, 50, 50), &top, 1));
  QFont old = QApplication::font();
  QFont bigger = old;
  bigger.setPointSize(old.pointSize() + 3);
  QApplication::setFont(bigger);
  QApplication::processEvents();
  // Restores the font for the tests that share this application. It is a change of its own, hence
  // two messages in the count below.
  QApplication::setFont(old);
  QApplication::processEvents();
  EXPECT_EQ(Count(top, WM_SETTINGCHANGE), 2);
  EXPECT_EQ(Count(child, WM_SETTINGCHANGE), 0) << "sent to top-level windows only";
}

}  // namespace window_layer_test
