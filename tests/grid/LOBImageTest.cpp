// The LOB viewer window on pixels and files: pictures of every format in
// every presentation, scrolling a large picture, text and RTF in the editor
// and saved back, media found by their first bytes, a WAV played to its end
// with the buttons and track bar following, and errors of media it cannot
// play.
#include <QBuffer>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>

#include <sys/resource.h>

#include <csignal>
#include <random>
#include <string>
#include <cstring>

#include "GridTest.h"
#include "LobValues.h"
#include "formmodel/LOBImageCtrl.h"
#include "grid/CorvelLOBImage.h"
#include "grid/LobTextBytes.h"
#include "grid/RichEditCtrlExt.h"
#include "res/orlund/resource.h"
#include "runtime/VwLOBImage.h"
#include "ui/MciWnd.h"
#include "ui/SliderCtrl.h"
#include "win32/MessageBoxResponder.h"

namespace lob_image_test {

constexpr COLORREF kBack = RGB(240, 230, 140);
const QRgb kRed = qRgb(255, 0, 0), kGreen = qRgb(0, 255, 0), kBlue = qRgb(0, 0, 255), kWhite = qRgb(255, 255, 255);

// Red, green over blue, white.
QImage Quadrants(int w, int h) {
  QImage img(w, h, QImage::Format_RGB32);
  QPainter p(&img);
  p.fillRect(0, 0, w / 2, h / 2, QColor(kRed));
  p.fillRect(w / 2, 0, w - w / 2, h / 2, QColor(kGreen));
  p.fillRect(0, h / 2, w / 2, h - h / 2, QColor(kBlue));
  p.fillRect(w / 2, h / 2, w - w / 2, h - h / 2, QColor(kWhite));
  return img;
}

QByteArray Encoded(const QImage& img, const char* format) {
  QByteArray bytes;
  QBuffer buf(&bytes);
  buf.open(QIODevice::WriteOnly);
  img.save(&buf, format, 100);
  if (QByteArray(format) == "cur") bytes[2] = 2;  // the writer marks it an icon
  return bytes;
}

// A 16-bit mono WAV of ms milliseconds, its format chunk of fmtLength bytes.
QByteArray Wave(int ms, quint32 fmtLength = 16) {
  auto u32 = [](quint32 v) { return QByteArray(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [](quint16 v) { return QByteArray(reinterpret_cast<const char*>(&v), 2); };
  QByteArray fmt = u16(1) + u16(1) + u32(8000) + u32(16000) + u16(2) + u16(16);
  fmt += QByteArray(int(fmtLength) - fmt.size(), '\0');
  QByteArray data(16 * ms, '\0');
  QByteArray body = "WAVE" + QByteArray("fmt ") + u32(fmtLength) + fmt + "data" + u32(quint32(data.size())) + data;
  return "RIFF" + u32(quint32(body.size())) + body;
}

bool Near(QRgb a, QRgb b, int tol = 40) {
  return std::abs(qRed(a) - qRed(b)) <= tol && std::abs(qGreen(a) - qGreen(b)) <= tol &&
         std::abs(qBlue(a) - qBlue(b)) <= tol;
}

class LOBImageTest : public GridTest {
protected:
  void SetUp() override {
    GridTest::SetUp();
    m_ob = new orlund::CVwLOBImageOb;
    m_ob->m_pCtrl = new CLOBImageCtrl;
    m_ob->SetBkgndColor(kBack);
    m_ob->SetColor(RGB(0, 0, 128));
    ASSERT_TRUE(m_parent.CreateEx(0, nullptr, "form", WS_POPUP | WS_VISIBLE, CRect(0, 0, 360, 280), nullptr, 0));
  }
  void TearDown() override {
    delete m_ob;  // with its window
    m_parent.DestroyWindow();
    GridTest::TearDown();
  }
  CLOBImageAttributes& Attr() { return m_ob->m_pCtrl->GetRecord(); }
  static BOOL Load(CLOBImage& viewer, const CString& path) {
    CString file = path;
    return viewer.LoadFile(file);
  }
  // The viewer, owned by the object, of that client size.
  CLOBImage& Viewer(int cx = 120, int cy = 90) {
    auto* p = new CCorvelLOBImage(m_ob);
    EXPECT_TRUE(p->Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(10, 10, 10 + cx, 10 + cy), &m_parent, 7));
    p->SetRuntimeObject(m_ob);
    m_ob->SetCtrlWnd(p);
    return *p;
  }
  // The colour at the centre of each quadrant of r, then the background
  // just outside r where the window has room.
  void ExpectQuadrants(const QImage& shot, const CRect& r, const char* what, int tol = 40) {
    SCOPED_TRACE(what);
    const int mx = (r.left + r.right) / 2, my = (r.top + r.bottom) / 2;
    EXPECT_TRUE(Near(shot.pixel((r.left + mx) / 2, (r.top + my) / 2), kRed, tol));
    EXPECT_TRUE(Near(shot.pixel((mx + r.right) / 2, (r.top + my) / 2), kGreen, tol));
    EXPECT_TRUE(Near(shot.pixel((r.left + mx) / 2, (my + r.bottom) / 2), kBlue, tol));
    EXPECT_TRUE(Near(shot.pixel((mx + r.right) / 2, (my + r.bottom) / 2), kWhite, tol));
    const QRgb back = qRgb(GetRValue(kBack), GetGValue(kBack), GetBValue(kBack));
    if (r.left > 0) {
      EXPECT_EQ(shot.pixel(r.left - 1, my), back);
    }
    if (r.top > 0) {
      EXPECT_EQ(shot.pixel(mx, r.top - 1), back);
    }
  }

  orlund::CVwLOBImageOb* m_ob = nullptr;
  CWnd m_parent;
};

TEST_F(LOBImageTest, EveryPictureFormatShowsWithItsTypeText) {
  const QImage pic = Quadrants(40, 20);
  struct Row {
    const char* qtFormat;
    const char* type;
    LONG attrFormat;
    int tol;
  } rows[] = {{"bmp", "BMP", 1, 0}, {"jpeg", "JPG", 2, 40}, {"png", "PNG", 3, 0}, {"ico", "ICO", 4, 0}, {"cur", "CUR", 5, 0}};
  CLOBImage& viewer = Viewer();
  Attr().m_nDisplay = 3;
  Attr().m_nPicturePresentation = 1;  // stretched over the window
  for (const Row& row : rows) {
    SCOPED_TRACE(row.qtFormat);
    for (LONG attrFormat : {LONG(0), row.attrFormat}) {
      Attr().m_nPictureFormat = attrFormat;
      CString path = WriteFile("value.lob", Encoded(pic, row.qtFormat));
      ASSERT_TRUE(viewer.LoadFile(path));
      EXPECT_EQ(viewer.GetDisplayMode(), ILOBImageWnd::displayPicture);
      CString type;
      viewer.GetFileType(type);
      EXPECT_EQ(type, CString(row.type));
      ExpectQuadrants(Grab(viewer), CRect(0, 0, 120, 90), "stretched", row.tol);
    }
  }
  // A picture format the file does not have shows only the background.
  Attr().m_nPictureFormat = 3;  // PNG
  CString bmp = WriteFile("value.lob", Encoded(pic, "bmp"));
  Attr().m_nDisplay = 0;
  ASSERT_TRUE(viewer.LoadFile(bmp));
  QImage shot = Grab(viewer);
  EXPECT_EQ(shot.pixel(60, 45), qRgb(GetRValue(kBack), GetGValue(kBack), GetBValue(kBack)));
}

TEST_F(LOBImageTest, PresentationsPlaceThePictureInTheWindow) {
  struct Row {
    LONG presentation;
    int w, h;
    CRect drawn;
    const char* what;
  } rows[] = {
      {0, 40, 20, CRect(40, 35, 80, 55), "actual size, centred"},
      {1, 40, 20, CRect(0, 0, 120, 90), "stretched"},
      {2, 40, 20, CRect(0, 15, 120, 75), "fit width"},
      {3, 20, 40, CRect(37, 0, 82, 90), "fit height"},
      {4, 40, 20, CRect(0, 15, 120, 75), "best fit: the width"},
      {4, 20, 40, CRect(37, 0, 82, 90), "best fit: the height"},
  };
  CLOBImage& viewer = Viewer();
  Attr().m_nDisplay = 0;
  for (const Row& row : rows) {
    Attr().m_nPicturePresentation = row.presentation;
    CString path = WriteFile("p.png", Encoded(Quadrants(row.w, row.h), "png"));
    ASSERT_TRUE(viewer.LoadFile(path));
    ExpectQuadrants(Grab(viewer), row.drawn, row.what);
  }
  // Inverted: each colour XOR the background.
  Attr().m_nPicturePresentation = 1;
  Attr().m_nRasterOperation = 1;
  ASSERT_TRUE(Load(viewer, WriteFile("p.png", Encoded(Quadrants(40, 20), "png"))));
  QImage shot = Grab(viewer);
  EXPECT_EQ(shot.pixel(10, 10), qRgb(255 ^ 240, 0 ^ 230, 0 ^ 140));
}

TEST_F(LOBImageTest, ALargePictureScrollsAndAFittedOneSettlesItsBars) {
  CLOBImage& viewer = Viewer();
  Attr().m_nDisplay = 0;
  Attr().m_nPicturePresentation = 0;
  ASSERT_TRUE(Load(viewer, WriteFile("big.png", Encoded(Quadrants(400, 300), "png"))));
  QImage shot = Grab(viewer);
  EXPECT_TRUE(viewer.GetStyle() & WS_VSCROLL);
  EXPECT_TRUE(viewer.GetStyle() & WS_HSCROLL);
  EXPECT_EQ(shot.pixel(2, 2), kRed);  // the top left corner of the picture
  // Down past the middle: the lower half under the window's top.
  viewer.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 160), 0);
  EXPECT_EQ(viewer.GetScrollPos(SB_VERT), 160);
  EXPECT_EQ(Grab(viewer).pixel(2, 2), kBlue);
  viewer.SendMessage(WM_HSCROLL, MAKEWPARAM(SB_THUMBTRACK, 210), 0);
  EXPECT_EQ(Grab(viewer).pixel(2, 2), kWhite);
  viewer.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_LINEUP, 0), 0);
  EXPECT_EQ(viewer.GetScrollPos(SB_VERT), 156);
  // Loading again starts without bars.
  ASSERT_TRUE(Load(viewer, WriteFile("small.png", Encoded(Quadrants(40, 20), "png"))));
  Grab(viewer);
  EXPECT_FALSE(viewer.GetStyle() & (WS_VSCROLL | WS_HSCROLL));

  // Fit width of a picture that needs the bar at the full width and not at
  // the width the bar leaves: the bar goes again and stays away.
  Attr().m_nPicturePresentation = 2;
  ASSERT_TRUE(Load(viewer, WriteFile("tall.png", Encoded(Quadrants(40, 400), "png"))));
  Grab(viewer);
  ASSERT_TRUE(viewer.GetStyle() & WS_VSCROLL);
  CRect client;
  viewer.GetClientRect(&client);
  const int narrow = client.Width();
  ASSERT_LT(narrow, 120);
  ASSERT_TRUE(Load(viewer, WriteFile("edge.png", Encoded(Quadrants(narrow, 90), "png"))));
  QImage settled = Grab(viewer);
  EXPECT_FALSE(viewer.GetStyle() & WS_VSCROLL);
  viewer.Invalidate();
  Grab(viewer);
  EXPECT_FALSE(viewer.GetStyle() & WS_VSCROLL);
  EXPECT_EQ(settled.pixel(2, 2), kRed);
}

