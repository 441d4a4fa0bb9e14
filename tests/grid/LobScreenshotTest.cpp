// What a person sees of the LOB viewer: the employee form of the demo (its
// data and forms made by the demo script) opened from the DEMO catalog and
// searched, its photo shown by the viewer; and the employee's résumé from
// the same database in the rich-text editor.
// The pictures are saved for a look, in the folder ORLUND_SCREENS names (the
// temp folder without it); on an X server (QT_QPA_PLATFORM=xcb, e.g. under
// xvfb-run) they are taken from the screen, as the real windows show.
#include <QDir>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QWindow>

#include <fstream>

#include "GridTest.h"
#include "com/DispatchObject.h"
#include "formmodel/LOBImageCtrl.h"
#include "foundations/KoltWrappers.h"
#include "grid/CorvelLOBImage.h"
#include "grid/RichEditCtrlExt.h"
#include "kolt/dispatch/KoltRegisterFactories.h"
#include "runtime/VwLOBImage.h"
#include "ui/MDIChildWnd.h"
#include "userapp/OrlundDoc.h"
#include "userapp/OrlundDocTemplate.h"
#include "userapp/OrlundView.h"
#include "../userapp/AppTestSupport.h"

namespace lob_screenshot_test {

QImage Shot(CWnd& top) {
  AfxPumpMessages();
  QWidget* w = top.GetFrameQWidget();
  if (QGuiApplication::platformName() == QStringLiteral("xcb") && w->windowHandle()) {
    QCoreApplication::processEvents();
    return w->windowHandle()->screen()->grabWindow(w->winId()).toImage();
  }
  return w->grab().toImage();
}

QString Save(const QImage& shot, const char* name) {
  QString dir = qEnvironmentVariable("ORLUND_SCREENS");
  if (dir.isEmpty()) dir = QDir::tempPath();
  QString path = QDir(dir).filePath(QString::fromUtf8(name));
  EXPECT_TRUE(shot.save(path));
  std::printf("screenshot: %s (%dx%d)\n", path.toUtf8().constData(), shot.width(), shot.height());
  return path;
}

class LobScreenshotTest : public GridTest {
protected:
  void SetUp() override {
    GridTest::SetUp();
    ASSERT_TRUE(m_data.isValid());
    QProcess make;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ORLUND_DATA_DIR"), m_data.path());
    make.setProcessEnvironment(env);
    make.setProcessChannelMode(QProcess::MergedChannels);
    make.start(QStringLiteral("bash"), {QStringLiteral(ORLUND_FIXTURES "/../../scripts/make-demo-db.sh"),
                                        QStringLiteral("--forms"),
                                        QStringLiteral(ORLUND_BINARY_DIR "/tools/formbuild/formbuild")});
    ASSERT_TRUE(make.waitForFinished(300000));
    ASSERT_EQ(make.exitCode(), 0) << make.readAll().constData();
    KoltRegisterFactories();
    ASSERT_TRUE(m_root.CreateDispatch(KoltDispatch::kEnterpriseProgId));
    const std::string defs = m_data.filePath("servers.def").toStdString();
    std::ofstream(defs) << "[server DEMO]\ndriver = sqlite\nlocation = " << m_data.filePath("demo").toStdString() << "\n";
    m_root.SetServerDefinitionFile(defs.c_str());
    ASSERT_EQ(m_root.GetStartupError(), nullptr);
    m_server.AttachDispatch(m_root.Servers(COleVariant("DEMO")));
    IAConnections connections(m_server.Connections(KoltMissingArg()));
    m_conn.AttachDispatch(connections.Add());
    m_conn.SetUserId("tester");
    ASSERT_EQ(m_conn.Connect(), nullptr);
  }
  void TearDown() override {
    for (const CString& f : m_files) std::remove(f.GetString());
    if (m_conn.m_lpDispatch) IAError(m_conn.Close(), TRUE);
    m_conn.ReleaseDispatch();
    m_server.ReleaseDispatch();
    m_root.ReleaseDispatch();
    GridTest::TearDown();
  }
  // A LOB column of employee 100001 in a temporary file.
  CString Fetch(const char* column, short nSqlType) {
    std::unique_ptr<IAStatements> statements(m_conn.GetStatementsChecked());
    std::unique_ptr<IAStatement> s(statements->AddChecked());
    s->SetSqlText(CString("SELECT ") + column + " FROM HR.EMPLOYEE WHERE EMPNO = 100001");
    IAError(s->Open(), TRUE);
    IAError(s->Fetch(COleVariant(LONG(-1))), TRUE);
    COleVariant file;
    IAError(m_conn.ConvertValue(nSqlType, s->GetValueChecked(0), &file), TRUE);
    IAError(s->Close(), TRUE);
    if (file.vt != VT_BSTR) return CString();
    CString path(std::string(file.bstrVal, SysStringLen(file.bstrVal)));
    m_files.push_back(path);
    return path;
  }
  // A top-level window holding a viewer of the employee form's size.
  CLOBImage* Show(CWnd& top, orlund::CVwLOBImageOb& ob, const char* title) {
    EXPECT_TRUE(top.CreateEx(0, nullptr, title, WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE, CRect(40, 40, 300, 320),
                             nullptr, 0));
    auto* viewer = new CCorvelLOBImage(&ob);
    EXPECT_TRUE(viewer->Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(20, 20, 224, 234), &top, 5));
    viewer->ModifyStyleEx(0, WS_EX_CLIENTEDGE, SWP_FRAMECHANGED);
    viewer->SetRuntimeObject(&ob);
    ob.SetCtrlWnd(viewer);
    return viewer;
  }

