// MDI: activation messages in the platform's order, the child's menu on the
// frame's bar, maximizing seen by WM_WINDOWPOSCHANGING, a maximized child's
// system menu and buttons on the frame's bar, minimized children, cascade
// and tile, sizing and moving with the mouse, a client that scrolls to
// children outside it, the window menu, and the next child taking over when
// one closes.
#include <QApplication>
#include <QMenuBar>
#include <QMouseEvent>
#include <QTest>
#include <QToolButton>

#include "FramesFixture.h"
#include "ui/MDIChildWnd.h"
#include "ui/MDIFrameWnd.h"
#include "ui/Menu.h"
#include "ui/StatusBar.h"

namespace mdi_test {

struct Event {
  std::string what;  // "on", "off", "pos"
  CWnd* wnd;
  bool maximized;
  bool operator==(const Event&) const = default;
};
std::vector<Event>& Events() {
  static std::vector<Event> events;
  return events;
}

class CSheetFrame : public CMDIChildWnd {
  DECLARE_DYNCREATE(CSheetFrame)
protected:
  afx_msg LRESULT OnActivateMsg(WPARAM wParam, LPARAM lParam) {
    Events().push_back({reinterpret_cast<HWND>(lParam) == m_hWnd ? "on" : "off", this, false});
    return OnMDIActivateMessage(wParam, lParam);
  }
  afx_msg void OnWindowPosChanging(WINDOWPOS*) { Events().push_back({"pos", this, (GetStyle() & WS_MAXIMIZE) != 0}); }
  afx_msg void OnChild() { RouteLog().push_back("child"); }
  DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CSheetFrame, CMDIChildWnd)
BEGIN_MESSAGE_MAP(CSheetFrame, CMDIChildWnd)
  ON_MESSAGE(WM_MDIACTIVATE, OnActivateMsg)
  ON_WM_WINDOWPOSCHANGING()
  ON_COMMAND(ID_TEST_CHILD, OnChild)
END_MESSAGE_MAP()

class MdiTest : public UiTest {
protected:
  void SetUp() override {
    UiTest::SetUp();
    Events().clear();
    RouteLog().clear();
    m_main = new CMDIFrameWnd;
    ASSERT_TRUE(m_main->LoadFrame(IDR_MDIFRAME));
    m_app.m_pMainWnd = m_main;
    m_main->ShowWindow(SW_SHOW);
    m_template = new CMultiDocTemplate(IDR_DOCTYPE, RUNTIME_CLASS(CTextDoc), RUNTIME_CLASS(CSheetFrame),
                                       RUNTIME_CLASS(CTextView));
    m_app.AddDocTemplate(m_template);
  }
  CSheetFrame* NewSheet() {
    m_app.OnFileNew();
    return dynamic_cast<CSheetFrame*>(m_main->MDIGetActive());
  }
  CRect ClientRect() const {
    CRect r;
    ::GetClientRect(m_main->m_hWndMDIClient, &r);
    return r;
  }
  static CRect RectInClient(CWnd* child) {
    CRect r;
    child->GetWindowRect(&r);
    child->GetParent()->ScreenToClient(&r);
    return r;
  }
  // Where caption button n (0 close, 1 maximize, 2 minimize or restore)
  // of a child frame is, and a point on its caption's text.
  static QPoint CaptionButton(CWnd* child, int n) {
    int b = ::GetSystemMetrics(SM_CXFRAME), side = ::GetSystemMetrics(SM_CYCAPTION) - 4;
    int right = child->GetFrameQWidget()->width() - b - 1;
    return QPoint(right - (n + 1) * (side + 2) + side / 2, b + 2 + side / 2);
  }
  static QPoint OnCaption() { return QPoint(30, ::GetSystemMetrics(SM_CXFRAME) + 6); }
  QMenuBar* Bar() const { return m_main->GetFrameQWidget()->findChild<QMenuBar*>(); }
  // Drags with the left button on a widget from one point to another.
  static void Drag(QWidget* w, QPoint from, QPoint to) {
    QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, from);
    QMouseEvent move(QEvent::MouseMove, QPointF(to), w->mapToGlobal(QPointF(to)), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &move);
    QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, to);
  }
  CTestApp m_app;
  CMDIFrameWnd* m_main = nullptr;
  CMultiDocTemplate* m_template = nullptr;
};

