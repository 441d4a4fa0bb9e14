// Update, insert and delete of the shown row on each engine, with literals
// and with host variables: what reaches the table, the texts for NULL and
// for the column default, the messages that refuse a change, the form's
// rules, the commit scope and a change by old values that more than one
// row would match.
#include "EngineFormFixture.h"
#include "designer/VwObs.h"
#include "formmodel/FormObjectCtrl.h"
#include "formmodel/FormCtrl.h"
#include "formmodel/PanelAttributes.h"
#include "formmodel/RuleGroup.h"
#include "formmodel/RuleNoBlanksOb.h"
#include "formmodel/RuleValBetweenOb.h"
#include "formmodel/SortCondition.h"
#include "formmodel/TextBoxAttributes.h"
#include "formmodel/VyrDoc.h"
#include "userapp/OrlundView.h"
#include "win32/MessageBoxResponder.h"

namespace enginetest {
namespace {

using Table = std::vector<std::vector<std::string>>;

const char* const kStaffForm =
    "table OWNER.STAFF primary ID:INTEGER NAME:VARCHAR(40)? DEPT:CHAR(3)?\n"
    "edit 10 10 100 20 STAFF.ID\n"
    "edit 10 40 100 20 STAFF.NAME\n"
    "edit 10 70 100 20 STAFF.DEPT\n"
    "button 10 130 80 24 \"Find\" Search\n"
    "button 100 130 80 24 \"Save\" Update\n"
    "button 190 130 80 24 \"Add\" Insert\n"
    "button 280 130 80 24 \"Remove\" Delete\n";

// The form's rows change through a searched statement when it is sorted.
void SortById(CVyrDoc& doc) {
  auto* sort = new CSortCondition;
  sort->m_nTable = 0;
  sort->m_nColumn = 0;
  doc.GetPanelRecord().GetSortConditions().Add(sort);
}

class ChangeFormTest : public FormFixture {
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
  void FindId(COrlundView& view, const char* id) {
    Type(view, "Edit1", id);
    Type(view, "Edit2", "");
    Type(view, "Edit3", "");
    view.Search(-1, FALSE);
  }
};

// Each pass: literals, then host variables; positioned on the cursor, then
// searched by old values (a sorted form).
TEST_P(ChangeFormTest, UpdateWritesTheChangedColumns) {
  for (int hv = 0; hv <= 1; ++hv)
    for (int sorted = 0; sorted <= 1; ++sorted) {
      SCOPED_TRACE(std::string(hv ? "host variables" : "literals") + (sorted ? ", searched" : ", positioned"));
      SetProfile("UseHostVariables", hv);
      COrlundView* view = OpenForm(kStaffForm, sorted ? SortById : nullptr);
      ASSERT_NE(view, nullptr);
      FindId(*view, "2");
      EXPECT_EQ(view->IsCursorForUpdate(), !sorted);
      const std::string name = "J'o" + std::to_string(hv) + std::to_string(sorted);
      Type(*view, "Edit2", name.c_str());
      // A cleared field is NULL (the default DisplayNullAs text is empty).
      Type(*view, "Edit3", "");
      view->UpdateRow();
      EXPECT_EQ(Staff()[1], (std::vector<std::string>{"2", name, "NULL"}));
      // The same row again: searched, against the values just written.
      Type(*view, "Edit3", "C03");
      view->UpdateRow();
      EXPECT_EQ(Staff()[1], (std::vector<std::string>{"2", name, "C03"}));
      Exec("UPDATE " + T("STAFF") + " SET NAME = 'Jones', DEPT = 'B02' WHERE ID = 2");
    }
}

TEST_P(ChangeFormTest, UpdatesThatAreRefusedChangeNothing) {
  COrlundView* view = OpenForm(kStaffForm, [](CVyrDoc& doc) {
    auto* rule = new CRuleNoBlanksOb(27, &doc);
    rule->SetTargetId(2);
    rule->SetEventMask(CRuleItem::kUpdate | CRuleItem::kInsert);
    rule->SetMessage("A name is one word.");
    doc.GetRuleGroup().AddItem(rule);
  });
  ASSERT_NE(view, nullptr);
  const Table before = Staff();
  FindId(*view, "1");
  ExpectMessageBox(IDOK, "沒有指定任何變更");
  view->UpdateRow();
  Type(*view, "Edit3", "+");
  ExpectMessageBox(IDOK, "只有在插入列時");
  view->UpdateRow();
  Type(*view, "Edit3", "A01");
  Type(*view, "Edit2", "Ann Smith");
  ExpectMessageBox(IDOK, "A name is one word.");
  view->UpdateRow();
  Type(*view, "Edit2", "Smith");
  Type(*view, "Edit1", "one");
  ExpectMessageBox(IDOK, "整數");
  view->UpdateRow();
  EXPECT_EQ(Staff(), before);
  EXPECT_EQ(view->GetPendingChangeCount(), 0);
}

// A between rule whose bounds name controls checks with their values: a
// bound control's, an unbound edit box's, and one whose text names another
// control (the chain ends at a value).
TEST_P(ChangeFormTest, ABetweenRuleTakesItsBoundsFromTheControlsItNames) {
  Exec("CREATE TABLE " + T("RANGES") + " (ID INTEGER NOT NULL PRIMARY KEY, LO INTEGER, QTY INTEGER)");
  m_bColumnNames = true;
  COrlundView* view = OpenForm(
      "table OWNER.RANGES primary ID:INTEGER LO:INTEGER? QTY:INTEGER?\n"
      "edit 10 10 100 20 RANGES.ID\n"
      "edit 10 40 100 20 RANGES.LO\n"
      "edit 10 70 100 20 RANGES.QTY\n",
      [](CVyrDoc& doc) {
        // The upper bound is typed in a box of its own, bound to no column.
        auto* hi = new vyr::CVwEdit;
        hi->SetCode("HI", -1);
        hi->SetRect(CRect(120, 40, 220, 60));
        const LONG nId = std::max(doc.GetNextControlId(), LONG(100));
        GetObjectCtrl(hi)->SetControlID(nId);
        doc.AddOb(hi);
        doc.SetNextControlId(nId + 1);
        LONG nQty = 0;
        for (INT_PTR i = 0; i < doc.GetObCount(); ++i)
          if (doc.GetOb(i)->GetCode() == "QTY") nQty = GetObjectCtrl(doc.GetOb(i))->GetControlID();
        auto* rule = new CRuleValBetweenOb(CRuleOb::kBetween, &doc);
        rule->SetTargetId(nQty);
        rule->SetLowValue("[LO]");
        rule->SetHighValue("[HI]");
        rule->SetEventMask(CRuleItem::kInsert);
        rule->SetMessage("QTY out of range.");
        doc.GetRuleGroup().AddItem(rule);
      });
  ASSERT_NE(view, nullptr);
  ASSERT_NE(Ob(*view, "HI"), nullptr);
  const struct {
    const char *lo, *hi, *qty;
    bool holds;
  } cases[] = {
      {"5", "10", "7", true},   {"5", "10", "5", true},    {"5", "10", "10", true},
      {"5", "10", "4", false},  {"5", "10", "11", false},  {"-3", "2", "-3", true},
      {"5", "[LO]", "5", true}, {"5", "[LO]", "6", false},
  };
  int nId = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.qty) + " between " + c.lo + " and " + c.hi);
    const std::string id = std::to_string(++nId);
    view->ClearControls(1);
    Type(*view, "ID", id.c_str());
    Type(*view, "LO", c.lo);
    Type(*view, "HI", c.hi);
    Type(*view, "QTY", c.qty);
    if (!c.holds) ExpectMessageBox(IDOK, "QTY out of range.");
    view->InsertRow();
    EXPECT_EQ(Rows("SELECT QTY FROM " + T("RANGES") + " WHERE ID = " + id).size(), c.holds ? 1u : 0u);
  }
}

