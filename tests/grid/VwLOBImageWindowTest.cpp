// The LOB image object on a run view with its viewer: the window it makes,
// files shown through it, the tools menus of a right click, a double click
// opening the value in its program, and its printed face.
#include <QApplication>
#include <QTest>
#include <QWidget>

#include <cstring>
#include <vector>

#include "../runtime/gui/RecordingView.h"
#include "GridTest.h"
#include "grid/CorvelLOBImage.h"
#include "grid/RichEditCtrlExt.h"
#include "res/orlund/resource.h"
#include "runtime/VwLOBImage.h"
#include "ui/CreateContext.h"
#include "ui/FrameIds.h"
#include "ui/MciWnd.h"
#include "ui/Menu.h"
#include "ui/ModalResponder.h"
#include "ui/Shell.h"
#include "velmora/CorvelDoc.h"
#include "win32/MessageBoxResponder.h"

namespace vw_lob_image_window_test {

using orlund::CVwLOBImageOb;

std::vector<std::string> g_opened;
bool RecordOpen(const char* target) {
  g_opened.push_back(target);
  return true;
}

UINT StateOf(HMENU h, UINT id) { return CMenu::FromHandle(h)->GetMenuState(id, MF_BYCOMMAND); }

class VwLOBImageWindowTest : public GridTest {
protected:
  void SetUp() override {
    GridTest::SetUp();
    g_opened.clear();
    AfxSetShellOpener(&RecordOpen);
    m_doc.m_bAutoDelete = FALSE;
    m_doc.SetViewOb(new CCorvelViewOb);
    m_doc.SetFrameOb(new CCorvelFrameOb);
    m_ob = new CVwLOBImageOb;
    m_ob->SetCode("Photo", -1);
    m_ob->SetRect(CRect(10, 10, 210, 160));
    m_ob->m_pCtrl = new CLOBImageCtrl;
    m_ob->m_pCtrl->SetControlID(6);
    m_ob->SetBkgndColor(RGB(255, 255, 255));
    Attr().m_nDisplay = 3;
    Attr().m_bAllowMenuTools = TRUE;
    Attr().m_bAllowExternalViewing = TRUE;
    m_doc.AddOb(m_ob);
  }
  void TearDown() override {
    m_parent.DestroyWindow();
    AfxSetShellOpener(nullptr);
    GridTest::TearDown();
  }
  void Open() {
    ASSERT_TRUE(m_parent.CreateEx(0, nullptr, "form", WS_POPUP | WS_VISIBLE, CRect(0, 0, 420, 300), nullptr, 0));
    CCreateContext ctx;
    ctx.m_pCurrentDoc = &m_doc;
    m_view = new CRecordingView;
    ASSERT_TRUE(m_view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 280), &m_parent, 1, &ctx));
    m_view->OnInitialUpdate();
    AfxPumpMessages();
  }
  CLOBImageAttributes& Attr() { return m_ob->m_pCtrl->GetRecord(); }
  CLOBImage* Viewer() { return dynamic_cast<CLOBImage*>(m_ob->GetCtrlWnd()); }

  CCorvelDoc m_doc;
  CWnd m_parent;
  CRecordingView* m_view = nullptr;
  CVwLOBImageOb* m_ob = nullptr;  // the document's
};

TEST_F(VwLOBImageWindowTest, TheObjectMakesItsViewerAndShowsFilesInIt) {
  Open();
  CLOBImage* viewer = Viewer();
  ASSERT_NE(viewer, nullptr);
  EXPECT_NE(dynamic_cast<CCorvelLOBImage*>(viewer), nullptr);
  EXPECT_TRUE(viewer->GetExStyle() & WS_EX_CLIENTEDGE);
  EXPECT_EQ(m_ob->GetLOBWnd(), static_cast<ILOBImageWnd*>(viewer));
  CString status;
  m_ob->GetStatusText(status);
  EXPECT_EQ(status, CString("LOB"));
  const CString text = WriteFile("t.lob", QByteArray("說明文字"));
  m_ob->LoadFile(text);
  m_ob->GetStatusText(status);
  EXPECT_EQ(status, CString("TXT"));
  // Only an edited text is written back; an unedited one is nothing to do,
  // and only a write that fails answers FALSE.
  EXPECT_TRUE(m_ob->SaveEditedText(text));
  EXPECT_EQ(ReadFile(text), QByteArray("說明文字"));
  viewer->GetRichEdit()->SetSel(0, -1);
  viewer->GetRichEdit()->ReplaceSel("新");
  EXPECT_TRUE(m_ob->SaveEditedText(text));
  EXPECT_EQ(ReadFile(text), QByteArray("新"));
  viewer->GetRichEdit()->ReplaceSel("舊");
  EXPECT_FALSE(m_ob->SaveEditedText(text + ".missing/t.lob"));
  m_ob->LoadFile(text);
  // Clearing follows the binding.
  m_ob->ClearIfBound();
  EXPECT_EQ(viewer->GetDisplayMode(), ILOBImageWnd::displayText);
  Attr().m_binding = CColumnBinding{0, 3};
  m_ob->ClearIfBound();
  EXPECT_EQ(viewer->GetDisplayMode(), ILOBImageWnd::displayEmpty);
  // The focus brings the control into view.
  viewer->SetFocus();
  AfxPumpMessages();
  EXPECT_NE(std::find(m_view->log.begin(), m_view->log.end(), "ScrollCtrlIntoView Photo"), m_view->log.end());
}

