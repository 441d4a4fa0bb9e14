// Every descriptor's attributes sheet: its caption and pages, what moves
// from the record into the general, name and LOB general pages and back,
// the pages' own checks on real widgets, and the view's Properties command:
// its enabling, Cancel leaving the control byte for byte as it was, OK as
// one undo step.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "designer/VwLOBImageOb.h"
#include "designer/VwListGridObs.h"
#include "designer/VwObs.h"
#include "designerpages/AttribAdvBtnPg.h"
#include "designerpages/AttribBtnActionPg.h"
#include "designerpages/AttribCheckValuesPg.h"
#include "designerpages/AttribColumnPg.h"
#include "designerpages/AttribComboSrcPg.h"
#include "designerpages/AttribDefaultListPg.h"
#include "designerpages/AttribFmtLobPg.h"
#include "designerpages/AttribFormatLCPg.h"
#include "designerpages/AttribFormatPg.h"
#include "designerpages/AttribGeneralPg.h"
#include "designerpages/AttribGnrlLobPg.h"
#include "designerpages/AttribNamePg.h"
#include "designerpages/AttribReplacePg.h"
#include "designerpages/AttribRefreqPg.h"
#include "designerpages/ControlSheets.h"
#include "formmodel/ActionBtnAttributes.h"
#include "formmodel/ActionBtnCtrl.h"
#include "formmodel/CheckBoxCtrl.h"
#include "formmodel/GridCtrl.h"
#include "formmodel/LOBImageCtrl.h"
#include "formmodel/LabelCtrl.h"
#include "formmodel/ListBoxCtrl.h"
#include "formmodel/PlainCtrl.h"
#include "formmodel/FormModelHost.h"
#include "formmodel/PanelAttributes.h"
#include "formmodel/RuleGroup.h"
#include "formmodel/RuleLengthOb.h"
#include "formmodel/RuleStringOb.h"
#include "formmodel/RuleValueOb.h"
#include "formmodel/TextBoxCtrl.h"
#include "res/vyr/resource.h"
#include "tests/userapp/forms/CommandState.h"
#include "tests/vyrapp/DesignSurfaceFixture.h"
#include "ui/ModalResponder.h"

namespace controlsheetstest {

using namespace vyr;
using enginetest::CommandEnabled;

// Loads the expected text from the string table, so the expectations follow the resources.
// EveryKindHasItsCaptionAndPages also compares two captions with literals.
CString Caption(UINT nID) {
  CString s;
  s.LoadString(nID);
  return s;
}

// The page must already sit in a property sheet, as it does inside the ExpectDialog callbacks
// here: the cast result is dereferenced unchecked, so a page with another parent would give a null
// reference.
CPropertySheet& SheetOf(CDialog& page) { return *dynamic_cast<CPropertySheet*>(page.GetParent()); }

class ControlSheetsTest : public listgridtest::DesignSurfaceFixture {
protected:
  // TOb is the object drawn on the form and TCtrl the descriptor it carries. SetCtrl has to come
  // before SetControlID, which reaches the descriptor through GetCtrl. The tests hand the returned
  // raw pointer to Open and keep using it to select and inspect the control.
  template <class TOb, class TCtrl>
  TOb* NewOb(const char* name, LONG nId, CRect rc) {
    auto* pOb = new TOb;
    pOb->SetCtrl(new TCtrl);
    pOb->SetCode(name, -1);
    pOb->SetRect(rc);
    pOb->GetCtrl()->SetControlID(nId);
    return pOb;
  }
  // Dereferences m_doc, so the tests call Open before they use it.
  CVyrDoc& Doc() { return *m_doc; }
};

// ---- the road from a descriptor to its sheet ----

// Records which of the editor's operations a descriptor asked for.
class CRecordingEditor : public IAttributesEditor {
public:
  // Holds the last operation asked for, not a list of them; a test that reuses the editor has to
  // clear it between cases.
  std::string called;
  BOOL EditTextBox(CTextBoxCtrl&, CVyrDoc&) override { return Note("text box"); }
  BOOL EditComboBox(CComboBoxCtrl&, CVyrDoc&) override { return Note("combo box"); }
  BOOL EditListBox(CListBoxCtrl&, CVyrDoc&) override { return Note("list box"); }
  BOOL EditListExt(CListExtCtrl&, CVyrDoc&) override { return Note("list control"); }
  BOOL EditGrid(CGridCtrl&, CVyrDoc&) override { return Note("grid"); }
  BOOL EditCheckBox(CCheckBoxCtrl&, CVyrDoc&) override { return Note("check box"); }
  BOOL EditLOBImage(CLOBImageCtrl&, CVyrDoc&) override { return Note("LOB image"); }
  BOOL EditActionBtn(CActionBtnCtrl&, CVyrDoc&) override { return Note("button"); }
  BOOL EditLabel(CLabelCtrl&, CVyrDoc&) override { return Note("label"); }
  // Takes the base class CFormCtrl where its siblings take one concrete descriptor, so the name
  // noted, not the parameter type, is what tells this road from the others.
  BOOL EditPlain(CFormCtrl&, CVyrDoc&) override { return Note("plain"); }

private:
  // Answers TRUE for the sheet that was asked for, which lets the test check that EditAttributes
  // passes the editor's answer on to its caller.
  BOOL Note(const char* what) {
    called = what;
    return TRUE;
  }
};

TEST_F(ControlSheetsTest, EachDescriptorOpensItsOwnSheet) {
  Open({});
  EXPECT_NE(FormModelAttributesEditor(), nullptr) << "the designer installs its sheets";
  // The editor is one setting shared by the whole program. The installed one is kept here because
  // the test replaces it twice, first with the recorder and then with null.
  IAttributesEditor* installed = FormModelAttributesEditor();
  CRecordingEditor editor;
  FormModelSetAttributesEditor(&editor);
  const struct {
    // Each case creates its descriptor on demand and the loop's unique_ptr owns it, so no
    // descriptor outlives its case.
    std::function<CFormCtrl*()> make;
    const char* sheet;
  } cases[] = {
      {[] { return new CTextBoxCtrl; }, "text box"},    {[] { return new CComboBoxCtrl; }, "combo box"},
      {[] { return new CListBoxCtrl; }, "list box"},    {[] { return new CListExtCtrl; }, "list control"},
      {[] { return new CGridCtrl; }, "grid"},           {[] { return new CCheckBoxCtrl; }, "check box"},
      {[] { return new CLOBImageCtrl; }, "LOB image"},  {[] { return new CActionBtnCtrl; }, "button"},
      {[] { return new CLabelCtrl; }, "label"},         {[] { return new CPlainCtrl; }, "plain"},
  };
  for (const auto& c : cases) {
    std::unique_ptr<CFormCtrl> ctrl(c.make());
    // Without this, a descriptor that asked for nothing would still show the name left by the case
    // before it.
    editor.called.clear();
    EXPECT_TRUE(ctrl->EditAttributes(Doc()));
    EXPECT_EQ(editor.called, c.sheet);
  }
  // A program without sheets (the user program) edits nothing.
  FormModelSetAttributesEditor(nullptr);
  // With no editor installed EditAttributes must come back with FALSE rather than call through the
  // null pointer.
  CTextBoxCtrl box;
  EXPECT_FALSE(box.EditAttributes(Doc()));
  // Puts the designer's sheets back before the local recorder goes out of scope, since the program
  // would otherwise be left without an editor for the tests that follow. The checks above are
  // EXPECTs, which carry on after a failure, so this line is still reached.
  FormModelSetAttributesEditor(installed);
}

// ---- captions and pages ----

TEST_F(ControlSheetsTest, EveryKindHasItsCaptionAndPages) {
  Open({});
  // A runtime class is one static object per class, so comparing these pointers compares the exact
  // page type; a class derived from the expected page would not match.
  const CRuntimeClass* general = RUNTIME_CLASS(CAttribGeneralPg);
  const CRuntimeClass* column = RUNTIME_CLASS(CAttribColumnPg);
  const CRuntimeClass* source = RUNTIME_CLASS(CAttribComboSrcPg);
  const CRuntimeClass* defaults = RUNTIME_CLASS(CAttribDefaultListPg);
  const CRuntimeClass* name = RUNTIME_CLASS(CAttribNamePg);
  const CRuntimeClass* lob = RUNTIME_CLASS(CAttribGnrlLobPg);
  const CRuntimeClass* replace = RUNTIME_CLASS(CAttribReplacePg);
  const CRuntimeClass* refresh = RUNTIME_CLASS(CAttribRefreqPg);
  const CRuntimeClass* formatLC = RUNTIME_CLASS(CAttribFormatLCPg);
  const CRuntimeClass* format = RUNTIME_CLASS(CAttribFormatPg);
  struct Case {
    const char* kind;
    std::function<CFormCtrl*()> make;
    CString caption;
    // The order counts: entry i is compared with page i of the sheet, so moving a page within a
    // sheet has to be followed here.
    std::vector<const CRuntimeClass*> pages;
  };
  const Case cases[] = {
      {"text box", [] { return new CTextBoxCtrl; }, Caption(IDS_ATTRIB_CAPTION_TEXTBOX), {general, column, format, replace}},
      {"combo box", [] { return new CComboBoxCtrl; }, Caption(IDS_ATTRIB_CAPTION_COMBOBOX),
       {general, column, source, format, replace, defaults, refresh}},
      {"list box", [] { return new CListBoxCtrl; }, Caption(IDS_ATTRIB_CAPTION_LISTBOX),
       {general, column, source, format, defaults, refresh}},
      {"list control", [] { return new CListExtCtrl; }, Caption(IDS_ATTRIB_CAPTION_LISTCTRL),
       {general, column, source, formatLC, defaults, refresh}},
      {"grid", [] { return new CGridCtrl; }, Caption(IDS_ATTRIB_CAPTION_GRID),
       {general, column, source, formatLC, refresh}},
      {"check box", [] { return new CCheckBoxCtrl; }, Caption(IDS_ATTRIB_CAPTION_CHECKBOX),
       {general, column, RUNTIME_CLASS(CAttribCheckValuesPg), replace}},
      {"LOB image", [] { return new CLOBImageCtrl; }, Caption(IDS_ATTRIB_CAPTION_LOB), {lob, column, RUNTIME_CLASS(CAttribFmtLobPg)}},
      {"button", [] { return new CActionBtnCtrl; }, Caption(IDS_ATTRIB_CAPTION_BUTTON),
       {name, RUNTIME_CLASS(CAttribBtnActionPg), RUNTIME_CLASS(CAttribAdvBtnPg)}},
      {"label", [] { return new CLabelCtrl; }, CString(), {general, column, replace}},
      {"plain", [] { return new CPlainCtrl; }, Caption(IDS_ATTRIB_CAPTION_PLAIN), {name}},
  };
  // The captions in the table come from the same resources as the sheets' own, so a changed text
  // would agree with itself. These two literals tie the resource identifiers to real wording.
  EXPECT_STREQ(Caption(IDS_ATTRIB_CAPTION_TEXTBOX), "TextBox 屬性");
  EXPECT_STREQ(Caption(IDS_ATTRIB_CAPTION_GRID), "格線控制項屬性");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    std::unique_ptr<CFormCtrl> ctrl(c.make());
    std::unique_ptr<CControlSheet> sheet = MakeControlSheet(*ctrl, Doc());
    CCtrlAttributesSheet& s = sheet->Sheet();
    EXPECT_STREQ(s.m_psh.pszCaption, c.caption);
    // This has to be an ASSERT: the loop below indexes the expected pages by the sheet's page
    // count, and a sheet with more pages than expected would read past the vector's end.
    ASSERT_EQ(s.GetPageCount(), int(c.pages.size()));
    for (int i = 0; i < s.GetPageCount(); ++i) EXPECT_EQ(s.GetPage(i)->GetRuntimeClass(), c.pages[size_t(i)]) << i;
    // The cast gives a non-null pointer for the button case alone, so the flag is expected TRUE
    // there and FALSE for the other nine kinds.
    EXPECT_EQ(s.m_bLastPageIsAdvanced, dynamic_cast<CActionBtnCtrl*>(ctrl.get()) != nullptr);
  }
  // The grid takes only a SELECT statement as its value source.
  CGridCtrl grid;
  // No window is opened here: MakeControlSheet builds the pages, Fill moves the descriptor's
  // values into them, and the page's fields can then be read directly.
  auto sheet = MakeControlSheet(grid, Doc());
  sheet->Fill();
  EXPECT_TRUE(sheet->Page<CAttribComboSrcPg>()->m_bSelectOnly);
}

