// The open-form action's dialogs on the demo (SQLite): the designer started
// on the department form, linked to a form file with a text box, a list of
// one result column and a list of three, and to the demo's forms in the
// DEMO server's catalog. Links are made through the link and column
// dialogs, dropped when the form named changes, checked against the opened
// form when the dialog is shown; the open-form child page shows what the
// advanced page holds, with the forms' display names.
#include <QProcess>
#include <QTest>
#include <QTreeWidget>
#include <QWidget>

#include <algorithm>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "../vyrapp/DesignerFixture.h"
#include "designer/VwObs.h"
#include "designerpages/AttribAdvBtnPg.h"
#include "designerpages/AttribBtnAdvOpenFormPg.h"
#include "designerpages/ControlSheets.h"
#include "designerpages/LinkControlsDlg.h"
#include "designerpages/OpenFormDlg.h"
#include "designerpages/OpenFormTarget.h"
#include "designerpages/SelectColumnDlg.h"
#include "formmodel/ActionBtnAttributes.h"
#include "formmodel/ActionBtnCtrl.h"
#include "formmodel/FormObjectCtrl.h"
#include "res/vyr/resource.h"
#include "ui/ModalResponder.h"

namespace openform_test {

using namespace vyrviewtest;
using namespace vyr;
using Texts = std::vector<std::string>;

// A form beside the demo's: the project number in a text box, the
// departments in a list of one result column, the projects in a list of
// three, and a grid, which is never offered for links.
constexpr const char* kLinkTarget = R"(server DEMO
form HR LINKTGT "鏈結目標" 460 400
table HR.PROJECT primary PROJNO:CHAR(6) PROJNAME:VARCHAR(60) DEPTNO:CHAR(3)
edit   16  16  80 22 PROJECT.PROJNO
name PROJNO
list   16  48 300 90 DEPTNO=部門
select "SELECT DEPTNO FROM HR.DEPARTMENT ORDER BY DEPTNO"
name DEPTS
list   16 146 300 90 PROJNO=編號 PROJNAME=名稱 DEPTNO=部門
select "SELECT PROJNO, PROJNAME, DEPTNO FROM HR.PROJECT ORDER BY PROJNO"
name PROJECTS
grid   16 244 300 90 PROJNO=編號
select "SELECT PROJNO FROM HR.PROJECT"
)";

std::string Str(const CString& s) { return s.GetString(); }

Texts Of(const CStringArray& a) {
  Texts out;
  for (const CString& s : a) out.push_back(s.GetString());
  return out;
}

std::string Caption(UINT nId) {
  CString s;
  s.LoadString(nId);
  return s.GetString();
}

Texts Rows(CListCtrl& list, int nColumn = 0) {
  Texts out;
  for (int i = 0; i < list.GetItemCount(); ++i) out.push_back(Str(list.GetItemText(i, nColumn)));
  return out;
}

Texts Items(CListBox& list) {
  Texts out;
  for (int i = 0; i < list.GetCount(); ++i) {
    CString s;
    list.GetText(i, s);
    out.push_back(s.GetString());
  }
  return out;
}

void Press(CWnd& parent, int nId) {
  QWidget* w = parent.GetDlgItem(nId)->GetQWidget();
  QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, w->rect().center());
  AfxPumpMessages();
}

// A click on the row of a report list.
void ClickRow(CListCtrl& list, int nRow) {
  auto* view = qobject_cast<QAbstractItemView*>(list.GetQWidget());
  ASSERT_NE(view, nullptr);
  CRect rc;
  list.GetItemRect(nRow, &rc, LVIR_BOUNDS);
  const QPoint at = QPoint(rc.left + 10, rc.CenterPoint().y) + view->contentsRect().topLeft() -
                    view->viewport()->geometry().topLeft();
  QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
  AfxPumpMessages();
}

int RowNamed(CListCtrl& list, const std::string& name) {
  for (int i = 0; i < list.GetItemCount(); ++i)
    if (Str(list.GetItemText(i, 0)) == name) return i;
  return -1;
}

// Types at the end of the field's text, as the developer who clicks there does.
void TypeInto(CWnd& parent, int nId, const char* text) {
  CWnd* pEdit = parent.GetDlgItem(nId);
  pEdit->SetFocus();
  QTest::keyClick(pEdit->GetQWidget(), Qt::Key_End);
  for (QChar ch : QString::fromUtf8(text))
    QTest::sendKeyEvent(QTest::Click, pEdit->GetQWidget(), Qt::Key_A, QString(ch), Qt::NoModifier);
  AfxPumpMessages();
}

