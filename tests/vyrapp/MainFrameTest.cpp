// The designer's main frame as a real window on the offscreen platform: its
// bars, the status-bar progress, the place and bar layout it remembers
// across runs (a damaged layout ignored), server forms in the recent-file
// menu and View > Options over the component's configuration dialog.
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "afx/Coll.h"
#include "kolt/dispatch/KoltRegisterFactories.h"
#include "kolt/ui/KoltDialogIds.h"
#include "kolt/ui/KoltInstallWindowHooks.h"
#include "res/vyr/resource.h"
#include "serverops/KoltEnterprise.h"
#include "tests/ui/UiTest.h"
#include "tests/userapp/forms/CommandState.h"
#include "tests/win32/TestSupport.h"
#include "ui/Dialog.h"
#include "ui/Document.h"
#include "ui/FrameIds.h"
#include "ui/MDIChildWnd.h"
#include "ui/Menu.h"
#include "ui/MessageLoop.h"
#include "ui/MultiDocTemplate.h"
#include "ui/View.h"
#include "velmora/Velmora.h"
#include "velmora/VelmoraRes.h"
#include "vyrapp/MainFrame.h"
#include "vyrapp/VyrApp.h"
#include "win32/MessageBoxResponder.h"
#include "win32/Resources.h"

// Qt last: its keyword macros would break the headers above.
#include <QAction>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QWidget>

namespace {

using vyr::CMainFrame;

const char kTitle[] = "Quenzel Developer";

// The frame's menu as the program's has it where the frame looks: File
// starting with New, the recent files in it; a Window popup; Help.
const AFX_MENU_ITEM kFileItems[] = {
    {MF_STRING, ID_FILE_NEW, "開新檔案(&N)", nullptr, 0},
    {MF_STRING, ID_FILE_OPEN, "開啟舊檔(&O)...", nullptr, 0},
    {MF_SEPARATOR, 0, nullptr, nullptr, 0},
    {MF_STRING, ID_FILE_MRU_FIRST, "最近使用的檔案", nullptr, 0},
    {MF_SEPARATOR, 0, nullptr, nullptr, 0},
    {MF_STRING, ID_APP_EXIT, "結束(&X)", nullptr, 0},
};
const AFX_MENU_ITEM kViewItems[] = {{MF_STRING, ID_VYR_VIEW_OPTIONS, "選項(&O)...", nullptr, 0}};
const AFX_MENU_ITEM kWindowItems[] = {{MF_STRING, ID_WINDOW_CASCADE, "重疊顯示(&C)", nullptr, 0}};
const AFX_MENU_ITEM kHelpItems[] = {
    {MF_STRING, ID_HELP_FINDER, "說明主題(&H)", nullptr, 0},
    {MF_STRING, ID_APP_ABOUT, "關於(&A)...", nullptr, 0},
};
const AFX_MENU_ITEM kFrameMenu[] = {
    {MF_POPUP, 0, "檔案(&F)", kFileItems, int(std::size(kFileItems))},
    {MF_POPUP, 0, "檢視(&V)", kViewItems, int(std::size(kViewItems))},
    {MF_POPUP, 0, "視窗(&W)", kWindowItems, int(std::size(kWindowItems))},
    {MF_POPUP, 0, "說明(&H)", kHelpItems, int(std::size(kHelpItems))},
};

// The test's menu under the frame's resource id for the life of a test;
// the program's own, when registered, comes back afterwards (the suite
// may run in one process with tests that load the real frame).
class CScopedFrameMenu {
public:
  CScopedFrameMenu() {
    m_bHadOne = FindResourceData("MENU", CMainFrame::kResourceId, m_previous);
    AfxRegisterMenuResource(CMainFrame::kResourceId, kFrameMenu, int(std::size(kFrameMenu)));
  }
  ~CScopedFrameMenu() {
    if (m_bHadOne) RegisterResourceData("MENU", CMainFrame::kResourceId, m_previous.data(), m_previous.size());
  }
  CScopedFrameMenu(const CScopedFrameMenu&) = delete;
  CScopedFrameMenu& operator=(const CScopedFrameMenu&) = delete;

private:
  bool m_bHadOne = false;
  std::string_view m_previous;
};

void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

void Press(CDialog& d, int id) {
  d.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), LPARAM(d.GetDlgItem(id)->m_hWnd));
}

// The profile value of the application's section.
int AppValue(const char* name, int fallback = -1) {
  return int(AfxGetApp()->GetProfileInt(kTitle, name, UINT(fallback)));
}

