// The value source page: explicit lists edited with their buttons, the
// kinds and what switching between them keeps, SELECT statements described
// on each engine's server (names, digits, types, tables) or refused with
// the server's message, the grid's select-only page and the linked column.
#include "designerpages/SelectColumnDlg.h"
#include "tests/designerpages/PagesFixture.h"

namespace pages_test {

// Each test fills the record fields of s.source before Run, plays the developer in the callback
// while the sheet is up, and reads the same fields once Run has returned. On the sheet, index 2 is
// this page and index 1 the column page that the linked column depends on.
class SourcePage : public PagesTest {
protected:
  // Chooses a kind in the page's combo box as the developer does.
  static void ChooseKind(vyr::CAttribComboSrcPg& page, const CString& strKind) {
    // FindStringExact gives -1 for a caption that is not in the box, and SetCurSel(-1) clears the
    // selection, so a wrong caption shows up in later checks and not here.
    page.m_wndKind.SetCurSel(page.m_wndKind.FindStringExact(-1, strKind));
    // SetCurSel sends no CBN_SELCHANGE by itself; without this message the page would not learn
    // that another kind was chosen.
    page.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_VYR_SOURCE_KIND, CBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(page.m_wndKind.m_hWnd));
    AfxPumpMessages();
  }
  // Copies the rows from top to bottom, so comparing the result checks the order as well as the
  // texts; an empty list gives an empty result.
  static Strings ListItems(CListBox& list) {
    Strings out;
    for (int i = 0; i < list.GetCount(); ++i) {
      CString s;
      list.GetText(i, s);
      out.push_back(s.GetString());
    }
    return out;
  }
  // Kinds are stored and compared as captions, looked up by id. In these tests the page shows the
  // list controls for 32808, the statement box for 32937 and neither for 32806.
  CString Kind(UINT nId) { return m_host.GetCaption(nId); }
};

TEST_P(SourcePage, ExplicitListsAreEditedWithTheirButtons) {
  CComboSheet s(m_doc.get());
  s.source.m_strSourceKind = Kind(32808);
  s.source.m_values.Add("甲");
  EXPECT_EQ(s.Run([&](CPropertySheet& sheet) {
              // A failed ASSERT leaves only this callback; the checks after Run are still carried
              // out.
              ASSERT_TRUE(sheet.SetActivePage(2));
              vyr::CAttribComboSrcPg& page = s.source;
              EXPECT_EQ(ListItems(page.m_wndList), Strings{"甲"});
              EXPECT_TRUE(Shown(page, IDC_VYR_SOURCE_ENTRY));
              EXPECT_FALSE(Shown(page, IDC_VYR_SOURCE_STATEMENT));
              EXPECT_FALSE(Shown(page, IDC_VYR_SOURCE_LINK));
              // An empty entry cannot be added.
              EXPECT_FALSE(Enabled(page, IDC_VYR_SOURCE_ADD));
              // Each round goes from typed (Add enabled) to added (box emptied, Add disabled
              // again). The second value contains a space and must stay one item.
              for (const char* value : {"乙", "丙 丁"}) {
                Type(page, IDC_VYR_SOURCE_ENTRY, value);
                EXPECT_TRUE(Enabled(page, IDC_VYR_SOURCE_ADD));
                Click(page, IDC_VYR_SOURCE_ADD);
                EXPECT_EQ(Text(page, IDC_VYR_SOURCE_ENTRY), "");
                EXPECT_FALSE(Enabled(page, IDC_VYR_SOURCE_ADD));
              }
              EXPECT_EQ(ListItems(page.m_wndList), (Strings{"甲", "乙", "丙 丁"}));
              // The new item is selected: the last one moves up, not down.
              EXPECT_EQ(page.m_wndList.GetCurSel(), 2);
              EXPECT_TRUE(Enabled(page, IDC_VYR_SOURCE_UP));
              EXPECT_FALSE(Enabled(page, IDC_VYR_SOURCE_DOWN));
              Shot(sheet, "source-list");
              // The selection travels with the moved item, so the second click moves the same one
              // again: from index 2 to 1, then to 0, where Up is disabled.
              Click(page, IDC_VYR_SOURCE_UP);
              Click(page, IDC_VYR_SOURCE_UP);
              EXPECT_EQ(ListItems(page.m_wndList), (Strings{"丙 丁", "甲", "乙"}));
              EXPECT_FALSE(Enabled(page, IDC_VYR_SOURCE_UP));
              // From index 0 back to 1. The item stays selected, so it is the one Remove takes out
              // next.
              Click(page, IDC_VYR_SOURCE_DOWN);
              EXPECT_EQ(ListItems(page.m_wndList), (Strings{"甲", "丙 丁", "乙"}));
              // Removing selects the item before.
              Click(page, IDC_VYR_SOURCE_REMOVE);
              EXPECT_EQ(ListItems(page.m_wndList), (Strings{"甲", "乙"}));
              EXPECT_EQ(page.m_wndList.GetCurSel(), 0);
              sheet.PressButton(PSBTN_OK);
            }),
            IDOK);
  EXPECT_EQ(Texts(s.source.m_values), (Strings{"甲", "乙"}));
  // Nothing was described on the server for an explicit list.
  EXPECT_TRUE(m_host.asked.empty());
}

