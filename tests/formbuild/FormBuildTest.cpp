// The form-building tool: a description with every kind of control makes a
// form whose files and catalog rows the form document reads back equal.
#include <gtest/gtest.h>

#include <filesystem>

#include "FormBuild.h"
#include "designer/VwObs.h"
#include "formmodel/ActionBtnCtrl.h"
#include "formmodel/CheckBoxCtrl.h"
#include "formmodel/ComboBoxCtrl.h"
#include "formmodel/FormModelServices.h"
#include "formmodel/FormObjectCtrl.h"
#include "formmodel/GridCtrl.h"
#include "formmodel/ListExtCtrl.h"
#include "formmodel/Table.h"
#include "formmodel/TextBoxAttributes.h"
#include "formmodel/VyrDoc.h"
#include "tests/foundations/KoltComponentSupport.h"
#include "win32/MessageBoxResponder.h"

namespace fs = std::filesystem;
using koltcomponent::Engine;

namespace form_build_test {

// The order of these lines matters to the tests, which find the controls by index: the label is 0
// and the last edit is 10. The name, default and select lines belong to the control above them and
// make no control of their own. The catalog test swaps the texts "server SRV" and "form sales" for
// its own, so a change to either spelling has to be made there too.
const char* const kEveryKind = R"(# every kind of control
server SRV
form sales CUSTOMERS "客戶 ""A""" 600 420
remarks "all customers"
shared no
initial Launch NAME
table SALES.CUSTOMERS primary ID:INTEGER NAME:VARCHAR(40) CITY:CHAR(20)? ACTIVE:CHAR(1) LIMIT:DECIMAL(9,2) LOGO:BLOB?
table SALES.ORDERS NO:INTEGER CUSTOMER:INTEGER DAY:DATE? NOTE:CLOB?
label 10 10 80 20 "Name"
edit 100 10 200 20 CUSTOMERS.NAME
default "notes ""1"".txt"
combo 100 40 200 20 SALES.CUSTOMERS.CITY "Taipei" "Tainan"
default Tainan
check 100 70 120 20 CUSTOMERS.ACTIVE "Active" Y N
button 10 100 80 24 "Find" Search
button 100 100 80 24 "Find, next" Search "Next Row"
list 10 140 280 120 ORDERS.NO DAY=日期 TOTAL
name Orders
select "SELECT NO, DAY FROM SALES.ORDERS WHERE CUSTOMER = [Id]" row
grid 300 140 280 120 CUSTOMERS.ID CUSTOMERS.NAME CUSTOMERS.LIMIT
select "SELECT ID, NAME, LIMIT FROM SALES.CUSTOMERS WHERE CITY = [CITY]" after CITY Id
mledit 10 270 280 60 ORDERS.NOTE
image 300 270 100 100 CUSTOMERS.LOGO
edit 410 270 60 20 CUSTOMERS.ID
name Id
)";

// Copies the stored archive into a vector, which gtest can compare and print. Storing can change
// the document (the next control id is renumbered), so compare archives of documents that have
// been saved.
std::vector<BYTE> ArchiveOf(CVyrDoc& doc) {
  CByteArray out;
  doc.StoreArchive(out);
  return std::vector<BYTE>(out.GetData(), out.GetData() + out.GetSize());
}

class FormBuildTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The tool is initialised and the classes registered before a test builds or opens a document,
    // since reading a form back has to create its control objects by class.
    formbuild::Initialise();
    // The forms read back here are read as the designer reads them.
    vyr::RegisterFormObjectClasses();
    FormModelSetHost(&m_host);
    ResetMessageBoxes();
    // A message box that no test announced becomes a test failure carrying its text.
    SetUnexpectedMessageBoxHandler([](const std::string& problem) { ADD_FAILURE() << problem; });
    // The process id keeps test processes that run side by side out of each other's directory. The
    // directory is removed first because an earlier process with the same id may have left files
    // in it.
    m_dir = fs::temp_directory_path() / ("formbuild-" + std::to_string(::getpid()));
    fs::remove_all(m_dir);
    fs::create_directories(m_dir);
  }
  void TearDown() override {
    fs::remove_all(m_dir);
    // The model holds a bare pointer to m_host, a member of the fixture, so it is taken back
    // before the fixture is destroyed.
    FormModelSetHost(nullptr);
    SetUnexpectedMessageBoxHandler(nullptr);
  }

  // The expectations also ask this host for the local word of an action, so they hold whatever
  // language the host answers in.
  CFormModelServices m_host;
  fs::path m_dir;
};

