// The design view's layout commands: alignment, distribution, sizes,
// centring and spacing on selections with groups, each one undo step;
// drawing order and the tab order mode checked in run mode; groups; the
// commands' enable states; the layout bar's drop-down buttons and menus.
// The edit state is checked after every step.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QTest>
#include <QWidget>

#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "tests/trimvel/FormLibSupport.h"
#include "trimvel/CtrlObs.h"
#include "trimvel/DrawObs.h"
#include "ui/CreateContext.h"
#include "ui/MDIFrameWnd.h"
#include "ui/ModalResponder.h"
#include "velmora/CorvelDoc.h"
#include "velmora/CorvelFrame.h"
#include "velmora/CorvelView.h"
#include "velmora/DropLayoutBar.h"
#include "velmora/VelmoraRes.h"
#include "win32/MessageBoxResponder.h"

namespace layout_test {

inline void PrintTo(const CRect& r, std::ostream* os) { *os << "(" << r.left << "," << r.top << "," << r.right << "," << r.bottom << ")"; }

using Rects = std::map<std::string, CRect>;

CCorvelOb* Make(CCorvelOb* p, LPCTSTR code, CRect rc, UINT nGroup = 0) {
  p->SetCode(code, -1);
  p->SetRect(rc);
  p->SetGroupID(nGroup);
  return p;
}

// A, B and E are edit controls (tab stops); G1 and G2 form group 1; Ln is
// a line drawn from its bottom-right to its top-left.
void FillForm(CCorvelDoc& doc) {
  doc.AddOb(Make(new CEditCtrlOb, "A", CRect(10, 10, 110, 34)));
  doc.AddOb(Make(new CEditCtrlOb, "B", CRect(150, 50, 230, 70)));
  doc.AddOb(Make(new CRectOb, "C", CRect(60, 120, 100, 200)));
  doc.AddOb(Make(new CTextOb, "G1", CRect(300, 20, 340, 40), 1));
  doc.AddOb(Make(new CTextOb, "G2", CRect(320, 60, 400, 80), 1));
  doc.AddOb(Make(new CLineOb, "Ln", CRect(200, 300, 120, 260)));
  doc.AddOb(Make(new CEditCtrlOb, "E", CRect(10, 340, 110, 364)));
}

class DesignLayoutTest : public ::testing::Test {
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
    FillForm(m_doc);
    ASSERT_TRUE(m_parent.CreateEx(0, nullptr, "form", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 640, 440), nullptr, 0));
    CCreateContext ctx;
    ctx.m_pCurrentDoc = &m_doc;
    m_view = new CCorvelFmtView;
    ASSERT_TRUE(m_view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 620, 420), &m_parent, 1, &ctx));
    m_view->OnInitialUpdate();
    AfxPumpMessages();
    ASSERT_TRUE(m_view->IsEditMode());
    m_view->SetGridSize(8, 8);
    Check();
  }
  void TearDown() override {
    m_parent.DestroyWindow();
    AfxPumpMessages();
    EXPECT_EQ(CModalResponder::Pending(), 0);
    EXPECT_EQ(PendingMessageBoxes(), 0u);
    CModalResponder::Uninstall();
    SetUnexpectedMessageBoxHandler(nullptr);
  }
  void Check() {
    CString why;
    EXPECT_TRUE(m_view->CheckEditState(why)) << why.GetString();
  }
  CCorvelOb* Ob(const std::string& code) { return m_view->GetObByCode(code.c_str()); }
  // Selects the objects named, the first primary.
  void SelectCodes(const std::vector<std::string>& codes) {
    m_view->Deselect();
    for (const std::string& c : codes) m_view->Select(Ob(c), TRUE);
  }
  Rects AllRects() {
    Rects r;
    for (INT_PTR i = 0; i < m_view->GetObCount(); ++i) r[std::string(m_view->GetOb(i)->GetCode())] = m_view->GetOb(i)->GetRect();
    return r;
  }
  std::string Order() {
    std::string s;
    for (INT_PTR i = 0; i < m_view->GetObCount(); ++i) s += (i ? "," : "") + std::string(m_view->GetOb(i)->GetCode());
    return s;
  }
  BOOL Enabled(UINT nID) {
    struct Probe : CCmdUI {
      BOOL on = FALSE;
      void Enable(BOOL b) override { on = b, m_bEnableChanged = TRUE; }
    } probe;
    probe.m_nID = nID;
    probe.DoUpdate(m_view, TRUE);
    return probe.on;
  }
  void Command(UINT nID) {
    m_view->SendMessage(WM_COMMAND, nID, 0);
    AfxPumpMessages();
    Check();
  }
  std::string FocusCode() {
    CCorvelCtrl* p = m_view->ObFromCtrlWnd(CWnd::GetFocus());
    return p ? std::string(p->GetCode()) : std::string("-");
  }
  // The controls in the order Tab walks them in run mode, from the first.
  std::string TabWalk(int nSteps) {
    m_view->SetEditMode(FALSE);
    AfxPumpMessages();
    EXPECT_TRUE(m_view->ReassignFocus(-1, 0));
    std::string s = FocusCode();
    for (int i = 1; i < nSteps; ++i) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      s += "," + FocusCode();
    }
    m_view->SetEditMode(TRUE);
    AfxPumpMessages();
    Check();
    return s;
  }

  CCorvelDoc m_doc;
  CWnd m_parent;
  CCorvelFmtView* m_view = nullptr;
};

