// The form properties' tables page on a real sheet (offscreen), over a form
// of three tables read from the real component on each engine, with text
// boxes and a check box bound to their columns, joins, sorts and a rule:
// adding (typed or from the object list), making primary, deleting and
// refreshing keep the working panel, the pending bindings and the rules
// consistent, OK writes them into the form and Cancel leaves the form's
// bytes as they were. A consistency check runs after every step.
#include <QWidget>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "../ui/UiTest.h"
#include "afx/WinApp.h"
#include "commonui/ListHelpers.h"
#include "designer/VwObs.h"
#include "designerpages/PanelTablesPg.h"
#include "formmodel/ActionBtnCtrl.h"
#include "formmodel/CheckBoxCtrl.h"
#include "formmodel/JoinCondition.h"
#include "formmodel/PanelAttributes.h"
#include "formmodel/RuleGroup.h"
#include "formmodel/RuleNoBlanksOb.h"
#include "formmodel/SortCondition.h"
#include "formmodel/Table.h"
#include "formmodel/TextBoxCtrl.h"
#include "formmodel/VyrDoc.h"
#include "kolt/dispatch/KoltRegisterFactories.h"
#include "res/vyr/resource.h"
#include "serverops/KoltConnection.h"
#include "serverops/KoltEnterprise.h"
#include "serverops/KoltServer.h"
#include "serverops/KoltStatement.h"
#include "serverops/ObjectListDlg.h"
#include "tests/foundations/KoltComponentSupport.h"
#include "tests/win32/TestSupport.h"
#include "ui/ModalResponder.h"
#include "ui/PropertySheet.h"
#include "vyrapp/VyrApp.h"
#include "win32/MessageBoxResponder.h"

namespace tablespage_test {

using koltcomponent::Engine;
using koltcomponent::EnvOr;
using Binding = std::pair<LONG, LONG>;

class TablesPageTest : public ::testing::TestWithParam<Engine> {
protected:
  void SetUp() override {
    if (pg() && !koltcomponent::PostgresAvailable()) GTEST_SKIP() << "ORLUND_PG_HOST is not set";
    CModalResponder::Install([](const CString& what) { ADD_FAILURE() << what.GetString(); });
    ResetMessageBoxes();
    SetUnexpectedMessageBoxHandler([](const std::string& what) { ADD_FAILURE() << what; });
    KoltRegisterFactories();
    m_config = std::make_unique<ScopedConfigDir>();
    static std::atomic<int> counter{0};
    char owner[16];
    std::snprintf(owner, sizeof owner, "P%05d%02d", int(::getpid() % 100000), int(++counter % 100));
    m_owner = owner;
    const std::string dir = m_config->Dir();
    std::string location = dir + "/data";
    if (pg()) {
      location = "host=" + EnvOr("ORLUND_PG_HOST", "127.0.0.1") + " port=" + EnvOr("ORLUND_PG_PORT", "5432") +
                 " dbname=" + EnvOr("ORLUND_PG_DB", "postgres") + " user=" + EnvOr("ORLUND_PG_USER", "postgres");
      if (!EnvOr("ORLUND_PG_PASSWORD", "").empty()) location += " password=" + EnvOr("ORLUND_PG_PASSWORD", "");
    }
    std::filesystem::create_directories(dir + "/data");
    const std::string path = dir + "/servers.def";
    std::ofstream(path) << "[server T1]\ndriver = " << (pg() ? "postgres" : "sqlite") << "\nlocation = " << location
                        << "\n";
    m_app = std::make_unique<CVyrApp>();
    m_app->m_pEnterprise = new CKoltEnterprise;
    ASSERT_TRUE(m_app->m_pEnterprise->m_dispatch.CreateDispatch(KoltDispatch::kEnterpriseProgId));
    m_app->m_pEnterprise->m_dispatch.SetServerDefinitionFile(path.c_str());
    ASSERT_TRUE(m_app->m_pEnterprise->CheckStartupError()) << m_app->m_pEnterprise->m_error.m_strError;
    if (pg()) Exec("CREATE SCHEMA " + m_owner);
    Exec("CREATE TABLE " + m_owner + ".DEPT (DNO INTEGER NOT NULL PRIMARY KEY, DNAME VARCHAR(20))");
    Exec("CREATE TABLE " + m_owner + ".EMP (ENO INTEGER NOT NULL PRIMARY KEY, ENAME VARCHAR(20), DNO INTEGER)");
    Exec("CREATE TABLE " + m_owner + ".PROJ (PNO INTEGER NOT NULL, PNAME VARCHAR(20), PBUDGET INTEGER)");
    ASSERT_TRUE(m_app->GetServerConnection("T1", TRUE)->Commit());
    MakeForm();
  }

  void TearDown() override {
    if (IsSkipped()) return;
    CloseSheet();
    m_doc.reset();
    if (m_app) {
      if (pg()) {
        Exec("DROP SCHEMA " + m_owner + " CASCADE");
        m_app->GetServerConnection("T1", TRUE)->Commit();
      }
      m_app->ExitInstance();
      m_app.reset();
    }
    m_config.reset();
    EXPECT_EQ(CModalResponder::Pending(), 0);
    CModalResponder::Uninstall();
    EXPECT_EQ(PendingMessageBoxes(), 0u) << "expected message boxes were not shown";
    SetUnexpectedMessageBoxHandler(nullptr);
    ResetMessageBoxes();
    AfxPumpMessages();
  }

  bool pg() const { return GetParam() == Engine::Postgres; }
  std::string Q(const char* table) const { return m_owner + "." + table; }

