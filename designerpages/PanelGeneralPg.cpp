/*
 * Edits a form's initial focus, commit scope, initial action, file name display and JDBC URL.
 * OnInitDialog reads them from the sheet's working copy into members, and StoreInto writes them
 * back when the page is left or confirmed; OnOK then passes the copy on to the form. The focus is
 * kept as a control id, which the combo box carries as item data. While m_bShowing is set, changes
 * made by the page itself do not mark it as modified.
 */
#include "designerpages/PanelGeneralPg.h"

#include "afx/MsgBox.h"
#include "designerpages/AttribAdvBtnPg.h"
#include "designerpages/AttribBtnActionPg.h"
#include "designerpages/CtrlAttributesSheet.h"
#include "designerpages/PanelAttributesSheet.h"
#include "formmodel/FormObjectCtrl.h"
#include "formmodel/PanelAttributes.h"
#include "formmodel/VyrDoc.h"
#include "res/vyr/resource.h"
#include "ui/DataExchange.h"

namespace vyr {

IMPLEMENT_DYNCREATE(CPanelGeneralPg, CPropertyPage)

BEGIN_MESSAGE_MAP(CPanelGeneralPg, CPropertyPage)
  ON_CBN_SELCHANGE(IDC_VYR_GENERAL_FOCUS, OnChanged)
  ON_EN_CHANGE(IDC_VYR_GENERAL_COMMIT, OnChanged)
  ON_BN_CLICKED(IDC_VYR_GENERAL_INITIAL, OnInitialBox)
  ON_BN_CLICKED(IDC_VYR_GENERAL_ACTION, OnAction)
END_MESSAGE_MAP()

CPanelGeneralPg::CPanelGeneralPg() : CPropertyPage(IDD_VYR_PANEL_GENERAL) {}
CPanelGeneralPg::~CPanelGeneralPg() = default;

void CPanelGeneralPg::DoDataExchange(CDataExchange* pDX) {
  CPropertyPage::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_VYR_GENERAL_FOCUS, m_wndFocus);
  DDX_Control(pDX, IDC_VYR_GENERAL_COMMIT_SPIN, m_wndCommitSpin);
  DDX_Text(pDX, IDC_VYR_GENERAL_COMMIT, m_nCommitScope);
  // The range check must directly follow the exchange of its field, because it acts on the control
  // exchanged last.
  DDV_MinMaxInt(pDX, m_nCommitScope, 0, 32767);
  DDX_Check(pDX, IDC_VYR_GENERAL_INITIAL, m_bInitialAction);
  DDX_Check(pDX, IDC_VYR_GENERAL_SHOW_FILE, m_bShowFileName);
  DDX_Text(pDX, IDC_VYR_GENERAL_JDBC_URL, m_strJdbcUrl);
}

