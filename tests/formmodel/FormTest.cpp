// Panel, button actions and control descriptors, and whole forms: what
// both programs load from one archive, and how damaged bytes fail a load.
#include <cstring>
#include <memory>
#include <tuple>

#include "FormModelTestSupport.h"
#include "com/OleVariant.h"
#include "formmodel/ActionBtnCtrl.h"
#include "formmodel/CheckBoxCtrl.h"
#include "formmodel/FormColumns.h"
#include "formmodel/GridCtrl.h"
#include "formmodel/JoinCondition.h"
#include "formmodel/LOBImageCtrl.h"
#include "formmodel/LabelCtrl.h"
#include "formmodel/ListBoxCtrl.h"
#include "formmodel/PanelAttributes.h"
#include "formmodel/SortCondition.h"
#include "formmodel/Table.h"
#include "formmodel/ValueCheck.h"
#include "foundations/KoltWrappers.h"
#include "foundations/SqlDate.h"
#include "tests/fixtures/UserLocale.h"
#include "tests/foundations/KoltFakeDispatch.h"

namespace form_test {

// Stores form objects into byte arrays, loads them into fresh objects and compares the two.
// MakeTable and FillPanel build the shared sample panel, Store and StoreWith produce the bytes,
// and Load and LoadWith read them back. Old and damaged layouts are written field by field,
// because today's Store would not produce them. Other tests work on objects in memory: who owns a
// table after a copy, a replacement or a removal, and how typed text becomes a value for the bound
// column's SQL type. The server tests swap in a host of their own and must put the fixture's host
// back before theirs goes out of scope.
class FormTest : public FormModelTest {};

// A table with an in-memory collection of the given column types.
CTable* MakeTable(const char* owner, const char* name, std::initializer_list<short> types, BOOL primary) {
  // The table is handed to the caller, and nothing here deletes it; the tests either add it to a
  // panel or delete it themselves. With an empty type list the table still gets a column
  // collection, one with a count of zero.
  CTable* t = new CTable;
  t->SetOwner(owner);
  t->SetName(name);
  t->SetPrimary(primary);
  IAColumns* cols = new IAColumns(CFormColumns::Create(), TRUE);
  cols->SetCount(SHORT(types.size()));
  int i = 0;
  for (short type : types) {
    IAColumn* c = cols->GetItemChecked(i);
    c->SetSqlType(type);
    // The name carries the column's index, so {452, 497} gives C0 of type 452 and C1 of type 497.
    // The increment has to wait until this line, after GetItemChecked has used the same i.
    CString n;
    n.Format("C%d", i++);
    c->SetName(n);
    // Deletes only the wrapper that GetItemChecked returned; the name and type have been set on
    // the column in the collection, where later lookups such as O.T1.C1 find them.
    delete c;
  }
  t->SetColumns(cols);
  return t;
}

// Several tests rely on the exact shape built here: two tables with the primary one at index 1,
// one join and one sort condition. The panel takes over the objects added, so the caller deletes
// none of them. Changing a count or the order breaks the index checks in the round-trip, copy and
// properties sheet tests.
void FillPanel(CPanelAttributes& p) {
  p.m_strServerName = "UNKNOWNSRV";
  p.m_serverDescription.strRdbName = "RDB";
  p.m_serverDescription.nQuoteStyle = 1;
  p.m_strInitialActionName = "L-Search";
  p.m_initialActionParams.Add("Ctl");
  p.m_strOwner = "OWN";
  p.m_strName = "FORM";
  p.m_strRemarks = "rem";
  p.m_bShare = 1;
  p.m_nCommitScope = 5;
  p.m_nInitialFocus = 3;
  p.m_placement.rcNormalPosition.right = 640;
  p.AddTable(MakeTable("O", "T1", {452, 497}, FALSE));
  // Only the table's own flag marks it as primary here. The copy and properties sheet tests also
  // call SetPrimaryTable, because they need the panel's primary slot filled without a load.
  p.AddTable(MakeTable("O", "T2", {500}, TRUE));
  auto* j = new CJoinCondition;
  j->m_nLeftTable = 0;
  j->m_nRightTable = 1;
  p.GetJoinConditions().Add(j);
  p.GetSortConditions().Add(new CSortCondition);
  p.m_bStaticPackage = 1;
  p.m_strPackageCollection = "COLL";
  p.m_strPackageName = "PKG";
  p.GetInitialAction().m_strAction = "L-Search";
  p.m_bShowFileName = FALSE;
  p.m_strJdbcUrl = "jdbc:x";
}

TEST_F(FormTest, PanelRoundTripWithoutAServerKeepsNameTablesAndColumns) {
  CPanelAttributes p;
  FillPanel(p);
  CPanelAttributes back;
  // A load works out the primary table from the stored tables: FillPanel never calls
  // SetPrimaryTable, yet the loaded panel reports index 1, the table whose flag was set.
  EXPECT_TRUE(Load(Store(p), back));
  EXPECT_EQ(back.GetServerObject(), nullptr);
  EXPECT_EQ(back.m_strServerName, "UNKNOWNSRV");
  EXPECT_EQ(back.m_serverDescription, p.m_serverDescription);
  EXPECT_EQ(back.m_strInitialActionName, "L-Search");
  EXPECT_EQ(back.m_strOwner, "OWN");
  EXPECT_EQ(back.m_nCommitScope, 5);
  EXPECT_EQ(std::memcmp(&back.m_placement, &p.m_placement, sizeof(WINDOWPLACEMENT)), 0);
  EXPECT_FALSE(back.IsRestricted());
  ASSERT_EQ(back.GetTableCount(), 2);
  EXPECT_EQ(back.GetPrimaryTable(), back.GetTableAt(1));
  EXPECT_EQ(back.GetPrimaryTableIndex(), 1);
  EXPECT_EQ(back.GetJoinConditions().GetSize(), 1);
  EXPECT_EQ(back.m_strPackageName, "PKG");
  EXPECT_EQ(back.GetInitialAction().m_strAction, "L-Search");
  EXPECT_FALSE(back.m_bShowFileName);
  EXPECT_EQ(back.m_strJdbcUrl, "jdbc:x");
  CString name;
  // Indexes count from zero. Table 0 has the two columns C0 and C1, so column 1 is the last valid
  // one, and the next two checks step one past the columns and one past the tables.
  EXPECT_TRUE(back.GetQualifiedColumnName(0, 1, name));
  EXPECT_EQ(name, "O.T1.C1");
  EXPECT_FALSE(back.GetQualifiedColumnName(0, 2, name));
  EXPECT_FALSE(back.GetQualifiedColumnName(2, 0, name));
  EXPECT_EQ(back.FindTableByName("O.T2"), 1);
  // The lookup is case-sensitive, and -1 means not found.
  EXPECT_EQ(back.FindTableByName("o.t2"), -1);
}

// Fields that the old layout lacks must come out with defaults after the load. Both source tables
// claim to be primary, which the load has to settle: the first one keeps the role and the second
// one's flag is cleared.
TEST_F(FormTest, OldestPanelLoadsWithDefaultsAndOnePrimary) {
  CPanelAttributes source;
  source.AddTable(MakeTable("O", "A", {}, TRUE));
  source.AddTable(MakeTable("O", "B", {}, TRUE));
  // The oldest layout: no marks after the server name.
  Bytes b = StoreWith([&](CArchive& ar) {
    ar << CString("SRV") << CString("OWN") << CString("NAME") << CString("REM") << LONG(0) << LONG(1) << LONG(0);
    // These eleven numbers fill the WINDOWPLACEMENT, each holding its own position. After length,
    // flags, showCmd, two points and the left and top edges (0 to 8), the right edge is number 9,
    // which the check below expects.
    for (int i = 0; i < 11; ++i) ar << LONG(i);
    source.GetTables().Serialize(ar);
    // Two zero counts stand for the empty join list and the empty sort list, which follow the
    // tables in that order.
    ar << WORD(0) << WORD(0);
    ar << CString() << CString() << LONG(0) << CString() << CString() << LONG(0) << LONG(0);
  });
  CPanelAttributes p;
  EXPECT_TRUE(Load(b, p));
  EXPECT_EQ(p.m_strName, "NAME");
  EXPECT_EQ(p.m_placement.rcNormalPosition.right, 9);
  EXPECT_TRUE(p.m_strInitialActionName.IsEmpty());
  EXPECT_EQ(p.m_bStaticPackage, 0);
  EXPECT_TRUE(p.m_bShowFileName);
  EXPECT_TRUE(p.GetInitialAction().m_strAction.IsEmpty());
  ASSERT_EQ(p.GetTableCount(), 2);
  EXPECT_EQ(p.GetPrimaryTable(), p.GetTableAt(0));
  EXPECT_FALSE(p.GetTableAt(1)->IsPrimary());
}

// An archive can name an object of the wrong class or refer back to one it already holds. Both
// streams are well formed as archives, so it is the panel's own lists that have to refuse them,
// with an archive exception.
TEST_F(FormTest, PanelListsRefuseForeignAndRepeatedObjects) {
  CPanelAttributes source;
  FillPanel(source);
  Bytes good = Store(source);
  // A join list holding a table, and a table list naming one table twice.
  CTable* pTable = MakeTable("O", "T", {}, FALSE);
  Bytes foreign = StoreWith([&](CArchive& ar) {
    ar << CString() << CString() << CString() << CString() << LONG(0) << LONG(1) << LONG(0);
    for (int i = 0; i < 11; ++i) ar << LONG(0);
    // A zero count leaves the table list empty, so the one object announced next is read as a join
    // condition, and a CTable is not one.
    ar << WORD(0);
    ar << WORD(1);
    ar.WriteObject(pTable);
  });
  Bytes twice = StoreWith([&](CArchive& ar) {
    ar << CString() << CString() << CString() << CString() << LONG(0) << LONG(1) << LONG(0);
    for (int i = 0; i < 11; ++i) ar << LONG(0);
    ar << WORD(2);
    ar.WriteObject(pTable);
    // Writing the same pointer again stores a reference to the first object, so a reader would get
    // one table in two slots. A list that owns its tables would then delete it twice.
    ar.WriteObject(pTable);
  });
  // The table was only written and never added to a panel, so it still belongs to the test.
  delete pTable;
  for (const Bytes* bytes : {&foreign, &twice}) {
    CPanelAttributes p;
    EXPECT_TRUE(FailsWithArchiveError([&] { Load(*bytes, p); }));
  }
}

TEST_F(FormTest, PanelCopyIsDeep) {
  CPanelAttributes source;
  FillPanel(source);
  source.SetPrimaryTable(source.GetTableAt(1));
  // The copy lives on the heap so that it can be deleted halfway through, while the source is
  // still in use.
  CPanelAttributes* pCopy = new CPanelAttributes;
  *pCopy = source;
  EXPECT_NE(pCopy->GetTableAt(0), source.GetTableAt(0));
  // The primary pointer has to move to the copy's own table. Had it kept pointing into the source,
  // it would dangle once the source's table was deleted.
  EXPECT_EQ(pCopy->GetPrimaryTable(), pCopy->GetTableAt(1));
  // The copy stops at the column collection: both tables are separate objects, but their wrappers
  // hold the same dispatch object. A column changed through one panel therefore shows in the
  // other.
  EXPECT_EQ(pCopy->GetTableAt(0)->GetColumns()->m_lpDispatch, source.GetTableAt(0)->GetColumns()->m_lpDispatch);
  EXPECT_TRUE(pCopy->m_strOwner != source.m_strOwner);  // not copied
  delete pCopy;  // the source keeps working
  CString name;
  EXPECT_TRUE(source.GetQualifiedColumnName(1, 0, name));
  CTable* pRemoved = source.GetTableAt(1);
  // Removing the primary table empties the primary slot and gives the table back undeleted, so the
  // caller has to delete it. A table that is not in the list is refused with FALSE, as the
  // stranger below shows.
  EXPECT_TRUE(source.RemoveTable(pRemoved) && source.GetPrimaryTable() == nullptr);
  delete pRemoved;
  CTable stranger;
  EXPECT_FALSE(source.RemoveTable(&stranger));
}

// One stored flag, one meaning: the designer's share box writes it, and
// the user program's restricted reading and the catalog mark follow it.
TEST_F(FormTest, PanelSharingIsOneStoredFlag) {
  // A stored value other than 0 or 1 matters too: 2 still reads as shared, so only zero means
  // restricted. The mark is the inverse of sharing, "Y" for a restricted form and "N" for a shared
  // one.
  struct Row {
    LONG stored;
    bool shared;
    const char* mark;
  } rows[] = {{0, false, "Y"}, {1, true, "N"}, {2, true, "N"}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.stored);
    CPanelAttributes p;
    p.m_bShare = r.stored;
    CPanelAttributes back;
    EXPECT_TRUE(Load(Store(p), back));
    EXPECT_EQ(back.IsShared() != FALSE, r.shared);
    EXPECT_EQ(back.IsRestricted() != FALSE, !r.shared);
    EXPECT_STREQ(back.GetRestrictedMark(), r.mark);
  }
  CPanelAttributes p;
  // The return value is the new state and not the previous one: the second call returns FALSE
  // although the panel was restricted just before it. The stored flag runs the other way, 0 when
  // restricted and 1 when not.
  EXPECT_TRUE(p.SetRestricted(TRUE));
  EXPECT_EQ(p.m_bShare, 0);
  EXPECT_FALSE(p.SetRestricted(FALSE));
  EXPECT_EQ(p.m_bShare, 1);
  p.SetShared(FALSE);
  EXPECT_TRUE(p.IsRestricted());
  EXPECT_STREQ(CPanelAttributes::RestrictedMark(FALSE), "N");
}