class MainFrameTest : public UiTest {
protected:
  void SetUp() override {
    UiTest::SetUp();
    KoltRegisterFactories();
    KoltInstallWindowHooks();
    // Start-up initialises the form library before the main frame: its bars
    // take their pictures from it.
    PlxInitModule(TRUE);
    m_menu = std::make_unique<CScopedFrameMenu>();
    m_config = std::make_unique<ScopedConfigDir>();
    m_local = m_config->Dir() + "/local";
    std::filesystem::create_directories(m_local);
    m_file = m_config->Dir() + "/servers.def";
    WriteFile(m_file, "[server LOCAL]\ndriver = sqlite\nlocation = " + m_local + "\n");
    m_app = std::make_unique<CVyrApp>();
    // The title the framework takes from the string table at start-up.
    m_app->m_pszAppName = kTitle;
    ASSERT_TRUE(m_app->CreateEnterprise());
    m_app->GetEnterprise()->m_dispatch.SetServerDefinitionFile(m_file.c_str());
    ASSERT_TRUE(m_app->GetEnterprise()->CheckStartupError()) << m_app->GetEnterprise()->m_error.m_strError;
  }

  void TearDown() override {
    Close();
    if (m_app) {
      m_app->ExitInstance();
      m_app.reset();
    }
    m_config.reset();
    m_menu.reset();
    UiTest::TearDown();
  }

  // A main frame as start-up loads it, shown.
  CMainFrame* Open() {
    auto* frame = new CMainFrame;
    if (!frame->LoadFrame(CMainFrame::kResourceId, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE)) return nullptr;
    m_frame = frame;
    m_app->m_pMainWnd = frame;
    frame->ShowWindow(SW_SHOW);
    Idle();
    return frame;
  }

  void Close() {
    if (m_frame && m_frame->m_hWnd) m_frame->DestroyWindow();
    m_frame = nullptr;
    if (m_app) m_app->m_pMainWnd = nullptr;
  }

  void Idle() {
    m_app->OnIdle(0);
    AfxPumpMessages();
  }

  std::unique_ptr<CScopedFrameMenu> m_menu;
  std::unique_ptr<ScopedConfigDir> m_config;
  std::string m_local, m_file;
  std::unique_ptr<CVyrApp> m_app;
  CMainFrame* m_frame = nullptr;
};