TEST_P(ChangeFormTest, InsertTakesNullAndTheColumnDefault) {
  for (int hv = 0; hv <= 1; ++hv) {
    SetProfile("UseHostVariables", hv);
    COrlundView* view = OpenForm(kStaffForm);
    ASSERT_NE(view, nullptr);
    view->ClearControls(1);
    const std::string id = std::to_string(10 + 2 * hv);
    Type(*view, "Edit1", id.c_str());
    Type(*view, "Edit2", "O'Brien");
    Type(*view, "Edit3", "+");
    view->InsertRow();
    Type(*view, "Edit1", std::to_string(11 + 2 * hv).c_str());
    Type(*view, "Edit3", "-");
    view->InsertRow();
    const Table rows = Staff();
    ASSERT_EQ(rows.size(), size_t(5 + 2 * hv));
    EXPECT_EQ(rows[size_t(3 + 2 * hv)], (std::vector<std::string>{id, "O'Brien", "ZZZ"}));
    EXPECT_EQ(rows[size_t(4 + 2 * hv)], (std::vector<std::string>{std::to_string(11 + 2 * hv), "O'Brien", "NULL"}));
  }
  COrlundView* view = OpenForm(kStaffForm);
  ASSERT_NE(view, nullptr);
  view->ClearControls(1);
  for (const char* code : {"Edit1", "Edit2", "Edit3"}) Type(*view, code, "+");
  ExpectMessageBox(IDOK, "沒有指定任何直欄值");
  view->InsertRow();
  // A key that is there already: the component's message, nothing added.
  Type(*view, "Edit1", "1");
  ExpectMessageBox(IDOK, "SQLCODE");
  view->InsertRow();
  EXPECT_EQ(Staff().size(), 7u);
}