// Counts destructor calls, so a test can tell whether a panel deleted a table or merely let go of
// it.
class CCountedTable : public CTable {
public:
  ~CCountedTable() override { ++s_nDeleted; }
  // Shared by the whole class and not reset by itself, so a test sets it to zero before the step
  // it measures.
  static inline int s_nDeleted = 0;
};

// SetTableAt hands ownership of the old table to the caller, and the replacement inherits the
// primary role if the old one held it. Callers must fetch the old pointer beforehand and delete it
// afterwards.
TEST_F(FormTest, ReplacedTableGoesBackToTheCallerAndKeepsThePrimarySlot) {
  CPanelAttributes panel;
  panel.AddTable(MakeTable("O", "T1", {}, FALSE));
  auto* pOld = new CCountedTable;
  pOld->SetOwner("O");
  pOld->SetName("OLD");
  pOld->SetPrimary(TRUE);
  panel.AddTable(pOld);
  panel.SetPrimaryTable(pOld);
  CCountedTable::s_nDeleted = 0;
  CTable* pNew = MakeTable("O", "NEW", {}, FALSE);
  // The new table was made with its primary flag off, so the checks below can only pass if the
  // replacement itself passes the role on.
  EXPECT_TRUE(panel.SetTableAt(1, pNew));
  EXPECT_EQ(CCountedTable::s_nDeleted, 0);
  EXPECT_EQ(panel.GetTableAt(1), pNew);
  EXPECT_EQ(panel.GetPrimaryTable(), pNew);
  EXPECT_EQ(panel.GetPrimaryTableIndex(), 1);
  delete pOld;
  EXPECT_EQ(CCountedTable::s_nDeleted, 1);
  CPanelAttributes back;
  // The role must reach the stored table as well, since a load finds the primary table from what
  // is stored.
  EXPECT_TRUE(Load(Store(panel), back));
  EXPECT_EQ(back.GetPrimaryTableIndex(), 1);
  // Replacing another table leaves the primary table alone.
  CTable* pFirst = panel.GetTableAt(0);
  EXPECT_TRUE(panel.SetTableAt(0, MakeTable("O", "T0", {}, FALSE)));
  delete pFirst;
  EXPECT_EQ(panel.GetPrimaryTable(), pNew);
  EXPECT_EQ(panel.GetPrimaryTableIndex(), 1);
  CTable* pOutside = MakeTable("O", "X", {}, FALSE);
  // Index 2 equals the count and so lies just past the end. The call still returns TRUE, which
  // means the result does not tell whether the panel took the table; here it did not, and the test
  // deletes it.
  EXPECT_TRUE(panel.SetTableAt(2, pOutside));  // outside the list: nothing happens
  EXPECT_EQ(panel.GetTableCount(), 2);
  delete pOutside;
}

