// The designer's form window as a real window of the started program on the
// offscreen platform: its object bar (tools, pictures, tips, place), the
// ruler and the bar layout kept in the profile, windows opened maximised
// when the last one was, the title, and the switch to preview and back with
// the objects' tips and the document's modified state.
#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "../ui/AppStart.h"
#include "../ui/UiTest.h"
#include "../userapp/forms/CommandState.h"
#include "../win32/TestSupport.h"
#include "commonui/TipWnd.h"
#include "designer/VwObs.h"
#include "formmodel/FormModelHost.h"
#include "formmodel/PanelAttributes.h"
#include "formmodel/VyrDoc.h"
#include "formmodel/VyrDocTemplate.h"
#include "res/vyr/resource.h"
#include "formmodel/TextBoxCtrl.h"
#include "ui/Menu.h"
#include "ui/ControlBar.h"
#include "ui/FrameIds.h"
#include "ui/MessageLoop.h"
#include "ui/MiniDockFrameWnd.h"
#include "ui/PreviewView.h"
#include "ui/ToolBar.h"
#include "ui/GdiObject.h"
#include "velmora/PropOb.h"
#include "velmora/Velmora.h"
#include "velmora/VelmoraRes.h"
#include "vyrapp/MainFrame.h"
#include "vyrapp/VyrApp.h"
#include "vyrapp/VyrFrame.h"
#include "vyrapp/VyrView.h"
#include "win32/MessageBoxResponder.h"

// Qt last: its keyword macros would break the headers above.
#include <QImage>
#include <QPainter>
#include <fstream>

#include <QApplication>
#include <QRubberBand>
#include <QTest>
#include <QWidget>

#include "../ui/RealMessageBoxes.h"

namespace {

using vyr::CVyrFrame;

const char kOptions[] = "Options";

struct OpenForm {
  CVyrDoc* doc = nullptr;
  CVyrView* view = nullptr;
  CVyrFrame* frame = nullptr;
};

class VyrFrameTest : public UiTest {
protected:
  void SetUp() override {
    UiTest::SetUp();
    SetUnexpectedMessageBoxHandler([](const std::string& p) { ADD_FAILURE() << p; });
    Start();
  }
  void TearDown() override {
    Stop();
    EXPECT_EQ(PendingMessageBoxes(), 0u);
    SetUnexpectedMessageBoxHandler(nullptr);
    UiTest::TearDown();
  }

  // The program as a run starts it, new forms on the embedded server.
  void Start() {
    m_app = std::make_unique<CVyrApp>();
    ASSERT_TRUE(StartAppWith(*m_app, "vyr", {}));
    m_app->WriteProfileString(kOptions, "DefaultServer", "DEMO");
  }
  void Stop() {
    if (!m_app) return;
    ShutdownApp(*m_app);
    m_app.reset();
  }

  OpenForm New() {
    OpenForm f;
    f.doc = dynamic_cast<CVyrDoc*>(m_app->m_pDocTemplate->OpenDocumentFile(nullptr));
    if (!f.doc) return f;
    POSITION pos = f.doc->GetFirstViewPosition();
    f.view = dynamic_cast<CVyrView*>(f.doc->GetNextView(pos));
    f.frame = f.view ? dynamic_cast<CVyrFrame*>(f.view->GetParentFrame()) : nullptr;
    Idle();
    return f;
  }
  void Close(OpenForm& f) {
    f.doc->SetModifiedFlag(FALSE);
    f.doc->OnCloseDocument();
    f = OpenForm();
    Idle();
  }

  void Idle() {
    m_app->OnIdle(0);
    AfxPumpMessages();
  }
  vyr::CMainFrame* Main() { return dynamic_cast<vyr::CMainFrame*>(m_app->m_pMainWnd); }
  int Option(const char* name) { return int(m_app->GetProfileInt(kOptions, name, -99)); }

  ScopedConfigDir m_config;
  std::unique_ptr<CVyrApp> m_app;
};

CToolBar* ObjectBar(CVyrFrame* frame) { return dynamic_cast<CToolBar*>(frame->GetObjectBar()); }

CRect SmallFrameRect(CControlBar* bar) {
  CRect rc;
  if (bar->m_pDockFrame) bar->m_pDockFrame->GetWindowRect(&rc);
  return rc;
}

vyr::CVwTextOb* AddText(CVyrView* view, const char* code, CRect rc, const char* tip) {
  auto* ob = new vyr::CVwTextOb;
  ob->SetRect(rc);
  ob->SetText(code);
  ob->SetCode(code, -1);
  ob->SetTipText(tip);
  view->Add(ob);
  return ob;
}

void Command(CWnd* target, UINT id) { target->SendMessage(WM_COMMAND, id, 0); }

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

int CheckOf(CCmdTarget* target, UINT id) {
  enginetest::CCommandState state;
  state.m_nID = id;
  state.DoUpdate(target, TRUE);
  return state.m_nCheck;
}

}  // namespace

