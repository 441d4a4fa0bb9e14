// Launching a grid cell's large object through a recording shell opener:
// the value written once to a temporary file, the extension the column's
// association gives (fixed, another column's text, that text mapped), the
// checks on extensions taken from data, and a launch the shell refuses.
#include <chrono>
#include <filesystem>
#include <fstream>

#include "GridColsFixture.h"
#include "foundations/LobLaunch.h"
#include "res/orlund/resource.h"
#include "ui/ModalResponder.h"
#include "win32/Shell.h"

namespace gridcols_launch_test {
using namespace enginetest;

class GridColsLaunchTest : public gridcols_fixture::GridColsFixture {
protected:
  void SetUp() override {
    GridColsFixture::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    Exec("CREATE TABLE " + T("DOCS") + " (ID INTEGER NOT NULL PRIMARY KEY, KIND VARCHAR(8), BODY CLOB)");
    Exec("INSERT INTO " + T("DOCS") + " VALUES (1, 'txt', 'first body'), (2, 'P', 'second'), (3, 'sh', 'third'), "
         "(4, 'x.y', 'fourth')");
    SetShellOpener([this](HWND, LPCSTR verb, LPCSTR file, LPCSTR, LPCSTR, INT show) -> INT_PTR {
      EXPECT_EQ(verb, nullptr);
      EXPECT_EQ(show, SW_SHOWNORMAL);
      opened.push_back(file);
      return shellResult;
    });
    ASSERT_NE(OpenGrid("table OWNER.DOCS primary ID:INTEGER KIND:VARCHAR(8)? BODY:CLOB?",
                       "DOCS.ID DOCS.KIND DOCS.BODY", "SELECT ID, KIND, BODY FROM OWNER.DOCS ORDER BY ID"),
              nullptr);
  }
  void TearDown() override {
    SetShellOpener(nullptr);
    GridColsFixture::TearDown();
  }
  void Associate(LONG nKind, const char* pszText) {
    LayoutAt(2).m_nLobKind = nKind;
    LayoutAt(2).m_strAssociation = pszText;
  }
  // The other program saves the file a while after it opened it.
  static void WriteSavedLater(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    std::filesystem::last_write_time(path, std::filesystem::file_time_type::clock::now() + std::chrono::seconds(5));
  }
  std::vector<std::string> opened;
  INT_PTR shellResult = 42;
};

TEST_P(GridColsLaunchTest, TheValueIsWrittenOnceAndOpenedWithItsColumnsType) {
  CGridDataSource& source = Source();
  // The first launch of the column asks how its values open; cancelled,
  // nothing opens and nothing is kept.
  ASSERT_EQ(LayoutAt(2).m_nLobKind, 1);
  CModalResponder::ExpectDialog(IDD_LOB_ASSOCIATION, [](CDialog&) {}, IDCANCEL);
  EXPECT_FALSE(source.LaunchCellValue(2, 0, FALSE));
  EXPECT_TRUE(opened.empty());
  EXPECT_EQ(LayoutAt(2).m_nLobKind, 1);
  // The extension chosen is the file's and the column's from now on.
  CModalResponder::ExpectDialog(IDD_LOB_ASSOCIATION, [](CDialog& d) {
    d.GetDlgItem(IDC_LOB_EXTENSION)->SetWindowText("txt");
    d.SendMessage(WM_COMMAND, IDOK, 0);
  });
  ASSERT_TRUE(source.LaunchCellValue(2, 0, FALSE));
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(ReadText(opened[0]), "first body");
  EXPECT_EQ(GetPathExtension(opened[0].c_str()).str(), "txt");
  EXPECT_EQ(LayoutAt(2).m_nLobKind, 2);
  EXPECT_EQ(std::string(LayoutAt(2).m_strAssociation.GetString()), "txt");
  EXPECT_EQ(RowTexts(source, 0, TRUE)[2], "<CLOB Value>");
  // Not written again: the same file opens.
  ASSERT_TRUE(source.LaunchCellValue(2, 0, FALSE));
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_EQ(opened[1], opened[0]);

  // A fixed extension.
  Associate(2, " TXT ");
  ASSERT_TRUE(source.LaunchCellValue(2, 1, FALSE));
  EXPECT_EQ(GetPathExtension(opened.back().c_str()).str(), "TXT");
  EXPECT_EQ(ReadText(opened.back()), "second");

  // The text of another column, and that text mapped through the lists:
  // an unknown key opens the file without a new extension.
  Associate(3, "KIND");
  ASSERT_TRUE(source.LaunchCellValue(2, 0, FALSE));
  EXPECT_EQ(GetPathExtension(opened.back().c_str()).str(), "txt");
  EXPECT_EQ(ReadText(opened.back()), "first body");
  Associate(4, "KIND");
  LayoutAt(2).NewValueMaps();
  LayoutAt(2).m_pValues->Add("P");
  LayoutAt(2).m_pExtensions->Add("pdf");
  ASSERT_TRUE(source.LaunchCellValue(2, 1, FALSE));
  EXPECT_EQ(GetPathExtension(opened.back().c_str()).str(), "pdf");
  ASSERT_TRUE(source.LaunchCellValue(2, 2, FALSE));
  EXPECT_EQ(ReadText(opened.back()), "third");
  EXPECT_EQ(GetPathExtension(opened.back().c_str()).str(), "");

  // No column of that name, or a kind the grid does not know: nothing opens.
  const size_t nOpened = opened.size();
  Associate(3, "kind");
  EXPECT_FALSE(source.LaunchCellValue(2, 0, FALSE));
  Associate(7, "txt");
  EXPECT_FALSE(source.LaunchCellValue(2, 0, FALSE));
  EXPECT_EQ(opened.size(), nOpened);
}

// A type taken from data names a file only as a plain extension, and a
// program type opens only when the user agrees.
TEST_P(GridColsLaunchTest, TypesFromDataAreChecked) {
  Associate(3, "KIND");
  ExpectMessageBox(IDNO, "'");
  EXPECT_FALSE(Source().LaunchCellValue(2, 2, FALSE)) << "sh: a script";
  ExpectMessageBox(IDOK, "x.y");
  EXPECT_FALSE(Source().LaunchCellValue(2, 3, FALSE));
  EXPECT_TRUE(opened.empty());
  EXPECT_EQ(PendingMessageBoxes(), 0u);
  ExpectMessageBox(IDYES, "'");
  EXPECT_TRUE(Source().LaunchCellValue(2, 2, FALSE));
  EXPECT_EQ(GetPathExtension(opened.back().c_str()).str(), "sh");
}

// The shell's refusal is reported with its reason; from the grid, a launched
// value becomes the row's held edit, dropped when the user cancels.
TEST_P(GridColsLaunchTest, TheShellsRefusalAndTheGridsHeldEdit) {
  Associate(2, "txt");
  shellResult = SE_ERR_NOASSOC;
  ExpectMessageBox(IDOK, "No application is associated");
  EXPECT_FALSE(Source().LaunchCellValue(2, 0, FALSE));
  EXPECT_EQ(PendingMessageBoxes(), 0u);

  shellResult = 42;
  m_pGrid->SetCurrentCell(2, 1);
  ExpectMessageBox(IDCANCEL, "確定");
  EXPECT_TRUE(m_pGrid->ExecuteCommand(gridLaunch));
  EXPECT_EQ(PendingMessageBoxes(), 0u);
  ASSERT_EQ(opened.size(), 2u) << "the refused launch asked the shell too";
  EXPECT_EQ(ReadText(opened.back()), "second");
  EXPECT_FALSE(m_pGrid->IsRowEdited());
  m_pGrid->SelectRow(0);
  EXPECT_TRUE(m_pGrid->LaunchCellValue(2));
  EXPECT_EQ(ReadText(opened.back()), "first body");
}

// A value opened from a cell and saved in another program is written over
// the value it was read as only: one that another user stored meanwhile is
// not overwritten, the user is asked instead; with none, the edit is
// stored, and so is a second one of the value opened again.
TEST_P(GridColsLaunchTest, AnOutsideEditIsNotWrittenOverAnotherUsersValue) {
  Associate(2, "txt");
  const std::string body = "SELECT CAST(BODY AS VARCHAR(80)) FROM " + T("DOCS") + " WHERE ID = 1";
  struct Case {
    const char* name;
    const char* other;   // what another user stores meanwhile, if anything
    const char* edited;  // what the other program saves
    const char* stored;
  };
  for (const Case& c : {Case{"no other change", nullptr, "edited outside", "edited outside"},
                        Case{"opened again", nullptr, "edited twice", "edited twice"},
                        Case{"another user's value", "another user", "edited thrice", "another user"}}) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> asked;
    // The user edits while the question waits, then answers it.
    SetMessageBoxPresenter([&](HWND, const MessageBoxCall& call) {
      asked.push_back(call.text);
      if (asked.size() > 1) return IDNO;
      m_pView->Commit();
      if (c.other) Exec("UPDATE " + T("DOCS") + " SET BODY = '" + std::string(c.other) + "' WHERE ID = 1");
      WriteSavedLater(opened.back(), c.edited);
      return IDOK;
    });
    m_pGrid->SetCurrentCell(2, 0);
    EXPECT_TRUE(m_pGrid->ExecuteCommand(gridLaunch));
    SetMessageBoxPresenter(nullptr);
    ASSERT_FALSE(asked.empty());
    EXPECT_NE(asked[0].find("確定"), std::string::npos);
    if (c.other) {
      ASSERT_EQ(asked.size(), 2u);
      EXPECT_NE(asked[1].find("此列已由其它使用者變更或刪除"), std::string::npos) << asked[1];
    } else {
      EXPECT_EQ(asked.size(), 1u) << asked.back();
    }
    EXPECT_EQ(Rows(body), (std::vector<std::vector<std::string>>{{c.stored}}));
  }
}

// A cell's value saved by the other program at once, within the clock's
// tick of its fetch, so that its file keeps the time it was fetched with:
// the edit is stored all the same.
TEST_P(GridColsLaunchTest, AnOutsideEditSavedAtOnceIsWritten) {
  Associate(2, "txt");
  SetMessageBoxPresenter([&](HWND, const MessageBoxCall&) {
    const auto fetched = std::filesystem::last_write_time(opened.back());
    std::ofstream(opened.back(), std::ios::binary | std::ios::trunc) << "saved at once";
    std::filesystem::last_write_time(opened.back(), fetched);
    return IDOK;
  });
  m_pGrid->SetCurrentCell(2, 0);
  EXPECT_TRUE(m_pGrid->ExecuteCommand(gridLaunch));
  SetMessageBoxPresenter(nullptr);
  EXPECT_EQ(Rows("SELECT CAST(BODY AS VARCHAR(80)) FROM " + T("DOCS") + " WHERE ID = 1"),
            (std::vector<std::vector<std::string>>{{"saved at once"}}));
}

INSTANTIATE_TEST_SUITE_P(Engines, GridColsLaunchTest, ::testing::Values(Engine::Sqlite, Engine::Postgres),
                         EngineName);

}  // namespace gridcols_launch_test