TEST_F(MainFrameTest, BarsStatusPanesAndDisabledCommands) {
  CMainFrame* frame = Open();
  ASSERT_TRUE(frame);
  // The frame's resource gives the designer's icon besides the menu.
  EXPECT_TRUE(::LoadIcon(nullptr, MAKEINTRESOURCE(CMainFrame::kResourceId)));
  CVyrStandardBar& bar = frame->m_wndStandardBar;
  EXPECT_EQ(bar.GetDlgCtrlID(), AFX_IDW_TOOLBAR);
  CString caption;
  bar.GetWindowText(caption);
  EXPECT_STREQ(caption, "標準");
  EXPECT_TRUE(bar.IsVisible());
  EXPECT_EQ(bar.GetDockBarID(), UINT(AFX_IDW_DOCKBAR_TOP));
  EXPECT_TRUE(bar.GetBarStyle() & CBRS_TOOLTIPS);
  // The table, separators as 0; the zoom percent combo stands in the second
  // separator of the pair and the zoom-level combo takes no picture.
  const UINT expected[] = {57600, 5047, 57601, 57603, 0,     5002,  5003,  5001,  0,     57607, 57609,
                           0,     57635, 57634, 57637, 0,     57643, 57644, 0,     5042,  60416, 5009,
                           0,     60435, 5012,  0,     60560, 60563, 0,     57667, 57669};
  ASSERT_EQ(bar.GetCount(), int(std::size(expected)));
  int nPictures = 0;
  for (int i = 0; i < bar.GetCount(); ++i) {
    UINT nID = 0, nStyle = 0;
    int iImage = 0;
    bar.GetButtonInfo(i, nID, nStyle, iImage);
    EXPECT_EQ(nStyle & TBBS_SEPARATOR ? (nID == ID_SEPARATOR ? 0u : nID) : nID, expected[i]) << "button " << i;
    if (!(nStyle & TBBS_SEPARATOR)) {
      EXPECT_EQ(iImage, nPictures++) << "button " << i;
    }
  }
  EXPECT_EQ(nPictures, 21);
  // The zoom combo sits over its place, disabled until a view can zoom.
  ASSERT_TRUE(bar.m_wndZoom.m_hWnd);
  EXPECT_EQ(bar.m_wndZoom.GetDlgCtrlID(), ID_CORVEL_ZOOM);
  EXPECT_FALSE(bar.m_wndZoom.IsWindowEnabled());
  CRect rcPlace, rcCombo;
  bar.GetItemRect(CVyrStandardBar::kZoomIndex, &rcPlace);
  bar.m_wndZoom.GetWindowRect(&rcCombo);
  bar.ScreenToClient(&rcCombo);
  EXPECT_EQ(rcCombo.left, rcPlace.left);
  EXPECT_EQ(rcCombo.Width(), CVyrStandardBar::kZoomWidth);
  // Help has no file to show: its commands are disabled, on the bar too.
  EXPECT_TRUE(bar.GetButtonStyle(bar.CommandToIndex(ID_HELP_FINDER)) & TBBS_DISABLED);
  EXPECT_TRUE(bar.GetButtonStyle(bar.CommandToIndex(ID_CONTEXT_HELP)) & TBBS_DISABLED);
  for (UINT nID : {ID_HELP_FINDER, ID_HELP, ID_CONTEXT_HELP, ID_DEFAULT_HELP}) {
    enginetest::CCommandState state;
    state.m_nID = nID;
    EXPECT_TRUE(state.DoUpdate(frame, FALSE)) << nID;
    EXPECT_TRUE(state.m_bEnableChanged) << nID;
    EXPECT_FALSE(state.m_bEnabled) << nID;
  }
  CStatusBar& status = frame->m_wndStatusBar;
  EXPECT_EQ(status.GetDlgCtrlID(), AFX_IDW_STATUS_BAR);
  ASSERT_EQ(status.GetCount(), 5);
  const UINT panes[] = {ID_SEPARATOR, ID_VYR_PROGRESS_PANE, ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(status.GetItemID(i), panes[i]) << "pane " << i;
  CRect rcProgressPane;
  status.GetItemRect(CMainFrame::kProgressPane, &rcProgressPane);
  EXPECT_GT(rcProgressPane.Width(), 100);
  // The object bar of the first form window floats beside the frame.
  CRect rcFrame;
  frame->GetWindowRect(&rcFrame);
  EXPECT_EQ(PlxGetStaticData()->ptObjectBar, CPoint(rcFrame.right + 10, rcFrame.top + 35));
  // The caption stays the application's title, which window managers show.
  frame->OnUpdateFrameTitle(TRUE);
  CString title;
  frame->GetWindowText(title);
  EXPECT_STREQ(frame->GetTitle(), kTitle);
  EXPECT_STREQ(title, kTitle);
  ASSERT_TRUE(frame->GetFrameQWidget());
  EXPECT_EQ(frame->GetFrameQWidget()->windowTitle().toStdString(), kTitle);

  // A picture of the frame while a form loads.
  frame->BeginProgress(10, 0, TRUE);
  for (int i = 0; i < 4; ++i) frame->StepProgress();
  AfxPumpMessages();
  QWidget* window = frame->GetFrameQWidget();
  ASSERT_TRUE(window);
  QImage shot = window->grab().toImage();
  EXPECT_FALSE(shot.isNull());
  EXPECT_TRUE(shot.save("/tmp/vyr-mainframe.png"));
  frame->EndProgress();
}

TEST_F(MainFrameTest, ProgressInTheStatusBarKeepsTheFirstRange) {
  CMainFrame* frame = Open();
  ASSERT_TRUE(frame);
  // Without a bar, stepping and ending change nothing.
  frame->StepProgress();
  frame->EndProgress();
  EXPECT_EQ(frame->GetProgressCtrl(), nullptr);

  frame->BeginProgress(10, 0, TRUE);
  CProgressCtrl* ctrl = frame->GetProgressCtrl();
  ASSERT_TRUE(ctrl);
  EXPECT_EQ(ctrl->GetParent(), &frame->m_wndStatusBar);
  EXPECT_TRUE(ctrl->IsWindowVisible());
  CRect rcPane, rcCtrl;
  frame->m_wndStatusBar.GetItemRect(CMainFrame::kProgressPane, &rcPane);
  ctrl->GetWindowRect(&rcCtrl);
  frame->m_wndStatusBar.ScreenToClient(&rcCtrl);
  EXPECT_EQ(rcCtrl, rcPane);
  EXPECT_STREQ(frame->m_wndStatusBar.GetPaneText(0), "正在載入...");
  int nLower = -1, nUpper = -1;
  ctrl->GetRange(nLower, nUpper);
  EXPECT_EQ(nLower, 0);
  EXPECT_EQ(nUpper, 10);
  frame->StepProgress();
  frame->StepProgress();
  EXPECT_EQ(ctrl->GetPos(), 2);
  // A nested begin shares the bar: the range and position stay.
  frame->BeginProgress(100, 0, FALSE);
  EXPECT_EQ(frame->GetProgressCtrl(), ctrl);
  ctrl->GetRange(nLower, nUpper);
  EXPECT_EQ(nUpper, 10);
  frame->StepProgress();
  EXPECT_EQ(ctrl->GetPos(), 3);
  frame->EndProgress();
  EXPECT_EQ(frame->GetProgressCtrl(), nullptr);
  EXPECT_STREQ(frame->m_wndStatusBar.GetPaneText(0), "備妥");

  // Without the message the pane keeps its text; a range past 16 bits is
  // cut to the control's.
  frame->m_wndStatusBar.SetPaneText(0, "x");
  frame->BeginProgress(70000, 0, FALSE);
  ASSERT_TRUE(frame->GetProgressCtrl());
  EXPECT_STREQ(frame->m_wndStatusBar.GetPaneText(0), "x");
  frame->GetProgressCtrl()->GetRange(nLower, nUpper);
  EXPECT_EQ(nUpper, 65535);
  // Closing the frame with a bar shown takes the bar with it.
  Close();
}

TEST_F(MainFrameTest, PlaceAndBarsComeBackAtTheNextStart) {
  const struct {
    bool maximized;
    bool documentMaximized;
    bool barShown;
  } cases[] = {{true, true, false}, {false, false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.maximized ? "maximised" : "normal");
    CMainFrame* frame = Open();
    ASSERT_TRUE(frame);
    frame->MoveWindow(30, 40, 600, 400);
    frame->SetDocumentMaximized(c.documentMaximized);
    frame->ShowControlBar(&frame->m_wndStandardBar, c.barShown, FALSE);
    if (c.maximized) frame->ShowWindow(SW_SHOWMAXIMIZED);
    Idle();
    ASSERT_EQ(frame->IsZoomed() != 0, c.maximized);
    Close();
    EXPECT_EQ(AppValue("Maximized"), c.maximized ? 1 : 0);
    EXPECT_EQ(AppValue("DocumentMaximized"), c.documentMaximized ? 1 : 0);
    // The normal rectangle, also when the window was maximised.
    EXPECT_EQ(AppValue("X"), 30);
    EXPECT_EQ(AppValue("Y"), 40);
    EXPECT_EQ(AppValue("Width"), 600);
    EXPECT_EQ(AppValue("Height"), 400);

    frame = Open();
    ASSERT_TRUE(frame);
    EXPECT_FALSE(frame->IsZoomed());
    CRect rc;
    frame->GetWindowRect(&rc);
    EXPECT_EQ(rc, CRect(30, 40, 630, 440));
    EXPECT_EQ(frame->IsDocumentMaximized() != 0, c.documentMaximized);
    EXPECT_EQ(frame->m_wndStandardBar.IsVisible() != 0, c.barShown);
    Close();
  }
}

TEST_F(MainFrameTest, DamagedBarLayoutIsIgnored) {
  CWinApp* app = AfxGetApp();
  // Sides and bars that do not exist, a floating place far off any screen.
  app->WriteProfileInt("Pemmix-Summary", "Bars", 1000);
  app->WriteProfileInt("Pemmix-Bar0", "BarID", AFX_IDW_TOOLBAR);
  app->WriteProfileInt("Pemmix-Bar0", "DockBarID", 12345);
  app->WriteProfileInt("Pemmix-Bar1", "BarID", 4711);
  app->WriteProfileInt("Pemmix-Bar1", "Floating", 1);
  app->WriteProfileString("Pemmix-Bar2", "BarID", "not a number");
  app->WriteProfileInt("Pemmix-Bar3", "BarID", AFX_IDW_STATUS_BAR);
  app->WriteProfileInt("Pemmix-Bar3", "Floating", 1);
  app->WriteProfileInt("Pemmix-Bar3", "XPos", -2000000000);
  CMainFrame* frame = Open();
  ASSERT_TRUE(frame);
  EXPECT_TRUE(frame->m_wndStandardBar.IsVisible());
  EXPECT_EQ(frame->m_wndStandardBar.GetDockBarID(), UINT(AFX_IDW_DOCKBAR_TOP));
  EXPECT_TRUE(frame->m_wndStatusBar.IsVisible());
  EXPECT_FALSE(frame->m_wndStatusBar.IsFloating()) << "the status bar does not float";
  EXPECT_EQ(frame->m_wndStatusBar.GetParent(), frame);
  EXPECT_TRUE(frame->m_wndFormatBar.IsVisible());
  // Closing writes a sound layout again: the standard, format, layout,
  // object-kinds and status bars.
  Close();
  EXPECT_EQ(int(app->GetProfileInt("Pemmix-Summary", "Bars", 0)), 5);
}

TEST_F(MainFrameTest, LayoutBarStartsHiddenShowsFromTheViewMenuAndIsRemembered) {
  // The library's texts, as start-up registers them.
  ASSERT_TRUE(PlxInitModule(TRUE));
  CMainFrame* frame = Open();
  ASSERT_TRUE(frame);
  CVyrLayoutBar& bar = frame->m_wndLayoutBar;
  EXPECT_EQ(bar.GetDlgCtrlID(), ID_VYR_LAYOUT_BAR);
  CString caption;
  bar.GetWindowText(caption);
  EXPECT_EQ(caption, "佈置");
  ASSERT_EQ(bar.GetCount(), 13);
  int nPictures = 0;
  for (int i = 0; i < bar.GetCount(); ++i) {
    UINT nID = 0, nStyle = 0;
    int iImage = -1;
    bar.GetButtonInfo(i, nID, nStyle, iImage);
    EXPECT_EQ(nID, CVyrLayoutBar::kButtons[i]) << i;
    if (nID != ID_SEPARATOR) {
      EXPECT_EQ(iImage, nPictures++) << i;
    }
  }
  EXPECT_EQ(nPictures, 11);
  // Every button has its tip.
  for (UINT id : CVyrLayoutBar::kButtons) {
    CString tip;
    if (id == ID_SEPARATOR) continue;
    EXPECT_GT(tip.LoadString(id), 0) << id;
  }
  EXPECT_TRUE(bar.GetBarStyle() & CBRS_TOOLTIPS);
  EXPECT_FALSE(bar.IsVisible());
  // The View menu's item shows it, checked; no form: the layout buttons
  // are disabled.
  struct Probe : CCmdUI {
    BOOL on = TRUE, checked = FALSE;
    void Enable(BOOL b) override { on = b, m_bEnableChanged = TRUE; }
    void SetCheck(int n) override { checked = n != 0; }
  } probe;
  probe.m_nID = ID_VYR_LAYOUT_BAR;
  EXPECT_TRUE(probe.DoUpdate(frame, TRUE));
  EXPECT_TRUE(probe.on);
  EXPECT_FALSE(probe.checked);
  frame->SendMessage(WM_COMMAND, ID_VYR_LAYOUT_BAR, 0);
  Idle();
  EXPECT_TRUE(bar.IsVisible());
  probe.DoUpdate(frame, TRUE);
  EXPECT_TRUE(probe.checked);
  for (UINT id : {UINT(ID_CORVEL_GROUP), UINT(ID_CORVEL_ALIGN_EDGES), UINT(ID_CORVEL_ORDER)})
    EXPECT_TRUE(bar.GetButtonStyle(bar.CommandToIndex(id)) & TBBS_DISABLED) << id;
  bar.GetQWidget()->grab().save("/tmp/layout-vyrbar.png");
  // The next start shows it again.
  Close();
  frame = Open();
  ASSERT_TRUE(frame);
  EXPECT_TRUE(frame->m_wndLayoutBar.IsVisible());
  frame->SendMessage(WM_COMMAND, ID_VYR_LAYOUT_BAR, 0);
  Idle();
  EXPECT_FALSE(frame->m_wndLayoutBar.IsVisible());
  Close();
  frame = Open();
  ASSERT_TRUE(frame);
  EXPECT_FALSE(frame->m_wndLayoutBar.IsVisible());
  // The form window's View menu carries the item.
  CMenu menu;
  ASSERT_TRUE(menu.LoadMenu(IDR_VYR_FORM));
  CString text;
  EXPECT_GT(menu.GetMenuString(ID_VYR_LAYOUT_BAR, text, MF_BYCOMMAND), 0);
  EXPECT_EQ(text, "佈置列(&L)");
}

// Drags with the left button on w from client point from to the screen
// point to, through a point on the way.
void DragTo(CWnd* w, CPoint from, CPoint to) {
  QWidget* q = w->GetQWidget();
  QTest::mousePress(q, Qt::LeftButton, Qt::NoModifier, QPoint(from.x, from.y));
  QTest::mouseMove(q, QPoint(from.x + 6, from.y + 6));
  AfxPumpMessages();
  QTest::mouseMove(q, q->mapFromGlobal(QPoint(to.x, to.y)));
  AfxPumpMessages();
  QTest::mouseRelease(q, Qt::LeftButton, Qt::NoModifier, q->mapFromGlobal(QPoint(to.x, to.y)));
  AfxPumpMessages();
}

TEST_F(MainFrameTest, StandardBarDraggedOffAndOnComesBackThereAtTheNextStart) {
  CMainFrame* frame = Open();
  ASSERT_TRUE(frame);
  frame->MoveWindow(30, 40, 700, 500);
  Idle();
  CVyrStandardBar& bar = frame->m_wndStandardBar;
  // Its far end, past the buttons, is where it is taken off.
  CRect rc;
  bar.GetClientRect(&rc);
  CRect client;
  frame->GetClientRect(&client);
  frame->ClientToScreen(&client);
  const CPoint drop = client.CenterPoint();
  DragTo(&bar, CPoint(rc.right - 3, rc.Height() / 2), drop);
  ASSERT_TRUE(bar.IsFloating());
  CRect floated;
  bar.GetParent()->GetWindowRect(&floated);
  EXPECT_TRUE(floated.PtInRect(drop));
  Close();

  frame = Open();
  ASSERT_TRUE(frame);
  CVyrStandardBar& again = frame->m_wndStandardBar;
  ASSERT_TRUE(again.IsFloating());
  CRect now;
  again.GetParent()->GetWindowRect(&now);
  EXPECT_EQ(now.TopLeft(), floated.TopLeft());
  // Its caption dragged onto the left edge docks it there, upright.
  frame->GetClientRect(&client);
  frame->ClientToScreen(&client);
  DragTo(again.GetParent(), CPoint(10, 8), CPoint(client.left + 3, client.CenterPoint().y));
  ASSERT_FALSE(again.IsFloating());
  EXPECT_EQ(again.GetDockBarID(), UINT(AFX_IDW_DOCKBAR_LEFT));
  EXPECT_TRUE(again.IsVertDocked());
  Close();

  frame = Open();
  ASSERT_TRUE(frame);
  EXPECT_FALSE(frame->m_wndStandardBar.IsFloating());
  EXPECT_EQ(frame->m_wndStandardBar.GetDockBarID(), UINT(AFX_IDW_DOCKBAR_LEFT));
  // A double click on its edge floats it where it floated before.
  frame->m_wndStandardBar.GetClientRect(&rc);
  QTest::mouseDClick(frame->m_wndStandardBar.GetQWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(rc.Width() / 2, 1));
  AfxPumpMessages();
  ASSERT_TRUE(frame->m_wndStandardBar.IsFloating());
  frame->m_wndStandardBar.GetParent()->GetWindowRect(&now);
  EXPECT_EQ(now.TopLeft(), floated.TopLeft());

  // A picture of the floating bar beside the frame, and one docked again.
  QWidget* window = frame->GetFrameQWidget();
  ASSERT_TRUE(window);
  EXPECT_TRUE(frame->m_wndStandardBar.GetParent()->GetQWidget()->window()->grab().toImage().save("/tmp/dock-bar-floating.png"));
  EXPECT_TRUE(window->grab().toImage().save("/tmp/dock-frame-bar-floating.png"));
  QTest::mouseDClick(frame->m_wndStandardBar.GetParent()->GetQWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 8));
  AfxPumpMessages();
  EXPECT_EQ(frame->m_wndStandardBar.GetDockBarID(), UINT(AFX_IDW_DOCKBAR_LEFT));
  Idle();
  EXPECT_TRUE(window->grab().toImage().save("/tmp/dock-frame-bar-docked.png"));
}