// The properties sheet's protocol on a deep copy: what a page takes out is
// its to delete, what it adds belongs to the copy, and OK assigns the copy
// to the document as it is. Under the sanitizers, any leak or double
// delete fails this.
TEST_F(FormTest, PropertiesSheetWorkingCopyOwnsItsObjects) {
  CPanelAttributes doc;
  FillPanel(doc);
  doc.SetPrimaryTable(doc.GetTableAt(1));
  // The first pass stands for Cancel and the second for OK. The first must leave the document as
  // it was, since the second starts again from the same two tables, one join and one sort
  // condition.
  for (bool bOk : {false, true}) {
    SCOPED_TRACE(bOk);
    auto sheet = std::make_unique<CPanelAttributes>();
    *sheet = doc;
    // The old pointer has to be read before SetTableAt, after which the panel no longer leads to
    // it.
    CTable* pReplaced = sheet->GetTableAt(1);
    sheet->SetTableAt(1, MakeTable("O", "T3", {500}, FALSE));
    CObject* pJoin = sheet->GetJoinConditions()[0];
    EXPECT_TRUE(sheet->RemoveJoinCondition(pJoin));
    sheet->GetSortConditions().Add(new CSortCondition);
    delete pReplaced;
    delete pJoin;
    // The document takes its own copies while the sheet is still alive. The sheet then deletes its
    // objects on the next line, and the checks after the loop read only the document's.
    if (bOk) doc = *sheet;
    sheet.reset();
  }
  ASSERT_EQ(doc.GetTableCount(), 2);
  CString name;
  doc.GetPrimaryTable()->GetQualifiedName(name);
  EXPECT_EQ(name, "O.T3");
  EXPECT_EQ(doc.GetPrimaryTableIndex(), 1);
  EXPECT_EQ(doc.GetJoinConditions().GetSize(), 0);
  // Two and not three: the condition added in the cancelled pass went away with its sheet, and
  // only the one from the OK pass joined the original.
  EXPECT_EQ(doc.GetSortConditions().GetSize(), 2);
  CPanelAttributes back;
  EXPECT_TRUE(Load(Store(doc), back));
  EXPECT_EQ(back.GetPrimaryTableIndex(), 1);
}

TEST_F(FormTest, MultipleActionTranslatesSubActionKeywords) {
  CActionBtnAttributes a;
  a.m_strAction = CFormModelServices::BuiltInCaption(33223);
  // The first parameter has a leading space and the second has none. Storing writes both as
  // captions with a space in front, " Search" and " Next Row", and loading turns them back into
  // keywords but keeps the space, so "L-Next" returns as " L-Next". A text that is no keyword,
  // such as "custom", passes through unchanged.
  a.m_params.Add(" L-Search");
  a.m_params.Add("L-Next");
  a.m_params.Add("custom");
  for (const char* s : {"L-Search", "L-Next"}) {
    auto* sub = new CActionBtnAttributes;
    sub->m_strAction = s;
    a.AddSubAction(sub);
  }
  Bytes bytes = Store(a);
  std::string text(bytes.begin(), bytes.end());
  EXPECT_NE(text.find(" Search"), std::string::npos);
  EXPECT_NE(text.find(" Next Row"), std::string::npos);
  CActionBtnAttributes back;
  EXPECT_TRUE(Load(bytes, back));
  ASSERT_EQ(back.m_params.GetSize(), 3);
  EXPECT_EQ(back.m_params[0], " L-Search");
  EXPECT_EQ(back.m_params[1], " L-Next");
  EXPECT_EQ(back.m_params[2], "custom");
  ASSERT_EQ(back.GetSubActionCount(), 2);
  EXPECT_EQ(back.GetSubAction(1)->m_strAction, "L-Next");
  CActionBtnAttributes copy(back);
  // Copying an action also copies its sub-actions, so the two can be deleted independently.
  EXPECT_NE(copy.GetSubAction(0), back.GetSubAction(0));
}

