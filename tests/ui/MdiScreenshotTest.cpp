// What a person sees of a small MDI program: a main frame with menu, tool
// bar and status bar holding a maximized form window, then a property sheet
// and a wizard over it. Each is saved as a PNG for a look, in the folder
// that ORLUND_SCREENS names (the temp folder without it); the checks below
// only make sure each picture shows something of what it should.
#include <QDir>
#include <QImage>
#include <QMenuBar>
#include <QWidget>

#include "FramesFixture.h"
#include "ui/ListCtrl.h"
#include "ui/MDIChildWnd.h"
#include "ui/MDIFrameWnd.h"
#include "ui/PropertySheet.h"
#include "ui/StatusBar.h"
#include "ui/ToolBar.h"
#include "win32/Resources.h"

namespace mdi_screenshot_test {
enum {
  IDR_SHOTFRAME = 9300, IDR_SHOTFORM = 9301, ID_SHOT_FIND = 9310, ID_SHOT_INSERT = 9311, IDT_SHOT_GENERAL = 9320,
  IDT_SHOT_MORE = 9321, IDT_SHOT_STEP1 = 9322, IDT_SHOT_STEP2 = 9323, IDC_SHOT_LIST = 9330,
};

const AFX_MENU_ITEM kFile[] = {{0, ID_FILE_NEW, "開新檔案(&N)\tCtrl+N", nullptr, 0},
                               {0, ID_FILE_OPEN, "開啟舊檔(&O)...\tCtrl+O", nullptr, 0},
                               {MF_SEPARATOR, 0, nullptr, nullptr, 0},
                               {0, ID_APP_EXIT, "結束(&X)", nullptr, 0}};
const AFX_MENU_ITEM kEdit[] = {{0, ID_EDIT_COPY, "複製(&C)\tCtrl+C", nullptr, 0}, {0, ID_EDIT_PASTE, "貼上(&P)\tCtrl+V", nullptr, 0}};
const AFX_MENU_ITEM kRecord[] = {{0, ID_SHOT_FIND, "搜尋(&S)", nullptr, 0}, {0, ID_SHOT_INSERT, "插入(&I)", nullptr, 0}};
const AFX_MENU_ITEM kWindow[] = {{0, ID_WINDOW_CASCADE, "重疊顯示(&C)", nullptr, 0},
                                 {0, ID_WINDOW_TILE_HORZ, "並排顯示(&T)", nullptr, 0},
                                 {0, ID_WINDOW_ARRANGE, "排列圖示(&A)", nullptr, 0}};
const AFX_MENU_ITEM kFrameMenu[] = {{MF_POPUP, 0, "檔案(&F)", kFile, 4}, {MF_POPUP, 0, "視窗(&W)", kWindow, 3}};
const AFX_MENU_ITEM kFormMenu[] = {{MF_POPUP, 0, "檔案(&F)", kFile, 4},
                                   {MF_POPUP, 0, "編輯(&E)", kEdit, 2},
                                   {MF_POPUP, 0, "記錄(&R)", kRecord, 2},
                                   {MF_POPUP, 0, "視窗(&W)", kWindow, 3}};
#define SHOT_STRING(id, text) {id, text, sizeof(text) - 1}
const ResStringEntry kStrings[] = {
    SHOT_STRING(IDR_SHOTFRAME, "Quenzel"),
    SHOT_STRING(IDR_SHOTFORM, "\n訂單\n訂單\n表單檔案 (*.vyr)\n.vyr\nQuenzel.Form\n表單"),
    SHOT_STRING(ID_FILE_NEW, "建立新文件\n開新檔案"),
    SHOT_STRING(ID_TEST_FRAME, "執行框架命令\n框架命令"),
};
#undef SHOT_STRING

const AFX_DLGITEM kGeneralItems[] = {
    {"STATIC", 0xFFFF, "伺服器名稱(&S)：", 7, 9, 60, 10, SS_LEFT | WS_VISIBLE, 0},
    {"EDIT", 1001, "DEMO", 70, 7, 120, 14, WS_BORDER | WS_TABSTOP | WS_VISIBLE | ES_AUTOHSCROLL, 0},
    {"STATIC", 0xFFFF, "擁有者(&O)：", 7, 29, 60, 10, SS_LEFT | WS_VISIBLE, 0},
    {"EDIT", 1002, "SALES", 70, 27, 120, 14, WS_BORDER | WS_TABSTOP | WS_VISIBLE | ES_AUTOHSCROLL, 0},
    {"BUTTON", 1003, "記住密碼(&R)", 7, 50, 120, 10, BS_AUTOCHECKBOX | WS_TABSTOP | WS_VISIBLE, 0},
    {"BUTTON", 0xFFFF, "鎖定方式", 7, 66, 183, 36, BS_GROUPBOX | WS_VISIBLE, 0},
    {"BUTTON", 1004, "共用(&H)", 15, 80, 60, 10, BS_AUTORADIOBUTTON | WS_TABSTOP | WS_GROUP | WS_VISIBLE, 0},
    {"BUTTON", 1005, "獨佔(&X)", 90, 80, 60, 10, BS_AUTORADIOBUTTON | WS_VISIBLE, 0},
};
const AFX_DLGITEM kMoreItems[] = {
    {"STATIC", 0xFFFF, "空值顯示為(&N)：", 7, 9, 70, 10, SS_LEFT | WS_VISIBLE, 0},
    {"EDIT", 1001, "-", 80, 7, 40, 14, WS_BORDER | WS_TABSTOP | WS_VISIBLE, 0},
};
const AFX_DLGITEM kStep1Items[] = {
    {"STATIC", 0xFFFF, "請選擇要編輯的資料表，然後按「下一步」。", 7, 7, 200, 10, SS_LEFT | WS_VISIBLE, 0},
    {"SysListView32", IDC_SHOT_LIST, "", 7, 22, 200, 70,
     LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP | WS_VISIBLE, 0},
};
const AFX_DLGITEM kStep2Items[] = {
    {"STATIC", 0xFFFF, "版面配置：", 7, 7, 100, 10, SS_LEFT | WS_VISIBLE, 0},
};
constexpr DWORD kPageStyle = DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SETFONT;
const AFX_DLGTEMPLATE kGeneral = {IDT_SHOT_GENERAL, 0, 0, 200, 110, kPageStyle, 0, "一般", "新細明體", 9, FW_NORMAL, FALSE,
                                  CHINESEBIG5_CHARSET, kGeneralItems, int(std::size(kGeneralItems)), nullptr};
const AFX_DLGTEMPLATE kMore = {IDT_SHOT_MORE, 0, 0, 200, 110, kPageStyle, 0, "進階", "新細明體", 9, FW_NORMAL, FALSE,
                               CHINESEBIG5_CHARSET, kMoreItems, int(std::size(kMoreItems)), nullptr};
const AFX_DLGTEMPLATE kStep1 = {IDT_SHOT_STEP1, 0, 0, 215, 100, kPageStyle, 0, "表單精靈", "新細明體", 9, FW_NORMAL, FALSE,
                                CHINESEBIG5_CHARSET, kStep1Items, int(std::size(kStep1Items)), nullptr};
const AFX_DLGTEMPLATE kStep2 = {IDT_SHOT_STEP2, 0, 0, 215, 100, kPageStyle, 0, "表單精靈", "新細明體", 9, FW_NORMAL, FALSE,
                                CHINESEBIG5_CHARSET, kStep2Items, int(std::size(kStep2Items)), nullptr};

// A form of a few labelled values and a selected row, drawn the way the
// layer draws: the selection in the scheme's highlight.
class CFormView : public CView {
  DECLARE_DYNCREATE(CFormView)
public:
  void OnDraw(CDC* pDC) override {
    CRect rc;
    GetClientRect(&rc);
    pDC->FillSolidRect(&rc, ::GetSysColor(COLOR_WINDOW));
    pDC->SetBkMode(TRANSPARENT);
    const char* labels[] = {"訂單編號", "客戶名稱", "訂單日期", "金額"};
    const char* values[] = {"A-1024", "王小明", "2026-12-12", "12,500"};
    for (int i = 0; i < 4; ++i) {
      int y = 20 + i * 30;
      pDC->SetTextColor(::GetSysColor(COLOR_WINDOWTEXT));
      pDC->TextOut(20, y + 3, labels[i]);
      CRect box(120, y, 320, y + 22);
      bool selected = i == 1;
      pDC->FillSolidRect(&box, ::GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
      pDC->Draw3dRect(&box, ::GetSysColor(COLOR_BTNSHADOW), ::GetSysColor(COLOR_BTNHIGHLIGHT));
      pDC->SetTextColor(::GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
      pDC->TextOut(box.left + 4, y + 3, values[i]);
    }
  }
};
IMPLEMENT_DYNCREATE(CFormView, CView)

// A tool bar with pictures drawn here: a new page, a magnifier, a grid.
class CShotBar : public CToolBar {
public:
  void DrawPictures() {
    CWindowDC screen(nullptr);
    CDC mem;
    mem.CreateCompatibleDC(&screen);
    m_bitmap.DeleteObject();
    m_bitmap.CreateCompatibleBitmap(&screen, 48, 15);
    CBitmap* old = mem.SelectObject(&m_bitmap);
    mem.FillSolidRect(0, 0, 48, 15, ::GetSysColor(COLOR_BTNFACE));
    CPen ink(PS_SOLID, 1, RGB(0, 0, 0)), blue(PS_SOLID, 2, RGB(0, 0, 160));
    CBrush paper(RGB(255, 255, 255)), yellow(RGB(255, 255, 160));
    CPen* oldPen = mem.SelectObject(&ink);
    CBrush* oldBrush = mem.SelectObject(&paper);
    mem.Rectangle(3, 1, 13, 14);  // a page
    mem.MoveTo(5, 5);
    mem.LineTo(11, 5);
    mem.MoveTo(5, 8);
    mem.LineTo(11, 8);
    mem.SelectObject(&yellow);
    mem.Ellipse(17, 1, 27, 11);  // a magnifier
    mem.SelectObject(&blue);
    mem.MoveTo(25, 9);
    mem.LineTo(30, 14);
    mem.SelectObject(&ink);
    mem.SelectObject(&paper);
    mem.Rectangle(34, 2, 46, 14);  // a grid
    for (int x : {38, 42}) {
      mem.MoveTo(x, 2);
      mem.LineTo(x, 14);
    }
    for (int y : {6, 10}) {
      mem.MoveTo(34, y);
      mem.LineTo(46, y);
    }
    mem.SelectObject(oldPen);
    mem.SelectObject(oldBrush);
    mem.SelectObject(old);
    Invalidate();
  }
};

class CShotFrame : public CMDIFrameWnd {
public:
  CShotBar m_toolBar;
  CStatusBar m_statusBar;

protected:
  afx_msg int OnCreate(LPCREATESTRUCT lpcs) {
    if (CMDIFrameWnd::OnCreate(lpcs) == -1) return -1;
    static const UINT indicators[] = {ID_SEPARATOR, ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL};
    if (!m_toolBar.CreateEx(this) || !m_toolBar.LoadToolBar(IDR_FRAME)) return -1;
    if (!m_statusBar.Create(this) || !m_statusBar.SetIndicators(indicators, 4)) return -1;
    m_toolBar.SetBarStyle(m_toolBar.GetBarStyle() | CBRS_TOOLTIPS | CBRS_FLYBY);
    m_toolBar.DrawPictures();
    EnableDocking(CBRS_ALIGN_ANY);
    DockControlBar(&m_toolBar);
    return 0;
  }
  afx_msg void OnFind() {}
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CShotFrame, CMDIFrameWnd)
  ON_WM_CREATE()
  ON_COMMAND(ID_TEST_FRAME, OnFind)
END_MESSAGE_MAP()

QString Save(QWidget* w, const char* name) {
  QString dir = qEnvironmentVariable("ORLUND_SCREENS", QDir::tempPath());
  QDir().mkpath(dir);
  QString path = QDir(dir).filePath(QString::fromLatin1(name));
  QImage shot = w->grab().toImage();
  EXPECT_FALSE(shot.isNull());
  EXPECT_TRUE(shot.save(path));
  std::printf("screenshot: %s (%dx%d)\n", path.toUtf8().constData(), shot.width(), shot.height());
  return path;
}

class MdiScreenshotTest : public UiTest {
protected:
  void SetUp() override {
    UiTest::SetUp();
    AfxRegisterMenuResource(IDR_SHOTFRAME, kFrameMenu, int(std::size(kFrameMenu)));
    AfxRegisterMenuResource(IDR_SHOTFORM, kFormMenu, int(std::size(kFormMenu)));
    for (const AFX_DLGTEMPLATE* t : {&kGeneral, &kMore, &kStep1, &kStep2}) AfxRegisterDialogTemplate(t);
    m_main = new CShotFrame;
    ASSERT_TRUE(m_main->LoadFrame(IDR_SHOTFRAME, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE | WS_HSCROLL | WS_VSCROLL));
    m_app.m_pMainWnd = m_main;
    m_main->MoveWindow(0, 0, 900, 600);
    m_main->ShowWindow(SW_SHOW);
    m_app.AddDocTemplate(new CMultiDocTemplate(IDR_SHOTFORM, RUNTIME_CLASS(CTextDoc), RUNTIME_CLASS(CMDIChildWnd),
                                               RUNTIME_CLASS(CFormView)));
  }
  CScopedStringTable m_strings{kStrings};
  CTestApp m_app;
  CShotFrame* m_main = nullptr;
};

TEST_F(MdiScreenshotTest, MaximizedFormPropertySheetAndWizard) {
  m_app.OnFileNew();
  m_app.OnFileNew();
  CMDIChildWnd* child = m_main->MDIGetActive();
  ASSERT_NE(child, nullptr);
  child->MDIMaximize();
  m_app.OnIdle(0);
  AfxPumpMessages();
  QWidget* frame = m_main->GetFrameQWidget();
  Save(frame, "mdi-maximized.png");
  // The bar carries the child's system menu first and its buttons.
  QMenuBar* bar = frame->findChild<QMenuBar*>();
  ASSERT_NE(bar, nullptr);
  EXPECT_NE(bar->cornerWidget(Qt::TopRightCorner), nullptr);

  child->MDIRestore();
  m_main->MDITile(MDITILE_VERTICAL);
  AfxPumpMessages();
  Save(frame, "mdi-tiled.png");

  CPropertySheet sheet("伺服器選項");
  CPropertyPage general(IDT_SHOT_GENERAL), more(IDT_SHOT_MORE);
  sheet.AddPage(&general);
  sheet.AddPage(&more);
  ASSERT_TRUE(sheet.Create(m_main));
  general.CheckRadioButton(1004, 1005, 1004);
  general.CheckDlgButton(1003, BST_CHECKED);
  AfxPumpMessages();
  Save(sheet.GetFrameQWidget(), "property-sheet.png");
  sheet.DestroyWindow();

  CPropertySheet wizard("表單精靈");
  CPropertyPage step1(IDT_SHOT_STEP1), step2(IDT_SHOT_STEP2);
  wizard.AddPage(&step1);
  wizard.AddPage(&step2);
  wizard.SetWizardMode();
  ASSERT_TRUE(wizard.Create(m_main));
  wizard.SetWizardButtons(PSWIZB_NEXT);
  CListCtrl list;
  ASSERT_TRUE(list.SubclassDlgItem(IDC_SHOT_LIST, &step1));
  list.SetExtendedStyle(LVS_EX_FULLROWSELECT);
  list.InsertColumn(0, "擁有者", LVCFMT_LEFT, 90);
  list.InsertColumn(1, "資料表", LVCFMT_LEFT, 150);
  const char* rows[][2] = {{"SALES", "ORDERS"}, {"SALES", "CUSTOMERS"}, {"HR", "EMPLOYEES"}};
  for (int r = 0; r < 3; ++r) {
    list.InsertItem(r, rows[r][0]);
    list.SetItemText(r, 1, rows[r][1]);
  }
  list.SetItemState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  AfxPumpMessages();
  Save(wizard.GetFrameQWidget(), "wizard.png");
  list.UnsubclassWindow();
  wizard.DestroyWindow();
}

}  // namespace mdi_screenshot_test
