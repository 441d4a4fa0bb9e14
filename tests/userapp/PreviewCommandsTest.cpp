// Every command of the user program's menus and bars, on each kind of form
// (a designed form from a file and from the catalog, generated table forms
// in form and grid layout, a .fse file), in print preview and outside it:
// in preview a command is enabled only where the preview or the form's own
// view would enable it, and a command the form's view greys does nothing
// there (Save on server leaves the stored form as it was).
#include <atomic>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <QApplication>
#include <QTest>

#include "../win32/TestSupport.h"
#include "AppTestSupport.h"
#include "ScriptedModals.h"
#include "designer/VwObs.h"
#include "formmodel/FormModelHost.h"
#include "formmodel/FormObjectCtrl.h"
#include "formmodel/FormStore.h"
#include "formmodel/VyrDoc.h"
#include "grid/LCGrid.h"
#include "tests/foundations/KoltComponentSupport.h"
#include "tests/userapp/forms/CommandState.h"
#include "ui/FrameIds.h"
#include "ui/MDIFrameWnd.h"
#include "ui/PreviewView.h"
#include "userapp/MainFrame.h"
#include "userapp/OrlundDoc.h"
#include "userapp/OrlundDocTemplate.h"
#include "userapp/OrlundView.h"
#include "userapp/ViewCommandIds.h"
#include "velmora/CorvelCtrl.h"

namespace preview_commands_test {

namespace fs = std::filesystem;
using koltcomponent::Engine;
using koltcomponent::EnvOr;

constexpr UINT kSaveOnServer = 5003;
constexpr UINT kEditTable = 5014;
constexpr UINT kOpenFromServer = 5002;

// Command id to whether it is enabled.
using States = std::map<UINT, bool>;

class PreviewCommandsTest : public ::testing::TestWithParam<Engine> {
protected:
  void SetUp() override {
    if (pg() && !koltcomponent::PostgresAvailable()) GTEST_SKIP() << "ORLUND_PG_HOST is not set";
    m_modals = std::make_unique<CScriptedModals>();
    m_config = std::make_unique<ScopedConfigDir>();
    static std::atomic<int> counter{0};
    m_owner = "PC" + std::to_string(::getpid()) + "_" + std::to_string(++counter);
    WriteTestServers(m_config->Dir());
    m_saved = FormClassesInUse();
    InstallFormDocument();
    ASSERT_TRUE(StartWith(m_app, {"/IUserID:" + EnvOr("ORLUND_PG_USER", "tester"),
                                  "/IPassword:" + EnvOr("ORLUND_PG_PASSWORD", "secret")}));
    AfxPumpMessages();
    m_started = true;
    m_conn = m_app.GetLoggedOnConnection(Server());
    ASSERT_NE(m_conn, nullptr);
    if (pg()) Exec("CREATE SCHEMA " + m_owner);
    Exec("CREATE TABLE " + m_owner + ".STAFF (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(40))");
    Exec("INSERT INTO " + m_owner + ".STAFF VALUES (1, 'Lin')");
    koltcomponent::Take(m_conn->Commit());
  }
  void TearDown() override {
    if (IsSkipped()) return;
    if (m_started) {
      m_app.CloseAllDocuments(TRUE);
      AfxPumpMessages();
      if ((m_conn = m_app.GetLoggedOnConnection(Server())) != nullptr) {
        koltcomponent::Take(m_conn->Rollback());
        for (const char* table : {"FORMS", "FORMXML"})
          Exec("DELETE FROM KOLT." + std::string(table) + " WHERE OWNER = '" + m_owner + "'");
        if (pg()) Exec("DROP SCHEMA " + m_owner + " CASCADE");
        koltcomponent::Take(m_conn->Commit());
      }
      Shutdown(m_app);
    }
    SetFormClasses(m_saved);
    SetObjectListViewTest(nullptr);
    COrlundDocTemplate::SetFormBuilder(nullptr);
    COrlundDocTemplate::SetLinkedOpenHook(nullptr);
    m_config.reset();
    m_modals.reset();
  }

