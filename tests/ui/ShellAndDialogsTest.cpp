// Clipboard round trips, opening files with the desktop, the common dialogs
// through the scripted responder, and the modeless find/replace box.
#include <QApplication>
#include <QDir>
#include <QAbstractProxyModel>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLocale>
#include <QScrollBar>
#include <QTimer>
#include <QTreeView>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>
#include <string>
#include <vector>

#include "UiTest.h"
#include "ui/Clipboard.h"
#include "ui/ColorDialog.h"
#include "ui/FileDialog.h"
#include "ui/FindReplaceDialog.h"
#include "ui/FontDialog.h"
#include "ui/PrintDialog.h"
#include "ui/Shell.h"
#include "ui/WndState.h"

namespace shell_and_dialogs_test {
class ShellAndDialogsTest : public UiTest {};

std::string g_opened;
bool RecordOpen(const char* target) {
  g_opened = target;
  return true;
}

const UINT kFindMsg = RegisterWindowMessage(FINDMSGSTRING);

class CFindHost : public CWnd {
public:
  std::vector<CString> log;
  LRESULT OnFind(WPARAM, LPARAM lParam) {
    CFindReplaceDialog* d = CFindReplaceDialog::GetNotifier(lParam);
    CString s;
    if (d->IsTerminating()) s = "terminate";
    else if (d->ReplaceAll()) s.Format("replace all %s->%s", d->GetFindString().GetString(), d->GetReplaceString().GetString());
    else s.Format("find %s case=%d down=%d", d->GetFindString().GetString(), d->MatchCase(), d->SearchDown());
    log.push_back(s);
    return 0;
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CFindHost, CWnd)
  ON_REGISTERED_MESSAGE(kFindMsg, OnFind)
END_MESSAGE_MAP()

TEST_F(ShellAndDialogsTest, ClipboardTextRoundTrip) {
  const char* text = "名稱\t數量\r\n甲\t10\r\n";
  ASSERT_TRUE(OpenClipboard(nullptr));
  EXPECT_FALSE(OpenClipboard(nullptr));  // one opener at a time
  ASSERT_TRUE(EmptyClipboard());
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, std::strlen(text) + 1);
  std::memcpy(GlobalLock(h), text, std::strlen(text) + 1);
  GlobalUnlock(h);
  EXPECT_EQ(SetClipboardData(CF_TEXT, h), h);
  ASSERT_TRUE(CloseClipboard());

  EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
  ASSERT_TRUE(OpenClipboard(nullptr));
  HANDLE got = GetClipboardData(CF_TEXT);
  ASSERT_NE(got, nullptr);
  EXPECT_STREQ(static_cast<const char*>(GlobalLock(got)), text);
  GlobalUnlock(got);
  EXPECT_EQ(GetClipboardData(CF_HDROP), nullptr);
  CloseClipboard();

