// The refresh moment chosen for a list in the designer acts in the user
// program: three combo boxes over the same SELECT, refreshed once, at each
// search and at each fetch, saved, run; a row added to the table after the
// form opened shows in a list at its moment and not before.
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "commonui/ListHelpers.h"
#include "designer/VwObs.h"
#include "designerpages/AttribColumnPg.h"
#include "designerpages/AttribComboSrcPg.h"
#include "designerpages/AttribRefreqPg.h"
#include "formmodel/ComboBoxCtrl.h"
#include "res/vyr/resource.h"
#include "tests/vyrapp/DesignerFixture.h"
#include "ui/ModalResponder.h"
#include "ui/PropertySheet.h"

namespace refreshruntest {

using vyrviewtest::DesignerFixture;
using RefreshRunTest = DesignerFixture;
using Lines = std::vector<std::string>;

CPropertySheet& SheetOf(CDialog& page) { return *dynamic_cast<CPropertySheet*>(page.GetParent()); }

template <class T>
int PageIndex(CPropertySheet& sheet) {
  for (int i = 0; i < sheet.GetPageCount(); ++i)
    if (dynamic_cast<T*>(sheet.GetPage(i))) return i;
  return -1;
}

// A radio button takes clicks on its mark and label only.
void ClickRadio(CWnd& parent, int nId) {
  QWidget* w = parent.GetDlgItem(nId)->GetQWidget();
  QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, QPoint(std::min(8, w->width() / 2), w->height() / 2));
  AfxPumpMessages();
}

// A new combo box on the form bound to the employee's department, offering
// the departments' English names, refreshed at the moment of the radio
// button.
void AddDepartmentCombo(CVyrView& view, const char* name, int top, int nRefreshButton) {
  auto* combo = new vyr::CVwCombo;
  combo->SetCtrl(new CComboBoxCtrl);
  combo->SetRect(CRect(420, top, 600, top + 22));
  combo->SetCode(name, -1);
  combo->GetCtrl()->SetControlID(view.TakeNextCtrlId());
  view.Add(combo);
  view.Select(combo);
  CModalResponder::ExpectDialog(0, [nRefreshButton](CDialog& general) {
    CPropertySheet& sheet = SheetOf(general);
    ASSERT_TRUE(sheet.SetActivePage(1));
    auto* column = dynamic_cast<vyr::CAttribColumnPg*>(sheet.GetPage(1));
    ASSERT_NE(column, nullptr);
    int found = -1;
    for (int i = 0; i < column->m_list.GetItemCount(); ++i)
      if (column->m_list.GetItemText(i, 0) == "HR.EMPLOYEE.DEPTNO") found = i;
    ASSERT_GE(found, 0);
    SelectListItem(column->m_list, found);

    ASSERT_TRUE(sheet.SetActivePage(PageIndex<vyr::CAttribComboSrcPg>(sheet)));
    CPropertyPage* source = sheet.GetActivePage();
    ASSERT_GE(source->SendDlgItemMessage(IDC_VYR_SOURCE_KIND, CB_SELECTSTRING, WPARAM(-1),
                                         reinterpret_cast<LPARAM>("Select 陳述式")),
              0);
    source->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_VYR_SOURCE_KIND, CBN_SELCHANGE),
                        reinterpret_cast<LPARAM>(source->GetDlgItem(IDC_VYR_SOURCE_KIND)->m_hWnd));
    source->SetDlgItemText(IDC_VYR_SOURCE_STATEMENT, "SELECT DEPTNAME_EN FROM HR.DEPARTMENT ORDER BY DEPTNO");

    ASSERT_TRUE(sheet.SetActivePage(PageIndex<vyr::CAttribRefreqPg>(sheet)));
    ClickRadio(*sheet.GetActivePage(), nRefreshButton);
    sheet.PressButton(PSBTN_OK);
  }, IDCANCEL);
  view.EditSelectionProperties();
}

