/*
 * Shows an open-form action read-only and hands its editing to a dialog. The advanced page owns
 * the settings: ShowAction reads them into the location, form, option and link controls, and
 * OnChange passes copies to COpenFormDlg, writes them back on OK and calls ShowAction again. The
 * members here hold just what is on display, so a new setting must be added to both copy blocks of
 * OnChange and, if it is to be seen, to ShowAction.
 */
#include "designerpages/AttribBtnAdvOpenFormPg.h"

#include "designerpages/AttribAdvBtnPg.h"
#include "designerpages/OpenFormDlg.h"
#include "designerpages/OpenFormTarget.h"
#include "formmodel/VyrDoc.h"
#include "res/vyr/resource.h"
#include "serverops/DesignerHost.h"
#include "ui/DataExchange.h"

namespace vyr {

namespace {

CString AdvOpenFormText(UINT nId) {
  CString s;
  s.LoadString(nId);
  return s;
}

}  // namespace

IMPLEMENT_DYNCREATE(CAttribBtnAdvOpenFormPg, CPropertyPage)

BEGIN_MESSAGE_MAP(CAttribBtnAdvOpenFormPg, CPropertyPage)
  ON_BN_CLICKED(IDC_ADVOPEN_CHANGE, OnChange)
END_MESSAGE_MAP()

CAttribBtnAdvOpenFormPg::CAttribBtnAdvOpenFormPg() : CPropertyPage(IDD_ATTRIB_ADV_OPEN_FORM) {}
CAttribBtnAdvOpenFormPg::~CAttribBtnAdvOpenFormPg() = default;

CVyrDoc* CAttribBtnAdvOpenFormPg::CallingDoc() const {
  CVyrDoc* pDoc = m_pAdvPage ? m_pAdvPage->Doc() : nullptr;
  return pDoc ? pDoc : GetActiveDoc();
}

void CAttribBtnAdvOpenFormPg::DoDataExchange(CDataExchange* pDX) {
  CPropertyPage::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_ADVOPEN_OPTIONS, m_wndOptions);
  DDX_Control(pDX, IDC_ADVOPEN_LINKS, m_wndLinks);
  DDX_Text(pDX, IDC_ADVOPEN_LOCATION, m_strLocation);
  DDX_Text(pDX, IDC_ADVOPEN_FORM, m_strForm);
}

BOOL CAttribBtnAdvOpenFormPg::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  CRect rc;
  m_wndLinks.GetClientRect(&rc);
  // ShowAction only resizes this column and never adds it, so it is made here, once per window.
  m_wndLinks.InsertColumn(0, " ", LVCFMT_LEFT, rc.Width() - 4);
  return TRUE;
}

