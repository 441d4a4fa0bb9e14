// The validation rules dialog on a designer surface: the tree it builds
// from the form's groups and rules, its buttons, new groups and rules,
// deleting, moving rules by dragging them with the mouse, and what OK and
// Cancel leave in the document; the view's Validation rules command.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "afx/MemFile.h"
#include "designerwizards/RulesWizard.h"
#include "designerwizards/ValidationRulesDlg.h"
#include "designerwizards/WizPgControls.h"
#include "designerwizards/WizPgRules.h"
#include "formmodel/ActionBtnCtrl.h"
#include "formmodel/FormStoreScope.h"
#include "formmodel/RuleGroup.h"
#include "formmodel/RuleListOb.h"
#include "formmodel/RuleNullValOb.h"
#include "formmodel/RuleValueOb.h"
#include "res/vyr/resource.h"
#include "tests/designerwizards/RulesFixture.h"
#include "tests/userapp/forms/CommandState.h"

#include <QTest>
#include <QTreeWidget>

namespace rulesdlgtest {

using namespace vyr;
using Lines = std::vector<std::string>;

// Exposes the dialog's insertion of a finished rule, which the rules
// wizard's Finish leads to.
class CTestRulesDlg : public CValidationRulesDlg {
public:
  using CValidationRulesDlg::CValidationRulesDlg;
  using CValidationRulesDlg::InsertRuleItem;
  using CValidationRulesDlg::ReplaceRuleItem;
};

// Fixture for driving the dialog over a document with a known rule tree. A test calls OpenForm,
// usually AddRules, then Run with a lambda that works on the dialog while it is shown. Tree items
// are found by label or by the object they hold, and afterwards the document is compared as text
// (DocRules) or as stored bytes (RuleBytes).
class RulesDlgTest : public RulesFixture {
protected:
  // Root (all): Edit1 must not be null; an any-group with Edit2 null or
  // Edit2 greater than 5; Edit1 must equal one of a list.
  void AddRules() {
    // Works on the open document, so OpenForm or Open has to come first. Rules on control 12 sit
    // only inside the any-group, which lets tests ask AppliesTo(12) to see whether that group's
    // rules are gone.
    CRuleGroup& root = m_doc->GetRuleGroup();
    root.AddItem(m_notNull = Own(new CRuleNullValOb(CRuleOb::kIsNotNull), 11));
    m_any = new CRuleGroup;
    m_any->SetOwner(m_doc.get());
    m_any->SetConnector(CRuleGroup::kAny);
    m_any->AddItem(m_isNull = Own(new CRuleNullValOb(CRuleOb::kIsNull), 12));
    auto* pValue = new CRuleValueOb(CRuleOb::kGreater);
    pValue->SetValue("5");
    m_any->AddItem(m_greater = Own(pValue, 12));
    root.AddItem(m_any);
    auto* pList = new CRuleListOb(CRuleOb::kEqual);
    CStringArray values;
    values.Add("A");
    values.Add("B");
    pList->SetValues(values);
    root.AddItem(m_equal = Own(pList, 11));
  }
  // Raw pointers into the document's tree, used to recognise objects by address. Each AddRules
  // replaces them. After an OK that deleted or replaced a rule its pointer is stale and may not be
  // followed, so tests take the texts they need before running the dialog.
  CRuleOb* m_notNull = nullptr;
  CRuleGroup* m_any = nullptr;
  CRuleOb* m_isNull = nullptr;
  CRuleOb* m_greater = nullptr;
  CRuleOb* m_equal = nullptr;

