// The designer's object list: listing, sorting, choosing and deleting.
#include "serverops/ObjectListDlg.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "afx/Exception.h"
#include "afx/MsgBox.h"
#include "afx/WinApp.h"
#include "com/OleVariant.h"
#include "commonui/CatalogSections.h"
#include "commonui/ListHelpers.h"
#include "formmodel/FormStore.h"
#include "formmodel/PanelAttributes.h"
#include "formmodel/VyrDoc.h"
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
#include "ui/DataExchange.h"

namespace vyr {

namespace {

// Lists the forms or tables of a server's catalog and lets the user open, add, pick or delete
// them. OnInitDialog settles the server and lays out the window for the mode in m_nKind;
// LoadObjects then reads the catalog and appends rows, to an emptied list for OnRefresh and to the
// existing one for OnAddToList. m_arrRowKinds runs parallel to the list rows, so adding, deleting
// and sorting must change both together. m_strServer and m_chQuote carry over from listing to
// choosing and deleting.
CString LoadText(UINT nId) {
  CString s;
  s.LoadString(nId);
  return s;
}

const COleVariant& SetterMode() {
  static const COleVariant mode{LONG(KoltDispatch::kSetterMode)};
  return mode;
}

// Sets one host variable's value; FALSE when the component refuses it.
BOOL SetHostValue(CKoltHostVariable& variable, catalog::Role role, const catalog::Values& values, short nCatalogId) {
  IAHostVariable& host = variable.m_dispatch;
  LPDISPATCH lpResult = nullptr;
  switch (role) {
    case catalog::kOwner: lpResult = host.SetVarchar(COleVariant(values.owner), SetterMode()); break;
    case catalog::kName: lpResult = host.SetVarchar(COleVariant(values.name), SetterMode()); break;
    case catalog::kType: lpResult = host.SetChar(COleVariant(values.type), SetterMode()); break;
    case catalog::kDatabase: lpResult = host.SetChar(COleVariant(values.database), SetterMode()); break;
    case catalog::kTablespace: lpResult = host.SetChar(COleVariant(values.tablespace), SetterMode()); break;
    case catalog::kFormKind: lpResult = host.SetInteger(COleVariant(LONG(catalog::kFormKindFse)), SetterMode()); break;
    case catalog::kCatalogId: lpResult = host.SetInteger(COleVariant(SHORT(nCatalogId)), SetterMode()); break;
  }
  // The setter's result is owned here and released on return. A null result counts as accepted;
  // only a returned error object gives FALSE.
  COleDispatchDriver result(lpResult, TRUE);
  return !result.m_lpDispatch || !IAError(result.m_lpDispatch, FALSE).GetIsError();
}

// Used on failure paths, so an exception from the rollback itself is dropped and the failure at
// hand can still be reported.
void RollBack(CKoltConnection* pConnection) {
  if (!pConnection) return;
  try {
    COleDispatchDriver result(pConnection->m_dispatch.Rollback(), TRUE);
  } catch (CException* e) {
    e->Delete();
  }
}

// What the server object answers about where its forms are kept.
struct ServerFacts {
  CString strCatalogServer;
  short nCatalogId = 0;
  short nType = 0;
};

// An exception part-way leaves the earlier fields set and the rest at zero or empty, so callers
// may use the facts only after TRUE.
BOOL ReadServerFacts(CKoltServer& server, ServerFacts& facts) {
  try {
    facts.strCatalogServer = server.m_dispatch.GetCatalogServer();
    facts.nCatalogId = server.m_dispatch.GetCatalogServerId();
    facts.nType = server.m_dispatch.GetServerType();
    return TRUE;
  } catch (CException* e) {
    e->Delete();
    return FALSE;
  }
}

}  // namespace

// Gives the apostrophe when the server reports swapped quotes. With no server, or when the
// question fails, the double quote of standard SQL is used.
char GetIdentifierQuote(CKoltServer* pServer) {
  if (!pServer) return '"';
  try {
    return pServer->m_dispatch.GetSwappedQuotes() ? '\'' : '"';
  } catch (CException* e) {
    e->Delete();
    return '"';
  }
}

BEGIN_MESSAGE_MAP(CObjectListDlg, CDialog)
  ON_BN_CLICKED(IDC_VYR_OBJLIST_REFRESH, OnRefresh)
  ON_BN_CLICKED(IDC_VYR_OBJLIST_ADD_TO_LIST, OnAddToList)
  ON_BN_CLICKED(IDC_VYR_OBJLIST_DELETE, OnDelete)
  ON_EN_UPDATE(IDC_VYR_FORM_NAME, OnFilterUpdate)
  ON_EN_UPDATE(IDC_VYR_FORM_OWNER, OnFilterUpdate)
  ON_NOTIFY(NM_DBLCLK, IDC_VYR_OBJLIST_LIST, OnListDblClk)
  ON_NOTIFY(LVN_ITEMCHANGED, IDC_VYR_OBJLIST_LIST, OnListItemChanged)
  ON_NOTIFY(LVN_COLUMNCLICK, IDC_VYR_OBJLIST_LIST, OnColumnClick)
END_MESSAGE_MAP()

CObjectListDlg::CObjectListDlg(CWnd* pParent, int nKind, IObjectListTables* pTablesPage)
    : CDialog(IDD_VYR_OBJECT_LIST, pParent), m_nKind(nKind), m_pTablesPage(pTablesPage) {}

// With a name given here, OnInitDialog does not look for the server in the active document.
CObjectListDlg::CObjectListDlg(CWnd* pParent, int nKind, const CString& strServer)
    : CDialog(IDD_VYR_OBJECT_LIST, pParent), m_nKind(nKind), m_strServer(strServer) {}

void CObjectListDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_VYR_FORM_NAME, m_editName);
  DDX_Control(pDX, IDC_VYR_FORM_OWNER, m_editOwner);
  DDX_Control(pDX, IDC_VYR_OBJLIST_TYPE_LABEL, m_staticType);
  DDX_Control(pDX, IDC_VYR_OBJLIST_TABLESPACE_LABEL, m_staticTablespace);
  DDX_Control(pDX, IDC_VYR_OBJLIST_DATABASE_LABEL, m_staticDatabase);
  DDX_Control(pDX, IDC_VYR_OBJLIST_TABLESPACE, m_editTablespace);
  DDX_Control(pDX, IDC_VYR_OBJLIST_DATABASE, m_editDatabase);
  DDX_Control(pDX, IDC_VYR_OBJLIST_TYPE, m_comboType);
  DDX_Control(pDX, IDC_VYR_OBJLIST_DELETE, m_btnDelete);
  DDX_Control(pDX, IDOK, m_btnOK);
  DDX_Control(pDX, IDCANCEL, m_btnCancel);
  DDX_Control(pDX, IDC_VYR_OBJLIST_REFRESH, m_btnRefresh);
  DDX_Control(pDX, IDC_VYR_OBJLIST_LIST, m_list);
  DDX_Text(pDX, IDC_VYR_FORM_NAME, m_strName);
  DDX_Text(pDX, IDC_VYR_FORM_OWNER, m_strOwner);
  DDX_CBString(pDX, IDC_VYR_OBJLIST_TYPE, m_strType);
  DDX_Text(pDX, IDC_VYR_OBJLIST_DATABASE, m_strDatabase);
  DDX_Text(pDX, IDC_VYR_OBJLIST_TABLESPACE, m_strTablespace);
}

