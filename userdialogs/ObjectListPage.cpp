// The catalog search of the object list and of the edit-table wizard's
// table step.
#include "userdialogs/ObjectListPage.h"

#include <cstring>
#include <initializer_list>
#include <memory>
#include <vector>

#include "afx/MsgBox.h"
#include "afx/WinApp.h"
#include "commonui/CatalogSections.h"
#include "commonui/ListHelpers.h"
#include "commonui/LogOn.h"
#include "commonui/ProgramHost.h"
#include "commonui/ServerDialogLogic.h"
#include "commonui/CurrentSqlId.h"
#include "engine/ViewEngineSupport.h"
#include "formmodel/Table.h"
#include "foundations/BusyIndicator.h"
#include "foundations/KeyCatalog.h"
#include "foundations/KoltWrappers.h"
#include "foundations/SqlIdentifierHelper.h"
#include "foundations/SqlText.h"
#include "ui/DataExchange.h"
#include "ui/PropertySheet.h"
#include "userdialogs/FormWiz.h"
#include "userdialogs/ObjectListHost.h"
#include "userdialogs/WizEditTable.h"
#include "win32/Win32.h"

namespace {

// Lists the stored forms (kind 0) or tables (kind 1) of a server's catalog, as a dialog of its own
// or as the wizard's table step. ConnectServer borrows server and connection from the program
// host, OpenCatalog makes a statement on them, and SearchCatalog binds the patterns and fills the
// list. In the wizard the chosen table goes through ReadColumns, which hands its columns and keys
// to the sheet. For forms, m_arrFormKinds runs parallel to the list rows, so adding, sorting and
// deleting must treat both alike. Other methods split saved conditions and sort orders and delete
// or modify stored forms.
enum : UINT {
  kIdsOwner = 32849,
  kIdsName = 32825,
  kIdsRemarks = 32853,
  kIdsType = 33087,
  kIdsDatabase = 33136,
  kIdsTablespace = 33142,
  kIdsTable = 33022,
  kIdsView = 33145,
  kIdsAlias = 33132,
  kIdsAll = 33144,
  kIdsAddCaption = 32843,
  kIdsCloseCaption = 32844,
  kIdsTablesLabel = 33442,
  kIdsListingForms = 32997,
  kIdsListingTables = 33085,
  kIdsNoFormsHere = 33436,
};

// Codes compared with GetCode of a failed result: the first makes the caller roll back, the second
// makes OpenCatalog offer the log-on dialog once more.
constexpr LONG kConnectionLost = 33057;
constexpr LONG kServerUnknown = 33051;
// Bound as a search value where a section asks for the form kind, and compared in UpdateButtons,
// where only rows of this kind allow Delete and Modify.
constexpr LONG kFormKindFse = LONG(catalog::kFormKindFse);

CString ObjectListString(UINT nID) {
  CString s;
  s.LoadString(nID);
  return s;
}

// A connection lost in the middle of the search: the catalog's unit of
// work on it ends (a form's own unit is its owner's to end; it finds the
// loss at its next look).
void RollBackAfterLostConnection(IAConnection* pConnection) {
  // The result is not looked at: a rollback that fails as well adds no second message to the one
  // the caller shows.
  if (pConnection) CKoltResult(pConnection->Rollback());
}

}  // namespace

BEGIN_MESSAGE_MAP(CObjectListPage, CPropertyPage)
  ON_BN_CLICKED(IDC_OBJECT_LIST_SEARCH, OnSearch)
  ON_BN_CLICKED(IDC_OBJECT_LIST_ADD_TO_LIST, OnAddToList)
  ON_BN_CLICKED(IDC_OBJECT_LIST_DELETE, OnDelete)
  ON_BN_CLICKED(IDC_OBJECT_LIST_MODIFY, OnModify)
  ON_EN_UPDATE(IDC_OBJECT_LIST_OWNER, OnPatternChanged)
  ON_EN_UPDATE(IDC_OBJECT_LIST_NAME, OnPatternChanged)
  ON_EN_UPDATE(IDC_OBJECT_LIST_DATABASE, OnFilterChanged)
  ON_EN_UPDATE(IDC_OBJECT_LIST_TABLESPACE, OnFilterChanged)
  ON_NOTIFY(LVN_ITEMCHANGED, IDC_OBJECT_LIST_LIST, OnListItemChanged)
  ON_NOTIFY(NM_DBLCLK, IDC_OBJECT_LIST_LIST, OnListDblClk)
  ON_NOTIFY(LVN_COLUMNCLICK, IDC_OBJECT_LIST_LIST, OnColumnClick)
END_MESSAGE_MAP()

CObjectListPage::CObjectListPage() : CPropertyPage(IDD_OBJECT_LIST_PAGE) {}

// The server is only named here. The connection is made later, by the first search, by
// SelectServer or by GetServerType.
CObjectListPage::CObjectListPage(int nKind, const CString& strServer, BOOL bInWizard)
    : CPropertyPage(IDD_OBJECT_LIST_PAGE), m_bInWizard(bInWizard), m_strServerName(strServer), m_nKind(nKind) {}

CObjectListPage::~CObjectListPage() {
  if (m_pParentSheet || m_nKind == 0) ReleaseServerObjects();
  // ReleaseServerObjects has already deleted the statement and set it to null if it ran above;
  // this delete is for the case in which it did not.
  delete m_pStatement;
  m_pStatement = nullptr;
}

// Null until OnInitDialog has stored the parent, and also when the parent is not a property sheet,
// so callers test the result.
CPropertySheet* CObjectListPage::Sheet() const { return dynamic_cast<CPropertySheet*>(m_pParentSheet); }

void CObjectListPage::DoDataExchange(CDataExchange* pDX) {
  CPropertyPage::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_OBJECT_LIST_MODIFY, m_btnModify);
  DDX_Control(pDX, IDC_OBJECT_LIST_DELETE, m_btnDelete);
  DDX_Control(pDX, IDOK, m_btnOpen);
  DDX_Control(pDX, IDCANCEL, m_btnCancel);
  DDX_Control(pDX, IDC_OBJECT_LIST_TYPE_LABEL, m_staticType);
  DDX_Control(pDX, IDC_OBJECT_LIST_TABLESPACE_LABEL, m_staticTablespace);
  DDX_Control(pDX, IDC_OBJECT_LIST_DATABASE_LABEL, m_staticDatabase);
  DDX_Control(pDX, IDC_OBJECT_LIST_TABLESPACE, m_editTablespace);
  DDX_Control(pDX, IDC_OBJECT_LIST_DATABASE, m_editDatabase);
  DDX_Control(pDX, IDC_OBJECT_LIST_TYPE, m_comboType);
  DDX_Control(pDX, IDC_OBJECT_LIST_OWNER, m_editOwner);
  DDX_Control(pDX, IDC_OBJECT_LIST_NAME, m_editName);
  DDX_Control(pDX, IDC_OBJECT_LIST_LABEL, m_staticList);
  DDX_Control(pDX, IDC_OBJECT_LIST_SEARCH, m_btnSearch);
  DDX_Control(pDX, IDC_OBJECT_LIST_LIST, m_list);
  // The patterns are only as fresh as the last UpdateData(TRUE), which is why the handlers that
  // use them begin with that call.
  DDX_Text(pDX, IDC_OBJECT_LIST_OWNER, m_strOwnerPattern);
  DDX_Text(pDX, IDC_OBJECT_LIST_NAME, m_strNamePattern);
  DDX_Text(pDX, IDC_OBJECT_LIST_DATABASE, m_strDatabasePattern);
  DDX_Text(pDX, IDC_OBJECT_LIST_TABLESPACE, m_strTablespacePattern);
  DDX_CBString(pDX, IDC_OBJECT_LIST_TYPE, m_strTypeText);
}

// ---- server and connection ----

BOOL CObjectListPage::ConnectServer(const CString& strServer) {
  IProgramHost* pApp = ProgramHost();
  if (!pApp) return FALSE;
  // Pointers already held are kept and strServer is not compared with them. To change servers,
  // ReleaseServerObjects must run first, as it does in SelectServer and GetServerType.
  if (!m_pServer) m_pServer = pApp->GetServer(strServer);
  if (!m_pConnection && m_pServer) m_pConnection = pApp->GetServerConnection(strServer, TRUE);
  // The page ends up with both objects or with neither. A server obtained without a connection is
  // given back, so that the next call starts from nothing.
  if (!m_pServer || !m_pConnection) {
    if (m_pServer) pApp->ReleaseServer(m_pServer, TRUE);
    m_pServer = nullptr;
    m_pConnection = nullptr;
    return FALSE;
  }
  // The two quote characters trade places on such a server: a delimited name is written 'My Table'
  // there and "My Table" elsewhere. The search, the name handling and the delete depend on the
  // character chosen here.
  if (m_pServer->GetQuotesSwapped()) {
    m_chIdentifierQuote = '\'';
    m_chLiteralQuote = '"';
  } else {
    m_chIdentifierQuote = '"';
    m_chLiteralQuote = '\'';
  }
  return TRUE;
}

