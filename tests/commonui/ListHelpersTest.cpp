// The list-view helpers on a real list control: the last of equal rows is
// found, selection moves, check states read back, and a row without a
// state image reads -1.
#include <gtest/gtest.h>

#include "ui/ListCtrl.h"
#include "ui/Wnd.h"
#include "ui/MessageLoop.h"
#include "commonui/ListHelpers.h"

TEST(ListHelpers, ListViewRowsSelectionAndChecks) {
  CWnd host;
  ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE, CRect(0, 0, 220, 140), nullptr, 0));
  CListCtrl list;
  ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(5, 5, 205, 125), &host, 1));
  list.InsertColumn(0, "A", LVCFMT_LEFT, 60);
  list.InsertColumn(1, "B", LVCFMT_LEFT, 60);
  EXPECT_EQ(FindListViewItem(list, 1, "x"), -1);
  for (const char* a : {"x", "y", "x"}) {
    const int n = AppendListItem(list, a);
    list.SetItemText(n, 1, "1");
  }
  EXPECT_EQ(list.GetItemCount(), 3);
  EXPECT_EQ(FindListViewItem(list, 2, "x", "1"), 2);
  EXPECT_EQ(FindListViewItem(list, 2, "x", "2"), -1);
  EXPECT_EQ(GetSelectedListItem(list), -1);
  SelectListItem(list, 1);
  SelectListItem(list, 2);
  EXPECT_EQ(GetSelectedListItem(list), 2);
  EXPECT_EQ(list.GetItemState(1, LVIS_SELECTED), 0u);
  EXPECT_EQ(GetListItemCheck(list, 0), -1);
  SetListItemCheck(list, 0, 1);
  EXPECT_EQ(GetListItemCheck(list, 0), 1);
  SetListItemCheck(list, 0, 2);
  EXPECT_EQ(GetListItemCheck(list, 0), 0);
  host.DestroyWindow();
}

// Form wizard: a row of several texts goes after the last row with the
// same first text (at the end when there is none); no texts, no row.
TEST(ListHelpers, AddListRowGoesAfterTheLastEqualRow) {
  CWnd host;
  ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE, CRect(0, 0, 220, 140), nullptr, 0));
  CListCtrl list;
  ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(5, 5, 205, 125), &host, 1));
  list.InsertColumn(0, "A", LVCFMT_LEFT, 60);
  list.InsertColumn(1, "B", LVCFMT_LEFT, 60);
  list.InsertColumn(2, "C", LVCFMT_LEFT, 60);
  auto add = [&](std::initializer_list<const char*> texts) {
    CStringArray array;
    for (const char* t : texts) array.Add(t);
    return AddListRow(list, array);
  };
  EXPECT_EQ(add({}), -1);
  EXPECT_EQ(add({"x", "1", "a"}), 0);
  EXPECT_EQ(add({"y", "2"}), 1);
  EXPECT_EQ(add({"x", "3"}), 1);
  std::vector<std::string> rows;
  for (int i = 0; i < list.GetItemCount(); ++i)
    rows.push_back(std::string(list.GetItemText(i, 0).GetString()) + list.GetItemText(i, 1).GetString() +
                   list.GetItemText(i, 2).GetString());
  EXPECT_EQ(rows, (std::vector<std::string>{"x1a", "x3", "y2"}));
  host.DestroyWindow();
}
