// The tree view's vetoes, check boxes and label editing: the parent refusing
// a new caret (TVN_SELCHANGING), check boxes as state images under the mouse
// and by message, and labels edited with TVN_BEGINLABELEDIT /
// TVN_ENDLABELEDIT deciding. A recording parent answers the notifications.
#include <QApplication>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QTreeWidget>

#include <functional>
#include <vector>

#include "UiTest.h"
#include "ui/TreeCtrl.h"

namespace tree_ctrl_edit_test {
const UINT kTreeId = 61;

class CRecorder : public CWnd {
public:
  std::vector<CString> log;
  std::function<LRESULT(NMHDR*)> answer;
  BOOL OnNotify(WPARAM, LPARAM lParam, LRESULT* pResult) override {
    auto* h = reinterpret_cast<NMHDR*>(lParam);
    CString s;
    if (h->code == TVN_SELCHANGING || h->code == TVN_SELCHANGED) {
      auto* nm = reinterpret_cast<NMTREEVIEW*>(h);
      s.Format("%s %d->%d", h->code == TVN_SELCHANGING ? "changing" : "changed", int(nm->itemOld.lParam), int(nm->itemNew.lParam));
    } else if (h->code == TVN_BEGINLABELEDIT || h->code == TVN_ENDLABELEDIT) {
      auto* di = reinterpret_cast<NMTVDISPINFO*>(h);
      s.Format("%s %d %s", h->code == TVN_BEGINLABELEDIT ? "begin" : "end", int(di->item.lParam),
               di->item.pszText ? di->item.pszText : "(null)");
    }
    if (!s.IsEmpty()) log.push_back(s);
    *pResult = answer ? answer(h) : 0;
    return TRUE;
  }
};

class TreeCtrlEditTest : public UiTest {
protected:
  void SetUp() override {
    UiTest::SetUp();
    ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE, CRect(0, 0, 400, 300), nullptr, 0));
  }
  void Make(DWORD style) {
    ASSERT_TRUE(tree.Create(WS_CHILD | WS_VISIBLE | TVS_HASLINES | TVS_LINESATROOT | style, CRect(5, 5, 300, 250), &host, kTreeId));
    const char* names[] = {"表", "欄", "索引"};
    for (int i = 0; i < 3; ++i) {
      items[i] = tree.InsertItem(names[i]);
      tree.SetItemData(items[i], DWORD_PTR(i + 1));  // the log shows item data; 0 is none
    }
    host.log.clear();
  }
  QTreeWidget* View() { return qobject_cast<QTreeWidget*>(tree.GetQWidget()); }
  QPoint LabelPoint(HTREEITEM h) {
    return View()->visualItemRect(reinterpret_cast<QTreeWidgetItem*>(h)).center();
  }
  QWidget* EditWidget() {
    CEdit* e = tree.GetEditControl();
    return e ? e->GetQWidget() : nullptr;
  }
  CRecorder host;
  CTreeCtrl tree;
  HTREEITEM items[3] = {};
};

