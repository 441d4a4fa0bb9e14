// The single-row edit dialog over a form's list view in the user program,
// opened by F2 on the list and answered by the scripted responder: it
// steps the list's rows, and its update and delete reach the table
// through the view; a stored large object opens outside the program.
#include <QFile>
#include <QFileInfo>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "EngineFormFixture.h"
#include "commonui/LobAssociationDlg.h"
#include "foundations/KoltWrappers.h"
#include "foundations/LobLaunch.h"
#include "engine/ViewEngineSupport.h"
#include "formmodel/PanelAttributes.h"
#include "formmodel/Table.h"
#include "formmodel/VyrDoc.h"
#include "res/orlund/resource.h"
#include "runtime/EditListCtrl.h"
#include "runtime/VwListExtCtrlOb.h"
#include "ui/ListCtrl.h"
#include "ui/ModalResponder.h"
#include "userapp/OrlundView.h"
#include "userdialogs/RowEditDlg.h"
#include "win32/MessageBoxResponder.h"
#include "win32/Shell.h"

namespace list_row_edit_dlg_test {

using enginetest::Engine;
using enginetest::EngineName;

class ListRowEditDlgTest : public enginetest::FormFixture {
protected:
  static std::vector<std::string> Values(CRowEditDlg& d) {
    std::vector<std::string> out;
    for (int i = 0; i < d.m_list.GetItemCount(); ++i)
      out.emplace_back(d.m_list.GetItemText(i, 2).Trim().GetString());
    return out;
  }
  static void Press(CRowEditDlg& d, int nID) { d.SendMessage(WM_COMMAND, nID); }

