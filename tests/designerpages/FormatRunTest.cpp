// A number format chosen on a text box's value format page acts in the user
// program: a new text box bound to a DECIMAL column in the designer, with
// one decimal, thousands separators and a currency symbol in front, saved,
// run and searched there, shows the row's value so formatted.
#include <QRegularExpression>

#include <string>
#include <vector>

#include "designer/VwObs.h"
#include "designerpages/AttribColumnPg.h"
#include "designerpages/AttribFormatPg.h"
#include "formmodel/TextBoxCtrl.h"
#include "res/vyr/resource.h"
#include "tests/designerpages/SearchInUserProgram.h"
#include "tests/vyrapp/DesignerFixture.h"
#include "ui/ModalResponder.h"
#include "ui/PropertySheet.h"
#include "commonui/ListHelpers.h"

namespace formatruntest {

using designerpagestest::SearchInUserProgram;

using vyrviewtest::DesignerFixture;
using FormatRunTest = DesignerFixture;

CPropertySheet& SheetOf(CDialog& page) { return *dynamic_cast<CPropertySheet*>(page.GetParent()); }

void Tick(CWnd& page, int nId) {
  page.CheckDlgButton(nId, BST_CHECKED);
  page.SendMessage(WM_COMMAND, MAKEWPARAM(nId, BN_CLICKED), reinterpret_cast<LPARAM>(page.GetDlgItem(nId)->m_hWnd));
}

TEST_F(FormatRunTest, CurrencyWithThousandsShowsInTheUserProgram) {
  CVyrView* view = Open("EMPFORM.vyr");
  ASSERT_NE(view, nullptr);
  auto* box = new vyr::CVwEdit;
  box->SetCtrl(new CTextBoxCtrl);
  box->SetRect(CRect(420, 250, 600, 272));
  box->SetCode("NewSalary", -1);
  box->GetCtrl()->SetControlID(view->TakeNextCtrlId());
  view->Add(box);
  view->Select(box);

  CModalResponder::ExpectDialog(0, [](CDialog& general) {
    CPropertySheet& sheet = SheetOf(general);
    ASSERT_TRUE(sheet.SetActivePage(1));
    auto* column = dynamic_cast<vyr::CAttribColumnPg*>(sheet.GetPage(1));
    ASSERT_NE(column, nullptr);
    int found = -1;
    for (int i = 0; i < column->m_list.GetItemCount(); ++i)
      if (column->m_list.GetItemText(i, 0) == "HR.EMPLOYEE.SALARY") found = i;
    ASSERT_GE(found, 0);
    SelectListItem(column->m_list, found);
    ASSERT_TRUE(sheet.SetActivePage(2));
    auto* format = dynamic_cast<vyr::CAttribFormatPg*>(sheet.GetActivePage());
    ASSERT_NE(format, nullptr);
    CString decimals;
    format->GetDlgItemText(IDC_FMTPG_DECIMALS, decimals);
    CString info;
    format->GetDlgItemText(IDC_FMTPG_INFO, info);
    EXPECT_STREQ(decimals, "2") << "a DECIMAL(11,2) column; " << info.GetString() << " " << column->m_nTable << "," << column->m_nColumn;
    format->SetDlgItemText(IDC_FMTPG_DECIMALS, "1");
    format->CheckDlgButton(IDC_FMTPG_THOUSANDS, BST_UNCHECKED);
    Tick(*format, IDC_FMTPG_THOUSANDS);
    Tick(*format, IDC_FMTPG_CURRENCY);
    format->SetDlgItemText(IDC_FMTPG_SYMBOL_EDIT, "NT$");
    format->SendDlgItemMessage(IDC_FMTPG_POSITION, CB_SETCURSEL, 0);  // "#1.1"
    sheet.PressButton(PSBTN_OK);
  }, IDCANCEL);
  view->EditSelectionProperties();
  EXPECT_EQ(CModalResponder::Pending(), 0);

  const std::string path = m_config->Dir() + "/salary.vyr";
  ASSERT_TRUE(view->GetDocument()->OnSaveDocument(path.c_str()));
  const std::vector<std::string> shown = SearchInUserProgram(path);
  ASSERT_FALSE(shown.empty());
  ASSERT_EQ(shown.front().rfind("failed", 0), std::string::npos) << shown.front();

  // The form's own salary box shows the same row's value with its two
  // decimals; the new box shows it rounded to one, grouped, after the
  // symbol.
  std::string mine, own;
  const QRegularExpression plain(QStringLiteral("^[^|]+\\|([0-9,]+)\\.([0-9]{2})$"));
  for (const std::string& line : shown) {
    if (line.rfind("NewSalary|", 0) == 0)
      mine = line.substr(10);
    else if (plain.match(QString::fromStdString(line)).hasMatch())
      own = line.substr(line.find('|') + 1);
  }
  ASSERT_FALSE(own.empty()) << "the form's salary box shows a value";
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^NT\\$[0-9]{1,3}(,[0-9]{3})*\\.[0-9]$"))
                  .match(QString::fromStdString(mine))
                  .hasMatch())
      << mine;
  QString ownDigits = QString::fromStdString(own).remove(',');
  const double value = ownDigits.toDouble();
  QString expected = QString::number(value, 'f', 1);
  QString mineDigits = QString::fromStdString(mine).remove(QStringLiteral("NT$")).remove(',');
  EXPECT_EQ(mineDigits.toStdString(), expected.toStdString()) << own << " shown as " << mine;
}

}  // namespace formatruntest
