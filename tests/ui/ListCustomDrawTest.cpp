// The list view's NM_CUSTOMDRAW: the parent asked before the paint, per row
// and per sub-item as it answers, its colours checked on the rendered rows.
#include <QImage>
#include <QTreeWidget>

#include <set>
#include <vector>

#include "UiTest.h"
#include "ui/ListCtrl.h"

namespace {
const UINT kListId = 64;

// Row 1 white on red; row 2 asks per sub-item and makes column 1 blue;
// row 3 is drawn by the parent alone (it paints nothing).
class CPainter : public CWnd {
public:
  std::set<CString> stages;
  BOOL OnNotify(WPARAM, LPARAM lParam, LRESULT* pResult) override {
    auto* h = reinterpret_cast<NMHDR*>(lParam);
    *pResult = 0;
    if (h->code == LVN_GETDISPINFO) {  // the virtual list's texts
      LVITEM& it = reinterpret_cast<NMLVDISPINFO*>(h)->item;
      if (it.mask & LVIF_TEXT) snprintf(it.pszText, size_t(it.cchTextMax), "x");
      return TRUE;
    }
    if (h->code != NM_CUSTOMDRAW) return FALSE;
    auto* cd = reinterpret_cast<NMLVCUSTOMDRAW*>(h);
    int row = int(cd->nmcd.dwItemSpec);
    CString s;
    switch (cd->nmcd.dwDrawStage) {
      case CDDS_PREPAINT: stages.insert("paint"); *pResult = CDRF_NOTIFYITEMDRAW; break;
      case CDDS_ITEMPREPAINT:
        s.Format("row %d", row);
        stages.insert(s);
        if (row == 1) {
          cd->clrText = RGB(255, 255, 255);
          cd->clrTextBk = RGB(255, 0, 0);
        }
        *pResult = row == 2 ? CDRF_NOTIFYSUBITEMDRAW : row == 3 ? CDRF_SKIPDEFAULT : CDRF_DODEFAULT;
        break;
      case CDDS_ITEMPREPAINT | CDDS_SUBITEM:
        s.Format("row %d sub %d", row, cd->iSubItem);
        stages.insert(s);
        if (cd->iSubItem == 1) cd->clrTextBk = RGB(0, 0, 255);
        break;
      default: break;
    }
    return TRUE;
  }
};

class ListCustomDrawTest : public UiTest {
protected:
  CPainter host;
};
}  // namespace

TEST_F(ListCustomDrawTest, ColoursOfRowsAndSubItemsComeFromTheParent) {
  ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE, CRect(0, 0, 400, 300), nullptr, 0));
  for (DWORD extra : {DWORD(0), DWORD(LVS_OWNERDATA)}) {
    SCOPED_TRACE(extra ? "virtual list" : "list");
    host.stages.clear();
    CListCtrl list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | extra, CRect(0, 0, 300, 200), &host, kListId));
    list.SetBkColor(RGB(255, 255, 255));
    list.InsertColumn(0, "A", LVCFMT_LEFT, 100);
    list.InsertColumn(1, "B", LVCFMT_LEFT, 100);
    if (extra) list.SetItemCount(5);
    else
      for (int i = 0; i < 5; ++i) list.InsertItem(i, "x");
    auto* view = qobject_cast<QTreeView*>(list.GetQWidget());
    QImage image = view->viewport()->grab().toImage();
    QPoint offset = view->contentsRect().topLeft() - view->viewport()->geometry().topLeft();
    // The colour near the right end of a cell, away from its text.
    auto at = [&](int row, int sub) {
      CRect rc;
      list.GetSubItemRect(row, sub, LVIR_BOUNDS, rc);
      int right = sub == 0 ? rc.left + list.GetColumnWidth(0) : rc.right;  // sub-item 0's bounds are the whole row
      QPoint p = QPoint(right - 8, rc.CenterPoint().y) + offset;
      return image.pixelColor(p * image.devicePixelRatio()).rgb() & 0xFFFFFF;
    };
    struct Cell { int row, sub; QRgb colour; };
    const Cell cells[] = {
        {0, 0, 0xFFFFFF}, {0, 1, 0xFFFFFF},  // default
        {1, 0, 0xFF0000}, {1, 1, 0xFF0000},  // the row's background
        {2, 0, 0xFFFFFF}, {2, 1, 0x0000FF},  // one sub-item's
    };
    for (const Cell& c : cells) EXPECT_EQ(at(c.row, c.sub), c.colour) << c.row << "/" << c.sub;
    // Row 3 was left to the parent, which drew nothing: no text there.
    auto inked = [&](int row) {
      CRect rc;
      list.GetItemRect(row, &rc, LVIR_BOUNDS);
      int n = 0;
      for (int y = rc.top; y < rc.bottom; ++y)
        for (int x = rc.left; x < rc.left + 100; ++x)
          n += (image.pixelColor((QPoint(x, y) + offset) * image.devicePixelRatio()).rgb() & 0xFFFFFF) != 0xFFFFFF;
      return n;
    };
    EXPECT_GT(inked(0), 0);
    EXPECT_EQ(inked(3), 0);
    for (const char* stage : {"paint", "row 0", "row 1", "row 2", "row 2 sub 0", "row 2 sub 1", "row 3"})
      EXPECT_TRUE(host.stages.count(stage)) << stage;
    EXPECT_FALSE(host.stages.count("row 1 sub 0"));  // only rows that ask get sub-item calls
    list.DestroyWindow();
  }
}