struct GeometryCase {
  const char* name;
  std::vector<std::string> sel;  // primary first
  UINT nID;
  Rects changed;  // every other object keeps its rectangle
};

TEST_F(DesignLayoutTest, GeometryCommandsMoveUnitsAndUndoAsOneStep) {
  const std::vector<std::string> abc{"A", "B", "C"}, abg{"A", "B", "G1", "G2"};
  const std::vector<GeometryCase> cases = {
      {"left", abc, ID_CORVEL_ALIGN_LEFT, {{"B", {10, 50, 90, 70}}, {"C", {10, 120, 50, 200}}}},
      {"right", abc, ID_CORVEL_ALIGN_RIGHT, {{"B", {30, 50, 110, 70}}, {"C", {70, 120, 110, 200}}}},
      {"top", abc, ID_CORVEL_ALIGN_TOP, {{"B", {150, 10, 230, 30}}, {"C", {60, 10, 100, 90}}}},
      // C would rise past the form's top: it stops there.
      {"bottom", abc, ID_CORVEL_ALIGN_BOTTOM, {{"B", {150, 14, 230, 34}}, {"C", {60, 0, 100, 80}}}},
      {"centres x", abc, ID_CORVEL_ALIGN_CENTRE_X, {{"B", {20, 50, 100, 70}}, {"C", {40, 120, 80, 200}}}},
      {"centres y", abc, ID_CORVEL_ALIGN_CENTRE_Y, {{"B", {150, 12, 230, 32}}, {"C", {60, 0, 100, 80}}}},
      {"same width", abc, ID_CORVEL_SAME_WIDTH, {{"B", {150, 50, 250, 70}}, {"C", {60, 120, 160, 200}}}},
      {"same height", abc, ID_CORVEL_SAME_HEIGHT, {{"B", {150, 50, 230, 74}}, {"C", {60, 120, 100, 144}}}},
      {"same size", abc, ID_CORVEL_SAME_SIZE, {{"B", {150, 50, 250, 74}}, {"C", {60, 120, 160, 144}}}},
      {"across", abc, ID_CORVEL_DISTRIBUTE_ACROSS, {{"C", {110, 120, 150, 200}}}},
      {"down", abc, ID_CORVEL_DISTRIBUTE_DOWN, {{"B", {150, 67, 230, 87}}}},
      {"centre in form across", abc, ID_CORVEL_CENTRE_HORZ,
       {{"A", {190, 10, 290, 34}}, {"B", {330, 50, 410, 70}}, {"C", {240, 120, 280, 200}}}},
      {"centre in form down", abc, ID_CORVEL_CENTRE_VERT,
       {{"A", {10, 105, 110, 129}}, {"B", {150, 145, 230, 165}}, {"C", {60, 215, 100, 295}}}},
      // The group moves as one rectangle (300,20,400,80).
      {"more across", abg, ID_CORVEL_SPACE_H_MORE,
       {{"B", {158, 50, 238, 70}}, {"G1", {316, 20, 356, 40}}, {"G2", {336, 60, 416, 80}}}},
      {"less across", abg, ID_CORVEL_SPACE_H_LESS,
       {{"B", {142, 50, 222, 70}}, {"G1", {284, 20, 324, 40}}, {"G2", {304, 60, 384, 80}}}},
      {"none across", abg, ID_CORVEL_SPACE_H_NONE,
       {{"B", {110, 50, 190, 70}}, {"G1", {190, 20, 230, 40}}, {"G2", {210, 60, 290, 80}}}},
      {"more down", abg, ID_CORVEL_SPACE_V_MORE,
       {{"G1", {300, 28, 340, 48}}, {"G2", {320, 68, 400, 88}}, {"B", {150, 66, 230, 86}}}},
      {"group is the primary", {"G1", "G2", "A"}, ID_CORVEL_ALIGN_LEFT, {{"A", {300, 10, 400, 34}}}},
      {"group aligns whole", {"A", "G1", "G2"}, ID_CORVEL_ALIGN_RIGHT, {{"G1", {10, 20, 50, 40}}, {"G2", {30, 60, 110, 80}}}},
      {"group sizes in proportion", {"A", "G2", "G1"}, ID_CORVEL_SAME_SIZE,
       {{"G1", {300, 20, 340, 28}}, {"G2", {320, 36, 400, 44}}}},
      // A line keeps the direction it was drawn in.
      {"line", {"A", "Ln"}, ID_CORVEL_ALIGN_LEFT, {{"Ln", {90, 300, 10, 260}}}},
  };
  const Rects before = AllRects();
  for (const GeometryCase& c : cases) {
    SCOPED_TRACE(c.name);
    SelectCodes(c.sel);
    ASSERT_TRUE(Enabled(c.nID));
    const INT_PTR nDone = m_view->UndoStack().GetDoneCount();
    Command(c.nID);
    Rects want = before;
    for (const auto& [code, rc] : c.changed) want[code] = rc;
    EXPECT_EQ(AllRects(), want);
    EXPECT_EQ(m_view->UndoStack().GetDoneCount(), nDone + 1);
    EXPECT_TRUE(m_doc.IsModified());
    Command(ID_EDIT_UNDO);
    EXPECT_EQ(AllRects(), before);
    Command(ID_EDIT_REDO);
    EXPECT_EQ(AllRects(), want);
    Command(ID_EDIT_UNDO);
    EXPECT_EQ(AllRects(), before);
  }
}

