// The edit-table wizard's sheet.
#include "userdialogs/FormWiz.h"

#include "foundations/ColumnDescriptor.h"
#include "userdialogs/ObjectListPage.h"
#include "userdialogs/WizServer.h"

IMPLEMENT_DYNAMIC(CFormWiz, CPropertySheet)

CFormWiz::CFormWiz(UINT nIDCaption, CWnd* pParentWnd, UINT iSelectPage)
    : CPropertySheet(nIDCaption, pParentWnd, iSelectPage),
      m_pServerPage(new CWizServer),
      m_pTablePage(new CObjectListPage(1, CString(), TRUE)) {}

CFormWiz::~CFormWiz() {
  if (m_hWnd) DestroyWindow();
  delete m_pTablePage;
  delete m_pServerPage;
}

void CFormWiz::AddEditTablePages() {
  AddPage(m_pServerPage);
  AddPage(m_pTablePage);
  SetWizardMode();
}

BOOL CFormWiz::SelectServer(const CString& strServer) {
  m_pTablePage->ReleaseServerObjects();
  m_pTablePage->m_strServerName = strServer;
  m_pTablePage->ClearList();
  return m_pTablePage->SearchCatalog(TRUE, TRUE);
}

void CFormWiz::SetTableColumns(const CArray<CWizardColumn, const CWizardColumn&>& columns) {
  m_columnNames.RemoveAll();
  m_columnTypes.RemoveAll();
  m_columns.RemoveAll();
  m_keyFlags.RemoveAll();
  const CColumnDescriptor descriptor;
  for (int i = 0; i < columns.GetSize(); ++i) {
    const CWizardColumn& c = columns[i];
    CString strType;
    descriptor.GetTypeText(strType, c.nSqlType, c.nScale, c.nPrecision, c.nLength);
    m_columnNames.Add(c.strName);
    m_columns.Add(c);
    m_keyFlags.Add(BYTE(c.bKey ? 1 : 0));
    m_columnTypes.Add(strType);
  }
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
    pBack->MoveWindow(rcBack.left - nWidth - 11, rcBack.top, nWidth, rcBack.Height());
    pNext->MoveWindow(rcBack.left - 11, rcBack.top, nWidth, rcBack.Height());
  }
  return bResult;
}

void CFormWiz::GetServer(CString& strServer) const {
  strServer = m_pServerPage->m_strChosenServer;
  strServer.Trim();
}

void CFormWiz::GetTableOwner(CString& strOwner) const { strOwner = m_pTablePage->m_strChosenOwner; }

void CFormWiz::GetTableName(CString& strName) const { strName = m_pTablePage->m_strChosenName; }
