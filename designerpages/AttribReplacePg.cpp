// The replacement values page of the control attributes sheet and its
// dialog.
#include "designerpages/AttribReplacePg.h"

#include <algorithm>
#include <iterator>

#include "afx/MsgBox.h"
#include "formmodel/FormModelHost.h"
#include "formmodel/PanelAttributes.h"
#include "formmodel/VyrDoc.h"
#include "foundations/SqlStatement.h"
#include "res/vyr/resource.h"
#include "serverops/DesignerHost.h"
#include "ui/DataExchange.h"

namespace vyr {

namespace {

// The form model's captions: what the page stores is what the record turns
// into keywords and the user program looks up.
constexpr UINT kReplaceActions[] = {32818, 32934, 32951, 32952};
// The order here is the order in which the captions are added to the combo box.
constexpr UINT kReplaceKinds[] = {32821, 32937, 32842, 32791, 33086};
// These three repeat entries of kReplaceKinds: they are the kinds that need a text, and the SELECT
// one also enables the test button.
constexpr UINT kReplaceLiteral = 32821;
constexpr UINT kReplaceSelect = 32937;
constexpr UINT kReplaceRegister = 33086;

CString ReplaceCaption(UINT nID) { return FormModelHost().GetCaption(nID); }

CString ReplacePageText(UINT nID) {
  CString s;
  s.LoadString(nID);
  return s;
}

// Row 0 is selected first and stays selected when the preset is empty or matches no caption, so a
// filled combo always ends up with a selection.
void FillReplaceCombo(CWnd& dlg, int nIDC, const UINT* pIds, size_t nCount, const CString& strPreset) {
  for (size_t i = 0; i < nCount; ++i) {
    const CString s = ReplaceCaption(pIds[i]);
    dlg.SendDlgItemMessage(nIDC, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s.GetString()));
  }
  dlg.SendDlgItemMessage(nIDC, CB_SETCURSEL, 0);
  if (!strPreset.IsEmpty()) {
    const LRESULT i =
        dlg.SendDlgItemMessage(nIDC, CB_FINDSTRINGEXACT, WPARAM(-1), reinterpret_cast<LPARAM>(strPreset.GetString()));
    if (i != CB_ERR) dlg.SendDlgItemMessage(nIDC, CB_SETCURSEL, WPARAM(i));
  }
}

// The action is the list item's own label, so it has to be column 0; the other two are subitems.
enum { kReplaceColAction = 0, kReplaceColKind = 1, kReplaceColText = 2 };

}  // namespace

// ---- CReplaceValueDlg ----

BEGIN_MESSAGE_MAP(CReplaceValueDlg, CDialog)
  ON_CBN_SELCHANGE(IDC_REPLACE_KIND, OnKindChanged)
  ON_CBN_SELCHANGE(IDC_REPLACE_ACTION, OnActionChanged)
  ON_EN_CHANGE(IDC_REPLACE_TEXT, OnTextChanged)
  ON_BN_CLICKED(IDC_REPLACE_TEST_SQL, OnTestSql)
END_MESSAGE_MAP()

CReplaceValueDlg::CReplaceValueDlg(CWnd* pParent) : CDialog(IDD_REPLACE_VALUE, pParent) {}
CReplaceValueDlg::~CReplaceValueDlg() = default;

// Works on the caption, as the record stores it, and not on an id. An empty or unknown kind needs
// no text.
BOOL CReplaceValueDlg::KindNeedsText(const CString& strKind) {
  return strKind == ReplaceCaption(kReplaceLiteral) || strKind == ReplaceCaption(kReplaceSelect) || strKind == ReplaceCaption(kReplaceRegister);
}

CString CReplaceValueDlg::SelectedText(int nIDC) {
  CString s;
  if (SendDlgItemMessage(nIDC, CB_GETCURSEL) != CB_ERR) GetDlgItemText(nIDC, s);
  return s;
}

void CReplaceValueDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_REPLACE_TEXT, m_strText);
  // Only the way out is handled here: on the way in the combos are still empty, and OnInitDialog
  // fills and selects them after the base call.
  if (pDX->m_bSaveAndValidate) {
    m_strAction = SelectedText(IDC_REPLACE_ACTION);
    m_strReplaceKind = SelectedText(IDC_REPLACE_KIND);
  }
}

BOOL CReplaceValueDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  FillReplaceCombo(*this, IDC_REPLACE_ACTION, kReplaceActions, std::size(kReplaceActions), m_strAction);
  FillReplaceCombo(*this, IDC_REPLACE_KIND, kReplaceKinds, std::size(kReplaceKinds), m_strReplaceKind);
  // Read back from the combos, because an empty or unknown preset has been replaced by the first
  // row and the members must match what is shown.
  m_strAction = SelectedText(IDC_REPLACE_ACTION);
  m_strReplaceKind = SelectedText(IDC_REPLACE_KIND);
  m_bNeedsText = KindNeedsText(m_strReplaceKind);
  UpdateControls();
  if (m_bNeedsText) {
    GetDlgItem(IDC_REPLACE_TEXT)->SetFocus();
    // FALSE tells the dialog manager that the focus has been set here; TRUE would let it move the
    // focus to the first control.
    return FALSE;
  }
  return TRUE;
}

