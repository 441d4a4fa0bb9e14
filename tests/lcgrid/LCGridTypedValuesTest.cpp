// What the grid writes is what the user typed, pasted or dropped, as its
// column's rules make it: a column shown in hex stores the bytes its digits
// stand for, in a new row as in an old one, and refuses text that is not
// hex pairs without touching the stored value. Read back on the second
// user's connection, on both engines.
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>

#include "LCGridFixture.h"
#include "engine/GridDataSource.h"
#include "formmodel/ColumnLayout.h"
#include "ui/FindReplaceDialog.h"

#include <functional>

namespace lcgrid_typed_values_test {

using enginetest::Engine;
using Table = std::vector<std::vector<std::string>>;

class LCGridTypedValuesTest : public lcgrid_fixture::LCGridFixture {
protected:
  using CRecordingGrid = lcgrid_fixture::CRecordingGrid;
  CRecordingGrid* Open(int nRows, int nSaveMode = 2) {
    MakeEmployees(nRows);
    return OpenGrid("SELECT ID, NAME, CITY FROM OWNER.EMP ORDER BY ID", nSaveMode);
  }
  Table Names(const std::string& where) { return Rows("SELECT NAME FROM " + T("EMP") + " WHERE " + where); }
  long RowOfId(const char* id) {
    for (long r = 0; r < m_pGrid->GetRowCount(); ++r)
      if (Cell(0, r) == id) return r;
    return -1;
  }
  // The open cell editor's text replaced by a paste of text.
  void PasteIntoEditor(const char* text) {
    ASSERT_TRUE(m_pGrid->IsCellEditing());
    m_pGrid->GetCellEdit()->SetSel(0, -1);
    QGuiApplication::clipboard()->setText(QString::fromUtf8(text));
    m_pGrid->ExecuteCommand(gridPaste);
    AfxPumpMessages();
  }
  void InsertHexRows(int nSaveMode);
  // Writes what save mode 0 keeps.
  void UpdateAll() {
    ExpectMessageBox(IDOK);
    m_pGrid->ExecuteCommand(gridUpdateAll);
    AfxPumpMessages();
    ResetMessageBoxes();
  }
};

// A new row's hex digits are decoded as an old row's are, typed or taken
// from a copied row, written at once or with Update All.
void LCGridTypedValuesTest::InsertHexRows(int nSaveMode) {
  auto* pGrid = Open(3, nSaveMode);
  ASSERT_NE(pGrid, nullptr);
  pGrid->GetLayout(1)->m_bHex = TRUE;
  EXPECT_EQ(Cell(1, 0), "6E616D6531");
  pGrid->MoveCurrentCell(0, 0, TRUE, TRUE);
  pGrid->InsertRow(FALSE, FALSE);
  Type("90");
  Key(Qt::Key_Tab);
  Type("414243");
  Key(Qt::Key_Return);
  Click(CellPoint(1, 2));
  ASSERT_FALSE(pGrid->IsInserting());
  // A copied row pasted as a new one, its key changed.
  pGrid->SelectRow(RowOfId("1"));
  Key(Qt::Key_C, Qt::ControlModifier);
  pGrid->SelectRow(RowOfId("3"));
  Key(Qt::Key_V, Qt::ControlModifier);
  ASSERT_TRUE(pGrid->IsInserting());
  Type("00");
  Key(Qt::Key_Return);
  Click(CellPoint(1, RowOfId("2")));
  ASSERT_FALSE(pGrid->IsInserting());
  if (nSaveMode == 0) {
    EXPECT_EQ(Names("ID IN (90, 100)"), Table{});
    UpdateAll();
  }
  EXPECT_EQ(Names("ID = 90"), Table{{"ABC"}});
  EXPECT_EQ(Names("ID = 100"), Table{{"name1"}});
  EXPECT_EQ(Cell(1, RowOfId("90")), "414243");
  EXPECT_EQ(Cell(1, RowOfId("100")), "6E616D6531");
  ExpectConsistent(*pGrid->GetDataSource(), "the inserts");
}
TEST_P(LCGridTypedValuesTest, NewRowsInAHexColumnStoreTheirBytes) { InsertHexRows(2); }
TEST_P(LCGridTypedValuesTest, NewRowsInAHexColumnStoreTheirBytesWithUpdateAll) { InsertHexRows(0); }

// A copied row pastes the values it copied whichever way its columns show
// them by then: copied as text and pasted in hex, or the other way round,
// the new row stores the copied name.
TEST_P(LCGridTypedValuesTest, ACopiedRowPastesItsValuesAfterTheColumnTurnsHexOrBack) {
  auto* pGrid = Open(3);
  ASSERT_NE(pGrid, nullptr);
  struct Case {
    BOOL bHexAtCopy;
    const char* id;
    const char* pasted;
  };
  for (const Case& c : {Case{FALSE, "0", "6E616D6531"}, Case{TRUE, "1", "name1"}}) {
    SCOPED_TRACE(c.id);
    pGrid->GetLayout(1)->m_bHex = c.bHexAtCopy;
    pGrid->SetFocus();
    pGrid->SelectRow(RowOfId("1"));
    Key(Qt::Key_C, Qt::ControlModifier);
    pGrid->GetLayout(1)->m_bHex = !c.bHexAtCopy;
    pGrid->SelectRow(RowOfId("3"));
    Key(Qt::Key_V, Qt::ControlModifier);
    ASSERT_TRUE(pGrid->IsInserting());
    EXPECT_EQ(std::string(pGrid->GetEditValues()[1].GetString()), c.pasted);
    Type(c.id);
    Key(Qt::Key_Return);
    Click(CellPoint(1, RowOfId("2")));
    ASSERT_FALSE(pGrid->IsInserting());
    EXPECT_EQ(Names(std::string("ID = 1") + c.id), Table{{"name1"}});
  }
}

// Text that is not hex pairs never reaches the table: the editor keeps it
// on Enter, Tab and a click with the message, and the write refuses it on
// every other way out (focus loss, a command), naming its cell. The stored
// value stays.
TEST_P(LCGridTypedValuesTest, APasteThatIsNotHexIsRefused) {
  auto* pGrid = Open(3);
  ASSERT_NE(pGrid, nullptr);
  pGrid->GetLayout(1)->m_bHex = TRUE;
  for (const char* bad : {"zz", "414", "41 42"}) {
    SCOPED_TRACE(bad);
    Click(CellPoint(1, 0));
    Key(Qt::Key_F2);
    PasteIntoEditor(bad);
    ExpectMessageBox(IDOK, "十六進位值無效");
    Key(Qt::Key_Return);
    EXPECT_EQ(PendingMessageBoxes(), 0u);
    EXPECT_TRUE(pGrid->IsCellEditing()) << "the editor stays";
    ExpectMessageBox(IDOK, "十六進位值無效");
    Click(CellPoint(1, 2));
    EXPECT_EQ(PendingMessageBoxes(), 0u);
    // The focus goes elsewhere: the text is held, and the row's write
    // refuses it.
    m_pView->SetFocus();
    AfxPumpMessages();
    ExpectMessageBox(IDOK, "十六進位值無效");
    pGrid->ExecuteCommand(gridUpdateRow);
    EXPECT_EQ(PendingMessageBoxes(), 0u);
    EXPECT_EQ(Current(), (std::pair<int, long>(1, 0)));
    EXPECT_EQ(Names("ID = 1"), Table{{"name1"}});
    pGrid->ExecuteCommand(gridRestoreRow);
    pGrid->SetFocus();
    AfxPumpMessages();
    EXPECT_EQ(Cell(1, 0), "6E616D6531");
  }
  // The data source refuses it from any caller, new row or old.
  CGridDataSource& source = *pGrid->GetDataSource();
  CStringArray texts = EditTexts(source, 1, {{1, "4G"}});
  ExpectMessageBox(IDOK, "十六進位值無效");
  EXPECT_EQ(source.UpdateRowValues(1, texts, FALSE), 2);
  texts = Texts({"91", "zz", ""});
  ExpectMessageBox(IDOK, "十六進位值無效");
  EXPECT_EQ(source.InsertRowValues(0, texts), 2);
  EXPECT_EQ(PendingMessageBoxes(), 0u);
  EXPECT_EQ(Rows("SELECT ID, NAME FROM " + T("EMP") + " ORDER BY ID"),
            (Table{{"1", "name1"}, {"2", "name2"}, {"3", "name3"}}));
}

// The editor's own keys work in a hex cell as in any other: Ctrl+A and
// Ctrl+C copy its digits, Ctrl+V pastes, and what was pasted is judged when
// the cell is left.
TEST_P(LCGridTypedValuesTest, TheEditorsKeysWorkInAHexCell) {
  auto* pGrid = Open(3);
  ASSERT_NE(pGrid, nullptr);
  pGrid->GetLayout(1)->m_bHex = TRUE;
  Click(CellPoint(1, 0));
  Key(Qt::Key_F2);
  ASSERT_TRUE(pGrid->IsCellEditing());
  QGuiApplication::clipboard()->clear();
  Key(Qt::Key_A, Qt::ControlModifier);
  Key(Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "6E616D6531");
  auto editorText = [&] {
    CString text;
    pGrid->GetCellEdit()->GetWindowText(text);
    return std::string(text.GetString());
  };
  QGuiApplication::clipboard()->setText("zz");
  Key(Qt::Key_A, Qt::ControlModifier);
  Key(Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(editorText(), "zz");
  ExpectMessageBox(IDOK, "十六進位值無效");
  Key(Qt::Key_Return);
  EXPECT_EQ(PendingMessageBoxes(), 0u);
  ASSERT_TRUE(pGrid->IsCellEditing());
  QGuiApplication::clipboard()->setText("414243");
  Key(Qt::Key_A, Qt::ControlModifier);
  Key(Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(editorText(), "414243");
  Key(Qt::Key_Return);
  Click(CellPoint(1, 2));
  EXPECT_EQ(Names("ID = 1"), Table{{"ABC"}});
}

// A paste passes the column's rules as typing does: an upper-case column
// upper-cases it (other letters than ASCII too, typed or pasted), "restrict
// input" cuts it at the column's length, and a single-line cell keeps the
// first line of a text with line ends.
TEST_P(LCGridTypedValuesTest, APasteFollowsTheColumnsRules) {
  auto* pGrid = Open(3);
  ASSERT_NE(pGrid, nullptr);
  pGrid->GetLayout(1)->m_bUpperCase = TRUE;
  pGrid->RestrictInput(1);
  Click(CellPoint(1, 1));
  Key(Qt::Key_F2);
  ASSERT_TRUE(pGrid->IsCellEditing());
  QGuiApplication::clipboard()->setText("abc");
  pGrid->ExecuteCommand(gridPaste);
  pGrid->GetCellEdit()->SendMessage(WM_CHAR, 0xE9);  // é
  Key(Qt::Key_Return);
  Click(CellPoint(1, 2));
  Key(Qt::Key_F2);
  PasteIntoEditor("abcdefghijklmnopqrstuvwxyz");
  Key(Qt::Key_Return);
  Click(CellPoint(2, 0));
  Key(Qt::Key_F2);
  PasteIntoEditor("\xC3\xA4\t\"q\"\r\nbeta\r\n");
  Key(Qt::Key_Return);
  Click(CellPoint(1, 1));
  EXPECT_EQ(Rows("SELECT NAME, CITY FROM " + T("EMP") + " ORDER BY ID"),
            (Table{{"name1", "\xC3\xA4\t\"q\""}, {"name2ABC\xC3\x89", "city2"}, {"ABCDEFGHIJKLMNOPQRST", "NULL"}}));
}

// An upper-case column takes every letter upper-cased, not ASCII ones only,
// whichever way the value comes: the row dialog's update and insert, and
// Replace All. What the dialog did not change stays as stored.
TEST_P(LCGridTypedValuesTest, AnUpperCaseColumnUpperCasesEveryLetterOnEveryWayIn) {
  auto* pGrid = Open(3, 0);
  ASSERT_NE(pGrid, nullptr);
  pGrid->GetLayout(1)->m_bUpperCase = TRUE;
  pGrid->GetLayout(2)->m_bUpperCase = TRUE;
  Click(CellPoint(1, 1));
  pGrid->ExecuteCommand(gridReplace);
  CFindReplaceDialog* pDialog = pGrid->GetFindDialog();
  ASSERT_NE(pDialog, nullptr);
  pDialog->SetDlgItemText(0x480, "name");
  pDialog->SetDlgItemText(0x481, "n\xC3\xA9");
  ExpectMessageBox(IDOK, "name");
  pDialog->SendMessage(WM_COMMAND, 0x401);
  AfxPumpMessages();
  pGrid->CloseFindDialog();
  UpdateAll();
  pGrid->SelectRow(0);
  CStringArray texts = Texts({"1", "abc\xC3\xA9", "city1"});
  EXPECT_TRUE(pGrid->ApplyRowEdit(101, &texts));
  pGrid->SelectRow(1);
  texts = Texts({"40", "n\xC3\xA9w", "town"});
  EXPECT_TRUE(pGrid->ApplyRowEdit(103, &texts));
  UpdateAll();
  EXPECT_EQ(Rows("SELECT NAME, CITY FROM " + T("EMP") + " ORDER BY ID"),
            (Table{{"ABC\xC3\x89", "city1"},
                   {"N\xC3\x89" "2", "city2"},
                   {"N\xC3\x89" "3", "NULL"},
                   {"N\xC3\x89W", "TOWN"}}));
}

// A new row started while a column or the whole grid is selected takes
// each typed value in its own column.
TEST_P(LCGridTypedValuesTest, ANewRowAfterAColumnOrAllIsSelected) {
  auto* pGrid = Open(3);
  ASSERT_NE(pGrid, nullptr);
  const std::pair<const char*, std::function<void()>> ways[] = {
      {"77", [&] { Click(HeaderPoint(1)); }},
      {"78", [&] { Key(Qt::Key_A, Qt::ControlModifier); }},
  };
  for (const auto& [id, select] : ways) {
    SCOPED_TRACE(id);
    pGrid->SetFocus();
    select();
    ASSERT_TRUE(pGrid->IsCommandEnabled(gridInsertRowEnable));
    pGrid->InsertRow(FALSE, FALSE);
    ASSERT_TRUE(pGrid->IsInserting());
    Type(id);
    Key(Qt::Key_Tab);
    Type("seven");
    Key(Qt::Key_Tab);
    Type("town");
    Key(Qt::Key_Return);
    EXPECT_EQ(pGrid->EndInsert(TRUE), 1);
    EXPECT_EQ(Rows("SELECT NAME, CITY FROM " + T("EMP") + " WHERE ID = " + id), (Table{{"seven", "town"}}));
  }
}

// Replace All upper-cases only the cells of columns that are upper case,
// whichever cell it starts from.
TEST_P(LCGridTypedValuesTest, ReplaceUpperCasesOnlyUpperCaseColumns) {
  auto* pGrid = Open(3, 0);
  ASSERT_NE(pGrid, nullptr);
  pGrid->GetLayout(2)->m_bUpperCase = TRUE;
  Exec("UPDATE " + T("EMP") + " SET CITY = 'name city' WHERE ID = 3");
  pGrid->Refresh();
  Click(CellPoint(2, 0));
  pGrid->ExecuteCommand(gridReplace);
  CFindReplaceDialog* pDialog = pGrid->GetFindDialog();
  ASSERT_NE(pDialog, nullptr);
  pDialog->SetDlgItemText(0x480, "name");
  pDialog->SetDlgItemText(0x481, "nm");
  ExpectMessageBox(IDOK, "name");
  pDialog->SendMessage(WM_COMMAND, 0x401);
  AfxPumpMessages();
  pGrid->CloseFindDialog();
  UpdateAll();
  EXPECT_EQ(Rows("SELECT NAME, CITY FROM " + T("EMP") + " ORDER BY ID"),
            (Table{{"nm1", "city1"}, {"nm2", "city2"}, {"nm3", "NM CITY"}}));
}

// Restore row drops what the open editor holds with the rest of the row:
// Enter afterwards writes nothing.
TEST_P(LCGridTypedValuesTest, RestoreRowClosesTheEditor) {
  auto* pGrid = Open(3);
  ASSERT_NE(pGrid, nullptr);
  Click(CellPoint(1, 1));
  Type("x");
  ASSERT_TRUE(pGrid->IsCellEditing());
  pGrid->ExecuteCommand(gridRestoreRow);
  EXPECT_FALSE(pGrid->IsCellEditing());
  pGrid->SetFocus();
  Key(Qt::Key_Return);
  Key(Qt::Key_Escape);
  Click(CellPoint(1, 2));
  EXPECT_FALSE(pGrid->IsRowEdited());
  EXPECT_EQ(Names("ID = 2"), Table{{"name2"}});
  EXPECT_EQ(Cell(1, 1), "name2");
}

INSTANTIATE_TEST_SUITE_P(Engines, LCGridTypedValuesTest, ::testing::Values(Engine::Sqlite, Engine::Postgres),
                         enginetest::EngineName);

}  // namespace lcgrid_typed_values_test
