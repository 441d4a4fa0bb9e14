// Generated table forms on each engine, over tables shaped as the demo's
// employee table (a key, a decimal, a LOB) and notice table (no key): the
// objects each layout makes and where, .fse files written and opened
// again, full-screen-edit forms stored in and replaced in the form catalog,
// and the object list that lists, opens, modifies and deletes them.
#include <QApplication>
#include <QTest>
#include <sys/wait.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "../ExclusiveFileHolder.h"
#include "../ui/UiTest.h"
#include "../win32/TestSupport.h"
#include "AppTestSupport.h"
#include "ScriptedModals.h"
#include "formmodel/ActionBtnCtrl.h"
#include "formmodel/GridCtrl.h"
#include "formmodel/ListExtCtrl.h"
#include "formmodel/TextBoxCtrl.h"
#include "grid/LCGrid.h"
#include "kolt/dispatch/KoltWindowHooks.h"
#include "runtime/VwBtn.h"
#include "runtime/VwEditObs.h"
#include "runtime/VwGridCtrlOb.h"
#include "tests/foundations/KoltComponentSupport.h"
#include "ui/ComboBox.h"
#include "ui/DC.h"
#include "ui/DocManager.h"
#include "ui/ListCtrl.h"
#include "ui/ModalResponder.h"
#include "ui/PropertySheet.h"
#include "ui/RecentFileList.h"
#include "commonui/FormRecentFileList.h"
#include "userapp/FseDefinition.h"
#include "userapp/MainFrame.h"
#include "userdialogs/SaveToServerDlg.h"
#include "userapp/OrlundDoc.h"
#include "userapp/OrlundDocTemplate.h"
#include "userapp/OrlundView.h"
#include "velmora/CorvelCtrl.h"
#include "win32/LocaleData.h"
#include "win32/MessageBoxResponder.h"

namespace table_form_test {

namespace fs = std::filesystem;
using koltcomponent::Engine;
using koltcomponent::EnvOr;

class TableFormTest : public ::testing::TestWithParam<Engine> {
protected:
  void SetUp() override {
    if (pg() && !koltcomponent::PostgresAvailable()) GTEST_SKIP() << "ORLUND_PG_HOST is not set";
    m_modals = std::make_unique<CScriptedModals>();
    m_config = std::make_unique<ScopedConfigDir>();
    static std::atomic<int> counter{0};
    m_owner = "TF" + std::to_string(::getpid()) + "_" + std::to_string(++counter);
    const std::string dir = m_config->Dir();
    // The same data again on servers that commit every statement.
    WriteTestServers(dir, "\n[server LOCALAC]\ndriver = sqlite\nlocation = " + dir + "/local\nauto-commit = 1\n" +
                              "\n[server PGAC]\ndriver = postgres\nlocation = host=" +
                              EnvOr("ORLUND_PG_HOST", "127.0.0.1") + " port=" + EnvOr("ORLUND_PG_PORT", "5432") +
                              " dbname=" + EnvOr("ORLUND_PG_DB", "postgres") + "\nauto-commit = 1\n" +
                              // And on servers whose forms another server's catalog keeps, by an id.
                              "\n[server LOCALCAT]\ndriver = sqlite\nlocation = " + dir +
                              "/local\ncatalog-server = LOCAL\ncatalog-id = 7\n" +
                              "\n[server PGCAT]\ndriver = postgres\nlocation = host=" +
                              EnvOr("ORLUND_PG_HOST", "127.0.0.1") + " port=" + EnvOr("ORLUND_PG_PORT", "5432") +
                              " dbname=" + EnvOr("ORLUND_PG_DB", "postgres") + "\ncatalog-server = PG\ncatalog-id = 7\n");
    m_saved = FormClassesInUse();
    InstallFormDocument();
    std::vector<std::string> words = {"/IUserID:" + EnvOr("ORLUND_PG_USER", "tester"),
                                      "/IPassword:" + EnvOr("ORLUND_PG_PASSWORD", "secret")};
    ASSERT_TRUE(StartWith(m_app, words));
    AfxPumpMessages();
    m_started = true;
    m_conn = m_app.GetLoggedOnConnection(Server());
    ASSERT_NE(m_conn, nullptr);
    const std::string blob = pg() ? "BYTEA" : "BLOB";
    if (pg()) Exec("CREATE SCHEMA " + m_owner);
    Exec("CREATE TABLE " + m_owner + ".EMPLOYEE (EMPNO INTEGER NOT NULL PRIMARY KEY, NAME_EN VARCHAR(60) NOT NULL, "
         "SALARY DECIMAL(11,2) NOT NULL, RATE FLOAT, RESUME VARCHAR(400), PHOTO " + blob + ")");
    Exec("CREATE TABLE " + m_owner + ".NOTICE (POSTED DATE NOT NULL, TITLE VARCHAR(80) NOT NULL, BODY VARCHAR(400))");
    Exec("INSERT INTO " + m_owner + ".EMPLOYEE (EMPNO, NAME_EN, SALARY) VALUES (100001, 'Wen-hsiung Lin', 73504.67)");
    Exec("INSERT INTO " + m_owner + ".NOTICE (POSTED, TITLE) VALUES ('2024-01-02', 'Year end')");
    Commit();
  }

  void TearDown() override {
    if (IsSkipped()) return;
    if (!m_started) {
      m_modals.reset();
      return;
    }
    m_app.CloseAllDocuments(TRUE);
    AfxPumpMessages();
    if ((m_conn = m_app.GetLoggedOnConnection(Server())) != nullptr) {
      koltcomponent::Take(m_conn->Rollback());
      for (const char* table : {"FORMS", "FORMXML"}) Exec("DELETE FROM KOLT." + std::string(table) + " WHERE OWNER = '" + m_owner + "'");
      if (pg()) Exec("DROP SCHEMA " + m_owner + " CASCADE");
      Commit();
    }
    Shutdown(m_app);
    SetFormClasses(m_saved);
    SetObjectListViewTest(nullptr);
    COrlundDocTemplate::SetFormBuilder(nullptr);
    COrlundDocTemplate::SetLinkedOpenHook(nullptr);
    SetFseKeywords(nullptr);
    m_config.reset();
    m_modals.reset();
  }

  bool pg() const { return GetParam() == Engine::Postgres; }
  CString Server() const { return pg() ? "PG" : "LOCAL"; }
  CString Owner() const { return m_owner.c_str(); }

  void Exec(const std::string& sql) {
    std::unique_ptr<IAStatements> statements(m_conn->GetStatementsChecked());
    std::unique_ptr<IAStatement> st(statements->AddChecked());
    st->SetSqlText(sql.c_str());
    koltcomponent::Outcome o = koltcomponent::Take(st->Execute());
    ASSERT_FALSE(o.error) << sql << ": " << o;
  }
  void Commit() { koltcomponent::Take(m_conn->Commit()); }
  // A statement on another connection of the program's (a temporary
  // trigger of the embedded engine acts on its own connection only).
  static void ExecOn(IAConnection& connection, const std::string& sql) {
    std::unique_ptr<IAStatements> statements(connection.GetStatementsChecked());
    std::unique_ptr<IAStatement> st(statements->AddChecked());
    st->SetSqlText(sql.c_str());
    koltcomponent::Outcome o = koltcomponent::Take(st->Execute());
    ASSERT_FALSE(o.error) << sql << ": " << o;
  }
  long Count(const std::string& sql) {
    std::unique_ptr<IAStatements> statements(m_conn->GetStatementsChecked());
    std::unique_ptr<IAStatement> st(statements->AddChecked());
    st->SetSqlText(sql.c_str());
    std::unique_ptr<IASqlStatus>(st->OpenChecked());
    std::unique_ptr<IASqlStatus> status(st->FetchNextChecked());
    COleVariant v = st->GetValueChecked(0);
    v.ChangeType(VT_I4);
    std::unique_ptr<IASqlStatus>(st->CloseChecked());
    Commit();
    return v.lVal;
  }
  long CatalogRows(const char* table, const char* name) {
    return Count(std::string("SELECT COUNT(*) FROM KOLT.") + table + " WHERE OWNER = '" + m_owner + "' AND NAME = '" +
                 name + "'");
  }

  // A generated table form in a new document, as the templates open one.
  COrlundView* Generate(const char* table, BOOL bGrid, CFseDefinition* pDefinition = nullptr,
                        const CString& server = CString()) {
    CDocument* doc = m_app.GetFormTemplate()->OpenServerForm(server.IsEmpty() ? Server() : server, Owner(), table,
                                                             FALSE, bGrid, pDefinition, FALSE, FALSE);
    AfxPumpMessages();
    auto* form = dynamic_cast<COrlundDoc*>(doc);
    return form ? form->GetFormView() : nullptr;
  }