TEST_F(MainFrameTest, SizeGripOfTheStatusBarResizesTheWindow) {
  CMainFrame* frame = Open();
  ASSERT_TRUE(frame);
  frame->MoveWindow(30, 40, 600, 400);
  Idle();
  CSizingBar& status = frame->m_wndStatusBar;
  CRect grip = status.GetGripRect(), bar;
  status.GetClientRect(&bar);
  ASSERT_FALSE(grip.IsRectEmpty());
  EXPECT_EQ(grip.BottomRight(), bar.BottomRight());
  // The panes end before the grip.
  CRect last;
  status.GetItemRect(CMainFrame::kIndicatorCount - 1, &last);
  EXPECT_LE(last.right, grip.left);

  const struct {
    CPoint by;
    CSize size;
  } drags[] = {{CPoint(50, 30), CSize(650, 430)}, {CPoint(-80, -20), CSize(520, 380)}, {CPoint(-2000, -2000), CSize(CSizingBar::kMinWidth, CSizingBar::kMinHeight)}};
  for (const auto& d : drags) {
    CRect before;
    frame->GetWindowRect(&before);
    frame->MoveWindow(before.left, before.top, 600, 400);
    Idle();
    grip = status.GetGripRect();
    QWidget* q = status.GetQWidget();
    CPoint from = grip.CenterPoint(), to = from;
    status.ClientToScreen(&to);
    to += d.by;
    QTest::mousePress(q, Qt::LeftButton, Qt::NoModifier, QPoint(from.x, from.y));
    // The bar moves with the window's edge: each step is taken afresh.
    QTest::mouseMove(q, q->mapFromGlobal(QPoint(to.x, to.y)));
    AfxPumpMessages();
    QTest::mouseRelease(q, Qt::LeftButton, Qt::NoModifier, q->mapFromGlobal(QPoint(to.x, to.y)));
    AfxPumpMessages();
    CRect after;
    frame->GetWindowRect(&after);
    EXPECT_EQ(after.TopLeft(), before.TopLeft());
    EXPECT_EQ(after.Size(), d.size) << d.by.x << "," << d.by.y;
  }
  // Elsewhere on the bar a press sizes nothing; a maximised window has no grip.
  CRect before;
  frame->GetWindowRect(&before);
  QTest::mousePress(status.GetQWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 5));
  QTest::mouseMove(status.GetQWidget(), QPoint(80, 40));
  QTest::mouseRelease(status.GetQWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(80, 40));
  AfxPumpMessages();
  CRect after;
  frame->GetWindowRect(&after);
  EXPECT_EQ(after, before);
  frame->ShowWindow(SW_SHOWMAXIMIZED);
  Idle();
  EXPECT_TRUE(status.GetGripRect().IsRectEmpty());
}

