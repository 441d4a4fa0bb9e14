// Column formats set on a grid's format page act in the user program: a new
// grid with a SELECT statement gets its columns on the page, one column a
// heading and a number format, the form is saved, run and searched there,
// and the grid shows the heading and the formatted values. Also which
// controls offer the locked position.
#include <QProcess>

#include <sstream>
#include <string>
#include <vector>

#include "designer/VwListGridObs.h"
#include "designerpages/AttribFormatLCPg.h"
#include "formmodel/GridCtrl.h"
#include "formmodel/ListExtCtrl.h"
#include "formmodel/ListGridSettings.h"
#include "res/vyr/resource.h"
#include "tests/designerpages/SearchInUserProgram.h"
#include "tests/vyrapp/DesignerFixture.h"
#include "ui/ListCtrl.h"
#include "ui/ModalResponder.h"
#include "ui/PropertySheet.h"

namespace listformatruntest {

using vyrviewtest::DesignerFixture;
using ListFormatRunTest = DesignerFixture;

CPropertySheet& SheetOf(CDialog& page) { return *dynamic_cast<CPropertySheet*>(page.GetParent()); }

void Notify(CWnd& dlg, int nId, UINT nCode) {
  dlg.SendMessage(WM_COMMAND, MAKEWPARAM(nId, nCode), reinterpret_cast<LPARAM>(dlg.GetDlgItem(nId)->m_hWnd));
}

// The grids of the form as the user program shows them after a search.
std::vector<std::string> RunInUserProgram(const std::string& form) {
  return designerpagestest::RunUserProgramHelper("orlund_grid_show", {QString::fromStdString(form)});
}

std::vector<std::string> Split(const std::string& line) {
  std::vector<std::string> out;
  size_t at = 0;
  for (size_t bar; (bar = line.find('|', at)) != std::string::npos; at = bar + 1) out.push_back(line.substr(at, bar - at));
  out.push_back(line.substr(at));
  return out;
}

TEST_F(ListFormatRunTest, AGridColumnsHeadingAndNumberFormatShowInTheUserProgram) {
  CVyrView* view = Open("EMPFORM.vyr");
  ASSERT_NE(view, nullptr);
  auto* grid = new vyr::CVwGridCtrlOb;
  grid->SetCtrl(new CGridCtrl);
  grid->SetRect(CRect(20, 320, 420, 470));
  grid->SetCode("Salaries", -1);
  grid->GetCtrl()->SetControlID(view->TakeNextCtrlId());
  view->Add(grid);
  view->Select(grid);

  CModalResponder::ExpectDialog(0, [](CDialog& general) {
    CPropertySheet& sheet = SheetOf(general);
    ASSERT_TRUE(sheet.SetActivePage(2));
    CPropertyPage* source = sheet.GetPage(2);
    source->SetDlgItemText(IDC_VYR_SOURCE_STATEMENT, "SELECT EMPNO, LASTNAME, SALARY FROM HR.EMPLOYEE ORDER BY EMPNO");
    ASSERT_TRUE(sheet.SetActivePage(3));
    auto* format = dynamic_cast<vyr::CAttribFormatLCPg*>(sheet.GetActivePage());
    ASSERT_NE(format, nullptr);
    // Not described yet: the page says what it waits for, until Apply
    // describes the statement and the page shows its columns.
    EXPECT_TRUE(format->GetDlgItem(IDC_LCFMT_INFO)->IsWindowVisible());
    EXPECT_FALSE(format->m_list.IsWindowVisible());
    sheet.PressButton(PSBTN_APPLYNOW);
    EXPECT_FALSE(format->GetDlgItem(IDC_LCFMT_INFO)->IsWindowVisible());
    EXPECT_TRUE(format->m_list.IsWindowVisible());
    ASSERT_EQ(format->m_list.GetItemCount(), 3);
    EXPECT_EQ(format->m_list.GetItemText(2, 0), "SALARY");
    // (400 - 20) / 3
    EXPECT_EQ(format->m_list.GetItemText(2, 2), "126");
    CModalResponder::ExpectDialog(IDD_COLUMN_FORMAT, [](CDialog& d) {
      d.SetDlgItemText(IDC_COLFMT_HEADING, "月薪");
      d.SetDlgItemText(IDC_COLFMT_DECIMALS, "1");
      d.CheckDlgButton(IDC_COLFMT_THOUSANDS, BST_CHECKED);
      Notify(d, IDC_COLFMT_THOUSANDS, BN_CLICKED);
      d.CheckDlgButton(IDC_COLFMT_CURRENCY, BST_CHECKED);
      Notify(d, IDC_COLFMT_CURRENCY, BN_CLICKED);
      d.SetDlgItemText(IDC_COLFMT_SYMBOL, "$");
      d.SendDlgItemMessage(IDC_COLFMT_POSITION, CB_SETCURSEL, 0);
      d.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(d.GetDlgItem(IDOK)->m_hWnd));
    });
    SelectListItem(format->m_list, 2);
    Notify(*format, IDC_LCFMT_CHANGE, BN_CLICKED);
    EXPECT_EQ(format->m_list.GetItemText(2, 1), "月薪");
    sheet.PressButton(PSBTN_OK);
  }, IDCANCEL);
  view->EditSelectionProperties();
  EXPECT_EQ(CModalResponder::Pending(), 0);
  const CGridCtrlAttributes& record = dynamic_cast<CGridCtrl*>(grid->GetCtrl())->GetRecord();
  ASSERT_EQ(record.GetColumnCount(), 3);
  EXPECT_EQ(record.m_columnHeadings[2], "月薪");

