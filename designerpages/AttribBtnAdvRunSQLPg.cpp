/*
 * Edits a SQL statement and an optional message, and can try the statement out against the form's
 * server. Edits and clicks on the box go through OnChange, which refreshes the enabled states and
 * marks the page modified. The test works on the text currently in the edit and stores nothing in
 * the page's members.
 */
#include "designerpages/AttribBtnAdvRunSQLPg.h"

#include "afx/MsgBox.h"
#include "designerpages/AttribAdvBtnPg.h"
#include "formmodel/FormModelHost.h"
#include "formmodel/PanelAttributes.h"
#include "formmodel/VyrDoc.h"
#include "foundations/SqlStatement.h"
#include "res/vyr/resource.h"
#include "serverops/DesignerHost.h"
#include "ui/DataExchange.h"

namespace vyr {

IMPLEMENT_DYNCREATE(CAttribBtnAdvRunSQLPg, CPropertyPage)

BEGIN_MESSAGE_MAP(CAttribBtnAdvRunSQLPg, CPropertyPage)
  ON_EN_CHANGE(IDC_ACTPG_SQL_STATEMENT, OnChange)
  ON_BN_CLICKED(IDC_ACTPG_SQL_SHOW_MESSAGE, OnChange)
  ON_EN_CHANGE(IDC_ACTPG_SQL_MESSAGE, OnChange)
  ON_BN_CLICKED(IDC_ACTPG_SQL_TEST, OnTestSql)
END_MESSAGE_MAP()

CAttribBtnAdvRunSQLPg::CAttribBtnAdvRunSQLPg() : CPropertyPage(IDD_ATTRIB_ADV_RUN_SQL) {}
CAttribBtnAdvRunSQLPg::~CAttribBtnAdvRunSQLPg() = default;

void CAttribBtnAdvRunSQLPg::DoDataExchange(CDataExchange* pDX) {
  CPropertyPage::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_ACTPG_SQL_STATEMENT, m_strStatement);
  DDX_Check(pDX, IDC_ACTPG_SQL_SHOW_MESSAGE, m_bShowMessage);
  DDX_Text(pDX, IDC_ACTPG_SQL_MESSAGE, m_strMessage);
}

BOOL CAttribBtnAdvRunSQLPg::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  // Comes after the base call, since EnableControls looks at the controls and these must already
  // show the stored values.
  EnableControls();
  return TRUE;
}

void CAttribBtnAdvRunSQLPg::EnableControls() {
  if (!m_hWnd) return;
  // Asks the controls, not the members, which lag behind the user's typing until the next data
  // exchange.
  const BOOL bShow = IsDlgButtonChecked(IDC_ACTPG_SQL_SHOW_MESSAGE) == BST_CHECKED;
  CString strStatement;
  GetDlgItemText(IDC_ACTPG_SQL_STATEMENT, strStatement);
  for (int nId : {IDC_ACTPG_SQL_MESSAGE, IDC_ACTPG_SQL_MESSAGE_LABEL})
    if (CWnd* p = GetDlgItem(nId)) p->EnableWindow(bShow);
  if (CWnd* p = GetDlgItem(IDC_ACTPG_SQL_TEST)) p->EnableWindow(!strStatement.IsEmpty());
}

void CAttribBtnAdvRunSQLPg::OnChange() {
  EnableControls();
  SetModified();
}

void CAttribBtnAdvRunSQLPg::OnTestSql() {
  CString strText;
  GetDlgItemText(IDC_ACTPG_SQL_STATEMENT, strText);
  // The active form stands in only when there is no advanced page; an advanced page without a form
  // ends the test silently.
  CVyrDoc* pDoc = m_pAdvPage ? m_pAdvPage->Doc() : GetActiveDoc();
  if (!pDoc) return;
  CPanelAttributes& panel = pDoc->GetPanelRecord();
  IAConnection* pConnection = FormModelHost().GetServerConnection(panel.GetServer(), TRUE);
  if (!pConnection) return;
  // A failure has been shown by the statement analyser; nothing is kept.
  CSqlStatement statement(pConnection, panel.GetServerObject());
  // Only describes the statement.
  if (statement.DescribeSelect(strText)) AfxMessageBox(IDS_REPLACE_SQL_TESTED, MB_OK | MB_ICONINFORMATION);
}

}  // namespace vyr
