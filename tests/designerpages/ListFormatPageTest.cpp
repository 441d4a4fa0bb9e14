// The list column format page: its columns kept in step with the value
// source on each engine (new columns with defaults, reordered columns with
// their settings, removed columns gone), the information text for sources
// without columns, and the column format dialog (number controls for
// numeric columns only, the format text, its refusals, the lock rule,
// Cancel).
#include <QTreeView>

#include "designerpages/AttribFormatLCPg.h"
#include "tests/designerpages/PagesFixture.h"

namespace pages_test {

namespace {

// A property sheet with the pages the format page works with. The order of the AddPage calls fixes
// the indexes: general 0, column 1, source 2, format 3, which is why the tests activate page 3.
// The sheet gets pointers to the members, so the struct has to live as long as the sheet is in
// use.
struct CListSheet {
  explicit CListSheet(CVyrDoc* pDoc) : sheet("清單控制項屬性") {
    general.Construct(kIdGeneralPage);
    column.m_pDoc = pDoc;
    source.m_pDoc = pDoc;
    sheet.AddPage(&general);
    sheet.AddPage(&column);
    sheet.AddPage(&source);
    sheet.AddPage(&format);
  }
  // Runs the sheet modally with act as its script and returns DoModal's result. The script is
  // registered first because DoModal blocks; it receives the first page and passes that page's
  // parent, the sheet, to act. The tests' scripts end by pressing OK, hence the IDOK they expect.
  INT_PTR Run(const std::function<void(CPropertySheet&)>& act) {
    CModalResponder::ExpectDialog(
        kIdGeneralPage, [&](CDialog& first) { act(*dynamic_cast<CPropertySheet*>(first.GetParent())); }, IDCANCEL);
    return sheet.DoModal();
  }
  CPropertySheet sheet;
  CPropertyPage general;
  vyr::CAttribColumnPg column;
  vyr::CAttribComboSrcPg source;
  vyr::CAttribFormatLCPg format;
};

// Every list one entry per column; locked columns only at the left.
void ExpectConsistent(const vyr::CAttribFormatLCPg& p) {
  // The lists are parallel: index i means the same column in each, so one list of another length
  // would shift or lose settings.
  const INT_PTR n = p.m_nColumns;
  EXPECT_EQ(p.m_names.GetSize(), n);
  for (INT_PTR size : {p.m_headings.GetSize(), p.m_widths.GetSize(), p.m_alignments.GetSize(), p.m_formats.GetSize(),
                       p.m_currencySymbols.GetSize(), p.m_thousands.GetSize(), p.m_scientific.GetSize(),
                       p.m_percent.GetSize(), p.m_currency.GetSize(), p.m_decimals.GetSize(),
                       p.m_currencyPositions.GetSize(), p.m_negativeFormats.GetSize(), p.m_locked.GetSize()})
    EXPECT_EQ(size, n);
  // Stays true from the first unlocked column on. Locks {1, 1, 0} pass; {1, 0, 1} fail at column
  // 2, because column 1 has set the flag.
  bool unlocked = false;
  for (INT_PTR i = 0; i < p.m_locked.GetSize(); ++i) {
    if (!p.m_locked[i]) unlocked = true;
    EXPECT_FALSE(unlocked && p.m_locked[i]) << "locked column " << i << " right of an unlocked one";
  }
}

// Turns the page's differently typed arrays into one type that can be compared with a list of
// expected values in a single check. An empty array gives an empty vector.
template <class A>
std::vector<int> Numbers(const A& a) {
  std::vector<int> out;
  for (INT_PTR i = 0; i < a.GetSize(); ++i) out.push_back(int(a[i]));
  return out;
}

// Selects a row of the page's list and clicks Change.
void ChangeRow(vyr::CAttribFormatLCPg& page, int row) {
  // Change opens the column format dialog modally, so its script must be registered before this
  // function is called.
  SelectListItem(page.m_list, row);
  // Lets the page react to the new selection before the state of the Change button is checked.
  AfxPumpMessages();
  ASSERT_TRUE(Enabled(page, IDC_LCFMT_CHANGE));
  Click(page, IDC_LCFMT_CHANGE);
}

// Copies every per-column list and the count together, since ExpectConsistent wants them to agree.
// A list added to the page has to be added here too. The control width and the lock option are not
// columns and stay as the target has them.
void CopyColumns(vyr::CAttribFormatLCPg& to, const vyr::CAttribFormatLCPg& from) {
  to.m_names.Copy(from.m_names), to.m_headings.Copy(from.m_headings), to.m_widths.Copy(from.m_widths);
  to.m_alignments.Copy(from.m_alignments), to.m_formats.Copy(from.m_formats);
  to.m_currencySymbols.Copy(from.m_currencySymbols), to.m_thousands.Copy(from.m_thousands);
  to.m_scientific.Copy(from.m_scientific), to.m_percent.Copy(from.m_percent), to.m_currency.Copy(from.m_currency);
  to.m_decimals.Copy(from.m_decimals), to.m_currencyPositions.Copy(from.m_currencyPositions);
  to.m_negativeFormats.Copy(from.m_negativeFormats), to.m_locked.Copy(from.m_locked);
  to.m_nColumns = from.m_nColumns;
}

// CheckDlgButton changes the mark without notifying the dialog, so the click is sent as well; the
// dialog enables and clears its other controls in answer to it.
void Check(CWnd& dlg, int id, bool on) {
  dlg.CheckDlgButton(id, on ? BST_CHECKED : BST_UNCHECKED);
  dlg.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(dlg.GetDlgItem(id)->m_hWnd));
}

}  // namespace

