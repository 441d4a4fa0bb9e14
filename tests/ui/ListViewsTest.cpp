// The list view's icon, small-icon and list views: where items are placed,
// hit testing and scrolling in each, switching the view through the style
// while items, selection, focus and data stay, and keys and clicks in the
// icon grid, for the list that keeps its items and the virtual list.
#include <QHeaderView>
#include <QTest>
#include <QTreeView>

#include <vector>

#include "UiTest.h"
#include "ui/ImageList.h"
#include "ui/ListCtrl.h"

namespace list_views_test {
const UINT kListId = 70;

class CHost : public CWnd {
public:
  std::vector<CString> log;
  BOOL OnNotify(WPARAM, LPARAM lParam, LRESULT* pResult) override {
    auto* h = reinterpret_cast<NMHDR*>(lParam);
    *pResult = 0;
    CString s;
    switch (h->code) {
      case LVN_GETDISPINFO: {  // the virtual list's items
        LVITEM& it = reinterpret_cast<NMLVDISPINFO*>(h)->item;
        if (it.mask & LVIF_TEXT) snprintf(it.pszText, size_t(it.cchTextMax), "項目 %d", it.iItem);
        if (it.mask & LVIF_IMAGE) it.iImage = 0;
        return TRUE;
      }
      case LVN_ITEMCHANGED: {
        auto* nm = reinterpret_cast<NMLISTVIEW*>(h);
        s.Format("changed %d %x->%x", nm->iItem, nm->uOldState & 3, nm->uNewState & 3);
        break;
      }
      case NM_CLICK: s.Format("click %d", reinterpret_cast<NMITEMACTIVATE*>(h)->iItem); break;
      case NM_DBLCLK: s.Format("dblclk %d", reinterpret_cast<NMITEMACTIVATE*>(h)->iItem); break;
      case LVN_BEGINLABELEDIT: s.Format("edit %d", reinterpret_cast<NMLVDISPINFO*>(h)->item.iItem); break;
      default: return FALSE;
    }
    log.push_back(s);
    return TRUE;
  }
  bool Logged(const CString& start) const {
    for (const CString& s : log)
      if (s.Left(start.GetLength()) == start) return true;
    return false;
  }
};

class ListViewsTest : public UiTest {
protected:
  void SetUp() override {
    UiTest::SetUp();
    ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE, CRect(0, 0, 400, 300), nullptr, 0));
    ASSERT_TRUE(normal.Create(32, 32, ILC_COLOR4 | ILC_MASK, 1, 1));
    ASSERT_TRUE(small.Create(16, 16, ILC_COLOR4 | ILC_MASK, 1, 1));
  }
  void Make(CListCtrl& list, DWORD style, int items) {
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | style, CRect(0, 0, 300, 200), &host, kListId));
    list.SetImageList(&normal, LVSIL_NORMAL);
    list.SetImageList(&small, LVSIL_SMALL);
    if (style & LVS_OWNERDATA) {
      list.SetItemCount(items);
      return;
    }
    list.InsertColumn(0, "名稱", LVCFMT_LEFT, 120);
    list.InsertColumn(1, "數量", LVCFMT_RIGHT, 80);
    for (int i = 0; i < items; ++i) {
      CString t;
      t.Format("項目 %d", i);
      list.InsertItem(i, t, 0);
      t.Format("%d", i * 10);
      list.SetItemText(i, 1, t);
      list.SetItemData(i, DWORD_PTR(1000 + i));
    }
  }
  static CRect Rect(CListCtrl& list, int item, UINT code) {
    CRect rc;
    EXPECT_TRUE(list.GetItemRect(item, &rc, code));
    return rc;
  }
  // Client coordinates to the viewport's, for simulated input.
  static QPoint ViewportPoint(CListCtrl& list, CPoint p) {
    auto* view = qobject_cast<QTreeView*>(list.GetQWidget());
    return QPoint(p.x, p.y) + view->contentsRect().topLeft() - view->viewport()->geometry().topLeft();
  }
  CHost host;
  CImageList normal, small;
};

