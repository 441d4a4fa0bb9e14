// The run view: live controls made before PreInitialize, notifications to
// CtrlEvent, messages to RerouteWndMsg, presses to DoMouseDown before the
// control, tab order by the object array, and restyling of live windows.
#include <QApplication>
#include <QFile>
#include <QRegularExpression>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <climits>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "FormLibSupport.h"
#include "ui/CreateContext.h"
#include "ui/DC.h"
#include "ui/Edit.h"
#include "ui/FrameIds.h"
#include "ui/ModalResponder.h"
#include "ui/MsgCrackers.h"
#include "ui/PrintInfo.h"
#include "velmora/CorvelView.h"
#include "win32/MessageBoxResponder.h"

namespace {
using Log = std::vector<std::string>;
Log g_log;

std::string Hex(UINT n) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%X", n);
  return buf;
}

// Control objects that write what reaches them.
class CLogEdit : public CEditCtrlOb {
public:
  int CtrlEvent(int nEvent, int nCode) override {
    g_log.push_back(std::string(GetCode()) + " event " + Hex(UINT(nEvent)) + ":" + Hex(UINT(nCode)));
    return 0;
  }
  LRESULT RerouteWndMsg(UINT message, WPARAM wParam, LPARAM) override {
    // WM_SETFOCUS carries the window that lost the focus: not logged.
    if (message == WM_SETFOCUS) g_log.push_back(std::string(GetCode()) + " msg 7");
    if (message == WM_KEYDOWN) g_log.push_back(std::string(GetCode()) + " msg " + Hex(message) + ":" + Hex(UINT(wParam)));
    return 0;
  }
};
class CLogButton : public CBtnRteOb {
public:
  int CtrlEvent(int nEvent, int nCode) override {
    g_log.push_back(std::string(GetCode()) + " event " + Hex(UINT(nEvent)) + ":" + Hex(UINT(nCode)));
    return 0;
  }
};
class CLogList : public CListCtrlOb {
public:
  LRESULT RerouteWndMsg(UINT message, WPARAM wParam, LPARAM) override {
    if (message >= WM_USER) g_log.push_back(std::string(GetCode()) + " msg " + Hex(message) + ":" + Hex(UINT(wParam)));
    return 0;
  }
};

class CTestRunView : public CCorvelRunView {
public:
  BOOL m_bSwallow = FALSE;
  std::vector<std::string> m_atPreInit;  // window classes at PreInitialize
  void PreInitialize() override {
    for (INT_PTR i = 0; i < GetObCount(); ++i) {
      auto* p = DYNAMIC_DOWNCAST(CCorvelCtrl, GetOb(i));
      char name[64] = "-";
      if (p && p->GetCtrlWnd()) ::GetClassName(p->GetCtrlWnd()->GetSafeHwnd(), name, sizeof name);
      m_atPreInit.push_back(name);
    }
  }
  BOOL DoMouseDown(CCorvelOb* pOb, int nButton, UINT, CPoint) override {
    g_log.push_back(std::string(pOb->GetCode()) + " down " + std::to_string(nButton));
    return m_bSwallow;
  }
};

template <class T>
T* Make(LPCTSTR code, CRect rc, DWORD style1 = CS_CORVEL_TABSTOP | CS_CORVEL_BORDER) {
  auto* p = new T;
  p->SetCode(code, -1);
  p->SetRect(rc);
  if (auto* c = DYNAMIC_DOWNCAST(CCorvelCtrl, p)) c->m_dwStyle = style1;
  return p;
}

class RunViewTest : public ::testing::Test {
protected:
  void SetUp() override {
    g_log.clear();
    // A modal box the test did not script fails the test instead of waiting.
    CModalResponder::Install([](const CString& what) { ADD_FAILURE() << what.GetString(); });
    SetUnexpectedMessageBoxHandler([](const std::string& what) { ADD_FAILURE() << what; });
    m_doc.m_bAutoDelete = FALSE;  // on the stack
    m_doc.SetViewOb(new CCorvelViewOb);
    m_doc.GetViewOb()->m_nWidth = 400;
    m_doc.GetViewOb()->m_nHeight = 300;
    m_doc.SetFrameOb(new CCorvelFrameOb);
    ASSERT_TRUE(m_parent.CreateEx(0, nullptr, "form", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 420, 320), nullptr, 0));
  }
  void Open() {
    CCreateContext ctx;
    ctx.m_pCurrentDoc = &m_doc;
    m_view = new CTestRunView;
    ASSERT_TRUE(m_view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 300), &m_parent, 1, &ctx));
    m_view->OnInitialUpdate();
    AfxPumpMessages();
  }
  void TearDown() override {
    m_parent.DestroyWindow();
    AfxPumpMessages();
    EXPECT_EQ(CModalResponder::Pending(), 0) << "scripted modal answers were not used";
    CModalResponder::Uninstall();
    SetUnexpectedMessageBoxHandler(nullptr);
  }
  QWidget* Widget(CCorvelOb* p) { return static_cast<CCorvelCtrl*>(p)->GetCtrlWnd()->GetQWidget(); }

  CCorvelDoc m_doc;
  CWnd m_parent;
  CTestRunView* m_view = nullptr;
};

