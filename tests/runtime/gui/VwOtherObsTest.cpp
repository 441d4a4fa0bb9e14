// Check boxes, list boxes, labels and the form frame of the user program.
#include <QImage>
#include <QPainter>
#include <QTest>

#include "../../trimvel/FormLibSupport.h"
#include "RecordingView.h"
#include "RuntimeGuiTest.h"
#include "designer/VwObs.h"
#include "runtime/VwOtherObs.h"
#include "runtime/VyrFrame.h"
#include "ui/CreateContext.h"
#include "ui/ListBox.h"
#include "velmora/VelmoraRes.h"

using namespace orlund;

namespace vw_other_obs_test {

using Calls = std::vector<std::string>;

// Holds a document, a parent window and a recording view. A test adds its objects to m_doc first
// and then calls Open, after which it expects their control windows to exist.
class VwOtherObsTest : public RuntimeGuiTest {
protected:
  void SetUp() override {
    RuntimeGuiTest::SetUp();
    // The document is a member of the fixture, not a heap object, so it must not delete itself
    // when its last view goes.
    m_doc.m_bAutoDelete = FALSE;
    m_doc.SetViewOb(new CCorvelViewOb);
    m_doc.SetFrameOb(new CCorvelFrameOb);
  }
  void TearDown() override {
    // Takes the child view down with it while m_doc still exists, which is why m_view is not
    // deleted by hand.
    m_parent.DestroyWindow();
    RuntimeGuiTest::TearDown();
  }
  // A failed ASSERT in here leaves only this helper, not the calling test, so the tests check
  // GetCtrlWnd themselves before using it.
  void Open() {
    ASSERT_TRUE(m_parent.CreateEx(0, nullptr, "form", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 420, 300), nullptr, 0));
    CCreateContext ctx;
    // The view finds its document through this context while it is being created.
    ctx.m_pCurrentDoc = &m_doc;
    m_view = new CRecordingView;
    ASSERT_TRUE(m_view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 280), &m_parent, 1, &ctx));
    // Called directly because the view is created without a frame that would send the initial
    // update.
    m_view->OnInitialUpdate();
    AfxPumpMessages();
  }

  CCorvelDoc m_doc;
  CWnd m_parent;
  CRecordingView* m_view = nullptr;
};

TEST_F(VwOtherObsTest, ListBoxSelectionRefreshesAndReachesLinkedFormsOnlyWhenItChanges) {
  auto* list = new CVwListBox;
  list->SetCode("Cities", -1);
  list->SetRect(CRect(10, 10, 150, 120));
  // Set before Open, because a list box takes its multi-column style when its window is created.
  list->m_bMultiColumn = 1;
  list->m_pCtrl = new CListBoxCtrl;
  list->m_pCtrl->SetControlID(8);
  list->m_pCtrl->m_refreshList.Add("Streets");
  m_doc.AddOb(list);
  Open();
  ASSERT_NE(list->GetCtrlWnd(), nullptr);
  EXPECT_TRUE(list->GetCtrlWnd()->GetStyle() & LBS_MULTICOLUMN);
  EXPECT_TRUE(list->GetCtrlWnd()->GetStyle() & LBS_NOINTEGRALHEIGHT);
  CVyrColumn column;
  // Id 8 ties the pieces together: the list's descriptor, the column and the key in m_columns all
  // use it.
  column.SetObjectId(8);
  m_view->m_columns[8] = &column;
  CRecordingView linked;
  CStringList target;
  // "S" and "T" come back as the first two arguments of SelectLinkedValue in the linked view's
  // log; the third is the selected text.
  column.AddLinkedControl(&target, &linked, "S", "T");
  m_view->m_openViews.insert(&linked);

  auto* box = static_cast<CListBox*>(list->GetCtrlWnd());
  for (const char* s : {"Bern", "Genf", "Zug"}) box->AddString(s);
  // SetCurSel sends no notification of its own, so the test passes LBN_SELCHANGE on by hand. Index
  // 1 is "Genf".
  box->SetCurSel(1);
  list->CtrlEvent(WM_COMMAND, LBN_SELCHANGE);
  EXPECT_EQ(m_view->log, (Calls{"RefreshControls Streets", "ResetRefreshedControls"}));
  EXPECT_EQ(linked.log, (Calls{"ClearControls 0", "SelectLinkedValue S T Genf", "OnLinkedParentChanged"}));

  m_view->log.clear();
  linked.log.clear();
  // The selection is still index 1, so neither the repeated change nor the double click may
  // refresh or reach the linked view.
  list->CtrlEvent(WM_COMMAND, LBN_SELCHANGE);
  list->CtrlEvent(WM_COMMAND, LBN_DBLCLK);
  EXPECT_TRUE(m_view->log.empty()) << "the same selection does nothing";
  EXPECT_TRUE(linked.log.empty());

  box->SetTopIndex(1);
  // Emptied so that the text checked at the end can only come from PaintCtrl.
  list->SetText("");
  QImage img(200, 150, QImage::Format_RGB32);
  img.fill(Qt::white);
  CDC dc;
  {
    QPainter painter(&img);
    AFX_PRINTER_PAGE pg;
    pg.dpiX = pg.dpiY = 96;
    pg.width = pg.paperWidth = 200;
    pg.height = pg.paperHeight = 150;
    dc.Attach(AfxCreatePreviewDC(&painter, pg));
    list->PaintCtrl(&dc);
    ::DeleteDC(dc.Detach());
  }
  // Painting stores the rows from the top index on, each ended by a line break. If the box does
  // not scroll because its rows fit, the top index stays 0 and all three rows are expected.
  EXPECT_EQ(list->GetText(), CString(box->GetTopIndex() == 1 ? "Genf\r\nZug\r\n" : "Bern\r\nGenf\r\nZug\r\n"));
}

