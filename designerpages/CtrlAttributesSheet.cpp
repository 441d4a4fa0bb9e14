/*
 * Runs a property sheet that takes over its own tab control when the dialog opens, so that tabs
 * can be shown disabled, and that passes an apply on to an optional callback.
 */
#include "designerpages/CtrlAttributesSheet.h"

namespace vyr {

IMPLEMENT_DYNCREATE(CCtrlAttributesSheet, CPropertySheet)

CCtrlAttributesSheet::CCtrlAttributesSheet() = default;
CCtrlAttributesSheet::CCtrlAttributesSheet(UINT nIDCaption, CWnd* pParentWnd, UINT iSelectPage)
    : CPropertySheet(nIDCaption, pParentWnd, iSelectPage) {}
CCtrlAttributesSheet::CCtrlAttributesSheet(LPCTSTR pszCaption, CWnd* pParentWnd, UINT iSelectPage)
    : CPropertySheet(pszCaption, pParentWnd, iSelectPage) {}

CCtrlAttributesSheet::~CCtrlAttributesSheet() {
  // The tab control part goes before the sheet's window.
  if (m_tabCtrl.m_hWnd) m_tabCtrl.UnsubclassWindow();
}

BOOL CCtrlAttributesSheet::OnInitDialog() {
  const BOOL bResult = CPropertySheet::OnInitDialog();
  // Attached first, because EnableTab below checks its index against the tabs of the attached
  // window.
  m_tabCtrl.AttachToSheet(this);
  if (m_bLastPageIsAdvanced && GetPageCount() >= 2) {
    auto* pAdvanced = dynamic_cast<IAdvancedActionPage*>(GetPage(GetPageCount() - 1));
    // Sets the tab's opening state from the page's answer; with 3 pages this is tab 2.
    if (pAdvanced) EnableTab(GetPageCount() - 1, pAdvanced->HasActionDetails(this));
  }
  return bResult;
}

BOOL CCtrlAttributesSheet::EnableTab(int nPage, BOOL bEnable) { return m_tabCtrl.EnableTab(nPage, bEnable); }

void CCtrlAttributesSheet::OnApplied() {
  if (m_onApplied) m_onApplied();
}

}  // namespace vyr
