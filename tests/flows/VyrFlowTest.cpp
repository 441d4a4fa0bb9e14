// The designer driven as a user drives it: a message box raised over its
// property dialogs answered with Enter or Escape, and a form run in the user
// program, which comes up on the designer's own display.
#include "Flow.h"

namespace {

class VyrFlow : public Flow {
protected:
  // Starts the designer on the demo's employee form; its main window's id.
  QString OpenDesigner() {
    Start(QStringLiteral("vyr"), {Data() + QStringLiteral("/forms/EMPFORM.vyr")});
    m_main = WaitWindow(QStringLiteral("^Quenzel Developer$"), 30000);
    if (m_main.isEmpty()) return {};
    // Where the designer places it (a fresh profile): its top left here.
    Xdo({QStringLiteral("windowmove"), QStringLiteral("--sync"), m_main, QStringLiteral("40"), QStringLiteral("40")});
    return m_main;
  }
  // A click at a point of a window (its top left is 0, 0).
  void ClickIn(const QString& window, int x, int y) {
    Xdo({QStringLiteral("mousemove"), QStringLiteral("--window"), window, QString::number(x), QString::number(y),
         QStringLiteral("click"), QStringLiteral("1")});
  }
  // The box the designer raises next ("Quenzel Developer", as its main
  // window), none of those given.
  QString WaitBox(const QStringList& except = {}, int ms = 10000) {
    return WaitNewWindow(QStringLiteral("^Quenzel Developer$"), QStringList{m_main} + except, ms);
  }
  // The key on a box over a dialog, three times as a new user tries it:
  // each time the box goes, alone and once, and the dialog stays.
  void BoxKeysLeaveTheDialog(const QString& dialog, const QString& key, const std::function<void()>& raise) {
    for (int attempt = 1; attempt <= 3; ++attempt) {
      SCOPED_TRACE(attempt);
      raise();
      const QString box = WaitBox();
      ASSERT_FALSE(box.isEmpty()) << "no box:\n" << Titles().toStdString();
      Keys(box, {key});
      ASSERT_TRUE(WaitGone(box, 5000)) << "the box took no " << key.toStdString() << ":\n" << Titles().toStdString();
      EXPECT_TRUE(WaitBox({box}, 700).isEmpty()) << "another box came of the key:\n" << Titles().toStdString();
      ASSERT_EQ(CountWindows("^" + Title(dialog) + "$"), 1) << "the dialog went with the box:\n" << Titles().toStdString();
    }
  }

