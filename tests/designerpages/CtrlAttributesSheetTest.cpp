// The control attributes sheet's tab control: disabled tabs refused by the
// sheet's own selection requests, by the arrow keys and by clicks, the
// selection moving on when the selected tab is disabled, and the embossed
// look of a disabled tab.
#include <QTabBar>
#include <QTest>
#include <QWidget>

#include <memory>
#include <set>
#include <vector>

#include "designerpages/CtrlAttributesSheet.h"
#include "res/vyr/resource.h"
#include "tests/ui/UiTest.h"
#include "ui/MessageLoop.h"

namespace ctrlsheettest {

using vyr::CCtrlAttributesSheet;

// A page with a tab title of its own that can refuse to be left.
class CTestPage : public CPropertyPage {
public:
  // The title is copied into m_strTitle before the body runs, and the property page structure
  // keeps only a pointer into that copy. The string must therefore stay unchanged for as long as
  // the sheet may read the title.
  explicit CTestPage(const char* title) : CPropertyPage(IDD_ATTRIB_NAME), m_strTitle(title) {
    m_psp.dwFlags |= PSP_USETITLE;
    m_psp.pszTitle = m_strTitle;
  }
  // Counts every request to leave, refused or not. A refusal returns FALSE before the base class
  // is asked, which keeps the page active.
  BOOL OnKillActive() override {
    ++m_nAsked;
    return !m_bRefuseLeave && CPropertyPage::OnKillActive();
  }
  BOOL m_bRefuseLeave = FALSE;
  int m_nAsked = 0;

private:
  CString m_strTitle;
};

// Open must come first in each test, because the other helpers dereference m_sheet.
class CtrlAttributesSheetTest : public UiTest {
protected:
  // Takes at most five pages, one for each title. The sheet keeps raw page pointers, so the pages
  // are held by unique_ptr: their addresses stay put when the vector grows.
  void Open(int nPages) {
    static const char* const titles[] = {"一", "二", "三", "四", "五"};
    m_sheet = std::make_unique<CCtrlAttributesSheet>(IDS_ATTRIB_CAPTION_PLAIN);
    for (int i = 0; i < nPages; ++i) {
      m_pages.push_back(std::make_unique<CTestPage>(titles[i]));
      m_sheet->AddPage(m_pages.back().get());
    }
    ASSERT_TRUE(m_sheet->Create());
    AfxPumpMessages();
    ASSERT_EQ(m_sheet->GetTabControl(), &m_sheet->m_tabCtrl) << "the sheet's tab control is the subclassed one";
  }
  // The order matters: the window goes while its pages still exist, then the sheet, and last the
  // pages it points to. Default member destruction would free m_pages before m_sheet.
  void TearDown() override {
    if (m_sheet && m_sheet->m_hWnd) m_sheet->DestroyWindow();
    AfxPumpMessages();
    m_sheet.reset();
    m_pages.clear();
    UiTest::TearDown();
  }
  vyr::CDisabledTabCtrl& Tabs() { return m_sheet->m_tabCtrl; }
  // Returned as a set, so the order in which tabs were disabled doesn't matter to a comparison.
  std::set<int> Disabled() {
    std::set<int> s;
    for (INT_PTR i = 0; i < Tabs().DisabledTabs().GetSize(); ++i) s.insert(int(Tabs().DisabledTabs()[i]));
    return s;
  }
  // The sheet shows the page of the selected tab.
  void ExpectShown(int nTab) {
    EXPECT_EQ(Tabs().GetCurSel(), nTab);
    EXPECT_EQ(m_sheet->GetActiveIndex(), nTab);
    // A page's window is created only when the page is first shown, so this stops the helper
    // before a null window is asked whether it is visible.
    ASSERT_NE(m_pages[size_t(nTab)]->m_hWnd, nullptr);
    EXPECT_TRUE(m_pages[size_t(nTab)]->IsWindowVisible());
  }
  QTabBar* Bar() { return Tabs().GetQWidget()->findChild<QTabBar*>(); }
  void Click(QPoint at) {
    QTest::mouseClick(Bar(), Qt::LeftButton, Qt::NoModifier, at);
    AfxPumpMessages();
  }
  // SendMessage returns after the key has been handled; the pump then delivers whatever that
  // handling posted.
  void Key(UINT vk) {
    Tabs().SendMessage(WM_KEYDOWN, vk, 0);
    AfxPumpMessages();
  }

