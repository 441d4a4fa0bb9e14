// The library's document and frame: saving beside the target through the
// program's DoSave, loading into views with or without windows, a form
// archive opened as live controls in a frame of the library, and the frame's
// switch between edit and run mode.
#include <QDir>
#include <QTemporaryDir>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "FormLibSupport.h"
#include "ui/CreateContext.h"
#include "ui/FrameIds.h"
#include "ui/MDIFrameWnd.h"
#include "velmora/CorvelFrame.h"
#include "velmora/CorvelView.h"
#include "velmora/VelmoraRes.h"

namespace {
Bytes ReadFile(const QString& path) {
  std::ifstream in(path.toStdString(), std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

CCorvelOb* MakeOb(CCorvelOb* p, LPCTSTR code, CRect rc) {
  p->SetCode(code, -1);
  p->SetRect(rc);
  return p;
}

// A program document that records what reaches its DoSave.
class CProgDoc : public CCorvelDoc {
public:
  std::vector<std::string> m_saves;
  BOOL DoSave(LPCTSTR lpszPathName, BOOL bReplace) override {
    m_saves.push_back((lpszPathName ? std::string(lpszPathName) : std::string("(ask)")) + (bReplace ? " replace" : ""));
    return TRUE;
  }
};
}  // namespace

TEST(CorvelDocTest, SavesTheViewsObjectsBesideTheTargetAndLoadsThemIntoAWindowlessView) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QString path = dir.filePath("form.vyr");
  { std::ofstream(path.toStdString()) << "old copy"; }

  CCorvelDoc doc;
  doc.m_bAutoDelete = FALSE;
  doc.SetFrameOb(new CCorvelFrameOb);
  doc.SetViewOb(new CCorvelViewOb);
  auto* view = new CCorvelRunView;  // no window
  doc.AddView(view);
  view->Add(MakeOb(new CEditCtrlOb, "Name", CRect(10, 10, 100, 30)));
  view->Add(MakeOb(new CRectOb, "Box", CRect(0, 0, 200, 100)), FALSE);
  doc.SetModifiedFlag();
  doc.SetPathName(path.toUtf8().constData(), FALSE);
  doc.OnCmdMsg(ID_FILE_SAVE, CN_COMMAND, nullptr, nullptr);

  EXPECT_FALSE(doc.IsModified());
  Bytes saved = ReadFile(path);
  EXPECT_EQ(saved, StoreDoc(doc));
  // The temp file was renamed over the target: nothing else is left.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"form.vyr"});

  CCorvelDoc loaded;
  loaded.m_bAutoDelete = FALSE;
  auto* view2 = new CCorvelRunView;
  loaded.AddView(view2);
  LoadDoc(loaded, saved);
  ASSERT_EQ(view2->GetObCount(), 2);
  EXPECT_EQ(view2->GetOb(0)->GetCode(), "Box");
  EXPECT_EQ(view2->GetOb(1)->GetParentView(), view2);

  doc.RemoveView(view);
  loaded.RemoveView(view2);
  delete view;
  delete view2;
}

TEST(CorvelDocTest, SaveAndSaveAsGoThroughTheProgramsDoSave) {
  CProgDoc doc;
  doc.m_bAutoDelete = FALSE;
  doc.OnCmdMsg(ID_FILE_SAVE_AS, CN_COMMAND, nullptr, nullptr);
  doc.OnCmdMsg(ID_FILE_SAVE, CN_COMMAND, nullptr, nullptr);  // no path yet: a name is asked
  QTemporaryDir dir;
  QString path = dir.filePath("f.vyr");
  { std::ofstream(path.toStdString()) << "last copy"; }
  doc.SetPathName(path.toUtf8().constData(), FALSE);
  doc.OnCmdMsg(ID_FILE_SAVE, CN_COMMAND, nullptr, nullptr);
  EXPECT_EQ(doc.m_saves, (std::vector<std::string>{"(ask) replace", "(ask) replace", path.toStdString() + " replace"}));
  EXPECT_EQ(doc.GetTitle(), "f.vyr");
}

namespace {
class CCountingFrame : public CCorvelFrame {
public:
  static int s_nObjectBars;
  BOOL CreateObjectBar() override {
    ++s_nObjectBars;
    return TRUE;
  }
};
int CCountingFrame::s_nObjectBars = 0;

class CorvelFrameTest : public ::testing::Test {
protected:
  void SetUp() override {
    m_main = new CMDIFrameWnd;
    ASSERT_TRUE(m_main->Create(nullptr, "main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 900, 700)));
    CCountingFrame::s_nObjectBars = 0;
  }
  void TearDown() override {
    PlxGetStaticData()->bDesignMode = FALSE;
    m_main->DestroyWindow();
    AfxPumpMessages();
  }
  // Opens the form file in a library frame with a run view.
  CCorvelFrame* Open(LPCTSTR path) {
    m_doc = new CCorvelDoc;
    m_doc->m_bAutoDelete = FALSE;
    EXPECT_TRUE(m_doc->OnOpenDocument(path));
    m_doc->SetPathName(path, FALSE);
    CCreateContext ctx;
    ctx.m_pCurrentDoc = m_doc;
    ctx.m_pNewViewClass = RUNTIME_CLASS(CCorvelRunView);
    auto* frame = new CCountingFrame;
    EXPECT_TRUE(frame->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                              CRect(0, 0, 800, 600), m_main, &ctx));
    frame->InitialUpdateFrame(m_doc, TRUE);
    AfxPumpMessages();
    return frame;
  }
  std::vector<CCorvelCtrl*> Ctrls() {
    std::vector<CCorvelCtrl*> out;
    for (INT_PTR i = 0; i < m_doc->GetObCount(); ++i)
      if (auto* c = DYNAMIC_DOWNCAST(CCorvelCtrl, m_doc->GetOb(i))) out.push_back(c);
    return out;
  }
  CMDIFrameWnd* m_main = nullptr;
  CCorvelDoc* m_doc = nullptr;
};
}  // namespace

TEST_F(CorvelFrameTest, AFormArchiveOpensAsLiveControlsInALibraryFrame) {
  CCorvelFrame* frame = Open(ORLUND_FIXTURES "/formlib/every_kind.form");
  auto* view = DYNAMIC_DOWNCAST(CCorvelRunView, frame->GetActiveView());
  ASSERT_NE(view, nullptr);
  EXPECT_FALSE(frame->IsEditMode());
  EXPECT_EQ(frame->GetFrameOb(), m_doc->GetFrameOb());
  EXPECT_EQ(CCountingFrame::s_nObjectBars, 0) << "no object bar in run mode";
  // Every control object has its window in the view on its row,
  // shown and enabled as its expressions say.
  ASSERT_EQ(Ctrls().size(), 13u);
  for (CCorvelCtrl* c : Ctrls()) {
    SCOPED_TRACE(std::string(c->GetCode()));
    ASSERT_NE(c->GetCtrlWnd(), nullptr);
    EXPECT_EQ(c->GetCtrlWnd()->GetParent(), view);
    CRect rc;
    c->GetCtrlWnd()->GetWindowRect(&rc);
    view->ScreenToClient(&rc);
    // The fixture's window style bits align a spinner to its buddy and a
    // radio sideways, and combos keep their own height: the rows hold.
    EXPECT_EQ(rc.top, view->DocToClient(c->GetRect().TopLeft()).y);
    EXPECT_EQ(bool(c->GetCtrlWnd()->GetStyle() & WS_VISIBLE), c->GetVisibleEx() != 0);
  }
  // The caption comes from the frame object.
  CString title;
  frame->GetWindowText(title);
  EXPECT_EQ(title, "表單一");
  frame->DestroyWindow();
  delete m_doc;
}

TEST_F(CorvelFrameTest, RunSwitchesEditAndRunModeWithObjectBarAndRulerOnlyInEditMode) {
  PlxGetStaticData()->bDesignMode = TRUE;
  CCorvelFrame* frame = Open(ORLUND_FIXTURES "/formlib/every_kind.form");
  EXPECT_EQ(CCountingFrame::s_nObjectBars, 1);
  ASSERT_TRUE(frame->IsEditMode());
  // Edit mode paints faces; lists keep a design window.
  for (CCorvelCtrl* c : Ctrls()) EXPECT_EQ(c->GetCtrlWnd() != nullptr, bool(c->HasDesignWnd())) << c->GetCode();
  ASSERT_NE(frame->GetRulerBar(), nullptr);
  EXPECT_FALSE(frame->GetRulerBar()->IsVisible());
  frame->OnCmdMsg(ID_CORVEL_RULER, CN_COMMAND, nullptr, nullptr);
  EXPECT_TRUE(frame->IsRulerShown());
  EXPECT_TRUE(frame->GetRulerBar()->IsVisible());
  // The ruler sits above the view.
  CRect bar, view;
  frame->GetRulerBar()->GetWindowRect(&bar);
  frame->GetActiveView()->GetWindowRect(&view);
  EXPECT_LE(bar.bottom, view.top);
  m_doc->SetModifiedFlag();

  frame->OnCmdMsg(ID_CORVEL_RUN, CN_COMMAND, nullptr, nullptr);
  EXPECT_FALSE(frame->IsEditMode());
  EXPECT_TRUE(frame->GetRulerFlag());
  EXPECT_FALSE(frame->IsRulerShown());
  EXPECT_FALSE(frame->GetRulerBar()->IsVisible());
  for (CCorvelCtrl* c : Ctrls()) EXPECT_NE(c->GetCtrlWnd(), nullptr) << c->GetCode();
  EXPECT_TRUE(m_doc->IsModified()) << "switching modes keeps the modified state";

  frame->OnCmdMsg(ID_CORVEL_RUN, CN_COMMAND, nullptr, nullptr);
  EXPECT_TRUE(frame->IsEditMode());
  EXPECT_TRUE(frame->IsRulerShown());
  EXPECT_TRUE(frame->GetRulerBar()->IsVisible());
  for (CCorvelCtrl* c : Ctrls()) EXPECT_EQ(c->GetCtrlWnd() != nullptr, bool(c->HasDesignWnd())) << c->GetCode();
  frame->DestroyWindow();
  delete m_doc;
}
