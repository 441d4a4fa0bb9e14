// The list view's NM_CUSTOMDRAW: the parent asked before the paint, per row
// and per sub-item as it answers, after each item and after the paint as it
// asks; its colours, fonts and drawing checked on the rendered rows.
#include <QImage>
#include <QTreeWidget>

#include <algorithm>
#include <set>
#include <vector>

#include "UiTest.h"
#include "ui/ListCtrl.h"

namespace list_custom_draw_test {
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

// Asks for every stage after painting: each item gets a red corner in its
// post-paint, the whole paint a blue one; item 1's text takes a big font;
// item 2 asks for its sub-items' stages too.
class CPostPainter : public CWnd {
public:
  std::vector<CString> stages;
  CFont big;
  BOOL OnNotify(WPARAM, LPARAM lParam, LRESULT* pResult) override {
    auto* h = reinterpret_cast<NMHDR*>(lParam);
    *pResult = 0;
    if (h->code == LVN_GETDISPINFO) {
      LVITEM& it = reinterpret_cast<NMLVDISPINFO*>(h)->item;
      if (it.mask & LVIF_TEXT) snprintf(it.pszText, size_t(it.cchTextMax), "Hg");
      return TRUE;
    }
    if (h->code != NM_CUSTOMDRAW) return FALSE;
    auto* cd = reinterpret_cast<NMLVCUSTOMDRAW*>(h);
    int item = int(cd->nmcd.dwItemSpec);
    CRect rc(cd->nmcd.rc);
    CDC* dc = CDC::FromHandle(cd->nmcd.hdc);
    CString s;
    switch (cd->nmcd.dwDrawStage) {
      case CDDS_PREPAINT:
        s = "paint";
        *pResult = CDRF_NOTIFYITEMDRAW | CDRF_NOTIFYPOSTPAINT;
        break;
      case CDDS_ITEMPREPAINT:
        s.Format("item %d", item);
        *pResult = CDRF_NOTIFYPOSTPAINT | (item == 2 ? CDRF_NOTIFYSUBITEMDRAW : 0);
        if (item == 1 && big.m_hObject) {
          ::SelectObject(cd->nmcd.hdc, big.m_hObject);
          *pResult |= CDRF_NEWFONT;
        }
        break;
      case CDDS_ITEMPREPAINT | CDDS_SUBITEM:
        s.Format("item %d/%d", item, cd->iSubItem);
        *pResult = CDRF_NOTIFYPOSTPAINT;
        break;
      case CDDS_ITEMPOSTPAINT | CDDS_SUBITEM: s.Format("after %d/%d", item, cd->iSubItem); break;
      case CDDS_ITEMPOSTPAINT:
        s.Format("after %d", item);
        dc->FillSolidRect(rc.left, rc.top, 6, 6, RGB(255, 0, 0));
        break;
      case CDDS_POSTPAINT:
        s = "painted";
        dc->FillSolidRect(rc.right - 8, rc.bottom - 8, 8, 8, RGB(0, 0, 255));
        break;
      default: return TRUE;
    }
    stages.push_back(s);
    return TRUE;
  }
};

class ListCustomDrawTest : public UiTest {
protected:
  CPainter host;
};

// A list of five "Hg" items under a CPostPainter, and its rendered viewport.
class ListPostPaintTest : public UiTest {
protected:
  void SetUp() override {
    UiTest::SetUp();
    ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE, CRect(0, 0, 400, 300), nullptr, 0));
  }
  void Make(CListCtrl& list, DWORD style) {
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | style, CRect(0, 0, 300, 200), &host, kListId));
    list.SetBkColor(RGB(255, 255, 255));
    list.SetTextColor(RGB(0, 0, 0));
    list.InsertColumn(0, "A", LVCFMT_LEFT, 100);
    if (style & LVS_OWNERDATA) list.SetItemCount(5);
    else
      for (int i = 0; i < 5; ++i) list.InsertItem(i, "Hg");
  }
  QImage Render(CListCtrl& list) {
    host.stages.clear();
    auto* view = qobject_cast<QTreeView*>(list.GetQWidget());
    m_offset = view->contentsRect().topLeft() - view->viewport()->geometry().topLeft();
    return view->viewport()->grab().toImage();
  }
  // A pixel at client coordinates.
  QRgb At(const QImage& image, int x, int y) const {
    return image.pixelColor((QPoint(x, y) + m_offset) * image.devicePixelRatio()).rgb() & 0xFFFFFF;
  }
  CPostPainter host;
  QPoint m_offset;
};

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