CString Text(CWnd* w) {
  CString s;
  w->GetWindowText(s);
  return s;
}

TEST_F(MdiTest, ActivationGoesToTheDeactivatedChildFirstAndSwapsTheMenu) {
  EXPECT_EQ(m_main->GetMenu()->m_hMenu, m_main->m_hMenuDefault);
  CSheetFrame* a = NewSheet();
  CSheetFrame* b = NewSheet();
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(Text(a), "Sheet1");
  EXPECT_EQ(Text(b), "Sheet2");
  EXPECT_EQ(Text(m_main), "Sheet2 - Multi");
  // The template's shared menu stands in for the frame's.
  EXPECT_EQ(m_main->GetMenu()->m_hMenu, m_template->m_hMenuShared);

  Events().clear();
  m_main->MDIActivate(a);
  EXPECT_EQ(Events(), (std::vector<Event>{{"off", b, false}, {"on", a, false}}));
  EXPECT_EQ(m_main->MDIGetActive(), a);

  // Commands reach the active child's view first; its accelerators work.
  m_main->SendMessage(WM_COMMAND, ID_TEST_VIEW);
  EXPECT_EQ(RouteLog(), std::vector<std::string>{"view"});
  RouteLog().clear();
  CView* view = a->GetActiveView();
  ASSERT_NE(view, nullptr);
  view->SetFocus();
  QTest::keyClick(view->GetQWidget(), Qt::Key_K, Qt::ControlModifier);
  EXPECT_EQ(RouteLog(), std::vector<std::string>{"child"});

  // The window menu lists the children, the active one checked, and
  // choosing one activates it.
  CMenu* window = CMenu::FromHandle(m_main->GetWindowMenuPopup(m_template->m_hMenuShared));
  ASSERT_NE(window, nullptr);
  CString item;
  window->GetMenuString(AFX_IDM_FIRST_MDICHILD + 1, item, MF_BYCOMMAND);
  EXPECT_EQ(item, "&2 Sheet2");
  EXPECT_TRUE(window->GetMenuState(AFX_IDM_FIRST_MDICHILD, MF_BYCOMMAND) & MF_CHECKED);
  m_main->SendMessage(WM_COMMAND, AFX_IDM_FIRST_MDICHILD + 1);
  EXPECT_EQ(m_main->MDIGetActive(), b);

  // A click in a child's view brings the child up.
  m_main->MDITile(MDITILE_VERTICAL);
  QTest::mouseClick(a->GetActiveView()->GetQWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
  EXPECT_EQ(m_main->MDIGetActive(), a);
  m_main->MDIActivate(b);

  // Closing the active child brings up the next; the last one gone gives
  // the frame its own menu back.
  b->SendMessage(WM_CLOSE);
  EXPECT_EQ(m_main->MDIGetActive(), a);
  EXPECT_EQ(m_app.GetOpenDocumentCount(), 1);
  a->MDIDestroy();
  EXPECT_EQ(m_main->MDIGetActive(), nullptr);
  EXPECT_EQ(m_main->GetMenu()->m_hMenu, m_main->m_hMenuDefault);
  EXPECT_EQ(Text(m_main), "Multi");
}

TEST_F(MdiTest, MaximizeIsAnnouncedAndPassesToTheNextChild) {
  CSheetFrame* a = NewSheet();
  CSheetFrame* b = NewSheet();
  Events().clear();
  b->MDIMaximize();
  EXPECT_EQ(Events(), (std::vector<Event>{{"pos", b, true}}));
  EXPECT_EQ(RectInClient(b), ClientRect());
  BOOL maximized = FALSE;
  EXPECT_EQ(m_main->MDIGetActive(&maximized), b);
  EXPECT_TRUE(maximized);
  EXPECT_EQ(Text(m_main), "Multi - [Sheet2]");
  // A caption the child sets after its title update (as a frame that adds
  // to its document's title does) shows in the frame's at once.
  b->SetWindowText("Server: Sheet2");
  EXPECT_EQ(Text(m_main), "Multi - [Server: Sheet2]");
  b->OnUpdateFrameTitle(TRUE);
  EXPECT_EQ(Text(m_main), "Multi - [Sheet2]");

  Events().clear();
  a->MDIActivate();
  EXPECT_EQ(Events(), (std::vector<Event>{{"pos", b, false}, {"pos", a, true}, {"off", b, false}, {"on", a, false}}));
  // A new child comes up maximized after a maximized one.
  CSheetFrame* c = NewSheet();
  EXPECT_TRUE(c->GetStyle() & WS_MAXIMIZE);
  EXPECT_FALSE(a->GetStyle() & WS_MAXIMIZE);

  Events().clear();
  c->MDIRestore();
  EXPECT_EQ(Events(), (std::vector<Event>{{"pos", c, false}}));
  EXPECT_NE(RectInClient(c), ClientRect());
  m_main->MDIGetActive(&maximized);
  EXPECT_FALSE(maximized);

  // ActivateFrame(SW_SHOWMAXIMIZED) maximizes a frame as it shows.
  c->ActivateFrame(SW_SHOWMAXIMIZED);
  EXPECT_TRUE(c->GetStyle() & WS_MAXIMIZE);
}

TEST_F(MdiTest, CascadeAndTileArrangeEveryChild) {
  CSheetFrame* a = NewSheet();
  CSheetFrame* b = NewSheet();
  CSheetFrame* c = NewSheet();
  m_main->MDIActivate(b);
  m_main->MDICascade();
  // The active child is last, on top; each a step down and right.
  CRect rb = RectInClient(b), ra = RectInClient(a), rc = RectInClient(c);
  int step = rb.top - rc.top;
  EXPECT_GT(step, 0);
  EXPECT_EQ(rb.left - rc.left, step);
  EXPECT_EQ(rc.top - ra.top, step);
  EXPECT_EQ(ra.Size(), rb.Size());

  m_main->MDITile(MDITILE_HORIZONTAL);
  CRect client = ClientRect();
  std::vector<LONG> tops;
  for (CWnd* w : {static_cast<CWnd*>(a), static_cast<CWnd*>(b), static_cast<CWnd*>(c)}) {
    CRect r = RectInClient(w);
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.Width(), client.Width());
    tops.push_back(r.top);
  }
  std::sort(tops.begin(), tops.end());
  EXPECT_EQ(tops, (std::vector<LONG>{0, client.Height() / 3, client.Height() * 2 / 3}));

  // The Window command does the same through the frame.
  m_main->SendMessage(WM_COMMAND, ID_WINDOW_TILE_VERT);
  EXPECT_EQ(RectInClient(b).Height(), client.Height());
}