class ListFormatPage : public PagesTest {
protected:
  // The source page holds its kind as text, so a kind is given by its resource ID and looked up as
  // a caption.
  CString Kind(UINT nId) { return m_host.GetCaption(nId); }
  // A list sheet whose source is a statement the server has described.
  void Described(CListSheet& s, const std::string& statement) {
    // Kind and statement have to be in place before DescribeStatement, which works from the page's
    // members.
    s.source.m_strSourceKind = Kind(32937);
    s.source.m_values.Add(Owned(statement).c_str());
    // A failure here returns from this helper only; the calling test carries on and is reported as
    // failed.
    ASSERT_TRUE(s.source.DescribeStatement());
  }
};

// Two sheets in a row: the first builds columns from nothing, the second starts from those columns
// with some settings changed and gets a different statement. Columns have to be matched by name,
// as their positions change in between.
TEST_P(ListFormatPage, ColumnsFollowTheStatement) {
  CListSheet first(m_doc.get());
  // Gives the three columns their default width: (320 - 20) / 3 = 100.
  first.format.m_nControlWidth = 320;
  Described(first, "SELECT DEPTNO, DEPTNAME, BUDGET FROM OWNER.DEPT");
  EXPECT_EQ(first.Run([&](CPropertySheet& sheet) {
              ASSERT_TRUE(sheet.SetActivePage(3));
              vyr::CAttribFormatLCPg& page = first.format;
              EXPECT_TRUE(Shown(page, IDC_LCFMT_LIST));
              EXPECT_FALSE(Shown(page, IDC_LCFMT_INFO));
              // The five list columns are name, heading, width, alignment and format text. The
              // format is still empty, so each row ends in a bare separator.
              EXPECT_EQ(ListRows(page.m_list, 5), (Strings{"DEPTNO | DEPTNO | 100 | 靠左 | ",
                                                          "DEPTNAME | DEPTNAME | 100 | 靠左 | ",
                                                          "BUDGET | BUDGET | 100 | 靠左 | "}));
              // Nothing selected, nothing to change.
              EXPECT_FALSE(Enabled(page, IDC_LCFMT_CHANGE));
              Shot(sheet, "listformat-page");
              sheet.PressButton(PSBTN_OK);
            }),
            IDOK);
  // Called again with the sheet closed, so the checks below look at the page's lists as they stand
  // after OK and not at the rows on the screen.
  first.format.SyncWithSourcePage(&first.sheet);
  ExpectConsistent(first.format);
  EXPECT_EQ(Numbers(first.format.m_widths), (std::vector<int>{100, 100, 100}));
  // 10 marks a column that is not a number, here DEPTNO and DEPTNAME; BUDGET has 2 real decimals.
  EXPECT_EQ(Numbers(first.format.m_decimals), (std::vector<int>{10, 10, 2}));
  EXPECT_EQ(Numbers(first.format.m_negativeFormats), (std::vector<int>{1, 1, 1}));
  EXPECT_EQ(Numbers(first.format.m_alignments), (std::vector<int>{0, 0, 0}));

  // The developer's settings of BUDGET and DEPTNO, as a stored record
  // brings them to the next sheet.
  CListSheet second(m_doc.get());
  second.format.m_nControlWidth = 320;
  auto& p = second.format;
  CopyColumns(p, first.format);
  // The indexes still follow the first statement: 2 is BUDGET and 0 is DEPTNO.
  p.m_headings[2] = "預算";
  p.m_widths[2] = 80;
  p.m_alignments[2] = 1;
  p.m_thousands[2] = 1;
  p.m_formats[2] = "-1.1;2;千位分隔字元;";
  p.m_headings[0] = "部門";
  // Allowed at this point, as DEPTNO is still the leftmost column.
  p.m_locked[0] = 1;
  // Reordered, DEPTNAME dropped, LOGO new.
  Described(second, "SELECT BUDGET, DEPTNO, LOGO FROM OWNER.DEPT");
  EXPECT_EQ(second.Run([&](CPropertySheet& sheet) {
              ASSERT_TRUE(sheet.SetActivePage(3));
              // BUDGET moves from index 2 to 0 and takes its heading, width, alignment and format
              // text along. LOGO has no earlier settings, so it gets its name as heading and the
              // default width (320 - 20) / 3 = 100.
              EXPECT_EQ(ListRows(p.m_list, 5), (Strings{"BUDGET | 預算 | 80 | 靠右 | -1.1;2;千位分隔字元;",
                                                       "DEPTNO | 部門 | 100 | 靠左 | ",
                                                       "LOGO | LOGO | 100 | 靠左 | "}));
              sheet.PressButton(PSBTN_OK);
            }),
            IDOK);
  p.SyncWithSourcePage(&second.sheet);
  ExpectConsistent(p);
  EXPECT_EQ(Texts(p.m_names), (Strings{"BUDGET", "DEPTNO", "LOGO"}));
  EXPECT_EQ(Texts(p.m_headings), (Strings{"預算", "部門", "LOGO"}));
  EXPECT_EQ(Numbers(p.m_thousands), (std::vector<int>{1, 0, 0}));
  // BUDGET's 2 and DEPTNO's 10 travel with their names; LOGO, new in this statement, starts with
  // 0.
  EXPECT_EQ(Numbers(p.m_decimals), (std::vector<int>{2, 10, 0}));
  // DEPTNO's lock does not survive an unlocked column moving left of it.
  EXPECT_EQ(Numbers(p.m_locked), (std::vector<int>{0, 0, 0}));
}

