// The window resources of a compiled resource script (ui_sample.rc): the
// dialog made from its template, the menus, the accelerator table, the
// bitmap and the icon, as the program would load them, by id and by name;
// a dialog's menu bar and its image statics.
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include <strings.h>

#include <string>
#include <string_view>

#include "UiTest.h"
#include "tests/fixtures/rc/ui_sample.h"
#include "ui/Dialog.h"
#include "ui/GdiObject.h"
#include "ui/Menu.h"
#include "ui/Static.h"
#include "ui/WndState.h"
#include "win32/Resources.h"

namespace resource_script_test {

class ResourceScriptTest : public UiTest {};

// The framework's command ids the script names, by their documented values.
constexpr UINT ID_FILE_OPEN_ = 0xE101, ID_EDIT_PASTE_ = 0xE125, ID_APP_ABOUT_ = 0xE140, ID_APP_EXIT_ = 0xE141;

std::string ClassOf(HWND h) {
  char buf[64] = {};
  GetClassNameA(h, buf, sizeof buf);
  return buf;
}

std::string TextOf(CWnd* w) {
  CString s;
  w->GetWindowText(s);
  return s.GetString();
}

// The about box of the script: records the commands it gets.
class CAboutDlg : public CDialog {
public:
  CAboutDlg() : CDialog("AboutBox") {}
  std::vector<UINT> commands;

protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    commands.push_back(LOWORD(wParam));
    return CDialog::OnCommand(wParam, lParam);
  }
};

QAction* ActionNamed(QWidget* w, const char* text) {
  for (QAction* a : w->actions())
    if (a->text() == QString::fromUtf8(text)) return a;
  return nullptr;
}

// A control's rectangle in the dialog's client area.
CRect ClientRect(CDialog& dlg, CWnd* ctl) {
  CRect r;
  ctl->GetWindowRect(&r);
  dlg.ScreenToClient(&r);
  return r;
}

