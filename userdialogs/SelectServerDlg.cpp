// The server selection dialog.
#include "userdialogs/SelectServerDlg.h"

#include "afx/MsgBox.h"
#include "afx/WinApp.h"
#include "foundations/KoltWrappers.h"
#include "ui/DataExchange.h"
#include "userapp/OrlundApp.h"

namespace {
constexpr UINT IDS_AN_ERROR_OCCURRED = 32814;
}  // namespace

BEGIN_MESSAGE_MAP(CSelectServerDlg, CDialog)
  ON_LBN_SELCHANGE(IDC_SELECT_SERVER_LIST, OnSelChange)
  ON_LBN_DBLCLK(IDC_SELECT_SERVER_LIST, OnDblClk)
END_MESSAGE_MAP()

CSelectServerDlg::CSelectServerDlg(CWnd* pParent) : CDialog(IDD_SELECT_SERVER, pParent) {}

CSelectServerDlg::~CSelectServerDlg() {
  POSITION pos = m_servers.GetStartPosition();
  while (pos) {
    CString strName;
    void* p = nullptr;
    m_servers.GetNextAssoc(pos, strName, p);
    auto* pServer = static_cast<IAServer*>(p);
    pServer->ReleaseDispatch();
    delete pServer;
  }
  m_servers.RemoveAll();
}

void CSelectServerDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_SELECT_SERVER_LIST, m_list);
  DDX_LBString(pDX, IDC_SELECT_SERVER_LIST, m_strServer);
}

BOOL CSelectServerDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  try {
    COrlundApp* pApp = OrlundApp();
    IAEnterprise* pRoot = pApp ? pApp->GetEnterprise() : nullptr;
    if (!pRoot) AfxThrowOleException(E_FAIL);
    IAServers servers(pRoot->Servers(KoltMissingArg()));
    const LONG nCount = servers.m_lpDispatch && !IAError(servers.m_lpDispatch, FALSE).GetIsError() ? servers.GetCount() : 0;
    for (LONG i = 0; i < nCount; ++i) {
      auto* pServer = new IAServer(pRoot->Servers(COleVariant(i)));
      if (!pServer->m_lpDispatch || IAError(pServer->m_lpDispatch, FALSE).GetIsError()) {
        if (pServer->m_lpDispatch) AfxMessageBox(IAError(pServer->m_lpDispatch, FALSE).GetDescription(), MB_OK);
        pServer->ReleaseDispatch();
        delete pServer;
        return FALSE;
      }
      const CString strName = pServer->GetName();
      void* pOld = nullptr;
      if (m_servers.Lookup(strName, pOld)) {
        static_cast<IAServer*>(pOld)->ReleaseDispatch();
        delete static_cast<IAServer*>(pOld);
      } else {
        m_list.AddString(strName);
      }
      m_servers.SetAt(strName, pServer);
    }
    m_list.SetCurSel(0);
    if (m_list.GetCount() > 0) m_list.GetText(0, m_strServer);
  } catch (CException* e) {
    e->Delete();
    AfxMessageBox(IDS_AN_ERROR_OCCURRED, MB_OK);
    return FALSE;
  }
  return TRUE;
}

void CSelectServerDlg::OnSelChange() {
  const int nSel = m_list.GetCurSel();
  if (nSel >= 0) m_list.GetText(nSel, m_strServer);
}

void CSelectServerDlg::OnDblClk() { OnOK(); }

void CSelectServerDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  void* p = nullptr;
  if (!m_strServer.IsEmpty() && m_servers.Lookup(m_strServer, p)) {
    m_pChosen = p;
    if (CWinApp* pApp = AfxGetApp())
      pApp->WriteProfileString("Options", "DefaultServer", static_cast<IAServer*>(p)->GetName());
  }
  EndDialog(IDOK);
}
