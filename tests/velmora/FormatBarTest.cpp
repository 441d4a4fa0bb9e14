// The format bar over a design view of the library's own: font, colours and
// alignment from the bar on one and several objects, each one undo step;
// mixed values shown as indeterminate; the bar following the selection; the
// turn of texts; the zoom combo and the zoom-level cells; the cool combo's drop-down and its
// tear-off. The view's edit state is checked after every step.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QTest>
#include <QWidget>
#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "trimvel/CtrlObs.h"
#include "trimvel/DrawObs.h"
#include "ui/CreateContext.h"
#include "ui/FrameWnd.h"
#include "ui/ModalResponder.h"
#include "velmora/CorvelDoc.h"
#include "velmora/CorvelView.h"
#include "velmora/FontBar.h"
#include "velmora/VelmoraRes.h"
#include "win32/MessageBoxResponder.h"

namespace {

constexpr UINT kFormatBarId = 28560;
constexpr DWORD kFormatBarStyle =
    WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_TOOLTIPS | CBRS_FLYBY | CBRS_HIDE_INPLACE | CBRS_SIZE_DYNAMIC;

class FormatBarTest : public ::testing::Test {
public:
  void SetUp() override {
    CModalResponder::Install([](const CString& what) { ADD_FAILURE() << what.GetString(); });
    SetUnexpectedMessageBoxHandler([](const std::string& what) { ADD_FAILURE() << what; });
    m_doc.m_bAutoDelete = FALSE;
    m_doc.SetViewOb(new CCorvelViewOb);
    m_doc.GetViewOb()->m_nWidth = 600;
    m_doc.GetViewOb()->m_nHeight = 400;
    m_doc.SetFrameOb(new CCorvelFrameOb);
    const char* codes[] = {"Text1", "Text2", "Text3"};
    for (int i = 0; i < 3; ++i) {
      auto* p = new CTextOb;
      p->SetCode(codes[i], -1);
      p->SetRect(CRect(20, 20 + 40 * i, 180, 50 + 40 * i));
      p->SetText(codes[i]);
      m_doc.AddOb(p);
    }
    m_frame = new CFrameWnd;
    ASSERT_TRUE(m_frame->Create(nullptr, "form", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 900, 500)));
    CCreateContext ctx;
    ctx.m_pCurrentDoc = &m_doc;
    m_view = new CFreeHandView;
    ASSERT_TRUE(m_view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 60, 880, 460), m_frame, AFX_IDW_PANE_FIRST,
                               &ctx));
    m_view->OnInitialUpdate();
    m_frame->SetActiveView(m_view);
    ASSERT_TRUE(m_bar.CreateEx(m_frame, TBSTYLE_FLAT, kFormatBarStyle, CRect(0, 0, 0, 0), kFormatBarId));
    ASSERT_TRUE(m_bar.Init(kFormatBarId));
    m_bar.EnableDocking(CBRS_ALIGN_ANY);
    m_frame->EnableDocking(CBRS_ALIGN_ANY);
    m_frame->DockControlBar(&m_bar);
    m_frame->RecalcLayout();
    AfxPumpMessages();
    ASSERT_TRUE(m_view->IsEditMode());
  }
  void TearDown() override {
    m_frame->DestroyWindow();
    AfxPumpMessages();
    CModalResponder::Uninstall();
    SetUnexpectedMessageBoxHandler(nullptr);
  }
  CCorvelView& V() { return *m_view; }
  void Check() {
    CString why;
    EXPECT_TRUE(V().CheckEditState(why)) << why.GetString();
  }
  // The idle update: the bar follows the view.
  void Idle() {
    m_bar.OnUpdateCmdUI(m_frame, TRUE);
    AfxPumpMessages();
  }
  void Select(const std::vector<int>& idx) {
    V().Deselect();
    for (int i : idx) V().Select(V().GetOb(i), TRUE);
    Idle();
  }
  UINT ButtonState(UINT nID) { return m_bar.GetButtonStyle(m_bar.FindItem(nID)); }
  static LOGFONT Font(CCorvelOb* p) {
    LOGFONT lf;
    p->GetFont(&lf);
    return lf;
  }
  static CString Text(CComboBox& c) {
    CString s;
    c.GetWindowText(s);
    return s;
  }
  // Types into a combo's field over what it shows, and presses Enter.
  void Enter(CComboBox& c, LPCTSTR text) {
    auto* pBox = qobject_cast<QComboBox*>(c.GetQWidget());
    ASSERT_TRUE(pBox && pBox->lineEdit());
    c.SetFocus();
    pBox->lineEdit()->selectAll();
    QTest::keyClick(pBox->lineEdit(), Qt::Key_Delete);
    QTest::keyClicks(pBox->lineEdit(), QString::fromUtf8(text));
    QTest::keyClick(pBox->lineEdit(), Qt::Key_Return);
    AfxPumpMessages();
    m_view->SetFocus();
    AfxPumpMessages();
  }
  void Command(UINT nID) {
    m_frame->SendMessage(WM_COMMAND, nID, 0);
    AfxPumpMessages();
  }

  CCorvelDoc m_doc;
  CFrameWnd* m_frame = nullptr;
  CCorvelView* m_view = nullptr;
  CFontBar m_bar;
};