// The flag is written as 1 in both versioned cases but taken over only from version 30; version 31
// leaves it 0. The text that follows shows that the reader found the end of the group each time.
TEST_F(VwOtherObsTest, ListBoxReadsTheMultiColumnFlagOnlyFromItsOwnVersion) {
  struct Case {
    int version;
    LONG flag;
  };
  // Version 0: a list box written without the group.
  for (const Case& c : {Case{30, 1}, Case{31, 0}, Case{0, 0}}) {
    SCOPED_TRACE(c.version);
    CListBoxRt lib;
    lib.SetText("after the group");
    CListBoxCtrl ctrl;
    ctrl.SetControlID(12);
    Bytes bytes = StoreWith([&](CArchive& ar) {
      if (c.version == 0) {
        ctrl.Serialize(ar);
      } else {
        // Lives only in this branch, so the group is finished before the library data is written
        // behind it.
        CVersionInfo vi(ar, &lib, c.version);
        ctrl.Serialize(ar);
        vi.Mark();
        ar << LONG(1);
      }
      lib.Serialize(ar);
    });
    CVwListBox read;
    LoadWith(bytes, [&](CArchive& ar) { read.Serialize(ar); });
    ASSERT_NE(read.m_pCtrl, nullptr);
    EXPECT_EQ(read.GetControlID(), 12);
    EXPECT_EQ(read.m_bMultiColumn, c.flag);
    EXPECT_EQ(read.GetText(), CString("after the group"));
  }
}

TEST_F(VwOtherObsTest, ListBoxOfTheFormToolLoadsWithItsFlag) {
  vyr::CVwListBox written;
  written.m_bMultiColumn = 1;
  written.SetText("items");
  written.GetCtrl()->SetControlID(5);
  Bytes bytes = StoreWith([&](CArchive& ar) { written.Serialize(ar); });
  CVwListBox read;
  LoadWith(bytes, [&](CArchive& ar) { read.Serialize(ar); });
  EXPECT_EQ(read.GetControlID(), 5);
  EXPECT_EQ(read.m_bMultiColumn, 1);
  EXPECT_EQ(read.GetText(), CString("items"));
}

TEST_F(VwOtherObsTest, CheckBoxClickRefreshesNamedControlsAndDuplicatesWithoutDescriptor) {
  auto* check = new CVwCheck;
  check->SetCode("Paid", -1);
  check->SetRect(CRect(10, 10, 150, 34));
  check->SetText("Paid");
  check->m_pCtrl = new CCheckBoxCtrl;
  check->m_pCtrl->SetControlID(4);
  check->m_pCtrl->m_refreshList.Add("Total");
  m_doc.AddOb(check);
  Open();
  ASSERT_NE(check->GetCtrlWnd(), nullptr);
  QWidget* w = check->GetCtrlWnd()->GetQWidget();
  // Clicks near the left edge at half height, where the box itself is drawn.
  QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, QPoint(8, w->height() / 2));
  AfxPumpMessages();
  EXPECT_EQ(m_view->log, (Calls{"ScrollCtrlIntoView Paid", "RefreshControls Total", "ResetRefreshedControls"}))
      << "focus scrolls the box into view, the click refreshes the named lists";
  EXPECT_EQ(check->GetCheck(), 1) << "the click's state is the object's";

  check->SetCheck(0);
  EXPECT_EQ(check->GetCtrlWnd()->SendMessage(BM_GETCHECK), 0) << "the view's state shows in the box";
  check->SetCheck(1);
  // The search state is kept apart from the check state: setting it leaves GetCheck at 1, and the
  // copy below carries both.
  check->SetSearchState(1);
  EXPECT_EQ(check->GetCheck(), 1);
  std::unique_ptr<CVwCheck> copy(static_cast<CVwCheck*>(check->Duplicate()));
  EXPECT_EQ(copy->m_pCtrl, nullptr);
  EXPECT_EQ(copy->GetCheck(), 1);
  EXPECT_EQ(copy->m_nSearchState, 1);

  Bytes stored = StoreWith([&](CArchive& ar) { check->Serialize(ar); });
  EXPECT_TRUE(stored.empty()) << "the user program writes no form archives";
}