  // A table form stored in the catalog, opened as its generated form (a
  // table form's view, mode 1); null when it did not open.
  COrlundView* OpenStored(const CString& server, const char* name) {
    CDocument* doc = m_app.GetFormTemplate()->OpenServerForm(server, Owner(), name, TRUE, FALSE,
                                                             reinterpret_cast<void*>(1), FALSE, FALSE);
    AfxPumpMessages();
    auto* form = dynamic_cast<COrlundDoc*>(doc);
    COrlundView* view = form ? form->GetFormView() : nullptr;
    return view && view->GetViewMode() == 1 ? view : nullptr;
  }

  static CString Rect(CCorvelOb* pOb) {
    CRect r = pOb->GetRect();
    CString s;
    s.Format("%d,%d,%d,%d", int(r.left), int(r.top), int(r.right), int(r.bottom));
    return s;
  }

  std::unique_ptr<CScriptedModals> m_modals;
  std::unique_ptr<ScopedConfigDir> m_config;
  COrlundApp m_app;
  bool m_started = false;
  IAConnection* m_conn = nullptr;
  std::string m_owner;
  FormClasses m_saved{};
};

// The default form layout: seven buttons stacked at x 280, one label at x 8
// and one edit at x 120 per column, 32 pixels apart, edits bound to their
// columns with the number formats of their types.
TEST_P(TableFormTest, FormLayoutPlacesLabelsEditsAndButtons) {
  COrlundView* view = Generate("EMPLOYEE", FALSE);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->GetViewMode(), 1);
  EXPECT_FALSE(view->IsGridLayout());
  CCorvelOb* title = view->GetObByCode("編輯表格");
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->GetText(), Owner() + ".EMPLOYEE");

  std::vector<orlund::CVwBtn*> buttons;
  for (INT_PTR i = 0; i < view->GetObCount(); ++i)
    if (auto* b = dynamic_cast<orlund::CVwBtn*>(view->GetOb(i))) buttons.push_back(b);
  ASSERT_EQ(buttons.size(), 7u);
  // Buttons follow the right edge and edits stretch with it: both moved by
  // what the frame's width added to the form's.
  const LONG width = buttons[0]->GetRect().Width();
  const LONG moved = buttons[0]->GetRect().left - 280;
  for (size_t k = 0; k < buttons.size(); ++k) {
    EXPECT_EQ(buttons[k]->GetRect().left, 280 + moved);
    EXPECT_EQ(buttons[k]->GetRect().top, LONG(32 * (2 + k)));
    EXPECT_EQ(buttons[k]->GetRect().Width(), width);
  }
  EXPECT_EQ(COrlundView::GetActionCaption(buttons[0]), CString("搜尋"));

  const struct {
    const char* column;
    int row;
    int decimals;  // -1 no number format
    bool key;
  } columns[] = {{"EMPNO", 0, 0, true}, {"NAME_EN", 1, -1, false}, {"SALARY", 2, 2, false}};
  for (const auto& c : columns) {
    SCOPED_TRACE(c.column);
    CCorvelOb* label = view->GetObByCode(CString("lbl") + c.column);
    ASSERT_NE(label, nullptr);
    CString expect;
    expect.Format("8,%d,133,%d", 64 + 32 * c.row, 88 + 32 * c.row);
    EXPECT_EQ(Rect(label), expect);
    LOGFONT lf{};
    label->GetFont(&lf);
    EXPECT_EQ(lf.lfWeight == 600, c.key);
    auto* edit = dynamic_cast<orlund::CVwEdit*>(view->GetObByCode(c.column));
    ASSERT_NE(edit, nullptr);
    expect.Format("120,%d,%d,%d", 64 + 32 * c.row, int(245 + moved), 88 + 32 * c.row);
    EXPECT_EQ(Rect(edit), expect);
    auto* ctrl = dynamic_cast<CTextBoxCtrl*>(edit->m_pCtrl);
    ASSERT_NE(ctrl, nullptr);
    EXPECT_TRUE(ctrl->GetRecord().GetColumnBinding()->IsBound());
    EXPECT_EQ(ctrl->GetRecord().m_nDecimals, c.decimals);
  }
  // The form is bound: a search brings the row.
  view->Search(-1, FALSE);
  AfxPumpMessages();
  CString text;
  dynamic_cast<CCorvelCtrl*>(view->GetObByCode("NAME_EN"))->GetCtrlWnd()->GetWindowText(text);
  EXPECT_EQ(text, "Wen-hsiung Lin");
  // The form enters the recent wizard list as a form layout.
  ASSERT_NE(m_app.GetRecentWizardList(), nullptr);
  EXPECT_NE((*m_app.GetRecentWizardList())[0].Find("EMPLOYEE"), -1);
}

// A form first shown in a window narrower than itself, then maximized:
// buttons follow the right edge and edits stretch by what the window adds
// to the form's own width, not to the width it was first shown at.
TEST_P(TableFormTest, AFormShownNarrowerThanItselfThenMaximizedKeepsItsControlsInside) {
  ASSERT_NE(AfxGetMainWnd(), nullptr);
  AfxGetMainWnd()->MoveWindow(0, 0, 300, 400);
  AfxPumpMessages();
  COrlundView* view = Generate("EMPLOYEE", FALSE);
  ASSERT_NE(view, nullptr);
  const CSize design = view->DesignedSize();
  CRect first;
  view->GetClientRect(&first);
  ASSERT_LT(first.Width(), design.cx) << "first shown narrower than the form";
  AfxGetMainWnd()->MoveWindow(0, 0, 1000, 720);
  view->GetParentFrame()->ShowWindow(SW_MAXIMIZE);
  AfxPumpMessages();
  CRect client;
  view->GetClientRect(&client);
  const LONG grown = client.Width() - design.cx;
  ASSERT_GT(grown, 0);
  int nButtons = 0;
  for (INT_PTR i = 0; i < view->GetObCount(); ++i)
    if (auto* b = dynamic_cast<orlund::CVwBtn*>(view->GetOb(i))) {
      ++nButtons;
      EXPECT_EQ(b->GetRect().left, 280 + grown);
      EXPECT_LE(b->GetRect().right, client.right);
    }
  EXPECT_EQ(nButtons, 7);
  for (const char* column : {"EMPNO", "NAME_EN", "SALARY"})
    EXPECT_EQ(view->GetObByCode(column)->GetRect().right, 245 + grown) << column;
  // Back to a window narrower than the form: everything where it was made.
  view->GetParentFrame()->ShowWindow(SW_RESTORE);
  view->GetParentFrame()->MoveWindow(0, 0, 200, 300);
  AfxPumpMessages();
  EXPECT_EQ(view->GetObByCode("NAME_EN")->GetRect().right, 245);
}

// The grid layout: one grid whose record lists every column with its
// layout, marks the key (none for a table without one), and selects them.
TEST_P(TableFormTest, GridLayoutMakesOneGridRecordPerTable) {
  for (const char* table : {"EMPLOYEE", "NOTICE"}) {
    SCOPED_TRACE(table);
    const bool keyed = std::string(table) == "EMPLOYEE";
    COrlundView* view = Generate(table, TRUE);
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->IsGridLayout());
    CCorvelOb* grid = view->GetObByCode("GridCtrl1");
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->GetRect().left, 16);
    EXPECT_EQ(grid->GetRect().top, 44);
    EXPECT_EQ(grid->m_nFlexHorz, 2);
    auto* ctrl = dynamic_cast<CGridCtrl*>(COrlundView::GetObjectCtrl(grid));
    ASSERT_NE(ctrl, nullptr);
    CGridCtrlAttributes& record = ctrl->GetRecord();
    const int n = keyed ? 6 : 3;
    ASSERT_EQ(record.GetColumnCount(), n);
    ASSERT_TRUE(record.m_pColumnLayouts);
    ASSERT_EQ(int(record.m_pColumnLayouts->size()), n);
    EXPECT_EQ((*record.m_pColumnLayouts)[0].m_bKeyColumn, keyed ? 1 : 0);
    EXPECT_EQ((*record.m_pColumnLayouts)[1].m_bKeyColumn, 0);
    EXPECT_EQ(record.m_columnHeadings[0], keyed ? "EMPNO" : "POSTED");
    if (keyed) {
      EXPECT_EQ(record.m_columnDecimals[2], 2);  // SALARY
    }
    ASSERT_EQ(record.m_valueSourceTexts.GetSize(), 1);
    EXPECT_EQ(record.m_valueSourceTexts[0].Left(7), "SELECT ");
    EXPECT_NE(record.m_valueSourceTexts[0].Find(CString("FROM ") + Owner() + "." + table), -1);
    EXPECT_EQ(record.m_wCommitScope, 2);
    CCorvelOb* status = view->GetObByCode("StatusBarForGrid");
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->GetRect().top, grid->GetRect().bottom + 5);
    // The grid is the user program's own grid object: a live grid window
    // showing the table's row, whose rows may be changed.
    auto* pGridOb = dynamic_cast<orlund::CVwGridCtrlOb*>(grid);
    ASSERT_NE(pGridOb, nullptr);
    EXPECT_EQ(pGridOb->m_pStatusText, status);
    auto* pWnd = dynamic_cast<CLCGrid*>(pGridOb->GetCtrlWnd());
    ASSERT_NE(pWnd, nullptr);
    EXPECT_TRUE(pWnd->HasDataSource());
    EXPECT_EQ(pWnd->GetRowCount(), 1);
    EXPECT_TRUE(pWnd->IsAllowEdit());
    // The grid reads the form title from its view, placeholders kept.
    CString strGridTitle;
    pWnd->GetFormTitle(strGridTitle);
    EXPECT_EQ(strGridTitle, "%Owner.%Name");
    EXPECT_EQ(pWnd->FormTitleColor(COLORREF(-1)), view->TableFormTitleColor(COLORREF(-1)));
    // The title shows the template's owner and table.
    CString strTemplate;
    view->GetTableFormTitle(strTemplate);
    EXPECT_EQ(strTemplate, "%Owner.%Name");
    EXPECT_EQ(view->GetObByCode("編輯表格")->GetText(), Owner() + "." + table);
  }
}