TEST_F(FormTest, OpenActionOptionBits) {
  struct Case {
    BOOL close, fromDir, link, find, popup;
    // Expected option values. In v, closing the current form adds 1 and the form directory adds 2.
    // In f, linking adds 1, not finding linked rows adds 2 and the popup adds 4. The second row
    // has both v options on, giving 3, and the three f options off, giving 2, because the find bit
    // is stored inverted.
    int32_t v, f;
  } cases[] = {{0, 0, 1, 1, 1, 0, 5}, {1, 1, 0, 0, 0, 3, 2}, {0, 0, 0, 1, 0, 0, 0}, {1, 0, 1, 0, 1, 1, 7}};
  for (const Case& c : cases) {
    CActionBtnAttributes a;
    a.m_strAction = CFormModelServices::BuiltInCaption(33188);
    a.m_bCloseCurrent = c.close;
    a.m_bFromFormDirectory = c.fromDir;
    a.m_bLinkControls = c.link;
    a.m_bFindLinkedRows = c.find;
    a.m_bPopup = c.popup;
    Bytes bytes = Store(a);
    // The two option values stand right before the empty second list.
    ASSERT_GE(bytes.size(), 12u);
    // The offset counts back from the end: four bytes of v, four of f, then four more. Comparing a
    // single byte of each is enough, because the archive is little-endian and the values stay
    // below 256.
    size_t at = bytes.size() - 12;
    EXPECT_EQ(bytes[at], c.v);
    EXPECT_EQ(bytes[at + 4], c.f);
    CActionBtnAttributes back;
    EXPECT_TRUE(Load(bytes, back));
    EXPECT_EQ(back.GetCloseCurrent(), c.close);
    EXPECT_EQ(back.IsFromFormDirectory(), c.fromDir);
    EXPECT_EQ(back.IsLinkControls(), c.link);
    EXPECT_EQ(back.IsRefreshOnParentChange(), c.find);
    EXPECT_EQ(back.IsPopup(), c.popup);
  }
}

// Parameters and second-list texts are paired by index, so a dropped parameter takes its partner
// along. "A.x" stays because the form has a control "A", the part before the dot. "Gone" leaves
// together with "b1", and "C" stays without a partner. That leaves two parameters, one second text
// and one complete link.
TEST_F(FormTest, OpenActionDropsPairsOfRemovedControlsOnlyFromWhatIsWritten) {
  CActionBtnAttributes a;
  a.m_strAction = CFormModelServices::BuiltInCaption(33188);
  for (const char* s : {"A.x", "Gone", "C"}) a.m_params.Add(s);
  for (const char* s : {"a1", "b1"}) a.m_secondList.Add(s);  // shorter than the parameters
  CTestForm form;
  form.names = {"A", "C"};
  CActionBtnAttributes back;
  EXPECT_TRUE(Load(Store(a, &form), back));
  EXPECT_EQ(a.m_params.GetSize(), 3);  // the record keeps everything
  ASSERT_EQ(back.m_params.GetSize(), 2);
  EXPECT_EQ(back.m_params[1], "C");
  ASSERT_EQ(back.m_secondList.GetSize(), 1);
  EXPECT_EQ(back.m_secondList[0], "a1");
  EXPECT_EQ(back.GetLinkCount(), 1);
}

TEST_F(FormTest, OldActionsLoadWithDefaults) {
  // The old stream ends right after the action text, so the load must supply the remaining fields
  // itself. The plain "OK" keyword also comes back as the current caption.
  Bytes ok;
  PutText(ok, "OK");
  CActionBtnAttributes a;
  EXPECT_TRUE(Load(ok, a));
  EXPECT_EQ(a.m_strAction, CFormModelServices::BuiltInCaption(32845));
  EXPECT_TRUE(a.m_strFormPath.IsEmpty());
  EXPECT_TRUE(a.IsLinkControls() && a.IsPopup() && a.IsRefreshOnParentChange());
  // A LOB action takes its column from its settings.
  CActionBtnAttributes lob;
  lob.m_strAction = "LOB";
  // The third and fourth settings are the table and column indexes, so "2" and "7" become the
  // binding {2, 7} on loading.
  for (const char* s : {"ext", "", "2", "7"}) lob.m_secondList.Add(s);
  CActionBtnAttributes back;
  EXPECT_TRUE(Load(Store(lob), back));
  EXPECT_EQ(*back.GetColumnBinding(), (CColumnBinding{2, 7}));
  struct Case {
    std::vector<const char*> settings;
    BOOL ok;
    int pairs;
  } cases[] = {{{"e", "", "1", "2"}, TRUE, 0},
               {{"e", "", "1", "2", "GIF", ".gif", "BMP", ".bmp"}, TRUE, 2},
               {{"e", "", "1", "2", "GIF"}, FALSE, 0},
               {{"e"}, FALSE, 0}};
  for (const Case& c : cases) {
    CActionBtnAttributes m;
    for (const char* s : c.settings) m.m_secondList.Add(s);
    CStringArray values, extensions;
    EXPECT_EQ(m.GetLobMappings(values, extensions), c.ok);
    EXPECT_EQ(values.GetSize(), c.pairs);
    EXPECT_EQ(extensions.GetSize(), c.pairs);
  }
}

TEST_F(FormTest, DeeplyNestedMultipleActionsFailTheLoad) {
  CActionBtnAttributes root;
  CActionBtnAttributes* p = &root;
  // Builds a chain two levels deeper than the limit, each action holding the next one. Adding a
  // sub-action hands it over to its parent, so deleting the root frees the chain.
  for (int i = 0; i < CActionBtnAttributes::kMaxNesting + 2; ++i) {
    p->m_strAction = "多重";
    auto* sub = new CActionBtnAttributes;
    p->AddSubAction(sub);
    p = sub;
  }
  CFormModelServices plain;
  FormModelSetHost(&plain);
  // Storing is not guarded here, since the limit belongs to reading: nested data from an archive
  // must fail with an archive error before the recursion can go too deep.
  Bytes bytes = Store(root);
  CActionBtnAttributes back;
  EXPECT_TRUE(FailsWithArchiveError([&] { Load(bytes, back); }));
}