// A picture the library refuses to show is told once, when the form is
// shown, naming the form and the object; showing it again (a change of
// mode) tells nothing more.
TEST_F(RunViewTest, APictureTooLargeIsToldOnceNamingTheFormAndTheObject) {
  auto* pic = Make<CBitmapOb>("Photo", CRect(10, 10, 210, 160));
  SetHalvesPicture(*pic, 5600, 5600);
  m_doc.AddOb(pic);
  m_doc.AddOb(Make<CEditCtrlOb>("Edit", CRect(220, 10, 300, 32)));
  m_doc.SetTitle("Hostile.vyr");
  ExpectMessageBox(IDOK, "Hostile.vyr 的下列物件無法顯示：\n\nPhoto：圖片有 5600 × 5600 像素");
  Open();
  EXPECT_EQ(PendingMessageBoxes(), 0u);
  m_view->SetEditMode(!m_view->IsEditMode());
  m_view->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}

// A picture whose pixels turn out unreadable only when it is painted is
// told once that paint is over, as a refusal found at opening is.
TEST_F(RunViewTest, APictureFoundUnreadableWhenPaintedIsTold) {
  auto* pic = Make<CBitmapOb>("Photo", CRect(10, 10, 74, 74));
  SetHalvesPicture(*pic, 64, 64);
  const QByteArray png(reinterpret_cast<const char*>(pic->m_data.GetData()), int(pic->m_data.GetSize()));
  const qsizetype nPixels = png.indexOf("IDAT") + 4;
  std::memset(pic->m_data.GetData() + nPixels, 0xA5, size_t(pic->m_data.GetSize() - nPixels - 12));
  m_doc.AddOb(pic);
  m_doc.SetTitle("Cut.vyr");
  ExpectMessageBox(IDOK, "Cut.vyr 的下列物件無法顯示：\n\nPhoto：圖片的內容無法讀取。");
  Open();
  m_view->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  AfxPumpMessages();
  EXPECT_EQ(PendingMessageBoxes(), 0u);
  m_view->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  AfxPumpMessages();
}

// Counts its paints.
class CCountedOb : public CCorvelOb {
public:
  int m_nPaints = 0;
  void Paint(CDC* pDC) override {
    ++m_nPaints;
    CCorvelOb::Paint(pDC);
  }
};