struct EnableCase {
  std::vector<std::string> sel;
  std::vector<UINT> on, off;
};

TEST_F(DesignLayoutTest, CommandsAreEnabledOnlyWhereTheyApply) {
  const std::vector<EnableCase> cases = {
      {{}, {ID_CORVEL_TAB_ORDER}, {ID_CORVEL_ALIGN_LEFT, ID_CORVEL_SAME_SIZE, ID_CORVEL_GROUP, ID_CORVEL_UNGROUP, ID_CORVEL_REGROUP, ID_CORVEL_CENTRE_HORZ, ID_CORVEL_BRING_TO_FRONT}},
      {{"A"}, {ID_CORVEL_CENTRE_HORZ, ID_CORVEL_BRING_TO_FRONT, ID_CORVEL_BRING_FORWARD}, {ID_CORVEL_ALIGN_LEFT, ID_CORVEL_SAME_WIDTH, ID_CORVEL_GROUP, ID_CORVEL_SEND_TO_BACK, ID_CORVEL_SEND_BACKWARD, ID_CORVEL_SPACE_H_MORE}},
      {{"A", "B"}, {ID_CORVEL_ALIGN_LEFT, ID_CORVEL_ALIGN_CENTRE_Y, ID_CORVEL_SAME_HEIGHT, ID_CORVEL_GROUP, ID_CORVEL_SPACE_H_MORE, ID_CORVEL_SPACE_V_LESS}, {ID_CORVEL_DISTRIBUTE_ACROSS, ID_CORVEL_UNGROUP}},
      {{"A", "B", "C"}, {ID_CORVEL_DISTRIBUTE_ACROSS, ID_CORVEL_DISTRIBUTE_DOWN}, {}},
      // A group alone is one unit: nothing to align it to.
      {{"G1", "G2"}, {ID_CORVEL_UNGROUP, ID_CORVEL_CENTRE_VERT}, {ID_CORVEL_GROUP, ID_CORVEL_ALIGN_LEFT, ID_CORVEL_SAME_SIZE}},
      // Overlapping rows have no gap to take away.
      {{"A", "G1", "G2", "B"}, {ID_CORVEL_SPACE_V_MORE, ID_CORVEL_SPACE_V_NONE}, {ID_CORVEL_SPACE_V_LESS}},
      {{"E"}, {ID_CORVEL_SEND_TO_BACK}, {ID_CORVEL_BRING_TO_FRONT, ID_CORVEL_BRING_FORWARD}},
  };
  for (const EnableCase& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.sel));
    SelectCodes(c.sel);
    for (UINT id : c.on) EXPECT_TRUE(Enabled(id)) << id;
    for (UINT id : c.off) EXPECT_FALSE(Enabled(id)) << id;
  }
  // Nothing in run mode, nor while the tab order is picked.
  SelectCodes({"A", "B"});
  m_view->SetEditMode(FALSE);
  for (UINT id : {ID_CORVEL_ALIGN_LEFT, ID_CORVEL_GROUP, ID_CORVEL_TAB_ORDER, ID_CORVEL_CENTRE_HORZ}) EXPECT_FALSE(Enabled(id)) << id;
  Command(ID_CORVEL_CENTRE_HORZ);
  m_view->SetEditMode(TRUE);
  Check();
  EXPECT_EQ(m_view->UndoStack().GetCount(), 0);
  SelectCodes({"A", "B"});
  Command(ID_CORVEL_TAB_ORDER);
  EXPECT_TRUE(m_view->IsTabOrderMode());
  for (UINT id : {UINT(ID_CORVEL_ALIGN_LEFT), UINT(ID_EDIT_UNDO), UINT(ID_EDIT_CLEAR)}) EXPECT_FALSE(Enabled(id)) << id;
  EXPECT_TRUE(Enabled(ID_CORVEL_TAB_ORDER));
  Command(ID_CORVEL_TAB_ORDER);
  EXPECT_FALSE(m_view->IsTabOrderMode());
}

