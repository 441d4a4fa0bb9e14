// Control bars: the status bar's message pane and indicators, the toolbar's
// buttons sending commands and following update handlers, and the frame's
// layout of bars around the view.
#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QRubberBand>
#include <QGuiApplication>
#include <QScreen>
#include <QHelpEvent>
#include <QImage>
#include <QToolTip>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "FramesFixture.h"
#include "gannock/CustToolBar.h"
#include "tests/win32/TestSupport.h"
#include "ui/CommCtrl.h"
#include "ui/MiniDockFrameWnd.h"
#include "ui/StatusBar.h"
#include "ui/ToolBar.h"

namespace bars_test {

const UINT kIndicators[] = {ID_SEPARATOR, ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL};

// A tool bar whose pictures are grey squares with a black mark in each.
class CPictureBar : public CToolBar {
public:
  void MarkedPictures() {
    std::vector<uint32_t> bits(size_t(48 * 15), 0xFFC0C0C0u);
    for (int n = 0; n < 3; ++n)
      for (int y = 4; y < 11; ++y)
        for (int x = 4; x < 12; ++x) bits[size_t(y * 48 + n * 16 + x)] = 0xFF000000u;
    m_bitmap.DeleteObject();
    m_bitmap.CreateBitmap(48, 15, 1, 32, bits.data());
    Invalidate();
  }
};

class CBarFrame : public CTestFrame {
  DECLARE_DYNCREATE(CBarFrame)
public:
  CPictureBar m_toolBar;
  CStatusBar m_statusBar;

protected:
  afx_msg int OnCreate(LPCREATESTRUCT lpcs) {
    if (CTestFrame::OnCreate(lpcs) == -1) return -1;
    if (!m_toolBar.CreateEx(this) || !m_toolBar.LoadToolBar(IDR_FRAME)) return -1;
    if (!m_statusBar.Create(this) || !m_statusBar.SetIndicators(kIndicators, 4)) return -1;
    EnableDocking(CBRS_ALIGN_ANY);
    m_toolBar.EnableDocking(CBRS_ALIGN_ANY);
    DockControlBar(&m_toolBar);
    return 0;
  }
  // The frame answers the tip of one command itself.
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override {
    auto* tt = reinterpret_cast<TOOLTIPTEXTA*>(lParam);
    if (tt->hdr.code == TTN_NEEDTEXTA && tt->hdr.idFrom == ID_TEST_NONE) {
      std::strcpy(tt->szText, "從框架來的提示");
      return TRUE;
    }
    return CTestFrame::OnNotify(wParam, lParam, pResult);
  }
  DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CBarFrame, CTestFrame)
BEGIN_MESSAGE_MAP(CBarFrame, CTestFrame)
  ON_WM_CREATE()
END_MESSAGE_MAP()

class BarsTest : public UiTest {
protected:
  void SetUp() override {
    UiTest::SetUp();
    RouteLog().clear();
    g_frameCommandEnabled = TRUE;
    m_app.AddDocTemplate(new CSingleDocTemplate(IDR_FRAME, RUNTIME_CLASS(CTextDoc), RUNTIME_CLASS(CBarFrame),
                                                RUNTIME_CLASS(CTextView)));
    m_app.OnFileNew();
    m_frame = dynamic_cast<CBarFrame*>(m_app.m_pMainWnd);
    ASSERT_NE(m_frame, nullptr);
    AfxPumpMessages();
  }
  CRect InFrame(CWnd* w) const {
    CRect r;
    w->GetWindowRect(&r);
    m_frame->ScreenToClient(&r);
    return r;
  }
  CTestApp m_app;
  CBarFrame* m_frame = nullptr;
};

TEST_F(BarsTest, StatusBarShowsMessagesAndKeyIndicators) {
  CStatusBar& bar = m_frame->m_statusBar;
  // The idle prompt comes once the frame is up.
  EXPECT_EQ(bar.GetPaneText(0), "備妥");
  m_frame->SetMessageText("Copying");
  EXPECT_EQ(bar.GetPaneText(0), "Copying");
  // A command's prompt is its string up to the '\n'.
  m_frame->SendMessage(WM_SETMESSAGESTRING, ID_TEST_FRAME);
  EXPECT_EQ(bar.GetPaneText(0), "Runs the frame's command");
  EXPECT_EQ(bar.CommandToIndex(ID_INDICATOR_NUM), 2);
  EXPECT_EQ(bar.GetItemID(3), UINT(ID_INDICATOR_SCRL));
  EXPECT_EQ(bar.GetPaneText(1), "CAP");

  // Pointing at a menu item shows its prompt; closing the menu, the idle one.
  auto* menuBar = m_frame->GetFrameQWidget()->findChild<QMenuBar*>();
  ASSERT_NE(menuBar, nullptr);
  QMenu* file = menuBar->actions().at(0)->menu();
  ASSERT_NE(file, nullptr);
  Q_EMIT file->aboutToShow();
  QAction* frameCommand = nullptr;
  for (QAction* a : file->actions())
    if (a->text() == "Frame command") frameCommand = a;
  ASSERT_NE(frameCommand, nullptr);
  frameCommand->hover();
  EXPECT_EQ(bar.GetPaneText(0), "Runs the frame's command");
  Q_EMIT file->aboutToHide();
  EXPECT_EQ(bar.GetPaneText(0), "備妥");

  // At idle an indicator is enabled exactly while its key is toggled on.
  m_app.OnIdle(0);
  EXPECT_EQ((bar.GetPaneStyle(1) & SBPS_DISABLED) == 0, (::GetKeyState(VK_CAPITAL) & 1) != 0);
  QTest::keyClick(m_frame->GetActiveView()->GetQWidget(), Qt::Key_CapsLock);
  m_app.OnIdle(0);
  EXPECT_EQ((bar.GetPaneStyle(1) & SBPS_DISABLED) == 0, (::GetKeyState(VK_CAPITAL) & 1) != 0);
  QTest::keyClick(m_frame->GetActiveView()->GetQWidget(), Qt::Key_CapsLock);

  bar.SetPaneInfo(2, ID_INDICATOR_NUM, SBPS_POPOUT, 50);
  UINT id = 0, style = 0;
  int width = 0;
  bar.GetPaneInfo(2, id, style, width);
  EXPECT_EQ(width, 50);
  EXPECT_EQ(style, UINT(SBPS_POPOUT));
}

TEST_F(BarsTest, BarsTakeTheEdgesAndTheViewTheRest) {
  CView* view = m_frame->GetActiveView();
  CRect client, tool = InFrame(&m_frame->m_toolBar), status = InFrame(&m_frame->m_statusBar), pane = InFrame(view);
  m_frame->GetClientRect(&client);
  EXPECT_EQ(tool.top, 0);
  EXPECT_EQ(pane.top, tool.bottom);
  EXPECT_EQ(pane.bottom, status.top);
  EXPECT_EQ(status.bottom, client.bottom);
  EXPECT_EQ(status.Width(), client.Width());

  // View > Toolbar hides it, and the view takes its room.
  m_frame->SendMessage(WM_COMMAND, ID_VIEW_TOOLBAR);
  EXPECT_FALSE(m_frame->m_toolBar.IsWindowVisible());
  EXPECT_EQ(InFrame(view).top, 0);
  // Its menu item shows whether the bar is there.
  struct CCheck : CCmdUI {
    int checked = -1;
    void Enable(BOOL) override {}
    void SetCheck(int n) override { checked = n; }
    void SetRadio(BOOL) override {}
    void SetText(LPCSTR) override {}
  } check;
  check.m_nID = ID_VIEW_TOOLBAR;
  check.DoUpdate(m_frame, FALSE);
  EXPECT_EQ(check.checked, 0);
  check.m_nID = ID_VIEW_STATUS_BAR;
  check.DoUpdate(m_frame, FALSE);
  EXPECT_EQ(check.checked, 1);

  // Which bars show survives in the profile.
  ScopedConfigDir cfg;
  m_frame->SaveBarState("Layout");
  m_frame->ShowControlBar(&m_frame->m_toolBar, TRUE, FALSE);
  EXPECT_TRUE(m_frame->m_toolBar.IsWindowVisible());
  m_frame->LoadBarState("Layout");
  EXPECT_FALSE(m_frame->m_toolBar.IsWindowVisible());
  EXPECT_TRUE(m_frame->m_statusBar.IsWindowVisible());
  EXPECT_EQ(InFrame(view).top, 0);
}

TEST_F(BarsTest, ToolBarButtonsSendCommandsUnlessDisabled) {
  CToolBar& bar = m_frame->m_toolBar;
  ASSERT_EQ(bar.GetCount(), 4);
  EXPECT_EQ(bar.CommandToIndex(ID_TEST_FRAME), 2);
  EXPECT_TRUE(bar.GetButtonStyle(1) & TBBS_SEPARATOR);
  auto click = [&](int index) {
    CRect r;
    bar.GetItemRect(index, &r);
    QTest::mouseClick(bar.GetQWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(r.CenterPoint().x, r.CenterPoint().y));
  };
  m_app.OnIdle(0);
  const struct {
    int index;
    bool enabled;
  } states[] = {{0, true}, {2, true}, {3, false}};  // ID_TEST_NONE has no handler
  for (const auto& s : states) EXPECT_EQ((bar.GetButtonStyle(s.index) & TBBS_DISABLED) == 0, s.enabled) << s.index;
  EXPECT_TRUE(bar.GetButtonStyle(2) & TBBS_CHECKED);

  click(2);
  EXPECT_EQ(RouteLog(), std::vector<std::string>{"frame"});
  RouteLog().clear();
  click(3);
  EXPECT_TRUE(RouteLog().empty());

  // Disabled by its update handler, the button does nothing.
  g_frameCommandEnabled = FALSE;
  m_app.OnIdle(0);
  EXPECT_TRUE(bar.GetButtonStyle(2) & TBBS_DISABLED);
  click(2);
  EXPECT_TRUE(RouteLog().empty());

  CToolBar other;
  ASSERT_TRUE(other.Create(m_frame, WS_CHILD | CBRS_TOP, 0xE8F0));
  EXPECT_FALSE(other.LoadToolBar(9999));
  other.DestroyWindow();
}

TEST_F(BarsTest, ToolBarShowsTipsPromptsHoverAndGreyedPictures) {
  CPictureBar& bar = m_frame->m_toolBar;
  bar.MarkedPictures();
  CStatusBar& status = m_frame->m_statusBar;
  bar.SetBarStyle(bar.GetBarStyle() | CBRS_TOOLTIPS | CBRS_FLYBY);
  m_app.OnIdle(0);
  ASSERT_TRUE(bar.GetButtonStyle(3) & TBBS_DISABLED);  // no handler
  QWidget* w = bar.GetQWidget();
  auto rectOf = [&](int index) {
    CRect r;
    bar.GetItemRect(index, &r);
    return QRect(r.left, r.top, r.Width(), r.Height());
  };
  auto color = [](int index) {
    COLORREF c = ::GetSysColor(index);
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
  };
  QColor face = color(COLOR_BTNFACE), light = color(COLOR_BTNHIGHLIGHT), shadow = color(COLOR_BTNSHADOW);

  // The tip Qt shows when the pointer rests at a point of the bar.
  // A tip still fading out from an earlier point is not this point's: only
  // a tip label shown near the point counts.
  auto tipAt = [&](QPoint p) {
    QToolTip::hideText();
    for (int i = 0; i < 100 && QToolTip::isVisible(); ++i) QTest::qWait(20);
    const QPoint global = w->mapToGlobal(p);
    QHelpEvent e(QEvent::ToolTip, p, global);
    QApplication::sendEvent(w, &e);
    if (!QToolTip::isVisible()) return QString();
    for (QWidget* top : QApplication::topLevelWidgets())
      if (top->isVisible() && top->inherits("QTipLabel") && (top->geometry().topLeft() - global).manhattanLength() < 64)
        return QToolTip::text();
    return QString();
  };

  // Pointing at a button: its tip, its prompt, and it stands out.
  QRect r0 = rectOf(0);
  QRect r2 = rectOf(2);
  QTest::mouseMove(w, r2.center());
  EXPECT_EQ(status.GetPaneText(0), "Runs the frame's command");
  // Qt shows a tip by itself once the pointer has rested; on a slow machine
  // that tip (button 2's) could arrive while the table below asks another
  // button. The pointer rests on an empty end of the bar instead.
  const QPoint away(w->width() - 2, w->height() / 2);
  for (int i = 0; i < bar.GetCount(); ++i) ASSERT_FALSE(rectOf(i).contains(away)) << i;
  QTest::mouseMove(w, away);
  // A tip is asked of the frame; without its answer, the command's string
  // after the '\n' is the tip.
  const struct {
    int index;
    const char* tip;
  } tips[] = {{2, "Frame command"}, {3, "從框架來的提示"}, {1, ""}};
  for (const auto& t : tips) EXPECT_EQ(tipAt(rectOf(t.index).center()), QString::fromUtf8(t.tip)) << t.index;
  bar.SetBarStyle(bar.GetBarStyle() & ~DWORD(CBRS_TOOLTIPS));
  EXPECT_EQ(tipAt(r2.center()), QString());
  bar.SetBarStyle(bar.GetBarStyle() | CBRS_TOOLTIPS);
  QToolTip::hideText();
  // A disabled button does not stand out.
  QRect r3 = rectOf(3);
  QTest::mouseMove(w, r3.center());
  QImage shot = w->grab().toImage();
  EXPECT_EQ(QColor(shot.pixel(r3.topLeft())), face);
  QTest::mouseMove(w, r0.center());
  shot = w->grab().toImage();
  EXPECT_EQ(QColor(shot.pixel(r0.topLeft())), light);
  EXPECT_EQ(QColor(shot.pixel(r0.bottomRight())), shadow);

  // The disabled picture is its image etched: only face, highlight and
  // shadow, with ink inside the picture, not an empty outline.
  QRect inside = r3.adjusted(4, 4, -4, -4);
  int ink = 0;
  for (int y = inside.top(); y <= inside.bottom(); ++y)
    for (int x = inside.left(); x <= inside.right(); ++x) {
      QColor c(shot.pixel(x, y));
      EXPECT_TRUE(c == face || c == light || c == shadow) << x << "," << y;
      if (c == shadow) ++ink;
    }
  EXPECT_GT(ink, 10);

  // Leaving the bar takes the highlight, the tip and the prompt away.
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(w, &leave);
  AfxPumpMessages();
  EXPECT_EQ(status.GetPaneText(0), "備妥");
  shot = w->grab().toImage();
  EXPECT_EQ(QColor(shot.pixel(r0.topLeft())), face);
}

TEST_F(BarsTest, BarDocksOnEverySideFloatsAndComesBackFromTheProfile) {
  ScopedConfigDir cfg;
  CPictureBar& bar = m_frame->m_toolBar;
  CView* view = m_frame->GetActiveView();
  CRect client;
  m_frame->GetClientRect(&client);
  auto click = [&](int index) {
    CRect r;
    bar.GetItemRect(index, &r);
    QTest::mouseClick(bar.GetQWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(r.CenterPoint().x, r.CenterPoint().y));
  };

  // Each side: the bar takes its edge, the view the rest, and the buttons
  // run along the edge.
  const struct {
    UINT side;
    bool upright;
  } sides[] = {{AFX_IDW_DOCKBAR_LEFT, true},
               {AFX_IDW_DOCKBAR_RIGHT, true},
               {AFX_IDW_DOCKBAR_BOTTOM, false},
               {AFX_IDW_DOCKBAR_TOP, false}};
  for (const auto& s : sides) {
    m_frame->DockControlBar(&bar, s.side);
    CRect tool = InFrame(&bar), pane = InFrame(view), status = InFrame(&m_frame->m_statusBar);
    EXPECT_EQ(bar.GetDockBarID(), s.side);
    EXPECT_EQ(bar.IsVertDocked(), BOOL(s.upright));
    CRect first, last;
    bar.GetItemRect(0, &first);
    bar.GetItemRect(2, &last);
    if (s.upright) {
      EXPECT_EQ(first.left, last.left);
      EXPECT_GT(last.top, first.bottom);
      EXPECT_EQ(tool.top, 0);
      EXPECT_EQ(tool.bottom, status.top);  // the status bar keeps the whole width
      EXPECT_EQ(tool.Width(), bar.CalcFixedLayout(FALSE, FALSE).cx);
      EXPECT_EQ(s.side == AFX_IDW_DOCKBAR_LEFT ? pane.left : client.right - pane.right, tool.Width());
    } else {
      EXPECT_EQ(first.top, last.top);
      EXPECT_EQ(tool.Width(), client.Width());
      EXPECT_EQ(s.side == AFX_IDW_DOCKBAR_TOP ? pane.top : status.top - pane.bottom, tool.Height());
    }
  }

  // Docked left, a button still sends its command; that layout is saved.
  m_frame->DockControlBar(&bar, AFX_IDW_DOCKBAR_LEFT);
  click(2);
  EXPECT_EQ(RouteLog(), std::vector<std::string>{"frame"});
  RouteLog().clear();
  m_frame->SaveBarState("Docked");

  // Floating: a small frame at the point holds the bar; the view takes the
  // whole width; the buttons still work for the frame and follow its
  // update handlers.
  m_frame->FloatControlBar(&bar, CPoint(300, 200));
  ASSERT_TRUE(bar.IsFloating());
  auto* mini = dynamic_cast<CMiniDockFrameWnd*>(bar.GetParent());
  ASSERT_NE(mini, nullptr);
  CRect miniRect;
  mini->GetWindowRect(&miniRect);
  EXPECT_EQ(miniRect.TopLeft(), CPoint(300, 200));
  EXPECT_EQ(miniRect.Width(), bar.CalcFixedLayout(FALSE, TRUE).cx + 2 * CMiniDockFrameWnd::kBorder);
  EXPECT_TRUE(mini->IsWindowVisible());
  EXPECT_EQ(InFrame(view).left, 0);
  EXPECT_EQ(m_frame->GetControlBar(AFX_IDW_TOOLBAR), &bar);
  click(2);
  EXPECT_EQ(RouteLog(), std::vector<std::string>{"frame"});
  RouteLog().clear();
  g_frameCommandEnabled = FALSE;
  m_app.OnIdle(0);
  EXPECT_TRUE(bar.GetButtonStyle(2) & TBBS_DISABLED);
  g_frameCommandEnabled = TRUE;
  m_frame->SaveBarState("Floating");

  // Back from the profile: docked left, then floating where it was.
  m_frame->LoadBarState("Docked");
  EXPECT_FALSE(bar.IsFloating());
  EXPECT_EQ(bar.GetParent(), m_frame);
  EXPECT_EQ(bar.GetDockBarID(), UINT(AFX_IDW_DOCKBAR_LEFT));
  EXPECT_EQ(InFrame(view).left, InFrame(&bar).right);
  m_frame->LoadBarState("Floating");
  ASSERT_TRUE(bar.IsFloating());
  bar.GetParent()->GetWindowRect(&miniRect);
  EXPECT_EQ(miniRect.TopLeft(), CPoint(300, 200));

  // A double click on the small frame's caption docks the bar where it was
  // last docked.
  QTest::mouseDClick(bar.GetParent()->GetQWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 5));
  AfxPumpMessages();
  EXPECT_FALSE(bar.IsFloating());
  EXPECT_EQ(bar.GetDockBarID(), UINT(AFX_IDW_DOCKBAR_LEFT));