TEST_F(VyrFrameTest, ObjectBarToolsPicturesAndTips) {
  OpenForm f = New();
  ASSERT_TRUE(f.frame);
  CToolBar* bar = ObjectBar(f.frame);
  ASSERT_TRUE(bar && bar->m_hWnd);
  // A bar of the main window, floating where the library keeps its place.
  EXPECT_EQ(bar->m_pDockSite, Main());
  EXPECT_EQ(bar->GetDlgCtrlID(), ID_VYR_OBJECT_BAR_CTRL);
  EXPECT_TRUE(bar->IsFloating());
  EXPECT_TRUE(bar->IsVisible());
  // The main window gives it a place at its top right corner, taken onto
  // the screen whole.
  const CRect rcBar = SmallFrameRect(bar);
  EXPECT_EQ(rcBar.top, PlxGetStaticData()->ptObjectBar.y);
  EXPECT_EQ(rcBar.right, std::min(PlxGetStaticData()->ptObjectBar.x + rcBar.Width(), ::GetSystemMetrics(SM_CXVIRTUALSCREEN)));
  EXPECT_EQ(bar->m_dwDockStyle, DWORD(CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT));
  EXPECT_TRUE(bar->GetBarStyle() & CBRS_TOOLTIPS);
  CString caption;
  bar->GetWindowText(caption);
  EXPECT_STREQ(caption, "物件列");

  const struct {
    UINT id;
    const char* tip;
  } tools[] = {{60447, "Select\nSelect"},     {60448, "Text\nText"},
               {60453, "EditBox\nEditBox"},   {60468, "MultiEditBox\nMultiEditBox"},
               {60461, "ComboBox\nComboBox"}, {60467, "ListBox\nListBox"},
               {60474, "ListCtrl\nListCtrl"}, {60454, "Button\nButton"},
               {60465, "Spinner\nSpinner"},   {60462, "Bitmap\nBitmap"},
               {5056, "LOBControl\nLOBControl"}, {60481, "Connector\nConnector"},
               {60450, "Line\nLine"},         {60479, "Freehand\nFreehand"},
               {60473, "Border\nBorder"},     {60471, "Ellipse\nEllipse"},
               {60451, "Frame\nFrame"},       {60480, "Hilite\nHilite"}};
  ASSERT_EQ(bar->GetCount(), int(std::size(tools)));
  for (int i = 0; i < bar->GetCount(); ++i) {
    UINT nID = 0, nStyle = 0;
    int iImage = -1;
    bar->GetButtonInfo(i, nID, nStyle, iImage);
    EXPECT_EQ(nID, tools[i].id) << "button " << i;
    EXPECT_EQ(iImage, i) << "button " << i;
    CString tip;
    EXPECT_TRUE(tip.LoadString(tools[i].id)) << tools[i].id;
    EXPECT_STREQ(tip, tools[i].tip);
  }
  // The picture strip has one 16x15 picture per tool.
  CBitmap strip;
  ASSERT_TRUE(strip.LoadBitmap(CVyrFrame::kObjectBarBitmap));
  BITMAP bm{};
  strip.GetBitmap(&bm);
  EXPECT_EQ(bm.bmWidth, 16 * CVyrFrame::kObjectBarButtons);
  EXPECT_EQ(bm.bmHeight, 15);

  // The frame's object is the designer's, without "WhatsThisHelp".
  CCorvelFrameOb* ob = f.doc->GetFrameOb();
  ASSERT_TRUE(dynamic_cast<vyr::CVyrFrameOb*>(ob));
  EXPECT_EQ(ob->GetPropByID(IDP_CORVEL_WHATSTHISHELP), nullptr);
  CPropOb* width = ob->GetPropByID(IDP_CORVEL_WIDTH);
  EXPECT_NE(width, nullptr);
  delete width;

  // A picture of the form window with its floating bar over the main
  // window, as a person sees them.
  f.view->SetFocus();
  AddText(f.view, "Label1", CRect(20, 20, 140, 40), "");
  f.frame->MoveWindow(0, 0, 420, 260);
  Idle();
  QWidget* main = Main()->GetFrameQWidget();
  ASSERT_TRUE(main);
  // The bar first floats beside the main window: over it for the picture.
  const QPoint corner = main->mapToGlobal(QPoint(0, 0));
  Main()->FloatControlBar(bar, CPoint(corner.x() + 40, corner.y() + 340));
  Idle();
  QImage shot = main->grab().toImage();
  ASSERT_TRUE(bar->m_pDockFrame);
  QWidget* small = bar->m_pDockFrame->GetFrameQWidget();
  ASSERT_TRUE(small);
  const QPoint at = small->mapToGlobal(QPoint(0, 0)) - main->mapToGlobal(QPoint(0, 0));
  {
    QPainter p(&shot);
    p.drawImage(at, small->grab().toImage());
  }
  EXPECT_TRUE(shot.save("/tmp/vyr-form-window.png"));
  Close(f);
}

// Whether a menu or any of its sub-menus carries the command.
bool MenuHas(CMenu* menu, UINT id) {
  for (int i = 0; menu && i < menu->GetMenuItemCount(); ++i)
    if (menu->GetMenuItemID(i) == id || MenuHas(menu->GetSubMenu(i), id)) return true;
  return false;
}