TEST_F(DesignLayoutTest, GroupsSelectAndMoveAsOneAndComeBackOnRegroup) {
  const UINT g1 = Ob("G1")->GetGroupID();
  // A click on a member selects the whole group, its drag moves it whole.
  QWidget* w = m_view->GetQWidget();
  QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(330, 70));
  AfxPumpMessages();
  EXPECT_EQ(m_view->GetSelCount(), 2);
  EXPECT_EQ(m_view->GetSelOb(0), Ob("G2"));
  EXPECT_TRUE(m_view->IsSelected(Ob("G1")));
  m_view->Nudge(8, 0);
  Check();
  EXPECT_EQ(Ob("G1")->GetRect(), CRect(308, 20, 348, 40));
  EXPECT_EQ(Ob("G2")->GetRect(), CRect(328, 60, 408, 80));
  // Grouping A and B: one step; a click on B then brings A along.
  SelectCodes({"A", "B"});
  Command(ID_CORVEL_GROUP);
  const UINT gab = Ob("A")->GetGroupID();
  EXPECT_NE(gab, 0u);
  EXPECT_NE(gab, g1);
  EXPECT_EQ(Ob("B")->GetGroupID(), gab);
  m_view->Deselect();
  QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(190, 60));
  AfxPumpMessages();
  EXPECT_EQ(m_view->GetSelCount(), 2);
  // Shift on a member drops the whole group.
  QTest::mouseClick(w, Qt::LeftButton, Qt::ShiftModifier, QPoint(330, 70));
  AfxPumpMessages();
  EXPECT_EQ(m_view->GetSelCount(), 4);
  QTest::mouseClick(w, Qt::LeftButton, Qt::ShiftModifier, QPoint(330, 30));
  AfxPumpMessages();
  EXPECT_EQ(m_view->GetSelCount(), 2);
  // A group joined with another object makes one new group of all.
  SelectCodes({"A", "B", "C"});
  Command(ID_CORVEL_GROUP);
  EXPECT_EQ(Ob("C")->GetGroupID(), Ob("A")->GetGroupID());
  EXPECT_EQ(Ob("B")->GetGroupID(), Ob("A")->GetGroupID());
  Command(ID_EDIT_UNDO);
  EXPECT_EQ(Ob("C")->GetGroupID(), 0u);
  EXPECT_EQ(Ob("A")->GetGroupID(), gab);
  // Ungroup, then regroup the same objects.
  SelectCodes({"A", "B"});
  Command(ID_CORVEL_UNGROUP);
  EXPECT_EQ(Ob("A")->GetGroupID(), 0u);
  EXPECT_EQ(Ob("B")->GetGroupID(), 0u);
  m_view->Deselect();
  EXPECT_TRUE(Enabled(ID_CORVEL_REGROUP));
  Command(ID_CORVEL_REGROUP);
  EXPECT_NE(Ob("A")->GetGroupID(), 0u);
  EXPECT_EQ(Ob("B")->GetGroupID(), Ob("A")->GetGroupID());
  EXPECT_EQ(m_view->GetSelCount(), 2);
  Command(ID_EDIT_UNDO);
  EXPECT_EQ(Ob("A")->GetGroupID(), 0u);
  Command(ID_EDIT_UNDO);
  EXPECT_EQ(Ob("A")->GetGroupID(), gab);
  // A member of a group may be deleted alone; the rest stays grouped.
  m_view->Select(Ob("G1"));
  EXPECT_TRUE(m_view->DoEditClear());
  Check();
  EXPECT_EQ(Ob("G1"), nullptr);
  EXPECT_EQ(Ob("G2")->GetGroupID(), g1);
  Command(ID_EDIT_UNDO);
  ASSERT_NE(Ob("G1"), nullptr);
  EXPECT_EQ(Ob("G1")->GetGroupID(), g1);
}