  // Opens the form's list and selects nRow; null when it did not open.
  orlund::CVwListExtCtrlOb* OpenList(const std::string& table, const std::string& columns, int nRow,
                                     const char* server = nullptr, const char* orderBy = "ID") {
    COrlundView* pView = OpenFormOn(server ? server : Server(), "table OWNER." + table + " " + columns + "\nlist 10 10 300 150 " + ListColumns(columns) +
                                  "\nselect \"SELECT " + SelectList(columns) + " FROM " + T(table) +
                                  " ORDER BY " + orderBy + "\"\nname EditList\n",
                                  [](CVyrDoc& doc) {
                                    // No stored description to check the table against.
                                    CPanelAttributes& panel = doc.GetPanelRecord();
                                    for (int i = 0; i < panel.GetTableCount(); ++i)
                                      panel.GetTableAt(i)->SetColumns(nullptr);
                                  });
    if (!pView) return nullptr;
    auto* pOb = dynamic_cast<orlund::CVwListExtCtrlOb*>(Ob(*pView, "EditList"));
    if (!pOb) return nullptr;
    pOb->AllowEditTable = TRUE;
    auto* pList = dynamic_cast<CListCtrl*>(pOb->GetCtrlWnd());
    if (pList && nRow >= 0) pList->SetItemState(nRow, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    return pOb;
  }
  // "primary ID:INTEGER NAME:VARCHAR(20)?" -> "ID NAME"
  static std::string ListColumns(const std::string& columns) { return Names(columns, " "); }
  static std::string SelectList(const std::string& columns) { return Names(columns, ", "); }
  static std::string Names(const std::string& columns, const char* sep) {
    std::string out, word;
    for (size_t i = 0; i <= columns.size(); ++i) {
      if (i < columns.size() && columns[i] != ' ') {
        word += columns[i];
        continue;
      }
      const size_t colon = word.find(':');
      if (colon != std::string::npos) out += (out.empty() ? "" : sep) + word.substr(0, colon);
      word.clear();
    }
    return out;
  }
  // F2 on the list runs the dialog with the script.
  static void RunOnF2(orlund::CVwListExtCtrlOb& ob, std::function<void(CRowEditDlg&)> act) {
    bool ran = false;
    CModalResponder::ExpectDialog(IDD_ROW_EDIT, [&](CDialog& d) {
      ran = true;
      act(static_cast<CRowEditDlg&>(d));
    }, IDCANCEL);
    ob.RerouteWndMsg(WM_KEYDOWN, VK_F2, 0);
    EXPECT_TRUE(ran) << "F2 opens the dialog";
  }
};

// The dialog shows the selected list row, steps through the list (and
// stops at its ends), and an update and a delete reach the table, the list
// following each; an insert takes the shown values as a new row.
TEST_P(ListRowEditDlgTest, StepsUpdatesAndDeletesListRows) {
  Exec("CREATE TABLE " + T("STAFF") + " (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(20), CITY VARCHAR(20))");
  Exec("INSERT INTO " + T("STAFF") + " VALUES (1, 'smith', 'a'), (2, 'jones', 'b'), (3, 'adams', 'c')");
  auto* pOb = OpenList("STAFF", "primary ID:INTEGER NAME:VARCHAR(20)? CITY:VARCHAR(20)?", 1);
  ASSERT_NE(pOb, nullptr);
  auto* pList = dynamic_cast<CListCtrl*>(pOb->GetCtrlWnd());
  ASSERT_NE(pList, nullptr);
  ASSERT_EQ(pList->GetItemCount(), 3);
  RunOnF2(*pOb, [&](CRowEditDlg& d) {
    ASSERT_EQ(d.m_list.GetItemCount(), 3);
    EXPECT_FALSE(d.m_list.GetItemText(1, 1).IsEmpty()) << "a data type";
    EXPECT_EQ(Values(d), (std::vector<std::string>{"2", "jones", "b"}));
    EXPECT_TRUE(d.m_btnUpdate.IsWindowEnabled());
    Press(d, IDC_ROW_EDIT_NEXT);
    EXPECT_EQ(Values(d)[1], "adams");
    EXPECT_EQ(pList->GetNextItem(-1, LVNI_SELECTED), 2) << "the list follows";
    Press(d, IDC_ROW_EDIT_NEXT);
    EXPECT_EQ(d.m_nCurrentRow, 2) << "the last row stays";
    for (int i = 0; i < 3; ++i) Press(d, IDC_ROW_EDIT_PREVIOUS);
    EXPECT_EQ(d.m_nCurrentRow, 0) << "the first row stays";
    EXPECT_EQ(pList->GetNextItem(-1, LVNI_SELECTED), 0);

    d.m_list.SetItemText(1, 2, "王大明");
    d.m_list.SetItemText(2, 2, "-");
    Press(d, IDC_ROW_EDIT_UPDATE);
    EXPECT_EQ(Values(d)[1], "王大明") << "read again from the list row";
    EXPECT_EQ(pList->GetItemText(0, 1).Trim(), "王大明");

    Press(d, IDC_ROW_EDIT_NEXT);
    Press(d, IDC_ROW_EDIT_DELETE);
    EXPECT_EQ(pList->GetItemCount(), 2) << "the list loses the row";
    EXPECT_EQ(Values(d)[0], "3") << "the row after the deleted one";

    d.m_list.SetItemText(0, 2, "9");
    d.m_list.SetItemText(1, 2, "new");
    Press(d, IDC_ROW_EDIT_INSERT);
  });
  EXPECT_EQ(Rows("SELECT ID, NAME, CITY FROM " + T("STAFF") + " ORDER BY ID"),
            (std::vector<std::vector<std::string>>{{"1", "王大明", "NULL"}, {"3", "adams", "c"}, {"9", "new", "c"}}));
}

// A list over two tables refuses the dialog with its message.
TEST_P(ListRowEditDlgTest, AListOfSeveralTablesIsNotEdited) {
  Exec("CREATE TABLE " + T("A") + " (ID INTEGER NOT NULL PRIMARY KEY)");
  Exec("CREATE TABLE " + T("B") + " (ID INTEGER NOT NULL PRIMARY KEY)");
  Exec("INSERT INTO " + T("A") + " VALUES (1)");
  Exec("INSERT INTO " + T("B") + " VALUES (1)");
  COrlundView* pView = OpenForm("table OWNER.A primary ID:INTEGER\nlist 10 10 300 150 ID\nselect \"SELECT A.ID FROM " +
                                T("A") + " A, " + T("B") + " B WHERE A.ID = B.ID\"\nname EditList\n");
  ASSERT_NE(pView, nullptr);
  auto* pOb = dynamic_cast<orlund::CVwListExtCtrlOb*>(Ob(*pView, "EditList"));
  ASSERT_NE(pOb, nullptr);
  pOb->AllowEditTable = TRUE;
  ExpectMessageBox(IDOK, "有多個表格時，不容許編輯。");
  pOb->RerouteWndMsg(WM_KEYDOWN, VK_F2, 0);
  EXPECT_EQ(CModalResponder::Pending(), 0);
}

// A stored BLOB of the list is a read-only row; editing it fetches the
// value into a file that the shell opens, and the cell names the value.
TEST_P(ListRowEditDlgTest, AStoredLargeObjectOpensOutside) {
  Exec("CREATE TABLE " + T("DOC") + " (ID INTEGER NOT NULL PRIMARY KEY, BODY BLOB)");
  Exec("INSERT INTO " + T("DOC") + " VALUES (1, X'616263')");
  std::vector<std::string> opened;
  SetShellOpener([&](HWND, LPCSTR, LPCSTR file, LPCSTR, LPCSTR, INT) -> INT_PTR {
    opened.push_back(file);
    return 42;
  });
  auto* pOb = OpenList("DOC", "primary ID:INTEGER BODY:BLOB?", 0);
  ASSERT_NE(pOb, nullptr);
  // The list keeps the value as the engine handed it (a locator): fetched
  // again here so that it is live in the current unit of work.
  auto* pView = dynamic_cast<COrlundView*>(pOb->GetCtrlWnd()->GetParent());
  ASSERT_NE(pView, nullptr);
  std::unique_ptr<IAStatement> pStatement(pView->CreateStatement());
  ASSERT_NE(pStatement, nullptr);
  pStatement->SetSqlText(CString(("SELECT BODY FROM " + T("DOC")).c_str()));
  CKoltResult(pStatement->Open());
  CKoltResult(pStatement->Fetch(COleVariant(LONG(0))));
  COleVariant value = pStatement->GetValue(COleVariant(LONG(0)));
  pOb->m_pCtrl->ClearRowValues();
  pOb->m_pCtrl->AddRowValue(value);
  RunOnF2(*pOb, [&](CRowEditDlg& d) {
    EXPECT_EQ(d.m_nLobColumns, 1);
    // The column's first launch asks how its values open.
    CModalResponder::ExpectDialog(IDD_LOB_ASSOCIATION, [](CDialog& a) {
      a.GetDlgItem(IDC_LOB_EXTENSION)->SetWindowText("txt");
      a.SendMessage(WM_COMMAND, IDOK, 0);
    });
    d.SendMessage(WM_ELC_READONLY_ROW, 1);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(GetPathExtension(opened[0].c_str()).str(), "txt");
    EXPECT_EQ(opened[0], d.m_files[1].GetString());
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(opened[0])));
    EXPECT_EQ(Values(d)[1], "<BLOB Value>");
    d.SendMessage(WM_ELC_READONLY_ROW, 1);
    EXPECT_EQ(opened.size(), 2u) << "the file opens again";
    EXPECT_EQ(opened[1], opened[0]);
  });
  SetShellOpener(nullptr);
}

