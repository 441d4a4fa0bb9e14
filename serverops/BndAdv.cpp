// The bind options sheet.
#include "serverops/BndAdv.h"

#include "serverops/FmtBndPg.h"
#include "serverops/IdBndPg.h"
#include "serverops/PackageDlg.h"
#include "serverops/StmtBndPg.h"

namespace vyr {

IMPLEMENT_DYNAMIC(CBndAdv, CPropertySheet)

CBndAdv::CBndAdv(LPCSTR pszCaption, CWnd* pParentWnd, UINT iSelectPage)
    : CPropertySheet(pszCaption, pParentWnd, iSelectPage),
      m_pIdPage(new CIdBndPg),
      m_pFmtPage(new CFmtBndPg),
      m_pStmtPage(new CStmtBndPg) {}

CBndAdv::~CBndAdv() {
  delete m_pIdPage;
  delete m_pFmtPage;
  delete m_pStmtPage;
}

void CBndAdv::AddPages() {
  AddPage(m_pIdPage);
  AddPage(m_pFmtPage);
  AddPage(m_pStmtPage);
}

INT_PTR CBndAdv::DoModal() {
  CPackageDlg* pDlg = m_pPackageDlg;
  if (pDlg) {
    // The identification page reads the dialog itself when it is shown;
    // the other two start from these copies, so that a page never shown
    // still hands back what it received.
    m_pFmtPage->m_nDecimalPoint = pDlg->m_nDecimalPoint;
    m_pFmtPage->m_nStringDelimiter = pDlg->m_nStringDelimiter;
    m_pFmtPage->m_nDateFormat = pDlg->m_nDateFormat;
    m_pFmtPage->m_nTimeFormat = pDlg->m_nTimeFormat;
    m_pStmtPage->m_nIsolationLevel = pDlg->m_nIsolationLevel;
    m_pStmtPage->m_nRelease = pDlg->m_nRelease;
    m_pIdPage->m_strCollection = pDlg->m_strCollection;
    m_pIdPage->m_strOwner = pDlg->m_strOwner;
    m_pIdPage->m_bReplace = pDlg->m_bReplace;
    m_pIdPage->m_bKeepGrants = pDlg->m_bKeepGrants;
  }
  const INT_PTR nResult = CPropertySheet::DoModal();
  if (nResult == IDOK && pDlg) {
    pDlg->m_strCollection = m_pIdPage->m_strCollection;
    pDlg->m_strOwner = m_pIdPage->m_strOwner;
    pDlg->m_bKeepGrants = m_pIdPage->m_bKeepGrants;
    pDlg->m_bReplace = m_pIdPage->m_bReplace;
    pDlg->m_nDecimalPoint = m_pFmtPage->m_nDecimalPoint;
    pDlg->m_nStringDelimiter = m_pFmtPage->m_nStringDelimiter;
    pDlg->m_nDateFormat = m_pFmtPage->m_nDateFormat;
    pDlg->m_nTimeFormat = m_pFmtPage->m_nTimeFormat;
    pDlg->m_nIsolationLevel = m_pStmtPage->m_nIsolationLevel;
    pDlg->m_nRelease = m_pStmtPage->m_nRelease;
  }
  return nResult;
}

BOOL CBndAdv::OnInitDialog() { return CPropertySheet::OnInitDialog(); }

}  // namespace vyr