// Returns a new statement that the caller must delete, or null. Without a server the page's own
// server is used, together with the page's connection if none is given; a server without a
// connection has its connection looked up by name. A connection that is not yet open is logged on
// first.
IAStatement* CObjectListPage::OpenCatalog(IAServer* pServer, IAConnection* pConnection) {
  IProgramHost* pApp = ProgramHost();
  if (!pServer) {
    pServer = m_pServer;
    if (!pConnection) pConnection = m_pConnection;
  }
  if (!pConnection && pServer && pApp) pConnection = pApp->GetServerConnection(pServer->GetName(), FALSE);
  if (!pConnection) return nullptr;

  // A failed log-on gives the connection back to the host. If it was the page's own, the member is
  // cleared too, since it would otherwise point to something the page no longer holds. Returning
  // nullptr lets the caller write the failure as one return.
  auto giveBack = [&] {
    if (pApp) pApp->ReleaseServerConnection(pConnection, TRUE);
    if (pConnection == m_pConnection) m_pConnection = nullptr;
    return nullptr;
  };

  if (!pConnection->GetIsConnected()) {
    const LONG hwndOwner = LONG(reinterpret_cast<intptr_t>(m_hWnd));
    CKoltResult connected(ConnectAskingLogOn(*pConnection, hwndOwner, CString()));
    if (connected.IsError()) {
      const LONG nCode = connected.GetCode();
      connected.Show();
      bool bLoggedOn = false;
      // A refused log-on was asked again until the user cancelled; a server
      // not reached offers the dialog once.
      if (nCode == kServerUnknown) {
        CKoltResult asked(pConnection->SetUserInformation(hwndOwner));
        if (!asked.IsError()) {
          CKoltResult again(pConnection->Connect());
          if (again.IsError()) again.Show();
          else bLoggedOn = true;
        } else {
          // The log-on dialog was not completed: the unit of work is ended and a connection that
          // still reports itself connected is closed before it is given back.
          CKoltResult(pConnection->Commit());
          if (pConnection->GetIsConnected()) CKoltResult(pConnection->Disconnect());
        }
      }
      if (!bLoggedOn) return giveBack();
    }
    // A fresh logon applies the CURRENT SQLID remembered for the server.
    if (pServer) {
      const CString strName = pServer->GetName();
      CString strSqlId;
      // The program host's remembered value comes first; the stored one is read only when the host
      // has none for this server.
      if (!pApp || !pApp->FindServerSqlId(strName, strSqlId)) LoadStoredSqlId(strName, strSqlId);
      // SetCurrentSqlId calls OpenCatalog again, and the guard flag keeps that inner call from
      // coming back here. An empty value, a single dot and servers of type 5 are left out.
      if (!strSqlId.IsEmpty() && strSqlId != "." && pServer->GetServerType() != 5 && !m_bSqlIdGuard)
        SetCurrentSqlId(strSqlId);
    }
  }

  CKoltResult collection(pConnection->Statements(KoltMissingArg()));
  if (collection.IsError() || collection.IsNothing()) {
    if (!collection.IsNothing()) collection.Show();
    return nullptr;
  }
  IAStatements statements(collection.Get(), FALSE);
  LPDISPATCH pAdded = statements.Add();
  if (!pAdded) return nullptr;
  // A refused Add can still return an object, one that carries the error. It is therefore asked
  // before it is wrapped as a statement.
  if (IAError(pAdded, FALSE).GetIsError()) {
    CKoltResult(pAdded).Show();
    return nullptr;
  }
  return new IAStatement(pAdded, TRUE);
}

BOOL CObjectListPage::SetCurrentSqlId(const CString& strSqlId) {
  // The flag is set only around OpenCatalog, the call that could log on and lead back into this
  // method. The statement is needed for this one command and goes when the method returns.
  m_bSqlIdGuard = TRUE;
  std::unique_ptr<IAStatement> pStatement(OpenCatalog(nullptr, nullptr));
  m_bSqlIdGuard = FALSE;
  if (!pStatement || !m_pServer) return FALSE;
  return ExecuteSetCurrentSqlId(*m_pServer, *pStatement, strSqlId);
}

short CObjectListPage::GetServerType() {
  // A changed m_strServerName is noticed here, and the old server's objects are given back before
  // the new server is asked for. The result is -1 when that fails, which OnSetActive treats like
  // each type other than 2: the filters are hidden.
  if (!m_pServer || m_pServer->GetName() != m_strServerName) {
    ReleaseServerObjects();
    if (!ConnectServer(m_strServerName)) return -1;
  }
  return m_pServer->GetServerType();
}

// Afterwards the three pointers are null, so a second call does nothing and the next ConnectServer
// fetches everything anew. The statement is the page's own and is deleted, while the server and
// the connection go back to the program host.
void CObjectListPage::ReleaseServerObjects() {
  IProgramHost* pApp = ProgramHost();
  if (m_pConnection && pApp) pApp->ReleaseServerConnection(m_pConnection, TRUE);
  if (m_pServer && pApp) pApp->ReleaseServer(m_pServer, TRUE);
  delete m_pStatement;
  m_pConnection = nullptr;
  m_pServer = nullptr;
  m_pStatement = nullptr;
}

// ---- the search ----

