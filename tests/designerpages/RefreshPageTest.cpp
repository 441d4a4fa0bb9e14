// The refresh frequency page of the list kinds' sheets and its
// select-controls dialog: the code and the trigger names from the record to
// the page and back, the radio buttons and the list button on real widgets,
// what the dialog offers and how it moves names, and Cancel at both levels.
#include <QTest>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "designer/VwListGridObs.h"
#include "designer/VwObs.h"
#include "designerpages/AttribRefreqPg.h"
#include "designerpages/ControlSheets.h"
#include "designerpages/SelectControlsDlg.h"
#include "formmodel/CheckBoxCtrl.h"
#include "formmodel/GridCtrl.h"
#include "formmodel/ListBoxCtrl.h"
#include "res/vyr/resource.h"
#include "tests/designerpages/PageTexts.h"
#include "tests/vyrapp/DesignSurfaceFixture.h"
#include "ui/ModalResponder.h"

namespace refreshpagetest {

using namespace vyr;
using pagetexts::Strings;
using pagetexts::Items;
using pagetexts::Texts;

// A radio button takes clicks on its mark and label only, so buttons are
// clicked near their left edge.
void Click(CWnd& parent, int nId) {
  QWidget* w = parent.GetDlgItem(nId)->GetQWidget();
  QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, QPoint(std::min(8, w->width() / 2), w->height() / 2));
  AfxPumpMessages();
}

void Notify(CDialog& dlg, CListBox& list, int nCode) {
  dlg.SendMessage(WM_COMMAND, MAKEWPARAM(list.GetDlgCtrlID(), nCode), reinterpret_cast<LPARAM>(list.m_hWnd));
  AfxPumpMessages();
}

// Selects the named items of a list, as a person would, and tells the dialog.
void Pick(CDialog& dlg, CListBox& list, const Strings& names) {
  for (int i = 0; i < list.GetCount(); ++i) list.SetSel(i, FALSE);
  for (const std::string& n : names) {
    const int at = list.FindStringExact(-1, n.c_str());
    ASSERT_GE(at, 0) << n;
    list.SetSel(at, TRUE);
  }
  Notify(dlg, list, LBN_SELCHANGE);
}

BOOL Checked(CWnd& page, int nId) { return page.IsDlgButtonChecked(nId) == BST_CHECKED; }
BOOL Enabled(CWnd& page, int nId) { return page.GetDlgItem(nId)->IsWindowEnabled(); }

CPropertySheet& SheetOf(CDialog& page) { return *dynamic_cast<CPropertySheet*>(page.GetParent()); }

class RefreshPageTest : public listgridtest::DesignSurfaceFixture {
protected:
  template <class TOb, class TCtrl>
  TOb* NewOb(const char* name, LONG nId, CRect rc) {
    auto* pOb = new TOb;
    pOb->SetCtrl(new TCtrl);
    pOb->SetCode(name, -1);
    pOb->SetRect(rc);
    pOb->GetCtrl()->SetControlID(nId);
    return pOb;
  }
  // A form with one object of every kind the dialog knows about.
  void OpenForm() {
    m_combo = NewOb<CVwCombo, CComboBoxCtrl>("Region", 1, CRect(10, 10, 110, 34));
    m_edit = NewOb<CVwEdit, CTextBoxCtrl>("Name", 2, CRect(10, 40, 110, 64));
    m_memo = NewOb<CVwMLEdit, CTextBoxCtrl>("Memo", 3, CRect(10, 70, 110, 120));
    m_list = NewOb<CVwListBox, CListBoxCtrl>("Cities", 4, CRect(120, 10, 220, 110));
    m_listExt = NewOb<CVwListExtCtrlOb, CListExtCtrl>("Orders", 5, CRect(230, 10, 430, 110));
    m_grid = NewOb<CVwGridCtrlOb, CGridCtrl>("Lines", 6, CRect(10, 130, 310, 230));
    m_check = NewOb<CVwCheck, CCheckBoxCtrl>("Active", 7, CRect(320, 130, 420, 150));
    m_country = NewOb<CVwCombo, CComboBoxCtrl>("Country", 8, CRect(320, 160, 420, 184));
    Open({m_combo, m_edit, m_memo, m_list, m_listExt, m_grid, m_check, m_country});
  }
  CComboBoxAttributes& Rec(CCorvelOb* pOb) {
    return dynamic_cast<CComboBoxAttributes&>(*GetObjectCtrl(pOb)->GetAttributes());
  }
  // Runs a sheet that holds the refresh page alone, as the edited control's
  // sheet fills it; act works on the page while it is shown.
  INT_PTR RunPage(CAttribRefreqPg& page, const std::function<void(CAttribRefreqPg&)>& act) {
    CCtrlAttributesSheet sheet(IDS_ATTRIB_CAPTION_COMBOBOX);
    sheet.AddPage(&page);
    CModalResponder::ExpectDialog(IDD_ATTRIB_REFREQ, [&](CDialog&) { act(page); }, IDCANCEL);
    return sheet.DoModal();
  }
  CAttribRefreqPg& Filled(CAttribRefreqPg& page, int nCode, const Strings& triggers) {
    page.m_nRefresh = nCode;
    for (const std::string& t : triggers) page.m_triggers.Add(t.c_str());
    page.m_pDoc = m_doc.get();
    page.m_pEdited = GetObjectCtrl(m_combo);
    return page;
  }

