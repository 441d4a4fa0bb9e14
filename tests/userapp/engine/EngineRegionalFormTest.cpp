// Values typed in the user's regional style into a form over real engines:
// read once from what was typed, written as that value, and shown again in
// the user's style, on every way a row is written or searched for. The C
// library's locale is set as the program sets it.
#include <QApplication>
#include <QTest>

#include "EngineFormFixture.h"
#include "formmodel/FormObjectCtrl.h"
#include "formmodel/GridCtrl.h"
#include "formmodel/ListExtCtrl.h"
#include "formmodel/TextBoxCtrl.h"
#include "formmodel/VyrDoc.h"
#include "foundations/SqlDate.h"
#include "grid/LCGrid.h"
#include "runtime/VwListExtCtrlOb.h"
#include "ui/ListCtrl.h"
#include "ui/ModalResponder.h"
#include "userdialogs/RowEditDlg.h"
#include "ui/FrameWnd.h"
#include "velmora/CorvelCtrl.h"
#include "userapp/OrlundView.h"
#include "win32/MessageBoxResponder.h"
#include "tests/fixtures/UserLocale.h"

namespace enginetest {
namespace {

using Table = std::vector<std::vector<std::string>>;

const char* const kPayForm =
    "table OWNER.PAY primary ID:INTEGER HIRED:DATE? SALARY:DECIMAL(11,2)? RATE:FLOAT?\n"
    "edit 10 10 100 20 PAY.ID\n"
    "edit 10 40 100 20 PAY.HIRED\n"
    "edit 10 70 100 20 PAY.SALARY\n"
    "edit 10 100 100 20 PAY.RATE\n"
    "button 10 130 80 24 \"Find\" Search\n"
    "button 100 130 80 24 \"Save\" Update\n"
    "button 190 130 80 24 \"Add\" Insert\n";

class RegionalFormTest : public FormFixture {
protected:
  void SetUp() override {
    FormFixture::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    Exec("CREATE TABLE " + T("PAY") + " (ID INTEGER NOT NULL PRIMARY KEY, HIRED DATE, SALARY DECIMAL(11,2), RATE FLOAT)");
  }
  void TearDown() override {
    CSqlDate::ResetRegionalSettings();
    FormFixture::TearDown();
  }
};

// Amounts typed in the user's style into a found row and written by
// Update, on each kind of server: through the search's cursor and, where
// the cursor ends with the unit of work (type 15), by the row's old
// values. Each amount is read once from what was typed, written as that
// amount, and shown again in the user's style, never as SQL writes it (a
// text the user's style reads as another number or none).
TEST_P(RegionalFormTest, AmountsTypedForUpdateAreReadOnceAndShownInTheUsersStyle) {
  const struct {
    const char* locale;
    const char* first;
    const char* second;
    const char* shown;
  } cases[] = {{"en_US", "2,345.75", "3456.25", "3,456.25"},
               {"de_DE", "2.345,75", "3456,25", "3.456,25"},
               {"fr_FR", "2 345,75", "3\u202F456,25", "3\u202F456,25"},
               {"de_CH", "2\u2019345.75", "3456.25", "3\u2019456.25"}};
  int nId = 0;
  for (const std::string server : {Server(), pg() ? "PG15" : "LOCAL15"})
  for (const auto& c : cases)
    for (int nHostVariables : {0, 1}) {
      SCOPED_TRACE(testing::Message() << server << " " << c.locale << " host variables " << nHostVariables);
      CUserLocaleScope scope(c.locale);
      ASSERT_TRUE(scope.Taken());
      CSqlDate::ResetRegionalSettings();
      SetProfile("UseHostVariables", nHostVariables);
      const std::string id = std::to_string(++nId);
      const std::string salary = "SELECT SALARY FROM " + T("PAY") + " WHERE ID = " + id;
      Exec("INSERT INTO " + T("PAY") + " VALUES (" + id + ", NULL, 100, NULL)");
      COrlundView* view = OpenFormOn(server, kPayForm);
      ASSERT_NE(view, nullptr);
      view->ClearControls(1);
      Type(*view, "Edit1", id.c_str());
      view->Search(-1, FALSE);
      Type(*view, "Edit3", c.first);
      view->UpdateRow();
      EXPECT_EQ(Rows(salary), (Table{{"2345.75"}}));
      Type(*view, "Edit3", c.second);
      view->UpdateRow();
      EXPECT_EQ(Rows(salary), (Table{{"3456.25"}}));
      EXPECT_EQ(Shown(*view, "Edit3"), c.shown);
      // The amount as shown finds its row.
      view->ClearControls(1);
      Type(*view, "Edit1", id.c_str());
      Type(*view, "Edit3", c.shown);
      view->Search(-1, FALSE);
      EXPECT_EQ(Shown(*view, "Edit1"), id.c_str());
      EXPECT_EQ(PendingMessageBoxes(), 0u);
    }
}

// An amount typed with an exponent for Insert, in each style: written as
// the number typed, and the field then shows a text that, pressed again
// after a refusal, is read as that same number, never as ten times it (a
// '.' the user's style takes for grouping).
TEST_P(RegionalFormTest, AnAmountTypedWithAnExponentIsInsertedAsTyped) {
  const struct {
    const char* locale;
    const char* typed;
  } cases[] = {{"en_US", "1.5E2"}, {"de_DE", "1,5E2"}, {"fr_FR", "1,5E2"}, {"de_DE", "15e1"}};
  int nId = 0;
  for (const auto& c : cases)
    for (int nHostVariables : {0, 1}) {
      SCOPED_TRACE(testing::Message() << c.locale << " " << c.typed << " host variables " << nHostVariables);
      CUserLocaleScope scope(c.locale);
      ASSERT_TRUE(scope.Taken());
      CSqlDate::ResetRegionalSettings();
      SetProfile("UseHostVariables", nHostVariables);
      Exec("DELETE FROM " + T("PAY"));
      Exec("INSERT INTO " + T("PAY") + " VALUES (1, NULL, 1, NULL)");
      COrlundView* view = OpenForm(kPayForm);
      ASSERT_NE(view, nullptr);
      view->ClearControls(1);
      // The first press meets a key in use: refused, the field kept.
      Type(*view, "Edit1", "1");
      Type(*view, "Edit3", c.typed);
      ExpectMessageBox(IDOK);
      view->InsertRow();
      EXPECT_EQ(PendingMessageBoxes(), 0u);
      const std::string id = std::to_string(nId += 2);
      Type(*view, "Edit1", id.c_str());
      view->InsertRow();
      EXPECT_EQ(Rows("SELECT SALARY FROM " + T("PAY") + " WHERE ID = " + id), (Table{{"150.00"}}));
      EXPECT_EQ(PendingMessageBoxes(), 0u);
    }
}

// A grid's row of a decimal and a float changed in the user's style: the
// row is found by its old values (the decimal as the server wrote it, read
// in a comma style as grouping or as no number at all), written with the
// amounts typed, and its amount shows again in its column's format, as a
// fetch shows it.
TEST_P(RegionalFormTest, AGridRowTypedInTheUsersStyleIsFoundWrittenAndShown) {
  const struct {
    const char* locale;
    const char* salary;
    const char* rate;
    const char* shown;
  } cases[] = {{"en_US", "2,345.75", "1.25", "2,345.75"},
               {"de_DE", "2.345,75", "1,25", "2.345,75"},
               {"fr_FR", "2 345,75", "1,25", "2\u202F345,75"},
               {"fr_FR", "2345,75", "1,25", "2\u202F345,75"}};
  int nId = 0;
  for (const auto& c : cases)
    for (int nHostVariables : {0, 1}) {
      SCOPED_TRACE(testing::Message() << c.locale << " host variables " << nHostVariables);
      CUserLocaleScope scope(c.locale);
      ASSERT_TRUE(scope.Taken());
      SetProfile("UseHostVariables", nHostVariables);
      const std::string id = std::to_string(++nId);
      Exec("DELETE FROM " + T("PAY"));
      Exec("INSERT INTO " + T("PAY") + " VALUES (" + id + ", NULL, 73504.67, 0.5)");
      COrlundView* view = OpenForm(
          "table OWNER.PAY primary ID:INTEGER HIRED:DATE? SALARY:DECIMAL(11,2)? RATE:FLOAT?\n"
          "grid 10 10 300 100 ID SALARY RATE\n"
          "select \"SELECT ID, SALARY, RATE FROM OWNER.PAY ORDER BY ID\"\n"
          "name PayGrid\n",
          [](CVyrDoc& doc) {
            // The amount's column grouped by thousands with two decimals,
            // as the designer's format page leaves it.
            for (INT_PTR i = 0; i < doc.GetObCount(); ++i)
              if (auto* pGrid = dynamic_cast<CGridCtrl*>(GetObjectCtrl(doc.GetOb(i)))) {
                CListExtCtrlAttributes& record = pGrid->GetRecord();
                record.m_columnDecimals[1] = 2;
                record.m_columnThousands[1] = 1;
                record.m_columnFormats[1] = "-1.1;2;";
              }
          });
      ASSERT_NE(view, nullptr);
      view->GetParentFrame()->ShowWindow(SW_SHOW);
      view->GetParentFrame()->GetQWidget()->window()->show();
      AfxPumpMessages();
      auto* pCtrl = dynamic_cast<CCorvelCtrl*>(Ob(*view, "PayGrid"));
      auto* grid = pCtrl ? dynamic_cast<CLCGrid*>(pCtrl->GetCtrlWnd()) : nullptr;
      ASSERT_NE(grid, nullptr);
      ASSERT_EQ(grid->GetRowCount(), 1);
      grid->SetFocus();
      for (const auto& [nColumn, typed] : {std::pair<int, const char*>{1, c.salary}, {2, c.rate}}) {
        grid->SetCurrentCell(nColumn, 0);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(QApplication::focusWidget(), QString::fromUtf8(typed));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        AfxPumpMessages();
      }
      EXPECT_EQ(grid->EndRowEdit(TRUE), 1);
      EXPECT_EQ(Rows("SELECT SALARY, CAST(RATE * 100 AS INTEGER) FROM " + T("PAY")), (Table{{"2345.75", "125"}}));
      CString cell;
      int nMatched = 0;
      grid->GetCellText(0, 1, cell, nMatched);
      EXPECT_EQ(cell.Trim(), c.shown);
      EXPECT_EQ(PendingMessageBoxes(), 0u);
    }
}

// A date that names no day of the calendar, typed in the user's style, is
// refused by Insert, Update and Search alike with its field named; the
// field keeps what was typed and the table is left as it was.
TEST_P(RegionalFormTest, ATypedDateThatIsNoDayIsRefusedWithItsFieldNamed) {
  Exec("INSERT INTO " + T("PAY") + " VALUES (1, '2020-01-15', 100, NULL)");
  const struct {
    const char* locale;
    const char* typed;
  } cases[] = {{"en_US", "2/30/2021"}, {"de_DE", "30.02.2021"}, {"fr_FR", "31/02/2020"}, {"fr_FR", "2020-02-31"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.locale << " " << c.typed);
    CUserLocaleScope scope(c.locale);
    ASSERT_TRUE(scope.Taken());
    CSqlDate::ResetRegionalSettings();
    COrlundView* view = OpenForm(kPayForm);
    ASSERT_NE(view, nullptr);
    for (int nAction : {0, 1, 2}) {
      view->ClearControls(1);
      Type(*view, "Edit1", nAction == 1 ? "2" : "1");
      if (nAction != 1) view->Search(-1, FALSE);
      Type(*view, "Edit2", c.typed);
      ExpectMessageBox(IDOK, "Edit2");
      if (nAction == 0) view->UpdateRow();
      else if (nAction == 1) view->InsertRow();
      else view->Search(-1, FALSE);
      EXPECT_EQ(PendingMessageBoxes(), 0u) << "action " << nAction;
      EXPECT_EQ(Shown(*view, "Edit2"), c.typed) << "action " << nAction;
    }
    EXPECT_EQ(Rows("SELECT ID, HIRED FROM " + T("PAY")), (Table{{"1", "2020-01-15"}}));
  }
}

// Amounts in each format a field can show them in (currency before and
// after, percent, negative in parentheses, scientific, thousands), in each
// regional style, with host variables on and off: shown, typed back into a
// new row, written, read by the test's own connection, and shown again, the
// same values and the same texts.
TEST_P(RegionalFormTest, FormattedAmountsShownTypeBackAsTheSameValues) {
  Exec("CREATE TABLE " + T("FMT") +
       " (ID INTEGER NOT NULL PRIMARY KEY, BEFORE_CUR DECIMAL(11,2), AFTER_CUR DECIMAL(11,2), PCT DECIMAL(7,2),"
       " NEG DECIMAL(11,2), SCI FLOAT, THOU DECIMAL(11,2))");
  Exec("INSERT INTO " + T("FMT") + " VALUES (1, 1234.5, 1234.5, 12.5, -1234.5, 12345.5, 1234567.89)");
  COrlundView* view = OpenForm(
      "table OWNER.FMT primary ID:INTEGER BEFORE_CUR:DECIMAL(11,2)? AFTER_CUR:DECIMAL(11,2)? PCT:DECIMAL(7,2)?"
      " NEG:DECIMAL(11,2)? SCI:FLOAT? THOU:DECIMAL(11,2)?\n"
      "edit 10 10 100 20 FMT.ID\n"
      "edit 10 40 100 20 FMT.BEFORE_CUR\n"
      "edit 10 70 100 20 FMT.AFTER_CUR\n"
      "edit 10 100 100 20 FMT.PCT\n"
      "edit 10 130 100 20 FMT.NEG\n"
      "edit 10 160 100 20 FMT.SCI\n"
      "edit 10 190 100 20 FMT.THOU\n",
      [](CVyrDoc& doc) {
        int nField = 0;
        for (INT_PTR i = 0; i < doc.GetObCount(); ++i) {
          auto* pBox = dynamic_cast<CTextBoxCtrl*>(GetObjectCtrl(doc.GetOb(i)));
          if (!pBox || nField++ == 0) continue;
          CTextBoxAttributes& r = pBox->GetRecord();
          r.m_nDecimals = 2;
          r.m_bThousandsSeparator = TRUE;
          r.m_nNegativeFormat = 1;
          switch (nField) {
            case 2: r.m_bCurrency = TRUE, r.m_strCurrencySymbol = "$", r.m_nCurrencyPosition = 0; break;
            case 3: r.m_bCurrency = TRUE, r.m_strCurrencySymbol = "\u20AC", r.m_nCurrencyPosition = 3; break;
            case 4: r.m_bPercentage = TRUE; break;
            case 5: r.m_nNegativeFormat = 0; break;
            case 6: r.m_bScientific = TRUE; break;
            default: break;
          }
        }
      });
  ASSERT_NE(view, nullptr);
  const char* const fields[] = {"Edit2", "Edit3", "Edit4", "Edit5", "Edit6", "Edit7"};
  auto showRow = [&](const std::string& id) {
    view->ClearControls(1);
    Type(*view, "Edit1", id.c_str());
    view->Search(-1, FALSE);
    std::vector<std::string> texts;
    for (const char* field : fields) texts.push_back(Shown(*view, field).GetString());
    return texts;
  };
  const std::string values = "SELECT BEFORE_CUR, AFTER_CUR, PCT, NEG, CAST(SCI * 10 AS INTEGER), THOU FROM " +
                             T("FMT") + " WHERE ID = ";
  int nId = 1;
  for (const char* locale : {"en_US", "zh_TW", "de_DE", "fr_FR", "de_CH"})
    for (int nHostVariables : {0, 1}) {
      SCOPED_TRACE(testing::Message() << locale << " host variables " << nHostVariables);
      CUserLocaleScope scope(locale);
      ASSERT_TRUE(scope.Taken());
      CSqlDate::ResetRegionalSettings();
      SetProfile("UseHostVariables", nHostVariables);
      const std::vector<std::string> shown = showRow("1");
      const std::string id = std::to_string(++nId);
      view->ClearControls(1);
      Type(*view, "Edit1", id.c_str());
      for (size_t i = 0; i < shown.size(); ++i) Type(*view, fields[i], shown[i].c_str());
      view->InsertRow();
      EXPECT_EQ(Rows(values + id), Rows(values + "1")) << "typed back: " << ::testing::PrintToString(shown);
      EXPECT_EQ(showRow(id), shown);
      EXPECT_EQ(PendingMessageBoxes(), 0u);
    }
}

// A list view's row changed in its row dialog in the user's style: found by
// the values the list shows (every decimal they hold), written with the
// amount typed.
TEST_P(RegionalFormTest, AListRowEditedInTheUsersStyleIsFoundAndWritten) {
  const struct {
    const char* locale;
    const char* salary;
  } cases[] = {{"en_US", "2,345.75"}, {"de_DE", "2.345,75"}, {"fr_FR", "2 345,75"}};
  for (const auto& c : cases)
    for (int nHostVariables : {0, 1}) {
      SCOPED_TRACE(testing::Message() << c.locale << " host variables " << nHostVariables);
      CUserLocaleScope scope(c.locale);
      ASSERT_TRUE(scope.Taken());
      SetProfile("UseHostVariables", nHostVariables);
      Exec("DELETE FROM " + T("PAY"));
      Exec("INSERT INTO " + T("PAY") + " VALUES (1, '2020-01-15', 73504.67, 0.5)");
      COrlundView* view = OpenForm(
          "table OWNER.PAY primary ID:INTEGER HIRED:DATE? SALARY:DECIMAL(11,2)? RATE:FLOAT?\n"
          "list 10 10 300 100 ID HIRED SALARY RATE\n"
          "select \"SELECT ID, HIRED, SALARY, RATE FROM OWNER.PAY ORDER BY ID\"\n"
          "editable\n"
          "name PayList\n",
          [](CVyrDoc& doc) {
            // The amounts with every decimal they hold, grouped.
            for (INT_PTR i = 0; i < doc.GetObCount(); ++i)
              if (auto* pList = dynamic_cast<CListExtCtrl*>(GetObjectCtrl(doc.GetOb(i)))) {
                CListExtCtrlAttributes& record = pList->GetRecord();
                for (int nColumn : {2, 3}) {
                  record.m_columnDecimals[nColumn] = 2;
                  record.m_columnThousands[nColumn] = 1;
                  record.m_columnFormats[nColumn] = "-1.1;2;";
                }
              }
          });
      ASSERT_NE(view, nullptr);
      view->GetParentFrame()->ShowWindow(SW_SHOW);
      view->GetParentFrame()->GetQWidget()->window()->show();
      AfxPumpMessages();
      auto* list = dynamic_cast<orlund::CVwListExtCtrlOb*>(Ob(*view, "PayList"));
      ASSERT_NE(list, nullptr);
      auto* listWnd = dynamic_cast<CListCtrl*>(list->GetCtrlWnd());
      ASSERT_TRUE(listWnd && listWnd->GetItemCount() == 1);
      listWnd->SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
      bool bRan = false;
      CModalResponder::ExpectDialog(IDD_ROW_EDIT, [&](CDialog& d) {
        bRan = true;
        auto& dialog = static_cast<CRowEditDlg&>(d);
        dialog.m_list.SetItemText(2, 2, c.salary);
        dialog.SendMessage(WM_COMMAND, IDC_ROW_EDIT_UPDATE);
      }, IDCANCEL);
      list->RerouteWndMsg(WM_KEYDOWN, VK_F2, 0);
      AfxPumpMessages();
      EXPECT_TRUE(bRan);
      EXPECT_EQ(Rows("SELECT HIRED, SALARY FROM " + T("PAY")), (Table{{"2020-01-15", "2345.75"}}));
      EXPECT_EQ(PendingMessageBoxes(), 0u);
      EXPECT_EQ(CModalResponder::Pending(), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, RegionalFormTest, ::testing::Values(Engine::Sqlite, Engine::Postgres), EngineName);

}  // namespace
}  // namespace enginetest