  const std::string path = m_config->Dir() + "/salaries.vyr";
  ASSERT_TRUE(view->GetDocument()->OnSaveDocument(path.c_str()));
  const std::vector<std::string> shown = RunInUserProgram(path);
  ASSERT_FALSE(shown.empty());
  ASSERT_EQ(shown.front().rfind("failed", 0), std::string::npos) << shown.front();
  ASSERT_GE(shown.size(), 2u);
  EXPECT_EQ(shown[0], "Salaries|EMPNO|LASTNAME|月薪");
  // Every salary of the demo is in the thousands: symbol in front, a
  // separator, one decimal.
  for (size_t i = 1; i < shown.size(); ++i) {
    const std::vector<std::string> cells = Split(shown[i]);
    ASSERT_EQ(cells.size(), 4u) << shown[i];
    const std::string& salary = cells[3];
    EXPECT_EQ(salary.rfind("$", 0), 0u) << salary;
    EXPECT_NE(salary.find(','), std::string::npos) << salary;
    ASSERT_GE(salary.size(), 3u);
    EXPECT_EQ(salary[salary.size() - 2], '.') << salary;
    // The unformatted columns show the values as they are.
    EXPECT_EQ(cells[1].find(','), std::string::npos) << cells[1];
  }
}

// A grid copied and pasted in the designer comes with its statement and
// its columns; saved with the pasted grid alone, the form runs in the user
// program on either engine and the grid shows its columns and its rows.
class PastedGridRunTest : public DesignerFixture, public ::testing::WithParamInterface<vyrviewtest::Engine> {
protected:
  void SetUp() override {
    if (GetParam() == vyrviewtest::Engine::Postgres && !vyrviewtest::PostgresAvailable())
      GTEST_SKIP() << "ORLUND_PG_HOST is not set";
    DesignerFixture::SetUp();
  }
};

