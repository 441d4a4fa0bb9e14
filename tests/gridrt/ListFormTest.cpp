// A form's list view in the user program: the user program's own list
// object fills from its SELECT, sorts by a clicked column in the column's
// type (ascending, then descending, a new column ascending again) with the
// view's row map and the descriptor's values following the rows, and a new selection reaches the
// lists that depend on it. Rows show the icon the list's settings choose.
#include "EngineFormFixture.h"
#include "engine/ViewListRows.h"
#include "runtime/VwListExtCtrlOb.h"
#include "ui/ImageList.h"
#include "ui/ImageListData.h"
#include "ui/ListCtrl.h"
#include "ui/MessageLoop.h"
#include "userapp/OrlundView.h"

namespace list_form_test {
namespace {

using enginetest::Engine;
using enginetest::EngineName;

class ListFormTest : public enginetest::FormFixture {
protected:
  void SetUp() override {
    FormFixture::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    Exec("CREATE TABLE " + T("STAFF") + " (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(20), PAY DECIMAL(9,2))");
    for (const char* row : {"1, 'smith', 950", "2, 'Jones', 1200", "3, 'adams', 80.5", "4, 'Brown', 1200"})
      Exec("INSERT INTO " + T("STAFF") + " VALUES (" + row + ")");
  }