// ---- the general page's fields ----

TEST_F(ControlSheetsTest, GeneralPageFieldsGoToThePageAndBack) {
  auto* edit = NewOb<CVwEdit, CTextBoxCtrl>("Edit1", 11, CRect(10, 10, 110, 34));
  auto* combo = NewOb<CVwCombo, CComboBoxCtrl>("Combo1", 12, CRect(10, 40, 110, 64));
  auto* list = NewOb<CVwListExtCtrlOb, CListExtCtrl>("List1", 13, CRect(10, 70, 210, 170));
  Open({edit, combo, list});
  // In the record a leading TAB marks a default that is a row number. A combo box with TAB and 3
  // shows kind 1 with the value 3, and Read puts the TAB back in front.
  const CString tab("\t");
  struct Case {
    const char* what;
    CCorvelOb* ob;
    CString stored;           // the record's default text
    // Kind 0 is a plain value and kind 1 a row number. A text box stays at 0 even when its text
    // starts with a TAB, and the TAB then remains part of the value shown.
    int kindShown;            // the page's default kind
    CString valueShown;
    int kindChosen;           // what the developer leaves on the page
    CString valueChosen;
    // What Read must write for the chosen kind and value. Kind 1 with 7 on the list gives TAB and
    // 7, while kind 1 with 4 on the text box gives just 4, because a text box has no rows.
    CString storedAfter;
  };
  const Case cases[] = {
      {"a text box keeps a TAB as text", edit, tab + "3", 0, tab + "3", 0, "abc", "abc"},
      {"a text box never writes a default row", edit, "x", 0, "x", 1, "4", "4"},
      {"a combo's default row", combo, tab + "3", 1, "3", 1, "3", tab + "3"},
      {"a combo's row becomes a value", combo, tab + "3", 1, "3", 0, "Nord", "Nord"},
      {"a list's value becomes a row", list, "Nord", 0, "Nord", 1, "7", tab + "7"},
      {"an empty default", list, "", 0, "", 0, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CFormCtrl* ctrl = GetObjectCtrl(c.ob);
    // A cast to a reference throws when the type does not fit, so this also requires the records
    // of the combo box and the list control to derive from the text box's record.
    auto& rec = dynamic_cast<CTextBoxAttributes&>(*ctrl->GetAttributes());
    rec.m_strDefaultValue = c.stored;
    // Neighbouring flags get opposite values, so two neighbours exchanged on the way to the page
    // would fail. Further down each flag is inverted on the page, which shows that Read stores the
    // new value and does not merely leave the old one.
    rec.m_bIgnoreOnSelect = TRUE;
    rec.m_bIgnoreOnUpdateWhere = FALSE;
    rec.m_bIgnoreOnUpdateSet = TRUE;
    rec.m_bIgnoreOnInsert = FALSE;
    rec.m_bIgnoreOnDelete = TRUE;
    rec.m_nSpareValue = 42;
    const CString name = c.ob->GetCode();

    // A new sheet for each case, so nothing a page kept from the case before can reach this one.
    // Fill goes from record to page and Read from page to record, with the fields changed in
    // between as a developer would change them.
    auto sheet = MakeControlSheet(*ctrl, Doc());
    sheet->Fill();
    CAttribGeneralPg* page = sheet->Page<CAttribGeneralPg>();
    ASSERT_NE(page, nullptr);
    EXPECT_STREQ(page->m_strName, name);
    EXPECT_EQ(page->m_nDefaultKind, c.kindShown);
    EXPECT_STREQ(page->m_strDefaultValue, c.valueShown);
    EXPECT_EQ(page->m_bIgnoreSelect, TRUE);
    EXPECT_EQ(page->m_bIgnoreUpdateWhere, FALSE);
    EXPECT_EQ(page->m_bIgnoreUpdateSet, TRUE);
    EXPECT_EQ(page->m_bIgnoreInsert, FALSE);
    EXPECT_EQ(page->m_bIgnoreDelete, TRUE);

    page->m_strName = name + "X";
    page->m_nDefaultKind = c.kindChosen;
    page->m_strDefaultValue = c.valueChosen;
    page->m_bIgnoreSelect = FALSE;
    page->m_bIgnoreUpdateWhere = TRUE;
    page->m_bIgnoreUpdateSet = FALSE;
    page->m_bIgnoreInsert = TRUE;
    page->m_bIgnoreDelete = FALSE;
    sheet->Read();
    EXPECT_STREQ(rec.m_strDefaultValue, c.storedAfter);
    EXPECT_EQ(rec.m_bIgnoreOnSelect, FALSE);
    EXPECT_EQ(rec.m_bIgnoreOnUpdateWhere, TRUE);
    EXPECT_EQ(rec.m_bIgnoreOnUpdateSet, FALSE);
    EXPECT_EQ(rec.m_bIgnoreOnInsert, TRUE);
    EXPECT_EQ(rec.m_bIgnoreOnDelete, FALSE);
    EXPECT_EQ(rec.m_nSpareValue, 42) << "the value the page does not show is carried through";
    // The name lives on the view object and not in the attributes record, so Read has to reach the
    // object that carries this descriptor.
    EXPECT_STREQ(c.ob->GetCode(), name + "X");
    // Each of the three objects serves two cases. Without restoring the name the second case would
    // start from a name such as Edit1X and add another X.
    c.ob->SetCode(name, -1);
  }
}

TEST_F(ControlSheetsTest, TableEditingAndCommitScope) {
  auto* grid = NewOb<CVwGridCtrlOb, CGridCtrl>("Grid1", 21, CRect(10, 10, 310, 210));
  auto* list = NewOb<CVwListExtCtrlOb, CListExtCtrl>("List1", 22, CRect(10, 220, 310, 320));
  Open({grid, list});
  auto* gridCtrl = dynamic_cast<CGridCtrl*>(GetObjectCtrl(grid));
  // Three scopes with table editing off and on make six combinations, so a scope that is lost only
  // together with one of the editing states also shows.
  for (WORD scope : {WORD(0), WORD(1), WORD(2)}) {
    for (BOOL allow : {FALSE, TRUE}) {
      SCOPED_TRACE(testing::Message() << "scope " << scope << " allow " << allow);
      gridCtrl->GetRecord().m_wCommitScope = scope;
      gridCtrl->m_bGridAllowTableEdit = allow;
      auto sheet = MakeControlSheet(*gridCtrl, Doc());
      sheet->Fill();
      CAttribGeneralPg* page = sheet->Page<CAttribGeneralPg>();
      EXPECT_TRUE(page->m_bOfferDefaultRows);
      EXPECT_TRUE(page->m_bOfferTableEditing);
      EXPECT_TRUE(page->m_bOfferCommitScope);
      EXPECT_EQ(page->m_bAllowTableEdit, allow);
      // The page holds the stored scope itself, not the position of the entry in the list; the two
      // numberings differ, as the mapping at the end of this test shows.
      EXPECT_EQ(page->m_nCommitScope, scope);
      // Nothing on the page was changed, so Read must write back exactly what Fill took. Scope 0
      // matters most here, since it is the last entry of the list and not the first.
      sheet->Read();
      EXPECT_EQ(gridCtrl->GetRecord().m_wCommitScope, scope) << "opening and closing keeps the stored scope";
      EXPECT_EQ(gridCtrl->m_bGridAllowTableEdit, allow);
    }
  }
  // A list offers table editing but no commit scope; its choice reaches
  // the descriptor.
  auto* listCtrl = dynamic_cast<CListExtCtrl*>(GetObjectCtrl(list));
  auto sheet = MakeControlSheet(*listCtrl, Doc());
  sheet->Fill();
  CAttribGeneralPg* page = sheet->Page<CAttribGeneralPg>();
  EXPECT_TRUE(page->m_bOfferTableEditing);
  EXPECT_FALSE(page->m_bOfferCommitScope);
  page->m_bAllowTableEdit = TRUE;
  // Read stores the new choice straight in the list's descriptor, while the grid above keeps the
  // same choice under a member of its own, m_bGridAllowTableEdit.
  sheet->Read();
  EXPECT_TRUE(listCtrl->m_bAllowTableEdit);
  // The commit scope items in their order.
  EXPECT_EQ(ItemToCommitScope(0), 1);
  EXPECT_EQ(ItemToCommitScope(1), 2);
  EXPECT_EQ(ItemToCommitScope(2), 0);
  // Checks that the two functions are inverses. Scope 0, for example, has to become item 2, which
  // leads back to scope 0; a mapping that treated the scope as the position would fail.
  for (int scope : {0, 1, 2}) EXPECT_EQ(ItemToCommitScope(CommitScopeToItem(scope)), scope);
}

TEST_F(ControlSheetsTest, ValueSourceColumnAndDefaultsGoToThePagesAndBack) {
  auto* combo = NewOb<CVwCombo, CComboBoxCtrl>("Combo1", 31, CRect(10, 10, 110, 34));
  Open({combo});
  auto* ctrl = dynamic_cast<CComboBoxCtrl*>(GetObjectCtrl(combo));
  CComboBoxAttributes& rec = ctrl->GetRecord();
  // The kind of value source is stored as its visible text and compared as such, so this literal
  // has to match the designer's wording character for character.
  rec.m_strValueSource = "明確清單";
  rec.m_valueSourceTexts.Add("Nord");
  rec.m_valueSourceTexts.Add("Süd");
  // The names differ on the two sides: the bound column appears on the page as m_nLinkColumn, and
  // the single number of decimals becomes the first and only entry of m_resultDigits.
  rec.m_nBoundColumn = 2;
  rec.m_nDecimals = 3;
  rec.m_defaultResults.Add("x");
  // The pair is table index and column index, both counted from zero. The test later moves it from
  // {0, 4} to {0, 2} through the column page.
  rec.m_binding = CColumnBinding{0, 4};
  // Taken before the sheet exists, so that the comparison after Fill covers the whole stored
  // object and not just the fields named in this test.
  const std::vector<BYTE> before = Bytes(*combo);

  auto sheet = MakeControlSheet(*ctrl, Doc());
  sheet->Fill();
  EXPECT_EQ(Bytes(*combo), before) << "filling the pages leaves the record as it was";
  CAttribComboSrcPg* source = sheet->Page<CAttribComboSrcPg>();
  EXPECT_EQ(source->m_pDoc, &Doc());
  EXPECT_STREQ(source->m_strSourceKind, "明確清單");
  ASSERT_EQ(source->m_values.GetSize(), 2);
  EXPECT_STREQ(source->m_values[1], "Süd");
  EXPECT_EQ(source->m_nLinkColumn, 2);
  ASSERT_EQ(source->m_resultDigits.GetSize(), 1);
  EXPECT_EQ(source->m_resultDigits[0], 3);
  EXPECT_EQ(sheet->Page<CAttribColumnPg>()->m_pDoc, &Doc());
  ASSERT_EQ(sheet->Page<CAttribDefaultListPg>()->m_defaults.GetSize(), 1);

  source->m_strSourceKind = "Select 陳述式";
  // Fill left two values in the array. Adding the statement without emptying it first would leave
  // three entries, and Read would store them all where one is expected.
  source->m_values.RemoveAll();
  source->m_values.Add("SELECT NAME FROM DEMO.DEPT");
  source->m_nLinkColumn = 1;
  source->m_resultNames.RemoveAll();
  source->m_resultNames.Add("NAME");
  source->m_resultTypes.RemoveAll();
  source->m_resultTypes.Add(449);
  sheet->Page<CAttribColumnPg>()->m_nTable = 0;
  sheet->Page<CAttribColumnPg>()->m_nColumn = 2;
  sheet->Page<CAttribDefaultListPg>()->m_defaults.RemoveAll();
  // One call collects from several pages: the source page gives kind, texts and result columns,
  // the column page gives the binding, and the emptied default list clears the defaults.
  sheet->Read();
  EXPECT_STREQ(rec.m_strValueSource, "Select 陳述式");
  ASSERT_EQ(rec.m_valueSourceTexts.GetSize(), 1);
  EXPECT_STREQ(rec.m_valueSourceTexts[0], "SELECT NAME FROM DEMO.DEPT");
  EXPECT_EQ(rec.m_nBoundColumn, 1);
  ASSERT_EQ(rec.m_resultColumnNames.GetSize(), 1);
  EXPECT_STREQ(rec.m_resultColumnNames[0], "NAME");
  ASSERT_EQ(rec.m_resultColumnTypes.GetSize(), 1);
  EXPECT_EQ(rec.m_resultColumnTypes[0], 449u);
  EXPECT_EQ(rec.m_binding, (CColumnBinding{0, 2}));
  EXPECT_EQ(rec.m_defaultResults.GetSize(), 0);
  // A cleared column page unbinds the control.
  auto again = MakeControlSheet(*ctrl, Doc());
  // The second sheet starts from the record the first one wrote, so a bound pair is on the page
  // before it is cleared. Table and column are both set to -1, the pair that stands for no column.
  again->Fill();
  again->Page<CAttribColumnPg>()->m_nTable = -1;
  again->Page<CAttribColumnPg>()->m_nColumn = -1;
  again->Read();
  EXPECT_FALSE(rec.m_binding.IsBound());
}

TEST_F(ControlSheetsTest, LobGeneralAndNamePagesGoToThePagesAndBack) {
  auto* lob = NewOb<CVwLOBImageOb, CLOBImageCtrl>("Picture", 41, CRect(10, 10, 110, 110));
  auto* button = NewOb<CVwBtn, CActionBtnCtrl>("Button1", 42, CRect(10, 120, 110, 144));
  button->SetText("搜尋");
  Open({lob, button});
  auto* lobCtrl = dynamic_cast<CLOBImageCtrl*>(GetObjectCtrl(lob));
  CLOBImageAttributes& rec = lobCtrl->GetRecord();
  // The display list has four entries, positions 0 to 3, so 7 matches none of them. It must reach
  // the page and come back unchanged as long as nobody chooses another entry.
  rec.m_nDisplay = 7;
  rec.m_bAllowExternalViewing = TRUE;
  rec.m_bAllowMenuTools = FALSE;
  auto sheet = MakeControlSheet(*lobCtrl, Doc());
  sheet->Fill();
  auto* page = sheet->Page<CAttribGnrlLobPg>();
  EXPECT_STREQ(page->m_strName, "Picture");
  EXPECT_EQ(page->m_nDisplay, 7);
  EXPECT_TRUE(page->m_bAllowExternalView);
  EXPECT_FALSE(page->m_bAllowMenuTools);
  // An image can be bound to large-object columns alone, and its sheet has no value source page,
  // so the column page is told both things.
  EXPECT_TRUE(sheet->Page<CAttribColumnPg>()->m_bLobOnly);
  EXPECT_TRUE(sheet->Page<CAttribColumnPg>()->m_bNoSourcePage);
  // Just one field is changed, so the checks after Read also show that the untouched display kind
  // and external viewing survive the round trip.
  page->m_bAllowMenuTools = TRUE;
  sheet->Read();
  EXPECT_EQ(rec.m_nDisplay, 7) << "a kind the list does not know stays unless changed";
  EXPECT_TRUE(rec.m_bAllowMenuTools);
  EXPECT_TRUE(rec.m_bAllowExternalViewing);

  auto buttonSheet = MakeControlSheet(*GetObjectCtrl(button), Doc());
  buttonSheet->Fill();
  auto* name = buttonSheet->Page<CAttribNamePg>();
  EXPECT_STREQ(name->m_strName, "Button1");
  EXPECT_STREQ(name->m_strCaption, "搜尋");
  name->m_strName = "Search";
  name->m_strCaption = "找";
  // For a button Read writes to two places on the view object: the name becomes its code and the
  // caption its text.
  buttonSheet->Read();
  EXPECT_STREQ(button->GetCode(), "Search");
  EXPECT_STREQ(button->GetText(), "找");
}

// ---- the pages on real widgets ----

TEST_F(ControlSheetsTest, GeneralPageRefusesAnEmptyNameAndBadDefaultRows) {
  Open({});
  // This sheet is put together by hand around a single page, without a descriptor or a form
  // object, so the checks concern the page alone. The page is a local and has to live until
  // DoModal returns.
  CCtrlAttributesSheet sheet(IDS_ATTRIB_CAPTION_LISTBOX);
  CAttribGeneralPg page;
  page.m_bOfferDefaultRows = TRUE;
  page.m_strName = "List1";
  // The text is given in its stored form. Since default rows were offered first, the dialog shows
  // it split into kind 1 and the value 3.
  page.SetDefaultText("\t3");
  sheet.AddPage(&page);
  // Registered before DoModal, because DoModal does not return until the sheet closes; the
  // callback does its work while the sheet is open.
  CModalResponder::ExpectDialog(IDD_ATTRIB_GENERAL, [&](CDialog& d) {
    // The kind list and the plain label take each other's place: with default rows offered the
    // list shows and the label is hidden, and for a text box it is the other way round.
    EXPECT_TRUE(d.GetDlgItem(IDC_ATTRIB_DEFAULT_KIND)->IsWindowVisible());
    EXPECT_FALSE(d.GetDlgItem(IDC_ATTRIB_DEFAULT_LABEL)->IsWindowVisible());
    EXPECT_EQ(d.SendDlgItemMessage(IDC_ATTRIB_DEFAULT_KIND, CB_GETCURSEL), 1);
    CString value;
    d.GetDlgItemText(IDC_ATTRIB_DEFAULT_VALUE, value);
    EXPECT_STREQ(value, "3");
    EXPECT_FALSE(d.GetDlgItem(IDC_ATTRIB_ALLOW_TABLE_EDIT)->IsWindowVisible());
    EXPECT_FALSE(d.GetDlgItem(IDC_ATTRIB_COMMIT_SCOPE)->IsWindowVisible());
    CPropertySheet& s = SheetOf(d);
    // Rows below 1, past the largest integer, or no number at all.
    for (const char* bad : {"0", "-2", "2147483648", "abc", ""}) {
      // The value 2147483648 is one more than the largest 32-bit signed integer and must be
      // refused; 2147483647, entered after the loop, must be accepted.
      SCOPED_TRACE(bad);
      d.SetDlgItemText(IDC_ATTRIB_DEFAULT_VALUE, bad);
      // The answer has to be queued before the button is pressed, since the message box comes up
      // during the press. A pending count of zero afterwards proves that the box really appeared.
      ExpectMessageBox(IDOK);
      s.PressButton(PSBTN_OK);
      EXPECT_EQ(PendingMessageBoxes(), 0u);
      EXPECT_TRUE(s.IsWindowVisible()) << "the sheet stays open";
    }
    // The row number is made valid first, so the empty name is the one thing left to refuse and
    // the message that follows must be about the name.
    d.SetDlgItemText(IDC_ATTRIB_DEFAULT_VALUE, "2147483647");
    d.SetDlgItemText(IDC_ATTRIB_NAME, "");
    ExpectMessageBox(IDOK, "您必須輸入控制項名稱。");
    s.PressButton(PSBTN_OK);
    EXPECT_EQ(PendingMessageBoxes(), 0u);
    ASSERT_FALSE(ShownMessageBoxes().empty());
    // The mask cuts the icon bits out of the box's type, so the check does not depend on which
    // buttons the box has.
    EXPECT_EQ(ShownMessageBoxes().back().type & MB_ICONMASK, UINT(MB_ICONSTOP));
    // After a refusal the focus is back in the field to correct, so the developer can type the
    // name at once.
    EXPECT_EQ(CWnd::GetFocus(), d.GetDlgItem(IDC_ATTRIB_NAME));
    d.SetDlgItemText(IDC_ATTRIB_NAME, "List2");
    s.PressButton(PSBTN_OK);
  }, IDCANCEL);
  // IDOK shows that the last press got through after the refusals, and the fields read below are
  // what the page took from its widgets at that point.
  EXPECT_EQ(sheet.DoModal(), IDOK);
  EXPECT_STREQ(page.m_strName, "List2");
  EXPECT_STREQ(page.GetDefaultText(), "\t2147483647");
}

// Actions, refresh triggers and open-form links find a control by its
// name: the general, LOB general and name pages keep neither an empty name
// nor the name of another object of the form.
TEST_F(ControlSheetsTest, NamePagesRefuseAnEmptyNameAndAnotherObjectsName) {
  auto* edit = NewOb<CVwEdit, CTextBoxCtrl>("Edit1", 81, CRect(10, 10, 110, 34));
  auto* button = NewOb<CVwBtn, CActionBtnCtrl>("Button1", 82, CRect(10, 40, 110, 64));
  auto* lob = NewOb<CVwLOBImageOb, CLOBImageCtrl>("Picture", 83, CRect(10, 70, 110, 170));
  // This text object gets no descriptor, yet its name counts as taken: names are compared with the
  // objects of the form and not just with its controls.
  auto* title = new CVwTextOb;
  title->SetCode("Title", -1);
  title->SetRect(CRect(120, 10, 220, 34));
  Open({edit, button, lob, title});
  const struct {
    CCorvelOb* ob;
    UINT nPage;
    const char* other;  // another object's name, not changed by an earlier case
  } cases[] = {{edit, IDD_ATTRIB_GENERAL, "Button1"}, {lob, IDD_ATTRIB_GNRL_LOB, "Title"}, {button, IDD_ATTRIB_NAME, "Title"}};
  for (const auto& c : cases) {
    const CString own = c.ob->GetCode();
    SCOPED_TRACE(own.GetString());
    V().Select(c.ob);
    CModalResponder::ExpectDialog(c.nPage, [&](CDialog& d) {
      CPropertySheet& s = SheetOf(d);
      CString taken;
      AfxFormatString1(taken, IDS_ATTRIB_NAME_TAKEN, c.other);
      // The lower-case spelling must be refused as well, so names that differ only in case count
      // as the same. The message still quotes the name as the other object spells it.
      CString otherLower = c.other;
      otherLower.MakeLower();
      for (const CString& bad : {CString(), CString(c.other), otherLower}) {
        d.SetDlgItemText(IDC_ATTRIB_NAME, bad);
        // An empty name and a taken one have different messages. The taken text is built from
        // c.other, so the lower-case attempt expects that same text and not what was typed.
        ExpectMessageBox(IDOK, (bad.IsEmpty() ? Caption(IDS_ATTRIB_NAME_REQUIRED) : taken).GetString());
        s.PressButton(PSBTN_OK);
        EXPECT_EQ(PendingMessageBoxes(), 0u);
        ASSERT_FALSE(ShownMessageBoxes().empty());
        EXPECT_EQ(ShownMessageBoxes().back().type & MB_ICONMASK, UINT(MB_ICONSTOP));
        EXPECT_TRUE(s.IsWindowVisible()) << "the sheet stays open";
        EXPECT_EQ(CWnd::GetFocus(), d.GetDlgItem(IDC_ATTRIB_NAME));
      }
      // Adding 2 gives a free name, such as Edit12 for Edit1, so this press closes the sheet. It
      // also renames the object, which is why no later case may use an earlier case's own name as
      // the taken one.
      d.SetDlgItemText(IDC_ATTRIB_NAME, own + "2");
      s.PressButton(PSBTN_OK);
    }, IDCANCEL);
    // Opens the sheet for the selected object and comes back once the callback has closed it, so
    // the new name can be checked on the next line.
    V().EditSelectionProperties();
    EXPECT_EQ(c.ob->GetCode(), own + "2");
  }
  Check();
}

TEST_F(ControlSheetsTest, GeneralPageOfATextBoxHasNoDefaultRows) {
  Open({});
  CCtrlAttributesSheet sheet(IDS_ATTRIB_CAPTION_TEXTBOX);
  CAttribGeneralPg page;
  page.m_strName = "Edit1";
  // Default rows are not offered on this page, so the TAB is ordinary text. It has to pass through
  // the edit field and come out of GetDefaultText unchanged.
  page.SetDefaultText("\t3");
  sheet.AddPage(&page);
  CModalResponder::ExpectDialog(IDD_ATTRIB_GENERAL, [&](CDialog& d) {
    EXPECT_FALSE(d.GetDlgItem(IDC_ATTRIB_DEFAULT_KIND)->IsWindowVisible());
    EXPECT_TRUE(d.GetDlgItem(IDC_ATTRIB_DEFAULT_LABEL)->IsWindowVisible());
    EXPECT_FALSE(d.GetDlgItem(IDC_ATTRIB_ALLOW_TABLE_EDIT)->IsWindowVisible());
    SheetOf(d).GetQWidget()->grab().save(QStringLiteral("/tmp/sheet-textbox-general.png"));
    // Filling the page is no change of the developer's: Apply waits for one.
    CWnd* pApply = SheetOf(d).GetDlgItem(ID_APPLY_NOW);
    ASSERT_NE(pApply, nullptr);
    // Putting the stored values into the widgets sets off change messages of its own kind; the
    // page must not count them as edits. The first text set afterwards has to enable the button.
    EXPECT_FALSE(pApply->IsWindowEnabled());
    d.SetDlgItemText(IDC_ATTRIB_NAME, "Edit2");
    EXPECT_TRUE(pApply->IsWindowEnabled());
    d.CheckDlgButton(IDC_ATTRIB_IGNORE_DELETE, BST_CHECKED);
    SheetOf(d).PressButton(PSBTN_OK);
  }, IDCANCEL);
  EXPECT_EQ(sheet.DoModal(), IDOK);
  EXPECT_STREQ(page.GetDefaultText(), "\t3");
  EXPECT_TRUE(page.m_bIgnoreDelete);
}

TEST_F(ControlSheetsTest, LobGeneralPageShowsAndStoresTheDisplayKind) {
  Open({});
  CCtrlAttributesSheet sheet(IDS_ATTRIB_CAPTION_LOB);
  CAttribGnrlLobPg page;
  page.m_strName = "Picture";
  page.m_nDisplay = 7;
  sheet.AddPage(&page);
  CModalResponder::ExpectDialog(IDD_ATTRIB_GNRL_LOB, [&](CDialog& d) {
    // The entry at position 3 is read next, so a shorter list has to end the callback here.
    ASSERT_EQ(d.SendDlgItemMessage(IDC_ATTRIB_LOB_DISPLAY, CB_GETCOUNT), 4);
    EXPECT_EQ(d.SendDlgItemMessage(IDC_ATTRIB_LOB_DISPLAY, CB_GETCURSEL), 3) << "an unknown kind shows as the last entry";
    // CB_GETLBTEXT is not told the size of the buffer, so the entry and its terminating zero must
    // fit in these 128 bytes.
    char last[128] = {};
    d.SendDlgItemMessage(IDC_ATTRIB_LOB_DISPLAY, CB_GETLBTEXT, 3, reinterpret_cast<LPARAM>(last));
    EXPECT_STREQ(last, "自動辨識 (或無法辨識格式時顯示文字)");
    // Showing the last entry for the unknown kind is display only. If the page took position 3 as
    // its value here, opening and closing the sheet would change the control.
    EXPECT_EQ(page.m_nDisplay, 7);
    d.SendDlgItemMessage(IDC_ATTRIB_LOB_DISPLAY, CB_SETCURSEL, 1);
    HWND hDisplay = d.GetDlgItem(IDC_ATTRIB_LOB_DISPLAY)->m_hWnd;
    // CB_SETCURSEL does not notify the parent, so the test sends the message a user's choice would
    // cause: the control's identifier in the low word, CBN_SELCHANGE in the high word and the
    // control's window in lParam.
    d.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_ATTRIB_LOB_DISPLAY, CBN_SELCHANGE), reinterpret_cast<LPARAM>(hDisplay));
    EXPECT_EQ(page.m_nDisplay, 1) << "a choice is stored at once";
    // The refused OK comes after the display choice, so the final check of kind 1 also shows that
    // a refusal does not lose what was already chosen.
    d.SetDlgItemText(IDC_ATTRIB_NAME, "");
    ExpectMessageBox(IDOK, "您必須輸入控制項名稱。");
    SheetOf(d).PressButton(PSBTN_OK);
    EXPECT_EQ(PendingMessageBoxes(), 0u);
    d.SetDlgItemText(IDC_ATTRIB_NAME, "Picture2");
    d.CheckDlgButton(IDC_ATTRIB_LOB_MENU_TOOLS, BST_CHECKED);
    SheetOf(d).PressButton(PSBTN_OK);
  }, IDCANCEL);
  EXPECT_EQ(sheet.DoModal(), IDOK);
  EXPECT_STREQ(page.m_strName, "Picture2");
  EXPECT_EQ(page.m_nDisplay, 1);
  EXPECT_TRUE(page.m_bAllowMenuTools);
}