// The user program's controls after each "show" step, a block of lines
// each.
std::vector<Lines> RunSteps(const std::string& form, const std::string& dataDir, const QStringList& steps,
                            std::string& error) {
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("ORLUND_DATA_DIR"), QString::fromStdString(dataDir));
  // A configuration of its own too: the suite's names the shared demo's
  // folder as the server's, which the run must not write to.
  const std::string config = dataDir + "-config";
  std::filesystem::create_directories(config);
  env.insert(QStringLiteral("ORLUND_CONFIG_DIR"), QString::fromStdString(config));
  p.setProcessEnvironment(env);
  p.start(QStringLiteral(ORLUND_BINARY_DIR "/tests/designerpages/orlund_form_search"),
          QStringList{QString::fromStdString(form)} + steps);
  std::vector<Lines> blocks(1);
  if (!p.waitForFinished(120000) || p.exitCode() != 0) {
    error = "exit " + std::to_string(p.exitCode()) + ": " + p.readAllStandardError().toStdString();
    return {};
  }
  for (const QByteArray& line : p.readAllStandardOutput().split('\n')) {
    if (line == "--")
      blocks.emplace_back();
    else if (!line.isEmpty())
      blocks.back().push_back(line.toStdString());
  }
  blocks.pop_back();
  return blocks;
}

bool Offers(const Lines& block, const std::string& name, const std::string& item) {
  for (const std::string& line : block)
    if (line.rfind(name + "|", 0) == 0) return line.find("|" + item) != std::string::npos;
  return false;
}

TEST_F(RefreshRunTest, AListShowsNewRowsAtItsRefreshMoment) {
  CVyrView* view = Open("EMPFORM.vyr");
  ASSERT_NE(view, nullptr);
  AddDepartmentCombo(*view, "AtOpen", 250, IDC_ATTRIB_REFRESH_ONCE);
  AddDepartmentCombo(*view, "AtSearch", 280, IDC_ATTRIB_REFRESH_SEARCH);
  AddDepartmentCombo(*view, "AtFetch", 310, IDC_ATTRIB_REFRESH_FETCH);
  EXPECT_EQ(CModalResponder::Pending(), 0);
  const std::string form = m_config->Dir() + "/refresh.vyr";
  ASSERT_TRUE(view->GetDocument()->OnSaveDocument(form.c_str()));

  // The demo's data is shared by the suite: the user program writes to a
  // copy of its own.
  const std::string data = m_config->Dir() + "/data";
  std::filesystem::copy(DataDir(), data, std::filesystem::copy_options::recursive);
  std::string error;
  const std::vector<Lines> shown =
      RunSteps(form, data,
               {"show", "sql:INSERT INTO HR.DEPARTMENT VALUES ('Z99', '新部門', 'Zeta Lab', NULL, NULL)", "show",
                "next", "show", "search", "show"},
               error);
  ASSERT_EQ(shown.size(), 4u) << error;
  const struct {
    const char* moment;
    bool afterInsert, afterFetch, afterSearch;
  } lists[] = {
      {"AtOpen", false, false, false},
      {"AtSearch", false, false, true},
      {"AtFetch", false, true, true},
  };
  for (const auto& l : lists) {
    SCOPED_TRACE(l.moment);
    EXPECT_TRUE(Offers(shown[0], l.moment, "Executive Office")) << "the list was loaded when the form opened";
    EXPECT_FALSE(Offers(shown[0], l.moment, "Zeta Lab"));
    EXPECT_EQ(Offers(shown[1], l.moment, "Zeta Lab"), l.afterInsert) << "right after the insert";
    EXPECT_EQ(Offers(shown[2], l.moment, "Zeta Lab"), l.afterFetch) << "after the next row";
    EXPECT_EQ(Offers(shown[3], l.moment, "Zeta Lab"), l.afterSearch) << "after the next search";
  }
}

}  // namespace refreshruntest