// A value's file whose type another column of the row names is held to
// what the form and the grid allow: a type the desktop would run as a
// program (a stored "desktop") opens only when the user agrees, and a
// type that is no plain extension never names the file.
TEST_P(ListRowEditDlgTest, ALargeObjectsTypeFromTheRowIsCheckedBeforeItOpens) {
  Exec("CREATE TABLE " + T("DOC") + " (ID INTEGER NOT NULL PRIMARY KEY, KIND VARCHAR(20), BODY BLOB)");
  Exec("INSERT INTO " + T("DOC") + " VALUES (1, 'desktop', X'5B4465736B746F7020456E7472795D')");
  Exec("INSERT INTO " + T("DOC") + " VALUES (2, '../run', X'616263')");
  std::vector<std::string> opened;
  SetShellOpener([&](HWND, LPCSTR, LPCSTR file, LPCSTR, LPCSTR, INT) -> INT_PTR {
    opened.push_back(file);
    return 42;
  });
  for (const int nRow : {0, 1}) {
    SCOPED_TRACE(nRow);
    auto* pOb = OpenList("DOC", "primary ID:INTEGER KIND:VARCHAR(20)? BODY:BLOB?", nRow);
    ASSERT_NE(pOb, nullptr);
    auto* pView = dynamic_cast<COrlundView*>(pOb->GetCtrlWnd()->GetParent());
    ASSERT_NE(pView, nullptr);
    pView->Commit();
    RunOnF2(*pOb, [&](CRowEditDlg& d) {
      // The type is the row's KIND.
      CModalResponder::ExpectDialog(IDD_LOB_ASSOCIATION, [](CDialog& a) {
        a.CheckRadioButton(IDC_LOB_BY_EXTENSION, IDC_LOB_BY_MAPPING, IDC_LOB_BY_MAPPING);
        a.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_LOB_BY_MAPPING, BN_CLICKED),
                      reinterpret_cast<LPARAM>(a.GetDlgItem(IDC_LOB_BY_MAPPING)->m_hWnd));
        auto* column = static_cast<CComboBox*>(a.GetDlgItem(IDC_LOB_MAPPED_COLUMN));
        column->SetCurSel(column->FindStringExact(-1, "KIND"));
        a.SendMessage(WM_COMMAND, IDOK, 0);
      });
      if (nRow == 0) ExpectMessageBox(IDNO, ".desktop");
      else ExpectMessageBox(IDOK, "../run");
      d.SendMessage(WM_ELC_READONLY_ROW, 2);
    });
    EXPECT_TRUE(opened.empty()) << opened.front();
  }
  SetShellOpener(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Engines, ListRowEditDlgTest, ::testing::Values(Engine::Sqlite), EngineName);

// The list reads its large values as locators, which end with the unit of
// work: after a commit a value opened from the dialog is read again from
// its table by the row's key (by the row's other values on a table without
// one), and the file the shell opens holds that row's value.
class ListRowEditLobTest : public ListRowEditDlgTest {};

