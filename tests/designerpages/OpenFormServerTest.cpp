// The open-form dialog on a form stored in the form catalog of each engine:
// the opened form read from the server, its list's SELECT described by the
// engine for the column to link, the form stored under its catalog name,
// and a form of a server the component does not know opened, on Yes,
// through the calling form's server.
#include <QTest>
#include <QTreeWidget>
#include <QWidget>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "PagesFixture.h"
#include "designer/VwListGridObs.h"
#include "designer/VwObs.h"
#include "designerpages/AttribAdvBtnPg.h"
#include "designerpages/AttribBtnAdvOpenFormPg.h"
#include "designerpages/LinkControlsDlg.h"
#include "designerpages/OpenFormDlg.h"
#include "designerpages/SelectColumnDlg.h"
#include "formmodel/FormObjectCtrl.h"
#include "formmodel/ListExtCtrl.h"
#include "formmodel/TextBoxAttributes.h"
#include "tests/formmodel/FormModelTestSupport.h"

namespace pages_test {

namespace {

// The component's servers by name, and the test's connection for the
// test's server.
class CCatalogPagesHost : public CPagesHost {
public:
  // Borrowed from the fixture, which owns the object and has to set this before FindServer runs,
  // as the pointer is used there without a test.
  IAEnterprise* root = nullptr;
  // Each successful call makes a new wrapper that belongs to the caller; a name the component
  // cannot resolve gives null.
  IAServer* FindServer(const CString& strName) override {
    LPDISPATCH p = root->Servers(COleVariant(strName));
    // A failed lookup can also come back as an object that carries an error, so both forms are
    // tested. FALSE leaves the reference with p, hence the explicit Release on the error path.
    if (!p || IAError(p, FALSE).GetIsError()) {
      if (p) p->Release();
      return nullptr;
    }
    // TRUE hands the reference to the wrapper, so p is not released here.
    return new IAServer(p, TRUE);
  }
};

// Selects a row by a real mouse click, so that the dialog reacts as it does to a user. nRow must
// be an existing row; the -1 of ListRowNamed is not caught here.
void ClickListRow(CListCtrl& list, int nRow) {
  auto* view = qobject_cast<QAbstractItemView*>(list.GetQWidget());
  ASSERT_NE(view, nullptr);
  CRect rc;
  list.GetItemRect(nRow, &rc, LVIR_BOUNDS);
  // The item rectangle counts from the list's contents area, the click from the viewport below the
  // header. With a row centre at y 30, contents starting at 1 and the viewport at 21, the click
  // lands at 30 + 1 - 21 = 10.
  const QPoint at = QPoint(rc.left + 10, rc.CenterPoint().y) + view->contentsRect().topLeft() -
                    view->viewport()->geometry().topLeft();
  QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
  AfxPumpMessages();
}

// Compares the first column exactly and returns the first match, or -1 when no row has the name.
int ListRowNamed(CListCtrl& list, const std::string& name) {
  for (int i = 0; i < list.GetItemCount(); ++i)
    if (std::string(list.GetItemText(i, 0).GetString()) == name) return i;
  return -1;
}

}  // namespace

// Holds two forms: m_doc is the calling form, m_target the one opened. SetUp stores m_target in
// the catalog, so the dialog has to read it back from the engine under test.
class OpenFormServer : public PagesTest {
protected:
  void SetUp() override {
    PagesTest::SetUp();
    // A skip or fatal failure in the base SetUp returns only from that function, so it is checked
    // again before the connection is used.
    if (IsSkipped() || HasFatalFailure()) return;
    InitDesignerForms();
    m_catalog.server = m_host.server;
    m_catalog.connection = &m_conn;
    m_catalog.root = &m_root;
    // Replaces the base fixture's host once all three fields are filled; from here on the form
    // model finds servers through m_root.
    FormModelSetHost(&m_catalog);
    // The link rows take the calling form's display name from this path: CALLER, without folder
    // and extension.
    m_doc->SetPathName("/forms/CALLER.vyr", FALSE);
    m_doc->AddOb(Edit("WORKDEPT", 1, 2));
    // The opened form: a text box on the employee number and a list of
    // three result columns, stored in the server's form catalog.
    m_target = std::make_unique<CVyrDoc>();
    auto* frame = new vyr::CVyrFrameOb;
    frame->m_strCaption = "target";
    m_target->SetFrameOb(frame);
    m_target->SetViewOb(new vyr::CVyrViewOb);
    CPanelAttributes& panel = m_target->GetPanelRecord();
    panel.SetServerObject(m_catalog.FindServer(m_host.server));
    panel.SetServer(m_host.server);
    panel.SetOwner(m_owner.c_str());
    panel.SetName("TARGET");
    auto* pTable = new CTable;
    pTable->SetOwner(m_owner.c_str());
    pTable->SetName("EMP");
    // The statement is only prepared, not executed: that is enough to get the table's columns from
    // the engine, in the order the binding indexes count them.
    auto s = NewStatement("SELECT * FROM " + q("EMP"));
    ASSERT_FALSE(koltcomponent::Take(s->Prepare()).error);
    pTable->SetColumns(s->GetColumnsChecked());
    panel.AddTable(pTable);
    // Binding 0, 0 means the first column of the first table, so EMP must already be in the panel.
    m_target->AddOb(Edit("EMPNO", 0, 0));
    auto* list = new vyr::CVwListExtCtrlOb;
    // GetObjectCtrl is dereferenced below, so a list without a control object gets one first.
    if (!list->GetCtrl()) list->SetCtrl(new CListExtCtrl);
    list->SetCode("STAFF", -1);
    list->SetRect(CRect(10, 40, 210, 140));
    GetObjectCtrl(list)->SetControlID(2);
    auto& record = dynamic_cast<CListExtCtrl*>(GetObjectCtrl(list))->GetRecord();
    record.m_strValueSource = m_catalog.GetCaption(32937);
    // WORKDEPT is the second result column; the tests pick it by index 1 and expect it stored as
    // STAFF.WORKDEPT.
    record.m_valueSourceTexts.Add(Owned("SELECT EMPNO, WORKDEPT, LASTNAME FROM OWNER.EMP").c_str());
    m_target->AddOb(list);
    // The text box has ID 1 and the list 2, so 3 is the next free one.
    m_target->SetNextControlId(3);
    // Saving to the server reports the form in a message box, so the answer must be queued before
    // the call.
    ExpectMessageBox(IDOK, "TARGET");
    ASSERT_TRUE(m_target->SaveToServer());
  }
  // The opened form goes while the host is still installed, and the host is unset before m_catalog
  // is destroyed with the fixture.
  void TearDown() override {
    m_target.reset();
    FormModelSetHost(nullptr);
    PagesTest::TearDown();
  }

