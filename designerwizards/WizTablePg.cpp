// The form wizard's table page: the catalog search and the choice.
#include "designerwizards/WizTablePg.h"

#include <memory>
#include <vector>

#include "afx/Exception.h"
#include "afx/MsgBox.h"
#include "afx/WinApp.h"
#include "com/OleVariant.h"
#include "commonui/CatalogSections.h"
#include "commonui/ListHelpers.h"
#include "designerwizards/FormWizard.h"
#include "foundations/BusyIndicator.h"
#include "foundations/KoltWrappers.h"
#include "foundations/SqlIdentifierHelper.h"
#include "res/vyr/resource.h"
#include "serverops/CatalogSectionStatement.h"
#include "serverops/DesignerHost.h"
#include "serverops/KoltConnection.h"
#include "serverops/KoltDispatch.h"
#include "serverops/KoltEnterprise.h"
#include "serverops/KoltHostVariable.h"
#include "serverops/KoltServer.h"
#include "serverops/KoltStatement.h"
#include "serverops/LoadingObjectsDlg.h"
#include "serverops/ObjectListDlg.h"
#include "ui/DataExchange.h"

namespace vyr {

namespace {

CString TableText(UINT nId) {
  CString s;
  s.LoadString(nId);
  return s;
}

// Every host variable of the wizard's search is set as fixed-length text.
BOOL SetCharValue(CKoltHostVariable& variable, const CString& strValue) {
  // The driver owns the object SetChar returns and releases it on leaving. No object counts as
  // success; otherwise its error flag decides.
  static const COleVariant mode{LONG(KoltDispatch::kSetterMode)};
  COleDispatchDriver result(variable.m_dispatch.SetChar(COleVariant(strValue), mode), TRUE);
  return !result.m_lpDispatch || !IAError(result.m_lpDispatch, FALSE).GetIsError();
}

// Returns a reference, so the text for a role without a filter must be supplied by the caller and
// outlive the call. Search passes a local empty string for it.
const CString& ValueOf(catalog::Role role, const catalog::Values& values, const CString& strNone) {
  switch (role) {
    case catalog::kOwner: return values.owner;
    case catalog::kName: return values.name;
    case catalog::kType: return values.type;
    case catalog::kDatabase: return values.database;
    case catalog::kTablespace: return values.tablespace;
    default: return strNone;
  }
}

// Runs while another failure is already being handled, so an exception from the rollback itself is
// dropped instead of replacing that failure.
void RollBackSearch(CKoltConnection* pConnection) {
  try {
    COleDispatchDriver result(pConnection->m_dispatch.Rollback(), TRUE);
  } catch (CException* e) {
    e->Delete();
  }
}

// An unknown code gives an empty caption. Search compares rows by this same caption, because the
// list stores the caption and not the code.
CString TypeCaption(const CString& strCode) {
  return strCode == "T"   ? TableText(IDS_VYR_TYPE_TABLE)
         : strCode == "V" ? TableText(IDS_VYR_TYPE_VIEW)
         : strCode == "A" ? TableText(IDS_VYR_TYPE_ALIAS)
                          : CString();
}

}  // namespace

IMPLEMENT_DYNCREATE(CWizTablePg, CPropertyPage)

BEGIN_MESSAGE_MAP(CWizTablePg, CPropertyPage)
  ON_BN_CLICKED(IDC_FORMWIZ_SEARCH, OnSearch)
  ON_BN_CLICKED(IDC_FORMWIZ_ADD_TO_LIST, OnAddToList)
  ON_EN_CHANGE(IDC_FORMWIZ_OWNER, OnFilterChange)
  ON_EN_CHANGE(IDC_FORMWIZ_NAME, OnFilterChange)
  ON_NOTIFY(NM_DBLCLK, IDC_FORMWIZ_TABLE_LIST, OnDblClk)
  ON_NOTIFY(NM_CLICK, IDC_FORMWIZ_TABLE_LIST, OnListClick)
  ON_NOTIFY(LVN_COLUMNCLICK, IDC_FORMWIZ_TABLE_LIST, OnColumnClick)
END_MESSAGE_MAP()

CWizTablePg::CWizTablePg() : CPropertyPage(IDD_FORMWIZ_TABLE) {}

CWizTablePg::~CWizTablePg() { delete m_pServer; }

// Search and the catalog helpers work from the filter strings, not from the controls, so
// UpdateData(TRUE) has to run before a search.
void CWizTablePg::DoDataExchange(CDataExchange* pDX) {
  CPropertyPage::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_FORMWIZ_TABLE_LIST, m_list);
  DDX_Control(pDX, IDC_FORMWIZ_NAME, m_editName);
  DDX_Control(pDX, IDC_FORMWIZ_OWNER, m_editOwner);
  DDX_Control(pDX, IDC_FORMWIZ_TYPE_LABEL, m_staticType);
  DDX_Control(pDX, IDC_FORMWIZ_TABLESPACE_LABEL, m_staticTablespace);
  DDX_Control(pDX, IDC_FORMWIZ_DATABASE_LABEL, m_staticDatabase);
  DDX_Control(pDX, IDC_FORMWIZ_TABLESPACE, m_editTablespace);
  DDX_Control(pDX, IDC_FORMWIZ_DATABASE, m_editDatabase);
  DDX_Control(pDX, IDC_FORMWIZ_TYPE, m_comboType);
  DDX_Control(pDX, IDC_FORMWIZ_SEARCH, m_btnSearch);
  DDX_Text(pDX, IDC_FORMWIZ_OWNER, m_strOwner);
  DDX_Text(pDX, IDC_FORMWIZ_NAME, m_strName);
  DDX_CBString(pDX, IDC_FORMWIZ_TYPE, m_strType);
  DDX_Text(pDX, IDC_FORMWIZ_DATABASE, m_strDatabase);
  DDX_Text(pDX, IDC_FORMWIZ_TABLESPACE, m_strTablespace);
}