BOOL CObjectListPage::SearchCatalog(BOOL bConnectOnly, BOOL bClearList) {
  const CString strAll = ObjectListString(kIdsAll);
  IActiveFormView* pActiveView = ActiveFormView();
  const CString strBusy = ObjectListString(m_nKind == 0 ? kIdsListingForms : kIdsListingTables);

  if (!ConnectServer(m_strServerName)) return FALSE;
  const CString strCatalogServer = m_pServer->GetCatalogServer();
  const short nServerType = m_pServer->GetServerType();
  const short nCatalogId = m_pServer->GetCatalogServerId();
  // A server of type 15 without a separate catalog server has no forms to list, so the search ends
  // with a message before anything is opened.
  if (m_nKind == 0 && nServerType == 15 && strCatalogServer.IsEmpty()) {
    AfxMessageBox(kIdsNoFormsHere);
    return FALSE;
  }

  // Stored forms may be kept in another server's catalog; the registry
  // keeps that server's objects, the page only borrows them.
  IAServer* pQueryServer = m_pServer;
  IAConnection* pQueryConnection = m_pConnection;
  if (m_nKind == 0 && !strCatalogServer.IsEmpty() && strCatalogServer != m_strServerName) {
    IProgramHost* pApp = ProgramHost();
    pQueryServer = pApp ? pApp->GetServer(strCatalogServer) : nullptr;
    pQueryConnection = pQueryServer ? pApp->GetServerConnection(strCatalogServer, TRUE) : nullptr;
    if (!pQueryServer || !pQueryConnection) return FALSE;
  }
  // A statement made for an earlier search may belong to a connection
  // given back since (a refused statement closes it): each search makes
  // its own.
  delete m_pStatement;
  m_pStatement = OpenCatalog(pQueryServer, pQueryConnection);
  if (!m_pStatement) return FALSE;
  // A connect-only call stops here with m_pStatement set and the list untouched. SelectServer uses
  // it to find out whether the server can be reached.
  if (bConnectOnly) return TRUE;

  // Remembered across runs: the wizard's OnInitDialog reads this value to fill the owner pattern.
  if (CWinApp* pApp = AfxGetApp()) pApp->WriteProfileString("Options", "DefaultOwner", m_strOwnerPattern);
  CBusyIndicator busy(pQueryConnection, strBusy);
  // Turns drawing back on at whichever return the method takes, but only once the flag below has
  // been set; a search that fails earlier never switched it off.
  struct RedrawGuard {
    CListCtrl& list;
    bool off = false;
    ~RedrawGuard() {
      if (off && list.m_hWnd) list.SetRedraw(TRUE);
    }
  } redraw{m_list};

  // The comparison is with the displayed caption, so m_strTypeText must hold the text that
  // FillTypeCombo loaded from the same string.
  const BOOL bAllTypes = m_strTypeText == strAll;
  // The choice carries the section, its package and its roles. The roles tell what each host
  // variable stands for, in the order in which the section expects them.
  const catalog::Section choice =
      catalog::ChooseSection(m_nKind, m_bFiltersShown != FALSE, nServerType, nCatalogId, m_strOwnerPattern,
                             m_strNamePattern, bAllTypes != FALSE, m_strDatabasePattern, m_strTablespacePattern);
  // The component's own section lives in the component's collection: a
  // section is read from the collection named alone.
  const BOOL bComponents = choice.section == 32 && nServerType == 15 && m_nKind == 1;
  // Token and collection must come from the same set, because the section is read from that
  // collection alone. Only section 32 on a type 15 server with kind 1 takes the component's pair;
  // other searches take the product's.
  const char* pszToken = bComponents ? catalog::kComponentToken : catalog::kProductToken;
  m_pStatement->SetPackageCollection(pQueryServer->GetPackageCollection(
      bComponents ? catalog::kComponentCollection : catalog::kProductCollection, pszToken));
  m_pStatement->SetPackageName(choice.package);
  m_pStatement->SetConsistencyToken(pszToken);
  m_pStatement->SetSectionNumber(choice.section);

  {
    CKoltResult variables(m_pStatement->HostVariables(KoltMissingArg()));
    if (variables.IsError() || variables.IsNothing()) {
      if (!variables.IsNothing()) variables.Show();
      return FALSE;
    }
    IAHostVariables collection(variables.Get(), FALSE);
    // Only the missing variables are added: with two present and five roles, the loop adds three.
    for (SHORT n = collection.GetCount(); n < SHORT(choice.roles.size()); ++n) {
      CKoltResult added(collection.Add());
      if (added.IsError()) {
        added.Show();
        return FALSE;
      }
    }
  }

  // The values, prepared from the patterns.
  const int nTypeSel = m_comboType.m_hWnd ? m_comboType.GetCurSel() : 0;
  catalog::Values values =
      catalog::MakeValues(m_nKind, m_bFiltersShown != FALSE, nServerType, m_chIdentifierQuote, m_strOwnerPattern,
                          m_strNamePattern, m_strDatabasePattern, m_strTablespacePattern, nTypeSel);
  // These are references into values, so trimming them for a type 5 server changes what is bound
  // further down.
  CString &owner = values.owner, &name = values.name;
  const CString &database = values.database, &tablespace = values.tablespace;
  if (nServerType == 5) {
    owner.TrimRight();
    name.TrimRight();
  }
  const CString& strType = values.type;

  // Role i decides what goes into host variable i. If the roles were owner, name and type, the
  // variables 0, 1 and 2 would receive those three values.
  for (size_t i = 0; i < choice.roles.size(); ++i) {
    CKoltResult variable(m_pStatement->HostVariables(COleVariant(LONG(i))));
    if (variable.IsError() || variable.IsNothing()) {
      if (!variable.IsNothing()) variable.Show();
      return FALSE;
    }
    IAHostVariable host(variable.Get(), FALSE);
    const COleVariant mode(LONG(2));
    LPDISPATCH pSet = nullptr;
    switch (choice.roles[i]) {
      case catalog::kOwner: pSet = host.SetChar(COleVariant(owner), mode); break;
      case catalog::kName: pSet = host.SetChar(COleVariant(name), mode); break;
      case catalog::kType: pSet = host.SetChar(COleVariant(strType), mode); break;
      case catalog::kDatabase: pSet = host.SetChar(COleVariant(database), mode); break;
      case catalog::kTablespace: pSet = host.SetChar(COleVariant(tablespace), mode); break;
      case catalog::kFormKind: pSet = host.SetInteger(COleVariant(kFormKindFse), mode); break;
      case catalog::kCatalogId: pSet = host.SetInteger(COleVariant(SHORT(nCatalogId)), mode); break;
    }
    CKoltResult set(pSet);
    if (set.IsError()) {
      set.Show();
      return FALSE;
    }
  }

  if (bClearList) {
    m_arrFormKinds.RemoveAll();
    // No column has index -1, so the next click on a header counts as a new column and sorts
    // ascending.
    m_nSortColumn = -1;
  }
  {
    CKoltResult opened(m_pStatement->Open());
    if (opened.IsError()) {
      if (opened.GetCode() == kConnectionLost) RollBackAfterLostConnection(pQueryConnection);
      opened.Show();
      return FALSE;
    }
  }
  if (bClearList && m_list.m_hWnd) {
    // Without this the list would repaint for each row added. RedrawGuard switches drawing on
    // again, also when a return below leaves early.
    m_list.SetRedraw(FALSE);
    redraw.off = true;
    UpdateData(TRUE);
    m_list.DeleteAllItems();
    UpdateData(FALSE);
  }

  int nRows = 0;
  std::vector<COleVariant> rowValues;
  // The loop has no upper limit: it ends on the code for no more rows, on a failed fetch or on an
  // SQL error.
  for (LONG n = 0;; ++n) {
    CKoltResult fetched(m_pStatement->Fetch(COleVariant(n)));
    if (fetched.IsError()) {
      if (fetched.GetCode() == kConnectionLost) RollBackAfterLostConnection(pQueryConnection);
      fetched.Show();
      break;
    }
    const LONG nCode = fetched.IsNothing() ? 0 : fetched.GetCode();
    // SQL's code for no further row. The cursor is closed and the unit of work committed, so that
    // the search does not keep it open while the user looks at the list.
    if (nCode == 100) {
      CKoltResult(m_pStatement->Close());
      CKoltResult(pQueryConnection->Commit());
      if (nRows > 0) break;
      // The busy indicator is ended before the message box, which waits for the user.
      busy.End();
      AfxMessageBox(catalog::NoMatchMessage(m_nKind, m_bFiltersShown ? nTypeSel : 0));
      return FALSE;
    }
    // The codes 0 and 1 both deliver a usable row. Another code is an SQL error, reported through
    // the active form view if there is one and in a message box otherwise.
    if (nCode != 0 && nCode != 1) {
      busy.End();
      if (IActiveFormView* pView = pActiveView) {
        pView->ReportSqlError(fetched.Get());
      } else {
        CString strText;
        strText.Format(ObjectListString(33195), fetched.GetDescription().GetString());
        AfxMessageBox(strText);
      }
      return FALSE;
    }

    // The row's values in one call; a column beyond them is asked for alone.
    m_pStatement->GetRowValues(rowValues);
    auto valueAt = [&](LONG nColumn) {
      return size_t(nColumn) < rowValues.size() ? rowValues[size_t(nColumn)]
                                                : COleVariant(m_pStatement->GetValue(COleVariant(nColumn)));
    };
    auto text = [&](LONG nColumn) {
      COleVariant v = valueAt(nColumn);
      // A null or empty column becomes an empty text here, because a null value cannot be
      // converted to a string and ChangeType would fail on it.
      if (v.vt == VT_EMPTY || v.vt == VT_NULL) return CString();
      v.ChangeType(VT_BSTR);
      return CString(v.bstrVal);
    };
    CString strOwner = text(0), strName = text(1), strRemarks, strType, strDatabase, strTablespace;
    UINT nFormKind = 0;
    // The result columns depend on the search. Forms come as owner, name, remarks and kind; tables
    // without filters as owner, name and remarks; tables with filters as owner, name, type letter,
    // remarks, database and tablespace. The list shows the remarks last in each case.
    if (m_nKind == 0) {
      COleVariant kind = valueAt(3);
      kind.ChangeType(VT_I4);
      nFormKind = UINT(kind.lVal);
      strRemarks = text(2);
    } else if (!m_bFiltersShown) {
      strRemarks = text(2);
    } else {
      const CString strLetter = text(2);
      // T and X are both shown as a table. A letter not named here leaves the type column blank.
      strType = strLetter == "A"                      ? ObjectListString(kIdsAlias)
                : strLetter == "T" || strLetter == "X" ? ObjectListString(kIdsTable)
                : strLetter == "V"                     ? ObjectListString(kIdsView)
                                                       : CString();
      strRemarks = text(3);
      strDatabase = text(4);
      strTablespace = text(5);
    }
    // The blanks go before QuoteIfNeeded sees the owner, so that padding is not taken for part of
    // the name.
    strOwner.TrimRight();
    if (nServerType != 15) {
      CSqlIdentifierHelper::QuoteIfNeeded(strName, m_chIdentifierQuote);
      CSqlIdentifierHelper::QuoteIfNeeded(strOwner, m_chIdentifierQuote);
    }
    // When adding to the list, a row already shown is taken out and appended again below, which
    // prevents duplicates. The texts are passed in the order of the list's columns, and the form
    // kind at the same index goes with the row.
    if (!bClearList) {
      const int nOld = m_bFiltersShown
                           ? FindListViewItem(m_list, 6, strOwner.GetString(), strName.GetString(), strType.GetString(),
                                              strDatabase.GetString(), strTablespace.GetString(), strRemarks.GetString())
                           : FindListViewItem(m_list, 3, strOwner.GetString(), strName.GetString(), strRemarks.GetString());
      if (nOld >= 0) {
        m_list.DeleteItem(nOld);
        if (nOld < m_arrFormKinds.GetSize()) m_arrFormKinds.RemoveAt(nOld);
      }
    }
    // The kind is added under the same test for an empty owner that AddListItem makes, so that the
    // kind at index n belongs to row n.
    if (m_nKind == 0 && !strOwner.IsEmpty()) m_arrFormKinds.Add(nFormKind);
    AddListItem(strOwner, strName, strType, strDatabase, strTablespace, strRemarks);
    if (!strOwner.IsEmpty()) ++nRows;
  }
  return TRUE;
}