// Chooses a location as the developer does in the drop-down list.
void ChooseLocation(COpenFormDlg& dlg, int nLocation) {
  dlg.m_wndLocation.SetCurSel(nLocation);
  dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_OPENFORM_LOCATION, CBN_SELCHANGE),
                  reinterpret_cast<LPARAM>(dlg.m_wndLocation.m_hWnd));
  AfxPumpMessages();
}

void Shot(CWnd& wnd, const char* name) {
  AfxPumpMessages();
  wnd.GetQWidget()->window()->grab().save(QString::fromUtf8((std::string("/tmp/openform-") + name + ".png").c_str()));
}

class OpenFormTest : public DesignerFixture {
protected:
  void SetUp() override {
    DesignerFixture::SetUp();
    if (HasFatalFailure()) return;
    MakeLinkTarget();
    if (HasFatalFailure()) return;
    CVyrView* pView = Open("DEPTEMP.vyr");
    ASSERT_NE(pView, nullptr);
    m_caller = pView->GetDocument();
    ASSERT_NE(m_caller, nullptr);
  }

  // The target form, made once by the form-building tool beside the demo's
  // forms.
  static void MakeLinkTarget() {
    if (!s_target.empty()) return;
    const fs::path dir = fs::path(DataDir()) / "linkforms";
    fs::create_directories(dir);
    const fs::path description = dir / "LINKTGT.form";
    std::ofstream(description) << kLinkTarget;
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral(ORLUND_BINARY_DIR "/tools/formbuild/formbuild"),
            {QStringLiteral("--out"), QString::fromStdString(dir.string()), QString::fromStdString(description.string())});
    p.waitForFinished(120000);
    ASSERT_EQ(p.exitCode(), 0) << p.readAll().toStdString();
    s_target = (dir / "LINKTGT.vyr").string();
  }

  // Runs the open-form dialog; act works on it while it is shown and the
  // dialog ends with nResult when act leaves it open.
  INT_PTR Run(COpenFormDlg& dlg, const std::function<void(COpenFormDlg&)>& act, int nResult = IDCANCEL) {
    dlg.m_pDoc = m_caller;
    CModalResponder::ExpectDialog(IDD_OPEN_FORM, [&](CDialog& d) { act(static_cast<COpenFormDlg&>(d)); }, nResult);
    return dlg.DoModal();
  }

  // Adds a link through the link dialog: the calling form's control, the
  // opened form's, and the column picked for it when it has several
  // (nColumn from 0, -1: none asked).
  void AddLink(COpenFormDlg& dlg, const std::string& source, const std::string& target, int nColumn = -1,
               const std::function<void(CLinkControlsDlg&)>& inspect = nullptr) {
    CModalResponder::ExpectDialog(IDD_LINK_CONTROLS, [&](CDialog& d) {
      auto& link = static_cast<CLinkControlsDlg&>(d);
      EXPECT_FALSE(link.GetDlgItem(IDOK)->IsWindowEnabled());
      const int nSource = RowNamed(link.m_sourceList, source);
      // An empty name takes the first row.
      const int nTarget = target.empty() ? 0 : RowNamed(link.m_targetList, target);
      ASSERT_GE(nSource, 0) << source;
      ASSERT_GE(nTarget, 0) << target;
      ClickRow(link.m_sourceList, nSource);
      EXPECT_FALSE(link.GetDlgItem(IDOK)->IsWindowEnabled());
      if (nColumn >= 0)
        CModalResponder::ExpectDialog(IDD_VYR_SELECT_COLUMN, [nColumn](CDialog& c) {
          auto& column = static_cast<CSelectColumnDlg&>(c);
          column.m_wndList.SetCurSel(nColumn);
          column.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_VYR_SELECT_COLUMN_LIST, LBN_SELCHANGE),
                             reinterpret_cast<LPARAM>(column.m_wndList.m_hWnd));
          Press(column, IDOK);
        });
      ClickRow(link.m_targetList, nTarget);
      EXPECT_TRUE(link.GetDlgItem(IDOK)->IsWindowEnabled());
      if (inspect) inspect(link);
      Press(link, IDOK);
    });
    Press(dlg, IDC_OPENFORM_ADD);
  }

  CVyrDoc* m_caller = nullptr;
  static inline std::string s_target;
};

// ---- links made in the dialog ----

