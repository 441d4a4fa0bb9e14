// The single-row edit dialog on a real grid over the embedded engine,
// answered by the scripted responder: stepping rows, editing, inserting and
// deleting through the grid, and large-object values.
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <string>
#include <vector>

#include "../lcgrid/LCGridFixture.h"
#include "engine/GridDataSource.h"
#include "ui/ModalResponder.h"
#include "userdialogs/RowEditDlg.h"
#include "win32/Shell.h"

namespace row_edit_dlg_test {

using enginetest::Engine;

class RowEditDlgTest : public lcgrid_fixture::LCGridFixture {
protected:
  static std::vector<std::string> Values(CRowEditDlg& d) {
    std::vector<std::string> out;
    for (int i = 0; i < d.m_list.GetItemCount(); ++i) out.push_back(d.m_list.GetItemText(i, 2).GetString());
    return out;
  }
  static void Press(CRowEditDlg& d, int nID) { d.SendMessage(WM_COMMAND, nID); }
  // Runs the dialog on the grid's row with the script.
  int Run(CLCGrid& grid, long nRow, std::function<void(CRowEditDlg&)> act) {
    grid.SelectRow(nRow);
    CRowEditDlg dialog;
    dialog.SetGridSource(&grid, nRow);
    CModalResponder::ExpectDialog(IDD_ROW_EDIT, [&](CDialog& d) { act(static_cast<CRowEditDlg&>(d)); }, IDCANCEL);
    return dialog.DoModal();
  }
};

// The dialog lists each column with its type and the row's values; Next
// and Previous stop at the ends; Clear and Restore act on the cells; an
// update written through the grid takes "-" for NULL.
TEST_P(RowEditDlgTest, StepsEditsAndUpdatesARow) {
  MakeEmployees(3);
  auto* pGrid = OpenGrid("SELECT ID, NAME, CITY FROM OWNER.EMP ORDER BY ID");
  ASSERT_NE(pGrid, nullptr);
  Run(*pGrid, 1, [&](CRowEditDlg& d) {
    ASSERT_EQ(d.m_list.GetItemCount(), 3);
    EXPECT_EQ(d.m_list.GetItemText(1, 0), "NAME");
    EXPECT_FALSE(d.m_list.GetItemText(1, 1).IsEmpty()) << "a data type";
    EXPECT_EQ(Values(d), (std::vector<std::string>{"2", "name2", "city2"}));
    Press(d, IDC_ROW_EDIT_NEXT);
    EXPECT_EQ(Values(d)[1], "name3");
    EXPECT_EQ(pGrid->GetSelectedRow(), 2) << "the grid follows";
    Press(d, IDC_ROW_EDIT_NEXT);
    EXPECT_EQ(d.m_nCurrentRow, 2) << "the last row stays";
    Press(d, IDC_ROW_EDIT_PREVIOUS);
    Press(d, IDC_ROW_EDIT_PREVIOUS);
    Press(d, IDC_ROW_EDIT_PREVIOUS);
    EXPECT_EQ(d.m_nCurrentRow, 0) << "the first row stays";
    Press(d, IDC_ROW_EDIT_CLEAR);
    EXPECT_EQ(Values(d), (std::vector<std::string>{"", "", ""}));
    Press(d, IDC_ROW_EDIT_RESTORE);
    EXPECT_EQ(Values(d), (std::vector<std::string>{"1", "name1", "city1"}));
    d.m_list.SetItemText(1, 2, "王大明");
    d.m_list.SetItemText(2, 2, "-");
    Press(d, IDC_ROW_EDIT_UPDATE);
    EXPECT_EQ(Values(d)[1], "王大明") << "read again from the row";
    d.SendMessage(WM_COMMAND, IDCANCEL);
  });
  EXPECT_EQ(Rows("SELECT NAME, CITY FROM " + T("EMP") + " WHERE ID = 1"),
            (std::vector<std::vector<std::string>>{{"王大明", "NULL"}}));
}

// A value the column cannot take is refused by the grid with its message,
// and the row keeps its stored values.
TEST_P(RowEditDlgTest, BadInputIsRefused) {
  MakeEmployees(2);
  auto* pGrid = OpenGrid("SELECT ID, NAME, CITY FROM OWNER.EMP ORDER BY ID");
  ASSERT_NE(pGrid, nullptr);
  Run(*pGrid, 0, [&](CRowEditDlg& d) {
    d.m_list.SetItemText(0, 2, "abc");
    ExpectMessageBox(IDOK, "ID 必須具有有效的整數格式。");
    Press(d, IDC_ROW_EDIT_UPDATE);
    d.SendMessage(WM_COMMAND, IDCANCEL);
  });
  EXPECT_EQ(Rows("SELECT ID FROM " + T("EMP") + " ORDER BY ID"), (std::vector<std::vector<std::string>>{{"1"}, {"2"}}));
}

// Saving at the end: deleting a row disables Delete and Update until a
// row is inserted; saving row by row, deleting the only row closes the
// dialog.
TEST_P(RowEditDlgTest, InsertAndDeleteThroughTheGrid) {
  MakeEmployees(1);
  auto* pGrid = OpenGrid("SELECT ID, NAME, CITY FROM OWNER.EMP ORDER BY ID", 0);
  ASSERT_NE(pGrid, nullptr);
  Run(*pGrid, 0, [&](CRowEditDlg& d) {
    Press(d, IDC_ROW_EDIT_DELETE);
    EXPECT_FALSE(d.m_btnDelete.IsWindowEnabled());
    EXPECT_FALSE(d.m_btnUpdate.IsWindowEnabled());
    d.m_list.SetItemText(0, 2, "7");
    d.m_list.SetItemText(1, 2, "new");
    Press(d, IDC_ROW_EDIT_INSERT);
    EXPECT_TRUE(d.m_btnDelete.IsWindowEnabled());
    d.SendMessage(WM_COMMAND, IDCANCEL);
  });
  EXPECT_TRUE(pGrid->GetDataSource()->HasPendingChanges());
  pGrid->ExecuteCommand(gridRestoreAll);

  m_pGrid.reset();
  auto* pSaving = OpenGrid("SELECT ID, NAME, CITY FROM OWNER.EMP ORDER BY ID", 2);
  ASSERT_NE(pSaving, nullptr);
  EXPECT_EQ(Run(*pSaving, 0, [&](CRowEditDlg& d) { Press(d, IDC_ROW_EDIT_DELETE); }), IDOK);
  EXPECT_TRUE(Rows("SELECT ID FROM " + T("EMP")).empty());
}

// A large-object column is a read-only row; editing an empty one takes a
// file, which the update writes; one with a value opens it outside the
// program (a recording opener here) with its column's association.
TEST_P(RowEditDlgTest, LargeObjectsTakeAFile) {
  Exec("CREATE TABLE " + T("DOC") + " (ID INTEGER NOT NULL PRIMARY KEY, BODY BLOB)");
  Exec("INSERT INTO " + T("DOC") + " VALUES (1, NULL), (2, X'616263')");
  std::vector<std::string> opened;
  SetShellOpener([&](HWND, LPCSTR, LPCSTR file, LPCSTR, LPCSTR, INT) -> INT_PTR {
    opened.push_back(file);
    return 42;
  });
  if (!OpenGridForm("table OWNER.DOC primary ID:INTEGER BODY:BLOB?", "DOC.ID DOC.BODY")) return;
  auto source = MakeSource("SELECT ID, BODY FROM OWNER.DOC", 2);
  ASSERT_TRUE(source->Open(TRUE));
  m_pGrid = std::make_unique<lcgrid_fixture::CRecordingGrid>();
  ASSERT_TRUE(m_pGrid->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 200), m_pView, 4712));
  m_pGrid->SetAttributes(m_pRecord);
  m_pGrid->SetDataSource(source.release());
  m_pGrid->GetLayout(1)->m_nLobKind = 2;
  m_pGrid->GetLayout(1)->m_strAssociation = "dat";
  QTemporaryDir dir;
  const QString path = dir.filePath("body.bin");
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("abcdef");
  file.close();
  Run(*m_pGrid, 0, [&](CRowEditDlg& d) {
    EXPECT_EQ(d.m_nLobColumns, 1);
    CModalResponder::ExpectCommonDialog("file-open", [&](CCommonDialogRequest& request) {
      request.chosen.push_back(path.toUtf8().constData());
      return TRUE;
    });
    d.SendMessage(WM_ELC_READONLY_ROW, 1);
    EXPECT_EQ(Values(d)[1], path.toStdString());
    Press(d, IDC_ROW_EDIT_UPDATE);
    Press(d, IDC_ROW_EDIT_NEXT);
    d.SendMessage(WM_ELC_READONLY_ROW, 1);
    d.SendMessage(WM_COMMAND, IDCANCEL);
  });
  SetShellOpener(nullptr);
  EXPECT_EQ(Rows("SELECT LENGTH(BODY) FROM " + T("DOC") + " ORDER BY ID"),
            (std::vector<std::vector<std::string>>{{"6"}, {"3"}}));
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(QFileInfo(QString::fromStdString(opened[0])).suffix(), "dat");
  QFile value(QString::fromStdString(opened[0]));
  ASSERT_TRUE(value.open(QIODevice::ReadOnly));
  EXPECT_EQ(value.readAll(), QByteArray("abc"));
}

