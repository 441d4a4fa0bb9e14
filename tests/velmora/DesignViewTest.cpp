// The design view on a test view of the library's own: tools and creation,
// selection, handles and drags, nudging, grid and snap, zoom without drift,
// design windows and code names. Mouse and keys go through the widgets; the
// view's consistency check runs after every step.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <ostream>
#include <string>
#include <vector>

#include "tests/trimvel/FormLibSupport.h"
#include "trimvel/CtrlObs.h"
#include "trimvel/DrawObs.h"
#include "ui/ComboBox.h"
#include "ui/CreateContext.h"
#include "ui/ModalResponder.h"
#include "velmora/CorvelDoc.h"
#include "velmora/CorvelView.h"
#include "velmora/GridTracker.h"
#include "velmora/VelmoraRes.h"
#include "win32/MessageBoxResponder.h"

inline void PrintTo(const CRect& r, std::ostream* os) { *os << "(" << r.left << "," << r.top << "," << r.right << "," << r.bottom << ")"; }
inline void PrintTo(const CPoint& p, std::ostream* os) { *os << "(" << p.x << "," << p.y << ")"; }

namespace {
using Log = std::vector<std::string>;

constexpr UINT kToolEdit = 60453, kToolText = 60448, kToolLine = 60450, kToolFreehand = 60479, kToolList = 60474;

// An object whose handles may not stretch it.
class CFixedOb : public CRectOb {
public:
  BOOL CanResize() const override { return FALSE; }
};

// The library's test view: the tools of a small designer, and a log of the
// notifications and edit brackets it receives.
class CTestDesignView : public CFreeHandView {
public:
  Log m_log;
  int m_nSelChanges = 0;
  CTestDesignView() {
    RegisterObject(kToolEdit, RUNTIME_CLASS(CEditCtrlOb), "EditBox\nEditBox");
    RegisterObject(kToolText, RUNTIME_CLASS(CTextOb), "Text\nText");
    RegisterObject(kToolLine, RUNTIME_CLASS(CLineOb), "Line\nLine");
    RegisterObject(kToolList, RUNTIME_CLASS(CListCtrlOb), "ListCtrl\nListCtrl");
    RegisterPolyObject(kToolFreehand, RUNTIME_CLASS(CPolyLineOb), "Freehand\nFreehand");
  }
  void FireObjectAdded(CCorvelOb* pOb, BOOL bCopy) override {
    m_log.push_back("added " + std::string(pOb->GetCode()) + (bCopy ? " copy" : ""));
  }
  void FireSelectionChanged() override { ++m_nSelChanges; }
  void FireObjectDeleted(INT_PTR nIdx) override { m_log.push_back("deleted " + std::to_string(nIdx)); }
  void OnObjectsChanging(UINT nKind) override {
    EXPECT_FALSE(m_bInEdit) << "edits nest";
    m_bInEdit = TRUE;
    m_log.push_back("changing " + std::to_string(nKind));
  }
  void OnObjectsChanged(UINT nKind) override {
    EXPECT_TRUE(m_bInEdit);
    m_bInEdit = FALSE;
    m_log.push_back("changed " + std::to_string(nKind));
  }

private:
  BOOL m_bInEdit = FALSE;
};

CCorvelOb* Make(CCorvelOb* p, LPCTSTR code, CRect rc) {
  p->SetCode(code, -1);
  p->SetRect(rc);
  return p;
}

class DesignViewTest : public ::testing::Test {
protected:
  void SetUp() override {
    CModalResponder::Install([](const CString& what) { ADD_FAILURE() << what.GetString(); });
    SetUnexpectedMessageBoxHandler([](const std::string& what) { ADD_FAILURE() << what; });
    ResetMessageBoxes();
    m_doc.m_bAutoDelete = FALSE;
    m_doc.SetViewOb(new CCorvelViewOb);
    m_doc.GetViewOb()->m_nWidth = 600;
    m_doc.GetViewOb()->m_nHeight = 400;
    m_doc.SetFrameOb(new CCorvelFrameOb);
    ASSERT_TRUE(m_parent.CreateEx(0, nullptr, "form", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 640, 440), nullptr, 0));
  }
  void Open() {
    CCreateContext ctx;
    ctx.m_pCurrentDoc = &m_doc;
    m_view = new CTestDesignView;
    ASSERT_TRUE(m_view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 620, 420), &m_parent, 1, &ctx));
    m_view->OnInitialUpdate();
    AfxPumpMessages();
    ASSERT_TRUE(m_view->IsEditMode());
    Check();
  }
  void TearDown() override {
    m_parent.DestroyWindow();
    AfxPumpMessages();
    EXPECT_EQ(PendingMessageBoxes(), 0u);
    CModalResponder::Uninstall();
    SetUnexpectedMessageBoxHandler(nullptr);
  }
  void Check() {
    CString why;
    EXPECT_TRUE(m_view->CheckConsistency(&why)) << why.GetString();
  }
  QWidget* W() { return m_view->GetQWidget(); }
  static QPoint Q(CPoint p) { return QPoint(p.x, p.y); }
  // A press, two moves and a release with the modifiers held throughout.
  void Drag(CPoint from, CPoint to, Qt::KeyboardModifiers mods = Qt::NoModifier, QWidget* target = nullptr) {
    QWidget* w = target ? target : W();
    QPoint offset = target ? w->mapTo(W(), QPoint(0, 0)) : QPoint(0, 0);
    QTest::mousePress(w, Qt::LeftButton, mods, Q(from) - offset);
    if (from != to) {
      QTest::mouseMove(w, (Q(from) + Q(to)) / 2 - offset);
      QTest::mouseMove(w, Q(to) - offset);
    }
    QTest::mouseRelease(w, Qt::LeftButton, mods, Q(to) - offset);
    AfxPumpMessages();
    Check();
  }
  void Click(CPoint p, Qt::KeyboardModifiers mods = Qt::NoModifier) { Drag(p, p, mods); }
  void Command(UINT nID) {
    m_view->SendMessage(WM_COMMAND, nID, 0);
    Check();
  }
  std::string Selection() {
    std::string s;
    for (INT_PTR i = 0; i < m_view->GetSelCount(); ++i) s += (i ? "," : "") + std::string(m_view->GetSelOb(i)->GetCode());
    return s;
  }
  CCorvelOb* Ob(LPCTSTR code) { return m_view->GetObByCode(code); }
  CPoint HandleCentre(CCorvelOb* pOb, int h) { return CCorvelView::GetHandleRect(m_view->DocToClient(pOb->GetShownRect()), h).CenterPoint(); }

  CCorvelDoc m_doc;
  CWnd m_parent;
  CTestDesignView* m_view = nullptr;
};