// ---- the view's Properties command ----

TEST_F(ControlSheetsTest, PropertiesCommandIsEnabledForTheFormAndForControls) {
  auto* edit = NewOb<CVwEdit, CTextBoxCtrl>("Edit1", 51, CRect(10, 10, 110, 34));
  auto* line = new CVwLineOb;
  line->SetRect(CRect(10, 50, 200, 52));
  Open({edit, line});
  V().Deselect();
  EXPECT_TRUE(CommandEnabled(&V(), ID_VYR_PROPERTIES)) << "nothing selected: the form's properties";
  V().Select(edit);
  EXPECT_TRUE(CommandEnabled(&V(), ID_VYR_PROPERTIES));
  V().Select(line);
  EXPECT_FALSE(CommandEnabled(&V(), ID_VYR_PROPERTIES)) << "a line has no descriptor";
  // A spinner's own descriptor opens the plain sheet: its name alone,
  // nothing taken back.
  auto* spinner = new CVwSpinner;
  spinner->SetRect(CRect(10, 60, 30, 90));
  V().AddNew(spinner, FALSE);
  V().Select(spinner);
  EXPECT_TRUE(CommandEnabled(&V(), ID_VYR_PROPERTIES));
  // Adding the spinner has itself changed the document, so the flag is cleared and the steps are
  // counted only now; whatever changes later comes from the sheet.
  m_doc->SetModifiedFlag(FALSE);
  const INT_PTR nSteps = V().UndoStack().GetCount();
  CString caption;
  int nPages = 0;
  CModalResponder::ExpectDialog(IDD_ATTRIB_NAME, [&](CDialog& d) {
    SheetOf(d).GetWindowText(caption);
    nPages = SheetOf(d).GetPageCount();
    // The name is changed and OK is pressed, yet the document must stay unmodified and the undo
    // stack as long as before.
    d.SetDlgItemText(IDC_ATTRIB_NAME, "Spin");
    SheetOf(d).PressButton(PSBTN_OK);
  }, IDCANCEL);
  // Sends the command as a menu would and returns after the sheet is closed, so the caption and
  // page count captured by the callback are filled in by the next line.
  V().SendMessage(WM_COMMAND, ID_VYR_PROPERTIES);
  EXPECT_STREQ(caption, Caption(32777));
  EXPECT_EQ(nPages, 1);
  EXPECT_FALSE(m_doc->IsModified());
  EXPECT_EQ(V().UndoStack().GetCount(), nSteps);
  V().Select(edit);
  V().SetEditMode(FALSE);
  EXPECT_FALSE(CommandEnabled(&V(), ID_VYR_PROPERTIES)) << "not while the form is previewed";
  V().SetEditMode(TRUE);
}

