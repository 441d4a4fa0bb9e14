// Value lists of list controls on each engine: a combo box filled by a
// SELECT that refers to another control (bound again on every load, the
// value a literal however it is typed or picked from the other's list),
// the default result of an empty list, the row limit, a list view's
// columns and one of its rows read again, a list's default row kept when
// the form's other lists load; and the references of statement texts as
// markers.
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include <cstdio>
#include <map>

#include "EngineFormFixture.h"
#include "engine/ViewListRows.h"
#include "designer/VwObs.h"
#include "formmodel/ComboBoxAttributes.h"
#include "formmodel/ComboBoxCtrl.h"
#include "formmodel/FormObjectCtrl.h"
#include "formmodel/ListExtCtrl.h"
#include "formmodel/PanelAttributes.h"
#include "formmodel/Table.h"
#include "formmodel/VyrDoc.h"
#include "engine/GridWindow.h"
#include "grid/LCGrid.h"
#include "engine/ViewEngineSupport.h"
#include "formmodel/FormModelHost.h"
#include "formmodel/TextBoxAttributes.h"
#include "foundations/ReferBackCtrl.h"
#include "foundations/VyrColumn.h"
#include "runtime/ListCtrlRt.h"
#include "runtime/VwEditObs.h"
#include "ui/ListCtrl.h"
#include "userapp/OrlundView.h"
#include "velmora/CorvelCtrl.h"
#include "win32/MessageBoxResponder.h"

namespace engine_value_list_form_test {
namespace {

using enginetest::Engine;
using enginetest::EngineName;
using Strings = std::vector<std::string>;

// A department box, a combo of the department's staff and a list view of
// every row.
const char* const kForm =
    "table OWNER.STAFF primary ID:INTEGER NAME:VARCHAR(40)? DEPT:CHAR(3)?\n"
    "edit 10 10 100 20 STAFF.DEPT\n"
    "name DeptBox\n"
    "combo 10 40 150 20 STAFF.NAME\n"
    "name NameCombo\n"
    "select \"SELECT NAME, ID FROM OWNER.STAFF WHERE DEPT = [DeptBox] ORDER BY NAME\"\n"
    "list 10 80 300 100 ID=Number NAME=Name\n"
    "name StaffList\n"
    "select \"SELECT ID, NAME FROM OWNER.STAFF ORDER BY ID\"\n"
    "button 10 200 80 24 \"Find\" Search\n";

class ValueListFormTest : public enginetest::FormFixture {
protected:
  void SetUp() override {
    FormFixture::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    Exec("CREATE TABLE " + T("STAFF") + " (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(40), DEPT CHAR(3))");
    for (const char* row : {"1, 'Smith', 'A01'", "2, 'Jones', 'B02'", "3, 'Adams', 'A01'", "4, 'Brown', NULL"})
      Exec("INSERT INTO " + T("STAFF") + " VALUES (" + row + ")");
  }

  // The combo's record names the box its statement refers to, so that
  // binding makes it a dependent of the box; the default result shows
  // when the department has nobody.
  COrlundView* Open() {
    return OpenForm(kForm, [](CVyrDoc& doc) {
      for (INT_PTR i = 0; i < doc.GetObCount(); ++i)
        if (auto* pCombo = dynamic_cast<vyr::CVwCombo*>(doc.GetOb(i))) {
          CComboBoxAttributes& record = static_cast<CComboBoxCtrl*>(pCombo->GetCtrl())->GetRecord();
          record.m_refreshControls.Add("DeptBox");
          record.GetListValues().Add("(nobody)");
          record.GetListValues().Add("0");
        }
    });
  }

