// Query by form over a small table on each engine: the SELECT the typed
// values make (operators, wildcards, the NULL text, check-box conditions,
// joins and sort order, host variables or literals) and the rows it finds;
// Next Row and Prev Row over them.
#include <algorithm>

#include "EngineFormFixture.h"
#include "designer/VwObs.h"
#include "formmodel/CheckBoxCtrl.h"
#include "formmodel/FormModelHost.h"
#include "formmodel/FormObjectCtrl.h"
#include "formmodel/JoinCondition.h"
#include "formmodel/SortCondition.h"
#include "formmodel/VyrDoc.h"
#include "ui/FrameWnd.h"
#include "ui/MessageLoop.h"
#include "ui/Wnd.h"
#include "userapp/OrlundView.h"
#include "velmora/CorvelCtrl.h"
#include "win32/MessageBoxResponder.h"
#include "win32/Win32.h"

namespace enginetest {
namespace {

const char* const kNoMoreRows = "沒有符合搜尋準則的其餘列";

const char* const kSearchStaffForm =
    "table OWNER.STAFF primary ID:INTEGER NAME:VARCHAR(40)? DEPT:CHAR(3)?\n"
    "edit 10 10 100 20 STAFF.ID\n"
    "edit 10 40 100 20 STAFF.NAME\n"
    "edit 10 70 100 20 STAFF.DEPT\n"
    "button 10 130 80 24 \"Find\" Search\n"
    "button 100 130 80 24 \"Save\" Update\n";

class SearchFormTest : public FormFixture {
protected:
  void SetUp() override {
    FormFixture::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    Exec("CREATE TABLE " + T("STAFF") + " (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(40), DEPT CHAR(3))");
    for (const char* row : {"1, 'Smith', 'A01'", "2, 'Smithson', 'B02'", "3, 'Jones', NULL", "4, 'O''Neil', 'A01'",
                            "5, '50% off', 'C03'"})
      Exec("INSERT INTO " + T("STAFF") + " VALUES (" + row + ")");
  }

  // The IDs of every row the search found, in order: the shown one, then
  // Next Row until there are no more.
  std::vector<std::string> FoundIds(COrlundView& view, const char* idCode = "Edit1") {
    std::vector<std::string> ids;
    if (!view.IsCursorOpen()) return ids;
    ids.push_back(Shown(view, idCode).GetString());
    ExpectMessageBox(IDOK, kNoMoreRows);
    for (int i = 0; i < 20 && PendingMessageBoxes() > 0; ++i) {
      view.FetchRow(TRUE, 0);
      if (PendingMessageBoxes() > 0) ids.push_back(Shown(view, idCode).GetString());
    }
    return ids;
  }
  // Searches with the texts typed into the three fields.
  std::vector<std::string> Find(COrlundView& view, const char* id, const char* name, const char* dept) {
    Type(view, "Edit1", id);
    Type(view, "Edit2", name);
    Type(view, "Edit3", dept);
    const size_t nBefore = ShownMessageBoxes().size();
    view.Search(-1, FALSE);
    if (ShownMessageBoxes().size() > nBefore) return {};  // nothing found, said so
    return FoundIds(view);
  }
};

using Ids = std::vector<std::string>;

TEST_P(SearchFormTest, EmptyFieldsFindEveryRowForUpdate) {
  COrlundView* view = OpenForm(kSearchStaffForm);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(Find(*view, "", "", ""), (Ids{"1", "2", "3", "4", "5"}));
  EXPECT_STREQ(view->GetSavedSelect(), ("SELECT ID,NAME,DEPT FROM " + T("STAFF") + " FOR UPDATE OF ID,NAME,DEPT").c_str());
  // Past the last row the cursor no longer stands on a row to change.
  EXPECT_FALSE(view->IsCursorForUpdate());
}

// One case per operator of the query-by-form language, with literals and
// with host variables; the values a user types never reach the SQL as text.
TEST_P(SearchFormTest, OperatorsWildcardsAndTheNullText) {
  const struct {
    const char* id;
    const char* name;
    const char* dept;
    const char* where;     // with literals
    const char* whereHv;   // with host variables
    Ids found;
  } cases[] = {
      {"", "[Smi", "", "NAME LIKE 'Smi%'", "NAME LIKE ?", {"1", "2"}},
      {"", "]son", "", "NAME LIKE '%son'", "NAME LIKE ?", {"2"}},
      {"", "~S_ith", "", "NAME LIKE 'S_ith'", "NAME LIKE ?", {"1"}},
      {"", "Sm*", "", "NAME LIKE 'Sm%'", "NAME LIKE ?", {"1", "2"}},
      {"", "=Smith", "", "NAME='Smith'", "NAME=?", {"1"}},
      {"", "^Smith", "", "NAME<>'Smith'", "NAME<>?", {"2", "3", "4", "5"}},
      {"<3", "", "", "ID<3", "ID<?", {"1", "2"}},
      {">3", "", "A01", "ID>3 AND DEPT='A01'", "ID>? AND DEPT=?", {"4"}},
      {"", "O'Neil", "", "NAME='O''Neil'", "NAME=?", {"4"}},
      {"", "", "-", "DEPT IS NULL", "DEPT IS NULL", {"3"}},
      {"", "Nobody", "", "NAME='Nobody'", "NAME=?", {}},
  };
  for (int hv = 0; hv <= 1; ++hv) {
    SetProfile("UseHostVariables", hv);
    COrlundView* view = OpenForm(kSearchStaffForm);
    ASSERT_NE(view, nullptr);
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) + c.id + c.dept + (hv ? " with host variables" : ""));
      if (c.found.empty()) ExpectMessageBox(IDOK, kNoMoreRows);
      EXPECT_EQ(Find(*view, c.id, c.name, c.dept), c.found);
      const std::string where = hv ? c.whereHv : c.where;
      const std::string expected = "SELECT ID,NAME,DEPT FROM " + T("STAFF") + " WHERE " + where;
      EXPECT_STREQ(view->GetSavedSelect(), (expected + " FOR UPDATE OF ID,NAME,DEPT").c_str());
    }
  }
}