// A column's name that is taken already (by a 'name' statement, also a
// later one, or by another control of the column or of a column of the
// same name) is followed by the control's id.
TEST_F(FormBuildTest, BoundControlsAreNamedAfterTheirColumnsOnce) {
  formbuild::Description d;
  std::string error;
  // Five controls with ids 1 to 5. The first edit takes ID; the second (same column) and the third
  // (B's column of that name) find it taken and become ID2 and ID3. The label is given NAME by its
  // own statement, so the last edit, bound to A.NAME, becomes NAME5.
  ASSERT_TRUE(formbuild::Parse("server SRV\nform S F \"F\"\n"
                               "table S.A primary ID:INTEGER NAME:VARCHAR(9)\ntable S.B ID:INTEGER\n"
                               "edit 1 1 9 9 A.ID\nedit 1 1 9 9 A.ID\nedit 1 1 9 9 B.ID\n"
                               "label 1 1 9 9 \"x\"\nname NAME\nedit 1 1 9 9 A.NAME\n",
                               d, error))
      << error;
  CVyrDoc doc;
  formbuild::Build(d, doc);
  std::vector<std::string> names;
  for (INT_PTR i = 0; i < doc.GetObCount(); ++i) names.push_back(doc.GetOb(i)->GetCode().GetString());
  EXPECT_EQ(names, (std::vector<std::string>{"ID", "ID2", "ID3", "NAME", "NAME5"}));
}

