// The list view: items and columns through LVM_ messages, notifications
// under simulated clicks and keys, check boxes, sorting by callback, hit
// testing, and an owner-drawn report list checked on its rendered image; the
// keys of a list with nothing selected in every kind of list, the list box's
// too.
#include <QApplication>
#include <QHeaderView>
#include <QTest>
#include <QTreeWidget>

#include <memory>
#include <vector>

#include "UiTest.h"
#include "ui/ImageList.h"
#include "ui/ListBox.h"
#include "ui/ListCtrl.h"

namespace list_ctrl_test {
const UINT kListId = 50;

class CHost : public CWnd {
public:
  std::vector<CString> log;
  int lastItem = -2, lastSub = -2;
  BOOL refuseHot = FALSE;
  void OnHotTrack(NMHDR* h, LRESULT* r) {
    CString s;
    s.Format("hot %d", reinterpret_cast<NMLISTVIEW*>(h)->iItem);
    log.push_back(s);
    *r = refuseHot;
  }
  void OnChanged(NMHDR* h, LRESULT*) {
    auto* nm = reinterpret_cast<NMLISTVIEW*>(h);
    CString s;
    s.Format("changed %d %x->%x", nm->iItem, nm->uOldState & 0xF003, nm->uNewState & 0xF003);
    log.push_back(s);
  }
  void OnClick(NMHDR* h, LRESULT*) {
    auto* nm = reinterpret_cast<NMITEMACTIVATE*>(h);
    lastItem = nm->iItem;
    lastSub = nm->iSubItem;
    CString s;
    s.Format("click %d/%d", nm->iItem, nm->iSubItem);
    log.push_back(s);
  }
  void OnColumn(NMHDR* h, LRESULT*) {
    CString s;
    s.Format("column %d", reinterpret_cast<NMLISTVIEW*>(h)->iSubItem);
    log.push_back(s);
  }
  void OnDelete(NMHDR* h, LRESULT*) {
    CString s;
    s.Format("delete %d", reinterpret_cast<NMLISTVIEW*>(h)->iItem);
    log.push_back(s);
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CHost, CWnd)
  ON_NOTIFY(LVN_ITEMCHANGED, kListId, OnChanged)
  ON_NOTIFY(NM_CLICK, kListId, OnClick)
  ON_NOTIFY(LVN_COLUMNCLICK, kListId, OnColumn)
  ON_NOTIFY(LVN_DELETEITEM, kListId, OnDelete)
  ON_NOTIFY(LVN_HOTTRACK, kListId, OnHotTrack)
END_MESSAGE_MAP()

// Rows drawn by the program: selected rows blue, others a colour from the
// item data, text from column 0.
class COwnerList : public CListCtrl {
public:
  int drawn = 0;
  void DrawItem(LPDRAWITEMSTRUCT dis) override {
    ++drawn;
    CDC* dc = CDC::FromHandle(dis->hDC);
    CRect rc(dis->rcItem);
    bool sel = GetItemState(int(dis->itemID), LVIS_SELECTED) != 0;
    dc->FillSolidRect(&rc, sel ? RGB(0, 0, 255) : COLORREF(GetItemData(int(dis->itemID))));
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(RGB(255, 255, 255));
    CString t = GetItemText(int(dis->itemID), 0);
    dc->DrawText(t, &rc, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  }
};

int CompareByData(LPARAM a, LPARAM b, LPARAM descending) {
  int r = a < b ? -1 : a > b ? 1 : 0;
  return descending ? -r : r;
}

class ListCtrlTest : public UiTest {
protected:
  void SetUp() override {
    UiTest::SetUp();
    ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE, CRect(0, 0, 400, 300), nullptr, 0));
  }
  void Fill(CListCtrl& list) {
    list.InsertColumn(0, "名稱", LVCFMT_LEFT, 120);
    list.InsertColumn(1, "數量", LVCFMT_RIGHT, 80);
    const char* names[] = {"甲", "乙", "丙", "丁"};
    for (int i = 0; i < 4; ++i) {
      list.InsertItem(i, names[i]);
      CString n;
      n.Format("%d", (i + 1) * 10);
      list.SetItemText(i, 1, n);
      list.SetItemData(i, DWORD_PTR(RGB(0, 100 + i * 40, 0)));
    }
  }
  QPoint CellCenter(CListCtrl& list, int item, int sub) {
    CRect rc;
    list.GetSubItemRect(item, sub, LVIR_BOUNDS, rc);
    auto* view = qobject_cast<QTreeWidget*>(list.GetQWidget());
    // Client coordinates to the viewport's.
    QPoint client = rc.CenterPoint() == CPoint() ? QPoint() : QPoint(rc.CenterPoint().x, rc.CenterPoint().y);
    return client + view->contentsRect().topLeft() - view->viewport()->geometry().topLeft();
  }
  CHost host;
};

TEST_F(ListCtrlTest, ItemsColumnsAndQueries) {
  CListCtrl list;
  ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SINGLESEL, CRect(5, 5, 300, 200), &host, kListId));
  Fill(list);
  EXPECT_EQ(list.GetItemCount(), 4);
  EXPECT_STREQ(list.GetItemText(2, 0), "丙");
  EXPECT_STREQ(list.GetItemText(3, 1), "40");
  LVCOLUMN col{};
  col.mask = LVCF_FMT | LVCF_WIDTH;
  int n = 0;
  while (list.GetColumn(n, &col)) ++n;  // callers loop until it fails
  EXPECT_EQ(n, 2);
  ASSERT_TRUE(list.GetColumn(1, &col));
  EXPECT_EQ(col.fmt, LVCFMT_RIGHT);
  EXPECT_EQ(col.cx, 80);

  LVFINDINFO fi{LVFI_PARAM, nullptr, LPARAM(RGB(0, 180, 0)), {0, 0}, 0};
  EXPECT_EQ(list.FindItem(&fi), 2);
  // Rectangles and hit testing agree.
  CRect r0, r1;
  ASSERT_TRUE(list.GetItemRect(0, &r0, LVIR_BOUNDS));
  ASSERT_TRUE(list.GetItemRect(1, &r1, LVIR_BOUNDS));
  EXPECT_EQ(r1.top, r0.bottom);
  EXPECT_EQ(r0.Width(), 200);
  EXPECT_EQ(list.HitTest(CPoint(r1.left + 5, r1.top + 2)), 1);
  LVHITTESTINFO hit{POINT{r0.left + 150, r0.top + 2}, 0, -1, 0};
  list.SubItemHitTest(&hit);
  EXPECT_EQ(hit.iItem, 0);
  EXPECT_EQ(hit.iSubItem, 1);

  list.SetItemState(2, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 2);
  EXPECT_EQ(list.GetNextItem(-1, LVNI_FOCUSED), 2);
  EXPECT_EQ(list.GetSelectedCount(), 1u);

  list.SortItems(&CompareByData, TRUE);
  EXPECT_STREQ(list.GetItemText(0, 0), "丁");
  EXPECT_STREQ(list.GetItemText(3, 0), "甲");
  EXPECT_STREQ(list.GetItemText(0, 1), "40");  // sub-items move with their row
  EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 1);  // the selection follows its item

  host.log.clear();
  list.DeleteItem(0);
  list.DeleteAllItems();
  std::vector<CString> expected = {"delete 0", "delete 0", "delete 1", "delete 2"};
  std::vector<CString> deletes;
  for (const CString& s : host.log)
    if (s.Left(6) == "delete") deletes.push_back(s);
  ASSERT_EQ(deletes.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_STREQ(deletes[i], expected[i]);
}

