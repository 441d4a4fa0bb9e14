// Row changes of grids and list views on each engine, with literals and
// with host variables: requests built as the grid data source and the
// single-row edit dialog build them, written through the view. Inserts take
// NULL and the column default; updates write only what changed; a row its
// values do not name alone is changed only when the caller allows several;
// a grid row may be named by its key; confirmations roll back; a list view
// shows what changed; large objects come from their files.
#include <filesystem>
#include <fstream>

#include "EngineFormFixture.h"
#include "engine/RowChange.h"
#include "engine/ViewListRows.h"
#include "formmodel/PanelAttributes.h"
#include "formmodel/VyrDoc.h"
#include "ui/ListCtrl.h"
#include "userapp/OrlundView.h"
#include "velmora/CorvelCtrl.h"
#include "win32/MessageBoxResponder.h"

namespace engine_apply_row_form_test {
namespace {

using enginetest::Engine;
using enginetest::EngineName;
using Table = std::vector<std::vector<std::string>>;

const char* const kForm =
    "table OWNER.STAFF primary ID:INTEGER NAME:VARCHAR(40)? DEPT:CHAR(3)?\n"
    "list 10 10 300 100 ID NAME DEPT\n"
    "name StaffList\n"
    "select \"SELECT ID, NAME, DEPT FROM OWNER.STAFF ORDER BY ID\"\n"
    "grid 10 120 300 100 ID NAME DEPT\n"
    "name StaffGrid\n";

// A request with its lists, as a caller fills one.
struct Request {
  CString table;
  CStringArray names, newValues, oldValues;
  CWordArray types;
  CRowChangeRequest r;

