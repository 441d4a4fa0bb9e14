// The user program driven as a user drives it: the demo's forms opened from
// the command line, values typed, the form closed in print preview, rows
// moved and the program left with changes pending, each question answered
// with a key; judged by the windows shown and the rows read on a second
// connection.
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>

#include <algorithm>
#include <cstdlib>

#include "Flow.h"

namespace {

// The demo's rows the flows change, as the demo has them.
constexpr int kEmployee = 100001;       // LASTNAME 林, the first row EMPFORM shows
constexpr int kGridEmployee = 100013;   // the second row of department A00's grid
const char kLastName[] = "林";
const char kGridLastName[] = "陳";

// A form maximized in the main window, which is the screen's size: the
// form's point (x, y) is then here on the screen.
constexpr int kFormLeft = 4, kFormTop = 53;

enum class Answer { Yes, No, Cancel };
const char* Key(Answer a) { return a == Answer::Yes ? "y" : a == Answer::No ? "n" : "Escape"; }
std::string AnswerName(const ::testing::TestParamInfo<Answer>& info) {
  return info.param == Answer::Yes ? "Yes" : info.param == Answer::No ? "No" : "Cancel";
}

class OrlundFlow : public Flow {
protected:
  // Starts the program on a demo form and maximizes the form (a
  // double-click on its caption) over a main window the screen's size;
  // returns the main window's id.
  QString OpenForm(const QString& form) {
    return OpenFormWith({QStringLiteral("/IServer:DEMO"), "/IFormName:" + form}, form);
  }
  // The same with the command line given; the form's caption holds title.
  QString OpenFormWith(const QStringList& args, const QString& title) {
    m_program = &Start(QStringLiteral("orlund"), args);
    m_main = WaitWindow(QStringLiteral("^Quenzel"), 30000);
    if (m_main.isEmpty()) return {};
    Xdo({QStringLiteral("windowsize"), QStringLiteral("--sync"), m_main, QStringLiteral("1024"), QStringLiteral("768")});
    // The form's frame comes up cascaded at the main window's top left: its
    // maximize box.
    const bool shown = WaitFor(
        [&] {
          if (Title(m_main).contains(title)) return true;
          Click(447, 64);
          return WaitFor([&] { return Title(m_main).contains(title); }, 1000);
        },
        15000);
    return shown ? m_main : QString();
  }
  void ClickForm(int x, int y, int count = 1) { Click(kFormLeft + x, kFormTop + y, count); }
  // Replaces a field's text (a click in it, all selected, typed over).
  void TypeInto(int x, int y, const QString& text) {
    ClickForm(x, y);
    KeysHere({QStringLiteral("ctrl+a")});
    Type(m_main, text);
  }
  // The box the program raises next over its main window ("Quenzel" alone).
  QString WaitBox(const QStringList& except = {}, int ms = 10000) {
    return WaitNewWindow(QStringLiteral("^Quenzel$"), QStringList{m_main} + except, ms);
  }
  QString LastName(int empno) {
    return Sql(QStringLiteral("SELECT LASTNAME FROM EMPLOYEE WHERE EMPNO = %1").arg(empno));
  }
  // After Yes or No at a form's closing question: Yes confirms its write
  // in a box of its own and stores the typed last name, No keeps the
  // table's; the form is gone either way.
  void ExpectClosedAsAnswered(Answer answer, const QStringList& seen, const QString& typed) {
    if (answer == Answer::Yes) {
      const QString confirm = WaitBox(seen);
      ASSERT_FALSE(confirm.isEmpty()) << Titles().toStdString();
      ASSERT_TRUE(AnswerBox(confirm, QStringLiteral("Return")));
      EXPECT_TRUE(WaitFor([&] { return LastName(kEmployee) == typed; })) << LastName(kEmployee).toStdString();
    }
    EXPECT_TRUE(WaitFor([&] { return Title(m_main) == QStringLiteral("Quenzel"); })) << Titles().toStdString();
    if (answer == Answer::No) {
      EXPECT_EQ(LastName(kEmployee), QString::fromUtf8(kLastName));
    }
  }
  // File > Print preview: the menu's seventh item that can be chosen (its
  // mnemonic is shared with Save on server's).
  void PrintPreview() {
    Keys(m_main, {QStringLiteral("alt+f")});
    KeysHere({QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Down"),
              QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Return")});
  }
  // The screen's part where the preview's buttons stand once it shows: what
  // a user sees tell the preview from the form (the caption is the form's
  // in both).
  QImage ButtonStrip() { return ScreenPart(QRect(kFormLeft, kFormTop, 620, 28)); }
  bool WaitPreview(const QImage& form) {
    return WaitFor([&] { return ButtonStrip() != form; });
  }
  // Answers a box with a key and waits until it goes.
  bool AnswerBox(const QString& box, const QString& key) {
    Keys(box, {key});
    return WaitGone(box, 5000);
  }
  // What a box says (its caption, then its text), as Ctrl+C on it copies.
  QString BoxSays(const QString& box) {
    const QString caption = Title(box) + QLatin1Char('\n');
    Keys(box, {QStringLiteral("ctrl+c")});
    QString said;
    WaitFor([&] { return (said = Clipboard()).startsWith(caption); }, 5000);
    return said;
  }
  // A runtime folder of the flow's own for the programs started from now
  // on (where they keep their large objects' files); empty on a failure.
  QString PrivateRuntimeFolder() {
    const QString dir = Config() + QStringLiteral("/runtime");
    if (!QDir().mkpath(dir) || !QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                               QFileDevice::ExeOwner))
      return {};
    SetProgramEnv(QStringLiteral("XDG_RUNTIME_DIR"), dir);
    return dir;
  }

  // Makes the form of a description with the form-building tool, for the
  // flow's copy of the demo; the form file's path, empty on a failure.
  QString BuildForm(const QString& name, const QString& description) {
    const QString source = Config() + "/" + name + QStringLiteral(".form");
    QFile f(source);
    if (!f.open(QIODevice::WriteOnly) || f.write(description.toUtf8()) < 0) return {};
    f.close();
    QProcess build;
    build.setProcessChannelMode(QProcess::MergedChannels);
    build.start(QStringLiteral(ORLUND_BINARY_DIR "/tools/formbuild/formbuild"),
                {QStringLiteral("--out"), Config(), QStringLiteral("--servers"),
                 Config() + QStringLiteral("/kolt-servers.def"), source});
    if (!build.waitForFinished(30000) || build.exitCode() != 0) {
      ADD_FAILURE() << "formbuild: " << build.readAll().toStdString();
      return {};
    }
    return Config() + "/" + name + QStringLiteral(".vyr");
  }

  // Whether the active form is maximized: its caption joins the main
  // window's, in brackets.
  bool Maximized() { return Title(m_main).contains(QStringLiteral(" - [")); }
  // The maximized form's window menu (the menu bar's first, left of File),
  // its item chosen by key: r restores the form, c closes it.
  void FormWindowMenu(const QString& key) {
    Keys(m_main, {QStringLiteral("alt+f")});
    KeysHere({QStringLiteral("Left"), key});
  }
  // Whether a form shows: where its frame stands in the main window (at
  // the top left, maximized or not) is no bare background.
  bool FormShown() {
    const QImage part = ScreenPart(QRect(kFormLeft, kFormTop, 300, 40));
    return !part.isNull() && !Plain(part);
  }
  // The designer's Run of a form file: the designer hands the form to the
  // program running, which opens it (closing a copy it has open first).
  void RunFromDesigner(const QString& file) {
    Start(QStringLiteral("vyr"), {file});
    const QString designer = WaitWindow(QStringLiteral("^Quenzel Developer$"), 30000);
    ASSERT_FALSE(designer.isEmpty()) << Titles().toStdString();
    Keys(designer, {QStringLiteral("alt+o")});
    KeysHere({QStringLiteral("r")});
  }
  // File > Open from server, the owner and name typed in its box, Enter.
  void OpenFromServer(const QString& owner, const QString& name) {
    Keys(m_main, {QStringLiteral("alt+f")});
    KeysHere({QStringLiteral("s")});
    const QString box = WaitWindow(QStringLiteral("^從伺服器開啟$"));
    ASSERT_FALSE(box.isEmpty()) << Titles().toStdString();
    Keys(box, {QStringLiteral("alt+w"), QStringLiteral("ctrl+a")});
    Type(box, owner);
    KeysHere({QStringLiteral("alt+n"), QStringLiteral("ctrl+a")});
    Type(box, name);
    KeysHere({QStringLiteral("Return")});
    ASSERT_TRUE(WaitGone(box)) << Titles().toStdString();
  }

  QProcess* m_program = nullptr;
  QString m_main;
};

// EMPFORM: LASTNAME's edit, the Next Row button (form coordinates).
constexpr int kLastNameX = 160, kLastNameY = 63;
constexpr int kNextRowX = 132, kNextRowY = 362;

// RESUMEFORM: the resume's viewer, LASTNAME's edit, the Update button.
constexpr int kResumeX = 420, kResumeY = 200;
constexpr int kResumeLastNameX = 160, kResumeLastNameY = 63;
constexpr int kUpdateX = 52, kUpdateY = 362;
// The preview's Close button, on a maximized form.
constexpr int kPreviewCloseX = 576, kPreviewCloseY = 66;

class PreviewClose : public OrlundFlow, public ::testing::WithParamInterface<Answer> {};

// A value typed, the form shown in print preview and its frame closed there
// (Ctrl+F4): the form's own closing question, answered; Cancel stays in
// preview with the typed value, which a later close still writes.
TEST_P(PreviewClose, AsksAsClosingTheForm) {
  ASSERT_FALSE(OpenForm(QStringLiteral("HR.EMPFORM")).isEmpty()) << Titles().toStdString();
  const QString typed = QStringLiteral("預覽甲");
  TypeInto(kLastNameX, kLastNameY, typed);
  const QImage form = ButtonStrip();
  ASSERT_FALSE(form.isNull()) << "no picture of the screen";
  PrintPreview();
  ASSERT_TRUE(WaitPreview(form)) << "no preview:\n" << Titles().toStdString();
  const QString formTitle = QStringLiteral("Quenzel - [DEMO: 員工資料: HR.EMPFORM]");
  EXPECT_EQ(Title(m_main), formTitle);
  Keys(m_main, {QStringLiteral("ctrl+F4")});
  const QString question = WaitBox();
  ASSERT_FALSE(question.isEmpty()) << "closing the preview asked nothing:\n" << Titles().toStdString();
  ASSERT_TRUE(AnswerBox(question, QString::fromLatin1(Key(GetParam()))));
  switch (GetParam()) {
    case Answer::Yes:
    case Answer::No:
      ExpectClosedAsAnswered(GetParam(), {question}, typed);
      break;
    case Answer::Cancel: {
      // Still in preview; the preview's own Close returns to the form, whose
      // close asks again and writes the value kept.
      const QImage preview = ButtonStrip();
      EXPECT_NE(preview, form) << "Cancel left the preview";
      EXPECT_EQ(CountWindows(QStringLiteral("^Quenzel$")), 0) << Titles().toStdString();
      EXPECT_EQ(LastName(kEmployee), QString::fromUtf8(kLastName));
      Click(kPreviewCloseX, kPreviewCloseY);
      // The form is back, with its caption and the value typed.
      EXPECT_TRUE(WaitFor([&] { return ButtonStrip() != preview; })) << "the preview's Close left it shown";
      EXPECT_EQ(Title(m_main), formTitle) << "the form's caption did not come back after preview:\n"
                                          << Titles().toStdString() << Shot(QStringLiteral(".preview")).toStdString();
      Keys(m_main, {QStringLiteral("ctrl+F4")});
      const QString again = WaitBox();
      ASSERT_FALSE(again.isEmpty()) << "the typed value was lost:\n" << Titles().toStdString();
      ASSERT_TRUE(AnswerBox(again, QStringLiteral("y")));
      const QString confirm = WaitBox({again});
      ASSERT_FALSE(confirm.isEmpty());
      ASSERT_TRUE(AnswerBox(confirm, QStringLiteral("Return")));
      EXPECT_TRUE(WaitFor([&] { return LastName(kEmployee) == typed; })) << LastName(kEmployee).toStdString();
      break;
    }
  }
  // Nothing stays in preview: File > Exit ends the program.
  if (Title(m_main) == QStringLiteral("Quenzel")) {
    Keys(m_main, {QStringLiteral("alt+f"), QStringLiteral("x")});
    EXPECT_EQ(WaitExit(*m_program), 0) << Titles().toStdString();
  }
}
INSTANTIATE_TEST_SUITE_P(Flows, PreviewClose, ::testing::Values(Answer::Yes, Answer::No, Answer::Cancel), AnswerName);

// The catalog's form in print preview: File > Save on server (its key) is
// grey there as on the form, and the stored form stays as it was.
TEST_F(OrlundFlow, SaveOnServerInPreviewLeavesTheStoredForm) {
  ASSERT_FALSE(OpenForm(QStringLiteral("HR.EMPFORM")).isEmpty()) << Titles().toStdString();
  // The stored form's rows in the catalog: their count and bytes, and its
  // XML's.
  const auto storedForm = [&] {
    return Sql(QStringLiteral("SELECT (SELECT COUNT(*) || '/' || SUM(LENGTH(DATA)) FROM FORMS WHERE OWNER = 'HR' AND "
                              "NAME = 'EMPFORM') || ' ' || (SELECT COUNT(*) || '/' || SUM(LENGTH(DATA)) FROM FORMXML "
                              "WHERE OWNER = 'HR' AND NAME = 'EMPFORM')"),
               Data() + QStringLiteral("/demo/KOLT.db"));
  };
  const QString stored = storedForm();
  ASSERT_FALSE(stored.startsWith(QLatin1Char('0'))) << stored.toStdString();
  const QImage form = ButtonStrip();
  ASSERT_FALSE(form.isNull()) << "no picture of the screen";
  PrintPreview();
  ASSERT_TRUE(WaitPreview(form)) << "no preview:\n" << Titles().toStdString();
  const QString before = Titles();
  Keys(m_main, {QStringLiteral("alt+f")});
  KeysHere({QStringLiteral("t")});
  // A window that comes of it (the save's dialog, its question) is
  // answered as the user who saw it would, to show what it would store.
  QString opened;
  const bool came = WaitFor([&] { return Titles() != before; }, 1500);
  if (came) {
    opened = Titles();
    KeysHere({QStringLiteral("Return")});
    if (const QString box = WaitBox({}, 3000); !box.isEmpty()) AnswerBox(box, QStringLiteral("y"));
    if (const QString box = WaitBox({}, 3000); !box.isEmpty()) AnswerBox(box, QStringLiteral("Return"));
  }
  EXPECT_FALSE(came) << "Save on server opened a window in preview:\n" << opened.toStdString();
  EXPECT_EQ(storedForm(), stored);
  // The menu closed, the preview is still there and its Close ends it.
  KeysHere({QStringLiteral("Escape")});
  const QImage preview = ButtonStrip();
  EXPECT_NE(preview, form) << "the preview went";
  Click(kPreviewCloseX, kPreviewCloseY);
  EXPECT_TRUE(WaitFor([&] { return ButtonStrip() != preview; })) << "the preview's Close left it shown";
  Keys(m_main, {QStringLiteral("alt+f"), QStringLiteral("x")});
  EXPECT_EQ(WaitExit(*m_program), 0) << Titles().toStdString();
  EXPECT_EQ(storedForm(), stored);
}

// The ways of closing a form other than Ctrl+F4 (above), each with an
// answer of its own. The hand-over is the designer's Run of the form the
// program shows (a second start of the program runs on its own).
enum class CloseWay { CloseBox, WindowMenu, FileClose, Exit, HandOver };
struct PreviewCloseCase {
  CloseWay way;
  Answer answer;
  const char* name;
};
// The close box of a maximized form: the menu bar's last button.
constexpr int kCloseBoxX = 1012, kCloseBoxY = 11;

class PreviewCloseWays : public OrlundFlow, public ::testing::WithParamInterface<PreviewCloseCase> {};

// A value typed, the form restored from its maximize, another form opened
// beside it and the first chosen again in the Window menu, shown in print
// preview (which maximizes it while it shows), then closed there by the
// way given: the form's own closing question, answered. Yes writes the
// value and No drops it, and the form shown next (the one beside it, or
// the hand-over's new copy) stands as the forms stood, not maximized;
// Cancel stays in preview with nothing written.
TEST_P(PreviewCloseWays, AskAsClosingTheForm) {
  const PreviewCloseCase& c = GetParam();
  // The designer hands over a form file: the program shows that file.
  const QString file = Data() + QStringLiteral("/forms/EMPFORM.vyr");
  ASSERT_FALSE((c.way == CloseWay::HandOver ? OpenFormWith({"/IFormFile:" + file}, QStringLiteral("EMPFORM"))
                                            : OpenForm(QStringLiteral("HR.EMPFORM")))
                   .isEmpty())
      << Titles().toStdString();
  const QString typed = QStringLiteral("預覽甲");
  TypeInto(kLastNameX, kLastNameY, typed);
  FormWindowMenu(QStringLiteral("r"));
  ASSERT_TRUE(WaitFor([&] { return !Maximized(); })) << "the form was not restored:\n" << Titles().toStdString();
  // The restored form's caption, which the second form covers while it is
  // on top.
  const auto caption = [&] { return ScreenPart(QRect(kFormLeft, kFormTop, 460, 28)); };
  const QImage one = caption();
  ASSERT_FALSE(one.isNull()) << "no picture of the screen";
  ASSERT_NO_FATAL_FAILURE(OpenFromServer(QStringLiteral("HR"), QStringLiteral("DEPTEMP")));
  ASSERT_TRUE(WaitFor([&] { return caption() != one; })) << "the second form did not come";
  // The Window menu lists the forms as they were opened.
  Keys(m_main, {QStringLiteral("alt+w")});
  KeysHere({QStringLiteral("1")});
  ASSERT_TRUE(WaitFor([&] { return caption() == one; })) << "the form was not chosen again";
  const QImage form = ButtonStrip();
  PrintPreview();
  ASSERT_TRUE(WaitPreview(form)) << "no preview:\n" << Titles().toStdString();
  ASSERT_TRUE(WaitFor([&] { return Maximized(); })) << "the preview is not maximized:\n" << Titles().toStdString();
  const QImage preview = ButtonStrip();
  switch (c.way) {
    case CloseWay::CloseBox: Click(kCloseBoxX, kCloseBoxY); break;
    case CloseWay::WindowMenu: FormWindowMenu(QStringLiteral("c")); break;
    case CloseWay::FileClose: Keys(m_main, {QStringLiteral("alt+f"), QStringLiteral("c")}); break;
    case CloseWay::Exit: Keys(m_main, {QStringLiteral("alt+f"), QStringLiteral("x")}); break;
    case CloseWay::HandOver:
      ASSERT_NO_FATAL_FAILURE(RunFromDesigner(file));
      // The programs met in the flow's own folder, which no program of the
      // user's listens in.
      EXPECT_FALSE(HandOverSockets().isEmpty());
      break;
  }
  const QString question = WaitBox();
  ASSERT_FALSE(question.isEmpty()) << "closing in preview asked nothing:\n" << Titles().toStdString();
  ASSERT_TRUE(AnswerBox(question, QString::fromLatin1(Key(c.answer))));
  if (c.answer == Answer::Cancel) {
    EXPECT_EQ(WaitExit(*m_program, 700), -1) << "Cancel ended the program";
    EXPECT_EQ(ButtonStrip(), preview) << "Cancel left the preview";
    EXPECT_EQ(LastName(kEmployee), QString::fromUtf8(kLastName));
    return;
  }
  if (c.answer == Answer::Yes) {
    const QString confirm = WaitBox({question});
    ASSERT_FALSE(confirm.isEmpty()) << Titles().toStdString();
    ASSERT_TRUE(AnswerBox(confirm, QStringLiteral("Return")));
  }
  const QString expected = c.answer == Answer::Yes ? typed : QString::fromUtf8(kLastName);
  EXPECT_TRUE(WaitFor([&] { return LastName(kEmployee) == expected; })) << LastName(kEmployee).toStdString();
  if (c.way == CloseWay::Exit) {
    EXPECT_EQ(WaitExit(*m_program), 0) << Titles().toStdString();
    return;
  }
  // The preview's maximize went with the form it showed.
  EXPECT_TRUE(WaitFor([&] { return !Maximized(); })) << "the form shown next is maximized:\n" << Titles().toStdString();
  EXPECT_FALSE(WaitFor([&] { return Maximized(); }, 1000)) << "the form shown next is maximized:\n"
                                                           << Titles().toStdString();
  EXPECT_TRUE(FormShown());
}
INSTANTIATE_TEST_SUITE_P(Flows, PreviewCloseWays,
                         ::testing::Values(PreviewCloseCase{CloseWay::CloseBox, Answer::No, "CloseBoxNo"},
                                           PreviewCloseCase{CloseWay::WindowMenu, Answer::Yes, "WindowMenuYes"},
                                           PreviewCloseCase{CloseWay::FileClose, Answer::Cancel, "FileCloseCancel"},
                                           PreviewCloseCase{CloseWay::FileClose, Answer::No, "FileCloseNo"},
                                           PreviewCloseCase{CloseWay::Exit, Answer::Yes, "ExitYes"},
                                           PreviewCloseCase{CloseWay::HandOver, Answer::No, "HandOverNo"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The form in print preview shows its edit boxes whole, as the page has
// them: every box whose top and left edges show has its right and bottom
// edges too (an edge narrower than a pixel there shows, lighter, rather
// than vanishing where it misses a pixel's centre).
TEST_F(OrlundFlow, PreviewShowsTheEditBoxesWhole) {
  ASSERT_FALSE(OpenForm(QStringLiteral("HR.EMPFORM")).isEmpty()) << Titles().toStdString();
  const QImage form = ButtonStrip();
  ASSERT_FALSE(form.isNull()) << "no picture of the screen";
  PrintPreview();
  ASSERT_TRUE(WaitPreview(form)) << "no preview:\n" << Titles().toStdString();
  // Boxes found on a picture of the page: {whole, with an edge missing}.
  const auto boxes = [](const QImage& page) {
    // An edge narrower than a pixel shows light, spread over two: anything
    // but the page's white is ink.
    const auto ink = [&](int x, int y) { return qGray(page.pixel(x, y)) < 250; };
    // Whether nine in ten of the n points from (x, y) on, in steps of
    // (dx, dy), are inked.
    const auto inked = [&](int x, int y, int dx, int dy, int n) {
      int hit = 0;
      for (int i = 0; i < n; ++i) hit += ink(x + i * dx, y + i * dy) ? 1 : 0;
      return n > 0 && hit * 10 >= n * 9;
    };
    std::pair<int, int> found{0, 0};
    for (int y = 1; y + 1 < page.height(); ++y) {
      for (int x = 1; x + 1 < page.width();) {
        // A top edge: a run of ink at least 40 pixels long with none above,
        // ending in ink's end (not in a shape above, as a combo box's
        // button).
        int end = x;
        while (end < page.width() && ink(end, y) && !ink(end, y - 1)) ++end;
        if (end - x >= 40 && (end == page.width() || !ink(end, y))) {
          // Its left edge, down from the corner, gives the height.
          int bottom = y;
          while (bottom + 1 < page.height() && ink(x, bottom + 1)) ++bottom;
          if (bottom - y >= 8) {
            const int right = end - 1;
            const bool whole = inked(x, bottom, 1, 0, right - x + 1) &&
                               (inked(right, y, 0, 1, bottom - y + 1) || inked(right - 1, y, 0, 1, bottom - y + 1));
            (whole ? found.first : found.second)++;
          }
        }
        x = end + 1;
      }
    }
    return found;
  };
  std::pair<int, int> found;
  // The page's top, where the form stands.
  const QRect page(0, kFormTop + 40, 1024, 400);
  QImage shown;
  const bool drawn = WaitFor([&] {
    shown = ScreenPart(page);
    if (shown.isNull()) return false;
    found = boxes(shown);
    return found.first + found.second >= 5;
  });
  const QString picture = Config() + QStringLiteral("/page.png");
  if (!drawn || found.second) shown.save(picture);
  EXPECT_TRUE(drawn) << "no edit boxes on the page: " << picture.toStdString();
  EXPECT_EQ(found.second, 0) << found.second << " of " << found.first + found.second
                             << " boxes miss an edge: " << picture.toStdString();
}

class NextRow : public OrlundFlow, public ::testing::WithParamInterface<Answer> {};

// A value typed, then Next Row: the changed row is asked about; Yes writes it
// and moves on, No moves on without it, Cancel stays on the row with the
// value typed.
TEST_P(NextRow, AsksAboutTheTypedValue) {
  ASSERT_FALSE(OpenForm(QStringLiteral("HR.EMPFORM")).isEmpty()) << Titles().toStdString();
  const QString typed = QStringLiteral("下列乙");
  TypeInto(kLastNameX, kLastNameY, typed);
  ClickForm(kNextRowX, kNextRowY);
  const QString question = WaitBox();
  ASSERT_FALSE(question.isEmpty()) << "Next Row asked nothing:\n" << Titles().toStdString();
  ASSERT_TRUE(AnswerBox(question, QString::fromLatin1(Key(GetParam()))));
  QString confirm;
  if (GetParam() == Answer::Yes) {
    confirm = WaitBox({question});
    ASSERT_FALSE(confirm.isEmpty()) << Titles().toStdString();
    ASSERT_TRUE(AnswerBox(confirm, QStringLiteral("Return")));
    EXPECT_TRUE(WaitFor([&] { return LastName(kEmployee) == typed; })) << LastName(kEmployee).toStdString();
  } else {
    EXPECT_EQ(LastName(kEmployee), QString::fromUtf8(kLastName));
  }
  // Closing the form then asks only where the typed value is still shown:
  // a box comes, or the form goes.
  Keys(m_main, {QStringLiteral("ctrl+F4")});
  QString close;
  WaitFor([&] {
    close = WaitBox({question, confirm}, 0);
    return !close.isEmpty() || Title(m_main) == QStringLiteral("Quenzel");
  });
  if (GetParam() == Answer::Cancel) {
    ASSERT_FALSE(close.isEmpty()) << "Cancel lost the typed value:\n" << Titles().toStdString();
    AnswerBox(close, QStringLiteral("n"));
  } else {
    EXPECT_TRUE(close.isEmpty()) << "the next row is shown unchanged, yet closing asks";
  }
  EXPECT_TRUE(WaitFor([&] { return Title(m_main) == QStringLiteral("Quenzel"); })) << Titles().toStdString();
  EXPECT_EQ(LastName(kEmployee), GetParam() == Answer::Yes ? typed : QString::fromUtf8(kLastName));
}
INSTANTIATE_TEST_SUITE_P(Flows, NextRow, ::testing::Values(Answer::Yes, Answer::No, Answer::Cancel), AnswerName);

// EMPFORM: the salary's edit (a DECIMAL(11,2) shown with grouping), the
// Update button.
constexpr int kSalaryX = 320, kSalaryY = 191;
constexpr int kEmpUpdateX = 372, kEmpUpdateY = 362;

// A salary typed with one decimal and written by Update is stored as the
// column's other values are, with two; the form then holds nothing
// unwritten: Next Row moves on and Exit ends without a question.
TEST_F(OrlundFlow, AnUpdatedSalaryIsStoredAtItsScaleAndLeftWritten) {
  ASSERT_FALSE(OpenForm(QStringLiteral("HR.EMPFORM")).isEmpty()) << Titles().toStdString();
  const auto salary = [&] { return Sql(QStringLiteral("SELECT SALARY FROM EMPLOYEE WHERE EMPNO = %1").arg(kEmployee)); };
  ASSERT_EQ(salary(), QStringLiteral("73504.67"));
  TypeInto(kSalaryX, kSalaryY, QStringLiteral("74000.5"));
  ClickForm(kEmpUpdateX, kEmpUpdateY);
  const QString confirm = WaitBox();
  ASSERT_FALSE(confirm.isEmpty()) << "Update asked nothing:\n" << Titles().toStdString();
  ASSERT_TRUE(AnswerBox(confirm, QStringLiteral("Return")));
  EXPECT_TRUE(WaitFor([&] { return salary() != QStringLiteral("73504.67"); })) << "nothing written";
  EXPECT_EQ(salary(), QStringLiteral("74000.50"));
  ClickForm(kNextRowX, kNextRowY);
  const QString asked = WaitBox({confirm}, 1500);
  EXPECT_TRUE(asked.isEmpty()) << "Next Row asked about what Update wrote";
  if (!asked.isEmpty()) AnswerBox(asked, QStringLiteral("n"));
  Keys(m_main, {QStringLiteral("alt+f"), QStringLiteral("x")});
  EXPECT_EQ(WaitExit(*m_program), 0) << Titles().toStdString();
  EXPECT_EQ(salary(), QStringLiteral("74000.50"));
}

// DEPTEMP: the grid's LASTNAME cell of its second row (form coordinates).
constexpr int kGridCellX = 146, kGridCellY = 176;

class ExitPendingRow : public OrlundFlow, public ::testing::WithParamInterface<Answer> {};

// A grid row changed and File > Exit: the pending row's update is put to the
// user in an OK/Cancel box; OK writes it and ends, Cancel keeps the program
// and the row still pending.
TEST_P(ExitPendingRow, AsksAboutTheRow) {
  ASSERT_FALSE(OpenForm(QStringLiteral("HR.DEPTEMP")).isEmpty()) << Titles().toStdString();
  ClickForm(kGridCellX, kGridCellY);
  Type(m_main, QStringLiteral("Q"));
  Keys(m_main, {QStringLiteral("alt+f"), QStringLiteral("x")});
  const QString question = WaitBox();
  ASSERT_FALSE(question.isEmpty()) << "Exit asked nothing:\n" << Titles().toStdString();
  const bool ok = GetParam() == Answer::Yes;
  const QString key = ok ? QStringLiteral("Return") : QStringLiteral("Escape");
  ASSERT_TRUE(AnswerBox(question, key)) << "the box took no " << key.toStdString() << ":\n" << Titles().toStdString();
  const QString before = QString::fromUtf8(kGridLastName);
  if (ok) {
    if (const QString confirm = WaitBox({question}, 1500); !confirm.isEmpty()) AnswerBox(confirm, QStringLiteral("Return"));
    EXPECT_EQ(WaitExit(*m_program), 0) << Titles().toStdString();
    EXPECT_NE(LastName(kGridEmployee), before);
    EXPECT_TRUE(LastName(kGridEmployee).contains(QLatin1Char('Q'))) << LastName(kGridEmployee).toStdString();
  } else {
    EXPECT_EQ(WaitExit(*m_program, 1500), -1) << "Cancel ended the program";
    EXPECT_EQ(LastName(kGridEmployee), before);
    EXPECT_TRUE(Title(m_main).contains(QStringLiteral("HR.DEPTEMP"))) << Titles().toStdString();
    // The row is still pending: a second Exit asks again.
    Keys(m_main, {QStringLiteral("alt+f"), QStringLiteral("x")});
    const QString again = WaitBox({question});
    EXPECT_FALSE(again.isEmpty()) << "Cancel dropped the pending row:\n" << Titles().toStdString();
  }
}
INSTANTIATE_TEST_SUITE_P(Flows, ExitPendingRow, ::testing::Values(Answer::Yes, Answer::Cancel),
                         [](const auto& info) { return std::string(info.param == Answer::Yes ? "OK" : "Cancel"); });

// The form's confirmation of a write (OK/Cancel over the form): Enter closes
// that box alone, once, and the row is written; Escape cancels the write and
// leaves the form open with the value typed.
class ConfirmationKeys : public OrlundFlow, public ::testing::WithParamInterface<const char*> {};
TEST_P(ConfirmationKeys, TakesItsOwnKey) {
  const bool enter = QString::fromLatin1(GetParam()) == QLatin1String("Return");
  ASSERT_FALSE(OpenForm(QStringLiteral("HR.EMPFORM")).isEmpty()) << Titles().toStdString();
  const QString typed = QStringLiteral("確認丙");
  TypeInto(kLastNameX, kLastNameY, typed);
  Keys(m_main, {QStringLiteral("ctrl+F4")});
  const QString question = WaitBox();
  ASSERT_FALSE(question.isEmpty()) << Titles().toStdString();
  ASSERT_TRUE(AnswerBox(question, QStringLiteral("y")));
  const QString confirm = WaitBox({question});
  ASSERT_FALSE(confirm.isEmpty()) << Titles().toStdString();
  ASSERT_TRUE(AnswerBox(confirm, QString::fromLatin1(GetParam())));
  if (enter) {
    EXPECT_TRUE(WaitFor([&] { return LastName(kEmployee) == typed; })) << LastName(kEmployee).toStdString();
    EXPECT_TRUE(WaitFor([&] { return Title(m_main) == QStringLiteral("Quenzel"); })) << Titles().toStdString();
  } else {
    // The form stays, with the value: closing it asks again.
    EXPECT_TRUE(Title(m_main).contains(QStringLiteral("HR.EMPFORM"))) << Titles().toStdString();
    EXPECT_EQ(LastName(kEmployee), QString::fromUtf8(kLastName));
  }
  // No second box came of the one key.
  EXPECT_TRUE(WaitBox({question, confirm}, 700).isEmpty()) << "a second box:\n" << Titles().toStdString();
  if (!enter) {
    Keys(m_main, {QStringLiteral("ctrl+F4")});
    const QString again = WaitBox({question, confirm});
    EXPECT_FALSE(again.isEmpty()) << "Escape lost the typed value or closed the form:\n" << Titles().toStdString();
  }
}
INSTANTIATE_TEST_SUITE_P(Flows, ConfirmationKeys, ::testing::Values("Return", "Escape"),
                         [](const auto& info) { return std::string(info.param[0] == 'R' ? "Enter" : "Escape"); });

// A form file is anyone's to write: one whose initial action runs a
// statement of its own or starts a program asks first; No opens the form
// without running or starting anything, and the form opened again does not
// ask again.
class InitialAction : public OrlundFlow, public ::testing::WithParamInterface<const char*> {};

TEST_P(InitialAction, AsksFirstAndKeepsTheAnswer) {
  const QString started = Config() + QStringLiteral("/started");
  const bool program = QString::fromLatin1(GetParam()) == QStringLiteral("Program");
  const QString initial =
      program ? QStringLiteral("initial Launch NOTE\n"
                               "table HR.EMPLOYEE primary EMPNO:INTEGER NOTE:VARCHAR(400)\n"
                               "edit 16 20 360 22 EMPLOYEE.NOTE\n"
                               "default \"/usr/bin/touch %1\"\n")
                    .arg(started)
              : QStringLiteral("initial SQL \"UPDATE HR.EMPLOYEE SET LASTNAME = '起始' WHERE EMPNO = %1\"\n"
                               "table HR.EMPLOYEE primary EMPNO:INTEGER LASTNAME:VARCHAR(30)\n"
                               "edit 16 20 110 22 EMPLOYEE.LASTNAME\n")
                    .arg(kEmployee);
  const QString form =
      BuildForm(QStringLiteral("INITIAL"), QStringLiteral("server DEMO\nform HR INITIAL \"起始\" 400 200\n") + initial);
  ASSERT_FALSE(form.isEmpty());
  for (const bool again : {false, true}) {
    SCOPED_TRACE(again ? "opened again" : "opened");
    QProcess& orlund = Start(QStringLiteral("orlund"), {"/IFormFile:" + form});
    m_main = WaitWindow(QStringLiteral("^Quenzel"), 30000);
    ASSERT_FALSE(m_main.isEmpty()) << Titles().toStdString();
    // The question comes while the form opens, before it shows.
    const QString question = WaitBox({}, again ? 2000 : 10000);
    if (again) {
      EXPECT_TRUE(question.isEmpty()) << "asked again:\n" << Titles().toStdString();
    } else {
      ASSERT_FALSE(question.isEmpty()) << "the form ran its action unasked:\n" << Titles().toStdString();
      Shot(QStringLiteral(".question"));
      ASSERT_TRUE(AnswerBox(question, QStringLiteral("n")));
    }
    Keys(m_main, {QStringLiteral("alt+f"), QStringLiteral("x")});
    EXPECT_EQ(WaitExit(orlund), 0) << Titles().toStdString();
    EXPECT_EQ(LastName(kEmployee), QString::fromUtf8(kLastName));
    EXPECT_FALSE(QFile::exists(started));
  }
}
INSTANTIATE_TEST_SUITE_P(Flows, InitialAction, ::testing::Values("Statement", "Program"),
                         [](const auto& info) { return std::string(info.param); });

// A form of the flow's own whose staff box takes its list from a statement
// naming the department box, read again whenever that box changes.
const char kPickForm[] =
    "server DEMO\n"
    "form HR PICKDEPT \"部門員工\" 640 420\n"
    "initial Search\n"
    "table HR.EMPLOYEE primary EMPNO:INTEGER DEPTNO:CHAR(3) NOTE:VARCHAR(400)?\n"
    "edit 104 20 110 22 EMPLOYEE.EMPNO\n"
    "combo 104 52 110 22 EMPLOYEE.DEPTNO \"A00\" \"B01\" \"C01\"\n"
    "name DeptBox\n"
    "combo 104 84 200 22 EMPLOYEE.NOTE\n"
    "select \"SELECT NAME_EN FROM HR.EMPLOYEE WHERE DEPTNO = [DeptBox] ORDER BY EMPNO\" after DeptBox\n"
    "button 336 348 72 28 \"更新\" Update\n";
// Its boxes (form coordinates: left, top, width) and the Update button; the
// height of a line of an open list.
constexpr int kDeptBoxX = 104, kDeptBoxY = 52, kDeptBoxW = 110;
constexpr int kStaffBoxX = 104, kStaffBoxY = 84, kStaffBoxW = 200;
constexpr int kPickUpdateX = 372, kPickUpdateY = 362;
constexpr int kListLine = 20;

// A department picked with the mouse from its box's drop-down list reloads
// the staff box at once: the first name of its list, taken and written by
// Update, is that of the department's first employee; so again for
// another department.
TEST_F(OrlundFlow, APickFromADropDownListReloadsTheListThatNamesIt) {
  const QString form = BuildForm(QStringLiteral("PICKDEPT"), QString::fromUtf8(kPickForm));
  ASSERT_FALSE(form.isEmpty());
  ASSERT_FALSE(OpenFormWith({"/IFormFile:" + form}, QStringLiteral("PICKDEPT")).isEmpty()) << Titles().toStdString();
  const auto row = [&] {
    return Sql(QStringLiteral("SELECT DEPTNO || '|' || COALESCE(NOTE, '') FROM EMPLOYEE WHERE EMPNO = %1").arg(kEmployee));
  };
  // Opens a box's list with its arrow and clicks its line n (from 0) once
  // the list shows below the box.
  const auto pick = [&](int x, int y, int w, int n) {
    const QString before = Shot(QStringLiteral(".list"));
    const QImage closed = QImage(before).copy(kFormLeft + x, kFormTop + y + 24, w, kListLine);
    ClickForm(x + w - 8, y + 11);
    const bool open = WaitFor([&] {
      const QImage now = QImage(Shot(QStringLiteral(".list"))).copy(kFormLeft + x, kFormTop + y + 24, w, kListLine);
      return !now.isNull() && now != closed;
    });
    QFile::remove(before);
    if (!open) return false;
    ClickForm(x + w / 2, y + 24 + n * kListLine + kListLine / 2);
    return true;
  };
  QStringList seen;
  for (const auto& [line, dept] : {std::pair{1, "B01"}, std::pair{2, "C01"}}) {
    SCOPED_TRACE(dept);
    ASSERT_TRUE(pick(kDeptBoxX, kDeptBoxY, kDeptBoxW, line)) << "the department list did not open";
    ASSERT_TRUE(pick(kStaffBoxX, kStaffBoxY, kStaffBoxW, 0)) << "the staff list did not open";
    // The department's first employee before Update moves the form's row
    // into it.
    const QString first = Sql(
        QStringLiteral("SELECT NAME_EN FROM EMPLOYEE WHERE DEPTNO = '%1' ORDER BY EMPNO LIMIT 1").arg(QString::fromLatin1(dept)));
    ASSERT_FALSE(first.isEmpty());
    ClickForm(kPickUpdateX, kPickUpdateY);
    const QString confirm = WaitBox(seen);
    ASSERT_FALSE(confirm.isEmpty()) << "Update asked nothing:\n" << Titles().toStdString();
    seen << confirm;
    ASSERT_TRUE(AnswerBox(confirm, QStringLiteral("Return")));
    const QString want = QString::fromLatin1(dept) + "|" + first;
    EXPECT_TRUE(WaitFor([&] { return row() == want; })) << row().toStdString() << " for " << want.toStdString()
                                                        << Shot(QStringLiteral(".picked")).toStdString();
  }
}

// Chinese typed into a form's field and into a grid's cell reaches the
// database whole.
TEST_F(OrlundFlow, TypedChineseIntoAField) {
  ASSERT_FALSE(OpenForm(QStringLiteral("HR.EMPFORM")).isEmpty()) << Titles().toStdString();
  const QString typed = QStringLiteral("歐陽臺灣");
  TypeInto(kLastNameX, kLastNameY, typed);
  Keys(m_main, {QStringLiteral("ctrl+F4")});
  const QString question = WaitBox();
  ASSERT_FALSE(question.isEmpty()) << Titles().toStdString();
  ASSERT_TRUE(AnswerBox(question, QStringLiteral("y")));
  const QString confirm = WaitBox({question});
  ASSERT_FALSE(confirm.isEmpty()) << Titles().toStdString();
  ASSERT_TRUE(AnswerBox(confirm, QStringLiteral("Return")));
  EXPECT_TRUE(WaitFor([&] { return LastName(kEmployee) == typed; })) << LastName(kEmployee).toStdString();
}

TEST_F(OrlundFlow, TypedChineseIntoAGridCell) {
  ASSERT_FALSE(OpenForm(QStringLiteral("HR.DEPTEMP")).isEmpty()) << Titles().toStdString();
  // A double-click edits the cell; its text is typed over.
  ClickForm(kGridCellX, kGridCellY, 2);
  KeysHere({QStringLiteral("ctrl+a")});
  const QString typed = QStringLiteral("司馬網格");
  Type(m_main, typed);
  // Leaving the row (a click on the next one) writes it, confirmed.
  ClickForm(kGridCellX, kGridCellY + 18);
  const QString confirm = WaitBox();
  ASSERT_FALSE(confirm.isEmpty()) << "leaving the row asked nothing:\n" << Titles().toStdString();
  ASSERT_TRUE(AnswerBox(confirm, QStringLiteral("Return")));
  EXPECT_TRUE(WaitFor([&] { return LastName(kGridEmployee) == typed; })) << LastName(kGridEmployee).toStdString();
}

// A single click selects the cell; the keys typed then start its editor
// with the first, and every one after it reaches the cell, added to its
// text (the demo grid appends).
TEST_F(OrlundFlow, TypedIntoAGridCellAfterOneClick) {
  ASSERT_FALSE(OpenForm(QStringLiteral("HR.DEPTEMP")).isEmpty()) << Titles().toStdString();
  ClickForm(kGridCellX, kGridCellY);
  const QString typed = QStringLiteral("網格乙");
  Type(m_main, typed);
  ClickForm(kGridCellX, kGridCellY + 18);
  const QString confirm = WaitBox();
  ASSERT_FALSE(confirm.isEmpty()) << "leaving the row asked nothing:\n" << Titles().toStdString();
  ASSERT_TRUE(AnswerBox(confirm, QStringLiteral("Return")));
  const QString expected = QString::fromUtf8(kGridLastName) + typed;
  EXPECT_TRUE(WaitFor([&] { return LastName(kGridEmployee) == expected; })) << LastName(kGridEmployee).toStdString();
}

// A resume opened from the form in the desktop's text editor (the desktop's
// opener for text, set in the user's own settings, is a small script that
// adds a line and saves) shows in the form once the question is answered
// and is stored; typed on in the form, it survives the next Update. The
// last name copied in the zoom dialog with Ctrl+C is pasted there too.
// The desktop's opener for plain text: a script that adds a line to the file
// it is given, then leaves a mark that it ran. Its path, or empty.
QString InstallLobEditor(const QString& config, const QString& home) {
  const QString editor = config + QStringLiteral("/lobedit.sh");
  QFile script(editor);
  if (!script.open(QIODevice::WriteOnly)) return {};
  script.write("#!/bin/sh\nprintf '%s\\n' \"$(cat \"$1\")\" 'outside line' > \"$1.new\" && mv \"$1.new\" \"$1\"\n"
               "touch \"$0.done\"\n");
  script.close();
  script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
  const QString apps = home + QStringLiteral("/.local/share/applications");
  if (!QDir().mkpath(apps) || !QDir().mkpath(home + QStringLiteral("/.config"))) return {};
  QFile desktop(apps + QStringLiteral("/lobedit.desktop"));
  if (!desktop.open(QIODevice::WriteOnly)) return {};
  desktop.write(("[Desktop Entry]\nType=Application\nName=lobedit\nExec=" + editor + " %f\nMimeType=text/plain;\n").toUtf8());
  QFile mime(home + QStringLiteral("/.config/mimeapps.list"));
  if (!mime.open(QIODevice::WriteOnly)) return {};
  mime.write("[Default Applications]\ntext/plain=lobedit.desktop\n");
  return editor;
}

TEST_F(OrlundFlow, ANoteEditedInTheDesktopsEditorStaysThroughTheNextUpdate) {
  const QString runtime = PrivateRuntimeFolder();
  ASSERT_FALSE(runtime.isEmpty());
  const QString editor = InstallLobEditor(Config(), Home());
  ASSERT_FALSE(editor.isEmpty());
  // A plain-text resume (the demo's are rich text).
  Sql(QStringLiteral("UPDATE EMPLOYEE SET RESUME = 'plain resume' WHERE EMPNO = %1").arg(kEmployee));
  auto resume = [&] { return Sql(QStringLiteral("SELECT RESUME FROM EMPLOYEE WHERE EMPNO = %1").arg(kEmployee)); };
  const QString before = resume();
  ASSERT_EQ(before, QStringLiteral("plain resume"));
  ASSERT_FALSE(OpenForm(QStringLiteral("HR.RESUMEFORM")).isEmpty()) << Titles().toStdString();
  ClickForm(kResumeX, kResumeY, 2);
  const QString done = WaitBox();
  ASSERT_FALSE(done.isEmpty()) << "no question after the editor:\n" << Titles().toStdString();
  // The user answers once the editor has saved.
  ASSERT_TRUE(WaitFor([&] { return QFile::exists(editor + QStringLiteral(".done")); })) << "the editor did not run";
  ASSERT_TRUE(AnswerBox(done, QStringLiteral("Return")));
  const QString confirm = WaitBox({done});
  ASSERT_FALSE(confirm.isEmpty()) << Titles().toStdString();
  ASSERT_TRUE(AnswerBox(confirm, QStringLiteral("Return")));
  ASSERT_TRUE(WaitFor([&] { return resume().endsWith(QStringLiteral("\noutside line")); })) << resume().toStdString();
  EXPECT_EQ(resume(), QStringLiteral("plain resume\noutside line"));
  // The last name, copied in the zoom dialog, pasted at the resume's end.
  ClickForm(kResumeLastNameX, kResumeLastNameY);
  Keys(m_main, {QStringLiteral("alt+z")});
  const QString zoom = WaitWindow(QStringLiteral("^縮放$"));
  ASSERT_FALSE(zoom.isEmpty()) << Titles().toStdString();
  Keys(zoom, {QStringLiteral("ctrl+a"), QStringLiteral("ctrl+c"), QStringLiteral("Escape")});
  ASSERT_TRUE(WaitGone(zoom));
  ClickForm(kResumeX, kResumeY);
  KeysHere({QStringLiteral("ctrl+End"), QStringLiteral("ctrl+v")});
  ClickForm(kUpdateX, kUpdateY);
  const QString written = WaitBox();
  ASSERT_FALSE(written.isEmpty()) << Titles().toStdString();
  ASSERT_TRUE(AnswerBox(written, QStringLiteral("Return")));
  EXPECT_TRUE(WaitFor([&] { return resume() == QStringLiteral("plain resume\noutside line\n") + QString::fromUtf8(kLastName); }))
      << resume().toStdString();
  // The copy the editor was given lies in the program's own folder, which
  // goes with the program when it ends.
  const QString own = runtime + QStringLiteral("/kolt-lob/") + QString::number(m_program->processId());
  EXPECT_TRUE(QFileInfo::exists(own)) << own.toStdString();
  Keys(m_main, {QStringLiteral("alt+f"), QStringLiteral("x")});
  EXPECT_EQ(WaitExit(*m_program), 0) << Titles().toStdString();
  EXPECT_FALSE(QFileInfo::exists(own)) << "the program's folder outlived it";
}

// A note edited outside while another user stores the value: the edit is
// refused by the real box, and the other user's value stays.
TEST_F(OrlundFlow, ANoteEditedOutsideIsNotWrittenOverAnotherUsersValue) {
  const QString editor = InstallLobEditor(Config(), Home());
  ASSERT_FALSE(editor.isEmpty());
  Sql(QStringLiteral("UPDATE EMPLOYEE SET RESUME = 'plain resume' WHERE EMPNO = %1").arg(kEmployee));
  auto resume = [&] { return Sql(QStringLiteral("SELECT RESUME FROM EMPLOYEE WHERE EMPNO = %1").arg(kEmployee)); };
  ASSERT_FALSE(OpenForm(QStringLiteral("HR.RESUMEFORM")).isEmpty()) << Titles().toStdString();
  ClickForm(kResumeX, kResumeY, 2);
  const QString done = WaitBox();
  ASSERT_FALSE(done.isEmpty()) << "no question after the editor:\n" << Titles().toStdString();
  ASSERT_TRUE(WaitFor([&] { return QFile::exists(editor + QStringLiteral(".done")); })) << "the editor did not run";
  Sql(QStringLiteral("UPDATE EMPLOYEE SET RESUME = 'another user' WHERE EMPNO = %1").arg(kEmployee));
  ASSERT_TRUE(AnswerBox(done, QStringLiteral("Return")));
  // The write's confirmation, then the refusal: each box answered by its
  // default key.
  QStringList answered{done};
  for (int i = 0; i < 3; ++i) {
    const QString box = WaitBox(answered, 3000);
    if (box.isEmpty()) break;
    ASSERT_TRUE(AnswerBox(box, QStringLiteral("Return")));
    answered << box;
  }
  EXPECT_GE(answered.size(), 2) << "the other user's value was met without a word";
  EXPECT_EQ(resume().toStdString(), "another user");
}

// Edit > Zoom on a field of bytes (a table of the flow's own, its bytes
// shown as hexadecimal digits): the dialog shows the bytes, Ctrl+C there
// copies them, a byte typed is the field's digits on OK, and Update stores
// the bytes they stand for.
TEST_F(OrlundFlow, ZoomOfAFieldOfBytes) {
  Sql(QStringLiteral("CREATE TABLE BINS (ID INTEGER NOT NULL PRIMARY KEY, V VARBINARY(8)); "
                     "INSERT INTO BINS VALUES (1, X'414243');"));
  const QString form = BuildForm(QStringLiteral("BINS"),
                                 QStringLiteral("server DEMO\nform HR BINS \"位元組\" 400 200\n"
                                                "initial Search\n"
                                                "table HR.BINS primary ID:INTEGER V:VARCHAR(8)?\n"
                                                "edit 16 20 110 22 BINS.ID\n"
                                                "edit 16 52 200 22 BINS.V\n"
                                                "button 16 100 72 28 \"更新\" Update\n"));
  ASSERT_FALSE(form.isEmpty());
  ASSERT_FALSE(OpenFormWith({"/IFormFile:" + form}, QStringLiteral("位元組")).isEmpty()) << Titles().toStdString();
  // The field's text as Ctrl+C copies it.
  auto field = [&] {
    ClickForm(116, 63);
    KeysHere({QStringLiteral("ctrl+a"), QStringLiteral("ctrl+c")});
    return Clipboard();
  };
  ASSERT_TRUE(WaitFor([&] { return field() == QStringLiteral("414243"); })) << Clipboard().toStdString();
  KeysHere({QStringLiteral("alt+z")});
  const QString zoom = WaitWindow(QStringLiteral("^縮放$"));
  ASSERT_FALSE(zoom.isEmpty()) << Titles().toStdString();
  Keys(zoom, {QStringLiteral("ctrl+a"), QStringLiteral("ctrl+c")});
  EXPECT_TRUE(WaitFor([&] { return Clipboard() == QStringLiteral("ABC"); }, 3000)) << Clipboard().toStdString();
  KeysHere({QStringLiteral("End")});
  Type(zoom, QStringLiteral("D"));
  KeysHere({QStringLiteral("Return")});
  ASSERT_TRUE(WaitGone(zoom)) << Titles().toStdString();
  EXPECT_EQ(field(), QStringLiteral("41424344"));
  ClickForm(52, 114);
  const QString confirm = WaitBox();
  ASSERT_FALSE(confirm.isEmpty()) << "Update asked nothing:\n" << Titles().toStdString();
  ASSERT_TRUE(AnswerBox(confirm, QStringLiteral("Return")));
  const QString stored = QStringLiteral("SELECT hex(V) FROM BINS");
  EXPECT_TRUE(WaitFor([&] { return Sql(stored) == QStringLiteral("41424344"); })) << Sql(stored).toStdString();
}

// The grid form printed to a PDF file (the print dialog's default when no
// printer is set up): the grid's header and rows, Chinese included, are in
// the PDF's text.
TEST_F(OrlundFlow, PrintsAGridFormToPdf) {
  ASSERT_FALSE(OpenForm(QStringLiteral("HR.DEPTEMP")).isEmpty()) << Titles().toStdString();
  Keys(m_main, {QStringLiteral("ctrl+p")});
  const QString dialog = WaitWindow(QStringLiteral("^列印$"));
  ASSERT_FALSE(dialog.isEmpty()) << Titles().toStdString();
  Keys(dialog, {QStringLiteral("Return")});
  // The box proposes a file named after the form.
  const QString pdf = Home() + QStringLiteral("/HR.DEPTEMP.pdf");
  QString text;
  ASSERT_TRUE(WaitFor(
      [&] {
        if (!QFile::exists(pdf)) return false;
        QProcess toText;
        toText.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        if (!toText.waitForFinished(10000) || toText.exitCode() != 0) return false;
        text = QString::fromUtf8(toText.readAllStandardOutput());
        return text.contains(QStringLiteral("100013"));
      },
      15000))
      << "no PDF with the grid's rows: " << text.toStdString();
  for (const char* expected : {"員工編號", "英文姓名", "到職日", "100001", "100025", "文雄", "國華", "資深工程師", "73,504.67",
                               "總經理室", "Executive Office"})
    EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << " is not in the PDF:\n" << text.toStdString();
  EXPECT_FALSE(text.contains(QChar(0xFFFD))) << "a character was cut:\n" << text.toStdString();
  // The grid's lines are on the page, as on the screen: one under each row
  // and one beside each column, each a screen unit wide, which is six
  // pixels or so at the printer's measure (one of its dots, next to nothing
  // on paper, would be one). The grid's band of the page, rendered so.
  QProcess render;
  const QString page = Config() + QStringLiteral("/page");
  render.start(QStringLiteral("pdftoppm"),
               {QStringLiteral("-r"), QStringLiteral("600"), QStringLiteral("-png"), QStringLiteral("-singlefile"),
                QStringLiteral("-x"), QStringLiteral("0"), QStringLiteral("-y"), QStringLiteral("800"),
                QStringLiteral("-W"), QStringLiteral("4100"), QStringLiteral("-H"), QStringLiteral("1500"), pdf, page});
  ASSERT_TRUE(render.waitForFinished(15000) && render.exitCode() == 0);
  const QImage shown(page + QStringLiteral(".png"));
  ASSERT_FALSE(shown.isNull());
  // Each run of pixel rows (columns) holding a long dark run is a line, as
  // thick as the run of rows.
  const auto lines = [&](bool across, int minRun, int& thinnest) {
    int n = 0, rows = 0;
    thinnest = 0;
    const int count = across ? shown.height() : shown.width();
    for (int at = 0; at <= count; ++at) {
      int run = 0, longest = 0;
      for (int along = 0; at < count && along < (across ? shown.width() : shown.height()); ++along) {
        run = qGray(across ? shown.pixel(along, at) : shown.pixel(at, along)) < 180 ? run + 1 : 0;
        longest = std::max(longest, run);
      }
      if (longest >= minRun) {
        ++rows;
      } else if (rows) {
        thinnest = n++ ? std::min(thinnest, rows) : rows;
        rows = 0;
      }
    }
    return n;
  };
  int thinnest = 0;
  EXPECT_GE(lines(true, 1800, thinnest), 10) << "rows' lines";
  EXPECT_GE(thinnest, 4) << "rows' lines a screen unit wide";
  EXPECT_GE(lines(false, 900, thinnest), 7) << "columns' lines";
  EXPECT_GE(thinnest, 4) << "columns' lines a screen unit wide";

  // Printed again to the file it proposes, which is there now: the user is
  // asked before it is replaced; No leaves the box open and the file as it
  // was.
  const QDateTime written = QFileInfo(pdf).lastModified();
  const QByteArray bytes = [&] {
    QFile f(pdf);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }();
  Keys(m_main, {QStringLiteral("ctrl+p")});
  const QString again = WaitWindow(QStringLiteral("^列印$"));
  ASSERT_FALSE(again.isEmpty()) << Titles().toStdString();
  Keys(again, {QStringLiteral("Return")});
  const QString replace = WaitBox({again});
  ASSERT_FALSE(replace.isEmpty()) << "the file was replaced unasked:\n" << Titles().toStdString();
  ASSERT_TRUE(AnswerBox(replace, QStringLiteral("n")));
  EXPECT_FALSE(WaitWindow(QStringLiteral("^列印$"), 3000).isEmpty()) << "No closed the print box";
  Keys(again, {QStringLiteral("Escape")});
  EXPECT_TRUE(WaitGone(again));
  QFile after(pdf);
  ASSERT_TRUE(after.open(QIODevice::ReadOnly));
  EXPECT_EQ(after.readAll(), bytes) << "the PDF changed";
  EXPECT_EQ(QFileInfo(pdf).lastModified(), written);
}


// Another program's reader of the demo's database (sqlite3 in a
// transaction it keeps open): a commit waits for it to end.
class HeldReader {
public:
  explicit HeldReader(const QString& db) {
    m_sqlite.start(QStringLiteral("sqlite3"), {db});
    m_sqlite.write("BEGIN; SELECT count(*) FROM EMPLOYEE;\n");
    // Its answer comes once it reads: the read lock is held from then on.
    while (m_sqlite.waitForReadyRead(10000)) {
      m_read += m_sqlite.readAllStandardOutput();
      if (m_read.contains('\n')) break;
    }
  }
  ~HeldReader() { End(); }
  bool Reading() const { return m_read.contains('\n'); }
  void End() {
    if (m_sqlite.state() == QProcess::NotRunning) return;
    m_sqlite.write("COMMIT;\n.quit\n");
    m_sqlite.closeWriteChannel();
    if (!m_sqlite.waitForFinished(5000)) m_sqlite.kill(), m_sqlite.waitForFinished(2000);
  }

private:
  QProcess m_sqlite;
  QByteArray m_read;
};

class LostUnit : public OrlundFlow {
protected:
  // Whether another program reads the table now: sqlite3 waits for no lock,
  // so one kept makes it fail at once ("database is locked").
  bool OthersRead() {
    QProcess sqlite;
    sqlite.start(QStringLiteral("sqlite3"), {HrDb(), QStringLiteral("SELECT count(*) FROM EMPLOYEE")});
    return sqlite.waitForFinished(10000) && sqlite.exitCode() == 0 &&
           !sqlite.readAllStandardOutput().trimmed().isEmpty();
  }
  // Update (the form's button) of the value typed, confirmed.
  void Update(const QStringList& boxesBefore = {}) {
    ClickForm(kUpdateX, kUpdateY);
    const QString confirm = WaitBox(boxesBefore);
    ASSERT_FALSE(confirm.isEmpty()) << "Update asked nothing:\n" << Titles().toStdString();
    ASSERT_TRUE(AnswerBox(confirm, QStringLiteral("Return")));
  }
  // A value typed and updated while another program reads, the commit's
  // wait cancelled.
  QString UpdateCancelledAtTheWait(HeldReader& reader, const QString& typed) {
    if (!reader.Reading()) return {};
    TypeInto(kLastNameX, kLastNameY, typed);
    Update();
    if (HasFatalFailure()) return {};
    return CancelTheWait({});
  }
  // The commit under way waits for the reader (the read lock it waits on
  // shuts out every new reader too): Escape on the wait's popup once it
  // offers Cancel. The box that tells of the cancel is returned.
  QString CancelTheWait(const QStringList& boxesBefore) {
    if (!WaitFor([&] { return !OthersRead(); })) {
      ADD_FAILURE() << "the commit did not wait for the reader";
      return {};
    }
    // The popup stands as the statement starts, and grows by its Cancel
    // once the wait is told; in between it is shown again to take the
    // keyboard, and a key pressed then goes to the main window, which the
    // popup shuts out.
    QString popup;
    const bool offered = WaitFor([&] {
      popup = WaitWindow(QStringLiteral("^正在存取資料庫$"), 0);
      const QString size = popup.isEmpty() ? QString()
                                           : Xdo({QStringLiteral("getwindowgeometry"), popup})
                                                 .section(QStringLiteral("Geometry:"), 1)
                                                 .trimmed();
      return size.section(QLatin1Char('x'), 1).toInt() >= 80;
    });
    if (!offered) {
      ADD_FAILURE() << "the wait offered no Cancel:\n" << Titles().toStdString();
      return {};
    }
    Keys(popup, {QStringLiteral("Escape")});
    return WaitBox(boxesBefore);
  }
  // The flow's demo server: a statement waits at most the seconds given for
  // another program's lock, then is refused.
  void SetLockTimeout(int seconds) {
    QFile defs(Config() + QStringLiteral("/kolt-servers.def"));
    ASSERT_TRUE(defs.open(QIODevice::ReadOnly));
    QString text = QString::fromUtf8(defs.readAll());
    defs.close();
    const QString section = QStringLiteral("[server DEMO]\n");
    ASSERT_TRUE(text.contains(section));
    text.replace(section, section + QStringLiteral("lock-timeout = %1\n").arg(seconds));
    ASSERT_TRUE(defs.open(QIODevice::WriteOnly | QIODevice::Truncate));
    defs.write(text.toUtf8());
  }
  static constexpr int kUpdateX = 372, kUpdateY = 362;
};

// A commit waiting for another program's reader, cancelled: nothing is
// written and no lock stays (another program reads at once, before the
// message is even answered); the typed value is kept in the form, and an
// Update once the reader has ended writes it.
TEST_F(LostUnit, CancelledCommitKeepsNoLockAndTheTypedValue) {
  ASSERT_FALSE(OpenForm(QStringLiteral("HR.EMPFORM")).isEmpty()) << Titles().toStdString();
  HeldReader reader(HrDb());
  ASSERT_TRUE(reader.Reading());
  const QString typed = QStringLiteral("等候丁");
  const QString told = UpdateCancelledAtTheWait(reader, typed);
  ASSERT_FALSE(told.isEmpty()) << "the cancelled commit said nothing:\n" << Titles().toStdString();
  EXPECT_TRUE(OthersRead()) << "a lock is kept after the cancelled commit";
  EXPECT_EQ(LastName(kEmployee), QString::fromUtf8(kLastName));
  ASSERT_TRUE(AnswerBox(told, QStringLiteral("Return")));
  EXPECT_TRUE(OthersRead());
  reader.End();
  Update({told});
  EXPECT_TRUE(WaitFor([&] { return LastName(kEmployee) == typed; })) << LastName(kEmployee).toStdString();
}

// A grid row written as the user leaves it, its commit refused (another
// program reads, and the wait for it runs out): nothing is stored and no
// lock stays; the row is pending again with the value typed, and leaving
// it once the reader has ended writes it.
TEST_F(LostUnit, RefusedCommitKeepsTheGridRowPending) {
  ASSERT_NO_FATAL_FAILURE(SetLockTimeout(1));
  ASSERT_FALSE(OpenForm(QStringLiteral("HR.DEPTEMP")).isEmpty()) << Titles().toStdString();
  HeldReader reader(HrDb());
  ASSERT_TRUE(reader.Reading());
  const QString before = QString::fromUtf8(kGridLastName);
  ClickForm(kGridCellX, kGridCellY);
  Type(m_main, QStringLiteral("Q"));
  ClickForm(kGridCellX, kGridCellY + 18);
  const QString confirm = WaitBox();
  ASSERT_FALSE(confirm.isEmpty()) << "leaving the row asked nothing:\n" << Titles().toStdString();
  ASSERT_TRUE(AnswerBox(confirm, QStringLiteral("Return")));
  const QString refused = WaitBox({confirm});
  ASSERT_FALSE(refused.isEmpty()) << "the refused commit said nothing:\n" << Titles().toStdString();
  EXPECT_TRUE(OthersRead()) << "a lock is kept after the refused commit";
  EXPECT_EQ(LastName(kGridEmployee), before);
  ASSERT_TRUE(AnswerBox(refused, QStringLiteral("Return")));
  EXPECT_TRUE(WaitBox({confirm, refused}, 700).isEmpty()) << "a second box:\n" << Titles().toStdString();
  reader.End();
  ClickForm(kGridCellX, kGridCellY + 18);
  const QString again = WaitBox({confirm, refused});
  ASSERT_FALSE(again.isEmpty()) << "the row is no longer pending:\n" << Titles().toStdString();
  ASSERT_TRUE(AnswerBox(again, QStringLiteral("Return")));
  EXPECT_TRUE(WaitFor([&] { return LastName(kGridEmployee) == before + QLatin1Char('Q'); }))
      << LastName(kGridEmployee).toStdString();
}

// Next Row with a typed value answered Yes, its commit cancelled at the
// wait: the form stays on the row with the value; once the reader has
// ended, Next Row asks again and Yes writes it and moves on (closing then
// asks nothing).
TEST_F(LostUnit, NextRowWhoseCommitIsCancelledStaysOnTheRow) {
  ASSERT_FALSE(OpenForm(QStringLiteral("HR.EMPFORM")).isEmpty()) << Titles().toStdString();
  HeldReader reader(HrDb());
  ASSERT_TRUE(reader.Reading());
  const QString typed = QStringLiteral("等候丁");
  TypeInto(kLastNameX, kLastNameY, typed);
  QStringList seen;
  // Next Row's question, Yes, and the write's confirmation.
  auto nextRowYes = [&] {
    ClickForm(kNextRowX, kNextRowY);
    const QString question = WaitBox(seen);
    ASSERT_FALSE(question.isEmpty()) << "Next Row asked nothing:\n" << Titles().toStdString();
    seen << question;
    ASSERT_TRUE(AnswerBox(question, QStringLiteral("y")));
    const QString confirm = WaitBox(seen);
    ASSERT_FALSE(confirm.isEmpty()) << Titles().toStdString();
    seen << confirm;
    ASSERT_TRUE(AnswerBox(confirm, QStringLiteral("Return")));
  };
  ASSERT_NO_FATAL_FAILURE(nextRowYes());
  const QString told = CancelTheWait(seen);
  ASSERT_FALSE(told.isEmpty()) << "the cancelled commit said nothing:\n" << Titles().toStdString();
  seen << told;
  ASSERT_TRUE(AnswerBox(told, QStringLiteral("Return")));
  EXPECT_TRUE(OthersRead());
  EXPECT_EQ(LastName(kEmployee), QString::fromUtf8(kLastName));
  reader.End();
  ASSERT_NO_FATAL_FAILURE(nextRowYes());
  EXPECT_TRUE(WaitFor([&] { return LastName(kEmployee) == typed; })) << LastName(kEmployee).toStdString();
  Keys(m_main, {QStringLiteral("ctrl+F4")});
  EXPECT_TRUE(WaitFor([&] { return Title(m_main) == QStringLiteral("Quenzel"); }))
      << "the row written is still asked about:\n" << Titles().toStdString();
}

class LostUnitClose : public LostUnit, public ::testing::WithParamInterface<Answer> {};

// The value a cancelled commit gave back, and the form closed: the form's
// question, answered; Yes writes it, No drops it, Cancel keeps the form
// with the value, which a later close still asks about.
TEST_P(LostUnitClose, AsksAboutTheValueGivenBack) {
  ASSERT_FALSE(OpenForm(QStringLiteral("HR.EMPFORM")).isEmpty()) << Titles().toStdString();
  HeldReader reader(HrDb());
  ASSERT_TRUE(reader.Reading());
  const QString typed = QStringLiteral("等候丁");
  const QString told = UpdateCancelledAtTheWait(reader, typed);
  ASSERT_FALSE(told.isEmpty()) << "the cancelled commit said nothing:\n" << Titles().toStdString();
  ASSERT_TRUE(AnswerBox(told, QStringLiteral("Return")));
  reader.End();
  Keys(m_main, {QStringLiteral("ctrl+F4")});
  const QString question = WaitBox({told});
  ASSERT_FALSE(question.isEmpty()) << "closing asked nothing: the value was lost\n" << Titles().toStdString();
  ASSERT_TRUE(AnswerBox(question, QString::fromLatin1(Key(GetParam()))));
  switch (GetParam()) {
    case Answer::Yes:
    case Answer::No:
      ExpectClosedAsAnswered(GetParam(), {told, question}, typed);
      break;
    case Answer::Cancel: {
      EXPECT_TRUE(Title(m_main).contains(QStringLiteral("HR.EMPFORM"))) << Titles().toStdString();
      EXPECT_EQ(LastName(kEmployee), QString::fromUtf8(kLastName));
      Keys(m_main, {QStringLiteral("ctrl+F4")});
      const QString again = WaitBox({told, question});
      EXPECT_FALSE(again.isEmpty()) << "Cancel dropped the value:\n" << Titles().toStdString();
      break;
    }
  }
}
INSTANTIATE_TEST_SUITE_P(Flows, LostUnitClose, ::testing::Values(Answer::Yes, Answer::No, Answer::Cancel), AnswerName);

// DEPTEMP's grid (form coordinates): the header row, the row headers, the
// columns FIRSTNAME and JOB; the department's English name above it. The
// columns dialog's OK button (screen coordinates: the dialog stands
// centred on the main window).
constexpr int kGridHeaderY = 136, kRowHeaderX = 27, kFirstNameX = 222, kJobX = 376;
constexpr int kEnglishNameX = 256, kEnglishNameY = 96;
constexpr int kColumnsOkX = 755, kColumnsOkY = 199;

class GridFlow : public OrlundFlow {
protected:
  QStringList Unnamed() {
    const QStringList args{QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                           QStringLiteral("^$")};
    return Xdo(args).split('\n', Qt::SkipEmptyParts);
  }
  // A right click (form coordinates); its menu is OpenedMenu's to wait for.
  void RightClick(int x, int y) {
    Xdo({QStringLiteral("mousemove"), QString::number(kFormLeft + x), QString::number(kFormTop + y),
         QStringLiteral("click"), QStringLiteral("3")});
  }
  // The popup menu a right click at the point opened: a window without a
  // name, none of those before, whose corner stands at the point. The
  // grid's hints are unnamed windows too, which come and go as the pointer
  // rests over the grid (longer while a box stands over it).
  QString OpenedMenu(int x, int y, const QStringList& before, int ms = 5000) {
    QString menu;
    WaitFor(
        [&] {
          for (const QString& w : Unnamed()) {
            if (before.contains(w)) continue;
            const QStringList at = Xdo({QStringLiteral("getwindowgeometry"), w})
                                       .section(QStringLiteral("Position:"), 1)
                                       .trimmed()
                                       .section(QLatin1Char(' '), 0, 0)
                                       .split(QLatin1Char(','));
            if (at.size() == 2 && std::abs(at[0].toInt() - (kFormLeft + x)) <= 3 &&
                std::abs(at[1].toInt() - (kFormTop + y)) <= 3) {
              menu = w;
              return true;
            }
          }
          return false;
        },
        ms);
    return menu;
  }
  // Its item chosen by key.
  bool Choose(const QString& menu, const QString& key) {
    if (menu.isEmpty()) return false;
    KeysHere({key});
    return WaitGone(menu, 5000);
  }
  // A right click (form coordinates) and the item of the menu it opens.
  bool Menu(int x, int y, const QString& key) {
    const QStringList before = Unnamed();
    RightClick(x, y);
    return Choose(OpenedMenu(x, y, before), key);
  }
  // The hex box of the Columns dialog (the column's menu's item) switched,
  // and OK.
  bool SwitchHexInColumnsDialog() {
    const QString dialog = WaitWindow(QStringLiteral("^直欄$"));
    if (dialog.isEmpty()) return false;
    Keys(dialog, {QStringLiteral("alt+h")});
    Click(kColumnsOkX, kColumnsOkY);
    return WaitGone(dialog);
  }
  // A column of the grid shown in hex: its menu's Columns dialog, the hex
  // box checked, OK.
  bool ShowInHex(int x) { return Menu(x, kGridHeaderY, QStringLiteral("c")) && SwitchHexInColumnsDialog(); }
  // The text of the grid's cell (form coordinates), as its menu's Copy
  // copies it.
  QString Cell(int x, int y) { return Menu(x, y, QStringLiteral("c")) ? Clipboard().trimmed() : QString(); }
  // Leaves the grid's row by a click on another, and confirms its write.
  bool LeaveRowTo(int y) {
    ClickForm(kGridCellX, y);
    const QString confirm = WaitBox();
    return !confirm.isEmpty() && AnswerBox(confirm, QStringLiteral("Return"));
  }
  QString Employee(int empno, const QString& columns) {
    return Sql(QStringLiteral("SELECT %1 FROM EMPLOYEE WHERE EMPNO = %2").arg(columns).arg(empno));
  }
};

// A header clicked, then a new row from a row's menu: each value typed and
// ended with Tab lands in its own column.
TEST_F(GridFlow, ANewRowTypedAfterAHeaderClick) {
  ASSERT_FALSE(OpenForm(QStringLiteral("HR.DEPTEMP")).isEmpty()) << Titles().toStdString();
  ClickForm(kGridCellX, kGridHeaderY);
  ASSERT_TRUE(Menu(kRowHeaderX, kGridCellY, QStringLiteral("i"))) << Titles().toStdString();
  for (const char* value : {"900001", "Wang", "Xiao", "Wang Xiao", "Tester", "01/02/2024", "1000"}) {
    Type(m_main, QString::fromLatin1(value));
    KeysHere({QStringLiteral("Tab")});
  }
  ASSERT_TRUE(LeaveRowTo(kGridCellY + 4 * 18)) << "leaving the new row asked nothing:\n" << Titles().toStdString();
  EXPECT_TRUE(WaitFor([&] {
    return Employee(900001, QStringLiteral("LASTNAME, FIRSTNAME, NAME_EN, JOB, HIREDATE, SALARY, DEPTNO")) ==
           QStringLiteral("Wang|Xiao|Wang Xiao|Tester|2024-01-02|1000.00|A00");
  })) << Employee(900001, QStringLiteral("*")).toStdString();
}

// Ctrl+C on a grid cell that is not being edited copies its text, as the
// cell's menu's Copy does: a paste after it never takes older clipboard
// text.
TEST_F(GridFlow, CtrlCCopiesASingleCell) {
  ASSERT_FALSE(OpenForm(QStringLiteral("HR.DEPTEMP")).isEmpty()) << Titles().toStdString();
  ClickForm(kEnglishNameX, kEnglishNameY);
  KeysHere({QStringLiteral("ctrl+a"), QStringLiteral("ctrl+c")});
  const QString older = Clipboard().trimmed();
  const QString shown = Cell(kGridCellX, kGridCellY);
  ASSERT_FALSE(shown.isEmpty()) << Titles().toStdString();
  ASSERT_NE(shown, older);
  ClickForm(kEnglishNameX, kEnglishNameY);
  KeysHere({QStringLiteral("ctrl+a"), QStringLiteral("ctrl+c")});
  ClickForm(kGridCellX, kGridCellY);
  KeysHere({QStringLiteral("ctrl+c")});
  QString copied;
  EXPECT_TRUE(WaitFor([&] { return (copied = Clipboard().trimmed()) == shown; }, 5000)) << copied.toStdString();
}

// LASTNAME shown in hex: the department's English name pasted into a cell
// with Ctrl+V is refused with a message, and the stored name stays.
TEST_F(GridFlow, APasteIntoAHexColumn) {
  ASSERT_FALSE(OpenForm(QStringLiteral("HR.DEPTEMP")).isEmpty()) << Titles().toStdString();
  ClickForm(kEnglishNameX, kEnglishNameY);
  KeysHere({QStringLiteral("ctrl+a"), QStringLiteral("ctrl+c")});
  ASSERT_TRUE(ShowInHex(kGridCellX)) << Titles().toStdString();
  ClickForm(kGridCellX, kGridCellY, 2);
  KeysHere({QStringLiteral("ctrl+a"), QStringLiteral("ctrl+v"), QStringLiteral("Return")});
  const QString refused = WaitBox();
  ASSERT_FALSE(refused.isEmpty()) << "the paste was taken without a word:\n" << Titles().toStdString();
  ASSERT_TRUE(AnswerBox(refused, QStringLiteral("Return")));
  EXPECT_EQ(LastName(kGridEmployee), QString::fromUtf8(kGridLastName));
}

// A cell emptied stores NULL. A value typed, then its column turned to hex
// from the header's menu: the row is written first, as typed, and shows in
// hex; digits typed over it there, then the column turned back: the row is
// written first again, as the bytes typed, and shows as text.
TEST_F(GridFlow, AnEmptiedCellAndAHexSwitchUnderAHeldRow) {
  ASSERT_FALSE(OpenForm(QStringLiteral("HR.DEPTEMP")).isEmpty()) << Titles().toStdString();
  ClickForm(kJobX, kGridCellY, 2);
  KeysHere({QStringLiteral("ctrl+a"), QStringLiteral("BackSpace")});
  ASSERT_TRUE(LeaveRowTo(kGridCellY + 18)) << Titles().toStdString();
  EXPECT_TRUE(WaitFor([&] { return Employee(kGridEmployee, QStringLiteral("JOB IS NULL")) == QStringLiteral("1"); }))
      << Employee(kGridEmployee, QStringLiteral("quote(JOB)")).toStdString();
  // The header's right click leaves the held row: its write is confirmed
  // first, then the header's menu opens where the click was.
  const auto switchHexUnderHeldRow = [&](const QString& written) {
    const QStringList before = Unnamed();
    RightClick(kGridCellX, kGridHeaderY);
    const QString confirm = WaitBox();
    ASSERT_FALSE(confirm.isEmpty()) << "the held row was not written first:\n" << Titles().toStdString();
    ASSERT_TRUE(AnswerBox(confirm, QStringLiteral("Return")));
    EXPECT_TRUE(WaitFor([&] { return LastName(kGridEmployee) == written; })) << LastName(kGridEmployee).toStdString();
    ASSERT_TRUE(Choose(OpenedMenu(kGridCellX, kGridHeaderY, before), QStringLiteral("c")))
        << "no menu after the write:\n" << Titles().toStdString();
    ASSERT_TRUE(SwitchHexInColumnsDialog()) << Titles().toStdString();
  };
  ClickForm(kGridCellX, kGridCellY);
  Type(m_main, QStringLiteral("Q"));
  const QString typed = QString::fromUtf8(kGridLastName) + QStringLiteral("Q");
  ASSERT_NO_FATAL_FAILURE(switchHexUnderHeldRow(typed));
  EXPECT_EQ(Cell(kGridCellX, kGridCellY), QStringLiteral("E999B351"));
  // 陳 and Z in hex, typed over the cell's digits.
  ClickForm(kGridCellX, kGridCellY, 2);
  KeysHere({QStringLiteral("ctrl+a")});
  Type(m_main, QStringLiteral("E999B35A"));
  ASSERT_NO_FATAL_FAILURE(switchHexUnderHeldRow(QString::fromUtf8(kGridLastName) + QStringLiteral("Z")));
  EXPECT_EQ(Cell(kGridCellX, kGridCellY), QString::fromUtf8(kGridLastName) + QStringLiteral("Z"));
}

// DEPTEMP: the grid's SALARY column.
constexpr int kSalaryCellX = 520;

// A salary the column refuses, typed into a grid row that is written as it
// is left: the box names SALARY, the column of the value, not the grid's
// own, and the stored salary stays.
TEST_F(GridFlow, ARefusedValueNamesItsOwnColumn) {
  ASSERT_FALSE(OpenForm(QStringLiteral("HR.DEPTEMP")).isEmpty()) << Titles().toStdString();
  const QString before = Employee(kGridEmployee, QStringLiteral("SALARY"));
  ClickForm(kSalaryCellX, kGridCellY, 2);
  KeysHere({QStringLiteral("ctrl+a")});
  Type(m_main, QStringLiteral("12x"));
  ClickForm(kGridCellX, kGridCellY + 18);
  const QString refused = WaitBox();
  ASSERT_FALSE(refused.isEmpty()) << "the value was taken without a word:\n" << Titles().toStdString();
  const QString said = BoxSays(refused);
  EXPECT_TRUE(said.contains(QStringLiteral("SALARY"))) << said.toStdString();
  EXPECT_FALSE(said.contains(QStringLiteral("LASTNAME")) || said.contains(QStringLiteral("EMPNO")))
      << said.toStdString();
  ASSERT_TRUE(AnswerBox(refused, QStringLiteral("Return")));
  EXPECT_EQ(Employee(kGridEmployee, QStringLiteral("SALARY")), before);
}

// The grid's variables (the header's menu): a value that is no number is
// refused by a box naming the variable, and the dialog stays for it.
TEST_F(GridFlow, AVariableThatIsNoNumberIsRefused) {
  ASSERT_FALSE(OpenForm(QStringLiteral("HR.DEPTEMP")).isEmpty()) << Titles().toStdString();
  ASSERT_TRUE(Menu(kGridCellX, kGridHeaderY, QStringLiteral("v"))) << Titles().toStdString();
  const QString dialog = WaitWindow(QStringLiteral("^格線變數$"));
  ASSERT_FALSE(dialog.isEmpty()) << Titles().toStdString();
  // A new variable is named and valued "變數" until edited.
  Keys(dialog, {QStringLiteral("alt+a")});
  KeysHere({QStringLiteral("alt+o")});
  const QString refused = WaitNewWindow(QStringLiteral("^Quenzel$"), {m_main});
  ASSERT_FALSE(refused.isEmpty()) << "OK took the value:\n" << Titles().toStdString();
  EXPECT_TRUE(BoxSays(refused).contains(QStringLiteral("變數 必須具有有效的十進位格式")));
  ASSERT_TRUE(AnswerBox(refused, QStringLiteral("Return")));
  EXPECT_FALSE(WaitWindow(QStringLiteral("^格線變數$"), 2000).isEmpty()) << "the refused value closed the dialog";
  Keys(dialog, {QStringLiteral("alt+c")});
  EXPECT_TRUE(WaitGone(dialog)) << Titles().toStdString();
}

// The filter dialog (screen coordinates, the dialog centred on the main
// window): Add, OK, a condition row's column, operator, first value and
// connector cells, and the connector list's "or".
constexpr int kFilterAddX = 772, kFilterAddY = 359, kFilterOkX = 772, kFilterOkY = 267;
constexpr int kFilterColumnX = 240, kFilterIsX = 300, kFilterValueX = 530, kFilterConnectorX = 675;
constexpr int kFilterFirstRowY = 285, kFilterRowStep = 19;
constexpr int kFilterOrX = 660, kFilterOrY = 332;
// DEPTEMP: the grid's EMPNO column, the form's Update button.
constexpr int kEmpnoX = 76, kUpdateButtonX = 292, kUpdateButtonY = 390;

// A row filter typed in the dialog as a new user does: EMPNO = 1 and
// EMPNO = 2 or EMPNO = 100013. AND binds tighter than OR: the grid shows
// that employee's row, and a value typed there is what Update writes.
TEST_F(GridFlow, AFilterKeepsTheRowsAnOrAdmits) {
  ASSERT_FALSE(OpenForm(QStringLiteral("HR.DEPTEMP")).isEmpty()) << Titles().toStdString();
  ASSERT_TRUE(Menu(kEmpnoX, kGridHeaderY, QStringLiteral("i"))) << Titles().toStdString();
  const QString dialog = WaitWindow(QStringLiteral("^過濾器$"));
  ASSERT_FALSE(dialog.isEmpty()) << Titles().toStdString();
  int y = kFilterFirstRowY;
  for (const char* value : {"1", "2", "100013"}) {
    // A new row, the list taken (its operator cell), the column chosen (the
    // one whose header was clicked), Is, and the value typed.
    Click(kFilterAddX, kFilterAddY);
    Click(kFilterIsX, y);
    Click(kFilterColumnX, y);
    Click(kFilterIsX, y);
    Click(kFilterValueX, y);
    Type(dialog, QString::fromLatin1(value));
    KeysHere({QStringLiteral("Return")});
    y += kFilterRowStep;
  }
  // The second row's connector: its box opened, then its list (the box
  // comes up as the program gets to it), "or" chosen.
  const int connectorY = kFilterFirstRowY + kFilterRowStep;
  Click(kFilterConnectorX, connectorY);
  QString choices;
  const bool opened = WaitFor([&] {
    const QStringList before =
        Xdo({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), QStringLiteral("^$")})
            .split('\n', Qt::SkipEmptyParts);
    Click(kFilterConnectorX + 24, connectorY + 7);
    choices = WaitNewWindow(QStringLiteral("^$"), before, 1000);
    return !choices.isEmpty();
  });
  ASSERT_TRUE(opened) << "the connector's list did not open:\n" << Titles().toStdString();
  Click(kFilterOrX, kFilterOrY);
  ASSERT_TRUE(WaitGone(choices, 5000));
  Click(kFilterOkX, kFilterOkY);
  ASSERT_TRUE(WaitGone(dialog)) << Titles().toStdString();
  // The first row shown is 100013's.
  ClickForm(kGridCellX, kGridCellY - 18);
  Type(m_main, QStringLiteral("Q"));
  ClickForm(kUpdateButtonX, kUpdateButtonY);
  const QString confirm = WaitBox();
  ASSERT_FALSE(confirm.isEmpty()) << "Update wrote no grid row:\n" << Titles().toStdString();
  ASSERT_TRUE(AnswerBox(confirm, QStringLiteral("Return")));
  const QString expected = QString::fromUtf8(kGridLastName) + QStringLiteral("Q");
  EXPECT_TRUE(WaitFor([&] { return LastName(kGridEmployee) == expected; })) << LastName(kGridEmployee).toStdString();
}

// EDIT TABLE's form of HR.EMPLOYEE saved on disk under the name typed,
// HR.EMPLOYEE: the file is HR.EMPLOYEE.fse, and it holds the table's form.
TEST_F(GridFlow, ATableFormSavedAsOwnerDotTable) {
  ASSERT_FALSE(OpenForm(QStringLiteral("HR.DEPTEMP")).isEmpty()) << Titles().toStdString();
  Keys(m_main, {QStringLiteral("ctrl+e")});
  const QString wizard = WaitWindow(QStringLiteral("^編輯表格$"));
  ASSERT_FALSE(wizard.isEmpty()) << Titles().toStdString();
  Click(531, 606);  // Next: the server's page done
  Click(498, 175);
  KeysHere({QStringLiteral("ctrl+a")});
  Type(wizard, QStringLiteral("HR"));
  Click(498, 208);
  Type(wizard, QStringLiteral("EMPLOYEE"));
  Click(597, 244);  // Add to the list
  Click(628, 606);  // Finish
  ASSERT_TRUE(WaitFor([&] { return Title(m_main).contains(QStringLiteral("DEMO: HR.EMPLOYEE")); }))
      << Titles().toStdString();
  Keys(m_main, {QStringLiteral("alt+f"), QStringLiteral("e")});
  const QString save = WaitWindow(QStringLiteral("^將表單儲存在磁碟上$"));
  ASSERT_FALSE(save.isEmpty()) << Titles().toStdString();
  const QString typed = Home() + QStringLiteral("/HR.EMPLOYEE");
  Keys(save, {QStringLiteral("ctrl+a")});
  Type(save, typed);
  KeysHere({QStringLiteral("Return")});
  const QString saved = WaitBox();
  ASSERT_FALSE(saved.isEmpty()) << Titles().toStdString();
  ASSERT_TRUE(AnswerBox(saved, QStringLiteral("Return")));
  EXPECT_FALSE(QFile::exists(Home() + QStringLiteral("/HR.fse")));
  // Read back: the file names the table it edits.
  QFile file(typed + QStringLiteral(".fse"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "no " << file.fileName().toStdString();
  EXPECT_TRUE(file.readAll().contains("<TABLE>HR.EMPLOYEE</TABLE>"));
}

}  // namespace