TEST_F(OpenFormTest, LinkDialogOffersBoundControlsAndListsWithTheirColumns) {
  COpenFormDlg dlg;
  dlg.m_bServerForm = FALSE;
  dlg.m_strForm = s_target.c_str();
  Run(dlg, [&](COpenFormDlg& d) {
    AddLink(d, "DEPTNO", "PROJNO", -1, [](CLinkControlsDlg& link) {
      // Text boxes bound to a column and lists of a SELECT; the grid is
      // never offered, and a list box shows its first column.
      EXPECT_EQ(Rows(link.m_targetList), (Texts{"PROJNO", "DEPTS", "PROJECTS"}));
      EXPECT_EQ(Rows(link.m_targetList, 1), (Texts{"PROJNO", "DEPTNO", "PROJNO"}));
      EXPECT_EQ(Rows(link.m_sourceList, 1).size(), Rows(link.m_sourceList).size());
      EXPECT_GE(RowNamed(link.m_sourceList, "DEPTNO"), 0);
      EXPECT_EQ(Str(link.m_strSourceName), "DEPTEMP");
      EXPECT_EQ(Str(link.m_strTargetName), "LINKTGT");
      Shot(link, "link-controls");
    });
  });
}

TEST_F(OpenFormTest, LinksAreStoredWithTheColumnOnlyWhenTheControlHasSeveral) {
  const struct {
    const char* target;
    int column;  // picked in the column dialog, -1: none asked
    const char* stored;
  } cases[] = {
      {"PROJNO", -1, "PROJNO"},
      {"DEPTS", -1, "DEPTS"},
      {"PROJECTS", 1, "PROJECTS.PROJNAME"},
      {"PROJECTS", 2, "PROJECTS.DEPTNO"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.target + std::string(" ") + std::to_string(c.column));
    COpenFormDlg dlg;
    dlg.m_bServerForm = FALSE;
    dlg.m_strForm = s_target.c_str();
    const INT_PTR nResult = Run(dlg, [&](COpenFormDlg& d) {
      AddLink(d, "DEPTNO", c.target, c.column, [&](CLinkControlsDlg& link) {
        // The row shows the column chosen for it.
        if (c.column >= 0) {
          EXPECT_EQ(Str(link.m_targetList.GetItemText(RowNamed(link.m_targetList, c.target), 1)),
                    std::string(c.stored).substr(std::string(c.stored).find('.') + 1));
        }
      });
      // A row added here has a blank after the arrow.
      EXPECT_EQ(Rows(d.m_wndLinks), (Texts{"DEPTEMP.DEPTNO<-> LINKTGT." + std::string(c.stored)}));
      EXPECT_TRUE(d.GetDlgItem(IDOK)->IsWindowEnabled());
      Press(d, IDOK);
    });
    EXPECT_EQ(nResult, IDOK);
    EXPECT_EQ(Of(dlg.m_params), (Texts{"DEPTNO"}));
    EXPECT_EQ(Of(dlg.m_linked), (Texts{c.stored}));
    EXPECT_EQ(Str(dlg.m_strForm), s_target);
    EXPECT_FALSE(dlg.m_bServerForm);
  }
}

TEST_F(OpenFormTest, ShownAgainTheLinksReadWithoutTheBlankAndUnmatchedOnesGo) {
  COpenFormDlg dlg;
  dlg.m_bServerForm = FALSE;
  dlg.m_strForm = s_target.c_str();
  for (const char* s : {"DEPTNO", "DEPTNO", "DEPTNO", "DEPTNO"}) dlg.m_params.Add(s);
  for (const char* s : {"PROJNO", "PROJECTS.NOSUCH", "GONE", "PROJECTS.PROJNAME"}) dlg.m_linked.Add(s);
  ExpectMessageBox(IDOK, "找不到鏈結的控制項 PROJECTS.NOSUCH。");
  ExpectMessageBox(IDOK, "找不到鏈結的控制項 GONE。");
  Run(dlg, [&](COpenFormDlg& d) {
    EXPECT_EQ(Rows(d.m_wndLinks), (Texts{"DEPTEMP.DEPTNO<->LINKTGT.PROJNO", "DEPTEMP.DEPTNO<->LINKTGT.PROJECTS.PROJNAME"}));
    EXPECT_FALSE(d.GetDlgItem(IDC_OPENFORM_DELETE)->IsWindowEnabled());
    d.m_wndLinks.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    AfxPumpMessages();
    EXPECT_TRUE(d.GetDlgItem(IDC_OPENFORM_DELETE)->IsWindowEnabled());
    Shot(d, "dialog");
    Press(d, IDC_OPENFORM_DELETE);
    EXPECT_EQ(Rows(d.m_wndLinks), (Texts{"DEPTEMP.DEPTNO<->LINKTGT.PROJECTS.PROJNAME"}));
    Press(d, IDOK);
  });
  EXPECT_EQ(Of(dlg.m_params), (Texts{"DEPTNO"}));
  EXPECT_EQ(Of(dlg.m_linked), (Texts{"PROJECTS.PROJNAME"}));
}

