/*
 * Lets the user pick the one control that the action launches. SelectControl sets the selection
 * from a stored name, and the save pass of DoDataExchange reads it back into m_strControl, which
 * is empty when nothing is selected.
 */
#include "designerpages/AttribBtnAdvRunCtrlPg.h"

#include "res/vyr/resource.h"
#include "ui/DataExchange.h"

namespace vyr {

IMPLEMENT_DYNCREATE(CAttribBtnAdvRunCtrlPg, CPropertyPage)

BEGIN_MESSAGE_MAP(CAttribBtnAdvRunCtrlPg, CPropertyPage)
  ON_LBN_SELCHANGE(IDC_ACTPG_RUNCTRL_LIST, OnChanged)
END_MESSAGE_MAP()

CAttribBtnAdvRunCtrlPg::CAttribBtnAdvRunCtrlPg() : CPropertyPage(IDD_ATTRIB_ADV_RUN_CTRL) {}
CAttribBtnAdvRunCtrlPg::~CAttribBtnAdvRunCtrlPg() = default;

void CAttribBtnAdvRunCtrlPg::DoDataExchange(CDataExchange* pDX) {
  CPropertyPage::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_ACTPG_RUNCTRL_LIST, m_wndList);
  if (pDX->m_bSaveAndValidate) {
    const int nSel = m_wndList.GetCurSel();
    if (nSel >= 0)
      m_wndList.GetText(nSel, m_strControl);
    else
      m_strControl.Empty();
  }
}

void CAttribBtnAdvRunCtrlPg::OnChanged() { SetModified(); }

void CAttribBtnAdvRunCtrlPg::SelectControl(const CString& strName) {
  if (!m_wndList.m_hWnd) return;
  // A prefix search alone would take "Edit10" for "Edit1".
  const int nExact = strName.IsEmpty() ? LB_ERR : m_wndList.FindStringExact(-1, strName);
  if (nExact != LB_ERR)
    m_wndList.SetCurSel(nExact);
  else if (m_wndList.SelectString(0, strName) == LB_ERR)
    m_wndList.SetCurSel(-1);
  // Read back from the list because a prefix match can differ from the name asked for: "Edit1"
  // with only "Edit10" listed leaves "Edit10" in m_strControl.
  const int nSel = m_wndList.GetCurSel();
  if (nSel >= 0)
    m_wndList.GetText(nSel, m_strControl);
  else
    m_strControl.Empty();
}

}  // namespace vyr
