// A window's timers can be asked for their period while they run, so that
// tests drive timed behaviour by sending WM_TIMER instead of waiting.
#include "UiTest.h"
#include "ui/Wnd.h"

namespace timer_period_test {

class TimerPeriodTest : public UiTest {};

TEST_F(TimerPeriodTest, APeriodIsKnownWhileTheTimerRuns) {
  CWnd w;
  ASSERT_TRUE(w.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
  EXPECT_EQ(AfxGetTimerElapse(w.m_hWnd, 1), 0u);
  w.SetTimer(1, 500, nullptr);
  w.SetTimer(2, 5000, nullptr);
  EXPECT_EQ(AfxGetTimerElapse(w.m_hWnd, 1), 500u);
  EXPECT_EQ(AfxGetTimerElapse(w.m_hWnd, 2), 5000u);
  w.SetTimer(1, 250, nullptr);  // set again: the new period
  EXPECT_EQ(AfxGetTimerElapse(w.m_hWnd, 1), 250u);
  w.KillTimer(1);
  EXPECT_EQ(AfxGetTimerElapse(w.m_hWnd, 1), 0u);
  EXPECT_EQ(AfxGetTimerElapse(w.m_hWnd, 2), 5000u);
  w.DestroyWindow();
  EXPECT_EQ(AfxGetTimerElapse(w.m_hWnd, 2), 0u);
}

}  // namespace timer_period_test
