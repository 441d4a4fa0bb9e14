// The large-object launch of the bound column: placeholder captions, the
// launch state machine against a fake view and a recording shell opener
// (fetch, type, rename, open, restore on cancel), the checks on file types
// taken from data, and the file time that tells an edited file from an
// unchanged one.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "VyrColumnFakeHost.h"
#include "afx/File.h"
#include "foundations/LobLaunch.h"
#include "foundations/VyrColumn.h"
#include "win32/MessageBoxResponder.h"

namespace {

bool Exists(const CString& path) {
  struct stat st;
  return ::stat(path, &st) == 0;
}

class LobLaunchTest : public ::testing::Test {
protected:
  void SetUp() override {
    char pattern[] = "/tmp/lob_launch_XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    dir = pattern;
    ResetMessageBoxes();
    SetUnexpectedMessageBoxHandler([](const std::string& problem) { ADD_FAILURE() << problem; });
    SetShellOpener([this](HWND, LPCSTR, LPCSTR file, LPCSTR, LPCSTR, INT show) -> INT_PTR {
      opened.push_back(file);
      EXPECT_EQ(show, SW_SHOWNORMAL);
      return shellResult;
    });
    column.SetObjectId(5);
    column.SetSqlType(405);  // nullable BLOB
  }
  void TearDown() override {
    EXPECT_EQ(PendingMessageBoxes(), 0u);
    SetShellOpener(nullptr);
    SetUnexpectedMessageBoxHandler(nullptr);
    ResetMessageBoxes();
    std::string cmd = "rm -rf '" + dir + "'";
    EXPECT_EQ(std::system(cmd.c_str()), 0);
  }
  CString MakeFile(const char* name) {
    CString path((dir + "/" + name).c_str());
    std::ofstream(path.GetString()) << "large object";
    return path;
  }
  // A fetched locator: state 1.
  void FetchLocator() {
    column.SetValue(COleVariant(LONG(42)), TRUE);
    ASSERT_EQ(column.GetLobState(), CVyrColumn::lobLocator);
  }

