// The rules wizard on a form whose controls are bound to columns of every
// kind the rule-type page tells apart, on each engine: the types offered
// per column, the routing of Next and Back by value kind, the conversion of
// a rule to another type, the value pages' checks, a SELECT value list
// described on the server, and every rule type made through the pages,
// stored, read back and checked by the user program's rules engine.
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "afx/Archive.h"
#include "afx/MemFile.h"
#include "designer/VwObs.h"
#include "designerwizards/RulesWizard.h"
#include "designerwizards/WizPgBetweenValue.h"
#include "designerwizards/WizPgErrMessage.h"
#include "designerwizards/WizPgRules.h"
#include "designerwizards/WizPgSelectStatement.h"
#include "designerwizards/WizPgSingleValue.h"
#include "designerwizards/WizPgValueList.h"
#include "designerwizards/WizPgValueOptions.h"
#include "formmodel/RuleGroup.h"
#include "formmodel/RuleLengthOb.h"
#include "formmodel/RuleListOb.h"
#include "formmodel/RuleRegistry.h"
#include "formmodel/RuleStringOb.h"
#include "formmodel/RuleValBetweenOb.h"
#include "formmodel/RuleValueOb.h"
#include "formmodel/TextBoxCtrl.h"
#include "runtime/RuleEngine.h"
#include "tests/designerpages/PagesFixture.h"
#include "tests/runtime/RuleTestSupport.h"

namespace rules_wizard_test {

using namespace pages_test;
using vyr::CRulesWizard;

// Controls of the test form, by control id; the column of RULED each is
// bound to (FREE has none).
enum Control { kDate = 1, kTime, kStamp, kNum, kText, kSmall, kDec, kFloat, kFree };
// Indexed by control id, so the empty entry at 0 only fills the place before kDate, which is 1.
// The order has to match the enum and the columns of RULED: NUM is id 4 here and the fourth column
// there.
const char* const kNames[] = {"", "DT", "TM", "TS", "NUM", "TXT", "SI", "DC", "FL", "FREE"};

using Types = std::vector<int>;
// Both ends are included, and the numbers go after those in before: Range(7, 9, {4}) gives 4, 7,
// 8, 9. A first number above the last adds nothing.
Types Range(int nFirst, int nLast, Types before = {}) {
  for (int n = nFirst; n <= nLast; ++n) before.push_back(n);
  return before;
}
// Puts the parts one after the other without sorting or dropping duplicates, so the result keeps
// the order in which a page should list its types.
Types Join(std::initializer_list<Types> parts) {
  Types out;
  for (const Types& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

std::vector<BYTE> StoreGroup(CRuleGroup& group) {
  CMemFile file;
  {
    // The archive buffers what it writes, so it is closed, and its scope left, before the file's
    // length is read below. Reading the length earlier could miss the tail of the group.
    CArchive ar(&file, CArchive::store);
    group.Serialize(ar);
    ar.Close();
  }
  ULONGLONG n = file.GetLength();
  // Detach hands the buffer over to this function, which is why it is freed by hand once the bytes
  // are copied. The length is taken first, while the file still has the buffer.
  BYTE* p = file.Detach();
  std::vector<BYTE> bytes(p, p + n);
  free(p);
  return bytes;
}

// The bytes come by value because the file reads straight from the vector's memory and wants a
// writable pointer. The copy lives until the function returns, which is after the archive is
// closed.
void LoadGroup(std::vector<BYTE> bytes, CRuleGroup& group) {
  CMemFile file(bytes.data(), UINT(bytes.size()));
  CArchive ar(&file, CArchive::load);
  group.Serialize(ar);
  ar.Close();
}

// Each test gets a fresh table RULED and a form with nine edit controls, eight bound to its
// columns and one free. The static helpers press the wizard's controls and pump messages, so a
// test can check the result of a step directly after it.
class RulesWizardTest : public PagesTest {
protected:
  void SetUp() override {
    PagesTest::SetUp();
    // The base set-up may skip the test or fail, for instance when an engine cannot be used. Going
    // on would then run SQL and touch a document that may not be there.
    if (IsSkipped() || HasFatalFailure()) return;
    RulesRegisterClasses();
    // The column order is part of the test: the loop below works out each binding from the
    // control's id.
    Exec("CREATE TABLE " + q("RULED") +
         " (DT DATE, TM TIME, TS TIMESTAMP, NUM INTEGER, TXT VARCHAR(20), SI SMALLINT, DC DECIMAL(9,2), FL FLOAT)");
    // Only TXT is filled, so the other columns are null in both rows. The SELECT test counts on
    // these two texts: 乙 is found among the rows and 丙 is not.
    for (const char* text : {"甲", "乙"}) Exec("INSERT INTO " + q("RULED") + " (TXT) VALUES ('" + text + "')");
    Commit();
    AddTable("RULED");
    for (int nId = kDate; nId <= kFree; ++nId) {
      auto* pEdit = new vyr::CVwEdit;
      auto* pCtrl = new CTextBoxCtrl;
      pEdit->SetCtrl(pCtrl);
      pCtrl->SetControlID(nId);
      // The column position counts from 0, so kDate (1) is bound to 0 and kFloat (8) to 7. kFree
      // is left without a binding, which gives the tests a control that has no column type.
      if (nId != kFree) pCtrl->GetAttributes()->SetColumnBinding(CColumnBinding{2, nId - kDate});
      pEdit->SetCode(kNames[nId], -1);
      m_doc->GetObArray().Add(pEdit);
    }
    m_doc->GetRuleGroup().SetOwner(m_doc.get());
  }
  // The checker is cleared for every test, also those that never installed the engine, so that one
  // test's checker does not stay set for the next. It goes before the base class takes down its
  // own state.
  void TearDown() override {
    RuleSetChecker(nullptr);
    PagesTest::TearDown();
  }

  // Runs the wizard in its mode; act drives the open sheet, which ends
  // with Cancel when act leaves it open.
  static INT_PTR Run(CRulesWizard& wiz, int nMode, const std::function<void(CRulesWizard&)>& act) {
    // The pages go in before DoModal, and the mode decides which of them opens first; the id
    // worked out below has to agree with that or the responder waits for the wrong dialog.
    wiz.AddPages(nMode);
    const UINT nFirst = nMode == CRulesWizard::kModeNewNextToRule ? IDD_WIZ_CONNECTOR
                        : nMode == CRulesWizard::kModeNew      ? IDD_WIZ_CONTROLS
                                                               : IDD_WIZ_RULES;
    // Set up before DoModal, because that call does not return until the sheet is closed. The
    // responder is handed the first page, whose parent is the sheet. A failed ASSERT inside act
    // only leaves act, after which the sheet is cancelled and Run still returns.
    CModalResponder::ExpectDialog(
        nFirst, [&](CDialog& first) { act(*dynamic_cast<CRulesWizard*>(first.GetParent())); }, IDCANCEL);
    return wiz.DoModal();
  }
  // Tests compare dialog ids and not page indexes, since the index of a page depends on which
  // pages the mode added.
  static UINT Active(CRulesWizard& wiz) { return wiz.GetPageId(wiz.GetActivePage()); }
  // Messages are pumped after the press so that whatever it posted, such as a page change, is done
  // before the caller looks at the active page.
  static void Press(CRulesWizard& wiz, int nButton) {
    wiz.PressButton(nButton);
    AfxPumpMessages();
  }
  // Back, Next and Finish as "BNF" with "-" for a disabled one; all three
  // must be shown.
  static std::string Buttons(CRulesWizard& wiz) {
    std::string out;
    // The letters stand in the same order as the ids in the loop, and i walks both. A wizard that
    // can go back and on but not finish gives "BN-".
    const char letters[] = "BNF";
    int i = 0;
    for (int nId : {ID_WIZBACK, ID_WIZNEXT, ID_WIZFINISH}) {
      EXPECT_TRUE(Shown(wiz, nId)) << letters[i];
      out += Enabled(wiz, nId) ? letters[i] : '-';
      ++i;
    }
    return out;
  }
  // Works only while the rule-type page is active. The ASSERTs return from this helper alone, so
  // after a failure the caller goes on with the type that was selected before.
  static void ChooseType(CRulesWizard& wiz, int nType) {
    vyr::CWizPgRules& page = *wiz.m_pRules;
    ASSERT_EQ(Active(wiz), UINT(IDD_WIZ_RULES));
    int nIndex = page.IndexOf(nType);
    // Looks the type up again at the index found, so whatever index comes back for a type that is
    // not listed, the test stops here and does not go on with another type.
    ASSERT_EQ(page.TypeAt(nIndex), nType) << "type " << nType << " is not offered";
    CWnd* pList = page.GetDlgItem(IDC_WIZV_RULE_TYPES);
    // LB_SETCURSEL moves the selection without telling the parent, so the LBN_SELCHANGE a user's
    // click would cause is sent by hand on the next line. Without it the page would not learn of
    // the new type and the buttons would keep their old state.
    pList->SendMessage(LB_SETCURSEL, WPARAM(nIndex));
    page.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_WIZV_RULE_TYPES, LBN_SELCHANGE), reinterpret_cast<LPARAM>(pList->m_hWnd));
    AfxPumpMessages();
  }
  // The pump lets the page react to the changed text, so a caller may check the buttons right
  // after this call.
  static void SetText(CWnd& page, int nId, const std::string& text) {
    page.SetDlgItemText(nId, text.c_str());
    AfxPumpMessages();
  }
  // Clicks a radio button on its mark, as a person does.
  static void Choose(CWnd& page, int nId) {
    QWidget* w = page.GetDlgItem(nId)->GetQWidget();
    // The click lands 6 pixels from the left edge at half height, where the mark is drawn. A real
    // mouse click runs the button's own handling, so the page hears of it and the other choices
    // are cleared.
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, QPoint(6, w->height() / 2));
    AfxPumpMessages();
  }
  // Sets the state outright where a click would toggle it, so the result does not depend on how
  // the box stood before.
  static void Tick(CWnd& page, int nId, bool bOn) {
    page.CheckDlgButton(nId, bOn ? BST_CHECKED : BST_UNCHECKED);
    AfxPumpMessages();
  }
  // Adds a row to the value list through the value dialog.
  static void AddValue(CRulesWizard& wiz, const std::string& value, bool bSpecial = false) {
    // Must come before the click on Add, which opens the value dialog and does not return until it
    // closes. IDCANCEL ends the dialog if OK did not, so a failing step cannot leave the test
    // hanging.
    CModalResponder::ExpectDialog(
        IDD_WIZ_VALUE,
        [&](CDialog& dlg) {
          EXPECT_FALSE(Enabled(dlg, IDOK)) << "an empty value cannot be taken";
          SetText(dlg, IDC_WIZV_VALUE, value);
          Tick(dlg, IDC_WIZV_SPECIAL, bSpecial);
          Click(dlg, IDOK);
        },
        IDCANCEL);
    Click(*wiz.m_pValueList, IDC_WIZV_ADD);
  }
  // Compares window handles, so it tells which control in the whole program has the focus, not
  // just which one the page remembers.
  static bool Focused(CWnd& page, int nId) { return ::GetFocus() == page.GetDlgItem(nId)->m_hWnd; }
  // A row's columns are joined with " | ", so a plain value reads "2001-12-31 | " with nothing
  // after the bar, and a special register has its mark there.
  static Strings Rows(CRulesWizard& wiz) { return ListRows(wiz.m_pValueList->m_list); }

