// The multiple-actions child page on real widgets over a designer form: its
// steps shown from the button's record, added and edited in nested action
// sheets, deleted and moved as blocks, and every step record left with one
// owner after the button sheet's OK or Cancel (the sanitizer build catches
// a record deleted twice or left behind).
#include <QTest>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "designer/VwObs.h"
#include "designerpages/AttribAdvBtnPg.h"
#include "designerpages/AttribBtnActionPg.h"
#include "designerpages/AttribBtnAdvMultiActsPg.h"
#include "designerpages/AttribBtnAdvRunSQLPg.h"
#include "designerpages/ControlSheets.h"
#include "formmodel/ActionBtnCtrl.h"
#include "formmodel/TextBoxCtrl.h"
#include "res/vyr/resource.h"
#include "tests/designerpages/PageTexts.h"
#include "tests/vyrapp/DesignSurfaceFixture.h"
#include "ui/ModalResponder.h"

namespace multiactionstest {

using namespace vyr;
using pagetexts::Strings;
using pagetexts::Items;
using pagetexts::Loaded;
using pagetexts::Texts;

enum : UINT {
  kSearch = 32934, kNextRow = 32835, kClear = 32779, kSql = 33190, kMultiple = 33223, kCommit = 32845,
  kLongSearch = 33017, kLongNextRow = 33014, kLongClear = 33008, kLongSql = 33174, kLongCommit = 33015,
  kLongMultiple = 33219,
};

std::string Line(UINT nLongCaption) { return " " + Loaded(nLongCaption); }

std::vector<int> Selected(const CListBox& list) {
  std::vector<int> out;
  for (int i = 0; i < list.GetCount(); ++i)
    if (list.GetSel(i) > 0) out.push_back(i);
  return out;
}

void Notify(CWnd& dlg, CWnd& ctrl, int nCode) {
  dlg.SendMessage(WM_COMMAND, MAKEWPARAM(ctrl.GetDlgCtrlID(), nCode), reinterpret_cast<LPARAM>(ctrl.m_hWnd));
  AfxPumpMessages();
}

void Click(CWnd& dlg, int nId) {
  CWnd* p = dlg.GetDlgItem(nId);
  ASSERT_NE(p, nullptr) << nId;
  ::SendMessage(p->m_hWnd, BM_CLICK, 0, 0);
  AfxPumpMessages();
}

BOOL Enabled(CWnd& dlg, int nId) { return dlg.GetDlgItem(nId)->IsWindowEnabled(); }

// Selects the rows of the steps list, as clicks with Ctrl would.
void SelectRows(CAttribBtnAdvMultiActsPg& page, const std::vector<int>& rows) {
  CListBox& list = page.m_wndList;
  for (int i = 0; i < list.GetCount(); ++i) list.SetSel(i, FALSE);
  for (int r : rows) list.SetSel(r, TRUE);
  Notify(page, list, LBN_SELCHANGE);
}

// Chooses the action of a long caption in an action page's list.
void Choose(CAttribBtnActionPg& page, UINT nLongCaption) {
  const int n = page.m_wndList.FindStringExact(-1, Line(nLongCaption).c_str());
  ASSERT_GE(n, 0) << Loaded(nLongCaption);
  page.m_wndList.SetCurSel(n);
  Notify(page, page.m_wndList, LBN_SELCHANGE);
}

CCtrlAttributesSheet& SheetOf(CWnd& page) { return *dynamic_cast<CCtrlAttributesSheet*>(page.GetParent()); }

// What the next step sheet does: act gets its action and advanced pages
// and ends it (Cancel when it leaves it open).
void ExpectStepSheet(std::function<void(CCtrlAttributesSheet&, CAttribBtnActionPg&, CAttribAdvBtnPg&)> act) {
  CModalResponder::ExpectDialog(IDD_ATTRIB_BTN_ACTION, [act](CDialog& first) {
    CCtrlAttributesSheet& sheet = SheetOf(first);
    auto* action = dynamic_cast<CAttribBtnActionPg*>(sheet.GetPage(0));
    auto* advanced = dynamic_cast<CAttribAdvBtnPg*>(sheet.GetPage(1));
    ASSERT_TRUE(action && advanced);
    act(sheet, *action, *advanced);
  }, IDCANCEL);
}

class MultiActionsPageTest : public listgridtest::DesignSurfaceFixture {
protected:
  void OpenForm() {
    m_button = new CVwBtn;
    m_button->SetCtrl(new CActionBtnCtrl);
    m_button->SetCode("Button1", -1);
    m_button->SetRect(CRect(10, 200, 110, 224));
    m_button->GetCtrl()->SetControlID(1);
    auto* edit = new CVwEdit;
    edit->SetCtrl(new CTextBoxCtrl);
    edit->SetCode("Edit1", -1);
    edit->SetRect(CRect(10, 10, 110, 34));
    edit->GetCtrl()->SetControlID(2);
    Open({edit, m_button});
  }
  CActionBtnAttributes& Rec() { return dynamic_cast<CActionBtnCtrl&>(*GetObjectCtrl(m_button)).GetRecord(); }

