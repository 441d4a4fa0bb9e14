// The server selection dialog.
#include "userdialogs/SelectServerDlg.h"

#include "afx/MsgBox.h"
#include "commonui/ProgramHost.h"
#include "foundations/KoltWrappers.h"
#include "ui/DataExchange.h"

namespace {
// Lets the user pick a server from the names that m_servers reads through the program host's
// enterprise object. OnInitDialog fills the list and selects its first entry, and m_strServer
// follows the selection from then on. OnOK looks that name up in the same map, so the map has to
// live as long as the dialog.
constexpr UINT IDS_AN_ERROR_OCCURRED = 32814;
}  // namespace

BEGIN_MESSAGE_MAP(CSelectServerDlg, CDialog)
  ON_LBN_SELCHANGE(IDC_SELECT_SERVER_LIST, OnSelChange)
  ON_LBN_DBLCLK(IDC_SELECT_SERVER_LIST, OnDblClk)
END_MESSAGE_MAP()

CSelectServerDlg::CSelectServerDlg(CWnd* pParent) : CDialog(IDD_SELECT_SERVER, pParent) {}

CSelectServerDlg::~CSelectServerDlg() = default;

void CSelectServerDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_SELECT_SERVER_LIST, m_list);
  DDX_LBString(pDX, IDC_SELECT_SERVER_LIST, m_strServer);
}

BOOL CSelectServerDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  IProgramHost* pHost = ProgramHost();
  CStringArray names;
  // Starts as a failure, so that an exception thrown by Read ends in the message below.
  CServerDriverMap::ReadResult result = CServerDriverMap::kNoComponent;
  try {
    result = m_servers.Read(pHost ? pHost->GetEnterprise() : nullptr, names);
  } catch (CException* e) {
    e->Delete();
  }
  for (INT_PTR i = 0; i < names.GetSize(); ++i) m_list.AddString(names[i]);
  // This failure returns without the general message; the dialog stays open either way, because
  // FALSE from OnInitDialog only concerns the focus.
  if (result == CServerDriverMap::kServerError) return FALSE;
  if (result != CServerDriverMap::kRead) {
    AfxMessageBox(IDS_AN_ERROR_OCCURRED, MB_OK);
    return FALSE;
  }
  m_list.SetCurSel(0);
  // Selecting by code sends no LBN_SELCHANGE, so the name is copied by hand.
  if (m_list.GetCount() > 0) m_list.GetText(0, m_strServer);
  return TRUE;
}

void CSelectServerDlg::OnSelChange() {
  const int nSel = m_list.GetCurSel();
  if (nSel >= 0) m_list.GetText(nSel, m_strServer);
}

void CSelectServerDlg::OnDblClk() { OnOK(); }

void CSelectServerDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  // An empty or unknown name leaves the default server unchanged, yet the dialog still closes with
  // IDOK.
  if (IAServer* pServer = m_strServer.IsEmpty() ? nullptr : m_servers.Lookup(m_strServer)) {
    m_pChosen = pServer;
    RememberDefaultServer(pServer->GetName());
  }
  EndDialog(IDOK);
}