// Six columns are owner, name, type, database, table space and remarks; three are owner, name and
// remarks. The count also decides which fields LoadObjects reads from a row, so m_bHasDatabase
// must be settled before the columns are inserted and must not change while rows are listed.
int CObjectListDlg::ColumnCount() const { return m_bHasDatabase && m_nKind != kForms ? 6 : 3; }

BOOL CObjectListDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
  CRect rc;
  m_editName.GetWindowRect(&rc);
  // Taken before any resizing: this is the width both edits get when the extra filters stay
  // hidden.
  m_nNameEditWidth = rc.Width();

  if (m_nKind == kForms) {
    m_btnOK.SetWindowText(LoadText(IDS_VYR_OPEN_CAPTION));
  } else {
    if (m_nKind == kTablesToAdd) {
      m_btnOK.SetWindowText(LoadText(IDS_VYR_ADD_CAPTION));
      m_btnCancel.SetWindowText(LoadText(IDS_VYR_CLOSE_CAPTION));
    }
    // No deleting tables here: OK takes Delete's place.
    m_btnDelete.ShowWindow(SW_HIDE);
    CRect rcOK;
    m_btnOK.GetWindowRect(&rcOK);
    ScreenToClient(&rcOK);
    // The button moves to 6 pixels past its own right edge: one that spans 10 to 60 ends up at 66
    // to 116.
    m_btnOK.MoveWindow(rcOK.right + 6, rcOK.top, rcOK.Width(), rcOK.Height());
  }
  UpdateData(TRUE);
  CenterWindow();

  // Without a server from the caller, the one of the active document's panel is used. If that
  // gives none either, the block below is skipped and the list opens empty.
  if (m_strServer.IsEmpty()) {
    CVyrDoc* pDoc = GetActiveDoc();
    IAServer* pServer = pDoc ? pDoc->GetPanelRecord().GetServerObject() : nullptr;
    if (pServer) m_strServer = pServer->GetName();
  }
  BOOL bReached = FALSE;
  IDesignerHost* pHost = DesignerHost();
  CKoltEnterprise* pRoot = pHost ? pHost->GetEnterprise() : nullptr;
  if (pRoot && !m_strServer.IsEmpty()) {
    std::unique_ptr<CKoltServer> pServer(pRoot->GetServer(m_strServer));
    if (pServer) {
      // The trial connection decides only whether the list is filled at once. The facts are read
      // either way, because the layout depends on the server type: type 2 brings the database and
      // table space columns.
      bReached = pServer->TestConnect();
      ServerFacts facts;
      if (ReadServerFacts(*pServer, facts)) m_bHasDatabase = facts.nType == 2;
    }
  }

  // This is the condition that gives six columns in ColumnCount. The two must stay in step, since
  // LoadObjects takes its own filter flag from the column count.
  const BOOL bFilters = m_bHasDatabase && m_nKind != kForms;
  for (CWnd* pWnd : std::initializer_list<CWnd*>{&m_staticType, &m_staticTablespace, &m_staticDatabase,
                                                  &m_editTablespace, &m_editDatabase, &m_comboType})
    pWnd->ShowWindow(bFilters ? SW_SHOW : SW_HIDE);
  int nWidth = m_nNameEditWidth;
  if (bFilters) {
    // Owner and name share their rows with the database and table space,
    // and end before their labels.
    m_editDatabase.GetWindowRect(&rc);
    nWidth = rc.Width();
    CRect rcLabel, rcEdit;
    m_staticDatabase.GetWindowRect(&rcLabel);
    m_editOwner.GetWindowRect(&rcEdit);
    // With a database edit 150 wide, its label at 300 and the owner edit at 160, the width is
    // min(150, 300 - 160 - 4) = 136, so the owner edit ends at 296, 4 pixels before the label.
    nWidth = std::min(nWidth, int(rcLabel.left - rcEdit.left) - 4);
    FillTypeCombo();
  }
  for (CEdit* pEdit : {&m_editOwner, &m_editName}) {
    pEdit->GetWindowRect(&rc);
    // GetWindowRect answers in screen coordinates, but MoveWindow places a child window in those
    // of its parent.
    ScreenToClient(&rc);
    pEdit->MoveWindow(rc.left, rc.top, nWidth, rc.Height());
  }
  InsertColumns();

  // % is SQL's pattern for any text. Left empty, owner or name would make LoadObjects give up.
  for (CString* pFilter : {&m_strTablespace, &m_strDatabase, &m_strOwner, &m_strName})
    if (pFilter->IsEmpty()) *pFilter = "%";
  // The strings must reach the controls before the load, because LoadObjects reads the controls
  // back with UpdateData(TRUE).
  UpdateData(FALSE);
  if (bReached) LoadObjects();
  UpdateButtons();
  return TRUE;
}

