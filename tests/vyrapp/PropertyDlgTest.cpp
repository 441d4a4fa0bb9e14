// The designer's property dialog on the form view as a real window on the
// offscreen platform: its scroll rules around the library's apply (each a
// case of a table, each one undo step), and every kind the object bar
// draws with every property the dialog shows for it: the value shown is
// the value stored, and a change applied, the dialog closed and opened
// again, and the form stored and read back, returns it.
#include <QTest>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "formmodel/VyrDoc.h"
#include "res/vyr/resource.h"
#include "tests/ui/UiTest.h"
#include "tests/velmora/PropChange.h"
#include "tests/win32/TestSupport.h"
#include "trimvel/DrawObs.h"
#include "trimvel/Trimvel.h"
#include "ui/CreateContext.h"
#include "ui/MessageLoop.h"
#include "velmora/PropDlg.h"
#include "velmora/Velmora.h"
#include "velmora/VelmoraRes.h"
#include "vyrapp/VyrApp.h"
#include "vyrapp/VyrPropertyDlg.h"
#include "vyrapp/VyrView.h"
#include "win32/MessageBoxResponder.h"

// Qt last: its keyword macros would break the headers above.
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QWidget>

namespace propertydlgtest {

using namespace vyr;

class PropertyDlgTest : public UiTest {
protected:
  void SetUp() override {
    UiTest::SetUp();
    m_config = std::make_unique<ScopedConfigDir>();
    PlxInitModule(TRUE);
    WqnInitModule();
    RegisterFormObjectClasses();
    m_app = std::make_unique<CVyrApp>();
  }
  void TearDown() override {
    Close();
    m_app.reset();
    m_config.reset();
    UiTest::TearDown();
  }
  // A new form of the frame size with its objects, in a window of 640 by 480.
  void Open(CSize frame, const std::vector<CRect>& edits = {}) {
    m_doc = std::make_unique<CVyrDoc>();
    m_doc->m_bAutoDelete = FALSE;
    auto* frameOb = new CVyrFrameOb;
    frameOb->m_nWidth = frame.cx;
    frameOb->m_nHeight = frame.cy;
    m_doc->SetFrameOb(frameOb);
    int n = 1;
    for (const CRect& rc : edits) {
      auto* p = new CVwEdit;
      p->SetCode("Edit", n);
      p->SetRect(rc);
      p->GetCtrl()->SetControlID(n++);
      m_doc->AddOb(p);
    }
    m_parent = std::make_unique<CWnd>();
    ASSERT_TRUE(m_parent->CreateEx(0, nullptr, "form", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 1020, 1020), nullptr, 0));
    CCreateContext ctx;
    ctx.m_pCurrentDoc = m_doc.get();
    m_view = new CVyrView;
    ASSERT_TRUE(m_view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 640, 480), m_parent.get(), 1, &ctx));
    m_view->OnInitialUpdate();
    AfxPumpMessages();
    ASSERT_TRUE(m_view->IsEditMode());
    m_doc->SetModifiedFlag(FALSE);
  }
  void Close() {
    if (m_parent && m_parent->m_hWnd) m_parent->DestroyWindow();
    AfxPumpMessages();
    m_parent.reset();
    m_view = nullptr;
    if (m_doc) m_doc->DeleteContents();
    m_doc.reset();
  }
  CVyrView& V() { return *m_view; }
  void Check() {
    CString why;
    EXPECT_TRUE(V().CheckEditState(why)) << why.GetString();
  }
  // The properties command of the bars and menus.
  CVyrPropertyDlg& OpenDlg() {
    V().SendMessage(WM_COMMAND, ID_CORVEL_CONTENTS, 0);
    AfxPumpMessages();
    auto* d = dynamic_cast<CVyrPropertyDlg*>(V().GetPropDlg());
    EXPECT_NE(d, nullptr);
    EXPECT_TRUE(d && d->IsOpen());
    return *d;
  }
  std::vector<BYTE> Archive() {
    CByteArray bytes;
    m_doc->StoreArchive(bytes);
    return std::vector<BYTE>(bytes.GetData(), bytes.GetData() + bytes.GetSize());
  }
  void Draw(UINT nTool, CRect rc) {
    V().SendMessage(WM_COMMAND, nTool, 0);
    ASSERT_EQ(V().GetTool(), int(nTool));
    QWidget* w = V().GetQWidget();
    std::vector<CPoint> path = {rc.TopLeft(), CPoint(rc.left + 20, rc.bottom), CPoint(rc.right, rc.top + 5), rc.BottomRight()};
    QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, QPoint(path.front().x, path.front().y));
    for (size_t i = 1; i < path.size(); ++i) QTest::mouseMove(w, QPoint(path[i].x, path[i].y));
    QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, QPoint(path.back().x, path.back().y));
    AfxPumpMessages();
  }

  std::unique_ptr<ScopedConfigDir> m_config;
  std::unique_ptr<CVyrApp> m_app;
  std::unique_ptr<CVyrDoc> m_doc;
  std::unique_ptr<CWnd> m_parent;
  CVyrView* m_view = nullptr;
};