  // The close box hides a floating bar, and the layout remembers it.
  m_frame->FloatControlBar(&bar, CPoint(320, 220));
  mini = dynamic_cast<CMiniDockFrameWnd*>(bar.GetParent());
  ASSERT_NE(mini, nullptr);
  CRect mc;
  mini->GetClientRect(&mc);
  QTest::mouseClick(mini->GetQWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(mc.right - 8, 8));
  EXPECT_FALSE(bar.IsVisible());
  EXPECT_FALSE(mini->IsWindowVisible());
  m_frame->SaveBarState("Closed");
  m_frame->ShowControlBar(&bar, TRUE, FALSE);
  EXPECT_TRUE(mini->IsWindowVisible());
  m_frame->LoadBarState("Closed");
  EXPECT_FALSE(bar.IsVisible());
  m_frame->ShowControlBar(&bar, TRUE, FALSE);

  // A damaged layout is passed over: no side, a bar that does not exist, a
  // floating position far off the screen, an absurd count.
  CWinApp* app = AfxGetApp();
  app->WriteProfileInt("Bad-Summary", "Bars", 2000000000);
  app->WriteProfileInt("Bad-Bar0", "BarID", 0xE8F7);
  app->WriteProfileInt("Bad-Bar1", "BarID", AFX_IDW_TOOLBAR);
  app->WriteProfileInt("Bad-Bar1", "DockBarID", 12345);
  m_frame->LoadBarState("Bad");
  EXPECT_TRUE(bar.IsFloating());
  app->WriteProfileInt("Bad-Bar1", "Floating", 1);
  app->WriteProfileInt("Bad-Bar1", "XPos", -900000);
  app->WriteProfileInt("Bad-Bar1", "YPos", 900000);
  m_frame->LoadBarState("Bad");
  bar.GetParent()->GetWindowRect(&miniRect);
  QRect desk = QGuiApplication::primaryScreen()->availableGeometry();
  EXPECT_TRUE(desk.contains(QPoint(miniRect.left, miniRect.top))) << miniRect.left << "," << miniRect.top;
}

