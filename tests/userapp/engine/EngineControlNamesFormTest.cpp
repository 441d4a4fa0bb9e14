// Control names on each engine, in a form an older designer stored with
// "Total" and "TOTAL" (and "Pick" and "PICK"): the user program finds a
// control by its name in upper case, so every name is the first of the
// pair, on every path: a lookup, a list's refresh triggers bound when the
// form opens, a reload by name, and a formula, which neither mistakes the
// second for the first nor takes its formula for the first's.
#include "EngineFormFixture.h"
#include "designer/VwObs.h"
#include "formmodel/ComboBoxAttributes.h"
#include "formmodel/ComboBoxCtrl.h"
#include "formmodel/FormCtrl.h"
#include "formmodel/VyrDoc.h"
#include "foundations/VyrColumn.h"
#include "runtime/RuleLookup.h"
#include "userapp/OrlundView.h"
#include "velmora/CorvelCtrl.h"
#include "win32/MessageBoxResponder.h"

namespace engine_control_names_form_test {
namespace {

using enginetest::Engine;
using enginetest::EngineName;
using Strings = std::vector<std::string>;

const char* const kForm =
    "table OWNER.NUMS primary ID:INTEGER A:INTEGER? B:INTEGER? C:INTEGER? D:INTEGER?\n"
    "edit 10 10 100 20 NUMS.ID\n"
    "edit 10 40 100 20 NUMS.A\n"
    "name TotalOne\n"
    "edit 10 70 100 20 NUMS.B\n"
    "name TotalTwo\n"
    "edit 10 100 100 20 NUMS.C\n"
    "name FieldC\n"
    "edit 10 130 100 20 NUMS.D\n"
    "name FieldD\n"
    "combo 10 160 150 20 NUMS.D\n"
    "name PickOne\n"
    "select \"SELECT ID FROM OWNER.NUMS WHERE A >= [total] ORDER BY ID\"\n"
    "combo 10 190 150 20 NUMS.D\n"
    "name PickTwo\n"
    "select \"SELECT ID FROM OWNER.NUMS ORDER BY ID\"\n"
    "button 10 220 80 24 \"Find\" Search\n";

class ControlNamesFormTest : public enginetest::FormFixture {
protected:
  void SetUp() override {
    FormFixture::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    Exec("CREATE TABLE " + T("NUMS") + " (ID INTEGER NOT NULL PRIMARY KEY, A INTEGER, B INTEGER, C INTEGER, D INTEGER)");
    Exec("INSERT INTO " + T("NUMS") + " VALUES (1, 10, 20, 0, 3)");
  }