// The order of the entries matters, as LoadObjects passes the selected index on to the catalog
// helpers. m_strType is set to the selected text as well, because the next UpdateData(FALSE)
// selects the entry by that string.
void CObjectListDlg::FillTypeCombo() {
  m_comboType.ResetContent();
  for (const UINT nId : {IDS_VYR_TYPE_TABLE, IDS_VYR_TYPE_VIEW, IDS_VYR_TYPE_ALIAS, IDS_VYR_TYPE_ALL})
    m_comboType.AddString(LoadText(nId));
  m_comboType.SetCurSel(0);
  m_comboType.GetLBText(0, m_strType);
}

void CObjectListDlg::InsertColumns() {
  // DeleteColumn fails once no column is left, which ends the loop.
  while (m_list.DeleteColumn(0)) {
  }
  CRect rc;
  m_list.GetClientRect(&rc);
  const int w = rc.Width();
  int nColumn = 0;
  if (ColumnCount() == 6) {
    for (const UINT nId : {IDS_VYR_COLUMN_OWNER, IDS_VYR_COLUMN_NAME, IDS_VYR_COLUMN_TYPE, IDS_VYR_COLUMN_DATABASE,
                           IDS_VYR_COLUMN_TABLESPACE})
      m_list.InsertColumn(nColumn++, LoadText(nId), LVCFMT_LEFT, w / 6);
  } else {
    for (const UINT nId : {IDS_VYR_COLUMN_OWNER, IDS_VYR_COLUMN_NAME})
      m_list.InsertColumn(nColumn++, LoadText(nId), LVCFMT_LEFT, w / 3);
  }
  // Remarks get the full client width and so run past the right edge: in a list 600 wide, five
  // columns of 100 or two of 200 are followed by one of 600.
  m_list.InsertColumn(nColumn, LoadText(IDS_VYR_COLUMN_REMARKS), LVCFMT_LEFT, w);
}

void CObjectListDlg::UpdateButtons() {
  // Only the two filters are read: a full exchange here would run inside
  // the one that writes the controls and read back the fields not yet
  // written.
  CString strOwner, strName;
  m_editOwner.GetWindowText(strOwner);
  m_editName.GetWindowText(strName);
  // Refresh needs both filters because it empties the list first, and LoadObjects would then fail
  // on an empty one.
  m_btnRefresh.EnableWindow(!strOwner.IsEmpty() && !strName.IsEmpty());
  const BOOL bSelected = GetSelectedListItem(m_list) >= 0;
  m_btnOK.EnableWindow(bSelected);
  m_btnDelete.EnableWindow(bSelected);
}