  // The button runs these steps, each with its list line.
  void SetSteps(const std::vector<std::pair<UINT, UINT>>& steps) {
    Rec().DeleteSubActions();
    Rec().m_strAction = Loaded(kMultiple).c_str();
    Rec().m_params.RemoveAll();
    for (const auto& [nShort, nLong] : steps) {
      auto* step = new CActionBtnAttributes;
      step->m_strAction = Loaded(nShort).c_str();
      Rec().AddSubAction(step);
      Rec().m_params.Add(Line(nLong).c_str());
    }
  }
  Strings StepActions() {
    Strings out;
    for (int i = 0; i < Rec().GetSubActionCount(); ++i) out.push_back(Rec().GetSubAction(i)->m_strAction.GetString());
    return out;
  }

  // Runs the button's sheet with its advanced page shown; act ends it.
  BOOL RunOnSteps(const std::function<void(CCtrlAttributesSheet&, CAttribAdvBtnPg&, CAttribBtnAdvMultiActsPg&)>& act) {
    auto sheet = MakeControlSheet(*GetObjectCtrl(m_button), Doc());
    CModalResponder::ExpectDialog(IDD_ATTRIB_NAME, [&](CDialog& first) {
      CCtrlAttributesSheet& s = SheetOf(first);
      ASSERT_TRUE(s.SetActivePage(1));
      ASSERT_TRUE(s.SetActivePage(2));
      auto& adv = dynamic_cast<CAttribAdvBtnPg&>(*s.GetPage(2));
      ASSERT_TRUE(adv.m_pMultiActs->IsWindowVisible());
      act(s, adv, *adv.m_pMultiActs);
    }, IDCANCEL);
    return sheet->Run();
  }
  CVyrDoc& Doc() { return *m_doc; }