// A row without an owner is left out, and so is one that arrives while the list has no window. The
// remarks go to column 5 when the filters are shown and to column 2 when they are not, matching
// CreateListColumns.
void CObjectListPage::AddListItem(const CString& strOwner, const CString& strName, const CString& strType,
                                  const CString& strDatabase, const CString& strTablespace, const CString& strRemarks) {
  if (strOwner.IsEmpty() || !m_list.m_hWnd) return;
  const int nItem = AppendListItem(m_list, strOwner);
  m_list.SetItemText(nItem, 1, strName);
  int nColumn = 2;
  if (m_bFiltersShown) {
    m_list.SetItemText(nItem, nColumn++, strType);
    m_list.SetItemText(nItem, nColumn++, strDatabase);
    m_list.SetItemText(nItem, nColumn++, strTablespace);
  }
  m_list.SetItemText(nItem, nColumn, strRemarks);
}

void CObjectListPage::GetSelection() {
  const int nItem = GetSelectedListItem(m_list);
  // Without a selected row the earlier choice stays as it was. The names are taken as shown,
  // quotes included; NormalizeNames turns them into the catalog's form.
  if (nItem < 0) return;
  m_strChosenOwner = m_list.GetItemText(nItem, 0);
  m_strChosenName = m_list.GetItemText(nItem, 1);
  m_strChosenOwner.Trim();
  m_strChosenName.Trim();
}

void CObjectListPage::NormalizeNames() {
  // Capitals first, quotes second: once the quotes are gone, nothing tells which names must keep
  // their case. With the double quote as delimiter, abc becomes ABC and "abc" becomes abc.
  CSqlIdentifierHelper::MakeUpperUnlessQuoted(m_strChosenOwner, m_chIdentifierQuote);
  CSqlIdentifierHelper::MakeUpperUnlessQuoted(m_strChosenName, m_chIdentifierQuote);
  CSqlIdentifierHelper::Unquote(m_strChosenOwner, m_chIdentifierQuote);
  CSqlIdentifierHelper::Unquote(m_strChosenName, m_chIdentifierQuote);
}

void CObjectListPage::ClearList() {
  // SelectServer may call this before the page has been created, when there is no list control to
  // empty.
  if (m_bDialogReady && m_list.m_hWnd) m_list.DeleteAllItems();
}

// ---- the list ----

void CObjectListPage::CreateListColumns() {
  CRect rc;
  m_list.GetClientRect(&rc);
  const int w = rc.Width();
  int nColumn = 0;
  if (m_bFiltersShown) {
    for (const UINT nID : {kIdsOwner, kIdsName, kIdsType, kIdsDatabase, kIdsTablespace})
      m_list.InsertColumn(nColumn++, ObjectListString(nID), LVCFMT_LEFT, w / 6);
  } else {
    m_list.InsertColumn(nColumn++, ObjectListString(kIdsOwner), LVCFMT_LEFT, w / 3);
    m_list.InsertColumn(nColumn++, ObjectListString(kIdsName), LVCFMT_LEFT, w / 3);
  }
  // The remarks get the full client width on top of the others, so the list scrolls sideways. At a
  // width of 600 the columns take 1000 without filters (200, 200, 600) and 1100 with them (five
  // times 100, then 600).
  m_list.InsertColumn(nColumn, ObjectListString(kIdsRemarks), LVCFMT_LEFT, w);
}

void CObjectListPage::FillTypeCombo() {
  m_comboType.ResetContent();
  // The order matters, because the selected index, not the text, is handed to MakeValues and
  // NoMatchMessage.
  for (const UINT nID : {kIdsTable, kIdsView, kIdsAlias, kIdsAll}) m_comboType.AddString(ObjectListString(nID));
  m_comboType.SetCurSel(0);
  m_comboType.GetLBText(0, m_strTypeText);
}

void CObjectListPage::OnColumnClick(NMHDR* pNMHDR, LRESULT* pResult) {
  const auto* pView = reinterpret_cast<const NMLISTVIEW*>(pNMHDR);
  const int nColumn = pView->iSubItem;
  const int nCount = m_list.GetItemCount();
  std::vector<CListSortItem> items(static_cast<size_t>(nCount));
  for (int i = 0; i < nCount; ++i) {
    items[size_t(i)].strText = m_list.GetItemText(i, nColumn);
    items[size_t(i)].nRow = i;
    // The item data holds the row number before the sort. The comparison uses it to find a row's
    // text in items, and the loop further down uses it to find the row's old form kind.
    m_list.SetItemData(i, DWORD_PTR(i));
  }
  // While this is set, OnListItemChanged leaves the buttons alone: rows and form kinds do not
  // match until both have been reordered.
  m_bSorting = TRUE;
  // A different column starts ascending. The flag is reversed at the end of the method, so
  // clicking the same header again sorts the other way.
  if (nColumn != m_nSortColumn) m_bSortDescending = FALSE;
  m_nSortColumn = nColumn;
  CListSortContext context;
  context.bDescending = m_bSortDescending;
  context.pItems = items.data();
  m_list.SortItems(CompareListItems, reinterpret_cast<DWORD_PTR>(&context));
  // If the rows now stand in the old order 2, 0, 1, the kinds are copied from old[2], old[0] and
  // old[1]. The size test skips lists that do not have one kind per row, such as a list of tables.
  if (!m_bInWizard && m_arrFormKinds.GetSize() == nCount) {
    CUIntArray old;
    old.Copy(m_arrFormKinds);
    for (int i = 0; i < nCount; ++i) m_arrFormKinds[i] = old[int(m_list.GetItemData(i))];
  }
  m_bSorting = FALSE;
  m_bSortDescending = !m_bSortDescending;
  if (pResult) *pResult = 0;
}

// ---- buttons ----

void CObjectListPage::UpdateButtons() {
  UpdateData(TRUE);
  // Both patterns must have text; a user who wants every owner types the SQL wildcard % rather
  // than nothing.
  m_btnSearch.EnableWindow(!m_strOwnerPattern.IsEmpty() && !m_strNamePattern.IsEmpty());
  const int nItem = GetSelectedListItem(m_list);
  m_btnOpen.EnableWindow(nItem >= 0);
  // The bounds test also covers table lists, which have no kinds: Delete and Modify stay off there
  // even with a row selected.
  const BOOL bFse = nItem >= 0 && nItem < m_arrFormKinds.GetSize() && m_arrFormKinds[nItem] == UINT(kFormKindFse);
  m_btnDelete.EnableWindow(bFse);
  m_btnModify.EnableWindow(bFse);
}

