// The designer view's commands on a demo form, on the offscreen platform:
// a control changed into another kind (its place, size, name, record and
// control id; one undo step; the form consistent after each step), size to
// content, the context menu by selection, the commands whose windows are
// not built yet disabled, the static package's question, user information
// for the profile's default server, and printing to PDF and print preview.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTest>
#include <QTemporaryDir>
#include <QWidget>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <set>

#include "../userapp/forms/CommandState.h"
#include "DesignerFixture.h"
#include "designer/VwListGridObs.h"
#include "formmodel/ComboBoxCtrl.h"
#include "formmodel/FormStore.h"
#include "formmodel/GridCtrl.h"
#include "formmodel/ListBoxCtrl.h"
#include "formmodel/ListExtCtrl.h"
#include "formmodel/PanelAttributes.h"
#include "formmodel/RuleGroup.h"
#include "formmodel/RuleNoBlanksOb.h"
#include "formmodel/TextBoxAttributes.h"
#include "formmodel/TextBoxCtrl.h"
#include "tests/foundations/KoltComponentSupport.h"
#include "foundations/KoltWrappers.h"
#include "kolt/dispatch/KoltRegisterFactories.h"
#include "res/vyr/resource.h"
#include "serverops/KoltConnection.h"
#include "serverops/KoltEnterprise.h"
#include "ui/Dialog.h"
#include "ui/FrameIds.h"
#include "ui/ListBox.h"
#include "ui/Menu.h"
#include "ui/MessageLoop.h"
#include "ui/ModalResponder.h"
#include "ui/PreviewView.h"
#include "velmora/CorvelCtrl.h"
#include "velmora/VelmoraRes.h"
#include "ui/PropertySheet.h"
#include "vyrapp/VyrPropertyDlg.h"
#include "designerwizards/ValidationRulesDlg.h"

namespace vyr_view_commands_test {

using namespace vyrviewtest;
using enginetest::CommandEnabled;

enum Kind { kLabel, kEdit, kMLEdit, kCombo, kListBox, kListCtrl, kGrid };
const char* const kKindNames[] = {"label", "edit", "mledit", "combo", "listbox", "listctrl", "grid"};

CCorvelOb* MakeOb(Kind kind) {
  switch (kind) {
    case kLabel: return new vyr::CVwTextOb;
    case kEdit: { auto* p = new vyr::CVwEdit; p->SetCtrl(new CTextBoxCtrl); return p; }
    case kMLEdit: { auto* p = new vyr::CVwMLEdit; p->SetCtrl(new CTextBoxCtrl); return p; }
    case kCombo: { auto* p = new vyr::CVwCombo; p->SetCtrl(new CComboBoxCtrl); return p; }
    case kListBox: { auto* p = new vyr::CVwListBox; p->SetCtrl(new CListBoxCtrl); return p; }
    case kListCtrl: { auto* p = new vyr::CVwListExtCtrlOb; p->SetCtrl(new CListExtCtrl); return p; }
    case kGrid: { auto* p = new vyr::CVwGridCtrlOb; p->SetCtrl(new CGridCtrl); return p; }
  }
  return nullptr;
}

const CRuntimeClass* ClassOf(Kind kind) {
  switch (kind) {
    case kLabel: return RUNTIME_CLASS(vyr::CVwTextOb);
    case kEdit: return RUNTIME_CLASS(vyr::CVwEdit);
    case kMLEdit: return RUNTIME_CLASS(vyr::CVwMLEdit);
    case kCombo: return RUNTIME_CLASS(vyr::CVwCombo);
    case kListBox: return RUNTIME_CLASS(vyr::CVwListBox);
    case kListCtrl: return RUNTIME_CLASS(vyr::CVwListExtCtrlOb);
    case kGrid: return RUNTIME_CLASS(vyr::CVwGridCtrlOb);
  }
  return nullptr;
}

// What the form must keep after every edit: the library's own state and
// undo stack, and a descriptor of its own for every data control.
void ExpectConsistent(CVyrView& view, const std::string& when) {
  CString why;
  EXPECT_TRUE(view.CheckEditState(why)) << when << ": " << why.GetString();
  std::set<CFormCtrl*> seen;
  for (INT_PTR i = 0; i < view.GetObCount(); ++i) {
    CFormCtrl* ctrl = GetObjectCtrl(view.GetOb(i));
    if (ctrl) {
      EXPECT_TRUE(seen.insert(ctrl).second) << when << ": object " << i << " shares a descriptor";
    }
  }
}

class ViewCommandsTest : public DesignerFixture {
protected:
  // pOb placed on top of the form over rc, with a code name.
  CCorvelOb* Place(CVyrView& view, CCorvelOb* pOb, const CRect& rc, const char* code) {
    pOb->SetRect(rc);
    pOb->SetCode(code, -1);
    view.Add(pOb);
    return pOb;
  }
  static void Send(CWnd& wnd, UINT id) { wnd.SendMessage(WM_COMMAND, id); }
  // The form's archive bytes.
  static std::vector<BYTE> Archive(CVyrDoc& doc) {
    CByteArray bytes;
    doc.StoreArchive(bytes);
    return std::vector<BYTE>(bytes.GetData(), bytes.GetData() + bytes.GetSize());
  }
  // The demo's server and another one, OTHER, from now on: an embedded
  // one, or the test PostgreSQL server.
  void UseTwoServers(bool bPostgres = false, const std::string& moreServers = "") {
    const std::string other = m_config->Dir() + "/other";
    fs::create_directories(other);
    const std::string defs = m_config->Dir() + "/servers.def";
    using koltcomponent::EnvOr;
    const std::string otherDef =
        bPostgres ? "driver = postgres\nlocation = host=" + EnvOr("ORLUND_PG_HOST", "127.0.0.1") +
                        " port=" + EnvOr("ORLUND_PG_PORT", "5432") + " dbname=" + EnvOr("ORLUND_PG_DB", "postgres") +
                        " user=" + EnvOr("ORLUND_PG_USER", "postgres") +
                        " password=" + EnvOr("ORLUND_PG_PASSWORD", "") + "\n"
                  : "driver = sqlite\nlocation = " + other + "\n";
    std::ofstream(defs) << "[server DEMO]\ndriver = sqlite\nlocation = " << DataDir() << "/demo\n\n"
                        << "[server OTHER]\n" << otherDef << moreServers;
    KoltRegisterFactories();
    IAEnterprise root;
    ASSERT_TRUE(root.CreateDispatch("KOLT.Enterprise.4"));
    root.SetServerDefinitionFile(defs.c_str());
  }
  // The profile's default server is OTHER; the form names DEMO. A log-on
  // that was connected ends its unit of work and goes, so that the next
  // request logs on anew; one that was not says nothing.
  void UserInformationOfTheDefaultServer(CVyrView* view);
  static void Press(CDialog& dlg, int id) {
    dlg.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), LPARAM(dlg.GetDlgItem(id)->m_hWnd));
  }
};

TEST_F(ViewCommandsTest, TheFormsServerAndItsCurrentSqlId) {
  UseTwoServers();
  CVyrView* view = Open();
  ASSERT_NE(view, nullptr);
  CVyrDoc* doc = view->GetDocument();
  doc->SetModifiedFlag(FALSE);
  // Cancelled, nothing changes.
  CModalResponder::ExpectDialog(IDD_VYR_SELECT_SERVER, [](CDialog&) {}, IDCANCEL);
  Send(*view, ID_VYR_SET_SERVER);
  EXPECT_STREQ(doc->GetPanelRecord().GetServer(), "DEMO");
  EXPECT_FALSE(doc->IsModified());
  // The dialog starts on the form's server; OTHER is chosen.
  CString preset;
  CModalResponder::ExpectDialog(IDD_VYR_SELECT_SERVER, [&](CDialog& dlg) {
    auto* list = static_cast<CListBox*>(dlg.GetDlgItem(IDC_VYR_SERVER_LIST));
    ASSERT_NE(list, nullptr);
    if (list->GetCurSel() >= 0) list->GetText(list->GetCurSel(), preset);
    list->SetCurSel(list->FindStringExact(-1, "OTHER"));
    Press(dlg, IDOK);
  });
  Send(*view, ID_VYR_SET_SERVER);
  EXPECT_STREQ(preset, "DEMO");
  EXPECT_STREQ(doc->GetPanelRecord().GetServer(), "OTHER");
  ASSERT_NE(doc->GetPanelRecord().GetServerObject(), nullptr);
  EXPECT_STREQ(doc->GetPanelRecord().GetServerObject()->GetName(), "OTHER");
  EXPECT_TRUE(doc->IsModified()) << "the form's server is saved with it";

  // CURRENT SQLID for the form's server, now OTHER.
  CString offered;
  CModalResponder::ExpectDialog(IDD_VYR_SET_SQLID, [&](CDialog& dlg) {
    dlg.GetDlgItemText(IDC_VYR_SQLID_SERVER, offered);
    dlg.SetDlgItemText(IDC_VYR_SQLID_VALUE, "HR");
    Press(dlg, IDOK);
  });
  Send(*view, ID_VYR_VIEW_SET_SQLID);
  EXPECT_STREQ(offered, "OTHER");
  CString sqlid;
  EXPECT_TRUE(m_app->FindServerSqlId("OTHER", sqlid));
  EXPECT_STREQ(sqlid, "HR");
}