BOOL CPanelGeneralPg::OnInitDialog() {
  CPanelAttributesSheet* pSheet = CPanelAttributesSheet::Of(this);
  // Members are filled before the base call, which moves them into the controls. The combo box can
  // be filled only after that call, since the exchange is what attaches m_wndFocus.
  if (pSheet) {
    CPanelAttributes& panel = *pSheet->m_pPanel;
    m_nFocusId = int(panel.m_nInitialFocus);
    m_nCommitScope = int(panel.m_nCommitScope);
    m_strInitialActionName = panel.m_strInitialActionName;
    m_bShowFileName = panel.m_bShowFileName;
    m_initialActionParams.Copy(panel.m_initialActionParams);
    panel.CopyInitialAction(m_initialAction);
    m_strJdbcUrl = panel.m_strJdbcUrl;
  }
  // Filling the commit edit raises a change message, which would otherwise mark an untouched page
  // as modified.
  m_bShowing = TRUE;
  CPropertyPage::OnInitDialog();
  if (CVyrDoc* pDoc = pSheet ? pSheet->GetDocument() : nullptr) {
    for (INT_PTR i = 0; i < pDoc->GetObCount(); ++i) {
      CCorvelOb* pOb = pDoc->GetOb(i);
      CFormCtrl* pCtrl = GetObjectCtrl(pOb);
      if (!pCtrl) continue;
      const int n = m_wndFocus.AddString(pOb->GetCode());
      if (n == CB_ERR || n == CB_ERRSPACE) {
        // Cleared on this early way out too, or later changes by the user would go unnoticed.
        m_bShowing = FALSE;
        AfxMessageBox(IDS_VYR_ERROR_OCCURRED, MB_OK | MB_ICONSTOP);
        return FALSE;
      }
      // The id is stored at the index AddString returned, which need not be the object's position
      // in the form.
      m_wndFocus.SetItemData(n, DWORD_PTR(pCtrl->GetControlID()));
    }
  }
  // Made buddies here, once both windows have their template sizes.
  m_wndCommitSpin.SetBuddy(GetDlgItem(IDC_VYR_GENERAL_COMMIT));
  // These are the same limits as in DoDataExchange and must change together with them.
  m_wndCommitSpin.SetRange32(0, 32767);
  m_wndCommitSpin.SetBase(10);
  m_wndCommitSpin.SetPos32(m_nCommitScope);
  m_bShowing = FALSE;
  return TRUE;
}

// Guards the focus code: with an empty combo box StoreInto leaves m_nFocusId as it was read, so
// the form's setting survives.
BOOL CPanelGeneralPg::HasFormObjects() const { return m_wndFocus.GetCount() > 0; }

BOOL CPanelGeneralPg::OnSetActive() {
  m_bShowing = TRUE;
  CPropertyPage::OnSetActive();
  m_bShowing = FALSE;
  if (HasFormObjects()) {
    // An id of -1 selects the first entry. Otherwise the search starts from -1 and stops at the
    // match: with ids 100, 101, 102 and focus 101 it ends at 1. An id not found leaves -1, which
    // clears the selection.
    int nSel = m_nFocusId == -1 ? 0 : -1;
    for (int i = 0; nSel < 0 && i < m_wndFocus.GetCount(); ++i)
      if (int(m_wndFocus.GetItemData(i)) == m_nFocusId) nSel = i;
    m_wndFocus.SetCurSel(nSel);
  }
  // The action may exist as a bare name or as a full record, and either one ticks the box.
  m_bInitialAction = !m_strInitialActionName.IsEmpty() || !m_initialAction.m_strAction.IsEmpty();
  CheckDlgButton(IDC_VYR_GENERAL_INITIAL, m_bInitialAction ? BST_CHECKED : BST_UNCHECKED);
  // Called directly because setting a check box from code sends no click message.
  OnInitialBox();
  CPanelAttributesSheet* pSheet = CPanelAttributesSheet::Of(this);
  CVyrDoc* pDoc = pSheet ? pSheet->GetDocument() : nullptr;
  // A form of the server catalog has no file to name in its title.
  const BOOL bServerForm = pDoc && pDoc->IsServerForm();
  if (bServerForm) {
    m_bShowFileName = FALSE;
    CheckDlgButton(IDC_VYR_GENERAL_SHOW_FILE, BST_UNCHECKED);
  }
  if (CWnd* pBox = GetDlgItem(IDC_VYR_GENERAL_SHOW_FILE)) pBox->EnableWindow(!bServerForm);
  return TRUE;
}

void CPanelGeneralPg::OnInitialBox() {
  // Unticking only disables the button. The action itself is dropped in StoreInto, so ticking the
  // box again before then brings it back.
  const BOOL bTicked = IsDlgButtonChecked(IDC_VYR_GENERAL_INITIAL) == BST_CHECKED;
  if (CWnd* pAction = GetDlgItem(IDC_VYR_GENERAL_ACTION)) pAction->EnableWindow(bTicked);
}