// The values the database gives the columns an insert leaves out (a
// default asked for with the default text, the date of a special
// register) are read back and shown, and a later Update of the row keeps
// them. Written values that name no single row leave such fields empty,
// and an Update then leaves their columns as the database holds them.
TEST_P(ChangeFormTest, AnInsertShowsTheValuesTheDatabaseGaveAndUpdateKeepsThem) {
  for (int hv = 0; hv <= 1; ++hv) {
    SCOPED_TRACE(hv ? "host variables" : "literals");
    SetProfile("UseHostVariables", hv);
    COrlundView* view = OpenForm(kStaffForm);
    ASSERT_NE(view, nullptr);
    const std::string id = std::to_string(20 + hv);
    view->ClearControls(1);
    Type(*view, "Edit1", id.c_str());
    Type(*view, "Edit2", "Ford");
    Type(*view, "Edit3", "+");
    view->InsertRow();
    EXPECT_STREQ(Shown(*view, "Edit3"), "ZZZ");
    Type(*view, "Edit2", "Fordham");
    view->UpdateRow();
    EXPECT_EQ(Rows("SELECT ID, NAME, DEPT FROM " + T("STAFF") + " WHERE ID = " + id), (Table{{id, "Fordham", "ZZZ"}}));
  }

  Exec("CREATE TABLE " + T("LOG") + " (N INTEGER, NOTE VARCHAR(10) DEFAULT 'new', DAY DATE)");
  COrlundView* view = OpenForm(
      "table OWNER.LOG primary N:INTEGER? NOTE:VARCHAR(10)? DAY:DATE?\n"
      "edit 10 10 100 20 LOG.N\n"
      "edit 10 40 100 20 LOG.NOTE\n"
      "edit 10 70 100 20 LOG.DAY\n"
      "button 10 130 80 24 \"Save\" Update\n"
      "button 100 130 80 24 \"Add\" Insert\n");
  ASSERT_NE(view, nullptr);
  auto insert = [&] {
    view->ClearControls(1);
    Type(*view, "Edit1", "1");
    Type(*view, "Edit2", "+");
    Type(*view, "Edit3", "CURRENT DATE");
    view->InsertRow();
  };
  insert();
  EXPECT_STREQ(Shown(*view, "Edit2"), "new");
  const CString day = Shown(*view, "Edit3");
  EXPECT_FALSE(day.IsEmpty() || day == "CURRENT DATE") << day.GetString();
  // The same values once more: two rows hold them, and the form does not
  // know which is the new one.
  Exec("UPDATE " + T("LOG") + " SET NOTE = 'old'");
  insert();
  EXPECT_STREQ(Shown(*view, "Edit2"), "");
  EXPECT_STREQ(Shown(*view, "Edit3"), "");
  // Once the row the form inserted is the only one, Update writes what was
  // typed and leaves the rest alone.
  Exec("DELETE FROM " + T("LOG") + " WHERE NOTE = 'old'");
  Type(*view, "Edit1", "2");
  view->UpdateRow();
  EXPECT_EQ(Rows("SELECT N, NOTE FROM " + T("LOG")), (Table{{"2", "new"}}));
  EXPECT_EQ(Rows("SELECT COUNT(*) FROM " + T("LOG") + " WHERE DAY IS NOT NULL"), (Table{{"1"}}));
}

