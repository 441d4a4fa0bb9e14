// The tip window over a run view of the form library alone, as either
// program's form view uses it: an object with a tip becomes a tool, a rest
// over it shows the text after the delay, a two-part text shows its first
// part, and the tip goes after the auto-pop time.
#include "../runtime/gui/RecordingView.h"
#include "CommonUiTest.h"
#include "commonui/TipWnd.h"
#include "trimvel/DrawObs.h"
#include "ui/CreateContext.h"
#include "velmora/CorvelDoc.h"
#include "velmora/CorvelFormObs.h"

namespace tip_wnd_test {

class TipWndTest : public CommonUiTest {
protected:
  void SetUp() override {
    CommonUiTest::SetUp();
    m_doc.m_bAutoDelete = FALSE;
    m_doc.SetViewOb(new CCorvelViewOb);
    m_doc.SetFrameOb(new CCorvelFrameOb);
    ASSERT_TRUE(m_parent.CreateEx(0, nullptr, "form", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 420, 300), nullptr, 0));
    CCreateContext ctx;
    ctx.m_pCurrentDoc = &m_doc;
    m_view = new CRecordingView;
    ASSERT_TRUE(m_view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 280), &m_parent, 1, &ctx));
    m_view->OnInitialUpdate();
    AfxPumpMessages();
  }
  void TearDown() override {
    m_tip.DestroyWindow();
    m_parent.DestroyWindow();
    CommonUiTest::TearDown();
  }
  void MoveTo(CPoint ptClient) {
    CPoint pt = ptClient;
    m_view->ClientToScreen(&pt);
    ::SetCursorPos(pt.x, pt.y);
    MSG msg{};
    msg.hwnd = m_view->m_hWnd;
    msg.message = WM_MOUSEMOVE;
    msg.pt = pt;
    m_tip.RelayEvent(&msg);
  }

  CCorvelDoc m_doc;
  CWnd m_parent;
  CRecordingView* m_view = nullptr;
  CTipWnd m_tip;
};

TEST_F(TipWndTest, ARestOverAnObjectShowsItsTipUntilTheAutoPopTime) {
  auto* label = new CTextOb;
  label->SetRect(CRect(20, 20, 220, 60));
  label->SetText("Kunde");
  m_view->Add(label, TRUE, nullptr);
  ASSERT_TRUE(m_tip.Create(m_view));
  ASSERT_TRUE(m_tip.AddTool(label, "Kunde\rKundennummer", nullptr, 0));
  EXPECT_FALSE(m_tip.AddTool(nullptr, "x", nullptr, 0));
  ASSERT_EQ(m_tip.GetToolCount(), 1);

  MoveTo(CPoint(300, 200));
  EXPECT_EQ(m_tip.GetCurrentTool(), nullptr);
  MoveTo(CPoint(60, 40));
  ASSERT_EQ(m_tip.GetCurrentTool(), m_tip.GetTool(0));
  EXPECT_FALSE(m_tip.IsTipShown());
  m_tip.SendMessage(WM_TIMER, CTipWnd::kTimerDelay);
  ASSERT_TRUE(m_tip.IsTipShown());
  EXPECT_TRUE(m_tip.IsTwoPartMode());
  EXPECT_FALSE(m_tip.IsSecondPartShown());
  EXPECT_STREQ(m_tip.GetTipText(), "Kunde  ");  // room for the arrow
  for (int i = 0; i < 10; ++i) m_tip.SendMessage(WM_TIMER, CTipWnd::kTimerStep);
  EXPECT_FALSE(m_tip.IsTipShown());
  EXPECT_EQ(TextPart("a\rb\rc", 1, '\r'), CString("b"));
  EXPECT_EQ(TextPart("a", 2, '\r'), CString(""));
}

// A tip of 20,000 lines is measured as far as a screen holds it: as tall
// as the screen at most, and as wide as its widest line there; its lines
// are measured as the text of a few lines is.
TEST_F(TipWndTest, ALongTipIsMeasuredAsFarAsTheScreenHoldsIt) {
  ASSERT_TRUE(m_tip.Create(m_view));
  const int cy = GetSystemMetrics(SM_CYSCREEN), cx = GetSystemMetrics(SM_CXSCREEN);
  const CRect one = m_tip.CalcTextRect("a line", 0);
  CString strLong = "a line\na much wider line of the tip";
  for (int i = 0; i < 20000; ++i) strLong += "\nline";
  const CRect tall = m_tip.CalcTextRect(strLong, 0);
  const CRect two = m_tip.CalcTextRect("a line\na much wider line of the tip", 0);
  EXPECT_EQ(tall.Width(), two.Width());
  EXPECT_GT(tall.Height(), cy / 2);
  EXPECT_LE(tall.Height(), cy + one.Height());
  // A line wider than the screen is measured to its width.
  CString strWide;
  for (int i = 0; i < 5000; ++i) strWide += "word ";
  EXPECT_LE(m_tip.CalcTextRect(strWide, 0).Width(), cx + one.Width());
}

}  // namespace tip_wnd_test