TEST_F(ListViewsTest, EachViewPlacesItsItemsAndFindsThemAgain) {
  struct Case {
    const char* name;
    DWORD style;
    bool rows;  // the next item sits to the right (else below)
    int icon;
  };
  const Case cases[] = {
      {"icon", LVS_ICON, true, 32},
      {"small icon", LVS_SMALLICON, true, 16},
      {"list", LVS_LIST, false, 16},
      {"icon, aligned left", LVS_ICON | LVS_ALIGNLEFT, false, 32},
      {"virtual icon", LVS_ICON | LVS_OWNERDATA, true, 32},
      {"virtual list", LVS_LIST | LVS_OWNERDATA, false, 16},
  };
  const int n = 80;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CListCtrl list;
    Make(list, c.style, n);
    EXPECT_TRUE(qobject_cast<QTreeView*>(list.GetQWidget())->header()->isHidden());
    std::vector<CRect> bounds;
    for (int i = 0; i < n; ++i) {
      CRect icon = Rect(list, i, LVIR_ICON), label = Rect(list, i, LVIR_LABEL), all = Rect(list, i, LVIR_BOUNDS);
      EXPECT_EQ(icon.Width(), c.icon) << i;
      if ((c.style & LVS_TYPEMASK) == LVS_ICON) {
        // The label under its icon.
        EXPECT_LE(icon.bottom, label.top) << i;
        EXPECT_TRUE(label.left <= icon.CenterPoint().x && icon.CenterPoint().x <= label.right) << i;
      } else {
        // The label beside its icon.
        EXPECT_GE(label.left, icon.right) << i;
        EXPECT_TRUE(label.top <= icon.CenterPoint().y && icon.CenterPoint().y <= label.bottom) << i;
      }
      CRect both;
      both.UnionRect(&icon, &label);
      EXPECT_EQ(all, both) << i;
      bounds.push_back(all);
      CPoint pos;
      ASSERT_TRUE(list.GetItemPosition(i, &pos));
      EXPECT_TRUE(pos.x <= all.left && pos.y <= all.top && all.left - pos.x < 40 && all.top - pos.y < 10) << i;
      if (i < 6) {  // the first items are on screen
        UINT flags = 0;
        EXPECT_EQ(list.HitTest(label.CenterPoint(), &flags), i);
        EXPECT_EQ(flags, UINT(LVHT_ONITEMLABEL));
        EXPECT_EQ(list.HitTest(icon.CenterPoint(), &flags), i);
        EXPECT_EQ(flags, UINT(LVHT_ONITEMICON));
      }
    }
    for (int i = 0; i < n; ++i)
      for (int j = i + 1; j < n; ++j) {
        CRect overlap;
        EXPECT_FALSE(overlap.IntersectRect(&bounds[size_t(i)], &bounds[size_t(j)])) << i << " and " << j;
      }
    // The view rectangle holds every item.
    CRect view, every = bounds.front();
    ASSERT_TRUE(list.GetViewRect(&view));
    for (const CRect& b : bounds) every.UnionRect(&every, &b);
    CRect both;
    both.UnionRect(&view, &every);
    EXPECT_EQ(both, view);
    if (c.rows) {
      EXPECT_GE(bounds[1].left, bounds[0].right);
    } else {
      EXPECT_GE(bounds[1].top, bounds[0].bottom);
    }
    // The last item lies beyond the window until it is made visible; rows
    // scroll down, columns sideways.
    CRect client;
    list.GetClientRect(&client);
    CRect last = bounds.back();
    EXPECT_TRUE(c.rows ? last.top >= client.bottom : last.left >= client.right) << last.left << "," << last.top;
    ASSERT_TRUE(list.EnsureVisible(n - 1, FALSE));
    last = Rect(list, n - 1, LVIR_BOUNDS);
    CRect inside;
    EXPECT_TRUE(inside.IntersectRect(&last, &client) && inside == last) << last.left << "," << last.top;
    EXPECT_EQ(list.HitTest(last.CenterPoint()), n - 1);
    list.DestroyWindow();
  }
}