TEST_F(MdiTest, CaptionButtonsCloseMaximizeRestoreAndMove) {
  CSheetFrame* a = NewSheet();
  CSheetFrame* b = NewSheet();
  m_main->MDICascade();
  QWidget* frame = b->GetFrameQWidget();
  ASSERT_NE(frame, nullptr);
  // The view starts below the caption.
  CRect view, outer;
  b->GetActiveView()->GetWindowRect(&view);
  b->GetWindowRect(&outer);
  EXPECT_GE(view.top - outer.top, ::GetSystemMetrics(SM_CYCAPTION));

  Events().clear();
  QTest::mouseClick(frame, Qt::LeftButton, Qt::NoModifier, CaptionButton(b, 1));  // maximize
  EXPECT_TRUE(b->GetStyle() & WS_MAXIMIZE);
  EXPECT_EQ(Events(), (std::vector<Event>{{"pos", b, true}}));
  b->SendMessage(WM_SYSCOMMAND, SC_RESTORE);
  EXPECT_FALSE(b->GetStyle() & WS_MAXIMIZE);
  QTest::mouseDClick(frame, Qt::LeftButton, Qt::NoModifier, OnCaption());  // maximize
  EXPECT_TRUE(b->IsZoomed());
  b->MDIRestore();

  // Dragging the caption moves the child, announced first.
  CRect before = RectInClient(b);
  Events().clear();
  Drag(frame, OnCaption(), OnCaption() + QPoint(15, 10));
  EXPECT_EQ(RectInClient(b), CRect(before.left + 15, before.top + 10, before.right + 15, before.bottom + 10));
  ASSERT_FALSE(Events().empty());
  EXPECT_EQ(Events().front(), (Event{"pos", b, false}));

  // Dragging a corner of the frame sizes it; the opposite corner stays.
  before = RectInClient(b);
  Events().clear();
  QPoint corner(frame->width() - 2, frame->height() - 2);
  Drag(frame, corner, corner + QPoint(30, 20));
  EXPECT_EQ(RectInClient(b), CRect(before.left, before.top, before.right + 30, before.bottom + 20));
  ASSERT_FALSE(Events().empty());
  EXPECT_EQ(Events().front(), (Event{"pos", b, false}));
  Drag(frame, QPoint(1, 40), QPoint(-20, 40));  // the left edge
  EXPECT_EQ(RectInClient(b), CRect(before.left - 21, before.top, before.right + 30, before.bottom + 20));
  // No smaller than a caption's room.
  Drag(frame, QPoint(1, 40), QPoint(2000, 40));
  EXPECT_EQ(RectInClient(b).Width(), ::GetSystemMetrics(SM_CXMIN));

  // A click on another child's caption brings it up; its close button closes it.
  QTest::mouseClick(a->GetFrameQWidget(), Qt::LeftButton, Qt::NoModifier, OnCaption());
  EXPECT_EQ(m_main->MDIGetActive(), a);
  HWND ha = a->m_hWnd;
  QTest::mouseClick(a->GetFrameQWidget(), Qt::LeftButton, Qt::NoModifier, CaptionButton(a, 0));
  EXPECT_FALSE(::IsWindow(ha));
  EXPECT_EQ(m_main->MDIGetActive(), b);
}