// Save to server follows the server the form is given: none on a server
// that keeps no forms, again on one that does.
TEST_F(ViewCommandsTest, SaveToServerFollowsTheServerChosen) {
  UseTwoServers(false, "\n[server NOCAT]\ndriver = sqlite\nlocation = " + m_config->Dir() + "/other\ntype = 15\n");
  CVyrView* view = Open();
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(CommandEnabled(view, ID_VYR_SAVE_TO_SERVER));
  for (const auto& [server, bSaves] : {std::pair{"NOCAT", false}, std::pair{"DEMO", true}}) {
    SCOPED_TRACE(server);
    CModalResponder::ExpectDialog(IDD_VYR_SELECT_SERVER, [server = server](CDialog& dlg) {
      auto* list = static_cast<CListBox*>(dlg.GetDlgItem(IDC_VYR_SERVER_LIST));
      ASSERT_NE(list, nullptr);
      list->SetCurSel(list->FindStringExact(-1, server));
      Press(dlg, IDOK);
    });
    Send(*view, ID_VYR_SET_SERVER);
    EXPECT_STREQ(view->GetDocument()->GetPanelRecord().GetServer(), server);
    EXPECT_EQ(bool(CommandEnabled(view, ID_VYR_SAVE_TO_SERVER)), bSaves);
  }
}

// The form menu's Zoom asks for a percentage within the edit range.
TEST_F(ViewCommandsTest, ZoomFromTheFormMenu) {
  CVyrView* view = Open();
  ASSERT_NE(view, nullptr);
  ASSERT_EQ(view->GetZoom(), 100);
  UINT zoomState = MF_GRAYED;
  CModalResponder::ExpectMenu(ID_CORVEL_ZOOM, [&](HMENU h) {
    zoomState = CMenu::FromHandle(h)->GetMenuState(ID_CORVEL_ZOOM, MF_BYCOMMAND);
  });
  CModalResponder::ExpectDialog(IDD_CORVEL_ZOOM, [](CDialog& dlg) {
    CString shown;
    dlg.GetDlgItemText(IDC_CORVEL_ZOOM_PERCENT, shown);
    EXPECT_STREQ(shown, "100%");
    dlg.SetDlgItemText(IDC_CORVEL_ZOOM_PERCENT, "1000");
    ExpectMessageBox(IDOK, "請輸入 25% 到 400% 之間的縮放比例。");
    Press(dlg, IDOK);
    EXPECT_TRUE(dlg.IsWindowVisible()) << "the dialog stays";
    dlg.SetDlgItemText(IDC_CORVEL_ZOOM_PERCENT, "150%");
    dlg.GetQWidget()->grab().save("/tmp/vyr-zoom-dialog.png");
    Press(dlg, IDOK);
  });
  const CPoint empty = view->DocToClient(CPoint(3000, 3000));
  view->SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(empty.x, empty.y));
  AfxPumpMessages();
  EXPECT_FALSE(zoomState & MF_GRAYED);
  EXPECT_EQ(view->GetZoom(), 150);
  // Cancel keeps the zoom; the form previewed has no zoom to choose.
  CModalResponder::ExpectDialog(IDD_CORVEL_ZOOM, [](CDialog& dlg) { dlg.SetDlgItemText(IDC_CORVEL_ZOOM_PERCENT, "50%"); },
                                IDCANCEL);
  Send(*view, ID_CORVEL_ZOOM);
  EXPECT_EQ(view->GetZoom(), 150);
  view->SetEditMode(FALSE);
  EXPECT_FALSE(CommandEnabled(view, ID_CORVEL_ZOOM));
  view->SetEditMode(TRUE);
}

TEST_F(ViewCommandsTest, ChangeOfKindKeepsPlaceNameAndRecordInOneUndoStep) {
  CVyrView* view = Open();
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(view->IsEditMode());
  const UINT kTo[] = {ID_VYR_TO_COMBOBOX, ID_VYR_TO_EDITBOX, ID_VYR_TO_LISTBOX, ID_VYR_TO_LISTCTRL,
                      ID_VYR_TO_MULTIEDITBOX};
  const Kind kToKind[] = {kCombo, kEdit, kListBox, kListCtrl, kMLEdit};
  // Enabled targets per kind, in the order of kTo; the height each gets
  // from a control 120 units high (0: disabled).
  const struct {
    Kind from;
    int heights[5];
  } cases[] = {
      {kLabel, {0, 0, 0, 0, 0}},
      {kEdit, {120, 0, 120, 120, 120}},
      {kMLEdit, {120, 120, 120, 120, 0}},
      {kCombo, {0, 120, 120, 120, 120}},
      {kListBox, {24, 24, 0, 24, 24}},
      {kListCtrl, {24, 24, 120, 0, 120}},
      {kGrid, {120, 120, 120, 0, 120}},
  };
  for (const auto& c : cases) {
    for (int t = 0; t < 5; ++t) {
      const std::string what = std::string(kKindNames[c.from]) + " -> " + kKindNames[kToKind[t]];
      SCOPED_TRACE(what);
      CCorvelOb* old = Place(*view, MakeOb(c.from), CRect(500, 300, 700, 420), "Changing");
      SetObjectAnchors(old, 1, 2);
      CFormCtrl* oldCtrl = GetObjectCtrl(old);
      if (auto* rec = oldCtrl ? dynamic_cast<CTextBoxAttributes*>(oldCtrl->GetAttributes()) : nullptr)
        rec->m_strValueSource = "明確清單";
      view->Select(old);
      const INT_PTR idx = view->ObToIdx(old);
      EXPECT_EQ(CommandEnabled(view, kTo[t]), c.heights[t] != 0);
      if (c.heights[t] == 0) {
        Send(*view, kTo[t]);  // refused: nothing changes
        EXPECT_EQ(view->GetOb(idx), old);
        view->DeleteObject(idx);
        continue;
      }
      LOGFONT lfOld;
      old->GetFont(&lfOld);
      const int nextId = view->GetNextCtrlId();
      // A rule about the control and the form's first focus on it.
      const LONG oldId = GetObjectCtrlId(old);
      auto* rule = new CRuleNoBlanksOb;
      rule->SetTargetId(int(oldId));
      view->GetDocument()->GetRuleGroup().AddItem(rule);
      CPanelAttributes& panel = view->GetDocument()->GetPanelRecord();
      panel.m_nInitialFocus = oldId;
      const INT_PTR steps = view->UndoStack().GetDoneCount();
      Send(*view, kTo[t]);
      CCorvelOb* made = view->GetOb(idx);
      ASSERT_NE(made, old);
      EXPECT_EQ(made->GetRuntimeClass(), ClassOf(kToKind[t]));
      EXPECT_EQ(made->GetRect(), CRect(500, 300, 700, 300 + c.heights[t]));
      EXPECT_STREQ(made->GetCode(), "Changing");
      LOGFONT lfMade;
      made->GetFont(&lfMade);
      EXPECT_EQ(lfMade.lfHeight, lfOld.lfHeight);
      LONG nHorz = -1, nVert = -1;
      GetObjectAnchors(made, nHorz, nVert);
      EXPECT_EQ(nHorz, c.from == kGrid ? 0 : 1);
      EXPECT_EQ(nVert, c.from == kGrid ? 0 : 2);
      EXPECT_EQ(view->GetSelCount(), 1);
      EXPECT_EQ(view->GetSelOb(0), made);
      CFormCtrl* ctrl = GetObjectCtrl(made);
      ASSERT_NE(ctrl, nullptr);
      EXPECT_EQ(ctrl->GetControlID(), nextId);
      EXPECT_EQ(view->GetNextCtrlId(), nextId + 1);
      auto* rec = dynamic_cast<CTextBoxAttributes*>(ctrl->GetAttributes());
      ASSERT_NE(rec, nullptr);
      EXPECT_STREQ(rec->m_strValueSource, "明確清單") << "the text-box part of the record goes over";
      EXPECT_EQ(view->UndoStack().GetDoneCount(), steps + 1) << "one undo step";
      ExpectConsistent(*view, "after the change");
      // The rule and the first focus follow the control.
      auto ruleTarget = [&] {
        CObArray& items = view->GetDocument()->GetRuleGroup().GetItems();
        return static_cast<CRuleOb*>(items[items.GetSize() - 1])->GetTargetId();
      };
      EXPECT_EQ(ruleTarget(), nextId);
      EXPECT_TRUE(view->HasRules(made));
      EXPECT_EQ(panel.m_nInitialFocus, nextId);
      EXPECT_TRUE(view->GetStrandedRuleTargets().empty());

      ASSERT_TRUE(view->DoEditUndo());
      EXPECT_EQ(view->GetOb(idx)->GetRuntimeClass(), ClassOf(c.from));
      EXPECT_EQ(view->GetOb(idx)->GetRect(), CRect(500, 300, 700, 420));
      EXPECT_EQ(ruleTarget(), oldId);
      EXPECT_EQ(view->GetDocument()->GetPanelRecord().m_nInitialFocus, oldId);
      EXPECT_TRUE(view->HasRules(view->GetOb(idx)));
      ExpectConsistent(*view, "after undo");
      ASSERT_TRUE(view->DoEditRedo());
      EXPECT_EQ(view->GetOb(idx)->GetRuntimeClass(), ClassOf(kToKind[t]));
      EXPECT_EQ(view->GetOb(idx)->GetRect().Height(), c.heights[t]);
      EXPECT_EQ(GetObjectCtrlId(view->GetOb(idx)), nextId);
      EXPECT_EQ(ruleTarget(), nextId);
      ExpectConsistent(*view, "after redo");
      view->GetDocument()->GetRuleGroup().DeleteItems();
      view->DeleteObject(idx);
    }
  }
}