// Equal archives alone would also pass if the build had dropped something before the files were
// written. The values are therefore checked one by one against the description as well.
TEST_F(FormBuildTest, EveryKindWritesFilesThatReadBackEqual) {
  formbuild::Description d;
  std::string error;
  ASSERT_TRUE(formbuild::Parse(kEveryKind, d, error)) << error;
  CVyrDoc doc;
  formbuild::Build(d, doc);
  // The path is given without an extension: this one call writes both the .vyr and the .qoj file
  // that the loop opens.
  ASSERT_TRUE(formbuild::WriteFiles(doc, (m_dir / "CUSTOMERS").string()));
  const auto bytes = ArchiveOf(doc);  // as saved: a save renumbers the next control id
  for (const char* file : {"CUSTOMERS.vyr", "CUSTOMERS.qoj"}) {
    SCOPED_TRACE(file);
    // A new document for each file, so that nothing read from the first can make the second look
    // right.
    CVyrDoc back;
    ASSERT_TRUE(back.OnOpenDocument((m_dir / file).c_str()));
    EXPECT_EQ(ArchiveOf(back), bytes);

    // What the description said is what the form holds.
    CPanelAttributes& panel = back.GetPanelRecord();
    EXPECT_EQ(panel.GetServer(), "SRV");
    // The owner stays in lower case, as the form line has it, while the tables' owner is written
    // in capitals.
    EXPECT_EQ(panel.GetOwner(), "sales");
    EXPECT_FALSE(panel.IsShared());
    ASSERT_EQ(panel.GetTableCount(), 2);
    EXPECT_TRUE(panel.GetTableAt(0)->IsPrimary());
    EXPECT_EQ(panel.GetTableAt(1)->GetName(), "ORDERS");
    EXPECT_EQ(back.GetFrameOb()->m_strCaption, "客戶 \"A\"");
    // The description uses the English keyword; the form holds the host's local word for it.
    EXPECT_EQ(panel.GetInitialAction().m_strAction, m_host.KeywordToLocal("Launch"));
    ASSERT_EQ(panel.GetInitialAction().m_params.GetSize(), 1);
    EXPECT_EQ(panel.GetInitialAction().m_params[0], "NAME");
    // One object for each control line. An ASSERT, because the checks below index up to 10.
    ASSERT_EQ(back.GetObCount(), 11);
    // In the order of the description. A button with one action and a button with two are of the
    // same class.
    const char* classes[] = {"CVwTextOb", "CVwEdit",          "CVwCombo",      "CVwCheck",
                             "CVwBtn",    "CVwBtn",           "CVwListExtCtrlOb", "CVwGridCtrlOb",
                             "CVwMLEdit", "CVwLOBImageOb",    "CVwEdit"};
    for (int i = 0; i < 11; ++i) EXPECT_STREQ(back.GetOb(i)->GetRuntimeClass()->m_lpszClassName, classes[i]) << i;
    // Named controls keep their names, controls bound to a column are named
    // after it, and the others (labels, buttons, lists, grids) by kind and id.
    EXPECT_EQ(back.GetOb(6)->GetCode(), "Orders");
    // This edit is bound to CUSTOMERS.ID, but its name statement wins over the column's name, down
    // to the case of the letters.
    EXPECT_EQ(back.GetOb(10)->GetCode(), "Id");
    // Ids count from 1 and indexes from 0, so the control at index 7 has id 8.
    EXPECT_EQ(back.GetOb(7)->GetCode(), back.GetOb(7)->GetBaseCode() + "8");
    EXPECT_EQ(back.GetOb(0)->GetCode(), back.GetOb(0)->GetBaseCode() + "1");
    EXPECT_EQ(back.GetOb(4)->GetCode(), back.GetOb(4)->GetBaseCode() + "5");
    const struct {
      int index;
      const char* name;
    } bound[] = {{1, "NAME"}, {2, "CITY"}, {3, "ACTIVE"}, {8, "NOTE"}, {9, "LOGO"}};
    for (const auto& b : bound) EXPECT_EQ(back.GetOb(b.index)->GetCode(), b.name);
    auto* list = dynamic_cast<CListExtCtrl*>(GetObjectCtrl(back.GetOb(6)));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetRecord().m_strValueSource, m_host.KeywordToLocal("Select Statement"));
    ASSERT_EQ(list->GetRecord().m_valueSourceTexts.GetSize(), 1);
    // The statement is kept as written, with the control's name still in its brackets.
    EXPECT_EQ(list->GetRecord().m_valueSourceTexts[0], "SELECT NO, DAY FROM SALES.ORDERS WHERE CUSTOMER = [Id]");
    // The word "row" after the select text is held as 2; the grid's "after" further down is held
    // as 3.
    EXPECT_EQ(list->GetRecord().m_nRefreshFrequency, 2);
    ASSERT_EQ(list->GetRecord().GetColumnCount(), 3);
    EXPECT_EQ(list->GetRecord().m_columnNames[1], "DAY");
    // DAY=日期 splits at the equals sign into the column's name and its heading. TOTAL is a column
    // of neither table and is still taken as a list column.
    EXPECT_EQ(list->GetRecord().m_columnHeadings[1], "日期");
    EXPECT_EQ(list->GetRecord().m_columnNames[2], "TOTAL");
    // Table and column indexes count from 0 in the order of the description: ORDERS is table 1,
    // and in CUSTOMERS the column NAME is 1, CITY 2 and LOGO 5.
    EXPECT_EQ(list->GetRecord().GetColumnBinding()->nTableIndex, 1);
    EXPECT_EQ(GetObjectCtrl(back.GetOb(9))->GetAttributes()->GetColumnBinding()->nColumnIndex, 5);
    EXPECT_EQ(GetObjectCtrl(back.GetOb(1))->GetAttributes()->GetColumnBinding()->nColumnIndex, 1);
    auto* combo = dynamic_cast<CComboBoxCtrl*>(GetObjectCtrl(back.GetOb(2)));
    EXPECT_EQ(combo->GetRecord().GetColumnBinding()->nColumnIndex, 2);
    EXPECT_EQ(combo->GetRecord().GetListValues().GetSize(), 2);
    EXPECT_EQ(combo->GetRecord().m_strDefaultValue, "Tainan");
    // A doubled quote inside a quoted text stands for one quote.
    EXPECT_EQ(dynamic_cast<CTextBoxAttributes*>(GetObjectCtrl(back.GetOb(1))->GetAttributes())->m_strDefaultValue,
              "notes \"1\".txt");
    CString checked, unchecked;
    dynamic_cast<CCheckBoxCtrl*>(GetObjectCtrl(back.GetOb(3)))->GetRecord().GetDataValues(checked, unchecked);
    EXPECT_EQ(checked, "Y");
    EXPECT_EQ(unchecked, "N");
    EXPECT_EQ(dynamic_cast<CActionBtnCtrl*>(GetObjectCtrl(back.GetOb(4)))->GetRecord().m_strAction,
              m_host.KeywordToLocal("Search"));
    CActionBtnAttributes& multiple = dynamic_cast<CActionBtnCtrl*>(GetObjectCtrl(back.GetOb(5)))->GetRecord();
    // Two actions on a button line are kept as a list of sub-actions, in the order written; the
    // button with a single action holds it in m_strAction itself.
    ASSERT_EQ(multiple.GetSubActionCount(), 2);
    EXPECT_EQ(multiple.GetSubAction(1)->m_strAction, m_host.KeywordToLocal("Next Row"));
    CGridCtrlAttributes& grid = dynamic_cast<CGridCtrl*>(GetObjectCtrl(back.GetOb(7)))->GetRecord();
    ASSERT_EQ(grid.GetColumnCount(), 3);
    EXPECT_EQ(grid.m_columnNames[2], "LIMIT");
    // Read again whenever a control it names changes.
    EXPECT_EQ(grid.m_nRefreshFrequency, 3);
    // The controls come from the words after "after", not from the statement, which names only
    // CITY. Id is the name of an edit described further down, so a control may be named here
    // before its own line.
    ASSERT_EQ(grid.m_refreshControls.GetSize(), 2);
    EXPECT_EQ(grid.m_refreshControls[0], "CITY");
    EXPECT_EQ(grid.m_refreshControls[1], "Id");
    EXPECT_EQ(grid.GetColumnBinding()->nTableIndex, 0);
  }
}