  // A new rule for the control: the controls page goes on to the rule-type
  // page, where the type is chosen.
  static void ToRuleType(CRulesWizard& wiz, int nType) {
    // Counts on the controls page being active, as it is when the wizard has just opened in
    // kModeNew. One Next is then enough to reach the rule types.
    Press(wiz, PSBTN_NEXT);
    ChooseType(wiz, nType);
  }
  // The value pages for the rule's values (value kinds 1 to 4; kinds 3 and
  // 4 as a written list), then Next into the actions page.
  static void EnterValues(CRulesWizard& wiz, const Strings& values) {
    // Ends on the last value page, or still on the rule-type page for kind 0. The caller presses
    // Next itself to enter the actions page, so one press fits every kind.
    switch (CRulesWizard::GetValueKind(wiz.m_pRules->GetSelectedType())) {
      case 0:
        break;
      case 1:
        Press(wiz, PSBTN_NEXT);
        ASSERT_EQ(Active(wiz), UINT(IDD_WIZ_SINGLE_VALUE));
        // at throws when a case gives too few values, so an incomplete table row shows up as a
        // failure and is not read past its end.
        SetText(*wiz.m_pSingleValue, IDC_WIZV_VALUE, values.at(0));
        break;
      case 2:
        Press(wiz, PSBTN_NEXT);
        ASSERT_EQ(Active(wiz), UINT(IDD_WIZ_BETWEEN_VALUE));
        SetText(*wiz.m_pBetweenValue, IDC_WIZV_LOW, values.at(0));
        SetText(*wiz.m_pBetweenValue, IDC_WIZV_HIGH, values.at(1));
        break;
      default:
        Press(wiz, PSBTN_NEXT);
        ASSERT_EQ(Active(wiz), UINT(IDD_WIZ_VALUE_OPTIONS));
        // The list is chosen explicitly, because the options page can also lead to the SELECT page
        // or straight on to the actions.
        Choose(*wiz.m_pValueOptions, IDC_WIZV_FROM_LIST);
        Press(wiz, PSBTN_NEXT);
        ASSERT_EQ(Active(wiz), UINT(IDD_WIZ_VALUE_LIST));
        for (const std::string& v : values) AddValue(wiz, v);
        break;
    }
  }

  // The rule the wizard made, now the caller's.
  static std::unique_ptr<CRuleOb> TakeRule(CRulesWizard& wiz) { return std::unique_ptr<CRuleOb>(std::exchange(wiz.m_pRule, nullptr)); }

  // The control is set before Run adds the pages, so the wizard knows its column from the start.
  // The rule made later is not freed with the wizard; each test takes or deletes m_pRule itself.
  std::unique_ptr<CRulesWizard> NewWizard(int nControlId) {
    auto wiz = std::make_unique<CRulesWizard>(m_doc.get());
    wiz->SetControlId(nControlId);
    return wiz;
  }

  // Saves a grab of the wizard for a person to look at.
  static void ShotOf(CRulesWizard& wiz, const char* name) {
    AfxPumpMessages();
    // The result of save is not looked at, so a folder that cannot be written costs the picture
    // but does not fail the test.
    wiz.GetQWidget()->grab().save(QString::fromUtf8((std::string("/tmp/rules-wizard-") + name + ".png").c_str()));
  }
};

// ---- the types offered for each column ----

TEST_P(RulesWizardTest, RuleTypesOfferedFollowTheColumnsSqlType) {
  // Date, time and timestamp columns share these. The length types 17 to 22 and the text types 25
  // to 27 are left out, and each column adds its own format check in front: 4, 5 or 6.
  const Types dated = Join({Range(7, 16), {23, 24}});
  // Number columns do get the length types, and 27, but not 25 and 26, which look at the kind of
  // characters in a text.
  const Types numeric = Join({Range(7, 24), {27}});
  // For number columns the leading types stop at the column's own kind: SMALLINT gets 0 alone,
  // INTEGER 0 and 1, DECIMAL 0 to 2, FLOAT 0 to 3. The text column and the unbound control get all
  // 28 types, 0 to 27.
  const struct {
    int nControl;
    int nSqlType;  // without the null bit
    Types offered;
  } cases[] = {
      {kDate, 384, Join({{4}, dated})},
      {kTime, 388, Join({{5}, dated})},
      {kStamp, 392, Join({{6}, dated})},
      {kText, 448, Range(0, 27)},
      {kFloat, 480, Join({Range(0, 3), numeric})},
      {kDec, 484, Join({Range(0, 2), numeric})},
      {kNum, 496, Join({Range(0, 1), numeric})},
      {kSmall, 500, Join({{0}, numeric})},
      {kFree, 0, Range(0, 27)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(kNames[c.nControl]);
    auto wiz = NewWizard(c.nControl);
    // The steps never press Finish, so the sheet ends through the responder's Cancel and the
    // result has to be IDCANCEL.
    EXPECT_EQ(Run(*wiz, CRulesWizard::kModeNew,
                  [&](CRulesWizard& w) {
                    Press(w, PSBTN_NEXT);
                    ASSERT_EQ(Active(w), UINT(IDD_WIZ_RULES));
                    // The column's type is looked up by the time the rule-type page is shown; the
                    // list compared below is chosen from it. An unbound control gives 0.
                    EXPECT_EQ(w.m_nColumnSqlType, c.nSqlType);
                    vyr::CWizPgRules& page = *w.m_pRules;
                    // Compares the order as well as the contents, since list row i has to stand
                    // for m_types[i].
                    EXPECT_EQ(Types(page.m_types.GetData(), page.m_types.GetData() + page.m_types.GetSize()), c.offered);
                    CWnd* pList = page.GetDlgItem(IDC_WIZV_RULE_TYPES);
                    // An ASSERT, because the loop below reads one row for each offered type and
                    // would ask for rows that do not exist if the list were shorter.
                    ASSERT_EQ(int(pList->SendMessage(LB_GETCOUNT)), int(c.offered.size()));
                    // Each entry is the type's caption for this control.
                    for (size_t i = 0; i < c.offered.size(); ++i) {
                      // LB_GETTEXTLEN leaves out the closing zero, which LB_GETTEXT writes too,
                      // hence the one extra byte.
                      std::vector<char> text(size_t(pList->SendMessage(LB_GETTEXTLEN, WPARAM(i))) + 1);
                      pList->SendMessage(LB_GETTEXT, WPARAM(i), reinterpret_cast<LPARAM>(text.data()));
                      EXPECT_EQ(CString(text.data()), CRuleOb::FormatText(CRuleOb::GetTypeInfo(c.offered[i])->nFirst, kNames[c.nControl]));
                    }
                    // No rule yet: the wizard's type 0 selects the first entry.
                    EXPECT_EQ(page.GetSelectedType(), c.offered[0]);
                    if (c.nControl == kDate) ShotOf(w, "rule-type");
                  }),
              IDCANCEL);
    EXPECT_EQ(wiz->m_pRule, nullptr) << "nothing is made before Next";
  }
}

// ---- routing ----

TEST_P(RulesWizardTest, NextAndBackFollowTheValueKind) {
  // One row for each way through the value pages: no value, one value, a length, two bounds, a
  // written list, a SELECT and the column's own values. Only the route without a value may finish
  // on the rule-type page.
  const struct {
    int nType;
    int nControl;
    std::function<void(CRulesWizard&)> fill;  // on the first value page
    std::vector<UINT> forward;                // pages Next visits from the rule-type page
    std::string typeButtons;                  // on the rule-type page once the type is chosen
    UINT beforeActions;                       // where the actions page goes back to
  } cases[] = {
      {23, kText, nullptr, {IDD_WIZ_ACTION}, "BNF", IDD_WIZ_RULES},
      {9, kNum, [](CRulesWizard& w) { SetText(*w.m_pSingleValue, IDC_WIZV_VALUE, "5"); },
       {IDD_WIZ_SINGLE_VALUE, IDD_WIZ_ACTION}, "BN-", IDD_WIZ_SINGLE_VALUE},
      {19, kText, [](CRulesWizard& w) { SetText(*w.m_pSingleValue, IDC_WIZV_VALUE, "5"); },
       {IDD_WIZ_SINGLE_VALUE, IDD_WIZ_ACTION}, "BN-", IDD_WIZ_SINGLE_VALUE},
      {13, kNum,
       [](CRulesWizard& w) {
         // Both bounds are filled in, since Next stays disabled while one of them is empty.
         SetText(*w.m_pBetweenValue, IDC_WIZV_LOW, "1");
         SetText(*w.m_pBetweenValue, IDC_WIZV_HIGH, "2");
       },
       {IDD_WIZ_BETWEEN_VALUE, IDD_WIZ_ACTION}, "BN-", IDD_WIZ_BETWEEN_VALUE},
      {14, kText, [](CRulesWizard& w) { Choose(*w.m_pValueOptions, IDC_WIZV_FROM_LIST); },
       {IDD_WIZ_VALUE_OPTIONS, IDD_WIZ_VALUE_LIST}, "BN-", IDD_WIZ_VALUE_LIST},
      {16, kText, [](CRulesWizard& w) { Choose(*w.m_pValueOptions, IDC_WIZV_FROM_SELECT); },
       {IDD_WIZ_VALUE_OPTIONS, IDD_WIZ_SELECT_STATEMENT}, "BN-", IDD_WIZ_SELECT_STATEMENT},
      {7, kText, [](CRulesWizard& w) { Choose(*w.m_pValueOptions, IDC_WIZV_FROM_COLUMN); },
       {IDD_WIZ_VALUE_OPTIONS, IDD_WIZ_ACTION}, "BN-", IDD_WIZ_VALUE_OPTIONS},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.nType);
    auto wiz = NewWizard(c.nControl);
    // The result is not checked here: the steps stop in the middle of the wizard, so the sheet is
    // closed by Cancel.
    Run(*wiz, CRulesWizard::kModeNew, [&](CRulesWizard& w) {
      ToRuleType(w, c.nType);
      EXPECT_EQ(Buttons(w), c.typeButtons);
      std::vector<UINT> visited;
      for (size_t i = 0; i < c.forward.size(); ++i) {
        Press(w, PSBTN_NEXT);
        visited.push_back(Active(w));
        // Only the first value page needs input for the next press to work. The list and SELECT
        // rows end on their second page with nothing entered there, so no later page has to be
        // filled.
        if (i == 0 && c.fill) c.fill(w);
      }
      EXPECT_EQ(visited, c.forward);
      // Asked wherever the walk stopped, so the list and SELECT rows check the way back from the
      // actions page without having reached it.
      EXPECT_EQ(w.GetPageBeforeActions(), c.beforeActions);
      // Back from each value page retraces the way to the rule-type page.
      for (size_t i = c.forward.size() - 1; i-- > 0;) {
        // Jumps straight to the page, so Back is tried from each page on its own and a wrong step
        // does not spoil the next one.
        w.SetActivePageById(c.forward[i]);
        ASSERT_EQ(Active(w), c.forward[i]);
        Press(w, PSBTN_BACK);
        EXPECT_EQ(Active(w), i == 0 ? UINT(IDD_WIZ_RULES) : c.forward[i - 1]);
      }
      // The rule-type page goes back to the controls page.
      w.SetActivePageById(IDD_WIZ_RULES);
      Press(w, PSBTN_BACK);
      EXPECT_EQ(Active(w), UINT(IDD_WIZ_CONTROLS));
    });
    // The wizard never deletes the rule it made: its caller does.
    delete wiz->m_pRule;
  }
}