TEST_F(ViewCommandsTest, SizeToContentFitsTheObjectsWithTenUnitsToSpare) {
  CVyrView* view = Open();
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(CommandEnabled(view, ID_VYR_SIZE_TO_CONTENT));
  // A line drawn right to left and bottom to top still counts by its edges.
  Place(*view, new vyr::CVwLineOb, CRect(2000, 1500, 1700, 1400), "Farthest");
  view->GetDocument()->SetModifiedFlag(FALSE);
  Send(*view, ID_VYR_SIZE_TO_CONTENT);
  CCorvelFrameOb* frameOb = view->GetFrameOb();
  ASSERT_NE(frameOb, nullptr);
  EXPECT_EQ(frameOb->m_nWidth, 2010);
  EXPECT_EQ(frameOb->m_nHeight, 1510);
  EXPECT_TRUE(view->GetDocument()->IsModified()) << "the new size is the form's, to be saved";
  EXPECT_EQ(view->GetContentSize(), CSize(2010, 1510));
}

// Every edit of the form itself is one undo step, as edits of its objects
// are: the property dialog's, size to content, the background colour with
// nothing selected, Set server, the form properties sheet and the rules.
// Undone one by one, each gives the form's archive back as it was before
// it; redone, as it was after (so undoing an earlier edit never brings
// back a colour or a size a later one set without a step).
TEST_F(ViewCommandsTest, EachEditOfTheFormIsOneUndoStep) {
  UseTwoServers();
  CVyrView* view = Open();
  ASSERT_NE(view, nullptr);
  CVyrDoc* doc = view->GetDocument();
  auto archive = [doc] { return Archive(*doc); };
  Place(*view, new vyr::CVwLineOb, CRect(1200, 900, 1300, 950), "Farthest");
  view->Deselect();
  // Labels lay their text out as they are painted.
  view->RedrawWindow();
  AfxPumpMessages();
  const struct {
    const char* what;
    std::function<void()> edit;
  } edits[] = {
      {"the property dialog", [&] {
         Send(*view, ID_CORVEL_CONTENTS);
         AfxPumpMessages();
         auto* dlg = dynamic_cast<CVyrPropertyDlg*>(view->GetPropDlg());
         ASSERT_TRUE(dlg && dlg->IsFormShown());
         const INT_PTR row = dlg->FindRow(IDP_CORVEL_BACKCOLOR);
         ASSERT_GE(row, 0);
         dlg->SetCurRow(row);
         dlg->SetItemValue(row, "&H00FF0000&");
         EXPECT_TRUE(dlg->DoApply());
         view->ClosePropDlg();
       }},
      {"size to content", [&] { Send(*view, ID_VYR_SIZE_TO_CONTENT); }},
      {"the background colour", [&] { view->ApplyBackColor(RGB(10, 200, 30)); }},
      {"set server", [&] {
         CModalResponder::ExpectDialog(IDD_VYR_SELECT_SERVER, [&](CDialog& dlg) {
           auto* list = static_cast<CListBox*>(dlg.GetDlgItem(IDC_VYR_SERVER_LIST));
           list->SetCurSel(list->FindStringExact(-1, "OTHER"));
           Press(dlg, IDOK);
         });
         Send(*view, ID_VYR_SET_SERVER);
       }},
      {"the form properties sheet", [&] {
         CModalResponder::ExpectDialog(0, [&](CDialog& first) {
           auto* sheet = dynamic_cast<CPropertySheet*>(first.GetParent());
           ASSERT_NE(sheet, nullptr);
           sheet->SetActivePage(3);
           sheet->GetActivePage()->SetDlgItemText(IDC_VYR_GENERAL_COMMIT, "9");
           sheet->PressButton(PSBTN_OK);
         }, IDCANCEL);
         Send(*view, ID_VYR_PROPERTIES);
       }},
      {"the rules", [&] {
         CModalResponder::ExpectDialog(IDD_VALIDATION_RULES, [&](CDialog& dlg) {
           Press(dlg, IDC_RULESDLG_NEW_GROUP);
           Press(dlg, IDOK);
         }, IDCANCEL);
         Send(*view, ID_VYR_FORM_RULES);
       }},
  };
  std::vector<std::vector<BYTE>> states{archive()};
  for (const auto& e : edits) {
    SCOPED_TRACE(e.what);
    const INT_PTR nDone = view->UndoStack().GetDoneCount();
    doc->SetModifiedFlag(FALSE);
    e.edit();
    EXPECT_EQ(CModalResponder::Pending(), 0);
    EXPECT_EQ(view->UndoStack().GetDoneCount(), nDone + 1) << "one step";
    EXPECT_TRUE(doc->IsModified());
    states.push_back(archive());
    EXPECT_NE(states.back(), states[states.size() - 2]);
    ExpectConsistent(*view, e.what);
  }
  EXPECT_STREQ(doc->GetPanelRecord().GetServer(), "OTHER");
  for (size_t i = std::size(edits); i > 0; --i) {
    SCOPED_TRACE(edits[i - 1].what);
    ASSERT_TRUE(view->DoEditUndo());
    EXPECT_EQ(archive(), states[i - 1]) << "undone";
    ExpectConsistent(*view, "undone");
  }
  EXPECT_STREQ(doc->GetPanelRecord().GetServer(), "DEMO");
  ASSERT_NE(doc->GetPanelRecord().GetServerObject(), nullptr);
  EXPECT_STREQ(doc->GetPanelRecord().GetServerObject()->GetName(), "DEMO");
  for (size_t i = 1; i <= std::size(edits); ++i) {
    SCOPED_TRACE(edits[i - 1].what);
    ASSERT_TRUE(view->DoEditRedo());
    EXPECT_EQ(archive(), states[i]) << "redone";
  }
  EXPECT_STREQ(doc->GetPanelRecord().GetServerObject()->GetName(), "OTHER");
}