  // A text box bound to a column of the form's table nTable.
  CCorvelOb* Edit(const char* name, int nTable, int nColumn) {
    auto* edit = new vyr::CVwEdit;
    edit->SetCode(name, -1);
    edit->SetRect(CRect(10, 10, 90, 30));
    CFormCtrl* pCtrl = GetObjectCtrl(edit);
    // The ID is fixed, so a document can take only one control from this helper without a
    // duplicate.
    pCtrl->SetControlID(1);
    CColumnBinding binding;
    binding.nTableIndex = nTable;
    binding.nColumnIndex = nColumn;
    pCtrl->GetAttributes()->SetColumnBinding(binding);
    return edit;
  }

  // Runs the dialog on the form text; act works on it while it is shown.
  INT_PTR Run(vyr::COpenFormDlg& dlg, const char* form, const std::function<void(vyr::COpenFormDlg&)>& act) {
    // The result is IDCANCEL when act leaves the dialog open, so IDOK shows that act's own press
    // on OK was accepted.
    dlg.m_pDoc = m_doc.get();
    dlg.m_bServerForm = TRUE;
    dlg.m_strForm = form;
    CModalResponder::ExpectDialog(IDD_OPEN_FORM, [&](CDialog& d) { act(static_cast<vyr::COpenFormDlg&>(d)); },
                                  IDCANCEL);
    return dlg.DoModal();
  }

  // Links the calling form's WORKDEPT to the list's second column.
  void LinkToTheListsSecondColumn(vyr::COpenFormDlg& dlg) {
    // Each expectation is queued just before the click that opens its dialog, because that click
    // does not return until the modal dialog has closed. The column dialog therefore opens and
    // ends inside the click on STAFF, before OK is pressed.
    CModalResponder::ExpectDialog(IDD_LINK_CONTROLS, [](CDialog& d) {
      auto& link = static_cast<vyr::CLinkControlsDlg&>(d);
      EXPECT_EQ(Texts(link.m_targetNames), (Strings{"EMPNO", "STAFF"}));
      ClickListRow(link.m_sourceList, ListRowNamed(link.m_sourceList, "WORKDEPT"));
      CModalResponder::ExpectDialog(IDD_VYR_SELECT_COLUMN, [](CDialog& c) {
        auto& column = static_cast<vyr::CSelectColumnDlg&>(c);
        EXPECT_EQ(Texts(column.m_columns), (Strings{"EMPNO", "WORKDEPT", "LASTNAME"}));
        column.m_wndList.SetCurSel(1);
        // SetCurSel sends no notification, so the selection change is sent by hand for the dialog
        // to notice the new column.
        column.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_VYR_SELECT_COLUMN_LIST, LBN_SELCHANGE),
                           reinterpret_cast<LPARAM>(column.m_wndList.m_hWnd));
        Click(column, IDOK);
      });
      ClickListRow(link.m_targetList, ListRowNamed(link.m_targetList, "STAFF"));
      Click(link, IDOK);
    });
    Click(dlg, IDC_OPENFORM_ADD);
  }

  CCatalogPagesHost m_catalog;
  std::unique_ptr<CVyrDoc> m_target;
};

