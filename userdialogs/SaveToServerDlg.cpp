// Naming a form before it is stored on the server.
#include "userdialogs/SaveToServerDlg.h"

#include "afx/MsgBox.h"
#include "formmodel/PanelAttributes.h"
#include "formmodel/Table.h"
#include "ui/DataExchange.h"
#include "userapp/OrlundApp.h"
#include "userapp/OrlundView.h"

CSaveToServerDlg::CSaveToServerDlg(CWnd* pParent, CPanelAttributes* pPanel)
    : CDialog(IDD_SAVE_TO_SERVER, pParent), m_pPanel(pPanel) {}

CSaveToServerDlg::~CSaveToServerDlg() = default;

CPanelAttributes* CSaveToServerDlg::Panel() {
  if (!m_pPanel) {
    auto* pView = dynamic_cast<COrlundView*>(OrlundApp() ? OrlundApp()->GetActiveView() : nullptr);
    if (pView) m_pPanel = pView->GetPanelAttributes();
  }
  return m_pPanel;
}

void CSaveToServerDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_SAVE_TO_SERVER_NAME, m_editName);
  DDX_Control(pDX, IDC_SAVE_TO_SERVER_COMMENT, m_editComment);
  DDX_Control(pDX, IDC_SAVE_TO_SERVER_OWNER, m_editOwner);
  DDX_Text(pDX, IDC_SAVE_TO_SERVER_COMMENT, m_strComment);
  DDV_MaxChars(pDX, m_strComment, 254);
  DDX_Text(pDX, IDC_SAVE_TO_SERVER_OWNER, m_strOwner);
  DDV_MaxChars(pDX, m_strOwner, 100);
  DDX_Text(pDX, IDC_SAVE_TO_SERVER_NAME, m_strName);
  DDX_Check(pDX, IDC_SAVE_TO_SERVER_SHARE, m_bShare);
}

BOOL CSaveToServerDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  SetWindowText(m_strTitle);
  if (CPanelAttributes* pPanel = Panel()) {
    m_strOwner = pPanel->GetOwner();
    m_strName = pPanel->GetName();
    m_strComment = pPanel->GetRemarks();
    m_bShare = !pPanel->IsRestricted();
    // A form never stored on a server is proposed under its table's name.
    if (m_strOwner.IsEmpty() && pPanel->GetPrimaryTable()) {
      m_strOwner = pPanel->GetPrimaryTable()->GetOwner();
      m_strName = pPanel->GetPrimaryTable()->GetName();
    }
  }
  UpdateData(FALSE);
  return TRUE;
}

void CSaveToServerDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  if (m_strOwner.IsEmpty() || m_strName.IsEmpty()) {
    AfxMessageBox(IDS_SAVE_TO_SERVER_NEEDS_NAME, MB_OK);
    SendMessage(WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(m_editOwner.m_hWnd), TRUE);
    return;
  }
  if (CPanelAttributes* pPanel = Panel()) {
    pPanel->SetOwner(m_strOwner);
    pPanel->SetName(m_strName);
    pPanel->SetRemarks(m_strComment);
    pPanel->SetRestricted(!m_bShare);
  }
  EndDialog(IDOK);
}
