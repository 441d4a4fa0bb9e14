// The engine tests' forms over real engines.
#include "EngineFormFixture.h"

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "FormBuild.h"
#include "com/DispatchObject.h"
#include "formmodel/CtrlAttributes.h"
#include "formmodel/FormCtrl.h"
#include "formmodel/FormObjectCtrl.h"
#include "formmodel/JoinCondition.h"
#include "formmodel/PanelAttributes.h"
#include "formmodel/Table.h"
#include "formmodel/VyrDoc.h"
#include "kolt/dispatch/KoltRegisterFactories.h"
#include "ui/FrameWnd.h"
#include "ui/MessageLoop.h"
#include "ui/ModalResponder.h"
#include "userapp/OrlundDoc.h"
#include "userapp/OrlundDocTemplate.h"
#include "userapp/OrlundView.h"
#include "velmora/CorvelCtrl.h"
#include "win32/MessageBoxResponder.h"
#include "win32/Win32.h"

namespace fs = std::filesystem;

namespace enginetest {

namespace {

// A variable that is set but empty counts as unset: with ORLUND_PG_PORT="" the caller gets its
// fallback, "5432".
std::string EnvOr(const char* name, const char* fallback) {
  const char* v = std::getenv(name);
  return v && *v ? v : fallback;
}

// Drops the blanks that CHAR values are filled with.
std::string TrimRight(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

}  // namespace

// The result becomes part of each test's name, which GoogleTest limits to letters, digits and
// underscores.
std::string EngineName(const ::testing::TestParamInfo<Engine>& info) {
  return info.param == Engine::Sqlite ? "Sqlite" : "Postgres";
}

// The empty fallback makes an unset host and an empty one the same answer: no server to test on.
bool PostgresAvailable() { return !EnvOr("ORLUND_PG_HOST", "").empty(); }

// GTEST_SKIP and the ASSERT macros return only from this function, so a derived SetUp has to check
// IsSkipped() and HasFatalFailure() before it uses the connection. The steps depend on each other:
// definition file, second user's connection, schema, options, then the program.
void FormFixture::SetUp() {
  if (pg() && !PostgresAvailable()) GTEST_SKIP() << "ORLUND_PG_HOST is not set";
  // Both handlers go in before the program starts, so a box it raises while starting fails the
  // test too.
  CModalResponder::Install([](const CString& what) { ADD_FAILURE() << what.GetString(); });
  ResetMessageBoxes();
  SetUnexpectedMessageBoxHandler([](const std::string& what) { ADD_FAILURE() << what; });
  // The form-building library starts the form library in design mode; the
  // user program's start switches it to run mode for every test.
  formbuild::Initialise();
  InstallFormDocument();

  static std::atomic<int> counter{0};
  // The process id keeps test runs side by side apart on one PostgreSQL server, the counter keeps
  // the tests of one process apart: the first test of process 4242 owns EN4242_1, the next
  // EN4242_2. The counter is static because each test gets a new fixture object.
  m_owner = "EN" + std::to_string(::getpid()) + "_" + std::to_string(++counter);
  const std::string dir = m_config.Dir();
  fs::create_directories(dir + "/local");
  m_formDir = dir + "/forms";
  fs::create_directories(m_formDir);
  if (PostgresAvailable()) {
    // The program connects without a user of its own: libpq takes these.
    setenv("PGUSER", EnvOr("ORLUND_PG_USER", "postgres").c_str(), 1);
    setenv("PGPASSWORD", EnvOr("ORLUND_PG_PASSWORD", "").c_str(), 1);
  }
  const std::string definitions = dir + "/servers.def";
  {
    // The inner block closes the stream, so the file is complete on disk before its path is handed
    // to m_root.
    std::ofstream out(definitions);
    out << "[server LOCAL]\ndriver = sqlite\nlocation = " << dir << "/local\nlock-timeout = 2\n\n";
    // The same data on a server without cursors WITH HOLD.
    out << "[server NOHOLD]\ndriver = sqlite\nlocation = " << dir << "/local\ntype = 3\n\n";
    // And on a server that commits every change at once.
    out << "[server SELFCOMMIT]\ndriver = sqlite\nlocation = " << dir << "/local\nauto-commit = 1\nlock-timeout = 2\n\n";
    // This depends on the server being there, not on the test's parameter, so a test running on
    // Sqlite can also name PG in OpenFormOn.
    if (PostgresAvailable())
      out << "[server PG]\ndriver = postgres\nlocation = host=" << EnvOr("ORLUND_PG_HOST", "127.0.0.1")
          << " port=" << EnvOr("ORLUND_PG_PORT", "5432") << " dbname=" << EnvOr("ORLUND_PG_DB", "postgres")
          << "\nlock-timeout = 2\n\n";
    if (PostgresAvailable())
      out << "[server PGSELFCOMMIT]\ndriver = postgres\nlocation = host=" << EnvOr("ORLUND_PG_HOST", "127.0.0.1")
          << " port=" << EnvOr("ORLUND_PG_PORT", "5432") << " dbname=" << EnvOr("ORLUND_PG_DB", "postgres")
          << "\nauto-commit = 1\nlock-timeout = 2\n\n";
    // Each engine's data once more on a server of type 15 (no key catalog).
    out << "[server LOCAL15]\ndriver = sqlite\nlocation = " << dir << "/local\ntype = 15\n\n";
    if (PostgresAvailable())
      out << "[server PG15]\ndriver = postgres\nlocation = host=" << EnvOr("ORLUND_PG_HOST", "127.0.0.1")
          << " port=" << EnvOr("ORLUND_PG_PORT", "5432") << " dbname=" << EnvOr("ORLUND_PG_DB", "postgres")
          << "\ntype = 15\n";
  }
  KoltRegisterFactories();
  ASSERT_TRUE(m_root.CreateDispatch(KoltDispatch::kEnterpriseProgId));
  m_root.SetServerDefinitionFile(definitions.c_str());
  m_server.AttachDispatch(m_root.Servers(COleVariant(Server())));
  // FALSE leaves the pointer with m_server. A wrapper that released it at the end of this
  // statement would leave m_server holding a reference it no longer owns.
  ASSERT_FALSE(IAError(m_server.m_lpDispatch, FALSE).GetIsError());
  IAConnections connections(m_server.Connections(KoltMissingArg()));
  m_other.AttachDispatch(connections.Add());
  m_other.SetUserId(pg() ? EnvOr("ORLUND_PG_USER", "postgres").c_str() : "tester");
  m_other.SetPassword(pg() ? EnvOr("ORLUND_PG_PASSWORD", "").c_str() : "");
  {
    IAError connected(m_other.Connect());
    // A call may return no error object at all, which counts as success. The description is read
    // only when the check fails, and then the object exists.
    ASSERT_TRUE(!connected.m_lpDispatch || !connected.GetIsError()) << connected.GetDescription().GetString();
  }
  // Exec commits, so the schema is visible to the form's own connection as well.
  if (pg()) Exec("CREATE SCHEMA " + m_owner);

  for (const char* key : {"ConfirmOnUpdate", "ConfirmOnInsert", "ConfirmOnDelete", "UseHostVariables"})
    SetProfile(key, 0);
  // The name and the array are static so that pointers kept from them stay valid after SetUp
  // returns.
  static char name[] = "orlund";
  static char* argv[] = {name, nullptr};
  AfxSetCommandLineArgs(1, argv);
  // The string is kept in a member because m_lpCmdLine points into it; the temporary that
  // CommandLine() returns would be gone after this line.
  m_commandLine = CommandLine();
  m_app.m_lpCmdLine = m_commandLine.data();
  ASSERT_TRUE(m_app.InitInstance());
  // m_app is a member and was made before SetUp ran, so the options are loaded again to pick up
  // the four values written above.
  m_app.LoadOptions();
}

// GoogleTest calls this after a skipped or failed SetUp too, hence the checks for a missing window
// or connection. The program is shut down before the schema is dropped, because PostgreSQL's DROP
// waits for locks that other connections hold on the tables.
void FormFixture::TearDown() {
  m_app.CloseAllDocuments(TRUE);
  if (m_app.m_pMainWnd && m_app.m_pMainWnd->m_hWnd) m_app.m_pMainWnd->DestroyWindow();
  m_app.m_pMainWnd = nullptr;
  m_app.ExitInstance();
  if (m_other.m_lpDispatch) {
    // This ends a change that ChangeWithoutCommit left open. It also clears a failed transaction,
    // in which PostgreSQL would refuse the DROP that follows.
    IAError(m_other.Rollback());
    if (pg() && m_other.GetIsConnected()) Exec("DROP SCHEMA IF EXISTS " + m_owner + " CASCADE");
    IAError(m_other.Close());
  }
  // Released from the inside out: the connection, its server, then the root both came from.
  m_other.ReleaseDispatch();
  m_server.ReleaseDispatch();
  m_root.ReleaseDispatch();
  // Checked only after the program has closed, so that boxes shown while closing count as well. An
  // answer scripted but not used fails the test just as an unexpected box does.
  EXPECT_EQ(CModalResponder::Pending(), 0) << "scripted modal answers were not used";
  CModalResponder::Uninstall();
  EXPECT_EQ(PendingMessageBoxes(), 0u) << "expected message boxes were not shown";
  SetUnexpectedMessageBoxHandler(nullptr);
  ResetMessageBoxes();
  AfxPumpMessages();
}

// The commit makes the change visible to the form and frees its locks. It covers the whole unit of
// work, so it also commits anything ChangeWithoutCommit did earlier on the same connection.
void FormFixture::Exec(const std::string& sql) {
  IAStatements statements(m_other.Statements(KoltMissingArg()));
  IAStatement statement(statements.Add());
  statement.SetSqlText(sql.c_str());
  IAError executed(statement.Execute());
  EXPECT_FALSE(executed.m_lpDispatch && executed.GetIsError()) << sql << ": " << executed.GetDescription().GetString();
  IAError committed(m_other.Commit());
  EXPECT_FALSE(committed.m_lpDispatch && committed.GetIsError()) << committed.GetDescription().GetString();
}

// The lock lasts only until the next Exec, Rows or BindPackage, since each of them commits on this
// same connection. A test that needs the row locked must call none of them in between.
void FormFixture::ChangeWithoutCommit(const std::string& sql) {
  IAStatements statements(m_other.Statements(KoltMissingArg()));
  IAStatement statement(statements.Add());
  statement.SetSqlText(sql.c_str());
  IAError executed(statement.Execute());
  EXPECT_FALSE(executed.m_lpDispatch && executed.GetIsError()) << executed.GetDescription().GetString();
}

void FormFixture::BindPackage(const std::string& package, const std::vector<std::pair<int, std::string>>& sections) {
  IAPackages packages(m_other.Packages(KoltMissingArg()));
  IAPackage bound(packages.Add());
  bound.SetCollection(m_owner.c_str());
  bound.SetPackageName(package.c_str());
  bound.SetConsistencyToken("3938973228655021");
  bound.SetOwner(m_owner.c_str());
  IAStatements statements(bound.Statements(KoltMissingArg()));
  for (const auto& [section, text] : sections) {
    IAStatement statement(statements.Add());
    statement.SetSqlText(text.c_str());
    statement.SetSectionNumber(SHORT(section));
  }
  // The sections have to be added before this call. The commit after it makes the package visible
  // to other connections.
  IAError result(bound.Bind(FALSE, FALSE));
  EXPECT_FALSE(result.m_lpDispatch && result.GetIsError()) << result.GetDescription().GetString();
  IAError(m_other.Commit());
}

std::vector<std::vector<std::string>> FormFixture::Rows(const std::string& sql) {
  std::vector<std::vector<std::string>> out;
  IAStatements statements(m_other.Statements(KoltMissingArg()));
  IAStatement statement(statements.Add());
  statement.SetSqlText(sql.c_str());
  IAError opened(statement.Open());
  if (opened.m_lpDispatch && opened.GetIsError()) {
    ADD_FAILURE() << sql << ": " << opened.GetDescription().GetString();
    // The recorded failure tells this empty result from that of a query that found no rows.
    return out;
  }
  IAColumns columns(statement.GetColumns());
  const short n = columns.GetCount();
  for (;;) {
    IASqlStatus fetched(statement.Fetch(COleVariant(LONG(-1))));
    // The status is looked at as an error through a borrowed pointer (FALSE), so that fetched
    // alone releases it. Any SQL code other than 0 ends the loop, the end of the rows included.
    if (IAError(fetched.m_lpDispatch, FALSE).GetIsError() || fetched.GetSqlCode() != 0) break;
    std::vector<std::string> row;
    for (short i = 0; i < n; ++i) {
      COleVariant v = statement.GetValue(COleVariant(LONG(i)));
      // NULL arrives as an empty variant and is written as a word, so it stays distinct from an
      // empty string, though not from the text 'NULL'.
      if (v.vt == VT_EMPTY) {
        row.push_back("NULL");
        continue;
      }
      // Everything is compared as text: the integer 1 gives "1", and 'ab' in a CHAR(5) column
      // gives "ab" without its three filling blanks.
      v.ChangeType(VT_BSTR);
      row.push_back(TrimRight(std::string(v.bstrVal, SysStringLen(v.bstrVal))));
    }
    out.push_back(row);
  }
  IASqlStatus(statement.Close());
  // Ends the unit of work the query opened, so that reading leaves no locks in the form's way.
  IAError(m_other.Commit());
  return out;
}

std::string FormFixture::WriteFormOn(const std::string& server, const std::string& body,
                                     std::function<void(CVyrDoc&)> adjust) {
  std::string text = "server " + server + "\nform " + m_owner + " F" + std::to_string(++m_nForms) +
                     " \"Form\" 500 400\n" + body;
  // Five characters are replaced and the dot stays: OWNER.STAFF becomes EN4242_1.STAFF, also
  // inside a list's quoted SELECT. The loop ends because the owner's name never brings a new
  // "OWNER." into the text.
  for (size_t at; (at = text.find("OWNER.")) != std::string::npos;) text.replace(at, 5, m_owner);
  formbuild::Description description;
  std::string error;
  if (!formbuild::Parse(text, description, error)) {
    ADD_FAILURE() << error;
    return std::string();
  }
  // The tables as written here: a test changes a table under its form.
  description.describeFromServer = false;
  const std::string base = m_formDir + "/F" + std::to_string(m_nForms);
  CVyrDoc doc;
  formbuild::Build(description, doc);
  // Names are given before adjust runs, so adjust can look controls up by them and its own changes
  // have the last word.
  if (!m_bColumnNames) NameByKindAndId(description, doc);
  if (adjust) adjust(doc);
  if (m_bStoredAsIs) {
    // The archive alone, without the checks a save makes.
    CByteArray bytes;
    doc.StoreArchive(bytes);
    // The temporary stream is closed at the end of this statement, so the file is complete when
    // its path is returned.
    std::ofstream(base + ".vyr", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.GetData()), std::streamsize(bytes.GetSize()));
    return base + ".vyr";
  }
  if (!formbuild::WriteFiles(doc, base)) {
    ADD_FAILURE() << "the form was not written";
    return std::string();
  }
  return base + ".vyr";
}

COrlundView* FormFixture::OpenFormOn(const std::string& server, const std::string& body,
                                     std::function<void(CVyrDoc&)> adjust) {
  const std::string path = WriteFormOn(server, body, adjust);
  if (path.empty()) return nullptr;
  auto* doc = dynamic_cast<COrlundDoc*>(m_app.OpenDocumentFile(path.c_str()));
  // Handles the messages posted while the form opened, before the test touches its controls.
  AfxPumpMessages();
  // Null covers both a document that did not open and one of another type.
  return doc ? doc->GetFormView() : nullptr;
}

// Relies on the document holding its objects in the order of the description. The number is the
// position among all controls, not within a kind: two edits followed by two buttons become Edit1,
// Edit2, Button3 and Button4. A control with a "name" line keeps that name.
void FormFixture::NameByKindAndId(const formbuild::Description& description, CVyrDoc& doc) {
  for (INT_PTR i = 0; i < doc.GetObCount() && size_t(i) < description.controls.size(); ++i)
    if (description.controls[size_t(i)].name.empty()) doc.GetOb(i)->SetCode(doc.GetOb(i)->GetBaseCode(), int(i + 1));
}

// The document must have exactly one table when this is called: the copy then lands at index 1,
// which the join and the new bindings use as a fixed number.
void FormFixture::JoinFirstTableToItself(CVyrDoc& doc, SHORT nLeftColumn, SHORT nRightColumn,
                                         const std::vector<int>& secondUseControls) {
  CPanelAttributes& panel = doc.GetPanelRecord();
  CTable* pSecond = panel.GetTableAt(0)->Clone();
  pSecond->SetPrimary(FALSE);
  panel.AddTable(pSecond);
  auto* pJoin = new CJoinCondition;
  pJoin->m_nLeftTable = 0, pJoin->m_nLeftColumn = nLeftColumn;
  pJoin->m_nRightTable = 1, pJoin->m_nRightColumn = nRightColumn;
  panel.GetJoinConditions().Add(pJoin);
  for (int nAt : secondUseControls) {
    CCtrlAttributes* pRecord = GetObjectCtrl(doc.GetOb(nAt))->GetAttributes();
    // Only the table changes. The copy has the same columns in the same order, so a control bound
    // to table 0, column 2 now shows column 2 of table 1.
    pRecord->SetColumnBinding({1, pRecord->GetColumnBinding()->nColumnIndex});
  }
}

// The comparison is exact in case and the first match wins, so "Total" and "TOTAL" give two
// different objects here, unlike the view's own lookup by name.
CCorvelOb* FormFixture::Ob(COrlundView& view, const char* code) {
  for (INT_PTR i = 0; i < view.GetObCount(); ++i)
    if (view.GetOb(i)->GetCode() == code) return view.GetOb(i);
  ADD_FAILURE() << "no object " << code;
  return nullptr;
}

// Replaces the whole text but sends neither a loss of focus nor EM_SETMODIFY; a test that depends
// on those sends them itself. An unknown code is reported by Ob and then nothing is typed.
void FormFixture::Type(COrlundView& view, const char* code, const char* text) {
  auto* pCtrl = dynamic_cast<CCorvelCtrl*>(Ob(view, code));
  if (pCtrl && pCtrl->GetCtrlWnd()) pCtrl->GetCtrlWnd()->SetWindowText(text);
}

// An empty result can mean an empty field or a control without a window; only an unknown code is
// reported, by Ob.
CString FormFixture::Shown(COrlundView& view, const char* code) {
  auto* pCtrl = dynamic_cast<CCorvelCtrl*>(Ob(view, code));
  CString text;
  if (pCtrl && pCtrl->GetCtrlWnd()) pCtrl->GetCtrlWnd()->GetWindowText(text);
  return text;
}

// Creates the key when it does not exist yet and opens it otherwise. The value counts for the
// program once it loads its options, which is why SetUp calls this before LoadOptions.
void FormFixture::SetProfile(const char* key, int value) {
  HKEY hKey = nullptr;
  RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\QBX\\Quenzel\\Options", 0, nullptr, 0, KEY_WRITE, nullptr, &hKey,
                  nullptr);
  DWORD dw = DWORD(value);
  RegSetValueExA(hKey, key, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dw), sizeof dw);
  RegCloseKey(hKey);
}

}  // namespace enginetest