  static Strings Items(COrlundView& view, const char* code) {
    Strings out;
    CWnd* pWnd = static_cast<CCorvelCtrl*>(Ob(view, code))->GetCtrlWnd();
    const int n = int(pWnd->SendMessage(CB_GETCOUNT));
    for (int i = 0; i < n; ++i) {
      char sz[256] = {};
      pWnd->SendMessage(CB_GETLBTEXT, WPARAM(i), reinterpret_cast<LPARAM>(sz));
      out.push_back(sz);
    }
    return out;
  }
  static Strings ValueList(COrlundView& view, const char* code, size_t n) {
    Strings out;
    CFormCtrl* pCtrl = COrlundView::GetObjectCtrl(Ob(view, code));
    if (!pCtrl || pCtrl->m_valueColumns.size() <= n) return out;
    for (INT_PTR i = 0; i < pCtrl->m_valueColumns[n].GetSize(); ++i) out.push_back(pCtrl->m_valueColumns[n][i].str());
    return out;
  }
  static void Reload(COrlundView& view, const char* code) {
    CStringArray names;
    names.Add(code);
    view.RefreshControls(names);
    view.ResetRefreshedControls();
  }
};

TEST_P(ValueListFormTest, ASelectReferringToAControlIsBoundOnEveryLoad) {
  COrlundView* view = Open();
  ASSERT_NE(view, nullptr);
  // Binding made the combo a dependent of the box.
  CFormCtrl* pBox = COrlundView::GetObjectCtrl(Ob(*view, "DeptBox"));
  ASSERT_EQ(pBox->m_refreshList.GetSize(), 1);
  EXPECT_STREQ(pBox->m_refreshList[0], "NameCombo");

  Type(*view, "DeptBox", "A01");
  Reload(*view, "NameCombo");
  EXPECT_EQ(Items(*view, "NameCombo"), (Strings{"Adams", "Smith"}));
  EXPECT_EQ(ValueList(*view, "NameCombo", 1), (Strings{"3", "1"}));
  Type(*view, "DeptBox", "B02");
  Reload(*view, "NameCombo");
  EXPECT_EQ(Items(*view, "NameCombo"), (Strings{"Jones"}));
  EXPECT_EQ(ValueList(*view, "NameCombo", 1), (Strings{"2"}));

  // A typed value is one value, quotes and all: nobody, so the default.
  for (const char* typed : {"x' OR '1'='1", "A'1"}) {
    SCOPED_TRACE(typed);
    Type(*view, "DeptBox", typed);
    Reload(*view, "NameCombo");
    EXPECT_EQ(Items(*view, "NameCombo"), (Strings{"(nobody)"}));
    EXPECT_EQ(ValueList(*view, "NameCombo", 0), (Strings{"(nobody)"}));
    EXPECT_EQ(ValueList(*view, "NameCombo", 1), (Strings{"0"}));
  }
  // No value at all compares with NULL: Brown's department.
  Type(*view, "DeptBox", "");
  Reload(*view, "NameCombo");
  EXPECT_EQ(Items(*view, "NameCombo"), (Strings{"Brown"}));
}

// The department combo of a form whose staff combo's statement names it and
// reloads on its changes; the staff each department has.
const char* const kPickForm =
    "table OWNER.STAFF primary ID:INTEGER NAME:VARCHAR(40)? DEPT:CHAR(3)?\n"
    "combo 10 10 100 20 STAFF.DEPT\n"
    "name DeptBox\n"
    "combo 10 40 150 20 STAFF.NAME\n"
    "name NameCombo\n"
    "select \"SELECT NAME FROM OWNER.STAFF WHERE DEPT = [DeptBox] ORDER BY NAME\"\n";
const std::map<std::string, Strings> kStaffOf = {{"A01", {"Adams", "Smith"}}, {"B02", {"Jones"}}, {"C03", {}}};

void MakeDeptPicker(CVyrDoc& doc) {
  for (INT_PTR i = 0; i < doc.GetObCount(); ++i) {
    CCorvelOb* pOb = doc.GetOb(i);
    auto* pRecord = static_cast<CTextBoxAttributes*>(GetObjectCtrl(pOb)->GetAttributes());
    if (pOb->GetCode() == "NameCombo") {
      pRecord->m_refreshControls.Add("DeptBox");
    } else {
      pRecord->m_strValueSource = FormModelHost().GetCaption(32808);
      for (const char* v : {"A01", "B02", "C03"}) pRecord->m_valueSourceTexts.Add(v);
    }
  }
}

// A combo of a column's existing values lists them in the column's order,
// the same on every engine and run, so that its default row names the same
// value each time.
TEST_P(ValueListFormTest, ExistingValuesAreListedInTheColumnsOrder) {
  Exec("DELETE FROM " + T("STAFF"));
  for (const char* row : {"1, 'x', 'C03'", "2, 'y', 'A01'", "3, 'z', 'B02'", "4, 'w', 'A01'"})
    Exec("INSERT INTO " + T("STAFF") + " VALUES (" + row + ")");
  COrlundView* view = OpenForm(
      "table OWNER.STAFF primary ID:INTEGER NAME:VARCHAR(40)? DEPT:CHAR(3)?\n"
      "combo 10 10 100 20 STAFF.DEPT\n"
      "name DeptBox\n",
      [](CVyrDoc& doc) {
        for (INT_PTR i = 0; i < doc.GetObCount(); ++i)
          if (doc.GetOb(i)->GetCode() == "DeptBox")
            static_cast<CTextBoxAttributes*>(GetObjectCtrl(doc.GetOb(i))->GetAttributes())->m_strValueSource =
                FormModelHost().GetCaption(32806);
      });
  ASSERT_NE(view, nullptr);
  Reload(*view, "DeptBox");
  EXPECT_EQ(Items(*view, "DeptBox"), (Strings{"A01", "B02", "C03"}));
}

// A department picked from its combo's drop-down list with the mouse
// reloads the staff combo whose statement names it, as typing it does.
TEST_P(ValueListFormTest, APickFromTheDropDownListReloadsItsDependents) {
  COrlundView* view = OpenForm(kPickForm, MakeDeptPicker);
  ASSERT_NE(view, nullptr);
  auto* dept = qobject_cast<QComboBox*>(static_cast<CCorvelCtrl*>(Ob(*view, "DeptBox"))->GetCtrlWnd()->GetQWidget());
  ASSERT_NE(dept, nullptr);
  for (const int row : {1, 0, 2}) {
    SCOPED_TRACE(row);
    dept->showPopup();
    QAbstractItemView* list = dept->view();
    ASSERT_TRUE(list->isVisible());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualRect(list->model()->index(row, 0)).center());
    QApplication::processEvents();
    EXPECT_EQ(dept->currentIndex(), row);
    EXPECT_EQ(Items(*view, "NameCombo"), kStaffOf.at(dept->currentText().toStdString()));
  }
}

// A department chosen with the arrow keys while the list stays closed is a
// new value as a pick is: the staff combo reloads with it at each key.
TEST_P(ValueListFormTest, AnArrowKeyOnTheClosedListReloadsItsDependents) {
  COrlundView* view = OpenForm(kPickForm, MakeDeptPicker);
  ASSERT_NE(view, nullptr);
  auto* dept = qobject_cast<QComboBox*>(static_cast<CCorvelCtrl*>(Ob(*view, "DeptBox"))->GetCtrlWnd()->GetQWidget());
  ASSERT_NE(dept, nullptr);
  // The keys go where the user's would: the box's own edit field, which
  // leaves the arrows to the box.
  QWidget* keys = dept->lineEdit() ? static_cast<QWidget*>(dept->lineEdit()) : dept;
  const struct {
    Qt::Key key;
    const char* dept;
  } steps[] = {{Qt::Key_Down, "A01"}, {Qt::Key_Down, "B02"}, {Qt::Key_Down, "C03"}, {Qt::Key_Up, "B02"},
               {Qt::Key_Up, "A01"}};
  for (const auto& step : steps) {
    SCOPED_TRACE(step.dept);
    QTest::keyClick(keys, step.key);
    QApplication::processEvents();
    ASSERT_FALSE(dept->view()->isVisible());
    EXPECT_EQ(dept->currentText().toStdString(), step.dept);
    EXPECT_EQ(Items(*view, "NameCombo"), kStaffOf.at(step.dept));
  }
}

TEST_P(ValueListFormTest, TheRowLimitEndsTheListWithAMessage) {
  COrlundView* view = Open();
  ASSERT_NE(view, nullptr);
  auto* pCtrl = static_cast<CListExtCtrl*>(COrlundView::GetObjectCtrl(Ob(*view, "StaffList")));
  pCtrl->GetRecord().m_nRowLimit = 2;
  ExpectMessageBox(IDOK, "已超出提取的最大列數限制");
  Reload(*view, "StaffList");
  auto* pList = static_cast<CListCtrl*>(static_cast<CCorvelCtrl*>(Ob(*view, "StaffList"))->GetCtrlWnd());
  EXPECT_EQ(pList->GetItemCount(), 2);
  EXPECT_EQ(ValueList(*view, "StaffList", 1), (Strings{"Smith", "Jones"}));
}

TEST_P(ValueListFormTest, AListViewShowsItsColumnsAndReadsOneRowAgain) {
  COrlundView* view = Open();
  ASSERT_NE(view, nullptr);
  auto* pList = static_cast<CListCtrl*>(static_cast<CCorvelCtrl*>(Ob(*view, "StaffList"))->GetCtrlWnd());
  // Loaded when the form opened, with the record's headings.
  ASSERT_EQ(pList->GetItemCount(), 4);
  EXPECT_EQ(pList->GetHeaderCtrl()->GetItemCount(), 2);
  EXPECT_STREQ(pList->GetItemText(1, 1), "Jones");
  CListViewRows* pRows = view->GetListViewRows(Ob(*view, "StaffList"));
  ASSERT_NE(pRows, nullptr);
  EXPECT_EQ(pRows->columnNames.GetSize(), 2);
  EXPECT_EQ(pRows->rowMap.GetSize(), 4);

  Exec("UPDATE " + T("STAFF") + " SET NAME = 'Jonas' WHERE ID = 2");
  Exec("UPDATE " + T("STAFF") + " SET NAME = 'Smyth' WHERE ID = 1");
  CFormCtrl* pCtrl = COrlundView::GetObjectCtrl(Ob(*view, "StaffList"));
  view->LoadControlList(pCtrl, view->GetColumnByCtrlId(int(pCtrl->GetControlID())), 1, 1);
  EXPECT_STREQ(pList->GetItemText(1, 1), "Jonas");
  EXPECT_STREQ(pList->GetItemText(0, 1), "Smith");
  EXPECT_EQ(ValueList(*view, "StaffList", 1), (Strings{"Smith", "Jonas", "Adams", "Brown"}));
  EXPECT_EQ(pList->GetItemCount(), 4);
}

// Each column of a list view sorts by its type, whatever it shows: numbers
// as numbers (a negative one shown in parentheses, an integer beyond 32
// bits), dates by their fields; the same column again the other way.
TEST_P(ValueListFormTest, AListViewSortsEachColumnByItsType) {
  Exec("CREATE TABLE " + T("NUMS") + " (ID INTEGER NOT NULL PRIMARY KEY, BIG BIGINT, AMT DECIMAL(9,2), DAY DATE)");
  for (const char* row : {"1, 3000000000, -50, '2020-01-09'", "2, 1, 100, '2019-12-31'", "9, -5, 9.5, '2020-10-01'",
                          "10, 20, -1234.5, '2020-01-10'"})
    Exec("INSERT INTO " + T("NUMS") + " VALUES (" + row + ")");
  COrlundView* view = OpenForm(
      "table OWNER.NUMS primary ID:INTEGER BIG:BIGINT? AMT:DECIMAL(9,2)? DAY:DATE?\n"
      "list 10 10 300 100 ID BIG AMT DAY\n"
      "name NumList\n"
      "select \"SELECT ID, BIG, AMT, DAY FROM OWNER.NUMS ORDER BY DAY\"\n");
  ASSERT_NE(view, nullptr);
  auto* pOb = dynamic_cast<orlund::CListCtrlRt*>(Ob(*view, "NumList"));
  ASSERT_NE(pOb, nullptr);
  auto* pList = static_cast<CListCtrl*>(pOb->GetCtrlWnd());
  ASSERT_EQ(pList->GetItemCount(), 4);
  auto ids = [&] {
    Strings out;
    for (int i = 0; i < pList->GetItemCount(); ++i) out.push_back(pList->GetItemText(i, 0).GetString());
    return out;
  };
  const struct {
    int column;
    Strings ascending;
  } cases[] = {
      {0, {"1", "2", "9", "10"}},
      {1, {"9", "2", "10", "1"}},  // -5, 1, 20, 3000000000
      {2, {"10", "1", "9", "2"}},  // -1234.50 and -50.00 shown in parentheses, 9.50, 100.00
      {3, {"2", "1", "10", "9"}},  // 2019-12-31, 2020-01-09, 2020-01-10, 2020-10-01
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.column);
    EXPECT_FALSE(pOb->SortByColumn(c.column));
    EXPECT_EQ(ids(), c.ascending);
    EXPECT_TRUE(pOb->SortByColumn(c.column));
    EXPECT_EQ(ids(), Strings(c.ascending.rbegin(), c.ascending.rend()));
  }
  // The rows' values went with them: the value list of the first column
  // reads in the order shown.
  EXPECT_EQ(ValueList(*view, "NumList", 0), (Strings{"9", "10", "1", "2"}));
}