TEST_P(OpenFormServer, AStoredFormIsReadDescribedAndLinked) {
  const std::string form = m_host.server.GetString() + std::string(": ") + m_owner + ".TARGET";
  vyr::COpenFormDlg dlg;
  const INT_PTR nResult = Run(dlg, form.c_str(), [&](vyr::COpenFormDlg& d) {
    // A failed ASSERT leaves only this lambda; the dialog then ends with IDCANCEL and the checks
    // after Run fail as well.
    ASSERT_NE(d.m_pTargetDoc, nullptr);
    EXPECT_TRUE(d.m_pTargetDoc->IsServerForm());
    LinkToTheListsSecondColumn(d);
    // A row added in the dialog has a blank after the arrow. The column follows the control's name
    // because STAFF has several.
    EXPECT_EQ(ListRows(d.m_wndLinks, 1), (Strings{"CALLER.WORKDEPT<-> " + m_owner + ".TARGET.STAFF.WORKDEPT"}));
    Click(d, IDOK);
  });
  EXPECT_EQ(nResult, IDOK);
  EXPECT_EQ(dlg.m_strForm.GetString(), form);
  EXPECT_EQ(Texts(dlg.m_params), (Strings{"WORKDEPT"}));
  EXPECT_EQ(Texts(dlg.m_linked), (Strings{"STAFF.WORKDEPT"}));
}

TEST_P(OpenFormServer, AnUnknownServersFormIsReadFromTheCallingFormsServerOnYes) {
  vyr::COpenFormDlg dlg;
  // The question comes while the dialog is being set up, before act runs, so the answer is queued
  // ahead of Run.
  ExpectMessageBox(IDYES, "NOSUCH");
  const INT_PTR nResult = Run(dlg, ("NOSUCH: " + m_owner + ".TARGET").c_str(), [&](vyr::COpenFormDlg& d) {
    ASSERT_NE(d.m_pTargetDoc, nullptr);
    EXPECT_EQ(Text(d, IDC_OPENFORM_FORM), m_host.server.GetString() + std::string(": ") + m_owner + ".TARGET");
    LinkToTheListsSecondColumn(d);
    Click(d, IDOK);
  });
  EXPECT_EQ(nResult, IDOK);
  EXPECT_EQ(dlg.m_strForm.GetString(), m_host.server.GetString() + std::string(": ") + m_owner + ".TARGET");
  EXPECT_EQ(Texts(dlg.m_linked), (Strings{"STAFF.WORKDEPT"}));
}

TEST_P(OpenFormServer, FormNamesShowInTheirNormalFormAndKeepTheirLinks) {
  // A second form under a name in mixed case, which only quotes keep.
  m_target->GetPanelRecord().SetName("\"Mixed\"");
  ExpectMessageBox(IDOK, "Mixed");
  // Stored beside TARGET, not in its place: the first three cases still open the form under the
  // old name.
  ASSERT_TRUE(m_target->SaveToServer());
  std::string lower = m_owner;
  for (char& ch : lower) ch = char(std::tolower(static_cast<unsigned char>(ch)));
  // Unquoted names are raised to upper case and needless quotes dropped, so owner.target and
  // "OWNER"."TARGET" both show as OWNER.TARGET; "Mixed" keeps its quotes. The same is expected on
  // PostgreSQL, which itself folds unquoted names to lower case.
  const struct {
    std::string typed;
    std::string shown;  // and stored
  } cases[] = {
      {m_owner + ".TARGET", m_owner + ".TARGET"},
      {lower + ".target", m_owner + ".TARGET"},
      {"\"" + m_owner + "\".\"TARGET\"", m_owner + ".TARGET"},
      {m_owner + ".\"Mixed\"", m_owner + ".\"Mixed\""},
  };
  const std::string server = m_host.server.GetString() + std::string(": ");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    vyr::COpenFormDlg dlg;
    dlg.m_params.Add("WORKDEPT");
    dlg.m_linked.Add("STAFF.WORKDEPT");
    const INT_PTR nResult = Run(dlg, (server + c.typed).c_str(), [&](vyr::COpenFormDlg& d) {
      EXPECT_EQ(Text(d, IDC_OPENFORM_FORM), server + c.shown);
      ASSERT_NE(d.m_pTargetDoc, nullptr);
      // The name rewritten by the dialog itself must not count as a change of form, which would
      // drop the link.
      EXPECT_EQ(d.m_wndLinks.GetItemCount(), 1);
      Click(d, IDOK);
    });
    EXPECT_EQ(nResult, IDOK);
    EXPECT_EQ(dlg.m_strForm.GetString(), server + c.shown);
    EXPECT_EQ(Texts(dlg.m_linked), (Strings{"STAFF.WORKDEPT"}));
  }
}

