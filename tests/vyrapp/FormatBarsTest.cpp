// The designer's bars on a demo form: the zoom combos of the standard and
// format bars show the view's zoom and are enabled in edit mode only; the
// format bar's colours and fonts reach the selection (or the form) as one
// undo step that the form's bytes carry; screenshots of both bars.
#include <QImage>
#include <QWidget>
#include <algorithm>
#include <cstring>
#include <vector>

#include "DesignerFixture.h"
#include "afx/MemFile.h"
#include "ui/FrameWnd.h"
#include "velmora/FontBar.h"
#include "velmora/VelmoraRes.h"
#include "vyrapp/MainFrame.h"

namespace vyrviewtest {
namespace {

class FormatBarsTest : public DesignerFixture {
protected:
  vyr::CMainFrame* Frame() { return dynamic_cast<vyr::CMainFrame*>(m_app->m_pMainWnd); }
  // The idle update of both bars.
  void Idle() {
    Frame()->m_wndStandardBar.OnUpdateCmdUI(Frame(), TRUE);
    Frame()->m_wndFormatBar.OnUpdateCmdUI(Frame(), TRUE);
    AfxPumpMessages();
  }
  void Check(CVyrView* view) {
    CString why;
    EXPECT_TRUE(view->CheckEditState(why)) << why.GetString();
  }
  static CString Text(CWnd& w) {
    CString s;
    w.GetWindowText(s);
    return s;
  }
  // An object's bytes as the form file stores them.
  static std::vector<BYTE> Bytes(CCorvelOb* pOb) {
    CMemFile file;
    {
      CArchive ar(&file, CArchive::store);
      pOb->Serialize(ar);
      ar.Close();
    }
    const auto n = size_t(file.GetLength());
    std::vector<BYTE> bytes(n);
    file.SeekToBegin();
    file.Read(bytes.data(), UINT(n));
    return bytes;
  }
};

TEST_F(FormatBarsTest, ZoomCombosShowTheViewsZoomInEditModeOnly) {
  CVyrView* view = Open();
  ASSERT_NE(view, nullptr);
  ASSERT_NE(Frame(), nullptr);
  CZoomCombo& standard = Frame()->m_wndStandardBar.m_wndZoom;
  CZoomCombo& format = Frame()->m_wndFormatBar.m_wndZoom;
  const struct {
    int zoom;
    BOOL edit;
    const char* shown;
  } cases[] = {{100, TRUE, "100%"}, {150, TRUE, "150%"}, {150, FALSE, "150%"}, {50, TRUE, "50%"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.zoom);
    view->SetEditMode(c.edit);
    if (c.edit) view->SetZoom(c.zoom);
    Idle();
    for (CZoomCombo* combo : {&standard, &format}) {
      EXPECT_STREQ(Text(*combo), c.shown);
      EXPECT_EQ(combo->IsWindowEnabled() != FALSE, c.edit != FALSE);
    }
  }
  // What is being typed stays while the bars follow the view.
  standard.SetFocus();
  standard.SetWindowText("2");
  Idle();
  EXPECT_STREQ(Text(standard), "2");
  // A zoom typed into the standard bar's combo zooms the view.
  standard.SetWindowText("200%");
  Frame()->m_wndStandardBar.SendMessage(WM_COMMAND, MAKEWPARAM(ID_CORVEL_ZOOM, CZoomCombo::kZoomEntered),
                                         LPARAM(standard.m_hWnd));
  EXPECT_EQ(view->GetZoom(), 200);
  // The zoom-level cells of the standard bar step it.
  Frame()->m_wndStandardBar.GetCoolZoom().ChooseCell(0);
  EXPECT_EQ(view->GetZoom(), 150);
  Check(view);
}

TEST_F(FormatBarsTest, ColoursAndFontsFromTheFormatBarAreOneUndoStepEach) {
  CVyrView* view = Open();
  ASSERT_NE(view, nullptr);
  CFontBar& bar = Frame()->m_wndFormatBar;
  ASSERT_GE(view->GetObCount(), 3);
  const struct {
    const char* what;
    std::vector<INT_PTR> sel;
    int action;  // 0 back colour, 1 text colour, 2 font face, 3 bold
  } cases[] = {
      {"back on one", {0}, 0}, {"text on three", {0, 1, 2}, 1}, {"face on two", {1, 2}, 2}, {"bold on two", {0, 2}, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CArray<INT_PTR, INT_PTR> idx;
    for (INT_PTR i : c.sel) idx.Add(i);
    view->SelectIndices(idx);
    Idle();
    std::vector<std::vector<BYTE>> before;
    for (INT_PTR i = 0; i < view->GetObCount(); ++i) before.push_back(Bytes(view->GetOb(i)));
    const INT_PTR nSteps = view->UndoStack().GetDoneCount();
    switch (c.action) {
      case 0:
        bar.m_wndBackColor.ChooseColor(RGB(10, 20, 30));
        break;
      case 1:
        bar.m_wndForeColor.ChooseColor(RGB(200, 0, 0), CFormatCrCombo::kColorChosenOther);
        break;
      case 2:
        bar.m_wndFace.SetCurSel(-1);
        bar.m_wndFace.SetWindowText("Serif Test");
        bar.SendMessage(WM_COMMAND, MAKEWPARAM(ID_CORVEL_FONT_FACE, CZoomCombo::kZoomEntered), LPARAM(bar.m_wndFace.m_hWnd));
        break;
      default:
        Frame()->SendMessage(WM_COMMAND, ID_CORVEL_BOLD, 0);
    }
    AfxPumpMessages();
    Check(view);
    EXPECT_EQ(view->UndoStack().GetDoneCount(), nSteps + 1);
    for (INT_PTR i = 0; i < view->GetObCount(); ++i) {
      const bool selected = std::find(c.sel.begin(), c.sel.end(), i) != c.sel.end();
      EXPECT_EQ(Bytes(view->GetOb(i)) != before[size_t(i)], selected) << i;
    }
    if (c.action == 0) {
      EXPECT_EQ(view->GetOb(0)->GetBkgndColor(), RGB(10, 20, 30));
      EXPECT_EQ(view->m_crBack, RGB(10, 20, 30));
    }
    if (c.action == 1) {
      EXPECT_EQ(view->m_crFore, RGB(200, 0, 0));
    }
    ASSERT_TRUE(view->UndoStack().Undo());
    Check(view);
    for (INT_PTR i = 0; i < view->GetObCount(); ++i) EXPECT_EQ(Bytes(view->GetOb(i)), before[size_t(i)]) << i;
  }
  // Nothing selected: the background is the form's and the next form's,
  // one undo step of its own.
  view->Deselect();
  Idle();
  const INT_PTR nSteps = view->UndoStack().GetDoneCount();
  const COLORREF crForm = view->GetViewOb()->m_crBkgnd;
  bar.m_wndBackColor.ChooseColor(RGB(40, 50, 60));
  EXPECT_EQ(view->GetViewOb()->m_crBkgnd, RGB(40, 50, 60));
  EXPECT_EQ(m_app->GetProfileInt("Options", "FormColor", 0), UINT(RGB(40, 50, 60)));
  EXPECT_EQ(view->UndoStack().GetDoneCount(), nSteps + 1);
  ASSERT_TRUE(view->UndoStack().Undo());
  EXPECT_EQ(view->GetViewOb()->m_crBkgnd, crForm);
  ASSERT_TRUE(view->UndoStack().Redo());
  EXPECT_EQ(view->GetViewOb()->m_crBkgnd, RGB(40, 50, 60));
  Check(view);
  Idle();
  EXPECT_EQ(bar.m_wndBackColor.GetColor(), RGB(40, 50, 60));
  EXPECT_FALSE(bar.m_wndFace.IsWindowEnabled()) << "fonts need a selection";
  Check(view);
}

// Both bars for the eye: /tmp/vyr-standard-bar.png and
// /tmp/vyr-format-bar-designer.png.
TEST_F(FormatBarsTest, Screenshots) {
  CVyrView* view = Open();
  ASSERT_NE(view, nullptr);
  CArray<INT_PTR, INT_PTR> idx;
  idx.Add(0);
  idx.Add(1);
  view->SelectIndices(idx);
  Idle();
  QImage standard = Frame()->m_wndStandardBar.GetQWidget()->grab().toImage();
  QImage format = Frame()->m_wndFormatBar.GetQWidget()->grab().toImage();
  EXPECT_TRUE(standard.save("/tmp/vyr-standard-bar.png"));
  EXPECT_TRUE(format.save("/tmp/vyr-format-bar-designer.png"));
  QImage all = Frame()->GetQWidget()->grab().toImage();
  EXPECT_TRUE(all.save("/tmp/vyr-main-with-bars.png"));
}

}  // namespace
}  // namespace vyrviewtest