// What is typed as a new entry is not lost: Enter adds it (the sheet stays
// open), and OK keeps one still typed; Enter with nothing typed is OK.
TEST_P(SourcePage, TypedEntriesAreAddedByEnterAndKeptByOk) {
  CComboSheet s(m_doc.get());
  s.source.m_strSourceKind = Kind(32808);
  s.source.m_values.Add("甲");
  auto enter = [](vyr::CAttribComboSrcPg& page) {
    // The entry box needs the focus first, because the key goes to its Qt widget and what Return
    // does depends on what is typed there.
    page.m_wndEntry.SetFocus();
    QTest::keyClick(page.m_wndEntry.GetQWidget(), Qt::Key_Return);
    AfxPumpMessages();
  };
  EXPECT_EQ(s.Run([&](CPropertySheet& sheet) {
              ASSERT_TRUE(sheet.SetActivePage(2));
              vyr::CAttribComboSrcPg& page = s.source;
              Type(page, IDC_VYR_SOURCE_ENTRY, "乙");
              enter(page);
              EXPECT_EQ(ListItems(page.m_wndList), (Strings{"甲", "乙"}));
              EXPECT_EQ(Text(page, IDC_VYR_SOURCE_ENTRY), "");
              Type(page, IDC_VYR_SOURCE_ENTRY, "丙");
              // The third value was neither added by button nor by Enter, so only OK can bring it
              // into m_values.
              sheet.PressButton(PSBTN_OK);
            }),
            IDOK);
  EXPECT_EQ(Texts(s.source.m_values), (Strings{"甲", "乙", "丙"}));

  // A second sheet covers the empty entry. Its callback presses no button, so IDOK can only come
  // from the Enter key.
  CComboSheet again(m_doc.get());
  again.source.m_strSourceKind = Kind(32808);
  EXPECT_EQ(again.Run([&](CPropertySheet& sheet) {
              ASSERT_TRUE(sheet.SetActivePage(2));
              enter(again.source);
            }),
            IDOK);
  EXPECT_TRUE(again.source.m_values.IsEmpty());
}

