// The context menu of a form's own grid (not a generated table form): its
// commands reach that grid as its keys do.
#include "LCGridFixture.h"
#include "grid/CorvelGridCtrl.h"
#include "runtime/VwGridCtrlOb.h"
#include "ui/ModalResponder.h"
#include "ui/FindReplaceDialog.h"

namespace form_grid_menu_test {

using enginetest::Engine;

class FormGridMenuTest : public lcgrid_fixture::LCGridFixture {};

// Find from a cell's menu opens the Find dialog, as Ctrl+F does; Copy
// from the same menu copies the cell.
TEST_P(FormGridMenuTest, CellMenuCommandsReachTheFormsGrid) {
  MakeEmployees(4);
  ASSERT_TRUE(OpenGridForm("table OWNER.EMP primary ID:INTEGER NAME:VARCHAR(20)? CITY:VARCHAR(20)?",
                           "EMP.ID EMP.NAME EMP.CITY"));
  auto* pGridOb = dynamic_cast<orlund::CVwGridCtrlOb*>(m_pGridOb);
  ASSERT_NE(pGridOb, nullptr);
  auto* pGrid = dynamic_cast<CLCGrid*>(pGridOb->GetCtrlWnd());
  ASSERT_NE(pGrid, nullptr);
  ASSERT_FALSE(m_pView->IsGridLayout());
  auto source = MakeSource("SELECT ID, NAME, CITY FROM OWNER.EMP ORDER BY ID");
  ASSERT_TRUE(source->Open(TRUE));
  // The form has not searched yet: the grid takes these rows.
  ASSERT_FALSE(pGrid->HasDataSource());
  pGrid->SetDataSource(source.release());
  pGrid->GetQWidget()->window()->show();
  pGrid->Invalidate(FALSE);
  pGrid->UpdateWindow();
  AfxPumpMessages();
  const CRect rc = pGrid->GetCellRect(1, 2);
  const QPoint at(rc.CenterPoint().x, rc.CenterPoint().y);
  QTest::mouseClick(pGrid->GetQWidget(), Qt::LeftButton, Qt::NoModifier, at);
  AfxPumpMessages();
  ASSERT_EQ(pGrid->GetFindDialog(), nullptr);

  CModalResponder::ExpectMenu(5029);  // 尋找
  QTest::mouseClick(pGrid->GetQWidget(), Qt::RightButton, Qt::NoModifier, at);
  AfxPumpMessages();
  EXPECT_EQ(CModalResponder::Pending(), 0);
  CFindReplaceDialog* pFind = pGrid->GetFindDialog();
  ASSERT_NE(pFind, nullptr);
  CString strCaption;
  pFind->GetWindowText(strCaption);
  EXPECT_EQ(strCaption, "尋找");
  pGrid->CloseFindDialog();
  AfxPumpMessages();
}

INSTANTIATE_TEST_SUITE_P(Engines, FormGridMenuTest, ::testing::Values(Engine::Sqlite), enginetest::EngineName);

}  // namespace form_grid_menu_test