TEST_F(FormBuildTest, BadDescriptionsNameTheirLine) {
  const struct {
    const char* text;
    const char* error;
  } cases[] = {
      {"form O F \"c\"\n", "no 'server' statement"},
      {"server S\n", "no 'form' statement"},
      {"server S\nform O F \"c\" 10\n", "line 2: 'form' takes both a width and a height"},
      {"server S\nform O F \"c\nx\n", "line 2: unterminated text"},
      {"server S\ntable T ID:INTEGER\n", "line 2: 'T' is not OWNER.NAME"},
      {"server S\ntable O.T ID:XML\n", "line 2: column type 'XML' is not one the tool knows"},
      {"server S\ninitial Fly\n", "line 2: unknown action 'Fly'"},
      {"server S\ngrid 1 2 3 4 A=\n", "line 2: 'A=' is not NAME=HEADING"},
      {"server S\nname A\n", "line 2: 'name' needs a control before it"},
      {"server S\nlabel 1 2 3 4 \"a\"\ndefault x\n", "line 3: 'default' follows an edit, a combo, a list or a grid"},
      {"server S\ntable O.T C:INTEGER\nedit 1 2 3 4 T.C\ndefault row 2\n",
       "line 4: 'default row' follows a combo, a list or a grid"},
      {"server S\ntable O.T C:INTEGER\ngrid 1 2 3 4 T.C\ndefault row 0\n",
       "line 4: 'default' takes a text, or 'row' and a row number from 1"},
      {"server S\nlabel 1 2 3 4 \"a\"\nname A\nlabel 1 2 3 4 \"b\"\nname a\n", "line 5: a control is already named 'a'"},
      {"server S\nlabel 1 2 3 4 \"a\"\nselect \"SELECT 1\"\n", "line 3: 'select' follows a list, a grid or a combo"},
      {"server S\ntable O.T C:INTEGER\nlist 1 2 3 4 T.C\nselect \"SELECT 1\" often\n",
       "line 4: 'select' runs again after each 'search', each 'row', or 'after' the controls it names change"},
      {"server S\ntable O.T C:INTEGER\nlist 1 2 3 4 T.C\nselect \"SELECT 1\" after\n",
       "line 4: 'select' runs again after each 'search', each 'row', or 'after' the controls it names change"},
      {"server S\ntable O.T C:INTEGER\nlist 1 2 3 4 T.C\nselect \"SELECT 1\" row C\n",
       "line 4: 'select' runs again after each 'search', each 'row', or 'after' the controls it names change"},
      {"server S\ntable O.T ID:CHAR(x)\n", "line 2: column type 'CHAR(X)' has a bad size"},
      {"server S\ntable O.T primary ID:INTEGER\ntable o.u primary ID:INTEGER\n",
       "line 3: 'o.u' is a second primary table after 'O.T'"},
      {"server S\nedit 1 2 3 4 T.C\n", "line 2: no column 'T.C' in the tables named before"},
      {"server S\nbutton 1 2 3 4 \"b\" Fly\n", "line 2: unknown action 'Fly'"},
      {"server S\nlabel 1 2 0 4 \"b\"\n", "line 2: bad position or size"},
      {"server S\nlabel 32000 2 768 4 \"b\"\n", "line 2: bad position or size"},
      {"server S\nlabel 1 -32769 3 4 \"b\"\n", "line 2: bad position or size"},
      {"server S\nform O F \"c\" 32768 400\n", "line 2: the form's size is at most 32767 by 32767"},
      {"server S\nform O F \"c\" 600 40000\n", "line 2: the form's size is at most 32767 by 32767"},
      {"server S\n\n# note\nwidget 1 2 3 4\n", "line 4: unknown statement 'widget'"},
  };
  for (const auto& c : cases) {
    // Both are new for each case, so no statement or message is carried over from the one before.
    formbuild::Description d;
    std::string error;
    EXPECT_FALSE(formbuild::Parse(c.text, d, error)) << c.text;
    EXPECT_EQ(error, c.error) << c.text;
  }
}