TEST_F(DesignViewTest, ToolsCreateObjectsByClickDragAndFreehandWithUniqueCodes) {
  Open();
  struct Case {
    UINT tool;
    int zoom;
    CPoint from, to;  // client points
    const char* code;
    CRect rect;  // document rectangle, snapped to the grid of 8
  };
  const Case cases[] = {
      {kToolEdit, 100, {13, 14}, {101, 45}, "Edit1", {16, 16, 104, 48}},
      {kToolEdit, 100, {21, 30}, {21, 30}, "Edit2", {24, 32, 104, 56}},  // a click: the default size
      // Drawn 22 high from just past the middle of a step: the snapped
      // corner keeps the size to the nearest step, not 16.
      {kToolEdit, 100, {13, 12}, {101, 34}, "Edit3", {16, 16, 104, 40}},
      {kToolText, 200, {40, 200}, {200, 300}, "Text1", {24, 104, 104, 152}},
      {kToolLine, 100, {200, 100}, {120, 60}, "Line1", {200, 104, 120, 64}},  // a line keeps its direction
      {kToolList, 100, {300, 200}, {460, 300}, "ListCtrl1", {304, 200, 464, 304}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    m_view->SetZoom(c.zoom);
    m_view->m_log.clear();
    Command(c.tool);
    EXPECT_EQ(m_view->GetTool(), int(c.tool));
    Drag(c.from, c.to);
    CCorvelOb* pOb = Ob(c.code);
    ASSERT_NE(pOb, nullptr);
    EXPECT_EQ(pOb->GetRect(), c.rect);
    EXPECT_EQ(Selection(), c.code);
    EXPECT_EQ(m_view->GetTool(), -1) << "a tool draws one object";
    EXPECT_EQ(m_view->m_log, (Log{"changing 1", std::string("added ") + c.code, "changed 1"}));
  }
  m_view->SetZoom(100);
  // Freehand: the points as drawn, not snapped.
  Command(kToolFreehand);
  QTest::mousePress(W(), Qt::LeftButton, {}, QPoint(300, 30));
  QTest::mouseMove(W(), QPoint(320, 41));
  QTest::mouseMove(W(), QPoint(343, 35));
  QTest::mouseRelease(W(), Qt::LeftButton, {}, QPoint(361, 52));
  AfxPumpMessages();
  Check();
  auto* poly = DYNAMIC_DOWNCAST(CPolyLineOb, Ob("PolyLine1"));
  ASSERT_NE(poly, nullptr);
  ASSERT_EQ(poly->m_points.GetSize(), 4);
  EXPECT_EQ(poly->m_points[3], CPoint(361, 52));
  EXPECT_EQ(poly->GetRect(), CRect(300, 30, 361, 52));
  // A freehand click has no line to make.
  Command(kToolFreehand);
  Click(CPoint(500, 300));
  EXPECT_EQ(m_view->GetObCount(), 7);
  // A tool chosen twice goes back to the arrow; run mode has no tools.
  Command(kToolEdit);
  Command(kToolEdit);
  EXPECT_EQ(m_view->GetTool(), -1);
  m_view->SetEditMode(FALSE);
  Command(kToolEdit);
  EXPECT_EQ(m_view->GetTool(), -1);
  m_view->SetEditMode(TRUE);
  Check();
}

TEST_F(DesignViewTest, SelectionByClicksModifiersBandAndDesignWindows) {
  m_doc.AddOb(Make(new CRectOb, "A", CRect(10, 10, 60, 40)));
  m_doc.AddOb(Make(new CRectOb, "B", CRect(100, 10, 150, 40)));
  m_doc.AddOb(Make(new CEditCtrlOb, "C", CRect(10, 100, 60, 140)));
  m_doc.AddOb(Make(new CListCtrlOb, "L", CRect(200, 100, 380, 200)));
  Open();
  QWidget* list = static_cast<CCorvelCtrl*>(Ob("L"))->GetCtrlWnd()->GetQWidget();
  struct Step {
    CPoint from, to;
    Qt::KeyboardModifiers mods;
    BOOL onList;
    const char* sel;  // primary first
  };
  const Qt::KeyboardModifiers none = Qt::NoModifier, shift = Qt::ShiftModifier, ctrl = Qt::ControlModifier;
  const Step steps[] = {
      {{20, 20}, {20, 20}, none, FALSE, "A"},
      {{120, 20}, {120, 20}, shift, FALSE, "A,B"},
      {{120, 20}, {120, 20}, ctrl, FALSE, "B,A"},  // Ctrl makes a selected object primary
      {{20, 20}, {20, 20}, shift, FALSE, "B"},     // Shift on a selected one drops it
      {{300, 300}, {300, 300}, none, FALSE, ""},
      {{5, 5}, {160, 50}, none, FALSE, "A,B"},  // the band takes what it covers whole
      {{250, 150}, {250, 150}, none, TRUE, "L"},  // a click on the design window is the view's
      {{30, 120}, {30, 120}, ctrl, FALSE, "L,C"},
      {{5, 5}, {70, 150}, shift, FALSE, "L,C,A"},
      {{30, 120}, {30, 120}, none, FALSE, "C"},  // a plain click in a selection picks one
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.sel);
    int before = m_view->m_nSelChanges;
    Drag(s.from, s.to, s.mods, s.onList ? list : nullptr);
    EXPECT_EQ(Selection(), s.sel);
    EXPECT_GT(m_view->m_nSelChanges, before);
    EXPECT_EQ(m_view->GetSelIdx(), m_view->GetSelCount() ? m_view->ObToIdx(m_view->GetSelOb(0)) : -1);
  }
  EXPECT_EQ(Ob("L")->GetRect(), CRect(200, 100, 380, 200)) << "clicks never moved anything";
  // Deleting a selected object takes it out of the selection.
  m_view->SelectAll();
  m_view->m_log.clear();
  m_view->DeleteObject(m_view->ObToIdx(Ob("B")));
  Check();
  EXPECT_EQ(Selection(), "A,C,L");
  EXPECT_EQ(m_view->m_log, (Log{"deleted 1"}));
  m_view->SetEditMode(FALSE);
  EXPECT_EQ(Selection(), "");
  Check();
}