// A control changes its kind from the object-kinds bar, which shows with
// the object bar and goes with it (preview, the last form window closed),
// enables the kinds the selected control can become and changes it with a
// click; the Form menu and the object's context menu carry the same
// commands.
TEST_F(VyrFrameTest, ObjectKindsBarAndMenusChangeTheSelectedControl) {
  CToolBar& bar = Main()->m_wndKindBar;
  EXPECT_FALSE(bar.IsVisible()) << "no form window yet";
  OpenForm f = New();
  ASSERT_TRUE(f.frame);
  EXPECT_TRUE(bar.IsVisible());
  EXPECT_EQ(bar.GetDlgCtrlID(), ID_VYR_OBJECT_COMBO_BAR);
  CString caption;
  bar.GetWindowText(caption);
  EXPECT_STREQ(caption, "物件組合");
  const UINT kinds[] = {ID_VYR_TO_COMBOBOX, ID_VYR_TO_EDITBOX, ID_VYR_TO_LISTBOX, ID_VYR_TO_LISTCTRL,
                        ID_VYR_TO_MULTIEDITBOX};
  ASSERT_EQ(bar.GetCount(), int(std::size(kinds)));
  CMenu form, object;
  ASSERT_TRUE(form.LoadMenu(IDR_VYR_FORM));
  ASSERT_TRUE(object.LoadMenu(IDR_VYR_MENU_OBJECT));
  for (int i = 0; i < bar.GetCount(); ++i) {
    UINT nID = 0, nStyle = 0;
    int iImage = -1;
    bar.GetButtonInfo(i, nID, nStyle, iImage);
    EXPECT_EQ(nID, kinds[i]);
    EXPECT_EQ(iImage, i);
    EXPECT_TRUE(MenuHas(&form, kinds[i])) << kinds[i];
    EXPECT_TRUE(MenuHas(&object, kinds[i])) << kinds[i];
  }
  auto* edit = new vyr::CVwEdit;
  edit->SetCtrl(new CTextBoxCtrl);
  edit->SetRect(CRect(20, 20, 160, 44));
  edit->SetCode("Edit1", -1);
  f.view->Add(edit);
  f.view->Select(edit);
  Idle();
  // An edit box becomes any kind but its own.
  for (int i = 0; i < bar.GetCount(); ++i)
    EXPECT_EQ((bar.GetButtonStyle(i) & TBBS_DISABLED) == 0, kinds[i] != ID_VYR_TO_EDITBOX) << kinds[i];
  QWidget* main = Main()->GetFrameQWidget();
  ASSERT_TRUE(main);
  EXPECT_TRUE(main->grab().toImage().save("/tmp/vyr-kinds-bar.png"));
  CRect rc;
  bar.GetItemRect(2, &rc);
  QTest::mouseClick(bar.GetQWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(rc.CenterPoint().x, rc.CenterPoint().y));
  Idle();
  ASSERT_EQ(f.view->GetSelCount(), 1);
  EXPECT_EQ(f.view->GetSelOb(0)->GetRuntimeClass(), RUNTIME_CLASS(vyr::CVwListBox));
  EXPECT_STREQ(f.view->GetSelOb(0)->GetCode(), "Edit1");
  EXPECT_TRUE(bar.GetButtonStyle(2) & TBBS_DISABLED) << "a list box is one already";
  // Preview takes the bar away with the object bar; editing brings it back.
  f.frame->SendMessage(WM_COMMAND, ID_CORVEL_PREVIEW);
  Idle();
  EXPECT_FALSE(bar.IsVisible());
  f.frame->SendMessage(WM_COMMAND, ID_CORVEL_PREVIEW);
  Idle();
  EXPECT_TRUE(bar.IsVisible());
  Close(f);
  EXPECT_FALSE(bar.IsVisible()) << "no form window left";
}