TEST_F(ViewCommandsTest, ContextMenuFollowsTheSelection) {
  CVyrView* view = Open();
  ASSERT_NE(view, nullptr);
  CCorvelOb* a = Place(*view, MakeOb(kEdit), CRect(600, 40, 700, 64), "EditA");
  CCorvelOb* b = Place(*view, MakeOb(kEdit), CRect(600, 80, 700, 104), "EditB");
  view->Deselect();
  EXPECT_EQ(view->GetContextMenuId(), UINT(IDR_VYR_MENU_FORM));
  view->Select(a);
  EXPECT_EQ(view->GetContextMenuId(), UINT(IDR_VYR_MENU_OBJECT));
  view->Select(b, TRUE);
  EXPECT_EQ(view->GetContextMenuId(), UINT(IDR_VYR_MENU_LAYOUT));

  // A right click on an object not selected picks it and shows the
  // object's menu, its commands enabled as the form allows.
  view->Deselect();
  std::vector<UINT> ids;
  UINT copyState = MF_GRAYED, propState = 0, layoutState = 0;
  CModalResponder::ExpectMenu(0, [&](HMENU h) {
    CMenu* menu = CMenu::FromHandle(h);
    for (int i = 0; i < menu->GetMenuItemCount(); ++i) ids.push_back(menu->GetMenuItemID(i));
    copyState = menu->GetMenuState(ID_EDIT_COPY, MF_BYCOMMAND);
    propState = menu->GetMenuState(ID_VYR_PROPERTIES, MF_BYCOMMAND);
  });
  const CPoint onA = view->DocToClient(CRect(600, 40, 700, 64)).CenterPoint();
  view->SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(onA.x, onA.y));
  EXPECT_EQ(view->GetSelCount(), 1);
  EXPECT_EQ(view->GetSelOb(0), a);
  EXPECT_NE(std::find(ids.begin(), ids.end(), UINT(ID_EDIT_CLEAR)), ids.end());
  EXPECT_FALSE(copyState & MF_GRAYED);
  EXPECT_FALSE(propState & MF_GRAYED) << "a control's attributes sheet opens from its menu";

  // A hidden object is picked by a right click as by a left one, and its
  // menu is shown.
  view->Deselect();
  a->SetVisibleEx(0L);
  ids.clear();
  CModalResponder::ExpectMenu(0, [&](HMENU h) {
    CMenu* menu = CMenu::FromHandle(h);
    for (int i = 0; i < menu->GetMenuItemCount(); ++i) ids.push_back(menu->GetMenuItemID(i));
  });
  view->SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(onA.x, onA.y));
  EXPECT_EQ(view->GetSelCount(), 1);
  EXPECT_EQ(view->GetSelOb(0), a);
  EXPECT_NE(std::find(ids.begin(), ids.end(), UINT(ID_EDIT_CLEAR)), ids.end()) << "the object's menu";
  a->SetVisibleEx(1L);
  view->Select(a);

  // Both selected: the layout menu, its commands in sub-menus enabled as
  // they apply; the one chosen works on the selection as one undo step.
  view->Select(b, TRUE);
  ids.clear();
  UINT alignState = MF_GRAYED, distributeState = 0, tabState = 0;
  CModalResponder::ExpectMenu(ID_CORVEL_ALIGN_TOP, [&](HMENU h) {
    CMenu* menu = CMenu::FromHandle(h);
    for (int i = 0; i < menu->GetMenuItemCount(); ++i) {
      ids.push_back(menu->GetMenuItemID(i));
      if (CMenu* sub = menu->GetSubMenu(i)) {
        for (int k = 0; k < sub->GetMenuItemCount(); ++k) ids.push_back(sub->GetMenuItemID(k));
      }
    }
    layoutState = menu->GetMenuState(ID_CORVEL_GROUP, MF_BYCOMMAND);
    alignState = menu->GetMenuState(ID_CORVEL_ALIGN_LEFT, MF_BYCOMMAND);
    distributeState = menu->GetMenuState(ID_CORVEL_DISTRIBUTE_ACROSS, MF_BYCOMMAND);
    tabState = menu->GetMenuState(ID_CORVEL_TAB_ORDER, MF_BYCOMMAND);
  });
  const INT_PTR nDone = view->UndoStack().GetDoneCount();
  view->SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(onA.x, onA.y));
  AfxPumpMessages();
  EXPECT_EQ(view->GetSelCount(), 2) << "a click on a selected object keeps the selection";
  for (UINT id : {UINT(ID_CORVEL_BRING_TO_FRONT), UINT(ID_CORVEL_GROUP), UINT(ID_CORVEL_ALIGN_CENTRE_Y), UINT(ID_CORVEL_SPACE_V_NONE),
                  UINT(ID_CORVEL_CENTRE_HORZ), UINT(ID_CORVEL_SAME_SIZE)})
    EXPECT_NE(std::find(ids.begin(), ids.end(), id), ids.end()) << id;
  EXPECT_FALSE(layoutState & MF_GRAYED);
  EXPECT_FALSE(alignState & MF_GRAYED);
  EXPECT_TRUE(distributeState & MF_GRAYED) << "distribution needs three";
  EXPECT_EQ(tabState, UINT(-1)) << "the tab order is the form's menu's";
  EXPECT_EQ(b->GetRect(), CRect(600, 40, 700, 64)) << "aligned to the primary object";
  EXPECT_EQ(view->UndoStack().GetDoneCount(), nDone + 1);

  // Empty space: the form's menu; a chosen command runs on the view.
  ids.clear();
  const BOOL grid = view->IsGridOn();
  CModalResponder::ExpectMenu(ID_CORVEL_GRID, [&](HMENU h) {
    CMenu* menu = CMenu::FromHandle(h);
    for (int i = 0; i < menu->GetMenuItemCount(); ++i) ids.push_back(menu->GetMenuItemID(i));
  });
  const CPoint empty = view->DocToClient(CPoint(3000, 3000));
  view->SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(empty.x, empty.y));
  EXPECT_EQ(view->GetSelCount(), 0);
  EXPECT_NE(std::find(ids.begin(), ids.end(), UINT(ID_CORVEL_PREVIEW)), ids.end());
  EXPECT_NE(std::find(ids.begin(), ids.end(), UINT(ID_CORVEL_TAB_ORDER)), ids.end());
  EXPECT_NE(std::find(ids.begin(), ids.end(), UINT(ID_EDIT_PASTE)), ids.end());
  AfxPumpMessages();
  EXPECT_NE(view->IsGridOn(), grid) << "the grid command reached the view";
}

TEST_F(ViewCommandsTest, CommandsFollowEditModeAndWhatTheProgramHas) {
  CVyrView* view = Open();
  ASSERT_NE(view, nullptr);
  CVyrDoc* doc = view->GetDocument();
  const struct {
    UINT id;
    BOOL enabled;
  } cases[] = {
      {ID_VYR_RUN_FORM, TRUE},          {ID_VYR_PROPERTIES, TRUE},    {ID_VYR_FORM_RULES, TRUE},
      {ID_VYR_SET_SERVER, TRUE},        {ID_VYR_SET_USER_INFO, TRUE}, {ID_VYR_VIEW_SET_SQLID, TRUE},
      {ID_VYR_SIZE_TO_CONTENT, TRUE},   {ID_FILE_PRINT_PREVIEW, TRUE}, {ID_FILE_SAVE, TRUE},
      {ID_VYR_SAVE_TO_SERVER, TRUE},
  };
  for (const auto& c : cases) EXPECT_EQ(CommandEnabled(view, c.id), c.enabled) << c.id;
  // A server without a form catalog takes no forms.
  doc->GetPanelRecord().m_bSaveToServer = FALSE;
  EXPECT_FALSE(CommandEnabled(view, ID_VYR_SAVE_TO_SERVER));
  doc->GetPanelRecord().m_bSaveToServer = TRUE;
  // Previewed, the form neither runs nor saves.
  view->SetEditMode(FALSE);
  for (UINT id : {ID_VYR_RUN_FORM, ID_VYR_SET_SERVER, ID_FILE_SAVE, ID_VYR_SAVE_TO_SERVER})
    EXPECT_FALSE(CommandEnabled(view, id)) << id;
  EXPECT_TRUE(CommandEnabled(view, ID_VYR_VIEW_SET_SQLID));
  view->SetEditMode(TRUE);

  // A double-click on an object that is no control says so (a label edits
  // its text instead); on a control of a form bound to its package it asks
  // for the revert first.
  CCorvelOb* frameOb = Place(*view, new vyr::CVwRectOb, CRect(600, 40, 700, 64), "Frame");
  CCorvelOb* edit = Place(*view, MakeOb(kEdit), CRect(600, 80, 700, 104), "Edit");
  doc->GetPanelRecord().m_bStaticPackage = 1;
  view->Select(frameOb);
  ExpectMessageBox(IDOK, "此類型的控制項沒有 Quenzel 屬性");
  CPoint pt = view->DocToClient(frameOb->GetRect()).CenterPoint();
  view->SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(pt.x, pt.y));
  EXPECT_EQ(PendingMessageBoxes(), 0u);
  view->Select(edit);
  pt = view->DocToClient(edit->GetRect()).CenterPoint();
  ExpectMessageBox(IDCANCEL, "您必須回復資料包以供動態使用");
  view->SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(pt.x, pt.y));
  EXPECT_EQ(PendingMessageBoxes(), 0u);
  EXPECT_EQ(doc->GetPanelRecord().m_bStaticPackage, 1) << "a cancelled revert opens no sheet";
}