// ---- the form named changes ----

TEST_F(OpenFormTest, TypingIntoTheFormEditDropsEveryLinkAndTheSameLocationKeepsThem) {
  COpenFormDlg dlg;
  dlg.m_bServerForm = FALSE;
  dlg.m_strForm = s_target.c_str();
  dlg.m_params.Add("DEPTNO");
  dlg.m_linked.Add("PROJNO");
  Run(dlg, [&](COpenFormDlg& d) {
    ASSERT_EQ(d.m_wndLinks.GetItemCount(), 1);
    EXPECT_NE(d.m_pTargetDoc, nullptr);
    ChooseLocation(d, 0);
    EXPECT_EQ(d.m_wndLinks.GetItemCount(), 1);
    EXPECT_EQ(d.m_params.GetSize(), 1);
    TypeInto(d, IDC_OPENFORM_FORM, "x");
    EXPECT_EQ(d.m_wndLinks.GetItemCount(), 0);
    EXPECT_EQ(d.m_params.GetSize(), 0);
    EXPECT_EQ(d.m_linked.GetSize(), 0);
    EXPECT_EQ(d.m_pTargetDoc, nullptr);
    // OK loads the form named, which is reported missing.
    ExpectMessageBox(IDOK, "LINKTGT.vyrx");
    Press(d, IDOK);
  });
  // The form typed no longer opens; what was typed is kept all the same.
  EXPECT_TRUE(dlg.m_params.IsEmpty());
  EXPECT_EQ(Str(dlg.m_strForm), s_target + "x");
}

TEST_F(OpenFormTest, ChangingTheLocationAsksBeforeTheLinksGo) {
  for (const int answer : {IDNO, IDYES}) {
    SCOPED_TRACE(answer == IDYES ? "yes" : "no");
    COpenFormDlg dlg;
    dlg.m_bServerForm = FALSE;
    dlg.m_strForm = s_target.c_str();
    dlg.m_params.Add("DEPTNO");
    dlg.m_linked.Add("PROJNO");
    ExpectMessageBox(answer, "將刪除定義的鏈結。");
    Run(dlg, [&](COpenFormDlg& d) {
      ChooseLocation(d, 1);
      if (answer == IDNO) {
        EXPECT_EQ(d.m_wndLocation.GetCurSel(), 0);
        EXPECT_EQ(d.m_wndLinks.GetItemCount(), 1);
        CString s;
        d.GetDlgItemText(IDC_OPENFORM_FORM, s);
        EXPECT_EQ(Str(s), s_target);
      } else {
        EXPECT_EQ(d.m_wndLinks.GetItemCount(), 0);
        CString s;
        d.GetDlgItemText(IDC_OPENFORM_FORM, s);
        EXPECT_TRUE(s.IsEmpty());
        // Nothing named: neither a link nor OK.
        EXPECT_FALSE(d.GetDlgItem(IDOK)->IsWindowEnabled());
        EXPECT_FALSE(d.GetDlgItem(IDC_OPENFORM_ADD)->IsWindowEnabled());
        // Without links, going back asks nothing.
        ChooseLocation(d, 0);
        EXPECT_EQ(d.m_wndLocation.GetCurSel(), 0);
        ChooseLocation(d, 1);
      }
    });
  }
}

// ---- forms on the server ----

TEST_F(OpenFormTest, AServerFormIsLinkedAndStoredUnderItsCatalogName) {
  COpenFormDlg dlg;
  dlg.m_bServerForm = TRUE;
  // Typed as the developer may type it: the dialog shows its normal form.
  dlg.m_strForm = "DEMO: \"HR\".\"PROJLIST\"";
  std::string list;
  const INT_PTR nResult = Run(dlg, [&](COpenFormDlg& d) {
    CString s;
    d.GetDlgItemText(IDC_OPENFORM_FORM, s);
    EXPECT_EQ(Str(s), "DEMO: HR.PROJLIST");
    EXPECT_EQ(d.m_wndLocation.GetCurSel(), 1);
    // The list's SELECT is described on the server: its second column.
    AddLink(d, "DEPTNO", "", 1, [&](CLinkControlsDlg& link) {
      EXPECT_EQ(link.m_targetList.GetItemCount(), 1);
      list = Str(link.m_targetList.GetItemText(0, 0));
      EXPECT_EQ(Str(link.m_strTargetName), "HR.PROJLIST");
    });
    EXPECT_EQ(Rows(d.m_wndLinks), (Texts{"DEPTEMP.DEPTNO<-> HR.PROJLIST." + list + ".PROJNO"}));
    Press(d, IDOK);
  });
  EXPECT_EQ(nResult, IDOK);
  EXPECT_TRUE(dlg.m_bServerForm);
  EXPECT_EQ(Str(dlg.m_strForm), "DEMO: HR.PROJLIST");
  EXPECT_EQ(Of(dlg.m_params), (Texts{"DEPTNO"}));
  EXPECT_EQ(Of(dlg.m_linked), (Texts{list + ".PROJNO"}));
}