TEST_F(ListCtrlTest, ClicksSelectAndNotify) {
  CListCtrl list;
  ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS, CRect(5, 5, 300, 200), &host, kListId));
  list.SetExtendedStyle(LVS_EX_FULLROWSELECT);
  Fill(list);
  auto* view = qobject_cast<QTreeWidget*>(list.GetQWidget());
  ASSERT_NE(view, nullptr);
  host.log.clear();
  QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, CellCenter(list, 1, 1));
  EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 1);
  EXPECT_EQ(host.lastItem, 1);
  EXPECT_EQ(host.lastSub, 1);
  ASSERT_GE(host.log.size(), 2u);
  EXPECT_STREQ(host.log[0], "changed 1 0->3");
  EXPECT_STREQ(host.log.back(), "click 1/1");
  // Another row: the old one loses its selection first... in one report each.
  host.log.clear();
  QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, CellCenter(list, 3, 0));
  std::vector<CString> changes;
  for (const CString& s : host.log)
    if (s.Left(7) == "changed") changes.push_back(s);
  ASSERT_EQ(changes.size(), 2u);
  EXPECT_STREQ(changes[0], "changed 1 3->0");
  EXPECT_STREQ(changes[1], "changed 3 0->3");
  // A header click reports the column.
  host.log.clear();
  QHeaderView* header = view->header();
  QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier,
                    QPoint(header->sectionViewportPosition(1) + 10, header->height() / 2));
  ASSERT_EQ(host.log.size(), 1u);
  EXPECT_STREQ(host.log[0], "column 1");
}

