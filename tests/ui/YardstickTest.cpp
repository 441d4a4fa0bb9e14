// The kinds of windows the system builds on this layer, in miniature: a list
// with an in-place editor (subclassed handlers calling the default, a child
// edit that wants all keys), a custom-drawn window with its own scroll bar
// and off-screen painting, and a top-most tip that never takes the focus.
#include <QApplication>
#include <QScrollBar>
#include <QTest>
#include <QTreeWidget>

#include <vector>

#include "UiTest.h"
#include "ui/Edit.h"
#include "ui/ListCtrl.h"

namespace yardstick_test {
class CCellEdit : public CEdit {
public:
  int row = -1, col = -1;
  BOOL cancelled = FALSE;
  UINT OnGetDlgCode() { return CEdit::OnGetDlgCode() | DLGC_WANTALLKEYS; }
  void OnChar(UINT nChar, UINT nRep, UINT nFlags) {
    if (nChar == VK_RETURN) { ShowWindow(SW_HIDE); return; }
    if (nChar == VK_ESCAPE) { cancelled = TRUE; ShowWindow(SW_HIDE); return; }
    if (nChar == VK_TAB) return;
    CEdit::OnChar(nChar, nRep, nFlags);
  }
  void OnKillFocus(CWnd* pNew);
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CCellEdit, CEdit)
  ON_WM_GETDLGCODE()
  ON_WM_CHAR()
  ON_WM_KILLFOCUS()
END_MESSAGE_MAP()

class CEditableList : public CListCtrl {
public:
  int editRow = -1;
  CCellEdit* edit = nullptr;
  ~CEditableList() override { delete edit; }
  void OnLButtonDown(UINT nFlags, CPoint pt) {
    CListCtrl::OnLButtonDown(nFlags, pt);  // the list selects first
    int sel = GetNextItem(-1, LVNI_SELECTED);
    if (sel >= 0 && sel == editRow) EditCell(sel, pt);
    else if (edit && edit->IsWindowVisible()) edit->ShowWindow(SW_HIDE);
    editRow = sel;
  }
  void EditCell(int item, CPoint pt) {
    LVHITTESTINFO hit{pt, 0, -1, 0};
    SubItemHitTest(&hit);
    CRect rc;
    GetSubItemRect(item, hit.iSubItem, LVIR_BOUNDS, rc);
    if (!edit) {
      edit = new CCellEdit;
      edit->Create(WS_CHILD | WS_BORDER | ES_AUTOHSCROLL, rc, this, 1);
      edit->SetFont(GetFont());
    }
    edit->MoveWindow(&rc);
    edit->row = item;
    edit->col = hit.iSubItem;
    edit->cancelled = FALSE;
    edit->SetWindowText(GetItemText(item, hit.iSubItem));
    edit->SetSel(0, -1);
    edit->ShowWindow(SW_SHOW);
    edit->SetFocus();
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CEditableList, CListCtrl)
  ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

void CCellEdit::OnKillFocus(CWnd* pNew) {
  CEdit::OnKillFocus(pNew);
  if (!cancelled) {
    CString t;
    GetWindowText(t);
    static_cast<CListCtrl*>(GetParent())->SetItemText(row, col, t);
  }
  ShowWindow(SW_HIDE);
}

QPoint ViewportPoint(CListCtrl& list, int item, int sub) {
  CRect rc;
  list.GetSubItemRect(item, sub, LVIR_BOUNDS, rc);
  auto* view = qobject_cast<QTreeWidget*>(list.GetQWidget());
  return QPoint(rc.left + 5, (rc.top + rc.bottom) / 2) + view->contentsRect().topLeft() - view->viewport()->geometry().topLeft();
}

// A custom-drawn window with a vertical scroll bar, painting through a
// memory DC as the grid does.
class CRows : public CWnd {
public:
  int top = 0;
  std::vector<CString> log;
  void OnPaint() {
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    CDC mem;
    mem.CreateCompatibleDC(&dc);
    CBitmap bmp;
    bmp.CreateCompatibleBitmap(&dc, rc.Width(), rc.Height());
    CBitmap* old = mem.SelectObject(&bmp);
    mem.FillSolidRect(&rc, RGB(255, 255, 255));
    for (int i = 0; i < 10; ++i) mem.FillSolidRect(0, i * 10, rc.Width(), 9, (top + i) % 2 ? RGB(200, 0, 0) : RGB(0, 0, 200));
    dc.BitBlt(0, 0, rc.Width(), rc.Height(), &mem, 0, 0, SRCCOPY);
    mem.SelectObject(old);
  }
  void OnVScroll(UINT code, UINT, CScrollBar*) {
    CString s;
    s.Format("vscroll %u", code);
    log.push_back(s);
    if (code == SB_LINEDOWN) {
      ++top;
      SetScrollPos(SB_VERT, top);
      Invalidate();
    }
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CRows, CWnd)
  ON_WM_PAINT()
  ON_WM_VSCROLL()
END_MESSAGE_MAP()

class CTip : public CWnd {
public:
  int OnMouseActivate(CWnd*, UINT, UINT) { return MA_NOACTIVATE; }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CTip, CWnd)
  ON_WM_MOUSEACTIVATE()
END_MESSAGE_MAP()

class YardstickTest : public UiTest {
protected:
  void SetUp() override {
    UiTest::SetUp();
    ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE, CRect(0, 0, 400, 300), nullptr, 0));
  }
  CWnd host;
};

TEST_F(YardstickTest, ListWithInPlaceEditor) {
  CEditableList list;
  ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS, CRect(5, 5, 300, 200), &host, 10));
  list.InsertColumn(0, "直欄", LVCFMT_LEFT, 100);
  list.InsertColumn(1, "值", LVCFMT_LEFT, 120);
  for (int i = 0; i < 3; ++i) {
    list.InsertItem(i, "欄");
    list.SetItemText(i, 1, "舊值");
  }
  auto* view = qobject_cast<QTreeWidget*>(list.GetQWidget());
  // First click selects, the second on the same row opens the editor over the cell.
  QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, ViewportPoint(list, 1, 1));
  ASSERT_EQ(list.edit, nullptr);
  QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, ViewportPoint(list, 1, 1));
  ASSERT_NE(list.edit, nullptr);
  EXPECT_TRUE(list.edit->IsWindowVisible());
  EXPECT_EQ(list.edit->col, 1);
  CRect cell, placed;
  list.GetSubItemRect(1, 1, LVIR_BOUNDS, cell);
  list.edit->GetWindowRect(&placed);
  list.ScreenToClient(&placed);
  EXPECT_EQ(placed, cell);  // child positions are list client coordinates
  EXPECT_EQ(CWnd::GetFocus(), list.edit);
  // Typing replaces the selected text; Tab is swallowed; Enter hides and writes back.
  QTest::keyClicks(list.edit->GetQWidget(), QStringLiteral("new"));
  QTest::keyClick(list.edit->GetQWidget(), Qt::Key_Tab);
  EXPECT_EQ(CWnd::GetFocus(), list.edit);
  QTest::keyClick(list.edit->GetQWidget(), Qt::Key_Return);
  EXPECT_FALSE(list.edit->IsWindowVisible());
  EXPECT_STREQ(list.GetItemText(1, 1), "new");
  // Escape cancels: the cell keeps its text.
  QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, ViewportPoint(list, 1, 1));
  ASSERT_TRUE(list.edit->IsWindowVisible());
  QTest::keyClicks(list.edit->GetQWidget(), QStringLiteral("zzz"));
  QTest::keyClick(list.edit->GetQWidget(), Qt::Key_Escape);
  EXPECT_STREQ(list.GetItemText(1, 1), "new");
}

