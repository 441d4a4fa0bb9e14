// The form wizard run by the designer's command through to the form it
// makes: the choices on the pages become the new form's table, bound edits
// and buttons in a window of its own; Cancel on the way makes nothing.
#include <algorithm>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "commonui/FormActionRows.h"
#include "commonui/ListHelpers.h"
#include "designer/VwObs.h"
#include "designerwizards/FormWizard.h"
#include "designerwizards/WizActionsPg.h"
#include "designerwizards/WizColumnsPg.h"
#include "designerwizards/WizServerPg.h"
#include "designerwizards/WizTablePg.h"
#include "formmodel/ActionBtnCtrl.h"
#include "formmodel/FormModelHost.h"
#include "formmodel/FormObjectCtrl.h"
#include "formmodel/PanelAttributes.h"
#include "formmodel/Table.h"
#include "formmodel/TextBoxCtrl.h"
#include "velmora/CorvelCode.h"
#include "tests/designerwizards/MigrateFixture.h"

namespace formwizgentest {

using migratetest::MigrateFixture;
namespace fs = std::filesystem;

class FormWizardGenerateTest : public MigrateFixture {
protected:
  static void Pump(vyr::CFormWizard& w, int nButton) {
    w.PressButton(nButton);
    AfxPumpMessages();
  }

  // From the server page to the columns of a table of the demo's HR.
  static void ToTableColumns(vyr::CFormWizard& w, const char* pszTable = "DEPARTMENT") {
    ASSERT_GE(w.m_pServerPg->m_list.SelectString(-1, "DEMO"), 0);
    Pump(w, PSBTN_NEXT);
    ASSERT_EQ(w.GetActiveIndex(), 1);
    vyr::CWizTablePg& table = *w.m_pTablePg;
    table.SetDlgItemText(IDC_FORMWIZ_OWNER, "HR");
    table.SetDlgItemText(IDC_FORMWIZ_NAME, pszTable);
    table.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_FORMWIZ_SEARCH, BN_CLICKED),
                      LPARAM(table.GetDlgItem(IDC_FORMWIZ_SEARCH)->m_hWnd));
    ASSERT_EQ(table.m_list.GetItemCount(), 1);
    Pump(w, PSBTN_NEXT);
    ASSERT_EQ(w.GetActiveIndex(), 2);
  }

  std::vector<CVyrDoc*> NewDocs(const std::vector<CVyrDoc*>& before) {
    std::vector<CVyrDoc*> added;
    for (CVyrDoc* doc : Docs())
      if (std::find(before.begin(), before.end(), doc) == before.end()) added.push_back(doc);
    return added;
  }
};