void CObjectListDlg::OnFilterUpdate() {
  // The edits speak while the dialog is still being made.
  if (m_list.m_hWnd) UpdateButtons();
}

void CObjectListDlg::ReportListError() {
  AfxMessageBox(m_nKind == kForms ? IDS_VYR_FORM_LIST_ERROR : IDS_VYR_TABLE_LIST_ERROR);
}

// Asks the host for the connection to m_strServer without connecting it. When that connection is
// not open, or cannot say, the host is asked again with TRUE to connect it. An empty server name
// is first replaced by the DefaultServer profile entry.
BOOL CObjectListDlg::EnsureConnection() {
  if (m_pConnection) return TRUE;
  if (m_strServer.IsEmpty()) {
    if (CWinApp* pApp = AfxGetApp()) m_strServer = pApp->GetProfileString("Options", "DefaultServer", "");
  }
  IDesignerHost* pHost = DesignerHost();
  if (!pHost || m_strServer.IsEmpty()) return FALSE;
  m_pConnection = pHost->GetServerConnection(m_strServer, FALSE);
  if (!m_pConnection) return FALSE;
  try {
    if (m_pConnection->m_dispatch.GetIsConnected()) return TRUE;
  } catch (CException* e) {
    e->Delete();
  }
  // The registry connects its own connection (and applies the SQLID).
  return pHost->GetServerConnection(m_strServer, TRUE) != nullptr;
}

void CObjectListDlg::OnRefresh() {
  UpdateData(TRUE);
  m_list.DeleteAllItems();
  m_arrRowKinds.RemoveAll();
  // With no sort column, the next header click sorts ascending whatever the last direction was.
  m_nSortColumn = -1;
  LoadObjects();
  UpdateButtons();
}

// Loads on top of the rows already listed, so several filters can be gathered in one list.
void CObjectListDlg::OnAddToList() {
  UpdateData(TRUE);
  LoadObjects();
  UpdateButtons();
}