TEST_P(ListRowEditLobTest, ALargeObjectOpensAfterACommit) {
  Exec("CREATE TABLE " + T("DOC") + " (ID INTEGER NOT NULL PRIMARY KEY, BODY BLOB)");
  Exec("CREATE TABLE " + T("LOOSE") + " (ID INTEGER, NAME VARCHAR(10), BODY BLOB)");
  for (const char* table : {"DOC", "LOOSE"}) {
    const std::string t = T(table), keyed = std::string(table) == "DOC" ? "(1, " : "(1, 'one', ";
    Exec("INSERT INTO " + t + " VALUES " + keyed + "X'616263')");
    Exec("INSERT INTO " + t + " VALUES " + (std::string(table) == "DOC" ? "(2, " : "(2, 'two', ") + "X'78797A')");
  }
  const struct {
    const char* table;
    const char* columns;
    int nBody;
  } cases[] = {
      {"DOC", "primary ID:INTEGER BODY:BLOB?", 1},
      {"LOOSE", "ID:INTEGER? NAME:VARCHAR(10)? BODY:BLOB?", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.table);
    std::vector<std::string> opened;
    SetShellOpener([&](HWND, LPCSTR, LPCSTR file, LPCSTR, LPCSTR, INT) -> INT_PTR {
      opened.push_back(file);
      return 42;
    });
    auto* pOb = OpenList(c.table, c.columns, 1);
    ASSERT_NE(pOb, nullptr);
    auto* pView = dynamic_cast<COrlundView*>(pOb->GetCtrlWnd()->GetParent());
    ASSERT_NE(pView, nullptr);
    pView->Commit();
    RunOnF2(*pOb, [&](CRowEditDlg& d) {
      CModalResponder::ExpectDialog(IDD_LOB_ASSOCIATION, [](CDialog& a) {
        a.GetDlgItem(IDC_LOB_EXTENSION)->SetWindowText("txt");
        a.SendMessage(WM_COMMAND, IDOK, 0);
      });
      d.SendMessage(WM_ELC_READONLY_ROW, c.nBody);
    });
    SetShellOpener(nullptr);
    ASSERT_EQ(opened.size(), 1u);
    QFile file(QString::fromStdString(opened[0]));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll().toStdString(), "xyz");
  }
}