// Objects wholly outside what is painted cost nothing, on the screen and on
// a page: only those the paint reaches are painted.
TEST_F(RunViewTest, OnlyObjectsThePaintReachesArePainted) {
  auto* pNear = Make<CCountedOb>("Near", CRect(10, 10, 100, 40));
  auto* pFar = Make<CCountedOb>("Far", CRect(30000, 10, 32000, 32000));
  auto* pBelow = Make<CCountedOb>("Below", CRect(10, 200, 100, 240));
  m_doc.AddOb(pNear);
  m_doc.AddOb(pFar);
  m_doc.AddOb(pBelow);
  Open();
  m_view->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  EXPECT_GT(pNear->m_nPaints, 0);
  EXPECT_GT(pBelow->m_nPaints, 0);
  EXPECT_EQ(pFar->m_nPaints, 0);
  // Only the top of the window painted again.
  const int nBelow = pBelow->m_nPaints;
  CRect top(0, 0, 400, 60);
  m_view->RedrawWindow(&top, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  EXPECT_EQ(pBelow->m_nPaints, nBelow);
  // A page that shows its top part only (a zoomed preview).
  CDC dc;
  dc.CreateCompatibleDC(nullptr);
  CBitmap bmp;
  bmp.CreateCompatibleBitmap(&dc, 400, 300);
  CBitmap* pOld = dc.SelectObject(&bmp);
  dc.IntersectClipRect(0, 0, 400, 100);
  const int nNear = pNear->m_nPaints;
  m_view->OnPrint(&dc, nullptr);
  EXPECT_EQ(pNear->m_nPaints, nNear + 1);
  EXPECT_EQ(pBelow->m_nPaints, nBelow);
  EXPECT_EQ(pFar->m_nPaints, 0);
  dc.SelectObject(pOld);
}

TEST_F(RunViewTest, EveryControlKindIsLiveBeforePreInitializeAndLaterAddsAtOnce) {
  m_doc.AddOb(Make<CTextOb>("Label", CRect(10, 10, 80, 30)));
  m_doc.AddOb(Make<CEditCtrlOb>("Edit", CRect(90, 10, 200, 32)));
  m_doc.AddOb(Make<CMLEditOb>("Memo", CRect(90, 40, 200, 80)));
  m_doc.AddOb(Make<CComboRt>("Combo", CRect(210, 10, 300, 32)));
  m_doc.AddOb(Make<CListBoxRt>("List", CRect(210, 40, 300, 100)));
  m_doc.AddOb(Make<CCheckRt>("Check", CRect(10, 110, 100, 130)));
  m_doc.AddOb(Make<CRadioRt>("Radio", CRect(10, 140, 100, 160)));
  m_doc.AddOb(Make<CSpinnerRt>("Spin", CRect(110, 110, 130, 140)));
  m_doc.AddOb(Make<CBtnRteOb>("Button", CRect(140, 110, 220, 135)));
  m_doc.AddOb(Make<CListCtrlOb>("ListCtrl", CRect(10, 170, 300, 260)));
  Open();
  EXPECT_EQ(m_view->m_atPreInit, (std::vector<std::string>{"-", "EDIT", "EDIT", "COMBOBOX", "LISTBOX", "BUTTON",
                                                              "BUTTON", "msctls_updown32", "BUTTON", "SysListView32"}));
  EXPECT_FALSE(m_view->IsEditMode());
  // Windows sit over the objects' rectangles, ids differ, and the classes
  // answer to the type test.
  auto* edit = static_cast<CCorvelCtrl*>(m_view->GetObByCode("Edit"));
  CRect rc;
  edit->GetCtrlWnd()->GetWindowRect(&rc);
  m_view->ScreenToClient(&rc);
  EXPECT_EQ(rc, CRect(90, 10, 200, 32));
  EXPECT_NE(m_view->GetCtrlWndID(edit), m_view->GetCtrlWndID(m_view->GetObByCode("Memo")));
  EXPECT_TRUE(CCorvelRunView::IsCtrlType(static_cast<CCorvelCtrl*>(m_view->GetObByCode("Combo"))->GetCtrlWnd(), "combobox"));

  auto* late = Make<CEditCtrlOb>("Late", CRect(310, 10, 390, 32));
  m_view->Add(late);
  ASSERT_NE(late->GetCtrlWnd(), nullptr);
  EXPECT_EQ(m_view->ObToIdx(late), 10);
  EXPECT_EQ(late->GetParentView(), m_view);
  m_view->DeleteObject(m_view->ObToIdx(late));
  EXPECT_EQ(m_view->GetObByCode("Late"), nullptr);
}

TEST_F(RunViewTest, NotificationsAndMessagesReachTheirObjects) {
  m_doc.AddOb(Make<CLogEdit>("E", CRect(10, 10, 120, 32)));
  m_doc.AddOb(Make<CLogButton>("B", CRect(10, 40, 120, 64)));
  m_doc.AddOb(Make<CLogList>("L", CRect(10, 70, 200, 160)));
  Open();
  auto* edit = static_cast<CCorvelCtrl*>(m_view->GetObByCode("E"));
  edit->GetCtrlWnd()->SetFocus();
  edit->GetCtrlWnd()->SetWindowText("x");
  QTest::keyClick(Widget(edit), Qt::Key_A);
  QTest::mouseClick(Widget(m_view->GetObByCode("B")), Qt::LeftButton);
  static_cast<CCorvelCtrl*>(m_view->GetObByCode("L"))->GetCtrlWnd()->PostMessage(WM_USER + 110, 7, 0);
  AfxPumpMessages();
  auto has = [](const std::string& s) { return std::find(g_log.begin(), g_log.end(), s) != g_log.end(); };
  EXPECT_TRUE(has("E event 111:100")) << "EN_SETFOCUS";
  EXPECT_TRUE(has("E event 111:300")) << "EN_CHANGE";
  EXPECT_TRUE(has("E msg 7")) << "WM_SETFOCUS";
  EXPECT_TRUE(has("E msg 100:41")) << "WM_KEYDOWN 'A'";
  EXPECT_TRUE(has("B event 111:0")) << "BN_CLICKED";
  EXPECT_TRUE(has("L msg 46E:7")) << "the posted list message";
  // The button's press went to the view first.
  auto down = std::find(g_log.begin(), g_log.end(), "B down 1");
  auto click = std::find(g_log.begin(), g_log.end(), "B event 111:0");
  EXPECT_LT(down, click);
}

TEST_F(RunViewTest, DoMouseDownCanSwallowThePress) {
  m_doc.AddOb(Make<CLogButton>("B", CRect(10, 40, 120, 64)));
  Open();
  m_view->m_bSwallow = TRUE;
  QTest::mouseClick(Widget(m_view->GetObByCode("B")), Qt::LeftButton);
  AfxPumpMessages();
  EXPECT_EQ(g_log, (Log{"B down 1"}));
}

TEST_F(RunViewTest, TabFollowsTheObjectArrayOverTabStops) {
  // Array order differs from the screen order; the middle edit takes no
  // tab stop, the last is hidden.
  m_doc.AddOb(Make<CLogEdit>("C", CRect(10, 100, 120, 122)));
  m_doc.AddOb(Make<CLogEdit>("NoStop", CRect(10, 70, 120, 92), CS_CORVEL_BORDER));
  m_doc.AddOb(Make<CLogEdit>("A", CRect(10, 10, 120, 32)));
  m_doc.AddOb(Make<CLogEdit>("Hidden", CRect(10, 130, 120, 152)));
  static_cast<CCorvelOb*>(m_doc.GetOb(3))->SetVisibleEx(0L);
  Open();
  auto focusCode = [&] {
    CCorvelCtrl* p = m_view->ObFromCtrlWnd(CWnd::GetFocus());
    return p ? std::string(p->GetCode()) : std::string("-");
  };
  ASSERT_TRUE(m_view->ReassignFocus(-1, 0));
  EXPECT_EQ(focusCode(), "C");
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_EQ(focusCode(), "A");
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_EQ(focusCode(), "C");
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
  EXPECT_EQ(focusCode(), "A");
}

TEST_F(RunViewTest, LiveWindowsFollowRectStateAndZoom) {
  m_doc.AddOb(Make<CEditCtrlOb>("E", CRect(10, 10, 110, 30)));
  Open();
  auto* edit = static_cast<CCorvelCtrl*>(m_view->GetObByCode("E"));
  CWnd* w = edit->GetCtrlWnd();
  auto clientRect = [&] {
    CRect rc;
    w->GetWindowRect(&rc);
    m_view->ScreenToClient(&rc);
    return rc;
  };
  edit->SetRect(CRect(20, 40, 140, 62));
  EXPECT_EQ(clientRect(), CRect(20, 40, 140, 62));
  edit->SetVisibleEx(0L);
  EXPECT_FALSE(w->IsWindowVisible());
  edit->SetVisibleEx(1L);
  edit->SetEnableEx(0L);
  EXPECT_TRUE(w->IsWindowVisible());
  EXPECT_FALSE(w->IsWindowEnabled());
  m_view->SetZoom(200);
  EXPECT_EQ(clientRect(), CRect(40, 80, 280, 124));
  EXPECT_EQ(m_view->ClientToDoc(CPoint(40, 80)), CPoint(20, 40));
  EXPECT_EQ(m_view->GetTotalSize(), CSize(800, 600));
}

// Counts pixels of rc in the widget's picture near colour c.
int PixelsNear(const QImage& img, const QRect& rc, QColor c) {
  int n = 0;
  for (int y = rc.top(); y <= rc.bottom(); ++y)
    for (int x = rc.left(); x <= rc.right(); ++x) {
      QColor p = img.pixelColor(x, y);
      n += std::abs(p.red() - c.red()) + std::abs(p.green() - c.green()) + std::abs(p.blue() - c.blue()) < 60;
    }
  return n;
}

TEST_F(RunViewTest, LiveControlsTakeTheirObjectsColours) {
  auto* edit = Make<CEditCtrlOb>("E", CRect(10, 10, 150, 34));
  edit->SetText("WWWWWWWW");
  auto* check = Make<CCheckRt>("C", CRect(10, 50, 150, 74), CS_CORVEL_TABSTOP);
  check->SetText("WWWWWWWW");
  for (CCorvelOb* p : {static_cast<CCorvelOb*>(edit), static_cast<CCorvelOb*>(check)}) {
    LOGFONT lf;
    p->GetFont(&lf);
    lf.lfHeight = -16;
    lf.lfWeight = FW_BOLD;
    p->SetFont(&lf);
    p->SetColor(RGB(200, 0, 0));
    p->SetBkgndColor(RGB(255, 255, 0));
    m_doc.AddOb(p);
  }
  Open();
  for (CCorvelOb* p : {static_cast<CCorvelOb*>(edit), static_cast<CCorvelOb*>(check)}) {
    SCOPED_TRACE(std::string(p->GetCode()));
    QWidget* w = Widget(p);
    QImage img = w->grab().toImage();
    QRect inner = img.rect().adjusted(3, 3, -3, -3);
    EXPECT_GT(PixelsNear(img, inner, Qt::yellow), inner.width() * inner.height() / 3) << "background";
    EXPECT_GT(PixelsNear(img, inner, QColor(200, 0, 0)), 30) << "text";
    // A colour set later shows at the next paint.
    p->SetBkgndColor(RGB(0, 255, 255));
    p->SetColor(RGB(0, 0, 200));
    img = w->grab().toImage();
    EXPECT_GT(PixelsNear(img, inner, Qt::cyan), inner.width() * inner.height() / 3) << "new background";
    EXPECT_GT(PixelsNear(img, inner, QColor(0, 0, 200)), 30) << "new text";
    EXPECT_EQ(PixelsNear(img, inner, Qt::yellow), 0) << "old background";
  }
}
}  // namespace