// Covers change mode with the type left as it was: the wizard opens on the rule types, shows the
// rule's own value, and Finish on the value page writes the new value into the very object the
// caller gave it.
TEST_P(RulesWizardTest, ChangingARuleStartsAtItsTypeWithBackDisabled) {
  auto wiz = NewWizard(kNum);
  auto* pRule = new CRuleValueOb(CRuleOb::kLess, m_doc.get());
  pRule->SetTargetId(kNum);
  pRule->SetValue("42");
  pRule->SetDefaultMessage();
  wiz->m_pRule = pRule;
  // The caller passes the type next to the rule, and the two have to agree: the page selects its
  // entry by this type, and a type other than the rule's would mean a conversion.
  wiz->m_nRuleType = CRuleOb::kLess;
  EXPECT_EQ(Run(*wiz, CRulesWizard::kModeChange,
                [&](CRulesWizard& w) {
                  EXPECT_EQ(w.GetPageCount(), 9);
                  EXPECT_EQ(w.m_pRules->GetSelectedType(), CRuleOb::kLess);
                  // The rule-type page is the first one in this mode, so there is nothing to go
                  // back to, and kLess needs a value, so it cannot finish here either.
                  EXPECT_EQ(Buttons(w), "-N-");
                  // Back, Next and Finish stand side by side, Next the default.
                  CRect back, next, finish;
                  w.GetDlgItem(ID_WIZBACK)->GetWindowRect(&back);
                  w.GetDlgItem(ID_WIZNEXT)->GetWindowRect(&next);
                  w.GetDlgItem(ID_WIZFINISH)->GetWindowRect(&finish);
                  EXPECT_LT(back.right, next.right);
                  EXPECT_LE(back.right, next.left);
                  EXPECT_LE(next.right, finish.left);
                  EXPECT_EQ(finish.top, next.top);
                  EXPECT_TRUE(w.GetDlgItem(ID_WIZNEXT)->SendMessage(WM_GETDLGCODE) & DLGC_DEFPUSHBUTTON);
                  // Presses the disabled button on purpose: the sheet has to stay on the same
                  // page.
                  Press(w, PSBTN_BACK);
                  EXPECT_EQ(Active(w), UINT(IDD_WIZ_RULES));
                  // A double click on the type goes on as Next does.
                  CWnd* pList = w.m_pRules->GetDlgItem(IDC_WIZV_RULE_TYPES);
                  // Sends the notification a list box gives its parent on a double click, as there
                  // is no single message that makes the list do it.
                  w.m_pRules->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_WIZV_RULE_TYPES, LBN_DBLCLK),
                                          reinterpret_cast<LPARAM>(pList->m_hWnd));
                  AfxPumpMessages();
                  ASSERT_EQ(Active(w), UINT(IDD_WIZ_SINGLE_VALUE));
                  EXPECT_EQ(Text(*w.m_pSingleValue, IDC_WIZV_VALUE), "42");
                  // The label is the type's prompt filled in with the control's code, here NUM, so
                  // it shows which control the value belongs to.
                  EXPECT_EQ(Text(*w.m_pSingleValue, IDC_WIZV_LABEL),
                            CRuleOb::FormatText(CRuleOb::GetTypeInfo(CRuleOb::kLess)->nPrompt, "NUM").GetString());
                  ShotOf(w, "single-value");
                  SetText(*w.m_pSingleValue, IDC_WIZV_VALUE, "7");
                  // Finish is pressed straight from the value page, without Next, so it has to
                  // take over the text in the field before closing; otherwise the rule would still
                  // hold 42.
                  Press(w, PSBTN_FINISH);
                }),
            ID_WIZFINISH);
  ASSERT_EQ(wiz->m_pRule, pRule) << "the same type keeps the caller's copy";
  EXPECT_EQ(pRule->GetValue(), "7");
  CString strDefault;
  // GetText builds the default wording from the rule as it stands now, with 7 in it. A message
  // kept from before the change would still speak of 42.
  pRule->GetText(strDefault);
  EXPECT_EQ(pRule->GetMessage(), strDefault) << "a default message follows the new value";
  delete wiz->m_pRule;
}

// ---- converting a rule to another type ----