TEST_F(ControlSheetsTest, CancelLeavesTheControlAsItWas) {
  auto* button = NewOb<CVwBtn, CActionBtnCtrl>("Button1", 61, CRect(10, 10, 110, 34));
  button->SetText("搜尋");
  Open({button});
  V().Select(button);
  // The serialized object is compared rather than single fields, so a change to something this
  // test does not name would show as well.
  const std::vector<BYTE> before = Bytes(*button);
  const INT_PTR nSteps = V().UndoStack().GetCount();
  m_doc->SetModifiedFlag(FALSE);
  CModalResponder::ExpectDialog(IDD_ATTRIB_NAME, [](CDialog& d) {
    d.SetDlgItemText(IDC_ATTRIB_NAME, "Other");
    d.SetDlgItemText(IDC_ATTRIB_CAPTION, "別的");
    // Both fields differ from the control when Cancel is pressed, so the unchanged bytes show that
    // typed text was dropped and not that there was nothing to store.
    SheetOf(d).PressButton(PSBTN_CANCEL);
  }, IDCANCEL);
  V().EditSelectionProperties();
  EXPECT_EQ(Bytes(*button), before);
  EXPECT_EQ(V().UndoStack().GetCount(), nSteps) << "no undo step";
  EXPECT_FALSE(m_doc->IsModified());
  Check();
}

