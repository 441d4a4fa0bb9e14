// The server dialogs' logic and the object lists' catalog sections over
// the database component on each engine, with an application object of
// the test's own as the program host: the servers read by name, the
// default server, the CURRENT SQLID kept for the run and stored per
// server, a stored form's name, and each kind of listing run through the
// section chosen for it.
#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "../foundations/KoltComponentSupport.h"
#include "afx/WinApp.h"
#include "commonui/CatalogSections.h"
#include "commonui/ComponentServers.h"
#include "commonui/ProgramHost.h"
#include "commonui/ServerDialogLogic.h"
#include "formmodel/PanelAttributes.h"
#include "formmodel/Table.h"

namespace server_logic_test {

using koltcomponent::Engine;
using koltcomponent::Outcome;
using koltcomponent::Take;

// A program host that records what the logic sets and answers from maps.
class CHostApp : public CWinApp, public IProgramHost {
public:
  CHostApp() : CWinApp("commonui-test") { SetRegistryKey("QBX"); }
  IAEnterprise* GetEnterprise() const override { return m_pRoot; }
  IAServer* GetServer(LPCTSTR) override { return nullptr; }
  IAConnection* GetServerConnection(LPCTSTR, BOOL) override { return nullptr; }
  void ReleaseServerConnection(IAConnection*, BOOL) override {}
  void ReleaseServer(IAServer*, BOOL) override {}
  void SetServerSqlId(const CString& strServer, const CString& strSqlId) override {
    m_sqlIds[strServer.GetString()] = strSqlId.GetString();
  }
  BOOL FindServerSqlId(const CString& strServer, CString& strSqlId) const override {
    auto it = m_sqlIds.find(strServer.GetString());
    if (it == m_sqlIds.end()) return FALSE;
    strSqlId = it->second.c_str();
    return TRUE;
  }
  CString& GetEnterNullAs() override { return m_strNull; }
  CString& GetDisplayNullAs() override { return m_strNull; }
  IActiveFormView* GetActiveFormView() override { return nullptr; }

  IAEnterprise* m_pRoot = nullptr;
  std::map<std::string, std::string> m_sqlIds;
  CString m_strNull = "-";
};

class ServerLogicTest : public koltcomponent::ComponentTest {
protected:
  void SetUp() override {
    ComponentTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    m_app = std::make_unique<CHostApp>();
    m_app->m_pRoot = &m_root;
  }
  void TearDown() override {
    m_app.reset();
    ComponentTest::TearDown();
  }