  CVwCombo* m_combo = nullptr;
  CVwEdit* m_edit = nullptr;
  CVwMLEdit* m_memo = nullptr;
  CVwListBox* m_list = nullptr;
  CVwListExtCtrlOb* m_listExt = nullptr;
  CVwGridCtrlOb* m_grid = nullptr;
  CVwCheck* m_check = nullptr;
  CVwCombo* m_country = nullptr;
};

// ---- record to page and back ----

TEST_F(RefreshPageTest, EveryListKindMovesCodeAndTriggersBothWays) {
  OpenForm();
  struct Case {
    CCorvelOb* ob;
    LONG stored;
    Strings triggers;
    int chosen;
    Strings chosenTriggers;
  };
  const Case cases[] = {
      {m_combo, 0, {}, 3, {"Country", "Active"}},
      {m_list, 3, {"Region"}, 2, {}},
      {m_listExt, 1, {}, 0, {}},
      {m_grid, 3, {"Region", "Gone"}, 3, {"Region"}},
      {m_country, 2, {}, 1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ob->GetCode().GetString());
    CComboBoxAttributes& rec = Rec(c.ob);
    rec.m_nRefreshFrequency = c.stored;
    rec.m_refreshControls.RemoveAll();
    for (const std::string& t : c.triggers) rec.m_refreshControls.Add(t.c_str());
    auto sheet = MakeControlSheet(*GetObjectCtrl(c.ob), *m_doc);
    sheet->Fill();
    CAttribRefreqPg* page = sheet->Page<CAttribRefreqPg>();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->m_nRefresh, c.stored);
    EXPECT_EQ(Texts(page->m_triggers), c.triggers);
    EXPECT_EQ(page->m_pDoc, m_doc.get());
    EXPECT_EQ(page->m_pEdited, GetObjectCtrl(c.ob));
    // Filling is on copies: the page's edits do not reach the record.
    page->m_nRefresh = c.chosen;
    page->m_triggers.RemoveAll();
    for (const std::string& t : c.chosenTriggers) page->m_triggers.Add(t.c_str());
    EXPECT_EQ(rec.m_nRefreshFrequency, c.stored);
    EXPECT_EQ(Texts(rec.m_refreshControls), c.triggers);
    sheet->Read();
    EXPECT_EQ(rec.m_nRefreshFrequency, c.chosen);
    EXPECT_EQ(Texts(rec.m_refreshControls), c.chosenTriggers);
  }
}

// ---- the page on real widgets ----