// A generated grid shows each number column in the number format the
// builder gives it (the scale's decimals, grouping), text as it stands.
TEST_P(TableFormTest, GeneratedGridFormatsNumberColumns) {
  struct EnglishLocale {
    EnglishLocale() { SetLocaleForTesting(0x0409); }
    ~EnglishLocale() { SetLocaleForTesting(0); }
  } english;
  Exec("UPDATE " + m_owner + ".EMPLOYEE SET RATE = 0.5");
  Commit();
  COrlundView* view = Generate("EMPLOYEE", TRUE);
  ASSERT_NE(view, nullptr);
  auto* pGridOb = dynamic_cast<orlund::CVwGridCtrlOb*>(view->GetObByCode("GridCtrl1"));
  ASSERT_NE(pGridOb, nullptr);
  auto* pWnd = dynamic_cast<CLCGrid*>(pGridOb->GetCtrlWnd());
  ASSERT_NE(pWnd, nullptr);
  ASSERT_EQ(pWnd->GetRowCount(), 1);
  const struct {
    int column;
    const char* text;
  } cells[] = {{0, "100,001"}, {1, "Wen-hsiung Lin"}, {2, "73,504.67"}};
  for (const auto& c : cells) {
    CString text;
    int nMatched = 0;
    pWnd->GetCellText(0, c.column, text, nMatched);
    EXPECT_EQ(text, c.text) << c.column;
  }
  // A FLOAT column takes the locale's decimals.
  CString text;
  int nMatched = 0;
  pWnd->GetCellText(0, 3, text, nMatched);
  EXPECT_EQ(text, "0.50");
}

// The live grid window of a generated grid form.
CLCGrid* GridWindowOf(COrlundView* view) {
  auto* pGridOb = view ? dynamic_cast<orlund::CVwGridCtrlOb*>(view->GetObByCode("GridCtrl1")) : nullptr;
  return pGridOb ? dynamic_cast<CLCGrid*>(pGridOb->GetCtrlWnd()) : nullptr;
}

// A generated grid fills its window below the title, its scroll bar and
// status line in view, and its Chinese text is as large as the dialogs'.
TEST_P(TableFormTest, GeneratedGridFillsItsWindowReadably) {
  // A main window as large as the demo's: the form's frame takes its size.
  ASSERT_NE(AfxGetMainWnd(), nullptr);
  AfxGetMainWnd()->MoveWindow(0, 0, 1000, 720);
  AfxPumpMessages();
  COrlundView* view = Generate("EMPLOYEE", TRUE);
  CLCGrid* pGrid = GridWindowOf(view);
  ASSERT_NE(pGrid, nullptr);
  pGrid->Invalidate(FALSE);
  pGrid->UpdateWindow();
  CRect rcView;
  view->GetClientRect(&rcView);
  ASSERT_GT(rcView.Width(), 400);
  const CRect rcGrid = view->GetObByCode("GridCtrl1")->GetRect();
  const CRect rcStatus = view->GetObByCode("StatusBarForGrid")->GetRect();
  EXPECT_LE(rcGrid.right, rcView.right);
  EXPECT_GE(rcGrid.right, rcView.right - 32);
  EXPECT_LE(rcStatus.bottom, rcView.bottom);
  EXPECT_GE(rcStatus.bottom, rcView.bottom - 32);

  auto cellHeight = [&](const LOGFONT& lf) {
    CFont font;
    font.CreateFontIndirect(&lf);
    CClientDC dc(pGrid);
    CFont* pOld = dc.SelectObject(&font);
    TEXTMETRIC tm{};
    dc.GetTextMetrics(&tm);
    dc.SelectObject(pOld);
    return int(tm.tmHeight);
  };
  NONCLIENTMETRICS metrics{};
  metrics.cbSize = sizeof metrics;
  ASSERT_TRUE(::SystemParametersInfo(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0));
  const int nMessage = cellHeight(metrics.lfMessageFont);
  LOGFONT item{}, header{};
  pGrid->GetItemFont(&item);
  pGrid->GetColumnFont(&header);
  EXPECT_GE(cellHeight(item), nMessage);
  EXPECT_GE(cellHeight(header), nMessage);
}