  CVwBtn* m_button = nullptr;
};

// The steps as the record holds them, a step added (run SQL with its
// statement) and one edited (search made clear), each in its own sheet,
// then OK: the record runs the list's steps in the list's order, and a
// step sheet's Cancel changes nothing.
TEST_F(MultiActionsPageTest, StepsAreAddedAndEditedInTheirOwnSheets) {
  OpenForm();
  SetSteps({{kSearch, kLongSearch}, {kNextRow, kLongNextRow}});
  CActionBtnAttributes* pNext = Rec().GetSubAction(1);
  EXPECT_TRUE(RunOnSteps([&](CCtrlAttributesSheet& sheet, CAttribAdvBtnPg&, CAttribBtnAdvMultiActsPg& page) {
    EXPECT_EQ(Items(page.m_wndList), (Strings{Line(kLongSearch), Line(kLongNextRow)}));
    EXPECT_FALSE(Enabled(page, IDC_MULTIPG_EDIT));
    EXPECT_FALSE(Enabled(page, IDC_MULTIPG_DELETE));

    // A step sheet offers every action but the multiple one.
    ExpectStepSheet([](CCtrlAttributesSheet& s, CAttribBtnActionPg& action, CAttribAdvBtnPg& adv) {
      EXPECT_LT(action.m_wndList.FindStringExact(-1, Line(kLongMultiple).c_str()), 0);
      EXPECT_GE(action.m_wndList.FindStringExact(-1, Line(kLongNextRow).c_str()), 0);
      Choose(action, kLongSql);
      ASSERT_TRUE(s.SetActivePage(1));
      adv.m_pRunSql->SetDlgItemText(IDC_ACTPG_SQL_STATEMENT, "UPDATE T SET A = 1");
      s.PressButton(PSBTN_OK);
    });
    Click(page, IDC_MULTIPG_ADD);
    EXPECT_EQ(Items(page.m_wndList), (Strings{Line(kLongSearch), Line(kLongNextRow), Line(kLongSql)}));
    EXPECT_EQ(Selected(page.m_wndList), std::vector<int>{2});
    EXPECT_EQ(page.m_added.GetSize(), 1);

    // Cancel in a step sheet: no step, no line.
    ExpectStepSheet([](CCtrlAttributesSheet& s, CAttribBtnActionPg& action, CAttribAdvBtnPg&) {
      Choose(action, kLongCommit);
      s.PressButton(PSBTN_CANCEL);
    });
    Click(page, IDC_MULTIPG_ADD);
    EXPECT_EQ(page.m_wndList.GetCount(), 3);
    SelectRows(page, {0});
    ExpectStepSheet([](CCtrlAttributesSheet& s, CAttribBtnActionPg&, CAttribAdvBtnPg&) { s.PressButton(PSBTN_CANCEL); });
    Click(page, IDC_MULTIPG_EDIT);
    EXPECT_EQ(page.m_wndList.GetCount(), 3);
    EXPECT_EQ(page.m_removed.GetSize(), 0);

    // The first step edited: it shows its action, becomes clear.
    ExpectStepSheet([](CCtrlAttributesSheet& s, CAttribBtnActionPg& action, CAttribAdvBtnPg&) {
      EXPECT_STREQ(action.m_strSelection, Line(kLongSearch).c_str());
      Choose(action, kLongClear);
      s.PressButton(PSBTN_OK);
    });
    Notify(page, page.m_wndList, LBN_DBLCLK);
    EXPECT_EQ(Items(page.m_wndList), (Strings{Line(kLongClear), Line(kLongNextRow), Line(kLongSql)}));
    EXPECT_EQ(Selected(page.m_wndList), std::vector<int>{0});
    EXPECT_EQ(page.m_removed.GetSize(), 1) << "the record edited is the button's until OK";
    EXPECT_EQ(page.m_added.GetSize(), 2);
    sheet.PressButton(PSBTN_OK);
  }));
  EXPECT_EQ(StepActions(), (Strings{Loaded(kClear), Loaded(kNextRow), Loaded(kSql)}));
  EXPECT_EQ(Texts(Rec().m_params), (Strings{Line(kLongClear), Line(kLongNextRow), Line(kLongSql)}));
  EXPECT_EQ(Texts(Rec().GetSubAction(2)->m_params), (Strings{"UPDATE T SET A = 1", Loaded(IDS_ACTPG_SQL_EXECUTED)}));
  EXPECT_EQ(Rec().GetSubAction(1), pNext) << "an untouched step is the same record";
}

// Up and Down move a contiguous block by one row, keeping it selected and
// its order; a split selection or a block at the edge cannot move.
TEST_F(MultiActionsPageTest, MovingABlockKeepsItSelectedAndInOrder) {
  OpenForm();
  const std::vector<std::pair<UINT, UINT>> steps = {{kSearch, kLongSearch}, {kNextRow, kLongNextRow},
                                                    {kClear, kLongClear},   {kSql, kLongSql},
                                                    {kCommit, kLongCommit}};
  const std::string A = Line(kLongSearch), B = Line(kLongNextRow), C = Line(kLongClear), D = Line(kLongSql),
                    E = Line(kLongCommit);
  struct Case {
    std::vector<int> selection;
    bool bUp, bDown;  // enabled
    int nButton;      // pressed, 0 for none
    Strings order;
    std::vector<int> after;
  };
  const Case cases[] = {
      {{1, 2, 3}, true, true, IDC_MULTIPG_UP, {B, C, D, A, E}, {0, 1, 2}},
      {{1, 2, 3}, true, true, IDC_MULTIPG_DOWN, {A, E, B, C, D}, {2, 3, 4}},
      {{0, 1}, false, true, IDC_MULTIPG_DOWN, {C, A, B, D, E}, {1, 2}},
      {{4}, true, false, IDC_MULTIPG_UP, {A, B, C, E, D}, {3}},
      {{0, 2}, false, false, 0, {A, B, C, D, E}, {0, 2}},
      {{}, false, false, 0, {A, B, C, D, E}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.selection) + " " + std::to_string(c.nButton));
    SetSteps(steps);
    std::vector<CActionBtnAttributes*> records;
    for (int i = 0; i < Rec().GetSubActionCount(); ++i) records.push_back(Rec().GetSubAction(i));
    EXPECT_TRUE(RunOnSteps([&](CCtrlAttributesSheet& sheet, CAttribAdvBtnPg&, CAttribBtnAdvMultiActsPg& page) {
      SelectRows(page, c.selection);
      EXPECT_EQ(bool(Enabled(page, IDC_MULTIPG_UP)), c.bUp);
      EXPECT_EQ(bool(Enabled(page, IDC_MULTIPG_DOWN)), c.bDown);
      if (c.nButton) Click(page, c.nButton);
      EXPECT_EQ(Items(page.m_wndList), c.order);
      EXPECT_EQ(Selected(page.m_wndList), c.after);
      sheet.PressButton(PSBTN_OK);
    }));
    EXPECT_EQ(Texts(Rec().m_params), c.order);
    // Each line's record is the one that had that line.
    const Strings lines = {A, B, C, D, E};
    for (int i = 0; i < Rec().GetSubActionCount(); ++i) {
      const size_t was = size_t(std::find(lines.begin(), lines.end(), c.order[size_t(i)]) - lines.begin());
      EXPECT_EQ(Rec().GetSubAction(i), records[was]) << i;
    }
  }
}

