// The tips of a form's objects: registered when the form is first shown,
// shown after the mouse rests, hidden after the auto-pop time, by keys and
// clicks, flipped between the two parts of a two-part text, and kept on
// the screen. The tip's timers are driven by sending WM_TIMER as they would
// fire: the test never waits on the clock, and the event loop does not run
// while a timed step is under test.
#include <QImage>
#include <QWidget>

#include "../engine/EngineFormFixture.h"
#include "formmodel/VyrDoc.h"
#include "ui/FrameWnd.h"
#include "ui/ModalResponder.h"
#include "userapp/OrlundView.h"
#include "userapp/ViewToolTip.h"
#include "velmora/CorvelCtrl.h"

namespace view_tool_tip_test {
using namespace enginetest;

constexpr const char* kIdTip = "員工編號\\n只能輸入數字";
constexpr const char* kNameTip = "姓名\\r姓氏在前，名字在後";

class ViewToolTipTest : public FormFixture {
protected:
  COrlundView* OpenTipForm() {
    Exec("CREATE TABLE " + T("STAFF") + " (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(40))");
    COrlundView* view = OpenForm(
        "table OWNER.STAFF primary ID:INTEGER NAME:VARCHAR(40)?\n"
        "label 10 10 60 20 \"ID\"\n"
        "edit 80 10 100 20 STAFF.ID\n"
        "edit 80 40 200 20 STAFF.NAME\n"
        "button 10 80 80 24 \"Find\" Search\n",
        [](CVyrDoc& doc) {
          for (INT_PTR i = 0; i < doc.GetObCount(); ++i) {
            CCorvelOb* ob = doc.GetOb(i);
            if (ob->GetCode() == "Edit2") ob->SetTipText(kIdTip);
            if (ob->GetCode() == "Edit3") ob->SetTipText(kNameTip);
          }
        });
    if (view) {
      view->GetParentFrame()->ShowWindow(SW_SHOW);
      AfxPumpMessages();
    }
    return view;
  }
  // The centre of an object, on the screen.
  static CPoint Over(COrlundView& view, const char* code) {
    CPoint pt = view.DocToClient(Ob(view, code)->GetRect()).CenterPoint();
    view.ClientToScreen(&pt);
    return pt;
  }
  // A message as the view pre-translates it, with the cursor at pt.
  static void Relay(COrlundView& view, UINT message, CPoint pt) {
    ::SetCursorPos(pt.x, pt.y);
    MSG msg{};
    msg.hwnd = view.m_hWnd;
    msg.message = message;
    msg.pt = pt;
    view.PreTranslateMessage(&msg);
  }
  static void Fire(CViewToolTip& tip, UINT_PTR id) { tip.SendMessage(WM_TIMER, id); }
  // With ORLUND_SCREENSHOT_DIR set, a picture of the tip is kept there.
  static void Keep(CViewToolTip& tip, const char* name) {
    if (const QString dir = qEnvironmentVariable("ORLUND_SCREENSHOT_DIR"); !dir.isEmpty())
      tip.GetQWidget()->grab().save(dir + "/" + name);
  }
  static UINT Period(CViewToolTip& tip, UINT_PTR id) { return AfxGetTimerElapse(tip.m_hWnd, id); }
};

TEST_P(ViewToolTipTest, EachObjectWithATipBecomesATool) {
  COrlundView* view = OpenTipForm();
  ASSERT_NE(view, nullptr);
  CViewToolTip& tip = view->GetToolTip();
  ASSERT_NE(tip.m_hWnd, nullptr);
  ASSERT_EQ(tip.GetToolCount(), 2);
  EXPECT_EQ(tip.GetTool(0)->m_pObject, Ob(*view, "Edit2"));
  // The designer's two-character line breaks become real ones.
  EXPECT_STREQ(tip.GetTool(0)->m_strText, "員工編號\n只能輸入數字");
  EXPECT_STREQ(tip.GetTool(1)->m_strText, "姓名\r姓氏在前，名字在後");
  // The objects keep no tip of their own, so each tip shows once.
  EXPECT_TRUE(Ob(*view, "Edit2")->GetTipText().IsEmpty());
  EXPECT_TRUE(Ob(*view, "Edit3")->GetTipText().IsEmpty());
  EXPECT_EQ(tip.GetTool(0)->m_crBack, CViewToolTip::kSystemColor);
  EXPECT_EQ(tip.GetTool(0)->m_nTextOnDemand, 0);
}

TEST_P(ViewToolTipTest, ARestShowsTheTipUntilTheAutoPopTime) {
  COrlundView* view = OpenTipForm();
  ASSERT_NE(view, nullptr);
  CViewToolTip& tip = view->GetToolTip();
  const CPoint over = Over(*view, "Edit2");
  Relay(*view, WM_MOUSEMOVE, over);
  EXPECT_EQ(tip.GetCurrentTool(), tip.GetTool(0));
  EXPECT_EQ(Period(tip, CViewToolTip::kTimerDelay), 500u);
  EXPECT_FALSE(tip.IsTipShown());
  Fire(tip, CViewToolTip::kTimerDelay);
  ASSERT_TRUE(tip.IsTipShown());
  EXPECT_EQ(Period(tip, CViewToolTip::kTimerDelay), 0u);
  EXPECT_EQ(Period(tip, CViewToolTip::kTimerStep), 500u);
  CRect rc;
  tip.GetWindowRect(&rc);
  EXPECT_EQ(rc.TopLeft(), over + CPoint(0, 20));
  // Two lines: taller than one, as wide as the longer line and two blanks.
  EXPECT_GT(rc.Height(), 2 * 12);
  // Nine steps of 500 ms keep it; the tenth reaches 5000 ms.
  for (int i = 0; i < 9; ++i) Fire(tip, CViewToolTip::kTimerStep);
  EXPECT_TRUE(tip.IsTipShown());
  EXPECT_EQ(tip.GetElapsed(), 4500);
  Fire(tip, CViewToolTip::kTimerStep);
  EXPECT_FALSE(tip.IsTipShown());
  EXPECT_EQ(Period(tip, CViewToolTip::kTimerStep), 0u);
  // Still over the same object: it does not come back until the mouse
  // leaves and returns.
  Relay(*view, WM_MOUSEMOVE, over + CPoint(1, 0));
  EXPECT_EQ(Period(tip, CViewToolTip::kTimerDelay), 0u);
  CPoint away(400, 300);
  view->ClientToScreen(&away);
  Relay(*view, WM_MOUSEMOVE, away);
  EXPECT_EQ(tip.GetCurrentTool(), nullptr);
  Relay(*view, WM_MOUSEMOVE, over);
  EXPECT_EQ(Period(tip, CViewToolTip::kTimerDelay), 500u);
}

TEST_P(ViewToolTipTest, MovingOffBeforeTheDelayShowsNothing) {
  COrlundView* view = OpenTipForm();
  ASSERT_NE(view, nullptr);
  CViewToolTip& tip = view->GetToolTip();
  Relay(*view, WM_MOUSEMOVE, Over(*view, "Edit2"));
  CPoint away(400, 300);
  view->ClientToScreen(&away);
  Relay(*view, WM_MOUSEMOVE, away);  // after, say, 400 ms
  Fire(tip, CViewToolTip::kTimerDelay);
  EXPECT_FALSE(tip.IsTipShown());
  // Moving to another object starts the wait again for that one.
  Relay(*view, WM_MOUSEMOVE, Over(*view, "Edit3"));
  EXPECT_EQ(tip.GetCurrentTool(), tip.GetTool(1));
  Fire(tip, CViewToolTip::kTimerDelay);
  EXPECT_TRUE(tip.IsTipShown());
}

TEST_P(ViewToolTipTest, TheTipStaysWhileTheCursorIsInsideIt) {
  COrlundView* view = OpenTipForm();
  ASSERT_NE(view, nullptr);
  CViewToolTip& tip = view->GetToolTip();
  Relay(*view, WM_MOUSEMOVE, Over(*view, "Edit2"));
  Fire(tip, CViewToolTip::kTimerDelay);
  ASSERT_TRUE(tip.IsTipShown());
  CRect rc;
  tip.GetWindowRect(&rc);
  ::SetCursorPos(rc.left + 3, rc.top + 3);
  for (int i = 0; i < 20; ++i) Fire(tip, CViewToolTip::kTimerStep);
  EXPECT_TRUE(tip.IsTipShown());
  // A press inside the tip keeps it too; outside it hides it.
  Relay(*view, WM_LBUTTONDOWN, CPoint(rc.left + 3, rc.top + 3));
  EXPECT_TRUE(tip.IsTipShown());
  CPoint label = view->DocToClient(CPoint(20, 20));  // the label, beside the tip
  view->ClientToScreen(&label);
  Relay(*view, WM_LBUTTONDOWN, label);
  EXPECT_FALSE(tip.IsTipShown());
}

TEST_P(ViewToolTipTest, KeysAndOtherPressesHideTheTip) {
  COrlundView* view = OpenTipForm();
  ASSERT_NE(view, nullptr);
  CViewToolTip& tip = view->GetToolTip();
  for (UINT message : {UINT(WM_KEYDOWN), UINT(WM_SYSKEYDOWN), UINT(WM_CHAR), UINT(WM_RBUTTONDOWN),
                       UINT(WM_LBUTTONDBLCLK), UINT(WM_MBUTTONDOWN), UINT(WM_NCLBUTTONDOWN)}) {
    SCOPED_TRACE(message);
    CPoint away(400, 300);
    view->ClientToScreen(&away);
    Relay(*view, WM_MOUSEMOVE, away);
    Relay(*view, WM_MOUSEMOVE, Over(*view, "Edit2"));
    Fire(tip, CViewToolTip::kTimerDelay);
    ASSERT_TRUE(tip.IsTipShown());
    // A right press on a field opens its context menu, dismissed here.
    if (message == WM_RBUTTONDOWN) CModalResponder::ExpectMenu(0);
    Relay(*view, message, Over(*view, "Edit2"));
    EXPECT_FALSE(tip.IsTipShown());
  }
}

TEST_P(ViewToolTipTest, AClickOnATwoPartTipFlipsBetweenItsParts) {
  COrlundView* view = OpenTipForm();
  ASSERT_NE(view, nullptr);
  CViewToolTip& tip = view->GetToolTip();
  Relay(*view, WM_MOUSEMOVE, Over(*view, "Edit3"));
  Fire(tip, CViewToolTip::kTimerDelay);
  ASSERT_TRUE(tip.IsTipShown());
  EXPECT_TRUE(tip.IsTwoPartMode());
  EXPECT_STREQ(tip.GetTipText(), "姓名  ");
  CRect first;
  tip.GetWindowRect(&first);
  // The first part has its arrow at the right, pointing right.
  auto arrowPixels = [&](bool right) {
    QImage shot = tip.GetQWidget()->grab().toImage();
    const int w = shot.width();
    int n = 0;
    for (int y = 3; y < shot.height() - 3; ++y)
      for (int x = right ? w - 14 : 3; x < (right ? w - 3 : 14); ++x) n += qGray(shot.pixel(x, y)) < 64;
    return n;
  };
  EXPECT_GT(arrowPixels(true), 3);
  Keep(tip, "tooltip-first.png");
  tip.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 4));
  EXPECT_TRUE(tip.IsSecondPartShown());
  EXPECT_STREQ(tip.GetTipText(), "  姓氏在前，名字在後");
  CRect second;
  tip.GetWindowRect(&second);
  EXPECT_EQ(second.TopLeft(), first.TopLeft()) << "the tip flips where it stands";
  EXPECT_GT(arrowPixels(false), 3);
  Keep(tip, "tooltip-second.png");
  tip.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 4));
  EXPECT_FALSE(tip.IsSecondPartShown());
  EXPECT_STREQ(tip.GetTipText(), "姓名  ");
}

