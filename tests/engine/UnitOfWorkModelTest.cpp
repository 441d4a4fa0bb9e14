// The unit of work against a model, on both engines: random sequences of
// what a user does on a form (typing and Update, Insert, Delete, Next and
// Prev Row, a new search, Clear, the form's grid written at once, Update
// All, the grid read again, a list view's row, the SQL action), each
// followed now and then by an ending (a commit, the Rollback action, a
// commit the database refuses, a unit the engine ends, a COMMIT whose wait
// for another program's reader is cancelled), checked against a small
// model of what the table must hold and what must be pending. After every
// step the second connection reads what the model says is stored; after
// each loss the form, its list and its grid hold exactly the rows the
// model says are pending; at the sequence's end everything pending is
// written again in one step (the questions answered Yes, Update All) and
// the table holds what the user typed last for every row. No step may
// meet a conflict with the unit's own earlier write.
//
// The sequences come from RapidCheck's state-machine tests, which shrink
// a failing one to its shortest and print it with the seed. A fixed seed
// and a modest count run here; ORLUND_UNIT_SEQUENCES asks for more and
// ORLUND_UNIT_SEED for another seed (scripts/unit-model.sh runs a long
// search), and RC_PARAMS (RapidCheck's own settings) replaces the seed and
// count alike.
#include <gtest/gtest.h>
#include <rapidcheck.h>
#include <rapidcheck/gtest.h>
#include <rapidcheck/state.h>
#include <rapidcheck/detail/TestListenerAdapter.h>

#include <sys/resource.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <sstream>
#include <unordered_map>

#include "../ExclusiveFileHolder.h"
#include "GridSourceFixture.h"
#include "engine/ViewEngineSupport.h"
#include "kolt/dispatch/KoltWindowHooks.h"
#include "ui/ListCtrl.h"
#include "ui/MessageLoop.h"
#include "ui/ModalResponder.h"
#include "ui/Wnd.h"
#include "userapp/OrlundDoc.h"
#include "win32/MessageBoxResponder.h"

// RapidCheck's own text of a failure to reproduce (its library has it; its
// headers keep it to themselves).
namespace rc::detail {
std::string reproduceMapToString(const std::unordered_map<std::string, Reproduce>& reproduceMap);
}  // namespace rc::detail

namespace enginetest {
namespace unit_of_work_model_test {

namespace fs = std::filesystem;
using Table = std::vector<std::vector<std::string>>;

const std::string kPad(1500, '.');

// What the table must hold and what must be pending, by row ("D:A01" a
// department, "E:1" an employee): what is stored, what the unit holds
// uncommitted (nullopt: deleted), and what a lost unit gave back with the
// values typed. The SQL action's statements are counted: a lost unit
// takes them back for good.
struct Shadow {
  std::map<std::string, std::string> stored;
  std::map<std::string, std::optional<std::string>> unit;
  std::map<std::string, std::string> pending;
  int nLogStored = 0;
  int nLogUnit = 0;

  void Write(const std::string& key, const std::string& value) {
    unit[key] = value;
    pending.erase(key);
  }
  void Delete(const std::string& key) {
    unit[key] = std::nullopt;
    pending.erase(key);
  }
  bool HoldsAnything() const { return !unit.empty() || nLogUnit > 0; }
  void Commit() {
    for (const auto& [key, value] : unit)
      if (value) stored[key] = *value;
      else stored.erase(key);
    unit.clear();
    nLogStored += nLogUnit;
    nLogUnit = 0;
  }
  // Each row the unit wrote comes back pending with the values typed; a
  // delete comes back as the row it was.
  void Lose() {
    for (const auto& [key, value] : unit)
      if (value) pending[key] = *value;
    unit.clear();
    nLogUnit = 0;
  }
  // The row as the form sees it: what the unit wrote, else what is stored.
  bool Exists(const std::string& key) const {
    if (auto it = unit.find(key); it != unit.end()) return it->second.has_value();
    return stored.count(key) > 0;
  }
  size_t Pending(char kind) const {
    size_t n = 0;
    for (const auto& [key, value] : pending) n += key[0] == kind;
    return n;
  }
};

// The model RapidCheck carries: which engine (some endings belong to one).
struct Model {
  bool pg = false;
};

class UnitOfWorkModel;
using Cmd = rc::state::Command<Model, UnitOfWorkModel>;

class UnitOfWorkModelTest : public GridSourceFixture {
protected:
  void SetUp() override {
    GridSourceFixture::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    Exec("CREATE TABLE " + T("DEPT") + " (DEPTNO CHAR(3) NOT NULL PRIMARY KEY, DNAME VARCHAR(20), PAD VARCHAR(1600))");
    Exec("CREATE TABLE " + T("EMP") + " (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(20), PAD VARCHAR(1600))");
    Exec("CREATE TABLE " + T("LOG") + " (N INTEGER)");
    Exec("CREATE TABLE " + T("PARENT") + " (ID INTEGER NOT NULL PRIMARY KEY)");
    Exec("INSERT INTO " + T("PARENT") + " VALUES (7)");
    Exec("CREATE TABLE " + T("CHILD") + " (ID INTEGER NOT NULL PRIMARY KEY, P INTEGER, CONSTRAINT CHILD_P " +
         "FOREIGN KEY (P) REFERENCES " + T("PARENT") + " (ID) DEFERRABLE INITIALLY DEFERRED)");
  }
  void TearDown() override {
    SetMessageBoxPresenter({});
    m_source.reset();
    GridSourceFixture::TearDown();
  }

public:
  // What the sequences' steps reach.
  using FormFixture::ChangeWithoutCommit;
  using FormFixture::Exec;
  using FormFixture::m_config;
  using FormFixture::Ob;
  using FormFixture::Other;
  using FormFixture::Rows;
  using FormFixture::Shown;
  using FormFixture::T;
  using FormFixture::Type;
  using FormFixture::m_app;
  using FormFixture::OpenForm;
  using FormFixture::WriteForm;
  using FormFixture::pg;
  using GridSourceFixture::EditTexts;
  using GridSourceFixture::MakeSource;
  using GridSourceFixture::m_pGridOb;
  using GridSourceFixture::m_pRecord;
  using GridSourceFixture::m_pView;
  using GridSourceFixture::RowTexts;
  std::unique_ptr<CGridDataSource> m_source;
};

// The system under test: the form (its fields walking the departments,
// its list view and its grid of employees) and the shadow of what must be.
class UnitOfWorkModel {
public:
  explicit UnitOfWorkModel(UnitOfWorkModelTest& t) : t(t) {}

