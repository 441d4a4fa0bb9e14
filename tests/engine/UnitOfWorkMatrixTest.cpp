// The unit of work's one invariant, over a table of the form's ways of
// writing and the ways a unit of work ends, on both engines: once the unit
// has ended, what the form and its grid show as written is what the table
// holds (read on a second connection), and what the user typed that the
// table does not hold shows as pending, with the value typed. An earlier
// change of the unit is kept by whatever takes back one change alone. After
// the form's own writes in a walk through the rows found, Next Row and
// Prev Row go through those rows once each, in the search's order.
#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <functional>

#include "GridSourceFixture.h"
#include "engine/CommitLockDialog.h"
#include "engine/GridDataSourceFind.h"
#include "engine/ViewEngineSupport.h"
#include "kolt/dispatch/KoltWindowHooks.h"
#include "ui/Dialog.h"
#include "ui/FrameWnd.h"
#include "ui/ListCtrl.h"
#include "ui/ModalResponder.h"
#include "win32/MessageBoxResponder.h"

namespace enginetest {
namespace unit_of_work_matrix_test {

namespace fs = std::filesystem;
using Table = std::vector<std::vector<std::string>>;

// How the unit of work ends after the change.
enum class Ending {
  committed,       // the Commit action stores it
  refused,         // the commit is refused (a deferred constraint of another change)
  cancelled,       // Cancel at the change's own question
  waitCancelled,   // the change waited for another user's lock; the wait was cancelled
  commitWait,      // the commit waited for another user's lock; the wait was cancelled
  engineEnded,     // the engine or the server ended the unit under the change
  rolledBack,      // the Rollback action, confirmed
};

// The form's ways of writing a value the user typed.
enum class Writer {
  fields,
  fieldsInsert,
  fieldsDelete,
  gridAtOnce,
  gridReadAgain,
  gridClosed,
  updateAll,
  lockedUpdateAll,
  deleteRows,
  replaceAll,
  sqlAction,
  listRow,
  // The form's own writers on a row of a walk through the rows found: the
  // walk after the unit's end.
  walkUpdate,
  walkInsert,
  walkDelete,
};

const char* Name(Ending e) {
  switch (e) {
    case Ending::committed: return "committed";
    case Ending::refused: return "commit refused";
    case Ending::cancelled: return "Cancel at the question";
    case Ending::waitCancelled: return "lock wait cancelled at the statement";
    case Ending::commitWait: return "lock wait cancelled at COMMIT";
    case Ending::engineEnded: return "unit ended by the engine or the server";
    case Ending::rolledBack: return "the Rollback action";
  }
  return "";
}

const char* Name(Writer w) {
  switch (w) {
    case Writer::fields: return "the form's Update";
    case Writer::fieldsInsert: return "the form's Insert";
    case Writer::fieldsDelete: return "the form's Delete";
    case Writer::gridAtOnce: return "a grid row written at once";
    case Writer::gridReadAgain: return "a grid row written at once, the grid read again";
    case Writer::gridClosed: return "a grid row written at once, the grid closed and opened again";
    case Writer::updateAll: return "Update All";
    case Writer::lockedUpdateAll: return "Update All under a kept table lock";
    case Writer::deleteRows: return "deleting selected rows at once";
    case Writer::replaceAll: return "Replace All in a grid written at once";
    case Writer::sqlAction: return "the SQL action";
    case Writer::listRow: return "a list view's row change";
    case Writer::walkUpdate: return "the form's Update in a walk, the walk on";
    case Writer::walkInsert: return "the form's Insert in a walk, the walk on";
    case Writer::walkDelete: return "the form's Delete in a walk, the walk on";
  }
  return "";
}

class UnitOfWorkMatrixTest : public GridSourceFixture {
protected:
  void SetUp() override {
    GridSourceFixture::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    // Rows padded to a page of their own: a change of another row needs
    // room the file may not get (the engine then ends the unit itself).
    const std::string pad = "'" + std::string(1500, '.') + "'";
    Exec("CREATE TABLE " + T("DEPT") + " (DEPTNO CHAR(3) NOT NULL PRIMARY KEY, DNAME VARCHAR(20), PAD VARCHAR(1600))");
    Exec("INSERT INTO " + T("DEPT") + " VALUES ('A01', 'Sales', " + pad + "), ('B02', 'Stock', " + pad + ")");
    Exec("CREATE TABLE " + T("EMP") + " (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(20), PAD VARCHAR(1600))");
    Exec("INSERT INTO " + T("EMP") + " VALUES (1, 'Smith', " + pad + "), (2, 'Jones', " + pad + ")");
    Exec("CREATE TABLE " + T("LOG") + " (N INTEGER)");
    Exec("CREATE TABLE " + T("PARENT") + " (ID INTEGER NOT NULL PRIMARY KEY)");
    Exec("INSERT INTO " + T("PARENT") + " VALUES (7)");
    Exec("CREATE TABLE " + T("CHILD") + " (ID INTEGER NOT NULL PRIMARY KEY, P INTEGER, CONSTRAINT CHILD_P " +
         "FOREIGN KEY (P) REFERENCES " + T("PARENT") + " (ID) DEFERRABLE INITIALLY DEFERRED)");
  }
  void TearDown() override {
    if (m_source) ExpectConsistent(*m_source, "the case's end");
    m_source.reset();
    GridSourceFixture::TearDown();
  }

  // The department form searched on A01, with the employees' grid and an
  // editable list of them; nothing commits by itself.
  COrlundView* OpenDeptForm() {
    if (!OpenGridForm("table OWNER.DEPT primary DEPTNO:CHAR(3) DNAME:VARCHAR(20)?\n"
                      "table OWNER.EMP ID:INTEGER NAME:VARCHAR(20)?\n"
                      "edit 10 10 100 20 DEPT.DEPTNO\n"
                      "edit 120 10 100 20 DEPT.DNAME\n"
                      "list 10 330 300 60 ID NAME\n"
                      "select \"SELECT ID, NAME FROM " + T("EMP") + " ORDER BY ID\"\n"
                      "editable\n"
                      "name EmpList",
                      "EMP.ID EMP.NAME"))
      return nullptr;
    m_pView->GetPanelAttributes()->SetCommitScope(100);
    Type(*m_pView, "Edit1", "A01");
    m_pView->Search(-1, FALSE);
    return m_pView->IsCursorOpen() ? m_pView : nullptr;
  }

  // The department form alone (no second table to multiply its rows),
  // every department found.
  COrlundView* OpenDeptWalk() {
    m_pView = OpenForm("table OWNER.DEPT primary DEPTNO:CHAR(3) DNAME:VARCHAR(20)?\n"
                       "edit 10 10 100 20 DEPT.DEPTNO\n"
                       "edit 120 10 100 20 DEPT.DNAME\n",
                       [](CVyrDoc& doc) { doc.GetPanelRecord().GetTableAt(0)->SetColumns(nullptr); });
    if (!m_pView) return nullptr;
    m_pView->GetPanelAttributes()->SetCommitScope(100);
    m_pView->Search(-1, FALSE);
    return m_pView->IsCursorOpen() ? m_pView : nullptr;
  }

  // The walk after the unit's end: Prev Row to the first found row, Next
  // Row to the last, each row the table holds once, in the search's order
  // (a row deleted and stored is gone; a row inserted and stored follows
  // the row it was inserted from); past either end the walk says so and
  // stays. Values left typed are dropped on the way.
  void ExpectWalk(const std::vector<std::string>& order, const std::string& target, Writer writer, Ending ending) {
    const bool bStored = ending == Ending::committed;
    std::vector<std::string> expected;
    for (const std::string& id : order) {
      if (id == target && writer == Writer::fieldsDelete && bStored) continue;
      expected.push_back(id);
      if (id == target && writer == Writer::fieldsInsert && bStored) expected.push_back("C03");
    }
    auto shownId = [&] { return std::string(Shown(*m_pView, "Edit1").Trim().GetString()); };
    // The form stands on a found row, or on the typed values of an insert
    // the unit lost, after the row it was inserted from; an insert taken
    // back at its question leaves the form on that row, the values typed.
    auto at = std::find(expected.begin(), expected.end(), shownId());
    std::vector<std::string> seen = {shownId()};
    if (at == expected.end() && writer == Writer::fieldsInsert && ending == Ending::cancelled) {
      at = std::find(expected.begin(), expected.end(), target) + 1;
      seen = {target};
    } else if (at == expected.end() && writer == Writer::fieldsInsert && !bStored) {
      at = std::find(expected.begin(), expected.end(), target) + 1;
      seen.clear();
    } else {
      ASSERT_NE(at, expected.end()) << "the form shows " << shownId();
      ++at;
    }
    if (m_pView->HasUnwrittenFieldChanges()) ExpectMessageBox(IDNO, "表單欄位中有尚未寫入資料庫的變更");
    for (auto n = at - expected.begin() - (seen.empty() ? 0 : 1); n > 0; --n) {
      m_pView->FetchRow(FALSE, 0);
      seen.insert(seen.begin(), shownId());
    }
    EXPECT_EQ(seen, std::vector<std::string>(expected.begin(), at)) << "Prev Row";
    ExpectMessageBox(IDOK, "沒有符合搜尋準則的其餘列");
    m_pView->FetchRow(FALSE, 0);
    EXPECT_EQ(shownId(), expected.front());
    seen.resize(1);
    for (size_t n = 1; n < expected.size(); ++n) {
      m_pView->FetchRow(TRUE, 0);
      seen.push_back(shownId());
    }
    ExpectMessageBox(IDOK, "沒有符合搜尋準則的其餘列");
    m_pView->FetchRow(TRUE, 0);
    EXPECT_EQ(seen, expected) << "Next Row";
    EXPECT_EQ(shownId(), expected.back());
    EXPECT_EQ(PendingMessageBoxes(), 0u);
  }