TEST_F(LOBImageTest, TextAndRtfShowInTheEditorAndGoBackToTheirFiles) {
  CLOBImage& viewer = Viewer(200, 120);
  Attr().m_nDisplay = 3;
  CString txt = WriteFile("t.lob", QByteArray("第一行\r\n第二行 second"));
  ASSERT_TRUE(viewer.LoadFile(txt));
  EXPECT_EQ(viewer.GetDisplayMode(), ILOBImageWnd::displayText);
  CString type, text;
  viewer.GetFileType(type);
  EXPECT_EQ(type, CString("TXT"));
  CRichEditCtrlExt* editor = viewer.GetRichEdit();
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->GetDlgCtrlID(), CLOBImage::kEditorId);
  EXPECT_TRUE(editor->IsWindowVisible());
  editor->GetWindowText(text);
  EXPECT_EQ(text, CString("第一行\r\n第二行 second"));
  // Unchanged text is not written.
  EXPECT_FALSE(viewer.SaveText(txt));
  editor->SetSel(0, -1);
  editor->ReplaceSel("改過的文字");
  ASSERT_TRUE(viewer.SaveText(txt));
  EXPECT_EQ(ReadFile(txt), QByteArray("改過的文字"));

  // RTF: its formats show, an edit goes back as RTF.
  CString rtf = WriteFile("r.lob", QByteArray("{\\rtf1\\ansi\\ansicpg65001 {\\b 粗體}一般}"));
  ASSERT_TRUE(viewer.LoadFile(rtf));
  viewer.GetFileType(type);
  EXPECT_EQ(type, CString("RTF"));
  editor->GetWindowText(text);
  EXPECT_EQ(text, CString("粗體一般"));
  editor->SetSel(0, 2);
  EXPECT_TRUE(editor->IsBold());
  editor->SetSel(2, 4);
  EXPECT_FALSE(editor->IsBold());
  editor->ToggleItalic();
  ASSERT_TRUE(viewer.SaveText(rtf));
  QByteArray saved = ReadFile(rtf);
  EXPECT_TRUE(saved.startsWith("{\\rtf"));
  ASSERT_TRUE(viewer.LoadFile(rtf));
  editor->SetSel(2, 4);
  EXPECT_TRUE(editor->IsItalic());
  editor->SetSel(0, 2);
  EXPECT_TRUE(editor->IsBold());

  // A write that fails (here: past the largest file the process may write)
  // leaves the value's file as it was, with no partial copy beside it.
  for (CString path : {txt, rtf}) {
    SCOPED_TRACE(path.GetString());
    ASSERT_TRUE(viewer.LoadFile(path));
    const QByteArray before = ReadFile(path);
    editor->SetSel(0, -1);
    editor->ReplaceSel(CString(QString(200, QChar(0x5B57)).toUtf8().constData()));
    rlimit limit{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &limit), 0);
    rlimit small = limit;
    small.rlim_cur = 16;
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const BOOL bSaved = viewer.SaveText(path);
    ::setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(bSaved);
    EXPECT_EQ(ReadFile(path), before);
    const QFileInfo info(QString::fromUtf8(path.GetString()));
    EXPECT_TRUE(info.dir().entryList({info.fileName() + QStringLiteral(".*")}, QDir::Files).isEmpty());
  }

  // Short texts are never RTF; control characters may show as dots.
  for (const char* content : {"", "{", "{\\r"}) {
    ASSERT_TRUE(Load(viewer, WriteFile("s.lob", QByteArray(content))));
    viewer.GetFileType(type);
    EXPECT_EQ(type, CString("TXT")) << content;
  }
  Attr().m_bReplaceNonPrintable = TRUE;
  ASSERT_TRUE(Load(viewer, WriteFile("d.lob", QByteArray("a\tb\r\nc"))));
  editor->GetWindowText(text);
  EXPECT_EQ(text, CString("a.b..c"));
  // A file that cannot be read leaves the window empty.
  EXPECT_FALSE(Load(viewer, PathOf("missing.lob")));
  EXPECT_EQ(viewer.GetDisplayMode(), ILOBImageWnd::displayEmpty);
}