// A form file may hold a value column below 1: it counts as the first, for
// showing a row's value and for reading the chosen one.
TEST_P(ValueListFormTest, AListViewsValueColumnBelowOneIsTheFirst) {
  COrlundView* view = Open();
  ASSERT_NE(view, nullptr);
  CCorvelOb* pOb = Ob(*view, "StaffList");
  auto* pList = static_cast<CListCtrl*>(static_cast<CCorvelCtrl*>(pOb)->GetCtrlWnd());
  auto* pCtrl = static_cast<CListExtCtrl*>(COrlundView::GetObjectCtrl(pOb));
  ASSERT_EQ(pList->GetItemCount(), 4);
  for (LONG nColumn : {0L, -1L}) {
    SCOPED_TRACE(nColumn);
    pCtrl->GetRecord().m_nBoundColumn = nColumn;
    for (int i = 0; i < pList->GetItemCount(); ++i) pList->SetItemState(i, 0, LVIS_SELECTED | LVIS_FOCUSED);
    view->SetControlValue("3", pOb);
    EXPECT_EQ(pList->GetNextItem(-1, LVNI_SELECTED), 2);
    CString value;
    view->GetControlValue(value, pOb, nullptr);
    EXPECT_STREQ(value, "3");
  }
}

TEST_P(ValueListFormTest, ReferencesBecomeMarkers) {
  COrlundView* view = Open();
  ASSERT_NE(view, nullptr);
  struct Case {
    const char* text;
    BOOL questionMarks;
    const char* expected;
    int references;
  } const cases[] = {
      {"SELECT NAME FROM T WHERE DEPT = [DeptBox]", FALSE, "SELECT NAME FROM T WHERE DEPT &Var1", 1},
      {"SELECT NAME FROM T WHERE DEPT >= [DeptBox] AND X=[NameCombo]", FALSE,
       "SELECT NAME FROM T WHERE DEPT >=&Var1 AND X &Var2", 2},
      {"CALL P([DeptBox],'x')", TRUE, "CALL P(?,'x')", 1},
      {"SELECT NAME FROM T WHERE NAME <> '[DeptBox]'", FALSE, "SELECT NAME FROM T WHERE NAME <> '[DeptBox]'", 0},
      {"SELECT [StaffList:2.5] FROM T", FALSE, "SELECT &Var1 FROM T", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    CObArray references;
    CString text = c.text;
    view->ResolveControlReferences(nullptr, references, text, TRUE, c.questionMarks);
    EXPECT_STREQ(text, c.expected);
    EXPECT_EQ(references.GetSize(), c.references);
    for (INT_PTR i = 0; i < references.GetSize(); ++i) delete references[i];
  }
  CObArray references;
  CString text = "SELECT [StaffList:2.5] FROM T WHERE A = [DeptBox]";
  view->ResolveControlReferences(nullptr, references, text, TRUE, FALSE);
  ASSERT_EQ(references.GetSize(), 2);
  auto* pGrid = static_cast<CReferBackCtrl*>(references[0]);
  EXPECT_EQ(pGrid->GetListColumn(), 2);
  EXPECT_EQ(pGrid->GetRow(), 5);
  EXPECT_TRUE(pGrid->StandsAlone());
  EXPECT_EQ(COrlundView::GetReferencedObject(references[1]), Ob(*view, "DeptBox"));
  for (INT_PTR i = 0; i < references.GetSize(); ++i) delete references[i];
  references.RemoveAll();

  // A name no control has is said and stays in the text.
  ExpectMessageBox(IDOK, "[Nowhere]");
  CString missing = "SELECT A FROM T WHERE B = [Nowhere]";
  view->ResolveControlReferences(nullptr, references, missing, TRUE, FALSE);
  EXPECT_STREQ(missing, "SELECT A FROM T WHERE B=[Nowhere]");
  EXPECT_EQ(references.GetSize(), 0);

  // A CALL's literal arguments follow the references, in argument order.
  CString call = "CALL PROC([DeptBox],'abc',12,3.5,G'xy')";
  view->ResolveControlReferences(nullptr, references, call, TRUE, TRUE);
  view->ParameterizeLiterals(call, &references);
  EXPECT_STREQ(call, "CALL PROC(?,?,?,?,?)");
  ASSERT_EQ(references.GetSize(), 5);
  const std::pair<short, const char*> expected[] = {{448, "abc"}, {496, "12"}, {480, "3.5"}, {464, "xy"}};
  for (int i = 0; i < 4; ++i) {
    short type = 0;
    CString value;
    static_cast<CReferBackCtrl*>(references[i + 1])->GetValue(type, value);
    EXPECT_EQ(type, expected[i].first);
    EXPECT_STREQ(value, expected[i].second);
  }
  for (INT_PTR i = 0; i < references.GetSize(); ++i) delete references[i];
}

// A search of a form with a large object also copies the found rows into
// the row lists of its fields.
TEST_P(ValueListFormTest, ASearchWithALargeObjectFillsTheRowLists) {
  Exec("CREATE TABLE " + T("DOCS") + " (ID INTEGER NOT NULL PRIMARY KEY, TITLE VARCHAR(20), BODY CLOB(1M))");
  for (const char* row : {"1, 'First', NULL", "2, 'Second', NULL", "3, 'Third', NULL"})
    Exec("INSERT INTO " + T("DOCS") + " VALUES (" + row + ")");
  COrlundView* view = OpenForm(
      "table OWNER.DOCS primary ID:INTEGER TITLE:VARCHAR(20)? BODY:CLOB?\n"
      "edit 10 10 100 20 DOCS.ID\n"
      "edit 10 40 100 20 DOCS.TITLE\n"
      "image 10 70 100 100 DOCS.BODY\n"
      "button 10 200 80 24 \"Find\" Search\n",
      // The engines describe a large object each its own way: the form
      // takes the table as the server describes it.
      [](CVyrDoc& doc) { doc.GetPanelRecord().GetTableAt(0)->SetColumns(nullptr); });
  ASSERT_NE(view, nullptr);
  Type(*view, "Edit2", "*i*");
  view->Search(-1, FALSE);
  EXPECT_STREQ(Shown(*view, "Edit2"), "First");
  EXPECT_EQ(ValueList(*view, "Edit2", 0), (Strings{"First", "Third"}));
  EXPECT_EQ(ValueList(*view, "Edit1", 0), (Strings{"1", "3"}));
  // Opened again to show a row (as after a change), the search keeps its
  // own rows in the lists, not every row of the table.
  view->Search(1, TRUE);
  EXPECT_STREQ(Shown(*view, "Edit2"), "Third");
  EXPECT_EQ(ValueList(*view, "Edit2", 0), (Strings{"First", "Third"}));
  view->Search(-2, TRUE);
  EXPECT_STREQ(Shown(*view, "Edit2"), "First");
  EXPECT_EQ(ValueList(*view, "Edit1", 0), (Strings{"1", "3"}));
}

// Searching again by the values the form shows finds the shown row, and
// the row lists read the same row: by the values searched for, not by the
// fields' formatted texts (a grouped number, a local date).
TEST_P(ValueListFormTest, ASearchByTheShownValuesFillsTheRowLists) {
  Exec("CREATE TABLE " + T("PAY") +
       " (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(20), SALARY DECIMAL(9,2), HIRED DATE, BODY CLOB(1M))");
  for (const char* row : {"1, 'First', 52750.5, '1990-05-17', NULL", "2, 'Second', 1200, '2001-11-02', NULL"})
    Exec("INSERT INTO " + T("PAY") + " VALUES (" + row + ")");
  COrlundView* view = OpenForm(
      "table OWNER.PAY primary ID:INTEGER NAME:VARCHAR(20)? SALARY:DECIMAL(9,2)? HIRED:DATE? BODY:CLOB?\n"
      "edit 10 10 100 20 PAY.ID\n"
      "edit 10 40 100 20 PAY.NAME\n"
      "edit 10 70 100 20 PAY.SALARY\n"
      "edit 10 100 100 20 PAY.HIRED\n"
      "image 10 130 100 100 PAY.BODY\n"
      "button 10 240 80 24 \"Find\" Search\n",
      [](CVyrDoc& doc) { doc.GetPanelRecord().GetTableAt(0)->SetColumns(nullptr); });
  ASSERT_NE(view, nullptr);
  Type(*view, "Edit2", "First");
  view->Search(-1, FALSE);
  ASSERT_STREQ(Shown(*view, "Edit2"), "First");
  EXPECT_EQ(ValueList(*view, "Edit2", 0), (Strings{"First"}));
  const std::string salary = Shown(*view, "Edit3").str(), hired = Shown(*view, "Edit4").str();
  view->Search(-1, FALSE);
  EXPECT_STREQ(Shown(*view, "Edit2"), "First");
  EXPECT_EQ(ValueList(*view, "Edit2", 0), (Strings{"First"})) << "salary shown as " << salary << ", date as " << hired;
  EXPECT_EQ(ValueList(*view, "Edit1", 0), (Strings{"1"}));
}

// The row lists of a search (kept for a form with a large object) hold, row
// by row, the texts the form shows when it browses to that row: a grouped
// number, a local date, the NULL text; over more rows than one block of the
// search's reading. A whole list copied for a linked form reads the same.
TEST_P(ValueListFormTest, TheRowListsOfASearchHoldTheTextsBrowsingShows) {
  Exec("CREATE TABLE " + T("PAY") + " (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(20), SALARY DECIMAL(11,2), HIRED DATE, BODY CLOB(1M))");
  const int nRows = 300;
  std::string values;
  for (int i = 1; i <= nRows; ++i) {
    char hired[16];
    std::snprintf(hired, sizeof hired, "%04d-%02d-%02d", 1990 + i % 30, 1 + i % 12, 1 + i % 28);
    values += (i > 1 ? ", (" : "(") + std::to_string(i) + ", " + (i % 5 ? "'N" + std::to_string(i) + "'" : "NULL") +
              ", " + (i % 4 ? std::to_string(i * 1234) + ".5" : "NULL") + ", " +
              (i % 6 ? "'" + std::string(hired) + "'" : "NULL") + ", NULL)";
  }
  Exec("INSERT INTO " + T("PAY") + " VALUES " + values);
  COrlundView* view = OpenForm(
      "table OWNER.PAY primary ID:INTEGER NAME:VARCHAR(20)? SALARY:DECIMAL(11,2)? HIRED:DATE? BODY:CLOB?\n"
      "edit 10 10 100 20 PAY.ID\nname IdBox\n"
      "edit 10 40 100 20 PAY.NAME\nname NameBox\n"
      "edit 10 70 100 20 PAY.SALARY\nname SalaryBox\n"
      "edit 10 100 100 20 PAY.HIRED\nname HiredBox\n"
      "image 10 130 100 100 PAY.BODY\n"
      "button 10 240 80 24 \"Find\" Search\n",
      [](CVyrDoc& doc) { doc.GetPanelRecord().GetTableAt(0)->SetColumns(nullptr); });
  ASSERT_NE(view, nullptr);
  const char* const names[] = {"IdBox", "NameBox", "SalaryBox", "HiredBox"};
  // Whole lists first, as a linked form copies them right after a search.
  view->Search(-1, FALSE);
  ASSERT_TRUE(view->IsCursorOpen());
  std::vector<Strings> copied(4), read(4, Strings(nRows));
  for (size_t c = 0; c < 4; ++c) {
    CStringArray list;
    ASSERT_TRUE(view->GetCtrlListValues(names[c], list));
    for (INT_PTR i = 0; i < list.GetSize(); ++i) copied[c].push_back(list[i].str());
    ASSERT_EQ(copied[c].size(), size_t(nRows)) << names[c];
  }
  // Then entry by entry, last row first, after a search of its own.
  view->ClearControls(1);
  view->Search(-1, FALSE);
  for (size_t c = 0; c < 4; ++c) {
    CFormCtrl* pCtrl = COrlundView::GetObjectCtrl(Ob(*view, names[c]));
    ASSERT_TRUE(pCtrl && !pCtrl->m_valueColumns.empty());
    ASSERT_EQ(pCtrl->m_valueColumns[0].GetSize(), nRows);
    for (int i = nRows - 1; i >= 0; --i) read[c][size_t(i)] = pCtrl->m_valueColumns[0][i].str();
  }
  EXPECT_EQ(read, copied);
  // Browsing shows each row as its own fetch formats it.
  std::vector<Strings> shown(4);
  for (int i = 0; i < nRows; ++i) {
    if (i > 0) view->FetchRow(TRUE, 0);
    for (size_t c = 0; c < 4; ++c) shown[c].push_back(Shown(*view, names[c]).str());
  }
  EXPECT_EQ(read, shown);
  // The texts are the display texts, not the values as fetched.
  const std::string null = view->GetDisplayNullText().str();
  EXPECT_EQ(shown[1][4], null);
  EXPECT_EQ(shown[2][3], null);
  EXPECT_EQ(shown[3][5], null);
  EXPECT_NE(shown[2][0], "1234.50");
  EXPECT_NE(shown[3][0], "1991-02-02");
}

// A list kind's default row is the row it names, and a default value the
// first row that gives it: the combo box shows that row's value, the list
// box selects it, and the first search looks for the value the box shows.
TEST_P(ValueListFormTest, ADefaultRowOrValueIsARowOfTheList) {
  struct Case {
    bool listBox;
    const char* defaultValue;
  } const cases[] = {{false, "\t2"}, {false, "B02"}, {true, "\t2"}, {true, "B02"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.listBox ? "list box " : "combo ") + (c.defaultValue[0] == '\t' ? "row 2" : "B02"));
    COrlundView* view = OpenForm(
        "table OWNER.STAFF primary ID:INTEGER NAME:VARCHAR(40)? DEPT:CHAR(3)?\n"
        "edit 10 10 100 20 STAFF.ID\n"
        "name IdBox\n"
        "combo 10 40 100 20 STAFF.DEPT\n"
        "name DeptBox\n"
        "button 10 240 80 24 \"Find\" Search\n",
        [&](CVyrDoc& doc) {
          const IFormModelHost& host = FormModelHost();
          for (INT_PTR i = 0; i < doc.GetObCount(); ++i) {
            CCorvelOb* pOb = doc.GetOb(i);
            CFormCtrl* pCtrl = GetObjectCtrl(pOb);
            if (pOb->GetCode() != "DeptBox") continue;
            if (c.listBox) {
              // The same control as a list box.
              auto* pBox = new vyr::CVwListBox;
              pBox->SetCode("DeptBox", -1);
              pBox->SetRect(pOb->GetRect());
              CFormCtrl* pBoxCtrl = GetObjectCtrl(pBox);
              pBoxCtrl->SetControlID(pCtrl->GetControlID());
              pBoxCtrl->GetAttributes()->SetColumnBinding(*pCtrl->GetAttributes()->GetColumnBinding());
              doc.GetObArray()[i] = pBox;
              delete pOb;
              pCtrl = pBoxCtrl;
            }
            auto* pRecord = static_cast<CTextBoxAttributes*>(pCtrl->GetAttributes());
            pRecord->m_strValueSource = host.GetCaption(32808);
            for (const char* v : {"A01", "B02", "C03"}) pRecord->m_valueSourceTexts.Add(v);
            pRecord->m_strDefaultValue = c.defaultValue;
            break;
          }
        });
    ASSERT_NE(view, nullptr);
    CWnd* pBox = static_cast<CCorvelCtrl*>(Ob(*view, "DeptBox"))->GetCtrlWnd();
    ASSERT_NE(pBox, nullptr);
    if (c.listBox) EXPECT_EQ(int(pBox->SendMessage(LB_GETCURSEL)), 1);
    else EXPECT_STREQ(Shown(*view, "DeptBox"), "B02");
    view->Search(-1, FALSE);
    ASSERT_TRUE(view->IsCursorOpen());
    EXPECT_STREQ(Shown(*view, "IdBox"), "2");
    EXPECT_NE(view->GetSavedSelect().Find("B02"), -1) << view->GetSavedSelect().GetString();
    m_app.CloseAllDocuments(TRUE);
  }
}

