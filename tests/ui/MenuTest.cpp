// Menus (items, states, popup menus answered by the responder, update
// handlers on menu items), accelerators, and PreTranslateMessage seeing the
// input of child windows before them.
#include <QMenuBar>
#include <QTest>

#include <vector>

#include "UiTest.h"
#include "ui/Static.h"
#include "ui/WndState.h"

namespace menu_test {
class CMenuHost : public CWnd {
public:
  std::vector<CString> log;
  std::vector<UINT> pretranslated;
  BOOL canDelete = FALSE;
  void OnCopy() { log.push_back("copy"); }
  void OnDelete() { log.push_back("delete"); }
  void OnUpdateDelete(CCmdUI* p) { p->Enable(canDelete); }
  void OnUpdateCopy(CCmdUI* p) { p->SetCheck(1); }
  BOOL PreTranslateMessage(MSG* m) override {
    pretranslated.push_back(m->message);
    return CWnd::PreTranslateMessage(m);
  }
  HBRUSH OnCtlColor(CDC* dc, CWnd*, UINT kind) {
    auto brush = HBRUSH(Default());  // sets the default colours first
    if (kind == CTLCOLOR_STATIC) dc->SetTextColor(RGB(255, 0, 0));
    return brush;
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CMenuHost, CWnd)
  ON_COMMAND(101, OnCopy)
  ON_COMMAND(102, OnDelete)
  ON_UPDATE_COMMAND_UI(102, OnUpdateDelete)
  ON_UPDATE_COMMAND_UI(101, OnUpdateCopy)
  ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

class MenuTest : public UiTest {
protected:
  void SetUp() override {
    UiTest::SetUp();
    ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE, CRect(0, 0, 200, 100), nullptr, 0));
  }
  CMenuHost host;
};

TEST_F(MenuTest, PopupMenusStatesAndUpdateHandlers) {
  CMenu menu;
  ASSERT_TRUE(menu.CreatePopupMenu());
  menu.AppendMenu(MF_STRING, 101, "複製(&C)\tCtrl+C");
  menu.AppendMenu(MF_SEPARATOR);
  menu.AppendMenu(MF_STRING, 102, "刪除(&D)");
  CMenu sub;
  sub.CreatePopupMenu();
  sub.AppendMenu(MF_STRING, 103, "升序");
  menu.AppendMenu(MF_POPUP, UINT_PTR(sub.Detach()), "排序");
  EXPECT_EQ(menu.GetMenuItemCount(), 4);
  EXPECT_EQ(menu.GetMenuItemID(1), 0u);
  EXPECT_EQ(menu.GetMenuItemID(3), UINT(-1));
  CString text;
  menu.GetMenuString(103, text, MF_BYCOMMAND);  // found in the sub-menu
  EXPECT_STREQ(text, "升序");

  // Update handlers set the states through CCmdUI, item by item.
  for (UINT i = 0; i < UINT(menu.GetMenuItemCount()); ++i) {
    CCmdUI ui;
    ui.m_pMenu = &menu;
    ui.m_nIndex = i;
    ui.m_nID = menu.GetMenuItemID(int(i));
    if (ui.m_nID == 0 || ui.m_nID == UINT(-1)) continue;
    ui.DoUpdate(&host, TRUE);
  }
  EXPECT_TRUE(menu.GetMenuState(101, MF_BYCOMMAND) & MF_CHECKED);
  EXPECT_TRUE(menu.GetMenuState(102, MF_BYCOMMAND) & MF_GRAYED);

  // The chosen command comes back, or is posted to the window. While the
  // menu is tracked the thread is in menu mode, with the window as owner
  // (so that hints and tips keep off the menu).
  GUITHREADINFO gui{};
  gui.cbSize = sizeof(gui);
  DWORD nFlagsDuring = 0;
  HWND hOwnerDuring = nullptr;
  CModalResponder::ExpectMenu(101, [&](HMENU) {
    GUITHREADINFO during{};
    during.cbSize = sizeof(during);
    ASSERT_TRUE(GetGUIThreadInfo(0, &during));
    nFlagsDuring = during.flags;
    hOwnerDuring = during.hwndMenuOwner;
  });
  EXPECT_EQ(menu.TrackPopupMenu(TPM_RETURNCMD, 10, 10, &host), 101);
  EXPECT_NE(nFlagsDuring & GUI_POPUPMENUMODE, 0u);
  EXPECT_EQ(hOwnerDuring, host.m_hWnd);
  ASSERT_TRUE(GetGUIThreadInfo(0, &gui));
  EXPECT_EQ(gui.flags & GUI_POPUPMENUMODE, 0u);
  EXPECT_TRUE(host.log.empty());
  CModalResponder::ExpectMenu(101);
  menu.TrackPopupMenu(TPM_LEFTALIGN, 10, 10, &host);
  AfxPumpMessages();
  ASSERT_EQ(host.log.size(), 1u);
  EXPECT_STREQ(host.log[0], "copy");
  // A disabled command chosen anyway is ignored by the window.
  CModalResponder::ExpectMenu(102);
  menu.TrackPopupMenu(0, 10, 10, &host);
  AfxPumpMessages();
  EXPECT_EQ(host.log.size(), 1u);
}