  void Exec(const std::string& sql) {
    CKoltConnection* conn = m_app->GetServerConnection("T1", TRUE);
    ASSERT_NE(conn, nullptr);
    std::unique_ptr<CKoltStatement> st(conn->NewStatement());
    ASSERT_TRUE(st);
    st->m_dispatch.SetSqlText(sql.c_str());
    ASSERT_TRUE(st->Execute()) << sql << ": " << st->m_error.m_strError.GetString();
  }

  // What another program does to the server: its own component, server
  // object and connection, committed.
  void ExecElsewhere(const std::string& sql) {
    CKoltEnterprise other;
    ASSERT_TRUE(other.m_dispatch.CreateDispatch(KoltDispatch::kEnterpriseProgId));
    other.m_dispatch.SetServerDefinitionFile((m_config->Dir() + "/servers.def").c_str());
    std::unique_ptr<CKoltServer> server(other.GetServer("T1"));
    ASSERT_TRUE(server);
    std::unique_ptr<CKoltConnection> conn(server->NewConnection());
    ASSERT_TRUE(conn && conn->Connect());
    std::unique_ptr<CKoltStatement> st(conn->NewStatement());
    ASSERT_TRUE(st);
    st->m_dispatch.SetSqlText(sql.c_str());
    ASSERT_TRUE(st->Execute()) << sql << ": " << st->m_error.m_strError.GetString();
    ASSERT_TRUE(conn->Commit());
    st.reset();
    conn->Disconnect();
  }

  // The form: DEPT (primary), EMP and PROJ; E1 on DEPT.DNAME, E2 on
  // EMP.ENAME, check box C3 on PROJ.PNO, E4 on PROJ.PNAME and E5 on
  // PROJ.PBUDGET; joins DEPT-EMP, DEPT-PROJ, EMP-PROJ, PROJ.PNAME-EMP and
  // PROJ.PBUDGET-EMP;
  // sorts on EMP, PROJ.PNAME, DEPT; a rule on E4.
  void MakeForm() {
    m_doc = std::make_unique<CVyrDoc>();
    m_doc->m_bAutoDelete = FALSE;
    std::unique_ptr<CKoltServer> server(m_app->m_pEnterprise->GetServer("T1"));
    ASSERT_TRUE(server);
    server->m_dispatch.m_lpDispatch->AddRef();
    CPanelAttributes& panel = m_doc->GetPanelRecord();
    panel.SetServerObject(new IAServer(server->m_dispatch.m_lpDispatch, TRUE));
    for (const char* table : {"DEPT", "EMP", "PROJ"}) {
      CTable* pTable = vyr::CPanelTablesPg::CreateTable(m_owner.c_str(), table, m_doc.get());
      ASSERT_TRUE(pTable) << table;
      panel.AddTable(pTable);
    }
    panel.GetTableAt(0)->SetPrimary(TRUE);
    panel.SetPrimaryTable(panel.GetTableAt(0));
    auto join = [&](LONG lt, SHORT lc, LONG rt, SHORT rc) {
      auto* j = new CJoinCondition;
      j->m_nLeftTable = lt, j->m_nLeftColumn = lc, j->m_nRightTable = rt, j->m_nRightColumn = rc;
      panel.GetJoinConditions().Add(j);
    };
    join(0, 0, 1, 2);
    join(0, 0, 2, 0);
    join(1, 0, 2, 0);
    join(2, 1, 1, 1);
    join(2, 2, 1, 0);
    auto sort = [&](LONG t, SHORT c) {
      auto* s = new CSortCondition;
      s->m_nTable = t, s->m_nColumn = c;
      panel.GetSortConditions().Add(s);
    };
    sort(1, 1);
    sort(2, 1);
    sort(0, 1);
    struct Control {
      int nId;
      const char* name;
      bool bCheck;
      Binding binding;
    };
    for (const Control& c : {Control{1, "E1", false, {0, 1}}, Control{2, "E2", false, {1, 1}},
                             Control{3, "C3", true, {2, 0}}, Control{4, "E4", false, {2, 1}},
                             Control{5, "E5", false, {2, 2}}}) {
      CCorvelOb* pOb = nullptr;
      CFormCtrl* pCtrl = nullptr;
      if (c.bCheck) {
        auto* pCheck = new vyr::CVwCheck;
        pCtrl = new CCheckBoxCtrl;
        pCheck->SetCtrl(pCtrl);
        pOb = pCheck;
      } else {
        auto* pEdit = new vyr::CVwEdit;
        pCtrl = new CTextBoxCtrl;
        pEdit->SetCtrl(pCtrl);
        pOb = pEdit;
      }
      pCtrl->SetControlID(c.nId);
      pCtrl->GetAttributes()->SetColumnBinding(CColumnBinding{c.binding.first, c.binding.second});
      pOb->SetCode(c.name, -1);
      m_doc->GetObArray().Add(pOb);
    }
    auto* pRule = new CRuleNoBlanksOb;
    pRule->SetTargetId(4);
    m_doc->GetRuleGroup().AddItem(pRule);
    m_doc->GetRuleGroup().SetOwner(m_doc.get());
  }