// Every descriptor class, stored by object and read back by its class name.
TEST_F(FormTest, DescriptorsRoundTripByClassName) {
  std::vector<std::unique_ptr<CFormCtrl>> ctrls;
  ctrls.emplace_back(new CTextBoxCtrl);
  ctrls.emplace_back(new CComboBoxCtrl);
  ctrls.emplace_back(new CListBoxCtrl);
  ctrls.emplace_back(new CListExtCtrl);
  ctrls.emplace_back(new CGridCtrl);
  ctrls.emplace_back(new CCheckBoxCtrl);
  ctrls.emplace_back(new CLOBImageCtrl);
  ctrls.emplace_back(new CActionBtnCtrl);
  ctrls.emplace_back(new CLabelCtrl);
  // Matches the order of the list above. The combo box and the list box share type 2, so the
  // number alone cannot tell which class to create, and the archive goes by class name.
  const long expectedTypes[] = {1, 2, 2, 6, 7, 3, 8, 4, 5};
  for (size_t i = 0; i < ctrls.size(); ++i) {
    CFormCtrl& c = *ctrls[i];
    c.SetControlID(LONG(100 + i));
    EXPECT_EQ(c.GetControlType(), expectedTypes[i]);
    Bytes bytes = StoreWith([&](CArchive& ar) { ar.WriteObject(&c); });
    CObject* pBack = nullptr;
    // ReadObject gets no expected class, so it builds whatever class the bytes name. The result
    // belongs to the caller, hence the delete at the end of the loop.
    EXPECT_TRUE(LoadWith(bytes, [&](CArchive& ar) { pBack = ar.ReadObject(nullptr); }));
    ASSERT_NE(pBack, nullptr);
    EXPECT_EQ(pBack->GetRuntimeClass(), c.GetRuntimeClass());
    auto* pCtrl = static_cast<CFormCtrl*>(pBack);
    EXPECT_EQ(pCtrl->GetControlID(), LONG(100 + i));
    EXPECT_EQ(pCtrl->GetAttributes()->GetRuntimeClass(), c.GetAttributes()->GetRuntimeClass());
    delete pBack;
  }
  CTextBoxCtrl text;
  Bytes bytes = Store(text);
  // A descriptor stored without its class name starts with eight bytes, the control ID and then
  // the type, so byte 4 is the low byte of the type. Loading keeps the type fixed by the class and
  // ignores the stored one.
  bytes[4] = 7;  // a text box claiming the grid's type stays a text box
  CTextBoxCtrl back;
  EXPECT_TRUE(Load(bytes, back));
  EXPECT_EQ(back.GetControlType(), 1);
  CComboBoxCtrl combo;
  CComboBoxAttributes comboRecord;
  EXPECT_EQ(Store(combo).size(), 8 + Store(comboRecord).size());  // no text-box record of its base
}

// An odd SQL type is the nullable form of the even one below it, so 449 is checked like 448 and
// 385 like 384. Unknown types such as 0 and 999 fall back to the text check.
TEST_F(FormTest, SqlTypesChooseTheirCheck) {
  struct Case {
    int type;
    CValueCheck::Kind kind;
  } cases[] = {
      {452, CValueCheck::kText},      {449, CValueCheck::kText},      {0, CValueCheck::kText},
      {999, CValueCheck::kText},      {904, CValueCheck::kBinary},    {912, CValueCheck::kBinary},
      {404, CValueCheck::kLob},       {961, CValueCheck::kLob},       {500, CValueCheck::kSmallInt},
      {496, CValueCheck::kInteger},   {493, CValueCheck::kBigInt},    {484, CValueCheck::kDecimal},
      {504, CValueCheck::kInteger},   {480, CValueCheck::kFloat},     {385, CValueCheck::kDate},
      {388, CValueCheck::kTime},      {392, CValueCheck::kTimestamp}, {488, CValueCheck::kDecimal},
      {489, CValueCheck::kDecimal},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CValueCheck::KindOf(c.type), c.kind) << c.type;
    // A given text of a ROWID column is checked as an integer.
    EXPECT_EQ(CValueCheck::KindOfGivenText(c.type), (c.type & ~1) == 904 ? CValueCheck::kInteger : c.kind) << c.type;
  }
}

// A whole number may be typed with a zero fraction, so "1.0" passes as a SMALLINT and "1.5" does
// not. DECIMAL stays text, which keeps more digits than a double could, and takes no exponent,
// while FLOAT does. Dates, times and timestamps come back in one fixed form: "13:05" becomes
// "13.05.00" and a fraction of .7 becomes .700000. A refused text leaves the value empty.
TEST_F(FormTest, TypedValueChecks) {
  struct Case {
    CValueCheck::Kind kind;
    const char* text;
    bool ok;
    VARTYPE vt;
    const char* canonical;
  } cases[] = {
      {CValueCheck::kSmallInt, "32767", true, VT_I2, nullptr},
      {CValueCheck::kSmallInt, "32768", false, VT_EMPTY, nullptr},
      {CValueCheck::kSmallInt, "1.0", true, VT_I2, nullptr},
      {CValueCheck::kSmallInt, "1.5", false, VT_EMPTY, nullptr},
      {CValueCheck::kInteger, "2147483648", false, VT_EMPTY, nullptr},
      {CValueCheck::kBigInt, "9007199254740993", true, VT_I8, nullptr},
      {CValueCheck::kBigInt, "99999999999999999999", false, VT_EMPTY, nullptr},
      {CValueCheck::kDecimal, "12345678901234567890.25", true, VT_BSTR, "12345678901234567890.25"},
      {CValueCheck::kDecimal, "1E5", false, VT_EMPTY, nullptr},
      {CValueCheck::kFloat, "1.5E3", true, VT_R8, nullptr},
      {CValueCheck::kFloat, "abc", false, VT_EMPTY, nullptr},
      {CValueCheck::kDate, "2024-02-29", true, VT_BSTR, "2024-02-29"},
      {CValueCheck::kDate, "02/29/2023", false, VT_EMPTY, nullptr},
      {CValueCheck::kDate, "31.12.1999", true, VT_BSTR, "1999-12-31"},
      {CValueCheck::kTime, "13:05", true, VT_BSTR, "13.05.00"},
      {CValueCheck::kTime, "25.00.00", false, VT_EMPTY, nullptr},
      {CValueCheck::kTimestamp, "2001-02-03-04.05.06.7", true, VT_BSTR, "2001-02-03-04.05.06.700000"},
  };
  for (const Case& c : cases) {
    COleVariant v;
    EXPECT_EQ(CValueCheck::CheckTyped(c.kind, c.text, v) != FALSE, c.ok) << c.text;
    EXPECT_EQ(v.vt, c.vt) << c.text;
    if (c.canonical) {
      EXPECT_EQ(CString(v.bstrVal), c.canonical) << c.text;
    }
  }
  COleVariant big;
  // This number is 2^53 + 1, the first whole number a double cannot hold. Going through a double
  // on the way would return a value ending in 992.
  CValueCheck::CheckTyped(CValueCheck::kBigInt, "9007199254740993", big);
  EXPECT_EQ(big.llVal, 9007199254740993LL);
}