// Copies of a group make a group of their own; a band over one member, a
// Ctrl-click on the first one and Regroup after ungrouping two groups all
// keep groups whole.
TEST_F(DesignLayoutTest, GroupsStayWholeThroughCopiesBandsClicksAndRegroup) {
  QWidget* w = m_view->GetQWidget();
  auto drag = [&](QPoint from, QPoint to, Qt::KeyboardModifiers mods) {
    QTest::mousePress(w, Qt::LeftButton, mods, from);
    if (from != to) {
      QTest::mouseMove(w, (from + to) / 2);
      QTest::mouseMove(w, to);
    }
    QTest::mouseRelease(w, Qt::LeftButton, mods, to);
    AfxPumpMessages();
    Check();
  };
  auto groupsOf = [&](const std::vector<std::string>& codes) {
    std::vector<UINT> g;
    for (const std::string& c : codes) g.push_back(Ob(c)->GetGroupID());
    return g;
  };
  const UINT g1 = Ob("G1")->GetGroupID();
  const CRect rcG1 = Ob("G1")->GetRect();
  // Copied and pasted, and copied by a Ctrl-drag: each copy of the pair is
  // a pair of its own, and moves without the original.
  for (const char* how : {"paste", "ctrl-drag"}) {
    SCOPED_TRACE(how);
    const INT_PTR nBefore = m_view->GetObCount();
    SelectCodes({"G1", "G2"});
    if (std::string(how) == "paste") {
      Command(ID_EDIT_COPY);
      Command(ID_EDIT_PASTE);
    } else {
      drag(QPoint(330, 70), QPoint(330, 170), Qt::ControlModifier);
    }
    ASSERT_EQ(m_view->GetObCount(), nBefore + 2);
    CCorvelOb* c1 = m_view->GetOb(nBefore);
    CCorvelOb* c2 = m_view->GetOb(nBefore + 1);
    EXPECT_NE(c1->GetGroupID(), 0u);
    EXPECT_EQ(c2->GetGroupID(), c1->GetGroupID());
    EXPECT_NE(c1->GetGroupID(), g1);
    m_view->Deselect();
    m_view->SelectGroupOf(c1);
    EXPECT_EQ(m_view->GetSelCount(), 2);
    m_view->Nudge(8, 0);
    Check();
    EXPECT_EQ(Ob("G1")->GetRect(), rcG1) << "the original stays";
  }
  // A band over one member selects its whole group.
  m_view->Deselect();
  drag(QPoint(290, 10), QPoint(350, 45), Qt::NoModifier);
  EXPECT_EQ(m_view->GetSelCount(), 2);
  EXPECT_TRUE(m_view->IsSelected(Ob("G2")));
  // A Ctrl-click on the group's first member drops the whole group.
  SelectCodes({"G1", "G2", "A"});
  drag(QPoint(310, 30), QPoint(310, 30), Qt::ControlModifier);
  EXPECT_FALSE(m_view->IsSelected(Ob("G2")));
  EXPECT_TRUE(m_view->IsSelected(Ob("A")));
  // Two groups ungrouped at once come back as the two groups they were.
  SelectCodes({"A", "B"});
  Command(ID_CORVEL_GROUP);
  SelectCodes({"A", "B", "G1", "G2"});
  Command(ID_CORVEL_UNGROUP);
  EXPECT_EQ(groupsOf({"A", "B", "G1", "G2"}), (std::vector<UINT>{0, 0, 0, 0}));
  Command(ID_CORVEL_REGROUP);
  const std::vector<UINT> g = groupsOf({"A", "B", "G1", "G2"});
  EXPECT_NE(g[0], 0u);
  EXPECT_EQ(g[1], g[0]);
  EXPECT_NE(g[2], 0u);
  EXPECT_EQ(g[3], g[2]);
  EXPECT_NE(g[2], g[0]) << "each group as it was";
}