void CReplaceValueDlg::UpdateControls() {
  // The text's change notice comes while the dialog is still being made.
  CWnd* pText = GetDlgItem(IDC_REPLACE_TEXT);
  CWnd* pTest = GetDlgItem(IDC_REPLACE_TEST_SQL);
  if (!pText || !pTest) return;
  pText->EnableWindow(m_bNeedsText);
  CString strText;
  pText->GetWindowText(strText);
  // The test button needs both the SELECT kind and a text, so it is looked at again after each
  // keystroke and each change of kind.
  pTest->EnableWindow(m_strReplaceKind == ReplaceCaption(kReplaceSelect) && !strText.IsEmpty());
}

void CReplaceValueDlg::OnKindChanged() {
  m_strReplaceKind = SelectedText(IDC_REPLACE_KIND);
  // A text written for one kind means nothing to another.
  m_strText.Empty();
  // Setting the text raises the edit's change notice, which runs UpdateControls with the old
  // m_bNeedsText; the call below repeats it with the new one.
  SetDlgItemText(IDC_REPLACE_TEXT, m_strText);
  m_bNeedsText = KindNeedsText(m_strReplaceKind);
  UpdateControls();
}

void CReplaceValueDlg::OnActionChanged() { m_strAction = SelectedText(IDC_REPLACE_ACTION); }

void CReplaceValueDlg::OnTextChanged() { UpdateControls(); }

void CReplaceValueDlg::OnTestSql() {
  CString strText;
  // Read from the edit itself: m_strText is not brought up to date while the user types.
  GetDlgItemText(IDC_REPLACE_TEXT, strText);
  CVyrDoc* pDoc = m_pDoc ? m_pDoc : GetActiveDoc();
  if (!pDoc) return;
  CPanelAttributes& panel = pDoc->GetPanelRecord();
  IAConnection* pConnection = FormModelHost().GetServerConnection(panel.GetServer(), TRUE);
  if (!pConnection) return;
  // A failure has been shown by the statement analyser.
  CSqlStatement statement(pConnection, panel.GetServerObject());
  if (statement.DescribeSelect(strText)) AfxMessageBox(IDS_REPLACE_SQL_TESTED, MB_OK | MB_ICONINFORMATION);
}

// ---- CAttribReplacePg ----

IMPLEMENT_DYNCREATE(CAttribReplacePg, CPropertyPage)

BEGIN_MESSAGE_MAP(CAttribReplacePg, CPropertyPage)
  ON_BN_CLICKED(IDC_REPLACE_ADD, OnAdd)
  ON_BN_CLICKED(IDC_REPLACE_CHANGE, OnChange)
  ON_BN_CLICKED(IDC_REPLACE_DELETE, OnDelete)
END_MESSAGE_MAP()

CAttribReplacePg::CAttribReplacePg() : CPropertyPage(IDD_ATTRIB_REPLACE) {}
CAttribReplacePg::~CAttribReplacePg() = default;

void CAttribReplacePg::DoDataExchange(CDataExchange* pDX) {
  CPropertyPage::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_REPLACE_LIST, m_list);
}

BOOL CAttribReplacePg::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  // The list takes over from here: m_nUsed is right again only after TakeRows, which runs when the
  // page is left or confirmed.
  m_nUsed = 0;
  m_bShown = TRUE;
  CRect rc;
  m_list.GetWindowRect(&rc);
  m_list.InsertColumn(kReplaceColAction, ReplacePageText(IDS_REPLACE_COLUMN_ACTION), LVCFMT_LEFT, rc.Width() / 3);
  m_list.InsertColumn(kReplaceColKind, ReplacePageText(IDS_REPLACE_COLUMN_KIND), LVCFMT_LEFT, rc.Width() / 3);
  m_list.InsertColumn(kReplaceColText, ReplacePageText(IDS_REPLACE_COLUMN_TEXT), LVCFMT_LEFT, rc.Width());
  for (const CReplaceEntry& e : m_entries) {
    // Slots the record did not fill have no action and get no row.
    if (e.m_strAction.IsEmpty()) continue;
    const int nRow = m_list.InsertItem(m_list.GetItemCount(), e.m_strAction);
    m_list.SetItemText(nRow, kReplaceColKind, e.m_strReplaceKind);
    m_list.SetItemText(nRow, kReplaceColText, e.m_strText);
  }
  UpdateButtons();
  return TRUE;
}

BOOL CAttribReplacePg::OnSetActive() {
  const BOOL bResult = CPropertyPage::OnSetActive();
  // Selecting the first row gives the change and delete buttons a row to work on as soon as the
  // page appears.
  if (m_list.GetItemCount() > 0) SelectListItem(m_list, 0);
  UpdateButtons();
  return bResult;
}

