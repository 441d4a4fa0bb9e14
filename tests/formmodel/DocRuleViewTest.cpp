// The form document as its validation rules see it in the designer: the
// names of its controls in the rules' texts, their descriptors and which
// of them show a value.
#include <memory>

#include "FormModelTestSupport.h"
#include "designer/VwObs.h"
#include "formmodel/RuleLengthOb.h"
#include "formmodel/RuleView.h"
#include "formmodel/VyrDoc.h"

namespace doc_rule_view_test {

using namespace vyr;

class DocRuleViewTest : public FormModelTest {
protected:
  void SetUp() override {
    FormModelTest::SetUp();
    InitDesignerForms();
    Add(new CVwEdit, "AMOUNT", 1);
    Add(new CVwCheck, "PAID", 2);
    Add(new CVwBtn, "SAVE", 3);
    m_doc.GetRuleGroup().SetOwner(&m_doc);
  }
  void Add(CCorvelOb* pOb, const char* name, int nId) {
    pOb->SetCode(name, -1);
    GetObjectCtrl(pOb)->SetControlID(nId);
    m_doc.AddOb(pOb);
  }
  CVyrDoc m_doc;
};

TEST_F(DocRuleViewTest, RulesNameTheirControlAndFindItsDescriptor) {
  IRuleView* pView = m_doc.GetRuleView();
  ASSERT_NE(pView, nullptr);
  EXPECT_EQ(pView, m_doc.GetRuleView()) << "one view for the form's life";
  const struct {
    int nId;
    const char* name;
    bool bDataBound;
  } cases[] = {{1, "AMOUNT", true}, {2, "PAID", true}, {3, "SAVE", false}, {9, "", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.nId);
    CRuleLengthOb rule(CRuleOb::kLengthLess, &m_doc);
    rule.SetTargetId(c.nId);
    CString strName;
    rule.GetControlName(strName);
    EXPECT_EQ(strName, c.name);
    EXPECT_EQ(pView->IsDataBoundObject(c.nId) != FALSE, c.bDataBound);
    CCorvelOb* pOb = m_doc.FindObjectByCtrlId(c.nId);
    EXPECT_EQ(pView->GetObjectCtrl(c.nId), pOb ? GetObjectCtrl(pOb) : nullptr);
    EXPECT_EQ(rule.GetRuleType(), CRuleOb::kLengthLess);
    // The default message and the value page's prompt carry the name.
    CString strText, strLabel;
    rule.GetText(strText);
    rule.GetValueLabel(strLabel);
    if (*c.name) {
      EXPECT_NE(strText.Find(c.name), -1) << strText.GetString();
      EXPECT_NE(strLabel.Find(c.name), -1) << strLabel.GetString();
    }
    // No control here is bound to a column.
    std::unique_ptr<IAColumn> pColumn(rule.GetColumnObject());
    EXPECT_EQ(pColumn, nullptr);
  }
}

}  // namespace doc_rule_view_test