TEST_F(ListViewsTest, SwitchingTheViewKeepsItemsSelectionFocusAndData) {
  CListCtrl list;
  Make(list, LVS_REPORT | LVS_EDITLABELS, 5);
  list.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
  list.SetItemState(3, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  auto* header = qobject_cast<QTreeView*>(list.GetQWidget())->header();
  host.log.clear();
  struct Step {
    DWORD view;
    bool setWindowLong;  // else ModifyStyle
  };
  const Step steps[] = {{LVS_ICON, false}, {LVS_SMALLICON, true}, {LVS_LIST, false}, {LVS_REPORT, true}, {LVS_ICON, true}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.view);
    if (s.setWindowLong) ::SetWindowLong(list.m_hWnd, GWL_STYLE, LONG((list.GetStyle() & ~DWORD(LVS_TYPEMASK)) | s.view));
    else list.ModifyStyle(LVS_TYPEMASK, s.view);
    EXPECT_EQ(list.GetStyle() & LVS_TYPEMASK, s.view);
    EXPECT_EQ(list.GetItemCount(), 5);
    for (int i = 0; i < 5; ++i) {
      EXPECT_EQ(list.GetItemData(i), DWORD_PTR(1000 + i));
      CString t;
      t.Format("%d", i * 10);
      EXPECT_STREQ(list.GetItemText(i, 1), t);
    }
    EXPECT_EQ(list.GetSelectedCount(), 2u);
    EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 1);
    EXPECT_EQ(list.GetNextItem(1, LVNI_SELECTED), 3);
    EXPECT_EQ(list.GetNextItem(-1, LVNI_FOCUSED), 3);
    bool report = s.view == LVS_REPORT;
    EXPECT_EQ(header->isHidden(), !report);
    // A report row spans the columns; the other views' items do not.
    EXPECT_EQ(Rect(list, 0, LVIR_BOUNDS).Width() == 200, report);
    CRect cell;
    EXPECT_EQ(bool(list.GetSubItemRect(0, 1, LVIR_BOUNDS, cell)), report);
    CRect label = Rect(list, 2, LVIR_LABEL);
    EXPECT_EQ(list.HitTest(label.CenterPoint()), 2);
  }
  EXPECT_TRUE(host.log.empty()) << host.log.front();  // no state changed

  // Labels are edited where they are shown.
  CEdit* edit = list.EditLabel(2);
  ASSERT_NE(edit, nullptr);
  EXPECT_TRUE(host.Logged("edit 2"));
  CRect label = Rect(list, 2, LVIR_LABEL), shown;
  edit->GetWindowRect(&shown);
  list.ScreenToClient(&shown);
  EXPECT_TRUE(shown.PtInRect(label.CenterPoint()));
  list.CancelEditLabel();
}