// A saved grid's display settings (colours, styles, stripe, grid lines)
// are the grid's when the form opens again; saving takes what the grid
// shows at that moment, not what the form was made with.
TEST_P(TableFormTest, GridDisplaySettingsAreShownAndSavedLive) {
  CFseDefinition def;
  def.m_bFormLayout = FALSE;
  def.m_bGridLayout = TRUE;
  LONG* v = def.m_displayValues;
  v[CFseDefinition::kDisplayOption] = TRUE;
  v[CFseDefinition::kAllowHints] = FALSE;
  v[CFseDefinition::kEditBorder] = FALSE;
  v[CFseDefinition::kSmartAlign] = TRUE;
  v[CFseDefinition::kItemTextColor] = LONG(RGB(0, 0, 128));
  v[CFseDefinition::kWindowColor] = LONG(RGB(250, 250, 210));
  v[CFseDefinition::kLockedRowsColor] = LONG(RGB(1, 2, 3));
  v[CFseDefinition::kMatchedRowsColor] = LONG(RGB(4, 5, 6));
  v[CFseDefinition::kFormulasColor] = LONG(RGB(7, 8, 9));
  v[CFseDefinition::kColumnHeaderTextColor] = LONG(RGB(10, 11, 12));
  v[CFseDefinition::kColumnHeaderBackColor] = LONG(RGB(200, 210, 220));
  v[CFseDefinition::kEnhancedHeaders] = TRUE;
  v[CFseDefinition::kThreeDLook] = FALSE;
  def.m_nPushStyle = 2;
  def.m_bDrawStripe = FALSE;
  def.m_bEnhancedStatusBar = TRUE;
  def.m_crGridLines = RGB(9, 9, 9);
  auto shows = [](CLCGrid& grid, const CFseDefinition& d) {
    const LONG* w = d.m_displayValues;
    EXPECT_EQ(grid.AllowHints(-1), w[CFseDefinition::kAllowHints]);
    EXPECT_EQ(grid.EditBorder(-1), w[CFseDefinition::kEditBorder]);
    EXPECT_EQ(grid.SmartAlign(-1), w[CFseDefinition::kSmartAlign]);
    EXPECT_EQ(LONG(grid.GetTextColor()), w[CFseDefinition::kItemTextColor]);
    EXPECT_EQ(LONG(grid.WindowColor(COLORREF(-1))), w[CFseDefinition::kWindowColor]);
    EXPECT_EQ(LONG(grid.LockedRowsColor(COLORREF(-1))), w[CFseDefinition::kLockedRowsColor]);
    EXPECT_EQ(LONG(grid.MatchedRowsColor(COLORREF(-1))), w[CFseDefinition::kMatchedRowsColor]);
    EXPECT_EQ(LONG(grid.FormulasColor(COLORREF(-1))), w[CFseDefinition::kFormulasColor]);
    EXPECT_EQ(LONG(grid.ColHeadersColor(COLORREF(-1))), w[CFseDefinition::kColumnHeaderTextColor]);
    EXPECT_EQ(LONG(grid.BackColHeadersColor(COLORREF(-1), FALSE)), w[CFseDefinition::kColumnHeaderBackColor]);
    EXPECT_EQ(grid.ShowEnhHeaders(-1), w[CFseDefinition::kEnhancedHeaders]);
    EXPECT_EQ(grid.ThreeDLook(-1), w[CFseDefinition::kThreeDLook]);
    EXPECT_EQ(grid.PushStyle(-1), d.m_nPushStyle);
    EXPECT_EQ(grid.DrawStripe(-1), d.m_bDrawStripe);
    EXPECT_EQ(grid.HasEnhStatusBar(-1), d.m_bEnhancedStatusBar);
    EXPECT_EQ(grid.GridLinesColor(COLORREF(-1)), d.m_crGridLines);
  };
  auto painted = [](COrlundView* view) {
    CLCGrid* pGrid = GridWindowOf(view);
    if (pGrid) {
      pGrid->Invalidate(FALSE);
      pGrid->UpdateWindow();
    }
    return pGrid;
  };
  COrlundView* view = Generate("EMPLOYEE", TRUE, &def);
  CLCGrid* pGrid = painted(view);
  ASSERT_NE(pGrid, nullptr);
  ASSERT_TRUE(pGrid->HasRecordSettings());
  {
    SCOPED_TRACE("opened");
    shows(*pGrid, def);
  }

  // The user changes some of them, and the title's text, font and colour;
  // saving takes the grid's and the title's.
  pGrid->PushStyle(0);
  pGrid->LockedRowsColor(RGB(70, 70, 70));
  pGrid->DrawStripe(TRUE);
  view->SetTableFormTitle("%Name (%Server)");
  CCorvelOb* title = view->GetObByCode("編輯表格");
  ASSERT_NE(title, nullptr);
  LOGFONT font{};
  title->GetFont(&font, TRUE);
  std::strcpy(font.lfFaceName, "DejaVu Serif");
  font.lfHeight = -22;
  font.lfItalic = TRUE;
  title->SetFont(&font);
  view->TableFormTitleColor(RGB(0, 128, 0));
  CFseDefinition saved;
  view->FillFseDefinition(saved);
  EXPECT_EQ(saved.m_strFormTitle, "%Name (%Server)");
  EXPECT_EQ(saved.m_nPushStyle, 0);
  EXPECT_EQ(saved.m_displayValues[CFseDefinition::kLockedRowsColor], LONG(RGB(70, 70, 70)));
  EXPECT_TRUE(saved.m_bDrawStripe);
  EXPECT_EQ(saved.m_displayValues[CFseDefinition::kWindowColor], LONG(RGB(250, 250, 210)));

  // Through the file and back, the form opens as it was saved.
  FseFormSource source{Server(), Owner(), "EMPLOYEE", ""};
  CByteArray bytes;
  ASSERT_TRUE(WriteFseBytes(saved, source, bytes));
  CFseDefinition again;
  ASSERT_TRUE(again.ReadXml(bytes));
  EXPECT_TRUE(again.m_displayValues[CFseDefinition::kDisplayOption]);
  COrlundView* reopened = Generate("EMPLOYEE", TRUE, &again);
  pGrid = painted(reopened);
  ASSERT_NE(pGrid, nullptr);
  {
    SCOPED_TRACE("saved and opened again");
    shows(*pGrid, saved);
  }
  CString template_;
  reopened->GetTableFormTitle(template_);
  EXPECT_EQ(template_, "%Name (%Server)");
  title = reopened->GetObByCode("編輯表格");
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->GetText(), "EMPLOYEE (" + Server() + ")");
  LOGFONT shown{};
  title->GetFont(&shown, TRUE);
  EXPECT_STREQ(shown.lfFaceName, "DejaVu Serif");
  EXPECT_EQ(shown.lfHeight, -22);
  EXPECT_TRUE(shown.lfItalic);
  EXPECT_EQ(title->GetColor(), RGB(0, 128, 0));
}

// The column order the user gives the grid is the one a saved form keeps
// (names, layouts and formulas moved together) and the one a window made
// again shows.
TEST_P(TableFormTest, MovedColumnsKeepTheirOrder) {
  COrlundView* view = Generate("EMPLOYEE", TRUE);
  CLCGrid* pGrid = GridWindowOf(view);
  ASSERT_NE(pGrid, nullptr);
  ASSERT_EQ(pGrid->GetColumnCount(), 6);
  std::vector<CColumnLayout> layouts;
  pGrid->GetColumnLayout(layouts);
  ASSERT_EQ(layouts.size(), 6u);
  // SALARY first, 120 wide.
  layouts[2].m_nWidth = 120;
  std::rotate(layouts.begin(), layouts.begin() + 2, layouts.begin() + 3);
  pGrid->SetColumnLayout(layouts);
  auto names = [](CLCGrid& grid) {
    std::vector<std::string> out;
    for (int c = 0; c < grid.GetColumnCount(); ++c) {
      CString s;
      grid.GetColumnName(c, s);
      out.push_back(s.str());
    }
    return out;
  };
  const std::vector<std::string> shown = {"SALARY", "EMPNO", "NAME_EN", "RATE", "RESUME", "PHOTO"};
  ASSERT_EQ(names(*pGrid), shown);
  CString text;
  int nMatched = 0;
  pGrid->GetCellText(0, 0, text, nMatched);
  EXPECT_NE(text.Find("73"), -1);

  CFseDefinition saved;
  view->FillFseDefinition(saved);
  ASSERT_EQ(saved.m_columnNames.GetSize(), 6);
  for (size_t i = 0; i < shown.size(); ++i) EXPECT_EQ(saved.m_columnNames[INT_PTR(i)].str(), shown[i]) << i;
  ASSERT_NE(saved.m_pColumnLayouts, nullptr);
  EXPECT_EQ((*saved.m_pColumnLayouts)[0].m_strHeading, "SALARY");
  EXPECT_EQ((*saved.m_pColumnLayouts)[0].m_nWidth, 120);
  EXPECT_EQ((*saved.m_pColumnLayouts)[1].m_strHeading, "EMPNO");

  // A grid window made again over the same record and rows.
  auto* pGridOb = dynamic_cast<orlund::CVwGridCtrlOb*>(view->GetObByCode("GridCtrl1"));
  ASSERT_TRUE(pGridOb->CreateCtrl(0, 0));
  pGrid = GridWindowOf(view);
  ASSERT_NE(pGrid, nullptr);
  EXPECT_EQ(names(*pGrid), shown);
  pGrid->GetCellText(0, 0, text, nMatched);
  EXPECT_NE(text.Find("73"), -1);

  // The saved form opens with that order.
  COrlundView* reopened = Generate("EMPLOYEE", TRUE, &saved);
  pGrid = GridWindowOf(reopened);
  ASSERT_NE(pGrid, nullptr);
  EXPECT_EQ(names(*pGrid), shown);
}

// A list layout marks key columns in their headings; a read-only grid says
// so in its title.
TEST_P(TableFormTest, ListLayoutAndReadOnlyGrid) {
  CFseDefinition list;
  list.m_bFormLayout = FALSE;
  COrlundView* view = Generate("EMPLOYEE", FALSE, &list);
  ASSERT_NE(view, nullptr);
  auto* ctrl = dynamic_cast<CListExtCtrl*>(COrlundView::GetObjectCtrl(view->GetObByCode("ListCtrl1")));
  ASSERT_NE(ctrl, nullptr);
  EXPECT_EQ(ctrl->GetRecord().m_columnHeadings[0], "*EMPNO");
  EXPECT_EQ(ctrl->GetRecord().m_columnHeadings[1], "NAME_EN");

  CFseDefinition grid;
  grid.m_bFormLayout = FALSE;
  grid.m_bGridLayout = TRUE;
  grid.m_bReadOnly = TRUE;
  grid.m_columnNames.Add("TITLE");
  grid.m_strSelectionTail = " WHERE TITLE <> 'x' ORDER BY TITLE";
  view = Generate("NOTICE", TRUE, &grid);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->GetObByCode("編輯表格")->GetText(), Owner() + ".NOTICE (唯讀)");
  auto* gridCtrl = dynamic_cast<CGridCtrl*>(COrlundView::GetObjectCtrl(view->GetObByCode("GridCtrl1")));
  ASSERT_NE(gridCtrl, nullptr);
  EXPECT_TRUE(gridCtrl->GetRecord().m_bReadOnly);
  EXPECT_EQ(gridCtrl->GetRecord().m_valueSourceTexts[0],
            CString("SELECT TITLE FROM ") + Owner() + ".NOTICE WHERE TITLE <> 'x' ORDER BY TITLE");
}