TEST_F(ControlSheetsTest, OkIsOneUndoStepThatUndoTakesBack) {
  auto* button = NewOb<CVwBtn, CActionBtnCtrl>("Button1", 71, CRect(10, 10, 110, 34));
  button->SetText("搜尋");
  Open({button});
  V().Select(button);
  const std::vector<BYTE> before = Bytes(*button);
  const INT_PTR nSteps = V().UndoStack().GetCount();
  m_doc->SetModifiedFlag(FALSE);
  CModalResponder::ExpectDialog(IDD_ATTRIB_NAME, [](CDialog& d) {
    CString name, caption;
    d.GetDlgItemText(IDC_ATTRIB_NAME, name);
    d.GetDlgItemText(IDC_ATTRIB_CAPTION, caption);
    EXPECT_STREQ(name, "Button1");
    EXPECT_STREQ(caption, "搜尋");
    d.SetDlgItemText(IDC_ATTRIB_NAME, "Search");
    d.SetDlgItemText(IDC_ATTRIB_CAPTION, "找");
    SheetOf(d).PressButton(PSBTN_OK);
  }, IDCANCEL);
  V().EditSelectionProperties();
  // The object is fetched from the view again by its index instead of through the pointer made at
  // the start, and likewise after undo and redo, so the test does not rely on the same object
  // staying in place.
  CCorvelOb* after = V().GetOb(0);
  EXPECT_STREQ(after->GetCode(), "Search");
  EXPECT_STREQ(after->GetText(), "找");
  EXPECT_TRUE(m_doc->IsModified());
  // Name and caption both changed, but the two together must count as one step; a step for each
  // field would make this nSteps + 2.
  EXPECT_EQ(V().UndoStack().GetCount(), nSteps + 1);
  Check();
  ASSERT_TRUE(V().UndoStack().Undo());
  EXPECT_EQ(Bytes(*V().GetOb(0)), before);
  Check();
  ASSERT_TRUE(V().UndoStack().Redo());
  EXPECT_STREQ(V().GetOb(0)->GetCode(), "Search");
  Check();
}