// A number field reads what the user types in the user's style, whatever
// the C library would make of it, into a locale-free value.
TEST_F(FormTest, TypedNumbersInTheUsersStyle) {
  struct Case {
    const char* locale;
    CValueCheck::Kind kind;
    const char* text;
    bool ok;
    double value;           // a FLOAT's or an integer's
    const char* canonical;  // a DECIMAL's
  } cases[] = {
      {"de_DE", CValueCheck::kFloat, "1,5", true, 1.5, nullptr},
      {"de_DE", CValueCheck::kFloat, "1,5E3", true, 1500, nullptr},
      {"de_DE", CValueCheck::kDecimal, "1.234,50", true, 0, "1234.50"},
      {"de_DE", CValueCheck::kInteger, "1.234", true, 1234, nullptr},
      {"fr_FR", CValueCheck::kFloat, "2,5", true, 2.5, nullptr},
      {"fr_FR", CValueCheck::kDecimal, "1\u202F234,50", true, 0, "1234.50"},
      {"fr_FR", CValueCheck::kDecimal, "-1 234,5", true, 0, "-1234.5"},
      {"fr_FR", CValueCheck::kFloat, "2.5", false, 0, nullptr},
  };
  for (const Case& c : cases) {
    CUserLocaleScope scope(c.locale);
    // Without the locale the row would test some other style, so the test stops here.
    ASSERT_TRUE(scope.Taken()) << c.locale;
    COleVariant v;
    EXPECT_EQ(CValueCheck::CheckTyped(c.kind, c.text, v) != FALSE, c.ok) << c.locale << " " << c.text;
    if (!c.ok) continue;
    if (c.canonical) EXPECT_EQ(CString(v.bstrVal), c.canonical) << c.locale << " " << c.text;
    else if (c.kind == CValueCheck::kFloat) EXPECT_EQ(v.dblVal, c.value) << c.locale << " " << c.text;
    else EXPECT_EQ(v.lVal, LONG(c.value)) << c.locale << " " << c.text;
  }
}

// A date field reads the day the user means in the user's style: a
// two-digit year in the window 1950 to 2049, the day before the month
// where the style puts it first, the server's and the other fixed styles
// as a rule reads them. A day the calendar lacks is no date.
TEST_F(FormTest, TypedDatesInTheUsersStyle) {
  const struct {
    const char* locale;
    const char* text;
    const char* iso;  // null: refused
  } cases[] = {
      {"en_US", "5/6/24", "2024-05-06"},     {"en_US", "5/6/50", "1950-05-06"},
      {"en_US", "12/31/49", "2049-12-31"},   {"en_US", "5/6/0024", "0024-05-06"},
      {"de_DE", "31.12.20", "2020-12-31"},   {"de_DE", "31.12.2020", "2020-12-31"},
      {"fr_FR", "06/05/2024", "2024-05-06"}, {"fr_FR", "31/12/20", "2020-12-31"},
      {"en_US", "31/12/2020", nullptr},    {"fr_FR", "12/31/2020", "2020-12-31"},
      {"fr_FR", "31/02/2020", nullptr},      {"de_DE", "2020-02-31", nullptr},
      {"en_US", "2020-02-30", nullptr},
  };
  for (const auto& c : cases) {
    CUserLocaleScope scope(c.locale);
    ASSERT_TRUE(scope.Taken()) << c.locale;
    // The date code keeps the regional settings it has read, so they have to be dropped after each
    // change of locale, or the row would be read in the previous one's style.
    CSqlDate::ResetRegionalSettings();
    COleVariant v;
    EXPECT_EQ(CValueCheck::CheckTyped(CValueCheck::kDate, c.text, v) != FALSE, c.iso != nullptr)
        << c.locale << " " << c.text;
    if (c.iso) {
      EXPECT_EQ(CString(v.bstrVal), c.iso) << c.locale << " " << c.text;
    }
  }
  // Runs outside the loop, when the last locale scope has ended, so later tests do not inherit the
  // French settings.
  CSqlDate::ResetRegionalSettings();
}

// Callers must go by the return value and not by the number of bytes, because a refused text can
// leave some behind: "41G2" stops after one byte, and "41 42 43" is refused with three decoded. An
// empty text is refused as well.
TEST_F(FormTest, HexDisplayDecodesToBytes) {
  struct Case {
    const char* text;
    bool ok;
    size_t bytes;
  } cases[] = {{"4142", true, 2}, {"41 42", true, 2}, {"41 42 43", false, 3}, {"41G2", false, 1}, {"", false, 0}};
  for (const Case& c : cases) {
    CByteArray bytes;
    EXPECT_EQ(CValueCheck::DecodeHex(c.text, bytes) != FALSE, c.ok) << c.text;
    EXPECT_EQ(size_t(bytes.GetSize()), c.bytes) << c.text;
  }
}

