// What a person sees of the columns and single-row edit dialogs over a
// real grid: each saved as a picture (DialogShots.h). On an X display
// (QT_QPA_PLATFORM=xcb) with ORLUND_SHOT_XWD naming a folder, the real
// window is also captured from the screen with xwd.
#include <cstdlib>
#include <string>

#include <QGuiApplication>

#include "../lcgrid/LCGridFixture.h"
#include "DialogShots.h"
#include "ui/ModalResponder.h"
#include "userdialogs/ColumnsDlg.h"
#include "userdialogs/RowEditDlg.h"

namespace grid_dialog_shots_test {

using enginetest::Engine;

class GridDialogShotsTest : public lcgrid_fixture::LCGridFixture {
protected:
  static int Shot(CDialog& dialog, const char* name) {
    const int nDark = SaveDialogShot(dialog, name);
    const char* dir = std::getenv("ORLUND_SHOT_XWD");
    if (dir && *dir && QGuiApplication::platformName() == "xcb") {
      AfxPumpMessages();
      const std::string command = "xwd -silent -id " + std::to_string(dialog.GetFrameQWidget()->winId()) +
                                  " | convert xwd:- " + dir + "/orlund-" + name + "-x.png";
      EXPECT_EQ(std::system(command.c_str()), 0) << command;
    }
    return nDark;
  }
};

TEST_P(GridDialogShotsTest, ColumnsAndRowEditDialogs) {
  Exec("CREATE TABLE " + T("EMP") + " (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(20), CITY VARCHAR(20))");
  Exec("INSERT INTO " + T("EMP") + " VALUES (1, '王大明', '台北市'), (2, '林小華', '高雄市')");
  auto* pGrid = OpenGrid("SELECT ID, NAME, CITY FROM OWNER.EMP ORDER BY ID");
  ASSERT_NE(pGrid, nullptr);
  pGrid->SelectColumn(1);
  {
    CColumnsDlg dialog;
    dialog.m_pGrid = pGrid;
    CModalResponder::ExpectDialog(IDD_COLUMNS, [](CDialog& d) {
      d.SendMessage(WM_TIMER, CColumnsDlg::kSelectionTimer);
      EXPECT_GT(Shot(d, "columns"), 300);
      d.SendMessage(WM_COMMAND, IDCANCEL);
    }, IDCANCEL);
    dialog.DoModal();
  }
  {
    pGrid->SelectRow(0);
    CRowEditDlg dialog;
    dialog.SetGridSource(pGrid, 0);
    CModalResponder::ExpectDialog(IDD_ROW_EDIT, [](CDialog& d) {
      EXPECT_GT(Shot(d, "row-edit"), 300);
      d.SendMessage(WM_COMMAND, IDCANCEL);
    }, IDCANCEL);
    dialog.DoModal();
  }
}

INSTANTIATE_TEST_SUITE_P(Engines, GridDialogShotsTest, ::testing::Values(Engine::Sqlite), enginetest::EngineName);

}  // namespace grid_dialog_shots_test
