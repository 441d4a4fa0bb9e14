// The Open-from-server box of both programs, driven by its keys alone: the
// fields reached by their mnemonics, Enter and Escape, Enter with a name
// missing (a box over the box), and the list the box hands over to (a form
// chosen there by its keys: an arrow in the owner's forms, and with the full
// owner and name typed, an arrow or the row's first letter). Judged by the
// windows shown and whether a form comes up in the main window.
#include <QImage>
#include <QRect>

#include "Flow.h"

namespace {

struct Program {
  const char* program;
  const char* main;  // the main window's title (a pattern)
  const char* item;  // File's item that opens the box
  const char* box;   // the box's title (a pattern)
};
const Program kOrlund{"orlund", "^Quenzel$", "s", "^從伺服器開啟$"};
const Program kVyr{"vyr", "^Quenzel Developer$", "e", "^從伺服器中開啟$"};

enum class Way { Enter, Escape, EnterWithoutName, List };

struct OpenCase {
  Program program;
  Way way;
  const char* name;
  // The list's way: the full owner and name typed (one row listed), and the
  // key that chooses in the list.
  bool fullName = false;
  const char* listKey = "Down";
};

class OpenFromServerKeys : public Flow, public ::testing::WithParamInterface<OpenCase> {
protected:
  // Where a form's window stands in the main window, which stands at the
  // screen's top left (the form's top left, below the bars): a bare
  // background while there is none.
  bool FormShown() {
    const QImage part = ScreenPart(QRect(8, 120, 240, 60));
    return !part.isNull() && !Plain(part);
  }
};

TEST_P(OpenFromServerKeys, TakeTheirKeys) {
  const OpenCase& c = GetParam();
  QProcess& program = Start(QString::fromLatin1(c.program.program), {});
  const QString main = WaitWindow(QString::fromUtf8(c.program.main), 30000);
  ASSERT_FALSE(main.isEmpty()) << Titles().toStdString();
  Xdo({QStringLiteral("windowmove"), QStringLiteral("--sync"), main, QStringLiteral("0"), QStringLiteral("0")});
  Xdo({QStringLiteral("windowsize"), QStringLiteral("--sync"), main, QStringLiteral("1024"), QStringLiteral("768")});
  ASSERT_TRUE(WaitFor([&] { return !FormShown(); })) << "a form shows before any was opened";
  Keys(main, {QStringLiteral("alt+f")});
  KeysHere({QString::fromLatin1(c.program.item)});
  const QString box = WaitWindow(QString::fromUtf8(c.program.box));
  ASSERT_FALSE(box.isEmpty()) << Titles().toStdString();
  // The owner's field and the name's, each by its mnemonic.
  Keys(box, {QStringLiteral("alt+w"), QStringLiteral("ctrl+a")});
  Type(box, QStringLiteral("HR"));
  // The list takes the owner alone (every form of it is listed) or the
  // full owner and name.
  if (c.way != Way::EnterWithoutName && (c.way != Way::List || c.fullName)) {
    KeysHere({QStringLiteral("alt+n"), QStringLiteral("ctrl+a")});
    Type(box, QStringLiteral("EMPFORM"));
  }
  switch (c.way) {
    case Way::Enter:
      KeysHere({QStringLiteral("Return")});
      EXPECT_TRUE(WaitGone(box)) << Titles().toStdString();
      EXPECT_TRUE(WaitFor([&] { return FormShown(); }, 15000)) << "Enter opened no form:\n" << Titles().toStdString();
      break;
    case Way::Escape:
      KeysHere({QStringLiteral("Escape")});
      EXPECT_TRUE(WaitGone(box)) << Titles().toStdString();
      EXPECT_FALSE(WaitFor([&] { return FormShown(); }, 1500)) << "Escape opened a form";
      break;
    case Way::EnterWithoutName: {
      // The box says a name is needed; Enter closes that box alone, and the
      // Open box stays for the name.
      KeysHere({QStringLiteral("Return")});
      const QString told = WaitNewWindow(QString::fromUtf8(c.program.main), {main});
      ASSERT_FALSE(told.isEmpty()) << "Enter without a name said nothing:\n" << Titles().toStdString();
      Keys(told, {QStringLiteral("Return")});
      ASSERT_TRUE(WaitGone(told, 5000)) << Titles().toStdString();
      EXPECT_EQ(CountWindows(QString::fromUtf8(c.program.box)), 1) << "the box went with the message:\n"
                                                                   << Titles().toStdString();
      Keys(box, {QStringLiteral("Escape")});
      EXPECT_TRUE(WaitGone(box)) << Titles().toStdString();
      EXPECT_FALSE(FormShown());
      break;
    }
    case Way::List: {
      // Alt+L hands over to the list of the server's stored forms, what was
      // typed its patterns; there the list, reached by its
      // mnemonic, has nothing selected: the key chooses a form (an arrow
      // the focused row, the first) and Open's key (Alt+O) opens it.
      const QStringList before = Xdo({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                      QStringLiteral("--name"), QStringLiteral(".")})
                                     .split('\n', Qt::SkipEmptyParts);
      KeysHere({QStringLiteral("alt+l")});
      QString list;
      ASSERT_TRUE(WaitFor([&] {
        list = WaitNewWindow(QStringLiteral("."), before, 0);
        return !list.isEmpty() && CountWindows(QString::fromUtf8(c.program.box)) == 0;
      })) << "Alt+L showed no list:\n"
          << Titles().toStdString();
      Keys(list, {QStringLiteral("alt+l"), QString::fromLatin1(c.listKey), QStringLiteral("alt+o")});
      EXPECT_TRUE(WaitGone(list)) << Titles().toStdString();
      EXPECT_TRUE(WaitFor([&] { return FormShown(); }, 15000)) << "the list opened no form:\n"
                                                               << Titles().toStdString();
      break;
    }
  }
  // The program answers its menus after: Exit ends it.
  Keys(main, {QStringLiteral("alt+f"), QStringLiteral("x")});
  EXPECT_EQ(WaitExit(program), 0) << Titles().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Flows, OpenFromServerKeys,
                         ::testing::Values(OpenCase{kOrlund, Way::Enter, "OrlundEnter"},
                                           OpenCase{kOrlund, Way::Escape, "OrlundEscape"},
                                           OpenCase{kOrlund, Way::EnterWithoutName, "OrlundEnterWithoutName"},
                                           OpenCase{kOrlund, Way::List, "OrlundList"},
                                           OpenCase{kOrlund, Way::List, "OrlundListFullName", true},
                                           OpenCase{kOrlund, Way::List, "OrlundListFullNameLetter", true, "h"},
                                           OpenCase{kVyr, Way::Enter, "VyrEnter"},
                                           OpenCase{kVyr, Way::Escape, "VyrEscape"},
                                           OpenCase{kVyr, Way::EnterWithoutName, "VyrEnterWithoutName"},
                                           OpenCase{kVyr, Way::List, "VyrList"},
                                           OpenCase{kVyr, Way::List, "VyrListFullName", true},
                                           OpenCase{kVyr, Way::List, "VyrListFullNameLetter", true, "h"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