TEST_F(BarsTest, CustomToolBarComesFromItsResourceWithTipsPromptsAndDocking) {
  m_frame->ShowControlBar(&m_frame->m_toolBar, FALSE, FALSE);
  CCustToolBar bar;
  ASSERT_TRUE(bar.CreateFromResource(m_frame, IDR_FRAME, 0xE8F0));
  bar.SetCaption("標準");
  EXPECT_EQ(bar.GetCount(), 4);
  EXPECT_EQ(bar.GetItemID(2), UINT(ID_TEST_FRAME));
  const DWORD wanted = CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_SIZE_DYNAMIC | CBRS_ALIGN_TOP;
  EXPECT_EQ(bar.GetBarStyle() & wanted, wanted);
  EXPECT_EQ(bar.m_dwDockStyle, DWORD(CBRS_ALIGN_ANY));
  EXPECT_EQ(InFrame(&bar).top, 0);
  EXPECT_EQ(InFrame(m_frame->GetActiveView()).top, InFrame(&bar).bottom);

  // Its tips and prompts work without more set-up.
  QWidget* w = bar.GetQWidget();
  CRect r;
  bar.GetItemRect(2, &r);
  QPoint p(r.CenterPoint().x, r.CenterPoint().y);
  QTest::mouseMove(w, p);
  EXPECT_EQ(m_frame->m_statusBar.GetPaneText(0), "Runs the frame's command");
  QHelpEvent e(QEvent::ToolTip, p, w->mapToGlobal(p));
  QApplication::sendEvent(w, &e);
  EXPECT_EQ(QToolTip::text(), QStringLiteral("Frame command"));
  QToolTip::hideText();

  // Docked on any side; floating, its small frame carries its caption.
  m_frame->DockControlBar(&bar, AFX_IDW_DOCKBAR_RIGHT);
  EXPECT_TRUE(bar.IsVertDocked());
  m_frame->FloatControlBar(&bar, CPoint(100, 100));
  CString title;
  bar.GetParent()->GetWindowText(title);
  EXPECT_EQ(title, "標準");

  // A table of ids over a bitmap gives the same buttons.
  const UINT ids[] = {ID_TEST_FRAME, ID_SEPARATOR, ID_TEST_NONE};
  EXPECT_TRUE(bar.SetupButtons(IDR_FRAME, ids, 3));
  EXPECT_EQ(bar.GetCount(), 3);
  EXPECT_EQ(bar.CommandToIndex(ID_TEST_NONE), 2);

  CCustToolBar missing;
  EXPECT_FALSE(missing.CreateFromResource(m_frame, 9999, 0xE8F1));
  EXPECT_EQ(missing.m_hWnd, nullptr);
  EXPECT_EQ(m_frame->GetControlBar(0xE8F1), nullptr);
  bar.DestroyWindow();
}

