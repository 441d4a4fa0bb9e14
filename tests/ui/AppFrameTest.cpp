// The application object and the frame: command routing through view,
// document, frame and application; menu-item update; what LoadFrame takes
// from its resource id; the message loop with idle work and WM_QUIT; the
// command line.
#include <QTest>

#include "FramesFixture.h"
#include "ui/CommandLineInfo.h"
#include "ui/Menu.h"

namespace app_frame_test {

class AppFrameTest : public UiTest {
protected:
  void SetUp() override {
    UiTest::SetUp();
    RouteLog().clear();
    g_frameCommandEnabled = TRUE;
  }
};

CFrameWnd* NewSdiFrame(CTestApp& app) {
  app.AddSdi();
  app.OnFileNew();
  return dynamic_cast<CFrameWnd*>(app.m_pMainWnd);
}

TEST_F(AppFrameTest, CommandsGoToViewDocumentFrameThenApplication) {
  CTestApp app;
  CFrameWnd* frame = NewSdiFrame(app);
  ASSERT_NE(frame, nullptr);
  ASSERT_NE(frame->GetActiveView(), nullptr);
  // Each command is handled by its target and by everyone routed after it.
  const struct {
    UINT id;
    const char* handler;
  } cases[] = {
      {ID_TEST_VIEW, "view"}, {ID_TEST_DOC, "doc"}, {ID_TEST_FRAME, "frame"}, {ID_TEST_APP, "app"}, {ID_TEST_NONE, nullptr},
  };
  for (const auto& c : cases) {
    RouteLog().clear();
    frame->SendMessage(WM_COMMAND, MAKEWPARAM(c.id, 0), 0);
    std::vector<std::string> want;
    if (c.handler) want.push_back(c.handler);
    EXPECT_EQ(RouteLog(), want) << c.id;
  }

  // A command its update handler disables is not carried out from a menu.
  g_frameCommandEnabled = FALSE;
  RouteLog().clear();
  frame->SendMessage(WM_COMMAND, MAKEWPARAM(ID_TEST_FRAME, 0), 0);
  EXPECT_TRUE(RouteLog().empty());
}

TEST_F(AppFrameTest, MenuPopupItemsFollowTheirUpdateHandlers) {
  CTestApp app;
  CFrameWnd* frame = NewSdiFrame(app);
  ASSERT_NE(frame, nullptr);
  CMenu* file = frame->GetMenu()->GetSubMenu(0);
  ASSERT_NE(file, nullptr);
  g_frameCommandEnabled = FALSE;
  frame->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(file->m_hMenu), 0);
  const struct {
    UINT id;
    bool enabled;
    bool checked;
  } cases[] = {
      {ID_FILE_NEW, true, false},    // the application's handler
      {ID_FILE_SAVE, true, false},   // the document's
      {ID_TEST_VIEW, true, false},   {ID_TEST_APP, true, false},
      {ID_TEST_FRAME, false, true},  // its update handler disables and checks it
      {ID_TEST_NONE, false, false},  // nobody handles it
  };
  for (const auto& c : cases) {
    UINT state = file->GetMenuState(c.id, MF_BYCOMMAND);
    EXPECT_EQ((state & MF_GRAYED) == 0, c.enabled) << c.id;
    EXPECT_EQ((state & MF_CHECKED) != 0, c.checked) << c.id;
  }
  // Without automatic enabling, items without handlers stay as they are.
  g_frameCommandEnabled = TRUE;
  frame->m_bAutoMenuEnable = FALSE;
  file->EnableMenuItem(ID_TEST_NONE, MF_BYCOMMAND | MF_ENABLED);
  frame->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(file->m_hMenu), 0);
  EXPECT_EQ(file->GetMenuState(ID_TEST_NONE, MF_BYCOMMAND) & MF_GRAYED, 0u);
  EXPECT_EQ(file->GetMenuState(ID_TEST_FRAME, MF_BYCOMMAND) & MF_GRAYED, 0u);
}

