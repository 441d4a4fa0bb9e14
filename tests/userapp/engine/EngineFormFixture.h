// Forms over real engines for the engine's tests: a configuration folder of
// its own, a server definition file with the embedded server LOCAL (and
// NOHOLD and SELFCOMMIT on the same data: without cursors WITH HOLD, committing
// every change) and (when ORLUND_PG_HOST names the test server) the
// PostgreSQL server PG, an
// owner of the test's own with tables the test makes, the user program
// started on it, and forms described in the form-building tool's language,
// written as form files and opened as live form views. A connection of the
// fixture's own (the "second user") reads and changes the same tables.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundations/KoltWrappers.h"
#include "tests/win32/TestSupport.h"
#include "userapp/OrlundApp.h"

class CCorvelOb;
namespace formbuild {
struct Description;
}
class COrlundView;
class CVyrDoc;

namespace enginetest {

enum class Engine { Sqlite, Postgres };

std::string EngineName(const ::testing::TestParamInfo<Engine>& info);
bool PostgresAvailable();

class FormFixture : public ::testing::TestWithParam<Engine> {
protected:
  void SetUp() override;
  void TearDown() override;

  bool pg() const { return GetParam() == Engine::Postgres; }
  const char* Server() const { return pg() ? "PG" : "LOCAL"; }
  // OWNER.NAME of a table of the test's owner.
  std::string T(const std::string& table) const { return m_owner + "." + table; }

  // ---- the second user: a connection of the fixture's own ----
  // Runs a statement and commits; the test fails when it fails.
  void Exec(const std::string& sql);
  // Every row of a query, values as text ("NULL" for NULL), trimmed on
  // the right.
  std::vector<std::vector<std::string>> Rows(const std::string& sql);
  IAConnection& Other() { return m_other; }
  // Runs a statement and keeps it uncommitted: the rows it changed stay
  // locked until the second user's unit of work ends.
  void ChangeWithoutCommit(const std::string& sql);
  // Binds a static package of the test's owner (the form's collection)
  // with the texts of its sections; the test fails when the bind does.
  void BindPackage(const std::string& package, const std::vector<std::pair<int, std::string>>& sections);

  // ---- forms ----
  // Writes the form of a description (its "server" and "form" lines are
  // added) and opens it; adjust may change the document before it is
  // written. Null when the form did not open.
  COrlundView* OpenForm(const std::string& body, std::function<void(CVyrDoc&)> adjust = nullptr) {
    return OpenFormOn(Server(), body, adjust);
  }
  // Writes the form of a description as OpenForm does, without opening
  // it; the path of its .vyr file (empty after a failure).
  std::string WriteForm(const std::string& body, std::function<void(CVyrDoc&)> adjust = nullptr) {
    return WriteFormOn(Server(), body, adjust);
  }
  std::string WriteFormOn(const std::string& server, const std::string& body,
                          std::function<void(CVyrDoc&)> adjust = nullptr);
  // The same on a server of the description's own naming.
  COrlundView* OpenFormOn(const std::string& server, const std::string& body,
                          std::function<void(CVyrDoc&)> adjust = nullptr);
  // The run-time object with that code (Edit1, Check3, Button5 ...).
  static CCorvelOb* Ob(COrlundView& view, const char* code);
  static void Type(COrlundView& view, const char* code, const char* text);
  static CString Shown(COrlundView& view, const char* code);
  static void SetProfile(const char* key, int value);
  // The program's command line, keys only; empty unless a test gives one.
  virtual std::string CommandLine() const { return std::string(); }

  // The tests address the controls by kind and id (Edit1, Check3); the tool
  // names a bound control after its column. A test of those names sets
  // m_bColumnNames before it writes its form.
  static void NameByKindAndId(const formbuild::Description& description, CVyrDoc& doc);
  // The form uses its first table a second time, as the designer's tables
  // page adds a table twice: the second use is joined by its column
  // nRightColumn to the first use's nLeftColumn, and the controls at the
  // positions given are bound to the second use.
  static void JoinFirstTableToItself(CVyrDoc& doc, SHORT nLeftColumn, SHORT nRightColumn,
                                     const std::vector<int>& secondUseControls);
  bool m_bColumnNames = false;
  // The form is written as an earlier designer stored it, which no save now
  // would (names repeated in other letter case); only its .vyr file.
  bool m_bStoredAsIs = false;

  // The configuration folder before the application, which reads its
  // options when it is made.
  ScopedConfigDir m_config;
  COrlundApp m_app;
  std::string m_commandLine;
  std::string m_owner;
  std::string m_formDir;
  IAEnterprise m_root;
  IAServer m_server;
  IAConnection m_other;
  int m_nForms = 0;
};

}  // namespace enginetest