// A form that uses its table twice, joined to itself: the row it inserts,
// updates and deletes is the one of the table's first use (the primary
// table), and the other use's fields take no part in it.
TEST_P(ChangeFormTest, AFormThatJoinsItsTableToItselfChangesOnlyItsOwnRow) {
  Exec("CREATE TABLE " + T("EMP") + " (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(20), BOSS INTEGER)");
  for (const char* row : {"1, 'Adams', NULL", "2, 'Brown', 1", "3, 'Clark', 1", "4, 'Davis', 2"})
    Exec("INSERT INTO " + T("EMP") + " VALUES (" + row + ")");
  for (int hv = 0; hv <= 1; ++hv) {
    SCOPED_TRACE(hv ? "host variables" : "literals");
    SetProfile("UseHostVariables", hv);
    COrlundView* view = OpenForm(
        "table OWNER.EMP primary ID:INTEGER NAME:VARCHAR(20)? BOSS:INTEGER?\n"
        "edit 10 10 100 20 EMP.ID\n"
        "edit 10 40 100 20 EMP.NAME\n"
        "edit 10 70 100 20 EMP.BOSS\n"
        "edit 10 100 100 20 EMP.NAME\n"
        "button 10 130 80 24 \"Find\" Search\n"
        "button 100 130 80 24 \"Save\" Update\n"
        "button 190 130 80 24 \"Add\" Insert\n"
        "button 280 130 80 24 \"Remove\" Delete\n",
        [](CVyrDoc& doc) { JoinFirstTableToItself(doc, 2, 0, {3}); });
    ASSERT_NE(view, nullptr);
    const Table before = Rows("SELECT ID, NAME, BOSS FROM " + T("EMP") + " ORDER BY ID");
    Type(*view, "Edit1", "4");
    view->Search(-1, FALSE);
    ASSERT_STREQ(Shown(*view, "Edit4"), "Brown");
    Type(*view, "Edit2", "Dawes");
    view->UpdateRow();
    EXPECT_STREQ(Shown(*view, "Edit4"), "Brown") << "the boss's name as it was";
    Table expected = before;
    expected[3][1] = "Dawes";
    EXPECT_EQ(Rows("SELECT ID, NAME, BOSS FROM " + T("EMP") + " ORDER BY ID"), expected);

    // A new employee of boss 4; the boss's field holds a name, and no
    // column of the new row takes it.
    const std::string id = std::to_string(5 + hv);
    view->ClearControls(1);
    Type(*view, "Edit1", id.c_str());
    Type(*view, "Edit2", "Evans");
    Type(*view, "Edit3", "4");
    Type(*view, "Edit4", "Dawes");
    view->InsertRow();
    expected.push_back({id, "Evans", "4"});
    EXPECT_EQ(Rows("SELECT ID, NAME, BOSS FROM " + T("EMP") + " ORDER BY ID"), expected);

    Type(*view, "Edit1", "3");
    Type(*view, "Edit2", "");
    Type(*view, "Edit3", "");
    Type(*view, "Edit4", "");
    view->Search(-1, FALSE);
    ASSERT_STREQ(Shown(*view, "Edit4"), "Adams");
    ExpectMessageBox(IDOK, "沒有符合搜尋準則的其餘列");
    view->DeleteRow();
    expected.erase(expected.begin() + 2);
    EXPECT_EQ(Rows("SELECT ID, NAME, BOSS FROM " + T("EMP") + " ORDER BY ID"), expected);
    // As the table was, for the next pass.
    Exec("DELETE FROM " + T("EMP") + " WHERE ID > 4");
    Exec("INSERT INTO " + T("EMP") + " VALUES (3, 'Clark', 1)");
    Exec("UPDATE " + T("EMP") + " SET NAME = 'Davis' WHERE ID = 4");
  }
}

// A form with a Prev Row button searches again after a change, with the
// values its last search bound: Clear empties the fields, not those values,
// so that a row inserted after a search and then updated is written; the
// form goes on showing the row written, not a row of the search in its
// place.
TEST_P(ChangeFormTest, AChangeAfterClearSearchesAgainWithTheLastValues) {
  SetProfile("UseHostVariables", 1);
  COrlundView* view = OpenForm(std::string(kStaffForm) + "button 370 130 80 24 \"Back\" \"Prev Row\"\n");
  ASSERT_NE(view, nullptr);
  FindId(*view, "2");
  EXPECT_STREQ(Shown(*view, "Edit2"), "Jones");
  view->ClearControls(1);
  Type(*view, "Edit1", "7");
  Type(*view, "Edit2", "Young");
  Type(*view, "Edit3", "C03");
  view->InsertRow();
  Type(*view, "Edit2", "Younger");
  view->UpdateRow();
  EXPECT_EQ(PendingMessageBoxes(), 0u);
  EXPECT_EQ(Staff(), (Table{{"1", "Smith", "A01"}, {"2", "Jones", "B02"}, {"3", "Brown", "NULL"}, {"7", "Younger", "C03"}}));
  EXPECT_STREQ(Shown(*view, "Edit1"), "7");
  EXPECT_STREQ(Shown(*view, "Edit2"), "Younger");
}