// A rename on the sheet carries to every place that names the control: a
// rule's operand, a text rule's SELECT, the default messages that name it,
// and the form's initial action. Undo gives each place the old name back,
// redo the new one.
TEST_F(ControlSheetsTest, UndoOfARenameGivesEveryPlaceThatNamesTheControlItsOldName) {
  auto* order = NewOb<CVwEdit, CTextBoxCtrl>("OrderId", 91, CRect(10, 10, 110, 34));
  auto* amount = NewOb<CVwEdit, CTextBoxCtrl>("Amount", 92, CRect(10, 40, 110, 64));
  Open({order, amount});
  CRuleGroup& rules = Doc().GetRuleGroup();
  // A rule knows its target by control id, not by name: 92 is Amount and 91 is OrderId. The target
  // is set before the rule joins the group.
  auto add = [&](CRuleOb* p, LONG nTarget) {
    p->SetTargetId(nTarget);
    rules.AddItem(p);
    rules.SetOwner(&Doc());
  };
  auto* pOperand = new CRuleValueOb(CRuleOb::kGreater, nullptr);
  pOperand->SetValue("[OrderId]");
  add(pOperand, 92);
  // Called after the rule has its target and its group an owner, because the default message names
  // controls. The length rule holds just the id 91, yet its message has to read OrderId.
  pOperand->SetDefaultMessage();
  auto* pSelect = new CRuleStringOb(CRuleOb::kContains, nullptr);
  CStringArray select;
  select.Add("SELECT A FROM T WHERE B = [OrderId]");
  pSelect->SetValues(select);
  pSelect->SetSource(CRuleValueList::kSelect);
  // A message of the developer's own. It must stay as it is through rename, undo and redo, unlike
  // the two default messages, which follow the name.
  pSelect->SetMessage("typed");
  add(pSelect, 92);
  auto* pLength = new CRuleLengthOb(CRuleOb::kLengthLess, nullptr);
  pLength->SetLength(8);
  add(pLength, 91);
  pLength->SetDefaultMessage();
  CActionBtnAttributes& initial = Doc().GetPanelRecord().GetInitialAction();
  initial.m_strAction = FormModelHost().GetCaption(33041);
  // Amount comes first so that the renamed control is the second parameter, the one the table
  // below reads at index 1; a rename that looked at the first parameter alone would fail.
  initial.m_params.Add("Amount");
  initial.m_params.Add("OrderId");
  // Undo reads the rules and the panel back anew: each place is looked up
  // again every time.
  auto rule = [&](INT_PTR i) { return static_cast<CRuleOb*>(Doc().GetRuleGroup().GetItems()[i]); };
  const struct {
    const char* what;
    // A function and not a stored text, so that each check reads the place as it is at that
    // moment.
    std::function<CString()> read;
  } places[] = {
      {"the operand", [&] { return static_cast<CRuleValueOb*>(rule(0))->GetValue(); }},
      {"the operand's default message", [&] { return rule(0)->GetMessage(); }},
      {"the text rule's SELECT", [&] { return static_cast<CRuleStringOb*>(rule(1))->GetValueList().m_values[0]; }},
      {"the length rule's default message", [&] { return rule(2)->GetMessage(); }},
      {"the initial Refresh", [&] { return Doc().GetPanelRecord().GetInitialAction().m_params[1]; }},
      {"the control", [&] { return V().GetOb(0)->GetCode(); }},
  };
  auto expectNamed = [&](const char* name, const char* other, const char* when) {
    for (const auto& p : places) {
      const CString text = p.read();
      // Both halves are needed: the expected name must be there and the other one gone, since a
      // text with both would be half renamed. OrderId and OrderNo do not contain each other, so a
      // plain search can tell them apart.
      EXPECT_TRUE(text.Find(name) >= 0 && text.Find(other) < 0) << when << ", " << p.what << ": " << text.GetString();
    }
    EXPECT_EQ(rule(1)->GetMessage(), "typed") << when << ": a typed message stays";
  };
  // Makes sure that the six places really name the control before the rename; otherwise the later
  // checks could pass or fail for the wrong reason.
  expectNamed("OrderId", "OrderNo", "before");
  V().Select(V().GetOb(0));
  CModalResponder::ExpectDialog(IDD_ATTRIB_GENERAL, [](CDialog& d) {
    d.SetDlgItemText(IDC_ATTRIB_NAME, "OrderNo");
    SheetOf(d).PressButton(PSBTN_OK);
  }, IDCANCEL);
  V().EditSelectionProperties();
  expectNamed("OrderNo", "OrderId", "renamed");
  ASSERT_TRUE(V().DoEditUndo());
  expectNamed("OrderId", "OrderNo", "undone");
  ASSERT_TRUE(V().DoEditRedo());
  expectNamed("OrderNo", "OrderId", "redone");
  Check();
}

