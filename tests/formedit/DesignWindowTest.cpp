// Undo and redo on a view with a window: objects made anew from their
// bytes lie on the view, and control objects get their windows, while the
// windows of the objects they replace go with them; objects that only
// moved or resized keep themselves and their windows.
#include <QWidget>

#include <vector>

#include "DesignTestSupport.h"
#include "ui/CreateContext.h"
#include "velmora/VelmoraRes.h"

namespace {

// A control that keeps a window on the design surface, counting the
// windows made for it.
int g_nDesignWindowsMade = 0;
class CDesignWndEdit : public CEditCtrlOb {
  DECLARE_SERIAL(CDesignWndEdit)
public:
  BOOL HasDesignWnd() const override { return TRUE; }
  CWnd* NewCtrl() override {
    ++g_nDesignWindowsMade;
    return CEditCtrlOb::NewCtrl();
  }
};
IMPLEMENT_SERIAL(CDesignWndEdit, CEditCtrlOb, VERSIONABLE_SCHEMA | 1)

// A design view with a window over a form document.
struct CWindowedDesign {
  CCorvelDoc doc;
  CWnd parent;
  CTestDesignView* view = new CTestDesignView;
  CWindowedDesign() {
    doc.m_bAutoDelete = FALSE;
    doc.SetViewOb(new CCorvelViewOb);
    doc.GetViewOb()->m_nWidth = 600;
    doc.GetViewOb()->m_nHeight = 400;
    doc.SetFrameOb(new CCorvelFrameOb);
    parent.CreateEx(0, nullptr, "form", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 620, 420), nullptr, 0);
    CCreateContext ctx;
    ctx.m_pCurrentDoc = &doc;
    if (!view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 600, 400), &parent, 1, &ctx)) view = nullptr;
    if (view) view->OnInitialUpdate();
    AfxPumpMessages();
  }
  ~CWindowedDesign() {
    parent.DestroyWindow();
    AfxPumpMessages();
  }
  CWindowedDesign(const CWindowedDesign&) = delete;
  CWindowedDesign& operator=(const CWindowedDesign&) = delete;
  std::vector<BYTE> Archive() {
    CMemFile file;
    {
      CArchive ar(&file, CArchive::store);
      doc.Serialize(ar);
    }
    std::vector<BYTE> out(size_t(file.GetLength()));
    file.SeekToBegin();
    if (!out.empty()) file.Read(out.data(), UINT(out.size()));
    return out;
  }
  std::vector<CCorvelOb*> Objects() {
    std::vector<CCorvelOb*> obs;
    for (INT_PTR i = 0; i < view->GetObCount(); ++i) obs.push_back(view->GetOb(i));
    return obs;
  }
  void SelectAll() {
    CArray<INT_PTR, INT_PTR> sel;
    for (INT_PTR i = 0; i < view->GetObCount(); ++i) sel.Add(i);
    view->SelectIndices(sel);
  }
};

CRect WindowPlace(CCorvelView* view, CCorvelOb* pOb) {
  CRect rc;
  static_cast<CCorvelCtrl*>(pOb)->GetCtrlWnd()->GetWindowRect(&rc);
  view->ScreenToClient(&rc);
  return rc;
}

// Every control's window lies over its object.
bool WindowsFollow(CCorvelView* view) {
  for (INT_PTR i = 0; i < view->GetObCount(); ++i)
    if (auto* p = DYNAMIC_DOWNCAST(CCorvelCtrl, view->GetOb(i)); p && WindowPlace(view, p) != p->GetDrawRect()) return false;
  return true;
}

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