TEST_F(DesignViewTest, HandlesStretchAndTheBodyMovesSnappedToTheGrid) {
  m_doc.AddOb(Make(new CRectOb, "R", CRect(40, 40, 120, 80)));
  Open();
  CCorvelOb* r = Ob("R");
  const CRect stretched[8] = {{56, 56, 120, 80}, {40, 56, 120, 80}, {40, 56, 136, 80}, {40, 40, 136, 80},
                              {40, 40, 136, 96}, {40, 40, 120, 96}, {56, 40, 120, 96}, {56, 40, 120, 80}};
  for (int h = 0; h < 8; ++h) {
    SCOPED_TRACE(h);
    r->SetRect(CRect(40, 40, 120, 80));
    m_view->Select(r);
    m_view->m_log.clear();
    CPoint at = HandleCentre(r, h);
    EXPECT_EQ(m_view->HitHandle(r, at), h);
    Drag(at, at + CPoint(17, 15));
    EXPECT_EQ(r->GetRect(), stretched[h]);
    EXPECT_EQ(m_view->m_log, (Log{"changing 3", "changed 3"}));
  }
  // The move handle and the body both move it; a drag within the slack is a click.
  r->SetRect(CRect(40, 40, 120, 80));
  Drag(HandleCentre(r, CORVEL_HANDLE_BODY), HandleCentre(r, CORVEL_HANDLE_BODY) + CPoint(30, 2));
  EXPECT_EQ(r->GetRect(), CRect(72, 40, 152, 80));
  m_view->m_log.clear();
  Drag(CPoint(100, 60), CPoint(101, 61));
  EXPECT_EQ(r->GetRect(), CRect(72, 40, 152, 80));
  EXPECT_TRUE(m_view->m_log.empty());
  // Escape drops a drag.
  QTest::mousePress(W(), Qt::LeftButton, {}, QPoint(100, 60));
  QTest::mouseMove(W(), QPoint(200, 160));
  EXPECT_TRUE(m_view->IsTracking());
  Check();
  QTest::keyClick(W(), Qt::Key_Escape);
  QTest::mouseRelease(W(), Qt::LeftButton, {}, QPoint(200, 160));
  Check();
  EXPECT_EQ(r->GetRect(), CRect(72, 40, 152, 80));
}