TEST_F(ListCtrlTest, TrackSelectPicksTheItemTheMouseRestsOn) {
  CListCtrl list;
  ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SINGLESEL, CRect(5, 5, 300, 200), &host, kListId));
  list.SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_TRACKSELECT);
  list.SendMessage(LVM_SETHOVERTIME, 0, 30);
  Fill(list);
  QWidget* viewport = qobject_cast<QTreeWidget*>(list.GetQWidget())->viewport();
  list.SetFocus();
  AfxPumpMessages();
  host.log.clear();
  QTest::mouseMove(viewport, CellCenter(list, 2, 0));
  EXPECT_TRUE(QTest::qWaitFor([&] { return list.GetNextItem(-1, LVNI_SELECTED) == 2; }, 5000));
  EXPECT_EQ(list.GetNextItem(-1, LVNI_FOCUSED), 2);
  EXPECT_EQ(host.log, (std::vector<CString>{"hot 2", "changed 0 1->0", "changed 2 0->3"}));

  // Passing over an item on the way elsewhere selects nothing there.
  host.log.clear();
  QTest::mouseMove(viewport, CellCenter(list, 1, 0));
  QTest::mouseMove(viewport, QPoint(viewport->width() - 2, viewport->height() - 2));
  QTest::qWait(120);
  EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 2);
  EXPECT_EQ(host.log, (std::vector<CString>{"hot 1"}));

  // The parent may refuse the hot item.
  host.refuseHot = TRUE;
  host.log.clear();
  QTest::mouseMove(viewport, CellCenter(list, 3, 0));
  QTest::qWait(120);
  EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 2);
  EXPECT_EQ(host.log, (std::vector<CString>{"hot 3"}));
}

// A list that got the focus with nothing selected: the keys that move the
// focus select, a list of one row included (a dialog's OK waits for it), and
// the parent is told. A second arrow moves on from there.
TEST_F(ListCtrlTest, KeysSelectInAListWithNothingSelected) {
  struct Key {
    Qt::Key key;
    int one, three;  // the row selected in a list of one row, of three rows
  };
  const Key keys[] = {{Qt::Key_Down, 0, 0},     {Qt::Key_Up, 0, 0},       {Qt::Key_Home, 0, 0}, {Qt::Key_End, 0, 2},
                      {Qt::Key_PageDown, 0, 2}, {Qt::Key_PageUp, 0, 0},   {Qt::Key_B, -1, 1},   {Qt::Key_A, 0, 0}};
  const char* names[] = {"Alpha", "Beta", "Bravo"};
  struct Kind {
    const char* name;
    bool box;     // a list box, else a list view of this style:
    DWORD style;
  };
  const Kind kinds[] = {{"report", false, LVS_REPORT},
                        {"icons", false, LVS_ICON},
                        {"list", false, LVS_LIST},
                        {"virtual report", false, LVS_REPORT | LVS_OWNERDATA},
                        {"list box", true, 0}};
  for (const Kind& kind : kinds) {
    for (int rows : {1, 3}) {
      for (const Key& k : keys) {
        // A virtual list's owner finds items by their text; this one has none.
        if ((kind.style & LVS_OWNERDATA) && k.key >= Qt::Key_A && k.key <= Qt::Key_Z) continue;
        // The key's name is the caller's to free.
        const std::unique_ptr<char[]> keyName(QTest::toString(k.key));
        SCOPED_TRACE(testing::Message() << kind.name << ", " << rows << " rows, key " << keyName.get());
        const int expected = rows == 1 ? k.one : k.three;
        CListCtrl list;
        CListBox box;
        CWnd& wnd = kind.box ? static_cast<CWnd&>(box) : list;
        if (!kind.box) {
          ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | LVS_SINGLESEL | LVS_SHOWSELALWAYS | kind.style,
                                  CRect(5, 5, 300, 200), &host, kListId));
          list.InsertColumn(0, "名稱", LVCFMT_LEFT, 120);
          if (kind.style & LVS_OWNERDATA) list.SetItemCount(rows);
          for (int i = 0; i < rows && !(kind.style & LVS_OWNERDATA); ++i) list.InsertItem(i, names[i]);
        } else {
          ASSERT_TRUE(box.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | LBS_NOTIFY, CRect(5, 5, 300, 200), &host, kListId));
          for (int i = 0; i < rows; ++i) box.AddString(names[i]);
        }
        const auto selected = [&] { return kind.box ? box.GetCurSel() : list.GetNextItem(-1, LVNI_SELECTED); };
        wnd.SetFocus();
        AfxPumpMessages();
        ASSERT_EQ(selected(), -1);
        host.log.clear();
        QTest::keyClick(wnd.GetQWidget(), k.key);
        AfxPumpMessages();
        EXPECT_EQ(selected(), expected);
        if (!kind.box && kind.style == LVS_REPORT && expected >= 0) {
          CString told;
          told.Format("changed %d ", expected);
          EXPECT_TRUE(std::any_of(host.log.begin(), host.log.end(), [&](const CString& s) {
            return s.Left(told.GetLength()) == told && (s.Right(1) == "3");
          })) << "the parent was not told";
        }
        if (rows == 3 && (k.key == Qt::Key_Down || k.key == Qt::Key_Up)) {
          // The icons stand in one line: there the step back is Left.
          const bool line = !kind.box && kind.style == LVS_ICON;
          QTest::keyClick(wnd.GetQWidget(), Qt::Key_End);
          QTest::keyClick(wnd.GetQWidget(), line && k.key == Qt::Key_Up ? Qt::Key_Left : k.key);
          AfxPumpMessages();
          EXPECT_EQ(selected(), k.key == Qt::Key_Down ? 2 : 1) << "an arrow after End";
        }
        wnd.DestroyWindow();
      }
    }
  }
}