TEST_F(VwLOBImageWindowTest, ARightClickShowsTheToolsOfWhatIsShown) {
  Attr().m_bTextReadOnly = TRUE;
  Open();
  CLOBImage* viewer = Viewer();
  m_ob->LoadFile(WriteFile("t.lob", QByteArray("{\\rtf1 {\\b bold} text}")));
  CRichEditCtrlExt* editor = viewer->GetRichEdit();
  ASSERT_NE(editor, nullptr);
  editor->SetSel(0, 4);
  // A click on the editor reaches the object through its parent's notice.
  CModalResponder::ExpectMenu(0, [](HMENU h) {
    for (UINT id = ID_TEXT_ALIGN_CENTER; id <= ID_TEXT_UNDERLINE; ++id) EXPECT_TRUE(StateOf(h, id) & MF_GRAYED) << id;
    for (UINT id : {ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE, ID_EDIT_UNDO}) EXPECT_TRUE(StateOf(h, id) & MF_GRAYED) << id;
    EXPECT_TRUE(StateOf(h, ID_TEXT_BOLD) & MF_CHECKED);
    EXPECT_FALSE(StateOf(h, ID_TEXT_ITALIC) & MF_CHECKED);
    EXPECT_TRUE(StateOf(h, ID_TEXT_ALIGN_LEFT) & MF_CHECKED);
  });
  QWidget* w = editor->GetQWidget();
  QPoint global = w->mapToGlobal(QPoint(20, 10));
  QWidget* target = QApplication::widgetAt(global);
  ASSERT_NE(target, nullptr);
  QTest::mouseClick(target, Qt::RightButton, Qt::NoModifier, target->mapFromGlobal(global));
  AfxPumpMessages();
  EXPECT_EQ(CModalResponder::Pending(), 0);

  // Media: the MCI tools, repeat checked as the media window repeats.
  m_ob->LoadFile(WriteFile("s.lob", QByteArray("RIFF\x24\0\0\0WAVEfmt \x10\0\0\0\1\0\1\0\x40\x1f\0\0\x80\x3e\0\0\2\0\x10\0data\0\0\0\0", 44)));
  ASSERT_EQ(viewer->GetDisplayMode(), ILOBImageWnd::displayMedia);
  ::SendMessage(viewer->GetMciWnd(), MCIWNDM_SETREPEAT, 0, TRUE);
  CModalResponder::ExpectMenu(ID_MCI_REPEAT, [](HMENU h) { EXPECT_TRUE(StateOf(h, ID_MCI_REPEAT) & MF_CHECKED); });
  viewer->SendMessage(WM_RBUTTONDOWN, 0, MAKELPARAM(5, 5));
  AfxPumpMessages();
  EXPECT_EQ(viewer->GetMciRepeat(), FALSE);  // the chosen command went to the viewer

  // A picture has no tools; without menu tools nothing shows either.
  QImage img(8, 8, QImage::Format_RGB32);
  img.fill(Qt::red);
  ASSERT_TRUE(img.save(QString::fromUtf8(PathOf("p.lob").GetString()), "PNG"));
  m_ob->LoadFile(PathOf("p.lob"));
  ASSERT_EQ(viewer->GetDisplayMode(), ILOBImageWnd::displayPicture);
  viewer->SendMessage(WM_RBUTTONDOWN, 0, MAKELPARAM(5, 5));
  AfxPumpMessages();
  Attr().m_bAllowMenuTools = FALSE;
  m_ob->LoadFile(WriteFile("t2.lob", QByteArray("text")));
  viewer->SendMessage(WM_RBUTTONDOWN, 0, MAKELPARAM(5, 5));
  AfxPumpMessages();
}