TEST_F(DesignViewTest, MultipleSelectionsMoveAndStretchTogether) {
  m_doc.AddOb(Make(new CRectOb, "A", CRect(10, 10, 60, 40)));
  m_doc.AddOb(Make(new CRectOb, "B", CRect(110, 10, 160, 60)));
  m_doc.AddOb(Make(new CLineOb, "Ln", CRect(200, 100, 120, 60)));
  m_doc.AddOb(Make(new CFixedOb, "F", CRect(300, 200, 340, 240)));
  Open();
  m_view->Select(Ob("A"));
  m_view->Select(Ob("B"), TRUE);
  std::unique_ptr<CCorvelOb> dummy(m_view->CreateDummyOb());
  EXPECT_EQ(dummy->GetRect(), CRect(10, 10, 160, 60));
  // The body: both follow, the bounds' corner snaps.
  Drag(CPoint(20, 20), CPoint(43, 29));
  EXPECT_EQ(Ob("A")->GetRect(), CRect(32, 16, 82, 46));
  EXPECT_EQ(Ob("B")->GetRect(), CRect(132, 16, 182, 66));
  // The bounds' bottom-right handle stretches the group in proportion.
  m_view->SetGridOn(FALSE);
  dummy.reset(m_view->CreateDummyOb());
  CPoint h4 = HandleCentre(dummy.get(), 4);
  Drag(h4, h4 + CPoint(150, 50));
  EXPECT_EQ(Ob("A")->GetRect(), CRect(32, 16, 132, 76));
  EXPECT_EQ(Ob("B")->GetRect(), CRect(232, 16, 332, 116));
  // A line's handles sit on its normalised rectangle; it keeps its direction.
  m_view->Select(Ob("Ln"));
  CPoint h0 = HandleCentre(Ob("Ln"), 0);
  Drag(h0, h0 + CPoint(-16, -12));
  EXPECT_EQ(Ob("Ln")->GetRect(), CRect(200, 100, 104, 48));
  // An object that refuses resizing keeps its size.
  m_view->Select(Ob("F"));
  m_view->m_log.clear();
  CPoint hf = HandleCentre(Ob("F"), 4);
  Drag(hf, hf + CPoint(30, 30));
  EXPECT_EQ(Ob("F")->GetRect(), CRect(300, 200, 340, 240));
  EXPECT_TRUE(m_view->m_log.empty());
  // Ctrl-drag leaves the selection where it was and places copies where the
  // mouse left them; a Ctrl-click copies nothing.
  m_view->Select(Ob("B"));
  m_view->Select(Ob("A"), TRUE);
  m_view->m_log.clear();
  const CRect a = Ob("A")->GetRect(), b = Ob("B")->GetRect();
  Drag(a.CenterPoint(), a.CenterPoint(), Qt::ControlModifier);
  EXPECT_EQ(Selection(), "A,B");
  EXPECT_EQ(m_view->GetObCount(), 4);
  Drag(a.CenterPoint(), a.CenterPoint() + CPoint(5, 200), Qt::ControlModifier);
  EXPECT_EQ(Ob("A")->GetRect(), a);
  EXPECT_EQ(Ob("B")->GetRect(), b);
  EXPECT_EQ(Selection(), "A1,B1");
  CRect a1 = a, b1 = b;
  a1.OffsetRect(5, 200);
  b1.OffsetRect(5, 200);
  EXPECT_EQ(Ob("A1")->GetRect(), a1);
  EXPECT_EQ(Ob("B1")->GetRect(), b1);
  EXPECT_EQ(m_view->m_log, (Log{"changing 1", "added A1 copy", "added B1 copy", "changed 1"}));
}