TEST_F(BarsTest, CustomToolBarKeepsWhichButtonsShowUnderItsCaption) {
  CCustToolBar bar;
  ASSERT_TRUE(bar.CreateFromResource(m_frame, IDR_FRAME, 0xE8F0));
  bar.SetCaption("Layout-Custom");
  AfxGetApp()->WriteProfileString("Layout-Custom", nullptr, nullptr);  // the profile outlives a run
  EXPECT_FALSE(bar.LoadState()) << "nothing saved yet";
  const UINT ids[] = {ID_TEST_FRAME, ID_SEPARATOR, ID_TEST_NONE, ID_FILE_NEW};
  ASSERT_TRUE(bar.SetupButtons(IDR_FRAME, ids, 4));
  CRect before;
  bar.GetItemRect(3, &before);
  bar.ShowButton(ID_TEST_NONE, FALSE);
  EXPECT_FALSE(bar.IsButtonShown(ID_TEST_NONE));
  EXPECT_EQ(bar.CommandToIndex(ID_TEST_NONE), 2) << "keeps its place";
  CRect after;
  bar.GetItemRect(3, &after);
  EXPECT_LT(after.left, before.left) << "the buttons after it close up";
  bar.SaveState();
  EXPECT_EQ(AfxGetApp()->GetProfileString("Layout-Custom", "Hidden"), CString(std::to_string(ID_TEST_NONE).c_str()));

  // Another bar of that caption takes the state; a saved id it lacks is
  // passed over, and a saved empty list shows every button.
  CCustToolBar other;
  ASSERT_TRUE(other.CreateFromResource(m_frame, IDR_FRAME, 0xE8F1));
  ASSERT_TRUE(other.SetupButtons(IDR_FRAME, ids, 4));
  other.SetCaption("Layout-Custom");
  AfxGetApp()->WriteProfileString("Layout-Custom", "Hidden", "57600 99999 junk");
  EXPECT_TRUE(other.LoadState());
  EXPECT_FALSE(other.IsButtonShown(ID_FILE_NEW));
  EXPECT_TRUE(other.IsButtonShown(ID_TEST_NONE));
  EXPECT_TRUE(other.IsButtonShown(ID_TEST_FRAME));
  AfxGetApp()->WriteProfileString("Layout-Custom", "Hidden", "");
  EXPECT_TRUE(other.LoadState());
  EXPECT_TRUE(other.IsButtonShown(ID_FILE_NEW));
  other.DestroyWindow();
  bar.DestroyWindow();
}