  std::string dir;
  std::vector<std::string> opened;
  INT_PTR shellResult = 42;
  CFakeColumnHost host;
  CVyrColumn column{&host};
};

TEST_F(LobLaunchTest, Placeholders) {
  struct {
    short type;
    short longDataKind;
    int state;
    bool result;
    const char* text;
  } cases[] = {
      {404, -1, 1, true, "<BLOB Locator>"},  {405, -1, 3, true, "<BLOB Value>"},
      {409, -1, 2, true, "<CLOB Value>"},    {412, -1, 4, true, "<DBCLOB Value>"},
      {404, -1, 0, false, ""},               {457, 408, 1, true, "<LongVarChar object value>"},
      {449, -1, 1, false, ""},
  };
  for (const auto& c : cases) {
    CVyrColumn lob(&host);
    lob.SetSqlType(c.type);
    lob.SetLongDataLobType(c.longDataKind);
    lob.SetValue(COleVariant(LONG(1)), TRUE);
    lob.SetLobState(c.state);
    CString text("untouched");
    EXPECT_EQ(bool(lob.GetLobPlaceholder(text)), c.result) << c.type << "/" << c.state;
    EXPECT_EQ(text.str(), c.text) << c.type << "/" << c.state;
  }
  CVyrColumn empty(&host);
  empty.SetSqlType(404);
  empty.SetLobState(1);
  CString text("untouched");
  EXPECT_FALSE(empty.GetLobPlaceholder(text));
  EXPECT_EQ(text.str(), "untouched");
}

TEST_F(LobLaunchTest, NoValueLetsTheUserPickAFile) {
  host.promptResult = FALSE;
  EXPECT_FALSE(column.LaunchLob(&host));
  EXPECT_TRUE(column.GetEditText().IsEmpty());

  host.promptResult = TRUE;
  host.promptChoice = MakeFile("photo.png");
  EXPECT_TRUE(column.LaunchLob(&host));
  EXPECT_EQ(column.GetEditText(), host.promptChoice);
  EXPECT_EQ(host.controlTexts[5], host.promptChoice);
  EXPECT_TRUE(column.IsNewFile());
  EXPECT_TRUE(opened.empty());
  EXPECT_TRUE(host.launches.empty());
  // Asked again, the dialog starts from the picked file; cancelling keeps it.
  host.promptResult = FALSE;
  EXPECT_TRUE(column.LaunchLob(&host));
  EXPECT_EQ(host.promptInitialNames.back(), host.promptChoice);
}

TEST_F(LobLaunchTest, LocatorWithKnownTypeIsFetchedRenamedAndOpened) {
  FetchLocator();
  column.SetLobExtension("txt");
  host.launchFile = MakeFile("lob1.tmp");
  ASSERT_TRUE(column.LaunchLob(&host));
  ASSERT_EQ(host.launches.size(), 1u);
  EXPECT_EQ(host.launches[0].mode, 1);  // fetch only, the type is known
  EXPECT_EQ(host.launches[0].sqlType, 404);
  const CString renamed((dir + "/lob1.txt").c_str());
  EXPECT_TRUE(Exists(renamed));
  EXPECT_FALSE(Exists(host.launchFile));
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], renamed.str());
  EXPECT_EQ(column.GetEditText(), renamed);
  EXPECT_EQ(column.GetEditLiteral(), renamed);
  // Both names the value's file had are the view's to delete.
  ASSERT_EQ(host.tempFiles.size(), 2u);
  EXPECT_EQ(host.tempFiles[0], host.launchFile);
  EXPECT_EQ(host.tempFiles[1], renamed);
  EXPECT_EQ(column.GetLobState(), CVyrColumn::lobFile);

  // The file time is what the file had when launched: unchanged is unchanged.
  CFileStatus status;
  ASSERT_TRUE(CFile::GetStatus(renamed, status));
  EXPECT_EQ(column.GetFileTime(), status.m_mtime);
  EXPECT_FALSE(column.IsFileModified(status.m_mtime));
  EXPECT_TRUE(column.IsFileModified(status.m_mtime + CTimeSpan(1)));

  // Launching again in state 2 opens the same file under its name.
  EXPECT_TRUE(column.LaunchLob(&host));
  EXPECT_EQ(host.launches.size(), 1u);
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_EQ(opened[1], renamed.str());
  EXPECT_EQ(host.tempFiles.size(), 2u);
  EXPECT_EQ(column.GetFileTime(), status.m_mtime);
}

TEST_F(LobLaunchTest, UnknownTypeIsAskedAndShiftAsksAgain) {
  FetchLocator();
  host.launchFile = MakeFile("lob2.tmp");
  host.answerExtension = true;
  host.launchExtension = "pdf";
  ASSERT_TRUE(column.LaunchLob(&host));
  EXPECT_EQ(host.launches.back().mode, 0);
  EXPECT_EQ(column.GetLobExtension().str(), "pdf");
  EXPECT_EQ(opened.back(), dir + "/lob2.pdf");

  // Shift: fetched again, the type asked again starting from the old one.
  host.shiftDown = true;
  host.launchFile = MakeFile("lob3.tmp");
  host.launchExtension = "csv";
  ASSERT_TRUE(column.LaunchLob(&host));
  ASSERT_EQ(host.launches.size(), 2u);
  EXPECT_EQ(host.launches[1].mode, 0);
  EXPECT_EQ(host.launches[1].extension.str(), "pdf");
  EXPECT_EQ(opened.back(), dir + "/lob3.csv");
  EXPECT_EQ(column.GetLobState(), CVyrColumn::lobFile);
}

TEST_F(LobLaunchTest, CancelledLaunchRestoresTheEntryState) {
  FetchLocator();
  column.SetLobExtension("txt");
  column.SetLobMapping(FALSE);
  host.launchResult = FALSE;
  host.shiftDown = true;  // would empty the extension
  column.SetLobState(CVyrColumn::lobMappedByControl);
  EXPECT_FALSE(column.LaunchLob(&host));
  EXPECT_EQ(column.GetLobState(), CVyrColumn::lobMappedByControl);
  EXPECT_EQ(column.GetLobExtension().str(), "txt");
  EXPECT_FALSE(column.GetLobMapping());
  EXPECT_TRUE(opened.empty());
}