  std::unique_ptr<CHostApp> m_app;
};

TEST_P(ServerLogicTest, ServersAreReadByNameAndTheChoiceIsRemembered) {
  ASSERT_EQ(ProgramHost(), static_cast<IProgramHost*>(m_app.get()));
  {
    CServerDriverMap servers;
    CStringArray names;
    ASSERT_EQ(servers.Read(ProgramHost()->GetEnterprise(), names), CServerDriverMap::kRead);
    ASSERT_EQ(names.GetSize(), 2);
    EXPECT_STREQ(names[0], "LOCAL");
    EXPECT_STREQ(names[1], "PG");
    ASSERT_NE(servers.Lookup("PG"), nullptr);
    EXPECT_STREQ(servers.Lookup("PG")->GetName(), "PG");
    EXPECT_EQ(servers.Lookup("NONE"), nullptr);
    EXPECT_EQ(ServerIdentifierQuote(servers.Lookup("LOCAL")), '"');
    CStringArray none;
    EXPECT_EQ(servers.Read(nullptr, none), CServerDriverMap::kNoComponent);
    EXPECT_EQ(none.GetSize(), 0);
  }
  // The walk in the component's order, and its early end.
  std::vector<std::string> walked;
  EXPECT_TRUE(ForEachComponentServer(&m_root, [&](IAServer& server) {
    walked.push_back(server.GetName().GetString());
    return TRUE;
  }));
  EXPECT_EQ(walked, (std::vector<std::string>{"LOCAL", "PG"}));
  EXPECT_FALSE(ForEachComponentServer(&m_root, [](IAServer&) { return FALSE; }));
  EXPECT_FALSE(ForEachComponentServer(nullptr, [](IAServer&) { return TRUE; }));

  EXPECT_STREQ(GetDefaultServer(), "");
  RememberDefaultServer("PG");
  EXPECT_STREQ(GetDefaultServer(), "PG");
}

TEST_P(ServerLogicTest, TheSqlIdIsKeptForTheRunAndStoredWhenAsked) {
  const CString strServer = pg() ? "PG" : "LOCAL";
  CString strSqlId = "unchanged";
  // A server the component does not define has no key: nothing is stored.
  EXPECT_FALSE(SaveStoredSqlId("NOSUCH", "X"));
  EXPECT_FALSE(LoadStoredSqlId("NOSUCH", strSqlId));
  EXPECT_STREQ(strSqlId, "unchanged");

  int bRemember = -1;
  GetSqlIdOfServer(ProgramHost(), strServer, strSqlId, bRemember);
  EXPECT_STREQ(strSqlId, "");
  EXPECT_EQ(bRemember, 0);

  // Stored: shown and marked to remember.
  ApplySqlIdOfServer(ProgramHost(), strServer, "ADMIN1", 1);
  EXPECT_EQ(m_app->m_sqlIds[strServer.GetString()], "ADMIN1");
  EXPECT_STREQ(GetDefaultServer(), strServer);
  ASSERT_TRUE(LoadStoredSqlId(strServer, strSqlId));
  EXPECT_STREQ(strSqlId, "ADMIN1");
  m_app->m_sqlIds.clear();
  GetSqlIdOfServer(ProgramHost(), strServer, strSqlId, bRemember);
  EXPECT_STREQ(strSqlId, "ADMIN1");
  EXPECT_EQ(bRemember, 1);

  // The run's own comes first and is not marked; not remembering leaves
  // the stored one.
  ApplySqlIdOfServer(ProgramHost(), strServer, "RUNONLY", 0);
  GetSqlIdOfServer(ProgramHost(), strServer, strSqlId, bRemember);
  EXPECT_STREQ(strSqlId, "RUNONLY");
  EXPECT_EQ(bRemember, 0);
  ASSERT_TRUE(LoadStoredSqlId(strServer, strSqlId));
  EXPECT_STREQ(strSqlId, "ADMIN1");

  // An empty SQLID is stored as "." and reads back empty.
  ASSERT_TRUE(SaveStoredSqlId(strServer, ""));
  HKEY hKey = nullptr;
  ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "SOFTWARE\\QBX\\KOLT\\Servers\\" + strServer, 0, KEY_READ, &hKey),
            ERROR_SUCCESS);
  char data[16] = {};
  DWORD cb = sizeof data - 1, dwType = 0;
  EXPECT_EQ(RegQueryValueEx(hKey, "SQLID", nullptr, &dwType, reinterpret_cast<BYTE*>(data), &cb), ERROR_SUCCESS);
  RegCloseKey(hKey);
  EXPECT_STREQ(data, ".");
  strSqlId = "x";
  ASSERT_TRUE(LoadStoredSqlId(strServer, strSqlId));
  EXPECT_STREQ(strSqlId, "");
}

TEST_P(ServerLogicTest, AStoredFormIsNamedFromItsPanel) {
  CPanelAttributes panel;
  CTable table;
  table.SetOwner("SALES");
  table.SetName("ORDERS");
  panel.AddPrimaryTable(table);
  panel.SetRestricted(TRUE);
  CServerFormName name;
  ProposeServerFormName(panel, name);
  EXPECT_STREQ(name.strOwner, "SALES");
  EXPECT_STREQ(name.strName, "ORDERS");
  EXPECT_EQ(name.bShare, FALSE);
  name.strName = "";
  EXPECT_FALSE(IsServerFormNameComplete(name));
  name.strName = "ORDERFORM";
  name.strComment = "每日訂單";
  name.bShare = TRUE;
  ASSERT_TRUE(IsServerFormNameComplete(name));
  ApplyServerFormName(panel, name);
  EXPECT_STREQ(panel.GetOwner(), "SALES");
  EXPECT_STREQ(panel.GetName(), "ORDERFORM");
  EXPECT_STREQ(panel.GetRemarks(), "每日訂單");
  EXPECT_FALSE(panel.IsRestricted());
  // A form stored before keeps its own name.
  CServerFormName again;
  ProposeServerFormName(panel, again);
  EXPECT_STREQ(again.strName, "ORDERFORM");
  EXPECT_EQ(again.bShare, TRUE);
  // Without an active form view there is no panel to name.
  EXPECT_EQ(ActiveFormPanel(), nullptr);

  CString strOwner = "sales", strName = "\"Mixed\"";
  NormalizeServerFormNames(strOwner, strName, '"');
  EXPECT_STREQ(strOwner, "SALES");
  EXPECT_STREQ(strName, "Mixed");
}

