// The column, value source and default result pages hosted as the control
// attributes sheet hosts them (a placeholder general page first, then the
// column page, the value source page as the third page, the default result
// page), over a form whose tables the component describes on each engine.
// Modal dialogs and message boxes are scripted; one a test did not expect
// fails it.
#pragma once

#include <QTest>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "designerpages/AttribColumnPg.h"
#include "designerpages/AttribComboSrcPg.h"
#include "designerpages/AttribDefaultListPg.h"
#include "formmodel/FormModelServices.h"
#include "formmodel/PanelAttributes.h"
#include "formmodel/Table.h"
#include "formmodel/VyrDoc.h"
#include "res/vyr/resource.h"
#include "tests/designerpages/PageTexts.h"
#include "tests/foundations/KoltComponentSupport.h"
#include "ui/ModalResponder.h"
#include "ui/PropertySheet.h"
#include "win32/MessageBoxResponder.h"

namespace pages_test {

using koltcomponent::Engine;
using pagetexts::Loaded;
using pagetexts::Strings;
using pagetexts::Texts;

// The designer's connection registry, reduced to the test's connection.
class CPagesHost : public CFormModelServices {
public:
  IAConnection* GetServerConnection(const CString& strServer, BOOL) override {
    asked.push_back(strServer.GetString());
    return strServer == server ? connection : nullptr;
  }
  CString server;
  IAConnection* connection = nullptr;
  Strings asked;
};

constexpr UINT kIdGeneralPage = 9801;
inline const AFX_DLGITEM kGeneralItems[] = {{"STATIC", 1000, "一般", 7, 7, 60, 10, SS_LEFT | WS_VISIBLE, 0}};
inline const AFX_DLGTEMPLATE kGeneralPage = {
    kIdGeneralPage, 0, 0, 250, 150, WS_CHILD | WS_CAPTION | DS_SETFONT, 0, "一般", nullptr, 0, 0, FALSE, 0,
    kGeneralItems, 1, nullptr};

// One combo box's sheet: the pages in the sheet's order.
struct CComboSheet {
  explicit CComboSheet(CVyrDoc* pDoc) : sheet("ComboBox 屬性") {
    general.Construct(kIdGeneralPage);
    column.m_pDoc = pDoc;
    source.m_pDoc = pDoc;
    sheet.AddPage(&general);
    sheet.AddPage(&column);
    sheet.AddPage(&source);
    sheet.AddPage(&defaults);
  }
  // Runs the sheet modally; act works on it while it is shown, and the
  // sheet ends with IDCANCEL when act leaves it open.
  INT_PTR Run(const std::function<void(CPropertySheet&)>& act) {
    CModalResponder::ExpectDialog(
        kIdGeneralPage, [&](CDialog& first) { act(*dynamic_cast<CPropertySheet*>(first.GetParent())); }, IDCANCEL);
    return sheet.DoModal();
  }
  CPropertySheet sheet;
  CPropertyPage general;
  vyr::CAttribColumnPg column;
  vyr::CAttribComboSrcPg source;
  vyr::CAttribDefaultListPg defaults;
};

inline void Click(CWnd& parent, int nId) {
  QWidget* w = parent.GetDlgItem(nId)->GetQWidget();
  QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, w->rect().center());
  AfxPumpMessages();
}

inline void Type(CWnd& parent, int nId, const char* text) {
  CWnd* pEdit = parent.GetDlgItem(nId);
  pEdit->SetFocus();
  for (QChar ch : QString::fromUtf8(text))
    QTest::sendKeyEvent(QTest::Click, pEdit->GetQWidget(), Qt::Key_A, QString(ch), Qt::NoModifier);
  AfxPumpMessages();
}

inline BOOL Shown(CWnd& parent, int nId) { return parent.GetDlgItem(nId)->IsWindowVisible(); }
inline BOOL Enabled(CWnd& parent, int nId) { return parent.GetDlgItem(nId)->IsWindowEnabled(); }
inline std::string Text(CWnd& parent, int nId) {
  CString s;
  parent.GetDlgItemText(nId, s);
  return s.GetString();
}