TEST_F(LobLaunchTest, MappingListsChooseTheType) {
  FetchLocator();
  host.launchFile = MakeFile("lob4.tmp");
  host.answerExtension = true;
  host.launchExtension = "KIND";  // the mapping control's name
  host.launchMapping = TRUE;
  host.mappingValues = {"Picture", "Sheet"};
  host.mappingExtensions = {"png", "ods"};
  host.textsByName["KIND"] = "Sheet";
  ASSERT_TRUE(column.LaunchLob(&host));
  EXPECT_EQ(column.GetLobState(), CVyrColumn::lobMappedByLists);
  EXPECT_EQ(opened.back(), dir + "/lob4.ods");

  // A current text that is no mapping value: opened under its fetched name.
  CVyrColumn other(&host);
  other.SetObjectId(6);
  other.SetSqlType(404);
  other.SetValue(COleVariant(LONG(43)), TRUE);
  host.launchFile = MakeFile("lob5.tmp");
  host.textsByName["KIND"] = "Movie";
  ASSERT_TRUE(other.LaunchLob(&host));
  EXPECT_EQ(opened.back(), dir + "/lob5.tmp");
  EXPECT_TRUE(Exists(host.launchFile));

  // The mapping control is gone: FALSE, nothing opened.
  CVyrColumn third(&host);
  third.SetObjectId(7);
  third.SetSqlType(404);
  third.SetValue(COleVariant(LONG(44)), TRUE);
  host.textsByName.clear();
  host.launchFile = MakeFile("lob5b.tmp");
  const size_t before = opened.size();
  EXPECT_FALSE(third.LaunchLob(&host));
  EXPECT_EQ(opened.size(), before);
  EXPECT_EQ(third.GetLobState(), CVyrColumn::lobLocator);  // fetched again next time
  EXPECT_EQ(host.tempFiles.back(), host.launchFile);
}

TEST_F(LobLaunchTest, MappingControlTextIsTheType) {
  FetchLocator();
  host.launchFile = MakeFile("lob6.tmp");
  host.answerExtension = true;
  host.launchExtension = "TYPEBOX";
  host.launchMapping = TRUE;
  host.textsByName["TYPEBOX"] = "  doc ";
  ASSERT_TRUE(column.LaunchLob(&host));
  EXPECT_EQ(column.GetLobState(), CVyrColumn::lobMappedByControl);
  EXPECT_EQ(opened.back(), dir + "/lob6.doc");
}

TEST_F(LobLaunchTest, TypesFromDataAreCheckedBeforeAnyFileIsNamed) {
  struct {
    const char* type;
    int answer;  // 0: refused outright, else the answer to the confirmation
    bool opens;
    const char* openedName;
  } cases[] = {
      {"../../home/x", 0, false, nullptr},
      {"tx t", 0, false, nullptr},
      {"txt;rm", 0, false, nullptr},
      {"ä", 0, false, nullptr},
      {"abcdefghijklmnopq", 0, false, nullptr},  // 17 characters
      {"exe", IDNO, false, nullptr},
      {"SH", IDNO, false, nullptr},
      {"desktop", IDYES, true, "lob.desktop"},
      {"Png", -1, true, "lob.Png"},
  };
  for (const auto& c : cases) {
    CVyrColumn lob(&host);
    lob.SetObjectId(9);
    lob.SetSqlType(404);
    lob.SetValue(COleVariant(LONG(42)), TRUE);
    const CString fetched = MakeFile("lob.tmp");
    host.launchFile = fetched;
    host.answerExtension = true;
    host.launchExtension = c.type;
    host.launchMapping = FALSE;
    host.tempFiles.clear();
    opened.clear();
    if (c.answer == 0)
      ExpectMessageBox(IDOK, "'");
    else if (c.answer > 0)
      ExpectMessageBox(c.answer, "lob.");
    EXPECT_EQ(bool(lob.LaunchLob(&host)), c.opens) << c.type;
    ASSERT_FALSE(host.tempFiles.empty()) << c.type;
    EXPECT_EQ(host.tempFiles[0], fetched) << c.type;  // deleted with the view, opened or not
    if (c.opens) {
      ASSERT_EQ(opened.size(), 1u);
      EXPECT_EQ(opened[0], dir + "/" + c.openedName);
      EXPECT_EQ(host.tempFiles.back().str(), opened[0]);
      ::unlink(opened[0].c_str());
    } else {
      EXPECT_TRUE(opened.empty()) << c.type;
      EXPECT_EQ(host.tempFiles.size(), 1u) << c.type;
      EXPECT_TRUE(Exists(fetched)) << c.type;  // not renamed
      // Still the locator it was: no file named, the type asked again.
      EXPECT_EQ(lob.GetEditText().str(), "42") << c.type;
      EXPECT_EQ(lob.GetLobState(), CVyrColumn::lobLocator) << c.type;
      EXPECT_TRUE(lob.GetLobExtension().IsEmpty()) << c.type;
      ::unlink(fetched);
    }
  }
}