TEST_F(OpenFormTest, AFormOfAnUnknownServerIsOpenedThroughTheCallingFormsServerOnYes) {
  for (const int answer : {IDNO, IDYES}) {
    SCOPED_TRACE(answer == IDYES ? "yes" : "no");
    COpenFormDlg dlg;
    dlg.m_bServerForm = TRUE;
    dlg.m_strForm = "NOSUCH: HR.EMPFORM";
    ExpectMessageBox(answer, "沒有定義此表單的指定伺服器 NOSUCH");
    std::string first;
    const INT_PTR nResult = Run(dlg, [&](COpenFormDlg& d) {
      CString s;
      d.GetDlgItemText(IDC_OPENFORM_FORM, s);
      if (answer == IDNO) {
        EXPECT_EQ(Str(s), "NOSUCH: HR.EMPFORM");
        EXPECT_EQ(d.m_pTargetDoc, nullptr);
        // No form, no link: Add asks again and stops.
        ExpectMessageBox(IDNO, "NOSUCH");
        Press(d, IDC_OPENFORM_ADD);
        EXPECT_EQ(d.m_wndLinks.GetItemCount(), 0);
        return;
      }
      EXPECT_EQ(Str(s), "DEMO: HR.EMPFORM");
      ASSERT_NE(d.m_pTargetDoc, nullptr);
      AddLink(d, "DEPTNO", "", -1, [&](CLinkControlsDlg& link) { first = Str(link.m_targetList.GetItemText(0, 0)); });
      EXPECT_EQ(Rows(d.m_wndLinks), (Texts{"DEPTEMP.DEPTNO<-> HR.EMPFORM." + first}));
      Press(d, IDOK);
    });
    if (answer == IDNO) {
      EXPECT_EQ(nResult, IDCANCEL);
      continue;
    }
    EXPECT_EQ(nResult, IDOK);
    EXPECT_EQ(Str(dlg.m_strForm), "DEMO: HR.EMPFORM");
    EXPECT_EQ(Of(dlg.m_linked), (Texts{first}));
  }
}

// ---- the action run in the user program ----

// The lines of one block ("--- title") of the runner's output.
Texts Block(const Texts& lines, const std::string& title) {
  Texts out;
  bool in = false;
  for (const std::string& line : lines) {
    if (line.rfind("--- ", 0) == 0) {
      in = line == "--- " + title;
      continue;
    }
    if (in) out.push_back(line);
  }
  return out;
}

std::string ValueOf(const Texts& block, const std::string& name) {
  for (const std::string& line : block)
    if (line.rfind(name + "|", 0) == 0) return line.substr(name.size() + 1);
  return "(none)";
}