// The rectangle a drag shows (screen), empty when none shows.
CRect DragRectShown() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* band = qobject_cast<QRubberBand*>(w); band && band->isVisible()) {
      QRect g = band->geometry();
      return CRect(g.left(), g.top(), g.left() + g.width(), g.top() + g.height());
    }
  return CRect(0, 0, 0, 0);
}

// Presses the left button on w at client point from, moves through the
// screen points path and lets go at the last one with mods held; answers
// the rectangle the drag showed just before the drop.
CRect Drag(CWnd* w, CPoint from, const std::vector<CPoint>& path, Qt::KeyboardModifiers mods = Qt::NoModifier) {
  QWidget* q = w->GetQWidget();
  QTest::mousePress(q, Qt::LeftButton, Qt::NoModifier, QPoint(from.x, from.y));
  for (CPoint p : path) {
    AfxPumpMessages();
    QTest::mouseMove(q, q->mapFromGlobal(QPoint(p.x, p.y)));
  }
  AfxPumpMessages();
  CRect shown = DragRectShown();
  QTest::mouseRelease(q, Qt::LeftButton, mods, q->mapFromGlobal(QPoint(path.back().x, path.back().y)));
  AfxPumpMessages();
  return shown;
}

CRect ScreenRect(CWnd* w) {
  CRect r;
  w->GetWindowRect(&r);
  return r;
}