  // Stores the whole rule tree into memory, so that comparing two results also catches changes the
  // item texts don't show, such as a connector.
  std::vector<BYTE> RuleBytes() {
    CMemFile file;
    {
      // The archive lives in its own block and is closed there, so its buffered bytes reach the
      // file before the length is read.
      CArchive ar(&file, CArchive::store);
      CFormStoreScope scope(ar, m_doc.get());
      ar.WriteObject(&m_doc->GetRuleGroup());
      ar.Close();
    }
    // The length has to be read before Detach, which empties the file object and hands its buffer
    // to the caller, who then frees it.
    const ULONGLONG n = file.GetLength();
    BYTE* p = file.Detach();
    std::vector<BYTE> bytes(p, p + n);
    free(p);
    return bytes;
  }
  // The document's rule tree: one line per item, two blanks per level.
  static void Describe(const CRuleGroup& group, int nDepth, Lines& out) {
    // The group passed in gets no line itself, so the root's items stand at depth 0. Texts come
    // straight from the objects and carry no connector prefix: the dialog's "及 任何條件..." is
    // "任何條件..." here.
    for (const CObject* pOb : group.GetItems()) {
      auto* pItem = static_cast<const CRuleItem*>(pOb);
      CString strText;
      pItem->GetText(strText);
      out.push_back(std::string(size_t(nDepth) * 2, ' ') + strText.GetString());
      // A sub-group's items follow its own line, one level deeper.
      if (auto* pGroup = dynamic_cast<const CRuleGroup*>(pItem)) Describe(*pGroup, nDepth + 1, out);
    }
  }
  Lines DocRules() {
    Lines out;
    Describe(m_doc->GetRuleGroup(), 0, out);
    return out;
  }
  // Lists h, its later siblings and everything below them in display order. Starting from the root
  // item, the root is at depth 0 and its items are indented by two blanks, one level more than in
  // DocRules.
  static void DescribeTree(CTreeCtrl& tree, HTREEITEM h, int nDepth, Lines& out) {
    for (; h; h = tree.GetNextSiblingItem(h)) {
      out.push_back(std::string(size_t(nDepth) * 2, ' ') + tree.GetItemText(h).GetString());
      DescribeTree(tree, tree.GetChildItem(h), nDepth + 1, out);
    }
  }
  static Lines TreeLines(CValidationRulesDlg& dlg) {
    Lines out;
    DescribeTree(dlg.m_wndTree, dlg.m_wndTree.GetRootItem(), 0, out);
    return out;
  }
  // Depth-first search in display order for an exact label, connector prefix included. With equal
  // labels, as with several any-groups, the topmost one is returned; use FindOb when a particular
  // object is meant.
  static HTREEITEM Find(CTreeCtrl& tree, HTREEITEM h, const std::string& label) {
    for (; h; h = tree.GetNextSiblingItem(h)) {
      if (label == tree.GetItemText(h).GetString()) return h;
      if (HTREEITEM hIn = Find(tree, tree.GetChildItem(h), label)) return hIn;
    }
    return nullptr;
  }
  // A missing label is reported as a failure here, but null is still returned and the caller goes
  // on.
  static HTREEITEM Find(CValidationRulesDlg& dlg, const std::string& label) {
    HTREEITEM h = Find(dlg.m_wndTree, dlg.m_wndTree.GetRootItem(), label);
    EXPECT_NE(h, nullptr) << label;
    return h;
  }
  // The item that holds the object.
  static HTREEITEM FindOb(CTreeCtrl& tree, HTREEITEM h, const CRuleItem* pOb) {
    for (; h; h = tree.GetNextSiblingItem(h)) {
      // The tree keeps the object's address as item data, so an item is found whatever its label
      // has become.
      if (tree.GetItemData(h) == DWORD_PTR(pOb)) return h;
      if (HTREEITEM hIn = FindOb(tree, tree.GetChildItem(h), pOb)) return hIn;
    }
    return nullptr;
  }
  // Unlike Find, returns null without a failure, since some tests use it to show that an object is
  // not in the tree.
  static HTREEITEM FindOb(CValidationRulesDlg& dlg, const CRuleItem* pOb) {
    return FindOb(dlg.m_wndTree, dlg.m_wndTree.GetRootItem(), pOb);
  }
  static void Select(CValidationRulesDlg& dlg, const std::string& label) {
    HTREEITEM h = Find(dlg, label);
    // A failed ASSERT leaves this helper only; the calling test continues with the old selection.
    ASSERT_TRUE(dlg.m_wndTree.SelectItem(h));
  }
  // Clicks the centre of the control with the mouse and then handles the messages this posts, so
  // the result can be checked on return. A disabled button does not react to such a click.
  static void Press(CDialog& dlg, int nId) {
    QWidget* w = dlg.GetDlgItem(nId)->GetQWidget();
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, w->rect().center());
    AfxPumpMessages();
  }
  // New rule, New group, Change, Delete.
  static std::string Buttons(CDialog& dlg) {
    // One digit per button in the order of the list, 1 for enabled. "1011" means that everything
    // but New group can be pressed.
    std::string out;
    for (int nId : {IDC_RULESDLG_NEW_RULE, IDC_RULESDLG_NEW_GROUP, IDC_RULESDLG_CHANGE, IDC_RULESDLG_DELETE})
      out += dlg.GetDlgItem(nId)->IsWindowEnabled() ? '1' : '0';
    return out;
  }
  static std::string Description(CDialog& dlg) {
    CString s;
    dlg.GetDlgItemText(IDC_RULESDLG_DESCRIPTION, s);
    return s.GetString();
  }
  // Runs the dialog over the document; act works on it while it is shown.
  INT_PTR Run(const std::function<void(CTestRulesDlg&)>& act) {
    // DoModal returns only after the dialog closes, so the handler must be registered before it.
    // The dialog is local to this call: tree handles taken inside act mean nothing after Run
    // returns, while pointers to rules kept in the document stay usable.
    CTestRulesDlg dlg(m_doc.get(), m_parent.get());
    CModalResponder::ExpectDialog(
        IDD_VALIDATION_RULES, [&](CDialog& d) { act(dynamic_cast<CTestRulesDlg&>(d)); }, IDCANCEL);
    return dlg.DoModal();
  }
  // Drags the item with the mouse to the point of the other item's label
  // (or below the last item when there is none), then lets go.
  static void Drag(CValidationRulesDlg& dlg, HTREEITEM hFrom, HTREEITEM hTo, const char* shot = nullptr) {
    CRuleTreeCtrl& tree = dlg.m_wndTree;
    auto* view = qobject_cast<QTreeWidget*>(tree.GetQWidget());
    ASSERT_NE(view, nullptr);
    // Item rectangles are measured from the contents rectangle, mouse events from the viewport;
    // this is the difference. With contents at (1,1) and a viewport at (1,25) the shift is
    // (0,-24), so a label centred at y 30 is pressed at y 6.
    const QPoint shift = view->contentsRect().topLeft() - view->viewport()->geometry().topLeft();
    CRect rc;
    ASSERT_TRUE(tree.GetItemRect(hFrom, &rc, TRUE));
    const QPoint from = QPoint(rc.CenterPoint().x, rc.CenterPoint().y) + shift;
    // Without a target the drop point is two pixels above the viewport's bottom edge, which must
    // lie below the last item for the drop to hit nothing.
    QPoint to(from.x(), view->viewport()->height() - 2);
    if (hTo) {
      ASSERT_TRUE(tree.GetItemRect(hTo, &rc, TRUE));
      to = QPoint(rc.CenterPoint().x, rc.CenterPoint().y) + shift;
    }
    QWidget* vp = view->viewport();
    QTest::mousePress(vp, Qt::LeftButton, Qt::NoModifier, from);
    // Moves in steps rather than one jump, so a drag can begin near its own item. From y 30 to y
    // 90 the pointer passes 38 and 60 before reaching 90.
    QTest::mouseMove(vp, from + QPoint(0, 8));
    QTest::mouseMove(vp, (from + to) / 2);
    QTest::mouseMove(vp, to);
    AfxPumpMessages();
    // These hold for any target item, even one where the drop will change nothing, such as a rule
    // or the dragged rule's own group. Whether the item moves is decided on release.
    if (hTo) {
      EXPECT_EQ(tree.GetDropHilightItem(), hTo) << "the target is highlighted while dragging";
      EXPECT_TRUE(tree.m_bDragging);
      EXPECT_EQ(tree.GetSelectedItem(), hFrom) << "dragging moves no selection";
      EXPECT_NE(tree.m_pDragImage, nullptr);
      if (shot) Shot(dlg, shot);
    }
    QTest::mouseRelease(vp, Qt::LeftButton, Qt::NoModifier, to);
    AfxPumpMessages();
    // The drag state must be cleared after every release, whether or not something was moved.
    EXPECT_EQ(tree.GetDropHilightItem(), nullptr);
    EXPECT_FALSE(tree.m_bDragging);
    EXPECT_EQ(tree.m_pDragImage, nullptr);
  }
};