TEST_F(YardstickTest, CustomWindowWithScrollBarAndOffscreenPainting) {
  CRows rows;
  ASSERT_TRUE(rows.Create(nullptr, "", WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_BORDER, CRect(10, 10, 210, 110), &host, 20));
  SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 99, 10, 0, 0};
  rows.SetScrollInfo(SB_VERT, &si);
  CRect client;
  rows.GetClientRect(&client);
  EXPECT_EQ(client, CRect(0, 0, 200 - 2 - GetSystemMetrics(SM_CXVSCROLL), 98));
  QImage shot = rows.GetQWidget()->grab().toImage();
  EXPECT_EQ(QColor(shot.pixel(5, 5)), QColor(0, 0, 200));
  // The arrow asks the window; the bar moves because the window sets it.
  QScrollBar* bar = rows.GetFrameQWidget()->findChild<QScrollBar*>();
  ASSERT_NE(bar, nullptr);
  bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  ASSERT_EQ(rows.log.size(), 1u);
  EXPECT_STREQ(rows.log[0], "vscroll 1");
  EXPECT_EQ(rows.GetScrollPos(SB_VERT), 1);
  EXPECT_EQ(bar->value(), 1);
  rows.UpdateWindow();
  shot = rows.GetQWidget()->grab().toImage();
  EXPECT_EQ(QColor(shot.pixel(5, 5)), QColor(200, 0, 0));
  // A range that fits the page hides the bar and gives the width back.
  SCROLLINFO fit{sizeof fit, SIF_RANGE | SIF_PAGE, 0, 5, 10, 0, 0};
  rows.SetScrollInfo(SB_VERT, &fit);
  rows.GetClientRect(&client);
  EXPECT_EQ(client.Width(), 198);
  EXPECT_FALSE(rows.GetStyle() & WS_VSCROLL);
}

TEST_F(YardstickTest, TopMostTipDoesNotTakeTheFocus) {
  CEdit edit;
  ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(5, 5, 100, 25), &host, 30));
  edit.SetFocus();
  ASSERT_EQ(CWnd::GetFocus(), &edit);
  CTip tip;
  ASSERT_TRUE(tip.CreateEx(WS_EX_TOPMOST, AfxRegisterWndClass(CS_SAVEBITS), "", WS_POPUP, CRect(0, 0, 10, 10), &host, 0));
  tip.SetWindowPos(nullptr, 50, 60, 80, 20, SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  QApplication::processEvents();
  EXPECT_TRUE(tip.IsWindowVisible());
  EXPECT_EQ(CWnd::GetFocus(), &edit);
  CRect rc;
  tip.GetWindowRect(&rc);
  EXPECT_EQ(rc, CRect(50, 60, 130, 80));
  EXPECT_EQ(tip.GetParent(), &host);  // the owner, as GetParent gives it for popups
  tip.ShowWindow(SW_HIDE);
}

}  // namespace yardstick_test