TEST_F(ViewCommandsTest, StaticPackageQuestion) {
  CVyrView* view = Open();
  ASSERT_NE(view, nullptr);
  CVyrDoc* doc = view->GetDocument();
  const struct {
    LONG flag;
    int answer;  // 0: no question
    BOOL result;
    LONG flagAfter;
    bool refusal;  // 33094 follows
  } cases[] = {
      {0, 0, TRUE, 0, false},
      {1, IDYES, TRUE, 0, false},
      {1, IDNO, FALSE, 1, true},
      {1, IDCANCEL, FALSE, 1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    doc->GetPanelRecord().m_bStaticPackage = c.flag;
    doc->SetModifiedFlag(FALSE);
    if (c.answer) ExpectMessageBox(c.answer, "您必須回復資料包以供動態使用");
    if (c.refusal) ExpectMessageBox(IDOK, "如果表單使用靜態 SQL，您不能變更屬性");
    EXPECT_EQ(view->ConfirmStaticRevert(), c.result);
    EXPECT_EQ(PendingMessageBoxes(), 0u);
    EXPECT_EQ(doc->GetPanelRecord().m_bStaticPackage, c.flagAfter);
    EXPECT_EQ(doc->IsModified() != FALSE, c.answer == IDYES) << "a revert is a change to save";
  }
}

// Deleting objects of a form bound to its package asks for the revert on
// the first one: the revert and the deletion are one undo step after the
// steps before, which undo brings back whole (bound, its sections, the
// objects) and redo takes again.
TEST_F(ViewCommandsTest, ABoundFormsDeletionWithItsRevertIsOneUndoStep) {
  CVyrView* view = Open();
  ASSERT_NE(view, nullptr);
  CVyrDoc* doc = view->GetDocument();
  auto archive = [doc] { return Archive(*doc); };
  CCorvelOb* first = Place(*view, MakeOb(kEdit), CRect(600, 40, 700, 64), "Gone1");
  CCorvelOb* second = Place(*view, MakeOb(kEdit), CRect(600, 80, 700, 104), "Gone2");
  CCorvelOb* list = Place(*view, MakeOb(kCombo), CRect(600, 120, 700, 144), "Bound");
  for (CCorvelOb* pOb : {first, second, list}) GetObjectCtrl(pOb)->SetControlID(view->TakeNextCtrlId());
  auto* record = dynamic_cast<CTextBoxAttributes*>(GetObjectCtrl(list)->GetAttributes());
  ASSERT_NE(record, nullptr);
  // As a bind leaves it: the list's section, the package in the panel.
  record->m_nOptionalValue = 100;
  record->m_bOptionalValuePresent = 1;
  CPanelAttributes& panel = doc->GetPanelRecord();
  panel.m_bStaticPackage = CPanelAttributes::kSectionsAsUsed;
  panel.m_strPackageCollection = "FORMS";
  panel.m_strPackageName = "EMPFORM";
  view->RedrawWindow();
  AfxPumpMessages();
  Send(*view, ID_VYR_SIZE_TO_CONTENT);
  const INT_PTR nDone = view->UndoStack().GetDoneCount();
  ASSERT_GE(nDone, 1);
  const std::vector<BYTE> before = archive();

  view->Select(first);
  view->Select(second, TRUE);
  ExpectMessageBox(IDYES, "您必須回復資料包以供動態使用");
  EXPECT_TRUE(view->DoEditClear());
  EXPECT_EQ(PendingMessageBoxes(), 0u);
  EXPECT_EQ(panel.m_bStaticPackage, 0);
  EXPECT_EQ(view->UndoStack().GetDoneCount(), nDone + 1);
  ExpectConsistent(*view, "deleted");
  const std::vector<BYTE> after = archive();
  ASSERT_TRUE(view->DoEditUndo());
  EXPECT_EQ(archive(), before);
  EXPECT_EQ(panel.m_bStaticPackage, CPanelAttributes::kSectionsAsUsed);
  EXPECT_STREQ(panel.m_strPackageName, "EMPFORM");
  ExpectConsistent(*view, "undone");
  ASSERT_TRUE(view->DoEditUndo()) << "the size to content before";
  ASSERT_TRUE(view->DoEditRedo());
  ASSERT_TRUE(view->DoEditRedo());
  EXPECT_EQ(archive(), after);
  EXPECT_EQ(panel.m_bStaticPackage, 0);
}

// A paste or a change of kind in a form bound to its package changes what
// its statements read and write, as a deletion does: each asks for the
// revert first, and a paste with its revert is one undo step. A pasted list
// never keeps the sections of the package it was copied from.
TEST_F(ViewCommandsTest, ABoundFormsPasteAndChangeOfKindAskForTheRevert) {
  CVyrView* view = Open();
  ASSERT_NE(view, nullptr);
  CVyrDoc* doc = view->GetDocument();
  CCorvelOb* list = Place(*view, MakeOb(kCombo), CRect(600, 120, 700, 144), "Bound");
  CCorvelOb* edit = Place(*view, MakeOb(kEdit), CRect(600, 160, 700, 184), "Plain");
  for (CCorvelOb* pOb : {list, edit}) GetObjectCtrl(pOb)->SetControlID(view->TakeNextCtrlId());
  auto* record = dynamic_cast<CTextBoxAttributes*>(GetObjectCtrl(list)->GetAttributes());
  ASSERT_NE(record, nullptr);
  record->m_nOptionalValue = 100;
  record->m_bOptionalValuePresent = 1;
  CPanelAttributes& panel = doc->GetPanelRecord();
  panel.m_bStaticPackage = CPanelAttributes::kSectionsAsUsed;
  panel.m_strPackageCollection = "FORMS";
  panel.m_strPackageName = "EMPFORM";
  view->Select(list);
  ASSERT_TRUE(view->DoEditCopy());
  const INT_PTR nObjects = view->GetObCount(), nDone = view->UndoStack().GetDoneCount();

  // Cancel: nothing is pasted and the form stays bound.
  ExpectMessageBox(IDCANCEL, "您必須回復資料包以供動態使用");
  EXPECT_FALSE(view->DoEditPaste());
  EXPECT_EQ(view->GetObCount(), nObjects);
  EXPECT_EQ(panel.m_bStaticPackage, CPanelAttributes::kSectionsAsUsed);
  // The change of kind asks too.
  view->Select(edit);
  ExpectMessageBox(IDCANCEL, "您必須回復資料包以供動態使用");
  Send(*view, ID_VYR_TO_COMBOBOX);
  EXPECT_EQ(view->GetOb(view->ObToIdx(edit)), edit) << "the kind stays";
  EXPECT_EQ(PendingMessageBoxes(), 0u);
  EXPECT_EQ(view->UndoStack().GetDoneCount(), nDone);

  // Yes: the form goes dynamic and the copy comes in, in one step; the copy
  // has no section of its own.
  ExpectMessageBox(IDYES, "您必須回復資料包以供動態使用");
  EXPECT_TRUE(view->DoEditPaste());
  EXPECT_EQ(PendingMessageBoxes(), 0u);
  EXPECT_EQ(view->GetObCount(), nObjects + 1);
  EXPECT_EQ(panel.m_bStaticPackage, 0);
  EXPECT_EQ(view->UndoStack().GetDoneCount(), nDone + 1);
  auto* pasted = dynamic_cast<CTextBoxAttributes*>(GetObjectCtrl(view->GetOb(nObjects))->GetAttributes());
  ASSERT_NE(pasted, nullptr);
  EXPECT_EQ(pasted->m_nOptionalValue, -1);
  EXPECT_EQ(pasted->m_bOptionalValuePresent, 0);
  ExpectConsistent(*view, "pasted");
  ASSERT_TRUE(view->DoEditUndo());
  EXPECT_EQ(view->GetObCount(), nObjects);
  EXPECT_EQ(panel.m_bStaticPackage, CPanelAttributes::kSectionsAsUsed);
  EXPECT_STREQ(panel.m_strPackageName, "EMPFORM");
  ExpectConsistent(*view, "undone");

  // Into a dynamic form a copy comes without a question, and without the
  // section of the package it came from.
  panel.m_bStaticPackage = 0;
  EXPECT_TRUE(view->DoEditPaste());
  EXPECT_EQ(PendingMessageBoxes(), 0u);
  pasted = dynamic_cast<CTextBoxAttributes*>(GetObjectCtrl(view->GetOb(nObjects))->GetAttributes());
  ASSERT_NE(pasted, nullptr);
  EXPECT_EQ(pasted->m_nOptionalValue, -1);
}

// Save on server says where the form lives, which no undo takes back: an
// edit made before the save and undone after it leaves the owner and name
// the form was stored under last, so the next Save on server offers them
// and replaces that stored form, not the one stored before.
TEST_F(ViewCommandsTest, UndoAfterSaveOnServerKeepsTheNameTheFormWasStoredUnder) {
  ASSERT_NE(OwnDemoServer(Engine::Sqlite), nullptr);
  CVyrView* view = Open();
  ASSERT_NE(view, nullptr);
  CVyrDoc* doc = view->GetDocument();
  CPanelAttributes& panel = doc->GetPanelRecord();
  const CString owner = panel.GetOwner();
  // The save dialog offers `offered`; the form is stored as `typed` (the
  // offered name when null), replacing the stored form of that name.
  const auto saveOnServer = [&](const std::string& offered, const char* typed, bool replace) {
    CModalResponder::ExpectDialog(IDD_VYR_SAVE_TO_SERVER, [&](CDialog& d) {
      CString name;
      d.GetDlgItemText(IDC_VYR_FORM_NAME, name);
      EXPECT_EQ(std::string(name.GetString()), offered);
      if (typed) d.SetDlgItemText(IDC_VYR_FORM_NAME, typed);
      d.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), LPARAM(d.GetDlgItem(IDOK)->m_hWnd));
    }, IDCANCEL);
    const std::string stored = typed ? typed : offered;
    if (replace) ExpectMessageBox(IDYES, stored);
    ExpectMessageBox(IDOK, stored);
    doc->OnCmdMsg(CVyrDoc::kIdFileSaveOnServer, 0, nullptr, nullptr);
    EXPECT_EQ(CModalResponder::Pending(), 0);
    EXPECT_EQ(PendingMessageBoxes(), 0u);
  };
  const auto stored = [&](const char* name) {
    CByteArray data;
    LONG kind = 0;
    BOOL found = FALSE;
    CKoltConnection* conn = m_app->GetServerConnection("DEMO", TRUE);
    IAServer srv;
    srv.AttachDispatch(m_app->GetEnterprise()->m_dispatch.Servers(COleVariant("DEMO")));
    CFormStore store(srv, conn->m_dispatch, 0, FALSE);
    EXPECT_TRUE(store.LoadForm(owner, name, data, kind, found)) << name;
    store.Rollback();
    return std::string(reinterpret_cast<const char*>(data.GetData()), size_t(data.GetSize()));
  };

  saveOnServer(panel.GetName().GetString(), "UNDOFIRST", false);
  const std::string first = stored("UNDOFIRST");
  ASSERT_FALSE(first.empty());
  // An edit that keeps the panel: the form properties' commit scope.
  const LONG nScope = panel.m_nCommitScope;
  CModalResponder::ExpectDialog(0, [&](CDialog& page) {
    auto* sheet = dynamic_cast<CPropertySheet*>(page.GetParent());
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(sheet->SetActivePage(sheet->GetPageCount() - 1));
    sheet->GetActivePage()->SetDlgItemText(IDC_VYR_GENERAL_COMMIT, "7");
    sheet->PressButton(PSBTN_OK);
  }, IDCANCEL);
  view->EditFormProperties();
  ASSERT_EQ(panel.m_nCommitScope, 7);
  saveOnServer("UNDOFIRST", "UNDOSECOND", false);

  ASSERT_TRUE(view->DoEditUndo());
  EXPECT_EQ(panel.m_nCommitScope, nScope);
  EXPECT_EQ(panel.GetOwner(), owner);
  EXPECT_EQ(panel.GetName(), CString("UNDOSECOND"));
  saveOnServer("UNDOSECOND", nullptr, true);
  EXPECT_EQ(stored("UNDOFIRST"), first) << "the form stored before stays as it was";
  ASSERT_TRUE(view->DoEditRedo());
  EXPECT_EQ(panel.m_nCommitScope, 7);
  EXPECT_EQ(panel.GetName(), CString("UNDOSECOND"));
  ExpectConsistent(*view, "redone");
}