TEST_F(DesignLayoutTest, OrderCommandsAndTheTabOrderModeSetTheArrayOrder) {
  struct OrderCase {
    std::vector<std::string> sel;
    UINT nID;
    const char* order;
  };
  const std::string start = "A,B,C,G1,G2,Ln,E";
  ASSERT_EQ(Order(), start);
  const std::vector<OrderCase> cases = {
      {{"B"}, ID_CORVEL_BRING_FORWARD, "A,C,B,G1,G2,Ln,E"},
      {{"B"}, ID_CORVEL_SEND_BACKWARD, "B,A,C,G1,G2,Ln,E"},
      {{"B", "C"}, ID_CORVEL_BRING_FORWARD, "A,G1,B,C,G2,Ln,E"},
      {{"G1", "G2"}, ID_CORVEL_BRING_TO_FRONT, "A,B,C,Ln,E,G1,G2"},
      {{"E", "B"}, ID_CORVEL_SEND_TO_BACK, "B,E,A,C,G1,G2,Ln"},
  };
  for (const OrderCase& c : cases) {
    SCOPED_TRACE(c.order);
    SelectCodes(c.sel);
    Command(c.nID);
    EXPECT_EQ(Order(), c.order);
    Command(ID_EDIT_UNDO);
    EXPECT_EQ(Order(), start);
  }
  EXPECT_EQ(TabWalk(4), "A,B,E,A");
  // E to the back: the form's first tab stop.
  SelectCodes({"E"});
  Command(ID_CORVEL_SEND_TO_BACK);
  EXPECT_EQ(TabWalk(3), "E,A,B");
  Command(ID_EDIT_UNDO);

  // The tab order mode: clicks pick controls (others are passed over),
  // Escape ends it; picked controls share out their places in pick order.
  QWidget* w = m_view->GetQWidget();
  SelectCodes({"A"});
  Command(ID_CORVEL_TAB_ORDER);
  EXPECT_EQ(m_view->GetSelCount(), 0);
  for (QPoint p : {QPoint(50, 350), QPoint(80, 150), QPoint(50, 20), QPoint(50, 350)}) {
    QTest::mouseClick(w, Qt::LeftButton, {}, p);
    AfxPumpMessages();
    Check();
  }
  EXPECT_EQ(m_view->GetTabOrderPickCount(), 2);
  EXPECT_EQ(Order(), start);
  // Nothing is selected meanwhile, whatever asks.
  m_view->Select(Ob("C"));
  m_view->SelectAll();
  EXPECT_EQ(m_view->GetSelCount(), 0);
  Check();
  const QImage picking = w->grab().toImage();
  // The picked controls show their numbers on red.
  EXPECT_EQ(picking.pixelColor(12, 342), QColor(192, 0, 0));
  EXPECT_EQ(picking.pixelColor(152, 52), QColor(128, 128, 128));
  QTest::keyClick(w, Qt::Key_Escape);
  AfxPumpMessages();
  Check();
  EXPECT_FALSE(m_view->IsTabOrderMode());
  EXPECT_EQ(Order(), "E,B,C,G1,G2,Ln,A");
  EXPECT_EQ(TabWalk(3), "E,B,A");
  Command(ID_EDIT_UNDO);
  EXPECT_EQ(Order(), start);
  // Picking every control ends the mode by itself.
  Command(ID_CORVEL_TAB_ORDER);
  for (QPoint p : {QPoint(190, 60), QPoint(50, 350), QPoint(50, 20)}) {
    QTest::mouseClick(w, Qt::LeftButton, {}, p);
    AfxPumpMessages();
    Check();
  }
  EXPECT_FALSE(m_view->IsTabOrderMode());
  EXPECT_EQ(Order(), "B,E,C,G1,G2,Ln,A");
  EXPECT_EQ(TabWalk(4), "B,E,A,B");
  EXPECT_EQ(m_view->UndoStack().GetDoneCount(), 1);
  // Leaving edit mode drops a pick in progress.
  Command(ID_CORVEL_TAB_ORDER);
  QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(50, 20));
  m_view->SetEditMode(FALSE);
  EXPECT_FALSE(m_view->IsTabOrderMode());
  m_view->SetEditMode(TRUE);
  Check();
  EXPECT_EQ(Order(), "B,E,C,G1,G2,Ln,A");
}

