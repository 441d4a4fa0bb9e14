// Rules that ask the database, on every engine: SELECT look-ups of list
// and text rules, a column's existing values, expressions the server
// evaluates, a bound section of the form's own package, and failed
// look-ups (shown once, rule failed, statement released).
#include <memory>
#include <string>

#include "formmodel/RuleListOb.h"
#include "formmodel/RuleStringOb.h"
#include "formmodel/RuleValBetweenOb.h"
#include "formmodel/RuleValueOb.h"
#include "formmodel/SelectValues.h"
#include "formmodel/Table.h"
#include "runtime/RuleLookup.h"
#include "tests/foundations/KoltComponentSupport.h"
#include "tests/runtime/RuleTestSupport.h"

namespace ruletest {
namespace rule_lookup_test {

using koltcomponent::Engine;

// Runs each test against one engine's real database while the form and its view are fakes. A test
// describes a table with UsePrimaryTable, puts a value in control 1 with Control, builds a rule
// aimed at that control with Make and judges it with Holds. The rules reach the server through
// m_conn, which the base class provides.
class RuleLookupTest : public koltcomponent::ComponentTest {
protected:
  void SetUp() override {
    ComponentTest::SetUp();
    // A skip or fatal failure in the base SetUp returns only from that call, so it has to be
    // tested here before the connection is used.
    if (IsSkipped() || HasFatalFailure()) return;
    ResetMessageBoxes();
    // A box that no test announced with ExpectMessageBox becomes a test failure.
    SetUnexpectedMessageBoxHandler([](const std::string& problem) { ADD_FAILURE() << problem; });
    RulesRegisterClasses();
    FormModelSetHost(&m_host);
    CRuleEngine::Install();
    Exec("CREATE TABLE " + q("ITEMS") + " (CODE CHAR(5), QTY INTEGER, DAY DATE)");
    Exec("CREATE TABLE " + q("NOROWS") + " (CODE CHAR(5))");
    Exec("INSERT INTO " + q("ITEMS") + " VALUES ('A', 1, '2020-01-01')");
    Exec("INSERT INTO " + q("ITEMS") + " VALUES ('B', 2, '2020-06-30')");
    Exec("INSERT INTO " + q("ITEMS") + " VALUES ('C', 3, '2020-12-31')");
    // Committed so that the tables and rows survive the rollbacks some tests do after a refused
    // statement.
    Commit();
    m_form = std::make_unique<CFakeForm>();
    // Needs both the form and the committed table, because the server describes the columns.
    UsePrimaryTable("ITEMS");
  }
  void TearDown() override {
    // The form's column wrappers go before the component counts its objects.
    m_form.reset();
    // The checker and the host are set outside the fixture, so they are taken back here. The host
    // points at m_host, which dies with this object.
    RuleSetChecker(nullptr);
    FormModelSetHost(nullptr);
    // An announced box that never appeared is still pending. This has to be counted before the
    // reset further down.
    EXPECT_EQ(PendingMessageBoxes(), 0u);
    SetUnexpectedMessageBoxHandler(nullptr);
    ResetMessageBoxes();
    ComponentTest::TearDown();
  }

  // The panel's one table, described by the server, and control 1 ("F")
  // bound to its column nColumn (-1: unbound) holding value.
  void UsePrimaryTable(const std::string& name) {
    // The statement is prepared but not executed: its column descriptions are all the table needs.
    auto* pTable = new CTable;
    pTable->SetOwner(m_owner.c_str());
    pTable->SetName(name.c_str());
    auto s = NewStatement("SELECT * FROM " + q(name));
    koltcomponent::Outcome prepared = koltcomponent::Take(s->Prepare());
    ASSERT_FALSE(prepared.error) << prepared;
    pTable->SetColumns(s->GetColumnsChecked());
    CPanelAttributes& panel = m_form->m_panel;
    // Index 0 is taken each time because the list shrinks. The removed table is deleted by hand,
    // and once the list is empty the new table gets index 0, the one Control binds to.
    while (panel.GetTableCount()) {
      CTable* pOld = panel.GetTableAt(0);
      panel.RemoveTable(pOld);
      delete pOld;
    }
    panel.AddTable(pTable);
    panel.SetPrimaryTable(pTable);
  }
  void Control(int nColumn, const std::string& value) {
    auto* pCtrl = new CTextBoxCtrl;
    // The binding is a table index and a column index, both from zero: in ITEMS 0 is CODE, 1 is
    // QTY and 2 is DAY.
    if (nColumn >= 0) pCtrl->GetRecord().SetColumnBinding(CColumnBinding{0, nColumn});
    m_form->m_view.Add(1, "F", pCtrl, value);
  }
  // Only list and text rules take the values and the source. For other rule types that branch is
  // not compiled and the arguments are ignored, so their values are set by the test itself.
  template <class Rule>
  std::unique_ptr<Rule> Make(int nType, std::initializer_list<std::string> values = {}, int nSource = 0) {
    auto p = std::make_unique<Rule>(nType, m_form.get());
    p->SetTargetId(1);
    CStringArray array;
    for (const std::string& v : values) array.Add(v.c_str());
    if constexpr (std::is_same_v<Rule, CRuleListOb> || std::is_same_v<Rule, CRuleStringOb>) {
      p->SetValues(array);
      p->SetSource(nSource);
    }
    return p;
  }
  // Besides the result, this checks what must be true after every check: a failed rule adds
  // exactly one entry, a rule that holds adds none, and the busy count is back at 0 even when the
  // look-up failed.
  template <class Rule>
  bool Holds(Rule& rule) {
    CObArray failures;
    BOOL b = rule.Check(CRuleOb::kUpdate, &m_form->m_view, &m_conn, &failures);
    EXPECT_EQ(failures.GetSize(), b ? 0 : 1);
    EXPECT_EQ(m_form->m_view.m_nBusy, 0);
    return b != FALSE;
  }