namespace {
// A small form of each look: labels, edits, combo, buttons, check box, list
// view, a rotated text and a rectangle round them all.
void BuildSampleForm(CCorvelDoc& doc) {
  auto label = [&](LPCTSTR code, LPCTSTR text, CRect rc) {
    auto* t = Make<CTextOb>(code, rc);
    t->SetText(text);
    doc.AddOb(t);
  };
  auto* frame = Make<CRectOb>("Frame", CRect(8, 8, 372, 252));
  doc.AddOb(frame);
  label("L1", "Name", CRect(20, 20, 90, 42));
  auto* name = Make<CEditCtrlOb>("Name", CRect(100, 20, 260, 42));
  name->SetText("Ada Lovelace");
  doc.AddOb(name);
  label("L2", "Notes", CRect(20, 50, 90, 72));
  auto* notes = Make<CMLEditOb>("Notes", CRect(100, 50, 260, 94));
  notes->SetText("two lines\r\nof notes");
  doc.AddOb(notes);
  label("L3", "Kind", CRect(20, 102, 90, 124));
  auto* kind = Make<CComboRt>("Kind", CRect(100, 102, 260, 126));
  kind->SetText("Customer");
  doc.AddOb(kind);
  auto* active = Make<CCheckRt>("Active", CRect(100, 132, 220, 152), CS_CORVEL_TABSTOP);
  active->SetText("Active");
  doc.AddOb(active);
  doc.AddOb(Make<CListCtrlOb>("Rows", CRect(20, 160, 300, 240)));
  auto* side = Make<CTextOb>("Side", CRect(340, 20, 364, 150));
  side->SetText("Rotated");
  side->m_nRotation = 900;
  doc.AddOb(side);
  auto* ok = Make<CBtnRteOb>("Ok", CRect(270, 20, 330, 44));
  ok->SetText("OK");
  doc.AddOb(ok);
  auto* search = Make<CBtnRteOb>("Search", CRect(270, 52, 330, 76));
  search->SetText("Search");
  doc.AddOb(search);
}

bool Dark(const QImage& img, int x, int y) { return QColor(img.pixel(x, y)).lightness() < 110; }

int DarkPixels(const QImage& img, const CRect& rc) {
  int dark = 0;
  for (int y = rc.top; y < rc.bottom; ++y)
    for (int x = rc.left; x < rc.right; ++x)
      if (Dark(img, x, y)) ++dark;
  return dark;
}

// The bounds of the dark pixels inside rc (empty when there are none).
CRect DarkBounds(const QImage& img, const CRect& rc) {
  CRect b(INT_MAX, INT_MAX, INT_MIN, INT_MIN);
  for (int y = rc.top; y < rc.bottom; ++y)
    for (int x = rc.left; x < rc.right; ++x)
      if (Dark(img, x, y)) b = CRect(std::min<int>(b.left, x), std::min<int>(b.top, y), std::max<int>(b.right, x + 1), std::max<int>(b.bottom, y + 1));
  return b.left == INT_MAX ? CRect() : b;
}

// The rectangle's four edges are dark along their whole length (rc in
// image pixels, right and bottom exclusive).
void ExpectFourEdges(const QImage& img, const CRect& rc) {
  int top = 0, bottom = 0, left = 0, right = 0;
  for (int x = rc.left; x < rc.right; ++x) {
    top += Dark(img, x, rc.top);
    bottom += Dark(img, x, rc.bottom - 1);
  }
  for (int y = rc.top; y < rc.bottom; ++y) {
    left += Dark(img, rc.left, y);
    right += Dark(img, rc.right - 1, y);
  }
  EXPECT_EQ(top, rc.Width()) << "top edge";
  EXPECT_EQ(bottom, rc.Width()) << "bottom edge";
  EXPECT_EQ(left, rc.Height()) << "left edge";
  EXPECT_EQ(right, rc.Height()) << "right edge";
}

// Paints the objects' faces into a white image, as printing does.
QImage PaintFaces(const std::vector<CCorvelOb*>& obs, QSize size) {
  QImage img(size, QImage::Format_RGB32);
  img.fill(Qt::white);
  QPainter painter(&img);
  AFX_PRINTER_PAGE pg;
  pg.dpiX = pg.dpiY = 96;
  pg.width = pg.paperWidth = size.width();
  pg.height = pg.paperHeight = size.height();
  CDC dc;
  dc.Attach(AfxCreatePreviewDC(&painter, pg));
  for (CCorvelOb* p : obs) CCorvelRunView::PaintObject(p, &dc);
  ::DeleteDC(dc.Detach());
  return img;
}
}  // namespace