  // A button that launches the large object of a column: its LOB settings
  // name the column.
  CActionBtnAttributes& AddLobButton(int nId, const char* name, Binding binding) {
    auto* pButton = new vyr::CVwBtn;
    auto* pCtrl = new CActionBtnCtrl;
    pButton->SetCtrl(pCtrl);
    pCtrl->SetControlID(nId);
    CActionBtnAttributes& action = pCtrl->GetRecord();
    action.m_strAction = "LOB";
    for (const char* text : {"txt", "", "0", "0"}) action.m_secondList.Add(text);
    action.SetColumnBinding({binding.first, binding.second});
    pButton->SetCode(name, -1);
    m_doc->GetObArray().Add(pButton);
    return action;
  }
  // The column a LOB button launches, as its settings keep it.
  static std::vector<std::string> LobSettings(CActionBtnAttributes& action) {
    return {action.m_secondList[2].GetString(), action.m_secondList[3].GetString()};
  }

  // The sheet with the tables page on a working copy of the form's panel.
  vyr::CPanelTablesPg& OpenSheet() {
    CloseSheet();
    m_copy = std::make_unique<CPanelAttributes>();
    *m_copy = m_doc->GetPanelRecord();
    m_nTables = m_copy->GetTableCount();
    m_page = std::make_unique<vyr::CPanelTablesPg>();
    m_page->m_pPanel = m_copy.get();
    m_page->m_pDoc = m_doc.get();
    m_page->m_pTableCount = &m_nTables;
    m_sheet = std::make_unique<CPropertySheet>("表單屬性");
    m_sheet->AddPage(m_page.get());
    EXPECT_TRUE(m_sheet->Create());
    AfxPumpMessages();
    Check();
    return *m_page;
  }
  void CloseSheet() {
    if (m_sheet && m_sheet->m_hWnd) m_sheet->DestroyWindow();
    m_sheet.reset();
    m_page.reset();
    m_copy.reset();
  }

  // The page, its list, the working panel and the pending bindings agree.
  void Check() {
    ASSERT_TRUE(m_page && m_copy);
    CPanelAttributes& panel = *m_copy;
    const int nTables = panel.GetTableCount();
    EXPECT_EQ(m_page->m_listTables.GetCount(), nTables);
    EXPECT_EQ(m_nTables, nTables);
    int nPrimary = 0;
    for (int i = 0; i < nTables; ++i) {
      CTable* pTable = panel.GetTableAt(i);
      EXPECT_EQ(m_page->m_listTables.GetItemDataPtr(i), pTable) << i;
      CString text;
      m_page->m_listTables.GetText(i, text);
      EXPECT_STREQ(text, panel.GetTableLabel(i));
      if (pTable->IsPrimary()) ++nPrimary;
      for (INT_PTR k = 0; k < m_page->m_arrRemoved.GetSize(); ++k) EXPECT_NE(m_page->m_arrRemoved[k], pTable);
    }
    if (CTable* pPrimary = panel.GetPrimaryTable()) {
      EXPECT_EQ(nPrimary, 1);
      EXPECT_EQ(panel.GetTableAt(panel.GetPrimaryTableIndex()), pPrimary);
      EXPECT_STREQ(m_page->m_strPrimary, panel.GetTableLabel(panel.GetPrimaryTableIndex()));
    } else {
      EXPECT_EQ(nPrimary, 0);
      EXPECT_EQ(panel.GetPrimaryTableIndex(), -1);
    }
    auto columns = [&](LONG t) { return int(panel.GetTableAt(int(t))->GetColumns()->GetCount()); };
    for (CObject* p : panel.GetJoinConditions()) {
      auto* j = static_cast<CJoinCondition*>(p);
      ASSERT_TRUE(j->m_nLeftTable >= 0 && j->m_nLeftTable < nTables && j->m_nRightTable >= 0 && j->m_nRightTable < nTables);
      EXPECT_LT(j->m_nLeftColumn, columns(j->m_nLeftTable));
      EXPECT_LT(j->m_nRightColumn, columns(j->m_nRightTable));
    }
    for (CObject* p : panel.GetSortConditions()) {
      auto* s = static_cast<CSortCondition*>(p);
      ASSERT_TRUE(s->m_nTable >= 0 && s->m_nTable < nTables);
      EXPECT_LT(s->m_nColumn, columns(s->m_nTable));
    }
    const auto controls = m_page->BoundControls();
    for (size_t i = 0; i < controls.size(); ++i) {
      const CColumnBinding b = m_page->CurrentBinding(i, controls[i]);
      if (b.nTableIndex < 0) {
        EXPECT_EQ(b.nColumnIndex, -1);
        continue;
      }
      ASSERT_LT(b.nTableIndex, nTables);
      EXPECT_LT(b.nColumnIndex, columns(b.nTableIndex));
    }
  }

  // Each control's binding as the page holds it, and as the form holds it.
  std::vector<Binding> PageBindings() {
    std::vector<Binding> out;
    const auto controls = m_page->BoundControls();
    for (size_t i = 0; i < controls.size(); ++i) {
      const CColumnBinding b = m_page->CurrentBinding(i, controls[i]);
      out.push_back({b.nTableIndex, b.nColumnIndex});
    }
    return out;
  }
  std::vector<Binding> FormBindings() {
    std::vector<Binding> out;
    for (INT_PTR i = 0; i < m_doc->GetObCount(); ++i) {
      const CColumnBinding* b = m_doc->GetControlColumnBinding(m_doc->GetOb(i));
      out.push_back(b ? Binding{b->nTableIndex, b->nColumnIndex} : Binding{-9, -9});
    }
    return out;
  }
  static std::vector<std::vector<LONG>> Joins(CPanelAttributes& panel) {
    std::vector<std::vector<LONG>> out;
    for (CObject* p : panel.GetJoinConditions()) {
      auto* j = static_cast<CJoinCondition*>(p);
      out.push_back({j->m_nLeftTable, j->m_nLeftColumn, j->m_nRightTable, j->m_nRightColumn});
    }
    return out;
  }
  static std::vector<Binding> Sorts(CPanelAttributes& panel) {
    std::vector<Binding> out;
    for (CObject* p : panel.GetSortConditions()) {
      auto* s = static_cast<CSortCondition*>(p);
      out.push_back({s->m_nTable, s->m_nColumn});
    }
    return out;
  }
  std::vector<std::string> ListedTables() const {
    std::vector<std::string> out;
    for (int i = 0; i < m_page->m_listTables.GetCount(); ++i) {
      CString text;
      m_page->m_listTables.GetText(i, text);
      out.push_back(text.GetString());
    }
    return out;
  }
  static std::vector<std::string> Tables(CPanelAttributes& panel) {
    std::vector<std::string> out;
    for (int i = 0; i < panel.GetTableCount(); ++i) {
      CString name;
      panel.GetTableAt(i)->GetQualifiedName(name);
      out.push_back(name.GetString());
    }
    return out;
  }
  std::vector<BYTE> FormBytes() {
    CByteArray bytes;
    m_doc->StoreArchive(bytes);
    return std::vector<BYTE>(bytes.GetData(), bytes.GetData() + bytes.GetSize());
  }