TEST_F(LOBImageTest, TheEditorFollowsTheRecordAndTheOwnersLook) {
  Attr().m_nDisplay = 2;
  Attr().m_bTextReadOnly = TRUE;
  Attr().m_nTextAlignment = 2;
  Attr().m_nTextScrollBars = 0;
  CLOBImage& viewer = Viewer(200, 120);
  ASSERT_TRUE(Load(viewer, WriteFile("t.lob", QByteArray("唯讀的文字"))));
  CRichEditCtrlExt* editor = viewer.GetRichEdit();
  ASSERT_NE(editor, nullptr);
  const DWORD style = editor->GetStyle();
  EXPECT_TRUE(style & ES_READONLY);
  EXPECT_TRUE(style & ES_CENTER);
  EXPECT_TRUE((style & WS_HSCROLL) && (style & WS_VSCROLL));
  CHARFORMAT cf;
  std::memset(&cf, 0, sizeof cf);
  cf.cbSize = sizeof cf;
  editor->SetSel(0, 1);
  editor->GetSelectionCharFormat(cf);
  EXPECT_EQ(cf.crTextColor, RGB(0, 0, 128));
  // The window's size is the editor's.
  viewer.MoveWindow(10, 10, 150, 100);
  CRect rc;
  editor->GetWindowRect(&rc);
  EXPECT_EQ(rc.Size(), CSize(150, 100));
  // The editor's state for the tools menu.
  editor->SetSel(0, -1);
  EXPECT_EQ(viewer.GetEditorState() & (ILOBImageWnd::textBold | ILOBImageWnd::textItalic | ILOBImageWnd::textUnderline |
                                       ILOBImageWnd::textBullet),
            0u);
  editor->ToggleBold();
  editor->ToggleBullet();
  editor->AlignRight();
  EXPECT_EQ(viewer.GetEditorState(), UINT(ILOBImageWnd::textBold | ILOBImageWnd::textBullet | ILOBImageWnd::textRight));
}