TEST_F(DesignViewTest, ArrowKeysNudgeByTheGridAndCtrlByOneUnit) {
  m_doc.AddOb(Make(new CRectOb, "A", CRect(10, 10, 60, 40)));
  m_doc.AddOb(Make(new CEditCtrlOb, "E", CRect(100, 13, 150, 33)));
  Open();
  m_view->SetGridSize(10, 5);
  m_view->SelectAll();
  m_view->SetFocus();
  struct Key {
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    CSize move;
  };
  const Key keys[] = {{Qt::Key_Right, Qt::NoModifier, {10, 0}}, {Qt::Key_Down, Qt::NoModifier, {0, 5}},
                      {Qt::Key_Left, Qt::ControlModifier, {-1, 0}}, {Qt::Key_Up, Qt::ControlModifier, {0, -1}},
                      {Qt::Key_Up, Qt::NoModifier, {0, -5}}};
  CPoint a(10, 10), e(100, 13);
  for (const Key& k : keys) {
    m_view->m_log.clear();
    QTest::keyClick(W(), k.key, k.mods);
    Check();
    a += k.move;
    e += k.move;
    EXPECT_EQ(Ob("A")->GetRect().TopLeft(), a);
    EXPECT_EQ(Ob("E")->GetRect().TopLeft(), e);
    EXPECT_EQ(m_view->m_log, (Log{"changing 4", "changed 4"}));
  }
  EXPECT_EQ(Ob("E")->GetRect().Size(), CSize(50, 20));
  // The form's left and top edges stop the selection, by keys and by mouse.
  for (int i = 0; i < 3; ++i) QTest::keyClick(W(), Qt::Key_Left);
  EXPECT_EQ(Ob("A")->GetRect().left, 0);
  EXPECT_EQ(Ob("E")->GetRect().left, 90);
  m_view->m_log.clear();
  QTest::keyClick(W(), Qt::Key_Left);
  EXPECT_TRUE(m_view->m_log.empty()) << "no edit when nothing moves";
  Drag(CPoint(20, 20), CPoint(5, -80));
  EXPECT_EQ(Ob("A")->GetRect().TopLeft(), CPoint(0, 0));
  m_view->Select(Ob("A"));
  Drag(CPoint(50, 30), CPoint(-40, -40));  // handle 4 dragged past the corner
  EXPECT_EQ(Ob("A")->GetRect(), CRect(0, 0, 4, 4)) << "the tracker's smallest size";
  Check();
  // The largest coordinate stops it too, and it keeps its size there.
  const CRect nearEnd(kCorvelMaxCoord - 57, kCorvelMaxCoord - 33, kCorvelMaxCoord - 7, kCorvelMaxCoord - 3);
  Ob("A")->SetRect(nearEnd);
  m_view->Select(Ob("A"));
  for (Qt::Key key : {Qt::Key_Right, Qt::Key_Right, Qt::Key_Down, Qt::Key_Down}) QTest::keyClick(W(), key);
  EXPECT_EQ(Ob("A")->GetRect(), CRect(kCorvelMaxCoord - 50, kCorvelMaxCoord - 30, kCorvelMaxCoord, kCorvelMaxCoord));
  Check();
}

