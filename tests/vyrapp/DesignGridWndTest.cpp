// The design grid window on the offscreen platform: headings laid out from
// their texts, a border dragged (never below 5 pixels) or double-clicked to
// fit, scroll bars that come and go with the columns and rows, the record
// marked complete at the end, grid lines, the LOB message and text cut
// with "...".
#include <memory>

#include "designer/DesignGridWnd.h"
#include "tests/ui/UiTest.h"
#include "ui/DC.h"
#include "ui/MessageLoop.h"

// Qt last: its keyword macros would break the headers above.
#include <QImage>
#include <QWidget>

namespace {

class DesignGridWndTest : public UiTest {
protected:
  void SetUp() override {
    UiTest::SetUp();
    m_parent = std::make_unique<CWnd>();
    ASSERT_TRUE(m_parent->CreateEx(0, nullptr, "form", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 700, 500), nullptr, 0));
    m_data.reset(NewSampleGridData());
  }
  void TearDown() override {
    m_grid.reset();
    if (m_parent->m_hWnd) m_parent->DestroyWindow();
    AfxPumpMessages();
    m_parent.reset();
    UiTest::TearDown();
  }
  CDesignGridWnd& Make(CRect rc) {
    m_grid = std::make_unique<CDesignGridWnd>();
    EXPECT_TRUE(m_grid->CreateGrid(WS_CHILD | WS_VISIBLE, rc, m_parent.get(), 100));
    m_grid->m_pData = m_data.get();
    Paint();
    return *m_grid;
  }
  void Paint() {
    m_grid->Invalidate();
    m_grid->UpdateWindow();
    AfxPumpMessages();
  }
  int RightEdge(int nColumn) {
    int x = -m_grid->GetScrollX();
    for (int c = 0; c <= nColumn; ++c) x += m_grid->GetColumnWidth(c);
    return x;
  }
  void Mouse(UINT msg, int x, int y) { m_grid->SendMessage(msg, msg == WM_MOUSEMOVE ? 0 : MK_LBUTTON, MAKELPARAM(x, y)); }
  int HeadingTextWidth(int nColumn) {
    CClientDC dc(m_grid.get());
    LOGFONT lf{};
    lf.lfHeight = 14;
    lf.lfCharSet = DEFAULT_CHARSET;
    snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", "MS Sans Serif");
    CFont font;
    font.CreateFontIndirect(&lf);
    CFont* pOld = dc.SelectObject(&font);
    const int cx = dc.GetTextExtent(m_data->headings[nColumn]).cx;
    dc.SelectObject(pOld);
    return cx;
  }
  QImage Grab() { return m_grid->GetQWidget()->grab().toImage(); }

  std::unique_ptr<CWnd> m_parent;
  std::unique_ptr<CDesignGridData> m_data;
  std::unique_ptr<CDesignGridWnd> m_grid;
};

TEST_F(DesignGridWndTest, LaysOutHeadingsFromTheirTextsAndShowsTheSampleRecord) {
  CDesignGridWnd& g = Make(CRect(10, 10, 510, 210));
  ASSERT_EQ(m_data->headings.GetSize(), 3);
  EXPECT_EQ(CString(m_data->headings[0]), "First column");
  EXPECT_EQ(CString(m_data->headings[2]), "Last column");
  for (int c = 0; c < 3; ++c) EXPECT_EQ(g.GetColumnWidth(c), HeadingTextWidth(c) + 9) << c;
  EXPECT_GT(g.GetHeadingHeight(), 5);
  EXPECT_GT(g.GetVisibleRows(), 1);
  EXPECT_FALSE(g.HasHorzScroll());
  EXPECT_FALSE(g.HasVertScroll());
  // Every row is in sight: the record is complete with one row.
  EXPECT_TRUE(m_data->bRowsComplete);
  EXPECT_EQ(m_data->nRows, 1);
  Grab().save("/tmp/listgrid-design-grid.png");
}