// Dark pixels of a label painted into a white image.
CRect InkOf(CVwTextOb& label, QSize size) {
  QImage img(size, QImage::Format_RGB32);
  img.fill(Qt::white);
  {
    // The painter must end before the pixels are read, hence the inner block.
    QPainter painter(&img);
    AFX_PRINTER_PAGE pg;
    pg.dpiX = pg.dpiY = 96;
    pg.width = pg.paperWidth = size.width();
    pg.height = pg.paperHeight = size.height();
    CDC dc;
    dc.Attach(AfxCreatePreviewDC(&painter, pg));
    label.Paint(&dc);
    ::DeleteDC(dc.Detach());
  }
  // Starts inside out, so the first dark pixel sets all four edges. Right and bottom are
  // exclusive: a single dark pixel at (30, 40) gives (30, 40, 31, 41). An image without ink
  // returns the inverted rectangle, whose width is negative.
  CRect ink(size.width(), size.height(), 0, 0);
  for (int y = 0; y < size.height(); ++y)
    for (int x = 0; x < size.width(); ++x)
      if (QColor(img.pixel(x, y)).lightness() < 160) {
        ink.left = std::min<LONG>(ink.left, x);
        ink.top = std::min<LONG>(ink.top, y);
        ink.right = std::max<LONG>(ink.right, x + 1);
        ink.bottom = std::max<LONG>(ink.bottom, y + 1);
      }
  return ink;
}

TEST_F(VwOtherObsTest, LabelTextFollowsAlignmentZoomAndRotation) {
  CVwTextOb label;
  // 200 by 100 pixels with its centre at (120, 70); the limits below follow from these numbers.
  label.SetRect(CRect(20, 20, 220, 120));
  label.SetText("Kunde");
  label.SetAlign(TA_RIGHT);
  CRect right = InkOf(label, QSize(240, 140));
  EXPECT_GT(right.left, 120) << "right-aligned text ends at the right edge";
  EXPECT_GT(right.top, 50) << "and is centred vertically";
  // The text area is the label's rectangle drawn in by one pixel on each side.
  EXPECT_EQ(label.m_rectText, CRect(21, 21, 219, 119));

  label.SetAlign(TA_LEFT);
  label.m_bAlignTop = 1;
  CRect topLeft = InkOf(label, QSize(240, 140));
  EXPECT_LT(topLeft.left, 40);
  EXPECT_LT(topLeft.top, 35);

  label.SetZoom(75);
  CRect shrunk = InkOf(label, QSize(240, 140));
  EXPECT_LT(shrunk.Width(), topLeft.Width());
  // At 75 percent the label's left edge moves from 20 to 15, so no ink may lie further left.
  EXPECT_GE(shrunk.left, 15);

  label.SetZoom(100);
  label.m_bAlignTop = 0;
  label.SetAlign(TA_CENTER);
  // Rotation counts in tenths of a degree: 900 is a quarter turn.
  label.m_nRotation = 900;
  CRect turned = InkOf(label, QSize(240, 140));
  EXPECT_GT(turned.Height(), turned.Width()) << "a turned label runs upwards";
  // The turned text must stay around the label's centre; the 12 pixels allow for letters whose ink
  // is not symmetrical.
  EXPECT_NEAR(turned.CenterPoint().x, 120, 12);
  EXPECT_NEAR(turned.CenterPoint().y, 70, 12);
}

TEST(FormFrameTitleTest, ServerCaptionAndPathFields) {
  CString staticText;
  // The default caption text. It is passed where a case has a null caption, and it must not appear
  // in the title.
  staticText.LoadString(IDS_CORVEL_STATICTEXT);
  struct Case {
    const char* title;
    const char* caption;
    BOOL show;
    const char* expected;
  };
  // Titles with fields are split at tabs or carriage returns, and the server name is not repeated
  // when the second field equals it. In the second case that field is "name", so it stays, and the
  // table, which has no separator after it, is missing from the result. An empty caption is left
  // out even when captions are shown, and "&slash;" becomes a backslash.
  const Case cases[] = {
      {"X\tDEMO\tSALES\tORDERS\t", "Orders", TRUE, "DEMO: Orders: SALES.ORDERS"},
      {"X\tname\towner\ttable", "Orders", FALSE, "DEMO: name: owner."},
      {"X\rDEMO\rSALES\rITEMS\rYNN", "Orders", FALSE, "DEMO: SALES.ITEMS"},
      {"orders.vyr", "Orders", TRUE, "DEMO: Orders: orders.vyr"},
      {"orders.vyr", nullptr, TRUE, "DEMO: orders.vyr"},
      {"X\tDEMO\tHR\tEMPLOYEE\t", "", TRUE, "DEMO: HR.EMPLOYEE"},
      {"X\tDEMO\tA&slash;B\tT\t", "Orders", FALSE, "DEMO: A\\B.T"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    EXPECT_EQ(MakeFormFrameTitle(c.title, "DEMO", c.caption ? CString(c.caption) : staticText, c.show),
              CString(c.expected));
  }
  EXPECT_EQ(MakeFormFrameTitle("orders.vyr", "", "Orders", FALSE), CString(": orders.vyr"))
      << "without a server nothing is cut from the title";
}

}  // namespace vw_other_obs_test
