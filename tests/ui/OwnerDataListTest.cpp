// The virtual list view (LVS_OWNERDATA): 100,000 rows the owner keeps,
// shown through LVN_GETDISPINFO, scrolled and selected by message and by
// mouse, with the selection reported per item or per run of items.
#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QTest>
#include <QTreeView>

#include <map>
#include <set>
#include <vector>

#include "UiTest.h"
#include "ui/ListCtrl.h"

namespace owner_data_list_test {
const UINT kListId = 62;
const int kRows = 100000;

// Owns the rows: row r, column c reads "r/c"; every 7th row is checked.
class COwner : public CWnd {
public:
  std::vector<CString> log;
  std::set<int> asked;  // rows asked for
  int hintFrom = -1, hintTo = -1;
  std::map<int, CString> renamed;  // labels edited in place
  BOOL OnNotify(WPARAM, LPARAM lParam, LRESULT* pResult) override {
    auto* h = reinterpret_cast<NMHDR*>(lParam);
    *pResult = 0;
    CString s;
    if (h->code == LVN_GETDISPINFO) {
      LVITEM& it = reinterpret_cast<NMLVDISPINFO*>(h)->item;
      asked.insert(it.iItem);
      if ((it.mask & LVIF_TEXT) && it.iSubItem == 0 && renamed.count(it.iItem))
        snprintf(it.pszText, size_t(it.cchTextMax), "%s", static_cast<const char*>(renamed[it.iItem]));
      else if (it.mask & LVIF_TEXT)
        snprintf(it.pszText, size_t(it.cchTextMax), "%d/%d", it.iItem, it.iSubItem);
      if (it.mask & LVIF_STATE) it.state = INDEXTOSTATEIMAGEMASK(it.iItem % 7 == 0 ? 2 : 1);
      return TRUE;
    }
    if (h->code == LVN_ODCACHEHINT) {
      auto* hint = reinterpret_cast<NMLVCACHEHINT*>(h);
      hintFrom = hint->iFrom;
      hintTo = hint->iTo;
      return TRUE;
    }
    if (h->code == LVN_ENDLABELEDIT) {
      LVITEM& it = reinterpret_cast<NMLVDISPINFO*>(h)->item;
      if (it.pszText) renamed[it.iItem] = it.pszText;
      return TRUE;
    }
    if (h->code == LVN_ITEMCHANGED) {
      auto* nm = reinterpret_cast<NMLISTVIEW*>(h);
      s.Format("changed %d %x->%x", nm->iItem, nm->uOldState & 3, nm->uNewState & 3);
    } else if (h->code == LVN_ODSTATECHANGED) {
      auto* od = reinterpret_cast<NMLVODSTATECHANGE*>(h);
      s.Format("range %d-%d %x->%x", od->iFrom, od->iTo, od->uOldState & 3, od->uNewState & 3);
    }
    if (!s.IsEmpty()) log.push_back(s);
    return TRUE;
  }
};

class OwnerDataListTest : public UiTest {
protected:
  void SetUp() override {
    UiTest::SetUp();
    ASSERT_TRUE(owner.CreateEx(0, nullptr, "owner", WS_POPUP | WS_VISIBLE, CRect(0, 0, 400, 300), nullptr, 0));
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_OWNERDATA, CRect(5, 5, 300, 250), &owner, kListId));
    list.InsertColumn(0, "甲", LVCFMT_LEFT, 100);
    list.InsertColumn(1, "乙", LVCFMT_RIGHT, 80);
    list.SetItemCount(kRows);
    QApplication::processEvents();
  }
  QTreeView* View() { return qobject_cast<QTreeView*>(list.GetQWidget()); }
  QPoint RowPoint(int row) {
    CRect rc;
    list.GetItemRect(row, &rc, LVIR_BOUNDS);
    return QPoint(rc.left + 20, rc.CenterPoint().y) + View()->contentsRect().topLeft() - View()->viewport()->geometry().topLeft();
  }
  COwner owner;
  CListCtrl list;
};