TEST_F(ResourceScriptTest, DialogFromTheScript) {
  constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
  struct Case {
    int id;
    const char* cls;
    const char* text;  // null: not checked (controls without a caption)
    RECT dlu;
    DWORD style;
    DWORD exStyle;
  } cases[] = {
      {-1, "Static", "&Name:", {7, 9, 47, 17}, kChild | SS_LEFT | WS_GROUP, 0},
      {IDC_NAME, "Edit", nullptr, {50, 7, 150, 21}, kChild | ES_LEFT | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 0},
      {IDC_RIGHT, "Static", "Right", {7, 25, 47, 33}, kChild | SS_RIGHT, 0},
      {IDC_CENTRE, "Static", "Centre", {50, 25, 90, 33}, WS_CHILD | SS_CENTER | WS_GROUP | SS_NOPREFIX, 0},
      {IDC_CHECK, "Button", "Check", {7, 40, 67, 50}, kChild | BS_AUTOCHECKBOX | WS_TABSTOP, 0},
      {IDC_PLAIN_CHECK, "Button", "Plain", {70, 40, 130, 50}, kChild | BS_CHECKBOX | WS_TABSTOP, 0},
      {IDC_ONE, "Button", "One", {7, 52, 47, 62}, kChild | BS_AUTORADIOBUTTON | WS_TABSTOP | WS_GROUP, 0},
      {IDC_TWO, "Button", "Two", {50, 52, 90, 62}, kChild | BS_RADIOBUTTON | WS_TABSTOP, 0},
      {IDC_GROUP, "Button", "Group", {140, 30, 195, 70}, kChild | BS_GROUPBOX, 0},
      {IDC_COMBO, "ComboBox", nullptr, {7, 66, 87, 126}, kChild | CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 0},
      {IDC_LIST, "ListBox", nullptr, {100, 66, 140, 96}, kChild | LBS_NOTIFY | LBS_SORT | WS_VSCROLL | WS_BORDER, 0},
      {IDC_SCROLL, "ScrollBar", nullptr, {150, 75, 190, 85}, kChild /* SBS_HORZ */, 0},
      {IDC_LISTVIEW, "SysListView32", nullptr, {7, 100, 67, 115}, kChild | LVS_REPORT | WS_BORDER | WS_TABSTOP, 0},
      {IDC_SLIDER, "msctls_trackbar32", nullptr, {70, 100, 110, 115}, kChild | TBS_AUTOTICKS | WS_TABSTOP,
       WS_EX_STATICEDGE},
      {IDC_PROGRESS, "msctls_progress32", nullptr, {70, 90, 110, 98}, kChild | WS_BORDER, 0},
      {IDC_BUTTONCTL, "Button", "Ctl", {115, 100, 135, 110}, kChild | BS_AUTOCHECKBOX | WS_TABSTOP, 0},
      {IDCANCEL, "Button", "Cancel", {143, 100, 193, 114}, kChild | BS_PUSHBUTTON | WS_TABSTOP, 0},
      {IDOK, "Button", "OK", {143, 82, 193, 96}, kChild | BS_DEFPUSHBUTTON | WS_TABSTOP, 0},
  };
  const AFX_DLGTEMPLATE* t = AfxFindDialogTemplate(IDD_SAMPLE);
  ASSERT_NE(t, nullptr);
  EXPECT_STREQ(t->lpszFontFace, "Sans Serif");
  EXPECT_EQ(t->nPointSize, 9);
  EXPECT_EQ(t->nWeight, FW_BOLD);
  EXPECT_TRUE(t->bItalic);
  EXPECT_EQ(t->nCharSet, DEFAULT_CHARSET);
  EXPECT_EQ(t->nItems, 19);

  CDialog dlg;
  ASSERT_TRUE(dlg.Create(IDD_SAMPLE, nullptr));
  dlg.ShowWindow(SW_SHOW);
  EXPECT_EQ(TextOf(&dlg), "Sample dialog");
  EXPECT_EQ(dlg.GetStyle() & (DS_MODALFRAME | WS_CAPTION | WS_SYSMENU | DS_SETFONT),
            DWORD(DS_MODALFRAME | WS_CAPTION | WS_SYSMENU | DS_SETFONT));
  EXPECT_TRUE(dlg.GetExStyle() & WS_EX_CONTEXTHELP);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    CWnd* ctl = dlg.GetDlgItem(c.id);
    ASSERT_NE(ctl, nullptr);
    EXPECT_EQ(strcasecmp(ClassOf(ctl->m_hWnd).c_str(), c.cls), 0) << ClassOf(ctl->m_hWnd);
    if (c.text) {
      EXPECT_EQ(TextOf(ctl), c.text);
    }
    CRect expected(c.dlu), actual = ClientRect(dlg, ctl);
    dlg.MapDialogRect(&expected);
    if (c.id == IDC_COMBO) {
      // A combo box's height in the template includes its drop-down list.
      EXPECT_EQ(actual.TopLeft(), expected.TopLeft());
      EXPECT_EQ(actual.Width(), expected.Width());
    } else {
      EXPECT_EQ(actual, expected);
    }
    EXPECT_EQ(ctl->GetStyle(), c.style) << std::hex << ctl->GetStyle() << " != " << c.style;
    EXPECT_EQ(ctl->GetExStyle() & c.exStyle, c.exStyle);
  }
  // NOT WS_VISIBLE keeps a control hidden; the others show.
  EXPECT_FALSE(dlg.GetDlgItem(IDC_CENTRE)->IsWindowVisible());
  EXPECT_TRUE(dlg.GetDlgItem(IDOK)->IsWindowVisible());
  // The icon control names its icon by id and sizes itself.
  CWnd* icon = dlg.GetDlgItem(IDC_ICON);
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(icon->GetStyle() & SS_TYPEMASK, DWORD(SS_ICON));
  dlg.DestroyWindow();
}

TEST_F(ResourceScriptTest, DefaultStyleDialogRunsModal) {
  const AFX_DLGTEMPLATE* t = AfxFindDialogTemplate(IDD_PLAIN);
  ASSERT_NE(t, nullptr);
  // No STYLE: a bordered popup with a system menu, and the caption's bar.
  EXPECT_EQ(t->dwStyle, DWORD(WS_POPUP | WS_BORDER | WS_SYSMENU | WS_CAPTION));
  EXPECT_EQ(t->lpszFontFace, nullptr);
  CDialog dlg(UINT(IDD_PLAIN));
  std::string seen;
  CModalResponder::ExpectDialog(IDD_PLAIN, [&](CDialog& d) {
    seen = TextOf(&d) + "|" + TextOf(d.GetDlgItem(1));
    CRect r = ClientRect(d, d.GetDlgItem(1)), expected(5, 5, 45, 17);
    d.MapDialogRect(&expected);
    EXPECT_EQ(r, expected);  // x written as an expression
  }, IDOK);
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(seen, "Plain|Edit");
}