TEST_F(LOBImageTest, MediaAreKnownByTheirFirstBytes) {
  auto bytes = [](std::initializer_list<int> b) {
    QByteArray out;
    for (int x : b) out += char(x);
    return out + QByteArray(40, '\0');
  };
  struct Row {
    const char* what;
    QByteArray head;
    BOOL media;
    const char* ext;   // the extension the path ends with afterwards
    const char* type;  // the type text afterwards
  } rows[] = {
      {"MIDI", "MThd" + QByteArray(20, '\0'), TRUE, "MID", "MID"},
      {"MP3 frame", bytes({0xFF, 0xFB, 0x90}), TRUE, "MP3", "MP3"},
      {"no sync bits", bytes({0xFF, 0x1F}), TRUE, "lob", "lob"},
      {"MPEG", bytes({0, 0, 1, 0xBA}), TRUE, "MPG", "MPG"},
      {"RMID", QByteArray("RIFF\x10\0\0\0RMID", 12) + QByteArray(20, '\0'), TRUE, "RMI", "RMI"},
      {"WAVE, 16-byte format", Wave(10, 16), TRUE, "lob", "LOB"},
      {"WAVE, 32-byte format", Wave(10, 32), TRUE, "MP3", "MP3"},
      {"other RIFF", QByteArray("RIFF\x10\0\0\0AVI LIST", 16) + QByteArray(20, '\0'), TRUE, "lob", "LOB"},
      {"text", QByteArray("hello"), FALSE, "lob", "LOB"},
  };
  CLOBImage& viewer = Viewer();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    viewer.Clear();
    CString path = WriteFile("m.lob", row.head);
    const CString original = path;
    EXPECT_EQ(viewer.DetectMediaType(path, FALSE), row.media);
    EXPECT_TRUE(path.Right(int(std::strlen(row.ext)) + 1) == CString(".") + row.ext) << path.GetString();
    CString type;
    viewer.GetFileType(type);
    EXPECT_EQ(type, CString(row.type));
    // The caller's file stays where it was, and the new name has its bytes.
    EXPECT_EQ(ReadFile(original), row.head);
    EXPECT_EQ(ReadFile(path), row.head);
  }
  // A file that already has the new name is left alone: the second name is
  // the next free one.
  {
    viewer.Clear();
    const QByteArray mine("the user's own file");
    WriteFile("m.MP3", mine);
    CString path = WriteFile("m.lob", bytes({0xFF, 0xFB, 0x90}));
    EXPECT_TRUE(viewer.DetectMediaType(path, FALSE));
    EXPECT_EQ(path, PathOf("m-1.MP3"));
    EXPECT_EQ(ReadFile(path), bytes({0xFF, 0xFB, 0x90}));
    EXPECT_EQ(ReadFile(PathOf("m.MP3")), mine);
    viewer.Clear();
    EXPECT_EQ(ReadFile(PathOf("m.MP3")), mine);
    EXPECT_FALSE(QFileInfo::exists(PathOf("m-1.MP3").GetString()));
  }
  // The record's format decides when it may; one beyond the list refuses.
  CString path = WriteFile("m.lob", QByteArray("hello"));
  Attr().m_nMultimediaFormat = 4;
  EXPECT_TRUE(viewer.DetectMediaType(path, TRUE));
  EXPECT_TRUE(path.Right(4) == ".WAV");
  Attr().m_nMultimediaFormat = 7;
  path = PathOf("m.lob");
  EXPECT_FALSE(viewer.DetectMediaType(path, TRUE));
  CString missing = PathOf("none.lob");
  EXPECT_FALSE(viewer.DetectMediaType(missing, FALSE));
  // The second names go with the viewer's next file.
  viewer.Clear();
  EXPECT_FALSE(QFileInfo::exists(PathOf("m.WAV").GetString()));
}

