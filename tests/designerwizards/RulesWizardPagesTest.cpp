// The rules wizard's connector, controls, actions, error message and
// summary pages in a real wizard sheet: what each loads, refuses, stores
// into the wizard or its rule, and the page each goes to.
#include <functional>
#include <string>
#include <vector>

#include "designerwizards/RulesWizard.h"
#include "designerwizards/WizPgAction.h"
#include "designerwizards/WizPgConnector.h"
#include "designerwizards/WizPgControls.h"
#include "designerwizards/WizPgErrMessage.h"
#include "designerwizards/WizPgSummary.h"
#include "formmodel/CheckBoxCtrl.h"
#include "formmodel/RuleListOb.h"
#include "formmodel/RuleNullValOb.h"
#include "formmodel/RuleStringOb.h"
#include "formmodel/RuleValueList.h"
#include "formmodel/RuleValueOb.h"
#include "res/vyr/resource.h"
#include "tests/designerwizards/RulesFixture.h"
#include "ui/ListBox.h"

#include <QTest>

namespace wizpagestest {

using namespace vyr;

class WizardPagesTest : public RulesFixture {
protected:
  // Runs a wizard over the form holding the pages in that order (the
  // first page is shown first); act works on the sheet while it is shown
  // and the wizard ends with IDCANCEL when act leaves it open. The rule,
  // when given, is the wizard's rule; the caller keeps it.
  INT_PTR RunWizard(const std::vector<CPropertyPage* CRulesWizard::*>& pages, CRuleOb* pRule,
                    const std::function<void(CRulesWizard&)>& act, const std::function<void(CRulesWizard&)>& prepare = nullptr) {
    // A new wizard is built for each run, so no choice carries over from one run to the next
    // except through the caller's rule.
    CRulesWizard wizard(m_doc.get(), m_parent.get());
    for (auto member : pages) wizard.AddPage(wizard.*member);
    wizard.m_pRule = pRule;
    // Runs after the rule is set and before the sheet is shown, so the first page already loads
    // what prepare put into the wizard.
    if (prepare) prepare(wizard);
    UINT nFirst = 0;
    // The page's template pointer holds a resource id in pointer form, and the casts bring the
    // number back. The scripted answer is matched by it.
    if (auto* pFirst = wizard.*pages.front()) nFirst = UINT(reinterpret_cast<UINT_PTR>(pFirst->m_psp.pszTemplate));
    // The script is handed the first page, and the page's parent is the sheet that act needs.
    CModalResponder::ExpectDialog(nFirst, [&](CDialog& page) { act(*dynamic_cast<CRulesWizard*>(page.GetParent())); }, IDCANCEL);
    const INT_PTR nResult = wizard.DoModal();
    // Cleared before the wizard goes out of scope, so its destructor does not see a rule that
    // belongs to the caller and is often a local of the test.
    wizard.m_pRule = nullptr;
    return nResult;
  }
  // Messages are pumped after the press so that the page change is complete when the test looks at
  // the active page.
  static void Next(CRulesWizard& w) { w.PressButton(PSBTN_NEXT); AfxPumpMessages(); }
  static void Back(CRulesWizard& w) { w.PressButton(PSBTN_BACK); AfxPumpMessages(); }
  static void Finish(CRulesWizard& w) { w.PressButton(PSBTN_FINISH); AfxPumpMessages(); }
  // Clicks a check box or radio button on its box, at its left.
  static void Click(CWnd& page, int nId) {
    QWidget* w = page.GetDlgItem(nId)->GetQWidget();
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, QPoint(6, w->height() / 2));
    AfxPumpMessages();
  }
  static void SetText(CWnd& page, int nId, const char* text) { page.SetDlgItemText(nId, text); }
  static std::string GetText(CWnd& page, int nId) {
    CString s;
    page.GetDlgItemText(nId, s);
    return s.GetString();
  }
  // Back, Next and Finish: shown and enabled.
  static std::string Buttons(CRulesWizard& w) {
    std::string out;
    for (int nId : {ID_WIZBACK, ID_WIZNEXT, ID_WIZFINISH}) {
      CWnd* p = w.GetDlgItem(nId);
      // A button that is missing, hidden or disabled counts as 0. "010" thus means that Next alone
      // can be used.
      out += p && p->IsWindowVisible() && p->IsWindowEnabled() ? '1' : '0';
    }
    return out;
  }
  static BOOL Focused(CWnd& page, int nId) { return CWnd::GetFocus() == page.GetDlgItem(nId); }
};

