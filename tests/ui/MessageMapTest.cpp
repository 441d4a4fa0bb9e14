// Message tables: dispatch of commands, ranges, update handlers,
// notifications, private and registered messages; the handle table.
#include <vector>

#include "UiTest.h"

namespace message_map_test {
const UINT kRegistered = RegisterWindowMessage("orlund-test-registered");

class CTarget : public CWnd {
public:
  std::vector<CString> log;
  void OnOpen() { log.push_back("open"); }
  void OnRange(UINT id) { CString s; s.Format("range %u", id); log.push_back(s); }
  BOOL OnMaybe(UINT id) { log.push_back("maybe"); return id == 120; }
  void OnUpdateOpen(CCmdUI* p) { p->Enable(FALSE); }
  void OnUpdateRange(CCmdUI* p) { p->SetCheck(p->m_nID == 105 ? 1 : 0); }
  LRESULT OnPrivate(WPARAM w, LPARAM l) { return LRESULT(w) + l; }
  LRESULT OnRegistered(WPARAM, LPARAM) { return 77; }
  void OnItemChanged(NMHDR* h, LRESULT* r) { log.push_back("notify"); *r = LRESULT(h->idFrom); }
  void OnEditChange() { log.push_back("edit change"); }
  void OnClickRange(UINT id) { CString s; s.Format("click %u", id); log.push_back(s); }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CTarget, CWnd)
  ON_COMMAND(100, OnOpen)
  ON_UPDATE_COMMAND_UI(100, OnUpdateOpen)
  ON_COMMAND_RANGE(101, 110, OnRange)
  ON_UPDATE_COMMAND_UI_RANGE(101, 110, OnUpdateRange)
  ON_COMMAND_EX(120, OnMaybe)
  ON_COMMAND_EX(121, OnMaybe)
  ON_MESSAGE(WM_USER + 5, OnPrivate)
  ON_REGISTERED_MESSAGE(kRegistered, OnRegistered)
  ON_NOTIFY(LVN_ITEMCHANGED, 7, OnItemChanged)
  ON_EN_CHANGE(8, OnEditChange)
  ON_CONTROL_RANGE(BN_CLICKED, 200, 209, OnClickRange)
END_MESSAGE_MAP()

class CDerived : public CTarget {
public:
  void OnOpenDerived() { log.push_back("derived open"); }
  void OnBaseOf121() { log.push_back("derived 121"); }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CDerived, CTarget)
  ON_COMMAND(100, OnOpenDerived)
END_MESSAGE_MAP()

// Records what an update handler asked for.
class CRecordCmdUI : public CCmdUI {
public:
  int enabled = -1, checked = -1;
  void Enable(BOOL b) override { enabled = b; m_bEnableChanged = TRUE; }
  void SetCheck(int c) override { checked = c; }
};

class MessageMapTest : public UiTest {
protected:
  void SetUp() override {
    UiTest::SetUp();
    ASSERT_TRUE(wnd.CreateEx(0, nullptr, "target", WS_POPUP, CRect(0, 0, 50, 50), nullptr, 0));
  }
  CDerived wnd;
};

TEST_F(MessageMapTest, CommandsRangesAndDerivedEntries) {
  struct Row { UINT id; const char* expected; };
  const Row rows[] = {
      {101, "range 101"}, {110, "range 110"},
      {205, "click 205"},  // BN_CLICKED is code 0: a control click is a command
  };
  for (const Row& r : rows) {
    wnd.log.clear();
    EXPECT_TRUE(wnd.OnCmdMsg(r.id, CN_COMMAND, nullptr, nullptr)) << r.id;
    ASSERT_EQ(wnd.log.size(), 1u) << r.id;
    EXPECT_STREQ(wnd.log[0], r.expected);
  }
  wnd.log.clear();
  EXPECT_FALSE(wnd.OnCmdMsg(111, CN_COMMAND, nullptr, nullptr));
  EXPECT_TRUE(wnd.log.empty());

  // A control's EN_CHANGE arrives as WM_COMMAND with the code in HIWORD.
  wnd.SendMessage(WM_COMMAND, MAKEWPARAM(8, EN_CHANGE), LPARAM(wnd.m_hWnd));
  ASSERT_EQ(wnd.log.size(), 1u);
  EXPECT_STREQ(wnd.log[0], "edit change");
}

TEST_F(MessageMapTest, MenuCommandDisabledByUpdateHandlerIsIgnored) {
  // The derived table wins for 100, but the base's update handler disables it.
  wnd.SendMessage(WM_COMMAND, MAKEWPARAM(100, 0), 0);
  EXPECT_TRUE(wnd.log.empty());
  // Routed directly (not from a menu) the derived handler runs.
  wnd.OnCmdMsg(100, CN_COMMAND, nullptr, nullptr);
  ASSERT_EQ(wnd.log.size(), 1u);
  EXPECT_STREQ(wnd.log[0], "derived open");
}

TEST_F(MessageMapTest, UpdateHandlersAndRanges) {
  struct Row { UINT id; BOOL handled; int enabled; int checked; };
  const Row rows[] = {
      {100, TRUE, FALSE, -1},
      {105, TRUE, -1, 1},
      {106, TRUE, -1, 0},
      {150, FALSE, FALSE, -1},  // no handler: disabled when asked to
  };
  for (const Row& r : rows) {
    CRecordCmdUI ui;
    ui.m_nID = r.id;
    EXPECT_EQ(ui.DoUpdate(&wnd, TRUE), r.handled) << r.id;
    EXPECT_EQ(ui.enabled, r.enabled) << r.id;
    EXPECT_EQ(ui.checked, r.checked) << r.id;
  }
  // A command that has a handler but no update handler stays enabled.
  CRecordCmdUI ui;
  ui.m_nID = 120;
  ui.DoUpdate(&wnd, TRUE);
  EXPECT_EQ(ui.enabled, TRUE);
}

TEST_F(MessageMapTest, CommandExDeclineContinuesRouting) {
  EXPECT_TRUE(wnd.OnCmdMsg(120, CN_COMMAND, nullptr, nullptr));
  EXPECT_FALSE(wnd.OnCmdMsg(121, CN_COMMAND, nullptr, nullptr));
  EXPECT_EQ(wnd.log.size(), 2u);
}

TEST_F(MessageMapTest, PrivateRegisteredAndNotifyMessages) {
  EXPECT_EQ(wnd.SendMessage(WM_USER + 5, 3, 4), 7);
  EXPECT_EQ(wnd.SendMessage(kRegistered, 0, 0), 77);
  EXPECT_EQ(RegisterWindowMessage("orlund-test-registered"), kRegistered);
  EXPECT_GE(kRegistered, 0xC000u);

  NMHDR hdr{wnd.m_hWnd, 7, LVN_ITEMCHANGED};
  EXPECT_EQ(wnd.SendMessage(WM_NOTIFY, 7, LPARAM(&hdr)), 7);
  NMHDR other{wnd.m_hWnd, 9, LVN_ITEMCHANGED};
  EXPECT_EQ(wnd.SendMessage(WM_NOTIFY, 9, LPARAM(&other)), 0);
  EXPECT_EQ(wnd.log.size(), 1u);
}

TEST_F(MessageMapTest, PostedMessagesArriveInOrderThroughTheLoop) {
  wnd.PostMessage(WM_COMMAND, MAKEWPARAM(101, 0), LPARAM(wnd.m_hWnd));
  wnd.PostMessage(WM_COMMAND, MAKEWPARAM(102, 0), LPARAM(wnd.m_hWnd));
  EXPECT_TRUE(wnd.log.empty());
  // Windows settling while a view is made leave them for the loop.
  AfxSettleWindows();
  EXPECT_TRUE(wnd.log.empty());
  wnd.PostMessage(WM_COMMAND, MAKEWPARAM(103, 0), LPARAM(wnd.m_hWnd));
  AfxPumpMessages();
  ASSERT_EQ(wnd.log.size(), 3u);
  EXPECT_STREQ(wnd.log[0], "range 101");
  EXPECT_STREQ(wnd.log[1], "range 102");
  EXPECT_STREQ(wnd.log[2], "range 103");
}

TEST_F(MessageMapTest, HandlesDieWithTheirWindow) {
  HWND h = wnd.m_hWnd;
  EXPECT_TRUE(IsWindow(h));
  EXPECT_EQ(CWnd::FromHandle(h), &wnd);
  EXPECT_EQ(AfxLongToHandle(AfxHandleToLong(h)), h);
  wnd.PostMessage(WM_COMMAND, MAKEWPARAM(101, 0), 0);
  wnd.DestroyWindow();
  EXPECT_FALSE(IsWindow(h));
  EXPECT_EQ(wnd.m_hWnd, nullptr);
  EXPECT_EQ(CWnd::FromHandle(h), nullptr);
  EXPECT_EQ(SendMessage(h, WM_USER + 5, 1, 1), 0);
  AfxPumpMessages();  // the posted message finds no window and is dropped
  EXPECT_TRUE(wnd.log.empty());
  // A new window never gets the old handle.
  CWnd other;
  ASSERT_TRUE(other.CreateEx(0, nullptr, "", WS_POPUP, CRect(0, 0, 5, 5), nullptr, 0));
  EXPECT_NE(other.m_hWnd, h);
}

}  // namespace message_map_test
