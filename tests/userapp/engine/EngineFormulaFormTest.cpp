// Column formulas: "=expression" typed into a numeric field names other
// controls in square brackets; its result shows in red and is computed
// again, with the formulas that name it, when a control it names changes;
// names of no control, circular formulas and failed computations are said;
// a row fetched drops every formula.
#include "EngineFormFixture.h"
#include "formmodel/FormCtrl.h"
#include "formmodel/TextBoxAttributes.h"
#include "foundations/VyrColumn.h"
#include "runtime/VwEditObs.h"
#include "userapp/OrlundView.h"
#include "velmora/CorvelCtrl.h"
#include "win32/MessageBoxResponder.h"

namespace engine_formula_form_test {
namespace {

using enginetest::Engine;
using enginetest::EngineName;

const char* const kForm =
    "table OWNER.NUMS primary ID:INTEGER A:INTEGER? B:INTEGER? C:FLOAT?\n"
    "edit 10 10 100 20 NUMS.ID\n"
    "edit 10 40 100 20 NUMS.A\n"
    "name FieldA\n"
    "edit 10 70 100 20 NUMS.B\n"
    "name FieldB\n"
    "edit 10 100 100 20 NUMS.C\n"
    "name FieldC\n"
    "button 10 130 80 24 \"Find\" Search\n";

class FormulaFormTest : public enginetest::FormFixture {
protected:
  void SetUp() override {
    FormFixture::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    Exec("CREATE TABLE " + T("NUMS") + " (ID INTEGER NOT NULL PRIMARY KEY, A INTEGER, B INTEGER, C FLOAT)");
    Exec("INSERT INTO " + T("NUMS") + " VALUES (1, 10, 20, 1.5)");
    Exec("INSERT INTO " + T("NUMS") + " VALUES (2, 7, 8, 9)");
  }
  // What leaving the field does with its text: a formula is set and
  // computed, anything else drops the field's formula; the formulas that
  // name the field follow.
  static void Leave(COrlundView& view, const char* code, const char* text) {
    Type(view, code, text);
    static_cast<CCorvelCtrl*>(Ob(view, code))->CtrlEvent(WM_COMMAND, EN_KILLFOCUS);
  }
  static COLORREF ColourOf(COrlundView& view, const char* code) { return Ob(view, code)->GetColor(); }
};

TEST_P(FormulaFormTest, FormulasFollowTheControlsTheyName) {
  COrlundView* view = OpenForm(kForm);
  ASSERT_NE(view, nullptr);
  view->Search(-1, FALSE);
  ASSERT_STREQ(Shown(*view, "FieldA"), "10");
  const COLORREF plain = ColourOf(*view, "FieldB");

  Leave(*view, "FieldB", "=[FieldA]*2");
  EXPECT_STREQ(Shown(*view, "FieldB"), "20");
  EXPECT_EQ(ColourOf(*view, "FieldB"), orlund::kFormulaColor);
  // The result shows as the field's own numbers do: C is a floating
  // column with the locale's two digits.
  Leave(*view, "FieldC", "=[FieldB]+[FieldA]");
  EXPECT_STREQ(Shown(*view, "FieldC"), "30.00");
  // A changes: B, then C that names B.
  Leave(*view, "FieldA", "4");
  EXPECT_STREQ(Shown(*view, "FieldB"), "8");
  EXPECT_STREQ(Shown(*view, "FieldC"), "12.00");
  // A text that is no number leaves the value the variable had.
  Leave(*view, "FieldA", "four");
  EXPECT_STREQ(Shown(*view, "FieldB"), "8");
  // A formula naming its own field takes the field's stored value (10).
  Leave(*view, "FieldA", "=[FieldA]+1");
  EXPECT_STREQ(Shown(*view, "FieldA"), "11");
  EXPECT_STREQ(Shown(*view, "FieldB"), "22");

  // Another row: no formula is left, the colours are the plain ones.
  view->FetchRow(TRUE, FALSE);
  EXPECT_STREQ(Shown(*view, "FieldB"), "8");
  EXPECT_EQ(ColourOf(*view, "FieldB"), plain);
  CString formula;
  view->GetColumnByCtrlId(3)->GetFormulaText(formula);
  EXPECT_TRUE(formula.IsEmpty());
  Leave(*view, "FieldA", "100");
  EXPECT_STREQ(Shown(*view, "FieldB"), "8");
}

TEST_P(FormulaFormTest, BadFormulasAreSaid) {
  COrlundView* view = OpenForm(kForm);
  ASSERT_NE(view, nullptr);
  Type(*view, "Edit1", "1");
  view->Search(-1, FALSE);
  // Each refusal puts the focus back into the field.
  ExpectMessageBox(IDOK, "變數 'Nowhere' 未定義");
  Leave(*view, "FieldB", "=[Nowhere]+1");

  Leave(*view, "FieldB", "=[FieldA]+1");
  EXPECT_STREQ(Shown(*view, "FieldB"), "11");
  ExpectMessageBox(IDOK, "發生循環參照");
  Leave(*view, "FieldA", "=[FieldB]+1");
  // The refused formula is not kept: B's computes from A's value.
  CString formula;
  view->GetColumnByCtrlId(2)->GetFormulaText(formula);
  EXPECT_TRUE(formula.IsEmpty());
  Leave(*view, "FieldA", "1");
  EXPECT_STREQ(Shown(*view, "FieldB"), "2");

  ExpectMessageBox(IDOK, "在表示式中發生一般錯誤");
  Leave(*view, "FieldC", "=1/0");
}

TEST_P(FormulaFormTest, CurrencyValuesReadWithTheirControlsSymbol) {
  COrlundView* view = OpenForm(kForm);
  ASSERT_NE(view, nullptr);
  view->Search(-1, FALSE);
  auto* record = dynamic_cast<CTextBoxAttributes*>(COrlundView::GetObjectCtrl(Ob(*view, "FieldC"))->GetAttributes());
  ASSERT_NE(record, nullptr);
  record->m_bCurrency = TRUE;
  // A symbol after the number whose "E" is no exponent, and one before.
  const struct {
    int position;
    const char* symbol;
    const char* typed;
  } cases[] = {{1, "EUR", "12.50EUR"}, {3, "EUR", "12.50 EUR"}, {2, "EUR", "EUR 12.50"}, {0, "NT$", "NT$12.50"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    record->m_nCurrencyPosition = c.position;
    record->SetCurrencySymbol(c.symbol);
    Leave(*view, "FieldB", "");
    Leave(*view, "FieldC", c.typed);
    Leave(*view, "FieldB", "=[FieldC]*2");
    EXPECT_STREQ(Shown(*view, "FieldB"), "25");
  }
}

INSTANTIATE_TEST_SUITE_P(Engines, FormulaFormTest, ::testing::Values(Engine::Sqlite, Engine::Postgres), EngineName);

}  // namespace
}  // namespace engine_formula_form_test