// Save on disk writes beside the target and renames: a name keeps what
// it has and gains .fse, and the file opens again as the same form;
// through a link, the linked file is saved, with its rights; a damaged
// file is said.
TEST_P(TableFormTest, FseFilesAreWrittenAndOpenedAgain) {
  CFseDefinition grid;
  grid.m_bFormLayout = FALSE;
  grid.m_bGridLayout = TRUE;
  grid.m_strSelectionTail = " WHERE EMPNO > 5 ORDER BY EMPNO";
  COrlundView* view = Generate("EMPLOYEE", TRUE, &grid);
  ASSERT_NE(view, nullptr);
  const fs::path dir = fs::path(m_config->Dir()) / "forms";
  fs::create_directories(dir);
  CModalResponder::ExpectCommonDialog("file-save", [&](CCommonDialogRequest& r) {
    EXPECT_EQ(r.initial, Owner() + ".EMPLOYEE.fse");
    EXPECT_EQ(r.filter, "表單檔案 (*.fse)|*.fse||") << "in the program's language";
    r.chosen = {CString((dir / "emp.txt").c_str())};
    return TRUE;
  });
  ExpectMessageBox(IDOK, "已儲存至");
  view->OnFileSaveOnDisk();
  const fs::path file = dir / "emp.txt.fse";
  ASSERT_TRUE(fs::exists(file));
  EXPECT_FALSE(fs::exists(dir / "emp.txt"));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);

  auto* doc = dynamic_cast<COrlundDoc*>(m_app.OpenDocumentFile(file.c_str()));
  AfxPumpMessages();
  ASSERT_NE(doc, nullptr);
  COrlundView* again = doc->GetFormView();
  ASSERT_NE(again, nullptr);
  EXPECT_TRUE(again->IsGridLayout());
  EXPECT_EQ(again->GetDataViewText(), " WHERE EMPNO > 5 ORDER BY EMPNO");
  auto* ctrl = dynamic_cast<CGridCtrl*>(COrlundView::GetObjectCtrl(again->GetObByCode("GridCtrl1")));
  ASSERT_NE(ctrl, nullptr);
  EXPECT_EQ(ctrl->GetRecord().GetColumnCount(), 6);
  // Its File menu offers both saves, as the form's first showing did.
  auto* main = dynamic_cast<CMainFrame*>(m_app.m_pMainWnd);
  ASSERT_NE(main, nullptr);
  CMenu* fileMenu = main->GetMenu() ? main->GetMenu()->GetSubMenu(0) : nullptr;
  ASSERT_NE(fileMenu, nullptr);
  main->SendMessage(WM_INITMENUPOPUP, WPARAM(fileMenu->GetSafeHmenu()), MAKELPARAM(0, 0));
  for (UINT id : {5003u, 5122u}) {
    const UINT state = fileMenu->GetMenuState(id, MF_BYCOMMAND);
    ASSERT_NE(state, UINT(-1)) << "command " << id << " in the File menu";
    EXPECT_FALSE(state & MF_GRAYED) << "command " << id;
  }

  // Saved again through a link: the linked file is replaced, keeps its
  // rights, and what an earlier save killed beside it left goes.
  const fs::path real = fs::path(m_config->Dir()) / "shared", link = dir / "linked.fse";
  fs::create_directories(real);
  fs::copy_file(file, real / "team.fse");
  fs::permissions(real / "team.fse", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  fs::create_symlink(real / "team.fse", link);
  // A temporary a killed save left goes; a name a person could have given
  // (as earlier versions named theirs) stays.
  const fs::path stale = real / ".team.fse.qbxsave-k1LLed00.tmp", person = real / "team.fse.4242.tmp";
  std::ofstream(stale) << "<?xml";
  std::ofstream(person) << "<?xml";
  CModalResponder::ExpectCommonDialog("file-save", [&](CCommonDialogRequest& r) {
    r.chosen = {CString(link.c_str())};
    return TRUE;
  });
  ExpectMessageBox(IDYES, link.string() + " 已經存在");
  ExpectMessageBox(IDOK, "已儲存至");
  view->OnFileSaveOnDisk();
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(fs::status(real / "team.fse").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(fs::file_size(real / "team.fse"), fs::file_size(file)) << "the table form saved over the linked file";
  EXPECT_FALSE(fs::exists(stale));
  EXPECT_TRUE(fs::exists(person));
  EXPECT_EQ(std::distance(fs::directory_iterator(real), fs::directory_iterator()), 2);

  // Two tables of one owner saved under their OWNER.TABLE names keep a
  // file each; saving over one asks about that very file, and No goes
  // back to the dialog.
  CFseDefinition notices;
  notices.m_bFormLayout = FALSE;
  notices.m_bGridLayout = TRUE;
  COrlundView* other = Generate("NOTICE", TRUE, &notices);
  ASSERT_NE(other, nullptr);
  const fs::path employees = dir / (m_owner + ".EMPLOYEE.fse"), notes = dir / (m_owner + ".NOTICE.fse");
  for (auto [pView, name] : {std::pair{view, "EMPLOYEE"}, std::pair{other, "NOTICE"}}) {
    CModalResponder::ExpectCommonDialog("file-save", [&, name = name](CCommonDialogRequest& r) {
      r.chosen = {CString((dir / (m_owner + "." + name)).c_str())};
      return TRUE;
    });
    ExpectMessageBox(IDOK, "已儲存至");
    pView->OnFileSaveOnDisk();
  }
  EXPECT_TRUE(fs::exists(employees));
  EXPECT_TRUE(fs::exists(notes));
  EXPECT_FALSE(fs::exists(dir / (m_owner + ".fse")));
  const auto written = fs::last_write_time(notes);
  CModalResponder::ExpectCommonDialog("file-save", [&](CCommonDialogRequest& r) {
    r.chosen = {CString((dir / (m_owner + ".NOTICE")).c_str())};
    return TRUE;
  });
  ExpectMessageBox(IDNO, notes.string() + " 已經存在");
  CModalResponder::ExpectCommonDialog("file-save", [&](CCommonDialogRequest& r) {
    EXPECT_EQ(r.initial, notes.string());
    return FALSE;
  });
  other->OnFileSaveOnDisk();
  EXPECT_EQ(fs::last_write_time(notes), written);
  EXPECT_EQ(CModalResponder::Pending(), 0);

  std::ofstream(dir / "bad.fse") << "<?xml version=\"1.0\"?><FSEFORM><REMARKS/></FSEFORM>";
  ExpectMessageBox(IDOK, "檔案 " + (dir / "bad.fse").string() + " 已損毀，或不是表單。");
  EXPECT_EQ(m_app.OpenDocumentFile((dir / "bad.fse").c_str()), nullptr);
  // A file of 631 KB whose one entity of 256 KB, referred to 120,000
  // times, would stand for 30 GB of remarks: refused as damaged, named.
  {
    std::ofstream bomb(dir / "bomb.fse");
    bomb << "<?xml version=\"1.0\"?><!DOCTYPE FSEFORM [ <!ENTITY e '" << std::string(256 << 10, 'x')
         << "'> ]><FSEFORM><REMARKS>";
    for (int i = 0; i < 120000; ++i) bomb << "&e;";
    bomb << "</REMARKS></FSEFORM>";
  }
  ExpectMessageBox(IDOK, "檔案 " + (dir / "bomb.fse").string() + " 已損毀，或不是表單。");
  EXPECT_EQ(m_app.OpenDocumentFile((dir / "bomb.fse").c_str()), nullptr);
}

// A form handed over again (the designer runs it after a change) is read
// anew, a file and a stored form alike: the copy open here goes first,
// asked about when it holds a typed value; Cancel keeps it as it is.
TEST_P(TableFormTest, AFormHandedOverAgainIsReadAnew) {
  COrlundView* generated = Generate("EMPLOYEE", FALSE);
  ASSERT_NE(generated, nullptr);
  const fs::path file = fs::path(m_config->Dir()) / "emp.fse";
  CModalResponder::ExpectCommonDialog("file-save", [&](CCommonDialogRequest& r) {
    r.chosen = {CString(file.c_str())};
    return TRUE;
  });
  ExpectMessageBox(IDOK, "已儲存至");
  generated->OnFileSaveOnDisk();
  ExpectMessageBox(IDOK, "已儲存表單");
  ASSERT_TRUE(generated->SaveTableFormOnServer(Owner(), "EMPFSE", "", TRUE));
  generated->GetParentFrame()->SendMessage(WM_CLOSE);
  AfxPumpMessages();

  auto handOver = [&](const CString& text) {
    COPYDATASTRUCT cds{0, DWORD(text.GetLength() + 1), const_cast<char*>(text.GetString())};
    m_app.m_pMainWnd->SendMessage(WM_COPYDATA, 0, LPARAM(&cds));
    AfxPumpMessages();
  };
  auto copies = [&](auto same) {
    std::vector<COrlundDoc*> docs;
    for (POSITION t = m_app.m_pDocManager->GetFirstDocTemplatePosition(); t;) {
      CDocTemplate* pTemplate = m_app.m_pDocManager->GetNextDocTemplate(t);
      for (POSITION pos = pTemplate->GetFirstDocPosition(); pos;)
        if (auto* doc = dynamic_cast<COrlundDoc*>(pTemplate->GetNextDoc(pos)); doc && same(*doc)) docs.push_back(doc);
    }
    return docs;
  };
  auto nameShown = [](COrlundDoc& doc) {
    CString text;
    dynamic_cast<CCorvelCtrl*>(doc.GetFormView()->GetObByCode("NAME_EN"))->GetCtrlWnd()->GetWindowText(text);
    return text;
  };
  auto typeName = [](COrlundDoc& doc, const char* text) {
    CWnd* edit = dynamic_cast<CCorvelCtrl*>(doc.GetFormView()->GetObByCode("NAME_EN"))->GetCtrlWnd();
    edit->SetFocus();
    QTest::keyClick(edit->GetQWidget(), Qt::Key_End);
    QTest::keyClicks(edit->GetQWidget(), text);
    AfxPumpMessages();
  };
  const struct {
    const char* what;
    CString text;
    std::function<bool(COrlundDoc&)> same;
  } forms[] = {
      {"file", "orlund.exe /IFormFile:\"" + CString(file.c_str()) + "\" ",
       [&](COrlundDoc& doc) { return doc.GetPathName() == file.c_str(); }},
      {"stored", "orlund.exe /IServer:" + Server() + " /IFormName:" + Owner() + ".EMPFSE",
       [&](COrlundDoc& doc) { return doc.IsServerFormNamed(Server(), Owner(), "EMPFSE"); }},
  };
  for (const auto& form : forms) {
    SCOPED_TRACE(form.what);
    handOver(form.text);
    std::vector<COrlundDoc*> open = copies(form.same);
    ASSERT_EQ(open.size(), 1u);
    open[0]->GetFormView()->Search(-1, FALSE);
    AfxPumpMessages();
    ASSERT_EQ(nameShown(*open[0]), "Wen-hsiung Lin");
    typeName(*open[0], " Jr");

    ExpectMessageBox(IDCANCEL, "尚未寫入資料庫");
    handOver(form.text);
    EXPECT_EQ(copies(form.same), open) << "kept as it was";
    EXPECT_EQ(nameShown(*open[0]), "Wen-hsiung Lin Jr");

    ExpectMessageBox(IDNO, "尚未寫入資料庫");
    handOver(form.text);
    open = copies(form.same);
    ASSERT_EQ(open.size(), 1u);
    EXPECT_EQ(nameShown(*open[0]), "") << "read anew, no row shown";
    EXPECT_EQ(Count("SELECT COUNT(*) FROM " + m_owner + ".EMPLOYEE WHERE NAME_EN = 'Wen-hsiung Lin'"), 1);
    // Nothing typed: read anew without a question.
    open[0]->GetFormView()->Search(-1, FALSE);
    AfxPumpMessages();
    ASSERT_EQ(nameShown(*open[0]), "Wen-hsiung Lin");
    handOver(form.text);
    open = copies(form.same);
    ASSERT_EQ(open.size(), 1u);
    EXPECT_EQ(nameShown(*open[0]), "");
    open[0]->GetFormView()->GetParentFrame()->SendMessage(WM_CLOSE);
    AfxPumpMessages();
  }
}

// A table form stored in the catalog twice over: the second save asks and
// replaces it; a save whose insert fails leaves the first one whole.
TEST_P(TableFormTest, CatalogStoreReplacesInOneUnitOfWork) {
  COrlundView* view = Generate("EMPLOYEE", FALSE);
  ASSERT_NE(view, nullptr);
  ExpectMessageBox(IDOK, "已儲存表單");
  ASSERT_TRUE(view->SaveTableFormOnServer(Owner(), "EMPFSE", "", TRUE));
  EXPECT_EQ(CatalogRows("FORMS", "EMPFSE"), 1);
  EXPECT_EQ(CatalogRows("FORMXML", "EMPFSE"), 1);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM KOLT.FORMS WHERE OWNER = '" + m_owner +
                  "' AND KIND = 4 AND REMARKS = 'This is a FSE form'"),
            1);

  // The stored form opens from the catalog as its generated form.
  COrlundView* stored = OpenStored(Server(), "EMPFSE");
  ASSERT_NE(stored, nullptr);
  EXPECT_NE(stored->GetObByCode("SALARY"), nullptr);

  // Replacing asks first; No keeps the old form.
  ExpectMessageBox(IDNO, "已經存在");
  EXPECT_FALSE(view->SaveTableFormOnServer(Owner(), "EMPFSE", "second", TRUE));
  EXPECT_EQ(Count("SELECT COUNT(*) FROM KOLT.FORMS WHERE OWNER = '" + m_owner + "' AND REMARKS = 'second'"), 0);

  // An insert the catalog refuses after the old rows were deleted: all of
  // it is rolled back (a trigger refuses it on PostgreSQL).
  if (pg()) {
    Exec("CREATE FUNCTION " + m_owner + ".refuse() RETURNS trigger LANGUAGE plpgsql AS "
         "'BEGIN IF NEW.remarks = ''" + m_owner + "'' THEN RAISE EXCEPTION ''refused''; END IF; RETURN NEW; END'");
    Exec("CREATE TRIGGER " + m_owner + "_refuse BEFORE INSERT ON kolt.formxml FOR EACH ROW EXECUTE FUNCTION " +
         m_owner + ".refuse()");
    Commit();
    ExpectMessageBox(IDYES, "已經存在");
    ExpectMessageBox(IDOK, "refused");
    EXPECT_FALSE(view->SaveTableFormOnServer(Owner(), "EMPFSE", Owner(), TRUE));
    Exec("DROP TRIGGER " + m_owner + "_refuse ON kolt.formxml");
    Commit();
    EXPECT_EQ(CatalogRows("FORMS", "EMPFSE"), 1);
    EXPECT_EQ(CatalogRows("FORMXML", "EMPFSE"), 1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM KOLT.FORMS WHERE OWNER = '" + m_owner +
                    "' AND REMARKS = 'This is a FSE form'"),
              1);
  }

  // Yes replaces it.
  ExpectMessageBox(IDYES, "已經存在");
  ExpectMessageBox(IDOK, "已儲存表單");
  EXPECT_TRUE(view->SaveTableFormOnServer(Owner(), "EMPFSE", "second", TRUE));
  EXPECT_EQ(Count("SELECT COUNT(*) FROM KOLT.FORMS WHERE OWNER = '" + m_owner + "' AND REMARKS = 'second'"), 1);
  EXPECT_EQ(CatalogRows("FORMXML", "EMPFSE"), 1);
}

