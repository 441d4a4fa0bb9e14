// The open-form dialog of an open-form button action.
#include "designerpages/OpenFormDlg.h"

#include "afx/MsgBox.h"
#include "afx/WinApp.h"
#include "designerpages/LinkControlsDlg.h"
#include "designerpages/OpenFormTarget.h"
#include "formmodel/FormModelHost.h"
#include "formmodel/VyrDoc.h"
#include "foundations/KoltWrappers.h"
#include "foundations/SqlIdentifierHelper.h"
#include "res/vyr/resource.h"
#include "serverops/DesignerHost.h"
#include "serverops/ObjectListDlg.h"
#include "serverops/OpenFromServerDlg.h"
#include "ui/DataExchange.h"
#include "ui/FileDialog.h"
#include "ui/MsgCrackers.h"

namespace vyr {

namespace {

// These are also the positions in the location combo, so OnInitDialog must add its two texts in
// this order.
constexpr int kOpenFromFile = 0;
constexpr int kOpenFromServer = 1;
constexpr LPCTSTR kOpenFormFilter = "Form Files (*.qoj; *.vyr)|*.qoj;*.vyr||";
// A row added here, and a row of a link read back.
constexpr LPCTSTR kNewLinkArrow = "<-> ";
constexpr LPCTSTR kLinkArrow = "<->";

CString OpenFormDlgText(UINT nId) {
  CString s;
  s.LoadString(nId);
  return s;
}

}  // namespace

BEGIN_MESSAGE_MAP(COpenFormDlg, CDialog)
  ON_WM_SHOWWINDOW()
  ON_BN_CLICKED(IDC_OPENFORM_BROWSE, OnBrowse)
  ON_EN_UPDATE(IDC_OPENFORM_FORM, OnUpdateForm)
  ON_CBN_SELCHANGE(IDC_OPENFORM_LOCATION, OnSelChangeLocation)
  ON_BN_CLICKED(IDC_OPENFORM_ADD, OnAdd)
  ON_BN_CLICKED(IDC_OPENFORM_DELETE, OnDelete)
  ON_NOTIFY(LVN_ITEMCHANGED, IDC_OPENFORM_LINKS, OnLinkChanged)
END_MESSAGE_MAP()

COpenFormDlg::COpenFormDlg(CWnd* pParent) : CDialog(IDD_OPEN_FORM, pParent) {}

COpenFormDlg::~COpenFormDlg() = default;

// May be null when no document was set and none is active; callers test for it.
CVyrDoc* COpenFormDlg::CallingDoc() const { return m_pDoc ? m_pDoc : GetActiveDoc(); }

void COpenFormDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_OPENFORM_LOCATION, m_wndLocation);
  DDX_Control(pDX, IDC_OPENFORM_LINKS, m_wndLinks);
  DDX_Text(pDX, IDC_OPENFORM_FORM, m_strForm);
  DDX_Check(pDX, IDC_OPENFORM_CLOSE_CURRENT, m_bCloseCurrent);
  DDX_Check(pDX, IDC_OPENFORM_REFRESH, m_bRefreshOnLinkChange);
  DDX_Check(pDX, IDC_OPENFORM_FIND_ROWS, m_bFindLinkedRows);
  DDX_Check(pDX, IDC_OPENFORM_DEFAULT_PATH, m_bUseDefaultFormPath);
  DDX_Check(pDX, IDC_OPENFORM_OVERLAPPED, m_bOverlapped);
}

