// The form view's Edit commands on the focused field of a form made with
// the form-building tool, the context menu of its data controls, the grid
// commands of a designed form (which has no table-form grid), list-view
// notifications passed on to their list, and every menu of the program:
// each command has its status-bar prompt, reaches a handler, and is enabled
// only where a handler can act.
#include <QClipboard>
#include <QGuiApplication>

#include <algorithm>
#include <string>
#include <vector>

#include "CommandState.h"
#include "DescribedFormFixture.h"
#include "afx/WinApp.h"
#include "ui/CommCtrl.h"
#include "ui/FrameWnd.h"
#include "ui/MDIFrameWnd.h"
#include "ui/Menu.h"
#include "ui/ModalResponder.h"
#include "userapp/OrlundApp.h"
#include "userapp/OrlundView.h"
#include "userapp/ViewCommandIds.h"
#include "velmora/CorvelCtrl.h"

namespace view_edit_commands_test {
using namespace enginetest;

BOOL HasHandler(CCmdTarget* target, UINT id) {
  AFX_CMDHANDLERINFO info{nullptr, nullptr};
  return target->OnCmdMsg(id, CN_COMMAND, nullptr, &info);
}

// Every command of a menu and its popups.
void Commands(CMenu& menu, std::vector<UINT>& out) {
  for (int i = 0; i < menu.GetMenuItemCount(); ++i) {
    if (CMenu* popup = menu.GetSubMenu(i)) {
      Commands(*popup, out);
      continue;
    }
    const UINT id = menu.GetMenuItemID(i);
    if (id != 0 && id != UINT(-1)) out.push_back(id);
  }
}

// A window that keeps the messages posted to it.
class CRecorder : public CWnd {
public:
  std::vector<MSG> m_got;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message >= WM_USER) m_got.push_back(MSG{m_hWnd, message, wParam, lParam, 0, {0, 0}});
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

class ViewEditCommandsTest : public DescribedFormFixture {
protected:
  COrlundView* OpenStaffForm() {
    Exec("CREATE TABLE " + T("STAFF") + " (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(40), PHOTO BLOB)");
    COrlundView* view = OpenDescribedForm(
        "table OWNER.STAFF primary ID:INTEGER NAME:VARCHAR(40)? PHOTO:BLOB?\n"
        "edit 80 10 100 20 STAFF.ID\n"
        "edit 80 40 200 20 STAFF.NAME\n"
        "edit 80 70 200 20 STAFF.PHOTO\n"
        "grid 10 100 300 100 STAFF.ID STAFF.NAME\n"
        "name StaffGrid\n");
    if (view) {
      view->GetParentFrame()->ShowWindow(SW_SHOW);
      AfxPumpMessages();
    }
    return view;
  }
  static CWnd* Field(COrlundView& view, const char* code) {
    auto* ctrl = dynamic_cast<CCorvelCtrl*>(Ob(view, code));
    return ctrl ? ctrl->GetCtrlWnd() : nullptr;
  }
  // A press on the field, as the mouse makes it: the field is current and
  // has the focus.
  static CWnd* Press(COrlundView& view, const char* code) {
    view.DoMouseDown(Ob(view, code), 1, 0, view.DocToClient(Ob(view, code)->GetRect()).CenterPoint());
    CWnd* field = Field(view, code);
    if (field) field->SetFocus();
    return field;
  }
  void Command(UINT id) {
    m_app.m_pMainWnd->SendMessage(WM_COMMAND, id);
    AfxPumpMessages();
  }
  BOOL On(UINT id) { return CommandEnabled(m_app.m_pMainWnd, id); }
};

TEST_P(ViewEditCommandsTest, ClipboardCommandsActOnTheFocusedField) {
  COrlundView* view = OpenStaffForm();
  ASSERT_NE(view, nullptr);
  CWnd* name = Press(*view, "Edit2");
  ASSERT_NE(name, nullptr);
  name->SetWindowText("王 大明");
  name->SendMessage(EM_SETSEL, 0, 0);
  EXPECT_FALSE(On(ID_EDIT_COPY)) << "nothing selected";
  EXPECT_FALSE(On(ID_EDIT_CUT));
  EXPECT_FALSE(On(ID_EDIT_CLEAR));
  EXPECT_TRUE(On(ID_EDIT_PASTE));
  name->SendMessage(EM_SETSEL, 0, 1);
  ASSERT_TRUE(On(ID_EDIT_COPY));
  Command(ID_EDIT_COPY);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromUtf8("王"));
  ASSERT_TRUE(On(ID_EDIT_CUT));
  Command(ID_EDIT_CUT);
  EXPECT_STREQ(FormFixture::Shown(*view, "Edit2"), " 大明");
  ASSERT_TRUE(On(ID_EDIT_UNDO)) << "the field can undo the cut";
  Command(ID_EDIT_UNDO);
  EXPECT_STREQ(FormFixture::Shown(*view, "Edit2"), "王 大明");
  name->SendMessage(EM_SETSEL, 4, 10);  // byte offsets: "大明"
  ASSERT_TRUE(On(ID_EDIT_CLEAR));
  Command(ID_EDIT_CLEAR);
  EXPECT_STREQ(FormFixture::Shown(*view, "Edit2"), "王 ");
  Command(ID_EDIT_PASTE);
  EXPECT_STREQ(FormFixture::Shown(*view, "Edit2"), "王 王");
}