// Every change from the bar reaches each selected object and no other, as
// one undo step that undo takes back whole.
TEST_F(FormatBarTest, FormatChangesApplyToTheSelectionAsOneUndoStep) {
  struct Case {
    const char* what;
    std::vector<int> sel;
    std::function<void(FormatBarTest&)> act;
    std::function<bool(CCorvelOb*)> changed;
  };
  const Case cases[] = {
      {"face on one", {0}, [](FormatBarTest& t) { t.Enter(t.m_bar.m_wndFace, "Serif Test"); },
       [](CCorvelOb* p) { return std::strcmp(Font(p).lfFaceName, "Serif Test") == 0; }},
      {"size on two", {0, 2}, [](FormatBarTest& t) { t.Enter(t.m_bar.m_wndSize, "18"); },
       [](CCorvelOb* p) { return CCorvelView::HeightToPoints(Font(p).lfHeight) == 18; }},
      {"bold on three", {0, 1, 2}, [](FormatBarTest& t) { t.Command(ID_CORVEL_BOLD); },
       [](CCorvelOb* p) { return Font(p).lfWeight >= FW_BOLD; }},
      {"italic on two", {1, 2}, [](FormatBarTest& t) { t.Command(ID_CORVEL_ITALIC); },
       [](CCorvelOb* p) { return Font(p).lfItalic != 0; }},
      {"underline on one", {1}, [](FormatBarTest& t) { t.Command(ID_CORVEL_UNDERLINE); },
       [](CCorvelOb* p) { return Font(p).lfUnderline != 0; }},
      {"centre cell on two", {0, 1}, [](FormatBarTest& t) { t.m_bar.m_cool[0].ChooseCell(1); },
       [](CCorvelOb* p) { return p->GetAlign() == TA_CENTER; }},
      {"right on one", {2}, [](FormatBarTest& t) { t.Command(ID_CORVEL_TEXT_RIGHT); },
       [](CCorvelOb* p) { return p->GetAlign() == TA_RIGHT; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Select(c.sel);
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(c.changed(V().GetOb(i))) << i;
    const INT_PTR nSteps = V().UndoStack().GetDoneCount();
    c.act(*this);
    Check();
    for (int i = 0; i < 3; ++i) {
      const bool selected = std::find(c.sel.begin(), c.sel.end(), i) != c.sel.end();
      EXPECT_EQ(c.changed(V().GetOb(i)), selected) << i;
    }
    EXPECT_EQ(V().UndoStack().GetDoneCount(), nSteps + 1);
    ASSERT_TRUE(V().UndoStack().Undo());
    Check();
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(c.changed(V().GetOb(i))) << i;
    EXPECT_EQ(V().UndoStack().GetDoneCount(), nSteps);
  }
  // A size that is none changes nothing and records nothing.
  Select({0});
  const INT_PTR nSteps = V().UndoStack().GetDoneCount();
  Enter(m_bar.m_wndSize, "big");
  EXPECT_EQ(V().UndoStack().GetDoneCount(), nSteps);
  Check();
}

// Text alignment goes where it shows: an edit box, which runs with its
// text at the left, keeps what it holds, and alone takes no step.
TEST_F(FormatBarTest, TextAlignmentGoesOnlyWhereItShows) {
  auto* pEdit = new CEditCtrlOb;
  pEdit->SetCode("Edit1", -1);
  pEdit->SetRect(CRect(220, 20, 320, 44));
  V().Add(pEdit, TRUE);
  const WORD wEdit = pEdit->GetAlign();
  V().Deselect();
  V().Select(V().GetOb(0), TRUE);
  V().Select(pEdit, TRUE);
  Command(ID_CORVEL_TEXT_RIGHT);
  Check();
  EXPECT_EQ(V().GetOb(0)->GetAlign(), TA_RIGHT);
  EXPECT_EQ(pEdit->GetAlign(), wEdit);
  V().Deselect();
  V().Select(pEdit);
  const INT_PTR nSteps = V().UndoStack().GetDoneCount();
  m_doc.SetModifiedFlag(FALSE);
  for (UINT nID : {ID_CORVEL_TEXT_CENTER, ID_CORVEL_TEXT_RIGHT}) Command(nID);
  EXPECT_EQ(pEdit->GetAlign(), wEdit);
  EXPECT_EQ(V().UndoStack().GetDoneCount(), nSteps);
  EXPECT_FALSE(m_doc.IsModified());
  Check();
}

// The bar shows the selection's format; values the selected objects do not
// share show as indeterminate, and the bar follows every selection change.
TEST_F(FormatBarTest, BarFollowsTheSelectionAndShowsMixedValuesIndeterminate) {
  LOGFONT lf = Font(V().GetOb(0));
  std::strcpy(lf.lfFaceName, "Face A");
  lf.lfHeight = CCorvelView::PointsToHeight(12);
  lf.lfWeight = FW_BOLD;
  V().GetOb(0)->SetFont(&lf);
  V().GetOb(0)->SetColor(RGB(255, 0, 0));
  V().GetOb(0)->SetAlign(TA_CENTER);
  std::strcpy(lf.lfFaceName, "Face B");
  lf.lfWeight = FW_NORMAL;
  lf.lfItalic = 1;
  V().GetOb(1)->SetFont(&lf);
  V().GetOb(1)->SetBkgndColor(RGB(0, 0, 255));
  const struct {
    std::vector<int> sel;
    const char* face;
    const char* size;
    UINT bold;  // the button's check state bits
    int alignCell;
    bool foreMixed, backMixed;
    bool enabled;
  } cases[] = {
      {{0}, "Face A", "12", TBBS_CHECKED, 1, false, false, true},
      {{1}, "Face B", "12", 0, 0, false, false, true},
      {{0, 1}, "", "12", TBBS_INDETERMINATE, -1, true, true, true},
      {{0, 2}, "", "", TBBS_INDETERMINATE, -1, true, false, true},
      {{}, "", "", 0, -1, false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sel.size());
    Select(c.sel);
    EXPECT_STREQ(Text(m_bar.m_wndFace), c.face);
    EXPECT_STREQ(Text(m_bar.m_wndSize), c.size);
    EXPECT_EQ(ButtonState(ID_CORVEL_BOLD) & (TBBS_CHECKED | TBBS_INDETERMINATE), c.bold);
    EXPECT_EQ((ButtonState(ID_CORVEL_BOLD) & TBBS_DISABLED) == 0, c.enabled);
    EXPECT_EQ(m_bar.m_wndFace.IsWindowEnabled() != FALSE, c.enabled);
    EXPECT_EQ(m_bar.m_cool[0].GetCurCell(), c.alignCell);
    EXPECT_EQ(m_bar.m_wndForeColor.IsIndeterminate() != FALSE, c.foreMixed);
    EXPECT_EQ(m_bar.m_wndBackColor.IsIndeterminate() != FALSE, c.backMixed);
    Check();
  }
  // One object: the pickers show its colours; none: the back picker the
  // form's.
  Select({1});
  EXPECT_EQ(m_bar.m_wndBackColor.GetColor(), RGB(0, 0, 255));
  Select({0});
  EXPECT_EQ(m_bar.m_wndForeColor.GetColor(), RGB(255, 0, 0));
  m_doc.GetViewOb()->m_crBkgnd = RGB(1, 2, 3);
  Select({});
  EXPECT_EQ(m_bar.m_wndBackColor.GetColor(), RGB(1, 2, 3));
  // Bold toggles: a mixed selection becomes all bold, then none.
  Select({0, 1});
  Command(ID_CORVEL_BOLD);
  EXPECT_GE(Font(V().GetOb(1)).lfWeight, FW_BOLD);
  Idle();
  EXPECT_EQ(ButtonState(ID_CORVEL_BOLD) & TBBS_CHECKED, UINT(TBBS_CHECKED));
  Command(ID_CORVEL_BOLD);
  EXPECT_LT(Font(V().GetOb(0)).lfWeight, FW_BOLD);
  Check();
}

// The rotation combo turns the selected texts, and only them, as one undo
// step; it shows their common turn and is off without a text to turn. The
// layer combo shows the one layer forms have.
TEST_F(FormatBarTest, RotationComboTurnsTheSelectedTexts) {
  const struct {
    const char* text;
    LONG tenths;
  } angles[] = {{"0", 0},      {"45\xC2\xB0", 450}, {" 90 \xC2\xB0 ", 900}, {"-90", 2700}, {"359", 3590},
                {"360", -1},   {"-360", -1},        {"x", -1},              {"", -1},     {"12.5", -1}};
  for (const auto& a : angles) EXPECT_EQ(CRotCombo::ParseAngle(a.text), a.tenths) << a.text;

  auto* pLine = new CLineOb;
  pLine->SetCode("Line1", -1);
  pLine->SetRect(CRect(200, 20, 300, 60));
  V().Add(pLine);
  const int nLine = 3;
  ASSERT_EQ(V().GetOb(nLine), pLine);
  auto turn = [&](int i) { return V().GetOb(i)->GetRotation(); };

  Select({0});
  EXPECT_TRUE(m_bar.m_wndRotation.IsWindowEnabled());
  EXPECT_STREQ(Text(m_bar.m_wndRotation), "0\xC2\xB0");
  INT_PTR nSteps = V().UndoStack().GetDoneCount();
  Enter(m_bar.m_wndRotation, "90");
  EXPECT_EQ(turn(0), 900);
  EXPECT_EQ(V().UndoStack().GetDoneCount(), nSteps + 1);
  Idle();
  EXPECT_STREQ(Text(m_bar.m_wndRotation), "90\xC2\xB0");

  // Two texts that differ: no angle shown; a choice from the list turns
  // both, and undo takes both back.
  Select({0, 1});
  EXPECT_STREQ(Text(m_bar.m_wndRotation), "");
  nSteps = V().UndoStack().GetDoneCount();
  m_bar.m_wndRotation.SetCurSel(4);  // 180 degrees
  m_bar.SendMessage(WM_COMMAND, MAKEWPARAM(ID_CORVEL_ROTATION, CBN_SELCHANGE), LPARAM(m_bar.m_wndRotation.m_hWnd));
  EXPECT_EQ(turn(0), 1800);
  EXPECT_EQ(turn(1), 1800);
  EXPECT_EQ(V().UndoStack().GetDoneCount(), nSteps + 1);
  ASSERT_TRUE(V().UndoStack().Undo());
  EXPECT_EQ(turn(0), 900);
  EXPECT_EQ(turn(1), 0);
  Check();

  // An angle that is none changes nothing, records nothing, and the combo
  // shows the selection's turn again.
  Select({0});
  nSteps = V().UndoStack().GetDoneCount();
  Enter(m_bar.m_wndRotation, "a lot");
  EXPECT_EQ(turn(0), 900);
  EXPECT_EQ(V().UndoStack().GetDoneCount(), nSteps);
  EXPECT_STREQ(Text(m_bar.m_wndRotation), "90\xC2\xB0");

  // A line cannot turn: alone it leaves the combo off; beside a text only
  // the text turns.
  Select({nLine});
  EXPECT_FALSE(m_bar.m_wndRotation.IsWindowEnabled());
  EXPECT_FALSE(V().OnFormatDword(IDP_CORVEL_ROTATION, 900));
  Select({2, nLine});
  EXPECT_TRUE(m_bar.m_wndRotation.IsWindowEnabled());
  EXPECT_STREQ(Text(m_bar.m_wndRotation), "0\xC2\xB0");
  Enter(m_bar.m_wndRotation, "270");
  EXPECT_EQ(turn(2), 2700);
  EXPECT_EQ(turn(nLine), 0);
  Check();
  Select({});
  EXPECT_FALSE(m_bar.m_wndRotation.IsWindowEnabled());

  EXPECT_FALSE(m_bar.m_wndLayer.IsWindowEnabled());
  EXPECT_EQ(m_bar.m_wndLayer.GetCount(), 1);
  EXPECT_STREQ(Text(m_bar.m_wndLayer), "\xE5\xB1\xA4 1");
}

// The pickers tell their parent the colour chosen, with the code of how it
// was chosen; the bar hands it on to the active view.
TEST_F(FormatBarTest, PickersNotifyWithTheirColour) {
  struct CLog : public CWnd {
    std::vector<std::pair<UINT, COLORREF>> got;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
      if (CFormatCrCombo* p = CFormatCrCombo::FromHandle(reinterpret_cast<HWND>(lParam)))
        got.emplace_back(HIWORD(wParam), p->GetColor());
      return TRUE;
    }
  } log;
  ASSERT_TRUE(log.CreateEx(0, nullptr, "", WS_CHILD, CRect(0, 0, 10, 10), m_frame, 1));
  CFormatCrCombo picker;
  ASSERT_TRUE(picker.Create(&log, CRect(0, 0, 36, 22), ID_CORVEL_FORE_COLOR, CFormatCrCombo::faceText));
  picker.SetIndeterminate(TRUE);
  picker.ChooseColor(RGB(1, 1, 1));
  EXPECT_FALSE(picker.IsIndeterminate());
  picker.DropDown();
  ASSERT_TRUE(picker.IsDropped());
  picker.GetPicker().Choose(9);  // the palette's red
  EXPECT_FALSE(picker.IsDropped());
  // The footer opens the colour dialog over the combo's colour.
  CModalResponder::ExpectCommonDialog("color", [](CCommonDialogRequest& r) {
    EXPECT_EQ(r.color, RGB(255, 0, 0));
    r.color = RGB(7, 8, 9);
    return TRUE;
  });
  picker.DropDown();
  picker.GetPicker().Choose(CCorvelDropWnd::kFooter);
  EXPECT_FALSE(picker.IsDropped());
  EXPECT_EQ(picker.GetColor(), RGB(7, 8, 9));
  // A press outside chooses nothing.
  picker.DropDown();
  picker.GetPicker().Choose(CCorvelDropWnd::kOutside);
  EXPECT_FALSE(picker.IsDropped());
  const std::vector<std::pair<UINT, COLORREF>> expected = {
      {CFormatCrCombo::kColorChosen, RGB(1, 1, 1)}, {CFormatCrCombo::kColorChosen, RGB(255, 0, 0)},
      {CFormatCrCombo::kColorChosenOther, RGB(7, 8, 9)}};
  EXPECT_EQ(log.got, expected);
  EXPECT_EQ(CFormatCrCombo::FromHandle(log.m_hWnd), nullptr);
}

// The zoom combo and the zoom-level cells set the view's zoom in edit mode
// only; the cells tear off into a floating bar of their own that works as
// the drop-down does.
TEST_F(FormatBarTest, ZoomCombosCellsAndTearOff) {
  CCoolCombo& zoom = m_bar.m_cool[1];
  ASSERT_EQ(zoom.GetCellCount(), 3);
  EXPECT_EQ(zoom.GetCellCommand(0), UINT(ID_CORVEL_ZOOM_OUT));
  Enter(m_bar.m_wndZoom, "150%");
  EXPECT_EQ(V().GetZoom(), 150);
  Enter(m_bar.m_wndZoom, "much");
  EXPECT_EQ(V().GetZoom(), 150);
  m_bar.m_wndZoom.SetCurSel(m_bar.m_wndZoom.FindStringExact(-1, "50%"));
  m_bar.SendMessage(WM_COMMAND, MAKEWPARAM(ID_CORVEL_ZOOM, CBN_SELCHANGE), LPARAM(m_bar.m_wndZoom.m_hWnd));
  EXPECT_EQ(V().GetZoom(), 50);
  // The cells: a choice sends its command through the frame.
  zoom.DropDown();
  ASSERT_TRUE(zoom.IsDropped());
  CRect strip = zoom.GetDropWnd().GetCellRect(0);
  EXPECT_GT(strip.top, 0) << "the tear-off strip comes first";
  zoom.GetDropWnd().Choose(1);
  EXPECT_FALSE(zoom.IsDropped());
  EXPECT_EQ(V().GetZoom(), 75);
  EXPECT_EQ(zoom.GetCurCell(), 1);
  zoom.ChooseCell(2);
  EXPECT_EQ(V().GetZoom(), 100);
  Idle();
  EXPECT_TRUE(zoom.IsWindowEnabled());
  // Torn off, the cells float as buttons with the cells' commands.
  zoom.DropDown();
  zoom.GetDropWnd().Choose(CCorvelDropWnd::kTearOff, CPoint(300, 300));
  CCustToolBar* torn = zoom.GetTornOffBar();
  ASSERT_NE(torn, nullptr);
  EXPECT_TRUE(torn->IsFloating());
  ASSERT_EQ(torn->GetCount(), 3);
  EXPECT_EQ(torn->GetItemID(1), UINT(ID_CORVEL_ZOOM_IN));
  CString caption;
  torn->GetWindowText(caption);
  EXPECT_STREQ(caption, "縮放");
  EXPECT_EQ(zoom.TearOff(CPoint(320, 320)), torn) << "one floating bar per combo";
  // A click on its zoom-in button reaches the view.
  CRect rcIn;
  torn->GetItemRect(1, &rcIn);
  QTest::mouseClick(torn->GetQWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(rcIn.CenterPoint().x, rcIn.CenterPoint().y));
  AfxPumpMessages();
  EXPECT_EQ(V().GetZoom(), 150);
  // Outside edit mode the zoom stays and the cells are disabled.
  V().SetEditMode(FALSE);
  Idle();
  EXPECT_FALSE(zoom.IsWindowEnabled());
  EXPECT_FALSE(m_bar.m_wndBackColor.IsWindowEnabled());
  zoom.ChooseCell(0);
  Enter(m_bar.m_wndZoom, "200");
  EXPECT_EQ(V().GetZoom(), 150);
  V().SetEditMode(TRUE);
  Check();
}

// The format bar for the eye: /tmp/vyr-format-bar.png, and its alignment
// drop-down /tmp/vyr-format-drop.png.
TEST_F(FormatBarTest, Screenshot) {
  // Bold, text colour and face mixed; the background shared.
  LOGFONT lf = Font(V().GetOb(1));
  lf.lfWeight = FW_BOLD;
  V().GetOb(1)->SetFont(&lf);
  V().GetOb(1)->SetColor(RGB(200, 0, 0));
  V().GetOb(0)->SetBkgndColor(RGB(255, 255, 160));
  V().GetOb(1)->SetBkgndColor(RGB(255, 255, 160));
  Select({0, 1});
  Idle();
  QImage img = m_bar.GetQWidget()->grab().toImage();
  ASSERT_FALSE(img.isNull());
  EXPECT_TRUE(img.save("/tmp/vyr-format-bar.png"));
  m_bar.m_cool[0].DropDown();
  AfxPumpMessages();
  QImage drop = m_bar.m_cool[0].GetDropWnd().GetQWidget()->grab().toImage();
  EXPECT_TRUE(drop.save("/tmp/vyr-format-drop.png"));
  m_bar.m_cool[0].GetDropWnd().Close();
}

}  // namespace
