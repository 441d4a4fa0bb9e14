// The screen list: the catalog query over SRVNPNL1 and the choice of a row.
#include "formexchange/ScreenListDlg.h"

#include <memory>
#include <string>
#include <vector>

#include "afx/CmdTarget.h"
#include "afx/Exception.h"
#include "afx/MsgBox.h"
#include "afx/WinApp.h"
#include "com/OleVariant.h"
#include "formmodel/PanelAttributes.h"
#include "formmodel/VyrDoc.h"
#include "foundations/BusyIndicator.h"
#include "foundations/KoltWrappers.h"
#include "commonui/ServerDialogLogic.h"
#include "res/vyr/resource.h"
#include "serverops/DesignerHost.h"
#include "serverops/KoltConnection.h"
#include "serverops/KoltDispatch.h"
#include "serverops/KoltEnterprise.h"
#include "serverops/KoltServer.h"
#include "serverops/KoltStatement.h"
#include "serverops/LoadingObjectsDlg.h"
#include "ui/DataExchange.h"

namespace vyr {

// LoadScreens fills the placeholders by position and reads the columns by index, so the order of
// both matters. The patterns arrive with their apostrophes already on, which is why there are none
// here.
const char kScreenListStatement[] =
    "Select A.OWNER, A.PNLID, A.DESCR "
    "From &CatalogID.SRVNPNL1 A "
    "WHERE A.OWNER Like &PanelOwner "
    "And A.PNLID Like &PanelID "
    "Order By 1, 2";

namespace {

// Owners are kept in eight characters, blank-padded.
constexpr int kScreenOwnerWidth = 8;

CString ScreenListText(UINT nId) {
  CString s;
  s.LoadString(nId);
  return s;
}

// The text between apostrophes, an apostrophe inside doubled: a typed
// apostrophe is part of the pattern, never the end of the literal.
CString ScreenLiteral(const CString& strText) {
  CString strInner = strText;
  strInner.Replace("'", "''");
  return "'" + strInner + "'";
}

// Letters, @, # and $ may stand anywhere; digits and the underscore only after the first
// character. A_1 passes, while 1A, _A and empty text do not. Bytes outside ASCII fail too, so such
// names end up delimited.
bool IsPlainIdentifier(const CString& s) {
  if (s.IsEmpty()) return false;
  for (int i = 0; i < s.GetLength(); ++i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    const bool bLetter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '@' || c == '#' || c == '$';
    if (!bLetter && !(i > 0 && ((c >= '0' && c <= '9') || c == '_'))) return false;
  }
  return true;
}

// A name delimited by chQuote whose inner quotes are all doubled.
bool IsDelimitedIdentifier(const CString& s, char chQuote) {
  // Three characters is the least: two delimiters and something between them.
  const int n = s.GetLength();
  if (n < 3 || s[0] != chQuote || s[n - 1] != chQuote) return false;
  for (int i = 1; i < n - 1; ++i) {
    if (s[i] != chQuote) continue;
    // The second quote of a pair must lie inside the delimiters. "A""B" passes, but "A"" fails,
    // because its inner quote could only pair with the closing one.
    if (i + 1 >= n - 1 || s[i + 1] != chQuote) return false;
    ++i;
  }
  return true;
}

// The text's characters (whole UTF-8 sequences), one string each.
std::vector<CString> ScreenCharacters(const CString& s) {
  // A byte of the form 10xxxxxx continues the character before it, so a two-byte letter becomes
  // one string. Cutting an owner to length and matching "_" both count these strings, not bytes.
  std::vector<CString> chars;
  const char* p = s.GetString();
  for (int i = 0; p[i];) {
    int j = i + 1;
    while (p[j] && (static_cast<unsigned char>(p[j]) & 0xC0) == 0x80) ++j;
    chars.emplace_back(p + i, j - i);
    i = j;
  }
  return chars;
}

// Runs while another error is being handled, so an exception from the rollback is dropped and the
// first error remains the one reported. The TRUE lets the wrapper release the returned object.
void RollBackScreens(CKoltConnection* pConnection) {
  try {
    COleDispatchDriver result(pConnection->m_dispatch.Rollback(), TRUE);
  } catch (CException* e) {
    e->Delete();
  }
}

}  // namespace

// Text that is already a plain or correctly delimited name passes unchanged, so it isn't delimited
// twice. Otherwise inner quotes are doubled before the outer ones go on: with " as the quote, MY
// CAT becomes "MY CAT".
CString ScreenCatalogQualifier(const CString& strCatalogOwner, char chQuote) {
  if (IsPlainIdentifier(strCatalogOwner) || IsDelimitedIdentifier(strCatalogOwner, chQuote)) return strCatalogOwner;
  CString strInner = strCatalogOwner;
  const char szQuote[2] = {chQuote, 0};
  const char szDoubled[3] = {chQuote, chQuote, 0};
  strInner.Replace(szQuote, szDoubled);
  return CString(szQuote) + strInner + szQuote;
}

// Builds the query's pattern, wider than what was typed because of the added "%". Without a typed
// "%" the text is first cut to the stored width, by characters so that no UTF-8 sequence is split:
// ADMINISTRATOR gives 'ADMINIST%'. With one, length says nothing about the match, so it is not
// cut.
CString ScreenOwnerPattern(const CString& strOwner) {
  if (strOwner.Find('%') >= 0) return ScreenLiteral(strOwner + "%");
  const std::vector<CString> chars = ScreenCharacters(strOwner);
  CString strCut;
  for (size_t i = 0; i < chars.size() && i < size_t(kScreenOwnerWidth); ++i) strCut += chars[i];
  return ScreenLiteral(strCut + "%");
}

// The added "%" also covers blanks that pad a stored ID. LoadScreens narrows the wider result
// again with ScreenPatternMatches.
CString ScreenIdPattern(const CString& strId) { return ScreenLiteral(strId + "%"); }

// Matches the whole value, case included: "%" stands for any run of characters, even none, and "_"
// for exactly one. Trailing blanks are ignored on both sides, so a padded value equals its typed
// form.
BOOL ScreenPatternMatches(const CString& strValue, const CString& strPattern) {
  CString strText = strValue, strLike = strPattern;
  strText.TrimRight(' ');
  strLike.TrimRight(' ');
  const std::vector<CString> text = ScreenCharacters(strText), like = ScreenCharacters(strLike);
  // The usual wildcard walk: on a mismatch, let the last "%" take one
  // more character.
  size_t t = 0, p = 0, nStarP = std::string::npos, nStarT = 0;
  // ORDERS against O%RS: O matches, "%" first takes nothing, R matches but S meets D. The walk
  // returns to just after "%" with one more character taken each time, until the last RS matches.
  // "%" is tested before equality, so a "%" in the value can't use up the wildcard.
  while (t < text.size()) {
    if (p < like.size() && like[p] == "%") {
      nStarP = p++;
      nStarT = t;
    } else if (p < like.size() && (like[p] == "_" || like[p] == text[t])) {
      ++p;
      ++t;
    } else if (nStarP != std::string::npos) {
      p = nStarP + 1;
      t = ++nStarT;
    } else {
      return FALSE;
    }
  }
  while (p < like.size() && like[p] == "%") ++p;
  // Only "%" may be left over once the value is used up: AB matches AB% but not AB_.
  return p == like.size();
}

BEGIN_MESSAGE_MAP(CScreenListDlg, CDialog)
  ON_BN_CLICKED(IDC_VYR_SCRLIST_REFRESH, OnRefresh)
  ON_EN_UPDATE(IDC_VYR_SCRLIST_CATALOG_OWNER, OnTextUpdate)
  ON_EN_UPDATE(IDC_VYR_SCRLIST_SCREEN_ID, OnTextUpdate)
  ON_EN_UPDATE(IDC_VYR_SCRLIST_SCREEN_OWNER, OnTextUpdate)
  ON_NOTIFY(LVN_ITEMCHANGED, IDC_VYR_SCRLIST_LIST, OnListItemChanged)
  ON_NOTIFY(NM_DBLCLK, IDC_VYR_SCRLIST_LIST, OnListDblClk)
END_MESSAGE_MAP()

CScreenListDlg::CScreenListDlg(CWnd* pParent, const CString& strServer)
    : CDialog(IDD_VYR_SCREEN_LIST, pParent), m_strServer(strServer) {}

void CScreenListDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDOK, m_btnOK);
  DDX_Control(pDX, IDC_VYR_SCRLIST_REFRESH, m_btnRefresh);
  DDX_Control(pDX, IDC_VYR_SCRLIST_LIST, m_wndList);
  DDX_Text(pDX, IDC_VYR_SCRLIST_SCREEN_OWNER, m_strScreenOwner);
  DDX_Text(pDX, IDC_VYR_SCRLIST_SCREEN_ID, m_strScreenId);
  DDX_Text(pDX, IDC_VYR_SCRLIST_CATALOG_OWNER, m_strCatalogOwner);
}