TEST_F(RefreshPageTest, RadioButtonsShowTheCodeAndOnlyTheLastOneKeepsTriggers) {
  OpenForm();
  const int buttons[] = {IDC_ATTRIB_REFRESH_ONCE, IDC_ATTRIB_REFRESH_SEARCH, IDC_ATTRIB_REFRESH_FETCH,
                         IDC_ATTRIB_REFRESH_CHANGE};
  // Each code shows its button and enables the list button for code 3 only.
  for (int code = 0; code <= 3; ++code) {
    SCOPED_TRACE(code);
    CAttribRefreqPg page;
    RunPage(Filled(page, code, {}), [&](CAttribRefreqPg& p) {
      for (int n = 0; n <= 3; ++n) EXPECT_EQ(Checked(p, buttons[n]), n == code) << n;
      EXPECT_EQ(Enabled(p, IDC_ATTRIB_REFRESH_LIST), code == 3);
    });
  }
  // Choosing code 0, 1 or 2 after triggers were chosen empties them; code 3
  // enables the list button again and keeps what is chosen next.
  for (int code = 0; code <= 2; ++code) {
    SCOPED_TRACE(code);
    CAttribRefreqPg page;
    const INT_PTR result = RunPage(Filled(page, 3, {"Country", "Active"}), [&](CAttribRefreqPg& p) {
      EXPECT_EQ(Texts(p.m_triggers), (Strings{"Country", "Active"}));
      Click(p, buttons[code]);
      EXPECT_EQ(p.m_nRefresh, code);
      EXPECT_TRUE(p.m_triggers.IsEmpty());
      EXPECT_FALSE(Enabled(p, IDC_ATTRIB_REFRESH_LIST));
      Click(p, IDC_ATTRIB_REFRESH_CHANGE);
      EXPECT_EQ(p.m_nRefresh, 3);
      EXPECT_TRUE(Enabled(p, IDC_ATTRIB_REFRESH_LIST));
      EXPECT_TRUE(p.m_triggers.IsEmpty()) << "the emptied list does not come back";
      SheetOf(p).PressButton(PSBTN_OK);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(page.m_nRefresh, 3);
  }
  // A code no button stands for checks none and stays unless changed.
  CAttribRefreqPg odd;
  RunPage(Filled(odd, 7, {}), [&](CAttribRefreqPg& p) {
    for (int id : buttons) EXPECT_FALSE(Checked(p, id));
    SheetOf(p).PressButton(PSBTN_OK);
  });
  EXPECT_EQ(odd.m_nRefresh, 7);
}

// ---- the select-controls dialog ----

TEST_F(RefreshPageTest, DialogOffersOtherListsAndCheckBoxesAndDropsGoneNames) {
  OpenForm();
  CAttribRefreqPg page;
  RunPage(Filled(page, 3, {"Gone", "Country", "Region"}), [&](CAttribRefreqPg& p) {
    CModalResponder::ExpectDialog(IDD_ATTRIB_SELECT_CONTROLS, [&](CDialog& d) {
      auto& dlg = dynamic_cast<CSelectControlsDlg&>(d);
      EXPECT_TRUE(dlg.m_bNoTextBoxes);
      EXPECT_TRUE(dlg.m_bWithCheckBoxes);
      // Neither the edited control (Region) nor the text boxes are offered;
      // a name no object has any more is dropped.
      EXPECT_EQ(Items(dlg.m_wndAvailable), (Strings{"Active", "Cities", "Lines", "Orders"}));
      EXPECT_EQ(Texts(dlg.m_available), (Strings{"Cities", "Orders", "Lines", "Active"}));
      EXPECT_EQ(Items(dlg.m_wndChosen), (Strings{"Country"}));
      EXPECT_EQ(Texts(dlg.m_chosen), (Strings{"Country"}));
      EXPECT_FALSE(Enabled(dlg, IDOK));
      EXPECT_FALSE(Enabled(dlg, IDC_SELCTRL_ADD));
      EXPECT_FALSE(Enabled(dlg, IDC_SELCTRL_REMOVE));
      // OK stays disabled until something is moved.
      Click(dlg, IDOK);
      ASSERT_TRUE(dlg.IsWindowVisible());
      Pick(dlg, dlg.m_wndAvailable, {"Orders", "Active"});
      EXPECT_TRUE(Enabled(dlg, IDC_SELCTRL_ADD));
      Click(dlg, IDC_SELCTRL_ADD);
      EXPECT_TRUE(Enabled(dlg, IDOK));
      EXPECT_FALSE(Enabled(dlg, IDC_SELCTRL_ADD));
      EXPECT_EQ(Items(dlg.m_wndChosen), (Strings{"Active", "Country", "Orders"}));
      EXPECT_EQ(Texts(dlg.m_chosen), (Strings{"Country", "Active", "Orders"})) << "moved from the top of the list";
      EXPECT_EQ(Texts(dlg.m_available), (Strings{"Cities", "Lines"}));
      // Back by a double click.
      Pick(dlg, dlg.m_wndChosen, {"Country"});
      EXPECT_TRUE(Enabled(dlg, IDC_SELCTRL_REMOVE));
      Notify(dlg, dlg.m_wndChosen, LBN_DBLCLK);
      EXPECT_EQ(Items(dlg.m_wndAvailable), (Strings{"Cities", "Country", "Lines"}));
      EXPECT_EQ(Texts(dlg.m_available), (Strings{"Cities", "Lines", "Country"}));
      EXPECT_EQ(Texts(dlg.m_chosen), (Strings{"Active", "Orders"}));
      // A list getting the focus clears the other one's selection.
      Pick(dlg, dlg.m_wndChosen, {"Orders"});
      Notify(dlg, dlg.m_wndAvailable, LBN_SETFOCUS);
      EXPECT_EQ(dlg.m_wndChosen.GetSelCount(), 0);
      EXPECT_FALSE(Enabled(dlg, IDC_SELCTRL_REMOVE));
      // All of one side, then all of the other.
      Click(dlg, IDC_SELCTRL_ADD_ALL);
      EXPECT_TRUE(Items(dlg.m_wndAvailable).empty());
      EXPECT_EQ(Texts(dlg.m_chosen), (Strings{"Active", "Orders", "Cities", "Country", "Lines"}));
      Click(dlg, IDC_SELCTRL_REMOVE_ALL);
      EXPECT_TRUE(dlg.m_chosen.IsEmpty());
      Pick(dlg, dlg.m_wndAvailable, {"Lines", "Country"});
      Click(dlg, IDC_SELCTRL_ADD);
      dlg.GetQWidget()->grab().save("/tmp/refresh-select-controls.png");
      Click(dlg, IDOK);
    });
    Click(p, IDC_ATTRIB_REFRESH_LIST);
    EXPECT_EQ(Texts(p.m_triggers), (Strings{"Country", "Lines"}));
    SheetOf(p).GetQWidget()->grab().save("/tmp/refresh-page.png");
    // Cancel keeps the list as it was, the dropped name included.
    p.m_triggers.Add("Gone");
    CModalResponder::ExpectDialog(IDD_ATTRIB_SELECT_CONTROLS, [&](CDialog& d) {
      auto& dlg = dynamic_cast<CSelectControlsDlg&>(d);
      Click(dlg, IDC_SELCTRL_REMOVE_ALL);
      Click(dlg, IDCANCEL);
    });
    Click(p, IDC_ATTRIB_REFRESH_LIST);
    EXPECT_EQ(Texts(p.m_triggers), (Strings{"Country", "Lines", "Gone"}));
    SheetOf(p).PressButton(PSBTN_OK);
  });
  EXPECT_EQ(Texts(page.m_triggers), (Strings{"Country", "Lines", "Gone"}));
}

TEST_F(RefreshPageTest, TextBoxesAreOfferedWhenAskedAndCheckBoxesOnlyWhenAsked) {
  OpenForm();
  struct Case {
    BOOL noTextBoxes;
    BOOL withCheckBoxes;
    Strings offered;
  };
  const Case cases[] = {
      {TRUE, FALSE, {"Cities", "Country", "Lines", "Orders"}},
      {FALSE, FALSE, {"Cities", "Country", "Lines", "Memo", "Name", "Orders"}},
      {FALSE, TRUE, {"Active", "Cities", "Country", "Lines", "Memo", "Name", "Orders"}},
  };
  for (const Case& c : cases) {
    CSelectControlsDlg dlg;
    dlg.m_bNoTextBoxes = c.noTextBoxes;
    dlg.m_bWithCheckBoxes = c.withCheckBoxes;
    dlg.m_pDoc = m_doc.get();
    dlg.m_pEdited = GetObjectCtrl(m_combo);
    CModalResponder::ExpectDialog(IDD_ATTRIB_SELECT_CONTROLS, [&](CDialog&) {
      EXPECT_EQ(Items(dlg.m_wndAvailable), c.offered);
    }, IDCANCEL);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  }
}

// ---- the sheet on the view ----

TEST_F(RefreshPageTest, CancelLeavesTheControlAsItWasAndOkKeepsTheChoice) {
  OpenForm();
  V().Select(m_list);
  Rec(m_list).m_nRefreshFrequency = 3;
  Rec(m_list).m_refreshControls.Add("Region");
  const std::vector<BYTE> before = Bytes(*m_list);
  m_doc->SetModifiedFlag(FALSE);
  // Shows the refresh page and chooses code 1 on it.
  auto chooseSearch = [](CDialog& first, int nButton) {
    CPropertySheet& sheet = SheetOf(first);
    const int last = sheet.GetPageCount() - 1;
    ASSERT_TRUE(sheet.SetActivePage(last));
    AfxPumpMessages();
    auto* page = dynamic_cast<CAttribRefreqPg*>(sheet.GetPage(last));
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(Checked(*page, IDC_ATTRIB_REFRESH_CHANGE));
    Click(*page, IDC_ATTRIB_REFRESH_SEARCH);
    sheet.PressButton(nButton);
  };
  CModalResponder::ExpectDialog(IDD_ATTRIB_GENERAL, [&](CDialog& d) { chooseSearch(d, PSBTN_CANCEL); }, IDCANCEL);
  V().EditSelectionProperties();
  EXPECT_EQ(Bytes(*V().GetOb(V().ObToIdx(m_list))), before);
  EXPECT_FALSE(m_doc->IsModified());

  CModalResponder::ExpectDialog(IDD_ATTRIB_GENERAL, [&](CDialog& d) { chooseSearch(d, PSBTN_OK); }, IDCANCEL);
  V().EditSelectionProperties();
  EXPECT_TRUE(m_doc->IsModified());
  CComboBoxAttributes& rec = Rec(V().GetSelOb(0));
  EXPECT_EQ(rec.m_nRefreshFrequency, 1);
  EXPECT_TRUE(rec.m_refreshControls.IsEmpty());
  Check();
}

}  // namespace refreshpagetest