TEST_F(ControlSheetsTest, CommandAndDoubleClickOpenTheSelectedControlsSheet) {
  auto* button = NewOb<CVwBtn, CActionBtnCtrl>("Button1", 75, CRect(10, 10, 110, 34));
  Open({button});
  V().Select(button);
  int opened = 0;
  // Shared by the two openings below; the counter tells whether a sheet really came up, which a
  // callback that never ran would not show.
  auto cancel = [&opened](CDialog& d) {
    ++opened;
    SheetOf(d).PressButton(PSBTN_CANCEL);
  };
  CModalResponder::ExpectDialog(IDD_ATTRIB_NAME, cancel, IDCANCEL);
  V().SendMessage(WM_COMMAND, ID_VYR_PROPERTIES);
  EXPECT_EQ(opened, 1);
  CModalResponder::ExpectDialog(IDD_ATTRIB_NAME, cancel, IDCANCEL);
  // Mouse messages carry client coordinates, so the button's rectangle is converted from form
  // coordinates first. The same point is used again in preview at the end.
  const CPoint pt = V().DocToClient(button->GetRect()).CenterPoint();
  V().SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(pt.x, pt.y));
  EXPECT_EQ(opened, 2);
  // With nothing selected the command opens the form's properties.
  V().Deselect();
  CString caption;
  CModalResponder::ExpectDialog(0, [&caption](CDialog& d) {
    SheetOf(d).GetWindowText(caption);
    SheetOf(d).PressButton(PSBTN_CANCEL);
  }, IDCANCEL);
  V().SendMessage(WM_COMMAND, ID_VYR_PROPERTIES);
  EXPECT_STREQ(caption, "表單屬性");
  // The form's sheet was met by a callback of its own, which does not count, so an unchanged 2
  // shows that no control's sheet opened as well.
  EXPECT_EQ(opened, 2);
  V().Select(button);
  // Previewed, a double-click belongs to the running form.
  V().SetEditMode(FALSE);
  // No dialog is expected now. The same message at the same point opened the sheet in edit mode,
  // so the preview is the one difference.
  V().SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(pt.x, pt.y));
  EXPECT_EQ(opened, 2);
  V().SetEditMode(TRUE);
}

// The sheets that hold the column, value source and default result pages.
TEST_F(ControlSheetsTest, TextBoxAndComboSheetsOnTheView) {
  auto* edit = NewOb<CVwEdit, CTextBoxCtrl>("Edit1", 81, CRect(10, 10, 110, 34));
  auto* combo = NewOb<CVwCombo, CComboBoxCtrl>("Combo1", 82, CRect(10, 40, 110, 64));
  Open({edit, combo});
  // The casts give both entries one type, which the initializer list needs. Bytes and step count
  // are taken anew on each pass, as the first pass ends with a step that was undone.
  for (CCorvelOb* ob : {static_cast<CCorvelOb*>(edit), static_cast<CCorvelOb*>(combo)}) {
    SCOPED_TRACE(ob->GetCode().GetString());
    V().Select(ob);
    const std::vector<BYTE> before = Bytes(*ob);
    const INT_PTR nSteps = V().UndoStack().GetDoneCount();
    m_doc->SetModifiedFlag(FALSE);
    // Cancel, after changing the general page.
    const std::string shot = "/tmp/sheet-" + std::string(ob->GetCode()) + ".png";
    CModalResponder::ExpectDialog(IDD_ATTRIB_GENERAL, [shot](CDialog& d) {
      SheetOf(d).GetQWidget()->grab().save(QString::fromStdString(shot));
      d.SetDlgItemText(IDC_ATTRIB_NAME, "Other");
      d.CheckDlgButton(IDC_ATTRIB_IGNORE_SELECT, BST_CHECKED);
      SheetOf(d).PressButton(PSBTN_CANCEL);
    }, IDCANCEL);
    V().EditSelectionProperties();
    // The object is found again through its index after the cancelled sheet, and its bytes must
    // equal those taken before it was opened.
    EXPECT_EQ(Bytes(*V().GetOb(V().ObToIdx(ob))), before);
    EXPECT_EQ(V().UndoStack().GetDoneCount(), nSteps);
    EXPECT_FALSE(m_doc->IsModified());
    // OK: one step, undone to the bytes before.
    CModalResponder::ExpectDialog(IDD_ATTRIB_GENERAL, [](CDialog& d) {
      d.CheckDlgButton(IDC_ATTRIB_IGNORE_SELECT, BST_CHECKED);
      d.SetDlgItemText(IDC_ATTRIB_DEFAULT_VALUE, "Nord");
      SheetOf(d).PressButton(PSBTN_OK);
    }, IDCANCEL);
    V().EditSelectionProperties();
    EXPECT_TRUE(m_doc->IsModified());
    ASSERT_EQ(V().UndoStack().GetDoneCount(), nSteps + 1);
    // The record is looked up through the current selection, so the check reads the control as it
    // stands on the form after OK.
    auto* rec = dynamic_cast<CTextBoxAttributes*>(GetObjectCtrl(V().GetSelOb(0))->GetAttributes());
    EXPECT_TRUE(rec->m_bIgnoreOnSelect);
    EXPECT_STREQ(rec->m_strDefaultValue, "Nord");
    ASSERT_TRUE(V().UndoStack().Undo());
    EXPECT_EQ(Bytes(*V().GetSelOb(0)), before);
    Check();
  }
}