// Defaults go only into fields that are still empty, so values set before the dialog opens
// survive. The first UpdateData reads the fields and the second shows the defaults.
BOOL CScreenListDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  UpdateData(TRUE);
  if (m_strCatalogOwner.IsEmpty()) m_strCatalogOwner = "Vyr";
  if (m_strScreenOwner.IsEmpty()) m_strScreenOwner = "%";
  if (m_strScreenId.IsEmpty()) m_strScreenId = "%";
  UpdateData(FALSE);
  // Both stay disabled during the first load; UpdateButtons sets them from the fields and the
  // selection afterwards.
  m_btnRefresh.EnableWindow(FALSE);
  m_btnOK.EnableWindow(FALSE);
  CRect rc;
  m_wndList.GetWindowRect(&rc);
  const int nWidth = rc.Width();
  m_wndList.InsertColumn(0, ScreenListText(IDS_VYR_COLUMN_OWNER), LVCFMT_LEFT, nWidth / 3);
  m_wndList.InsertColumn(1, ScreenListText(IDS_VYR_COLUMN_ID), LVCFMT_LEFT, nWidth / 3);
  m_wndList.InsertColumn(2, ScreenListText(IDS_VYR_COLUMN_DESCRIPTION), LVCFMT_LEFT, nWidth);
  CenterWindow();
  // Shown and painted by hand because the load below runs inside this handler, and the dialog
  // would otherwise appear only after it returns.
  ShowWindow(SW_SHOW);
  UpdateWindow();
  LoadScreens();
  UpdateButtons();
  return TRUE;
}