BOOL COpenFormDlg::OnInitDialog() {
  // Filling the form edit is no typing: it keeps the links.
  m_bSettingForm = TRUE;
  CDialog::OnInitDialog();
  m_bSettingForm = FALSE;
  m_wndLocation.AddString(OpenFormDlgText(IDS_OPENFORM_FROM_FILE));
  m_wndLocation.AddString(OpenFormDlgText(IDS_OPENFORM_FROM_SERVER));
  m_wndLinks.SetExtendedStyle(m_wndLinks.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
  CRect rc;
  m_wndLinks.GetClientRect(&rc);
  m_wndLinks.InsertColumn(0, " ", LVCFMT_LEFT, rc.Width() - 4);
  // Remembers the column's present width, from which AddRow widens it.
  m_nRowWidth = rc.Width() - 4;
  return TRUE;
}

// Setting the edit's text sends EN_UPDATE at once, and OnUpdateForm would then drop the links. The
// flag holds that off, so a caller that wants the links gone calls DropLinks itself.
void COpenFormDlg::SetFormText(const CString& strText) {
  m_strForm = strText;
  m_bSettingForm = TRUE;
  SetDlgItemText(IDC_OPENFORM_FORM, strText);
  m_bSettingForm = FALSE;
}

// Reads the edit itself, because typing does not reach m_strForm until OnAdd or OnOK fetches it.
CString COpenFormDlg::TypedFormText() {
  CString s;
  GetDlgItemText(IDC_OPENFORM_FORM, s);
  return s;
}

// Completes the setup when the dialog is shown: it sets the location, normalizes the form text,
// checks the stored links against the target form and then builds the rows. The quote character
// has to be set first, since both splitting and loading the form use it.
void COpenFormDlg::OnShowWindow(BOOL bShow, UINT nStatus) {
  CDialog::OnShowWindow(bShow, nStatus);
  if (!bShow) return;
  m_nLocation = m_bServerForm ? kOpenFromServer : kOpenFromFile;
  m_wndLocation.SetCurSel(m_nLocation);
  m_chQuote = FormIdentifierQuote(CallingDoc());
  // A server form in its normal form: each name as the catalog reads it,
  // quoted only where the server needs it.
  CString strServer, strOwner, strName;
  // Server S, owner A and name B give "S: A.B". A text that does not split is left as it is.
  if (m_bServerForm && SplitServerFormText(m_strForm, m_chQuote, strServer, strOwner, strName, TRUE))
    SetFormText(strServer + ": " + CanonicalFormName(strOwner, m_chQuote) + "." + CanonicalFormName(strName, m_chQuote));

  // The links are checked only if the form loads; otherwise they are all kept. Loading also sets
  // the source and target names that AddRow puts into the rows below.
  if (!m_strForm.IsEmpty() && LoadTargetForm()) {
    CStringArray names;
    CPtrArray columns;
    GetLinkableControls(*m_pTargetDoc, names, columns);
    // The index moves on only past a link that is kept. If link 1 of 0 to 2 is missing, it is
    // removed and the former link 2 is checked next at index 1.
    for (INT_PTR i = 0; i < m_linked.GetSize();) {
      CString strControl, strColumn;
      SplitLinkEntry(m_linked[i], strControl, strColumn);
      BOOL bFound = FALSE;
      for (INT_PTR n = 0; n < names.GetSize() && !bFound; ++n) {
        if (names[n] != strControl) continue;
        const auto& cols = *static_cast<const CStringArray*>(columns[n]);
        // An entry without a column part matches by its control name alone; otherwise one of the
        // control's columns must match as well.
        bFound = strColumn.IsEmpty();
        for (INT_PTR c = 0; c < cols.GetSize() && !bFound; ++c) bFound = cols[c] == strColumn;
      }
      if (bFound) {
        ++i;
        continue;
      }
      CString strText;
      strText.Format(OpenFormDlgText(IDS_OPENFORM_LINK_MISSING).GetString(), m_linked[i].GetString());
      AfxMessageBox(strText, MB_OK | MB_ICONEXCLAMATION);
      m_linked.RemoveAt(i);
      // The two arrays are paired by index, so the partner goes too, unless that array is shorter.
      if (i < m_params.GetSize()) m_params.RemoveAt(i);
    }
    // The column lists belong to the caller of GetLinkableControls; here no dialog takes them
    // over.
    DeleteColumnLists(columns);
  }
  m_wndLinks.DeleteAllItems();
  for (INT_PTR i = 0; i < m_params.GetSize() && i < m_linked.GetSize(); ++i) AddRow(m_params[i], m_linked[i], kLinkArrow);
  UpdateButtons();
}

// The form is loaded into a local document and moved to m_pTargetDoc only on success. The old
// document is dropped first, so after a failure the member is null and the next OnAdd or OnOK
// tries again.
BOOL COpenFormDlg::LoadTargetForm() {
  m_pTargetDoc.reset();
  CVyrDoc* pCaller = CallingDoc();
  auto pDoc = std::make_unique<CVyrDoc>();
  CString strSource = CallingFormName(pCaller);
  const CString strCallerServer = pCaller ? pCaller->GetPanelRecord().GetServer() : CString();
  const BOOL bCallerOnServer = pCaller && pCaller->IsServerForm();
  if (!m_bServerForm) {
    if (!pDoc->OnOpenDocument(CompleteFormPath(m_strForm, m_bUseDefaultFormPath))) return FALSE;
    m_strTargetName = FormFileTitle(m_strForm);
    // The target is a file here, so a caller from a server gets its server name in front to tell
    // the two apart.
    m_strSourceName = bCallerOnServer ? strCallerServer + ": " + strSource : strSource;
    m_pTargetDoc = std::move(pDoc);
    return TRUE;
  }
  CString strServer, strOwner, strName;
  if (!SplitServerFormText(m_strForm, m_chQuote, strServer, strOwner, strName, TRUE)) {
    AfxMessageBox(IDS_VYR_FORM_NOT_FOUND);
    return FALSE;
  }
  // The returned server object serves only as a test of existence and is freed when the if
  // statement ends.
  if (std::unique_ptr<IAServer> pKnown(FormModelHost().FindServer(strServer)); !pKnown) {
    CString strAsk;
    AfxFormatString1(strAsk, IDS_OPENFORM_UNKNOWN_SERVER, strServer);
    if (AfxMessageBox(strAsk, MB_YESNO | MB_ICONQUESTION) != IDYES) return FALSE;
    // After Yes the caller's own server takes the place of the unknown one, and the edit is
    // rewritten to match without dropping the links.
    strServer = strCallerServer;
    SetFormText(strServer + ": " + strOwner + "." + strName);
  }
  // The names as the user program reads them: upper-cased unless quoted.
  if (!pDoc->LoadFromServer(strServer, strOwner, strName, TRUE)) return FALSE;
  m_strServer = strServer;
  m_strTargetName = CatalogFormName(strOwner, m_chQuote) + "." + CatalogFormName(strName, m_chQuote);
  m_strSourceName = strSource;
  // On the same server both names stay short. With the caller on S1 and the target A.B on S2, the
  // target reads "S2: A.B" and the source name starts with "S1: ".
  if (strServer != strCallerServer) {
    m_strSourceName = strCallerServer + ": " + strSource;
    m_strTargetName = strServer + ": " + m_strTargetName;
  }
  m_pTargetDoc = std::move(pDoc);
  return TRUE;
}

// The links, their rows and the loaded document go together, because the links refer to that
// document's controls. With the document gone, OnAdd and OnOK load whatever form is named then.
// The window test allows a call while the list control is not attached.
void COpenFormDlg::DropLinks() {
  m_params.RemoveAll();
  m_linked.RemoveAll();
  if (m_wndLinks.m_hWnd) m_wndLinks.DeleteAllItems();
  m_pTargetDoc.reset();
}

void COpenFormDlg::AddRow(const CString& strSource, const CString& strTarget, LPCTSTR lpszArrow) {
  const CString strRow = LinkRowText(m_strSourceName, strSource, lpszArrow, m_strTargetName, strTarget);
  m_wndLinks.InsertItem(m_wndLinks.GetItemCount(), strRow);
  // Ten pixels are spare, and the column only grows: a text of 310 in a 300 wide column makes it
  // 320, and a later shorter row leaves it so.
  const int nWidth = m_wndLinks.GetStringWidth(strRow) + 10;
  if (nWidth > m_nRowWidth) {
    m_nRowWidth = nWidth;
    m_wndLinks.SetColumnWidth(0, nWidth);
  }
}

// Add and OK ask only for some form text, not for a form that loads; Delete needs a selected row.
void COpenFormDlg::UpdateButtons() {
  const BOOL bForm = !TypedFormText().IsEmpty();
  if (CWnd* p = GetDlgItem(IDC_OPENFORM_DELETE)) p->EnableWindow(m_wndLinks.GetNextItem(-1, LVNI_SELECTED) >= 0);
  if (CWnd* p = GetDlgItem(IDC_OPENFORM_ADD)) p->EnableWindow(bForm);
  if (CWnd* p = GetDlgItem(IDOK)) p->EnableWindow(bForm);
}

void COpenFormDlg::OnLinkChanged(NMHDR*, LRESULT* pResult) {
  UpdateButtons();
  *pResult = 0;
}

void COpenFormDlg::OnUpdateForm() {
  if (m_bSettingForm) return;
  // Links made against another form mean nothing for this one.
  DropLinks();
  UpdateButtons();
}

void COpenFormDlg::OnSelChangeLocation() {
  const int nLocation = m_wndLocation.GetCurSel();
  // m_nLocation is the last accepted place. Picking it again changes nothing, and after a No the
  // combo is put back to it; SetCurSel sends no selection message, so this handler is not entered
  // again.
  if (nLocation < 0 || nLocation == m_nLocation) return;
  if (!TypedFormText().IsEmpty() && m_params.GetSize() > 0 &&
      AfxMessageBox(IDS_OPENFORM_DROP_LINKS, MB_YESNO | MB_ICONQUESTION) != IDYES) {
    m_wndLocation.SetCurSel(m_nLocation);
    return;
  }
  m_nLocation = nLocation;
  m_bServerForm = nLocation == kOpenFromServer;
  SetFormText(CString());
  // SetFormText keeps OnUpdateForm from acting, so the links are dropped explicitly.
  DropLinks();
  UpdateButtons();
}

void COpenFormDlg::OnBrowse() {
  CString strText;
  if (m_wndLocation.GetCurSel() == kOpenFromFile) {
    CFileDialog dlg(TRUE, nullptr, TypedFormText(), OFN_FILEMUSTEXIST | OFN_HIDEREADONLY, kOpenFormFilter, this);
    const CString strTitle = OpenFormDlgText(IDS_OPENFORM_TITLE);
    // The structure keeps only the pointer, so strTitle has to live until DoModal returns.
    dlg.m_ofn.lpstrTitle = strTitle;
    if (dlg.DoModal() != IDOK) return;
    strText = dlg.GetPathName();
  } else if (m_wndLocation.GetCurSel() == kOpenFromServer) {
    CWinApp* pApp = AfxGetApp();
    COpenFromServerDlg dlg(this);
    if (pApp) {
      dlg.m_strServer = pApp->GetProfileString("Options", "DefaultServer", "");
      dlg.m_strOwner = pApp->GetProfileString("Options", "DefaultOwner", "");
    }
    const INT_PTR nResult = dlg.DoModal();
    if (nResult != IDOK && nResult != IDYES) return;
    CString strOwner = dlg.m_strOwner, strName = dlg.m_strName;
    // IDYES goes on to the list of forms, started with the owner and name entered so far; IDOK
    // takes those names directly.
    if (nResult == IDYES) {
      CObjectListDlg list(this, CObjectListDlg::kForms, dlg.m_strServer);
      list.m_strOwner = dlg.m_strOwner;
      list.m_strName = dlg.m_strName;
      if (list.DoModal() != IDOK) return;
      strOwner = list.m_strChosenOwner;
      strName = list.m_strChosenName;
    }
    // The dialogs give the names as the catalog holds them.
    CSqlIdentifierHelper::QuoteIfNeeded(strOwner, m_chQuote);
    CSqlIdentifierHelper::QuoteIfNeeded(strName, m_chQuote);
    m_strServer = dlg.m_strServer;
    strText = dlg.m_strServer + ": " + strOwner + "." + strName;
  } else {
    return;
  }
  SetFormText(strText);
  DropLinks();
  UpdateButtons();
  GetDlgItem(IDC_OPENFORM_FORM)->SetFocus();
}

void COpenFormDlg::OnAdd() {
  // LoadTargetForm works from the members, so the typed text and the default path box are fetched
  // first.
  m_strForm = TypedFormText();
  m_bUseDefaultFormPath = IsDlgButtonChecked(IDC_OPENFORM_DEFAULT_PATH);
  // A document that is already loaded is used again until DropLinks discards it.
  if (!m_pTargetDoc && !LoadTargetForm()) return;
  CLinkControlsDlg dlg(this);
  // Without a calling document the left list stays empty, so no link can be confirmed.
  if (CVyrDoc* pCaller = CallingDoc()) GetLinkableControls(*pCaller, dlg.m_sourceNames, dlg.m_sourceColumns);
  GetLinkableControls(*m_pTargetDoc, dlg.m_targetNames, dlg.m_targetColumns);
  dlg.m_strSourceName = m_strSourceName;
  dlg.m_strTargetName = m_strTargetName;
  if (dlg.DoModal() != IDOK) return;
  const CString strSource = dlg.SourceEntry(), strTarget = dlg.TargetEntry();
  if (strSource.IsEmpty() || strTarget.IsEmpty()) return;
  // Both arrays and the list grow at the end together; OnDelete relies on a row's position being
  // its index in the arrays.
  m_params.Add(strSource);
  m_linked.Add(strTarget);
  AddRow(strSource, strTarget, kNewLinkArrow);
  UpdateButtons();
}

void COpenFormDlg::OnDelete() {
  const int nRow = m_wndLinks.GetNextItem(-1, LVNI_SELECTED);
  if (nRow < 0) return;
  // Each array is tested by itself, so a row beyond the end of one of them is still removed from
  // the list.
  if (nRow < m_params.GetSize()) m_params.RemoveAt(nRow);
  if (nRow < m_linked.GetSize()) m_linked.RemoveAt(nRow);
  m_wndLinks.DeleteItem(nRow);
  UpdateButtons();
}

void COpenFormDlg::OnOK() {
  m_bSettingForm = TRUE;
  const BOOL bRead = UpdateData(TRUE);
  m_bSettingForm = FALSE;
  if (!bRead) return;
  m_bServerForm = m_wndLocation.GetCurSel() == kOpenFromServer;
  // The result is not tested: a form that cannot be loaded does not keep the dialog open, and its
  // text is returned without the rewriting below.
  if (!m_pTargetDoc) LoadTargetForm();
  if (m_pTargetDoc && m_pTargetDoc->IsServerForm()) {
    // The catalog names, quoted where needed: the user program upper-cases
    // a name that is not.
    CPanelAttributes& panel = m_pTargetDoc->GetPanelRecord();
    // m_strServer was set when the target was loaded, so the text names the server the form really
    // came from.
    m_strForm = m_strServer + ": " + CanonicalFormName(panel.GetOwner(), m_chQuote) + "." +
                CanonicalFormName(panel.GetName(), m_chQuote);
  }
  // Ends the dialog directly, because CDialog::OnOK would run the data exchange again and
  // overwrite the rewritten m_strForm with the edit's text.
  EndDialog(IDOK);
}

}  // namespace vyr