CString Num(LONG n) {
  CString s;
  s.Format("%ld", long(n));
  return s;
}

// ---- the scroll rules ----

struct RuleCase {
  const char* name;
  CSize frame;            // the frame object's size
  CSize scroll;           // the view object's scroll size
  LONG bScroll;           // its scroll flag
  std::vector<CRect> obs;  // the form's objects
  UINT nProp;             // the property typed
  const char* typed;
  std::vector<UINT> messages;  // what the developer is told, in order
  CSize scrollAfter;
  LONG bScrollAfter;
  CSize frameAfter;
};

TEST_F(PropertyDlgTest, ApplyKeepsScrollBarsAndScrollSizeInStepWithTheWindow) {
  const std::vector<RuleCase> cases = {
      {"scroll bars off while the objects reach beyond the window: kept, 33037",
       {400, 300}, {900, 700}, 1, {{10, 10, 110, 34}, {500, 600, 600, 624}}, IDP_CORVEL_SCROLLBARS, "0",
       {IDS_VYR_SCROLL_KEPT}, {610, 634}, 1, {400, 300}},
      {"scroll bars off when the objects fit: off, scroll size the window's",
       {400, 300}, {900, 700}, 1, {{10, 10, 110, 34}}, IDP_CORVEL_SCROLLBARS, "0", {}, {400, 300}, 0, {400, 300}},
      {"scroll bars on: the scroll size doubles",
       {400, 300}, {400, 300}, 0, {{10, 10, 110, 34}}, IDP_CORVEL_SCROLLBARS, "1", {}, {800, 600}, 1, {400, 300}},
      {"scroll height below the lowest object: raised, 33036",
       {800, 900}, {800, 900}, 0, {{10, 10, 110, 34}, {10, 400, 110, 424}}, IDP_CORVEL_SCROLLHEIGHT, "200",
       {IDS_VYR_SCROLL_RAISED}, {800, 434}, 0, {800, 434}},
      {"scroll width below the window: the window shrinks, both fit, bars off",
       {800, 600}, {800, 600}, 1, {{10, 10, 110, 34}}, IDP_CORVEL_SCROLLWIDTH, "500", {}, {500, 600}, 0, {500, 600}},
      {"scroll width beyond the window: bars on",
       {400, 300}, {400, 300}, 0, {{10, 10, 110, 34}}, IDP_CORVEL_SCROLLWIDTH, "1000", {}, {1000, 300}, 1, {400, 300}},
      {"another property: the library's apply alone",
       {400, 300}, {900, 700}, 1, {{10, 10, 110, 34}}, IDP_CORVEL_BACKCOLOR, "&H00FF0000&", {}, {900, 700}, 1, {400, 300}},
  };
  for (const RuleCase& c : cases) {
    SCOPED_TRACE(c.name);
    Open(c.frame, c.obs);
    CCorvelViewOb* pViewOb = V().GetViewOb();
    pViewOb->m_nWidth = c.scroll.cx;
    pViewOb->m_nHeight = c.scroll.cy;
    pViewOb->m_bScroll = c.bScroll;
    V().OnFormRestored();
    const auto before = Archive();
    CVyrPropertyDlg& d = OpenDlg();
    ASSERT_TRUE(d.IsFormShown());
    const INT_PTR row = d.FindRow(c.nProp);
    ASSERT_GE(row, 0);
    d.SetCurRow(row);
    d.SetItemValue(row, c.typed);
    ResetMessageBoxes();
    for (UINT id : c.messages) {
      CString text;
      text.LoadString(id);
      ExpectMessageBox(IDOK, text.GetString());
    }
    EXPECT_TRUE(d.DoApply());
    EXPECT_EQ(PendingMessageBoxes(), 0u);
    EXPECT_EQ(ShownMessageBoxes().size(), c.messages.size());
    EXPECT_EQ(pViewOb->m_nWidth, c.scrollAfter.cx);
    EXPECT_EQ(pViewOb->m_nHeight, c.scrollAfter.cy);
    EXPECT_EQ(pViewOb->m_bScroll, c.bScrollAfter);
    EXPECT_EQ(V().GetFrameOb()->m_nWidth, c.frameAfter.cx);
    EXPECT_EQ(V().GetFrameOb()->m_nHeight, c.frameAfter.cy);
    EXPECT_EQ(pViewOb->m_nChangeMarker, 0);
    // The dialog shows the form as it is now.
    EXPECT_STREQ(d.FindItem(IDP_CORVEL_SCROLLWIDTH)->GetValueText(), Num(pViewOb->m_nWidth));
    EXPECT_STREQ(d.FindItem(IDP_CORVEL_SCROLLBARS)->GetValueText(), Num(pViewOb->m_bScroll));
    EXPECT_STREQ(d.FindItem(IDP_CORVEL_WIDTH)->GetValueText(), Num(V().GetFrameOb()->m_nWidth));
    EXPECT_TRUE(m_doc->IsModified());
    Check();
    // One undo step gives the form back as it was.
    ASSERT_TRUE(V().UndoStack().CanUndo());
    ASSERT_TRUE(V().UndoStack().Undo());
    EXPECT_EQ(Archive(), before);
    EXPECT_FALSE(V().UndoStack().CanUndo());
    Close();
  }
}