  void Press(int id) {
    m_page->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), LPARAM(m_page->GetDlgItem(id)->m_hWnd));
  }
  void Select(int nEntry) {
    m_page->m_listTables.SetCurSel(nEntry);
    m_page->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_VYR_TABLES_LIST, LBN_SELCHANGE),
                        LPARAM(m_page->m_listTables.m_hWnd));
  }
  void Keep(const char* name) {
    if (const QString dir = qEnvironmentVariable("ORLUND_SCREENSHOT_DIR"); !dir.isEmpty())
      m_sheet->GetQWidget()->grab().save(dir + "/" + name);
  }

  std::unique_ptr<ScopedConfigDir> m_config;
  std::unique_ptr<CVyrApp> m_app;
  std::unique_ptr<CVyrDoc> m_doc;
  std::unique_ptr<CPanelAttributes> m_copy;
  std::unique_ptr<vyr::CPanelTablesPg> m_page;
  std::unique_ptr<CPropertySheet> m_sheet;
  int m_nTables = 0;
  std::string m_owner;
};

// Deleting the middle one of three tables: its joins and sorts go, the
// others follow the tables down; controls of the deleted table are unbound
// (the check box too), those of the third move to index 1; OK writes it
// all into the form.
TEST_P(TablesPageTest, DeletingATableKeepsBindingsJoinsAndSortsInStep) {
  vyr::CPanelTablesPg& page = OpenSheet();
  EXPECT_STREQ(page.m_strPrimary, Q("DEPT").c_str());
  Keep("vyr-tables-page.png");
  EXPECT_TRUE(page.m_btnSetPrimary.IsWindowEnabled());
  Select(1);
  EXPECT_TRUE(page.m_btnDelete.IsWindowEnabled());
  ExpectMessageBox(IDNO, "刪除此表格，會自動刪除與此表格相關的所有結合與排序條件。");
  Press(IDC_VYR_TABLES_DELETE);
  EXPECT_EQ(m_copy->GetTableCount(), 3);
  ExpectMessageBox(IDYES, "刪除此表格");
  Press(IDC_VYR_TABLES_DELETE);
  Check();
  EXPECT_EQ(Tables(*m_copy), (std::vector<std::string>{Q("DEPT"), Q("PROJ")}));
  EXPECT_EQ(Joins(*m_copy), (std::vector<std::vector<LONG>>{{0, 0, 1, 0}}));
  EXPECT_EQ(Sorts(*m_copy), (std::vector<Binding>{{1, 1}, {0, 1}}));
  EXPECT_EQ(PageBindings(), (std::vector<Binding>{{0, 1}, {-1, -1}, {1, 0}, {1, 1}, {1, 2}}));
  // Nothing reaches the form before OK.
  EXPECT_EQ(FormBindings(), (std::vector<Binding>{{0, 1}, {1, 1}, {2, 0}, {2, 1}, {2, 2}}));
  EXPECT_EQ(m_doc->GetPanelRecord().GetTableCount(), 3);
  page.OnOK();
  EXPECT_EQ(Tables(m_doc->GetPanelRecord()), (std::vector<std::string>{Q("DEPT"), Q("PROJ")}));
  EXPECT_EQ(Joins(m_doc->GetPanelRecord()), (std::vector<std::vector<LONG>>{{0, 0, 1, 0}}));
  EXPECT_EQ(FormBindings(), (std::vector<Binding>{{0, 1}, {-1, -1}, {1, 0}, {1, 1}, {1, 2}}));
  EXPECT_EQ(m_doc->GetPanelRecord().GetPrimaryTableIndex(), 0);
  EXPECT_EQ(page.m_arrRemoved.GetSize(), 0);
}