// Whatever the page did, OK or Cancel leaves each record with one owner:
// Cancel keeps the button's steps byte for byte and deletes what was made
// (a step added, then edited: the added record and its edited copy once
// each); OK after deleting every step deletes each record that was listed.
TEST_F(MultiActionsPageTest, OkAndCancelLeaveEveryRecordOneOwner) {
  OpenForm();
  SetSteps({{kSearch, kLongSearch}, {kNextRow, kLongNextRow}});
  const std::vector<BYTE> before = Bytes(*m_button);
  auto addCommit = [] {
    ExpectStepSheet([](CCtrlAttributesSheet& s, CAttribBtnActionPg& action, CAttribAdvBtnPg&) {
      Choose(action, kLongCommit);
      s.PressButton(PSBTN_OK);
    });
  };
  auto editToClear = [] {
    ExpectStepSheet([](CCtrlAttributesSheet& s, CAttribBtnActionPg& action, CAttribAdvBtnPg&) {
      Choose(action, kLongClear);
      s.PressButton(PSBTN_OK);
    });
  };
  EXPECT_FALSE(RunOnSteps([&](CCtrlAttributesSheet& sheet, CAttribAdvBtnPg&, CAttribBtnAdvMultiActsPg& page) {
    addCommit();
    Click(page, IDC_MULTIPG_ADD);
    editToClear();
    Click(page, IDC_MULTIPG_EDIT);  // the added step, selected alone
    EXPECT_EQ(page.m_added.GetSize(), 1) << "the edited copy took the added record's place";
    EXPECT_EQ(page.m_removed.GetSize(), 0);
    SelectRows(page, {0});
    editToClear();
    Click(page, IDC_MULTIPG_EDIT);
    SelectRows(page, {1});
    Click(page, IDC_MULTIPG_DELETE);
    EXPECT_EQ(Items(page.m_wndList), (Strings{Line(kLongClear), Line(kLongClear)}));
    // Leaving the page and coming back keeps the bookkeeping.
    ASSERT_TRUE(sheet.SetActivePage(1));
    ASSERT_TRUE(sheet.SetActivePage(2));
    EXPECT_EQ(Items(page.m_wndList), (Strings{Line(kLongClear), Line(kLongClear)}));
    sheet.PressButton(PSBTN_CANCEL);
  }));
  EXPECT_EQ(Bytes(*m_button), before);
  EXPECT_EQ(StepActions(), (Strings{Loaded(kSearch), Loaded(kNextRow)}));

  // Everything deleted, OK: no step left, none kept elsewhere.
  EXPECT_TRUE(RunOnSteps([&](CCtrlAttributesSheet& sheet, CAttribAdvBtnPg&, CAttribBtnAdvMultiActsPg& page) {
    addCommit();
    Click(page, IDC_MULTIPG_ADD);
    SelectRows(page, {0, 1, 2});
    Click(page, IDC_MULTIPG_DELETE);
    EXPECT_EQ(page.m_wndList.GetCount(), 0);
    EXPECT_EQ(page.m_removed.GetSize(), 3);
    EXPECT_FALSE(Enabled(page, IDC_MULTIPG_DELETE));
    sheet.PressButton(PSBTN_OK);
  }));
  EXPECT_EQ(Rec().GetSubActionCount(), 0);
  EXPECT_TRUE(Rec().m_params.IsEmpty());
}