// ---- every kind, every property ----

struct KindCase {
  UINT nTool;
  const char* name;
};

TEST_F(PropertyDlgTest, EveryKindShowsWhatItStoresAndKeepsEveryChange) {
  QTemporaryDir dir;
  const QString picturePath = dir.path() + "/p.png";
  {
    QImage img(4, 4, QImage::Format_RGB32);
    img.fill(Qt::blue);
    ASSERT_TRUE(img.save(picturePath));
  }
  const CString picture = picturePath.toUtf8().constData();
  const std::vector<KindCase> kinds = {
      {60461, "combo box"},  {60454, "button"},      {60467, "list box"},    {60453, "edit box"},
      {60468, "multi-line"}, {60465, "spinner"},     {60450, "line"},        {60479, "freehand"},
      {60451, "frame"},      {60448, "text"},        {60462, "bitmap"},      {60481, "connector"},
      {60473, "border"},     {60471, "ellipse"},     {60480, "hilite"},      {60469, "ActiveX"},
      {60474, "list ctrl"},  {5018, "grid"},         {60466, "check box"},   {5056, "LOB control"},
  };
  Open(CSize(800, 600));
  int y = 10;
  for (const KindCase& k : kinds) {
    SCOPED_TRACE(k.name);
    const INT_PTR nBefore = V().GetObCount();
    Draw(k.nTool, CRect(20, y, 140, y + 30));
    ASSERT_EQ(V().GetObCount(), nBefore + 1) << "drawn";
    y += 8;
  }
  Check();
  // What each object's rows should show after the changes.
  std::vector<std::map<UINT, CString>> expected(kinds.size());
  std::vector<std::map<UINT, UINT>> asked(kinds.size());
  for (size_t i = 0; i < kinds.size(); ++i) {
    SCOPED_TRACE(kinds[i].name);
    CArray<INT_PTR, INT_PTR> sel;
    sel.Add(INT_PTR(i));
    V().SelectIndices(sel);
    CVyrPropertyDlg& d = OpenDlg();
    d.SetPinned(TRUE);
    CCorvelOb* pOb = V().GetOb(INT_PTR(i));
    ASSERT_EQ(d.GetSubjects().size(), 1u);
    ASSERT_EQ(d.GetSubjects().front(), pOb);
    EXPECT_GT(d.GetItemCount(), 0);
    // An item may carry another name than the id it was asked for (the
    // anchors stand in for the stretching properties).
    std::map<UINT, UINT>& askedFor = asked[i];
    CUIntArray ids;
    pOb->GetPropList(ids);
    for (INT_PTR n = 0; n < ids.GetSize(); ++n)
      if (std::unique_ptr<CPropOb> p{pOb->GetPropByID(ids[n], TRUE)}) askedFor[p->GetNameID()] = ids[n];
    for (INT_PTR r = 0; r < d.GetItemCount(); ++r) {
      const UINT id = d.GetItem(r)->GetNameID();
      SCOPED_TRACE("property " + std::to_string(id));
      ASSERT_TRUE(askedFor.count(id));
      const UINT nAsk = askedFor[id];
      std::unique_ptr<CPropOb> fresh(pOb->GetPropByID(nAsk, TRUE));
      ASSERT_NE(fresh, nullptr);
      EXPECT_STREQ(d.GetItem(r)->GetValueText(), fresh->GetValueText()) << "shown is stored";
      const CString v = proptest::OtherValue(*d.GetItem(r), picture);
      if (v.IsEmpty()) continue;
      d.SetCurRow(r);
      d.SetItemValue(r, v);
      ASSERT_TRUE(d.DoApply());
      ASSERT_EQ(d.GetSubjects().front(), pOb) << "still the same object";
      fresh.reset(pOb->GetPropByID(nAsk, TRUE));
      if (id == IDP_CORVEL_PICTURE) {
        // The picture's bytes are kept, not the file's name.
        auto* pBitmap = dynamic_cast<CBitmapOb*>(pOb);
        ASSERT_NE(pBitmap, nullptr);
        EXPECT_EQ(pBitmap->m_data.GetSize(), INT_PTR(QFileInfo(picturePath).size()));
        continue;
      }
      EXPECT_STREQ(fresh->GetValueText(), v) << "applied";
      expected[i][id] = v;
    }
    // Closed and opened again, the dialog shows every change.
    d.SendMessage(WM_COMMAND, IDCANCEL, 0);
    CVyrPropertyDlg& again = OpenDlg();
    for (const auto& [id, v] : expected[i]) {
      ASSERT_NE(again.FindItem(id), nullptr) << id;
      EXPECT_STREQ(again.FindItem(id)->GetValueText(), v) << "property " << id << " after reopening";
    }
    again.SendMessage(WM_COMMAND, IDCANCEL, 0);
    Check();
  }
  EXPECT_TRUE(m_doc->IsModified());
  // The form stored and read back keeps every change.
  const auto bytes = Archive();
  CVyrDoc back;
  back.m_bAutoDelete = FALSE;
  ASSERT_TRUE(back.LoadArchive(bytes.data(), bytes.size()));
  ASSERT_EQ(back.GetObCount(), INT_PTR(kinds.size()));
  for (size_t i = 0; i < kinds.size(); ++i) {
    SCOPED_TRACE(kinds[i].name);
    CCorvelOb* pOb = back.GetOb(INT_PTR(i));
    EXPECT_EQ(pOb->GetRuntimeClass(), V().GetOb(INT_PTR(i))->GetRuntimeClass());
    for (const auto& [id, v] : expected[i]) {
      std::unique_ptr<CPropOb> item(pOb->GetPropByID(asked[i][id], TRUE));
      ASSERT_NE(item, nullptr) << id;
      EXPECT_STREQ(item->GetValueText(), v) << "property " << id << " read back";
    }
  }
  back.DeleteContents();
}

