// Windows over widgets: children and ids, text, geometry, timers, input
// turned into handlers, painting into a custom window.
#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QElapsedTimer>
#include <QTest>
#include <QEventLoop>
#include <QTimer>

#include <vector>

#include "UiTest.h"
#include "ui/MessageLoop.h"

namespace window_test {
class CCustom : public CWnd {
public:
  std::vector<CString> log;
  int timerTicks = 0;
  int paints = 0;
  COLORREF fill = RGB(10, 200, 30);
  void OnTimer(UINT_PTR id) {
    ++timerTicks;
    if (timerTicks == 3) KillTimer(id);
  }
  void OnPaint() {
    CPaintDC dc(this);
    ++paints;
    CRect rc;
    GetClientRect(&rc);
    dc.FillSolidRect(&rc, fill);
  }
  void OnLButtonDown(UINT flags, CPoint pt) {
    CString s;
    s.Format("down %d,%d %s", pt.x, pt.y, (flags & MK_LBUTTON) ? "L" : "-");
    log.push_back(s);
  }
  void OnLButtonDblClk(UINT, CPoint) { log.push_back("dblclk"); }
  void OnKeyDown(UINT nChar, UINT, UINT) { CString s; s.Format("key %u", nChar); log.push_back(s); }
  void OnChar(UINT nChar, UINT, UINT) { CString s; s.Format("char %u", nChar); log.push_back(s); }
  void OnSetFocus(CWnd*) { log.push_back("setfocus"); }
  void OnKillFocus(CWnd*) { log.push_back("killfocus"); }
  void OnSize(UINT, int cx, int cy) { CString s; s.Format("size %dx%d", cx, cy); log.push_back(s); }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CCustom, CWnd)
  ON_WM_TIMER()
  ON_WM_PAINT()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONDBLCLK()
  ON_WM_KEYDOWN()
  ON_WM_CHAR()
  ON_WM_SETFOCUS()
  ON_WM_KILLFOCUS()
  ON_WM_SIZE()
END_MESSAGE_MAP()

class WindowTest : public UiTest {};

TEST_F(WindowTest, ChildrenIdsTextAndCoordinates) {
  CWnd top;
  ASSERT_TRUE(top.CreateEx(0, nullptr, "Top", WS_POPUP | WS_VISIBLE, CRect(100, 50, 400, 250), nullptr, 0));
  CWnd a, b;
  ASSERT_TRUE(a.Create(nullptr, "child A", WS_CHILD | WS_VISIBLE, CRect(10, 20, 110, 70), &top, 11));
  ASSERT_TRUE(b.Create(nullptr, "中文標題", WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(120, 20, 220, 70), &top, 12));
  EXPECT_EQ(top.GetDlgItem(11), &a);
  EXPECT_EQ(top.GetDlgItem(12), &b);
  EXPECT_EQ(top.GetDlgItem(13), nullptr);
  EXPECT_EQ(a.GetDlgCtrlID(), 11);
  EXPECT_EQ(a.GetParent(), &top);
  EXPECT_EQ(top.GetWindow(GW_CHILD), &a);
  EXPECT_EQ(a.GetWindow(GW_HWNDNEXT), &b);
  EXPECT_TRUE(top.IsChild(&b));

  CString text;
  b.GetWindowText(text);
  EXPECT_STREQ(text, "中文標題");
  EXPECT_EQ(b.GetWindowTextLength(), int(strlen("中文標題")));
  char small[5];
  // A copy never ends inside a multi-byte character.
  EXPECT_EQ(b.GetWindowText(small, sizeof small), 3);
  EXPECT_STREQ(small, "中");

  CRect rc;
  b.GetClientRect(&rc);
  EXPECT_EQ(rc, CRect(0, 0, 98, 48));  // the border is outside the client area
  CPoint p(5, 5);
  a.ClientToScreen(&p);
  EXPECT_EQ(p, CPoint(115, 75));
  a.ScreenToClient(&p);
  EXPECT_EQ(p, CPoint(5, 5));
  CPoint q(1, 2);
  a.MapWindowPoints(&b, &q, 1);
  EXPECT_EQ(q, CPoint(1 + 10 - 121, 2 + 20 - 21));  // b's client starts inside its border

  a.ShowWindow(SW_HIDE);
  EXPECT_FALSE(a.IsWindowVisible());
  a.EnableWindow(FALSE);
  EXPECT_FALSE(a.IsWindowEnabled());
  EXPECT_TRUE(a.GetStyle() & WS_DISABLED);

  HWND hb = b.m_hWnd;
  top.DestroyWindow();  // children go with their parent
  EXPECT_FALSE(IsWindow(hb));
  EXPECT_EQ(b.m_hWnd, nullptr);
}

// A popup centred on its owner stays on the screen when it is larger than
// the owner near the screen's edge; a child is centred in its parent as is.
TEST_F(WindowTest, CenterWindowKeepsAPopupOnTheScreen) {
  CWnd owner;
  ASSERT_TRUE(owner.CreateEx(0, nullptr, "owner", WS_POPUP | WS_VISIBLE, CRect(0, 0, 200, 100), nullptr, 0));
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  CWnd popup;
  ASSERT_TRUE(popup.CreateEx(0, nullptr, "popup", WS_POPUP, CRect(0, 0, 300, 240), nullptr, 0));
  popup.CenterWindow(&owner);
  CRect rc;
  popup.GetWindowRect(&rc);
  EXPECT_EQ(rc.TopLeft(), CPoint(screen.left(), screen.top()));
  EXPECT_EQ(rc.Size(), CSize(300, 240));
  CWnd small;
  ASSERT_TRUE(small.CreateEx(0, nullptr, "small", WS_POPUP, CRect(0, 0, 100, 40), nullptr, 0));
  small.CenterWindow(&owner);
  small.GetWindowRect(&rc);
  EXPECT_EQ(rc.TopLeft(), CPoint(50, 30));
  CWnd child;
  ASSERT_TRUE(child.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 240), &owner, 5));
  child.CenterWindow();
  child.GetWindowRect(&rc);
  owner.ScreenToClient(&rc);
  EXPECT_EQ(rc.TopLeft(), CPoint(-50, -70));
}