TEST_F(LobLaunchTest, AnExecutableFileIsConfirmedBeforeItIsOpened) {
  // A picked file becomes the value (state 2); opening it asks first.
  column.SetValueText(MakeFile("tool.sh"));
  column.SetLobState(CVyrColumn::lobFile);
  column.SetEditText(CString((dir + "/tool.sh").c_str()));
  ExpectMessageBox(IDNO, "tool.sh");
  EXPECT_FALSE(column.LaunchLob(&host));
  EXPECT_TRUE(opened.empty());
  ExpectMessageBox(IDYES, "tool.sh");
  EXPECT_TRUE(column.LaunchLob(&host));
  EXPECT_EQ(opened.size(), 1u);
}

// A refused type stops the launch before any file is named; the next
// launch fetches and asks again and names its file.
TEST_F(LobLaunchTest, ARefusedTypeLeavesTheLocatorForTheNextLaunch) {
  FetchLocator();
  host.launchFile = MakeFile("lob10.tmp");
  host.answerExtension = true;
  host.launchExtension = "exe";
  ExpectMessageBox(IDNO, "lob10.exe");
  EXPECT_FALSE(column.LaunchLob(&host));
  EXPECT_EQ(column.GetLobState(), CVyrColumn::lobLocator);
  EXPECT_TRUE(column.GetLobExtension().IsEmpty());

  host.launchFile = MakeFile("lob11.tmp");
  host.launchExtension = "txt";
  ASSERT_TRUE(column.LaunchLob(&host));
  ASSERT_EQ(host.launches.size(), 2u);
  EXPECT_EQ(host.launches[1].mode, 0);
  const std::string named = dir + "/lob11.txt";
  EXPECT_EQ(opened.back(), named);
  EXPECT_EQ(column.GetEditText().str(), named);
  EXPECT_EQ(column.GetEditLiteral().str(), named);
  EXPECT_EQ(column.GetLobState(), CVyrColumn::lobFile);
  EXPECT_EQ(column.GetLobExtension().str(), "txt");
  std::vector<std::string> temps;
  for (const CString& t : host.tempFiles)
    temps.push_back(t.str());
  EXPECT_EQ(temps, (std::vector<std::string>{dir + "/lob10.tmp", dir + "/lob11.tmp", named}));
}