TEST(WindowlessFaceTest, RectangleEdgesAndTurnedTextAreWholeAtEveryZoom) {
  struct Case {
    int zoom;
    LONG rotation;
  } cases[] = {{100, 900}, {150, 900}, {200, 900}, {100, 2700}, {150, 2700}};
  for (const Case& c : cases) {
    SCOPED_TRACE("zoom " + std::to_string(c.zoom) + ", rotation " + std::to_string(c.rotation));
    CRectOb rect;
    rect.SetRect(CRect(8, 8, 72, 152));
    CTextOb turned, flat;
    turned.SetRect(CRect(20, 12, 44, 148));
    flat.SetRect(CRect(80, 12, 240, 36));
    turned.SetText("Rotated");
    flat.SetText("Rotated");
    turned.m_nRotation = c.rotation;
    for (CCorvelOb* p : std::initializer_list<CCorvelOb*>{&rect, &turned, &flat}) p->SetZoom(c.zoom);
    QImage img = PaintFaces({&rect, &turned, &flat}, QSize(500, 340));

    ExpectFourEdges(img, rect.DocToZoom(rect.GetRect()));
    // The turned text is the flat one on its side: as long as the flat one
    // is wide, centred in its rectangle, nothing of it cut.
    CRect box = turned.DocToZoom(turned.GetRect());
    CRect flatInk = DarkBounds(img, flat.DocToZoom(flat.GetRect()));
    CRect ink = DarkBounds(img, box);
    ASSERT_FALSE(flatInk.IsRectEmpty());
    EXPECT_NEAR(ink.Height(), flatInk.Width(), 2);
    EXPECT_NEAR(ink.Width(), flatInk.Height(), 2);
    EXPECT_NEAR(ink.CenterPoint().y, box.CenterPoint().y, 2);
    EXPECT_NEAR(ink.CenterPoint().x, box.CenterPoint().x, 3);
  }
}