void CPanelGeneralPg::OnAction() {
  CPanelAttributesSheet* pSheet = CPanelAttributesSheet::Of(this);
  // The pages before the sheet: they outlive its window.
  CAttribBtnActionPg action;
  action.m_bForButton = FALSE;
  action.m_bNoMultiple = TRUE;
  CAttribAdvBtnPg advanced;
  advanced.m_pDoc = pSheet ? pSheet->GetDocument() : nullptr;
  CCtrlAttributesSheet sheet(IDS_ACTPG_ATTRIBUTES, this);
  sheet.AddPage(&action);
  sheet.AddPage(&advanced);
  advanced.InitChildPageMap();
  // The full record wins; the bare name and its parameters are used only while the record has no
  // action.
  if (!m_initialAction.m_strAction.IsEmpty()) {
    m_initialAction.FillPages(action, advanced);
  } else {
    action.m_strAction = m_strInitialActionName;
    advanced.m_params.Copy(m_initialActionParams);
  }
  // The result decides which sub-actions go: cancelling deletes those added in this session and
  // leaves m_initialAction untouched, while OK reads the pages and then deletes those removed.
  if (sheet.DoModal() != IDOK) {
    advanced.DeleteAddedSubActions();
    return;
  }
  m_initialAction.ReadPages(action, advanced);
  advanced.DeleteRemovedSubActions();
  SetModified();
}

void CPanelGeneralPg::OnChanged() {
  if (!m_bShowing) SetModified();
}

void CPanelGeneralPg::StoreInto(CPanelAttributes& panel) {
  // Relies on a data exchange having just run, as the check boxes, number and URL are taken from
  // members. Only the focus is read from its control here, and no selection is stored as -1.
  if (HasFormObjects()) {
    const int nSel = m_wndFocus.GetCurSel();
    m_nFocusId = nSel >= 0 ? int(m_wndFocus.GetItemData(nSel)) : -1;
  }
  if (!m_bInitialAction) {
    m_strInitialActionName.Empty();
    m_initialActionParams.RemoveAll();
    // An empty record replaces the old action, so an unticked box leaves nothing of it in the
    // panel.
    m_initialAction = CActionBtnAttributes();
  } else if (m_initialAction.m_strAction.IsEmpty() && !m_strInitialActionName.IsEmpty()) {
    // An action kept only as a name and parameters, never opened in the
    // action sheet, moves into the record instead of being lost.
    m_initialAction.m_strAction = m_strInitialActionName;
    m_initialAction.m_params.Copy(m_initialActionParams);
  }
  panel.m_nInitialFocus = m_nFocusId;
  panel.m_nCommitScope = m_nCommitScope;
  // From here on the initial action lives in the record alone.
  panel.m_strInitialActionName.Empty();
  panel.m_initialActionParams.RemoveAll();
  panel.SetInitialAction(m_initialAction);
  panel.m_bShowFileName = m_bShowFileName;
  panel.m_strJdbcUrl = m_strJdbcUrl;
}

BOOL CPanelGeneralPg::OnKillActive() {
  // The base call exchanges and checks the data. A commit scope of 40000 fails there, so the page
  // stays active and the working copy is not changed.
  if (!CPropertyPage::OnKillActive()) return FALSE;
  if (CPanelAttributesSheet* pSheet = CPanelAttributesSheet::Of(this)) StoreInto(*pSheet->m_pPanel);
  return TRUE;
}

void CPanelGeneralPg::OnOK() {
  CPanelAttributesSheet* pSheet = CPanelAttributesSheet::Of(this);
  // When the exchange fails, neither the working copy nor the form is touched. Otherwise storing
  // must come before assigning, or the form would receive the copy without this page's latest
  // values.
  if (pSheet && UpdateData(TRUE)) {
    StoreInto(*pSheet->m_pPanel);
    pSheet->AssignToDocument();
    // The title names the file or not as the form now says.
    if (CVyrDoc* pDoc = pSheet->GetDocument()) pDoc->UpdateFrameCounts();
  }
  CPropertyPage::OnOK();
}

}  // namespace vyr