// Reads the rows that match the filters and appends them to the list. The steps depend on each
// other: the server facts choose the connection, facts and filters choose the catalog section, and
// the section must be prepared before its host variables are set and the cursor is opened. TRUE
// means that closing and the commit went through, also when nothing matched.
BOOL CObjectListDlg::LoadObjects() {
  CLoadingObjectsDlg loading;
  // The load goes on without a progress window when it cannot be created, which is why step and
  // closeLoading test the handle.
  if (loading.Create(IDD_VYR_LOADING_OBJECTS, nullptr)) {
    loading.SetWindowText(LoadText(m_nKind == kForms ? IDS_VYR_LOADING_FORMS : IDS_VYR_LOADING_TABLES));
    loading.ShowWindow(SW_SHOW);
    loading.UpdateWindow();
  }
  auto step = [&loading] {
    if (!loading.m_hWnd) return;
    loading.m_wndProgress.StepIt();
    loading.UpdateWindow();
  };
  // May be called more than once: m_hWnd is null after the window has been destroyed.
  auto closeLoading = [&loading] {
    if (loading.m_hWnd) loading.DestroyWindow();
  };
  const CString strStatus = LoadText(m_nKind == kForms ? IDS_VYR_LISTING_FORMS : IDS_VYR_LISTING_TABLES);

  IDesignerHost* pHost = DesignerHost();
  CKoltEnterprise* pRoot = pHost ? pHost->GetEnterprise() : nullptr;
  std::unique_ptr<CKoltServer> pServer(pRoot && !m_strServer.IsEmpty() ? pRoot->GetServer(m_strServer) : nullptr);
  ServerFacts facts;
  if (!pServer || !ReadServerFacts(*pServer, facts)) {
    closeLoading();
    ReportListError();
    return FALSE;
  }
  // Type 15 matters twice: its names are listed without added quotes, and its forms have to be in
  // another server's catalog, so a form listing ends here when no catalog server is named.
  m_bType15 = facts.nType == 15;
  step();
  if (m_nKind == kForms && m_bType15 && facts.strCatalogServer.IsEmpty()) {
    closeLoading();
    AfxMessageBox(IDS_VYR_FORM_NOT_FOUND);
    return FALSE;
  }

  // Forms may be kept in another server's catalog; tables are always the
  // listed server's own.
  CKoltConnection* pConnection = nullptr;
  if (m_nKind == kForms && !facts.strCatalogServer.IsEmpty()) {
    // From here on pServer is the catalog's server, which serves the prepare and the quote
    // character, while facts still describes the listed server.
    pServer.reset(pRoot->GetServer(facts.strCatalogServer));
    if (!pServer) {
      closeLoading();
      ReportListError();
      return FALSE;
    }
    pConnection = pHost->GetServerConnection(facts.strCatalogServer, TRUE);
  } else if (EnsureConnection()) {
    pConnection = m_pConnection;
  }
  if (!pConnection) {
    closeLoading();
    return FALSE;
  }
  step();

  try {
    pConnection->m_dispatch.SetStatusText(strStatus);
  } catch (CException* e) {
    // The status text is only decoration, so a failure to set it does not stop the listing.
    e->Delete();
  }
  CBusyIndicator busy(&pConnection->m_dispatch);
  // Every failure from here on rolls the connection back and leaves the
  // rows already listed.
  auto fail = [&](BOOL bReport) {
    // The rollback and the end of the busy state come before the message box, so that neither
    // waits for the user to answer it.
    RollBack(pConnection);
    busy.End();
    closeLoading();
    if (bReport) ReportListError();
    return FALSE;
  };
  std::unique_ptr<CKoltStatement> pStatement(pConnection->NewStatement());
  if (!pStatement) return fail(TRUE);
  step();

  const BOOL bFilters = ColumnCount() == 6;
  // -1 stands for no type choice, as the combo is hidden and unfilled without the filters.
  const int nTypeSel = bFilters ? m_comboType.GetCurSel() : -1;
  // "All" is recognised by comparing m_strType with the loaded caption, so the combo has to be
  // filled from the same string resource.
  const catalog::Section section = catalog::ChooseSection(
      m_nKind == kForms ? catalog::kForms : catalog::kTables, bFilters != FALSE, facts.nType, facts.nCatalogId,
      m_strOwner, m_strName, m_strType == LoadText(IDS_VYR_TYPE_ALL), m_strDatabase, m_strTablespace);
  CCatalogSectionStatement query(*pStatement, section);
  if (!query.Prepare(*pServer)) return fail(TRUE);
  step();
  // Refresh is disabled while one of these is empty, but OnAddToList can still arrive here with an
  // empty filter.
  if (m_strOwner.IsEmpty() || m_strName.IsEmpty()) return fail(TRUE);

  UpdateData(TRUE);
  // Kept in a member because OnOK and OnDelete must handle quotes with the same character the rows
  // were quoted with.
  m_chQuote = GetIdentifierQuote(pServer.get());
  const catalog::Values values =
      catalog::MakeValues(m_nKind == kForms ? catalog::kForms : catalog::kTables, bFilters != FALSE, facts.nType,
                          m_chQuote, m_strOwner, m_strName, m_strDatabase, m_strTablespace, nTypeSel);
  // The callback picks the value by role, so this code does not depend on the order of the
  // section's variables.
  if (!query.SetValues([&](CKoltHostVariable& variable, catalog::Role role) {
        return SetHostValue(variable, role, values, facts.nCatalogId);
      }))
    return fail(TRUE);
  step();

  if (!query.Open()) return fail(FALSE);
  step();

  int nRows = 0;
  // A null row means either the end of the data or a failure; m_bEndOfData tells them apart after
  // the loop.
  for (;;) {
    std::unique_ptr<CKoltDispatch> pRow(query.Fetch());
    if (!pRow) break;
    ++nRows;
    CString strOwner = pRow->GetItemText(0), strName = pRow->GetItemText(1), strRemarks, strType, strDatabase,
            strTablespace;
    UINT nRowKind = 0;
    // With the filters a row holds owner, name, type, remarks, database and table space; without
    // them owner, name, remarks and, for forms, the kind. Remarks are field 3 of six here but the
    // last column of the list, so field and column numbers differ.
    if (bFilters) {
      strType = pRow->GetItemText(2);
      strRemarks = pRow->GetItemText(3);
      strDatabase = pRow->GetItemText(4);
      strTablespace = pRow->GetItemText(5);
    } else {
      strRemarks = pRow->GetItemText(2);
      if (m_nKind == kForms) nRowKind = UINT(atoi(pRow->GetItemText(3).GetString()));
    }
    // Trimmed before quoting, or trailing blanks would end up inside the quotes.
    strOwner.TrimRight();
    // Names that get quotes here keep their case later: OnOK (for forms) and OnDelete upper-case
    // only what is not quoted.
    if (!m_bType15) {
      CSqlIdentifierHelper::QuoteIfNeeded(strOwner, m_chQuote);
      CSqlIdentifierHelper::QuoteIfNeeded(strName, m_chQuote);
    }
    // This must come before the kind is added: AddObjectRow adds no row for an empty owner, and
    // the kinds would then run ahead of the list. The row has already been counted, so it does not
    // lead to the no-match message.
    if (strOwner.IsEmpty()) continue;
    // A row listed again replaces its earlier copy.
    const CString strTypeCaption = strType == "T"   ? LoadText(IDS_VYR_TYPE_TABLE)
                                   : strType == "V" ? LoadText(IDS_VYR_TYPE_VIEW)
                                   : strType == "A" ? LoadText(IDS_VYR_TYPE_ALIAS)
                                                    : CString();
    // The values follow the column order, and the type is given as its caption because that is
    // what the list holds, not the catalog's code.
    const int nOld = bFilters ? FindListViewItem(m_list, 6, strOwner.GetString(), strName.GetString(),
                                                 strTypeCaption.GetString(), strDatabase.GetString(),
                                                 strTablespace.GetString(), strRemarks.GetString())
                              : FindListViewItem(m_list, 3, strOwner.GetString(), strName.GetString(),
                                                 strRemarks.GetString());
    if (nOld >= 0) {
      m_list.DeleteItem(nOld);
      // Keeps the later rows matched: with kinds 0, 1, 2 for rows A, B, C, removing B from both
      // leaves C at index 1 with kind 2.
      if (nOld < m_arrRowKinds.GetSize()) m_arrRowKinds.RemoveAt(nOld);
    }
    m_arrRowKinds.Add(nRowKind);
    AddObjectRow(strOwner, strName, strRemarks, strType, strDatabase, strTablespace);
    step();
  }
  if (!pStatement->m_bEndOfData) {
    // The fetching ended with an error.
    if (nRows == 0 && !pStatement->m_error.m_strError.IsEmpty()) {
      // The component's text is shown only when no row came at all. After some rows, or without a
      // text, the general list error is used.
      AfxMessageBox(pStatement->m_error.m_strError, MB_OK);
      pStatement->m_error.m_strError.Empty();
      return fail(FALSE);
    }
    return fail(TRUE);
  }
  if (nRows == 0) {
    // Both end before the message box, which would otherwise keep them up until the user answers.
    busy.End();
    closeLoading();
    AfxMessageBox(catalog::NoMatchMessage(m_nKind == kForms ? catalog::kForms : catalog::kTables, nTypeSel));
  } else if (loading.m_hWnd) {
    loading.m_wndProgress.SetPos(CLoadingObjectsDlg::kRange);
  }
  if (!pStatement->Close()) return fail(TRUE);
  closeLoading();
  if (CWnd* pMain = AfxGetMainWnd()) {
    if (pMain->m_hWnd) pMain->SetActiveWindow();
  }
  if (!pConnection->Commit()) {
    // The connection outlives this load, so the text is emptied and not left for a later user of
    // it.
    pConnection->m_error.m_strError.Empty();
    return fail(FALSE);
  }
  return TRUE;
}