// Label of the tree's root item. It appears in TreeLines but not in DocRules, which starts with
// the root's items.
const char* const kRoot = "驗證所有條件 ...";

TEST_F(RulesDlgTest, TreeShowsTheFormsGroupsAndRulesWithTheirConnectors) {
  OpenForm();
  AddRules();
  // Texts without connector prefix. The tree puts the prefix before every item but the first of
  // its group.
  const std::string notNull = Text(m_notNull), any = Text(m_any), isNull = Text(m_isNull),
                    greater = Text(m_greater), equal = Text(m_equal);
  EXPECT_EQ(any, "任何條件...");
  Run([&](CTestRulesDlg& dlg) {
    // The prefix comes from the group that holds the item: 及 (and) under the all-root, 或 (or)
    // inside the any-group. The first item of each group has none, so notNull and isNull are shown
    // bare.
    const Lines expected = {
        kRoot,
        "  " + notNull,
        "  及 " + any,
        "    " + isNull,
        "    或 " + greater,
        "  及 " + equal,
    };
    EXPECT_EQ(TreeLines(dlg), expected);
    EXPECT_EQ(dlg.m_wndTree.GetSelectedItem(), dlg.m_wndTree.GetRootItem());
    EXPECT_EQ(Buttons(dlg), "1100") << "root";
    EXPECT_EQ(Description(dlg), "");
    // The prefix is part of the label, so it has to be part of the search text too.
    Select(dlg, "及 " + any);
    EXPECT_EQ(Buttons(dlg), "1001") << "a group";
    EXPECT_EQ(Description(dlg), "");
    Select(dlg, isNull);
    EXPECT_EQ(Buttons(dlg), "1011") << "a rule in a sub-group";
    Select(dlg, notNull);
    EXPECT_EQ(Buttons(dlg), "1111") << "a rule under the root";
    CString strDescription;
    // The expected text is asked from the object behind the selected item, so the check does not
    // depend on the wording.
    dynamic_cast<CRuleOb*>(dlg.m_wndTree.GetItemObject(dlg.m_wndTree.GetSelectedItem()))->GetDescription(strDescription);
    EXPECT_EQ(Description(dlg), strDescription.GetString());
    EXPECT_FALSE(strDescription.IsEmpty());
    Shot(dlg, "dialog");
    Press(dlg, IDCANCEL);
  });
}