// A form whose document cannot be written (remarks kept from an old form
// as bytes that are no UTF-8 text) is not stored: the user is told why,
// and the form stored under its name stays as it was.
TEST_P(TableFormTest, ADocumentThatCannotBeWrittenIsNotStored) {
  COrlundView* view = Generate("EMPLOYEE", FALSE);
  ASSERT_NE(view, nullptr);
  ExpectMessageBox(IDOK, "已儲存表單");
  ASSERT_TRUE(view->SaveTableFormOnServer(Owner(), "EMPFSE", "", TRUE));
  ExpectMessageBox(IDYES, "已經存在");
  ExpectMessageBox(IDOK, "not UTF-8");
  EXPECT_FALSE(view->SaveTableFormOnServer(Owner(), "EMPFSE", "\xB1\xA1", TRUE));
  EXPECT_EQ(PendingMessageBoxes(), 0u);
  EXPECT_EQ(CatalogRows("FORMS", "EMPFSE"), 1);
  EXPECT_EQ(CatalogRows("FORMXML", "EMPFSE"), 1);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM KOLT.FORMS WHERE OWNER = '" + m_owner +
                  "' AND REMARKS = 'This is a FSE form'"),
            1);
}

// Save on server through the form's own dialog: the form takes the name
// typed only once it is stored under it; a replace declined leaves it its
// own.
TEST_P(TableFormTest, SaveOnServerNamesTheFormOnlyOnceItIsStored) {
  COrlundView* view = Generate("EMPLOYEE", FALSE);
  ASSERT_NE(view, nullptr);
  ExpectMessageBox(IDOK, "已儲存表單");
  ASSERT_TRUE(view->SaveTableFormOnServer(Owner(), "TAKEN", "", TRUE));
  CPanelAttributes& panel = *view->GetPanelAttributes();
  const CString owner = panel.GetOwner(), name = panel.GetName();
  const auto saveAs = [&](const char* typed) {
    CModalResponder::ExpectDialog(IDD_SAVE_TO_SERVER, [&](CDialog& d) {
      d.SetDlgItemText(IDC_SAVE_TO_SERVER_OWNER, Owner());
      d.SetDlgItemText(IDC_SAVE_TO_SERVER_NAME, typed);
      d.SendMessage(WM_COMMAND, IDOK);
    }, IDCANCEL);
    view->SendMessage(WM_COMMAND, 5003);
  };
  ExpectMessageBox(IDNO, "已經存在");
  saveAs("TAKEN");
  EXPECT_EQ(panel.GetOwner(), owner);
  EXPECT_EQ(panel.GetName(), name);
  ExpectMessageBox(IDOK, "已儲存表單");
  saveAs("MINE");
  EXPECT_EQ(panel.GetOwner(), Owner());
  EXPECT_EQ(panel.GetName(), CString("MINE"));
  EXPECT_EQ(CatalogRows("FORMS", "MINE"), 1);
}