// Apply hands the steps made so far to the button, in its own sheet and in
// a step's: Cancel afterwards drops only what was done after it, and every
// record keeps one owner.
TEST_F(MultiActionsPageTest, ApplyThenCancelKeepsTheAppliedSteps) {
  OpenForm();
  SetSteps({{kSearch, kLongSearch}});
  EXPECT_TRUE(RunOnSteps([&](CCtrlAttributesSheet& sheet, CAttribAdvBtnPg&, CAttribBtnAdvMultiActsPg& page) {
    // A step applied in its sheet, then changed and cancelled: the step
    // as applied is added.
    ExpectStepSheet([](CCtrlAttributesSheet& s, CAttribBtnActionPg& action, CAttribAdvBtnPg&) {
      Choose(action, kLongCommit);
      s.PressButton(PSBTN_APPLYNOW);
      Choose(action, kLongClear);
      s.PressButton(PSBTN_CANCEL);
    });
    Click(page, IDC_MULTIPG_ADD);
    EXPECT_EQ(Items(page.m_wndList), (Strings{Line(kLongSearch), Line(kLongCommit)}));
    sheet.PressButton(PSBTN_APPLYNOW);
    EXPECT_EQ(StepActions(), (Strings{Loaded(kSearch), Loaded(kCommit)}));
    EXPECT_EQ(page.m_added.GetSize(), 0) << "the applied steps are the button's";
    SelectRows(page, {0});
    Click(page, IDC_MULTIPG_DELETE);
    ExpectStepSheet([](CCtrlAttributesSheet& s, CAttribBtnActionPg& action, CAttribAdvBtnPg&) {
      Choose(action, kLongClear);
      s.PressButton(PSBTN_OK);
    });
    Click(page, IDC_MULTIPG_ADD);
    sheet.PressButton(PSBTN_CANCEL);
  }));
  EXPECT_EQ(StepActions(), (Strings{Loaded(kSearch), Loaded(kCommit)}));
  EXPECT_EQ(Texts(Rec().m_params), (Strings{Line(kLongSearch), Line(kLongCommit)}));
}

// Another action chosen for the button: its steps (a new one too) go to
// the removed list and do not come back as blank lines when the multiple
// action is chosen again; Cancel keeps the button's steps, OK drops them.
TEST_F(MultiActionsPageTest, AnotherActionTakesTheStepsAway) {
  OpenForm();
  SetSteps({{kSearch, kLongSearch}, {kNextRow, kLongNextRow}});
  const std::vector<BYTE> before = Bytes(*m_button);
  auto chooseOther = [](CCtrlAttributesSheet& sheet, CAttribBtnAdvMultiActsPg& page, UINT nLong) {
    ExpectStepSheet([](CCtrlAttributesSheet& s, CAttribBtnActionPg& action, CAttribAdvBtnPg&) {
      Choose(action, kLongCommit);
      s.PressButton(PSBTN_OK);
    });
    Click(page, IDC_MULTIPG_ADD);
    ASSERT_TRUE(sheet.SetActivePage(1));
    Choose(dynamic_cast<CAttribBtnActionPg&>(*sheet.GetPage(1)), nLong);
    EXPECT_EQ(page.m_removed.GetSize(), 3) << "the button's two steps and the one added";
  };
  EXPECT_FALSE(RunOnSteps([&](CCtrlAttributesSheet& sheet, CAttribAdvBtnPg& adv, CAttribBtnAdvMultiActsPg& page) {
    chooseOther(sheet, page, kLongSearch);
    Choose(dynamic_cast<CAttribBtnActionPg&>(*sheet.GetPage(1)), kLongMultiple);
    ASSERT_TRUE(sheet.SetActivePage(2));
    EXPECT_EQ(page.m_wndList.GetCount(), 0) << "no blank lines";
    EXPECT_EQ(adv.m_subActions.GetSize(), 0);
    sheet.PressButton(PSBTN_CANCEL);
  }));
  EXPECT_EQ(Bytes(*m_button), before);
  EXPECT_EQ(StepActions(), (Strings{Loaded(kSearch), Loaded(kNextRow)}));

  EXPECT_TRUE(RunOnSteps([&](CCtrlAttributesSheet& sheet, CAttribAdvBtnPg&, CAttribBtnAdvMultiActsPg& page) {
    chooseOther(sheet, page, kLongClear);
    sheet.PressButton(PSBTN_OK);
  }));
  EXPECT_STREQ(Rec().m_strAction, Loaded(kClear).c_str());
  EXPECT_EQ(Rec().GetSubActionCount(), 0);
  EXPECT_TRUE(Rec().m_params.IsEmpty());
}

// What the developer sees: the steps list beside its buttons.
TEST_F(MultiActionsPageTest, Screenshot) {
  OpenForm();
  SetSteps({{kClear, kLongClear}, {kSearch, kLongSearch}, {kNextRow, kLongNextRow}, {kSql, kLongSql}});
  EXPECT_FALSE(RunOnSteps([&](CCtrlAttributesSheet& sheet, CAttribAdvBtnPg&, CAttribBtnAdvMultiActsPg& page) {
    SelectRows(page, {1, 2});
    sheet.GetFrameQWidget()->grab().save("/tmp/action-multiple.png");
    sheet.PressButton(PSBTN_CANCEL);
  }));
}

}  // namespace multiactionstest