TEST_F(RulesDlgTest, AFormWithoutRulesShowsTheRootAlone) {
  // The objects are made by functions, so each round opens its form with new ones. With just a
  // button on the form New rule is disabled, while New group stays available.
  const struct {
    const char* what;
    std::function<std::vector<CCorvelOb*>()> obs;
    const char* buttons;
  } cases[] = {
      {"a text box", [] { return std::vector<CCorvelOb*>{NewOb<CVwEdit, CTextBoxCtrl>("Edit1", 11, CRect(10, 10, 110, 34))}; },
       "1100"},
      {"a button only", [] { return std::vector<CCorvelOb*>{NewOb<CVwBtn, CActionBtnCtrl>("Button1", 11, CRect(10, 10, 110, 34))}; },
       "0100"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Open(c.obs());
    // An empty root shows as the all-group whatever it held; Cancel puts
    // the document's value back.
    m_doc->GetRuleGroup().SetConnector(CRuleGroup::kAny);
    // Taken after the connector was set to any. If the all-connector the dialog shows for an empty
    // root were left in the document, the bytes would differ.
    const auto before = RuleBytes();
    EXPECT_EQ(Run([&](CTestRulesDlg& dlg) {
                EXPECT_EQ(TreeLines(dlg), Lines{kRoot});
                EXPECT_EQ(Buttons(dlg), c.buttons);
                Press(dlg, IDCANCEL);
              }),
              IDCANCEL);
    EXPECT_EQ(RuleBytes(), before);
    Close();
  }
}

// Makes each kind of edit in one session before cancelling, so that a change written to the
// document too early would show up in the comparison.
TEST_F(RulesDlgTest, CancelLeavesTheDocumentsRulesAsTheyWere) {
  OpenForm();
  AddRules();
  const auto before = RuleBytes();
  const Lines rules = DocRules();
  const std::string notNull = Text(m_notNull), any = Text(m_any), equal = Text(m_equal);
  EXPECT_EQ(Run([&](CTestRulesDlg& dlg) {
              const Lines shown = TreeLines(dlg);
              // A new group after the first rule, a new rule combined by OR
              // with the last, a group deleted, a rule dragged away.
              Select(dlg, notNull);
              Press(dlg, IDC_RULESDLG_NEW_GROUP);
              // The prefixed label still finds the rule, as inserting a group further up does not
              // change its place behind other items.
              Select(dlg, "及 " + equal);
              CRuleOb* pNew = Own(new CRuleNullValOb(CRuleOb::kIsNull), 12);
              // Connector 1 is OR. Under the all-root this wraps the selected rule and the new one
              // in an any-group.
              pNew->SetConnector(1);
              dlg.InsertRuleItem(pNew);
              // Looked up by object, because by now several any-groups carry the same label.
              ASSERT_TRUE(dlg.m_wndTree.SelectItem(FindOb(dlg, m_any)));
              Press(dlg, IDC_RULESDLG_DELETE);
              // With m_any deleted, the first item labelled this way is the group New group made
              // right after the first rule.
              Drag(dlg, Find(dlg, notNull), Find(dlg, "及 " + any));
              HTREEITEM hMoved = FindOb(dlg, m_notNull);
              ASSERT_NE(hMoved, nullptr);
              // Once the rule has left the root's first place, the new group moves up to be the
              // root's first child, and it must now hold the rule.
              EXPECT_EQ(dlg.m_wndTree.GetParentItem(hMoved), dlg.m_wndTree.GetChildItem(dlg.m_wndTree.GetRootItem()));
              EXPECT_NE(TreeLines(dlg), shown);
              Press(dlg, IDCANCEL);
            }),
            IDCANCEL);
  // Storing and describing the tree reads every rule again, including those of the group deleted
  // in the dialog, so they must all still exist after Cancel.
  EXPECT_EQ(RuleBytes(), before);
  EXPECT_EQ(DocRules(), rules);
  EXPECT_FALSE(m_doc->IsModified());
}

TEST_F(RulesDlgTest, ANewRuleGoesWhereTheSelectionAndItsConnectorSay) {
  OpenForm();
  AddRules();
  const std::string notNull = Text(m_notNull), any = Text(m_any), isNull = Text(m_isNull),
                    greater = Text(m_greater), equal = Text(m_equal);
  // Makes a new rule on control 11; connector 0 is AND, 1 is OR. Each call gives a separate
  // object, as an inserted rule becomes part of the tree.
  auto newRule = [&](int nConnector) {
    CRuleOb* p = Own(new CRuleNullValOb(CRuleOb::kIsNull), 11);
    p->SetConnector(nConnector);
    return p;
  };
  // The sample rule exists just for its text and is deleted at the end of this statement, after
  // the text has been copied out.
  const std::string added = Text(std::unique_ptr<CRuleOb>(newRule(0)).get());
  Run([&](CTestRulesDlg& dlg) {
    // Root selected: the root's first item.
    dlg.InsertRuleItem(newRule(0));
    // Inserting at the top moves notNull from first to second place, so its label now needs the
    // prefix. The labels are rebuilt before they are compared.
    dlg.m_wndTree.RefreshItemTexts();
    EXPECT_EQ(TreeLines(dlg), (Lines{kRoot, "  " + added, "  及 " + notNull, "  及 " + any, "    " + isNull,
                                     "    或 " + greater, "  及 " + equal}));
    // A rule under the all-root, combined by AND: right after it.
    Select(dlg, "及 " + notNull);
    dlg.InsertRuleItem(newRule(0));
    // Combined by OR: an any-group in the rule's place with the rule and
    // then the new one.
    Select(dlg, "及 " + equal);
    // The handle is kept to check later that the new rule and m_equal share a parent, even after
    // another insertion elsewhere.
    HTREEITEM hNew = dlg.InsertRuleItem(newRule(1));
    dlg.m_wndTree.RefreshItemTexts();
    // The AND rule stands between notNull and the first any-group. The OR rule has no line
    // directly under the root: equal's place is taken by a second any-group with equal first and
    // the new rule after it.
    EXPECT_EQ(TreeLines(dlg), (Lines{kRoot, "  " + added, "  及 " + notNull, "  及 " + added, "  及 " + any,
                                     "    " + isNull, "    或 " + greater, "  及 " + any, "    " + equal,
                                     "    或 " + added}));
    // A rule inside an any-group, combined by OR: right after it.
    ASSERT_TRUE(dlg.m_wndTree.SelectItem(FindOb(dlg, m_isNull)));
    dlg.InsertRuleItem(newRule(1));
    dlg.m_wndTree.RefreshItemTexts();
    EXPECT_EQ(TreeLines(dlg)[6], "    或 " + added);
    EXPECT_EQ(dlg.m_wndTree.GetParentItem(hNew), dlg.m_wndTree.GetParentItem(FindOb(dlg, m_equal)));
    Press(dlg, IDOK);
  });
  // OK wrote the tree into the document, every object kept once.
  EXPECT_EQ(DocRules(), (Lines{added, notNull, added, any, "  " + isNull, "  " + added, "  " + greater, any,
                               "  " + equal, "  " + added}));
  // Compared by address: OK must put the existing objects into the document, not copies. The five
  // items are added, notNull, added, m_any and the group made for OR.
  CRuleGroup& root = m_doc->GetRuleGroup();
  ASSERT_EQ(root.GetItems().GetSize(), 5);
  EXPECT_EQ(root.GetItems()[1], m_notNull);
  EXPECT_EQ(root.GetItems()[3], m_any);
  auto* pNewGroup = dynamic_cast<CRuleGroup*>(root.GetItems()[4]);
  ASSERT_NE(pNewGroup, nullptr);
  EXPECT_EQ(pNewGroup->GetConnector(), CRuleGroup::kAny);
  // The rule that was directly under the root now belongs to the group that took its place.
  EXPECT_EQ(pNewGroup->GetItems()[0], m_equal);
}

TEST_F(RulesDlgTest, OkAfterDeletingAGroupDeletesItAndItsRules) {
  OpenForm();
  AddRules();
  // Taken now, because the equal rule is deleted by the OK and its text can't be asked for
  // afterwards.
  const std::string notNull = Text(m_notNull), equal = Text(m_equal);
  EXPECT_EQ(Run([&](CTestRulesDlg& dlg) {
              ASSERT_TRUE(dlg.m_wndTree.SelectItem(FindOb(dlg, m_any)));
              Press(dlg, IDC_RULESDLG_DELETE);
              // The next sibling takes the selection.
              EXPECT_EQ(dlg.m_wndTree.GetSelectedItem(), FindOb(dlg, m_equal));
              EXPECT_EQ(Buttons(dlg), "1111");
              Select(dlg, "及 " + equal);
              Press(dlg, IDC_RULESDLG_DELETE);
              // No sibling after it: the parent.
              EXPECT_EQ(dlg.m_wndTree.GetSelectedItem(), dlg.m_wndTree.GetRootItem());
              EXPECT_EQ(TreeLines(dlg), (Lines{kRoot, "  " + notNull}));
              Press(dlg, IDOK);
            }),
            IDOK);
  EXPECT_EQ(DocRules(), Lines{notNull});
  // Control 12 was used by the deleted group's two rules and by nothing else.
  EXPECT_FALSE(m_doc->GetRuleGroup().AppliesTo(12)) << "the group's rules went with it";
}

// A rule of a group deleted or changed before the group itself: OK frees
// the group and every rule that was in it, each once, none read after it
// was freed.
TEST_F(RulesDlgTest, OkFreesADeletedGroupWhateverWasTakenOutOfItFirst) {
  OpenForm();
  const struct {
    const char* what;
    // What is done to the group's rules before the group itself is deleted in the same session.
    std::function<void(CTestRulesDlg&)> first;
  } cases[] = {
      {"a rule of the group deleted", [this](CTestRulesDlg& dlg) {
         ASSERT_TRUE(dlg.m_wndTree.SelectItem(FindOb(dlg, m_isNull)));
         Press(dlg, IDC_RULESDLG_DELETE);
       }},
      {"a rule of the group changed", [this](CTestRulesDlg& dlg) {
         // The copy takes the original's place in the tree, so the original is no longer reachable
         // through the group's item when the group is deleted.
         dlg.ReplaceRuleItem(FindOb(dlg, m_greater), CloneRule(*m_greater));
       }},
      {"both rules of the group deleted", [this](CTestRulesDlg& dlg) {
         // Deletes from the last rule to the first, which leaves the group empty before it goes.
         // The casts give the list one common element type.
         for (const CRuleItem* p : {static_cast<const CRuleItem*>(m_greater), static_cast<const CRuleItem*>(m_isNull)}) {
           ASSERT_TRUE(dlg.m_wndTree.SelectItem(FindOb(dlg, p)));
           Press(dlg, IDC_RULESDLG_DELETE);
         }
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Clears what the previous case left and builds the tree again, as the old pointers refer to
    // rules that OK has deleted.
    m_doc->GetRuleGroup().DeleteItems();
    AddRules();
    const std::string notNull = Text(m_notNull), equal = Text(m_equal);
    EXPECT_EQ(Run([&](CTestRulesDlg& dlg) {
                c.first(dlg);
                ASSERT_TRUE(dlg.m_wndTree.SelectItem(FindOb(dlg, m_any)));
                Press(dlg, IDC_RULESDLG_DELETE);
                Press(dlg, IDOK);
              }),
              IDOK);
    // The rules outside the group must survive, whichever way its own rules were removed.
    EXPECT_EQ(DocRules(), (Lines{notNull, equal}));
    EXPECT_FALSE(m_doc->GetRuleGroup().AppliesTo(12));
  }
}

TEST_F(RulesDlgTest, DraggingARuleOntoAnotherGroupMovesItAndOnlyThen) {
  OpenForm();
  // The objects are named through functions because AddRules makes new ones for every case; a
  // pointer stored in the table would be out of date.
  const struct {
    const char* what;
    std::function<const CRuleItem*()> drag;
    std::function<const CRuleItem*()> onto;  // null: below every item
    bool moves;
  } cases[] = {
      {"a rule onto another group", [this] { return m_notNull; }, [this] { return m_any; }, true},
      {"a rule out onto the root", [this] { return m_greater; },
       [this] { return &m_doc->GetRuleGroup(); }, true},
      {"a group", [this] { return m_any; }, [this] { return &m_doc->GetRuleGroup(); }, false},
      {"onto a rule", [this] { return m_notNull; }, [this] { return m_equal; }, false},
      {"onto its own group", [this] { return m_isNull; }, [this] { return m_any; }, false},
      {"onto nothing", [this] { return m_equal; }, nullptr, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    m_doc->GetRuleGroup().DeleteItems();
    AddRules();
    const CRuleItem* pDragged = c.drag();
    const CRuleItem* pTarget = c.onto ? c.onto() : nullptr;
    // A group has no rule connector, so -1 stands in for it. The value is compared only in the
    // cases that move something, and those drag rules.
    const int nConnector = dynamic_cast<const CRuleOb*>(pDragged) ? static_cast<const CRuleOb*>(pDragged)->GetConnector() : -1;
    const Lines before = DocRules();
    Run([&](CTestRulesDlg& dlg) {
      const Lines shown = TreeLines(dlg);
      HTREEITEM hTo = pTarget ? FindOb(dlg, pTarget) : nullptr;
      Drag(dlg, FindOb(dlg, pDragged), hTo, pTarget == m_any ? "dragging" : nullptr);
      HTREEITEM hNow = FindOb(dlg, pDragged);
      ASSERT_NE(hNow, nullptr) << "the object is still in the tree";
      if (c.moves) {
        // A moved rule is added at the end of its target: greater dropped on the root comes after
        // equal, not beside the group it left.
        EXPECT_EQ(dlg.m_wndTree.GetItemObject(dlg.m_wndTree.GetParentItem(hNow)), pTarget);
        EXPECT_EQ(dlg.m_wndTree.GetNextSiblingItem(hNow), nullptr) << "the last item of its new group";
      } else {
        EXPECT_EQ(TreeLines(dlg), shown);
      }
      if (c.moves && c.onto) Shot(dlg, "dropped");
      // OK is pressed even if the drop changed nothing, so writing an unchanged tree back to the
      // document is tested too.
      Press(dlg, IDOK);
    });
    CRuleItem* pParent = nullptr;
    // Finds the group that holds the dragged object in the document by address. A std::function is
    // used because the search calls itself for sub-groups.
    std::function<void(CRuleGroup&)> findParent = [&](CRuleGroup& g) {
      for (CObject* p : g.GetItems()) {
        if (p == pDragged) pParent = &g;
        if (auto* pSub = dynamic_cast<CRuleGroup*>(p)) findParent(*pSub);
      }
    };
    findParent(m_doc->GetRuleGroup());
    ASSERT_NE(pParent, nullptr) << "the rule is kept";
    if (c.moves) {
      EXPECT_EQ(pParent, pTarget);
      // The rule keeps its own connector even when it moves between an any-group and the all-root;
      // what the tree shows in front of it follows the group.
      EXPECT_EQ(static_cast<const CRuleOb*>(pDragged)->GetConnector(), nConnector) << "its connector is kept";
    } else {
      EXPECT_EQ(DocRules(), before);
    }
  }
}

TEST_F(RulesDlgTest, ChangeRefusesARuleBoundToAStaticStatement) {
  OpenForm();
  AddRules();
  // Set before the bytes are taken, so the flag belongs to the state that must come back
  // unchanged.
  m_notNull->SetStaticStatement(TRUE);
  const auto before = RuleBytes();
  Run([&](CTestRulesDlg& dlg) {
    Select(dlg, Text(m_notNull));
    // Registered before the click, since the box opens during it. The count of zero pending boxes
    // afterwards shows that it really appeared.
    ExpectMessageBox(IDOK, "您不能變更連結規則");
    Press(dlg, IDC_RULESDLG_CHANGE);
    EXPECT_EQ(PendingMessageBoxes(), 0u);
    // Change on the root or a group does nothing.
    ASSERT_TRUE(dlg.m_wndTree.SelectItem(FindOb(dlg, m_any)));
    // The Change button is disabled for a group and a click would not get through. Sending the
    // command directly tests that the handler itself ignores a group.
    dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_RULESDLG_CHANGE, BN_CLICKED),
                    LPARAM(dlg.GetDlgItem(IDC_RULESDLG_CHANGE)->m_hWnd));
    Press(dlg, IDCANCEL);
  });
  EXPECT_EQ(RuleBytes(), before);
}

TEST_F(RulesDlgTest, TheViewsCommandOpensTheDialogAndOkMarksTheFormModified) {
  using enginetest::CommandEnabled;
  Open({});
  // The command needs at least one object on the form; rules are not required, since the dialog is
  // also where the first one is made.
  EXPECT_FALSE(CommandEnabled(&V(), ID_VYR_FORM_RULES)) << "a form without objects";
  Close();
  OpenForm();
  AddRules();
  EXPECT_TRUE(CommandEnabled(&V(), ID_VYR_FORM_RULES));
  const auto before = RuleBytes();
  // Cancel has to come first: it leaves m_any in the document for the second round, while OK
  // deletes it.
  for (int nEnd : {IDCANCEL, IDOK}) {
    int opened = 0;
    CModalResponder::ExpectDialog(IDD_VALIDATION_RULES, [&](CDialog& d) {
      ++opened;
      ASSERT_TRUE(dynamic_cast<CValidationRulesDlg&>(d).m_wndTree.SelectItem(FindOb(dynamic_cast<CValidationRulesDlg&>(d), m_any)));
      Press(d, IDC_RULESDLG_DELETE);
      Press(d, nEnd);
    });
    V().SendMessage(WM_COMMAND, ID_VYR_FORM_RULES);
    // Counts the handler's runs, so a command that opened no dialog, or opened it twice, would
    // fail.
    EXPECT_EQ(opened, 1);
    // Adding rules straight to the group sets no modified flag, so the document is still
    // unmodified after Cancel and the flag seen after OK comes from the command.
    EXPECT_EQ(m_doc->IsModified(), nEnd == IDOK);
    EXPECT_EQ(RuleBytes() == before, nEnd == IDCANCEL);
  }
  EXPECT_FALSE(m_doc->GetRuleGroup().AppliesTo(12));
  V().SetEditMode(FALSE);
  EXPECT_FALSE(CommandEnabled(&V(), ID_VYR_FORM_RULES)) << "not while the form is previewed";
}

TEST_F(RulesDlgTest, GroupsTheTreeCannotShowKeepTheirRules) {
  OpenForm();
  AddRules();
  // A group whose connector is neither all nor any (an older form's, say):
  // not shown, and neither OK nor Cancel loses it.
  auto* pOdd = new CRuleGroup;
  pOdd->SetOwner(m_doc.get());
  pOdd->SetConnector(2);
  CRuleOb* pInside = Own(new CRuleNullValOb(CRuleOb::kIsNull), 11);
  pOdd->AddItem(pInside);
  m_doc->GetRuleGroup().AddItem(pOdd);
  auto* pOddInAny = new CRuleGroup;
  pOddInAny->SetOwner(m_doc.get());
  pOddInAny->SetConnector(3);
  m_any->AddItem(pOddInAny);
  const auto before = RuleBytes();
  // Cancel runs first so that m_notNull still exists to be deleted in the OK round.
  for (int nEnd : {IDCANCEL, IDOK}) {
    Run([&](CTestRulesDlg& dlg) {
      EXPECT_EQ(FindOb(dlg, pOdd), nullptr);
      EXPECT_EQ(FindOb(dlg, pInside), nullptr);
      EXPECT_EQ(FindOb(dlg, pOddInAny), nullptr);
      ASSERT_TRUE(dlg.m_wndTree.SelectItem(FindOb(dlg, m_notNull)));
      Press(dlg, IDC_RULESDLG_DELETE);
      Press(dlg, nEnd);
    });
  }
  // The bytes differ because m_notNull is gone, which shows that OK did rewrite the tree around
  // the groups it could not show.
  EXPECT_NE(RuleBytes(), before);
  CRuleGroup& root = m_doc->GetRuleGroup();
  // What remains is m_any, m_equal and pOdd. Each hidden group was the last item of its parent and
  // still is, as the same object with the same contents.
  ASSERT_EQ(root.GetItems().GetSize(), 3);
  EXPECT_EQ(root.GetItems()[0], m_any);
  EXPECT_EQ(root.GetItems()[2], pOdd);
  ASSERT_EQ(pOdd->GetItems().GetSize(), 1);
  EXPECT_EQ(pOdd->GetItems()[0], pInside);
  ASSERT_EQ(m_any->GetItems().GetSize(), 3);
  EXPECT_EQ(m_any->GetItems()[2], pOddInAny);
}

// Picks the rule type on the wizard's rule-type page as a click would.
void PickType(CRulesWizard& w, int nType) {
  CWnd* pPage = w.GetActivePage();
  ASSERT_EQ(pPage, w.m_pRules);
  const int nIndex = w.m_pRules->IndexOf(nType);
  ASSERT_EQ(w.m_pRules->TypeAt(nIndex), nType);
  // LB_SETCURSEL changes the selection without notifying the parent, so LBN_SELCHANGE is sent by
  // hand; without it the page would not learn of the choice.
  pPage->SendDlgItemMessage(IDC_WIZV_RULE_TYPES, LB_SETCURSEL, WPARAM(nIndex));
  pPage->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_WIZV_RULE_TYPES, LBN_SELCHANGE),
                     LPARAM(pPage->GetDlgItem(IDC_WIZV_RULE_TYPES)->m_hWnd));
}
// The handlers receive the wizard's page, whose parent is the wizard itself. It must be called
// with such a page, since the result of the cast is dereferenced unchecked.
CRulesWizard& WizardOf(CDialog& page) { return *dynamic_cast<CRulesWizard*>(page.GetParent()); }