TEST_F(DesignViewTest, ZoomInAndOutNeverMovesStoredPositions) {
  m_doc.AddOb(Make(new CRectOb, "A", CRect(13, 17, 61, 43)));
  m_doc.AddOb(Make(new CLineOb, "Ln", CRect(203, 101, 121, 59)));
  m_doc.AddOb(Make(new CListCtrlOb, "L", CRect(301, 151, 457, 263)));
  auto* poly = new CPolyLineOb;
  const CPoint pts[] = {{7, 301}, {33, 347}, {71, 319}};
  poly->SetPoints(pts, 3);
  poly->SetCode("P", -1);
  m_doc.AddOb(poly);
  Open();
  const std::vector<BYTE> before = StoreDoc(m_doc);
  m_view->SelectAll();
  const int zooms[] = {25, 33, 50, 67, 75, 90, 110, 125, 150, 175, 200, 300, 400, 10, 1000};
  for (int round = 0; round < 20; ++round)
    for (int z : zooms) {
      m_view->SetZoom(z);
      EXPECT_EQ(m_view->GetZoom(), z < 25 ? 25 : z > 400 ? 400 : z);
      QTest::keyClick(W(), Qt::Key_Right, Qt::ControlModifier);
      QTest::keyClick(W(), Qt::Key_Left, Qt::ControlModifier);
      Check();
    }
  // Run mode leaves the zoom free; edit mode brings it back into range.
  m_view->SetEditMode(FALSE);
  m_view->SetZoom(1000);
  m_view->SetEditMode(TRUE);
  EXPECT_EQ(m_view->GetZoom(), 400);
  Check();
  m_view->SetZoom(100);
  EXPECT_EQ(StoreDoc(m_doc), before);
  // A drag at 200 percent moves by half its client distance.
  m_view->SetZoom(200);
  m_view->SetGridOn(FALSE);
  m_view->Select(Ob("A"));
  CPoint at = m_view->DocToClient(CPoint(30, 30));
  Drag(at, at + CPoint(40, 22));
  EXPECT_EQ(Ob("A")->GetRect(), CRect(33, 28, 81, 54));
}

TEST_F(DesignViewTest, DesignWindowsOnlyForObjectsThatAskForOne) {
  m_doc.AddOb(Make(new CEditCtrlOb, "E", CRect(10, 10, 110, 30)));
  m_doc.AddOb(Make(new CListCtrlOb, "L", CRect(10, 50, 210, 150)));
  // Hidden and disabled while the form runs: still shown and clickable here.
  static_cast<CCorvelOb*>(m_doc.GetOb(1))->SetVisibleEx(0L);
  static_cast<CCorvelOb*>(m_doc.GetOb(1))->SetEnableEx(0L);
  Open();
  auto wnd = [&](LPCTSTR code) { return static_cast<CCorvelCtrl*>(Ob(code))->GetCtrlWnd(); };
  EXPECT_EQ(wnd("E"), nullptr);
  ASSERT_NE(wnd("L"), nullptr);
  EXPECT_TRUE(wnd("L")->IsWindowVisible());
  Drag(CPoint(100, 100), CPoint(100, 100), Qt::NoModifier, wnd("L")->GetQWidget());
  EXPECT_EQ(Selection(), "L");
  Ob("L")->SetEnableEx(0L);
  EXPECT_TRUE(wnd("L")->IsWindowEnabled());
  // Keys that reach the design window are the view's too.
  wnd("L")->SetFocus();
  QTest::keyClick(wnd("L")->GetQWidget(), Qt::Key_Down, Qt::ControlModifier);
  EXPECT_EQ(Ob("L")->GetRect(), CRect(10, 51, 210, 151));
  m_view->SetZoom(200);
  Check();  // the design window follows the zoom
  m_view->SetEditMode(FALSE);
  Check();
  EXPECT_NE(wnd("E"), nullptr);
  EXPECT_FALSE(wnd("L")->IsWindowVisible()) << "the running form hides it";
  m_view->SetEditMode(TRUE);
  Check();
  EXPECT_EQ(wnd("E"), nullptr);
  EXPECT_NE(wnd("L"), nullptr);
  // A list drawn with its tool gets its design window at once.
  m_view->SetZoom(100);
  Command(kToolList);
  Drag(CPoint(300, 200), CPoint(400, 300));
  ASSERT_NE(wnd("ListCtrl1"), nullptr);
  // The edit paints its face where the grid would show.
  m_view->SetGridOn(FALSE);
  QImage img = W()->grab().toImage();
  int face = 0;
  for (int y = 10; y < 30; ++y)
    for (int x = 10; x < 110; ++x) face += img.pixelColor(x, y) != QColor(255, 255, 255);
  EXPECT_GT(face, 100);
}

TEST_F(DesignViewTest, GridCommandsDotsAndMargins) {
  Open();
  auto dots = [&] {
    QImage img = W()->grab().toImage();
    int n = 0;
    for (int y = 0; y < 100; ++y)
      for (int x = 0; x < 100; ++x) n += img.pixelColor(x, y) == QColor(0, 0, 0);
    return n;
  };
  EXPECT_TRUE(m_view->IsGridOn());
  EXPECT_GE(dots(), 144) << "a dot every 8 units";
  Command(ID_CORVEL_GRID);
  EXPECT_FALSE(m_view->IsGridOn());
  EXPECT_EQ(dots(), 0);
  m_view->OnGridShow();
  EXPECT_TRUE(m_view->IsGridOn());
  m_view->SetZoom(50);  // 4 pixels apart: too close to draw
  EXPECT_EQ(dots(), 0);
  m_view->SetZoom(100);
  // Snap follows the snap command while the grid shows.
  Command(ID_CORVEL_SNAP);
  EXPECT_FALSE(m_view->IsSnapActive());
  Command(kToolText);
  Drag(CPoint(13, 14), CPoint(101, 45));
  EXPECT_EQ(Ob("Text1")->GetRect(), CRect(13, 14, 101, 45));
  // Margin guides in blue.
  m_view->SetMarginRect(CRect(50, 0, 0, 0));
  QImage img = W()->grab().toImage();
  int blue = 0;
  for (int y = 0; y < 400; ++y) blue += img.pixelColor(50, y) == QColor(0, 0, 255);
  EXPECT_GT(blue, 50);
}