// Apply keeps the sheet open on the page shown: what is changed after it,
// there and on the pages shown next, reaches the control at OK.
TEST_F(ControlSheetsTest, WhatIsDoneAfterApplyReachesTheControl) {
  auto* edit = NewOb<CVwEdit, CTextBoxCtrl>("Edit1", 91, CRect(10, 10, 110, 34));
  Open({edit});
  V().Select(edit);
  CModalResponder::ExpectDialog(IDD_ATTRIB_GENERAL, [](CDialog& d) {
    CPropertySheet& sheet = SheetOf(d);
    d.CheckDlgButton(IDC_ATTRIB_IGNORE_SELECT, BST_CHECKED);
    sheet.PressButton(PSBTN_APPLYNOW);
    d.SetDlgItemText(IDC_ATTRIB_DEFAULT_VALUE, "Nord");
    d.CheckDlgButton(IDC_ATTRIB_IGNORE_INSERT, BST_CHECKED);
    // Leaving the page has to take over Nord and the insert flag, both entered after the first
    // Apply. The second Apply is then pressed from the column page, where nothing was changed.
    ASSERT_TRUE(sheet.SetActivePage(1));
    sheet.PressButton(PSBTN_APPLYNOW);
    ASSERT_TRUE(sheet.SetActivePage(0));
    // The callback's dialog is still the general page after going to the next page and back, so
    // its fields can be set again. This last change reaches the control through OK alone.
    d.SetDlgItemText(IDC_ATTRIB_NAME, "Renamed");
    sheet.PressButton(PSBTN_OK);
  }, IDCANCEL);
  V().EditSelectionProperties();
  auto* rec = dynamic_cast<CTextBoxAttributes*>(GetObjectCtrl(edit)->GetAttributes());
  EXPECT_TRUE(rec->m_bIgnoreOnSelect);
  EXPECT_TRUE(rec->m_bIgnoreOnInsert);
  EXPECT_STREQ(rec->m_strDefaultValue, "Nord");
  EXPECT_STREQ(edit->GetCode(), "Renamed");
}

// Apply applies: the control takes what the pages hold at once, Cancel
// afterwards drops only what was changed after it, and the whole is one
// undo step that takes the control back to where it was.
TEST_F(ControlSheetsTest, ApplyThenCancelKeepsWhatWasAppliedAsOneStep) {
  auto* edit = NewOb<CVwEdit, CTextBoxCtrl>("Edit1", 93, CRect(10, 10, 110, 34));
  auto* button = NewOb<CVwBtn, CActionBtnCtrl>("Button1", 94, CRect(10, 40, 110, 64));
  button->SetText("搜尋");
  Open({edit, button});
  V().Select(edit);
  const std::vector<BYTE> before = Bytes(*edit);
  const INT_PTR nSteps = V().UndoStack().GetDoneCount();
  m_doc->SetModifiedFlag(FALSE);
  // Captured by reference so that the callback can look into the control's own record while the
  // sheet is still open.
  auto* rec = dynamic_cast<CTextBoxAttributes*>(GetObjectCtrl(edit)->GetAttributes());
  CModalResponder::ExpectDialog(IDD_ATTRIB_GENERAL, [&](CDialog& d) {
    d.CheckDlgButton(IDC_ATTRIB_IGNORE_SELECT, BST_CHECKED);
    d.SetDlgItemText(IDC_ATTRIB_DEFAULT_VALUE, "Nord");
    SheetOf(d).PressButton(PSBTN_APPLYNOW);
    EXPECT_TRUE(rec->m_bIgnoreOnSelect) << "applied while the sheet is open";
    // Süd and the insert flag come after Apply and are dropped by Cancel; Nord and the select flag
    // came before it and stay. The checks below separate the two groups.
    d.SetDlgItemText(IDC_ATTRIB_DEFAULT_VALUE, "Süd");
    d.CheckDlgButton(IDC_ATTRIB_IGNORE_INSERT, BST_CHECKED);
    SheetOf(d).PressButton(PSBTN_CANCEL);
  }, IDCANCEL);
  V().EditSelectionProperties();
  rec = dynamic_cast<CTextBoxAttributes*>(GetObjectCtrl(V().GetOb(0))->GetAttributes());
  EXPECT_TRUE(rec->m_bIgnoreOnSelect);
  EXPECT_STREQ(rec->m_strDefaultValue, "Nord");
  EXPECT_FALSE(rec->m_bIgnoreOnInsert);
  EXPECT_TRUE(m_doc->IsModified());
  // Apply followed by Cancel counts as one step. Undoing it must give the bytes from before the
  // sheet was opened, not those from the moment of Apply.
  ASSERT_EQ(V().UndoStack().GetDoneCount(), nSteps + 1);
  Check();
  ASSERT_TRUE(V().UndoStack().Undo());
  EXPECT_EQ(Bytes(*V().GetOb(0)), before);
  Check();

  // A button's name and caption applied, then Cancel.
  V().Select(V().GetOb(1));
  CModalResponder::ExpectDialog(IDD_ATTRIB_NAME, [](CDialog& d) {
    d.SetDlgItemText(IDC_ATTRIB_NAME, "Find");
    SheetOf(d).PressButton(PSBTN_APPLYNOW);
    d.SetDlgItemText(IDC_ATTRIB_CAPTION, "找");
    SheetOf(d).PressButton(PSBTN_CANCEL);
  }, IDCANCEL);
  V().EditSelectionProperties();
  EXPECT_STREQ(V().GetOb(1)->GetCode(), "Find");
  EXPECT_STREQ(V().GetOb(1)->GetText(), "搜尋");
  // The undo above took the count back to nSteps, so the button's applied name brings it to nSteps
  // + 1 again. The caption typed after Apply is gone and adds nothing.
  ASSERT_EQ(V().UndoStack().GetDoneCount(), nSteps + 1);
  Check();
}

// The label is a plain local that belongs to no object on the form, so its sheet has to open
// without one to take a name from.
TEST_F(ControlSheetsTest, LabelSheetKeepsNothingAndAnswersTrue) {
  Open({});
  CLabelCtrl label;
  const std::vector<BYTE> none;
  CModalResponder::ExpectDialog(IDD_ATTRIB_GENERAL, [](CDialog& d) { SheetOf(d).PressButton(PSBTN_CANCEL); },
                                IDCANCEL);
  // TRUE comes back although the sheet was cancelled, so for a label the answer does not tell OK
  // from Cancel.
  EXPECT_TRUE(label.EditAttributes(Doc()));
}

}  // namespace controlsheetstest