// Follows the column order of InsertColumns: remarks go to column 5 of six or column 2 of three. A
// type code other than T, V or A leaves the type cell empty.
void CObjectListDlg::AddObjectRow(const CString& strOwner, const CString& strName, const CString& strRemarks,
                                  const CString& strTypeCode, const CString& strDatabase,
                                  const CString& strTablespace) {
  if (strOwner.IsEmpty()) return;
  const int nItem = AppendListItem(m_list, strOwner);
  m_list.SetItemText(nItem, 1, strName);
  if (ColumnCount() == 6) {
    const CString strType = strTypeCode == "T"   ? LoadText(IDS_VYR_TYPE_TABLE)
                            : strTypeCode == "V" ? LoadText(IDS_VYR_TYPE_VIEW)
                            : strTypeCode == "A" ? LoadText(IDS_VYR_TYPE_ALIAS)
                                                 : CString();
    m_list.SetItemText(nItem, 2, strType);
    m_list.SetItemText(nItem, 3, strDatabase);
    m_list.SetItemText(nItem, 4, strTablespace);
    m_list.SetItemText(nItem, 5, strRemarks);
  } else {
    m_list.SetItemText(nItem, 2, strRemarks);
  }
}

// Sorts by the clicked column, ascending at first and in the other direction with each further
// click on it. Every row's item data is set to its index beforehand; after the sort it tells where
// the row came from, so that m_arrRowKinds can be put in the same order.
void CObjectListDlg::OnColumnClick(NMHDR* pNMHDR, LRESULT* pResult) {
  // While this is set, OnListItemChanged leaves the buttons alone, so changes made by the sort do
  // not update them row by row.
  m_bSorting = TRUE;
  const int nColumn = reinterpret_cast<const NMLISTVIEW*>(pNMHDR)->iSubItem;
  const int nCount = m_list.GetItemCount();
  std::vector<CListSortItem> items(static_cast<size_t>(nCount));
  for (int i = 0; i < nCount; ++i) {
    // The list control passes the compare function two item data values, not texts, so the texts
    // are laid out by row index for it to look up.
    items[size_t(i)].strText = m_list.GetItemText(i, nColumn);
    items[size_t(i)].nRow = i;
    m_list.SetItemData(i, DWORD_PTR(i));
  }
  if (nColumn != m_nSortColumn) m_bSortDescending = FALSE;
  m_nSortColumn = nColumn;
  CListSortContext context;
  context.bDescending = m_bSortDescending;
  context.pItems = items.data();
  m_list.SortItems(CompareListItems, reinterpret_cast<DWORD_PTR>(&context));
  if (m_arrRowKinds.GetSize() == nCount) {
    CUIntArray old;
    old.Copy(m_arrRowKinds);
    // If the item data read 2, 0, 1 after the sort, kinds 0, 5, 7 become 7, 0, 5. The copy is
    // needed because the array is overwritten as it is read.
    for (int i = 0; i < nCount; ++i) m_arrRowKinds[i] = old[int(m_list.GetItemData(i))];
  }
  m_bSorting = FALSE;
  m_bSortDescending = !m_bSortDescending;
  if (pResult) *pResult = 0;
}