void CScreenListDlg::UpdateButtons() {
  // The buttons have no window until DoDataExchange attaches them, and a notification may call
  // this earlier.
  if (!m_btnOK.m_hWnd || !m_btnRefresh.m_hWnd) return;
  CString strCatalog, strOwner, strId;
  GetDlgItemText(IDC_VYR_SCRLIST_CATALOG_OWNER, strCatalog);
  GetDlgItemText(IDC_VYR_SCRLIST_SCREEN_OWNER, strOwner);
  GetDlgItemText(IDC_VYR_SCRLIST_SCREEN_ID, strId);
  m_btnRefresh.EnableWindow(!strCatalog.IsEmpty() && !strOwner.IsEmpty() && !strId.IsEmpty());
  m_btnOK.EnableWindow(GetSelectedListItem(m_wndList) >= 0);
}

void CScreenListDlg::OnTextUpdate() { UpdateButtons(); }

void CScreenListDlg::OnListItemChanged(NMHDR*, LRESULT* pResult) {
  UpdateButtons();
  if (pResult) *pResult = 0;
}

void CScreenListDlg::OnListDblClk(NMHDR*, LRESULT* pResult) {
  if (pResult) *pResult = 0;
  // A double click on empty list space has no selected row and is ignored.
  if (GetSelectedListItem(m_wndList) >= 0) OnOK();
}