// Where the developer leaves the bar (floating or docked) and whether the
// ruler shows: kept for the next window, and in the profile for the next
// run.
TEST_F(VyrFrameTest, ObjectBarPlaceAndRulerRemembered) {
  OpenForm f = New();
  ASSERT_TRUE(f.frame);
  EXPECT_FALSE(f.frame->GetRulerFlag());
  CToolBar* bar = ObjectBar(f.frame);
  ASSERT_TRUE(bar && bar->m_pDockFrame);
  bar->m_pDockFrame->SetWindowPos(nullptr, 321, 234, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  Command(f.frame, ID_CORVEL_RULER);
  EXPECT_TRUE(f.frame->GetRulerFlag());
  EXPECT_EQ(Option("Ruler"), 1);
  Close(f);
  EXPECT_EQ(Option("ObjectBarLeft"), 321);
  EXPECT_EQ(Option("ObjectBarTop"), 234);

  // The next window of the run.
  f = New();
  ASSERT_TRUE(f.frame);
  EXPECT_TRUE(f.frame->GetRulerFlag());
  EXPECT_TRUE(f.frame->IsRulerShown());
  EXPECT_EQ(SmallFrameRect(ObjectBar(f.frame)).TopLeft(), CPoint(321, 234));
  // Docked on the left, the next window's bar docks there too.
  Main()->DockControlBar(ObjectBar(f.frame), AFX_IDW_DOCKBAR_LEFT);
  Close(f);
  f = New();
  ASSERT_TRUE(f.frame);
  EXPECT_FALSE(ObjectBar(f.frame)->IsFloating());
  EXPECT_EQ(ObjectBar(f.frame)->GetDockBarID(), UINT(AFX_IDW_DOCKBAR_LEFT));
  Main()->FloatControlBar(ObjectBar(f.frame), CPoint(321, 234));
  Close(f);

  // The next run: the main window gives the bar a place of its own, the
  // profile's wins.
  Stop();
  Start();
  EXPECT_NE(PlxGetStaticData()->ptObjectBar, CPoint(321, 234));
  f = New();
  ASSERT_TRUE(f.frame);
  EXPECT_TRUE(ObjectBar(f.frame)->IsFloating());
  EXPECT_EQ(SmallFrameRect(ObjectBar(f.frame)).TopLeft(), CPoint(321, 234));
  EXPECT_TRUE(f.frame->GetRulerFlag());
  Command(f.frame, ID_CORVEL_RULER);
  EXPECT_FALSE(f.frame->IsRulerShown());
  EXPECT_EQ(Option("Ruler"), 0);

  // Docked when the run ends, it comes back docked on that side.
  Main()->DockControlBar(ObjectBar(f.frame), AFX_IDW_DOCKBAR_RIGHT);
  Close(f);
  EXPECT_EQ(Option("ObjectBarSide"), CBRS_ALIGN_RIGHT);
  Stop();
  Start();
  f = New();
  ASSERT_TRUE(f.frame);
  EXPECT_FALSE(ObjectBar(f.frame)->IsFloating());
  EXPECT_EQ(ObjectBar(f.frame)->GetDockBarID(), UINT(AFX_IDW_DOCKBAR_RIGHT));
  // Floating again for the next test of the process (the library's data
  // outlives a run here).
  Main()->FloatControlBar(ObjectBar(f.frame), CPoint(321, 234));
  // Closing the window takes its bar from the main window.
  Close(f);
  EXPECT_EQ(Main()->GetControlBar(ID_VYR_OBJECT_BAR_CTRL), nullptr);
}

// Drags the small frame of a floating bar by its caption to the screen
// point to (through a point on the way), Ctrl held at the drop when asked.
// Answers the rectangle the drag showed before the drop (empty for none).
CRect DragCaption(CControlBar* bar, CPoint to, Qt::KeyboardModifiers mods = Qt::NoModifier) {
  QWidget* q = bar->m_pDockFrame->GetQWidget();
  const QPoint from(10, CMiniDockFrameWnd::kBorder + CMiniDockFrameWnd::kCaption / 2);
  QTest::mousePress(q, Qt::LeftButton, Qt::NoModifier, from);
  QTest::mouseMove(q, from + QPoint(6, 6));
  AfxPumpMessages();
  QTest::mouseMove(q, q->mapFromGlobal(QPoint(to.x, to.y)));
  AfxPumpMessages();
  CRect shown(0, 0, 0, 0);
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* band = qobject_cast<QRubberBand*>(w); band && band->isVisible())
      shown = CRect(band->geometry().left(), band->geometry().top(), band->geometry().right() + 1,
                    band->geometry().bottom() + 1);
  QTest::mouseRelease(q, Qt::LeftButton, mods, q->mapFromGlobal(QPoint(to.x, to.y)));
  AfxPumpMessages();
  return shown;
}

// The object bar docks on the left or the right of the main window with
// the mouse, never on the top; the next form window finds it where the
// developer left it.
TEST_F(VyrFrameTest, ObjectBarDocksLeftOrRightWithTheMouse) {
  OpenForm f = New();
  ASSERT_TRUE(f.frame);
  CToolBar* bar = ObjectBar(f.frame);
  ASSERT_TRUE(bar && bar->IsFloating());
  CRect client;
  Main()->GetClientRect(&client);
  Main()->ClientToScreen(&client);
  const CPoint mid = client.CenterPoint();
  // The rows along the top: the standard bar, the format bar, then the
  // object-kinds bar that shows with the object bar.
  CRect standard, format, kinds;
  Main()->m_wndStandardBar.GetWindowRect(&standard);
  Main()->m_wndFormatBar.GetWindowRect(&format);
  ASSERT_TRUE(Main()->m_wndKindBar.IsVisible());
  Main()->m_wndKindBar.GetWindowRect(&kinds);
  ASSERT_EQ(format.top, standard.bottom);
  ASSERT_EQ(kinds.top, format.bottom);

  // Over the top edge it stays floating where it is dropped.
  DragCaption(bar, CPoint(mid.x, standard.bottom + 2));
  ASSERT_TRUE(bar->IsFloating());
  EXPECT_TRUE(SmallFrameRect(bar).PtInRect(CPoint(mid.x, standard.bottom + 2)));
  // Over the left edge it docks there, upright, below the rows along the
  // top, where the drag showed it.
  const CRect shown = DragCaption(bar, CPoint(client.left + 3, mid.y));
  ASSERT_FALSE(bar->IsFloating());
  EXPECT_EQ(bar->GetDockBarID(), UINT(AFX_IDW_DOCKBAR_LEFT));
  CRect docked;
  bar->GetWindowRect(&docked);
  EXPECT_EQ(docked.left, client.left);
  EXPECT_EQ(docked.top, kinds.bottom);
  EXPECT_EQ(shown.TopLeft(), docked.TopLeft());
  EXPECT_EQ(shown.Width(), docked.Width());
  Idle();
  QWidget* window = Main()->GetFrameQWidget();
  ASSERT_TRUE(window);
  EXPECT_TRUE(window->grab().toImage().save("/tmp/dock-objectbar-left.png"));
  Close(f);
  EXPECT_EQ(PlxGetStaticData()->nObjectBarSide, CBRS_ALIGN_LEFT);

  f = New();
  ASSERT_TRUE(f.frame);
  bar = ObjectBar(f.frame);
  ASSERT_FALSE(bar->IsFloating());
  EXPECT_EQ(bar->GetDockBarID(), UINT(AFX_IDW_DOCKBAR_LEFT));
  // Its edge double-clicked, it floats; its caption dragged to the right
  // edge, it docks there; with Ctrl held it would have kept floating.
  CRect rc;
  bar->GetClientRect(&rc);
  QTest::mouseDClick(bar->GetQWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(rc.Width() / 2, 1));
  AfxPumpMessages();
  ASSERT_TRUE(bar->IsFloating());
  DragCaption(bar, CPoint(client.right - 4, mid.y), Qt::ControlModifier);
  ASSERT_TRUE(bar->IsFloating());
  DragCaption(bar, CPoint(client.right - 4, mid.y));
  ASSERT_FALSE(bar->IsFloating());
  EXPECT_EQ(bar->GetDockBarID(), UINT(AFX_IDW_DOCKBAR_RIGHT));
  Close(f);
  EXPECT_EQ(PlxGetStaticData()->nObjectBarSide, CBRS_ALIGN_RIGHT);
}