void CObjectListDlg::OnListItemChanged(NMHDR*, LRESULT* pResult) {
  if (!m_bSorting) UpdateButtons();
  if (pResult) *pResult = 0;
}

void CObjectListDlg::OnListDblClk(NMHDR*, LRESULT* pResult) {
  if (pResult) *pResult = 0;
  // A double click that leaves no row selected must not act as OK.
  if (GetSelectedListItem(m_list) >= 0) OnOK();
}

// For kTablesToAdd each selected row goes to the tables page and the dialog stays open. The other
// modes take the first selected row, end the dialog and leave the result in m_strChosenOwner and
// m_strChosenName.
void CObjectListDlg::OnOK() {
  UpdateData(TRUE);
  for (int nItem = m_list.GetNextItem(-1, LVNI_SELECTED); nItem >= 0;
       nItem = m_list.GetNextItem(nItem, LVNI_SELECTED)) {
    if (nItem < m_arrRowKinds.GetSize() && m_arrRowKinds[nItem] == UINT(catalog::kFormKindFse)) {
      AfxMessageBox(IDS_VYR_FSE_NOT_OPENED);
      return;
    }
    m_strChosenOwner = m_list.GetItemText(nItem, 0);
    m_strChosenName = m_list.GetItemText(nItem, 1);
    // Stored as listed, before the loop below changes the owner's quotes or case.
    if (CWinApp* pApp = AfxGetApp()) pApp->WriteProfileString("Options", "DefaultOwner", m_strChosenOwner);
    if (m_nKind == kTablesToAdd) {
      if (m_pTablesPage) m_pTablesPage->AddTable(m_strChosenOwner, m_strChosenName);
      // Clearing the selection does not disturb the walk, as GetNextItem goes on from the index
      // nItem.
      m_list.SetItemState(nItem, 0, LVIS_SELECTED);
      continue;
    }
    // EndDialog only marks the dialog to be closed; the names can still be finished below before
    // DoModal returns.
    EndDialog(IDOK);
    for (CString* pName : {&m_strChosenOwner, &m_strChosenName}) {
      // A listed table is named as the catalog stores it: delimited where
      // SQL needs it, never upper-cased, which would name another table.
      if (m_nKind == kOneTable) {
        CSqlIdentifierHelper::QuoteStoredName(*pName, m_chQuote);
        continue;
      }
      // The order matters: orders becomes ORDERS, while a quoted Orders keeps its case and then
      // loses its quotes. Unquoting first would upper-case both.
      CSqlIdentifierHelper::MakeUpperUnlessQuoted(*pName, m_chQuote);
      CSqlIdentifierHelper::Unquote(*pName, m_chQuote);
    }
    return;
  }
  // Reached after adding tables, when the rows have been deselected, or when nothing was selected.
  m_btnOK.EnableWindow(GetSelectedListItem(m_list) >= 0);
}

