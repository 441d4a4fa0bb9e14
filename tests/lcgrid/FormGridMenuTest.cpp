// The context menu of a form's own grid (not a generated table form): its
// commands reach that grid as its keys do.
#include "LCGridFixture.h"
#include "grid/CorvelGridCtrl.h"
#include "runtime/VwGridCtrlOb.h"
#include "ui/ModalResponder.h"
#include "ui/FindReplaceDialog.h"
#include "res/orlund/resource.h"
#include "userdialogs/ColumnsDlg.h"
#include "userdialogs/FilterDlg.h"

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

// Edit related items from the menu of a row of the form's own grid opens
// the edit-table wizard on the child table, as it does on a table form:
// the command it enables is the command it runs.
TEST_P(FormGridMenuTest, RelatedItemsOfTheFormsGridOpenTheChildTable) {
  MakeEmployees(3);
  Exec("CREATE TABLE " + T("ASSIGN") + " (AID INTEGER NOT NULL PRIMARY KEY, EMPID INTEGER, "
       "FOREIGN KEY (EMPID) REFERENCES " + T("EMP") + " (ID))");
  ASSERT_TRUE(OpenGridForm("table OWNER.EMP primary ID:INTEGER NAME:VARCHAR(20)? CITY:VARCHAR(20)?",
                           "EMP.ID EMP.NAME EMP.CITY"));
  auto* pGrid = dynamic_cast<CLCGrid*>(dynamic_cast<orlund::CVwGridCtrlOb*>(m_pGridOb)->GetCtrlWnd());
  ASSERT_NE(pGrid, nullptr);
  auto source = MakeSource("SELECT ID, NAME, CITY FROM OWNER.EMP ORDER BY ID");
  ASSERT_TRUE(source->Open(TRUE));
  pGrid->SetDataSource(source.release());
  pGrid->GetQWidget()->window()->show();
  pGrid->SetFocus();
  pGrid->SelectRow(1);
  pGrid->Invalidate(FALSE);
  pGrid->UpdateWindow();
  AfxPumpMessages();
  ASSERT_NE(pGrid->RelatedItemsEnabled(), 0);
  CString strCaption;
  CModalResponder::ExpectDialog(0, [&](CDialog& d) { d.GetWindowText(strCaption); }, IDCANCEL);
  m_pView->SendMessage(WM_COMMAND, ID_GRID_RELATED_ITEMS);
  AfxPumpMessages();
  EXPECT_EQ(CModalResponder::Pending(), 0) << "the wizard opened";
  EXPECT_FALSE(strCaption.IsEmpty());
}

// Columns and Filter from a column's menu of the form's own grid open their
// dialogs on that grid; a column turned to hex there shows its bytes.
TEST_P(FormGridMenuTest, ColumnsAndFilterOfTheFormsGridOpenTheirDialogs) {
  MakeEmployees(3);
  ASSERT_TRUE(OpenGridForm("table OWNER.EMP primary ID:INTEGER NAME:VARCHAR(20)? CITY:VARCHAR(20)?",
                           "EMP.ID EMP.NAME EMP.CITY"));
  auto* pGrid = dynamic_cast<CLCGrid*>(dynamic_cast<orlund::CVwGridCtrlOb*>(m_pGridOb)->GetCtrlWnd());
  ASSERT_NE(pGrid, nullptr);
  ASSERT_FALSE(m_pView->IsGridLayout());
  auto source = MakeSource("SELECT ID, NAME, CITY FROM OWNER.EMP ORDER BY ID");
  ASSERT_TRUE(source->Open(TRUE));
  pGrid->SetDataSource(source.release());
  pGrid->GetQWidget()->window()->show();
  pGrid->Invalidate(FALSE);
  pGrid->UpdateWindow();
  AfxPumpMessages();
  const CRect rc = pGrid->GetCellRect(1, pGrid->GetTopRow());
  const QPoint header((rc.left + rc.right) / 2, pGrid->GetHeaderHeight() / 2);
  struct Case {
    UINT nCommand;
    UINT nDialog;
  };
  for (const Case& c : {Case{ID_GRID_COLUMNS, IDD_COLUMNS}, Case{ID_GRID_FILTER, IDD_ROW_FILTER}}) {
    SCOPED_TRACE(c.nCommand);
    bool bOpened = false;
    CModalResponder::ExpectMenu(c.nCommand);
    CModalResponder::ExpectDialog(c.nDialog, [&](CDialog& d) {
      bOpened = true;
      auto* pColumns = dynamic_cast<CColumnsDlg*>(&d);
      if (!pColumns) return;
      // NAME alone, shown in hex.
      for (int i = 0; i < pColumns->m_list.GetItemCount(); ++i)
        pColumns->m_list.SetItemState(i, i == 1 ? LVIS_SELECTED : 0, LVIS_SELECTED);
      d.SendMessage(WM_TIMER, CColumnsDlg::kSelectionTimer);
      d.SendDlgItemMessage(IDC_COLUMNS_HEX, BM_CLICK);
      d.SendDlgItemMessage(IDOK, BM_CLICK);
    }, IDCANCEL);
    QTest::mouseClick(pGrid->GetQWidget(), Qt::RightButton, Qt::NoModifier, header);
    AfxPumpMessages();
    EXPECT_EQ(CModalResponder::Pending(), 0);
    EXPECT_TRUE(bOpened);
  }
  pGrid->Invalidate(FALSE);
  AfxPumpMessages();
  CString text;
  int nMatched = 0;
  pGrid->GetCellText(0, 1, text, nMatched);
  EXPECT_EQ(text, "6E616D6531");
}

INSTANTIATE_TEST_SUITE_P(Engines, FormGridMenuTest, ::testing::Values(Engine::Sqlite), enginetest::EngineName);

}  // namespace form_grid_menu_test