TEST_P(SourcePage, SwitchingKindsLosesTheStatementAndTheEntry) {
  CComboSheet s(m_doc.get());
  s.source.m_strSourceKind = Kind(32937);
  // For a statement kind, m_values holds the SELECT text as its single element, which the page
  // loads into the statement box.
  s.source.m_values.Add(Owned("SELECT DEPTNO FROM OWNER.DEPT").c_str());
  s.Run([&](CPropertySheet& sheet) {
    ASSERT_TRUE(sheet.SetActivePage(2));
    vyr::CAttribComboSrcPg& page = s.source;
    EXPECT_EQ(Text(page, IDC_VYR_SOURCE_STATEMENT), Owned("SELECT DEPTNO FROM OWNER.DEPT"));
    EXPECT_TRUE(Shown(page, IDC_VYR_SOURCE_STATEMENT));
    EXPECT_FALSE(Shown(page, IDC_VYR_SOURCE_LIST));
    // Filling the box from the record is not a change; the flag stays clear until the text differs
    // from what was loaded.
    EXPECT_FALSE(page.m_bStatementChanged);
    ChooseKind(page, Kind(32808));
    Type(page, IDC_VYR_SOURCE_ENTRY, "x");
    // The "x" was typed but never added. This switch hides the entry box, and the text is found
    // gone when the list kind comes back.
    ChooseKind(page, Kind(32806));
    EXPECT_FALSE(Shown(page, IDC_VYR_SOURCE_ENTRY));
    EXPECT_FALSE(Shown(page, IDC_VYR_SOURCE_STATEMENT));
    EXPECT_FALSE(Shown(page, IDC_VYR_SOURCE_LIST));
    ChooseKind(page, Kind(32937));
    EXPECT_EQ(Text(page, IDC_VYR_SOURCE_STATEMENT), "");
    // Text cleared by switching kinds counts as changed just like text edited by hand.
    EXPECT_TRUE(page.m_bStatementChanged);
    ChooseKind(page, Kind(32808));
    EXPECT_EQ(Text(page, IDC_VYR_SOURCE_ENTRY), "");
    EXPECT_FALSE(Enabled(page, IDC_VYR_SOURCE_ADD));
    // Leaving the page updates the record: neither the old statement nor the "x" may have ended up
    // in m_values.
    ASSERT_TRUE(sheet.SetActivePage(1));
    EXPECT_TRUE(s.source.m_values.IsEmpty());
  });
  EXPECT_TRUE(s.source.IsExplicitList());
  EXPECT_FALSE(s.source.IsSelectStatement());
}

TEST_P(SourcePage, SelectStatementsAreDescribedOnTheFormsServer) {
  CComboSheet s(m_doc.get());
  s.source.m_strSourceKind = Kind(32806);
  EXPECT_EQ(s.Run([&](CPropertySheet& sheet) {
              ASSERT_TRUE(sheet.SetActivePage(2));
              ChooseKind(s.source, Kind(32937));
              s.source.m_wndStatement.SetWindowText(
                  Owned("SELECT D.DEPTNO, BUDGET, E.LASTNAME, E.AGE FROM OWNER.DEPT D, OWNER.EMP E "
                        "WHERE E.WORKDEPT = D.DEPTNO")
                      .c_str());
              Shot(sheet, "source-select");
              sheet.PressButton(PSBTN_OK);
            }),
            IDOK);
  EXPECT_EQ(Texts(s.source.m_resultNames), (Strings{"DEPTNO", "BUDGET", "LASTNAME", "AGE"}));
  std::vector<int> digits, types;
  for (INT_PTR i = 0; i < s.source.m_resultDigits.GetSize(); ++i) digits.push_back(s.source.m_resultDigits[i]);
  // The lowest bit is masked off before comparing, so 452 and 453 both count as 452.
  for (INT_PTR i = 0; i < s.source.m_resultTypes.GetSize(); ++i) types.push_back(int(s.source.m_resultTypes[i] & ~1u));
  // The arrays run parallel to the result names: DEPTNO has 10 and 452, BUDGET 2 and 484, LASTNAME
  // 10 and 448, AGE 0 and 496.
  EXPECT_EQ(digits, (std::vector<int>{10, 2, 10, 0}));
  EXPECT_EQ(types, (std::vector<int>{452, 484, 448, 496}));
  // Four result columns give two tables: the aliases D and E are resolved to the table names, and
  // each table is listed once.
  EXPECT_EQ(Texts(s.source.m_resultTables), Owned(Strings{"OWNER.DEPT", "OWNER.EMP"}));
  ASSERT_EQ(s.source.m_values.GetSize(), 1);
  // A successful description on OK clears the flag, so the stored names and types belong to the
  // stored text.
  EXPECT_FALSE(s.source.m_bStatementChanged);
  // Exactly one request was made, to the form's own server.
  EXPECT_EQ(m_host.asked, Strings{m_host.server.GetString()});
}