TEST_P(ChangeFormTest, DeleteMovesToTheNextRow) {
  for (int sorted = 0; sorted <= 1; ++sorted) {
    SCOPED_TRACE(sorted ? "searched" : "positioned");
    Exec("DELETE FROM " + T("STAFF"));
    for (const char* row : {"1, 'Smith', 'A01'", "2, 'Jones', 'B02'", "3, 'Brown', NULL"})
      Exec("INSERT INTO " + T("STAFF") + " VALUES (" + row + ")");
    COrlundView* view = OpenForm(kStaffForm, sorted ? SortById : nullptr);
    ASSERT_NE(view, nullptr);
    FindId(*view, "");
    view->FetchRow(TRUE, 0);
    EXPECT_STREQ(Shown(*view, "Edit1"), "2");
    view->DeleteRow();
    EXPECT_STREQ(Shown(*view, "Edit1"), "3");
    EXPECT_EQ(Staff(), (Table{{"1", "Smith", "A01"}, {"3", "Brown", "NULL"}}));
  }
}

// A control ignored on DELETE does not name the row a searched delete
// removes: what it shows may differ from the row (a text typed over it
// here), and the other columns still name the row alone.
TEST_P(ChangeFormTest, AControlIgnoredOnDeleteIsLeftOutOfTheDelete) {
  const Table all = Staff();
  for (const bool ignored : {false, true}) {
    SCOPED_TRACE(ignored ? "ignored on DELETE" : "compared");
    COrlundView* view = OpenForm(kStaffForm, SortById);
    ASSERT_NE(view, nullptr);
    auto* pRecord = dynamic_cast<CTextBoxAttributes*>(COrlundView::GetObjectCtrl(Ob(*view, "Edit2"))->GetAttributes());
    ASSERT_NE(pRecord, nullptr);
    pRecord->SetIgnoreOnDelete(ignored);
    FindId(*view, "2");
    Type(*view, "Edit2", "Typed");
    // Deleted, the form moves on: the search found no other row.
    ExpectMessageBox(IDOK, ignored ? "沒有符合搜尋準則的其餘列" : "此列在讀取之後已被變更或刪除");
    view->DeleteRow();
    EXPECT_EQ(Staff(), ignored ? (Table{{"1", "Smith", "A01"}, {"3", "Brown", "NULL"}}) : all);
  }
}

// A table without a key may hold one row twice: a change by old values
// then names several rows, and nothing is changed.
TEST_P(ChangeFormTest, RowsThatAreNotOneAreNotChanged) {
  Exec("CREATE TABLE " + T("LOG") + " (N INTEGER, NOTE VARCHAR(20))");
  for (const char* row : {"1, 'same'", "1, 'same'", "2, 'other'"}) Exec("INSERT INTO " + T("LOG") + " VALUES (" + row + ")");
  for (int hv = 0; hv <= 1; ++hv) {
    SetProfile("UseHostVariables", hv);
    COrlundView* view = OpenForm(
        "table OWNER.LOG primary N:INTEGER? NOTE:VARCHAR(20)?\n"
        "edit 10 10 100 20 LOG.N\n"
        "edit 10 40 100 20 LOG.NOTE\n"
        "button 10 130 80 24 \"Save\" Update\n"
        "button 100 130 80 24 \"Remove\" Delete\n",
        SortById);
    ASSERT_NE(view, nullptr);
    Type(*view, "Edit1", "1");
    view->Search(-1, FALSE);
    Type(*view, "Edit2", "changed");
    ExpectMessageBox(IDOK, "2 列");
    view->UpdateRow();
    Type(*view, "Edit2", "same");
    ExpectMessageBox(IDOK, "2 列");
    view->DeleteRow();
    EXPECT_EQ(Rows("SELECT N, NOTE FROM " + T("LOG") + " WHERE N = 1"), (Table{{"1", "same"}, {"1", "same"}}));
    // Deleting by typed values that match every row is refused the same way.
    view->ClearControls(1);
    ExpectMessageBox(IDYES, "將刪除表格的所有列");
    ExpectMessageBox(IDOK, "3 列");
    view->DeleteRow();
    // One row: changed.
    Type(*view, "Edit1", "2");
    view->Search(-1, FALSE);
    Type(*view, "Edit2", ("changed" + std::to_string(hv)).c_str());
    view->UpdateRow();
    EXPECT_EQ(Rows("SELECT NOTE FROM " + T("LOG") + " WHERE N = 2"), (Table{{"changed" + std::to_string(hv)}}));
  }
}