// Every column but the third and the default actions plus the first one
// left unticked: the new form holds exactly those, in the wizard's order.
TEST_F(FormWizardGenerateTest, TheChoicesBecomeTheNewForm) {
  ASSERT_NE(Open("EMPFORM.vyr"), nullptr);
  const std::vector<CVyrDoc*> before = Docs();
  constexpr int kDroppedColumn = 2, kExtraAction = 2;
  std::vector<std::string> columns;
  bool bFinished = false;
  CModalResponder::ExpectDialog(IDD_FORMWIZ_SERVER, [&](CDialog& page) {
    auto* pSheet = dynamic_cast<vyr::CFormWizard*>(page.GetParent());
    ASSERT_NE(pSheet, nullptr);
    vyr::CFormWizard& w = *pSheet;
    ToTableColumns(w);
    if (HasFatalFailure()) return;
    CListCtrl& list = w.m_pColumnsPg->m_list;
    for (int i = 0; i < list.GetItemCount(); ++i) columns.push_back(list.GetItemText(i, 0).GetString());
    ASSERT_GT(columns.size(), size_t(kDroppedColumn + 1));
    SetListItemCheck(list, kDroppedColumn, 0);
    Pump(w, PSBTN_NEXT);
    ASSERT_EQ(w.GetActiveIndex(), 3);
    CListCtrl& actions = w.m_pActionsPg->m_list;
    ASSERT_EQ(GetListItemCheck(actions, kExtraAction), 0);
    SetListItemCheck(actions, kExtraAction, 1);
    Pump(w, PSBTN_FINISH);
    bFinished = true;
  }, IDCANCEL);
  m_app->OnFileFormWizard();
  AfxPumpMessages();
  ASSERT_TRUE(bFinished);

  const std::vector<CVyrDoc*> added = NewDocs(before);
  ASSERT_EQ(added.size(), 1u);
  CVyrDoc* doc = added[0];
  POSITION pos = doc->GetFirstViewPosition();
  auto* view = pos ? dynamic_cast<CVyrView*>(doc->GetNextView(pos)) : nullptr;
  ASSERT_NE(view, nullptr);
  ASSERT_NE(view->GetParentFrame(), nullptr);
  EXPECT_TRUE(view->GetParentFrame()->IsWindowVisible());

  CPanelAttributes& panel = doc->GetPanelRecord();
  ASSERT_EQ(panel.GetTableCount(), 1);
  CTable* pTable = panel.GetPrimaryTable();
  ASSERT_NE(pTable, nullptr);
  EXPECT_TRUE(pTable->IsPrimary());
  EXPECT_STREQ(pTable->GetOwner(), "HR");
  EXPECT_STREQ(pTable->GetName(), "DEPARTMENT");
  EXPECT_STREQ(panel.GetServer(), "DEMO");

  // A caption and a bound edit per chosen column, a row each in order.
  int nChosen = 0, lastTop = -1;
  for (int c = 0; c < int(columns.size()); ++c) {
    SCOPED_TRACE(columns[size_t(c)]);
    CCorvelOb* label = view->GetObByCode(("lbl" + columns[size_t(c)]).c_str());
    CCorvelOb* edit = view->GetObByCode(("edt" + columns[size_t(c)]).c_str());
    if (c == kDroppedColumn) {
      EXPECT_EQ(label, nullptr);
      EXPECT_EQ(edit, nullptr);
      continue;
    }
    ++nChosen;
    ASSERT_NE(dynamic_cast<vyr::CVwTextOb*>(label), nullptr);
    ASSERT_NE(dynamic_cast<vyr::CVwEdit*>(edit), nullptr);
    EXPECT_EQ(std::string(label->GetText()), columns[size_t(c)] + ":");
    EXPECT_EQ(label->GetRect().top, edit->GetRect().top);
    EXPECT_GT(label->GetRect().top, lastTop);
    lastTop = label->GetRect().top;
    auto* pCtrl = dynamic_cast<CTextBoxCtrl*>(GetObjectCtrl(edit));
    ASSERT_NE(pCtrl, nullptr);
    EXPECT_EQ(pCtrl->GetRecord().m_binding, (CColumnBinding{0, c}));
  }

  // A button per chosen action, its caption the action's name.
  int nActions = 0;
  for (int a = 0; a < int(std::size(kFormActionRows)); ++a) {
    if (!kFormActionRows[a].bChecked && a != kExtraAction) continue;
    ++nActions;
    const CString caption = FormModelHost().GetCaption(kFormActionRows[a].nAction);
    SCOPED_TRACE(caption.GetString());
    CCorvelOb* button = view->GetObByCode("btn" + caption);
    ASSERT_NE(button, nullptr);
    EXPECT_STREQ(button->GetText(), caption);
    auto* pAction = dynamic_cast<CActionBtnCtrl*>(GetObjectCtrl(button));
    ASSERT_NE(pAction, nullptr);
    EXPECT_STREQ(pAction->GetRecord().m_strAction, caption);
  }
  // The title besides.
  EXPECT_EQ(view->GetObCount(), 1 + 2 * nChosen + nActions);
}

