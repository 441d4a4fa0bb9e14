// Documents and views: new, open and save of a document through a real file,
// the save-changes prompt, a damaged file, views hearing of changes, and the
// scroll view.
#include <QDir>
#include <QTemporaryDir>

#include <fstream>
#include <iterator>

#include "FramesFixture.h"
#include "ui/ModalResponder.h"
#include "tests/win32/TestSupport.h"
#include "ui/Menu.h"
#include "ui/RecentFileList.h"
#include "ui/ScrollView.h"
#include "win32/MessageBoxResponder.h"

namespace doc_view_test {

class DocViewTest : public UiTest {
protected:
  void SetUp() override {
    UiTest::SetUp();
    ASSERT_TRUE(m_dir.isValid());
  }
  CString Path(const char* name) const { return CString(m_dir.filePath(name).toStdString()); }
  static std::string Bytes(const CString& path) {
    std::ifstream f(path.GetString(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
  }
  QTemporaryDir m_dir;
};

CString WindowText(CWnd* w) {
  CString s;
  w->GetWindowText(s);
  return s;
}

TEST_F(DocViewTest, NewSaveOpenRoundTripThroughAFile) {
  CTestApp app;
  app.AddSdi();
  app.OnFileNew();
  CTextDoc* doc = OnlyDoc(app);
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(doc->GetTitle(), "未命名");
  EXPECT_TRUE(doc->GetPathName().IsEmpty());
  auto* view = dynamic_cast<CTextView*>(dynamic_cast<CFrameWnd*>(app.m_pMainWnd)->GetActiveView());
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->GetDocument(), doc);
  EXPECT_EQ(view->m_initialUpdates, 1);

  doc->m_text = "Grüße";
  doc->SetModifiedFlag();
  // Save with no name asks for one with the file box.
  CString path = Path("first.frd");
  CModalResponder::ExpectCommonDialog("file-save", [&](CCommonDialogRequest& r) {
    EXPECT_EQ(r.initial, "未命名.frd");
    r.chosen.push_back(path);
    return TRUE;
  });
  app.m_pMainWnd->SendMessage(WM_COMMAND, ID_FILE_SAVE);
  EXPECT_FALSE(doc->IsModified());
  EXPECT_EQ(doc->GetPathName(), path);
  EXPECT_EQ(doc->GetTitle(), "first.frd");
  EXPECT_EQ(WindowText(app.m_pMainWnd), "first.frd - Framer");

  // File New reuses the one document, emptied.
  app.OnFileNew();
  ASSERT_EQ(OnlyDoc(app), doc);
  EXPECT_TRUE(doc->m_text.IsEmpty());
  EXPECT_EQ(doc->GetTitle(), "未命名");

  EXPECT_EQ(app.OpenDocumentFile(path), doc);
  EXPECT_EQ(doc->m_text, "Grüße");
  EXPECT_EQ(doc->GetPathName(), path);
  EXPECT_EQ(view->m_initialUpdates, 3);
  // Opening the open file again changes nothing.
  EXPECT_EQ(app.OpenDocumentFile(path), doc);
  EXPECT_EQ(view->m_initialUpdates, 3);
}

TEST_F(DocViewTest, SaveModifiedFollowsTheAnswer) {
  const struct {
    int answer;
    BOOL result;
    bool saved;
  } cases[] = {{IDYES, TRUE, true}, {IDNO, TRUE, false}, {IDCANCEL, FALSE, false}};
  for (const auto& c : cases) {
    CTestApp app;
    app.AddSdi();
    CString path = Path("kept.frd");
    {
      std::ofstream f(path.GetString(), std::ios::binary | std::ios::trunc);
    }
    CTextDoc* doc = dynamic_cast<CTextDoc*>(app.OpenDocumentFile(path));
    ASSERT_NE(doc, nullptr);
    doc->m_text = "changed";
    doc->SetModifiedFlag();
    ExpectMessageBox(c.answer, "kept.frd");
    EXPECT_EQ(doc->SaveModified(), c.result) << c.answer;
    EXPECT_EQ(!Bytes(path).empty(), c.saved) << c.answer;
    EXPECT_EQ(doc->IsModified(), !c.saved) << c.answer;
    doc->SetModifiedFlag(FALSE);
  }
  // Closing the main window asks too: Cancel keeps it, No closes it.
  CTestApp app;
  app.AddSdi();
  app.OnFileNew();
  OnlyDoc(app)->SetModifiedFlag();
  HWND frame = app.m_pMainWnd->m_hWnd;
  ExpectMessageBox(IDCANCEL, "未命名");
  ::SendMessage(frame, WM_CLOSE, 0, 0);
  EXPECT_TRUE(::IsWindow(frame));
  ExpectMessageBox(IDNO, "未命名");
  ::SendMessage(frame, WM_CLOSE, 0, 0);
  EXPECT_FALSE(::IsWindow(frame));
  EXPECT_EQ(app.m_pMainWnd, nullptr);
  EXPECT_EQ(app.GetOpenDocumentCount(), 0);
}

TEST_F(DocViewTest, FailedSaveLeavesTheLastGoodCopy) {
  CTestApp app;
  app.AddSdi();
  CString path = Path("good.frd");
  app.OnFileNew();
  CTextDoc* doc = OnlyDoc(app);
  doc->m_text = "good";
  ASSERT_TRUE(doc->DoSave(path));
  std::string good = Bytes(path);
  doc->m_text = "\x01";
  doc->SetModifiedFlag();
  ExpectMessageBox(IDOK);
  EXPECT_FALSE(doc->DoSave(path));
  EXPECT_EQ(Bytes(path), good);
  EXPECT_TRUE(doc->IsModified());
  // Nothing is left beside it.
  EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), QStringList{"good.frd"});
}