  // A registered format carries its bytes unchanged.
  UINT fmt = RegisterClipboardFormat("Orlund Grid Rows");
  EXPECT_EQ(RegisterClipboardFormat("Orlund Grid Rows"), fmt);
  const unsigned char bytes[] = {0, 1, 2, 0xFF, 0};
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  HGLOBAL b = GlobalAlloc(GHND, sizeof bytes);
  std::memcpy(GlobalLock(b), bytes, sizeof bytes);
  GlobalUnlock(b);
  SetClipboardData(fmt, b);
  CloseClipboard();
  ASSERT_TRUE(OpenClipboard(nullptr));
  HANDLE back = GetClipboardData(fmt);
  ASSERT_EQ(GlobalSize(back), sizeof bytes);
  EXPECT_EQ(std::memcmp(GlobalLock(back), bytes, sizeof bytes), 0);
  GlobalUnlock(back);
  CloseClipboard();
}

TEST_F(ShellAndDialogsTest, ClipboardFileListAndDrops) {
  std::vector<CString> files = {"/tmp/a b.txt", "/tmp/資料.csv"};
  HDROP drop = AfxCreateDrop(files, POINT{3, 4});
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  SetClipboardData(CF_HDROP, drop);
  CloseClipboard();
  ASSERT_TRUE(OpenClipboard(nullptr));
  auto got = static_cast<HDROP>(GetClipboardData(CF_HDROP));
  ASSERT_NE(got, nullptr);
  ASSERT_EQ(DragQueryFile(got, 0xFFFFFFFF, nullptr, 0), 2u);
  char path[MAX_PATH];
  EXPECT_EQ(DragQueryFile(got, 1, nullptr, 0), UINT(strlen("/tmp/資料.csv")));
  DragQueryFile(got, 1, path, sizeof path);
  EXPECT_STREQ(path, "/tmp/資料.csv");
  CloseClipboard();
}

TEST_F(ShellAndDialogsTest, ShellExecuteOpensExistingFilesOnly) {
  QTemporaryDir dir;
  QString file = dir.filePath(QStringLiteral("報表.html"));
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.close();
  AfxSetShellOpener(&RecordOpen);
  QByteArray path = file.toUtf8();
  struct Row { const char* file; const char* dir; intptr_t minResult; intptr_t maxResult; };
  QByteArray missing = dir.filePath(QStringLiteral("nope.txt")).toUtf8();
  QByteArray dirPath = dir.path().toUtf8();
  const Row rows[] = {
      {path.constData(), nullptr, 33, 1 << 30},
      {"報表.html", dirPath.constData(), 33, 1 << 30},
      {missing.constData(), nullptr, SE_ERR_FNF, SE_ERR_FNF},
      {"/no/such/dir/x.txt", nullptr, SE_ERR_PNF, SE_ERR_PNF},
      {"https://example.org/", nullptr, 33, 1 << 30},
  };
  for (const Row& r : rows) {
    g_opened.clear();
    auto result = reinterpret_cast<intptr_t>(ShellExecute(nullptr, nullptr, r.file, nullptr, r.dir, SW_SHOWNORMAL));
    EXPECT_GE(result, r.minResult) << r.file;
    EXPECT_LE(result, r.maxResult) << r.file;
    if (result > 32) {
      EXPECT_FALSE(g_opened.empty()) << r.file;
    }
  }
  AfxSetShellOpener(nullptr);
}

TEST_F(ShellAndDialogsTest, CommonDialogsTakeScriptedAnswers) {
  CModalResponder::ExpectCommonDialog("file-save", [](CCommonDialogRequest& r) {
    EXPECT_STREQ(r.initial, "表單");
    r.chosen.push_back("/tmp/forms/表單");
    return TRUE;
  });
  CFileDialog save(FALSE, "vyr", "表單", OFN_OVERWRITEPROMPT, "表單檔 (*.vyr)|*.vyr|所有檔案 (*.*)|*.*||");
  ASSERT_EQ(save.DoModal(), IDOK);
  EXPECT_STREQ(save.GetPathName(), "/tmp/forms/表單.vyr");  // the default extension is added
  EXPECT_STREQ(save.GetFileName(), "表單.vyr");
  EXPECT_STREQ(save.GetFileExt(), "vyr");
  EXPECT_STREQ(save.GetFileTitle(), "表單");
  EXPECT_STREQ(save.GetFolderPath(), "/tmp/forms");

  CModalResponder::ExpectCommonDialog("file-open", [](CCommonDialogRequest& r) {
    r.chosen = {"/a/1.txt", "/a/2.txt"};
    return TRUE;
  });
  CFileDialog open(TRUE, nullptr, nullptr, OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST);
  ASSERT_EQ(open.DoModal(), IDOK);
  std::vector<CString> names;
  for (void* pos = open.GetStartPosition(); pos;) names.push_back(open.GetNextPathName(pos));
  ASSERT_EQ(names.size(), 2u);
  EXPECT_STREQ(names[1], "/a/2.txt");

  CModalResponder::ExpectCommonDialog("color", [](CCommonDialogRequest& r) {
    EXPECT_EQ(r.color, RGB(1, 2, 3));
    r.color = RGB(200, 100, 50);
    return TRUE;
  });
  CColorDialog color(RGB(1, 2, 3));
  ASSERT_EQ(color.DoModal(), IDOK);
  EXPECT_EQ(color.GetColor(), RGB(200, 100, 50));

  CModalResponder::ExpectCommonDialog("font", [](CCommonDialogRequest& r) {
    r.font.lfHeight = -16;
    r.font.lfWeight = FW_BOLD;
    return TRUE;
  });
  CFontDialog font;
  ASSERT_EQ(font.DoModal(), IDOK);
  EXPECT_TRUE(font.IsBold());
  EXPECT_EQ(font.GetSize(), 120);  // 16 pixels are 12 points

  CModalResponder::ExpectCommonDialog("folder", [](CCommonDialogRequest& r) {
    r.chosen.push_back("/srv/表單");
    return TRUE;
  });
  char display[MAX_PATH] = "";
  BROWSEINFO bi{};
  bi.pszDisplayName = display;
  bi.lpszTitle = "選擇資料夾";
  LPITEMIDLIST pidl = SHBrowseForFolder(&bi);
  ASSERT_NE(pidl, nullptr);
  char path[MAX_PATH];
  ASSERT_TRUE(SHGetPathFromIDList(pidl, path));
  EXPECT_STREQ(path, "/srv/表單");
  EXPECT_STREQ(display, "表單");
  ILFree(pidl);

  // Cancel and unexpected dialogs.
  CModalResponder::ExpectCommonDialog("file-open", [](CCommonDialogRequest&) { return FALSE; });
  CFileDialog cancelled(TRUE);
  EXPECT_EQ(cancelled.DoModal(), IDCANCEL);
}

// File > Open hands the dialog a result buffer of its own, with multiple
// selection: one file comes back as its path, several as the folder and the
// names, each ending in a zero; a buffer too small fails the dialog.
TEST_F(ShellAndDialogsTest, FileDialogFillsTheCallersBuffer) {
  char buffer[2048] = "";
  CFileDialog open(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST | OFN_ALLOWMULTISELECT);
  open.m_ofn.lpstrFile = buffer;
  open.m_ofn.nMaxFile = sizeof buffer;

  CModalResponder::ExpectCommonDialog("file-open", [](CCommonDialogRequest& r) {
    r.chosen = {"/srv/表單/a.vyr", "/srv/表單/b.fse"};
    return TRUE;
  });
  ASSERT_EQ(open.DoModal(), IDOK);
  const char several[] = "/srv/表單\0a.vyr\0b.fse\0";
  EXPECT_EQ(std::string(buffer, sizeof several), std::string(several, sizeof several));
  EXPECT_EQ(open.m_ofn.nFileOffset, WORD(std::strlen("/srv/表單") + 1));
  EXPECT_STREQ(open.GetPathName(), "/srv/表單");  // the first string: the folder
  std::vector<CString> names;
  for (void* pos = open.GetStartPosition(); pos;) names.push_back(open.GetNextPathName(pos));
  ASSERT_EQ(names.size(), 2u);
  EXPECT_STREQ(names[0], "/srv/表單/a.vyr");
  EXPECT_STREQ(names[1], "/srv/表單/b.fse");

  CModalResponder::ExpectCommonDialog("file-open", [](CCommonDialogRequest& r) {
    EXPECT_STREQ(r.initial, "/srv/表單");  // what the buffer held
    r.chosen = {"/srv/表單/c.qoj"};
    return TRUE;
  });
  ASSERT_EQ(open.DoModal(), IDOK);
  const char one[] = "/srv/表單/c.qoj\0";
  EXPECT_EQ(std::string(buffer, sizeof one), std::string(one, sizeof one));
  EXPECT_STREQ(open.GetPathName(), "/srv/表單/c.qoj");
  EXPECT_STREQ(buffer + open.m_ofn.nFileOffset, "c.qoj");
  EXPECT_STREQ(buffer + open.m_ofn.nFileExtension, "qoj");
  void* pos = open.GetStartPosition();
  EXPECT_STREQ(open.GetNextPathName(pos), "/srv/表單/c.qoj");
  EXPECT_EQ(pos, nullptr);

  char tiny[12] = "";
  open.m_ofn.lpstrFile = tiny;
  open.m_ofn.nMaxFile = sizeof tiny;
  CModalResponder::ExpectCommonDialog("file-open", [](CCommonDialogRequest& r) {
    r.chosen = {"/a/long-name.vyr", "/a/b.vyr"};
    return TRUE;
  });
  EXPECT_EQ(open.DoModal(), IDCANCEL);
  EXPECT_EQ(CommDlgExtendedError(), DWORD(FNERR_BUFFERTOOSMALL));
  EXPECT_EQ(BYTE(tiny[0]) | BYTE(tiny[1]) << 8, int(sizeof "/a\0long-name.vyr\0b.vyr\0"));
}

// Shown for real, the dialog's own file list shows each column whole: the
// name (of files named at some length) and each detail (size, type, date).
TEST_F(ShellAndDialogsTest, FileDialogShowsItsColumnsWhole) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  for (const char* name : {"員工資料表單.vyr", "a-rather-long-form-file-name-of-a-team.qoj", "PROJLIST.vyr"}) {
    QFile f(dir.filePath(QString::fromUtf8(name)));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(2048, 'x'));
  }
  const std::string folder = dir.path().toStdString();
  CFileDialog open(TRUE, nullptr, nullptr, OFN_HIDEREADONLY, "Form Files (*.qoj; *.vyr)|*.qoj;*.vyr||");
  open.m_ofn.lpstrInitialDir = folder.c_str();
  CModalResponder::Uninstall();  // the real dialog this time
  bool seen = false;
  auto* poll = new QTimer;
  QElapsedTimer waited;
  waited.start();
  QObject::connect(poll, &QTimer::timeout, poll, [&, poll]() {
    auto* dlg = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    auto* list = dlg ? dlg->findChild<QTreeView*>(QStringLiteral("treeView")) : nullptr;
    if (!list) return;
    // The folder is read, and the columns sized to it, in the background:
    // what the list shows settles a moment later.
    QHeaderView* header = list->header();
    const QFontMetrics metrics(list->font());
    const int nRows = list->model()->rowCount(list->rootIndex());
    std::vector<std::string> cut;
    for (int column = 0; column < header->count(); ++column) {
      if (header->isSectionHidden(column)) continue;
      // The name comes after its icon.
      const int nBefore = column == 0 ? list->iconSize().width() + 8 : 0;
      for (int row = 0; row < nRows; ++row) {
        const QString text = list->model()->index(row, column, list->rootIndex()).data().toString();
        if (header->sectionSize(column) <= nBefore + metrics.horizontalAdvance(text)) cut.push_back(text.toStdString());
      }
    }
    if ((nRows < 3 || !cut.empty()) && waited.elapsed() < 10000) return;
    poll->stop();
    poll->deleteLater();
    seen = true;
    EXPECT_EQ(nRows, 3);
    EXPECT_EQ(cut, std::vector<std::string>{}) << "shown cut off";
    EXPECT_FALSE(list->horizontalScrollBar()->isVisible());
    if (const QString shots = qEnvironmentVariable("ORLUND_SCREENSHOT_DIR"); !shots.isEmpty())
      dlg->grab().save(shots + "/file-dialog.png");
    dlg->reject();
  });
  poll->start(20);
  EXPECT_EQ(open.DoModal(), IDCANCEL);
  CModalResponder::Install([](const CString& what) { ADD_FAILURE() << what.GetString(); });
  EXPECT_TRUE(seen);
}