// A picture of the dialog over one object, as a person sees it.
// The Name row takes no name another object of the form has: it is
// refused with the attributes sheet's message, the row current and the
// form as it was; a name no other object has is kept.
TEST_F(PropertyDlgTest, TheNameRowRefusesAnotherObjectsName) {
  Open(CSize(640, 480), {{20, 20, 160, 44}, {20, 60, 160, 84}});
  const CString other = V().GetOb(0)->GetCode();
  const CString own = V().GetOb(1)->GetCode();
  V().Select(V().GetOb(1));
  CVyrPropertyDlg& d = OpenDlg();
  ASSERT_FALSE(d.IsFormShown());
  const INT_PTR row = d.FindRow(IDP_CORVEL_NAME);
  ASSERT_GE(row, 0);
  const auto before = Archive();
  ResetMessageBoxes();
  // The same name in other letter case is the other object's to the user
  // program: refused alike, the message naming it as that object does.
  CString lower = other;
  lower.MakeLower();
  for (const CString& name : {other, lower}) {
    d.SetCurRow(d.FindRow(IDP_CORVEL_LEFT));
    d.SetItemValue(row, name);
    ExpectMessageBox(IDOK, std::string("表單中已有另一個物件名為 ") + other.GetString());
    EXPECT_FALSE(d.DoApply()) << name.GetString();
    EXPECT_EQ(PendingMessageBoxes(), 0u);
    EXPECT_EQ(d.GetCurRow(), row);
    EXPECT_EQ(V().GetOb(1)->GetCode(), own);
    EXPECT_EQ(Archive(), before);
    EXPECT_FALSE(V().UndoStack().CanUndo());
  }
  d.SetItemValue(row, "Total");
  EXPECT_TRUE(d.DoApply());
  EXPECT_EQ(ShownMessageBoxes().size(), 2u);
  EXPECT_EQ(V().GetOb(1)->GetCode(), CString("Total"));
  Check();
}

TEST_F(PropertyDlgTest, Screenshot) {
  Open(CSize(640, 480), {{20, 20, 160, 44}, {20, 60, 160, 84}});
  CArray<INT_PTR, INT_PTR> sel;
  sel.Add(0);
  sel.Add(1);
  V().SelectIndices(sel);
  CVyrPropertyDlg& d = OpenDlg();
  d.SetCurRow(d.FindRow(IDP_CORVEL_BACKCOLOR));
  AfxPumpMessages();
  const QString out = qEnvironmentVariable("ORLUND_SHOT_DIR", QStringLiteral("/tmp"));
  d.GetQWidget()->window()->grab().save(out + "/vyr-propdlg-multi.png");
  sel.RemoveAll();
  V().SelectIndices(sel);
  d.SetPinned(TRUE);
  CVyrPropertyDlg& form = OpenDlg();
  form.SetCurRow(form.FindRow(IDP_CORVEL_SCROLLBARS));
  AfxPumpMessages();
  form.GetQWidget()->window()->grab().save(out + "/vyr-propdlg-form.png");
}

}  // namespace propertydlgtest