// A button that launches a large object follows its table down when an
// earlier table is deleted, and loses its column with its own table; so
// does each launch among the steps of a button's multiple action, nested
// or not, beside steps that launch nothing.
TEST_P(TablesPageTest, ALargeObjectButtonFollowsItsTable) {
  CActionBtnAttributes& onProj = AddLobButton(6, "L6", {2, 2});
  CActionBtnAttributes& onEmp = AddLobButton(7, "L7", {1, 0});
  CActionBtnAttributes& multi = AddLobButton(8, "M8", {-1, -1});
  multi.m_strAction = "多重";
  multi.m_secondList.RemoveAll();
  auto lobStep = [](Binding binding) {
    auto* step = new CActionBtnAttributes;
    step->m_strAction = "LOB";
    for (const char* text : {"txt", "", "0", "0"}) step->m_secondList.Add(text);
    step->SetColumnBinding({binding.first, binding.second});
    return step;
  };
  auto* search = new CActionBtnAttributes;
  search->m_strAction = "搜尋";
  CActionBtnAttributes* stepOnProj = lobStep({2, 1});
  auto* inner = new CActionBtnAttributes;
  inner->m_strAction = "多重";
  CActionBtnAttributes* stepOnEmp = lobStep({1, 2});
  CActionBtnAttributes* stepOnDept = lobStep({0, 1});
  for (CActionBtnAttributes* a : {stepOnEmp, stepOnDept}) inner->AddSubAction(a);
  for (CActionBtnAttributes* a : {search, stepOnProj, inner}) multi.AddSubAction(a);
  vyr::CPanelTablesPg& page = OpenSheet();
  Select(1);
  ExpectMessageBox(IDYES, "刪除此表格");
  Press(IDC_VYR_TABLES_DELETE);
  Check();
  EXPECT_EQ(LobSettings(onProj), (std::vector<std::string>{"2", "2"})) << "nothing reaches the form before OK";
  EXPECT_EQ(LobSettings(*stepOnProj), (std::vector<std::string>{"2", "1"}));
  page.OnOK();
  EXPECT_EQ(LobSettings(onProj), (std::vector<std::string>{"1", "2"}));
  EXPECT_EQ(*onProj.GetColumnBinding(), (CColumnBinding{1, 2}));
  EXPECT_EQ(LobSettings(onEmp), (std::vector<std::string>{"-1", "-1"}));
  EXPECT_FALSE(onEmp.GetColumnBinding()->IsBound());
  EXPECT_EQ(LobSettings(*stepOnProj), (std::vector<std::string>{"1", "1"}));
  EXPECT_EQ(*stepOnProj->GetColumnBinding(), (CColumnBinding{1, 1}));
  EXPECT_EQ(LobSettings(*stepOnEmp), (std::vector<std::string>{"-1", "-1"}));
  EXPECT_EQ(LobSettings(*stepOnDept), (std::vector<std::string>{"0", "1"}));
  EXPECT_TRUE(search->m_secondList.IsEmpty());
  // The launches that lost their column keep the form from being stored,
  // named by their buttons.
  const std::string broken = m_doc->DescribeBrokenBindings().GetString();
  EXPECT_NE(broken.find("控制項 L7："), std::string::npos) << broken;
  EXPECT_NE(broken.find("控制項 M8："), std::string::npos) << broken;
  EXPECT_EQ(broken.find("L6"), std::string::npos) << broken;
}

// A refresh of a table whose columns moved and lost one: every join and
// sort on the table follows its column, whether a control shows it or
// not; those on the lost column go, and the report says so; a LOB
// button follows its column too.
TEST_P(TablesPageTest, RefreshMovesEveryJoinAndSortOfTheTable) {
  CActionBtnAttributes& lob = AddLobButton(6, "L6", {1, 0});
  Exec("DROP TABLE " + Q("EMP"));
  Exec("CREATE TABLE " + Q("EMP") + " (ENAME VARCHAR(20), ENO INTEGER NOT NULL PRIMARY KEY, EXTRA INTEGER)");
  ASSERT_TRUE(m_app->GetServerConnection("T1", TRUE)->Commit());
  vyr::CPanelTablesPg& page = OpenSheet();
  Select(1);
  CString report;
  CModalResponder::ExpectDialog(IDD_VYR_REFRESH_FORM, [&](CDialog& d) {
    d.GetDlgItemText(IDC_VYR_REFRESH_CHANGES, report);
    if (const QString dir = qEnvironmentVariable("ORLUND_SCREENSHOT_DIR"); !dir.isEmpty())
      d.GetQWidget()->grab().save(dir + "/vyr-refresh-moved-columns.png");
  }, IDOK);
  Press(IDC_VYR_TABLES_REFRESH);
  Check();
  EXPECT_NE(std::string(report.GetString()).find("直欄 DNO 已修改、刪除或更名。此直欄已用在\r\n-結合條件。"),
            std::string::npos)
      << report.GetString();
  // EMP: ENO 0 -> 1, ENAME 1 -> 0, DNO gone.
  EXPECT_EQ(Joins(*m_copy), (std::vector<std::vector<LONG>>{{0, 0, 2, 0}, {1, 1, 2, 0}, {2, 1, 1, 0}, {2, 2, 1, 1}}));
  EXPECT_EQ(Sorts(*m_copy), (std::vector<Binding>{{1, 0}, {2, 1}, {0, 1}}));
  EXPECT_EQ(PageBindings(), (std::vector<Binding>{{0, 1}, {1, 0}, {2, 0}, {2, 1}, {2, 2}, {1, 1}}));
  page.OnOK();
  EXPECT_EQ(Joins(m_doc->GetPanelRecord()),
            (std::vector<std::vector<LONG>>{{0, 0, 2, 0}, {1, 1, 2, 0}, {2, 1, 1, 0}, {2, 2, 1, 1}}));
  EXPECT_EQ(Sorts(m_doc->GetPanelRecord()), (std::vector<Binding>{{1, 0}, {2, 1}, {0, 1}}));
  EXPECT_EQ(LobSettings(lob), (std::vector<std::string>{"1", "1"}));
  EXPECT_EQ(m_doc->GetRuleGroup().GetItems().GetSize(), 1) << "the rule's column stayed";
}