class LOBMediaTest : public LOBImageTest {
protected:
  HWND Mci(CLOBImage& viewer) { return viewer.GetMciWnd(); }
  LRESULT Send(CLOBImage& viewer, UINT msg, WPARAM w = 0, LPARAM l = 0) { return ::SendMessage(Mci(viewer), msg, w, l); }
  CSliderCtrl* TrackBar(CLOBImage& viewer) { return static_cast<CSliderCtrl*>(viewer.GetDlgItem(CLOBImage::kTrackBarId)); }
};

TEST_F(LOBMediaTest, AWaveFilePlaysToItsEndAndRewinds) {
  Attr().m_nDisplay = 3;
  Attr().m_bPlayOnFetch = TRUE;
  CLOBImage& viewer = Viewer(240, 120);
  CString wav = WriteFile("sound.lob", Wave(400));
  ASSERT_TRUE(viewer.LoadFile(wav));
  EXPECT_EQ(wav, PathOf("sound.lob"));  // a WAVE keeps its name
  ASSERT_EQ(viewer.GetDisplayMode(), ILOBImageWnd::displayMedia);
  ASSERT_NE(Mci(viewer), nullptr);
  EXPECT_FALSE(::GetWindowLong(Mci(viewer), GWL_STYLE) & WS_BORDER);
  for (int id : {CLOBImage::kStepBackId, CLOBImage::kPlayId, CLOBImage::kStepForwardId, CLOBImage::kTrackBarId}) {
    CWnd* child = viewer.GetDlgItem(id);
    ASSERT_NE(child, nullptr) << id;
    EXPECT_TRUE(child->IsWindowVisible()) << id;
  }
  CSliderCtrl* track = TrackBar(viewer);
  const LRESULT end = Send(viewer, MCIWNDM_GETEND);
  EXPECT_EQ(track->GetRangeMax(), int(end));
  // Autoplay started it; at its end it rewinds.
  bool sawPlaying = false;
  ASSERT_TRUE(RunUntil([&] {
    const LRESULT mode = Send(viewer, MCIWNDM_GETMODE, 0, 0);
    if (mode == MCI_MODE_PLAY) sawPlaying = true;
    return sawPlaying && mode == MCI_MODE_STOP && Send(viewer, MCIWNDM_GETPOSITION) == 0;
  }));
  EXPECT_EQ(track->GetPos(), 0);

  // The step buttons move by a tenth; play starts at the track bar.
  Send(viewer, MCI_SEEK, 0, end * 95 / 100);
  viewer.SendMessage(WM_COMMAND, MAKEWPARAM(CLOBImage::kStepForwardId, BN_CLICKED), 0);
  EXPECT_EQ(Send(viewer, MCIWNDM_GETPOSITION), end);
  EXPECT_EQ(track->GetPos(), int(end));
  Send(viewer, MCI_SEEK, 0, 30);
  viewer.SendMessage(WM_COMMAND, MAKEWPARAM(CLOBImage::kStepBackId, BN_CLICKED), 0);
  EXPECT_EQ(Send(viewer, MCIWNDM_GETPOSITION), 0);
  EXPECT_EQ(track->GetPos(), 0);
  track->SetPos(int(end / 2));
  viewer.SendMessage(WM_COMMAND, MAKEWPARAM(CLOBImage::kPlayId, BN_CLICKED), 0);
  EXPECT_EQ(Send(viewer, MCIWNDM_GETMODE), MCI_MODE_PLAY);
  EXPECT_GE(Send(viewer, MCIWNDM_GETPOSITION), end / 2);
  viewer.SendMessage(WM_COMMAND, MAKEWPARAM(CLOBImage::kPlayId, BN_CLICKED), 0);
  EXPECT_EQ(Send(viewer, MCIWNDM_GETMODE), MCI_MODE_STOP);
  // Repeat from the tools menu; speed and volume back to normal.
  viewer.SendMessage(WM_COMMAND, ID_MCI_REPEAT, 0);
  EXPECT_EQ(viewer.GetMciRepeat(), TRUE);
  Send(viewer, MCIWNDM_SETSPEED, 0, 3000);
  viewer.SendMessage(WM_COMMAND, ID_MCI_RESET_ALL, 0);
  EXPECT_EQ(Send(viewer, MCIWNDM_GETSPEED), 1000);
  // Clearing closes the medium and hides the strip.
  viewer.Clear();
  EXPECT_EQ(viewer.GetDisplayMode(), ILOBImageWnd::displayEmpty);
  EXPECT_FALSE(::IsWindowVisible(Mci(viewer)));
  EXPECT_FALSE(viewer.GetDlgItem(CLOBImage::kPlayId)->IsWindowVisible());
}