// Commit scope 0: changes wait for Commit; a rollback of several asks.
TEST_P(ChangeFormTest, TheUnitOfWorkEndsByCommitOrRollback) {
  auto scopeZero = [](CVyrDoc& doc) { doc.GetPanelRecord().SetCommitScope(0); };
  COrlundView* view = OpenForm(kStaffForm, scopeZero);
  ASSERT_NE(view, nullptr);
  FindId(*view, "1");
  Type(*view, "Edit2", "A");
  view->UpdateRow();
  FindId(*view, "2");
  Type(*view, "Edit2", "B");
  view->UpdateRow();
  EXPECT_EQ(view->GetPendingChangeCount(), 2);
  ExpectMessageBox(IDCANCEL, "2 資料庫變更將還原");
  view->EndTransaction(TRUE, FALSE);
  EXPECT_EQ(view->GetPendingChangeCount(), 2);
  ExpectMessageBox(IDOK, "2 資料庫變更將還原");
  view->EndTransaction(TRUE, FALSE);
  EXPECT_EQ(view->GetPendingChangeCount(), 0);
  EXPECT_FALSE(view->IsCursorOpen());
  EXPECT_EQ(Staff()[0][1], "Smith");
  EXPECT_EQ(Staff()[1][1], "Jones");
  // Row 1's change, held by the unit across the search for row 2, came
  // back pending with the rollback: the next search asks about it first.
  EXPECT_EQ(view->GetPendingRowCount(), 1);
  ExpectMessageBox(IDNO, "1 列仍有尚未寫入");

  FindId(*view, "3");
  Type(*view, "Edit2", "C");
  view->UpdateRow();
  view->Commit();
  EXPECT_EQ(view->GetPendingChangeCount(), 0);
  EXPECT_EQ(Staff()[2][1], "C");
}

// A value of every type the form-building tool knows, typed, inserted and
// found again: through literals and through typed host variables.
TEST_P(ChangeFormTest, EveryTypeReachesTheTableAsTyped) {
  Exec("CREATE TABLE " + T("TYPES") +
       " (K INTEGER NOT NULL PRIMARY KEY, S SMALLINT, B BIGINT, D DECIMAL(9,2), F FLOAT, DT DATE, TM TIME,"
       " TS TIMESTAMP, C CHAR(4), V VARCHAR(20))");
  const char* const columns[] = {"K", "S", "B", "D", "F", "DT", "TM", "TS", "C", "V"};
  std::string body = "table OWNER.TYPES primary K:INTEGER S:SMALLINT? B:BIGINT? D:DECIMAL(9,2)? F:FLOAT? DT:DATE? "
                     "TM:TIME? TS:TIMESTAMP? C:CHAR(4)? V:VARCHAR(20)?\n";
  for (int i = 0; i < 10; ++i)
    body += "edit 10 " + std::to_string(10 + 25 * i) + " 150 20 TYPES." + columns[i] + "\n";
  body += "button 200 10 80 24 \"Find\" Search\nbutton 200 40 80 24 \"Add\" Insert\n";
  for (int hv = 0; hv <= 1; ++hv) {
    SCOPED_TRACE(hv ? "host variables" : "literals");
    SetProfile("UseHostVariables", hv);
    COrlundView* view = OpenForm(body);
    ASSERT_NE(view, nullptr);
    const std::string key = std::to_string(1 + hv);
    const char* typed[] = {key.c_str(), "-12", "9000000000", "1234.5", "2.5", "2024-02-29", "13.05.09",
                           "2024-02-29-13.05.09.000120", "ab", "x'y"};
    for (int i = 0; i < 10; ++i) Type(*view, ("Edit" + std::to_string(i + 1)).c_str(), typed[i]);
    view->InsertRow();
    const Table rows = Rows("SELECT K, S, B, F, DT, TM, TS, C, V FROM " + T("TYPES") + " WHERE K = " + key);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0], (std::vector<std::string>{key, "-12", "9000000000", "2.5", "2024-02-29", "13.05.09",
                                                 "2024-02-29-13.05.09.000120", "ab", "x'y"}));
    EXPECT_EQ(Rows("SELECT K FROM " + T("TYPES") + " WHERE D = 1234.50 AND K = " + key), (Table{{key}}));
    // Each value finds its row again.
    for (int i = 1; i < 10; ++i) {
      SCOPED_TRACE(columns[i]);
      for (int j = 0; j < 10; ++j) Type(*view, ("Edit" + std::to_string(j + 1)).c_str(), j == i ? typed[i] : "");
      view->Search(-1, FALSE);
      EXPECT_TRUE(view->IsCursorOpen());
      EXPECT_STREQ(Shown(*view, "Edit10"), "x'y");
    }
  }
}

