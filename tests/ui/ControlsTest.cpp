// The smaller common controls: tabs, tree, up-down with its buddy, slider
// and progress bar, each driven like a user would and heard by the parent.
#include <QSlider>
#include <QTabBar>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <vector>

#include "UiTest.h"
#include "ui/Edit.h"
#include "ui/ImageList.h"
#include "ui/ProgressCtrl.h"
#include "ui/SliderCtrl.h"
#include "ui/SpinButtonCtrl.h"
#include "ui/TabCtrl.h"
#include "ui/TreeCtrl.h"

namespace controls_test {
// Writes down, as one line of text each and in the order they arrive, the notices child controls
// send their parent, so a test can compare `log` with what it expects. Notifications reach a
// handler only from the control id its map entry names, while scroll messages are taken from any
// child. The two refuse fields are the answers given back, so a test sets them before the action
// they should stop.
class CHost : public CWnd {
public:
  std::vector<CString> log;
  BOOL refuseTabChange = FALSE;
  int refuseDelta = 0;
  // Screen position packed as GetMessagePos gives it, x in the low word and y in the high word.
  DWORD changingPos = 0;
  void OnTabChanging(NMHDR*, LRESULT* r) {
    log.push_back("tab changing");
    // Read while the notification is being handled, since GetMessagePos speaks of the message
    // being worked on and a later one would replace it.
    changingPos = ::GetMessagePos();
    *r = refuseTabChange;
  }
  void OnTabChange(NMHDR*, LRESULT*) { log.push_back("tab change"); }
  // An item is named by its lParam, so a test gives each item its own number with SetItemData
  // before it looks for it in the log.
  void OnTreeSel(NMHDR* h, LRESULT*) {
    auto* nm = reinterpret_cast<NMTREEVIEW*>(h);
    CString s;
    s.Format("tree sel %ld", long(nm->itemNew.lParam));
    log.push_back(s);
  }
  void OnTreeExpanded(NMHDR* h, LRESULT*) {
    CString s;
    // TVE_EXPAND has the value 2, so an opened item logs "tree expanded 2".
    s.Format("tree expanded %u", reinterpret_cast<NMTREEVIEW*>(h)->action);
    log.push_back(s);
  }
  void OnBeginDrag(NMHDR* h, LRESULT*) {
    CString s;
    s.Format("begin drag %ld", long(reinterpret_cast<NMTREEVIEW*>(h)->itemNew.lParam));
    log.push_back(s);
  }
  // A nonzero result refuses the step. iPos is still the position before it, and %+d writes the
  // sign, so a step up from 999 logs "delta 999+1".
  void OnDelta(NMHDR* h, LRESULT* r) {
    auto* nm = reinterpret_cast<NMUPDOWN*>(h);
    CString s;
    s.Format("delta %d%+d", nm->iPos, nm->iDelta);
    log.push_back(s);
    *r = refuseDelta;
  }
  // The last number is 1 when a control sent the message and 0 when no control came with it.
  void OnHScroll(UINT code, UINT pos, CScrollBar* bar) {
    CString s;
    s.Format("hscroll %u %u %d", code, pos, bar != nullptr);
    log.push_back(s);
  }
  void OnCustomDraw(NMHDR* h, LRESULT* r) {
    // A paint can be announced in several stages; only the first is logged, and the default answer
    // asks for no notices item by item.
    if (reinterpret_cast<NMCUSTOMDRAW*>(h)->dwDrawStage == CDDS_PREPAINT) log.push_back("customdraw");
    *r = CDRF_DODEFAULT;
  }
  void OnVScroll(UINT code, UINT pos, CScrollBar*) {
    CString s;
    s.Format("vscroll %u %u", code, pos);
    log.push_back(s);
  }
  DECLARE_MESSAGE_MAP()
};
// The second argument of ON_NOTIFY is the id given to Create: 1 for tabs, 2 for trees, 3 for the
// up-down and 4 for the slider. A control made with another id would leave no notification in the
// log.
BEGIN_MESSAGE_MAP(CHost, CWnd)
  ON_NOTIFY(TCN_SELCHANGING, 1, OnTabChanging)
  ON_NOTIFY(TCN_SELCHANGE, 1, OnTabChange)
  ON_NOTIFY(TVN_SELCHANGED, 2, OnTreeSel)
  ON_NOTIFY(TVN_ITEMEXPANDED, 2, OnTreeExpanded)
  ON_NOTIFY(TVN_BEGINDRAG, 2, OnBeginDrag)
  ON_NOTIFY(NM_CUSTOMDRAW, 4, OnCustomDraw)
  ON_NOTIFY(UDN_DELTAPOS, 3, OnDelta)
  ON_WM_HSCROLL()
  ON_WM_VSCROLL()
END_MESSAGE_MAP()

class ControlsTest : public UiTest {
protected:
  void SetUp() override {
    UiTest::SetUp();
    // A fatal failure in SetUp keeps the test body from running, so the tests may rely on the
    // window being there.
    ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE, CRect(0, 0, 400, 300), nullptr, 0));
  }
  // A member of the fixture, so it outlives the controls, which are locals of the test bodies and
  // are its children.
  CHost host;
};