// The six columns are picked by index below: 0 is text, 1 an integer, 2 a LOB, 3 a ROWID, 4 a
// NUMERIC checked as an integer and 5 a decimal.
TEST_F(FormTest, DescriptorChecksFollowTheBoundColumn) {
  CPanelAttributes panel;
  panel.AddTable(MakeTable("O", "T", {452, 496, 405, 904, 504, 488}, TRUE));
  CTestForm form;
  form.objectNames[1] = "Edit1";
  CTextBoxCtrl ctrl;
  ctrl.SetControlID(1);
  // Binds the control to the given column of table 0, puts the text into the form and runs the
  // check with refusals shown. The settings stay on the control for the calls that follow.
  auto check = [&](LONG column, const char* text, BOOL hex, VARIANT& out) {
    ctrl.GetRecord().m_binding = {0, column};
    ctrl.GetRecord().m_bHexFormat = hex;
    form.values[1] = text;
    return ctrl.CheckValue(form, &panel, &out, TRUE);
  };
  COleVariant v;
  // Hex display text gives a text of the decoded bytes.
  const struct {
    const char* text;
    Bytes bytes;
  } decoded[] = {{"4142", {0x41, 0x42}}, {"41 42", {0x41, 0x42}}, {"E4B8AD", {0xE4, 0xB8, 0xAD}}, {"410042", {0x41, 0, 0x42}}};
  for (const auto& d : decoded) {
    EXPECT_TRUE(check(0, d.text, TRUE, v)) << d.text;
    ASSERT_EQ(v.vt, VT_BSTR) << d.text;
    // The length comes from the BSTR's own count and not from a terminator, so "410042" yields
    // three bytes although the middle one is zero.
    EXPECT_EQ(Bytes(v.bstrVal, v.bstrVal + SysStringByteLen(v.bstrVal)), d.bytes) << d.text;
  }
  EXPECT_TRUE(check(0, "4142", FALSE, v));
  EXPECT_EQ(CString(v.bstrVal), "4142");
  // Invalid hex is said and focused whether or not the caller shows refusals.
  for (BOOL show : {TRUE, FALSE}) {
    form.focus = 0;
    ExpectMessageBox(IDOK, "Edit1");
    ctrl.GetRecord().m_bHexFormat = TRUE;
    form.values[1] = "41G2";
    EXPECT_FALSE(ctrl.CheckValue(form, &panel, &v, show));
    // The announced message box must have been used up, and the form's own list of refusals must
    // stay empty: bad hex is reported by the box alone.
    EXPECT_EQ(PendingMessageBoxes(), 0u);
    EXPECT_EQ(form.focus, 1);
    EXPECT_TRUE(form.refused.empty());
  }
  EXPECT_FALSE(check(1, "x", FALSE, v));
  ASSERT_EQ(form.refused.size(), 1u);
  EXPECT_TRUE(check(1, "12", FALSE, v));
  EXPECT_EQ(v.vt, VT_I4);
  COleVariant untouched(LONG(5));
  // A LOB column accepts whatever the field shows and leaves the caller's value alone, so the old
  // LONG is still there afterwards.
  EXPECT_TRUE(check(2, "whatever", FALSE, untouched));
  EXPECT_EQ(untouched.vt, VT_I4);
  EXPECT_TRUE(check(3, "ABCDEF", FALSE, v));  // a ROWID value is text
  EXPECT_EQ(v.vt, VT_BSTR);
  EXPECT_TRUE(check(4, "1234", FALSE, v));  // NUMERIC by the integer check
  EXPECT_EQ(v.vt, VT_I4);
  EXPECT_FALSE(check(4, "12.5", FALSE, v));
  EXPECT_TRUE(check(5, "12.5", FALSE, v));  // 488 is a decimal
  EXPECT_FALSE(check(5, "x", FALSE, v));
  // A binding its table's columns refuse is reported, not taken as text.
  form.refused.clear();
  COleVariant kept(LONG(5));
  // The table has columns 0 to 5, so 9 is outside. The check fails with a refusal and the caller's
  // value keeps its type.
  EXPECT_FALSE(check(9, "12", FALSE, kept));
  EXPECT_EQ(form.refused.size(), 1u);
  EXPECT_EQ(kept.vt, VT_I4);
  ctrl.GetRecord().m_binding = {3, 0};
  // A binding to a table that the panel lacks gives type 0, which KindOf would treat as text.
  EXPECT_EQ(ctrl.GetColumnType(&panel), 0);
  CString message;
  EXPECT_TRUE(ctrl.ValidateValue(form, 0, 452, "0A0B", message, &v, FALSE));
  // ValidateValue takes the SQL type directly and uses the stricter reading for a given text, so a
  // ROWID has to look like an integer here, although CheckValue above took "ABCDEF" for such a
  // column.
  EXPECT_FALSE(ctrl.ValidateValue(form, 0, 904, "0A0B", message, &v, FALSE));
  EXPECT_TRUE(ctrl.ValidateValue(form, 0, 904, "12", message, &v, FALSE));
  EXPECT_FALSE(ctrl.ValidateValue(form, 0, 500, "70000", message, &v, FALSE));
  EXPECT_FALSE(ctrl.ValidateValue(form, 0, 488, "x", message, &v, FALSE));
}

// A whole form: panel, then descriptors by class name.
Bytes StoreForm(FormModelTest& test, const std::function<Bytes(std::function<void(CArchive&)>)>& store) {
  return store([](CArchive& ar) {
    CPanelAttributes panel;
    FillPanel(panel);
    panel.Serialize(ar);
    CComboBoxCtrl combo;
    combo.GetRecord().m_defaultResults.Add("x");
    CGridCtrl grid;
    grid.GetRecord().AddColumn("A", "a");
    CActionBtnCtrl button;
    button.GetRecord().m_strAction = "多重";
    // Gives the button a nested record, so that the truncations also cut inside a sub-action.
    button.GetRecord().AddSubAction(new CActionBtnAttributes);
    for (CObject* p : std::initializer_list<CObject*>{&combo, &grid, &button}) ar.WriteObject(p);
  });
}

TEST_F(FormTest, EveryTruncationFailsTheWholeLoad) {
  Bytes whole = StoreForm(*this, [this](std::function<void(CArchive&)> fn) { return StoreWith(fn); });
  auto loadForm = [&](const Bytes& bytes) {
    CPanelAttributes panel;
    // Declared outside the load, so that objects read before a failure are still deleted when the
    // exception passes through.
    std::vector<std::unique_ptr<CObject>> objects;
    return LoadWith(bytes, [&](CArchive& ar) {
      panel.Serialize(ar);
      for (int i = 0; i < 3; ++i) objects.emplace_back(ar.ReadObject(nullptr));
    });
  };
  // The complete form has to load first; otherwise the failures below would prove nothing about
  // the cuts.
  EXPECT_TRUE(loadForm(whole)) << whole.size();

  // Tries each shorter prefix, from no bytes up to one byte less than the whole. A cut that loaded
  // quietly would mean that some field was taken as optional at the end of the data.
  for (size_t n = 0; n < whole.size(); ++n) {
    Bytes cut(whole.begin(), whole.begin() + long(n));
    bool bFailed = false;
    try {
      loadForm(cut);
    } catch (CArchiveException* e) {
      e->Delete();
      bFailed = true;
    }
    EXPECT_TRUE(bFailed) << n << " of " << whole.size();
  }
}

// Reading an object by class name depends on this lookup, so a class that is renamed or not
// registered can no longer be loaded from stored forms.
TEST_F(FormTest, ClassesAreRegisteredByName) {
  for (const char* name : {"CPanelAttributes", "CTable", "CJoinCondition", "CSortCondition", "CTextBoxCtrl",
                           "CComboBoxCtrl", "CListBoxCtrl", "CListExtCtrl", "CGridCtrl", "CCheckBoxCtrl",
                           "CLOBImageCtrl", "CActionBtnCtrl", "CLabelCtrl", "CActionBtnAttributes",
                           "CGridCtrlAttributes"})
    EXPECT_NE(CRuntimeClass::FromName(name), nullptr) << name;
}

namespace Id = KoltDispatch;

// Notes each server name asked for and finds none, so a loaded panel has to get by with its stored
// description. It also counts how often a server was chosen.
class CServerHost : public CTestHost {
public:
  IAServer* FindServer(const CString& strName) override {
    asked.push_back(strName.str());
    return nullptr;
  }
  void OnServerChosen(IAServer&) override { ++chosen; }
  std::vector<std::string> asked;
  int chosen = 0;
};