TEST_F(WindowTest, TimersDeliverWmTimerUntilKilled) {
  CCustom w;
  ASSERT_TRUE(w.CreateEx(0, nullptr, "", WS_POPUP, CRect(0, 0, 20, 20), nullptr, 0));
  EXPECT_EQ(w.SetTimer(7, 10, nullptr), 7u);
  QElapsedTimer t;
  t.start();
  while (w.timerTicks < 3 && t.elapsed() < 5000) QTest::qWait(5);
  EXPECT_EQ(w.timerTicks, 3);
  QTest::qWait(60);
  EXPECT_EQ(w.timerTicks, 3);  // killed by the handler at the third tick
  EXPECT_FALSE(w.KillTimer(7));
}

TEST_F(WindowTest, InputBecomesHandlerCalls) {
  CCustom w;
  ASSERT_TRUE(w.CreateEx(0, AfxRegisterWndClass(CS_DBLCLKS), "", WS_POPUP | WS_VISIBLE, CRect(0, 0, 80, 60), nullptr, 0));
  QWidget* client = w.GetQWidget();
  ASSERT_NE(client, nullptr);
  w.log.clear();
  QTest::mouseClick(client, Qt::LeftButton, Qt::NoModifier, QPoint(12, 34));
  QTest::mouseDClick(client, Qt::LeftButton, Qt::NoModifier, QPoint(12, 34));
  ASSERT_GE(w.log.size(), 2u);
  EXPECT_STREQ(w.log[0], "down 12,34 L");
  EXPECT_STREQ(w.log.back(), "dblclk");

  w.log.clear();
  w.SetFocus();
  QApplication::processEvents();
  QTest::keyClick(client, Qt::Key_A);
  QTest::keyClick(client, Qt::Key_Left);
  std::vector<CString> expected = {"setfocus", "key 65", "char 97", "key 37"};
  ASSERT_EQ(w.log.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_STREQ(w.log[i], expected[i]) << i;

  w.log.clear();
  w.MoveWindow(0, 0, 120, 90);
  ASSERT_FALSE(w.log.empty());
  EXPECT_STREQ(w.log.back(), "size 120x90");
}

// A long loop (the grid's copy) polls Escape without returning to the
// message loop: the key is seen, removed from the queue, and never reaches
// the window; a key the loop leaves alone reaches the window afterwards.
TEST_F(WindowTest, LongLoopSeesAndRemovesTheEscapeKey) {
  CCustom w;
  ASSERT_TRUE(w.CreateEx(0, nullptr, "", WS_POPUP | WS_VISIBLE, CRect(0, 0, 80, 60), nullptr, 0));
  QWidget* client = w.GetQWidget();
  w.SetFocus();
  QApplication::processEvents();
  w.log.clear();
  auto post = [&](QEvent::Type type, int key) {
    QCoreApplication::postEvent(client, new QKeyEvent(type, key, Qt::NoModifier));
  };
  post(QEvent::KeyPress, Qt::Key_B);
  post(QEvent::KeyRelease, Qt::Key_B);
  post(QEvent::KeyPress, Qt::Key_Escape);
  int rows = 0;
  for (; rows < 100000; ++rows)
    if (GetAsyncKeyState(VK_ESCAPE) & 0x8000) break;
  ASSERT_LT(rows, 100000) << "Escape was never seen";
  post(QEvent::KeyRelease, Qt::Key_Escape);
  EXPECT_EQ(GetAsyncKeyState(VK_ESCAPE) & 0x8000, 0);
  EXPECT_TRUE(w.log.empty());  // nothing reached the window during the loop

  MSG msg;
  ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE));  // the queue keeps its order
  EXPECT_EQ(msg.message, UINT(WM_KEYDOWN));
  EXPECT_EQ(msg.wParam, WPARAM('B'));
  EXPECT_EQ(msg.hwnd, w.m_hWnd);
  // The loop removes the pending keyboard messages before it asks.
  std::vector<std::pair<UINT, WPARAM>> removed;
  while (PeekMessage(&msg, w.m_hWnd, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE)) removed.emplace_back(msg.message, msg.wParam);
  std::vector<std::pair<UINT, WPARAM>> expected = {
      {WM_KEYDOWN, 'B'}, {WM_KEYUP, 'B'}, {WM_KEYDOWN, VK_ESCAPE}, {WM_KEYUP, VK_ESCAPE}};
  EXPECT_EQ(removed, expected);
  EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE));

  // A pump that removes and dispatches a key delivers it as it was typed.
  post(QEvent::KeyPress, Qt::Key_D);
  ASSERT_TRUE(PeekMessage(&msg, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE));
  DispatchMessage(&msg);
  ASSERT_EQ(w.log.size(), 1u);
  EXPECT_STREQ(w.log[0], "key 68");
  post(QEvent::KeyRelease, Qt::Key_D);
  while (PeekMessage(&msg, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE)) DispatchMessage(&msg);
  w.log.clear();

  // A key the loop leaves alone reaches the window once the loop is over.
  post(QEvent::KeyPress, Qt::Key_C);
  post(QEvent::KeyRelease, Qt::Key_C);
  EXPECT_EQ(GetAsyncKeyState(VK_ESCAPE) & 0x8000, 0);
  EXPECT_TRUE(w.log.empty());
  AfxPumpMessages();
  ASSERT_EQ(w.log.size(), 1u);
  EXPECT_STREQ(w.log[0], "key 67");

  // A press a loop held whose release comes after the loop: once both
  // have reached the window the key is up.
  auto send = [&](QEvent::Type type, int key) {
    QKeyEvent e(type, key, Qt::NoModifier);
    QCoreApplication::sendEvent(client, &e);
  };
  post(QEvent::KeyPress, Qt::Key_Escape);
  ASSERT_NE(GetAsyncKeyState(VK_ESCAPE) & 0x8000, 0);
  send(QEvent::KeyRelease, Qt::Key_Escape);
  AfxPumpMessages();
  EXPECT_EQ(GetKeyState(VK_ESCAPE) & 0x8000, 0);
  // A key down before a loop's poll is made is no press for it; a press
  // after it is. Keys held when the program is left count as up.
  send(QEvent::KeyPress, Qt::Key_Escape);
  CKeyPressPoll poll(VK_ESCAPE);
  EXPECT_FALSE(poll.Pressed());
  post(QEvent::KeyRelease, Qt::Key_Escape);
  EXPECT_FALSE(poll.Pressed());
  post(QEvent::KeyPress, Qt::Key_Escape);
  EXPECT_TRUE(poll.Pressed());
  QApplicationStateChangeEvent away(Qt::ApplicationInactive);
  QCoreApplication::sendEvent(qApp, &away);
  EXPECT_EQ(GetKeyState(VK_ESCAPE) & 0x8000, 0);
  while (PeekMessage(&msg, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE)) {
  }
}