TEST_F(LOBMediaTest, MediaItCannotPlayShowTheErrorOnlyWhenAsked) {
  Attr().m_nDisplay = 1;
  CLOBImage& viewer = Viewer(200, 100);
  QByteArray junk(2000, '\x5A');
  ASSERT_TRUE(Load(viewer, WriteFile("junk.lob", junk)));
  AfxPumpMessages();
  EXPECT_TRUE(ShownMessageBoxes().empty());
  Attr().m_bShowErrors = TRUE;
  ExpectMessageBox(IDOK);
  CString again = WriteFile("junk2.lob", junk);
  ASSERT_TRUE(viewer.LoadFile(again));
  ASSERT_TRUE(RunUntil([] { return PendingMessageBoxes() == 0; }));
  EXPECT_EQ(::SendMessage(Mci(viewer), MCIWNDM_GETMODE, 0, 0), MCI_MODE_NOT_READY);
  // The buttons act on no medium without harm.
  viewer.SendMessage(WM_COMMAND, MAKEWPARAM(CLOBImage::kPlayId, BN_CLICKED), 0);
  viewer.SendMessage(WM_COMMAND, MAKEWPARAM(CLOBImage::kStepForwardId, BN_CLICKED), 0);
}

TEST_F(LOBImageTest, ClearingShowsTheStoredFileAgain) {
  Attr().m_nDisplay = 0;
  Attr().m_nPicturePresentation = 1;
  CLOBImage& viewer = Viewer();
  CString type;
  viewer.GetFileType(type);
  EXPECT_EQ(type, CString("LOB"));
  viewer.Clear();
  EXPECT_EQ(viewer.GetDisplayMode(), ILOBImageWnd::displayEmpty);
  EXPECT_EQ(Grab(viewer).pixel(5, 5), qRgb(GetRValue(kBack), GetGValue(kBack), GetBValue(kBack)));
  m_ob->m_strFileName = WriteFile("stored.png", Encoded(Quadrants(40, 20), "png"));
  viewer.Clear();
  EXPECT_EQ(viewer.GetDisplayMode(), ILOBImageWnd::displayPicture);
  viewer.GetFileType(type);
  EXPECT_EQ(type, CString("PNG"));
  ExpectQuadrants(Grab(viewer), CRect(0, 0, 120, 90), "stored file");
}

// The caret after the editor's last character.
void ToEnd(CRichEditCtrlExt& editor) {
  CString text;
  editor.GetWindowText(text);
  const long n = long(QString::fromUtf8(text.GetString()).replace(QLatin1String("\r\n"), QLatin1String("\n")).size());
  editor.SetSel(n, n);
}