// Every command of the designer's menus and bars is in print preview what
// the form's view allows outside it, but for the preview's own (no
// preview of the preview) and the switch to the form's run mode; Save on
// server chosen there stores the form with all its objects.
TEST_F(ViewCommandsTest, CommandsInPrintPreviewAreTheFormsViews) {
  ASSERT_NE(OwnDemoServer(Engine::Sqlite), nullptr);
  CVyrView* view = Open();
  ASSERT_NE(view, nullptr);
  CVyrDoc* doc = view->GetDocument();
  auto& main = *dynamic_cast<CFrameWnd*>(m_app->m_pMainWnd);
  const std::map<UINT, bool> outside = enginetest::ShownCommandStates(main);
  EXPECT_GT(outside.size(), 60u) << "the form's menus and the bars";
  EXPECT_TRUE(outside.at(ID_VYR_SAVE_TO_SERVER));
  Send(*view, ID_FILE_PRINT_PREVIEW);
  CPreviewView* preview = CPreviewView::OfFrame(view->GetParentFrame());
  ASSERT_NE(preview, nullptr);
  const std::map<UINT, bool> inside = enginetest::ShownCommandStates(main);
  const std::set<UINT> heldBack = {ID_FILE_PRINT_PREVIEW, ID_CORVEL_PREVIEW};
  for (const auto& [id, enabled] : outside) {
    ASSERT_TRUE(inside.count(id)) << "command " << id << " is gone in preview";
    EXPECT_EQ(inside.at(id), heldBack.count(id) ? false : enabled)
        << "command " << id << " in preview (outside: " << enabled << ")";
  }
  EXPECT_EQ(inside.size(), outside.size());

  const CString owner = doc->GetPanelRecord().GetOwner();
  CModalResponder::ExpectDialog(IDD_VYR_SAVE_TO_SERVER, [&](CDialog& d) {
    d.SetDlgItemText(IDC_VYR_FORM_NAME, "PREVIEWED");
    d.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), LPARAM(d.GetDlgItem(IDOK)->m_hWnd));
  }, IDCANCEL);
  ExpectMessageBox(IDOK, "已儲存表單");
  main.SendMessage(WM_COMMAND, ID_VYR_SAVE_TO_SERVER);
  EXPECT_EQ(CModalResponder::Pending(), 0);
  EXPECT_EQ(CPreviewView::OfFrame(view->GetParentFrame()), preview) << "still in preview";
  CByteArray data;
  LONG kind = 0;
  BOOL found = FALSE;
  IAServer srv;
  srv.AttachDispatch(m_app->GetEnterprise()->m_dispatch.Servers(COleVariant("DEMO")));
  CFormStore store(srv, m_app->GetServerConnection("DEMO", TRUE)->m_dispatch, 0, FALSE);
  ASSERT_TRUE(store.LoadForm(owner, "PREVIEWED", data, kind, found));
  EXPECT_EQ(std::vector<BYTE>(data.GetData(), data.GetData() + data.GetSize()), Archive(*doc));
  CVyrDoc stored;
  ASSERT_TRUE(stored.LoadArchive(data.GetData(), size_t(data.GetSize())));
  EXPECT_EQ(stored.GetObCount(), doc->GetObCount());
  EXPECT_GT(stored.GetObCount(), 10);
  preview->SendMessage(WM_COMMAND, AFX_ID_PREVIEW_CLOSE);
  AfxPumpMessages();
}

// The states a user takes into File > Print Preview: objects selected in
// a form changed and not saved, a label's text being typed in place, and
// the form in its own preview (run mode) with a value typed into a field.
// In print preview each command is what the form's view gives it in that
// state (typing in place ends as the view's other commands end it, with
// the text kept), and the Edit commands the run form greys, sent there,
// change nothing: the typed value stays as typed, the objects all there.
TEST_F(ViewCommandsTest, CommandsInPrintPreviewFollowTheStateTheFormIsIn) {
  CVyrView* view = Open();
  ASSERT_NE(view, nullptr);
  CVyrDoc* doc = view->GetDocument();
  auto& main = *dynamic_cast<CFrameWnd*>(m_app->m_pMainWnd);
  CCorvelOb* label = nullptr;
  CCorvelOb* edit = nullptr;
  for (INT_PTR i = 0; i < view->GetObCount(); ++i) {
    CCorvelOb* ob = view->GetOb(i);
    if (!label && dynamic_cast<vyr::CVwTextOb*>(ob) && !ob->GetText().IsEmpty()) label = ob;
    if (!edit && dynamic_cast<vyr::CVwEdit*>(ob)) edit = ob;
  }
  ASSERT_NE(label, nullptr);
  ASSERT_NE(edit, nullptr);
  const std::set<UINT> heldBack = {ID_FILE_PRINT_PREVIEW, ID_CORVEL_PREVIEW};
  // The preview of the form in the state given: its commands against those
  // of the form's view (before it, or once typing in place has ended); the
  // commands sent in preview.
  const auto previewed = [&](const char* state, bool endsTyping, std::initializer_list<UINT> sent) {
    SCOPED_TRACE(state);
    const std::map<UINT, bool> before = enginetest::ShownCommandStates(main);
    Send(*view, ID_FILE_PRINT_PREVIEW);
    CPreviewView* preview = CPreviewView::OfFrame(view->GetParentFrame());
    ASSERT_NE(preview, nullptr);
    const std::map<UINT, bool> inside = enginetest::ShownCommandStates(main);
    for (const UINT id : sent) Send(main, id);
    AfxPumpMessages();
    ASSERT_EQ(CPreviewView::OfFrame(view->GetParentFrame()), preview) << "the preview went";
    preview->SendMessage(WM_COMMAND, AFX_ID_PREVIEW_CLOSE);
    AfxPumpMessages();
    ASSERT_EQ(CPreviewView::OfFrame(view->GetParentFrame()), nullptr);
    const std::map<UINT, bool> form = endsTyping ? enginetest::ShownCommandStates(main) : before;
    for (const auto& [id, enabled] : form) {
      ASSERT_TRUE(inside.count(id)) << "command " << id << " is gone in preview";
      EXPECT_EQ(inside.at(id), heldBack.count(id) ? false : enabled)
          << "command " << id << " in preview (the form's view: " << enabled << ")";
    }
    EXPECT_EQ(inside.size(), form.size());
  };

  view->Select(label);
  view->Select(edit, TRUE);
  doc->SetModifiedFlag(TRUE);
  const INT_PTR nObs = view->GetObCount();
  previewed("two objects selected, the form not saved", false, {});
  EXPECT_EQ(view->GetObCount(), nObs);
  EXPECT_TRUE(view->IsSelected(label) && view->IsSelected(edit));
  EXPECT_TRUE(doc->IsModified());

  view->Select(label);
  const INT_PTR nDone = view->UndoStack().GetDoneCount();
  ASSERT_TRUE(view->BeginTextEdit(label));
  CEdit* box = view->GetTextEditWnd();
  ASSERT_NE(box, nullptr);
  box->SetFocus();
  box->SetWindowText("預覽中");
  box->SetSel(0, -1);
  AfxPumpMessages();
  previewed("a label's text typed in place", true, {});
  EXPECT_FALSE(box->IsWindowVisible()) << "still typing in place behind the preview";
  EXPECT_STREQ(label->GetText(), "預覽中");
  EXPECT_EQ(view->UndoStack().GetDoneCount(), nDone + 1) << "the text typed is one undo step";
  EXPECT_EQ(view->GetObCount(), nObs);

  view->SetEditMode(FALSE);
  AfxPumpMessages();
  auto* field = dynamic_cast<CCorvelCtrl*>(edit);
  ASSERT_TRUE(field && field->GetCtrlWnd());
  field->GetCtrlWnd()->SetFocus();
  field->GetCtrlWnd()->SetWindowText("typed");
  field->GetCtrlWnd()->SendMessage(EM_SETSEL, 0, -1);
  AfxPumpMessages();
  previewed("the form run with a value typed", false, {ID_EDIT_CLEAR, ID_EDIT_CUT, ID_EDIT_PASTE, ID_EDIT_UNDO});
  CString typed;
  field->GetCtrlWnd()->GetWindowText(typed);
  EXPECT_STREQ(typed, "typed");
  EXPECT_EQ(view->GetObCount(), nObs);
  EXPECT_FALSE(view->IsEditMode());
  view->SetEditMode(TRUE);
}