// Deleting the primary table asks twice; the page cannot be left without
// a primary table; the one table left becomes primary.
TEST_P(TablesPageTest, DeletingThePrimaryTable) {
  vyr::CPanelTablesPg& page = OpenSheet();
  Select(0);
  ExpectMessageBox(IDYES, "刪除此表格");
  ExpectMessageBox(IDNO, "您確定要刪除主要表格嗎？");
  Press(IDC_VYR_TABLES_DELETE);
  EXPECT_EQ(m_copy->GetTableCount(), 3);
  ExpectMessageBox(IDYES, "刪除此表格");
  ExpectMessageBox(IDYES, "您確定要刪除主要表格嗎？");
  Press(IDC_VYR_TABLES_DELETE);
  Check();
  EXPECT_EQ(Tables(*m_copy), (std::vector<std::string>{Q("EMP"), Q("PROJ")}));
  EXPECT_STREQ(page.m_strPrimary, "");
  ExpectMessageBox(IDOK, "請選取要當成主要表格編輯的表格。");
  EXPECT_FALSE(page.OnKillActive());

  Select(1);
  ExpectMessageBox(IDYES, "刪除此表格");
  Press(IDC_VYR_TABLES_DELETE);
  Check();
  EXPECT_EQ(Tables(*m_copy), (std::vector<std::string>{Q("EMP")}));
  EXPECT_STREQ(page.m_strPrimary, Q("EMP").c_str());
  EXPECT_TRUE(m_copy->GetTableAt(0)->IsPrimary());
  EXPECT_TRUE(page.OnKillActive());
  EXPECT_EQ(PageBindings(), (std::vector<Binding>{{-1, -1}, {0, 1}, {-1, -1}, {-1, -1}, {-1, -1}}));
  EXPECT_TRUE(Joins(*m_copy).empty());
  EXPECT_EQ(Sorts(*m_copy), (std::vector<Binding>{{0, 1}}));
  EXPECT_EQ(page.m_arrRemoved.GetSize(), 2 + 5 + 2);
}

// Tables typed in the Add table dialog are read from the server in upper
// case; the first of a form becomes primary, a second one asks for joins;
// a table the server does not know is not added; the object list adds
// tables while it stays open.
TEST_P(TablesPageTest, AddingTablesTypedOrFromTheObjectList) {
  vyr::CPanelTablesPg& page = OpenSheet();
  // Start from a form without tables.
  for (int i = 0; i < 3; ++i) {
    Select(0);
    ExpectMessageBox(IDYES, "刪除此表格");
    if (i != 1) ExpectMessageBox(IDYES, "您確定要刪除主要表格嗎？");
    Press(IDC_VYR_TABLES_DELETE);
    Check();
  }
  EXPECT_STREQ(page.m_strPrimary, "");
  EXPECT_FALSE(page.m_btnSetPrimary.IsWindowEnabled());
  std::string lower = m_owner;
  for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));

  CModalResponder::ExpectDialog(IDD_VYR_ADD_TABLE, [&](CDialog& d) {
    d.SetDlgItemText(IDC_VYR_FORM_OWNER, lower.c_str());
    d.SetDlgItemText(IDC_VYR_FORM_NAME, "");
    ExpectMessageBox(IDOK, "您必須輸入擁有者及名稱以指定表格。");
    d.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), LPARAM(d.GetDlgItem(IDOK)->m_hWnd));
    EXPECT_TRUE(d.IsWindowVisible());
    d.SetDlgItemText(IDC_VYR_FORM_NAME, "emp");
    d.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), LPARAM(d.GetDlgItem(IDOK)->m_hWnd));
  }, IDCANCEL);
  Press(IDC_VYR_TABLES_ADD);
  Check();
  EXPECT_EQ(Tables(*m_copy), (std::vector<std::string>{Q("EMP")}));
  EXPECT_STREQ(page.m_strPrimary, Q("EMP").c_str());
  EXPECT_EQ(m_copy->GetTableAt(0)->GetColumns()->GetCount(), 3);

  CModalResponder::ExpectDialog(IDD_VYR_ADD_TABLE, [&](CDialog& d) {
    d.SetDlgItemText(IDC_VYR_FORM_OWNER, lower.c_str());
    d.SetDlgItemText(IDC_VYR_FORM_NAME, "nosuch");
    d.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), LPARAM(d.GetDlgItem(IDOK)->m_hWnd));
  }, IDCANCEL);
  ExpectMessageBox(IDOK);
  Press(IDC_VYR_TABLES_ADD);
  Check();
  EXPECT_EQ(m_copy->GetTableCount(), 1);

  // List... hands over to the object list, which adds each table chosen.
  CModalResponder::ExpectDialog(IDD_VYR_ADD_TABLE, [&](CDialog& d) {
    d.SetDlgItemText(IDC_VYR_FORM_OWNER, m_owner.c_str());
    d.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_VYR_ADD_TABLE_LIST, BN_CLICKED),
                  LPARAM(d.GetDlgItem(IDC_VYR_ADD_TABLE_LIST)->m_hWnd));
  }, IDCANCEL);
  CModalResponder::ExpectDialog(IDD_VYR_OBJECT_LIST, [&](CDialog& d) {
    auto& list = dynamic_cast<vyr::CObjectListDlg&>(d);
    ASSERT_EQ(list.m_list.GetItemCount(), 3);
    SelectListItem(list.m_list, 0);
    ExpectMessageBox(IDOK, "當表單中所使用的表格不只一個時，您應指定結合條件。");
    list.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), LPARAM(list.m_btnOK.m_hWnd));
    SelectListItem(list.m_list, 2);
    ExpectMessageBox(IDOK, "結合條件");
    list.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), LPARAM(list.m_btnOK.m_hWnd));
  }, IDCANCEL);
  Press(IDC_VYR_TABLES_ADD);
  Check();
  EXPECT_EQ(Tables(*m_copy), (std::vector<std::string>{Q("EMP"), Q("DEPT"), Q("PROJ")}));

  Select(1);
  Press(IDC_VYR_TABLES_SET_PRIMARY);
  Check();
  EXPECT_STREQ(page.m_strPrimary, Q("DEPT").c_str());
  page.OnOK();
  EXPECT_EQ(Tables(m_doc->GetPanelRecord()), (std::vector<std::string>{Q("EMP"), Q("DEPT"), Q("PROJ")}));
  EXPECT_EQ(m_doc->GetPanelRecord().GetPrimaryTableIndex(), 1);
  // The controls bound to deleted tables stay unbound.
  EXPECT_EQ(FormBindings(), (std::vector<Binding>{{-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}}));
}

