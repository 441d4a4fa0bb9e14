// The form migration wizard on the designer over the demo forms: two
// servers, DEMO (the form's, a copy of the demo) and OTHER (another copy,
// where tests make replacement tables), the wizard run by the
// application's command and driven through its pages' controls. Modal
// dialogs and message boxes are scripted; one a test did not expect fails
// it.
#pragma once

#include <QTest>
#include <QWidget>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "designerwizards/MigrateFormsPg.h"
#include "designerwizards/MigrateServersPg.h"
#include "designerwizards/MigrateStatementsPg.h"
#include "designerwizards/MigrateTablesPg.h"
#include "designerwizards/MigrateWiz.h"
#include "formmodel/VyrDoc.h"
#include "res/vyr/resource.h"
#include "serverops/KoltConnection.h"
#include "serverops/KoltStatement.h"
#include "tests/vyrapp/DesignerFixture.h"
#include "ui/ModalResponder.h"
#include "ui/PropertySheet.h"
#include "win32/MessageBoxResponder.h"

namespace migratetest {

namespace fs = std::filesystem;
using vyr::CMigrateWiz;

struct ServerDef {
  std::string name, driver, location;
};

class MigrateFixture : public vyrviewtest::DesignerFixture {
protected:
  void SetUp() override {
    DesignerFixture::SetUp();
    if (HasFatalFailure()) return;
    CModalResponder::Install([](const CString& what) { ADD_FAILURE() << what.GetString(); });
    ResetMessageBoxes();
    SetUnexpectedMessageBoxHandler([](const std::string& what) { ADD_FAILURE() << what; });
    WriteServers({{"DEMO", "sqlite", CopyDemo("src")}, {"OTHER", "sqlite", CopyDemo("dst")}});
  }
  void TearDown() override {
    EXPECT_EQ(CModalResponder::Pending(), 0) << "scripted modal answers were not used";
    CModalResponder::Uninstall();
    EXPECT_EQ(PendingMessageBoxes(), 0u) << "expected message boxes were not shown";
    SetUnexpectedMessageBoxHandler(nullptr);
    ResetMessageBoxes();
    if (m_app && m_started)
      for (CVyrDoc* doc : Docs()) doc->SetModifiedFlag(FALSE);
    DesignerFixture::TearDown();
  }

  // A copy of the demo's embedded server folder; its path.
  std::string CopyDemo(const std::string& name) {
    const std::string dir = m_config->Dir() + "/" + name;
    fs::create_directories(dir);
    fs::copy(DataDir() + "/demo", dir, fs::copy_options::recursive);
    return dir;
  }
  void WriteServers(const std::vector<ServerDef>& servers) {
    std::ofstream out(m_config->Dir() + "/kolt-servers.def");
    for (const ServerDef& s : servers)
      out << "[server " << s.name << "]\ndriver = " << s.driver << "\nlocation = " << s.location << "\n\n";
  }

  // The open forms in the wizard's order.
  std::vector<CVyrDoc*> Docs() {
    std::vector<CVyrDoc*> docs;
    POSITION posTemplate = m_app->GetFirstDocTemplatePosition();
    while (posTemplate) {
      CDocTemplate* pTemplate = m_app->GetNextDocTemplate(posTemplate);
      POSITION pos = pTemplate->GetFirstDocPosition();
      while (pos)
        if (auto* doc = dynamic_cast<CVyrDoc*>(pTemplate->GetNextDoc(pos))) docs.push_back(doc);
    }
    return docs;
  }
  CVyrDoc* OpenAlso(const std::string& path) {
    return dynamic_cast<CVyrDoc*>(m_app->OpenDocumentFile(path.c_str()));
  }

  // Runs a statement on a server through the designer's connection and
  // commits it.
  void Exec(const char* server, const std::string& sql) {
    CKoltConnection* conn = m_app->GetServerConnection(server, TRUE);
    ASSERT_NE(conn, nullptr);
    std::unique_ptr<CKoltStatement> st(conn->NewStatement());
    ASSERT_TRUE(st);
    st->m_dispatch.SetSqlText(sql.c_str());
    ASSERT_TRUE(st->Execute()) << sql << ": " << st->m_error.m_strError.GetString();
    ASSERT_TRUE(conn->Commit());
  }

  // The application's migrate command; act works on the wizard while it is
  // shown, and the wizard ends with Cancel when act leaves it open.
  void RunCommand(const std::function<void(CMigrateWiz&)>& act) {
    CModalResponder::ExpectDialog(
        IDD_MIGRATE_FORMS, [&](CDialog& page) { act(*dynamic_cast<CMigrateWiz*>(page.GetParent())); }, IDCANCEL);
    m_app->OnFileMigrateForms();
  }