// Save on server through the designer's own dialog and host: the form
// takes the names typed only once it is stored under them. A replace
// declined or a store the catalog refuses leaves a file form as it was:
// its names (which the next Save on server offers again), Run on its file,
// and closing it with Yes saves the file; the stored form of the name typed
// stays as it was.
TEST_F(ViewCommandsTest, ARefusedSaveOnServerLeavesTheFormAsItWas) {
  DemoServer* server = OwnDemoServer(Engine::Sqlite);
  ASSERT_NE(server, nullptr);
  CVyrView* view = Open();
  ASSERT_NE(view, nullptr);
  CVyrDoc* doc = view->GetDocument();
  CPanelAttributes& panel = doc->GetPanelRecord();
  const CString owner = panel.GetOwner(), name = panel.GetName(), title = doc->GetTitle();
  const CString run = view->MakeRunCommand();
  ASSERT_NE(run.Find("/IFormFile:"), -1) << run.GetString();
  ASSERT_FALSE(doc->IsServerForm());
  const auto stored = [&](const char* form) {
    return server->Query("SELECT COALESCE(SUM(LENGTH(DATA)), 0) || '/' || COUNT(*) FROM KOLT.FORMS WHERE OWNER = '" +
                         std::string(owner.GetString()) + "' AND NAME = '" + form + "'");
  };
  const std::string deptemp = stored("DEPTEMP");
  ASSERT_NE(deptemp, "0/0");
  // The catalog refuses a form named REFUSED.
  ASSERT_EQ(server->Query("CREATE TRIGGER KOLT.REFUSE_NAME BEFORE INSERT ON FORMS WHEN NEW.NAME = 'REFUSED' BEGIN "
                          "SELECT RAISE(ABORT, 'refused'); END"),
            "");
  // Save on server, the name typed over the one offered (which must be the
  // form's own).
  const auto saveAs = [&](const char* typed) {
    CString offered;
    CModalResponder::ExpectDialog(IDD_VYR_SAVE_TO_SERVER, [&](CDialog& d) {
      d.GetDlgItemText(IDC_VYR_FORM_NAME, offered);
      d.SetDlgItemText(IDC_VYR_FORM_NAME, typed);
      d.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), LPARAM(d.GetDlgItem(IDOK)->m_hWnd));
    }, IDCANCEL);
    Send(*m_app->m_pMainWnd, ID_VYR_SAVE_TO_SERVER);
    EXPECT_EQ(CModalResponder::Pending(), 0);
    EXPECT_EQ(PendingMessageBoxes(), 0u);
    EXPECT_EQ(offered, name) << "offered after a save as " << typed;
  };
  const auto expectAsBefore = [&](const char* after) {
    SCOPED_TRACE(after);
    EXPECT_EQ(panel.GetOwner(), owner);
    EXPECT_EQ(panel.GetName(), name);
    EXPECT_FALSE(doc->IsServerForm());
    EXPECT_EQ(doc->GetTitle(), title);
    EXPECT_EQ(view->MakeRunCommand(), run);
    EXPECT_EQ(stored("DEPTEMP"), deptemp);
  };
  doc->SetModifiedFlag(TRUE);
  ExpectMessageBox(IDNO, "DEPTEMP 已經存在");
  saveAs("DEPTEMP");
  expectAsBefore("the replace declined");
  ExpectMessageBox(IDOK, "refused");
  ExpectMessageBox(IDOK, "在伺服器上儲存文件時發生錯誤。");
  saveAs("REFUSED");
  expectAsBefore("the store refused");
  EXPECT_EQ(stored("REFUSED"), "0/0");
  // Once more, so that the offer after a refused store is seen too.
  ExpectMessageBox(IDNO, "DEPTEMP 已經存在");
  saveAs("DEPTEMP");
  expectAsBefore("declined again");

  // Closing asks about the file; Yes saves it and opens no server dialog.
  const fs::path file(doc->GetPathName().GetString());
  const auto before = fs::last_write_time(file);
  ExpectMessageBox(IDYES, file.string());
  EXPECT_TRUE(doc->SaveModified());
  EXPECT_GT(fs::last_write_time(file), before);
  EXPECT_FALSE(doc->IsModified());
}

// The Delete key deletes the selected controls where the form has the
// focus, as one undo step, as Edit > Delete does, whose item shows the key;
// in a text typed in place it deletes a character of the text instead.
TEST_F(ViewCommandsTest, TheDeleteKeyDeletesTheSelection) {
  CVyrView* view = Open();
  ASSERT_NE(view, nullptr);
  CCorvelOb* edit = Place(*view, MakeOb(kEdit), CRect(600, 40, 700, 64), "EditA");
  GetObjectCtrl(edit)->SetControlID(view->TakeNextCtrlId());
  CCorvelOb* label = Place(*view, MakeOb(kLabel), CRect(600, 80, 700, 104), "LabelB");
  label->SetText("Text");
  view->RedrawWindow();
  AfxPumpMessages();
  const INT_PTR nObs = view->GetObCount(), nDone = view->UndoStack().GetDoneCount();
  view->Select(edit);
  view->SetFocus();
  QTest::keyClick(view->GetQWidget(), Qt::Key_Delete);
  AfxPumpMessages();
  EXPECT_EQ(view->GetObCount(), nObs - 1);
  EXPECT_EQ(view->GetObByCode("EditA"), nullptr);
  EXPECT_EQ(view->UndoStack().GetDoneCount(), nDone + 1);
  ExpectConsistent(*view, "deleted by the key");
  // Nothing selected: nothing goes.
  QTest::keyClick(view->GetQWidget(), Qt::Key_Delete);
  AfxPumpMessages();
  EXPECT_EQ(view->GetObCount(), nObs - 1);

  view->Select(label);
  ASSERT_TRUE(view->BeginTextEdit(label));
  CEdit* box = view->GetTextEditWnd();
  ASSERT_NE(box, nullptr);
  box->SetFocus();
  box->SetSel(0, 0);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
  AfxPumpMessages();
  CString typed;
  box->GetWindowText(typed);
  EXPECT_STREQ(typed, "ext");
  view->EndTextEdit(TRUE);
  EXPECT_NE(view->GetObByCode("LabelB"), nullptr);
  EXPECT_STREQ(label->GetText(), "ext");

  CMenu menu;
  ASSERT_TRUE(menu.LoadMenu(IDR_VYR_FORM));
  CMenu* pEdit = menu.GetSubMenu(1);
  ASSERT_NE(pEdit, nullptr);
  CString item;
  pEdit->GetMenuString(ID_EDIT_CLEAR, item, MF_BYCOMMAND);
  EXPECT_STREQ(item, "刪除(&D)\tDel");
}

TEST_F(ViewCommandsTest, UserInformationIsTheDefaultServersEvenWhenTheFormNamesAnother) {
  UseTwoServers();
  CVyrView* view = Open();
  ASSERT_NE(view, nullptr);
  UserInformationOfTheDefaultServer(view);
}

TEST_F(ViewCommandsTest, UserInformationOfAPostgresDefaultServer) {
  if (!koltcomponent::PostgresAvailable()) GTEST_SKIP() << "no test PostgreSQL server";
  UseTwoServers(true);
  CVyrView* view = Open();
  ASSERT_NE(view, nullptr);
  UserInformationOfTheDefaultServer(view);
}

void ViewCommandsTest::UserInformationOfTheDefaultServer(CVyrView* view) {
  ASSERT_STREQ(view->GetDocument()->GetPanelRecord().GetServer(), "DEMO");
  m_app->WriteProfileString("Options", "DefaultServer", "OTHER");
  CKoltConnection* otherConn = m_app->GetServerConnection("OTHER", TRUE);
  ASSERT_NE(otherConn, nullptr);
  ASSERT_TRUE(otherConn->m_dispatch.GetIsConnected());
  CKoltConnection* demoConn = m_app->GetServerConnection("DEMO", FALSE);
  ASSERT_NE(demoConn, nullptr);
  const CString demoUser = demoConn->m_dispatch.GetUserId();

  std::string askedFor;
  KoltGetWindowHooks().userInformation = [&](long, KoltUserInformation& info) {
    askedFor = info.server;
    info.userId = "bob";
    info.password = "secret";
    return true;
  };
  Send(*view, ID_VYR_SET_USER_INFO);
  EXPECT_EQ(askedFor, "OTHER");
  EXPECT_STREQ(otherConn->m_dispatch.GetUserId(), "bob");
  EXPECT_FALSE(otherConn->m_dispatch.GetIsConnected()) << "the next request logs on anew";
  EXPECT_STREQ(demoConn->m_dispatch.GetUserId(), demoUser) << "the form's server is left alone";
  EXPECT_TRUE(otherConn->m_error.m_strError.IsEmpty());
  // Not connected, the new log-on simply waits for the next request.
  Send(*view, ID_VYR_SET_USER_INFO);
  EXPECT_FALSE(otherConn->m_dispatch.GetIsConnected());
  EXPECT_EQ(PendingMessageBoxes(), 0u);
}

// Page n's picture as pdftoppm draws it (96 dots per inch: a unit a pixel).
int DarkIn(const QImage& image, const QRect& r) {
  int n = 0;
  const QRect clipped = r.intersected(image.rect());
  for (int y = clipped.top(); y <= clipped.bottom(); ++y)
    for (int x = clipped.left(); x <= clipped.right(); ++x) n += qGray(image.pixel(x, y)) < 100;
  return n;
}

// Where pictures are kept for a person to look at.
QString ShotDir() { return qEnvironmentVariable("ORLUND_SCREENSHOT_DIR"); }

