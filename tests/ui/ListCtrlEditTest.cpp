// The list view's vetoes and label editing: the parent refusing selection
// and check changes (LVN_ITEMCHANGING), and editing labels through
// LVM_EDITLABEL or a click, with LVN_BEGINLABELEDIT / LVN_ENDLABELEDIT
// deciding what happens. A recording parent answers the notifications.
#include <QApplication>
#include <QTest>
#include <QTreeWidget>

#include <functional>
#include <vector>

#include "UiTest.h"
#include "ui/ListCtrl.h"

namespace list_ctrl_edit_test {
const UINT kListId = 60;

// Logs every list notification and answers with `answer` (0 when unset).
class CRecorder : public CWnd {
public:
  std::vector<CString> log;
  std::function<LRESULT(NMHDR*)> answer;
  BOOL OnNotify(WPARAM, LPARAM lParam, LRESULT* pResult) override {
    auto* h = reinterpret_cast<NMHDR*>(lParam);
    CString s;
    if (h->code == LVN_ITEMCHANGING || h->code == LVN_ITEMCHANGED) {
      auto* nm = reinterpret_cast<NMLISTVIEW*>(h);
      s.Format("%s %d %x->%x", h->code == LVN_ITEMCHANGING ? "changing" : "changed", nm->iItem, nm->uOldState & 0xF003,
               nm->uNewState & 0xF003);
    } else if (h->code == LVN_BEGINLABELEDIT || h->code == LVN_ENDLABELEDIT) {
      auto* di = reinterpret_cast<NMLVDISPINFO*>(h);
      s.Format("%s %d %s", h->code == LVN_BEGINLABELEDIT ? "begin" : "end", di->item.iItem,
               di->item.pszText ? di->item.pszText : "(null)");
    }
    if (!s.IsEmpty()) log.push_back(s);
    *pResult = answer ? answer(h) : 0;
    return TRUE;
  }
};

class ListCtrlEditTest : public UiTest {
protected:
  void SetUp() override {
    UiTest::SetUp();
    ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE, CRect(0, 0, 400, 300), nullptr, 0));
  }
  void Make(DWORD style) {
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | style, CRect(5, 5, 300, 200), &host, kListId));
    list.InsertColumn(0, "名稱", LVCFMT_LEFT, 120);
    for (const char* t : {"甲", "乙", "丙"}) list.InsertItem(list.GetItemCount(), t);
    host.log.clear();
  }
  QTreeWidget* View() { return qobject_cast<QTreeWidget*>(list.GetQWidget()); }
  QPoint LabelPoint(int item) {
    CRect rc;
    list.GetItemRect(item, &rc, LVIR_LABEL);
    return QPoint(rc.left + 10, rc.CenterPoint().y) + View()->contentsRect().topLeft() - View()->viewport()->geometry().topLeft();
  }
  QWidget* EditWidget() {
    CEdit* e = list.GetEditControl();
    return e ? e->GetQWidget() : nullptr;
  }
  CRecorder host;
  CListCtrl list;
};

TEST_F(ListCtrlEditTest, ItemChangingRefusedKeepsTheState) {
  Make(LVS_SINGLESEL);
  list.SetExtendedStyle(LVS_EX_CHECKBOXES);
  // The parent refuses every change of item 1.
  host.answer = [](NMHDR* h) -> LRESULT {
    return h->code == LVN_ITEMCHANGING && reinterpret_cast<NMLISTVIEW*>(h)->iItem == 1;
  };
  list.SetItemState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  EXPECT_EQ(list.GetItemState(1, LVIS_SELECTED | LVIS_FOCUSED), 0u);
  list.SetCheck(1);
  EXPECT_FALSE(list.GetCheck(1));

  // By mouse: item 0 is taken; moving to item 1 gives up item 0 first (it
  // is not refused) and then item 1 is refused, so nothing is selected.
  host.log.clear();
  QTest::mouseClick(View()->viewport(), Qt::LeftButton, {}, LabelPoint(0));
  EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 0);
  QTest::mouseClick(View()->viewport(), Qt::LeftButton, {}, LabelPoint(1));
  EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), -1);
  EXPECT_EQ(list.GetNextItem(-1, LVNI_FOCUSED), -1);
  EXPECT_EQ(list.GetItemState(1, LVIS_SELECTED), 0u);
  for (const CString& s : host.log) EXPECT_NE(s.Find("changed 1"), 0) << s;
  // A refused change is not reported again later as if it had happened.
  host.answer = nullptr;
  host.log.clear();
  list.SetItemState(2, LVIS_SELECTED, LVIS_SELECTED);
  for (const CString& s : host.log) EXPECT_EQ(s.Find(" 1 "), -1) << s;
  EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 2);
}

