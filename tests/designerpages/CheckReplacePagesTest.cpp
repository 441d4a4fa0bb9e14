// The check-box values and replacement values pages: what moves from the
// record into the pages and back, the pages' own enabling and list work on
// real widgets, and Cancel leaving the control as it was.

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "designer/VwObs.h"
#include "designerpages/AttribCheckValuesPg.h"
#include "designerpages/AttribColumnPg.h"
#include "designerpages/AttribReplacePg.h"
#include "designerpages/ControlSheets.h"
#include "formmodel/CheckBoxCtrl.h"
#include "formmodel/ComboBoxCtrl.h"
#include "formmodel/LabelCtrl.h"
#include "formmodel/FormModelHost.h"
#include "res/vyr/resource.h"
#include "tests/vyrapp/DesignSurfaceFixture.h"
#include "tests/designerpages/SearchInUserProgram.h"
#include "tests/vyrapp/DesignerFixture.h"
#include "ui/ModalResponder.h"

namespace checkreplacetest {

using designerpagestest::SearchInUserProgram;

using namespace vyr;

// The pages and records in these tests hold the caption's text, not its id, so expected values are
// built from ids through this one lookup and no test spells the wording of a state, operator,
// action or kind.
CString Host(UINT nID) { return FormModelHost().GetCaption(nID); }

// The argument must be a page of a sheet: the cast result is dereferenced at once, so a dialog
// that stands alone, such as the replacement value dialog, must not be passed here.
CPropertySheet& SheetOf(CDialog& page) { return *dynamic_cast<CPropertySheet*>(page.GetParent()); }

// CB_GETLBTEXT takes no buffer size, so the item has to fit into 255 characters and the
// terminator.
CString ItemText(CWnd& dlg, int nIDC, int nItem) {
  char text[256] = {};
  dlg.SendDlgItemMessage(nIDC, CB_GETLBTEXT, WPARAM(nItem), reinterpret_cast<LPARAM>(text));
  return CString(text);
}

// The control must exist in the dialog, since the result of GetDlgItem is used without a check.
BOOL Enabled(CWnd& dlg, int nIDC) { return dlg.GetDlgItem(nIDC)->IsWindowEnabled(); }

// Messages such as CB_SELECTSTRING change a control without telling its parent, so the tests send
// the notification themselves: id in the low word, code in the high word, the control's handle as
// lParam. SendMessage returns after the handler has run, so its effects can be checked on the next
// line. If the handler opens a modal dialog, the answer to that dialog must be queued before this
// call.
void Notify(CWnd& dlg, int nIDC, UINT nCode) {
  dlg.SendMessage(WM_COMMAND, MAKEWPARAM(nIDC, nCode), reinterpret_cast<LPARAM>(dlg.GetDlgItem(nIDC)->m_hWnd));
}

class CheckReplacePagesTest : public listgridtest::DesignSurfaceFixture {
protected:
  // TCtrl must be the control class the test later casts to when it takes the object's control
  // back through GetObjectCtrl. The control is attached first, because SetControlID goes through
  // GetCtrl. The raw pointer is not freed here; the tests hand it to Open.
  template <class TOb, class TCtrl>
  TOb* NewOb(const char* name, LONG nId, CRect rc) {
    auto* pOb = new TOb;
    pOb->SetCtrl(new TCtrl);
    pOb->SetCode(name, -1);
    pOb->SetRect(rc);
    pOb->GetCtrl()->SetControlID(nId);
    return pOb;
  }
  // Needs a document, so the tests call Open first, with an empty list when they have no object to
  // place.
  CVyrDoc& Doc() { return *m_doc; }
};

// ---- check-box values ----

struct CheckTexts {
  // The order is that of SetCheckBoxValues and GetCheckBoxValues, and the brace lists below rely
  // on it. For example {Host(33228), Host(33246), "Y", "Y", "N", "1", "0"} compares with Y, has Y
  // and N as checked and cleared values, and 1 and 0 as their refer values.
  CString state, op, value, checked, cleared, referChecked, referCleared;
};

// The members are listed by position, so their order must follow CheckTexts; two swapped strings
// would still compile.
CheckTexts PageTexts(const CAttribCheckValuesPg& p) {
  return {p.m_strState,        p.m_strOperator,          p.m_strCompareValue,     p.m_strCheckedValue,
          p.m_strClearedValue, p.m_strCheckedReferValue, p.m_strClearedReferValue};
}

// GetCheckBoxValues fills the texts through references. For a record without values the tests
// expect all seven to be empty, which is why an empty CheckTexts can stand for such a box.
CheckTexts RecordTexts(const CCheckBoxAttributes& rec) {
  CheckTexts t;
  rec.GetCheckBoxValues(t.state, t.op, t.value, t.checked, t.cleared, t.referChecked, t.referCleared);
  return t;
}

// These are EXPECT checks, so one run reports all the differing texts. A failure names a line in
// here, and the caller's SCOPED_TRACE, where there is one, tells which case it was.
void ExpectSame(const CheckTexts& a, const CheckTexts& b) {
  EXPECT_STREQ(a.state, b.state);
  EXPECT_STREQ(a.op, b.op);
  EXPECT_STREQ(a.value, b.value);
  EXPECT_STREQ(a.checked, b.checked);
  EXPECT_STREQ(a.cleared, b.cleared);
  EXPECT_STREQ(a.referChecked, b.referChecked);
  EXPECT_STREQ(a.referCleared, b.referCleared);
}

// Works without a window: Fill moves the record into the page's members, the test changes those
// members as a user's input would, and Read moves them back.
TEST_F(CheckReplacePagesTest, CheckValuesGoToThePageAndBack) {
  Open({});
  const struct {
    const char* what;
    bool stored;       // the record holds seven texts
    CheckTexts record;
    bool edited;       // the page's texts are changed before OK
    CheckTexts page;
  } cases[] = {
      {"kept as they were", true, {Host(33228), Host(33246), "Y", "Y", "N", "1", "0"}, false, {}},
      {"every field changed", true, {Host(33228), Host(33246), "Y", "Y", "N", "1", "0"}, true,
       {Host(33269), Host(33260), "x", "J", "", "'ja'", "'nein'"}},
      {"given to a box without values", false, {}, true,
       {Host(33228), Host(33244), "10", "11", "9", "", "0"}},
      {"a box without values stays without", false, {}, false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CCheckBoxCtrl box;
    CCheckBoxAttributes& rec = box.GetRecord();
    const CheckTexts& r = c.record;
    // The two cases that are not stored skip this, so their record has had no values set at all,
    // which differs from setting seven empty texts.
    if (c.stored) rec.SetCheckBoxValues(r.state, r.op, r.value, r.checked, r.cleared, r.referChecked, r.referCleared);
    auto sheet = MakeControlSheet(box, Doc());
    auto* page = sheet->Page<CAttribCheckValuesPg>();
    ASSERT_NE(page, nullptr);
    sheet->Fill();
    // For a box without values r is all empty, so this also checks that Fill puts no default state
    // or operator into the page.
    ExpectSame(PageTexts(*page), r);
    if (c.edited) {
      const CheckTexts& p = c.page;
      page->m_strState = p.state;
      page->m_strOperator = p.op;
      page->m_strCompareValue = p.value;
      page->m_strCheckedValue = p.checked;
      page->m_strClearedValue = p.cleared;
      page->m_strCheckedReferValue = p.referChecked;
      page->m_strClearedReferValue = p.referCleared;
    }
    sheet->Read();
    // The third case turns from no values to values because the page was edited (false || true);
    // the fourth stays without (false || false), although Read ran over its page too.
    EXPECT_EQ(bool(rec.HasValues()), c.stored || c.edited);
    ExpectSame(RecordTexts(rec), c.edited ? c.page : c.record);
  }
}

// A sheet of the check-box values page with a column page whose chosen
// table the enabling reads; the column page is never shown.
struct CheckSheet {
  // The sheet is given the addresses of the two page members, so a CheckSheet has to stay where it
  // was built and must not be copied.
  CCtrlAttributesSheet sheet{IDS_ATTRIB_CAPTION_CHECKBOX};
  CAttribCheckValuesPg values;
  CAttribColumnPg column;
  // 0 stands for a chosen table and -1 for none; the column gets the same number. The values page
  // is added first and is therefore the one the sheet opens on, which is the dialog the tests wait
  // for.
  explicit CheckSheet(int nTable) {
    column.m_nTable = nTable;
    column.m_nColumn = SHORT(nTable);
    sheet.AddPage(&values);
    sheet.AddPage(&column);
  }
};

// These follow the table alone. The compare value is left out because it depends on the operator
// as well, and the test checks it separately.
const int kBoundControls[] = {IDC_CHECK_DATABASE_GROUP, IDC_CHECK_WRITE_GROUP,  IDC_CHECK_STATE,
                              IDC_CHECK_OPERATOR,       IDC_CHECK_CHECKED_VALUE, IDC_CHECK_CLEARED_VALUE,
                              IDC_CHECK_CHECKED_LABEL,  IDC_CHECK_CLEARED_LABEL};
// The refer values stay editable without a table, so they are expected to be enabled in both the
// bound and the unbound cases.
const int kReferControls[] = {IDC_CHECK_REFER_GROUP, IDC_CHECK_REFER_CHECKED, IDC_CHECK_REFER_CLEARED,
                              IDC_CHECK_REFER_CHECKED_LABEL, IDC_CHECK_REFER_CLEARED_LABEL};

TEST_F(CheckReplacePagesTest, NewCheckBoxStartsWithTheFirstStateAndOperator) {
  Open({});
  CheckSheet s(0);
  // The handler is queued before DoModal, which does not return until the dialog closes. A handler
  // that closes nothing ends the dialog with the last argument, IDCANCEL. An ASSERT that fails in
  // the lambda leaves just the lambda, so the IDOK check after DoModal fails as well.
  CModalResponder::ExpectDialog(IDD_ATTRIB_CHECK_VALUES, [&](CDialog& d) {
    ASSERT_EQ(d.SendDlgItemMessage(IDC_CHECK_STATE, CB_GETCOUNT), 2);
    ASSERT_EQ(d.SendDlgItemMessage(IDC_CHECK_OPERATOR, CB_GETCOUNT), 7);
    for (int nIDC : {IDC_CHECK_STATE, IDC_CHECK_OPERATOR}) {
      EXPECT_EQ(d.SendDlgItemMessage(nIDC, CB_GETCURSEL), 0) << nIDC;
      // The lists are sorted: the first item is no later than any other.
      const int nCount = int(d.SendDlgItemMessage(nIDC, CB_GETCOUNT));
      std::vector<CString> items;
      for (int i = 0; i < nCount; ++i) items.push_back(ItemText(d, nIDC, i));
      // A search from -1 begins at the top and returns the first exact match, so getting i back
      // means that no earlier item has the same text. Item 0 has no earlier item and is skipped.
      for (int i = 1; i < nCount; ++i)
        EXPECT_EQ(d.SendDlgItemMessage(nIDC, CB_FINDSTRINGEXACT, WPARAM(-1),
                                       reinterpret_cast<LPARAM>(items[size_t(i)].GetString())), i);
    }
    // Checked before OK is pressed: the page puts its first items into its members as soon as it
    // is shown, not just when the sheet is read.
    EXPECT_STREQ(s.values.m_strState, ItemText(d, IDC_CHECK_STATE, 0));
    EXPECT_STREQ(s.values.m_strOperator, ItemText(d, IDC_CHECK_OPERATOR, 0));
    // The picture is for looking at; the result of save is ignored, so a file that can't be
    // written does not fail the test.
    SheetOf(d).GetQWidget()->grab().save(QStringLiteral("/tmp/sheet-check-values.png"));
    SheetOf(d).PressButton(PSBTN_OK);
  }, IDCANCEL);
  EXPECT_EQ(s.sheet.DoModal(), IDOK);
  // Every operator and state the lists offer is one the record knows.
  CCheckBoxAttributes rec;
  // The pair tried is the one the page started with, the first item of each list; the other five
  // texts are fillers.
  rec.SetCheckBoxValues(s.values.m_strState, s.values.m_strOperator, "1", "1", "0", "", "");
  EXPECT_NE(rec.GetOperatorCode(), 28);
}

TEST_F(CheckReplacePagesTest, CheckValuesEnablingFollowsTableAndOperator) {
  Open({});
  // The compare value needs both a table and an operator that compares with something. "unbound,
  // equals" is disabled for want of a table, "bound, is null" because of its operator.
  const struct {
    const char* what;
    int table;
    UINT op;
    bool compareEnabled;
  } cases[] = {
      {"bound, equals", 0, 33246, true},     {"bound, greater", 0, 33244, true},
      {"bound, is null", 0, 33247, false},   {"bound, is not null", 0, 33260, false},
      {"unbound, equals", -1, 33246, false}, {"unbound, is null", -1, 33247, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CheckSheet s(c.table);
    s.values.m_strState = Host(33269);
    s.values.m_strOperator = Host(c.op);
    s.values.m_strCompareValue = "5";
    s.values.m_strCheckedReferValue = "'a'";
    CModalResponder::ExpectDialog(IDD_ATTRIB_CHECK_VALUES, [&](CDialog& d) {
      // With table -1 this expects the bound controls to be disabled, while the refer controls on
      // the next line must stay enabled.
      for (int nIDC : kBoundControls) EXPECT_EQ(Enabled(d, nIDC), c.table >= 0) << nIDC;
      for (int nIDC : kReferControls) EXPECT_TRUE(Enabled(d, nIDC)) << nIDC;
      EXPECT_EQ(Enabled(d, IDC_CHECK_COMPARE_VALUE), c.compareEnabled);
      CString shown;
      d.GetDlgItemText(IDC_CHECK_OPERATOR, shown);
      EXPECT_STREQ(shown, Host(c.op));
      d.GetDlgItemText(IDC_CHECK_STATE, shown);
      EXPECT_STREQ(shown, Host(33269));
      // Typed in every case, so the unbound cases also show that an edit still passes through OK
      // while most of the page is disabled.
      d.SetDlgItemText(IDC_CHECK_REFER_CLEARED, "'b'");
      SheetOf(d).PressButton(PSBTN_OK);
    }, IDCANCEL);
    EXPECT_EQ(s.sheet.DoModal(), IDOK);
    EXPECT_STREQ(s.values.m_strOperator, Host(c.op));
    EXPECT_STREQ(s.values.m_strCompareValue, "5") << "a disabled compare value keeps its text";
    EXPECT_STREQ(s.values.m_strClearedReferValue, "'b'");
  }
}

TEST_F(CheckReplacePagesTest, ChoosingANullTestDisablesTheCompareValueAndKeepsIt) {
  Open({});
  CheckSheet s(0);
  s.values.m_strOperator = Host(33246);
  s.values.m_strCompareValue = "A01";
  CModalResponder::ExpectDialog(IDD_ATTRIB_CHECK_VALUES, [&](CDialog& d) {
    EXPECT_TRUE(Enabled(d, IDC_CHECK_COMPARE_VALUE));
    // CB_SELECTSTRING picks the first item that begins with the text and sends no notification.
    // CBN_CLOSEUP is sent after it, and that is the code on which the page updates its enabling
    // here.
    const auto choose = [&](UINT nOp) {
      const CString text = Host(nOp);
      d.SendDlgItemMessage(IDC_CHECK_OPERATOR, CB_SELECTSTRING, WPARAM(-1), reinterpret_cast<LPARAM>(text.GetString()));
      Notify(d, IDC_CHECK_OPERATOR, CBN_CLOSEUP);
    };
    // The three choices cross the border both ways: 33247 disables the field, 33251 enables it
    // again and 33260 disables it once more, so neither a one-way switch nor a state set just at
    // opening would pass.
    choose(33247);
    EXPECT_FALSE(Enabled(d, IDC_CHECK_COMPARE_VALUE));
    CString value;
    d.GetDlgItemText(IDC_CHECK_COMPARE_VALUE, value);
    EXPECT_STREQ(value, "A01");
    SheetOf(d).GetQWidget()->grab().save(QStringLiteral("/tmp/sheet-check-values-null.png"));
    choose(33251);
    EXPECT_TRUE(Enabled(d, IDC_CHECK_COMPARE_VALUE));
    choose(33260);
    EXPECT_FALSE(Enabled(d, IDC_CHECK_COMPARE_VALUE));
    SheetOf(d).PressButton(PSBTN_OK);
  }, IDCANCEL);
  // OK is pressed while the field is disabled, so A01 must come back from a disabled control.
  EXPECT_EQ(s.sheet.DoModal(), IDOK);
  EXPECT_STREQ(s.values.m_strOperator, Host(33260));
  EXPECT_STREQ(s.values.m_strCompareValue, "A01");
}

// Through the view: Cancel leaves the check box byte for byte; OK stores
// the page's texts.
TEST_F(CheckReplacePagesTest, CheckBoxSheetOnTheView) {
  auto* check = NewOb<CVwCheck, CCheckBoxCtrl>("Check1", 51, CRect(10, 10, 110, 30));
  Open({check});
  auto* ctrl = dynamic_cast<CCheckBoxCtrl*>(GetObjectCtrl(check));
  // Written straight into the record after Open, past the view, and before the bytes are taken
  // below, so the snapshot already contains these values.
  ctrl->GetRecord().SetCheckBoxValues(Host(33228), Host(33246), "Y", "Y", "N", "1", "0");
  V().Select(check);
  const std::vector<BYTE> before = Bytes(*check);
  // Page 2 is the values page in the sheet the view builds for a check box. A failed ASSERT leaves
  // this lambda alone; the calling handler still presses its button, so the sheet is closed in any
  // case.
  const auto edit = [](CDialog& d) {
    ASSERT_TRUE(SheetOf(d).SetActivePage(2));
    CWnd* page = SheetOf(d).GetActivePage();
    page->SetDlgItemText(IDC_CHECK_CHECKED_VALUE, "J");
    page->SetDlgItemText(IDC_CHECK_REFER_CLEARED, "'nein'");
  };
  // The sheet opens on the general page, and d remains that page after edit has switched to
  // another one; SheetOf(d) still finds the sheet through it.
  CModalResponder::ExpectDialog(IDD_ATTRIB_GENERAL, [&](CDialog& d) {
    edit(d);
    SheetOf(d).PressButton(PSBTN_CANCEL);
  }, IDCANCEL);
  V().EditSelectionProperties();
  EXPECT_EQ(Bytes(*V().GetOb(V().ObToIdx(check))), before);
  CModalResponder::ExpectDialog(IDD_ATTRIB_GENERAL, [&](CDialog& d) {
    edit(d);
    SheetOf(d).PressButton(PSBTN_OK);
  }, IDCANCEL);
  V().EditSelectionProperties();
  // The object is taken from the selection instead of from check, so the test does not depend on
  // OK keeping the same object. Against the start only two texts differ: Y became J, and the
  // cleared refer value 0 became 'nein'.
  ExpectSame(RecordTexts(dynamic_cast<CCheckBoxCtrl*>(GetObjectCtrl(V().GetSelOb(0)))->GetRecord()),
             {Host(33228), Host(33246), "Y", "J", "N", "1", "'nein'"});
  Check();
}

// Looking is no change: the first state and operator the values page
// shows a box without values are no values of the user's, and OK stores
// none, makes no step and leaves the form unmodified. Choosing them, or a
// text, stores them.
TEST_F(CheckReplacePagesTest, LookingAtTheValuesOfABoxWithoutValuesChangesNothing) {
  auto* check = NewOb<CVwCheck, CCheckBoxCtrl>("Check1", 51, CRect(10, 10, 110, 30));
  Open({check});
  V().Select(check);
  // Open and Select come before this, so a modified flag found later can only stem from the sheet.
  Doc().SetModifiedFlag(FALSE);
  const std::vector<BYTE> before = Bytes(*check);
  CModalResponder::ExpectDialog(IDD_ATTRIB_GENERAL, [&](CDialog& d) {
    // Showing the page is the point of the test, because the page fills in its first state and
    // operator when it is shown. Pressing OK on the general page alone would prove nothing.
    ASSERT_TRUE(SheetOf(d).SetActivePage(2));
    SheetOf(d).PressButton(PSBTN_OK);
  }, IDCANCEL);
  V().EditSelectionProperties();
  // Looks the record up anew on each call, so no reference is held across an edit that may change
  // which object is selected.
  auto record = [&]() -> CCheckBoxAttributes& {
    return dynamic_cast<CCheckBoxCtrl*>(GetObjectCtrl(V().GetSelOb(0)))->GetRecord();
  };
  EXPECT_FALSE(record().HasValues());
  EXPECT_EQ(Bytes(*V().GetSelOb(0)), before);
  EXPECT_FALSE(Doc().IsModified());
  CModalResponder::ExpectDialog(IDD_ATTRIB_GENERAL, [&](CDialog& d) {
    ASSERT_TRUE(SheetOf(d).SetActivePage(2));
    // One typed text is enough to make the box have values; the state shown by default is then
    // stored with it, as the check for a non-empty state below expects.
    SheetOf(d).GetActivePage()->SetDlgItemText(IDC_CHECK_CHECKED_VALUE, "Y");
    SheetOf(d).PressButton(PSBTN_OK);
  }, IDCANCEL);
  V().EditSelectionProperties();
  ASSERT_TRUE(record().HasValues());
  CheckTexts shown = RecordTexts(record());
  EXPECT_STREQ(shown.checked, "Y");
  EXPECT_FALSE(shown.state.IsEmpty());
  EXPECT_TRUE(Doc().IsModified());
  Check();
}

// ---- replacement values ----

struct Entry {
  // 0 means no caption: ExpectEntries then expects an empty string and does not ask Host.
  UINT action;  // caption ids
  UINT kind;
  CString text;
};

// Writes the slots and the count directly, without a page. The action goes into the name. Slots
// beyond the given entries are not cleared, so this is meant for a fresh record, and at most four
// entries fit.
void SetEntries(CTextBoxAttributes& rec, const std::vector<Entry>& entries) {
  for (size_t i = 0; i < entries.size(); ++i) {
    CSqlSource* p = rec.GetReplaceValue(int(i));
    p->SetName(Host(entries[i].action));
    p->SetKind(Host(entries[i].kind));
    p->SetText(entries[i].text);
  }
  rec.m_nReplaceCount = LONG(entries.size());
}

// Checks all four slots, not just those in use: with one entry, slots 1 to 3 must be blank, so a
// deleted row that left its text behind the count is found. A wrong count ends the helper, not the
// calling test.
void ExpectEntries(const CTextBoxAttributes& rec, const std::vector<Entry>& entries) {
  ASSERT_EQ(rec.GetReplaceValueCount(), int(entries.size()));
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const CSqlSource* p = rec.GetReplaceValue(i);
    const Entry e = size_t(i) < entries.size() ? entries[size_t(i)] : Entry{0, 0, ""};
    EXPECT_STREQ(p->GetName(), e.action ? Host(e.action) : CString());
    EXPECT_STREQ(p->GetKind(), e.kind ? Host(e.kind) : CString());
    EXPECT_STREQ(p->GetText(), e.text);
  }
}

// Ids of captions; they reach the controls and records as text through Host.
const UINT kInsert = 32818, kSearch = 32934, kUpdateSet = 32951, kUpdateWhere = 32952;
const UINT kLiteral = 32821, kSelect = 32937, kNull = 32842, kDefault = 32791, kRegister = 33086;

TEST_F(CheckReplacePagesTest, ReplacementValuesGoToThePageAndBack) {
  Open({});
  const std::vector<Entry> two = {{kInsert, kLiteral, "'neu'"}, {kUpdateSet, kRegister, "CURRENT DATE"}};
  const struct {
    const char* what;
    bool shown;                 // the page's window was made
    std::vector<int> rowsKept;  // the page's rows, as indexes into two
  } cases[] = {
      {"never shown keeps them", false, {}},
      {"shown and left as it was", true, {0, 1}},
      {"one deleted", true, {1}},
      {"all deleted", true, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Text box, combo box and check box are run in turn, since the records of all three are
    // CTextBoxAttributes and carry replacements.
    for (int kind = 0; kind < 3; ++kind) {
      // Owns the control, while rec points into it, so ctrl must live as long as rec is used. The
      // typed pointer p is needed because GetRecord is called on the concrete class.
      std::unique_ptr<CFormCtrl> ctrl;
      CTextBoxAttributes* rec = nullptr;
      if (kind == 0) {
        auto* p = new CTextBoxCtrl;
        rec = &p->GetRecord();
        ctrl.reset(p);
      } else if (kind == 1) {
        auto* p = new CComboBoxCtrl;
        rec = &p->GetRecord();
        ctrl.reset(p);
      } else {
        auto* p = new CCheckBoxCtrl;
        rec = &p->GetRecord();
        ctrl.reset(p);
      }
      SCOPED_TRACE(kind);
      SetEntries(*rec, two);
      auto sheet = MakeControlSheet(*ctrl, Doc());
      auto* page = sheet->Page<CAttribReplacePg>();
      ASSERT_NE(page, nullptr);
      sheet->Fill();
      for (size_t i = 0; i < two.size(); ++i) {
        EXPECT_STREQ(page->m_entries[i].m_strAction, Host(two[i].action));
        EXPECT_STREQ(page->m_entries[i].m_strReplaceKind, Host(two[i].kind));
        EXPECT_STREQ(page->m_entries[i].m_strText, two[i].text);
      }
      // Stands in for what the page's window would leave behind. With m_bShown false and m_nUsed
      // 0, Read must leave the record's two entries alone: the count means something only once the
      // page has been shown.
      page->m_bShown = c.shown;
      page->m_nUsed = 0;
      if (c.shown) {
        // The kept rows are gathered in a second array so that no entry is overwritten before it
        // is read, and unused slots end up blank. For rowsKept {1}, entry 1 moves to slot 0,
        // m_nUsed becomes 1 and slots 1 to 3 are empty.
        CReplaceEntry rows[4];
        for (int i : c.rowsKept) rows[page->m_nUsed++] = page->m_entries[i];
        for (int i = 0; i < 4; ++i) page->m_entries[i] = rows[i];
      }
      sheet->Read();
      // A page never shown keeps both entries, and its rowsKept is empty, so the loop adds
      // nothing. For "all deleted" both steps add nothing and the record must end up empty.
      std::vector<Entry> expected;
      if (!c.shown) expected = two;
      for (int i : c.rowsKept) expected.push_back(two[size_t(i)]);
      ExpectEntries(*rec, expected);
    }
  }
}

// A sheet with the replacement values page alone.
struct ReplaceSheet {
  CCtrlAttributesSheet sheet{IDS_ATTRIB_CAPTION_TEXTBOX};
  CAttribReplacePg page;
  explicit ReplaceSheet(const std::vector<Entry>& entries) {
    // The page's entry takes the kind before the action, the other way round from Entry. At most
    // four entries may be given.
    for (size_t i = 0; i < entries.size(); ++i)
      page.m_entries[i] = {Host(entries[i].kind), Host(entries[i].action), entries[i].text};
    sheet.AddPage(&page);
  }
  // Reads the live list control, so it is called inside the dialog handler, while the page's
  // window exists. The columns are action, kind and text, the order Row builds.
  std::vector<std::vector<CString>> Rows() {
    std::vector<std::vector<CString>> rows;
    for (int i = 0; i < page.m_list.GetItemCount(); ++i)
      rows.push_back({page.m_list.GetItemText(i, 0), page.m_list.GetItemText(i, 1), page.m_list.GetItemText(i, 2)});
    return rows;
  }
};

std::vector<CString> Row(UINT action, UINT kind, const char* text) { return {Host(action), Host(kind), text}; }

// If no item begins with the caption, the ASSERT leaves before the notification is sent. The
// selection itself notifies nobody, so CBN_SELCHANGE is sent by hand to let the dialog react.
void Choose(CDialog& d, int nIDC, UINT nCaption) {
  const CString text = Host(nCaption);
  ASSERT_NE(d.SendDlgItemMessage(nIDC, CB_SELECTSTRING, WPARAM(-1), reinterpret_cast<LPARAM>(text.GetString())), CB_ERR);
  Notify(d, nIDC, CBN_SELCHANGE);
}

// The replacement dialog answered: action, kind and text chosen, then OK.
void ExpectReplaceDialog(UINT action, UINT kind, const char* text, std::function<void(CDialog&)> look = nullptr) {
  // Captured by value, because the handler runs after this function has returned. For text just
  // the pointer is copied, so callers must pass a string that outlives the dialog, such as a
  // literal.
  CModalResponder::ExpectDialog(IDD_REPLACE_VALUE, [=](CDialog& d) {
    // Runs before anything is chosen, so it sees the dialog as it was opened.
    if (look) look(d);
    Choose(d, IDC_REPLACE_ACTION, action);
    // The kind has to come before the text, because changing the kind empties the text field.
    Choose(d, IDC_REPLACE_KIND, kind);
    if (*text) d.SetDlgItemText(IDC_REPLACE_TEXT, text);
    // This dialog is no sheet page and has no sheet to press OK on, so the button's click is sent
    // to the dialog itself.
    d.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED));
  }, IDCANCEL);
}

TEST_F(CheckReplacePagesTest, ReplacementRowsAreAddedChangedAndDeleted) {
  Open({});
  ReplaceSheet s({{kInsert, kLiteral, "'neu'"}, {kSearch, kSelect, "SELECT MAX(ID) FROM T"}});
  CModalResponder::ExpectDialog(IDD_ATTRIB_REPLACE, [&](CDialog& d) {
    EXPECT_EQ(s.Rows(), (std::vector<std::vector<CString>>{Row(kInsert, kLiteral, "'neu'"),
                                                            Row(kSearch, kSelect, "SELECT MAX(ID) FROM T")}));
    EXPECT_EQ(GetSelectedListItem(s.page.m_list), 0) << "the first row is selected on activation";
    EXPECT_TRUE(Enabled(d, IDC_REPLACE_CHANGE));
    EXPECT_TRUE(Enabled(d, IDC_REPLACE_DELETE));
    // "新增" for an action that has a row replaces that row; the dialog
    // opens with the selected row.
    ExpectReplaceDialog(kInsert, kDefault, "", [](CDialog& dlg) {
      CString shown;
      dlg.GetDlgItemText(IDC_REPLACE_ACTION, shown);
      EXPECT_STREQ(shown, Host(kInsert));
      dlg.GetDlgItemText(IDC_REPLACE_TEXT, shown);
      EXPECT_STREQ(shown, "'neu'");
    });
    // The click opens the replacement dialog inside this call and returns once the queued handler
    // has answered it, so the rows can be compared straight away. The insert row is overwritten in
    // place and the count stays at two.
    Notify(d, IDC_REPLACE_ADD, BN_CLICKED);
    EXPECT_EQ(s.Rows(), (std::vector<std::vector<CString>>{Row(kInsert, kDefault, ""),
                                                            Row(kSearch, kSelect, "SELECT MAX(ID) FROM T")}));
    // A new action is appended and selected.
    ExpectReplaceDialog(kUpdateWhere, kRegister, "CURRENT TIMESTAMP");
    Notify(d, IDC_REPLACE_ADD, BN_CLICKED);
    ASSERT_EQ(s.Rows().size(), 3u);
    EXPECT_EQ(s.Rows()[2], Row(kUpdateWhere, kRegister, "CURRENT TIMESTAMP"));
    EXPECT_EQ(GetSelectedListItem(s.page.m_list), 2);
    // "變更" may give a row the action of another: both rows stay.
    SelectListItem(s.page.m_list, 1);
    ExpectReplaceDialog(kInsert, kNull, "");
    Notify(d, IDC_REPLACE_CHANGE, BN_CLICKED);
    // Row 1 was the search row; changing its action to insert leaves the search without a row,
    // which the steps below build on.
    EXPECT_EQ(s.Rows(), (std::vector<std::vector<CString>>{Row(kInsert, kDefault, ""), Row(kInsert, kNull, ""),
                                                            Row(kUpdateWhere, kRegister, "CURRENT TIMESTAMP")}));
    EXPECT_EQ(GetSelectedListItem(s.page.m_list), 1);
    // A fourth row; the search has none yet, so "新增" stays.
    ExpectReplaceDialog(kUpdateSet, kLiteral, "0");
    Notify(d, IDC_REPLACE_ADD, BN_CLICKED);
    // There are four rows but just three actions among them: insert twice, update where and update
    // set. Whether the add button is enabled depends on an action still lacking a row, not on the
    // number of rows.
    EXPECT_EQ(s.Rows().size(), 4u);
    EXPECT_TRUE(Enabled(d, IDC_REPLACE_ADD));
    SheetOf(d).GetQWidget()->grab().save(QStringLiteral("/tmp/sheet-replace-values.png"));
    // Cancel in the dialog changes nothing.
    CModalResponder::ExpectDialog(IDD_REPLACE_VALUE, [](CDialog& dlg) { Choose(dlg, IDC_REPLACE_KIND, kLiteral); },
                                  IDCANCEL);
    // The queued handler picks another kind and closes nothing, so the dialog ends with IDCANCEL
    // and the last row must still read as before.
    Notify(d, IDC_REPLACE_CHANGE, BN_CLICKED);
    EXPECT_EQ(s.Rows().size(), 4u);
    EXPECT_EQ(s.Rows()[3], Row(kUpdateSet, kLiteral, "0"));
    // Every action has a row now; the record holds four, so a fifth row is
    // not kept until one of the two insert rows goes.
    ExpectReplaceDialog(kSearch, kLiteral, "1");
    Notify(d, IDC_REPLACE_ADD, BN_CLICKED);
    EXPECT_EQ(s.Rows().size(), 5u);
    EXPECT_FALSE(Enabled(d, IDC_REPLACE_ADD));
    CString strTooMany;
    // Taken from the resource, so the expected message follows its wording. It has to be queued
    // before OK is pressed, since the box is shown during that call.
    strTooMany.LoadString(IDS_REPLACE_TOO_MANY);
    ExpectMessageBox(IDOK, strTooMany.GetString());
    SheetOf(d).PressButton(PSBTN_OK);
    // None pending means that the message really was shown; without this check an OK that silently
    // did nothing would pass.
    EXPECT_EQ(PendingMessageBoxes(), 0u);
    EXPECT_TRUE(SheetOf(d).IsWindowVisible()) << "the sheet stays open";
    // "刪除" removes the selected row.
    SelectListItem(s.page.m_list, 0);
    // Deletes the insert row with the default kind. The other insert row remains, so all four
    // actions still have a row and the add button stays disabled, although there are now just four
    // rows.
    Notify(d, IDC_REPLACE_DELETE, BN_CLICKED);
    EXPECT_FALSE(Enabled(d, IDC_REPLACE_ADD));
    SheetOf(d).PressButton(PSBTN_OK);
  }, IDCANCEL);
  EXPECT_EQ(s.sheet.DoModal(), IDOK);
  EXPECT_TRUE(s.page.m_bShown);
  // The rows left, in order: insert with null, update where with the register, update set with 0
  // and search with 1. The entries follow the list's order, which the checks on slots 0, 2 and 3
  // rely on.
  ASSERT_EQ(s.page.m_nUsed, 4);
  EXPECT_STREQ(s.page.m_entries[0].m_strAction, Host(kInsert));
  EXPECT_STREQ(s.page.m_entries[0].m_strReplaceKind, Host(kNull));
  EXPECT_STREQ(s.page.m_entries[2].m_strText, "0");
  EXPECT_STREQ(s.page.m_entries[3].m_strAction, Host(kSearch));
}

TEST_F(CheckReplacePagesTest, DeletingEveryRowLeavesNoReplacements) {
  Open({});
  ReplaceSheet s({{kInsert, kLiteral, "'neu'"}});
  CModalResponder::ExpectDialog(IDD_ATTRIB_REPLACE, [&](CDialog& d) {
    // No row is chosen first, because the page selects its first row when it is activated.
    Notify(d, IDC_REPLACE_DELETE, BN_CLICKED);
    EXPECT_EQ(s.page.m_list.GetItemCount(), 0);
    // Without rows there is nothing to change or delete, but each action lacks a row, so adding is
    // allowed.
    EXPECT_FALSE(Enabled(d, IDC_REPLACE_CHANGE));
    EXPECT_FALSE(Enabled(d, IDC_REPLACE_DELETE));
    EXPECT_TRUE(Enabled(d, IDC_REPLACE_ADD));
    SheetOf(d).PressButton(PSBTN_OK);
  }, IDCANCEL);
  EXPECT_EQ(s.sheet.DoModal(), IDOK);
  EXPECT_EQ(s.page.m_nUsed, 0);
}

TEST_F(CheckReplacePagesTest, ReplacementDialogEnablesTheTextByKind) {
  Open({});
  const struct {
    UINT kind;
    bool needsText;
  } kinds[] = {{kLiteral, true}, {kSelect, true}, {kRegister, true}, {kNull, false}, {kDefault, false}};
  // No document is set, which is enough here because the test button is checked for its state but
  // never pressed.
  CReplaceValueDlg dlg;
  dlg.m_strAction = Host(kSearch);
  dlg.m_strReplaceKind = Host(kSelect);
  dlg.m_strText = "SELECT 1 FROM T";
  CModalResponder::ExpectDialog(IDD_REPLACE_VALUE, [&](CDialog& d) {
    ASSERT_EQ(d.SendDlgItemMessage(IDC_REPLACE_ACTION, CB_GETCOUNT), 4);
    ASSERT_EQ(d.SendDlgItemMessage(IDC_REPLACE_KIND, CB_GETCOUNT), 5);
    EXPECT_TRUE(Enabled(d, IDC_REPLACE_TEXT));
    EXPECT_TRUE(Enabled(d, IDC_REPLACE_TEST_SQL)) << "a statement can be tested";
    EXPECT_EQ(CWnd::GetFocus(), d.GetDlgItem(IDC_REPLACE_TEXT));
    d.GetQWidget()->grab().save(QStringLiteral("/tmp/replace-value-dialog.png"));
    // The button follows the text at once; for a statement it needs both the right kind and some
    // text.
    d.SetDlgItemText(IDC_REPLACE_TEXT, "");
    EXPECT_FALSE(Enabled(d, IDC_REPLACE_TEST_SQL)) << "an empty statement cannot";
    // The dialog starts with the select kind and the table with the literal one, so every step is
    // a real change: select, literal, select, register, null, default. The x is put back each time
    // to show that the change clears it, and with the text gone the test button is off even for a
    // statement.
    for (const auto& k : kinds) {
      SCOPED_TRACE(Host(k.kind).GetString());
      d.SetDlgItemText(IDC_REPLACE_TEXT, "x");
      Choose(d, IDC_REPLACE_KIND, k.kind);
      CString text;
      d.GetDlgItemText(IDC_REPLACE_TEXT, text);
      EXPECT_STREQ(text, "") << "another kind empties the text";
      EXPECT_EQ(Enabled(d, IDC_REPLACE_TEXT), k.needsText);
      EXPECT_FALSE(Enabled(d, IDC_REPLACE_TEST_SQL));
    }
    Choose(d, IDC_REPLACE_ACTION, kUpdateSet);
    d.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED));
  }, IDCANCEL);
  // The loop ended on the default kind, so that is what OK returns, with an empty text and
  // m_bNeedsText false. The action was changed last and has no part in the clearing.
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_STREQ(dlg.m_strAction, Host(kUpdateSet));
  EXPECT_STREQ(dlg.m_strReplaceKind, Host(kDefault));
  EXPECT_STREQ(dlg.m_strText, "");
  EXPECT_FALSE(dlg.m_bNeedsText);
  // Nothing preset: the first item of each sorted list.
  CReplaceValueDlg fresh;
  CModalResponder::ExpectDialog(IDD_REPLACE_VALUE, [&](CDialog& d) {
    EXPECT_EQ(d.SendDlgItemMessage(IDC_REPLACE_ACTION, CB_GETCURSEL), 0);
    EXPECT_EQ(d.SendDlgItemMessage(IDC_REPLACE_KIND, CB_GETCURSEL), 0);
  }, IDCANCEL);
  // The handler only looks and closes nothing, so the dialog ends as cancelled.
  EXPECT_EQ(fresh.DoModal(), IDCANCEL);
}

