// Undo and redo on a view with a window: objects made anew from their
// bytes lie on the view, and control objects get their windows, while the
// windows of the objects they replace go with them.
#include <QWidget>

#include "DesignTestSupport.h"
#include "ui/CreateContext.h"

namespace {

int LiveCtrlWindows(CCorvelView* view) {
  int n = 0;
  for (INT_PTR i = 0; i < view->GetObCount(); ++i)
    if (auto* p = DYNAMIC_DOWNCAST(CCorvelCtrl, view->GetOb(i)); p && p->GetCtrlWnd() && p->GetCtrlWnd()->GetSafeHwnd()) ++n;
  return n;
}

TEST(DesignWindowTest, UndoAndRedoOnAWindowedViewKeepControlWindowsInStep) {
  CCorvelDoc doc;
  doc.m_bAutoDelete = FALSE;
  doc.SetViewOb(new CCorvelViewOb);
  doc.GetViewOb()->m_nWidth = 600;
  doc.GetViewOb()->m_nHeight = 400;
  doc.SetFrameOb(new CCorvelFrameOb);
  CWnd parent;
  ASSERT_TRUE(parent.CreateEx(0, nullptr, "form", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 620, 420), nullptr, 0));
  CCreateContext ctx;
  ctx.m_pCurrentDoc = &doc;
  auto* view = new CTestDesignView;
  ASSERT_TRUE(view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 600, 400), &parent, 1, &ctx));
  view->OnInitialUpdate();
  AfxPumpMessages();
  ASSERT_TRUE(view->IsEditMode());

  for (int i = 0; i < 4; ++i) {
    auto* p = new CEditCtrlOb;
    p->SetCode("Edit", i + 1);
    p->SetRect(CRect(10, 10 + 30 * i, 120, 32 + 30 * i));
    view->Add(p);
  }
  CArray<INT_PTR, INT_PTR> sel;
  sel.Add(1);
  sel.Add(2);
  view->SelectIndices(sel);
  auto* step = new CCorvelUndo(view, CCorvelUndo::kindMove);
  for (INT_PTR i : {1, 2}) {
    CRect r = view->GetOb(i)->GetRect();
    r.OffsetRect(200, 0);
    view->GetOb(i)->SetRect(r);
  }
  ASSERT_TRUE(view->UndoStack().Push(step));
  ASSERT_TRUE(view->DoEditCopy());
  ASSERT_TRUE(view->DoEditPaste());
  ASSERT_TRUE(view->DeleteObject(0));

  // In run mode (the designer's preview) the controls have windows; undo
  // and redo replace objects under them.
  view->SetEditMode(FALSE);
  AfxPumpMessages();
  EXPECT_EQ(LiveCtrlWindows(view), 5);
  auto children = [&] { return view->GetQWidget()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly).size(); };
  const auto nChildren = children();
  while (view->UndoStack().Undo()) {
    AfxPumpMessages();
    EXPECT_EQ(LiveCtrlWindows(view), view->GetObCount());
    CString why;
    EXPECT_TRUE(view->CheckEditState(why)) << why.GetString();
  }
  EXPECT_EQ(view->GetObCount(), 0);
  while (view->UndoStack().Redo()) AfxPumpMessages();
  EXPECT_EQ(LiveCtrlWindows(view), 5);
  auto* moved = static_cast<CCorvelCtrl*>(view->GetObByCode("Edit2"));
  ASSERT_NE(moved, nullptr);
  CRect rc;
  moved->GetCtrlWnd()->GetWindowRect(&rc);
  view->ScreenToClient(&rc);
  EXPECT_EQ(rc, CRect(210, 40, 320, 62));
  // The windows of the objects replaced on the way went with them.
  EXPECT_EQ(children(), nChildren);
  parent.DestroyWindow();
  AfxPumpMessages();
}

}  // namespace