// Over every selection of the form: a command that applies to enough units
// is enabled exactly when there are enough, and an order command exactly
// when it changes the order; one that is enabled makes the change.
TEST_F(DesignLayoutTest, EverySelectionEnablesTheCommandsThatChangeIt) {
  const std::vector<std::string> codes = {"A", "B", "C", "G1", "G2", "Ln", "E"};
  const std::string start = Order();
  auto join = [](const std::vector<std::string>& v) {
    std::string s;
    for (const std::string& c : v) s += (s.empty() ? "" : ",") + c;
    return s;
  };
  for (unsigned mask = 1; mask < (1u << codes.size()); ++mask) {
    std::vector<std::string> sel, front, back, unselected;
    int nUnits = 0;
    bool bGroup = false;
    for (size_t i = 0; i < codes.size(); ++i) {
      const bool bSel = mask & (1u << i);
      (bSel ? sel : unselected).push_back(codes[i]);
      if (bSel && codes[i][0] == 'G') bGroup = true;
      else if (bSel) ++nUnits;
    }
    nUnits += bGroup;
    front = unselected;
    front.insert(front.end(), sel.begin(), sel.end());
    back = sel;
    back.insert(back.end(), unselected.begin(), unselected.end());
    SCOPED_TRACE(join(sel));
    SelectCodes(sel);
    for (UINT id : {ID_CORVEL_ALIGN_LEFT, ID_CORVEL_ALIGN_CENTRE_Y, ID_CORVEL_SAME_SIZE, ID_CORVEL_SPACE_H_MORE, ID_CORVEL_SPACE_V_MORE})
      EXPECT_EQ(Enabled(id), nUnits >= 2) << id;
    for (UINT id : {ID_CORVEL_DISTRIBUTE_ACROSS, ID_CORVEL_DISTRIBUTE_DOWN}) EXPECT_EQ(Enabled(id), nUnits >= 3) << id;
    EXPECT_TRUE(Enabled(ID_CORVEL_CENTRE_HORZ));
    const struct {
      UINT nID;
      std::string whole;  // the order to the front or back: changed at all?
    } orders[] = {{ID_CORVEL_BRING_TO_FRONT, join(front)}, {ID_CORVEL_BRING_FORWARD, join(front)},
                  {ID_CORVEL_SEND_TO_BACK, join(back)},    {ID_CORVEL_SEND_BACKWARD, join(back)}};
    for (const auto& o : orders) {
      const bool bChanges = o.whole != start;
      ASSERT_EQ(Enabled(o.nID), bChanges) << o.nID;
      if (!bChanges) continue;
      Command(o.nID);
      if (o.nID == ID_CORVEL_BRING_TO_FRONT || o.nID == ID_CORVEL_SEND_TO_BACK) EXPECT_EQ(Order(), o.whole);
      else EXPECT_NE(Order(), start);
      Command(ID_EDIT_UNDO);
      ASSERT_EQ(Order(), start);
      SelectCodes(sel);
    }
  }
}

// A program's frame for the bar test: no object bar of its own.
class CLayoutBarFrame : public CCorvelFrame {
protected:
  void GetObjectBarButtons(const UINT*& pIDs, int& nCount, UINT& nIDBitmap) override {
    static const UINT ids[] = {ID_CORVEL_SELECT};
    pIDs = ids;
    nCount = 1;
    nIDBitmap = 0;
  }
  BOOL CreateObjectBar() override { return TRUE; }
};