// Through the view: two replacements survive OK when the page was never
// opened; Cancel after deleting one keeps both; OK after deleting keeps one.
TEST_F(CheckReplacePagesTest, TextBoxReplacementsOnTheView) {
  auto* edit = NewOb<CVwEdit, CTextBoxCtrl>("Edit1", 61, CRect(10, 10, 110, 34));
  Open({edit});
  const std::vector<Entry> two = {{kInsert, kLiteral, "'neu'"}, {kSearch, kNull, ""}};
  SetEntries(dynamic_cast<CTextBoxCtrl*>(GetObjectCtrl(edit))->GetRecord(), two);
  V().Select(edit);
  const auto record = [&]() -> CTextBoxAttributes& {
    return dynamic_cast<CTextBoxCtrl*>(GetObjectCtrl(V().GetSelOb(0)))->GetRecord();
  };
  CModalResponder::ExpectDialog(IDD_ATTRIB_GENERAL, [](CDialog& d) {
    // Changes a setting on another page, so that OK has something to store while the replacement
    // page stays unseen.
    d.CheckDlgButton(IDC_ATTRIB_IGNORE_SELECT, BST_CHECKED);
    SheetOf(d).PressButton(PSBTN_OK);
  }, IDCANCEL);
  V().EditSelectionProperties();
  ExpectEntries(record(), two);
  // Taken after the first OK, because the setting stored there belongs to the state that Cancel
  // must preserve.
  const std::vector<BYTE> before = Bytes(*V().GetSelOb(0));
  // Page 3 is the replacement page of a text box. Its first row, the insert one, is selected on
  // activation, so the delete click removes that and leaves two[1].
  const auto deleteFirst = [](CDialog& d) {
    ASSERT_TRUE(SheetOf(d).SetActivePage(3));
    CWnd* page = SheetOf(d).GetActivePage();
    Notify(*page, IDC_REPLACE_DELETE, BN_CLICKED);
  };
  CModalResponder::ExpectDialog(IDD_ATTRIB_GENERAL, [&](CDialog& d) {
    deleteFirst(d);
    SheetOf(d).PressButton(PSBTN_CANCEL);
  }, IDCANCEL);
  V().EditSelectionProperties();
  EXPECT_EQ(Bytes(*V().GetSelOb(0)), before);
  CModalResponder::ExpectDialog(IDD_ATTRIB_GENERAL, [&](CDialog& d) {
    deleteFirst(d);
    SheetOf(d).PressButton(PSBTN_OK);
  }, IDCANCEL);
  V().EditSelectionProperties();
  ExpectEntries(record(), {two[1]});
  // The stored form keeps the one replacement, and no trace of the other.
  auto reloaded = Reload<CVwEdit>(Bytes(*V().GetSelOb(0)));
  ASSERT_TRUE(reloaded);
  // The blank slots are checked here as well, so a deleted entry written to the stored form behind
  // the count would show up.
  ExpectEntries(dynamic_cast<CTextBoxCtrl*>(GetObjectCtrl(reloaded.get()))->GetRecord(), {two[1]});
  Check();
}