TEST_P(RulesWizardTest, AnotherTypeConvertsValuesAndKeepsATypedMessage) {
  // Marks the second value as a special register and fills in connector and help, so that a
  // conversion dropping any of these shows in the checks below.
  auto listRule = [&](const Strings& texts) -> CRuleOb* {
    auto* p = new CRuleListOb(CRuleOb::kEqual, m_doc.get());
    CStringArray values;
    for (const std::string& t : texts) values.Add(t.c_str());
    p->SetValues(values);
    p->SetSpecialRegister(1, TRUE);
    p->SetConnector(1);
    p->SetHelpFile("rules.hlp");
    p->SetHelpContext(77);
    return p;
  };
  // Takes the texts only to have the same signature as the other makers. Its length is a number,
  // 12, which has to turn into the text "12" in the new rule.
  auto lengthRule = [&](const Strings&) -> CRuleOb* {
    auto* p = new CRuleLengthOb(CRuleOb::kLengthLess, m_doc.get());
    p->SetLength(12);
    return p;
  };
  auto registerRule = [&](const Strings&) -> CRuleOb* {
    auto* p = new CRuleValueOb(CRuleOb::kGreater, m_doc.get());
    p->SetValue("USER");
    p->SetSpecialRegister(TRUE);
    return p;
  };
  const Strings two = {"甲", "乙"};
  using Marks = std::vector<bool>;
  // Shows how old values fill a new type: one operand takes the first value, two bounds take the
  // first two, and a length reads the first as a number. One old value for two bounds leaves the
  // high one empty and unmarked. Marks go with their values, except into a length, which has none.
  const struct {
    const char* what;
    std::function<CRuleOb*(const Strings&)> make;
    Strings oldValues;
    int nNewType;
    Strings values;  // of the new rule, as texts
    Marks marks;     // their special-register marks
  } cases[] = {
      {"list to contains", listRule, two, CRuleOb::kContains, two, {false, true}},
      {"list to greater", listRule, two, CRuleOb::kGreater, {"甲"}, {false}},
      {"list to between", listRule, two, CRuleOb::kBetween, two, {false, true}},
      {"list to length", listRule, {"8", "9"}, CRuleOb::kLengthEqual, {"8"}, {}},
      {"list to not null", listRule, two, CRuleOb::kIsNotNull, {}, {}},
      {"length to list", lengthRule, {}, CRuleOb::kNotEqual, {"12"}, {false}},
      {"length to greater", lengthRule, {}, CRuleOb::kGreaterOrEqual, {"12"}, {false}},
      {"register to less", registerRule, {}, CRuleOb::kLess, {"USER"}, {true}},
      {"register to list", registerRule, {}, CRuleOb::kNotEqual, {"USER"}, {true}},
      {"register to between", registerRule, {}, CRuleOb::kBetween, {"USER", ""}, {true, false}},
  };
  // List and contains rules both answer GetValueList; for the others it gives null and the later
  // casts apply. A length or a rule without values leaves the marks empty, which is what the table
  // has for them.
  auto marks = [](CRuleOb* p) {
    Marks out;
    if (auto* l = CRulesWizard::GetValueList(p))
      for (INT_PTR i = 0; i < l->m_values.GetSize(); ++i) out.push_back(l->IsFlagged(i) != FALSE);
    if (auto* v = dynamic_cast<const CRuleValueOb*>(p)) out = {v->IsSpecialRegister() != FALSE};
    if (auto* b = dynamic_cast<const CRuleValBetweenOb*>(p))
      out = {b->IsLowSpecialRegister() != FALSE, b->IsHighSpecialRegister() != FALSE};
    return out;
  };
  // Turns the values of any of these rule classes into plain texts, so one column of the table can
  // describe them all. A length becomes its decimal digits, and a rule without values gives an
  // empty list.
  auto texts = [](const CRuleOb* p) {
    Strings out;
    if (auto* l = dynamic_cast<const CRuleListOb*>(p)) out = Texts(l->GetValues());
    if (auto* s = dynamic_cast<const CRuleStringOb*>(p)) out = Texts(s->GetValues());
    if (auto* v = dynamic_cast<const CRuleValueOb*>(p)) out = {v->GetValue().GetString()};
    if (auto* b = dynamic_cast<const CRuleValBetweenOb*>(p)) out = {b->GetLowValue().GetString(), b->GetHighValue().GetString()};
    if (auto* n = dynamic_cast<const CRuleLengthOb*>(p)) out = {std::to_string(n->GetLength())};
    return out;
  };
  // Each conversion runs twice, since the message is treated in two ways: a typed one has to
  // survive, a default one has to be worded anew for the new type.
  for (const auto& c : cases)
    for (bool bTyped : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (bTyped ? ", typed message" : ", default message"));
      CRuleOb* pOld = c.make(c.oldValues);
      pOld->SetTargetId(kText);
      // Insert and delete only. A new rule starts with all four events, so a conversion that
      // forgot to copy the mask would not pass by chance.
      pOld->SetEventMask(CRuleOb::kInsert | CRuleOb::kDelete);
      if (bTyped)
        pOld->SetMessage("只能是甲或乙");
      else
        pOld->SetDefaultMessage();
      // Read before the wizard runs, because the conversion puts another object in m_pRule and
      // pOld must not be used after that.
      const int nConnector = pOld->GetConnector();
      const CString strHelp = pOld->GetHelpFile();
      const int nContext = pOld->GetHelpContext();
      auto wiz = NewWizard(kText);
      wiz->m_pRule = pOld;
      wiz->m_nRuleType = pOld->GetType();
      Run(*wiz, CRulesWizard::kModeChange, [&](CRulesWizard& w) {
        ChooseType(w, c.nNewType);
        // Next on the rule-type page is what converts the rule. The sheet is cancelled afterwards,
        // yet m_pRule already points to the new rule, which the checks then read.
        Press(w, PSBTN_NEXT);
      });
      std::unique_ptr<CRuleOb> pNew(wiz->m_pRule);
      ASSERT_NE(pNew.get(), nullptr);
      EXPECT_EQ(pNew->GetType(), c.nNewType);
      EXPECT_EQ(pNew->GetTargetId(), kText);
      EXPECT_EQ(pNew->GetEventMask(), CRuleOb::kInsert | CRuleOb::kDelete);
      EXPECT_EQ(pNew->GetConnector(), nConnector);
      EXPECT_EQ(pNew->GetHelpFile(), strHelp);
      EXPECT_EQ(pNew->GetHelpContext(), nContext);
      EXPECT_EQ(texts(pNew.get()), c.values);
      EXPECT_EQ(marks(pNew.get()), c.marks) << "a register stays a register";
      if (auto* pList = CRulesWizard::GetValueList(pNew.get())) {
        // A list made from values of another type counts as a written list, not as a SELECT or the
        // column's own values.
        EXPECT_EQ(pList->m_nSource, CRuleValueList::kValues);
      }
      CString strDefault;
      // Computed from the new rule, so in the default case the message has to match the new type's
      // wording and its converted values.
      pNew->GetText(strDefault);
      EXPECT_EQ(pNew->GetMessage(), bTyped ? CString("只能是甲或乙") : strDefault);
    }
}

// The target of a converted rule comes from the old rule, not from the wizard. The wizard still
// holds kText here while the rule has been moved to kFree, so the two sources can be told apart.
TEST_P(RulesWizardTest, AConvertedRuleKeepsTheControlItWasRetargetedTo) {
  auto wiz = NewWizard(kText);
  EXPECT_EQ(Run(*wiz, CRulesWizard::kModeNew,
                [&](CRulesWizard& w) {
                  // A type without values, so a single Next makes the rule and leaves something to
                  // convert.
                  ToRuleType(w, CRuleOb::kIsNull);
                  Press(w, PSBTN_NEXT);
                  ASSERT_NE(w.m_pRule, nullptr);
                  EXPECT_EQ(w.m_pRule->GetTargetId(), kText);
                  // Once the rule exists, the controls page retargets the
                  // rule itself and leaves the wizard's control as it was.
                  w.m_pRule->SetTargetId(kFree);
                  w.m_pRule->SetConnector(1);
                  w.SetActivePageById(IDD_WIZ_RULES);
                  ChooseType(w, CRuleOb::kNoBlanks);
                  // Finish also converts: the rule is replaced by one of the new type before the
                  // sheet closes, with target and connector taken along.
                  Press(w, PSBTN_FINISH);
                }),
            ID_WIZFINISH);
  std::unique_ptr<CRuleOb> pRule(wiz->m_pRule);
  ASSERT_NE(pRule, nullptr);
  EXPECT_EQ(pRule->GetType(), CRuleOb::kNoBlanks);
  EXPECT_EQ(pRule->GetTargetId(), kFree);
  EXPECT_EQ(pRule->GetConnector(), 1);
}

TEST_P(RulesWizardTest, FinishOnTheRuleTypePageForAValuelessType) {
  auto wiz = NewWizard(kText);
  // Given to the wizard before there is a rule; the rule made later has to carry it.
  wiz->m_nConnector = 1;
  EXPECT_EQ(Run(*wiz, CRulesWizard::kModeNew,
                [&](CRulesWizard& w) {
                  ToRuleType(w, CRuleOb::kGreater);
                  EXPECT_EQ(Buttons(w), "BN-");
                  // Finish is disabled for a type that still needs a value, so the press has to
                  // leave the sheet open and make no rule. The steps after it would fail if the
                  // sheet had closed.
                  Press(w, PSBTN_FINISH);
                  EXPECT_EQ(w.m_pRule, nullptr) << "a type with values cannot finish here";
                  ChooseType(w, CRuleOb::kIsNull);
                  EXPECT_EQ(Buttons(w), "BNF");
                  EXPECT_TRUE(w.GetDlgItem(ID_WIZNEXT)->SendMessage(WM_GETDLGCODE) & DLGC_DEFPUSHBUTTON);
                  Press(w, PSBTN_FINISH);
                }),
            ID_WIZFINISH);
  std::unique_ptr<CRuleOb> pRule(wiz->m_pRule);
  ASSERT_NE(pRule, nullptr);
  EXPECT_EQ(pRule->GetType(), CRuleOb::kIsNull);
  // A new rule applies to all four events until the actions page, which is never visited here,
  // narrows them.
  EXPECT_EQ(pRule->GetEventMask(), CRuleOb::kInsert | CRuleOb::kUpdate | CRuleOb::kSelect | CRuleOb::kDelete);
  EXPECT_EQ(pRule->GetConnector(), 1);
  CString strDefault;
  pRule->GetText(strDefault);
  EXPECT_EQ(pRule->GetMessage(), strDefault);
  // Guards the comparison above, which would also hold for two empty texts: the default message
  // has to name the control.
  EXPECT_NE(strDefault.Find("TXT"), -1) << strDefault.GetString();
}