TEST_F(WindowTest, PaintHandlerDrawsTheWindow) {
  CCustom w;
  ASSERT_TRUE(w.CreateEx(0, nullptr, "", WS_POPUP | WS_VISIBLE, CRect(0, 0, 40, 30), nullptr, 0));
  QImage shot = w.GetQWidget()->grab().toImage();
  EXPECT_GE(w.paints, 1);
  EXPECT_EQ(QColor(shot.pixel(20, 15)), QColor(10, 200, 30));
  // Nothing invalid: showing again does not run the handler.
  int before = w.paints;
  w.GetQWidget()->grab();
  EXPECT_EQ(w.paints, before);
  w.fill = RGB(200, 0, 0);
  w.Invalidate();
  w.UpdateWindow();
  shot = w.GetQWidget()->grab().toImage();
  EXPECT_EQ(QColor(shot.pixel(5, 5)), QColor(200, 0, 0));
}

// UpdateWindow paints the invalid part at once, and nothing when nothing
// is invalid.
TEST_F(WindowTest, UpdateWindowPaintsOnlyWhatIsInvalid) {
  CCustom w;
  ASSERT_TRUE(w.CreateEx(0, nullptr, "", WS_POPUP | WS_VISIBLE, CRect(0, 0, 40, 30), nullptr, 0));
  AfxPumpMessages();
  w.UpdateWindow();
  const int before = w.paints;
  w.UpdateWindow();
  EXPECT_EQ(w.paints, before);
  w.Invalidate();
  w.UpdateWindow();
  EXPECT_EQ(w.paints, before + 1);
  AfxPumpMessages();
  EXPECT_EQ(w.paints, before + 1);
}