// Copies made together take their names together: Ctrl-dragging Edit1,
// Edit2 and Edit3 gives Edit4, Edit5 and Edit6, never one name three
// times (which the form could not be saved with), whatever else the form
// holds; a paste names its objects the same way.
TEST_F(DesignViewTest, CopiesMadeTogetherTakeDistinctNames) {
  m_doc.AddOb(Make(new CEditCtrlOb, "Edit1", CRect(10, 10, 60, 30)));
  m_doc.AddOb(Make(new CEditCtrlOb, "Edit2", CRect(70, 10, 120, 30)));
  m_doc.AddOb(Make(new CEditCtrlOb, "Edit3", CRect(130, 10, 180, 30)));
  m_doc.AddOb(Make(new CTextOb, "Label", CRect(190, 10, 240, 30)));
  m_doc.AddOb(Make(new CTextOb, "Label1", CRect(250, 10, 300, 30)));
  m_doc.AddOb(Make(new CEditCtrlOb, "Edit5", CRect(10, 300, 60, 320)));
  Open();
  auto names = [&] {
    std::string s;
    for (INT_PTR i = 0; i < m_view->GetObCount(); ++i) s += (i ? "," : "") + std::string(m_view->GetOb(i)->GetCode());
    return s;
  };
  for (LPCTSTR code : {"Edit1", "Edit2", "Edit3", "Label", "Label1"}) m_view->Select(Ob(code), TRUE);
  Drag(CPoint(20, 20), CPoint(20, 100), Qt::ControlModifier);
  // After the largest number each stem carries, in drawing order.
  EXPECT_EQ(names(), "Edit1,Edit2,Edit3,Label,Label1,Edit5,Edit6,Edit7,Edit8,Label2,Label3");
  EXPECT_EQ(Selection(), "Edit6,Edit7,Edit8,Label2,Label3");
  // The copies of copies go on from there.
  Drag(CPoint(20, 100), CPoint(20, 180), Qt::ControlModifier);
  EXPECT_EQ(Selection(), "Edit9,Edit10,Edit11,Label4,Label5");
  // A paste of objects whose names are taken: the lowest free numbers.
  m_view->Deselect();
  for (LPCTSTR code : {"Edit1", "Edit3", "Label"}) m_view->Select(Ob(code), TRUE);
  ASSERT_TRUE(m_view->DoEditCopy());
  ASSERT_TRUE(m_view->DoEditPaste());
  EXPECT_EQ(Selection(), "Edit4,Edit12,Label6");
  Check();
}

TEST_F(DesignViewTest, CodeNamesStayUniqueUnlessTheDeveloperKeepsADuplicate) {
  m_doc.AddOb(Make(new CEditCtrlOb, "Edit7", CRect(10, 10, 60, 30)));
  m_doc.AddOb(Make(new CEditCtrlOb, "Name", CRect(10, 50, 60, 70)));
  Open();
  EXPECT_EQ(m_view->MakeUniqueCode(Ob("Name")), "Edit8");
  EXPECT_EQ(m_view->MakeUniqueCode(Ob("Name"), "Edit7"), "Edit8");
  EXPECT_EQ(m_view->MakeUniqueCode(Ob("Name"), "Free"), "Free");
  ExpectMessageBox(IDCANCEL, "\"Edit7\"");
  EXPECT_FALSE(m_view->RenameObject(Ob("Name"), "Edit7"));
  EXPECT_EQ(Selection(), "Edit7,Name") << "the box shows which objects share the name";
  Check();
  m_view->m_log.clear();
  ExpectMessageBox(IDOK, "\"Edit7\"");
  EXPECT_TRUE(m_view->RenameObject(m_view->GetOb(1), "Edit7"));
  EXPECT_EQ(m_view->GetOb(1)->GetCode(), "Edit7");
  EXPECT_EQ(m_view->m_log, (Log{"changing 5", "changed 5"}));
  Check();
}