  QString m_main;
};

class PropertyDialogBox : public VyrFlow, public ::testing::WithParamInterface<const char*> {};

// A control given the name another control has: the box says so over the
// control's property dialog.
TEST_P(PropertyDialogBox, KeysCloseTheBoxAlone) {
  ASSERT_FALSE(OpenDesigner().isEmpty()) << Titles().toStdString();
  ClickIn(m_main, 165, 191);  // the LASTNAME edit
  Keys(m_main, {QStringLiteral("ctrl+u")});
  const QString dialog = WaitWindow(QStringLiteral("^TextBox 屬性$"));
  ASSERT_FALSE(dialog.isEmpty()) << Titles().toStdString();
  // The name is selected as the dialog opens.
  Type(dialog, QStringLiteral("FIRSTNAME"));
  BoxKeysLeaveTheDialog(dialog, QString::fromLatin1(GetParam()), [&] { Keys(dialog, {QStringLiteral("Return")}); });
  if (HasFatalFailure()) return;
  Keys(dialog, {QStringLiteral("Escape")});
  EXPECT_TRUE(WaitGone(dialog)) << Titles().toStdString();
}
INSTANTIATE_TEST_SUITE_P(Flows, PropertyDialogBox, ::testing::Values("Return", "Escape"),
                         [](const auto& info) { return std::string(info.param[0] == 'R' ? "Enter" : "Escape"); });

class JoinDialogBox : public VyrFlow, public ::testing::WithParamInterface<const char*> {};

// A join of columns whose types cannot be compared: the box says so over the
// join dialog, itself over the form's property sheet.
TEST_P(JoinDialogBox, KeysCloseTheBoxAlone) {
  ASSERT_FALSE(OpenDesigner().isEmpty()) << Titles().toStdString();
  ClickIn(m_main, 260, 463);  // the form, between its controls
  Keys(m_main, {QStringLiteral("ctrl+u")});
  const QString sheet = WaitWindow(QStringLiteral("^表單屬性$"));
  ASSERT_FALSE(sheet.isEmpty()) << Titles().toStdString();
  // A second table (the tables page's Add), which the sheet says needs a join.
  ClickIn(sheet, 484, 96);
  const QString add = WaitWindow(QStringLiteral("^新增表格$"));
  ASSERT_FALSE(add.isEmpty()) << Titles().toStdString();
  Type(add, QStringLiteral("HR"));
  KeysHere({QStringLiteral("Tab")});
  Type(add, QStringLiteral("DEPARTMENT"));
  KeysHere({QStringLiteral("Return")});
  const QString note = WaitBox();
  ASSERT_FALSE(note.isEmpty()) << Titles().toStdString();
  Keys(note, {QStringLiteral("Return")});
  ASSERT_TRUE(WaitGone(note));
  // The joins page's Add: the join dialog.
  ClickIn(sheet, 95, 29);
  ClickIn(sheet, 394, 96);
  const QString join = WaitWindow(QStringLiteral("^結合$"));
  ASSERT_FALSE(join.isEmpty()) << Titles().toStdString();
  // With no columns chosen its OK is grey: Enter does nothing, here or in
  // the sheet beneath.
  Keys(join, {QStringLiteral("Return")});
  EXPECT_FALSE(WaitFor([&] { return CountWindows(QStringLiteral("^(結合|表單屬性)$")) != 2; }, 1000))
      << "Enter on the join dialog closed a dialog:\n" << Titles().toStdString();
  // EMPNO (an integer) against DEPTNAME (characters).
  ClickIn(join, 38, 159);
  ClickIn(join, 253, 178);
  BoxKeysLeaveTheDialog(join, QString::fromLatin1(GetParam()), [&] { Keys(join, {QStringLiteral("Return")}); });
  if (HasFatalFailure()) return;
  Keys(join, {QStringLiteral("Escape")});
  EXPECT_TRUE(WaitGone(join)) << Titles().toStdString();
  EXPECT_EQ(CountWindows(QStringLiteral("^表單屬性$")), 1) << Titles().toStdString();
}
INSTANTIATE_TEST_SUITE_P(Flows, JoinDialogBox, ::testing::Values("Return", "Escape"),
                         [](const auto& info) { return std::string(info.param[0] == 'R' ? "Enter" : "Escape"); });

// Form > Run starts the user program on the form, on the designer's display.
TEST_F(VyrFlow, RunReachesTheUserProgram) {
  ASSERT_FALSE(OpenDesigner().isEmpty()) << Titles().toStdString();
  Keys(m_main, {QStringLiteral("alt+o")});
  KeysHere({QStringLiteral("r")});
  const QString orlund = WaitWindow(QStringLiteral("^Quenzel$"), 20000);
  ASSERT_FALSE(orlund.isEmpty()) << "no user program on the display:\n" << Titles().toStdString();
  // The form it shows, maximized: its caption names it.
  EXPECT_TRUE(WaitFor(
      [&] {
        if (Title(orlund).contains(QStringLiteral("EMPFORM"))) return true;
        Click(150, 64, 2);
        return WaitFor([&] { return Title(orlund).contains(QStringLiteral("EMPFORM")); }, 1000);
      },
      15000))
      << Titles().toStdString();
  // It is ended with the display (the designer started it, not the flow).
  Xdo({QStringLiteral("windowkill"), orlund});
}

}  // namespace
