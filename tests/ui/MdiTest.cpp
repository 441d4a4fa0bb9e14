// MDI: activation messages in the platform's order, the child's menu on the
// frame's bar, maximizing seen by WM_WINDOWPOSCHANGING, cascade and tile,
// the window menu, and the next child taking over when one closes.
#include <QApplication>
#include <QMouseEvent>
#include <QTest>

#include "FramesFixture.h"
#include "ui/MDIChildWnd.h"
#include "ui/MDIFrameWnd.h"
#include "ui/Menu.h"

namespace {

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
  int w = frame->width(), side = ::GetSystemMetrics(SM_CYCAPTION) - 4;
  // The view starts below the caption.
  CRect view, outer;
  b->GetActiveView()->GetWindowRect(&view);
  b->GetWindowRect(&outer);
  EXPECT_GE(view.top - outer.top, ::GetSystemMetrics(SM_CYCAPTION));

  Events().clear();
  QTest::mouseClick(frame, Qt::LeftButton, Qt::NoModifier, QPoint(w - 8 - side, 4));  // maximize
  EXPECT_TRUE(b->GetStyle() & WS_MAXIMIZE);
  EXPECT_EQ(Events(), (std::vector<Event>{{"pos", b, true}}));
  QTest::mouseDClick(frame, Qt::LeftButton, Qt::NoModifier, QPoint(20, 4));  // restore
  EXPECT_FALSE(b->GetStyle() & WS_MAXIMIZE);

  // Dragging the caption moves the child, announced first.
  CRect before = RectInClient(b);
  Events().clear();
  QTest::mousePress(frame, Qt::LeftButton, Qt::NoModifier, QPoint(20, 4));
  QMouseEvent move(QEvent::MouseMove, QPointF(35, 14), frame->mapToGlobal(QPointF(35, 14)), Qt::NoButton,
                   Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(frame, &move);
  QTest::mouseRelease(frame, Qt::LeftButton, Qt::NoModifier, QPoint(35, 14));
  EXPECT_EQ(RectInClient(b), CRect(before.left + 15, before.top + 10, before.right + 15, before.bottom + 10));
  ASSERT_FALSE(Events().empty());
  EXPECT_EQ(Events().front(), (Event{"pos", b, false}));

  // A click on another child's caption brings it up; its close button closes it.
  QTest::mouseClick(a->GetFrameQWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 4));
  EXPECT_EQ(m_main->MDIGetActive(), a);
  HWND ha = a->m_hWnd;
  QTest::mouseClick(a->GetFrameQWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(a->GetFrameQWidget()->width() - 6, 4));
  EXPECT_FALSE(::IsWindow(ha));
  EXPECT_EQ(m_main->MDIGetActive(), b);
}

}  // namespace
