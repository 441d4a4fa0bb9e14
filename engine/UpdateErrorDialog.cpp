// The choice after a grid row that Update All could not write.
#include "engine/UpdateErrorDialog.h"

#include "ui/DataExchange.h"

// Carries the two strings the caller sets into the dialog's controls and ends with one of three
// results. The base OnInitDialog runs DoDataExchange, so the controls hold the texts before the
// layout is touched. With an empty question the dialog then closes the gap by measuring its own
// controls. Continue and Undo all use the base class's OK and Cancel handling.
BEGIN_MESSAGE_MAP(CUpdateErrorDialog, CDialog)
  ON_BN_CLICKED(IDC_UPDATE_ERROR_RETRY, OnRetry)
END_MESSAGE_MAP()

CUpdateErrorDialog::CUpdateErrorDialog(CWnd* pParent) : CDialog(IDD_UPDATE_ERROR, pParent) {}

CUpdateErrorDialog::~CUpdateErrorDialog() = default;

void CUpdateErrorDialog::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDOK, m_btnContinue);
  DDX_Control(pDX, IDCANCEL, m_btnUndoAll);
  DDX_Control(pDX, IDC_UPDATE_ERROR_RETRY, m_btnRetry);
  DDX_Text(pDX, IDC_UPDATE_ERROR_QUESTION, m_strQuestion);
  DDX_Text(pDX, IDC_UPDATE_ERROR_TEXT, m_strError);
}

BOOL CUpdateErrorDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  if (!m_strQuestion.IsEmpty()) return TRUE;

  // Without a question only the error text and the buttons remain: the
  // upper part goes and everything below it moves up.
  CWnd* pCaption = GetDlgItem(IDC_UPDATE_ERROR_CAPTION);
  CWnd* pQuestion = GetDlgItem(IDC_UPDATE_ERROR_QUESTION);
  if (!pCaption || !pQuestion) return TRUE;
  pCaption->SetWindowText("");
  CRect rcCaption, rcQuestion;
  pCaption->GetClientRect(&rcCaption);
  pQuestion->GetClientRect(&rcQuestion);
  // This one height moves every control below and shortens the dialog: with a caption of 20 and a
  // question of 30, a button at 90 goes to 40.
  const int nDrop = rcCaption.Height() + rcQuestion.Height();

  CRect rc;
  pQuestion->GetWindowRect(&rc);
  // GetWindowRect answers in screen coordinates, while MoveWindow places a child in its parent's
  // client coordinates.
  ScreenToClient(&rc);
  pQuestion->MoveWindow(rc.left, rc.top, rc.Width(), 0);

  for (const int nID : {int(IDC_UPDATE_ERROR_TEXT), int(IDC_UPDATE_ERROR_RETRY), IDOK, IDCANCEL}) {
    CWnd* pWnd = GetDlgItem(nID);
    if (!pWnd) continue;
    pWnd->GetWindowRect(&rc);
    ScreenToClient(&rc);
    pWnd->MoveWindow(rc.left, rc.top - nDrop, rc.Width(), rc.Height());
    if (nID == IDC_UPDATE_ERROR_TEXT) pWnd->Invalidate();
  }
  GetWindowRect(&rc);
  MoveWindow(rc.left, rc.top, rc.Width(), rc.Height() - nDrop);
  return TRUE;
}

void CUpdateErrorDialog::OnRetry() { EndDialog(IDR_UPDATE_ERROR_RETRY); }