TEST_F(ControlsTest, TabsNotifyAndMayRefuse) {
  CTabCtrl tab;
  ASSERT_TRUE(tab.Create(WS_CHILD | WS_VISIBLE, CRect(5, 5, 300, 150), &host, 1));
  tab.InsertItem(0, "一般(&G)");
  tab.InsertItem(1, "進階");
  tab.InsertItem(2, "其他");
  EXPECT_EQ(tab.GetItemCount(), 3);
  // The first tab inserted becomes the current one without a call to SetCurSel.
  EXPECT_EQ(tab.GetCurSel(), 0);
  tab.SetCurSel(2);  // the program's own change is not reported
  EXPECT_TRUE(host.log.empty());
  // The clicks go to the Qt tab bar inside the control, whose tabRect is in the bar's own
  // coordinates.
  QTabBar* bar = tab.GetQWidget()->findChild<QTabBar*>();
  ASSERT_NE(bar, nullptr);
  QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(1).center());
  EXPECT_EQ(tab.GetCurSel(), 1);
  ASSERT_EQ(host.log.size(), 2u);
  EXPECT_STREQ(host.log[1], "tab change");
  // From here the host answers TCN_SELCHANGING with TRUE: the question is still logged, but the
  // selection stays at 1 and no "tab change" follows.
  host.refuseTabChange = TRUE;
  host.log.clear();
  QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(0).center());
  EXPECT_EQ(tab.GetCurSel(), 1);
  ASSERT_EQ(host.log.size(), 1u);
  EXPECT_STREQ(host.log[0], "tab changing");
  CRect display(0, 0, 200, 100);
  // FALSE turns a window rectangle into the display area and TRUE goes the other way, so the two
  // calls must cancel out exactly.
  tab.AdjustRect(FALSE, &display);
  tab.AdjustRect(TRUE, &display);
  EXPECT_EQ(display, CRect(0, 0, 200, 100));
}

// Draws its own tabs in a colour per tab and keeps the arrow keys it is told to.
class CPaintedTabs : public CTabCtrl {
public:
  // Copies kept for checking after the paint; the DC in them is used only inside DrawItem.
  std::vector<DRAWITEMSTRUCT> drawn;
  UINT eatKey = 0;
  // The data 1, 2 and 3 give red 40, 80 and 120, so a tab painted with another tab's data shows.
  // Data up to 6 keeps red within a byte.
  static COLORREF Colour(ULONG_PTR data) { return RGB(40 * int(data), 200, 90); }
  void DrawItem(LPDRAWITEMSTRUCT d) override {
    drawn.push_back(*d);
    CDC::FromHandle(d->hDC)->FillSolidRect(&d->rcItem, Colour(d->itemData));
  }
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
    // Returning before the base class is called is what keeps the key: the base never sees it, so
    // the selection cannot move.
    if (msg == WM_KEYDOWN && wParam == eatKey) return 0;
    return CTabCtrl::WindowProc(msg, wParam, lParam);
  }
};

