// Control references and SQL sources: the value a reference reads from each
// kind of control, the SQL text it makes of it (stand-alone values, equals
// tests, NULL, quoted and raw forms, dates, plain values beside an
// operator, values that are references themselves), its type and default
// text, and the source that owns the references and loads its texts from a
// form.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "VyrColumnFakeHost.h"
#include "afx/Archive.h"
#include "afx/MemFile.h"
#include "foundations/ReferBackCtrl.h"
#include "foundations/SqlDate.h"
#include "foundations/VyrColumn.h"
#include "win32/LocaleData.h"

namespace {

class CFakeControl : public IReferBackControl {
public:
  Kind kind = kindEdit;
  CString windowText;
  BOOL modified = FALSE;
  BOOL checked = FALSE;
  CString checkedValue, uncheckedValue;
  CString sourceCaption;
  std::vector<WORD> types;
  std::vector<std::vector<CString>> columns;  // list values by column
  int selected = -1;
  std::vector<CString> itemTexts;
  std::vector<CString> entries;
  std::vector<std::vector<CString>> cells;  // grid rows
  int currentColumn = -1, currentRow = -1;

  Kind GetKind() const override { return kind; }
  CString GetWindowText() const override { return windowText; }
  BOOL IsModified() const override { return modified; }
  BOOL IsChecked() const override { return checked; }
  void GetReferBackValues(CString& on, CString& off) const override {
    on = checkedValue;
    off = uncheckedValue;
  }
  CString GetListSourceCaption() const override { return sourceCaption; }
  void GetListColumnTypes(CWordArray& out) const override {
    out.RemoveAll();
    if (kind != kindGrid)
      for (WORD t : types) out.Add(t);
  }
  int GetListColumnCount() const override { return int(columns.size()); }
  void GetListColumnValues(int column, CStringArray& values) const override {
    values.RemoveAll();
    if (column >= 0 && size_t(column) < columns.size())
      for (const CString& v : columns[size_t(column)]) values.Add(v);
  }
  int GetSelectedIndex() const override { return selected; }
  CString GetItemText(int index) const override {
    return index >= 0 && size_t(index) < itemTexts.size() ? itemTexts[size_t(index)] : CString();
  }
  void GetEntries(CStringArray& out) const override {
    out.RemoveAll();
    for (const CString& e : entries) out.Add(e);
  }
  void GetGridColumnTypes(CWordArray& out) const override {
    out.RemoveAll();
    if (kind == kindGrid)
      for (WORD t : types) out.Add(t);
  }
  CString GetGridCellText(int row, int column) const override {
    if (row < 0 || size_t(row) >= cells.size() || column < 0 || size_t(column) >= cells[size_t(row)].size())
      return CString();
    return cells[size_t(row)][size_t(column)];
  }
  int GetGridSelectedRow() const override { return selected; }
  void GetGridCurrentCell(int& column, int& row, CString& text) const override {
    column = currentColumn;
    row = currentRow;
    if (column >= 0 && row >= 0)
      text = GetGridCellText(row, column);
  }
};

class ReferBackCtrlTest : public ::testing::Test {
protected:
  void SetUp() override {
    SetLocaleForTesting(0x0409);
    CSqlDate::ResetRegionalSettings();
  }
  void TearDown() override {
    SetLocaleForTesting(0);
    CSqlDate::ResetRegionalSettings();
  }
  CFakeColumnHost host;
};

// One reference per row, all owned by one source, as the engine makes them.
TEST_F(ReferBackCtrlTest, ValuesOverControlKinds) {
  CVyrColumn charColumn(&host), intColumn(&host), dateColumn(&host);
  for (CVyrColumn* c : {&charColumn, &intColumn, &dateColumn})
    c->SetBound(TRUE);
  charColumn.SetSqlType(453);
  intColumn.SetSqlType(497);
  dateColumn.SetSqlType(385);

  struct Row {
    const char* what;
    std::function<void(CFakeControl&)> control;
    CVyrColumn* column;
    int listColumn;
    int row;
    bool standsAlone;
    bool equals;
    const char* text;
    short type;
  };
  const std::vector<Row> rows = {
      {"typed edit", [](CFakeControl& c) { c.windowText = " abc "; c.modified = TRUE; }, &charColumn, 0, -1, true, true,
       "=' abc '", 452},  // kept as typed; only values beside an operator are trimmed
      {"typed edit with quote", [](CFakeControl& c) { c.windowText = "O'Neil"; c.modified = TRUE; }, &charColumn, 0, -1,
       true, false, "'O''Neil'", 452},
      {"empty edit, equals", [](CFakeControl& c) { c.modified = TRUE; }, &charColumn, 0, -1, true, true, "IS NULL", 452},
      {"NULL text, equals", [](CFakeControl& c) { c.windowText = "-"; c.modified = TRUE; }, &intColumn, 0, -1, true, true,
       "IS NULL", 496},
      {"empty edit after an operator", [](CFakeControl& c) { c.modified = TRUE; }, &charColumn, 0, -1, false, false, "",
       452},
      {"number", [](CFakeControl& c) { c.windowText = "42"; c.modified = TRUE; }, &intColumn, 0, -1, true, true, "=42",
       496},
      {"number type, a reference", [](CFakeControl& c) { c.windowText = "[X]"; c.modified = TRUE; }, &intColumn, 0, -1,
       true, false, "[X]", 496},
      {"number type, an equals reference", [](CFakeControl& c) { c.windowText = "=[X]"; c.modified = TRUE; },
       &intColumn, 0, -1, true, false, "=[X]", 496},
      {"unbound edit, no type", [](CFakeControl& c) { c.windowText = "xyz"; }, nullptr, 0, -1, true, false, "xyz", -1000},
      {"date typed locally", [](CFakeControl& c) { c.windowText = "12/31/2001"; c.modified = TRUE; }, &dateColumn, 0, -1,
       true, true, "='2001-12-31'", 384},
      {"no such date", [](CFakeControl& c) { c.windowText = "2001-02-30"; c.modified = TRUE; }, &dateColumn, 0, -1, true,
       true, "", 384},
      {"check box checked",
       [](CFakeControl& c) { c.kind = IReferBackControl::kindCheckBox; c.checked = TRUE; c.checkedValue = "Y"; c.uncheckedValue = "N"; },
       &charColumn, 0, -1, true, true, "='Y'", 452},
      {"check box unchecked",
       [](CFakeControl& c) { c.kind = IReferBackControl::kindCheckBox; c.checkedValue = "Y"; c.uncheckedValue = "N"; },
       &charColumn, 0, -1, true, false, "'N'", 452},
      {"explicit list box",
       [](CFakeControl& c) {
         c.kind = IReferBackControl::kindListBox;
         c.sourceCaption = "明確清單";
         c.selected = 1;
         c.itemTexts = {"Red", "Green"};
       },
       &charColumn, 0, -1, true, true, "='Green'", 452},
      {"list box column 2",
       [](CFakeControl& c) {
         c.kind = IReferBackControl::kindListBox;
         c.sourceCaption = "Select 陳述式";
         c.types = {453, 497};
         c.columns = {{"a", "b"}, {"10", "20"}};
         c.selected = 1;
       },
       nullptr, 2, -1, true, true, "=20", 496},
      {"list box nothing selected",
       [](CFakeControl& c) {
         c.kind = IReferBackControl::kindListBox;
         c.sourceCaption = "現存的值";
         c.types = {453};
         c.columns = {{"a"}};
       },
       nullptr, 1, -1, true, true, "IS NULL", 452},
      {"list row 2", [](CFakeControl& c) {
         c.kind = IReferBackControl::kindListBox;
         c.types = {453, 453};
         c.columns = {{"a", "b"}, {"x", "y"}};
       },
       nullptr, 2, 2, true, false, "'y'", 452},
      {"list row beyond the values", [](CFakeControl& c) {
         c.kind = IReferBackControl::kindListBox;
         c.types = {453};
         c.columns = {{"a", "b"}};
       },
       nullptr, 1, 3, true, false, "", 452},
      {"combo typed text, column 1",
       [](CFakeControl& c) {
         c.kind = IReferBackControl::kindComboBox;
         c.windowText = "other";
         c.entries = {"one", "two"};
         c.types = {453, 453};
         c.columns = {{"one", "two"}, {"1st", "2nd"}};
       },
       nullptr, 1, -1, true, false, "'other'", 452},
      {"combo typed text, column 2",
       [](CFakeControl& c) {
         c.kind = IReferBackControl::kindComboBox;
         c.windowText = "other";
         c.entries = {"one", "two"};
         c.types = {453, 453};
         c.columns = {{"one", "two"}, {"1st", "2nd"}};
       },
       nullptr, 2, -1, true, false, "", 452},
      {"combo entry, column 2",
       [](CFakeControl& c) {
         c.kind = IReferBackControl::kindComboBox;
         c.windowText = "two";
         c.entries = {"one", "two"};
         c.types = {453, 453};
         c.columns = {{"one", "two"}, {"1st", "2nd"}};
       },
       nullptr, 2, -1, true, false, "'2nd'", 452},
      {"explicit list view",
       [](CFakeControl& c) {
         c.kind = IReferBackControl::kindListView;
         c.sourceCaption = "明確清單";
         c.selected = 0;
         c.itemTexts = {"first"};
       },
       &charColumn, 0, -1, true, false, "'first'", 452},
      {"grid cell of a given row",
       [](CFakeControl& c) {
         c.kind = IReferBackControl::kindGrid;
         c.types = {497, 453};
         c.cells = {{"1", "a"}, {"2", "b"}};
       },
       nullptr, 2, 2, true, true, "='b'", 452},
      {"grid without a selected row",
       [](CFakeControl& c) {
         c.kind = IReferBackControl::kindGrid;
         c.types = {497, 453};
         c.cells = {{"1", "a"}};
       },
       nullptr, 1, -1, true, false, "", 496},
      {"grid current cell",
       [](CFakeControl& c) {
         c.kind = IReferBackControl::kindGrid;
         c.types = {497, 453};
         c.cells = {{"1", "a"}, {"2", "b"}};
         c.currentColumn = 0;
         c.currentRow = 1;
       },
       nullptr, 0, -1, true, true, "=2", 496},
      // Beside an operator: trimmed, never quoted (a host variable's value).
      {"after an operator, text", [](CFakeControl& c) { c.windowText = " x'y "; c.modified = TRUE; }, &charColumn, 0, -1,
       false, false, "x'y", 452},
      {"after an operator, a date", [](CFakeControl& c) { c.windowText = "2001-12-31 "; c.modified = TRUE; },
       &dateColumn, 0, -1, false, false, "2001-12-31", 384},
      {"after an operator, a reference", [](CFakeControl& c) { c.windowText = " =[X] "; c.modified = TRUE; },
       &charColumn, 0, -1, false, false, "=[X]", 452},
      {"after an operator, number", [](CFakeControl& c) { c.windowText = " -1.5e3 "; c.modified = TRUE; }, &intColumn, 0,
       -1, false, false, "-1.5e3", 496},
      {"after an operator, list value",
       [](CFakeControl& c) {
         c.kind = IReferBackControl::kindListBox;
         c.types = {453};
         c.columns = {{" a ", "b"}};
         c.selected = 0;
       },
       nullptr, 1, -1, false, false, "a", 452},
  };

  std::vector<std::unique_ptr<CReferBackCtrl>> refs;
  std::vector<std::unique_ptr<CFakeControl>> controls;
  for (const Row& r : rows) {
    controls.push_back(std::make_unique<CFakeControl>());
    r.control(*controls.back());
    auto* ref = new CReferBackCtrl;
    ref->SetControl(controls.back().get());
    ref->SetView(&host);
    ref->SetColumn(r.column);
    ref->SetListColumn(r.listColumn);
    ref->SetRow(r.row);
    ref->SetStandsAlone(r.standsAlone);
    ref->SetEqualsTest(r.equals);
    refs.emplace_back(ref);
  }
  for (size_t i = 0; i < rows.size(); ++i) {
    short type = 0;
    CString text("junk");
    refs[i]->GetValue(type, text);
    EXPECT_EQ(text.str(), rows[i].text) << rows[i].what;
    EXPECT_EQ(type, rows[i].type) << rows[i].what;
  }
}

TEST_F(ReferBackCtrlTest, FetchedValueAndQuotingForms) {
  CVyrColumn column(&host);
  column.SetBound(TRUE);
  column.SetSqlType(449);
  column.SetValue(COleVariant("O'Neil"), TRUE);
  CFakeControl control;
  control.windowText = "shown";

  struct {
    bool standsAlone;
    bool quoted;
    bool raw;
    const char* text;
  } cases[] = {
      {true, false, false, "='O''Neil'"},  // the fetched value's literal, unchanged
      {true, false, true, "=O'Neil"},      // raw: as it stands
      {false, false, false, "O'Neil"},  // beside an operator: the plain value
      {false, false, true, "O'Neil"},
  };
  for (const auto& c : cases) {
    CReferBackCtrl ref;
    ref.SetControl(&control);
    ref.SetView(&host);
    ref.SetColumn(&column);
    ref.SetStandsAlone(c.standsAlone);
    ref.SetEqualsTest(c.standsAlone);
    ref.SetQuoting(c.quoted, c.raw);
    short type = 0;
    CString text;
    ref.GetValue(type, text);
    EXPECT_EQ(text.str(), c.text) << c.standsAlone << c.raw;
  }

  // The quoted form makes a number a string literal.
  CVyrColumn number(&host);
  number.SetSqlType(496);
  CFakeControl typed;
  typed.windowText = "7";
  typed.modified = TRUE;
  CReferBackCtrl ref;
  ref.SetControl(&typed);
  ref.SetColumn(&number);
  ref.SetStandsAlone(TRUE);
  ref.SetQuoting(TRUE, FALSE);
  short type = 0;
  CString text;
  ref.GetValue(type, text);
  EXPECT_EQ(text.str(), "'7'");
}

TEST_F(ReferBackCtrlTest, UndeterminedTypeIsAskedAgain) {
  CFakeControl list;
  list.kind = IReferBackControl::kindListBox;
  list.sourceCaption = "Select 陳述式";
  list.columns = {{"a"}};
  list.selected = 0;
  CReferBackCtrl ref;
  ref.SetControl(&list);
  ref.SetListColumn(1);
  ref.SetStandsAlone(TRUE);
  short type = 0;
  CString text;
  ref.GetValue(type, text);
  EXPECT_EQ(type, -1000);
  EXPECT_FALSE(ref.IsTypeDetermined());
  EXPECT_EQ(ref.GetListKind(), CReferBackCtrl::listSelect);
  ref.GetDefaultText(text);
  EXPECT_EQ(text.str(), "");
  list.types = {497};  // the statement has run
  ref.GetValue(type, text);
  EXPECT_EQ(type, 496);
  EXPECT_TRUE(ref.IsTypeDetermined());
  EXPECT_EQ(text.str(), "a");  // a number type goes as it stands
}

// A type set from outside is provisional: the engine's fallback type does
// not hold the reference once the control's own type can be determined.
TEST_F(ReferBackCtrlTest, SetSqlTypeDoesNotSettleTheType) {
  CFakeControl list;
  list.kind = IReferBackControl::kindListBox;
  list.sourceCaption = "Select 陳述式";
  list.columns = {{"O'Neil"}};
  list.selected = 0;
  CReferBackCtrl ref;
  ref.SetControl(&list);
  ref.SetListColumn(1);
  ref.SetStandsAlone(TRUE);
  ref.SetSqlType(500);
  EXPECT_FALSE(ref.IsTypeDetermined());
  EXPECT_FALSE(ref.NeedsQuotes());
  short type = 0;
  CString text;
  ref.GetValue(type, text);
  EXPECT_EQ(type, 500);  // nothing better known yet
  EXPECT_EQ(text.str(), "O'Neil");
  list.types = {449};  // the statement has run
  ref.GetValue(type, text);
  EXPECT_EQ(type, 448);
  EXPECT_TRUE(ref.IsTypeDetermined());
  EXPECT_EQ(text.str(), "'O''Neil'");

  // A bound column's type replaces the one set, and a fixed text is used
  // only once the type is determined.
  CVyrColumn date(&host);
  date.SetSqlType(385);
  CFakeControl edit;
  edit.windowText = "typed";
  edit.modified = TRUE;
  CReferBackCtrl fixed;
  fixed.SetControl(&edit);
  fixed.SetFixedText("CURRENT DATE");
  fixed.SetSqlType(500);
  fixed.GetValue(type, text);
  EXPECT_EQ(text.str(), "typed");
  fixed.SetColumn(&date);
  fixed.DetermineType();
  fixed.GetValue(type, text);
  EXPECT_EQ(type, 384);
  EXPECT_EQ(text.str(), "CURRENT DATE");
}

TEST_F(ReferBackCtrlTest, DefaultTexts) {
  CString text;
  struct {
    short type;
    bool equals;
    const char* text;
  } cases[] = {
      {384, false, "CURRENT DATE"}, {389, true, "=CURRENT TIME"}, {392, false, "CURRENT TIMESTAMP"},
      {480, false, "0"},            {497, true, "=0"},            {904, false, "0"},
      {453, false, "'0'"},          {409, true, "='0'"},          {-1000, true, ""},
  };
  CFakeControl control;
  for (const auto& c : cases) {
    CVyrColumn column(&host);
    column.SetSqlType(c.type);
    CReferBackCtrl r;
    r.SetControl(&control);
    r.SetColumn(&column);
    r.SetEqualsTest(c.equals);
    r.DetermineType();
    r.GetDefaultText(text);
    EXPECT_EQ(text.str(), c.text) << c.type;
  }
  // A type only set, not determined, has no default.
  CReferBackCtrl set;
  set.SetSqlType(497);
  set.GetDefaultText(text);
  EXPECT_EQ(text.str(), "");
  CReferBackCtrl fresh;
  fresh.GetDefaultText(text);
  EXPECT_EQ(text.str(), "");
  EXPECT_EQ(fresh.GetQuoteChar(), '\'');
  EXPECT_EQ(fresh.GetRow(), -1);
  EXPECT_EQ(fresh.GetSqlType(), -1000);
  EXPECT_TRUE(fresh.IsKindOf(RUNTIME_CLASS(CReferBackCtrl)));
}

TEST_F(ReferBackCtrlTest, NoControlGivesNoValue) {
  CReferBackCtrl ref;
  ref.SetStandsAlone(TRUE);
  ref.SetEqualsTest(TRUE);
  short type = 0;
  CString text("junk");
  ref.GetValue(type, text);
  EXPECT_EQ(text.str(), "IS NULL");
  EXPECT_EQ(type, -1000);
}

}  // namespace