TEST_F(ViewCommandsTest, ATwoPageFormPrintsToPdfAndPreviews) {
  CVyrView* view = Open();
  ASSERT_NE(view, nullptr);
  CVyrDoc* doc = view->GetDocument();
  auto* last = new vyr::CVwTextOb;
  last->SetText("第二頁：以上為員工資料");
  Place(*view, last, CRect(16, 1320, 376, 1342), "SecondPage");
  doc->GetViewOb()->m_nHeight = 1400;
  for (INT_PTR i = 0; i + 1 < view->GetObCount(); ++i)
    ASSERT_LT(view->GetOb(i)->GetRect().bottom, 1000) << "the demo form fits its first page";

  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString pdf = dir.filePath("form.pdf");
  CModalResponder::ExpectCommonDialog("print", [&](CCommonDialogRequest& r) {
    r.chosen = {CString(pdf.toStdString().c_str())};
    return TRUE;
  });
  Send(*view, ID_FILE_PRINT);
  ASSERT_TRUE(QFile::exists(pdf));
  QProcess render;
  render.start("pdftoppm", {"-r", "96", "-png", pdf, dir.filePath("page")});
  ASSERT_TRUE(render.waitForFinished(60000)) << "pdftoppm (poppler-utils) is needed";
  ASSERT_EQ(render.exitCode(), 0);
  const QStringList pages = QDir(dir.path()).entryList({"page*.png"}, QDir::Files, QDir::Name);
  ASSERT_EQ(pages.size(), 2);
  const QImage first(dir.filePath(pages[0])), second(dir.filePath(pages[1]));
  EXPECT_GT(DarkIn(first, first.rect()), 200) << "the form's controls";
  // Page 2 holds only the last line, 1320 - 1000 + 10 units down its
  // printable area (whose margin is less than 40 units).
  EXPECT_GT(DarkIn(second, QRect(0, 330, second.width(), 60)), 20);
  EXPECT_EQ(DarkIn(second, QRect(0, 0, second.width(), 330)), 0);
  EXPECT_EQ(DarkIn(second, QRect(0, 400, second.width(), second.height() - 400)), 0);
  if (!ShotDir().isEmpty()) {
    first.save(ShotDir() + "/vyr-printed-page-1.png");
    second.save(ShotDir() + "/vyr-printed-page-2.png");
  }

  // The preview: the frame in preview while it shows, maximised and given
  // back.
  CFrameWnd* frame = view->GetParentFrame();
  frame->ShowWindow(SW_RESTORE);
  AfxPumpMessages();
  ASSERT_FALSE(frame->IsZoomed());
  Send(*view, ID_FILE_PRINT_PREVIEW);
  auto* preview = dynamic_cast<CPreviewView*>(frame->GetActiveView());
  ASSERT_NE(preview, nullptr);
  EXPECT_EQ(CPreviewView::OfFrame(frame), preview);
  EXPECT_TRUE(frame->IsZoomed());
  EXPECT_TRUE(preview->HasPage(2));
  EXPECT_FALSE(preview->HasPage(3));
  const QImage page2 = preview->RenderPage(2, 1240);
  EXPECT_GT(DarkIn(page2, page2.rect()), 20);
  if (!ShotDir().isEmpty()) {
    preview->RenderPage(1, 1240).save(ShotDir() + "/vyr-preview-page-1.png");
    AfxPumpMessages();
    if (QWidget* w = m_app->m_pMainWnd->GetQWidget()) w->window()->grab().save(ShotDir() + "/vyr-preview-window.png");
  }
  preview->SendMessage(WM_COMMAND, AFX_ID_PREVIEW_CLOSE);
  AfxPumpMessages();
  EXPECT_EQ(CPreviewView::OfFrame(frame), nullptr);
  EXPECT_EQ(frame->GetActiveView(), view);
  EXPECT_FALSE(frame->IsZoomed());
  frame->ShowWindow(SW_MINIMIZE);
  EXPECT_FALSE(CommandEnabled(view, ID_FILE_PRINT_PREVIEW));
  frame->ShowWindow(SW_RESTORE);
}


// The designer prints what the user program prints: labels of every width
// whole, one across each break, ones past the sheet's width and the form's
// height, portrait and landscape, each once on some page of the PDF.
TEST_F(ViewCommandsTest, EveryLabelPrintsWholeOnSomePageInEitherOrientation) {
  CVyrView* view = Open();
  ASSERT_NE(view, nullptr);
  struct Label {
    CRect rc;
    const char* text;
  };
  const Label labels[] = {
      {CRect(16, 400, 216, 422), "FIRSTPAGE"},
      {CRect(16, 430, 216, 452), "HELLO WORLD"},
      {CRect(16, 460, 276, 482), "部門預算 Budget total"},
      {CRect(300, 400, 600, 422), "第二頁：以上為員工資料"},
      {CRect(300, 430, 600, 452), "WWW MMM 1234567890"},
      {CRect(16, 700, 216, 722), "NEARBOTTOM"},
      {CRect(100, 980, 300, 1030), "ACROSSFIRST"},
      {CRect(16, 1985, 216, 2015), "ACROSSSECOND"},
      {CRect(820, 300, 980, 322), "FARRIGHT"},
      {CRect(16, 2600, 216, 2622), "FARDOWN"},
  };
  int n = 0;
  for (const Label& l : labels) {
    auto* ob = new vyr::CVwTextOb;
    ob->SetText(l.text);
    Place(*view, ob, l.rc, ("Printed" + std::to_string(++n)).c_str());
  }
  view->GetDocument()->GetViewOb()->m_nHeight = 2100;
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  for (const short orientation : {short(1), short(2)}) {
    SCOPED_TRACE(orientation == 2 ? "landscape" : "portrait");
    m_app->m_nPrinterOrientation = orientation;
    const QString pdf = dir.filePath(orientation == 2 ? "landscape.pdf" : "portrait.pdf");
    CModalResponder::ExpectCommonDialog("print", [&](CCommonDialogRequest& r) {
      r.chosen = {CString(pdf.toStdString().c_str())};
      return TRUE;
    });
    Send(*view, ID_FILE_PRINT);
    QProcess text;
    text.start("pdftotext", {"-layout", pdf, "-"});
    ASSERT_TRUE(text.waitForFinished(60000)) << "pdftotext (poppler-utils) is needed";
    const QString printed = QString::fromUtf8(text.readAllStandardOutput());
    for (const Label& l : labels)
      EXPECT_EQ(printed.count(QString::fromUtf8(l.text)), 1) << l.text << " in:\n" << printed.toStdString();
  }
  m_app->m_nPrinterOrientation = 1;
}

TEST_F(ViewCommandsTest, TabOrderPickedOnTheFormIsTheOrderOfItsPreview) {
  CVyrView* view = Open();
  ASSERT_NE(view, nullptr);
  Place(*view, MakeOb(kEdit), CRect(600, 40, 700, 64), "EditA");
  Place(*view, MakeOb(kEdit), CRect(600, 80, 700, 104), "EditB");
  Place(*view, MakeOb(kEdit), CRect(600, 120, 700, 144), "EditC");
  auto code = [&](CCorvelOb* p) { return p ? std::string(p->GetCode()) : std::string("-"); };
  auto click = [&](const char* name) {
    const CPoint pt = view->DocToClient(view->GetObByCode(name)->GetRect()).CenterPoint();
    view->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(pt.x, pt.y));
    view->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(pt.x, pt.y));
  };
  // The form's context menu starts the mode; C, A, B are picked, Escape ends it.
  view->Deselect();
  CModalResponder::ExpectMenu(ID_CORVEL_TAB_ORDER);
  const CPoint empty = view->DocToClient(CPoint(3000, 3000));
  view->SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(empty.x, empty.y));
  AfxPumpMessages();
  ASSERT_TRUE(view->IsTabOrderMode());
  for (const char* name : {"EditC", "EditA"}) click(name);
  // A double click picks, and opens nothing.
  const CPoint onB = view->DocToClient(view->GetObByCode("EditB")->GetRect()).CenterPoint();
  view->SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(onB.x, onB.y));
  EXPECT_EQ(view->GetTabOrderPickCount(), 3);
  view->SendMessage(WM_KEYDOWN, VK_ESCAPE, 0);
  EXPECT_FALSE(view->IsTabOrderMode());
  ExpectConsistent(*view, "after the tab order");
  EXPECT_TRUE(view->GetDocument()->IsModified());
  // Preview: Tab goes from C to A to B.
  AfxGetMainWnd()->SendMessage(WM_COMMAND, ID_CORVEL_PREVIEW);
  AfxPumpMessages();
  ASSERT_FALSE(view->IsEditMode());
  ASSERT_TRUE(view->ReassignFocus(view->ObToIdx(view->GetObByCode("EditC")), 0));
  EXPECT_EQ(code(view->ObFromCtrlWnd(CWnd::GetFocus())), "EditC");
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_EQ(code(view->ObFromCtrlWnd(CWnd::GetFocus())), "EditA");
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_EQ(code(view->ObFromCtrlWnd(CWnd::GetFocus())), "EditB");
  AfxGetMainWnd()->SendMessage(WM_COMMAND, ID_CORVEL_PREVIEW);
  AfxPumpMessages();
  EXPECT_TRUE(view->IsEditMode());
  // One undo step gives the order back.
  Send(*view, ID_EDIT_UNDO);
  ExpectConsistent(*view, "after undo");
  const INT_PTR a = view->ObToIdx(view->GetObByCode("EditA")), b = view->ObToIdx(view->GetObByCode("EditB")),
                c = view->ObToIdx(view->GetObByCode("EditC"));
  EXPECT_LT(a, b);
  EXPECT_LT(b, c);
}

}  // namespace vyr_view_commands_test
