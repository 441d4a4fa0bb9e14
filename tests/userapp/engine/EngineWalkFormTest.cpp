// The walk through a search's rows: each row found is shown once, in the
// order the search returned it, whatever the form writes on the way
// (Update, Insert, Delete, Commit, Rollback, a lost unit of work, the row
// read again), on both engines. PostgreSQL returns an updated row at the
// end of an unordered result: a form that ran its search again after a
// write lost its place. Also what a unit of work that ended without its
// changes gives back on rows the form has left.
#include <QTest>
#include <QWidget>

#include <string>
#include <vector>

#include "EngineFormFixture.h"
#include "engine/RowChange.h"
#include "engine/ViewEngineSupport.h"
#include "formmodel/PanelAttributes.h"
#include "formmodel/VyrDoc.h"
#include "ui/ListCtrl.h"
#include "ui/MessageLoop.h"
#include "userapp/OrlundView.h"
#include "velmora/CorvelCtrl.h"
#include "win32/MessageBoxResponder.h"

namespace enginetest {
namespace {

using Table = std::vector<std::vector<std::string>>;

// With a Prev Row button, as the demo's forms have: the search reads
// through a scrollable cursor.
const char* const kPeopleForm =
    "table OWNER.PEOPLE primary ID:INTEGER NAME:VARCHAR(40)? EXT:VARCHAR(10)?\n"
    "edit 10 10 100 20 PEOPLE.ID\n"
    "edit 10 40 100 20 PEOPLE.NAME\n"
    "edit 10 70 100 20 PEOPLE.EXT\n"
    "button 10 130 80 24 \"Find\" Search\n"
    "button 100 130 80 24 \"Save\" Update\n"
    "button 190 130 80 24 \"Next\" \"Next Row\"\n"
    "button 280 130 80 24 \"Back\" \"Prev Row\"\n";

class WalkFormTest : public FormFixture {
protected:
  void SetUp() override {
    FormFixture::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    SetProfile("ConfirmOnUpdate", 0);
    SetProfile("ConfirmOnDelete", 0);
    SetProfile("ConfirmOnInsert", 0);
    Exec("CREATE TABLE " + T("PEOPLE") + " (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(40), EXT VARCHAR(10))");
    for (int id = 1; id <= 6; ++id)
      Exec("INSERT INTO " + T("PEOPLE") + " VALUES (" + std::to_string(id) + ", 'Wang" + std::to_string(id) +
           "', '10" + std::to_string(id) + "')");
  }
  COrlundView* Search(LONG nScope) {
    COrlundView* view = OpenForm(kPeopleForm, [nScope](CVyrDoc& doc) { doc.GetPanelRecord().SetCommitScope(nScope); });
    if (!view) return nullptr;
    Type(*view, "Edit2", "Wang%");
    view->Search(-1, FALSE);
    return view;
  }
public:
  static std::string Id(COrlundView& view) { return Shown(view, "Edit1").GetString(); }
protected:
  // Next Row n times, the rows shown; then once more: the end of the rows,
  // told, and the counter stays.
  static std::vector<std::string> WalkOn(COrlundView& view, size_t n) {
    std::vector<std::string> seen;
    for (size_t i = 0; i < n; ++i) {
      view.FetchRow(TRUE, 0);
      seen.push_back(Id(view));
    }
    const long nLast = view.GetCurrentRow();
    ExpectMessageBox(IDOK, "沒有符合搜尋準則的其餘列");
    view.FetchRow(TRUE, 0);
    EXPECT_EQ(view.GetCurrentRow(), nLast);
    return seen;
  }

public:
  using FormFixture::Exec;
  using FormFixture::Ob;
  using FormFixture::T;
  using FormFixture::Type;

protected:
  std::string ExtOf(int id) {
    Table rows = Rows("SELECT EXT FROM " + T("PEOPLE") + " WHERE ID = " + std::to_string(id));
    return rows.empty() ? "(none)" : rows[0][0];
  }
};

struct WalkCase {
  const char* name;
  LONG nScope;  // the form's commit scope
  // The write on the third row; what the rest of the walk shows; the
  // EXT of the third row the second user reads afterwards (null: as it was).
  void (*write)(WalkFormTest&, COrlundView&);
  std::vector<std::string> rest;
  const char* ext3;
};

void TypeExt(COrlundView& view, const char* ext) {
  auto* pCtrl = dynamic_cast<CCorvelCtrl*>(WalkFormTest::Ob(view, "Edit3"));
  WalkFormTest::Type(view, "Edit3", ext);
  if (pCtrl && pCtrl->GetCtrlWnd()) pCtrl->GetCtrlWnd()->SendMessage(EM_SETMODIFY, TRUE);
}

TEST_P(WalkFormTest, EachFoundRowOnceInTheSearchsOrderWhateverIsWritten) {
  const std::vector<WalkCase> cases = {
      {"update", 1, [](WalkFormTest&, COrlundView& v) { TypeExt(v, "X"); v.UpdateRow(); },
       {"4", "5", "6"}, "X"},
      {"update, commit", 0,
       [](WalkFormTest&, COrlundView& v) { TypeExt(v, "X"); v.UpdateRow(); v.Commit(); }, {"4", "5", "6"}, "X"},
      {"update, rollback", 0,
       [](WalkFormTest&, COrlundView& v) {
         TypeExt(v, "X");
         v.UpdateRow();
         ExpectMessageBox(IDOK, "1 列的更新");
         v.EndTransaction(TRUE, TRUE);
         ExpectMessageBox(IDNO, "尚未寫入資料庫");
       },
       {"4", "5", "6"}, nullptr},
      {"update, unit lost", 0,
       [](WalkFormTest&, COrlundView& v) {
         TypeExt(v, "X");
         v.UpdateRow();
         ExpectMessageBox(IDOK, "1 列的更新");
         v.Rollback();
         // What was typed stays, not written.
         EXPECT_TRUE(v.HasUnwrittenFieldChanges());
         ExpectMessageBox(IDNO, "尚未寫入資料庫");
       },
       {"4", "5", "6"}, nullptr},
      {"insert", 1,
       [](WalkFormTest&, COrlundView& v) {
         WalkFormTest::Type(v, "Edit1", "100");
         WalkFormTest::Type(v, "Edit2", "Wang100");
         v.InsertRow();
         // The new row joins the walk after the row it came from.
         EXPECT_EQ(Id(v), "100");
       },
       {"4", "5", "6"}, nullptr},
      {"delete", 1, [](WalkFormTest&, COrlundView& v) { v.DeleteRow(); }, {"5", "6"}, "(none)"},
      {"read again", 1, [](WalkFormTest&, COrlundView& v) { v.Search(v.GetCurrentRow() - 1, 0); }, {"4", "5", "6"}, nullptr},
  };
  for (const WalkCase& c : cases) {
    SCOPED_TRACE(c.name);
    Exec("DELETE FROM " + T("PEOPLE") + " WHERE ID > 6");
    for (int id = 1; id <= 6; ++id)
      if (ExtOf(id) != "10" + std::to_string(id)) {
        Exec("DELETE FROM " + T("PEOPLE") + " WHERE ID = " + std::to_string(id));
        Exec("INSERT INTO " + T("PEOPLE") + " VALUES (" + std::to_string(id) + ", 'Wang" + std::to_string(id) +
             "', '10" + std::to_string(id) + "')");
      }
    // The search's order as the engine returns it now.
    std::vector<std::string> order;
    for (auto& row : Rows("SELECT ID FROM " + T("PEOPLE") + " WHERE NAME LIKE 'Wang%'")) order.push_back(row[0]);
    ASSERT_EQ(order.size(), 6u);
    COrlundView* view = Search(c.nScope);
    ASSERT_NE(view, nullptr);
    std::vector<std::string> seen = {Id(*view)};
    for (int i = 0; i < 2; ++i) {
      view->FetchRow(TRUE, 0);
      seen.push_back(Id(*view));
    }
    EXPECT_EQ(seen, std::vector<std::string>(order.begin(), order.begin() + 3));
    const std::string third = seen.back();
    c.write(*this, *view);
    // The rows after the third, in the search's order, as the case leaves them.
    std::vector<std::string> expected;
    for (const std::string& id : c.rest) expected.push_back(order[size_t(std::stoi(id) - 1)]);
    EXPECT_EQ(WalkOn(*view, expected.size()), expected);
    EXPECT_EQ(ExtOf(std::stoi(third)), c.ext3 ? std::string(c.ext3) : "10" + third);
    EXPECT_TRUE(view->SettleChangesBeforeClose());
    EXPECT_EQ(PendingMessageBoxes(), 0u);
    m_app.CloseAllDocuments(TRUE);
  }
}

// An update of a row the search found moves it, on PostgreSQL, to the end
// of an unordered result; the walk goes on from its place, and Prev Row
// goes back through the same rows.
TEST_P(WalkFormTest, AnUpdatedRowKeepsItsPlaceAndPrevRowGoesBack) {
  COrlundView* view = Search(1);
  ASSERT_NE(view, nullptr);
  view->FetchRow(TRUE, 0);
  view->FetchRow(TRUE, 0);
  ASSERT_EQ(Id(*view), "3");
  TypeExt(*view, "X");
  view->UpdateRow();
  EXPECT_EQ(ExtOf(3), "X");
  view->FetchRow(TRUE, 0);
  EXPECT_EQ(Id(*view), "4");
  view->FetchRow(FALSE, 0);
  EXPECT_EQ(Id(*view), "3");
  EXPECT_STREQ(Shown(*view, "Edit3"), "X");
  // A row another user deleted since the search is told when reached,
  // and the walk goes on.
  Exec("DELETE FROM " + T("PEOPLE") + " WHERE ID = 2");
  ExpectMessageBox(IDOK, "第 2 列已不在資料庫中");
  view->FetchRow(FALSE, 0);
  EXPECT_EQ(Id(*view), "1");
  // Prev Row past the first row: told, and the counter stays on it.
  ExpectMessageBox(IDOK, "沒有符合搜尋準則的其餘列");
  view->FetchRow(FALSE, 0);
  EXPECT_EQ(view->GetCurrentRow(), 1);
  EXPECT_EQ(Id(*view), "1");
  ExpectMessageBox(IDOK, "第 2 列已不在資料庫中");
  view->FetchRow(TRUE, 0);
  EXPECT_EQ(Id(*view), "3");
}

// The unit of work ends without its changes after the form left two rows
// it updated: each comes back pending, with the values typed, when the walk
// reaches it; closing asks about them and writes them in a new unit, and a
// row another user changed meanwhile is told, not overwritten.
TEST_P(WalkFormTest, ALostUnitGivesBackTheChangesOfRowsTheFormLeft) {
  COrlundView* view = Search(0);
  ASSERT_NE(view, nullptr);
  view->FetchRow(TRUE, 0);
  TypeExt(*view, "A");
  view->UpdateRow();
  view->FetchRow(TRUE, 0);
  TypeExt(*view, "B");
  view->UpdateRow();
  view->FetchRow(TRUE, 0);
  ASSERT_EQ(Id(*view), "4");
  ASSERT_EQ(view->GetPendingChangeCount(), 2);
  ExpectMessageBox(IDOK, "2 列的更新");
  view->Rollback();
  EXPECT_EQ(ExtOf(2), "102");
  EXPECT_EQ(ExtOf(3), "103");
  EXPECT_EQ(view->GetPendingRowCount(), 2);
  // Reached again: the typed value, pending.
  view->FetchRow(FALSE, 0);
  EXPECT_EQ(Id(*view), "3");
  EXPECT_STREQ(Shown(*view, "Edit3"), "B");
  EXPECT_TRUE(view->HasUnwrittenFieldChanges());
  EXPECT_EQ(view->GetPendingRowCount(), 1);
  // Another user changes row 2 meanwhile.
  Exec("UPDATE " + T("PEOPLE") + " SET EXT = 'Other' WHERE ID = 2");
  // Closing: the row shown is written; then the row left, whose old values
  // no longer hold: told, kept pending, the form stays.
  ExpectMessageBox(IDYES, "尚未寫入資料庫");
  ExpectMessageBox(IDYES, "1 列仍有尚未寫入");
  ExpectMessageBox(IDOK, "此列在讀取之後已被變更或刪除");
  EXPECT_FALSE(view->SettleChangesBeforeClose());
  EXPECT_EQ(PendingMessageBoxes(), 0u);
  view->Commit();
  EXPECT_EQ(ExtOf(3), "B");
  EXPECT_EQ(ExtOf(2), "Other");
  EXPECT_EQ(Id(*view), "2");
  EXPECT_STREQ(Shown(*view, "Edit3"), "A");
}

// A row written twice and given back by a lost unit shows each field as a
// fetch shows it (a date in the user's order, a number grouped), not as the
// Update wrote it,
// and only what was typed counts as changed. Read on the second
// connection.
TEST_P(WalkFormTest, ARowGivenBackShowsItsFieldsAsFetched) {
  Exec("CREATE TABLE " + T("STAFF") + " (ID INTEGER NOT NULL PRIMARY KEY, HIRED DATE, PAY DECIMAL(9,2), NOTE VARCHAR(20))");
  Exec("INSERT INTO " + T("STAFF") + " VALUES (1, '2017-04-13', 73504.67, 'a'), (2, '2019-11-02', 1234.5, 'b')");
  COrlundView* view = OpenForm(
      "table OWNER.STAFF primary ID:INTEGER HIRED:DATE? PAY:DECIMAL(9,2)? NOTE:VARCHAR(20)?\n"
      "edit 10 10 100 20 STAFF.ID\n"
      "edit 10 40 100 20 STAFF.HIRED\n"
      "edit 10 70 100 20 STAFF.PAY\n"
      "edit 10 100 100 20 STAFF.NOTE\n",
      [](CVyrDoc& doc) { doc.GetPanelRecord().SetCommitScope(0); });
  ASSERT_NE(view, nullptr);
  view->Search(-1, FALSE);
  ASSERT_EQ(Id(*view), "1");
  const std::string hired = Shown(*view, "Edit2").GetString(), pay = Shown(*view, "Edit3").GetString();
  // Written twice: the second Update writes every field again, each in
  // the form it is stored in.
  for (const char* typed : {"first", "typed"}) {
    Type(*view, "Edit4", typed);
    if (CWnd* pWnd = ControlWindowOf(Ob(*view, "Edit4"))) pWnd->SendMessage(EM_SETMODIFY, TRUE);
    view->UpdateRow();
  }
  view->FetchRow(TRUE, 0);
  ExpectMessageBox(IDOK, "1 列的更新");
  view->Rollback();
  view->FetchRow(FALSE, 0);
  ASSERT_EQ(Id(*view), "1");
  EXPECT_EQ(Shown(*view, "Edit2").GetString(), hired);
  EXPECT_EQ(Shown(*view, "Edit3").GetString(), pay);
  EXPECT_STREQ(Shown(*view, "Edit4"), "typed");
  for (const char* code : {"Edit2", "Edit3"}) {
    CWnd* pWnd = ControlWindowOf(Ob(*view, code));
    ASSERT_NE(pWnd, nullptr);
    EXPECT_EQ(pWnd->SendMessage(EM_GETMODIFY), 0) << code << " counts as typed";
  }
  const Table stored = Rows("SELECT HIRED, PAY FROM " + T("STAFF") + " WHERE ID = 1");
  view->UpdateRow();
  view->Commit();
  EXPECT_EQ(PendingMessageBoxes(), 0u);
  EXPECT_EQ(Rows("SELECT NOTE FROM " + T("STAFF") + " WHERE ID = 1"), (Table{{"typed"}}));
  EXPECT_EQ(Rows("SELECT HIRED, PAY FROM " + T("STAFF") + " WHERE ID = 1"), stored);
}

// The unit keeps one entry a row, by the row's identity: a row updated
// twice (two fields) and left comes back once, with both values typed and
// the values the table holds again, and its write is no conflict; a change
// the unit holds across a new search or Clear comes back pending all the
// same, shown where the new walk reaches its row, written in one step at
// the close's question (outside a walk too). Read on the second
// connection.
TEST_P(WalkFormTest, ALostUnitGivesBackEachRowOnceWhateverTheWalkDid) {
  enum class Between { twice, search, clear };
  for (Between between : {Between::twice, Between::search, Between::clear}) {
    SCOPED_TRACE(between == Between::twice ? "written twice" : between == Between::search ? "a new search" : "Clear");
    Exec("UPDATE " + T("PEOPLE") + " SET NAME = 'Wang' || CAST(ID AS VARCHAR(10)), EXT = '10' || CAST(ID AS VARCHAR(10))");
    COrlundView* view = Search(0);
    ASSERT_NE(view, nullptr);
    view->FetchRow(TRUE, 0);
    const std::string id = Id(*view);
    TypeExt(*view, "A");
    view->UpdateRow();
    if (between == Between::twice) {
      // The second Update changes another field of the same row.
      auto* pName = dynamic_cast<CCorvelCtrl*>(Ob(*view, "Edit2"));
      Type(*view, "Edit2", "Twice");
      if (pName && pName->GetCtrlWnd()) pName->GetCtrlWnd()->SendMessage(EM_SETMODIFY, TRUE);
      view->UpdateRow();
      view->FetchRow(TRUE, 0);
    } else if (between == Between::search) {
      Type(*view, "Edit1", "");
      Type(*view, "Edit2", "Wang%");
      Type(*view, "Edit3", "");
      view->Search(-1, FALSE);
    } else {
      view->ClearControls(1);
    }
    ExpectMessageBox(IDOK, "1 列的更新");
    view->Rollback();
    EXPECT_EQ(ExtOf(std::stoi(id)), "10" + id);
    EXPECT_EQ(view->GetPendingRowCount(), 1);
    if (between != Between::clear) {
      // The walk reaches the row: its typed values, pending.
      while (Id(*view) != id) {
        const long nAt = view->GetCurrentRow();
        view->FetchRow(nAt > 2 ? FALSE : TRUE, 0);
        ASSERT_NE(view->GetCurrentRow(), nAt);
      }
      EXPECT_STREQ(Shown(*view, "Edit3"), "A");
      if (between == Between::twice) {
        EXPECT_STREQ(Shown(*view, "Edit2"), "Twice");
      }
      EXPECT_TRUE(view->HasUnwrittenFieldChanges());
      EXPECT_EQ(view->GetPendingRowCount(), 0);
      view->UpdateRow();
    } else {
      // Closing asks, and Yes writes it alone (Clear ended the walk).
      ExpectMessageBox(IDYES, "1 列仍有尚未寫入");
      EXPECT_TRUE(view->SettleChangesBeforeClose());
    }
    EXPECT_EQ(PendingMessageBoxes(), 0u);
    view->Commit();
    EXPECT_EQ(ExtOf(std::stoi(id)), "A");
    if (between == Between::twice) {
      EXPECT_EQ(Rows("SELECT NAME FROM " + T("PEOPLE") + " WHERE ID = " + id), (Table{{"Twice"}}));
    }
    EXPECT_EQ(view->GetPendingRowCount(), 0);
    m_app.CloseAllDocuments(TRUE);
  }
}

// An insert a lost unit gave back, inserted again where the walk shows it,
// keeps its one place in the walk; deleting the last row found goes on
// from the row before it; a row another user deleted before the walk first
// reached it is told there, and the walk goes on.
TEST_P(WalkFormTest, TheWalkKeepsOnePlaceForEachRow) {
  std::vector<std::string> order;
  for (auto& row : Rows("SELECT ID FROM " + T("PEOPLE") + " WHERE NAME LIKE 'Wang%'")) order.push_back(row[0]);
  COrlundView* view = Search(0);
  ASSERT_NE(view, nullptr);
  view->FetchRow(TRUE, 0);
  Type(*view, "Edit1", "100");
  Type(*view, "Edit2", "Wang100");
  view->InsertRow();
  ASSERT_EQ(Id(*view), "100");
  view->FetchRow(TRUE, 0);
  ExpectMessageBox(IDOK, "1 列的插入");
  view->Rollback();
  EXPECT_EQ(Rows("SELECT COUNT(*) FROM " + T("PEOPLE") + " WHERE ID = 100"), (Table{{"0"}}));
  // Back on the insert given back: inserted again, in its own place.
  view->FetchRow(FALSE, 0);
  EXPECT_EQ(Id(*view), "100");
  EXPECT_TRUE(view->IsInsertPending());
  view->InsertRow();
  view->Commit();
  EXPECT_EQ(Rows("SELECT COUNT(*) FROM " + T("PEOPLE") + " WHERE ID = 100"), (Table{{"1"}}));
  std::vector<std::string> expected = order;
  expected.insert(expected.begin() + 2, "100");
  ExpectMessageBox(IDOK, "沒有符合搜尋準則的其餘列");
  while (view->GetCurrentRow() > 1) view->FetchRow(FALSE, 0);
  view->FetchRow(FALSE, 0);
  std::vector<std::string> seen = {Id(*view)};
  while (seen.size() < expected.size()) {
    view->FetchRow(TRUE, 0);
    seen.push_back(Id(*view));
  }
  EXPECT_EQ(seen, expected);
  // The last row deleted: the form shows the row before it, and the walk
  // goes on from there.
  view->DeleteRow();
  view->Commit();
  EXPECT_EQ(Id(*view), expected[expected.size() - 2]);
  view->FetchRow(FALSE, 0);
  EXPECT_EQ(Id(*view), expected[expected.size() - 3]);
  EXPECT_EQ(PendingMessageBoxes(), 0u);
  m_app.CloseAllDocuments(TRUE);

  // Another user deletes the third row before the walk reaches it.
  order.clear();
  for (auto& row : Rows("SELECT ID FROM " + T("PEOPLE") + " WHERE NAME LIKE 'Wang%'")) order.push_back(row[0]);
  view = Search(1);
  ASSERT_NE(view, nullptr);
  Exec("DELETE FROM " + T("PEOPLE") + " WHERE ID = " + order[2]);
  view->FetchRow(TRUE, 0);
  ExpectMessageBox(IDOK, "第 3 列已不在資料庫中");
  view->FetchRow(TRUE, 0);
  EXPECT_EQ(Id(*view), order[3]);
  EXPECT_EQ(PendingMessageBoxes(), 0u);
}

// A list view's row changes in a unit that ends without them come back
// pending on the list's rows, with the values typed (a row inserted after
// the rows read). Clear and closing ask about them, Cancel keeping them;
// Yes writes each again in a new unit, its old values checked: a row
// another user changed meanwhile is told, not overwritten, and stays
// pending; No drops them, and the list shows what the table holds.
TEST_P(WalkFormTest, ALostUnitGivesBackTheRowsOfAList) {
  const std::string form = std::string(kPeopleForm) +
                           "list 10 170 300 100 ID EXT\n"
                           "select \"SELECT ID, EXT FROM " + T("PEOPLE") + " ORDER BY ID\"\n"
                           "editable\n"
                           "name PeopleList\n"
                           "button 370 130 80 24 \"Clear\" Clear\n"
                           "name ClearButton\n";
  COrlundView* view = OpenForm(form.c_str(), [](CVyrDoc& doc) { doc.GetPanelRecord().SetCommitScope(0); });
  ASSERT_NE(view, nullptr);
  CCorvelOb* pListOb = Ob(*view, "PeopleList");
  auto* pList = dynamic_cast<CListCtrl*>(ControlWindowOf(pListOb));
  ASSERT_NE(pList, nullptr);
  ASSERT_EQ(pList->GetItemCount(), 6);
  auto text = [&](int nRow, int nColumn) { return std::string(pList->GetItemText(nRow, nColumn).GetString()); };
  // A row change as the list's edit dialog makes it.
  auto change = [&](int nCode, const char* id, const char* ext, const char* was) {
    CString table(T("PEOPLE").c_str());
    CStringArray names, newValues, oldValues;
    CWordArray types;
    names.Add("ID");
    names.Add("EXT");
    types.Add(496);
    types.Add(449);
    newValues.Add(id);
    newValues.Add(ext);
    oldValues.Add(id);
    oldValues.Add(was);
    CRowChangeRequest request;
    request.pTable = &table;
    request.pColumnNames = &names;
    request.pSqlTypes = &types;
    request.pNewValues = &newValues;
    request.pOldValues = &oldValues;
    request.nChangeCode = nCode;
    request.bShowMessages = TRUE;
    request.bConfirm = TRUE;
    request.pFormObject = pListOb;
    return view->ApplyRowChange(&request, nullptr, nullptr);
  };
  EXPECT_EQ(change(CRowChangeRequest::kUpdate, "2", "L2", "102"), 1);
  EXPECT_EQ(change(CRowChangeRequest::kInsert, "7", "L7", "L7"), 1);
  EXPECT_EQ(change(CRowChangeRequest::kUpdate, "3", "L3", "103"), 1);
  ASSERT_EQ(view->GetPendingChangeCount(), 3);
  ExpectMessageBox(IDOK, "清單 PeopleList：3 列");
  view->Rollback();
  EXPECT_EQ(ExtOf(2), "102");
  EXPECT_EQ(ExtOf(7), "(none)");
  // Read again, the list shows the typed values, pending.
  EXPECT_EQ(view->GetPendingRowCount(), 3);
  ASSERT_EQ(pList->GetItemCount(), 7);
  EXPECT_EQ(text(1, 1), "L2");
  EXPECT_EQ(text(2, 1), "L3");
  EXPECT_EQ(text(3, 1), "104");
  EXPECT_EQ(text(6, 0), "7");
  EXPECT_EQ(text(6, 1), "L7");
  // The edit dialog writes a typed row over the values the row held.
  CStringArray held;
  ASSERT_TRUE(view->GetPendingListRow(pListOb, 1, held));
  ASSERT_EQ(held.GetSize(), 2);
  EXPECT_STREQ(held[1], "102");
  EXPECT_FALSE(view->GetPendingListRow(pListOb, 3, held));

  // Clear asks; Cancel keeps them, and the form as it is.
  auto* pClear = dynamic_cast<CCorvelCtrl*>(Ob(*view, "ClearButton"));
  ASSERT_TRUE(pClear && pClear->GetCtrlWnd());
  auto clear = [&] {
    QWidget* w = pClear->GetCtrlWnd()->GetQWidget();
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, w->rect().center());
    AfxPumpMessages();
  };
  ExpectMessageBox(IDCANCEL, "3 列仍有尚未寫入");
  clear();
  EXPECT_EQ(PendingMessageBoxes(), 0u);
  EXPECT_EQ(view->GetPendingRowCount(), 3);
  EXPECT_EQ(text(1, 1), "L2");