void CAttribBtnAdvOpenFormPg::ShowAction() {
  if (!m_pAdvPage || !m_hWnd) return;
  CAttribAdvBtnPg& adv = *m_pAdvPage;
  CVyrDoc* pCaller = CallingDoc();
  // Set before anything else uses it: both the splitting of the form text below and the display
  // names depend on the calling form's quote character.
  m_chQuote = FormIdentifierQuote(pCaller);
  m_strForm = adv.m_strFormPath;
  // Filled by SplitServerFormText; only the server part is used, to decide whether the form is
  // really a file. Clearing the flag changes the advanced page's own setting, and the location
  // text below follows the corrected value.
  CString strServer, strOwner, strName;
  // A server that keeps no catalog of its own has its forms in files.
  if (adv.m_bServerForm && SplitServerFormText(m_strForm, m_chQuote, strServer, strOwner, strName) &&
      ServerFormsAsFiles(strServer))
    adv.m_bServerForm = FALSE;
  m_strLocation = AdvOpenFormText(adv.m_bServerForm ? IDS_OPENFORM_FROM_SERVER : IDS_OPENFORM_FROM_FILE);
  SetDlgItemText(IDC_ADVOPEN_LOCATION, m_strLocation);
  SetDlgItemText(IDC_ADVOPEN_FORM, m_strForm);

  m_wndOptions.ResetContent();
  const struct {
    BOOL bOn;
    UINT nText;
  } options[] = {{adv.m_bCloseCurrent, IDS_OPENFORM_CLOSE_CURRENT},
                 {adv.m_bOverlapped, IDS_OPENFORM_OVERLAPPED},
                 {adv.m_bFindLinkedRows, IDS_OPENFORM_FIND_ROWS},
                 {adv.m_bRefreshOnLinkChange, IDS_OPENFORM_REFRESH},
                 {adv.m_bUseDefaultFormPath, IDS_OPENFORM_DEFAULT_PATH}};
  for (const auto& option : options)
    if (option.bOn) m_wndOptions.AddString(AdvOpenFormText(option.nText));

  m_wndLinks.DeleteAllItems();
  // Without a form there is nothing to link to: the link list stays empty and the two display
  // names keep their earlier values.
  if (m_strForm.IsEmpty()) return;
  WorkOutDisplayNames(pCaller, m_strForm, adv.m_bServerForm, adv.m_bUseDefaultFormPath, m_chQuote, m_strSourceName,
                      m_strTargetName);
  CRect rc;
  m_wndLinks.GetClientRect(&rc);
  int nWidth = rc.Width() - 4;
  // Parameters and linked names pair up by index, and the shorter array sets the number of rows:
  // three parameters with two linked names give two rows.
  for (INT_PTR i = 0; i < adv.m_params.GetSize() && i < adv.m_linked.GetSize(); ++i) {
    const CString strRow = LinkRowText(m_strSourceName, adv.m_params[i], "<->", m_strTargetName, adv.m_linked[i]);
    m_wndLinks.InsertItem(int(i), strRow);
    // The column grows to the widest row but never falls below the list's width. With a client
    // width of 200 it starts at 196, and a row text of 230 widens it to 240.
    nWidth = std::max(nWidth, m_wndLinks.GetStringWidth(strRow) + 10);
  }
  m_wndLinks.SetColumnWidth(0, nWidth);
}

void CAttribBtnAdvOpenFormPg::OnChange() {
  if (!m_pAdvPage) return;
  CAttribAdvBtnPg& adv = *m_pAdvPage;
  COpenFormDlg dlg(this);
  dlg.m_pDoc = CallingDoc();
  dlg.m_params.Copy(adv.m_params);
  dlg.m_linked.Copy(adv.m_linked);
  dlg.m_strForm = adv.m_strFormPath;
  dlg.m_bServerForm = adv.m_bServerForm;
  dlg.m_bCloseCurrent = adv.m_bCloseCurrent;
  dlg.m_bRefreshOnLinkChange = adv.m_bRefreshOnLinkChange;
  dlg.m_bFindLinkedRows = adv.m_bFindLinkedRows;
  dlg.m_bUseDefaultFormPath = adv.m_bUseDefaultFormPath;
  dlg.m_bOverlapped = adv.m_bOverlapped;
  // Up to here the dialog has worked on copies, so leaving it without OK changes nothing in the
  // advanced page.
  if (dlg.DoModal() != IDOK) return;
  adv.m_params.Copy(dlg.m_params);
  adv.m_linked.Copy(dlg.m_linked);
  adv.m_strFormPath = dlg.m_strForm;
  adv.m_bServerForm = dlg.m_bServerForm;
  adv.m_bCloseCurrent = dlg.m_bCloseCurrent;
  adv.m_bRefreshOnLinkChange = dlg.m_bRefreshOnLinkChange;
  adv.m_bFindLinkedRows = dlg.m_bFindLinkedRows;
  adv.m_bUseDefaultFormPath = dlg.m_bUseDefaultFormPath;
  adv.m_bOverlapped = dlg.m_bOverlapped;
  adv.SetModified();
  ShowAction();
}

}  // namespace vyr
