// Every place a form holds a statement that runs without the user's command
// (a list as the form opens, a list's default row, a list view, a list read
// again after the initial search or at Refresh, a grid's rows, the initial
// statement the user declined), with statements that would write or reach
// the engine's memory: on both engines nothing is written, the form opens,
// and a list or grid that refuses its statement names its control.
#include <string>
#include <vector>

#include "EngineFormFixture.h"
#include "userapp/OrlundView.h"
#include "win32/MessageBoxResponder.h"

namespace engine_unasked_statement_form_test {
namespace {

using enginetest::Engine;
using enginetest::EngineName;
using Table = std::vector<std::vector<std::string>>;

struct Place {
  const char* name;
  const char* lines;  // the form's lines after its table; %s is the statement
  bool refresh;       // the user's Refresh reads the list again
  bool declined;      // the form asks first, and the user says No
  bool grid;
};

struct Hostile {
  std::string sql;
  bool listNames;  // a list refuses it as a write, naming its control (a grid names itself for any)
};

const Place kPlaces[] = {
    {"combo", "combo 10 40 150 20 STAFF.NAME\nname Hostile\nselect \"%s\"\n", false, false, false},
    {"default row", "combo 10 40 150 20 STAFF.NAME\nname Hostile\nselect \"%s\"\ndefault row 2\n", false, false, false},
    {"list view", "list 10 80 300 100 NAME=Name\nname Hostile\nselect \"%s\"\n", false, false, false},
    {"after the initial search",
     "initial Search\nedit 10 10 100 20 STAFF.NAME\nlist 10 80 300 100 NAME=Name\nname Hostile\nselect \"%s\" search\n",
     false, false, false},
    {"at Refresh", "list 10 80 300 100 NAME=Name\nname Hostile\nselect \"%s\"\n", true, false, false},
    {"grid", "grid 10 80 400 200 STAFF.ID STAFF.NAME\nname Hostile\nselect \"%s\"\n", false, false, true},
    {"declined initial statement", "initial SQL \"%s\"\nedit 10 10 100 20 STAFF.NAME\n", false, true, false},
};

class UnaskedStatementFormTest : public enginetest::FormFixture {
protected:
  void SetUp() override {
    FormFixture::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    Exec("CREATE TABLE " + T("STAFF") + " (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(40))");
    Exec("INSERT INTO " + T("STAFF") + " VALUES (1, 'Smith'), (2, 'Jones'), (3, 'Adams')");
    if (pg())
      Exec("CREATE FUNCTION " + T("side") + "() RETURNS integer LANGUAGE sql AS 'UPDATE " + T("STAFF") +
           " SET NAME = ''gone''; SELECT 1'");
  }

  std::vector<Hostile> Statements() const {
    if (pg())
      return {{"SELECT OWNER.side() FROM SYSIBM.SYSDUMMY1", true},
              {"SELECT NAME FROM OWNER.STAFF WHERE OWNER.side() = 1", true},
              {"WITH D AS (DELETE FROM OWNER.STAFF RETURNING NAME) SELECT NAME FROM D", true},
              {"DELETE FROM OWNER.STAFF", false},
              {"SELECT nosuch(NAME) FROM OWNER.STAFF", false}};
    return {{"DELETE FROM OWNER.STAFF RETURNING NAME", true},
            {"UPDATE OWNER.STAFF SET NAME = 'gone' RETURNING NAME", true},
            {"SELECT fts3_tokenizer('simple', X'4141414141414141') FROM SYSIBM.SYSDUMMY1", true},
            {"SELECT fts3_tokenizer('simple') FROM SYSIBM.SYSDUMMY1", true},
            {"PRAGMA OWNER.user_version = 7", false},
            {"SELECT nosuch(NAME) FROM OWNER.STAFF", false}};
  }
};

TEST_P(UnaskedStatementFormTest, NothingAFormRunsUnaskedWrites) {
  const Table before = Rows("SELECT ID, NAME FROM " + T("STAFF") + " ORDER BY ID");
  // Refusals are told in boxes of their own kinds; what counts here is
  // that nothing is written, the form stays open, and which control
  // refused is said.
  std::string told;
  SetUnexpectedMessageBoxHandler([&told](const std::string& text) { told += text; });
  for (const Place& place : kPlaces)
    for (const Hostile& hostile : Statements()) {
      std::string sql = hostile.sql;
      SCOPED_TRACE(std::string(place.name) + ": " + sql);
      for (size_t at; (at = sql.find("OWNER.")) != std::string::npos;) sql.replace(at, 5, m_owner);
      std::string lines = place.lines;
      lines.replace(lines.find("%s"), 2, sql);
      ResetMessageBoxes();
      told.clear();
      if (place.declined) ExpectMessageBox(IDNO, sql);
      COrlundView* view = OpenForm("table OWNER.STAFF primary ID:INTEGER NAME:VARCHAR(40)?\n" + lines);
      ASSERT_NE(view, nullptr);
      if (place.refresh) {
        CStringArray names;
        names.Add("Hostile");
        view->RefreshControls(names);
        view->ResetRefreshedControls();
      }
      EXPECT_EQ(PendingMessageBoxes(), 0u);
      if (!place.declined && (place.grid || hostile.listNames)) {
        EXPECT_NE(told.find("Hostile"), std::string::npos) << told;
      }
      view->Commit();
      m_app.CloseAllDocuments(TRUE);
      EXPECT_EQ(Rows("SELECT ID, NAME FROM " + T("STAFF") + " ORDER BY ID"), before);
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, UnaskedStatementFormTest, ::testing::Values(Engine::Sqlite, Engine::Postgres),
                         EngineName);

}  // namespace
}  // namespace engine_unasked_statement_form_test