// Each form window has its bar, but only the active one's shows, where the
// developer left the last one.
TEST_F(VyrFrameTest, FormWindowsShowOneObjectBar) {
  OpenForm a = New();
  ASSERT_TRUE(a.frame);
  CToolBar* barA = ObjectBar(a.frame);
  Main()->FloatControlBar(barA, CPoint(150, 160));
  OpenForm b = New();
  ASSERT_TRUE(b.frame);
  CToolBar* barB = ObjectBar(b.frame);
  ASSERT_NE(barA, barB);
  EXPECT_FALSE(barA->IsVisible());
  EXPECT_TRUE(barB->IsVisible());
  EXPECT_EQ(SmallFrameRect(barB).TopLeft(), CPoint(150, 160));
  Main()->FloatControlBar(barB, CPoint(170, 180));
  a.frame->MDIActivate();
  Idle();
  EXPECT_TRUE(barA->IsVisible());
  EXPECT_FALSE(barB->IsVisible());
  EXPECT_EQ(SmallFrameRect(barA).TopLeft(), CPoint(170, 180));
  // A place off the screen (a larger screen's) comes onto it whole.
  Main()->FloatControlBar(barA, CPoint(5000, 4000));
  b.frame->MDIActivate();
  Idle();
  const CRect rcB = SmallFrameRect(barB);
  EXPECT_LE(rcB.right, ::GetSystemMetrics(SM_CXVIRTUALSCREEN));
  EXPECT_LE(rcB.bottom, ::GetSystemMetrics(SM_CYVIRTUALSCREEN));
  EXPECT_GE(rcB.left, 0);
  a.frame->MDIActivate();
  Idle();
  // A window closed in the background leaves the place as it is.
  Main()->FloatControlBar(barA, CPoint(190, 200));
  Close(b);
  EXPECT_TRUE(barA->IsVisible());
  Close(a);
  EXPECT_EQ(Option("ObjectBarLeft"), 190);
  EXPECT_EQ(Option("ObjectBarTop"), 200);
}

TEST_F(VyrFrameTest, NewWindowsOpenMaximisedWhenTheLastOneWas) {
  OpenForm a = New();
  ASSERT_TRUE(a.frame);
  EXPECT_FALSE(a.frame->GetStyle() & WS_MAXIMIZE);
  a.frame->MDIMaximize();
  Idle();
  EXPECT_TRUE(Main()->IsDocumentMaximized());
  Close(a);
  OpenForm b = New();
  ASSERT_TRUE(b.frame);
  EXPECT_TRUE(b.frame->GetStyle() & WS_MAXIMIZE);
  b.frame->MDIRestore();
  Idle();
  EXPECT_FALSE(Main()->IsDocumentMaximized());
  Close(b);
  OpenForm c = New();
  ASSERT_TRUE(c.frame);
  EXPECT_FALSE(c.frame->GetStyle() & WS_MAXIMIZE);
  c.frame->MDIMaximize();
  Idle();
  Close(c);
  // The next run remembers it too.
  Stop();
  Start();
  OpenForm d = New();
  ASSERT_TRUE(d.frame);
  EXPECT_TRUE(d.frame->GetStyle() & WS_MAXIMIZE);
  Close(d);
}

// A form closed while its print preview maximised its window (as Exit and
// File > Close close it) leaves the window as it was for the next form.
TEST_F(VyrFrameTest, AFormClosedInPreviewLeavesTheNextWindowAsItWas) {
  OpenForm f = New();
  ASSERT_TRUE(f.frame);
  ASSERT_FALSE(f.frame->GetStyle() & WS_MAXIMIZE);
  Command(f.view, ID_FILE_PRINT_PREVIEW);
  ASSERT_NE(CPreviewView::OfFrame(f.frame), nullptr);
  Idle();
  EXPECT_TRUE(f.frame->GetStyle() & WS_MAXIMIZE) << "the preview shows maximised";
  Close(f);
  EXPECT_FALSE(Main()->IsDocumentMaximized());
  OpenForm next = New();
  ASSERT_TRUE(next.frame);
  EXPECT_FALSE(next.frame->GetStyle() & WS_MAXIMIZE);
  Close(next);
}

