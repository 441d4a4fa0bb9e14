// The files of the large objects a form shows: in the program's own folder,
// one a control while its value shows; the file of a row the form has left
// goes, and so does the one of a value cleared, and all with the form.
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "EngineFormFixture.h"
#include "formmodel/PanelAttributes.h"
#include "formmodel/Table.h"
#include "formmodel/VyrDoc.h"
#include "ui/FrameWnd.h"
#include "userapp/OrlundView.h"
#include "win32/ProcessFolder.h"

namespace enginetest {
namespace {

namespace fs = std::filesystem;

class LobFilesFormTest : public FormFixture {
protected:
  // The files of the program's folder, with what each holds.
  static std::map<std::string, std::string> Files() {
    std::map<std::string, std::string> out;
    std::error_code ec;
    for (const fs::directory_entry& e : fs::directory_iterator(AfxProcessFilesDir(), ec)) {
      std::ostringstream text;
      text << std::ifstream(e.path()).rdbuf();
      out[e.path().string()] = text.str();
    }
    return out;
  }
  // The values among the files.
  static std::multiset<std::string> Shown() {
    std::multiset<std::string> values;
    for (const auto& [path, text] : Files()) values.insert(text);
    return values;
  }
};

TEST_P(LobFilesFormTest, OneFileAControlWhileItsValueShows) {
  Exec("CREATE TABLE " + T("DOCS") + " (ID INTEGER NOT NULL PRIMARY KEY, BODY CLOB(1M))");
  for (const char* row : {"1, 'first body'", "2, 'second body'", "3, NULL"})
    Exec("INSERT INTO " + T("DOCS") + " VALUES (" + row + ")");
  ASSERT_TRUE(Files().empty()) << "no form shows a large object yet";
  COrlundView* view = OpenForm(
      "table OWNER.DOCS primary ID:INTEGER BODY:CLOB?\n"
      "edit 10 10 100 20 DOCS.ID\n"
      "image 120 10 150 100 DOCS.BODY\n"
      "button 10 130 80 24 \"Find\" Search\n",
      // The large object takes the engine's own description.
      [](CVyrDoc& doc) { doc.GetPanelRecord().GetTableAt(0)->SetColumns(nullptr); });
  ASSERT_NE(view, nullptr);
  view->Search(-1, FALSE);
  ASSERT_EQ(Shown(), (std::multiset<std::string>{"first body"}));
  const std::string dir = AfxProcessFilesDir();
  EXPECT_EQ(fs::path(Files().begin()->first).parent_path(), fs::path(dir)) << "the program's own folder";
  EXPECT_EQ(fs::status(dir).permissions() & fs::perms::all, fs::perms::owner_all);
  view->FetchRow(TRUE, 0);
  EXPECT_EQ(Shown(), (std::multiset<std::string>{"second body"})) << "the first row's file goes";
  view->FetchRow(TRUE, 0);
  EXPECT_TRUE(Files().empty()) << "a row without a value shows none";
  view->FetchRow(FALSE, 0);
  EXPECT_EQ(Shown(), (std::multiset<std::string>{"second body"}));
  view->ClearControls(1);
  EXPECT_TRUE(Files().empty()) << "a cleared form shows none";
  view->Search(-1, FALSE);
  EXPECT_EQ(Files().size(), 1u);
  view->GetParentFrame()->SendMessage(WM_CLOSE);
  AfxPumpMessages();
  EXPECT_TRUE(Files().empty()) << "the form's files go with it";
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(Engines, LobFilesFormTest, ::testing::Values(Engine::Sqlite, Engine::Postgres), EngineName);

}  // namespace enginetest
