// The screen import dialog.
#include "formexchange/ScreenImportDlg.h"

#include "afx/MsgBox.h"
#include "afx/WinApp.h"
#include "commonui/ServerDialogLogic.h"
#include "res/vyr/resource.h"
#include "serverops/KoltServer.h"
#include "serverops/ServerList.h"
#include "ui/DataExchange.h"

namespace vyr {

namespace {

// The screen list's match-all pattern, which an earlier listing may have
// left as the default owner.
const char kScreenMatchAll[] = "%";

}  // namespace

BEGIN_MESSAGE_MAP(CScreenImportDlg, CDialog)
  ON_BN_CLICKED(IDC_VYR_SCRIMP_LIST, OnList)
END_MESSAGE_MAP()

CScreenImportDlg::CScreenImportDlg(CWnd* pParent) : CDialog(IDD_VYR_SCREEN_IMPORT, pParent) {}

// The combo entries hold the same server pointers as item data without owning them, so the objects
// are deleted once, through the array.
CScreenImportDlg::~CScreenImportDlg() { DeleteKoltServers(m_arrServers); }

void CScreenImportDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_VYR_SCRIMP_LIST, m_btnList);
  DDX_Control(pDX, IDC_VYR_SCRIMP_SCREEN_OWNER, m_editScreenOwner);
  DDX_Control(pDX, IDC_VYR_SCRIMP_SERVER, m_wndServer);
  DDX_Text(pDX, IDC_VYR_SCRIMP_CATALOG_OWNER, m_strCatalogOwner);
  DDX_CBString(pDX, IDC_VYR_SCRIMP_SERVER, m_strServer);
  DDX_Text(pDX, IDC_VYR_SCRIMP_SCREEN_OWNER, m_strScreenOwner);
  DDX_Text(pDX, IDC_VYR_SCRIMP_SCREEN_ID, m_strScreenId);
}

BOOL CScreenImportDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  ListDesignerServers(m_arrServers);
  for (INT_PTR i = 0; i < m_arrServers.GetSize(); ++i) {
    auto* pServer = static_cast<CKoltServer*>(m_arrServers[i]);
    const int nIndex = m_wndServer.AddString(pServer->m_dispatch.GetName());
    if (nIndex >= 0) m_wndServer.SetItemDataPtr(nIndex, pServer);
  }
  // The member has to hold the default server before UpdateData(FALSE) below, which writes the
  // member texts into the controls, the combo's included.
  m_strServer = GetDefaultServer();
  if (!m_strServer.IsEmpty()) m_wndServer.SelectString(-1, m_strServer);
  else m_wndServer.SetCurSel(0);
  // An import names one screen, so a match-all pattern is shown as an empty field that the user
  // has to fill.
  if (m_strScreenOwner == kScreenMatchAll) m_strScreenOwner.Empty();
  if (m_strScreenId == kScreenMatchAll) m_strScreenId.Empty();
  UpdateData(FALSE);
  GotoDlgCtrl(&m_editScreenOwner);
  // The focus was set here.
  return FALSE;
}

void CScreenImportDlg::OnOK() {
  UpdateData(TRUE);
  // The server is not among the texts required here. Whichever text is missing, the focus goes to
  // the catalog owner and the dialog stays open.
  if (m_strCatalogOwner.IsEmpty() || m_strScreenOwner.IsEmpty() || m_strScreenId.IsEmpty()) {
    AfxMessageBox(IDS_VYR_NEED_SCREEN, MB_OK | MB_ICONEXCLAMATION);
    GotoDlgCtrl(GetDlgItem(IDC_VYR_SCRIMP_CATALOG_OWNER));
    return;
  }
  EndDialog(IDOK);
}

// Requires none of the texts, since the screen is picked elsewhere, but still reads them into the
// members for the caller. An empty owner leaves the remembered default as it was.
void CScreenImportDlg::OnList() {
  UpdateData(TRUE);
  if (!m_strScreenOwner.IsEmpty()) {
    if (CWinApp* pApp = AfxGetApp()) pApp->WriteProfileString("Options", "DefaultOwner", m_strScreenOwner);
  }
  EndDialog(IDYES);
}

}  // namespace vyr