TEST_F(VyrFrameTest, BarLayoutNotSavedDuringPrintPreview) {
  const char kSummary[] = "Pemmix Document-Summary";
  OpenForm f = New();
  ASSERT_TRUE(f.frame);
  Command(f.view, ID_FILE_PRINT_PREVIEW);
  ASSERT_NE(CPreviewView::OfFrame(f.frame), nullptr);
  // Closing ends the preview first: what is saved is the window's own
  // layout, never the preview's.
  Close(f);
  EXPECT_GE(int(m_app->GetProfileInt(kSummary, "Bars", -1)), 1);
  f = New();
  ASSERT_TRUE(f.frame);
  // The preview command is a preview of its own: not while printing's shows
  // in that window; another window keeps it.
  OpenForm other = New();
  ASSERT_TRUE(other.frame);
  Command(f.view, ID_FILE_PRINT_PREVIEW);
  ASSERT_NE(CPreviewView::OfFrame(f.frame), nullptr);
  EXPECT_FALSE(enginetest::CommandEnabled(f.frame, ID_CORVEL_PREVIEW));
  EXPECT_TRUE(enginetest::CommandEnabled(other.frame, ID_CORVEL_PREVIEW));
  CPreviewView::OfFrame(f.frame)->SendMessage(WM_COMMAND, AFX_ID_PREVIEW_CLOSE);
  Idle();
  EXPECT_TRUE(enginetest::CommandEnabled(f.frame, ID_CORVEL_PREVIEW));
  Close(other);
  Close(f);
  EXPECT_GE(int(m_app->GetProfileInt(kSummary, "Bars", -1)), 1);
}

// A changed form closed by its close box while its print preview shows is
// asked about as closing it asks, on the real box: Cancel keeps the window
// in preview and the form changed; No closes it and leaves the file as it
// was; Yes writes the file. The window's bar layout comes back whole.
TEST_F(VyrFrameTest, ClosingAFormInPrintPreviewAsksAboutItsChanges) {
  auto SavedBarsShown = [this]() {
    std::vector<int> shown;
    const int bars = int(m_app->GetProfileInt("Pemmix Document-Summary", "Bars", 0));
    for (int i = 0; i < bars; ++i)
      shown.push_back(int(m_app->GetProfileInt(CString(("Pemmix Document-Bar" + std::to_string(i)).c_str()), "Visible", 1)));
    return shown;
  };
  OpenForm plain = New();
  ASSERT_TRUE(plain.frame);
  Close(plain);
  const std::vector<int> shownWithoutPreview = SavedBarsShown();
  ASSERT_FALSE(shownWithoutPreview.empty());

  RealMessageBoxes realBoxes;
  struct Row { const char* what; int key; bool written; };
  const Row rows[] = {{"No", Qt::Key_N, false}, {"Yes", Qt::Key_Y, true}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    OpenForm f = New();
    ASSERT_TRUE(f.frame);
    const CString path = CString((m_config.Dir() + "/Closing" + r.what + ".vyr").c_str());
    ASSERT_TRUE(f.doc->OnSaveDocument(path));
    f.doc->SetPathName(path, FALSE);
    const std::string saved = ReadBytes(path.GetString());
    AddText(f.view, "Label1", CRect(20, 20, 140, 40), "");
    f.doc->SetModifiedFlag(TRUE);
    Command(f.view, ID_FILE_PRINT_PREVIEW);
    ASSERT_NE(CPreviewView::OfFrame(f.frame), nullptr);
    const HWND hFrame = f.frame->GetSafeHwnd();

    auto answer = AnswerNextBoxWithKey(Qt::Key_Escape);
    f.frame->GetFrameQWidget()->close();
    Idle();
    answer->over = true;
    EXPECT_FALSE(answer->said.isEmpty()) << "the form is asked about";
    ASSERT_TRUE(::IsWindow(hFrame));
    EXPECT_NE(CPreviewView::OfFrame(f.frame), nullptr);
    EXPECT_TRUE(f.doc->IsModified());

    answer = AnswerNextBoxWithKey(r.key);
    f.frame->GetFrameQWidget()->close();
    Idle();
    answer->over = true;
    EXPECT_FALSE(answer->said.isEmpty());
    EXPECT_FALSE(::IsWindow(hFrame));
    EXPECT_EQ(ReadBytes(path.GetString()) != saved, r.written);
  }
  // Each window put its bars back before it went: the layout saved is the
  // one a window closed outside preview saves.
  EXPECT_EQ(SavedBarsShown(), shownWithoutPreview);
}