  UnitOfWorkModelTest& t;
  Shadow shadow;
  std::string formPath;
  COrlundView* view = nullptr;
  // The answer to the questions about values not written (Yes writes
  // them, No drops them).
  int nAnswer = IDYES;
  // Messages seen since the step began; what went wrong.
  std::vector<std::string> messages;
  std::vector<std::string> problems;
  bool bEngineMayFail = false;

  bool pg() const { return t.pg(); }

  // A fresh table and a fresh form for each sequence.
  void Start() {
    t.m_source.reset();
    // Whatever the last sequence left is dropped with the form.
    nAnswer = IDNO;
    t.m_app.CloseAllDocuments(TRUE);
    AfxPumpMessages();
    t.m_pView = nullptr;
    t.m_pGridOb = nullptr;
    // The tables as every sequence begins, in one commit: most of a short
    // sequence's time was the embedded engine's commits.
    for (const std::string& sql :
         {"DELETE FROM " + t.T("DEPT"),
          "INSERT INTO " + t.T("DEPT") + " VALUES ('A01', 'Sales', '" + kPad + "'), ('B02', 'Stock', '" + kPad +
              "'), ('D04', 'Plant', '" + kPad + "'), ('E05', 'Yard', '" + kPad + "')",
          "DELETE FROM " + t.T("EMP"),
          "INSERT INTO " + t.T("EMP") + " VALUES (1, 'Smith', '" + kPad + "'), (2, 'Jones', '" + kPad +
              "'), (3, 'Brown', '" + kPad + "')",
          "DELETE FROM " + t.T("LOG"), "DELETE FROM " + t.T("CHILD")})
      t.ChangeWithoutCommit(sql);
    {
      IAError committed(t.Other().Commit());
      RC_ASSERT(!(committed.m_lpDispatch && committed.GetIsError()));
    }
    shadow = Shadow();
    for (const auto& [key, name] : {std::pair{"D:A01", "Sales"}, std::pair{"D:B02", "Stock"},
                                    std::pair{"D:D04", "Plant"}, std::pair{"D:E05", "Yard"},
                                    std::pair{"E:1", "Smith"}, std::pair{"E:2", "Jones"}, std::pair{"E:3", "Brown"}})
      shadow.stored[key] = name;
    messages.clear();
    problems.clear();
    nAnswer = IDYES;
    const std::string emp = "\"SELECT ID, NAME FROM " + t.T("EMP") + " ORDER BY ID\"";
    // The form is written once; each sequence opens it afresh.
    if (formPath.empty())
      formPath = t.WriteForm("table OWNER.DEPT primary DEPTNO:CHAR(3) DNAME:VARCHAR(20)?\n"
                        "edit 10 10 100 20 DEPT.DEPTNO\n"
                        "edit 120 10 100 20 DEPT.DNAME\n"
                        "list 10 330 300 60 ID NAME\n"
                        "select " + emp + "\n"
                        "editable\n"
                        "name EmpList\n"
                        "grid 10 100 300 200 ID NAME\n"
                        "select " + emp + "\n",
                        [](CVyrDoc& doc) { doc.GetPanelRecord().GetTableAt(0)->SetColumns(nullptr); });
    RC_ASSERT(!formPath.empty());
    auto* doc = dynamic_cast<COrlundDoc*>(t.m_app.OpenDocumentFile(formPath.c_str()));
    AfxPumpMessages();
    view = doc ? doc->GetFormView() : nullptr;
    RC_ASSERT(view != nullptr);
    t.m_pView = view;
    for (INT_PTR i = 0; i < view->GetObCount() && !t.m_pGridOb; ++i)
      if (auto* pCtrl = dynamic_cast<CGridCtrl*>(COrlundView::GetObjectCtrl(view->GetOb(i)))) {
        t.m_pGridOb = view->GetOb(i);
        t.m_pRecord = &pCtrl->GetRecord();
      }
    RC_ASSERT(t.m_pGridOb != nullptr);
    view->GetPanelAttributes()->SetCommitScope(100);
    // The grid writes each row at once and, fetched whole, keeps its rows
    // for the form's commit scope.
    t.m_source = t.MakeSource("SELECT ID, NAME FROM OWNER.EMP ORDER BY ID", 2);
    t.m_pRecord->m_bFetchAll = TRUE;
    RC_ASSERT(t.m_source->Open(TRUE));
    view->Search(-1, FALSE);
    RC_ASSERT(view->IsCursorOpen());
    Check("the start");
  }