TEST_P(SearchFormTest, ValuesOfTheWrongTypeStopTheSearchAtTheirField) {
  COrlundView* view = OpenForm(kSearchStaffForm);
  ASSERT_NE(view, nullptr);
  Type(*view, "Edit1", "x1");
  ExpectMessageBox(IDOK, "整數");
  view->Search(-1, FALSE);
  EXPECT_FALSE(view->IsCursorOpen());
  // The default text belongs to Insert alone.
  Type(*view, "Edit1", "+");
  ExpectMessageBox(IDOK, "只有在插入列時");
  view->Search(-1, FALSE);
  EXPECT_FALSE(view->IsCursorOpen());
}

// A check box searches by its own condition when it is in the state the
// condition is for, and shows a fetched value by that condition.
TEST_P(SearchFormTest, CheckBoxConditions) {
  const CString checked = FormModelHost().GetCaption(33228);
  struct Case {
    UINT op;           // operator caption
    const char* value;
    BOOL check;        // the box's state when searching
    const char* where;
    Ids found;
  } cases[] = {
      {33246, "A01", TRUE, " WHERE DEPT='A01'", {"1", "4"}},
      {33246, "A01", FALSE, "", {"1", "2", "3", "4", "5"}},
      {33247, "", TRUE, " WHERE DEPT IS NULL", {"3"}},
      {33260, "", TRUE, " WHERE DEPT IS NOT NULL", {"1", "2", "4", "5"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    COrlundView* view = OpenForm(
        "table OWNER.STAFF primary ID:INTEGER NAME:VARCHAR(40)? DEPT:CHAR(3)?\n"
        "edit 10 10 100 20 STAFF.ID\n"
        "check 10 40 100 20 STAFF.DEPT \"In A01\" A01 B02\n"
        "button 10 130 80 24 \"Find\" Search\n",
        [&](CVyrDoc& doc) {
          auto* pCtrl = dynamic_cast<CCheckBoxCtrl*>(GetObjectCtrl(doc.GetOb(1)));
          pCtrl->GetRecord().SetCheckBoxValues(checked, FormModelHost().GetCaption(c.op), c.value, "A01", "B02",
                                               "A01", "B02");
        });
    ASSERT_NE(view, nullptr);
    auto* box = dynamic_cast<CCorvelCtrl*>(Ob(*view, "Check2"));
    box->GetCtrlWnd()->SendMessage(BM_SETCHECK, c.check ? 1 : 0);
    view->Search(-1, FALSE);
    // Without Update or Delete the form only reads: no FOR UPDATE OF.
    EXPECT_STREQ(view->GetSavedSelect(), ("SELECT ID,DEPT FROM " + T("STAFF") + c.where + " ").c_str());
    EXPECT_EQ(FoundIds(*view), c.found);
    if (c.op == 33247) {
      // Row 3 holds NULL: a box unchecked for the search shows it checked.
      box->GetCtrlWnd()->SendMessage(BM_SETCHECK, 0);
      Type(*view, "Edit1", "3");
      view->Search(-1, FALSE);
      EXPECT_EQ(box->GetCtrlWnd()->SendMessage(BM_GETCHECK), 1);
      box->GetCtrlWnd()->SendMessage(BM_SETCHECK, 0);
      Type(*view, "Edit1", "1");
      view->Search(-1, FALSE);
      EXPECT_EQ(box->GetCtrlWnd()->SendMessage(BM_GETCHECK), 0);
    }
  }
}

// Two tables joined, sorted: qualified names, the join beside the typed
// predicates, ORDER BY and a read-only cursor without FOR UPDATE OF.
TEST_P(SearchFormTest, JoinAndSortOrder) {
  Exec("CREATE TABLE " + T("DEPT") + " (CODE CHAR(3) NOT NULL PRIMARY KEY, TITLE VARCHAR(20))");
  Exec("INSERT INTO " + T("DEPT") + " VALUES ('A01', 'Sales')");
  Exec("INSERT INTO " + T("DEPT") + " VALUES ('B02', 'Plant')");
  COrlundView* view = OpenForm(
      "table OWNER.STAFF primary ID:INTEGER NAME:VARCHAR(40)? DEPT:CHAR(3)?\n"
      "table OWNER.DEPT CODE:CHAR(3) TITLE:VARCHAR(20)?\n"
      "edit 10 10 100 20 STAFF.ID\n"
      "edit 10 40 100 20 STAFF.NAME\n"
      "edit 10 70 100 20 DEPT.TITLE\n"
      "button 10 130 80 24 \"Find\" Search\n",
      [](CVyrDoc& doc) {
        auto* join = new CJoinCondition;
        join->m_nLeftTable = 0;
        join->m_nLeftColumn = 2;
        join->m_nRightTable = 1;
        join->m_nRightColumn = 0;
        doc.GetPanelRecord().GetJoinConditions().Add(join);
        auto* sort = new CSortCondition;
        sort->m_nTable = 0;
        sort->m_nColumn = 0;
        sort->m_bAscending = FALSE;
        doc.GetPanelRecord().GetSortConditions().Add(sort);
      });
  ASSERT_NE(view, nullptr);
  Type(*view, "Edit2", "[S");
  view->Search(-1, FALSE);
  const std::string s = T("STAFF"), d = T("DEPT");
  EXPECT_STREQ(view->GetSavedSelect(),
               ("SELECT " + s + ".ID," + s + ".NAME," + d + ".TITLE FROM " + s + ", " + d + " WHERE (" + s +
                ".NAME LIKE 'S%') AND (" + s + ".DEPT=" + d + ".CODE) ORDER BY " + s + ".ID DESC")
                   .c_str());
  EXPECT_FALSE(view->IsCursorForUpdate());
  EXPECT_STREQ(Shown(*view, "Edit3"), "Plant");
  EXPECT_EQ(FoundIds(*view), (Ids{"2", "1"}));
}

// A form that uses one table twice, joined to itself: each employee with
// the name of his boss. The second use has a correlation name of its own,
// and the search finds each employee with his own boss.
TEST_P(SearchFormTest, ATableJoinedToItselfFindsEachRowWithItsPartner) {
  Exec("CREATE TABLE " + T("EMP") + " (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(20), BOSS INTEGER)");
  for (const char* row : {"1, 'Adams', NULL", "2, 'Brown', 1", "3, 'Clark', 1", "4, 'Davis', 2"})
    Exec("INSERT INTO " + T("EMP") + " VALUES (" + row + ")");
  COrlundView* view = OpenForm(
      "table OWNER.EMP primary ID:INTEGER NAME:VARCHAR(20)? BOSS:INTEGER?\n"
      "edit 10 10 100 20 EMP.ID\n"
      "edit 10 40 100 20 EMP.NAME\n"
      "edit 10 70 100 20 EMP.NAME\n"
      "button 10 130 80 24 \"Find\" Search\n",
      [](CVyrDoc& doc) {
        JoinFirstTableToItself(doc, 2, 0, {2});
        auto* sort = new CSortCondition;
        sort->m_nTable = 0, sort->m_nColumn = 0;
        doc.GetPanelRecord().GetSortConditions().Add(sort);
      });
  ASSERT_NE(view, nullptr);
  const std::string e = T("EMP");
  struct Case {
    const char* bossTyped;
    std::string where;
    Ids found;
  } cases[] = {
      {"", " WHERE " + e + ".BOSS=T2.ID", {"2 Brown/Adams", "3 Clark/Adams", "4 Davis/Brown"}},
      {"=Brown", " WHERE (T2.NAME='Brown') AND (" + e + ".BOSS=T2.ID)", {"4 Davis/Brown"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bossTyped);
    Type(*view, "Edit1", "");
    Type(*view, "Edit2", "");
    Type(*view, "Edit3", c.bossTyped);
    view->Search(-1, FALSE);
    EXPECT_STREQ(view->GetSavedSelect(), ("SELECT " + e + ".ID," + e + ".NAME,T2.NAME FROM " + e + ", " + e + " T2" +
                                          c.where + " ORDER BY " + e + ".ID ASC")
                                             .c_str());
    Ids found;
    if (view->IsCursorOpen()) {
      ExpectMessageBox(IDOK, kNoMoreRows);
      for (int i = 0; i < 10 && PendingMessageBoxes() > 0; ++i) {
        // Each row found: the employee and his boss.
        found.push_back(std::string(Shown(*view, "Edit1").GetString()) + " " + Shown(*view, "Edit2").GetString() +
                        "/" + Shown(*view, "Edit3").GetString());
        view->FetchRow(TRUE, 0);
      }
    }
    EXPECT_EQ(found, c.found);
  }
}

// A join or a sort on a table or column the form does not have is refused
// with the search, naming the condition: without the join the search would
// return every pairing of the two tables' rows, without the sort the rows
// in an order the form does not ask for.
TEST_P(SearchFormTest, AJoinOrSortThatNamesNoColumnRefusesTheSearch) {
  Exec("CREATE TABLE " + T("DEPT") + " (CODE CHAR(3) NOT NULL PRIMARY KEY, TITLE VARCHAR(20))");
  Exec("INSERT INTO " + T("DEPT") + " VALUES ('A01', 'Sales')");
  COrlundView* view = OpenForm(
      "table OWNER.STAFF primary ID:INTEGER NAME:VARCHAR(40)? DEPT:CHAR(3)?\n"
      "table OWNER.DEPT CODE:CHAR(3) TITLE:VARCHAR(20)?\n"
      "edit 10 10 100 20 STAFF.ID\n"
      "edit 10 40 100 20 DEPT.TITLE\n",
      [](CVyrDoc& doc) {
        // Stored whole (the designer stores no join without its columns);
        // the cases below break it in the user program's form.
        auto* pJoin = new CJoinCondition;
        pJoin->m_nLeftTable = 0, pJoin->m_nLeftColumn = 2, pJoin->m_nRightTable = 1, pJoin->m_nRightColumn = 0;
        doc.GetPanelRecord().GetJoinConditions().Add(pJoin);
      });
  ASSERT_NE(view, nullptr);
  ASSERT_EQ(view->GetPanelAttributes()->GetJoinConditions().GetSize(), 1);
  auto* join = static_cast<CJoinCondition*>(view->GetPanelAttributes()->GetJoinConditions()[0]);
  const std::string s = T("STAFF"), d = T("DEPT");
  struct Case {
    LONG nLeftTable, nLeftColumn, nRightTable, nRightColumn;
    std::string named;
  } cases[] = {
      {0, 2, 2, 0, s + ".DEPT = ?.?"},
      {0, 2, 1, 7, s + ".DEPT = " + d + ".?"},
      {0, -1, 1, 0, s + ".? = " + d + ".CODE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.named);
    join->m_nLeftTable = c.nLeftTable, join->m_nLeftColumn = SHORT(c.nLeftColumn);
    join->m_nRightTable = c.nRightTable, join->m_nRightColumn = SHORT(c.nRightColumn);
    ExpectMessageBox(IDOK, "表單的結合條件 " + c.named + " 參照表單中沒有的表格或直欄");
    view->Search(-1, FALSE);
    EXPECT_EQ(PendingMessageBoxes(), 0u);
    EXPECT_FALSE(view->IsCursorOpen());
  }
  join->m_nLeftTable = 0, join->m_nLeftColumn = 2, join->m_nRightTable = 1, join->m_nRightColumn = 0;
  auto* sort = new CSortCondition;
  view->GetPanelAttributes()->GetSortConditions().Add(sort);
  struct SortCase {
    LONG nTable, nColumn;
    BOOL bAscending;
    std::string named;
  } sorts[] = {
      {0, 7, TRUE, s + ".? ASC"},
      {2, 0, FALSE, "?.? DESC"},
  };
  for (const SortCase& c : sorts) {
    SCOPED_TRACE(c.named);
    sort->m_nTable = c.nTable, sort->m_nColumn = SHORT(c.nColumn), sort->m_bAscending = c.bAscending;
    ExpectMessageBox(IDOK, "表單的排序條件 " + c.named + " 參照表單中沒有的表格或直欄");
    view->Search(-1, FALSE);
    EXPECT_EQ(PendingMessageBoxes(), 0u);
    EXPECT_FALSE(view->IsCursorOpen());
  }
  // The form's own sort: the search runs.
  sort->m_nTable = 0, sort->m_nColumn = 0;
  view->Search(-1, FALSE);
  EXPECT_TRUE(view->IsCursorOpen());
}

// The program keeps "UseHostVariables" between searches: a change to the
// profile reaches the next search of an open form, and without the entry
// the search writes literals.
TEST_P(SearchFormTest, HostVariablesFollowTheProfileBetweenSearches) {
  COrlundView* view = OpenForm(kSearchStaffForm);
  ASSERT_NE(view, nullptr);
  const std::string select = "SELECT ID,NAME,DEPT FROM " + T("STAFF") + " WHERE ";
  const std::string forUpdate = " FOR UPDATE OF ID,NAME,DEPT";
  struct Step {
    int nProfile;  // -1: no entry
    const char* where;
  };
  for (const Step& step : {Step{1, "NAME=?"}, Step{0, "NAME='Jones'"}, Step{1, "NAME=?"}, Step{-1, "NAME='Jones'"}}) {
    SCOPED_TRACE(step.nProfile);
    if (step.nProfile >= 0) {
      SetProfile("UseHostVariables", step.nProfile);
    } else {
      HKEY hKey = nullptr;
      ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\QBX\\Quenzel\\Options", 0, KEY_WRITE, &hKey), ERROR_SUCCESS);
      EXPECT_EQ(RegDeleteValueA(hKey, "UseHostVariables"), ERROR_SUCCESS);
      RegCloseKey(hKey);
    }
    EXPECT_EQ(Find(*view, "", "=Jones", ""), (Ids{"3"}));
    EXPECT_STREQ(view->GetSavedSelect(), (select + step.where + forUpdate).c_str());
  }
}

// A search run again opens its statement again: each run finds the rows of
// its own conditions and of the table as it is now, with and without host
// variables, across a commit, and after the connection was ended and made
// again.
TEST_P(SearchFormTest, ASearchRunAgainFindsTheRowsOfItsOwnConditions) {
  for (int hv = 0; hv <= 1; ++hv) {
    SCOPED_TRACE(hv ? "host variables" : "literals");
    SetProfile("UseHostVariables", hv);
    COrlundView* view = OpenForm(kSearchStaffForm);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(Find(*view, "", "=Smith", ""), (Ids{"1"}));
    EXPECT_EQ(Find(*view, "", "=Jones", ""), (Ids{"3"}));
    EXPECT_EQ(Find(*view, "", "=Jones", ""), (Ids{"3"}));
    EXPECT_EQ(Find(*view, ">3", "", ""), (Ids{"4", "5"}));
    EXPECT_EQ(Find(*view, "", "=Smith", ""), (Ids{"1"}));
    Exec("UPDATE " + T("STAFF") + " SET NAME = 'Smyth' WHERE ID = 1");
    ExpectMessageBox(IDOK, kNoMoreRows);
    EXPECT_EQ(Find(*view, "", "=Smith", ""), (Ids{}));
    EXPECT_EQ(Find(*view, "", "=Smyth", ""), (Ids{"1"}));
    view->Commit();
    EXPECT_EQ(Find(*view, "", "=Smyth", ""), (Ids{"1"}));
    // Without an order: a changed row may come back anywhere.
    Ids all = Find(*view, "", "", "");
    std::sort(all.begin(), all.end());
    EXPECT_EQ(all, (Ids{"1", "2", "3", "4", "5"}));
    EXPECT_EQ(Find(*view, "", "=Smyth", ""), (Ids{"1"}));

    // Disconnected between two searches with no row shown: the next search
    // connects again without a word.
    view->ClearControls(0);
    ASSERT_NE(view->GetConnection(), nullptr);
    IAError(view->GetConnection()->Disconnect());
    ASSERT_FALSE(view->GetConnection()->GetIsConnected());
    EXPECT_EQ(Find(*view, "", "=Smyth", ""), (Ids{"1"}));
    EXPECT_EQ(Find(*view, "", "=Jones", ""), (Ids{"3"}));
    Exec("UPDATE " + T("STAFF") + " SET NAME = 'Smith' WHERE ID = 1");
  }
}

// The server ends the form's connection after a search: the next search
// says so, and the one after it connects again and finds its rows.
TEST_P(SearchFormTest, ASearchAfterALostConnectionConnectsAgain) {
  if (!pg()) GTEST_SKIP() << "the embedded engine has no connection to lose";
  for (int hv = 0; hv <= 1; ++hv) {
    SCOPED_TRACE(hv ? "host variables" : "literals");
    SetProfile("UseHostVariables", hv);
    COrlundView* view = OpenForm(kSearchStaffForm);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(Find(*view, "", "=Jones", ""), (Ids{"3"}));
    CString strPid;
    ASSERT_TRUE(view->SelectSingleValue("SELECT pg_backend_pid()", strPid, nullptr));
    EXPECT_EQ(Rows("SELECT pg_terminate_backend(" + std::string(strPid.GetString()) + ", 5000)"), (std::vector<std::vector<std::string>>{{"1"}}));
    ExpectMessageBox(IDOK, "連線");
    EXPECT_EQ(Find(*view, "", "=Jones", ""), (Ids{}));
    EXPECT_FALSE(view->IsCursorOpen());
    EXPECT_EQ(Find(*view, "", "=Jones", ""), (Ids{"3"}));
    EXPECT_EQ(Find(*view, "", "=Smith", ""), (Ids{"1"}));
  }
}

// A form whose unit the engine ended connects again at its next search: the
// status bar tells of the form being set up while that happens, and shows
// the idle prompt again once the search is done, as after the form opened.
TEST_P(SearchFormTest, TheStatusBarIsIdleAgainOnceALostUnitHasConnectedAgain) {
  COrlundView* view = OpenForm(kSearchStaffForm);
  ASSERT_NE(view, nullptr);
  auto* frame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
  CWnd* bar = frame ? frame->GetMessageBar() : nullptr;
  ASSERT_NE(bar, nullptr);
  const auto shown = [&] {
    AfxPumpMessages();
    CString text;
    bar->GetWindowText(text);
    return std::string(text.GetString());
  };
  EXPECT_EQ(shown(), "備妥");
  EXPECT_EQ(Find(*view, "", "=Jones", ""), (Ids{"3"}));
  // The cursor is held: its loss is the unit's, told at the next search.
  IAError(view->GetConnection()->Disconnect());
  ExpectMessageBox(IDOK, "連線");
  EXPECT_EQ(Find(*view, "", "=Jones", ""), (Ids{}));
  EXPECT_EQ(Find(*view, "", "=Smith", ""), (Ids{"1"}));
  EXPECT_TRUE(view->GetConnection()->GetIsConnected());
  EXPECT_EQ(shown(), "備妥");
}

TEST_P(SearchFormTest, PrevRowMovesBackOnAScrollableCursor) {
  COrlundView* view = OpenForm(std::string(kSearchStaffForm) + "button 200 130 80 24 \"Back\" \"Prev Row\"\n");
  ASSERT_NE(view, nullptr);
  ExpectMessageBox(IDOK, "您只能在執行搜尋後擷取列");
  view->FetchRow(TRUE, 0);
  view->Search(-1, FALSE);
  // A form with Prev Row reads through a scrollable cursor, never FOR UPDATE.
  EXPECT_EQ(view->GetSavedSelect().Find("FOR UPDATE"), -1);
  ExpectMessageBox(IDOK, kNoMoreRows);
  view->FetchRow(FALSE, 0);
  view->FetchRow(TRUE, 0);
  view->FetchRow(TRUE, 0);
  EXPECT_STREQ(Shown(*view, "Edit1"), "3");
  view->FetchRow(FALSE, 0);
  EXPECT_STREQ(Shown(*view, "Edit1"), "2");
  EXPECT_EQ(view->GetCurrentRow(), 2);
}

INSTANTIATE_TEST_SUITE_P(Engines, SearchFormTest, ::testing::Values(Engine::Sqlite, Engine::Postgres), EngineName);

}  // namespace
}  // namespace enginetest