// The catalog side: the document stores the built form on each engine and
// loads it back equal.
class CatalogHost : public CFormModelServices {
public:
  // Both point at objects of the fixture, which sets them in SetUp; the host does not own them.
  IAEnterprise* root = nullptr;
  IAConnection* connection = nullptr;
  IAServer* FindServer(const CString& strName) override {
    LPDISPATCH p = root->Servers(COleVariant(strName));
    // A failed lookup can come back as null or as an object that carries an error. The error
    // wrapper is told not to release the object, so the reference is dropped by hand before null
    // is returned.
    if (!p || IAError(p, FALSE).GetIsError()) {
      if (p) p->Release();
      return nullptr;
    }
    return new IAServer(p, TRUE);
  }
  // Whatever server is asked for, the answer is the test's own connection, so the forms are stored
  // through the connection that TearDown cleans up with.
  IAConnection* GetServerConnection(const CString&, BOOL) override { return connection; }
};

class FormBuildCatalogTest : public koltcomponent::ComponentTest {
protected:
  void SetUp() override {
    ComponentTest::SetUp();
    formbuild::Initialise();
    // The forms read back here are read as the designer reads them.
    vyr::RegisterFormObjectClasses();
    m_host.root = &m_root;
    m_host.connection = &m_conn;
    FormModelSetHost(&m_host);
    ResetMessageBoxes();
    SetUnexpectedMessageBoxHandler([](const std::string& problem) { ADD_FAILURE() << problem; });
  }
  void TearDown() override {
    // A test whose setup failed may have no connection, and then there are no rows to delete. The
    // deletes go before the base class's TearDown because they need the connection.
    if (m_conn.m_lpDispatch && m_conn.GetIsConnected()) {
      // Only the rows of this test's owner are removed, so other forms in the catalog stay.
      Run("DELETE FROM KOLT.FORMS WHERE OWNER = '" + m_owner + "'");
      Run("DELETE FROM KOLT.FORMXML WHERE OWNER = '" + m_owner + "'");
      koltcomponent::Take(m_conn.Commit());
    }
    // A box that a test announced and that never came is still pending here and fails the test.
    EXPECT_EQ(PendingMessageBoxes(), 0u);
    FormModelSetHost(nullptr);
    SetUnexpectedMessageBoxHandler(nullptr);
    ComponentTest::TearDown();
  }

  CatalogHost m_host;
};

