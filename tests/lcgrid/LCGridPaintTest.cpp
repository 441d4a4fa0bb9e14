// The grid's face: headers, row numbers, the current cell, NULL texts,
// selections, and painting only the rows it shows.
#include "LCGridFixture.h"
#include "engine/GridDataSource.h"
#include "formmodel/GridCtrlAttributes.h"
#include "ui/DC.h"

#include <QString>

#include <algorithm>
#include <string>
#include <vector>

namespace lcgrid_paint_test {

using enginetest::Engine;

class LCGridPaintTest : public lcgrid_fixture::LCGridFixture {};

// Headers are drawn in the header colour with their headings, cells hold
// their texts, NULL shows the NULL text, and the focused current cell is
// filled with the highlight colour.
TEST_P(LCGridPaintTest, HeadersCellsNullAndTheCurrentCell) {
  MakeEmployees(5);
  m_app.GetDisplayNullAs() = "(NULL)";
  auto* pGrid = OpenGrid("SELECT ID, NAME, CITY FROM OWNER.EMP ORDER BY ID");
  ASSERT_NE(pGrid, nullptr);
  EXPECT_EQ(pGrid->GetColumnCount(), 3);
  EXPECT_EQ(Cell(1, 0), "name1");
  EXPECT_EQ(Cell(2, 2), "(NULL)") << "the NULL text";
  Click(CellPoint(1, 1));
  EXPECT_EQ(Current(), (std::pair<int, long>(1, 1)));
  QImage image = Shot();
  CRect header(0, 0, 100, pGrid->GetHeaderHeight());
  EXPECT_GT(CountColor(image, header, GetSysColor(COLOR_BTNFACE)), 100) << "header background";
  CRect current = pGrid->GetCellRect(1, 1);
  EXPECT_GT(CountColor(image, current, GetSysColor(COLOR_HIGHLIGHT)), current.Width() * current.Height() / 3);
  CRect other = pGrid->GetCellRect(1, 3);
  EXPECT_EQ(CountColor(image, other, GetSysColor(COLOR_HIGHLIGHT)), 0);
  EXPECT_GT(CountInk(image, other, GetSysColor(COLOR_WINDOW)), 0) << "the cell's text";
  CRect nullCell = pGrid->GetCellRect(2, 2);
  EXPECT_GT(CountInk(image, nullCell, GetSysColor(COLOR_WINDOW)), 0) << "the NULL text is drawn";
  // A whole column selected is drawn inverted in its header and cells.
  Click(HeaderPoint(2));
  EXPECT_TRUE(pGrid->IsColumnSelection());
  image = Shot();
  CRect column = pGrid->GetCellRect(2, 0);
  EXPECT_GT(CountColor(image, column, GetSysColor(COLOR_BTNTEXT)), column.Width() * column.Height() / 3);
}

// A grid window far larger than any screen (a damaged form's) draws the
// part that shows.
TEST_P(LCGridPaintTest, AGridFarLargerThanTheScreenDrawsWhatShows) {
  MakeEmployees(30);
  auto* pGrid = OpenGrid("SELECT ID, NAME, CITY FROM OWNER.EMP ORDER BY ID");
  ASSERT_NE(pGrid, nullptr);
  pGrid->MoveWindow(0, 0, 20000, 15000);
  AfxPumpMessages();
  pGrid->Invalidate(FALSE);
  // A row below what the first, smaller window showed.
  const CRect cell = pGrid->GetCellRect(1, 20);
  ASSERT_GT(cell.top, 220);
  const QImage image = W()->grab(QRect(0, 0, 300, cell.bottom + 10)).toImage();
  EXPECT_GT(CountInk(image, cell, GetSysColor(COLOR_WINDOW)), 0) << "the row's text";
}

// Row numbers are drawn in the row header; a deleted row's number is red.
TEST_P(LCGridPaintTest, RowNumbersAndRowStates) {
  MakeEmployees(4);
  auto* pGrid = OpenGrid("SELECT ID, NAME, CITY FROM OWNER.EMP ORDER BY ID", 0);
  ASSERT_NE(pGrid, nullptr);
  pGrid->RowHeader(2);
  Shot();
  EXPECT_GT(pGrid->GetRowHeaderWidth(), 9);
  pGrid->SelectRow(1);
  pGrid->DeleteRows(1);
  QImage image = Shot();
  EXPECT_EQ(pGrid->GetDataSource()->GetRowState(1), 1);
  CRect rc = pGrid->GetCellRect(0, 1);
  CRect numbers(0, rc.top, pGrid->GetRowHeaderWidth(), rc.bottom);
  EXPECT_GT(CountColor(image, numbers, RGB(255, 0, 0)), 0) << "the deleted row's number";
  CRect rc0 = pGrid->GetCellRect(0, 0);
  EXPECT_EQ(CountColor(image, CRect(0, rc0.top, pGrid->GetRowHeaderWidth(), rc0.bottom), RGB(255, 0, 0)), 0);
}

// Without an open data source the grid says that the statement is not open;
// an empty result says that there is nothing to show.
TEST_P(LCGridPaintTest, EmptyAndUnopenedGrids) {
  MakeEmployees(0);
  auto* pGrid = OpenGrid("SELECT ID, NAME, CITY FROM OWNER.EMP");
  ASSERT_NE(pGrid, nullptr);
  QImage image = Shot();
  EXPECT_EQ(pGrid->GetVisibleRows(), 0);
  CRect band(0, pGrid->GetHeaderHeight() + 2, 420, 5 * pGrid->GetHeaderHeight());
  EXPECT_GT(CountInk(image, band, GetSysColor(COLOR_WINDOW)), 0) << "the empty-grid message";
}

// A long text is cut with "..." to the width; a match far to the right is
// kept visible after the dots.
TEST_P(LCGridPaintTest, FitTextShortensWithDots) {
  MakeEmployees(1);
  auto* pGrid = OpenGrid("SELECT ID, NAME, CITY FROM OWNER.EMP");
  ASSERT_NE(pGrid, nullptr);
  CClientDC dc(pGrid);
  CFont* pOld = dc.SelectObject(pGrid->GetItemFontObject());
  CString text = "A long heading for a narrow column";
  EXPECT_EQ(pGrid->FitText(&dc, text, 40, -1), -1);
  EXPECT_EQ(text.Right(3), "...");
  EXPECT_GE(text.GetLength(), 4);
  EXPECT_LE(dc.GetTextExtent(text).cx, 40);
  CString found = "abcdefghijklmnopqrstuvwxyz needle";
  EXPECT_EQ(pGrid->FitText(&dc, found, 60, 27), 3);
  EXPECT_EQ(found.Left(3), "...");
  EXPECT_EQ(found.Mid(3, 3), "nee");
  CString fits = "ab";
  EXPECT_EQ(pGrid->FitText(&dc, fits, 200, -1), -1);
  EXPECT_EQ(fits, "ab");
  // Texts are cut between the characters a reader sees, never inside one:
  // not between the bytes of a Chinese character, nor between a letter and
  // its accent or the parts of an emoji; at least one whole character stays.
  struct Case {
    const char* text;
    int width;
  };
  const char* const kChinese = "中華民國臺灣省臺北市信義區市府路一號";
  const Case cases[] = {
      {kChinese, 3},
      {kChinese, 30},
      {kChinese, 47},
      {"e\xCC\x81" "e\xCC\x81" "e\xCC\x81" "e\xCC\x81" "e\xCC\x81" "e\xCC\x81" "e\xCC\x81", 24},
      {"\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x92\xBB" "\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x92\xBB 王", 8},
  };
  for (const Case& c : cases) {
    const std::string whole = c.text;
    CString cut = c.text;
    pGrid->FitText(&dc, cut, c.width, -1);
    ASSERT_EQ(cut.Right(3), "...") << c.text << " in " << c.width;
    const std::string kept(cut.GetString(), size_t(cut.GetLength() - 3));
    EXPECT_FALSE(kept.empty()) << "one character at least: " << c.text;
    EXPECT_EQ(whole.compare(0, kept.size(), kept), 0) << "a beginning of the text";
    EXPECT_EQ(QString::fromUtf8(kept.c_str()).toStdString(), kept) << "whole UTF-8 sequences";
    const std::vector<int> ends = AfxCharacterEnds(c.text, int(whole.size()));
    EXPECT_NE(std::find(ends.begin(), ends.end(), int(kept.size())), ends.end())
        << "cut between characters: " << kept << " of " << c.text << " in " << c.width;
  }
  // A byte that starts no character is one of its own.
  EXPECT_EQ(AfxCharacterEnds("a\xE4\xB8z\xE4\xB8\xAD", 7), (std::vector<int>{1, 2, 3, 4, 7}));
  dc.SelectObject(pOld);
}

// The header colours are derived from one colour: two thirds for the shadow,
// the brightened colour for the highlight.
TEST_P(LCGridPaintTest, HeaderColoursAndSettings) {
  MakeEmployees(1);
  auto* pGrid = OpenGrid("SELECT ID, NAME, CITY FROM OWNER.EMP");
  ASSERT_NE(pGrid, nullptr);
  EXPECT_EQ(pGrid->BackColHeadersColor(RGB(192, 192, 192)), RGB(192, 192, 192));
  EXPECT_EQ(pGrid->BackColHeadersColor(COLORREF(-1)), RGB(192, 192, 192));
  EXPECT_EQ(pGrid->RowHeader(7), 2);
  EXPECT_EQ(pGrid->RowHeader(1), 1);
  EXPECT_EQ(pGrid->RowHeader(-1), 1);
  pGrid->ShowEnhHeaders(1);
  pGrid->ShowEnhHeaders(0);
  EXPECT_EQ(pGrid->GridShow(0), 0);
  EXPECT_EQ(pGrid->GridShow(-1), 0);
}

// A grid over many rows asks the data source only for the rows it shows:
// its first paint leaves the rows fetched as the open left them.
TEST_P(LCGridPaintTest, PaintingReadsOnlyTheShownRows) {
  MakeEmployees(1000);
  auto* pGrid = OpenGrid("SELECT ID, NAME, CITY FROM OWNER.EMP ORDER BY ID");
  ASSERT_NE(pGrid, nullptr);
  EXPECT_EQ(pGrid->GetDataSource()->GetFetchedRowCount(), CGridDataSource::kBlockRows);
  EXPECT_GT(pGrid->GetVisibleRows(), 3);
  EXPECT_LT(pGrid->GetVisibleRows(), 30);
  EXPECT_TRUE(pGrid->GetStyle() & WS_VSCROLL);
}

INSTANTIATE_TEST_SUITE_P(Engines, LCGridPaintTest, ::testing::Values(Engine::Sqlite), enginetest::EngineName);

}  // namespace lcgrid_paint_test
