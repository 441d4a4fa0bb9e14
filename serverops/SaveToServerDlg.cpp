// The save-to-server dialog.
#include "serverops/SaveToServerDlg.h"

#include "afx/MsgBox.h"
#include "commonui/ServerDialogLogic.h"
#include "formmodel/PanelAttributes.h"
#include "formmodel/VyrDoc.h"
#include "foundations/KoltWrappers.h"
#include "res/vyr/resource.h"
#include "serverops/DesignerHost.h"
#include "ui/DataExchange.h"

namespace vyr {

// Proposes the owner, name, comment and sharing of the active form and takes the developer's
// edits. OnInitDialog fills the members from the document's panel record and shows them; OnOK
// reads them back and checks them, but does not write to the document, so the caller must take the
// values from the members.
BEGIN_MESSAGE_MAP(CSaveToServerDlg, CDialog)
  ON_BN_CLICKED(IDC_VYR_SAVE_SHARE, OnShare)
END_MESSAGE_MAP()

CSaveToServerDlg::CSaveToServerDlg(CWnd* pParent) : CDialog(IDD_VYR_SAVE_TO_SERVER, pParent) {}

void CSaveToServerDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_VYR_FORM_OWNER, m_strOwner);
  DDV_MaxChars(pDX, m_strOwner, kMaxServerFormOwnerChars);
  DDX_Text(pDX, IDC_VYR_FORM_NAME, m_strName);
  DDV_MaxChars(pDX, m_strName, kMaxServerFormOwnerChars);
  DDX_Text(pDX, IDC_VYR_SAVE_COMMENT, m_strComment);
  DDV_MaxChars(pDX, m_strComment, kMaxServerFormCommentChars);
  DDX_Check(pDX, IDC_VYR_SAVE_SHARE, m_bShare);
}

BOOL CSaveToServerDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  // With no active document the members keep what they held before DoModal, and the caption is
  // left alone.
  if (CVyrDoc* pDoc = GetActiveDoc()) {
    CPanelAttributes& panel = pDoc->GetPanelRecord();
    // Without a server the caption stays as the template has it.
    if (IAServer* pServer = panel.GetServerObject()) {
      CString strCaption;
      AfxFormatString1(strCaption, IDS_VYR_SAVE_FORM_ON, pServer->GetName());
      SetWindowText(strCaption);
    }
    CServerFormName name;
    ProposeServerFormName(panel, name, FALSE);
    m_strOwner = name.strOwner;
    m_strName = name.strName;
    m_strComment = name.strComment;
    m_bShare = name.bShare;
  }
  // The exchange in the base OnInitDialog ran before the members were filled, so a second one is
  // needed to show the proposal.
  UpdateData(FALSE);
  return TRUE;
}

// The check box keeps its own state, which is what OK reads.
void CSaveToServerDlg::OnShare() { m_bShare = !m_bShare; }

void CSaveToServerDlg::OnOK() {
  // The length limits are enforced here; a refused exchange keeps the dialog open.
  if (!UpdateData(TRUE)) return;
  const CServerFormName name{m_strOwner, m_strName, m_strComment, m_bShare};
  if (!IsServerFormNameComplete(name)) {
    AfxMessageBox(IDS_VYR_NEED_OWNER_AND_NAME, MB_OK | MB_ICONEXCLAMATION);
    GotoDlgCtrl(GetDlgItem(IDC_VYR_FORM_OWNER));
    return;
  }
  // The form closed under the dialog: nothing to name, nothing to save.
  EndDialog(GetActiveDoc() ? IDOK : IDCANCEL);
}

}  // namespace vyr