// The options dialog's folder browser callback: start at the form path,
// show the path of each selection in the status line.
struct BrowseLog {
  const char* start;
  std::vector<CString> events;
};
int CALLBACK BrowseCallback(HWND hwnd, UINT msg, LPARAM lParam, LPARAM data) {
  auto* log = reinterpret_cast<BrowseLog*>(data);
  if (msg == BFFM_INITIALIZED) {
    log->events.push_back("init");
    SendMessage(hwnd, BFFM_SETSELECTION, TRUE, reinterpret_cast<LPARAM>(log->start));
  } else if (msg == BFFM_SELCHANGED) {
    char path[MAX_PATH];
    if (SHGetPathFromIDList(reinterpret_cast<LPCITEMIDLIST>(lParam), path)) {
      log->events.push_back(CString("selected ") + path);
      SendMessage(hwnd, BFFM_SETSTATUSTEXT, 0, reinterpret_cast<LPARAM>(path));
    }
  }
  return 0;
}

// Qt's own dialogs speak the programs' language: its texts (a folder's
// kind among them, which later versions of Qt moved out of reach of their
// Traditional Chinese texts) and the dates its file lists show, whatever
// the process's locale.
TEST_F(ShellAndDialogsTest, QtsFileDialogsSpeakTheProgramsLanguage) {
  AfxEnsureStandardClasses();
  EXPECT_EQ(QCoreApplication::translate("QFileSystemModel", "Name"), QString::fromUtf8("名稱"));
  EXPECT_EQ(QCoreApplication::translate("QAbstractFileIconProvider", "Folder", "All other platforms"),
            QString::fromUtf8("資料夾"));
  EXPECT_EQ(QCoreApplication::translate("QAbstractFileIconProvider", "%1 File").arg("txt"),
            QString::fromUtf8("txt 檔案"));

  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  ASSERT_TRUE(QDir(dir.path()).mkdir("sub"));
  QFileDialog dialog;
  AfxShowProgramDates(dialog);
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setDirectory(dir.path());
  auto* files = dialog.findChild<QFileSystemModel*>();
  ASSERT_NE(files, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return files->index(dir.filePath("sub")).isValid(); }, 5000));
  // What the dialog's list shows of the folder, column by column.
  auto cell = [&](int column) {
    QModelIndex at = files->index(dir.filePath("sub"), column);
    if (QAbstractProxyModel* proxy = dialog.proxyModel()) return proxy->data(proxy->mapFromSource(at)).toString();
    return files->data(at).toString();
  };
  EXPECT_EQ(cell(2), QString::fromUtf8("資料夾"));
  // A short date of Taiwan and the time after its half of the day, as the
  // locale data of Taiwan writes them.
  const QDateTime modified = QFileInfo(dir.filePath("sub")).lastModified();
  const int hour = modified.time().hour() % 12 == 0 ? 12 : modified.time().hour() % 12;
  const QString expected = modified.toString("yyyy/M/d ") + QString::fromUtf8(modified.time().hour() < 12 ? "上午" : "下午") +
                           QString::asprintf("%d:%02d", hour, modified.time().minute());
  EXPECT_EQ(cell(3).toStdString(), expected.toStdString());
}

