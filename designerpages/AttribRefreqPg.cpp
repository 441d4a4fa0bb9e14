#include "designerpages/AttribRefreqPg.h"

#include "designerpages/SelectControlsDlg.h"
#include "res/vyr/resource.h"

namespace vyr {

namespace {
// The radio button of each code, in code order.
constexpr int kButtons[] = {IDC_ATTRIB_REFRESH_ONCE, IDC_ATTRIB_REFRESH_SEARCH, IDC_ATTRIB_REFRESH_FETCH,
                            IDC_ATTRIB_REFRESH_CHANGE};
}  // namespace

IMPLEMENT_DYNCREATE(CAttribRefreqPg, CPropertyPage)

BEGIN_MESSAGE_MAP(CAttribRefreqPg, CPropertyPage)
  ON_BN_CLICKED(IDC_ATTRIB_REFRESH_ONCE, OnOnce)
  ON_BN_CLICKED(IDC_ATTRIB_REFRESH_SEARCH, OnEachSearch)
  ON_BN_CLICKED(IDC_ATTRIB_REFRESH_FETCH, OnEachFetch)
  ON_BN_CLICKED(IDC_ATTRIB_REFRESH_CHANGE, OnOnChange)
  ON_BN_CLICKED(IDC_ATTRIB_REFRESH_LIST, OnList)
END_MESSAGE_MAP()

CAttribRefreqPg::CAttribRefreqPg() : CPropertyPage(IDD_ATTRIB_REFREQ) {}
CAttribRefreqPg::~CAttribRefreqPg() = default;

BOOL CAttribRefreqPg::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  // A code no button stands for checks none and is kept unless the
  // developer chooses one.
  for (int n = kOnce; n <= kOnChange; ++n) CheckDlgButton(kButtons[n], n == m_nRefresh ? BST_CHECKED : BST_UNCHECKED);
  UpdateListButton();
  return TRUE;
}

void CAttribRefreqPg::OnOnce() { Choose(kOnce); }
void CAttribRefreqPg::OnEachSearch() { Choose(kEachSearch); }
void CAttribRefreqPg::OnEachFetch() { Choose(kEachFetch); }
void CAttribRefreqPg::OnOnChange() { Choose(kOnChange); }

void CAttribRefreqPg::Choose(int nCode) {
  if (nCode != m_nRefresh) SetModified();
  m_nRefresh = nCode;
  // Only the last code refreshes on other controls; the others keep none.
  if (nCode != kOnChange) m_triggers.RemoveAll();
  UpdateListButton();
}

void CAttribRefreqPg::OnList() {
  CSelectControlsDlg dlg(this);
  dlg.m_chosen.Copy(m_triggers);
  dlg.m_bWithCheckBoxes = TRUE;
  dlg.m_pDoc = m_pDoc;
  dlg.m_pEdited = m_pEdited;
  if (dlg.DoModal() != IDOK) return;
  m_triggers.Copy(dlg.m_chosen);
  SetModified();
}

void CAttribRefreqPg::UpdateListButton() {
  if (CWnd* pList = GetDlgItem(IDC_ATTRIB_REFRESH_LIST)) pList->EnableWindow(m_nRefresh == kOnChange);
}

}  // namespace vyr