// A value opened from the dialog and saved in another program is written
// over the value it was read as only: one that another user stored
// meanwhile stays, the Update refused with the reason; with none, the edit
// is stored.
TEST_P(ListRowEditLobTest, AnOutsideEditIsNotWrittenOverAnotherUsersValue) {
  Exec("CREATE TABLE " + T("DOC") + " (ID INTEGER NOT NULL PRIMARY KEY, BODY BLOB)");
  Exec("INSERT INTO " + T("DOC") + " VALUES (1, X'616263')");
  const struct {
    const char* name;
    const char* other;   // what another user stores meanwhile, if anything
    const char* edited;  // what the other program saves
    const char* stored;  // what the row holds after the Update
  } cases[] = {
      {"no other change", nullptr, "edited", "X'656469746564'"},
      {"another user's value", "X'6F74686572'", "edited again", "X'6F74686572'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string opened;
    SetShellOpener([&](HWND, LPCSTR, LPCSTR file, LPCSTR, LPCSTR, INT) -> INT_PTR {
      opened = file;
      return 42;
    });
    auto* pOb = OpenList("DOC", "primary ID:INTEGER BODY:BLOB?", 0);
    ASSERT_NE(pOb, nullptr);
    auto* pView = dynamic_cast<COrlundView*>(pOb->GetCtrlWnd()->GetParent());
    ASSERT_NE(pView, nullptr);
    RunOnF2(*pOb, [&](CRowEditDlg& d) {
      CModalResponder::ExpectDialog(IDD_LOB_ASSOCIATION, [](CDialog& a) {
        // The row's columns are no values to map to extensions.
        CStringArray values, extensions;
        static_cast<CLobAssociationDlg&>(a).GetValueMapping(values, extensions);
        EXPECT_EQ(values.GetSize(), 0);
        a.GetDlgItem(IDC_LOB_EXTENSION)->SetWindowText("txt");
        a.SendMessage(WM_COMMAND, IDOK, 0);
      });
      d.SendMessage(WM_ELC_READONLY_ROW, 1);
      ASSERT_FALSE(opened.empty());
      pView->Commit();
      if (c.other) Exec("UPDATE " + T("DOC") + " SET BODY = " + c.other + " WHERE ID = 1");
      std::ofstream(opened, std::ios::binary | std::ios::trunc) << c.edited;
      std::filesystem::last_write_time(opened, std::filesystem::file_time_type::clock::now() + std::chrono::seconds(5));
      if (c.other) ExpectMessageBox(IDOK, "此列已由其它使用者修改");
      Press(d, IDC_ROW_EDIT_UPDATE);
      EXPECT_EQ(PendingMessageBoxes(), 0u);
    });
    SetShellOpener(nullptr);
    EXPECT_EQ(Rows("SELECT ID FROM " + T("DOC") + " WHERE BODY = " + c.stored),
              (std::vector<std::vector<std::string>>{{"1"}}));
    pView->Commit();
  }
}

INSTANTIATE_TEST_SUITE_P(Engines, ListRowEditLobTest, ::testing::Values(Engine::Sqlite, Engine::Postgres), EngineName);

// A row written from the dialog in a unit of work that then ends without
// it shows on the list again with the value typed, pending; the dialog on
// that row shows it and writes it again over the value the row held, so
// that a row another user changed meanwhile is told, not overwritten.
class ListRowEditAfterLostUnitTest : public ListRowEditDlgTest {};

TEST_P(ListRowEditAfterLostUnitTest, APendingRowIsWrittenAgainOverTheValuesItHeld) {
  SetProfile("ConfirmOnUpdate", 0);
  Exec("CREATE TABLE " + T("STAFF") + " (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(20))");
  Exec("INSERT INTO " + T("STAFF") + " VALUES (1, 'smith'), (2, 'jones'), (3, 'adams')");
  auto* pOb = OpenList("STAFF", "primary ID:INTEGER NAME:VARCHAR(20)?", 1);
  ASSERT_NE(pOb, nullptr);
  auto* pList = dynamic_cast<CListCtrl*>(pOb->GetCtrlWnd());
  auto* pView = pList ? dynamic_cast<COrlundView*>(pList->GetParent()) : nullptr;
  ASSERT_NE(pView, nullptr);
  pView->GetPanelAttributes()->SetCommitScope(0);
  auto names = [&] { return Rows("SELECT NAME FROM " + T("STAFF") + " ORDER BY ID"); };
  auto select = [&](int nRow) {
    const int nOld = pList->GetNextItem(-1, LVNI_SELECTED);
    if (nOld >= 0) pList->SetItemState(nOld, 0, LVIS_SELECTED | LVIS_FOCUSED);
    pList->SetItemState(nRow, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  };
  RunOnF2(*pOb, [&](CRowEditDlg& d) {
    d.m_list.SetItemText(1, 2, "jonas");
    Press(d, IDC_ROW_EDIT_UPDATE);
    Press(d, IDC_ROW_EDIT_NEXT);
    d.m_list.SetItemText(1, 2, "adam");
    Press(d, IDC_ROW_EDIT_UPDATE);
  });
  ExpectMessageBox(IDOK, "清單 EditList：2 列");
  pView->Rollback();
  EXPECT_EQ(names(), (std::vector<std::vector<std::string>>{{"smith"}, {"jones"}, {"adams"}}));
  EXPECT_EQ(pList->GetItemText(1, 1).Trim(), "jonas");
  EXPECT_EQ(pList->GetItemText(2, 1).Trim(), "adam");
  EXPECT_EQ(pView->GetPendingRowCount(), 2);

  // Another user changes the third row meanwhile.
  Exec("UPDATE " + T("STAFF") + " SET NAME = 'Other' WHERE ID = 3");
  select(1);
  RunOnF2(*pOb, [&](CRowEditDlg& d) {
    EXPECT_EQ(Values(d), (std::vector<std::string>{"2", "jonas"}));
    EXPECT_STREQ(d.m_oldValues[1], "jones") << "the value the row held";
    Press(d, IDC_ROW_EDIT_UPDATE);
    Press(d, IDC_ROW_EDIT_NEXT);
    EXPECT_EQ(Values(d), (std::vector<std::string>{"3", "adam"}));
    ExpectMessageBox(IDOK, "此列已由其它使用者修改");
    Press(d, IDC_ROW_EDIT_UPDATE);
  });
  EXPECT_EQ(PendingMessageBoxes(), 0u);
  pView->Commit();
  EXPECT_EQ(names(), (std::vector<std::vector<std::string>>{{"smith"}, {"jonas"}, {"Other"}}));
  EXPECT_EQ(pView->GetPendingRowCount(), 1) << "the row another user changed";
}

// The same on a table without a key whose rows hold an empty string, a
// text that reads as the NULL input text, a NULL and a FLOAT the list shows
// rounded: the list shows each typed row on its row, and written again
// each row is found by the values it held.
TEST_P(ListRowEditAfterLostUnitTest, APendingRowIsFoundByTheValuesItHeldAsRead) {
  SetProfile("ConfirmOnUpdate", 0);
  Exec("CREATE TABLE " + T("LOOSE") + " (N INTEGER, NAME VARCHAR(20), NOTE VARCHAR(20), F FLOAT)");
  Exec("INSERT INTO " + T("LOOSE") + " VALUES (1, 'a', '', NULL), (2, 'b', '-', 0.30000000000000004)");
  auto* pOb = OpenList("LOOSE", "N:INTEGER? NAME:VARCHAR(20)? NOTE:VARCHAR(20)? F:FLOAT?", 0, nullptr, "N");
  ASSERT_NE(pOb, nullptr);
  auto* pList = dynamic_cast<CListCtrl*>(pOb->GetCtrlWnd());
  auto* pView = pList ? dynamic_cast<COrlundView*>(pList->GetParent()) : nullptr;
  ASSERT_NE(pView, nullptr);
  pView->GetPanelAttributes()->SetCommitScope(0);
  const auto typeNames = [&](CRowEditDlg& d) {
    d.m_list.SetItemText(1, 2, "a2");
    Press(d, IDC_ROW_EDIT_UPDATE);
    Press(d, IDC_ROW_EDIT_NEXT);
    d.m_list.SetItemText(1, 2, "b2");
    Press(d, IDC_ROW_EDIT_UPDATE);
  };
  RunOnF2(*pOb, typeNames);
  ExpectMessageBox(IDOK, "清單 EditList：2 列");
  pView->Rollback();
  ASSERT_EQ(pView->GetPendingRowCount(), 2);
  EXPECT_EQ(pList->GetItemText(0, 1).Trim(), "a2");
  EXPECT_EQ(pList->GetItemText(1, 1).Trim(), "b2");
  pList->SetItemState(1, 0, LVIS_SELECTED | LVIS_FOCUSED);
  pList->SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  RunOnF2(*pOb, typeNames);
  EXPECT_EQ(PendingMessageBoxes(), 0u);
  pView->Commit();
  EXPECT_EQ(Rows("SELECT NAME, NOTE FROM " + T("LOOSE") + " ORDER BY N"),
            (std::vector<std::vector<std::string>>{{"a2", ""}, {"b2", "-"}}));
  EXPECT_EQ(Rows("SELECT COUNT(*) FROM " + T("LOOSE") + " WHERE F IS NULL OR F = 0.30000000000000004"),
            (std::vector<std::vector<std::string>>{{"2"}}));
  EXPECT_EQ(pView->GetPendingRowCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Engines, ListRowEditAfterLostUnitTest, ::testing::Values(Engine::Sqlite, Engine::Postgres),
                         EngineName);

// On a server without a key catalog (type 15) Update row still writes the
// change; only the dependents graph is left out.
class ListRowEditWithoutKeyCatalogTest : public ListRowEditDlgTest {};

TEST_P(ListRowEditWithoutKeyCatalogTest, UpdateRowWritesTheChange) {
  Exec("CREATE TABLE " + T("STAFF") + " (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(20))");
  Exec("INSERT INTO " + T("STAFF") + " VALUES (1, 'smith'), (2, 'jones')");
  auto* pOb = OpenList("STAFF", "primary ID:INTEGER NAME:VARCHAR(20)?", 1, pg() ? "PG15" : "LOCAL15");
  ASSERT_NE(pOb, nullptr);
  RunOnF2(*pOb, [&](CRowEditDlg& d) {
    EXPECT_EQ(Values(d), (std::vector<std::string>{"2", "jones"}));
    d.m_list.SetItemText(1, 2, "jonas");
    Press(d, IDC_ROW_EDIT_UPDATE);
    EXPECT_EQ(Values(d)[1], "jonas");
  });
  EXPECT_EQ(Rows("SELECT ID, NAME FROM " + T("STAFF") + " ORDER BY ID"),
            (std::vector<std::vector<std::string>>{{"1", "smith"}, {"2", "jonas"}}));
}

INSTANTIATE_TEST_SUITE_P(Engines, ListRowEditWithoutKeyCatalogTest, ::testing::Values(Engine::Sqlite, Engine::Postgres),
                         EngineName);

// A list whose SELECT names its table without its owner reads the table of
// the server's owner of unqualified names (the CURRENT SQLID set for the
// server): the dialog's update and delete change that table's row, where
// they changed nothing and said nothing.
class ListRowEditUnqualifiedTest : public ListRowEditDlgTest {};

TEST_P(ListRowEditUnqualifiedTest, UpdateAndDeleteReachTheTableTheListReads) {
  Exec("CREATE TABLE " + T("STAFF") + " (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(20))");
  Exec("INSERT INTO " + T("STAFF") + " VALUES (1, 'smith'), (2, 'jones')");
  m_app.SetServerSqlId(Server(), m_owner.c_str());
  COrlundView* pView = OpenForm(
      "table OWNER.STAFF primary ID:INTEGER NAME:VARCHAR(20)?\nlist 10 10 300 150 ID NAME\n"
      "select \"SELECT ID, NAME FROM STAFF ORDER BY ID\"\nname EditList\n",
      [](CVyrDoc& doc) {
        CPanelAttributes& panel = doc.GetPanelRecord();
        for (int i = 0; i < panel.GetTableCount(); ++i) panel.GetTableAt(i)->SetColumns(nullptr);
      });
  ASSERT_NE(pView, nullptr);
  auto* pOb = dynamic_cast<orlund::CVwListExtCtrlOb*>(Ob(*pView, "EditList"));
  ASSERT_NE(pOb, nullptr);
  pOb->AllowEditTable = TRUE;
  auto* pList = dynamic_cast<CListCtrl*>(pOb->GetCtrlWnd());
  ASSERT_NE(pList, nullptr);
  ASSERT_EQ(pList->GetItemCount(), 2);
  pList->SetItemState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  RunOnF2(*pOb, [&](CRowEditDlg& d) {
    d.m_list.SetItemText(1, 2, "jonas");
    Press(d, IDC_ROW_EDIT_UPDATE);
    Press(d, IDC_ROW_EDIT_PREVIOUS);
    Press(d, IDC_ROW_EDIT_DELETE);
  });
  EXPECT_EQ(Rows("SELECT ID, NAME FROM " + T("STAFF") + " ORDER BY ID"),
            (std::vector<std::vector<std::string>>{{"2", "jonas"}}));
  EXPECT_EQ(pList->GetItemCount(), 1);
}

INSTANTIATE_TEST_SUITE_P(Engines, ListRowEditUnqualifiedTest, ::testing::Values(Engine::Sqlite, Engine::Postgres),
                         EngineName);

// A row action the server or the column refuses is told, and what was
// typed stays in the dialog to correct: the corrected update and insert
// are written, where the row was read again and the typing was lost.
class ListRowEditRefusedTest : public ListRowEditDlgTest {};

TEST_P(ListRowEditRefusedTest, WhatWasTypedStaysAfterARefusal) {
  Exec("CREATE TABLE " + T("PARTS") +
       " (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(20), QTY INTEGER CHECK (QTY >= 0))");
  Exec("INSERT INTO " + T("PARTS") + " VALUES (1, 'a', 1), (2, 'b', 2)");
  auto* pOb = OpenList("PARTS", "primary ID:INTEGER NAME:VARCHAR(20)? QTY:INTEGER?", 0);
  ASSERT_NE(pOb, nullptr);
  RunOnF2(*pOb, [&](CRowEditDlg& d) {
    d.m_list.SetItemText(1, 2, "renamed");
    d.m_list.SetItemText(2, 2, "-1");
    ExpectMessageBox(IDOK);  // the server's check
    Press(d, IDC_ROW_EDIT_UPDATE);
    EXPECT_EQ(Values(d), (std::vector<std::string>{"1", "renamed", "-1"}));
    d.m_list.SetItemText(2, 2, "abc");
    ExpectMessageBox(IDOK);  // not a number
    Press(d, IDC_ROW_EDIT_UPDATE);
    EXPECT_EQ(Values(d), (std::vector<std::string>{"1", "renamed", "abc"}));
    d.m_list.SetItemText(2, 2, "5");
    Press(d, IDC_ROW_EDIT_UPDATE);
    EXPECT_EQ(Values(d), (std::vector<std::string>{"1", "renamed", "5"}));

    // A new row whose key is taken.
    d.m_list.SetItemText(0, 2, "2");
    d.m_list.SetItemText(1, 2, "new");
    ExpectMessageBox(IDOK);
    Press(d, IDC_ROW_EDIT_INSERT);
    EXPECT_EQ(Values(d), (std::vector<std::string>{"2", "new", "5"}));
    d.m_list.SetItemText(0, 2, "3");
    Press(d, IDC_ROW_EDIT_INSERT);
  });
  EXPECT_EQ(PendingMessageBoxes(), 0u);
  EXPECT_EQ(Rows("SELECT ID, NAME, QTY FROM " + T("PARTS") + " ORDER BY ID"),
            (std::vector<std::vector<std::string>>{{"1", "renamed", "5"}, {"2", "b", "2"}, {"3", "new", "5"}}));
}

INSTANTIATE_TEST_SUITE_P(Engines, ListRowEditRefusedTest, ::testing::Values(Engine::Sqlite, Engine::Postgres),
                         EngineName);

// A field emptied in the dialog is written as NULL, a text and a number
// alike, as the grid and the forms write it; the row is then found again
// by its NULLs and edited a second time.
class ListRowEditEmptiedTest : public ListRowEditDlgTest {};

TEST_P(ListRowEditEmptiedTest, AnEmptiedFieldIsNullAndTheRowIsEditedAgain) {
  Exec("CREATE TABLE " + T("PARTS") + " (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(20), QTY INTEGER)");
  Exec("INSERT INTO " + T("PARTS") + " VALUES (1, 'a', 1)");
  auto* pOb = OpenList("PARTS", "primary ID:INTEGER NAME:VARCHAR(20)? QTY:INTEGER?", 0);
  ASSERT_NE(pOb, nullptr);
  RunOnF2(*pOb, [&](CRowEditDlg& d) {
    d.m_list.SetItemText(1, 2, "");
    d.m_list.SetItemText(2, 2, "");
    Press(d, IDC_ROW_EDIT_UPDATE);
    EXPECT_EQ(PendingMessageBoxes(), 0u);
    EXPECT_EQ(Rows("SELECT NAME, QTY FROM " + T("PARTS")), (std::vector<std::vector<std::string>>{{"NULL", "NULL"}}));
    d.m_list.SetItemText(2, 2, "7");
    Press(d, IDC_ROW_EDIT_UPDATE);
  });
  EXPECT_EQ(PendingMessageBoxes(), 0u);
  EXPECT_EQ(Rows("SELECT NAME, QTY FROM " + T("PARTS")), (std::vector<std::vector<std::string>>{{"NULL", "7"}}));
}

INSTANTIATE_TEST_SUITE_P(Engines, ListRowEditEmptiedTest, ::testing::Values(Engine::Sqlite, Engine::Postgres),
                         EngineName);

// A row of a table without a key is found by the values it was read as,
// not by the list's text of them: a FLOAT the list shows rounded beside
// its rounded twin, an empty string and a text that reads as the NULL
// input text beside a NULL, a CHAR read with its blanks, a date and a
// timestamp. Each row is edited twice (the second time as read again after
// the first) and only that row changes, never refused as changed by another
// user; a delete takes that row alone.
class ListRowEditAsReadTest : public ListRowEditDlgTest {};

TEST_P(ListRowEditAsReadTest, ARowIsFoundByTheValuesItWasReadAs) {
  Exec("CREATE TABLE " + T("LOOSE") + " (F FLOAT, NOTE VARCHAR(20), C CHAR(10), D DATE, TS TIMESTAMP)");
  Exec("INSERT INTO " + T("LOOSE") + " VALUES (0.3, 'x', 'a', '2019-03-04', '2019-03-04-10.11.12.123456'), "
       "(0.30000000000000004, 'x', 'a', '2019-03-04', '2019-03-04-10.11.12.123456'), "
       "(1.2345678901234567, '', 'b', NULL, NULL), (2, NULL, NULL, '2019-12-31', NULL), (3, '-', 'c', NULL, NULL)");
  auto* pOb = OpenList("LOOSE", "F:FLOAT? NOTE:VARCHAR(20)? C:CHAR(10)? D:DATE? TS:TIMESTAMP?", 0, nullptr, "F");
  ASSERT_NE(pOb, nullptr);
  RunOnF2(*pOb, [&](CRowEditDlg& d) {
    for (int nRow = 0; nRow < 5; ++nRow) {
      SCOPED_TRACE(nRow);
      ASSERT_EQ(d.m_nCurrentRow, nRow);
      for (const char* edit : {"e", "f"}) {
        d.m_list.SetItemText(2, 2, CString((edit + std::to_string(nRow)).c_str()));
        Press(d, IDC_ROW_EDIT_UPDATE);
        EXPECT_EQ(PendingMessageBoxes(), 0u);
      }
      Press(d, IDC_ROW_EDIT_NEXT);
    }
    // The FLOAT's twin is deleted, its rounded row stays.
    for (int i = 0; i < 3; ++i) Press(d, IDC_ROW_EDIT_PREVIOUS);
    ASSERT_EQ(Values(d)[2], "f1");
    Press(d, IDC_ROW_EDIT_DELETE);
    EXPECT_EQ(PendingMessageBoxes(), 0u);
  });
  EXPECT_EQ(Rows("SELECT NOTE, C FROM " + T("LOOSE") + " ORDER BY F"),
            (std::vector<std::vector<std::string>>{{"x", "f0"}, {"", "f2"}, {"NULL", "f3"}, {"-", "f4"}}));
  EXPECT_EQ(Rows("SELECT COUNT(*) FROM " + T("LOOSE") + " WHERE F = 0.3 OR F = 1.2345678901234567"),
            (std::vector<std::vector<std::string>>{{"2"}}))
      << "the FLOATs keep every digit";
}

INSTANTIATE_TEST_SUITE_P(Engines, ListRowEditAsReadTest, ::testing::Values(Engine::Sqlite, Engine::Postgres),
                         EngineName);

}  // namespace list_row_edit_dlg_test