TEST_F(MainFrameTest, RecentServerFormsShowServerOwnerAndName) {
  const struct {
    const char* entry;
    const char* shown;
    bool enabled;
  } cases[] = {
      {"\tSERVER\tOWNER\tFORM\t1", "&1 SERVER: OWNER.FORM", true},
      {"\tDEMO\tHR\tEMPFORM\t4", "&2 DEMO: HR.EMPFORM", false},
      // Slashes are kept escaped in the list; ampersands stay literal.
      {"\tDEMO\t\"My Owner\"\tF&bslash;1&slash;2\t0", "&3 DEMO: \"My Owner\".F/1\\2", true},
      {"\tDEMO\tHR\t\"R&D\"\t1", "&4 DEMO: HR.\"R&&D\"", true},
      // A file and an entry short of a field keep their text.
      {"/forms/a.vyr", "&5 /forms/a.vyr", true},
      {"\tDEMO\tHR\tEMP", "&6 \tDEMO\tHR\tEMP", true},
  };
  CWinApp* app = AfxGetApp();
  for (int i = 0; i < int(std::size(cases)); ++i) {
    CString entry;
    entry.Format("File%d", i + 1);
    app->WriteProfileString("Recent File List", entry, cases[i].entry);
  }
  app->LoadStdProfileSettings(UINT(std::size(cases)));
  CMainFrame* frame = Open();
  ASSERT_TRUE(frame);
  auto* menuBar = frame->GetFrameQWidget()->findChild<QMenuBar*>();
  ASSERT_TRUE(menuBar);
  QMenu* file = menuBar->actions().at(0)->menu();
  ASSERT_TRUE(file);
  Q_EMIT file->aboutToShow();
  CMenu* pFile = frame->GetMenu() ? frame->GetMenu()->GetSubMenu(0) : nullptr;
  ASSERT_TRUE(pFile);
  for (int i = 0; i < int(std::size(cases)); ++i) {
    const UINT nID = ID_FILE_MRU_FIRST + UINT(i);
    CString shown;
    pFile->GetMenuString(nID, shown, MF_BYCOMMAND);
    EXPECT_STREQ(shown, cases[i].shown);
    EXPECT_EQ((pFile->GetMenuState(nID, MF_BYCOMMAND) & MF_GRAYED) == 0, cases[i].enabled) << cases[i].shown;
  }
  // What the user sees: the item of the second entry is grey.
  int nGrey = 0;
  for (QAction* a : file->actions()) nGrey += a->text().startsWith("&2 ") && !a->isEnabled();
  EXPECT_EQ(nGrey, 1);
  // Another popup is left as it is.
  QMenu* view = menuBar->actions().at(1)->menu();
  ASSERT_TRUE(view);
  Q_EMIT view->aboutToShow();
  EXPECT_EQ(view->actions().at(0)->text().toStdString(), "選項(&O)...");
}