  QTemporaryDir m_data;
  IAEnterprise m_root;
  IAServer m_server;
  IAConnection m_conn;
  std::vector<CString> m_files;
};

TEST_F(LobScreenshotTest, AnEmployeesPhotoAndResume) {
  // The employee form from the catalog, searched: the first employee's
  // photo in the form's LOB control.
  {
    qputenv("ORLUND_DATA_DIR", m_data.path().toUtf8());
    const FormClasses saved = FormClassesInUse();
    InstallFormDocument();
    COrlundApp app;
    ASSERT_TRUE(StartWith(app, {"/IServer:DEMO", "/IFormName:HR.EMPFORM"}));
    AfxPumpMessages();
    auto* view = dynamic_cast<COrlundView*>(app.GetActiveView());
    ASSERT_NE(view, nullptr);
    orlund::CVwLOBImageOb* photo = nullptr;
    for (INT_PTR i = 0; i < view->GetObCount() && !photo; ++i)
      photo = dynamic_cast<orlund::CVwLOBImageOb*>(view->GetOb(i));
    ASSERT_NE(photo, nullptr);
    ASSERT_NE(photo->GetLOBWnd(), nullptr);
    // The form's initial action searched as it opened: the photo is there.
    EXPECT_EQ(photo->GetLOBWnd()->GetDisplayMode(), ILOBImageWnd::displayPicture);
    // The whole form in sight: a larger main window, the form maximized in it.
    app.m_pMainWnd->MoveWindow(0, 0, 900, 640);
    if (auto* child = dynamic_cast<CMDIChildWnd*>(view->GetParentFrame())) child->MDIMaximize();
    view->ScrollToPosition(CPoint(0, 0));
    view->Search(-1, FALSE);
    view->ScrollToPosition(CPoint(0, 0));
    AfxPumpMessages();
    CString type;
    photo->GetStatusText(type);
    EXPECT_EQ(type, CString("PNG"));
    EXPECT_EQ(photo->GetLOBWnd()->GetDisplayMode(), ILOBImageWnd::displayPicture);
    QImage shot = Shot(*app.m_pMainWnd);
    Save(shot, "orlund-employee-form.png");
    // The photo fills its control: its colours, not the window's, in the middle.
    CWnd* viewer = photo->GetCtrlWnd();
    QPoint middle = viewer->GetQWidget()->mapTo(app.m_pMainWnd->GetFrameQWidget(), QPoint(100, 100));
    ASSERT_TRUE(shot.rect().contains(middle));
    EXPECT_NE(shot.pixel(middle), QColor(Qt::white).rgb());
    // A cleared form clears the control again.
    view->ClearControls(0);
    EXPECT_EQ(photo->GetLOBWnd()->GetDisplayMode(), ILOBImageWnd::displayEmpty);
    Shutdown(app);
    SetFormClasses(saved);
    qunsetenv("ORLUND_DATA_DIR");
  }

  CString type;
  CString resume = Fetch("RESUME", 409);
  ASSERT_FALSE(resume.IsEmpty());
  orlund::CVwLOBImageOb textOb;
  textOb.m_pCtrl = new CLOBImageCtrl;
  textOb.m_pCtrl->GetRecord().m_nDisplay = 3;
  textOb.SetBkgndColor(RGB(255, 255, 240));
  textOb.SetColor(RGB(0, 0, 96));
  LOGFONT lf{};
  lf.lfHeight = -15;
  std::strcpy(lf.lfFaceName, "Noto Sans CJK TC");
  textOb.SetFont(&lf);
  CWnd textTop;
  CLOBImage* editor = Show(textTop, textOb, "員工履歷");
  ASSERT_TRUE(editor->LoadFile(resume));
  editor->GetFileType(type);
  EXPECT_EQ(type, CString("RTF"));
  CString text;
  editor->GetRichEdit()->GetWindowText(text);
  EXPECT_EQ(text.Left(9), CString("林文雄"));
  // A line typed in Traditional Chinese, part of it made bold.
  CRichEditCtrlExt* rich = editor->GetRichEdit();
  rich->SetSel(-1, -1);
  rich->SetSel(text.GetLength(), text.GetLength());
  long nEnd = 0, nStart = 0;
  rich->GetSel(nStart, nEnd);
  rich->ReplaceSel("工作經歷：負責資料庫表單的設計、測試與維護。");
  rich->SetSel(nEnd, nEnd + 5);
  rich->ToggleBold();
  rich->SetSel(nEnd + 5, nEnd + 5);
  QImage textShot = Shot(textTop);
  Save(textShot, "orlund-lob-resume.png");
  int dark = 0;
  for (int y = 0; y < textShot.height(); ++y)
    for (int x = 0; x < textShot.width(); ++x) dark += QColor(textShot.pixel(x, y)).lightness() < 100;
  EXPECT_GT(dark, 100);
}

}  // namespace lob_screenshot_test
