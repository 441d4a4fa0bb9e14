// The button action page and the advanced action page with its run-SQL,
// execute-command, refresh-controls and launch-control child pages, on real
// widgets over a designer form: which actions each setting offers, what
// choosing an action does to the advanced tab and to the details, each
// child's fields from the record to the page and back, Cancel leaving the
// button byte for byte, and a button's action stored and read back.
#include <QTest>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "designer/VwListGridObs.h"
#include "designer/VwObs.h"
#include "designerpages/AttribAdvBtnExecCommandPg.h"
#include "designerpages/AttribAdvBtnPg.h"
#include "designerpages/AttribBtnActionPg.h"
#include "designerpages/AttribBtnAdvRefreshCtrlsPg.h"
#include "designerpages/AttribBtnAdvRunCtrlPg.h"
#include "designerpages/AttribBtnAdvRunSQLPg.h"
#include "designerpages/ControlSheets.h"
#include "formmodel/ActionBtnCtrl.h"
#include "formmodel/ListBoxCtrl.h"
#include "res/vyr/resource.h"
#include "tests/designerpages/PageTexts.h"
#include "tests/vyrapp/DesignSurfaceFixture.h"
#include "ui/ModalResponder.h"

namespace actionpagestest {

using namespace vyr;
using pagetexts::Strings;
using pagetexts::Items;
using pagetexts::Loaded;
using pagetexts::Texts;

// The list comes in by value, so the caller's copy keeps its order. This is for checks where only
// the set of names matters.
Strings Sorted(Strings s) {
  std::sort(s.begin(), s.end());
  return s;
}

// Sends what the control itself would send its parent: id in the low word, notification code in
// the high word, control handle in lParam. Needed because a selection or check mark set from code
// raises no notification. SendMessage returns only after the handler has run, and the pump then
// lets queued work finish before the caller checks anything.
void Notify(CWnd& dlg, CWnd& ctrl, int nCode) {
  dlg.SendMessage(WM_COMMAND, MAKEWPARAM(ctrl.GetDlgCtrlID(), nCode), reinterpret_cast<LPARAM>(ctrl.m_hWnd));
  AfxPumpMessages();
}

// Sends the click to the button, not to the dialog, so the button raises its own BN_CLICKED. The
// ASSERT leaves only this helper when the id is unknown; the calling test goes on.
void Click(CWnd& dlg, int nId) {
  CWnd* p = dlg.GetDlgItem(nId);
  ASSERT_NE(p, nullptr) << nId;
  ::SendMessage(p->m_hWnd, BM_CLICK, 0, 0);
  AfxPumpMessages();
}

// Replaces the whole text of the field. No Notify follows: the tests count on the text change
// itself reaching the page, for instance to enable the Test button or Apply.
void Type(CWnd& dlg, int nId, const char* text) {
  dlg.SetDlgItemText(nId, text);
  AfxPumpMessages();
}

// The id must belong to a control of dlg, as the pointer is used unchecked.
BOOL Enabled(CWnd& dlg, int nId) { return dlg.GetDlgItem(nId)->IsWindowEnabled(); }
std::string Text(CWnd& dlg, int nId) {
  CString s;
  dlg.GetDlgItemText(nId, s);
  return s.GetString();
}

// Chooses the action of a long caption in the action page's list, as a
// click would.
void Choose(CAttribBtnActionPg& page, UINT nLongCaption) {
  // The list shows each caption after one blank, so the blank is part of the search text. The -1
  // starts the search at the top of the list.
  const int n = page.m_wndList.FindStringExact(-1, (" " + Loaded(nLongCaption)).c_str());
  ASSERT_GE(n, 0) << Loaded(nLongCaption);
  // SetCurSel moves the selection silently; the page learns of the choice only from the
  // notification sent next.
  page.m_wndList.SetCurSel(n);
  Notify(page, page.m_wndList, LBN_SELCHANGE);
}

// Selects the named items of a multiple-selection list and tells the page.
void Pick(CWnd& page, CListBox& list, const Strings& names) {
  // Earlier selections are dropped first, so the given names become the whole selection and not an
  // addition to it.
  for (int i = 0; i < list.GetCount(); ++i) list.SetSel(i, FALSE);
  for (const std::string& n : names) {
    // The exact search keeps "Combo1" from landing on "Combo1Memo".
    const int at = list.FindStringExact(-1, n.c_str());
    ASSERT_GE(at, 0) << n;
    list.SetSel(at, TRUE);
  }
  // One notification after all names are set, so the page reacts to the finished selection. The
  // order of names is lost here: a list keeps which rows are selected, not in what order.
  Notify(page, list, LBN_SELCHANGE);
}

// The page must already have its window inside a sheet, since the parent is dereferenced without a
// check.
CCtrlAttributesSheet& SheetOf(CWnd& page) { return *dynamic_cast<CCtrlAttributesSheet*>(page.GetParent()); }

// The action and advanced pages as a sheet of their own: a sub-action's or
// the form's initial action's.
struct CActionSheet {
  // Sets the page flags and the document before the sheet is run, so they are in place when the
  // windows come up. Here the action page is page 0 and the advanced page 1, one less than in a
  // button's own sheet, which begins with the name page.
  CActionSheet(BOOL bForButton, BOOL bNoMultiple, BOOL bLastIsAdvanced, CVyrDoc* pDoc) : sheet(IDS_ACTPG_ATTRIBUTES) {
    action.m_bForButton = bForButton;
    action.m_bNoMultiple = bNoMultiple;
    advanced.m_pDoc = pDoc;
    sheet.m_bLastPageIsAdvanced = bLastIsAdvanced;
    sheet.AddPage(&action);
    sheet.AddPage(&advanced);
    advanced.InitChildPageMap();
  }
  // The responder is registered before DoModal because DoModal returns only when the sheet has
  // ended. It waits for the action page's template, that being the first page shown. act has to
  // end the sheet itself, by pressing OK or Cancel.
  INT_PTR Run(const std::function<void()>& act) {
    CModalResponder::ExpectDialog(IDD_ATTRIB_BTN_ACTION, [&](CDialog&) { act(); }, IDCANCEL);
    return sheet.DoModal();
  }
  // The pages before the sheet: they outlive its window.
  CAttribBtnActionPg action;
  CAttribAdvBtnPg advanced;
  CCtrlAttributesSheet sheet;
};

// The tests share one button, m_button, and its live record. A test calls OpenForm, writes the
// record with SetAction, lets RunButtonSheet edit it through the pages, and then compares Rec()
// with what it expects.
class ActionPagesTest : public listgridtest::DesignSurfaceFixture {
protected:
  // The control is attached before its id is set, because the id is set through GetCtrl.
  // Rectangles are left, top, right, bottom: the button's (10, 200, 110, 224) is 100 wide and 24
  // high.
  template <class TOb, class TCtrl>
  TOb* NewOb(const char* name, LONG nId, CRect rc) {
    auto* pOb = new TOb;
    pOb->SetCtrl(new TCtrl);
    pOb->SetCode(name, -1);
    pOb->SetRect(rc);
    pOb->GetCtrl()->SetControlID(nId);
    return pOb;
  }
  // Text boxes, lists of two kinds and the button whose action is edited.
  void OpenForm() {
    // Kept aside as well as put on the form, because Rec, SetAction and RunButtonSheet all go
    // through it.
    m_button = NewOb<CVwBtn, CActionBtnCtrl>("Button1", 1, CRect(10, 200, 110, 224));
    // The names matter: "Edit1" begins "Edit10" and "Combo1" begins "Combo1Memo", which lets the
    // tests tell an exact match from a match on the beginning. The button stays last in the list,
    // as the stored-button test picks the last object of the view.
    Open({NewOb<CVwEdit, CTextBoxCtrl>("Edit1", 2, CRect(10, 10, 110, 34)),
          NewOb<CVwEdit, CTextBoxCtrl>("Edit10", 3, CRect(10, 40, 110, 64)),
          NewOb<CVwMLEdit, CTextBoxCtrl>("Combo1Memo", 4, CRect(10, 70, 110, 120)),
          NewOb<CVwCombo, CComboBoxCtrl>("Combo1", 5, CRect(120, 10, 220, 34)),
          NewOb<CVwListBox, CListBoxCtrl>("List1", 6, CRect(120, 40, 220, 100)),
          NewOb<CVwListBox, CListBoxCtrl>("List2", 7, CRect(120, 110, 220, 170)), m_button});
  }
  // Looks the record up afresh at each call and returns a reference into the button's control, so
  // checks made after or during a sheet see what the sheet has written. A control of another type
  // would throw std::bad_cast.
  CActionBtnAttributes& Rec() { return dynamic_cast<CActionBtnCtrl&>(*GetObjectCtrl(m_button)).GetRecord(); }
  // The record keeps the action as the text of its short caption, not as an id, so the caption is
  // loaded here. The long captions are what the action page lists.
  void SetAction(UINT nShortCaption, const Strings& params) {
    Rec().m_strAction = Loaded(nShortCaption).c_str();
    // Without this, the loops over cases would add each case's details to those of the one before.
    Rec().m_params.RemoveAll();
    for (const std::string& p : params) Rec().m_params.Add(p.c_str());
  }
  // Runs the button's sheet; act gets the action and advanced pages while
  // the name page is shown, and ends the sheet.
  BOOL RunButtonSheet(const std::function<void(CCtrlAttributesSheet&, CAttribBtnActionPg&, CAttribAdvBtnPg&)>& act) {
    // Pages are taken from the sheet by type before it runs. The pointers are good only while this
    // local sheet lives, so act must not keep them.
    auto sheet = MakeControlSheet(*GetObjectCtrl(m_button), Doc());
    CAttribBtnActionPg* pAction = sheet->Page<CAttribBtnActionPg>();
    CAttribAdvBtnPg* pAdvanced = sheet->Page<CAttribAdvBtnPg>();
    // EXPECT and a plain return stand in for ASSERT, which cannot be used in a function that
    // returns a value.
    EXPECT_TRUE(pAction && pAdvanced);
    if (!pAction || !pAdvanced) return FALSE;
    CModalResponder::ExpectDialog(
        IDD_ATTRIB_NAME, [&](CDialog& first) { act(SheetOf(first), *pAction, *pAdvanced); }, IDCANCEL);
    // The tests expect TRUE after OK, and also after Cancel if Apply was pressed before; Cancel
    // alone gives FALSE.
    return sheet->Run();
  }
  CVyrDoc& Doc() { return *m_doc; }

