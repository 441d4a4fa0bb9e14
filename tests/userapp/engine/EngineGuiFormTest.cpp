// The whole road on real widgets, driven as a person would: keys typed
// into the form's fields and clicks on its buttons find a row, change it,
// write and commit it, and the other connection reads the new value.
#include <QLineEdit>
#include <QTest>
#include <QWidget>

#include "EngineFormFixture.h"
#include "formmodel/PanelAttributes.h"
#include "formmodel/VyrDoc.h"
#include "ui/FrameWnd.h"
#include "ui/Wnd.h"
#include "userapp/OrlundView.h"
#include "velmora/CorvelCtrl.h"

namespace enginetest {
namespace {

class GuiFormTest : public FormFixture {
protected:
  QWidget* Widget(COrlundView& view, const char* code) {
    auto* pCtrl = dynamic_cast<CCorvelCtrl*>(Ob(view, code));
    return pCtrl && pCtrl->GetCtrlWnd() ? pCtrl->GetCtrlWnd()->GetQWidget() : nullptr;
  }
  void Click(COrlundView& view, const char* code) {
    QWidget* w = Widget(view, code);
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->isEnabled()) << code;
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, w->rect().center());
    AfxPumpMessages();
  }
  void Retype(COrlundView& view, const char* code, const char* text) {
    QWidget* w = Widget(view, code);
    ASSERT_NE(w, nullptr);
    w->setFocus();
    QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(w, Qt::Key_Delete);
    QTest::keyClicks(w, text);
    AfxPumpMessages();
  }
};

TEST_P(GuiFormTest, FindChangeUpdateAndCommitByKeysAndClicks) {
  Exec("CREATE TABLE " + T("STAFF") + " (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(40))");
  Exec("INSERT INTO " + T("STAFF") + " VALUES (1, 'Smith')");
  Exec("INSERT INTO " + T("STAFF") + " VALUES (2, 'Jones')");
  COrlundView* view = OpenForm(
      "table OWNER.STAFF primary ID:INTEGER NAME:VARCHAR(40)?\n"
      "label 10 10 60 20 \"ID\"\n"
      "edit 80 10 100 20 STAFF.ID\n"
      "label 10 40 60 20 \"Name\"\n"
      "edit 80 40 200 20 STAFF.NAME\n"
      "button 10 80 80 24 \"Find\" Search\n"
      "button 100 80 80 24 \"Save\" Update\n"
      "button 190 80 80 24 \"Done\" Commit\n",
      [](CVyrDoc& doc) { doc.GetPanelRecord().SetCommitScope(0); });
  ASSERT_NE(view, nullptr);
  view->GetParentFrame()->ShowWindow(SW_SHOW);
  AfxPumpMessages();
  Retype(*view, "Edit2", "2");
  Click(*view, "Button5");
  EXPECT_STREQ(Shown(*view, "Edit4"), "Jones");
  Retype(*view, "Edit4", "Jonas");
  Click(*view, "Button6");
  EXPECT_EQ(view->GetPendingChangeCount(), 1);
  Click(*view, "Button7");
  EXPECT_EQ(view->GetPendingChangeCount(), 0);
  EXPECT_EQ(Rows("SELECT ID, NAME FROM " + T("STAFF") + " ORDER BY ID"),
            (std::vector<std::vector<std::string>>{{"1", "Smith"}, {"2", "Jonas"}}));
}

// A control placed below the form's stored height (400) is reached by
// scrolling: the view scrolls over it, and a long value in an edit shows
// from its start.
TEST_P(GuiFormTest, AControlBelowTheFormsHeightIsScrolledTo) {
  Exec("CREATE TABLE " + T("NOTES") + " (ID INTEGER NOT NULL PRIMARY KEY, NOTE VARCHAR(200))");
  Exec("INSERT INTO " + T("NOTES") + " VALUES (1, 'The start of a note far longer than its field shows, and its end')");
  COrlundView* view = OpenForm(
      "table OWNER.NOTES primary ID:INTEGER NOTE:VARCHAR(200)?\n"
      "edit 80 10 100 20 NOTES.ID\n"
      "edit 80 560 120 24 NOTES.NOTE\n"
      "button 10 80 80 24 \"Find\" Search\n");
  ASSERT_NE(view, nullptr);
  EXPECT_GE(view->GetTotalSize().cy, 584) << "the view scrolls down to the note";
  view->GetParentFrame()->ShowWindow(SW_SHOW);
  AfxPumpMessages();
  Click(*view, "Button3");
  QWidget* w = Widget(*view, "Edit2");
  ASSERT_NE(w, nullptr);
  auto* line = qobject_cast<QLineEdit*>(w);
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->cursorPosition(), 0) << "the value shows from its start";
}

// A form whose first field stands past the view's right edge opens at its
// origin: the focus the opening gives it scrolls nothing. Once the user
// moves on by keys, the field reached is scrolled into view.
TEST_P(GuiFormTest, AFormOpensAtItsOriginWhateverItsFirstFieldIs) {
  Exec("CREATE TABLE " + T("WIDE") + " (ID INTEGER NOT NULL PRIMARY KEY, A VARCHAR(20), B VARCHAR(20))");
  COrlundView* view = OpenForm(
      "table OWNER.WIDE primary ID:INTEGER A:VARCHAR(20)? B:VARCHAR(20)?\n"
      "edit 1200 10 100 20 WIDE.A\n"
      "edit 10 40 100 20 WIDE.ID\n"
      "edit 1300 70 100 20 WIDE.B\n"
      "button 10 100 80 24 \"Find\" Search\n");
  ASSERT_NE(view, nullptr);
  view->GetParentFrame()->ShowWindow(SW_SHOW);
  AfxPumpMessages();
  CRect rcView;
  view->GetClientRect(&rcView);
  ASSERT_LT(rcView.Width(), 1200);
  ASSERT_TRUE(Widget(*view, "Edit1")->hasFocus()) << "the first field takes the focus";
  EXPECT_EQ(view->GetScrollPosition(), CPoint(0, 0));

  QTest::keyClick(Widget(*view, "Edit1"), Qt::Key_Tab);
  AfxPumpMessages();
  ASSERT_TRUE(Widget(*view, "Edit2")->hasFocus());
  EXPECT_EQ(view->GetScrollPosition(), CPoint(0, 0));
  QTest::keyClick(Widget(*view, "Edit2"), Qt::Key_Tab);
  AfxPumpMessages();
  ASSERT_TRUE(Widget(*view, "Edit3")->hasFocus());
  CRect rcField, rcShown;
  static_cast<CCorvelCtrl*>(Ob(*view, "Edit3"))->GetCtrlWnd()->GetWindowRect(&rcField);
  view->GetWindowRect(&rcShown);
  EXPECT_GT(view->GetScrollPosition().x, 0);
  EXPECT_GE(rcField.left, rcShown.left);
  EXPECT_LE(rcField.right, rcShown.right);
}

INSTANTIATE_TEST_SUITE_P(Engines, GuiFormTest, ::testing::Values(Engine::Sqlite, Engine::Postgres), EngineName);

}  // namespace
}  // namespace enginetest