  // ---- what the user sees ----
  std::string Field(const char* code) const { return std::string(UnitOfWorkModelTest::Shown(*view, code).Trim().GetString()); }
  // The form shows a row the walk found (not values typed for an insert).
  bool ShowsFoundRow() const { return view->GetCurrentRow() > 0 && !Field("Edit1").empty() && !view->IsInsertPending(); }
  CListCtrl* List() const { return dynamic_cast<CListCtrl*>(ControlWindowOf(UnitOfWorkModelTest::Ob(*view, "EmpList"))); }
  // Types as the user does: the field knows it was typed into.
  void TypeInto(const char* code, const std::string& text) {
    UnitOfWorkModelTest::Type(*view, code, text.c_str());
    if (CWnd* pWnd = ControlWindowOf(UnitOfWorkModelTest::Ob(*view, code))) pWnd->SendMessage(EM_SETMODIFY, TRUE);
  }
  std::string Key(const std::string& deptno) const { return "D:" + deptno; }

  // The values not written in the fields: written (Yes) or dropped (No)
  // by the question a step asks first.
  void SettleFieldsAsAnswered() {
    if (!view->HasUnwrittenFieldChanges()) return;
    const std::string key = GivenBackKey();
    if (nAnswer == IDNO) shadow.pending.erase(key);
    else shadow.Write(key, shadow.pending[key]);
  }
  // Fields that hold values not written show a row a lost unit gave back
  // (every value typed here is written at once): the one the model holds
  // pending, with the value it holds for it.
  std::string GivenBackKey() {
    const std::string key = Key(Field("Edit1"));
    auto it = shadow.pending.find(key);
    if (it == shadow.pending.end()) RC_FAIL("the fields show " + key + " as not written, " + Describe());
    if (Field("Edit2") != it->second) RC_FAIL("the fields show " + key + "=" + Field("Edit2") + ", " + Describe());
    return key;
  }
  // The rows a lost unit gave back that the form left, and its list's: all
  // written or all dropped by the question.
  void SettleRowsLeftAsAnswered(bool bFieldsToo) {
    if (view->GetPendingRowCount() == 0) return;
    std::vector<std::string> keys;
    for (const auto& [key, value] : shadow.pending)
      if ((key[0] == 'D' || key == "E:3") && (bFieldsToo || key != Key(Field("Edit1")) || !view->HasUnwrittenFieldChanges()))
        keys.push_back(key);
    for (const std::string& key : keys) {
      if (nAnswer == IDNO) shadow.pending.erase(key);
      else shadow.Write(key, shadow.pending[key]);
    }
  }

  // ---- the checks ----
  std::map<std::string, std::string> Stored() {
    std::map<std::string, std::string> rows;
    for (const auto& row : t.Rows("SELECT DEPTNO, DNAME FROM " + t.T("DEPT"))) rows["D:" + row[0]] = row[1];
    for (const auto& row : t.Rows("SELECT ID, NAME FROM " + t.T("EMP"))) rows["E:" + row[0]] = row[1];
    return rows;
  }
  // After each step: the second connection reads what the model stores;
  // the grid's structures hold together; nothing went wrong.
  void Check(const char* pszAfter) {
    if (!problems.empty()) RC_FAIL(std::string(pszAfter) + ": " + problems.front());
    if (t.m_source) {
      const CString strWhy = t.m_source->CheckConsistency();
      RC_ASSERT(strWhy.GetString() == std::string());
    }
    if (Stored() != shadow.stored) {
      std::ostringstream out;
      out << "after " << pszAfter << " the table holds";
      for (const auto& [key, value] : Stored()) out << " " << key << "=" << value;
      out << ", the model";
      for (const auto& [key, value] : shadow.stored) out << " " << key << "=" << value;
      RC_FAIL(out.str());
    }
    RC_ASSERT(t.Rows("SELECT COUNT(*) FROM " + t.T("LOG")) == (Table{{std::to_string(shadow.nLogStored)}}));
    RC_ASSERT(view->GetPendingChangeCount() == 0 || shadow.HoldsAnything());
  }
  // After a loss: each row the model says is pending is pending once.
  std::string Describe() const {
    std::ostringstream out;
    out << "pending in the model:";
    for (const auto& [key, value] : shadow.pending) out << " " << key << "=" << value;
    out << "; the form's rows left and lists " << view->GetPendingRowCount() << ", its fields "
        << (view->HasUnwrittenFieldChanges() ? "unwritten" : "written") << " (" << Field("Edit1") << " "
        << Field("Edit2") << ")";
    return out.str();
  }
  void CheckPending() {
    const size_t nFields = view->HasUnwrittenFieldChanges() ? 1 : 0;
    if (size_t(view->GetPendingRowCount()) + nFields != shadow.Pending('D') + shadow.pending.count("E:3"))
      RC_FAIL("after the loss, " + Describe());
    size_t nGrid = 0;
    for (long r = 0; r < t.m_source->GetDisplayedRowCount(); ++r)
      nGrid += t.m_source->GetRowState(r) != CGridRow::kUnchanged;
    RC_ASSERT(long(t.m_source->GetDisplayedRowCount()) == 3L);
    RC_ASSERT(nGrid == shadow.pending.count("E:1") + shadow.pending.count("E:2"));
  }
  // An ending: lost or stored, as the unit says; the model follows.
  void Ended(bool bLost) {
    if (bLost) {
      shadow.Lose();
      CheckPending();
    } else {
      shadow.Commit();
    }
  }
  // The messages of the step, for a failure's text.
  std::string Told() const {
    std::string text;
    for (const std::string& message : messages) text += "\n  told: " + message;
    return text;
  }
  bool LossTold() const {
    for (const std::string& text : messages)
      if (text.find("資料庫沒有保存這個工作單元的變更") != std::string::npos) return true;
    return false;
  }