TEST_F(ControlsTest, TabsDrawnByTheControlShowImagesAndTakeArrowKeys) {
  CPaintedTabs tab;
  ASSERT_TRUE(tab.Create(WS_CHILD | WS_VISIBLE, CRect(5, 5, 300, 150), &host, 1));
  CImageList images;
  ASSERT_TRUE(images.Create(16, 16, ILC_COLOR32, 1, 1));
  CBitmap bmp;
  bmp.CreateBitmap(16, 16, 1, 32, nullptr);
  images.Add(&bmp, RGB(0, 0, 0));
  tab.SetImageList(&images);
  for (int i = 0; i < 3; ++i) {
    TCITEM it{};
    it.mask = TCIF_TEXT | TCIF_PARAM | TCIF_IMAGE;
    CString text;
    text.Format("頁 %d", i);
    it.pszText = text.GetBuffer();
    it.lParam = i + 1;
    // Only the middle tab gets the list's image 0; -1 means no image. The lParam is i + 1, so no
    // tab carries 0, which a field never filled in would also show.
    it.iImage = i == 1 ? 0 : -1;
    tab.InsertItem(i, &it);
  }
  TCITEM back{};
  // The mask chooses the fields GetItem fills in, so the text is not asked for.
  back.mask = TCIF_IMAGE | TCIF_PARAM;
  ASSERT_TRUE(tab.GetItem(1, &back));
  EXPECT_EQ(back.iImage, 0);
  EXPECT_EQ(back.lParam, 2);
  CRect r1;
  ASSERT_TRUE(tab.GetItemRect(1, &r1));
  TCHITTESTINFO hit{{r1.left + 2, r1.top + 2}, 0};
  EXPECT_EQ(tab.HitTest(&hit), 1);
  hit = TCHITTESTINFO{{r1.right + 500, r1.top}, 0};
  EXPECT_EQ(tab.HitTest(&hit), -1);
  EXPECT_EQ(hit.flags, UINT(TCHT_NOWHERE));

  // Owner drawing switched on after creation, as a subclass does it.
  tab.ModifyStyle(0, TCS_OWNERDRAWFIXED);
  tab.SetCurSel(1);
  // Grabbing paints the control at once, which calls DrawItem for each tab. The count of 3 also
  // requires that no tab was drawn before this.
  QImage shot = tab.GetQWidget()->grab().toImage();
  ASSERT_EQ(tab.drawn.size(), 3u);
  for (const DRAWITEMSTRUCT& d : tab.drawn) {
    SCOPED_TRACE(d.itemID);
    EXPECT_EQ(d.CtlType, UINT(ODT_TAB));
    EXPECT_EQ(d.itemData, d.itemID + 1);
    EXPECT_EQ((d.itemState & ODS_SELECTED) != 0, d.itemID == 1);
    CRect expected;
    tab.GetItemRect(int(d.itemID), &expected);
    // The face lies inside the tab's frame: filling it leaves the frame.
    const CRect tabRect = expected;
    // Left, top and right come in by 2 pixels and the bottom stays: a tab at (0, 0, 60, 20) leaves
    // (2, 2, 58, 20) to fill.
    expected.DeflateRect(2, 2, 2, 0);
    EXPECT_EQ(CRect(d.rcItem), expected);
    COLORREF fill = CPaintedTabs::Colour(d.itemData);
    EXPECT_NE(QColor(shot.pixel(tabRect.left, tabRect.CenterPoint().y)),
              QColor(GetRValue(fill), GetGValue(fill), GetBValue(fill)))
        << "the tab's left frame shows";
    COLORREF c = CPaintedTabs::Colour(d.itemData);
    EXPECT_EQ(QColor(shot.pixel(expected.CenterPoint().x, expected.CenterPoint().y)),
              QColor(GetRValue(c), GetGValue(c), GetBValue(c)));
  }

  // Arrow keys come as WM_KEYDOWN, so the control's owner may keep them.
  tab.SetFocus();
  host.log.clear();
  QTest::keyClick(tab.GetQWidget(), Qt::Key_Right);
  EXPECT_EQ(tab.GetCurSel(), 2);
  // One key press from tab 1 asks first and reports afterwards, the same pair a click gives.
  EXPECT_EQ(host.log, (std::vector<CString>{"tab changing", "tab change"}));
  QTest::keyClick(tab.GetQWidget(), Qt::Key_Right);
  EXPECT_EQ(tab.GetCurSel(), 2) << "no wrap at the last tab";
  tab.eatKey = VK_LEFT;
  QTest::keyClick(tab.GetQWidget(), Qt::Key_Left);
  EXPECT_EQ(tab.GetCurSel(), 2);

  // The change a click asks for carries the click's position.
  QTabBar* bar = tab.GetQWidget()->findChild<QTabBar*>();
  QPoint at = bar->tabRect(0).center();
  QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, at);
  EXPECT_EQ(tab.GetCurSel(), 0);
  QPoint g = bar->mapToGlobal(at);
  // The bar's point is mapped to the screen before it is packed: (120, 40) becomes 40 * 65536 +
  // 120 = 2621560.
  EXPECT_EQ(host.changingPos, DWORD(MAKELONG(WORD(g.x()), WORD(g.y()))));
}