// Runs a section with its values (texts, the form kind as an integer) and
// gives the owner and name of every row.
std::vector<std::string> RunSection(IAServer& server, IAConnection& connection, const catalog::Section& section,
                                    const std::map<catalog::Role, CString>& values) {
  std::vector<std::string> rows;
  std::unique_ptr<IAStatements> statements(connection.GetStatementsChecked());
  std::unique_ptr<IAStatement> statement(statements->AddChecked());
  const bool bComponents = section.IsComponents();
  statement->SetPackageCollection(
      bComponents ? server.GetPackageCollection(catalog::kComponentCollection, catalog::kComponentToken)
                  : server.GetPackageCollection(catalog::kProductCollection, catalog::kProductToken));
  statement->SetPackageName(section.package);
  statement->SetConsistencyToken(bComponents ? catalog::kComponentToken : catalog::kProductToken);
  statement->SetSectionNumber(section.section);
  IAHostVariables variables(statement->HostVariables(KoltMissingArg()), TRUE);
  for (size_t i = 0; i < section.roles.size(); ++i) {
    Take(variables.Add());
    IAHostVariable variable(statement->HostVariables(COleVariant(LONG(i))), TRUE);
    const COleVariant mode(LONG(2));
    const catalog::Role role = section.roles[i];
    Outcome set = role == catalog::kFormKind ? Take(variable.SetInteger(COleVariant(LONG(catalog::kFormKindFse)), mode))
                                             : Take(variable.SetChar(COleVariant(values.at(role)), mode));
    EXPECT_FALSE(set.error) << set;
  }
  Outcome opened = Take(statement->Open());
  EXPECT_FALSE(opened.error) << "section " << section.section << ": " << opened;
  if (opened.error) return rows;
  for (;;) {
    Outcome fetched = Take(statement->Fetch(COleVariant(LONG(-1))));
    EXPECT_FALSE(fetched.error) << fetched;
    if (fetched.error || fetched.code == 100) break;
    COleVariant owner = statement->GetValueChecked(0), name = statement->GetValueChecked(1);
    owner.ChangeType(VT_BSTR);
    name.ChangeType(VT_BSTR);
    CString strOwner(owner.bstrVal);
    strOwner.TrimRight();
    rows.push_back(std::string(strOwner.GetString()) + "." + CString(name.bstrVal).GetString());
  }
  Take(statement->Close());
  return rows;
}

TEST_P(ServerLogicTest, EachListingRunsTheSectionChosenForIt) {
  Exec("CREATE TABLE " + q("CUST") + " (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(20))");
  Exec("CREATE TABLE " + q("ORDERS") + " (ID INTEGER NOT NULL PRIMARY KEY)");
  Commit();
  const CString owner = m_owner.c_str();
  const short nType = m_server.GetServerType();
  const std::string cust = m_owner + ".CUST", orders = m_owner + ".ORDERS";
  auto has = [](const std::vector<std::string>& rows, const std::string& row) {
    return std::find(rows.begin(), rows.end(), row) != rows.end();
  };

  // Tables by owner and a name pattern (a "%" gets another, as the lists
  // send it).
  const catalog::Section tables =
      catalog::ChooseSection(catalog::kTables, false, nType, 0, owner, "C%", false, "%", "%");
  EXPECT_EQ(tables.section, nType == 15 ? 32 : 63);
  std::vector<std::string> rows = RunSection(m_server, m_conn, tables, {{catalog::kOwner, owner}, {catalog::kName, "C%%"}});
  EXPECT_TRUE(has(rows, cust)) << rows.size();
  EXPECT_FALSE(has(rows, orders));

  // Every object of every owner: the section without values.
  const catalog::Section all = catalog::ChooseSection(catalog::kTables, true, 2, 0, "%", "%", true, "%", "%");
  EXPECT_EQ(all.section, 80);
  EXPECT_TRUE(all.roles.empty());
  rows = RunSection(m_server, m_conn, all, {});
  EXPECT_TRUE(has(rows, cust));
  EXPECT_TRUE(has(rows, orders));

  // Stored forms: none under this owner.
  const catalog::Section forms = catalog::ChooseSection(catalog::kForms, false, nType, 0, owner, "%", false, "", "");
  EXPECT_EQ(forms.section, 92);
  EXPECT_TRUE(RunSection(m_server, m_conn, forms, {{catalog::kOwner, owner}, {catalog::kName, "%%"}}).empty());
  Commit();
}

