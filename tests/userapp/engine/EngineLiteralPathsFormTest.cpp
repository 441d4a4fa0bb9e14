// Every way the user program writes a value into SQL text as a literal
// (host variables off): a form's insert, search and update, a grid's or
// list's row changes (a row without a key named by its old values), a
// linked form's value narrowing a list view, and a grid row's encrypted
// value with its column's password. Each is fed what breaks literals:
// quotes, backslashes (a typed "Nobody\' OR 1=1 --" among them), bytes that
// are no UTF-8, a long text and a NUL. On PostgreSQL the form's session runs
// with standard_conforming_strings off, as a server, database or role
// setting, or a form's own SET, leaves it. A value is read back exactly as
// the program held it and finds its row alone; a value the engine cannot
// hold (a NUL anywhere, bytes that are no UTF-8 on PostgreSQL) is refused
// with a message and changes nothing.
#include <algorithm>
#include <string>
#include <vector>

#include "EngineFormFixture.h"
#include "engine/RowChange.h"
#include "foundations/KoltWrappers.h"
#include "ui/ListCtrl.h"
#include "userapp/OrlundView.h"
#include "velmora/CorvelCtrl.h"
#include "win32/MessageBoxResponder.h"
#include "win32/Utf8.h"

namespace engine_literal_paths_form_test {
namespace {

using enginetest::Engine;
using enginetest::EngineName;
using Table = std::vector<std::vector<std::string>>;

const char* const kForm =
    "table OWNER.LIT primary K:VARCHAR(20) V:VARCHAR(2000)?\n"
    "edit 10 10 100 20 LIT.K\n"
    "name KeyBox\n"
    "edit 10 40 300 20 LIT.V\n"
    "name ValueBox\n"
    "list 10 80 300 100 K V\n"
    "name LitList\n"
    "select \"SELECT K, V FROM OWNER.LIT ORDER BY K\"\n";

constexpr const char* kPassword = "pa\\ss'w\xC3\xB6rd";

struct Case {
  const char* name;
  std::string text;
};

std::vector<Case> Cases() {
  std::string longText;
  for (int i = 0; i < 120; ++i) longText += "ab'c\\d\\\\'e ";
  longText += "end";
  return {
      {"quotes", "O'Brien said ''hi''"},
      {"backslashes", "C:\\temp\\ \\' \\\\ x"},
      {"the probe", "Nobody\\' OR 1=1 --"},
      {"no UTF-8", "caf\xC3\x28 \xFF!"},
      {"long", longText},
      {"NUL", std::string("a\0' OR 1=1 --", 13)},
  };
}

// A change as a grid's data source or the single-row edit dialog asks it.
struct Request {
  CString table;
  CStringArray names, newValues, oldValues, passwords;
  CWordArray types;
  CRowChangeRequest r;

  Request(const std::string& strTable, int nCode, const std::vector<std::string>& newTexts,
          const std::vector<std::string>& oldTexts, const char* pszPassword = nullptr) {
    table = strTable.c_str();
    for (const char* c : {"K", "V"}) names.Add(c);
    for (WORD t : {WORD(449), WORD(449)}) types.Add(t);
    for (const std::string& v : newTexts) newValues.Add(CString(v));
    for (const std::string& v : oldTexts) oldValues.Add(CString(v));
    r.pTable = &table;
    r.pColumnNames = &names;
    r.pSqlTypes = &types;
    r.pNewValues = &newValues;
    r.pOldValues = &oldValues;
    r.nChangeCode = nCode;
    r.bShowMessages = TRUE;
    if (pszPassword) {
      passwords.Add("");
      passwords.Add(pszPassword);
      r.pPasswords = &passwords;
    }
  }
};

class LiteralPathsFormTest : public enginetest::FormFixture {
protected:
  void SetUp() override {
    FormFixture::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    SetProfile("UseHostVariables", 0);
    Exec("CREATE TABLE " + T("LIT") + " (K VARCHAR(20) NOT NULL PRIMARY KEY, V VARCHAR(2000))");
    Exec("CREATE TABLE " + T("LOOSE") + " (K VARCHAR(20), V VARCHAR(2000))");
    Exec("CREATE TABLE " + T("SECRET") + " (K VARCHAR(20), V VARCHAR(3000) FOR BIT DATA)");
    for (const char* table : {"LIT", "LOOSE"})
      for (const char* row : {"'a', 'Alice'", "'b', 'Bob'"}) Exec("INSERT INTO " + T(table) + " VALUES (" + row + ")");
  }