TEST_F(ResourceScriptTest, MenusFromTheScript) {
  CMenu menu;
  ASSERT_TRUE(menu.LoadMenu(IDR_SAMPLE));
  ASSERT_EQ(menu.GetMenuItemCount(), 2);
  CString text;
  menu.GetMenuString(0, text, MF_BYPOSITION);
  EXPECT_STREQ(text, "&File");
  CMenu* file = menu.GetSubMenu(0);
  ASSERT_NE(file, nullptr);
  ASSERT_EQ(file->GetMenuItemCount(), 6);
  struct Case {
    int pos;
    UINT id;
    const char* text;
    UINT flags;  // state bits expected set
  } cases[] = {
      {0, ID_FILE_OPEN_, "&Open...\tCtrl+O", 0},
      {2, ID_SAMPLE_DISABLED, "Disabled", MF_GRAYED},
      {3, ID_SAMPLE_CHECKED, "Checked", MF_CHECKED | MF_DISABLED},
      {4, ID_SAMPLE_BREAK, "Break", MF_MENUBARBREAK},
      {5, ID_APP_EXIT_, "E&xit", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(file->GetMenuItemID(c.pos), c.id);
    file->GetMenuString(UINT(c.pos), text, MF_BYPOSITION);
    EXPECT_STREQ(text, c.text);
    UINT state = file->GetMenuState(UINT(c.pos), MF_BYPOSITION);
    EXPECT_EQ(state & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_MENUBARBREAK), c.flags);
  }
  EXPECT_TRUE(file->GetMenuState(1, MF_BYPOSITION) & MF_SEPARATOR);
  // Popups nest.
  CMenu* more = menu.GetSubMenu(1) ? menu.GetSubMenu(1)->GetSubMenu(0) : nullptr;
  ASSERT_NE(more, nullptr);
  EXPECT_EQ(more->GetMenuItemID(0), UINT(ID_APP_ABOUT_));

  CMenu ex;
  ASSERT_TRUE(ex.LoadMenu(IDR_SAMPLEEX));
  CMenu* edit = ex.GetSubMenu(0);
  ASSERT_NE(edit, nullptr);
  ASSERT_EQ(edit->GetMenuItemCount(), 3);
  EXPECT_TRUE(edit->GetMenuState(0, MF_BYPOSITION) & MF_CHECKED);
  EXPECT_TRUE(edit->GetMenuState(1, MF_BYPOSITION) & MF_SEPARATOR);
  EXPECT_TRUE(edit->GetMenuState(2, MF_BYPOSITION) & MF_GRAYED);
  EXPECT_EQ(edit->GetMenuItemID(2), UINT(ID_EDIT_PASTE_));
}

TEST_F(ResourceScriptTest, AcceleratorsFromTheScript) {
  HACCEL accel = LoadAcceleratorsA(nullptr, MAKEINTRESOURCE(IDR_SAMPLE));
  ASSERT_NE(accel, nullptr);
  // With no modifier held: what matches and what needs a modifier first.
  struct Case {
    UINT message;
    WPARAM key;
    int translated;
  } cases[] = {
      {WM_CHAR, 3, 1},          // "^C"
      {WM_CHAR, 'a', 1},        // "a", ASCII
      {WM_KEYDOWN, VK_F1, 1},   // VK_F1, VIRTKEY
      {WM_KEYDOWN, 'O', 0},     // "O" needs CONTROL
      {WM_KEYDOWN, 'X', 0},     // "x" became the X key, with ALT
      {WM_KEYDOWN, VK_DELETE, 0},  // needs SHIFT
      {WM_KEYDOWN, 'A', 0},     // ASCII entries are characters, not keys
      {WM_CHAR, 'O', 0},
  };
  for (const Case& c : cases) {
    MSG msg{};
    msg.message = c.message;
    msg.wParam = c.key;
    EXPECT_EQ(TranslateAcceleratorA(nullptr, accel, &msg), c.translated) << c.message << " " << c.key;
  }
  DestroyAcceleratorTable(accel);
}

TEST_F(ResourceScriptTest, PicturesFromTheScript) {
  CBitmap bmp;
  ASSERT_TRUE(bmp.LoadBitmap(IDB_SAMPLE));
  BITMAP info{};
  ASSERT_TRUE(bmp.GetBitmap(&info));
  EXPECT_EQ(info.bmWidth, 4);
  EXPECT_EQ(info.bmHeight, 2);
  // The icon's file, byte for byte.
  std::string_view data;
  ASSERT_TRUE(FindResourceData("ICON", IDI_SAMPLE, data));
  ASSERT_EQ(data.size(), 70u);
  EXPECT_EQ(data.substr(0, 6), std::string_view("\0\0\1\0\1\0", 6));
  EXPECT_FALSE(FindResourceData("CURSOR", IDI_SAMPLE, data));
  // LoadIcon shows the script's icon (1 x 1), not the desktop's generic one.
  HICON icon = ::LoadIcon(AfxGetInstanceHandle(), MAKEINTRESOURCE(IDI_SAMPLE));
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(AfxIconPixmap(icon).size(), QSize(1, 1));
}