// A grid's default is a row of the rows its SELECT reads: the row it
// names, or the first whose value column gives the value, is current when
// the form opens, scrolled into view, and the grid's value is that row's.
TEST_P(ValueListFormTest, AGridOpensOnItsDefaultRowInView) {
  // Forty rows: more than the grid shows at once.
  std::string rows;
  for (int id = 5; id <= 40; ++id) rows += (rows.empty() ? "(" : ", (") + std::to_string(id) + ", 'N', 'C01')";
  Exec("INSERT INTO " + T("STAFF") + " VALUES " + rows);
  const struct {
    const char* defaultValue;
    long nRow;  // -1: none
    const char* value;
  } cases[] = {{"\t3", 2, "3"}, {"\t30", 29, "30"}, {"2", 1, "2"}, {"36", 35, "36"}, {"\t99", -1, ""}, {"77", -1, ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.defaultValue[0] == '\t' ? std::string("row ") + (c.defaultValue + 1) : c.defaultValue);
    COrlundView* view = OpenForm(
        "table OWNER.STAFF primary ID:INTEGER NAME:VARCHAR(40)? DEPT:CHAR(3)?\n"
        "grid 10 10 300 100 ID NAME\n"
        "name StaffGrid\n"
        "select \"SELECT ID, NAME FROM OWNER.STAFF ORDER BY ID\"\n",
        [&](CVyrDoc& doc) {
          for (INT_PTR i = 0; i < doc.GetObCount(); ++i)
            if (auto* pRecord = dynamic_cast<CTextBoxAttributes*>(GetObjectCtrl(doc.GetOb(i))->GetAttributes());
                pRecord && doc.GetOb(i)->GetCode() == "StaffGrid")
              pRecord->m_strDefaultValue = c.defaultValue;
        });
    ASSERT_NE(view, nullptr);
    auto* pGrid = dynamic_cast<IFormGridWindow*>(static_cast<CCorvelCtrl*>(Ob(*view, "StaffGrid"))->GetCtrlWnd());
    ASSERT_NE(pGrid, nullptr);
    ASSERT_EQ(pGrid->GetRowCount(), 40);
    EXPECT_EQ(GridCurrentRow(*pGrid), c.nRow);
    auto* pShown = dynamic_cast<CLCGrid*>(pGrid);
    ASSERT_NE(pShown, nullptr);
    ASSERT_GT(pShown->GetVisibleRows(), 0);
    if (c.nRow >= 0) {
      EXPECT_LE(pShown->GetTopRow(), c.nRow);
      EXPECT_LT(c.nRow, pShown->GetTopRow() + pShown->GetVisibleRows()) << "the row is in view";
    }
    CString strValue;
    view->GetControlValue(Ob(*view, "StaffGrid"), CString(), strValue);
    EXPECT_STREQ(strValue, c.value);
    m_app.CloseAllDocuments(TRUE);
  }
}