TEST_F(MenuTest, AcceleratorsSendCommands) {
  ACCEL table[] = {{FVIRTKEY | FCONTROL, 'C', 101}, {FVIRTKEY, VK_DELETE, 102}};
  HACCEL accel = CreateAcceleratorTable(table, 2);
  host.canDelete = TRUE;
  MSG del{host.m_hWnd, WM_KEYDOWN, VK_DELETE, 0, 0, {0, 0}};
  EXPECT_EQ(TranslateAccelerator(host.m_hWnd, accel, &del), 1);
  MSG plainC{host.m_hWnd, WM_KEYDOWN, 'C', 0, 0, {0, 0}};
  EXPECT_EQ(TranslateAccelerator(host.m_hWnd, accel, &plainC), 0);  // Ctrl is not held
  ASSERT_EQ(host.log.size(), 1u);
  EXPECT_STREQ(host.log[0], "delete");
  DestroyAcceleratorTable(accel);
}

TEST_F(MenuTest, ParentsPreTranslateTheirChildrensInput) {
  CWnd child;
  ASSERT_TRUE(child.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(10, 10, 60, 60), &host, 5));
  host.pretranslated.clear();
  QTest::mouseMove(child.GetQWidget(), QPoint(5, 5));
  QTest::mouseClick(child.GetQWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(6, 6));
  std::vector<UINT> want = {WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP};
  for (UINT m : want) EXPECT_NE(std::find(host.pretranslated.begin(), host.pretranslated.end(), m), host.pretranslated.end()) << m;
}

TEST_F(MenuTest, ParentColoursItsStaticsAndSymbolGlyphsDraw) {
  CStatic label;
  ASSERT_TRUE(label.Create("紅字", WS_CHILD | WS_VISIBLE | SS_LEFT, CRect(5, 5, 100, 30), &host, 7));
  QImage shot = label.GetQWidget()->grab().toImage();
  int red = 0;
  for (int y = 0; y < shot.height(); ++y)
    for (int x = 0; x < shot.width(); ++x) {
      QColor c(shot.pixel(x, y));
      if (c.red() > 150 && c.green() < 90 && c.blue() < 90) ++red;
    }
  EXPECT_GT(red, 5);
  // Disabled, it is greyed whatever colour the parent picks.
  label.EnableWindow(FALSE);
  shot = label.GetQWidget()->grab().toImage();
  red = 0;
  for (int y = 0; y < shot.height(); ++y)
    for (int x = 0; x < shot.width(); ++x) {
      QColor c(shot.pixel(x, y));
      if (c.red() > 150 && c.green() < 90 && c.blue() < 90) ++red;
    }
  EXPECT_EQ(red, 0);

  // The symbol font's "4" is a triangle pointing right.
  CDC dc;
  dc.CreateCompatibleDC(nullptr);
  CBitmap bmp;
  bmp.CreateCompatibleBitmap(&dc, 20, 20);
  CBitmap* old = dc.SelectObject(&bmp);
  dc.FillSolidRect(0, 0, 20, 20, RGB(255, 255, 255));
  CFont marlett;
  marlett.CreateFont(-16, 0, 0, 0, 0, 0, 0, 0, SYMBOL_CHARSET, 0, 0, 0, 0, "Marlett");
  dc.SelectObject(&marlett);
  dc.SetBkMode(TRANSPARENT);
  CRect rc(0, 0, 20, 20);
  dc.DrawText("4", -1, &rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  EXPECT_EQ(dc.GetTextExtent("4"), CSize(16, 16));
  auto dark = [&](int x, int y) { return GetRValue(dc.GetPixel(x, y)) < 128; };
  EXPECT_TRUE(dark(8, 10));    // inside, near the base on the left
  EXPECT_FALSE(dark(14, 6));   // above the slope on the right
  dc.SelectObject(old);
}

TEST_F(MenuTest, SetMenuGivesATopLevelWindowItsBar) {
  CMenu menu;
  ASSERT_TRUE(menu.CreateMenu());
  menu.AppendMenu(MF_STRING, 101, "&Copy");
  menu.AppendMenu(MF_STRING, 102, "&Delete");
  CRect window, before, after;
  host.GetWindowRect(&window);
  host.GetClientRect(&before);
  ASSERT_TRUE(host.SetMenu(&menu));
  EXPECT_EQ(host.GetMenu()->m_hMenu, menu.m_hMenu);
  CWndState* s = AfxStateOf(host.m_hWnd);
  auto* bar = s->frame->findChild<QMenuBar*>();
  ASSERT_NE(bar, nullptr);
  host.GetClientRect(&after);
  CRect windowNow;
  host.GetWindowRect(&windowNow);
  EXPECT_EQ(windowNow, window) << "the window keeps its size";
  EXPECT_EQ(after.Height(), before.Height() - bar->height()) << "the client gives the bar its room";

  // A bar item is a command to the window.
  QList<QAction*> items = bar->actions();
  ASSERT_EQ(items.size(), 2);
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(items[0]).center());
  AfxPumpMessages();
  EXPECT_EQ(host.log, (std::vector<CString>{"copy"}));

  // DrawMenuBar shows what changed.
  menu.ModifyMenu(1, MF_BYPOSITION | MF_STRING, 102, "&Remove");
  host.DrawMenuBar();
  bar = s->frame->findChild<QMenuBar*>();
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->actions().value(1)->text(), QString("&Remove"));

  // No menu, no bar.
  host.SetMenu(nullptr);
  AfxPumpMessages();
  EXPECT_EQ(s->frame->findChild<QMenuBar*>(), nullptr);
  host.GetClientRect(&after);
  EXPECT_EQ(after, before);
  menu.DestroyMenu();
}

}  // namespace menu_test
