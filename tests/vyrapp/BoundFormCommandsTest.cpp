// Every command the designer enables, in a form bound to its package, with
// nothing, a data control, a list, a label or everything selected and a
// control on the clipboard: whatever a command changes of what the bound
// statements read and write (which controls there are, their kinds, their
// columns, what they take part in, their lists' sections), it changes only
// after the question to revert, so the form is then dynamic. Answered No or
// Cancel, the form stays bound and its statements' part as it was; answered
// Yes, the form is dynamic or that part is still as it was.
#include <QTest>

#include <algorithm>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "../userapp/forms/CommandState.h"
#include "DesignerFixture.h"
#include "formmodel/CtrlAttributes.h"
#include "formmodel/PanelAttributes.h"
#include "formmodel/Table.h"
#include "formmodel/TextBoxAttributes.h"
#include "res/vyr/resource.h"
#include "ui/FrameIds.h"
#include "ui/MessageLoop.h"
#include "ui/ModalResponder.h"
#include "velmora/VelmoraRes.h"
#include "win32/MessageBoxResponder.h"

namespace bound_form_commands_test {

using namespace vyrviewtest;
using enginetest::CommandEnabled;

class BoundFormCommandsTest : public DesignerFixture {
protected:
  // What the bound statements are made from: each control's class, id,
  // columns, the statements it takes part in and its list's section; the
  // panel's tables.
  static std::string StatementPart(CVyrView& view) {
    std::vector<std::string> lines;
    CPanelAttributes& panel = view.GetDocument()->GetPanelRecord();
    for (int t = 0; t < panel.GetTableCount(); ++t)
      if (CTable* pTable = panel.GetTableAt(t)) lines.push_back("table " + std::string(pTable->GetName().GetString()));
    for (INT_PTR i = 0; i < view.GetObCount(); ++i) {
      CCorvelOb* pOb = view.GetOb(i);
      std::ostringstream out;
      out << pOb->GetRuntimeClass()->m_lpszClassName;
      CFormCtrl* pCtrl = GetObjectCtrl(pOb);
      const CCtrlAttributes* a = pCtrl ? pCtrl->GetAttributes() : nullptr;
      if (a) {
        out << " #" << pCtrl->GetControlID();
        for (int n = 0; n < a->GetBindingPlaceCount(); ++n) {
          const CColumnBinding b = a->GetBindingPlace(n);
          out << " " << b.nTableIndex << "." << b.nColumnIndex;
        }
        out << " ignore " << a->IsIgnoredOnSelect() << a->IsIgnoredOnInsert() << a->IsIgnoredOnDelete()
            << a->IsIgnoredOnUpdateSet() << a->IsIgnoredOnUpdateWhere() << " replace " << a->GetReplaceValueCount()
            << " default " << a->GetDefaultValue().GetString();
        if (auto* t = dynamic_cast<const CTextBoxAttributes*>(a))
          out << " section " << t->m_nOptionalValue << "/" << t->m_bOptionalValuePresent;
      }
      lines.push_back(out.str());
    }
    // The order of the objects (their stacking) is not the statements'.
    std::sort(lines.begin(), lines.end());
    std::string all;
    for (const std::string& l : lines) all += l + "\n";
    return all;
  }
  static std::vector<BYTE> Archive(CVyrView& view) {
    CByteArray bytes;
    view.GetDocument()->StoreArchive(bytes);
    return {bytes.GetData(), bytes.GetData() + bytes.GetSize()};
  }
  static void Bind(CVyrView& view) {
    CPanelAttributes& panel = view.GetDocument()->GetPanelRecord();
    panel.m_bStaticPackage = CPanelAttributes::kSectionsAsUsed;
    panel.m_strPackageCollection = "FORMS";
    panel.m_strPackageName = "EMPFORM";
  }
  CFrameWnd* Frame() const { return dynamic_cast<CFrameWnd*>(m_app->m_pMainWnd); }
  CVyrView* ActiveView() const {
    CFrameWnd* active = Frame() ? Frame()->GetActiveFrame() : nullptr;
    return active ? dynamic_cast<CVyrView*>(active->GetActiveView()) : nullptr;
  }
};

// Commands that leave the form for another window, process or mode are
// not edits of it.
bool LeavesTheForm(UINT id) {
  static const std::set<UINT> kLeaving = {ID_CORVEL_RUN, ID_CORVEL_PREVIEW, ID_VYR_RUN_FORM};
  return kLeaving.count(id) != 0;
}

TEST_F(BoundFormCommandsTest, EveryCommandChangesTheBoundStatementsOnlyAfterTheRevert) {
  CVyrView* view = Open();
  ASSERT_NE(view, nullptr);
  // The places of a bound data control, a list and a label in the form's
  // objects: a reopened form has them at the same places.
  INT_PTR nData = -1, nList = -1, nLabel = -1;
  for (INT_PTR i = 0; i < view->GetObCount(); ++i) {
    CCorvelOb* pOb = view->GetOb(i);
    CFormCtrl* pCtrl = GetObjectCtrl(pOb);
    const CCtrlAttributes* a = pCtrl ? pCtrl->GetAttributes() : nullptr;
    if (!a) {
      if (nLabel < 0) nLabel = i;
    } else if (a->GetColumnBinding() && a->GetColumnBinding()->IsBound() &&
               dynamic_cast<const CTextBoxAttributes*>(a)) {
      if (nList < 0 && dynamic_cast<vyr::CVwCombo*>(pOb)) nList = i;
      else if (nData < 0) nData = i;
    }
  }
  ASSERT_GE(nData, 0);
  ASSERT_GE(nList, 0);
  ASSERT_GE(nLabel, 0);
  // A control on the clipboard, so that Paste is one of the commands.
  auto prepare = [&] {
    view->Select(view->GetOb(nData));
    EXPECT_TRUE(view->DoEditCopy());
    Bind(*view);
  };
  prepare();
  const std::vector<BYTE> start = Archive(*view);
  const std::string part = StatementPart(*view);

  struct Selection {
    const char* name;
    INT_PTR at;  // -1 nothing, -2 everything
  };
  const Selection selections[] = {{"nothing", -1}, {"a data control", nData}, {"a list", nList},
                                  {"a label", nLabel}, {"everything", -2}};
  // The commands the bound form enables in any of the selections.
  std::vector<UINT> all;
  for (UINT id = 0x1000; id < 0xE100; ++id) all.push_back(id);
  for (UINT id = ID_EDIT_CLEAR; id <= ID_EDIT_REDO; ++id) all.push_back(id);
  for (UINT id = ID_CORVEL_RUN; id <= 60700; ++id) all.push_back(id);
  std::set<UINT> candidates;
  for (const Selection& sel : selections) {
    view->Deselect();
    if (sel.at == -2) view->SelectAll();
    else if (sel.at >= 0) view->Select(view->GetOb(sel.at));
    for (UINT id : all)
      if (!LeavesTheForm(id) && CommandEnabled(Frame(), id)) candidates.insert(id);
  }
  const std::vector<UINT> ids(candidates.begin(), candidates.end());
  const INT_PTR nDone = view->UndoStack().GetDoneCount();
  std::set<UINT> ran;
  for (const int answer : {IDCANCEL, IDNO, IDYES}) {
    for (const Selection& sel : selections) {
      for (UINT id : ids) {
        view->Deselect();
        if (sel.at == -2) view->SelectAll();
        else if (sel.at >= 0) view->Select(view->GetOb(sel.at));
        if (!CommandEnabled(Frame(), id)) continue;
        ran.insert(id);
        ResetMessageBoxes();
        for (int n = 0; n < 4; ++n) ExpectMessageBox(answer);
        SetUnexpectedMessageBoxHandler([](const std::string&) {});
        CModalResponder::Install([](const CString&) {});
        Frame()->SendMessage(WM_COMMAND, id);
        AfxPumpMessages();
        CModalResponder::Uninstall();
        const bool wasAsked = PendingMessageBoxes() < 4;
        ResetMessageBoxes();
        SetUnexpectedMessageBoxHandler(nullptr);
        view = ActiveView();
        ASSERT_NE(view, nullptr) << "command " << id << " left no form";
        if (view->GetDocument()->GetPanelRecord().m_bStaticPackage) {
          EXPECT_EQ(StatementPart(*view), part)
              << "command " << id << " with " << sel.name << " selected, answered " << answer
              << ", changed what the bound statements use and left the form bound";
        } else {
          EXPECT_TRUE(wasAsked) << "command " << id << " made the form dynamic without asking";
          EXPECT_EQ(answer, IDYES) << "command " << id << " made the form dynamic, answered " << answer;
        }
        // The next command starts from the bound form as it was opened:
        // its steps undone, or the form opened again.
        while (view->UndoStack().GetDoneCount() > nDone && view->DoEditUndo()) {
        }
        if (Archive(*view) != start) {
          view->GetDocument()->SetModifiedFlag(FALSE);
          if (m_app && m_started) ShutdownApp(*m_app);
          m_app.reset();
          view = Open();
          ASSERT_NE(view, nullptr);
          prepare();
          ASSERT_EQ(StatementPart(*view), part);
        }
      }
    }
  }
  // The commands that edit the form's controls ask, each on the form as
  // opened with a data control selected, and Yes makes the form dynamic.
  for (UINT id : {UINT(ID_EDIT_PASTE), UINT(ID_EDIT_CLEAR), UINT(ID_EDIT_CUT), UINT(ID_VYR_TO_COMBOBOX)}) {
    SCOPED_TRACE(id);
    if (m_app && m_started) ShutdownApp(*m_app);
    m_app.reset();
    view = Open();
    ASSERT_NE(view, nullptr);
    prepare();
    EXPECT_TRUE(ran.count(id)) << "never enabled in the sweep";
    ASSERT_TRUE(CommandEnabled(Frame(), id));
    ResetMessageBoxes();
    ExpectMessageBox(IDYES, "您必須回復資料包以供動態使用");
    Frame()->SendMessage(WM_COMMAND, id);
    AfxPumpMessages();
    EXPECT_EQ(PendingMessageBoxes(), 0u) << "it did not ask";
    EXPECT_EQ(ActiveView()->GetDocument()->GetPanelRecord().m_bStaticPackage, 0);
    ResetMessageBoxes();
  }
}

// The gestures that add controls with the mouse ask as Paste does: a
// Ctrl-drag copy of a data control and an edit box drawn with its tool.
// Answered No, nothing is added and the form stays bound; Yes, the form is
// dynamic and the control is there.
TEST_F(BoundFormCommandsTest, MouseGesturesThatAddControlsAskFirst) {
  const struct {
    const char* what;
    bool bCopy;  // else drawn with the tool
  } gestures[] = {{"Ctrl-drag copy", true}, {"edit box drawn", false}};
  for (const auto& g : gestures)
    for (int answer : {IDNO, IDYES}) {
      SCOPED_TRACE(std::string(g.what) + (answer == IDYES ? ", Yes" : ", No"));
      if (m_app && m_started) ShutdownApp(*m_app);
      m_app.reset();
      CVyrView* view = Open();
      ASSERT_NE(view, nullptr);
      INT_PTR nData = -1;
      for (INT_PTR i = 0; i < view->GetObCount() && nData < 0; ++i)
        if (dynamic_cast<vyr::CVwEdit*>(view->GetOb(i))) nData = i;
      ASSERT_GE(nData, 0);
      Bind(*view);
      const INT_PTR nBefore = view->GetObCount();
      const CRect rc = view->GetOb(nData)->GetRect();
      QWidget* w = view->GetQWidget();
      auto at = [&](CPoint doc) {
        const CPoint p = view->DocToClient(doc);
        return QPoint(p.x, p.y);
      };
      ResetMessageBoxes();
      ExpectMessageBox(answer, "您必須回復資料包以供動態使用");
      if (answer == IDNO) ExpectMessageBox(IDOK);
      QPoint from, to;
      Qt::KeyboardModifiers mods = Qt::NoModifier;
      if (g.bCopy) {
        view->Select(view->GetOb(nData));
        from = at(rc.CenterPoint());
        to = at(rc.CenterPoint() + CSize(0, 4 * rc.Height()));
        mods = Qt::ControlModifier;
      } else {
        view->Deselect();
        view->SetTool(60453);
        from = at(CPoint(4, rc.bottom + 200));
        to = at(CPoint(84, rc.bottom + 224));
      }
      QTest::mousePress(w, Qt::LeftButton, mods, from);
      QTest::mouseMove(w, (from + to) / 2);
      QTest::mouseMove(w, to);
      QTest::mouseRelease(w, Qt::LeftButton, mods, to);
      AfxPumpMessages();
      EXPECT_EQ(PendingMessageBoxes(), 0u) << "it did not ask";
      ResetMessageBoxes();
      view->SetTool(-1);
      EXPECT_EQ(view->GetObCount(), nBefore + (answer == IDYES ? 1 : 0));
      EXPECT_EQ(view->GetDocument()->GetPanelRecord().m_bStaticPackage != 0, answer != IDYES);
      view->GetDocument()->SetModifiedFlag(FALSE);
    }
}

}  // namespace bound_form_commands_test