  // A statement of the form's SQL action, in the unit of work: 1 when it
  // ran.
  void RunSql(const std::string& sql, int nExpected = 1) {
    CObArray references;
    CString strText(sql.c_str());
    EXPECT_EQ(m_pView->ExecuteSql(references, strText, CString(), TRUE, -1), nExpected) << sql;
  }

  // Types into a field as the user does: the field knows it was typed into.
  void TypeInto(const char* code, const char* text) {
    Type(*m_pView, code, text);
    if (CWnd* pWnd = ControlWindowOf(Ob(*m_pView, code))) pWnd->SendMessage(EM_SETMODIFY, TRUE);
  }

  std::string Value(const std::string& sql) {
    const auto rows = Rows(sql);
    return rows.empty() ? "(none)" : rows[0][0];
  }

  // What the list view shows of employee 2's name, and the table holds.
  std::string ListRowShown() {
    auto* pList = dynamic_cast<CListCtrl*>(ControlWindowOf(Ob(*m_pView, "EmpList")));
    return pList ? std::string(pList->GetItemText(1, 1).Trim().GetString()) : std::string("(no list)");
  }
  std::string ListRowStored() { return Value("SELECT NAME FROM " + T("EMP") + " WHERE ID = 2"); }

  // A change the list view's row makes: employee 2 renamed.
  int ListRowChange(const char* pszName, const char* pszWas = "Jones") {
    CString table(T("EMP").c_str());
    CStringArray names, newValues, oldValues;
    CWordArray types;
    for (const char* p : {"ID", "NAME"}) names.Add(p);
    types.Add(496);
    types.Add(449);
    newValues.Add("2");
    newValues.Add(pszName);
    oldValues.Add("2");
    oldValues.Add(pszWas);
    CRowChangeRequest request;
    request.pTable = &table;
    request.pColumnNames = &names;
    request.pSqlTypes = &types;
    request.pNewValues = &newValues;
    request.pOldValues = &oldValues;
    request.nChangeCode = CRowChangeRequest::kUpdate;
    request.bShowMessages = TRUE;
    request.bConfirm = TRUE;
    request.nListRow = 1;
    request.pFormObject = Ob(*m_pView, "EmpList");
    return m_pView->ApplyRowChange(&request, nullptr, nullptr);
  }

  // The file-size limit of the process, so that the engine cannot grow its
  // files: SQLite then ends the unit of work by itself.
  class CFileLimit {
  public:
    explicit CFileLimit(const std::string& folder) {
      std::signal(SIGXFSZ, SIG_IGN);
      getrlimit(RLIMIT_FSIZE, &m_saved);
      rlimit limit = m_saved;
      limit.rlim_cur = 0;
      for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().string().find("-journal") != std::string::npos)
          limit.rlim_cur = std::max<rlim_t>(limit.rlim_cur, rlim_t(entry.file_size()));
      setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~CFileLimit() { setrlimit(RLIMIT_FSIZE, &m_saved); }

  private:
    rlimit m_saved{};
  };

  // Another program holds what the unit's COMMIT needs, and the user
  // cancels the commit's wait for it. On the embedded engine a reader of
  // the owner's file holds it. The server's COMMIT waits for no reader,
  // but for a row lock the unit's deferred reference checks there: the
  // other program deletes the parent row that the unit's child row
  // (CheckedAtCommit) names.
  void HoldCommit() {
    if (pg()) {
      ChangeWithoutCommit("DELETE FROM " + T("PARENT") + " WHERE ID = 7");
    } else {
      m_pHoldStatements = std::make_unique<IAStatements>(Other().Statements(KoltMissingArg()));
      m_pHolder = std::make_unique<IAStatement>(m_pHoldStatements->Add());
      m_pHolder->SetSqlText(("SELECT PAD FROM " + T("DEPT")).c_str());
      IAError(m_pHolder->Open());
      IASqlStatus(m_pHolder->Fetch(COleVariant(LONG(-1))));
    }
    KoltGetWindowHooks().busyWait = [](const KoltBusyState&) { return false; };
  }
  // The other program lets go of it (the window hooks are the caller's).
  void ReleaseCommit() {
    if (m_pHolder) IASqlStatus(m_pHolder->Close());
    m_pHolder.reset();
    m_pHoldStatements.reset();
    IAError(pg() ? Other().Rollback() : Other().Commit());
  }
  // A change of the unit that the server checks at its COMMIT: the child
  // row HoldCommit's parent row stands for.
  void CheckedAtCommit() {
    if (pg()) RunSql("INSERT INTO " + T("CHILD") + " VALUES (2, 7)");
  }