  // Another user changes row 3 meanwhile. Closing asks; Yes writes the
  // rows in turn, and the changed one is told and kept: the form stays.
  Exec("UPDATE " + T("PEOPLE") + " SET EXT = 'Other' WHERE ID = 3");
  ExpectMessageBox(IDYES, "3 列仍有尚未寫入");
  ExpectMessageBox(IDOK, "此列已由其它使用者修改");
  EXPECT_FALSE(view->SettleChangesBeforeClose());
  EXPECT_EQ(PendingMessageBoxes(), 0u);
  EXPECT_EQ(view->GetPendingRowCount(), 1);
  view->Commit();
  EXPECT_EQ(ExtOf(2), "L2");
  EXPECT_EQ(ExtOf(7), "L7");
  EXPECT_EQ(ExtOf(3), "Other");
  EXPECT_EQ(text(2, 1), "L3");

  // Clear again: No drops the row left, and the list shows the table's.
  ExpectMessageBox(IDNO, "1 列仍有尚未寫入");
  clear();
  EXPECT_EQ(PendingMessageBoxes(), 0u);
  EXPECT_EQ(view->GetPendingRowCount(), 0);
  EXPECT_EQ(text(2, 1), "Other");
  EXPECT_EQ(pList->GetItemCount(), 7);
}

// A server of type 15: no key catalog (rows are named by their values) and
// no cursor WITH HOLD (the commit ends the search's cursor before it read
// every row): the walk goes on through the rows the search found, once
// each, and the row written is found again by its new values.
TEST_P(WalkFormTest, WithoutKeysOrHeldCursorsTheWalkGoesOnAfterACommit) {
  COrlundView* view = OpenFormOn(pg() ? "PG15" : "LOCAL15", kPeopleForm,
                                 [](CVyrDoc& doc) { doc.GetPanelRecord().SetCommitScope(0); });
  ASSERT_NE(view, nullptr);
  Type(*view, "Edit2", "Wang%");
  view->Search(-1, FALSE);
  std::vector<std::string> order;
  for (auto& row : Rows("SELECT ID FROM " + T("PEOPLE") + " WHERE NAME LIKE 'Wang%'")) order.push_back(row[0]);
  std::vector<std::string> seen = {Id(*view)};
  for (int i = 0; i < 2; ++i) {
    view->FetchRow(TRUE, 0);
    seen.push_back(Id(*view));
  }
  const std::string third = seen.back();
  TypeExt(*view, "X");
  view->UpdateRow();
  view->Commit();
  EXPECT_EQ(ExtOf(std::stoi(third)), "X");
  for (const std::string& id : WalkOn(*view, 3)) seen.push_back(id);
  EXPECT_EQ(seen, order);
  for (int i = 0; i < 3; ++i) view->FetchRow(FALSE, 0);
  EXPECT_EQ(Id(*view), third);
  EXPECT_STREQ(Shown(*view, "Edit3"), "X");
}

// Update after a search that found nothing says so.
TEST_P(WalkFormTest, UpdateAfterASearchThatFoundNothingSaysSo) {
  COrlundView* view = OpenForm(kPeopleForm);
  ASSERT_NE(view, nullptr);
  Type(*view, "Edit2", "Nobody%");
  ExpectMessageBox(IDOK, "沒有符合搜尋準則的其餘列");
  view->Search(-1, FALSE);
  Type(*view, "Edit3", "X");
  ExpectMessageBox(IDOK, "沒有符合搜尋準則的其餘列");
  view->UpdateRow();
  EXPECT_EQ(PendingMessageBoxes(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Engines, WalkFormTest, ::testing::Values(Engine::Sqlite, Engine::Postgres), EngineName);

}  // namespace
}  // namespace enginetest