TEST_F(ListCtrlTest, CheckBoxesAreStateImages) {
  CListCtrl list;
  ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(5, 5, 300, 200), &host, kListId));
  list.SetExtendedStyle(LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
  Fill(list);
  EXPECT_FALSE(list.GetCheck(0));
  EXPECT_EQ(list.GetItemState(0, LVIS_STATEIMAGEMASK), UINT(INDEXTOSTATEIMAGEMASK(1)));
  host.log.clear();
  list.SetCheck(2, TRUE);
  EXPECT_TRUE(list.GetCheck(2));
  ASSERT_EQ(host.log.size(), 1u);
  EXPECT_STREQ(host.log[0], "changed 2 1000->2000");
  // The user ticking the box reports the same change.
  auto* view = qobject_cast<QTreeWidget*>(list.GetQWidget());
  host.log.clear();
  view->topLevelItem(0)->setCheckState(0, Qt::Checked);
  EXPECT_TRUE(list.GetCheck(0));
  ASSERT_EQ(host.log.size(), 1u);
  EXPECT_STREQ(host.log[0], "changed 0 1000->2000");
}

TEST_F(ListCtrlTest, OwnerDrawnRowsAreDrawnByTheProgram) {
  COwnerList list;
  ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_OWNERDRAWFIXED | LVS_SHOWSELALWAYS, CRect(5, 5, 300, 200), &host, kListId));
  Fill(list);
  list.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
  auto* view = qobject_cast<QTreeWidget*>(list.GetQWidget());
  QImage shot = view->viewport()->grab().toImage();
  EXPECT_GE(list.drawn, 4);
  auto at = [&](int item) {
    CRect rc;
    list.GetItemRect(item, &rc, LVIR_BOUNDS);
    QPoint p = QPoint(rc.right - 5, (rc.top + rc.bottom) / 2) + view->contentsRect().topLeft() - view->viewport()->geometry().topLeft();
    return QColor(shot.pixel(p));
  };
  EXPECT_EQ(at(0), QColor(0, 100, 0));
  EXPECT_EQ(at(1), QColor(0, 0, 255));  // selected
  EXPECT_EQ(at(3), QColor(0, 220, 0));
  // The text is drawn too: white pixels inside the first row.
  CRect rc;
  list.GetItemRect(0, &rc, LVIR_BOUNDS);
  QPoint off = view->contentsRect().topLeft() - view->viewport()->geometry().topLeft();
  int white = 0;
  for (int x = rc.left + 1; x < rc.left + 30; ++x)
    for (int y = rc.top; y < rc.bottom; ++y)
      if (QColor(shot.pixel(QPoint(x, y) + off)).lightness() > 200) ++white;
  EXPECT_GT(white, 3);
}

TEST_F(ListCtrlTest, SmallImageListSetsRowHeight) {
  CListCtrl list;
  ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(5, 5, 300, 200), &host, kListId));
  Fill(list);
  CImageList images;
  ASSERT_TRUE(images.Create(16, 40, ILC_COLOR4 | ILC_MASK, 2, 0));
  list.SetImageList(&images, LVSIL_SMALL);
  EXPECT_EQ(list.GetImageList(LVSIL_SMALL), &images);
  QApplication::processEvents();
  CRect rc;
  list.GetItemRect(0, &rc, LVIR_BOUNDS);
  EXPECT_GE(rc.Height(), 40);
  CRect icon, label;
  list.GetItemRect(0, &icon, LVIR_ICON);
  list.GetItemRect(0, &label, LVIR_LABEL);
  EXPECT_EQ(icon.Width(), 16);
  EXPECT_EQ(label.left, icon.right);
  list.SetImageList(nullptr, LVSIL_SMALL);
}

}  // namespace list_ctrl_test