void CScreenListDlg::OnRefresh() {
  // The rows are cleared here because LoadScreens only appends; without that, each refresh would
  // list the screens again.
  UpdateData(TRUE);
  m_wndList.DeleteAllItems();
  LoadScreens();
  UpdateButtons();
}

// With no row selected the dialog stays open. The chosen names lose their padding blanks, and
// UpdateData keeps the last typed fields, the catalog owner among them, for the caller.
void CScreenListDlg::OnOK() {
  const int nItem = GetSelectedListItem(m_wndList);
  if (nItem < 0) return;
  m_strChosenOwner = m_wndList.GetItemText(nItem, 0);
  m_strChosenOwner.TrimRight(' ');
  m_strChosenId = m_wndList.GetItemText(nItem, 1);
  m_strChosenId.TrimRight(' ');
  UpdateData(TRUE);
  EndDialog(IDOK);
}

// Connects once and keeps the connection for later refreshes; after a failure the member stays
// null, so the next refresh tries again. It must run before the catalog owner is put into the
// statement, as it also sets the quote character used for that.
BOOL CScreenListDlg::EnsureConnection() {
  if (m_pConnection) return TRUE;
  IDesignerHost* pHost = DesignerHost();
  if (!pHost) return FALSE;
  CString strServer = m_strServer;
  if (strServer.IsEmpty()) {
    // No server named: the active form's.
    CVyrDoc* pDoc = GetActiveDoc();
    IAServer* pServer = pDoc ? pDoc->GetPanelRecord().GetServerObject() : nullptr;
    if (pServer) {
      try {
        strServer = pServer->GetName();
      } catch (CException* e) {
        e->Delete();
      }
    }
  }
  // Without an enterprise object, a server name or a matching server, m_chQuote keeps the value it
  // had.
  if (CKoltEnterprise* pRoot = pHost->GetEnterprise(); pRoot && !strServer.IsEmpty()) {
    std::unique_ptr<CKoltServer> pServer(pRoot->GetServer(strServer));
    if (pServer) m_chQuote = ServerIdentifierQuote(&pServer->m_dispatch);
  }
  CWaitCursor wait;
  // The registry reports a missing name or a failed connect itself.
  m_pConnection = pHost->GetServerConnection(strServer, TRUE);
  return m_pConnection != nullptr;
}