// Undoing and redoing moves and resizes gives every object its place back
// in place: the objects and their design windows stay, the windows follow,
// and the form's archive is the one before (after) byte for byte, also
// where a stretched point list cannot be put back by its rectangle alone.
TEST(DesignWindowTest, MovesAndResizesUndoInPlaceKeepingObjectsAndWindows) {
  CWindowedDesign d;
  ASSERT_NE(d.view, nullptr);
  CCorvelView* view = d.view;
  ASSERT_TRUE(view->IsEditMode());
  for (int i = 0; i < 3; ++i) {
    auto* p = new CDesignWndEdit;
    p->SetCode("Edit", i + 1);
    p->SetRect(CRect(10, 10 + 30 * i, 120, 32 + 30 * i));
    view->Add(p);
  }
  auto* text = new CTextOb;
  text->SetCode("Text", 1);
  text->SetRect(CRect(200, 10, 260, 30));
  view->Add(text);
  auto* poly = new CPolyLineOb;
  const CPoint pts[] = {CPoint(300, 100), CPoint(307, 103), CPoint(331, 129), CPoint(310, 113)};
  ASSERT_TRUE(poly->SetPoints(pts, 4));
  poly->SetCode("Poly", 1);
  view->Add(poly);
  view->UndoStack().Clear();
  AfxPumpMessages();
  const std::vector<CCorvelOb*> obs = d.Objects();
  const int nWindows = g_nDesignWindowsMade;

  std::vector<std::vector<BYTE>> forms{d.Archive()};
  d.SelectAll();
  view->MoveSelection(CSize(40, 16));
  forms.push_back(d.Archive());
  // Every object stretched to a third of the bounds and back up: the point
  // list loses its fine places on the way.
  std::unique_ptr<CCorvelOb> bounds(view->CreateDummyOb());
  CRect from = bounds->GetRect(), to = from;
  to.right = to.left + from.Width() / 3;
  to.bottom = to.top + from.Height() / 3;
  view->StretchSelection(from, to);
  forms.push_back(d.Archive());
  view->StretchSelection(to, from);
  forms.push_back(d.Archive());
  ASSERT_EQ(view->UndoStack().GetCount(), 3);

  for (size_t k = forms.size() - 1; k > 0; --k) {
    ASSERT_TRUE(view->UndoStack().Undo());
    EXPECT_EQ(d.Archive(), forms[k - 1]) << "undo to form " << k - 1;
    EXPECT_TRUE(WindowsFollow(view)) << "undo to form " << k - 1;
  }
  EXPECT_EQ(WindowPlace(view, view->GetOb(1)), CRect(10, 40, 120, 62));
  for (size_t k = 1; k < forms.size(); ++k) {
    ASSERT_TRUE(view->UndoStack().Redo());
    EXPECT_EQ(d.Archive(), forms[k]) << "redo to form " << k;
    EXPECT_TRUE(WindowsFollow(view)) << "redo to form " << k;
    if (k == 1) {
      EXPECT_EQ(WindowPlace(view, view->GetOb(1)), CRect(50, 56, 160, 78));
    }
  }
  // The controls and the text kept themselves and their windows.
  const std::vector<CCorvelOb*> now = d.Objects();
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(now[i], obs[i]) << i;
  EXPECT_EQ(g_nDesignWindowsMade, nWindows);
  // All selected, as after any undo or redo.
  EXPECT_EQ(view->GetSelCount(), 5);
  CString why;
  EXPECT_TRUE(view->CheckEditState(why)) << why.GetString();
}