TEST_F(RunViewTest, PrintingPaintsEveryVisibleFaceWithoutWindows) {
  BuildSampleForm(m_doc);
  m_doc.GetOb(1)->SetVisibleEx(0L);  // the "Name" label is not printed
  Open();
  QImage page(400, 300, QImage::Format_RGB32);
  page.fill(Qt::white);
  {
    QPainter painter(&page);
    AFX_PRINTER_PAGE pg;
    pg.dpiX = pg.dpiY = 96;
    pg.width = pg.paperWidth = 400;
    pg.height = pg.paperHeight = 300;
    CDC dc;
    dc.Attach(AfxCreatePreviewDC(&painter, pg));
    CPrintInfo info;
    ASSERT_TRUE(m_view->OnPreparePrinting(&info));
    m_view->OnPrint(&dc, &info);
    ::DeleteDC(dc.Detach());
  }
  // The edit's text, the check box, the list's field and the rectangle's
  // edge reached the page although their live windows did not.
  EXPECT_GT(DarkPixels(page, CRect(104, 24, 200, 40)), 20) << "edit text";
  EXPECT_GT(DarkPixels(page, CRect(100, 132, 220, 152)), 20) << "check box";
  ExpectFourEdges(page, CRect(8, 8, 372, 252));
  EXPECT_GT(DarkPixels(page, CRect(340, 20, 364, 150)), 20) << "rotated text";
  EXPECT_EQ(DarkPixels(page, CRect(20, 20, 90, 42)), 0) << "invisible label";
}

namespace {
// A run view that prints as the programs do: the library's preparation,
// then the framework's print box.
class CPrintRunView : public CCorvelRunView {
public:
  BOOL OnPreparePrinting(CPrintInfo* pInfo) override {
    return CCorvelRunView::OnPreparePrinting(pInfo) && DoPreparePrinting(pInfo);
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CPrintRunView, CCorvelRunView)
  ON_COMMAND(ID_FILE_PRINT, CView::OnFilePrint)
END_MESSAGE_MAP()

// The page contents of a PDF file: every stream inflated, concatenated.
QByteArray PdfContents(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  QByteArray pdf = f.readAll(), out;
  for (qsizetype at = 0; (at = pdf.indexOf("stream", at)) >= 0;) {
    qsizetype begin = at + 6;
    if (pdf.mid(begin, 2) == "\r\n") begin += 2;
    else if (pdf.at(begin) == '\n') begin += 1;
    qsizetype end = pdf.indexOf("endstream", begin);
    if (end < 0) break;
    QByteArray body = pdf.mid(begin, end - begin);
    QByteArray sized(4, '\0');
    sized[0] = 0x01;  // a generous size hint: qUncompress wants one first
    QByteArray plain = qUncompress(sized + body);
    out += plain.isEmpty() ? body : plain;
    out += '\n';
    at = end + 9;
  }
  return out;
}

// The colours the pages fill with ("r g b scn" after an RGB colour space).
std::set<COLORREF> FillColours(const QByteArray& contents) {
  std::set<COLORREF> out;
  static const QRegularExpression op("([0-9.]+) ([0-9.]+) ([0-9.]+) scn");
  for (auto it = op.globalMatch(QString::fromLatin1(contents)); it.hasNext();) {
    QRegularExpressionMatch m = it.next();
    auto part = [&](int i) { return BYTE(std::lround(m.captured(i).toDouble() * 255)); };
    out.insert(RGB(part(1), part(2), part(3)));
  }
  return out;
}
}  // namespace

TEST_F(RunViewTest, PrintToPdfShowsTheWindowlessFaces) {
  // Each face shows one colour of its own: fields their background, the
  // check box its text.
  struct Face {
    CCorvelOb* ob;
    COLORREF cr;
    bool text;
    bool printed;
  };
  auto* edit = Make<CEditCtrlOb>("Name", CRect(20, 20, 200, 44));
  edit->SetText("Ada Lovelace");
  auto* combo = Make<CComboRt>("Kind", CRect(20, 60, 200, 84));
  auto* check = Make<CCheckRt>("Active", CRect(20, 100, 200, 124), CS_CORVEL_TABSTOP);
  check->SetText("Active");
  auto* box = Make<CRectOb>("Box", CRect(220, 20, 380, 200));
  box->SetFill(TRUE);
  auto* hidden = Make<CEditCtrlOb>("Hidden", CRect(20, 140, 200, 164));
  hidden->SetVisibleEx(0L);
  const Face faces[] = {{edit, RGB(250, 250, 0), false, true},
                        {combo, RGB(0, 250, 250), false, true},
                        {check, RGB(250, 0, 250), true, true},
                        {box, RGB(0, 125, 0), false, true},
                        {hidden, RGB(0, 0, 250), false, false}};
  for (const Face& f : faces) {
    if (f.text) f.ob->SetColor(f.cr);
    else f.ob->SetBkgndColor(f.cr);
    m_doc.AddOb(f.ob);
  }
  CCreateContext ctx;
  ctx.m_pCurrentDoc = &m_doc;
  auto* view = new CPrintRunView;
  ASSERT_TRUE(view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 300), &m_parent, 1, &ctx));
  view->OnInitialUpdate();
  AfxPumpMessages();
  ASSERT_NE(edit->GetCtrlWnd(), nullptr);  // live windows, yet their faces print

  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QString pdf = dir.filePath("form.pdf");
  CModalResponder::ExpectCommonDialog("print", [&](CCommonDialogRequest& r) {
    r.chosen = {CString(pdf.toStdString().c_str())};
    return TRUE;
  });
  view->SendMessage(WM_COMMAND, ID_FILE_PRINT);
  QByteArray contents = PdfContents(pdf);
  ASSERT_FALSE(contents.isEmpty());
  std::set<COLORREF> colours = FillColours(contents);
  for (const Face& f : faces) {
    SCOPED_TRACE(std::string(f.ob->GetCode()));
    EXPECT_EQ(colours.count(f.cr), f.printed ? 1u : 0u);
  }
}