TEST_F(OpenFormTest, AnActionSetHereOpensTheEmployeeFormOnTheDepartmentsRowInTheUserProgram) {
  // The department form's last button opens the employee form of the
  // catalog, its department linked to the department shown: one searched
  // for, so that the employee shown is not merely the first one.
  CCorvelOb* pButton = nullptr;
  for (INT_PTR i = 0; i < m_caller->GetObCount(); ++i)
    if (dynamic_cast<vyr::CVwBtn*>(m_caller->GetOb(i))) pButton = m_caller->GetOb(i);
  ASSERT_NE(pButton, nullptr);
  auto* pCtrl = dynamic_cast<CActionBtnCtrl*>(GetObjectCtrl(pButton));
  ASSERT_NE(pCtrl, nullptr);

  COpenFormDlg dlg;
  dlg.m_bServerForm = TRUE;
  dlg.m_strForm = "DEMO: HR.EMPFORM";
  std::string combo;
  ASSERT_EQ(Run(dlg, [&](COpenFormDlg& d) {
              CModalResponder::ExpectDialog(IDD_LINK_CONTROLS, [&](CDialog& l) {
                auto& link = static_cast<CLinkControlsDlg&>(l);
                // The employee's department: the one control on that column.
                int nRow = -1;
                for (int i = 0; i < link.m_targetList.GetItemCount(); ++i)
                  if (Str(link.m_targetList.GetItemText(i, 1)) == "DEPTNO") nRow = i;
                ASSERT_GE(nRow, 0);
                combo = Str(link.m_targetList.GetItemText(nRow, 0));
                ClickRow(link.m_sourceList, RowNamed(link.m_sourceList, "DEPTNO"));
                ClickRow(link.m_targetList, nRow);
                Press(link, IDOK);
              });
              Press(d, IDC_OPENFORM_ADD);
              Press(d, IDOK);
            }),
            IDOK);
  CActionBtnActionFields action;
  action.m_strAction = Caption(33188).c_str();
  CActionBtnAdvancedFields advanced;
  advanced.m_strFormPath = dlg.m_strForm;
  advanced.m_bServerForm = dlg.m_bServerForm;
  advanced.m_bCloseCurrent = dlg.m_bCloseCurrent;
  advanced.m_bRefreshOnLinkChange = dlg.m_bRefreshOnLinkChange;
  advanced.m_bOverlapped = dlg.m_bOverlapped;
  advanced.m_bFindLinkedRows = dlg.m_bFindLinkedRows;
  advanced.m_bUseDefaultFormPath = dlg.m_bUseDefaultFormPath;
  advanced.m_params.Copy(dlg.m_params);
  advanced.m_linked.Copy(dlg.m_linked);
  pCtrl->GetRecord().ReadPages(action, advanced);
  const std::string saved = (fs::path(DataDir()) / "linkforms" / "DEPTLINK.vyr").string();
  ASSERT_TRUE(m_caller->OnSaveDocument(saved.c_str()));

  QProcess p;
  p.start(QStringLiteral(ORLUND_BINARY_DIR "/tests/designerpages/orlund_open_form_run"),
          {QString::fromStdString(saved), QStringLiteral("DEPTNO=D01"), QString(pButton->GetCode().GetString())});
  ASSERT_TRUE(p.waitForFinished(120000));
  ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
  Texts lines;
  for (const QByteArray& line : p.readAllStandardOutput().split('\n'))
    if (!line.isEmpty()) lines.push_back(line.toStdString());
  const std::string department = ValueOf(Block(lines, "calling"), "DEPTNO");
  ASSERT_EQ(department, "D01");
  const Texts opened = Block(lines, "opened");
  ASSERT_FALSE(opened.empty()) << "no form opened";
  EXPECT_EQ(ValueOf(opened, combo).rfind(department, 0), 0u) << ValueOf(opened, combo);
}

// The button's own sheet: the advanced page shows the open-form child, whose
// Change edits the page's fields, and the sheet's Cancel leaves the
// button's record as it was.
TEST_F(OpenFormTest, TheButtonsSheetShowsTheChildAndCancelKeepsTheRecord) {
  CCorvelOb* pButton = nullptr;
  for (INT_PTR i = 0; i < m_caller->GetObCount(); ++i)
    if (dynamic_cast<vyr::CVwBtn*>(m_caller->GetOb(i))) pButton = m_caller->GetOb(i);
  ASSERT_NE(pButton, nullptr);
  auto* pCtrl = dynamic_cast<CActionBtnCtrl*>(GetObjectCtrl(pButton));
  ASSERT_NE(pCtrl, nullptr);
  CActionBtnAttributes& record = pCtrl->GetRecord();
  record.m_strAction = Caption(33188).c_str();
  record.m_strFormPath = s_target.c_str();
  record.m_bServerForm = FALSE;
  record.m_params.RemoveAll();
  record.m_secondList.RemoveAll();
  record.m_params.Add("DEPTNO");
  record.m_secondList.Add("DEPTS");
  CActionBtnAttributes before(record);

  auto sheet = MakeControlSheet(*pCtrl, *m_caller);
  auto* pAdvanced = sheet->Page<CAttribAdvBtnPg>();
  ASSERT_NE(pAdvanced, nullptr);
  CModalResponder::ExpectDialog(IDD_ATTRIB_NAME, [&](CDialog& first) {
    auto& frame = *dynamic_cast<CPropertySheet*>(first.GetParent());
    ASSERT_TRUE(frame.SetActivePage(pAdvanced));
    AfxPumpMessages();
    CAttribBtnAdvOpenFormPg& child = *pAdvanced->m_pOpenForm;
    ASSERT_TRUE(child.IsWindowVisible());
    EXPECT_EQ(Rows(child.m_wndLinks), (Texts{"DEPTEMP.DEPTNO<->LINKTGT.DEPTS"}));
    frame.GetQWidget()->window()->grab().save("/tmp/openform-sheet.png");
    CModalResponder::ExpectDialog(IDD_OPEN_FORM, [&](CDialog& d) {
      AddLink(static_cast<COpenFormDlg&>(d), "DEPTNO", "PROJNO");
      Press(d, IDOK);
    });
    Press(child, IDC_ADVOPEN_CHANGE);
    EXPECT_EQ(Of(pAdvanced->m_linked), (Texts{"DEPTS", "PROJNO"}));
    EXPECT_EQ(child.m_wndLinks.GetItemCount(), 2);
  }, IDCANCEL);
  EXPECT_FALSE(sheet->Run());
  EXPECT_EQ(Of(record.m_params), Of(before.m_params));
  EXPECT_EQ(Of(record.m_secondList), Of(before.m_secondList));
  EXPECT_EQ(Str(record.m_strFormPath), Str(before.m_strFormPath));
}