  // Clicks the header of a column as the view hands the click on.
  static void ClickHeader(CListCtrl& list, int nColumn) {
    list.PostMessage(WM_USER + 110, 0, MAKELPARAM(WORD(LVN_COLUMNCLICK), WORD(nColumn)));
    AfxPumpMessages();
  }
  static std::vector<std::string> Column(CListCtrl& list, int nColumn) {
    std::vector<std::string> out;
    for (int i = 0; i < list.GetItemCount(); ++i) out.emplace_back(list.GetItemText(i, nColumn).Trim().GetString());
    return out;
  }
};

TEST_P(ListFormTest, TheListFillsAndSortsByTheClickedColumnsType) {
  COrlundView* pView = OpenForm("table OWNER.STAFF primary ID:INTEGER NAME:VARCHAR(20)? PAY:DECIMAL(9,2)?\n"
                                "list 10 10 300 150 ID NAME PAY\n"
                                "select \"SELECT ID, NAME, PAY FROM " + T("STAFF") + " ORDER BY ID\"\n"
                                "name StaffList\n");
  ASSERT_NE(pView, nullptr);
  auto* pOb = dynamic_cast<orlund::CVwListExtCtrlOb*>(Ob(*pView, "StaffList"));
  ASSERT_NE(pOb, nullptr) << "the list is the user program's own object";
  auto* pList = dynamic_cast<CListCtrl*>(pOb->GetCtrlWnd());
  ASSERT_NE(pList, nullptr);
  ASSERT_EQ(Column(*pList, 0), (std::vector<std::string>{"1", "2", "3", "4"}));
  pOb->m_columnTypes.RemoveAll();
  for (WORD w : {496, 448, 484}) pOb->m_columnTypes.Add(w);

  struct Step {
    int nColumn;
    std::vector<std::string> ids;
  };
  const Step steps[] = {
      {1, {"3", "4", "2", "1"}},  // names, ignoring case
      {1, {"1", "2", "4", "3"}},  // the same column again: descending
      {2, {"3", "1", "2", "4"}},  // amounts as numbers, equal ones in the order they stood
  };
  for (const Step& step : steps) {
    ClickHeader(*pList, step.nColumn);
    EXPECT_EQ(Column(*pList, 0), step.ids) << "column " << step.nColumn;
  }
  // Each list row still names the fetched row it shows.
  CListViewRows* pRows = pView->GetListViewRows(pOb);
  ASSERT_NE(pRows, nullptr);
  for (int i = 0; i < pList->GetItemCount(); ++i)
    EXPECT_EQ(pRows->ResultRow(i) + 1, std::stoi(Column(*pList, 0)[size_t(i)])) << "row " << i;
  // So does each value the descriptor keeps for a row.
  ASSERT_NE(pOb->m_pCtrl, nullptr);
  const std::vector<CRowValueList>& values = pOb->m_pCtrl->m_valueColumns;
  ASSERT_GE(values.size(), 2u);
  for (int c = 0; c < 2; ++c) {
    std::vector<std::string> kept;
    for (INT_PTR i = 0; i < values[size_t(c)].GetSize(); ++i) kept.emplace_back(CString(values[size_t(c)][i]).Trim().GetString());
    EXPECT_EQ(kept, Column(*pList, c)) << "column " << c;
  }
}

TEST_P(ListFormTest, RowsShowTheChosenIconLargeInTheIconView) {
  COrlundView* pView = OpenForm("table OWNER.STAFF primary ID:INTEGER NAME:VARCHAR(20)? PAY:DECIMAL(9,2)?\n"
                                "list 10 10 300 150 ID NAME\n"
                                "name StaffList\n");
  ASSERT_NE(pView, nullptr);
  auto* pOb = dynamic_cast<orlund::CVwListExtCtrlOb*>(Ob(*pView, "StaffList"));
  ASSERT_NE(pOb, nullptr);
  using L = orlund::CListCtrlRt;
  struct Case {
    int nStyle, nIcon, nList, nSize;
    QPoint at;        // a pixel of the icon drawn at 16 x 16
    QRgb color;       // its colour; 0 when the list holds no icon
  };
  const Case cases[] = {
      {kListStyleReport, L::IconChecked, LVSIL_SMALL, 16, {6, 11}, qRgb(0, 128, 0)},
      {kListStyleSmallIcon, L::IconInfo, LVSIL_SMALL, 16, {4, 8}, qRgb(40, 100, 210)},
      {kListStyleIcon, L::IconPlus, LVSIL_NORMAL, 32, {8, 8}, qRgb(40, 170, 40)},
      {kListStyleReport, L::IconEmptyDoc, LVSIL_SMALL, 16, {6, 8}, qRgb(255, 255, 255)},
      {kListStyleReport, L::IconFillDoc, LVSIL_SMALL, 16, {6, 7}, qRgb(40, 70, 160)},
      {kListStyleReport, 5, LVSIL_SMALL, 16, {}, 0},  // no such icon: the rows show none
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "style " << c.nStyle << ", icon " << c.nIcon);
    pOb->ListStyle = c.nStyle;
    pOb->ShowIcon = TRUE;
    pOb->IconView = c.nIcon;
    ASSERT_TRUE(pOb->CreateRealCtrl());
    auto* pList = dynamic_cast<CListCtrl*>(pOb->GetCtrlWnd());
    ASSERT_NE(pList, nullptr);
    CImageList* pImages = pList->GetImageList(c.nList);
    ASSERT_NE(pImages, nullptr);
    ASSERT_EQ(pImages, pOb->m_pImageList);
    int cx = 0, cy = 0;
    pImages->GetIconSize(&cx, &cy);
    EXPECT_EQ(cx, c.nSize);
    ASSERT_EQ(pImages->GetImageCount(), c.color ? 1 : 0);
    if (!c.color) continue;
    const QImage image = AfxImageListPixmap(pImages->GetSafeHandle(), 0).toImage().scaled(16, 16);
    const QRgb got = image.pixel(c.at);
    EXPECT_NEAR(qRed(got), qRed(c.color), 40);
    EXPECT_NEAR(qGreen(got), qGreen(c.color), 40);
    EXPECT_NEAR(qBlue(got), qBlue(c.color), 40);
  }
  pOb->ShowIcon = FALSE;
  ASSERT_TRUE(pOb->CreateRealCtrl());
  EXPECT_EQ(pOb->m_pImageList, nullptr);
  EXPECT_EQ(dynamic_cast<CListCtrl*>(pOb->GetCtrlWnd())->GetImageList(LVSIL_SMALL), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Engines, ListFormTest, ::testing::Values(Engine::Sqlite), EngineName);

}  // namespace
}  // namespace list_form_test