// ---- the value pages' checks ----

TEST_P(RulesWizardTest, SingleValueChecksLengthsAndDates) {
  // A length takes blanks and a plus sign in front and is stored as a number, so " +12" becomes
  // 12. A minus sign, trailing letters or a number too large for an int, such as 99999999999, is
  // refused. A date is rewritten, unless it is marked as a special register, and the same text on
  // a text column is not checked as a date at all.
  const struct {
    int nType;
    int nControl;
    std::string value;
    bool bSpecial;
    const char* refusal;  // the message, or null when accepted
    std::string stored;
  } cases[] = {
      {CRuleOb::kLengthGreater, kText, "12", false, nullptr, "12"},
      {CRuleOb::kLengthGreater, kText, " +12", false, nullptr, "12"},
      {CRuleOb::kLengthGreater, kText, "-1", false, "您必須輸入一個數值。", ""},
      {CRuleOb::kLengthGreater, kText, "12a", false, "您必須輸入一個數值。", ""},
      {CRuleOb::kLengthGreater, kText, "99999999999", false, "您必須輸入一個數值。", ""},
      {CRuleOb::kGreater, kDate, "不是日期", false, "請輸入有效的日期格式。", ""},
      {CRuleOb::kGreater, kDate, "CURRENT DATE", true, nullptr, "CURRENT DATE"},
      {CRuleOb::kGreater, kDate, "12/31/2001", false, nullptr, "2001-12-31"},
      {CRuleOb::kLess, kText, "不是日期", false, nullptr, "不是日期"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    auto wiz = NewWizard(c.nControl);
    INT_PTR nResult = Run(*wiz, CRulesWizard::kModeNew, [&](CRulesWizard& w) {
      ToRuleType(w, c.nType);
      Press(w, PSBTN_NEXT);
      ASSERT_EQ(Active(w), UINT(IDD_WIZ_SINGLE_VALUE));
      vyr::CWizPgSingleValue& page = *w.m_pSingleValue;
      // The length types run from kLengthEqual upwards and have no special-register box, since a
      // register cannot be a length.
      EXPECT_EQ(Shown(page, IDC_WIZV_SPECIAL) != FALSE, c.nType < CRuleOb::kLengthEqual);
      SetText(page, IDC_WIZV_VALUE, "");
      // The field is emptied first to see both buttons go off. They follow only whether there is
      // text; whether it is valid is decided on Next.
      EXPECT_EQ(Buttons(w), "B--") << "nothing to take";
      SetText(page, IDC_WIZV_VALUE, c.value);
      EXPECT_EQ(Buttons(w), "BNF");
      if (c.bSpecial) Tick(page, IDC_WIZV_SPECIAL, true);
      // The answer has to be waiting before Next is pressed, because the message box opens inside
      // that press.
      if (c.refusal) ExpectMessageBox(IDOK, c.refusal);
      Press(w, PSBTN_NEXT);
      EXPECT_EQ(Active(w), c.refusal ? UINT(IDD_WIZ_SINGLE_VALUE) : UINT(IDD_WIZ_ACTION));
      if (c.refusal) {
        EXPECT_TRUE(Focused(page, IDC_WIZV_VALUE));
      }
    });
    // Accepted rows end with Cancel too. Next has already stored the value in the rule, so it can
    // still be read from m_pRule.
    EXPECT_EQ(nResult, IDCANCEL);
    // Taken over before the refused rows leave the loop, so a rule made on the way is freed in
    // those as well.
    std::unique_ptr<CRuleOb> pRule(wiz->m_pRule);
    if (c.refusal) continue;
    if (auto* pLength = dynamic_cast<CRuleLengthOb*>(pRule.get())) {
      EXPECT_EQ(std::to_string(pLength->GetLength()), c.stored);
    }
    if (auto* pValue = dynamic_cast<CRuleValueOb*>(pRule.get())) {
      EXPECT_EQ(pValue->GetValue(), c.stored.c_str());
      EXPECT_EQ(pValue->IsSpecialRegister() != FALSE, c.bSpecial);
    }
  }
}

// Goes through the two-bounds page in one run: one bound missing, a bad high bound, a register as
// high bound, and last a high bound below the low one.
TEST_P(RulesWizardTest, TwoBoundsNeedBothAndAreNotOrdered) {
  auto wiz = NewWizard(kDate);
  Run(*wiz, CRulesWizard::kModeNew, [&](CRulesWizard& w) {
    ToRuleType(w, CRuleOb::kBetween);
    Press(w, PSBTN_NEXT);
    vyr::CWizPgBetweenValue& page = *w.m_pBetweenValue;
    EXPECT_EQ(Text(page, IDC_WIZV_LABEL),
              CRuleOb::FormatText(CRuleOb::GetTypeInfo(CRuleOb::kBetween)->nPrompt, "DT").GetString());
    SetText(page, IDC_WIZV_LOW, "2020-12-31");
    EXPECT_EQ(Buttons(w), "B--");
    // Month 13 makes this an impossible date, but the buttons come on because both fields have
    // text. Only Next looks at the date.
    SetText(page, IDC_WIZV_HIGH, "31.13.2020");
    EXPECT_EQ(Buttons(w), "BNF");
    ShotOf(w, "between-value");
    ExpectMessageBox(IDOK, "請輸入有效的日期格式。");
    Press(w, PSBTN_NEXT);
    // The low bound was valid, so the focus goes to the field that caused the refusal.
    EXPECT_TRUE(Focused(page, IDC_WIZV_HIGH));
    // The mark turns the date check off for this bound alone, so CURRENT DATE is taken as it
    // stands.
    Tick(page, IDC_WIZV_HIGH_SPECIAL, true);
    SetText(page, IDC_WIZV_HIGH, "CURRENT DATE");
    Press(w, PSBTN_NEXT);
    EXPECT_EQ(Active(w), UINT(IDD_WIZ_ACTION));
    w.SetActivePageById(IDD_WIZ_BETWEEN_VALUE);
    // Low above high is the developer's business.
    Tick(page, IDC_WIZV_HIGH_SPECIAL, false);
    SetText(page, IDC_WIZV_HIGH, "01/01/2001");
    // Finish has to store the page again over what Next stored before: the register is replaced by
    // a plain date, rewritten as 2001-01-01, although the low bound is 2020-12-31.
    Press(w, PSBTN_FINISH);
  });
  std::unique_ptr<CRuleOb> pRule(wiz->m_pRule);
  auto* pBetween = dynamic_cast<CRuleValBetweenOb*>(pRule.get());
  ASSERT_NE(pBetween, nullptr);
  EXPECT_EQ(pBetween->GetLowValue(), "2020-12-31");
  EXPECT_EQ(pBetween->GetHighValue(), "2001-01-01");
  // The mark set on the first pass has to be gone, or the date would be treated as a register.
  EXPECT_FALSE(pBetween->IsHighSpecialRegister());
}

TEST_P(RulesWizardTest, ValueOptionsOfferTheColumnOnlyToBoundListRules) {
  // The column's own values are offered only when the control is bound and the type is equal or
  // not equal. Each of the last two rows breaks one of the two conditions.
  const struct {
    int nType;
    int nControl;
    bool bColumnShown;
  } cases[] = {{CRuleOb::kEqual, kText, true}, {CRuleOb::kNotEqual, kNum, true},
               {CRuleOb::kEqual, kFree, false}, {CRuleOb::kContains, kText, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.nType);
    auto wiz = NewWizard(c.nControl);
    INT_PTR nResult = Run(*wiz, CRulesWizard::kModeNew, [&](CRulesWizard& w) {
      ToRuleType(w, c.nType);
      Press(w, PSBTN_NEXT);
      ASSERT_EQ(Active(w), UINT(IDD_WIZ_VALUE_OPTIONS));
      vyr::CWizPgValueOptions& page = *w.m_pValueOptions;
      EXPECT_EQ(Shown(page, IDC_WIZV_FROM_COLUMN) != FALSE, c.bColumnShown);
      EXPECT_EQ(Buttons(w), "BN-");
      // Leaves only the steps, so the sheet is cancelled; this is why the result checked below is
      // IDCANCEL for these rows.
      if (!c.bColumnShown) return;
      EXPECT_NE(Text(page, IDC_WIZV_FROM_COLUMN).find(kNames[c.nControl]), std::string::npos)
          << Text(page, IDC_WIZV_FROM_COLUMN);
      Choose(page, IDC_WIZV_FROM_COLUMN);
      // The column's values need no further page, so choosing them makes Finish available at once,
      // whereas the other two sources still lead to a page of their own.
      EXPECT_EQ(Buttons(w), "BNF");
      if (c.nControl == kText) ShotOf(w, "value-options");
      Press(w, PSBTN_FINISH);
    });
    std::unique_ptr<CRuleOb> pRule(wiz->m_pRule);
    EXPECT_EQ(nResult, c.bColumnShown ? ID_WIZFINISH : IDCANCEL);
    if (c.bColumnShown) {
      EXPECT_EQ(CRulesWizard::GetValueList(pRule.get())->m_nSource, CRuleValueList::kColumnValues);
    }
  }
}

// Uses one list from empty to finished. The rows are numbered from 0, and each check depends on
// the order left by the step before it.
TEST_P(RulesWizardTest, ValueListIsEditedWithItsButtons) {
  auto wiz = NewWizard(kDate);
  EXPECT_EQ(Run(*wiz, CRulesWizard::kModeNew,
                [&](CRulesWizard& w) {
                  ToRuleType(w, CRuleOb::kEqual);
                  Press(w, PSBTN_NEXT);
                  // The second Next leaves the options page on its initial choice, which is the
                  // written list.
                  Press(w, PSBTN_NEXT);
                  ASSERT_EQ(Active(w), UINT(IDD_WIZ_VALUE_LIST));
                  vyr::CWizPgValueList& page = *w.m_pValueList;
                  EXPECT_EQ(Buttons(w), "B--") << "an empty list";
                  AddValue(w, "2001-12-31");
                  AddValue(w, "CURRENT DATE", true);
                  AddValue(w, "12/24/2001");
                  EXPECT_EQ(Rows(w), (Strings{"2001-12-31 | ", "CURRENT DATE | 特別暫存區", "12/24/2001 | "}));
                  EXPECT_EQ(page.GetSelectedRow(), 2) << "a new row is selected";
                  EXPECT_EQ(Buttons(w), "BNF");
                  // Gives Remove, Up and Down as one text in that order, with "-" for a disabled
                  // button: "RU-" is the last row, which can go up but not down.
                  auto states = [&] {
                    return std::string(Enabled(page, IDC_WIZV_REMOVE) ? "R" : "-") + (Enabled(page, IDC_WIZV_UP) ? "U" : "-") +
                           (Enabled(page, IDC_WIZV_DOWN) ? "D" : "-");
                  };
                  EXPECT_EQ(states(), "RU-");
                  ShotOf(w, "value-list");
                  // Row 2 changes places with row 1. The move also drops the selection, so all
                  // three buttons go off until a row is selected again.
                  Click(page, IDC_WIZV_UP);
                  EXPECT_EQ(Rows(w), (Strings{"2001-12-31 | ", "12/24/2001 | ", "CURRENT DATE | 特別暫存區"}));
                  EXPECT_EQ(page.GetSelectedRow(), -1);
                  EXPECT_EQ(states(), "---");
                  page.m_list.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
                  AfxPumpMessages();
                  EXPECT_EQ(states(), "R-D");
                  Click(page, IDC_WIZV_DOWN);
                  EXPECT_EQ(Rows(w), (Strings{"12/24/2001 | ", "2001-12-31 | ", "CURRENT DATE | 特別暫存區"}));
                  page.m_list.SetItemState(2, LVIS_SELECTED, LVIS_SELECTED);
                  AfxPumpMessages();
                  // Removing the last of three rows leaves two, and the selection moves to row 1
                  // because row 2 no longer exists.
                  Click(page, IDC_WIZV_REMOVE);
                  EXPECT_EQ(Rows(w), (Strings{"12/24/2001 | ", "2001-12-31 | "}));
                  EXPECT_EQ(page.GetSelectedRow(), 1) << "the new last row";
                  // A row that is no date is refused and selected.
                  AddValue(w, "不是日期");
                  // Row 2 is deselected, so that finding it selected later can only come from the
                  // check that refused it.
                  page.m_list.SetItemState(2, 0, LVIS_SELECTED);
                  // A register after the bad row: it is not a date either, but its mark exempts
                  // it, so the refusal has to point at row 2 and not at this one.
                  AddValue(w, "CURRENT DATE", true);
                  ExpectMessageBox(IDOK, "請輸入有效的日期格式。");
                  Press(w, PSBTN_NEXT);
                  EXPECT_EQ(Active(w), UINT(IDD_WIZ_VALUE_LIST));
                  EXPECT_EQ(page.GetSelectedRow(), 2);
                  // The refusal left the bad row selected, so Remove takes out just that one, and
                  // the three good rows can then be stored.
                  Click(page, IDC_WIZV_REMOVE);
                  Press(w, PSBTN_FINISH);
                }),
            ID_WIZFINISH);
  std::unique_ptr<CRuleOb> pRule(wiz->m_pRule);
  auto* pList = dynamic_cast<CRuleListOb*>(pRule.get());
  ASSERT_NE(pList, nullptr);
  // The rows as typed; the canonical form only decided.
  EXPECT_EQ(Texts(pList->GetValues()), (Strings{"12/24/2001", "2001-12-31", "CURRENT DATE"}));
  EXPECT_FALSE(pList->IsSpecialRegister(0));
  EXPECT_FALSE(pList->IsSpecialRegister(1));
  EXPECT_TRUE(pList->IsSpecialRegister(2));
  EXPECT_EQ(pList->GetSource(), CRuleValueList::kValues);
}

// Going Back from a value or message page and Next again shows what was
// typed there, and Finish from an earlier page keeps it.
TEST_P(RulesWizardTest, BackAndNextKeepWhatWasTyped) {
  // Each row has a step that types something and one that reads the page back. Both the page after
  // Back and Next and the finished rule are compared with the same expected text.
  const struct {
    const char* what;
    int nType;
    int nControl;
    UINT nPage;
    std::function<void(CRulesWizard&)> type;
    std::function<std::string(CRulesWizard&)> shown;
    std::string expected;
  } cases[] = {
      {"one value", CRuleOb::kGreater, kNum, IDD_WIZ_SINGLE_VALUE,
       [](CRulesWizard& w) {
         SetText(*w.m_pSingleValue, IDC_WIZV_VALUE, "42");
         Tick(*w.m_pSingleValue, IDC_WIZV_SPECIAL, true);
       },
       [](CRulesWizard& w) {
         return Text(*w.m_pSingleValue, IDC_WIZV_VALUE) + (w.m_pSingleValue->IsDlgButtonChecked(IDC_WIZV_SPECIAL) ? " S" : "");
       },
       "42 S"},
      {"a length", CRuleOb::kLengthLess, kText, IDD_WIZ_SINGLE_VALUE,
       [](CRulesWizard& w) { SetText(*w.m_pSingleValue, IDC_WIZV_VALUE, "7"); },
       [](CRulesWizard& w) { return Text(*w.m_pSingleValue, IDC_WIZV_VALUE); }, "7"},
      {"two bounds", CRuleOb::kBetween, kNum, IDD_WIZ_BETWEEN_VALUE,
       [](CRulesWizard& w) {
         SetText(*w.m_pBetweenValue, IDC_WIZV_LOW, "1");
         SetText(*w.m_pBetweenValue, IDC_WIZV_HIGH, "9");
       },
       [](CRulesWizard& w) { return Text(*w.m_pBetweenValue, IDC_WIZV_LOW) + ".." + Text(*w.m_pBetweenValue, IDC_WIZV_HIGH); },
       "1..9"},
      {"a value list", CRuleOb::kEqual, kText, IDD_WIZ_VALUE_LIST,
       [](CRulesWizard& w) {
         // The comma and the quotes are there to show that the values are kept as separate items:
         // if they were joined and split again, "a,b" would come back as two rows.
         for (const char* v : {"甲", "a,b", "'q'"}) AddValue(w, v);
       },
       [](CRulesWizard& w) {
         std::string out;
         for (const std::string& r : Rows(w)) out += r + ";";
         return out;
       },
       "甲 | ;a,b | ;'q' | ;"},
      {"the message", CRuleOb::kNoBlanks, kText, IDD_WIZ_ERR_MESSAGE,
       [](CRulesWizard& w) { SetText(*w.m_pErrMessage, IDC_WIZMSG_TEXT, "不可有空白"); },
       [](CRulesWizard& w) { return Text(*w.m_pErrMessage, IDC_WIZMSG_TEXT); }, "不可有空白"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto wiz = NewWizard(c.nControl);
    EXPECT_EQ(Run(*wiz, CRulesWizard::kModeNew,
                  [&](CRulesWizard& w) {
                    ToRuleType(w, c.nType);
                    // Presses Next until the wanted page is reached, at most four times, so a page
                    // that refuses to go on ends in the ASSERT below and not in an endless loop.
                    for (int i = 0; i < 4 && Active(w) != c.nPage; ++i) {
                      Press(w, PSBTN_NEXT);
                      if (Active(w) == IDD_WIZ_VALUE_OPTIONS) Choose(*w.m_pValueOptions, IDC_WIZV_FROM_LIST);
                    }
                    ASSERT_EQ(Active(w), c.nPage);
                    c.type(w);
                    Press(w, PSBTN_BACK);
                    // Makes sure Back really left the page; otherwise the text would still be
                    // there without having been kept anywhere.
                    ASSERT_NE(Active(w), c.nPage);
                    Press(w, PSBTN_NEXT);
                    ASSERT_EQ(Active(w), c.nPage);
                    EXPECT_EQ(c.shown(w), c.expected);
                    // Back once more, and Finish from the page before where
                    // it may (the actions page), else from the page again.
                    Press(w, PSBTN_BACK);
                    if (!Enabled(w, ID_WIZFINISH)) Press(w, PSBTN_NEXT);
                    Press(w, PSBTN_FINISH);
                  }),
              ID_WIZFINISH);
    std::unique_ptr<CRuleOb> pRule = TakeRule(*wiz);
    ASSERT_NE(pRule, nullptr);
    // Put together in the same form as the page's text, with " S" for a register, ".." between
    // bounds and " | ;" after each list row, so that one expected value serves for both.
    std::string stored;
    if (auto* p = dynamic_cast<CRuleValueOb*>(pRule.get())) stored = p->GetValue().GetString() + std::string(p->IsSpecialRegister() ? " S" : "");
    if (auto* p = dynamic_cast<CRuleLengthOb*>(pRule.get())) stored = std::to_string(p->GetLength());
    if (auto* p = dynamic_cast<CRuleValBetweenOb*>(pRule.get()))
      stored = p->GetLowValue().GetString() + std::string("..") + p->GetHighValue().GetString();
    if (auto* p = dynamic_cast<CRuleListOb*>(pRule.get()))
      for (const std::string& v : Texts(p->GetValues())) stored += v + " | ;";
    // The message row uses a type without values, so its text comes from the rule's message and
    // not from the casts above.
    if (c.nPage == IDD_WIZ_ERR_MESSAGE) stored = pRule->GetMessage().GetString();
    EXPECT_EQ(stored, c.expected);
  }
}

// ---- SELECT statements, tested on the server ----

// A written list survives a look at the SELECT page until that page stores
// a statement; Test SQL describes the statement on the server, and Next
// and Finish take any statement, so that a form whose server is out of
// reach can still be given the rule.
TEST_P(RulesWizardTest, SelectValueListIsTestedOnTheServerAndTakenAsTyped) {
  const std::string good = "SELECT TXT FROM " + q("RULED");
  auto wiz = NewWizard(kText);
  EXPECT_EQ(Run(*wiz, CRulesWizard::kModeNew,
                [&](CRulesWizard& w) {
                  ToRuleType(w, CRuleOb::kEqual);
                  Press(w, PSBTN_NEXT);
                  // First a written list, then a look at the statement page.
                  Choose(*w.m_pValueOptions, IDC_WIZV_FROM_LIST);
                  Press(w, PSBTN_NEXT);
                  AddValue(w, "丙");
                  // Next stores the written value in the rule. Without this the SELECT page would
                  // have no old value that it might mistake for a statement.
                  Press(w, PSBTN_NEXT);
                  w.SetActivePageById(IDD_WIZ_VALUE_OPTIONS);
                  Choose(*w.m_pValueOptions, IDC_WIZV_FROM_SELECT);
                  Press(w, PSBTN_NEXT);
                  ASSERT_EQ(Active(w), UINT(IDD_WIZ_SELECT_STATEMENT));
                  vyr::CWizPgSelectStatement& page = *w.m_pSelectStatement;
                  EXPECT_EQ(Text(page, IDC_WIZV_SELECT), "") << "a listed value is no statement";
                  // An empty statement cannot be taken, and it cannot be tested either.
                  EXPECT_EQ(Buttons(w), "B--");
                  EXPECT_FALSE(Enabled(page, IDC_WIZV_TEST_SQL));
                  Press(w, PSBTN_BACK);
                  Choose(*w.m_pValueOptions, IDC_WIZV_FROM_LIST);
                  Press(w, PSBTN_NEXT);
                  ASSERT_EQ(Active(w), UINT(IDD_WIZ_VALUE_LIST));
                  EXPECT_EQ(Rows(w), Strings{"丙 | "}) << "the list typed before is still there";
                  // The statement instead: Test SQL reports what the server
                  // refuses; Next takes the statement all the same.
                  Press(w, PSBTN_BACK);
                  Choose(*w.m_pValueOptions, IDC_WIZV_FROM_SELECT);
                  Press(w, PSBTN_NEXT);
                  // RULED has no such column, so the statement is well formed but fails on the
                  // server. The buttons come on all the same, as they only ask for some text.
                  SetText(page, IDC_WIZV_SELECT, "SELECT NOSUCH FROM " + q("RULED"));
                  EXPECT_EQ(Buttons(w), "BNF");
                  // No text is given, because the box carries the server's own words, which differ
                  // between the engines. The check after the click only asks for the column's name
                  // in it.
                  ExpectMessageBox(IDOK);
                  Click(page, IDC_WIZV_TEST_SQL);
                  EXPECT_TRUE(LastBoxNames("NOSUCH"));
                  Press(w, PSBTN_NEXT);
                  EXPECT_EQ(Active(w), UINT(IDD_WIZ_ACTION));
                  Press(w, PSBTN_BACK);
                  ASSERT_EQ(Active(w), UINT(IDD_WIZ_SELECT_STATEMENT));
                  SetText(page, IDC_WIZV_SELECT, good);
                  ExpectMessageBox(IDOK, "已順利測試 SQL 陳述式。");
                  Click(page, IDC_WIZV_TEST_SQL);
                  ShotOf(w, "select-statement");
                  Press(w, PSBTN_FINISH);
                }),
            ID_WIZFINISH);
  std::unique_ptr<CRuleOb> pRule(wiz->m_pRule);
  auto* pList = dynamic_cast<CRuleListOb*>(pRule.get());
  ASSERT_NE(pList, nullptr);
  EXPECT_EQ(pList->GetSource(), CRuleValueList::kSelect);
  // The statement is kept as the rule's only value, and the source tells it apart from a written
  // list of one entry.
  EXPECT_EQ(Texts(pList->GetValues()), Strings{good});

  // The user program checks values against the statement's rows.
  CRuleEngine::Install();
  ruletest::CFakeForm form;
  // 448 is the type the wizard finds for TXT, so the control is compared as text, like the column.
  form.m_view.Add(kText, "TXT", new ruletest::CTypedTextBoxCtrl(448));
  pRule->SetOwner(&form);
  // The rows of RULED hold 甲 and 乙. 丙 was typed into the written list earlier, so it would pass if
  // that list were still in use.
  for (const auto& [value, bHolds] : {std::pair{"乙", true}, std::pair{"丙", false}}) {
    form.m_view.SetValue(kText, value);
    CObArray failures;
    EXPECT_EQ(pRule->Check(CRuleOb::kInsert, &form.m_view, &m_conn, &failures) != FALSE, bHolds) << value;
  }
}

// ---- every rule type, made, stored, read back and checked ----

TEST_P(RulesWizardTest, EveryRuleTypeMadeThroughTheWizardIsEnforced) {
  // One value that holds and one that fails for each type, taken next to the limit where there is
  // one: above 10 takes 11 and refuses 10, at least 10 takes 10 and refuses 9. For types 23 and 24
  // the control text "-" counts as null.
  const struct {
    int nType;
    int nControl;
    Strings values;
    const char* passing;
    const char* failing;
  } cases[] = {
      {0, kText, {}, "12", "99999"},
      {1, kText, {}, "123", "12a"},
      {2, kText, {}, "1.5", "x"},
      {3, kText, {}, "1.5e3", "x"},
      {4, kDate, {}, "2024-02-29", "2023-02-30"},
      {5, kTime, {}, "10.30.00", "25.99.00"},
      {6, kStamp, {}, "2024-01-02-10.30.00.000000", "2024-13-02-10.30.00.000000"},
      {7, kText, {"甲", "乙"}, "乙", "丙"},
      {8, kText, {"甲", "乙"}, "丙", "甲"},
      {9, kNum, {"10"}, "11", "10"},
      {10, kNum, {"10"}, "10", "9"},
      {11, kNum, {"10"}, "9", "10"},
      {12, kNum, {"10"}, "10", "11"},
      {13, kNum, {"5", "10"}, "7", "11"},
      {14, kText, {"xy"}, "axyb", "ab"},
      {15, kText, {"ab"}, "abc", "cab"},
      {16, kText, {"yz"}, "xyz", "yzx"},
      {17, kText, {"3"}, "abc", "ab"},
      {18, kText, {"3"}, "ab", "abc"},
      {19, kText, {"3"}, "abcd", "abc"},
      {20, kText, {"3"}, "abc", "ab"},
      {21, kText, {"3"}, "ab", "abc"},
      {22, kText, {"3"}, "abc", "abcd"},
      {23, kText, {}, "-", "x"},
      {24, kText, {}, "x", "-"},
      {25, kText, {}, "abc", "中文"},
      {26, kText, {}, "中文", "abc"},
      {27, kText, {}, "abc", "a b"},
  };
  // Makes the table cover each type: adding one to the rule classes without a row here stops the
  // test.
  ASSERT_EQ(std::size(cases), size_t(CRuleOb::kTypeCount));
  CRuleEngine::Install();
  for (const auto& c : cases) {
    SCOPED_TRACE("type " + std::to_string(c.nType));
    auto wiz = NewWizard(c.nControl);
    EXPECT_EQ(Run(*wiz, CRulesWizard::kModeNew,
                  [&](CRulesWizard& w) {
                    ToRuleType(w, c.nType);
                    EnterValues(w, c.values);
                    // Through the actions and message pages to the summary.
                    for (UINT nPage : {IDD_WIZ_ACTION, IDD_WIZ_ERR_MESSAGE, IDD_WIZ_SUMMARY}) {
                      // One press for each page. The first leaves the last value page, or the
                      // rule-type page when the type has no values.
                      Press(w, PSBTN_NEXT);
                      ASSERT_EQ(Active(w), nPage);
                    }
                    Press(w, PSBTN_FINISH);
                  }),
              ID_WIZFINISH);
    ASSERT_NE(wiz->m_pRule, nullptr);
    EXPECT_EQ(wiz->m_pRule->GetType(), c.nType);
    // The type the wizard found for the column is given to the control below, so the engine
    // compares values the way the column would.
    const int nSqlType = wiz->m_nColumnSqlType;

    // Into the form's rules and out of their archive.
    CRuleGroup stored;
    stored.AddItem(wiz->m_pRule);
    // The group holds the rule from here on, so the wizard's pointer is cleared to leave just one
    // holder.
    wiz->m_pRule = nullptr;
    CRuleGroup loaded;
    LoadGroup(StoreGroup(stored), loaded);
    // An ASSERT, since the next line reads entry 0 and an empty group has none.
    ASSERT_EQ(loaded.GetItems().GetSize(), 1);
    auto* pRule = dynamic_cast<CRuleOb*>(loaded.GetItems()[0]);
    ASSERT_NE(pRule, nullptr);
    EXPECT_EQ(pRule->GetType(), c.nType);
    EXPECT_EQ(pRule->GetTargetId(), c.nControl);

    // The user program's form: the control with its column's type.
    ruletest::CFakeForm form;
    form.m_view.Add(c.nControl, kNames[c.nControl], new ruletest::CTypedTextBoxCtrl(SHORT(nSqlType)));
    loaded.SetOwner(&form);
    for (const auto& [value, bHolds] : {std::pair{c.passing, true}, std::pair{c.failing, false}}) {
      form.m_view.SetValue(c.nControl, value);
      CObArray failures;
      EXPECT_EQ(loaded.Check(CRuleOb::kInsert, &form.m_view, &m_conn, &failures) != FALSE, bHolds) << value;
      // The group has a single rule, so a failing check reports one entry and a passing one none.
      EXPECT_EQ(failures.GetSize(), bHolds ? 0 : 1) << value;
    }
  }
}

// Operands the wizard takes are read by the engine as the developer meant
// them: a fraction on an integer column, bounds and operands naming other
// controls (on number, text and date columns alike).
TEST_P(RulesWizardTest, OperandsTakenAreReadByTheEngineAsMeant) {
  using Values = std::vector<std::pair<int, const char*>>;  // other controls' values at run time
  // The fraction must not become a whole number: with 2.5 rounded to 3, the value 3 would fail
  // "greater", and with 1.5 cut to 1, the value 1 would pass "between". A name in brackets stands
  // for another control's value. Between 5 and 10 the value 7 passes only when compared as
  // numbers, while on the text column b to d is compared as text. A date set against a timestamp
  // counts as midnight.
  const struct {
    int nType;
    int nControl;
    Strings operands;
    Values others;
    Strings passing, failing;
  } cases[] = {
      {CRuleOb::kGreater, kNum, {"2.5"}, {}, {"3", "100"}, {"2", "-3"}},
      {CRuleOb::kLessOrEqual, kSmall, {"2.5"}, {}, {"2", "-7"}, {"3"}},
      {CRuleOb::kBetween, kNum, {"1.5", "10"}, {}, {"2", "10"}, {"1", "11"}},
      {CRuleOb::kBetween, kNum, {"[SI]", "[FL]"}, {{kSmall, "5"}, {kFloat, "10"}}, {"5", "7", "10"}, {"4", "11"}},
      {CRuleOb::kBetween, kText, {"[SI]", "[FL]"}, {{kSmall, "b"}, {kFloat, "d"}}, {"b", "c"}, {"a", "e"}},
      {CRuleOb::kGreater, kDate, {"[TS]"}, {{kStamp, "2020-06-30"}}, {"2020-07-01"}, {"2020-06-30", "2019-12-31"}},
      {CRuleOb::kBetween, kDate, {"[SI]", "12/31/2020"}, {{kSmall, "06/01/2020"}}, {"2020-06-01"}, {"2020-05-31", "2021-01-01"}},
      {CRuleOb::kLess, kStamp, {"[DT]"}, {{kDate, "2020-06-30"}}, {"2020-06-29-23.59.59.000000"}, {"2020-06-30-00.00.00.000000"}},
  };
  CRuleEngine::Install();
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(kNames[c.nControl]) + " " + std::to_string(c.nType) + " " + c.operands.front());
    auto wiz = NewWizard(c.nControl);
    EXPECT_EQ(Run(*wiz, CRulesWizard::kModeNew,
                  [&](CRulesWizard& w) {
                    ToRuleType(w, c.nType);
                    EnterValues(w, c.operands);
                    Press(w, PSBTN_NEXT);
                    ASSERT_EQ(Active(w), UINT(IDD_WIZ_ACTION)) << "the operands are taken";
                    Press(w, PSBTN_FINISH);
                  }),
              ID_WIZFINISH);
    std::unique_ptr<CRuleOb> pRule = TakeRule(*wiz);
    ASSERT_NE(pRule, nullptr);
    ruletest::CFakeForm form;
    form.m_view.Add(c.nControl, kNames[c.nControl], new ruletest::CTypedTextBoxCtrl(SHORT(wiz->m_nColumnSqlType)));
    // The other controls are added with their run-time values but without a typed control, so a
    // bracketed operand has to be read according to the type of the rule's own control.
    for (const auto& [nId, value] : c.others) form.m_view.Add(nId, kNames[nId], nullptr, value);
    pRule->SetOwner(&form);
    // Runs the passing values first, then the failing ones, through the same check, so the two
    // lists differ only in the result expected.
    for (bool bHolds : {true, false})
      for (const std::string& value : bHolds ? c.passing : c.failing) {
        form.m_view.SetValue(c.nControl, value);
        CObArray failures;
        EXPECT_EQ(pRule->Check(CRuleOb::kInsert, &form.m_view, &m_conn, &failures) != FALSE, bHolds) << value;
      }
  }
}