  bool pg() const { return GetParam() == Engine::Postgres; }
  CString Server() const { return pg() ? "PG" : "LOCAL"; }
  void Exec(const std::string& sql) {
    std::unique_ptr<IAStatements> statements(m_conn->GetStatementsChecked());
    std::unique_ptr<IAStatement> st(statements->AddChecked());
    st->SetSqlText(sql.c_str());
    koltcomponent::Outcome o = koltcomponent::Take(st->Execute());
    ASSERT_FALSE(o.error) << sql << ": " << o;
  }

  // A designed form of a label and an edit, as the designer writes it.
  void Fill(CVyrDoc& doc) {
    auto* frame = new vyr::CVyrFrameOb;
    frame->m_strCaption = "員工";
    doc.SetFrameOb(frame);
    doc.SetViewOb(new vyr::CVyrViewOb);
    auto* label = new vyr::CVwTextOb;
    label->SetCode("Caption", -1);
    label->SetText("姓名");
    label->SetRect(CRect(10, 10, 80, 30));
    doc.AddOb(label);
    auto* edit = new vyr::CVwEdit;
    edit->SetCode("Name", -1);
    edit->SetRect(CRect(90, 10, 250, 30));
    GetObjectCtrl(edit)->SetControlID(1);
    doc.AddOb(edit);
    doc.SetNextControlId(2);
    CPanelAttributes& panel = doc.GetPanelRecord();
    panel.SetServerObject(FormModelHost().FindServer(Server()));
    panel.SetOwner(m_owner.c_str());
    panel.SetName("EMPFORM");
    panel.SetShared(TRUE);
  }
  // The folder of the user's form files, holding the form as a file
  // (Staff.vyr).
  fs::path FormsFolder() {
    const fs::path dir = fs::path(m_config->Dir()) / "forms";
    fs::create_directories(dir);
    CVyrDoc doc;
    Fill(doc);
    EXPECT_TRUE(doc.OnSaveDocument((dir / "Staff.vyr").c_str()));
    return dir;
  }
  // The stored form's bytes.
  CByteArray Stored() {
    CFormStore store(*m_app.GetServer(Server()), *m_app.GetLoggedOnConnection(Server()), 0, FALSE);
    CByteArray data;
    LONG nKind = 0;
    BOOL bFound = FALSE;
    EXPECT_TRUE(store.LoadForm(m_owner.c_str(), "EMPFORM", data, nKind, bFound));
    return data;
  }

  static COrlundView* ViewOf(CDocument* doc) {
    AfxPumpMessages();
    auto* form = dynamic_cast<COrlundDoc*>(doc);
    return form ? form->GetFormView() : nullptr;
  }
  CMDIFrameWnd& Main() { return *dynamic_cast<CMDIFrameWnd*>(m_app.m_pMainWnd); }

  States Shown() { return enginetest::ShownCommandStates(Main()); }

