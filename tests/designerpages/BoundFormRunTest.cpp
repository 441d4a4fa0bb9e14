// The designer's main road end to end: a new text box and a new combo box
// are bound in their attributes sheets (the column page's list, the value
// source page's kind and statement, driven through their controls), the
// form is saved, and the user program runs it: its search shows the bound
// column in the text box and the statement's values in the combo box.

#include <string>
#include <vector>

#include "designer/VwObs.h"
#include "formmodel/ComboBoxCtrl.h"
#include "formmodel/TextBoxCtrl.h"
#include "tests/designerpages/SearchInUserProgram.h"
#include "tests/vyrapp/DesignerFixture.h"
#include "ui/ListCtrl.h"
#include "ui/MessageLoop.h"
#include "ui/ModalResponder.h"
#include "ui/PropertySheet.h"

namespace boundformtest {

using designerpagestest::SearchInUserProgram;

using vyrviewtest::DesignerFixture;
using BoundFormRunTest = DesignerFixture;

constexpr int kColumnList = 10099;
constexpr int kSourceKind = 10043;
constexpr int kStatement = 10134;

CPropertySheet& SheetOf(CDialog& page) { return *dynamic_cast<CPropertySheet*>(page.GetParent()); }

// Picks the column page's row that names the column ("OWNER.TABLE.COLUMN").
void ChooseColumn(CPropertySheet& sheet, const char* column) {
  ASSERT_TRUE(sheet.SetActivePage(1));
  CPropertyPage* page = sheet.GetPage(1);
  ASSERT_NE(page->GetDlgItem(kColumnList), nullptr);
  const int count = int(page->SendDlgItemMessage(kColumnList, LVM_GETITEMCOUNT));
  int found = -1;
  for (int i = 0; i < count; ++i) {
    char text[256] = {};
    LVITEM item{};
    item.iSubItem = 0;
    item.pszText = text;
    item.cchTextMax = int(sizeof text);
    page->SendDlgItemMessage(kColumnList, LVM_GETITEMTEXT, WPARAM(i), reinterpret_cast<LPARAM>(&item));
    if (CString(text) == column) found = i;
  }
  ASSERT_GE(found, 0) << column << " is not listed";
  LVITEM state{};
  state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  state.state = LVIS_SELECTED | LVIS_FOCUSED;
  page->SendDlgItemMessage(kColumnList, LVM_SETITEMSTATE, WPARAM(found), reinterpret_cast<LPARAM>(&state));
}

std::string LineOf(const std::vector<std::string>& lines, const std::string& name) {
  for (const std::string& line : lines)
    if (line.rfind(name + "|", 0) == 0) return line;
  return std::string();
}

TEST_F(BoundFormRunTest, BoundTextBoxAndSelectComboRunInTheUserProgram) {
  CVyrView* view = Open("EMPFORM.vyr");
  ASSERT_NE(view, nullptr);
  auto* box = new vyr::CVwEdit;
  box->SetCtrl(new CTextBoxCtrl);
  box->SetRect(CRect(420, 250, 600, 272));
  box->SetCode("NewName", -1);
  box->GetCtrl()->SetControlID(view->TakeNextCtrlId());
  view->Add(box);
  auto* combo = new vyr::CVwCombo;
  combo->SetCtrl(new CComboBoxCtrl);
  combo->SetRect(CRect(420, 280, 600, 302));
  combo->SetCode("NewDept", -1);
  combo->GetCtrl()->SetControlID(view->TakeNextCtrlId());
  view->Add(combo);

  view->Select(box);
  CModalResponder::ExpectDialog(0, [](CDialog& general) {
    CPropertySheet& sheet = SheetOf(general);
    ChooseColumn(sheet, "HR.EMPLOYEE.NAME_EN");
    sheet.PressButton(PSBTN_OK);
  }, IDCANCEL);
  view->EditSelectionProperties();

  view->Select(combo);
  CModalResponder::ExpectDialog(0, [](CDialog& general) {
    CPropertySheet& sheet = SheetOf(general);
    ChooseColumn(sheet, "HR.EMPLOYEE.DEPTNO");
    ASSERT_TRUE(sheet.SetActivePage(2));
    CPropertyPage* source = sheet.GetPage(2);
    ASSERT_GE(source->SendDlgItemMessage(kSourceKind, CB_SELECTSTRING, WPARAM(-1),
                                         reinterpret_cast<LPARAM>("Select 陳述式")),
              0);
    HWND hKind = source->GetDlgItem(kSourceKind)->m_hWnd;
    source->SendMessage(WM_COMMAND, MAKEWPARAM(kSourceKind, CBN_SELCHANGE), reinterpret_cast<LPARAM>(hKind));
    source->SetDlgItemText(kStatement, "SELECT DEPTNAME_EN FROM HR.DEPARTMENT ORDER BY DEPTNO");
    sheet.PressButton(PSBTN_OK);
  }, IDCANCEL);
  view->EditSelectionProperties();
  EXPECT_EQ(CModalResponder::Pending(), 0);

  const std::string path = m_config->Dir() + "/bound.vyr";
  ASSERT_TRUE(view->GetDocument()->OnSaveDocument(path.c_str()));

  const std::vector<std::string> shown = SearchInUserProgram(path);
  ASSERT_FALSE(shown.empty());
  ASSERT_EQ(shown.front().rfind("failed", 0), std::string::npos) << shown.front();
  // The new box shows the row's English name, as the form's own box does.
  const std::string newName = LineOf(shown, "NewName");
  ASSERT_FALSE(newName.empty());
  std::string ownName;
  for (const std::string& line : shown)
    if (line != newName && line.find('|') != std::string::npos && line.substr(line.find('|')) == newName.substr(newName.find('|')))
      ownName = line;
  EXPECT_NE(newName, "NewName|") << "the search filled the bound box";
  EXPECT_FALSE(ownName.empty()) << "another box of the form shows the same value";
  // The combo box offers the statement's values.
  const std::string newDept = LineOf(shown, "NewDept");
  EXPECT_NE(newDept.find("|Executive Office"), std::string::npos) << newDept;
  EXPECT_NE(newDept.find("|Planning"), std::string::npos) << newDept;
}

}  // namespace boundformtest