int g_callbackTicks = 0;
void CALLBACK TimerProc(HWND, UINT msg, UINT_PTR id, DWORD) {
  if (msg == WM_TIMER && id == 3) ++g_callbackTicks;
}

class CCursorWnd : public CWnd {
public:
  BOOL cross = FALSE;
  BOOL OnSetCursor(CWnd* w, UINT hit, UINT msg) {
    if (!cross) return CWnd::OnSetCursor(w, hit, msg);
    ::SetCursor(::LoadCursor(nullptr, IDC_CROSS));
    return TRUE;
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CCursorWnd, CWnd)
  ON_WM_SETCURSOR()
END_MESSAGE_MAP()

TEST_F(WindowTest, TimerCallbacksAndCursors) {
  CWnd w;
  ASSERT_TRUE(w.CreateEx(0, nullptr, "", WS_POPUP, CRect(0, 0, 20, 20), nullptr, 0));
  g_callbackTicks = 0;
  w.SetTimer(3, 10, &TimerProc);
  QElapsedTimer t;
  t.start();
  while (g_callbackTicks < 2 && t.elapsed() < 5000) QTest::qWait(5);
  w.KillTimer(3);
  EXPECT_GE(g_callbackTicks, 2);

  // The class cursor shows over the window; a WM_SETCURSOR handler may choose another.
  WNDCLASS wc{};
  wc.style = CS_DBLCLKS;
  wc.hCursor = LoadCursor(nullptr, IDC_SIZEWE);
  wc.hbrBackground = HBRUSH(COLOR_WINDOW + 1);
  wc.lpszClassName = "OrlundTestSizer";
  ASSERT_TRUE(AfxRegisterClass(&wc));
  CCursorWnd c;
  ASSERT_TRUE(c.CreateEx(0, "OrlundTestSizer", "", WS_POPUP | WS_VISIBLE, CRect(0, 0, 50, 50), nullptr, 0));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(c.GetFrameQWidget()));
  QTest::mouseClick(c.GetQWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
  EXPECT_EQ(c.GetQWidget()->cursor().shape(), Qt::SizeHorCursor);
  c.cross = TRUE;
  QTest::mouseClick(c.GetQWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(12, 12));
  EXPECT_EQ(c.GetQWidget()->cursor().shape(), Qt::CrossCursor);
  // The class background brush erases the window.
  QImage shot = c.GetQWidget()->grab().toImage();
  EXPECT_EQ(QColor(shot.pixel(25, 25)), QColor(255, 255, 255));
}

TEST_F(WindowTest, MessageLoopRunsUntilQuit) {
  CCustom w;
  ASSERT_TRUE(w.CreateEx(0, nullptr, "", WS_POPUP, CRect(0, 0, 20, 20), nullptr, 0));
  w.SetTimer(1, 5, nullptr);
  // The loop runs timers and posted messages until the quit message.
  QTimer::singleShot(40, [] { PostQuitMessage(7); });
  EXPECT_EQ(AfxRunMessageLoop(), 7);
  EXPECT_GE(w.timerTicks, 1);

  // A quit while no loop runs leaves the next loop (a modal one) alone.
  PostQuitMessage(3);
  AfxPumpMessages();
  QEventLoop modal;
  QTimer::singleShot(10, &modal, [&] { modal.exit(42); });
  EXPECT_EQ(modal.exec(), 42);
}

class CActive : public CWnd {
public:
  std::vector<UINT> states;
  void OnActivate(UINT state, CWnd*, BOOL) { states.push_back(state); }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CActive, CWnd)
  ON_WM_ACTIVATE()
END_MESSAGE_MAP()

TEST_F(WindowTest, ActivationIsReported) {
  CActive a, b;
  ASSERT_TRUE(a.CreateEx(0, nullptr, "a", WS_POPUP | WS_CAPTION | WS_VISIBLE, CRect(0, 0, 50, 50), nullptr, 0));
  QApplication::processEvents();
  ASSERT_TRUE(b.CreateEx(0, nullptr, "b", WS_POPUP | WS_CAPTION | WS_VISIBLE, CRect(60, 0, 110, 50), nullptr, 0));
  QApplication::processEvents();
  ASSERT_FALSE(a.states.empty());
  EXPECT_EQ(a.states.front(), UINT(WA_ACTIVE));
  EXPECT_EQ(a.states.back(), UINT(WA_INACTIVE));
  ASSERT_FALSE(b.states.empty());
  EXPECT_EQ(b.states.back(), UINT(WA_ACTIVE));
}

}  // namespace window_test