// ---- the open-form child page ----

class OpenFormPageTest : public OpenFormTest {
protected:
  void SetUp() override {
    OpenFormTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(m_parent.CreateEx(0, nullptr, "advanced", WS_POPUP | WS_VISIBLE, CRect(0, 0, 420, 260), nullptr, 0));
    m_adv.m_pDoc = m_caller;
    m_page.m_pAdvPage = &m_adv;
    ASSERT_TRUE(m_page.Create(IDD_ATTRIB_ADV_OPEN_FORM, &m_parent));
    m_page.ShowWindow(SW_SHOW);
  }
  void TearDown() override {
    if (m_page.m_hWnd) m_page.DestroyWindow();
    if (m_parent.m_hWnd) m_parent.DestroyWindow();
    OpenFormTest::TearDown();
  }
  std::string Shown(int nId) {
    CString s;
    m_page.GetDlgItemText(nId, s);
    return s.GetString();
  }

  CWnd m_parent;
  CAttribAdvBtnPg m_adv;
  CAttribBtnAdvOpenFormPg m_page;
};

TEST_F(OpenFormPageTest, ShowsLocationOptionsAndLinksUnderTheFormsDisplayNames) {
  const fs::path folder = fs::path(s_target).parent_path();
  const fs::path home = fs::current_path();
  const struct {
    const char* what;
    std::string form;
    BOOL server;
    BOOL defaultPath;
    const char* message;  // shown while the names are worked out
    Texts rows;
  } cases[] = {
      {"a file with its folder", s_target, FALSE, FALSE, nullptr, {"DEPTEMP.DEPTNO<->LINKTGT.PROJNO"}},
      {"a file without a folder", "LINKTGT.vyr", FALSE, FALSE, nullptr, {"DEPTEMP.DEPTNO<->LINKTGT.PROJNO"}},
      {"a file in the default form folder", "elsewhere/LINKTGT.vyr", FALSE, TRUE, nullptr,
       {"DEPTEMP.DEPTNO<->LINKTGT.PROJNO"}},
      {"a server form", "DEMO: HR.PROJLIST", TRUE, FALSE, nullptr, {"DEPTEMP.DEPTNO<->HR.PROJLIST.PROJNO"}},
      {"a server form without its server", "HR.PROJLIST", TRUE, FALSE, "找不到相符的表單。", {"DEPTNO<->.PROJNO"}},
  };
  AfxGetApp()->WriteProfileString("Options", "DefaultFormPath", folder.string().c_str());
  fs::current_path(folder);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    m_page.m_strSourceName.Empty();
    m_page.m_strTargetName.Empty();
    m_adv.m_strFormPath = c.form.c_str();
    m_adv.m_bServerForm = c.server;
    m_adv.m_bUseDefaultFormPath = c.defaultPath;
    m_adv.m_params.RemoveAll();
    m_adv.m_linked.RemoveAll();
    m_adv.m_params.Add("DEPTNO");
    m_adv.m_linked.Add("PROJNO");
    if (c.message) ExpectMessageBox(IDOK, c.message);
    m_page.ShowAction();
    EXPECT_EQ(Shown(IDC_ADVOPEN_LOCATION), Caption(c.server ? IDS_OPENFORM_FROM_SERVER : IDS_OPENFORM_FROM_FILE));
    EXPECT_EQ(Shown(IDC_ADVOPEN_FORM), c.form);
    EXPECT_EQ(Rows(m_page.m_wndLinks), c.rows);
    EXPECT_EQ(m_adv.m_bServerForm, c.server);
  }
  fs::current_path(home);
  Shot(m_page, "page");
}