TEST_F(DocViewTest, DamagedFileIsReportedAndLeavesAnEmptyDocument) {
  CTestApp app;
  app.AddSdi();
  app.OnFileNew();
  CTextDoc* doc = OnlyDoc(app);
  doc->m_text = "before";
  CString path = Path("damaged.frd");
  {
    // A string length far beyond the bytes that follow.
    std::ofstream f(path.GetString(), std::ios::binary);
    f.write("\xff\xff\xff\x7f" "abc", 7);
  }
  ExpectMessageBox(IDOK);
  EXPECT_EQ(app.OpenDocumentFile(path), nullptr);
  ASSERT_EQ(ShownMessageBoxes().size(), 1u);
  EXPECT_NE(ShownMessageBoxes()[0].text, "");
  ASSERT_EQ(OnlyDoc(app), doc);
  EXPECT_TRUE(doc->m_text.IsEmpty());
  EXPECT_EQ(doc->GetTitle(), "未命名");
  EXPECT_TRUE(doc->GetPathName().IsEmpty());

  // A file that is not there names itself in the message.
  ResetMessageBoxes();
  ExpectMessageBox(IDOK, "missing.frd");
  EXPECT_EQ(app.OpenDocumentFile(Path("missing.frd")), nullptr);
}

TEST_F(DocViewTest, ViewsHearOfChangesAndTheLastViewTakesTheDocument) {
  CTestApp app;
  app.AddSdi();
  app.OnFileNew();
  CTextDoc* doc = OnlyDoc(app);
  auto* frame = dynamic_cast<CFrameWnd*>(app.m_pMainWnd);
  auto* first = dynamic_cast<CTextView*>(frame->GetActiveView());
  // A second view of the same document in the same frame.
  CCreateContext context;
  context.m_pCurrentDoc = doc;
  auto* second = new CTextView;
  ASSERT_TRUE(second->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), frame, 7, &context));
  EXPECT_EQ(second->GetDocument(), doc);
  first->m_updates.clear();
  doc->UpdateAllViews(first, 42);
  EXPECT_TRUE(first->m_updates.empty());
  EXPECT_EQ(second->m_updates, std::vector<LPARAM>{42});
  int views = 0;
  for (POSITION pos = doc->GetFirstViewPosition(); pos; doc->GetNextView(pos)) ++views;
  EXPECT_EQ(views, 2);

  second->DestroyWindow();
  EXPECT_EQ(OnlyDoc(app), doc);
  // The last view gone deletes the document.
  first->DestroyWindow();
  EXPECT_EQ(OnlyDoc(app), nullptr);
  frame->DestroyWindow();
}