TEST_F(TreeCtrlEditTest, SelChangingRefusedKeepsTheCaret) {
  Make(0);
  ASSERT_TRUE(tree.SelectItem(items[0]));
  host.log.clear();
  host.answer = [](NMHDR* h) -> LRESULT {
    return h->code == TVN_SELCHANGING && reinterpret_cast<NMTREEVIEW*>(h)->itemNew.lParam == 2;
  };
  EXPECT_FALSE(tree.SelectItem(items[1]));
  EXPECT_EQ(tree.GetSelectedItem(), items[0]);
  QTest::mouseClick(View()->viewport(), Qt::LeftButton, {}, LabelPoint(items[1]));
  EXPECT_EQ(tree.GetSelectedItem(), items[0]);
  QTest::mouseClick(View()->viewport(), Qt::LeftButton, {}, LabelPoint(items[2]));
  EXPECT_EQ(tree.GetSelectedItem(), items[2]);
  const std::vector<CString> expected = {"changing 1->2", "changing 1->2", "changing 1->3", "changed 1->3"};
  ASSERT_EQ(host.log.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_STREQ(host.log[i], expected[i]) << i;
}

TEST_F(TreeCtrlEditTest, CheckBoxesAreStateImages) {
  Make(TVS_CHECKBOXES);
  EXPECT_FALSE(tree.GetCheck(items[0]));
  EXPECT_EQ(tree.GetItemState(items[0], TVIS_STATEIMAGEMASK), UINT(INDEXTOSTATEIMAGEMASK(1)));
  ASSERT_TRUE(tree.SetCheck(items[1]));
  EXPECT_TRUE(tree.GetCheck(items[1]));
  EXPECT_EQ(tree.GetItemState(items[1], TVIS_STATEIMAGEMASK), UINT(INDEXTOSTATEIMAGEMASK(2)));
  tree.SetCheck(items[1], FALSE);
  EXPECT_FALSE(tree.GetCheck(items[1]));
  // The user ticks the box in front of the label.
  QStyleOptionViewItem opt;
  opt.initFrom(View());
  opt.rect = View()->visualItemRect(reinterpret_cast<QTreeWidgetItem*>(items[2]));
  opt.features |= QStyleOptionViewItem::HasCheckIndicator;
  QRect box = View()->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, View());
  QTest::mouseClick(View()->viewport(), Qt::LeftButton, {}, box.center());
  EXPECT_TRUE(tree.GetCheck(items[2]));
  EXPECT_FALSE(tree.GetCheck(items[0]));
}

TEST_F(TreeCtrlEditTest, LabelEditing) {
  struct Case {
    const char* name;
    bool refuseBegin;
    int key;
    LRESULT endAnswer;
    const char* endLog;
    const char* text;
  };
  const Case cases[] = {
      {"refused at begin", true, Qt::Key_Return, TRUE, nullptr, "欄"},
      {"kept", false, Qt::Key_Return, TRUE, "end 2 col", "col"},
      {"refused at end", false, Qt::Key_Return, FALSE, "end 2 col", "欄"},
      {"cancelled", false, Qt::Key_Escape, TRUE, "end 2 (null)", "欄"},
  };
  Make(TVS_EDITLABELS);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tree.SetItemText(items[1], "欄");
    host.log.clear();
    host.answer = [&](NMHDR* h) -> LRESULT {
      if (h->code == TVN_BEGINLABELEDIT) return c.refuseBegin;
      if (h->code == TVN_ENDLABELEDIT) return c.endAnswer;
      return 0;
    };
    CEdit* edit = tree.EditLabel(items[1]);
    ASSERT_EQ(edit == nullptr, c.refuseBegin);
    ASSERT_FALSE(host.log.empty());
    EXPECT_STREQ(host.log[0], "begin 2 欄");
    if (edit) {
      QTest::keyClick(EditWidget(), Qt::Key_A, Qt::ControlModifier);
      QTest::keyClicks(EditWidget(), "col");
      QTest::keyClick(EditWidget(), Qt::Key(c.key));
      EXPECT_EQ(tree.GetEditControl(), nullptr);
    }
    if (c.endLog) {
      ASSERT_EQ(host.log.size(), 2u);
      EXPECT_STREQ(host.log[1], c.endLog);
    } else {
      EXPECT_EQ(host.log.size(), 1u);
    }
    EXPECT_STREQ(tree.GetItemText(items[1]), c.text);
    QApplication::processEvents();
  }

  // A click on the item with the caret opens the edit; EndEditLabelNow keeps it.
  host.answer = [](NMHDR* h) -> LRESULT { return h->code == TVN_ENDLABELEDIT; };
  tree.SelectItem(items[0]);
  QTest::mouseClick(View()->viewport(), Qt::LeftButton, {}, LabelPoint(items[0]));
  QTest::qWait(QApplication::doubleClickInterval() + 50);
  ASSERT_NE(tree.GetEditControl(), nullptr);
  tree.GetEditControl()->SetWindowText("新表");
  EXPECT_TRUE(tree.EndEditLabelNow(FALSE));
  EXPECT_STREQ(tree.GetItemText(items[0]), "新表");
}

}  // namespace tree_ctrl_edit_test
