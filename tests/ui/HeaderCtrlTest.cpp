// The header of a report list view: HDM_ queries about the columns and the
// HDN_ notifications under simulated clicks and column resizing, as the
// list's parent receives them.
#include <QHeaderView>
#include <QTest>
#include <QTreeWidget>

#include <vector>

#include "UiTest.h"
#include "ui/ListCtrl.h"

namespace header_ctrl_test {
const UINT kListId = 63;

class CRecorder : public CWnd {
public:
  std::vector<CString> log;
  HWND header = nullptr;
  BOOL OnNotify(WPARAM, LPARAM lParam, LRESULT* pResult) override {
    auto* h = reinterpret_cast<NMHDR*>(lParam);
    *pResult = 0;
    CString s;
    const char* name = h->code == HDN_ITEMCLICK ? "click" : h->code == HDN_BEGINTRACK ? "begin" : h->code == HDN_ENDTRACK ? "end" : nullptr;
    if (name) {
      auto* nm = reinterpret_cast<NMHEADER*>(h);
      s.Format("%s %d %d%s", name, nm->iItem, nm->pitem ? nm->pitem->cxy : -1, h->hwndFrom == header ? "" : " (not from the header)");
    } else if (h->code == LVN_COLUMNCLICK) {
      s.Format("column %d", reinterpret_cast<NMLISTVIEW*>(h)->iSubItem);
    }
    if (!s.IsEmpty()) log.push_back(s);
    return TRUE;
  }
};

class HeaderCtrlTest : public UiTest {
protected:
  void SetUp() override {
    UiTest::SetUp();
    ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE, CRect(0, 0, 400, 300), nullptr, 0));
  }
  CRecorder host;
};

TEST_F(HeaderCtrlTest, AnswersForTheColumnsAndNotifiesTheListsParent) {
  for (DWORD extra : {DWORD(0), DWORD(LVS_OWNERDATA)}) {
    SCOPED_TRACE(extra ? "virtual list" : "list");
    CListCtrl list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | extra, CRect(5, 5, 300, 200), &host, kListId));
    list.InsertColumn(0, "名稱", LVCFMT_LEFT, 120);
    list.InsertColumn(1, "數量", LVCFMT_RIGHT, 80);
    CHeaderCtrl* header = list.GetHeaderCtrl();
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(list.GetHeaderCtrl(), header);  // one header per list
    host.header = header->m_hWnd;
    EXPECT_EQ(header->GetItemCount(), 2);
    char text[32] = "";
    HDITEM item{};
    item.mask = HDI_TEXT | HDI_WIDTH | HDI_FORMAT;
    item.pszText = text;
    item.cchTextMax = sizeof text;
    ASSERT_TRUE(header->GetItem(1, &item));
    EXPECT_STREQ(text, "數量");
    EXPECT_EQ(item.cxy, 80);
    EXPECT_EQ(item.fmt & HDF_RIGHT, HDF_RIGHT);
    EXPECT_FALSE(header->GetItem(2, &item));
    CRect r0, r1;
    ASSERT_TRUE(header->GetItemRect(0, &r0));
    ASSERT_TRUE(header->GetItemRect(1, &r1));
    EXPECT_EQ(r0.Width(), 120);
    EXPECT_EQ(r1.left, r0.right);
    EXPECT_GT(r0.Height(), 0);

    // A click on the second column, then dragging the first column's edge.
    auto* hv = qobject_cast<QTreeView*>(list.GetQWidget())->header();
    host.log.clear();
    QTest::mouseClick(hv->viewport(), Qt::LeftButton, {}, QPoint(r1.CenterPoint().x, r1.CenterPoint().y));
    QPoint edge(r0.right - 1, r0.CenterPoint().y);
    QTest::mousePress(hv->viewport(), Qt::LeftButton, {}, edge);
    QTest::mouseMove(hv->viewport(), edge + QPoint(15, 0));
    QTest::mouseMove(hv->viewport(), edge + QPoint(30, 0));
    QTest::mouseRelease(hv->viewport(), Qt::LeftButton, {}, edge + QPoint(30, 0));
    EXPECT_EQ(list.GetColumnWidth(0), 150);
    const std::vector<CString> expected = {"click 1 80", "column 1", "begin 0 135", "end 0 150"};
    ASSERT_EQ(host.log.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_STREQ(host.log[i], expected[i]) << i;
    list.DestroyWindow();
  }
}

}  // namespace header_ctrl_test