TEST_P(SourcePage, AStatementTheServerRefusesKeepsTheSheetOpen) {
  CComboSheet s(m_doc.get());
  s.source.m_strSourceKind = Kind(32937);
  s.source.m_values.Add(Owned("SELECT NOSUCH FROM OWNER.DEPT").c_str());
  // A stale description from the record does not count for a new text.
  s.source.m_resultNames.Add("OLD");
  s.source.m_resultTypes.Add(452);
  EXPECT_EQ(s.Run([&](CPropertySheet& sheet) {
              ASSERT_TRUE(sheet.SetActivePage(2));
              // The typed space marks the statement as changed but leaves NOSUCH in it, so the
              // server has to be asked and the old description cannot stand in.
              Type(s.source, IDC_VYR_SOURCE_STATEMENT, " ");
              ASSERT_TRUE(sheet.SetActivePage(1));  // a statement never keeps its page
              // The answer is queued before the button is pressed, because the message box opens
              // and closes inside PressButton.
              ExpectMessageBox(IDOK);
              sheet.PressButton(PSBTN_OK);
              EXPECT_TRUE(LastBoxNames("NOSUCH"));
              EXPECT_TRUE(::IsWindow(sheet.m_hWnd));
              // OK was pressed on page 1; the refusal brings the page with the faulty statement to
              // the front.
              EXPECT_EQ(sheet.GetActivePage(), &s.source);
              ExpectMessageBox(IDOK);
              // Apply makes the same check, and the unchanged text is refused again: a failed
              // description is not taken as done.
              sheet.PressButton(PSBTN_APPLYNOW);
              EXPECT_EQ(PendingMessageBoxes(), 0u);
              EXPECT_TRUE(LastBoxNames("NOSUCH"));
              // An empty statement is no list either.
              s.source.m_wndStatement.SetWindowText("");
              ExpectMessageBox(IDOK);
              sheet.PressButton(PSBTN_OK);
              EXPECT_EQ(PendingMessageBoxes(), 0u);
              EXPECT_EQ(sheet.GetActivePage(), &s.source);
              // Mended, the statement describes and the sheet closes.
              s.source.m_wndStatement.SetWindowText(Owned("SELECT DEPTNAME FROM OWNER.DEPT").c_str());
              sheet.PressButton(PSBTN_OK);
            }),
            IDOK);
  // The new description replaces the old one; "OLD" is gone and not merely followed by the new
  // name.
  EXPECT_EQ(Texts(s.source.m_resultNames), Strings{"DEPTNAME"});
}

TEST_P(SourcePage, GridsTakeOnlyASelectStatement) {
  CComboSheet s(m_doc.get());
  // This flag outranks the stored kind: the record says 32806, yet the page acts as a SELECT page
  // and shows a fixed text in place of the combo box.
  s.source.m_bSelectOnly = TRUE;
  s.source.m_strSourceKind = Kind(32806);
  s.Run([&](CPropertySheet& sheet) {
    ASSERT_TRUE(sheet.SetActivePage(2));
    vyr::CAttribComboSrcPg& page = s.source;
    EXPECT_TRUE(page.IsSelectStatement());
    EXPECT_FALSE(Shown(page, IDC_VYR_SOURCE_KIND));
    EXPECT_TRUE(Shown(page, IDC_VYR_SOURCE_KIND_TEXT));
    EXPECT_EQ(Text(page, IDC_VYR_SOURCE_KIND_TEXT), Kind(32937).GetString());
    EXPECT_TRUE(Shown(page, IDC_VYR_SOURCE_STATEMENT));
    EXPECT_FALSE(Shown(page, IDC_VYR_SOURCE_LIST));
    Shot(sheet, "source-grid");
  });
}