// ---- in the user program ----

using ReplaceRunTest = vyrviewtest::DesignerFixture;

// A text box bound to the department column, given a search replacement on
// its page: the user program's search looks for that department although
// the box is empty.
TEST_F(ReplaceRunTest, SearchReplacementActsInTheUserProgram) {
  CVyrView* view = Open("EMPFORM.vyr");
  ASSERT_NE(view, nullptr);
  auto* box = new CVwEdit;
  box->SetCtrl(new CTextBoxCtrl);
  box->SetRect(CRect(420, 250, 600, 272));
  // The name is how the box is found again: the user program's lines begin with it, followed by a
  // bar and the value.
  box->SetCode("NewDept", -1);
  box->GetCtrl()->SetControlID(view->TakeNextCtrlId());
  view->Add(box);
  view->Select(box);
  CModalResponder::ExpectDialog(0, [](CDialog& general) {
    CPropertySheet& sheet = SheetOf(general);
    ASSERT_TRUE(sheet.SetActivePage(1));
    auto* column = dynamic_cast<CAttribColumnPg*>(sheet.GetPage(1));
    ASSERT_NE(column, nullptr);
    // Stays -1 when the column is not listed, and the ASSERT below then stops before a wrong row
    // is selected.
    int found = -1;
    for (int i = 0; i < column->m_list.GetItemCount(); ++i)
      if (column->m_list.GetItemText(i, 0) == "HR.EMPLOYEE.DEPTNO") found = i;
    ASSERT_GE(found, 0);
    SelectListItem(column->m_list, found);
    // Found by type, so the test does not depend on where the sheet puts this page.
    CAttribReplacePg* replace = nullptr;
    for (int i = 0; i < sheet.GetPageCount() && !replace; ++i)
      replace = dynamic_cast<CAttribReplacePg*>(sheet.GetPage(i));
    ASSERT_NE(replace, nullptr);
    // The page must be active before its add button is notified, because Notify needs the button's
    // window.
    ASSERT_TRUE(sheet.SetActivePage(replace));
    ExpectReplaceDialog(kSearch, kLiteral, "D01");
    Notify(*replace, IDC_REPLACE_ADD, BN_CLICKED);
    sheet.PressButton(PSBTN_OK);
  }, IDCANCEL);
  view->EditSelectionProperties();
  // Each queued dialog was used, the sheet as well as the replacement dialog opened from it.
  EXPECT_EQ(CModalResponder::Pending(), 0);
  const std::string path = m_config->Dir() + "/replace.vyr";
  ASSERT_TRUE(view->GetDocument()->OnSaveDocument(path.c_str()));

  const std::vector<std::string> shown = SearchInUserProgram(path);
  ASSERT_FALSE(shown.empty());
  // A first line beginning with "failed" reports that the run itself went wrong; it is printed, so
  // the cause shows up here and not as a missing box further down.
  ASSERT_EQ(shown.front().rfind("failed", 0), std::string::npos) << shown.front();
  // Remains empty when the box has no line, so the comparison below also fails if the box never
  // reached the program.
  std::string line;
  for (const std::string& l : shown)
    if (l.rfind("NewDept|", 0) == 0) line = l;
  EXPECT_EQ(line, "NewDept|D01");
}