// Runs each test above once for each engine, with the engine's name in the test name, so a
// difference between the servers shows up by name.
INSTANTIATE_TEST_SUITE_P(Engines, RulesWizardTest, ::testing::Values(Engine::Sqlite, Engine::Postgres),
                         koltcomponent::EngineName);

// ---- date, time and timestamp values ----

class DateTimeValues : public ::testing::Test {
protected:
  // These tests need neither a database nor a form, only message boxes under control. Any box that
  // was not announced beforehand fails the test.
  void SetUp() override {
    ResetMessageBoxes();
    SetUnexpectedMessageBoxHandler([](const std::string& what) { ADD_FAILURE() << what; });
  }
  void TearDown() override {
    // An announced box that never opened is still pending here, so a check that lets a bad value
    // through without a message is caught too.
    EXPECT_EQ(PendingMessageBoxes(), 0u);
    SetUnexpectedMessageBoxHandler(nullptr);
    ResetMessageBoxes();
  }
};

TEST_F(DateTimeValues, AreCheckedAndRewrittenForTheColumnsType) {
  // An odd type such as 385 or 389 is the nullable form of the one below it and is checked alike.
  // Accepted values are rewritten into one form: 11:59 PM becomes 23.59.00, and a date alone on a
  // timestamp gets midnight. Hour 24 is taken only as exactly 24.00.00, so one microsecond more is
  // refused. Text and integer columns are not checked here at all.
  const struct {
    int nSqlType;
    const char* value;
    const char* refusal;  // null: accepted
    const char* result;
  } cases[] = {
      {384, "2001-12-31", nullptr, "2001-12-31"},
      {385, "12/31/2001", nullptr, "2001-12-31"},
      {384, "31.12.2001", nullptr, "2001-12-31"},
      {384, "明天", "請輸入有效的日期格式。", "明天"},
      {384, "2020-13-31", "請輸入有效的日期格式。", "2020-13-31"},
      {384, "31.13.2020", "請輸入有效的日期格式。", "31.13.2020"},
      {384, "2023-02-29", "請輸入有效的日期格式。", "2023-02-29"},
      {384, "2024-02-29", nullptr, "2024-02-29"},
      {388, "23.59.59", nullptr, "23.59.59"},
      {388, "23:59:59", nullptr, "23.59.59"},
      {389, "11:59 PM", nullptr, "23.59.00"},
      {388, "正午", "請輸入有效的時間格式。", "正午"},
      {392, "2001-12-31-23.59.59.000001", nullptr, "2001-12-31-23.59.59.000001"},
      {388, "25.00.00", "請輸入有效的時間格式。", "25.00.00"},
      {388, "12:60", "請輸入有效的時間格式。", "12:60"},
      {392, "2001-12-31", nullptr, "2001-12-31-00.00.00.000000"},
      {392, "明天", "請輸入有效的時間戳記格式。", "明天"},
      {392, "2001-02-30-10.00.00.000000", "請輸入有效的時間戳記格式。", "2001-02-30-10.00.00.000000"},
      {392, "2001-12-31-25.00.00.000000", "請輸入有效的時間戳記格式。", "2001-12-31-25.00.00.000000"},
      {392, "2001-12-31-24.00.00.000001", "請輸入有效的時間戳記格式。", "2001-12-31-24.00.00.000001"},
      {392, "2001-12-31-24.00.00.000000", nullptr, "2001-12-31-24.00.00.000000"},
      {388, "24.00.00", nullptr, "24.00.00"},
      {448, "明天", nullptr, "明天"},
      {496, "x", nullptr, "x"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    if (c.refusal) ExpectMessageBox(IDOK, c.refusal);
    // The value goes in by reference and is rewritten in place when accepted. After a refusal it
    // has to be just as it was, so the user finds the text as typed.
    CString strValue(c.value);
    EXPECT_EQ(CRulesWizard::ValidateDateTimeValue(c.nSqlType, strValue) != FALSE, c.refusal == nullptr);
    EXPECT_EQ(strValue, c.result);
    if (c.refusal) {
      // An ASSERT, because back() on an empty list is undefined.
      ASSERT_FALSE(ShownMessageBoxes().empty());
      EXPECT_TRUE(ShownMessageBoxes().back().type & MB_ICONEXCLAMATION);
    }
  }
}

}  // namespace rules_wizard_test