class ServerTest : public FormModelTest {};

TEST_F(ServerTest, PanelTakesTheServerDescriptionFromItsServerObject) {
  CServerHost serverHost;
  FormModelSetHost(&serverHost);
  CKoltFakeRef server(CKoltFake::Create());
  server->Answer(Id::Server::Name, DISPATCH_PROPERTYGET, COleVariant("PROD"));
  server->Answer(Id::Server::RdbName, DISPATCH_PROPERTYGET, COleVariant("RDB1"));
  server->Answer(Id::Server::QuoteStyle, DISPATCH_PROPERTYGET, COleVariant(LONG(1)));
  server->Answer(Id::Server::ServerType, DISPATCH_PROPERTYGET, COleVariant(short(15)));
  server->Answer(Id::Server::CatalogServer, DISPATCH_PROPERTYGET, COleVariant(""));
  server->Answer(Id::Server::PackageCollection, DISPATCH_METHOD, COleVariant("PKGCOLL"));
  CPanelAttributes p;
  // The wrapper is told to release the object when it goes, so it needs a reference of its own.
  // The fake has to outlive it, because the recorded calls are read further down.
  server->AddRef();
  p.SetServerObject(new IAServer(server.get(), TRUE));
  EXPECT_EQ(p.m_strServerName, "PROD");
  EXPECT_EQ(serverHost.chosen, 1);
  EXPECT_FALSE(p.m_bSaveToServer);  // type 15 without a catalog server
  EXPECT_EQ(p.GetIdentifierQuote(), '\'');
  Bytes bytes = Store(p);
  // The loop checks nothing if the request was never made, so this flag proves that at least one
  // went out, and each has to carry its two texts in order.
  bool bAskedCollection = false;
  for (const KoltRecordedCall& c : server->calls) {
    if (c.id != Id::Server::PackageCollection) continue;
    bAskedCollection = true;
    ASSERT_EQ(c.args.size(), 2u);
    EXPECT_EQ(CString(c.args[0].bstrVal), "Sorvane");
    EXPECT_EQ(CString(c.args[1].bstrVal), "3938973228655021");
  }
  EXPECT_TRUE(bAskedCollection);
  CPanelAttributes back;
  EXPECT_TRUE(Load(bytes, back));
  EXPECT_EQ(back.m_strServerName, "PROD");
  EXPECT_EQ(back.m_serverDescription.strRdbName, "RDB1");
  EXPECT_EQ(back.m_serverDescription.strPackageCollection, "PKGCOLL");
  EXPECT_EQ(back.m_serverDescription.nQuoteStyle, 1);
  EXPECT_EQ(back.GetServerObject(), nullptr);
  // The name was looked up exactly once, and since the host found nothing, the panel has no server
  // object but still has the server's name and description.
  EXPECT_EQ(serverHost.asked, std::vector<std::string>{"PROD"});
  CPanelAttributes none;
  EXPECT_EQ(none.GetIdentifierQuote(), 0);
  // Another server: saving to the server follows whether it has a form
  // catalog, both ways.
  for (const auto& [nType, catalog, bSaves] : {std::tuple{short(2), "", true}, std::tuple{short(15), "", false},
                                              std::tuple{short(15), "CATSRV", true}}) {
    CKoltFakeRef other(CKoltFake::Create());
    other->Answer(Id::Server::Name, DISPATCH_PROPERTYGET, COleVariant("OTHER"));
    other->Answer(Id::Server::ServerType, DISPATCH_PROPERTYGET, COleVariant(nType));
    other->Answer(Id::Server::CatalogServer, DISPATCH_PROPERTYGET, COleVariant(catalog));
    other->AddRef();
    p.SetServerObject(new IAServer(other.get(), TRUE));
    EXPECT_EQ(bool(p.m_bSaveToServer), bSaves) << nType << " " << catalog;
  }
  FormModelSetHost(&host);
}

// Answers with one INTEGER column X, whatever the statement, and keeps the server name and the SQL
// text joined by a bar so that a test can compare both at once.
class CDescribingHost : public CTestHost {
public:
  BOOL DescribeSelect(const CString& server, const CString& sql, CStringArray& names, CUIntArray& types) override {
    seen = server.str() + "|" + sql.str();
    names.Add("X");
    types.Add(496);
    return TRUE;
  }
  std::string seen;
};

// Two ways lead to result columns. A record whose value source is a SELECT sends the text to the
// host along with the panel's server name, while a bound record takes the name and type of its
// table column, here {0, 1}, which is C1 of type 385. A binding to a missing table gives an empty
// list.
TEST_F(ServerTest, ResultColumnsComeFromTheSourceOrTheBoundColumn) {
  CDescribingHost describing;
  FormModelSetHost(&describing);
  CPanelAttributes panel;
  panel.m_strServerName = "S";
  panel.AddTable(MakeTable("O", "T", {452, 385}, TRUE));
  CComboBoxAttributes fromSelect;
  fromSelect.m_strValueSource = describing.GetCaption(32937);
  fromSelect.m_valueSourceTexts.Add("SELECT X FROM T");
  ASSERT_EQ(fromSelect.GetResultColumns(&panel).GetSize(), 1);
  EXPECT_EQ(describing.seen, "S|SELECT X FROM T");
  EXPECT_EQ(fromSelect.m_resultColumnTypes[0], 496u);
  CTextBoxAttributes fromColumn;
  fromColumn.m_binding = {0, 1};
  ASSERT_EQ(fromColumn.GetResultColumns(&panel).GetSize(), 1);
  EXPECT_EQ(fromColumn.m_resultColumnNames[0], "C1");
  EXPECT_EQ(fromColumn.m_resultColumnTypes[0], 385u);
  CTextBoxAttributes outside;
  outside.m_binding = {4, 0};
  EXPECT_TRUE(outside.GetResultColumns(&panel).IsEmpty());
  // The describing host is a local object, so the fixture's host has to be back in place before it
  // is destroyed.
  FormModelSetHost(&host);
}

TEST_F(ServerTest, DescriptorNamesAndCaptionsGoThroughTheForm) {
  CTestForm form;
  CActionBtnCtrl button;
  button.SetControlID(9);
  button.SetObjectName(&form, "Btn");
  EXPECT_EQ(button.GetObjectName(&form), "Btn");
  EXPECT_EQ(button.GetObjectText(&form), "");
  button.m_pForm = &form;
  // Without a form argument the control falls back on the form it is attached to. The label below
  // has neither and answers with an empty name.
  EXPECT_EQ(button.GetControlName(nullptr), "Btn");
  CLabelCtrl label;
  EXPECT_EQ(label.GetControlName(nullptr), "");
}

}  // namespace form_test