TEST_F(OpenFormPageTest, OptionsListNamesTheOptionsThatAreOn) {
  m_adv.m_strFormPath = s_target.c_str();
  const auto sorted = [](Texts t) {
    std::sort(t.begin(), t.end());
    return t;
  };
  m_page.ShowAction();
  EXPECT_EQ(sorted(Items(m_page.m_wndOptions)),
            sorted({Caption(IDS_OPENFORM_OVERLAPPED), Caption(IDS_OPENFORM_FIND_ROWS), Caption(IDS_OPENFORM_REFRESH)}));
  m_adv.m_bOverlapped = m_adv.m_bFindLinkedRows = m_adv.m_bRefreshOnLinkChange = FALSE;
  m_adv.m_bCloseCurrent = m_adv.m_bUseDefaultFormPath = TRUE;
  AfxGetApp()->WriteProfileString("Options", "DefaultFormPath", fs::path(s_target).parent_path().string().c_str());
  m_page.ShowAction();
  EXPECT_EQ(sorted(Items(m_page.m_wndOptions)),
            sorted({Caption(IDS_OPENFORM_CLOSE_CURRENT), Caption(IDS_OPENFORM_DEFAULT_PATH)}));
}

TEST_F(OpenFormPageTest, ChangeWritesTheDialogsResultIntoTheAdvancedPageAndCancelNothing) {
  m_adv.m_strFormPath = s_target.c_str();
  m_adv.m_params.Add("DEPTNO");
  m_adv.m_linked.Add("PROJNO");
  m_page.ShowAction();

  // Cancel: the advanced page keeps its fields though the dialog changed
  // its own.
  CModalResponder::ExpectDialog(IDD_OPEN_FORM, [](CDialog& d) {
    d.CheckDlgButton(IDC_OPENFORM_CLOSE_CURRENT, BST_CHECKED);
    TypeInto(d, IDC_OPENFORM_FORM, "x");
  }, IDCANCEL);
  Press(m_page, IDC_ADVOPEN_CHANGE);
  EXPECT_EQ(Str(m_adv.m_strFormPath), s_target);
  EXPECT_EQ(Of(m_adv.m_params), (Texts{"DEPTNO"}));
  EXPECT_EQ(Of(m_adv.m_linked), (Texts{"PROJNO"}));
  EXPECT_FALSE(m_adv.m_bCloseCurrent);
  EXPECT_TRUE(m_adv.m_bOverlapped);

  // OK: every field comes back and the page shows it.
  CModalResponder::ExpectDialog(IDD_OPEN_FORM, [&](CDialog& d) {
    auto& dlg = static_cast<COpenFormDlg&>(d);
    EXPECT_EQ(Rows(dlg.m_wndLinks), (Texts{"DEPTEMP.DEPTNO<->LINKTGT.PROJNO"}));
    d.CheckDlgButton(IDC_OPENFORM_CLOSE_CURRENT, BST_CHECKED);
    d.CheckDlgButton(IDC_OPENFORM_OVERLAPPED, BST_UNCHECKED);
    AddLink(dlg, "DEPTNO", "PROJECTS", 2);
    Press(d, IDOK);
  });
  Press(m_page, IDC_ADVOPEN_CHANGE);
  EXPECT_EQ(Str(m_adv.m_strFormPath), s_target);
  EXPECT_FALSE(m_adv.m_bServerForm);
  EXPECT_TRUE(m_adv.m_bCloseCurrent);
  EXPECT_FALSE(m_adv.m_bOverlapped);
  EXPECT_TRUE(m_adv.m_bFindLinkedRows);
  EXPECT_TRUE(m_adv.m_bRefreshOnLinkChange);
  EXPECT_EQ(Of(m_adv.m_params), (Texts{"DEPTNO", "DEPTNO"}));
  EXPECT_EQ(Of(m_adv.m_linked), (Texts{"PROJNO", "PROJECTS.DEPTNO"}));
  EXPECT_EQ(Rows(m_page.m_wndLinks),
            (Texts{"DEPTEMP.DEPTNO<->LINKTGT.PROJNO", "DEPTEMP.DEPTNO<->LINKTGT.PROJECTS.DEPTNO"}));
}

}  // namespace openform_test
