// Control bars: the status bar's message pane and indicators, the toolbar's
// buttons sending commands and following update handlers, and the frame's
// layout of bars around the view.
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include "FramesFixture.h"
#include "tests/win32/TestSupport.h"
#include "ui/StatusBar.h"
#include "ui/ToolBar.h"

namespace {

const UINT kIndicators[] = {ID_SEPARATOR, ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL};

class CBarFrame : public CTestFrame {
  DECLARE_DYNCREATE(CBarFrame)
public:
  CToolBar m_toolBar;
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
  EXPECT_EQ(bar.GetPaneText(0), "Ready");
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
  EXPECT_EQ(bar.GetPaneText(0), "Ready");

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

}  // namespace