TEST_F(MdiTest, MaximizedChildLendsTheFrameBarItsSystemMenuAndButtons) {
  CSheetFrame* a = NewSheet();
  CSheetFrame* b = NewSheet();
  ASSERT_NE(a, nullptr);
  CMenu* bar = m_main->GetMenu();
  int items = bar->GetMenuItemCount();
  CString first;
  bar->GetMenuString(0, first, MF_BYPOSITION);
  CRect normal = RectInClient(b);

  b->MDIMaximize();
  EXPECT_TRUE(b->IsZoomed());
  EXPECT_FALSE(a->IsZoomed());
  // The system menu comes first, so the frame's popups move one place on;
  // minimize, restore and close come last.
  ASSERT_EQ(bar->GetMenuItemCount(), items + 4);
  CMenu* sys = bar->GetSubMenu(0);
  ASSERT_NE(sys, nullptr);
  EXPECT_EQ(sys->GetMenuItemID(0), UINT(SC_RESTORE));
  CString shifted;
  bar->GetMenuString(1, shifted, MF_BYPOSITION);
  EXPECT_EQ(shifted, first);
  EXPECT_EQ(bar->GetMenuItemID(items + 1), UINT(SC_MINIMIZE));
  EXPECT_EQ(bar->GetMenuItemID(items + 2), UINT(SC_RESTORE));
  EXPECT_EQ(bar->GetMenuItemID(items + 3), UINT(SC_CLOSE));
  EXPECT_EQ(m_main->GetWindowMenuPopup(bar->m_hMenu), bar->GetSubMenu(items)->m_hMenu);
  // No second caption: the view fills the whole client.
  CRect view, client;
  b->GetActiveView()->GetWindowRect(&view);
  ::GetWindowRect(m_main->m_hWndMDIClient, &client);
  EXPECT_EQ(view.top, client.top + 2);
  EXPECT_EQ(Text(m_main), "Multi - [Sheet2]");

  // The placement keeps the normal rectangle while maximized.
  WINDOWPLACEMENT wp{};
  ASSERT_TRUE(b->GetWindowPlacement(&wp));
  EXPECT_EQ(wp.showCmd, UINT(SW_SHOWMAXIMIZED));
  EXPECT_EQ(CRect(wp.rcNormalPosition), normal);

  // The bar's buttons are the child's: restore takes the items away again.
  ASSERT_NE(Bar(), nullptr);
  EXPECT_NE(Bar()->findChild<QToolButton*>("syscommand-f020"), nullptr);
  EXPECT_NE(Bar()->findChild<QToolButton*>("syscommand-f060"), nullptr);
  auto* restore = Bar()->findChild<QToolButton*>("syscommand-f120");
  ASSERT_NE(restore, nullptr);
  QTest::mouseClick(restore, Qt::LeftButton);
  AfxPumpMessages();
  EXPECT_FALSE(b->IsZoomed());
  EXPECT_EQ(RectInClient(b), normal);
  EXPECT_EQ(m_main->GetMenu()->GetMenuItemCount(), items);
  EXPECT_EQ(Bar()->findChild<QToolButton*>("syscommand-f120"), nullptr);

  // SetWindowPlacement maximizes, and a new normal rectangle given to a
  // maximized child is where it goes back to.
  wp.showCmd = SW_SHOWMAXIMIZED;
  wp.rcNormalPosition = RECT{10, 20, 210, 170};
  ASSERT_TRUE(b->SetWindowPlacement(&wp));
  EXPECT_TRUE(b->IsZoomed());
  EXPECT_EQ(m_main->GetMenu()->GetMenuItemCount(), items + 4);
  wp.rcNormalPosition = RECT{30, 40, 330, 240};
  wp.showCmd = SW_SHOWNORMAL;
  ASSERT_TRUE(b->SetWindowPlacement(&wp));
  EXPECT_FALSE(b->IsZoomed());
  EXPECT_EQ(RectInClient(b), CRect(30, 40, 330, 240));

  // The close item of the bar closes the maximized child; the next one
  // inherits the maximized state and the items.
  b->ShowWindow(SW_SHOWMAXIMIZED);
  EXPECT_TRUE(b->IsZoomed());
  HWND hb = b->m_hWnd;
  m_main->SendMessage(WM_COMMAND, SC_CLOSE);
  EXPECT_FALSE(::IsWindow(hb));
  EXPECT_TRUE(a->IsZoomed());
  EXPECT_EQ(m_main->GetMenu()->GetMenuItemCount(), items + 4);
  a->MDIDestroy();
  EXPECT_EQ(m_main->GetMenu()->GetMenuItemCount(), m_main->GetMenu()->m_hMenu == m_main->m_hMenuDefault ? 2 : items);
  EXPECT_EQ(m_main->GetMenu()->GetSubMenu(0)->GetMenuItemID(0), UINT(ID_FILE_NEW));
}