// Deletes the selected form after asking. The connection is found as LoadObjects finds it for
// forms, two sections run with the same host variables, and the row leaves the list only after the
// commit.
void CObjectListDlg::OnDelete() {
  UpdateData(TRUE);
  const int nItem = GetSelectedListItem(m_list);
  if (nItem < 0) return;
  if (nItem < m_arrRowKinds.GetSize() && m_arrRowKinds[nItem] == UINT(catalog::kFormKindFse)) {
    AfxMessageBox(IDS_VYR_FSE_NOT_DELETED);
    return;
  }
  m_strChosenOwner = m_list.GetItemText(nItem, 0);
  m_strChosenName = m_list.GetItemText(nItem, 1);
  CString strAsk = LoadText(IDS_VYR_DELETE_FORM_ASK);
  strAsk.Replace("%1", m_strChosenOwner);
  strAsk.Replace("%2", m_strChosenName);
  if (AfxMessageBox(strAsk, MB_YESNO) != IDYES) return;

  IDesignerHost* pHost = DesignerHost();
  CKoltEnterprise* pRoot = pHost ? pHost->GetEnterprise() : nullptr;
  std::unique_ptr<CKoltServer> pServer(pRoot && !m_strServer.IsEmpty() ? pRoot->GetServer(m_strServer) : nullptr);
  ServerFacts facts;
  // Unreadable facts count as no server, so one message below covers both cases.
  if (pServer && !ReadServerFacts(*pServer, facts)) pServer.reset();
  // The form goes from the catalog the list was read from.
  CKoltConnection* pConnection = nullptr;
  if (pServer && !facts.strCatalogServer.IsEmpty()) {
    pServer.reset(pRoot->GetServer(facts.strCatalogServer));
    pConnection = pServer ? pHost->GetServerConnection(facts.strCatalogServer, TRUE) : nullptr;
    if (pServer && !pConnection) return;
  } else if (pServer) {
    if (!EnsureConnection()) return;
    pConnection = m_pConnection;
  }
  if (!pServer || !pConnection) {
    AfxMessageBox(IDS_VYR_DELETE_FORM_FAILED);
    return;
  }
  try {
    pConnection->m_dispatch.SetStatusText(LoadText(IDS_VYR_DELETING_FORM));
  } catch (CException* e) {
    e->Delete();
  }
  CBusyIndicator busy(&pConnection->m_dispatch);
  // An empty text stands for a failure with nothing more to tell and brings up the general
  // message.
  auto failed = [&](const CString& strText) {
    RollBack(pConnection);
    busy.End();
    if (strText.IsEmpty()) AfxMessageBox(IDS_VYR_ERROR_OCCURRED, MB_OK | MB_ICONSTOP);
    else AfxMessageBox(strText, MB_OK);
  };

  std::unique_ptr<CKoltStatement> pStatement(pConnection->NewStatement());
  if (!pStatement) {
    failed(pConnection->m_error.m_strError);
    pConnection->m_error.m_strError.Empty();
    return;
  }
  // A catalog id other than zero adds a third variable and goes with sections 125 and 127; with
  // zero, two variables go with sections 68 and 70. Count and sections must be changed together.
  const int nVariables = facts.nCatalogId ? 3 : 2;
  std::vector<std::unique_ptr<CKoltHostVariable>> variables;
  // Copies, so that the chosen names keep the text shown in the list.
  CString strOwner = m_strChosenOwner, strName = m_strChosenName;
  try {
    pStatement->m_dispatch.SetPackageCollection(
        pServer->m_dispatch.GetPackageCollection(catalog::kProductCollection, catalog::kProductToken));
    pStatement->m_dispatch.SetPackageName(catalog::kProductPackage);
    pStatement->m_dispatch.SetConsistencyToken(catalog::kProductToken);
    pStatement->m_dispatch.SetSectionNumber(SHORT(facts.nCatalogId ? 125 : 68));
    for (CString* pName : {&strOwner, &strName}) {
      CSqlIdentifierHelper::MakeUpperUnlessQuoted(*pName, m_chQuote);
      CSqlIdentifierHelper::Unquote(*pName, m_chQuote);
    }
    for (int i = 0; i < nVariables; ++i) {
      variables.emplace_back(pStatement->AddHostVariable());
      if (!variables.back()) {
        failed(CString());
        return;
      }
      IAHostVariable& host = variables.back()->m_dispatch;
      // Variables are added in the order owner, name, catalog id, so index 2 exists only with a
      // catalog id.
      COleDispatchDriver result(i == 2 ? host.SetSmallint(COleVariant(SHORT(facts.nCatalogId)), SetterMode())
                                       : host.SetVarchar(COleVariant(i == 0 ? strOwner : strName), SetterMode()),
                                TRUE);
      if (result.m_lpDispatch && IAError(result.m_lpDispatch, FALSE).GetIsError()) {
        failed(CString());
        return;
      }
    }
  } catch (CException* e) {
    e->Delete();
    failed(CString());
    return;
  }
  // The form's rows, then its description rows, in one unit of work that
  // is rolled back however it ends unless both went and the commit took
  // them: a half-done delete must not wait on the shared connection for
  // the next commit. The statement shows its own failure.
  CFormStoreWork work(pConnection->m_dispatch);
  if (!pStatement->Execute()) return;
  // Only the section changes for the second run; the package, the token and the host variables
  // stay as set.
  pStatement->m_dispatch.SetSectionNumber(SHORT(facts.nCatalogId ? 127 : 70));
  if (!pStatement->Execute() || !work.Commit()) return;
  variables.clear();
  pStatement.reset();
  busy.End();
  // The row and its kind go together, both by the index taken before the question.
  m_list.DeleteItem(nItem);
  if (nItem < m_arrRowKinds.GetSize()) m_arrRowKinds.RemoveAt(nItem);
  UpdateData(FALSE);
  UpdateButtons();
}

}  // namespace vyr