// A document of no form kind: it only has to be open.
class COpenDoc : public CDocument {
  DECLARE_DYNCREATE(COpenDoc)
};
IMPLEMENT_DYNCREATE(COpenDoc, CDocument)

TEST_F(MainFrameTest, OptionsChangeTheDefinitionFileOnlyWhenItsNameChanged) {
  // The same file under another spelling, and another file.
  const std::string same = m_config->Dir() + "/SERVERS.def";
  const std::string other = m_config->Dir() + "/other.def";
  std::filesystem::copy_file(m_file, same);
  WriteFile(other, "[server OTHER]\ndriver = sqlite\nlocation = " + m_local + "\n");
  const struct {
    const char* what;
    const std::string* chosen;  // null: the dialog is cancelled
    bool formOpen;
    bool restartMessage;
    bool newRoot;
  } cases[] = {
      {"cancelled", nullptr, false, false, false},
      {"same name in other letters", &same, false, false, false},
      {"another file, no form", &other, false, false, true},
      {"another file, a form open", &other, true, true, false},
  };
  CMainFrame* frame = Open();
  ASSERT_TRUE(frame);
  auto* pTemplate = new CMultiDocTemplate(2, RUNTIME_CLASS(COpenDoc), RUNTIME_CLASS(CMDIChildWnd),
                                          RUNTIME_CLASS(CView));
  m_app->AddDocTemplate(pTemplate);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Back to the fixture's file.
    m_app->GetEnterprise()->m_dispatch.SetServerDefinitionFile(m_file.c_str());
    LPDISPATCH before = m_app->GetEnterprise()->m_dispatch.m_lpDispatch;
    ASSERT_TRUE(before);
    // Kept alive, so that a new root cannot take its place in memory.
    before->AddRef();
    auto* pDoc = c.formOpen ? new COpenDoc : nullptr;
    if (pDoc) pTemplate->AddDocument(pDoc);
    CModalResponder::ExpectDialog(IDD_KOLT_CONFIGURE, [&](CDialog& d) {
      EXPECT_EQ(d.GetOwner(), frame);
      if (!c.chosen) return;
      CModalResponder::ExpectCommonDialog("file-open", [&](CCommonDialogRequest& r) {
        r.chosen.push_back(c.chosen->c_str());
        return TRUE;
      });
      Press(d, IDC_KOLT_BROWSE);
      Press(d, IDOK);
    }, IDCANCEL);
    if (c.restartMessage) ExpectMessageBox(IDOK, "重新啟動應用程式後，部份變更才會生效。");
    frame->SendMessage(WM_COMMAND, ID_VYR_VIEW_OPTIONS);
    EXPECT_EQ(CModalResponder::Pending(), 0);
    EXPECT_EQ(PendingMessageBoxes(), 0u);
    CKoltEnterprise* pRoot = m_app->GetEnterprise();
    ASSERT_TRUE(pRoot);
    EXPECT_EQ(pRoot->m_dispatch.m_lpDispatch != before, c.newRoot);
    const std::string now = pRoot->m_dispatch.GetServerDefinitionFile().GetString();
    EXPECT_EQ(now, c.chosen ? *c.chosen : m_file);
    EXPECT_TRUE(pRoot->CheckStartupError()) << pRoot->m_error.m_strError;
    before->Release();
    if (pDoc) {
      pTemplate->RemoveDocument(pDoc);
      delete pDoc;
    }
  }
}

}  // namespace