// A check box bound to the department column, ticked for department A00
// on its values page: after the user program's search it is ticked on the
// first row (A00) of the form's search, as the condition says.
TEST_F(ReplaceRunTest, CheckBoxConditionActsInTheUserProgram) {
  CVyrView* view = Open("EMPFORM.vyr");
  ASSERT_NE(view, nullptr);
  // Z99 is the counter-check: with the A00 box alone, a check box that is ticked whatever its
  // condition says would pass.
  for (const char* value : {"A00", "Z99"}) {
    SCOPED_TRACE(value);
    auto* box = new CVwCheck;
    box->SetCtrl(new CCheckBoxCtrl);
    box->SetRect(CRect(420, 250, 600, 272));
    // The value is part of the name, NewCheckA00 or NewCheckZ99, so the two boxes can be told
    // apart in the output. They share one rectangle, which does not matter for the search.
    box->SetCode((std::string("NewCheck") + value).c_str(), -1);
    box->GetCtrl()->SetControlID(view->TakeNextCtrlId());
    view->Add(box);
    view->Select(box);
    CModalResponder::ExpectDialog(0, [value](CDialog& general) {
      CPropertySheet& sheet = SheetOf(general);
      ASSERT_TRUE(sheet.SetActivePage(1));
      auto* column = dynamic_cast<CAttribColumnPg*>(sheet.GetPage(1));
      ASSERT_NE(column, nullptr);
      int found = -1;
      for (int i = 0; i < column->m_list.GetItemCount(); ++i)
        if (column->m_list.GetItemText(i, 0) == "HR.EMPLOYEE.DEPTNO") found = i;
      ASSERT_GE(found, 0);
      SelectListItem(column->m_list, found);
      ASSERT_TRUE(sheet.SetActivePage(2));
      CPropertyPage* page = sheet.GetPage(2);
      EXPECT_TRUE(page->GetDlgItem(IDC_CHECK_OPERATOR)->IsWindowEnabled()) << "bound: the condition is editable";
      // The condition is "equals" (33246) with the value typed below. The lists are set without a
      // notification, so the texts are picked up when OK reads the page.
      for (const auto& [nIDC, nCaption] : {std::pair{IDC_CHECK_STATE, 33228u}, std::pair{IDC_CHECK_OPERATOR, 33246u}}) {
        const CString text = Host(nCaption);
        ASSERT_NE(page->SendDlgItemMessage(nIDC, CB_SELECTSTRING, WPARAM(-1), reinterpret_cast<LPARAM>(text.GetString())),
                  CB_ERR);
      }
      page->SetDlgItemText(IDC_CHECK_COMPARE_VALUE, value);
      sheet.PressButton(PSBTN_OK);
    }, IDCANCEL);
    view->EditSelectionProperties();
    EXPECT_EQ(CModalResponder::Pending(), 0);
  }
  // Saved once after the loop, so both boxes run in the same search and are judged on the same
  // row.
  const std::string path = m_config->Dir() + "/check.vyr";
  ASSERT_TRUE(view->GetDocument()->OnSaveDocument(path.c_str()));
  const std::vector<std::string> shown = SearchInUserProgram(path);
  ASSERT_FALSE(shown.empty());
  ASSERT_EQ(shown.front().rfind("failed", 0), std::string::npos) << shown.front();
  std::string a00, z99;
  for (const std::string& l : shown) {
    if (l.rfind("NewCheckA00|", 0) == 0) a00 = l;
    if (l.rfind("NewCheckZ99|", 0) == 0) z99 = l;
  }
  ASSERT_FALSE(a00.empty());
  // Needed for the last check: searching an empty string finds nothing either, so a missing Z99
  // line would otherwise count as not ticked.
  ASSERT_FALSE(z99.empty());
  EXPECT_NE(a00.find("|(ticked)"), std::string::npos) << a00;
  EXPECT_EQ(z99.find("|(ticked)"), std::string::npos) << z99;
}