TEST_F(DesignGridWndTest, DraggingABorderSizesTheColumnButNeverBelowFivePixels) {
  CDesignGridWnd& g = Make(CRect(10, 10, 510, 210));
  const int w0 = g.GetColumnWidth(0);
  const int x = RightEdge(0);
  const int y = g.GetHeadingHeight() / 2;
  Mouse(WM_MOUSEMOVE, x - 1, y);
  ASSERT_TRUE(g.IsResizeArmed());
  Mouse(WM_LBUTTONDOWN, x - 1, y);
  Mouse(WM_MOUSEMOVE, x + 29, y);
  EXPECT_EQ(g.GetColumnWidth(0), w0 + 30);
  Mouse(WM_MOUSEMOVE, x - 500, y);
  EXPECT_EQ(g.GetColumnWidth(0), 5);
  Mouse(WM_LBUTTONUP, x - 500, y);
  EXPECT_FALSE(g.IsResizeArmed());
  // Away from a border nothing is armed.
  Mouse(WM_MOUSEMOVE, RightEdge(1) - 20, y);
  EXPECT_FALSE(g.IsResizeArmed());
  // Below the headings neither.
  Mouse(WM_MOUSEMOVE, RightEdge(1), g.GetHeadingHeight() + 5);
  EXPECT_FALSE(g.IsResizeArmed());
}

TEST_F(DesignGridWndTest, DoubleClickingABorderFitsTheColumnAndAFittingOneStays) {
  CDesignGridWnd& g = Make(CRect(10, 10, 510, 210));
  const int y = g.GetHeadingHeight() / 2;
  const int wFit = g.GetColumnWidth(1);  // heading text + 9: the fit of a blank cell
  // Widen it, then fit it back.
  Mouse(WM_MOUSEMOVE, RightEdge(1), y);
  Mouse(WM_LBUTTONDOWN, RightEdge(1), y);
  Mouse(WM_MOUSEMOVE, RightEdge(1) + 40, y);
  Mouse(WM_LBUTTONUP, RightEdge(1), y);
  ASSERT_EQ(g.GetColumnWidth(1), wFit + 40);
  Mouse(WM_MOUSEMOVE, RightEdge(1), y);
  ASSERT_TRUE(g.IsResizeArmed());
  Mouse(WM_LBUTTONDBLCLK, RightEdge(1), y);
  EXPECT_EQ(g.GetColumnWidth(1), wFit);
  EXPECT_FALSE(g.IsResizeArmed());
  // Already fitting: nothing changes.
  AfxPumpMessages();
  const QImage before = Grab();
  Mouse(WM_MOUSEMOVE, RightEdge(1), y);
  Mouse(WM_LBUTTONDBLCLK, RightEdge(1), y);
  AfxPumpMessages();
  EXPECT_EQ(g.GetColumnWidth(1), wFit);
  EXPECT_EQ(Grab(), before);
}

TEST_F(DesignGridWndTest, ScrollBarsFollowColumnsAndRows) {
  m_data->nRows = 50;
  CDesignGridWnd& g = Make(CRect(10, 10, 130, 90));
  EXPECT_TRUE(g.HasHorzScroll());
  EXPECT_TRUE(g.HasVertScroll());
  EXPECT_FALSE(m_data->bRowsComplete);
  // Line right moves 4 pixels, line left back, never before 0.
  g.SendMessage(WM_HSCROLL, SB_LINERIGHT, 0);
  EXPECT_EQ(g.GetScrollX(), 4);
  g.SendMessage(WM_HSCROLL, SB_LINELEFT, 0);
  g.SendMessage(WM_HSCROLL, SB_LINELEFT, 0);
  EXPECT_EQ(g.GetScrollX(), 0);
  // Rows: one line down, then to the end, where the record becomes
  // complete with one row and the bar goes.
  g.SendMessage(WM_VSCROLL, SB_LINEDOWN, 0);
  EXPECT_EQ(g.GetFirstRow(), 1);
  g.SendMessage(WM_VSCROLL, SB_PAGEDOWN, 0);
  EXPECT_GT(g.GetFirstRow(), 1);
  EXPECT_FALSE(m_data->bRowsComplete);
  g.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 1000), 0);
  EXPECT_TRUE(m_data->bRowsComplete);
  EXPECT_EQ(m_data->nRows, 1);
  Paint();
  EXPECT_FALSE(g.HasVertScroll());
  EXPECT_EQ(g.GetFirstRow(), 0);
  // Widened window: the columns fit and the horizontal bar goes too.
  g.MoveWindow(CRect(10, 10, 600, 200));
  Paint();
  EXPECT_FALSE(g.HasHorzScroll());
}