TEST_P(OpenFormServer, ACallingServerFormIsNamedWithItsServerBesideAFormFile) {
  // As a server form the caller is named by server, owner and name instead of by its path.
  m_doc->SetServerForm(TRUE);
  m_doc->GetPanelRecord().SetOwner(m_owner.c_str());
  m_doc->GetPanelRecord().SetName("CALLER");
  const std::filesystem::path folder = FreshTestFolder("openform");
  const std::string file = (folder / "TARGET.vyr").string();
  ASSERT_TRUE(m_target->OnSaveDocument(file.c_str()));
  vyr::COpenFormDlg dlg;
  // Set up by hand because Run always marks the form as a server form.
  dlg.m_pDoc = m_doc.get();
  dlg.m_bServerForm = FALSE;
  dlg.m_strForm = file.c_str();
  CModalResponder::ExpectDialog(IDD_OPEN_FORM, [&](CDialog& d) {
    auto& open = static_cast<vyr::COpenFormDlg&>(d);
    LinkToTheListsSecondColumn(open);
    // The caller carries its server and owner, while the opened file is named by TARGET alone,
    // without folder or extension.
    EXPECT_EQ(ListRows(open.m_wndLinks, 1),
              (Strings{m_host.server.GetString() + std::string(": ") + m_owner + ".CALLER.WORKDEPT<-> TARGET.STAFF.WORKDEPT"}));
    Click(d, IDOK);
  }, IDCANCEL);
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(dlg.m_strForm.GetString(), file);
  EXPECT_FALSE(dlg.m_bServerForm);
  std::filesystem::remove_all(folder);
}

// A server of type 15 that names no catalog server keeps no form catalog of
// its own: the child page shows its forms as files.
TEST_P(OpenFormServer, AFormOfAServerWithoutACatalogIsShownAsAFileForm) {
  const std::string definitions = m_config->Dir() + "/servers-files.def";
  {
    std::ifstream in(m_config->Dir() + "/servers.def");
    // The inner block closes the stream, so the definitions are completely written before the
    // component is pointed at them.
    std::ofstream out(definitions);
    out << in.rdbuf() << "\n[server FILES]\ndriver = sqlite\nlocation = " << m_config->Dir() << "/files\ntype = 15\n";
  }
  m_root.SetServerDefinitionFile(definitions.c_str());
  // FindServer's wrapper is the caller's to delete, hence the unique_ptr.
  std::unique_ptr<IAServer> pFiles(m_catalog.FindServer("FILES"));
  ASSERT_NE(pFiles, nullptr);
  ASSERT_EQ(pFiles->GetServerType(), 15);

  CWnd parent;
  ASSERT_TRUE(parent.CreateEx(0, nullptr, "advanced", WS_POPUP | WS_VISIBLE, CRect(0, 0, 420, 260), nullptr, 0));
  vyr::CAttribAdvBtnPg adv;
  adv.m_pDoc = m_doc.get();
  vyr::CAttribBtnAdvOpenFormPg page;
  page.m_pAdvPage = &adv;
  ASSERT_TRUE(page.Create(IDD_ATTRIB_ADV_OPEN_FORM, &parent));
  const struct {
    const char* form;
    BOOL shownOnServer;
  } cases[] = {{"FILES: HR.FORM1", FALSE}, {"LOCAL: HR.FORM1", TRUE}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.form);
    adv.m_strFormPath = c.form;
    // Set anew in each round, since ShowAction may write the flag back: the FILES round leaves it
    // FALSE.
    adv.m_bServerForm = TRUE;
    // Neither form is there; the file is reported missing, the server form
    // is only named.
    if (!c.shownOnServer) ExpectMessageBox(IDOK, c.form);
    page.ShowAction();
    // The page corrects the advanced page's own field, not just the text it displays.
    EXPECT_EQ(adv.m_bServerForm, c.shownOnServer);
    EXPECT_EQ(Text(page, IDC_ADVOPEN_LOCATION), Loaded(c.shownOnServer ? IDS_OPENFORM_FROM_SERVER : IDS_OPENFORM_FROM_FILE));
  }
  // The child window goes before its parent, and both before the local objects behind them are
  // destroyed.
  page.DestroyWindow();
  parent.DestroyWindow();
}

// Each TEST_P above runs once per engine, with the engine's name in the test name.
INSTANTIATE_TEST_SUITE_P(Engines, OpenFormServer, ::testing::Values(Engine::Sqlite, Engine::Postgres),
                         koltcomponent::EngineName);

}  // namespace pages_test