TEST_F(ControlsTest, TreeItemsSelectionAndExpansion) {
  CTreeCtrl tree;
  ASSERT_TRUE(tree.Create(WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_LINESATROOT, CRect(5, 5, 300, 250), &host, 2));
  HTREEITEM root = tree.InsertItem("資料庫");
  HTREEITEM b = tree.InsertItem("乙表", root);
  // Inserted after its sibling but placed first, so the checks below tell the order of the tree
  // from the order of insertion.
  HTREEITEM a = tree.InsertItem("甲表", root, TVI_FIRST);
  tree.SetItemData(root, 1);
  tree.SetItemData(a, 2);
  tree.SetItemData(b, 3);
  EXPECT_EQ(tree.GetCount(), 3u);
  EXPECT_EQ(tree.GetChildItem(root), a);
  EXPECT_EQ(tree.GetNextSiblingItem(a), b);
  EXPECT_EQ(tree.GetParentItem(b), root);
  EXPECT_STREQ(tree.GetItemText(b), "乙表");
  tree.Expand(root, TVE_EXPAND);
  tree.SelectItem(b);
  EXPECT_EQ(tree.GetSelectedItem(), b);
  // Unlike SetCurSel on the tabs, the program's own SelectItem is reported; the 3 is the item data
  // of b.
  std::vector<CString> expected = {"tree expanded 2", "tree sel 3"};
  ASSERT_EQ(host.log.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_STREQ(host.log[i], expected[i]);
  // A click on an item selects it and reports it.
  host.log.clear();
  CRect rc;
  // TRUE asks for the rectangle of the text alone. The root was expanded above, so its child is
  // showing and has one.
  ASSERT_TRUE(tree.GetItemRect(a, &rc, TRUE));
  EXPECT_EQ(tree.HitTest(rc.CenterPoint()), a);
  auto* view = qobject_cast<QTreeWidget*>(tree.GetQWidget());
  // GetItemRect answers in the control's client coordinates, while the click needs the viewport's:
  // the origin of the contents is added and the viewport's own offset taken away.
  QPoint p = QPoint(rc.CenterPoint().x, rc.CenterPoint().y) + view->contentsRect().topLeft() - view->viewport()->geometry().topLeft();
  QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, p);
  EXPECT_EQ(tree.GetSelectedItem(), a);
  ASSERT_FALSE(host.log.empty());
  EXPECT_STREQ(host.log[0], "tree sel 2");
  // Dragging an item: the parent hears of it and can show the item's image.
  host.log.clear();
  ASSERT_TRUE(tree.GetItemRect(b, &rc, TRUE));
  CPoint start = rc.CenterPoint();
  tree.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(start.x, start.y));
  tree.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(start.x + 12, start.y + 12));
  tree.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(start.x + 20, start.y + 20));
  tree.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(start.x + 20, start.y + 20));
  std::vector<CString> drags;
  // The press may also log a change of selection, so only the drag entries are picked out. The
  // second move, with the button still down, must not add another.
  for (const CString& l : host.log)
    if (l.Left(5) == "begin") drags.push_back(l);
  ASSERT_EQ(drags.size(), 1u);  // once per press
  EXPECT_STREQ(drags[0], "begin drag 3");
  // The caller owns the image list, which is deleted below once the drag has ended.
  CImageList* image = tree.CreateDragImage(b);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->GetImageCount(), 1);
  EXPECT_TRUE(image->BeginDrag(0, CPoint(0, 0)));
  EXPECT_TRUE(CImageList::DragEnter(&tree, start));
  EXPECT_TRUE(CImageList::DragMove(CPoint(start.x + 5, start.y)));
  CImageList::DragLeave(&tree);
  CImageList::EndDrag();
  EXPECT_FALSE(CImageList::DragMove(start));  // no drag any more
  delete image;
  // Deleting the root takes its children along, so the count falls from 3 to 0.
  tree.DeleteItem(root);
  EXPECT_EQ(tree.GetCount(), 0u);
  EXPECT_EQ(tree.GetItemText(a), "");  // the handle died with its item
}