// Another program holds the catalog (on the server a table lock in the
// mode the component itself takes; on the embedded engine an exclusive
// transaction on its files) while a table form is saved on the server: the
// user's Cancel of the wait ends the save, which says so once, stores
// nothing and leaves the form its own names; once the other program is
// done, the same save goes through.
TEST_P(TableFormTest, SaveOnServerWhileTheCatalogIsHeldEndsAtTheCancel) {
  COrlundView* view = Generate("EMPLOYEE", FALSE);
  ASSERT_NE(view, nullptr);
  CPanelAttributes& panel = *view->GetPanelAttributes();
  const CString owner = panel.GetOwner(), name = panel.GetName();
  const auto saveAs = [&](const char* typed) {
    CModalResponder::ExpectDialog(IDD_SAVE_TO_SERVER, [&](CDialog& d) {
      d.SetDlgItemText(IDC_SAVE_TO_SERVER_OWNER, Owner());
      d.SetDlgItemText(IDC_SAVE_TO_SERVER_NAME, typed);
      d.SendMessage(WM_COMMAND, IDOK);
    }, IDCANCEL);
    view->SendMessage(WM_COMMAND, 5003);
  };
  IAServer server(m_app.GetEnterprise()->Servers(COleVariant(Server())));
  IAConnection holder(IAConnections(server.Connections(KoltMissingArg())).Add());
  std::optional<ExclusiveFileHolder> files;
  if (pg()) {
    holder.SetUserId(EnvOr("ORLUND_PG_USER", "tester").c_str());
    holder.SetPassword(EnvOr("ORLUND_PG_PASSWORD", "secret").c_str());
    ASSERT_TRUE(koltcomponent::Take(holder.Connect()).nothing);
    ExecOn(holder, "LOCK TABLE KOLT.FORMS IN EXCLUSIVE MODE");
  } else {
    files.emplace(m_config->Dir() + "/local");
    ASSERT_TRUE(files->Held());
  }
  const KoltWindowHooks saved = KoltGetWindowHooks();
  int nWaits = 0;
  // The user cancels every wait told, as the indicator's Cancel holds for
  // the waits that follow it in one command.
  KoltGetWindowHooks().busyWait = [&](const KoltBusyState&) {
    ++nWaits;
    return false;
  };
  std::vector<std::string> told;
  SetMessageBoxPresenter([&](HWND, const MessageBoxCall& call) {
    told.push_back(call.text);
    return IDOK;
  });
  saveAs("HELD");
  SetMessageBoxPresenter(nullptr);
  KoltGetWindowHooks() = saved;
  EXPECT_GE(nWaits, 1) << "the wait was told";
  int nCancelsTold = 0;
  for (const std::string& text : told) nCancelsTold += text.find("-952") != std::string::npos ? 1 : 0;
  EXPECT_EQ(nCancelsTold, 1) << "the cancel is told once";
  files.reset();
  if (pg()) koltcomponent::Take(holder.Rollback());
  koltcomponent::Take(holder.Close());
  EXPECT_EQ(CatalogRows("FORMS", "HELD"), 0);
  EXPECT_EQ(panel.GetOwner(), owner);
  EXPECT_EQ(panel.GetName(), name);
  AfxPumpMessages();
  ExpectMessageBox(IDOK, "已儲存表單");
  saveAs("HELD");
  EXPECT_EQ(panel.GetName(), CString("HELD"));
  EXPECT_EQ(CatalogRows("FORMS", "HELD"), 1);
}

// A catalog that commits each statement cannot replace a form in one unit
// of work: the stored form is kept and the user told, nothing is written.
TEST_P(TableFormTest, AnAutoCommitCatalogKeepsTheStoredForm) {
  COrlundView* view = Generate("EMPLOYEE", FALSE, nullptr, pg() ? "PGAC" : "LOCALAC");
  ASSERT_NE(view, nullptr);
  ExpectMessageBox(IDOK, "已儲存表單");
  ASSERT_TRUE(view->SaveTableFormOnServer(Owner(), "EMPAC", "", TRUE));
  ExpectMessageBox(IDOK, "自動確認");
  EXPECT_FALSE(view->SaveTableFormOnServer(Owner(), "EMPAC", "second", TRUE));
  EXPECT_EQ(CatalogRows("FORMS", "EMPAC"), 1);
  EXPECT_EQ(CatalogRows("FORMXML", "EMPAC"), 1);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM KOLT.FORMS WHERE OWNER = '" + m_owner + "' AND REMARKS = 'second'"), 0);
  // Through File > Save on server, a store that does not happen leaves the
  // form with the name, remarks and share flag it had.
  CPanelAttributes* pPanel = view->GetPanelAttributes();
  const CString strName = pPanel->GetName(), strRemarks = pPanel->GetRemarks();
  const BOOL bRestricted = pPanel->IsRestricted();
  CModalResponder::ExpectDialog(IDD_SAVE_TO_SERVER, [&](CDialog& d) {
    d.SetDlgItemText(IDC_SAVE_TO_SERVER_OWNER, Owner());
    d.SetDlgItemText(IDC_SAVE_TO_SERVER_NAME, "EMPAC");
    d.SetDlgItemText(IDC_SAVE_TO_SERVER_COMMENT, "third");
    d.CheckDlgButton(IDC_SAVE_TO_SERVER_SHARE, bRestricted ? BST_CHECKED : BST_UNCHECKED);
    d.SendMessage(WM_COMMAND, IDOK);
  }, IDCANCEL);
  ExpectMessageBox(IDOK, "自動確認");
  view->OnFileSaveOnServer();
  EXPECT_EQ(CModalResponder::Pending(), 0);
  EXPECT_EQ(pPanel->GetName(), strName);
  EXPECT_EQ(pPanel->GetRemarks(), strRemarks);
  EXPECT_EQ(pPanel->IsRestricted(), bRestricted);

  // Deleting there: a refused delete of the copy leaves the form whole,
  // where the form's rows gone before it would have left the copy behind.
  const std::string refuse = pg() ? "CREATE TRIGGER KEEP_" + m_owner + " BEFORE DELETE ON KOLT.FORMXML FOR EACH ROW "
                                    "WHEN (OLD.OWNER = '" + m_owner + "') EXECUTE FUNCTION " + m_owner + ".KEEP()"
                                  : "CREATE TEMP TRIGGER KEEP BEFORE DELETE ON KOLT.FORMXML WHEN OLD.OWNER = '" +
                                        m_owner + "' BEGIN SELECT RAISE(ABORT, 'kept'); END";
  if (pg()) {
    Exec("CREATE FUNCTION " + m_owner + ".KEEP() RETURNS trigger LANGUAGE plpgsql AS 'BEGIN RAISE EXCEPTION ''kept''; END'");
    Exec(refuse);
    Commit();
  } else {
    // The catalog's work runs on the program's own connection to the
    // server, never the form's.
    ExecOn(*m_app.GetLoggedOnConnection("LOCALAC"), refuse);
  }
  ExpectMessageBox(IDOK, "kept");
  EXPECT_FALSE(view->DeleteStoredFseForm(Owner(), "EMPAC"));
  EXPECT_EQ(CatalogRows("FORMS", "EMPAC"), 1);
  EXPECT_EQ(CatalogRows("FORMXML", "EMPAC"), 1);
  if (pg()) {
    Exec("DROP TRIGGER KEEP_" + m_owner + " ON KOLT.FORMXML");
    Commit();
  } else {
    ExecOn(*m_app.GetLoggedOnConnection("LOCALAC"), "DROP TRIGGER TEMP.KEEP");
  }
  EXPECT_TRUE(view->DeleteStoredFseForm(Owner(), "EMPAC"));
  EXPECT_EQ(CatalogRows("FORMS", "EMPAC"), 0);
  EXPECT_EQ(CatalogRows("FORMXML", "EMPAC"), 0);
}