// A combo box and a list box whose lists reload when a check box or a grid
// changes open on their default rows, whether the grid's rows are read
// (which reads their lists again) before or after theirs. A click on the
// check box afterwards is the user's change: both lists are read again and
// select nothing, but for the combo of a SELECT, which takes its first row.
TEST_P(ValueListFormTest, ListsReloadedByOtherControlsOpenOnTheirDefaultRows) {
  const std::string lists =
      "combo 10 10 100 20 STAFF.DEPT\n"
      "name DeptCombo\n"
      "default row 2\n"
      "combo 10 40 100 60 STAFF.DEPT\n"
      "name DeptList\n"
      "default row 2\n";
  const std::string triggers =
      "check 10 110 100 20 STAFF.NAME \"Smith\" \"Smith\" \"Jones\"\n"
      "name SmithBox\n"
      "grid 10 140 300 100 ID NAME\n"
      "name StaffGrid\n"
      "select \"SELECT ID, NAME FROM OWNER.STAFF ORDER BY ID\"\n"
      "default row 3\n";
  const struct {
    const char* what;
    bool triggersFirst;
    const char* select;  // the lists' SELECT, or none: their values as listed
  } cases[] = {{"lists first", false, nullptr},
               {"triggers first", true, nullptr},
               {"lists of a SELECT", false,
                "SELECT DISTINCT DEPT FROM OWNER.STAFF WHERE DEPT IS NOT NULL ORDER BY DEPT"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string table = "table OWNER.STAFF primary ID:INTEGER NAME:VARCHAR(40)? DEPT:CHAR(3)?\n";
    std::string select = c.select ? c.select : "";
    for (size_t at; (at = select.find("OWNER.")) != std::string::npos;) select.replace(at, 5, m_owner);
    COrlundView* view = OpenForm(table + (c.triggersFirst ? triggers + lists : lists + triggers), [&](CVyrDoc& doc) {
      for (INT_PTR i = 0; i < doc.GetObCount(); ++i) {
        CCorvelOb* pOb = doc.GetOb(i);
        CFormCtrl* pCtrl = GetObjectCtrl(pOb);
        if (pOb->GetCode() != "DeptCombo" && pOb->GetCode() != "DeptList") continue;
        auto* pRecord = static_cast<CTextBoxAttributes*>(pCtrl->GetAttributes());
        // Their values as listed, or from the SELECT.
        pRecord->m_strValueSource = FormModelHost().GetCaption(c.select ? 32937 : 32808);
        pRecord->m_valueSourceTexts.RemoveAll();
        if (c.select) {
          pRecord->m_valueSourceTexts.Add(select.c_str());
        } else {
          for (const char* v : {"A01", "B02", "C03"}) pRecord->m_valueSourceTexts.Add(v);
        }
        if (pOb->GetCode() == "DeptList") {
          // The same control as a list box.
          auto* pBox = new vyr::CVwListBox;
          pBox->SetCode("DeptList", -1);
          pBox->SetRect(pOb->GetRect());
          CFormCtrl* pBoxCtrl = GetObjectCtrl(pBox);
          pBoxCtrl->SetControlID(pCtrl->GetControlID());
          auto* pBoxRecord = static_cast<CTextBoxAttributes*>(pBoxCtrl->GetAttributes());
          pBoxRecord->SetColumnBinding(*pRecord->GetColumnBinding());
          pBoxRecord->m_strValueSource = pRecord->m_strValueSource;
          pBoxRecord->m_valueSourceTexts.Copy(pRecord->m_valueSourceTexts);
          pBoxRecord->m_strDefaultValue = pRecord->m_strDefaultValue;
          doc.GetObArray()[i] = pBox;
          delete pOb;
          pRecord = pBoxRecord;
        }
        pRecord->m_nRefreshFrequency = 3;
        pRecord->m_refreshControls.RemoveAll();
        pRecord->m_refreshControls.Add("SmithBox");
        pRecord->m_refreshControls.Add("StaffGrid");
      }
    });
    ASSERT_NE(view, nullptr);
    CWnd* pList = static_cast<CCorvelCtrl*>(Ob(*view, "DeptList"))->GetCtrlWnd();
    ASSERT_NE(pList, nullptr);
    ASSERT_EQ(int(pList->SendMessage(LB_GETCOUNT)), c.select ? 2 : 3);
    EXPECT_EQ(int(pList->SendMessage(LB_GETCURSEL)), 1);
    EXPECT_STREQ(Shown(*view, "DeptCombo"), "B02");

    auto* pBox = dynamic_cast<CCorvelCtrl*>(Ob(*view, "SmithBox"));
    ASSERT_TRUE(pBox && pBox->GetCtrlWnd());
    QWidget* w = pBox->GetCtrlWnd()->GetQWidget();
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, w->rect().center());
    AfxPumpMessages();
    EXPECT_EQ(int(pList->SendMessage(LB_GETCURSEL)), -1) << "reloaded by the click";
    EXPECT_STREQ(Shown(*view, "DeptCombo"), c.select ? "A01" : "") << "reloaded by the click";
    m_app.CloseAllDocuments(TRUE);
  }
}