BOOL CWizTablePg::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
  CRect rc;
  m_editName.GetWindowRect(&rc);
  // Measured before anything resizes the edit. OnSetActive restores this width when it goes back
  // to the layout with three columns.
  m_nNameEditWidth = rc.Width();
  if (CWinApp* pApp = AfxGetApp()) {
    const CString strOwner = pApp->GetProfileString("Options", "DefaultOwner", "");
    if (!strOwner.IsEmpty()) m_strOwner = strOwner;
  }
  // % is the SQL LIKE pattern for any text, so an untouched filter places no limit on the search.
  for (CString* pFilter : {&m_strOwner, &m_strName, &m_strTablespace, &m_strDatabase})
    if (pFilter->IsEmpty()) *pFilter = "%";
  // The page starts in the narrow layout, in agreement with m_bSixColumns being FALSE. OnSetActive
  // widens it once the server type is known.
  ShowSixControls(FALSE);
  UpdateData(FALSE);
  FillTypeCombo();
  InsertColumns();
  UpdateButtons();
  Invalidate();
  return TRUE;
}

void CWizTablePg::ShowSixControls(BOOL bShow) {
  for (CWnd* pWnd : std::initializer_list<CWnd*>{&m_staticType, &m_staticTablespace, &m_staticDatabase,
                                                  &m_editTablespace, &m_editDatabase, &m_comboType})
    pWnd->ShowWindow(bShow ? SW_SHOW : SW_HIDE);
}

void CWizTablePg::SetFilterWidth(int nWidth) {
  for (CEdit* pEdit : {&m_editOwner, &m_editName}) {
    CRect rc;
    pEdit->GetWindowRect(&rc);
    // GetWindowRect gives screen coordinates while MoveWindow wants those of the parent. Without
    // the conversion the edits would jump; only their width is meant to change.
    ScreenToClient(&rc);
    pEdit->MoveWindow(rc.left, rc.top, nWidth, rc.Height());
  }
}