  std::unique_ptr<CGridDataSource> m_source;
  std::unique_ptr<IAStatements> m_pHoldStatements;
  std::unique_ptr<IAStatement> m_pHolder;
};

using Case = std::pair<Writer, Ending>;

class UnitOfWorkMatrix : public UnitOfWorkMatrixTest {};

// Every writer against the endings that concern it.
TEST_P(UnitOfWorkMatrix, WhatShowsAsWrittenIsWhatTheTableHolds) {
  const Case cases[] = {
      {Writer::fields, Ending::committed},          {Writer::fields, Ending::refused},
      {Writer::fields, Ending::cancelled},          {Writer::fields, Ending::waitCancelled},
      {Writer::fields, Ending::commitWait},         {Writer::fields, Ending::engineEnded},
      {Writer::fieldsInsert, Ending::committed},    {Writer::fieldsInsert, Ending::refused},
      {Writer::fieldsInsert, Ending::cancelled},    {Writer::fieldsInsert, Ending::waitCancelled},
      {Writer::fieldsInsert, Ending::commitWait},   {Writer::fieldsInsert, Ending::engineEnded},
      {Writer::fieldsDelete, Ending::committed},    {Writer::fieldsDelete, Ending::refused},
      {Writer::fieldsDelete, Ending::cancelled},    {Writer::fieldsDelete, Ending::waitCancelled},
      {Writer::fieldsDelete, Ending::commitWait},   {Writer::fieldsDelete, Ending::engineEnded},
      {Writer::gridAtOnce, Ending::committed},
      {Writer::gridAtOnce, Ending::refused},        {Writer::gridAtOnce, Ending::cancelled},
      {Writer::gridAtOnce, Ending::waitCancelled},  {Writer::gridAtOnce, Ending::engineEnded},
      {Writer::gridAtOnce, Ending::commitWait},     {Writer::gridReadAgain, Ending::committed},
      {Writer::gridReadAgain, Ending::refused},     {Writer::gridReadAgain, Ending::commitWait},
      {Writer::gridReadAgain, Ending::engineEnded}, {Writer::gridClosed, Ending::committed},
      {Writer::gridClosed, Ending::refused},        {Writer::gridClosed, Ending::commitWait},
      {Writer::gridClosed, Ending::engineEnded},
      {Writer::updateAll, Ending::refused},         {Writer::updateAll, Ending::cancelled},
      {Writer::updateAll, Ending::engineEnded},     {Writer::updateAll, Ending::commitWait},
      {Writer::lockedUpdateAll, Ending::committed}, {Writer::lockedUpdateAll, Ending::refused},
      {Writer::lockedUpdateAll, Ending::engineEnded}, {Writer::deleteRows, Ending::refused},
      {Writer::deleteRows, Ending::cancelled},      {Writer::deleteRows, Ending::engineEnded},
      {Writer::deleteRows, Ending::commitWait},     {Writer::replaceAll, Ending::committed},
      {Writer::replaceAll, Ending::refused},        {Writer::replaceAll, Ending::cancelled},
      {Writer::replaceAll, Ending::commitWait},     {Writer::replaceAll, Ending::engineEnded},
      {Writer::sqlAction, Ending::committed},       {Writer::sqlAction, Ending::refused},
      {Writer::sqlAction, Ending::commitWait},      {Writer::sqlAction, Ending::engineEnded},
      {Writer::listRow, Ending::refused},           {Writer::listRow, Ending::cancelled},
      {Writer::listRow, Ending::engineEnded},       {Writer::listRow, Ending::waitCancelled},
      {Writer::listRow, Ending::committed},         {Writer::listRow, Ending::commitWait},
      // The walk after each write: its cells join here.
      {Writer::walkUpdate, Ending::committed},      {Writer::walkUpdate, Ending::rolledBack},
      {Writer::walkUpdate, Ending::refused},        {Writer::walkUpdate, Ending::engineEnded},
      {Writer::walkUpdate, Ending::commitWait},     {Writer::walkInsert, Ending::committed},
      {Writer::walkInsert, Ending::rolledBack},     {Writer::walkInsert, Ending::refused},
      {Writer::walkInsert, Ending::commitWait},     {Writer::walkDelete, Ending::committed},
      {Writer::walkDelete, Ending::rolledBack},     {Writer::walkDelete, Ending::refused},
      {Writer::walkDelete, Ending::commitWait},
      {Writer::walkUpdate, Ending::cancelled},      {Writer::walkInsert, Ending::cancelled},
      {Writer::walkDelete, Ending::cancelled},
      // Update All under a kept lock, committed later.
      {Writer::lockedUpdateAll, Ending::commitWait},
      // The Rollback action, for the writers that leave the unit open.
      {Writer::fields, Ending::rolledBack},         {Writer::fieldsInsert, Ending::rolledBack},
      {Writer::fieldsDelete, Ending::rolledBack},   {Writer::gridAtOnce, Ending::rolledBack},
      {Writer::gridReadAgain, Ending::rolledBack},  {Writer::gridClosed, Ending::rolledBack},
      {Writer::lockedUpdateAll, Ending::rolledBack}, {Writer::sqlAction, Ending::rolledBack},
      {Writer::listRow, Ending::rolledBack},
  };
  int n = 0;
  for (const auto& [cell, ending] : cases) {
    SCOPED_TRACE(std::string(Name(cell)) + ", " + Name(ending));
    // A walk's cell writes as the form's own writer does.
    const Writer writer = cell == Writer::walkUpdate   ? Writer::fields
                          : cell == Writer::walkInsert ? Writer::fieldsInsert
                          : cell == Writer::walkDelete ? Writer::fieldsDelete
                                                       : cell;
    const bool bWalk = writer != cell;
    ResetMessageBoxes();
    if (n++) {
      // A fresh table for each case.
      m_source.reset();
      m_app.CloseAllDocuments(TRUE);
      AfxPumpMessages();
      m_pView = nullptr;
      m_pGridOb = nullptr;
      Exec("UPDATE " + T("DEPT") + " SET DNAME = CASE DEPTNO WHEN 'A01' THEN 'Sales' ELSE 'Stock' END");
      Exec("DELETE FROM " + T("DEPT") + " WHERE DEPTNO NOT IN ('A01', 'B02')");
      // A department an earlier cell deleted comes back as it was, in the
      // order the engine first returned them.
      if (Value("SELECT COUNT(*) FROM " + T("DEPT")) != "2") {
        const std::string pad = "'" + std::string(1500, '.') + "'";
        Exec("DELETE FROM " + T("DEPT"));
        Exec("INSERT INTO " + T("DEPT") + " VALUES ('A01', 'Sales', " + pad + "), ('B02', 'Stock', " + pad + ")");
      }
      Exec("UPDATE " + T("EMP") + " SET NAME = CASE ID WHEN 1 THEN 'Smith' ELSE 'Jones' END");
      Exec("DELETE FROM " + T("LOG"));
      Exec("DELETE FROM " + T("CHILD"));
    }
    for (const char* key : {"ConfirmOnUpdate", "ConfirmOnInsert", "ConfirmOnDelete"})
      SetProfile(key, ending == Ending::cancelled);
    // Replace All writes through host variables only.
    SetProfile("UseHostVariables", writer == Writer::replaceAll);
    m_app.LoadOptions();
    // A walk: four departments found, in the order the engine returns
    // them to the form's search; the write is on the second.
    std::string target = "A01";
    std::vector<std::string> order;
    if (bWalk) {
      Exec("INSERT INTO " + T("DEPT") + " VALUES ('D04', 'Plant', 'x'), ('E05', 'Yard', 'x')");
      // Read with the form's own select list: once the server's vacuum has
      // marked a table of several pages all visible, a list of the key
      // alone is read from the key's index, in key order, while the search
      // reads the table in its own.
      for (const auto& row : Rows("SELECT DEPTNO, DNAME FROM " + T("DEPT"))) order.push_back(row[0]);
      ASSERT_EQ(order.size(), 4u);
      ASSERT_NE(OpenDeptWalk(), nullptr);
      m_pView->FetchRow(TRUE, 0);
      target = Shown(*m_pView, "Edit1").Trim().GetString();
      ASSERT_EQ(target, order[1]);
    } else {
      ASSERT_NE(OpenDeptForm(), nullptr);
    }
    const bool bGrid = writer == Writer::gridAtOnce || writer == Writer::updateAll ||
                       writer == Writer::lockedUpdateAll || writer == Writer::deleteRows ||
                       writer == Writer::gridReadAgain || writer == Writer::gridClosed || writer == Writer::replaceAll;
    // The grid's own rows go before the unit ends: the unit keeps their writes.
    const bool bRowsGo = writer == Writer::gridReadAgain || writer == Writer::gridClosed;
    if (bGrid) {
      const BOOL bAtOnce = writer != Writer::updateAll && writer != Writer::lockedUpdateAll;
      m_source = MakeSource("SELECT ID, NAME FROM OWNER.EMP ORDER BY ID", bAtOnce ? 2 : 0,
                            writer == Writer::lockedUpdateAll ? 1 : 0);
      // Fetched whole, a grid written at once keeps its rows for the form's
      // commit scope.
      m_pRecord->m_bFetchAll = writer == Writer::gridAtOnce || bRowsGo;
      ASSERT_TRUE(m_source->Open(TRUE));
    }
    // An earlier change of the unit: what takes back one change keeps it.
    // (The embedded engine refuses a lock wait to a unit that has changed
    // the owner's file.)
    const bool bEarlier = !(ending == Ending::waitCancelled && !pg());
    if (bEarlier) RunSql("INSERT INTO " + T("LOG") + " VALUES (1)");
    if (ending == Ending::refused) RunSql("INSERT INTO " + T("CHILD") + " VALUES (1, 99)");
    if (ending == Ending::commitWait) CheckedAtCommit();

    const KoltWindowHooks savedHooks = KoltGetWindowHooks();
    if (ending == Ending::waitCancelled) {
      // Another user holds the row written (an insert: the key it is
      // inserting too).
      ChangeWithoutCommit(writer == Writer::fieldsInsert ? "INSERT INTO " + T("DEPT") + " VALUES ('C03', 'other', 'x')"
                          : writer == Writer::fields || writer == Writer::fieldsDelete
                              ? "UPDATE " + T("DEPT") + " SET PAD = 'other' WHERE DEPTNO = 'A01'"
                          : writer == Writer::listRow ? "UPDATE " + T("EMP") + " SET PAD = 'other' WHERE ID = 2"
                                                      : "UPDATE " + T("EMP") + " SET PAD = 'other' WHERE ID = 1");
      KoltGetWindowHooks().busyWait = [](const KoltBusyState&) { return false; };
      ExpectMessageBox(IDOK, "");
    }
    // A unit the engine ends under the change; for a grid whose rows go,
    // under the commit after them.
    auto endByEngine = [&] {
      if (pg()) {
        CString strPid;
        ASSERT_TRUE(m_pView->SelectSingleValue("SELECT pg_backend_pid()", strPid, nullptr));
        ASSERT_EQ(Rows("SELECT pg_terminate_backend(" + std::string(strPid.GetString()) + ", 5000)"), (Table{{"1"}}));
      }
      ExpectMessageBox(IDOK, "資料庫沒有保存這個工作單元的變更");
    };
    std::unique_ptr<CFileLimit> pLimit;
    if (ending == Ending::engineEnded && !bRowsGo) {
      endByEngine();
      if (!pg()) pLimit = std::make_unique<CFileLimit>(m_config.Dir() + "/local");
    }
    // Another program holds what a commit needs, and the commit's wait is
    // cancelled. (The unit's changes need no more than it allows; only
    // the commit waits.)
    const bool bCommitsItself = writer == Writer::updateAll || writer == Writer::deleteRows || writer == Writer::replaceAll;
    if (ending == Ending::commitWait && bCommitsItself) HoldCommit();

    // The change: the value typed is X.
    std::function<std::string()> table;       // what the table holds
    std::function<std::string()> shown;       // what the form shows
    std::function<bool()> pending;            // shown as not written
    int nGridWrite = 0;                       // a row written at once: 0 done, else kept by the grid window
    // The message of a unit lost at the writer's own commit.
    const char* pszLostAtCommit = ending == Ending::refused      ? "資料庫沒有保存這個工作單元的變更"
                                  : ending == Ending::commitWait ? "確定作業在等待另一個連線持有的鎖定時已取消"
                                                                 : nullptr;
    switch (writer) {
      case Writer::fields:
        TypeInto("Edit2", "X");
        if (ending == Ending::cancelled) ExpectMessageBox(IDCANCEL, "將更新資料庫中的 1 列");
        m_pView->UpdateRow();
        table = [&] { return Value("SELECT DNAME FROM " + T("DEPT") + " WHERE DEPTNO = '" + target + "'"); };
        shown = [&] { return std::string(Shown(*m_pView, "Edit2").GetString()); };
        pending = [&] { return m_pView->HasUnwrittenFieldChanges() != FALSE; };
        break;
      case Writer::fieldsInsert:
        TypeInto("Edit1", "C03");
        TypeInto("Edit2", "X");
        if (ending == Ending::cancelled) ExpectMessageBox(IDCANCEL, "插入");
        m_pView->InsertRow();
        table = [&] { return Value("SELECT DNAME FROM " + T("DEPT") + " WHERE DEPTNO = 'C03'"); };
        shown = [&] { return std::string(Shown(*m_pView, "Edit2").GetString()); };
        pending = [&] { return m_pView->IsInsertPending() && m_pView->HasUnwrittenFieldChanges(); };
        break;
      case Writer::fieldsDelete:
        // "X" stands for the row gone; a row the table still holds is
        // "Sales", whatever the form shows after it.
        if (ending == Ending::cancelled) ExpectMessageBox(IDCANCEL, "刪除");
        // The department form found A01 once with each employee: deleted,
        // it leaves the walk no row.
        if (!bWalk && ending != Ending::cancelled && ending != Ending::waitCancelled && ending != Ending::engineEnded)
          ExpectMessageBox(IDOK, "沒有符合搜尋準則的其餘列");
        m_pView->DeleteRow();
        table = [&] { return Value("SELECT COUNT(*) FROM " + T("DEPT") + " WHERE DEPTNO = '" + target + "'") == "0" ? "X" : "Sales"; };
        shown = [&] { return std::string(Shown(*m_pView, "Edit1").GetString()) == target ? "Sales" : "X"; };
        pending = [] { return false; };
        break;
      case Writer::gridAtOnce:
      case Writer::gridReadAgain:
      case Writer::gridClosed: {
        CStringArray texts = EditTexts(*m_source, 0, {{1, "X"}});
        if (ending == Ending::cancelled) ExpectMessageBox(IDCANCEL, "將更新資料庫中的 1 列");
        nGridWrite = m_source->UpdateRowValues(0, texts, FALSE);
        ASSERT_TRUE(!bRowsGo || nGridWrite == 0);
        if (writer == Writer::gridReadAgain) {
          ASSERT_TRUE(m_source->Requery());
        }
        if (writer == Writer::gridClosed) {
          // Given its statement again, as the form's refresh does: closed
          // until it opens again.
          CString strSql;
          m_source->GetSql(strSql);
          m_source->SetSql(strSql);
        }
        break;
      }
      case Writer::updateAll:
      case Writer::lockedUpdateAll: {
        CStringArray texts = EditTexts(*m_source, 0, {{1, "X"}});
        ASSERT_EQ(m_source->UpdateRowValues(0, texts, FALSE), 0);
        if (writer == Writer::lockedUpdateAll)
          CModalResponder::ExpectDialog(IDD_COMMIT_LOCK, [](CDialog& dialog) {
            dialog.SendMessage(WM_COMMAND, IDC_COMMIT_LOCK_UPDATE);
          });
        if (ending != Ending::engineEnded)
          ExpectMessageBox(ending == Ending::cancelled ? IDCANCEL : IDOK, "將更新資料庫中的 1 列");
        if (pszLostAtCommit && writer == Writer::updateAll) ExpectMessageBox(IDOK, pszLostAtCommit);
        int position[2];
        BOOL bCancelled = FALSE;
        m_source->ApplyAllChanges(position, bCancelled);
        break;
      }
      case Writer::deleteRows: {
        // Deleted, the row leaves the grid only once the deletes are kept
        // and committed.
        CUIntArray rows;
        rows.Add(0);
        // A delete the engine refuses asks nothing more.
        if (ending != Ending::engineEnded) ExpectMessageBox(ending == Ending::cancelled ? IDCANCEL : IDOK, "刪除");
        if (pszLostAtCommit) ExpectMessageBox(IDOK, pszLostAtCommit);
        m_source->DeleteRows(rows);
        break;
      }
      case Writer::replaceAll: {
        // Its question counts the unit's changes, the earlier one with its own.
        CString strFind = "Smith", strReplace = "X";
        CFindReplaceRequest request;
        request.pFindText = &strFind;
        request.pReplaceText = &strReplace;
        request.bFindOnly = FALSE;
        request.bReplaceAll = TRUE;
        request.bWholeCell = TRUE;
        request.nCurrentColumn = request.nStartColumn = request.nEndColumn = 1;
        request.nEndRow = 1;
        const int nUnit = 1 + (bEarlier ? 1 : 0) + (ending == Ending::refused || (ending == Ending::commitWait && pg()) ? 1 : 0);
        // A write that meets a unit the engine ended stops Replace All
        // there: nothing is replaced, and the loss's message says why.
        if (ending != Ending::engineEnded)
          ExpectMessageBox(ending == Ending::cancelled ? IDCANCEL : IDOK,
                           "將更新資料庫中的 " + std::to_string(nUnit) + " 列");
        if (pszLostAtCommit) ExpectMessageBox(IDOK, pszLostAtCommit);
        m_source->FindReplace(request);
        break;
      }
      case Writer::sqlAction:
        // A statement that meets a unit the engine ended does not run.
        RunSql("UPDATE " + T("EMP") + " SET NAME = 'X' WHERE ID = 1", ending == Ending::engineEnded ? 0 : 1);
        table = [&] { return Value("SELECT NAME FROM " + T("EMP") + " WHERE ID = 1"); };
        // A statement keeps nothing typed: the form shows what the table holds.
        shown = table;
        pending = [] { return false; };
        break;
      case Writer::listRow:
        if (ending == Ending::cancelled) ExpectMessageBox(IDCANCEL, "將更新資料庫中的 1 列");
        ListRowChange("X");
        table = [&] { return ListRowStored(); };
        // Read again after a lost unit, the list shows the typed row on
        // the row it changed, pending.
        shown = [&] { return ListRowShown(); };
        pending = [&] { return m_pView->GetPendingRowCount() > 0; };
        break;
      case Writer::walkUpdate:
      case Writer::walkInsert:
      case Writer::walkDelete:
        break;  // written as the form's own writers
    }
    pLimit.reset();
    KoltGetWindowHooks() = savedHooks;
    if (m_source) ExpectConsistent(*m_source, "the change");
    if (writer == Writer::deleteRows) {
      // "X" stands for the row gone.
      table = [&] { return Value("SELECT COUNT(*) FROM " + T("EMP") + " WHERE ID = 1") == "0" ? "X" : "Smith"; };
      shown = [&] { return RowTexts(*m_source, 0)[0] == "1" ? std::string("Smith") : std::string("X"); };
      pending = [&] { return m_source->GetRowState(0) == CGridRow::kDeleted; };
    } else if (bGrid) {
      table = [&] { return Value("SELECT NAME FROM " + T("EMP") + " WHERE ID = 1"); };
      shown = [&] { return RowTexts(*m_source, 0)[1]; };
      pending = [&] { return m_source->GetRowState(0) != CGridRow::kUnchanged; };
    }
    if (ending == Ending::waitCancelled) IAError(Other().Rollback());

    // The unit's end.
    if (ending == Ending::engineEnded && bRowsGo) {
      endByEngine();
      if (!pg()) pLimit = std::make_unique<CFileLimit>(m_config.Dir() + "/local");
      m_pView->Commit();
      pLimit.reset();
    } else if (ending == Ending::refused) {
      if (!bCommitsItself) ExpectMessageBox(IDOK, "資料庫沒有保存這個工作單元的變更");
      if (!bCommitsItself) m_pView->Commit();
    } else if (ending == Ending::commitWait) {
      if (!bCommitsItself) {
        HoldCommit();
        ExpectMessageBox(IDOK, "確定作業在等待另一個連線持有的鎖定時已取消");
        m_pView->Commit();
      }
      KoltGetWindowHooks() = savedHooks;
      // The engine's unit ended with the cancel: once the other program
      // lets go, another program reads and writes at once.
      ReleaseCommit();
      Exec("UPDATE " + T("DEPT") + " SET PAD = PAD WHERE DEPTNO = 'B02'");
      // The rows the walk has not reached come from its search run again
      // (its cursor went with the unit), in the order the server returns
      // them now: the write may have moved the row.
      if (bWalk) {
        order.resize(2);
        for (const auto& row : Rows("SELECT DEPTNO, DNAME FROM " + T("DEPT")))
          if (row[0] != order[0] && row[0] != order[1]) order.push_back(row[0]);
      }
    }
    if (ending == Ending::rolledBack) {
      ExpectMessageBox(IDOK, "資料庫變更將還原");
      m_pView->EndTransaction(TRUE, FALSE);
    }
    if (ending != Ending::refused) m_pView->Commit();
    // A grid closed meanwhile opens again: what the unit lost shows there.
    if (writer == Writer::gridClosed) {
      ASSERT_TRUE(m_source->Open(TRUE));
    }
    EXPECT_EQ(PendingMessageBoxes(), 0u);
    EXPECT_EQ(CModalResponder::Pending(), 0);
    if (m_source) ExpectConsistent(*m_source, "the unit's end");

    // The invariant, read on the second connection.
    const bool bStored = ending == Ending::committed;
    EXPECT_EQ(table() == "X", bStored) << "the table holds " << table();
    // A statement of the SQL action keeps nothing typed; Replace All's rows
    // and a list's row taken back alone by Cancel at their own question,
    // and a Replace All stopped by the engine's end, show what the table
    // holds.
    const bool bTakenBack = (ending == Ending::cancelled && (writer == Writer::replaceAll || writer == Writer::listRow)) ||
                            (ending == Ending::engineEnded && writer == Writer::replaceAll);
    const bool bKeepsTyped = writer != Writer::fieldsDelete && writer != Writer::sqlAction &&
                             writer != Writer::deleteRows && !bTakenBack;
    if (writer == Writer::fieldsDelete) {
      // A delete the unit did not keep leaves the row where it is; one
      // taken back alone leaves the form on it.
      if (ending == Ending::cancelled) {
        EXPECT_EQ(shown(), "Sales");
      }
      EXPECT_FALSE(pending());
    } else if (writer == Writer::deleteRows) {
      // A delete the unit did not keep shows its row again, waiting to be
      // deleted once more; one taken back alone, or never made, shows it
      // as the table holds it.
      EXPECT_EQ(shown(), table()) << "shown as the table holds it";
      EXPECT_EQ(pending(), !bStored && ending != Ending::cancelled && ending != Ending::engineEnded)
          << "shown as " << (pending() ? "pending" : "written");
    } else if (!bKeepsTyped) {
      EXPECT_EQ(shown(), table()) << "shown as the table holds it";
      EXPECT_FALSE(pending());
    } else if (nGridWrite != 0) {
      // Never written: the grid window keeps the row typed (the data source
      // is told so), and the data source's row is the table's.
      EXPECT_EQ(shown(), table());
      EXPECT_FALSE(pending());
      EXPECT_FALSE(bStored);
    } else {
      EXPECT_EQ(shown(), "X") << "the value typed stays";
      EXPECT_EQ(pending(), !bStored) << "shown as " << (pending() ? "pending" : "written");
    }
    // The earlier change: kept by what takes back one change alone, lost
    // with the unit otherwise.
    const bool bEarlierKept = bEarlier && (bStored || ending == Ending::cancelled || ending == Ending::waitCancelled);
    EXPECT_EQ(Value("SELECT COUNT(*) FROM " + T("LOG")), bEarlierKept ? "1" : "0");
    EXPECT_EQ(m_pView->GetPendingChangeCount(), 0);
    // A row written by a grid or a list leaves the form's own scope as the
    // form was designed.
    EXPECT_EQ(m_pView->GetPanelAttributes()->GetCommitScope(), 100);
    if (bWalk) ExpectWalk(order, target, writer, ending);
  }
}

// The rows of the table for one row written more than once: twice in the
// unit, held across a new search or Clear, given back by a lost unit and
// written again. Whichever way the unit ends, the row is one entry: a lost
// unit gives it back once (counted once), with the values typed last and
// the values the table holds again, and writing it again in one step
// stores it, no conflict with the unit's own earlier write. Read on the
// second connection.
TEST_P(UnitOfWorkMatrix, ARowWrittenMoreThanOnceIsOneEntry) {
  enum class Way { fieldsTwice, gridTwice, gridTwiceReadAgain, listTwice, heldSearch, heldClear, givenBack,
                   givenBackInsert };
  const char* const kWay[] = {"the form's Update twice, the row left", "a grid row written at once twice",
                              "a grid row written at once, the grid read again, written again",
                              "a list view's row changed twice", "the form's Update held across a new search",
                              "the form's Update held across Clear", "the form's Update given back, written again",
                              "the form's Insert given back, inserted again"};
  const std::pair<Way, Ending> cases[] = {
      {Way::fieldsTwice, Ending::committed},       {Way::fieldsTwice, Ending::refused},
      {Way::fieldsTwice, Ending::engineEnded},     {Way::gridTwice, Ending::refused},
      {Way::gridTwice, Ending::commitWait},        {Way::gridTwice, Ending::rolledBack},
      {Way::gridTwiceReadAgain, Ending::committed}, {Way::gridTwiceReadAgain, Ending::refused},
      {Way::gridTwiceReadAgain, Ending::engineEnded}, {Way::listTwice, Ending::refused},
      {Way::listTwice, Ending::rolledBack},        {Way::heldSearch, Ending::refused},
      {Way::heldSearch, Ending::engineEnded},      {Way::heldSearch, Ending::rolledBack},
      {Way::heldClear, Ending::refused},           {Way::heldClear, Ending::rolledBack},
      {Way::heldClear, Ending::commitWait},        {Way::givenBack, Ending::committed},
      {Way::givenBack, Ending::refused},           {Way::givenBack, Ending::commitWait},
      {Way::givenBackInsert, Ending::refused},     {Way::givenBackInsert, Ending::engineEnded},
      {Way::givenBackInsert, Ending::rolledBack},
  };
  int n = 0;
  for (const auto& [way, ending] : cases) {
    SCOPED_TRACE(std::string(kWay[int(way)]) + ", " + Name(ending));
    if (n++) {
      m_source.reset();
      m_app.CloseAllDocuments(TRUE);
      AfxPumpMessages();
      m_pView = nullptr;
      m_pGridOb = nullptr;
      Exec("DELETE FROM " + T("DEPT") + " WHERE DEPTNO NOT IN ('A01', 'B02')");
      Exec("UPDATE " + T("DEPT") + " SET DNAME = CASE DEPTNO WHEN 'A01' THEN 'Sales' ELSE 'Stock' END");
      Exec("UPDATE " + T("EMP") + " SET NAME = CASE ID WHEN 1 THEN 'Smith' ELSE 'Jones' END");
      Exec("DELETE FROM " + T("LOG"));
      Exec("DELETE FROM " + T("CHILD"));
    }
    ResetMessageBoxes();
    for (const char* key : {"ConfirmOnUpdate", "ConfirmOnInsert", "ConfirmOnDelete"}) SetProfile(key, false);
    SetProfile("UseHostVariables", false);
    m_app.LoadOptions();
    const bool bGrid = way == Way::gridTwice || way == Way::gridTwiceReadAgain;
    const bool bForm = !bGrid && way != Way::listTwice;
    std::string target;
    std::function<std::string()> table;
    if (bForm) {
      // Four departments: the walk goes on past the row written.
      Exec("INSERT INTO " + T("DEPT") + " VALUES ('D04', 'Plant', 'x'), ('E05', 'Yard', 'x')");
      ASSERT_NE(OpenDeptWalk(), nullptr);
      m_pView->FetchRow(TRUE, 0);
      target = Shown(*m_pView, "Edit1").Trim().GetString();
      const std::string key = way == Way::givenBackInsert ? "C03" : target;
      table = [this, key] { return Value("SELECT DNAME FROM " + T("DEPT") + " WHERE DEPTNO = '" + key + "'"); };
    } else {
      ASSERT_NE(OpenDeptForm(), nullptr);
      if (bGrid) {
        m_source = MakeSource("SELECT ID, NAME FROM OWNER.EMP ORDER BY ID", 2);
        m_pRecord->m_bFetchAll = TRUE;
        ASSERT_TRUE(m_source->Open(TRUE));
        table = [this] { return Value("SELECT NAME FROM " + T("EMP") + " WHERE ID = 1"); };
      } else {
        table = [this] { return ListRowStored(); };
      }
    }
    const std::string original = table();

    // The writes; what a lost unit names of them.
    const char* pszNamed = "1 列的更新";
    auto writeGrid = [&](const char* text) {
      CStringArray texts = EditTexts(*m_source, 0, {{1, text}});
      ASSERT_EQ(m_source->UpdateRowValues(0, texts, FALSE), 0);
    };
    switch (way) {
      case Way::fieldsTwice:
        TypeInto("Edit2", "Y");
        m_pView->UpdateRow();
        TypeInto("Edit2", "X");
        m_pView->UpdateRow();
        m_pView->FetchRow(TRUE, 0);
        break;
      case Way::gridTwice:
      case Way::gridTwiceReadAgain:
        writeGrid("Y");
        if (way == Way::gridTwiceReadAgain) {
          ASSERT_TRUE(m_source->Requery());
        }
        writeGrid("X");
        pszNamed = "：1 列的變更";
        break;
      case Way::listTwice:
        ASSERT_EQ(ListRowChange("Y"), 1);
        ASSERT_EQ(ListRowChange("X", "Y"), 1);
        pszNamed = "清單 EmpList：1 列";
        break;
      case Way::heldSearch:
      case Way::heldClear:
        TypeInto("Edit2", "X");
        m_pView->UpdateRow();
        if (way == Way::heldClear) {
          m_pView->ClearControls(1);
        } else {
          Type(*m_pView, "Edit1", "");
          Type(*m_pView, "Edit2", "");
          m_pView->Search(-1, FALSE);
        }
        break;
      case Way::givenBack:
      case Way::givenBackInsert: {
        // Written, left, given back by a lost unit, reached again and
        // written again in a new unit.
        const bool bInsert = way == Way::givenBackInsert;
        if (bInsert) TypeInto("Edit1", "C03");
        TypeInto("Edit2", "X");
        if (bInsert) m_pView->InsertRow();
        else m_pView->UpdateRow();
        m_pView->FetchRow(TRUE, 0);
        ExpectMessageBox(IDOK, bInsert ? "1 列的插入" : "1 列的更新");
        m_pView->Rollback();
        ASSERT_EQ(table(), bInsert ? "(none)" : original);
        m_pView->FetchRow(FALSE, 0);
        ASSERT_TRUE(m_pView->HasUnwrittenFieldChanges());
        ASSERT_STREQ(Shown(*m_pView, "Edit2"), "X");
        if (bInsert) m_pView->InsertRow();
        else m_pView->UpdateRow();
        ASSERT_EQ(m_pView->GetPendingRowCount(), 0);
        if (bInsert) pszNamed = "1 列的插入";
        break;
      }
    }
    EXPECT_EQ(PendingMessageBoxes(), 0u);
    // An earlier change of the unit (the Rollback action's question counts
    // it), and for a refused commit the change the database refuses.
    RunSql("INSERT INTO " + T("LOG") + " VALUES (1)");
    if (ending == Ending::refused) RunSql("INSERT INTO " + T("CHILD") + " VALUES (1, 99)");
    if (ending == Ending::commitWait) CheckedAtCommit();

    // The unit's end.
    const KoltWindowHooks savedHooks = KoltGetWindowHooks();
    std::unique_ptr<CFileLimit> pLimit;
    const bool bLost = ending != Ending::committed;
    if (bLost && ending != Ending::rolledBack) ExpectMessageBox(IDOK, pszNamed);
    switch (ending) {
      case Ending::committed:
      case Ending::refused:
        m_pView->Commit();
        break;
      case Ending::engineEnded:
        if (pg()) {
          CString strPid;
          ASSERT_TRUE(m_pView->SelectSingleValue("SELECT pg_backend_pid()", strPid, nullptr));
          ASSERT_EQ(Rows("SELECT pg_terminate_backend(" + std::string(strPid.GetString()) + ", 5000)"), (Table{{"1"}}));
        } else {
          pLimit = std::make_unique<CFileLimit>(m_config.Dir() + "/local");
        }
        m_pView->Commit();
        pLimit.reset();
        break;
      case Ending::commitWait:
        HoldCommit();
        m_pView->Commit();
        KoltGetWindowHooks() = savedHooks;
        ReleaseCommit();
        break;
      case Ending::rolledBack:
        ExpectMessageBox(IDOK, "資料庫變更將還原");
        m_pView->EndTransaction(TRUE, FALSE);
        break;
      default:
        break;
    }
    EXPECT_EQ(PendingMessageBoxes(), 0u);
    EXPECT_EQ(m_pView->GetPendingChangeCount(), 0);
    if (m_source) ExpectConsistent(*m_source, "the unit's end");
    if (bLost && ending != Ending::rolledBack) {
      // The loss's message lists the row as pending again, apart from the
      // SQL action's statement, which was undone alone.
      const auto& shown = ShownMessageBoxes();
      auto told = std::find_if(shown.rbegin(), shown.rend(),
                               [&](const MessageBoxCall& call) { return call.text.find(pszNamed) != std::string::npos; });
      const std::string text = told != shown.rend() ? told->text : std::string();
      const size_t nPending = text.find("並再次顯示為尚未寫入"), nUndone = text.find("不會再次顯示為尚未寫入");
      EXPECT_TRUE(nPending < text.find(pszNamed) && text.find(pszNamed) < nUndone &&
                  nUndone < text.find("SQL 動作") && text.find("SQL 動作") != std::string::npos)
          << "the loss's message: " << text;
    }
    if (!bLost) {
      EXPECT_EQ(table(), "X");
      EXPECT_EQ(m_pView->GetPendingRowCount(), 0);
      continue;
    }
    // Lost: the table holds what it held before the unit, and the row is
    // pending once, with the value typed last.
    EXPECT_EQ(table(), way == Way::givenBackInsert ? "(none)" : original);
    EXPECT_EQ(Value("SELECT COUNT(*) FROM " + T("LOG")), "0");
    switch (way) {
      case Way::gridTwice:
      case Way::gridTwiceReadAgain:
        EXPECT_EQ(m_source->GetDisplayedRowCount(), 2);
        EXPECT_EQ(RowTexts(*m_source, 0)[1], "X");
        EXPECT_EQ(m_source->GetRowState(0), CGridRow::kUpdated);
        break;
      case Way::givenBack:
      case Way::givenBackInsert:
        EXPECT_STREQ(Shown(*m_pView, "Edit2"), "X");
        EXPECT_TRUE(m_pView->HasUnwrittenFieldChanges());
        break;
      default:
        EXPECT_EQ(m_pView->GetPendingRowCount(), 1);
        break;
    }
    // Written again in one step: stored, no conflict.
    switch (way) {
      case Way::gridTwice:
      case Way::gridTwiceReadAgain: {
        int position[2];
        BOOL bCancelled = FALSE;
        ExpectMessageBox(IDOK, "將更新資料庫中的 1 列");
        EXPECT_TRUE(m_source->ApplyAllChanges(position, bCancelled));
        EXPECT_EQ(m_source->GetDisplayedRowCount(), 2);
        break;
      }
      case Way::givenBack:
        m_pView->UpdateRow();
        break;
      case Way::givenBackInsert:
        m_pView->InsertRow();
        break;
      default:
        ExpectMessageBox(IDYES, "1 列仍有尚未寫入");
        EXPECT_TRUE(m_pView->SettleRowsLeft());
        break;
    }
    m_pView->Commit();
    EXPECT_EQ(PendingMessageBoxes(), 0u);
    EXPECT_EQ(CModalResponder::Pending(), 0);
    EXPECT_EQ(table(), "X");
    EXPECT_EQ(m_pView->GetPendingRowCount(), 0);
    if (way == Way::listTwice) {
      EXPECT_EQ(ListRowShown(), "X");
    }
  }
}

// The server ends the form's session while the walk stands on the row after
// one it updated. Next Row and Prev Row alike: the step's read meets the
// loss, says what the unit lost and is abandoned, the form keeping the row
// it shows; the next step connects again and goes on, Prev Row to the row
// updated, its typed value pending again. Read on the second connection.
TEST_P(UnitOfWorkMatrix, AStepThatMeetsALostUnitStaysAndTheNextGoesOn) {
  if (!pg()) GTEST_SKIP() << "the embedded engine ends no unit under a read";
  Exec("INSERT INTO " + T("DEPT") + " VALUES ('D04', 'Plant', 'x'), ('E05', 'Yard', 'x')");
  const std::vector<std::string> all = {"A01", "B02", "D04", "E05"};
  auto shownId = [&] { return std::string(Shown(*m_pView, "Edit1").Trim().GetString()); };
  for (const BOOL bNext : {TRUE, FALSE}) {
    SCOPED_TRACE(bNext ? "Next Row" : "Prev Row");
    ResetMessageBoxes();
    m_app.CloseAllDocuments(TRUE);
    AfxPumpMessages();
    ASSERT_NE(OpenDeptWalk(), nullptr);
    std::vector<std::string> seen = {shownId()};
    m_pView->FetchRow(TRUE, 0);
    seen.push_back(shownId());
    const std::string stored = Value("SELECT DNAME FROM " + T("DEPT") + " WHERE DEPTNO = '" + seen[1] + "'");
    TypeInto("Edit2", "X");
    m_pView->UpdateRow();
    m_pView->FetchRow(TRUE, 0);
    seen.push_back(shownId());
    const std::string shownName = Shown(*m_pView, "Edit2").GetString();
    CString strPid;
    ASSERT_TRUE(m_pView->SelectSingleValue("SELECT pg_backend_pid()", strPid, nullptr));
    ASSERT_EQ(Rows("SELECT pg_terminate_backend(" + std::string(strPid.GetString()) + ", 5000)"), (Table{{"1"}}));
    ExpectMessageBox(IDOK, "1 列的更新");
    m_pView->FetchRow(bNext, 0);
    EXPECT_EQ(PendingMessageBoxes(), 0u);
    EXPECT_EQ(shownId(), seen[2]);
    EXPECT_STREQ(Shown(*m_pView, "Edit2"), shownName.c_str());
    EXPECT_FALSE(m_pView->HasUnwrittenFieldChanges());
    EXPECT_EQ(m_pView->GetPendingRowCount(), 1);
    EXPECT_EQ(Value("SELECT DNAME FROM " + T("DEPT") + " WHERE DEPTNO = '" + seen[1] + "'"), stored);
    m_pView->FetchRow(bNext, 0);
    EXPECT_EQ(PendingMessageBoxes(), 0u);
    if (bNext) {
      // The one department the walk had not reached.
      std::string rest;
      for (const std::string& id : all)
        if (std::find(seen.begin(), seen.end(), id) == seen.end()) rest = id;
      EXPECT_EQ(shownId(), rest);
      EXPECT_EQ(m_pView->GetPendingRowCount(), 1);
    } else {
      EXPECT_EQ(shownId(), seen[1]);
      EXPECT_STREQ(Shown(*m_pView, "Edit2"), "X");
      EXPECT_TRUE(m_pView->HasUnwrittenFieldChanges());
      EXPECT_EQ(m_pView->GetPendingRowCount(), 0);
    }
  }
}

// Closing the form as the unit's writer and its end: values typed and not
// written, and the changes a lost unit gave back on rows the form left,
// are written (Yes), dropped (No) or kept with the form (Cancel); what the
// unit holds is committed as the form goes, and a commit refused there
// keeps the form, the change pending again. Read on the second
// connection. (A row given back that another user changed meanwhile:
// EngineWalkFormTest's ALostUnitGivesBackTheChangesOfRowsTheFormLeft.)
TEST_P(UnitOfWorkMatrix, ClosingTheFormSettlesWhatIsPending) {
  enum class Held { typed, written, leftRow };
  struct CloseCase {
    Held held;
    int answer;    // to the close's question (none for a written change)
    bool refused;  // the commit as the form goes is refused
  };
  const CloseCase cases[] = {
      {Held::typed, IDYES, false}, {Held::typed, IDNO, false}, {Held::typed, IDCANCEL, false},
      {Held::written, 0, false},   {Held::written, 0, true},  {Held::leftRow, IDYES, false},
      {Held::leftRow, IDNO, false}, {Held::leftRow, IDCANCEL, false},
  };
  const char* const kHeld[] = {"typed, not written", "written in the unit", "given back on a row the form left"};
  int n = 0;
  for (const CloseCase& c : cases) {
    SCOPED_TRACE(std::string(kHeld[int(c.held)]) + ", answer " + std::to_string(c.answer) +
                 (c.refused ? ", commit refused" : ""));
    if (n++) {
      m_app.CloseAllDocuments(TRUE);
      AfxPumpMessages();
      m_pView = nullptr;
      m_pGridOb = nullptr;
      Exec("UPDATE " + T("DEPT") + " SET DNAME = CASE DEPTNO WHEN 'A01' THEN 'Sales' ELSE 'Stock' END");
      Exec("DELETE FROM " + T("LOG"));
      Exec("DELETE FROM " + T("CHILD"));
    }
    for (const char* key : {"ConfirmOnUpdate", "ConfirmOnInsert", "ConfirmOnDelete"}) SetProfile(key, false);
    SetProfile("UseHostVariables", false);
    m_app.LoadOptions();
    std::string target = "A01";
    if (c.held == Held::leftRow) {
      // Both departments found; the first one shown is updated, the form
      // moves on, and the unit is lost: the row left comes back pending.
      ASSERT_NE(OpenDeptWalk(), nullptr);
      target = Shown(*m_pView, "Edit1").Trim().GetString();
      TypeInto("Edit2", "X");
      m_pView->UpdateRow();
      m_pView->FetchRow(TRUE, 0);
      ASSERT_NE(std::string(Shown(*m_pView, "Edit1").Trim().GetString()), target);
      ExpectMessageBox(IDOK, "1 列的更新");
      m_pView->Rollback();
      ASSERT_EQ(m_pView->GetPendingRowCount(), 1);
    } else {
      ASSERT_NE(OpenDeptForm(), nullptr);
    }
    // An earlier change of the unit: committed as the form goes.
    RunSql("INSERT INTO " + T("LOG") + " VALUES (1)");
    if (c.held != Held::leftRow) TypeInto("Edit2", "X");
    if (c.held == Held::written) m_pView->UpdateRow();
    if (c.refused) RunSql("INSERT INTO " + T("CHILD") + " VALUES (1, 99)");

    if (c.held == Held::typed) ExpectMessageBox(c.answer, "表單欄位中有尚未寫入資料庫的變更");
    if (c.held == Held::leftRow) ExpectMessageBox(c.answer, "1 列仍有尚未寫入");
    if (c.refused) ExpectMessageBox(IDOK, "資料庫沒有保存這個工作單元的變更");
    const HWND hFrame = m_pView->GetParentFrame()->GetSafeHwnd();
    m_pView->GetParentFrame()->SendMessage(WM_CLOSE);
    AfxPumpMessages();
    EXPECT_EQ(PendingMessageBoxes(), 0u);
    const bool bClosed = !::IsWindow(hFrame);
    const bool bKeeps = c.answer == IDCANCEL || c.refused;
    EXPECT_EQ(bClosed, !bKeeps) << "the form " << (bClosed ? "closed" : "stayed");
    const bool bStored = c.held == Held::written ? !c.refused : c.answer == IDYES;
    EXPECT_EQ(Value("SELECT DNAME FROM " + T("DEPT") + " WHERE DEPTNO = '" + target + "'") == "X", bStored);
    // The unit's earlier change goes with the form; a form kept keeps it
    // in its unit, a refused commit loses it.
    EXPECT_EQ(Value("SELECT COUNT(*) FROM " + T("LOG")), bClosed ? "1" : "0");
    if (bClosed) {
      m_pView = nullptr;
      continue;
    }
    // The form kept shows what is still pending, with the value typed.
    if (c.held == Held::leftRow) {
      EXPECT_EQ(m_pView->GetPendingRowCount(), 1);
    } else {
      EXPECT_STREQ(Shown(*m_pView, "Edit2"), "X");
      EXPECT_TRUE(m_pView->HasUnwrittenFieldChanges());
    }
  }
}

// Under a server that commits each statement the unit holds nothing: a
// write is stored at once, and a later statement's lock timeout (-911) or
// a lost connection ends no unit. Nothing written comes back as pending
// (a list's row is not given back with a unit), no message says it was
// undone, and Update All has nothing to write twice. A list's row whose own
// statement timed out is pending with the values typed.
TEST_P(UnitOfWorkMatrix, UnderAutoCommitWhatIsWrittenStaysWritten) {
  enum class Later { lockTimeout, connectionLost, listLockTimeout };
  const std::pair<Writer, Later> cases[] = {
      {Writer::gridAtOnce, Later::lockTimeout},
      {Writer::fields, Later::lockTimeout},
      {Writer::gridAtOnce, Later::connectionLost},
      {Writer::fields, Later::connectionLost},
      {Writer::listRow, Later::lockTimeout},
      {Writer::listRow, Later::connectionLost},
      {Writer::gridAtOnce, Later::listLockTimeout},
  };
  int n = 0;
  for (const auto& [writer, later] : cases) {
    SCOPED_TRACE(std::string(Name(writer)) + (later == Later::lockTimeout      ? ", a lock timeout"
                                              : later == Later::listLockTimeout ? ", a list row's lock timeout"
                                                                                : ", a lost connection"));
    if (later == Later::connectionLost && !pg()) continue;
    if (n++) {
      m_source.reset();
      m_app.CloseAllDocuments(TRUE);
      AfxPumpMessages();
      m_pView = nullptr;
      m_pGridOb = nullptr;
      Exec("UPDATE " + T("DEPT") + " SET DNAME = CASE DEPTNO WHEN 'A01' THEN 'Sales' ELSE 'Stock' END");
      Exec("UPDATE " + T("EMP") + " SET NAME = CASE ID WHEN 1 THEN 'Smith' ELSE 'Jones' END");
    }
    ASSERT_NE(OpenGridForm("table OWNER.DEPT primary DEPTNO:CHAR(3) DNAME:VARCHAR(20)?\n"
                           "table OWNER.EMP ID:INTEGER NAME:VARCHAR(20)?\n"
                           "edit 10 10 100 20 DEPT.DEPTNO\n"
                           "edit 120 10 100 20 DEPT.DNAME\n" +
                               (writer == Writer::listRow || later == Later::listLockTimeout ? "list 10 330 300 60 ID NAME\n"
                                                            "select \"SELECT ID, NAME FROM " + T("EMP") + " ORDER BY ID\"\n"
                                                            "editable\n"
                                                            "name EmpList"
                                                          : std::string()),
                           "EMP.ID EMP.NAME", pg() ? "PGSELFCOMMIT" : "SELFCOMMIT"),
              nullptr);
    m_source = MakeSource("SELECT ID, NAME FROM OWNER.EMP ORDER BY ID", 2);
    ASSERT_TRUE(m_source->Open(TRUE));
    Type(*m_pView, "Edit1", "A01");
    m_pView->Search(-1, FALSE);

    std::function<std::string()> table, shown;
    std::function<bool()> pending;
    if (writer == Writer::gridAtOnce) {
      CStringArray texts = EditTexts(*m_source, 0, {{1, "X"}});
      ASSERT_EQ(m_source->UpdateRowValues(0, texts, FALSE), 0);
      table = [&] { return Value("SELECT NAME FROM " + T("EMP") + " WHERE ID = 1"); };
      shown = [&] { return RowTexts(*m_source, 0)[1]; };
      pending = [&] { return m_source->GetRowState(0) != CGridRow::kUnchanged || m_source->HasPendingRows(); };
    } else if (writer == Writer::listRow) {
      ListRowChange("X");
      table = [&] { return ListRowStored(); };
      shown = [&] { return ListRowShown(); };
      pending = [&] { return m_pView->GetPendingRowCount() > 0; };
    } else {
      TypeInto("Edit2", "X");
      m_pView->UpdateRow();
      table = [&] { return Value("SELECT DNAME FROM " + T("DEPT") + " WHERE DEPTNO = 'A01'"); };
      shown = [&] { return std::string(Shown(*m_pView, "Edit2").GetString()); };
      pending = [&] { return m_pView->HasUnwrittenFieldChanges() != FALSE; };
    }
    EXPECT_EQ(table(), "X") << "stored at once";
    EXPECT_EQ(m_pView->UnitOfWork().GetPendingCount(), 0);

    // A later statement fails on its own, on a grid row the writer left
    // (the list writes employee 2), or the list's change of employee 2.
    const long nLaterRow = writer == Writer::listRow ? 0 : 1;
    const std::string laterId = std::to_string(nLaterRow + 1);
    ResetMessageBoxes();
    if (later != Later::connectionLost) {
      // Another user holds the grid's other row: writing it waits until
      // the lock timeout.
      ChangeWithoutCommit("UPDATE " + T("EMP") + " SET PAD = 'other' WHERE ID = " + laterId);
      ExpectMessageBox(IDOK, "等候逾時");
    } else {
      CString strPid;
      ASSERT_TRUE(m_pView->SelectSingleValue("SELECT pg_backend_pid()", strPid, nullptr));
      ASSERT_EQ(Rows("SELECT pg_terminate_backend(" + std::string(strPid.GetString()) + ", 5000)"), (Table{{"1"}}));
      // A statement that meets the loss says so; where the form found the
      // connection gone first it connects again (nothing was lost) and
      // the statement writes its row.
      SetUnexpectedMessageBoxHandler([](const std::string&) {});
    }
    CStringArray texts = EditTexts(*m_source, nLaterRow, {{1, "Y"}});
    const int nLater =
        later == Later::listLockTimeout ? ListRowChange("Y") : m_source->UpdateRowValues(nLaterRow, texts, FALSE);
    SetUnexpectedMessageBoxHandler([](const std::string& what) { ADD_FAILURE() << what; });
    if (later != Later::connectionLost) {
      EXPECT_NE(nLater, 0);
      IAError(Other().Rollback());
    } else {
      EXPECT_EQ(ShownMessageBoxes().size(), nLater != 0 ? 1u : 0u);
      if (nLater != 0 && !ShownMessageBoxes().empty()) {
        EXPECT_NE(ShownMessageBoxes()[0].text.find("連線"), std::string::npos);
      }
      EXPECT_EQ(Value("SELECT NAME FROM " + T("EMP") + " WHERE ID = " + laterId), nLater != 0 ? (nLaterRow ? "Jones" : "Smith") : "Y");
    }
    EXPECT_EQ(PendingMessageBoxes(), 0u);
    for (const MessageBoxCall& call : ShownMessageBoxes())
      for (const char* undone : {"資料庫沒有保存", "已復原", "已回復", "已還原", "都已取消"})
        EXPECT_EQ(call.text.find(undone), std::string::npos) << "nothing was undone: " << call.text;

    // What was written stays written, and nothing waits to be written again.
    EXPECT_EQ(table(), "X");
    EXPECT_EQ(shown(), "X");
    EXPECT_FALSE(pending());
    EXPECT_EQ(m_pView->UnitOfWork().GetPendingCount(), 0);
    if (later == Later::listLockTimeout) {
      // The list's row timed out: not stored, shown pending with the value typed.
      EXPECT_EQ(Value("SELECT NAME FROM " + T("EMP") + " WHERE ID = 2"), "Jones");
      auto* pList = dynamic_cast<CListCtrl*>(ControlWindowOf(Ob(*m_pView, "EmpList")));
      ASSERT_NE(pList, nullptr);
      EXPECT_EQ(std::string(pList->GetItemText(1, 1).Trim().GetString()), "Y");
      EXPECT_EQ(m_pView->GetPendingRowCount(), 1);
    }
    if (writer == Writer::gridAtOnce) {
      // Update All has nothing to write (the failed row's value was kept by
      // the grid window, not the data source).
      int position[2];
      BOOL bCancelled = FALSE;
      EXPECT_TRUE(m_source->ApplyAllChanges(position, bCancelled));
      EXPECT_EQ(PendingMessageBoxes(), 0u);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Engines, UnitOfWorkMatrix, ::testing::Values(Engine::Sqlite, Engine::Postgres), EngineName);

}  // namespace unit_of_work_matrix_test
}  // namespace enginetest