TEST(CatalogSections, ThePatternsShapesChooseTheFilteredSection) {
  struct Case {
    const char *owner, *name, *database, *tablespace;
    bool bAllTypes;
    short section;
    std::vector<catalog::Role> roles;
  };
  using namespace catalog;
  const Case cases[] = {
      {"A", "B", "D", "T", false, 71, {kOwner, kName}},
      {"A", "%", "D", "T", true, 72, {kOwner, kDatabase, kTablespace}},
      {"A", "%", "%", "%", true, 73, {kOwner}},
      {"A", "%", "D%", "T", false, 77, {kOwner, kType, kDatabase, kTablespace}},
      {"%", "%", "D", "%", true, 79, {kDatabase}},
      {"%", "%", "D", "%", false, 83, {kType, kDatabase}},
      {"%", "%", "%D", "T", false, 85, {kType, kDatabase, kTablespace}},
      {"A%", "B", "%", "%", true, 87, {kOwner, kName}},
      {"A%", "B", "D", "T", false, 89, {kOwner, kName, kType, kDatabase, kTablespace}},
  };
  for (const Case& c : cases) {
    const Section s = ChooseSection(kTables, true, 2, 0, c.owner, c.name, c.bAllTypes, c.database, c.tablespace);
    EXPECT_EQ(s.section, c.section) << c.owner << " " << c.name << " " << c.database << " " << c.tablespace;
    EXPECT_EQ(s.roles, c.roles) << c.section;
    EXPECT_FALSE(s.IsComponents());
  }
  // Forms kept in another server's catalog name its id; tables on a server
  // of type 15 are listed by the component's own section.
  EXPECT_EQ(ChooseSection(kForms, false, 1, 3, "A", "B", false, "", "").roles,
            (std::vector<Role>{kOwner, kName, kFormKind, kCatalogId}));
  EXPECT_EQ(ChooseSection(kForms, false, 1, 3, "A", "B", false, "", "").section, 128);
  EXPECT_TRUE(ChooseSection(kTables, false, 15, 0, "A", "B", false, "", "").IsComponents());
}

// The host-variable values both object lists pass: the catalog's eight
// characters of owner, '%' widening where the catalog matches by pattern.
TEST(CatalogSections, TheValuesFollowTheServerAndThePatterns) {
  struct Case {
    int nKind;
    bool bFilters;
    short nType;
    const char *owner, *name, *database, *tablespace;
    int nTypeSel;
    const char *wantOwner, *wantName, *wantType, *wantDatabase, *wantTablespace;
  };
  using namespace catalog;
  const Case cases[] = {
      // Type 2: owner cut or padded to eight, by '%' or blanks.
      {kTables, true, 2, "abcdef", "emp", "%", "%", 0, "ABCDEF  ", "EMP", "T", "%", "%"},
      {kTables, true, 2, "ABC%", "%", "%", "%", 3, "ABC%%%%%", "%", "%", "%", "%"},
      {kTables, true, 2, "LONGOWNERNAME", "X", "db", "ts", 1, "LONGOWNE", "X", "V", "DB%", "TS%"},
      // Owner and name both open: the database as typed.
      {kTables, true, 2, "%", "%", "db", "ts", 2, "%%%%%%%%", "%", "A", "DB", "TS%"},
      // Other servers: '%' doubled, blanks for tables, none on type 5.
      {kTables, false, 1, "ABC%", "E%", "%", "%", -1, "ABC%%", "E%%", "%", "%", "%"},
      {kTables, false, 1, "ABC", "EMP", "%", "%", -1, "ABC     ", "EMP", "%", "%", "%"},
      {kTables, false, 5, "ABC", "EMP", "%", "%", -1, "ABC", "EMP", "%", "%", "%"},
      {kForms, false, 1, "ABC", "FORM", "%", "%", -1, "ABC", "FORM", "%", "%", "%"},
      // Quoted names keep their case; type 15 keeps it always.
      {kTables, false, 1, "\"Abc\"", "\"e\"", "%", "%", -1, "Abc     ", "e", "%", "%", "%"},
      {kTables, false, 15, "abc", "emp", "%", "%", -1, "abc     ", "emp", "%", "%", "%"},
  };
  for (const Case& c : cases) {
    const Values v = MakeValues(c.nKind, c.bFilters, c.nType, '"', c.owner, c.name, c.database, c.tablespace, c.nTypeSel);
    SCOPED_TRACE(std::string(c.owner) + " " + c.name);
    EXPECT_STREQ(v.owner, c.wantOwner);
    EXPECT_STREQ(v.name, c.wantName);
    EXPECT_STREQ(v.type, c.wantType);
    EXPECT_STREQ(v.database, c.wantDatabase);
    EXPECT_STREQ(v.tablespace, c.wantTablespace);
  }
  EXPECT_EQ(NoMatchMessage(kForms, 1), 32968u);
  EXPECT_EQ(NoMatchMessage(kTables, 0), 32840u);
  EXPECT_EQ(NoMatchMessage(kTables, 1), 33423u);
  EXPECT_EQ(NoMatchMessage(kTables, 2), 33420u);
  EXPECT_EQ(NoMatchMessage(kTables, -1), 33422u);
}

INSTANTIATE_TEST_SUITE_P(Engines, ServerLogicTest, ::testing::Values(Engine::Sqlite, Engine::Postgres),
                         koltcomponent::EngineName);

}  // namespace server_logic_test