void CWizTablePg::FillTypeCombo() {
  m_comboType.ResetContent();
  // Search passes the selected index on to the catalog helpers, so a change in the order of these
  // entries changes what an index means to them.
  for (const UINT nId : {IDS_VYR_TYPE_TABLE, IDS_VYR_TYPE_VIEW, IDS_VYR_TYPE_ALIAS, IDS_VYR_TYPE_ALL})
    m_comboType.AddString(TableText(nId));
  m_comboType.SetCurSel(0);
  m_comboType.GetLBText(0, m_strType);
}

// Expects a list without columns. A client width of 600 gives five columns of 100 in the wide
// layout or two of 200 in the narrow one. Remarks then get the full 600, so the list scrolls
// sideways to show them.
void CWizTablePg::InsertColumns() {
  CRect rc;
  m_list.GetClientRect(&rc);
  const int w = rc.Width();
  int nColumn = 0;
  if (m_bSixColumns) {
    for (const UINT nId : {IDS_VYR_COLUMN_OWNER, IDS_VYR_COLUMN_NAME, IDS_VYR_COLUMN_TYPE, IDS_VYR_COLUMN_DATABASE,
                           IDS_VYR_COLUMN_TABLESPACE})
      m_list.InsertColumn(nColumn++, TableText(nId), LVCFMT_LEFT, w / 6);
  } else {
    for (const UINT nId : {IDS_VYR_COLUMN_OWNER, IDS_VYR_COLUMN_NAME})
      m_list.InsertColumn(nColumn++, TableText(nId), LVCFMT_LEFT, w / 3);
  }
  m_list.InsertColumn(nColumn, TableText(IDS_VYR_COLUMN_REMARKS), LVCFMT_LEFT, w);
}

void CWizTablePg::SetServer(const CString& strServer) {
  delete m_pServer;
  // Cleared at once, so that the destructor does not delete the old object a second time if the
  // lookup below throws.
  m_pServer = nullptr;
  m_strServer = strServer;
  IDesignerHost* pHost = DesignerHost();
  CKoltEnterprise* pRoot = pHost ? pHost->GetEnterprise() : nullptr;
  if (pRoot && !strServer.IsEmpty()) m_pServer = pRoot->GetServer(strServer);
  m_chQuote = GetIdentifierQuote(m_pServer);
  // The literal quote is whichever of the two characters the identifiers do not use: with " for
  // identifiers it is ', and the reverse.
  m_chLiteralQuote = m_chQuote == '\'' ? '"' : '\'';
}

// Also brings the page up to date: when the sheet's server has changed, SetServer replaces the
// server object and both quote characters. A call that throws gives -1, the same as having no
// server object.
int CWizTablePg::GetServerType() {
  CFormWizard* pSheet = FormWizardOf(this);
  if (pSheet && pSheet->m_strServer != m_strServer) SetServer(pSheet->m_strServer);
  if (!m_pServer) return -1;
  try {
    return m_pServer->m_dispatch.GetServerType();
  } catch (CException* e) {
    e->Delete();
    return -1;
  }
}

BOOL CWizTablePg::OnSetActive() {
  CFormWizard* pSheet = FormWizardOf(this);
  // Has to come before GetServerType, which copies the sheet's server name into m_strServer. After
  // that the names would match and the old server's rows would stay.
  if (pSheet && pSheet->m_strServer != m_strServer) m_list.DeleteAllItems();
  const int nType = GetServerType();
  // Only type 2 uses the wide layout. An unknown type, -1, matches neither branch and leaves the
  // layout as it is. Moving from type 2 to type 5, for example, takes the list from six columns to
  // three.
  if (nType != -1 && nType != 2 && m_bSixColumns) {
    ShowSixControls(FALSE);
    SetFilterWidth(m_nNameEditWidth);
    // Deleted from the last to the first, because removing a column shifts down the indexes of
    // those after it. The old layout's count applies here: six now, three in the other branch.
    for (int i = 5; i >= 0; --i) m_list.DeleteColumn(i);
    m_bSixColumns = FALSE;
    InsertColumns();
  } else if (nType == 2 && !m_bSixColumns) {
    ShowSixControls(TRUE);
    CRect rc;
    m_editDatabase.GetWindowRect(&rc);
    SetFilterWidth(rc.Width());
    for (int i = 2; i >= 0; --i) m_list.DeleteColumn(i);
    m_bSixColumns = TRUE;
    InsertColumns();
  }
  UpdateButtons();
  // Saves what was typed before the strings go back to the controls. The owner alone is replaced
  // by the stored default, which OnWizardNext sets to the last chosen owner; the other filters
  // survive leaving the page.
  UpdateData(TRUE);
  CWinApp* pApp = AfxGetApp();
  m_strOwner = pApp ? pApp->GetProfileString("Options", "DefaultOwner", "") : CString();
  if (m_strOwner.IsEmpty()) m_strOwner = "%";
  if (m_strName.IsEmpty()) m_strName = "%";
  UpdateData(FALSE);
  return CPropertyPage::OnSetActive();
}

