// Naming a form before it is stored on the server.
#include "userdialogs/SaveToServerDlg.h"

#include "afx/MsgBox.h"
#include "commonui/ServerDialogLogic.h"
#include "ui/DataExchange.h"

// Collects the owner, name, comment and share flag for storing a form on the server. OnInitDialog
// fills the members from a name proposed for the panel, and UpdateData moves them to the controls
// and back. OnOK closes the dialog only once the typed values pass the length checks and count as
// complete. Nothing is stored here, so the caller reads the members after IDOK.
CSaveToServerDlg::CSaveToServerDlg(CWnd* pParent, CPanelAttributes* pPanel)
    : CDialog(IDD_SAVE_TO_SERVER, pParent), m_pPanel(pPanel) {}

CSaveToServerDlg::~CSaveToServerDlg() = default;

// Looks up the active form's panel on first use when the constructor got none, then keeps it; the
// result can still be null.
CPanelAttributes* CSaveToServerDlg::Panel() {
  if (!m_pPanel) m_pPanel = ActiveFormPanel();
  return m_pPanel;
}

void CSaveToServerDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_SAVE_TO_SERVER_NAME, m_editName);
  DDX_Control(pDX, IDC_SAVE_TO_SERVER_COMMENT, m_editComment);
  DDX_Control(pDX, IDC_SAVE_TO_SERVER_OWNER, m_editOwner);
  DDX_Text(pDX, IDC_SAVE_TO_SERVER_COMMENT, m_strComment);
  DDV_MaxChars(pDX, m_strComment, kMaxServerFormCommentChars);
  DDX_Text(pDX, IDC_SAVE_TO_SERVER_OWNER, m_strOwner);
  DDV_MaxChars(pDX, m_strOwner, kMaxServerFormOwnerChars);
  DDX_Text(pDX, IDC_SAVE_TO_SERVER_NAME, m_strName);
  DDX_Check(pDX, IDC_SAVE_TO_SERVER_SHARE, m_bShare);
}

BOOL CSaveToServerDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  SetWindowText(m_strTitle);
  if (CPanelAttributes* pPanel = Panel()) {
    CServerFormName name;
    ProposeServerFormName(*pPanel, name);
    m_strOwner = name.strOwner;
    m_strName = name.strName;
    m_strComment = name.strComment;
    m_bShare = name.bShare;
  }
  // The base call already ran one exchange, before the proposal was in the members, so a second
  // one is needed to show it.
  UpdateData(FALSE);
  return TRUE;
}

void CSaveToServerDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  const CServerFormName name{m_strOwner, m_strName, m_strComment, m_bShare};
  if (!IsServerFormNameComplete(name)) {
    AfxMessageBox(IDS_SAVE_TO_SERVER_NEEDS_NAME, MB_OK);
    // With TRUE as the last argument, WM_NEXTDLGCTL takes a window handle and moves the focus
    // there, keeping the default button right, which a bare SetFocus would not.
    SendMessage(WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(m_editOwner.m_hWnd), TRUE);
    return;
  }
  EndDialog(IDOK);
}