TEST_F(ListPostPaintTest, PostPaintStagesComeInOrderAndTheirDrawingShows) {
  struct Case {
    const char* name;
    DWORD style;
  };
  const Case cases[] = {{"report", LVS_REPORT},
                        {"virtual report", LVS_REPORT | LVS_OWNERDATA},
                        {"icon", LVS_ICON},
                        {"virtual small icon", LVS_SMALLICON | LVS_OWNERDATA}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CListCtrl list;
    Make(list, c.style);
    QImage image = Render(list);
    // Sub-items have stages in the report view only; those of item 2 come
    // between its own.
    std::vector<CString> st;
    auto at = [&](const char* stage) {
      auto it = std::find(host.stages.begin(), host.stages.end(), CString(stage));
      return it == host.stages.end() ? -1 : int(it - host.stages.begin());
    };
    if ((c.style & LVS_TYPEMASK) == LVS_REPORT) {
      EXPECT_LT(at("item 2"), at("item 2/0"));
      EXPECT_EQ(at("item 2/0") + 1, at("after 2/0"));
      EXPECT_LT(at("after 2/0"), at("after 2"));
    }
    for (const CString& stage : host.stages)
      if (stage.Find('/') < 0) st.push_back(stage);
    EXPECT_EQ(st.size() + ((c.style & LVS_TYPEMASK) == LVS_REPORT ? 2 : 0), host.stages.size());
    ASSERT_GE(st.size(), 12u);
    EXPECT_STREQ(st.front(), "paint");
    EXPECT_STREQ(st.back(), "painted");
    std::vector<int> drawn;
    for (size_t k = 1; k + 1 < st.size(); k += 2) {
      int item = -1;
      ASSERT_EQ(sscanf(st[k], "item %d", &item), 1) << st[k];
      CString after;
      after.Format("after %d", item);
      EXPECT_STREQ(st[k + 1], after);  // each item's post-paint right after it
      drawn.push_back(item);
    }
    for (int i = 0; i < 5; ++i) {
      EXPECT_NE(std::find(drawn.begin(), drawn.end(), i), drawn.end()) << i;
      CRect rc;
      list.GetItemRect(i, &rc, LVIR_BOUNDS);
      EXPECT_EQ(At(image, rc.left + 2, rc.top + 2), 0xFF0000u) << i;  // over the item
    }
    CRect client;
    list.GetClientRect(&client);
    EXPECT_EQ(At(image, client.right - 3, client.bottom - 3), 0x0000FFu);  // over everything
    list.DestroyWindow();
  }
}

TEST_F(ListPostPaintTest, NewFontDrawsTheItemsText) {
  ASSERT_TRUE(host.big.CreateFont(-40, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, 0, 0, 0, 0, "Sans"));
  // Report rows keep their height, so the big text's ink fills more of it;
  // an icon's label is measured in the list's font, so the big text shows wider.
  struct Case {
    DWORD style;
    bool taller;  // else wider
  };
  const Case cases[] = {{LVS_REPORT, true}, {LVS_REPORT | LVS_OWNERDATA, true}, {LVS_ICON, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style);
    CListCtrl list;
    Make(list, c.style);
    QImage image = Render(list);
    // The pixel rows and columns with ink (dark: not the corners) across the
    // item's label rows; under an icon, across the room below it too.
    auto ink = [&](int item) {
      CRect label, all;
      list.GetItemRect(item, &label, LVIR_LABEL);
      list.GetItemRect(item, &all, LVIR_BOUNDS);
      int bottom = c.taller ? label.bottom : label.top + 36;
      std::set<int> xs, ys;
      for (int y = label.top; y < bottom; ++y)
        for (int x = all.left + 8; x < all.right; ++x)
          if (QColor(At(image, x, y)).lightness() < 100) {
            xs.insert(x);
            ys.insert(y);
          }
      return c.taller ? int(ys.size()) : int(xs.size());
    };
    int normal = ink(0), big = ink(1);
    EXPECT_GT(normal, 3);
    EXPECT_GT(big, normal + 4);
    list.DestroyWindow();
  }
}

}  // namespace list_custom_draw_test