  // Everything pending written in one step, then committed: the table
  // holds what was typed last for every row.
  void Finish() {
    nAnswer = IDYES;
    if (t.m_source->HasPendingRows()) {
      for (const char* key : {"E:1", "E:2"})
        if (shadow.pending.count(key)) shadow.Write(key, shadow.pending[key]);
      int position[2];
      BOOL bCancelled = FALSE;
      RC_ASSERT(t.m_source->ApplyAllChanges(position, bCancelled));
    }
    SettleFieldsAsAnswered();
    SettleRowsLeftAsAnswered(false);
    RC_ASSERT(view->SettleShownRow(TRUE));
    RC_ASSERT(view->SettleRowsLeft());
    view->Commit();
    if (LossTold()) {
      shadow.Lose();
    } else {
      shadow.Commit();
    }
    if (!shadow.pending.empty() || view->GetPendingRowCount() != 0) RC_FAIL("written again, " + Describe());
  }
};

// One step: the messages it shows are answered and kept; one that says a
// write met another change of its row (none happens here but the unit's
// own), or an engine's error, is a failure.
template <class Step>
void RunStep(UnitOfWorkModel& s, const char* pszName, Step step) {
  s.messages.clear();
  step();
  AfxPumpMessages();
  for (const std::string& text : s.messages)
    for (const char* bad : {"已被變更或刪除", "已由其它使用者修改", "已不在資料庫中", "沒有變更任何列"})
      if (text.find(bad) != std::string::npos) s.problems.push_back(std::string(pszName) + ": " + text);
  if (!s.bEngineMayFail)
    for (const std::string& text : s.messages)
      if (text.find("SQLCODE") != std::string::npos && text.find("資料庫沒有保存") == std::string::npos)
        s.problems.push_back(std::string(pszName) + ": " + text);
  for (const std::string& problem : s.problems) RC_LOG() << problem << "\n";
  s.Check(pszName);
}

const auto kValues = rc::gen::element<std::string>("P", "Q", "R");

struct FormUpdate : Cmd {
  FormUpdate() = default;
  explicit FormUpdate(std::string typed) : value(std::move(typed)) {}
  std::string value = *kValues;
  void run(const Model&, UnitOfWorkModel& s) const override {
    if (!s.ShowsFoundRow()) return;
    RunStep(s, "FormUpdate", [&] {
      const std::string key = s.Key(s.Field("Edit1"));
      s.TypeInto("Edit2", value);
      s.view->UpdateRow();
      s.shadow.Write(key, value);
    });
  }
  void show(std::ostream& os) const override { os << "type " << value << ", Update"; }
};

struct FormInsert : Cmd {
  FormInsert() = default;
  FormInsert(std::string typedKey, std::string typed) : key(std::move(typedKey)), value(std::move(typed)) {}
  std::string key = *rc::gen::element<std::string>("N1", "N2", "A01");
  std::string value = *kValues;
  void run(const Model&, UnitOfWorkModel& s) const override {
    if (s.view->IsInsertPending() || s.shadow.Exists("D:" + key) || s.shadow.pending.count("D:" + key)) return;
    if (s.view->HasUnwrittenFieldChanges()) return;
    RunStep(s, "FormInsert", [&] {
      s.TypeInto("Edit1", key);
      s.TypeInto("Edit2", value);
      s.view->InsertRow();
      s.shadow.Write("D:" + key, value);
    });
  }
  void show(std::ostream& os) const override { os << "type " << key << " " << value << ", Insert"; }
};

// An insert a lost unit gave back, shown in the fields, inserted again.
struct InsertAgain : Cmd {
  void run(const Model&, UnitOfWorkModel& s) const override {
    if (!s.view->IsInsertPending()) return;
    RunStep(s, "InsertAgain", [&] {
      const std::string key = s.GivenBackKey(), value = s.shadow.pending[key];
      s.view->InsertRow();
      s.shadow.Write(key, value);
    });
  }
  void show(std::ostream& os) const override { os << "Insert the values given back"; }
};

struct FormDelete : Cmd {
  void run(const Model&, UnitOfWorkModel& s) const override {
    // A Delete names its row by what the fields show: values typed over it
    // name none.
    if (!s.ShowsFoundRow() || s.view->HasUnwrittenFieldChanges()) return;
    RunStep(s, "FormDelete", [&] {
      const std::string key = s.Key(s.Field("Edit1"));
      s.view->DeleteRow();
      s.shadow.Delete(key);
    });
  }
  void show(std::ostream& os) const override { os << "Delete"; }
};

struct Walk : Cmd {
  Walk() = default;
  Walk(bool next, bool yes) : bNext(next), bYes(yes) {}
  bool bNext = *rc::gen::arbitrary<bool>();
  bool bYes = *rc::gen::arbitrary<bool>();
  void run(const Model&, UnitOfWorkModel& s) const override {
    RunStep(s, "Walk", [&] {
      s.nAnswer = bYes ? IDYES : IDNO;
      s.SettleFieldsAsAnswered();
      s.view->FetchRow(bNext, 0);
      s.nAnswer = IDYES;
    });
  }
  void show(std::ostream& os) const override {
    os << (bNext ? "Next Row" : "Prev Row") << (bYes ? " (Yes)" : " (No)");
  }
};

// A new search for every department: what the fields hold unwritten and
// the rows given back are asked about first, as the search does.
struct NewSearch : Cmd {
  NewSearch() = default;
  explicit NewSearch(bool yes) : bYes(yes) {}
  bool bYes = *rc::gen::arbitrary<bool>();
  void run(const Model&, UnitOfWorkModel& s) const override {
    RunStep(s, "NewSearch", [&] {
      s.nAnswer = bYes ? IDYES : IDNO;
      s.SettleFieldsAsAnswered();
      if (!s.view->SettleShownRow(FALSE)) return;
      s.SettleRowsLeftAsAnswered(true);
      if (!s.view->SettleRowsLeft()) return;
      s.nAnswer = IDYES;
      UnitOfWorkModelTest::Type(*s.view, "Edit1", "");
      UnitOfWorkModelTest::Type(*s.view, "Edit2", "");
      s.view->Search(-1, FALSE);
    });
  }
  void show(std::ostream& os) const override { os << "Search" << (bYes ? " (Yes)" : " (No)"); }
};

struct Clear : Cmd {
  bool bYes = *rc::gen::arbitrary<bool>();
  void run(const Model&, UnitOfWorkModel& s) const override {
    RunStep(s, "Clear", [&] {
      s.nAnswer = bYes ? IDYES : IDNO;
      s.SettleFieldsAsAnswered();
      if (!s.view->SettleShownRow(TRUE)) return;
      s.SettleRowsLeftAsAnswered(true);
      if (!s.view->SettleRowsLeft()) return;
      s.nAnswer = IDYES;
      s.view->ClearControls(1);
    });
  }
  void show(std::ostream& os) const override { os << "Clear" << (bYes ? " (Yes)" : " (No)"); }
};

struct GridEdit : Cmd {
  long nRow = *rc::gen::inRange(0L, 2L);
  std::string value = *kValues;
  void run(const Model&, UnitOfWorkModel& s) const override {
    RunStep(s, "GridEdit", [&] {
      CGridDataSource& source = *s.t.m_source;
      const std::string key = "E:" + UnitOfWorkModelTest::RowTexts(source, nRow)[0];
      const bool bPending = source.GetRowState(nRow) != CGridRow::kUnchanged;
      // The value the row already shows is no change: nothing is written.
      const bool bSame = UnitOfWorkModelTest::RowTexts(source, nRow)[1] == value;
      CStringArray texts = UnitOfWorkModelTest::EditTexts(source, nRow, {{1, value.c_str()}});
      RC_ASSERT(source.UpdateRowValues(nRow, texts, FALSE) == 0);
      // A row given back waits for Update All, edited again or not.
      if (bPending) s.shadow.pending[key] = value;
      else if (!bSame) s.shadow.Write(key, value);
    });
  }
  void show(std::ostream& os) const override { os << "grid row " << nRow << " := " << value; }
};

struct UpdateAll : Cmd {
  void run(const Model&, UnitOfWorkModel& s) const override {
    if (!s.t.m_source->HasPendingRows()) return;
    RunStep(s, "UpdateAll", [&] {
      for (const char* key : {"E:1", "E:2"})
        if (s.shadow.pending.count(key)) s.shadow.Write(key, s.shadow.pending[key]);
      int position[2];
      BOOL bCancelled = FALSE;
      RC_ASSERT(s.t.m_source->ApplyAllChanges(position, bCancelled));
    });
  }
  void show(std::ostream& os) const override { os << "Update All"; }
};

struct ReadGridAgain : Cmd {
  void run(const Model&, UnitOfWorkModel& s) const override {
    // A grid holding rows given back keeps them: it is not read again.
    if (s.t.m_source->HasPendingRows()) return;
    RunStep(s, "ReadGridAgain", [&] { RC_ASSERT(s.t.m_source->Requery()); });
  }
  void show(std::ostream& os) const override { os << "the grid read again"; }
};

// Employee 3 changed in the list view's edit dialog, over what the list
// shows (a row given back: over the values the row held).
struct ListEdit : Cmd {
  ListEdit() = default;
  explicit ListEdit(std::string typed) : value(std::move(typed)) {}
  std::string value = *kValues;
  void run(const Model&, UnitOfWorkModel& s) const override {
    CListCtrl* pList = s.List();
    RC_ASSERT(pList != nullptr);
    RC_ASSERT(pList->GetItemCount() == 3);
    CCorvelOb* pListOb = UnitOfWorkModelTest::Ob(*s.view, "EmpList");
    CStringArray held;
    const std::string was = s.view->GetPendingListRow(pListOb, 2, held) && held.GetSize() == 2
                                ? std::string(held[1].GetString())
                                : std::string(pList->GetItemText(2, 1).Trim().GetString());
    // The dialog writes nothing where nothing changed.
    if (value == std::string(pList->GetItemText(2, 1).Trim().GetString())) return;
    RunStep(s, "ListEdit", [&] {
      CString table(s.t.T("EMP").c_str());
      CStringArray names, newValues, oldValues;
      CWordArray types;
      names.Add("ID");
      names.Add("NAME");
      types.Add(496);
      types.Add(449);
      newValues.Add("3");
      newValues.Add(value.c_str());
      oldValues.Add("3");
      oldValues.Add(was.c_str());
      CRowChangeRequest request;
      request.pTable = &table;
      request.pColumnNames = &names;
      request.pSqlTypes = &types;
      request.pNewValues = &newValues;
      request.pOldValues = &oldValues;
      request.nChangeCode = CRowChangeRequest::kUpdate;
      request.bShowMessages = TRUE;
      request.bConfirm = TRUE;
      request.nListRow = 2;
      request.pFormObject = pListOb;
      const int nResult = s.view->ApplyRowChange(&request, nullptr, nullptr);
      if (nResult != 1) RC_FAIL("the list's write gave " + std::to_string(nResult) + s.Told());
      s.shadow.Write("E:3", value);
    });
  }
  void show(std::ostream& os) const override { os << "list row 3 := " << value; }
};

// The rows the form left are written again (a new search's Yes) while
// another program holds their table, and the read of the first one waits
// and is cancelled: every row stays pending, the user is told, and the
// search does not run.
struct RowsLeftWhileHeld : Cmd {
  void run(const Model&, UnitOfWorkModel& s) const override {
    if (s.view->HasUnwrittenFieldChanges()) return;
    bool bRowsLeft = false;
    for (const auto& [key, value] : s.shadow.pending) bRowsLeft = bRowsLeft || key[0] == 'D';
    if (!bRowsLeft) return;
    IAStatements statements(s.t.Other().Statements(KoltMissingArg()));
    IAStatement holder(statements.Add());
    std::optional<ExclusiveFileHolder> files;
    if (s.pg()) {
      // A change of the table's definition, uncommitted, keeps every reader
      // out of it.
      holder.SetSqlText(("ALTER TABLE " + s.t.T("DEPT") + " ADD COLUMN HELD INTEGER").c_str());
      IAError altered(holder.Execute());
      if (altered.m_lpDispatch && altered.GetIsError()) {
        IAError(s.t.Other().Rollback());
        return;
      }
    } else {
      files.emplace(s.t.m_config.Dir() + "/local");
      if (!files->Held()) return;
    }
    s.bEngineMayFail = true;
    RunStep(s, "RowsLeftWhileHeld", [&] {
      const int nBefore = s.view->GetPendingRowCount();
      const long nRow = s.view->GetCurrentRow();
      const KoltWindowHooks saved = KoltGetWindowHooks();
      KoltGetWindowHooks().busyWait = [](const KoltBusyState&) { return false; };
      const BOOL bSettled = s.view->SettleRowsLeft();
      KoltGetWindowHooks() = saved;
      files.reset();
      if (s.pg()) IAError(s.t.Other().Rollback());
      if (bSettled) RC_FAIL("the rows left were taken as written" + s.Told());
      // A row to insert needs no read: shown, its insert is refused and it
      // stays in the fields, unwritten.
      const bool bShown = s.view->HasUnwrittenFieldChanges();
      if (s.view->GetPendingRowCount() + (bShown ? 1 : 0) != nBefore)
        RC_FAIL("a row left is no longer pending, " + s.Describe());
      if (bShown) return;
      RC_ASSERT(s.view->GetCurrentRow() == nRow);
      bool bTold = false;
      for (const std::string& text : s.messages) bTold = bTold || text.find("仍尚未寫入資料庫") != std::string::npos;
      if (!bTold) RC_FAIL("nobody said the rows stay pending" + s.Told());
    });
    s.bEngineMayFail = false;
  }
  void show(std::ostream& os) const override { os << "the rows left written while another program holds the table"; }
};

struct SqlAction : Cmd {
  void run(const Model&, UnitOfWorkModel& s) const override {
    RunStep(s, "SqlAction", [&] {
      CObArray references;
      CString strText(("INSERT INTO " + s.t.T("LOG") + " VALUES (1)").c_str());
      RC_ASSERT(s.view->ExecuteSql(references, strText, CString(), TRUE, -1) == 1);
      ++s.shadow.nLogUnit;
    });
  }
  void show(std::ostream& os) const override { os << "SQL action"; }
};

// ---- the endings ----
struct Commit : Cmd {
  void run(const Model&, UnitOfWorkModel& s) const override {
    RunStep(s, "Commit", [&] {
      s.view->Commit();
      s.Ended(s.LossTold());
    });
  }
  void show(std::ostream& os) const override { os << "Commit"; }
};

struct RollbackAction : Cmd {
  void run(const Model&, UnitOfWorkModel& s) const override {
    RunStep(s, "RollbackAction", [&] {
      const bool bHeld = s.view->GetPendingChangeCount() > 0;
      s.view->EndTransaction(TRUE, FALSE);
      if (bHeld) s.Ended(true);
    });
  }
  void show(std::ostream& os) const override { os << "the Rollback action"; }
};

struct RefusedCommit : Cmd {
  void run(const Model&, UnitOfWorkModel& s) const override {
    RunStep(s, "RefusedCommit", [&] {
      CObArray references;
      CString strText(("INSERT INTO " + s.t.T("CHILD") + " VALUES (1, 99)").c_str());
      RC_ASSERT(s.view->ExecuteSql(references, strText, CString(), TRUE, -1) == 1);
      s.view->Commit();
      RC_ASSERT(s.LossTold());
      s.Ended(true);
    });
  }
  void show(std::ostream& os) const override { os << "a commit the database refuses"; }
};

// The engine or the server ends the unit under its commit: on PostgreSQL
// the server ends the form's session; the embedded engine cannot grow its
// files.
struct EngineEnded : Cmd {
  void run(const Model&, UnitOfWorkModel& s) const override {
    if (!s.shadow.HoldsAnything()) return;
    s.bEngineMayFail = true;
    RunStep(s, "EngineEnded", [&] {
      if (s.pg()) {
        CString strPid;
        RC_ASSERT(s.view->SelectSingleValue("SELECT pg_backend_pid()", strPid, nullptr));
        RC_ASSERT(s.t.Rows("SELECT pg_terminate_backend(" + std::string(strPid.GetString()) + ", 5000)") ==
                  (Table{{"1"}}));
        s.view->Commit();
      } else {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit saved{};
        getrlimit(RLIMIT_FSIZE, &saved);
        rlimit limit = saved;
        limit.rlim_cur = 0;
        for (const auto& entry : fs::directory_iterator(s.t.m_config.Dir() + "/local"))
          if (entry.path().string().find("-journal") != std::string::npos)
            limit.rlim_cur = std::max<rlim_t>(limit.rlim_cur, rlim_t(entry.file_size()));
        setrlimit(RLIMIT_FSIZE, &limit);
        s.view->Commit();
        setrlimit(RLIMIT_FSIZE, &saved);
      }
      s.Ended(s.LossTold());
    });
    s.bEngineMayFail = false;
  }
  void show(std::ostream& os) const override { os << "the unit ended by the engine at its commit"; }
};

// The commit waits for another program, and the wait is cancelled: the
// embedded engine's COMMIT waits for a reader of its file; the server's
// for a parent row another program deletes, which a deferred reference of
// the unit checks there.
struct CommitWaitCancelled : Cmd {
  void run(const Model&, UnitOfWorkModel& s) const override {
    if (!s.shadow.HoldsAnything()) return;
    RunStep(s, "CommitWaitCancelled", [&] {
      IAStatements statements(s.t.Other().Statements(KoltMissingArg()));
      IAStatement holder(statements.Add());
      if (s.pg()) {
        CObArray references;
        CString strText(("INSERT INTO " + s.t.T("CHILD") + " VALUES (2, 7)").c_str());
        RC_ASSERT(s.view->ExecuteSql(references, strText, CString(), TRUE, -1) == 1);
        holder.SetSqlText(("DELETE FROM " + s.t.T("PARENT") + " WHERE ID = 7").c_str());
        IAError deleted(holder.Execute());
        RC_ASSERT(!(deleted.m_lpDispatch && deleted.GetIsError()));
      } else {
        holder.SetSqlText(("SELECT PAD FROM " + s.t.T("DEPT")).c_str());
        IAError(holder.Open());
        IASqlStatus(holder.Fetch(COleVariant(LONG(-1))));
      }
      const KoltWindowHooks saved = KoltGetWindowHooks();
      KoltGetWindowHooks().busyWait = [](const KoltBusyState&) { return false; };
      s.view->Commit();
      KoltGetWindowHooks() = saved;
      if (s.pg()) {
        IAError(s.t.Other().Rollback());
      } else {
        IASqlStatus(holder.Close());
        IAError(s.t.Other().Commit());
      }
      s.Ended(s.LossTold());
    });
  }
  void show(std::ostream& os) const override { os << "a COMMIT whose wait for another program is cancelled"; }
};

// RapidCheck's settings: RC_PARAMS whole, else a fixed seed and a count, or
// the count and seed ORLUND_UNIT_SEQUENCES and ORLUND_UNIT_SEED ask for.
rc::detail::TestParams Params(int nDefault) {
  if (std::getenv("RC_PARAMS")) return rc::detail::configuration().testParams;
  rc::detail::TestParams params;
  params.seed = 5489;
  if (const char* seed = std::getenv("ORLUND_UNIT_SEED"); seed && *seed) params.seed = std::strtoull(seed, nullptr, 10);
  params.maxSuccess = nDefault;
  if (const char* n = std::getenv("ORLUND_UNIT_SEQUENCES"); n && std::atoi(n) > 0) params.maxSuccess = std::atoi(n);
  params.maxSize = 12;
  return params;
}

// Runs a property of sequences on the form, every message answered as the
// step says and kept (a modal the test did not ask for, a row conflict, is
// a problem of the step); on failure the seed and RapidCheck's token that
// runs the shortest failing sequence again are printed.
template <class Sequence>
void CheckSequences(UnitOfWorkModelTest& t, UnitOfWorkModel& sut, const char* pszWhat,
                    const rc::detail::TestParams& params, Sequence sequence) {
  SetMessageBoxPresenter([&sut](HWND, const MessageBoxCall& call) {
    sut.messages.push_back(call.text);
    const std::string& text = call.text;
    if (text.find("尚未寫入") != std::string::npos && (call.type & 0xF) == MB_YESNOCANCEL) return sut.nAnswer;
    return IDOK;
  });
  CModalResponder::Install([&sut](const CString& what) { sut.problems.push_back(what.GetString()); });
  rc::detail::TestMetadata metadata;
  metadata.id = std::string(pszWhat) + (t.pg() ? "/Postgres" : "/Sqlite");
  metadata.description = "the unit of work against its model";
  rc::detail::TestListenerAdapter listener;
  const auto result = rc::detail::checkProperty(rc::detail::toProperty([&] {
                                                  sut.Start();
                                                  sequence();
                                                  RunStep(sut, "writing everything again", [&] { sut.Finish(); });
                                                }),
                                                metadata, params, listener, rc::detail::configuration().reproduce);
  SetMessageBoxPresenter({});
  CModalResponder::Install([](const CString& what) { ADD_FAILURE() << what.GetString(); });
  if (!result.template is<rc::detail::SuccessResult>()) {
    std::ostringstream out;
    rc::detail::printResultMessage(result, out);
    rc::detail::FailureResult failure;
    if (result.match(failure))
      out << "\nRC_PARAMS=\"reproduce=" << rc::detail::reproduceMapToString({{metadata.id, failure.reproduce}})
          << "\" runs the shortest sequence again.";
    ADD_FAILURE() << pszWhat << ", RapidCheck's seed " << params.seed << ":\n" << out.str();
  }
}

TEST_P(UnitOfWorkModelTest, RandomSequencesKeepWhatTheModelSays) {
  UnitOfWorkModel sut(*this);
  const Model model{pg()};
  // CI's share, within its time on two cores (about 37 s on the embedded
  // engine, 57 s on the server): a sequence on the server costs about four
  // of the embedded engine's, most of it the form's new session
  // (ORLUND_UNIT_SEQUENCES asks for more); under the sanitizers fewer:
  // their build is there to check memory.
#if defined(__SANITIZE_ADDRESS__)
  const int nDefault = 10;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  const int nDefault = 10;
#else
  const int nDefault = pg() ? 150 : 400;
#endif
#else
  const int nDefault = pg() ? 150 : 400;
#endif
  CheckSequences(*this, sut, "UnitOfWorkModel", Params(nDefault), [&] {
    rc::state::check(model, sut,
                     rc::state::gen::execOneOfWithArgs<FormUpdate, FormInsert, InsertAgain, FormDelete, Walk, NewSearch,
                                                       Clear, GridEdit, UpdateAll, ReadGridAgain, ListEdit, SqlAction,
                                                       Commit, RollbackAction, RefusedCommit, EngineEnded,
                                                       CommitWaitCancelled, RowsLeftWhileHeld>());
  });
}

// Sequences that once lost or stuck what the user typed, each run as it
// stands.
TEST_P(UnitOfWorkModelTest, FixedSequencesKeepWhatTheModelSays) {
  using Cmds = rc::state::Commands<Cmd>;
  auto cmd = [](auto command) { return std::shared_ptr<const Cmd>(std::make_shared<decltype(command)>(command)); };
  const struct {
    const char* what;
    Cmds commands;
  } cases[] = {
      // A unit lost with an update on a row the form left; another program
      // holds the table while the row is written again.
      {"a row left read while its table is held",
       {cmd(FormUpdate("P")), cmd(Walk(true, true)), cmd(RefusedCommit()), cmd(RowsLeftWhileHeld())}},
      // A row deleted, then inserted again with its key, in one lost unit.
      {"a delete and an insert of one key",
       {cmd(FormDelete()), cmd(FormInsert("A01", "Q")), cmd(RefusedCommit())}},
      // A row deleted, or a list's row changed, and a new search before a
      // commit the database refuses or whose wait is cancelled: the unit
      // said to have ended ends on the server too.
      {"a delete and a search before a refused commit",
       {cmd(FormDelete()), cmd(NewSearch(false)), cmd(RefusedCommit()), cmd(FormDelete())}},
      {"a list row's change and a search before a cancelled COMMIT",
       {cmd(ListEdit("Q")), cmd(NewSearch(true)), cmd(CommitWaitCancelled()), cmd(FormDelete())}},
  };
  UnitOfWorkModel sut(*this);
  const Model model{pg()};
  rc::detail::TestParams params = Params(1);
  params.maxSuccess = 1;
  params.maxSize = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CheckSequences(*this, sut, c.what, params, [&] { rc::state::runAll(c.commands, model, sut); });
  }
}

INSTANTIATE_TEST_SUITE_P(Engines, UnitOfWorkModelTest, ::testing::Values(Engine::Sqlite, Engine::Postgres), EngineName);

}  // namespace unit_of_work_model_test
}  // namespace enginetest