  static void Next(CMigrateWiz& w) { w.PressButton(PSBTN_NEXT); AfxPumpMessages(); }
  static void Back(CMigrateWiz& w) { w.PressButton(PSBTN_BACK); AfxPumpMessages(); }
  static void Finish(CMigrateWiz& w) { w.PressButton(PSBTN_FINISH); AfxPumpMessages(); }
  static UINT Active(CMigrateWiz& w) { return w.GetActivePage() ? w.GetActivePage()->m_nIDTemplate : 0; }
  // Back, Next and Finish: shown and enabled.
  static std::string Buttons(CMigrateWiz& w) {
    std::string out;
    for (int nId : {ID_WIZBACK, ID_WIZNEXT, ID_WIZFINISH}) {
      CWnd* p = w.GetDlgItem(nId);
      out += p && p->IsWindowVisible() && p->IsWindowEnabled() ? '1' : '0';
    }
    return out;
  }
  // A click on a push button (nothing happens while it is disabled).
  static void Press(CWnd& page, int nId) {
    QWidget* w = page.GetDlgItem(nId)->GetQWidget();
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, w->rect().center());
    AfxPumpMessages();
  }
  static BOOL Enabled(CWnd& page, int nId) { return page.GetDlgItem(nId)->IsWindowEnabled(); }
  static std::string Text(CWnd& page, int nId) {
    CString s;
    page.GetDlgItemText(nId, s);
    return s.GetString();
  }
  static std::vector<std::string> Items(CComboBox& combo) {
    std::vector<std::string> out;
    for (int i = 0; i < combo.GetCount(); ++i) {
      CString s;
      combo.GetLBText(i, s);
      out.push_back(s.GetString());
    }
    return out;
  }
  // The rows of a list view, each as its cells joined by " | ".
  static std::vector<std::string> Rows(CListCtrl& list, int nColumns = 2) {
    std::vector<std::string> out;
    for (int i = 0; i < list.GetItemCount(); ++i) {
      std::string row;
      for (int c = 0; c < nColumns; ++c) row += (c ? " | " : "") + std::string(list.GetItemText(i, c).GetString());
      out.push_back(row);
    }
    return out;
  }
  // Chooses a combo box entry as a person does (the list closes on it).
  static void Choose(CWnd& page, CComboBox& combo, const char* text) {
    const int n = combo.FindStringExact(-1, text);
    ASSERT_GE(n, 0) << text << " is not offered";
    combo.SetCurSel(n);
    page.SendMessage(WM_COMMAND, MAKEWPARAM(combo.GetDlgCtrlID(), CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo.m_hWnd));
    page.SendMessage(WM_COMMAND, MAKEWPARAM(combo.GetDlgCtrlID(), CBN_CLOSEUP), reinterpret_cast<LPARAM>(combo.m_hWnd));
    AfxPumpMessages();
  }
  static void Tick(vyr::CMigrateFormsPg& page, int nRow, BOOL bTicked = TRUE) {
    SetListItemCheck(page.m_list, nRow, bTicked);
    AfxPumpMessages();
  }
  static void SelectRow(CListCtrl& list, int nRow) {
    SelectListItem(list, nRow);
    AfxPumpMessages();
  }

  // Forms page to tables page: the rows ticked, their servers linked to
  // the target.
  static void LinkForms(CMigrateWiz& w, const std::vector<int>& rows, const char* target) {
    for (int row : rows) Tick(*w.m_pFormsPg, row);
    Next(w);
    vyr::CMigrateServersPg& servers = *w.m_pServersPg;
    while (servers.m_comboSource.GetCount() > 0) {
      servers.m_comboSource.SetCurSel(0);
      Choose(servers, servers.m_comboTarget, target);
      Press(servers, IDC_MIGRATE_ADD);
    }
    Next(w);
  }
  // On the tables page: the pair added for the chosen link.
  static void Pair(CMigrateWiz& w, const char* source, const char* replacement) {
    vyr::CMigrateTablesPg& tables = *w.m_pTablesPg;
    Choose(tables, tables.m_comboSource, source);
    tables.SetDlgItemText(IDC_MIGRATE_REPLACEMENT, replacement);
    AfxPumpMessages();
    Press(tables, IDC_MIGRATE_ADD);
  }
  static void Shot(CWnd& wnd, const char* name) {
    AfxPumpMessages();
    wnd.GetQWidget()->grab().save(QString::fromUtf8((std::string("/tmp/migratewiz-") + name + ".png").c_str()));
  }
};

}  // namespace migratetest