TEST_F(DocViewTest, RecentFilesFollowOpensFillTheMenuAndLiveInTheProfile) {
  ScopedConfigDir cfg;
  CString a = Path("a.frd"), b = Path("b.frd");
  for (const CString& p : {a, b}) std::ofstream(p.GetString(), std::ios::binary);
  {
    CTestApp app;
    app.AddSdi();
    app.LoadStdProfileSettings(2);
    ASSERT_NE(app.OpenDocumentFile(a), nullptr);
    ASSERT_NE(app.OpenDocumentFile(b), nullptr);
    CRecentFileList& list = *app.m_pRecentFileList;
    EXPECT_EQ(list[0], b);
    EXPECT_EQ(list[1], a);

    // The menu item of the first entry becomes one item per entry.
    CMenu popup;
    popup.CreatePopupMenu();
    popup.AppendMenu(MF_STRING, ID_FILE_MRU_FILE1, "Recent File");
    popup.AppendMenu(MF_STRING, ID_APP_EXIT, "Exit");
    app.m_pMainWnd->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup.m_hMenu), 0);
    ASSERT_EQ(popup.GetMenuItemCount(), 3);
    CString first, second;
    popup.GetMenuString(0, first, MF_BYPOSITION);
    popup.GetMenuString(1, second, MF_BYPOSITION);
    EXPECT_EQ(first.Left(3), "&1 ");
    EXPECT_EQ(first.Right(5), "b.frd");
    EXPECT_EQ(second.Right(5), "a.frd");
    EXPECT_EQ(popup.GetMenuItemID(1), UINT(ID_FILE_MRU_FILE1 + 1));
    EXPECT_EQ(popup.GetMenuState(1, MF_BYPOSITION) & MF_GRAYED, 0u);

    // The second entry's command opens it and moves it up.
    app.m_pMainWnd->SendMessage(WM_COMMAND, ID_FILE_MRU_FILE1 + 1);
    EXPECT_EQ(OnlyDoc(app)->GetPathName(), a);
    EXPECT_EQ(list[0], a);
    // An entry that no longer opens leaves the list.
    std::remove(b.GetString());
    ExpectMessageBox(IDOK, "b.frd");
    app.m_pMainWnd->SendMessage(WM_COMMAND, ID_FILE_MRU_FILE1 + 1);
    EXPECT_TRUE(list[1].IsEmpty());
    app.ExitInstance();
  }
  // Written at exit, read at the next start.
  CTestApp again;
  again.LoadStdProfileSettings(2);
  EXPECT_EQ((*again.m_pRecentFileList)[0], a);
  EXPECT_TRUE((*again.m_pRecentFileList)[1].IsEmpty());
}

class CPlainScrollView : public CScrollView {
public:
  void OnDraw(CDC*) override {}
  using CScrollView::OnPrepareDC;
};

TEST_F(DocViewTest, ScrollViewScrollsByBarsAndWheelWithinItsSize) {
  CWnd parent;
  ASSERT_TRUE(parent.CreateEx(0, nullptr, "host", WS_OVERLAPPED, 0, 0, 300, 300, nullptr, nullptr));
  auto* view = new CPlainScrollView;
  ASSERT_TRUE(view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 100), &parent, 1));
  view->SetScrollSizes(MM_TEXT, CSize(1000, 2000), CSize(150, 80), CSize(10, 20));
  CRect rc;
  view->GetClientRect(&rc);
  int maxY = 2000 - rc.Height();
  const struct {
    UINT message;
    UINT code;
    int wantY;
  } steps[] = {
      {WM_VSCROLL, SB_LINEDOWN, 20}, {WM_VSCROLL, SB_PAGEDOWN, 100}, {WM_VSCROLL, SB_LINEUP, 80},
      {WM_VSCROLL, SB_BOTTOM, maxY}, {WM_VSCROLL, SB_LINEDOWN, maxY}, {WM_VSCROLL, SB_TOP, 0},
  };
  for (const auto& s : steps) {
    view->SendMessage(s.message, MAKEWPARAM(s.code, 0), 0);
    EXPECT_EQ(view->GetScrollPosition().y, s.wantY) << s.code;
  }
  // A wheel notch down is three lines.
  view->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, WORD(-WHEEL_DELTA)), 0);
  EXPECT_EQ(view->GetScrollPosition().y, 60);
  view->ScrollToPosition(CPoint(30, 40));
  EXPECT_EQ(view->GetScrollPosition(), CPoint(30, 40));
  CClientDC dc(view);
  view->OnPrepareDC(&dc);
  EXPECT_EQ(dc.GetViewportOrg(), CPoint(-30, -40));
  // A printed page starts at the document's origin.
  CDC printing;
  ASSERT_TRUE(printing.CreateCompatibleDC(nullptr));
  printing.m_bPrinting = TRUE;
  view->OnPrepareDC(&printing);
  EXPECT_EQ(printing.GetViewportOrg(), CPoint(0, 0));
  parent.DestroyWindow();
}

}  // namespace doc_view_test
