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

INSTANTIATE_TEST_SUITE_P(Engines, GuiFormTest, ::testing::Values(Engine::Sqlite, Engine::Postgres), EngineName);

}  // namespace
}  // namespace enginetest