// Every generated name goes through the form's set of names: a column
// TABLENAME beside the title lblTableName, and columns whose names differ
// only after a ':', give names that differ in more than letter case. Each
// edit is named after its whole column name, as its label is, a ':' (which
// a reference to a control takes for its column's) made an '_'; quotes the
// caption shows stay. The form is stored at once, with no question about
// repeated names.
TEST_F(FormWizardGenerateTest, GeneratedNamesNeverRepeat) {
  ASSERT_NE(Open("EMPFORM.vyr"), nullptr);
  Exec("DEMO", "CREATE TABLE HR.NAMES (TABLENAME VARCHAR(20), \"A:1\" INTEGER, \"A:2\" INTEGER, A INTEGER, "
               "\"A:B\" INTEGER)");
  const std::vector<CVyrDoc*> before = Docs();
  CModalResponder::ExpectDialog(IDD_FORMWIZ_SERVER, [&](CDialog& page) {
    vyr::CFormWizard& w = *dynamic_cast<vyr::CFormWizard*>(page.GetParent());
    ToTableColumns(w, "NAMES");
    if (HasFatalFailure()) return;
    Pump(w, PSBTN_NEXT);
    Pump(w, PSBTN_FINISH);
  }, IDCANCEL);
  m_app->OnFileFormWizard();
  AfxPumpMessages();
  const std::vector<CVyrDoc*> added = NewDocs(before);
  ASSERT_EQ(added.size(), 1u);
  CVyrDoc* doc = added[0];
  std::set<std::string> keys;
  for (INT_PTR i = 0; i < doc->GetObCount(); ++i) {
    const CString code = doc->GetOb(i)->GetCode();
    EXPECT_TRUE(keys.insert(CorvelCodeKey(code).GetString()).second) << code.GetString() << " repeats";
    EXPECT_EQ(code.Find(':'), -1) << code.GetString();
  }
  EXPECT_NE(doc->GetObByCode("lblTableName"), nullptr);
  int nColumn = 0;
  for (const char* name : {"TABLENAME", "\"A_1\"", "\"A_2\"", "A", "\"A_B\""}) {
    SCOPED_TRACE(name);
    CCorvelOb* edit = doc->GetObByCode((std::string("edt") + name).c_str());
    ASSERT_NE(edit, nullptr);
    EXPECT_STREQ(edit->GetCode(), (std::string("edt") + name).c_str());
    auto* pCtrl = dynamic_cast<CTextBoxCtrl*>(GetObjectCtrl(edit));
    ASSERT_NE(pCtrl, nullptr);
    EXPECT_EQ(pCtrl->GetRecord().m_binding, (CColumnBinding{0, nColumn++}));
  }
  const fs::path file = fs::path(m_config->Dir()) / "Names.vyr";
  EXPECT_TRUE(doc->OnSaveDocument(file.c_str()));
  EXPECT_TRUE(fs::exists(file));
}

// Cancel on the columns page: no form is made (the sheet would end with
// Finish if Cancel left it open).
TEST_F(FormWizardGenerateTest, CancelMidwayMakesNoForm) {
  ASSERT_NE(Open("EMPFORM.vyr"), nullptr);
  const std::vector<CVyrDoc*> before = Docs();
  bool bCancelled = false;
  CModalResponder::ExpectDialog(IDD_FORMWIZ_SERVER, [&](CDialog& page) {
    auto* pSheet = dynamic_cast<vyr::CFormWizard*>(page.GetParent());
    ASSERT_NE(pSheet, nullptr);
    ToTableColumns(*pSheet);
    if (HasFatalFailure()) return;
    Pump(*pSheet, PSBTN_CANCEL);
    bCancelled = true;
  }, ID_WIZFINISH);
  m_app->OnFileFormWizard();
  AfxPumpMessages();
  EXPECT_TRUE(bCancelled);
  EXPECT_EQ(Docs(), before);
}

}  // namespace formwizgentest