  // Null until OpenForm has run, so OpenForm comes before any use of the record or the sheet.
  CVwBtn* m_button = nullptr;
};

// ---- the action list ----

TEST_F(ActionPagesTest, EachSettingOffersItsActions) {
  OpenForm();
  // Long captions of the actions only some settings offer.
  const Strings buttonOnly = {Loaded(33014), Loaded(33068), Loaded(33109), Loaded(33225)};
  const std::string multiple = Loaded(33219);
  // The absent captions are written without the leading blank; the check strips it from the list's
  // items before comparing.
  struct Case {
    const char* setting;
    BOOL bForButton, bNoMultiple;
    size_t nItems;
    Strings absent;
  };
  // The counts follow from the absent captions: 20 for a button, 20 - 1 = 19 without the multiple
  // action, and 20 - 5 = 15 without that and the four button-only ones.
  const Case cases[] = {
      {"button", TRUE, FALSE, 20, {}},
      {"sub-action", TRUE, TRUE, 19, {multiple}},
      {"initial action", FALSE, TRUE, 15, {buttonOnly[0], buttonOnly[1], buttonOnly[2], buttonOnly[3], multiple}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.setting);
    CActionSheet s(c.bForButton, c.bNoMultiple, c.bForButton, &Doc());
    s.Run([&] {
      const Strings items = Items(s.action.m_wndList);
      EXPECT_EQ(items.size(), c.nItems);
      for (const std::string& item : items) {
        // An empty item must stop the check here, since the next lines read its first character
        // and take the rest from position 1.
        ASSERT_FALSE(item.empty());
        EXPECT_EQ(item[0], ' ') << "every caption after one blank";
        EXPECT_EQ(std::find(c.absent.begin(), c.absent.end(), item.substr(1)), c.absent.end()) << item;
      }
      // Each item's data is its stored caption's id, and the index map
      // leads from the stored caption back to the item.
      for (int i = 0; i < s.action.m_wndList.GetCount(); ++i) {
        // Goes round in a circle: row i gives a string id, the id its short caption, the caption
        // an entry in the index map, and that entry must be i again. The map holds the row as
        // text, hence atoi.
        const CString strShort = Loaded(UINT(s.action.m_wndList.GetItemData(i))).c_str();
        CString strIndex;
        ASSERT_TRUE(s.action.m_actionIndex.Lookup(strShort, strIndex)) << strShort.GetString();
        EXPECT_EQ(atoi(strIndex), i);
      }
      EXPECT_EQ(s.action.GetDlgItem(IDC_ACTPG_FOR_BUTTON)->IsWindowVisible(), c.bForButton);
      EXPECT_EQ(s.action.m_wndList.GetCurSel(), -1) << "nothing chosen yet";
      // One picture, of the plain button setting, is enough. It is saved for looking at and no
      // check reads it.
      if (c.bForButton && !c.bNoMultiple) {
        SheetOf(s.action).GetFrameQWidget()->grab().save("/tmp/action-page.png");
      }
      // Ends the modal loop, so that Run returns and the next setting can start.
      s.sheet.PressButton(PSBTN_CANCEL);
    });
  }
}

// ---- choosing an action ----

TEST_F(ActionPagesTest, ChoosingAnActionSetsTheAdvancedTabAndResetsTheDetails) {
  OpenForm();
  // Search under its short caption, 32934; its long caption in the list is 33017.
  SetAction(32934, {});
  EXPECT_TRUE(RunButtonSheet([&](CCtrlAttributesSheet& sheet, CAttribBtnActionPg& action, CAttribAdvBtnPg& adv) {
    // Search has no details: the advanced tab is out of reach from the
    // start.
    EXPECT_FALSE(sheet.m_tabCtrl.IsTabEnabled(2));
    ASSERT_TRUE(sheet.SetActivePage(1));
    // The record held only the short caption; the page has found the long one for it and selected
    // that row, blank included.
    EXPECT_STREQ(action.m_strSelection, (" " + Loaded(33017)).c_str());
    Choose(action, 33173);  // open a form
    EXPECT_TRUE(sheet.m_tabCtrl.IsTabEnabled(2)) << "at once";
    // The page's own action is again the short caption: 33173 was chosen in the list, 33188 is
    // what would be stored.
    EXPECT_STREQ(action.m_strAction, Loaded(33188).c_str());
    // The open-form options, set as a developer would, survive choosing
    // the same action again ...
    adv.m_strFormPath = "ORDERS.vyr";
    // Each of the six flags is set to the opposite of the default checked further down, so a reset
    // that left one out would be noticed.
    adv.m_bServerForm = FALSE;
    adv.m_bCloseCurrent = TRUE;
    adv.m_bUseDefaultFormPath = TRUE;
    adv.m_bOverlapped = FALSE;
    adv.m_bFindLinkedRows = FALSE;
    adv.m_bRefreshOnLinkChange = FALSE;
    adv.m_linked.Add("CUSTNO");
    adv.m_params.Add("Edit1");
    // Choosing the row that is already chosen sends the same notification as a real change, and
    // must not be taken for one.
    Choose(action, 33173);
    EXPECT_STREQ(adv.m_strFormPath, "ORDERS.vyr");
    EXPECT_EQ(Texts(adv.m_params), Strings{"Edit1"});
    EXPECT_EQ(Texts(adv.m_linked), Strings{"CUSTNO"});
    // ... but another action drops them, and choosing open form again
    // starts from the defaults.
    Choose(action, 33226);  // refresh the current row
    EXPECT_FALSE(sheet.m_tabCtrl.IsTabEnabled(2));
    // The details go as soon as the other action is chosen, not only when a later action needs the
    // lists.
    EXPECT_TRUE(adv.m_params.IsEmpty());
    Choose(action, 33173);
    EXPECT_TRUE(adv.m_strFormPath.IsEmpty());
    EXPECT_TRUE(adv.m_linked.IsEmpty());
    EXPECT_TRUE(adv.m_bServerForm && adv.m_bOverlapped && adv.m_bFindLinkedRows && adv.m_bRefreshOnLinkChange);
    EXPECT_FALSE(adv.m_bCloseCurrent || adv.m_bUseDefaultFormPath);
    // A LOB launch starts without the earlier action's second list.
    adv.m_linked.Add("x");
    Choose(action, 33225);
    EXPECT_TRUE(adv.m_linked.IsEmpty());
    EXPECT_TRUE(sheet.m_tabCtrl.IsTabEnabled(2));
    // Run SQL: its details are cleared by the switch and not restored by
    // switching back.
    Choose(action, 33174);
    // Details are entered through the child's own fields from here on, so the advanced page has to
    // be shown first.
    ASSERT_TRUE(sheet.SetActivePage(2));
    Type(*adv.m_pRunSql, IDC_ACTPG_SQL_STATEMENT, "DELETE FROM T");
    // Leaving the advanced page is what carries the child's fields into m_params, so the next
    // check can read them.
    ASSERT_TRUE(sheet.SetActivePage(1));
    // The first entry is the statement, the second the message. The message was not typed: with no
    // statement stored, the box starts ticked with the default text.
    EXPECT_EQ(Texts(adv.m_params), (Strings{"DELETE FROM T", Loaded(IDS_ACTPG_SQL_EXECUTED)}));
    Choose(action, 33008);  // clear
    Choose(action, 33174);
    EXPECT_TRUE(adv.m_params.IsEmpty());
    ASSERT_TRUE(sheet.SetActivePage(2));
    // The child was already shown once with "DELETE FROM T" in it, so this also proves that its
    // field is filled anew and does not keep the old text.
    EXPECT_EQ(Text(*adv.m_pRunSql, IDC_ACTPG_SQL_STATEMENT), "");
    EXPECT_FALSE(Enabled(*adv.m_pRunSql, IDC_ACTPG_SQL_TEST)) << "nothing to test";
    Type(*adv.m_pRunSql, IDC_ACTPG_SQL_STATEMENT, "UPDATE T SET A = 1");
    EXPECT_TRUE(Enabled(*adv.m_pRunSql, IDC_ACTPG_SQL_TEST));
    // OK is pressed while the advanced page is still showing, so the last typed statement must be
    // collected without a page change.
    sheet.PressButton(PSBTN_OK);
  }));
  // The long caption 33174 chosen in the list is stored as its short one, 33190.
  EXPECT_STREQ(Rec().m_strAction, Loaded(33190).c_str());
  EXPECT_EQ(Texts(Rec().m_params), (Strings{"UPDATE T SET A = 1", Loaded(IDS_ACTPG_SQL_EXECUTED)}));
}

// ---- the simple child pages ----

TEST_F(ActionPagesTest, EachSimpleChildShowsTheDetailsAndGivesThemBack) {
  OpenForm();
  // Some of the cases below capture this by reference, so it is declared before them and outlives
  // them.
  const std::string executed = Loaded(IDS_ACTPG_SQL_EXECUTED);
  // params is the record before the sheet opens, stored the record after OK. They are equal where
  // act only looks, which shows that opening and closing a page changes nothing.
  struct Case {
    const char* what;
    UINT nAction;  // short caption
    Strings params;
    // Checks what the child shows and changes it.
    std::function<void(CAttribAdvBtnPg&)> act;
    Strings stored;
  };
  const Case cases[] = {
      {"command kept", 33110, {"report.sh -q"},
       [](CAttribAdvBtnPg& a) { EXPECT_EQ(Text(*a.m_pExecCommand, IDC_ACTPG_EXEC_COMMAND), "report.sh -q"); },
       {"report.sh -q"}},
      {"command typed", 33110, {},
       [](CAttribAdvBtnPg& a) {
         EXPECT_EQ(Text(*a.m_pExecCommand, IDC_ACTPG_EXEC_COMMAND), "");
         Type(*a.m_pExecCommand, IDC_ACTPG_EXEC_COMMAND, "cleanup --all");
       },
       {"cleanup --all"}},
      {"statement and message", 33190, {"DELETE FROM T", "Gone."},
       [](CAttribAdvBtnPg& a) {
         CAttribBtnAdvRunSQLPg& p = *a.m_pRunSql;
         EXPECT_EQ(Text(p, IDC_ACTPG_SQL_STATEMENT), "DELETE FROM T");
         EXPECT_EQ(Text(p, IDC_ACTPG_SQL_MESSAGE), "Gone.");
         // The box follows the number of stored entries: two tick it, one clears it, and none at
         // all ticks it again, as the next cases show.
         EXPECT_TRUE(p.IsDlgButtonChecked(IDC_ACTPG_SQL_SHOW_MESSAGE));
         EXPECT_TRUE(Enabled(p, IDC_ACTPG_SQL_MESSAGE) && Enabled(p, IDC_ACTPG_SQL_MESSAGE_LABEL));
         EXPECT_TRUE(Enabled(p, IDC_ACTPG_SQL_TEST));
       },
       {"DELETE FROM T", "Gone."}},
      {"statement alone", 33190, {"UPDATE T SET A = 1"},
       [&](CAttribAdvBtnPg& a) {
         CAttribBtnAdvRunSQLPg& p = *a.m_pRunSql;
         // The default message is filled in even though it is not in use. With the box clear it
         // stays out of the record, so one entry goes in and one comes out.
         EXPECT_EQ(Text(p, IDC_ACTPG_SQL_MESSAGE), executed);
         EXPECT_FALSE(p.IsDlgButtonChecked(IDC_ACTPG_SQL_SHOW_MESSAGE));
         EXPECT_FALSE(Enabled(p, IDC_ACTPG_SQL_MESSAGE) || Enabled(p, IDC_ACTPG_SQL_MESSAGE_LABEL));
         a.m_pRunSql->GetQWidget()->window()->grab().save("/tmp/action-run-sql.png");
       },
       {"UPDATE T SET A = 1"}},
      {"no statement yet: the box ticked with the default message", 33190, {},
       [&](CAttribAdvBtnPg& a) {
         CAttribBtnAdvRunSQLPg& p = *a.m_pRunSql;
         EXPECT_EQ(Text(p, IDC_ACTPG_SQL_MESSAGE), executed);
         EXPECT_TRUE(p.IsDlgButtonChecked(IDC_ACTPG_SQL_SHOW_MESSAGE));
         // Only the statement is typed, yet two entries are stored, because the box was ticked
         // from the start.
         Type(p, IDC_ACTPG_SQL_STATEMENT, "COMMIT");
       },
       {"COMMIT", executed}},
      {"box cleared: the message is not stored", 33190, {"X", "Done"},
       [](CAttribAdvBtnPg& a) {
         CAttribBtnAdvRunSQLPg& p = *a.m_pRunSql;
         // CheckDlgButton changes the mark without a BN_CLICKED; the notification after it is what
         // makes the page disable the message field.
         p.CheckDlgButton(IDC_ACTPG_SQL_SHOW_MESSAGE, BST_UNCHECKED);
         Notify(p, *p.GetDlgItem(IDC_ACTPG_SQL_SHOW_MESSAGE), BN_CLICKED);
         EXPECT_FALSE(Enabled(p, IDC_ACTPG_SQL_MESSAGE));
       },
       {"X"}},
      {"box ticked, message emptied", 33190, {"X", "Done"},
       [](CAttribAdvBtnPg& a) { Type(*a.m_pRunSql, IDC_ACTPG_SQL_MESSAGE, ""); }, {"X"}},
      {"launch: the exact name, not the next that begins with it", 33049, {"Combo1"},
       [](CAttribAdvBtnPg& a) {
         CListBox& l = a.m_pRunCtrl->m_wndList;
         // The list is sorted and holds the six other controls but not the button itself.
         EXPECT_EQ(Items(l), (Strings{"Combo1", "Combo1Memo", "Edit1", "Edit10", "List1", "List2"})) << "text boxes too";
         // Guards the next line: a selection of -1 turned into size_t would index far outside the
         // items.
         ASSERT_GE(l.GetCurSel(), 0);
         EXPECT_EQ(Items(l)[size_t(l.GetCurSel())], "Combo1");
       },
       {"Combo1"}},
      {"launch another control", 33049, {"Edit1"},
       [](CAttribAdvBtnPg& a) { a.m_pRunCtrl->m_wndList.SetCurSel(a.m_pRunCtrl->m_wndList.FindStringExact(-1, "List2")); },
       {"List2"}},
      {"launch: a name that begins another", 33049, {"Edit"},
       [](CAttribAdvBtnPg& a) {
         CListBox& l = a.m_pRunCtrl->m_wndList;
         ASSERT_GE(l.GetCurSel(), 0);
         // No control is called "Edit", so the first item beginning with it is selected. In sorted
         // order that is "Edit1", not "Edit10", and OK then stores the full name.
         EXPECT_EQ(Items(l)[size_t(l.GetCurSel())], "Edit1");
       },
       {"Edit1"}},
      {"refresh: the stored order stays", 33041, {"List2", "Combo1"},
       [](CAttribAdvBtnPg& a) {
         CAttribBtnAdvRefreshCtrlsPg& p = *a.m_pRefreshCtrls;
         // Combo1, List1 and List2 are the controls this page offers; less the two chosen, List1
         // is left.
         EXPECT_EQ(Items(p.m_wndAvailable), Strings{"List1"}) << "no text boxes, none chosen";
         // The list box shows the names sorted, while the record keeps List2 before Combo1. OK
         // must not write the displayed order back.
         EXPECT_EQ(Items(p.m_wndChosen), (Strings{"Combo1", "List2"}));
       },
       {"List2", "Combo1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetAction(c.nAction, c.params);
    EXPECT_TRUE(RunButtonSheet([&](CCtrlAttributesSheet& sheet, CAttribBtnActionPg&, CAttribAdvBtnPg& adv) {
      EXPECT_TRUE(sheet.m_tabCtrl.IsTabEnabled(2));
      ASSERT_TRUE(sheet.SetActivePage(2));
      EXPECT_FALSE(adv.GetDlgItem(IDC_ACTPG_NO_DETAILS)->IsWindowVisible());
      // -1 stands for no child shown and must not reach Child() on the next line.
      ASSERT_GE(adv.m_nShownChild, 0);
      EXPECT_TRUE(adv.Child(adv.m_nShownChild)->IsWindowVisible());
      c.act(adv);
      sheet.PressButton(PSBTN_OK);
    }));
    EXPECT_EQ(Texts(Rec().m_params), c.stored);
    EXPECT_STREQ(Rec().m_strAction, Loaded(c.nAction).c_str());
  }
}

TEST_F(ActionPagesTest, RefreshMovesKeepTheOrderOfChoosing) {
  OpenForm();
  // List2 starts on the chosen side, which leaves Combo1 and List1 on the available side.
  SetAction(33041, {"List2"});
  EXPECT_TRUE(RunButtonSheet([&](CCtrlAttributesSheet& sheet, CAttribBtnActionPg&, CAttribAdvBtnPg& adv) {
    ASSERT_TRUE(sheet.SetActivePage(2));
    CAttribBtnAdvRefreshCtrlsPg& p = *adv.m_pRefreshCtrls;
    // The single arrows need a selection, and nothing is selected yet; the two "all" buttons need
    // only a list that is not empty, and both lists have entries.
    EXPECT_FALSE(Enabled(p, IDC_ACTPG_REFRESH_ADD) || Enabled(p, IDC_ACTPG_REFRESH_REMOVE));
    EXPECT_TRUE(Enabled(p, IDC_ACTPG_REFRESH_ADD_ALL) && Enabled(p, IDC_ACTPG_REFRESH_REMOVE_ALL));
    // Named in the reverse of their order in the list, to show that the order of adding comes from
    // the rows and not from the picking.
    Pick(p, p.m_wndAvailable, {"List1", "Combo1"});
    EXPECT_TRUE(Enabled(p, IDC_ACTPG_REFRESH_ADD));
    Click(p, IDC_ACTPG_REFRESH_ADD);
    // Shown sorted, kept in the order chosen: from the top of the list.
    EXPECT_EQ(Items(p.m_wndChosen), (Strings{"Combo1", "List1", "List2"}));
    // The new names go after what was there: List2 stays first, then Combo1 and List1 from the top
    // down.
    EXPECT_EQ(Texts(p.m_chosen), (Strings{"List2", "Combo1", "List1"}));
    EXPECT_TRUE(Items(p.m_wndAvailable).empty());
    EXPECT_FALSE(Enabled(p, IDC_ACTPG_REFRESH_ADD_ALL));
    sheet.GetFrameQWidget()->grab().save("/tmp/action-refresh.png");
    // Taking names back: from the bottom up, the last entry of the left
    // list staying last.
    Pick(p, p.m_wndChosen, {"List2", "Combo1"});
    Click(p, IDC_ACTPG_REFRESH_REMOVE);
    EXPECT_EQ(Items(p.m_wndAvailable), (Strings{"Combo1", "List2"}));
    EXPECT_EQ(Texts(p.m_chosen), Strings{"List1"});
    // A double click moves as the arrow does.
    Pick(p, p.m_wndAvailable, {"List2"});
    // The row is picked first because a double click selects it before it notifies, and the move
    // works on the selection.
    Notify(p, p.m_wndAvailable, LBN_DBLCLK);
    EXPECT_EQ(Texts(p.m_chosen), (Strings{"List1", "List2"}));
    // The focus in one list clears the other's selection.
    Pick(p, p.m_wndChosen, {"List1"});
    // The focus message is sent by hand, so the check does not depend on where the keyboard focus
    // really is.
    Notify(p, p.m_wndAvailable, LBN_SETFOCUS);
    EXPECT_EQ(p.m_wndChosen.GetSelCount(), 0);
    EXPECT_FALSE(Enabled(p, IDC_ACTPG_REFRESH_REMOVE));
    Click(p, IDC_ACTPG_REFRESH_REMOVE_ALL);
    EXPECT_TRUE(p.m_chosen.IsEmpty());
    Click(p, IDC_ACTPG_REFRESH_ADD_ALL);
    EXPECT_EQ(Items(p.m_wndChosen), (Strings{"Combo1", "List1", "List2"}));
    sheet.PressButton(PSBTN_OK);
  }));
  // Sorted before comparing, as the order in which "add all" keeps the names is not part of this
  // check.
  EXPECT_EQ(Sorted(Texts(Rec().m_params)), (Strings{"Combo1", "List1", "List2"}));
}

TEST_F(ActionPagesTest, TheBrowseButtonQuotesAPathWithABlank) {
  OpenForm();
  struct Case {
    const char* chosen;  // "" for Cancel
    const char* stored;
  };
  // Quotes keep a path with a blank together as one word of the command line. A path without a
  // blank is stored as it is, and Cancel leaves the old command.
  const Case cases[] = {
      {"/opt/My Tools/run report.sh", "\"/opt/My Tools/run report.sh\""},
      {"/usr/bin/env", "/usr/bin/env"},
      {"", "old.sh"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chosen);
    // Set again for each case, because the one before has stored its own command in the record.
    SetAction(33110, {"old.sh"});
    EXPECT_TRUE(RunButtonSheet([&](CCtrlAttributesSheet& sheet, CAttribBtnActionPg&, CAttribAdvBtnPg& adv) {
      ASSERT_TRUE(sheet.SetActivePage(2));
      // Registered before the click, since the file dialog opens and closes within it. The dialog
      // has to start from the command now in the field.
      CModalResponder::ExpectCommonDialog("file-open", [&](CCommonDialogRequest& r) {
        EXPECT_STREQ(r.title, Loaded(IDS_ACTPG_EXEC_TITLE).c_str());
        EXPECT_STREQ(r.initial, "old.sh");
        EXPECT_NE(r.filter.Find("*.*"), -1);
        // FALSE answers the dialog as Cancel would, and the field must then still read "old.sh".
        if (*c.chosen == 0) return FALSE;
        r.chosen.push_back(c.chosen);
        return TRUE;
      });
      Click(*adv.m_pExecCommand, IDC_ACTPG_EXEC_BROWSE);
      EXPECT_EQ(Text(*adv.m_pExecCommand, IDC_ACTPG_EXEC_COMMAND), c.stored);
      // The focus goes back to the command field after the dialog, whether a file was chosen or
      // not.
      EXPECT_EQ(CWnd::GetFocus(), adv.m_pExecCommand->GetDlgItem(IDC_ACTPG_EXEC_COMMAND));
      sheet.GetFrameQWidget()->grab().save("/tmp/action-command.png");
      sheet.PressButton(PSBTN_OK);
    }));
    EXPECT_EQ(Texts(Rec().m_params), Strings{c.stored});
  }
}

// A command dropped by switching to another action stays dropped when the
// developer switches back.
TEST_F(ActionPagesTest, SwitchingBackToACommandStartsEmpty) {
  OpenForm();
  SetAction(33110, {"old.sh"});
  EXPECT_TRUE(RunButtonSheet([&](CCtrlAttributesSheet& sheet, CAttribBtnActionPg& action, CAttribAdvBtnPg& adv) {
    ASSERT_TRUE(sheet.SetActivePage(2));
    // The page is visited before the switch so that the child's field already holds "old.sh";
    // clearing the details must reach that field too.
    EXPECT_EQ(Text(*adv.m_pExecCommand, IDC_ACTPG_EXEC_COMMAND), "old.sh");
    ASSERT_TRUE(sheet.SetActivePage(1));
    // To search, which has no details, and then back to the command under its long caption; its
    // short one is 33110.
    Choose(action, 33017);
    Choose(action, 33109);
    ASSERT_TRUE(sheet.SetActivePage(2));
    EXPECT_EQ(Text(*adv.m_pExecCommand, IDC_ACTPG_EXEC_COMMAND), "");
    Type(*adv.m_pExecCommand, IDC_ACTPG_EXEC_COMMAND, "new.sh");
    sheet.PressButton(PSBTN_OK);
  }));
  EXPECT_EQ(Texts(Rec().m_params), Strings{"new.sh"});
}

// ---- Cancel and the stored button ----

TEST_F(ActionPagesTest, CancelLeavesTheButtonAsItWas) {
  OpenForm();
  // The four actions by their short captions. The one detail "List1" serves them all: as a control
  // name for refresh and launch, as plain text for the statement and the command.
  for (UINT nAction : {33041u, 33190u, 33110u, 33049u}) {
    SCOPED_TRACE(Loaded(nAction));
    SetAction(nAction, {"List1"});
    // Taken after SetAction, so the comparison starts from the button as the sheet finds it.
    const std::vector<BYTE> before = Bytes(*m_button);
    EXPECT_FALSE(RunButtonSheet([&](CCtrlAttributesSheet& sheet, CAttribBtnActionPg& action, CAttribAdvBtnPg& adv) {
      // Showing the advanced page and leaving it makes the child hand its fields back, and
      // choosing open form then drops them. Both may touch only the pages' copies, never the
      // button's record.
      ASSERT_TRUE(sheet.SetActivePage(2));
      ASSERT_TRUE(sheet.SetActivePage(1));
      EXPECT_FALSE(adv.m_params.IsEmpty());
      Choose(action, 33173);
      ASSERT_TRUE(sheet.SetActivePage(0));
      sheet.PressButton(PSBTN_CANCEL);
    }));
    // Compares the whole stored form of the button, so a change outside the action and its details
    // would show up as well.
    EXPECT_EQ(Bytes(*m_button), before);
    EXPECT_EQ(Texts(Rec().m_params), Strings{"List1"});
  }
}

// Each child's edit is a change: Apply, disabled while the details are only
// shown, is enabled by it and stores it; an edit after Apply is what Cancel
// drops, and the applied one stays.
TEST_F(ActionPagesTest, EachChildsEditEnablesApplyAndWhatIsAppliedStays) {
  OpenForm();
  struct Case {
    const char* what;
    UINT nAction;  // short caption
    Strings params;
    std::function<void(CAttribAdvBtnPg&)> edit, editAgain;
    Strings applied;
  };
  // These helpers return the edits used in the table. The names are captured by value because the
  // returned function runs long after the call; the char pointers of the next two are string
  // literals, which stay valid.
  const auto refreshAdd = [](const Strings& names) {
    return [names](CAttribAdvBtnPg& a) {
      Pick(*a.m_pRefreshCtrls, a.m_pRefreshCtrls->m_wndAvailable, names);
      Click(*a.m_pRefreshCtrls, IDC_ACTPG_REFRESH_ADD);
    };
  };
  const auto runSqlType = [](int nId, const char* text) {
    return [nId, text](CAttribAdvBtnPg& a) { Type(*a.m_pRunSql, nId, text); };
  };
  const auto launch = [](const char* name) {
    return [name](CAttribAdvBtnPg& a) {
      CListBox& l = a.m_pRunCtrl->m_wndList;
      l.SetCurSel(l.FindStringExact(-1, name));
      // The notification is what tells the page of an edit. Without it the new selection would
      // still be read on OK, but Apply would not be enabled.
      Notify(*a.m_pRunCtrl, l, LBN_SELCHANGE);
    };
  };
  const Case cases[] = {
      {"command typed", 33110, {"old.sh"},
       [](CAttribAdvBtnPg& a) { Type(*a.m_pExecCommand, IDC_ACTPG_EXEC_COMMAND, "new.sh"); },
       [](CAttribAdvBtnPg& a) { Type(*a.m_pExecCommand, IDC_ACTPG_EXEC_COMMAND, "later.sh"); }, {"new.sh"}},
      {"statement typed", 33190, {"DELETE FROM T"}, runSqlType(IDC_ACTPG_SQL_STATEMENT, "COMMIT"),
       runSqlType(IDC_ACTPG_SQL_STATEMENT, "ROLLBACK"), {"COMMIT"}},
      {"message typed", 33190, {"DELETE FROM T", "Gone."}, runSqlType(IDC_ACTPG_SQL_MESSAGE, "Done."),
       runSqlType(IDC_ACTPG_SQL_MESSAGE, "Later."), {"DELETE FROM T", "Done."}},
      {"message box ticked", 33190, {"DELETE FROM T"},
       [](CAttribAdvBtnPg& a) {
         a.m_pRunSql->CheckDlgButton(IDC_ACTPG_SQL_SHOW_MESSAGE, BST_CHECKED);
         Notify(*a.m_pRunSql, *a.m_pRunSql->GetDlgItem(IDC_ACTPG_SQL_SHOW_MESSAGE), BN_CLICKED);
       },
       runSqlType(IDC_ACTPG_SQL_STATEMENT, "ROLLBACK"), {"DELETE FROM T", Loaded(IDS_ACTPG_SQL_EXECUTED)}},
      {"another control launched", 33049, {"Edit1"}, launch("List2"), launch("Combo1"), {"List2"}},
      {"refresh: a control added", 33041, {"List2"}, refreshAdd({"Combo1"}), refreshAdd({"List1"}),
       {"List2", "Combo1"}},
      {"refresh: a control taken out", 33041, {"List2", "Combo1"},
       [](CAttribAdvBtnPg& a) {
         Pick(*a.m_pRefreshCtrls, a.m_pRefreshCtrls->m_wndChosen, {"List2"});
         Click(*a.m_pRefreshCtrls, IDC_ACTPG_REFRESH_REMOVE);
       },
       refreshAdd({"List1"}), {"Combo1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetAction(c.nAction, c.params);
    const BOOL bKept = RunButtonSheet([&](CCtrlAttributesSheet& sheet, CAttribBtnActionPg&, CAttribAdvBtnPg& adv) {
      CWnd* pApply = sheet.GetDlgItem(ID_APPLY_NOW);
      ASSERT_NE(pApply, nullptr);
      ASSERT_TRUE(sheet.SetActivePage(2));
      // Filling the fields sets texts and selections too, and none of that may count as an edit by
      // the developer.
      EXPECT_FALSE(pApply->IsWindowEnabled()) << "showing the details is no change";
      c.edit(adv);
      EXPECT_TRUE(pApply->IsWindowEnabled());
      // Apply writes to the record and leaves the sheet open, so the record is read here, inside
      // the running sheet.
      sheet.PressButton(PSBTN_APPLYNOW);
      EXPECT_EQ(Texts(Rec().m_params), c.applied) << "applied while the sheet is open";
      EXPECT_FALSE(pApply->IsWindowEnabled());
      // Works on from the applied state. In "a control added", for example, the record holds List2
      // and Combo1 by now, and this edit adds List1, which Cancel then drops.
      c.editAgain(adv);
      EXPECT_TRUE(pApply->IsWindowEnabled());
      sheet.PressButton(PSBTN_CANCEL);
    });
    // The same Cancel returns FALSE in the test above, where nothing had been applied.
    EXPECT_TRUE(bKept) << "Cancel after Apply keeps the applied";
    EXPECT_EQ(Texts(Rec().m_params), c.applied);
    EXPECT_STREQ(Rec().m_strAction, Loaded(c.nAction).c_str());
  }
}

TEST_F(ActionPagesTest, AButtonStoredWithItsActionReadsBackInTheDesigner) {
  OpenForm();
  V().Select(m_button);
  // Registered ahead of EditSelectionProperties, which opens the sheet modally. This test goes
  // through the view's selection, not through RunButtonSheet, so it covers the way a developer
  // gets there.
  CModalResponder::ExpectDialog(IDD_ATTRIB_NAME, [&](CDialog& first) {
    CCtrlAttributesSheet& sheet = SheetOf(first);
    ASSERT_TRUE(sheet.SetActivePage(1));
    auto& action = dynamic_cast<CAttribBtnActionPg&>(*sheet.GetPage(1));
    auto& adv = dynamic_cast<CAttribAdvBtnPg&>(*sheet.GetPage(2));
    Choose(action, 33040);  // refresh controls
    ASSERT_TRUE(sheet.SetActivePage(2));
    // Two separate moves give the order List2, Combo1. Picking both at once would add them from
    // the top down, Combo1 first.
    Pick(*adv.m_pRefreshCtrls, adv.m_pRefreshCtrls->m_wndAvailable, {"List2"});
    Click(*adv.m_pRefreshCtrls, IDC_ACTPG_REFRESH_ADD);
    Pick(*adv.m_pRefreshCtrls, adv.m_pRefreshCtrls->m_wndAvailable, {"Combo1"});
    Click(*adv.m_pRefreshCtrls, IDC_ACTPG_REFRESH_ADD);
    sheet.PressButton(PSBTN_OK);
  }, IDCANCEL);
  V().EditSelectionProperties();
  EXPECT_TRUE(m_doc->IsModified());
  // The button was the last object given to Open, so it is taken as the last one in the view.
  CCorvelOb* pStored = V().GetOb(V().GetObCount() - 1);
  // Writes the button to bytes and builds a new one from them, so the checks below read only what
  // was really stored.
  std::unique_ptr<CVwBtn> reloaded = Reload<CVwBtn>(Bytes(*pStored));
  ASSERT_NE(reloaded, nullptr);
  auto& rec = dynamic_cast<CActionBtnCtrl&>(*GetObjectCtrl(reloaded.get())).GetRecord();
  EXPECT_STREQ(rec.m_strAction, Loaded(33041).c_str());
  EXPECT_EQ(Texts(rec.m_params), (Strings{"List2", "Combo1"}));
  // The read-back button's sheet shows the action and its controls.
  auto sheet = MakeControlSheet(*GetObjectCtrl(reloaded.get()), Doc());
  CModalResponder::ExpectDialog(IDD_ATTRIB_NAME, [&](CDialog& first) {
    CCtrlAttributesSheet& s = SheetOf(first);
    ASSERT_TRUE(s.SetActivePage(1));
    auto& action = dynamic_cast<CAttribBtnActionPg&>(*s.GetPage(1));
    EXPECT_STREQ(action.m_strSelection, (" " + Loaded(33040)).c_str());
    ASSERT_TRUE(s.SetActivePage(2));
    auto& adv = dynamic_cast<CAttribAdvBtnPg&>(*s.GetPage(2));
    // Sorted for display; the stored order, List2 first, was checked on the record above.
    EXPECT_EQ(Items(adv.m_pRefreshCtrls->m_wndChosen), (Strings{"Combo1", "List2"}));
    s.PressButton(PSBTN_CANCEL);
  }, IDCANCEL);
  EXPECT_FALSE(sheet->Run());
}

// An action whose child page could not be made (its template missing)
// shows that there is nothing to edit and keeps its details.
TEST_F(ActionPagesTest, AChildWithoutItsWindowKeepsTheDetails) {
  OpenForm();
  // The pages are members of s, so they can be given an action and details without a button, and
  // be read after the sheet has closed.
  CActionSheet s(TRUE, TRUE, TRUE, &Doc());
  s.action.m_strAction = Loaded(33041).c_str();
  s.advanced.m_params.Add("List1");
  s.Run([&] {
    ASSERT_TRUE(s.sheet.SetActivePage(1));
    // The refresh child is made; drop its window to stand for one that
    // could not be.
    s.advanced.m_pRefreshCtrls->DestroyWindow();
    // Leaving and returning makes the advanced page choose its child again, this time finding it
    // without a window. Leaving must also not collect details from a child that has none.
    ASSERT_TRUE(s.sheet.SetActivePage(0));
    ASSERT_TRUE(s.sheet.SetActivePage(1));
    EXPECT_TRUE(s.advanced.GetDlgItem(IDC_ACTPG_NO_DETAILS)->IsWindowVisible());
    EXPECT_EQ(s.advanced.m_nShownChild, -1);
    s.sheet.GetFrameQWidget()->grab().save("/tmp/action-no-details.png");
    // Leaves the advanced page once more while no child is shown, then accepts, so both steps are
    // shown to keep "List1".
    ASSERT_TRUE(s.sheet.SetActivePage(0));
    s.sheet.PressButton(PSBTN_OK);
  });
  EXPECT_EQ(Texts(s.advanced.m_params), Strings{"List1"});
}

}  // namespace actionpagestest