// The dialog's OK is one undo step with the rule tree it leaves; no undo or
// redo leaves a rule on a control the form no longer has: undoing a
// control's creation or paste while rules still use it is refused as
// deleting it is.
TEST_F(RulesDlgTest, OkIsOneUndoStepAndUndoNeverStrandsARule) {
  OpenForm();
  // Adds a text box through the view, which records an undo step, and returns it as the last
  // object in the view's order.
  auto add = [&](const char* name, int y) {
    V().Add(NewOb<CVwEdit, CTextBoxCtrl>(name, V().TakeNextCtrlId(), CRect(10, y, 110, y + 24)));
    return V().GetOb(V().GetObCount() - 1);
  };
  const LONG nDrawn = GetObjectCtrlId(add("Edit3", 80));
  ASSERT_EQ(V().UndoStack().GetDoneCount(), 1);
  // A rule made in the wizard for the new control, through the command.
  CModalResponder::ExpectDialog(IDD_VALIDATION_RULES, [&](CDialog& dlg) {
    // Registered inside the outer handler, because the wizard opens while New rule is being
    // pressed and must be finished before OK is.
    CModalResponder::ExpectDialog(IDD_WIZ_CONTROLS, [&](CDialog& page) {
      CRulesWizard& w = WizardOf(page);
      // Index 2 is the third control in the list, the one just added. The AppliesTo check after
      // the command confirms that the rule landed on it.
      w.m_pControls->m_wndControls.SetCurSel(2);
      w.PressButton(PSBTN_NEXT);
      PickType(w, CRuleOb::kIsNull);
      w.PressButton(PSBTN_FINISH);
    }, IDCANCEL);
    Press(dlg, IDC_RULESDLG_NEW_RULE);
    Press(dlg, IDOK);
  }, IDCANCEL);
  V().SendMessage(WM_COMMAND, ID_VYR_FORM_RULES);
  ASSERT_TRUE(m_doc->GetRuleGroup().AppliesTo(nDrawn));
  // The control's creation is the first step, the dialog's OK the second.
  EXPECT_EQ(V().UndoStack().GetDoneCount(), 2) << "OK is a step of its own";
  // Undo takes the rule away first, then the control; redo the reverse.
  ASSERT_TRUE(V().DoEditUndo());
  EXPECT_FALSE(m_doc->GetRuleGroup().AppliesTo(nDrawn));
  EXPECT_NE(V().FindObjectById(nDrawn), nullptr);
  ASSERT_TRUE(V().DoEditUndo());
  EXPECT_EQ(V().FindObjectById(nDrawn), nullptr);
  EXPECT_TRUE(V().GetStrandedRuleTargets().empty());
  ASSERT_TRUE(V().DoEditRedo());
  // The first redo restores the control, the second the rule tree, so the rule finds its control
  // present.
  ASSERT_TRUE(V().DoEditRedo());
  EXPECT_TRUE(V().HasRules(V().FindObjectById(nDrawn)));
  Check();

  // A rule the history does not hold (one that came with an older edit):
  // the control that carries it stays, drawn or pasted.
  const struct {
    const char* what;
    std::function<CCorvelOb*()> make;
  } cases[] = {
      {"drawn", [&] { return add("Edit4", 120); }},
      {"pasted", [&] {
         V().Select(V().FindObjectById(nDrawn));
         // The paste makes a second control with an id of its own, and the rule added below refers
         // to that id, not to the copied control's.
         EXPECT_TRUE(V().DoEditCopy());
         EXPECT_TRUE(V().DoEditPaste());
         return V().GetOb(V().GetObCount() - 1);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CCorvelOb* pOb = c.make();
    const LONG nId = GetObjectCtrlId(pOb);
    // Added directly to the group, so no undo step knows of it. Undoing the control's creation
    // would leave this rule pointing at nothing.
    m_doc->GetRuleGroup().AddItem(Own(new CRuleNullValOb(CRuleOb::kIsNotNull), nId));
    // Cleared so that a refused undo can be seen not to mark the document as modified.
    m_doc->SetModifiedFlag(FALSE);
    const INT_PTR nDone = V().UndoStack().GetDoneCount();
    ExpectMessageBox(IDOK, "已定義此控制項的一或多個規則");
    V().SendMessage(WM_COMMAND, ID_EDIT_UNDO);
    EXPECT_EQ(PendingMessageBoxes(), 0u);
    EXPECT_NE(V().FindObjectById(nId), nullptr) << "the control stays";
    EXPECT_TRUE(V().GetStrandedRuleTargets().empty());
    // A refused undo must leave the history as it was: the step stays done and nothing appears to
    // be redone.
    EXPECT_EQ(V().UndoStack().GetDoneCount(), nDone);
    EXPECT_FALSE(V().UndoStack().CanRedo());
    EXPECT_FALSE(m_doc->IsModified());
    Check();
  }
}

TEST_F(RulesDlgTest, NewRuleAndChangeGoThroughTheRulesWizard) {
  OpenForm();
  AddRules();
  const std::string notNull = Text(m_notNull), any = Text(m_any), equal = Text(m_equal);
  // Declared outside Run because the same addresses are looked for in the document after OK.
  const CRuleOb* pMade = nullptr;
  const CRuleOb* pChanged = nullptr;
  Run([&](CTestRulesDlg& dlg) {
    const Lines shown = TreeLines(dlg);
    // The root selected: the wizard starts with the controls.
    CModalResponder::ExpectDialog(IDD_WIZ_CONTROLS, [&](CDialog& page) {
      CRulesWizard& w = WizardOf(page);
      EXPECT_EQ(w.GetPage(0), w.m_pControls);
      EXPECT_EQ(w.m_nConnector, 0) << "the root is an all-group";
      // Index 1 is the second control, which the check for target 12 below confirms.
      w.m_pControls->m_wndControls.SetCurSel(1);
      w.PressButton(PSBTN_NEXT);
      PickType(w, CRuleOb::kIsNull);
      Shot(w, "wizard-types");
      w.PressButton(PSBTN_FINISH);
    }, IDCANCEL);
    Press(dlg, IDC_RULESDLG_NEW_RULE);
    // After Finish the new rule's item is the selected one, so the selection leads to the object
    // the wizard made.
    HTREEITEM hMade = dlg.m_wndTree.GetSelectedItem();
    pMade = dynamic_cast<CRuleOb*>(dlg.m_wndTree.GetItemObject(hMade));
    ASSERT_NE(pMade, nullptr);
    EXPECT_EQ(pMade->GetType(), CRuleOb::kIsNull);
    EXPECT_EQ(pMade->GetTargetId(), 12);
    EXPECT_EQ(dlg.m_wndTree.GetChildItem(dlg.m_wndTree.GetRootItem()), hMade) << "the root's first item";
    EXPECT_EQ(Buttons(dlg), "1111");
    // A rule under the root selected: the connector page first; OR makes
    // an any-group of the two.
    Select(dlg, "及 " + notNull);
    CModalResponder::ExpectDialog(IDD_WIZ_CONNECTOR, [&](CDialog& page) {
      CRulesWizard& w = WizardOf(page);
      Shot(w, "wizard-connector");
      // Next is pressed twice, first to leave the connector page, then to pass the controls page
      // with the control it already has selected.
      page.CheckRadioButton(IDC_WIZCONN_AND, IDC_WIZCONN_OR, IDC_WIZCONN_OR);
      w.PressButton(PSBTN_NEXT);
      w.PressButton(PSBTN_NEXT);
      PickType(w, CRuleOb::kIsNotNull);
      w.PressButton(PSBTN_FINISH);
    }, IDCANCEL);
    Press(dlg, IDC_RULESDLG_NEW_RULE);
    HTREEITEM hOr = dlg.m_wndTree.GetSelectedItem();
    HTREEITEM hGroup = dlg.m_wndTree.GetParentItem(hOr);
    auto* pGroup = dynamic_cast<CRuleGroup*>(dlg.m_wndTree.GetItemObject(hGroup));
    ASSERT_NE(pGroup, nullptr);
    EXPECT_EQ(pGroup->GetConnector(), CRuleGroup::kAny);
    // The selected rule is moved into the new group ahead of the wizard's rule, as the same
    // object.
    EXPECT_EQ(dlg.m_wndTree.GetItemObject(dlg.m_wndTree.GetChildItem(hGroup)), m_notNull);
    // A wizard cancelled leaves the tree as it was.
    ASSERT_TRUE(dlg.m_wndTree.SelectItem(FindOb(dlg, pMade)));
    const Lines before = TreeLines(dlg);
    CModalResponder::ExpectDialog(IDD_WIZ_CONNECTOR, [&](CDialog& page) { WizardOf(page).PressButton(PSBTN_CANCEL); },
                                  IDCANCEL);
    Press(dlg, IDC_RULESDLG_NEW_RULE);
    EXPECT_EQ(TreeLines(dlg), before);
    // Change: the wizard works on a copy that takes the rule's place.
    HTREEITEM hEqual = FindOb(dlg, m_equal);
    ASSERT_TRUE(dlg.m_wndTree.SelectItem(hEqual));
    // The cancelled round comes first and must leave m_equal in place, so the second one still
    // starts from the original rule.
    for (bool bFinish : {false, true}) {
      // Change opens on the rule-type page, with the control and type taken from the rule, here 11
      // and kEqual.
      CModalResponder::ExpectDialog(IDD_WIZ_RULES, [&](CDialog& page) {
        CRulesWizard& w = WizardOf(page);
        ASSERT_NE(w.m_pRule, nullptr);
        EXPECT_NE(w.m_pRule, m_equal);
        EXPECT_EQ(w.m_nControlId, 11);
        EXPECT_EQ(w.m_nRuleType, CRuleOb::kEqual);
        if (!bFinish) {
          w.PressButton(PSBTN_CANCEL);
          return;
        }
        PickType(w, CRuleOb::kIsNotNull);
        w.PressButton(PSBTN_FINISH);
      }, IDCANCEL);
      Press(dlg, IDC_RULESDLG_CHANGE);
      // After the cancelled round the item still holds m_equal; after Finish it holds a different
      // object. m_equal is just compared here, not read.
      EXPECT_EQ(dlg.m_wndTree.GetItemObject(hEqual) == m_equal, !bFinish);
    }
    pChanged = dynamic_cast<CRuleOb*>(dlg.m_wndTree.GetItemObject(hEqual));
    ASSERT_NE(pChanged, nullptr);
    EXPECT_EQ(pChanged->GetType(), CRuleOb::kIsNotNull);
    EXPECT_EQ(pChanged->GetTargetId(), 11);
    EXPECT_EQ(dlg.m_wndTree.GetSelectedItem(), hEqual);
    EXPECT_EQ(Description(dlg), [&] {
      CString s;
      pChanged->GetDescription(s);
      return std::string(s.GetString());
    }());
    Press(dlg, IDOK);
  });
  CRuleGroup& root = m_doc->GetRuleGroup();
  // The four items are the first wizard rule, the any-group made by OR, the original any-group and
  // the changed rule in equal's old place.
  ASSERT_EQ(root.GetItems().GetSize(), 4);
  EXPECT_EQ(root.GetItems()[0], pMade);
  EXPECT_EQ(root.GetItems()[2], m_any);
  EXPECT_EQ(root.GetItems()[3], pChanged);
  auto* pGroup = dynamic_cast<CRuleGroup*>(root.GetItems()[1]);
  ASSERT_NE(pGroup, nullptr);
  ASSERT_EQ(pGroup->GetItems().GetSize(), 2);
  EXPECT_EQ(pGroup->GetItems()[0], m_notNull);
  EXPECT_EQ(static_cast<CRuleOb*>(pGroup->GetItems()[1])->GetType(), CRuleOb::kIsNotNull);
}

}  // namespace rulesdlgtest