// A step that changed an object beyond its place gives that object back
// made anew from its bytes; the object that only moved stays.
TEST(DesignWindowTest, AnObjectChangedBeyondItsPlaceIsMadeAnew) {
  CWindowedDesign d;
  ASSERT_NE(d.view, nullptr);
  CCorvelView* view = d.view;
  for (int i = 0; i < 2; ++i) {
    auto* p = new CDesignWndEdit;
    p->SetCode("Edit", i + 1);
    p->SetRect(CRect(10, 10 + 30 * i, 120, 32 + 30 * i));
    view->Add(p);
  }
  view->UndoStack().Clear();
  const std::vector<CCorvelOb*> obs = d.Objects();
  const std::vector<BYTE> before = d.Archive();
  d.SelectAll();
  auto* step = new CCorvelUndo(view, CCorvelUndo::kindEdit);
  for (CCorvelOb* p : obs) {
    step->Touch(p);
    CRect r = p->GetRect();
    r.OffsetRect(0, 100);
    p->SetRect(r);
  }
  obs[1]->SetColor(RGB(200, 0, 0));
  ASSERT_TRUE(view->UndoStack().Push(step));
  const std::vector<BYTE> after = d.Archive();
  const int nWindows = g_nDesignWindowsMade;

  ASSERT_TRUE(view->UndoStack().Undo());
  EXPECT_EQ(d.Archive(), before);
  EXPECT_EQ(view->GetOb(0), obs[0]);
  EXPECT_NE(view->GetOb(1), obs[1]);
  EXPECT_EQ(g_nDesignWindowsMade, nWindows + 1);
  EXPECT_EQ(WindowPlace(view, view->GetOb(1)), CRect(10, 40, 120, 62));
  ASSERT_TRUE(view->UndoStack().Redo());
  EXPECT_EQ(d.Archive(), after);
  EXPECT_EQ(view->GetOb(0), obs[0]);
  EXPECT_EQ(g_nDesignWindowsMade, nWindows + 2);
  EXPECT_EQ(WindowPlace(view, view->GetOb(1)), CRect(10, 140, 120, 162));
}


// Sending a few objects of a form to the back records only those: undo
// and redo move them back and forth in the order, and every object keeps
// itself and its window, whichever objects moved and whichever way.
TEST(DesignWindowTest, AChangeOfOrderMovesOnlyTheObjectsThatMoved) {
  CWindowedDesign d;
  ASSERT_NE(d.view, nullptr);
  CCorvelView* view = d.view;
  for (int i = 0; i < 40; ++i) {
    auto* p = new CDesignWndEdit;
    p->SetCode("Edit", i + 1);
    p->SetRect(CRect(10 + i % 4 * 130, 10 + 30 * (i / 4), 120 + i % 4 * 130, 32 + 30 * (i / 4)));
    view->Add(p);
  }
  view->UndoStack().Clear();
  AfxPumpMessages();
  struct Case {
    const char* name;
    UINT nCmd;
    std::vector<INT_PTR> sel;
  };
  const Case cases[] = {
      {"last to back", ID_CORVEL_SEND_TO_BACK, {39}},
      {"a few to back", ID_CORVEL_SEND_TO_BACK, {3, 17, 18, 31}},
      {"first to front", ID_CORVEL_BRING_TO_FRONT, {0}},
      {"a few to front", ID_CORVEL_BRING_TO_FRONT, {2, 20, 21}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<BYTE> before = d.Archive();
    const std::vector<CCorvelOb*> obs = d.Objects();
    CArray<INT_PTR, INT_PTR> sel;
    for (INT_PTR i : c.sel) sel.Add(i);
    view->SelectIndices(sel);
    ASSERT_TRUE(view->DoLayout(c.nCmd));
    const std::vector<BYTE> after = d.Archive();
    ASSERT_NE(after, before);
    const int nWindows = g_nDesignWindowsMade;
    ASSERT_TRUE(view->UndoStack().Undo());
    AfxPumpMessages();
    EXPECT_EQ(d.Archive(), before);
    EXPECT_TRUE(WindowsFollow(view));
    const std::vector<CCorvelOb*> back = d.Objects();
    ASSERT_EQ(back.size(), obs.size());
    EXPECT_EQ(back, obs);
    EXPECT_EQ(g_nDesignWindowsMade, nWindows);
    CArray<INT_PTR, INT_PTR> idx;
    view->UndoStack().GetRedoStep()->GetIndicesBefore(idx);
    EXPECT_EQ(size_t(idx.GetSize()), c.sel.size()) << "the step records the objects that moved";
    ASSERT_TRUE(view->UndoStack().Redo());
    AfxPumpMessages();
    EXPECT_EQ(d.Archive(), after);
    EXPECT_TRUE(WindowsFollow(view));
    ASSERT_TRUE(view->UndoStack().Undo());
    AfxPumpMessages();
    CString why;
    EXPECT_TRUE(view->CheckEditState(why)) << why.GetString();
  }
}

}  // namespace