TEST_F(ShellAndDialogsTest, FolderBrowserCallsBackWithStartFolderAndStatus) {
  BrowseLog log{"/srv/forms", {}};
  char display[MAX_PATH] = "";
  BROWSEINFO bi{};
  bi.pszDisplayName = display;
  bi.lpszTitle = "選取表單的預設目錄：";
  bi.ulFlags = BIF_RETURNONLYFSDIRS | BIF_DONTGOBELOWDOMAIN | BIF_STATUSTEXT;
  bi.lpfn = BrowseCallback;
  bi.lParam = reinterpret_cast<LPARAM>(&log);
  CModalResponder::ExpectCommonDialog("folder", [](CCommonDialogRequest& r) {
    EXPECT_STREQ(r.title, "選取表單的預設目錄：");
    EXPECT_STREQ(r.initial, "/srv/forms");  // preselected by the callback
    EXPECT_STREQ(r.status, "/srv/forms");
    r.chosen.push_back("/srv/forms/新");
    return TRUE;
  });
  LPITEMIDLIST pidl = SHBrowseForFolder(&bi);
  ASSERT_NE(pidl, nullptr);
  char path[MAX_PATH];
  ASSERT_TRUE(SHGetPathFromIDList(pidl, path));
  EXPECT_STREQ(path, "/srv/forms/新");
  EXPECT_STREQ(display, "新");
  ILFree(pidl);
  std::vector<CString> expected = {"init", "selected /srv/forms", "selected /srv/forms/新"};
  ASSERT_EQ(log.events.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_STREQ(log.events[i], expected[i]) << i;
}

TEST_F(ShellAndDialogsTest, FindReplaceTellsItsOwner) {
  CFindHost host;
  ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE, CRect(0, 0, 100, 100), nullptr, 0));
  auto* find = new CFindReplaceDialog;
  ASSERT_TRUE(find->Create(FALSE, "甲", "乙", FR_DOWN, &host));
  CString what;
  find->GetDlgItemText(0x480, what);
  EXPECT_STREQ(what, "甲");
  find->CheckDlgButton(0x411, 1);
  find->SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  find->SendMessage(WM_COMMAND, MAKEWPARAM(0x401, BN_CLICKED), 0);
  HWND h = find->m_hWnd;
  find->SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);  // deletes the dialog
  EXPECT_FALSE(IsWindow(h));
  std::vector<CString> expected = {"find 甲 case=1 down=1", "replace all 甲->乙", "terminate"};
  ASSERT_EQ(host.log.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_STREQ(host.log[i], expected[i]);
}

