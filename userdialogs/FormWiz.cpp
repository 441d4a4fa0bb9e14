// The edit-table wizard's sheet.
#include "userdialogs/FormWiz.h"

#include "foundations/ColumnDescriptor.h"
#include "userdialogs/ObjectListPage.h"
#include "userdialogs/WizAction.h"
#include "userdialogs/WizColumnList.h"
#include "userdialogs/WizEditTable.h"
#include "userdialogs/WizServer.h"

// Runs the edit-table wizard as a sheet that owns its pages and passes one table's columns on to
// them. The constructor creates five pages, and AddEditTablePages puts four of them into the
// sheet. SetTableColumns refills the per-column arrays of the sheet, the column page and the
// options page in step, so index i means the same column in each of them. Several getters read
// directly from the pages, and those returning pointers lend arrays that last only as long as the
// sheet.
IMPLEMENT_DYNAMIC(CFormWiz, CPropertySheet)

CFormWiz::CFormWiz(UINT nIDCaption, CWnd* pParentWnd, UINT iSelectPage)
    : CPropertySheet(nIDCaption, pParentWnd, iSelectPage),
      m_pServerPage(new CWizServer),
      m_pActionPage(new CWizAction(this)),
      m_pTablePage(new CObjectListPage(1, CString(), TRUE)),
      m_pColumnPage(new CWizColumnList(this)),
      m_pOptionsPage(new CWizEditTable(this)) {}

CFormWiz::~CFormWiz() {
  // The window goes before the pages, which must still exist while it is being destroyed.
  if (m_hWnd) DestroyWindow();
  delete m_pOptionsPage;
  delete m_pColumnPage;
  delete m_pTablePage;
  delete m_pActionPage;
  delete m_pServerPage;
}

// The order fixes the indexes that PageIndexFromTemplate returns: server 0, table 1, columns 2,
// options 3. Change both together.
void CFormWiz::AddEditTablePages() {
  AddPage(m_pServerPage);
  AddPage(m_pTablePage);
  AddPage(m_pColumnPage);
  AddPage(m_pOptionsPage);
  SetWizardMode();
}

BOOL CFormWiz::SelectServer(const CString& strServer) {
  // ConnectServer keeps pointers that are already set, so without this release the page would stay
  // on the previous server under the new name.
  m_pTablePage->ReleaseServerObjects();
  m_pTablePage->m_strServerName = strServer;
  m_pTablePage->ClearList();
  // The first TRUE asks for a connection only: nothing is listed yet.
  return m_pTablePage->SearchCatalog(TRUE, TRUE);
}

void CFormWiz::SetTableColumns(const CArray<CWizardColumn, const CWizardColumn&>& columns) {
  CWizColumnList& page = *m_pColumnPage;
  CWizEditTable& options = *m_pOptionsPage;
  page.m_arrChosenColumns.RemoveAll();
  options.m_arrWithoutQuotes.RemoveAll();
  options.m_arrComparable.RemoveAll();
  options.m_arrGraphic.RemoveAll();
  m_columnNames.RemoveAll();
  m_columnTypes.RemoveAll();
  m_columns.RemoveAll();
  m_keyFlags.RemoveAll();
  // A new table's columns replace whatever the column step showed.
  if (page.m_bShown) {
    page.m_listColumns.ClearHighlightRows();
    page.m_arrChosenColumns.RemoveAll();
    page.m_bShown = 0;
  }
  const CColumnDescriptor descriptor;
  for (int i = 0; i < columns.GetSize(); ++i) {
    const CWizardColumn& c = columns[i];
    CString strType;
    descriptor.GetTypeText(strType, c.nSqlType, c.nScale, c.nPrecision, c.nLength);
    m_columnNames.Add(c.strName);
    page.m_arrChosenColumns.Add(c.strName);
    m_columns.Add(c);
    m_keyFlags.Add(BYTE(c.bKey ? 1 : 0));
    m_columnTypes.Add(strType);
    // The low bit marks a nullable column, so 456 and 457 both become 456 and one comparison
    // covers the two.
    const int nType = c.nSqlType & ~1;
    options.m_arrWithoutQuotes.Add(BYTE(c.bWithoutQuotes ? 1 : 0));
    options.m_arrComparable.Add(BYTE(nType == 456 || nType == 472 ? 0 : 1));
    options.m_arrGraphic.Add(BYTE(nType == 464 || nType == 468 || nType == 472 ? 1 : 0));
  }
  page.m_bRefill = 1;
}