namespace {
// A view that anchors its objects as the programs do in their OnSize: an
// object with a horizontal stretching field keeps its right margin.
class CAnchorRunView : public CCorvelRunView {
public:
  int m_sizes = 0;
  afx_msg void OnSize(UINT nType, int cx, int cy) {
    CCorvelRunView::OnSize(nType, cx, cy);
    ++m_sizes;
    for (INT_PTR i = 0; i < GetObCount(); ++i) {
      CCorvelOb* pOb = GetOb(i);
      if (!pOb->m_nFlexHorz) continue;
      CRect rc = pOb->GetRect();
      rc.OffsetRect(cx - pOb->m_nFlexHorz - rc.right, 0);
      pOb->SetRect(rc);
    }
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CAnchorRunView, CCorvelRunView)
  ON_WM_SIZE()
END_MESSAGE_MAP()
}  // namespace

TEST_F(RunViewTest, OnSizeOverrideMovesObjectsAndTheirWindows) {
  auto* ok = Make<CBtnRteOb>("Ok", CRect(300, 10, 380, 34));
  ok->SetText("OK");
  ok->m_nFlexHorz = 20;  // right margin kept by the override
  auto* mark = Make<CRectOb>("Mark", CRect(300, 50, 380, 90));
  mark->m_nFlexHorz = 20;
  auto* name = Make<CEditCtrlOb>("Name", CRect(10, 10, 200, 34));
  for (CCorvelOb* p : {static_cast<CCorvelOb*>(ok), static_cast<CCorvelOb*>(mark), static_cast<CCorvelOb*>(name)})
    m_doc.AddOb(p);
  CCreateContext ctx;
  ctx.m_pCurrentDoc = &m_doc;
  auto* view = new CAnchorRunView;
  ASSERT_TRUE(view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 300), &m_parent, 1, &ctx));
  view->OnInitialUpdate();
  AfxPumpMessages();

  view->MoveWindow(0, 0, 500, 300);
  AfxPumpMessages();
  EXPECT_GT(view->m_sizes, 0);
  CRect client;
  view->GetClientRect(&client);
  ASSERT_EQ(client.Width(), 500);
  EXPECT_EQ(ok->GetRect(), CRect(400, 10, 480, 34));
  EXPECT_EQ(mark->GetRect(), CRect(400, 50, 480, 90));
  // The library never moves an object by itself.
  EXPECT_EQ(name->GetRect(), CRect(10, 10, 200, 34));
  CRect wnd;
  ok->GetCtrlWnd()->GetWindowRect(&wnd);
  view->ScreenToClient(&wnd);
  EXPECT_EQ(wnd, CRect(400, 10, 480, 34));
  // The windowless rectangle is painted where it now lies.
  QImage shot = view->GetQWidget()->grab().toImage();
  ExpectFourEdges(shot, CRect(400, 50, 480, 90));
  EXPECT_EQ(DarkPixels(shot, CRect(300, 50, 380, 90)), 0);
}