TEST_F(ListViewsTest, KeysAndClicksInTheIconGrid) {
  for (DWORD extra : {DWORD(0), DWORD(LVS_OWNERDATA)}) {
    SCOPED_TRACE(extra ? "virtual list" : "list");
    CListCtrl list;
    Make(list, LVS_ICON | LVS_SINGLESEL | extra, 10);
    int perRow = 0;
    while (Rect(list, perRow, LVIR_BOUNDS).top == Rect(list, 0, LVIR_BOUNDS).top) ++perRow;
    ASSERT_GE(perRow, 2);
    list.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    QWidget* view = list.GetQWidget();
    struct Key {
      Qt::Key key;
      int focus;
    };
    const Key keys[] = {{Qt::Key_Right, 1}, {Qt::Key_Down, 1 + perRow}, {Qt::Key_Left, perRow}, {Qt::Key_Up, 0},
                        {Qt::Key_Left, 0},  {Qt::Key_End, 9},           {Qt::Key_Home, 0}};
    int before = 0;
    for (const Key& k : keys) {
      host.log.clear();
      QTest::keyClick(view, k.key);
      EXPECT_EQ(list.GetNextItem(-1, LVNI_FOCUSED), k.focus) << k.key;
      EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), k.focus) << k.key;
      CString gained;
      gained.Format(extra ? "changed %d " : "changed %d 0->3", k.focus);
      EXPECT_EQ(host.Logged(gained), k.focus != before) << k.key;
      before = k.focus;
    }
    // A click selects the item under it and reports it; so does a double click.
    host.log.clear();
    QPoint at = ViewportPoint(list, Rect(list, 4, LVIR_ICON).CenterPoint());
    QTest::mouseClick(qobject_cast<QTreeView*>(view)->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 4);
    EXPECT_TRUE(host.Logged("click 4"));
    QTest::mouseDClick(qobject_cast<QTreeView*>(view)->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_TRUE(host.Logged("dblclk 4"));
    if (!extra) {
      // Check boxes: a click on one ticks it, Space on the focused item too.
      list.SetExtendedStyle(LVS_EX_CHECKBOXES);
      CRect all = Rect(list, 4, LVIR_BOUNDS), icon = Rect(list, 4, LVIR_ICON);
      CPoint box(icon.left - 8, icon.bottom - 8);
      ASSERT_GE(box.x, all.left);
      UINT flags = 0;
      EXPECT_EQ(list.HitTest(box, &flags), 4);
      EXPECT_EQ(flags, UINT(LVHT_ONITEMSTATEICON));
      QTest::mouseClick(qobject_cast<QTreeView*>(view)->viewport(), Qt::LeftButton, Qt::NoModifier, ViewportPoint(list, box));
      EXPECT_TRUE(list.GetCheck(4));
      QTest::keyClick(view, Qt::Key_Space);
      EXPECT_FALSE(list.GetCheck(4));
    }
    list.DestroyWindow();
  }
}

TEST_F(ListViewsTest, DragsAndShiftClicksSelectSeveralItems) {
  CListCtrl list;
  Make(list, LVS_ICON, 4);
  CRect one = Rect(list, 1, LVIR_BOUNDS), two = Rect(list, 2, LVIR_BOUNDS), three = Rect(list, 3, LVIR_BOUNDS);
  ASSERT_EQ(two.top, one.top);  // 0, 1 and 2 in the first row, 3 under 0
  ASSERT_GT(three.top, one.bottom);
  CPoint from(two.CenterPoint().x, three.CenterPoint().y), to = one.CenterPoint();
  ASSERT_EQ(list.HitTest(from), -1);
  auto* viewport = qobject_cast<QTreeView*>(list.GetQWidget())->viewport();
  QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, ViewportPoint(list, from));
  QTest::mouseMove(viewport, ViewportPoint(list, to));
  QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, ViewportPoint(list, to));
  std::vector<int> selected;
  for (int i = list.GetNextItem(-1, LVNI_SELECTED); i >= 0; i = list.GetNextItem(i, LVNI_SELECTED)) selected.push_back(i);
  EXPECT_EQ(selected, (std::vector<int>{1, 2}));

  // In the list view, a click with Shift picks the run of items between, by
  // index, across columns.
  list.DestroyWindow();
  Make(list, LVS_LIST, 30);
  CRect first = Rect(list, 2, LVIR_LABEL), last = Rect(list, 15, LVIR_LABEL);
  ASSERT_GT(last.left, first.right);
  QTest::mouseClick(viewport = qobject_cast<QTreeView*>(list.GetQWidget())->viewport(), Qt::LeftButton, Qt::NoModifier,
                    ViewportPoint(list, first.CenterPoint()));
  QTest::mouseClick(viewport, Qt::LeftButton, Qt::ShiftModifier, ViewportPoint(list, last.CenterPoint()));
  EXPECT_EQ(list.GetSelectedCount(), 14u);
  EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 2);
  EXPECT_EQ(list.GetNextItem(-1, LVNI_FOCUSED), 15);
}

}  // namespace list_views_test