// A named dialog with a menu bar: the bar above the client area (the
// template's size), the menu GetMenu hands out, its states shown when a
// drop-down opens, and its commands reaching the dialog.
TEST_F(ResourceScriptTest, DialogByNameWithItsMenuBar) {
  CAboutDlg dlg;
  ASSERT_TRUE(dlg.Create("aboutbox"));  // names compare without regard to case
  dlg.ShowWindow(SW_SHOW);
  CMenu* menu = dlg.GetMenu();
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(menu->GetMenuItemCount(), 2);
  EXPECT_EQ(menu->GetMenuItemID(1), UINT(ID_APP_ABOUT_));
  HMENU hMenu = menu->m_hMenu;

  CWndState* s = AfxStateOf(dlg.m_hWnd);
  auto* bar = s->frame->findChild<QMenuBar*>();
  ASSERT_NE(bar, nullptr);
  EXPECT_TRUE(bar->isVisible());
  CRect client, expected(0, 0, 120, 60);
  dlg.GetClientRect(&client);
  dlg.MapDialogRect(&expected);
  EXPECT_EQ(client.Size(), expected.Size());
  EXPECT_GT(bar->height(), 0);
  EXPECT_GE(s->client->geometry().top(), bar->geometry().bottom() + 1);
  // Controls sit in the client area, below the bar.
  CRect ok = ClientRect(dlg, dlg.GetDlgItem(IDOK)), okDlu(60, 40, 110, 54);
  dlg.MapDialogRect(&okDlu);
  EXPECT_EQ(ok, okDlu);

  // The drop-down is built when it opens, with the menu's state then.
  menu->EnableMenuItem(ID_APP_EXIT_, MF_GRAYED);
  QAction* fileAction = ActionNamed(bar, "&File");
  ASSERT_NE(fileAction, nullptr);
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(fileAction).center());
  QMenu* file = fileAction->menu();
  ASSERT_TRUE(file->isVisible());
  QAction* exit = ActionNamed(file, "E&xit");
  QAction* open = ActionNamed(file, "&Open...");
  ASSERT_NE(exit, nullptr);
  ASSERT_NE(open, nullptr);
  EXPECT_FALSE(exit->isEnabled());
  QTest::mouseClick(file, Qt::LeftButton, {}, file->actionGeometry(open).center());
  // A command item on the bar itself.
  QAction* about = ActionNamed(bar, "&About");
  ASSERT_NE(about, nullptr);
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(about).center());
  QApplication::processEvents();
  EXPECT_EQ(dlg.commands, (std::vector<UINT>{ID_FILE_OPEN_, ID_APP_ABOUT_}));

  // The template's menu goes with the dialog.
  dlg.DestroyWindow();
  EXPECT_EQ(::GetMenuItemCount(hMenu), -1);
}

TEST_F(ResourceScriptTest, ModalDialogByName) {
  CAboutDlg dlg;
  CString title;
  CModalResponder::ExpectDialog(0, [&](CDialog& d) { d.GetWindowText(title); }, IDOK);
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_STREQ(title, "About");
  CDialog missing("NoSuchDialog");
  EXPECT_EQ(missing.DoModal(), -1);
  EXPECT_EQ(CModalResponder::Pending(), 0);
}