TEST_F(ShellAndDialogsTest, IconsFromFilesAndTheDesktop) {
  QTemporaryDir dir;
  QString file = dir.filePath(QStringLiteral("a.txt"));
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.close();
  QByteArray path = file.toUtf8();
  HICON small = nullptr;
  EXPECT_EQ(ExtractIconEx(path.constData(), 0, nullptr, &small, 1), 1u);
  EXPECT_NE(small, nullptr);
  EXPECT_EQ(ExtractIconEx("/no/such/file", 0, nullptr, &small, 1), 0u);
  DestroyIcon(small);

  // A standard icon draws into a DC.
  CDC dc;
  dc.CreateCompatibleDC(nullptr);
  CBitmap bmp;
  bmp.CreateCompatibleBitmap(&dc, 32, 32);
  CBitmap* old = dc.SelectObject(&bmp);
  dc.FillSolidRect(0, 0, 32, 32, RGB(255, 255, 255));
  EXPECT_TRUE(dc.DrawIcon(0, 0, LoadIcon(nullptr, IDI_QUESTION)));
  int inked = 0;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x)
      if (dc.GetPixel(x, y) != RGB(255, 255, 255)) ++inked;
  EXPECT_GT(inked, 20);
  dc.SelectObject(old);
}

}  // namespace shell_and_dialogs_test