TEST_F(ControlsTest, TreeDropTargetIsHighlightedAndDragsCanBeTurnedOff) {
  CTreeCtrl tree;
  ASSERT_TRUE(tree.Create(WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS, CRect(5, 5, 300, 200), &host, 2));
  HTREEITEM root = tree.InsertItem("根");
  HTREEITEM a = tree.InsertItem("甲", root);
  HTREEITEM b = tree.InsertItem("乙", root);
  tree.Expand(root, TVE_EXPAND);
  auto* view = qobject_cast<QTreeWidget*>(tree.GetQWidget());
  // The handle is the address of the Qt item, which lets the test read the brush it is drawn with.
  // The pointer ends with the item, so it is not used after DeleteItem(b).
  auto* itemB = reinterpret_cast<QTreeWidgetItem*>(b);
  // Taken before any highlight, to compare with once the target has moved on.
  const QBrush plain = itemB->background(0);
  // One drop target at a time, apart from the caret, drawn highlighted.
  tree.SelectItem(a);
  EXPECT_EQ(tree.GetDropHilightItem(), nullptr);
  EXPECT_TRUE(tree.SelectDropTarget(b));
  EXPECT_EQ(tree.GetDropHilightItem(), b);
  EXPECT_EQ(tree.GetSelectedItem(), a);
  EXPECT_EQ(tree.GetItemState(b, TVIS_DROPHILITED), UINT(TVIS_DROPHILITED));
  EXPECT_EQ(tree.GetItemState(a, TVIS_DROPHILITED), 0u);
  EXPECT_EQ(itemB->background(0).color(), view->palette().color(QPalette::Active, QPalette::Highlight));
  tree.SelectDropTarget(a);
  EXPECT_EQ(itemB->background(0), plain) << "the former target is drawn as before";
  tree.SelectDropTarget(nullptr);
  EXPECT_EQ(tree.GetDropHilightItem(), nullptr);
  // Through the item state too; a deleted target is no target.
  tree.SetItemState(b, TVIS_DROPHILITED, TVIS_DROPHILITED);
  EXPECT_EQ(tree.GetDropHilightItem(), b);
  tree.DeleteItem(b);
  EXPECT_EQ(tree.GetDropHilightItem(), nullptr);
  // TVS_DISABLEDRAGDROP: pressing and moving begins no drag; without it,
  // it does.
  b = tree.InsertItem("乙", root);
  for (bool disabled : {true, false}) {
    // ModifyStyle takes the bits to remove first and those to add second: the first pass sets the
    // style, the second clears it on the same control.
    tree.ModifyStyle(disabled ? 0 : TVS_DISABLEDRAGDROP, disabled ? TVS_DISABLEDRAGDROP : 0);
    host.log.clear();
    CRect rc;
    ASSERT_TRUE(tree.GetItemRect(b, &rc, TRUE));
    const CPoint start = rc.CenterPoint();
    tree.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(start.x, start.y));
    tree.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(start.x + 20, start.y + 20));
    tree.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(start.x + 20, start.y + 20));
    bool began = false;
    for (const CString& l : host.log) began = began || l.Left(5) == "begin";
    EXPECT_EQ(began, !disabled);
  }
  // Lines at the root follow the style after creation.
  tree.ModifyStyle(0, TVS_LINESATROOT);
  EXPECT_TRUE(view->rootIsDecorated());
  tree.ModifyStyle(TVS_LINESATROOT, 0);
  EXPECT_FALSE(view->rootIsDecorated());
}