// Cancel after adding, deleting, making primary and refreshing leaves the
// form's bytes as they were; the page frees what it took out either way.
TEST_P(TablesPageTest, CancelLeavesTheFormAsItWas) {
  const std::vector<BYTE> before = FormBytes();
  vyr::CPanelTablesPg& page = OpenSheet();
  ExpectMessageBox(IDOK, "結合條件");
  page.AddTable(m_owner.c_str(), "EMP");
  Check();
  Select(3);
  Press(IDC_VYR_TABLES_SET_PRIMARY);
  Select(1);
  ExpectMessageBox(IDYES, "刪除此表格");
  Press(IDC_VYR_TABLES_DELETE);
  Check();
  Select(0);
  ExpectMessageBox(IDOK, "尚未修改過表格");
  Press(IDC_VYR_TABLES_REFRESH);
  Check();
  page.OnCancel();
  CloseSheet();
  EXPECT_EQ(FormBytes(), before);
}

// A table added a second time (a self-join) is listed by use: the later use
// carries the name the user program gives it, which follows its position
// when an earlier table goes, in the list and in the primary box alike.
TEST_P(TablesPageTest, ASelfJoinedTableIsListedByUse) {
  vyr::CPanelTablesPg& page = OpenSheet();
  ExpectMessageBox(IDOK, "結合條件");
  page.AddTable(m_owner.c_str(), "EMP");
  Check();
  EXPECT_EQ(ListedTables(), (std::vector<std::string>{Q("DEPT"), Q("EMP"), Q("PROJ"), Q("EMP") + " (T4)"}));
  Select(3);
  Press(IDC_VYR_TABLES_SET_PRIMARY);
  EXPECT_STREQ(page.m_strPrimary, (Q("EMP") + " (T4)").c_str());
  Keep("vyr-tables-self-join.png");
  Select(0);
  ExpectMessageBox(IDYES, "刪除此表格");
  Press(IDC_VYR_TABLES_DELETE);
  Check();
  EXPECT_EQ(ListedTables(), (std::vector<std::string>{Q("EMP"), Q("PROJ"), Q("EMP") + " (T3)"}));
  EXPECT_STREQ(page.m_strPrimary, (Q("EMP") + " (T3)").c_str());
  // The first use goes: the other is the table's only use, named plainly.
  Select(0);
  ExpectMessageBox(IDYES, "刪除此表格");
  Press(IDC_VYR_TABLES_DELETE);
  Check();
  EXPECT_EQ(ListedTables(), (std::vector<std::string>{Q("PROJ"), Q("EMP")}));
  EXPECT_STREQ(page.m_strPrimary, Q("EMP").c_str());
  page.OnOK();
  EXPECT_EQ(Tables(m_doc->GetPanelRecord()), (std::vector<std::string>{Q("PROJ"), Q("EMP")}));
}

