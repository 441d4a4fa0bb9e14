// The form's grid window hands every message, after the grid, to the form
// object that owns it: the owner sees the grid's notifications.
#include "LCGridFixture.h"
#include "grid/CorvelGridCtrl.h"
#include "ui/Menu.h"
#include "ui/ModalResponder.h"

namespace lcgrid_owner_test {

using enginetest::Engine;

// An owner that records what the grid window offers it.
class CRecordingOwner : public CCorvelCtrl {
public:
  std::vector<std::pair<UINT, WPARAM>> seen;
  LRESULT RerouteWndMsg(UINT message, WPARAM wParam, LPARAM) override {
    if (message >= WM_GRID_COLUMN_KEY && message <= WM_GRID_ROW_CHANGED) seen.push_back({message, wParam});
    return 0;
  }
};

class LCGridOwnerTest : public lcgrid_fixture::LCGridFixture {};

TEST_P(LCGridOwnerTest, TheOwnerHearsTheGridsNotifications) {
  MakeEmployees(4);
  ASSERT_TRUE(OpenGridForm("table OWNER.EMP primary ID:INTEGER NAME:VARCHAR(20)? CITY:VARCHAR(20)?",
                           "EMP.ID EMP.NAME EMP.CITY"));
  auto source = MakeSource("SELECT ID, NAME, CITY FROM OWNER.EMP ORDER BY ID");
  ASSERT_TRUE(source->Open(TRUE));
  CRecordingOwner owner;
  CCorvelGridCtrl grid(&owner);
  ASSERT_TRUE(grid.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 200), m_pView, 4712));
  EXPECT_EQ(grid.GetOwnerObject(), &owner);
  grid.SetAttributes(m_pRecord);
  grid.SetDataSource(source.release());
  grid.GetQWidget()->window()->show();
  grid.UpdateWindow();
  AfxPumpMessages();
  CRect rc = grid.GetCellRect(1, 2);
  QTest::mouseClick(grid.GetQWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(rc.CenterPoint().x, rc.CenterPoint().y));
  AfxPumpMessages();
  bool bCell = false, bRow = false;
  for (const auto& [message, wParam] : owner.seen) {
    bCell |= message == WM_GRID_CELL_CLICK && wParam == WPARAM(1 + 2 * 65536);
    bRow |= message == WM_GRID_ROW_CHANGED;
  }
  EXPECT_TRUE(bCell);
  EXPECT_TRUE(bRow);
  // A right click on a cell shows the cell menu: cut and paste grey, zoom
  // and find enabled.
  UINT nZoom = 1, nCut = 0, nFind = 1;
  CModalResponder::ExpectMenu(0, [&](HMENU hMenu) {
    CMenu* pMenu = CMenu::FromHandle(hMenu);
    nZoom = pMenu->GetMenuState(5033, MF_BYCOMMAND) & MF_GRAYED;
    nCut = pMenu->GetMenuState(5028, MF_BYCOMMAND) & MF_GRAYED;
    nFind = pMenu->GetMenuState(5029, MF_BYCOMMAND) & MF_GRAYED;
  });
  QTest::mouseClick(grid.GetQWidget(), Qt::RightButton, Qt::NoModifier, QPoint(rc.CenterPoint().x, rc.CenterPoint().y));
  AfxPumpMessages();
  EXPECT_EQ(CModalResponder::Pending(), 0);
  EXPECT_EQ(nZoom, 0u);
  EXPECT_NE(nCut, 0u);
  EXPECT_EQ(nFind, 0u);
  // The cell editor's own menu: once something is typed, Find and Replace
  // grey; related items always.
  QTest::mouseDClick(grid.GetQWidget(), Qt::LeftButton, Qt::NoModifier, QPoint(rc.CenterPoint().x, rc.CenterPoint().y));
  AfxPumpMessages();
  ASSERT_TRUE(grid.IsCellEditing());
  CCellEdit* pEdit = grid.GetCellEdit();
  ASSERT_NE(pEdit, nullptr);
  QTest::keyClicks(pEdit->GetQWidget(), "x");
  AfxPumpMessages();
  UINT nRelated = 0, nReplace = 0;
  nZoom = 1;
  CModalResponder::ExpectMenu(0, [&](HMENU hMenu) {
    CMenu* pMenu = CMenu::FromHandle(hMenu);
    nZoom = pMenu->GetMenuState(5033, MF_BYCOMMAND) & MF_GRAYED;
    nFind = pMenu->GetMenuState(5029, MF_BYCOMMAND) & MF_GRAYED;
    nReplace = pMenu->GetMenuState(5032, MF_BYCOMMAND) & MF_GRAYED;
    nRelated = pMenu->GetMenuState(5037, MF_BYCOMMAND) & MF_GRAYED;
  });
  pEdit->SendMessage(WM_RBUTTONUP, 0, MAKELPARAM(4, 4));
  AfxPumpMessages();
  EXPECT_EQ(CModalResponder::Pending(), 0);
  EXPECT_EQ(nZoom, 0u);
  EXPECT_NE(nFind, 0u);
  EXPECT_NE(nReplace, 0u);
  EXPECT_NE(nRelated, 0u);
  grid.DestroyWindow();
}

INSTANTIATE_TEST_SUITE_P(Engines, LCGridOwnerTest, ::testing::Values(Engine::Sqlite), enginetest::EngineName);

}  // namespace lcgrid_owner_test