TEST_F(ListCtrlEditTest, LabelEditingByMessage) {
  struct Case {
    const char* name;
    bool refuseBegin;
    const char* typed;  // null: the program sets the edit's text
    int key;            // Qt::Key_Return or Qt::Key_Escape
    LRESULT endAnswer;
    const char* endLog;
    const char* text;  // the label afterwards
  };
  const Case cases[] = {
      {"refused at begin", true, "x", Qt::Key_Return, TRUE, nullptr, "乙"},
      {"kept", false, "new", Qt::Key_Return, TRUE, "end 1 new", "new"},
      {"refused at end", false, "new", Qt::Key_Return, FALSE, "end 1 new", "乙"},
      {"cancelled", false, "new", Qt::Key_Escape, TRUE, "end 1 (null)", "乙"},
      {"set by the program", false, nullptr, Qt::Key_Return, TRUE, "end 1 程式", "程式"},
  };
  Make(LVS_EDITLABELS);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    list.SetItemText(1, 0, "乙");
    host.log.clear();
    host.answer = [&](NMHDR* h) -> LRESULT {
      if (h->code == LVN_BEGINLABELEDIT) return c.refuseBegin;
      if (h->code == LVN_ENDLABELEDIT) return c.endAnswer;
      return 0;
    };
    CEdit* edit = list.EditLabel(1);
    ASSERT_EQ(edit == nullptr, c.refuseBegin);
    ASSERT_FALSE(host.log.empty());
    EXPECT_STREQ(host.log[0], "begin 1 乙");
    if (edit) {
      CString now;
      edit->GetWindowText(now);
      EXPECT_STREQ(now, "乙");
      if (c.typed) {
        QTest::keyClick(EditWidget(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(EditWidget(), QString::fromUtf8(c.typed));
      } else {
        edit->SetWindowText("程式");
      }
      QTest::keyClick(EditWidget(), Qt::Key(c.key));
      EXPECT_EQ(list.GetEditControl(), nullptr);
    }
    if (c.endLog) {
      ASSERT_EQ(host.log.size(), 2u);
      EXPECT_STREQ(host.log[1], c.endLog);
    } else {
      EXPECT_EQ(host.log.size(), 1u);
    }
    EXPECT_STREQ(list.GetItemText(1, 0), c.text);
    QApplication::processEvents();
  }
}

TEST_F(ListCtrlEditTest, ClickOnTheSelectedItemEditsItsLabel) {
  Make(LVS_EDITLABELS | LVS_SINGLESEL);
  host.answer = [](NMHDR* h) -> LRESULT { return h->code == LVN_ENDLABELEDIT; };
  View()->setFocus();
  QTest::mouseClick(View()->viewport(), Qt::LeftButton, {}, LabelPoint(2));
  QTest::qWait(QApplication::doubleClickInterval() + 50);
  EXPECT_EQ(list.GetEditControl(), nullptr);  // the first click only selects
  QTest::mouseClick(View()->viewport(), Qt::LeftButton, {}, LabelPoint(2));
  QTest::qWait(QApplication::doubleClickInterval() + 50);
  ASSERT_NE(list.GetEditControl(), nullptr);
  QTest::keyClick(EditWidget(), Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(EditWidget(), "z");
  // Focus going elsewhere ends the edit and keeps the text.
  list.SetFocus();
  EXPECT_EQ(list.GetEditControl(), nullptr);
  EXPECT_STREQ(list.GetItemText(2, 0), "z");
}

}  // namespace list_ctrl_edit_test