// A refresh after a column was dropped lists what goes with it; declining
// changes nothing; confirming unbinds the column's control, removes its
// joins, sorts and rule, keeps a moved column's control on it, and OK
// writes it into the form.
TEST_P(TablesPageTest, RefreshFollowsADroppedColumn) {
  Exec("ALTER TABLE " + Q("PROJ") + " DROP COLUMN PNAME");
  ASSERT_TRUE(m_app->GetServerConnection("T1", TRUE)->Commit());
  vyr::CPanelTablesPg& page = OpenSheet();
  const auto joins = Joins(*m_copy);
  const auto sorts = Sorts(*m_copy);
  Select(2);
  CString report;
  CModalResponder::ExpectDialog(IDD_VYR_REFRESH_FORM, [&](CDialog& d) { d.GetDlgItemText(IDC_VYR_REFRESH_CHANGES, report); },
                                IDCANCEL);
  Press(IDC_VYR_TABLES_REFRESH);
  Check();
  EXPECT_NE(std::string(report.GetString()).find("已刪除 " + Q("PROJ") + " 中的 1 直欄；"), std::string::npos)
      << report.GetString();
  EXPECT_NE(std::string(report.GetString()).find("直欄 PNAME 已修改、刪除或更名。此直欄已連結至 E4 表單物件且已用在\r\n"
                                                 "-結合條件；\r\n-排序條件；\r\n-規則。"),
            std::string::npos)
      << report.GetString();
  EXPECT_EQ(Joins(*m_copy), joins);
  EXPECT_EQ(Sorts(*m_copy), sorts);
  EXPECT_EQ(PageBindings(), (std::vector<Binding>{{0, 1}, {1, 1}, {2, 0}, {2, 1}, {2, 2}}));

  CModalResponder::ExpectDialog(IDD_VYR_REFRESH_FORM, [&](CDialog& d) {
    if (const QString dir = qEnvironmentVariable("ORLUND_SCREENSHOT_DIR"); !dir.isEmpty())
      d.GetQWidget()->grab().save(dir + "/vyr-refresh-form.png");
  }, IDOK);
  Press(IDC_VYR_TABLES_REFRESH);
  Check();
  EXPECT_EQ(m_copy->GetTableAt(2)->GetColumns()->GetCount(), 2);
  EXPECT_EQ(Joins(*m_copy), (std::vector<std::vector<LONG>>{{0, 0, 1, 2}, {0, 0, 2, 0}, {1, 0, 2, 0}, {2, 1, 1, 0}}));
  EXPECT_EQ(Sorts(*m_copy), (std::vector<Binding>{{1, 1}, {0, 1}}));
  EXPECT_EQ(PageBindings(), (std::vector<Binding>{{0, 1}, {1, 1}, {2, 0}, {-1, -1}, {2, 1}}));
  EXPECT_EQ(m_doc->GetRuleGroup().GetItems().GetSize(), 1);
  page.OnOK();
  EXPECT_EQ(FormBindings(), (std::vector<Binding>{{0, 1}, {1, 1}, {2, 0}, {-1, -1}, {2, 1}}));
  EXPECT_TRUE(m_doc->GetRuleGroup().IsEmpty());
  EXPECT_EQ(m_doc->GetPanelRecord().GetTableAt(2)->GetColumns()->GetCount(), 2);
  EXPECT_EQ(Joins(m_doc->GetPanelRecord()),
            (std::vector<std::vector<LONG>>{{0, 0, 1, 2}, {0, 0, 2, 0}, {1, 0, 2, 0}, {2, 1, 1, 0}}));
}

// Refresh reads the table anew: a column another program dropped while the
// designer ran is seen by the next Refresh, after one that found nothing.
TEST_P(TablesPageTest, RefreshSeesWhatAnotherProgramChanged) {
  OpenSheet();
  Select(2);
  ExpectMessageBox(IDOK, "尚未修改過表格");
  Press(IDC_VYR_TABLES_REFRESH);
  EXPECT_EQ(PendingMessageBoxes(), 0u);
  ExecElsewhere("ALTER TABLE " + Q("PROJ") + " DROP COLUMN PNAME");
  CString report;
  CModalResponder::ExpectDialog(IDD_VYR_REFRESH_FORM, [&](CDialog& d) { d.GetDlgItemText(IDC_VYR_REFRESH_CHANGES, report); },
                                IDOK);
  Press(IDC_VYR_TABLES_REFRESH);
  Check();
  EXPECT_NE(std::string(report.GetString()).find("已刪除 " + Q("PROJ") + " 中的 1 直欄；"), std::string::npos)
      << report.GetString();
  EXPECT_EQ(m_copy->GetTableAt(2)->GetColumns()->GetCount(), 2);
}

// Add, delete, make primary and refresh in every order, each sheet ended by
// OK or by Cancel: the page, the working panel and the form stay consistent
// after every step, Cancel leaves the form's bytes as they were and OK
// gives the form the working tables (under the sanitizers: nothing freed
// twice or left behind).
TEST_P(TablesPageTest, EveryOrderOfChangesEndedByOkOrCancel) {
  enum Op { kAdd, kRemove, kPrimary, kRefresh };
  std::vector<int> ops{kAdd, kRemove, kPrimary, kRefresh};
  do {
    for (const bool bOK : {true, false}) {
      SCOPED_TRACE(::testing::PrintToString(ops) + (bOK ? " OK" : " Cancel"));
      const std::vector<BYTE> before = FormBytes();
      vyr::CPanelTablesPg& page = OpenSheet();
      for (const int op : ops) {
        const int nCount = m_copy->GetTableCount();
        switch (op) {
          case kAdd:
            if (nCount >= 1) ExpectMessageBox(IDOK, "結合條件");
            page.AddTable(m_owner.c_str(), "EMP");
            break;
          case kRemove:
            if (nCount == 0) break;
            Select(nCount - 1);
            ExpectMessageBox(IDYES, "刪除此表格");
            if (m_copy->GetTableAt(nCount - 1) == m_copy->GetPrimaryTable()) ExpectMessageBox(IDYES, "主要表格");
            Press(IDC_VYR_TABLES_DELETE);
            break;
          case kPrimary:
            if (nCount == 0) break;
            Select(nCount - 1);
            Press(IDC_VYR_TABLES_SET_PRIMARY);
            break;
          case kRefresh:
            if (nCount == 0) break;
            Select(0);
            ExpectMessageBox(IDOK, "尚未修改過表格");
            Press(IDC_VYR_TABLES_REFRESH);
            break;
        }
        Check();
        ASSERT_FALSE(HasFailure());
      }
      const std::vector<std::string> working = Tables(*m_copy);
      if (bOK) page.OnOK();
      else page.OnCancel();
      EXPECT_EQ(page.m_arrRemoved.GetSize(), 0);
      CloseSheet();
      if (bOK) EXPECT_EQ(Tables(m_doc->GetPanelRecord()), working);
      else EXPECT_EQ(FormBytes(), before);
    }
  } while (std::next_permutation(ops.begin(), ops.end()));
}

INSTANTIATE_TEST_SUITE_P(Engines, TablesPageTest, ::testing::Values(Engine::Sqlite, Engine::Postgres),
                         koltcomponent::EngineName);

}  // namespace tablespage_test