// The server names the missing column in the last message box shown, in
// its own letter case.
inline bool LastBoxNames(const char* word) {
  if (ShownMessageBoxes().empty()) return false;
  QString text = QString::fromStdString(ShownMessageBoxes().back().text);
  return text.contains(QString::fromUtf8(word), Qt::CaseInsensitive);
}

// The rows of a list view, each as its cells joined by " | ".
inline Strings ListRows(CListCtrl& list, int nColumns = 2) {
  Strings out;
  for (int i = 0; i < list.GetItemCount(); ++i) {
    std::string row;
    for (int c = 0; c < nColumns; ++c) row += (c ? " | " : "") + std::string(list.GetItemText(i, c).GetString());
    out.push_back(row);
  }
  return out;
}

class PagesTest : public koltcomponent::ComponentTest {
protected:
  void SetUp() override {
    CModalResponder::Install([](const CString& what) { ADD_FAILURE() << what.GetString(); });
    ResetMessageBoxes();
    SetUnexpectedMessageBoxHandler([](const std::string& what) { ADD_FAILURE() << what; });
    for (const AFX_DLGTEMPLATE* t : {&kGeneralPage}) AfxRegisterDialogTemplate(t);
    ComponentTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    Exec("CREATE TABLE " + q("DEPT") +
         " (DEPTNO CHAR(3) NOT NULL PRIMARY KEY, DEPTNAME VARCHAR(36), BUDGET DECIMAL(9,2), LOGO BLOB(1M))");
    Exec("CREATE TABLE " + q("EMP") +
         " (EMPNO CHAR(6) NOT NULL PRIMARY KEY, LASTNAME VARCHAR(15) NOT NULL, WORKDEPT CHAR(3), "
         "SALARY DECIMAL(9,2), AGE INTEGER, RESUME CLOB(1M))");
    Commit();
    m_host.server = pg() ? "PG" : "LOCAL";
    m_host.connection = &m_conn;
    FormModelSetHost(&m_host);
    m_doc = std::make_unique<CVyrDoc>();
    CPanelAttributes& panel = m_doc->GetPanelRecord();
    m_server.m_lpDispatch->AddRef();
    panel.SetServerObject(new IAServer(m_server.m_lpDispatch, TRUE));
    panel.SetServer(m_host.server);
    AddTable("DEPT");
    AddTable("EMP");
  }
  void TearDown() override {
    // The form's column collections go before the component counts its
    // objects.
    m_doc.reset();
    FormModelSetHost(nullptr);
    ComponentTest::TearDown();
    EXPECT_EQ(CModalResponder::Pending(), 0) << "scripted modal answers were not used";
    CModalResponder::Uninstall();
    EXPECT_EQ(PendingMessageBoxes(), 0u) << "expected message boxes were not shown";
    SetUnexpectedMessageBoxHandler(nullptr);
    ResetMessageBoxes();
    AfxPumpMessages();
  }

  // A table of the form, its columns as the server describes them.
  void AddTable(const std::string& name) {
    auto* pTable = new CTable;
    pTable->SetOwner(m_owner.c_str());
    pTable->SetName(name.c_str());
    auto s = NewStatement("SELECT * FROM " + q(name));
    koltcomponent::Outcome prepared = koltcomponent::Take(s->Prepare());
    ASSERT_FALSE(prepared.error) << prepared;
    pTable->SetColumns(s->GetColumnsChecked());
    m_doc->GetPanelRecord().AddTable(pTable);
  }
  // "OWNER." in a text stands for the test's owner.
  std::string Owned(const std::string& text) const {
    std::string out = text;
    for (size_t at; (at = out.find("OWNER.")) != std::string::npos;) out.replace(at, 5, m_owner);
    return out;
  }
  Strings Owned(const Strings& texts) const {
    Strings out;
    for (const std::string& t : texts) out.push_back(Owned(t));
    return out;
  }
  // Saves a grab of a window for a person to look at.
  static void Shot(CWnd& wnd, const char* name) {
    AfxPumpMessages();
    wnd.GetQWidget()->grab().save(QString::fromUtf8((std::string("/tmp/pages-") + name + ".png").c_str()));
  }

  CPagesHost m_host;
  std::unique_ptr<CVyrDoc> m_doc;
};

}  // namespace pages_test