  // The form's commands outside preview and in it: equal, but for the
  // preview's own (no preview of the preview) and the open commands the
  // program holds back while a form is in preview. The commands of the
  // field that has the keyboard (focused) are grey in preview, where the
  // preview has it; a cell being typed into ends its typing as the preview
  // takes the keyboard (endsTyping), and the commands are then the form's
  // as that left it. inPreview runs while the preview shows.
  void ExpectPreviewRoutes(COrlundView& view, const char* form, const std::set<UINT>& focused = {},
                           const std::function<void()>& inPreview = nullptr, bool endsTyping = false) {
    SCOPED_TRACE(form);
    const States before = Shown();
    EXPECT_GT(before.size(), 30u) << "the form's menus";
    view.SendMessage(WM_COMMAND, ID_FILE_PRINT_PREVIEW);
    CFrameWnd* frame = view.GetParentFrame();
    CPreviewView* preview = CPreviewView::OfFrame(frame);
    ASSERT_NE(preview, nullptr);
    const States inside = Shown();
    if (inPreview) inPreview();
    ASSERT_EQ(CPreviewView::OfFrame(frame), preview) << "the preview went";
    preview->SendMessage(WM_COMMAND, AFX_ID_PREVIEW_CLOSE);
    AfxPumpMessages();
    EXPECT_EQ(CPreviewView::OfFrame(frame), nullptr);
    const States outside = endsTyping ? Shown() : before;
    const std::set<UINT> heldBack = {ID_FILE_PRINT_PREVIEW, ID_FILE_OPEN, kEditTable, kOpenFromServer};
    for (const auto& [id, enabled] : outside) {
      const bool expected = heldBack.count(id) || focused.count(id) ? false : enabled;
      ASSERT_TRUE(inside.count(id)) << "command " << id << " is gone in preview";
      EXPECT_EQ(inside.at(id), expected) << "command " << id << " in preview (outside: " << enabled << ")";
    }
    EXPECT_EQ(inside.size(), outside.size());
  }
  // The generated table form of STAFF, in form or grid layout, its frame
  // shown and active.
  COrlundView* OpenTableForm(BOOL bGrid) {
    COrlundView* view = ViewOf(m_app.GetFormTemplate()->OpenServerForm(Server(), m_owner.c_str(), "STAFF", FALSE, bGrid,
                                                                       nullptr, FALSE, FALSE));
    if (view) {
      view->GetParentFrame()->ShowWindow(SW_SHOW);
      view->GetParentFrame()->ActivateFrame();
      AfxPumpMessages();
    }
    return view;
  }
  // Edit > Delete, Cut, Paste and Undo, as their keys send them.
  void SendEditCommands() {
    for (const UINT id : {ID_EDIT_CLEAR, ID_EDIT_CUT, ID_EDIT_PASTE, ID_EDIT_UNDO}) {
      Main().SendMessage(WM_COMMAND, id);
      AfxPumpMessages();
    }
  }