// A client point of a docked bar off its buttons: the far end of its row.
CPoint BarGround(CControlBar& bar) {
  CRect rc;
  bar.GetClientRect(&rc);
  return bar.IsVertDocked() ? CPoint(rc.Width() / 2, rc.bottom - 3) : CPoint(rc.right - 3, rc.Height() / 2);
}

// A point on a small frame's caption (client).
const CPoint kCaptionPoint(10, CMiniDockFrameWnd::kBorder + CMiniDockFrameWnd::kCaption / 2);

TEST_F(BarsTest, ToolBarDragsOffItsSideAndBackOnEverySideWithTheMouse) {
  CPictureBar& bar = m_frame->m_toolBar;
  CRect client;
  m_frame->GetClientRect(&client);
  m_frame->ClientToScreen(&client);
  const CRect status = ScreenRect(&m_frame->m_statusBar);
  const CPoint mid = client.CenterPoint();
  auto miniFrame = [&]() -> CWnd* { return bar.IsFloating() ? bar.GetParent() : nullptr; };

  // Off its side: it floats where it is dropped, as the drag showed it.
  CPoint ground = BarGround(bar);
  CPoint start = ground;
  bar.ClientToScreen(&start);
  CRect shown = Drag(&bar, ground, {start + CPoint(10, 10), mid});
  ASSERT_TRUE(bar.IsFloating());
  ASSERT_NE(miniFrame(), nullptr);
  EXPECT_TRUE(ScreenRect(miniFrame()).PtInRect(mid));
  EXPECT_EQ(shown, ScreenRect(miniFrame()));
  EXPECT_EQ(InFrame(m_frame->GetActiveView()).top, 0) << "the view takes the room the bar left";

  // The small frame's caption dragged over each side docks the bar there
  // (the drag shows it along that edge); dragged off again it floats.
  const struct {
    UINT side;
    CPoint over;
    LONG CRect::*edge;
    LONG at;
  } sides[] = {
      {AFX_IDW_DOCKBAR_LEFT, CPoint(client.left + 3, mid.y), &CRect::left, client.left},
      {AFX_IDW_DOCKBAR_RIGHT, CPoint(client.right - 4, mid.y), &CRect::right, client.right},
      {AFX_IDW_DOCKBAR_BOTTOM, CPoint(mid.x, status.top - 4), &CRect::bottom, status.top},
      {AFX_IDW_DOCKBAR_TOP, CPoint(mid.x, client.top + 3), &CRect::top, client.top},
  };
  for (const auto& s : sides) {
    SCOPED_TRACE(s.side);
    ASSERT_TRUE(bar.IsFloating());
    shown = Drag(miniFrame(), kCaptionPoint, {mid + CPoint(5, 5), s.over});
    EXPECT_EQ(shown.*s.edge, s.at);
    ASSERT_FALSE(bar.IsFloating());
    EXPECT_EQ(bar.GetParent(), m_frame);
    EXPECT_EQ(bar.GetDockBarID(), s.side);
    EXPECT_EQ(ScreenRect(&bar).*s.edge, s.at);
    ground = BarGround(bar);
    start = ground;
    bar.ClientToScreen(&start);
    Drag(&bar, ground, {start + CPoint(8, 8), mid});
    EXPECT_TRUE(bar.IsFloating());
    EXPECT_TRUE(ScreenRect(miniFrame()).PtInRect(mid));
  }

  // Ctrl held at the drop keeps it floating, over a side too: from the
  // small frame, and from the side it is docked on.
  Drag(miniFrame(), kCaptionPoint, {mid + CPoint(5, 5), sides[0].over}, Qt::ControlModifier);
  EXPECT_TRUE(bar.IsFloating());
  EXPECT_TRUE(ScreenRect(miniFrame()).PtInRect(sides[0].over));
  Drag(miniFrame(), kCaptionPoint, {mid + CPoint(5, 5), sides[3].over});
  ASSERT_EQ(bar.GetDockBarID(), UINT(AFX_IDW_DOCKBAR_TOP));
  ground = BarGround(bar);
  start = ground;
  bar.ClientToScreen(&start);
  Drag(&bar, ground, {start + CPoint(0, 10), sides[1].over}, Qt::ControlModifier);
  ASSERT_TRUE(bar.IsFloating());
  const CRect floated = ScreenRect(miniFrame());
  EXPECT_TRUE(floated.PtInRect(sides[1].over));
  EXPECT_TRUE(DragRectShown().IsRectEmpty()) << "the rectangle goes with the drop";

  // A press and release without a move changes nothing.
  Drag(miniFrame(), kCaptionPoint, {floated.TopLeft() + kCaptionPoint});
  EXPECT_TRUE(bar.IsFloating());
  EXPECT_EQ(ScreenRect(miniFrame()), floated);

  // Double clicks: on the caption the bar docks where it was (the top), on
  // the docked bar's ground it floats where it was.
  QTest::mouseDClick(miniFrame()->GetQWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(kCaptionPoint.x, kCaptionPoint.y));
  AfxPumpMessages();
  ASSERT_FALSE(bar.IsFloating());
  EXPECT_EQ(bar.GetDockBarID(), UINT(AFX_IDW_DOCKBAR_TOP));
  ground = BarGround(bar);
  QTest::mouseDClick(bar.GetQWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(ground.x, ground.y));
  AfxPumpMessages();
  ASSERT_TRUE(bar.IsFloating());
  EXPECT_EQ(ScreenRect(miniFrame()).TopLeft(), floated.TopLeft());
  // A double click on a button is no gesture of the bar's.
  QTest::mouseDClick(miniFrame()->GetQWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(kCaptionPoint.x, kCaptionPoint.y));
  AfxPumpMessages();
  CRect button;
  bar.GetItemRect(0, &button);
  QTest::mouseDClick(bar.GetQWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(button.CenterPoint().x, button.CenterPoint().y));
  AfxPumpMessages();
  EXPECT_FALSE(bar.IsFloating());

  // A bar that may dock only left and right floats over the top edge; a
  // double click on its caption docks it on the first side it may take.
  bar.EnableDocking(CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT);
  m_frame->FloatControlBar(&bar, mid);
  ASSERT_EQ(bar.m_nMRUDockID, UINT(AFX_IDW_DOCKBAR_TOP));
  QTest::mouseDClick(miniFrame()->GetQWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(kCaptionPoint.x, kCaptionPoint.y));
  AfxPumpMessages();
  ASSERT_FALSE(bar.IsFloating());
  EXPECT_EQ(bar.GetDockBarID(), UINT(AFX_IDW_DOCKBAR_LEFT));
  m_frame->FloatControlBar(&bar, mid);
  shown = Drag(miniFrame(), kCaptionPoint, {mid + CPoint(5, 5), sides[3].over});
  EXPECT_TRUE(bar.IsFloating());
  EXPECT_TRUE(shown.IsRectEmpty());
  Drag(miniFrame(), kCaptionPoint, {mid + CPoint(5, 5), sides[1].over});
  EXPECT_EQ(bar.GetDockBarID(), UINT(AFX_IDW_DOCKBAR_RIGHT));
  bar.EnableDocking(CBRS_ALIGN_ANY);
}

