// The settings of a form's list and grid objects as the form archive keeps
// them: what the form-building classes write, the user program's grid
// reads back; forms written before the settings were stored still read;
// a damaged grid stops the form with a message instead of a crash.
#include <cstdio>
#include <filesystem>
#include <functional>
#include <vector>

#include "EngineFormFixture.h"
#include "afx/Exception.h"
#include "afx/MemFile.h"
#include "designer/VwListGridObs.h"
#include "formmodel/FormObjectCtrl.h"
#include "formmodel/GridCtrl.h"
#include "formmodel/ListExtCtrl.h"
#include "runtime/VwGridCtrlOb.h"
#include "ui/MessageLoop.h"
#include "win32/MessageBoxResponder.h"

namespace grid_settings_test {
namespace {

using Bytes = std::vector<BYTE>;

// Runs fn on a storing archive over memory and returns the bytes written, so a test can reread
// them, cut them short or imitate an older layout without a file on disk.
Bytes StoreWith(const std::function<void(CArchive&)>& fn) {
  CMemFile file;
  {
    // The inner scope ends the archive before the file is detached. Close flushes its buffer,
    // without which the tail of the data could be missing from the result.
    CArchive ar(&file, CArchive::store);
    fn(ar);
    ar.Close();
  }
  const ULONGLONG n = file.GetLength();
  // Detach hands over the buffer and leaves the file empty, so the length is taken first. The
  // block is then ours to free once it has been copied.
  BYTE* p = file.Detach();
  Bytes bytes(p, p + n);
  free(p);
  return bytes;
}

// Loads with fn; TRUE when every byte was read.
bool LoadWith(const Bytes& bytes, const std::function<void(CArchive&)>& fn) {
  // CMemFile wants a writable buffer and does not own one attached this way, so the copy has to
  // outlive both file and archive.
  Bytes copy = bytes;
  CMemFile file(copy.data(), UINT(copy.size()));
  CArchive ar(&file, CArchive::load);
  fn(ar);
  // A reader that stops early leaves the position short of the size and gives FALSE, while one
  // that runs past the end throws out of this function instead.
  const bool bAll = ar.GetPosition() == copy.size();
  ar.Close();
  return bAll;
}

// The caller owns the grid. Tests look for its rectangle, colours, control ID 9, single column and
// commit scope 2 after reading, so a change here has to be matched there.
vyr::CVwGridCtrlOb* MakeGrid() {
  auto* pGrid = new vyr::CVwGridCtrlOb;
  pGrid->SetRect(CRect(5, 6, 300, 200));
  pGrid->SetBkgndColor(RGB(1, 2, 3));
  pGrid->SetColor(RGB(4, 5, 6));
  auto* pCtrl = static_cast<CGridCtrl*>(pGrid->GetCtrl());
  pCtrl->SetControlID(9);
  pCtrl->GetRecord().AddColumn("ID", "No");
  pCtrl->GetRecord().m_wCommitScope = 2;
  return pGrid;
}

// The writer is the vyr class and the reader the orlund class of the same name, so what has to
// agree is the byte layout. A field added to one side alone would leave bytes unread or shift
// later values.
TEST(GridSettingsTest, TheUserProgramsGridReadsWhatTheFormBuilderWrites) {
  struct Case {
    const char* name;
    CGridCtrlSettings settings;
  };
  CGridCtrlSettings plain;
  CGridCtrlSettings full;
  full.bShowColumnHeaders = full.bShowRowHeaders = full.bShowGrid = full.bStoredOption = TRUE;
  full.bAllowEditTable = FALSE;
  full.placement.nFlag = 1;
  // The slots get 10 to 14, all different, so a swapped or shifted slot shows up.
  for (int i = 0; i < 5; ++i) full.placement.values[i] = 10 + i;
  full.crGrid = RGB(200, 100, 50);
  for (const Case& c : {Case{"defaults", plain}, Case{"every setting", full}}) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<vyr::CVwGridCtrlOb> pWritten(MakeGrid());
    pWritten->m_settings = c.settings;
    const Bytes bytes = StoreWith([&](CArchive& ar) { pWritten->Serialize(ar); });
    orlund::CVwGridCtrlOb read;
    EXPECT_TRUE(LoadWith(bytes, [&](CArchive& ar) { read.Serialize(ar); }));
    CGridCtrlSettings got;
    read.GetSettings(got);
    EXPECT_EQ(got.bShowColumnHeaders, c.settings.bShowColumnHeaders);
    EXPECT_EQ(got.bShowRowHeaders, c.settings.bShowRowHeaders);
    EXPECT_EQ(got.bShowGrid, c.settings.bShowGrid);
    EXPECT_EQ(got.bStoredOption, c.settings.bStoredOption);
    EXPECT_EQ(got.bAllowEditTable, c.settings.bAllowEditTable);
    EXPECT_EQ(got.placement.nFlag, c.settings.placement.nFlag);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(got.placement.values[i], c.settings.placement.values[i]);
    EXPECT_EQ(got.crGrid, c.settings.crGrid);
    ASSERT_NE(read.m_pCtrl, nullptr);
    EXPECT_EQ(read.GetControlID(), 9);
    EXPECT_EQ(read.m_pCtrl->GetRecord().m_wCommitScope, 2);
    EXPECT_EQ(read.m_pCtrl->GetRecord().m_columnNames.GetSize(), 1);
    EXPECT_EQ(read.GetRect(), CRect(5, 6, 300, 200));
    // The qualified call reads the base class's colour, bypassing any override.
    EXPECT_EQ(read.CCorvelOb::GetBkgndColor(), RGB(1, 2, 3));
    EXPECT_EQ(read.CCorvelOb::GetColor(), RGB(4, 5, 6));

    // And the form-building classes read their own bytes alike.
    vyr::CVwGridCtrlOb again;
    EXPECT_TRUE(LoadWith(bytes, [&](CArchive& ar) { again.Serialize(ar); }));
    EXPECT_EQ(again.m_settings.crGrid, c.settings.crGrid);
    EXPECT_EQ(again.m_settings.bShowRowHeaders, c.settings.bShowRowHeaders);
  }
}

TEST(GridSettingsTest, ListSettingsRoundTrip) {
  vyr::CVwListExtCtrlOb written;
  written.m_settings.nListStyle = kListStyleGrid;
  written.m_settings.bShowIcon = TRUE;
  written.m_settings.nIconView = 3;
  written.m_settings.bMouseTrack = TRUE;
  written.m_settings.bAllowEditTable = TRUE;
  written.m_settings.placement.nFlag = 7;
  written.m_settings.placement.values[0] = 42;
  const Bytes bytes = StoreWith([&](CArchive& ar) { written.Serialize(ar); });
  vyr::CVwListExtCtrlOb read;
  EXPECT_TRUE(LoadWith(bytes, [&](CArchive& ar) { read.Serialize(ar); }));
  EXPECT_EQ(read.m_settings.nListStyle, kListStyleGrid);
  EXPECT_TRUE(read.m_settings.bShowIcon);
  EXPECT_EQ(read.m_settings.nIconView, 3);
  // Not set above, so it keeps its default between flags that are TRUE.
  EXPECT_FALSE(read.m_settings.bShowGrid);
  EXPECT_TRUE(read.m_settings.bMouseTrack);
  EXPECT_TRUE(read.m_settings.bAllowEditTable);
  EXPECT_EQ(read.m_settings.placement.nFlag, 7);
  EXPECT_EQ(read.m_settings.placement.values[0], 42);
}

// Before the settings were stored, a grid's descriptor was followed by the
// library's data at once, and a list's by a group of its view options.
TEST(GridSettingsTest, FormsWrittenBeforeTheSettingsStillRead) {
  std::unique_ptr<vyr::CVwGridCtrlOb> pGrid(MakeGrid());
  // Writes the descriptor and then the base class part directly, since the grid's own Serialize
  // would also store the settings. The reader has to cope with their absence, consume every byte
  // and end up with editing allowed and colour 0.
  const Bytes earlierGrid = StoreWith([&](CArchive& ar) {
    pGrid->GetCtrl()->Serialize(ar);
    pGrid->CCorvelCtrl::Serialize(ar);
  });
  orlund::CVwGridCtrlOb grid;
  EXPECT_TRUE(LoadWith(earlierGrid, [&](CArchive& ar) { grid.Serialize(ar); }));
  EXPECT_EQ(grid.GetRect(), CRect(5, 6, 300, 200));
  EXPECT_EQ(grid.GetControlID(), 9);
  EXPECT_TRUE(grid.AllowEditTable);
  EXPECT_EQ(grid.GridColor, COLORREF(0));

  vyr::CVwListExtCtrlOb list;
  list.SetRect(CRect(1, 2, 3, 4));
  // Repeats the older list layout in order: descriptor, a version group of three LONGs, library
  // data. The LONGs come back as the grid and editing flags and the list style.
  const Bytes earlierList = StoreWith([&](CArchive& ar) {
    list.GetCtrl()->Serialize(ar);
    CVersionInfo vi(ar, &list, 1);
    vi.Mark();
    ar << LONG(1) << LONG(1) << LONG(kListStyleIcon);
    list.CListCtrlOb::Serialize(ar);
  });
  vyr::CVwListExtCtrlOb readList;
  EXPECT_TRUE(LoadWith(earlierList, [&](CArchive& ar) { readList.Serialize(ar); }));
  EXPECT_TRUE(readList.m_settings.bShowGrid);
  EXPECT_TRUE(readList.m_settings.bAllowEditTable);
  EXPECT_EQ(readList.m_settings.nListStyle, kListStyleIcon);
  EXPECT_EQ(readList.GetRect(), CRect(1, 2, 3, 4));
}

TEST(GridSettingsTest, ACutShortGridThrowsTheArchivesException) {
  std::unique_ptr<vyr::CVwGridCtrlOb> pGrid(MakeGrid());
  const Bytes bytes = StoreWith([&](CArchive& ar) { pGrid->Serialize(ar); });
  // Cut inside the settings, inside the library's data, and at one byte.
  for (size_t n : {bytes.size() - 3, bytes.size() / 2, size_t(1)}) {
    SCOPED_TRACE(n);
    const Bytes cut(bytes.begin(), bytes.begin() + std::ptrdiff_t(n));
    bool bThrown = false;
    try {
      // Built inside the try, so a half-read grid is destroyed as well when the exception leaves
      // the block.
      orlund::CVwGridCtrlOb read;
      LoadWith(cut, [&](CArchive& ar) { read.Serialize(ar); });
    } catch (CException* e) {
      bThrown = true;
      // The exception arrives as a pointer, and the catcher has to release it with Delete.
      e->Delete();
    }
    EXPECT_TRUE(bThrown);
  }
}

// A form file whose grid is cut short opens no form and says why.
class DamagedGridFormTest : public enginetest::FormFixture {};

TEST_P(DamagedGridFormTest, ADamagedGridIsReportedNotACrash) {
  const std::string path = WriteForm("table OWNER.T primary ID:INTEGER\n"
                                     "edit 10 10 100 20 T.ID\n"
                                     "grid 10 40 300 200 ID=No\n"
                                     "select \"SELECT ID FROM OWNER.T\"\n");
  ASSERT_FALSE(path.empty());
  const auto size = std::filesystem::file_size(path);
  // The grid is the last control described in the form. The file must be longer than 40 bytes, or
  // the unsigned subtraction would wrap.
  std::filesystem::resize_file(path, size - 40);
  // The answer is arranged before the open, because the message is expected during that call or
  // the pumping after it.
  ExpectMessageBox(IDOK);
  CDocument* pDoc = m_app.OpenDocumentFile(path.c_str());
  AfxPumpMessages();
  EXPECT_EQ(pDoc, nullptr);
  ASSERT_FALSE(ShownMessageBoxes().empty());
}

INSTANTIATE_TEST_SUITE_P(Engines, DamagedGridFormTest, ::testing::Values(enginetest::Engine::Sqlite),
                         enginetest::EngineName);

}  // namespace
}  // namespace grid_settings_test