// Connects, fills in the patterns, opens the query, lists the rows that match and commits. An
// empty result is no failure: it shows a message and still returns TRUE.
BOOL CScreenListDlg::LoadScreens() {
  CLoadingObjectsDlg loading;
  if (loading.Create(IDD_VYR_LOADING_OBJECTS, nullptr)) {
    loading.SetWindowText(ScreenListText(IDS_VYR_LOADING_SCREENS));
    loading.ShowWindow(SW_SHOW);
    loading.UpdateWindow();
  }
  auto step = [&loading] {
    // The progress window may not have been created; the load then runs without it.
    if (!loading.m_hWnd) return;
    loading.m_wndProgress.StepIt();
    loading.UpdateWindow();
  };
  auto closeLoading = [&loading] {
    if (loading.m_hWnd) loading.DestroyWindow();
  };
  if (!EnsureConnection()) {
    closeLoading();
    return FALSE;
  }
  CKoltConnection* pConnection = m_pConnection;
  step();
  // The status text is only for show, so a failure here does not stop the load.
  try {
    pConnection->m_dispatch.SetStatusText(ScreenListText(IDS_VYR_LISTING_SCREENS));
  } catch (CException* e) {
    e->Delete();
  }
  CBusyIndicator busy(&pConnection->m_dispatch);
  std::unique_ptr<CWaitCursor> pWait;
  std::unique_ptr<CKoltStatement> pStatement;
  // Every failure rolls back and leaves the rows already listed.
  // The text is taken by value: it is often the statement's own, cleared
  // here.
  auto fail = [&](CString strError) {
    // The statement may not exist yet when this runs. The busy state, progress window and wait
    // cursor all end before the message box, so none of them is left up while the user reads it.
    if (pStatement) pStatement->m_error.m_strError.Empty();
    RollBackScreens(pConnection);
    busy.End();
    closeLoading();
    pWait.reset();
    if (!strError.IsEmpty()) AfxMessageBox(strError, MB_OK);
    return FALSE;
  };
  pStatement.reset(pConnection->NewStatement());
  if (!pStatement) return fail(pConnection->m_error.m_strError);
  step();

  // Read once here, so the query patterns and the row filter further down work from the same text.
  UpdateData(TRUE);
  std::vector<std::unique_ptr<IAParameter>> parameters;
  try {
    pStatement->m_dispatch.SetSqlText(kScreenListStatement);
    const CString values[] = {ScreenCatalogQualifier(m_strCatalogOwner, m_chQuote), ScreenOwnerPattern(m_strScreenOwner),
                              ScreenIdPattern(m_strScreenId)};
    for (LONG i = 0; i < 3; ++i) {
      LPDISPATCH lpParameter = pStatement->m_dispatch.Parameters(COleVariant(i));
      if (!lpParameter) return fail(CString());
      // Stored before the error check, so the vector releases the object on every path; the error
      // wrapper, given FALSE, does not.
      parameters.push_back(std::make_unique<IAParameter>(lpParameter));
      IAError error(lpParameter, FALSE);
      if (error.GetIsError()) return fail(error.GetDescription());
      parameters.back()->SetValue(values[i]);
    }
  } catch (CException* e) {
    e->Delete();
    return fail(CString());
  }
  step();

  if (!pStatement->Open()) return fail(pStatement->m_error.m_strError);
  step();

  pWait = std::make_unique<CWaitCursor>();
  int nRows = 0;
  for (;;) {
    // A null row means either the end of the data or a failed fetch; m_bEndOfData tells them apart
    // after the loop.
    std::unique_ptr<CKoltDispatch> pRow(pStatement->Fetch(-1));
    if (!pRow) break;
    const CString strOwner = pRow->GetItemText(0), strId = pRow->GetItemText(1);
    // The query's patterns carry an extra "%", so it also returns longer names. Typing ORD brings
    // back ORDERS as well, and this test keeps only ORD.
    if (!ScreenPatternMatches(strOwner, m_strScreenOwner) || !ScreenPatternMatches(strId, m_strScreenId)) continue;
    // Counted before the blank-owner test, so the message about finding no screen appears only
    // when no row matched.
    ++nRows;
    // A fixed-width owner of blanks is as empty as no owner.
    CString strTrimmed = strOwner;
    strTrimmed.TrimRight(' ');
    if (strTrimmed.IsEmpty()) continue;
    // The list keeps the names as fetched, padding included; OnOK trims them when one is chosen.
    const int nItem = AppendListItem(m_wndList, strOwner);
    m_wndList.SetItemText(nItem, 1, strId);
    m_wndList.SetItemText(nItem, 2, pRow->GetItemText(2));
    step();
  }
  // A fetch that failed says why, whether or not rows came before it.
  if (!pStatement->m_bEndOfData) return fail(pStatement->m_error.m_strError);
  if (nRows == 0) {
    busy.End();
    closeLoading();
    pWait.reset();
    AfxMessageBox(IDS_VYR_NO_SCREEN);
  }
  if (!pStatement->Close()) return fail(CString());
  closeLoading();
  pWait.reset();
  if (CWnd* pMain = AfxGetMainWnd()) {
    if (pMain->m_hWnd) pMain->SetActiveWindow();
  }
  // Releases the parameter objects before the commit instead of leaving them until the function
  // returns.
  parameters.clear();
  if (!pConnection->Commit()) return fail(CString());
  return TRUE;
}

}  // namespace vyr