// A table form of a server whose forms another server's catalog keeps
// under an id: stored there under that id, opened from there on the
// server it was read from, and deleted there whole.
TEST_P(TableFormTest, ATableFormStoredInAnotherServersCatalog) {
  const CString server = pg() ? "PGCAT" : "LOCALCAT";
  COrlundView* view = Generate("EMPLOYEE", FALSE, nullptr, server);
  ASSERT_NE(view, nullptr);
  ExpectMessageBox(IDOK, "已儲存表單");
  ASSERT_TRUE(view->SaveTableFormOnServer(Owner(), "EMPCAT", "", TRUE));
  for (const char* table : {"FORMS", "FORMXML"})
    EXPECT_EQ(Count(std::string("SELECT COUNT(*) FROM KOLT.") + table + " WHERE OWNER = '" + m_owner +
                    "' AND NAME = 'EMPCAT' AND CATALOGID = 7 AND KIND = 4"),
              1)
        << table;
  COrlundView* stored = OpenStored(server, "EMPCAT");
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(stored->GetServer()->GetName(), server);
  EXPECT_NE(stored->GetObByCode("SALARY"), nullptr);
  EXPECT_TRUE(stored->DeleteStoredFseForm(Owner(), "EMPCAT"));
  EXPECT_EQ(CatalogRows("FORMS", "EMPCAT"), 0);
  EXPECT_EQ(CatalogRows("FORMXML", "EMPCAT"), 0);
}

// The object list lists the stored forms and the tables of an owner, opens
// and modifies them, and deletes exactly the form chosen after asking.
TEST_P(TableFormTest, ObjectListListsOpensModifiesAndDeletes) {
  COrlundView* form = Generate("NOTICE", TRUE);
  ASSERT_NE(form, nullptr);
  for (const char* name : {"FIRST", "SECOND"}) {
    ExpectMessageBox(IDOK, "已儲存表單");
    ASSERT_TRUE(form->SaveTableFormOnServer(Owner(), name, "", TRUE));
  }
  CDocument* doc = m_app.GetFormTemplate()->OpenServerForm("", "", "", FALSE, FALSE, nullptr, FALSE, TRUE);
  AfxPumpMessages();
  ASSERT_NE(doc, nullptr);
  COrlundView* list = dynamic_cast<COrlundDoc*>(doc)->GetFormView();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->GetViewMode(), 2);
  EXPECT_EQ(list->GetObCount(), 19);
  EXPECT_EQ(list->GetFrameOb()->m_nWidth, 520);
  EXPECT_EQ(list->GetFrameOb()->m_nHeight, 341);
  CCorvelOb* title = list->GetObByCode("物件清單");
  ASSERT_NE(title, nullptr);
  // 24 pixels for each of its 8 units, centred (it stays centred as the
  // frame grows).
  EXPECT_EQ(title->GetRect().Width(), 192);
  EXPECT_EQ(title->GetRect().top, 5);
  EXPECT_EQ(title->GetRect().bottom, 30);

  auto window = [&](int id) { return dynamic_cast<CCorvelCtrl*>(list->GetObjectByCtrlId(id))->GetCtrlWnd(); };
  auto* servers = dynamic_cast<CComboBox*>(window(0));
  ASSERT_NE(servers, nullptr);
  servers->SetCurSel(servers->FindStringExact(-1, Server()));
  list->PrepareObjectList(TRUE);
  window(1)->SetWindowText(Owner());
  window(2)->SetWindowText("");
  list->ListServerObjects(TRUE);
  auto* rows = dynamic_cast<CListCtrl*>(window(6));
  ASSERT_NE(rows, nullptr);
  ASSERT_EQ(rows->GetItemCount(), 2);
  EXPECT_EQ(rows->GetItemText(0, 1), "FIRST");
  EXPECT_EQ(rows->GetItemText(0, 2), "表單");
  EXPECT_EQ(rows->GetItemData(0), 4u);
  CString pattern;
  window(2)->GetWindowText(pattern);
  EXPECT_EQ(pattern, "%");
  for (int id : {8, 9, 10}) EXPECT_FALSE(window(id)->IsWindowEnabled());

  // Selecting a form row enables the three actions.
  rows->SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
  list->OnObjectListAction(6);
  for (int id : {8, 9, 10}) EXPECT_TRUE(window(id)->IsWindowEnabled()) << id;

  // Open opens the stored form's table form; Modify opens it in the
  // edit-table wizard at the column step, and Finish opens its result.
  const int before = int(m_app.GetOpenDocumentCount());
  list->OnObjectListAction(8);
  CModalResponder::ExpectDialog(153, [](CDialog& d) { d.GetParent()->SendMessage(PSM_PRESSBUTTON, PSBTN_FINISH); },
                                IDCANCEL);
  list->OnObjectListAction(9);
  AfxPumpMessages();
  EXPECT_EQ(int(m_app.GetOpenDocumentCount()), before + 2);

  // Delete asks; No deletes nothing, Yes deletes SECOND only.
  ExpectMessageBox(IDNO, "您確定要刪除表單 " + m_owner + ".SECOND");
  list->OnObjectListAction(10);
  EXPECT_EQ(CatalogRows("FORMS", "SECOND"), 1);
  ExpectMessageBox(IDYES, "SECOND");
  list->OnObjectListAction(10);
  EXPECT_EQ(CatalogRows("FORMS", "SECOND"), 0);
  EXPECT_EQ(CatalogRows("FORMXML", "SECOND"), 0);
  EXPECT_EQ(CatalogRows("FORMS", "FIRST"), 1);
  ASSERT_EQ(rows->GetItemCount(), 1);
  EXPECT_EQ(rows->GetItemText(0, 1), "FIRST");

  // Tables of the owner; Open shows a table in a grid.
  auto* types = dynamic_cast<CComboBox*>(window(3));
  types->SetCurSel(1);
  list->ListServerObjects(TRUE);
  ASSERT_EQ(rows->GetItemCount(), 2);
  EXPECT_EQ(rows->GetItemText(0, 1), "EMPLOYEE");
  CString caption;
  window(8)->GetWindowText(caption);
  EXPECT_EQ(caption, "表格概略表");
  rows->SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
  list->OnObjectListAction(6);
  list->OnObjectListAction(8);
  AfxPumpMessages();
  auto* grid = dynamic_cast<COrlundView*>(m_app.GetActiveView());
  ASSERT_NE(grid, nullptr);
  EXPECT_TRUE(grid->IsGridLayout());
  EXPECT_NE(grid->GetObByCode("GridCtrl1"), nullptr);

  // The buttons follow the row selected, whatever was listed last: a
  // stored form's row among tables added to the list shows the form's
  // captions, and Open opens that form, not a table of its name.
  auto captions = [&] {
    std::string all;
    for (int id : {8, 9, 10}) {
      window(id)->GetWindowText(caption);
      all += caption.str() + "|";
    }
    return all;
  };
  auto select = [&](int nRow) {
    for (int i = 0; i < rows->GetItemCount(); ++i) rows->SetItemState(i, i == nRow ? LVIS_SELECTED : 0, LVIS_SELECTED);
    list->OnObjectListAction(6);
  };
  types->SetCurSel(0);
  list->ListServerObjects(TRUE);
  ASSERT_EQ(rows->GetItemCount(), 1);
  select(0);
  EXPECT_EQ(captions(), "開啟|修改...|刪除|");
  types->SetCurSel(1);
  list->ListServerObjects(FALSE);
  ASSERT_EQ(rows->GetItemCount(), 3);
  EXPECT_EQ(captions(), "表格概略表|表單概略表|編輯精靈...|");
  // The stored form's row clicked straight after the tables were added.
  select(0);
  EXPECT_EQ(rows->GetItemText(0, 1), "FIRST");
  EXPECT_EQ(captions(), "開啟|修改...|刪除|");
  const int opened = int(m_app.GetOpenDocumentCount());
  list->OnObjectListAction(8);
  AfxPumpMessages();
  EXPECT_EQ(int(m_app.GetOpenDocumentCount()), opened + 1);
  auto* stored = dynamic_cast<COrlundView*>(m_app.GetActiveView());
  ASSERT_NE(stored, nullptr);
  // FIRST is NOTICE's grid form, stored under the owner.
  EXPECT_EQ(stored->GetDocument()->GetTitle(), Owner() + ".FIRST");
  EXPECT_TRUE(stored->IsGridLayout());
  select(1);
  EXPECT_EQ(captions(), "表格概略表|表單概略表|編輯精靈...|");
}

INSTANTIATE_TEST_SUITE_P(Engines, TableFormTest, ::testing::Values(Engine::Sqlite, Engine::Postgres),
                         koltcomponent::EngineName);

}  // namespace table_form_test