TEST_F(RunViewTest, FormLargerThanTheViewScrollsToItsFarEdges) {
  BuildSampleForm(m_doc);
  Open();
  m_view->MoveWindow(0, 0, 300, 200);
  AfxPumpMessages();
  // Both bars show and narrow the client.
  int visibleBars = 0;
  for (QScrollBar* bar : m_view->GetFrameQWidget()->findChildren<QScrollBar*>(Qt::FindDirectChildrenOnly))
    visibleBars += bar->isVisible();
  EXPECT_EQ(visibleBars, 2);
  CRect client;
  m_view->GetClientRect(&client);
  int sb = ::GetSystemMetrics(SM_CXVSCROLL);
  EXPECT_EQ(client, CRect(0, 0, 300 - sb, 200 - sb));
  m_view->ScrollToPosition(CPoint(1000, 1000));
  AfxPumpMessages();
  EXPECT_EQ(m_view->GetScrollPosition(), CPoint(400 - client.Width(), 300 - client.Height()));
  QImage shot = m_view->GetQWidget()->grab().toImage();
  CPoint far = m_view->DocToClient(CPoint(371, 251));
  ASSERT_TRUE(client.PtInRect(far));
  int right = 0, bottom = 0;
  for (int y = 0; y < far.y; ++y) right += Dark(shot, far.x, y);
  for (int x = 0; x < far.x; ++x) bottom += Dark(shot, x, far.y);
  EXPECT_EQ(right, far.y) << "right edge";
  EXPECT_EQ(bottom, far.x) << "bottom edge";
}

TEST_F(RunViewTest, SampleFormScreenshot) {
  BuildSampleForm(m_doc);
  Open();
  auto* rows = static_cast<CCorvelCtrl*>(m_view->GetObByCode("Rows"));
  auto* list = static_cast<CListCtrl*>(rows->GetCtrlWnd());
  list->InsertColumn(0, "Name", LVCFMT_LEFT, 120);
  list->InsertColumn(1, "City", LVCFMT_LEFT, 120);
  list->InsertItem(0, "Ada");
  list->SetItemText(0, 1, "London");
  list->InsertItem(1, "Grace");
  list->SetItemText(1, 1, "New York");
  AfxPumpMessages();
  QImage shot = m_view->GetFrameQWidget()->grab().toImage();
  ASSERT_FALSE(shot.isNull());
  QString path = QCoreApplication::applicationDirPath() + "/flib3-form.png";
  ASSERT_TRUE(shot.save(path));
  std::printf("screenshot: %s (%dx%d)\n", path.toUtf8().constData(), shot.width(), shot.height());
  // The whole form fits: no bar, every edge of the rectangle, the turned
  // text centred in its rectangle with nothing over it.
  CRect client;
  m_view->GetClientRect(&client);
  EXPECT_EQ(client, CRect(0, 0, 400, 300));
  ExpectFourEdges(shot, CRect(8, 8, 372, 252));
  EXPECT_GT(DarkPixels(shot, CRect(20, 20, 90, 42)), 10) << "label";
  CRect ink = DarkBounds(shot, CRect(340, 20, 364, 150));
  EXPECT_GT(ink.Height(), 40) << "rotated text";
  EXPECT_NEAR(ink.CenterPoint().y, 85, 2) << "rotated text";
}

namespace {
TEST_F(RunViewTest, TheSpinnerFollowsItsExpressionsAndValueVariableAfterEachEvent) {
  auto* spin = Make<CSpinnerRt>("Spin", CRect(110, 110, 130, 140));
  spin->m_strMinEq = "2";
  spin->m_strMaxEq = "Top";
  spin->m_lValueID = 9;
  m_doc.AddOb(spin);
  m_doc.AddOb(Make<CBtnRteOb>("Button", CRect(140, 110, 220, 135)));
  CCorvelServer server;
  server.SetVarName(1, 0, "Top")->m_lValue = 30;
  server.GetVar(9, 0)->m_lValue = 12;
  spin->AttachServer(&server);
  Open();
  CWnd* w = spin->GetCtrlWnd();
  ASSERT_NE(w, nullptr);
  int lo = 0, hi = 0;
  w->SendMessage(UDM_GETRANGE32, WPARAM(&lo), LPARAM(&hi));
  EXPECT_EQ(lo, 2);
  EXPECT_EQ(hi, 30) << "the range the expressions give once the windows exist";
  EXPECT_EQ(int(w->SendMessage(UDM_GETPOS32)), 12);
  // A variable changes in a control's event: after it the spinner shows
  // the new range, value and enable state.
  server.FindVar("Top")->m_lValue = 50;
  server.GetVar(9, 0)->m_lValue = 40;
  server.GetVar(9, 0)->m_bEnable = FALSE;
  QTest::mouseClick(Widget(m_view->GetObByCode("Button")), Qt::LeftButton);
  AfxPumpMessages();
  w->SendMessage(UDM_GETRANGE32, WPARAM(&lo), LPARAM(&hi));
  EXPECT_EQ(hi, 50);
  EXPECT_EQ(int(w->SendMessage(UDM_GETPOS32)), 40);
  EXPECT_FALSE(w->IsWindowEnabled());
  spin->AttachServer(nullptr);
}
}  // namespace
