// The designer driven as a user drives it: a message box raised over its
// property dialogs answered with Enter or Escape, and a form run in the user
// program, which comes up on the designer's own display.
#include <QFile>

#include "Flow.h"

namespace {

class VyrFlow : public Flow {
protected:
  // Starts the designer on the demo's employee form; its main window's id.
  QString OpenDesigner() {
    m_program = &Start(QStringLiteral("vyr"), {Data() + QStringLiteral("/forms/EMPFORM.vyr")});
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

  // The form's file as it is on disk now.
  QByteArray FormFile() {
    QFile file(Data() + QStringLiteral("/forms/EMPFORM.vyr"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
  // Whether the form window is maximized: its caption joins the main
  // window's, in brackets.
  bool Maximized() { return Title(m_main).contains(QStringLiteral(" - [")); }
  // The stored form's rows in the catalog: their count and bytes.
  QString StoredForm(const QString& name) {
    return Sql(QStringLiteral("SELECT COUNT(*) || '/' || COALESCE(SUM(LENGTH(DATA)), 0) FROM FORMS WHERE OWNER = 'HR' "
                              "AND NAME = '%1'")
                   .arg(name),
               Data() + QStringLiteral("/demo/KOLT.db"));
  }
  // File > Save on server, the name typed over the one offered (none: the
  // offered one kept), OK.
  void SaveOnServer(const QString& name = {}) {
    Keys(m_main, {QStringLiteral("alt+f"), QStringLiteral("t")});
    const QString dialog = WaitWindow(QStringLiteral("^將表單儲存於 DEMO$"));
    ASSERT_FALSE(dialog.isEmpty()) << Titles().toStdString();
    if (!name.isEmpty()) {
      Keys(dialog, {QStringLiteral("alt+n"), QStringLiteral("ctrl+a")});
      Type(dialog, name);
    }
    Keys(dialog, {QStringLiteral("Return")});
    ASSERT_TRUE(WaitGone(dialog)) << Titles().toStdString();
  }

  QProcess* m_program = nullptr;
  // Form > Run: the user program that comes up on the display, waited for
  // until its caption names EMPFORM (the form maximized by a double-click on
  // its frame's caption); empty when none came.
  QString RunForm() {
    Keys(m_main, {QStringLiteral("alt+o")});
    KeysHere({QStringLiteral("r")});
    const QString orlund = WaitWindow(QStringLiteral("^Quenzel$"), 20000);
    if (orlund.isEmpty()) return {};
    WaitFor(
        [&] {
          if (Title(orlund).contains(QStringLiteral("EMPFORM"))) return true;
          Click(150, 64, 2);
          return WaitFor([&] { return Title(orlund).contains(QStringLiteral("EMPFORM")); }, 1000);
        },
        15000);
    return orlund;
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
  const QString orlund = RunForm();
  ASSERT_FALSE(orlund.isEmpty()) << "no user program on the display:\n" << Titles().toStdString();
  // The form it shows, maximized: its caption names it.
  EXPECT_TRUE(Title(orlund).contains(QStringLiteral("EMPFORM"))) << Titles().toStdString();
  // It is ended with the display (the designer started it, not the flow).
  Xdo({QStringLiteral("windowkill"), orlund});
}

// The form changed (its LASTNAME edit deleted) and shown in print preview
// (maximized while it shows), then closed there or the designer left: the
// question about the form's file, answered. Yes saves the file, No leaves
// it, Cancel stays in preview with the change; after Exit, the designer
// started again opens the form as it stood, not maximized.
struct VyrPreviewCase {
  bool exit;
  const char* key;
  const char* name;
};
class VyrPreviewClose : public VyrFlow, public ::testing::WithParamInterface<VyrPreviewCase> {};

TEST_P(VyrPreviewClose, AsksAboutTheFormsFile) {
  const VyrPreviewCase& c = GetParam();
  ASSERT_FALSE(OpenDesigner().isEmpty()) << Titles().toStdString();
  ASSERT_FALSE(Maximized());
  const QByteArray before = FormFile();
  ASSERT_FALSE(before.isEmpty());
  ClickIn(m_main, 165, 191);  // the LASTNAME edit
  Keys(m_main, {QStringLiteral("Delete")});
  Keys(m_main, {QStringLiteral("alt+f"), QStringLiteral("v")});
  ASSERT_TRUE(WaitFor([&] { return Maximized(); })) << "no preview:\n" << Titles().toStdString();
  const QString previewTitle = Title(m_main);
  Keys(m_main,
       c.exit ? QStringList{QStringLiteral("alt+f"), QStringLiteral("x")} : QStringList{QStringLiteral("ctrl+F4")});
  const QString question = WaitBox();
  ASSERT_FALSE(question.isEmpty()) << "closing in preview asked nothing:\n" << Titles().toStdString();
  Keys(question, {QString::fromLatin1(c.key)});
  ASSERT_TRUE(WaitGone(question, 5000)) << Titles().toStdString();
  const bool yes = c.key[0] == 'y', cancel = c.key[0] == 'E';
  if (cancel) {
    EXPECT_EQ(WaitExit(*m_program, 700), -1) << "Cancel ended the designer";
    EXPECT_EQ(Title(m_main), previewTitle) << "Cancel left the preview";
    EXPECT_EQ(FormFile(), before);
    return;
  }
  if (yes) {
    EXPECT_TRUE(WaitFor([&] { return FormFile() != before; })) << "Yes saved nothing";
  }
  if (c.exit) {
    EXPECT_EQ(WaitExit(*m_program), 0) << Titles().toStdString();
    if (!yes) {
      EXPECT_EQ(FormFile(), before);
    }
    ASSERT_FALSE(OpenDesigner().isEmpty()) << "the form opened maximized:\n" << Titles().toStdString();
    EXPECT_FALSE(WaitFor([&] { return Maximized(); }, 2000)) << "the form opened maximized:\n"
                                                             << Titles().toStdString();
  } else {
    EXPECT_TRUE(WaitFor([&] { return !Maximized(); })) << "the form stayed:\n" << Titles().toStdString();
    if (!yes) {
      EXPECT_EQ(FormFile(), before);
    }
  }
  // The designer answers its menus: Exit ends it, with nothing to ask.
  Keys(m_main, {QStringLiteral("alt+f"), QStringLiteral("x")});
  EXPECT_EQ(WaitExit(*m_program), 0) << Titles().toStdString();
}
INSTANTIATE_TEST_SUITE_P(Flows, VyrPreviewClose,
                         ::testing::Values(VyrPreviewCase{false, "n", "CloseNo"},
                                           VyrPreviewCase{false, "Escape", "CloseCancel"},
                                           VyrPreviewCase{true, "y", "ExitYes"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A refused Save on server (the catalog takes no form of the name typed):
// the form keeps its name (Save on server offers it again), and Form > Run
// opens the form as it was in the user program, never one of the refused
// name.
TEST_F(VyrFlow, RunAfterARefusedSaveOnServerRunsTheFormAsItWas) {
  ASSERT_EQ(Sql(QStringLiteral("CREATE TRIGGER REFUSE_NAME BEFORE INSERT ON FORMS WHEN NEW.NAME = 'REFUSED' BEGIN "
                               "SELECT RAISE(ABORT, 'refused'); END"),
                Data() + QStringLiteral("/demo/KOLT.db")),
            QString());
  ASSERT_FALSE(OpenDesigner().isEmpty()) << Titles().toStdString();
  ASSERT_NO_FATAL_FAILURE(SaveOnServer(QStringLiteral("REFUSED")));
  // The refusal is told (the catalog's word, then the designer's); each box
  // answered with Enter.
  QStringList told;
  for (QString box; !(box = WaitBox(told, told.isEmpty() ? 10000 : 1500)).isEmpty();) {
    told << box;
    Keys(box, {QStringLiteral("Return")});
    ASSERT_TRUE(WaitGone(box, 5000)) << Titles().toStdString();
  }
  ASSERT_FALSE(told.isEmpty()) << "the refused store said nothing:\n" << Titles().toStdString();
  EXPECT_EQ(StoredForm(QStringLiteral("REFUSED")), QStringLiteral("0/0"));
  // The form keeps the name it had: Save on server offers it again, not
  // the refused one.
  Keys(m_main, {QStringLiteral("alt+f"), QStringLiteral("t")});
  const QString again = WaitWindow(QStringLiteral("^將表單儲存於 DEMO$"));
  ASSERT_FALSE(again.isEmpty()) << Titles().toStdString();
  Keys(again, {QStringLiteral("alt+n"), QStringLiteral("ctrl+a"), QStringLiteral("ctrl+c")});
  QString offered;
  EXPECT_TRUE(WaitFor([&] { return (offered = Clipboard().trimmed()) == QStringLiteral("EMPFORM"); }, 5000))
      << "offered: " << offered.toStdString();
  Keys(again, {QStringLiteral("Escape")});
  ASSERT_TRUE(WaitGone(again)) << Titles().toStdString();
  const QString orlund = RunForm();
  ASSERT_FALSE(orlund.isEmpty()) << "no user program on the display:\n" << Titles().toStdString();
  // The form it shows, maximized: its caption names the form, and no box
  // says a form is missing.
  EXPECT_TRUE(Title(orlund).contains(QStringLiteral("EMPFORM"))) << Titles().toStdString();
  EXPECT_FALSE(Title(orlund).contains(QStringLiteral("REFUSED"))) << Title(orlund).toStdString();
  EXPECT_EQ(CountWindows(QStringLiteral("^Quenzel$")), 0) << "a box over the user program:\n" << Titles().toStdString();
  Xdo({QStringLiteral("windowkill"), orlund});
}

// Another program reads the catalog (sqlite3 in a transaction it keeps
// open), so Save on server's store waits; its Cancel (clicked) or Escape
// on the wait's indicator once it offers Cancel ends the wait and the
// indicator, the stored form stays as it was, and the designer answers its
// menus after.
class SaveOnServerWait : public VyrFlow, public ::testing::WithParamInterface<bool> {};

TEST_P(SaveOnServerWait, CancelledEndsTheWait) {
  const bool click = GetParam();
  const QString catalog = Data() + QStringLiteral("/demo/KOLT.db");
  ASSERT_FALSE(OpenDesigner().isEmpty()) << Titles().toStdString();
  const QString stored = StoredForm(QStringLiteral("EMPFORM"));
  ASSERT_FALSE(stored.startsWith(QLatin1Char('0'))) << stored.toStdString();
  QProcess reader;
  reader.start(QStringLiteral("sqlite3"), {catalog});
  reader.write("BEGIN; SELECT count(*) FROM FORMS;\n");
  ASSERT_TRUE(reader.waitForReadyRead(10000)) << "the reader did not read";
  ASSERT_NO_FATAL_FAILURE(SaveOnServer());
  // The stored form of that name is replaced: Yes.
  const QString replace = WaitBox();
  ASSERT_FALSE(replace.isEmpty()) << Titles().toStdString();
  Keys(replace, {QStringLiteral("y")});
  ASSERT_TRUE(WaitGone(replace, 5000));
  // The wait's indicator ("saving the form"), once it offers Cancel (it
  // grows by the button).
  QString popup, size;
  const bool offered = WaitFor(
      [&] {
        popup = WaitWindow(QStringLiteral("^正在儲存表單"), 0);
        size = popup.isEmpty() ? QString()
                               : Xdo({QStringLiteral("getwindowgeometry"), popup})
                                     .section(QStringLiteral("Geometry:"), 1)
                                     .trimmed();
        return size.section(QLatin1Char('x'), 1).toInt() >= 80;
      },
      20000);
  ASSERT_TRUE(offered) << "the wait offered no Cancel:\n" << Titles().toStdString();
  // Its Cancel stands centred, 35 pixels above its bottom.
  if (click) {
    ClickIn(popup, size.section(QLatin1Char('x'), 0, 0).toInt() / 2, size.section(QLatin1Char('x'), 1).toInt() - 35);
  } else {
    Keys(popup, {QStringLiteral("Escape")});
  }
  EXPECT_TRUE(WaitGone(popup, 5000)) << "the indicator stayed:\n" << Titles().toStdString();
  // What the designer says of the cancel, answered.
  QStringList told{replace};
  for (QString box; !(box = WaitBox(told, 1500)).isEmpty();) {
    told << box;
    Keys(box, {QStringLiteral("Return")});
    ASSERT_TRUE(WaitGone(box, 5000)) << Titles().toStdString();
  }
  EXPECT_EQ(CountWindows(QStringLiteral("^正在儲存表單")), 0) << Titles().toStdString();
  reader.write("COMMIT;\n.quit\n");
  reader.closeWriteChannel();
  reader.waitForFinished(5000);
  EXPECT_EQ(StoredForm(QStringLiteral("EMPFORM")), stored);
  // The menus answer: Exit ends the designer.
  Keys(m_main, {QStringLiteral("alt+f"), QStringLiteral("x")});
  EXPECT_EQ(WaitExit(*m_program), 0) << Titles().toStdString();
}
INSTANTIATE_TEST_SUITE_P(Flows, SaveOnServerWait, ::testing::Values(true, false),
                         [](const auto& info) { return std::string(info.param ? "Click" : "Escape"); });

}  // namespace
