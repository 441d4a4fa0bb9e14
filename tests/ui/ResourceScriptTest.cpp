// The window resources of a compiled resource script (ui_sample.rc): the
// dialog made from its template, the menus, the accelerator table, the
// bitmap and the icon, as the program would load them.
#include <strings.h>

#include <string>
#include <string_view>

#include "UiTest.h"
#include "tests/fixtures/rc/ui_sample.h"
#include "ui/Dialog.h"
#include "ui/GdiObject.h"
#include "ui/Menu.h"
#include "ui/WndState.h"
#include "win32/Resources.h"

namespace {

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

// A control's rectangle in the dialog's client area.
CRect ClientRect(CDialog& dlg, CWnd* ctl) {
  CRect r;
  ctl->GetWindowRect(&r);
  dlg.ScreenToClient(&r);
  return r;
}

}  // namespace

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