// Image statics show the picture their text names, sized to it unless
// SS_REALSIZECONTROL keeps the template's size.
TEST_F(ResourceScriptTest, ImageStaticsShowTheirResource) {
  CAboutDlg dlg;
  ASSERT_TRUE(dlg.Create("AboutBox"));
  dlg.ShowWindow(SW_SHOW);
  CWnd* appIcon = dlg.GetDlgItem(IDC_APPICON);
  ASSERT_NE(appIcon, nullptr);
  auto icon = reinterpret_cast<HICON>(appIcon->SendMessage(STM_GETICON));
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(reinterpret_cast<HICON>(appIcon->SendMessage(STM_GETIMAGE, IMAGE_ICON)), icon);
  QImage picture = AfxIconPixmap(icon).toImage();
  ASSERT_EQ(picture.size(), QSize(1, 1));
  EXPECT_EQ(ClientRect(dlg, appIcon).Size(), CSize(1, 1));
  // What shows is the icon's own (opaque, orange) pixel.
  QImage shown = AfxStateOf(appIcon->m_hWnd)->frame->grab().toImage();
  EXPECT_EQ(shown.pixel(0, 0), picture.pixel(0, 0));
  EXPECT_EQ(qRed(shown.pixel(0, 0)), 0xFF);

  // By id ("#321" in the template), keeping the template's size.
  CWnd* realSize = dlg.GetDlgItem(IDC_REALSIZE);
  ASSERT_NE(realSize, nullptr);
  EXPECT_NE(realSize->SendMessage(STM_GETICON), 0);
  CRect rs(30, 7, 50, 27);
  dlg.MapDialogRect(&rs);
  EXPECT_EQ(ClientRect(dlg, realSize), rs);

  CWnd* logo = dlg.GetDlgItem(IDC_LOGO);
  ASSERT_NE(logo, nullptr);
  auto bmp = reinterpret_cast<HBITMAP>(logo->SendMessage(STM_GETIMAGE, IMAGE_BITMAP));
  ASSERT_NE(bmp, nullptr);
  BITMAP info{};
  ASSERT_TRUE(::GetObjectA(bmp, sizeof info, &info));
  EXPECT_EQ(CSize(info.bmWidth, info.bmHeight), CSize(4, 2));
  EXPECT_EQ(ClientRect(dlg, logo).Size(), CSize(4, 2));
}

// Pictures, menus and accelerators by name, by id and by the "#id" text.
TEST_F(ResourceScriptTest, LoadByNameOrIdText) {
  HINSTANCE inst = AfxGetInstanceHandle();
  auto bitmapSize = [](HBITMAP h) {
    BITMAP info{};
    if (!h || !::GetObjectA(h, sizeof info, &info)) return CSize(0, 0);
    return CSize(info.bmWidth, info.bmHeight);
  };
  struct Case {
    const char* name;
    UINT type;      // IMAGE_*
    bool found;
  } cases[] = {
      {"Logo", IMAGE_BITMAP, true},     {"LOGO", IMAGE_BITMAP, true},     {"#320", IMAGE_BITMAP, true},
      {"AppIcon", IMAGE_ICON, true},    {"#321", IMAGE_ICON, true},       {"Pointer", IMAGE_CURSOR, true},
      {"NoSuch", IMAGE_BITMAP, false},  {"NoSuch", IMAGE_ICON, false},    {"NoSuch", IMAGE_CURSOR, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HANDLE h = ::LoadImageA(inst, c.name, c.type, 0, 0, LR_SHARED);
    EXPECT_EQ(h != nullptr, c.found);
    if (!h) continue;
    if (c.type == IMAGE_BITMAP) {
      EXPECT_EQ(bitmapSize(static_cast<HBITMAP>(h)), CSize(4, 2));
      ::DeleteObject(h);
    } else if (c.type == IMAGE_ICON) {
      EXPECT_EQ(AfxIconPixmap(static_cast<HICON>(h)).size(), QSize(1, 1));
    }
  }
  EXPECT_EQ(::LoadIconA(inst, "appicon"), ::LoadIconA(inst, "AppIcon"));
  EXPECT_NE(::LoadCursorA(inst, "pointer"), nullptr);
  CBitmap logo;
  ASSERT_TRUE(logo.LoadBitmap("logo"));
  EXPECT_EQ(bitmapSize(logo), CSize(4, 2));
  // Without LR_SHARED the icon is the caller's own copy.
  auto own = static_cast<HICON>(::LoadImageA(inst, "AppIcon", IMAGE_ICON, 0, 0, 0));
  ASSERT_NE(own, nullptr);
  EXPECT_NE(own, ::LoadIconA(inst, "AppIcon"));
  EXPECT_TRUE(::DestroyIcon(own));
  EXPECT_EQ(AfxIconPixmap(::LoadIconA(inst, "AppIcon")).size(), QSize(1, 1));

  CMenu menu;
  ASSERT_TRUE(menu.LoadMenu("mainmenu"));
  EXPECT_EQ(menu.GetMenuItemCount(), 2);
  CMenu byIdText;
  ASSERT_TRUE(byIdText.LoadMenu("#310"));  // IDR_SAMPLE
  EXPECT_EQ(byIdText.GetMenuItemCount(), 2);
  HACCEL keys = ::LoadAcceleratorsA(inst, "MainKeys");
  ASSERT_NE(keys, nullptr);
  MSG msg{};
  msg.message = WM_KEYDOWN;
  msg.wParam = VK_F1;
  EXPECT_EQ(::TranslateAcceleratorA(nullptr, keys, &msg), 1);
  ::DestroyAcceleratorTable(keys);
}

}  // namespace resource_script_test