TEST_P(FormBuildCatalogTest, BuiltFormRoundTripsThroughTheCatalog) {
  const std::string server = pg() ? "PG" : "LOCAL";
  std::string text = kEveryKind;
  // Both texts replaced are exactly 10 characters long. Were one missing from the description,
  // find would give npos and replace would throw.
  text.replace(text.find("server SRV"), 10, "server " + server);
  text.replace(text.find("form sales"), 10, "form " + m_owner);
  formbuild::Description d;
  std::string error;
  ASSERT_TRUE(formbuild::Parse(text, d, error)) << error;
  CVyrDoc doc;
  formbuild::Build(d, doc);
  // The document looks its server up by name through the host, so this fails early if FindServer
  // does not know the name.
  ASSERT_NE(doc.GetPanelRecord().GetServerObject(), nullptr);
  // Boxes are announced before the call that raises them, as they are answered while it runs. The
  // first store finds no form of that name, so only the success box is due.
  ExpectMessageBox(IDOK, "已儲存表單");
  ASSERT_TRUE(formbuild::WriteToCatalog(doc));
  // Stored over the form of the same name: the replace is confirmed.
  auto replace = [](CVyrDoc& form) {
    // Listed in the order they come: the question whether to replace the form, then the word that
    // it is stored.
    ExpectMessageBox(IDYES, "已經存在");
    ExpectMessageBox(IDOK, "已儲存表單");
    return formbuild::WriteToCatalog(form);
  };
  // A second document from the same description, so the store meets a form of its own name. It is
  // the last one written, which is why the loaded form is compared with it and not with the first.
  CVyrDoc again;
  formbuild::Build(d, again);
  ASSERT_TRUE(replace(again));

  CVyrDoc back;
  ASSERT_TRUE(back.LoadFromServer(server.c_str(), m_owner.c_str(), "CUSTOMERS", TRUE));
  // The form comes back whole: every record and object as stored, the
  // combo's value-list column name with them (the catalog's server has
  // none of the form's tables to look it up in).
  EXPECT_EQ(ArchiveOf(back), ArchiveOf(again));
  auto* combo = dynamic_cast<CComboBoxCtrl*>(GetObjectCtrl(back.GetOb(2)));
  ASSERT_NE(combo, nullptr);
  ASSERT_EQ(combo->GetRecord().GetListColumnNames().GetSize(), 1);
  EXPECT_EQ(combo->GetRecord().GetListColumnNames()[0], "CITY");

  // Stored again from the catalog's copy, the form reads back the same.
  ASSERT_TRUE(replace(back));
  CVyrDoc twice;
  ASSERT_TRUE(twice.LoadFromServer(server.c_str(), m_owner.c_str(), "CUSTOMERS", TRUE));
  // Compared with the built form rather than the first loaded copy, so a change that creeps in
  // over a load and a store shows.
  EXPECT_EQ(ArchiveOf(twice), ArchiveOf(again));
}

// A table described by its server: each bound control is bound to its own
// column among the table's, whose order the description need not keep.
TEST_P(FormBuildCatalogTest, ControlsBindToTheirColumnsInTheServersOrder) {
  const std::string server = pg() ? "PG" : "LOCAL";
  // The server's order is DEPTNO, PROJNO, PROJNAME, the description's PROJNO, PROJNAME, DEPTNO, so
  // no column has the same index in both. A control bound by the description's order would be
  // caught: PROJNO would be bound to index 0, which is DEPTNO.
  Exec("CREATE TABLE " + q("PROJECT") + " (DEPTNO CHAR(3) NOT NULL, PROJNO CHAR(6) NOT NULL PRIMARY KEY, PROJNAME VARCHAR(60))");
  // Another session sees the new table only once it is committed.
  koltcomponent::Take(m_conn.Commit());
  formbuild::Description d;
  std::string error;
  ASSERT_TRUE(formbuild::Parse("server " + server + "\nform " + m_owner + " ORDER \"Order\"\n" + "table " + q("PROJECT") +
                                   " primary PROJNO:CHAR(6) PROJNAME:VARCHAR(60)? DEPTNO:CHAR(3)\n"
                                   "edit 10 10 80 20 PROJECT.PROJNO\n"
                                   "edit 10 40 80 20 PROJECT.PROJNAME\n"
                                   "edit 10 70 80 20 PROJECT.DEPTNO\n",
                               d, error))
      << error;
  CVyrDoc doc;
  formbuild::Build(d, doc);
  IAColumns* columns = doc.GetPanelRecord().GetTableAt(0)->GetColumns();
  ASSERT_NE(columns, nullptr);
  ASSERT_EQ(columns->GetCount(), 3);
  for (const char* name : {"PROJNO", "PROJNAME", "DEPTNO"}) {
    CFormCtrl* ctrl = nullptr;
    // The controls have no name statement, so each bears its column's name and can be found by it;
    // the loop ends at the first match.
    for (INT_PTR i = 0; i < doc.GetObCount() && !ctrl; ++i)
      if (doc.GetOb(i)->GetCode() == name) ctrl = GetObjectCtrl(doc.GetOb(i));
    ASSERT_NE(ctrl, nullptr) << name;
    const CColumnBinding* binding = ctrl->GetAttributes()->GetColumnBinding();
    ASSERT_NE(binding, nullptr) << name;
    // The column object is the test's to free, once for each name.
    std::unique_ptr<IAColumn> column(columns->GetItemChecked(binding->nColumnIndex));
    EXPECT_STREQ(column->GetName(), name);
  }
}

// Each test of the fixture runs once on SQLite and once on PostgreSQL, with the engine in the
// test's name.
INSTANTIATE_TEST_SUITE_P(Engines, FormBuildCatalogTest, ::testing::Values(Engine::Sqlite, Engine::Postgres),
                         koltcomponent::EngineName);

}  // namespace form_build_test