// A second tool bar of the frame, docked on top below the first.
class CSecondBar : public CPictureBar {
public:
  static constexpr UINT kId = 0xE8F1;
  BOOL Make(CFrameWnd* frame) {
    if (!CreateEx(frame, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, CRect(0, 0, 0, 0), kId) ||
        !LoadToolBar(IDR_FRAME))
      return FALSE;
    SetWindowText("第二");
    EnableDocking(CBRS_ALIGN_ANY);
    frame->DockControlBar(this, AFX_IDW_DOCKBAR_TOP);
    return TRUE;
  }
};

TEST_F(BarsTest, RowsSidesPlacesAndHiddenBarsComeBackInANewFrame) {
  ScopedConfigDir cfg;
  CPictureBar& bar = m_frame->m_toolBar;
  CSecondBar second;
  ASSERT_TRUE(second.Make(m_frame));
  EXPECT_EQ(InFrame(&bar).top, 0);
  EXPECT_EQ(InFrame(&second).top, InFrame(&bar).bottom) << "a bar new to a side takes the inner row";

  // Dropped on the top edge, the second bar takes the outer row.
  CRect client;
  m_frame->GetClientRect(&client);
  m_frame->ClientToScreen(&client);
  CPoint ground = BarGround(second), start = ground;
  second.ClientToScreen(&start);
  CRect shown = Drag(&second, ground, {start + CPoint(-10, -6), CPoint(client.CenterPoint().x, client.top + 2)});
  EXPECT_EQ(shown.top, client.top);
  EXPECT_EQ(second.GetDockBarID(), UINT(AFX_IDW_DOCKBAR_TOP));
  EXPECT_EQ(InFrame(&second).top, 0);
  EXPECT_EQ(InFrame(&bar).top, InFrame(&second).bottom);
  EXPECT_EQ(InFrame(m_frame->GetActiveView()).top, InFrame(&bar).bottom);
  // The first bar has floated once: a double click floats it there again.
  const CPoint floatedAt = client.TopLeft() + CPoint(150, 120);
  m_frame->FloatControlBar(&bar, floatedAt);
  m_frame->DockControlBar(&bar);
  EXPECT_EQ(InFrame(&bar).top, InFrame(&second).bottom) << "back on its side, it keeps its row";
  m_frame->SaveBarState("Rows");

  // Then: the first bar floating (last docked on the right), the second
  // hidden on the left.
  m_frame->DockControlBar(&bar, AFX_IDW_DOCKBAR_RIGHT);
  m_frame->FloatControlBar(&bar, client.TopLeft() + CPoint(90, 70));
  m_frame->DockControlBar(&second, AFX_IDW_DOCKBAR_LEFT);
  m_frame->ShowControlBar(&second, FALSE, FALSE);
  m_frame->SaveBarState("Apart");

  // A new frame with the same bars, as at the next start.
  auto* next = new CBarFrame;
  ASSERT_TRUE(next->LoadFrame(IDR_FRAME, WS_OVERLAPPEDWINDOW));
  next->ShowWindow(SW_SHOW);
  CSecondBar nextSecond;
  ASSERT_TRUE(nextSecond.Make(next));
  CPictureBar& nextBar = next->m_toolBar;
  auto inNext = [&](CWnd* w) {
    CRect r = ScreenRect(w);
    next->ScreenToClient(&r);
    return r;
  };
  EXPECT_EQ(inNext(&nextBar).top, 0);
  next->LoadBarState("Rows");
  EXPECT_FALSE(nextBar.IsFloating());
  EXPECT_EQ(inNext(&nextSecond).top, 0);
  EXPECT_EQ(inNext(&nextBar).top, inNext(&nextSecond).bottom);
  ground = BarGround(nextBar);
  QTest::mouseDClick(nextBar.GetQWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(ground.x, ground.y));
  AfxPumpMessages();
  ASSERT_TRUE(nextBar.IsFloating());
  EXPECT_EQ(ScreenRect(nextBar.GetParent()).TopLeft(), floatedAt);

  next->LoadBarState("Apart");
  ASSERT_TRUE(nextBar.IsFloating());
  EXPECT_EQ(ScreenRect(nextBar.GetParent()).TopLeft(), client.TopLeft() + CPoint(90, 70));
  EXPECT_FALSE(nextSecond.IsVisible());
  EXPECT_EQ(nextSecond.GetDockBarID(), UINT(AFX_IDW_DOCKBAR_LEFT));
  // The side it last docked on is the one it goes back to.
  QTest::mouseDClick(nextBar.GetParent()->GetQWidget(), Qt::LeftButton, Qt::NoModifier,
                     QPoint(kCaptionPoint.x, kCaptionPoint.y));
  AfxPumpMessages();
  EXPECT_FALSE(nextBar.IsFloating());
  EXPECT_EQ(nextBar.GetDockBarID(), UINT(AFX_IDW_DOCKBAR_RIGHT));

  nextSecond.DestroyWindow();
  next->DestroyWindow();
  second.DestroyWindow();
}