TEST_F(VyrFrameTest, TitleNamesServerFormAndFile) {
  OpenForm f = New();
  ASSERT_TRUE(f.frame);
  f.doc->SetPathName("/forms/ORDERS.vyr", FALSE);
  // The window text the framework gives: the form's caption.
  const CString text = f.doc->GetTitle();
  EXPECT_STREQ(text, f.doc->GetFrameOb()->m_strCaption);
  CPanelAttributes& panel = f.doc->GetPanelRecord();
  ASSERT_TRUE(panel.GetServerObject());
  const struct {
    const char* what;
    BOOL serverForm;
    const char* ownTitle;
    BOOL showFile;
    bool noServer;
    std::string expected;
  } cases[] = {
      {"file form with its file name", FALSE, "", TRUE, false, "DEMO: " + std::string(text) + ": ORDERS.vyr"},
      {"file form without", FALSE, "", FALSE, false, "DEMO: " + std::string(text)},
      {"file form with a title of its own", FALSE, "HR.ORDERS", TRUE, false,
       "DEMO: " + std::string(text) + ": HR.ORDERS: ORDERS.vyr"},
      {"server form: the part after the server", TRUE, "DEMO: HR.ORDERS", TRUE, false,
       "DEMO: " + std::string(text) + ": HR.ORDERS"},
      {"no server object: the default server", FALSE, "", FALSE, true, "DEMO: " + std::string(text)},
  };
  for (const auto& c : cases) {
    f.doc->SetServerForm(c.serverForm);
    f.doc->SetServerTitle(c.ownTitle);
    panel.m_bShowFileName = c.showFile;
    if (c.noServer) panel.SetServerObject(nullptr);
    f.frame->OnUpdateFrameTitle(TRUE);
    CString title;
    f.frame->GetWindowText(title);
    EXPECT_STREQ(title, c.expected.c_str()) << c.what;
  }
  // Without the add-to-title flag the framework's title stays.
  f.frame->OnUpdateFrameTitle(FALSE);
  CString title;
  f.frame->GetWindowText(title);
  EXPECT_STREQ(title, "DEMO: " + text);
  // A form of the catalog is titled by its owner and name: said once.
  f.doc->SetServerForm(TRUE);
  f.doc->SetServerTitle("DEMO: HR.ORDERS");
  f.doc->SetServerFormTitle("HR", "ORDERS", '"');
  panel.SetServerObject(FormModelHost().FindServer("DEMO"));
  f.frame->OnUpdateFrameTitle(TRUE);
  f.frame->GetWindowText(title);
  EXPECT_STREQ(title, "DEMO: HR.ORDERS");
  Close(f);
  // A form not yet saved has no file name to show.
  f = New();
  ASSERT_TRUE(f.frame);
  ASSERT_TRUE(f.doc->GetPanelRecord().GetShowFormTitle());
  f.frame->OnUpdateFrameTitle(TRUE);
  f.frame->GetWindowText(title);
  EXPECT_STREQ(title, "DEMO: " + f.doc->GetTitle());
  Close(f);
}

// The template's default titles number the windows that opened: a server
// form or an import that failed, or a new form whose server was not
// chosen, leave their number to the next window. Its files are the two
// form extensions in any letter case; others are still offered.
TEST_F(VyrFrameTest, UntitledNumbersCountOpenedWindowsOnly) {
  CVyrDocTemplate* tmpl = m_app->m_pDocTemplate;
  OpenForm first = New();
  ASSERT_TRUE(first.doc);
  EXPECT_STREQ(first.doc->GetTitle(), "表單1");
  ExpectMessageBox(IDOK);
  EXPECT_EQ(tmpl->OpenServerForm("DEMO", "HR", "NOSUCHFORM"), nullptr);
  ResetMessageBoxes();
  EXPECT_EQ(tmpl->ImportScreen("NOSUCHSERVER", "Q", "HR", "SCREEN"), nullptr);
  ResetMessageBoxes();
  // No server chosen for a new form: no window.
  m_app->WriteProfileString(kOptions, "DefaultServer", "");
  CModalResponder::ExpectDialog(0, [](CDialog& dlg) { dlg.EndDialog(IDCANCEL); });
  EXPECT_EQ(tmpl->OpenDocumentFile(nullptr), nullptr);
  m_app->WriteProfileString(kOptions, "DefaultServer", "DEMO");
  OpenForm second = New();
  ASSERT_TRUE(second.doc);
  EXPECT_STREQ(second.doc->GetTitle(), "表單2");
  Close(second);

  CString filter;
  ASSERT_TRUE(tmpl->GetDocString(filter, CDocTemplate::filterExt));
  EXPECT_STREQ(filter, ".qoj;*.vyr");
  ASSERT_TRUE(tmpl->GetDocString(filter, CDocTemplate::filterName));
  EXPECT_STREQ(filter, "表單檔案 (*.qoj; *.vyr)");
  first.doc->SetPathName("/forms/Orders.vyr", FALSE);
  const struct {
    const char* path;
    CDocTemplate::Confidence expected;
  } paths[] = {
      {"/forms/Orders.vyr", CDocTemplate::yesAlreadyOpen},
      {"/forms/ORDERS.VYR", CDocTemplate::yesAttemptNative},
      {"/forms/a.QOJ", CDocTemplate::yesAttemptNative},
      {"/forms/a.Vyr", CDocTemplate::yesAttemptNative},
      {"/forms/a.qoj.txt", CDocTemplate::yesAttemptForeign},
      {"/forms/a.fse", CDocTemplate::yesAttemptForeign},
      {"/forms/noextension", CDocTemplate::yesAttemptForeign},
  };
  for (const auto& p : paths) {
    CDocument* match = nullptr;
    EXPECT_EQ(tmpl->MatchDocType(p.path, match), p.expected) << p.path;
    EXPECT_EQ(match, p.expected == CDocTemplate::yesAlreadyOpen ? first.doc : nullptr) << p.path;
  }
  Close(first);
}