void CObjectListPage::UpdateWizardButtons() {
  CPropertySheet* pSheet = Sheet();
  if (!pSheet) return;
  const BOOL bSelected = GetSelectedListItem(m_list) >= 0;
  auto* pWizard = dynamic_cast<CFormWiz*>(pSheet);
  // Finish is offered only for action 1 and a selected table. With another action the user has to
  // go on through Next.
  const BOOL bFinish = bSelected && pWizard && pWizard->GetAction() == 1;
  CFormWiz::ShowWizardButtons(pSheet, TRUE, bSelected, bFinish);
  CWnd* pBack = pSheet->GetDlgItem(ID_WIZBACK);
  CWnd* pNext = pSheet->GetDlgItem(ID_WIZNEXT);
  auto style = [](CWnd* pWnd, UINT nStyle) {
    // Posted, not sent, so that the styles change after the message now being handled, and after
    // the styles ShowWizardButtons has just set.
    if (pWnd) pWnd->PostMessage(BM_SETSTYLE, nStyle, TRUE);
  };
  style(pNext, bSelected ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
  style(pBack, BS_PUSHBUTTON);
  // Exactly one of Next and Search is the default button, so Enter searches while no table is
  // selected and moves on once one is. OnWizardBack reads these styles.
  style(&m_btnSearch, bSelected ? BS_PUSHBUTTON : BS_DEFPUSHBUTTON);
}

void CObjectListPage::OnListItemChanged(NMHDR*, LRESULT* pResult) {
  if (!m_bSorting) {
    if (m_bInWizard) UpdateWizardButtons();
    else UpdateButtons();
  }
  if (pResult) *pResult = 0;
}

void CObjectListPage::OnPatternChanged() {
  if (!m_bInWizard) {
    UpdateButtons();
    return;
  }
  UpdateData(TRUE);
  // In the wizard a changed pattern affects only the Search button; the selected row and the
  // sheet's buttons stay valid.
  m_btnSearch.EnableWindow(!m_strOwnerPattern.IsEmpty() && !m_strNamePattern.IsEmpty());
}

void CObjectListPage::OnFilterChanged() {
  if (m_bInWizard) UpdateWizardButtons();
  else UpdateButtons();
}

// ---- commands and navigation ----

void CObjectListPage::Search(BOOL bClearList) {
  UpdateData(TRUE);
  SearchCatalog(FALSE, bClearList);
  // A single match is selected at once, so that the user can go on without clicking it. The count
  // is that of the whole list, which includes earlier rows when results are being added.
  if (m_list.GetItemCount() == 1) SelectListItem(m_list, 0);
  if (m_bInWizard) {
    UpdateWizardButtons();
    if (m_list.GetItemCount() == 0) {
      // Nothing was found: the owner pattern gets the focus with its text selected, ready to be
      // typed over, and Enter starts the next search.
      m_editOwner.SetSel(0, -1);
      m_editOwner.SetFocus();
      m_btnSearch.SendMessage(BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
    } else {
      m_btnSearch.SendMessage(BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
    }
  } else {
    UpdateButtons();
  }
}

void CObjectListPage::OnSearch() { Search(TRUE); }

void CObjectListPage::OnAddToList() { Search(FALSE); }

void CObjectListPage::OnListDblClk(NMHDR*, LRESULT* pResult) {
  if (pResult) *pResult = 0;
  if (GetSelectedListItem(m_list) < 0) return;
  if (!m_bInWizard) {
    OnOK();
    return;
  }
  CPropertySheet* pSheet = Sheet();
  // In the wizard a double click stands for Next. As the sheet did not make this call, its result
  // has to be carried out here: -1 stays on the page, 0 goes to the following page, and another
  // value is a page's template id, such as the 203 that OnWizardNext returns for action 2.
  const LRESULT nNext = OnWizardNext();
  if (!pSheet || nNext == -1) return;
  if (nNext == 0) pSheet->SetActivePage(pSheet->GetActiveIndex() + 1);
  else pSheet->SendMessage(PSM_SETCURSELID, 0, nNext);
}

void CObjectListPage::OnOK() {
  UpdateData(TRUE);
  // The names are copied into the members while the list still exists, so that they can be read
  // after the dialog has ended.
  GetSelection();
  if (m_bInWizard) {
    OnWizardFinish();
    return;
  }
  if (CPropertySheet* pSheet = Sheet()) pSheet->EndDialog(IDOK);
}

void CObjectListPage::OnCancel() {
  if (CPropertySheet* pSheet = Sheet()) pSheet->EndDialog(IDCANCEL);
}

void CObjectListPage::ShowFilters(BOOL bShow) {
  for (CWnd* pWnd : std::initializer_list<CWnd*>{&m_staticType, &m_staticTablespace, &m_staticDatabase, &m_editTablespace,
                                                  &m_editDatabase, &m_comboType})
    pWnd->ShowWindow(bShow ? SW_SHOW : SW_HIDE);
  CRect rc;
  // With the filters shown, the owner and name edits shrink to the width of the database edit.
  // Without them they get back the width stored by the wizard branch of OnInitDialog, which
  // therefore has to run first.
  int nWidth = m_nNormalEditWidth;
  if (bShow) {
    m_editDatabase.GetWindowRect(&rc);
    nWidth = rc.Width();
  }
  for (CEdit* pEdit : {&m_editOwner, &m_editName}) {
    pEdit->GetWindowRect(&rc);
    ScreenToClient(&rc);
    pEdit->MoveWindow(rc.left, rc.top, nWidth, rc.Height());
  }
  // The flag still describes the old columns here, so it gives the number to delete, and it may
  // change only after the loop. Deleting from the last to the first keeps the remaining indexes
  // valid. CreateListColumns then reads the new flag.
  const int nColumns = m_bFiltersShown ? 6 : 3;
  for (int i = nColumns - 1; i >= 0; --i) m_list.DeleteColumn(i);
  m_bFiltersShown = bShow;
  CreateListColumns();
}

BOOL CObjectListPage::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  m_bDialogReady = TRUE;
  m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
  if (m_nKind == 1) {
    m_btnOpen.SetWindowText(ObjectListString(kIdsAddCaption));
    m_btnCancel.SetWindowText(ObjectListString(kIdsCloseCaption));
  }
  UpdateData(TRUE);
  CreateListColumns();
  // Sheet, and with it every way of ending the dialog or changing the page, depends on this
  // pointer.
  m_pParentSheet = GetParent();

  std::initializer_list<CWnd*> filters{&m_staticType, &m_staticTablespace, &m_staticDatabase,
                                       &m_editTablespace, &m_editDatabase, &m_comboType};
  if (m_bInWizard) {
    for (CWnd* pWnd : {&m_btnDelete, &m_btnModify, &m_btnOpen, &m_btnCancel}) pWnd->ShowWindow(SW_HIDE);
    m_staticList.SetWindowText(ObjectListString(kIdsTablesLabel));
    CRect rc;
    m_editName.GetWindowRect(&rc);
    m_nNormalEditWidth = rc.Width();
    const CString strDefaultOwner = AfxGetApp() ? AfxGetApp()->GetProfileString("Options", "DefaultOwner", "") : CString();
    // The remembered owner replaces the pattern unless the pattern already equals the chosen
    // owner, as it does when a table was set beforehand.
    if (!strDefaultOwner.IsEmpty() && m_strOwnerPattern != m_strChosenOwner) {
      m_strOwnerPattern = strDefaultOwner;
      UpdateData(FALSE);
    }
    for (CWnd* pWnd : filters) pWnd->ShowWindow(SW_HIDE);
    if (m_strTablespacePattern.IsEmpty()) m_strTablespacePattern = "%";
    if (m_strDatabasePattern.IsEmpty()) m_strDatabasePattern = "%";
    FillTypeCombo();
    return TRUE;
  }

  CRect rcList, rcOpen;
  m_list.GetWindowRect(&rcList);
  ScreenToClient(&rcList);
  m_btnOpen.GetWindowRect(&rcOpen);
  ScreenToClient(&rcOpen);
  // Makes room below the list for the row of buttons. With an Open button 23 high, the list gets
  // 49 shorter.
  m_list.MoveWindow(rcList.left, rcList.top, rcList.Width(), rcList.Height() - (rcOpen.Height() + 26));
  // In SQL % matches any text. Empty patterns are filled in so that the search at the end of this
  // method can run without input from the user.
  if (m_strOwnerPattern.IsEmpty()) m_strOwnerPattern = "%";
  if (m_strNamePattern.IsEmpty()) m_strNamePattern = "%";
  for (CWnd* pWnd : filters) pWnd->ShowWindow(SW_HIDE);
  UpdateData(FALSE);
  UpdateButtons();
  if (m_pParentSheet) {
    CRect rcSheet;
    m_pParentSheet->GetWindowRect(&rcSheet);
    m_pParentSheet->MoveWindow(rcSheet.left, rcSheet.top, rcSheet.Width(), rcOpen.bottom + 46);
  }
  // Open, Modify and Delete change places.
  CRect rcModify, rcDelete;
  m_btnModify.GetWindowRect(&rcModify);
  ScreenToClient(&rcModify);
  m_btnDelete.GetWindowRect(&rcDelete);
  ScreenToClient(&rcDelete);
  // The three buttons change places in a circle, so all three rectangles had to be read before the
  // first move; a rectangle read later would be that of a button already moved.
  m_btnOpen.MoveWindow(&rcModify);
  m_btnModify.MoveWindow(&rcDelete);
  m_btnDelete.MoveWindow(&rcOpen);
  // Last, because it needs the patterns and the list's columns. Its result is not used here:
  // OnSetActive looks at the statement that the search leaves behind.
  SearchCatalog(FALSE, TRUE);
  return TRUE;
}

BOOL CObjectListPage::OnSetActive() {
  CPropertyPage::OnSetActive();
  // OnInitDialog has already searched by now. Without a statement the catalog could not be opened,
  // and the page refuses to become active.
  if (!m_bInWizard) return m_pStatement != nullptr;
  // The server may have changed on the step before, so its type is asked on each activation.
  // ShowFilters runs only when the state really changes, since it rebuilds the list's columns.
  const short nType = GetServerType();
  if (nType == 2 && !m_bFiltersShown) ShowFilters(TRUE);
  else if (nType != 2 && m_bFiltersShown) ShowFilters(FALSE);
  UpdateWizardButtons();
  return TRUE;
}

LRESULT CObjectListPage::OnWizardBack() {
  // Enter can reach the sheet as a press of Back. If the key is down, the button that is drawn as
  // the default is carried out instead, Next before Search, and -1 keeps the sheet from going
  // back. A real click on Back falls through to 0.
  if (::GetKeyState(VK_RETURN) < 0) {
    CPropertySheet* pSheet = Sheet();
    CWnd* pNext = pSheet ? pSheet->GetDlgItem(ID_WIZNEXT) : nullptr;
    if (pNext && (pNext->SendMessage(WM_GETDLGCODE) & DLGC_DEFPUSHBUTTON)) {
      pSheet->PressButton(PSBTN_NEXT);
      return -1;
    }
    if ((m_btnSearch.SendMessage(WM_GETDLGCODE) & DLGC_DEFPUSHBUTTON) && m_btnSearch.IsWindowEnabled()) {
      OnSearch();
      return -1;
    }
  }
  return 0;
}

// ---- saved conditions and sort order ----

namespace {

enum : UINT {
  kIdsCaptionIf = 33127,
  kIdsCaptionIsNot = 33129,
  kIdsContains = 33410,
  kIdsEndsWith = 33411,
  kIdsEquals = 33412,
  kIdsGreater = 33413,
  kIdsNotLess = 33414,
  kIdsLess = 33415,
  kIdsNotGreater = 33416,
  kIdsNotEqual = 33417,
  kIdsStartsWith = 33418,
};

// Drops a leading keyword from the text and its masked copy (the saved
// texts start with it; a name merely containing it stays whole).
void DropLeadingKeyword(CString& strText, CString& strMasked, const char* pszKeyword, int nLength) {
  // nLength includes the blank after the keyword: WHERE has 5 letters and 6 characters go. The
  // text and its masked copy are cut alike, because positions found in one are used in the other.
  if (strMasked.Left(int(std::char_traits<char>::length(pszKeyword))) == pszKeyword) {
    strText = strText.Mid(nLength);
    strMasked = strMasked.Mid(nLength);
  }
  strText.TrimLeft();
  strMasked.TrimLeft();
}

// The earlier of two positions, -1 standing for none.
// The first connector of one spelling list in the masked text: its
// position and its length (0 when none).
struct ConnectorAt {
  int nAt = -1;
  int nLength = 0;
};
ConnectorAt FirstConnector(const CString& strMasked, std::initializer_list<const char*> spellings) {
  ConnectorAt first;
  for (const char* psz : spellings) {
    const int nAt = strMasked.Find(psz);
    // The earliest position wins, whatever the order of the spellings: with " And " at 20 and "
    // and " at 8, the result is position 8 and length 5.
    if (nAt >= 0 && (first.nAt < 0 || nAt < first.nAt)) first = {nAt, int(std::strlen(psz))};
  }
  return first;
}

}  // namespace

// Replaces the operator of one condition with its caption. The operators are tried in table order,
// not in the order of the line, and the first one found ends the method. The blanks around the
// operator are cut with it, so the spacing has to come from the caption: "A <= 5" becomes "A", the
// caption and "5".
void LocalizeCondition(CString& strLine) {
  static const struct {
    const char* op;
    UINT caption;
  } kOperators[] = {{" <= ", kIdsNotGreater}, {" >= ", kIdsNotLess}, {" <> ", kIdsNotEqual},
                    {" < ", kIdsLess},        {" > ", kIdsGreater},  {" = ", kIdsEquals}};
  for (const auto& o : kOperators) {
    const int n = strLine.Find(o.op);
    if (n < 0) continue;
    const int nOpLength = int(std::char_traits<char>::length(o.op));
    strLine = strLine.Left(n) + ObjectListString(o.caption) + strLine.Mid(n + nOpLength);
    return;
  }
  const int nLike = strLine.Find(" LIKE ");
  if (nLike >= 0) {
    const int nQuote = strLine.Find('\'');
    CString strPattern = nQuote >= 0 ? strLine.Mid(nQuote + 1) : CString();
    // Takes off the closing quote, which is expected to be the last character of the line.
    if (!strPattern.IsEmpty()) strPattern = strPattern.Left(strPattern.GetLength() - 1);
    const bool bFirst = strPattern.Left(1) == "%";
    // A pattern that is a lone % counts as leading only; without the length test the same sign
    // would be taken off twice.
    const bool bLast = strPattern.GetLength() > (bFirst ? 1 : 0) && strPattern.Right(1) == "%";
    UINT nCaption = kIdsEquals;
    // The place of the % decides the caption: '%AB%' becomes contains 'AB', '%AB' ends with 'AB',
    // 'AB%' starts with 'AB', and 'AB' stays as equals.
    if (bFirst && bLast) {
      nCaption = kIdsContains;
      strPattern = strPattern.Mid(1, strPattern.GetLength() - 2);
    } else if (bFirst) {
      nCaption = kIdsEndsWith;
      strPattern = strPattern.Mid(1);
    } else if (bLast) {
      nCaption = kIdsStartsWith;
      strPattern = strPattern.Left(strPattern.GetLength() - 1);
    }
    strLine = strLine.Left(nLike) + ObjectListString(nCaption) + "'" + strPattern + "'";
  }
  const int nNotIs = strLine.Find(" NOT Is ");
  // The 8 is the length of " NOT Is " with both of its blanks, which are put back around the
  // caption.
  if (nNotIs >= 0) strLine = strLine.Left(nNotIs) + " " + ObjectListString(kIdsCaptionIsNot) + " " + strLine.Mid(nNotIs + 8);
}

// Fills two parallel arrays, one entry per condition: sqlLines keeps the SQL wording and
// displayLines has the operators replaced by captions. An empty text adds nothing to either.
void CObjectListPage::ParseWhereClause(CStringArray& displayLines, CStringArray& sqlLines, const CString& strText) {
  CString strRest = strText, strMasked = strText;
  // Connectors are searched for in the masked copy, so that an "and" inside a quoted value does
  // not split the condition, while the entries are cut from the real text. Both must therefore
  // stay equally long throughout.
  MaskQuotedText(strMasked, FALSE);
  // A stored condition may start with blanks (" WHERE ..."), as the text
  // the wizard builds does.
  strRest.TrimLeft();
  strMasked.TrimLeft();
  if (strMasked.Left(5) == "WHERE") DropLeadingKeyword(strRest, strMasked, "WHERE", 6);
  else DropLeadingKeyword(strRest, strMasked, "If", 3);

  CStringArray entries;
  CString strPrefix = " ";
  for (;;) {
    // The row-condition dialog joins its conditions with " AND " and
    // " OR " after the blank that separates them (an upper-case AND or OR
    // inside one condition, of a BETWEEN or of its several values, has a
    // single blank before it); a condition written by hand may join them
    // with "And" or "Or".
    const ConnectorAt a = FirstConnector(strMasked, {" And ", " and ", "  AND "});
    const ConnectorAt o = FirstConnector(strMasked, {" Or ", " or ", "  OR "});
    if (a.nAt < 0 && o.nAt < 0) break;
    // The earlier connector is handled first, and And is taken when there is no Or at all.
    const bool bAnd = o.nAt < 0 || (a.nAt >= 0 && a.nAt < o.nAt);
    const int nAt = bAnd ? a.nAt : o.nAt;
    const int nSkip = nAt + (bAnd ? a.nLength : o.nLength);
    // For "A = 1  AND B = 2" the connector stands at 5 and is 6 long. The entry is " A = 1", the
    // rest starts at 11 with "B = 2", and the next entry becomes "And B = 2".
    entries.Add(strPrefix + strRest.Left(nAt));
    strRest = strRest.Mid(nSkip);
    strMasked = strMasked.Mid(nSkip);
    strPrefix = bAnd ? "And " : "Or ";
  }
  if (!strRest.IsEmpty()) entries.Add(strPrefix + strRest);

  for (int i = 0; i < entries.GetSize(); ++i) {
    CString strDisplay;
    if (i == 0) {
      // Only the first line carries the keyword; the later ones already begin with And or Or.
      sqlLines.Add("WHERE " + entries[i]);
      strDisplay = ObjectListString(kIdsCaptionIf) + " " + entries[i];
    } else {
      sqlLines.Add(entries[i]);
      strDisplay = entries[i];
    }
    LocalizeCondition(strDisplay);
    displayLines.Add(strDisplay);
  }
}

void CObjectListPage::ParseOrderBy(CStringArray& entries, const CString& strText) {
  CString strRest = strText, strMasked = strText;
  MaskQuotedText(strMasked, FALSE);
  // The 9 covers ORDER BY and the blank after it. "ORDER BY A DESC, B" gives the entries "A DESC"
  // and "B"; a comma in quoted text is masked and does not split.
  DropLeadingKeyword(strRest, strMasked, "ORDER BY", 9);
  for (int nComma; (nComma = strMasked.Find(',')) >= 0;) {
    CString strEntry = strRest.Left(nComma);
    strEntry.TrimLeft();
    entries.Add(strEntry);
    strRest = strRest.Mid(nComma + 1);
    strMasked = strMasked.Mid(nComma + 1);
    strRest.TrimLeft();
    strMasked.TrimLeft();
  }
  if (!strRest.IsEmpty()) entries.Add(strRest);
}

// ---- the chosen table ----

CTable* CObjectListPage::DescribeTable(const CString& strSql) {
  if (!ConnectServer(m_strServerName)) return nullptr;
  // A statement from an earlier step may belong to a connection given back since then, so each
  // description makes its own.
  delete m_pStatement;
  m_pStatement = OpenCatalog(nullptr, nullptr);
  if (!m_pStatement) return nullptr;
  m_pStatement->SetSqlText(strSql);
  CKoltResult opened(m_pStatement->Open());
  if (opened.IsError()) {
    if (opened.GetCode() == kConnectionLost && m_pConnection) CKoltResult(m_pConnection->Rollback());
    // The next step reconnects.
    if (IProgramHost* pApp = ProgramHost()) {
      if (IAConnection* pRegistered = pApp->GetServerConnection(m_strServerName, FALSE))
        pApp->ReleaseServerConnection(pRegistered, TRUE);
    }
    // Cleared together with the release above; if it stayed set, ConnectServer would keep it
    // instead of asking for a new connection.
    m_pConnection = nullptr;
    opened.Show();
    return nullptr;
  }
  const LONG nCode = opened.IsNothing() ? 0 : opened.GetCode();
  if (nCode != 0 && nCode != 1) {
    CString strText;
    strText.Format(ObjectListString(33195), opened.GetDescription().GetString());
    AfxMessageBox(strText);
    return nullptr;
  }
  // Opening the query was only a means of getting the column descriptions: no row is fetched, and
  // the cursor is closed at once.
  CKoltResult(m_pStatement->Close());
  LPDISPATCH pColumns = m_pStatement->GetColumns();
  // The caller owns the table. Its columns are null when the statement delivers none, and
  // ReadColumns counts that as zero columns.
  auto* pTable = new CTable;
  pTable->SetOwner(m_strChosenOwner);
  pTable->SetName(m_strChosenName);
  pTable->SetColumns(pColumns ? new IAColumns(pColumns, TRUE) : nullptr);
  return pTable;
}

CString CObjectListPage::SqlTableName(const CString& strOwner, const CString& strName) {
  // Without a server, or on one of type 15, the name is simply joined, as in OWNER.NAME. Otherwise
  // QualifiedName gets the quote character that the server's quote style asks for.
  if (!m_pServer || m_pServer->GetServerType() == 15) return strOwner + "." + strName;
  return CSqlIdentifierHelper::QualifiedName(strOwner, strName, m_pServer->GetQuoteStyle() ? '\'' : '"');
}

// Describes the table, marks its key columns and hands the records to the sheet. bKeysFirst only
// decides whether the primary key is read before or after the description. Without a sheet only
// m_arrColumnNames is filled.
BOOL CObjectListPage::ReadColumns(const CString& strOwner, const CString& strName, CFormWiz* pSheet,
                                  BOOL bKeysFirst) {
  const CString strKey = strOwner + "." + strName;
  if (CWinApp* pApp = AfxGetApp()) pApp->WriteProfileString("Options", "DefaultOwner", m_strOwnerPattern);
  // The key search needs a statement of its own, because DescribeTable deletes m_pStatement and
  // makes a new one.
  std::unique_ptr<IAStatement> pKeyStatement(OpenCatalog(m_pServer, m_pConnection));
  if (!pKeyStatement || !m_pConnection) return FALSE;
  CBusyIndicator busy(m_pConnection, ObjectListString(33154));

  CStringArray keys;
  auto readKeys = [&] {
    CKeyCatalog catalog(m_pConnection, pKeyStatement.get());
    catalog.GetPrimaryKeyColumns(strOwner, strName, keys, pKeyStatement.get());
    // The statement is deleted as soon as the keys are known; when the keys come first, it is gone
    // before the table is described.
    pKeyStatement.reset();
  };
  CString strSql;
  strSql.Format("SELECT %s FROM %s", "*", SqlTableName(strOwner, strName).GetString());
  if (bKeysFirst) readKeys();
  std::unique_ptr<CTable> pTable(DescribeTable(strSql));
  if (!pTable) return FALSE;
  if (!bKeysFirst) readKeys();

  // OnWizardNext compares the chosen table with this key and does not read the same table twice,
  // which keeps the choices made on the later pages.
  m_strLoadedTable = strKey;
  m_arrColumnNames.RemoveAll();
  IAColumns* pColumns = pTable->GetColumns();
  const SHORT nCount = pColumns ? pColumns->GetCount() : 0;
  const short nServerType = m_pServer ? m_pServer->GetServerType() : 0;
  CArray<CWizardColumn, const CWizardColumn&> records;
  for (SHORT i = 0; i < nCount; ++i) {
    LPDISPATCH pItem = pColumns->Item(COleVariant(LONG(i)));
    if (!pItem || IAError(pItem, FALSE).GetIsError()) {
      if (pItem) CKoltResult(pItem).Show();
      // The names read so far are dropped, so that a failure does not leave half of a table's
      // columns behind.
      m_arrColumnNames.RemoveAll();
      return FALSE;
    }
    IAColumn column(pItem, TRUE);
    CWizardColumn record;
    record.strName = column.GetName();
    // The plain name is kept for m_arrColumnNames and the key test, since the record's own name
    // may be put in quotes on the next line.
    const CString strPlain = record.strName;
    if (nServerType != 15) CSqlIdentifierHelper::QuoteIfNeeded(record.strName, m_chIdentifierQuote);
    record.nSqlType = column.GetSqlType();
    record.nLength = column.GetLength();
    record.nScale = column.GetScale();
    record.nPrecision = column.GetPrecision();
    // An even type is a column that takes no nulls, an odd one its nullable twin: 456 is not null,
    // 457 is nullable.
    record.bNotNull = record.nSqlType % 2 == 0;
    record.bWithoutQuotes = column.GetBoolProperty10();
    CString strKeyName = strPlain;
    CSqlIdentifierHelper::QuoteIfNeeded(strKeyName, m_chIdentifierQuote);
    // The key list may hold a name plain or quoted, so both spellings are looked up.
    record.bKey = FindStringIndex(keys, strPlain) >= 0 || FindStringIndex(keys, strKeyName) >= 0;
    records.Add(record);
    m_arrColumnNames.Add(strPlain);
  }
  if (pSheet) {
    pSheet->SetTableColumns(records);
    // Only after the columns have been handed over: from here on GetKeyColumns returns the list
    // instead of null.
    pSheet->SetColumnsLoaded(TRUE);
  }
  return TRUE;
}

// For a caller that already knows the table, so no row has to be selected. The keys are read
// before the description, the other way round than in OnWizardNext.
BOOL CObjectListPage::LoadTableColumns(const CString& strOwner, const CString& strName, CFormWiz* pSheet) {
  if (!m_pServer && !ConnectServer(m_strServerName)) return FALSE;
  return ReadColumns(strOwner, strName, pSheet, TRUE);
}

LRESULT CObjectListPage::OnWizardNext() {
  GetSelection();
  const CString strKey = m_strChosenOwner + "." + m_strChosenName;
  if (CWinApp* pApp = AfxGetApp()) pApp->WriteProfileString("Options", "DefaultOwner", m_strOwnerPattern);
  if (!m_bInWizard) {
    m_strLoadedTable = strKey;
    if (CPropertySheet* pSheet = Sheet()) pSheet->EndDialog(IDOK);
    return 0;
  }
  auto* pWizard = dynamic_cast<CFormWiz*>(m_pParentSheet);
  // Only a change of table gets in here. The preset buttons, conditions and sort entries belong to
  // the former table and are dropped before the new one is read.
  if (strKey != m_strLoadedTable) {
    if (pWizard && pWizard->m_pPresetButtons) pWizard->m_pPresetButtons->RemoveAll();
    if (pWizard) {
      pWizard->m_pOptionsPage->m_pPresetConditions = nullptr;
      pWizard->m_pOptionsPage->m_pPresetSortEntries = nullptr;
    }
    CString strOwner = m_strChosenOwner, strName = m_strChosenName;
    if (pWizard) {
      pWizard->GetTableOwner(strOwner);
      pWizard->GetTableName(strName);
    }
    if (!m_pServer) ConnectServer(m_strServerName);
    if (!m_pServer || !m_pConnection) return -1;
    if (!ReadColumns(strOwner, strName, pWizard, FALSE)) {
      // The table could not be read: the statement goes, the unit of work is ended and -1 keeps
      // the user on this page. The connection is tested because DescribeTable clears it when the
      // query cannot be opened.
      delete m_pStatement;
      m_pStatement = nullptr;
      if (m_pConnection) CKoltResult(m_pConnection->Commit());
      return -1;
    }
    if (m_pConnection) CKoltResult(m_pConnection->Commit());
  }
  // With action 2 the sheet goes to the page with this template id instead of the next one in
  // order.
  if (pWizard && pWizard->GetAction() == 2) return 203;
  return CPropertyPage::OnWizardNext();
}

BOOL CObjectListPage::OnWizardFinish() {
  GetSelection();
  UpdateData(TRUE);
  if (CWinApp* pApp = AfxGetApp()) pApp->WriteProfileString("Options", "DefaultOwner", m_strOwnerPattern);
  auto* pWizard = dynamic_cast<CFormWiz*>(m_pParentSheet);
  // Finish can be pressed without passing through Next, so the columns held may be those of an
  // earlier table or none. They are emptied and marked as not loaded, and GetKeyColumns then
  // returns null instead of another table's keys.
  if (m_bInWizard && pWizard && m_strChosenOwner + "." + m_strChosenName != m_strLoadedTable) {
    pWizard->SetTableColumns(CArray<CWizardColumn, const CWizardColumn&>());
    pWizard->SetColumnsLoaded(FALSE);
  }
  return CPropertyPage::OnWizardFinish();
}

// ---- deleting a stored table-editing form ----

void CObjectListPage::OnDelete() {
  UpdateData(TRUE);
  const int nItem = GetSelectedListItem(m_list);
  if (nItem < 0) return;
  m_strChosenOwner = m_list.GetItemText(nItem, 0);
  m_strChosenName = m_list.GetItemText(nItem, 1);
  CString strAsk = ObjectListString(33026);
  strAsk.Replace("%1", m_strChosenOwner);
  strAsk.Replace("%2", m_strChosenName);
  if (AfxMessageBox(strAsk, MB_YESNO) != IDYES) return;

  CBusyIndicator busy(m_pConnection, ObjectListString(33149));
  if (!m_pServer) {
    busy.End();
    AfxMessageBox(33028);
    return;
  }
  // The forms may be kept on another server's catalog.
  IProgramHost* pApp = ProgramHost();
  const CString strCatalogServer = m_pServer->GetCatalogServer();
  const short nCatalogId = m_pServer->GetCatalogServerId();
  IAServer* pServer = m_pServer;
  IAConnection* pConnection = m_pConnection;
  // True when the forms are kept on a server other than the one listed; that server and its
  // connection are then borrowed for this delete alone.
  const bool bSeparate = !strCatalogServer.IsEmpty() && strCatalogServer != m_pServer->GetName() && pApp;
  if (bSeparate) {
    pServer = pApp->GetServer(strCatalogServer);
    pConnection = pServer ? pApp->GetServerConnection(strCatalogServer, TRUE) : nullptr;
  }
  // Gives the borrowed server and connection back on every way out. When the page's own are used
  // it does nothing, since the page goes on using them.
  struct CatalogGuard {
    IProgramHost* pApp;
    bool bSeparate;
    IAServer* pServer;
    IAConnection* pConnection;
    ~CatalogGuard() {
      if (!bSeparate || !pApp) return;
      if (pConnection) pApp->ReleaseServerConnection(pConnection, TRUE);
      if (pServer) pApp->ReleaseServer(pServer, TRUE);
    }
  } guard{pApp, bSeparate, pServer, pConnection};
  // The guard already stands, so a server obtained without its connection is given back here as
  // well.
  if (!pServer || !pConnection) return;

  // Shared ending for failed calls. A lost connection is rolled back first, and the busy indicator
  // ends before the message waits for the user.
  auto failed = [&](CKoltResult& result) {
    if (result.GetCode() == kConnectionLost) {
      CKoltResult rolledBack(pConnection->Rollback());
      if (rolledBack.IsError()) rolledBack.Show();
    }
    busy.End();
    result.Show();
  };
  CKoltResult collection(pConnection->Statements(KoltMissingArg()));
  if (collection.IsError() || collection.IsNothing()) {
    if (!collection.IsNothing()) failed(collection);
    return;
  }
  LPDISPATCH pAdded = IAStatements(collection.Get(), FALSE).Add();
  if (!pAdded) return;
  if (IAError(pAdded, FALSE).GetIsError()) {
    CKoltResult added(pAdded);
    failed(added);
    return;
  }
  IAStatement statement(pAdded, TRUE);
  statement.SetPackageCollection(pServer->GetPackageCollection(catalog::kProductCollection, catalog::kProductToken));
  statement.SetPackageName(catalog::kProductPackage);
  statement.SetConsistencyToken(catalog::kProductToken);

  CString strOwner = m_strChosenOwner, strName = m_strChosenName;
  // The catalog stores names without quotes, so the copies are put into that form as in
  // NormalizeNames. The members keep the names as the list shows them.
  for (CString* p : {&strOwner, &strName}) {
    CSqlIdentifierHelper::MakeUpperUnlessQuoted(*p, m_chIdentifierQuote);
    CSqlIdentifierHelper::Unquote(*p, m_chIdentifierQuote);
  }
  {
    CKoltResult variables(statement.HostVariables(KoltMissingArg()));
    if (variables.IsError() || variables.IsNothing()) {
      if (variables.IsError()) failed(variables);
      return;
    }
    IAHostVariables hosts(variables.Get(), FALSE);
    // Owner and name are always needed, the catalog id only when it is not zero: the statement
    // gets two variables or three.
    for (SHORT n = hosts.GetCount(); n < (nCatalogId ? 3 : 2); ++n) {
      CKoltResult added(hosts.Add());
      if (added.IsError()) {
        failed(added);
        return;
      }
    }
  }
  const COleVariant mode(LONG(2));
  for (LONG i = 0; i < (nCatalogId ? 3 : 2); ++i) {
    CKoltResult variable(statement.HostVariables(COleVariant(i)));
    if (variable.IsError() || variable.IsNothing()) {
      if (variable.IsError()) failed(variable);
      return;
    }
    IAHostVariable host(variable.Get(), FALSE);
    // Variable 0 is the owner, 1 the name and 2 the catalog id, which is bound as a small integer
    // and is reached only when there is one.
    CKoltResult set(i == 2 ? host.SetSmallint(COleVariant(SHORT(nCatalogId)), mode)
                           : host.SetVarchar(COleVariant(i == 0 ? strOwner : strName), mode));
    if (set.IsError()) {
      failed(set);
      return;
    }
  }
  // The copy first: on a catalog that commits each statement the form stays
  // whole, listed and open to a second try, when the second is refused.
  for (const SHORT nSection : {SHORT(nCatalogId ? 127 : 70), SHORT(nCatalogId ? 125 : 68)}) {
    // Both sections take the same host variables, so those set above serve twice. Without a
    // catalog id the sections are 70 and then 68, with one they are 127 and then 125.
    statement.SetSectionNumber(nSection);
    CKoltResult executed(statement.Execute());
    if (executed.IsError()) {
      // The form's rows go together or not at all: a delete already made
      // must not wait for the next commit.
      if (executed.GetCode() != kConnectionLost) CKoltResult(pConnection->Rollback());
      // After a lost connection the rollback happens inside this call, which is why it was left
      // out just above: either way it is made once.
      failed(executed);
      return;
    }
  }
  CKoltResult(pConnection->Commit());
  // The row goes only once the form is gone from the catalog.
  m_list.DeleteItem(nItem);
  // Removed at the same index as the row; otherwise the kinds of all rows below would be off by
  // one and UpdateButtons would judge them wrongly.
  if (nItem < m_arrFormKinds.GetSize()) m_arrFormKinds.RemoveAt(nItem);
  UpdateData(FALSE);
  UpdateButtons();
}

// ---- modifying a stored table-editing form ----

void CObjectListPage::OnModify() {
  UpdateData(TRUE);
  const int nItem = GetSelectedListItem(m_list);
  if (nItem < 0) return;
  m_strChosenOwner = m_list.GetItemText(nItem, 0);
  m_strChosenName = m_list.GetItemText(nItem, 1);
  // The host receives the names in the catalog's form, without quotes, and not as the list shows
  // them.
  NormalizeNames();
  // The wizard runs over the hidden object list, which closes afterwards
  // whatever the wizard's outcome. The wizard's own table step gives the
  // server's cached connection back when it goes, so the list lets go of
  // it first rather than keep a pointer to it.
  CPropertySheet* pSheet = Sheet();
  if (pSheet) pSheet->ShowWindow(SW_HIDE);
  ReleaseServerObjects();
  // If the application does not implement the interface, no wizard runs, but the list is still
  // closed below.
  if (auto* pHost = dynamic_cast<IObjectListHost*>(AfxGetApp()))
    pHost->ModifyTableFormInWizard(m_strServerName, m_strChosenOwner, m_strChosenName);
  // Ends as cancelled, because IDOK is what OnOK uses to report a form chosen for opening.
  if (pSheet) pSheet->EndDialog(IDCANCEL);
}