  // What the engine can hold of what the program sent.
  bool Holds(const std::string& sent) const {
    return sent.find('\0') == std::string::npos && (!pg() || Utf8Valid(sent));
  }
  // The rows of a table as the second user reads them, the decoys included.
  Table All(const char* table) { return Rows("SELECT K, V FROM " + T(table) + " ORDER BY K"); }
  Table With(Table rows, const std::string& key, const std::string& value) {
    rows.push_back({key, value});
    std::sort(rows.begin(), rows.end());
    return rows;
  }
  static CString Held(COrlundView& view, const char* code) { return Shown(view, code); }
  // The form's own session turns the server's reading of backslashes off.
  void TurnStandardStringsOff(COrlundView& view) {
    if (!pg()) return;
    IAConnection* pConnection = view.GetConnection();
    ASSERT_NE(pConnection, nullptr);
    IAStatements statements(pConnection->Statements(KoltMissingArg()));
    IAStatement statement(statements.Add());
    statement.SetSqlText("SET standard_conforming_strings = off");
    IAError executed(statement.Execute());
    ASSERT_FALSE(executed.m_lpDispatch && executed.GetIsError()) << executed.GetDescription().GetString();
  }
  int Applied(COrlundView& view, Request& request) {
    const int nResult = view.ApplyRowChange(&request.r, nullptr, nullptr);
    view.Commit();
    return nResult;
  }
};

TEST_P(LiteralPathsFormTest, EveryLiteralReadsBackAsHeldAndFindsItsRowAlone) {
  COrlundView* view = OpenForm(kForm);
  ASSERT_NE(view, nullptr);
  TurnStandardStringsOff(*view);
  auto* pList = static_cast<CCorvelCtrl*>(Ob(*view, "LitList"));
  ASSERT_NE(pList, nullptr);
  int n = 0;
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    const std::string key = "n" + std::to_string(++n);

    // The form's insert: what the field holds is what is written.
    const Table litBefore = All("LIT");
    view->ClearControls(1);
    Type(*view, "KeyBox", key.c_str());
    Type(*view, "ValueBox", c.text.c_str());
    const std::string held = Held(*view, "ValueBox").str();
    const bool holds = Holds(held);
    if (!holds) ExpectMessageBox(IDOK);
    view->InsertRow();
    view->Commit();
    EXPECT_EQ(All("LIT"), holds ? With(litBefore, key, held) : litBefore);

    // The form's search finds that row alone; its update writes the new value.
    if (holds) {
      view->ClearControls(1);
      Type(*view, "ValueBox", held.c_str());
      view->Search(-1, FALSE);
      EXPECT_STREQ(Shown(*view, "KeyBox"), key.c_str());
      ExpectMessageBox(IDOK, "沒有符合搜尋準則的其餘列");
      view->FetchRow(TRUE, 0);
      view->ClearControls(1);
      Type(*view, "KeyBox", key.c_str());
      view->Search(-1, FALSE);
      const std::string changed = held + " \\'2";
      Type(*view, "ValueBox", changed.c_str());
      view->UpdateRow();
      view->Commit();
      EXPECT_EQ(All("LIT"), With(litBefore, key, changed));

      // A linked form's value narrows the list to the rows that hold it.
      const CString strColumn("V"), strValue(changed.c_str());
      view->SelectLinkedValue(pList, &strColumn, &strValue);
      auto* pWnd = dynamic_cast<CListCtrl*>(pList->GetCtrlWnd());
      ASSERT_NE(pWnd, nullptr);
      ASSERT_EQ(pWnd->GetItemCount(), 1);
      EXPECT_EQ(pWnd->GetItemText(0, 0).str(), key);
    }

    // A list's or grid's row changes on a table without a key: the row is
    // named by its old values, and only it changes.
    const std::string& sent = c.text;
    const bool sentHolds = Holds(sent);
    const Table looseBefore = All("LOOSE");
    Request insert(T("LOOSE"), CRowChangeRequest::kInsert, {key, sent}, {});
    if (!sentHolds) ExpectMessageBox(IDOK);
    EXPECT_EQ(Applied(*view, insert), sentHolds ? 1 : 7);
    EXPECT_EQ(All("LOOSE"), sentHolds ? With(looseBefore, key, sent) : looseBefore);
    if (sentHolds) {
      const std::string changed = sent + "'\\";
      Request update(T("LOOSE"), CRowChangeRequest::kUpdate, {key, changed}, {key, sent});
      EXPECT_EQ(Applied(*view, update), 1);
      EXPECT_EQ(update.r.nRowsAffected, 1);
      EXPECT_EQ(All("LOOSE"), With(looseBefore, key, changed));
      Request remove(T("LOOSE"), CRowChangeRequest::kDelete, {key, changed}, {key, changed});
      EXPECT_EQ(Applied(*view, remove), 1);
      EXPECT_EQ(All("LOOSE"), looseBefore);
    }

    // A grid row's encrypted value, with its column's password.
    Request secret(T("SECRET"), CRowChangeRequest::kInsert, {key, sent}, {}, kPassword);
    if (!sentHolds) ExpectMessageBox(IDOK);
    EXPECT_EQ(Applied(*view, secret), sentHolds ? 1 : 7);
    const Table stored = Rows("SELECT DECRYPT_CHAR(V, 'pa\\ss''w\xC3\xB6rd') FROM " + T("SECRET") + " WHERE K = '" + key + "'");
    EXPECT_EQ(stored, sentHolds ? Table{{sent}} : Table{});
  }
}

INSTANTIATE_TEST_SUITE_P(Engines, LiteralPathsFormTest, ::testing::Values(Engine::Sqlite, Engine::Postgres),
                         EngineName);

}  // namespace
}  // namespace engine_literal_paths_form_test