// Moves the default style between Next and Search: Next has it while a row is selected, Search
// otherwise. OnWizardBack reads this state to decide which button to act for, so the two must
// change together.
void CWizTablePg::UpdateButtons() {
  CFormWizard* pSheet = FormWizardOf(this);
  if (!pSheet) return;
  const BOOL bSelected = GetSelectedListItem(m_list) >= 0;
  pSheet->SetButtons(TRUE, bSelected, FALSE, bSelected ? ID_WIZNEXT : 0);
  m_btnSearch.SetButtonStyle(bSelected ? BS_PUSHBUTTON : BS_DEFPUSHBUTTON);
}

// Reads the edits directly, so the filter strings keep their values until the next UpdateData.
// Search is enabled only while both owner and name contain text.
void CWizTablePg::EnableSearch() {
  CString strOwner, strName;
  m_editOwner.GetWindowText(strOwner);
  m_editName.GetWindowText(strName);
  const BOOL bFilled = !strOwner.IsEmpty() && !strName.IsEmpty();
  m_btnSearch.EnableWindow(bFilled);
  m_btnSearch.SetButtonStyle(bFilled ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
}

void CWizTablePg::OnFilterChange() {
  // The edits speak while the page is still being made.
  if (!m_list.m_hWnd || !m_btnSearch.m_hWnd) return;
  EnableSearch();
  // Runs last because a selected row takes the default style away from Search again, even with
  // both filters filled.
  UpdateButtons();
}

void CWizTablePg::OnSearch() {
  UpdateData(TRUE);
  m_list.DeleteAllItems();
  // -1 matches no column, so the next click on a header starts in ascending order.
  m_nSortColumn = -1;
  Search();
  // A single hit is selected at once, which lets UpdateButtons below enable Next without a click.
  if (m_list.GetItemCount() == 1) {
    SelectListItem(m_list, 0);
    m_list.SetFocus();
  }
  UpdateButtons();
}

// Differs from OnSearch in keeping the rows already listed. The count of one therefore covers the
// whole list, old rows included, and not just the new hits.
void CWizTablePg::OnAddToList() {
  UpdateData(TRUE);
  Search();
  if (m_list.GetItemCount() == 1) {
    SelectListItem(m_list, 0);
    m_list.SetFocus();
  }
  UpdateButtons();
}

LRESULT CWizTablePg::OnWizardBack() {
  CFormWizard* pSheet = FormWizardOf(this);
  if (pSheet && pSheet->IsDefaultButton(ID_WIZNEXT)) {
    pSheet->PressButton(PSBTN_NEXT);
    return -1;
  }
  // The mask leaves the button's type bits, without which other style bits would spoil the
  // comparison. The enabled test is needed because UpdateButtons gives Search the default style
  // even while an empty filter keeps it disabled.
  if ((m_btnSearch.GetButtonStyle() & 0x0F) == BS_DEFPUSHBUTTON && m_btnSearch.IsWindowEnabled()) {
    OnSearch();
    return -1;
  }
  return CPropertyPage::OnWizardBack();
}

LRESULT CWizTablePg::OnWizardNext() {
  UpdateData(TRUE);
  const int nItem = GetSelectedListItem(m_list);
  CFormWizard* pSheet = FormWizardOf(this);
  if (nItem < 0 || !pSheet) return -1;
  // Owner and name are columns 0 and 1 in both layouts, so no test of the layout is needed. They
  // are handed over as listed, with any quotes Search added.
  pSheet->m_strOwner = m_list.GetItemText(nItem, 0);
  pSheet->m_strName = m_list.GetItemText(nItem, 1);
  if (CWinApp* pApp = AfxGetApp()) pApp->WriteProfileString("Options", "DefaultOwner", pSheet->m_strOwner);
  return CPropertyPage::OnWizardNext();
}

// Hands over the choice as OnWizardNext does, but a missing selection only skips the hand-over and
// does not stop the base class.
void CWizTablePg::OnOK() {
  UpdateData(TRUE);
  const int nItem = GetSelectedListItem(m_list);
  CFormWizard* pSheet = FormWizardOf(this);
  if (nItem >= 0 && pSheet) {
    pSheet->m_strOwner = m_list.GetItemText(nItem, 0);
    pSheet->m_strName = m_list.GetItemText(nItem, 1);
    if (CWinApp* pApp = AfxGetApp()) pApp->WriteProfileString("Options", "DefaultOwner", pSheet->m_strOwner);
  }
  CPropertyPage::OnOK();
}

void CWizTablePg::OnDblClk(NMHDR*, LRESULT* pResult) {
  if (pResult) *pResult = 0;
  // A double click on empty space selects nothing and must not move the wizard.
  if (GetSelectedListItem(m_list) >= 0) MoveAsNext(this, OnWizardNext());
}

void CWizTablePg::OnListClick(NMHDR*, LRESULT* pResult) {
  if (pResult) *pResult = 0;
  UpdateButtons();
}

void CWizTablePg::OnColumnClick(NMHDR* pNMHDR, LRESULT* pResult) {
  if (pResult) *pResult = 0;
  const int nColumn = reinterpret_cast<const NMLISTVIEW*>(pNMHDR)->iSubItem;
  const int nCount = m_list.GetItemCount();
  std::vector<CListTextEntry> entries(static_cast<size_t>(nCount));
  // A list control must not be read while it sorts, so the texts are copied first. Each row's item
  // data becomes its index into the copies, since item data is what SortItems passes to the
  // callback.
  for (int i = 0; i < nCount; ++i) {
    entries[size_t(i)].strText = m_list.GetItemText(i, nColumn);
    entries[size_t(i)].nRow = i;
    m_list.SetItemData(i, DWORD_PTR(i));
  }
  // The flag holds the direction for the next click and is flipped after each sort. Clicking
  // column 0 twice sorts ascending, then descending; a click on column 1 then starts ascending
  // again.
  if (nColumn != m_nSortColumn) m_bSortDescending = FALSE;
  m_nSortColumn = nColumn;
  CListSortParam param;
  param.bDescending = m_bSortDescending;
  param.pItems = entries.data();
  m_list.SortItems(SortListCallback, reinterpret_cast<DWORD_PTR>(&param));
  m_bSortDescending = !m_bSortDescending;
}

// Fills the columns in the order InsertColumns made them. Remarks come last in both layouts, at
// index 5 or 2, and a row without an owner is not added.
void CWizTablePg::AddTableRow(const CString& strOwner, const CString& strName, const CString& strRemarks,
                              const CString& strTypeCode, const CString& strDatabase, const CString& strTablespace) {
  if (strOwner.IsEmpty()) return;
  const int nItem = AppendListItem(m_list, strOwner);
  if (nItem < 0) return;
  m_list.SetItemText(nItem, 1, strName);
  if (m_bSixColumns) {
    m_list.SetItemText(nItem, 2, TypeCaption(strTypeCode));
    m_list.SetItemText(nItem, 3, strDatabase);
    m_list.SetItemText(nItem, 4, strTablespace);
    m_list.SetItemText(nItem, 5, strRemarks);
  } else {
    m_list.SetItemText(nItem, 2, strRemarks);
  }
}

BOOL CWizTablePg::Search() {
  CFormWizard* pSheet = FormWizardOf(this);
  IDesignerHost* pHost = DesignerHost();
  CKoltEnterprise* pRoot = pHost ? pHost->GetEnterprise() : nullptr;
  if (!pSheet || !pRoot) return FALSE;

  // The progress window is only a display: if it cannot be created, the helpers below find no
  // window handle and do nothing, and the search runs on.
  CLoadingObjectsDlg loading;
  if (loading.Create(IDD_VYR_LOADING_OBJECTS, nullptr)) {
    loading.SetWindowText(TableText(IDS_VYR_LOADING_TABLES));
    loading.ShowWindow(SW_SHOW);
    loading.UpdateWindow();
  }
  auto step = [&loading] {
    if (!loading.m_hWnd) return;
    loading.m_wndProgress.StepIt();
    loading.UpdateWindow();
  };
  auto closeLoading = [&loading] {
    if (loading.m_hWnd) loading.DestroyWindow();
  };

  std::unique_ptr<CKoltServer> pServer(pSheet->m_strServer.IsEmpty() ? nullptr
                                                                      : pRoot->GetServer(pSheet->m_strServer));
  short nType = 0;
  try {
    if (pServer) nType = pServer->m_dispatch.GetServerType();
  } catch (CException* e) {
    e->Delete();
    // Dropping the object sends a server whose type cannot be read down the same error path as one
    // that was not found.
    pServer.reset();
  }
  if (!pServer) {
    closeLoading();
    AfxMessageBox(IDS_VYR_TABLE_LIST_ERROR);
    return FALSE;
  }
  step();
  // The component's own tables listing runs on the registry's connection;
  // every other on the wizard's.
  CKoltConnection* pConnection =
      nType == 15 ? pHost->GetServerConnection(pSheet->m_strServer, TRUE) : pSheet->GetConnection();
  if (!pConnection) {
    closeLoading();
    return FALSE;
  }
  try {
    // The status text is only decoration, so a failure to set it does not stop the search.
    pConnection->m_dispatch.SetStatusText(TableText(IDS_VYR_LISTING_TABLES));
  } catch (CException* e) {
    e->Delete();
  }
  CBusyIndicator busy(&pConnection->m_dispatch);
  // The failed returns below go through here, so that the transaction is rolled back and the busy
  // state and progress window end before a message appears. bReport is FALSE where this general
  // message should not be shown, as after a failed Commit.
  auto fail = [&](BOOL bReport) {
    RollBackSearch(pConnection);
    busy.End();
    closeLoading();
    if (bReport) AfxMessageBox(IDS_VYR_TABLE_LIST_ERROR);
    return FALSE;
  };
  std::unique_ptr<CKoltStatement> pStatement(pConnection->NewStatement());
  if (!pStatement) return fail(TRUE);
  step();

  // The layout also decides which filters the query uses and how many items each row has, so the
  // list and the query have to agree on it.
  const BOOL bFilters = m_bSixColumns;
  const int nTypeSel = m_comboType.GetCurSel();
  const catalog::Section section =
      catalog::ChooseSection(catalog::kTables, bFilters != FALSE, nType, 0, m_strOwner, m_strName,
                             m_strType == TableText(IDS_VYR_TYPE_ALL), m_strDatabase, m_strTablespace);
  CCatalogSectionStatement query(*pStatement, section);
  if (!query.Prepare(*pServer)) return fail(TRUE);
  step();

  catalog::Values values = catalog::MakeValues(catalog::kTables, bFilters != FALSE, nType, m_chQuote, m_strOwner,
                                               m_strName, m_strDatabase, m_strTablespace, nTypeSel);
  // Only an owner without % is trimmed; a pattern is passed on as built.
  if (!bFilters && nType == 15 && values.owner.Find('%') < 0) {
    // The component's own catalog compares owners as typed, unpadded.
    values.owner.TrimRight(' ');
  }
  if (nType == 5) {
    values.owner.TrimRight(' ');
    values.name.TrimRight(' ');
  }
  const CString strNone;
  // The statement names the role of each host variable and the callback supplies the matching
  // filter. A value that cannot be set ends the search before the query is opened.
  if (!query.SetValues([&](CKoltHostVariable& variable, catalog::Role role) {
        return SetCharValue(variable, ValueOf(role, values, strNone));
      }))
    return fail(TRUE);
  step();

  if (!query.Open()) return fail(FALSE);
  step();

  int nRows = 0;
  for (;;) {
    std::unique_ptr<CKoltDispatch> pRow(query.Fetch());
    if (!pRow) break;
    // Counts fetched rows, even those skipped below for an empty owner, so the message about no
    // match appears only when the query returned nothing.
    ++nRows;
    CString strOwner = pRow->GetItemText(0), strName = pRow->GetItemText(1), strRemarks, strType, strDatabase,
            strTablespace;
    if (bFilters) {
      // The query delivers remarks before database and table space, while the list shows them
      // last. The items are therefore picked by position here and reordered in AddTableRow.
      strType = pRow->GetItemText(2);
      strRemarks = pRow->GetItemText(3);
      strDatabase = pRow->GetItemText(4);
      strTablespace = pRow->GetItemText(5);
    } else {
      strRemarks = pRow->GetItemText(2);
    }
    // Trimmed before quoting, because trailing blanks would otherwise end up inside the quotes.
    strOwner.TrimRight();
    // Quoting precedes the lookup below, since the list holds names in their quoted form and a
    // bare name would not match its earlier copy. Type 15 names are listed as delivered.
    if (nType != 15) {
      CSqlIdentifierHelper::QuoteIfNeeded(strOwner, m_chQuote);
      CSqlIdentifierHelper::QuoteIfNeeded(strName, m_chQuote);
    }
    if (strOwner.IsEmpty()) continue;
    // A row listed again replaces its earlier copy.
    const int nOld = bFilters ? FindListViewItem(m_list, 6, strOwner.GetString(), strName.GetString(),
                                                 TypeCaption(strType).GetString(), strDatabase.GetString(),
                                                 strTablespace.GetString(), strRemarks.GetString())
                              : FindListViewItem(m_list, 3, strOwner.GetString(), strName.GetString(),
                                                 strRemarks.GetString());
    // Adding the same search to the list twice would otherwise double its rows. The new copy goes
    // to the end of the list.
    if (nOld >= 0) m_list.DeleteItem(nOld);
    AddTableRow(strOwner, strName, strRemarks, strType, strDatabase, strTablespace);
    step();
  }
  // Fetch returns null at the end of the data and on a failure alike; this flag tells them apart.
  // Rows listed before a failure stay in the list.
  if (!pStatement->m_bEndOfData) return fail(TRUE);
  if (nRows == 0) {
    // The busy state and the progress window end first, so that neither is still up while the
    // message waits for an answer.
    busy.End();
    closeLoading();
    AfxMessageBox(catalog::NoMatchMessage(catalog::kTables, nTypeSel));
  } else if (loading.m_hWnd) {
    loading.m_wndProgress.SetPos(CLoadingObjectsDlg::kRange);
  }
  if (!pStatement->Close()) return fail(TRUE);
  closeLoading();
  // The progress window was created without a parent, so the main window is made active again once
  // it is gone.
  if (CWnd* pMain = AfxGetMainWnd()) {
    if (pMain->m_hWnd) pMain->SetActiveWindow();
  }
  // Commit shows the component's text when it fails.
  if (!pConnection->Commit()) {
    // The text has been shown already and is cleared so that it does not linger on the connection.
    pConnection->m_error.m_strError.Empty();
    return fail(FALSE);
  }
  return TRUE;
}

}  // namespace vyr