TEST_P(ViewEditCommandsTest, ALargeObjectFieldIsEditedOutsideTheForm) {
  COrlundView* view = OpenStaffForm();
  ASSERT_NE(view, nullptr);
  CWnd* photo = Press(*view, "Edit3");
  ASSERT_NE(photo, nullptr);
  EXPECT_FALSE(On(ID_EDIT_PASTE));
  EXPECT_FALSE(On(ID_EDIT_CUT));
  EXPECT_FALSE(On(viewids::kCmdZoom));
  EXPECT_TRUE(On(viewids::kCmdEditLob));
  Press(*view, "Edit2");
  EXPECT_FALSE(On(viewids::kCmdEditLob)) << "only a field of a large-object column";
  EXPECT_TRUE(On(viewids::kCmdZoom));
}

TEST_P(ViewEditCommandsTest, ARightPressOnAFieldOpensItsMenu) {
  COrlundView* view = OpenStaffForm();
  ASSERT_NE(view, nullptr);
  CWnd* name = Field(*view, "Edit2");
  ASSERT_NE(name, nullptr);
  name->SetWindowText("Smith");
  name->SendMessage(EM_SETSEL, 0, 3);
  QGuiApplication::clipboard()->clear();
  CModalResponder::ExpectMenu(ID_EDIT_COPY);
  CCorvelOb* ob = Ob(*view, "Edit2");
  EXPECT_TRUE(view->DoMouseDown(ob, 2, 0, view->DocToClient(ob->GetRect()).CenterPoint()));
  AfxPumpMessages();
  EXPECT_EQ(CWnd::GetFocus(), name);
  EXPECT_EQ(view->GetCurrentObject(), ob);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Smi"));
  // No menu of the view's own for a grid, nor anywhere in the object list
  // (the responder fails the test on a menu it did not expect).
  CCorvelOb* grid = Ob(*view, "StaffGrid");
  view->DoMouseDown(grid, 2, 0, view->DocToClient(grid->GetRect()).CenterPoint());
  view->SetViewMode(2);
  view->DoMouseDown(ob, 2, 0, view->DocToClient(ob->GetRect()).CenterPoint());
  view->SetViewMode(0);
}