int CFormWiz::PageIndexFromTemplate(UINT nIDTemplate) {
  switch (nIDTemplate) {
    case 180: return 0;
    case 117:
    case 202: return 1;
    case 153: return 2;
    case 165: return 3;
    default: return -1;
  }
}

CPropertyPage* CFormWiz::GetPageByTemplate(UINT nIDTemplate) const {
  const int nIndex = PageIndexFromTemplate(nIDTemplate);
  // The count is checked as well because a template can be known before its page is added; 165
  // gives 3, which is null in an empty sheet.
  return nIndex >= 0 && nIndex < GetPageCount() ? GetPage(nIndex) : nullptr;
}

BOOL CFormWiz::OnInitDialog() {
  const BOOL bResult = CPropertySheet::OnInitDialog();
  // Back, Next and Finish side by side: each step decides which it offers.
  CWnd* pBack = GetDlgItem(ID_WIZBACK);
  CWnd* pNext = GetDlgItem(ID_WIZNEXT);
  if (pBack && pNext) {
    CRect rcBack;
    pBack->GetWindowRect(&rcBack);
    ScreenToClient(&rcBack);
    const int nWidth = rcBack.Width();
    // With Back at 200 and 75 wide, Back moves to 114 and Next to 189, ending at 264, 11 short of
    // Back's old right edge.
    pBack->MoveWindow(rcBack.left - nWidth - 11, rcBack.top, nWidth, rcBack.Height());
    pNext->MoveWindow(rcBack.left - 11, rcBack.top, nWidth, rcBack.Height());
  }
  return bResult;
}

void CFormWiz::ShowWizardButtons(CWnd* pSheet, BOOL bBack, BOOL bNext, BOOL bFinish) {
  auto* pPropertySheet = dynamic_cast<CPropertySheet*>(pSheet);
  if (!pPropertySheet || !pPropertySheet->m_hWnd) return;
  pPropertySheet->SetWizardButtons((bBack ? PSWIZB_BACK : 0) | (bNext ? PSWIZB_NEXT : 0) | (bFinish ? PSWIZB_FINISH : 0));
  const struct {
    UINT nID;
    BOOL bEnable;
  } buttons[] = {{ID_WIZBACK, bBack}, {ID_WIZNEXT, bNext}, {ID_WIZFINISH, bFinish}};
  // SetWizardButtons shows either Next or Finish, so this loop must come after it to bring all
  // three back.
  for (const auto& b : buttons) {
    if (CWnd* pButton = pPropertySheet->GetDlgItem(int(b.nID))) {
      pButton->ShowWindow(SW_SHOWNA);
      pButton->EnableWindow(b.bEnable);
      pButton->SendMessage(BM_SETSTYLE, b.nID == ID_WIZNEXT ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
    }
  }
}

void CFormWiz::GetServer(CString& strServer) const {
  strServer = m_pServerPage->m_strChosenServer;
  strServer.Trim();
}

void CFormWiz::GetTableOwner(CString& strOwner) const { strOwner = m_pTablePage->m_strChosenOwner; }

void CFormWiz::GetTableName(CString& strName) const { strName = m_pTablePage->m_strChosenName; }

BOOL CFormWiz::IsFormLayout() const { return m_pColumnPage->m_bFormLayout; }

CStringArray* CFormWiz::GetColumnList() const { return &m_pColumnPage->m_arrChosenColumns; }

CStringArray* CFormWiz::GetButtonList() const { return &m_pColumnPage->m_arrButtons; }

// The array stays the column page's property, and callers must expect null.
CStringArray* CFormWiz::GetKeyColumns() const { return m_bColumnsLoaded ? &m_pColumnPage->m_arrKeyColumns : nullptr; }

long CFormWiz::GetRowLimit() const { return m_pOptionsPage->m_nRowLimit; }

CByteArray* CFormWiz::GetWithoutQuotesFlags() const { return &m_pOptionsPage->m_arrWithoutQuotes; }