TEST_P(ViewToolTipTest, ATipNearTheScreensEdgesMovesInside) {
  COrlundView* view = OpenTipForm();
  ASSERT_NE(view, nullptr);
  CViewToolTip& tip = view->GetToolTip();
  const int cx = GetSystemMetrics(SM_CXSCREEN), cy = GetSystemMetrics(SM_CYSCREEN);
  const CRect text(0, 0, 120, 40);
  struct Case {
    CPoint at;
    CRect placed;
  } cases[] = {
      {CPoint(100, 100), CRect(100, 100, 220, 140)},
      {CPoint(cx - 50, 100), CRect(cx - 120, 100, cx, 140)},
      {CPoint(100, cy - 10), CRect(100, cy - 40, 220, cy)},
      {CPoint(cx - 1, cy - 1), CRect(cx - 120, cy - 40, cx, cy)},
  };
  for (const Case& c : cases) EXPECT_EQ(tip.FitToScreen(c.at, text), c.placed) << c.at.x << "," << c.at.y;
  // A text wider than the screen starts at its left edge.
  EXPECT_EQ(tip.FitToScreen(CPoint(10, 10), CRect(0, 0, cx + 50, 20)).left, 0);
  // Margins: 2 + 3 on each axis around the text.
  const CRect one = tip.CalcTextRect("X", 0), two = tip.CalcTextRect("X\nX", 0);
  EXPECT_GT(two.Height(), one.Height());
  EXPECT_GT(tip.CalcTextRect("XXXX", 0).Width(), one.Width());
  // A maximum width wraps a long text at its words.
  const CRect wrapped = tip.CalcTextRect("word word word word word word word word", 80);
  EXPECT_LE(wrapped.Width(), 85);
  EXPECT_GT(wrapped.Height(), 2 * one.Height() - 5);
}

TEST_P(ViewToolTipTest, ClosingTheFormTakesItsTipAlong) {
  COrlundView* view = OpenTipForm();
  ASSERT_NE(view, nullptr);
  HWND hTip = view->GetToolTip().m_hWnd;
  Relay(*view, WM_MOUSEMOVE, Over(*view, "Edit2"));
  view->GetParentFrame()->SendMessage(WM_CLOSE);
  AfxPumpMessages();
  EXPECT_FALSE(::IsWindow(hTip));
}

INSTANTIATE_TEST_SUITE_P(Engines, ViewToolTipTest, ::testing::Values(Engine::Sqlite), EngineName);

}  // namespace view_tool_tip_test