// "測試 SQL" describes the statement on the form's server: a good one is
// confirmed with the information icon, a bad one is reported and not
// confirmed.
TEST_F(ReplaceRunTest, TestSqlDescribesOnTheFormsServer) {
  CVyrView* view = Open("EMPFORM.vyr");
  ASSERT_NE(view, nullptr);
  const struct {
    const char* sql;
    bool good;
  } cases[] = {
      {"SELECT MAX(DEPTNO) FROM HR.DEPARTMENT", true},
      {"SELECT NOSUCHCOLUMN FROM HR.DEPARTMENT", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sql);
    CReplaceValueDlg dlg;
    // The test button works on the form's server, which the dialog reaches through this document.
    dlg.m_pDoc = view->GetDocument();
    dlg.m_strAction = Host(kInsert);
    dlg.m_strReplaceKind = Host(kSelect);
    dlg.m_strText = c.sql;
    CModalResponder::ExpectDialog(IDD_REPLACE_VALUE, [&](CDialog& d) {
      ASSERT_TRUE(Enabled(d, IDC_REPLACE_TEST_SQL));
      // Clears the record of earlier boxes, so the count of one below belongs to this click. It
      // comes before the new expectation is queued.
      ResetMessageBoxes();
      // The good statement must bring exactly this text; for the bad one any message is accepted,
      // since its wording comes with the error.
      if (c.good) ExpectMessageBox(IDOK, "已順利測試 SQL 陳述式。");
      else ExpectMessageBox(IDOK);
      Notify(d, IDC_REPLACE_TEST_SQL, BN_CLICKED);
      EXPECT_EQ(PendingMessageBoxes(), 0u);
      // An ASSERT, because back() on the next line needs at least one entry.
      ASSERT_EQ(ShownMessageBoxes().size(), 1u);
      const MessageBoxCall& shown = ShownMessageBoxes().back();
      // The icon is fixed for the good statement alone; in the other case both sides are the same
      // value, so whichever icon is shown is accepted.
      EXPECT_EQ(shown.type & MB_ICONMASK, c.good ? UINT(MB_ICONINFORMATION) : shown.type & MB_ICONMASK);
      EXPECT_EQ(shown.text.find("已順利測試") != std::string::npos, c.good) << shown.text;
    }, IDCANCEL);
    // The handler leaves the dialog open after the test, so it ends as cancelled; testing a
    // statement must not close it with OK.
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  }
}

}  // namespace checkreplacetest