TEST_F(VyrFrameTest, PreviewShowsTipsAndKeepsTheModifiedState) {
  OpenForm f = New();
  ASSERT_TRUE(f.frame && f.view);
  AddText(f.view, "Label1", CRect(20, 20, 140, 40), "First line\\nsecond line");
  AddText(f.view, "Label2", CRect(20, 60, 140, 80), "");
  f.doc->GetFrameOb()->m_nWidth = 480;
  f.doc->GetFrameOb()->m_nHeight = 320;
  f.doc->SetModifiedFlag(TRUE);
  CToolBar* bar = ObjectBar(f.frame);

  Command(f.frame, ID_CORVEL_PREVIEW);
  EXPECT_FALSE(f.frame->IsEditMode());
  EXPECT_FALSE(f.view->IsEditMode());
  EXPECT_EQ(CheckOf(f.frame, ID_CORVEL_PREVIEW), 1);
  EXPECT_EQ(f.view->GetDesignSize(), CSize(480, 320));
  EXPECT_FALSE(bar->IsVisible());
  CTipWnd& tip = f.view->GetTipWnd();
  ASSERT_EQ(tip.GetToolCount(), 1);
  EXPECT_STREQ(tip.GetTool(0)->m_strText, "First line\nsecond line");
  // Two lines take more height than one.
  EXPECT_GT(tip.CalcTextRect(tip.GetTool(0)->m_strText, 0).Height(), tip.CalcTextRect("First line", 0).Height());
  // The object keeps its property as the developer typed it.
  EXPECT_STREQ(f.view->GetOb(0)->GetTipText(), "First line\\nsecond line");
  EXPECT_TRUE(f.doc->IsModified());

  Command(f.frame, ID_CORVEL_PREVIEW);
  EXPECT_TRUE(f.frame->IsEditMode());
  EXPECT_TRUE(f.view->IsEditMode());
  EXPECT_EQ(CheckOf(f.frame, ID_CORVEL_PREVIEW), 0);
  EXPECT_TRUE(bar->IsVisible());
  EXPECT_EQ(tip.GetToolCount(), 0);
  EXPECT_TRUE(f.doc->IsModified());

  // The library's own run command switches the mode as it is.
  Command(f.frame, ID_CORVEL_RUN);
  EXPECT_FALSE(f.frame->IsEditMode());
  Command(f.frame, ID_CORVEL_RUN);
  EXPECT_TRUE(f.frame->IsEditMode());

  // Saved in between, a later preview leaves the form unmodified.
  f.doc->SetModifiedFlag(FALSE);
  Command(f.frame, ID_CORVEL_PREVIEW);
  Command(f.frame, ID_CORVEL_PREVIEW);
  EXPECT_TRUE(f.frame->IsEditMode());
  EXPECT_FALSE(f.doc->IsModified());
  Close(f);
}

// The view's name check (CVyrView::CheckUniqueNames) asks before a preview
// of a form whose names repeat; cancelling stays in editing.
// Names that differ only in letter case are one name to the user program:
// the preview shows them as repeated, a form stored with them opens and
// says so, and it is stored again only once one of them is renamed.
TEST_F(VyrFrameTest, NamesDifferingInCaseAreSaidOnOpenAndStopTheSave) {
  OpenForm f = New();
  ASSERT_TRUE(f.frame && f.view);
  AddText(f.view, "Total", CRect(20, 20, 140, 40), "");
  AddText(f.view, "Other", CRect(20, 60, 140, 80), "")->SetCode("TOTAL", -1);
  ExpectMessageBox(IDCANCEL, "\"Total\" \"TOTAL\"");
  Command(f.frame, ID_CORVEL_PREVIEW);
  EXPECT_TRUE(f.frame->IsEditMode());
  // The form as an earlier version stored it.
  const std::string path = m_config.Dir() + "/Case.vyr";
  CByteArray bytes;
  f.doc->StoreArchive(bytes);
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.GetData()), bytes.GetSize());
  Close(f);

  ExpectMessageBox(IDOK, "\"Total\" \"TOTAL\"");
  auto* doc = dynamic_cast<CVyrDoc*>(m_app->OpenDocumentFile(path.c_str()));
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(PendingMessageBoxes(), 0u);
  ASSERT_EQ(doc->GetObCount(), 2);
  ExpectMessageBox(IDOK, "\"Total\" \"TOTAL\"");
  EXPECT_FALSE(doc->OnSaveDocument(path.c_str()));
  EXPECT_EQ(PendingMessageBoxes(), 0u);
  doc->GetOb(1)->SetCode("Total2", -1);
  EXPECT_TRUE(doc->OnSaveDocument(path.c_str()));
  doc->OnCloseDocument();
  Idle();
}

TEST_F(VyrFrameTest, RepeatedNamesPreviewOnlyWhenAccepted) {
  OpenForm f = New();
  ASSERT_TRUE(f.frame && f.view);
  AddText(f.view, "Label1", CRect(20, 20, 140, 40), "");
  AddText(f.view, "Label2", CRect(20, 60, 140, 80), "")->SetCode("Label1", -1);
  ASSERT_EQ(f.view->GetObByCode("Label1"), f.view->GetOb(0));
  ExpectMessageBox(IDCANCEL, "Label1");
  Command(f.frame, ID_CORVEL_PREVIEW);
  EXPECT_EQ(PendingMessageBoxes(), 0u);
  EXPECT_TRUE(f.frame->IsEditMode());
  ExpectMessageBox(IDOK, "Label1");
  Command(f.frame, ID_CORVEL_PREVIEW);
  EXPECT_FALSE(f.frame->IsEditMode());
  // The way back to editing asks nothing.
  Command(f.frame, ID_CORVEL_PREVIEW);
  EXPECT_TRUE(f.frame->IsEditMode());
  Close(f);
}