TEST_P(SourcePage, TheLinkedColumnWaitsForAColumnOfTheControl) {
  CComboSheet s(m_doc.get());
  s.source.m_strSourceKind = Kind(32937);
  s.source.m_values.Add(Owned("SELECT DEPTNO, DEPTNAME FROM OWNER.DEPT").c_str());
  s.source.m_nLinkColumn = 2;
  EXPECT_EQ(s.Run([&](CPropertySheet& sheet) {
              ASSERT_TRUE(sheet.SetActivePage(2));
              EXPECT_FALSE(Enabled(s.source, IDC_VYR_SOURCE_LINK));
              // Without a column chosen for the control, the stored link 2 is not kept but falls
              // back to 1, the first result column.
              EXPECT_EQ(s.source.m_nLinkColumn, 1);
              ASSERT_TRUE(sheet.SetActivePage(1));
              // The source page sees this selection when it becomes active again, hence the switch
              // back before the link button is checked.
              s.column.m_list.SetItemState(6, LVIS_SELECTED, LVIS_SELECTED);
              ASSERT_TRUE(sheet.SetActivePage(2));
              ASSERT_TRUE(Enabled(s.source, IDC_VYR_SOURCE_LINK));
              // The callback is registered before the click, since the modal dialog runs entirely
              // inside Click.
              CModalResponder::ExpectDialog(IDD_VYR_SELECT_COLUMN, [&](CDialog& d) {
                auto& dlg = dynamic_cast<vyr::CSelectColumnDlg&>(d);
                EXPECT_EQ(ListItems(dlg.m_wndList), (Strings{"DEPTNO", "DEPTNAME"}));
                // Links count from 1 and rows from 0: link 1 preselects row 0, and choosing row 1
                // below gives link 2.
                EXPECT_EQ(dlg.m_wndList.GetCurSel(), 0);
                EXPECT_TRUE(dlg.GetDlgItem(IDOK)->IsWindowEnabled());
                dlg.m_wndList.SetCurSel(1);
                // SetCurSel sends no LBN_SELCHANGE either, so the dialog is told of the new row by
                // hand.
                dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_VYR_SELECT_COLUMN_LIST, LBN_SELCHANGE),
                                reinterpret_cast<LPARAM>(dlg.m_wndList.m_hWnd));
                Shot(dlg, "select-column");
                Click(dlg, IDOK);
              });
              Click(s.source, IDC_VYR_SOURCE_LINK);
              EXPECT_EQ(s.source.m_nLinkColumn, 2);
              // Emptying the statement takes the link back to the first column.
              s.source.m_wndStatement.SetWindowText("");
              EXPECT_FALSE(Enabled(s.source, IDC_VYR_SOURCE_LINK));
              EXPECT_EQ(s.source.m_nLinkColumn, 1);
              // The same text again does not restore the earlier link; the column has to be picked
              // once more.
              s.source.m_wndStatement.SetWindowText(Owned("SELECT DEPTNO, DEPTNAME FROM OWNER.DEPT").c_str());
              CModalResponder::ExpectDialog(IDD_VYR_SELECT_COLUMN, [&](CDialog& d) {
                auto& dlg = dynamic_cast<vyr::CSelectColumnDlg&>(d);
                dlg.m_wndList.SetCurSel(1);
                dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_VYR_SELECT_COLUMN_LIST, LBN_SELCHANGE),
                                reinterpret_cast<LPARAM>(dlg.m_wndList.m_hWnd));
                Click(dlg, IDOK);
              });
              Click(s.source, IDC_VYR_SOURCE_LINK);
              sheet.PressButton(PSBTN_OK);
            }),
            IDOK);
  EXPECT_EQ(s.source.m_nLinkColumn, 2);
}

// Without a preset, OK leaves no choice; each selection is the choice.
TEST(SelectColumnDlg, TheChoiceFollowsTheSelection) {
  // This test has no fixture, so it installs the responder itself and must uninstall it at the
  // end. A dialog nobody expected fails the test.
  CModalResponder::Install([](const CString& what) { ADD_FAILURE() << what.GetString(); });
  for (const bool choose : {false, true}) {
    // A new dialog for each round keeps the choice of one from reaching the other.
    vyr::CSelectColumnDlg dlg;
    dlg.m_columns.Add("A");
    dlg.m_columns.Add("B");
    CModalResponder::ExpectDialog(IDD_VYR_SELECT_COLUMN, [&](CDialog& d) {
      EXPECT_EQ(dlg.m_wndList.GetCurSel(), -1);
      if (choose) {
        dlg.m_wndList.SetCurSel(1);
        d.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_VYR_SELECT_COLUMN_LIST, LBN_SELCHANGE),
                      reinterpret_cast<LPARAM>(dlg.m_wndList.m_hWnd));
      }
      // OK is enabled even with no row selected, so IDOK alone does not mean a column was picked;
      // m_nChoice is then -1.
      EXPECT_TRUE(d.GetDlgItem(IDOK)->IsWindowEnabled());
      Click(d, IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_nChoice, choose ? 2 : -1);
  }
  // Zero pending shows that the expected dialog really opened in both rounds.
  EXPECT_EQ(CModalResponder::Pending(), 0);
  CModalResponder::Uninstall();
}

// Each SourcePage test runs once per engine; the SelectColumnDlg test is outside the suite and
// runs once.
INSTANTIATE_TEST_SUITE_P(Engines, SourcePage, ::testing::Values(Engine::Sqlite, Engine::Postgres),
                         koltcomponent::EngineName);

}  // namespace pages_test