// The pages by their members, so that each test lists the pages it hosts.
template <class T>
CPropertyPage* CRulesWizard::*Page(T* CRulesWizard::*member) {
  return reinterpret_cast<CPropertyPage* CRulesWizard::*>(member);
}

// Each case shows one connector and then clicks the other. In the third case the wizard holds 1
// and the rule 0: the page must show 0 and write the clicked 1 into the rule.
TEST_F(WizardPagesTest, ConnectorPageShowsAndStoresTheConnector) {
  OpenForm();
  CRuleNullValOb rule(CRuleOb::kIsNull, m_doc.get());
  const struct {
    const char* what;
    CRuleOb* pRule;
    int nWizard;
    int nShown;
  } cases[] = {
      {"the wizard's any", nullptr, 1, 1},
      {"the wizard's all", nullptr, 0, 0},
      {"the rule's own once it exists", &rule, 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    rule.SetConnector(0);
    // Starts at a value that is no connector, so a run that stops before the store fails the last
    // check.
    int nStored = -1;
    RunWizard({Page(&CRulesWizard::m_pConnector), Page(&CRulesWizard::m_pControls)}, c.pRule, [&](CRulesWizard& w) {
      CWizPgConnector& page = *w.m_pConnector;
      EXPECT_EQ(page.IsDlgButtonChecked(IDC_WIZCONN_OR), c.nShown == 1);
      EXPECT_EQ(page.IsDlgButtonChecked(IDC_WIZCONN_AND), c.nShown == 0);
      EXPECT_EQ(Buttons(w), "010");
      Back(w);
      EXPECT_EQ(w.GetActivePage(), &page) << "nothing before the connector";
      Click(page, c.nShown ? IDC_WIZCONN_AND : IDC_WIZCONN_OR);
      Next(w);
      EXPECT_EQ(w.GetActivePage(), w.m_pControls);
      nStored = c.pRule ? c.pRule->GetConnector() : w.m_nConnector;
    }, [&](CRulesWizard& w) { w.m_nConnector = c.nWizard; });
    // With the two values 0 and 1, this is the connector that was not shown at first.
    EXPECT_EQ(nStored, 1 - c.nShown);
  }
}

TEST_F(WizardPagesTest, ControlsPageOffersTheDataControlsButCheckBoxes) {
  Open({NewOb<CVwEdit, CTextBoxCtrl>("Zeta", 11, CRect(10, 10, 110, 34)),
        NewOb<CVwCheck, CCheckBoxCtrl>("Check1", 12, CRect(10, 40, 110, 64)),
        NewOb<CVwEdit, CTextBoxCtrl>("Alpha", 13, CRect(10, 70, 110, 94))});
  // First page (a new rule elsewhere): the wizard's control is chosen, and
  // Next stores the choice into the wizard.
  RunWizard({Page(&CRulesWizard::m_pControls), Page(&CRulesWizard::m_pAction)}, nullptr, [&](CRulesWizard& w) {
    CListBox& list = w.m_pControls->m_wndControls;
    // The check box is left out and the rest is sorted by name, so Alpha with id 13 is row 0 and
    // Zeta with id 11 is row 1, although Zeta was added first.
    ASSERT_EQ(list.GetCount(), 2);
    CString s;
    list.GetText(0, s);
    EXPECT_STREQ(s, "Alpha");
    list.GetText(1, s);
    EXPECT_STREQ(s, "Zeta");
    EXPECT_EQ(list.GetCurSel(), 1) << "the wizard's control";
    Shot(w, "wizard-controls");
    EXPECT_EQ(Buttons(w), "010") << "the first page";
    Back(w);
    EXPECT_EQ(w.GetActivePage(), w.m_pControls) << "the first page has no Back";
    list.SetCurSel(0);
    Next(w);
    EXPECT_EQ(w.GetControlId(), 13);
  }, [](CRulesWizard& w) { w.SetControlId(11); });
  // With a rule: its target is chosen; a new choice retargets it and
  // keeps a default message default, a typed one as typed.
  for (BOOL bTyped : {FALSE, TRUE}) {
    SCOPED_TRACE(bTyped ? "typed message" : "default message");
    CRuleNullValOb rule(CRuleOb::kIsNull, m_doc.get());
    // Id 13 is Alpha in row 0. Choosing row 1 retargets the rule to Zeta, id 11. The wizard then
    // ends by cancel, yet the rule keeps the new target, because Next writes straight into it.
    rule.SetTargetId(13);
    if (bTyped) rule.SetMessage("不可空白");
    else rule.SetDefaultMessage();
    RunWizard({Page(&CRulesWizard::m_pControls), Page(&CRulesWizard::m_pAction)}, &rule, [&](CRulesWizard& w) {
      CListBox& list = w.m_pControls->m_wndControls;
      EXPECT_EQ(list.GetCurSel(), 0);
      list.SetCurSel(1);
      Next(w);
    });
    EXPECT_EQ(rule.GetTargetId(), 11);
    EXPECT_EQ(rule.UsesDefaultMessage(), !bTyped);
    // The default message is built from the rule's text, so it has to name the new control. A
    // typed one must come through unchanged.
    EXPECT_STREQ(rule.GetMessage(), bTyped ? "不可空白" : Text(&rule).c_str());
  }
}

TEST_F(WizardPagesTest, ControlsPageWithoutControlsGoesNowhere) {
  Open({NewOb<CVwCheck, CCheckBoxCtrl>("Check1", 12, CRect(10, 40, 110, 64))});
  RunWizard({Page(&CRulesWizard::m_pControls), Page(&CRulesWizard::m_pAction)}, nullptr, [&](CRulesWizard& w) {
    EXPECT_EQ(w.m_pControls->m_wndControls.GetCount(), 0);
    EXPECT_EQ(Buttons(w), "000");
    // Next is pressed although it is disabled, and the page must hold its place without storing a
    // control id.
    Next(w);
    EXPECT_EQ(w.GetActivePage(), w.m_pControls);
    EXPECT_EQ(w.GetControlId(), 0);
  });
}

TEST_F(WizardPagesTest, ActionsPageRefusesNoActionAndStoresTheFlags) {
  OpenForm();
  CRuleNullValOb rule(CRuleOb::kIsNull, m_doc.get());
  rule.SetTargetId(11);
  rule.SetEventMask(CRuleItem::kInsert | CRuleItem::kUpdate | CRuleItem::kSelect | CRuleItem::kDelete);
  rule.SetDefaultMessage();
  const INT_PTR nResult = RunWizard(
      {Page(&CRulesWizard::m_pAction), Page(&CRulesWizard::m_pErrMessage), Page(&CRulesWizard::m_pSummary)}, &rule,
      [&](CRulesWizard& w) {
        CWizPgAction& page = *w.m_pAction;
        // All four boxes start ticked from the rule's mask and each click clears one, so the page
        // ends without an action.
        for (int nId : {IDC_WIZACT_INSERT, IDC_WIZACT_UPDATE, IDC_WIZACT_SELECT, IDC_WIZACT_DELETE}) {
          EXPECT_TRUE(page.IsDlgButtonChecked(nId));
          Click(page, nId);
        }
        Shot(w, "wizard-actions");
        EXPECT_EQ(Buttons(w), "100") << "no action: neither Next nor Finish";
        // Finish reached by other means is refused.
        ExpectMessageBox(IDOK, "指定要套用此規則的一或多個動作");
        // Called directly, because the disabled Finish button would not lead here. The page has to
        // check for itself.
        EXPECT_FALSE(page.OnWizardFinish());
        EXPECT_EQ(w.GetActivePage(), &page);
        EXPECT_TRUE(Focused(page, IDC_WIZACT_INSERT));
        // 15 is the mask of all four actions, so the cleared boxes have not been written into the
        // rule.
        EXPECT_EQ(rule.GetEventMask(), 15) << "nothing stored";
        Click(page, IDC_WIZACT_UPDATE);
        EXPECT_EQ(Buttons(w), "111");
        Click(page, IDC_WIZACT_DELETE);
        Next(w);
        EXPECT_EQ(w.GetActivePage(), w.m_pErrMessage);
        EXPECT_EQ(rule.GetEventMask(), CRuleItem::kUpdate | CRuleItem::kDelete);
        EXPECT_TRUE(rule.UsesDefaultMessage());
        // Going back loads the boxes from the rule again, so they show the two actions that Next
        // has stored.
        Back(w);
        EXPECT_EQ(w.GetActivePage(), &page);
        EXPECT_FALSE(page.IsDlgButtonChecked(IDC_WIZACT_INSERT));
        EXPECT_TRUE(page.IsDlgButtonChecked(IDC_WIZACT_UPDATE));
        Finish(w);
      });
  EXPECT_EQ(nResult, ID_WIZFINISH);
}

TEST_F(WizardPagesTest, ActionsPageGoesBackByValueKindAndSource) {
  // Builds the rule class that fits the type: the equal and not equal types take a value list, the
  // others passed here take a string rule. The source set on it decides which page Back leads to.
  auto list = [](int nType, int nSource) -> CRuleOb* {
    auto* p = nType == CRuleOb::kEqual || nType == CRuleOb::kNotEqual ? static_cast<CRuleOb*>(new CRuleListOb(nType))
                                                                      : static_cast<CRuleOb*>(new CRuleStringOb(nType));
    if (auto* pList = dynamic_cast<CRuleListOb*>(p)) pList->SetSource(nSource);
    if (auto* pString = dynamic_cast<CRuleStringOb*>(p)) pString->SetSource(nSource);
    return p;
  };
  const struct {
    std::function<CRuleOb*()> make;
    UINT nBack;
  } cases[] = {
      {[] { return new CRuleNullValOb(CRuleOb::kIsNotNull); }, IDD_WIZ_RULES},
      {[] { return new CRuleValueOb(CRuleOb::kLess); }, IDD_WIZ_SINGLE_VALUE},
      {[&] { return CRuleOb::GetTypeInfo(CRuleOb::kLengthEqual) ? list(CRuleOb::kEqual, 0) : nullptr; }, IDD_WIZ_VALUE_LIST},
      {[&] { return list(CRuleOb::kEqual, CRuleValueList::kSelect); }, IDD_WIZ_SELECT_STATEMENT},
      {[&] { return list(CRuleOb::kNotEqual, CRuleValueList::kColumnValues); }, IDD_WIZ_VALUE_OPTIONS},
      {[&] { return list(CRuleOb::kContains, CRuleValueList::kValues); }, IDD_WIZ_VALUE_LIST},
      {[&] { return list(CRuleOb::kEndsWith, CRuleValueList::kSelect); }, IDD_WIZ_SELECT_STATEMENT},
  };
  // BackTarget needs the rule alone, so no sheet is shown. A null rule has no value page and goes
  // back to the rules page; a list or string rule goes to the page of its source.
  for (const auto& c : cases) {
    std::unique_ptr<CRuleOb> rule(c.make());
    SCOPED_TRACE(rule->GetType());
    EXPECT_EQ(CWizPgAction::BackTarget(*rule), c.nBack);
  }
}

TEST_F(WizardPagesTest, HelpContextIsAnUnsignedDecimalOrNothing) {
  const struct {
    const char* text;
    bool ok;
    unsigned long value;
  } cases[] = {
      {"", true, 0},           {"12", true, 12},   {"4294967295", true, 4294967295ul},
      {"12x", false, 0},       {"x", false, 0},    {"-1", false, 0},
      {"4294967296", false, 0}, {"1 2", false, 0},
  };
  for (const auto& c : cases) {
    // Starting at 99 shows that a refused text sets the result to 0 and does not leave the old
    // number. 4294967295 is the highest value taken, and one more is refused even where unsigned
    // long is wider than 32 bits.
    unsigned long n = 99;
    EXPECT_EQ(CWizPgErrMessage::ParseHelpContext(c.text, n) != FALSE, c.ok) << c.text;
    EXPECT_EQ(n, c.ok ? c.value : 0ul) << c.text;
  }
}

TEST_F(WizardPagesTest, ErrorMessagePageKeepsADefaultMessageDefault) {
  OpenForm();
  // The text typed (null: the proposed one kept); an emptied message is
  // the default again, not an empty box in the user program.
  for (const char* typed : {static_cast<const char*>(nullptr), "太小了", "", "  "}) {
    SCOPED_TRACE(typed ? typed : "proposed");
    // Null, an empty text and blanks all count as nothing typed. Looking at the first character is
    // enough for the four texts used here.
    const bool bTyped = typed && *typed && *typed != ' ';
    CRuleValueOb rule(CRuleOb::kGreater, m_doc.get());
    rule.SetTargetId(11);
    rule.SetValue("5");
    rule.SetDefaultMessage();
    rule.SetHelpContext(7);
    const std::string proposed = rule.GetMessage().GetString();
    RunWizard({Page(&CRulesWizard::m_pErrMessage), Page(&CRulesWizard::m_pSummary)}, &rule, [&](CRulesWizard& w) {
      CWizPgErrMessage& page = *w.m_pErrMessage;
      EXPECT_EQ(GetText(page, IDC_WIZMSG_TEXT), proposed);
      EXPECT_EQ(GetText(page, IDC_WIZMSG_HELP_CONTEXT), "7");
      EXPECT_EQ(Buttons(w), "111");
      SetText(page, IDC_WIZMSG_HELP_FILE, "rules.hlp");
      // The message text and help file are changed together with the wrong number. The number
      // makes the page refuse Next, and the rule still has its help context 7.
      SetText(page, IDC_WIZMSG_HELP_CONTEXT, "12x");
      if (typed) SetText(page, IDC_WIZMSG_TEXT, typed);
      ExpectMessageBox(IDOK, "您必須輸入正數作為說明環境定義");
      Next(w);
      EXPECT_EQ(w.GetActivePage(), &page);
      EXPECT_TRUE(Focused(page, IDC_WIZMSG_HELP_CONTEXT));
      EXPECT_EQ(rule.GetHelpContext(), 7) << "nothing stored";
      // An empty help context is valid and is stored as 0, as checked after the run.
      SetText(page, IDC_WIZMSG_HELP_CONTEXT, "");
      Next(w);
      EXPECT_EQ(w.GetActivePage(), w.m_pSummary);
      Shot(w, "wizard-summary");
      EXPECT_EQ(GetText(*w.m_pSummary, IDC_WIZSUM_TEXT), [&] {
        CString s;
        rule.GetDescription(s);
        return std::string(s.GetString());
      }());
      Back(w);
      EXPECT_EQ(w.GetActivePage(), &page);
      Shot(w, "wizard-message");
    });
    EXPECT_EQ(rule.GetHelpContext(), 0);
    EXPECT_STREQ(rule.GetHelpFile(), "rules.hlp");
    EXPECT_EQ(rule.UsesDefaultMessage(), !bTyped);
    // A later change of the value changes a default message too.
    rule.SetValue("9");
    // Renewing the message for the value 9 gives a text that differs from the one proposed for 5.
    // A message wrongly stored as typed would skip this and still name 5.
    if (rule.UsesDefaultMessage()) rule.SetDefaultMessage();
    EXPECT_EQ(std::string(rule.GetMessage().GetString()), bTyped ? "太小了" : Text(&rule));
    EXPECT_EQ(std::string(rule.GetMessage().GetString()) == proposed, false);
  }
}

TEST_F(WizardPagesTest, SummaryPageFinishesTheRuleAsItIs) {
  OpenForm();
  CRuleNullValOb rule(CRuleOb::kIsNotNull, m_doc.get());
  rule.SetTargetId(12);
  rule.SetDefaultMessage();
  // The error message page is placed behind the summary on purpose: Next then has a page it could
  // go to, and staying put is the summary's own doing.
  const INT_PTR nResult = RunWizard({Page(&CRulesWizard::m_pSummary), Page(&CRulesWizard::m_pErrMessage)}, &rule,
                                    [&](CRulesWizard& w) {
                                      CString s;
                                      rule.GetDescription(s);
                                      // The summary shows the rule's description, built from the
                                      // same rule the test holds, so both texts must be equal.
                                      EXPECT_EQ(GetText(*w.m_pSummary, IDC_WIZSUM_TEXT), s.GetString());
                                      EXPECT_EQ(Buttons(w), "101");
                                      Next(w);
                                      EXPECT_EQ(w.GetActivePage(), w.m_pSummary) << "nothing after the summary";
                                      Finish(w);
                                    });
  EXPECT_EQ(nResult, ID_WIZFINISH);
}

}  // namespace wizpagestest