TEST_F(AppFrameTest, LoadFrameTakesTitleMenuAcceleratorsAndIconFromTheResource) {
  CTestApp app;
  CFrameWnd* frame = NewSdiFrame(app);
  ASSERT_NE(frame, nullptr);
  AfxPumpMessages();
  EXPECT_EQ(frame->GetTitle(), "Framer");
  CString text;
  frame->GetWindowText(text);
  EXPECT_EQ(text, "未命名 - Framer");
  ASSERT_NE(frame->GetMenu(), nullptr);
  EXPECT_EQ(frame->GetMenu()->GetSubMenu(0)->GetMenuItemID(0), UINT(ID_FILE_NEW));
  EXPECT_NE(frame->GetIcon(TRUE), nullptr);
  EXPECT_NE(frame->m_hAccelTable, nullptr);

  // Ctrl+F in the view is the frame's accelerator.
  CView* view = frame->GetActiveView();
  ASSERT_NE(view, nullptr);
  view->SetFocus();
  QTest::keyClick(view->GetQWidget(), Qt::Key_F, Qt::ControlModifier);
  EXPECT_EQ(RouteLog(), std::vector<std::string>{"frame"});

  // The view fills what the frame has below its menu.
  CRect client, pane;
  frame->GetClientRect(&client);
  view->GetWindowRect(&pane);
  frame->ScreenToClient(&pane);
  EXPECT_EQ(pane, client);

  // A frame whose resource id has nothing loads with an empty title.
  auto* bare = new CTestFrame;
  ASSERT_TRUE(bare->LoadFrame(9999, WS_OVERLAPPEDWINDOW));
  EXPECT_EQ(bare->GetMenu(), nullptr);
  EXPECT_EQ(bare->m_hAccelTable, nullptr);
  bare->DestroyWindow();
}

TEST_F(AppFrameTest, RunDoesIdleWorkAndEndsWithTheQuitCode) {
  CTestApp app;
  CFrameWnd* frame = NewSdiFrame(app);
  ASSERT_NE(frame, nullptr);
  frame->m_strTitle = "Renamed";
  frame->DelayUpdateFrameTitle();
  frame->PostMessage(WM_TEST_QUIT, 7);
  EXPECT_EQ(app.Run(), 7);
  // Idle work ran before the messages: count 0 asks for more, count 1 ends.
  ASSERT_GE(app.m_idleCounts.size(), 2u);
  EXPECT_EQ(app.m_idleCounts[0], 0);
  EXPECT_EQ(app.m_idleCounts[1], 1);
  // Count 0 updated the main frame (its delayed title).
  CString text;
  frame->GetWindowText(text);
  EXPECT_EQ(text, "未命名 - Renamed");

  // Closing the main window ends the loop with 0.
  frame->PostMessage(WM_CLOSE);
  EXPECT_EQ(app.Run(), 0);
  EXPECT_EQ(app.m_pMainWnd, nullptr);
  EXPECT_EQ(AfxGetMainWnd(), nullptr);
}

TEST_F(AppFrameTest, CommandLineDecidesTheShellCommand) {
  const struct {
    std::vector<const char*> args;
    int command;
    const char* file;
  } cases[] = {
      {{"framer"}, CCommandLineInfo::FileNew, ""},
      {{"framer", "/tmp/a.frd"}, CCommandLineInfo::FileOpen, "/tmp/a.frd"},
      {{"framer", "-p", "b.frd"}, CCommandLineInfo::FilePrint, "b.frd"},
      {{"framer", "-Embedding"}, CCommandLineInfo::FileNew, ""},
  };
  CTestApp app;
  for (const auto& c : cases) {
    std::vector<char*> argv;
    for (const char* a : c.args) argv.push_back(const_cast<char*>(a));
    AfxSetCommandLineArgs(int(argv.size()), argv.data());
    CCommandLineInfo info;
    app.ParseCommandLine(info);
    EXPECT_EQ(info.m_nShellCommand, c.command) << c.args.size();
    EXPECT_EQ(info.m_strFileName, c.file);
  }
  AfxSetCommandLineArgs(0, nullptr);

  // File New through the shell command makes the main frame.
  app.AddSdi();
  CCommandLineInfo info;
  EXPECT_TRUE(app.ProcessShellCommand(info));
  EXPECT_NE(app.m_pMainWnd, nullptr);
  info.m_nShellCommand = CCommandLineInfo::FileNothing;
  EXPECT_TRUE(app.ProcessShellCommand(info));
}

}  // namespace app_frame_test