// Four rows with four different actions switch the add button off. If two of those rows share an
// action, one action is free and the button stays on even with four rows.
void CAttribReplacePg::UpdateButtons() {
  const BOOL bRows = m_list.GetItemCount() > 0;
  // "新增" appends a row only for an action that has none.
  BOOL bActionFree = FALSE;
  for (UINT nAction : kReplaceActions) {
    const CString strAction = ReplaceCaption(nAction);
    BOOL bHasRow = FALSE;
    for (int i = 0; i < m_list.GetItemCount() && !bHasRow; ++i)
      bHasRow = m_list.GetItemText(i, kReplaceColAction) == strAction;
    bActionFree = bActionFree || !bHasRow;
  }
  GetDlgItem(IDC_REPLACE_ADD)->EnableWindow(bActionFree);
  GetDlgItem(IDC_REPLACE_CHANGE)->EnableWindow(bRows);
  GetDlgItem(IDC_REPLACE_DELETE)->EnableWindow(bRows);
}

// Copies the rows into m_entries from the top, four at most. Entries past m_nUsed keep their old
// contents, so a reader must go by the count.
void CAttribReplacePg::TakeRows() {
  const int nRows = std::min(m_list.GetItemCount(), int(std::size(m_entries)));
  for (int i = 0; i < nRows; ++i) {
    m_entries[i].m_strReplaceKind = m_list.GetItemText(i, kReplaceColKind);
    m_entries[i].m_strAction = m_list.GetItemText(i, kReplaceColAction);
    m_entries[i].m_strText = m_list.GetItemText(i, kReplaceColText);
  }
  m_nUsed = nRows;
}

BOOL CAttribReplacePg::OnKillActive() {
  if (!CPropertyPage::OnKillActive()) return FALSE;
  // The record holds four: after "變更" gave two rows one action, a row
  // added for the action left free is one too many.
  if (m_list.GetItemCount() > int(std::size(m_entries))) {
    AfxMessageBox(IDS_REPLACE_TOO_MANY, MB_OK | MB_ICONEXCLAMATION);
    m_list.SetFocus();
    return FALSE;
  }
  TakeRows();
  return TRUE;
}

void CAttribReplacePg::OnOK() {
  TakeRows();
  CPropertyPage::OnOK();
}

// The selected row pre-fills the dialog for adding as well as for changing. The list is touched
// only after OK, so Cancel needs no undoing.
void CAttribReplacePg::EditRow(BOOL bChange) {
  CReplaceValueDlg dlg(this);
  dlg.m_pDoc = m_pDoc;
  m_nEditRow = GetSelectedListItem(m_list);
  m_bChange = bChange;
  if (m_nEditRow >= 0) {
    dlg.m_strAction = m_list.GetItemText(m_nEditRow, kReplaceColAction);
    dlg.m_strReplaceKind = m_list.GetItemText(m_nEditRow, kReplaceColKind);
    dlg.m_strText = m_list.GetItemText(m_nEditRow, kReplaceColText);
  }
  if (dlg.DoModal() != IDOK) return;
  int nRow = -1;
  // A change stays in its row even when another row already has the chosen action: rows for insert
  // and search, with the second changed to insert, give two insert rows.
  if (m_bChange && m_nEditRow >= 0) {
    nRow = m_nEditRow;
    m_list.SetItemText(nRow, kReplaceColAction, dlg.m_strAction);
  } else {
    // One replacement per action: a second one for an action replaces it.
    for (int i = 0; i < m_list.GetItemCount() && nRow < 0; ++i)
      if (m_list.GetItemText(i, kReplaceColAction) == dlg.m_strAction) nRow = i;
    // Reached with nRow at -1 only when no row has the action; otherwise the row found is
    // overwritten below.
    if (nRow < 0) nRow = m_list.InsertItem(m_list.GetItemCount(), dlg.m_strAction);
  }
  m_list.SetItemText(nRow, kReplaceColKind, dlg.m_strReplaceKind);
  m_list.SetItemText(nRow, kReplaceColText, dlg.m_strText);
  SelectListItem(m_list, nRow);
  UpdateButtons();
  SetModified();
}

void CAttribReplacePg::OnAdd() { EditRow(FALSE); }

void CAttribReplacePg::OnChange() { EditRow(TRUE); }

void CAttribReplacePg::OnDelete() {
  BOOL bDeleted = FALSE;
  // Runs from the last row to the first, because deleting a row moves the ones after it up by one
  // and a forward loop would skip them.
  for (int i = m_list.GetItemCount() - 1; i >= 0; --i)
    if (m_list.GetItemState(i, LVIS_SELECTED) & LVIS_SELECTED) bDeleted = m_list.DeleteItem(i) || bDeleted;
  UpdateButtons();
  if (bDeleted) SetModified();
}

}  // namespace vyr