// Sources without columns show a text instead of the list; after OK an
// explicit list drops the columns, and a source that cannot be described
// keeps the developer's settings.
TEST_P(ListFormatPage, SourcesWithoutColumnsShowWhy) {
  // One source and what the page makes of it, both while it is open and after OK. The sheet is
  // built anew for each case, so no case sees the columns of another.
  struct Case {
    const char* what;
    UINT kind;
    const char* statement;  // described first when it begins with "!"
    bool chooseColumn;
    // Also decides which controls are checked: the list and the Change button show together, and
    // the information text shows only when they do not.
    UINT info;           // 0: the list is shown
    int columnsAfterOk;  // -1: as they were
  };
  const Case cases[] = {
      {"explicit list", 32808, nullptr, false, IDS_NUMFMT_EXPLICIT_LIST, 0},
      {"statement not described", 32937, "SELECT DEPTNO FROM OWNER.DEPT", false, IDS_VYR_DEFAULT_NO_SOURCE, 1},
      {"existing values without a column", 32806, nullptr, false, IDS_VYR_DEFAULT_NO_SOURCE, -1},
      {"existing values of SALARY", 32806, nullptr, true, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CListSheet s(m_doc.get());
    s.format.m_nControlWidth = 200;
    s.source.m_strSourceKind = Kind(c.kind);
    if (c.kind == 32808) s.source.m_values.Add("甲");
    if (c.statement) s.source.m_values.Add(Owned(c.statement).c_str());
    if (c.chooseColumn) s.column.m_nTable = 1, s.column.m_nColumn = 3;
    // Only name and heading are filled for the old column. ExpectConsistent after the sync
    // therefore also requires the other lists to be brought to the length of m_nColumns, even
    // where the old column is kept.
    s.format.m_names.Add("OLD");
    s.format.m_headings.Add("舊");
    s.format.m_nColumns = 1;
    EXPECT_EQ(s.Run([&](CPropertySheet& sheet) {
                ASSERT_TRUE(sheet.SetActivePage(3));
                vyr::CAttribFormatLCPg& page = s.format;
                EXPECT_EQ(Shown(page, IDC_LCFMT_LIST), c.info == 0);
                EXPECT_EQ(Shown(page, IDC_LCFMT_CHANGE), c.info == 0);
                EXPECT_EQ(Shown(page, IDC_LCFMT_INFO), c.info != 0);
                if (c.info) {
                  EXPECT_EQ(Text(page, IDC_LCFMT_INFO), Loaded(c.info));
                } else {
                  // A single column gets the whole usable width: 200 - 20 = 180.
                  EXPECT_EQ(ListRows(page.m_list, 3), Strings{"SALARY | SALARY | 180"});
                }
                if (c.kind == 32808) Shot(sheet, "listformat-explicit");
                sheet.PressButton(PSBTN_OK);
              }),
              IDOK);
    s.format.SyncWithSourcePage(&s.sheet);
    ExpectConsistent(s.format);
    // For a source that cannot be described the count alone would not tell the old column from a
    // new one, so its heading is compared.
    if (c.columnsAfterOk < 0) {
      EXPECT_EQ(Texts(s.format.m_headings), Strings{"舊"});
    } else {
      EXPECT_EQ(s.format.m_nColumns, c.columnsAfterOk);
    }
  }
}

// Each TEST_P above runs once per engine, with the engine's name in the test's name.
INSTANTIATE_TEST_SUITE_P(Engines, ListFormatPage, ::testing::Values(Engine::Sqlite, Engine::Postgres),
                         koltcomponent::EngineName);

// ---- the column format dialog, over a page filled as a record fills it ----

class ColumnFormatDialog : public ::testing::Test {
protected:
  // Any dialog or message box that no test has announced becomes a test failure. Expectations left
  // from earlier are cleared before the handler goes in, and the general page's template is
  // registered because Run constructs a page from it.
  void SetUp() override {
    CModalResponder::Install([](const CString& what) { ADD_FAILURE() << what.GetString(); });
    ResetMessageBoxes();
    SetUnexpectedMessageBoxHandler([](const std::string& what) { ADD_FAILURE() << what; });
    AfxRegisterDialogTemplate(&kGeneralPage);
  }
  void TearDown() override {
    // Counted before Uninstall, and the message boxes below before their reset, as clearing first
    // would hide a dialog or box that was expected and did not come.
    EXPECT_EQ(CModalResponder::Pending(), 0) << "scripted modal answers were not used";
    CModalResponder::Uninstall();
    EXPECT_EQ(PendingMessageBoxes(), 0u) << "expected message boxes were not shown";
    SetUnexpectedMessageBoxHandler(nullptr);
    ResetMessageBoxes();
    AfxPumpMessages();
  }
  // Three columns: CODE (CHAR), AMOUNT (2 decimals), QTY (integer), with a
  // source that has described them, so that the list is shown.
  void Fill(vyr::CAttribFormatLCPg& p, bool showLocked) {
    // Appends to the page and to the fixture's source page, so it is meant to be called once per
    // test; a second call would leave six described columns.
    const char* names[] = {"CODE", "AMOUNT", "QTY"};
    const WORD digits[] = {10, 2, 0};
    for (int i = 0; i < 3; ++i) {
      p.m_names.Add(names[i]), p.m_headings.Add(names[i]), p.m_widths.Add(60), p.m_alignments.Add(0);
      p.m_formats.Add(""), p.m_currencySymbols.Add(""), p.m_thousands.Add(0), p.m_scientific.Add(0);
      // 10 marks CODE as text, the 2 of AMOUNT and the 0 of QTY make them numeric. The same digits
      // go into the source page's result, so both pages describe the same columns.
      p.m_percent.Add(0), p.m_currency.Add(0), p.m_decimals.Add(digits[i]), p.m_currencyPositions.Add(0);
      p.m_negativeFormats.Add(1), p.m_locked.Add(0);
      source.m_resultNames.Add(names[i]);
      source.m_resultDigits.Add(digits[i]);
      source.m_resultTypes.Add(i == 0 ? 452 : i == 1 ? 484 : 496);
    }
    p.m_nColumns = 3;
    p.m_bShowLocked = showLocked;
    // Written out as text, since this fixture has no m_host to look the caption up in.
    source.m_strSourceKind = "Select 陳述式";
  }
  // Shows the page and runs act on it.
  void Run(vyr::CAttribFormatLCPg& p, const std::function<void(vyr::CAttribFormatLCPg&)>& act) {
    // General, source and format page get the indexes 0, 1 and 2, so the page under test is number
    // 2 here, not 3 as in CListSheet. The sheet is closed with OK after act, and the tests then
    // read the results from the page's members.
    CPropertySheet sheet("格線控制項屬性");
    CPropertyPage general;
    general.Construct(kIdGeneralPage);
    sheet.AddPage(&general);
    sheet.AddPage(&source);
    sheet.AddPage(&p);
    CModalResponder::ExpectDialog(
        kIdGeneralPage,
        [&](CDialog& first) {
          auto& s = *dynamic_cast<CPropertySheet*>(first.GetParent());
          ASSERT_TRUE(s.SetActivePage(2));
          act(p);
          s.PressButton(PSBTN_OK);
        },
        IDCANCEL);
    sheet.DoModal();
  }
  static void Shot(CWnd& wnd, const char* name) {
    // Pending messages are handled first, so that the picture shows the window's current state.
    AfxPumpMessages();
    wnd.GetQWidget()->grab().save(QString::fromUtf8((std::string("/tmp/pages-") + name + ".png").c_str()));
  }
  // A member because Fill describes the columns in it and Run later puts the same page on the
  // sheet.
  vyr::CAttribComboSrcPg source;
};

TEST_F(ColumnFormatDialog, ATextColumnOffersHeadingAlignmentWidthAndLockOnly) {
  vyr::CAttribFormatLCPg page;
  Fill(page, true);
  Run(page, [&](vyr::CAttribFormatLCPg& p) {
    // The script runs inside ChangeRow below, so the list checks after that call already see the
    // row as changed.
    CModalResponder::ExpectDialog(IDD_COLUMN_FORMAT, [&](CDialog& d) {
      EXPECT_EQ(Text(d, IDC_COLFMT_GROUP), "CODE");
      for (int id : {IDC_COLFMT_HEADING, IDC_COLFMT_WIDTH, IDC_COLFMT_ALIGN, IDC_COLFMT_LOCKED})
        EXPECT_TRUE(Shown(d, id)) << id;
      for (int id : {IDC_COLFMT_DECIMALS, IDC_COLFMT_DECIMALS_LABEL, IDC_COLFMT_DECIMALS_SPIN, IDC_COLFMT_THOUSANDS,
                     IDC_COLFMT_PERCENT, IDC_COLFMT_SCIENTIFIC, IDC_COLFMT_CURRENCY, IDC_COLFMT_SYMBOL,
                     IDC_COLFMT_SYMBOL_LABEL, IDC_COLFMT_POSITION, IDC_COLFMT_POSITION_LABEL, IDC_COLFMT_HINT,
                     IDC_COLFMT_NEGATIVE, IDC_COLFMT_NEGATIVE_LABEL})
        EXPECT_FALSE(Shown(d, id)) << id;
      // The lock moves up into the negative label's place.
      CRect lock, label;
      // Both rectangles are in screen coordinates, so they compare directly; the label is hidden
      // but keeps its position.
      d.GetDlgItem(IDC_COLFMT_LOCKED)->GetWindowRect(&lock);
      d.GetDlgItem(IDC_COLFMT_NEGATIVE_LABEL)->GetWindowRect(&label);
      EXPECT_EQ(lock.TopLeft(), label.TopLeft());
      Shot(d, "columnformat-text");
      d.SetDlgItemText(IDC_COLFMT_HEADING, "代碼");
      d.SetDlgItemText(IDC_COLFMT_WIDTH, "75");
      // The combo's order is left, right, centred, so 2 is 靠中對齊 in the row and 2 in m_alignments.
      d.SendDlgItemMessage(IDC_COLFMT_ALIGN, CB_SETCURSEL, 2);
      Click(d, IDOK);
    });
    ChangeRow(p, 0);
    EXPECT_EQ(ListRows(p.m_list, 6)[0], "CODE | 代碼 | 75 | 靠中對齊 |  | ");
    // Updating the row must not drop the selection, or Change would be disabled and the same
    // column could not be edited twice in a row.
    EXPECT_EQ(GetSelectedListItem(p.m_list), 0);
    EXPECT_TRUE(Enabled(p, IDC_LCFMT_CHANGE));
  });
  EXPECT_EQ(Texts(page.m_headings), (Strings{"代碼", "AMOUNT", "QTY"}));
  EXPECT_EQ(Numbers(page.m_widths), (std::vector<int>{75, 60, 60}));
  EXPECT_EQ(Numbers(page.m_alignments), (std::vector<int>{2, 0, 0}));
  // Not a number: no format, and its decimals keep marking it so.
  EXPECT_EQ(Texts(page.m_formats), (Strings{"", "", ""}));
  EXPECT_EQ(Numbers(page.m_decimals), (std::vector<int>{10, 2, 0}));
}

TEST_F(ColumnFormatDialog, ANumericColumnGetsItsFormatAndText) {
  vyr::CAttribFormatLCPg page;
  Fill(page, false);
  Run(page, [&](vyr::CAttribFormatLCPg& p) {
    // Without the lock offered the list has no lock column.
    EXPECT_EQ(p.m_list.GetHeaderCtrl()->GetItemCount(), 5);
    CModalResponder::ExpectDialog(IDD_COLUMN_FORMAT, [&](CDialog& d) {
      EXPECT_FALSE(Shown(d, IDC_COLFMT_LOCKED));
      EXPECT_TRUE(Shown(d, IDC_COLFMT_DECIMALS));
      EXPECT_EQ(Text(d, IDC_COLFMT_DECIMALS), "2");
      // The 1 that Fill put into m_negativeFormats.
      EXPECT_EQ(d.SendDlgItemMessage(IDC_COLFMT_NEGATIVE, CB_GETCURSEL), 1);
      // Currency details follow the currency box; scientific excludes it.
      EXPECT_FALSE(Enabled(d, IDC_COLFMT_SYMBOL));
      Check(d, IDC_COLFMT_CURRENCY, true);
      EXPECT_TRUE(Enabled(d, IDC_COLFMT_SYMBOL));
      EXPECT_FALSE(Enabled(d, IDC_COLFMT_PERCENT));
      // Switching scientific on clears the currency mark and disables its box, so the steps below
      // switch it off again before they can choose currency.
      Check(d, IDC_COLFMT_SCIENTIFIC, true);
      EXPECT_EQ(d.IsDlgButtonChecked(IDC_COLFMT_CURRENCY), UINT(BST_UNCHECKED));
      EXPECT_FALSE(Enabled(d, IDC_COLFMT_CURRENCY));
      Check(d, IDC_COLFMT_SCIENTIFIC, false);
      Check(d, IDC_COLFMT_THOUSANDS, true);
      // Has to be checked a second time, because scientific cleared it and switching scientific
      // off only frees the box.
      Check(d, IDC_COLFMT_CURRENCY, true);
      d.SetDlgItemText(IDC_COLFMT_DECIMALS, "3");
      d.SetDlgItemText(IDC_COLFMT_SYMBOL, "NT$");
      d.SendDlgItemMessage(IDC_COLFMT_POSITION, CB_SETCURSEL, 2);
      d.SendDlgItemMessage(IDC_COLFMT_NEGATIVE, CB_SETCURSEL, 0);
      Shot(d, "columnformat-number");
      Click(d, IDOK);
    });
    ChangeRow(p, 1);
    // The text lists the settings in a fixed order: negative format 0 as (1.1), 3 decimals,
    // thousands, currency, the symbol and position 2 as # 1.1. Scientific and percent are off and
    // leave no entry.
    EXPECT_EQ(ListRows(p.m_list, 5)[1], "AMOUNT | AMOUNT | 60 | 靠左 | (1.1);3;千位分隔字元;貨幣;NT$;# 1.1;");
  });
  // The text and the separate values are stored side by side, so both are checked: a change that
  // reached only one of them would show here.
  EXPECT_EQ(page.m_formats[1], "(1.1);3;千位分隔字元;貨幣;NT$;# 1.1;");
  EXPECT_EQ(page.m_decimals[1], 3);
  EXPECT_EQ(page.m_thousands[1], 1);
  EXPECT_EQ(page.m_currency[1], 1);
  EXPECT_EQ(page.m_scientific[1], 0);
  EXPECT_EQ(page.m_currencySymbols[1], "NT$");
  EXPECT_EQ(page.m_currencyPositions[1], 2);
  EXPECT_EQ(page.m_negativeFormats[1], 0);
}

// Bad decimals and widths keep the dialog open on the field; Cancel then
// changes nothing.
TEST_F(ColumnFormatDialog, BadNumbersAreRefusedAndCancelKeepsTheColumn) {
  struct Case {
    int field;
    const char* text;
  };
  // Decimals out of range on both sides and not a number, then a negative width and one that is
  // not a number.
  const Case cases[] = {{IDC_COLFMT_DECIMALS, "12"},
                        {IDC_COLFMT_DECIMALS, "-1"},
                        {IDC_COLFMT_DECIMALS, "二"},
                        {IDC_COLFMT_WIDTH, "-5"},
                        {IDC_COLFMT_WIDTH, "abc"}};
  vyr::CAttribFormatLCPg page;
  Fill(page, true);
  Run(page, [&](vyr::CAttribFormatLCPg& p) {
    CModalResponder::ExpectDialog(
        IDD_COLUMN_FORMAT,
        [&](CDialog& d) {
          // Heading and lock are changed before the bad numbers, so the checks at the end show
          // whether a refused OK has already applied part of the dialog.
          d.SetDlgItemText(IDC_COLFMT_HEADING, "改了");
          Check(d, IDC_COLFMT_LOCKED, true);
          for (const Case& c : cases) {
            SCOPED_TRACE(c.text);
            // Both fields go back to valid values in each round, so that the one bad text is the
            // only cause of the refusal.
            d.SetDlgItemText(IDC_COLFMT_DECIMALS, "2");
            d.SetDlgItemText(IDC_COLFMT_WIDTH, "60");
            d.SetDlgItemText(c.field, c.text);
            // Announced before the click, as OK shows the box before it returns. None pending
            // afterwards means it came, and a second one would reach the handler for unexpected
            // boxes.
            ExpectMessageBox(IDOK);
            Click(d, IDOK);
            EXPECT_EQ(PendingMessageBoxes(), 0u);
            EXPECT_TRUE(::IsWindow(d.m_hWnd) && d.IsWindowVisible());
            ASSERT_NE(CWnd::GetFocus(), nullptr);
            // The focus goes to the refused field, which tells the user which of the two numbers
            // is wrong.
            EXPECT_EQ(CWnd::GetFocus()->m_hWnd, d.GetDlgItem(c.field)->m_hWnd);
          }
          // The width still holds "abc" from the last round, so this also shows that Cancel closes
          // the dialog without checking the numbers.
          Click(d, IDCANCEL);
        },
        IDCANCEL);
    // A double click on a row acts as Change.
    SelectListItem(p.m_list, 1);
    CRect item;
    // GetItemRect counts from the list's client area, header included, while the click below goes
    // to the Qt viewport that holds only the rows.
    p.m_list.GetItemRect(1, &item, LVIR_LABEL);
    auto* view = qobject_cast<QTreeView*>(p.m_list.GetQWidget());
    ASSERT_NE(view, nullptr);
    // Adding the contents origin gives widget coordinates, taking off the viewport's origin gives
    // viewport coordinates. If the contents start at y 1 and the viewport at y 25, an item centre
    // at 36 becomes 36 + 1 - 25 = 12.
    const QPoint at = QPoint(item.CenterPoint().x, item.CenterPoint().y) + view->contentsRect().topLeft() -
                      view->viewport()->geometry().topLeft();
    // This click opens the dialog scripted above. If it did not, the script would stay pending and
    // TearDown would report it.
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    AfxPumpMessages();
    EXPECT_EQ(GetSelectedListItem(p.m_list), 1);
    EXPECT_EQ(ListRows(p.m_list, 6)[1], "AMOUNT | AMOUNT | 60 | 靠左 |  | ");
  });
  EXPECT_EQ(page.m_headings[1], "AMOUNT");
  EXPECT_EQ(page.m_locked[1], 0);
  EXPECT_EQ(page.m_decimals[1], 2);
}

// Locks stay contiguous from the left: a refused change keeps the lock as
// it was and applies the rest of the dialog.
TEST_F(ColumnFormatDialog, LocksStayTogetherAtTheLeft) {
  // One run of the dialog on a row. The steps work on the same page without a reset, so each
  // after, the locks of all three columns, is the starting point of the next step and their order
  // matters.
  struct Step {
    int row;
    bool lock;
    bool refused;
    std::vector<int> after;
  };
  // A column can be locked only when those to its left are, and unlocked only when none to its
  // right is locked. From {1, 1, 0} unlocking row 0 would give {0, 1, 0} and is refused, while
  // unlocking row 1 gives {1, 0, 0}.
  const Step steps[] = {
      {2, true, true, {0, 0, 0}},    // column 3 while 2 is unlocked
      {0, true, false, {1, 0, 0}},
      {1, true, false, {1, 1, 0}},
      {0, false, true, {1, 1, 0}},   // column 1 while 2 stays locked
      {1, false, false, {1, 0, 0}},
  };
  vyr::CAttribFormatLCPg page;
  Fill(page, true);
  Run(page, [&](vyr::CAttribFormatLCPg& p) {
    int n = 0;
    for (const Step& s : steps) {
      SCOPED_TRACE(n);
      // A new heading for every step shows that the rest of the dialog was applied: after the
      // refused step 3, row 0 must read H3 and no longer H1.
      const std::string heading = "H" + std::to_string(n++);
      CModalResponder::ExpectDialog(IDD_COLUMN_FORMAT, [&](CDialog& d) {
        d.SetDlgItemText(IDC_COLFMT_HEADING, heading.c_str());
        Check(d, IDC_COLFMT_LOCKED, s.lock);
        Click(d, IDOK);
      });
      // Must be announced before ChangeRow, because the refusal is shown while that call is still
      // running.
      if (s.refused) ExpectMessageBox(IDOK, Loaded(IDS_LCFMT_LOCK_REFUSED));
      ChangeRow(p, s.row);
      EXPECT_EQ(PendingMessageBoxes(), 0u);
      EXPECT_EQ(Numbers(p.m_locked), s.after);
      EXPECT_EQ(p.m_headings[s.row], heading.c_str());
      // With the lock offered, column 4 of the list is the lock; without it that place holds the
      // format text.
      EXPECT_EQ(p.m_list.GetItemText(s.row, 4), s.after[size_t(s.row)] ? "是" : "");
    }
    // Taken inside the script, while the sheet is still open.
    Shot(*p.GetParent(), "listformat-locks");
  });
}

}  // namespace pages_test