// The bytes a text value holds come back as they were, but for what the
// user typed: control characters shown as dots stay what they were, line
// ends keep their kind, a value that is not UTF-8 is Latin-1 text written
// back a byte a character, and a value the editor cannot give back whole (a
// NUL shown without dots) is not editable as text, and says so.
TEST_F(LOBImageTest, TheEditorWritesBackOnlyWhatTheUserChanged) {
  CLOBImage& viewer = Viewer(200, 120);
  Attr().m_nDisplay = 2;
  struct Case {
    const char* what;
    std::string bytes;
    bool bDots;
    bool bEditable;
    std::string afterTypingX;  // "X" typed at the start
  } cases[] = {
      {"dots", "line1\r\nline2\tend", true, true, "Xline1\r\nline2\tend"},
      {"LF", "a\nb\nc", false, true, "Xa\nb\nc"},
      {"CR LF", "a\r\nb", false, true, "Xa\r\nb"},
      {"NUL with dots", std::string("abc\0def", 7), true, true, std::string("Xabc\0def", 8)},
      {"NUL without dots", std::string("abc\0def", 7), false, false, ""},
      {"Latin-1", "caf\xE9\nna\xEFve", false, true, "Xcaf\xE9\nna\xEFve"},
      {"Latin-1 with dots", "caf\xE9\tx", true, true, "Xcaf\xE9\tx"},
      {"neither UTF-8 nor Latin-1", std::string("caf\xE9\0", 5), false, false, ""},
      {"CJK", "第一\n第二", false, true, "X第一\n第二"},
      {"no-break space", "a\xC2\xA0" "b", false, true, "Xa\xC2\xA0" "b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Attr().m_bReplaceNonPrintable = c.bDots;
    const CString path = WriteFile("v.lob", QByteArray(c.bytes.data(), int(c.bytes.size())));
    ASSERT_TRUE(Load(viewer, path));
    CRichEditCtrlExt* editor = viewer.GetRichEdit();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(bool(editor->GetStyle() & ES_READONLY), !c.bEditable);
    EXPECT_FALSE(viewer.SaveText(path)) << "nothing typed, nothing written";
    if (c.bEditable) {
      editor->SetSel(0, 0);
      editor->ReplaceSel("X");
      ASSERT_TRUE(viewer.SaveText(path));
      EXPECT_EQ(ReadFile(path).toStdString(), c.afterTypingX);
      // A line typed takes the value's own line end.
      ToEnd(*editor);
      editor->ReplaceSel("\r\n");
      ASSERT_TRUE(viewer.SaveText(path));
      const std::string lineEnd = c.bytes.find("\r\n") != std::string::npos || c.bytes.find('\n') == std::string::npos
                                      ? "\r\n"
                                      : "\n";
      EXPECT_EQ(ReadFile(path).toStdString(), c.afterTypingX + lineEnd);
    } else {
      // Typing says why nothing changes; the value stays as it was.
      ExpectMessageBox(IDOK, "不是文字");
      editor->SendMessage(WM_CHAR, 'X', 1);
      EXPECT_EQ(PendingMessageBoxes(), 0u);
      ResetMessageBoxes();
      EXPECT_FALSE(viewer.SaveText(path));
      EXPECT_EQ(ReadFile(path).toStdString(), c.bytes);
    }
  }
}

// A file another program changed after the viewer showed it is not
// overwritten by the text typed on the value shown before.
TEST_F(LOBImageTest, TextTypedOnAValueChangedOutsideIsNotWritten) {
  CLOBImage& viewer = Viewer(200, 120);
  Attr().m_nDisplay = 2;
  const CString path = WriteFile("o.lob", QByteArray("alpha"));
  ASSERT_TRUE(Load(viewer, path));
  WriteFile("o.lob", QByteArray("edited outside"));
  ToEnd(*viewer.GetRichEdit());
  viewer.GetRichEdit()->ReplaceSel("!");
  EXPECT_FALSE(viewer.SaveText(path));
  EXPECT_EQ(viewer.GetSaveRefusal(), UINT(IDS_LOB_CHANGED_OUTSIDE));
  EXPECT_EQ(ReadFile(path), QByteArray("edited outside"));
  // Shown again, the value outside is what the typing stands on.
  ASSERT_TRUE(Load(viewer, path));
  ToEnd(*viewer.GetRichEdit());
  viewer.GetRichEdit()->ReplaceSel("!");
  EXPECT_TRUE(viewer.SaveText(path));
  EXPECT_EQ(viewer.GetSaveRefusal(), 0u);
  EXPECT_EQ(ReadFile(path), QByteArray("edited outside!"));
}

// A UTF-8 text opening with a byte-order mark is edited as the same text
// without it, and written back with its mark.
TEST_F(LOBImageTest, ATextWithAByteOrderMarkIsEditedKeepingIt) {
  CLOBImage& viewer = Viewer(200, 120);
  Attr().m_nDisplay = 2;
  const CString path = WriteFile("m.lob", QByteArray("\xEF\xBB\xBF" "caf\xC3\xA9"));
  ASSERT_TRUE(Load(viewer, path));
  ASSERT_FALSE(viewer.GetRichEdit()->GetStyle() & ES_READONLY);
  ToEnd(*viewer.GetRichEdit());
  viewer.GetRichEdit()->ReplaceSel("!");
  EXPECT_TRUE(viewer.SaveText(path));
  EXPECT_EQ(ReadFile(path), QByteArray("\xEF\xBB\xBF" "caf\xC3\xA9!"));
}

// A Latin-1 text shows its characters and takes any that Latin-1 holds;
// one it cannot hold is refused with a word and nothing is written, the
// typing staying in the editor.
TEST_F(LOBImageTest, ALatin1TextIsWrittenInLatin1) {
  CLOBImage& viewer = Viewer(200, 120);
  Attr().m_nDisplay = 2;
  const CString path = WriteFile("l.lob", QByteArray("caf\xE9 \xA0\xFC"));
  ASSERT_TRUE(Load(viewer, path));
  CRichEditCtrlExt& editor = *viewer.GetRichEdit();
  ASSERT_FALSE(editor.GetStyle() & ES_READONLY);
  CString shown;
  editor.GetWindowText(shown);
  EXPECT_EQ(shown, CString("café \u00A0ü"));
  editor.SetSel(4, 4);
  editor.ReplaceSel("Ÿ");  // past U+00FF
  EXPECT_FALSE(viewer.SaveText(path));
  EXPECT_EQ(viewer.GetSaveRefusal(), UINT(IDS_LOB_CHAR_NOT_IN_ENCODING));
  EXPECT_EQ(ReadFile(path), QByteArray("caf\xE9 \xA0\xFC"));
  editor.GetWindowText(shown);
  EXPECT_EQ(shown, CString("caféŸ \u00A0ü"));
  editor.SetSel(4, 5);
  editor.ReplaceSel("ÿ");
  ASSERT_TRUE(viewer.SaveText(path));
  EXPECT_EQ(viewer.GetSaveRefusal(), 0u);
  EXPECT_EQ(ReadFile(path), QByteArray("caf\xE9\xFF \xA0\xFC"));
}

// Random values of every kind through the viewer, with and without dots:
// untouched they are never written; one character typed anywhere comes
// back as exactly that insertion (in Latin-1 for a value not UTF-8), or the
// value is not editable and stays.
TEST_F(LOBImageTest, RandomValuesComeBackWithOnlyTheirEdit) {
  CLOBImage& viewer = Viewer(200, 120);
  Attr().m_nDisplay = 2;
  std::mt19937 rng(lobvalues::Seed());
  const int nCases = lobvalues::Count(60);
  using lobvalues::Kind;
  for (int n = 0; n < nCases; ++n) {
    for (Kind kind : {Kind::Utf8Text, Kind::ControlText, Kind::Latin1, Kind::Binary, Kind::Rich}) {
      const std::string value = lobvalues::Make(kind, rng);
      const bool bDots = rng() % 2 == 0;
      SCOPED_TRACE("seed " + std::to_string(lobvalues::Seed()) + " case " + std::to_string(n) + " " +
                   lobvalues::KindName(kind) + (bDots ? " dots " : " ") + lobvalues::Printable(value));
      Attr().m_bReplaceNonPrintable = bDots;
      const CString path = WriteFile("r.lob", QByteArray(value.data(), int(value.size())));
      ASSERT_TRUE(Load(viewer, path));
      CRichEditCtrlExt* editor = viewer.GetRichEdit();
      ASSERT_NE(editor, nullptr);
      EXPECT_FALSE(viewer.SaveText(path));
      ASSERT_EQ(ReadFile(path).toStdString(), value);
      CString type;
      viewer.GetFileType(type);
      if (type == "RTF") continue;  // written as the editor's RTF
      if (editor->GetStyle() & ES_READONLY) {
        // Only what the editor cannot give back whole is refused: never
        // text of printable characters, tabs and line ends.
        EXPECT_NE(kind, Kind::Utf8Text);
        EXPECT_NE(kind, Kind::Latin1);
        continue;
      }
      CString shown;
      editor->GetWindowText(shown);
      QString text = QString::fromUtf8(shown.GetString()).replace(QLatin1String("\r\n"), QLatin1String("\n"));
      int at = int(rng() % unsigned(text.size() + 1));
      if (at > 0 && at < text.size() && text[at].isLowSurrogate()) --at;
      const bool bUtf8 = QString::fromUtf8(value.data(), qsizetype(value.size())).toUtf8().toStdString() == value;
      editor->SetSel(at, at);
      editor->ReplaceSel(bUtf8 ? "字" : "é");
      ASSERT_TRUE(viewer.SaveText(path));
      EXPECT_TRUE(lobvalues::IsInsertion(value, ReadFile(path).toStdString(), bUtf8 ? "字" : "\xE9"))
          << "at " << at << ": " << lobvalues::Printable(ReadFile(path).toStdString());
    }
  }
}

// The map from the editor's text back to the bytes, alone.
TEST(LobTextBytesTest, OnlyTheChangedStretchIsReplaced) {
  struct Case {
    std::string bytes;
    bool bDots;
    std::string editorAfterLoad, editorNow, expected;
  } cases[] = {
      {"a\nb", false, "a\r\nb", "a\r\nXb", "a\nXb"},
      {"a\nb", false, "a\r\nb", "ab", "ab"},
      {"a\rb", false, "a\r\nb", "a\r\nb\r\n", "a\rb\r"},
      {"x\ty", true, "x.y", "x.Zy", "x\tZy"},
      {"x\ty", true, "x.y", "xy", "xy"},
      {"é字", false, "é字", "é字!", "é字!"},
      {"é", false, "é", "è", "è"},  // the same lead byte: the whole character goes
      // A byte-order mark is not shown and stays, whatever is typed.
      {"\xEF\xBB\xBF" "ab", false, "ab", "Zab", "\xEF\xBB\xBF" "Zab"},
      {"\xEF\xBB\xBF" "ab", false, "ab", "", "\xEF\xBB\xBF"},
      // Not UTF-8: a byte a character, both ways.
      {"caf\xE9\n", false, "café\r\n", "cafè\r\n", "caf\xE8\n"},
      {"\xE9\x01x", true, "é.x", "é.Ýx", "\xE9\x01\xDDx"},
      {"\xEF\xBB\xBF\xFF", false, "ï»¿ÿ", "ï»¿", "\xEF\xBB\xBF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(lobvalues::Printable(c.bytes) + " -> " + lobvalues::Printable(c.editorNow));
    CLobTextBytes map;
    ASSERT_TRUE(map.Attach(c.bytes, c.bDots, c.editorAfterLoad));
    EXPECT_EQ(map.Merge(c.editorNow), c.expected);
    EXPECT_EQ(map.Merge(c.editorAfterLoad), c.bytes);
  }
  CLobTextBytes map;
  ASSERT_TRUE(map.Attach("caf\xE9", false, "café"));
  EXPECT_EQ(map.Merge("caf字"), std::nullopt);
  EXPECT_FALSE(map.Attach(std::string("caf\xE9\0", 5), false, "caf\xEF\xBF\xBD\xEF\xBF\xBD"));
  EXPECT_FALSE(map.IsEditable());
}

}  // namespace lob_image_test