TEST_F(MdiTest, ControlF6GoesToTheNextChildAndControlF4ClosesIt) {
  CSheetFrame* a = NewSheet();
  CSheetFrame* b = NewSheet();
  ASSERT_EQ(m_main->MDIGetActive(), b);
  auto key = [&](Qt::Key k, Qt::KeyboardModifiers mods) {
    CView* view = m_main->MDIGetActive()->GetActiveView();
    view->SetFocus();
    QTest::keyClick(view->GetQWidget(), k, mods);
  };
  key(Qt::Key_F6, Qt::ControlModifier);
  EXPECT_EQ(m_main->MDIGetActive(), a);
  key(Qt::Key_F6, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(m_main->MDIGetActive(), b);
  HWND hb = b->m_hWnd;
  key(Qt::Key_F4, Qt::ControlModifier);
  EXPECT_FALSE(::IsWindow(hb));
  EXPECT_EQ(m_main->MDIGetActive(), a);
}

TEST_F(MdiTest, MinimizedChildrenKeepARowAtTheBottom) {
  CSheetFrame* a = NewSheet();
  CSheetFrame* b = NewSheet();
  CSheetFrame* c = NewSheet();
  CRect client = ClientRect();
  CRect normal = RectInClient(c);
  int iconHeight = ::GetSystemMetrics(SM_CYCAPTION) + 2 * ::GetSystemMetrics(SM_CYFRAME);

  // The caption's minimize button; the next child comes up.
  QTest::mouseClick(c->GetFrameQWidget(), Qt::LeftButton, Qt::NoModifier, CaptionButton(c, 2));
  EXPECT_TRUE(c->IsIconic());
  EXPECT_EQ(RectInClient(c), CRect(0, client.bottom - iconHeight, 160, client.bottom));
  EXPECT_EQ(m_main->MDIGetActive(), b);
  WINDOWPLACEMENT wp{};
  c->GetWindowPlacement(&wp);
  EXPECT_EQ(wp.showCmd, UINT(SW_SHOWMINIMIZED));
  EXPECT_EQ(CRect(wp.rcNormalPosition), normal);

  // A second one takes the next place in the row; restoring puts a child
  // back where it was.
  a->ShowWindow(SW_MINIMIZE);
  EXPECT_TRUE(a->IsIconic());
  EXPECT_EQ(RectInClient(a), CRect(160, client.bottom - iconHeight, 320, client.bottom));
  QTest::mouseClick(c->GetFrameQWidget(), Qt::LeftButton, Qt::NoModifier, CaptionButton(c, 2));  // restore
  EXPECT_FALSE(c->IsIconic());
  EXPECT_EQ(RectInClient(c), normal);
  EXPECT_EQ(m_main->MDIGetActive(), c);

  // Arrange Icons lines the minimized children up again, by creation.
  c->ShowWindow(SW_MINIMIZE);
  Drag(c->GetFrameQWidget(), OnCaption(), OnCaption() + QPoint(300, -200));
  EXPECT_NE(RectInClient(c).top, client.bottom - iconHeight);
  m_main->SendMessage(WM_COMMAND, ID_WINDOW_ARRANGE);
  EXPECT_EQ(RectInClient(a), CRect(0, client.bottom - iconHeight, 160, client.bottom));
  EXPECT_EQ(RectInClient(c), CRect(160, client.bottom - iconHeight, 320, client.bottom));

  // Tiling leaves the row of icons alone and fills the room above it.
  m_main->MDITile(MDITILE_HORIZONTAL);
  EXPECT_EQ(RectInClient(b), CRect(0, 0, client.Width(), client.bottom - iconHeight));
  EXPECT_TRUE(a->IsIconic());
}

TEST_F(MdiTest, TileMakesAGridOfManyChildren) {
  std::vector<CSheetFrame*> sheets;
  for (int i = 0; i < 5; ++i) sheets.push_back(NewSheet());
  CRect client = ClientRect();
  int w = client.Width(), h = client.Height();
  auto rects = [&] {
    std::vector<CRect> all;
    for (CSheetFrame* f : sheets) all.push_back(RectInClient(f));
    std::sort(all.begin(), all.end(), [](const CRect& x, const CRect& y) { return std::pair(x.left, x.top) < std::pair(y.left, y.top); });
    return all;
  };
  // Vertical: two columns, the last taking the odd one.
  m_main->MDITile(MDITILE_VERTICAL);
  EXPECT_EQ(rects(), (std::vector<CRect>{{0, 0, w / 2, h / 2}, {0, h / 2, w / 2, h}, {w / 2, 0, w, h / 3},
                                         {w / 2, h / 3, w, h * 2 / 3}, {w / 2, h * 2 / 3, w, h}}));
  // Horizontal: the same turned, rows first.
  m_main->MDITile(MDITILE_HORIZONTAL);
  EXPECT_EQ(rects(), (std::vector<CRect>{{0, 0, w / 2, h / 2}, {0, h / 2, w / 3, h}, {w / 3, h / 2, w * 2 / 3, h},
                                         {w / 2, 0, w, h / 2}, {w * 2 / 3, h / 2, w, h}}));
}

TEST_F(MdiTest, ClientScrollsToChildrenOutsideIt) {
  // A frame asking for scroll bars lends them to its client.
  CMDIFrameWnd* frame = m_main;
  frame->DestroyWindow();
  m_main = new CMDIFrameWnd;
  m_app.m_pMainWnd = m_main;
  ASSERT_TRUE(m_main->LoadFrame(IDR_MDIFRAME, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE | WS_HSCROLL | WS_VSCROLL));
  m_main->ShowWindow(SW_SHOW);
  CSheetFrame* a = NewSheet();
  ASSERT_NE(a, nullptr);
  CWnd* client = CWnd::FromHandle(m_main->m_hWndMDIClient);
  EXPECT_FALSE(client->GetStyle() & (WS_HSCROLL | WS_VSCROLL));

  // Dragged half out to the right: a horizontal bar, no vertical one.
  CRect before = RectInClient(a);
  int out = ClientRect().Width() - before.left;
  Drag(a->GetFrameQWidget(), OnCaption(), OnCaption() + QPoint(out - before.Width() / 2, 0));
  EXPECT_TRUE(client->GetStyle() & WS_HSCROLL);
  EXPECT_FALSE(client->GetStyle() & WS_VSCROLL);
  SCROLLINFO si{sizeof si, SIF_ALL, 0, 0, 0, 0, 0};
  ASSERT_TRUE(client->GetScrollInfo(SB_HORZ, &si));
  EXPECT_EQ(si.nPos, 0);
  EXPECT_EQ(int(si.nPage), ClientRect().Width());
  EXPECT_EQ(si.nMax + 1, RectInClient(a).right);

  // A line moves the children, not the client.
  CRect out1 = RectInClient(a);
  client->SendMessage(WM_HSCROLL, SB_LINEDOWN);
  int line = ::GetSystemMetrics(SM_CYCAPTION) + ::GetSystemMetrics(SM_CYFRAME);
  EXPECT_EQ(RectInClient(a), CRect(out1.left - line, out1.top, out1.right - line, out1.bottom));
  ASSERT_TRUE(client->GetScrollInfo(SB_HORZ, &si));
  EXPECT_EQ(si.nMax + 1, RectInClient(a).right);
  // Scrolling to the end brings the child's right edge to the client's;
  // everything fits again and the bar goes.
  client->SendMessage(WM_HSCROLL, SB_BOTTOM);
  EXPECT_EQ(RectInClient(a).right, ClientRect().right);
  EXPECT_FALSE(client->GetStyle() & WS_HSCROLL);
  // The frame lent its bars: it has none itself.
  EXPECT_FALSE(m_main->GetStyle() & (WS_HSCROLL | WS_VSCROLL));
}

// A child frame has none of the main frame's bars: the View menu's bar
// items pass from the active child to the main frame, which checks them.
TEST_F(MdiTest, BarMenuItemsAreTheMainFramesWhileAChildIsActive) {
  CStatusBar status;
  ASSERT_TRUE(status.Create(m_main, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, AFX_IDW_STATUS_BAR));
  m_main->RecalcLayout();
  ASSERT_NE(NewSheet(), nullptr);
  struct Probe : CCmdUI {
    int checked = -1;
    void SetCheck(int n) override { checked = n; }
  };
  for (BOOL bShown : {TRUE, FALSE}) {
    m_main->ShowControlBar(&status, bShown, FALSE);
    Probe probe;
    probe.m_nID = ID_VIEW_STATUS_BAR;
    EXPECT_TRUE(probe.DoUpdate(m_main, TRUE));
    EXPECT_EQ(probe.checked, bShown ? 1 : 0);
  }
  status.DestroyWindow();
}

}  // namespace mdi_test