  // The pairs as the older designer stored them; both lists name the
  // first pair's controls among their refresh triggers, in other cases.
  COrlundView* Open() {
    m_bStoredAsIs = true;
    return OpenForm(kForm, [](CVyrDoc& doc) {
      const std::pair<const char*, const char*> renamed[] = {
          {"TotalOne", "Total"}, {"TotalTwo", "TOTAL"}, {"PickOne", "Pick"}, {"PickTwo", "PICK"}};
      for (INT_PTR i = 0; i < doc.GetObCount(); ++i) {
        CCorvelOb* pOb = doc.GetOb(i);
        for (const auto& [from, to] : renamed)
          if (pOb->GetCode() == from) pOb->SetCode(to, -1);
        if (auto* pCombo = dynamic_cast<vyr::CVwCombo*>(pOb)) {
          CComboBoxAttributes& record = static_cast<CComboBoxCtrl*>(pCombo->GetCtrl())->GetRecord();
          record.m_refreshControls.Add("total");
          record.m_refreshControls.Add("TOTAL");
        }
      }
    });
  }
  static Strings RefreshList(COrlundView& view, const char* code) {
    Strings out;
    CFormCtrl* pCtrl = COrlundView::GetObjectCtrl(Ob(view, code));
    for (INT_PTR i = 0; pCtrl && i < pCtrl->m_refreshList.GetSize(); ++i) out.push_back(pCtrl->m_refreshList[i].str());
    return out;
  }
  static int Items(COrlundView& view, const char* code) {
    return int(static_cast<CCorvelCtrl*>(Ob(view, code))->GetCtrlWnd()->SendMessage(CB_GETCOUNT));
  }
  static void Leave(COrlundView& view, const char* code, const char* text) {
    Type(view, code, text);
    static_cast<CCorvelCtrl*>(Ob(view, code))->CtrlEvent(WM_COMMAND, EN_KILLFOCUS);
  }
  static CString FormulaOf(COrlundView& view, const char* code) {
    CString text;
    view.GetColumnByCtrlId(int(COrlundView::GetObjectControlId(Ob(view, code))))->GetFormulaText(text);
    return text;
  }
};

TEST_P(ControlNamesFormTest, ANameIsTheFirstOfItsPairOnEveryPath) {
  COrlundView* view = Open();
  ASSERT_NE(view, nullptr);
  CCorvelOb* pTotal = Ob(*view, "Total");
  CVyrColumn* pTotalColumn = view->GetColumnByCtrlId(int(COrlundView::GetObjectControlId(pTotal)));
  for (const char* name : {"Total", "TOTAL", "total"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(view->FindObjectByName(name), pTotal);
    EXPECT_EQ(view->FindColumnByControlName(name), pTotalColumn);
    EXPECT_TRUE(view->GetRuleView()->HasObjectNamed(name));
  }
  // Opening placed each list once among the first control's triggers, for
  // both spellings it named.
  EXPECT_EQ(RefreshList(*view, "Total"), (Strings{"Pick", "PICK"}));
  EXPECT_EQ(RefreshList(*view, "TOTAL"), Strings{});

  // A reload by name reloads the first list, once, whichever case names it.
  ASSERT_EQ(Items(*view, "Pick"), 0);
  ASSERT_EQ(Items(*view, "PICK"), 1);
  Type(*view, "Total", "5");
  Exec("INSERT INTO " + T("NUMS") + " VALUES (2, 7, 8, 0, 0)");
  CStringArray names;
  names.Add("pick");
  names.Add("PICK");
  view->RefreshControls(names);
  view->ResetRefreshedControls();
  EXPECT_EQ(Items(*view, "Pick"), 2);
  EXPECT_EQ(Items(*view, "PICK"), 1);
}

TEST_P(ControlNamesFormTest, FormulasNameTheFirstOfAPair) {
  COrlundView* view = Open();
  ASSERT_NE(view, nullptr);
  view->Search(-1, FALSE);
  ASSERT_STREQ(Shown(*view, "Total"), "10");
  ASSERT_STREQ(Shown(*view, "TOTAL"), "20");

  Leave(*view, "FieldC", "=[TOTAL]*2");
  EXPECT_STREQ(Shown(*view, "FieldC"), "20");
  // The second of the pair is named by nothing: a formula of its own that
  // reaches the first through FieldC goes round nowhere.
  Leave(*view, "TOTAL", "=[FieldC]+1");
  EXPECT_STREQ(Shown(*view, "TOTAL"), "21");
  EXPECT_STREQ(FormulaOf(*view, "TOTAL"), "[FieldC]+1");
  // The first changes: FieldC follows, and the second through it.
  Leave(*view, "Total", "5");
  EXPECT_STREQ(Shown(*view, "FieldC"), "10");
  EXPECT_STREQ(Shown(*view, "TOTAL"), "11");

  // A formula of the first that comes back to it is refused; one of the
  // second refused drops the second's formula, not the first's.
  ExpectMessageBox(IDOK, "發生循環參照");
  Leave(*view, "Total", "=[FieldC]+1");
  EXPECT_TRUE(FormulaOf(*view, "Total").IsEmpty());
  Leave(*view, "Total", "=[FieldD]+1");
  EXPECT_STREQ(Shown(*view, "Total"), "4");
  ExpectMessageBox(IDOK, "變數 'Nowhere' 未定義");
  Leave(*view, "TOTAL", "=[Nowhere]+1");
  EXPECT_STREQ(FormulaOf(*view, "Total"), "[FieldD]+1");
  EXPECT_TRUE(FormulaOf(*view, "TOTAL").IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Engines, ControlNamesFormTest, ::testing::Values(Engine::Sqlite, Engine::Postgres),
                         EngineName);

}  // namespace
}  // namespace engine_control_names_form_test
