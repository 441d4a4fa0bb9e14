// The default result page: one row per result column of the value source,
// values that follow their column's name, names that change losing their
// value, all-empty lists stored as none, the hint without a usable source,
// and the shared string search.
#include "tests/designerpages/PagesFixture.h"

namespace pages_test {

class DefaultListPage : public PagesTest {
protected:
  // Only the edit window of the source page is written here. m_values stays as it was, so a test
  // sees the new statement only once the pages take it from the window, on a page change or on OK.
  void SetStatement(CComboSheet& s, const std::string& sql) {
    s.source.m_wndStatement.SetWindowText(Owned(sql).c_str());
  }
};

// The sheet starts with two defaults for three columns, which also covers a list shorter than the
// statement's columns.
TEST_P(DefaultListPage, RowsFollowTheResultColumnsByName) {
  CComboSheet s(m_doc.get());
  s.source.m_strSourceKind = m_host.GetCaption(32937);
  s.source.m_values.Add(Owned("SELECT DEPTNO, DEPTNAME, BUDGET FROM OWNER.DEPT").c_str());
  s.defaults.m_defaults.Add("A00");
  s.defaults.m_defaults.Add("總部");
  EXPECT_EQ(s.Run([&](CPropertySheet& sheet) {
              ASSERT_TRUE(sheet.SetActivePage(3));
              vyr::CAttribDefaultListPg& page = s.defaults;
              EXPECT_TRUE(Shown(page, IDC_VYR_DEFAULT_LIST));
              EXPECT_EQ(Text(page, IDC_VYR_DEFAULT_HINT), Loaded(IDS_VYR_DEFAULT_HINT));
              EXPECT_EQ(ListRows(page.m_list), (Strings{"DEPTNO | A00", "DEPTNAME | 總部", "BUDGET | "}));
              // Showing the page has already brought m_defaults to one entry per column: two
              // values went in and three come out, the last one empty.
              EXPECT_EQ(Texts(page.m_defaults), (Strings{"A00", "總部", ""}));
              Shot(sheet, "defaults");
              // A value typed in the list moves with its column as well.
              page.m_list.SetItemText(2, 1, "0.00");
              // Each step starts from the rows the step before left behind. The first only
              // reorders, so all three values move. The second drops DEPTNO and renames DEPTNAME
              // to TITLE, so A00 and 總部 are lost while BUDGET keeps 0.00. The third brings both
              // names back, and they stay empty: a value that lost its column is not remembered.
              const struct {
                const char* sql;
                Strings rows;
              } steps[] = {
                  {"SELECT BUDGET, DEPTNO, DEPTNAME FROM OWNER.DEPT",
                   {"BUDGET | 0.00", "DEPTNO | A00", "DEPTNAME | 總部"}},
                  {"SELECT BUDGET, DEPTNAME AS TITLE FROM OWNER.DEPT", {"BUDGET | 0.00", "TITLE | "}},
                  {"SELECT DEPTNO, BUDGET, DEPTNAME AS TITLE, DEPTNAME FROM OWNER.DEPT",
                   {"DEPTNO | ", "BUDGET | 0.00", "TITLE | ", "DEPTNAME | "}},
              };
              for (const auto& step : steps) {
                // The statement is edited with page 2 active, and the rows are read only after
                // page 3 is activated again, since that return is what matches the values to the
                // new columns.
                ASSERT_TRUE(sheet.SetActivePage(2));
                SetStatement(s, step.sql);
                ASSERT_TRUE(sheet.SetActivePage(3));
                EXPECT_EQ(ListRows(page.m_list), step.rows) << step.sql;
              }
              sheet.PressButton(PSBTN_OK);
            }),
            IDOK);
  // Storage goes by position in the last statement: BUDGET is its second column, so 0.00 sits at
  // index 1. One value that is not empty is enough to keep all four entries, the empty ones at the
  // end included.
  EXPECT_EQ(Texts(s.defaults.m_defaults), (Strings{"", "0.00", "", ""}));
}

// Clearing A00 leaves both rows empty, and OK then stores an array of no entries, not two empty
// strings.
TEST_P(DefaultListPage, AListOfEmptyValuesIsNoDefault) {
  CComboSheet s(m_doc.get());
  s.source.m_strSourceKind = m_host.GetCaption(32937);
  s.source.m_values.Add(Owned("SELECT DEPTNO, DEPTNAME FROM OWNER.DEPT").c_str());
  s.defaults.m_defaults.Add("A00");
  s.Run([&](CPropertySheet& sheet) {
    ASSERT_TRUE(sheet.SetActivePage(3));
    s.defaults.m_list.SetItemText(0, 1, "");
    sheet.PressButton(PSBTN_OK);
  });
  EXPECT_TRUE(s.defaults.m_defaults.IsEmpty());
}

// The statement changes after the page was last shown: OK stores each value
// against its column as the statement now has them.
TEST_P(DefaultListPage, OkFollowsAStatementChangedSinceThePageWasShown) {
  CComboSheet s(m_doc.get());
  s.source.m_strSourceKind = m_host.GetCaption(32937);
  s.source.m_values.Add(Owned("SELECT DEPTNO, DEPTNAME FROM OWNER.DEPT").c_str());
  s.defaults.m_defaults.Add("A00");
  EXPECT_EQ(s.Run([&](CPropertySheet& sheet) {
              ASSERT_TRUE(sheet.SetActivePage(3));
              // Page 3 is left before the statement changes and is not activated again, so its
              // list still has the old two rows when OK is pressed. A00 must nevertheless move
              // from index 0 to index 2, where DEPTNO now stands.
              ASSERT_TRUE(sheet.SetActivePage(2));
              SetStatement(s, "SELECT DEPTNAME, BUDGET, DEPTNO FROM OWNER.DEPT");
              sheet.PressButton(PSBTN_OK);
            }),
            IDOK);
  EXPECT_EQ(Texts(s.defaults.m_defaults), (Strings{"", "", "A00"}));
}

// A value still in the cell editor when OK is pressed is kept.
TEST_P(DefaultListPage, OkTakesTheValueBeingTyped) {
  CComboSheet s(m_doc.get());
  s.source.m_strSourceKind = m_host.GetCaption(32937);
  s.source.m_values.Add(Owned("SELECT DEPTNO, DEPTNAME FROM OWNER.DEPT").c_str());
  s.Run([&](CPropertySheet& sheet) {
    ASSERT_TRUE(sheet.SetActivePage(3));
    vyr::CEditListCtrl& list = s.defaults.m_list;
    list.SetItemState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    CRect rc;
    list.GetItemRect(1, &rc, LVIR_BOUNDS);
    // EditCell takes a point, not a row and a column. The x lies 5 past the right edge of column
    // 0, so it falls in the value column, and the y is the middle of row 1.
    list.EditCell(CPoint(list.GetColumnWidth(0) + 5, rc.CenterPoint().y));
    ASSERT_TRUE(list.IsEditShown());
    // The character travels in the event's text, so the same key code serves for all of them. The
    // loop goes by UTF-16 unit, which is one whole character for each of these two.
    for (QChar ch : QString::fromUtf8("研發"))
      QTest::sendKeyEvent(QTest::Click, list.GetCellEdit()->GetQWidget(), Qt::Key_A, QString(ch), Qt::NoModifier);
    AfxPumpMessages();
    // The editor is still open here, as nothing calls HideEditor first. OK itself has to bring the
    // typed text into the row before the rows are stored.
    sheet.PressButton(PSBTN_OK);
  });
  EXPECT_EQ(Texts(s.defaults.m_defaults), (Strings{"", "研發"}));
}

// A value typed into a row is a change: Apply, disabled while the rows are
// only shown, is enabled by it and keeps the value; what is typed after
// Apply is what Cancel drops.
TEST_P(DefaultListPage, ATypedValueEnablesApplyAndWhatIsAppliedStays) {
  CComboSheet s(m_doc.get());
  s.source.m_strSourceKind = m_host.GetCaption(32937);
  s.source.m_values.Add(Owned("SELECT DEPTNO, DEPTNAME FROM OWNER.DEPT").c_str());
  s.defaults.m_defaults.Add("A00");
  // Types into the value cell of a row and closes the editor, so the text has reached the row
  // before the caller looks at Apply. ASSERT_TRUE returns from this lambda alone, and the test
  // body goes on after it.
  const auto typeInRow = [&](int nRow, const char* text) {
    vyr::CEditListCtrl& list = s.defaults.m_list;
    list.SetItemState(nRow, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    CRect rc;
    list.GetItemRect(nRow, &rc, LVIR_BOUNDS);
    list.EditCell(CPoint(list.GetColumnWidth(0) + 5, rc.CenterPoint().y));
    ASSERT_TRUE(list.IsEditShown());
    for (QChar ch : QString::fromUtf8(text))
      QTest::sendKeyEvent(QTest::Click, list.GetCellEdit()->GetQWidget(), Qt::Key_A, QString(ch), Qt::NoModifier);
    AfxPumpMessages();
    list.HideEditor();
  };
  s.Run([&](CPropertySheet& sheet) {
    CWnd* pApply = sheet.GetDlgItem(ID_APPLY_NOW);
    ASSERT_NE(pApply, nullptr);
    ASSERT_TRUE(sheet.SetActivePage(3));
    // Activating the page has just filled the list. That filling must not count as an edit, or
    // Apply would be enabled on every visit.
    EXPECT_FALSE(pApply->IsWindowEnabled()) << "showing the rows is no change";
    typeInRow(1, "研發");
    EXPECT_TRUE(pApply->IsWindowEnabled());
    sheet.PressButton(PSBTN_APPLYNOW);
    // Apply writes to m_defaults while the sheet is still open, so the values can be checked
    // before any closing button.
    EXPECT_EQ(Texts(s.defaults.m_defaults), (Strings{"A00", "研發"}));
    EXPECT_FALSE(pApply->IsWindowEnabled());
    typeInRow(0, "Z99");
    EXPECT_TRUE(pApply->IsWindowEnabled());
    sheet.PressButton(PSBTN_CANCEL);
  });
  // Z99 was typed after Apply and is dropped by Cancel, so row 0 is still A00, while the applied
  // 研發 remains.
  EXPECT_EQ(Texts(s.defaults.m_defaults), (Strings{"A00", "研發"}));
}

TEST_P(DefaultListPage, WithoutAUsableSourceTheHintShowsAndTheDefaultsGo) {
  // The kind decides where the row comes from. With 32806 it is the column page's choice: table 0,
  // column 1 gives DEPTNAME, and -1 gives nothing. With 32937 it is the statement. With 32808
  // there is no row, even though a column is chosen.
  const struct {
    UINT kind;
    const char* statement;
    int table;  // the column page's choice
    int column;
    bool usable;
    Strings rows;
  } cases[] = {
      {32808, nullptr, 0, 1, false, {}},
      {32806, nullptr, -1, -1, false, {}},
      {32806, nullptr, 0, 1, true, {"DEPTNAME | 舊"}},
      {32937, "SELECT NOSUCH FROM OWNER.DEPT", -1, -1, false, {}},
      {32937, "SELECT DEPTNAME FROM OWNER.DEPT", -1, -1, true, {"DEPTNAME | 舊"}},
  };
  for (const auto& c : cases) {
    CComboSheet s(m_doc.get());
    s.source.m_strSourceKind = m_host.GetCaption(c.kind);
    if (c.statement) s.source.m_values.Add(Owned(c.statement).c_str());
    s.column.m_nTable = c.table;
    s.column.m_nColumn = SHORT(c.column);
    s.defaults.m_defaults.Add("舊");
    // Of the unusable cases only the one with a statement brings up a message box. The answer is
    // queued before Run because the box opens while the sheet is running.
    if (c.statement && !c.usable) ExpectMessageBox(IDOK);
    s.Run([&](CPropertySheet& sheet) {
      ASSERT_TRUE(sheet.SetActivePage(3));
      EXPECT_EQ(Shown(s.defaults, IDC_VYR_DEFAULT_LIST), c.usable) << c.kind;
      EXPECT_EQ(Text(s.defaults, IDC_VYR_DEFAULT_HINT), Loaded(c.usable ? IDS_VYR_DEFAULT_HINT : IDS_VYR_DEFAULT_NO_SOURCE));
      // The old default goes as soon as the page is shown without a usable source; no OK or Apply
      // is needed for it.
      EXPECT_EQ(Texts(s.defaults.m_defaults), c.usable ? Strings{"舊"} : Strings{}) << c.kind;
      if (c.usable) {
        EXPECT_EQ(ListRows(s.defaults.m_list), c.rows);
      }
      if (!c.usable && c.kind == 32808) Shot(sheet, "defaults-hint");
    });
    if (c.statement && !c.usable) {
      EXPECT_TRUE(LastBoxNames("NOSUCH"));
    }
  }
}

// Rows from an earlier usable source do not come back as defaults once the
// source has none.
TEST_P(DefaultListPage, RowsOfAnEarlierSourceAreNotStored) {
  CComboSheet s(m_doc.get());
  s.source.m_strSourceKind = m_host.GetCaption(32937);
  s.source.m_values.Add(Owned("SELECT DEPTNO FROM OWNER.DEPT").c_str());
  s.defaults.m_defaults.Add("A00");
  s.Run([&](CPropertySheet& sheet) {
    ASSERT_TRUE(sheet.SetActivePage(3));
    EXPECT_EQ(ListRows(s.defaults.m_list), Strings{"DEPTNO | A00"});
    ASSERT_TRUE(sheet.SetActivePage(2));
    // SetCurSel changes the selection without sending CBN_SELCHANGE, so the notification is sent
    // by hand below. Without it the page would not learn that the kind has changed.
    s.source.m_wndKind.SetCurSel(s.source.m_wndKind.FindStringExact(-1, m_host.GetCaption(32808)));
    s.source.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_VYR_SOURCE_KIND, CBN_SELCHANGE),
                         reinterpret_cast<LPARAM>(s.source.m_wndKind.m_hWnd));
    ASSERT_TRUE(sheet.SetActivePage(3));
    EXPECT_FALSE(Shown(s.defaults, IDC_VYR_DEFAULT_LIST));
    // The list is hidden now, but it was filled with A00 earlier. OK must go by the present source
    // and not read that row back.
    sheet.PressButton(PSBTN_OK);
  });
  EXPECT_TRUE(s.defaults.m_defaults.IsEmpty());
}

// With duplicates the first match wins: "name" stands at 1 and 4 and gives 1. An empty text is
// searched like any other and finds the empty entry at 3. A difference in case or a trailing blank
// is no match and gives -1.
TEST(FindStringIndex, ComparesByteForByte) {
  CStringArray a;
  for (const char* s : {"Name", "name", "名稱", "", "name"}) a.Add(s);
  const struct {
    const char* text;
    int index;
  } cases[] = {{"name", 1}, {"Name", 0}, {"名稱", 2}, {"", 3}, {"NAME", -1}, {"name ", -1}};
  for (const auto& c : cases) EXPECT_EQ(vyr::FindStringIndex(a, c.text), c.index) << c.text;
  EXPECT_EQ(vyr::FindStringIndex(CStringArray(), "x"), -1);
}

INSTANTIATE_TEST_SUITE_P(Engines, DefaultListPage, ::testing::Values(Engine::Sqlite, Engine::Postgres),
                         koltcomponent::EngineName);

}  // namespace pages_test
