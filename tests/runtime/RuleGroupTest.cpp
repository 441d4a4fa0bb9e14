// The rule tree: all/any groups nested, events, the failures collected,
// deep copies, and the pending search text shared by one whole check.
#include <string>

#include "com/OleVariant.h"
#include "formmodel/RuleDataTypeOb.h"
#include "formmodel/RuleGroup.h"
#include "formmodel/RuleNullValOb.h"
#include "formmodel/RuleValueOb.h"
#include "tests/runtime/RuleTestSupport.h"

namespace ruletest {
namespace rule_group_test {

class RuleGroupTest : public RuleTest {
protected:
  // An "is NULL" rule on its own control, named after it; it holds while
  // the control holds "-".
  CRuleNullValOb* NullRule(int nId, const std::string& name, int nMask = 15) {
    m_form.m_view.Add(nId, name, nullptr, "x");
    auto* p = new CRuleNullValOb(CRuleOb::kIsNull, &m_form);
    p->SetTargetId(nId);
    p->SetEventMask(nMask);
    return p;
  }
  static std::string Names(const CObArray& failures, CFakeRuleView& view) {
    std::string out;
    for (CObject* p : failures) {
      CString s;
      static_cast<CRuleOb*>(p)->GetFieldName(s);
      out += (out.empty() ? "" : " ") + s.str();
    }
    return out;
  }
};

TEST_F(RuleGroupTest, NestedAllAndAnyGroupsWithEvents) {
  // D and ((A and B) or C); D applies to inserts only.
  CRuleGroup root;
  root.AddItem(NullRule(4, "D", CRuleOb::kInsert));
  auto* pAny = new CRuleGroup;
  pAny->SetConnector(CRuleGroup::kAny);
  auto* pAll = new CRuleGroup;
  pAll->AddItem(NullRule(1, "A"));
  pAll->AddItem(NullRule(2, "B"));
  pAny->AddItem(pAll);
  pAny->AddItem(NullRule(3, "C"));
  root.AddItem(pAny);

  struct Row {
    int nEvent;
    bool a, b, c, d;
    bool holds;
    const char* failures;
  } rows[] = {
      {1, 1, 1, 1, 1, true, ""},      {1, 1, 1, 0, 1, true, ""},      {1, 1, 0, 1, 1, true, ""},
      {1, 0, 1, 1, 1, true, ""},      {1, 0, 0, 1, 1, true, ""},      {1, 1, 0, 0, 1, false, "B C"},
      {1, 0, 1, 0, 1, false, "A C"},  {1, 0, 0, 0, 1, false, "A C"},  {1, 1, 1, 1, 0, false, "D"},
      {1, 0, 0, 0, 0, false, "D"},    {2, 1, 1, 1, 0, true, ""},      {2, 0, 0, 0, 0, false, "A C"},
      {2, 1, 1, 0, 0, true, ""},      {4, 0, 1, 1, 0, true, ""},      {8, 1, 0, 0, 0, false, "B C"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << "event " << r.nEvent << " A" << r.a << " B" << r.b << " C" << r.c << " D"
                                    << r.d);
    CFakeRuleView& view = m_form.m_view;
    view.SetValue(1, r.a ? "-" : "x");
    view.SetValue(2, r.b ? "-" : "x");
    view.SetValue(3, r.c ? "-" : "x");
    view.SetValue(4, r.d ? "-" : "x");
    CObArray failures;
    failures.Add(nullptr);  // the caller's entries stay
    EXPECT_EQ(root.Check(r.nEvent, &view, nullptr, &failures) != FALSE, r.holds);
    ASSERT_GE(failures.GetSize(), 1);
    EXPECT_EQ(failures[0], nullptr);
    failures.RemoveAt(0);
    EXPECT_EQ(Names(failures, view), r.failures);
  }
}

TEST_F(RuleGroupTest, EmptyGroupsHoldAndAnyReportsEveryFailure) {
  for (int nConnector : {0, 1}) {
    CRuleGroup empty;
    empty.SetConnector(nConnector);
    CObArray failures;
    EXPECT_TRUE(empty.Check(1, &m_form.m_view, nullptr, &failures));
    EXPECT_EQ(failures.GetSize(), 0);
  }
  // Every connector other than 0 asks for any condition.
  for (int nConnector : {1, 2, -1}) {
    SCOPED_TRACE(nConnector);
    CRuleGroup any;
    any.SetConnector(nConnector);
    for (int i = 1; i <= 3; ++i) any.AddItem(NullRule(i, "R" + std::to_string(i)));
    CObArray failures;
    m_form.m_view.SetValue(2, "x");
    EXPECT_FALSE(any.Check(1, &m_form.m_view, nullptr, &failures));
    EXPECT_EQ(Names(failures, m_form.m_view), "R1 R2 R3");
    m_form.m_view.SetValue(2, "-");
    failures.RemoveAll();
    EXPECT_TRUE(any.Check(1, &m_form.m_view, nullptr, &failures));
    EXPECT_EQ(failures.GetSize(), 0);
  }
}

// Items may judge different controls: no typed value stands for a group,
// whatever the order of its items and its connector.
TEST_F(RuleGroupTest, AGroupCheckGivesNoTypedValue) {
  m_form.m_view.Add(5, "N", new CTypedTextBoxCtrl(496), "42");
  for (int nConnector : {0, 1}) {
    for (bool bTypedLast : {false, true}) {
      SCOPED_TRACE(testing::Message() << "connector " << nConnector << " typed last " << bTypedLast);
      auto* pTyped = new CRuleDataTypeOb(CRuleOb::kInteger, &m_form);
      pTyped->SetTargetId(5);
      CRuleGroup group;
      group.SetConnector(nConnector);
      if (bTypedLast) group.AddItem(NullRule(1, "A"));
      group.AddItem(pTyped);
      if (!bTypedLast) group.AddItem(NullRule(1, "A"));
      m_form.m_view.SetValue(1, "-");
      COleVariant value(LONG(7), VT_I4);
      CObArray failures;
      EXPECT_TRUE(group.Check(1, &m_form.m_view, nullptr, &failures, &value));
      EXPECT_EQ(value.vt, VT_EMPTY);
    }
  }
}

TEST_F(RuleGroupTest, TextsAndAppliesTo) {
  CRuleGroup group;
  CString s;
  group.GetText(s);
  EXPECT_EQ(s, "所有條件...");
  group.SetConnector(CRuleGroup::kAny);
  group.GetText(s);
  EXPECT_EQ(s, "任何條件...");
  group.SetConnector(7);
  group.GetText(s);
  EXPECT_EQ(s, "");
  auto* pInner = new CRuleGroup;
  pInner->AddItem(NullRule(9, "N"));
  group.AddItem(pInner);
  EXPECT_TRUE(group.AppliesTo(9));
  EXPECT_FALSE(group.AppliesTo(8));
}

TEST_F(RuleGroupTest, DeepCopyOwnsItsItemsAndKeepsTheDefaultMessageFlag) {
  CRuleGroup source;
  source.SetConnector(CRuleGroup::kAny);
  CRuleNullValOb* pRule = NullRule(1, "A", CRuleOb::kUpdate);
  pRule->SetMessage("A 必須是 NULL。");  // typed equal to the default message
  EXPECT_TRUE(pRule->UsesDefaultMessage());
  pRule->SetHelpContext(77);
  pRule->SetStaticStatement(TRUE);
  pRule->SetSection(5);
  pRule->SetFieldName("Own");
  auto* pInner = new CRuleGroup;
  auto* pValue = new CRuleValueOb(CRuleOb::kGreater, &m_form);
  pValue->SetValue("10");
  pValue->SetMessage("custom");
  pInner->AddItem(pValue);
  source.AddItem(pRule);
  source.AddItem(pInner);

  CRuleGroup copy;
  copy.AddItem(NullRule(2, "old"));
  copy = source;
  ASSERT_EQ(copy.GetItems().GetSize(), 2);
  EXPECT_EQ(copy.GetConnector(), CRuleGroup::kAny);
  auto* pRuleCopy = DYNAMIC_DOWNCAST(CRuleNullValOb, copy.GetItems()[0]);
  ASSERT_NE(pRuleCopy, nullptr);
  EXPECT_NE(pRuleCopy, pRule);
  EXPECT_EQ(pRuleCopy->GetType(), CRuleOb::kIsNull);
  EXPECT_EQ(pRuleCopy->GetTargetId(), 1);
  EXPECT_EQ(pRuleCopy->GetEventMask(), CRuleOb::kUpdate);
  EXPECT_EQ(pRuleCopy->GetHelpContext(), 77);
  EXPECT_TRUE(pRuleCopy->IsStaticStatement());
  EXPECT_EQ(pRuleCopy->GetSection(), 5);
  EXPECT_EQ(pRuleCopy->GetOwnFieldName(), "");  // not copied
  // The source's default message had the field name "Own"; its message is
  // another text, so neither counts as default now.
  EXPECT_FALSE(pRuleCopy->UsesDefaultMessage());
  EXPECT_FALSE(pRule->UsesDefaultMessage());
  auto* pInnerCopy = DYNAMIC_DOWNCAST(CRuleGroup, copy.GetItems()[1]);
  ASSERT_NE(pInnerCopy, nullptr);
  auto* pValueCopy = DYNAMIC_DOWNCAST(CRuleValueOb, pInnerCopy->GetItems()[0]);
  ASSERT_NE(pValueCopy, nullptr);
  EXPECT_NE(pValueCopy, pValue);
  EXPECT_EQ(pValueCopy->GetValue(), "10");
  EXPECT_EQ(pValueCopy->GetMessage(), "custom");

  // Emptying by count hands the items back without deleting them.
  CObject* pTaken = copy.GetItems()[0];
  copy.SetItemCount(0);
  EXPECT_TRUE(copy.IsEmpty());
  delete pTaken;
  delete pInnerCopy;
}

TEST_F(RuleGroupTest, PendingSearchTextServesTheWholeCheckThenIsCleared) {
  // Two rules on one control: both must see the search text "-".
  CRuleGroup root;
  root.AddItem(NullRule(1, "A"));
  root.AddItem(NullRule(1, "A"));
  m_form.m_view.SetValue(1, "typed");
  m_form.m_view.m_controls[1].search = "-";
  CObArray failures;
  EXPECT_TRUE(root.Check(CRuleOb::kSelect, &m_form.m_view, nullptr, &failures));
  EXPECT_EQ(m_form.m_view.m_controls[1].search, "");
  // The next check reads the control again.
  EXPECT_FALSE(root.Check(CRuleOb::kSelect, &m_form.m_view, nullptr, &failures));
}

}  // namespace ruletest

}  // namespace rule_group_test