  CFormModelServices m_host;
  std::unique_ptr<CFakeForm> m_form;
};

TEST_P(RuleLookupTest, SelectResultsAreTheCandidates) {
  const std::string select = "SELECT CODE FROM " + q("ITEMS");
  // The largest QTY is 3, so this gives no rows. Without candidates an equal rule fails and a
  // not-equal rule holds.
  const std::string none = select + " WHERE QTY > 10";
  struct Row {
    int type;
    std::string sql;
    const char* value;
    bool holds;
  } rows[] = {
      {CRuleOb::kEqual, select, "B", true},    {CRuleOb::kEqual, select, "Z", false},
      {CRuleOb::kNotEqual, select, "Z", true}, {CRuleOb::kNotEqual, select, "C", false},
      {CRuleOb::kEqual, none, "A", false},     {CRuleOb::kNotEqual, none, "A", true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.type << " " << r.sql << " / " << r.value);
    Control(-1, r.value);
    EXPECT_EQ(Holds(*Make<CRuleListOb>(r.type, {r.sql}, CRuleValueList::kSelect)), r.holds);
  }
  // Text rules take the results as they come (a CHAR result keeps its blanks).
  const std::string numbers = "SELECT QTY FROM " + q("ITEMS");
  // The candidates are 1, 2 and 3. The text starts with 2, and one match is enough, but it ends
  // with none of them.
  Control(-1, "2x");
  EXPECT_TRUE(Holds(*Make<CRuleStringOb>(CRuleOb::kStartsWith, {numbers}, CRuleValueList::kSelect)));
  EXPECT_FALSE(Holds(*Make<CRuleStringOb>(CRuleOb::kEndsWith, {numbers}, CRuleValueList::kSelect)));
}

TEST_P(RuleLookupTest, EveryColumnOfEveryRowInOrder) {
  CStringArray values;
  CString strFailure;
  ASSERT_TRUE(CRuleLookup::Run(m_conn, ("SELECT CODE, QTY FROM " + q("ITEMS") + " ORDER BY QTY").c_str(), values,
                               nullptr, nullptr, strFailure));
  // Three rows of two columns, stored row by row.
  ASSERT_EQ(values.GetSize(), 6);
  std::string joined;
  // Trimmed because an engine may pad CHAR(5) with blanks.
  for (const CString& v : values) joined += CString(v).Trim().str() + ",";
  EXPECT_EQ(joined, "A,1,B,2,C,3,");
  values.RemoveAll();
  // The final TRUE keeps only the first column, so three rows give three values instead of six.
  ASSERT_TRUE(CRuleLookup::Run(m_conn, ("SELECT CODE, QTY FROM " + q("ITEMS")).c_str(), values, nullptr, nullptr,
                               strFailure, TRUE));
  EXPECT_EQ(values.GetSize(), 3);
}

TEST_P(RuleLookupTest, SelectValuesToArrayAppendsRowsAndHandsBackFailures) {
  const std::string ordered = "SELECT CODE, QTY FROM " + q("ITEMS") + " ORDER BY QTY";
  for (BOOL bFirst : {FALSE, TRUE}) {
    CStringArray values;
    values.Add("kept");
    // Starts as a real object, so the null check after the call proves that the call cleared it.
    std::unique_ptr<IASqlStatus> status(new IASqlStatus);
    std::unique_ptr<IAError> error = SelectValuesToArray(m_conn, ordered.c_str(), values, status, bFirst);
    EXPECT_EQ(error, nullptr);
    EXPECT_EQ(status, nullptr);
    std::string joined;
    for (const CString& v : values) joined += CString(v).Trim().str() + ",";
    EXPECT_EQ(joined, bFirst ? "kept,A,B,C," : "kept,A,1,B,2,C,3,");
  }
  // A statement the server refuses: the error object comes back to the
  // caller, unshown, and nothing is appended.
  CStringArray values;
  std::unique_ptr<IASqlStatus> status;
  std::unique_ptr<IAError> error =
      SelectValuesToArray(m_conn, ("SELECT NOPE FROM " + q("ITEMS")).c_str(), values, status, FALSE);
  ASSERT_NE(error, nullptr);
  EXPECT_TRUE(error->GetIsError());
  EXPECT_EQ(status, nullptr);
  EXPECT_TRUE(ShownMessageBoxes().empty());
  EXPECT_EQ(values.GetSize(), 0);
  error.reset();
  status.reset();
  // Postgres refuses further statements in a transaction after an error, so the next SELECT needs
  // this rollback first.
  koltcomponent::Take(m_conn.Rollback());
  // No rows is not an error: the call returns null and appends nothing.
  EXPECT_EQ(SelectValuesToArray(m_conn, ("SELECT CODE FROM " + q("NOROWS")).c_str(), values, status, TRUE), nullptr);
  EXPECT_EQ(values.GetSize(), 0);
}

TEST_P(RuleLookupTest, ExistingValuesOfTheBoundColumn) {
  auto rule = Make<CRuleListOb>(CRuleOb::kEqual, {}, CRuleValueList::kColumnValues);
  Control(0, "C");
  CString s;
  // The rule was made before the control was bound. Both names are found through the control's
  // binding at the time of the call.
  rule->GetTableName(s);
  EXPECT_EQ(s, (m_owner + ".ITEMS").c_str());
  rule->GetColumnName(s);
  EXPECT_EQ(s, "CODE");
  EXPECT_TRUE(Holds(*rule));
  Control(0, "Q");
  EXPECT_FALSE(Holds(*rule));
}

// The column's values as the server gives them (1.50, a DECIMAL's scale)
// against values typed without the trailing zeros, or with grouping on an
// INTEGER column: equal by type, as a single-value rule finds them.
TEST_P(RuleLookupTest, ExistingValuesCompareByTheColumnsType) {
  Exec("CREATE TABLE " + q("PRICES") + " (P DECIMAL(10,2), N INTEGER)");
  Exec("INSERT INTO " + q("PRICES") + " VALUES (1.5, 1000)");
  Exec("INSERT INTO " + q("PRICES") + " VALUES (-2.5, 7)");
  Commit();
  // Describes the new table so that column 0 is compared as DECIMAL and column 1 as INTEGER.
  UsePrimaryTable("PRICES");
  const struct {
    int column;
    const char* typed;
    bool found;
  } cases[] = {{0, "1.5", true}, {0, "-2.50", true}, {0, "1.500", true}, {0, "1.51", false},
               {1, "1,000", true}, {1, "1000.0", true}, {1, "1001", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    Control(c.column, c.typed);
    EXPECT_EQ(Holds(*Make<CRuleListOb>(CRuleOb::kEqual, {}, CRuleValueList::kColumnValues)), c.found);
    // The not-equal rule must give the opposite answer for the same input, so a typed 1.5 that
    // matches 1.50 makes it fail.
    EXPECT_EQ(Holds(*Make<CRuleListOb>(CRuleOb::kNotEqual, {}, CRuleValueList::kColumnValues)), !c.found);
  }
}

TEST_P(RuleLookupTest, ExpressionsTheServerEvaluates) {
  // A written list entry flagged as an expression is replaced by its value.
  Control(-1, "Q");
  auto list = Make<CRuleListOb>(CRuleOb::kEqual, {"A", "'Q'"});
  // Index 1 is the second entry. The server evaluates the quoted literal to Q, which matches the
  // control, while entry 0 stays plain text.
  list->SetSpecialRegister(1, TRUE);
  EXPECT_TRUE(Holds(*list));
  // Typed comparison with the server's date.
  Control(2, "2000-01-01");
  auto value = Make<CRuleValueOb>(CRuleOb::kLess);
  value->SetValue("CURRENT DATE");
  value->SetSpecialRegister(TRUE);
  EXPECT_TRUE(Holds(*value));
  value->SetType(CRuleOb::kGreater);
  EXPECT_FALSE(Holds(*value));
  auto between = Make<CRuleValBetweenOb>(CRuleOb::kBetween);
  // Only the upper bound is an expression. The lower one is a typed date in another notation, and
  // 2000-01-01 lies after it.
  between->SetLowValue("01/01/1999");
  between->SetHighValue("CURRENT DATE");
  between->SetHighSpecialRegister(TRUE);
  EXPECT_TRUE(Holds(*between));

  // On an empty primary table no value comes back: every such rule fails,
  // also the not-equal list rule that would otherwise hold.
  UsePrimaryTable("NOROWS");
  Control(-1, "Z");
  auto notEqual = Make<CRuleListOb>(CRuleOb::kNotEqual, {"A", "'Q'"});
  notEqual->SetSpecialRegister(1, TRUE);
  EXPECT_FALSE(Holds(*notEqual));
  // These are the rule objects that held or were judged above. They now fail because the primary
  // table is looked up at each check, not when the rule is made.
  EXPECT_FALSE(Holds(*between));
  EXPECT_FALSE(Holds(*value));
}

TEST_P(RuleLookupTest, FailedLookUpsShowTheServersMessageOnceAndFail) {
  Control(-1, "A");
  ExpectMessageBox(IDOK);
  // Not-equal is chosen on purpose: it holds on an empty result, so failing here shows that a
  // refused statement is not treated as one without rows.
  EXPECT_FALSE(Holds(*Make<CRuleListOb>(CRuleOb::kNotEqual, {"SELECT NOPE FROM " + q("ITEMS")},
                                        CRuleValueList::kSelect)));
  EXPECT_EQ(ShownMessageBoxes().size(), 1u);
  ExpectMessageBox(IDOK);
  EXPECT_FALSE(Holds(*Make<CRuleStringOb>(CRuleOb::kContains, {"SELECT CODE FROM " + q("MISSING")},
                                          CRuleValueList::kSelect)));
  EXPECT_EQ(m_form->m_view.m_nFocus, 1);
  // The connection still works afterwards.
  koltcomponent::Take(m_conn.Rollback());
  EXPECT_TRUE(Holds(*Make<CRuleListOb>(CRuleOb::kEqual, {"SELECT CODE FROM " + q("ITEMS")},
                                       CRuleValueList::kSelect)));
}

TEST_P(RuleLookupTest, BoundSectionOfTheFormsPackage) {
  const std::string collection = m_owner;
  {
    IAPackages packages(m_conn.Packages(KoltMissingArg()));
    IAPackage package(packages.Add());
    package.SetCollection(collection.c_str());
    package.SetPackageName("RULEPKG");
    package.SetConsistencyToken(CRuleLookup::kProductConsistencyToken);
    package.SetOwner(m_owner.c_str());
    package.SetBindOption8(2);
    IAStatements statements(package.Statements(KoltMissingArg()));
    IAStatement s(statements.Add());
    // Leaves B and C, while the text stored in the rule below also finds A. The difference shows
    // which statement ran.
    s.SetSqlText(("SELECT CODE FROM " + q("ITEMS") + " WHERE QTY > 1").c_str());
    // Has to match the section number set on the rule below.
    s.SetSectionNumber(3);
    koltcomponent::Outcome bound = koltcomponent::Take(package.Bind(FALSE, FALSE));
    ASSERT_FALSE(bound.error) << bound;
  }
  Commit();
  // The rule finds its package through the panel, so collection and name must equal those bound
  // above.
  m_form->m_panel.m_strPackageCollection = collection.c_str();
  m_form->m_panel.m_strPackageName = "RULEPKG";
  // The stored text would find A; the section does not.
  auto rule = Make<CRuleListOb>(CRuleOb::kEqual, {"SELECT CODE FROM " + q("ITEMS")}, CRuleValueList::kSelect);
  // With this flag the rule runs the bound section in place of its own text.
  rule->SetStaticStatement(TRUE);
  rule->SetSection(3);
  Control(-1, "A");
  EXPECT_FALSE(Holds(*rule));
  Control(-1, "C");
  EXPECT_TRUE(Holds(*rule));
}

// Every test above runs once for each engine listed here, and the engine's name becomes part of
// the test name.
INSTANTIATE_TEST_SUITE_P(Engines, RuleLookupTest, testing::Values(Engine::Sqlite, Engine::Postgres),
                         koltcomponent::EngineName);

}  // namespace ruletest

}  // namespace rule_lookup_test