TEST(DropLayoutBarTest, DropButtonsFollowTheirCommandsAndDropTheirMenus) {
  CModalResponder::Install([](const CString& what) { ADD_FAILURE() << what.GetString(); });
  auto* main = new CMDIFrameWnd;
  ASSERT_TRUE(main->Create(nullptr, "main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 800, 600)));
  CDropLayoutBar bar;
  static const UINT ids[] = {ID_CORVEL_GRID,  ID_CORVEL_SNAP,          ID_SEPARATOR,         ID_CORVEL_GROUP,
                             ID_CORVEL_UNGROUP, ID_CORVEL_REGROUP,     ID_SEPARATOR,         ID_CORVEL_ALIGN_EDGES,
                             ID_CORVEL_ALIGN_CENTRES, ID_CORVEL_DISTRIBUTE, ID_CORVEL_MAKE_SAME, ID_CORVEL_ORDER};
  ASSERT_TRUE(bar.Create(main, WS_CHILD | WS_VISIBLE | CBRS_TOP, 28545));
  ASSERT_TRUE(bar.SetButtons(ids, int(std::size(ids))));
  CCorvelDoc doc;
  doc.m_bAutoDelete = FALSE;
  doc.SetViewOb(new CCorvelViewOb);
  doc.GetViewOb()->m_nWidth = 600;
  doc.GetViewOb()->m_nHeight = 400;
  FillForm(doc);
  CCreateContext ctx;
  ctx.m_pCurrentDoc = &doc;
  ctx.m_pNewViewClass = RUNTIME_CLASS(CCorvelFmtView);
  auto* frame = new CLayoutBarFrame;
  ASSERT_TRUE(frame->Create(nullptr, "form", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, CRect(0, 0, 600, 450), main, &ctx));
  frame->InitialUpdateFrame(&doc, TRUE);
  frame->MDIActivate();
  main->RecalcLayout();
  AfxPumpMessages();
  auto* view = DYNAMIC_DOWNCAST(CCorvelFmtView, frame->GetActiveView());
  ASSERT_NE(view, nullptr);
  auto enabled = [&](UINT nID) {
    bar.OnUpdateCmdUI(main, TRUE);
    return (bar.GetButtonStyle(bar.CommandToIndex(nID)) & TBBS_DISABLED) == 0;
  };
  auto click = [&](UINT nID) {
    CRect rc;
    bar.GetItemRect(bar.CommandToIndex(nID), &rc);
    QTest::mouseClick(bar.GetQWidget(), Qt::LeftButton, {}, QPoint(rc.CenterPoint().x, rc.CenterPoint().y));
    AfxPumpMessages();
    CString why;
    EXPECT_TRUE(view->CheckEditState(why)) << why.GetString();
  };
  // Nothing selected: only the order button's tab order applies.
  for (UINT id : {ID_CORVEL_GROUP, ID_CORVEL_ALIGN_EDGES, ID_CORVEL_ALIGN_CENTRES, ID_CORVEL_DISTRIBUTE, ID_CORVEL_MAKE_SAME})
    EXPECT_FALSE(enabled(id)) << id;
  EXPECT_TRUE(enabled(ID_CORVEL_ORDER));
  EXPECT_TRUE(enabled(ID_CORVEL_GRID));
  view->Select(view->GetObByCode("A"));
  view->Select(view->GetObByCode("B"), TRUE);
  for (UINT id : {ID_CORVEL_GROUP, ID_CORVEL_ALIGN_EDGES, ID_CORVEL_ALIGN_CENTRES, ID_CORVEL_DISTRIBUTE, ID_CORVEL_MAKE_SAME})
    EXPECT_TRUE(enabled(id)) << id;
  EXPECT_FALSE(enabled(ID_CORVEL_UNGROUP));
  main->GetQWidget()->grab().save("/tmp/layout-before.png");
  // The align edges button drops its four commands, by their tips.
  CModalResponder::ExpectMenu(ID_CORVEL_ALIGN_TOP, [](HMENU h) {
    CMenu* menu = CMenu::FromHandle(h);
    ASSERT_EQ(menu->GetMenuItemCount(), 4);
    CString text;
    menu->GetMenuString(0, text, MF_BYPOSITION);
    EXPECT_EQ(text, "靠左對齊");
    menu->GetMenuString(ID_CORVEL_ALIGN_TOP, text, MF_BYCOMMAND);
    EXPECT_EQ(text, "靠上對齊");
    EXPECT_FALSE(menu->GetMenuState(ID_CORVEL_ALIGN_BOTTOM, MF_BYCOMMAND) & MF_GRAYED);
  });
  click(ID_CORVEL_ALIGN_EDGES);
  EXPECT_EQ(view->GetObByCode("B")->GetRect(), CRect(150, 10, 230, 30));
  EXPECT_EQ(view->UndoStack().GetDoneCount(), 1);
  main->GetQWidget()->grab().save("/tmp/layout-after.png");
  bar.GetQWidget()->grab().save("/tmp/layout-dropbar.png");
  // Distribution needs three: its items show greyed, the spacing ones not.
  CModalResponder::ExpectMenu(0, [](HMENU h) {
    CMenu* menu = CMenu::FromHandle(h);
    EXPECT_TRUE(menu->GetMenuState(ID_CORVEL_DISTRIBUTE_ACROSS, MF_BYCOMMAND) & MF_GRAYED);
    EXPECT_FALSE(menu->GetMenuState(ID_CORVEL_SPACE_H_MORE, MF_BYCOMMAND) & MF_GRAYED);
  });
  click(ID_CORVEL_DISTRIBUTE);
  EXPECT_EQ(view->UndoStack().GetDoneCount(), 1);
  // A plain button is its own command.
  click(ID_CORVEL_GROUP);
  EXPECT_NE(view->GetObByCode("A")->GetGroupID(), 0u);
  EXPECT_EQ(view->UndoStack().GetDoneCount(), 2);
  // The new group is one unit: C takes its width. Then the order menu's
  // tab order starts the mode.
  view->Select(view->GetObByCode("C"), TRUE);
  CModalResponder::ExpectMenu(ID_CORVEL_SAME_WIDTH);
  click(ID_CORVEL_MAKE_SAME);
  EXPECT_EQ(view->GetObByCode("C")->GetRect(), CRect(60, 120, 280, 200));
  CModalResponder::ExpectMenu(ID_CORVEL_TAB_ORDER);
  click(ID_CORVEL_ORDER);
  EXPECT_TRUE(view->IsTabOrderMode());
  EXPECT_FALSE(enabled(ID_CORVEL_ALIGN_EDGES));
  EXPECT_EQ(CModalResponder::Pending(), 0);
  main->DestroyWindow();
  AfxPumpMessages();
  CModalResponder::Uninstall();
}

}  // namespace layout_test