  std::unique_ptr<CScriptedModals> m_modals;
  std::unique_ptr<ScopedConfigDir> m_config;
  COrlundApp m_app;
  bool m_started = false;
  IAConnection* m_conn = nullptr;
  std::string m_owner;
  FormClasses m_saved{};
};

// A designed form opened from the catalog: Save on server is the
// designer's and greyed here, in preview too; chosen there (its key), it
// stores nothing.
TEST_P(PreviewCommandsTest, AStoredFormsCommandsInPreviewAreItsViews) {
  {
    CVyrDoc doc;
    Fill(doc);
    ExpectMessageBox(IDOK, "已儲存表單");
    ASSERT_TRUE(doc.SaveToServer());
  }
  const CByteArray before = Stored();
  ASSERT_GT(before.GetSize(), 100);
  BOOL namesAsTyped = TRUE;
  COrlundView* view = ViewOf(m_app.GetFormTemplate()->OpenServerForm(Server(), m_owner.c_str(), "EMPFORM", TRUE, FALSE,
                                                                     &namesAsTyped, FALSE, FALSE));
  ASSERT_NE(view, nullptr);
  EXPECT_FALSE(enginetest::CommandEnabled(&Main(), kSaveOnServer));
  // Nor does the document itself take any save: it only loads.
  for (const UINT id : {kSaveOnServer, UINT(ID_FILE_SAVE), UINT(ID_FILE_SAVE_AS), 5017u})
    EXPECT_FALSE(enginetest::CommandEnabled(view->GetDocument(), id)) << id;
  EXPECT_TRUE(enginetest::CommandEnabled(view->GetDocument(), ID_FILE_CLOSE));
  ExpectPreviewRoutes(*view, "stored form");

  view->SendMessage(WM_COMMAND, ID_FILE_PRINT_PREVIEW);
  ASSERT_NE(CPreviewView::OfFrame(view->GetParentFrame()), nullptr);
  EXPECT_FALSE(enginetest::CommandEnabled(&Main(), kSaveOnServer));
  // As the menu or its key sends it: no dialog, no question, nothing stored.
  Main().SendMessage(WM_COMMAND, kSaveOnServer);
  AfxPumpMessages();
  const CByteArray after = Stored();
  ASSERT_EQ(after.GetSize(), before.GetSize()) << "the stored form was replaced";
  EXPECT_EQ(memcmp(after.GetData(), before.GetData(), size_t(before.GetSize())), 0);
}

// A designed form from its file, generated table forms in both layouts and
// a .fse file: the same rule on each.
TEST_P(PreviewCommandsTest, EachKindOfFormsCommandsInPreviewAreItsViews) {
  const fs::path dir = FormsFolder();
  ASSERT_TRUE(fs::exists(dir / "Staff.vyr"));
  COrlundView* file = ViewOf(m_app.OpenDocumentFile((dir / "Staff.vyr").c_str()));
  ASSERT_NE(file, nullptr);
  ExpectPreviewRoutes(*file, "form file");

  for (const BOOL bGrid : {FALSE, TRUE}) {
    COrlundView* table = ViewOf(m_app.GetFormTemplate()->OpenServerForm(Server(), m_owner.c_str(), "STAFF", FALSE,
                                                                        bGrid, nullptr, FALSE, FALSE));
    ASSERT_NE(table, nullptr);
    EXPECT_TRUE(enginetest::CommandEnabled(&Main(), kSaveOnServer)) << "a table form is stored by its view";
    ExpectPreviewRoutes(*table, bGrid ? "table form, grid" : "table form");
    if (bGrid) {
      CModalResponder::ExpectCommonDialog("file-save", [&](CCommonDialogRequest& r) {
        r.chosen = {CString((dir / "staff.fse").c_str())};
        return TRUE;
      });
      ExpectMessageBox(IDOK, "已儲存至");
      table->OnFileSaveOnDisk();
    }
  }
  ASSERT_TRUE(fs::exists(dir / "staff.fse"));
  COrlundView* fse = ViewOf(m_app.OpenDocumentFile((dir / "staff.fse").c_str()));
  ASSERT_NE(fse, nullptr);
  ExpectPreviewRoutes(*fse, ".fse file");
}

// The commands of the field or cell the user types in (Undo, the
// clipboard's, Delete, Zoom, Launch, the large object's editor).
const std::set<UINT> kFocusedCommands = {ID_EDIT_UNDO, ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE, ID_EDIT_CLEAR,
                                         viewids::kCmdZoom, viewids::kCmdLaunch, viewids::kCmdEditLob};

// A value typed into a form's field and not written, and a grid row typed
// into and not left: in each state the commands in preview are the form's
// view's, but for those of the field typed into, grey there (a cell's
// typing ends as the preview takes the keyboard, its value held in the
// row); the Edit commands sent there (as their keys send them) leave what
// was typed as it was, still unwritten once the preview ends.
TEST_P(PreviewCommandsTest, ATypedValueAndAPendingGridRowInPreview) {
  COrlundView* form = OpenTableForm(FALSE);
  ASSERT_NE(form, nullptr);
  form->Search(-1, FALSE);
  AfxPumpMessages();
  CWnd* field = nullptr;
  CCorvelOb* fieldOb = nullptr;
  for (INT_PTR i = 0; i < form->GetObCount() && !field; ++i) {
    auto* ctrl = dynamic_cast<CCorvelCtrl*>(form->GetOb(i));
    CWnd* wnd = ctrl ? ctrl->GetCtrlWnd() : nullptr;
    CString text;
    if (wnd && wnd->GetSafeHwnd()) wnd->GetWindowText(text);
    if (text == "Lin") field = wnd, fieldOb = form->GetOb(i);
  }
  ASSERT_NE(field, nullptr) << "no field shows the row's NAME";
  form->DoMouseDown(fieldOb, 1, 0, form->DocToClient(fieldOb->GetRect()).CenterPoint());
  field->SetFocus();
  field->SetWindowText("Wang");
  field->SendMessage(EM_SETMODIFY, TRUE);
  field->SendMessage(EM_SETSEL, 0, -1);
  AfxPumpMessages();
  ASSERT_TRUE(form->HasUnwrittenFieldChanges());
  ASSERT_TRUE(enginetest::CommandEnabled(&Main(), ID_EDIT_CUT))
      << "the field typed into takes the clipboard's commands";
  ExpectPreviewRoutes(*form, "a typed value", kFocusedCommands, [&] { SendEditCommands(); });
  CString text;
  field->GetWindowText(text);
  EXPECT_EQ(text, "Wang") << "a command in preview reached the field";
  EXPECT_TRUE(form->HasUnwrittenFieldChanges());

  COrlundView* grid = OpenTableForm(TRUE);
  ASSERT_NE(grid, nullptr);
  CLCGrid* cells = grid->GetGridCtrl();
  ASSERT_NE(cells, nullptr);
  ASSERT_GT(cells->GetRowCount(), 0);
  cells->SetCurrentCell(1, 0);
  cells->SetFocus();
  cells->BeginCellEdit(0, 0);
  AfxPumpMessages();
  for (const char ch : {'Q', 'u'}) {
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    QTest::keyClick(QApplication::focusWidget(), ch);
    AfxPumpMessages();
  }
  ASSERT_TRUE(cells->IsCellEditing());
  CString typed;
  cells->GetCellEdit()->GetWindowText(typed);
  ASSERT_NE(typed.Find("Qu"), -1) << typed.GetString();
  ExpectPreviewRoutes(*grid, "a pending grid row", {}, [&] { SendEditCommands(); }, true);
  EXPECT_TRUE(cells->IsRowEdited()) << "the row is no longer pending";
  ASSERT_GT(cells->GetEditValues().GetSize(), 1);
  EXPECT_EQ(cells->GetEditValues()[1], typed) << "a command in preview reached the row";
  EXPECT_EQ(cells->GetEditRow(), 0);
  EXPECT_EQ(m_app.GetOpenDocumentCount(), 2);
}

// A form closed by File > Close while its print preview maximised its
// window leaves the window as it was: the next form opens as the last one
// stood, not maximised.
TEST_P(PreviewCommandsTest, AFormClosedInPreviewLeavesTheNextWindowAsItWas) {
  const fs::path dir = FormsFolder();
  ASSERT_TRUE(fs::exists(dir / "Staff.vyr"));
  auto* main = dynamic_cast<CMainFrame*>(&Main());
  ASSERT_NE(main, nullptr);
  COrlundView* view = ViewOf(m_app.OpenDocumentFile((dir / "Staff.vyr").c_str()));
  ASSERT_NE(view, nullptr);
  CFrameWnd* frame = view->GetParentFrame();
  frame->ShowWindow(SW_RESTORE);
  AfxPumpMessages();
  ASSERT_FALSE(frame->IsZoomed());
  view->SendMessage(WM_COMMAND, ID_FILE_PRINT_PREVIEW);
  ASSERT_NE(CPreviewView::OfFrame(frame), nullptr);
  EXPECT_TRUE(frame->IsZoomed()) << "the preview shows maximised";
  Main().SendMessage(WM_COMMAND, ID_FILE_CLOSE);
  AfxPumpMessages();
  EXPECT_EQ(m_app.GetOpenDocumentCount(), 0);
  EXPECT_FALSE(main->IsDocumentMaximized());
  COrlundView* next = ViewOf(m_app.OpenDocumentFile((dir / "Staff.vyr").c_str()));
  ASSERT_NE(next, nullptr);
  EXPECT_FALSE(next->GetParentFrame()->IsZoomed()) << "the next form opened maximised";
}

INSTANTIATE_TEST_SUITE_P(Engines, PreviewCommandsTest, ::testing::Values(Engine::Sqlite, Engine::Postgres),
                         [](const ::testing::TestParamInfo<Engine>& info) {
                           return std::string(info.param == Engine::Sqlite ? "Sqlite" : "Postgres");
                         });

}  // namespace preview_commands_test