TEST_F(ControlsTest, UpDownMovesItsBuddy) {
  CEdit edit;
  // The edit must exist before the up-down, because UDS_AUTOBUDDY takes the window that comes
  // before it as the buddy.
  ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(5, 5, 100, 25), &host, 9));
  CSpinButtonCtrl spin;
  ASSERT_TRUE(spin.Create(WS_CHILD | WS_VISIBLE | UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_AUTOBUDDY, CRect(0, 0, 16, 20), &host, 3));
  EXPECT_EQ(spin.GetBuddy(), CWnd::FromHandle(edit.m_hWnd));
  // The range comes first so that 999 and the later 1500 lie within it.
  spin.SetRange32(0, 2000);
  spin.SetPos32(999);
  CString text;
  edit.GetWindowText(text);
  EXPECT_STREQ(text, "999");
  QToolButton* up = nullptr;
  for (QToolButton* b : spin.GetQWidget()->findChildren<QToolButton*>())
    if (b->arrowType() == Qt::UpArrow) up = b;
  ASSERT_NE(up, nullptr);
  up->click();
  edit.GetWindowText(text);
  // The buddy's text gets a thousands separator, as UDS_NOTHOUSANDS is not set; the position
  // itself is the plain 1000.
  EXPECT_STREQ(text, "1,000");
  EXPECT_EQ(spin.GetPos32(), 1000);
  ASSERT_EQ(host.log.size(), 2u);
  EXPECT_STREQ(host.log[0], "delta 999+1");
  // The parent is asked before the step and told after it: 4 is SB_THUMBPOSITION and 1000 the new
  // position.
  EXPECT_STREQ(host.log[1], "vscroll 4 1000");
  // The parent may refuse the step; typing in the buddy moves the position.
  host.refuseDelta = 1;
  up->click();
  EXPECT_EQ(spin.GetPos32(), 1000);
  edit.SetWindowText("1500");
  // The position follows the text typed into the buddy, without a button being pressed.
  EXPECT_EQ(spin.GetPos32(), 1500);
}

TEST_F(ControlsTest, SliderReportsThroughScrollMessagesAndProgressSteps) {
  CSliderCtrl slider;
  ASSERT_TRUE(slider.Create(WS_CHILD | WS_VISIBLE | TBS_HORZ, CRect(5, 5, 200, 30), &host, 4));
  slider.SetRange(0, 10);
  slider.SetPos(3);
  EXPECT_EQ(slider.GetPos(), 3);
  EXPECT_TRUE(host.log.empty());
  auto* qs = qobject_cast<QSlider*>(slider.GetQWidget());
  qs->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  ASSERT_EQ(host.log.size(), 1u);
  // Code 1 is a single step forward, 4 the position after it (3 + 1), and the last 1 says that a
  // control sent it.
  EXPECT_STREQ(host.log[0], "hscroll 1 4 1");
  EXPECT_EQ(slider.GetPos(), 4);
  host.log.clear();
  slider.GetQWidget()->grab();  // each paint asks the parent first
  ASSERT_FALSE(host.log.empty());
  EXPECT_STREQ(host.log[0], "customdraw");

  CProgressCtrl progress;
  ASSERT_TRUE(progress.Create(WS_CHILD | WS_VISIBLE, CRect(5, 40, 200, 60), &host, 5));
  progress.SetRange32(0, 25);
  progress.SetStep(10);
  const int expected[] = {0, 10, 20, 5};  // past the end it starts again
  // StepIt returns the position before the step. From 20, a step of 10 reaches 30, 5 past the end
  // at 25, so it goes on at 5; the fourth call returns that 5 and leaves 15.
  for (int e : expected) EXPECT_EQ(progress.StepIt(), e);
  EXPECT_EQ(progress.GetPos(), 15);
  // SetPos also returns the old position, and 99 is held to the upper limit of 25.
  EXPECT_EQ(progress.SetPos(99), 15);
  EXPECT_EQ(progress.GetPos(), 25);
}

}  // namespace controls_test