INSTANTIATE_TEST_SUITE_P(Engines, RowEditDlgTest, ::testing::Values(Engine::Sqlite), enginetest::EngineName);

// A grid row the grid or the server refuses keeps what was typed in the
// dialog, to correct and write again: a value the column cannot take, and
// a new row whose key is taken (the grid saves row by row).
class RowEditRefusedTest : public RowEditDlgTest {};

TEST_P(RowEditRefusedTest, WhatWasTypedStaysAfterARefusal) {
  MakeEmployees(2);
  auto* pGrid = OpenGrid("SELECT ID, NAME, CITY FROM OWNER.EMP ORDER BY ID", 2);
  ASSERT_NE(pGrid, nullptr);
  Run(*pGrid, 0, [&](CRowEditDlg& d) {
    d.m_list.SetItemText(0, 2, "abc");
    d.m_list.SetItemText(1, 2, "renamed");
    ExpectMessageBox(IDOK, "ID 必須具有有效的整數格式。");
    Press(d, IDC_ROW_EDIT_UPDATE);
    EXPECT_EQ(Values(d), (std::vector<std::string>{"abc", "renamed", "city1"}));
    d.m_list.SetItemText(0, 2, "1");
    Press(d, IDC_ROW_EDIT_UPDATE);
    EXPECT_EQ(Values(d), (std::vector<std::string>{"1", "renamed", "city1"}));

    d.m_list.SetItemText(0, 2, "2");
    d.m_list.SetItemText(1, 2, "new");
    ExpectMessageBox(IDOK);  // the key is taken
    Press(d, IDC_ROW_EDIT_INSERT);
    EXPECT_EQ(Values(d), (std::vector<std::string>{"2", "new", "city1"}));
    d.m_list.SetItemText(0, 2, "3");
    Press(d, IDC_ROW_EDIT_INSERT);
    d.SendMessage(WM_COMMAND, IDCANCEL);
  });
  EXPECT_EQ(PendingMessageBoxes(), 0u);
  EXPECT_EQ(Rows("SELECT ID, NAME, CITY FROM " + T("EMP") + " ORDER BY ID"),
            (std::vector<std::vector<std::string>>{{"1", "renamed", "city1"}, {"2", "name2", "city2"}, {"3", "new", "city1"}}));
}

INSTANTIATE_TEST_SUITE_P(Engines, RowEditRefusedTest, ::testing::Values(Engine::Sqlite, Engine::Postgres),
                         enginetest::EngineName);

}  // namespace row_edit_dlg_test