TEST_F(OwnerDataListTest, TextsComeFromTheOwnerOnlyForShownRows) {
  EXPECT_EQ(list.GetItemCount(), kRows);
  EXPECT_STREQ(list.GetItemText(54321, 1), "54321/1");
  LVCOLUMN col{};
  col.mask = LVCF_FMT;
  ASSERT_TRUE(list.GetColumn(1, &col));
  EXPECT_EQ(col.fmt, LVCFMT_RIGHT);
  // Painting asks for the visible rows only, after a hint naming them.
  owner.asked.clear();
  View()->viewport()->repaint();
  ASSERT_FALSE(owner.asked.empty());
  EXPECT_LT(*owner.asked.rbegin(), 100);
  EXPECT_EQ(owner.hintFrom, 0);
  EXPECT_GE(owner.hintTo, *owner.asked.rbegin() - 1);

  // Scrolling to the end.
  ASSERT_TRUE(list.EnsureVisible(kRows - 1, FALSE));
  owner.asked.clear();
  View()->viewport()->repaint();
  EXPECT_GT(list.GetTopIndex(), kRows - 100);
  EXPECT_TRUE(owner.asked.count(kRows - 1));
  EXPECT_GT(*owner.asked.begin(), kRows - 100);
  EXPECT_EQ(owner.hintTo, kRows - 1);
  // State images come from the owner too.
  list.SetExtendedStyle(LVS_EX_CHECKBOXES);
  EXPECT_TRUE(list.GetCheck(70));
  EXPECT_FALSE(list.GetCheck(71));
}

TEST_F(OwnerDataListTest, SelectingByMouseAndMessage) {
  ASSERT_TRUE(list.EnsureVisible(50000, FALSE));
  int top = list.GetTopIndex();
  QTest::mouseClick(View()->viewport(), Qt::LeftButton, {}, RowPoint(top + 2));
  QTest::mouseClick(View()->viewport(), Qt::LeftButton, Qt::ShiftModifier, RowPoint(top + 5));
  EXPECT_EQ(list.GetSelectedCount(), 4u);
  EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), top + 2);
  EXPECT_EQ(list.GetNextItem(top + 3, LVNI_SELECTED), top + 4);
  EXPECT_EQ(list.GetNextItem(-1, LVNI_FOCUSED), top + 5);
  EXPECT_EQ(list.GetItemState(top + 3, LVIS_SELECTED), UINT(LVIS_SELECTED));
  CString first, range;
  first.Format("changed %d 1->3", top + 2);  // focused by the press, then selected
  range.Format("range %d-%d 0->2", top + 3, top + 5);
  EXPECT_NE(std::find(owner.log.begin(), owner.log.end(), first), owner.log.end());
  EXPECT_NE(std::find(owner.log.begin(), owner.log.end(), range), owner.log.end());

  // Selecting everything and clearing it stay cheap and are reported as runs.
  owner.log.clear();
  list.SetItemState(-1, LVIS_SELECTED, LVIS_SELECTED);
  EXPECT_EQ(list.GetSelectedCount(), UINT(kRows));
  EXPECT_EQ(list.GetNextItem(kRows - 2, LVNI_SELECTED), kRows - 1);
  list.SetItemState(-1, 0, LVIS_SELECTED);
  EXPECT_EQ(list.GetSelectedCount(), 0u);
  EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), -1);

  // Fewer rows: selection past the end goes with them.
  list.SetItemState(99990, LVIS_SELECTED, LVIS_SELECTED);
  list.SetItemCount(10);
  EXPECT_EQ(list.GetItemCount(), 10);
  EXPECT_EQ(list.GetSelectedCount(), 0u);
  EXPECT_EQ(list.GetItemText(50, 0), CString());
}

TEST_F(OwnerDataListTest, EditedLabelsGoToTheOwner) {
  CEdit* edit = list.EditLabel(77777);
  ASSERT_NE(edit, nullptr);
  CString text;
  edit->GetWindowText(text);
  EXPECT_STREQ(text, "77777/0");
  edit->SetWindowText("改名");
  QTest::keyClick(edit->GetQWidget(), Qt::Key_Return);
  EXPECT_EQ(list.GetEditControl(), nullptr);
  EXPECT_STREQ(list.GetItemText(77777, 0), "改名");
  // Escape tells the owner nothing new.
  edit = list.EditLabel(5);
  ASSERT_NE(edit, nullptr);
  QTest::keyClick(edit->GetQWidget(), Qt::Key_Escape);
  EXPECT_EQ(owner.renamed.count(5), 0u);
}

}  // namespace owner_data_list_test