TEST_F(DesignGridWndTest, GridLinesAreBlueAndCanBeTurnedOff) {
  m_data->nRows = 3;
  m_data->bRowsComplete = TRUE;
  CDesignGridWnd& g = Make(CRect(10, 10, 510, 210));
  ASSERT_TRUE(g.HasGridLines());
  const QImage with = Grab();
  const int xLine = RightEdge(0) - 1;
  auto blueIn = [](const QImage& img, int x) {
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
      if (img.pixelColor(x, y) == QColor(0, 0, 255)) ++n;
    return n;
  };
  int nWith = 0, nWithout = 0;
  for (int dx = -3; dx <= 3; ++dx) nWith += blueIn(with, xLine + dx);
  g.SetGridLines(FALSE);
  Paint();
  const QImage without = Grab();
  for (int dx = -3; dx <= 3; ++dx) nWithout += blueIn(without, xLine + dx);
  EXPECT_GT(nWith, 5);
  EXPECT_EQ(nWithout, 0);
}

TEST_F(DesignGridWndTest, AnEmptyRecordPaintsOnlyTheBackgroundAndMessageModeOnlyTheMessage) {
  m_data->headings.RemoveAll();
  m_grid = std::make_unique<CDesignGridWnd>();
  ASSERT_TRUE(m_grid->CreateGrid(WS_CHILD | WS_VISIBLE, CRect(10, 10, 210, 110), m_parent.get(), 100));
  m_grid->m_pData = m_data.get();
  m_grid->SetCellBackColor(RGB(10, 200, 30));
  Paint();
  const QImage img = Grab();
  for (int y = 0; y < img.height(); y += 5)
    for (int x = 0; x < img.width(); x += 5) ASSERT_EQ(img.pixelColor(x, y), QColor(10, 200, 30)) << x << "," << y;
  // The LOB message: centred text, no headings.
  m_grid->SetMessageId(33255);
  EXPECT_EQ(m_grid->GetMessageText(), "LOB 控制項");
  m_data.reset(NewSampleGridData());
  m_grid->m_pData = m_data.get();
  Paint();
  EXPECT_EQ(m_grid->GetColumnWidth(0), -1);
  Grab().save("/tmp/listgrid-lob-message.png");
}

TEST_F(DesignGridWndTest, TextsTooWideAreCutWithEllipsis) {
  Make(CRect(10, 10, 210, 110));
  CClientDC dc(m_grid.get());
  const CString strLong = "A heading far too wide for its column";
  EXPECT_EQ(CDesignGridWnd::FitText(&dc, "ab", 200), "ab");
  const CString strCut = CDesignGridWnd::FitText(&dc, strLong, 60);
  EXPECT_EQ(strCut.Right(3), "...");
  EXPECT_LT(dc.GetTextExtent(strCut).cx + 12, 60);
  EXPECT_TRUE(strLong.Find(strCut.Left(strCut.GetLength() - 3)) == 0);
  // Multi-byte characters come off whole.
  const CString strWide = CDesignGridWnd::FitText(&dc, "控制項控制項控制項控制項控制項", 50);
  EXPECT_EQ(strWide.Right(3), "...");
  EXPECT_EQ(strWide.GetLength() % 3, 0);
  // A column narrowed to nothing keeps one character.
  EXPECT_EQ(CDesignGridWnd::FitText(&dc, strLong, 1), "A...");
}

}  // namespace