// A form's list runs as the form opens, at no command of the user's: a list
// whose text would write, or reach the engine's memory, is refused and
// named; the form opens all the same and nothing is written.
TEST_P(ValueListFormTest, AListThatWouldWriteIsRefusedAndNamedAsTheFormOpens) {
  if (pg()) Exec("CREATE FUNCTION " + T("side") + "() RETURNS integer LANGUAGE sql AS 'DELETE FROM " + T("STAFF") +
                 "; SELECT 1'");
  struct Case {
    std::string list;
    std::string shown;  // what the message says
  };
  const std::vector<Case> cases =
      pg() ? std::vector<Case>{{"SELECT OWNER.side() FROM SYSIBM.SYSDUMMY1", "NameList"},
                               {"WITH D AS (DELETE FROM OWNER.STAFF RETURNING NAME) SELECT NAME FROM D", "NameList"}}
           : std::vector<Case>{{"DELETE FROM OWNER.STAFF RETURNING NAME", "NameList"},
                               {"SELECT fts3_tokenizer('simple', X'4141414141414141') FROM SYSIBM.SYSDUMMY1",
                                "not authorized"},
                               {"SELECT fts3_tokenizer('simple') FROM SYSIBM.SYSDUMMY1", "not authorized"}};
  for (const Case& c : cases) {
    ExpectMessageBox(IDOK, c.shown);
    COrlundView* view = OpenForm("table OWNER.STAFF primary ID:INTEGER NAME:VARCHAR(40)? DEPT:CHAR(3)?\n"
                                 "combo 10 40 150 20 STAFF.NAME\n"
                                 "name NameList\n"
                                 "select \"" + c.list + "\"\n");
    ASSERT_NE(view, nullptr) << c.list;
    EXPECT_EQ(PendingMessageBoxes(), 0u) << c.list;
    EXPECT_TRUE(Items(*view, "NameList").empty()) << c.list;
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM " + T("STAFF")), (std::vector<std::vector<std::string>>{{"4"}})) << c.list;
  }
}

INSTANTIATE_TEST_SUITE_P(Engines, ValueListFormTest, ::testing::Values(Engine::Sqlite, Engine::Postgres), EngineName);

}  // namespace
}  // namespace engine_value_list_form_test
