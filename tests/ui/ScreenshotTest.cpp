// What a person sees: a sample dialog with Traditional Chinese texts,
// rendered offscreen and saved for a look (the path is printed).
#include <QDir>
#include <QImage>
#include <QPixmap>
#include <QWidget>

#include "UiTest.h"
#include "ui/Dialog.h"
#include "ui/ListCtrl.h"

namespace screenshot_test {
enum { kShotList = 10469, kShotMode = 10485, kShotAdd = 10276, kShotRemove = 10451, kShotRemoveAll = 10450, kShotName = 300 };
const AFX_DLGITEM kItems[] = {
    {"STATIC", 0xFFFF, "作用中條件", 7, 7, 80, 8, WS_VISIBLE | SS_LEFT, 0},
    {"SysListView32", kShotList, "", 7, 18, 250, 90, WS_VISIBLE | WS_BORDER | WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS, 0},
    {"BUTTON", kShotAdd, "新增(&A)", 264, 18, 56, 14, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0},
    {"BUTTON", kShotRemove, "除去(&R)", 264, 36, 56, 14, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0},
    {"BUTTON", kShotRemoveAll, "除去全部(&M)", 264, 54, 56, 14, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0},
    {"STATIC", 0xFFFF, "名稱(&N)：", 7, 117, 40, 8, WS_VISIBLE | SS_LEFT, 0},
    {"EDIT", kShotName, "", 50, 115, 100, 13, WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 0},
    {"COMBOBOX", kShotMode, "", 160, 115, 97, 60, WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST, 0},
    {"BUTTON", 0xFFFF, "選項", 7, 133, 250, 28, WS_VISIBLE | BS_GROUPBOX, 0},
    {"BUTTON", 1, "大小寫須相符(&C)", 14, 145, 100, 10, WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 0},
    {"BUTTON", 2, "及(&N)", 130, 145, 40, 10, WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON, 0},
    {"BUTTON", 3, "或(&R)", 180, 145, 40, 10, WS_VISIBLE | BS_AUTORADIOBUTTON, 0},
    {"BUTTON", IDOK, "確定(&O)", 264, 129, 56, 14, WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON, 0},
    {"BUTTON", IDCANCEL, "取消(&C)", 264, 147, 56, 14, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0},
};
const AFX_DLGTEMPLATE kTemplate = {197, 0, 0, 327, 168, DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SETFONT, 0,
                                   "過濾器", "新細明體", 9, FW_NORMAL, FALSE, CHINESEBIG5_CHARSET, kItems,
                                   int(std::size(kItems)), nullptr};

class CSampleDlg : public CDialog {
public:
  CSampleDlg() : CDialog(197u) {}
  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    m_list.SubclassDlgItem(kShotList, this);
    m_list.SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    const char* heads[] = {"直欄", "運算子", "條件", "值 1"};
    int widths[] = {70, 55, 90, 80};
    for (int i = 0; i < 4; ++i) m_list.InsertColumn(i, heads[i], LVCFMT_LEFT, widths[i]);
    const char* rows[][4] = {{"客戶名稱", "是", "開頭為", "王"}, {"訂單日期", "不是", "介於", "2026-01-01"}, {"金額", "是", "大於", "1,000"}};
    for (int r = 0; r < 3; ++r) {
      m_list.InsertItem(r, rows[r][0]);
      for (int c = 1; c < 4; ++c) m_list.SetItemText(r, c, rows[r][c]);
    }
    m_list.SetItemState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    SendDlgItemMessage(kShotMode, CB_ADDSTRING, 0, LPARAM("只顯示相符的列"));
    SendDlgItemMessage(kShotMode, CB_ADDSTRING, 0, LPARAM("強調顯示相符的列"));
    SendDlgItemMessage(kShotMode, CB_SETCURSEL, 0);
    SetDlgItemText(kShotName, "繁體中文測試");
    CheckDlgButton(1, 1);
    CheckRadioButton(2, 3, 2);
    return TRUE;
  }
  CListCtrl m_list;
};

TEST_F(UiTest, SampleDialogScreenshot) {
  AfxRegisterDialogTemplate(&kTemplate);
  CSampleDlg dlg;
  ASSERT_TRUE(dlg.Create(197u));
  dlg.ShowWindow(SW_SHOW);
  AfxPumpMessages();
  QImage shot = dlg.GetFrameQWidget()->grab().toImage();
  ASSERT_FALSE(shot.isNull());
  QString path = QDir::temp().filePath(QStringLiteral("orlund-ui-sample-dialog.png"));
  ASSERT_TRUE(shot.save(path));
  std::printf("screenshot: %s (%dx%d)\n", path.toUtf8().constData(), shot.width(), shot.height());
  // Text was drawn: dark pixels inside the static label's rectangle.
  CRect label(7, 7, 87, 15);
  dlg.MapDialogRect(&label);
  int dark = 0;
  for (int y = label.top; y < label.bottom; ++y)
    for (int x = label.left; x < label.right; ++x)
      if (QColor(shot.pixel(x, y)).lightness() < 100) ++dark;
  EXPECT_GT(dark, 20);
  dlg.DestroyWindow();
}

}  // namespace screenshot_test