  std::unique_ptr<CCtrlAttributesSheet> m_sheet;
  std::vector<std::unique_ptr<CTestPage>> m_pages;
};

TEST_F(CtrlAttributesSheetTest, DisablingTabs) {
  Open(4);
  struct Case {
    const char* what;
    int selected;                  // selected before the call
    std::vector<int> disabledBefore;
    int tab;
    BOOL enable;
    BOOL result;
    int selectedAfter;
    std::set<int> disabledAfter;
  };
  // For "wrapping past disabled ones", tab 3 is selected and 0 and 1 are already off. Disabling 3
  // searches forward, wraps to 0, passes 0 and 1 and lands on 2, leaving {0, 1, 3} disabled. With
  // no other enabled tab the call returns FALSE and changes nothing.
  const Case cases[] = {
      {"an index out of range", 0, {}, 4, FALSE, FALSE, 0, {}},
      {"a negative index", 0, {}, -1, FALSE, FALSE, 0, {}},
      {"a tab not selected", 0, {}, 2, FALSE, TRUE, 0, {2}},
      {"a tab already disabled", 0, {2}, 2, FALSE, TRUE, 0, {2}},
      {"enabling again", 0, {2}, 2, TRUE, TRUE, 0, {}},
      {"the selected tab moves the selection forward", 1, {}, 1, FALSE, TRUE, 2, {1}},
      {"past a disabled tab", 1, {2}, 1, FALSE, TRUE, 3, {1, 2}},
      {"the last tab wraps to the first", 3, {}, 3, FALSE, TRUE, 0, {3}},
      {"wrapping past disabled ones", 3, {0, 1}, 3, FALSE, TRUE, 2, {0, 1, 3}},
      {"the only enabled tab", 0, {1, 2, 3}, 0, FALSE, FALSE, 0, {1, 2, 3}},
      {"the selected tab when the others are disabled", 2, {0, 1, 3}, 2, FALSE, FALSE, 2, {0, 1, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Clears the previous case's disabled tabs first; otherwise the SetActivePage below could be
    // redirected or refused.
    for (int i = 0; i < 4; ++i) Tabs().EnableTab(i, TRUE);
    ASSERT_TRUE(m_sheet->SetActivePage(c.selected));
    // No case lists its selected tab here, so this setup leaves the selection where it is.
    for (int t : c.disabledBefore) ASSERT_TRUE(Tabs().EnableTab(t, FALSE));
    EXPECT_EQ(m_sheet->EnableTab(c.tab, c.enable), c.result);
    ExpectShown(c.selectedAfter);
    EXPECT_EQ(Disabled(), c.disabledAfter);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Tabs().IsTabEnabled(i) != FALSE, c.disabledAfter.count(i) == 0) << i;
  }
  EXPECT_FALSE(Tabs().IsTabEnabled(-1));
  EXPECT_FALSE(Tabs().IsTabEnabled(4));
}

TEST_F(CtrlAttributesSheetTest, SelectedTabStaysWhenItsPageRefusesToBeLeft) {
  Open(3);
  m_pages[0]->m_bRefuseLeave = TRUE;
  // Tabs 1 and 2 are free to take the selection, so the refusal of page 0 alone makes this fail.
  EXPECT_FALSE(m_sheet->EnableTab(0, FALSE));
  ExpectShown(0);
  EXPECT_TRUE(Disabled().empty()) << "a selected tab is never left disabled";
}

TEST_F(CtrlAttributesSheetTest, FindingEnabledTabs) {
  Open(5);
  ASSERT_TRUE(Tabs().EnableTab(1, FALSE));
  ASSERT_TRUE(Tabs().EnableTab(4, FALSE));
  // Tabs 0, 2 and 3 are enabled. The start tab itself counts, so 0 finds 0; 4 going forward wraps
  // to 0, and 4 going backward finds 3. A start out of range gives -1.
  const struct {
    int start;
    BOOL forward;
    int found;
  } cases[] = {{0, TRUE, 0}, {1, TRUE, 2}, {4, TRUE, 0}, {1, FALSE, 0}, {4, FALSE, 3}, {0, FALSE, 0}, {5, TRUE, -1}};
  for (const auto& c : cases) EXPECT_EQ(Tabs().FindEnabledTab(c.start, c.forward), c.found) << c.start << c.forward;
}

TEST_F(CtrlAttributesSheetTest, SheetRequestsStepOverDisabledTabs) {
  Open(4);
  struct Case {
    const char* what;
    int from;
    std::vector<int> disabled;
    int request;
    BOOL result;
    int landed;
  };
  // A request for a neighbour counts as a step, and the first and last tabs are neighbours. From
  // 0, a request for 3 is a step backward, so with 3 disabled it lands on 2. From 1, tab 3 is two
  // away, so there is no direction to continue in and the request fails.
  const Case cases[] = {
      {"an enabled neighbour", 0, {}, 1, TRUE, 1},
      {"a disabled neighbour forward", 0, {1}, 1, TRUE, 2},
      {"a disabled neighbour backward", 2, {1}, 1, TRUE, 0},
      {"a disabled last tab forward wraps to the first enabled", 2, {3, 0}, 3, TRUE, 1},
      {"from the first tab to a disabled last one goes backward", 0, {3}, 3, TRUE, 2},
      {"from the last tab to a disabled first one runs forward", 3, {0}, 0, TRUE, 1},
      {"a jump to a disabled tab is refused", 1, {3}, 3, FALSE, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (int i = 0; i < 4; ++i) Tabs().EnableTab(i, TRUE);
    ASSERT_TRUE(m_sheet->SetActivePage(c.from));
    for (int t : c.disabled) ASSERT_TRUE(Tabs().EnableTab(t, FALSE));
    EXPECT_EQ(m_sheet->SetActivePage(c.request), c.result);
    ExpectShown(c.landed);
  }
}

TEST_F(CtrlAttributesSheetTest, ArrowKeysSkipDisabledTabs) {
  Open(4);
  ASSERT_TRUE(Tabs().EnableTab(1, FALSE));
  ASSERT_TRUE(Tabs().EnableTab(3, FALSE));
  // Each step starts where the one before landed, with only 0 and 2 enabled. Right from 2 meets 3,
  // wraps and lands on 0; left from 0 wraps to 3 and lands on 2. The last step must end on 0, the
  // page that refuses next.
  const struct {
    UINT vk;
    int landed;
  } steps[] = {{VK_RIGHT, 2}, {VK_RIGHT, 0}, {VK_LEFT, 2}, {VK_DOWN, 0}, {VK_UP, 2}, {VK_UP, 0}};
  for (const auto& s : steps) {
    Key(s.vk);
    ExpectShown(s.landed);
  }
  // The active page may refuse to be left: the key changes nothing.
  m_pages[0]->m_bRefuseLeave = TRUE;
  Key(VK_RIGHT);
  ExpectShown(0);
  EXPECT_GT(m_pages[0]->m_nAsked, 0);
}

TEST_F(CtrlAttributesSheetTest, ClicksReachOnlyEnabledTabsThatMayBeReached) {
  Open(4);
  ASSERT_TRUE(Tabs().EnableTab(2, FALSE));
  Click(Bar()->tabRect(2).center());
  ExpectShown(0);
  // Right of the last tab there is no tab.
  const QRect last = Bar()->tabRect(3);
  // The bar may end close to its last tab, so the click is made only when the point lies inside
  // the widget.
  if (last.right() + 10 < Bar()->width()) {
    Click(QPoint(last.right() + 8, last.center().y()));
    ExpectShown(0);
  }
  m_pages[0]->m_bRefuseLeave = TRUE;
  Click(Bar()->tabRect(1).center());
  ExpectShown(0);
  m_pages[0]->m_bRefuseLeave = FALSE;
  // The same click as before, now with the refusal lifted, so the page's answer is the only
  // difference.
  Click(Bar()->tabRect(1).center());
  ExpectShown(1);
  // Disabled tab 2 lies between, but a click goes straight to its target and only that tab's state
  // counts.
  Click(Bar()->tabRect(3).center());
  ExpectShown(3);
}

TEST_F(CtrlAttributesSheetTest, DisabledTabIsDrawnEmbossed) {
  Open(4);
  ASSERT_TRUE(Tabs().EnableTab(2, FALSE));
  AfxPumpMessages();
  const QImage image = m_sheet->GetQWidget()->grab().toImage();
  // The checks below don't read this picture, and a failed save doesn't fail the test.
  image.save(QStringLiteral("/tmp/sheet-disabled-tab.png"));
  // The disabled tab's text is grey over a highlight; an enabled tab's is
  // the button text colour.
  const QImage bar = Bar()->grab().toImage();
  // Collects the distinct colours inside a tab. The 3 pixel inset keeps the tab's edges out, since
  // a highlight there would upset the check on the enabled tab. The mask drops alpha.
  auto colours = [&](int tab) {
    std::set<QRgb> set;
    const QRect r = Bar()->tabRect(tab).adjusted(3, 3, -3, -3);
    for (int y = r.top(); y <= r.bottom(); ++y)
      for (int x = r.left(); x <= r.right(); ++x) set.insert(bar.pixel(x, y) & 0xFFFFFF);
    return set;
  };
  // COLORREF keeps red in the low byte and QRgb keeps blue there, so 0x332211 becomes 0x112233.
  // Alpha stays zero to match the masked pixels.
  auto rgb = [](COLORREF c) { return QRgb((GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c)); };
  // Tab 1 is enabled but not selected, so the two differ only in being disabled.
  const std::set<QRgb> disabled = colours(2), enabled = colours(1);
  EXPECT_TRUE(disabled.count(rgb(::GetSysColor(COLOR_GRAYTEXT))));
  EXPECT_TRUE(disabled.count(rgb(::GetSysColor(COLOR_3DHILIGHT))));
  EXPECT_FALSE(disabled.count(rgb(::GetSysColor(COLOR_BTNTEXT))));
  EXPECT_TRUE(enabled.count(rgb(::GetSysColor(COLOR_BTNTEXT))));
  EXPECT_FALSE(enabled.count(rgb(::GetSysColor(COLOR_3DHILIGHT))));
}

}  // namespace ctrlsheettest