// A DECIMAL typed with an exponent passes the field's check and is written
// as the number it names, by Insert and by Update alike, whether the values
// go as literals or as host variables: none is dropped without a word.
TEST_P(ChangeFormTest, ADecimalTypedWithAnExponentIsWrittenAsItsNumber) {
  Exec("CREATE TABLE " + T("PAY") + " (K INTEGER NOT NULL PRIMARY KEY, D DECIMAL(9,2))");
  const std::string body = "table OWNER.PAY primary K:INTEGER D:DECIMAL(9,2)?\nedit 10 10 100 20 PAY.K\n"
                           "edit 10 40 100 20 PAY.D\nbutton 200 10 80 24 \"Find\" Search\n";
  for (int hv = 0; hv <= 1; ++hv) {
    SCOPED_TRACE(hv ? "host variables" : "literals");
    SetProfile("UseHostVariables", hv);
    COrlundView* view = OpenForm(body);
    ASSERT_NE(view, nullptr);
    const std::string key = std::to_string(1 + hv);
    Type(*view, "Edit1", key.c_str());
    Type(*view, "Edit2", "1e3");
    view->InsertRow();
    EXPECT_EQ(PendingMessageBoxes(), 0u);
    EXPECT_EQ(Rows("SELECT D FROM " + T("PAY") + " WHERE K = " + key), (Table{{"1000.00"}}));
    Type(*view, "Edit2", "");
    view->Search(-1, FALSE);
    Type(*view, "Edit2", "1.5E2");
    view->UpdateRow();
    EXPECT_EQ(Rows("SELECT D FROM " + T("PAY") + " WHERE K = " + key), (Table{{"150.00"}}));
  }
}

// A DECIMAL of more digits than a REAL holds keeps every digit, inserted
// and updated, as literals and as host variables.
TEST_P(ChangeFormTest, ALongDecimalKeepsEveryDigit) {
  Exec("CREATE TABLE " + T("BIG") + " (K INTEGER NOT NULL PRIMARY KEY, D DECIMAL(31,10))");
  const std::string body = "table OWNER.BIG primary K:INTEGER D:DECIMAL(31,10)?\nedit 10 10 100 20 BIG.K\n"
                           "edit 10 40 100 20 BIG.D\nbutton 200 10 80 24 \"Find\" Search\n";
  for (int hv = 0; hv <= 1; ++hv) {
    SCOPED_TRACE(hv ? "host variables" : "literals");
    SetProfile("UseHostVariables", hv);
    COrlundView* view = OpenForm(body);
    ASSERT_NE(view, nullptr);
    const std::string key = std::to_string(1 + hv);
    Type(*view, "Edit1", key.c_str());
    Type(*view, "Edit2", "123456789012345678901.0123456789");
    view->InsertRow();
    EXPECT_EQ(PendingMessageBoxes(), 0u);
    const std::string select = "SELECT CAST(D AS VARCHAR(40)) FROM " + T("BIG") + " WHERE K = " + key;
    EXPECT_EQ(Rows(select), (Table{{"123456789012345678901.0123456789"}}));
    Type(*view, "Edit2", "");
    view->Search(-1, FALSE);
    Type(*view, "Edit2", "-987654321098765432109.8765432101");
    view->UpdateRow();
    EXPECT_EQ(Rows(select), (Table{{"-987654321098765432109.8765432101"}}));
  }
}