TEST_P(ViewEditCommandsTest, ADesignedFormOffersNoGridCommandsEvenWithAGrid) {
  COrlundView* view = OpenStaffForm();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->GetGridCtrl(), nullptr);
  Press(*view, "Edit2");
  for (UINT id : {5038u, 5044u, 5045u, 5040u, 5041u, 5054u, 5119u, 5118u, 5020u, 5022u, 5023u, 5027u, 5029u, 5033u,
                  5037u, 5039u, 5048u, 5050u, 5051u, 5052u, 5064u, 5019u, 5116u, 5120u}) {
    SCOPED_TRACE(id);
    EXPECT_FALSE(On(id));
  }
  // Without a grid the commands change nothing.
  const INT_PTR objects = view->GetObCount();
  Command(5048);
  Command(5038);
  EXPECT_EQ(view->GetObCount(), objects);
  EXPECT_NE(view->GetParentFrame()->GetSafeHwnd(), nullptr);
}

TEST_P(ViewEditCommandsTest, ListNotificationsAreHandedBackToTheirListAsValues) {
  COrlundView* view = OpenStaffForm();
  ASSERT_NE(view, nullptr);
  CRecorder list;
  ASSERT_TRUE(list.Create(nullptr, "", WS_CHILD, CRect(0, 0, 10, 10), view, 4711));
  NMLISTVIEW nm{};
  nm.hdr.hwndFrom = list.m_hWnd;
  nm.hdr.idFrom = 4711;
  nm.iSubItem = 3;
  for (int code : {NM_CLICK, LVN_KEYDOWN, LVN_COLUMNCLICK}) {
    nm.hdr.code = UINT(code);
    view->SendMessage(WM_NOTIFY, 4711, reinterpret_cast<LPARAM>(&nm));
  }
  EXPECT_TRUE(list.m_got.empty()) << "posted, not sent";
  AfxPumpMessages();
  ASSERT_EQ(list.m_got.size(), 3u);
  EXPECT_EQ(list.m_got[0].message, UINT(WM_USER + 111));
  EXPECT_EQ(list.m_got[0].wParam, WPARAM(4711));
  EXPECT_EQ(list.m_got[1].message, UINT(WM_USER + 111));
  EXPECT_EQ(list.m_got[2].message, UINT(WM_USER + 110));
  EXPECT_EQ(LOWORD(list.m_got[2].lParam), WORD(LVN_COLUMNCLICK));
  EXPECT_EQ(HIWORD(list.m_got[2].lParam), 3);
  list.DestroyWindow();
}

TEST_P(ViewEditCommandsTest, EveryMenuCommandHasItsPromptAndActsWhereItIsEnabled) {
  COrlundView* view = OpenStaffForm();
  ASSERT_NE(view, nullptr);
  Press(*view, "Edit2");
  CWnd* main = m_app.m_pMainWnd;
  // Commands whose handlers come with other parts of the program: the
  // edit-table wizard, and Launch with the engine's launching of values.
  // Until then the framework keeps them disabled.
  const std::vector<UINT> waiting = {ID_ORLUND_EDIT_TABLE, viewids::kCmdLaunch};
  // The program's menus: the main frame's, the forms', the field's context
  // menu, the grid's and the rich-text tools (routed to the form view); the
  // media tools go to the media window itself.
  for (UINT menuId : {3u, 4u, 15u, 16u, 5u, 7u, 8u, 9u, 10u, 12u, 13u, 14u}) {
    CMenu menu;
    if (!menu.LoadMenu(menuId)) {
      EXPECT_TRUE(menuId == 13 || menuId == 14) << "menu " << menuId;  // come with the value viewers
      continue;
    }
    std::vector<UINT> ids;
    Commands(menu, ids);
    for (UINT id : ids) {
      SCOPED_TRACE(testing::Message() << "menu " << menuId << " command " << id);
      CString prompt;
      EXPECT_TRUE(prompt.LoadString(id) && !prompt.IsEmpty()) << "a status-bar prompt";
      if (menuId == 13) continue;
      const bool wait = std::find(waiting.begin(), waiting.end(), id) != waiting.end();
      if (!wait) {
        EXPECT_TRUE(HasHandler(main, id)) << "a handler through the main window";
      }
      if (CommandEnabled(main, id)) {
        EXPECT_TRUE(HasHandler(main, id)) << "enabled, so it acts";
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Engines, ViewEditCommandsTest, ::testing::Values(Engine::Sqlite), EngineName);

}  // namespace view_edit_commands_test