  Request(const std::string& strTable, int nCode, std::vector<const char*> columns, std::vector<WORD> sqlTypes,
          std::vector<const char*> newTexts, std::vector<const char*> oldTexts) {
    table = strTable.c_str();
    for (const char* c : columns) names.Add(c);
    for (WORD t : sqlTypes) types.Add(t);
    for (const char* v : newTexts) newValues.Add(v);
    for (const char* v : oldTexts) oldValues.Add(v);
    r.pTable = &table;
    r.pColumnNames = &names;
    r.pSqlTypes = &types;
    r.pNewValues = &newValues;
    r.pOldValues = &oldValues;
    r.nChangeCode = nCode;
    r.bShowMessages = TRUE;
  }
};

const std::vector<WORD> kStaffTypes = {496, 449, 453};

class ApplyRowFormTest : public enginetest::FormFixture {
protected:
  void SetUp() override {
    FormFixture::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    Exec("CREATE TABLE " + T("STAFF") +
         " (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(40), DEPT CHAR(3) DEFAULT 'ZZZ')");
    for (const char* row : {"1, 'Smith', 'A01'", "2, 'Jones', 'B02'", "3, 'Brown', NULL"})
      Exec("INSERT INTO " + T("STAFF") + " VALUES (" + row + ")");
  }
  Table Staff() { return Rows("SELECT ID, NAME, DEPT FROM " + T("STAFF") + " ORDER BY ID"); }
  // What a grid's data source does after its row changes: the unit of work
  // ends, so the second user sees them.
  static int Applied(COrlundView& view, Request& request) {
    const int nResult = view.ApplyRowChange(&request.r, nullptr, nullptr);
    view.Commit();
    return nResult;
  }
  static CListCtrl* ListOf(COrlundView& view) {
    return static_cast<CListCtrl*>(static_cast<CCorvelCtrl*>(Ob(view, "StaffList"))->GetCtrlWnd());
  }
};

TEST_P(ApplyRowFormTest, InsertUpdateAndDeleteWithLiteralsAndHostVariables) {
  for (int hv = 0; hv <= 1; ++hv) {
    SCOPED_TRACE(hv ? "host variables" : "literals");
    SetProfile("UseHostVariables", hv);
    COrlundView* view = OpenForm(kForm);
    ASSERT_NE(view, nullptr);
    const std::string id = std::to_string(10 + hv);
    // The default text leaves DEPT to its default; a quote stays a quote.
    Request insert(T("STAFF"), CRowChangeRequest::kInsert, {"ID", "NAME", "DEPT"}, kStaffTypes,
                   {id.c_str(), "O'Hara", "+"}, {});
    EXPECT_EQ(Applied(*view, insert), 1);
    EXPECT_EQ(insert.r.nRowsAffected, 1);
    EXPECT_EQ(Staff().back(), (std::vector<std::string>{id, "O'Hara", "ZZZ"}));

    // Only DEPT changed; the NULL text writes NULL.
    Request update(T("STAFF"), CRowChangeRequest::kUpdate, {"ID", "NAME", "DEPT"}, kStaffTypes,
                   {id.c_str(), "O'Hara", "-"}, {id.c_str(), "O'Hara", "ZZZ"});
    EXPECT_EQ(Applied(*view, update), 1);
    EXPECT_EQ(Staff().back(), (std::vector<std::string>{id, "O'Hara", "NULL"}));
    // Named by its NULL, the row is found again.
    Request rename(T("STAFF"), CRowChangeRequest::kUpdate, {"ID", "NAME", "DEPT"}, kStaffTypes,
                   {id.c_str(), "Hara", ""}, {id.c_str(), "O'Hara", ""});
    EXPECT_EQ(Applied(*view, rename), 1);
    EXPECT_EQ(Staff().back(), (std::vector<std::string>{id, "Hara", "NULL"}));

    Request remove(T("STAFF"), CRowChangeRequest::kDelete, {"ID", "NAME", "DEPT"}, kStaffTypes,
                   {id.c_str(), "Hara", ""}, {id.c_str(), "Hara", ""});
    EXPECT_EQ(Applied(*view, remove), 1);
    EXPECT_EQ(Staff().size(), 3u);
  }
}

// Refusals: nothing changed, the default in an update, a value that is no
// value of its type (said, or kept in the request when messages are kept).
TEST_P(ApplyRowFormTest, RefusedChangesChangeNothing) {
  COrlundView* view = OpenForm(kForm);
  ASSERT_NE(view, nullptr);
  const Table before = Staff();
  CCorvelOb* pList = Ob(*view, "StaffList");
  struct Case {
    std::vector<const char*> newValues;
    BOOL show;
    const char* message;  // shown or kept
    int result;
  } const cases[] = {
      {{"2", "Jones", "B02"}, TRUE, "沒有任何要更新的變更", -2},
      {{"2", "Jones", "+"}, TRUE, "只有在插入列時", 8 + 2},
      {{"two", "Jones", "B02"}, TRUE, "整數", 8 + 0},
      {{"two", "Jones", "B02"}, FALSE, "整數", 8 + 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.newValues[0] + std::string(c.newValues[2]));
    Request update(T("STAFF"), CRowChangeRequest::kUpdate, {"ID", "NAME", "DEPT"}, kStaffTypes, c.newValues,
                   {"2", "Jones", "B02"});
    update.r.pFormObject = pList;
    update.r.nListRow = 1;
    update.r.bShowMessages = c.show;
    if (c.show) ExpectMessageBox(IDOK, c.message);
    EXPECT_EQ(view->ApplyRowChange(&update.r, nullptr, nullptr), c.result);
    if (!c.show) {
      EXPECT_NE(update.r.strMessage.Find(c.message), -1) << update.r.strMessage.GetString();
    }
  }
  EXPECT_EQ(Staff(), before);
  EXPECT_TRUE(view->IsShowingMessages());
}

// A table without a key may hold one row twice: named by its values it is
// not changed, unless the caller allows several rows.
TEST_P(ApplyRowFormTest, RowsThatAreNotOneAreChangedOnlyWhenSeveralAreAllowed) {
  Exec("CREATE TABLE " + T("LOG") + " (N INTEGER, NOTE VARCHAR(20))");
  for (const char* row : {"1, 'same'", "1, 'same'", "2, 'other'"}) Exec("INSERT INTO " + T("LOG") + " VALUES (" + row + ")");
  for (int hv = 0; hv <= 1; ++hv) {
    SetProfile("UseHostVariables", hv);
    COrlundView* view = OpenForm(kForm);
    ASSERT_NE(view, nullptr);
    const int nPending = view->GetPendingChangeCount();
    Request one(T("LOG"), CRowChangeRequest::kUpdate, {"N", "NOTE"}, {497, 449}, {"1", "changed"}, {"1", "same"});
    ExpectMessageBox(IDOK, "2 列");
    EXPECT_EQ(view->ApplyRowChange(&one.r, nullptr, nullptr), 7);
    Request remove(T("LOG"), CRowChangeRequest::kDelete, {"N", "NOTE"}, {497, 449}, {"1", "same"}, {"1", "same"});
    remove.r.bShowMessages = FALSE;
    EXPECT_EQ(view->ApplyRowChange(&remove.r, nullptr, nullptr), 7);
    EXPECT_NE(remove.r.strMessage.Find("2 列"), -1);
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM " + T("LOG") + " WHERE NOTE = 'same'"), (Table{{"2"}}));
    EXPECT_EQ(view->GetPendingChangeCount(), nPending);

    Request several(T("LOG"), CRowChangeRequest::kUpdate, {"N", "NOTE"}, {497, 449}, {"1", "twin"}, {"1", "same"});
    several.r.bSeveralRows = TRUE;
    EXPECT_EQ(view->ApplyRowChange(&several.r, nullptr, nullptr), 1);
    EXPECT_EQ(several.r.nRowsAffected, 2);
    EXPECT_EQ(view->GetPendingChangeCount(), nPending + 2);
    Request back(T("LOG"), CRowChangeRequest::kUpdate, {"N", "NOTE"}, {497, 449}, {"1", "same"}, {"1", "twin"});
    back.r.bSeveralRows = TRUE;
    EXPECT_EQ(Applied(*view, back), 1);
  }
}

// A grid row named by its key is changed though another column changed
// under it; named by all its values it is gone: the grid asks whether to
// refresh, any other caller is told.
TEST_P(ApplyRowFormTest, AGridRowIsNamedByItsKey) {
  COrlundView* view = OpenForm(kForm);
  ASSERT_NE(view, nullptr);
  Exec("UPDATE " + T("STAFF") + " SET DEPT = 'C03' WHERE ID = 2");
  CCorvelOb* pGrid = Ob(*view, "StaffGrid");
  Request stale(T("STAFF"), CRowChangeRequest::kUpdate, {"ID", "NAME", "DEPT"}, kStaffTypes, {"2", "Jonas", "B02"},
                {"2", "Jones", "B02"});
  stale.r.pFormObject = pGrid;
  ExpectMessageBox(IDNO, "此列已由其它使用者變更或刪除，無法更新");
  EXPECT_EQ(view->ApplyRowChange(&stale.r, nullptr, nullptr), -5);
  stale.r.pFormObject = nullptr;
  ExpectMessageBox(IDOK, "此列已由其它使用者修改");
  EXPECT_EQ(view->ApplyRowChange(&stale.r, nullptr, nullptr), 7);
  stale.r.bShowMessages = FALSE;
  EXPECT_EQ(view->ApplyRowChange(&stale.r, nullptr, nullptr), -5);
  EXPECT_NE(stale.r.strMessage.Find("此列已由其它使用者修改"), -1);

  stale.r.pFormObject = pGrid;
  stale.r.bShowMessages = TRUE;
  stale.r.bIdentifyByKey = TRUE;
  // Only NAME changed in the request: DEPT keeps the other user's value.
  EXPECT_EQ(Applied(*view, stale), 1);
  EXPECT_EQ(Staff()[1], (std::vector<std::string>{"2", "Jonas", "C03"}));
}

// With the confirmations on, each change asks; Cancel rolls it back.
TEST_P(ApplyRowFormTest, ConfirmationsAskAndCancelRollsBack) {
  for (const char* key : {"ConfirmOnUpdate", "ConfirmOnInsert", "ConfirmOnDelete"}) SetProfile(key, 1);
  m_app.LoadOptions();
  COrlundView* view = OpenForm(kForm, [](CVyrDoc& doc) { doc.GetPanelRecord().SetCommitScope(0); });
  ASSERT_NE(view, nullptr);
  Request update(T("STAFF"), CRowChangeRequest::kUpdate, {"ID", "NAME", "DEPT"}, kStaffTypes, {"1", "Smyth", "A01"},
                 {"1", "Smith", "A01"});
  update.r.bConfirm = TRUE;
  ExpectMessageBox(IDCANCEL, "將更新資料庫中的 1 列");
  EXPECT_EQ(view->ApplyRowChange(&update.r, nullptr, nullptr), 2);
  EXPECT_EQ(Staff()[0][1], "Smith");
  EXPECT_EQ(view->GetPendingChangeCount(), 0);
  ExpectMessageBox(IDOK, "將更新資料庫中的 1 列");
  EXPECT_EQ(Applied(*view, update), 1);
  Request insert(T("STAFF"), CRowChangeRequest::kInsert, {"ID", "NAME", "DEPT"}, kStaffTypes, {"7", "New", "A01"}, {});
  insert.r.bConfirm = TRUE;
  ExpectMessageBox(IDOK, "將在資料庫中插入 1 列");
  EXPECT_EQ(view->ApplyRowChange(&insert.r, nullptr, nullptr), 1);
  Request remove(T("STAFF"), CRowChangeRequest::kDelete, {"ID", "NAME", "DEPT"}, kStaffTypes, {"3", "Brown", ""},
                 {"3", "Brown", ""});
  remove.r.bConfirm = TRUE;
  ExpectMessageBox(IDOK, "將刪除資料庫中的 1 列");
  EXPECT_EQ(Applied(*view, remove), 1);
  // Without auto-commit each question offers OK and Cancel.
  for (const MessageBoxCall& call : ShownMessageBoxes()) EXPECT_EQ(call.type & MB_TYPEMASK, UINT(MB_OKCANCEL));
  view->Commit();
  EXPECT_EQ(Staff(), (Table{{"1", "Smyth", "A01"}, {"2", "Jones", "B02"}, {"7", "New", "A01"}}));
}

// A list view's row edited, deleted and added: the list shows it.
TEST_P(ApplyRowFormTest, AListViewShowsItsChangedRows) {
  COrlundView* view = OpenForm(kForm);
  ASSERT_NE(view, nullptr);
  CCorvelOb* pList = Ob(*view, "StaffList");
  CListCtrl* pWnd = ListOf(*view);
  ASSERT_EQ(pWnd->GetItemCount(), 3);
  Request update(T("STAFF"), CRowChangeRequest::kUpdate, {"ID", "NAME", "DEPT"}, kStaffTypes, {"2", "Jonas", "B02"},
                 {"2", "Jones", "B02"});
  update.r.pFormObject = pList;
  update.r.nListRow = 1;
  EXPECT_EQ(Applied(*view, update), 1);
  EXPECT_STREQ(pWnd->GetItemText(1, 1), "Jonas");

  Request remove(T("STAFF"), CRowChangeRequest::kDelete, {"ID", "NAME", "DEPT"}, kStaffTypes, {"1", "Smith", "A01"},
                 {"1", "Smith", "A01"});
  remove.r.pFormObject = pList;
  remove.r.nListRow = 0;
  EXPECT_EQ(Applied(*view, remove), 1);
  ASSERT_EQ(pWnd->GetItemCount(), 2);
  EXPECT_STREQ(pWnd->GetItemText(0, 0), "2");
  CListViewRows* pRows = view->GetListViewRows(pList);
  ASSERT_NE(pRows, nullptr);
  EXPECT_EQ(pRows->ResultRow(1), 1);

  Request insert(T("STAFF"), CRowChangeRequest::kInsert, {"ID", "NAME", "DEPT"}, kStaffTypes, {"0", "First", "A01"},
                 {});
  insert.r.pFormObject = pList;
  EXPECT_EQ(view->ApplyRowChange(&insert.r, nullptr, nullptr), 1);
  ASSERT_EQ(pWnd->GetItemCount(), 3);
  EXPECT_STREQ(pWnd->GetItemText(0, 1), "First");
  // A list view's change is committed at once.
  EXPECT_EQ(view->GetPendingChangeCount(), 0);
}

// Large objects: the new value names the file that holds it; a row whose
// large object is not NULL is named by its other columns.
TEST_P(ApplyRowFormTest, LargeObjectsComeFromTheirFiles) {
  Exec("CREATE TABLE " + T("DOCS") + " (ID INTEGER NOT NULL PRIMARY KEY, BODY CLOB(1M), PIC BLOB(1M))");
  const std::string text = m_formDir + "/body.txt", picture = m_formDir + "/pic.bin";
  std::ofstream(text) << "the body, 'quoted'";
  std::ofstream(picture, std::ios::binary) << std::string("\x01\x02\x00\xFF", 4);
  for (int hv = 0; hv <= 1; ++hv) {
    SCOPED_TRACE(hv ? "host variables" : "literals");
    SetProfile("UseHostVariables", hv);
    const std::string id = std::to_string(1 + hv), moved = std::to_string(11 + hv);
    Exec("INSERT INTO " + T("DOCS") + " (ID) VALUES (" + id + ")");
    COrlundView* view = OpenForm(kForm);
    ASSERT_NE(view, nullptr);
    Request update(T("DOCS"), CRowChangeRequest::kUpdate, {"ID", "BODY", "PIC"}, {496, 409, 405},
                   {id.c_str(), text.c_str(), picture.c_str()}, {id.c_str(), "", ""});
    CDWordArray locators;
    locators.SetSize(3);
    update.r.pLobLocators = &locators;
    EXPECT_EQ(Applied(*view, update), 1) << update.r.strMessage.GetString();
    EXPECT_EQ(Rows("SELECT ID FROM " + T("DOCS") + " WHERE BODY LIKE 'the body, ''quoted''' AND PIC IS NOT NULL AND ID = " + id),
              (Table{{id}}));
    // The large objects hold values now (the grid marks them with a line
    // feed): the row is named by its key alone.
    Request rename(T("DOCS"), CRowChangeRequest::kUpdate, {"ID", "BODY", "PIC"}, {496, 409, 405},
                   {moved.c_str(), "\n", "\n"}, {id.c_str(), "\n", "\n"});
    EXPECT_EQ(Applied(*view, rename), 1) << rename.r.strMessage.GetString();
    // A file that cannot be read changes nothing.
    const std::string none = m_formDir + "/none.txt";
    Request missing(T("DOCS"), CRowChangeRequest::kUpdate, {"ID", "BODY"}, {496, 409}, {moved.c_str(), none.c_str()},
                    {moved.c_str(), "\n"});
    ExpectMessageBox(IDOK, "none.txt");
    EXPECT_EQ(Applied(*view, missing), 7);
  }
  EXPECT_EQ(Rows("SELECT ID FROM " + T("DOCS") + " WHERE BODY LIKE 'the body%' ORDER BY ID"), (Table{{"11"}, {"12"}}));
}

INSTANTIATE_TEST_SUITE_P(Engines, ApplyRowFormTest, ::testing::Values(Engine::Sqlite, Engine::Postgres), EngineName);

}  // namespace
}  // namespace engine_apply_row_form_test