TEST_P(PastedGridRunTest, APastedGridShowsItsColumnsAndRowsInTheUserProgram) {
  vyrviewtest::DemoServer* server = OwnDemoServer(GetParam());
  ASSERT_NE(server, nullptr);
  CVyrView* view = Open("EMPFORM.vyr");
  ASSERT_NE(view, nullptr);
  const char* kStatement = "SELECT EMPNO, LASTNAME FROM HR.EMPLOYEE ORDER BY EMPNO";
  auto* grid = new vyr::CVwGridCtrlOb;
  grid->SetCtrl(new CGridCtrl);
  grid->SetRect(CRect(20, 320, 420, 470));
  grid->SetCode("Staff", -1);
  grid->GetCtrl()->SetControlID(view->TakeNextCtrlId());
  view->Add(grid);
  view->Select(grid);
  CModalResponder::ExpectDialog(0, [&](CDialog& general) {
    CPropertySheet& sheet = SheetOf(general);
    ASSERT_TRUE(sheet.SetActivePage(2));
    sheet.GetPage(2)->SetDlgItemText(IDC_VYR_SOURCE_STATEMENT, kStatement);
    ASSERT_TRUE(sheet.SetActivePage(3));
    sheet.PressButton(PSBTN_APPLYNOW);
    sheet.PressButton(PSBTN_OK);
  }, IDCANCEL);
  view->EditSelectionProperties();
  EXPECT_EQ(CModalResponder::Pending(), 0);
  ASSERT_EQ(dynamic_cast<CGridCtrl*>(grid->GetCtrl())->GetRecord().GetColumnCount(), 2);

  // Copied, pasted, and the original deleted: the pasted grid alone.
  ASSERT_TRUE(view->DoEditCopy());
  ASSERT_TRUE(view->DoEditPaste());
  auto* pasted = dynamic_cast<vyr::CVwGridCtrlOb*>(view->GetOb(view->GetObCount() - 1));
  ASSERT_NE(pasted, nullptr);
  ASSERT_NE(pasted, grid);
  view->Select(grid);
  ASSERT_TRUE(view->DoEditClear());
  ASSERT_EQ(view->GetObByCode("Staff"), nullptr);
  const CGridCtrlAttributes& record = dynamic_cast<CGridCtrl*>(pasted->GetCtrl())->GetRecord();
  ASSERT_EQ(record.GetColumnCount(), 2);
  ASSERT_EQ(record.m_valueSourceTexts.GetSize(), 1);
  EXPECT_EQ(record.m_valueSourceTexts[0], kStatement);

  const std::string path = m_config->Dir() + "/pasted.vyr";
  ASSERT_TRUE(view->GetDocument()->OnSaveDocument(path.c_str()));
  const std::vector<std::string> shown = RunInUserProgram(path);
  ASSERT_FALSE(shown.empty());
  ASSERT_EQ(shown.front().rfind("failed", 0), std::string::npos) << shown.front();
  const std::string code = pasted->GetCode().GetString();
  EXPECT_EQ(shown[0], code + "|EMPNO|LASTNAME");
  // The first rows as the engine gives them.
  std::vector<std::string> rows;
  std::istringstream lines(server->Query(kStatement));
  for (std::string line; std::getline(lines, line) && rows.size() < 3;) rows.push_back(line);
  ASSERT_EQ(rows.size(), 3u);
  ASSERT_EQ(shown.size(), 4u);
  for (size_t r = 0; r < rows.size(); ++r) EXPECT_EQ(shown[r + 1], code + "#" + std::to_string(r) + "|" + rows[r]);
}

INSTANTIATE_TEST_SUITE_P(Engines, PastedGridRunTest,
                         ::testing::Values(vyrviewtest::Engine::Sqlite, vyrviewtest::Engine::Postgres),
                         vyrviewtest::EngineName);

// The lock is offered for a list shown as a grid only; the page learns the
// control's width from its object.
TEST_F(ListFormatRunTest, TheLockIsOfferedForAListInGridViewOnly) {
  struct Case {
    const char* what;
    bool grid;
    int listStyle;
    bool offered;
  };
  const Case cases[] = {{"list in grid view", false, kListStyleGrid, true},
                        {"list in report view", false, kListStyleReport, false},
                        {"grid control", true, 0, false}};
  CVyrView* view = Open("EMPFORM.vyr");
  ASSERT_NE(view, nullptr);
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CCorvelOb* ob = nullptr;
    if (c.grid) {
      auto* grid = new vyr::CVwGridCtrlOb;
      grid->SetCtrl(new CGridCtrl);
      ob = grid;
    } else {
      auto* list = new vyr::CVwListExtCtrlOb;
      list->SetCtrl(new CListExtCtrl);
      list->m_settings.nListStyle = c.listStyle;
      ob = list;
    }
    ob->SetRect(CRect(20, 320, 300 + 10 * n, 420));
    ob->SetCode(("Lists" + std::to_string(n)).c_str(), -1);
    dynamic_cast<vyr::CVwCtrlHolder*>(ob)->GetCtrl()->SetControlID(view->TakeNextCtrlId());
    view->Add(ob);
    view->Select(ob);
    const int width = 280 + 10 * n++;
    CModalResponder::ExpectDialog(0, [&](CDialog& general) {
      CPropertySheet& sheet = SheetOf(general);
      vyr::CAttribFormatLCPg* format = nullptr;
      for (int i = 0; i < sheet.GetPageCount() && !format; ++i)
        format = dynamic_cast<vyr::CAttribFormatLCPg*>(sheet.GetPage(i));
      ASSERT_NE(format, nullptr);
      EXPECT_EQ(bool(format->m_bShowLocked), c.offered);
      EXPECT_EQ(format->m_nControlWidth, width);
      sheet.PressButton(PSBTN_CANCEL);
    }, IDCANCEL);
    view->EditSelectionProperties();
    EXPECT_EQ(CModalResponder::Pending(), 0);
  }
}

}  // namespace listformatruntest
