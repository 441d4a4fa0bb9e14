// The object bar of a design frame: its buttons are the views' tools; a
// click on one chooses the drawing tool of the active view, and the bar
// shows which tool is chosen.
#include <gtest/gtest.h>

#include <QTest>

#include "gannock/CustToolBar.h"
#include "trimvel/CtrlObs.h"
#include "trimvel/DrawObs.h"
#include "ui/CreateContext.h"
#include "ui/MDIFrameWnd.h"
#include "velmora/CorvelDoc.h"
#include "velmora/CorvelFrame.h"
#include "velmora/CorvelView.h"
#include "velmora/VelmoraRes.h"

// Checks that clicks on an object bar set the drawing tool of the active view, and that the bar's
// check marks follow that tool. The view registers an object class under each of two ids, and the
// frame puts the same ids on its buttons, so one number serves as button command and as tool
// value. The test builds main window, document and child frame, activates the child, then clicks
// with real mouse events and compares the view's tool with the button states.
constexpr UINT kBarEdit = 60453, kBarText = 60448;

class CBarToolView : public CCorvelFmtView {
  DECLARE_DYNCREATE(CBarToolView)
public:
  CBarToolView() {
    RegisterObject(kBarEdit, RUNTIME_CLASS(CEditCtrlOb));
    RegisterObject(kBarText, RUNTIME_CLASS(CTextOb));
  }
};
IMPLEMENT_DYNCREATE(CBarToolView, CCorvelFmtView)

namespace {
// A program's frame: its object bar lives in the main window.
class CBarFrame : public CCorvelFrame {
public:
  // Owned by this frame and deleted in its destructor, although the bar's parent window is the
  // main frame.
  CCustToolBar* m_pBar = nullptr;
  ~CBarFrame() override { delete m_pBar; }

protected:
  void GetObjectBarButtons(const UINT*& pIDs, int& nCount, UINT& nIDBitmap) override {
    // Static because the caller gets a pointer to the array, which must outlive this call; the
    // separator counts among the 4 entries.
    static const UINT ids[] = {ID_CORVEL_SELECT, kBarEdit, ID_SEPARATOR, kBarText};
    pIDs = ids;
    nCount = 4;
    nIDBitmap = 0;
  }
  BOOL CreateObjectBar() override {
    m_pBar = NewObjectBar(60431);
    CFrameWnd* pMain = GetMDIFrame();
    return m_pBar->Create(pMain, WS_CHILD | WS_VISIBLE | CBRS_TOP, 28550) && FillObjectBar(m_pBar);
  }
};

TEST(ObjectBarTest, ButtonsChooseTheActiveViewsTool) {
  auto* main = new CMDIFrameWnd;
  ASSERT_TRUE(main->Create(nullptr, "main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 900, 700)));
  CCorvelDoc doc;
  // The document is on the stack, so it must not delete itself when its last view closes.
  doc.m_bAutoDelete = FALSE;
  doc.SetViewOb(new CCorvelViewOb);
  CCreateContext ctx;
  ctx.m_pCurrentDoc = &doc;
  ctx.m_pNewViewClass = RUNTIME_CLASS(CBarToolView);
  auto* frame = new CBarFrame;
  ASSERT_TRUE(frame->Create(nullptr, "form", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, CRect(0, 0, 600, 400), main, &ctx));
  frame->InitialUpdateFrame(&doc, TRUE);
  frame->MDIActivate();
  main->RecalcLayout();
  AfxPumpMessages();
  auto* view = DYNAMIC_DOWNCAST(CBarToolView, frame->GetActiveView());
  ASSERT_NE(view, nullptr);
  CCustToolBar* bar = frame->m_pBar;
  ASSERT_NE(bar, nullptr);
  ASSERT_EQ(bar->GetCount(), 4);
  auto click = [&](UINT nID) {
    CRect rc;
    bar->GetItemRect(bar->CommandToIndex(nID), &rc);
    QTest::mouseClick(bar->GetQWidget(), Qt::LeftButton, {}, QPoint(rc.CenterPoint().x, rc.CenterPoint().y));
    AfxPumpMessages();
  };
  auto checked = [&](UINT nID) {
    // Button states change only on an update pass, so one is run before the style is read.
    bar->OnUpdateCmdUI(main, FALSE);
    return (bar->GetButtonStyle(bar->CommandToIndex(nID)) & TBBS_CHECKED) != 0;
  };
  EXPECT_TRUE(checked(ID_CORVEL_SELECT));
  click(kBarText);
  EXPECT_EQ(view->GetTool(), int(kBarText));
  EXPECT_TRUE(checked(kBarText));
  EXPECT_FALSE(checked(kBarEdit));
  click(kBarEdit);
  EXPECT_EQ(view->GetTool(), int(kBarEdit));
  // A second click on the chosen tool's button puts it down: kBarEdit goes back to -1, no tool.
  click(kBarEdit);
  EXPECT_EQ(view->GetTool(), -1);
  EXPECT_FALSE(checked(kBarEdit));
  // The arrow puts any tool down.
  click(kBarText);
  click(ID_CORVEL_SELECT);
  EXPECT_EQ(view->GetTool(), -1);
  EXPECT_TRUE(checked(ID_CORVEL_SELECT));
  EXPECT_FALSE(checked(kBarText));
  main->DestroyWindow();
  AfxPumpMessages();
}
}  // namespace