TEST_F(VwLOBImageWindowTest, ADoubleClickOpensTheColumnsValueInItsProgram) {
  Open();
  CLOBImage* viewer = Viewer();
  CVyrColumn column(m_view);
  column.SetObjectId(6);
  column.SetBound(TRUE);
  m_view->m_columns[6] = &column;
  m_ob->LoadFile(WriteFile("t.lob", QByteArray("value")));
  // No value yet: nothing happens.
  viewer->SendMessage(WM_LBUTTONDBLCLK, 0, MAKELPARAM(5, 5));
  AfxPumpMessages();
  EXPECT_TRUE(g_opened.empty());
  // A value in a file: it opens, and the view asks for the edit to end.
  const CString file = WriteFile("value.txt", QByteArray("value"));
  column.SetEditText(file);
  column.SetLobState(CVyrColumn::lobFile);
  ExpectMessageBox(IDCANCEL);
  viewer->SendMessage(WM_LBUTTONDBLCLK, 0, MAKELPARAM(5, 5));
  AfxPumpMessages();
  ASSERT_EQ(g_opened.size(), 1u);
  EXPECT_NE(g_opened[0].find("value.txt"), std::string::npos);
  // Without external viewing the double click is ignored.
  Attr().m_bAllowExternalViewing = FALSE;
  viewer->SendMessage(WM_LBUTTONDBLCLK, 0, MAKELPARAM(5, 5));
  AfxPumpMessages();
  EXPECT_EQ(g_opened.size(), 1u);
}

TEST_F(VwLOBImageWindowTest, ThePrintedFaceHasThePictureInASunkenFrame) {
  Attr().m_nPicturePresentation = 1;
  Open();
  QImage img(20, 20, QImage::Format_RGB32);
  img.fill(QColor(0, 0, 255));
  ASSERT_TRUE(img.save(QString::fromUtf8(PathOf("blue.lob").GetString()), "BMP"));
  m_ob->LoadFile(PathOf("blue.lob"));
  CDC dc;
  dc.CreateCompatibleDC(nullptr);
  CBitmap bmp;
  bmp.CreateCompatibleBitmap(&dc, 300, 200);
  CBitmap* old = dc.SelectObject(&bmp);
  dc.FillSolidRect(0, 0, 300, 200, RGB(0, 255, 0));
  m_ob->PaintCtrl(&dc);
  CRect r = m_ob->GetDrawRect();
  EXPECT_EQ(dc.GetPixel(r.CenterPoint()), RGB(0, 0, 255));
  EXPECT_NE(dc.GetPixel(r.left, r.top), RGB(0, 0, 255));  // the frame
  EXPECT_EQ(dc.GetPixel(r.left - 1, r.top - 1), RGB(0, 255, 0));  // nothing outside
  EXPECT_EQ(dc.GetPixel(r.right + 1, r.CenterPoint().y), RGB(0, 255, 0));
  dc.SelectObject(old);
}

TEST_F(VwLOBImageWindowTest, APictureFarLargerThanThePageDrawsWhatThePageShows) {
  // A control of a damaged or huge form: only the part painted is drawn.
  Attr().m_nPicturePresentation = 1;
  m_ob->SetRect(CRect(10, 10, 40010, 30010));
  Open();
  QImage img(20, 20, QImage::Format_RGB32);
  img.fill(QColor(0, 0, 255));
  ASSERT_TRUE(img.save(QString::fromUtf8(PathOf("blue.lob").GetString()), "BMP"));
  m_ob->LoadFile(PathOf("blue.lob"));
  CDC dc;
  dc.CreateCompatibleDC(nullptr);
  CBitmap bmp;
  bmp.CreateCompatibleBitmap(&dc, 300, 200);
  CBitmap* old = dc.SelectObject(&bmp);
  dc.FillSolidRect(0, 0, 300, 200, RGB(0, 255, 0));
  m_ob->PaintCtrl(&dc);
  EXPECT_EQ(dc.GetPixel(150, 100), RGB(0, 0, 255));
  EXPECT_EQ(dc.GetPixel(299, 199), RGB(0, 0, 255));
  EXPECT_NE(dc.GetPixel(10, 100), RGB(0, 0, 255));  // the frame
  EXPECT_EQ(dc.GetPixel(5, 5), RGB(0, 255, 0));     // nothing outside
  dc.SelectObject(old);
}

}  // namespace vw_lob_image_window_test