// A text that is no value of its column's type is refused with the type's
// message and writes nothing; one that is is written as the value it names
// (half past twelve, not midnight). The texts for NULL and the default are
// no number and take their own way first.
TEST_P(ChangeFormTest, TextsThatAreNoValueOfTheirTypeAreRefusedNotChanged) {
  Exec("CREATE TABLE " + T("KINDS") + " (K INTEGER NOT NULL PRIMARY KEY, D DECIMAL(9,2) DEFAULT 7, F FLOAT,"
       " TM TIME, TS TIMESTAMP)");
  const std::string body =
      "table OWNER.KINDS primary K:INTEGER D:DECIMAL(9,2)? F:FLOAT? TM:TIME? TS:TIMESTAMP?\n"
      "edit 10 10 150 20 KINDS.K\nedit 10 35 150 20 KINDS.D\nedit 10 60 150 20 KINDS.F\n"
      "edit 10 85 150 20 KINDS.TM\nedit 10 110 150 20 KINDS.TS\n"
      "button 200 10 80 24 \"Find\" Search\nbutton 200 40 80 24 \"Add\" Insert\n"
      "button 200 70 80 24 \"Save\" Update\n";
  COrlundView* view = OpenForm(body);
  ASSERT_NE(view, nullptr);
  const auto kinds = [&] { return Rows("SELECT K, D, F, TM, TS FROM " + T("KINDS") + " ORDER BY K"); };
  const struct {
    const char* edit;
    const char* text;
    const char* message;
  } refused[] = {
      {"Edit2", "$", "十進位"},     {"Edit2", "%", "十進位"},  {"Edit3", "-$", "浮點"}, {"Edit3", "+%", "浮點"},
      {"Edit4", "2020-12-31", "時間"}, {"Edit4", "1.5", "時間"}, {"Edit4", "0pm", "時間"},
      {"Edit5", "13:30", "時間戳記"},  {"Edit5", "5 2020", "時間戳記"},
  };
  for (const auto& r : refused) {
    SCOPED_TRACE(std::string(r.edit) + " \"" + r.text + "\"");
    view->ClearControls(1);
    Type(*view, "Edit1", "1");
    Type(*view, r.edit, r.text);
    ExpectMessageBox(IDOK, r.message);
    view->InsertRow();
    EXPECT_TRUE(kinds().empty());
  }
  view->ClearControls(1);
  Type(*view, "Edit1", "1");
  Type(*view, "Edit2", "+");
  Type(*view, "Edit3", "-");
  Type(*view, "Edit4", "12.30");
  Type(*view, "Edit5", "2020-12-31-13.30.00");
  view->InsertRow();
  EXPECT_EQ(kinds(), (Table{{"1", "7.00", "NULL", "12.30.00", "2020-12-31-13.30.00.000000"}}));
  // An update of the row: the same texts, and a float shown with its exponent.
  Type(*view, "Edit2", "-");
  Type(*view, "Edit3", "1E+20");
  Type(*view, "Edit4", "1:30 PM");
  view->UpdateRow();
  EXPECT_EQ(Rows("SELECT K, D, TM FROM " + T("KINDS")), (Table{{"1", "NULL", "13.30.00"}}));
  EXPECT_EQ(Rows("SELECT K FROM " + T("KINDS") + " WHERE F = 1E20"), (Table{{"1"}}));
}

// A form whose statements are bound in a static package inserts through
// section 1 of that package: the section's text runs with the form's values.
TEST_P(ChangeFormTest, InsertThroughTheFormsStaticSection) {
  {
    IAPackages packages(Other().Packages(KoltMissingArg()));
    IAPackage package(packages.Add());
    package.SetCollection(m_owner.c_str());
    package.SetPackageName("STAFFPKG");
    package.SetConsistencyToken("3938973228655021");
    package.SetOwner(m_owner.c_str());
    IAStatements statements(package.Statements(KoltMissingArg()));
    IAStatement section(statements.Add());
    // The section keeps DEPT as the form gives it, upper-cased.
    section.SetSqlText(("INSERT INTO " + T("STAFF") + " (ID, NAME, DEPT) VALUES (:H1, :H2, UPPER(:H3))").c_str());
    section.SetSectionNumber(1);
    IAError bound(package.Bind(FALSE, FALSE));
    ASSERT_FALSE(bound.m_lpDispatch && bound.GetIsError()) << bound.GetDescription().GetString();
    IAError(Other().Commit());
  }
  for (int hv = 0; hv <= 1; ++hv) {
    SetProfile("UseHostVariables", hv);
    COrlundView* view = OpenForm(kStaffForm, [this](CVyrDoc& doc) {
      CPanelAttributes& panel = doc.GetPanelRecord();
      panel.m_bStaticPackage = 1;
      panel.m_strPackageCollection = m_owner.c_str();
      panel.m_strPackageName = "STAFFPKG";
    });
    ASSERT_NE(view, nullptr);
    view->ClearControls(1);
    const std::string id = std::to_string(20 + hv);
    Type(*view, "Edit1", id.c_str());
    Type(*view, "Edit2", "Static");
    Type(*view, "Edit3", "s0");
    view->InsertRow();
    EXPECT_EQ(Rows("SELECT NAME, DEPT FROM " + T("STAFF") + " WHERE ID = " + id), (Table{{"Static", "S0"}}));
  }
}

INSTANTIATE_TEST_SUITE_P(Engines, ChangeFormTest, ::testing::Values(Engine::Sqlite, Engine::Postgres), EngineName);

}  // namespace
}  // namespace enginetest