// A frame with its bar docked left and a second bar floating beside it,
// saved as a PNG for a look (in ORLUND_SCREENS, else the temp folder).
TEST_F(BarsTest, ScreenshotOfABarDockedLeftAndOneFloating) {
  m_frame->m_toolBar.MarkedPictures();
  m_frame->DockControlBar(&m_frame->m_toolBar, AFX_IDW_DOCKBAR_LEFT);
  CCustToolBar floating;
  ASSERT_TRUE(floating.CreateFromResource(m_frame, IDR_FRAME, 0xE8F0));
  floating.SetCaption("格式");
  CRect frameRect;
  m_frame->GetWindowRect(&frameRect);
  m_frame->FloatControlBar(&floating, CPoint(frameRect.left + 200, frameRect.top + 120));
  m_app.OnIdle(0);
  AfxPumpMessages();
  QWidget* frame = m_frame->GetFrameQWidget();
  QWidget* mini = floating.GetParent()->GetQWidget()->window();
  QRect all = frame->frameGeometry() | mini->frameGeometry();
  QImage shot(all.size(), QImage::Format_RGB32);
  shot.fill(Qt::darkCyan);
  {
    QPainter p(&shot);
    p.drawImage(frame->geometry().topLeft() - all.topLeft(), frame->grab().toImage());
    p.drawImage(mini->geometry().topLeft() - all.topLeft(), mini->grab().toImage());
  }
  // The floating bar's buttons sit below its caption, inside the frame's area.
  CRect barRect;
  floating.GetWindowRect(&barRect);
  EXPECT_GE(barRect.top - mini->geometry().top(), int(CMiniDockFrameWnd::kCaption));
  QString dir = qEnvironmentVariable("ORLUND_SCREENS", QDir::tempPath());
  EXPECT_TRUE(shot.save(dir + "/bars.png"));
  floating.DestroyWindow();
}

}  // namespace bars_test