// A combo box's window takes its face's height for its font whatever its
// rectangle says: the design view paints, hits, frames with handles, bands
// and lays out that face, and the stored rectangle (the height with the
// list dropped) keeps its height through sizing and alignment.
TEST_F(DesignViewTest, AComboBoxIsHandledWhereItsFaceShows) {
  m_doc.AddOb(Make(new CComboRt, "Tiny", CRect(40, 40, 55, 51)));
  m_doc.AddOb(Make(new CComboRt, "Tall", CRect(200, 40, 312, 240)));
  m_doc.AddOb(Make(new CEditCtrlOb, "E", CRect(104, 120, 184, 160)));
  Open();
  CCorvelOb* tiny = Ob("Tiny");
  CCorvelOb* tall = Ob("Tall");
  LOGFONT lf;
  tiny->GetFont(&lf, TRUE);
  const int face = AfxComboBoxHeight(CBS_DROPDOWN, lf);
  ASSERT_GT(face, 11);
  ASSERT_LT(face, 200);
  EXPECT_EQ(tiny->GetShownRect(), CRect(40, 40, 55, 40 + face));
  EXPECT_EQ(tall->GetShownRect(), CRect(200, 40, 312, 40 + face));
  EXPECT_EQ(Ob("E")->GetShownRect(), Ob("E")->GetRect());

  // Painted down to the face's bottom, not below it.
  m_view->RedrawWindow();
  AfxPumpMessages();
  const QImage shot = W()->grab().toImage();
  const QRgb background = shot.pixel(300, 300);
  EXPECT_NE(shot.pixel(48, 40 + face - 3), background);
  EXPECT_EQ(shot.pixel(48, 40 + face + 3), background);
  EXPECT_EQ(shot.pixel(250, 40 + face + 20), background) << "the list's height shows nothing";

  // Clicks land on the face alone; the band takes what the face covers.
  Click(CPoint(44, 40 + face - 2));
  EXPECT_EQ(Selection(), "Tiny");
  Click(CPoint(250, 200));
  EXPECT_EQ(Selection(), "");
  Drag(CPoint(190, 30), CPoint(330, 50 + face));
  EXPECT_EQ(Selection(), "Tall");

  // The handles frame the face; the height is the face's own: a handle
  // sizes the width alone, one below or above does nothing.
  m_view->Select(tiny);
  EXPECT_EQ(HandleCentre(tiny, 4), m_view->DocToClient(CPoint(55, 40 + face)));
  EXPECT_EQ(m_view->HitHandle(tiny, m_view->DocToClient(CPoint(55, 40 + face))), 4);
  m_view->m_log.clear();
  CPoint at = HandleCentre(tiny, 5);
  Drag(at, at + CPoint(0, 40));
  EXPECT_EQ(tiny->GetRect(), CRect(40, 40, 55, 51));
  EXPECT_TRUE(m_view->m_log.empty());
  at = HandleCentre(tiny, 4);
  Drag(at, at + CPoint(17, 30));
  EXPECT_EQ(tiny->GetRect(), CRect(40, 40, 72, 51));
  EXPECT_EQ(m_view->m_log, (Log{"changing 3", "changed 3"}));

  // Aligned by what shows: the face's bottom meets the edit's.
  m_view->Select(Ob("E"));
  m_view->Select(tiny, TRUE);
  m_view->Select(tall, TRUE);
  Command(ID_CORVEL_ALIGN_BOTTOM);
  EXPECT_EQ(tiny->GetRect(), CRect(40, 160 - face, 72, 160 - face + 11));
  EXPECT_EQ(tall->GetRect(), CRect(200, 160 - face, 312, 160 - face + 200));
}

TEST_F(DesignViewTest, TrackerTrackFollowsTheMouseUntilTheButtonGoesUp) {
  Open();
  CGridTracker tracker(m_view);
  for (BOOL bEscape : {FALSE, TRUE}) {
    QTimer::singleShot(0, [&] {
      QTest::mouseMove(W(), QPoint(70, 50));
      if (bEscape) QTest::keyClick(W(), Qt::Key_Escape);
      else QTest::mouseRelease(W(), Qt::LeftButton, {}, QPoint(83, 61));
    });
    BOOL changed = tracker.Track(m_view, CPoint(20, 20), CRect(16, 16, 56, 40), CORVEL_HANDLE_BODY);
    EXPECT_EQ(changed, !bEscape);
    EXPECT_EQ(tracker.GetRect(), bEscape ? CRect(16, 16, 56, 40) : CRect(80, 56, 120, 80));
    Check();
  }
}
}  // namespace