// The file time is the fetched file's, taken when it was moved into place;
// the engine's Update writes the value back when the file is newer. An
// edit saved between two launches, or before the edit command, is newer.
TEST_F(LobLaunchTest, AnEditSavedBetweenLaunchesIsWrittenBack) {
  // What the engine's Update decides for the column.
  auto writesBack = [this] {
    CFileStatus status;
    return CFile::GetStatus(column.GetEditText(), status) && column.IsFileModified(status.m_mtime);
  };
  auto saveEdit = [this](long secondsLater) {
    const CString file = column.GetEditText();
    CFileStatus status;
    ASSERT_TRUE(CFile::GetStatus(file, status));
    std::ofstream(file.GetString(), std::ios::app) << " edited";
    const long when = long(status.m_mtime.GetTime()) + secondsLater;
    struct timeval times[2] = {{when, 0}, {when, 0}};
    ASSERT_EQ(::utimes(file, times), 0);
  };

  FetchLocator();
  column.SetLobExtension("txt");
  host.launchFile = MakeFile("lob9.tmp");
  ASSERT_TRUE(column.LaunchLob(&host));
  EXPECT_FALSE(writesBack());  // opened and left alone

  saveEdit(60);
  ASSERT_TRUE(column.LaunchLob(&host));  // launched again, already named
  EXPECT_EQ(opened.size(), 2u);
  EXPECT_TRUE(writesBack());

  // The edit command on a file that already carries its type.
  saveEdit(60);
  bool written = false;
  host.onUpdateRow = [&] { written = writesBack(); };
  ExpectMessageBox(IDOK, "當您完成值的編輯時");
  column.EditLobInApplication(&host);
  EXPECT_EQ(host.updateRows, 1);
  EXPECT_TRUE(written);

  // A picked file is a new value: written back whether or not it is edited.
  CVyrColumn picked(&host);
  picked.SetObjectId(8);
  picked.SetSqlType(405);
  const CString path = MakeFile("notes.txt");
  picked.SetEditText(path);
  picked.SetValueText(path);
  ASSERT_EQ(picked.GetLobState(), CVyrColumn::lobFile);
  ASSERT_TRUE(picked.LaunchLob(&host));
  EXPECT_EQ(opened.back(), path.str());
  CFileStatus status;
  ASSERT_TRUE(CFile::GetStatus(path, status));
  EXPECT_TRUE(picked.IsFileModified(status.m_mtime));
}

TEST_F(LobLaunchTest, ShellFailureIsReported) {
  FetchLocator();
  column.SetLobExtension("txt");
  host.launchFile = MakeFile("lob7.tmp");
  shellResult = SE_ERR_NOASSOC;
  ExpectMessageBox(IDOK, "啟動控制項的內容時，發生錯誤。");
  EXPECT_FALSE(column.LaunchLob(&host));
  EXPECT_EQ(column.GetEditText().str(), dir + "/lob7.txt");  // already names the file
  EXPECT_EQ(column.GetFileTime().GetTime(), 0);
  // Without an installed opener nothing is opened.
  SetShellOpener(nullptr);
  HINSTANCE h = ShellExecuteA(nullptr, nullptr, "/tmp/x.txt", "", nullptr, SW_SHOWNORMAL);
  EXPECT_LE(reinterpret_cast<INT_PTR>(h), 32);
}

TEST_F(LobLaunchTest, EditInApplicationOffersTheUpdate) {
  FetchLocator();
  column.SetLobExtension("txt");
  host.launchFile = MakeFile("lob8.tmp");
  ASSERT_TRUE(column.LaunchLob(&host));
  ExpectMessageBox(IDCANCEL, "當您完成值的編輯時");
  column.EditLobInApplication(&host);
  EXPECT_EQ(host.updateRows, 0);
  EXPECT_EQ(opened.size(), 2u);
  ExpectMessageBox(IDOK, "當您完成值的編輯時");
  column.EditLobInApplication(&host);
  EXPECT_EQ(host.updateRows, 1);
  EXPECT_EQ(opened.back(), dir + "/lob8.txt");
  EXPECT_NE(column.GetFileTime().GetTime(), 0);
}

TEST(LobFileTypeTest, PathHelpers) {
  struct {
    const char* path;
    const char* extension;
    const char* replaced;
  } cases[] = {
      {"/tmp/a.tmp", "tmp", "/tmp/a.pdf"},
      {"/tmp/a", "", "/tmp/a.pdf"},
      {"/tmp.d/a", "", "/tmp.d/a.pdf"},
      {"/tmp/.hidden", "", "/tmp/.hidden.pdf"},
      {"/tmp/a.b.c", "c", "/tmp/a.b.pdf"},
      {"a.txt", "txt", "a.pdf"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(GetPathExtension(c.path).str(), c.extension) << c.path;
    EXPECT_EQ(ReplacePathExtension(c.path, "pdf").str(), c.replaced) << c.path;
  }
  EXPECT_TRUE(IsExecutableFileType("EXE"));
  EXPECT_TRUE(IsExecutableFileType("bat"));
  EXPECT_FALSE(IsExecutableFileType("pdf"));
  EXPECT_FALSE(IsExecutableFileType(""));
}

}  // namespace
